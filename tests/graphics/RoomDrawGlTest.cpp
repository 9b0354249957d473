// Room drawing read back on the OpenGL back end (surfaceless EGL, Mesa's software
// rasteriser), through the real application surface: a background, two views side by side,
// a tile and an instance at the same depth with a particle system in front, and the
// application surface letterboxed into the window when it keeps its aspect.
#include "SurfaceFixture.h"

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics_API/Window_Operations.h"
#include "Object/Object_Instance.h"
#include "Particle/Particle_Main.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "support/ChildProcess.h"

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Game colours (0x00BBGGRR).
constexpr uint32_t kBlue = 0xFF0000, kGreen = 0x00FF00, kRed = 0x0000FF, kYellow = 0x00FFFF,
                   kMagenta = 0xFF00FF, kGrey = 0x404040;

// An opaque sprite of one colour with its origin at (xo, yo).
int32_t SolidSprite(int32_t w, int32_t h, uint32_t colour, int32_t xo, int32_t yo) {
    TBitmap image;
    image.SetFormat(kBitmapFormat32);
    image.SetWidth(w);
    image.SetHeight(h);
    uint8_t* out = image.Lock(0, nullptr, nullptr);
    for (int32_t i = 0; i < w * h; ++i) { // bytes blue, green, red, alpha
        out[4 * i + 0] = static_cast<uint8_t>(colour >> 16);
        out[4 * i + 1] = static_cast<uint8_t>(colour >> 8);
        out[4 * i + 2] = static_cast<uint8_t>(colour);
        out[4 * i + 3] = 0xFF;
    }
    image.Unlock(out);
    int32_t index = Sprite_AddEmpty();
    Sprite_Data(index)->CreateFromBitmap(&image, false, false, false, true, xo, yo, true);
    return index;
}

int32_t SolidBackground(int32_t w, int32_t h, uint32_t colour) {
    int32_t index = Background_AddEmpty();
    Background_Data(index)->CreateFromColour(w, h, colour, true);
    return index;
}

class RoomDrawGlTest : public SurfaceTest {
  protected:
    // Runs `body` on a fresh OpenGL device inside a frame in a child; its "key value" lines
    // come back as a map. Empty when this machine has no OpenGL device.
    std::map<std::string, std::string> Run(const std::function<void()>& body) {
        ChildResult child = RunInChild([&] {
            TextureTable_Shutdown();
            GR_D3D_Shutdown();
            Graphics_Backend = gfx::Backend::Auto;
            StartUp();
            Start_Frame();
            Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
            std::printf("device %s\n", Graphics_GetDevice()->Name());
            Window_SetColour(kGrey);
            Graphics_AppSurface = AppSurfaceState{};
            CRoom room;
            Run_Room = &room;
            body();
            room.DeleteActiveInstances();
            Run_Room = nullptr;
            std::fflush(stdout);
        });
        EXPECT_EQ(child.exitCode, 0) << child.output;
        std::map<std::string, std::string> out;
        std::istringstream lines(child.output);
        std::string line;
        while (std::getline(lines, line)) {
            size_t space = line.find(' ');
            if (space != std::string::npos) out[line.substr(0, space)] = line.substr(space + 1);
        }
        return out;
    }
    // The window after a frame drawn over a window cleared to `before`, as a hash of its
    // bytes (0 when it cannot be read).
    static uint64_t FrameHash(uint32_t before) {
        int32_t w = 0, h = 0;
        Graphics_GetBackBufferSize(&w, &h);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        Graphics_SetViewport(0, 0, w, h);
        Graphics_Clear(before, 1.0f, 0, 7);
        DrawRoom();
        GraphicsFlush();
        if (!Graphics_ReadBackBuffer(0, 0, w, h, w, h, pixels.data())) return 0;
        uint64_t hash = 14695981039346656037ull;
        for (uint8_t b : pixels)
            hash = (hash ^ b) * 1099511628211ull;
        return hash;
    }
    // "name 0xAABBGGRR" for a back-buffer pixel.
    static void Pixel(const char* name, int32_t x, int32_t y) {
        std::printf("%s 0x%08X\n", name, Screen_GetPixel(x, y));
    }
    // The same without the alpha byte, for what is cleared to the window colour.
    static void Rgb(const char* name, int32_t x, int32_t y) {
        std::printf("%s 0x%06X\n", name, Screen_GetPixel(x, y) & 0xFFFFFFu);
    }
    static std::string Opaque(uint32_t colour) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", 0xFF000000u | colour);
        return text;
    }
};

