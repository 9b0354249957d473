// The nine-piece frame of the game's boxes: `sSaveMenuBorder` frames 0-8, 16 x 16 pieces,
// corners at scale 1, edges and centre stretched over what lies between the corners. The
// dialogue lines and the shop and prayer menus are framed alike.
#pragma once

#include "vtl.h"

namespace box_border {

// Where a piece goes: its sprite frame, its corner of the frame's rectangle (0 the left or
// top edge, 1 the right or bottom edge less one piece, with +16 when it starts after the
// corner piece) and whether it stretches across the fill width or height.
struct Piece {
    int32_t frame;
    int32_t at_right, x_shift; // x = (at_right ? x2 - 16 : x1) + x_shift
    int32_t at_bottom, y_shift;
    bool fill_w, fill_h;
};

// Drawn in this order: right, left, top and bottom edges, centre, then the four corners.
inline constexpr Piece kPieces[] = {
    {4, 1, 0, 0, 16, false, true},  // right edge
    {5, 0, 0, 0, 16, false, true},  // left edge
    {6, 0, 16, 0, 0, true, false},  // top edge
    {7, 0, 16, 1, 0, true, false},  // bottom edge
    {8, 0, 16, 0, 16, true, true},  // centre
    {0, 0, 0, 0, 0, false, false},  // top-left corner
    {1, 0, 0, 1, 0, false, false},  // bottom-left corner
    {2, 1, 0, 1, 0, false, false},  // bottom-right corner
    {3, 1, 0, 0, 0, false, false},  // top-right corner
};

// The frame around the rectangle (x1, y1)-(x2, y2), white, at `alpha`.
inline void Draw(CInstance* self, CInstance* other, const vtl::Value& x1, const vtl::Value& y1,
                 const vtl::Value& x2, const vtl::Value& y2, const vtl::Value& alpha) {
    const vtl::Value fill_w = vtl::max(x2 - x1 - 32, 0);
    const vtl::Value fill_h = vtl::max(y2 - y1 - 32, 0);
    for (const Piece& piece : kPieces) {
        const vtl::Value px = (piece.at_right != 0 ? x2 - 16 : x1) + piece.x_shift;
        const vtl::Value py = (piece.at_bottom != 0 ? y2 - 16 : y1) + piece.y_shift;
        const vtl::Value xscale = piece.fill_w ? fill_w / 16 : vtl::Value(1);
        const vtl::Value yscale = piece.fill_h ? fill_h / 16 : vtl::Value(1);
        vtl::draw_sprite_ext(self, other, sSaveMenuBorder, piece.frame, px, py, xscale, yscale, 0,
                             16777215, alpha);
    }
}

} // namespace box_border
