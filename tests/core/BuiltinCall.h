// Calls built-ins of the registry by name the way the interpreter does (borrowed
// arguments, a released result), with values that release themselves.
#pragma once

#include "Code/Code_Function.h"
#include "Code/Code_Value.h"

#include <cstdint>
#include <string>

// A value the test owns; released when it goes out of scope.
class OwnedValue {
  public:
    explicit OwnedValue(RValue v) : value(v) {}
    OwnedValue(OwnedValue&& other) noexcept : value(other.value) {
        RValue_SetReleased(other.value);
    }
    OwnedValue(const OwnedValue&) = delete;
    OwnedValue& operator=(const OwnedValue&) = delete;
    ~OwnedValue() { RValue_Release(value); }

    uint32_t Kind() const { return value.kind; }
    double Real() const { return value.val; }
    // The text of a string value ("" for a null record or text).
    std::string Text() const {
        const char* text = String_GetText(&value);
        return text != nullptr ? text : "";
    }

    RValue value;
};

inline OwnedValue Real(double d) {
    return OwnedValue(RValue_Real(d));
}
inline OwnedValue Undefined() {
    return OwnedValue(RValue_Undefined());
}
inline OwnedValue Str(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return OwnedValue(v);
}
inline OwnedValue OfKind(uint32_t kindWord, int64_t payload = 0) {
    RValue v;
    v.v64 = payload;
    v.flags = 0;
    v.kind = kindWord;
    return OwnedValue(v);
}
inline OwnedValue Bool(double d) {
    RValue v = RValue_Real(d);
    v.kind = VALUE_BOOL;
    return OwnedValue(v);
}

// Calls the built-in `name` with the given values (borrowed). A missing name fails the
// test through an undefined result of kind VALUE_UNSET.
template <typename... Args> OwnedValue CallBuiltin(const char* name, const Args&... args) {
    int index = -1;
    if (!Function_Find(name, &index)) return OfKind(VALUE_UNSET);
    RValue* pointers[sizeof...(Args) + 1] = {const_cast<RValue*>(&args.value)..., nullptr};
    RValue result = RValue_Undefined();
    Builtin_CallByIndex(nullptr, nullptr, &result, static_cast<int>(sizeof...(Args)), index,
                        pointers);
    return OwnedValue(result);
}
