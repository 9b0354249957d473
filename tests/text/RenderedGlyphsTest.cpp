// Letters rendered by the builder from a font file of the system's font packages: sprite
// frames that show one character each and keep only their ink's columns, fonts whose glyph
// sheet holds the letters with their own advances and bearings, and the manifest's errors.
#include "TextFixture.h"

#include "Qfpack.h"
#include "Qfpack_Art.h"
#include "Qfpack_Glyphs.h"
#include "support/GameDataPasses.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The manifests and the tests' own calls to Glyphs_Render use this one file at the same size,
// which is what makes the two results comparable pixel by pixel.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Puts the font path in place of each "FONT" in a manifest. The match is case-sensitive, so keys
// such as "font_file" are left alone, and the search ends because the path itself doesn't contain
// the word.
std::string Manifest(const std::string& body) {
    std::string text = body;
    for (size_t at = text.find("FONT"); at != std::string::npos; at = text.find("FONT", at))
        text.replace(at, 4, kFontFile);
    return text;
}

class RenderedGlyphs : public TextTest, public GameDataPasses {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        TextTest::TearDown();
    }
};

TEST_F(RenderedGlyphs, SpriteFramesShowTheLettersAndKeepTheirInksColumns) {
    qfpack::Game game;
    std::string error;
    // Frames follow the character string: 0 is 'A', 1 is 'i', 2 is the space and 3 is the accented
    // letter.
    ASSERT_TRUE(qfpack::Manifest_Parse(Manifest(R"({
        "sprites": [{"name": "sprLetters", "width": 12, "height": 13,
                     "glyph_art": {"font_file": "FONT", "size": 10, "characters": "Ai é"}}],
        "fonts": [{"name": "fntLetters", "sprite": "sprLetters", "glyphs": "Ai é",
                   "proportional": true, "separation": 1}]
    })"),
                                       game, error))
        << error;
    const qfpack::Sprite& sprite = game.sprites[0];
    ASSERT_EQ(sprite.frames, 4) << "one frame per character";
    ASSERT_EQ(sprite.frameColumns.size(), 4u);

    qfpack::RenderedFace face;
    // Renders the same letters directly, as the expected result for the frames.
    ASSERT_TRUE(qfpack::Glyphs_Render(kFontFile, 10, {'A', 'i', ' ', 0xE9}, &face, &error))
        << error;
    ASSERT_LE(face.lineHeight, 13);
    // Frame 2 is left out because a space has no ink; its columns are checked after the loop.
    for (size_t f : {0u, 1u, 3u}) {
        const qfpack::RenderedGlyph& g = face.glyphs[f];
        SCOPED_TRACE(g.character);
        ASSERT_GT(g.inkWidth, 0);
        // A letter's ink may begin left of the pen, but a frame has no column below 0. Such a
        // letter is moved right, not cut, so its full ink width still follows from this left edge.
        const int32_t left = std::max(g.inkLeft, 0);
        EXPECT_EQ(sprite.frameColumns[f][0], left);
        EXPECT_EQ(sprite.frameColumns[f][1], left + g.inkWidth);
        const qfpack::ArtImage image = qfpack::Art_SpriteFrame(sprite, static_cast<int32_t>(f));
        int32_t differ = 0, ink = 0;
        for (int32_t y = 0; y < 13; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                const bool drawn = image.rgba[static_cast<size_t>(y * 12 + x) * 4 + 3] != 0;
                const int32_t column = x - left;
                // The bounds are tested before the ink is read, so pixels outside the letter's box
                // count as unwanted and never index the array.
                const bool wanted = y < face.lineHeight && column >= 0 && column < g.inkWidth &&
                                    g.ink[static_cast<size_t>(y * g.inkWidth + column)] != 0;
                differ += drawn != wanted ? 1 : 0;
                ink += wanted ? 1 : 0;
            }
        EXPECT_EQ(differ, 0);
        // Guards against a pass in which both images are blank and so agree.
        EXPECT_GT(ink, 4);
    }
    EXPECT_LT(sprite.frameColumns[1][1] - sprite.frameColumns[1][0],
              sprite.frameColumns[0][1] - sprite.frameColumns[0][0])
        << "an i is narrower than an A";
    EXPECT_EQ(sprite.frameColumns[2][0], 0) << "the space keeps its advance less the separation";
    // The font adds its separation of 1 to every kept width, so the space is stored one column
    // short and comes out at its true advance, as the last check of this test confirms.
    EXPECT_EQ(sprite.frameColumns[2][1], face.glyphs[2].advance - 1);

    // The page entry of a frame keeps just those columns, placed where they lie in the frame.
    const qfpack::ArtImage trimmed = qfpack::Art_SpritePageImage(sprite, 0);
    EXPECT_EQ(trimmed.width, sprite.frameColumns[0][1] - sprite.frameColumns[0][0]);
    // The trimmed image records where its first column lay, while the bounding size stays that of
    // the whole 12 x 13 frame.
    EXPECT_EQ(trimmed.targetX, sprite.frameColumns[0][0]);
    EXPECT_EQ(trimmed.boundingWidth, 12);
    EXPECT_EQ(trimmed.boundingHeight, 13);

    // A proportional sprite font takes each glyph's width from the kept columns.
    ASSERT_TRUE(Load(qfpack::Game_Write(game)));
    CFontVT* font = Font_Data(0);
    ASSERT_NE(font, nullptr);
    // The line is as high as the sprite, 13, even where the rendered face is lower.
    EXPECT_EQ(font->LineHeight(), 13);
    const FontGlyph* i = font->FindGlyph('i');
    ASSERT_NE(i, nullptr);
    // Kept columns plus the separation of 1.
    EXPECT_EQ(i->shift, sprite.frameColumns[1][1] - sprite.frameColumns[1][0] + 1);
    EXPECT_EQ(font->FindGlyph(' ')->shift, face.glyphs[2].advance);
}

