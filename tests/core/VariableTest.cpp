/*
 * Checks how variable names become ids and how those ids reach built-in accessors, object slots,
 * property lists and the scope chain. Ids of user variables start at 100000, and the id minus
 * 100000 is the slot; smaller ids index the table of built-in variables. The tables, the global
 * object and the scope head are process-wide, so the fixture resets them around each test. User
 * names can outlast a test, which is why many tests use names of their own and work from the id
 * they are given.
 */
#include "Code/Code_Variable.h"

#include "Base/Common.h"
#include "Code/Code_Function.h"
#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Operators.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Code/VM_Exec.h"
#include "CodeFixtures.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Self_GetVariable and Self_SetVariable take a CInstance pointer, while the tests of user
// variables need just the slots and properties that QFObjectBase_Alloc provides.
CInstance* AsInstance(QFObjectBase* object) {
    return reinterpret_cast<CInstance*>(object);
}

// Built-in variable accessors that record what they were given.
CInstance* g_seenSelf = nullptr;
int32_t g_seenIndex = 0;
// Both probes share this value: what SetProbe stores through one variable, GetProbe returns
// through another.
double g_stored = 0.0;

bool GetProbe(CInstance* self, int32_t arrayIndex, RValue* out) {
    g_seenSelf = self;
    g_seenIndex = arrayIndex;
    *out = RValue_Real(g_stored);
    return true;
}

// The probe reads val without looking at the kind, so tests must pass it a real.
bool SetProbe(CInstance* self, int32_t arrayIndex, RValue* value) {
    g_seenSelf = self;
    g_seenIndex = arrayIndex;
    g_stored = value->val;
    return true;
}

// The result is a fixed number because the test never calls the routine; it compares the address
// alone.
void BuiltinSin(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = RValue_Real(0.5);
}

// Derived state is cleared before a test as well as after it, so a test does not depend on which
// tests ran earlier in the process.
class Variables : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        delete Global_Object;
        // The pointer is cleared after the delete, so the next test starts without a global object
        // and the next TearDown does not delete it twice.
        Global_Object = nullptr;
    }
    static void Reset() {
        BuiltinVariables_FreeAll();
        Function_FreeAll();
        // Default sources select the older code format, in which slot names come from the list of
        // user names. One test switches this to the newer format.
        Code_SetSources(CodeSources{});
        // Zero counts empty the name tables of globals and instances, but they do not withdraw ids
        // already given to user names.
        Code_Variable_SetCounts(0, 0);
        Object_ModelOn = false;
        VM_ScopeHead = nullptr;
        CRC_InitTable();
    }
};

