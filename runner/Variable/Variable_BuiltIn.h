// Built-in variables: the contents of BuiltinVariableTable (Code_Variable.h owns the table
// and its mechanics). Every variable is registered in a fixed order, and its id is its
// position in that order: the instance group (ids 0 to 82), then the global group (ids 83
// to 199). Game code reaches a variable by id, so the order is part of the interface.
//
// Conversion rules of the setters (the assigned value's payload is read as a real whatever
// its kind; only text setters look at the kind):
//   F   stored as a 32-bit float
//   I   rounded to the nearest signed 32-bit integer, halves to even
//   FI  narrowed to a 32-bit float, then rounded as I
//   B   rounded as I; true when the result is greater than 0.5
//   BI  narrowed, rounded; true when the result is not 0
//   R   true when the real itself is greater than 0.5
// Eight-slot variables (backgrounds, views) and alarm use element 0 for an index out of
// range or when none is given. Getters write a real unless the variable is a text or a
// special value.
//
// "Must call" for the modules around it: Runner_InitSubsystems calls BuiltinVariables_Init
// once per pass of the start-up loop and Runner_Shutdown BuiltinVariables_FreeAll. The
// runner-wide values behind the variables (score, lives, health, captions, transition kind,
// cursor sprite, view_current) are the frame loop's (Run/Run_Step.h), set at game start
// and by the run defaults. Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t kBuiltinInstanceVariableCount = 83;
constexpr int32_t kBuiltinGlobalVariableCount = 117;

// Empties the 500 entries of BuiltinVariableTable (the count is reset by
// BuiltinVariables_FreeAll), then registers the instance group and the global group. Once
// per pass of the start-up loop, before the game data is read.
void BuiltinVariables_Init();
