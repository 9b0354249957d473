// The game's options (OPTN chunk) and the runner options file options.ini.
//
// OPTN has two layouts, told apart by the first word: the flag-word layout (negative
// marker, layout number 2, one word of option bits) and the older word layout (35 words,
// one per option). Both end with the game's named constants {name, value text}.
#pragma once

#include <cstdint>

class IniFile;

// Option bits (bit numbers of the flag word).
enum : int {
    kOptionFullscreen = 0,       // stored; -inawindow forces it off
    kOptionNewAudio = 2,         // the new audio engine reads SOND, AGRP and AUDO
    kOptionShowCursor = 4,       // the window shows the mouse cursor
    kOptionSetDisplayMode = 7,   // change the display mode at start-up
    kOptionAltEnter = 9,         // Alt+Enter toggles full screen
    kOptionFreezeInactive = 15,  // the step stops early while the window is not in front
    kOptionErrorsFatal = 21,     // every run-time error ends the game
    kOptionMarkUnset = 22,       // a missing variable reads 12345678.9 (clear: the real 0)
    kOptionBit23 = 23,           // read only from format version 5
};

// The options as read; the defaults come from Options_Reset.
struct GameOptions {
    uint32_t flags;                // option bits 0-25 (19 and 26-31 never set)
    int32_t storedValue;           // flag-word +16 [100]
    uint32_t windowColour;         // 0x00BBGGRR [0xFFFFFF]
    int32_t colourDepth;           // display mode used with kOptionSetDisplayMode
    int32_t resolution;
    int32_t frequency;
    int32_t storedValue2;          // flag-word +36 [0]
    int32_t storedValue3;          // flag-word +40 [0]
    uint32_t storedTextAddress;    // flag-word +52: a text reference kept as a number
    bool storedFlag;               // flag-word +56, non-zero [255: true]
    int32_t constantCount;         // the game's named constants, in declaration order
    char** constantNames;          // tracked copies (an entry is null for reference 0)
    char** constantValues;
    int32_t versionMajor;          // from the constants VersionMajor and VersionMinor
    int32_t versionMinor;
};
extern GameOptions Game_Options;

// The constants the game's options chunk declares, as Code_Constant_Prepare reads them:
// names and value texts in declaration order (Game_Options' copies; empty when the chunk
// declares none).
struct GameOptionsConstantList {
    int32_t count;
    const char* const* names;
    const char* const* values;
};
extern GameOptionsConstantList GameOptions_Constants;

// True when option bit `bit` is set.
bool Option_Get(int bit);
// Mirrors of option bits read by the runtime core.
extern bool Option_MarkUnsetVariables; // bit 22
extern bool Option_ErrorsFatal;        // bit 21

// Every option to its default, no constants (start of the data pass).
void Options_Reset();

enum class OptionLoad {
    Loaded,
    UnknownLayout, // a flag-word layout other than 2: nothing read
    Damaged,       // the chunk is too short or a text lies outside the game data
};
// Reads an OPTN chunk into Game_Options and hands the window colour to the window.
OptionLoad Option_Load(const uint8_t* data, uint32_t length);

// ---- options.ini ------------------------------------------------------------------------

// [Windows] settings (a missing key leaves its setting as it was).
extern bool Option_CreateTexturesOnDemand;
extern int32_t Option_VertexBufferMethod; // 0, 1 or 2; -1 until options.ini sets one
extern bool Option_AlternateSyncMethod;
extern int32_t Option_SleepMargin;        // milliseconds [10]; -sleepmargin wins over it
// [DEFAULT] orientation flags (a missing key counts as 1), kept for os_lock_orientation.
extern bool Option_OrientLandscape;
extern bool Option_OrientLandscapeFlipped;
extern bool Option_OrientPortrait;
extern bool Option_OrientPortraitFlipped;

// Applies [Windows]: CreateTexturesOnDemand always, VertexBufferMethod unless the command
// line chose a method, AlternateSyncMethod only to switch it on, SleepMargin unless the
// command line gave one. Nothing for a null file.
void Options_ReadWindowsSection(const IniFile* ini);
// Options_ReadWindowsSection, then [DEFAULT]: the orientation flags, Debug (as -debug
// does) and Trace (as -trace does).
void Options_ReadIni(const IniFile* ini);
