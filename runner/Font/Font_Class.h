// The font resource: a table of glyphs sorted by character code, each a rectangle in a
// texture with its advance and left offset, and one of four glyph sources:
// - a font of the game data (FONT entry): the rectangles lie in a texture-page entry, and
//   the glyph records are used in place inside the game data;
// - the default font: rectangles in the debug overlay's 256 x 128 font image;
// - a font file added at run time: FreeType renders each glyph on first use into the
//   font's glyph cache texture;
// - a sprite font: each glyph is one frame of a sprite (the width field holds the frame).
//
// Texts are UTF-16 (one 16-bit unit per character), lengths in glyph-shift pixels.
// Positions and scales are floats, colours game colours 0x00BBGGRR, alpha 0..1, angles in
// degrees counter-clockwise. Main thread only.
#pragma once

#include <cstdint>

struct TPageEntry;
struct TextureRecord;

// 16 bytes plus `kerningCount` {int16 character, int16 amount} pairs; the same layout in
// memory and in the game data, little-endian.
struct FontGlyph {
    uint16_t character;
    int16_t x, y;  // rectangle in the texture; -1 while a font-file glyph is not cached
    int16_t width; // of the rectangle; a sprite font's frame index instead
    int16_t height;
    int16_t shift;  // advance to the next character, pixels
    int16_t offset; // from the pen to the rectangle's left edge, pixels
    int16_t kerningCount;
};
static_assert(sizeof(FontGlyph) == 16, "FontGlyph is the 16-byte record of the game data");

// The character drawn in place of a missing one by fonts that have it.
constexpr uint16_t kFontMissingGlyph = 0x25AF;

struct GlyphCacheCell {
    GlyphCacheCell* next = nullptr;
    GlyphCacheCell* previous = nullptr;
    FontGlyph* glyph = nullptr; // the glyph held, or none
    int32_t x = 0, y = 0;       // of the cell in the texture, pixels
    int64_t lastUsed = -1;      // Frame_Counter at the glyph's last use
};

// The texture a font-file font renders its glyphs into, as cells of one glyph each, in
// least-recently-acquired order.
struct GlyphCache {
    GlyphCacheCell* first = nullptr; // most recently acquired
    GlyphCacheCell* last = nullptr;  // least recently acquired
    GlyphCacheCell* cells = nullptr; // the cells (owned array)
    TextureRecord* record = nullptr;
    int32_t texture = -1;
    int32_t cellCount = 0;
    void* face = nullptr; // the FreeType face (owned by the font)
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t paddingX = 2, paddingY = 2;
};

class CFontVT {
  public:
    // A cleared font (Clear); the font list then calls LoadFromChunk.
    CFontVT();
    // The default font: for each character c from first to last a glyph {c, x, y, w, h,
    // shift w, offset 0} from the next four bytes of `table`; its own page entry covering
    // the 256 x 128 image on `texture`; "debug", size 10, bleed 0.5.
    CFontVT(const uint8_t* table, int32_t first, int32_t last, int32_t texture);
    // A font file: first raised to 0, last lowered to 255 (they do not limit the glyphs);
    // the file is looked up in the save area, then through the read path.
    CFontVT(const char* fileName, int32_t size, bool bold, bool italic, int32_t first,
            int32_t last);
    // A sprite font over the frames of sprite `sprite`, characters from the UTF-8 `map`.
    CFontVT(int32_t sprite, const char* map, int32_t proportional, int32_t separation);
    virtual ~CFontVT();
    CFontVT(const CFontVT&) = delete;
    CFontVT& operator=(const CFontVT&) = delete;

    // Fills the font from a FONT entry (the game data stays loaded while the font lives).
    bool LoadFromChunk(const uint8_t* entry, const uint8_t* base);
    // Frees what the font owns and resets every field to the cleared values.
    void Clear();
    // Frees the own texture (a glyph cache's) and sets it to -1.
    void InitTexture();
    void FreeTexture();