TEST_F(RenderedGlyphs, FontsOfRenderedLettersCarryTheirAdvancesAndBearings) {
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(
        Manifest(R"({"fonts": [{"name": "fntBody", "size": 10, "first": 32, "last": 127,
                                "font_file": "FONT"}]})"),
        game, error))
        << error;
    qfpack::RenderedFace face;
    std::vector<uint16_t> all;
    // Asking for the characters in order makes a glyph's index its character less 32, which the
    // lookups below rely on.
    for (uint16_t c = 32; c <= 127; ++c)
        all.push_back(c);
    ASSERT_TRUE(qfpack::Glyphs_Render(kFontFile, 10, all, &face, &error)) << error;
    ASSERT_TRUE(Load(qfpack::Game_Write(game)));
    CFontVT* font = Font_Data(0);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetGlyphCount(), 96);
    EXPECT_EQ(font->LineHeight(), face.lineHeight);
    // The advance, the left bearing and the ink width each come over unchanged. Each box is a full
    // line high, so no vertical bearing is needed.
    for (const uint16_t c : {'W', 'i', 'j', ' '}) {
        const qfpack::RenderedGlyph& r = face.glyphs[c - 32u];
        const FontGlyph* g = font->FindGlyph(c);
        ASSERT_NE(g, nullptr) << c;
        EXPECT_EQ(g->shift, r.advance) << c;
        EXPECT_EQ(g->offset, r.inkLeft) << c;
        EXPECT_EQ(g->width, r.inkWidth) << c;
        EXPECT_EQ(g->height, face.lineHeight) << c;
    }
    EXPECT_GT(font->GlyphShift('W'), font->GlyphShift('i')) << "proportional letters";

    // The sheet holds each letter's ink in its box.
    const qfpack::Font& built = game.fonts[0];
    const qfpack::ArtImage sheet = qfpack::Art_FontSheet(built);
    // The position comes from the loaded font and the pixels from the sheet drawn for the
    // manifest's font, so a mismatch between the two would show up as differing pixels.
    const FontGlyph* w = font->FindGlyph('W');
    const qfpack::RenderedGlyph& rw = face.glyphs['W' - 32];
    int32_t differ = 0;
    for (int32_t y = 0; y < face.lineHeight; ++y)
        for (int32_t x = 0; x < rw.inkWidth; ++x) {
            const bool drawn =
                sheet.rgba[(static_cast<size_t>(w->y + y) * sheet.width + w->x + x) * 4 + 3] != 0;
            differ += drawn != (rw.ink[static_cast<size_t>(y * rw.inkWidth + x)] != 0) ? 1 : 0;
        }
    EXPECT_EQ(differ, 0);
}

// A sprite of frames `frame` with glyph art of `art` (FONT: the test's font file).
std::string GlyphSprite(const std::string& frame, const std::string& art) {
    // Both arguments are bare JSON members without outer braces; the braces and the comma before
    // "glyph_art" are added here.
    return R"({"sprites": [{)" + frame + R"(, "glyph_art": {)" + art + "}}]}";
}

TEST(RenderedGlyphManifest, BadGlyphArtIsRefusedWithItsReason) {
    // This frame and the letters below it are valid together, so a case changes one thing and the
    // reason it reports can only be that one.
    const std::string frame = R"("width": 12, "height": 13)";
    const std::string a = R"("size": 10, "characters": "A")";
    // Among the cases, a text file can be read but isn't a font, a frame 5 high is too low for
    // letters of size 10, a 'W' doesn't fit in 3 columns, and two characters don't match three
    // frames.
    const struct {
        std::string manifest;
        // A fragment of the message, looked for anywhere in it, so the words around it are free to
        // change.
        const char* reason;
    } cases[] = {
        {GlyphSprite(frame, R"("font_file": "/nowhere/x.ttf", )" + a), "can't read the font file"},
        {GlyphSprite(frame, R"("font_file": "/etc/os-release", )" + a), "not a font file"},
        {GlyphSprite(R"("width": 12, "height": 5)", R"("font_file": "FONT", )" + a), "pixels high"},
        {GlyphSprite(R"("width": 3, "height": 13)",
                     R"("font_file": "FONT", "size": 10, "characters": "W")"),
         "pixels wide"},
        {GlyphSprite(frame + R"(, "frames": 3)",
                     R"("font_file": "FONT", "size": 10, "characters": "AB")"),
         "2 characters for 3 frames"},
        {GlyphSprite(frame, R"("font_file": "FONT", "size": 0, "characters": "A")"),
         "between 1 and 256"},
        {GlyphSprite(frame, a), "names a \"font_file\""},
        {GlyphSprite(frame, R"("font_file": "FONT", "bold": 1, )" + a), "unknown key 'bold'"},
        {R"({"fonts": [{"font_file": "FONT", "glyph_width": 4}]})", "the letters' own size"},
        {R"({"fonts": [{"font_file": "/nowhere/x.ttf"}]})", "can't read the font file"},
    };
    for (const auto& c : cases) {
        qfpack::Game game;
        // A new string for each case keeps an earlier message from satisfying a later one.
        std::string error;
        EXPECT_FALSE(qfpack::Manifest_Parse(Manifest(c.manifest), game, error)) << c.manifest;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
