// The draw state and the 2-D primitive layer: the vertices each primitive hands to the
// batcher (type, vertex size, positions with the pixel offsets, colour words), read back
// from the recording device.
#include "DrawFixture.h"

#include <cmath>

namespace {

using gfx::Primitive;

// Checks the exact vertices that each 2-D primitive hands to the batcher, along with the draw
// state they depend on. A test sets colour, alpha or circle precision, calls a Draw_ routine, and
// reads the result back through Only16, Only24 or Drawn; each of these flushes the batch and
// consumes what it returns. Setter order matters, because colour and alpha share the DrawColour
// word and persist until changed. The later tests cover the script-built list, where
// Primitive_Begin, the AddVertex forms and Primitive_End work on shared globals. These constants
// are game colours, 0xBBGGRR, while expected vertex colours are 0xAARRGGBB.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// Values outside 0 to 1 are clamped and NaN ends up as 0. The scaled value is cut, not rounded:
// 0.999 * 255 = 254.7 is stored as 254.
TEST_F(DrawTest, AlphaIsStoredAsATruncatedByte) {
    const struct {
        float alpha;
        uint32_t byte;
    } cases[] = {{0.5f, 127}, {1.0f, 255},   {2.0f, 255}, {-1.0f, 0},
                 {0.0f, 0},   {0.999f, 254}, {NAN, 0}};
    for (const auto& c : cases) {
        Draw_SetColour(0x123456);
        // Set after the colour, so the check below shows that a change of alpha replaces the top
        // byte and leaves the three colour bytes in place.
        Draw_SetAlpha(c.alpha);
        EXPECT_EQ(DrawAlpha, c.byte) << c.alpha;
        // 0x123456 is stored as 0x563412, with red and blue exchanged.
        EXPECT_EQ(DrawColour, c.byte << 24 | 0x563412u) << c.alpha;
        EXPECT_FLOAT_EQ(Draw_GetAlpha(), static_cast<float>(c.byte) / 255.0f) << c.alpha;
        // Reading exchanges the bytes back but leaves the alpha in the top byte; callers that want
        // the bare colour have to mask it off.
        EXPECT_EQ(Draw_GetColour(), c.byte << 24 | 0x123456u) << c.alpha;
    }
    // The colour takes the alpha already set.
    Draw_SetAlpha(0.5f);
    Draw_SetColour(kRed);
    EXPECT_EQ(DrawColour, 0x7FFF0000u);
}

// The precision is clamped to 4 to 64 and taken down to a multiple of four, so 63 gives 60 and -5
// gives 4. Being divisible by four puts a table entry exactly on each quarter turn, which the
// rounded rectangle's arcs start and end on.
TEST_F(DrawTest, CirclePrecisionIsAMultipleOfFourFromFourTo64) {
    const struct {
        int32_t asked, kept;
    } cases[] = {{3, 4}, {-5, 4}, {25, 24}, {63, 60}, {64, 64}, {100, 64}, {24, 24}};
    for (const auto& c : cases) {
        Draw_SetCirclePrecision(c.asked);
        EXPECT_EQ(CirclePrecision, c.kept) << c.asked;
        const int32_t n = c.kept;
        EXPECT_FLOAT_EQ(CircleCos[0], 1.0f);
        EXPECT_FLOAT_EQ(CircleSin[0], 0.0f);
        // y grows downwards, so a positive sine is lower on the screen. Index n / 4 is the bottom
        // of the circle.
        EXPECT_NEAR(CircleSin[n / 4], 1.0f, 1e-6f) << "a quarter turn is downwards on screen";
        EXPECT_NEAR(CircleCos[n / 2], -1.0f, 1e-6f);
        // The table has n + 1 entries, so segment i can read entries i and i + 1 without wrapping
        // at the end.
        EXPECT_NEAR(CircleCos[n], 1.0f, 1e-6f) << "the table closes the ring";
        EXPECT_NEAR(CircleSin[n], 0.0f, 1e-6f);
    }
    // The start-up precision.
    Draw_InitPrimitives();
    // The last case also left 24 in place, which is the value each test starts with through
    // ResetDrawState.
    EXPECT_EQ(CirclePrecision, 24);
}

TEST_F(DrawTest, PointsAndLinesTakeThePixelOffsets) {
    Draw_SetColour(kRed);
    Draw_Point(5, 6);
    // Both coordinates move by one pixel: (5, 6) becomes (6, 7).
    ExpectVertices(Only16(Primitive::PointList), {{6, 7, 0xFFFF0000u}});
    Draw_PointColour(5, 6, kBlue);
    ExpectVertices(Only16(Primitive::PointList), {{6, 7, 0xFF0000FFu}});

    Draw_SetAlpha(0.5f);
    Draw_Line(0, 0, 10, 20);
    ExpectVertices(Only16(Primitive::LineList), {{1, 1, 0x7FFF0000u}, {11, 21, 0x7FFF0000u}});
    Draw_LineColour(0, 0, 10, 20, kGreen, kBlue);
    // Explicit colours replace the red that is set, but still take the current alpha of 127.
    ExpectVertices(Only16(Primitive::LineList), {{1, 1, 0x7F00FF00u}, {11, 21, 0x7F0000FFu}});

    // Every 2-D vertex takes the drawing depth as its z.
    Graphics_Matrices.drawDepth = 7;
    Draw_Point(0, 0);
    EXPECT_EQ(Only16(Primitive::PointList)[0].z, 7);
    // ResetDrawState does not touch the depth, so the test puts it back itself.
    Graphics_Matrices.drawDepth = 0;
}

TEST_F(DrawTest, ThickLinesAreAQuadAroundTheSegment) {
    Draw_SetColour(kRed);
    Draw_LineWidth(0, 0, 10, 0, 4);
    const uint32_t c = 0xFFFF0000u;
    // Half the width goes to either side of the offset segment from (1, 1) to (11, 1): 1 + 2 = 3
    // and 1 - 2 = -1.
    ExpectVertices(Only16(Primitive::TriangleFan),
                   {{1, 3, c}, {11, 3, c}, {11, -1, c}, {1, -1, c}});

    // Vertical, with colours at either end (first, second, second, first).
    Draw_LineWidthColour(0, 0, 0, 10, 2, kGreen, kBlue);
    const uint32_t g = 0xFF00FF00u, b = 0xFF0000FFu;
    // Width 2 puts the long sides at x = 0 and x = 2, one pixel to either side of the offset
    // centre line at x = 1.
    ExpectVertices(Only16(Primitive::TriangleFan), {{0, 1, g}, {0, 11, b}, {2, 11, b}, {2, 1, g}});

    // A segment of length 0 draws nothing.
    Draw_LineWidth(3, 3, 3, 3, 5);
    Draw_LineWidthColour(3, 3, 3, 3, 5, kGreen, kBlue);
    // Without a length there is no direction to set the width off from, so both forms return
    // before adding vertices.
    EXPECT_TRUE(Drawn().empty());
}

// Triangles go out at the coordinates given, unlike points and lines, which move by one pixel.
// They also use the 24-byte vertex with texture coordinates.
TEST_F(DrawTest, TrianglesTakeNoOffsetsAndTheOutlineCloses) {
    Draw_SetColour(kRed);
    const uint32_t c = 0xFFFF0000u;
    Draw_Triangle(0, 0, 10, 0, 0, 10, false);
    ExpectVertices(Only24(Primitive::TriangleList), {{0, 0, c}, {10, 0, c}, {0, 10, c}});
    Draw_Triangle(0, 0, 10, 0, 0, 10, true);
    ExpectVertices(Only24(Primitive::LineStrip), {{0, 0, c}, {10, 0, c}, {0, 10, c}, {0, 0, c}});

    const uint32_t r = 0xFFFF0000u, g = 0xFF00FF00u, b = 0xFF0000FFu;
    Draw_TriangleColour(1, 2, 3, 4, 5, 6, kRed, kGreen, kBlue, true);
    // The closing vertex repeats the first corner together with its colour, so the last side
    // blends from blue back to red.
    ExpectVertices(Only24(Primitive::LineStrip), {{1, 2, r}, {3, 4, g}, {5, 6, b}, {1, 2, r}});
    Draw_TriangleColour(1, 2, 3, 4, 5, 6, kRed, kGreen, kBlue, false);
    ExpectVertices(Only24(Primitive::TriangleList), {{1, 2, r}, {3, 4, g}, {5, 6, b}});
}

// The far edges move from 9 to 10 so that pixels 0 to 9 are covered, both ends included. The near
// corner stays where it is, and the fill is two triangles sharing the diagonal.
TEST_F(DrawTest, FilledRectangleHasItsFarCornerOnePixelOut) {
    Draw_SetColour(kBlue);
    const uint32_t c = 0xFF0000FFu;
    const std::vector<XYC> expected = {{0, 0, c},   {10, 0, c}, {10, 10, c},
                                       {10, 10, c}, {0, 10, c}, {0, 0, c}};
    Draw_Rectangle(0, 0, 9, 9, false);
    ExpectVertices(Only24(Primitive::TriangleList), expected);
    // Corners given the other way round are ordered first.
    Draw_Rectangle(9, 9, 0, 0, false);
    ExpectVertices(Only24(Primitive::TriangleList), expected);
    // Here x alone is reversed, which shows that the axes are ordered independently of each other.
    Draw_Rectangle(9, 0, 0, 9, false);
    ExpectVertices(Only24(Primitive::TriangleList), expected);
}

// Unlike the fill, the outline moves both corners by one pixel, after ordering them: (0, 0)-(9, 9)
// becomes (1, 1)-(10, 10).
TEST_F(DrawTest, RectangleOutlineRunsThroughTheOffsetCornersAndSetsThem) {
    Draw_SetColour(kGreen);
    Draw_Rectangle(9, 9, 0, 0, true);
    std::vector<gfx::RecordedDraw> draws = Drawn();
    // The strip and the points are different primitive types, so they arrive as two draw calls.
    ASSERT_EQ(draws.size(), 2u);
    const uint32_t c = 0xFF00FF00u;
    EXPECT_EQ(draws[0].type, Primitive::LineStrip);
    EXPECT_EQ(draws[0].stride, 24u);
    ExpectVertices(Vertices<PrimitiveVertex>(draws[0]),
                   {{1, 1, c}, {10, 1, c}, {10, 10, c}, {1, 10, c}, {1, 1, c}});
    EXPECT_EQ(draws[1].type, Primitive::PointList);
    // Four points, one for each corner; the strip needs a fifth vertex to return to its start.
    ExpectVertices(Vertices<PrimitiveVertex>(draws[1]),
                   {{1, 1, c}, {10, 1, c}, {10, 10, c}, {1, 10, c}});
}

TEST_F(DrawTest, ColouredRectangleLiftsAWholeFarEdge) {
    const uint32_t r = 0xFFFF0000u, g = 0xFF00FF00u, b = 0xFF0000FFu, w = 0xFFFFFFFFu;
    // x2 = 9 gives a right edge at 10.01; the near corner takes no offset.
    Draw_RectangleColour(0, 0, 9, 19, kRed, kGreen, kBlue, 0xFFFFFF, false);
    // The far corner moves by 1, and an edge that is then a whole number gets another 0.01: 9 + 1
    // = 10 becomes 10.01. The fan ends on a repeat of its first vertex.
    ExpectVertices(Only24(Primitive::TriangleFan),
                   {{0, 0, r}, {10.01f, 0, g}, {10.01f, 20.01f, b}, {0, 20.01f, w}, {0, 0, r}});
    // A fractional far edge stays.
    Draw_RectangleColour(0, 0.5f, 9.5f, 20, kRed, kGreen, kBlue, 0xFFFFFF, true);
    // 9.5 + 1 = 10.5 is not whole and gets no lift, while 20 + 1 = 21 becomes 21.01. Each axis is
    // decided separately.
    ExpectVertices(
        Only24(Primitive::LineStrip),
        {{0, 0.5f, r}, {10.5f, 0.5f, g}, {10.5f, 21.01f, b}, {0, 21.01f, w}, {0, 0.5f, r}});
    // Corners given backwards are ordered after the offset went to the second one.
    Draw_RectangleColour(9.5f, 20, 0, 0.5f, kRed, kGreen, kBlue, 0xFFFFFF, false);
    // The order of steps shows here. The second corner (0, 0.5) first moves to (1, 1.5), then the
    // corners are sorted, and then the far edges are tested: 9.5 stays and 20 becomes 20.01.
    // Sorting first would have given a left edge of 0 and a right edge of 10.5.
    ExpectVertices(
        Only24(Primitive::TriangleFan),
        {{1, 1.5f, r}, {9.5f, 1.5f, g}, {9.5f, 20.01f, b}, {1, 20.01f, w}, {1, 1.5f, r}});
    // The colours take the current alpha.
    Draw_SetAlpha(0.25f);
    Draw_RectangleColour(0, 0, 1, 1, kRed, kRed, kRed, kRed, false);
    // 0.25 * 255 = 63.75 is cut to 63, or 0x3F.
    EXPECT_EQ(Only24(Primitive::TriangleFan)[0].colour, 0x3FFF0000u);
}

TEST_F(DrawTest, EllipsesAndCirclesComeFromTheRing) {
    // A small ring keeps the counts easy to follow: 8 segments, 9 table entries, a quarter turn
    // every 2.
    Draw_SetCirclePrecision(8);
    Draw_SetColour(kRed);
    const uint32_t c = 0xFFFF0000u;
    // Circle at (10, 10) of radius 5: the ellipse (5, 5)-(15, 15) offset to (6, 6)-(16, 16).
    Draw_Circle(10, 10, 5, true);
    std::vector<DrawV16> ring = Only16(Primitive::LineStrip);
    // Eight points plus the closing entry of the table.
    ASSERT_EQ(ring.size(), 9u);
    for (size_t i = 0; i < ring.size(); ++i) {
        // The centre 10 moves by the pixel offset to 11, and the radius stays 5.
        EXPECT_NEAR(ring[i].x, CircleCos[i] * 5 + 11, 1e-5f) << i;
        EXPECT_NEAR(ring[i].y, CircleSin[i] * 5 + 11, 1e-5f) << i;
        EXPECT_EQ(ring[i].colour, c);
    }
    EXPECT_NEAR(ring[2].y, 16, 1e-5f) << "a quarter turn reaches the bottom edge";

    // Filled: one triangle per segment from the centre, centre and edge colours apart.
    Draw_EllipseColour(0, 0, 20, 10, kGreen, kBlue, false);
    std::vector<DrawV16> fan = Only16(Primitive::TriangleList);
    // Eight segments of three vertices. They are separate triangles, so the centre is repeated in
    // each.
    ASSERT_EQ(fan.size(), 24u);
    for (int i = 0; i < 8; ++i) {
        // The box (0, 0)-(20, 10) has its centre at (10, 5), offset to (11, 6), with half axes of
        // 10 and 5.
        EXPECT_FLOAT_EQ(fan[3 * i].x, 11);
        EXPECT_FLOAT_EQ(fan[3 * i].y, 6);
        EXPECT_EQ(fan[3 * i].colour, 0xFF00FF00u);
        EXPECT_NEAR(fan[3 * i + 1].x, CircleCos[i] * 10 + 11, 1e-5f);
        // The third vertex uses entry i + 1, the same one the next triangle starts its edge with,
        // so no gap opens between them.
        EXPECT_NEAR(fan[3 * i + 2].y, CircleSin[i + 1] * 5 + 6, 1e-5f);
        EXPECT_EQ(fan[3 * i + 1].colour, 0xFF0000FFu);
        EXPECT_EQ(fan[3 * i + 2].colour, 0xFF0000FFu);
    }
    // Corners in either order give the same ellipse.
    Draw_Ellipse(20, 10, 0, 0, true);
    std::vector<DrawV16> outline = Only16(Primitive::LineStrip);
    ASSERT_EQ(outline.size(), 9u);
    // The first ring point is the rightmost one: 11 + 10.
    EXPECT_FLOAT_EQ(outline[0].x, 21);
    EXPECT_FLOAT_EQ(outline[0].y, 6);
    Draw_CircleColour(0, 0, 1, kRed, kGreen, false);
    EXPECT_EQ(Only16(Primitive::TriangleList).size(), 24u);
}

TEST_F(DrawTest, RoundedRectangleIsAFanOfFourArcs) {
    Draw_SetCirclePrecision(8);
    Draw_SetColour(kRed);
    // (0, 0)-(20, 10): whole far corner lifted to (20.01, 10.01), then offset.
    Draw_RoundRect(0, 0, 20, 10, 10, 10, false);
    std::vector<PrimitiveVertex> v = Only24(Primitive::TriangleFan);
    // Four arcs of n / 4 + 1 = 3 points make 12; the centre and the closing point bring it to 14.
    ASSERT_EQ(v.size(), 14u); // n + 6
    const float X1 = 1, Y1 = 1, X2 = 21.01f, Y2 = 11.01f;
    const float cx = (X1 + X2) / 2, cy = (Y1 + Y2) / 2;
    // Distance from the middle to the corner centres: 10.005 - 5 = 5.005 across and 5.005 - 5 =
    // 0.005 down. The size argument of 10 is the full width of the corner ellipse, so its radius
    // is 5. With a height close to 10, the upper and lower arcs nearly meet.
    const float hx = (X2 - X1) / 2 - 5, hy = (Y2 - Y1) / 2 - 5;
    EXPECT_NEAR(v[0].x, cx, 1e-4f);
    EXPECT_NEAR(v[0].y, cy, 1e-4f);
    // Each arc of radius 5 around its corner centre, in the order bottom-right,
    // bottom-left, top-left, top-right, repeating the angle where the last one ended.
    const int indices[] = {0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8};
    const float ax[] = {cx + hx, cx - hx, cx - hx, cx + hx},
                ay[] = {cy + hy, cy + hy, cy - hy, cy - hy};
    // k counts the arc points from v[1] on; every three belong to one arc, so k / 3 picks the
    // corner centre.
    for (int k = 0; k < 12; ++k) {
        int i = indices[k], arc = k / 3;
        EXPECT_NEAR(v[1 + k].x, CircleCos[i] * 5 + ax[arc], 1e-4f) << k;
        EXPECT_NEAR(v[1 + k].y, CircleSin[i] * 5 + ay[arc], 1e-4f) << k;
    }
    // The closing point is a copy of the first ring point, which makes the fan's last triangle.
    EXPECT_EQ(v[13].x, v[1].x);
    EXPECT_EQ(v[13].y, v[1].y);
    // 11.005 + 5.005 + 5 = 21.01, so the arc reaches the edge and does not pass it.
    EXPECT_NEAR(v[1].x, X2, 1e-4f) << "the ring touches the right side";
    for (const PrimitiveVertex& p : v) {
        EXPECT_EQ(p.colour, 0xFFFF0000u);
        EXPECT_EQ(p.u, 0);
        EXPECT_EQ(p.v, 0);
    }

    // The outline starts on the ring; colours: centre and edge.
    Draw_RoundRectColour(0, 0, 20, 10, 10, 10, kGreen, kBlue, true);
    std::vector<PrimitiveVertex> o = Only24(Primitive::LineStrip);
    ASSERT_EQ(o.size(), 14u);
    // In the fan this slot holds the centre. The outline puts a copy of the first ring point there
    // instead, so no line runs out from the middle and the vertex count stays the same.
    EXPECT_EQ(o[0].x, o[1].x);
    EXPECT_EQ(o[0].y, o[1].y);
    // The outline ignores the centre colour; the green given first shows up in the filled form
    // alone.
    EXPECT_EQ(o[0].colour, 0xFF0000FFu);
    Draw_RoundRectColour(0, 0, 20, 10, 10, 10, kGreen, kBlue, false);
    std::vector<PrimitiveVertex> f = Only24(Primitive::TriangleFan);
    EXPECT_EQ(f[0].colour, 0xFF00FF00u);
    EXPECT_EQ(f[1].colour, 0xFF0000FFu);
}

TEST_F(DrawTest, RoundedRectangleRadiusIsAtMostItsSize) {
    // With four segments the ring points lie exactly on the axes, so a corner ellipse that fits
    // touches all four sides and the bounds can be compared directly.
    Draw_SetCirclePrecision(4);
    // Radii far beyond a 4.01 x 2.01 rectangle: the corner ellipse becomes the rectangle's
    // own inscribed ellipse and stays inside it.
    Draw_RoundRect(0, 0, 4, 2, 100, 100, false);
    std::vector<PrimitiveVertex> v = Only24(Primitive::TriangleFan);
    // Precision 4 gives two points an arc: 4 * 2 + 2 = 10.
    ASSERT_EQ(v.size(), 10u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const PrimitiveVertex& p : v) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The expected bounds are the offset rectangle itself: 1 to 4 + 1 + 0.01 across and 1 to 2 + 1
    // + 0.01 down. Radii left at 50 would put points far outside.
    EXPECT_NEAR(minX, 1, 1e-4f);
    EXPECT_NEAR(maxX, 5.01f, 1e-4f);
    EXPECT_NEAR(minY, 1, 1e-4f);
    EXPECT_NEAR(maxY, 3.01f, 1e-4f);
}

TEST_F(DrawTest, ArrowHeadShrinksToTheArrowLength) {
    Draw_SetColour(kRed);
    const uint32_t c = 0xFFFF0000u;
    // Half the width of the head's base, which is a third of the head's length.
    const float third = 10.0f / 3;
    // Size 20 on an arrow 10 long: the head is 10 long, its base 2 * 10 / 3 wide.
    Draw_Arrow(0, 0, 10, 0, 20);
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, Primitive::LineList);
    EXPECT_EQ(draws[0].stride, 16u);
    // The shaft is an ordinary line and takes the pixel offset; the head below is a triangle and
    // does not.
    ExpectVertices(Vertices<DrawV16>(draws[0]), {{1, 1, c}, {11, 1, c}});
    EXPECT_EQ(draws[1].type, Primitive::TriangleList);
    EXPECT_EQ(draws[1].stride, 24u);
    ExpectVertices(Vertices<PrimitiveVertex>(draws[1]),
                   {{0, third, c}, {10, 0, c}, {0, -third, c}});

