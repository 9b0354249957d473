/*
 * Backs the script built-ins for the screen mode, the mouse, the game window and vector-sprite
 * antialiasing. Each routine checks its argument count, converts the script values, calls one or
 * two functions of the graphics layer and writes a number, string or array into the result. The
 * constant tables near the end bind script names to these routines, and the four Init functions
 * pass one table each to Function_Add. Screen-mode setters reset the graphics device on the spot,
 * while multisampling, vertical sync and alternate sync only set a countdown on the main window.
 * The state shared with other modules is the antialiasing pair, the two Batch flags,
 * GraphicsDevice and MainWindow.
 */
#include "Function/Function_Display.h"

#include "Code/Code_Function.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "Graphics_API/Window_Operations.h"
#include "Platform/MemoryManager.h"

#include <vector>

// Independent of the level: switching it off keeps the level, and draw_get_swf_aa_level reports
// that level either way.
bool VectorSprite_AntialiasEnabled = false;
// The 0..1 range is kept by F_DrawSetSwfAALevel alone, so code that writes this variable directly
// has to clamp for itself.
float VectorSprite_AntialiasLevel = 1.0f;

namespace {

// Every routine here: (result, self, other, argc, args). A routine reads its arguments
// only when it was given as many as it needs; otherwise it does nothing.
#define QF_ROUTINE(name) \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// ---- display ----

QF_ROUTINE(F_DisplayGetWidth) { SetReal(result, Display_GetScreenWidth()); }
QF_ROUTINE(F_DisplayGetHeight) { SetReal(result, Display_GetScreenHeight()); }
QF_ROUTINE(F_DisplayGetColourDepth) { SetReal(result, Display_GetColourDepth()); }
QF_ROUTINE(F_DisplayGetFrequency) { SetReal(result, Display_GetFrequency()); }
QF_ROUTINE(F_DisplayGetOrientation) { SetReal(result, 0); }

// The device is reset even when the mode change fails, and the outcome is taken before the reset,
// so the script gets 1 or 0 for the mode change itself. With fewer than two arguments neither step
// runs.
QF_ROUTINE(F_DisplaySetSize) {
    if (argc < 2) return;
    bool ok = Display_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
    Graphics_ResetDevice();
    SetReal(result, ok ? 1 : 0);
}

QF_ROUTINE(F_DisplaySetColourDepth) {
    if (argc < 1) return;
    bool ok = Display_SetColourDepth(Arg_GetInt32(args, 0));
    Graphics_ResetDevice();
    SetReal(result, ok ? 1 : 0);
}

QF_ROUTINE(F_DisplaySetFrequency) {
    if (argc < 1) return;
    bool ok = Display_SetFrequency(Arg_GetInt32(args, 0));
    Graphics_ResetDevice();
    SetReal(result, ok ? 1 : 0);
}

// Script order is width, height, frequency, colour depth, for example (1920, 1080, 60, 32). The
// values go into locals first so that they are converted left to right; written straight into the
// call, their order would be unspecified in C++.
QF_ROUTINE(F_DisplaySetAll) {
    if (argc < 4) return;
    int32_t w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1);
    int32_t frequency = Arg_GetInt32(args, 2), bits = Arg_GetInt32(args, 3);
    bool ok = Display_SetMode(w, h, frequency, bits);
    Graphics_ResetDevice();
    SetReal(result, ok ? 1 : 0);
}

// Takes the same four arguments as display_set_all but only asks whether the mode is possible, so
// no device reset follows.
QF_ROUTINE(F_DisplayTestAll) {
    if (argc < 4) return;
    int32_t w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1);
    int32_t frequency = Arg_GetInt32(args, 2), bits = Arg_GetInt32(args, 3);
    SetReal(result, Display_TestMode(w, h, frequency, bits) ? 1 : 0);
}

// Stores both settings first and then sets the countdown, so the later reset finds them in place.
// Unlike the mode setters it does not call Graphics_ResetDevice itself.
QF_ROUTINE(F_DisplayReset) {
    if (argc < 2) return;
    // Only the low byte of the sample count is kept: 4 stays 4, 260 becomes 4 and -1 becomes 255.
    Display_SetAntialias(Arg_GetInt32(args, 0) & 255);
    Display_SetVsync(Arg_GetBool(args, 1));
    MainWindow.resetCountdown = 1;
}

QF_ROUTINE(F_DisplayMouseGetX) { SetReal(result, Display_GetMouseX()); }
QF_ROUTINE(F_DisplayMouseGetY) { SetReal(result, Display_GetMouseY()); }

