/*
 * Implements the keyboard, mouse and joystick routines that scripts call, and registers them by
 * name through tables passed to Function_Add. Ordinary key checks read the frame arrays in
 * InputFrame, mouse checks go through the IO_Mouse tests, and joystick, num lock and direct key
 * calls ask the host input object at the time of the call. The clears and waits pump window
 * messages themselves, and the waits then watch InputPending rather than the frame state. When
 * arguments are missing, some routines write a default first and others leave the result as the
 * caller prepared it, so that difference has to be kept when editing.
 */
#include "Function/Function_Interaction.h"

#include "Graphics_API/Graphics_Window.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "host/input/input.h"

#include <chrono>
#include <cmath>
#include <thread>

bool Mouse_DoubleClickEnabled = true;

namespace {

constexpr int32_t kVkNumLock = 0x90;
// A wait polls at most about 20 times a second, so it neither spins nor reacts later than roughly
// this long.
constexpr int32_t kWaitSleepMs = 50;

// One signature for every routine, matching the TRoutine pointer held in the registration tables.
#define INPUT_ROUTINE(name)                                                                        \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// An argument rounded to the nearest integer (ties to even); 0 when out of range.
int32_t ArgRounded(RValue* args, int index) {
    // Ties go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(Arg_GetReal(args, index));
    // The range is tested while the value is still a double, because converting an out-of-range
    // double to int32_t is undefined. Not-a-number fails both comparisons and also gives 0, which
    // as a button number asks for "no button".
    return r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : 0;
}

input::Input* HostInput() {
    return IO_GetHostInput();
}

// Turns one per-button test into the script's button numbering; the caller chooses down, pressed
// or released by the function it passes. Only 1 to 3 ever reach the test, and 0 is the exact
// opposite of -1: with button 2 alone held, -1 gives 1 and 0 gives 0.
int32_t CheckButton(bool (*test)(int32_t, int32_t), int32_t button, int32_t device) {
    switch (button) {
    case 1:
    case 2:
    case 3:
        return test(button, device) ? 1 : 0;
    case -1:
        return test(1, device) || test(2, device) || test(3, device) ? 1 : 0;
    case 0:
        return test(1, device) || test(2, device) || test(3, device) ? 0 : 1;
    default:
        return 0;
    }
}

// The waits return when their input came, when the window is gone (closed, or never
// made), and at once in playback, where the frame state comes from the file.
void WaitForInput(bool (*arrived)()) {
    if (IO_IsPlayingBack()) return;
    for (;;) {
        // Messages are handled before the check, so input or a close that they bring ends the wait
        // in this pass, without another sleep.
        Window_PumpMessages();
        if (arrived() || Window_QuitPosted || !MainWindow.exists) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSleepMs));
    }
}

// ---- keyboard ----

INPUT_ROUTINE(F_KeyboardGetNumlock) {
    SetReal(result, HostInput()->NumLockOn() ? 1 : 0);
}

INPUT_ROUTINE(F_KeyboardSetNumlock) {
    if (argc < 1) return;
    // Anything from 0.5 up means on; not-a-number compares false and means off.
    bool on = Arg_GetReal(args, 0) >= 0.5;
    // The key toggles, so sending it when the state already matches would switch num lock the
    // wrong way.
    if (HostInput()->NumLockOn() == on) return;
    // A full press and release makes one toggle; without the release the key would be left down.
    HostInput()->SendKey(kVkNumLock, true);
    HostInput()->SendKey(kVkNumLock, false);
}

INPUT_ROUTINE(F_KeyboardKeyPress) {
    // Sends only the down half; keyboard_key_release sends the matching up half.
    if (argc >= 1) HostInput()->SendKey(Arg_GetInt32(args, 0), true);
}

INPUT_ROUTINE(F_KeyboardKeyRelease) {
    if (argc >= 1) HostInput()->SendKey(Arg_GetInt32(args, 0), false);
}

INPUT_ROUTINE(F_KeyboardSetMap) {
    if (argc < 2) return;
    int32_t key = Arg_GetInt32(args, 0), code = Arg_GetInt32(args, 1);
    IO_SetKeyMap(static_cast<uint32_t>(key), static_cast<uint32_t>(code));
}

