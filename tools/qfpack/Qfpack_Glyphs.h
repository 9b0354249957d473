// Glyph images of real letters: the builder renders the characters of a font file (a
// TrueType or OpenType file of the system's font packages) through FreeType, hinted and
// one bit deep, so that small text stays crisp on the game's low-resolution view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qfpack {

// One rendered character: its ink on a line `lineHeight` rows high whose baseline lies
// `ascender` rows below the line's top. Ink pixel (x, y) is inkLeft + x columns right of the
// pen and y rows below the line's top.
struct RenderedGlyph {
    uint16_t character = 0;
    int32_t advance = 0;               // pen advance, whole pixels
    int32_t inkLeft = 0, inkWidth = 0; // the columns that hold ink (inkWidth 0: none)
    std::vector<uint8_t> ink;          // lineHeight rows of inkWidth bytes, 255 ink, 0 none
};

struct RenderedFace {
    int32_t lineHeight = 0, ascender = 0;
    std::vector<RenderedGlyph> glyphs; // in the order asked
};

// Renders `characters` of the font file at `pixelSize` pixels to the em. A character the
// face lacks gets the face's missing-character glyph. False with a reason in `error` when the
// file can't be read or is not a font.
bool Glyphs_Render(const std::string& file, int32_t pixelSize,
                   const std::vector<uint16_t>& characters, RenderedFace* out, std::string* error);

} // namespace qfpack
