// Shared set-up of the miscellaneous built-in tests: a running room with objects made in
// memory (events bound to a small compiled code table), the built-ins registered afresh,
// both consoles collected in memory, and a way to call built-ins with a self instance.
#pragma once

#include "Code/Code_Console.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the code entries saw, one line per run: "<entry>:<event_object>/<type>/<number>".
extern std::vector<std::string> Misc_Log;
// Code run by the hook entries (set by a test, cleared after it), with the entry's name.
extern std::function<void(const char* entry, CInstance* self, CInstance* other)> Misc_Hook;

// Code indices of the fixture's code table: A, B and C log; the hook entries log and then
// run Misc_Hook.
enum : int32_t { kMiscA = 0, kMiscB = 1, kMiscC = 2, kMiscHookA = 3, kMiscHookB = 4 };

// A value the test owns; released when it goes.
class Value {
  public:
    explicit Value(RValue v) : value(v) {}
    Value(Value&& other) noexcept : value(other.value) { RValue_SetReleased(other.value); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    ~Value() { RValue_Release(value); }
    uint32_t Kind() const { return value.kind; }
    double Real() const { return value.val; }
    std::string Text() const {
        const char* text = String_GetText(&value);
        return text != nullptr ? text : "";
    }
    RValue value;
};

inline Value R(double d) {
    return Value(RValue_Real(d));
}
inline Value S(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return Value(v);
}

// Calls built-in `name` with self and other; a missing name gives VALUE_UNSET.
template <typename... Args> Value CallOn(CInstance* self, const char* name, const Args&... args) {
    int index = -1;
    if (!Function_Find(name, &index)) return Value(RValue_OfKind(VALUE_UNSET));
    RValue* pointers[sizeof...(Args) + 1] = {const_cast<RValue*>(&args.value)..., nullptr};
    RValue result = RValue_Undefined();
    Builtin_CallByIndex(self, self, &result, static_cast<int>(sizeof...(Args)), index, pointers);
    return Value(result);
}
template <typename... Args> Value Call(const char* name, const Args&... args) {
    return CallOn(nullptr, name, args...);
}

class MiscTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new object with the given parent.
    int32_t AddObject(int32_t parent = -1);
    // Gives the object an event bound to a code index of the fixture's table.
    void AddEvent(int32_t object, int32_t type, int32_t subtype, int32_t code);
    CInstance* Make(int32_t object) { return room.AddInstance(0, 0, object); }

    // What the consoles printed during the test.
    std::string MainText() const { return m_main->Text(); }
    std::string DebugText() const { return m_debug->Text(); }

    CRoom room;

  private:
    std::unique_ptr<TErrStreamConsole> m_main, m_debug;
    tagIConsole* m_savedMain = nullptr;
    tagIConsole* m_savedDebug = nullptr;
};