INPUT_ROUTINE(F_KeyboardGetMap) {
    if (argc < 1) return;
    int32_t key = Arg_GetInt32(args, 0);
    // The unsigned comparison rejects negative keys and those past the end in one test, since -5
    // becomes 4294967291. Such a key has no map entry and is returned unchanged.
    bool mapped = static_cast<uint32_t>(key) < static_cast<uint32_t>(kInputKeyCount);
    SetReal(result, mapped ? static_cast<int32_t>(IO_GetKeyMap(key)) : key);
}

INPUT_ROUTINE(F_KeyboardUnsetMap) {
    IO_ResetKeyMap();
}

INPUT_ROUTINE(F_KeyboardCheck) {
    // Written first so that a call without arguments still answers 0; the mouse checks do not do
    // this.
    SetReal(result, 0);
    if (argc >= 1) SetReal(result, Keyboard_CheckKey(Arg_GetInt32(args, 0), InputFrame.keyDown));
}

INPUT_ROUTINE(F_KeyboardCheckPressed) {
    SetReal(result, 0);
    if (argc >= 1) SetReal(result, Keyboard_CheckKey(Arg_GetInt32(args, 0), InputFrame.keyPressed));
}

INPUT_ROUTINE(F_KeyboardCheckReleased) {
    SetReal(result, 0);
    if (argc >= 1)
        SetReal(result, Keyboard_CheckKey(Arg_GetInt32(args, 0), InputFrame.keyReleased));
}

INPUT_ROUTINE(F_KeyboardCheckDirect) {
    SetReal(result, 0);
    // Asks the host now instead of reading InputFrame, so the answer can change within one frame.
    if (argc >= 1) SetReal(result, HostInput()->KeyIsDown(Arg_GetInt32(args, 0)) ? 1 : 0);
}

INPUT_ROUTINE(F_KeyboardClear) {
    if (argc < 1) return;
    int32_t key = Arg_GetInt32(args, 0);
    // Pumping first lets events already queued arrive before the clear; otherwise they would set
    // the key again afterwards.
    Window_PumpMessages();
    IO_ClearKey(static_cast<uint32_t>(key));
}

INPUT_ROUTINE(F_KeyboardWait) {
    // Forgets the last key first, so one pressed before the call does not end the wait at once.
    IO_SetLastKey(0);
    WaitForInput([] { return InputPending.lastKey != 0; });
}

// ---- mouse ----

INPUT_ROUTINE(F_MouseCheckButton) {
    // The plain mouse routines are the device routines fixed to device 0.
    if (argc >= 1) SetReal(result, Mouse_CheckButton(Arg_GetInt32(args, 0), 0));
}

INPUT_ROUTINE(F_MouseCheckButtonPressed) {
    if (argc >= 1) SetReal(result, Mouse_CheckButtonPressed(Arg_GetInt32(args, 0), 0));
}

INPUT_ROUTINE(F_MouseCheckButtonReleased) {
    if (argc >= 1) SetReal(result, Mouse_CheckButtonReleased(ArgRounded(args, 0), 0));
}

INPUT_ROUTINE(F_MouseWheelUp) {
    SetReal(result, IO_WheelUp(0) ? 1 : 0);
}

INPUT_ROUTINE(F_MouseWheelDown) {
    SetReal(result, IO_WheelDown(0) ? 1 : 0);
}

INPUT_ROUTINE(F_MouseClear) {
    if (argc < 1) return;
    int32_t button = Arg_GetInt32(args, 0);
    Window_PumpMessages();
    // -1 is expanded here into each button in turn, counted from 1 to kInputButtonCount inclusive;
    // other numbers are passed on as they are.
    if (button == -1) {
        for (int32_t b = 1; b <= kInputButtonCount; ++b)
            IO_ClearMouseButton(b, 0);
    } else {
        IO_ClearMouseButton(button, 0);
    }
}

INPUT_ROUTINE(F_IoClear) {
    // Same order as the single clears: queued events must come in before the state is wiped.
    Window_PumpMessages();
    IO_Clear();
}

INPUT_ROUTINE(F_IoHandle) {
    // Only handles waiting window messages; it clears nothing and sets no result.
    Window_PumpMessages();
}

INPUT_ROUTINE(F_MouseWait) {
    // Both the pending button and device 0's frame copy are forgotten, but the wait itself watches
    // only the pending one.
    InputPending.mouseLastButton = 0;
    InputFrame.mouseLastButton[0] = 0;
    WaitForInput([] { return InputPending.mouseLastButton != 0; });
}

