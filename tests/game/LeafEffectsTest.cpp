// The glowing leaves of a double jump and of a hit: their draws through the leaf palette in
// the row of the room's lighting, the jump leaf's opening, sinking, turning and narrowing,
// and the hit leaf's turning and life.
#include "EffectGame.h"
#include "ScriptRecorder.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var current_pal("current_pal"), type("type"), type2("type2"), flag("flag"), step("step"),
    life("life"), angleSpeed("angleSpeed");

constexpr double kWhite = 16777215;

class LeafEffects : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
        WatchScript("pal_swap_reset", vtl_Script_pal_swap_reset);
        // The palette system as the controller's start-up sets it up.
        MakeIn(Stage::Create, [](CInstance* self, CInstance* other) {
            Call(vtl_Script_pal_swap_init_system, self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, jumpleaf_palettes);
        });
    }
    // The calls of one script by one instance.
    static std::vector<ScriptCall> CallsBy(const std::string& script, double instance) {
        std::vector<ScriptCall> found;
        for (const ScriptCall& call : CallsOf(script))
            if (call.self == instance) found.push_back(call);
        return found;
    }
};

// Each leaf's frame: the palette set in the row of the lighting (shader 3, the leaf palettes,
// forced), two equal draws, the jump leaf's second and both of the hit leaf's added, then the
// normal blend mode and the shader reset, so nothing drawn later is recoloured. The row
// follows a lighting controller from the leaf's next step and stays when there is none.
TEST_F(LeafEffects, LeavesDrawTwiceInTheLightingRowAndPutBlendAndShaderBack) {
    double jump = -1, hit = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        jump = instance_create(self, other, 100, 100, jump_leaf).Real();
        hit = instance_create(self, other, 200, 100, oFxLeaf).Real();
    });
    ASSERT_TRUE(Start());
    ScriptCalls().clear();
    int32_t frame = 0;
    CInstance* controller = nullptr;
    // Frames 1 to 3 without a controller, then one of night mode, then none again.
    for (const double row : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) {
        if (frame == 3) {
            CInstance* any = h.Instances().front();
            controller = h.Find(instance_create(any, any, 0, 0, oLightingController).Int());
            ASSERT_NE(controller, nullptr);
            type(controller) = 1;
            // Already alive, the leaves keep their row until their next step.
            EXPECT_EQ(current_pal(h.Find(static_cast<int32_t>(jump))).Real(), 0);
        }
        if (frame == 5) instance_destroy(controller, controller);
        ScriptCalls().clear();
        h.Step();
        ++frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (const double leaf : {jump, hit}) {
            const bool bothAdded = leaf == hit;
            CInstance* instance = h.Find(static_cast<int32_t>(leaf));
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(current_pal(instance).Real(), frame == 1 ? 0 : row);
            const std::vector<ScriptCall> sets = CallsBy("pal_swap_set", leaf);
            ASSERT_EQ(sets.size(), 1u);
            EXPECT_EQ(sets[0].args,
                      (std::vector<double>{3, jumpleaf_palettes, frame == 1 ? 0 : row, 1}));
            EXPECT_EQ(CallsBy("pal_swap_reset", leaf).size(), 1u);

            const std::vector<DrawCall> calls = CallsIn(leaf, frame);
            using K = DrawCall::Kind;
            std::vector<K> kinds;
            for (const DrawCall& call : calls)
                kinds.push_back(call.kind);
            const std::vector<K> expected =
                bothAdded ? std::vector<K>{K::Blend, K::Sprite, K::Sprite, K::Blend}
                          : std::vector<K>{K::Sprite, K::Blend, K::Sprite, K::Blend};
            ASSERT_EQ(kinds, expected);
            std::vector<const DrawCall*> sprites;
            for (const DrawCall& call : calls) {
                // The palette is set before the first call and reset only after the last.
                EXPECT_TRUE(call.shader);
                if (call.kind == K::Sprite) sprites.push_back(&call);
            }
            EXPECT_EQ(calls.back().args, std::vector<double>{0});
            EXPECT_EQ(sprites[0]->blend, bothAdded ? 1 : 0);
            EXPECT_EQ(sprites[1]->blend, 1);
            EXPECT_EQ(sprites[0]->args, sprites[1]->args);
            EXPECT_EQ(sprites[0]->args,
                      (std::vector<double>{
                          sprite49, -1, x(instance).Real(), y(instance).Real(),
                          image_xscale(instance).Real(), image_yscale(instance).Real(),
                          image_angle(instance).Real(), kWhite, image_alpha(instance).Real()}));
        }
        EXPECT_FALSE(ShaderInForce());
        EXPECT_EQ(BlendInForce(), 0);
    }
}

