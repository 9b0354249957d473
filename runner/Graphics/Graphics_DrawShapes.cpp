// The circle table and the shapes drawn from it (ellipses, circles, rounded rectangles),
// arrows, buttons and health bars.
#include "Graphics/Graphics_Draw.h"

#include "Graphics/Graphics_DrawVertex.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace DrawVertex;

int32_t CirclePrecision = 24;
float CircleCos[kCircleMaxPrecision + 1];
float CircleSin[kCircleMaxPrecision + 1];

namespace {

// The table is ready before anything can draw, whether or not start-up runs
// Draw_InitPrimitives first.
struct CircleTableInit {
    // CirclePrecision and the arrays are defined above and kPi is a compile-time constant, so the
    // constructor may use them all while static objects are still being set up.
    CircleTableInit() { Draw_InitPrimitives(); }
} g_circleTableInit;

// pi as a single-precision value, widened.
constexpr double kPi = 3.1415927410125732;

} // namespace

void Draw_SetCirclePrecision(int32_t precision) {
    precision = std::clamp(precision, 4, kCircleMaxPrecision);
    // Integer division drops the remainder: 30 gives 7 * 4 = 28. The rounded rectangle needs the
    // multiple of 4, because each of its corners takes n / 4 segments.
    const int32_t n = precision / 4 * 4;
    CirclePrecision = n;
    // The loop fills n + 1 entries. The last one is the full turn and repeats the first up to
    // rounding, so drawing loops can read entry i + 1 without wrapping. At precision 64 this uses
    // the last slot of the arrays.
    for (int32_t i = 0; i <= n; ++i) {
        // The angle is rounded to float before cos and sin see it; keeping it in double would
        // change the last bits of the table.
        float angle = static_cast<float>((2.0 * i * kPi) / n);
        CircleCos[i] = static_cast<float>(std::cos(static_cast<double>(angle)));
        CircleSin[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
    }
}

void Draw_InitPrimitives() {
    Draw_SetCirclePrecision(24);
}

// ---- Ellipses and circles -------------------------------------------------------------------

void Draw_EllipseGeneral(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge,
                         bool outline) {
    // Both corners are offset, which moves the centre but not the radii. A circle of radius 5 at
    // (10, 10) arrives as 5..15, becomes 6..16 and gets centre 11 and radius 5.
    const float X1 = OffsetX(x1), Y1 = OffsetY(y1), X2 = OffsetX(x2), Y2 = OffsetY(y2);
    const float cx = (X1 + X2) * 0.5f, cy = (Y1 + Y2) * 0.5f;
    // The absolute value lets the corners come in either order.
    const float rx = std::fabs(X1 - X2) * 0.5f, ry = std::fabs(Y1 - Y2) * 0.5f;
    const int32_t n = CirclePrecision;
    auto ringX = [&](int32_t i) { return CircleCos[i] * rx + cx; };
    auto ringY = [&](int32_t i) { return CircleSin[i] * ry + cy; };
    if (outline) {
        // A strip of n segments needs n + 1 points; the last lies on the first and closes the
        // ring.
        V16* v = Alloc16(kPrimLineStrip, n + 1);
        for (int32_t i = 0; i <= n; ++i)
            Put(v + i, ringX(i), ringY(i), edge);
        return;
    }
    // Each segment is a triangle of its own with the centre repeated, so 24 segments take 72
    // vertices.
    V16* v = Alloc16(kPrimTriangleList, 3 * n);
    for (int32_t i = 0; i < n; ++i, v += 3) {
        Put(v, cx, cy, centre);
        Put(v + 1, ringX(i), ringY(i), edge);
        Put(v + 2, ringX(i + 1), ringY(i + 1), edge);
    }
}

void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
    Draw_EllipseGeneral(x1, y1, x2, y2, DrawColour, DrawColour, outline);
}

void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                        bool outline) {
    Draw_EllipseGeneral(x1, y1, x2, y2, WordOf(colour1), WordOf(colour2), outline);
}