INPUT_ROUTINE(F_DeviceMouseDoubleClickEnable) {
    if (argc >= 1) Mouse_DoubleClickEnabled = Arg_GetBool(args, 0);
}

// Ignores its argument and leaves the result alone; registration still lets scripts call the name.
INPUT_ROUTINE(F_BrowserInputCapture) {}

INPUT_ROUTINE(F_DeviceMouseCheckButton) {
    // Scripts pass the device first and the button second, while Mouse_CheckButton takes them the
    // other way round, hence the swapped indexes.
    if (argc >= 2) SetReal(result, Mouse_CheckButton(ArgRounded(args, 1), ArgRounded(args, 0)));
}

INPUT_ROUTINE(F_DeviceMouseCheckButtonPressed) {
    if (argc >= 2)
        SetReal(result, Mouse_CheckButtonPressed(ArgRounded(args, 1), ArgRounded(args, 0)));
}

INPUT_ROUTINE(F_DeviceMouseCheckButtonReleased) {
    if (argc >= 2)
        SetReal(result, Mouse_CheckButtonReleased(ArgRounded(args, 1), ArgRounded(args, 0)));
}

INPUT_ROUTINE(F_DeviceMouseX) {
    if (argc >= 1) SetReal(result, Window_ViewsMouseGetX(Arg_GetInt32(args, 0)));
}

INPUT_ROUTINE(F_DeviceMouseY) {
    if (argc >= 1) SetReal(result, Window_ViewsMouseGetY(Arg_GetInt32(args, 0)));
}

INPUT_ROUTINE(F_DeviceMouseRawX) {
    if (argc >= 1) SetReal(result, IO_RawMouseX(Arg_GetInt32(args, 0)));
}

INPUT_ROUTINE(F_DeviceMouseRawY) {
    if (argc >= 1) SetReal(result, IO_RawMouseY(Arg_GetInt32(args, 0)));
}

// ---- joysticks ----

// Joystick 2 is the system's second (slot 1); every other number the first.
int32_t JoystickSlot(RValue* args) {
    return Arg_GetInt32(args, 0) == 2 ? 1 : 0;
}

// False means the host gave no state; callers must then not read the structure, which is why they
// test the return value first.
bool JoystickState(RValue* args, input::JoystickState* state) {
    return HostInput()->JoystickGetState(JoystickSlot(args), state);
}

bool JoystickCaps(RValue* args, input::JoystickCaps* caps) {
    return HostInput()->JoystickGetCaps(JoystickSlot(args), caps);
}

// Axis n's position on -1..1 (0 gives -1, 32767 gives 0); 0 when the joystick is missing.
void JoystickAxis(RValue& result, int argc, RValue* args, int axis) {
    SetReal(result, 0);
    input::JoystickState s;
    // Dividing by a double keeps the fraction: a reading of 20000 gives about -0.39. A missing
    // joystick gives the same 0 as a centred axis, so only joystick_exists tells them apart.
    if (argc >= 1 && JoystickState(args, &s)) SetReal(result, s.axes[axis] / 32767.0 - 1.0);
}

INPUT_ROUTINE(F_JoystickExists) {
    input::JoystickState s;
    // A joystick exists when its state can be read at this moment, so unplugging shows at the next
    // call.
    SetReal(result, argc >= 1 && JoystickState(args, &s) ? 1 : 0);
}

INPUT_ROUTINE(F_JoystickDirection) {
    // Passes the script's joystick number, not a slot, because Joystick_Direction does that
    // mapping itself.
    if (argc >= 1) SetReal(result, Joystick_Direction(Arg_GetInt32(args, 0)));
}

INPUT_ROUTINE(F_JoystickName) {
    input::JoystickCaps caps;
    // The && keeps the host from being asked without an argument, and the name is read only when
    // the call succeeded.
    bool ok = argc >= 1 && JoystickCaps(args, &caps);
    String_MakeValue(&result, ok ? caps.name.c_str() : "");
}

INPUT_ROUTINE(F_JoystickAxes) {
    input::JoystickCaps caps;
    SetReal(result, argc >= 1 && JoystickCaps(args, &caps) ? caps.axes : 0);
}

