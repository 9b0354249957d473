/*
 * Copies the host's gamepad states into a table of pads and answers button and axis queries from
 * that copy. GamePad_Init hooks polling, detection and shutdown into the input layer, opens the
 * host, builds the table and runs a first detection. Detection turns unconnected slots into
 * connected ones; polling refreshes slots already connected and sends their vibration back.
 * Queries read the stored current and previous arrays, so a press or release is a difference
 * between two successive polls. Built-in codes go through GamePad_ButtonToXInput or
 * GamePad_AxisToXInput first, which yield the indices and flags that GamePad reads.
 */
#include "IO/IO_Gamepad.h"

#include "IO/IO_Input.h"

#include "Code/Code_Console.h"
#include "Linux/Linux_CommandLine.h"
#include "Networking/Async_Request.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "host/input/gamepad.h"

#include <cmath>
#include <cstring>

// The table owns its pads. It is null while the count is 0, so the count has to be checked before
// indexing.
GamePad** GamePad_Devices = nullptr;
int32_t GamePad_DeviceCount = 0;

namespace {

// Null until XInput_Load or GamePad_SetHost fills it. GamePad_Shutdown leaves it in place, so a
// second GamePad_Init reuses the same host.
std::unique_ptr<input::Gamepads> g_host;
bool g_warned = false;

// Bit 2 of the game header's option mask lets the pads be read.
constexpr uint64_t kOptionGamepads = 4;

// gp_face1..gp_padr in constant order: the host button bit each names. The triggers have
// no bit; they map straight to buttons 10 and 11.
constexpr uint32_t kTriggerLeft = 0x10000, kTriggerRight = 0x20000;
// Indexed by code - kGpFace1, so the order must follow the gp_* enum exactly: gp_select is 32777,
// and 32777 - 32769 = 8 picks kPadBack.
constexpr uint32_t kConstantButtons[] = {
    input::kPadA,             // gp_face1
    input::kPadB,             // gp_face2
    input::kPadX,             // gp_face3
    input::kPadY,             // gp_face4
    input::kPadLeftShoulder,  // gp_shoulderl
    input::kPadRightShoulder, // gp_shoulderr
    kTriggerLeft,             // gp_shoulderlb
    kTriggerRight,            // gp_shoulderrb
    input::kPadBack,          // gp_select
    input::kPadStart,         // gp_start
    input::kPadLeftThumb,     // gp_stickl
    input::kPadRightThumb,    // gp_stickr
    input::kPadDpadUp,        // gp_padu
    input::kPadDpadDown,      // gp_padd
    input::kPadDpadLeft,      // gp_padl
    input::kPadDpadRight,     // gp_padr
};
constexpr int32_t kLeftTriggerButton = 10;
constexpr int32_t kRightTriggerButton = 11;

// Host sub-types and the descriptions they give, in sub-type order.
struct SubTypeName {
    int32_t subType;
    const char* text;
};
constexpr SubTypeName kSubTypeNames[] = {
    {input::kPadSubTypeGamepad, "Xbox 360 Controller (XInput STANDARD GAMEPAD)"},
    {input::kPadSubTypeWheel, "Xbox 360 Controller (XInput WHEEL)"},
    {input::kPadSubTypeArcadeStick, "Xbox 360 Controller (XInput ARCADE STICK)"},
    {input::kPadSubTypeFlightStick, "Xbox 360 Controller (XInput FLIGHT STICK)"},
    {input::kPadSubTypeDancePad, "Xbox 360 Controller (XInput DANCE PAD)"},
    {input::kPadSubTypeGuitar, "Xbox 360 Controller (XInput GUITAR)"},
    {input::kPadSubTypeDrumKit, "Xbox 360 Controller (XInput DRUM KIT)"},
};

// Gives null for a count of 0 or less; the code that touches the arrays checks the count or the
// pointer first.
float* NewValues(int32_t count) {
    if (count <= 0) return nullptr;
    return static_cast<float*>(
        MemoryManager::Alloc(sizeof(float) * static_cast<size_t>(count), __FILE__, __LINE__, true));
}

void ZeroValues(float* values, int32_t count) {
    if (values != nullptr && count > 0)
        std::memset(values, 0, sizeof(float) * static_cast<size_t>(count));
}

float Clamp01(float v) {
    if (v < 0.0f) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
}

int32_t IndexOf(const GamePad* pad) {
    for (int32_t i = 0; i < GamePad_DeviceCount; ++i)
        if (GamePad_Devices[i] == pad) return i;
    return -1;
}

// Posts the system event of a pad that connected or disconnected.
void PostConnection(int32_t index, bool connected) {
    int32_t map = Async_MapCreate();
    Async_MapAddString(map, "event_type", connected ? "gamepad discovered" : "gamepad lost");
    Async_MapAddReal(map, "pad_index", index);
    Async_CreateRequest(map, ASYNC_SYSTEM_EVENT);
}

// Pads are read only with the host support loaded and the game asking for them.
bool PadsReadable() {
    return GamePad_XInputLoaded() && (Game_Header.optionMask & kOptionGamepads) != 0;
}

// The slots the host offers that the table also has.
int32_t SlotCount() {
    // After GamePad_Shutdown this is 0, which keeps the poll and detect loops away from the null
    // table.
    return GamePad_DeviceCount < input::kGamepadSlots ? GamePad_DeviceCount : input::kGamepadSlots;
}

// A slot whose host pad stopped answering.
void Disconnect(GamePad* pad) {
    // Has to come before SetConnected, which overwrites the flag tested here. On a pad already
    // unconnected nothing is emptied and no event is posted.
    if (pad->connected) pad->description[0] = '\0';
    pad->SetConnected(false);
}

// A host state into a pad's values, and the pad's vibration back to the host.
void XInput_UpdatePad(int32_t slot, GamePad* pad, const input::GamepadState& state) {
    float buttons[kGamePadButtons];
    // Host button bit b becomes button index b, the numbering GamePad_LowestBitIndex also produces
    // for the gp_* constants.
    for (int32_t b = 0; b < kGamePadButtons; ++b)
        buttons[b] = (state.buttons & (1u << b)) != 0 ? 1.0f : 0.0f;
    // Must follow the loop, since it replaces whatever bits 10 and 11 gave. A trigger reading of
    // 128 becomes 0.5, just enough to count as down at the default threshold; 255 becomes about
    // 0.996.
    buttons[kLeftTriggerButton] = static_cast<float>(state.leftTrigger) / 256.0f;
    buttons[kRightTriggerButton] = static_cast<float>(state.rightTrigger) / 256.0f;
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1. The host's sign is
    // kept; inversion is left to the axis codes.
    float axes[kGamePadAxes] = {
        static_cast<float>(state.thumbLX) / 32768.0f,
        static_cast<float>(state.thumbLY) / 32768.0f,
        static_cast<float>(state.thumbRX) / 32768.0f,
        static_cast<float>(state.thumbRY) / 32768.0f,
    };
    // The arrays above are sized for the pads the table makes.
    if (pad->buttonCount == kGamePadButtons && pad->axisCount == kGamePadAxes)
        pad->Update(buttons, axes);
    // SetVibration clamps both strengths to 0..1, so the product fits 16 bits: 0.5 gives 32767.5,
    // truncated to 32767. The values are sent on every poll, changed or not.
    auto left = static_cast<uint16_t>(std::trunc(pad->vibrationLeft * 65535.0f));
    auto right = static_cast<uint16_t>(std::trunc(pad->vibrationRight * 65535.0f));
    g_host->SetVibration(slot, left, right);
}

} // namespace

