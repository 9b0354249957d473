/*
 * Exercises the table of built-in functions: registration, lookup by name, calls by index, slot
 * binding, the argument getters and the start-up registration. The registry, the script table, the
 * code sources and the error flags are global, so the fixture clears them around each test. Calls
 * go through two stub routines and one stub script; the recording one stores what it was handed in
 * a global that the test reads afterwards. Code that ends the process or prints runs in a child
 * process, and the test checks its exit code or output.
 */
#include "Code/Code_Function.h"

#include "Function/Function_Data_Structures.h"

#include "Code/Code_Error.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Script/Script_Main.h"
#include "CodeFixtures.h"
#include "Object/Object_ScriptBase.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// What the last call of the recording routine saw.
struct SeenCall {
    int argc = -1;
    // Kept only to compare addresses after the call; the contents are read from the copies.
    RValue* args = nullptr;
    // Plain copies that hold no reference of their own, so a string in here is valid only while
    // the caller's value still owns it.
    std::vector<RValue> copies;
    uint32_t resultKind = 0;
    CInstance* self = nullptr;
    const char* current = nullptr;
};
SeenCall g_seen;

// The 42 it returns is the mark by which the call test knows that the result came from this
// routine.
void RecordingRoutine(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    g_seen.argc = argc;
    g_seen.args = args;
    g_seen.copies.assign(args, args + argc);
    // Has to be read before the result is assigned below, since it shows the state in which the
    // caller hands over the result slot.
    g_seen.resultKind = result.kind;
    g_seen.self = self;
    g_seen.current = Builtin_Current->name;
    result = RValue_Real(42.0);
}

// Its address differs from the recording routine's, so comparing routine pointers tells which of
// the two an entry is bound to.
void OtherRoutine(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = RValue_Real(7.0);
}

// A script of the fake code table: returns its argument count plus its first argument.
int g_scriptCalls = 0;
// Takes an array of pointers to values, where a built-in routine takes one contiguous array. The
// first argument is read as a real: one argument of 10 gives 1 + 10 = 11, and no arguments give 0.
RValue* CountingScript(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
    ++g_scriptCalls;
    *result = RValue_Real(argc + (argc > 0 ? args[0]->val : 0.0));
    return result;
}

// Scripts loaded by the tests refer to this table by position, so entry 0 is the counting script.
const CompiledCodeEntry kFunctionCodeTable[] = {
    {"vtl_Script_count", CountingScript},
};

// Clearing before a test covers state left by code outside this fixture; clearing after it keeps
// these stubs out of later tests.
class FunctionRegistry : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Function_FreeAll();
        Script_FreeAll();
        Code_SetSources(CodeSources{});
        // The getter tests leave this pointing at their probe entry, so it is cleared along with
        // the table.
        Builtin_Current = nullptr;
        VM_QuietErrors = false;
        VM_ErrorRaised = false;
    }
};

