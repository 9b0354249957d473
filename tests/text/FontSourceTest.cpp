// Fonts from font files (FreeType, the glyph cache) and from sprite frames, and the text and
// font built-ins.
#include "TextFixture.h"

#include "Code/Code_Function.h"
#include "Function/Function_Text.h"
#include "Base/UTF8.h"
#include "Graphics/Graphics_Texture.h"
#include "IO/IO_LoadSave.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The FontFileTest cases that check glyphs need this file on the machine. A font file that can't
// be found gives an empty font rather than a failed add, so its absence shows up in the glyph
// checks and not in Font_Add.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// ---- Font files ----------------------------------------------------------------------------

class FontFileTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        // The absolute path goes on the read allow list before a test calls Font_Add with it.
        PathAllowList_Add(&ReadAllowList, kDejaVu, false);
    }
};

TEST_F(FontFileTest, AddedFontRendersGlyphsIntoItsCache) {
    // The range is out of bounds at both ends on purpose: -5 is raised to 0 and 400 lowered to
    // 255, as the checks below show.
    int32_t index = Font_Add(kDejaVu, 16, false, false, -5, 400);
    CFontVT* font = Font_Data(index);
    ASSERT_NE(font, nullptr);
    // A font added from a file has no name of its own, so one is made from its slot index.
    EXPECT_STREQ(Font_GetName(index), ("__newfont" + std::to_string(index)).c_str());
    EXPECT_EQ(font->GetFirst(), 0);
    EXPECT_EQ(font->GetLast(), 255);
    EXPECT_GT(font->GetGlyphCount(), 1000); // the whole character map, not 0..255
    EXPECT_GT(font->LineHeight(), 16);
    ASSERT_GE(font->GetTexture(), 0);
    EXPECT_GE(font->GetCache().cellCount, 20);

    Text_SetFont(index);
    char text[] = "Hi";
    Graphics_DrawText(0, 0, text, -1, -1);
    std::vector<PrimitiveVertex> v = AllVertices();
    // Two characters of two triangles each, six vertices to a quad.
    ASSERT_EQ(v.size(), 12u);
    const FontGlyph* h = font->FindGlyph('H');
    ASSERT_NE(h, nullptr);
    // Once the glyph has a place in the cache its x is no longer -1, and the first vertex's u must
    // be that x over the width of the cache texture.
    EXPECT_NE(h->x, -1);
    EXPECT_FLOAT_EQ(v[0].u, h->x / static_cast<float>(font->GetCache().textureWidth));

    // The rendered cell holds opaque coverage; an unrendered one stays clear.
    TextureRecord* record = Texture_GetNative(font->GetTexture());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->pixels, nullptr);
    int32_t tw = TextureRecord_Width(record);
    int32_t covered = 0;
    for (int32_t y = h->y; y < h->y + h->height; ++y)
        for (int32_t x = h->x; x < h->x + h->width; ++x)
            if ((record->pixels[y * tw + x] >> 24) > 128) ++covered;
    EXPECT_GT(covered, 20);
    // White with zero alpha is the clear value; the first pixel of the texture must still hold it.
    EXPECT_EQ(record->pixels[0], 0x00FFFFFFu);
}

