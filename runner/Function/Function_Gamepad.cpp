/*
 * Gamepad built-ins that share one path: put a default 0 in the result, check the argument count,
 * look up the pad named by argument 0, then overwrite the result with what the pad reports. PadArg
 * carries out the common steps, and WarnedPadArg puts the missing-support warning in front of
 * them. Script button and axis numbers are translated to XInput ones before the pad is asked.
 * InitGamepadFunctions registers the table and then starts the gamepads.
 */
#include "Function/Function_Gamepad.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "IO/IO_Gamepad.h"

namespace {

// The instance parameters have no names because no routine here uses them; the others are marked
// since some routines ignore them. The macro is undefined after the last routine.
#define GAMEPAD_ROUTINE(name)                                                                      \
    void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc,  \
              [[maybe_unused]] RValue* args)

// The old value is released before the overwrite, so whatever it holds is given up first. This
// matters because PadArg's 0 is often replaced a moment later.
void SetGamepadReal(RValue& result, double d) {
    RValue_Release(result);
    result = RValue_Real(d);
}

// False, after the family's non-fatal report, when fewer than n arguments came.
bool NeedArgs(int argc, int n) {
    // Extra arguments are accepted; only too few are reported.
    if (argc >= n) return true;
    RuntimeError_Report("Illegal argument count", false);
    return false;
}

// The pad named by argument 0; null when the index names none (the result then stays 0).
GamePad* PadArg(RValue& result, int argc, RValue* args, int needed) {
    // The default is stored before anything can fail, so every early return below leaves a real 0
    // and callers need not set one.
    SetGamepadReal(result, 0);
    if (!NeedArgs(argc, needed)) return nullptr;
    return GamePad_Get(Arg_GetInt32(args, 0));
}

// As PadArg for the rows that first warn when the gamepad support is missing.
GamePad* WarnedPadArg(RValue& result, int argc, RValue* args, int needed) {
    // The warning call comes before the count check, so it is made even when the arguments turn
    // out to be too few.
    GamePad_WarnNoXInput();
    return PadArg(result, argc, args, needed);
}

// Both ends are accepted. NaN fails both comparisons and is therefore rejected.
bool InUnitRange(float v) {
    return v >= 0.0f && v <= 1.0f;
}

GAMEPAD_ROUTINE(F_GamepadIsSupported) {
    SetGamepadReal(result, GamePad_XInputLoaded() ? 1 : 0);
}

GAMEPAD_ROUTINE(F_GamepadGetDeviceCount) {
    SetGamepadReal(result, GamePad_DeviceCount);
}

GAMEPAD_ROUTINE(F_GamepadIsConnected) {
    if (GamePad* pad = PadArg(result, argc, args, 1)) SetGamepadReal(result, pad->connected ? 1 : 0);
}

GAMEPAD_ROUTINE(F_GamepadGetDescription) {
    GamePad* pad = PadArg(result, argc, args, 1);
    // This runs for a null pad too, replacing the 0 left by PadArg, so the result is text in
    // either case.
    String_AssignValue(&result, pad != nullptr ? pad->description : "");
}

GAMEPAD_ROUTINE(F_GamepadGetButtonThreshold) {
    if (GamePad* pad = PadArg(result, argc, args, 1)) SetGamepadReal(result, pad->buttonThreshold);
}

GAMEPAD_ROUTINE(F_GamepadSetButtonThreshold) {
    GamePad* pad = PadArg(result, argc, args, 2);
    if (pad == nullptr) return;
    // The value is read only once a pad is found. A value such as 1.5 is reported and the pad
    // keeps its earlier threshold; the dead zone setter works the same way.
    float value = Arg_GetFloat(args, 1);
    if (InUnitRange(value))
        pad->buttonThreshold = value;
    else
        RuntimeError_Show("Button threshold is outside the accepted range", false);
}

GAMEPAD_ROUTINE(F_GamepadGetAxisDeadzone) {
    if (GamePad* pad = PadArg(result, argc, args, 1)) SetGamepadReal(result, pad->axisDeadZone);
}

GAMEPAD_ROUTINE(F_GamepadSetAxisDeadzone) {
    GamePad* pad = PadArg(result, argc, args, 2);
    if (pad == nullptr) return;
    float value = Arg_GetFloat(args, 1);
    if (InUnitRange(value))
        pad->axisDeadZone = value;
    else
        RuntimeError_Show("Axis dead zone is outside the accepted range", false);
}

GAMEPAD_ROUTINE(F_GamepadButtonCount) {
    if (GamePad* pad = PadArg(result, argc, args, 1)) SetGamepadReal(result, pad->ButtonCount());
}

