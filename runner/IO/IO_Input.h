// The input state: keyboard and mouse input as the game reads it, one step at a time.
//
// Two copies of one state: the pending copy, written by the message handlers that the
// window procedure calls at any moment between frames, and the frame copy, which the
// keyboard and mouse built-ins, the input variables and the input event stages read.
// IO_Update merges pending into frame once per step, so pressed and released flags say
// what happened since the previous step. With the record option every step's frame state
// is appended to a file; with the playback option it is read from such a file instead.
//
// Keys are Windows virtual-key numbers 0 to 255; mouse buttons 1 left, 2 right, 3 middle
// (0 none); mouse devices 0 to 9, of which only device 0 (the mouse) is ever fed.
// Positions are client pixels unless named screen. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace input {
class Input;
}

constexpr int32_t kInputKeyCount = 256;
constexpr int32_t kInputDeviceCount = 10;
constexpr int32_t kInputButtonCount = 3;  // per device
constexpr int32_t kInputTextMax = 1024;   // characters of the keyboard text
constexpr int32_t kInputTextUnits = 1025; // its buffer, with the terminating zero
constexpr int32_t kPointerContactCount = 128;
constexpr uint32_t kPointerContactDown = 0x80000000u;  // flags bit: the contact is down
constexpr uint32_t kPointerContactMouse = 0x80000003u; // contact 0 while the left button is down

// One touch point. Only contact 0 is ever written here: it follows the left mouse button.
struct PointerContact {
    uint32_t flags;
    int32_t x, y; // client pixels
};

// The state the game reads during a step.
struct InputFrameState {
    uint8_t keyDown[kInputKeyCount];
    uint8_t keyPressed[kInputKeyCount];
    uint8_t keyReleased[kInputKeyCount];
    uint32_t currentKey;                        // keyboard_key
    uint32_t lastKey;                           // keyboard_lastkey
    uint16_t lastChar;                          // keyboard_lastchar, one UTF-16 code unit
    uint16_t text[kInputTextUnits];             // keyboard_string, UTF-16, zero-terminated
    int32_t mouseButton[kInputDeviceCount];     // mouse_button per device
    int32_t mouseLastButton[kInputDeviceCount]; // mouse_lastbutton per device
    // Indexed device * 3 + button - 1.
    uint8_t mouseDown[kInputDeviceCount * kInputButtonCount];
    uint8_t mousePressed[kInputDeviceCount * kInputButtonCount];
    uint8_t mouseReleased[kInputDeviceCount * kInputButtonCount];
    uint8_t wheelUp[kInputDeviceCount];
    uint8_t wheelDown[kInputDeviceCount];
    int32_t mouseX, mouseY;          // the mouse
    int32_t rawX[kInputDeviceCount]; // per device; only device 0 is written
    int32_t rawY[kInputDeviceCount];
    int32_t cursorX, cursorY; // the system cursor, screen pixels
    PointerContact contacts[kPointerContactCount];
};

// The state the message handlers write (device 0 only).
struct InputPendingState {
    uint8_t keyDown[kInputKeyCount];
    uint8_t keyPressed[kInputKeyCount];
    uint8_t keyReleased[kInputKeyCount];
    uint32_t currentKey;
    uint32_t lastKey;
    uint32_t previousKey; // the current key as it was before the latest key-down
    uint16_t lastChar;
    uint16_t text[kInputTextUnits];
    int32_t mouseButton;
    int32_t mouseLastButton;
    uint8_t mouseDown[kInputButtonCount]; // indexed button - 1
    uint8_t mousePressed[kInputButtonCount];
    uint8_t mouseReleased[kInputButtonCount];
    uint8_t wheelUp, wheelDown;
    int32_t mouseX, mouseY; // the position of the latest mouse-move message
    PointerContact contacts[kPointerContactCount];
};

extern InputFrameState InputFrame;
extern InputPendingState InputPending;
// Characters in the keyboard text: one counter for the frame and the pending text.
extern int32_t IO_TextLength;
// Key map: a key message for code k is recorded as key map[k]. Identity after IO_Init.
extern uint32_t IO_KeyMap[kInputKeyCount];

// Record and playback settings; IO_Init takes them from the command line (-record,
// -playback) and opens the file they name. Playback wins over record.
struct InputRecordSettings {
    std::string file;
    bool record = false;
    bool playback = false;
};
extern InputRecordSettings IO_RecordSettings;

// Routines of modules around the input state, each optional (null: skipped).
struct IOHooks {
    void (*gamepadPoll)();     // each step outside playback, after the merge
    void (*gamepadDetect)();   // input devices were plugged in or pulled out
    void (*gamepadShutdown)(); // IO_End
    void (*pauseSignal)();     // the window lost the focus to another program
};
extern IOHooks IO_Hooks;

// The input host layer: opened on first use (the null back end when headless); tests
// install their own. IO_CloseHostInput releases it.
input::Input* IO_GetHostInput();
void IO_SetHostInput(std::unique_ptr<input::Input> in);
void IO_CloseHostInput();

// ---- message handlers (the window procedure) ----

