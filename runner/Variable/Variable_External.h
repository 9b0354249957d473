// The table of external functions (functions of outside libraries bound by
// external_define and by extension packages), the release of a library by its path, the
// call of an extension function by callable id, and the emptying of the sprite table
// before the game data's sprites are read. Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// A loaded library shared by every entry bound from it (Extension_DLL owns its life).
struct DLLModule;

constexpr int32_t kDLLMaxArguments = 16;
constexpr int32_t kDLLMaxTextArguments = 4; // only functions of at most 4 arguments take texts

// One bound function, made by DLL_Define.
struct DLLFunction {
    char* libraryPath;  // tracked text: the resolved path the library was loaded under
    DLLModule* module;  // null once the library was freed by external_free
    char* functionName; // tracked text: the name as the caller gave it
    void* entry;        // the function's address
    bool stdcall;       // found only under the decorated name "_name@bytes"
    int32_t argCount;   // 0..16
    int32_t argKinds[kDLLMaxArguments]; // 0 a real (double), other values a text
    bool resultIsText;  // false: returns a double; true: a pointer to NUL-terminated bytes
};

// The table: `length` pointer slots (a slot may be null); DLL_Count says how many are
// defined (ids 0 .. DLL_Count - 1) and never exceeds length.
struct DLLFunctionArrayRecord {
    int32_t length = 0;
    DLLFunction** items = nullptr;
};
extern DLLFunctionArrayRecord DLLFunctionArray;
extern int32_t DLL_Count;

// Sets the number of slots: the same length does nothing; 0 deletes every entry and frees
// the slots (a second 0 frees nothing); another length resizes the slots, new ones null,
// entries in dropped slots not deleted. DLL_Count is cut to the new length.
void DLLFunctionArray_SetLength(int32_t n);
// Frees the entry's texts (setting them null) and, when bit 0 of flags is set, the record.
// Returns the entry (dangling when freed).
DLLFunction* DLLFunction_Delete(DLLFunction* entry, uint32_t flags);
// Every defined entry whose library path equals `path` byte for byte and whose library is
// still loaded loses its module; the library itself is unloaded once. Entries stay defined.
// Null or an unknown path does nothing.
void DLL_FreeByLibraryName(const char* path);

// Calls extension-package function id - 500000 (Extension_Call); false when that names none.
bool Extension_CallById(int32_t id, int argc, RValue* args, RValue* result);

// Empties the sprite table: each sprite deleted, each name freed, both arrays freed,
// count 0. Nothing when there is no sprite array.