TEST_F(FontFileTest, MoreDistinctGlyphsThanCellsFlushBeforeEachEviction) {
    // Large glyphs need large cells, which keeps the number of cells, and so the text needed to
    // overflow them, small.
    int32_t index = Font_Add(kDejaVu, 120, false, false, 32, 127);
    CFontVT* font = Font_Data(index);
    ASSERT_NE(font, nullptr);
    int32_t cells = font->GetCache().cellCount;
    ASSERT_GT(cells, 0);
    Text_SetFont(index);
    // More distinct characters than cells, all in one line of one frame.
    std::string text;
    std::u16string characters;
    // Ten characters more than there are cells force evictions. Characters the font lacks are
    // skipped, and the loop ends only when enough are found, so the font must have at least cells
    // + 10 characters from 'A' upwards. The requested range of 32 to 127 doesn't limit the search,
    // since the whole character map is available.
    for (char16_t c = 0x41; characters.size() < static_cast<size_t>(cells) + 10; ++c) {
        if (font->FindGlyph(static_cast<uint16_t>(c)) == nullptr) continue;
        characters.push_back(c);
    }
    // Rendered while looking them up above: start the frame with a clear cache use.
    ++Frame_Counter;
    Mark();
    for (char16_t c : characters) {
        char bytes[4] = {};
        char* out = bytes;
        // UTF8_Encode moves the pointer past what it wrote, so its distance from the start is the
        // length. Four bytes are enough for a char16_t, which needs three at most.
        UTF8_Encode(&out, c);
        text.append(bytes, static_cast<size_t>(out - bytes));
    }
    std::vector<char> copy(text.begin(), text.end());
    // The draw call gets a bare pointer, so the copy has to carry its own terminator.
    copy.push_back(0);
    Graphics_DrawText(0, 0, copy.data(), -1, -1);
    std::vector<gfx::RecordedDraw> draws = Drawn();
    // One batch can show at most as many different glyphs as there are cells, so this text can't
    // fit in a single draw.
    ASSERT_GE(draws.size(), 2u) << cells << " cells, " << characters.size() << " characters";
    // Within one draw call no cell holds two different glyphs: every quad of a call has its
    // own texture rectangle, since the batch is sent before a cell of this frame changes.
    size_t quads = 0;
    for (const gfx::RecordedDraw& d : draws) {
        // The set starts afresh for each draw: a later call may use the same rectangle again,
        // because the earlier quads were sent before the cell changed.
        std::set<std::pair<float, float>> corners;
        std::vector<PrimitiveVertex> v = Vertices<PrimitiveVertex>(d);
        // The first vertex of each six stands for the whole quad, as its corner is enough to
        // identify the cell.
        for (size_t i = 0; i + 5 < v.size(); i += 6) {
            EXPECT_TRUE(corners.insert({v[i].u, v[i].v}).second) << "cell reused within a batch";
            ++quads;
        }
    }
    // Sending the batch early must neither lose a quad nor draw one twice.
    EXPECT_EQ(quads, characters.size());
}

TEST_F(FontFileTest, MissingFileGivesAnEmptyFont) {
    // The add still returns a usable index. Its font has no glyphs, no line height and no texture,
    // and measuring or drawing with it yields nothing instead of failing.
    int32_t index = Font_Add("no-such-font.ttf", 12, false, false, 32, 127);
    CFontVT* font = Font_Data(index);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 0);
    EXPECT_EQ(font->LineHeight(), 0);
    EXPECT_EQ(font->GetTexture(), -1);
    Text_SetFont(index);
    EXPECT_EQ(Width("abc"), 0);
    char text[] = "abc";
    Graphics_DrawText(0, 0, text, -1, -1);
    EXPECT_TRUE(AllVertices().empty());
}

TEST_F(FontFileTest, FontListGrowsFiveSlotsAtATime) {
    for (int i = 0; i < 6; ++i) Font_AddSpriteExt(0, "a", 0, 0);
    EXPECT_EQ(Font_Number(), 6);
    // The sixth font no longer fits in five slots, so the capacity goes from 5 to 10.
    EXPECT_EQ(Font_Capacity(), 10);
    // Deleting leaves a hole: the slot stops existing and can't be deleted again, yet the count
    // stays at 6 because later fonts keep their indices.
    EXPECT_TRUE(Font_Delete(2));
    EXPECT_FALSE(Font_Exists(2));
    EXPECT_FALSE(Font_Delete(2));
    EXPECT_EQ(Font_Number(), 6);
}

// ---- Sprite fonts --------------------------------------------------------------------------

