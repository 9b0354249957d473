/*
 * Turns the OPTN chunk and options.ini into Game_Options and a set of separate globals.
 * Options_Reset comes first, since a load leaves alone whatever the chunk does not supply, such as
 * the version numbers. Option_Load then picks one of two layout readers, both of which merge their
 * bits through SetFlags, and copies the constants that follow. The ini readers change only the
 * separate globals and Runner_Options, and several of their settings give way to the command line,
 * so Runner_Options must be filled in before them.
 */
#include "Option/Option_Main.h"

#include "Base/Common.h"
#include "Debug/Debug_Overlay.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Window_Operations.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Sound/Audio_Main.h"
#include "Support/Support_IniFile.h"

#include <cstdlib>
#include <cstring>

GameOptions Game_Options;
GameOptionsConstantList GameOptions_Constants = {0, nullptr, nullptr};
bool Option_MarkUnsetVariables = false;
bool Option_ErrorsFatal = false;
bool Option_CreateTexturesOnDemand = false;
int32_t Option_VertexBufferMethod = -1;
bool Option_AlternateSyncMethod = false;
int32_t Option_SleepMargin = 10;
bool Option_OrientLandscape = true;
bool Option_OrientLandscapeFlipped = true;
bool Option_OrientPortrait = true;
bool Option_OrientPortraitFlipped = true;

