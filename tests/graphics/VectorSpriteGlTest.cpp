// Vector sprites drawn on the OpenGL back end (surfaceless EGL, Mesa's software rasteriser)
// and read back: the builder writes the vector data, a sprite reads it and draws a frame.
// Solid fills, gradients through their baked textures, clip objects through the stencil
// buffer, the frame index wrapped, and the antialiasing fringe.
#include "RenderFixture.h"

#include "Function/Function_Display.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Qfpack.h"
#include "Sprite/Sprite_Main.h"
#include "support/ChildProcess.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using qfpack::VectorArt;
using qfpack::VectorFillStyle;
using qfpack::VectorPart;
using qfpack::VectorPlacement;
using qfpack::VectorShape;

VectorShape Square(float left, float top, float size, VectorFillStyle fill) {
    VectorShape s;
    s.fills.push_back(fill);
    VectorPart p;
    p.fill = 0;
    p.polygon = {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
    s.parts.push_back(p);
    return s;
}

VectorFillStyle Solid(uint32_t abgr) {
    VectorFillStyle f;
    f.colour = abgr;
    return f;
}

VectorPlacement Placed(int32_t shape, int32_t depth, int32_t clipDepth = 0) {
    VectorPlacement p;
    p.shape = shape;
    p.depth = depth;
    p.clipDepth = clipDepth;
    return p;
}

class VectorSpriteGlTest : public RenderTest {
  protected:
    // Draws frame `frame` of the art at (x, y) on a fresh OpenGL device cleared to black,
    // in a child, then prints the rows of the rectangle read back: each pixel one
    // character ('.' black, 'R' red, 'G' green, 'B' blue, '?' anything else), and every
    // pixel's value in `values` (0xBBGGRR).
    std::vector<std::string> Pixels(const VectorArt& art, int32_t frame, float x, float y,
                                    int32_t left, int32_t top, int32_t width, int32_t height,
                                    bool antialias = false) {
        ChildResult child = RunInChild([&] {
            Graphics_Backend = gfx::Backend::Auto;
            Graphics_TextureInit();
            StartUp();
            std::printf("device %s\n", Graphics_GetDevice()->Name());
            const std::vector<uint8_t> data = qfpack::VectorArt_Write(art);
            CSprite* s = Sprite_Data(Sprite_AddEmpty());
            s->Free();
            const bool loaded = s->LoadVectorData(data.data(), data.size(), 0, 0);
            s->kind = SPRITE_KIND_VECTOR;
            std::printf("loaded %d frames %d\n", loaded ? 1 : 0, s->frameCount);
            VectorSprite_AntialiasEnabled = antialias;
            VectorSprite_AntialiasLevel = 1;
            Start_Frame();
            Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
            s->DrawVector(frame, 0, 0, x, y, 1, 1, 0, 0xFFFFFF, 1);
            GraphicsFlush();
            for (int32_t row = top; row < top + height; ++row) {
                std::string line = "row ", values = "values";
                for (int32_t col = left; col < left + width; ++col) {
                    const uint32_t p = Graphics_GetPixel(col, row) & 0xFFFFFF;
                    // Full channels come out a little under 255: the colour rule and the
                    // blend with the object's own alpha take a step or two off.
                    const uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = p >> 16;
                    line += p == 0                           ? '.'
                            : r >= 240 && g < 16 && b < 16 ? 'R'
                            : g >= 240 && r < 16 && b < 16 ? 'G'
                            : b >= 240 && r < 16 && g < 16 ? 'B'
                                                           : '?';
                    values += " " + std::to_string(p);
                }
                std::printf("%s\n%s\n", line.c_str(), values.c_str());
            }
        });
        EXPECT_EQ(child.exitCode, 0) << child.output;
        output = child.output;
        std::vector<std::string> rows;
        values.clear();
        std::istringstream lines(child.output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("device ", 0) == 0) device = line.substr(7);
            if (line.rfind("row ", 0) == 0) rows.push_back(line.substr(4));
            if (line.rfind("values", 0) == 0) {
                std::istringstream v(line.substr(6));
                std::vector<uint32_t> row;
                uint32_t p;
                while (v >> p) row.push_back(p);
                values.push_back(row);
            }
        }
        return rows;
    }
    std::string device, output;
    std::vector<std::vector<uint32_t>> values;
};

TEST_F(VectorSpriteGlTest, SolidSquaresAndTheFrameIndexWrapped) {
    // Frame 0 a red 4 x 4 square, frame 1 a green one; frame -1 is the last frame.
    VectorArt art;
    art.shapes = {Square(0, 0, 4, Solid(0xFF0000FFu)), Square(0, 0, 4, Solid(0xFF00FF00u))};
    art.frames = {{Placed(0, 1)}, {Placed(1, 1)}};
    const std::vector<std::string> expected = {
        "......", ".RRRR.", ".RRRR.", ".RRRR.", ".RRRR.", "......",
    };
    EXPECT_EQ(Pixels(art, 0, 2, 2, 1, 1, 6, 6), expected) << output;
    ASSERT_FALSE(device.empty());
    EXPECT_NE(output.find("loaded 1 frames 2"), std::string::npos) << output;
    std::vector<std::string> green = Pixels(art, -1, 2, 2, 1, 1, 6, 6);
    ASSERT_EQ(green.size(), 6u) << output;
    EXPECT_EQ(green[2], ".GGGG.") << output;
    EXPECT_EQ(Pixels(art, 3, 2, 2, 1, 1, 6, 6)[2], ".GGGG.") << output;
}

