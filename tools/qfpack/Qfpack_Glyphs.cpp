/*
 * Turns a font file into one-bit glyph images through FreeType. Glyphs_Render reads the file into
 * memory, opens a face on those bytes, derives the line's height and baseline from the face's
 * metrics and has RenderOne place each character's ink on that line. The bytes have to outlive the
 * face, because FreeType reads from the buffer it is given and makes no copy.
 */
#include "Qfpack_Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>

namespace qfpack {
namespace {

// Whole pixels of a 26.6 value, rounded up.
int32_t Pixels(FT_Pos value) {
    // A 26.6 value counts 64ths of a pixel, so adding 63 before the shift rounds up: 640 gives 10,
    // 641 gives 11.
    return static_cast<int32_t>((value + 63) >> 6);
}

// The library and face, released on every way out.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        // The face goes first: FT_Done_FreeType also destroys the faces still open in its library,
        // and closing one after that would touch freed memory.
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

// One character's ink, placed on its line.
RenderedGlyph RenderOne(FT_Face face, uint16_t character, int32_t lineHeight, int32_t ascender) {
    RenderedGlyph glyph;
    glyph.character = character;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // A character that fails to load keeps its place in the list, with no ink and an advance of 0.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return glyph;
    const FT_GlyphSlot slot = face->glyph;
    glyph.advance = Pixels(slot->advance.x);
    const FT_Bitmap& bitmap = slot->bitmap;
    const int32_t width = static_cast<int32_t>(bitmap.width),
                  rows = static_cast<int32_t>(bitmap.rows);
    std::vector<uint8_t> line(static_cast<size_t>(std::max(width, 0)) * lineHeight, 0);
    int32_t left = width, right = -1;
    for (int32_t y = 0; y < rows; ++y) {
        // bitmap_top counts up from the baseline: with ascender 12 and bitmap_top 9 the first row
        // lands on line row 3. Rows outside the line are cut off.
        const int32_t at = ascender - slot->bitmap_top + y;
        if (at < 0 || at >= lineHeight) continue;
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int32_t x = 0; x < width; ++x) {
            // One-bit rows hold the leftmost pixel in the top bit: x 10 is bit 5 of byte 1.
            const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                ? (row[x / 8] >> (7 - x % 8) & 1) != 0
                                : row[x] >= 128;
            if (!on) continue;
            line[static_cast<size_t>(at) * width + x] = 255;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (right < left) return glyph;
    glyph.inkLeft = slot->bitmap_left + left;
    glyph.inkWidth = right - left + 1;
    glyph.ink.assign(static_cast<size_t>(glyph.inkWidth) * lineHeight, 0);
    for (int32_t y = 0; y < lineHeight; ++y)
        std::copy_n(&line[static_cast<size_t>(y) * width + left], glyph.inkWidth,
                    &glyph.ink[static_cast<size_t>(y) * glyph.inkWidth]);
    return glyph;
}

} // namespace

bool Glyphs_Render(const std::string& file, int32_t pixelSize,
                   const std::vector<uint16_t>& characters, RenderedFace* out, std::string* error) {
    // The whole file in one read.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (!bytes.empty() && !(in.seekg(0) && in.read(reinterpret_cast<char*>(bytes.data()), size))) {
        *error = "can't read the font file '" + file + "'";
        return false;
    }
    if (bytes.empty()) {
        *error = "can't read the font file '" + file + "'";
        return false;
    }
    if (pixelSize < 1 || pixelSize > 256) {
        *error = "a rendered size lies between 1 and 256 pixels";
        return false;
    }
    // Declared after `bytes`, so it is destroyed before the buffer it reads from.
    Face f;
    if (FT_Init_FreeType(&f.library) != 0 ||
        FT_New_Memory_Face(f.library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                           &f.face) != 0) {
        *error = "'" + file + "' is not a font file FreeType reads";
        return false;
    }
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Select_Charmap(f.face, FT_ENCODING_UNICODE) != 0) {
        *error =
            "'" + file + "' has no Unicode characters at " + std::to_string(pixelSize) + " pixels";
        return false;
    }
    out->ascender = Pixels(f.face->size->metrics.ascender);
    // The descender is negative below the baseline, hence the minus: ascender 12 and descender -3
    // make 15 rows.
    out->lineHeight = out->ascender + Pixels(-f.face->size->metrics.descender);
    out->glyphs.clear();
    for (uint16_t c : characters)
        out->glyphs.push_back(RenderOne(f.face, c, out->lineHeight, out->ascender));
    return true;
}

} // namespace qfpack
