// The walls that explosions open: the buried town's wall, broken by a bomb or a blast into its
// picture, bricks and smoke and open on every later visit; the cinder blocks that only a blast
// breaks and that share one flag; and the bricks' tumble and fade.
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var sys_equip("sys_equip"), depth("depth"), x_vel("x_vel"), angle("angle"), rdm("rdm"),
    world_gravity("world_gravity"), world_gravity_max("world_gravity_max");

// Shared setup for the breakable walls: it records the shake and hint scripts and decides the
// saved flags before a room starts.
class BombShortcuts : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        WatchScript("candorSound", vtl_Script_candorSound);
        palettes = true; // the leaves that a bomb sheds draw through them
        FlagsAtStart({});
    }
    // Later suites may read every recorded call.
    void TearDown() override {
        // The watches are removed before the base class tears the game down, so none of them
        // outlasts this suite.
        UnwatchScript(vtl_Script_candorSound);
        UnwatchScript(vtl_Script_shakeScreen);
        TerrainGame::TearDown();
    }
    // The progress flags as the room starts (a new game's, but for `flags`), nothing equipped
    // (the hint asks), and the game's gravity for the bricks.
    void FlagsAtStart(std::vector<int32_t> flags) {
        // Only stored here and run when the room starts, hence the copy of the flags. It must be
        // set before Boot, as the walls look at their flag when they come into being.
        worldSetup = [flags](CInstance*, CInstance*) {
            NewGameFlags(flags);
            for (int32_t slot = 0; slot < 5; ++slot)
                sys_equip(global)[slot] = -1;
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
        };
    }
    // Makes an instance of `object` at (px, py) between two steps.
    Value Make(int32_t object, double px, double py) {
        // The creation call needs a calling instance, and the world, which has the first id,
        // serves as both self and other.
        CInstance* world = h.Find(100001);
        return instance_create(world, world, px, py, object);
    }
    // The recorded creations of `object` within `spread` (exclusive) of (cx, cy) on each axis.
    static int64_t MadeNear(int32_t object, double cx, double cy, double spread) {
        // Counts calls instead of live instances, so something that has moved or vanished by the
        // end of the step is still found where it was made. The recorded arguments are x, y and
        // object, in that order.
        const std::vector<BuiltinCall> calls = CallsTo("instance_create");
        return std::count_if(calls.begin(), calls.end(), [&](const BuiltinCall& c) {
            return c.args[2] == object && std::fabs(c.args[0] - cx) < spread &&
                   std::fabs(c.args[1] - cy) < spread;
        });
    }
    // Ids are given in order of placement after the world's 100001, so this is the first object a
    // test places and 100003 the second.
    static constexpr int32_t kWall = 100002;
};

// The third case lets a bomb and a blast touch the wall in the same step and expects the same
// counts as either alone: the wall breaks only once.
TEST_F(BombShortcuts, ABombOrABlastBreaksTheBuriedWallIntoItsPictureBricksAndSmoke) {
    struct Case {
        const char* name;
        bool blast, bomb;
    };
    for (const Case c : {Case{"a blast", true, false}, Case{"a bomb", false, true},
                         Case{"both at once", true, true}}) {
        SCOPED_TRACE(c.name);
        StartOver();
        PlaceAt(oBuriedTownShortcut, 96, 96);
        ASSERT_TRUE(Boot());
        // Drops whatever was recorded during the start, so that the hint is counted from the first
        // step on.
        ScriptCalls().clear();
        h.Step();
        EXPECT_EQ(CallsOf("candorSound").size(), 1u) << "the hint, one step after creation";
        h.Step(4);
        EXPECT_EQ(CallsOf("candorSound").size(), 1u);
        EXPECT_EQ(image_index(h.Find(kWall)).Real(), 1) << "the intact wall away from the cells";
        EXPECT_EQ(mask_index(h.Find(kWall)).Real(), sBuriedShortcutMask2);
        // The wall stands at x 96 and its mask is 25 wide, so it covers columns 96 to 120 and
        // leaves 121 free.
        EXPECT_TRUE(Covers(120, 159, oBuriedTownShortcut));
        EXPECT_FALSE(Covers(121, 96, oBuriedTownShortcut)) << "the mask is 25 pixels wide";

        if (c.blast) Make(oBombBlast, 108, 128);
        if (c.bomb) Make(oBakBomb, 108, 128);
        // The records are cleared and the creation watch starts only after the bomb or blast was
        // made, so the checks below see nothing but the step in which the wall breaks.
        SoundsPlayed().clear();
        ScriptCalls().clear();
        WatchBuiltins({"instance_create"});
        h.Step();
        EXPECT_EQ(event[84].Real(), 1);
        EXPECT_EQ(Played(sndFakeWall), 1);
        EXPECT_EQ(Shakes(20), 1);
        EXPECT_TRUE(h.Instances(oBuriedTownShortcut).empty()) << "gone after the step";
        EXPECT_FALSE(Covers(100, 100, oSolid));
        // The picture is a separate object left in the wall's place, as the wall itself is
        // destroyed.
        const std::vector<CInstance*> decoys = h.Instances(oBuriedShortcutDecoy);
        ASSERT_EQ(decoys.size(), 1u);
        EXPECT_EQ(x(decoys[0]).Real(), 96);
        EXPECT_EQ(y(decoys[0]).Real(), 96);
        EXPECT_EQ(image_index(decoys[0]).Real(), 2);
        const std::vector<CInstance*> bricks = h.Instances(oBuriedBricks);
        ASSERT_EQ(bricks.size(), 20u);
        for (CInstance* brick : bricks) {
            // Bricks start around (120, 120), which is the wall's origin plus 24 on both axes, and
            // may have strayed by less than 3 pixels after this step.
            EXPECT_LT(std::fabs(x(brick).Real() - 120), 3);
            EXPECT_LT(std::fabs(y(brick).Real() - 120), 3);
        }
        EXPECT_EQ(MadeNear(oSmokeCloud, 120, 120, 3), 20);
    }
}