// A fake sprite 12 high whose frames are 4 + 2 * frame wide, boxed from 1.
struct FakeSprite {
    // A test lowers this before it builds a font to get a sprite with fewer frames than
    // characters; SetUp puts it back to 3.
    static inline int32_t frames = 3;
    static inline std::vector<std::pair<int32_t, float>> drawn; // {frame, x}
    // Points the sprite hooks at lambdas that capture nothing, which is why the state they share
    // with the tests lives in static members.
    static void Install() {
        drawn.clear();
        // Sprite 0 is the only one that exists.
        Font_Sprites.exists = [](int32_t s) { return s == 0; };
        // The width of 20 is the full frame, which fixed-width fonts advance by; proportional ones
        // use the span below.
        Font_Sprites.size = [](int32_t, int32_t* f, int32_t* w, int32_t* h) {
            *f = frames;
            *w = 20;
            *h = 12;
        };
        // The right edge is exclusive: frame 0 spans 1 to 5, so it is 4 wide, frame 1 is 6 and
        // frame 2 is 8.
        Font_Sprites.frameSpan = [](int32_t, int32_t frame, int32_t* l, int32_t* r) {
            *l = 1;
            *r = 1 + 4 + 2 * frame;
        };
        // Only the frame and the x position are kept; the other arguments are dropped, so these
        // tests say nothing about y, scale, angle, colour or alpha.
        Font_Sprites.draw = [](int32_t, int32_t frame, float x, float, float, float, float,
                               uint32_t, float) { drawn.push_back({frame, x}); };
    }
};

class SpriteFontTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        FakeSprite::frames = 3;
        FakeSprite::Install();
    }
    int32_t Shift(CFontVT* font, uint16_t c) { return font->GlyphShift(c); }
};

TEST_F(SpriteFontTest, ProportionalAndFixedWidths) {
    CFontVT proportional(0, "ABC", 1, 2);
    // The advance is the separation of 2 plus the frame's span.
    EXPECT_EQ(Shift(&proportional, 'A'), 2 + 4);
    EXPECT_EQ(Shift(&proportional, 'C'), 2 + 8);
    // The offset cancels the empty column on the left, so the ink starts at the pen.
    EXPECT_EQ(proportional.FindGlyph('B')->offset, -1);
    EXPECT_EQ(proportional.LineHeight(), 12);
    CFontVT fixed(0, "ABC", 0, 2);
    // Fixed width ignores the spans: 20 + 2 for a narrow and a wide frame alike.
    EXPECT_EQ(Shift(&fixed, 'A'), 22);
    EXPECT_EQ(Shift(&fixed, 'C'), 22);
    EXPECT_EQ(fixed.GetFirst(), ' ');
    // The last character is not the highest one in the map: 'C' is 67, while this is 32 + 4 = 36,
    // four being the number of glyphs with the added space.
    EXPECT_EQ(fixed.GetLast(), ' ' + 4);
}

TEST_F(SpriteFontTest, SpaceRule) {
    // No space in the map: one is appended, as wide as the widest glyph.
    CFontVT appended(0, "ABC", 1, 0);
    EXPECT_EQ(appended.GetGlyphCount(), 4);
    // The widest of the three is 'C' with 8, and the separation is 0.
    EXPECT_EQ(Shift(&appended, ' '), 8);
    // Fewer frames than characters: only as many glyphs as frames.
    FakeSprite::frames = 2;
    CFontVT cut(0, "ABCD", 1, 0);
    // 'A' and 'B' get the two frames, and the added space makes three.
    EXPECT_EQ(cut.GetGlyphCount(), 3);
    EXPECT_EQ(cut.FindGlyph('C'), nullptr);
    // A space only beyond the frame count: no space glyph, spaces take no room.
    CFontVT late(0, "AB ", 1, 0);
    // The map does contain a space, so none is added, but it is third and only two frames exist.
    EXPECT_EQ(late.GetGlyphCount(), 2);
    EXPECT_EQ(late.TextWidth(u"A B"), 4 + 6);
}

