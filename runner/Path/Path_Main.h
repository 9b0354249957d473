// The path list: the game's paths by path number, read from the PATH chunk, with the
// operations behind path_add, path_delete, path_duplicate and path_assign. It follows the
// common resource-list rules (Runner/Runner_ResourceList.h): numbers are never reused, a
// deleted path leaves an empty slot, added paths are named "__newpath<number>".
#pragma once

#include "Path/Path_Class.h"

#include <cstdint>

// The number of path slots.
int32_t Path_Count();
// True when the number lies inside the list and its slot holds a path.
bool Path_Exists(int32_t index);
// The path; null outside the list and for an empty slot.
CPath* Path_Data(int32_t index);
// The name, or "<undefined>" when the path does not exist.
const char* Path_GetName(int32_t index);
// The first existing path whose name equals `name` byte for byte; -1 when none.
int32_t Path_Find(const char* name);

// The PATH chunk reader: the entry list, one path per non-empty entry {text name, s32 kind,
// s32 closed, s32 precision, u32 n, n points {f32 x, f32 y, f32 speed}}; the list is sized
// to the entry count. False when an entry does not lie inside the game data.
bool Path_Load(uint8_t* data, uint32_t length, uint8_t* base);

// Appends a new empty path; returns its number.
int32_t Path_Add();
// False when the path does not exist; else deletes it and its name, leaving the slot empty.
bool Path_Delete(int32_t index);
// -1 when the path does not exist; else appends a copy of it (named as Path_Add names);
// returns the new number.
int32_t Path_Duplicate(int32_t index);
// Makes path `index` a copy of path `source`: false unless the source exists and `index`
// lies inside the list; equal numbers report "ERROR: Can not assign a path to itself!"
// (not fatal) and give false; an empty slot first gets a new path.
bool Path_Assign(int32_t index, int32_t source);
// Deletes every path; the list becomes empty (start of every data pass, game data freed).
void Path_FreeAll();