// The returned value holds a reference to its string, which the caller has to release.
RValue VariableText(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

TEST_F(Variables, UserNamesGetStableIdsAndBuiltinsComeFirst) {
    int32_t id = Code_Variable_Add("var_stable_a");
    EXPECT_GE(id, 100000);
    EXPECT_EQ(Code_Variable_Add("var_stable_a"), id);
    EXPECT_EQ(Code_Variable_Add("var_stable_b"), id + 1);
    EXPECT_EQ(Code_Variable_FindUser("var_stable_b"), id + 1);
    // The search is case-sensitive and, unlike Code_Variable_Find, does not add a name it cannot
    // find.
    EXPECT_EQ(Code_Variable_FindUser("VAR_STABLE_A"), -1);
    BuiltinVariable_Add("x", GetProbe, SetProbe);
    BuiltinVariable_Add("y", GetProbe, nullptr);
    // "y" was registered second, so its id is its index in the built-in table, 1, and not a number
    // from 100000 up.
    EXPECT_EQ(Code_Variable_Find("y"), 1);
    EXPECT_EQ(Code_Variable_Find("var_stable_a"), id);
    // A name that is neither built-in nor a known user variable is added, so the lookup itself
    // creates the id.
    int32_t fresh = Code_Variable_Find("var_stable_c");
    EXPECT_EQ(Code_Variable_FindUser("var_stable_c"), fresh);
    // User ids are consecutive from 100000. If the newest is 100004, there are 5 names.
    EXPECT_EQ(Code_Variable_UserCount(), fresh - 100000 + 1);
}

TEST_F(Variables, NameTablesBySlot) {
    BuiltinVariable_Add("x", GetProbe, SetProbe);
    // There are three slots for globals and two for instances, so global slot 2 is the last that
    // can hold a name.
    Code_Variable_SetCounts(3, 2);
    EXPECT_EQ(Code_Variable_SetName("score", VARIABLE_SCOPE_GLOBAL, 2), 100002);
    EXPECT_EQ(Code_Variable_SetName("hp", VARIABLE_SCOPE_INSTANCE, 1), 100001);
    // In the built-in scope the slot number 9 plays no part; the result is the index at which "x"
    // was registered.
    EXPECT_EQ(Code_Variable_SetName("x", VARIABLE_SCOPE_BUILTIN, 9), 0);
    // The return value is 100000 plus the slot even when nothing is stored, so it does not tell
    // the caller that the name was kept.
    EXPECT_EQ(Code_Variable_SetName("far", VARIABLE_SCOPE_GLOBAL, 3), 100003);  // not stored
    EXPECT_EQ(Code_Variable_SetName("local", VARIABLE_SCOPE_LOCAL, 0), 100000); // not stored
    EXPECT_EQ(Code_Variable_FindGlobal("score"), 2);
    EXPECT_EQ(Code_Variable_FindGlobal("hp"), -1);
    EXPECT_EQ(Code_Variable_FindInstance("hp"), 1);
    EXPECT_EQ(Code_Variable_FindGlobal("far"), -1);
    EXPECT_EQ(Code_Variable_FindInstance("local"), -1);

    Global_Object = QFObjectBase_Alloc(4);
    QFObjectBase* instance = QFObjectBase_Alloc(4);
    // The same name now sits in global slot 0 and instance slot 1, so the result shows which table
    // was searched.
    Code_Variable_SetName("hp", VARIABLE_SCOPE_GLOBAL, 0);
    EXPECT_EQ(Code_Variable_FindSlot(Global_Object, "hp"), 0);
    EXPECT_EQ(Code_Variable_FindSlot(instance, "hp"), 1);
    // With the object model on, even the global object is searched through the instance table, so
    // the answer changes from 0 to 1.
    Object_ModelOn = true;
    EXPECT_EQ(Code_Variable_FindSlot(Global_Object, "hp"), 1);
    delete instance;
}

// Slots are named in any order and may be named again: a search finds the lowest slot that
// holds the name at the time of the search.
TEST_F(Variables, NameTableSearchesFollowRenames) {
    Code_Variable_SetCounts(4, 4);
    Code_Variable_SetName("twice", VARIABLE_SCOPE_GLOBAL, 3);
    EXPECT_EQ(Code_Variable_FindGlobal("twice"), 3);
    Code_Variable_SetName("twice", VARIABLE_SCOPE_GLOBAL, 1);
    EXPECT_EQ(Code_Variable_FindGlobal("twice"), 1);
    // Renaming slot 1 uncovers the older "twice" in slot 3. A search that remembered slot 1 would
    // now give a wrong answer.
    Code_Variable_SetName("other", VARIABLE_SCOPE_GLOBAL, 1);
    EXPECT_EQ(Code_Variable_FindGlobal("twice"), 3);
    EXPECT_EQ(Code_Variable_FindGlobal("other"), 1);
    EXPECT_EQ(Code_Variable_FindInstance("other"), -1);
    // Slot 1 is still in range with two slots, yet "other" is gone as well: setting the counts
    // discards the old names and does not just cut the table.
    Code_Variable_SetCounts(2, 2);
    EXPECT_EQ(Code_Variable_FindGlobal("twice"), -1);
    EXPECT_EQ(Code_Variable_FindGlobal("other"), -1);

    // Built-in variables: the first of a repeated name; none once the table is freed.
    BuiltinVariable_Add("dup", GetProbe, nullptr);
    BuiltinVariable_Add("dup", GetProbe, SetProbe);
    EXPECT_EQ(BuiltinVariable_Find("dup"), 0);
    BuiltinVariables_FreeAll();
    EXPECT_EQ(BuiltinVariable_Find("dup"), -1);
    BuiltinVariable_Add("after", GetProbe, nullptr);
    BuiltinVariable_Add("dup", GetProbe, nullptr);
    // Freeing restarts the numbering, so "after" takes index 0 and this "dup" index 1.
    EXPECT_EQ(BuiltinVariable_Find("dup"), 1);
    // A start-up pass clears the entries and registers after the count it finds.
    BuiltinVariables_ClearEntries();
    EXPECT_EQ(BuiltinVariable_Find("dup"), -1);
    BuiltinVariable_Add("dup", GetProbe, nullptr);
    // Clearing the entries keeps the count of 2, so the next registration lands at index 2 and the
    // two cleared entries before it are not found.
    EXPECT_EQ(BuiltinVariable_Find("dup"), 2);
    EXPECT_EQ(BuiltinVariable_Find("after"), -1);
}

TEST_F(Variables, SlotNamesByFormatAndScope) {
    int32_t user = Code_Variable_Add("var_slotname");
    EXPECT_STREQ(Code_Variable_GetSlotName(nullptr, VARIABLE_SCOPE_GLOBAL, user), "var_slotname");
    // The id is one past the last user name: with 3 names it is 100003, while the last valid id is
    // 100002.
    EXPECT_STREQ(Code_Variable_GetSlotName(nullptr, -1, 100000 + Code_Variable_UserCount()),
                 "<unknown variable>");

    CodeSources newer;
    // In the newer format the same id can name different variables, so the scope decides which
    // table is read.
    newer.newCodeFormat = true;
    Code_SetSources(newer);
    Code_Variable_SetCounts(2, 2);
    Code_Variable_SetName("g0", VARIABLE_SCOPE_GLOBAL, 0);
    Code_Variable_SetName("i1", VARIABLE_SCOPE_INSTANCE, 1);
    GameDataBlock block;
    uint32_t blockName = block.Text("vtl_Script_walk");
    uint32_t local0 = block.Text("step");
    uint32_t local1 = block.Text("dist");
    // The record holds 1, then 2, the offset of the block's name, and two pairs whose second word
    // is the offset of a local's name. Text returns offsets from the start of the data, which is
    // why the loader gets that base along with the record.
    uint32_t record = block.U32(1);
    block.U32(2);
    block.U32(blockName);
    // The first word of each pair differs from any offset used here, so a loader that mistook it
    // for the name would not produce "step" or "dist".
    block.U32(0xDEAD);
    block.U32(local0);
    block.U32(0xBEEF);
    block.U32(local1);
    Code_Variable_LoadLocals(block.Data() + record, block.Data());

    struct Case {
        int32_t scope;
        int32_t id;
        const char* name;
    };
    // The rows cover each way to choose a table: -9, -11 and an instance id read the instance
    // names, -12 reads the locals, and the built-in scope has no slot names. An id below 100000
    // has no slot at all.
    const Case cases[] = {
        {VARIABLE_SCOPE_GLOBAL, 100000, "g0"},
        {VARIABLE_SCOPE_GLOBAL, 100001, "<unknown variable>"}, // no name in the slot
        {VARIABLE_SCOPE_GLOBAL, 100002, "<unknown variable>"}, // outside the table
        {VARIABLE_SCOPE_INSTANCE, 100001, "i1"},
        {-9, 100001, "i1"},
        {-11, 100001, "i1"},
        {100005, 100001, "i1"}, // an instance id
        {VARIABLE_SCOPE_LOCAL, 100001, "dist"},
        {-12, 100000, "step"},
        {VARIABLE_SCOPE_BUILTIN, 100000, "<unknown variable>"},
        {VARIABLE_SCOPE_GLOBAL, 99999, "<unknown variable>"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Code_Variable_GetSlotName("vtl_Script_walk", c.scope, c.id), c.name)
            << c.scope << " " << c.id;
    // Locals belong to a named block, so the same id in another block has no name.
    EXPECT_STREQ(Code_Variable_GetSlotName("other_block", VARIABLE_SCOPE_LOCAL, 100000),
                 "<unknown variable>");
    BuiltinVariable_Add("x", GetProbe, SetProbe);
    // Below 100000 the id is taken as a built-in index whatever the scope says. Index 1 is past
    // the single entry.
    EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, 0), "x");
    EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, 1),
                 "<unknown built-in variable>");
    // The call with null comes while the block is still alive, so no later lookup has to rely on
    // its memory.
    Code_Variable_LoadLocals(nullptr, nullptr);
}