    // A short head pointing down.
    Draw_Arrow(0, 0, 0, 30, 6);
    draws = Drawn();
    ASSERT_EQ(draws.size(), 2u);
    // A head of 6 starts at 30 - 6 = 24 and reaches 6 / 3 = 2 to either side. It is shorter than
    // the arrow, so it is not shrunk.
    ExpectVertices(Vertices<PrimitiveVertex>(draws[1]), {{-2, 24, c}, {0, 30, c}, {2, 24, c}});

    Draw_Arrow(4, 4, 4, 4, 10);
    // Start and end are the same point, so neither shaft nor head is drawn.
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DrawTest, ButtonIsTwoBevelHalvesAndAFace) {
    Draw_SetColour(kRed);
    Draw_SetAlpha(0.5f);
    // White and grey are fixed bevel colours, and the face takes the draw colour; the alpha of 0.5
    // applies to all three.
    const uint32_t white = 0x7FFFFFFFu, grey = 0x7F808080u, face = 0x7FFF0000u;
    for (bool up : {true, false}) {
        Draw_Button(0, 0, 20, 10, up);
        std::vector<gfx::RecordedDraw> draws = Drawn();
        // The three lists share type, vertex size and texture, so the batcher joins them.
        ASSERT_EQ(draws.size(), 1u) << "three triangle lists of one batch";
        std::vector<PrimitiveVertex> v = Vertices<PrimitiveVertex>(draws[0]);
        ASSERT_EQ(v.size(), 12u);
        // A raised button has its light half at the top left; pressed, the two shades change
        // places.
        const uint32_t first = up ? white : grey, second = up ? grey : white;
        ExpectVertices(std::vector<PrimitiveVertex>(v.begin(), v.begin() + 6), {{0, 0, first},
                                                                                {20, 0, first},
                                                                                {0, 10, first},
                                                                                {0, 10, second},
                                                                                {20, 0, second},
                                                                                {20, 10, second}});
        // The face is inset by 2 at the top left and by 1 at the bottom right, so (0, 0)-(20, 10)
        // leaves (2, 2)-(19, 9).
        ExpectVertices(std::vector<PrimitiveVertex>(v.begin() + 6, v.end()), {{2, 2, face},
                                                                              {19, 2, face},
                                                                              {19, 9, face},
                                                                              {19, 9, face},
                                                                              {2, 9, face},
                                                                              {2, 2, face}});
    }
}