// A jump leaf opens by 0.2 a step until its alarm, five steps after its creation, starts the
// sinking; it narrows once sinking faster than 0.05 and turns once faster than 0.075, type 1
// counter-clockwise and type 2 clockwise; it never moves sideways and goes in the step its
// width falls below 0.
TEST_F(LeafEffects, AJumpLeafOpensSinksTurnsByItsTypeAndGoesWhenItsWidthIsBelowZero) {
    std::vector<double> leaves;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // Alpha 0.4 + 0.25, angle 90, type ceil(0.5) and ceil(1.5), frame floor(2.5).
        for (const double turn : {0.5, 1.5}) {
            h.QueueRandom({0.25, 90, turn, 2.5});
            leaves.push_back(instance_create(self, other, 100, 100, jump_leaf).Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    for (const double leaf : leaves) {
        CInstance* made = h.Find(static_cast<int32_t>(leaf));
        ASSERT_NE(made, nullptr);
        EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(made).Real()), 0.65f);
        EXPECT_EQ(image_xscale(made).Real(), 0);
        EXPECT_EQ(image_angle(made).Real(), 90);
        EXPECT_EQ(type2(made).Real(), 2);
        EXPECT_EQ(flag(made).Real(), 0);
    }
    EXPECT_EQ(type(h.Find(static_cast<int32_t>(leaves[0]))).Real(), 1);
    EXPECT_EQ(type(h.Find(static_cast<int32_t>(leaves[1]))).Real(), 2);

    // Both leaves stepped together, each followed until it is gone.
    struct Seen {
        double turn, width = 0, angle = 90, y = 100;
        bool turned = false, narrowed = false, gone = false;
    };
    Seen seen[] = {{5}, {-5}};
    const std::vector<double> opening = Stored(0, 0.2, 4);
    for (int32_t n = 1; !(seen[0].gone && seen[1].gone); ++n) {
        ASSERT_LT(n, 400);
        h.Step();
        for (size_t i = 0; i < leaves.size(); ++i) {
            SCOPED_TRACE("type " + std::to_string(i + 1) + ", step " + std::to_string(n));
            Seen& leaf = seen[i];
            if (leaf.gone) continue;
            CInstance* instance = h.Find(static_cast<int32_t>(leaves[i]));
            if (instance == nullptr) {
                // It went in the step that took its width below 0.
                leaf.gone = true;
                EXPECT_GE(leaf.width, 0);
                EXPECT_LT(leaf.width, 0.01 + 1e-6);
                continue;
            }
            EXPECT_EQ(image_index(instance).Real(), 2);
            EXPECT_EQ(x(instance).Real(), 100);
            EXPECT_GE(y(instance).Real(), leaf.y);
            EXPECT_EQ(flag(instance).Real(), n >= 5 ? 1 : 0);
            if (n <= 4) {
                EXPECT_DOUBLE_EQ(image_xscale(instance).Real(),
                                 opening[static_cast<size_t>(n - 1)]);
            }
            // The height is the width before this step.
            EXPECT_DOUBLE_EQ(image_yscale(instance).Real(), leaf.width);
            const double angle = image_angle(instance).Real();
            if (angle != leaf.angle) {
                EXPECT_DOUBLE_EQ(angle - leaf.angle, leaf.turn);
                EXPECT_GT(vspeed(instance).Real(), 0.075);
                leaf.turned = true;
            }
            if (n > 4 && image_xscale(instance).Real() < leaf.width) {
                EXPECT_GT(vspeed(instance).Real(), 0.05);
                leaf.narrowed = true;
            }
            leaf.angle = angle;
            leaf.width = image_xscale(instance).Real();
            leaf.y = y(instance).Real();
        }
    }
    for (const Seen& leaf : seen) {
        EXPECT_TRUE(leaf.turned);
        EXPECT_TRUE(leaf.narrowed);
    }
}

// A hit leaf with the defaults goes in its 31st step and does not turn; one whose creator
// gave it a life and a turn turns by it every step and lives that long.
TEST_F(LeafEffects, AHitLeafTurnsByItsSpeedAndGoesOnceItsStepsPassItsLife) {
    double still = -1, turning = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({3.5, 12});
        still = instance_create(self, other, 100, 100, oFxLeaf).Real();
        const Value made = instance_create(self, other, 200, 100, oFxLeaf);
        life(made) = 40;
        angleSpeed(made) = -3;
        turning = made.Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* first = h.Find(static_cast<int32_t>(still));
    CInstance* second = h.Find(static_cast<int32_t>(turning));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(image_index(first).Real(), 3);
    EXPECT_EQ(image_speed(first).Real(), 0);
    EXPECT_EQ(image_angle(first).Real(), 12);
    EXPECT_EQ(life(first).Real(), 30);
    EXPECT_EQ(step(first).Real(), 0);
    const double start = image_angle(second).Real();
    for (int32_t n = 1; n <= 41; ++n) {
        h.Step();
        SCOPED_TRACE("step " + std::to_string(n));
        EXPECT_EQ(Exists(still), n <= 30);
        EXPECT_EQ(Exists(turning), n <= 40);
        if (n <= 30) {
            EXPECT_EQ(step(first).Real(), n);
            EXPECT_EQ(image_angle(first).Real(), 12);
            EXPECT_EQ(image_index(first).Real(), 3);
        }
        if (n <= 40) {
            EXPECT_NEAR(image_angle(second).Real(), start - 3 * n, 1e-3);
        }
    }
}

} // namespace
