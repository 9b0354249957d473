// Named constants of the script language: one table filled at start-up with the built-in
// list and the platform constants, then with the constants the game data declares.
//
// Entries stay in the order of addition; adding never looks for an existing name, so a later
// entry shadows an earlier one of the same name: lookups search from the newest entry back.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// Appends a copy of the name and a copy of the value (strings and arrays share their record
// and gain a reference; kind and flags copied).
void Constant_Add(const char* name, const RValue* value);
void Constant_AddReal(const char* name, double value);
// The value of the newest entry of that name, ignoring ASCII letter case; null when none.
// Points into the table: do not keep it across additions.
const RValue* Constant_Find(const char* name);
// The number of entries and an entry's name and value (0 <= index < count), oldest first.
int32_t Constant_Count();
const char* Constant_GetName(int32_t index);
const RValue* Constant_GetValue(int32_t index);

// Adds the built-in list, then the platform constants. Once per game run.
void Constant_InitAll();
// Takes the constants of the external-function interface (dll_cdecl, dll_stdcall) out of
// the table, keeping the others' order: the game header turned the interface off.
void Constant_RemoveExternalOnly();
// Adds the platform, device, browser, achievement, asset-type and data-structure-type
// constants (92 reals).
void Platform_AddConstants();
// Defines the game data's constants in order; false at the first invalid name.
bool Code_Constant_Prepare();
// Defines one constant from texts: the name without leading and trailing blanks must be a
// valid name, else "Constant name %s  is not valid." is shown and the result is false. A
// value text that reads as a number gives a real; one that names a constant gives a copy of
// its value; any other text gives a string.
bool Constant_Define(const char* nameText, const char* valueText);
// A letter or underscore, then letters, digits and underscores (ASCII only); false for "".
bool Constant_IsValidName(const char* text);
// Frees *destination, then stores a new copy of text without its leading and trailing bytes
// whose signed value is 32 or less (null for null).
void Text_TrimCopy(char** destination, const char* text);
// The core of asset_get_index: result := the index (a real) of the first resource of that
// exact name, in the order objects, sprites, legacy sounds, sounds, backgrounds, paths,
// fonts, timelines, scripts, rooms, shaders; else a copy of the newest constant of exactly
// that name; else the real -1 and false.
bool Asset_FindByName(const char* name, RValue* result);
// Frees every name, releases every value and empties the table.
void Constant_FreeAll();
