// The arrows and daggers stuck in walls: the after-image they turn into and when (no wall, a
// wall that moves, loses its mask or goes, the one room that keeps no arrows), their 500
// steps and fade when left alone, and the arrow's palette row and draws.
#include "BareObjects.h"
#include "EffectGame.h"
#include "ScriptRecorder.h"
#include "StoredReals.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var wall("wall"), imageangle("imageangle"), mask_index("mask_index"),
    current_pal("current_pal"), type("type"), myson("myson"), sprite("sprite"), frame("frame"),
    angle("angle"), xscale("xscale"), yscale("yscale"), depthh("depthh"), clr("clr"),
    mytarget("mytarget"), sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kReddish = 181 + 74 * 256 + 74 * 65536;
constexpr double kNoone = -4;
const std::string kDying = "Dying and Creating Trail", kNoWall = "Wall doesnt exist";

class StuckProjectiles : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        MakeBare(game, oSolid);
        WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
        // The palette system as the controller's start-up sets it up.
        MakeIn(Stage::Create, [](CInstance* self, CInstance* other) {
            Call(vtl_Script_pal_swap_init_system, self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, arrow_palettes);
            sys_debug(global) = 0;
        });
    }

    // A copy as its creator leaves it: an arrow with its sprite, angle and width, a dagger with
    // its width; `holding` the wall (an id, or noone).
    static Value Stick(CInstance* self, CInstance* other, int32_t object, double atX, double atY,
                       const Value& holding) {
        const Value copy = instance_create(self, other, atX, atY, object);
        if (object == oFxProjectile) {
            sprite_index(copy) = sSealProjectile;
            imageangle(copy) = 30;
        }
        image_xscale(copy) = -1;
        wall(copy) = holding;
        return copy;
    }
    // Times `line` was printed on the debug console.
    size_t Printed(const std::string& line) const {
        const std::string& text = h.DebugText();
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }
    // The after-image whose `mytarget` is the copy.
    CInstance* AfterImageOf(double copy) const {
        for (CInstance* trail : Of(oTrailFx))
            if (mytarget(trail).Real() == copy) return trail;
        return nullptr;
    }
};

// Without a wall the copy is never drawn: the end step of its creation frame turns it into a
// reddish after-image of its first frame, drawn behind depth 0.
TEST_F(StuckProjectiles, ACopyWithoutAWallTurnsIntoAnAfterImageInItsCreationFrame) {
    double arrow = -1, dagger = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        arrow = Stick(self, other, oFxProjectile, 100, 50, kNoone).Real();
        dagger = Stick(self, other, oFxDagger, 200, 60, kNoone).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_EQ(Printed(kNoWall), 1u);
    EXPECT_EQ(Printed(kDying), 1u); // the dagger's
    EXPECT_EQ(Count(oFxProjectile), 0u);
    EXPECT_EQ(Count(oFxDagger), 0u);
    EXPECT_TRUE(SpritesOf(arrow).empty());
    EXPECT_TRUE(SpritesOf(dagger).empty());
    ASSERT_EQ(Count(oTrailFx), 2u);
    const struct {
        double copy, x, y, sprite, angle;
    } expected[] = {{arrow, 100, 50, sSealProjectile, 30}, {dagger, 200, 60, sprite104, 0}};
    for (const auto& e : expected) {
        CInstance* trail = AfterImageOf(e.copy);
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(x(trail).Real(), e.x);
        EXPECT_EQ(y(trail).Real(), e.y);
        EXPECT_EQ(sprite(trail).Real(), e.sprite);
        EXPECT_EQ(frame(trail).Real(), 0);
        EXPECT_EQ(angle(trail).Real(), e.angle);
        EXPECT_EQ(xscale(trail).Real(), -1);
        EXPECT_EQ(yscale(trail).Real(), 1);
        EXPECT_EQ(clr(trail).Real(), kReddish);
        EXPECT_EQ(depthh(trail).Real(), 1);
    }
    h.Step();
    for (CInstance* trail : Of(oTrailFx))
        EXPECT_EQ(depth(trail).Real(), 1);
}

// Each copy holds its own wall. A wall moved by half a pixel (either way), one whose mask
// becomes sNothing and one that is destroyed let their copies go in that very frame; copies in
// a wall that stays, stay.
TEST_F(StuckProjectiles, ACopyGoesInTheFrameItsWallMovesLosesItsMaskOrIsGone) {
    enum Change { kStill, kAcross, kDown, kMasked, kGone };
    const Change changes[] = {kStill, kAcross, kDown, kMasked, kGone};
    for (size_t i = 0; i < std::size(changes); ++i)
        Place(oSolid, 64 * static_cast<int32_t>(i) + 32, 200);
    std::vector<double> walls, arrows, daggers;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (CInstance* solid : Of(oSolid)) {
            walls.push_back(id(solid).Real());
            arrows.push_back(
                Stick(self, other, oFxProjectile, x(solid).Real(), 200, id(solid)).Real());
            daggers.push_back(
                Stick(self, other, oFxDagger, x(solid).Real(), 200, id(solid)).Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step(3);
    EXPECT_EQ(Count(oFxProjectile), 5u);
    EXPECT_EQ(Count(oFxDagger), 5u);
    EXPECT_EQ(Count(oTrailFx), 0u);
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value across = walls[kAcross], down = walls[kDown], masked = walls[kMasked];
        x(across) = x(across) + 0.5;
        y(down) = y(down) - 0.5;
        mask_index(masked) = sNothing;
        for (With w(self, other, Value(walls[kGone])); w.Next();)
            instance_destroy(self, other);
    });
    h.Step();
    for (const Change change : changes) {
        SCOPED_TRACE("wall " + std::to_string(change));
        EXPECT_EQ(Exists(arrows[change]), change == kStill);
        EXPECT_EQ(Exists(daggers[change]), change == kStill);
        EXPECT_EQ(AfterImageOf(arrows[change]) != nullptr, change != kStill);
        EXPECT_EQ(AfterImageOf(daggers[change]) != nullptr, change != kStill);
    }
    // The arrow whose wall is gone says so; the dagger does not tell the cases apart.
    EXPECT_EQ(Printed(kNoWall), 1u);
    EXPECT_EQ(Printed(kDying), 7u);
    h.Step(5);
    EXPECT_EQ(Count(oFxProjectile), 1u);
    EXPECT_EQ(Count(oFxDagger), 1u);
}

