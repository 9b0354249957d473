// The floors that give way or hide: the weak block's crack 28 steps after the first touch
// and its fall 30 steps later (whatever the player does meanwhile), who starts it and who
// does not, the fake tile's crumble and fall out of the room, and the invisible platform's
// shimmer while the secret ring is worn.
#include "BareObjects.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), cracked("cracked"), cutscene("cutscene"), y_vel("y_vel"),
    increase_rate("increase_rate"), increasing("increasing"), alpha2("alpha2"),
    image_alpha_max("image_alpha_max"), item_secretring("item_secretring"), sys_equip("sys_equip");

constexpr double kRing = 21; // the secret ring's item id

class WeakPlatforms : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        PlainPlayer(16);
        MakeBare(game, oDustFX);
        World(0, false);
        SoundsPlayed().clear();
    }
    // The cutscene global and whether the ring is worn (slot 0), as the room starts.
    void World(double scene, bool ring) {
        worldSetup = [scene, ring](CInstance*, CInstance*) {
            cutscene(global) = scene;
            item_secretring(global) = kRing;
            for (int32_t slot = 0; slot < 5; ++slot)
                sys_equip(global)[slot] = -1;
            if (ring) sys_equip(global)[0] = kRing;
        };
    }
    // A player standing (or not) on top of the piece placed at (px, py).
    void PlayerOn(int32_t px, int32_t top, double onGround) {
        PlaceAt(oPlayer, px, top - 16, 1, 1,
                [onGround](CInstance* self, CInstance*) { grounded(self) = onGround; });
    }
    static int64_t Played(int32_t sound) {
        return std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sound);
    }
};

TEST_F(WeakPlatforms, TheBlockCracksAfter28StepsAndFallsAfter58EvenWhenThePlayerLeft) {
    PlaceAt(oBreakablePlatform, 100, 200);
    PlayerOn(104, 200, 1);
    ASSERT_TRUE(Boot());
    CInstance* block = h.Find(100002);
    h.Step();
    EXPECT_EQ(cracked(block).Real(), 2) << "counted from the first touch";
    x(h.Find(100003)) = 400; // the player jumps off at once
    h.Step(27);
    EXPECT_EQ(Played(sndBreakablePlatform), 0);
    EXPECT_TRUE(h.Instances(oDustFX).empty());
    h.Step(); // step 29
    EXPECT_EQ(Played(sndBreakablePlatform), 1);
    const std::vector<CInstance*> dust = h.Instances(oDustFX);
    ASSERT_EQ(dust.size(), 6u);
    for (CInstance* puff : dust) {
        EXPECT_GE(x(puff).Real(), 100);
        EXPECT_LT(x(puff).Real(), 132);
        EXPECT_GE(y(puff).Real(), 200);
        EXPECT_LT(y(puff).Real(), 216);
    }
    EXPECT_EQ(image_index(block).Real(), 0) << "the cracked frame shows from the next step";
    h.Step();
    EXPECT_EQ(image_index(block).Real(), 1);
    h.Step(28); // step 58
    EXPECT_NE(mask_index(block).Real(), sNothing);
    EXPECT_EQ(y(block).Real(), 200);
    h.Step(); // step 59: the first falling step
    EXPECT_EQ(mask_index(block).Real(), sNothing);
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(block).Real()), 0.95f);
    h.Step(18); // the 19th falling step
    ASSERT_NE(h.Find(100002), nullptr);
    EXPECT_GT(y(block).Real(), 200);
    h.Step(); // the 20th: single-precision alpha falls below 0 here
    EXPECT_EQ(h.Find(100002), nullptr);
    EXPECT_EQ(Played(sndBreakablePlatform), 1);
    EXPECT_EQ(h.Instances(oDustFX).size(), 6u) << "the dust came once";
}