TEST_F(Variables, BuiltinVariablesGoThroughTheirAccessors) {
    BuiltinVariable_Add("x", GetProbe, SetProbe);
    BuiltinVariable_Add("id", GetProbe, nullptr);
    EXPECT_EQ(BuiltinVariableTable[0].canSet, 1);
    // A null setter is what makes a variable read-only.
    EXPECT_EQ(BuiltinVariableTable[1].canSet, 0);
    EXPECT_EQ(BuiltinVariable_Find("id"), 1);
    EXPECT_EQ(BuiltinVariable_Find("ID"), -1);
    // The address is made up and must not be dereferenced. The probes merely record it, which also
    // proves that self is handed on unchanged.
    auto* self = reinterpret_cast<CInstance*>(0x40);
    RValue value = RValue_Real(12.0);
    g_stored = 0;
    EXPECT_TRUE(Self_SetVariable(self, 0, 3, &value));
    EXPECT_EQ(g_stored, 12.0);
    EXPECT_EQ(g_seenSelf, self);
    EXPECT_EQ(g_seenIndex, 3);
    // A read-only variable refuses the write and changes nothing.
    RValue other = RValue_Real(99.0);
    EXPECT_FALSE(Self_SetVariable(self, 1, NO_INDEX, &other));
    EXPECT_EQ(g_stored, 12.0);
    EXPECT_FALSE(Self_SetVariable(self, 7, NO_INDEX, &other)); // not registered
    RValue out = RValue_Undefined();
    EXPECT_TRUE(Self_GetVariable(self, 1, NO_INDEX, &out));
    // "id" has no setter, yet it reads 12 because both variables use the same probe and its stored
    // value.
    EXPECT_EQ(out.val, 12.0);
    EXPECT_EQ(g_seenIndex, NO_INDEX);
    EXPECT_FALSE(Self_GetVariable(self, 2, NO_INDEX, &out));
}

