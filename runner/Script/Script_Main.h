// The script tables: the game's scripts by index and name, and running them.
//
// Script_Execute saves and restores the running script's argument globals (VM_ArgCount,
// VM_ArgValues) around each call, so nested calls see their own arguments; its arguments are
// consumed (released after the call).
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;
class CScript;

// Reads the script chunk: u32 n, then n u32 offsets (0 for an empty slot) of entries
// {u32 name offset, u32 code index}, all offsets from `gameData`. Replaces the tables.
bool Script_Load(const uint8_t* chunk, uint32_t length, const uint8_t* gameData);
// Binds every script in order; the first failure shows "COMPILATION ERROR in Script: %s\n%s"
// and gives false.
bool Script_Prepare();

// Runs script `index` on (self, other) with `argc` contiguous argument values, which are
// released and left undefined afterwards. False (nothing touched) for an index outside the
// table or an empty slot; otherwise true.
bool Script_Execute(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                    RValue* args);
// Native code's call of a script by index: result := the real 0, then the script's function
// with the argument pointers (borrowed, not released); returns result. A script without a
// compiled function runs through Script_Execute on copies of the arguments; an index that
// names no script is the run-time error "Unable to call unknown script index %d".
RValue* Script_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index,
                           RValue** args);

int Script_Count();
bool Script_Exists(int index);
CScript* Script_Data(int index);       // null outside 0 to count - 1
const char* Script_GetName(int index); // "<undefined>" for an empty or invalid index
int Script_Find(const char* name);     // first filled slot of that exact name, else -1

// Deletes every script and frees both tables.
void Script_FreeAll();
// Deletes every script, frees every name, then both tables.
void Script_Clear();
