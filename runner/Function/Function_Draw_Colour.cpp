// The colour-value built-ins: making colours from red, green and blue or from hue,
// saturation and value, splitting them into those parts, and merging two colours.
#include "Function/Function_Draw.h"

#include "Code/Code_Function.h"
#include "Graphics/Graphics_Colour.h"

namespace {

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

QF_ROUTINE(F_MakeColourRGB) {
    if (argc < 3) return;
    int32_t r = Arg_GetInt32(args, 0), g = Arg_GetInt32(args, 1), b = Arg_GetInt32(args, 2);
    SetReal(result, Colour_MakeRGB(r, g, b));
}

QF_ROUTINE(F_MakeColourHSV) {
    if (argc < 3) return;
    int32_t h = Arg_GetInt32(args, 0), s = Arg_GetInt32(args, 1), v = Arg_GetInt32(args, 2);
    HSVTriple hsv{static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v)};
    SetReal(result, Colour_FromHSV(hsv));
}

// The channels of a colour by signed 32-bit division and remainder, so a negative colour
// gives parts from -255 to 0.
QF_ROUTINE(F_ColourGetRed) {
    if (argc < 1) return;
    SetReal(result, Arg_GetInt32(args, 0) % 256);
}

QF_ROUTINE(F_ColourGetGreen) {
    if (argc < 1) return;
    SetReal(result, Arg_GetInt32(args, 0) / 256 % 256);
}

QF_ROUTINE(F_ColourGetBlue) {
    if (argc < 1) return;
    SetReal(result, Arg_GetInt32(args, 0) / 65536 % 256);
}

QF_ROUTINE(F_ColourGetHue) {
    if (argc < 1) return;
    SetReal(result, Colour_ToHSV(static_cast<uint32_t>(Arg_GetInt32(args, 0))).hue);
}

QF_ROUTINE(F_ColourGetSaturation) {
    if (argc < 1) return;
    SetReal(result, Colour_ToHSV(static_cast<uint32_t>(Arg_GetInt32(args, 0))).saturation);
}

QF_ROUTINE(F_ColourGetValue) {
    if (argc < 1) return;
    SetReal(result, Colour_ToHSV(static_cast<uint32_t>(Arg_GetInt32(args, 0))).value);
}

QF_ROUTINE(F_MergeColour) {
    if (argc < 3) return;
    uint32_t c1 = static_cast<uint32_t>(Arg_GetInt32(args, 0));
    uint32_t c2 = static_cast<uint32_t>(Arg_GetInt32(args, 1));
    SetReal(result, Colour_Merge(c1, c2, Arg_GetFloat(args, 2)));
}

// Registration table: {name, routine, argument count}, in registration order, the color
// spelling before the colour one.
struct ColourRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

constexpr ColourRegistration kColourValues[] = {
    {"make_color", F_MakeColourRGB, 3},
    {"make_colour", F_MakeColourRGB, 3},
    {"make_color_rgb", F_MakeColourRGB, 3},
    {"make_colour_rgb", F_MakeColourRGB, 3},
    {"make_color_hsv", F_MakeColourHSV, 3},
    {"make_colour_hsv", F_MakeColourHSV, 3},
    {"color_get_red", F_ColourGetRed, 1},
    {"colour_get_red", F_ColourGetRed, 1},
    {"color_get_green", F_ColourGetGreen, 1},
    {"colour_get_green", F_ColourGetGreen, 1},
    {"color_get_blue", F_ColourGetBlue, 1},
    {"colour_get_blue", F_ColourGetBlue, 1},
    {"color_get_hue", F_ColourGetHue, 1},
    {"colour_get_hue", F_ColourGetHue, 1},
    {"color_get_saturation", F_ColourGetSaturation, 1},
    {"colour_get_saturation", F_ColourGetSaturation, 1},
    {"color_get_value", F_ColourGetValue, 1},
    {"colour_get_value", F_ColourGetValue, 1},
    {"merge_color", F_MergeColour, 3},
    {"merge_colour", F_MergeColour, 3},
};

} // namespace

void InitColourFunctions() {
    for (const ColourRegistration& r : kColourValues)
        Function_Add(r.name, r.routine, r.argCount, true);
}

#undef QF_ROUTINE