TEST_F(Variables, The501stBuiltinVariableIsRefused) {
    // The child process keeps the full table away from other tests and lets the printed error be
    // compared as text.
    ChildResult child = RunInChild([] {
        for (int i = 0; i < 501; ++i)
            BuiltinVariable_Add(("v" + std::to_string(i)).c_str(), GetProbe, nullptr);
        // The error does not end the process: "v500" is dropped, the count stays at 500 and index
        // 499 still holds "v499".
        std::printf("count %d last %s\n", BuiltinVariable_Count, BuiltinVariable_Name(499));
    });
    EXPECT_EQ(child.output, "INTERNAL ERROR: Adding too many variables\ncount 500 last v499\n");
}

TEST_F(Variables, UserVariablesLiveInSlotsElseInThePropertyList) {
    QFObjectBase* object = QFObjectBase_Alloc(2);
    RValue text = VariableText("hello");
    EXPECT_TRUE(Self_SetVariable(AsInstance(object), 100001, NO_INDEX, &text));
    // The slot shares the string with the test's value and does not copy its characters, so the
    // reference count matters further down.
    EXPECT_EQ(object->slots[1].pRefString, text.pRefString);
    // Slot 5 lies beyond the two slots: the property list holds it.
    RValue seven = RValue_Real(7.0);
    EXPECT_TRUE(Self_SetVariable(AsInstance(object), 100005, NO_INDEX, &seven));
    EXPECT_TRUE(object->properties->Exists(100005));
    RValue out = RValue_Undefined();
    EXPECT_TRUE(Self_GetVariable(AsInstance(object), 100005, NO_INDEX, &out));
    EXPECT_EQ(out.val, 7.0);
    EXPECT_TRUE(Self_GetVariable(AsInstance(object), 100001, NO_INDEX, &out));
    EXPECT_STREQ(String_GetText(&out), "hello");
    // Reading gave `out` a reference of its own. Without this release the count checked at the end
    // would be 2.
    RValue_Release(out);
    // An element write makes the slot an array.
    EXPECT_TRUE(Self_SetVariable(AsInstance(object), 100000, 4, &seven));
    EXPECT_EQ(object->slots[0].kind, VALUE_ARRAY);
    EXPECT_TRUE(Self_GetVariable(AsInstance(object), 100000, 4, &out));
    EXPECT_EQ(out.val, 7.0);

    // With no slots at all, even the first user variable has to go to the property list.
    QFObjectBase* slotless = QFObjectBase_Alloc(0);
    EXPECT_TRUE(Self_SetVariable(AsInstance(slotless), 100000, NO_INDEX, &seven));
    EXPECT_EQ(slotless->properties->count, 1);
    // Reading a variable that was never set still succeeds and gives 0, so the return value does
    // not tell whether it exists.
    EXPECT_TRUE(Self_GetVariable(AsInstance(slotless), 100003, NO_INDEX, &out)); // never set
    EXPECT_EQ(out.val, 0.0);
    delete slotless;
    delete object;
    // Deleting the object gave back the slot's reference, which leaves the one held by `text`.
    EXPECT_EQ(text.pRefString->refCount, 1);
    RValue_Release(text);
}