TEST_F(SpriteFontTest, DrawingSkipsSpacesAndUsesTheFallbackOnlyWhenPresent) {
    CFontVT plain(0, "AB", 1, 0);
    plain.Draw(10, 0, u"A B\u00e9A", 0xFFFFFF, 1.0f);
    // A at 10 (offset -1 -> 9), space advances by 6, B at 20 - 1, é skipped, A after B.
    ASSERT_EQ(FakeSprite::drawn.size(), 3u);
    EXPECT_EQ(FakeSprite::drawn[0], (std::pair<int32_t, float>{0, 9.0f}));
    EXPECT_EQ(FakeSprite::drawn[1], (std::pair<int32_t, float>{1, 19.0f}));
    // After 'B' the pen is at 20 + 6 = 26, the skipped character doesn't move it, and the offset
    // of -1 gives 25.
    EXPECT_EQ(FakeSprite::drawn[2], (std::pair<int32_t, float>{0, 25.0f}));

    FakeSprite::drawn.clear();
    // The second character is U+25AF written as UTF-8 bytes. It belongs to frame 1, so a character
    // missing from the map is drawn with frame 1.
    CFontVT withFallback(0, "A\xE2\x96\xAF", 1, 0);
    withFallback.Draw(0, 0, u"\u00e9", 0xFFFFFF, 1.0f);
    ASSERT_EQ(FakeSprite::drawn.size(), 1u);
    EXPECT_EQ(FakeSprite::drawn[0].first, 1);
}

// Transformed drawing at scale 2: unrotated, each frame stands at the pen plus the glyph's
// unscaled offset; the plain draw scales the offset with the font's scale.
TEST_F(SpriteFontTest, UnrotatedTransformedDrawKeepsTheOffsetUnscaled) {
    CFontVT font(0, "AB", 1, 0); // offsets -1, A advances 4
    // An angle as small as 0.0005 still counts as unrotated. With a scaled offset 'A' would stand
    // at 8 and 'B' at 16, instead of 9 and 17.
    font.DrawTransformed(10, 0, u"AB", 2.0f, 2.0f, 0.0005f, 0xFFFFFF, 1.0f);
    ASSERT_EQ(FakeSprite::drawn.size(), 2u);
    EXPECT_EQ(FakeSprite::drawn[0], (std::pair<int32_t, float>{0, 9.0f}));
    EXPECT_EQ(FakeSprite::drawn[1], (std::pair<int32_t, float>{1, 10.0f + 2 * 4.0f - 1.0f}));
    FakeSprite::drawn.clear();
    font.DrawTransformed(10, 0, u"A", 2.0f, 2.0f, 90.0f, 0xFFFFFF, 1.0f);
    ASSERT_EQ(FakeSprite::drawn.size(), 1u);
    // At 90 degrees the offset of -1 acts on y alone, so x stays at the pen but for rounding in
    // the cosine.
    EXPECT_NEAR(FakeSprite::drawn[0].second, 10.0f, 1e-4); // rotated: offset along the angle
}

TEST_F(SpriteFontTest, CodePageMapsFramesOfAddSprite) {
    FontChunk page(AsciiGlyphs(), texture);
    page.Load();
    FakeSprite::frames = 2;
    // Adding from code 200 goes through the code page, which has no such character here, so the
    // frames end up as '?'.
    int32_t added = Font_AddSprite(0, 200, 1, 0);
    CFontVT* font = Font_Data(added);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->FindGlyph('?'), nullptr);
    int32_t replaced = Font_AddSprite(0, 65, 1, 0);
    // Replacing takes the codes as they are: from 200, the two frames become 0xC8 and 0xC9, where
    // adding from the same code gave '?'.
    ASSERT_TRUE(Font_ReplaceSprite(replaced, 0, 200, 1, 0));
    EXPECT_NE(Font_Data(replaced)->FindGlyph(0xC8), nullptr);
    EXPECT_NE(Font_Data(replaced)->FindGlyph(0xC9), nullptr);
    // Slot 99 holds no font, so there is nothing to replace.
    EXPECT_FALSE(Font_ReplaceSprite(99, 0, 65, 1, 0));
    // Codes outside the page stand for '?'.
    int32_t outside = Font_AddSprite(0, 300, 1, 0);
    EXPECT_NE(Font_Data(outside)->FindGlyph('?'), nullptr);
}

// ---- Built-ins -----------------------------------------------------------------------------

class TextBuiltinTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        // Emptying the table first leaves just the text and font built-ins for Call to find;
        // TearDown empties it again before the base fixture goes.
        Function_FreeAll();
        InitTextFunctions();
        InitFontFunctions();
    }
    void TearDown() override {
        Function_FreeAll();
        TextTest::TearDown();
    }
    // The name has to be that of a registered built-in, since the routine found is called straight
    // away. A string in the result belongs to the caller, who releases it.
    RValue Call(const char* name, std::vector<RValue> args) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        const char* found = nullptr;
        TRoutine routine = nullptr;
        int argc = 0;
        bool flag = false;
        Function_GetInfo(id, &found, &routine, &argc, &flag);
        RValue result = RValue_Real(0.0);
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }
};