// ---- GamePad ----

GamePad::GamePad(int32_t buttons, int32_t axes)
    : buttonCount(buttons), axisCount(axes), previousButtons(NewValues(buttons)),
      currentButtons(NewValues(buttons)), currentAxes(NewValues(axes)),
      previousAxes(NewValues(axes)) {
    // The location is printed as its low 32 bits.
    Console_Main->Output("GAMEPAD: %d axis values (last) at 0x%x\n", axisCount,
                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(previousAxes)));
}

// Copying is deleted, so each block has one owner. Deleting a connected pad posts no "gamepad
// lost" event.
GamePad::~GamePad() {
    MemoryManager::Free(previousButtons);
    MemoryManager::Free(currentButtons);
    MemoryManager::Free(currentAxes);
    MemoryManager::Free(previousAxes);
}

// Clearing previous values along with current ones means a pad pulled out with a button held shows
// no release at the default threshold: both sides read 0.
void GamePad::Clear() {
    ZeroValues(previousButtons, buttonCount);
    ZeroValues(currentButtons, buttonCount);
    ZeroValues(currentAxes, axisCount);
    ZeroValues(previousAxes, axisCount);
}

void GamePad::SetConnected(bool flag) {
    // Compared before the flag is stored, so repeating the same state posts nothing.
    bool changed = flag != connected;
    connected = flag;
    if (changed) PostConnection(IndexOf(this), flag);
    if (!connected) Clear();
}