    // The glyph of `character`, the U+25AF glyph in its place when the font has one, or
    // null. A font-file glyph found here is brought into the cache.
    FontGlyph* FindGlyph(uint16_t character);
    int32_t GlyphShift(uint16_t character);
    // Sum of the glyph shifts (unscaled); 0 for null.
    int32_t TextWidth(const char16_t* text);
    int32_t LineHeight() const { return m_lineHeight; }

    const char* GetName() const { return m_name; }
    int32_t GetSize() const { return m_size; }
    bool IsBold() const { return m_bold != 0; }
    bool IsItalic() const { return m_italic != 0; }
    int32_t GetFirst() const { return m_first; }
    int32_t GetLast() const { return m_last; }
    int32_t GetSprite() const { return m_sprite; }
    int32_t GetGlyphCount() const { return m_glyphCount; }
    const FontGlyph* GetGlyph(int32_t i) const { return m_glyphs[i]; }
    float GetBleed() const { return m_bleed; }
    // The page entry when there is one (pageEntry set), else the own texture id.
    TPageEntry* GetPageEntry() const { return m_pageEntry; }
    int32_t GetTexture() const { return m_texture; }
    const GlyphCache& GetCache() const { return m_cache; }

    // One line with its pen starting at (x, y), the line's top. An empty text draws nothing.
    void Draw(float x, float y, const char16_t* text, uint32_t colour, float alpha);
    void DrawTransformed(float x, float y, const char16_t* text, float xscale, float yscale,
                         float angle, uint32_t colour, float alpha);
    // c1 to c2 along the top, c4 to c3 along the bottom of the whole line.
    void DrawColour(float x, float y, const char16_t* text, uint32_t c1, uint32_t c2,
                    uint32_t c3, uint32_t c4, float alpha);
    void DrawTransformedColour(float x, float y, const char16_t* text, float xscale,
                               float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                               uint32_t c4, float alpha);

  private:

    // The glyph table index of `character`, or -1.
    int32_t Search(uint16_t character) const;
    void LoadFontFile();
    // Cache: set-up on a side x side texture, and bringing a glyph into a cell.
    void CacheSetUp(int32_t side);
    void CacheAcquire(int32_t slot, FontGlyph* glyph);
    void CacheFree();
    void FreeGlyphs();
    // One glyph quad; corner colours as device words top-left, top-right, bottom-right,
    // bottom-left; false when the batch refused the vertices.
    bool EmitGlyph(const FontGlyph* glyph, float x0, float y0, float x1, float y1, float x2,
                   float y2, float x3, float y3, const uint32_t corners[4]);
    // Sprite-font glyphs through the sprite module; `unscaledOffset`: each frame stands at
    // the pen plus the glyph's unscaled offset (the unrotated transformed draw).
    void DrawSpriteFont(float x, float y, const char16_t* text, float xscale, float yscale,
                        float angle, bool general, const uint32_t colours[4], uint32_t colour,
                        float alpha, bool unscaledOffset = false);
    void DrawQuads(float x, float y, const char16_t* text, float xscale, float yscale,
                   float angle, bool rotate, bool gradient, const uint32_t colours[4],
                   float alpha);

    char* m_name = nullptr;
    int32_t m_size = 12;
    uint8_t m_bold = 0, m_italic = 0;
    uint32_t m_charset = 0;
    uint32_t m_antialias = 3;
    int32_t m_first = 32, m_last = 128;
    int32_t m_sprite = -1;
    int32_t m_lineHeight = 0;
    int32_t m_texture = -1;
    TPageEntry* m_pageEntry = nullptr;
    bool m_ownPageEntry = false;
    int32_t m_glyphCount = 0;
    FontGlyph** m_glyphs = nullptr;
    FontGlyph* m_ownGlyphs = nullptr; // the glyph records the font made (not game data)
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    float m_bleed = 0.0f;
    uint8_t* m_fileData = nullptr;
    int32_t m_fileSize = 0;
    GlyphCache m_cache;
    GlyphCacheCell** m_cacheCells = nullptr; // parallel to m_glyphs
};

// Starts and stops the FreeType library shared by every font-file font; a start-up
// failure prints "Error while initialising FreeType %d\n" and font files then load empty.
void Font_StartRasteriser();
void Font_StopRasteriser();
