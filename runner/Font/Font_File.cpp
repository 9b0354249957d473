// Fonts from font files: FreeType opens the file from memory, every character of the
// Unicode map becomes a glyph (measured, not rendered), and glyphs are rendered on first
// use into cells of the font's cache texture, the least recently acquired cell giving way.
// All FreeType calls of the runner are in this file.
#include "Font/Font_Class.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Debug/Debug_Overlay.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

namespace {

FT_Library g_library = nullptr;

// 26.6 fixed point to whole pixels, rounded up.
int32_t Pixels(FT_Pos value) {
    return static_cast<int32_t>((value + 63) >> 6);
}

constexpr uint32_t kClearPixel = 0x00FFFFFFu; // white at alpha 0 (bytes B, G, R, A)

} // namespace

void Font_StartRasteriser() {
    if (g_library != nullptr) return;
    FT_Error error = FT_Init_FreeType(&g_library);
    if (error != 0) {
        Console_Main->Output("Error while initialising FreeType %d\n", error);
        g_library = nullptr;
    }
}

void Font_StopRasteriser() {
    if (g_library != nullptr) FT_Done_FreeType(g_library);
    g_library = nullptr;
}

CFontVT::CFontVT(const char* fileName, int32_t size, bool bold, bool italic, int32_t first,
                 int32_t last) {
    Clear();
    m_name = String_Duplicate(fileName);
    m_size = size;
    m_bold = bold;
    m_italic = italic;
    m_first = std::max(first, 0);
    m_last = std::min(last, 255);
    LoadFontFile();
    if (m_texture < 0) InitTexture();
}

void CFontVT::LoadFontFile() {
    const char* name = m_name != nullptr ? m_name : "";
    int32_t size = 0;
    uint8_t* data = LoadSave_ReadSaveFile(name, &size);
    if (data == nullptr) data = LoadSave_ReadFile(name, &size);
    if (data == nullptr) {
        Console_Main->Output("FreeType :: unable to find font file %s\n", name);
        return;
    }
    m_fileData = data;
    m_fileSize = size;
    if (g_library == nullptr) Font_StartRasteriser();
    if (g_library == nullptr) return;

    FT_Face face = nullptr;
    FT_Error error = FT_New_Memory_Face(g_library, m_fileData, m_fileSize, 0, &face);
    if (error != 0) {
        Console_Main->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", error,
                             error, name);
        return;
    }
    m_cache.face = face;
    error = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(m_size) * 64, 0, 0);
    if (error != 0) {
        Console_Main->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n",
                             error, error);
        CacheFree();
        return;
    }
    error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error != 0) {
        Console_Main->Output(
            "FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", error,
            error);
        CacheFree();
        return;
    }

    int32_t ascender = Pixels(face->size->metrics.ascender);
    std::vector<FontGlyph> glyphs;
    FontGlyph space{32, 0, 0, 0, 0, 0, 0, 0};
    if (FT_Load_Char(face, 32, FT_LOAD_DEFAULT) == 0)
        space.shift = static_cast<int16_t>(Pixels(face->glyph->advance.x));
    glyphs.push_back(space);
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index)) {
        // Texts are UTF-16 units: characters beyond 16 bits can never be asked for.
        if (code > 0xFFFF) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        FontGlyph g{};
        g.character = static_cast<uint16_t>(code);
        g.x = g.y = -1;
        g.width = static_cast<int16_t>(Pixels(m.width));
        g.height = static_cast<int16_t>(Pixels(m.height) + ascender - Pixels(m.horiBearingY));
        g.shift = static_cast<int16_t>(Pixels(m.horiAdvance));
        g.offset = static_cast<int16_t>(Pixels(m.horiBearingX));
        glyphs.push_back(g);
    }
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const FontGlyph& a, const FontGlyph& b) { return a.character < b.character; });

    m_glyphCount = static_cast<int32_t>(glyphs.size());
    size_t count = glyphs.size();
    m_ownGlyphs = static_cast<FontGlyph*>(
        MemoryManager::Alloc(sizeof(FontGlyph) * count, __FILE__, __LINE__, false));
    m_glyphs = static_cast<FontGlyph**>(
        MemoryManager::Alloc(sizeof(FontGlyph*) * count, __FILE__, __LINE__, false));
    for (size_t i = 0; i < count; ++i) {
        m_ownGlyphs[i] = glyphs[i];
        m_glyphs[i] = &m_ownGlyphs[i];
    }
    m_lineHeight = Pixels(face->size->metrics.height);

    int64_t cellArea = static_cast<int64_t>(Pixels(face->size->metrics.max_advance) + 4) *
                       (m_lineHeight + 4);
    int32_t side = 512;
    while (cellArea > 0 && static_cast<int64_t>(side) * side / cellArea < 20 && side < 8192)
        side *= 2;
    CacheSetUp(side);
    m_cacheCells = static_cast<GlyphCacheCell**>(
        MemoryManager::Alloc(sizeof(GlyphCacheCell*) * count, __FILE__, __LINE__, true));
    m_texture = m_cache.texture;
    m_bleed = 0.0f;
}

// ---- Glyph cache -----------------------------------------------------------------------------