TEST_F(Variables, GlobalSlotsKeepTheirFlagsAndGetSevenWhenFirstWritten) {
    Global_Object = QFObjectBase_Alloc(3);
    RValue first = RValue_Real(1.0);
    // These flags must not reach the slot: the first write to an unset slot stores 7, and later
    // writes leave the slot's flags as they are.
    first.flags = 0x20;
    Global_SetVariable(100001, NO_INDEX, &first);
    EXPECT_EQ(Global_Object->slots[1].flags, 7u);
    Global_Object->slots[1].flags = 5;
    RValue second = RValue_Real(2.0);
    Global_SetVariable(100001, NO_INDEX, &second);
    EXPECT_EQ(Global_Object->slots[1].flags, 5u);
    RValue out = RValue_Undefined();
    EXPECT_TRUE(Global_GetVariable(100001, NO_INDEX, &out));
    EXPECT_EQ(out.val, 2.0);
    Global_SetVariable(100009, NO_INDEX, &second); // beyond the slots
    EXPECT_TRUE(Global_Object->properties->Exists(100009));
}

TEST_F(Variables, AnUnsetGlobalFallsBackToItsPropertyThenToABuiltinFunction) {
    // The slots end one past the id of the sine name. If that slot is 10, there are 12 slots, 0 to
    // 11, and a name that gets slot 12 lies outside until the links are bound.
    Global_Object = QFObjectBase_Alloc(Code_Variable_Add("var_fallback_sin") - 100000 + 2);
    int32_t sinId = Code_Variable_FindUser("var_fallback_sin");
    int32_t propertyId = Code_Variable_Add("var_fallback_prop");
    Code_Variable_Add("var_fallback_none");
    int32_t noneId = Code_Variable_FindUser("var_fallback_none");
    // Grow the slot array over every name used here.
    VariableLink link{"var_fallback_none", 0};
    VariableLink* links[] = {&link, nullptr};
    Code_Variable_BindLinks(links);

    // The property is filed by name while its slot stays unset, so the read has to get past the
    // slot to find 33.
    RVariable* property = Global_Object->properties->Add(RVariable_NewByName("var_fallback_prop"));
    property->value = RValue_Real(33.0);
    RValue out;
    out.kind = VALUE_UNSET;
    EXPECT_TRUE(Global_GetVariable(propertyId, NO_INDEX, &out));
    EXPECT_EQ(out.val, 33.0);

    Function_Add("var_fallback_sin", BuiltinSin, 1, false);
    out = RValue_Undefined();
    EXPECT_TRUE(Global_GetVariable(sinId, NO_INDEX, &out));
    ASSERT_EQ(out.kind, VALUE_OBJECT);
    // The fallback wraps the routine in an object, and this property carries the routine's address
    // as a plain pointer.
    RVariable* call = out.pObj->properties->Find("[[Call_Cpp]]");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->value.kind, VALUE_PTR);
    EXPECT_EQ(call->value.ptr, reinterpret_cast<void*>(&BuiltinSin));
    // The wrapper was made for this read and is still held by `out`, so the test deletes it.
    delete out.pObj;

    out = RValue_Undefined();
    EXPECT_TRUE(Global_GetVariable(noneId, NO_INDEX, &out)); // true all the same
    EXPECT_EQ(out.kind, VALUE_UNSET);
}