// Bricks fade in single precision: the tenth decrement is already below 0.
TEST_F(BombShortcuts, BricksTumbleForThirtyStepsFadeAndGoOnTheirFortiethStep) {
    PlaceAt(oBuriedTownShortcut, 96, 96);
    ASSERT_TRUE(Boot());
    Make(oBombBlast, 108, 128);
    h.Step();
    // Ids are kept instead of pointers, since the bricks are looked up again over the next forty
    // steps and then disappear.
    std::set<int32_t> ids;
    for (CInstance* brick : h.Instances(oBuriedBricks)) {
        ids.insert(id(brick).Int());
        EXPECT_LE(std::fabs(x_vel(brick).Real()), 0.5);
        EXPECT_LE(std::fabs(angle(brick).Real()), 10);
        const double picture = rdm(brick).Real();
        EXPECT_TRUE(picture == 1 || picture == 2 || picture == 3 || picture == 4) << picture;
    }
    ASSERT_EQ(ids.size(), 20u);
    // Thirty steps at full alpha while gravity pulls the bricks from about y 120 to below 130.
    h.Step(30);
    for (const int32_t brick : ids) {
        EXPECT_EQ(image_alpha(h.Find(brick)).Real(), 1);
        EXPECT_GT(y(h.Find(brick)).Real(), 130) << "falling";
    }
    h.Step(9); // the 39th step
    for (const int32_t brick : ids) {
        // Nine fading steps of 0.1 leave 1 - 0.9 = 0.1. The tolerance absorbs the single precision
        // rounding.
        EXPECT_NEAR(image_alpha(h.Find(brick)).Real(), 0.1, 1e-6);
        // The picture drawn at random for each brick, one of 1 to 4, is the one it shows.
        EXPECT_EQ(image_index(h.Find(brick)).Real(), rdm(h.Find(brick)).Real());
    }
    h.Step();
    EXPECT_TRUE(h.Instances(oBuriedBricks).empty());
    EXPECT_EQ(h.Instances(oBuriedShortcutDecoy).size(), 1u) << "the picture stays";
}

TEST_F(BombShortcuts, BrokenOnAnEarlierVisitTheBuriedWallIsAPictureThatBlocksNothing) {
    // Flag 84 is the one the wall sets when it breaks, so this starts the room as a later visit
    // would find it.
    FlagsAtStart({84});
    PlaceAt(oBuriedTownShortcut, 96, 96);
    ASSERT_TRUE(Boot());
    SoundsPlayed().clear();
    ScriptCalls().clear();
    h.Step(3);
    CInstance* wall = h.Find(kWall);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(image_index(wall).Real(), 2);
    EXPECT_EQ(depth(wall).Real(), 1);
    // With the empty mask the wall remains as an instance but touches nothing: it neither blocks
    // the way nor notices the blast made below, so no second break can follow.
    EXPECT_EQ(mask_index(wall).Real(), sNothing);
    EXPECT_FALSE(Covers(100, 100, oBuriedTownShortcut));
    EXPECT_TRUE(CallsOf("candorSound").empty()) << "no hint for an open passage";
    Make(oBombBlast, 108, 128);
    h.Step(2);
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_TRUE(h.Instances(oBuriedBricks).empty());
    EXPECT_EQ(h.Instances(oBuriedTownShortcut).size(), 1u);
}