// The caller owns the one reference in the returned value and must release it, unless it hands the
// value over as a result slot that the call releases.
RValue Text(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

// Sets the raw payload and the kind directly, so a test can build values that own nothing, such as
// a string without a record or an object with a made-up address.
RValue Kind(uint32_t kind, int64_t payload = 0) {
    RValue v;
    v.v64 = payload;
    v.flags = 0;
    v.kind = kind;
    return v;
}

// Keeps the double as payload and changes only the kind, which allows a bool that holds 0.2 or
// NaN.
RValue RealOfKind(double d, uint32_t kind = VALUE_REAL) {
    RValue v = RValue_Real(d);
    v.kind = kind;
    return v;
}

// The 501st entry is the first one beyond a block of 500, so it forces the table to grow. Adding
// returns the new count, which is one more than the index of the added entry.
TEST_F(FunctionRegistry, AddKeepsIndicesAndGrowsBy500) {
    for (int i = 0; i < 501; ++i) {
        std::string name = "f" + std::to_string(i);
        EXPECT_EQ(
            Function_Add(name.c_str(), i % 2 ? RecordingRoutine : OtherRoutine, i - 1, i % 3 == 0),
            i + 1);
    }
    EXPECT_EQ(Function_Count(), 501);
    const char* name = nullptr;
    TRoutine routine = nullptr;
    int argCount = 0;
    bool flag = false;
    // Entry 300 was added with an even number, so it has the second routine; its argument count is
    // 300 - 1 = 299, and 300 divides by 3, so its flag is set.
    Function_GetInfo(300, &name, &routine, &argCount, &flag);
    EXPECT_STREQ(name, "f300");
    EXPECT_EQ(routine, &OtherRoutine);
    EXPECT_EQ(argCount, 299);
    EXPECT_TRUE(flag);
    // Outside the table the outputs stay as they were.
    Function_GetInfo(501, &name, &routine, &argCount, &flag);
    Function_GetInfo(-1, &name, &routine, &argCount, &flag);
    EXPECT_STREQ(name, "f300");
    EXPECT_EQ(argCount, 299);
    int id;
    ASSERT_TRUE(Function_Find("f500", &id));
    EXPECT_EQ(id, 500);
}

// Of two entries with the same name the one with the lower index wins, for lookup and for
// replacement alike. The id is set to 5 before each miss, so the -1 must have been written by the
// lookup.
TEST_F(FunctionRegistry, FindIsExactFirstMatchAndReplaceRebindsIt) {
    Function_Add("sin", OtherRoutine, 1, false);
    Function_Add("dup", OtherRoutine, 1, false);
    Function_Add("dup", RecordingRoutine, 2, false);
    int id = 5;
    EXPECT_TRUE(Function_Find("sin", &id));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(Function_Find("dup", &id));
    EXPECT_EQ(id, 1);
    // The cast is needed because a bare nullptr has a type of its own, and the braced list must
    // deduce a single element type.
    for (const char* missing : {"SIN", "si", "", static_cast<const char*>(nullptr)}) {
        id = 5;
        EXPECT_FALSE(Function_Find(missing, &id));
        EXPECT_EQ(id, -1);
    }
    Function_Replace("dup", RecordingRoutine);
    // Replacing a name that is not in the table must do nothing.
    Function_Replace("absent", RecordingRoutine);
    const char* name;
    TRoutine routine;
    int argCount;
    bool flag;
    Function_GetInfo(1, &name, &routine, &argCount, &flag);
    EXPECT_EQ(routine, &RecordingRoutine);
}

// Lookups by name stay exact while the table grows, is freed and is filled again in another
// order: every name finds its first entry, a freed one nothing.
TEST_F(FunctionRegistry, LookupsFollowTheTableThroughGrowthAndFree) {
    auto nameOf = [](int i) { return "fn" + std::to_string(i % 700); }; // 700 names, 1,200 entries
    for (int i = 0; i < 1200; ++i)
        Function_Add(nameOf(i).c_str(), i < 700 ? OtherRoutine : RecordingRoutine, 0, false);
    int id = -5;
    // Entries 700 to 1199 repeat the names fn0 to fn499. So 0, 1 and 499 have a second entry, at
    // 700, 701 and 1199, while 500 and 699 have none; 499 and 500 also lie on either side of the
    // first growth.
    for (int i : {0, 1, 499, 500, 699}) {
        ASSERT_TRUE(Function_Find(nameOf(i).c_str(), &id));
        EXPECT_EQ(id, i) << nameOf(i);
    }
    Function_Replace("fn3", RecordingRoutine);
    // Entry 3 started with the other routine, so only the replacement can have changed it. Entry
    // 703, the second fn3, had the recording routine from the start, and entry 4 shows that a
    // neighbour is left alone.
    EXPECT_EQ(Function_Entry(3)->routine, &RecordingRoutine);
    EXPECT_EQ(Function_Entry(703)->routine, &RecordingRoutine);
    EXPECT_EQ(Function_Entry(4)->routine, &OtherRoutine);

    Function_FreeAll();
    EXPECT_FALSE(Function_Find("fn3", &id));
    EXPECT_EQ(id, -1);
    Function_Replace("fn3", RecordingRoutine); // nothing to rebind
    // Filling in another order puts fn3 at index 1 instead of 3, so an index remembered from
    // before the free would show up as a wrong id.
    Function_Add("fn9", OtherRoutine, 0, false);
    Function_Add("fn3", OtherRoutine, 0, false);
    ASSERT_TRUE(Function_Find("fn3", &id));
    EXPECT_EQ(id, 1);
    // Index 0 is in use again, but by fn9, so the old name must not lead there.
    EXPECT_FALSE(Function_Find("fn0", &id));
    // A name longer than an entry holds is stored cut short; only the cut name finds it.
    std::string longName(70, 'y');
    Function_Add(longName.c_str(), OtherRoutine, 0, false);
    EXPECT_FALSE(Function_Find(longName.c_str(), &id));
    EXPECT_TRUE(Function_Find(std::string(63, 'y').c_str(), &id));
    EXPECT_EQ(id, 2);
}

TEST_F(FunctionRegistry, LongNamesAreCutTo63Characters) {
    std::string longName(80, 'x');
    Function_Add(longName.c_str(), OtherRoutine, 0, false);
    const char* name;
    TRoutine routine;
    int argCount;
    bool flag;
    Function_GetInfo(0, &name, &routine, &argCount, &flag);
    // Comparing whole strings checks the length too, so the stored name must end after exactly 63
    // characters.
    EXPECT_EQ(std::string(name), std::string(63, 'x'));
}

// A script's id is 100000 plus its script index, which keeps it apart from table indices. "shared"
// is built-in 1 and also script 1, and the lookup must give 100001.
TEST_F(FunctionRegistry, ScriptsComeBeforeBuiltinsAndScriptExecuteOnlyWithByteCode) {
    Function_Add("script_execute", OtherRoutine, -1, false);
    Function_Add("shared", OtherRoutine, 0, false);
    GameDataBlock block;
    LoadCompiledScripts(block, kFunctionCodeTable, 1, {{"", 0}, {"shared", 0}});
    int id;
    ASSERT_TRUE(Function_Find("shared", &id));
    EXPECT_EQ(id, 100001);
    ASSERT_TRUE(Function_Find("script_execute", &id));
    EXPECT_EQ(id, 0); // compiled code: the table entry

    CodeSources byteCode;
    uint32_t entries[1] = {8};
    byteCode.codeEntries = entries;
    // One code entry is enough for byte code to count as present. The same name that just gave
    // table index 0 must now give the special id 499999.
    byteCode.codeEntryCount = 1;
    Code_SetSources(byteCode);
    ASSERT_TRUE(Function_Find("script_execute", &id));
    EXPECT_EQ(id, 499999);
}

TEST_F(FunctionRegistry, CallByIndexCopiesArgumentsBytewiseAndReleasesTheResult) {
    Function_Add("first", OtherRoutine, 0, false);
    Function_Add("record", RecordingRoutine, -1, false);
    for (int argc : {3, 20}) { // 20 arguments no longer fit the stack array
        std::vector<RValue> values;
        // Argument 1 is a string so that its reference count can show whether the call took a
        // reference; the others are plain numbers.
        for (int i = 0; i < argc; ++i)
            values.push_back(i == 1 ? Text("shared") : RValue_Real(i));
        // Collected only after the vector is filled, because a growing vector moves its elements
        // and would leave earlier pointers dangling.
        std::vector<RValue*> pointers;
        for (RValue& v : values)
            pointers.push_back(&v);
        RValue result = Text("old result");
        RefString* oldRecord = result.pRefString;
        // The count goes from 1 to 2 here. The call must release the old result and bring it back
        // to 1, and the release further down then drops the last reference.
        ++oldRecord->refCount; // keep the record alive to see the release
        // A made-up address that is only passed along and compared, so nothing on this path may
        // dereference it.
        auto* self = reinterpret_cast<CInstance*>(0x1234);
        RValue* returned = Builtin_CallByIndex(self, nullptr, &result, argc, 1, pointers.data());
        EXPECT_EQ(returned, &result);
        EXPECT_EQ(result.val, 42.0);
        // The old result must be released and the slot set to undefined before the routine runs,
        // because a routine simply overwrites the slot.
        EXPECT_EQ(g_seen.resultKind, VALUE_UNDEFINED);
        EXPECT_EQ(oldRecord->refCount, 1);
        RefString_Release(oldRecord);
        EXPECT_EQ(g_seen.argc, argc);
        EXPECT_EQ(g_seen.self, self);
        EXPECT_STREQ(g_seen.current, "record");
        for (int i = 0; i < argc; ++i) {
            // Comparing raw bytes covers the flags and the kind as well as the payload.
            EXPECT_EQ(std::memcmp(&g_seen.copies[i], &values[i], sizeof(RValue)), 0) << i;
            EXPECT_NE(g_seen.args + i, &values[i]); // a copy, contiguous in the scratch array
        }
        EXPECT_EQ(values[1].pRefString->refCount, 1); // borrowed: no reference added
        for (RValue& v : values)
            RValue_Release(v);
    }
}

// Binding turns a slot's name into an index: a table index, a script id, or a value below -1 that
// stands for an unknown name. An unknown name is no error until it is called.
TEST_F(FunctionRegistry, SlotsBindToBuiltinsScriptsOrAStandInThatReportsTheName) {
    Function_Add("abs", OtherRoutine, 1, false);
    GameDataBlock block;
    LoadCompiledScripts(block, kFunctionCodeTable, 1, {{"vtl_Script_count", 0}});
    BuiltinFunctionSlot abs{"abs", 0};
    BuiltinFunctionSlot script{"vtl_Script_count", 0};
    BuiltinFunctionSlot missing{"no_such_function", 0};
    BuiltinFunctionSlot missingAgain{"no_such_function", 0};
    BuiltinFunctionSlot other{"another_missing", 0};
    // The null pointer ends the list.
    BuiltinFunctionSlot* slots[] = {&abs, &script, &missing, &missingAgain, &other, nullptr};
    // Run in a child first to capture the printed lines. The repeated missing name is reported
    // only once. What the child binds does not reach this process, so the slots are bound again
    // below.
    ChildResult bound = RunInChild([&] { Function_BindSlots(slots); });
    EXPECT_EQ(bound.output, "Unable to bind built-in function no_such_function\n"
                            "Unable to bind built-in function another_missing\n");
    Function_BindSlots(slots);
    EXPECT_EQ(abs.index, 0);
    EXPECT_EQ(script.index, 100000);
    EXPECT_LT(missing.index, -1);
    EXPECT_EQ(missingAgain.index, missing.index);
    EXPECT_LT(other.index, -1);
    EXPECT_NE(other.index, missing.index);

    // A script slot goes to the script's own call path.
    RValue argument = RValue_Real(10.0);
    RValue* arguments[] = {&argument};
    RValue result = Text("released first");
    Builtin_CallByIndex(nullptr, nullptr, &result, 1, script.index, arguments);
    EXPECT_EQ(result.kind, VALUE_REAL);
    // One argument holding 10, so the script returns 1 + 10.
    EXPECT_EQ(result.val, 11.0);

    // The report ends the process with exit code 1, so the call must not run in the test process
    // itself.
    ChildResult unknown = RunInChild([&] {
        RValue r = RValue_Undefined();
        Builtin_CallByIndex(nullptr, nullptr, &r, 0, missing.index, nullptr);
    });
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.output.find("Unable to call unknown function no_such_function"),
              std::string::npos)
        << unknown.output;
    // These lie just outside the valid ranges: the failed-lookup value, the first index after the
    // only built-in, the last number before the script ids, and the number after the special
    // script_execute id.
    for (int index : {-1, 1, 99999, 500000}) {
        ChildResult bad = RunInChild([&] {
            RValue r = RValue_Undefined();
            Builtin_CallByIndex(nullptr, nullptr, &r, 0, index, nullptr);
        });
        EXPECT_EQ(bad.exitCode, 1) << index;
        EXPECT_NE(bad.output.find("Unable to call unknown function index " + std::to_string(index)),
                  std::string::npos)
            << bad.output;
    }
}

