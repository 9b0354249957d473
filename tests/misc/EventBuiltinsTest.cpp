// The event, alarm, variable-by-name and debug built-ins of the miscellaneous group, and the
// group's registration.
#include "MiscFixture.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Variable.h"
#include "Debug/Debug_Overlay.h"
#include "Function/Function_Misc.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Event.h"
#include "Object/Object_ScriptBase.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Extension/Extension_DLL.h"

#include <string>

namespace {

// Registers the built-ins after the base setup, so every test on this fixture can look them up by
// name through Call and CallOn. A test that needs to control registration itself has to start from
// MiscTest instead.
class MiscBuiltins : public MiscTest {
  protected:
    void SetUp() override {
        MiscTest::SetUp();
        InitMiscFunctions();
    }
};

// Builds the text of one Misc_Log record as entry, object, type and number, so Line("A", 2, 7, 13)
// gives "A:2/7/13".
std::string Line(const char* entry, int32_t object, int32_t type, int32_t number) {
    return std::string(entry) + ":" + std::to_string(object) + "/" + std::to_string(type) + "/" +
           std::to_string(number);
}

TEST_F(MiscBuiltins, EventUserRunsTheNearestAncestorsEventAsThatAncestor) {
    int32_t grand = AddObject();
    int32_t parent = AddObject(grand);
    int32_t child = AddObject(parent);
    AddEvent(grand, EVENT_OTHER, 13, kMiscA);
    CInstance* self = Make(child);
    // These values stand for an event already in progress. The type and number differ from the 7
    // and 13 the handler must see, so the checks after the call show that they were switched for
    // the handler and then put back.
    event_object = 7;
    event_type = 8;
    event_number = 9;
    // User events are numbered from 10 within EVENT_OTHER: argument 3 reaches number 13, and
    // argument 4 further down asks for 14, which no object here defines.
    CallOn(self, "event_user", R(3));
    ASSERT_EQ(Misc_Log.size(), 1u);
    // The record names grand, where the event was found, and not child, the object of the
    // instance. event_inherited depends on this to know where to go on climbing.
    EXPECT_EQ(Misc_Log[0], Line("A", grand, 7, 13));
    EXPECT_EQ(event_object, 7);
    EXPECT_EQ(event_type, 8);
    EXPECT_EQ(event_number, 9);
    CallOn(self, "event_user", R(4)); // defined nowhere: nothing runs, no error
    CallOn(self, "event_perform", R(EVENT_OTHER), R(13));
    // A count of exactly 2 also proves that event_user(4) added no record.
    ASSERT_EQ(Misc_Log.size(), 2u);
    EXPECT_EQ(Misc_Log[1], Line("A", grand, 7, 13));
}

// Child and parent both run the hook, which calls event_inherited again from inside the running
// event. Each call must start from event_object rather than from the instance's own object;
// otherwise the parent's handler would find itself again and the recursion would not end.
TEST_F(MiscBuiltins, EventInheritedClimbsOneAncestorPerCall) {
    int32_t grand = AddObject();
    int32_t parent = AddObject(grand);
    int32_t child = AddObject(parent);
    AddEvent(grand, EVENT_STEP, 0, kMiscC);
    AddEvent(parent, EVENT_STEP, 0, kMiscHookB);
    AddEvent(child, EVENT_STEP, 0, kMiscHookA);
    CInstance* self = Make(child);
    Misc_Hook = [](const char*, CInstance* s, CInstance*) { CallOn(s, "event_inherited"); };
    Instance_PerformEvent(self, self, EVENT_STEP, 0);
    const std::vector<std::string> expected = {Line("HA", child, 3, 0), Line("HB", parent, 3, 0),
                                               Line("C", grand, 3, 0)};
    EXPECT_EQ(Misc_Log, expected);
}

TEST_F(MiscBuiltins, EventInheritedWithoutAParentOrEventDoesNothing) {
    int32_t lone = AddObject();
    CInstance* self = Make(lone);
    // Called outside any event, event_inherited has only these globals to tell it where to climb
    // from. The first call names an object without a parent, the second no object at all (-1),
    // which must be caught before a parent is looked up.
    event_object = lone;
    event_type = EVENT_STEP;
    event_number = 0;
    CallOn(self, "event_inherited");
    event_object = -1;
    CallOn(self, "event_inherited");
    EXPECT_TRUE(Misc_Log.empty());
}

// The two objects are unrelated, so the event can be reached only through the object argument.
// Only event_object changes for the handler: the instance passed stays self and keeps its own
// objectIndex.
TEST_F(MiscBuiltins, EventPerformObjectRunsAnotherObjectsEventOnSelf) {
    int32_t other = AddObject();
    int32_t mine = AddObject();
    AddEvent(other, EVENT_CREATE, 0, kMiscHookA);
    CInstance* self = Make(mine);
    CInstance* seen = nullptr;
    Misc_Hook = [&](const char*, CInstance* s, CInstance*) { seen = s; };
    CallOn(self, "event_perform_object", R(other), R(0), R(0));
    EXPECT_EQ(seen, self);
    ASSERT_EQ(Misc_Log.size(), 1u);
    EXPECT_EQ(Misc_Log[0], Line("HA", other, 0, 0));
    EXPECT_EQ(self->objectIndex, mine);
}

TEST_F(MiscBuiltins, AlarmsOutsideZeroToElevenAreIgnored) {
    CInstance* self = Make(AddObject());
    // 11 is the last valid alarm, and 12 and -1 are the nearest indexes outside the range on
    // either side.
    CallOn(self, "alarm_set", R(11), R(30));
    CallOn(self, "alarm_set", R(12), R(5));
    CallOn(self, "alarm_set", R(-1), R(5));
    struct Case {
        double index, expected;
    };
    // Alarm 0 was never set and reads -1, the same answer as an index out of range. 1e12 does not
    // fit in 32 bits, so it must not wrap round to a valid alarm when converted.
    for (Case c : {Case{11, 30}, Case{0, -1}, Case{12, -1}, Case{-1, -1}, Case{1e12, -1}})
        EXPECT_EQ(CallOn(self, "alarm_get", R(c.index)).Real(), c.expected) << c.index;
    // Reads the storage directly, because alarm_get cannot show whether a refused write landed in
    // some other alarm. Alarm 11 is left out since it holds 30.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(self->Extra().alarm[i], -1);
}

// ---- Variables by name ----

class VariableBuiltins : public MiscBuiltins {
  protected:
    void SetUp() override {
        MiscBuiltins::SetUp();
        // Names known before the global object is made get slots; later ones do not.
        Code_Variable_Find("vb_score");
        Code_Variable_Find("vb_table");
        // The global object is shared by the whole process, so the previous one is kept for
        // TearDown to put back.
        m_saved = Global_Object;
        // The slot count is taken only now, after both names are registered, so each of them has a
        // slot. Filling with VALUE_UNSET makes a name that was never assigned count as missing.
        Global_Object = QFObjectBase_Alloc(Code_Variable_UserCount(), VALUE_UNSET);
    }
    void TearDown() override {
        QFObjectBase_Free(Global_Object);
        Global_Object = m_saved;
        MiscBuiltins::TearDown();
    }
    QFObjectBase* m_saved = nullptr;
};

TEST_F(VariableBuiltins, GlobalsBySlotAndPastTheSlots) {
    // Both names must behave alike, though the first is stored in a slot and the second beyond
    // them.
    for (const char* name : {"vb_score", "vb_new_after_the_slots"}) {
        EXPECT_EQ(Call("variable_global_exists", S(name)).Real(), 0) << name;
        EXPECT_EQ(Call("variable_global_get", S(name)).Kind(), VALUE_UNDEFINED) << name;
        Call("variable_global_set", S(name), R(42));
        EXPECT_EQ(Call("variable_global_exists", S(name)).Real(), 1) << name;
        Value got = Call("variable_global_get", S(name));
        EXPECT_EQ(got.Kind(), VALUE_REAL) << name;
        EXPECT_EQ(got.Real(), 42) << name;
    }
    // Variable ids start at VARIABLE_USER_BASE, so the difference is the slot position. With 2
    // slots the valid positions are 0 and 1, and a late name gets 2 or more. Registering this name
    // in SetUp would give it a slot and defeat the test.
    int32_t late = Code_Variable_Find("vb_new_after_the_slots") - VARIABLE_USER_BASE;
    EXPECT_GE(late, Global_Object->slotCount) << "the late name lies past the slot array";
}

TEST_F(VariableBuiltins, ArrayFormsWriteElementsAndCheckTheLimit) {
    Call("variable_global_array_set", S("vb_table"), R(2), S("two"));
    Call("variable_global_array2_set", S("vb_table"), R(1), R(3), R(13));
    EXPECT_EQ(Call("variable_global_array_get", S("vb_table"), R(2)).Text(), "two");
    EXPECT_EQ(Call("variable_global_array2_get", S("vb_table"), R(1), R(3)).Real(), 13);
    Value whole = Call("variable_global_get", S("vb_table"));
    EXPECT_EQ(whole.Kind(), VALUE_ARRAY);

    // 32000 is the first index refused. The read gives undefined and leaves a message on the debug
    // console.
    EXPECT_EQ(Call("variable_global_array2_get", S("vb_table"), R(0), R(32000)).Kind(),
              VALUE_UNDEFINED);
    EXPECT_NE(DebugText().find("Array index >= 32000"), std::string::npos);
    Call("variable_global_array_set", S("vb_table"), R(32000), R(1));
    // Element 0 was never assigned, so a write at 32000 that wrapped or was clamped to the start
    // would show up here as 1.
    Value row = Call("variable_global_array_get", S("vb_table"), R(0));
    EXPECT_EQ(row.Real(), 0) << "nothing was written at 32000";
}

TEST_F(VariableBuiltins, GlobalFormsAnswerBuiltinNamesAsMissing) {
    // The getter answers 5 for any instance, which makes a value that came from the built-in easy
    // to recognise.
    BuiltinVariable_Add("vb_builtin", [](CInstance*, int32_t, RValue* out) {
        *out = RValue_Real(5);
        return true;
    }, nullptr);
    EXPECT_EQ(Call("variable_global_exists", S("vb_builtin")).Real(), 0);
    EXPECT_EQ(Call("variable_global_get", S("vb_builtin")).Kind(), VALUE_UNDEFINED);
    Call("variable_global_set", S("vb_builtin"), R(1)); // ignored, no slot touched
    CInstance* self = Make(AddObject());
    // The local forms do look at built-in variables, so the same name that the global forms call
    // missing is found here.
    EXPECT_EQ(CallOn(self, "variable_local_get", S("vb_builtin")).Real(), 5);
    EXPECT_EQ(CallOn(self, "variable_local_exists", S("vb_builtin")).Real(), 1);
    // Removes the test's variable again, so that later tests do not find vb_builtin.
    BuiltinVariables_FreeAll();
}

TEST_F(VariableBuiltins, LocalsOfTheCallingInstance) {
    CInstance* a = Make(AddObject());
    CInstance* b = Make(AddObject());
    EXPECT_EQ(CallOn(a, "variable_local_exists", S("vb_local_hp")).Real(), 0);
    CallOn(a, "variable_local_set", S("vb_local_hp"), R(3));
    CallOn(a, "variable_local_array_set", S("vb_local_list"), R(1), R(8));
    EXPECT_EQ(CallOn(a, "variable_local_exists", S("vb_local_hp")).Real(), 1);
    // Both instances share the variable's name but not its storage: setting it on a must not make
    // it exist on b.
    EXPECT_EQ(CallOn(b, "variable_local_exists", S("vb_local_hp")).Real(), 0);
    EXPECT_EQ(CallOn(a, "variable_local_get", S("vb_local_hp")).Real(), 3);
    EXPECT_EQ(CallOn(a, "variable_local_array_get", S("vb_local_list"), R(1)).Real(), 8);
    EXPECT_EQ(CallOn(a, "variable_local_array2_get", S("vb_local_list"), R(0), R(32000)).Kind(),
              VALUE_UNDEFINED);
    EXPECT_NE(DebugText().find("Array index >= 32000"), std::string::npos);
}

// ---- Debug ----

TEST_F(MiscBuiltins, ShowDebugMessagePrintsEachKindsTextOnTheDebugConsole) {
    Call("show_debug_message", R(3.5));
    Call("show_debug_message", R(12));
    Call("show_debug_message", S("plain #text"));
    Value undefined(RValue_Undefined());
    Call("show_debug_message", undefined);
    Value flag(RValue_Bool(1));
    Call("show_debug_message", flag);
    // A real with a fraction prints two decimals and a whole one none, so 3.5 gives "3.50" and 12
    // gives "12". The # stays as it is, a bool prints as a number, and each message ends its own
    // line.
    EXPECT_EQ(DebugText(), "3.50\n12\nplain #text\nundefined\n1\n");
    EXPECT_EQ(MainText().find("3.50"), std::string::npos);
}

TEST_F(MiscBuiltins, ShowDebugOverlayChangesOnlyTheOverlayBit) {
    // Starts with another bit set to show that it survives: 0x10 becomes 0x12 when the overlay
    // goes on and 0x10 again when it goes off.
    DebugOverlay_Flags = 0x10;
    Call("show_debug_overlay", R(1));
    EXPECT_EQ(DebugOverlay_Flags, 0x12u);
    Call("show_debug_overlay", R(0));
    EXPECT_EQ(DebugOverlay_Flags, 0x10u);
    DebugOverlay_Flags = 0;
}

// ---- Registration ----

TEST_F(MiscTest, RegistrationOrderWithAndWithoutExternals) {
    // Uses the plain fixture because the flag is read while the functions are registered, so it
    // must be set before each InitMiscFunctions call.
    bool saved = Externals_Disabled;
    const char* const firsts[] = {"event_inherited", "event_perform", "event_user",
                                  "event_perform_object"};
    for (bool disabled : {false, true}) {
        // Empties the table first, so that counts and positions belong to this pass alone.
        Function_FreeAll();
        Externals_Disabled = disabled;
        InitMiscFunctions();
        // The difference of 21 is the external functions, which are left out as a block when
        // disabled.
        EXPECT_EQ(Function_Count(), disabled ? 78 : 99);
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int args = 0;
        bool flag = false;
        for (int i = 0; i < 4; ++i) {
            Function_GetInfo(i, &name, &routine, &args, &flag);
            EXPECT_STREQ(name, firsts[i]);
        }
        Function_GetInfo(4, &name, &routine, &args, &flag);
        // The externals come right after the four event functions, so index 4 is the first
        // position that depends on the setting.
        EXPECT_STREQ(name, disabled ? "window_handle" : "external_define");
        EXPECT_EQ(flag, !disabled);
        int id = -1;
        EXPECT_EQ(Function_Find("external_call8", &id), !disabled);
        Function_GetInfo(Function_Count() - 1, &name, &routine, &args, &flag);
        EXPECT_STREQ(name, "date_get_timezone");
        EXPECT_TRUE(Function_Find("clipboard_get_text", &id));
        // Function_Find has just put the position of clipboard_get_text in id, so id + 1 is its
        // neighbour in registration order.
        Function_GetInfo(id + 1, &name, &routine, &args, &flag);
        EXPECT_STREQ(name, "date_current_datetime");
    }
    Externals_Disabled = saved;
}

} // namespace