// Views 0 and 1 each show half of a 640 x 480 room in a 320 x 480 port of a 640 x 480
// window, so the frame maps room pixels one to one.
TEST_F(RoomDrawGlTest, ViewsLayersAndParticlesInDepthOrder) {
    auto out = Run([] {
        CRoom& room = *Run_Room;
        room.width = 640;
        room.height = 480;
        room.viewsEnabled = true;
        room.clearWindow = false;
        room.drawBackgroundColour = true;
        room.backgroundColour = kBlue;
        for (int i = 0; i < 2; ++i) {
            RoomView& v = room.views[i];
            v.enabled = true;
            v.xview = static_cast<float>(320 * i);
            v.wview = 320;
            v.hview = 480;
            v.xport = 320 * i;
            v.wport = 320;
            v.hport = 480;
        }
        // A 40 x 40 background at (10, 10), not tiled, in view 0 only.
        RoomBackground& bg = room.backgrounds[0];
        bg.visible = true;
        bg.index = SolidBackground(40, 40, kGreen);
        bg.x = bg.y = 10;
        bg.htiled = bg.vtiled = false;
        // An instance (60 x 60 from (90, 90)) and a tile (40 x 40 from (100, 100)) at depth 0;
        // a particle system at depth -10 with one 20 x 20 particle centred on (120, 120).
        Room_InstanceIdCounter = 100000;
        CInstance* inst = room.AddInstance(90, 90, -1);
        inst->spriteIndex = SolidSprite(60, 60, kYellow, 0, 0);
        inst->visible = true;
        RoomTile tile;
        tile.background = SolidBackground(40, 40, kRed);
        tile.width = tile.height = 40;
        tile.x = tile.y = 100;
        tile.depth = 0;
        room.AddTile(tile);
        int32_t type = Particle_TypeCreate();
        ParticleType_SetSprite(type, SolidSprite(20, 20, kMagenta, 10, 10), false, false, false);
        ParticleType_SetLife(type, 100, 100);
        int32_t system = Particle_SystemCreate();
        ParticleSystem_SetDepth(system, -10);
        ParticleSystem_CreateParticles(system, 120, 120, type, 1);
        // The same in view 1's half of the room, for its own order of clears.
        CInstance* right = room.AddInstance(400, 300, -1);
        right->spriteIndex = SolidSprite(20, 20, kYellow, 0, 0);
        right->visible = true;

        DrawRoom();
        std::printf("inUse %d surface %d\n", Graphics_AppSurface.inUse ? 1 : 0,
                    Surface_Exists(Surface_ApplicationId) ? 1 : 0);
        Pixel("background", 20, 20);
        Pixel("clear0", 5, 5);
        Pixel("clear1", 600, 20);
        Pixel("instance", 95, 95);
        Pixel("instanceAfter", 145, 145);
        Pixel("tile", 105, 105);
        Pixel("particle", 120, 120);
        Pixel("right", 405, 305);
        Pixel("edge0", 318, 240);
        ParticleSystems_FreeAll();
        ParticleTypes_FreeAll();
        Sprite_FreeAll();
        Background_FreeAll();
    });
    if (out["device"].rfind("OpenGL", 0) != 0) GTEST_SKIP() << "no OpenGL device here";
    EXPECT_EQ(out["inUse"], "1 surface 1") << "the frame went through the application surface";
    EXPECT_EQ(out["background"], Opaque(kGreen)) << "view 1's clear left view 0 alone";
    EXPECT_EQ(out["clear0"], Opaque(kBlue));
    EXPECT_EQ(out["clear1"], Opaque(kBlue));
    EXPECT_EQ(out["edge0"], Opaque(kBlue));
    EXPECT_EQ(out["instance"], Opaque(kYellow));
    EXPECT_EQ(out["instanceAfter"], Opaque(kYellow));
    EXPECT_EQ(out["tile"], Opaque(kRed)) << "at equal depth the tile comes after the instance";
    EXPECT_EQ(out["particle"], Opaque(kMagenta)) << "the nearer particle system comes last";
    EXPECT_EQ(out["right"], Opaque(kYellow)) << "view 1 draws its own half of the room";
}

