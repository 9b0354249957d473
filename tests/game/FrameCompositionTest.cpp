// The controller's post-draw on the recording device: the game image scaled into the window
// or the full screen, the area overlay shader chosen by the overlay objects present, the
// water reflections, and the drawing state the event hands back. The game starts in rmInit
// and moves on to a 640 x 480 test room seen through a 320 x 240 view.
#include "BuiltinRecorder.h"
#include "DrawRecorder.h"
#include "kit/KitGameFixture.h"

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics/Graphics_Surface.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Boots the game from an edited manifest, runs single frames and compares the recorded builtin
// calls and the state left behind with worked-out expectations. SetUp only prepares the manifest,
// so a test makes its own changes to rooms or objects before it calls Start, which boots from
// them. After that the pattern is to pose instances, call WatchBuiltins, step one frame and read
// the calls. Cases of one table share the booted game, so whatever a case leaves behind is still
// there for the next.
class FrameComposition : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        bool ok = false;
        qfpack::Game whole = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (const qfpack::Room& r : whole.rooms)
            if (r.name == "rmInit") init = r;
        // If no room of that name was found, init keeps its default name and the test stops here.
        ASSERT_EQ(init.name, "rmInit");
        room.name = "rmFrameTest";
        room.flags |= 1; // views
        qfpack::RoomView view;
        view.enabled = true;
        view.width = view.portWidth = 320;
        view.height = view.portHeight = 240;
        room.views = {view};
        // Water and its reflection are posed by the tests alone.
        game.objects[oWater].events.clear();
        // The reflective surface loses just this one event and keeps its others, while the water
        // loses all of its own.
        std::erase_if(game.objects[oReflectiveSurface].events,
                      [](const qfpack::Event& e) { return e.type == 8 && e.subtype == 73; });
    }

    // Boots into rmInit at place 0 of the room order; the single step then carries the game to the
    // test room at place 1. Only after that is the controller looked up, so main is null until
    // Start has run.
    void Start() {
        game.rooms = {init, room};
        game.header.roomOrder = {0, 1};
        h.screenWidth = 1920;
        h.screenHeight = 1080;
        ASSERT_TRUE(h.BootGame(game));
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), 1);
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
    }
    CInstance* Make(int32_t object, double at_x = 0, double at_y = 0) {
        return h.Find(instance_create(main, main, at_x, at_y, object).Int());
    }
    // Removes every instance of the object, or none if there are none. The loop moves self and
    // other on to each match, so it works on local copies and leaves main alone.
    void DestroyAll(int32_t object) {
        CInstance* self = main;
        CInstance* other = main;
        for (With w(self, other, object); w.Next();) instance_destroy(self, other);
    }
    qfpack::Room init;
    CInstance* main = nullptr;

    // Each of these reads or writes the variable on whatever stands in the parentheses: an
    // instance, or global.
    static inline const Var sys_window_zoom{"sys_window_zoom"},
        graphic_settings{"graphic_settings"}, reflect{"reflect"}, draw_update{"draw_update"},
        image_xscale{"image_xscale"}, image_yscale{"image_yscale"}, view_xview{"view_xview"},
        view_yview{"view_yview"}, sys_xview{"sys_xview"}, sys_yview{"sys_yview"},
        application_surface{"application_surface"};
};

