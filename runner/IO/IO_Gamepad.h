// Gamepads: a fixed table of four pads mirroring the four slots of the gamepad host layer.
// Each pad keeps the current and the previous values of its 16 buttons and 4 axes, so
// that the gamepad built-ins can tell held, pressed and released buttons (against a
// per-pad threshold) and read axes (through a per-pad dead zone). Connected pads are
// polled once per step by the input update; detection runs at start-up and whenever an
// input device is plugged in or pulled out. A pad that connects or disconnects raises the
// asynchronous system event (kind 75) with a map {"event_type": "gamepad discovered" or
// "gamepad lost", "pad_index": its slot}.
//
// Button values lie in 0..1; axis values in -1..1 with y positive upward. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace input {
class Gamepads;
}

constexpr int32_t kGamePadSlots = 4;
constexpr int32_t kGamePadButtons = 16;
constexpr int32_t kGamePadAxes = 4;
constexpr int32_t kGamePadDescriptionMax = 512; // bytes of a description

// Flags inside the codes that GamePad reads:
constexpr int32_t kPadCodeAxisAsButton = 0x1000; // button code: an axis read as a button
constexpr int32_t kPadCodeNegative = 0x2000;     // ... in its negative direction
constexpr int32_t kPadCodeIgnored = 0x4000;      // ... ignored
constexpr int32_t kPadCodeButtonAsAxis = 0x1000; // axis code: a button read as an axis
constexpr int32_t kPadCodeInverted = 0x8000;     // axis code: the value is inverted

// The gp_* constants of the built-ins (codes below kPadConstantBase are raw indices).
constexpr int32_t kPadConstantBase = 32768;
enum : int32_t {
    kGpFace1 = 32769,
    kGpFace2,
    kGpFace3,
    kGpFace4,
    kGpShoulderL,
    kGpShoulderR,
    kGpShoulderLB,
    kGpShoulderRB,
    kGpSelect,
    kGpStart,
    kGpStickL,
    kGpStickR,
    kGpPadU,
    kGpPadD,
    kGpPadL,
    kGpPadR,
    kGpAxisLH = 32785,
    kGpAxisLV,
    kGpAxisRH,
    kGpAxisRV,
};

class GamePad {
  public:
    // Threshold 0.5, dead zone 0, not connected, values and vibration 0, no description.
    // Prints "GAMEPAD: %d axis values (last) at 0x%x" on the main console.
    GamePad(int32_t buttonCount, int32_t axisCount);
    ~GamePad();
    GamePad(const GamePad&) = delete;
    GamePad& operator=(const GamePad&) = delete;

    // Zeroes all four value arrays.
    void Clear();
    // Stores the flag; a change posts "gamepad discovered" or "gamepad lost" with the
    // pad's index in the table (-1 when it is not in it). A pad now unconnected is cleared.
    void SetConnected(bool flag);
    // Copies at most 512 bytes of the text when it differs; null is ignored.
    void SetDescription(const char* text);
    // The counts while connected, else 0.
    int32_t ButtonCount() const;
    int32_t AxisCount() const;
    // Button queries on a button code (index, or an axis with kPadCodeAxisAsButton);
    // negative codes and indices past the count give false or 0.
    bool ButtonDown(int32_t code) const;     // current >= threshold
    bool ButtonPressed(int32_t code) const;  // current >= threshold, previous below it
    bool ButtonReleased(int32_t code) const; // current below threshold, previous >= it
    float ButtonValue(int32_t code) const;   // current
    // An axis code's value through the dead zone (rescaled to reach 1 at full deflection),
    // inverted with kPadCodeInverted; a button with kPadCodeButtonAsAxis. Negative codes
    // and indices past the count give 0. With a dead zone of 1 every axis reads 0.
    float AxisValue(int32_t code) const;
    // An axis read as a button (code with kPadCodeAxisAsButton) from `axes`: the amount
    // beyond the dead zone in the code's direction (not rescaled), else 0.
    float AxisAsButton(int32_t code, const float* axes) const;
    // Pads have no light on this platform: nothing happens.
    void SetColour(int32_t colour);
    // Previous values := current values; current values := the new ones.
    void Update(const float* buttons, const float* axes);
    // Each clamped to 0..1.
    void SetVibration(float left, float right);

