// The built-in function registry, calls by index and the argument getters.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;

// Every built-in routine: (result, self, other, argument count, arguments). The result
// arrives released and undefined; arguments are borrowed.
using TRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc,
                          RValue* args);

struct BuiltinFunctionEntry {
    char name[64];     // NUL-terminated, at most 63 characters
    TRoutine routine;
    int32_t argCount;  // -1 for any number
    uint8_t flag;      // registration flag, handed back by Function_GetInfo
    int32_t spare;     // -1 at registration
};

// The entry of the built-in being run (named by argument errors).
extern BuiltinFunctionEntry* Builtin_Current;

// Appends an entry; returns the new count (the entry's index + 1).
int Function_Add(const char* name, TRoutine routine, int argCount, bool flag);
// Gives the first entry named `name` a new routine.
void Function_Replace(const char* name, TRoutine routine);
// The callable id of a name (scripts 100000 + n, extensions 500000 + n, else the index).
bool Function_Find(const char* name, int* id);
// Hands back an entry's data for 0 <= index < count; leaves the outputs otherwise.
void Function_GetInfo(int index, const char** name, TRoutine* routine, int* argCount,
                      bool* flag);
int Function_Count();
void Function_FreeAll();

// Calls the built-in at `index` with copies of the pointed-to arguments.
RValue* Builtin_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc,
                            int index, RValue** args);

// Argument getters: convert args[index] or report the family's type error.
double Arg_GetReal(RValue* args, int index);
float Arg_GetFloat(RValue* args, int index);
int32_t Arg_GetInt32(RValue* args, int index);
uint32_t Arg_GetUInt32(RValue* args, int index);
int64_t Arg_GetInt64(RValue* args, int index);
bool Arg_GetBool(RValue* args, int index);
int32_t Arg_GetPtrOrNumber(RValue* args, int index);
const char* Arg_GetString(RValue* args, int index);

// Registers every built-in group in order, printing each group's label.
void InitVTLFunctions();
