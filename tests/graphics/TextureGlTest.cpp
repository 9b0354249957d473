// Textured quads on the OpenGL back end (surfaceless EGL, Mesa's software rasteriser):
// a texture drawn through the batcher onto the back buffer and into a render target
// shows its texels right way up in both.
#include "RenderFixture.h"

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Platform/MemoryManager.h"
#include "support/ChildProcess.h"

#include <map>
#include <sstream>

namespace {

// A 4 x 4 texture of four 2 x 2 quarters (0xAARRGGBB): red top-left, green top-right,
// blue bottom-left, white bottom-right.
int32_t Quarters() {
    const uint32_t tl = 0xFFFF0000u, tr = 0xFF00FF00u, bl = 0xFF0000FFu, br = 0xFFFFFFFFu;
    uint32_t pixels[16];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[y * 4 + x] = y < 2 ? (x < 2 ? tl : tr) : (x < 2 ? bl : br);
    return Texture_CreateFromData(4, 4, reinterpret_cast<uint8_t*>(pixels), sizeof pixels);
}

// The screen pixel as 0xAABBGGRR.
void PrintScreen(const char* name, int32_t x, int32_t y) {
    std::printf("%s %08X\n", name, Graphics_GetPixel(x, y));
}

// A pixel of a colour surface as 0xAABBGGRR (bytes blue, green, red, alpha read).
void PrintSurface(const char* name, uint32_t surface, int32_t x, int32_t y) {
    uint8_t p[4] = {};
    if (!Graphics_GetDevice()->ReadSurface(surface, x, y, 1, 1, p)) return;
    uint32_t value = uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16 |
                     uint32_t{p[3]} << 24;
    std::printf("%s %08X\n", name, value);
}

// The four quarters of a quad drawn at (x, y) eight times enlarged (32 x 32 pixels).
void PrintQuarters(const char* prefix, int32_t x, int32_t y,
                   const std::function<void(const char*, int32_t, int32_t)>& print) {
    const char* names[4] = {"TL", "TR", "BL", "BR"};
    const int32_t dx[4] = {4, 28, 4, 28}, dy[4] = {4, 4, 28, 28};
    for (int i = 0; i < 4; ++i)
        print((std::string(prefix) + names[i]).c_str(), x + dx[i], y + dy[i]);
}

class TextureGlTest : public RenderTest {
  protected:
    // Runs `draw` on a fresh OpenGL device in a child (cleared to opaque black) and
    // returns the pixels it printed by name.
    std::map<std::string, uint32_t> Pixels(const std::function<void()>& draw) {
        ChildResult child = RunInChild([&] {
            Graphics_Backend = gfx::Backend::Auto;
            Graphics_TextureInit();
            StartUp();
            std::printf("device %s\n", Graphics_GetDevice()->Name());
            Start_Frame();
            Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
            draw();
            GraphicsFlush();
        });
        std::map<std::string, uint32_t> pixels;
        std::istringstream lines(child.output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("device ", 0) == 0) device = line.substr(7);
            char name[64];
            unsigned value = 0;
            if (std::sscanf(line.c_str(), "%63s %8X", name, &value) == 2 &&
                line.size() == std::strlen(name) + 9)
                pixels[name] = value;
        }
        EXPECT_EQ(child.exitCode, 0) << child.output;
        return pixels;
    }
    void ExpectQuarters(std::map<std::string, uint32_t>& pixels, const std::string& prefix) {
        EXPECT_EQ(pixels[prefix + "TL"], 0xFF0000FFu) << prefix; // red, as 0xAABBGGRR
        EXPECT_EQ(pixels[prefix + "TR"], 0xFF00FF00u) << prefix; // green
        EXPECT_EQ(pixels[prefix + "BL"], 0xFFFF0000u) << prefix; // blue
        EXPECT_EQ(pixels[prefix + "BR"], 0xFFFFFFFFu) << prefix; // white
    }
    std::string device;
};

