/*
 * Collects keyboard, text, mouse and wheel input and presents it to the game as one state per
 * step. Window handlers write to InputPending as messages arrive; IO_Update clears the frame's
 * one-step flags, then merges the pending state into InputFrame or, during playback, reads a
 * recorded frame instead. The game's accessors read InputFrame, so what they see stays put between
 * updates unless a setter or clear changes it. Setters and clears that must outlast the next merge
 * write both states. IO_Init comes before the first update, and IO_End undoes its hooks.
 */
#include "IO/IO_Input.h"

#include "Base/UTF8.h"
#include "Code/Code_ErrorContext.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "IO/IO_VirtualKey.h"
#include "Linux/Linux_CommandLine.h"
#include "host/display/display.h"
#include "host/input/input.h"

#include <cstring>

InputFrameState InputFrame;
InputPendingState InputPending;
// Length of the typed text in InputPending, and so the index of its terminator. It must change
// together with that text.
int32_t IO_TextLength = 0;
// Applied once to each incoming key code; the result is not looked up again.
uint32_t IO_KeyMap[kInputKeyCount];
InputRecordSettings IO_RecordSettings;
IOHooks IO_Hooks = {};

namespace {

std::unique_ptr<input::Input> g_hostInput;
bool g_initialised = false;
// The first merge after IO_Init starts the pending state from the frame state.
bool g_firstMerge = true;

constexpr uint16_t kBackspace = 8;

bool KeyInRange(uint32_t key) {
    // Negative values converted to uint32_t become huge and fail this same test.
    return key < static_cast<uint32_t>(kInputKeyCount);
}

bool ButtonInRange(int32_t button) {
    return button >= 1 && button <= kInputButtonCount;
}

bool DeviceInRange(int32_t device) {
    return device >= 0 && device < kInputDeviceCount;
}

int32_t MouseIndex(int32_t button, int32_t device) {
    // Buttons count from 1 and devices from 0. Device 0 fills the first kInputButtonCount entries,
    // so the loops over b elsewhere can index the frame arrays directly.
    return device * kInputButtonCount + button - 1;
}

// The frame state's keyboard values, key arrays and device-0 mouse and wheel values join the
// pending state (the first merge after start): what the frame held before the first step
// (keys the game set) is kept, and so is window input that came before it (a press made
// while the game loaded counts, instead of being overwritten).
void SeedPendingFromFrame() {
    InputPendingState& p = InputPending;
    const InputFrameState& f = InputFrame;
    for (int32_t k = 0; k < kInputKeyCount; ++k) {
        p.keyDown[k] |= f.keyDown[k];
        p.keyPressed[k] |= f.keyPressed[k];
        p.keyReleased[k] |= f.keyReleased[k];
    }
    // Zero stands for "nothing arrived yet", so a value from the window wins over the frame's.
    if (p.currentKey == 0) p.currentKey = f.currentKey;
    if (p.lastKey == 0) p.lastKey = f.lastKey;
    if (p.lastChar == 0) p.lastChar = f.lastChar;
    if (p.text[0] == 0) std::memcpy(p.text, f.text, sizeof p.text);
    if (p.mouseButton == 0) p.mouseButton = f.mouseButton[0];
    if (p.mouseLastButton == 0) p.mouseLastButton = f.mouseLastButton[0];
    for (int32_t b = 0; b < kInputButtonCount; ++b) {
        p.mouseDown[b] |= f.mouseDown[b];
        p.mousePressed[b] |= f.mousePressed[b];
        p.mouseReleased[b] |= f.mouseReleased[b];
    }
    p.wheelUp |= f.wheelUp[0];
    p.wheelDown |= f.wheelDown[0];
}

// The window's input since the last step, merged into the frame state.
void MergeWindowInput() {
    InputPendingState& p = InputPending;
    InputFrameState& f = InputFrame;
    if (g_firstMerge) {
        SeedPendingFromFrame();
        g_firstMerge = false;
    }
    Graphics_GetDisplay()->GetGlobalMouse(&f.cursorX, &f.cursorY);
    // One window position feeds the mouse position, device 0's raw position and pending contact 0,
    // which keeps the contact following the pointer even without a button message.
    f.mouseX = f.rawX[0] = p.contacts[0].x = p.mouseX;
    f.mouseY = f.rawY[0] = p.contacts[0].y = p.mouseY;
    f.lastChar = p.lastChar;
    std::memcpy(f.text, p.text, sizeof f.text);
    f.currentKey = p.currentKey;
    f.lastKey = p.lastKey;
    // Held keys are copied outright, so a key changed only in the frame is overwritten here.
    // IO_ClearKey and IO_ClearKeyboard therefore clear both states.
    std::memcpy(f.keyDown, p.keyDown, sizeof f.keyDown);
    for (int32_t k = 0; k < kInputKeyCount; ++k) {
        if (p.keyPressed[k]) f.keyPressed[k] = 1;
        if (p.keyReleased[k]) f.keyReleased[k] = 1;
    }
    f.mouseButton[0] = p.mouseButton;
    f.mouseLastButton[0] = p.mouseLastButton;
    for (int32_t b = 0; b < kInputButtonCount; ++b) {
        f.mouseDown[b] = p.mouseDown[b];
        if (p.mousePressed[b]) f.mousePressed[b] = 1;
        if (p.mouseReleased[b]) f.mouseReleased[b] = 1;
    }
    f.wheelUp[0] = p.wheelUp;
    f.wheelDown[0] = p.wheelDown;
    // Presses, releases and wheel flags are used up by one merge; left set, they would fire again
    // every step. Held keys and buttons, the current key and the text stay pending because they
    // last until a message or a call changes them.
    std::memset(p.keyPressed, 0, sizeof p.keyPressed);
    std::memset(p.keyReleased, 0, sizeof p.keyReleased);
    p.wheelUp = p.wheelDown = 0;
    std::memset(p.mousePressed, 0, sizeof p.mousePressed);
    std::memset(p.mouseReleased, 0, sizeof p.mouseReleased);
}

// Device 0's mouse button, last button, wheel flags and button bytes of both states.
void ClearMouseDevice0() {
    InputFrame.mouseButton[0] = InputFrame.mouseLastButton[0] = 0;
    InputFrame.wheelUp[0] = InputFrame.wheelDown[0] = 0;
    // Clearing the frame alone would not last: the next merge would copy the pending button and
    // held flags back.
    InputPending.mouseButton = InputPending.mouseLastButton = 0;
    InputPending.wheelUp = InputPending.wheelDown = 0;
    for (int32_t b = 0; b < kInputButtonCount; ++b) {
        InputFrame.mouseDown[b] = InputFrame.mousePressed[b] = InputFrame.mouseReleased[b] = 0;
        InputPending.mouseDown[b] = InputPending.mousePressed[b] = InputPending.mouseReleased[b] =
            0;
    }
}

} // namespace

