// The fog layers and colour overlays: the tiled layers' drift and their leave, the forest
// filter's debug tuning, the water fog's fish schools, sparkles and jellyfish, and the
// garden mist's breathing alpha, its four layers and the ground clouds it leaves behind.
#include "BuiltinRecorder.h"
#include "EffectGame.h"

#include <vector>

using namespace vtl;

namespace {

// Runs CreateFog in a booted room and then steps frame by frame, checking what the fog instances
// store and what they draw. Begin boots the room and keeps the maker instance, which Fog passes to
// the script as both self and other, so Fog needs Begin first. Instances are followed by id and
// looked up again after steps, because leaving destroys them. Drawing is read from the recorded
// built-in calls, which the long loops clear after each step so that a count covers one frame.
const Var byebye("byebye"), graphic_settings("graphic_settings"), bmadd("bmadd"), alpha2("alpha2"),
    move("move"), sys_debug("sys_debug"), view_xview("view_xview"), xstart("xstart"),
    ystart("ystart");

// 0xFFFFFF, 255 in each channel: the layers are drawn untinted.
constexpr double kWhite = 16777215;

class FogLayers : public EffectGame {
  protected:
    // The view sits at 130, 20 instead of the origin so that a draw position shows whether the
    // view entered into it: 130 / 1.3 gives 100 for the forest layer, while the mist adds its
    // offsets to 130 and 20.
    void SetUp() override {
        EffectGame::SetUp();
        game.objects[oPlayer].persistent = false;
        ViewAt(130, 20);
        MakeIn(Stage::Create, [](CInstance*, CInstance*) {
            graphic_settings(global) = 1;
            sys_debug(global) = 0;
        });
    }
    // Boots the room, so anything placed beforehand, like the garden test's solid, has to come
    // before this call.
    void Begin() {
        ASSERT_TRUE(Start());
        caller = Of(maker).at(0);
    }
    // A room's fog choice, made between frames.
    void Fog(double kind) { Call(vtl_Script_CreateFog, caller, caller, kind); }

    CInstance* caller = nullptr;
};

TEST_F(FogLayers, TheTiledLayersDriftWithTheirAlarmAndLeaveInTheNextStep) {
    // `divisor` is what the view's x is divided by. `alpha` is the value handed to the draw call,
    // which differs from the 0.9 the instance holds as image_alpha.
    struct Case {
        double kind;
        int32_t object, sprite;
        double divisor, alpha;
        bool resetsBlend;
    };
    const Case cases[] = {
        {1, oForestFogFX, FogBG, 1.3, 0.15, false},
        {8, oWinterOverlayFX, FogBG2, 1.4, 0.25, true},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Fog(c.kind);
        ASSERT_EQ(Count(c.object), 1u);
        CInstance* layer = Of(c.object)[0];
        const double layer_id = id(layer).Real();
        EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(layer).Real()), 0.9f);
        WatchBuiltins({"draw_sprite_tiled_ext", "draw_set_blend_mode"});
        // Runs six steps past the re-arming: the alarm reads 1023 after step 1, 1 after step 1023,
        // 1024 after step 1024 and 1018 at the end.
        for (int32_t s = 1; s <= 1030; ++s) {
            h.Step();
            const double armed = alarm(Get(layer_id))[1].Real();
            // Counts down from 1024 and is re-armed when it runs out.
            EXPECT_EQ(armed, s < 1024 ? 1024 - s : 1024 - (s - 1024)) << s;
            const std::vector<BuiltinCall> tiled = CallsTo("draw_sprite_tiled_ext");
            ASSERT_EQ(tiled.size(), 1u) << s;
            // The x position follows the alarm, 0.125 px left per step. For kind 1 step 1 gives
            // 100 + 1023 * 0.125 = 227.875, step 1023 gives 100.125, and step 1024 is back at 228.
            const std::vector<double> expected = {static_cast<double>(c.sprite),
                                                  0,
                                                  130 / c.divisor + armed * 0.125,
                                                  0,
                                                  1,
                                                  1,
                                                  kWhite,
                                                  c.alpha};
            ASSERT_EQ(tiled[0].args.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_DOUBLE_EQ(tiled[0].args[i], expected[i]) << s << " " << i;
            EXPECT_EQ(CallsTo("draw_set_blend_mode").size(), c.resetsBlend ? 1u : 0u);
            BuiltinCalls().clear();
        }
        Fog(0);
        // The script only raises the flag; the layer is still there to be read until the next
        // step.
        EXPECT_EQ(byebye(Get(layer_id)).Real(), 1);
        h.Step();
        EXPECT_EQ(Count(c.object), 0u) << "gone in its next step, without a fade";
        // The loop cleared the record after its last step, so an empty one means the leaving step
        // drew nothing.
        EXPECT_TRUE(CallsTo("draw_sprite_tiled_ext").empty());
    }
}

