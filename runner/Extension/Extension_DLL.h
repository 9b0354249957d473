// External functions: binding a function of an outside shared library by library and
// function name (DLL_Define) and calling it with reals and texts (DLL_Call). One table of
// bindings lives for the run (Variable_External); an id names the same function for the
// rest of the run.
//
// Libraries are looked up only in the program folder (Runner_GetProgramDirectory) and
// loaded by absolute path; a name that leads anywhere else is refused. The game's memory
// cleaner "MemTrim.dll" is built in and loads no file: its exports "memtrim" (gives free
// heap back to the system; 1 when some was released, else 0) and "memtrim_get_mem" (the
// resident memory in bytes) take no arguments and return a real.
//
// Calls follow the platform's C convention; the declared calling convention is accepted
// and not consulted. Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>
#include <string>

struct DLLModule;

// External-function built-ins and the dll_* constants are not registered (-ext, or the
// game data's header turns them off).
extern bool Externals_Disabled;

// The name of the built-in memory cleaner (compared without letter case, folders ignored).
extern const char* const kMemTrimLibraryName; // "MemTrim.dll"

// Binds `functionName` of library `libraryName` with `argCount` arguments of the given kinds
// (0 real, other values text) and a real or text result. Returns the new id, or -1: more
// than 16 arguments, texts among more than 4 arguments, a library that cannot be loaded
// ("LoadLibraryA failed with error code %d\n" on Console_Debug, the code an errno value),
// or a function found neither under its name nor under "_name@bytes". A function whose name
// contains "RegisterCallbacks" is called once at once with the four runner callbacks
// (below), only for a library loaded from a file of the program folder.
int32_t DLL_Define(const char* libraryName, const char* functionName, int32_t callType,
                   int32_t argCount, const int32_t* argKinds, bool resultIsText);
// Calls bound function `id` with `argCount` values. The result always receives a value: the
// real 0 for an id outside the table, a different argument count, a freed library or while
// external calls are off (-ext); else the function's real, or a copy of its text (an empty
// string for null). The returned text is never freed.
void DLL_Call(int32_t id, int32_t argCount, const RValue* args, RValue* result);

// The path a library name is bound under: the name itself for the built-in memory cleaner;
// else the normalised absolute path inside the program folder ("\" read as "/"); "" when the
// name is empty or leads outside the program folder (with links followed when it exists).
std::string DLL_ResolveLibraryPath(const char* libraryName);

// Unloads a module (the built-in one is never unloaded); null does nothing.
void DLLModule_Free(DLLModule* module);
// The record past the bound ones keeps the library of a failed definition loaded until it is
// overwritten: this unloads that library when no bound record uses it, and clears the record's
// module.
void DLL_FreeSpareModule();

// The callbacks handed to a "RegisterCallbacks" function, in this order:
//   void    post(int32_t map, int32_t kind)             Async_CreateRequest
//   int32_t mapCreate(int32_t count, const DS_MapItem*) DS_MapCreateFilled
//   bool    mapAddReal(int32_t map, const char* key, double value)
//   bool    mapAddString(int32_t map, const char* key, const char* value)
// A library must call them on the main thread (from inside a call the runner made).
