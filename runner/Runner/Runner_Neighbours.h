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
#include "IO/IO_LoadSave.h"
#include "IO/IO_Roots.h"
#include "Room/Room_Table.h"
#include "Run/Run_Main.h" // Run_Running, Run_Start
#include "Run/Run_Command.h" // Game_End
#include "Script/Script_Main.h"
#include "Support/Support_File.h"
#include "Support/Support_IniFile.h"

#include <cstddef>
#include <cstdint>

class CInstance;
class QFObjectBase;

// ---- Runtime core and errors --------------------------------------------------------

// External-function built-ins and the dll_* constants are not registered.
extern bool Externals_Disabled;

// VM_TypeSize (operand size of an instruction's first data type) is the interpreter's.
#include "Code/VM_Exec.h"

// ---- Program entry ----------------------------------------------------------------------

// The running program's full path (UTF-8).
const char* Runner_GetExecutablePath();
// Keeps the folder of the game file (Runner_Options.gameFile) as the working directory
// (the first call of a run wins), printing it between two lines of 73 number signs.
void Runner_InitWorkingDirectory();
// Forgets the working and program directories (a new run of the restart loop).
void Runner_ResetWorkingDirectory();

// ---- Virtual buttons -------------------------------------------------------------------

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