INPUT_ROUTINE(F_JoystickButtons) {
    input::JoystickCaps caps;
    SetReal(result, argc >= 1 && JoystickCaps(args, &caps) ? caps.buttons : 0);
}

INPUT_ROUTINE(F_JoystickHasPov) {
    input::JoystickCaps caps;
    SetReal(result, argc >= 1 && JoystickCaps(args, &caps) && caps.flags != 0 ? 1 : 0);
}

INPUT_ROUTINE(F_JoystickCheckButton) {
    SetReal(result, 0);
    if (argc < 2) return;
    int32_t button = ArgRounded(args, 1);
    input::JoystickState s;
    // The bounds keep the shift below within 0 to 31; a negative or larger shift would be
    // undefined.
    if (button < 1 || button > 32 || !JoystickState(args, &s)) return;
    // Button 1 is the lowest bit. With a mask of 5 (binary 101), button 3 shifts by 2 and gives 1,
    // while button 2 shifts by 1 and gives 0.
    SetReal(result, (s.buttons >> (button - 1)) & 1);
}

INPUT_ROUTINE(F_JoystickXPos) {
    JoystickAxis(result, argc, args, 0);
}
INPUT_ROUTINE(F_JoystickYPos) {
    JoystickAxis(result, argc, args, 1);
}
INPUT_ROUTINE(F_JoystickZPos) {
    JoystickAxis(result, argc, args, 2);
}
INPUT_ROUTINE(F_JoystickRPos) {
    JoystickAxis(result, argc, args, 3);
}
INPUT_ROUTINE(F_JoystickUPos) {
    JoystickAxis(result, argc, args, 4);
}
INPUT_ROUTINE(F_JoystickVPos) {
    JoystickAxis(result, argc, args, 5);
}

// Hundredths of a degree to degrees; -1 centred (0xFFFF) and without the joystick.
INPUT_ROUTINE(F_JoystickPov) {
    SetReal(result, -1);
    input::JoystickState s;
    if (argc < 1 || !JoystickState(args, &s)) return;
    double degrees = s.pov / 100.0;
    // 9000 becomes 90 and is stored, while 65535 becomes 655.35, fails the test and leaves the -1
    // written above.
    if (degrees <= 360.0) SetReal(result, degrees);
}

#undef INPUT_ROUTINE

// Registration tables: {name, routine, argument count}, in registration order; flag 0.
struct InteractionRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

// Row order is the order of the Function_Add calls, so moving a row changes the registration
// order.
constexpr InteractionRegistration kInteractionInput[] = {
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_key_press", F_KeyboardKeyPress, 1},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1},
    {"keyboard_set_map", F_KeyboardSetMap, 2},
    {"keyboard_get_map", F_KeyboardGetMap, 1},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0},
    {"keyboard_check", F_KeyboardCheck, 1},
    {"keyboard_check_pressed", F_KeyboardCheckPressed, 1},
    {"keyboard_check_released", F_KeyboardCheckReleased, 1},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
    {"mouse_check_button", F_MouseCheckButton, 1},
    {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1},
    {"mouse_check_button_released", F_MouseCheckButtonReleased, 1},
    {"mouse_wheel_up", F_MouseWheelUp, 0},
    {"mouse_wheel_down", F_MouseWheelDown, 0},
    {"joystick_exists", F_JoystickExists, 1},
    {"joystick_direction", F_JoystickDirection, 1},
    {"joystick_name", F_JoystickName, 1},
    {"joystick_axes", F_JoystickAxes, 1},
    {"joystick_buttons", F_JoystickButtons, 1},
    {"joystick_has_pov", F_JoystickHasPov, 1},
    {"joystick_check_button", F_JoystickCheckButton, 2},
    {"joystick_xpos", F_JoystickXPos, 1},
    {"joystick_ypos", F_JoystickYPos, 1},
    {"joystick_zpos", F_JoystickZPos, 1},
    {"joystick_rpos", F_JoystickRPos, 1},
    {"joystick_upos", F_JoystickUPos, 1},
    {"joystick_vpos", F_JoystickVPos, 1},
    {"joystick_pov", F_JoystickPov, 1},
    {"keyboard_clear", F_KeyboardClear, 1},
    {"mouse_clear", F_MouseClear, 1},
    {"io_clear", F_IoClear, 0},
    {"io_handle", F_IoHandle, 0},
    {"device_mouse_dbclick_enable", F_DeviceMouseDoubleClickEnable, 1},
    {"keyboard_wait", F_KeyboardWait, 0},
    {"mouse_wait", F_MouseWait, 0},
    {"browser_input_capture", F_BrowserInputCapture, 1},
};