// ---- host input ----

input::Input* IO_GetHostInput() {
    // Opened on first use and owned here. The returned pointer is valid until IO_SetHostInput or
    // IO_CloseHostInput; after a close, the next call opens a new one.
    if (g_hostInput == nullptr) g_hostInput = input::OpenInput(Runner_Options.headless);
    return g_hostInput.get();
}

void IO_SetHostInput(std::unique_ptr<input::Input> in) {
    g_hostInput = std::move(in);
}

void IO_CloseHostInput() {
    g_hostInput.reset();
}

// ---- message handlers ----

void IO_OnKeyDown(uint32_t code, uint32_t modifiers, bool repeat) {
    uint32_t k = KeyInRange(code) ? IO_KeyMap[code] : code;
    // A second range check is needed because a map entry can hold any number, and an out-of-range
    // code passes through unmapped.
    if (!KeyInRange(k)) return;
    InputPendingState& p = InputPending;
    p.previousKey = p.currentKey;
    p.lastKey = k;
    p.currentKey = k;
    // Auto-repeat or a second down message for a held key adds no press, though it still updates
    // the last and current key.
    if (p.keyDown[k] != 1 && !repeat) p.keyPressed[k] = 1;
    p.keyDown[k] = 1;
}

// Only one level of fall-back: releasing the current key brings back the key held
// before it when that one is still down, never an older one.
void IO_OnKeyUp(uint32_t code, uint32_t modifiers) {
    uint32_t k = KeyInRange(code) ? IO_KeyMap[code] : code;
    if (!KeyInRange(k)) return;
    InputPendingState& p = InputPending;
    if (k == p.currentKey) {
        uint32_t previous = p.previousKey;
        bool previousHeld = KeyInRange(previous) && p.keyDown[previous] != 0;
        // Hold A, then B: releasing B makes A current again. The test against k matters after a
        // repeat, which leaves previousKey equal to the current key; without it the released key
        // would stay current.
        p.currentKey = previousHeld && previous != k ? previous : 0;
    }
    p.keyDown[k] = 0;
    p.keyReleased[k] = 1;
}

