// FONT chunks from the builder through the data pass: the entry's fields, the glyph table read
// in place, the page entry of the font's glyph sheet bound to a page texture, empty slots, and
// measuring text with the loaded font.
#include "TextFixture.h"

#include "Code/Code_Function.h"
#include "Function/Function_Text.h"
#include "Graphics/Graphics_Texture.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Qfpack.h"
#include "support/GameDataPasses.h"
#include "Qfpack_Art.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test here builds a game in memory, turns it into bytes with Game_Write and loads those
// bytes, so the fonts checked have been through both the writer and the reader.
class FontChunks : public TextTest, public GameDataPasses {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        // Reset runs inside the text fixture's lifetime at both ends: after its SetUp here, and
        // before its TearDown below.
        Reset();
    }
    void TearDown() override {
        Reset();
        TextTest::TearDown();
    }
    // A sprite and a background beside two fonts and an empty font slot, so the glyph
    // sheets share the art layout with other images.
    static qfpack::Game Game() {
        qfpack::Game game;
        game.header.name = "Fonts";
        qfpack::Sprite dot;
        dot.name = "sprDot";
        dot.width = dot.height = 8;
        game.sprites = {dot};
        qfpack::Background sky;
        sky.name = "bgSky";
        sky.width = 64;
        sky.height = 48;
        game.backgrounds = {sky};
        qfpack::Font body;
        body.name = "fntBody";
        body.displayName = "Body Sans";
        body.size = 14;
        body.bold = true;
        body.first = 32;
        body.last = 127;
        body.glyphs = qfpack::Font::BoxGlyphs(32, 127, 9, 15);
        // The table is indexed by character less the first one, so 'W' is glyph 87 - 32 = 55, at
        // row 3, column 7. Its box starts at x = 63 and now ends at 76, still inside the 144-pixel
        // row, so the sheet keeps its size.
        body.glyphs['W' - 32].width = 13; // one wider glyph with a larger advance
        body.glyphs['W' - 32].shift = 14;
        qfpack::Font gone;
        // The empty slot still takes an index, which makes fntDigits font 2 rather than font 1.
        gone.empty = true;
        qfpack::Font digits;
        digits.name = "fntDigits";
        digits.displayName = "Mono";
        digits.size = 8;
        digits.italic = true;
        digits.first = '0';
        digits.last = '9';
        digits.glyphs = qfpack::Font::BoxGlyphs('0', '9', 6, 8);
        game.fonts = {body, gone, digits};
        return game;
    }
    // Looks a built-in up by name and runs its routine directly on the arguments. The result
    // starts as real 0, which is also what comes back when no routine is found.
    RValue Call(const char* name, std::vector<RValue> args) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        const char* found = nullptr;
        TRoutine routine = nullptr;
        int argc = 0;
        bool flag = false;
        Function_GetInfo(id, &found, &routine, &argc, &flag);
        RValue result = RValue_Real(0.0);
        // The expectation on Function_Find only records a failure and lets the helper go on, so an
        // unknown name can get this far with a null routine.
        if (routine != nullptr)
            routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

};

TEST_F(FontChunks, FontsReadFromTheChunk) {
    ASSERT_TRUE(Load(qfpack::Game_Write(Game())));
    // The count is of slots, the empty one included.
    ASSERT_EQ(Font_Number(), 3);
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_EQ(Font_FindByName("fntDigits"), 2);
    EXPECT_STREQ(Font_GetName(0), "fntBody");

    CFontVT* body = Font_Data(0);
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->GetName(), "Body Sans");
    EXPECT_EQ(body->GetSize(), 14);
    EXPECT_TRUE(body->IsBold());
    EXPECT_FALSE(body->IsItalic());
    EXPECT_EQ(body->GetFirst(), 32);
    EXPECT_EQ(body->GetLast(), 127);
    ASSERT_EQ(body->GetGlyphCount(), 96);
    EXPECT_EQ(body->LineHeight(), 15);
    for (int32_t i = 0; i < body->GetGlyphCount(); ++i)
        ASSERT_EQ(body->GetGlyph(i)->character, 32 + i) << "ascending character order";

    // 'A' is glyph 33: row 2, column 1 of the sheet's 16-glyph rows.
    const FontGlyph* a = body->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    // 65 - 32 = 33 = 2 * 16 + 1, hence x = 1 * 9 and y = 2 * 15.
    EXPECT_EQ(a->x, 9);
    EXPECT_EQ(a->y, 30);
    EXPECT_EQ(a->width, 9);
    EXPECT_EQ(a->height, 15);
    EXPECT_EQ(a->shift, 9);
    EXPECT_EQ(a->offset, 0);
    EXPECT_EQ(a->kerningCount, 0);
    EXPECT_EQ(body->GlyphShift('W'), 14);

    // The page entry is the glyph sheet's: as large as the glyph rows, on a page texture.
    const TPageEntry* page = body->GetPageEntry();
    ASSERT_NE(page, nullptr);
    // 96 glyphs at 16 to a row make six rows, so the sheet is 144 x 90.
    EXPECT_EQ(page->boundingWidth, 16 * 9);
    EXPECT_EQ(page->boundingHeight, 6 * 15);
    EXPECT_TRUE(Texture_Exists(page->textureId));

    CFontVT* digits = Font_Data(2);
    ASSERT_NE(digits, nullptr);
    EXPECT_STREQ(digits->GetName(), "Mono");
    EXPECT_TRUE(digits->IsItalic());
    EXPECT_EQ(digits->GetGlyphCount(), 10);
    // 'A' (65) lies past the font's last character '9' (57), and the lookup answers null instead
    // of another glyph.
    EXPECT_EQ(digits->FindGlyph('A'), nullptr);
    ASSERT_NE(digits->GetPageEntry(), nullptr);
    EXPECT_NE(digits->GetPageEntry(), page) << "one page entry per font";
    // Ten glyphs don't fill a row, and the sheet is only as wide as the glyphs it has: 60 pixels,
    // not 96.
    EXPECT_EQ(digits->GetPageEntry()->boundingWidth, 10 * 6);
}