    bool connected = false;
    int32_t buttonCount;
    int32_t axisCount;
    float* previousButtons; // tracked blocks of buttonCount and axisCount floats
    float* currentButtons;
    float* currentAxes;
    float* previousAxes;
    float buttonThreshold = 0.5f; // 0..1
    float axisDeadZone = 0.0f;    // 0..1
    float vibrationLeft = 0.0f;   // 0..1
    float vibrationRight = 0.0f;
    char description[kGamePadDescriptionMax + 1] = {};

  private:
    // Current (c) and previous (p) values of a button code; false for codes naming none.
    bool ButtonValues(int32_t code, float* c, float* p) const;
};

// The gamepad table: GamePad_DeviceCount pointers, null where there is no pad.
extern GamePad** GamePad_Devices;
extern int32_t GamePad_DeviceCount;

// The pad at an index of the table, or null (outside 0..count-1, or an empty slot).
GamePad* GamePad_Get(int32_t index);

// Loads the host gamepads (once a run), makes four pads of 16 buttons and 4 axes (after
// deleting any left from before) and detects the pads present. Run by the gamepad
// group's registration at start-up.
void GamePad_Init();
// Deletes every pad; the table's count becomes 0. Run when the game run ends.
void GamePad_Shutdown();
// Resizes the table to n pointers: new slots are null, pads of slots cut off are
// deleted; the same count leaves the table as it is. Returns the table.
GamePad** GamePad_SetDeviceCount(int32_t n);
// Runs only while the host gamepads are loaded and the game header's option mask has bit
// 2 (value 4). Detection, after an input device change: every slot whose host pad is gone
// is disconnected (its description emptied), every unconnected slot that now holds a pad
// is connected and described.
void GamePad_DetectAll();
// Each step: every connected pad takes its host state (a pad gone is disconnected), and
// each pad's vibration is sent to its host pad. Unconnected slots wait for detection.
void GamePad_PollAll();
// Posts "gamepad discovered" for every connected pad (the game restarted).
void GamePad_AnnounceConnected();
// Whether the host's gamepad support is loaded.
bool GamePad_XInputLoaded();
// Prints "!!!!! xinput1_3.dll not found. Gamepad support disabled" once per run when the
// support is not loaded; nothing otherwise.
void GamePad_WarnNoXInput();

// Codes of the built-ins -> button indices: below 32768 unchanged; gp_face1..gp_padr as
// their buttons (the triggers gp_shoulderlb and gp_shoulderrb as 10 and 11); other codes
// of 32768 or more 0.
int32_t GamePad_ButtonToXInput(int32_t code);
// Axis codes: below 32768 unchanged; gp_axislv and gp_axisrv axes 1 and 3 inverted,
// gp_axisrh axis 2; every other code of 32768 or more axis 0.
int32_t GamePad_AxisToXInput(int32_t code);
// The index of the lowest set bit; 0 when none is set.
int32_t GamePad_LowestBitIndex(uint32_t mask);

// The host side. XInput_Load opens the host gamepads unless some are installed (the null
// back end when headless, else SDL).
void XInput_Load();
// Names the pad of a slot after its host sub-type; other sub-types and failures leave the
// description as it is.
void XInput_DescribePad(int32_t slot);
// The text that names a sub-type, or null for sub-types without one.
const char* XInput_SubTypeDescription(int32_t subType);
// Installs host gamepads (tests), or with null forgets them; GamePad_Host gives the ones
// in use (null before XInput_Load).
void GamePad_SetHost(std::unique_ptr<input::Gamepads> host);
input::Gamepads* GamePad_Host();
