// The font object: construction of game-data and default fonts, glyph lookup, measuring,
// and drawing one line. Font files are in Font_File.cpp, sprite fonts in Font_Sprite.cpp.
#include "Font/Font_Class.h"

#include "Runner/Runner_GameData.h"

#include "Base/Common.h"
#include "Debug/Debug_Overlay.h"
#include "Sprite/Sprite_FontLink.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Colour.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Bytes are joined one by one as little-endian, so the pointer needs no alignment and the host's
// byte order doesn't matter: 2C 01 00 00 gives 300. Each byte is widened to unsigned first, so
// shifting a high top byte by 24 can't overflow a signed int.
int32_t ReadS32(const uint8_t* p) {
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                 static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(v);
}

float ReadF32(const uint8_t* p) {
    uint32_t v = static_cast<uint32_t>(ReadS32(p));
    float f;
    // Copying the bits avoids the undefined behaviour of reading an integer through a float
    // pointer. The bytes 00 00 80 3F give 1.0.
    std::memcpy(&f, &v, sizeof(f));
    return f;
}

// The device word of a game colour with alpha 0..1 (truncated, clamped to a byte).
uint32_t DeviceWord(uint32_t colour, float alpha) {
    float a = alpha * 255.0f;
    // Only NaN differs from itself; it becomes 0 here because converting it to an integer is
    // undefined. Alpha 0.5 gives 127.5, cut to 127, and alpha 2 is held at 255.
    int32_t byte = a != a ? 0 : static_cast<int32_t>(std::max(0.0f, std::min(255.0f, a)));
    return ConvertColourAlpha(colour & 0xFFFFFFu, static_cast<uint32_t>(byte));
}

// Corner numbers in bit 0 of blue and bit 0 of red: top-left 0/0, top-right 1/0,
// bottom-right 0/1, bottom-left 1/1.
void StampCorners(uint32_t corners[4]) {
    static const uint32_t kBits[4] = {0x000000u, 0x000001u, 0x010000u, 0x010001u};
    // Both marker bits are cleared before the corner's own are set, so the colour's previous low
    // bits can't be mistaken for a corner number. Blue and red change by at most 1 each.
    for (int i = 0; i < 4; ++i) corners[i] = (corners[i] & ~0x010001u) | kBits[i];
}

} // namespace

CFontVT::CFontVT() {
    // The member initialisers have already run, so Clear finds null pointers and a texture of -1,
    // not indeterminate values.
    Clear();
}

CFontVT::CFontVT(const uint8_t* table, int32_t first, int32_t last, int32_t texture) {
    Clear();
    // A last below first gives an empty font; 32 to 127 gives 96 glyphs. The allocations below ask
    // for at least one element even then.
    int32_t count = last >= first ? last - first + 1 : 0;
    m_ownGlyphs = static_cast<FontGlyph*>(MemoryManager::Alloc(
        sizeof(FontGlyph) * static_cast<size_t>(std::max(count, 1)), __FILE__, __LINE__, true));
    m_glyphs = static_cast<FontGlyph**>(MemoryManager::Alloc(
        sizeof(FontGlyph*) * static_cast<size_t>(std::max(count, 1)), __FILE__, __LINE__, true));
    int32_t tallest = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The table starts at `first`, not at character 0: with first 32, the letter A (65) is
        // entry 33 and its bytes start at 132. Codes rise with i, which gives the sorted order
        // Search depends on.
        const uint8_t* g = table + i * 4;
        FontGlyph& glyph = m_ownGlyphs[i];
        glyph = FontGlyph{static_cast<uint16_t>(first + i), g[0], g[1], g[2], g[3], g[2], 0, 0};
        m_glyphs[i] = &glyph;
        tallest = std::max<int32_t>(tallest, g[3]);
    }
    m_glyphCount = count;
    // The texture id goes into the page entry and m_texture stays -1, so FreeTexture doesn't free
    // the image this font merely borrows. The entry comes from new, and m_ownPageEntry tells Clear
    // to delete it.
    m_pageEntry = new TPageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128,
                                 static_cast<int16_t>(texture)};
    m_ownPageEntry = true;
    m_name = String_Duplicate("debug");
    m_size = 10;
    m_first = first;
    m_last = last;
    m_bleed = 0.5f;
    m_lineHeight = tallest;
}