QF_ROUTINE(F_DisplayMouseSet) {
    if (argc < 2) return;
    int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1);
    Display_SetMouse(x, y);
}

// Turns the two batch flags back into the method number: shared buffer is 0, client memory is 2,
// neither is 1. The shared flag is tested first, so it wins if both are ever set.
QF_ROUTINE(F_DisplayGetVertexBufferMethod) {
    SetReal(result, Batch_SharedBuffer ? 0 : Batch_ClientMemory ? 2 : 1);
}

QF_ROUTINE(F_DisplayGetAlternateSync) { SetReal(result, GraphicsDevice.alternateSync ? 1 : 0); }

// The result is set before any check, so the script reads 0 whether the method was accepted, out
// of range or not given.
QF_ROUTINE(F_DisplaySetVertexBufferMethod) {
    SetReal(result, 0);
    if (argc < 1) return;
    int32_t method = Arg_GetInt32(args, 0);
    // The flush hook may be unset. It has to run before the flags change, so that pending geometry
    // is not drawn under a different buffer method from the one it was gathered with. It also runs
    // for a number outside 0..2, which then changes nothing.
    if (Graphics_Hooks.flush != nullptr) Graphics_Hooks.flush();
    if (method < 0 || method > 2) return;
    // Both flags are rewritten together, so they are never both true after this: 0 gives
    // true/false, 1 gives false/false, 2 gives false/true.
    Batch_SharedBuffer = method == 0;
    Batch_ClientMemory = method == 2;
}

// Answers 0 in every case; the new setting is read back with display_get_windows_alternate_sync.
// The flag changes at once, and the countdown is set as in display_reset.
QF_ROUTINE(F_DisplaySetAlternateSync) {
    SetReal(result, 0);
    if (argc < 1) return;
    GraphicsDevice.alternateSync = Arg_GetBool(args, 0);
    MainWindow.resetCountdown = 1;
}

// ---- vector-sprite antialiasing ----

QF_ROUTINE(F_DrawEnableSwfAA) {
    if (argc >= 1) VectorSprite_AntialiasEnabled = Arg_GetBool(args, 0);
}

QF_ROUTINE(F_DrawSetSwfAALevel) {
    if (argc < 1) return;
    float level = static_cast<float>(Arg_GetReal(args, 0));
    // Clamps to 0..1: -0.5 is stored as 0, 1.5 as 1, and 0.25 stays as it is.
    VectorSprite_AntialiasLevel = level < 0.0f ? 0.0f : level > 1.0f ? 1.0f : level;
}

// The level is held as a float, so a script that set 0.1 reads back about 0.1000000015 and should
// not compare for equality.
QF_ROUTINE(F_DrawGetSwfAALevel) { SetReal(result, VectorSprite_AntialiasLevel); }

// ---- window ----

QF_ROUTINE(F_WindowSetFullscreen) {
    if (argc >= 1) Window_SetFullscreen(Arg_GetBool(args, 0));
}
QF_ROUTINE(F_WindowGetFullscreen) { SetReal(result, Window_GetFullscreen() ? 1 : 0); }

QF_ROUTINE(F_WindowSetCaption) {
    if (argc >= 1) Window_SetCaption(Arg_GetString(args, 0));
}
QF_ROUTINE(F_WindowGetCaption) { String_MakeValue(&result, Window_GetCaption()); }

QF_ROUTINE(F_WindowSetMinWidth) {
    if (argc >= 1) Window_SetMinWidth(Arg_GetInt32(args, 0));
}
QF_ROUTINE(F_WindowSetMaxWidth) {
    if (argc >= 1) Window_SetMaxWidth(Arg_GetInt32(args, 0));
}
QF_ROUTINE(F_WindowSetMinHeight) {
    if (argc >= 1) Window_SetMinHeight(Arg_GetInt32(args, 0));
}
QF_ROUTINE(F_WindowSetMaxHeight) {
    if (argc >= 1) Window_SetMaxHeight(Arg_GetInt32(args, 0));
}

QF_ROUTINE(F_WindowSetCursor) {
    if (argc >= 1) Window_SetCursor(Arg_GetInt32(args, 0));
}
QF_ROUTINE(F_WindowGetCursor) { SetReal(result, Window_GetCursor()); }

// The signed number is reinterpreted as 32 unsigned bits with no masking here, so -1 is passed on
// as 0xFFFFFFFF.
QF_ROUTINE(F_WindowSetColour) {
    if (argc >= 1) Window_SetColour(static_cast<uint32_t>(Arg_GetInt32(args, 0)));
}
QF_ROUTINE(F_WindowGetColour) { SetReal(result, static_cast<double>(Window_GetColour())); }