// The rectangles a health bar draws: corners and one colour each (fills and outlines).
struct BarRect {
    bool outline;
    float left, top, right, bottom;
    uint32_t colour;
};

class DrawHealthbarTest : public DrawTest {
  protected:
    // Turns each draw call since the last read into one rectangle. Vertices 0 and 2 are opposite
    // corners of the closed ring, and the colour is taken from vertex 0 alone, which is enough
    // because these rectangles have one colour throughout. A draw of another size is reported and
    // skipped, so that v[2] is not read out of range.
    std::vector<BarRect> Rects() {
        std::vector<BarRect> out;
        for (const gfx::RecordedDraw& d : Drawn()) {
            std::vector<PrimitiveVertex> v = Vertices<PrimitiveVertex>(d);
            EXPECT_EQ(v.size(), 5u);
            if (v.size() != 5) continue;
            out.push_back(
                {d.type == Primitive::LineStrip, v[0].x, v[0].y, v[2].x, v[2].y, v[0].colour});
        }
        return out;
    }
};

// The amount is a percentage of the bar. Direction 0 grows from the left, 1 from the right, 2 from
// the top and 3 from the bottom, and the unknown 7 behaves like 0. Up to 50 the colour runs from
// lowest to middle, above that from middle to highest: 75 gives (75 - 50) / 50 = 0.5. An amount of
// 150 is treated as 100.
TEST_F(DrawHealthbarTest, BarGrowsFromItsSideInTheMixedColour) {
    const uint32_t back = 0x404040, mincol = kRed, maxcol = kGreen;
    const uint32_t mid = Colour_Merge(mincol, maxcol, 0.5f);
    const struct {
        float amount;
        int32_t direction;
        BarRect bar; // colour as a game colour
    } cases[] = {
        {25, 0, {false, 0, 0, 26.01f, 11.01f, Colour_Blend(mincol, mid, 0.5f)}},
        {25, 7, {false, 0, 0, 26.01f, 11.01f, Colour_Blend(mincol, mid, 0.5f)}},
        {150, 0, {false, 0, 0, 101.01f, 11.01f, maxcol}},
        {75, 0, {false, 0, 0, 76.01f, 11.01f, Colour_Blend(mid, maxcol, 0.5f)}},
        {50, 1, {false, 50, 0, 101.01f, 11.01f, mid}},
        {50, 2, {false, 0, 0, 101.01f, 6.01f, mid}},
        {50, 3, {false, 0, 5, 101.01f, 11.01f, mid}},
    };
    for (const auto& c : cases) {
        Draw_Healthbar(0, 0, 100, 10, c.amount, back, mincol, mid, maxcol, c.direction, true,
                       false);
        std::vector<BarRect> rects = Rects();
        // Background on and border off leave two fills, the background first so that the bar lies
        // over it.
        ASSERT_EQ(rects.size(), 2u) << c.amount << " " << c.direction;
        EXPECT_FALSE(rects[0].outline);
        EXPECT_EQ(rects[0].colour, ConvertColourAlpha(back, 255));
        EXPECT_FLOAT_EQ(rects[0].right, 101.01f);
        const BarRect& bar = rects[1];
        EXPECT_FALSE(bar.outline);
        EXPECT_NEAR(bar.left, c.bar.left, 1e-4f) << c.amount << " " << c.direction;
        EXPECT_NEAR(bar.top, c.bar.top, 1e-4f) << c.amount << " " << c.direction;
        // At 50 with direction 2 the bottom is 5 + 1 + 0.01 = 6.01; at 25 with direction 0 the
        // right edge is 26.01.
        EXPECT_NEAR(bar.right, c.bar.right, 1e-4f) << c.amount << " " << c.direction;
        EXPECT_NEAR(bar.bottom, c.bar.bottom, 1e-4f) << c.amount << " " << c.direction;
        // The table holds game colours, because the mixing is done on those; they are converted to
        // device words just for the comparison.
        EXPECT_EQ(bar.colour, ConvertColourAlpha(c.bar.colour, 255)) << c.amount;
    }
}