CFontVT::~CFontVT() {
    Clear();
}

// Game-data fonts have no m_ownGlyphs, so for them just the pointer array goes and the records
// stay in the game data. The zero count makes a later Search end at once without touching the null
// table.
void CFontVT::FreeGlyphs() {
    MemoryManager::Free(m_glyphs);
    MemoryManager::Free(m_ownGlyphs);
    m_glyphs = nullptr;
    m_ownGlyphs = nullptr;
    m_glyphCount = 0;
}

void CFontVT::Clear() {
    MemoryManager::Free(m_name);
    m_name = nullptr;
    CacheFree();
    MemoryManager::Free(m_fileData);
    m_fileData = nullptr;
    m_fileSize = 0;
    FreeTexture();
    FreeGlyphs();
    // An entry set by LoadFromChunk points into the game data and must not be deleted. The flag
    // has to be tested before it is reset below.
    if (m_ownPageEntry) delete m_pageEntry;
    m_pageEntry = nullptr;
    m_ownPageEntry = false;
    m_size = 12;
    m_bold = m_italic = 0;
    m_charset = 0;
    m_antialias = 3;
    m_first = 32;
    m_last = 128;
    m_sprite = -1;
    m_scaleX = m_scaleY = 1.0f;
    m_bleed = 0.0f;
    m_lineHeight = 0;
}

// Fills the font in place after a Clear. The glyph count and table are set once every check has
// passed, so a false return leaves a font with no glyphs, although the page entry and some fields
// may already be filled. The page entry and glyph records are used where they lie, so
// m_ownPageEntry and m_ownGlyphs keep their cleared values.
bool CFontVT::LoadFromChunk(const uint8_t* entry, const uint8_t* base) {
    Clear();
    // Every part of the entry must lie inside the game data before it is used: the fixed
    // fields, the glyph table, each glyph record, the page entry and the name.
    const uint32_t at = static_cast<uint32_t>(entry - base);
    // The fixed part is eleven 4-byte words, at offsets 0 to 40; the table of glyph offsets starts
    // at 44.
    if (GameData_At(at, 44) == nullptr) return false;
    uint32_t page = static_cast<uint32_t>(ReadS32(entry + 28));
    // Offset 0 means the font has no page entry. Odd offsets are refused because the entry is read
    // in place as a struct with 16-bit fields; the glyph records below are held to the same rule.
    if (page != 0 && (page % 2 != 0 || GameData_At(page, sizeof(TPageEntry)) == nullptr))
        return false;
    m_pageEntry = page != 0 ? reinterpret_cast<TPageEntry*>(const_cast<uint8_t*>(base) + page)
                            : nullptr;
    m_size = ReadS32(entry + 8);
    m_bold = ReadS32(entry + 12) != 0;
    m_italic = ReadS32(entry + 16) != 0;
    // Three values share this word: the first character in the low 16 bits, the charset in the
    // next 8, and the antialias level plus one in the top 8. A zero charset or antialias byte
    // keeps the value from Clear. For example, 0x03000020 gives first 32, antialias 2 and the
    // charset unchanged.
    uint32_t word = static_cast<uint32_t>(ReadS32(entry + 20));
    if ((word >> 16 & 0xFFu) != 0) m_charset = word >> 16 & 0xFFu;
    if ((word >> 24) != 0) m_antialias = (word >> 24) - 1;
    m_first = static_cast<int32_t>(word & 0xFFFFu);
    m_last = ReadS32(entry + 24);
    m_scaleX = ReadF32(entry + 32);
    m_scaleY = ReadF32(entry + 36);
    int32_t count = ReadS32(entry + 40);
    // The sign is tested first, since the unsigned cast would turn -1 into a huge count.
    if (count < 0 || GameData_Items(at + 44, static_cast<uint64_t>(count), 4) == nullptr) {
        const char* text = GameData_Text(static_cast<uint32_t>(ReadS32(entry)));
        GameData_Refuse("chunk FONT: font " + GameData_SafeText(text != nullptr ? text : "") +
                        ": glyph count " + std::to_string(count) + " does not fit the data");
        return false;
    }
    // All offsets are checked in a pass of their own, before anything is allocated, so a bad one
    // leaves no half-filled table.
    for (int32_t i = 0; i < count; ++i) {
        uint32_t glyph = static_cast<uint32_t>(ReadS32(entry + 44 + 4 * i));
        if (glyph % 2 != 0 || GameData_At(glyph, sizeof(FontGlyph)) == nullptr) return false;
    }
    uint32_t name = static_cast<uint32_t>(ReadS32(entry + 4));
    if (!GameData_TextValid(name)) return false;
    m_glyphCount = count;
    m_glyphs = static_cast<FontGlyph**>(
        MemoryManager::Alloc(sizeof(FontGlyph*) * static_cast<size_t>(std::max(m_glyphCount, 1)),
                             __FILE__, __LINE__, true));
    for (int32_t i = 0; i < m_glyphCount; ++i) {
        uint32_t glyph = static_cast<uint32_t>(ReadS32(entry + 44 + 4 * i));
        m_glyphs[i] = reinterpret_cast<FontGlyph*>(const_cast<uint8_t*>(base) + glyph);
        // Clear left the line height at 0, so this ends as the height of the tallest glyph.
        m_lineHeight = std::max<int32_t>(m_lineHeight, m_glyphs[i]->height);
    }
    m_name = String_Duplicate(name != 0 ? reinterpret_cast<const char*>(base + name) : "");
    return true;
}

