// Small helpers shared by the buffer tests.
#pragma once

#include "Buffer/Buffer.h"
#include "Code/Code_Value.h"

#include <memory>
#include <string>

// A string value that releases itself.
class TextValue {
  public:
    explicit TextValue(const char* text) { String_MakeValue(&value, text); }
    ~TextValue() { RValue_Release(value); }
    TextValue(const TextValue&) = delete;
    TextValue& operator=(const TextValue&) = delete;
    RValue value;
};

// A value filled by a buffer operation, released afterwards.
class OutValue {
  public:
    OutValue() : value(RValue_Real(0.0)) {}
    ~OutValue() { RValue_Release(value); }
    OutValue(const OutValue&) = delete;
    OutValue& operator=(const OutValue&) = delete;
    std::string Text() const {
        const char* text = String_GetText(&value);
        return text != nullptr ? text : "<none>";
    }
    RValue value;
};

inline std::string DataOf(const IBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.data), static_cast<size_t>(b.size));
}

inline std::unique_ptr<IBuffer> MakeBuffer(int32_t size, int32_t kind, int32_t alignment = 1) {
    if (kind == BUFFER_FAST) return std::make_unique<Buffer_Fast>(size, kind, alignment);
    return std::make_unique<Buffer_Standard>(size, kind, alignment);
}

// Writes a number item.
inline int32_t Put(IBuffer& b, int32_t type, double v) {
    RValue value = RValue_Real(v);
    return b.Write(type, &value);
}

// Reads a number item (the read status in *status when asked).
inline double Get(IBuffer& b, int32_t type, int32_t* status = nullptr) {
    OutValue out;
    int32_t s = b.Read(type, &out.value);
    if (status != nullptr) *status = s;
    return out.value.val;
}