// Calls one getter on a one-argument array under the name "probe".
template <typename Getter> auto CallGetter(Getter getter, RValue value) {
    // Static because the current-function pointer still refers to it after this helper returns.
    static BuiltinFunctionEntry probe = {"probe", nullptr, 1, 0, -1, 0, 0};
    Builtin_Current = &probe;
    // The value sits at index 1, behind a real 0, so a getter that ignored its index would read
    // the wrong argument. The helper takes no reference; the caller keeps a string alive for as
    // long as it uses the returned text.
    RValue args[2] = {RValue_Real(0.0), value};
    return getter(args, 1);
}

TEST_F(FunctionRegistry, NumericGettersConvertByKind) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    RValue twelve = Text(" 12 ");
    RValue junk = Text("12abc");
    struct Case {
        RValue value;
        double real;
        int32_t int32;
        uint32_t uint32;
        int64_t int64;
    };
    // Reals are cut toward zero, and NaN and infinity give 0. A value outside the int32 range
    // gives INT32_MIN, while uint32 takes the low 32 bits of the 64-bit integer: -2 becomes
    // 4294967294 and -2147483649 becomes 2147483647. 1e300 does not fit 64 bits either and gives
    // INT64_MIN, whose low half is 0. An int64 is cut to its low 32 bits, so 0x100000005 gives 5.
    const Case cases[] = {
        {RValue_Real(-2.7), -2.7, -2, 4294967294u, -2},
        {RValue_Real(2.7), 2.7, 2, 2, 2},
        {RValue_Real(nan), 0, 0, 0, 0},
        {RValue_Real(inf), 0, 0, 0, 0},
        {RValue_Real(-1), -1, -1, 4294967295u, -1},
        {RValue_Real(3e9), 3e9, INT32_MIN, 3000000000u, 3000000000},
        {RValue_Real(-2147483648.9), -2147483648.9, INT32_MIN, 2147483648u, -2147483648},
        {RValue_Real(2147483647.9), 2147483647.9, INT32_MAX, 2147483647u, 2147483647},
        {RValue_Real(2147483648.0), 2147483648.0, INT32_MIN, 2147483648u, 2147483648},
        {RValue_Real(-2147483649.0), -2147483649.0, INT32_MIN, 2147483647u, -2147483649},
        {RValue_Real(1e300), 1e300, INT32_MIN, 0, INT64_MIN},
        {RealOfKind(1, VALUE_BOOL), 1, 1, 1, 1},
        {Kind(VALUE_INT32, -5 & 0xFFFFFFFF), -5, -5, 4294967291u, -5},
        {Kind(VALUE_INT64, 0x100000005), 4294967301.0, 5, 5, 0x100000005},
        {twelve, 12, 12, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.kind);
        EXPECT_DOUBLE_EQ(CallGetter(Arg_GetReal, c.value), c.real);
        EXPECT_EQ(CallGetter(Arg_GetInt32, c.value), c.int32);
        EXPECT_EQ(CallGetter(Arg_GetUInt32, c.value), c.uint32);
        EXPECT_EQ(CallGetter(Arg_GetInt64, c.value), c.int64);
    }
    // A real that is NaN reads as 0, but the NaN that comes from parsing text is passed through;
    // the integer getter still turns it into 0.
    EXPECT_TRUE(std::isnan(CallGetter(Arg_GetReal, junk))); // text that is no number
    EXPECT_EQ(CallGetter(Arg_GetInt32, junk), 0);
    EXPECT_EQ(CallGetter(Arg_GetFloat, RValue_Real(0.1)), 0.1f);
    EXPECT_EQ(CallGetter(Arg_GetFloat, RValue_Real(nan)), 0.0f);
    EXPECT_EQ(CallGetter(Arg_GetFloat, Kind(VALUE_INT32, 9)), 9.0f);
    RValue_Release(twelve);
    RValue_Release(junk);
}

