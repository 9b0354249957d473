// Services of other modules that the game-data loader calls, in the least form it needs
// while those modules are being written elsewhere. Every declaration carries the name
// and arguments its owning module gives it; this header and its source are dropped when
// the owners' modules are joined, and the loader then includes theirs.
#pragma once

#include "Code/Code_Value.h"

#include <cstddef>
#include <cstdint>

class CInstance;
class QFObjectBase;
class IniFile;

// ---- Runtime core: code entries, variables, scripts, constants ------------------------

// A game script: (self, other, result, argument count, argument pointers) -> result.
using ScriptFunction = RValue* (*)(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** args);
// An object event, room or instance creation code: (self, other).
using EventFunction = void (*)(CInstance* self, CInstance* other);

// One entry of the game's code table: the code entry's name and its function.
struct CompiledCodeEntry {
    const char* name;
    EventFunction event;
    ScriptFunction script;

    constexpr CompiledCodeEntry(const char* entryName, EventFunction function)
        : name(entryName), event(function), script(nullptr) {}
    constexpr CompiledCodeEntry(const char* entryName, ScriptFunction function)
        : name(entryName), event(nullptr), script(function) {}
};

// Where code blocks find their code, filled by the game-data loader before any block is
// made.
struct CodeSources {
    const CompiledCodeEntry* compiledTable = nullptr; // compiled mode when not null
    int32_t compiledCount = 0;
    uint8_t* gameData = nullptr;
    const uint32_t* codeEntries = nullptr; // CODE chunk: the offset of each code entry
    int32_t codeEntryCount = 0;
    bool newCodeFormat = false;
    uint8_t* debugData = nullptr;          // side debug file container start, or null
    const uint32_t* debugTables = nullptr; // DBGI
    int32_t debugTableCount = 0;
    const uint32_t* debugSources = nullptr; // SCPT
    int32_t debugSourceCount = 0;
};
void Code_SetSources(const CodeSources& sources);
const CodeSources& Code_GetSources();

// A code block: the native function of a code index (or nothing to run).
class CCode {
public:
    // Binds the code table's entry of `index` (kind 2 when `flag`, else 1).
    CCode(int32_t index, bool flag);
    virtual ~CCode() = default;
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    int32_t kind;
    const char* name = nullptr;
    int32_t index;
    const CompiledCodeEntry* compiled = nullptr;
};

// A name of the game's code bound to a variable id.
struct VariableLink {
    const char* name;
    int32_t id;
};
// Each id := Code_Variable_Find (name), over a null-terminated array.
void Code_Variable_BindLinks(VariableLink* const* links);

// A name of the game's code bound to a callable id.
struct BuiltinFunctionSlot {
    const char* name;
    int32_t index;
};
// Each index := the name's callable id; a name that is none gets a negative index.
void Function_BindSlots(BuiltinFunctionSlot* const* slots);

// The built-in variable index of a name, else the user-variable id 100000 + n (the name
// appended when new).
int32_t Code_Variable_Find(const char* name);
// Sizes the global and instance name tables.
void Code_Variable_SetCounts(int32_t globalCount, int32_t instanceCount);
// Scope -6: the built-in variable index of the name (-1 when none); -5 / -1 store the name
// at the slot of the global / instance table; returns 100000 + slot except for -6.
int32_t Code_Variable_SetName(const char* name, int32_t scope, int32_t slot);
// Reads the local-variable names of every code block from a FUNC locals record (block
// count, per block {local count, block name text} and per local {word, local name text}).
// The loader hands over only a record it has checked to lie inside the game data.
void Code_Variable_LoadLocals(const uint8_t* record, const uint8_t* gameData);

// The SCPT chunk reader; the script tables emptied; every script bound to its code.
bool Script_Load(const uint8_t* data, uint32_t length, const uint8_t* base);
void Script_FreeAll();
bool Script_Prepare();
// Script slots, names ("<undefined>" for none) and lookup by exact name (-1 for none).
int32_t Script_Count();
bool Script_Exists(int32_t index);
const char* Script_GetName(int32_t index);
int32_t Script_Find(const char* name);
// Defines every constant of the options chunk; false at the first that cannot be defined.
bool Code_Constant_Prepare();
// Clears the 10000 global-set flags.
void GlobalVarFlags_Init();

// The event being run (the object that owns it, its type and subtype).
extern int32_t event_object;
extern int32_t event_type;
extern int32_t event_number;