void GamePad::SetDescription(const char* text) {
    if (text == nullptr || std::strncmp(description, text, kGamePadDescriptionMax) == 0) return;
    std::strncpy(description, text, kGamePadDescriptionMax);
    // strncpy writes no terminator when the text has 512 bytes or more; the array has one extra
    // byte for this one.
    description[kGamePadDescriptionMax] = '\0';
}

int32_t GamePad::ButtonCount() const {
    return connected ? buttonCount : 0;
}

int32_t GamePad::AxisCount() const {
    return connected ? axisCount : 0;
}

float GamePad::AxisAsButton(int32_t code, const float* axes) const {
    // Flags are stripped until only the axis index is left. Code 0x3001 means axis 1 in its
    // negative direction: with a dead zone of 0.2, a value of -0.7 gives 0.7 and a value of +0.7
    // gives 0.
    code &= ~(kPadCodeAxisAsButton | kPadCodeIgnored);
    bool negative = (code & kPadCodeNegative) != 0;
    code &= ~kPadCodeNegative;
    if (code < 0 || code >= axisCount) return 0.0f;
    float v = axes[code];
    if (negative) return v < -axisDeadZone ? std::fabs(v) : 0.0f;
    return v > axisDeadZone ? v : 0.0f;
}

bool GamePad::ButtonValues(int32_t code, float* c, float* p) const {
    if (code < 0) return false;
    // Tested before the range check because the flag alone (0x1000) puts the code past the 16
    // buttons. An axis index out of range still returns true, with both values 0.
    if ((code & kPadCodeAxisAsButton) != 0) {
        *c = AxisAsButton(code, currentAxes);
        *p = AxisAsButton(code, previousAxes);
        return true;
    }
    if (code >= buttonCount) return false;
    *c = currentButtons[code];
    *p = previousButtons[code];
    return true;
}

bool GamePad::ButtonDown(int32_t code) const {
    float c, p;
    // On false, c and p stay unset, so ButtonValues must remain the first operand here and in the
    // queries below.
    return ButtonValues(code, &c, &p) && c >= buttonThreshold;
}

bool GamePad::ButtonPressed(int32_t code) const {
    float c, p;
    // True for the one poll in which the value crosses the threshold: at 0.5, previous 0.4 and
    // current 0.6 is a press, while 0.6 followed by 0.7 is not.
    return ButtonValues(code, &c, &p) && c >= buttonThreshold && p < buttonThreshold;
}

bool GamePad::ButtonReleased(int32_t code) const {
    float c, p;
    return ButtonValues(code, &c, &p) && c < buttonThreshold && p >= buttonThreshold;
}

float GamePad::ButtonValue(int32_t code) const {
    float c, p;
    return ButtonValues(code, &c, &p) ? c : 0.0f;
}