void Draw_Circle(float x, float y, float r, bool outline) {
    Draw_EllipseGeneral(x - r, y - r, x + r, y + r, DrawColour, DrawColour, outline);
}

void Draw_CircleColour(float x, float y, float r, uint32_t colour1, uint32_t colour2,
                       bool outline) {
    Draw_EllipseGeneral(x - r, y - r, x + r, y + r, WordOf(colour1), WordOf(colour2), outline);
}

// ---- Rounded rectangles -----------------------------------------------------------------------

void Draw_RoundRectGeneral(float x1, float y1, float x2, float y2, float xrad, float yrad,
                           uint32_t centre, uint32_t edge, bool outline) {
    const float X1 = OffsetX(x1), Y1 = OffsetY(y1), X2 = OffsetX(x2), Y2 = OffsetY(y2);
    const float width = std::fabs(X2 - X1), height = std::fabs(Y2 - Y1);
    // A radius equal to the full width makes hx 0 below, so the left and right arcs share one
    // centre line and no straight edge is left between them.
    xrad = std::min(xrad, width);
    yrad = std::min(yrad, height);
    const float cx = (X1 + X2) * 0.5f, cy = (Y1 + Y2) * 0.5f;
    // hx and hy lead from the centre of the rectangle to the centres of the corner arcs. With
    // width 100 and xrad 20, hx is 50 - 10 = 40, and the arc's own radius of 10 reaches the edge
    // at 50.
    const float hx = width * 0.5f - xrad * 0.5f, hy = height * 0.5f - yrad * 0.5f;
    const int32_t n = CirclePrecision, q = n / 4;
    // One centre, four arcs of q + 1 points and one closing point make n + 6 vertices, 30 at
    // precision 24. The loops below must write exactly this many.
    V24* v = Alloc24(outline ? kPrimLineStrip : kPrimTriangleFan, n + 6);
    V24* out = v;
    Put(out++, cx, cy, centre);
    // Four quarter arcs, bottom-right, bottom-left, top-left, top-right (y grows down);
    // each starts at the angle where the previous one ended, which draws the straight edge
    // between two corners.
    const struct {
        int32_t from, to;
        float ax, ay;
    } arcs[4] = {{0, q, cx + hx, cy + hy},
                 {q, 2 * q, cx - hx, cy + hy},
                 {2 * q, 3 * q, cx - hx, cy - hy},
                 {3 * q, n, cx + hx, cy - hy}};
    for (const auto& arc : arcs)
        for (int32_t i = arc.from; i <= arc.to; ++i)
            Put(out++, CircleCos[i] * xrad * 0.5f + arc.ax, CircleSin[i] * yrad * 0.5f + arc.ay,
                edge);
    *out = v[1]; // closes the shape
    // A line strip has no use for the centre, so its slot repeats the first arc point and the
    // first segment has no length.
    if (outline) v[0] = v[1];
}

namespace {

// Orders the corners and lifts a whole far coordinate by 0.01.
void RoundRectCorners(float* x1, float* y1, float* x2, float* y2) {
    if (*x1 > *x2) std::swap(*x1, *x2);
    if (*y1 > *y2) std::swap(*y1, *y2);
    // A far coordinate of 100 becomes 100.01, while 100.5 stays. The swaps must come first so that
    // the larger coordinate is the one lifted.
    if (*x2 == std::floor(*x2)) *x2 = static_cast<float>(*x2 + 0.01);
    if (*y2 == std::floor(*y2)) *y2 = static_cast<float>(*y2 + 0.01);
}

} // namespace

void Draw_RoundRect(float x1, float y1, float x2, float y2, float xrad, float yrad, bool outline) {
    RoundRectCorners(&x1, &y1, &x2, &y2);
    Draw_RoundRectGeneral(x1, y1, x2, y2, xrad, yrad, DrawColour, DrawColour, outline);
}