TEST_F(WeakPlatforms, NeitherACutsceneAnAirbornePlayerNorAnEmptyRoomStartsTheBlock) {
    struct Case {
        std::string name;
        double scene, onGround;
        bool player;
    };
    const Case cases[] = {
        {"cutscene", 1, 1, true},
        {"airborne", 0, 0, true},
        {"no player", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        World(c.scene, false);
        PlaceAt(oBreakablePlatform, 100, 200);
        if (c.player) PlayerOn(104, 200, c.onGround);
        ASSERT_TRUE(Boot());
        h.Step(100);
        EXPECT_EQ(cracked(h.Find(100002)).Real(), 0);
        if (!c.player) continue;
        // The scene ends, or the player lands: the count starts in that step.
        cutscene(global) = 0;
        grounded(h.Find(100003)) = 1;
        h.Step();
        EXPECT_EQ(cracked(h.Find(100002)).Real(), 2);
    }
}

TEST_F(WeakPlatforms, TwoBlocksUnderOnePlayerEachRunTheirOwnCount) {
    PlaceAt(oBreakablePlatform, 100, 200);
    PlaceAt(oBreakablePlatform, 132, 200);
    PlayerOn(124, 200, 1); // over both tops
    ASSERT_TRUE(Boot());
    h.Step(29);
    EXPECT_EQ(Played(sndBreakablePlatform), 2);
    EXPECT_EQ(h.Instances(oDustFX).size(), 12u);
    EXPECT_EQ(cracked(h.Find(100002)).Real(), 30);
    EXPECT_EQ(cracked(h.Find(100003)).Real(), 30);
}

TEST_F(WeakPlatforms, TheFakeTileCrumblesEightStepsAfterTheTouchAndFallsOutOfTheRoom) {
    World(1, false); // a cutscene does not hold the tile
    PlaceAt(oPinaFakePlatform, 100, 200);
    // The tile's box is rows 192 to 196 (origin 8 px down).
    PlaceAt(oPlayer, 100, 176, 1, 1, [](CInstance* self, CInstance*) { grounded(self) = 1; });
    ASSERT_TRUE(Boot());
    CInstance* tile = h.Find(100002);
    h.Step(8);
    EXPECT_EQ(Played(sndPinaFakeFloor), 0);
    EXPECT_EQ(sprite_index(tile).Real(), sPinaFakeFloor1);
    EXPECT_EQ(y(tile).Real(), 200);
    h.Step(); // step 9
    EXPECT_EQ(Played(sndPinaFakeFloor), 1);
    EXPECT_EQ(sprite_index(tile).Real(), sPinaFakeFloor3);
    EXPECT_EQ(mask_index(tile).Real(), sNothing);
    EXPECT_EQ(y(tile).Real(), 184) << "16 px up, and falling from this step at speed 0";
    EXPECT_FLOAT_EQ(static_cast<float>(y_vel(tile).Real()), 0.05f);
    h.Step(50);
    ASSERT_NE(h.Find(100002), nullptr);
    EXPECT_GT(y(tile).Real(), 184);
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(tile).Real()), 1) << "it does not fade";
    h.Step(100);
    EXPECT_EQ(h.Find(100002), nullptr) << "gone below the room";
}

TEST_F(WeakPlatforms, TheInvisiblePlatformShimmersOnlyWhileTheRingIsWorn) {
    World(0, true);
    PlaceAt(oCityInvisiblePlat, 100, 200);
    // A quick pulse, so that a test sees it turn.
    PlaceAt(oCityInvisiblePlat, 200, 200, 1, 1,
            [](CInstance* self, CInstance*) { increase_rate(self) = 0.03; });
    ASSERT_TRUE(Boot());
    CInstance* slow = h.Find(100002);
    CInstance* quick = h.Find(100003);
    EXPECT_GE(increase_rate(slow).Real(), 0.0001);
    EXPECT_LT(increase_rate(slow).Real(), 0.0003);
    EXPECT_EQ(image_alpha_max(slow).Real(), 0.1);
    EXPECT_EQ(footstep_sfx(slow).Get().Text(), std::string("stone"));
    // From 0 it rises (or, falling, is held at 0 for a step and then rises).
    h.Step();
    EXPECT_EQ(increasing(slow).Real(), 1);
    const double first = alpha2(slow).Real();
    EXPECT_TRUE(first == 0 || first == increase_rate(slow).Real());
    h.Step(10);
    EXPECT_NEAR(alpha2(slow).Real(), first + 10 * increase_rate(slow).Real(), 1e-9);
    EXPECT_NEAR(image_alpha(slow).Real(), alpha2(slow).Real(), 1e-6);
    // The quick one turns at 0.1 and at 0.
    double highest = 0;
    for (int32_t n = 0; n < 20; ++n) {
        h.Step();
        highest = std::max(highest, alpha2(quick).Real());
        EXPECT_GE(alpha2(quick).Real(), 0);
    }
    EXPECT_NEAR(highest, 0.1, 1e-9);

    // The ring taken off: the shimmer stops where it is.
    sys_equip(global)[0] = -1;
    h.Step();
    const double held = alpha2(slow).Real();
    h.Step(100);
    EXPECT_EQ(alpha2(slow).Real(), held);
    EXPECT_NEAR(image_alpha(slow).Real(), held, 1e-6);

    // Drawn additively.
    WatchBuiltins({"draw_set_blend_mode", "draw_self"});
    h.Step();
    std::vector<std::string> order;
    for (const BuiltinCall& c : BuiltinCalls())
        order.push_back(c.name + (c.name == "draw_self" ? "" : std::to_string(int(c.args[0]))));
    EXPECT_EQ(order, (std::vector<std::string>{"draw_set_blend_mode1", "draw_self",
                                               "draw_set_blend_mode0", "draw_set_blend_mode1",
                                               "draw_self", "draw_set_blend_mode0"}));
}

TEST_F(WeakPlatforms, WithoutTheRingTheInvisiblePlatformStaysAtAlphaZero) {
    PlaceAt(oCityInvisiblePlat, 100, 200);
    ASSERT_TRUE(Boot());
    h.Step(200);
    EXPECT_EQ(alpha2(h.Find(100002)).Real(), 0);
    EXPECT_EQ(image_alpha(h.Find(100002)).Real(), 0);
}

} // namespace
