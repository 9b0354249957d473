#include "Code/Code_Function.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Function/Function_Math.h"
#include "Platform/MemoryManager.h"

#include <cmath>
#include <cstring>

// Minimal registry: lookups by table name only; argument getters for the numeric and
// string kinds. Scripts, extensions and string-to-number conversion come with their
// modules.

BuiltinFunctionEntry* Builtin_Current = nullptr;

namespace {
BuiltinFunctionEntry* g_table = nullptr;
int g_count = 0;
int g_capacity = 0;

const char* CurrentName() { return Builtin_Current != nullptr ? Builtin_Current->name : ""; }
} // namespace

int Function_Add(const char* name, TRoutine routine, int argCount, bool flag) {
    if (g_count == g_capacity) {
        g_capacity += 500;
        g_table = static_cast<BuiltinFunctionEntry*>(MemoryManager::ReAlloc(
            g_table, sizeof(BuiltinFunctionEntry) * g_capacity, "Code_Function", 0));
    }
    BuiltinFunctionEntry& entry = g_table[g_count];
    std::strncpy(entry.name, name, sizeof(entry.name) - 1);
    entry.name[sizeof(entry.name) - 1] = '\0';
    entry.routine = routine;
    entry.argCount = argCount;
    entry.flag = flag ? 1 : 0;
    entry.spare = -1;
    return ++g_count;
}

void Function_Replace(const char* name, TRoutine routine) {
    for (int i = 0; i < g_count; ++i) {
        if (std::strcmp(g_table[i].name, name) == 0) {
            g_table[i].routine = routine;
            return;
        }
    }
}

bool Function_Find(const char* name, int* id) {
    *id = -1;
    if (name == nullptr || *name == '\0') return false;
    for (int i = 0; i < g_count; ++i) {
        if (std::strcmp(g_table[i].name, name) == 0) {
            *id = i;
            return true;
        }
    }
    return false;
}

void Function_GetInfo(int index, const char** name, TRoutine* routine, int* argCount,
                      bool* flag) {
    if (index < 0 || index >= g_count) return;
    *name = g_table[index].name;
    *routine = g_table[index].routine;
    *argCount = g_table[index].argCount;
    *flag = g_table[index].flag != 0;
}

int Function_Count() { return g_count; }

void Function_FreeAll() {
    MemoryManager::Free(g_table);
    g_table = nullptr;
    g_count = 0;
    g_capacity = 0;
}

RValue* Builtin_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc,
                            int index, RValue** args) {
    Builtin_Current = &g_table[index];
    RValue_Release(*result);
    RValue scratch[argc > 0 ? argc : 1];
    for (int i = 0; i < argc; ++i) std::memcpy(&scratch[i], args[i], sizeof(RValue));
    Builtin_Current->routine(*result, self, other, argc, scratch);
    return result;
}

double Arg_GetReal(RValue* args, int index) {
    const RValue& v = args[index];
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return std::isfinite(v.val) ? v.val : 0.0;
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        return static_cast<double>(v.v64);
    default:
        Runtime_Error("%s argument %d incorrect type (%d) expecting a Number (QFGR)", CurrentName(),
                      index + 1, v.Kind());
        return 0;
    }
}

float Arg_GetFloat(RValue* args, int index) { return static_cast<float>(Arg_GetReal(args, index)); }

int32_t Arg_GetInt32(RValue* args, int index) {
    double d = Arg_GetReal(args, index);
    if (d >= 2147483648.0 || d < -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
}

uint32_t Arg_GetUInt32(RValue* args, int index) {
    return static_cast<uint32_t>(static_cast<int64_t>(Arg_GetReal(args, index)));
}

int64_t Arg_GetInt64(RValue* args, int index) {
    return static_cast<int64_t>(Arg_GetReal(args, index));
}

bool Arg_GetBool(RValue* args, int index) { return Arg_GetReal(args, index) > 0.5; }

int32_t Arg_GetPtrOrNumber(RValue* args, int index) { return Arg_GetInt32(args, index); }

const char* Arg_GetString(RValue* args, int index) {
    const RValue& v = args[index];
    if (v.Kind() == VALUE_STRING) return String_GetText(&v);
    if (v.Kind() == VALUE_OBJECT) return nullptr;
    Runtime_Error("%s argument %d incorrect type (%d) expecting a String (QFGS)", CurrentName(),
                  index + 1, v.Kind());
    return nullptr;
}

void InitVTLFunctions() {
    Console_Main->Output("Math..\n");
    InitMathFunctions();
    Console_Main->Output("Fini\n");
}