TEST_F(TextureGlTest, QuadsShowTheTextureRightWayUpOnTheScreenAndInATarget) {
    auto pixels = Pixels([] {
        int32_t texture = Quarters();
        // On the back buffer, point-sampled (interpolation is off by default).
        Texture_DrawExt(texture, 0, 0, 10, 10, 8, 8, 0, 0xFFFFFF, 1);
        GraphicsFlush();
        PrintQuarters("screen", 10, 10, PrintScreen);
        // Half a texel short of the red and green texels' border: the stage's sampler
        // filters by point, then (interpolation on) linearly.
        PrintScreen("pointEdge", 25, 14);
        Texture_SetInterpolation(true);
        Texture_DrawExt(texture, 0, 0, 10, 50, 8, 8, 0, 0xFFFFFF, 1);
        GraphicsFlush();
        PrintScreen("linearEdge", 25, 54);
        Texture_SetInterpolation(false);

        // Into a 64 x 64 render target with a camera of its own.
        int32_t target = Texture_CreateEmpty(64, 64, true);
        TextureRecord* record = Texture_GetNative(target);
        RenderTarget_Push();
        Texture_SetRenderTarget(record, 0);
        Graphics_SetViewport(0, 0, 64, 64);
        Graphics_SetViewArea(0, 0, 64, 64, 0);
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        Texture_DrawExt(texture, 0, 0, 8, 8, 8, 8, 0, 0xFFFFFF, 1);
        GraphicsFlush();
        PrintQuarters("target", 8, 8, [&](const char* name, int32_t x, int32_t y) {
            PrintSurface(name, record->renderSurface, x, y);
        });
        // The screen reads the same while the target is bound.
        PrintQuarters("screenAgain", 10, 10, PrintScreen);
        RenderTarget_Pop();
        Graphics_SetViewport(0, 0, 640, 480);
        Graphics_SetViewArea(0, 0, 640, 480, 0);

        // The target's content drawn as a texture onto the screen, one pixel a texel.
        Texture_Draw(target, 100, 100);
        GraphicsFlush();
        PrintQuarters("copy", 108, 108, PrintScreen);
        // Blending off: the texture alone, whatever the vertex colour.
        Texture_SetBlending(false);
        Texture_DrawExt(texture, 0, 0, 200, 10, 8, 8, 0, 0x000000, 1);
        GraphicsFlush();
        PrintQuarters("alone", 200, 10, PrintScreen);
        Texture_SetBlending(true);
        Texture_DrawExt(texture, 0, 0, 250, 10, 8, 8, 0, 0x000000, 1);
        GraphicsFlush();
        PrintScreen("modulated", 254, 14);
    });
    ASSERT_FALSE(device.empty());
    ExpectQuarters(pixels, "screen");
    EXPECT_EQ(pixels["pointEdge"], 0xFF0000FFu);
    uint32_t mixed = pixels["linearEdge"];
    EXPECT_GT(mixed & 0xFF, 0x80u) << std::hex << mixed;          // mostly red
    EXPECT_GT((mixed >> 8) & 0xFF, 0x20u) << std::hex << mixed;   // some green
    ExpectQuarters(pixels, "target");
    ExpectQuarters(pixels, "screenAgain");
    ExpectQuarters(pixels, "copy");
    ExpectQuarters(pixels, "alone");
    EXPECT_EQ(pixels["modulated"], 0xFF000000u); // red texel times a black vertex
}

// A target drawn onto itself reads what it held before the draw, whether it draws into a
// surface of its own (multisampled) or into its texture; the pixels then read back through
// its surface and through the texture read-back alike.
TEST_F(TextureGlTest, ATargetDrawnOntoItselfReadsWhatItHeldBefore) {
    for (int32_t samples : {0, 4}) {
        auto pixels = Pixels([samples] {
            int32_t texture = Quarters();
            GraphicsDevice.multisampleType = samples;
            int32_t target = Texture_CreateEmpty(64, 64, true);
            GraphicsDevice.multisampleType = 0;
            TextureRecord* record = Texture_GetNative(target);
            RenderTarget_Push();
            Texture_SetRenderTarget(record, 0);
            Graphics_SetViewport(0, 0, 64, 64);
            Graphics_SetViewArea(0, 0, 64, 64, 0);
            Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
            Texture_DrawExt(texture, 0, 0, 0, 0, 8, 8, 0, 0xFFFFFF, 1);
            GraphicsFlush();
            // 16 pixels to the right: it covers the quarters it reads.
            Texture_Draw(target, 16, 0);
            GraphicsFlush();
            const char* names[] = {"a", "b", "c", "d"};
            for (int i = 0; i < 4; ++i) {
                PrintSurface((std::string("top") + names[i]).c_str(), record->renderSurface,
                             4 + 16 * i, 4);
                PrintSurface((std::string("low") + names[i]).c_str(), record->renderSurface,
                             4 + 16 * i, 20);
            }
            RenderTarget_Pop();
            uint32_t* read = Texture_ReadPixels(record, 36, 20, 1, 1);
            if (read != nullptr) {
                uint32_t c = *read; // 0xAARRGGBB
                std::printf("texel %08X\n",
                            (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF));
                MemoryManager::Free(read);
            }
        });
        SCOPED_TRACE(samples);
        // Left of the draw the quarters stay; right of it, they are shifted by 16.
        EXPECT_EQ(pixels["topa"], 0xFF0000FFu); // red
        EXPECT_EQ(pixels["topb"], 0xFF0000FFu); // red from (4, 4)
        EXPECT_EQ(pixels["topc"], 0xFF00FF00u); // green from (20, 4)
        EXPECT_EQ(pixels["topd"], 0xFF000000u); // black from (36, 4)
        EXPECT_EQ(pixels["lowa"], 0xFFFF0000u); // blue
        EXPECT_EQ(pixels["lowb"], 0xFFFF0000u); // blue from (4, 20)
        EXPECT_EQ(pixels["lowc"], 0xFFFFFFFFu); // white from (20, 20)
        EXPECT_EQ(pixels["lowd"], 0xFF000000u); // black from (36, 20)
        EXPECT_EQ(pixels["texel"], 0xFFFFFFFFu);
    }
}