// Rows point to the same routines as kDeviceMouse, so a change to a routine shows under both
// names.
constexpr InteractionRegistration kDeviceMouseOlderNames[] = {
    {"Quillfen_MouseCheckButton", F_DeviceMouseCheckButton, 2},
    {"Quillfen_MouseCheckButtonPressed", F_DeviceMouseCheckButtonPressed, 2},
    {"Quillfen_MouseCheckButtonReleased", F_DeviceMouseCheckButtonReleased, 2},
    {"Quillfen_MouseX", F_DeviceMouseX, 1},
    {"Quillfen_MouseY", F_DeviceMouseY, 1},
    {"Quillfen_MouseXRaw", F_DeviceMouseRawX, 1},
    {"Quillfen_MouseYRaw", F_DeviceMouseRawY, 1},
};

constexpr InteractionRegistration kDeviceMouse[] = {
    {"device_mouse_check_button", F_DeviceMouseCheckButton, 2},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2},
    {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2},
    {"device_mouse_x", F_DeviceMouseX, 1},
    {"device_mouse_y", F_DeviceMouseY, 1},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1},
};

// The array size is deduced from the table, so a new row needs no count or end marker.
template <size_t N> void RegisterInteractionTable(const InteractionRegistration (&table)[N]) {
    for (const InteractionRegistration& r : table)
        Function_Add(r.name, r.routine, r.argCount, false);
}

} // namespace

// Reads up to kInputKeyCount entries of the state array, so a shorter array must not be passed.
// Keys 0 and 1 are questions about the whole array, not codes to look up.
int32_t Keyboard_CheckKey(int32_t key, const uint8_t* state) {
    if (key == 0 || key == 1) {
        bool any = false;
        for (int32_t k = 0; k < kInputKeyCount && !any; ++k)
            any = state[k] != 0;
        // One comparison serves both questions: with nothing set, key 0 gives false == false, so
        // 1, and key 1 gives true == false, so 0.
        return (key == 1) == any ? 1 : 0;
    }
    // 0 and 1 were handled above, so this rejects negatives and keys past the end before indexing.
    if (key < 2 || key >= kInputKeyCount) return 0;
    return state[key] != 0 ? 1 : 0;
}

int32_t Mouse_CheckButton(int32_t button, int32_t device) {
    return CheckButton(IO_MouseDown, button, device);
}

int32_t Mouse_CheckButtonPressed(int32_t button, int32_t device) {
    return CheckButton(IO_MousePressed, button, device);
}

int32_t Mouse_CheckButtonReleased(int32_t button, int32_t device) {
    return CheckButton(IO_MouseReleased, button, device);
}

// Rows and columns of the keypad: up 6, middle 3, down 0 added to 97 (left), 98, 99.
int32_t Joystick_Direction(int32_t joystick) {
    input::JoystickState s;
    // 101 is also the centre result (98 + 3), so a missing joystick looks like one at rest.
    if (!HostInput()->JoystickGetState(joystick == 2 ? 1 : 0, &s)) return 101;
    uint32_t x = s.axes[0], y = s.axes[1];
    // Small y is up. Both axes split into bands 0 to 19999, 20000 to 44000, and 44001 upward. x 0
    // and y 0 give 97 + 6 = 103, up and left; x 65535 and y 32767 give 99 + 3 = 102, right.
    int32_t row = y < 20000 ? 6 : y < 44001 ? 3 : 0;
    int32_t column = x < 20000 ? 97 : x < 44001 ? 98 : 99;
    return column + row;
}

void InitInteractionInputFunctions() {
    RegisterInteractionTable(kInteractionInput);
}
// Kept apart from InitDeviceMouseFunctions so the caller decides where each run falls in the
// registration order.
void InitDeviceMouseFunctions_OlderNames() {
    RegisterInteractionTable(kDeviceMouseOlderNames);
}
void InitDeviceMouseFunctions() {
    RegisterInteractionTable(kDeviceMouse);
}
