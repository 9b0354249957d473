// Line splitting, measuring and aligned drawing over a game-data font.
#include "TextFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using Lines = std::vector<std::u16string>;

TEST_F(TextTest, DamagedFontChunksFailWithoutReadingOutside) {
    FontChunk damaged(AsciiGlyphs(), texture);
    GameData_Base = damaged.bytes.data();
    GameData_Size = static_cast<uint32_t>(damaged.bytes.size());
    uint8_t* data = damaged.bytes.data() + damaged.chunkStart;
    // A count the chunk cannot hold.
    uint32_t count = 100000;
    std::memcpy(data, &count, 4);
    EXPECT_FALSE(Font_Load(data, static_cast<uint32_t>(damaged.chunkLength), GameData_Base));
    count = 1;
    std::memcpy(data, &count, 4);
    // A glyph table longer than the game data.
    uint32_t entry;
    std::memcpy(&entry, data + 4, 4);
    uint32_t glyphs = 100000;
    std::memcpy(GameData_Base + entry + 40, &glyphs, 4);
    EXPECT_FALSE(Font_Load(data, static_cast<uint32_t>(damaged.chunkLength), GameData_Base));
    // An entry offset past the end of the game data.
    count = 1;
    uint32_t outside = GameData_Size + 64;
    std::memcpy(data, &count, 4);
    std::memcpy(data + 4, &outside, 4);
    EXPECT_FALSE(Font_Load(data, static_cast<uint32_t>(damaged.chunkLength), GameData_Base));
}

TEST_F(TextTest, FontEntryIsReadFromTheChunk) {
    UseFont(AsciiGlyphs());
    ASSERT_EQ(Font_Number(), 1);
    CFontVT* font = Font_Data(0);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(Font_GetName(0), "fntTest");
    EXPECT_STREQ(font->GetName(), "Test Sans");
    EXPECT_EQ(font->GetSize(), 12);
    EXPECT_TRUE(font->IsBold());
    EXPECT_FALSE(font->IsItalic());
    EXPECT_EQ(font->GetFirst(), 32);
    EXPECT_EQ(font->GetLast(), 127);
    EXPECT_EQ(font->LineHeight(), 12);
    ASSERT_NE(Font_CodePage, nullptr);
    EXPECT_EQ(Font_CodePage[65], 65);
    EXPECT_EQ(Font_CodePage[200], 63);
}

TEST_F(TextTest, SplittingWithoutALimit) {
    UseFont(AsciiGlyphs());
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"a#b", {u"a", u"b"}},
        {"a\\#b", {u"a#b"}},
        {"a\r\nb", {u"a", u"b"}},
        {"a\n\rb", {u"a", u"b"}},
        {"a\n\nb", {u"a", u"", u"b"}},
        {"a\r\rb", {u"a", u"", u"b"}},
        {"word\r\n", {u"word"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text, -1), c.lines) << c.text;
    EXPECT_EQ(Split("a#b", 10000000), (Lines{u"a", u"b"}));
}

TEST_F(TextTest, SplittingWithALimit) {
    UseFont(AsciiGlyphs());
    struct Case {
        const char* text;
        int32_t limit;
        Lines lines;
    } cases[] = {
        {"a\nb", 100, {u"a\nb"}},                 // LF is an ordinary character
        {"a#b", 100, {u"a", u"b"}},               // CR still breaks
        {"aa bb cc", 50, {u"aa bb", u"cc"}},      // a width equal to the limit fits
        {"aa bb cc", 49, {u"aa", u"bb", u"cc"}},  // blanks before the break are trimmed
        {"xyzxyzxy", 30, {u"xyz", u"xyz", u"xy"}}, // a word wider than the limit is cut
        {"  ab#  cd", 100, {u"  ab", u"  cd"}},   // lines ended by CR keep leading blanks
        {"  ab cd", 30, {u"  ab", u"cd"}},        // leading blanks are not counted
        {"abc", 5, {}},                           // narrower than one character: nothing
        {"ab W", 24, {u"ab"}},                    // the rest is dropped when W cannot fit
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text, c.limit), c.lines) << c.text;
}

TEST_F(TextTest, MeasuringWidthAndHeight) {
    UseFont(AsciiGlyphs());
    EXPECT_EQ(Width("abc"), 31);
    EXPECT_EQ(Width("ab#abcW"), 56);
    EXPECT_EQ(Width(""), 0);
    EXPECT_EQ(Height(""), 0);
    EXPECT_EQ(Height("a#b#c"), 3 * 12);
    EXPECT_EQ(Height("a#b#c", 20), 12 + 40);
    EXPECT_EQ(Height("aa bb cc", -1, 49), 36);
    EXPECT_EQ(Text_Width(nullptr, -1, -1), 0);
    EXPECT_EQ(Text_Height(nullptr, -1, -1), 0);
}

TEST_F(TextTest, MissingCharactersUseTheFallbackGlyphOnlyWhenTheFontHasIt) {
    UseFont(AsciiGlyphs());
    EXPECT_EQ(Width("a\xC3\xA9" "b"), 20); // é is skipped
    Font_Init();
    UseFont(AsciiGlyphs(true));
    EXPECT_EQ(Width("a\xC3\xA9" "b"), 27); // é draws as U+25AF
    char text[] = "\xC3\xA9";
    Graphics_DrawText(0, 0, text, -1, -1);
    std::vector<PrimitiveVertex> v = AllVertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 1.0f); // the fallback's own offset
    EXPECT_FLOAT_EQ(v[1].x, 9.0f);
}

