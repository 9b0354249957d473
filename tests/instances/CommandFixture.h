// Shared set-up of the command and collision tests: the instance fixture's room and objects,
// the game group's built-ins registered once, calls of those built-ins with a self and an
// other, a room table with a room order, and the consoles' lines (run-time error reports
// included) collected in a temporary file.
#pragma once

#include "InstanceFixture.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Function/Function_Game.h"
#include "Linux/Linux_CommandLine.h"
#include "Room/Room_Table.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

// A value the test owns, released when it goes.
struct Value {
    explicit Value(RValue v = RValue_Undefined()) : value(v) {}
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    Value(Value&& other) noexcept : value(other.value) { other.value = RValue_Undefined(); }
    ~Value() { RValue_Release(value); }
    double Real() const { return value.val; }
    RValue value;
};

// A real argument of a built-in, from any number (object indices, ids and flags included).
struct Num {
    Num(double d) : v(d) {}
    Num(int32_t i) : v(i) {}
    double v;
};

class CommandTest : public InstanceTest {
  protected:
    void SetUp() override {
        InstanceTest::SetUp();
        int id = -1;
        if (!Function_Find("instance_create", &id)) InitGameFunctions();
        m_saved = Runner_Options;
        Runner_Options.headless = true;
        Runner_Options.hasOutputFile = true;
        Runner_Options.outputFile = m_dir.File("log.txt");
        Runner_Options.hasDebugOutputFile = true;
        Runner_Options.debugOutputFile = m_dir.File("log.txt");
        Error_Abort = false;
        Run_RoomIndex = -1;
        Transition_Kind = 0;
    }

    void TearDown() override {
        RoomArray_SetLength(&Room_Table, 0);
        RoomOrder_SetLength(0);
        Run_RoomIndex = -1;
        Error_Abort = false;
        Error_Occurred = false;
        Runner_Options = m_saved;
        InstanceTest::TearDown();
    }

    // Calls built-in `name` with self, other and real arguments.
    Value Call(const char* name, CInstance* self, CInstance* other,
               const std::vector<Num>& reals = {}) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        if (index < 0) return Value();
        std::vector<RValue> values;
        for (Num n : reals)
            values.push_back(RValue_Real(n.v));
        std::vector<RValue*> pointers;
        for (RValue& v : values)
            pointers.push_back(&v);
        RValue result = RValue_Undefined();
        Builtin_CallByIndex(self, other, &result, static_cast<int>(values.size()), index,
                            pointers.data());
        return Value(result);
    }
    double Real(const char* name, CInstance* self, const std::vector<Num>& reals = {}) {
        return Call(name, self, nullptr, reals).Real();
    }

    // `count` rooms in the room table (indices 0 ..), and the room order.
    void MakeRooms(int32_t count, const std::vector<int32_t>& order) {
        RoomArray_SetLength(&Room_Table, count);
        for (int32_t i = 0; i < count; ++i)
            Room_Table.items[i] = new CRoom();
        RoomOrder_SetLength(static_cast<int32_t>(order.size()));
        for (size_t i = 0; i < order.size(); ++i)
            Room_Order[i] = order[i];
    }

    // What the consoles wrote so far.
    std::string Log() const { return ReadFileText(m_dir.File("log.txt")); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }

    // Ids of a list of instances.
    static std::vector<int32_t> Ids(const std::vector<CInstance*>& instances) {
        std::vector<int32_t> ids;
        for (const CInstance* i : instances)
            ids.push_back(i->id);
        return ids;
    }

    TempDir m_dir;

  private:
    RunnerOptions m_saved;
};
