// The bones a dying skeleton throws: through the wall they start in and then against the
// level, off walls and ceilings, the spin that dies on whatever they lie on, the draw in the
// room's lighting row, and the fade from their 300th step.
#include "EffectGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var solid_ignore("solid_ignore"), countdown("countdown"), alpha("alpha"), angle("angle"),
    anglepwr("anglepwr"), side("side"), current_pal("current_pal"), my_shader("my_shader"),
    grounded("grounded"), x_meeting("x_meeting"), y_meeting("y_meeting"), y_bounce("y_bounce"),
    speed_gravity("speed_gravity"), type("type"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom"),
    image_blend("image_blend"), world_gravity("world_gravity"),
    world_gravity_max("world_gravity_max"), sys_freeze("sys_freeze");

class SkeletonBones : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
        // The world as the controller sets it up: gravity, and the palettes the bones use.
        MakeIn(Stage::Create, [](CInstance* self, CInstance* other) {
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
            sys_freeze(global) = 0;
            Call(vtl_Script_pal_swap_init_system, self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, skeleton_palettes);
        });
    }
    // A block of `object`, w by h cells of 16 pixels from (x, y).
    void Block(int32_t object, int32_t x, int32_t y, float w, float h) {
        Place(object, x, y);
        room.instances.back().xscale = w;
        room.instances.back().yscale = h;
    }
    // Bones thrown in the maker's next step at the points given, with their velocities;
    // each turns the way `side` (the draw before the velocities) gives.
    struct Throw {
        double x, y, x_vel, y_vel;
    };
    std::vector<int32_t> ThrowBones(const std::vector<Throw>& throws) {
        std::vector<int32_t> made;
        MakeIn(Stage::Step, [&made, throws, this](CInstance* self, CInstance* other) {
            for (const Throw& t : throws) {
                h.QueueRandom({0.5}); // side 1
                const Value bone = instance_create(self, other, t.x, t.y, oSkeletonBoneFx);
                EffectGame::x_vel(bone) = t.x_vel;
                EffectGame::y_vel(bone) = t.y_vel;
                made.push_back(bone.Int());
            }
        });
        h.Step();
        return made;
    }
    CInstance* Bone(int32_t id) const { return h.Find(id); }
};

TEST_F(SkeletonBones, ABoneStartsSpinningWithItsFallValuesAndTurnsEitherWay) {
    ASSERT_TRUE(Start());
    std::vector<int32_t> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const double draw : {0.5, 1.0, 1.5, 2.0}) {
            h.QueueRandom({draw});
            made.push_back(instance_create(self, other, 100, 50, oSkeletonBoneFx).Int());
        }
    });
    h.Step();
    const double sides[] = {1, 1, -1, -1};
    for (size_t i = 0; i < made.size(); ++i) {
        CInstance* bone = Bone(made[i]);
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(side(bone).Real(), sides[i]);
        EXPECT_EQ(my_shader(bone).Real(), 3);
        EXPECT_EQ(alpha(bone).Real(), 1);
        EXPECT_EQ(anglepwr(bone).Real(), 10);
        EXPECT_EQ(y_bounce(bone).Real(), 0.5);
        EXPECT_EQ(speed_gravity(bone).Real(), 0.5);
        EXPECT_EQ(countdown(bone).Real(), 0);
        EXPECT_EQ(solid_ignore(bone).Real(), 0);
        EXPECT_EQ(alarm(bone)[0].Real(), 300);
        EXPECT_FLOAT_EQ(static_cast<float>(image_speed(bone).Real()), 0.2f);
    }
    // Nothing below them: the first step turns each by a whole 10 degrees its way.
    h.Step();
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(angle(Bone(made[i])).Real(), 10 * sides[i]);
}

