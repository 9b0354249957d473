// Text in the default font (a game without fonts of its own), drawn by a draw-GUI event on
// the OpenGL device and read back: every pixel of every character is lit exactly where the
// face's own bitmap in the overlay font image has ink.
#include "RunFixture.h"

#include "Font/Font_Class.h"
#include "Debug/Debug_Overlay.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Text.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"
#include "support/BuiltinByName.h"
#include "support/ChildProcess.h"

#include <cstdio>
#include <string>

namespace {

constexpr int32_t kX = 12, kY = 30;
// ("#" would start a new line.)
const char kText[] = "Hello, World! 0123456789 gjpqy @&{}~%$";

TEST_F(RunTest, DefaultFontDrawsTheFacesOwnBitmaps) {
    ChildResult child = RunInChild([&] {
        qfpack::Game game = RunnerHarness::MinimalGame();
        int gui = h.AddCode("gui", [](CInstance*, CInstance*) {
            CallBuiltinByName("draw_set_colour", {RValue_Real(0xFFFFFF)});
            Text_SetFont(-1);
            std::string text = kText;
            Graphics_DrawText(kX, kY, text.data(), -1, -1);
        });
        game.objects = {Object("oText", {{8, 64, gui}})};
        qfpack::Room room = RoomOf("r0", {Placed(0, 0, 0, 100001)});
        room.colour = 0;
        room.drawColour = true;
        game.rooms = {room};
        h.openGl = true;
        if (!h.Boot(game)) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        h.Step(1);
        // Compare every pixel of every character cell with the face's bitmap.
        const uint8_t* image = DebugOverlay_Font.image;
        int wrong = 0, lit = 0;
        for (size_t i = 0; kText[i] != '\0'; ++i) {
            const FontGlyph* glyph = Text_DefaultFont->FindGlyph(static_cast<uint8_t>(kText[i]));
            if (glyph == nullptr) {
                std::printf("missing %c\n", kText[i]);
                continue;
            }
            for (int32_t py = 0; py < glyph->height; ++py)
                for (int32_t px = 0; px < glyph->width; ++px) {
                    uint8_t alpha = image[((glyph->y + py) * 256 + glyph->x + px) * 4 + 3];
                    uint32_t pixel = Screen_GetPixel(kX + static_cast<int32_t>(i) * glyph->shift + px, kY + py);
                    bool ink = alpha >= 128, shown = (pixel & 0xFF) >= 128;
                    if (shown) ++lit;
                    if (ink != shown && wrong++ < 5)
                        std::printf("at %c %d,%d: face %d screen 0x%08X\n", kText[i], px, py, alpha, pixel);
                }
        }
        // A face, not placeholders: no two different characters share a bitmap.
        int alike = 0;
        auto cell = [&](char c) {
            const FontGlyph* g = Text_DefaultFont->FindGlyph(static_cast<uint8_t>(c));
            std::string bits;
            for (int32_t py = 0; g != nullptr && py < g->height; ++py)
                for (int32_t px = 0; px < g->width; ++px)
                    bits += image[((g->y + py) * 256 + g->x + px) * 4 + 3] >= 128 ? '#' : '.';
            return bits;
        };
        for (size_t i = 0; kText[i] != '\0'; ++i)
            for (size_t j = i + 1; kText[j] != '\0'; ++j)
                if (kText[i] != kText[j] && cell(kText[i]) == cell(kText[j])) {
                    ++alike;
                    std::printf("same %c %c\n", kText[i], kText[j]);
                }
        std::printf("wrong %d\nlit %d\nalike %d\n", wrong, lit, alike);
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos) GTEST_SKIP() << "no OpenGL device here";
    EXPECT_NE(child.output.find("wrong 0\n"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("missing"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("alike 0\n"), std::string::npos) << child.output;
    // Readable, not blank: the text lights a good share of its cells.
    size_t at = child.output.find("lit ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stoi(child.output.substr(at + 4)), 300) << child.output;
}

} // namespace