TEST_F(Variables, BindingLinksGrowsTheGlobalObjectAndNewInstances) {
    Global_Object = QFObjectBase_Alloc(1);
    BuiltinVariable_Add("x", GetProbe, SetProbe);
    // The links start at -7, which is not an id, so a link that was not bound would show.
    VariableLink x{"x", -7};
    VariableLink a{"var_link_a", -7};
    VariableLink b{"var_link_b", -7};
    VariableLink again{"var_link_a", -7};
    // The list has no length of its own; the null pointer ends it.
    VariableLink* links[] = {&x, &a, &b, &again, nullptr};
    Code_Variable_BindLinks(links);
    EXPECT_EQ(x.id, 0);
    EXPECT_EQ(a.id, Code_Variable_FindUser("var_link_a"));
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(again.id, a.id);
    int32_t users = Code_Variable_UserCount();
    // The object started with one slot and now has one for each user name, including names left by
    // earlier tests. The added slots are unset, not zero.
    EXPECT_EQ(Global_Object->slotCount, users);
    EXPECT_EQ(Global_Object->slots[users - 1].kind, VALUE_UNSET);
    EXPECT_GE(QFObjectBase_InstanceSlotCount(), users);
    // Every bound id now lies inside the global slots.
    RValue value = RValue_Real(4.0);
    Global_SetVariable(b.id, NO_INDEX, &value);
    EXPECT_EQ(Global_Object->slots[b.id - 100000].val, 4.0);
    EXPECT_EQ(Global_Object->properties->count, 0);
}

TEST_F(Variables, GlobalVarFlagsReadZeroOutsideTheArray) {
    EXPECT_EQ(GlobalVarFlag_Get(100000), 0); // not made yet
    GlobalVarFlags_Init();
    EXPECT_EQ(GlobalVarFlag_Get(100000), 0);
    // The index is the id minus 100000, so these two ids ask for 9999 and 10000, and the id 5
    // gives a negative index. All of them have to read 0.
    EXPECT_EQ(GlobalVarFlag_Get(109999), 0);
    EXPECT_EQ(GlobalVarFlag_Get(110000), 0);
    EXPECT_EQ(GlobalVarFlag_Get(5), 0);
}

TEST_F(Variables, TheScopeChainFindsTheFirstHolder) {
    int32_t id = Code_Variable_Add("var_scope_depth");
    int32_t slot = id - 100000;
    // The outer object has just enough slots for the id: for slot 6 it gets 7. The inner one has
    // none and can hold the variable only as a property.
    QFObjectBase* outer = QFObjectBase_Alloc(slot + 1);
    QFObjectBase* inner = QFObjectBase_Alloc(0); // no slots: properties by name
    inner->outerScope = outer;
    VM_ScopeHead = inner;

    RValue out = RValue_Undefined();
    // The outer slot exists but is unset, which counts as not held, so the read fails and `out`
    // keeps its kind.
    EXPECT_FALSE(Scope_GetVariable(id, NO_INDEX, &out));
    EXPECT_EQ(out.kind, VALUE_UNSET);

    RValue one = RValue_Real(1.0);
    // Giving the slot a value makes the outer scope a holder. Without it the write below would go
    // to the head scope.
    outer->slots[slot] = RValue_Real(0.0);
    Scope_SetVariable(id, NO_INDEX, &one); // the outer slot holds it
    EXPECT_EQ(outer->slots[slot].val, 1.0);
    EXPECT_TRUE(Scope_GetVariable(id, NO_INDEX, &out));
    EXPECT_EQ(out.val, 1.0);

    // Once the inner scope has the property, it shadows the outer slot.
    RVariable* shadow = inner->properties->Add(RVariable_NewByName("var_scope_depth"));
    shadow->value = RValue_Real(2.0);
    shadow->value.flags = 7;
    EXPECT_TRUE(Scope_GetVariable(id, NO_INDEX, &out));
    EXPECT_EQ(out.val, 2.0);

    // A property without the configurable attribute cannot be deleted.
    shadow->value.flags = 5;
    EXPECT_FALSE(Scope_DeleteVariable(id, NO_INDEX));
    shadow->value.flags = 7;
    EXPECT_TRUE(Scope_DeleteVariable(id, NO_INDEX));
    EXPECT_EQ(inner->properties->Find("var_scope_depth"), nullptr);
    outer->slots[slot].flags = 2;
    EXPECT_TRUE(Scope_DeleteVariable(id, NO_INDEX));
    // A slot cannot be taken out of the object, so deleting sets it to unset. The scope chain then
    // passes over it.
    EXPECT_EQ(outer->slots[slot].kind, VALUE_UNSET);

    // Held nowhere: the head scope receives it under its name, and reads find it there.
    RValue three = RValue_Real(3.0);
    Scope_SetVariable(id, NO_INDEX, &three);
    RVariable* written = inner->properties->Find("var_scope_depth");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->value.flags, 7u);
    EXPECT_TRUE(Scope_GetVariable(id, NO_INDEX, &out));
    EXPECT_EQ(out.val, 3.0);
    delete inner;
    delete outer;
}

} // namespace