QF_ROUTINE(F_WindowSetPosition) {
    if (argc < 2) return;
    int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1);
    Window_SetPosition(x, y);
}

QF_ROUTINE(F_WindowSetSize) {
    if (argc < 2) return;
    int32_t w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1);
    Window_SetSize(w, h);
}

QF_ROUTINE(F_WindowSetRectangle) {
    if (argc < 4) return;
    int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1);
    int32_t w = Arg_GetInt32(args, 2), h = Arg_GetInt32(args, 3);
    Window_SetRectangle(x, y, w, h);
}

QF_ROUTINE(F_WindowCenter) { Window_Center(); }
QF_ROUTINE(F_WindowGetX) { SetReal(result, Window_GetX()); }
QF_ROUTINE(F_WindowGetY) { SetReal(result, Window_GetY()); }
QF_ROUTINE(F_WindowGetWidth) { SetReal(result, Window_GetWidth()); }
QF_ROUTINE(F_WindowGetHeight) { SetReal(result, Window_GetHeight()); }

// A one-row array of 8 reals per monitor.
QF_ROUTINE(F_WindowGetVisibleRects) {
    if (argc < 4) return;
    double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1);
    double x2 = Arg_GetReal(args, 2), y2 = Arg_GetReal(args, 3);
    std::vector<double> list = Window_GetVisibleRects(x1, y1, x2, y2);
    // The array is built by hand: a header, one row record, then the items. The result is attached
    // only at the end, once the array is complete.
    auto* array =
        static_cast<RefArray*>(MemoryManager::Alloc(sizeof(RefArray), __FILE__, __LINE__, true));
    // The single reference belongs to the result, and owner records the address of that result
    // slot.
    array->refCount = 1;
    array->owner = &result;
    // With an empty list no row is allocated, and the script receives an array without rows.
    if (!list.empty()) {
        array->rows = static_cast<RefArrayRow*>(
            MemoryManager::Alloc(sizeof(RefArrayRow), __FILE__, __LINE__, true));
        array->rowCount = 1;
        // The length counts reals, not monitors: two monitors give 16 items, and the second one
        // starts at index 8.
        array->rows[0].length = static_cast<int32_t>(list.size());
        array->rows[0].items = static_cast<RValue*>(
            MemoryManager::Alloc(sizeof(RValue) * list.size(), __FILE__, __LINE__, true));
        for (size_t i = 0; i < list.size(); ++i) array->rows[0].items[i] = RValue_Real(list[i]);
    }
    // The fields are written directly, so whatever the result held before is not released here; it
    // must come in owning nothing.
    result.pRefArray = array;
    result.flags = 0;
    result.kind = VALUE_ARRAY;
}

QF_ROUTINE(F_WindowMouseGetX) { SetReal(result, Window_MouseGetX()); }
QF_ROUTINE(F_WindowMouseGetY) { SetReal(result, Window_MouseGetY()); }

QF_ROUTINE(F_WindowMouseSet) {
    if (argc < 2) return;
    int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1);
    Window_SetMouse(x, y);
}

// Takes the view number from the script. Without an argument the result stays as the caller
// prepared it, not 0.
QF_ROUTINE(F_WindowViewMouseGetX) {
    if (argc >= 1) SetReal(result, Window_ViewMouseGetX(Arg_GetInt32(args, 0)));
}
QF_ROUTINE(F_WindowViewMouseGetY) {
    if (argc >= 1) SetReal(result, Window_ViewMouseGetY(Arg_GetInt32(args, 0)));
}
// Takes no view number from the script and always passes 0.
QF_ROUTINE(F_WindowViewsMouseGetX) { SetReal(result, Window_ViewsMouseGetX(0)); }
QF_ROUTINE(F_WindowViewsMouseGetY) { SetReal(result, Window_ViewsMouseGetY(0)); }

// Constant, to match window_set_visible, which is bound to the do-nothing routine: after
// window_set_visible(0) this still answers 1.
QF_ROUTINE(F_WindowGetVisible) { SetReal(result, 1); }
// The names kept for compatibility: setters do nothing, getters answer 0.
QF_ROUTINE(F_WindowNothing) {}
QF_ROUTINE(F_WindowZero) { SetReal(result, 0); }

#undef QF_ROUTINE

// Registration tables: {name, routine, argument count}, in registration order.
struct DisplayRegistration {
    const char* name;
    TRoutine routine;
    // For rows whose routine reads arguments this equals the count its guard demands; change the
    // two together.
    int argCount;
};