TEST_F(FogLayers, TheForestFilterIsTunedWithPageKeysOnlyWhileDebuggingWithin0To1) {
    Begin();
    Fog(5);
    ASSERT_EQ(Count(oForestOverlayFX), 1u);
    const double filter = id(Of(oForestOverlayFX)[0]).Real();
    EXPECT_EQ(sprite_index(Get(filter)).Real(), sForestFilter);
    h.KeyDown(34);
    h.Step(3);
    EXPECT_EQ(image_alpha(Get(filter)).Real(), 1) << "not while the debug switch is off";
    sys_debug(global) = 1;
    // Two steps take 0.1 off, so a held key changes the alpha by 0.05 per step.
    h.Step(2);
    EXPECT_NEAR(image_alpha(Get(filter)).Real(), 0.9, 1e-6);
    // From 0.9 the alpha needs 18 steps to reach 0; the other 12 push against the limit. The 40
    // steps upwards likewise need 20 and push for 20.
    h.Step(30);
    EXPECT_EQ(image_alpha(Get(filter)).Real(), 0) << "never below 0";
    h.KeyUp(34);
    h.KeyDown(33);
    h.Step(40);
    EXPECT_EQ(image_alpha(Get(filter)).Real(), 1) << "never above 1";
    h.KeyUp(33);
    Fog(0);
    h.Step();
    EXPECT_EQ(Count(oForestOverlayFX), 0u);
}

TEST_F(FogLayers, TheWaterFogBringsAFishSchoolEvery200StepsAndTakesThemAlongWhenItLeaves) {
    Begin();
    Fog(4);
    ASSERT_EQ(Count(oWaterFogFX), 1u);
    EXPECT_EQ(sprite_index(Of(oWaterFogFX)[0]).Real(), sWaterFilter);
    EXPECT_EQ(Count(oJellyfish), 0u) << "only in one room";
    // A pond's spawner sends its own school in the same first step (normally drawn, at depth
    // 1); the fog's are added and faint, from beyond a side.
    ASSERT_NE(h.Find(instance_create(caller, caller, 0, 0, oFishchoolPondBoss).Int()), nullptr);
    // Tells the fog's schools from the pond spawner's by `bmadd`, since both are the same object.
    const auto fogSchools = [this] {
        std::vector<CInstance*> found;
        for (CInstance* school : Of(oFishschoolPond))
            if (bmadd(school).Real() == 1) found.push_back(school);
        return found;
    };
    h.Step();
    ASSERT_EQ(Count(oFishschoolPond), 2u);
    ASSERT_EQ(fogSchools().size(), 1u) << "the first in its first step";
    CInstance* school = fogSchools()[0];
    // `xstart` keeps the place of creation, whereas x may already have moved within this step.
    const double start = xstart(school).Real();
    EXPECT_TRUE(start == room.width + 96 || start == -96);
    EXPECT_TRUE(depth(school).Real() == 10 || depth(school).Real() == -2);
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(school).Real()), 0.25f);
    h.Step(199);
    EXPECT_EQ(fogSchools().size(), 1u);
    h.Step();
    EXPECT_EQ(fogSchools().size(), 2u) << "the next in step 201";
    const size_t sparkles = Count(stage4_particle);
    EXPECT_GT(sparkles, 0u);
    // Leaving clears every school and the pond's spawner too, not just what the fog itself
    // brought.
    Fog(0);
    h.Step();
    EXPECT_EQ(Count(oWaterFogFX), 0u);
    EXPECT_EQ(Count(oFishschoolPond), 0u);
    EXPECT_EQ(Count(oFishchoolPondBoss), 0u);
    EXPECT_GT(Count(stage4_particle), 0u) << "the sparkles end by themselves";
}

