// The primitive built-ins: points, lines, rectangles, rounded rectangles, triangles,
// circles, ellipses, arrows, buttons, health bars, paths, the circle precision and the
// primitives that scripts build vertex by vertex.
#include "Function/Function_Args.h"
#include "Function/Function_Draw.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Graphics/Graphics_Draw.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"

namespace {

using namespace function_args;

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Outline flags read as reals, true above 0.
bool Positive(RValue* args, int i) {
    return Arg_GetFloat(args, i) > 0.0f;
}

// ---- Points and lines ----

QF_ROUTINE(F_DrawPoint) {
    if (argc < 2) return;
    Draw_Point(F(args, 0), F(args, 1));
}

QF_ROUTINE(F_DrawPointColour) {
    if (argc < 3) return;
    Draw_PointColour(F(args, 0), F(args, 1), C(args, 2));
}

QF_ROUTINE(F_DrawLine) {
    if (argc < 4) return;
    Draw_Line(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}

QF_ROUTINE(F_DrawLineWidth) {
    if (argc < 5) return;
    Draw_LineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

QF_ROUTINE(F_DrawLineColour) {
    if (argc < 6) return;
    Draw_LineColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5));
}

QF_ROUTINE(F_DrawLineWidthColour) {
    if (argc < 7) return;
    Draw_LineWidthColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5),
                         C(args, 6));
}

// ---- Rectangles and triangles ----

QF_ROUTINE(F_DrawRectangle) {
    if (argc < 5) return;
    Draw_Rectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4));
}

QF_ROUTINE(F_DrawRectangleColour) {
    if (argc < 9) return;
    Draw_RectangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5),
                         C(args, 6), C(args, 7), B(args, 8));
}

QF_ROUTINE(F_DrawRoundRect) {
    if (argc < 5) return;
    Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, B(args, 4));
}

QF_ROUTINE(F_DrawRoundRectExt) {
    if (argc < 7) return;
    Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                   Positive(args, 6));
}

QF_ROUTINE(F_DrawRoundRectColour) {
    if (argc < 7) return;
    Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, C(args, 4),
                         C(args, 5), B(args, 6));
}

QF_ROUTINE(F_DrawRoundRectColourExt) {
    if (argc < 9) return;
    Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                         C(args, 6), C(args, 7), B(args, 8));
}

QF_ROUTINE(F_DrawTriangle) {
    if (argc < 7) return;
    Draw_Triangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                  Positive(args, 6));
}

QF_ROUTINE(F_DrawTriangleColour) {
    if (argc < 10) return;
    Draw_TriangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                        C(args, 6), C(args, 7), C(args, 8), B(args, 9));
}

// ---- Circles and ellipses ----

QF_ROUTINE(F_DrawCircle) {
    if (argc < 4) return;
    Draw_Circle(F(args, 0), F(args, 1), F(args, 2), B(args, 3));
}

QF_ROUTINE(F_DrawCircleColour) {
    if (argc < 6) return;
    Draw_CircleColour(F(args, 0), F(args, 1), F(args, 2), C(args, 3), C(args, 4), B(args, 5));
}

QF_ROUTINE(F_DrawEllipse) {
    if (argc < 5) return;
    Draw_Ellipse(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4));
}

QF_ROUTINE(F_DrawEllipseColour) {
    if (argc < 7) return;
    Draw_EllipseColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5),
                       B(args, 6));
}

QF_ROUTINE(F_DrawSetCirclePrecision) {
    if (argc < 1) return;
    Draw_SetCirclePrecision(I(args, 0));
}

// ---- Arrow, button, health bar, path ----

QF_ROUTINE(F_DrawArrow) {
    if (argc < 5) return;
    Draw_Arrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

QF_ROUTINE(F_DrawButton) {
    if (argc < 5) return;
    Draw_Button(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4));
}

// The middle colour is the one halfway between the least and the greatest.
QF_ROUTINE(F_DrawHealthbar) {
    if (argc < 11) return;
    float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
    float amount = F(args, 4);
    uint32_t backcol = C(args, 5), mincol = C(args, 6), maxcol = C(args, 7);
    int32_t direction = I(args, 8);
    bool showback = B(args, 9), showborder = B(args, 10);
    Draw_Healthbar(x1, y1, x2, y2, amount, backcol, mincol, Colour_Merge(mincol, maxcol, 0.5f),
                   maxcol, direction, showback, showborder);
}