namespace {

// Bits 4, 9, 10-14, 16 and 18 are on by default.
constexpr uint32_t kDefaultFlags = 1u << 4 | 1u << 9 | 0x1Fu << 10 | 1u << 16 | 1u << 18;
// Bits that a reader takes from the chunk: 0-25 without 19 (23 only from version 5).
constexpr uint32_t kReadFlags = 0x03FFFFFFu & ~(1u << 19);
constexpr uint32_t kBit23 = 1u << kOptionBit23;

constexpr uint32_t kFlagWordsSize = 60;  // the flag-word layout before its constant count
constexpr uint32_t kWordLayoutSize = 140;

// Count and pointers are cleared along with the memory, so a second call, as when Options_Reset is
// followed by Option_Load, finds no entries to free again. GameOptions_Constants shares these
// arrays and has to be emptied at the same time, or it would point at freed memory.
void FreeConstants() {
    GameOptions& o = Game_Options;
    for (int32_t i = 0; i < o.constantCount; ++i) {
        MemoryManager::Free(o.constantNames[i]);
        MemoryManager::Free(o.constantValues[i]);
    }
    MemoryManager::Free(o.constantNames);
    MemoryManager::Free(o.constantValues);
    o.constantNames = nullptr;
    o.constantValues = nullptr;
    o.constantCount = 0;
    GameOptions_Constants = {0, nullptr, nullptr};
}

// Keeps the read bits, bit 23 only from format version 5.
void SetFlags(uint32_t read) {
    // Bits outside the mask keep their present value. For version 4 the mask is 0x0377FFFF, so bit
    // 23 stays as Options_Reset left it, whatever the chunk says.
    uint32_t mask = kReadFlags;
    if (Game_Header.version < 5) mask &= ~kBit23;
    Game_Options.flags = (Game_Options.flags & ~mask) | (read & mask);
}

// The last word read, at 56, ends at byte 60, which is kFlagWordsSize; Option_Load has checked
// that length. The words at 12, 44 and 48 are not read.
void ReadFlagWords(const uint8_t* data) {
    GameOptions& o = Game_Options;
    SetFlags(GameData_U32(data + 8));
    o.storedValue = GameData_S32(data + 16);
    o.windowColour = GameData_U32(data + 20);
    o.colourDepth = GameData_S32(data + 24);
    o.resolution = GameData_S32(data + 28);
    o.frequency = GameData_S32(data + 32);
    o.storedValue2 = GameData_S32(data + 36);
    o.storedValue3 = GameData_S32(data + 40);
    o.storedTextAddress = GameData_U32(data + 52);
    o.storedFlag = GameData_S32(data + 56) != 0;
}

// The word layout: where each option bit's word lies (bits 19, 24 and 25 have none).
struct BitWord {
    int bit;
    uint32_t offset;
};
// The offsets passed over here include the nine plain values that ReadWords fetches itself, such
// as 20 and 32; the words at 96, 100 and 120 are not read.
const BitWord kBitWords[] = {
    {0, 0},     {1, 4},     {2, 8},     {3, 12},    {4, 16},    {5, 24},    {6, 28},
    {7, 36},    {8, 52},    {9, 60},    {10, 64},   {11, 68},   {12, 72},   {13, 76},
    {14, 80},   {15, 88},   {16, 92},   {17, 108},  {18, 116},  {20, 124},  {21, 128},
    {22, 132},  {23, 136},
};

void ReadWords(const uint8_t* data) {
    GameOptions& o = Game_Options;
    // Starting from zero means that bits without a word, 24 and 25, come out clear, as SetFlags
    // still takes them from here.
    uint32_t read = 0;
    for (const BitWord& w : kBitWords)
        if (GameData_U32(data + w.offset) != 0) read |= 1u << w.bit;
    SetFlags(read);
    o.storedValue = GameData_S32(data + 20);
    o.windowColour = GameData_U32(data + 32);
    o.colourDepth = GameData_S32(data + 40);
    o.resolution = GameData_S32(data + 44);
    o.frequency = GameData_S32(data + 48);
    o.storedValue2 = GameData_S32(data + 56);
    o.storedValue3 = GameData_S32(data + 84);
    o.storedTextAddress = GameData_U32(data + 104);
    o.storedFlag = GameData_S32(data + 112) != 0;
}

// Copies the constants that follow the options; false when a text lies outside the block.
bool ReadConstants(const uint8_t* data, uint32_t length, uint32_t at) {
    // The subtraction is unsigned and relies on the caller having made sure that `at` does not
    // exceed length.
    if (length - at < 4) return false;
    uint32_t count = GameData_U32(data + at);
    const uint8_t* pairs = data + at + 4;
    // Dividing the space left avoids the overflow that count * 8 could give. With length 164 and
    // `at` 140, 20 bytes follow the count, so at most two pairs of 8 bytes fit.
    if (count > (length - at - 4) / 8) return false;
    // Names and values alternate, so this covers both. Checking them all before anything is
    // allocated means a failure leaves the constant list empty rather than half filled.
    for (uint32_t i = 0; i < 2 * count; ++i)
        if (!GameData_TextValid(GameData_U32(pairs + 4 * i))) return false;
    GameOptions& o = Game_Options;
    o.constantCount = static_cast<int32_t>(count);
    // Room for at least one pointer, so that a count of zero does not ask for an empty block.
    size_t bytes = sizeof(char*) * (count > 0 ? count : 1);
    o.constantNames = static_cast<char**>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, true));
    o.constantValues = static_cast<char**>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, true));
    for (uint32_t i = 0; i < count; ++i) {
        o.constantNames[i] = String_Duplicate(GameData_Text(GameData_U32(pairs + 8 * i)));
        o.constantValues[i] = String_Duplicate(GameData_Text(GameData_U32(pairs + 8 * i + 4)));
        const char* name = o.constantNames[i];
        const char* value = o.constantValues[i] != nullptr ? o.constantValues[i] : "";
        // An entry without a name keeps its place in the list, so positions still match the chunk;
        // it only skips the comparisons, which need a real text. If a version name occurs twice,
        // the later one wins.
        if (name == nullptr) continue;
        if (std::strcmp(name, "VersionMajor") == 0) o.versionMajor = std::atoi(value);
        else if (std::strcmp(name, "VersionMinor") == 0) o.versionMinor = std::atoi(value);
    }
    GameOptions_Constants = {o.constantCount, o.constantNames, o.constantValues};
    return true;
}

// These are copies, not views, so this has to run again after any change to the flags they come
// from.
void SetMirrors() {
    Option_MarkUnsetVariables = Option_Get(kOptionMarkUnset);
    Option_ErrorsFatal = Option_Get(kOptionErrorsFatal);
    Audio_NewSystem = Option_Get(kOptionNewAudio);
}

} // namespace

// The range test comes first because shifting a 32-bit value by a negative count or by 32 and more
// is undefined.
bool Option_Get(int bit) { return bit >= 0 && bit < 32 && (Game_Options.flags >> bit) & 1u; }

// Settings that come from options.ini are not touched here.
void Options_Reset() {
    FreeConstants();
    GameOptions& o = Game_Options;
    o.flags = kDefaultFlags;
    o.storedValue = 100;
    o.windowColour = 0xFFFFFF;
    o.colourDepth = 0;
    o.resolution = 0;
    o.frequency = 0;
    o.storedValue2 = 0;
    o.storedValue3 = 0;
    o.storedTextAddress = 0;
    o.storedFlag = true;
    o.versionMajor = 0;
    o.versionMinor = 0;
    SetMirrors();
}