void IO_OnChar(uint16_t c) {
    InputPendingState& p = InputPending;
    p.lastChar = c;
    // When the text is full, its last character becomes the start of a new one, and the character
    // being handled follows it. This runs before the backspace test, so a backspace on a full text
    // leaves it empty.
    if (IO_TextLength >= kInputTextMax - 1) {
        p.text[0] = p.text[IO_TextLength - 1];
        p.text[1] = 0;
        IO_TextLength = 1;
    }
    if (c == kBackspace && IO_TextLength > 0) {
        p.text[--IO_TextLength] = 0;
        return;
    }
    // Control characters set the last character but never enter the text. A backspace on an empty
    // text ends here too.
    if (c < 32) return;
    p.text[IO_TextLength++] = c;
    p.text[IO_TextLength] = 0;
}

void IO_OnMouseDown(int32_t button, int32_t x, int32_t y) {
    if (!ButtonInRange(button)) return;
    InputPendingState& p = InputPending;
    p.mouseButton = button;
    p.mouseLastButton = button;
    // A repeated down message for a held button makes no new press. Unlike the release handler,
    // this one leaves a pending release flag alone, so up then down between two steps reports
    // both.
    if (p.mouseDown[button - 1] == 0) p.mousePressed[button - 1] = 1;
    p.mouseDown[button - 1] = 1;
    // Contact 0 is active only while button 1 is held; releasing it stores 0 as the first value
    // but keeps the position.
    if (button == 1) p.contacts[0] = PointerContact{kPointerContactMouse, x, y};
}

// A press that the merge has not taken yet is lost: a click whose down and up both come
// between two steps reaches the game as a release only.
void IO_OnMouseUp(int32_t button, int32_t x, int32_t y) {
    if (!ButtonInRange(button)) return;
    InputPendingState& p = InputPending;
    p.mouseButton = 0;
    p.mouseDown[button - 1] = 0;
    p.mousePressed[button - 1] = 0;
    p.mouseReleased[button - 1] = 1;
    if (button == 1) p.contacts[0] = PointerContact{0, x, y};
}

void IO_OnWheelUp(bool* handled) {
    // A flag, not a count: several turns of the wheel between two steps reach the game as one.
    InputPending.wheelUp = 1;
    *handled = true;
}

void IO_OnWheelDown(bool* handled) {
    InputPending.wheelDown = 1;
    *handled = true;
}

void IO_OnMouseMove(int32_t x, int32_t y) {
    // Only the latest position survives until the merge; movement in between is not kept.
    InputPending.mouseX = x;
    InputPending.mouseY = y;
}

// ---- step operations ----

void IO_Init() {
    // Done separately because IO_Clear leaves contacts alone.
    std::memset(InputFrame.contacts, 0, sizeof InputFrame.contacts);
    IO_Clear();
    IO_ResetKeyMap();
    g_firstMerge = true;
    IO_RecordSettings = InputRecordSettings{};
    // Playback wins when both files are given, so a run never records while it plays back. The
    // settings must be complete before IO_OpenRecordFile.
    if (!Runner_Options.playbackFile.empty()) {
        IO_RecordSettings.playback = true;
        IO_RecordSettings.file = Runner_Options.playbackFile;
    } else if (!Runner_Options.recordFile.empty()) {
        IO_RecordSettings.record = true;
        IO_RecordSettings.file = Runner_Options.recordFile;
    }
    IO_OpenRecordFile();
    VirtualKey_CreateTable();
    Window_Input = IO_WindowInput();
    ErrorContext_Hooks.ioClear = IO_Clear;
    g_initialised = true;
}

