// Helpers shared by the resource built-in sources (Function_Resource*.cpp); not for other
// modules.
#pragma once

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"

#include <cstdint>

#define QF_RESOURCE_ROUTINE(name)                                                                  \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// One row of a family's registration table.
struct ResourceRegistration {
    const char* name;
    TRoutine routine;
    int32_t argCount; // -1 for any number
};

template <size_t N> void ResourceFunctions_Register(const ResourceRegistration (&table)[N]) {
    for (const ResourceRegistration& row : table)
        Function_Add(row.name, row.routine, row.argCount, false);
}

inline void Resource_SetReal(RValue& result, double value) {
    RValue_Release(result);
    result = RValue_Real(value);
}

inline void Resource_SetString(RValue& result, const char* text) {
    String_AssignValue(&result, text);
}

// A non-fatal run-time error.
inline void Resource_Report(const char* message) {
    RuntimeError_Report(message, false);
}

// An "int>0" argument: the int read, then true when above 0.
inline bool Arg_GetFlag(RValue* args, int index) {
    return Arg_GetInt32(args, index) > 0;
}

// Marks for recomputation the bounding box of every instance of the current room (active
// and deactivated) whose sprite is `sprite`; nothing while no room runs.
void Resource_MarkSpriteUsers(int32_t sprite);
// The texture of a script texture handle (a texture id or a page entry's texture) made to
// exist now; nothing for none.
void Resource_PrefetchHandle(int64_t handle);
