// The wary walk's dealings with the foes of the road, room by room: what a player keeps out of
// and what she strikes or shoots down on her way, on keys alone.
#include "RoadWalker.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace walker;

namespace {

class WaryWalk : public RoadWalker, public virtual UnhurtOnTheRoad {
  protected:
    // Into room `room` at (at_x, on the floor), walking warily and measuring the road's hits.
    void Warily(int32_t room, double at_x) {
        BeginAt(room, at_x, kFloor);
        wary = true;
        measuring = true;
    }
};

// rmPaint02's Guard stands on a ledge over the floor she walks, sees her coming and comes down
// to her: she keeps out of its slash's reach and shoots it down.
TEST_F(WaryWalk, TheGuardOverThePaintingsFloorIsShotDownFromOutOfItsReach) {
    Start();
    struct Case {
        const char* way;
        int32_t to; // the room she leaves for, or -1: she takes the fragment there
    };
    for (const Case& c : {Case{"to the fragment", -1}, Case{"through to rmPaint03", rmPaint03}}) {
        SCOPED_TRACE(c.way);
        Warily(rmPaint02, 940);
        roadDamageBy.clear();
        if (c.to < 0) {
            ASSERT_TRUE(Touch(VitFrag11));
        } else {
            std::string why;
            ASSERT_TRUE(Take(*ExitTo(c.to), &why)) << why;
        }
        EXPECT_EQ(roadDamageBy[oSkeletonAttack], 0) << "never slashed";
    }
}

// rmPaint27's two Patrols walk its floor from either side of her: she shoots the nearer down
// and then the other. Caught between the two, with no way back, she stands and shoots until
// the nearer one is at her and slashes, and strikes it as it rests: one slash at most.
TEST_F(WaryWalk, ThePatrolsOnEitherSideOfHerAreShotDownWithOneSlashAtMost) {
    Start();
    Warily(rmPaint27, 300);
    std::string why;
    ASSERT_TRUE(Take(*ExitTo(rmPaint28), &why)) << why;
    const double slash = 19; // 16, times the damage factor of a new game (1.2), rounded down
    EXPECT_LE(roadDamageBy[oSkeletonAttack], slash);
}

// The castle's halls whose foes once stood just inside a door, come into through that door on
// her own health (nothing written to her on the way): rmCastle13, the long bridge, with its
// slug spider, Guard and mini Ruzoz each in a screen of its own, and rmCastle11 and rmCastle29
// with their Patrols. She gets by them and on through the hall without being thrown back out.
TEST_F(WaryWalk, TheCastleHallsAreCrossedOnHerOwnHealth) {
    struct Hall {
        int32_t from;
        double at;
        int32_t hall, to;
    };
    Start();
    for (const Hall& c : {Hall{rmCastle12, 310, rmCastle13, rmCastle26},
                          Hall{rmCastle10, 1580, rmCastle11, rmCastle11C},
                          Hall{rmCastle26, 940, rmCastle29, rmCastle30}}) {
        SCOPED_TRACE(game.rooms[static_cast<size_t>(c.hall)].name);
        Warily(c.from, c.at);
        keptUnhurt = false;
        std::string why;
        ASSERT_TRUE(Take(*ExitTo(c.hall), &why)) << why;
        const double before = player_hp(global).Real();
        ASSERT_TRUE(Take(*ExitTo(c.to), &why)) << why;
        std::printf("%s crossed: her health %g from %g\n",
                    game.rooms[static_cast<size_t>(c.hall)].name.c_str(), player_hp(global).Real(),
                    before);
        EXPECT_GT(player_hp(global).Real(), 0);
    }
}

// Just inside the door from rmCastle12, an energy pillar of the test's making rises at her
// side: its touch throws her back out through the door, into rmCastle12, and she walks on
// from there, back through rmCastle13 (come into afresh, without it) and on to the room
// beyond.
TEST_F(WaryWalk, AHitThatThrowsHerBackOutOfTheDoorLeavesHerToWalkOnFromTheRoomBefore) {
    ReadTheRoad();
    Start();
    Warily(rmCastle13, 12);
    keptUnhurt = false;
    // (She stands at the door while the game keeps her unhurt after coming in.)
    for (int frame = 0; frame < 200 && player_invul(global) > 0; ++frame)
        h.Step();
    instance_create(main, main, 18, kFloor - 16, energypillar_fx);
    std::string why;
    ASSERT_TRUE(GoTo(rmCastle26, &why)) << why;
    EXPECT_EQ(thrownBack, 1);
}

} // namespace