void IO_Update() {
    InputFrameState& f = InputFrame;
    // These flags live for one step and are cleared for every device before either source fills
    // them. The held arrays are not cleared.
    std::memset(f.keyPressed, 0, sizeof f.keyPressed);
    std::memset(f.keyReleased, 0, sizeof f.keyReleased);
    std::memset(f.wheelUp, 0, sizeof f.wheelUp);
    std::memset(f.wheelDown, 0, sizeof f.wheelDown);
    std::memset(f.mousePressed, 0, sizeof f.mousePressed);
    std::memset(f.mouseReleased, 0, sizeof f.mouseReleased);
    if (IO_IsPlayingBack()) {
        // Device 0's raw position is not recorded; it is the recorded mouse position,
        // which the window's mouse readings then reproduce.
        if (IO_ReadRecordFrame(&f)) {
            f.rawX[0] = f.mouseX;
            f.rawY[0] = f.mouseY;
        }
    } else {
        // The merge goes first so that the gamepad poll and virtual keys run on this step's window
        // input. None of the three runs during playback, where the recorded frame takes the place
        // of live input.
        MergeWindowInput();
        if (IO_Hooks.gamepadPoll != nullptr) IO_Hooks.gamepadPoll();
        VirtualKey_Update();
    }
    // Comes last so that the stored frame includes what the merge and the virtual key update did.
    if (IO_IsRecording()) IO_AppendRecordFrame(f);
}

void IO_Clear() {
    // A zero first unit empties a text; the rest of the array is left as it was. Mouse positions,
    // contacts and the key map also survive a clear.
    InputFrame.text[0] = 0;
    InputPending.text[0] = 0;
    IO_TextLength = 0;
    IO_ClearKeyboard();
    ClearMouseDevice0();
}

void IO_End() {
    if (IO_Hooks.gamepadShutdown != nullptr) IO_Hooks.gamepadShutdown();
    IO_CloseRecordFile();
    VirtualKey_FreeTable();
    // Detached only if still ours, so a handler installed by someone else since IO_Init stays in
    // place.
    if (Window_Input == IO_WindowInput()) Window_Input = nullptr;
    if (ErrorContext_Hooks.ioClear == IO_Clear) ErrorContext_Hooks.ioClear = nullptr;
    g_initialised = false;
}

void IO_CopyPendingContacts() {
    // IO_Update's merge does not copy contacts to the frame, so pending touches become visible
    // only through this call.
    std::memcpy(InputFrame.contacts, InputPending.contacts, sizeof InputFrame.contacts);
}

bool IO_IsInitialised() {
    return g_initialised;
}

// ---- accessors ----

bool IO_KeyDown(uint32_t key) {
    return KeyInRange(key) && InputFrame.keyDown[key] != 0;
}

bool IO_KeyPressed(uint32_t key) {
    return KeyInRange(key) && InputFrame.keyPressed[key] != 0;
}

bool IO_KeyReleased(uint32_t key) {
    return KeyInRange(key) && InputFrame.keyReleased[key] != 0;
}

void IO_ClearKey(uint32_t key) {
    if (!KeyInRange(key)) return;
    // The current and last key are not changed, even when they name this key.
    InputFrame.keyDown[key] = InputFrame.keyPressed[key] = InputFrame.keyReleased[key] = 0;
    InputPending.keyDown[key] = InputPending.keyPressed[key] = InputPending.keyReleased[key] = 0;
}

void IO_ClearKeyboard() {
    InputFrameState& f = InputFrame;
    InputPendingState& p = InputPending;
    f.currentKey = f.lastKey = 0;
    p.currentKey = p.lastKey = 0;
    f.lastChar = p.lastChar = 0;
    std::memset(f.keyDown, 0, sizeof f.keyDown);
    std::memset(f.keyPressed, 0, sizeof f.keyPressed);
    std::memset(f.keyReleased, 0, sizeof f.keyReleased);
    std::memset(p.keyDown, 0, sizeof p.keyDown);
    std::memset(p.keyPressed, 0, sizeof p.keyPressed);
    std::memset(p.keyReleased, 0, sizeof p.keyReleased);
}

uint32_t IO_GetKey() {
    return InputFrame.currentKey;
}

void IO_SetKey(uint32_t key) {
    // Written to the frame only, so later merges replace it with the pending current key.
    if (KeyInRange(key)) InputFrame.currentKey = key;
}

uint32_t IO_GetLastKey() {
    return InputFrame.lastKey;
}

void IO_SetLastKey(uint32_t key) {
    // Unlike IO_SetKey, this takes any value without a range check. It also drops the pending
    // current key, so the next merge leaves no current key unless one is pressed first.
    InputFrame.lastKey = key;
    InputPending.lastKey = key;
    InputPending.currentKey = 0;
}

uint16_t IO_GetLastChar() {
    return InputFrame.lastChar;
}