void CFontVT::CacheSetUp(int32_t side) {
    auto* face = static_cast<FT_Face>(m_cache.face);
    m_cache.texture = Texture_CreateEmpty(side, side, false);
    m_cache.record = Texture_GetNative(m_cache.texture);
    m_cache.textureWidth = side;
    m_cache.textureHeight = side;
    if (m_cache.record != nullptr && m_cache.record->pixels != nullptr) {
        int32_t tw = TextureRecord_Width(m_cache.record), th = TextureRecord_Height(m_cache.record);
        std::fill(m_cache.record->pixels, m_cache.record->pixels + static_cast<size_t>(tw) * th,
                  kClearPixel);
        TextureRecord_UpdateRect(m_cache.record, 0, 0, tw, th);
    }
    m_cache.cellWidth = std::max(Pixels(face->size->metrics.max_advance), 1);
    m_cache.cellHeight = std::max(Pixels(face->size->metrics.height), 1);
    m_cache.paddingX = m_cache.paddingY = 2;
    int32_t perRow = (side - 4) / (m_cache.cellWidth + 2);
    int32_t rows = (side - 4) / (m_cache.cellHeight + 2);
    m_cache.cellCount = std::max(perRow, 0) * std::max(rows, 0);
    m_cache.cells = new GlyphCacheCell[static_cast<size_t>(std::max(m_cache.cellCount, 1))];
    int32_t x = 2, y = 2;
    for (int32_t i = 0; i < m_cache.cellCount; ++i) {
        if (x > side - m_cache.cellWidth) {
            x = 2;
            y += m_cache.cellHeight + 2;
        }
        GlyphCacheCell& cell = m_cache.cells[i];
        cell.x = x;
        cell.y = y;
        cell.previous = i > 0 ? &m_cache.cells[i - 1] : nullptr;
        cell.next = i + 1 < m_cache.cellCount ? &m_cache.cells[i + 1] : nullptr;
        x += m_cache.cellWidth + 2;
    }
    m_cache.first = m_cache.cellCount > 0 ? &m_cache.cells[0] : nullptr;
    m_cache.last = m_cache.cellCount > 0 ? &m_cache.cells[m_cache.cellCount - 1] : nullptr;
}

void CFontVT::CacheAcquire(int32_t slot, FontGlyph* glyph) {
    GlyphCacheCell* cell = m_cache.last;
    if (cell == nullptr) return;
    // The least recently acquired cell moves to the front.
    if (cell != m_cache.first) {
        m_cache.last = cell->previous;
        m_cache.last->next = nullptr;
        cell->previous = nullptr;
        cell->next = m_cache.first;
        m_cache.first->previous = cell;
        m_cache.first = cell;
    }
    if (cell->glyph != nullptr) {
        // Vertices of this frame may still sample the cell: send them before it changes.
        if (cell->lastUsed == Frame_Counter) GraphicsFlush();
        cell->glyph->x = -1;
        cell->glyph->y = -1;
        for (int32_t i = 0; i < m_glyphCount; ++i)
            if (m_cacheCells[i] == cell) {
                m_cacheCells[i] = nullptr;
                break;
            }
    }
    cell->glyph = glyph;
    glyph->x = static_cast<int16_t>(cell->x);
    glyph->y = static_cast<int16_t>(cell->y);
    m_cacheCells[slot] = cell;

    TextureRecord* record = m_cache.record;
    if (record == nullptr || record->pixels == nullptr) return;
    int32_t tw = TextureRecord_Width(record), th = TextureRecord_Height(record);
    int32_t cw = std::min(m_cache.cellWidth, tw - cell->x), ch = std::min(m_cache.cellHeight, th - cell->y);
    for (int32_t row = 0; row < ch; ++row)
        std::fill_n(record->pixels + static_cast<size_t>(cell->y + row) * tw + cell->x, cw,
                    kClearPixel);

    auto* face = static_cast<FT_Face>(m_cache.face);
    FT_UInt index = FT_Get_Char_Index(face, glyph->character);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        int32_t top = Pixels(face->size->metrics.ascender - face->glyph->metrics.horiBearingY);
        for (int32_t r = 0; r < static_cast<int32_t>(bitmap.rows); ++r) {
            int32_t py = top + r;
            if (py < 0 || py >= ch) continue;
            const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
            uint32_t* dst = record->pixels + static_cast<size_t>(cell->y + py) * tw + cell->x;
            for (int32_t c = 0; c < static_cast<int32_t>(bitmap.width) && c < cw; ++c) {
                uint32_t alpha;
                switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_MONO: alpha = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0; break;
                case FT_PIXEL_MODE_GRAY:
                case FT_PIXEL_MODE_LCD:
                case FT_PIXEL_MODE_LCD_V: alpha = src[c]; break;
                case FT_PIXEL_MODE_GRAY2: alpha = ((src[c >> 2] >> (6 - 2 * (c & 3))) & 3u) * 63; break;
                case FT_PIXEL_MODE_GRAY4: alpha = ((src[c >> 1] >> (4 - 4 * (c & 1))) & 15u) * 7; break;
                default: continue;
                }
                dst[c] = alpha << 24 | 0xFFFFFFu;
            }
        }
    }
    TextureRecord_UpdateRect(record, cell->x, cell->y, cw, ch);
}

void CFontVT::CacheFree() {
    if (m_cache.face != nullptr) FT_Done_Face(static_cast<FT_Face>(m_cache.face));
    delete[] m_cache.cells;
    MemoryManager::Free(m_cacheCells);
    m_cacheCells = nullptr;
    m_cache = GlyphCache{};
}
