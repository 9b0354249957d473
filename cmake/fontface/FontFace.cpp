// Build-time tool: renders the printable ASCII characters of a monospaced TrueType face
// into the runner's default-font cells and writes them as a C++ table.
//
//   qf_fontface FACE.ttf OUTPUT.inc
//
// Each character is one 8 x 12 cell, one byte per row (bit 7 the leftmost pixel). The ink
// stays in the top-left 7 x 11 pixels, so the half pixel of bleed that the default font
// draws round every glyph only ever samples blank pixels of the neighbouring cells.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdint>

namespace {

constexpr int kFirst = 32, kLast = 126;
constexpr int kCellWidth = 8, kCellHeight = 12;
constexpr int kInkWidth = 7, kInkHeight = 11;
constexpr int kPixelSize = 10; // the face's pixel size: capitals 8 rows, descenders 2
constexpr int kBaseline = 8;  // the row the baseline runs under

bool Render(FT_Face face, int c, uint8_t rows[kCellHeight]) {
    for (int y = 0; y < kCellHeight; ++y) rows[y] = 0;
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return false;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& b = g->bitmap;
    // Centred in the ink width (the face's advance is about 6 pixels).
    int advance = static_cast<int>(g->advance.x >> 6);
    int left = g->bitmap_left + (kInkWidth - advance) / 2;
    int top = kBaseline + 1 - g->bitmap_top;
    for (unsigned int y = 0; y < b.rows; ++y)
        for (unsigned int x = 0; x < b.width; ++x) {
            if (!(b.buffer[y * b.pitch + x / 8] & (0x80 >> (x % 8)))) continue;
            int px = left + static_cast<int>(x), py = top + static_cast<int>(y);
            if (px < 0 || px >= kInkWidth || py < 0 || py >= kInkHeight) continue;
            rows[py] |= static_cast<uint8_t>(0x80 >> px);
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FACE.ttf OUTPUT.inc\n", argv[0]);
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
        std::fprintf(stderr, "%s: cannot open the face %s\n", argv[0], argv[1]);
        return 1;
    }
    FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    std::fprintf(out, "// Made at build time from %s by qf_fontface.\n", argv[1]);
    std::fprintf(out, "// Characters %d to %d, %d rows of %d pixels each, bit 7 leftmost.\n",
                 kFirst, kLast, kCellHeight, kCellWidth);
    std::fprintf(out, "static const uint8_t kFontFaceRows[%d][%d] = {\n", kLast - kFirst + 1,
                 kCellHeight);
    for (int c = kFirst; c <= kLast; ++c) {
        uint8_t rows[kCellHeight];
        if (!Render(face, c, rows)) {
            std::fprintf(stderr, "%s: the face has no character %d\n", argv[0], c);
            return 1;
        }
        std::fprintf(out, "    {");
        for (int y = 0; y < kCellHeight; ++y) std::fprintf(out, "%s0x%02X", y ? ", " : "", rows[y]);
        std::fprintf(out, "}, // %d\n", c);
    }
    std::fprintf(out, "};\n");
    std::fclose(out);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