TEST_F(BombShortcuts, TheBuriedWallShowsItsFirstPictureOnlyInTheCellsRoom) {
    struct Case {
        int32_t room;
        double frame, mask;
    };
    // Frame and mask change together with the room: frame 0 with the first mask in rmCells06,
    // frame 1 with the second elsewhere, here rmCells17.
    for (const Case c :
         {Case{rmCells06, 0, sBuriedShortcutMask}, Case{rmCells17, 1, sBuriedShortcutMask2}}) {
        SCOPED_TRACE(c.room);
        StartOver();
        PlaceAt(oBuriedTownShortcut, 96, 96);
        ASSERT_TRUE(BootAsRoom(c.room));
        h.Step();
        EXPECT_EQ(image_index(h.Find(kWall)).Real(), c.frame);
        EXPECT_EQ(mask_index(h.Find(kWall)).Real(), c.mask);
    }
}

TEST_F(BombShortcuts, OnlyABlastBreaksACinderBlockAndBothAreGoneOnTheNextVisit) {
    PlaceAt(oCinderShortcut, 512, 160);
    PlaceAt(oCinderShortcut, 512, 208);
    ASSERT_TRUE(Boot());
    // Two blocks are placed, so two hints are expected, one from each.
    ScriptCalls().clear();
    WatchBuiltins({"draw_sprite"});
    h.Step();
    EXPECT_EQ(CallsOf("candorSound").size(), 2u);
    for (const int32_t block : {100002, 100003})
        EXPECT_EQ(visible(h.Find(block)).Real(), 1);
    const std::vector<BuiltinCall> draws = CallsTo("draw_sprite");
    EXPECT_EQ(std::count_if(draws.begin(), draws.end(),
                            [](const BuiltinCall& c) {
                                return c.args[0] == sCinderBlockBarrel && c.args[1] == 0;
                            }),
              2);

    // A bomb over the lower block does nothing to it (taken away before it goes off).
    const Value bomb = Make(oBakBomb, 528, 224);
    h.Step();
    CInstance* thrown = h.Find(bomb.Int());
    ASSERT_NE(thrown, nullptr);
    instance_destroy(thrown, thrown);
    h.Step();
    EXPECT_EQ(h.Instances(oCinderShortcut).size(), 2u);
    EXPECT_EQ(event[154].Real(), 0);

    // A blast over the upper block only.
    Make(oBombBlast, 528, 176);
    SoundPlayers().clear();
    SoundsPlayed().clear();
    ScriptCalls().clear();
    WatchBuiltins({"instance_create"});
    h.Step();
    // The shared flag is set by the first block to break, yet the lower one stays solid: a block
    // already in the room does not react to the flag.
    EXPECT_EQ(event[154].Real(), 1);
    EXPECT_EQ(h.Find(100002), nullptr);
    EXPECT_NE(h.Find(100003), nullptr) << "the other block waits for its own blast";
    EXPECT_TRUE(Covers(520, 220, oCinderShortcut));
    // Unlike the buried wall, a cinder block plays no sound of its own and does not shake the
    // screen.
    EXPECT_EQ(std::count(SoundPlayers().begin(), SoundPlayers().end(), 100002), 0);
    EXPECT_EQ(Shakes(20), 0);
    // The centre is again the origin plus 24: 512 + 24 = 536 and 160 + 24 = 184. A cinder block
    // sheds 5 bricks and 10 clouds where the buried wall sheds 20 of each.
    EXPECT_EQ(MadeNear(oBuriedBricks, 536, 184, 3), 5);
    EXPECT_EQ(MadeNear(oSmokeCloud, 536, 184, 3), 10);

    StartOver();
    // The next visit is a new start with flag 154 set. Both blocks are placed again and both
    // remove themselves without a hint, although only the upper one had been blown up.
    FlagsAtStart({154});
    PlaceAt(oCinderShortcut, 512, 160);
    PlaceAt(oCinderShortcut, 512, 208);
    ASSERT_TRUE(Boot());
    ScriptCalls().clear();
    h.Step(2);
    EXPECT_TRUE(h.Instances(oCinderShortcut).empty());
    EXPECT_TRUE(CallsOf("candorSound").empty());
}

} // namespace
