// The game-data container: a block of tagged chunks ("FORM", the container length, then
// chunks of {4-letter tag, u32 length, data}), all integers little-endian. Two passes
// read it: the header pass during start-up (GEN8, CODE, STRG, VARI and the registration
// of every built-in) and the data pass at the start of game preparation, which hands
// every chunk to the reader of its tag and then binds the game code's link tables.
//
// Text references are u32 offsets from the container start to the first byte of a text
// stored as {u32 length, bytes, NUL}; 0 means no text. Entry lists are a u32 count and
// count u32 offsets from the container start, 0 marking an empty slot.
//
// Every reader resolves offsets through the checked accessors below: an offset, a text or
// a list that does not lie inside the block fails the pass, and nothing is read outside
// the block. Readers patch the block in place, so each pass works on its own writable
// copy (Runner_LoadGame.h).
#pragma once

#include "Graphics/Graphics_TextureTable.h"

#include <cstdint>
#include <string>

// Tag word of a chunk: its four letters in file order, read as a little-endian u32.
constexpr uint32_t GameData_Tag(const char (&letters)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(letters[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(letters[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(letters[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(letters[3])) << 24;
}

// ---- The block and checked access -------------------------------------------------------

// The container start ("data base") and the block's size in bytes, set by the header
// pass; every offset of the game data is measured from GameData_Base.
extern uint8_t* GameData_Base;
extern uint32_t GameData_Size;

// The bytes [offset, offset + length) when they lie inside the block, else null.
uint8_t* GameData_At(uint32_t offset, uint32_t length);
// The table of `count` items of `itemBytes` bytes each at `offset` when all of it lies inside
// the block, else null; the product is taken without overflow, so a huge count never passes.
uint8_t* GameData_Items(uint32_t offset, uint64_t count, uint32_t itemBytes);
// The offset of a pointer into the block (the caller passes one).
uint32_t GameData_OffsetOf(const uint8_t* p);
// The NUL-terminated text of a reference; null for 0 and for a reference whose length
// word, bytes and NUL do not all lie inside the block (see GameData_TextValid).
const char* GameData_Text(uint32_t reference);
// True for 0 and for a whole text inside the block.
bool GameData_TextValid(uint32_t reference);

uint32_t GameData_U32(const uint8_t* p);
int32_t GameData_S32(const uint8_t* p);
float GameData_F32(const uint8_t* p);
void GameData_PutU32(uint8_t* p, uint32_t value);

// An entry list: its count and its table of entry offsets.
struct GameDataList {
    uint32_t count = 0;
    const uint8_t* offsets = nullptr;
};
// Reads the entry list at the start of a chunk's data: false when the count or the table
// does not fit the chunk, or an entry offset (other than 0) lies outside the block.
bool GameData_ReadList(const uint8_t* data, uint32_t length, GameDataList* list);
// The offset of entry i (0 for an empty slot).
uint32_t GameData_ListEntry(const GameDataList& list, uint32_t i);

// ---- State of the header pass -----------------------------------------------------------

// Values of the header chunk (GEN8, GEN7 or GENL), kept from the header pass until the
// next restart. Texts are tracked copies (null when the reference is 0).
struct GameHeader {
    const uint8_t* chunk = nullptr; // the header chunk's data, in the block
    uint32_t chunkLength = 0;
    uint8_t flagByte = 0;           // bit 0 clear: a debug build (debug_mode reads 1)
    int32_t version = 0;            // the format version, byte 1
    bool byteCodeFormat = false;    // version 15 and later: the newer code format
    const char* fileName = nullptr; // +4, in the block (shown by the debug overlay)
    char* configName = nullptr;     // +8 (os_get_config)
    int32_t lastInstanceId = 0;     // +12
    int32_t lastTileId = 0;         // +16
    int32_t gameId = 0;             // +20 (game_id, saved games)
    uint8_t identifier[16] = {};    // +24
    char* gameName = nullptr;       // +40: names the save area
    char* displayName = nullptr;    // +100 (version 10+): window caption, dialog caption
    int32_t windowWidth = 800;      // +60 (version 8+), pixels
    int32_t windowHeight = 480;     // +64
    uint32_t infoFlags = 2;         // +68: display options, 0x1000, 0x2000, 0x8000
    int32_t drawWindowWidth = -1;   // the copy of the window size that room drawing uses
    int32_t drawWindowHeight = -1;
    uint64_t optionMask = ~0ull;    // +112 (version 12+); bit 2 lets XInput pads be polled
    uint32_t steamAppId = 0;        // +120 (version 13+)
    int32_t compatibilityLevel = 0; // 800 once a header was read
};
extern GameHeader Game_Header;

// Info flags of the header.
constexpr uint32_t kInfoExternalsOff = 0x1000;
constexpr uint32_t kInfoRoamingSaves = 0x2000;
constexpr uint32_t kInfoScriptObjects = 0x8000;

// STRG: the table of string offsets (each to a text's length word) and its count.
extern const uint8_t* VM_StringTable;
extern int32_t VM_StringCount;
// CODE: whether a CODE chunk was met, its entry count and its table of entry offsets.
extern bool GameData_HasCodeChunk;
extern int32_t GameData_CodeCount;
extern const uint8_t* GameData_CodeTable;
// VARI: the chunk's data and its length in 32-bit words.
extern const uint8_t* GameData_VariChunk;
extern int32_t GameData_VariWords;
// VARI: the numbers of global variables, instance variables and local slots of every
// code block (0 until a VARI chunk of version 15 gives them).
extern int32_t Variable_GlobalCount;
extern int32_t Variable_InstanceCount;
extern int32_t Variable_LocalSlots;
// TPAG: the texture-page entries, remembered by the data pass for TXTR.
extern TexturePageList GameData_TPageList;

// Clears the header state, the remembered tables and the texts (start of every pass of
// the restart loop, and GameData_Free).
void GameData_ResetHeader();

// ---- The passes -------------------------------------------------------------------------

// The header pass over a block of `size` bytes: remembers the block as the data base and
// reads GEN7/GEN8/GENL (then registers every built-in), CODE, STRG and VARI. Returns false
// when the container length is not size - 8 (no chunk is read, no built-in registered) or
// a chunk was damaged; the data pass then fails too.
bool LoadGameHeader(uint8_t* block, uint32_t size);

// The data pass: empties the resource lists, makes the global object, hands every chunk
// to the reader of its tag, binds the link tables of the game's CompiledGameInfo. False
// when the header pass failed, the container length is wrong, a chunk has a tag that no
// reader knows ("unknown Chunk %s:%d") or a reader met a bad offset.
bool GameData_ProcessChunks(uint8_t* block, uint32_t size);
// After the data pass: verifies the byte code of every code entry (its references are linked
// by then); false, with the entry's name and the offset on the console, when any entry fails.
// The stack each entry needs goes to the code blocks.
bool GameData_VerifyCode();

// Why a block read from a file cannot be a game-data container, as a short phrase for the
// user ("the file is empty", "it is cut short: ..."); empty when it begins with "FORM",
// its container length is size - 8 and its chunks fill it exactly.
std::string GameData_ContainerProblem(const uint8_t* block, uint32_t size);
// What made the last pass fail, as a short phrase ("chunk ROOM is damaged"); empty after
// a pass that succeeded or before any pass.
const std::string& GameData_FailureReason();
// Keeps `reason` as the failure's reason unless an earlier one is kept: a chunk reader names
// the field it refuses ("chunk SPRT: sprite sWall: ...").
void GameData_Refuse(const std::string& reason);
// A name read from a file as text that is safe to print: valid UTF-8 stays, every control
// byte and every byte outside a valid sequence becomes \xNN.
std::string GameData_SafeText(const char* text);

// ---- Chunk readers ----------------------------------------------------------------------
// Readers take the chunk's data, its length and the container start; false means damaged.

// The data pass's header reader: identity, id counters, window size, room order, the
// script object model flag.
bool GEN8_Load(const uint8_t* header, uint32_t length);
// Fills the room order from the header (its place depends on the format version).
bool RoomOrder_LoadFromHeader(const uint8_t* header, uint32_t length);
// Before version 15, maps every instruction's opcode to the current numbering in place.
bool CODE_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Names the variable slots and patches every reference of every variable with its id.
bool VARI_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Patches every reference of every function with its id; hands the local names on.
bool FUNC_Load(uint8_t* data, uint32_t length, uint8_t* base);