void IO_SetLastChar(uint8_t byte) {
    // The byte is sign-extended: 0x41 stays 0x0041, but 0xE9 becomes 0xFFE9.
    uint16_t c = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(byte)));
    InputFrame.lastChar = c;
    InputPending.lastChar = c;
}

// Each code unit becomes one to three bytes, so 1,024 units fit in 3,073 bytes.
const char* IO_GetKeyboardString() {
    // One shared buffer: the next call overwrites the returned text, so a caller that keeps it
    // must copy it.
    static char buffer[3076];
    char* out = buffer;
    for (int32_t i = 0; i < kInputTextUnits - 1 && InputFrame.text[i] != 0; ++i)
        UTF8_Encode(&out, InputFrame.text[i]);
    *out = 0;
    return buffer;
}

void IO_SetKeyboardString(const char* text) {
    int32_t n = 0;
    if (text != nullptr) {
        const char* p = text;
        while (*p != 0 && n < kInputTextMax) {
            uint32_t c = UTF8_Decode(&p);
            if (c == 0) break;
            InputFrame.text[n++] = static_cast<uint16_t>(c);
        }
    }
    // Null or empty text ends up here with n = 0, which empties the string.
    InputFrame.text[n] = 0;
    IO_TextLength = n;
    // The pending copy and the length must match the frame; otherwise the next merge would bring
    // back the old text, and typed characters would land at the wrong index.
    std::memcpy(InputPending.text, InputFrame.text, sizeof InputPending.text);
}

int32_t IO_MouseButton(int32_t device) {
    return DeviceInRange(device) ? InputFrame.mouseButton[device] : 0;
}

int32_t IO_MouseLastButton(int32_t device) {
    return DeviceInRange(device) ? InputFrame.mouseLastButton[device] : 0;
}

void IO_SetMouseButton(int32_t button, int32_t device) {
    if (ButtonInRange(button) && DeviceInRange(device)) InputFrame.mouseButton[device] = button;
}

void IO_SetMouseLastButton(int32_t button, int32_t device) {
    if (ButtonInRange(button) && DeviceInRange(device)) InputFrame.mouseLastButton[device] = button;
}

bool IO_MouseDown(int32_t button, int32_t device) {
    return ButtonInRange(button) && DeviceInRange(device) &&
           InputFrame.mouseDown[MouseIndex(button, device)] != 0;
}

bool IO_MousePressed(int32_t button, int32_t device) {
    return ButtonInRange(button) && DeviceInRange(device) &&
           InputFrame.mousePressed[MouseIndex(button, device)] != 0;
}

bool IO_MouseReleased(int32_t button, int32_t device) {
    return ButtonInRange(button) && DeviceInRange(device) &&
           InputFrame.mouseReleased[MouseIndex(button, device)] != 0;
}

bool IO_WheelUp(int32_t device) {
    return DeviceInRange(device) && InputFrame.wheelUp[device] != 0;
}

bool IO_WheelDown(int32_t device) {
    return DeviceInRange(device) && InputFrame.wheelDown[device] != 0;
}

void IO_ClearMouseButton(int32_t button, int32_t device) {
    if (!ButtonInRange(button) || !DeviceInRange(device)) return;
    int32_t i = MouseIndex(button, device);
    InputFrame.mouseDown[i] = InputFrame.mousePressed[i] = InputFrame.mouseReleased[i] = 0;
    // The pending state has button arrays for device 0 only, so other devices have nothing more to
    // clear.
    if (device == 0) {
        InputPending.mouseDown[i] = InputPending.mousePressed[i] = InputPending.mouseReleased[i] =
            0;
    }
}

uint32_t IO_GetKeyMap(uint32_t key) {
    return KeyInRange(key) ? IO_KeyMap[key] : key;
}

void IO_SetKeyMap(uint32_t key, uint32_t code) {
    // The target is stored unchecked; the key handlers drop a mapped code that is out of range, so
    // such an entry turns the key off.
    if (KeyInRange(key)) IO_KeyMap[key] = code;
}

void IO_ResetKeyMap() {
    for (uint32_t k = 0; k < static_cast<uint32_t>(kInputKeyCount); ++k)
        IO_KeyMap[k] = k;
}

int32_t IO_RawMouseX(int32_t device) {
    return DeviceInRange(device) ? InputFrame.rawX[device] : 0;
}

int32_t IO_RawMouseY(int32_t device) {
    return DeviceInRange(device) ? InputFrame.rawY[device] : 0;
}