TEST_F(FogLayers, InTheCellRoomTheWaterFogBringsAJellyfishOneTimeInFive) {
    for (double draw : {0.9, 1.5}) {
        SCOPED_TRACE(draw);
        StartOver();
        // The draws are queued right before the fog is made, within the same step, so that nothing
        // else uses them up first. The first decides on the jellyfish (0.9 brings one, 1.5 does
        // not) and the second, 77, becomes its starting height.
        MakeIn(Stage::Step, [draw, this](CInstance* self, CInstance* other) {
            h.QueueRandom({draw, 77});
            Call(vtl_Script_CreateFog, self, other, 4);
        });
        ASSERT_TRUE(BootAsRoom(rmCells05B));
        h.Step();
        ASSERT_EQ(Count(oWaterFogFX), 1u);
        const std::vector<CInstance*> jellyfish = Of(oJellyfish);
        ASSERT_EQ(jellyfish.size(), draw <= 1 ? 1u : 0u);
        if (!jellyfish.empty()) {
            EXPECT_EQ(xstart(jellyfish[0]).Real(), room.width * 0.5);
            EXPECT_EQ(ystart(jellyfish[0]).Real(), 77);
        }
    }
}

TEST_F(FogLayers, TheGardenMistBreathesWithinItsBoundsAndLeavesItsCloudsBehind) {
    Place(oSolid, 0, 460);
    Begin();
    Fog(9);
    ASSERT_EQ(Count(oGardenOverlayFX), 1u);
    EXPECT_EQ(Count(stage2_fogparticle), 5u);
    const double garden = id(Of(oGardenOverlayFX)[0]).Real();
    WatchBuiltins({"draw_sprite_tiled_ext"});
    bool rose = false, fell = false;
    double last = alpha2(Get(garden)).Real();
    for (int32_t s = 1; s <= 1200; ++s) {
        h.Step();
        CInstance* g = Get(garden);
        const double a = alpha2(g).Real();
        // The slack of 1e-12 only allows for rounding, as the alpha is built up over many small
        // changes.
        ASSERT_GE(a, 0.195 - 1e-12) << s;
        ASSERT_LE(a, 0.25 + 1e-12) << s;
        rose = rose || a > last;
        fell = fell || a < last;
        last = a;
        if (s == 1 || s == 1200) {
            // Four added layers of mist anchored to the view, one creeping up and left.
            const std::vector<BuiltinCall> tiled = CallsTo("draw_sprite_tiled_ext");
            ASSERT_EQ(tiled.size(), 4u);
            const double by = move(g).Real();
            EXPECT_NEAR(by, 0.02 * s, 1e-9);
            // The second, third and fourth layers go down and right, one pixel apart. At step 1200
            // `by` is 24, so the x positions are 106, 154, 155 and 153, and the y positions -4,
            // 44, 45 and 43.
            const double offsets[] = {-by, by, by + 1, by - 1};
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(tiled[i].args[0], sBigMist);
                EXPECT_DOUBLE_EQ(tiled[i].args[2], 130 + offsets[i]);
                EXPECT_DOUBLE_EQ(tiled[i].args[3], 20 + offsets[i]);
                EXPECT_DOUBLE_EQ(tiled[i].args[7], a);
            }
        }
        BuiltinCalls().clear();
    }
    EXPECT_TRUE(rose && fell) << "it turns at both bounds";

    // A fresh garden fog's first clouds hold their alpha at step 100; leaving takes 0.005 of
    // it, once, and the clouds stay.
    Fog(0);
    h.Step();
    EXPECT_EQ(Count(oGardenOverlayFX), 0u);
    // The first fog's clouds outlive it, so they are removed here; otherwise the five counted
    // below would be mixed with old ones.
    for (CInstance* c : Of(stage2_fogparticle))
        instance_destroy(c, c);
    h.Step();
    Fog(9);
    std::vector<double> clouds;
    // Collected before any step, so these are the clouds made together with the fog.
    for (CInstance* c : Of(stage2_fogparticle))
        clouds.push_back(id(c).Real());
    ASSERT_EQ(clouds.size(), 5u);
    h.Step(100);
    std::vector<double> held;
    for (double c : clouds)
        held.push_back(image_alpha(Get(c)).Real());
    Fog(0);
    h.Step();
    EXPECT_EQ(Count(oGardenOverlayFX), 0u);
    for (size_t i = 0; i < clouds.size(); ++i)
        EXPECT_NEAR(image_alpha(Get(clouds[i])).Real(), held[i] - 0.005, 1e-6);
    // Ten more steps without a further loss show that the 0.005 is taken once and not per step.
    h.Step(10);
    for (size_t i = 0; i < clouds.size(); ++i)
        EXPECT_NEAR(image_alpha(Get(clouds[i])).Real(), held[i] - 0.005, 1e-6);
}

} // namespace