TEST_F(VectorSpriteGlTest, LinearAndRadialGradients) {
    // Black at the left edge to white at the right edge of a 32 x 2 strip: the grey rises
    // from left to right across it.
    VectorFillStyle linear;
    linear.type = 2;
    linear.kind = 0;
    linear.from = {0, 0};
    linear.to = {32, 0};
    linear.stops = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
    VectorShape strip;
    strip.fills.push_back(linear);
    VectorPart p;
    p.fill = 0;
    p.polygon = {{0, 0}, {32, 0}, {32, 2}, {0, 2}};
    strip.parts.push_back(p);
    VectorArt art;
    art.shapes = {strip};
    art.frames = {{Placed(0, 1)}};
    Pixels(art, 0, 0, 0, 0, 0, 32, 1);
    ASSERT_EQ(values.size(), 1u) << output;
    ASSERT_EQ(values[0].size(), 32u);
    const auto red = [](uint32_t p) { return p & 0xFF; };
    EXPECT_LT(red(values[0][0]), 24u) << output;
    EXPECT_GT(red(values[0][31]), 230u) << output;
    for (size_t i = 1; i < 32; ++i) EXPECT_GE(red(values[0][i]), red(values[0][i - 1])) << i;
    EXPECT_NEAR(static_cast<int>(red(values[0][16])), 128, 24) << output;
    // Grey: the three channels agree.
    EXPECT_EQ(values[0][16] & 0xFF, (values[0][16] >> 16) & 0xFF);

    // Radial: red at the centre of a 32 x 32 square, blue at its rim.
    VectorFillStyle radial;
    radial.type = 2;
    radial.kind = 1;
    radial.from = {16, 16};
    radial.radius = 16;
    radial.stops = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
    art.shapes = {Square(0, 0, 32, radial)};
    Pixels(art, 0, 0, 0, 0, 0, 32, 32);
    ASSERT_EQ(values.size(), 32u) << output;
    const uint32_t centre = values[16][16], corner = values[1][1];
    EXPECT_GT(centre & 0xFF, 200u) << output;         // red
    EXPECT_LT((centre >> 16) & 0xFF, 40u) << output;  // little blue
    EXPECT_GT((corner >> 16) & 0xFF, 200u) << output; // blue beyond the radius
    EXPECT_LT(corner & 0xFF, 40u) << output;
}

TEST_F(VectorSpriteGlTest, ClipObjectsMaskTheDepthsUpToTheirClipDepth) {
    // A clip square over columns 2-3 at depth 1 with clip depth 2; a red 6 x 1 bar at
    // depth 2 is clipped to it; a blue bar at depth 3 comes after the clip is removed and
    // shows whole.
    VectorShape clip = Square(2, 0, 2, Solid(0xFFFFFFFFu));
    VectorShape red;
    red.fills.push_back(Solid(0xFF0000FFu));
    VectorPart bar;
    bar.fill = 0;
    bar.polygon = {{0, 0}, {6, 0}, {6, 1}, {0, 1}};
    red.parts.push_back(bar);
    VectorShape blue;
    blue.fills.push_back(Solid(0xFFFF0000u));
    bar.polygon = {{0, 1}, {6, 1}, {6, 2}, {0, 2}};
    blue.parts.push_back(bar);
    VectorArt art;
    art.shapes = {clip, red, blue};
    art.frames = {{Placed(0, 1, 2), Placed(1, 2), Placed(2, 3)}};
    const std::vector<std::string> expected = {"..RR..", "BBBBBB"};
    EXPECT_EQ(Pixels(art, 0, 0, 0, 0, 0, 6, 2), expected) << output;

    // Two nested clips: the bar shows only where both overlap (column 3).
    VectorShape wide = Square(3, 0, 2, Solid(0xFFFFFFFFu));
    art.shapes = {clip, red, blue, wide};
    art.frames = {{Placed(0, 1, 5), Placed(3, 2, 5), Placed(1, 3)}};
    EXPECT_EQ(Pixels(art, 0, 0, 0, 0, 0, 6, 1), std::vector<std::string>{"...R.."}) << output;
}

TEST_F(VectorSpriteGlTest, TheFringeSoftensOutlinesOnlyWhenAntialiasIsOn) {
    // A red square from 2 to 6: with the fringe the pixels just outside its edges take
    // some of its colour; without it they stay black.
    VectorArt art;
    art.shapes = {Square(2, 2, 4, Solid(0xFF0000FFu))};
    art.frames = {{Placed(0, 1)}};
    Pixels(art, 0, 0, 0, 0, 0, 8, 8, false);
    ASSERT_EQ(values.size(), 8u) << output;
    EXPECT_EQ(values[4][6], 0u) << output;
    EXPECT_EQ(values[4][1], 0u) << output;
    const uint32_t full = values[4][4] & 0xFF; // full red under the colour rule and the blend
    EXPECT_GE(full, 250u) << output;
    Pixels(art, 0, 0, 0, 0, 0, 8, 8, true);
    ASSERT_EQ(values.size(), 8u) << output;
    EXPECT_GT(values[4][6] & 0xFF, 0u) << output;
    EXPECT_LT(values[4][6] & 0xFF, full) << output;
    EXPECT_GT(values[4][1] & 0xFF, 0u) << output;
    EXPECT_EQ(values[4][4] & 0xFF, full) << output;
    EXPECT_EQ(values[4][7], 0u) << output; // the fringe is one pixel wide
}

} // namespace