void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float xrad, float yrad,
                          uint32_t colour1, uint32_t colour2, bool outline) {
    RoundRectCorners(&x1, &y1, &x2, &y2);
    Draw_RoundRectGeneral(x1, y1, x2, y2, xrad, yrad, WordOf(colour1), WordOf(colour2), outline);
}

// ---- Arrow, button, health bar ------------------------------------------------------------------

void Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Leaving here also keeps the divisions by length below from dividing by zero.
    if (length == 0.0f) return;
    size = std::min(size, length);
    // (hx, hy) is the arrow's direction scaled to the head's length. From (0, 0) to (30, 40) with
    // size 10 it is (6, 8). The back corners lie a third of that length to either side of the
    // shaft, here at about (21.3, 34) and (26.7, 30).
    const float hx = size * dx / length, hy = size * dy / length;
    V16* shaft = Alloc16(kPrimLineList, 2);
    Put(shaft, OffsetX(x1), OffsetY(y1), DrawColour);
    Put(shaft + 1, OffsetX(x2), OffsetY(y2), DrawColour);
    V24* head = Alloc24(kPrimTriangleList, 3);
    Put(head, x2 - hx - hy / 3, y2 - hy + hx / 3, DrawColour);
    Put(head + 1, x2, y2, DrawColour);
    Put(head + 2, x2 - hx + hy / 3, y2 - hy - hx / 3, DrawColour);
}

void Draw_Button(float x1, float y1, float x2, float y2, bool up) {
    const uint32_t white = WordOf(0xFFFFFF), grey = WordOf(0x808080);
    // The two triangles share the diagonal from top-right to bottom-left; this one is the top-left
    // half.
    V24* first = Alloc24(kPrimTriangleList, 3);
    const uint32_t c1 = up ? white : grey;
    Put(first, x1, y1, c1);
    Put(first + 1, x2, y1, c1);
    Put(first + 2, x1, y2, c1);
    V24* second = Alloc24(kPrimTriangleList, 3);
    const uint32_t c2 = up ? grey : white;
    Put(second, x1, y2, c2);
    Put(second + 1, x2, y1, c2);
    Put(second + 2, x2, y2, c2);
    // The face is drawn last, over both halves, and takes the current drawing colour.
    Draw_Rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backcol,
                    uint32_t mincol, uint32_t midcol, uint32_t maxcol, int32_t direction,
                    bool showback, bool showborder) {
    if (showback) {
        Draw_RectangleColour(x1, y1, x2, y2, backcol, backcol, backcol, backcol, false);
        // The border of the whole area depends on the background being shown; the border of the
        // bar below does not.
        if (showborder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    // The negated test also turns NaN into 0, which amount < 0 would let through.
    if (!(amount >= 0.0f)) amount = 0.0f;
    if (amount > 100.0f) amount = 100.0f;
    // An empty bar draws neither its fill nor its own border.
    if (amount == 0.0f) return;
    const float t = amount / 100.0f;
    // Each case moves one edge and leaves the one the bar grows from. For x from 10 to 110 and
    // amount 25, direction 0 sets x2 to 35 and direction 1 sets x1 to 85.
    switch (direction) {
    case 1:
        x1 = x2 - (x2 - x1) * t;
        break;
    case 2:
        y2 = y1 + (y2 - y1) * t;
        break;
    case 3:
        y1 = y2 - (y2 - y1) * t;
        break;
    default:
        x2 = x1 + (x2 - x1) * t;
        break;
    }
    // Each half of the range has its own blend: 25 blends mincol and midcol at 0.5, and 75 blends
    // midcol and maxcol at 0.5. Exactly 50 takes the first branch at 1.0.
    const uint32_t colour = amount <= 50.0f
                                ? Colour_Blend(mincol, midcol, amount / 50.0f)
                                : Colour_Blend(midcol, maxcol, (amount - 50.0f) / 50.0f);
    Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
    if (showborder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}