TEST_F(FrameComposition, TheFrameEndsWithTheGameImageScaledToTheWindowOrTheDisplay) {
    struct Case {
        const char* name;
        double zoom;
        std::vector<double> rect; // x, y, width, height
    };
    // The display is 1920 x 1080. At full height a 4:3 picture is 1080 * 4 / 3 = 1440 wide, which
    // leaves (1920 - 1440) / 2 = 240 on either side. In a window the size is the 320 x 240 view
    // times the zoom. The last case returns from full screen to show that nothing of it sticks.
    const Case cases[] = {
        {"zoom 2 fills a 640 x 480 window", 2, {0, 0, 640, 480}},
        {"zoom 3 fills a 960 x 720 window", 3, {0, 0, 960, 720}},
        {"full screen: 4:3 at the display's height, centred", 4, {240, 0, 1440, 1080}},
        {"back in a window", 2, {0, 0, 640, 480}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller's step follows the window: full screen means zoom 4.
        window_set_fullscreen(main, main, c.zoom == 4);
        sys_window_zoom(global) = c.zoom;
        // Only these three builtins are recorded, so the last call below means the last of these,
        // not the last drawing of the frame.
        WatchBuiltins({"draw_surface", "draw_surface_stretched", "draw_surface_part_ext"});
        h.Step();
        ASSERT_FALSE(BuiltinCalls().empty());
        const BuiltinCall& last = BuiltinCalls().back();
        EXPECT_EQ(last.name, "draw_surface_stretched");
        // A new window size gives a new application surface.
        std::vector<double> expected{application_surface(main).Real()};
        // The arguments are the surface followed by x, y, width and height.
        expected.insert(expected.end(), c.rect.begin(), c.rect.end());
        EXPECT_EQ(last.args, expected);
        EXPECT_EQ(CallsTo("draw_surface_stretched").size(), 1u);
    }
}

TEST_F(FrameComposition, TheLastOverlayObjectOfTheTableChoosesTheShaderOfTheInPlacePass) {
    struct Case {
        const char* name;
        double settings;
        std::vector<int32_t> objects;
        std::vector<double> shaders; // set in this order; the last is in force
    };
    // Both forest objects lead to shd_overlay. The winter, garden and water fog case makes its
    // objects in the reverse of the order in its name, so a choice by order of creation would not
    // give the expected list.
    const Case cases[] = {
        {"fog in the forest and darkness in the church", 1, {oForestFogFX, oChurchDarknessFogFX},
         {shd_overlay, shd_overlay3}},
        {"the same with the overlays switched off", 0, {oForestFogFX, oChurchDarknessFogFX}, {}},
        {"the forest overlay alone", 1, {oForestOverlayFX}, {shd_overlay}},
        {"winter, garden and water fog", 1, {oWaterFogFX, oGardenOverlayFX, oWinterOverlayFX},
         {shd_overlay4, shd_overlay5, shd_overlay2}},
        {"no overlay object", 1, {}, {}},
    };
    // Every object that a case may create; all are cleared before each case because instances
    // outlive the frame.
    const int32_t overlays[] = {oForestOverlayFX, oForestFogFX,    oWinterOverlayFX,
                                oGardenOverlayFX, oWaterFogFX,     oChurchDarknessFogFX};
    Start();
    // Read once for all cases, as nothing here changes the window size.
    const double screen = application_surface(main).Real();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t object : overlays) DestroyAll(object);
        for (int32_t object : c.objects) Make(object);
        graphic_settings(global) = c.settings;
        WatchBuiltins({"shader_set", "shader_reset", "draw_surface", "draw_rectangle"});
        h.Step();
        std::vector<double> set;
        for (const BuiltinCall& call : CallsTo("shader_set")) set.push_back(call.args.at(0));
        // The shader is set again after the unfiltered copy of the game image is taken.
        std::vector<double> expected = c.shaders;
        // Forest fog with church darkness thus expects shd_overlay, shd_overlay3, shd_overlay3.
        // With no shader chosen there is nothing to set again.
        if (!expected.empty()) expected.push_back(expected.back());
        EXPECT_EQ(set, expected);
        // The game image is copied unfiltered and drawn back onto itself once, under the last
        // shader of the table.
        double inForce = -1;
        // The recorded calls are replayed in order to know which shader each draw ran under; -1
        // stands for none. A draw_surface whose source is the game image is a copy being taken,
        // and one from another surface is the copy going back.
        std::vector<double> atCopy, atInPlace, atHud;
        for (const BuiltinCall& call : BuiltinCalls()) {
            if (call.name == "shader_set") inForce = call.args.at(0);
            if (call.name == "shader_reset") inForce = -1;
            if (call.name == "draw_rectangle") atHud.push_back(inForce); // the HUD's fills
            if (call.name != "draw_surface") continue;
            (call.args.at(0) == screen ? atCopy : atInPlace).push_back(inForce);
        }
        // Without a shader the copy and the draw back still happen, just unfiltered.
        const double last = c.shaders.empty() ? -1 : c.shaders.back();
        EXPECT_EQ(atInPlace, (std::vector<double>{last}));
        ASSERT_EQ(atCopy.size(), 2u); // the copy for the pass, then the pause copy
        EXPECT_EQ(atCopy[0], -1);
        // The pause copy is taken while the overlay shader is still set, so it is drawn through
        // it.
        EXPECT_EQ(atCopy[1], last);
        EXPECT_EQ(inForce, -1);
        ASSERT_FALSE(atHud.empty());
        EXPECT_EQ(atHud.front(), -1) << "the HUD is drawn without the overlay shader";
    }
}