// A 320 x 120 application surface (resized through surface_resize, applied by the next
// frame) letterboxed into the 640 x 480 window: 640 x 240 from y = 120.
TEST_F(RoomDrawGlTest, KeepAspectLetterboxesTheApplicationSurface) {
    auto out = Run([] {
        CRoom& room = *Run_Room;
        room.width = 320;
        room.height = 120;
        room.clearDisplayBuffer = true; // the bars take the window colour each frame
        room.drawBackgroundColour = true;
        room.backgroundColour = kBlue;
        RoomBackground& bg = room.backgrounds[0];
        bg.visible = true;
        bg.index = SolidBackground(160, 120, kGreen);
        bg.htiled = bg.vtiled = false;

        DrawRoom();
        std::printf("first %d\n", Surface_GetWidth(Surface_ApplicationId));
        CallVoid("surface_resize", {double(Surface_ApplicationId), 320, 120});
        std::printf("pendingBefore %d\n", Surface_ApplicationResizePending ? 1 : 0);
        GraphicsDevice.keepAspect = true;
        DrawRoom();
        std::printf("size %d %d pending %d\n", Surface_GetWidth(Surface_ApplicationId),
                    Surface_GetHeight(Surface_ApplicationId),
                    Surface_ApplicationResizePending ? 1 : 0);
        Pixel("left", 100, 240);
        Pixel("right", 500, 240);
        Rgb("top", 320, 60);
        Rgb("bottom", 320, 420);
        Pixel("edge", 100, 125);
        GraphicsDevice.keepAspect = false;
        DrawRoom();
        Pixel("stretchedTop", 500, 60);
        Pixel("stretchedLeft", 100, 60);
        Background_FreeAll();
    });
    if (out["device"].rfind("OpenGL", 0) != 0) GTEST_SKIP() << "no OpenGL device here";
    EXPECT_EQ(out["first"], "640") << "made at the window's size";
    EXPECT_EQ(out["pendingBefore"], "1");
    EXPECT_EQ(out["size"], "320 120 pending 0");
    EXPECT_EQ(out["left"], Opaque(kGreen));
    EXPECT_EQ(out["right"], Opaque(kBlue));
    EXPECT_EQ(out["edge"], Opaque(kGreen)) << "the picture starts at y = 120";
    EXPECT_EQ(out["top"], "0x404040") << "bars in the window colour";
    EXPECT_EQ(out["bottom"], "0x404040");
    EXPECT_EQ(out["stretchedTop"], Opaque(kBlue)) << "without keep-aspect it fills the window";
    EXPECT_EQ(out["stretchedLeft"], Opaque(kGreen));
}