TEST_F(DrawHealthbarTest, BackgroundAndBorderAreOptional) {
    // Border with background: back fill, back outline, bar fill, bar outline, both black.
    Draw_Healthbar(0, 0, 100, 10, 40, 0x404040, kRed, kBlue, kGreen, 0, true, true);
    std::vector<BarRect> rects = Rects();
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_FALSE(rects[0].outline);
    EXPECT_TRUE(rects[1].outline);
    EXPECT_EQ(rects[1].colour, 0xFF000000u);
    EXPECT_FALSE(rects[2].outline);
    EXPECT_TRUE(rects[3].outline);
    // The second outline follows the filled part, not the whole bar: 40 + 1 + 0.01.
    EXPECT_NEAR(rects[3].right, 41.01f, 1e-4f);

    // Without the background the bar keeps its border.
    Draw_Healthbar(0, 0, 100, 10, 40, 0x404040, kRed, kBlue, kGreen, 0, false, true);
    rects = Rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FALSE(rects[0].outline);
    EXPECT_TRUE(rects[1].outline);

    // An amount of 0 or below draws only background and border.
    for (float amount : {0.0f, -20.0f}) {
        Draw_Healthbar(0, 0, 100, 10, amount, 0x404040, kRed, kBlue, kGreen, 0, true, true);
        // The two left are the background and its outline; the bar and the bar's own outline are
        // both dropped.
        EXPECT_EQ(Rects().size(), 2u) << amount;
        Draw_Healthbar(0, 0, 100, 10, amount, 0x404040, kRed, kBlue, kGreen, 0, false, true);
        // The border flag is set, yet with neither background nor bar there is nothing for it to
        // surround.
        EXPECT_TRUE(Drawn().empty()) << amount;
    }
}