QF_ROUTINE(F_DrawPath) {
    if (argc < 4) return;
    int32_t path = I(args, 0);
    float x = F(args, 1), y = F(args, 2);
    bool absolute = B(args, 3);
    if (!Path_Exists(path)) {
        RuntimeError_Report("Trying to drawn non-existing path.", false);
        return;
    }
    if (absolute)
        Path_Data(path)->Draw(0, 0, true);
    else
        Path_Data(path)->Draw(x, y, false);
}

// ---- Primitives built by scripts ----

QF_ROUTINE(F_DrawPrimitiveBegin) {
    if (argc < 1) return;
    Primitive_Begin(I(args, 0), -1);
}

QF_ROUTINE(F_DrawPrimitiveBeginTexture) {
    if (argc < 2) return;
    int32_t kind = I(args, 0);
    Primitive_Begin(kind, Arg_GetPtrOrNumber(args, 1));
}

QF_ROUTINE(F_DrawPrimitiveEnd) {
    Primitive_End();
}

QF_ROUTINE(F_DrawVertex) {
    if (argc < 2) return;
    Primitive_AddVertex(F(args, 0), F(args, 1));
}

QF_ROUTINE(F_DrawVertexColour) {
    if (argc < 4) return;
    Primitive_AddVertexColour(F(args, 0), F(args, 1), C(args, 2), F(args, 3));
}

QF_ROUTINE(F_DrawVertexTexture) {
    if (argc < 4) return;
    Primitive_AddVertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}

QF_ROUTINE(F_DrawVertexTextureColour) {
    if (argc < 6) return;
    Primitive_AddVertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4),
                                     F(args, 5));
}

// Registration table: {name, routine, argument count}, in registration order: the plain
// forms, then the color/colour pairs (color first), then precision and the builder.
struct PrimitiveRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

constexpr PrimitiveRegistration kPrimitives[] = {
    {"draw_point", F_DrawPoint, 2},
    {"draw_line", F_DrawLine, 4},
    {"draw_line_width", F_DrawLineWidth, 5},
    {"draw_rectangle", F_DrawRectangle, 5},
    {"draw_roundrect", F_DrawRoundRect, 5},
    {"draw_roundrect_ext", F_DrawRoundRectExt, 7},
    {"draw_triangle", F_DrawTriangle, 7},
    {"draw_circle", F_DrawCircle, 4},
    {"draw_ellipse", F_DrawEllipse, 5},
    {"draw_arrow", F_DrawArrow, 5},
    {"draw_button", F_DrawButton, 5},
    {"draw_healthbar", F_DrawHealthbar, 11},
    {"draw_path", F_DrawPath, 4},
    {"draw_point_color", F_DrawPointColour, 3},
    {"draw_point_colour", F_DrawPointColour, 3},
    {"draw_line_color", F_DrawLineColour, 6},
    {"draw_line_colour", F_DrawLineColour, 6},
    {"draw_line_width_color", F_DrawLineWidthColour, 7},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7},
    {"draw_rectangle_color", F_DrawRectangleColour, 9},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9},
    {"draw_triangle_color", F_DrawTriangleColour, 10},
    {"draw_triangle_colour", F_DrawTriangleColour, 10},
    {"draw_circle_color", F_DrawCircleColour, 6},
    {"draw_circle_colour", F_DrawCircleColour, 6},
    {"draw_ellipse_color", F_DrawEllipseColour, 7},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0},
    {"draw_vertex", F_DrawVertex, 2},
    {"draw_vertex_color", F_DrawVertexColour, 4},
    {"draw_vertex_colour", F_DrawVertexColour, 4},
    {"draw_vertex_texture", F_DrawVertexTexture, 4},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6},
};

} // namespace

void InitDrawFunctions_Primitives() {
    for (const PrimitiveRegistration& r : kPrimitives)
        Function_Add(r.name, r.routine, r.argCount, true);
}

#undef QF_ROUTINE