// Key-down and system-key-down: code, modifier bits (shift 1, alt 2, control 4; unused)
// and the repeat flag (the key was already down). Codes above 255 are ignored.
void IO_OnKeyDown(uint32_t code, uint32_t modifiers, bool repeat);
void IO_OnKeyUp(uint32_t code, uint32_t modifiers);
// A character message: one UTF-16 code unit.
void IO_OnChar(uint16_t character);
// Left, right or middle button (1..3; others ignored) at a client position.
void IO_OnMouseDown(int32_t button, int32_t x, int32_t y);
void IO_OnMouseUp(int32_t button, int32_t x, int32_t y);
// A wheel step; *handled becomes true (the message counts as handled).
void IO_OnWheelUp(bool* handled);
void IO_OnWheelDown(bool* handled);
// A mouse-move message's client position.
void IO_OnMouseMove(int32_t x, int32_t y);

// ---- step operations ----

// Once per game run, after the window exists: clears the state, resets the key map, opens
// the record or playback file, creates the virtual-key table, and attaches the input
// state to the window and to the error reports.
void IO_Init();
// Once per step (the frame step's input stage).
void IO_Update();
// Drops all keyboard and device-0 mouse state of both copies (devices 1 to 9 untouched).
void IO_Clear();
// When the run ends: gamepads shut down, the file closed, the virtual-key table freed.
void IO_End();
// Before every frame tick (the main loop): the pending contact table over the frame copy.
void IO_CopyPendingContacts();
// Sets the record or playback mode from IO_RecordSettings and opens its file (closing
// one still open); false when there is nothing to open or it cannot be opened, which
// leaves no file but keeps the mode. Part of IO_Init.
bool IO_OpenRecordFile();
// Closes the record or playback file. Part of IO_End.
void IO_CloseRecordFile();
// True between IO_Init and IO_End.
bool IO_IsInitialised();
// Whether the steps are recorded, or played back in place of the window's input.
bool IO_IsRecording();
bool IO_IsPlayingBack();

// ---- accessors of the frame state ----

bool IO_KeyDown(uint32_t key); // false above 255
bool IO_KeyPressed(uint32_t key);
bool IO_KeyReleased(uint32_t key);
// Clears down, pressed and released of a key in both states; nothing above 255.
void IO_ClearKey(uint32_t key);
// Clears current key, last key, last character and all six key arrays of both states.
void IO_ClearKeyboard();
uint32_t IO_GetKey();
void IO_SetKey(uint32_t key); // frame only, 0..255: the next merge replaces it
uint32_t IO_GetLastKey();
void IO_SetLastKey(uint32_t key); // both states; the pending current key becomes 0
uint16_t IO_GetLastChar();
void IO_SetLastChar(uint8_t byte); // the byte as signed, widened: both states
// The frame text as UTF-8 in a static buffer, valid until the next call.
const char* IO_GetKeyboardString();
// At most the first 1,024 characters of UTF-8 text into the frame text, then copied into
// the pending text; null or empty text empties it.
void IO_SetKeyboardString(const char* text);
int32_t IO_MouseButton(int32_t device); // 0 outside 0..9
int32_t IO_MouseLastButton(int32_t device);
// Frame only; only for buttons 1..3 and devices 0..9.
void IO_SetMouseButton(int32_t button, int32_t device);
void IO_SetMouseLastButton(int32_t button, int32_t device);
// False unless the button is 1..3 and the device 0..9.
bool IO_MouseDown(int32_t button, int32_t device);
bool IO_MousePressed(int32_t button, int32_t device);
bool IO_MouseReleased(int32_t button, int32_t device);
bool IO_WheelUp(int32_t device); // false outside 0..9
bool IO_WheelDown(int32_t device);
// Clears down, pressed and released of a button in the frame state (for device 0 also
// in the pending state); nothing outside buttons 1..3 and devices 0..9.
void IO_ClearMouseButton(int32_t button, int32_t device);
uint32_t IO_GetKeyMap(uint32_t key);            // codes above 255 come back unchanged
void IO_SetKeyMap(uint32_t key, uint32_t code); // ignored above 255
void IO_ResetKeyMap();                          // every entry k := k
// A device's raw position (client pixels); 0 outside 0..9.
int32_t IO_RawMouseX(int32_t device);
int32_t IO_RawMouseY(int32_t device);

// ---- input recording file ----

// One step of a recording: the frame state's fields, little-endian, back to back.
constexpr int32_t kInputRecordFrameSize = 3034;
void IO_EncodeRecordFrame(const InputFrameState& frame, uint8_t out[kInputRecordFrameSize]);
// Restores exactly the recorded fields; raw positions and contacts are left alone.
void IO_DecodeRecordFrame(const uint8_t in[kInputRecordFrameSize], InputFrameState* frame);
// Appends one step to the record file and flushes it (nothing without a file).
void IO_AppendRecordFrame(const InputFrameState& frame);
// Reads the next step of the playback file into the frame state; false (and nothing
// changed) at its end, for a record cut short, and without a file.
bool IO_ReadRecordFrame(InputFrameState* frame);

// ---- the window's side ----

class IWindowInput;
// The input state's handler of the window procedure's events (IO_Init installs it).
IWindowInput* IO_WindowInput();
