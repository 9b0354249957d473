// Finding and loading the game: the descriptor the game's code hands over, the game-data
// block (embedded in the program or read from a file), options.ini and the side debug
// file beside it, and the preparation of the game once its data is read.
#pragma once

#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Support/Support_IniFile.h"

#include <cstdint>

// What the game's code hands to the runner (FillCompiledGameInfo).
struct CompiledGameInfo {
    const uint8_t* data;                // the game-data block ("FORM"), null: read a file
    uint32_t size;                      // bytes of the block (container length + 8)
    int32_t globalCount;                // global variables
    int32_t instanceCount;              // instance variables
    int32_t codeCount;                  // entries of codeTable
    VariableLink* const* variableLinks; // null-terminated; ids written by the data pass
    BuiltinFunctionSlot* const* builtinLinks; // null-terminated; indices written likewise
    const CompiledCodeEntry* codeTable; // codeCount entries in code-index order
};

// Supplied by the game's code: writes the descriptor's fields.
void FillCompiledGameInfo(CompiledGameInfo* info);

// The routine that fills the descriptor at each load: the program hands over the game's
// FillCompiledGameInfo at start-up; tests hand over their own. Null: an empty descriptor
// (the game data is then read from a file).
using CompiledGameInfoFiller = void (*)(CompiledGameInfo* info);
void Runner_SetGameInfoFiller(CompiledGameInfoFiller fill);

// ---- Loader state -----------------------------------------------------------------------

// The descriptor of the game in use (tracked; made by RunnerLoadGame, freed by
// GameData_Free).
extern CompiledGameInfo* LoadGame_Info;
// The game-data block of this run: a writable copy of the embedded data, or the file
// read whole; the passes patch it in place. Valid until GameData_Free.
extern uint8_t* LoadGame_Block;
extern uint32_t LoadGame_Size;
// The runner options file beside the game file (stays allocated after start-up).
extern IniFile* LoadGame_OptionsIni;
// The first game path ever loaded; survives restarts.
extern char* LoadGame_FirstGamePath;

// The side debug file: a second container whose offsets count from its own start.
// Each table is the data after its chunk's first word (the count).
struct DebugFileTable {
    uint32_t count = 0;
    const uint8_t* entries = nullptr;
};
extern uint8_t* DebugFile_Block;
extern uint32_t DebugFile_Size;
extern DebugFileTable DebugFile_DBGI; // per code entry: offset of {u32 n, n u32 words}
extern DebugFileTable DebugFile_SCPT; // per code entry: offset of a source text reference
extern DebugFileTable DebugFile_INST;

// ---- Loading and preparing --------------------------------------------------------------

// Finds and reads the game data, options.ini and the side debug file; leaves the block in
// LoadGame_Block. Ends the process (code 1) when there is no game data, or ends the game
// when it must return to another one. Returns false (callers ignore it).
bool RunnerLoadGame();
// Remembers the DBGI, SCPT and INST tables of a side debug file (taking the block).
bool DebugFile_Load(uint8_t* block, uint32_t size);
// "LoadGameData()", then the data pass over the block.
bool LoadGameData();
// The preparation chain of the other modules; false (after its message box) at the first
// step that fails.
bool Game_PrepareResources();
// Loads the game data, prepares it and starts the game; false when any of it failed.
bool PrepareGame();
// Releases the block, the descriptor and the debug file (a new pass loads them again).
void GameData_Free();
