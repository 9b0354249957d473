// Services of other modules that the game-data loader calls, in the least form it needs
// while those modules are being written elsewhere. Every declaration carries the name
// and arguments its owning module gives it; this header and its source are dropped when
// the owners' modules are joined, and the loader then includes theirs.
#pragma once

#include "Code/Code_Constant.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Neighbours.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Graphics_API/Window_Operations.h"
#include "Script/Script_Main.h"

#include <cstddef>
#include <cstdint>

class CInstance;
class QFObjectBase;
class IniFile;

// ---- Runtime core and errors --------------------------------------------------------

// External-function built-ins and the dll_* constants are not registered.
extern bool Externals_Disabled;

// VM_TypeSize (operand size of an instruction's first data type) is the interpreter's.
#include "Code/VM_Exec.h"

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