// Thrown inside a block it falls through it without meeting anything, and collides once it
// overlaps no solid: it lands on the floor below.
TEST_F(SkeletonBones, ABoneThrownInsideASolidFallsThroughItAndCollidesOnceFree) {
    Block(oSolid, 288, 144, 2, 2); // 288..319 x 144..175
    Block(oSolid, 0, 300, 40, 1);  // the floor
    ASSERT_TRUE(Start());
    const int32_t id = ThrowBones({{304, 160, 0, 0}}).at(0);
    CInstance* bone = Bone(id);
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(solid_ignore(bone).Real(), 1);
    int32_t freedIn = 0, landedIn = 0;
    double lastY = y(bone).Real();
    for (int32_t s = 1; s <= 300 && landedIn == 0; ++s) {
        h.Step();
        bone = Bone(id);
        ASSERT_NE(bone, nullptr);
        SCOPED_TRACE("step " + std::to_string(s));
        EXPECT_EQ(x(bone).Real(), 304);
        if (solid_ignore(bone).Real() == 1) {
            EXPECT_EQ(y_meeting(bone).Real(), 0) << "it met something while embedded";
            EXPECT_GE(y(bone).Real(), lastY);
        } else if (freedIn == 0) {
            freedIn = s;
            EXPECT_GT(bbox_top(bone).Real(), 175);
        }
        if (grounded(bone).Real() == 1 && y_vel(bone).Real() == 0) landedIn = s;
        lastY = y(bone).Real();
    }
    EXPECT_GT(freedIn, 0);
    ASSERT_GT(landedIn, freedIn);
    EXPECT_EQ(bbox_bottom(bone).Real(), 299);
}

// Off a wall it keeps 85 percent of its speed the other way; a ceiling stops its rise.
TEST_F(SkeletonBones, AWallTurnsTheBoneBackAndACeilingStopsItsRise) {
    Block(oSolid, 400, 0, 1, 30); // a wall: 400..415
    Block(oSolid, 0, 0, 10, 5);   // a ceiling: 0..159 x 0..79
    ASSERT_TRUE(Start());
    const std::vector<int32_t> made = ThrowBones({{360, 200, 3, -1}, {80, 110, 0, -3}});
    int32_t wallHits = 0, ceilingHits = 0;
    for (int32_t s = 1; s <= 30; ++s) {
        const double xVelBefore = x_vel(Bone(made[0])).Real();
        h.Step();
        SCOPED_TRACE("step " + std::to_string(s));
        CInstance* walled = Bone(made[0]);
        if (x_meeting(walled).Real() == 1) {
            ++wallHits;
            EXPECT_DOUBLE_EQ(x_vel(walled).Real(), xVelBefore * -0.85);
        }
        CInstance* roofed = Bone(made[1]);
        if (y_meeting(roofed).Real() == 1 && grounded(roofed).Real() == 0) {
            ++ceilingHits;
            EXPECT_EQ(y_vel(roofed).Real(), 0);
            EXPECT_EQ(bbox_top(roofed).Real(), 80);
        }
    }
    EXPECT_EQ(wallHits, 1);
    EXPECT_LT(x_vel(Bone(made[0])).Real(), -2.5);
    EXPECT_EQ(ceilingHits, 1);
}

