// Calls registered buffer built-ins by name, as the interpreter would.
#pragma once

#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Function/Function_Buffer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// An argument: a real, a text, or any prepared value (taken over).
struct Arg {
    Arg(double d) : value(RValue_Real(d)) {}
    Arg(int i) : value(RValue_Real(i)) {}
    Arg(const char* text) { String_MakeValue(&value, text); }
    // Starts from a plain real, so replacing its value leaves nothing to release. The caller gives
    // up v here, because CallBuiltin releases it after the call.
    static Arg Raw(RValue v) {
        Arg a(0);
        a.value = v;
        return a;
    }
    RValue value;
};

// The result of one call; releases itself.
class CallResult {
  public:
    explicit CallResult(RValue v) : value(v) {}
    ~CallResult() { RValue_Release(value); }
    CallResult(const CallResult&) = delete;
    CallResult& operator=(const CallResult&) = delete;
    double Real() const { return value.val; }
    std::string Text() const {
        const char* text = String_GetText(&value);
        return text != nullptr ? text : "<none>";
    }
    RValue value;
};

// The initializer of a function-local static runs once per process, so repeated calls don't
// register the built-ins again.
inline void RegisterBufferBuiltinsOnce() {
    static const bool registered = [] {
        InitBufferFunctions();
        return true;
    }();
    (void)registered;
}

inline RValue CallBuiltin(const char* name, std::initializer_list<Arg> args) {
    RegisterBufferBuiltinsOnce();
    int id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    const char* found = nullptr;
    TRoutine routine = nullptr;
    int argCount = 0;
    bool flag = false;
    Function_GetInfo(id, &found, &routine, &argCount, &flag);
    // Arg has no destructor, so these plain copies are the ones to release. An argument must not
    // be released again by whoever prepared it.
    std::vector<RValue> values;
    for (const Arg& a : args)
        values.push_back(a.value);
    // Stays undefined when the routine sets no result. The caller owns what is returned, and CALL
    // hands it to a CallResult.
    RValue result = RValue_Undefined();
    routine(result, nullptr, nullptr, static_cast<int>(values.size()), values.data());
    for (RValue& v : values)
        RValue_Release(v);
    return result;
}

// The braces let the arguments, commas included, form one initializer list.
#define CALL(name, ...) CallResult(CallBuiltin(name, {__VA_ARGS__}))