// The global object and the head of the interpreter's chain of variable scopes.
extern QFObjectBase* Global_Object;
extern QFObjectBase* VM_ScopeHead;
// The script object model is on (header info flag 0x8000).
extern bool Object_ModelOn;
// External-function built-ins and the dll_* constants are not registered.
extern bool Externals_Disabled;

// Operand size of an instruction's first data type: 0 and 3 give 8; 1, 2, 4, 5, 6 give 4.
int VM_TypeSize(int type);

// ---- Errors and the game's end ---------------------------------------------------------

// Logs "ERROR!!! :: %s" and shows the error dialog.
void RuntimeError_Show(const char* text, bool fatal);
// Shows a plain message box (on this build: a line on the main console).
void Error_ShowMessage(const char* text);
// Set when this game was started by a game change with a game to return to.
extern bool Runner_ReturnToGame;
// The room requested for the next frame (-1 none, -100 end the game, ...).
extern int32_t New_Room;
// Requests the end of the game at the end of the step (New_Room := -100).
void Game_End();

// ---- Files, paths and the save area ----------------------------------------------------

// Paths of `name` for reading and for writing (empty when refused); whole-file reads in
// tracked blocks (null when missing); existence through the read path.
void LoadSave_GetReadPath(char* destination, size_t size, const char* name);
void LoadSave_GetSavePath(char* destination, size_t size, const char* name);
uint8_t* LoadSave_ReadFile(const char* name, int32_t* outSize);
uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* outSize);
bool LoadSave_FileExists(const char* name);
// True when a file (not a folder) exists at the path.
bool File_Exists(const char* path);
// Names the game whose save area is used (roaming: the settings folder).
void Runner_SetGameIdentity(const char* gameName, bool roaming);
// The working directory of scripts.
void Runner_SetWorkingDirectory(const char* directory);

// ---- Program entry ----------------------------------------------------------------------

// The running program's full path (UTF-8).
const char* Runner_GetExecutablePath();
// Keeps the folder of the game file (Runner_Options.gameFile) as the working directory
// (the first call of a run wins), printing it between two lines of 73 number signs.
void Runner_InitWorkingDirectory();
// Forgets the working directory (a new run of the restart loop).
void Runner_ResetWorkingDirectory();
// Asks the user for a game file; null when none is chosen (always, on this build).
char* Runner_AskForGameFile();

// ---- INI files ---------------------------------------------------------------------------

// An INI file read whole into sections of keys with text values.
class IniFile {
public:
    // Reads the file at `path` (a missing file leaves the sections empty).
    explicit IniFile(const char* path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The value text of a key, null when the section or key is missing.
    const char* GetValue(const char* section, const char* key) const;
    // The value read with atoi, else `defaultValue`.
    int ReadInt(const char* section, const char* key, int defaultValue) const;

private:
    struct Key;
    struct Section;
    Section* m_sections = nullptr;
};

// Reads [IO_VIRTUAL_BUTTONS] and each [IO_BUTTON_n] into the virtual-button table.
void IO_ReadVirtualButtons(IniFile* ini);
// The virtual buttons read from options.ini.
struct VirtualButton {
    int32_t x, y, w, h, u, v;
    int32_t key;    // virtual-key code (a VK_ name or one character), 0 for none
    int32_t button; // mouse button (an MB_ name), 0 for none
};
extern int32_t VirtualButton_Count;
extern VirtualButton* VirtualButton_Table;
extern char* VirtualButton_Texture;

// ---- Window ------------------------------------------------------------------------------

// Stores the window colour (0x00BBGGRR) as colour | 0xFF000000.
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();

// ---- Resources ------------------------------------------------------------------------

// The room order: room indices in play order.
extern int32_t* Room_Order;
extern int32_t Room_OrderCount;
void RoomOrder_SetLength(int32_t count);

// The room module's running instance and tile id counters, started from the header's
// last instance and tile ids.
extern int32_t Room_InstanceIdCounter;
extern int32_t Room_TileIdCounter;
void Room_SetLastInstanceId(int32_t id);
void Room_SetLastTileId(int32_t id);

// Makes a texture from encoded image data; the texture id, or -1 when none can be made
// (always, until the texture table exists).
int32_t Texture_CreateFromImage(const uint8_t* data, uint32_t size, int32_t ignored,
                                bool flag);

// The main loop runs while this is 1.
extern int32_t Run_Running;
// Starts the game in the first room of the room order.
void Run_Start();