// The window's colour clear before the application surface's pass is left out only when the
// pass writes every pixel of the window. Each case draws the same frame twice over a window
// filled beforehand with two different colours: the window must read back the same both
// times, whether the clear was left out or not.
TEST_F(RoomDrawGlTest, TheWindowReadsTheSameWithOrWithoutItsClearUnderTheSurface) {
    struct Case {
        const char* name;
        std::function<void()> set, undo;
        bool skipped;
    };
    float moved[16];
    Matrix_Identity(moved);
    moved[12] = 40;
    const std::vector<Case> cases = {
        {"the surface covers the window", [] {}, [] {}, true},
        {"kept aspect at the window's own proportions", [] { GraphicsDevice.keepAspect = true; },
         [] { GraphicsDevice.keepAspect = false; }, true},
        {"drawn by the game, not automatically",
         [] { Graphics_AppSurface.drawAutomatically = false; },
         [] { Graphics_AppSurface.drawAutomatically = true; }, false},
        {"alpha not written", [] { RenderState_SetColourWriteEnable(true, true, true, false); },
         [] { RenderState_SetColourWriteEnable(true, true, true, true); }, false},
        {"red alone written", [] { RenderState_SetColourWriteEnable(true, false, false, false); },
         [] { RenderState_SetColourWriteEnable(true, true, true, true); }, false},
        {"wireframe", [] { RenderState_Set(kRSFillMode, 2); },
         [] { RenderState_Set(kRSFillMode, 3); }, false},
        {"points", [] { RenderState_Set(kRSFillMode, 1); }, [] { RenderState_Set(kRSFillMode, 3); },
         false},
        {"world matrix moved", [&moved] { Graphics_SetMatrix(kMatrixWorld, moved); },
         [] {
             float identity[16];
             Matrix_Identity(identity);
             Graphics_SetMatrix(kMatrixWorld, identity);
         },
         false},
        {"3-D mode leaves a drawing depth", [] { Graphics_Set3DMode(true); },
         [] {
             Graphics_Set3DMode(false);
             Graphics_SetDrawDepth(0);
         },
         false},
        {"clears by the manual-clear hook", [] { GraphicsDevice.manualClear = true; },
         [] { GraphicsDevice.manualClear = false; }, false},
        {"letterboxed", // the bars keep the window colour
         [] {
             GraphicsDevice.keepAspect = true;
             CallVoid("surface_resize", {double(Surface_ApplicationId), 320, 120});
         },
         [] { GraphicsDevice.keepAspect = false; }, false},
    };
    auto out = Run([&cases] {
        CRoom& room = *Run_Room;
        room.width = 320;
        room.height = 240;
        room.clearDisplayBuffer = true;
        room.drawBackgroundColour = true;
        room.backgroundColour = kBlue;
        RoomBackground& bg = room.backgrounds[0];
        bg.visible = true;
        bg.index = SolidBackground(100, 60, kGreen);
        bg.htiled = bg.vtiled = false;
        DrawRoom(); // the application surface made
        for (size_t i = 0; i < cases.size(); ++i) {
            cases[i].set();
            uint64_t a = FrameHash(0xFF00FFFFu), b = FrameHash(0x80FF0080u);
            std::printf("case%zu %d %d %s\n", i, Graphics_AppSurface.windowClearSkipped ? 1 : 0,
                        a == b && a != 0 ? 1 : 0, cases[i].name);
            cases[i].undo();
        }
        Background_FreeAll();
    });
    if (out["device"].rfind("OpenGL", 0) != 0) GTEST_SKIP() << "no OpenGL device here";
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::string expected = std::string(cases[i].skipped ? "1" : "0") + " 1 " + cases[i].name;
        EXPECT_EQ(out["case" + std::to_string(i)], expected)
            << "(clear left out, same window over both fills)";
    }
}

// An empty room leaves the application surface one colour all over; its pass is then a
// clear of the window with that colour. The window must read back what the textured pass
// gives for the same surface (a background of the room's colour over all of it makes the
// same surface by drawing, so the pass is drawn), for colours of every kind, and the pass
// must be drawn whenever it does not cover the window.
TEST_F(RoomDrawGlTest, AnEmptyRoomsPassIsAClearThatReadsLikeTheDrawnPass) {
    struct Case {
        const char* name;
        uint32_t colour;
        bool keepAspect;
        bool cleared;
    };
    const std::vector<Case> cases = {
        {"blue", kBlue, false, true},
        {"odd bytes", 0x123456, false, true},
        {"white", 0xFFFFFF, false, true},
        {"letterboxed", 0x654321, true, false},
    };
    auto out = Run([&cases] {
        CRoom& room = *Run_Room;
        room.width = 320;
        room.height = 240;
        room.clearDisplayBuffer = true;
        room.drawBackgroundColour = true;
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            GraphicsDevice.keepAspect = c.keepAspect;
            if (c.keepAspect) CallVoid("surface_resize", {double(Surface_ApplicationId), 320, 120});
            room.backgroundColour = c.colour;
            RoomBackground& bg = room.backgrounds[0];
            bg.visible = false;
            DrawRoom();
            uint64_t empty = FrameHash(0xFF00FFFFu);
            bool cleared = Graphics_AppSurface.passCleared;
            bg.visible = true;
            bg.index = SolidBackground(320, 240, c.colour);
            bg.htiled = bg.vtiled = true;
            uint64_t drawn = FrameHash(0xFF00FFFFu);
            bool drawnCleared = Graphics_AppSurface.passCleared;
            std::printf("case%zu %d %d %d\n", i, cleared ? 1 : 0, drawnCleared ? 1 : 0,
                        empty == drawn && empty != 0 ? 1 : 0);
            bg.visible = false;
            GraphicsDevice.keepAspect = false;
        }
        Background_FreeAll();
    });
    if (out["device"].rfind("OpenGL", 0) != 0) GTEST_SKIP() << "no OpenGL device here";
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(out["case" + std::to_string(i)],
                  std::string(cases[i].cleared ? "1" : "0") + " 0 1")
            << "(pass cleared when empty, when drawn; same window both ways)";
    }
}

} // namespace