constexpr DisplayRegistration kDisplayModes[] = {
    {"display_get_width", F_DisplayGetWidth, 0},
    {"display_get_height", F_DisplayGetHeight, 0},
    {"display_get_colordepth", F_DisplayGetColourDepth, 0},
    {"display_get_frequency", F_DisplayGetFrequency, 0},
    {"display_get_orientation", F_DisplayGetOrientation, 0},
    {"display_set_size", F_DisplaySetSize, 2},
    {"display_set_colordepth", F_DisplaySetColourDepth, 1},
    {"display_set_frequency", F_DisplaySetFrequency, 1},
    {"display_set_all", F_DisplaySetAll, 4},
    {"display_test_all", F_DisplayTestAll, 4},
    {"display_reset", F_DisplayReset, 2},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2},
};

constexpr DisplayRegistration kDisplayMethods[] = {
    {"display_get_windows_vertex_buffer_method", F_DisplayGetVertexBufferMethod, 0},
    {"display_get_windows_alternate_sync", F_DisplayGetAlternateSync, 0},
    {"display_set_windows_vertex_buffer_method", F_DisplaySetVertexBufferMethod, 1},
    {"display_set_windows_alternate_sync", F_DisplaySetAlternateSync, 1},
};

// The colour and color spellings share one routine. Rows bound to F_WindowNothing still carry the
// argument count of the built-in they stand for, such as 3 for window_view_mouse_set.
constexpr DisplayRegistration kWindow[] = {
    {"window_set_visible", F_WindowNothing, 1},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0},
    {"window_set_caption", F_WindowSetCaption, 1},
    {"window_get_caption", F_WindowGetCaption, 0},
    {"window_set_min_width", F_WindowSetMinWidth, 1},
    {"window_set_max_width", F_WindowSetMaxWidth, 1},
    {"window_set_min_height", F_WindowSetMinHeight, 1},
    {"window_set_max_height", F_WindowSetMaxHeight, 1},
    {"window_set_cursor", F_WindowSetCursor, 1},
    {"window_get_cursor", F_WindowGetCursor, 0},
    {"window_set_colour", F_WindowSetColour, 1},
    {"window_set_color", F_WindowSetColour, 1},
    {"window_get_colour", F_WindowGetColour, 0},
    {"window_get_color", F_WindowGetColour, 0},
    {"window_set_position", F_WindowSetPosition, 2},
    {"window_set_size", F_WindowSetSize, 2},
    {"window_set_rectangle", F_WindowSetRectangle, 4},
    {"window_center", F_WindowCenter, 0},
    {"window_get_x", F_WindowGetX, 0},
    {"window_get_y", F_WindowGetY, 0},
    {"window_get_width", F_WindowGetWidth, 0},
    {"window_get_height", F_WindowGetHeight, 0},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4},
    {"window_mouse_get_x", F_WindowMouseGetX, 0},
    {"window_mouse_get_y", F_WindowMouseGetY, 0},
    {"window_mouse_set", F_WindowMouseSet, 2},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
    {"window_get_visible", F_WindowGetVisible, 0},
    {"window_set_showborder", F_WindowNothing, 1},
    {"window_set_showicons", F_WindowNothing, 1},
    {"window_set_stayontop", F_WindowNothing, 1},
    {"window_set_sizeable", F_WindowNothing, 1},
    {"window_get_showborder", F_WindowZero, 0},
    {"window_get_showicons", F_WindowZero, 0},
    {"window_get_stayontop", F_WindowZero, 0},
    {"window_get_sizeable", F_WindowZero, 0},
    {"window_default", F_WindowNothing, 0},
    {"window_view_mouse_set", F_WindowNothing, 3},
    {"window_views_mouse_set", F_WindowNothing, 2},
};

constexpr DisplayRegistration kSwfAntialias[] = {
    {"draw_enable_swf_aa", F_DrawEnableSwfAA, 1},
    {"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1},
    {"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0},
};

// The table size N is deduced from the array, so a new row needs no count changed elsewhere. Rows
// are added from top to bottom, which makes their position in the table significant.
template <size_t N> void RegisterDisplayTable(const DisplayRegistration (&table)[N]) {
    for (const DisplayRegistration& r : table) Function_Add(r.name, r.routine, r.argCount, true);
}

} // namespace

void InitDisplayFunctions_Modes() { RegisterDisplayTable(kDisplayModes); }
void InitDisplayFunctions_Methods() { RegisterDisplayTable(kDisplayMethods); }
void InitDisplayFunctions_Window() { RegisterDisplayTable(kWindow); }
void InitDisplayFunctions_SwfAntialias() { RegisterDisplayTable(kSwfAntialias); }
