// The controller's post-draw on the OpenGL device (surfaceless EGL), read back after it ran:
// the water reflection mirrors the strip above the water additively at 0.8 and keeps its old
// picture while it is not asked to redraw; the pause copy holds the last unpaused game image,
// opaque and without the HUD, and follows again once the game runs; an overlay shader filters
// the game image exactly once. A probe paints the room in flat bands each frame.
#include "kit/KitGameFixture.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var sys_paused("sys_paused"), graphic_settings("graphic_settings"),
    pause_surface("pause_surface"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    draw_update("draw_update"), application_surface("application_surface"), visible("visible"),
    player_hurt("player_hurt"), fade_alpha("fade_alpha");

// A band of the room painted in one colour.
struct Band {
    int32_t top, bottom;
    int32_t red, green, blue;
};

// Colours as read back, 0xAARRGGBB.
constexpr uint32_t Argb(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

uint32_t PixelOf(int32_t surface, int32_t px, int32_t py) {
    const int32_t w = Surface_GetWidth(surface), hgt = Surface_GetHeight(surface);
    uint32_t* pixels = Texture_ReadPixels(Texture_GetNative(Surface_GetTexture(surface)), 0, 0, w, hgt);
    if (pixels == nullptr) return 0;
    const uint32_t value = pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)];
    MemoryManager::Free(pixels);
    return value;
}

// The value printed after `label` in the child's output.
uint32_t Read(const std::string& output, const std::string& label) {
    const size_t at = output.find(label + " ");
    if (at == std::string::npos) return 0xDEADBEEFu;
    return static_cast<uint32_t>(std::strtoul(output.c_str() + at + label.size() + 1, nullptr, 16));
}

// Each channel within one unit (blending rounds).
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255u) - static_cast<int>((b >> shift) & 255u);
        if (d > 1 || d < -1) return false;
    }
    return true;
}

class FrameCompositionGl : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        bool ok = false;
        qfpack::Game whole = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (const qfpack::Room& r : whole.rooms)
            if (r.name == "rmInit") init = r;
        ASSERT_EQ(init.name, "rmInit");
        room.name = "rmFrameGlTest";
        room.width = 320;
        room.height = 240;
        room.flags |= 1;
        qfpack::RoomView view;
        view.enabled = true;
        view.width = view.portWidth = 320;
        view.height = view.portHeight = 240;
        room.views = {view};
        game.objects[oWater].events.clear();
        std::erase_if(game.objects[oReflectiveSurface].events,
                      [](const qfpack::Event& e) { return e.type == 8 && e.subtype == 73; });
        // The forest overlay halves every colour channel, so each pass through it shows.
        std::string& fragment = game.shaders[shd_overlay].sources[3];
        const std::string pass = "colour = texture(vt_BaseTexture, v_uv) * v_colour;";
        const size_t at = fragment.find(pass);
        ASSERT_NE(at, std::string::npos);
        fragment.replace(at, pass.size(),
                         "vec4 t = texture(vt_BaseTexture, v_uv); colour = vec4(t.rgb * 0.5, t.a) * "
                         "v_colour;");

        const int32_t painter = AddObject("oBandPainter", nullptr);
        game.objects[painter].events.push_back(
            {8, 0, h.AddCode(game, "oBandPainter_Draw", [this](CInstance* self, CInstance*) {
                 draw_set_alpha(self, self, 1);
                 for (const Band& b : bands) {
                     draw_set_colour(self, self, make_colour_rgb(b.red, b.green, b.blue));
                     draw_rectangle(self, self, 0, b.top, 319, b.bottom, false);
                 }
             })});
        Place(painter, 0, 0);
        const int32_t reader = AddObject("oPixelReader", nullptr);
        game.objects[reader].events.push_back(
            {8, 64, h.AddCode(game, "oPixelReader_DrawGui", [this](CInstance* self, CInstance*) {
                 GraphicsFlush();
                 if (read) read(self);
             })});
        Place(reader, 0, 0);
    }

    qfpack::Room init;
    std::vector<Band> bands;
    std::function<void(CInstance*)> read;
};