TEST_F(FunctionRegistry, BoolPointerAndStringGetters) {
    const double nan = std::nan("");
    // A real is true only above 0.5, so 0.5 and NaN are false. A value of kind bool is true
    // whenever it is not zero, which makes 0.2 and even NaN true. For integers a plain nonzero
    // test would be wrong, since -3 is false.
    EXPECT_FALSE(CallGetter(Arg_GetBool, RValue_Real(0.5)));
    EXPECT_TRUE(CallGetter(Arg_GetBool, RValue_Real(0.51)));
    EXPECT_FALSE(CallGetter(Arg_GetBool, RValue_Real(nan)));
    EXPECT_TRUE(CallGetter(Arg_GetBool, RealOfKind(nan, VALUE_BOOL)));
    EXPECT_TRUE(CallGetter(Arg_GetBool, RealOfKind(0.2, VALUE_BOOL)));
    EXPECT_FALSE(CallGetter(Arg_GetBool, RealOfKind(0, VALUE_BOOL)));
    EXPECT_TRUE(CallGetter(Arg_GetBool, Kind(VALUE_INT32, 1)));
    EXPECT_FALSE(CallGetter(Arg_GetBool, Kind(VALUE_INT64, -3)));

    EXPECT_EQ(CallGetter(Arg_GetPtrOrNumber, RValue_Real(-7.9)), -7);
    // Unlike the int32 getter, this one gives INT32_MIN for NaN, not 0. Pointers and 64-bit
    // integers are cut to their low 32 bits.
    EXPECT_EQ(CallGetter(Arg_GetPtrOrNumber, RValue_Real(nan)), INT32_MIN);
    EXPECT_EQ(CallGetter(Arg_GetPtrOrNumber, RValue_Real(5e9)), INT32_MIN);
    EXPECT_EQ(CallGetter(Arg_GetPtrOrNumber, Kind(VALUE_PTR, 0x1234567890)), 0x34567890);
    EXPECT_EQ(CallGetter(Arg_GetPtrOrNumber, Kind(VALUE_INT64, 0x100000003)), 3);

    RValue text = Text("hello");
    EXPECT_STREQ(CallGetter(Arg_GetString, text), "hello");
    RValue_Release(text);
    EXPECT_EQ(CallGetter(Arg_GetString, Kind(VALUE_STRING)), nullptr); // no record
    // The payload is no real object, so the getter has to decide by the kind alone and must not
    // follow the pointer.
    EXPECT_EQ(CallGetter(Arg_GetString, Kind(VALUE_OBJECT, 0x10)), nullptr);
    EXPECT_FALSE(VM_ErrorRaised); // an object gives null without a report
}

