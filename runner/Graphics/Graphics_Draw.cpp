// The draw state, points, lines, triangles, rectangles and clearing.
#include "Graphics/Graphics_Draw.h"

#include "Graphics/Graphics_DrawVertex.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics_API/Graphics_Device.h"

#include <cmath>
#include <utility>

using namespace DrawVertex;

// Kept as a device word (0xAARRGGBB), ready to store in vertices; it starts as opaque black. Its
// top byte must equal DrawAlpha, and both setters below maintain that.
uint32_t DrawColour = 0xFF000000u;
uint32_t DrawAlpha = 255;

// ---- Draw state ---------------------------------------------------------------------------

void Draw_SetColour(uint32_t colour) {
    // The alpha comes from DrawAlpha; a top byte in `colour` has no effect.
    DrawColour = ConvertColourAlpha(colour, DrawAlpha);
}

void Draw_SetAlpha(float alpha) {
    if (alpha > 1.0f) alpha = 1.0f;
    // The negated test also turns NaN into 0, before the conversion to an integer.
    if (!(alpha >= 0.0f)) alpha = 0.0f;
    DrawAlpha = static_cast<uint32_t>(alpha * 255.0f);
    // Replaces just the top byte, as the other three are already in device order.
    DrawColour = (DrawColour & 0x00FFFFFFu) | DrawAlpha << 24;
}

// Swaps red and blue back to game order but leaves the alpha in the top byte: opaque red, held as
// 0xFFFF0000, comes back as 0xFF0000FF.
uint32_t Draw_GetColour() {
    return DrawAlpha << 24 | (DrawColour & 0xFF) << 16 | (DrawColour & 0xFF00) |
           ((DrawColour >> 16) & 0xFF);
}

float Draw_GetAlpha() {
    // The alpha has been cut to a byte, so setting 0.5 reads back as 127 / 255, about 0.498.
    return static_cast<float>(DrawAlpha) / 255.0f;
}

void Draw_SetBlendMode(int32_t mode) {
    RenderState_SetBlendMode(mode);
}

void Draw_Clear(uint32_t colour) {
    GraphicsFlush();
    Graphics_Clear(colour, 1.0f, 0, 7);
}

void Draw_ClearAlpha(uint32_t colour, float alpha) {
    // The alpha is ORed in, so the top byte of `colour` has to be 0 for the given alpha to arrive
    // unchanged. Red and blue are not swapped on this path.
    Draw_Clear(Colour_AlphaToByte(alpha) << 24 | colour);
}

// ---- Points and lines -----------------------------------------------------------------------

void Draw_Point(float x, float y) {
    Put(Alloc16(kPrimPointList, 1), OffsetX(x), OffsetY(y), DrawColour);
}

void Draw_PointColour(float x, float y, uint32_t colour) {
    Put(Alloc16(kPrimPointList, 1), OffsetX(x), OffsetY(y), WordOf(colour));
}

namespace {

// Takes device words, like the two helpers after it; the public functions pass DrawColour or
// convert their colours with WordOf.
void Line(float x1, float y1, float x2, float y2, uint32_t word1, uint32_t word2) {
    V16* v = Alloc16(kPrimLineList, 2);
    Put(v, OffsetX(x1), OffsetY(y1), word1);
    Put(v + 1, OffsetX(x2), OffsetY(y2), word2);
}

// The quad of a thick line: corners at either end, half the width to each side.
void LineWidth(float x1, float y1, float x2, float y2, float width, uint32_t word1,
               uint32_t word2) {
    double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    double length = std::sqrt(dx * dx + dy * dy);
    // Returns before any vertices are allocated, and keeps the divisions below from dividing by
    // zero. A line with equal ends draws nothing.
    if (length == 0.0) return;
    float X1 = OffsetX(x1), Y1 = OffsetY(y1), X2 = OffsetX(x2), Y2 = OffsetY(y2);
    double half = static_cast<double>(width) * 0.5;
    // (tx, ty) is the line's direction scaled to half the width; (-ty, tx) is that turned by a
    // right angle. Offsets aside, a line from (0, 0) to (10, 0) of width 4 has tx = 2 and ty = 0,
    // so its corners lie at y = 2 and y = -2.
    double tx = (static_cast<double>(X2) - X1) * half / length;
    double ty = (static_cast<double>(Y2) - Y1) * half / length;
    auto f = [](double d) { return static_cast<float>(d); };
    V16* v = Alloc16(kPrimTriangleFan, 4);
    // The corners go round the quad in order, as a fan needs; each end's two corners share that
    // end's colour.
    Put(v, f(X1 - ty), f(Y1 + tx), word1);
    Put(v + 1, f(X2 - ty), f(Y2 + tx), word2);
    Put(v + 2, f(X2 + ty), f(Y2 - tx), word2);
    Put(v + 3, f(X1 + ty), f(Y1 - tx), word1);
}

void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t word1,
              uint32_t word2, uint32_t word3, bool outline) {
    // An outline needs a fourth vertex that repeats the first to close the strip. Unlike the
    // lines, triangles use their coordinates without an offset.
    V24* v = Alloc24(outline ? kPrimLineStrip : kPrimTriangleList, outline ? 4 : 3);
    Put(v, x1, y1, word1);
    Put(v + 1, x2, y2, word2);
    Put(v + 2, x3, y3, word3);
    if (outline) Put(v + 3, x1, y1, word1);
}

} // namespace