// Left alone a copy is seen at full strength for 500 steps, then fades by a tenth a step; its
// single-precision alpha first falls below 0 in step 510. The arrow is drawn at frame 0 in the
// row of the room's lighting (0 without a controller, the controller's `type` from its next
// step), forced, at its own angle and blend colour; with debug drawing on, its mask over it.
TEST_F(StuckProjectiles, ACopyLeftAloneIsSeenForFiveHundredStepsAndGoesInStep510) {
    Place(oSolid, 100, 100);
    double arrow = -1, dagger = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value solid = id(Of(oSolid).at(0));
        arrow = Stick(self, other, oFxProjectile, 100, 100, solid).Real();
        mask_index(arrow) = sEnemyArrowMask; // as the enemy arrows leave it
        dagger = Stick(self, other, oFxDagger, 100, 100, solid).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    const int32_t lastStep = 500 + stored::StepBelowZero(1, -0.1, false);
    ASSERT_EQ(lastStep, 510);
    CInstance* controller = nullptr;
    for (int32_t step = 1; step < lastStep; ++step) {
        if (step == 3) {
            CInstance* any = h.Instances().front();
            controller = h.Find(instance_create(any, any, 0, 0, oLightingController).Int());
            ASSERT_NE(controller, nullptr);
            type(controller) = 1;
        }
        if (step == 5) sys_debug(global) = 1;
        if (step == 6) sys_debug(global) = 0;
        ScriptCalls().clear();
        h.Step();
        for (const double copy : {arrow, dagger}) {
            CInstance* stuck = h.Find(static_cast<int32_t>(copy));
            ASSERT_NE(stuck, nullptr) << "step " << step;
            const double alpha = stored::Real(1 - 0.1 * std::max(0, step - 500));
            EXPECT_NEAR(image_alpha(stuck).Real(), alpha, 1e-6) << "step " << step;
        }
        if (step > 6) continue;
        const double row = step < 3 ? 0 : 1;
        EXPECT_EQ(current_pal(h.Find(static_cast<int32_t>(arrow))).Real(), row);
        const std::vector<ScriptCall> sets = CallsOf("pal_swap_set");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].self, arrow);
        EXPECT_EQ(sets[0].args, (std::vector<double>{3, arrow_palettes, row, 1}));
        const std::vector<DrawCall> drawnNow = CallsIn(arrow, step + 1);
        ASSERT_EQ(drawnNow.size(), step == 5 ? 2u : 1u) << "step " << step;
        EXPECT_EQ(drawnNow[0].args,
                  (std::vector<double>{sSealProjectile, 0, 100, 100, -1, 1, 30, kWhite, 1}));
        EXPECT_TRUE(drawnNow[0].shader);
        if (step == 5) {
            EXPECT_EQ(drawnNow[1].args,
                      (std::vector<double>{sEnemyArrowMask, 0, 100, 100, -1, 1, 30, kWhite, 1}));
            EXPECT_FALSE(drawnNow[1].shader);
        }
        EXPECT_EQ(CallsIn(dagger, step + 1).at(0).args,
                  (std::vector<double>{sprite104, 0, 100, 100, -1, 1, 0, kWhite, 1}));
    }
    h.Step();
    EXPECT_FALSE(Exists(arrow));
    EXPECT_FALSE(Exists(dagger));
    // Faded out, not turned into after-images.
    EXPECT_EQ(Count(oTrailFx), 0u);
}

// The room that keeps no arrows: a stuck arrow turns into an after-image at its first end step
// though its wall stands still; a dagger stays.
TEST_F(StuckProjectiles, InTheCastleHallArrowsGoAtTheirFirstEndStepAndDaggersStay) {
    roomIndex = rmCastle02;
    Place(oSolid, 100, 100);
    double arrow = -1, dagger = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value solid = id(Of(oSolid).at(0));
        arrow = Stick(self, other, oFxProjectile, 100, 100, solid).Real();
        dagger = Stick(self, other, oFxDagger, 100, 100, solid).Real();
    });
    ASSERT_TRUE(Start());
    ASSERT_EQ(h.RoomIndex(), rmCastle02);
    h.Step();
    EXPECT_FALSE(Exists(arrow));
    EXPECT_NE(AfterImageOf(arrow), nullptr);
    EXPECT_EQ(Printed(kDying), 1u);
    h.Step(20);
    EXPECT_TRUE(Exists(dagger));
}

} // namespace