TEST_F(FunctionRegistry, WrongKindsReportAndGiveTheDefault) {
    VM_QuietErrors = true; // the report returns instead of ending the process
    RValue text = Text("1");
    struct Check {
        const char* what;
        bool ok;
    };
    // The getters run while this array is built, before the loop. The default is zero or false for
    // numbers, -1 for the pointer getter and null for strings.
    const Check checks[] = {
        {"real of an array", CallGetter(Arg_GetReal, Kind(VALUE_ARRAY)) == 0.0},
        {"float of a string", CallGetter(Arg_GetFloat, text) == 0.0f},
        {"int32 of undefined", CallGetter(Arg_GetInt32, Kind(VALUE_UNDEFINED)) == 0},
        {"uint32 of a pointer", CallGetter(Arg_GetUInt32, Kind(VALUE_PTR)) == 0u},
        {"int64 of null", CallGetter(Arg_GetInt64, Kind(VALUE_NULL)) == 0},
        {"bool of a string", CallGetter(Arg_GetBool, text) == false},
        {"pointer of a bool", CallGetter(Arg_GetPtrOrNumber, RealOfKind(1, VALUE_BOOL)) == -1},
        {"string of a real", CallGetter(Arg_GetString, RValue_Real(1)) == nullptr},
    };
    for (const Check& check : checks) {
        EXPECT_TRUE(check.ok) << check.what;
    }
    // The flag is set by a report and not cleared between the checks, so it shows that at least
    // one of them reported.
    EXPECT_TRUE(VM_ErrorRaised);
    RValue_Release(text);
}