float GamePad::AxisValue(int32_t code) const {
    if (code < 0) return 0.0f;
    // In axis codes 0x1000 means a button, unlike in button codes. Its value skips both the dead
    // zone and the inversion.
    if ((code & kPadCodeButtonAsAxis) != 0) {
        int32_t button = code & ~kPadCodeButtonAsAxis;
        return button < buttonCount ? currentButtons[button] : 0.0f;
    }
    float sign = 1.0f;
    if ((code & kPadCodeInverted) != 0) {
        sign = -1.0f;
        code &= ~kPadCodeInverted;
    }
    if (code >= axisCount) return 0.0f;
    float v = currentAxes[code];
    float dz = axisDeadZone;
    if (dz > 0.0f) {
        float magnitude = std::fabs(v);
        // A dead zone of 1 covers the whole range (full deflection would divide 0 by 0).
        if (magnitude < dz || dz >= 1.0f) return 0.0f;
        // Rescales so that the value starts from 0 at the dead zone's edge: with a dead zone of
        // 0.2, -0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and copysign makes it -0.5. Inversion comes
        // afterwards.
        v = std::copysign((magnitude - dz) / (1.0f - dz), v);
    }
    return v * sign;
}

void GamePad::SetColour(int32_t) {}

// Current values must move to previous before the new ones arrive, or both arrays would match and
// no press or release would show. A second call within one step would likewise drop that step's
// edges. The inputs must hold buttonCount and axisCount floats.
void GamePad::Update(const float* buttons, const float* axes) {
    if (buttonCount > 0) {
        std::memcpy(previousButtons, currentButtons, sizeof(float) * buttonCount);
        std::memcpy(currentButtons, buttons, sizeof(float) * buttonCount);
    }
    if (axisCount > 0) {
        std::memcpy(previousAxes, currentAxes, sizeof(float) * axisCount);
        std::memcpy(currentAxes, axes, sizeof(float) * axisCount);
    }
}

// Only stores the strengths; they reach the host at the next poll of this pad while it is
// connected.
void GamePad::SetVibration(float left, float right) {
    vibrationLeft = Clamp01(left);
    vibrationRight = Clamp01(right);
}

// ---- the table ----

GamePad* GamePad_Get(int32_t index) {
    if (index < 0 || index >= GamePad_DeviceCount) return nullptr;
    return GamePad_Devices[index];
}

GamePad** GamePad_SetDeviceCount(int32_t n) {
    if (n < 0) n = 0;
    if (n == GamePad_DeviceCount) return GamePad_Devices;
    GamePad** table = nullptr;
    if (n > 0)
        table = static_cast<GamePad**>(MemoryManager::Alloc(
            sizeof(GamePad*) * static_cast<size_t>(n), __FILE__, __LINE__, true));
    // Pads keep their index: going from 4 to 2 carries over pads 0 and 1 and deletes 2 and 3. The
    // old table is freed only after this, so earlier copies of the table pointer become invalid.
    for (int32_t i = 0; i < GamePad_DeviceCount; ++i) {
        if (i < n)
            table[i] = GamePad_Devices[i];
        else
            delete GamePad_Devices[i];
    }
    MemoryManager::Free(GamePad_Devices);
    GamePad_Devices = table;
    GamePad_DeviceCount = n;
    return table;
}

void GamePad_Init() {
    // The input layer polls the pads each step, re-detects them when devices change and
    // releases them at its end.
    IO_Hooks.gamepadPoll = GamePad_PollAll;
    IO_Hooks.gamepadDetect = GamePad_DetectAll;
    IO_Hooks.gamepadShutdown = GamePad_Shutdown;
    XInput_Load();
    // Pads from an earlier run go first. SetDeviceCount keeps the table when the count is
    // unchanged, and the loop below would then overwrite the old pointers without deleting the
    // pads.
    GamePad_Shutdown();
    GamePad_SetDeviceCount(kGamePadSlots);
    for (int32_t i = 0; i < kGamePadSlots; ++i)
        GamePad_Devices[i] = new GamePad(kGamePadButtons, kGamePadAxes);
    GamePad_DetectAll();
}

void GamePad_Shutdown() {
    for (int32_t i = 0; i < GamePad_DeviceCount; ++i) {
        delete GamePad_Devices[i];
        // Needed because GamePad_SetDeviceCount(0) deletes every remaining entry; without the null
        // each pad would be deleted twice.
        GamePad_Devices[i] = nullptr;
    }
    GamePad_SetDeviceCount(0);
}