TEST_F(FontChunks, GlyphSheetBoxesAndEmptySpace) {
    qfpack::Font font;
    // Starting at 31 puts the space between inked neighbours: four boxes of 3 x 2 in one row, with
    // the space in columns 3 to 5.
    font.glyphs = qfpack::Font::BoxGlyphs(31, 34, 3, 2);
    const qfpack::ArtImage sheet = qfpack::Art_FontSheet(font);
    ASSERT_EQ(sheet.width, 12);
    ASSERT_EQ(sheet.height, 2);
    // Pixels are four bytes with alpha last; 12 is the sheet width asserted just above.
    auto alpha = [&](int32_t x, int32_t y) { return sheet.rgba[(y * 12 + x) * 4 + 3]; };
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            const bool space = x >= 3 && x < 6; // character 32 is the second glyph
            EXPECT_EQ(alpha(x, y), space ? 0 : 255) << x << "," << y;
        }
    }
    // No glyphs: a 1 x 1 empty sheet, still a placeable image.
    const qfpack::ArtImage none = qfpack::Art_FontSheet(qfpack::Font{});
    EXPECT_EQ(none.width, 1);
    EXPECT_EQ(none.height, 1);
    EXPECT_EQ(none.rgba[3], 0);
}

TEST_F(FontChunks, StringWidthIsTheSumOfAdvances) {
    ASSERT_TRUE(Load(qfpack::Game_Write(Game())));
    // The function table is emptied before the text and font built-ins are registered, so that
    // Call finds these registrations.
    Function_FreeAll();
    InitTextFunctions();
    InitFontFunctions();
    Text_SetFont(0);
    RValue word;
    String_MakeValue(&word, "Wave");
    // The 'W' counts with its advance of 14, not its box width of 13.
    EXPECT_DOUBLE_EQ(Call("string_width", {word}).val, 14 + 9 + 9 + 9);
    RValue_Release(word);
    RValue spaced;
    String_MakeValue(&spaced, "a W");
    EXPECT_DOUBLE_EQ(Call("string_width", {spaced}).val, 9 + 9 + 14);
    // Text without a line break is one line high, whatever its characters.
    EXPECT_DOUBLE_EQ(Call("string_height", {spaced}).val, 15);
    // The test made this string, so it releases it, after the last call that uses it.
    RValue_Release(spaced);
    RValue size = Call("font_get_size", {RValue_Real(2)});
    EXPECT_DOUBLE_EQ(size.val, 8);
}

// The manifest's fonts: defaults, the glyph boxes it asks for, empty slots and bad values.
TEST(FontManifest, FontsFromTheManifest) {
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(
        R"({"fonts": [{"name": "fntA", "size": 10, "first": 65, "last": 70,
                       "glyph_width": 7, "glyph_height": 11, "italic": true},
                      null,
                      {"name": "fntB", "display_name": "Serif"}]})",
        game, error))
        << error;
    ASSERT_EQ(game.fonts.size(), 3u);
    const qfpack::Font& a = game.fonts[0];
    // Without a "display_name" the font's name stands in for it.
    EXPECT_EQ(a.displayName, "fntA");
    EXPECT_TRUE(a.italic);
    ASSERT_EQ(a.glyphs.size(), 6u);
    EXPECT_EQ(a.glyphs[5].character, 70);
    // Glyph 5 is the last of 65 to 70, and its box starts after five boxes of 7.
    EXPECT_EQ(a.glyphs[5].x, 35);
    EXPECT_EQ(a.glyphs[5].width, 7);
    EXPECT_EQ(a.glyphs[5].height, 11);
    EXPECT_EQ(a.glyphs[5].shift, 7);
    EXPECT_TRUE(game.fonts[1].empty);
    const qfpack::Font& b = game.fonts[2];
    EXPECT_EQ(b.displayName, "Serif");
    EXPECT_EQ(b.glyphs.size(), 96u) << "32 to 127 by default";
    EXPECT_EQ(b.glyphs[0].width, 12) << "boxes of the size by default";
    // Glyph 16 opens the second row, one box height down.
    EXPECT_EQ(b.glyphs[16].y, 12);

    // The first three each hold one value that is out of range or too large. In the last, 65536
    // glyphs at 16 to a row would need 4096 rows, 81920 pixels at a height of 20.
    for (const char* bad : {R"({"fonts": [{"first": -1}]})", R"({"fonts": [{"last": 70000}]})",
                            R"({"fonts": [{"glyph_width": 2000}]})",
                            R"({"fonts": [{"first": 0, "last": 65535, "glyph_height": 20}]})"}) {
        qfpack::Game g;
        EXPECT_FALSE(qfpack::Manifest_Parse(bad, g, error)) << bad;
    }
}

} // namespace