// Messages count arguments from one, so index 1 appears as argument 2. The number in brackets is
// the kind of the value; the int64 message has neither it nor the closing tag.
TEST_F(FunctionRegistry, TypeErrorMessagesNameTheFunctionArgumentAndKind) {
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    RValue text = Text("x");
    const Case cases[] = {
        {[&] { CallGetter(Arg_GetReal, Kind(VALUE_ARRAY)); },
         "probe argument 2 incorrect type (2) expecting a Number (QFGR)"},
        {[&] { CallGetter(Arg_GetFloat, text); },
         "probe argument 2 incorrect type (1) expecting a Number (QFGF)"},
        {[&] { CallGetter(Arg_GetInt32, Kind(VALUE_UNDEFINED)); },
         "probe argument 2 incorrect type (5) expecting a Number (QFGI32)"},
        {[&] { CallGetter(Arg_GetUInt32, Kind(VALUE_PTR)); },
         "probe argument 2 incorrect type (3) expecting a Number (QFGU32)"},
        {[&] { CallGetter(Arg_GetInt64, Kind(VALUE_NULL)); },
         "probe argument 2 incorrect type expecting a Number"},
        {[&] { CallGetter(Arg_GetBool, text); },
         "probe argument 2 incorrect type (1) expecting a Number (QFGB)"},
        {[&] { CallGetter(Arg_GetPtrOrNumber, Kind(VALUE_UNDEFINED)); },
         "probe argument 2 incorrect type (5) expecting a Number or Pointer"},
        {[&] { CallGetter(Arg_GetString, Kind(VALUE_INT32)); },
         "probe argument 2 incorrect type (7) expecting a String (QFGS)"},
    };
    for (const Case& c : cases) {
        // Errors are not quiet here, as the fixture turned that off, so a report ends the child
        // with exit code 1.
        ChildResult child = RunInChild(c.call);
        EXPECT_EQ(child.exitCode, 1) << c.message;
        // The added line break makes sure that the message ends there and carries no further text.
        EXPECT_NE(child.output.find(std::string(c.message) + "\n"), std::string::npos)
            << child.output;
    }
    RValue_Release(text);
}

