// The draw-event switch, the draw colour and alpha, blending, the write mask, the alpha
// test and clearing.
#include "Function/Function_Draw.h"

#include "Code/Code_Function.h"
#include "Graphics/Graphics_Draw.h"
#include "Run/Run_Step.h"
#include "Graphics/Graphics_RenderState.h"

namespace {

// The shared signature must match TRoutine, because the tables store these functions as plain
// pointers. The macro is undefined at the end so that it does not leak into other code.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

QF_ROUTINE(F_DrawEnableDrawEvent) {
    if (argc < 1) return;
    // Assigned directly to the run loop's variable, so the switch holds until something writes it
    // again.
    Run_DrawEnabled = Arg_GetBool(args, 0);
}

// ---- Colour and alpha ----

QF_ROUTINE(F_DrawSetColour) {
    if (argc < 1) return;
    Draw_SetColour(static_cast<uint32_t>(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_DrawGetColour) {
    // Drops the top byte, so the script sees a 24-bit colour: 0xFF0000FF is returned as 255.
    SetReal(result, Draw_GetColour() & 0xFFFFFF);
}

QF_ROUTINE(F_DrawSetAlpha) {
    if (argc < 1) return;
    Draw_SetAlpha(Arg_GetFloat(args, 0));
}

QF_ROUTINE(F_DrawGetAlpha) {
    SetReal(result, Draw_GetAlpha());
}

// ---- Blending, write mask, alpha test, clearing ----

QF_ROUTINE(F_DrawSetBlendMode) {
    if (argc < 1) return;
    RenderState_SetBlendMode(Arg_GetInt32(args, 0));
}

QF_ROUTINE(F_DrawSetBlendModeExt) {
    if (argc < 2) return;
    // Named locals fix the conversion order, source factor before destination factor.
    int32_t source = Arg_GetInt32(args, 0), destination = Arg_GetInt32(args, 1);
    RenderState_SetBlendModeExt(static_cast<uint32_t>(source), static_cast<uint32_t>(destination));
}

QF_ROUTINE(F_DrawSetColourWriteEnable) {
    if (argc < 4) return;
    // Argument order is red, green, blue, alpha. All four are needed; with three the mask stays
    // unchanged.
    bool red = Arg_GetBool(args, 0), green = Arg_GetBool(args, 1);
    bool blue = Arg_GetBool(args, 2), alpha = Arg_GetBool(args, 3);
    RenderState_SetColourWriteEnable(red, green, blue, alpha);
}

QF_ROUTINE(F_DrawSetAlphaTest) {
    if (argc < 1) return;
    RenderState_SetAlphaTest(Arg_GetBool(args, 0));
}

QF_ROUTINE(F_DrawSetAlphaTestRefValue) {
    if (argc < 1) return;
    // No clamping happens here: 128 passes as it is, and -1 arrives as 4294967295.
    RenderState_SetAlphaTestRef(static_cast<uint32_t>(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_DrawGetAlphaTest) {
    SetReal(result, RenderState_GetAlphaTest() ? 1 : 0);
}

QF_ROUTINE(F_DrawGetAlphaTestRefValue) {
    SetReal(result, RenderState_GetAlphaTestRef());
}

QF_ROUTINE(F_DrawClear) {
    if (argc < 1) return;
    // Forces the top byte to 255, so the clear is opaque whatever the script put there: 0x0000FF
    // becomes 0xFF0000FF.
    Draw_Clear(static_cast<uint32_t>(Arg_GetInt32(args, 0)) | 0xFF000000u);
}

QF_ROUTINE(F_DrawClearAlpha) {
    if (argc < 2) return;
    uint32_t colour = static_cast<uint32_t>(Arg_GetInt32(args, 0));
    // Here the top byte is left alone and the opacity travels separately as a float.
    Draw_ClearAlpha(colour, Arg_GetFloat(args, 1));
}

// Registration tables: {name, routine, argument count}, in registration order.
struct DrawRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

// A table for a single row, because this name is registered apart from the colour and state
// families, between two display tables.
constexpr DrawRegistration kDrawEvent[] = {
    {"draw_enable_drawevent", F_DrawEnableDrawEvent, 1},
};

// Both spellings point to the same routine, so a change to one reaches the other.
constexpr DrawRegistration kDrawColour[] = {
    {"draw_set_color", F_DrawSetColour, 1},  {"draw_set_colour", F_DrawSetColour, 1},
    {"draw_set_alpha", F_DrawSetAlpha, 1},   {"draw_get_color", F_DrawGetColour, 0},
    {"draw_get_colour", F_DrawGetColour, 0}, {"draw_get_alpha", F_DrawGetAlpha, 0},
};

constexpr DrawRegistration kDrawState[] = {
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2},
    {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_alpha_test", F_DrawSetAlphaTest, 1},
    {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1},
    {"draw_get_alpha_test", F_DrawGetAlphaTest, 0},
    {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0},
    {"draw_clear", F_DrawClear, 1},
    {"draw_clear_alpha", F_DrawClearAlpha, 2},
};

// Works for a table of any length, since N comes from the array itself.
template <size_t N> void RegisterDrawTable(const DrawRegistration (&table)[N]) {
    for (const DrawRegistration& r : table)
        Function_Add(r.name, r.routine, r.argCount, true);
}

} // namespace

void InitDrawFunctions_DrawEvent() {
    RegisterDrawTable(kDrawEvent);
}
void InitDrawFunctions_Colour() {
    RegisterDrawTable(kDrawColour);
}
// Adds the blending, write-mask, alpha-test and clearing names in table order; move a row only if
// the registration order may change.
void InitDrawFunctions_State() {
    RegisterDrawTable(kDrawState);
}

#undef QF_ROUTINE