TEST_F(FrameCompositionGl, ReflectionPauseCopyAndOverlayPassOnTheGameImage) {
    ChildResult child = RunInChild([&] {
        h.openGl = true;
        game.rooms = {init, room};
        game.header.roomOrder = {0, 1};
        if (!h.BootGame(game)) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        h.Step(2); // the game image takes its 320 x 240 from the frame after the first
        CInstance* main = h.Instances(oMain).at(0);
        fade_alpha(main) = 0; // the room's fade-in over (the HUD draws it over the game image)
        const Value screen = application_surface(main);
        std::printf("screen %d x %d\n", Surface_GetWidth(screen.Int()),
                    Surface_GetHeight(screen.Int()));
        auto printMany = [&](std::vector<std::function<void()>> reads) {
            read = [reads](CInstance*) {
                for (const auto& r : reads) r();
            };
        };
        auto line = [](const char* label, int32_t surface, int32_t px, int32_t py) {
            return [=] { std::printf("%s %08X\n", label, PixelOf(surface, px, py)); };
        };

        const int32_t app = screen.Int();
        // Pause copy: the HUD's hurt flash, at full strength, covers the game image.
        player_hurt(global) = 16; // the controller takes one off before the drawing
        bands = {{0, 239, 200, 40, 0}};
        const int32_t copy = pause_surface(global).Int();
        printMany({line("running", copy, 100, 100), line("runninghud", copy, 5, 5),
                   line("windowhud", app, 5, 5)});
        h.Step();
        sys_paused(global) = 1;
        bands = {{0, 239, 0, 40, 200}};
        printMany({line("paused", copy, 100, 100), line("pausedhud", copy, 5, 5)});
        h.Step();
        sys_paused(global) = 0;
        printMany({line("resumed", copy, 100, 100)});
        h.Step();
        player_hurt(global) = 0;

        // Reflection: red over green above the water at y 120..151 (blue), black elsewhere.
        CInstance* surface = h.Find(instance_create(main, main, 0, 0, oReflectiveSurface).Int());
        CInstance* water = h.Find(instance_create(main, main, 0, 120, oWater).Int());
        image_xscale(water) = 20;
        image_yscale(water) = 2;
        visible(water) = 0; // the bands alone paint the room
        graphic_settings(global) = 1;
        bands = {{0, 239, 0, 0, 0}, {88, 103, 100, 0, 0}, {104, 119, 0, 100, 0},
                 {120, 151, 0, 0, 50}};
        draw_update(surface) = 1;
        printMany({line("near", app, 10, 125), line("far", app, 10, 145),
                   line("strip", app, 10, 100), line("below", app, 10, 160)});
        h.Step();
        // Held: the strip turns blue, the reflection keeps its picture.
        bands = {{0, 239, 0, 0, 0}, {88, 119, 0, 0, 100}, {120, 151, 0, 0, 50}};
        draw_update(surface) = 0;
        printMany({line("held", app, 10, 125)});
        h.Step();
        instance_destroy(surface, surface);
        instance_destroy(water, water);

        // Overlay: the forest's shader over the game image.
        instance_create(main, main, 0, 0, oForestOverlayFX);
        bands = {{0, 239, 200, 100, 40}};
        printMany({line("filtered", app, 100, 100), line("filteredcopy", copy, 100, 100)});
        h.Step();
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    const std::string& out = child.output;
    ASSERT_NE(out.find("screen 320 x 240"), std::string::npos) << out;

    struct Expect {
        const char* label;
        uint32_t colour;
    };
    const Expect expected[] = {
        // The strip mirrored: green (just above the water) nearest, red further down, each
        // added at 0.8 to the water's blue; the strip itself and the room below unchanged.
        {"near", Argb(0, 80, 50)},
        {"far", Argb(80, 0, 50)},
        {"strip", Argb(100, 0, 0)},
        {"below", Argb(0, 0, 0)},
        {"held", Argb(0, 80, 50)},
        // The pause copy: the game image without the HUD, frozen while paused.
        {"running", Argb(200, 40, 0)},
        {"runninghud", Argb(200, 40, 0)},
        {"windowhud", Argb(255, 0, 0)},
        {"paused", Argb(200, 40, 0)},
        {"pausedhud", Argb(200, 40, 0)},
        {"resumed", Argb(0, 40, 200)},
        // Filtered once in the game image; the pause copy passes through the shader again.
        {"filtered", Argb(100, 50, 20)},
        {"filteredcopy", Argb(50, 25, 10)},
    };
    for (const Expect& e : expected)
        EXPECT_TRUE(Near(Read(out, e.label), e.colour))
            << e.label << ": " << std::hex << Read(out, e.label) << " expected " << e.colour << "\n"
            << out;
}

} // namespace