TEST_F(FunctionRegistry, InitPrintsEachGroupLabelThenFini) {
    ChildResult child = RunInChild([] { InitVTLFunctions(); });
    // The groups built so far, in their fixed order; the gamepad group's start-up prints
    // one line per pad made, with an address that changes from run to run.
    std::regex pads("(GAMEPAD: 4 axis values \\(last\\) at 0x[0-9a-f]+\n){4}");
    // The pattern needs exactly four pad lines in a row. With another number the replaced text
    // would differ from the expected one and the test would fail.
    EXPECT_EQ(std::regex_replace(child.output, pads, "<pads>\n"),
              "HighScore..\nGame..\nMath..\nGraphic..\nAction..\nFile..\nResource..\n"
              "Interaction..\n3D..\nParticle..\nMisc..\nDS..\nSound..\nPhysics..\nGamepad..\n"
              "<pads>\nBuffers..\nNetworking..\nShaders..\nInitPushFunctions...\nQuillfen..\nFini\n");
}

TEST_F(FunctionRegistry, NoBuiltinNameIsRegisteredTwice) {
    ChildResult child = RunInChild([] {
        InitVTLFunctions();
        std::map<std::string, int> seen;
        for (int i = 0; i < Function_Count(); ++i) {
            const char* name = nullptr;
            TRoutine routine = nullptr;
            int argCount = 0;
            bool flag = false;
            Function_GetInfo(i, &name, &routine, &argCount, &flag);
            // The GUI mouse conversions are registered on purpose twice, first without
            // and then with their device argument.
            const std::string n = name;
            if (n == "device_mouse_x_to_gui" || n == "device_mouse_y_to_gui") continue;
            // Testing for exactly 2 prints a name once, however often it is repeated.
            if (++seen[name] == 2) std::printf("twice: %s\n", name);
        }
    });
    size_t first = child.output.find("twice:");
    // The failure text starts at the first repeated name and skips the group labels. The check for
    // npos is needed because substr throws when it starts past the end of the string.
    EXPECT_EQ(first, std::string::npos) << child.output.substr(first == std::string::npos ? 0 : first);
}

// Checked mode is on at the start, so the first routine read is the checked one. Switching off
// must bind another routine to the same entry, and switching on again must bring the first one
// back.
TEST_F(FunctionRegistry, CheckedModeRebindsTheGridAccessors) {
    ChildResult child = RunInChild([] {
        InitDSFunctions();
        int id = -1;
        Function_Find("ds_grid_set", &id);
        const char* name = nullptr;
        TRoutine checked = nullptr, unchecked = nullptr, again = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(id, &name, &checked, &argCount, &flag);
        Runner_SetCheckedMode(false);
        Function_GetInfo(id, &name, &unchecked, &argCount, &flag);
        Runner_SetCheckedMode(true);
        Function_GetInfo(id, &name, &again, &argCount, &flag);
        // The comparisons happen in the child, so it passes their outcome to the test as printed
        // text.
        std::printf("%s %s", checked != unchecked ? "rebound" : "same",
                    checked == again ? "restored" : "lost");
    });
    EXPECT_EQ(child.output, "rebound restored");
}

// Relies on no earlier test in this process having left the mode off, since the fixture does not
// reset it. The table is empty here, so there are no grid entries to rebind and only the stored
// flag is checked.
TEST_F(FunctionRegistry, CheckedModeStartsOnAndIsStored) {
    EXPECT_TRUE(Runner_CheckedMode);
    Runner_SetCheckedMode(false);
    EXPECT_FALSE(Runner_CheckedMode);

    // Also puts the mode back to its starting value for the tests that follow.
    Runner_SetCheckedMode(true);
    EXPECT_TRUE(Runner_CheckedMode);
}

} // namespace