TEST_F(TextBuiltinTest, DrawFormsPrintNumbers) {
    UseFont(AsciiGlyphs());
    Call("draw_text", {RValue_Real(0), RValue_Real(0), RValue_Real(12)});
    // A whole number prints without decimals: "12" is two quads.
    EXPECT_EQ(AllVertices().size(), 12u);
    Call("draw_text", {RValue_Real(0), RValue_Real(0), RValue_Real(0.5)});
    // Four characters make 24 vertices, so each count covers the latest draw and not the ones
    // before it.
    EXPECT_EQ(AllVertices().size(), 24u); // "0.50"
    std::string longText(1500, 'x');
    RValue text;
    String_MakeValue(&text, longText.c_str());
    Call("draw_text_ext", {RValue_Real(0), RValue_Real(0), text, RValue_Real(-1), RValue_Real(-1)});
    // A long string must come through whole, one quad for each of its 1500 characters.
    EXPECT_EQ(AllVertices().size(), 1500u * 6);
    RValue_Release(text);
}

TEST_F(TextBuiltinTest, ColourAndColorSpellingsAgree) {
    UseFont(AsciiGlyphs());
    int a = -1, b = -1;
    ASSERT_TRUE(Function_Find("draw_text_colour", &a));
    ASSERT_TRUE(Function_Find("draw_text_color", &b));
    TRoutine ra = nullptr, rb = nullptr;
    const char* name = nullptr;
    int argc = 0;
    bool flag = false;
    Function_GetInfo(a, &name, &ra, &argc, &flag);
    EXPECT_EQ(argc, 8);
    Function_GetInfo(b, &name, &rb, &argc, &flag);
    // Both spellings must lead to the same routine, not merely to two that behave alike.
    EXPECT_EQ(ra, rb);
}

TEST_F(TextBuiltinTest, MeasuringAndFontQueries) {
    UseFont(AsciiGlyphs());
    RValue text;
    String_MakeValue(&text, "ab#c");
    // The '#' breaks the line, so the width is that of the longer line "ab", and the height is two
    // lines of 12.
    EXPECT_DOUBLE_EQ(Call("string_width", {text}).val, 20);
    EXPECT_DOUBLE_EQ(Call("string_height", {text}).val, 24);
    // A given separation replaces the line height between lines, but the last line still counts in
    // full: 20 + 12 = 32.
    EXPECT_DOUBLE_EQ(Call("string_height_ext", {text, RValue_Real(20), RValue_Real(-1)}).val, 32);
    RValue_Release(text);
    EXPECT_DOUBLE_EQ(Call("font_exists", {RValue_Real(0)}).val, 1);
    EXPECT_DOUBLE_EQ(Call("font_get_size", {RValue_Real(0)}).val, 12);
    // Queries on a slot without a font answer with fixed values: 0 for the size, -1 for the first
    // character and "<undefined>" for the name.
    EXPECT_DOUBLE_EQ(Call("font_get_size", {RValue_Real(5)}).val, 0);
    EXPECT_DOUBLE_EQ(Call("font_get_first", {RValue_Real(5)}).val, -1);
    RValue name = Call("font_get_fontname", {RValue_Real(0)});
    EXPECT_STREQ(String_GetText(&name), "Test Sans");
    RValue_Release(name);
    RValue missing = Call("font_get_name", {RValue_Real(9)});
    EXPECT_STREQ(String_GetText(&missing), "<undefined>");
    RValue_Release(missing);
    Call("draw_set_halign", {RValue_Real(2)});
    EXPECT_EQ(Text_HAlign, 2);
    // Sets the alignment back through the direct call, which must write the same global as the
    // built-in.
    Draw_SetHAlign(0);
    EXPECT_EQ(Text_HAlign, 0);
}

} // namespace
