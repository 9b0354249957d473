// The last part of the global group: mouse and keyboard, the cursor sprite, the caption
// settings, frame rates, the calendar, the event being run, the error state and the
// application surface.
#include "Debug/Debug_FrameStats.h"
#include "Variable/Variable_BuiltIn.h"
#include "Variable/Variable_BuiltInRoutines.h"

#include "Base/UTF8.h"
#include "Code/Code_Error.h"
#include "Function/Function_Misc.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "Object/Object_Event.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Run/Run_Timing.h"

#include <ctime>

namespace {

// ---- Mouse and keyboard ------------------------------------------------------------------

template <int32_t (*Read)(int32_t)> BUILTIN_GETTER(GetOfDevice0) {
    Builtin_SetReal(out, Read(0));
    return true;
}
// Only buttons 1, 2 and 3 are taken.
template <void (*Write)(int32_t, int32_t)> BUILTIN_SETTER(SetOfDevice0) {
    Write(Builtin_I(value), 0);
    return true;
}

BUILTIN_GETTER(GetKeyboardKey) {
    Builtin_SetReal(out, IO_GetKey());
    return true;
}
// 0 to 255 are taken (tested unsigned), other values ignored.
BUILTIN_SETTER(SetKeyboardKey) {
    IO_SetKey(static_cast<uint32_t>(Builtin_I(value)));
    return true;
}

BUILTIN_GETTER(GetKeyboardLastKey) {
    Builtin_SetReal(out, IO_GetLastKey());
    return true;
}
BUILTIN_SETTER(SetKeyboardLastKey) {
    IO_SetLastKey(static_cast<uint32_t>(Builtin_I(value)));
    return true;
}

// The last character typed as UTF-8; empty for 0.
BUILTIN_GETTER(GetKeyboardLastChar) {
    char text[4] = {};
    uint16_t c = IO_GetLastChar();
    if (c != 0) {
        char* end = text;
        UTF8_Encode(&end, c);
        *end = 0;
    }
    Builtin_SetText(out, text);
    return true;
}
// The first byte of a text (0 for an empty one); other kinds change nothing.
BUILTIN_SETTER(SetKeyboardLastChar) {
    if (value->Kind() != VALUE_STRING) return true;
    const char* text = String_GetText(value);
    IO_SetLastChar(text != nullptr ? static_cast<uint8_t>(text[0]) : 0);
    return true;
}

BUILTIN_GETTER(GetKeyboardString) {
    Builtin_SetText(out, IO_GetKeyboardString());
    return true;
}
// A text is taken (its first 1,024 characters); any other kind empties the typed text.
BUILTIN_SETTER(SetKeyboardString) {
    IO_SetKeyboardString(value->Kind() == VALUE_STRING ? String_GetText(value) : nullptr);
    return true;
}

// ---- Plain runner-wide values ---------------------------------------------------------------

template <int32_t* Value> BUILTIN_GETTER(GetInt) {
    Builtin_SetReal(out, *Value);
    return true;
}
template <int32_t* Value> BUILTIN_SETTER(SetIntI) {
    *Value = Builtin_I(value);
    return true;
}
template <bool* Value> BUILTIN_GETTER(GetFlag) {
    Builtin_SetReal(out, *Value ? 1 : 0);
    return true;
}
template <bool* Value> BUILTIN_SETTER(SetFlagB) {
    *Value = Builtin_B(value);
    return true;
}

// ---- Captions ------------------------------------------------------------------------------

// show_score also marks the caption as in use.
BUILTIN_SETTER(SetShowScore) {
    Run_ShowScore = Builtin_B(value);
    Run_CaptionInUse = true;
    return true;
}

template <RefString** Record> BUILTIN_GETTER(GetRecord) {
    Builtin_SetRecord(out, *Record);
    return true;
}
template <RefString** Record> BUILTIN_SETTER(SetRecord) {
    Builtin_StoreRecord(Record, value);
    return true;
}

// ---- Frame rates and the calendar ------------------------------------------------------------

BUILTIN_GETTER(GetFpsReal) {
    Builtin_SetReal(out, FrameStats.fpsReal);
    return true;
}

// Milliseconds since start.
BUILTIN_GETTER(GetCurrentTime) {
    Builtin_SetReal(out, static_cast<double>(Timing_Time() / 1000));
    return true;
}

// The current system time's calendar fields, local or UTC as the date settings say.
std::tm TimeNowBroken() {
    std::time_t now = std::time(nullptr);
    std::tm fields{};
    if (Date_LocalTime)
        localtime_r(&now, &fields);
    else
        gmtime_r(&now, &fields);
    return fields;
}

template <int std::tm::*Field, int Offset> BUILTIN_GETTER(GetCalendar) {
    Builtin_SetReal(out, TimeNowBroken().*Field + Offset);
    return true;
}

// ---- Errors -----------------------------------------------------------------------------------

BUILTIN_GETTER(GetErrorOccurred) {
    Builtin_SetReal(out, Error_Occurred ? 1 : 0);
    return true;
}
// The real itself, at least 0.5.
BUILTIN_SETTER(SetErrorOccurred) {
    Error_Occurred = value->val >= 0.5;
    return true;
}

template <int32_t Value> BUILTIN_GETTER(GetInputConstant) {
    Builtin_SetReal(out, Value);
    return true;
}

using std::tm;

// Registration order from mouse_x to application_surface: {name, getter, setter}.
const BuiltinVariableDef kInputEventVariables[] = {
    {"mouse_x", GetOfDevice0<Window_ViewsMouseGetX>, nullptr},
    {"mouse_y", GetOfDevice0<Window_ViewsMouseGetY>, nullptr},
    {"mouse_button", GetOfDevice0<IO_MouseButton>, SetOfDevice0<IO_SetMouseButton>},
    {"mouse_lastbutton", GetOfDevice0<IO_MouseLastButton>, SetOfDevice0<IO_SetMouseLastButton>},
    {"keyboard_key", GetKeyboardKey, SetKeyboardKey},
    {"keyboard_lastkey", GetKeyboardLastKey, SetKeyboardLastKey},
    {"keyboard_lastchar", GetKeyboardLastChar, SetKeyboardLastChar},
    {"keyboard_string", GetKeyboardString, SetKeyboardString},
    {"cursor_sprite", GetInt<&Cursor_Sprite>, SetIntI<&Cursor_Sprite>},
    {"show_score", GetFlag<&Run_ShowScore>, SetShowScore},
    {"show_lives", GetFlag<&Run_ShowLives>, SetFlagB<&Run_ShowLives>},
    {"show_health", GetFlag<&Run_ShowHealth>, SetFlagB<&Run_ShowHealth>},
    {"caption_score", GetRecord<&Run_CaptionScore>, SetRecord<&Run_CaptionScore>},
    {"caption_lives", GetRecord<&Run_CaptionLives>, SetRecord<&Run_CaptionLives>},
    {"caption_health", GetRecord<&Run_CaptionHealth>, SetRecord<&Run_CaptionHealth>},
    {"fps", GetInt<&Run_Fps>, nullptr},
    {"fps_real", GetFpsReal, nullptr},
    {"current_time", GetCurrentTime, nullptr},
    {"current_year", GetCalendar<&tm::tm_year, 1900>, nullptr},
    {"current_month", GetCalendar<&tm::tm_mon, 1>, nullptr},
    {"current_day", GetCalendar<&tm::tm_mday, 0>, nullptr},
    {"current_weekday", GetCalendar<&tm::tm_wday, 0>, nullptr},
    {"current_hour", GetCalendar<&tm::tm_hour, 0>, nullptr},
    {"current_minute", GetCalendar<&tm::tm_min, 0>, nullptr},
    {"current_second", GetCalendar<&tm::tm_sec, 0>, nullptr},
    {"event_type", GetInt<&event_type>, nullptr},
    {"event_number", GetInt<&event_number>, nullptr},
    {"event_object", GetInt<&event_object>, nullptr},
    {"event_action", GetInputConstant<0>, nullptr},
    {"secure_mode", GetInputConstant<0>, nullptr},
    {"error_occurred", GetErrorOccurred, SetErrorOccurred},
    {"error_last", GetRecord<&Error_Last>, SetRecord<&Error_Last>},
    {"application_surface", GetInt<&Surface_ApplicationId>, nullptr},
};

} // namespace

BuiltinVariableSpan BuiltinVariables_InputEventSpan() {
    return MakeSpan(kInputEventVariables);
}