// The spin halves in each step that ends with ground or a platform right below: on a
// platform as on a floor it dies out within a few steps of landing.
TEST_F(SkeletonBones, TheSpinHalvesOnEveryStepOnGroundOrAPlatform) {
    Block(oSolid, 0, 200, 10, 1);      // a floor under the first bone
    Block(oPlatform, 320, 200, 10, 1); // a platform under the second
    ASSERT_TRUE(Start());
    const std::vector<int32_t> made = ThrowBones({{80, 150, 0, 0}, {400, 150, 0, 0}});
    int32_t resting[2] = {0, 0};
    for (int32_t s = 1; s <= 200; ++s) {
        double power[2], turned[2];
        for (size_t i = 0; i < 2; ++i) {
            power[i] = anglepwr(Bone(made[i])).Real();
            turned[i] = angle(Bone(made[i])).Real();
        }
        h.Step();
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::string(i == 0 ? "floor" : "platform") + ", step " +
                         std::to_string(s));
            CInstance* bone = Bone(made[i]);
            const bool below =
                static_cast<bool>(place_meeting(bone, bone, x(bone), y(bone) + 1, oSolid)) ||
                static_cast<bool>(place_meeting(bone, bone, x(bone), y(bone) + 1, oPlatform));
            EXPECT_DOUBLE_EQ(anglepwr(bone).Real(), below ? power[i] * 0.5 : power[i]);
            EXPECT_DOUBLE_EQ(angle(bone).Real(), turned[i] + anglepwr(bone).Real());
            resting[i] += below ? 1 : 0;
        }
    }
    // Side by side: the same fall, the same landing, the same spin (a platform keeps
    // bouncing what lies on it by nothing, so only the floor's bone stays grounded).
    EXPECT_EQ(grounded(Bone(made[0])).Real(), 1);
    for (size_t i = 0; i < 2; ++i) {
        CInstance* bone = Bone(made[i]);
        EXPECT_GT(resting[i], 20);
        EXPECT_EQ(bbox_bottom(bone).Real(), 199);
        EXPECT_LT(anglepwr(bone).Real(), 1e-3);
    }
    EXPECT_EQ(resting[0], resting[1]);
    EXPECT_DOUBLE_EQ(angle(Bone(made[0])).Real(), angle(Bone(made[1])).Real());
}

// The draw: the palette shader with the bone palettes forced even for row 0, row 1 from the
// step after a night-mode controller appears; the bone at its angle and alpha. From the
// alarm at 300 it loses 0.02 a step and goes in the step after its alpha reaches 0.
TEST_F(SkeletonBones, ItDrawsInTheLightingRowAndFadesFromItsThreeHundredthStep) {
    Block(oSolid, 0, 200, 10, 1);
    ASSERT_TRUE(Start());
    const int32_t id = ThrowBones({{80, 150, 0.5, -1}}).at(0);
    CInstance* controller = nullptr;
    int32_t removedIn = 0;
    double expected = 1;
    for (int32_t s = 1; s <= 360; ++s) {
        if (s == 5) {
            CInstance* maker = h.Instances().front();
            controller = h.Find(instance_create(maker, maker, 0, 0, oLightingController).Int());
            ASSERT_NE(controller, nullptr);
            type(controller) = 1;
        }
        if (s == 8) instance_destroy(controller, controller);
        ScriptCalls().clear();
        h.Step();
        CInstance* bone = Bone(id);
        if (bone == nullptr) {
            removedIn = s;
            break;
        }
        SCOPED_TRACE("step " + std::to_string(s));
        // The controller's row is taken while there is one, and kept after it is gone.
        const double row = s >= 5 ? 1 : 0;
        EXPECT_EQ(current_pal(bone).Real(), row);
        if (s < 10) {
            const std::vector<ScriptCall> sets = CallsOf("pal_swap_set");
            ASSERT_EQ(sets.size(), 1u);
            EXPECT_EQ(sets[0].args, (std::vector<double>{3, skeleton_palettes, row, 1}));
            const std::vector<DrawCall> sprites = SpritesOf(id);
            ASSERT_FALSE(sprites.empty());
            const DrawCall& drawn = sprites.back();
            EXPECT_TRUE(drawn.shader);
            EXPECT_EQ(drawn.args,
                      (std::vector<double>{sBone, 0, x(bone).Real(), y(bone).Real(), 1, 1,
                                           angle(bone).Real(), image_blend(bone).Real(), 1}));
            EXPECT_FALSE(ShaderInForce());
        }
        // The alarm runs before the step: the step of the alarm already fades.
        EXPECT_EQ(countdown(bone).Real(), s >= 300 ? 1 : 0);
        if (s >= 300) expected -= 0.02;
        EXPECT_NEAR(alpha(bone).Real(), expected, 1e-9);
    }
    EXPECT_EQ(removedIn, 350);
}

} // namespace
