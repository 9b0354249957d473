// Calls a registered built-in by name as native game code does (through the registry's
// call by index), with the given argument values.
#pragma once

#include "Code/Code_Function.h"

#include <gtest/gtest.h>

#include <vector>

// The result, undefined when the built-in set none; args are plain values (no strings).
inline RValue CallBuiltin(const char* name, std::vector<RValue> args = {}) {
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    std::vector<RValue*> pointers;
    for (RValue& v : args)
        pointers.push_back(&v);
    RValue result = RValue_Undefined();
    Builtin_CallByIndex(nullptr, nullptr, &result, static_cast<int>(args.size()), index,
                        pointers.data());
    return result;
}

// Real arguments, a real result (a failure when the result is not a real).
inline double CallReal(const char* name, std::initializer_list<double> reals = {}) {
    std::vector<RValue> args;
    for (double r : reals)
        args.push_back(RValue_Real(r));
    RValue result = CallBuiltin(name, args);
    EXPECT_EQ(result.Kind(), VALUE_REAL) << name;
    return result.val;
}

// Real arguments, no result looked at.
inline void CallVoid(const char* name, std::initializer_list<double> reals = {}) {
    std::vector<RValue> args;
    for (double r : reals)
        args.push_back(RValue_Real(r));
    RValue result = CallBuiltin(name, args);
    RValue_Release(result);
}

// The registration index, argument count and routine of a name.
struct BuiltinInfo {
    int index = -1;
    int argCount = -2;
    TRoutine routine = nullptr;
};
inline BuiltinInfo FindBuiltin(const char* name) {
    BuiltinInfo info;
    if (!Function_Find(name, &info.index)) return info;
    const char* n = nullptr;
    bool flag = false;
    Function_GetInfo(info.index, &n, &info.routine, &info.argCount, &flag);
    return info;
}
