// Text and font built-ins.
#include "Function/Function_Text.h"

#include "Base/Common.h"
#include "Code/Code_Conversion.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Font/Font_Main.h"
#include "Code/Code_Value.h"
#include "Sprite/Sprite_FontLink.h"
#include "Graphics/Graphics_Text.h"
#include "Platform/MemoryManager.h"

// Exposes text state, measuring, drawing and the font list to game code, through three typed
// setters, and to scripts, through routines that share one signature. A script routine checks its
// argument count, converts the values it needs and hands them to the text layer or the font list;
// with too few arguments it returns and leaves the result untouched. Text is held in small owner
// objects that release it on scope exit. The transformed and coloured drawing forms go through two
// shared helpers that work out argument positions from flags. Constant tables bind script names to
// routines, and the two Init functions register them in table order.
void Draw_SetFont(int32_t font) {
    Text_SetFont(font);
}
void Draw_SetHAlign(int32_t halign) {
    Text_SetHAlign(halign);
}
void Draw_SetVAlign(int32_t valign) {
    Text_SetVAlign(valign);
}

namespace {

// The parameter list has to match TRoutine, because the tables at the end store these functions as
// plain pointers. Changing it here changes all the routines together.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The text of a draw form: any value printed (strings as they are, numbers "%lld" or
// "%.2f", ...) into a buffer of its own that the caller frees.
struct DrawnText {
    TextBuffer buffer{};
    // Backs Text() when the buffer holds no data, so the draw call receives an empty string
    // instead of a null pointer.
    char empty[1] = {0};
    explicit DrawnText(const RValue* value) {
        // Data, capacity and length must describe the new block before the append below works on
        // it. The two 1024 values belong together: a capacity larger than the allocation would let
        // text run past its end.
        buffer.data = static_cast<char*>(MemoryManager::Alloc(1024, __FILE__, __LINE__, true));
        buffer.capacity = 1024;
        buffer.length = 0;
        TextBuffer_AppendValue(&buffer, value);
    }
    // Runs when the drawing routine leaves its scope, after the draw call has returned. A pointer
    // obtained from Text() is therefore valid only as long as this object lives.
    ~DrawnText() { TextBuffer_Free(&buffer); }
    char* Text() { return buffer.data != nullptr ? buffer.data : empty; }
};

// The text of a measuring form: a string argument only (the getter reports other kinds).
struct MeasuredText {
    char* text;
    // Measuring works on a private copy of args[0], so nothing done to the characters reaches the
    // script's own string. The copy belongs to this object and is freed by the destructor.
    explicit MeasuredText(RValue* args) : text(String_Duplicate(Arg_GetString(args, 0))) {}
    ~MeasuredText() { MemoryManager::Free(text); }
};

// The three setters share the text layer's state with the typed Draw_Set functions above, so a
// font or alignment chosen by a script also applies to game code, and the reverse.
QF_ROUTINE(F_DrawSetFont) {
    if (argc < 1) return;
    Text_SetFont(Arg_GetInt32(args, 0));
}
QF_ROUTINE(F_DrawSetHAlign) {
    if (argc < 1) return;
    Text_SetHAlign(Arg_GetInt32(args, 0));
}
QF_ROUTINE(F_DrawSetVAlign) {
    if (argc < 1) return;
    Text_SetVAlign(Arg_GetInt32(args, 0));
}

QF_ROUTINE(F_StringWidth) {
    if (argc < 1) return;
    MeasuredText t(args);
    // The plain form has no separation or width argument and passes -1 for both, the same values
    // the plain drawing forms use, so measured and drawn text are laid out with equal settings.
    SetReal(result, Text_Width(t.text, -1, -1));
}
QF_ROUTINE(F_StringHeight) {
    if (argc < 1) return;
    MeasuredText t(args);
    SetReal(result, Text_Height(t.text, -1, -1));
}
QF_ROUTINE(F_StringWidthExt) {
    if (argc < 3) return;
    MeasuredText t(args);
    // Argument order is separation, then width, both here and in the height and drawing forms.
    // Text_Width takes them in that same order.
    int32_t sep = Arg_GetInt32(args, 1), w = Arg_GetInt32(args, 2);
    SetReal(result, Text_Width(t.text, sep, w));
}
QF_ROUTINE(F_StringHeightExt) {
    if (argc < 3) return;
    MeasuredText t(args);
    int32_t sep = Arg_GetInt32(args, 1), w = Arg_GetInt32(args, 2);
    SetReal(result, Text_Height(t.text, sep, w));
}

// The draw forms read their arguments from the last to the first.
QF_ROUTINE(F_DrawText) {
    if (argc < 3) return;
    DrawnText t(&args[2]);
    // Each declarator is a full step of its own, so y is converted before x. Written directly
    // inside the call, the conversions would have no guaranteed order.
    float y = Arg_GetFloat(args, 1), x = Arg_GetFloat(args, 0);
    Graphics_DrawText(x, y, t.Text(), -1, -1);
}
QF_ROUTINE(F_DrawTextExt) {
    if (argc < 5) return;
    // The text sits at index 2 in all the drawing forms; the optional arguments come after it. It
    // is printed first here, then the remaining arguments are read from the highest index down.
    DrawnText t(&args[2]);
    int32_t w = Arg_GetInt32(args, 4), sep = Arg_GetInt32(args, 3);
    float y = Arg_GetFloat(args, 1), x = Arg_GetFloat(args, 0);
    Graphics_DrawText(x, y, t.Text(), sep, w);
}

// Transformed forms: `at` is the index of xscale (sep and w just before it when ext).
void DrawTransformed(RValue* args, bool ext) {
    // Without ext the scales and angle are at 3, 4 and 5, which needs 6 arguments; with ext they
    // move to 5, 6 and 7, which needs 8. The callers check those counts, as nothing here looks at
    // argc.
    int32_t at = ext ? 5 : 3;
    DrawnText t(&args[2]);
    float angle = Arg_GetFloat(args, at + 2), yscale = Arg_GetFloat(args, at + 1);
    float xscale = Arg_GetFloat(args, at);
    // A form without sep and w must not read indexes 3 and 4 for them, since those hold xscale and
    // yscale there. It passes -1 instead.
    int32_t w = ext ? Arg_GetInt32(args, 4) : -1, sep = ext ? Arg_GetInt32(args, 3) : -1;
    float y = Arg_GetFloat(args, 1), x = Arg_GetFloat(args, 0);
    Graphics_DrawTextTransformed(x, y, t.Text(), sep, w, xscale, yscale, angle);
}
QF_ROUTINE(F_DrawTextTransformed) {
    if (argc < 6) return;
    DrawTransformed(args, false);
}
QF_ROUTINE(F_DrawTextExtTransformed) {
    if (argc < 8) return;
    DrawTransformed(args, true);
}

// Coloured forms: the four colours and alpha follow the position, text, [sep, w] and
// [xscale, yscale, angle].
void DrawColoured(RValue* args, bool ext, bool transformed) {
    // Index of the first colour. The plain form gives 3, ext 5, transformed 6 and both together 8.
    // Alpha is at + 4, so the last index read is 7, 9, 10 or 12, matching the 8, 10, 11 and 13
    // arguments the callers demand.
    int32_t at = 3 + (ext ? 2 : 0) + (transformed ? 3 : 0);
    DrawnText t(&args[2]);
    float alpha = Arg_GetFloat(args, at + 4);
    // Colours are read as signed integers and then reinterpreted, which keeps the bit pattern: -1
    // becomes 0xFFFFFFFF.
    uint32_t c4 = static_cast<uint32_t>(Arg_GetInt32(args, at + 3));
    uint32_t c3 = static_cast<uint32_t>(Arg_GetInt32(args, at + 2));
    uint32_t c2 = static_cast<uint32_t>(Arg_GetInt32(args, at + 1));
    uint32_t c1 = static_cast<uint32_t>(Arg_GetInt32(args, at));
    // Index of xscale, meaningful only when transformed is set. In the other forms this position
    // holds the first colour, which is why the three reads below are conditional.
    int32_t s = ext ? 5 : 3;
    float angle = transformed ? Arg_GetFloat(args, s + 2) : 0.0f;
    float yscale = transformed ? Arg_GetFloat(args, s + 1) : 1.0f;
    float xscale = transformed ? Arg_GetFloat(args, s) : 1.0f;
    int32_t w = ext ? Arg_GetInt32(args, 4) : -1, sep = ext ? Arg_GetInt32(args, 3) : -1;
    float y = Arg_GetFloat(args, 1), x = Arg_GetFloat(args, 0);
    // The untransformed call takes no scale or angle, so the neutral 1, 1 and 0 chosen above are
    // not passed on.
    if (transformed)
        Graphics_DrawTextTransformedColour(x, y, t.Text(), sep, w, xscale, yscale, angle, c1, c2,
                                           c3, c4, alpha);
    else
        Graphics_DrawTextColour(x, y, t.Text(), sep, w, c1, c2, c3, c4, alpha);
}
QF_ROUTINE(F_DrawTextColour) {
    if (argc < 8) return;
    DrawColoured(args, false, false);
}
QF_ROUTINE(F_DrawTextExtColour) {
    if (argc < 10) return;
    DrawColoured(args, true, false);
}
QF_ROUTINE(F_DrawTextTransformedColour) {
    if (argc < 11) return;
    DrawColoured(args, false, true);
}
QF_ROUTINE(F_DrawTextExtTransformedColour) {
    if (argc < 13) return;
    DrawColoured(args, true, true);
}

// ---- Font built-ins -----------------------------------------------------------------------

void ReportText(const char* message) {
    // Callers go on after the report and set their own failure result, so this is not a way to
    // leave a routine.
    RuntimeError_Report(message, false);
}

// Yields null when the index names no font. Each getter below tests for that before calling
// through the pointer and supplies its own fallback.
CFontVT* FontArg(RValue* args) {
    return Font_Data(Arg_GetInt32(args, 0));
}

// Registered twice, as font_name and font_get_name, so a change here alters both.
QF_ROUTINE(F_FontName) {
    if (argc < 1) return;
    String_MakeValue(&result, Font_GetName(Arg_GetInt32(args, 0)));
}
QF_ROUTINE(F_FontExists) {
    if (argc < 1) return;
    SetReal(result, Font_Exists(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}
QF_ROUTINE(F_FontGetFontName) {
    if (argc < 1) return;
    CFontVT* font = FontArg(args);
    const char* name = font != nullptr ? font->GetName() : nullptr;
    // A missing font and a font without a name both produce an empty string, so a script cannot
    // tell them apart from this result alone.
    String_MakeValue(&result, name != nullptr ? name : "");
}
QF_ROUTINE(F_FontGetSize) {
    if (argc < 1) return;
    CFontVT* font = FontArg(args);
    // Size falls back to 0 for a missing font, while the first and last character getters fall
    // back to -1.
    SetReal(result, font != nullptr ? font->GetSize() : 0);
}
QF_ROUTINE(F_FontGetBold) {
    if (argc < 1) return;
    CFontVT* font = FontArg(args);
    // The null test comes first and short-circuits, so IsBold is not called on a missing font; the
    // answer is then 0.
    SetReal(result, font != nullptr && font->IsBold() ? 1.0 : 0.0);
}
QF_ROUTINE(F_FontGetItalic) {
    if (argc < 1) return;
    CFontVT* font = FontArg(args);
    SetReal(result, font != nullptr && font->IsItalic() ? 1.0 : 0.0);
}
QF_ROUTINE(F_FontGetFirst) {
    if (argc < 1) return;
    CFontVT* font = FontArg(args);
    SetReal(result, font != nullptr ? font->GetFirst() : -1);
}
QF_ROUTINE(F_FontGetLast) {
    if (argc < 1) return;
    CFontVT* font = FontArg(args);
    SetReal(result, font != nullptr ? font->GetLast() : -1);
}
QF_ROUTINE(F_FontAdd) {
    if (argc < 6) return;
    const char* file = Arg_GetString(args, 0);
    int32_t size = Arg_GetInt32(args, 1);
    bool bold = Arg_GetBool(args, 2), italic = Arg_GetBool(args, 3);
    int32_t first = Arg_GetInt32(args, 4), last = Arg_GetInt32(args, 5);
    // The value returned by Font_Add goes to the script as it is, whereas font_replace turns its
    // outcome into 1 or 0.
    SetReal(result, Font_Add(file, size, bold, italic, first, last));
}
QF_ROUTINE(F_FontReplace) {
    if (argc < 7) return;
    int32_t index = Arg_GetInt32(args, 0);
    // Tested before the other arguments are read, so a bad index gives one report and a result of
    // 0, and the file is not looked at.
    if (!Font_Exists(index)) {
        ReportText("Trying to replace non-existing font.");
        SetReal(result, 0);
        return;
    }
    const char* file = Arg_GetString(args, 1);
    int32_t size = Arg_GetInt32(args, 2);
    bool bold = Arg_GetBool(args, 3), italic = Arg_GetBool(args, 4);
    int32_t first = Arg_GetInt32(args, 5), last = Arg_GetInt32(args, 6);
    SetReal(result, Font_Replace(index, file, size, bold, italic, first, last) ? 1.0 : 0.0);
}
QF_ROUTINE(F_FontAddSprite) {
    if (argc < 4) return;
    int32_t sprite = Arg_GetInt32(args, 0), first = Arg_GetInt32(args, 1);
    // The flag is normalised to exactly 1 or 0, because the font list takes it as an integer.
    int32_t proportional = Arg_GetBool(args, 2) ? 1 : 0, separation = Arg_GetInt32(args, 3);
    if (!FontSprite_Exists(sprite)) {
        ReportText("Trying to create font from non-existing sprite.");
        // Failure is -1 here, not 0 as in the replace and delete routines, since this result is a
        // font index and not a yes or no answer.
        SetReal(result, -1);
        return;
    }
    SetReal(result, Font_AddSprite(sprite, first, proportional, separation));
}
QF_ROUTINE(F_FontAddSpriteExt) {
    if (argc < 4) return;
    int32_t sprite = Arg_GetInt32(args, 0);
    // The only difference from font_add_sprite is argument 1, a string map in place of a first
    // character number. It is read before the sprite is checked.
    const char* map = Arg_GetString(args, 1);
    int32_t proportional = Arg_GetBool(args, 2) ? 1 : 0, separation = Arg_GetInt32(args, 3);
    if (!FontSprite_Exists(sprite)) {
        ReportText("Trying to create font from non-existing sprite.");
        SetReal(result, -1);
        return;
    }
    SetReal(result, Font_AddSpriteExt(sprite, map, proportional, separation));
}
// font_replace_sprite(_ext): a missing font is reported and the routine goes on.
void ReplaceSprite(RValue& result, RValue* args, bool ext) {
    int32_t index = Arg_GetInt32(args, 0), sprite = Arg_GetInt32(args, 1);
    // No return follows, so a call with both font and sprite missing gives two reports. Only the
    // missing sprite ends the routine early, with 0.
    if (!Font_Exists(index)) ReportText("Trying to replace non-existing font.");
    if (!FontSprite_Exists(sprite)) {
        ReportText("Trying to replace font from non-existing sprite.");
        SetReal(result, 0);
        return;
    }
    int32_t proportional = Arg_GetBool(args, 3) ? 1 : 0, separation = Arg_GetInt32(args, 4);
    // Argument 2 is a string for ext and a number otherwise. Only the chosen branch is evaluated,
    // so it is converted once, in the right form.
    bool done = ext ? Font_ReplaceSpriteExt(index, sprite, Arg_GetString(args, 2), proportional,
                                            separation)
                    : Font_ReplaceSprite(index, sprite, Arg_GetInt32(args, 2), proportional,
                                         separation);
    SetReal(result, done ? 1.0 : 0.0);
}
QF_ROUTINE(F_FontReplaceSprite) {
    if (argc < 5) return;
    ReplaceSprite(result, args, false);
}
QF_ROUTINE(F_FontReplaceSpriteExt) {
    if (argc < 5) return;
    ReplaceSprite(result, args, true);
}
QF_ROUTINE(F_FontDelete) {
    if (argc < 1) return;
    int32_t index = Arg_GetInt32(args, 0);
    if (!Font_Exists(index)) {
        ReportText("Trying to delete non-existing font.");
        SetReal(result, 0);
        return;
    }
    // A result of 1 needs both an existing font and a successful Font_Delete; the missing font has
    // already returned 0 above.
    SetReal(result, Font_Delete(index) ? 1.0 : 0.0);
}

struct TextRegistration {
    const char* name;
    TRoutine routine;
    // Must agree with the argc check inside the routine and with the highest argument index it
    // reads.
    int32_t argCount;
};

// {name, routine, argument count}, in registration order; the color spellings stand right
// after their colour names.
const TextRegistration kTextFunctions[] = {
    {"draw_set_font", F_DrawSetFont, 1},
    {"draw_set_halign", F_DrawSetHAlign, 1},
    {"draw_set_valign", F_DrawSetVAlign, 1},
    {"string_width", F_StringWidth, 1},
    {"string_height", F_StringHeight, 1},
    {"string_width_ext", F_StringWidthExt, 3},
    {"string_height_ext", F_StringHeightExt, 3},
    {"draw_text", F_DrawText, 3},
    {"draw_text_ext", F_DrawTextExt, 5},
    {"draw_text_transformed", F_DrawTextTransformed, 6},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
    {"draw_text_color", F_DrawTextColour, 8},
    {"draw_text_colour", F_DrawTextColour, 8},
    {"draw_text_ext_color", F_DrawTextExtColour, 10},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
};

// {name, routine, argument count}, in registration order.
const TextRegistration kFontFunctions[] = {
    {"font_name", F_FontName, 1},
    {"font_exists", F_FontExists, 1},
    {"font_get_name", F_FontName, 1},
    {"font_get_fontname", F_FontGetFontName, 1},
    {"font_get_size", F_FontGetSize, 1},
    {"font_get_bold", F_FontGetBold, 1},
    {"font_get_italic", F_FontGetItalic, 1},
    {"font_get_first", F_FontGetFirst, 1},
    {"font_get_last", F_FontGetLast, 1},
    {"font_add", F_FontAdd, 6},
    {"font_replace", F_FontReplace, 7},
    {"font_add_sprite", F_FontAddSprite, 4},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4},
    {"font_replace_sprite", F_FontReplaceSprite, 5},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5},
    {"font_delete", F_FontDelete, 1},
};

} // namespace

// Names are added in table order, so inserting a row in the middle shifts the registration
// position of all rows after it.
void InitTextFunctions() {
    for (const TextRegistration& r : kTextFunctions) Function_Add(r.name, r.routine, r.argCount, false);
}

void InitFontFunctions() {
    for (const TextRegistration& r : kFontFunctions) Function_Add(r.name, r.routine, r.argCount, false);
}

#undef QF_ROUTINE
