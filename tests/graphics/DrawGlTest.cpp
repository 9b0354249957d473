// Pixels of 2-D primitives on the OpenGL back end (surfaceless EGL, Mesa's software
// rasteriser): a filled rectangle covers its corners inclusive, and an outline sets the
// pixels of its four sides.
#include "RenderFixture.h"

#include "Graphics/Graphics_Draw.h"
#include "support/ChildProcess.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

class DrawGlTest : public RenderTest {
  protected:
    // Runs `draw` on a fresh OpenGL device cleared to opaque black, in a child, then reads
    // the rectangle (x, y, width, height) back; each row is a string with one character a
    // pixel: '.' black, 'R' red, 'G' green, '?' anything else.
    std::vector<std::string> Pixels(const std::function<void()>& draw, int32_t x, int32_t y,
                                    int32_t width, int32_t height) {
        ChildResult child = RunInChild([&] {
            Graphics_Backend = gfx::Backend::Auto;
            StartUp();
            std::printf("device %s\n", Graphics_GetDevice()->Name());
            Start_Frame();
            Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
            DrawColour = 0xFF000000u;
            DrawAlpha = 255;
            draw();
            GraphicsFlush();
            for (int32_t row = y; row < y + height; ++row) {
                std::string line = "row ";
                for (int32_t col = x; col < x + width; ++col) {
                    uint32_t p = Graphics_GetPixel(col, row) & 0xFFFFFF; // 0xBBGGRR
                    line += p == 0 ? '.' : p == 0x0000FF ? 'R' : p == 0x00FF00 ? 'G' : '?';
                }
                std::printf("%s\n", line.c_str());
            }
        });
        EXPECT_EQ(child.exitCode, 0) << child.output;
        std::vector<std::string> rows;
        std::istringstream lines(child.output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("device ", 0) == 0) device = line.substr(7);
            if (line.rfind("row ", 0) == 0) rows.push_back(line.substr(4));
        }
        return rows;
    }
    static std::string Join(const std::vector<std::string>& rows) {
        std::string out;
        for (const std::string& r : rows) out += r + "\n";
        return out;
    }
    std::string device;
};

TEST_F(DrawGlTest, FilledRectangleCoversItsCornersInclusive) {
    // (2, 2)-(5, 4) on a 8 x 7 window of the screen at (0, 0).
    std::vector<std::string> rows = Pixels(
        [] {
            Draw_SetColour(0x0000FF);
            Draw_Rectangle(2, 2, 5, 4, false);
        },
        0, 0, 8, 7);
    ASSERT_FALSE(device.empty());
    const std::vector<std::string> expected = {
        "........", "........", "..RRRR..", "..RRRR..", "..RRRR..", "........", "........",
    };
    EXPECT_EQ(rows, expected) << Join(rows);
}

TEST_F(DrawGlTest, OutlineSetsItsFourSides) {
    std::vector<std::string> rows = Pixels(
        [] {
            Draw_SetColour(0x00FF00);
            Draw_Rectangle(12, 12, 17, 16, true);
        },
        10, 10, 10, 9);
    ASSERT_FALSE(device.empty());
    const std::vector<std::string> expected = {
        "..........", "..........", "..GGGGGG..", "..G....G..", "..G....G..",
        "..G....G..", "..GGGGGG..", "..........", "..........",
    };
    EXPECT_EQ(rows, expected) << Join(rows);
}

} // namespace