void CFontVT::InitTexture() {
    FreeTexture();
}

void CFontVT::FreeTexture() {
    if (m_texture >= 0) Texture_Free(m_texture);
    // This needs the old id, so m_texture is reset last. When both are already -1 the test also
    // holds and merely clears the record.
    if (m_cache.texture == m_texture) {
        // The cache's texture is gone: every glyph must be rendered again into a new one.
        m_cache.texture = -1;
        m_cache.record = nullptr;
    }
    m_texture = -1;
}

// ---- Lookup and measuring ----------------------------------------------------------------

int32_t CFontVT::Search(uint16_t character) const {
    // Binary search, valid only while m_glyphs is in ascending character order. An empty table
    // starts with high at -1 and skips the loop. With codes 32, 65 and 97, a search for 97 tries
    // slot 1, moves low to 2 and finds it there.
    int32_t low = 0, high = m_glyphCount - 1;
    while (low <= high) {
        int32_t mid = low + (high - low) / 2;
        uint16_t code = m_glyphs[mid]->character;
        if (code == character) return mid;
        if (code < character)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

FontGlyph* CFontVT::FindGlyph(uint16_t character) {
    int32_t slot = Search(character);
    if (slot < 0) {
        // The replacement itself was the one missing, so a second search would fail as well.
        if (character == kFontMissingGlyph) return nullptr;
        slot = Search(kFontMissingGlyph);
        if (slot < 0) return nullptr;
    }
    FontGlyph* glyph = m_glyphs[slot];
    if (m_cacheCells != nullptr) {
        // Both coordinates at -1 mark a glyph that has no place in the cache texture yet. It is
        // acquired before the caller sees it, so the rectangle can be used straight away.
        if (glyph->x == -1 && glyph->y == -1) CacheAcquire(slot, glyph);
        // Measuring comes through here too, so it counts as a use just as drawing does. The slot
        // is tested again because it may hold no cell.
        if (m_cacheCells[slot] != nullptr) m_cacheCells[slot]->lastUsed = Frame_Counter;
    }
    return glyph;
}

int32_t CFontVT::GlyphShift(uint16_t character) {
    // Going through FindGlyph makes measured widths agree with drawing: a missing character counts
    // with the replacement's shift, or 0 when there is none. For a font-file font, measuring can
    // therefore bring glyphs into the cache.
    const FontGlyph* glyph = FindGlyph(character);
    return glyph != nullptr ? glyph->shift : 0;
}

int32_t CFontVT::TextWidth(const char16_t* text) {
    if (text == nullptr) return 0;
    int32_t width = 0;
    for (const char16_t* c = text; *c != 0; ++c) width += GlyphShift(static_cast<uint16_t>(*c));
    return width;
}

// ---- Drawing -------------------------------------------------------------------------------

bool CFontVT::EmitGlyph(const FontGlyph* glyph, float x0, float y0, float x1, float y1, float x2,
                        float y2, float x3, float y3, const uint32_t corners[4]) {
    int32_t id = m_pageEntry != nullptr ? m_pageEntry->textureId : m_texture;
    const TextureEntry* entry = TextureTable_Entry(id);
    TextureRecord* record = Texture_GetNative(id);
    if (entry == nullptr) return false;
    // Six vertices of 24 bytes: position, depth, colour and texture coordinates for two triangles.
    auto* v = static_cast<PrimitiveVertex*>(Graphics_AllocVerts(kPrimTriangleList, record, 24, 6));
    if (v == nullptr) return false;
    // A size of zero is replaced by 1 so the divisions below stay finite.
    float tw = entry->width > 0 ? entry->width : 1.0f, th = entry->height > 0 ? entry->height : 1.0f;
    float b = m_bleed, uL, vT, uR, vB;
    if (m_pageEntry != nullptr) {
        // The bleed widens the source by b texels on each side, matching the b that DrawQuads adds
        // to the corners. With sourceX 0, x 10, width 8 and b 0.5 on a 256-wide texture, u runs
        // from 9.5/256 to 18.5/256.
        uL = (m_pageEntry->sourceX + glyph->x - b) / tw;
        vT = (m_pageEntry->sourceY + glyph->y - b) / th;
        uR = (m_pageEntry->sourceX + glyph->x + glyph->width + b) / tw;
        vB = (m_pageEntry->sourceY + glyph->y + glyph->height + b) / th;
    } else {
        uL = glyph->x / tw;
        vT = glyph->y / th;
        uR = (glyph->x + glyph->width) / tw;
        vB = (glyph->y + glyph->height) / th;
    }
    uint32_t c[4] = {corners[0], corners[1], corners[2], corners[3]};
    if (CornerIdEnabled != 0) StampCorners(c);
    float z = Graphics_Matrices.drawDepth;
    v[0] = PrimitiveVertex{x0, y0, z, c[0], uL, vT};
    v[1] = PrimitiveVertex{x1, y1, z, c[1], uR, vT};
    v[2] = PrimitiveVertex{x2, y2, z, c[2], uR, vB};
    // The second triangle reuses the bottom-right and top-left vertices, so the two share that
    // diagonal exactly.
    v[3] = v[2];
    v[4] = PrimitiveVertex{x3, y3, z, c[3], uL, vB};
    v[5] = v[0];
    return true;
}

// Quads of the glyph texture. `rotate`: the transformed form at a non-zero angle.
void CFontVT::DrawQuads(float x, float y, const char16_t* text, float xscale, float yscale,
                        float angle, bool rotate, bool gradient, const uint32_t colours[4],
                        float alpha) {
    int32_t id = m_pageEntry != nullptr ? m_pageEntry->textureId : m_texture;
    if (id < 0) return;
    float a = angle * kPiSingle / 180.0f, c = std::cos(a), s = std::sin(a);
    float b = m_bleed, px = x, py = y;
    int32_t total = gradient ? TextWidth(text) : 0, before = 0;
    uint32_t corners[4];
    for (const char16_t* ch = text; *ch != 0; ++ch) {
        const FontGlyph* glyph = FindGlyph(static_cast<uint16_t>(*ch));
        if (glyph == nullptr) continue;
        if (gradient) {
            // Each glyph takes its share of the line's gradient, measured in unscaled shifts. With
            // shifts 10 and 30 the total is 40: the first glyph spans 0 to 0.25 and the second
            // 0.25 to 1. A total of 0 would divide by zero, so it uses 0.
            float t0 = total != 0 ? static_cast<float>(before) / total : 0.0f;
            float t1 = total != 0 ? static_cast<float>(before + glyph->shift) / total : 0.0f;
            corners[0] = DeviceWord(Colour_Merge(colours[0], colours[1], t0), alpha);
            corners[1] = DeviceWord(Colour_Merge(colours[0], colours[1], t1), alpha);
            corners[2] = DeviceWord(Colour_Merge(colours[3], colours[2], t1), alpha);
            corners[3] = DeviceWord(Colour_Merge(colours[3], colours[2], t0), alpha);
            before += glyph->shift;
        } else {
            corners[0] = corners[1] = corners[2] = corners[3] = DeviceWord(colours[0], alpha);
        }
        bool drawn;
        if (!rotate) {
            float left = px + glyph->offset * xscale;
            float x0 = left - b, y0 = py - b;
            float x1 = left + b + glyph->width * xscale, y1 = py + b + glyph->height * yscale;
            drawn = EmitGlyph(glyph, x0, y0, x1, y0, x1, y1, x0, y1, corners);
            px += glyph->shift * xscale;
        } else {
            // Y grows downwards, so a counter-clockwise turn subtracts the sine part. At 90
            // degrees a shift of 10 moves the pen 10 up, and the glyph's height extends to the
            // right.
            float tlx = px + glyph->offset * xscale * c, tly = py - glyph->offset * xscale * s;
            float trx = tlx + glyph->width * xscale * c, try_ = tly - glyph->width * xscale * s;
            float dx = glyph->height * yscale * s, dy = glyph->height * yscale * c;
            drawn = EmitGlyph(glyph, tlx - b, tly - b, trx - b, try_ - b, trx + dx + b,
                              try_ + dy + b, tlx + dx + b, tly + dy + b, corners);
            px += glyph->shift * xscale * c;
            py -= glyph->shift * xscale * s;
        }
        // A refused quad ends the line; the remaining glyphs are not tried.
        if (!drawn) return;
    }
}

void CFontVT::Draw(float x, float y, const char16_t* text, uint32_t colour, float alpha) {
    if (text == nullptr || *text == 0) return;
    uint32_t colours[4] = {colour, colour, colour, colour};
    // Sprite fonts must branch off here: their glyph width is a frame number, which DrawQuads
    // would take for a size in pixels.
    if (m_sprite >= 0) {
        DrawSpriteFont(x, y, text, m_scaleX, m_scaleY, 0.0f, false, colours, colour, alpha);
        return;
    }
    DrawQuads(x, y, text, m_scaleX, m_scaleY, 0.0f, false, false, colours, alpha);
}

void CFontVT::DrawTransformed(float x, float y, const char16_t* text, float xscale, float yscale,
                              float angle, uint32_t colour, float alpha) {
    if (text == nullptr || *text == 0) return;
    uint32_t colours[4] = {colour, colour, colour, colour};
    if (m_sprite >= 0) {
        // Unrotated, the glyph offsets are not scaled (only the frames and the advance are).
        DrawSpriteFont(x, y, text, xscale, yscale, angle, false, colours, colour, alpha,
                       std::fabs(angle) < 0.001f);
        return;
    }
    bool rotate = std::fabs(angle) >= 0.001f;
    DrawQuads(x, y, text, xscale, yscale, rotate ? angle : 0.0f, rotate, false, colours, alpha);
}

// The coloured forms draw each glyph through the general quad draw of the page entry or
// the texture (source rectangle = the glyph rectangle), or a sprite frame's general draw.
void CFontVT::DrawColour(float x, float y, const char16_t* text, uint32_t c1, uint32_t c2,
                         uint32_t c3, uint32_t c4, float alpha) {
    if (text == nullptr || *text == 0) return;
    uint32_t colours[4] = {c1, c2, c3, c4};
    if (m_sprite >= 0) {
        DrawSpriteFont(x, y, text, m_scaleX, m_scaleY, 0.0f, true, colours, c1, alpha);
        return;
    }
    // Without a page entry the font's own scale is ignored and the line is drawn at 1.
    float scaleX = m_pageEntry == nullptr ? 1.0f : m_scaleX;
    float scaleY = m_pageEntry == nullptr ? 1.0f : m_scaleY;
    DrawTransformedColour(x, y, text, scaleX, scaleY, 0.0f, c1, c2, c3, c4, alpha);
}

void CFontVT::DrawTransformedColour(float x, float y, const char16_t* text, float xscale,
                                    float yscale, float angle, uint32_t c1, uint32_t c2,
                                    uint32_t c3, uint32_t c4, float alpha) {
    if (text == nullptr || *text == 0) return;
    uint32_t colours[4] = {c1, c2, c3, c4};
    if (m_sprite >= 0) {
        DrawSpriteFont(x, y, text, xscale, yscale, angle, true, colours, c1, alpha);
        return;
    }
    if (m_pageEntry == nullptr && m_texture < 0) return;
    float a = angle * kPiSingle / 180.0f, c = std::cos(a), s = std::sin(a);
    int32_t total = TextWidth(text), before = 0;
    float px = x, py = y;
    for (const char16_t* ch = text; *ch != 0; ++ch) {
        const FontGlyph* glyph = FindGlyph(static_cast<uint16_t>(*ch));
        if (glyph == nullptr) continue;
        float t0 = total != 0 ? static_cast<float>(before) / total : 0.0f;
        float t1 = total != 0 ? static_cast<float>(before + glyph->shift) / total : 0.0f;
        // The right edge of one glyph and the left edge of the next use the same fraction, so the
        // colours join without a step. The bottom runs from c4 on the left to c3 on the right.
        uint32_t tl = Colour_Merge(c1, c2, t0), tr = Colour_Merge(c1, c2, t1);
        uint32_t br = Colour_Merge(c4, c3, t1), bl = Colour_Merge(c4, c3, t0);
        float gx = px + glyph->offset * xscale * c, gy = py - glyph->offset * xscale * s;
        // Both general draws get the angle in radians (a), unlike the sprite hooks in
        // DrawSpriteFont, which get degrees.
        if (m_pageEntry != nullptr)
            TPageEntry_DrawGeneral(m_pageEntry, glyph->x, glyph->y, glyph->width, glyph->height,
                                   gx, gy, xscale, yscale, a, tl, tr, br, bl, alpha);
        else
            Texture_DrawGeneral(m_texture, glyph->x, glyph->y, glyph->width, glyph->height, gx,
                                gy, xscale, yscale, a, tl, tr, br, bl, alpha);
        before += glyph->shift;
        // The pen moves by the shift alone; the left offset goes into gx and gy and doesn't build
        // up along the line.
        px += glyph->shift * xscale * c;
        py -= glyph->shift * xscale * s;
    }
}

// Sprite fonts: a space only advances; any other glyph draws its frame. `general`: the
// coloured forms (corner colours merged along the line).
void CFontVT::DrawSpriteFont(float x, float y, const char16_t* text, float xscale, float yscale,
                             float angle, bool general, const uint32_t colours[4], uint32_t colour,
                             float alpha, bool unscaledOffset) {
    if (!FontSprite_Exists(m_sprite)) return;
    bool rotate = std::fabs(angle) >= 0.001f;
    // Below the threshold the cosine and sine are exactly 1 and 0, so an unrotated line keeps its
    // y without rounding drift.
    float a = angle * kPiSingle / 180.0f, c = rotate ? std::cos(a) : 1.0f,
          s = rotate ? std::sin(a) : 0.0f;
    int32_t total = general ? TextWidth(text) : 0, before = 0;
    float px = x, py = y;
    for (const char16_t* ch = text; *ch != 0; ++ch) {
        const FontGlyph* glyph = FindGlyph(static_cast<uint16_t>(*ch));
        if (glyph == nullptr) continue;
        // This tests the glyph found, not the character in the text, so a character shown through
        // the replacement glyph is still drawn.
        if (glyph->character != 32) {
            float offset = unscaledOffset ? glyph->offset : glyph->offset * xscale;
            float gx = px + offset * c, gy = py - offset * s;
            if (general) {
                float t0 = total != 0 ? static_cast<float>(before) / total : 0.0f;
                float t1 = total != 0 ? static_cast<float>(before + glyph->shift) / total : 0.0f;
                // With no hook set the frame is skipped, but the pen still advances below.
                if (Font_Sprites.drawGeneral != nullptr)
                    Font_Sprites.drawGeneral(m_sprite, glyph->width, gx, gy, xscale, yscale, angle,
                                             Colour_Merge(colours[0], colours[1], t0),
                                             Colour_Merge(colours[0], colours[1], t1),
                                             Colour_Merge(colours[3], colours[2], t1),
                                             Colour_Merge(colours[3], colours[2], t0), alpha);
            } else if (Font_Sprites.draw != nullptr) {
                Font_Sprites.draw(m_sprite, glyph->width, gx, gy, xscale, yscale,
                                  rotate ? angle : 0.0f, colour, alpha);
            }
        }
        // Spaces count here as well, because TextWidth included them in the total; otherwise the
        // gradient would fall short of its end colour.
        before += glyph->shift;
        px += glyph->shift * xscale * c;
        py -= glyph->shift * xscale * s;
    }
}