// ---- Primitives built by scripts ----------------------------------------------------------

TEST_F(DrawTest, BuilderCollectsVerticesAndDrawsWholePrimitives) {
    // Set before the first vertex, because Primitive_AddVertex has no colour argument and takes
    // the one that is current.
    Draw_SetColour(kRed);
    Primitive_Begin(4, -1);
    Primitive_AddVertex(1, 2);
    Primitive_AddVertexColour(3, 4, kGreen, 0.5f);
    // The return value is the number of vertices drawn. A refused End leaves the list alone, so
    // the third vertex below completes the triangle.
    EXPECT_EQ(Primitive_End(), 0) << "two vertices make no triangle";
    EXPECT_TRUE(Drawn().empty());
    Primitive_AddVertexTextureColour(5, 6, 0.25f, 0.75f, kBlue, 2.0f);
    EXPECT_EQ(Primitive_End(), 3);
    std::vector<PrimitiveVertex> v = Only24(Primitive::TriangleList);
    // The three forms side by side: the current colour, an own alpha of 0.5 as 0x7F, and an alpha
    // of 2 clamped to 0xFF.
    ExpectVertices(v, {{1, 2, 0xFFFF0000u}, {3, 4, 0x7F00FF00u}, {5, 6, 0xFF0000FFu}});
    EXPECT_EQ(v[2].u, 0.25f);
    EXPECT_EQ(v[2].v, 0.75f);
    // The vertices stay: ending again draws them again.
    EXPECT_EQ(Primitive_End(), 3);
    EXPECT_EQ(Only24(Primitive::TriangleList).size(), 3u);

    // Shortest lists per kind, and kinds outside 1..6.
    const struct {
        int32_t kind, fewest;
    } kinds[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 3}};
    for (const auto& k : kinds) {
        Primitive_Begin(k.kind, -1);
        // Stops one vertex short of the smallest usable list, so the first End has to refuse and
        // the single vertex added after it has to tip the balance.
        for (int i = 0; i < k.fewest - 1; ++i)
            Primitive_AddVertex(static_cast<float>(i), 0);
        EXPECT_EQ(Primitive_End(), 0) << k.kind;
        Primitive_AddVertex(9, 9);
        EXPECT_EQ(Primitive_End(), k.fewest) << k.kind;
        std::vector<gfx::RecordedDraw> draws = Drawn();
        ASSERT_EQ(draws.size(), 1u) << k.kind;
        // The kind number a script passes is the value of the device's primitive type, with no
        // translation between them.
        EXPECT_EQ(static_cast<int32_t>(draws[0].type), k.kind);
    }
    for (int32_t kind : {0, 7, -1}) {
        Primitive_Begin(kind, -1);
        // Six vertices would be enough for each legal kind, so the 0 returned can be put down to
        // the kind alone.
        for (int i = 0; i < 6; ++i)
            Primitive_AddVertex(0, 0);
        EXPECT_EQ(Primitive_End(), 0) << kind;
    }
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DrawTest, BuilderKeepsAtMost1001Vertices) {
    Primitive_Begin(1, -1);
    for (int i = 0; i < 1200; ++i)
        Primitive_AddVertex(static_cast<float>(i), 0);
    EXPECT_EQ(PrimitiveCount, 1001);
    // Vertices past the limit are dropped and do not overwrite the last slot, which still holds
    // number 1000.
    EXPECT_EQ(PrimitiveVertices[1000].x, 1000);
    EXPECT_EQ(Primitive_End(), 1001);
    std::vector<PrimitiveVertex> v = Only24(Primitive::PointList);
    ASSERT_EQ(v.size(), 1001u);
    EXPECT_EQ(v.back().x, 1000) << "no pixel offsets on builder vertices";
    // Begin empties the list.
    Primitive_Begin(1, -1);
    EXPECT_EQ(PrimitiveCount, 0);
}