void Draw_Line(float x1, float y1, float x2, float y2) {
    Line(x1, y1, x2, y2, DrawColour, DrawColour);
}

void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
    Line(x1, y1, x2, y2, WordOf(colour1), WordOf(colour2));
}

void Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
    LineWidth(x1, y1, x2, y2, width, DrawColour, DrawColour);
}

void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                          uint32_t colour2) {
    LineWidth(x1, y1, x2, y2, width, WordOf(colour1), WordOf(colour2));
}

// ---- Triangles and rectangles -------------------------------------------------------------

void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, DrawColour, DrawColour, DrawColour, outline);
}

void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3,
                         uint32_t colour1, uint32_t colour2, uint32_t colour3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, WordOf(colour1), WordOf(colour2), WordOf(colour3), outline);
}

void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
    // Sorted before the offsets are applied, so that the far corner gets them whichever way round
    // the caller gave the corners.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    float X2 = OffsetX(x2), Y2 = OffsetY(y2);
    const uint32_t c = DrawColour;
    if (outline) {
        float X1 = OffsetX(x1), Y1 = OffsetY(y1);
        const float xs[5] = {X1, X2, X2, X1, X1}, ys[5] = {Y1, Y1, Y2, Y2, Y1};
        V24* strip = Alloc24(kPrimLineStrip, 5);
        for (int i = 0; i < 5; ++i)
            Put(strip + i, xs[i], ys[i], c);
        // The corner pixels, which a strip's ends may leave out.
        V24* points = Alloc24(kPrimPointList, 4);
        // The fifth entry repeats the first corner, so the first four are enough.
        for (int i = 0; i < 4; ++i)
            Put(points + i, xs[i], ys[i], c);
        return;
    }
    // The near corner takes no offset and the far one both, so that the rectangle covers
    // x1..x2 and y1..y2 inclusive.
    const float xs[6] = {x1, X2, X2, X2, x1, x1}, ys[6] = {y1, y1, Y2, Y2, Y2, y1};
    // Two triangles sharing the diagonal from the near corner to the far one.
    V24* v = Alloc24(kPrimTriangleList, 6);
    for (int i = 0; i < 6; ++i)
        Put(v + i, xs[i], ys[i], c);
}

void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1,
                          uint32_t colour2, uint32_t colour3, uint32_t colour4, bool outline) {
    // Here the offset goes to x2 and y2 as passed, before sorting, so swapped corners do not give
    // quite the same rectangle as ordered ones.
    float left = x1, top = y1, right = OffsetX(x2), bottom = OffsetY(y2);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Moves a far edge off a whole coordinate: 20 becomes 20.01, while 20.5 stays.
    if (right == std::floor(right)) right = static_cast<float>(right + 0.01);
    if (bottom == std::floor(bottom)) bottom = static_cast<float>(bottom + 0.01);
    const uint32_t w1 = WordOf(colour1);
    // Five vertices serve both forms: the last closes the outline strip, and in the fan it adds a
    // triangle of no area. After sorting, the colours belong to the top left, top right, bottom
    // right and bottom left corners, in that order.
    V24* v = Alloc24(outline ? kPrimLineStrip : kPrimTriangleFan, 5);
    Put(v, left, top, w1);
    Put(v + 1, right, top, WordOf(colour2));
    Put(v + 2, right, bottom, WordOf(colour3));
    Put(v + 3, left, bottom, WordOf(colour4));
    Put(v + 4, left, top, w1);
}
