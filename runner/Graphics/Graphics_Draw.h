// The draw state and the 2-D primitive layer: the current drawing colour and alpha, and
// every two-dimensional primitive (points, lines, thick lines, triangles, rectangles,
// circles and ellipses, rounded rectangles, arrows, buttons, health bars, and primitives a
// script builds vertex by vertex) written straight into the vertex batcher.
//
// Coordinates are room pixels as floats; colour arguments of the ...Colour forms are game
// colours 0x00BBGGRR that take the current alpha byte (the vertex forms of the primitive
// builder take their own alpha). Every vertex gets the current 2-D drawing depth as its z.
// Where a routine adds the pixel offsets (1.0 on both axes), the sums are formed in double
// precision and stored as floats. Main thread only, inside a frame; without a device the
// batcher swallows the vertices.
#pragma once

#include "Graphics/Graphics_Colour.h"

#include <cstdint>

struct TPageEntry;

// ---- Draw state ---------------------------------------------------------------------------

// The current colour as a device word 0xAARRGGBB; its top byte always equals DrawAlpha.
// Black and opaque at start; the text layer's reset puts both back (0xFF000000, 255).
extern uint32_t DrawColour;
// The current alpha as a byte 0..255.
extern uint32_t DrawAlpha;

// DrawColour := DrawAlpha << 24 | R << 16 | G << 8 | B of the game colour.
void Draw_SetColour(uint32_t colour);
// Alpha clamped to 0..1, DrawAlpha := trunc(alpha * 255) (0.5 gives 127), and the top byte
// of DrawColour follows.
void Draw_SetAlpha(float alpha);
// DrawAlpha << 24 | the game colour 0x00BBGGRR.
uint32_t Draw_GetColour();
// DrawAlpha / 255.
float Draw_GetAlpha();
// Forwards to the render-state cache (0 normal, 1 add, 2 max, 3 subtract).
void Draw_SetBlendMode(int32_t mode);
// Flushes the batch and clears target, depth (1.0) and stencil (0); `colour` is
// 0xAABBGGRR, a game colour with an alpha byte on top.
void Draw_Clear(uint32_t colour);
// Draw_Clear(Colour_AlphaToByte(alpha) << 24 | colour).
void Draw_ClearAlpha(uint32_t colour, float alpha);

// ---- Primitives ---------------------------------------------------------------------------

void Draw_Point(float x, float y);
void Draw_PointColour(float x, float y, uint32_t colour);
void Draw_Line(float x1, float y1, float x2, float y2);
void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
// A quad `width` pixels wide along the segment; nothing for a segment of length 0.
void Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                          uint32_t colour2);
// Corners as given, without pixel offsets.
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3,
                         uint32_t colour1, uint32_t colour2, uint32_t colour3, bool outline);
// The corners are ordered first. Filled, it covers x1..x2 and y1..y2 inclusive (the far
// corner takes the offsets, the near one not); the outline runs through the offset corners
// and sets the four corner points.
void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
// Colours at top-left, top-right, bottom-right, bottom-left; the offsets go to the far
// corner only, and a whole far coordinate gets 0.01 more.
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1,
                          uint32_t colour2, uint32_t colour3, uint32_t colour4, bool outline);

// ---- Circle table ---------------------------------------------------------------------------

constexpr int32_t kCircleMaxPrecision = 64;
// Segments of a full circle: a multiple of 4 from 4 to 64 (24 at start-up).
extern int32_t CirclePrecision;
// cos and sin of 2 * pi * i / CirclePrecision for i = 0 .. CirclePrecision.
extern float CircleCos[kCircleMaxPrecision + 1];
extern float CircleSin[kCircleMaxPrecision + 1];

// Clamps to 4..64, rounds down to a multiple of 4 and refills the table.
void Draw_SetCirclePrecision(int32_t precision);
// Start-up: precision 24 (also done when the program loads).
void Draw_InitPrimitives();

// ---- Ellipses, rounded rectangles and the rest ---------------------------------------------

// The ellipse inside the offset rectangle: a ring of CirclePrecision segments, filled as a
// fan of triangles from the centre. `centre` and `edge` are device words.
void Draw_EllipseGeneral(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge,
                         bool outline);
void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
// colour1 at the centre, colour2 at the edge.
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                        bool outline);
void Draw_Circle(float x, float y, float r, bool outline);
void Draw_CircleColour(float x, float y, float r, uint32_t colour1, uint32_t colour2, bool outline);

// Corner curves are quarter ellipses of radii xrad / 2 and yrad / 2; a radius is at most
// the rectangle's width (height). `centre` and `edge` are device words.
void Draw_RoundRectGeneral(float x1, float y1, float x2, float y2, float xrad, float yrad,
                           uint32_t centre, uint32_t edge, bool outline);
void Draw_RoundRect(float x1, float y1, float x2, float y2, float xrad, float yrad, bool outline);
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float xrad, float yrad,
                          uint32_t colour1, uint32_t colour2, bool outline);

// A shaft from (x1, y1) to (x2, y2) and a head of length `size` (at most the arrow's
// length) with its tip at (x2, y2); nothing for an arrow of length 0.
void Draw_Arrow(float x1, float y1, float x2, float y2, float size);
// A bevelled button: white and grey halves (swapped when not up) and a face inset by 2.
void Draw_Button(float x1, float y1, float x2, float y2, bool up);
// Background and border, then the bar: amount 0..100 (clamped), growing from the left
// (direction 0 and any unknown value), right (1), top (2) or bottom (3), in a colour from
// mincol through midcol to maxcol.
void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backcol,
                    uint32_t mincol, uint32_t midcol, uint32_t maxcol, int32_t direction,
                    bool showback, bool showborder);

// ---- Primitives built by scripts ------------------------------------------------------------

// One collected vertex (24 bytes: position, device colour word, texture coordinates).
struct PrimitiveVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(PrimitiveVertex) == 24, "the 24-byte vertex of the batcher");

constexpr int32_t kPrimitiveMaxVertices = 1001;

extern int32_t PrimitiveKind;     // primitive type 1..6 given to Primitive_Begin
extern int32_t PrimitiveTexture;  // texture id, -1 for none
extern TPageEntry* PrimitivePage; // set when the texture was a page-entry reference
extern float PrimitiveTexWidth;   // texels of that entry's texture
extern float PrimitiveTexHeight;
extern int32_t PrimitiveCount; // vertices collected
extern PrimitiveVertex PrimitiveVertices[kPrimitiveMaxVertices];

// Empties the builder and starts a primitive of `kind` (1 point list .. 6 triangle fan)
// with `texture`: a texture id, -1 for none, or a page-entry reference of a script (its
// texture coordinates then map 0..1 onto the entry). Anything else is the fatal run-time
// error "Illegal texture supplied." and the builder stays empty.
void Primitive_Begin(int32_t kind, int32_t texture);
// Appends a vertex in the current colour (no pixel offsets); past 1001 it is ignored.
void Primitive_AddVertex(float x, float y);
void Primitive_AddVertexColour(float x, float y, uint32_t colour, float alpha);
void Primitive_AddVertexTexture(float x, float y, float u, float v);
void Primitive_AddVertexTextureColour(float x, float y, float u, float v, uint32_t colour,
                                      float alpha);
// Submits every collected vertex when they make at least one whole primitive of the kind;
// returns the number of vertices submitted (0: nothing drawn). The vertices stay, so a
// second call draws them again; only Primitive_Begin empties the list.
int32_t Primitive_End();
