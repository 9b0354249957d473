// Sprite fonts from the builder's manifest, read through the font list: one glyph per
// sprite frame in the order of the glyph text, on a sheet of the sprite's frames.
#include "TextFixture.h"

#include "Qfpack.h"
#include "Qfpack_Art.h"
#include "support/GameDataPasses.h"

#include <gtest/gtest.h>

namespace {

// The base fixture is set up before Reset and torn down after it, so the game data is reset while
// the text state still stands.
class SpriteFonts : public TextTest, public GameDataPasses {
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

} // namespace

TEST_F(SpriteFonts, GlyphsAreTheSpritesFramesInTheGivenOrder) {
    qfpack::Game game;
    std::string error;
    // The text of fntDigits has 18 characters for 18 frames, which is more than one row of 16;
    // fntThin brings its own space.
    ASSERT_TRUE(qfpack::Manifest_Parse(R"({
        "sprites": [{"name": "sprDigits", "width": 6, "height": 9, "frames": 18},
                    {"name": "sprThin", "width": 8, "height": 8, "frames": 2,
                     "frame_bboxes": [[2, 0, 4, 7], [0, 0, 7, 7]]}],
        "fonts": [{"name": "fntDigits", "sprite": "sprDigits", "glyphs": "0123456789+-=éABCD", "separation": 1},
                  {"name": "fntThin", "sprite": "sprThin", "glyphs": "i ", "proportional": true}]
    })",
                                       game, error))
        << error;
    ASSERT_TRUE(Load(qfpack::Game_Write(game)));

    CFontVT* digits = Font_Data(0);
    ASSERT_NE(digits, nullptr);
    // Eighteen frames and an added space, ascending by character.
    ASSERT_EQ(digits->GetGlyphCount(), 19);
    EXPECT_EQ(digits->GetFirst(), ' ');
    // The accented letter is the highest character, though it stands in the middle of the glyph
    // text.
    EXPECT_EQ(digits->GetLast(), 0xE9);
    EXPECT_EQ(digits->LineHeight(), 9);
    const FontGlyph* five = digits->FindGlyph('5');
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->x, 5 * 6);
    EXPECT_EQ(five->y, 0);
    EXPECT_EQ(five->width, 6);
    EXPECT_EQ(five->shift, 7) << "width and separation";
    const FontGlyph* b = digits->FindGlyph('B');
    ASSERT_NE(b, nullptr);
    // Frames are counted by place in the text: ten digits, three signs and the accented letter put
    // 'A' at 14 and 'B' at 15, the last of the first row.
    EXPECT_EQ(b->x, 15 * 6);
    const FontGlyph* c = digits->FindGlyph('C');
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->x, 0) << "frame 16 starts the second row";
    EXPECT_EQ(c->y, 9);
    EXPECT_NE(digits->FindGlyph(0xE9), nullptr);
    const FontGlyph* space = digits->FindGlyph(' ');
    ASSERT_NE(space, nullptr);
    // The added space has no frame, so its width is 0 and only its advance, 6 + 1, takes up room.
    EXPECT_EQ(space->width, 0);
    EXPECT_EQ(space->shift, 7) << "as wide as the widest glyph";
    const TPageEntry* page = digits->GetPageEntry();
    ASSERT_NE(page, nullptr);
    // The sheet is sized in whole rows: 16 frames across and two rows down, 96 x 18, although the
    // second row holds just two.
    EXPECT_EQ(page->boundingWidth, 16 * 6);
    EXPECT_EQ(page->boundingHeight, 2 * 9);

    // Proportional glyphs take the columns of their frame's box.
    CFontVT* thin = Font_Data(1);
    ASSERT_NE(thin, nullptr);
    const FontGlyph* i = thin->FindGlyph('i');
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->x, 2);
    // Box edges are inclusive, so columns 2 to 4 are 4 - 2 + 1 = 3 wide. With no separation given
    // the advance is the same.
    EXPECT_EQ(i->width, 3);
    EXPECT_EQ(i->shift, 3);
    // Frame 1 starts at 8 and its box at column 0.
    EXPECT_EQ(thin->FindGlyph(' ')->x, 8) << "the map's own space is frame 1";

    // The sheet is the sprite's frames.
    const qfpack::ArtImage sheet = qfpack::Art_SpriteFontSheet(game.sprites[0]);
    // Frame 5 begins 5 * 6 = 30 pixels into the sheet's first row, which is the 30 in the
    // comparison below.
    const qfpack::ArtImage frame5 = qfpack::Art_SpriteFrame(game.sprites[0], 5);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 6; ++x)
            ASSERT_EQ(0, std::memcmp(&sheet.rgba[(static_cast<size_t>(y) * sheet.width + 30 + x) * 4],
                                     &frame5.rgba[(static_cast<size_t>(y) * 6 + x) * 4], 4));

    // Refused in turn: three characters for two frames, a character given twice, a glyph text
    // together with "first", and a glyph text with no sprite.
    for (const char* bad : {
             R"({"sprites": [{"name": "s", "frames": 2}], "fonts": [{"name": "f", "sprite": "s", "glyphs": "abc"}]})",
             R"({"sprites": [{"name": "s", "frames": 2}], "fonts": [{"name": "f", "sprite": "s", "glyphs": "aa"}]})",
             R"({"sprites": [{"name": "s", "frames": 2}], "fonts": [{"name": "f", "sprite": "s", "glyphs": "a", "first": 32}]})",
             R"({"fonts": [{"name": "f", "glyphs": "a"}]})"}) {
        qfpack::Game g;
        EXPECT_FALSE(qfpack::Manifest_Parse(bad, g, error)) << bad;
    }
}