TEST_F(DrawTest, BuilderTexturesByIdOrPageEntry) {
    const int32_t page = Texture_CreateEmpty(256, 128, false);
    ASSERT_TRUE(Texture_Exists(page));
    // A texture id: u and v as given, drawn with the texture.
    Primitive_Begin(5, page);
    EXPECT_EQ(PrimitiveTexture, page);
    // Without a page entry there is no area to map into, so the coordinates pass unscaled and 2.0
    // may lie beyond the texture's edge.
    EXPECT_EQ(PrimitivePage, nullptr);
    Primitive_AddVertexTexture(0, 0, 0.5f, 2.0f);
    EXPECT_EQ(PrimitiveVertices[0].u, 0.5f);
    EXPECT_EQ(PrimitiveVertices[0].v, 2.0f);

    // A page entry: 0..1 spans its area of the page.
    TPageEntry entry{};
    entry.sourceX = 64, entry.sourceY = 32, entry.sourceWidth = 32, entry.sourceHeight = 16;
    entry.targetWidth = 32, entry.targetHeight = 16;
    entry.boundingWidth = 32, entry.boundingHeight = 16;
    entry.textureId = static_cast<int16_t>(page);
    // The handle is 64 bits wide but Primitive_Begin takes 32, hence the cast at the call.
    const int64_t handle = TextureHandle_OfPageEntry(&entry);
    Primitive_Begin(4, static_cast<int32_t>(handle));
    EXPECT_EQ(PrimitivePage, &entry);
    // The entry is resolved to the id of the page it lies on, and that is the texture drawn with.
    EXPECT_EQ(PrimitiveTexture, page);
    Primitive_AddVertexTexture(0, 0, 0, 0);
    Primitive_AddVertexTextureColour(10, 0, 1, 0, kRed, 1);
    Primitive_AddVertexTexture(10, 10, 1, 1);
    // On the 256 x 128 page the area ends at 64 + 32 = 96 across and 32 + 16 = 48 down, so 1 maps
    // to 96 / 256 = 0.375 and 48 / 128 = 0.375.
    const struct { float u, v; } expected[] = {{0.25f, 0.25f}, {0.375f, 0.25f}, {0.375f, 0.375f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(PrimitiveVertices[i].u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(PrimitiveVertices[i].v, expected[i].v) << i;
    }
    const size_t from = Log().size();
    EXPECT_EQ(Primitive_End(), 3);
    // Drawn flushes the batch, so it has to come before the log is searched: until then the
    // texture may not have been set on the device.
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_GE(CountSince(from, "SetTexture"), 1u) << "drawn with the page's texture";
    // The entry is a local, so its handle is given up before the address stops being valid.
    TextureHandle_ForgetPageEntry(&entry);
}

TEST_F(DrawTest, BuilderRefusesAnIllegalTexture) {
    for (int32_t texture : {5000, 16385, -2}) {
        // Clearing in each pass keeps the message of the previous texture from satisfying the
        // checks.
        ClearErrors();
        Primitive_Begin(4, -1);
        // Puts one vertex into a valid list first, so the count of 0 below shows that the refused
        // Begin also discards what was collected.
        Primitive_AddVertex(0, 0);
        Primitive_Begin(4, texture);
        EXPECT_EQ(PrimitiveCount, 0) << texture;
        EXPECT_NE(LastError().find("FATAL"), std::string::npos) << texture;
        EXPECT_NE(LastError().find("Illegal texture supplied."), std::string::npos) << texture;
        EXPECT_TRUE(Error_Abort);
    }
}

TEST_F(DrawTest, ClearFlushesThenClearsEverything) {
    Draw_Rectangle(0, 0, 5, 5, false);
    // Taken while the rectangle is still waiting in the batch, so its draw call can appear in the
    // log only after this point.
    const size_t from = Log().size();
    Draw_Clear(0xFF000000u);
    std::vector<std::string> lines = Since(from);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Clear 7 0xFF000000 1 0");
    // One draw call is logged and the clear is the last line, so the flush came first. The other
    // way round, the rectangle would land on the cleared screen.
    EXPECT_EQ(CountSince(from, "DrawPrimitive"), 1u) << "the pending rectangle is drawn first";
    // Alpha 0.5 on red (0x0000FF as 0xAABBGGRR).
    Draw_ClearAlpha(0x0000FF, 0.5f);
    EXPECT_EQ(Log().back(), "Clear 7 0x7FFF0000 1 0");
    Draw_ClearAlpha(0, 0);
    EXPECT_EQ(Log().back(), "Clear 7 0x00000000 1 0");
}

} // namespace