void GamePad_DetectAll() {
    if (!PadsReadable()) return;
    g_host->Rescan();
    g_host->Update();
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        GamePad* pad = GamePad_Devices[slot];
        if (pad == nullptr) continue;
        input::GamepadState state;
        if (!g_host->GetState(slot, &state)) {
            Disconnect(pad);
        } else if (!pad->connected) {
            // Values are still zero from construction or disconnection, so a button held while
            // plugging in counts as pressed at the first poll.
            pad->SetConnected(true);
            XInput_DescribePad(slot);
        }
    }
}

void GamePad_PollAll() {
    if (!PadsReadable()) return;
    g_host->Update();
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        GamePad* pad = GamePad_Devices[slot];
        if (pad == nullptr || !pad->connected) continue;
        input::GamepadState state;
        if (!g_host->GetState(slot, &state))
            Disconnect(pad);
        else
            XInput_UpdatePad(slot, pad, state);
    }
}

void GamePad_AnnounceConnected() {
    // Posts directly because SetConnected(true) on a connected pad sees no change and would stay
    // silent.
    for (int32_t i = 0; i < GamePad_DeviceCount; ++i)
        if (GamePad_Devices[i] != nullptr && GamePad_Devices[i]->connected) PostConnection(i, true);
}

bool GamePad_XInputLoaded() {
    return g_host != nullptr && g_host->Loaded();
}

void GamePad_WarnNoXInput() {
    if (GamePad_XInputLoaded() || g_warned) return;
    g_warned = true;
    Console_Main->Output("!!!!! xinput1_3.dll not found. Gamepad support disabled\n");
}

int32_t GamePad_LowestBitIndex(uint32_t mask) {
    for (int32_t bit = 0; bit < 32; ++bit)
        if ((mask & (1u << bit)) != 0) return bit;
    return 0;
}

// Raw indices, negative ones included, pass through and are range-checked by GamePad. The value
// 32768 itself names no button and gives 0.
int32_t GamePad_ButtonToXInput(int32_t code) {
    if (code < kPadConstantBase) return code;
    if (code < kGpFace1 || code > kGpPadR) return 0;
    uint32_t mask = kConstantButtons[code - kGpFace1];
    if (mask == kTriggerLeft) return kLeftTriggerButton;
    if (mask == kTriggerRight) return kRightTriggerButton;
    return GamePad_LowestBitIndex(mask);
}

int32_t GamePad_AxisToXInput(int32_t code) {
    if (code < kPadConstantBase) return code;
    switch (code) {
    case kGpAxisLV:
        // Gives 0x8001: AxisValue strips the flag, reads axis 1 and negates it, so a stored 0.5
        // reads as -0.5.
        return kPadCodeInverted | 1;
    case kGpAxisRH:
        return 2;
    case kGpAxisRV:
        return kPadCodeInverted | 3;
    default:
        return 0;
    }
}

// ---- the host side ----

void XInput_Load() {
    if (g_host == nullptr) g_host = input::OpenGamepads(Runner_Options.headless);
}

const char* XInput_SubTypeDescription(int32_t subType) {
    for (const SubTypeName& n : kSubTypeNames)
        if (n.subType == subType) return n.text;
    return nullptr;
}

void XInput_DescribePad(int32_t slot) {
    GamePad* pad = GamePad_Get(slot);
    int32_t subType = 0;
    if (pad == nullptr || g_host == nullptr || !g_host->GetSubType(slot, &subType)) return;
    // For a sub-type without a name the text is null, which SetDescription ignores.
    pad->SetDescription(XInput_SubTypeDescription(subType));
}

void GamePad_SetHost(std::unique_ptr<input::Gamepads> host) {
    // Destroys the previous host. The pads' connected flags stay as they were until the next
    // detection or poll compares them with the new one.
    g_host = std::move(host);
}

input::Gamepads* GamePad_Host() {
    return g_host.get();
}