GAMEPAD_ROUTINE(F_GamepadButtonCheck) {
    // The script's button number is translated first, because ButtonDown takes the XInput form.
    if (GamePad* pad = WarnedPadArg(result, argc, args, 2))
        SetGamepadReal(result, pad->ButtonDown(GamePad_ButtonToXInput(Arg_GetInt32(args, 1))) ? 1 : 0);
}

GAMEPAD_ROUTINE(F_GamepadButtonCheckPressed) {
    if (GamePad* pad = WarnedPadArg(result, argc, args, 2))
        SetGamepadReal(result, pad->ButtonPressed(GamePad_ButtonToXInput(Arg_GetInt32(args, 1))) ? 1 : 0);
}

GAMEPAD_ROUTINE(F_GamepadButtonCheckReleased) {
    if (GamePad* pad = WarnedPadArg(result, argc, args, 2))
        SetGamepadReal(result, pad->ButtonReleased(GamePad_ButtonToXInput(Arg_GetInt32(args, 1))) ? 1 : 0);
}

GAMEPAD_ROUTINE(F_GamepadButtonValue) {
    // The value is passed on as it is, not reduced to 1 or 0 as in the three button checks.
    if (GamePad* pad = WarnedPadArg(result, argc, args, 2))
        SetGamepadReal(result, pad->ButtonValue(GamePad_ButtonToXInput(Arg_GetInt32(args, 1))));
}

GAMEPAD_ROUTINE(F_GamepadAxisCount) {
    if (GamePad* pad = PadArg(result, argc, args, 1)) SetGamepadReal(result, pad->AxisCount());
}

GAMEPAD_ROUTINE(F_GamepadAxisValue) {
    if (GamePad* pad = WarnedPadArg(result, argc, args, 2))
        SetGamepadReal(result, pad->AxisValue(GamePad_AxisToXInput(Arg_GetInt32(args, 1))));
}

GAMEPAD_ROUTINE(F_GamepadSetVibration) {
    // Nothing is written to the result afterwards, so the script gets the 0 set by PadArg.
    if (GamePad* pad = WarnedPadArg(result, argc, args, 3))
        pad->SetVibration(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

// gamepad_set_color and gamepad_set_colour: the colour comes as 0x00BBGGRR and is shown
// in the pad's order, 0x01RRGGBB.
GAMEPAD_ROUTINE(F_GamepadSetColour) {
    GamePad* pad = WarnedPadArg(result, argc, args, 2);
    if (pad == nullptr) return;
    int32_t colour = Arg_GetInt32(args, 1);
    // The unsigned copy keeps the shifts free of sign effects when the top bit is set.
    uint32_t c = static_cast<uint32_t>(colour);
    // Red and blue change places, green stays and the incoming top byte is dropped: 0x00FF8040
    // becomes 0x014080FF.
    uint32_t padColour = 0x01000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    Console_Main->Output("setting pad color to 0x%x\n", padColour);
    // The pad receives the script's own colour, not padColour, which serves only the console line
    // above.
    pad->SetColour(colour);
}

#undef GAMEPAD_ROUTINE

// Registration table: {name, routine, argument count}, in registration order.
struct GamepadRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

// The last two rows give one routine two spellings, so both names behave alike.
constexpr GamepadRegistration kGamepadFunctions[] = {
    {"gamepad_is_supported", F_GamepadIsSupported, 0},
    {"gamepad_get_device_count", F_GamepadGetDeviceCount, 0},
    {"gamepad_is_connected", F_GamepadIsConnected, 1},
    {"gamepad_get_description", F_GamepadGetDescription, 1},
    {"gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1},
    {"gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2},
    {"gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1},
    {"gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2},
    {"gamepad_button_count", F_GamepadButtonCount, 1},
    {"gamepad_button_check", F_GamepadButtonCheck, 2},
    {"gamepad_button_check_pressed", F_GamepadButtonCheckPressed, 2},
    {"gamepad_button_check_released", F_GamepadButtonCheckReleased, 2},
    {"gamepad_button_value", F_GamepadButtonValue, 2},
    {"gamepad_axis_count", F_GamepadAxisCount, 1},
    {"gamepad_axis_value", F_GamepadAxisValue, 2},
    {"gamepad_set_vibration", F_GamepadSetVibration, 3},
    {"gamepad_set_color", F_GamepadSetColour, 2},
    {"gamepad_set_colour", F_GamepadSetColour, 2},
};

} // namespace

// Names are registered before GamePad_Init runs, and each row gets the flag true, which is why the
// table has no column for it.
void InitGamepadFunctions() {
    for (const GamepadRegistration& r : kGamepadFunctions)
        Function_Add(r.name, r.routine, r.argCount, true);
    GamePad_Init();
}