TEST_F(FrameComposition, ReflectionsMirrorTheStripAboveTheWaterAndARedrawIsOnlyOnRequest) {
    // The room is larger than the 320 x 240 view, so the view can sit away from the origin and the
    // test sees whether it is subtracted.
    room.width = 640;
    room.height = 480;
    Start();
    sys_xview(global) = 40;
    sys_yview(global) = 20;
    CInstance* surface = Make(oReflectiveSurface);
    CInstance* water = Make(oWater, 64, 160);
    // Scales 3 and 2 make the water 48 x 32, that is 16 pixels a unit, covering y 160 to 192.
    image_xscale(water) = 3;
    image_yscale(water) = 2;
    const double screen = application_surface(main).Real();
    const std::vector<std::string> watched = {"draw_surface_part_ext", "draw_surface",
                                              "draw_set_alpha", "draw_set_blend_mode",
                                              "surface_create", "surface_set_target"};

    struct Case {
        const char* name;
        double update;
        bool mirrored;
    };
    // The order matters: the held case shows the picture that the first case drew.
    const Case cases[] = {{"asked to redraw", 1, true}, {"held by a pause", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw_update(surface) = c.update;
        WatchBuiltins(watched);
        h.Step();
        // The view is read back after the frame, so the expected positions follow where it really
        // stood.
        const double vx = view_xview(main)[0].Real(), vy = view_yview(main)[0].Real();
        const double mirror = reflect(surface).Real();
        ASSERT_TRUE(surface_exists(main, main, mirror));
        const auto parts = CallsTo("draw_surface_part_ext");
        if (c.mirrored) {
            ASSERT_EQ(parts.size(), 1u);
            // The source is the strip of the water's own height above it, y 128 to 160. It is
            // placed at y 192 with a vertical scale of -1, so it runs upwards and the row just
            // above the water lands on the water's top edge. All positions are less the view: at
            // 40, 20 the source would start at 24, 108 and be placed at 24, 172.
            EXPECT_EQ(parts[0].args, (std::vector<double>{screen, 64 - vx, 160 - 32 - vy, 48, 32,
                                                          64 - vx, 160 + 32 - vy, 1, -1,
                                                          16777215, 1}));
        } else {
            EXPECT_TRUE(parts.empty());
        }
        // The reflection goes over the game image at 0.8 with additive blending, either way.
        std::vector<std::string> around;
        const auto& calls = BuiltinCalls();
        // Neighbouring calls are checked by their distance from the draw: target, alpha and blend
        // mode before it, alpha and blend mode after it. Adding a builtin to the watched list can
        // shift these distances.
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].name != "draw_surface" || calls[i].args.at(0) != mirror) continue;
            // Guards the unsigned i - 3 below from wrapping.
            ASSERT_GE(i, 3u);
            ASSERT_LT(i + 2, calls.size());
            EXPECT_EQ(calls[i - 3].name, "surface_set_target");
            EXPECT_EQ(calls[i - 3].args.at(0), screen);
            EXPECT_EQ(calls[i - 2].args.at(0), 0.8);
            EXPECT_EQ(calls[i - 1].name, "draw_set_blend_mode");
            EXPECT_EQ(calls[i - 1].args.at(0), 1);
            // Alpha goes back to 1 and then the blend mode to 0, so later drawing is not affected.
            EXPECT_EQ(calls[i + 1].args.at(0), 1);
            EXPECT_EQ(calls[i + 2].args.at(0), 0);
            around.push_back(calls[i].name);
        }
        EXPECT_EQ(around.size(), 1u);
    }

    // A lost reflection is made again with the room's size and shows from the next frame.
    draw_update(surface) = 1;
    surface_free(main, main, reflect(surface));
    WatchBuiltins(watched);
    h.Step();
    const double remade = reflect(surface).Real();
    ASSERT_TRUE(surface_exists(main, main, remade));
    EXPECT_EQ(Surface_GetWidth(static_cast<int32_t>(remade)), 640);
    EXPECT_EQ(Surface_GetHeight(static_cast<int32_t>(remade)), 480);
    EXPECT_TRUE(CallsTo("draw_surface_part_ext").empty());
    // In this frame the new surface is made but neither filled nor laid over the game image.
    for (const BuiltinCall& call : CallsTo("draw_surface")) EXPECT_NE(call.args.at(0), remade);
    WatchBuiltins(watched);
    h.Step();
    EXPECT_EQ(CallsTo("draw_surface_part_ext").size(), 1u);
    // The same surface is kept, not created afresh each frame.
    EXPECT_EQ(reflect(surface).Real(), remade);
}

TEST_F(FrameComposition, TheEventHandsBackTheDrawingStateItFound) {
    // Each field starts at a value the checks reject, so the test fails if the probe never runs.
    struct State {
        int32_t targets = -1, blend = -1;
        float alpha = -1;
        uint32_t channels = 0;
        bool shader = true;
    } after;
    const int32_t probe = AddObject("oStateProbe", nullptr);
    // Added before Start, because the game boots from the manifest as it stands then. The lambda
    // writes to the local state by reference, which is fine as every step happens inside this
    // test.
    game.objects[probe].events.push_back(
        {8, 64, h.AddCode(game, "oStateProbe_DrawGui", [&](CInstance*, CInstance*) {
             // Only the low four bits of the write mask are kept, hence 15 when all channels are
             // written.
             after = {Surface_StackDepth(), BlendInForce(), Draw_GetAlpha(),
                      RenderState_Get(kRSColourWriteEnable) & 15u, Shader_Current() != nullptr};
         })});
    Place(probe, 0, 0);
    Start();
    // Everything the event does: an overlay shader, a reflection over water, the pause copy.
    Make(oChurchDarknessFogFX);
    CInstance* surface = Make(oReflectiveSurface);
    Make(oWater, 32, 200);
    draw_update(surface) = 1;
    graphic_settings(global) = 1;
    WatchBuiltins({"shader_set"});
    h.Step();
    ASSERT_EQ(CallsTo("shader_set").size(), 2u); // chosen, and again after the unfiltered copy
    // No surface target may be left on the stack, or whatever is drawn next would land in it.
    EXPECT_EQ(after.targets, 0);
    EXPECT_EQ(after.blend, 0);
    EXPECT_EQ(after.alpha, 1.0f);
    EXPECT_EQ(after.channels, 15u);
    EXPECT_FALSE(after.shader);
}

} // namespace
