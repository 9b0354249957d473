// The leaf rings around the player and the leaf storm, with the game's own player standing
// still: how a ring builds itself and orbits, that a new use replaces it, that it follows the
// player into the next room, and the storm's leaves and life.
#include "ItemGame.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), position("position"), i("i"), image_xscale("image_xscale"),
    dmg("dmg"), hp("hp"), step("step"), rot("rot"), mask_index("mask_index");
const Var item_eri("item_eri"), item_purplymagic("item_purplymagic"),
    item_leafstorm("item_leafstorm");

class LeafShields : public ItemGame {
  protected:
    std::vector<double> Positions(int32_t object) const {
        std::vector<double> out;
        for (CInstance* shield : Of(object))
            out.push_back(position(shield).Real());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(LeafShields, AUseBuildsTheWholeRingWhichOrbitsThePlayer) {
    struct Case {
        const Var* item;
        int32_t object;
        std::vector<double> positions;
        double damage;
    };
    const Case cases[] = {
        {&item_eri, oLeafShield, {1, 2, 3, 4, 5, 6, 7, 8}, 2},
        {&item_purplymagic, oLeafShield2, {1, 2, 3, 4}, 1},
    };
    BootStanding();
    const double px = x(player).Real(), py = y(player).Real();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->Name());
        Equip(*c.item, 2);
        Run(vtl_Script_equipUse);
        EXPECT_EQ(Positions(c.object), c.positions);
        h.Step();
        const double n = static_cast<double>(c.positions.size());
        for (CInstance* shield : Of(c.object)) {
            const double place = position(shield).Real();
            EXPECT_DOUBLE_EQ(dmg(shield).Real(), c.damage);
            if (c.object == oLeafShield) {
                // One step of 0.01 radians past its place on the ring.
                const double angle = place * 2 * std::numbers::pi / n + 0.01;
                EXPECT_NEAR(i(shield).Real(), angle, 1e-9);
                EXPECT_NEAR(x(shield).Real(), px + std::cos(angle) * 54, 1e-3);
                EXPECT_NEAR(y(shield).Real(), py - std::sin(angle) * 48 - 16, 1e-3);
            } else {
                // Odd places turn clockwise on the outer radius, even ones the other way.
                const bool outer = static_cast<int>(place) % 2 == 1;
                const double radius = outer ? 1.3 : 1;
                const double angle = place * 2 * std::numbers::pi / n + (outer ? -0.025 : 0.025);
                EXPECT_DOUBLE_EQ(rot(shield).Real(), outer ? -1 : 1);
                EXPECT_NEAR(x(shield).Real(), px + std::cos(angle) * 54 * radius, 1e-3);
                EXPECT_NEAR(y(shield).Real(), py - std::sin(angle) * 48 * radius - 16, 1e-3);
            }
        }
    }
    // Both rings at once.
    EXPECT_EQ(Count(oLeafShield), 8u);
    EXPECT_EQ(Count(oLeafShield2), 4u);
}

TEST_F(LeafShields, ASecondUseReplacesWhatIsLeftOfTheRing) {
    BootStanding();
    Equip(item_eri, 3);
    Run(vtl_Script_equipUse);
    std::set<double> first;
    for (CInstance* shield : Of(oLeafShield))
        first.insert(id(shield).Real());
    // Six of the eight have struck and gone.
    int destroyed = 0;
    for (CInstance* shield : Of(oLeafShield))
        if (destroyed++ < 6) instance_destroy(shield, shield);
    h.Step();
    ASSERT_EQ(Count(oLeafShield), 2u);
    Run(vtl_Script_equipUse);
    h.Step(); // the old shields' destruction takes effect
    EXPECT_EQ(Positions(oLeafShield), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (CInstance* shield : Of(oLeafShield))
        EXPECT_EQ(first.count(id(shield).Real()), 0u);
}

TEST_F(LeafShields, ARingMadeFacingLeftIsDrawnMirroredButKnocksToTheRight) {
    BootStanding();
    facing(player) = -1;
    Equip(item_eri, 1);
    Run(vtl_Script_equipUse);
    ASSERT_EQ(Count(oLeafShield), 8u);
    for (CInstance* shield : Of(oLeafShield)) {
        EXPECT_DOUBLE_EQ(image_xscale(shield).Real(), -1);
        EXPECT_DOUBLE_EQ(facing(shield).Real(), 1);
    }
}

// The storm sends up two leaves every five steps and ends in its step 301: 120 leaves.
TEST_F(LeafShields, TheStormReleasesItsLeavesAndEndsInItsStepThreeHundredAndOne) {
    BootStanding();
    Equip(item_leafstorm, 1);
    SoundsPlayed().clear();
    Run(vtl_Script_equipUse);
    EXPECT_EQ(Played(sndLeafStorm), 1u);
    const auto storms = Of(oLeafStormBoss);
    ASSERT_EQ(storms.size(), 1u);
    const int32_t stormId = id(storms[0]).Int();
    EXPECT_EQ(mask_index(storms[0]).Int(), sLeafStormMask);
    std::set<double> leaves;
    int endedAt = 0;
    for (int frame = 1; frame <= 320; ++frame) {
        h.Step();
        for (CInstance* leaf : Of(oLeafStormFx))
            leaves.insert(id(leaf).Real());
        if (!endedAt && !h.Find(stormId)) endedAt = frame;
        if (frame == 300) {
            ASSERT_NE(h.Find(stormId), nullptr);
        }
    }
    EXPECT_EQ(endedAt, 301);
    EXPECT_EQ(leaves.size(), 120u);
}

// The rings are persistent and follow the player into the next room; the storm stays.
TEST_F(LeafShields, TheRingsFollowThePlayerIntoTheNextRoomTheStormDoesNot) {
    PlaceAt(oPlayer, 320, 300);
    LeaveOutPlayerFrame(game);
    qfpack::Room next;
    next.name = "rmKitTestNext";
    next.width = 640;
    next.height = 480;
    qfpack::Room first = room;
    WithDefaults(first);
    game.rooms = {first, next};
    ASSERT_TRUE(h.BootGame(game));
    ASSERT_EQ(Count(oPlayer), 1u);
    player = Of(oPlayer)[0];
    h.Step();
    for (const Var* item : {&item_eri, &item_purplymagic, &item_leafstorm}) {
        Equip(*item, 1);
        Run(vtl_Script_equipUse);
    }
    h.Step();
    ASSERT_EQ(Count(oLeafStormBoss), 1u);
    room_goto(player, player, 1);
    h.Step(2);
    EXPECT_EQ(Count(oLeafShield), 8u);
    EXPECT_EQ(Count(oLeafShield2), 4u);
    EXPECT_EQ(Count(oLeafStormBoss), 0u);
    EXPECT_EQ(Count(oLeafStormFx), 0u);
}

} // namespace
