// Calls a registered built-in by name the way the interpreter does (borrowed arguments, a
// result that starts undefined), and splits console text into reported run-time errors.
#pragma once

#include "Code/Code_Function.h"
#include "Code/Code_Value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The result of the built-in `name` run for self and other over copies of `args` (released
// afterwards); a name that is not registered fails the test and gives undefined.
inline RValue CallBuiltinByName(const char* name, const std::vector<RValue>& args,
                                CInstance* self = nullptr, CInstance* other = nullptr) {
    RValue result = RValue_Undefined();
    int id = -1;
    if (!Function_Find(name, &id)) {
        ADD_FAILURE() << name << " is not registered";
        return result;
    }
    const char* found = nullptr;
    TRoutine routine = nullptr;
    int argCount = 0;
    bool flag = false;
    Function_GetInfo(id, &found, &routine, &argCount, &flag);
    std::vector<RValue> copies = args;
    routine(result, self, other, static_cast<int>(copies.size()), copies.data());
    for (RValue& v : copies)
        RValue_Release(v);
    return result;
}

// The texts of the "ERROR!!! :: " lines of a console's output, in order.
inline std::vector<std::string> ErrorReports(const std::string& text) {
    std::vector<std::string> reports;
    const std::string marker = "ERROR!!! :: ";
    size_t at = text.find(marker);
    while (at != std::string::npos) {
        size_t next = text.find(marker, at + marker.size());
        reports.push_back(text.substr(
            at + marker.size(), next == std::string::npos ? std::string::npos
                                                          : next - at - marker.size()));
        at = next;
    }
    return reports;
}
