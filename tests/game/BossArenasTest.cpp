// The boss fights in their own rooms: a heroine who walks in from the room's left edge along
// the floor sets off the fight where its trigger stands, and stands inside the arena that the
// fight then closes. The Queen's opening runs on until she is there, between her two walls.
#include "RoomCodeGame.h"

#include <gtest/gtest.h>

using namespace vtl;

namespace {

constexpr double kFloor = 224; // the floor's top in a room one screen high
const Var cutscene("cutscene"), seen("seen");

} // namespace

class BossArenas : public RoomCodeGame {
  protected:
    // Walks the player right from the room's left edge, two pixels a step, until the trigger
    // has gone or the cutscene or its own `seen` says the fight has begun; whether it did.
    bool WalkIn(int32_t room, int32_t trigger) {
        // The player comes along from the room before: at the left edge, as she enters.
        for (CInstance* p : h.Instances(oPlayer)) {
            x(p) = 16;
            y(p) = kFloor;
        }
        Enter(room);
        CInstance* player = HandPlayer(16, kFloor);
        const double width = game.rooms[static_cast<size_t>(room)].width;
        for (int frame = 0; frame < 1000 && x(player).Real() < width - 16; ++frame) {
            x(player) = x(player).Real() + 2;
            h.Step();
            main = h.Instances(oMain).at(0);
            player = HandPlayer();
            const std::vector<CInstance*> left = h.Instances(trigger);
            if (left.empty() || cutscene(global) == 1 || seen(left[0]) == 1) return true;
        }
        return false;
    }
    double PlayerX() { return x(HandPlayer()).Real(); }
};

// Each fight and the arena it closes: from the left wall's inner edge to the right wall's.
TEST_F(BossArenas, WalkingInStartsEachFightWithTheHeroineInsideItsArena) {
    struct Arena {
        int32_t room, trigger;
        double left, right;
    };
    const Arena arenas[] = {
        {rmCastle02, oQueenTrigger, 640, 944},     // the Queen's two walls
        {rmForest17, DuvaTrigger, 16, 640},        // one gate at the left edge
        {rmChurch09, RodoriTrigger, 16, 304},      // gates at both edges
        {rmChurch04C, oChoirBossTrigger, 336, 944} // gates 640 and 16 from the right edge
    };
    Start();
    for (const Arena& a : arenas) {
        SCOPED_TRACE(game.rooms[static_cast<size_t>(a.room)].name);
        ASSERT_EQ(Count(a.trigger), 0u) << "nothing is left over from the room before";
        ASSERT_TRUE(WalkIn(a.room, a.trigger)) << "the fight never starts";
        EXPECT_GT(PlayerX(), a.left);
        EXPECT_LT(PlayerX(), a.right);
        cutscene(global) = 0;
    }
}

TEST_F(BossArenas, TheQueenComesInAtTheArenasMiddleWithTheHeroineBetweenHerWalls) {
    Start();
    ASSERT_TRUE(WalkIn(rmCastle02, oQueenTrigger));
    for (int frame = 0; frame < 420 && Count(oQueenBoss1) == 0; ++frame)
        h.Step();
    ASSERT_EQ(Count(oQueenBoss1), 1u);
    CInstance* queen = h.Instances(oQueenBoss1)[0];
    EXPECT_EQ(x(queen).Real(), 800) << "the middle of the arena";
    EXPECT_GT(PlayerX(), 640);
    EXPECT_LT(PlayerX(), 944);
}