TEST_F(TextTest, DrawingPlacesGlyphQuadsOnThePage) {
    UseFont(AsciiGlyphs());
    Draw_SetColour(0x0000FF); // red
    Draw_SetAlpha(0.5f);
    char text[] = "ab";
    Graphics_DrawText(100, 50, text, -1, -1);
    std::vector<PrimitiveVertex> v = AllVertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].x, 100);
    EXPECT_FLOAT_EQ(v[0].y, 50);
    EXPECT_FLOAT_EQ(v[2].x, 110);
    EXPECT_FLOAT_EQ(v[2].y, 62);
    EXPECT_FLOAT_EQ(v[6].x, 110);
    EXPECT_EQ(v[0].colour, 0x7FFF0000u);
    // 'a' is glyph 65 of the page: x 650..660 of 256.
    EXPECT_FLOAT_EQ(v[0].u, 650.0f / 256.0f);
    EXPECT_FLOAT_EQ(v[2].v, 12.0f / 64.0f);
}

TEST_F(TextTest, AlignmentRoundsTowardZeroInThePlainForms) {
    UseFont(AsciiGlyphs());
    Text_SetHAlign(1);
    Text_SetVAlign(1);
    char text[] = "abc"; // width 31, one line of 12
    Graphics_DrawText(100, 100, text, 13, -1);
    std::vector<PrimitiveVertex> v = AllVertices();
    ASSERT_FALSE(v.empty());
    EXPECT_FLOAT_EQ(v[0].x, 100 - 15);
    EXPECT_FLOAT_EQ(v[0].y, 100 - 6);

    Text_SetHAlign(2);
    Text_SetVAlign(2);
    char two[] = "abc#ab";
    Graphics_DrawText(100, 100, two, -1, -1);
    v = AllVertices();
    ASSERT_EQ(v.size(), 30u);
    EXPECT_FLOAT_EQ(v[0].x, 100 - 31);
    EXPECT_FLOAT_EQ(v[0].y, 100 - 24);
    EXPECT_FLOAT_EQ(v[18].x, 100 - 20);
    EXPECT_FLOAT_EQ(v[18].y, 100 - 12);

    Text_SetHAlign(7); // anything else is left and top
    Text_SetVAlign(-1);
    EXPECT_EQ(Text_HAlign, 0);
    EXPECT_EQ(Text_VAlign, 0);
}

TEST_F(TextTest, RotatedTextWithBottomAlignmentMovesLeft) {
    UseFont(AsciiGlyphs());
    Text_SetVAlign(2);
    char text[] = "a#b";
    Graphics_DrawTextTransformed(100, 100, text, 10, -1, 1.0f, 2.0f, 90.0f);
    std::vector<PrimitiveVertex> v = AllVertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_NEAR(v[0].x, 100 - 2 * 10 * 2, 1e-3);
    EXPECT_NEAR(v[0].y, 100, 1e-3);
    // Along the rotated line the glyph's top edge runs upward on screen.
    EXPECT_NEAR(v[1].x, 60, 1e-3);
    EXPECT_NEAR(v[1].y, 90, 1e-3);
}

TEST_F(TextTest, ColouredTextRunsItsGradientAlongTheWholeLine) {
    UseFont(AsciiGlyphs());
    char text[] = "ab";
    Graphics_DrawTextColour(0, 0, text, -1, -1, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 1.0f);
    std::vector<PrimitiveVertex> v = AllVertices();
    ASSERT_EQ(v.size(), 12u);
    // Black at the line's left end, white at its right end, grey where the glyphs meet.
    std::set<uint32_t> blues;
    for (const PrimitiveVertex& p : v) blues.insert(p.colour & 0xFF);
    EXPECT_EQ(*blues.begin(), 0u);
    EXPECT_EQ(*blues.rbegin(), 0xFFu);
    EXPECT_EQ(blues.size(), 3u);
}

TEST_F(TextTest, UnknownFontSelectsTheDefaultFont) {
    Text_SetFont(42);
    EXPECT_EQ(Text_CurrentFont, -1);
    ASSERT_NE(Text_DefaultFont, nullptr);
    EXPECT_STREQ(Text_DefaultFont->GetName(), "debug");
    EXPECT_EQ(Text_FontInUse(), Text_DefaultFont);
    char text[] = "A";
    Graphics_DrawText(10, 20, text, -1, -1);
    std::vector<PrimitiveVertex> v = AllVertices();
    ASSERT_EQ(v.size(), 6u);
    // Half a pixel of bleed on every side, in position and in texture coordinates.
    const FontGlyph* a = Text_DefaultFont->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_FLOAT_EQ(v[2].x, 10.5f + a->width);
    EXPECT_FLOAT_EQ(v[0].u, (a->x - 0.5f) / 256.0f);
    EXPECT_FLOAT_EQ(v[2].v, (a->y + a->height + 0.5f) / 128.0f);
}

TEST_F(TextTest, TheDefaultFontIsMadeAgainAfterAShutdown) {
    // A restart in the same process shuts the text layer down and runs the next game.
    Text_SetFont(-1);
    ASSERT_NE(Text_FontInUse(), nullptr);
    Text_Shutdown();
    EXPECT_EQ(Text_DefaultFont, nullptr);
    Text_CreateDefaultFont();
    ASSERT_NE(Text_DefaultFont, nullptr);
    EXPECT_NE(Text_DefaultFont->FindGlyph('A'), nullptr);
}

} // namespace