OptionLoad Option_Load(const uint8_t* data, uint32_t length) {
    if (length < 4) return OptionLoad::Damaged;
    // In the word layout this same word is the one for bit 0, so a value of zero or above selects
    // that layout.
    bool flagWords = GameData_S32(data) < 0;
    uint32_t fixed = flagWords ? kFlagWordsSize : kWordLayoutSize;
    // The extra 4 bytes are the constant count, which makes the shortest accepted chunk 64 bytes
    // with flag words and 144 with the word layout.
    if (length < fixed + 4) return OptionLoad::Damaged;
    if (flagWords && GameData_S32(data + 4) != 2) return OptionLoad::UnknownLayout;
    if (flagWords) ReadFlagWords(data);
    else ReadWords(data);
    // Must follow the readers, since SetFlags would put the chunk's bit back.
    if (Runner_Options.inAWindow) Game_Options.flags &= ~(1u << kOptionFullscreen);
    SetMirrors();
    Window_SetColour(Game_Options.windowColour);
    // The old arrays have to go before ReadConstants overwrites their pointers. If that call then
    // fails, the options, mirrors and window colour already set stay in force.
    FreeConstants();
    return ReadConstants(data, length, fixed) ? OptionLoad::Loaded : OptionLoad::Damaged;
}

void Options_ReadWindowsSection(const IniFile* ini) {
    if (ini == nullptr) return;
    const char* section = "Windows";
    // Reading the key as text with a null default tells a missing key from one set to 0.
    if (ini->ReadString(section, "CreateTexturesOnDemand", nullptr) != nullptr)
        Option_CreateTexturesOnDemand = ini->ReadInt(section, "CreateTexturesOnDemand", 0) != 0;
    if (!Runner_Options.multiVertexBuffers && !Runner_Options.noVertexBuffers &&
        ini->ReadString(section, "VertexBufferMethod", nullptr) != nullptr) {
        int method = ini->ReadInt(section, "VertexBufferMethod", 0);
        // A number outside 0 to 2 changes nothing. Method 0 sets only the first flag, 2 only the
        // second, and 1 clears both.
        if (method >= 0 && method <= 2) {
            // The same flags display_set_windows_vertex_buffer_method sets.
            Option_VertexBufferMethod = method;
            Batch_SharedBuffer = method == 0;
            Batch_ClientMemory = method == 2;
        }
    }
    // No test for a missing key is needed: it reads as 0, which leaves the setting alone just as
    // an explicit 0 does.
    if (!Runner_Options.manualVSync && !Option_AlternateSyncMethod &&
        ini->ReadInt(section, "AlternateSyncMethod", 0) != 0) {
        Option_AlternateSyncMethod = true;
        Graphics_GameSettings.alternateSyncOption = true; // read when the device is made
    }
    if (!Runner_Options.hasSleepMargin &&
        ini->ReadString(section, "SleepMargin", nullptr) != nullptr) {
        int margin = ini->ReadInt(section, "SleepMargin", 0);
        // A negative margin counts as none: -5 becomes 0.
        Option_SleepMargin = margin < 0 ? 0 : margin;
    }
}

void Options_ReadIni(const IniFile* ini) {
    Options_ReadWindowsSection(ini);
    if (ini == nullptr) return;
    const char* section = "DEFAULT";
    Option_OrientLandscape = ini->ReadInt(section, "OrientLandscape", 1) != 0;
    Option_OrientLandscapeFlipped = ini->ReadInt(section, "OrientLandscapeFlipped", 1) != 0;
    Option_OrientPortrait = ini->ReadInt(section, "OrientPortrait", 1) != 0;
    Option_OrientPortraitFlipped = ini->ReadInt(section, "OrientPortraitFlipped", 1) != 0;
    // Debug and Trace can only switch things on; a 0 here does not undo what the command line
    // asked for.
    if (ini->ReadInt(section, "Debug", 0) != 0) {
        Runner_Options.debug = true;
        DebugOverlay_Flags |= kDebugOverlayFrameRate;
    }
    if (ini->ReadInt(section, "Trace", 0) != 0) Runner_Options.trace = true;
}