// Unlit, unfogged, smooth-shaded drawing takes a shorter path through the device than flat
// shading does; with one colour on every vertex both must give the same pixels: stretched,
// turned, linearly filtered, modulated, blended and alpha-tested alike.
TEST_F(TextureGlTest, SmoothAndFlatShadingOfOneColourGiveTheSamePixels) {
    auto pixels = Pixels([] {
        int32_t texture = Quarters();
        Texture_SetInterpolation(true);
        RenderState_SetAlphaTest(true);
        RenderState_SetAlphaTestRef(0x40);
        for (bool smooth : {true, false}) {
            RenderState_SetShading(smooth);
            int32_t left = smooth ? 0 : 200;
            Graphics_Clear(0xFF203040u, 1.0f, 0, 7);
            Texture_DrawExt(texture, 0, 0, static_cast<float>(left + 20), 20, 7.3f, 5.1f, 0.3f,
                            0xFF80C0, 0.75f);
            GraphicsFlush();
            for (int y = 0; y < 48; y += 3)
                for (int x = 0; x < 48; x += 3) {
                    char name[32];
                    std::snprintf(name, sizeof name, "%c%d_%d", smooth ? 's' : 'f', x, y);
                    PrintScreen(name, left + x, y);
                }
        }
        RenderState_SetShading(true);
        RenderState_SetAlphaTest(false);
    });
    int compared = 0, drawn = 0;
    for (int y = 0; y < 48; y += 3)
        for (int x = 0; x < 48; x += 3) {
            std::string at = std::to_string(x) + "_" + std::to_string(y);
            ASSERT_EQ(pixels.count("s" + at), 1u) << at;
            EXPECT_EQ(pixels["s" + at], pixels["f" + at]) << at;
            ++compared;
            drawn += pixels["s" + at] != 0xFF403020u;
        }
    EXPECT_EQ(compared, 256);
    EXPECT_GT(drawn, 40) << "the quad covers a good part of the samples";
}

// Without the alpha test, smooth-shaded drawing that modulates takes a still shorter path
// (texel times colour, or the colour alone); it must give the pixels of the full path, and
// the paths must follow each change of texture, texture blending and alpha test within a
// frame.
TEST_F(TextureGlTest, ModulatedDrawingWithoutTheAlphaTestGivesTheFullPathsPixels) {
    auto pixels = Pixels([] {
        int32_t texture = Quarters();
        Texture_SetInterpolation(true);
        for (bool smooth : {true, false}) {
            RenderState_SetShading(smooth);
            int32_t left = smooth ? 0 : 200;
            Graphics_Clear(0xFF203040u, 1.0f, 0, 7);
            Texture_DrawExt(texture, 0, 0, static_cast<float>(left + 4), 4, 5.3f, 4.1f, 0.3f,
                            0xFF80C0, 0.75f);
            GraphicsFlush();
            Draw_RectangleColour(static_cast<float>(left + 2), 30, static_cast<float>(left + 20),
                                 44, 0x4080FF, 0x4080FF, 0x4080FF, 0x4080FF, false);
            GraphicsFlush();
            Texture_SetBlending(false);
            Texture_DrawExt(texture, 0, 0, static_cast<float>(left + 24), 28, 4, 4, 0, 0x000000,
                            1);
            GraphicsFlush();
            Texture_SetBlending(true);
            RenderState_SetAlphaTest(true);
            RenderState_SetAlphaTestRef(0x40);
            Texture_DrawExt(texture, 0, 0, static_cast<float>(left + 30), 2, 4, 4, 0, 0xFFFFFF,
                            0.2f); // alpha 0x33: dropped
            GraphicsFlush();
            RenderState_SetAlphaTest(false);
            for (int y = 0; y < 48; y += 2)
                for (int x = 0; x < 48; x += 2) {
                    char name[32];
                    std::snprintf(name, sizeof name, "%c%d_%d", smooth ? 's' : 'f', x, y);
                    PrintScreen(name, left + x, y);
                }
        }
        RenderState_SetShading(true);
    });
    int drawn = 0;
    for (int y = 0; y < 48; y += 2)
        for (int x = 0; x < 48; x += 2) {
            std::string at = std::to_string(x) + "_" + std::to_string(y);
            ASSERT_EQ(pixels.count("s" + at), 1u) << at;
            EXPECT_EQ(pixels["s" + at], pixels["f" + at]) << at;
            drawn += pixels["s" + at] != 0xFF203040u; // the clear colour
        }
    EXPECT_GT(drawn, 150) << "the draws cover a good part of the samples";
    EXPECT_EQ(pixels["s32_6"], 0xFF203040u) << "the alpha-tested quad is dropped";
    EXPECT_EQ(pixels["s26_30"], 0xFF0000FFu) << "texture alone: red, not the black colour";
}

} // namespace
