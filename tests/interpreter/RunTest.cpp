// Assembled byte code read through the loader and run through CCode: pushes, variables in
// every scope that exists, calls, returns, branches, with-blocks, growth and recursion.
#include "VMTestSupport.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Code/VM_Exec.h"
#include "Code/Code_Target.h"
#include "Code/Code_Variable.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Main.h"
#include "Variable/Variable_BuiltInRoutines.h"
#include "host/display/message_box.h"
#include "support/ChildProcess.h"

#include <cstring>
#include <map>
#include <sstream>

namespace {

// The test built-in variables, declared as built-in ones for the assembler.
const char kBuiltins[] = R"("variables": [{"name": "argument0", "kind": -6, "slot": -6},
    {"name": "argument1", "kind": -6, "slot": -6}, {"name": "test_var", "kind": -6, "slot": -6}])";

// Prints the value on top (a variable) and drops the call's result.
const char kPrintTop[] = R"(
        call.i show_debug_message argc=1
        popz.v
)";

std::string Print(const std::string& pushes) {
    return pushes + kPrintTop;
}

} // namespace

TEST_F(VMGameTest, PrintsDebugMessagesLineByLine) {
    Load({{"main", Print("push.s \"hello\"\nconv.s.v") + Print("push.d 3.5\nconv.d.v") +
                       Print("push.i 7\nconv.i.v") + Print("push.l -5\nconv.l.v") +
                       Print("push.b true\nconv.b.v") + Print("push.e -3\nconv.i.v") +
                       Print("push.i.i value=12\nconv.i.v")}});
    Run("main");
    EXPECT_EQ(console.Debug(), "hello\n3.50\n7\n-5\n1\n-3\n12\n");
}

TEST_F(VMGameTest, GlobalInstanceLocalAndBuiltinVariablesAreReadAndWritten) {
    Load({{"main", R"(
        push.d 1.5
        conv.d.v
        pop.v.v $score$ scope=global
        push.d 2.5
        conv.d.v
        pop.v.v $hp$
        push.d 10
        conv.d.v
        pop.v.v $tmp$ scope=local
        push.l.v $tmp$
        push.g.v $score$
        add.v.v
        push.v $hp$
        add.v.v
        pop.v.v $total$ scope=global
        push.b.v $test_var$
        call.i show_debug_message argc=1
        popz.v
        push.d 7
        conv.d.v
        pop.v.v $test_var$ scope=builtin
        push.v $tmp$ scope=local
        ret.v
    )"}},
         {}, kBuiltins);
    CInstance* self = NewSelf();
    RValue result = Run("main", self, self);
    EXPECT_EQ(Global("score").val, 1.5);
    EXPECT_EQ(InstanceVar(self, "hp").val, 2.5);
    EXPECT_EQ(Global("total").val, 14.0);
    EXPECT_EQ(TestVar(), 7.0);
    EXPECT_EQ(console.Debug(), "42\n");
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.val, 10.0);
}

// push.v of the running instance's own variable copies a real, bool or int64 in its slot
// itself and leaves every other value to the full read: for each value the push through self
// gives the same bytes and reports as the same push through other (the full read), and the
// string's count is the same after both.
TEST_F(VMGameTest, PushOfTheInstancesOwnVariableGivesWhatTheFullReadGives) {
    Load({{"init", "push.d 0\nconv.d.v\npop.v.v $v$\n"},
          {"mine", "push.v $v$\nret.v\n"},
          {"theirs", "push.v $v$ scope=other\nret.v\n"}},
         {}, kBuiltins);
    CInstance* self = NewSelf();
    Run("init", self, self);
    auto* object = reinterpret_cast<QFObjectBase*>(self);
    const int32_t slot = Code_Variable_FindInstance("v");
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, object->slotCount);
    RefString* text = VM_NewString("abc", 3);
    RValue flagged = RValue_Real(2.5);
    flagged.flags = 7;
    RValue highKind = RValue_Real(4.0);
    highKind.kind |= 0x01000000u;
    RValue string = RValue_OfKind(VALUE_STRING);
    string.pRefString = text;
    struct Case {
        const char* name;
        RValue value;
    };
    for (const Case& c : {Case{"real", RValue_Real(-3.25)}, Case{"flags", flagged},
                          Case{"bool", RValue_Bool(1.0)}, Case{"int64", RValue_Int64(1LL << 40)},
                          Case{"int32", RValue_Int32(9)}, Case{"kind bits", highKind},
                          Case{"string", string}, Case{"undefined", RValue_Undefined()}}) {
        SCOPED_TRACE(c.name);
        object->slots[slot] = c.value;
        const int32_t count = text->refCount;
        RValue mine = Run("mine", self, self);
        EXPECT_EQ(text->refCount, count + (c.value.kind == VALUE_STRING ? 1 : 0));
        RValue theirs = Run("theirs", self, self);
        EXPECT_EQ(std::memcmp(&mine, &theirs, sizeof(RValue)), 0);
        EXPECT_EQ(console.TakeErrors(), "");
        RValue_Release(mine);
        RValue_Release(theirs);
        EXPECT_EQ(text->refCount, count);
    }
    // An unset slot is reported, as before.
    object->slots[slot] = RValue_OfKind(VALUE_UNSET);
    RValue mine = Run("mine", self, self);
    EXPECT_NE(console.TakeErrors().find("not set before reading it"), std::string::npos);
    RValue_Release(mine);
    object->slots[slot] = RValue_Real(0.0);
    RefString_Release(text);
}

namespace {

// Built-in variables for the self-variable steps: one without a setter, a getter and a setter
// that fail, a getter that leaves its value unset and one that gives a string.
bool FailGet(CInstance*, int32_t, RValue*) {
    return false;
}
bool LeaveUnset(CInstance*, int32_t, RValue*) {
    return true;
}
bool GiveText(CInstance*, int32_t, RValue* out) {
    String_MakeValue(out, "seven");
    return true;
}
bool FailSet(CInstance*, int32_t, RValue*) {
    return false;
}
bool GetHalf(CInstance*, int32_t, RValue* out) {
    *out = RValue_Real(0.5);
    return true;
}

// `body` with each "<push V>" and "<pop V flags>" written as a push.v or pop.v.v of self's V
// with the scope in the word (`stackScope` false: the form the run loop makes itself) or with
// the scope -1 pushed before it (the form only the handlers make).
std::string SelfForm(std::string body, bool stackScope) {
    for (size_t at; (at = body.find('<')) != std::string::npos;) {
        const size_t end = body.find('>', at);
        std::istringstream words(body.substr(at + 1, end - at - 1));
        std::string op, name, flag, flags;
        words >> op >> name;
        while (words >> flag)
            flags += " " + flag;
        const std::string line = (op == "push" ? "push.v $" : "pop.v.v $") + name + "$" +
                                 (stackScope ? " scope=stack" : "") + flags;
        body.replace(at, end - at + 1, stackScope ? "push.i -1\n" + line : line);
    }
    return body;
}

} // namespace

// The run loop pushes and stores the running instance's own variables (scope self, no index)
// itself: a user variable's slot, and a built-in variable through its getter and setter. Each
// case runs in that form and in the form that only the handlers run (the scope pushed): the
// same result, reports, position and bounding-box mark of the instance, and user variable.
TEST_F(VMGameTest, SelfVariableStepsMatchTheHandlers) {
    const BuiltinVariableSpan instance = BuiltinVariables_InstanceSpan();
    for (int32_t i = 0; i < instance.count; ++i)
        if (std::string(instance.defs[i].name) == "x" || std::string(instance.defs[i].name) == "y")
            BuiltinVariable_Add(instance.defs[i].name, instance.defs[i].getter,
                                instance.defs[i].setter);
    BuiltinVariable_Add("read_only", GetHalf, nullptr);
    BuiltinVariable_Add("fail_get", FailGet, nullptr);
    BuiltinVariable_Add("leave_unset", LeaveUnset, nullptr);
    BuiltinVariable_Add("give_text", GiveText, nullptr);
    BuiltinVariable_Add("fail_set", GetHalf, FailSet);
    struct Case {
        const char* name;
        const char* body; // returns a value
    };
    const Case cases[] = {
        {"x read", "<push x>\nret.v"},
        {"x += vx", "<push x>\n<push vx>\nadd.v.v\n<pop x>\n<push x>\nret.v"},
        {"x stored unchanged", "<push x>\n<pop x>\n<push y>\nret.v"},
        {"y from a bool", "push.b true\nconv.b.v\n<pop y>\n<push y>\nret.v"},
        {"y from an int64", "push.l -9\nconv.l.v\n<pop y>\n<push y>\nret.v"},
        {"x from an int32", "push.i 12\nconv.i.v\n<pop x>\n<push x>\nret.v"},
        {"x from a string", "push.s \"7\"\nconv.s.v\n<pop x>\n<push x>\nret.v"},
        {"read-only", "push.d 1\nconv.d.v\n<pop read_only>\n<push read_only>\nret.v"},
        {"setter fails", "push.d 1\nconv.d.v\n<pop fail_set>\n<push x>\nret.v"},
        {"getter fails", "<push fail_get>\nret.v"},
        {"getter leaves it unset", "<push leave_unset>\nret.v"},
        {"getter gives a string", "<push give_text>\nret.v"},
        {"vx read", "<push vx>\nret.v"},
        {"vx stored", "push.d 6.5\nconv.d.v\n<pop vx>\n<push vx>\nret.v"},
        {"vx string", "push.s \"abc\"\nconv.s.v\n<pop vx>\n<push vx>\n<push vx>\npopz.v\nret.v"},
        {"vx bool and int64", "push.b true\nconv.b.v\n<pop vx>\npush.l 5\nconv.l.v\n<pop vy>\n"
                              "<push vy>\nret.v"},
        {"vx unset", "<push unset_one>\nret.v"},
        {"not configurable", "push.d 4\nconv.d.v\n<pop vx noconf>\n<push vx>\nret.v"},
    };
    std::vector<AsmEntry> entries = {{"init", "push.d 1.25\nconv.d.v\npop.v.v $vx$\n"
                                              "push.d 2\nconv.d.v\npop.v.v $vy$\n"
                                              "push.d 0\nconv.d.v\npop.v.v $unset_one$\n"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        entries.push_back({"step" + std::to_string(i), SelfForm(cases[i].body, false)});
        entries.push_back({"plain" + std::to_string(i), SelfForm(cases[i].body, true)});
    }
    Load(
        entries, {},
        R"("variables": [{"name": "x", "kind": -6, "slot": -6}, {"name": "y", "kind": -6, "slot": -6},
             {"name": "read_only", "kind": -6, "slot": -6}, {"name": "fail_get", "kind": -6, "slot": -6},
             {"name": "leave_unset", "kind": -6, "slot": -6}, {"name": "give_text", "kind": -6, "slot": -6},
             {"name": "fail_set", "kind": -6, "slot": -6}])");
    CInstance* self = NewSelf();
    auto* object = reinterpret_cast<QFObjectBase*>(self);
    const int32_t unsetSlot = Code_Variable_FindInstance("unset_one");
    ASSERT_GE(unsetSlot, 0);
    struct Outcome {
        std::string result, errors;
        float x, y;
        bool dirty;
        RValue vx;          // a view, never read as a string: the next run may free its text
        std::string vxText; // its text, taken at once when it is a string
    };
    auto run = [&](const std::string& name) {
        Run("init", self, self);
        object->slots[unsetSlot] = RValue_OfKind(VALUE_UNSET);
        self->x = 3.5f;
        self->y = -2.0f;
        self->bboxDirty = false;
        console.TakeErrors();
        RValue result = Run(name, self, self);
        std::string errors = console.TakeErrors();
        // The reports name the code entry: both forms' entries are called the same there.
        for (size_t at; (at = errors.find(name)) != std::string::npos;)
            errors.replace(at, name.size(), "entry");
        Outcome out{result.Kind() == VALUE_STRING
                        ? "string " + TextOf(result)
                        : std::to_string(result.kind) + " " + std::to_string(result.flags) + " " +
                              std::to_string(result.val),
                    errors,
                    self->x,
                    self->y,
                    self->bboxDirty,
                    InstanceVar(self, "vx"),
                    {}};
        if (out.vx.kind == VALUE_STRING) out.vxText = TextOf(out.vx);
        RValue_Release(result);
        return out;
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Outcome step = run("step" + std::to_string(i));
        const Outcome plain = run("plain" + std::to_string(i));
        EXPECT_EQ(step.result, plain.result);
        EXPECT_EQ(step.errors, plain.errors);
        EXPECT_EQ(step.x, plain.x);
        EXPECT_EQ(step.y, plain.y);
        EXPECT_EQ(step.dirty, plain.dirty);
        EXPECT_EQ(step.vx.kind, plain.vx.kind);
        if (step.vx.kind == VALUE_STRING)
            EXPECT_EQ(step.vxText, plain.vxText);
        else
            EXPECT_EQ(step.vx.v64, plain.vx.v64);
    }
    // The string stored into vx holds one reference (its slot's) either way.
    run("step14");
    RefString* text = InstanceVar(self, "vx").pRefString;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->refCount, 1);
    // What the cases show, seen from the handler's side.
    EXPECT_EQ(run("step1").x, 4.75f);
    EXPECT_TRUE(run("step1").dirty);
    EXPECT_FALSE(run("step2").dirty);
    EXPECT_NE(run("step9").errors.find("Variable Get"), std::string::npos);
    EXPECT_NE(run("step8").errors.find("Variable set failed"), std::string::npos);
    EXPECT_NE(run("step16").errors.find("not set before reading it"), std::string::npos);
}

// The run loop makes the sequences of the running instance's own variables at once:
// `V op= W|K|D` stored into a variable (push.v; a push; add or sub; pop.v.v) and a comparison
// of one with K and its branch (push.v; push.i; set.i.v; bt|bf). Each case runs in that form
// and in the handlers' form (the scope pushed), with x, y and the test built-ins registered
// as running no code (x and y as the runner registers them: the loop then goes on without
// reading its frame again) and as not (the `_u` names): the same result, reports, position,
// bounding-box mark, user variables and branch count. The cases where a step must leave an
// instruction to its handler give a string, a bool, an int64, an unset value, a failing getter
// or setter, a read-only or not-configurable store, and the branch whose count pumps the
// window messages. A push or a store alone of a marked built-in is among them.
TEST_F(VMGameTest, SelfSequencesMatchTheHandlers) {
    const char* const marked[] = {"x",           "y",         "read_only", "fail_get",
                                  "leave_unset", "give_text", "fail_set"};
    const BuiltinVariableSpan instance = BuiltinVariables_InstanceSpan();
    for (const bool mark : {true, false}) {
        const std::string suffix = mark ? "" : "_u";
        for (int32_t i = 0; i < instance.count; ++i) {
            const BuiltinVariableDef& def = instance.defs[i];
            if (std::string(def.name) != "x" && std::string(def.name) != "y") continue;
            EXPECT_TRUE(def.runsNoCode);
            BuiltinVariable_Add((def.name + suffix).c_str(), def.getter, def.setter,
                                mark && def.runsNoCode);
        }
        BuiltinVariable_Add(("read_only" + suffix).c_str(), GetHalf, nullptr, mark);
        BuiltinVariable_Add(("fail_get" + suffix).c_str(), FailGet, nullptr, mark);
        BuiltinVariable_Add(("leave_unset" + suffix).c_str(), LeaveUnset, nullptr, mark);
        BuiltinVariable_Add(("give_text" + suffix).c_str(), GiveText, nullptr, mark);
        BuiltinVariable_Add(("fail_set" + suffix).c_str(), GetHalf, FailSet, mark);
    }
    struct Case {
        const char* name;
        const char* body;  // returns a value
        bool pump = false; // run with the branch count one short of a pump of the messages
    };
    const char* const kThen = "\npush.d 1\nconv.d.v\nret.v\n@no:\npush.d 2\nconv.d.v\nret.v";
    const std::string compares[] = {
        std::string("<push x>\npush.i 0\nset.i.v cmp=lt\nbf @no") + kThen,
        std::string("<push x>\npush.i 3\nset.i.v cmp=gt\nbt @no") + kThen,
        std::string("<push y>\npush.i 600\nset.i.v cmp=gt\nbf @no") + kThen,
        std::string("<push vy>\npush.i 2\nset.i.v cmp=eq\nbf @no") + kThen,
        std::string("<push vy>\npush.i 100000\nset.i.v cmp=le\nbt @no") + kThen,
        std::string("push.b true\nconv.b.v\n<pop vy>\n<push vy>\npush.i 1\nset.i.v cmp=ge\n"
                    "bf @no") +
            kThen,
        std::string("push.l 2\nconv.l.v\n<pop vy>\n<push vy>\npush.i 2\nset.i.v cmp=eq\n"
                    "bf @no") +
            kThen,
        std::string("<push give_text>\npush.i 0\nset.i.v cmp=ne\nbf @no") + kThen,
        std::string("<push fail_get>\npush.i 0\nset.i.v cmp=ne\nbf @no") + kThen,
        std::string("<push unset_one>\npush.i 0\nset.i.v cmp=ne\nbf @no") + kThen,
    };
    const Case cases[] = {
        {"x += vx", "<push x>\n<push vx>\nadd.v.v\n<pop x>\n<push x>\nret.v"},
        {"y -= vy", "<push y>\n<push vy>\nsub.v.v\n<pop y>\n<push y>\nret.v"},
        {"vy += 0.5", "<push vy>\npush.d 0.5\nadd.d.v\n<pop vy>\n<push vy>\nret.v"},
        {"vy -= 0.25", "<push vy>\npush.d 0.25\nsub.d.v\n<pop vy>\n<push vy>\nret.v"},
        {"x = vx - 3", "<push vx>\npush.i -3\nsub.i.v\n<pop x>\n<push x>\nret.v"},
        {"vx = x + 100000", "<push x>\npush.i 100000\nadd.i.v\n<pop vx>\n<push vx>\nret.v"},
        {"y = x + vy", "<push x>\n<push vy>\nadd.v.v\n<pop y>\n<push y>\nret.v"},
        {"x = x + x", "<push x>\n<push x>\nadd.v.v\n<pop x>\n<push x>\nret.v"},
        {"x unchanged", "<push x>\npush.i 0\nadd.i.v\n<pop x>\n<push y>\nret.v"},
        {"vx a string", "push.s \"abc\"\nconv.s.v\n<pop vx>\n<push vx>\npush.d 0.5\nadd.d.v\n"
                        "<pop vy>\n<push vy>\nret.v"},
        {"string + string", "push.s \"ab\"\nconv.s.v\n<pop vx>\n<push vx>\n<push vx>\nadd.v.v\n"
                            "<pop vy>\n<push vy>\nret.v"},
        {"vx a bool", "push.b true\nconv.b.v\n<pop vx>\n<push vx>\npush.d 0.5\nadd.d.v\n"
                      "<pop vy>\n<push vy>\nret.v"},
        {"vy a bool on the right", "push.b true\nconv.b.v\n<pop vy>\n<push x>\n<push vy>\n"
                                   "add.v.v\n<pop x>\n<push x>\nret.v"},
        {"vx from a long", "push.l 4\nconv.l.v\n<pop vx>\n<push vx>\npush.i 1\nadd.i.v\n<pop vy>\n"
                           "<push vy>\nret.v"},
        {"unset on the left", "<push unset_one>\npush.i 1\nadd.i.v\n<pop vx>\n<push vx>\nret.v"},
        {"unset on the right", "<push x>\n<push unset_one>\nadd.v.v\n<pop x>\n<push x>\nret.v"},
        {"getter fails", "<push fail_get>\npush.i 1\nadd.i.v\n<pop vx>\n<push vx>\nret.v"},
        {"getter leaves it unset", "<push x>\n<push leave_unset>\nadd.v.v\n<pop x>\n<push x>\n"
                                   "ret.v"},
        {"getter gives a string", "<push give_text>\npush.d 1\nadd.d.v\n<pop vx>\n<push vx>\n"
                                  "ret.v"},
        {"setter fails", "<push x>\npush.i 1\nadd.i.v\n<pop fail_set>\n<push x>\nret.v"},
        {"read-only", "<push x>\npush.i 1\nadd.i.v\n<pop read_only>\n<push read_only>\nret.v"},
        {"read-only on the left", "<push read_only>\n<push vx>\nadd.v.v\n<pop y>\n<push y>\n"
                                  "ret.v"},
        {"not configurable", "<push vy>\npush.d 4\nadd.d.v\n<pop vx noconf>\n<push vx>\nret.v"},
        {"compare x", compares[0].c_str()},
        {"compare x, bt", compares[1].c_str()},
        {"compare y", compares[2].c_str()},
        {"compare vy", compares[3].c_str()},
        {"compare vy, 32-bit K", compares[4].c_str()},
        {"compare a bool", compares[5].c_str()},
        {"compare an int64", compares[6].c_str()},
        {"compare a string", compares[7].c_str()},
        {"compare, getter fails", compares[8].c_str()},
        {"compare unset", compares[9].c_str()},
        {"compare x at the pump", compares[0].c_str(), true},
        {"compare vy at the pump", compares[3].c_str(), true},
        {"y stored alone from a bool", "push.b true\nconv.b.v\n<pop y>\n<push y>\nret.v"},
        {"x stored alone from a string", "push.s \"7\"\nconv.s.v\n<pop x>\n<push x>\nret.v"},
        {"a failing store alone", "push.d 1\nconv.d.v\n<pop fail_set>\n<push x>\nret.v"},
        // Stored into the variable read: a user variable's number is written in place.
        {"vx += vy", "<push vx>\n<push vy>\nadd.v.v\n<pop vx>\n<push vx>\nret.v"},
        {"vy -= vx", "<push vy>\n<push vx>\nsub.v.v\n<pop vy>\n<push vy>\nret.v"},
        {"vy -= 3", "<push vy>\npush.i -3\nsub.i.v\n<pop vy>\n<push vy>\nret.v"},
        {"vx = vx + vx", "<push vx>\n<push vx>\nadd.v.v\n<pop vx>\n<push vx>\nret.v"},
        {"vx += x", "<push vx>\n<push x>\nadd.v.v\n<pop vx>\n<push vx>\nret.v"},
        {"vx += vy, vy a bool", "push.b true\nconv.b.v\n<pop vy>\n<push vx>\n<push vy>\n"
                                "add.v.v\n<pop vx>\n<push vx>\nret.v"},
        {"vx += vy, vy an int64", "push.l 3\nconv.l.v\n<pop vy>\n<push vx>\n<push vy>\n"
                                  "add.v.v\n<pop vx>\n<push vx>\nret.v"},
        {"vx += 1, vx an int64", "push.l 4\nconv.l.v\n<pop vx>\n<push vx>\npush.i 1\nadd.i.v\n"
                                 "<pop vx>\n<push vx>\nret.v"},
        {"vx += 0.5, vx a string", "push.s \"ab\"\nconv.s.v\n<pop vx>\n<push vx>\npush.d 0.5\n"
                                   "add.d.v\n<pop vx>\n<push vx>\nret.v"},
        {"vx += vy, vy a string", "push.s \"ab\"\nconv.s.v\n<pop vy>\n<push vx>\n<push vy>\n"
                                  "add.v.v\n<pop vx>\n<push vx>\nret.v"},
        {"unset += 1", "<push unset_one>\npush.i 1\nadd.i.v\n<pop unset_one>\n<push vx>\nret.v"},
        {"vx += unset", "<push vx>\n<push unset_one>\nadd.v.v\n<pop vx>\n<push vx>\nret.v"},
    };
    // The same body with the unmarked built-ins.
    auto unmarked = [&](std::string body) {
        for (const char* name : marked)
            for (const char* op : {"<push ", "<pop "})
                for (size_t at = 0;
                     (at = body.find(op + std::string(name) + ">", at)) != std::string::npos;)
                    body.insert(at += std::strlen(op) + std::strlen(name), "_u");
        return body;
    };
    std::vector<AsmEntry> entries = {{"init", "push.d 1.25\nconv.d.v\npop.v.v $vx$\n"
                                              "push.d 2\nconv.d.v\npop.v.v $vy$\n"
                                              "push.d 0\nconv.d.v\npop.v.v $unset_one$\n"}};
    const char* const forms[] = {"step", "plain", "step_u", "plain_u"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string number = std::to_string(i);
        entries.push_back({forms[0] + number, SelfForm(cases[i].body, false)});
        entries.push_back({forms[1] + number, SelfForm(cases[i].body, true)});
        entries.push_back({forms[2] + number, SelfForm(unmarked(cases[i].body), false)});
        entries.push_back({forms[3] + number, SelfForm(unmarked(cases[i].body), true)});
    }
    std::string variables = R"("variables": [)";
    for (const char* suffix : {"", "_u"})
        for (const char* name : marked)
            variables += std::string(variables.back() == '[' ? "" : ", ") + R"({"name": ")" + name +
                         suffix + R"(", "kind": -6, "slot": -6})";
    Load(entries, {}, variables + "]");
    CInstance* self = NewSelf();
    auto* object = reinterpret_cast<QFObjectBase*>(self);
    const int32_t unsetSlot = Code_Variable_FindInstance("unset_one");
    ASSERT_GE(unsetSlot, 0);
    struct Outcome {
        std::string result, errors;
        float x, y;
        bool dirty;
        std::string vx, vy;
        uint32_t branches;
    };
    auto text = [](const RValue& value) {
        return value.Kind() == VALUE_STRING
                   ? "string " + TextOf(value)
                   : std::to_string(value.kind) + " " + std::to_string(value.flags) + " " +
                         std::to_string(value.v64);
    };
    auto run = [&](const std::string& name, bool pump) {
        Run("init", self, self);
        object->slots[unsetSlot] = RValue_OfKind(VALUE_UNSET);
        self->x = 3.5f;
        self->y = 602.0f;
        self->bboxDirty = false;
        console.TakeErrors();
        VM_BranchCount = pump ? 4095 : 10;
        RValue result = Run(name, self, self);
        std::string errors = console.TakeErrors();
        // The reports name the code entry and the variable: both forms' are called the same.
        for (const std::string& from : {name, std::string("_u")})
            for (size_t at; (at = errors.find(from)) != std::string::npos;)
                errors.replace(at, from.size(), from == name ? "entry" : "");
        Outcome out{text(result),
                    errors,
                    self->x,
                    self->y,
                    self->bboxDirty,
                    text(InstanceVar(self, "vx")),
                    text(InstanceVar(self, "vy")),
                    VM_BranchCount};
        RValue_Release(result);
        return out;
    };
    // Each form against the handlers' form with the same built-ins; the two handlers' forms
    // against each other but for the reports (which give a built-in's index).
    const int pairs[][2] = {{0, 1}, {2, 3}, {3, 1}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        for (const auto& pair : pairs) {
            SCOPED_TRACE(std::string(cases[i].name) + ", " + forms[pair[0]]);
            const Outcome other = run(forms[pair[0]] + std::to_string(i), cases[i].pump);
            const Outcome plain = run(forms[pair[1]] + std::to_string(i), cases[i].pump);
            EXPECT_EQ(other.result, plain.result);
            if (pair[0] != 3) {
                EXPECT_EQ(other.errors, plain.errors);
            }
            EXPECT_EQ(other.x, plain.x);
            EXPECT_EQ(other.y, plain.y);
            EXPECT_EQ(other.dirty, plain.dirty);
            EXPECT_EQ(other.vx, plain.vx);
            EXPECT_EQ(other.vy, plain.vy);
            EXPECT_EQ(other.branches, plain.branches);
        }
    }
    // What the cases show, seen from the handlers' side.
    EXPECT_EQ(run("step0", false).x, 4.75f);
    EXPECT_TRUE(run("step0", false).dirty);
    EXPECT_FALSE(run("step8", false).dirty);
    EXPECT_EQ(run("step2", false).vy, text(RValue_Real(2.5)));
    EXPECT_EQ(run("step23", false).result, text(RValue_Real(2.0)));
    EXPECT_EQ(run("step25", false).result, text(RValue_Real(1.0)));
    EXPECT_EQ(run("step25", false).branches, 11u);
    EXPECT_NE(run("step16", false).errors.find("Variable Get"), std::string::npos);
    EXPECT_NE(run("step19", false).errors.find("Variable set failed"), std::string::npos);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = cases[i].name;
        const std::string step = "step" + std::to_string(i);
        if (name == "vx += vy") {
            EXPECT_EQ(run(step, false).vx, text(RValue_Real(3.25)));
        }
        if (name == "vy -= 3") {
            EXPECT_EQ(run(step, false).vy, text(RValue_Real(5.0)));
        }
    }
    // The strings that the string cases leave in vx and vy hold one reference each (their
    // slot's), in either form.
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        EXPECT_EQ(run(form + std::string("10"), false).vy, "string abab");
        for (const char* name : {"vx", "vy"}) {
            RefString* held = InstanceVar(self, name).pRefString;
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(held->refCount, 1);
        }
    }
}

TEST_F(VMGameTest, ArrayElementsAreWrittenAndReadThroughIndexOnTheStack) {
    Load({{"main", R"(
        push.i 3
        push.s "x"
        conv.s.v
        pop.i.v $list$ scope=global index   ; value on top, then the index
        push.d 9
        conv.d.v
        push.i 32001
        pop.v.v $list$ scope=global index   ; index on top, then the value
        push.i 3
        push.v $list$ scope=global index
        pop.v.v $first$ scope=global
        push.i 32001
        push.v $list$ scope=global index
        pop.v.v $second$ scope=global
        push.i 5
        push.v $list$ scope=global index
        popz.v
    )"}});
    Run("main");
    EXPECT_EQ(TextOf(Global("first")), "x");
    EXPECT_EQ(Global("second").val, 9.0);
    EXPECT_NE(console.TakeErrors().find("Push :: Execution Error - Variable Index [0,5] out of "
                                        "range [2,4] - -5.list(100000,5)"),
              std::string::npos);
    RValue list = Global("list");
    ASSERT_EQ(list.Kind(), VALUE_ARRAY);
    EXPECT_EQ(list.pRefArray->rowCount, 2);
    EXPECT_EQ(TextOf(list.pRefArray->rows[0].items[3]), "x");
    EXPECT_EQ(list.pRefArray->rows[1].items[1].val, 9.0);
}

TEST_F(VMGameTest, ScriptCallsPassArgumentsAndReturnValues) {
    Load({{"main", R"(
            push.d 4
            conv.d.v
            push.d 3
            conv.d.v
            call.i add2 argc=2          ; first argument on top: add2(3, 4)
            call.i show_debug_message argc=1
            popz.v
            push.d 20
            conv.d.v
            push.d 1
            conv.d.v
            push.i 0                    ; add2 is script 0
            conv.i.v
            call.i script_execute argc=3
            call.i show_debug_message argc=1
            popz.v
            call.i nothing argc=0
            call.i show_debug_message argc=1
            popz.v
        )"},
          {"add2", R"(
            push.b.v $argument0$
            push.d 10
            mul.d.v
            push.b.v $argument1$
            add.v.v
            ret.v
        )",
           2},
          {"nothing", "push.d 5\nconv.d.v\npopz.v\n"}},
         {{"add2", "add2"}, {"nothing", "nothing"}});
    Run("main");
    EXPECT_EQ(console.Debug(), "34\n30\n0\n");
}

TEST_F(VMGameTest, CallsRestoreTheCallersArgumentsAndReleaseTheCallees) {
    Load({{"main", R"(
            push.s "inner"
            conv.s.v
            call.i echo argc=1
            popz.v
            push.b.v $argument0$
            ret.v
        )"},
          {"echo", "push.b.v $argument0$\nret.v\n", 1}},
         {{"echo", "echo"}}, kBuiltins);
    RValue arg = StringValue("outer");
    RValue result = RValue_OfKind(VALUE_UNSET);
    VM_ExecCode(Code("main"), nullptr, nullptr, &result, nullptr, 1, &arg, 0, nullptr);
    EXPECT_EQ(TextOf(result), "outer");
    EXPECT_EQ(arg.pRefString->refCount, 2); // the argument and the result
    RValue_Release(result);
    RValue_Release(arg);
}

// A script call that returns gives back what each of its arguments held, whatever their mix
// of kinds (a number, a string, an array), once per call, and nothing of the caller's.
TEST_F(VMGameTest, AReturningCallGivesBackWhatEachArgumentHeld) {
    Load({{"main", R"(
            push.b.v $argument1$
            push.b.v $argument0$
            push.d 2.5
            conv.d.v
            call.i three argc=3
            push.b.v $argument1$
            push.b.v $argument0$
            push.d 0.5
            conv.d.v
            call.i three argc=3
            add.v.v
            ret.v
        )"},
          {"three", "push.b.v $argument0$\nret.v\n", 3}},
         {{"three", "three"}}, kBuiltins);
    RValue args[2] = {StringValue("held"), RValue_OfKind(VALUE_ARRAY)};
    args[1].pRefArray = RefArray_New(nullptr);
    RValue result = RValue_OfKind(VALUE_UNSET);
    VM_ExecCode(Code("main"), nullptr, nullptr, &result, nullptr, 2, args, 0, nullptr);
    EXPECT_EQ(result.val, 3.0);
    EXPECT_EQ(args[0].pRefString->refCount, 1); // only the test's own references are left
    EXPECT_EQ(args[1].pRefArray->refCount, 1);
    RValue_Release(args[0]);
    RValue_Release(args[1]);
}

// A run that an error stops gives back what its code still held: the caller's value
// beneath its call, the callee's string and value beneath the failing division.
TEST_F(VMGameTest, AnErrorReleasesTheValuesAndStringsLeftOnTheStack) {
    Load({{"main", R"(
            push.b.v $argument0$
            push.b.v $argument0$
            call.i fail argc=1
            popz.v
        )"},
          {"fail", R"(
            push.b.v $argument0$
            push.b.v $argument0$
            conv.v.s
            push.i 7
            push.i 0
            div.i.i
            popz.i
            popz.s
            ret.v
        )",
           1}},
         {{"fail", "fail"}}, kBuiltins);
    RValue arg = StringValue("held");
    RValue result = RValue_OfKind(VALUE_UNSET);
    VM_ExecCode(Code("main"), nullptr, nullptr, &result, nullptr, 1, &arg, 0, nullptr);
    EXPECT_NE(console.TakeErrors().find("DoDiv :: Divide by zero"), std::string::npos);
    EXPECT_EQ(result.kind, VALUE_UNSET); // no result
    EXPECT_EQ(arg.pRefString->refCount, 1); // only the test's own reference is left
    RValue_Release(arg);
}

// The failing instruction's own items go too: the arguments of a script_execute whose script
// does not exist (with a constant index, which the loop may call by itself, and a computed
// one), a failing callee's, the text that conv makes of an array after its report, and an
// array that stays a variable. The test's string, passed to each, is held by the test alone
// afterwards, and repeated runs leave the tracked total as it was.
TEST_F(VMGameTest, AnErrorReleasesTheFailingInstructionsItems) {
    // The test's string lies beneath the failing instruction's items in each entry, and is
    // the called script's argument in the first three.
    const std::string held = "push.b.v $argument0$\npush.b.v $argument0$\n";
    const std::string drop = "popz.v\nret.v\n";
    Load({{"fail",
           held + "conv.v.s\npush.i 7\npush.i 0\ndiv.i.i\npopz.i\n"
                  "popz.s\nret.v\n",
           1},
          {"missing", held + "push.i 100000\nconv.i.v\ncall.i script_execute argc=2\n" + drop},
          {"computed", held +
                           "push.d 9\nconv.d.v\npush.d 90000\nconv.d.v\nadd.v.v\n"
                           "call.i script_execute argc=2\n" +
                           drop},
          {"callee", held + "push.i 0\nconv.i.v\ncall.i script_execute argc=2\n" + drop},
          {"arrayText", held +
                            "push.d 6\nconv.d.v\ncall.i test_value argc=1\nconv.v.s\n"
                            "conv.s.v\npopz.v\n" +
                            drop},
          {"arrayValue", held +
                             "push.d 6\nconv.d.v\ncall.i test_value argc=1\nconv.v.v\n"
                             "popz.v\n" +
                             drop}},
         {{"fail", "fail"}}, kBuiltins);
    const struct {
        const char* entry;
        const char* error;
    } cases[] = {{"missing", "call to non-existent script"},
                 {"computed", "call to non-existent script"},
                 {"callee", "DoDiv :: Divide by zero"},
                 {"arrayText", "DoConv :1: illegal array use"},
                 {"arrayValue", "DoConv :: Execution Error"}};
    RValue arg;
    auto run = [&](const char* entry) {
        RValue result = RValue_OfKind(VALUE_UNSET);
        VM_ExecCode(Code(entry), nullptr, nullptr, &result, nullptr, 1, &arg, 0, nullptr);
        EXPECT_EQ(result.kind, VALUE_UNSET); // no result
        return console.TakeErrors();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        arg = StringValue("held");
        const std::string errors = run(c.entry); // (may grow tables that never shrink)
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
        EXPECT_EQ(arg.pRefString->refCount, 1); // only the test's own reference is left
        const int32_t before = MemoryManager::TotalInUse();
        for (int round = 0; round < 3; ++round)
            run(c.entry);
        EXPECT_EQ(MemoryManager::TotalInUse(), before);
        EXPECT_EQ(arg.pRefString->refCount, 1);
        RValue_Release(arg);
    }
}

TEST_F(VMGameTest, ScriptExecuteFromNativeCodeHandsOverItsArguments) {
    Load({{"pair", "push.b.v $argument1$\npush.b.v $argument0$\nadd.v.v\nret.v\n", 2}},
         {{"pair", "pair"}}, kBuiltins);
    RValue args[2] = {StringValue("x"), StringValue("y")};
    RValue result = RValue_OfKind(VALUE_UNSET);
    ASSERT_TRUE(Script_Execute(Script_Find("pair"), nullptr, nullptr, 2, &result, args));
    EXPECT_EQ(TextOf(result), "yx");
    EXPECT_EQ(args[0].kind, VALUE_UNDEFINED); // consumed
    EXPECT_EQ(VM_ArgCount, 0);
    RValue_Release(result);
}

TEST_F(VMGameTest, GivenLocalsAreLeftAliveAndSelfHeadsTheScopeChain) {
    Load({{"main", R"(
            push.d 3
            conv.d.v
            pop.v.v $n$ scope=local
            push.v $v$ scope=-11
            ret.v
        )"}});
    CInstance* self = NewSelf();
    auto* selfObject = reinterpret_cast<QFObjectBase*>(self);
    selfObject->slots[Code_Variable_FindInstance("v")] = RValue_Real(8);
    QFObjectBase* outer = QFObjectBase_Alloc(4, VALUE_UNSET);
    VM_ScopeHead = outer;
    QFObjectBase* locals = QFObjectBase_Alloc(2, VALUE_UNSET);
    RValue result = RValue_OfKind(VALUE_UNSET);
    VM_ExecCode(Code("main"), self, self, &result, locals, 0, nullptr, 1, nullptr);
    EXPECT_EQ(result.val, 8.0);
    EXPECT_EQ(locals->slots[0].val, 3.0); // still alive, written by the run
    EXPECT_EQ(VM_ScopeHead, outer);
    EXPECT_EQ(selfObject->outerScope, outer);
    delete locals;
    VM_ScopeHead = nullptr;
    delete outer;
}

TEST_F(VMGameTest, BuiltinCallReleasesItsArgumentsAndLeavesOneResult) {
    Load({{"main", R"(
            push.s "ab"
            conv.s.v
            call.i test_twice argc=1
            pop.v.v $twice$ scope=global
            push.d 3
            conv.d.v
            push.d 2
            conv.d.v
            push.d 1
            conv.d.v
            call.i test_sum argc=3
            ret.v
        )"}});
    RValue result = Run("main");
    EXPECT_EQ(result.val, 6.0);
    EXPECT_EQ(TextOf(Global("twice")), "abab");
    EXPECT_EQ(Global("twice").pRefString->refCount, 1);
}

// The run loop makes a built-in call itself when the arguments lie on a value boundary; off
// one (a 4-byte item pushed before them) the handler makes it. Either way: the routine on the
// arguments, its entry on top of the stack trace while it runs and gone after, the
// arguments released and one result in their place, the items beneath left as they were.
TEST_F(VMGameTest, BuiltinCallsOnAndOffAValueBoundaryGiveTheSame) {
    struct Case {
        const char* name;
        const char* below; // pushed before the arguments
        const char* call;  // the arguments and the call
        const char* after; // takes the items below back off (the result is in $r$)
        const char* result;
    };
    const char* const kSum = "push.d 2\nconv.d.v\npush.d 1\nconv.d.v\ncall.i test_sum argc=2\n";
    const char* const kTrace = "push.s \"ab\"\nconv.s.v\ncall.i test_trace argc=1\n";
    const std::string dropped = std::string(kSum) + "popz.v\npush.d 5\nconv.d.v\n";
    const char* const kDropped = dropped.c_str();
    const char* const kTextDropped =
        "push.s \"ab\"\nconv.s.v\ncall.i test_twice argc=1\npopz.v\npush.d 5\nconv.d.v\n";
    const Case cases[] = {
        {"sum, on a boundary", "", kSum, "", "3"},
        {"sum, off a boundary", "push.i 7\n", kSum, "popz.i\n", "3"},
        {"no arguments, on a boundary", "", "call.i test_sum argc=0\n", "", "0"},
        {"no arguments, off a boundary", "push.i 7\n", "call.i test_sum argc=0\n", "popz.i\n", "0"},
        {"trace, on a boundary", "", kTrace, "", "test_trace|test_trace"},
        {"trace, off a boundary", "push.i 7\n", kTrace, "popz.i\n", "test_trace|test_trace"},
        // A result that the code drops (a real at once after the call, a string by popz).
        {"sum dropped, on a boundary", "", kDropped, "", "5"},
        {"sum dropped, off a boundary", "push.i 7\n", kDropped, "popz.i\n", "5"},
        {"text dropped, on a boundary", "", kTextDropped, "", "5"},
        {"text dropped, off a boundary", "push.i 7\n", kTextDropped, "popz.i\n", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load({{"main", std::string(c.below) + c.call + "pop.v.v $r$ scope=global\n" + c.after +
                           "push.s \"end\"\nconv.s.v\nret.v\n"}});
        const StackTraceEntry* const head = StackTrace_Head;
        RValue result = Run("main");
        EXPECT_EQ(TextOf(result), "end");
        RValue_Release(result);
        EXPECT_EQ(StackTrace_Head, head);
        RValue r = Global("r");
        const std::string text =
            r.kind == VALUE_STRING ? TextOf(r) : std::to_string(static_cast<int>(r.val));
        EXPECT_EQ(text.substr(0, std::string(c.result).size()), c.result);
        if (r.kind == VALUE_STRING) {
            EXPECT_EQ(r.pRefString->refCount, 1);
        }
    }
}

TEST_F(VMGameTest, BranchesLoopAndFallThrough) {
    Load({{"main", R"(
            push.d 0
            conv.d.v
            pop.v.v $i$ scope=local
            push.d 0
            conv.d.v
            pop.v.v $sum$ scope=local
        @loop:
            push.l.v $i$
            push.i 5
            set.i.v cmp=lt
            bf @done
            push.l.v $sum$
            push.l.v $i$
            add.v.v
            pop.v.v $sum$ scope=local
            push.l.v $i$
            push.i 1
            add.i.v
            pop.v.v $i$ scope=local
            b @loop
        @done:
            push.l.v $sum$
            push.i 10
            set.i.v cmp=eq
            bt @yes
            push.s "no"
            conv.s.v
            ret.v
        @yes:
            push.s "yes"
            conv.s.v
            ret.v
        )"}});
    RValue result = Run("main");
    EXPECT_EQ(TextOf(result), "yes");
    RValue_Release(result);
}

TEST_F(VMGameTest, ExitEndsTheCodeAndAScriptThatFallsOffReturnsZero) {
    Load({{"main", R"(
            call.i quits argc=0
            call.i show_debug_message argc=1
            popz.v
            exit.i
            push.s "never"
            conv.s.v
            call.i show_debug_message argc=1
        )"},
          {"quits",
           "push.s \"left\"\nconv.s.v\ncall.i show_debug_message argc=1\npopz.v\nexit.i\n"}},
         {{"quits", "quits"}});
    Run("main");
    EXPECT_EQ(console.Debug(), "left\n0\n");
}

TEST_F(VMGameTest, EntryAtTheEndRunsNothingAndLeavesTheResult) {
    Load({{"main", "push.d 1\nconv.d.v\n"}}, {}, "");
    CCode* code = Code("main");
    code->codeWord = code->byteCode->length;
    RValue result = RValue_Real(-7);
    Code_Execute(nullptr, nullptr, code, &result, 0);
    EXPECT_EQ(result.val, -7.0);
}

TEST_F(VMGameTest, TraceNamesEveryBlockAndCall) {
    Load({{"main", "call.i s argc=0\npopz.v\n"}, {"s", "push.d 1\nconv.d.v\nret.v\n"}},
         {{"s", "s"}});
    VM_TraceCalls = true;
    Run("main");
    EXPECT_EQ(console.Main(), "script = main\nscript call = s\n");
}

TEST_F(VMGameTest, TraceComesFromTheCommandLine) {
    Runner_ParseCommandLine("-trace");
    VM_Init();
    EXPECT_TRUE(VM_TraceCalls);
    Runner_ParseCommandLine("");
    VM_Init();
    EXPECT_FALSE(VM_TraceCalls);
}

TEST_F(VMGameTest, TraceCodeDisassemblesEachBlockBeforeItRuns) {
    Load({{"main", "push.d 2\nconv.d.v\nret.v\n"}});
    VM_TraceCode = true;
    Run("main");
    EXPECT_EQ(console.Main(), Disassembly("main"));
}

TEST_F(VMGameTest, ValueStackGrowsAndKeepsArgumentsAndRecords) {
    // 2,000 pushes (32,000 bytes) inside a called script, then its arguments are read back.
    std::string pushes;
    for (int i = 0; i < 2000; ++i)
        pushes += "push.d 1\nconv.d.v\n";
    for (int i = 0; i < 1999; ++i)
        pushes += "add.v.v\n";
    Load({{"main", R"(
            push.s "b"
            conv.s.v
            push.s "a"
            conv.s.v
            call.i deep argc=2
            ret.v
        )"},
          {"deep", pushes + R"(
            pop.v.v $n$ scope=local
            push.b.v $argument0$
            push.b.v $argument1$
            add.v.v
            push.l.v $n$
            call.i test_twice argc=1        ; a string of the count twice
            popz.v
            ret.v
        )",
           2}},
         {{"deep", "deep"}}, kBuiltins);
    RValue result = Run("main");
    EXPECT_EQ(console.TakeErrors(), "");
    EXPECT_EQ(TextOf(result), "ab");
    RValue_Release(result);
}

TEST_F(VMGameTest, WideDupGrowsTheStackBeforeWriting) {
    std::string text = "push.d 1\nconv.d.v\n";
    for (int i = 0; i < 200; ++i)
        text += "dup.v imm=255\n"; // 256 values a time: 4 KiB
    text += "ret.v\n";
    verifyCode = false; // the dups reach below the one value: the loader refuses that
    Load({{"main", text}});
    RValue result = Run("main");
    EXPECT_EQ(result.val, 1.0);
}

// A message box that records what it was asked to show.
struct RecordedBox {
    static inline std::string caption, text;
    static bool Has() { return true; }
    static int Show(const char* c, const char* t, const MessageBoxButton*, int) {
        caption = c;
        text = t;
        return 1;
    }
    static bool Clip(const char*) { return false; }
};
const MessageBoxBackend kRecordedBox = {"recorded", RecordedBox::Has, RecordedBox::Show,
                                        RecordedBox::Clip};

TEST_F(VMGameTest, DeepBytecodeRecursionEndsTheRunWithStackOverflow) {
    Load({{"main",
           "push.s \"x\"\nconv.s.v\ncall.i down argc=1\npopz.v\npush.d 1\nconv.d.v\nret.v\n"},
          {"down", "push.s \"y\"\nconv.s.v\ncall.i down argc=1\nret.v\n", 1}},
         {{"down", "down"}});
    MessageBox_SetBackend(&kRecordedBox);
    RecordedBox::caption.clear();
    RValue result = Run("main");
    EXPECT_EQ(RecordedBox::caption, "Stack overflow...");
    EXPECT_EQ(RecordedBox::text, "down");
    EXPECT_EQ(result.kind, VALUE_UNSET); // the run ended without a value
    EXPECT_EQ(VM_TotalDepth, 0);
    // A later run starts afresh and gives back every callee's locals and arguments. (The
    // first run grew the object table, which never shrinks, and filled the free list of
    // script objects, so the totals are compared around the second run.)
    int32_t before = MemoryManager::TotalInUse();
    RecordedBox::caption.clear();
    EXPECT_EQ(Run("down", nullptr, nullptr).kind, VALUE_UNSET);
    EXPECT_EQ(RecordedBox::caption, "Stack overflow...");
    EXPECT_EQ(MemoryManager::TotalInUse(), before);
}

namespace {
int g_nativeScript = -1;
// A built-in that runs a script again natively (as event_perform or script_execute from
// native code would), so that every level nests a new run.
void TestRecurse(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
    Script_Execute(g_nativeScript, self, other, 0, &result, nullptr);
}
} // namespace

TEST_F(VMGameTest, DeepNativeRecursionEndsWithStackOverflowNotACrash) {
    Load({{"main", "call.i again argc=0\npopz.v\npush.d 5\nconv.d.v\nret.v\n"},
          {"again", "call.i test_sum argc=0\npopz.v\nexit.i\n"}},
         {{"again", "again"}});
    // test_sum's slot is reused for the recursing built-in.
    Function_Replace("test_sum", TestRecurse);
    g_nativeScript = Script_Find("again");
    MessageBox_SetBackend(&kRecordedBox);
    RecordedBox::caption.clear();
    RValue result = Run("main");
    EXPECT_EQ(RecordedBox::caption, "Stack overflow...");
    EXPECT_EQ(result.val, 5.0); // every level returned in order
    EXPECT_EQ(VM_TotalDepth, 0);
}

namespace {
int g_nestLeft = 0;
std::vector<int32_t> g_nestTotals;
// Records the tracked total, then runs script "again" natively once more while levels are left.
void TestNest(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
    g_nestTotals.push_back(MemoryManager::TotalInUse());
    if (g_nestLeft-- > 0) Script_Execute(Script_Find("again"), self, other, 0, &result, nullptr);
}
} // namespace

// Runs of each nesting level reuse one value-stack block; the blocks count in the tracked
// total exactly while a run holds them, as blocks of their own did: every level adds the same
// bytes, also past the levels that keep a block, and each run gives everything back. A
// stack grown past its first block, a run whose arguments need a larger block, and a plain
// run after them give the same results each time.
TEST_F(VMGameTest, ValueStackBlocksCountWhileHeldAndReturnTheSameResults) {
    std::string pushes;
    for (int i = 0; i < 2000; ++i)
        pushes += "push.d 1\nconv.d.v\n";
    for (int i = 0; i < 1999; ++i)
        pushes += "add.v.v\n";
    Load({{"main", "call.i again argc=0\npopz.v\npush.d 5\nconv.d.v\nret.v\n"},
          {"again", "call.i test_sum argc=0\npopz.v\nexit.i\n"},
          {"deep", pushes + "ret.v\n"},
          {"args", "push.b.v $argument0$\nret.v\n"},
          {"plain", "push.d 7\nconv.d.v\nret.v\n"}},
         {{"again", "again"}}, kBuiltins);
    Function_Replace("test_sum", TestNest); // test_sum's slot is reused for the nesting one
    constexpr int kLevels = 24;             // past the levels that keep a block
    std::vector<RValue> many(2000, RValue_Real(3.0)); // 32,000 bytes of arguments
    struct Case {
        const char* entry;
        int argc;
        double expected;
    };
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : {Case{"main", 0, 5.0}, Case{"deep", 0, 2000.0},
                              Case{"args", 2000, 3.0}, Case{"plain", 0, 7.0}}) {
            SCOPED_TRACE(std::string(c.entry) + " round " + std::to_string(round));
            g_nestLeft = kLevels;
            g_nestTotals.clear();
            const int32_t before = MemoryManager::TotalInUse();
            RValue result = RValue_OfKind(VALUE_UNSET);
            VM_ExecCode(Code(c.entry), nullptr, nullptr, &result, nullptr, c.argc,
                        c.argc > 0 ? many.data() : nullptr, 0, nullptr);
            EXPECT_EQ(console.TakeErrors(), "");
            EXPECT_EQ(result.kind, VALUE_REAL);
            EXPECT_EQ(result.val, c.expected);
            EXPECT_EQ(MemoryManager::TotalInUse(), before);
            EXPECT_TRUE(VM_KeptStacksAreZero());
            if (std::string(c.entry) != "main" || round == 0) continue;
            // Locals objects were made in the first round and are kept: from the second on,
            // a level adds its value stack and nothing else that varies.
            ASSERT_EQ(g_nestTotals.size(), static_cast<size_t>(kLevels + 1));
            EXPECT_GE(g_nestTotals[0] - before, VM_STACK_STEP);
            for (int k = 1; k < kLevels; ++k)
                EXPECT_EQ(g_nestTotals[k + 1] - g_nestTotals[k], g_nestTotals[1] - g_nestTotals[0])
                    << "level " << k;
        }
    }
    EXPECT_EQ(VM_TotalDepth, 0);
}

// A run uses only the top part of its level's kept block and widens it when the room runs
// out; what it wrote is zeroed when it ends or leaves the block. Without the loader's stack
// needs (unverified code: every run starts with the smallest part), runs that stay in the
// first part, widen it once or to the whole block, grow past it by pushes or by a wide dup,
// and nest through a built-in, each leave every kept block zero and give the same result
// every round.
TEST_F(VMGameTest, KeptValueStacksAreZeroAfterEveryRun) {
    auto pushes = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "push.d 1\nconv.d.v\n";
        for (int i = 1; i < n; ++i)
            text += "add.v.v\n";
        return text + "ret.v\n";
    };
    std::string dups = "push.d 1\nconv.d.v\n";
    for (int i = 0; i < 5; ++i)
        dups += "dup.v imm=255\n"; // 256 values a time: 4 KiB
    verifyCode = false;
    Load({{"main", "call.i again argc=0\npopz.v\npush.d 5\nconv.d.v\nret.v\n"},
          {"again", "call.i test_sum argc=0\npopz.v\nexit.i\n"},
          {"small", pushes(8)},
          {"wider", pushes(120)},
          {"whole", pushes(900)},
          {"past", pushes(1100)},
          {"dups", dups + "ret.v\n"},
          {"args", "push.b.v $argument0$\nret.v\n"}},
         {{"again", "again"}}, kBuiltins);
    Function_Replace("test_sum", TestNest);
    std::vector<RValue> many(300, RValue_Real(3.0)); // 4,800 bytes of arguments
    struct Case {
        const char* entry;
        int argc;
        int nest;
        double expected;
    };
    for (int round = 0; round < 3; ++round) {
        for (const Case& c :
             {Case{"small", 0, 0, 8.0}, Case{"wider", 0, 0, 120.0}, Case{"whole", 0, 0, 900.0},
              Case{"past", 0, 0, 1100.0}, Case{"dups", 0, 0, 1.0}, Case{"args", 300, 0, 3.0},
              Case{"main", 0, 20, 5.0}, Case{"small", 0, 0, 8.0}}) {
            SCOPED_TRACE(std::string(c.entry) + " round " + std::to_string(round));
            g_nestLeft = c.nest;
            const int32_t before = MemoryManager::TotalInUse();
            RValue result = RValue_OfKind(VALUE_UNSET);
            VM_ExecCode(Code(c.entry), nullptr, nullptr, &result, nullptr, c.argc,
                        c.argc > 0 ? many.data() : nullptr, 0, nullptr);
            EXPECT_EQ(console.TakeErrors(), "");
            EXPECT_EQ(result.kind, VALUE_REAL);
            EXPECT_EQ(result.val, c.expected);
            EXPECT_EQ(MemoryManager::TotalInUse(), before);
            EXPECT_TRUE(VM_KeptStacksAreZero());
        }
    }
    EXPECT_EQ(VM_TotalDepth, 0);
}

namespace {
// The running frame's locals as a real: 100 per slot, plus one per slot not unset.
void TestLocalsState(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const QFObjectBase* locals = VM_CurrentFrame->locals;
    int notUnset = 0;
    for (int32_t i = 0; i < locals->slotCount; ++i)
        if (locals->slots[i].Kind() != VALUE_UNSET) ++notUnset;
    result = RValue_Real(100.0 * locals->slotCount + notUnset);
}
} // namespace

// A run that makes its own locals gets every slot unset, whatever the run before left in
// the object it reuses (a string, a real, an array), and gives them back when it ends by a
// return, by falling off (no result), by an error (quiet or not) or after nested calls and runs: the
// argument's string is held once again, the tracked total and the kept stacks are as
// before, with the script object model off and on.
TEST_F(VMGameTest, RunsGetUnsetLocalsAndGiveThemBackHoweverTheyEnd) {
    const std::string head = "call.i test_sum argc=0\npop.v.v $c$ scope=local\n"
                             "push.b.v $argument0$\npop.v.v $a$ scope=local\n"
                             "push.d 2\nconv.d.v\npop.v.v $b$ scope=local\n";
    Load({{"ret", head + "push.l.v $c$\nret.v\n"},
          {"falls", head + "push.l.v $c$\npopz.v\n"},
          {"array", head + "push.i 5\nconv.i.v\npush.i 3\npop.v.v $a$ scope=local "
                           "index\npush.l.v $c$\nret.v\n"},
          {"fails", head + "push.i 7\npush.i 0\ndiv.i.i\npopz.i\npush.l.v $c$\nret.v\n"},
          {"calls", "push.b.v $argument0$\ncall.i inner argc=1\npopz.v\n" + head +
                        "push.l.v $c$\nret.v\n"},
          {"inner", head + "push.l.v $c$\nret.v\n", 1}},
         {{"inner", "inner"}}, kBuiltins);
    Function_Replace("test_sum", TestLocalsState);
    const double slots = 100.0 * Variable_LocalSlots;
    ASSERT_GE(Variable_LocalSlots, 3);
    struct Case {
        const char* entry;
        bool quiet;
        bool error;
    };
    RValue arg = StringValue("held");
    for (const bool model : {false, true}) {
        Object_ModelOn = model;
        for (int round = 0; round < 3; ++round) {
            for (const Case& c :
                 {Case{"ret", false, false}, Case{"array", false, false},
                  Case{"falls", false, false}, Case{"fails", true, true},
                  Case{"fails", false, true}, Case{"calls", false, false},
                  Case{"ret", false, false}}) {
                SCOPED_TRACE(std::string(c.entry) + (model ? " model" : "") + " round " +
                             std::to_string(round));
                const int32_t before = MemoryManager::TotalInUse();
                VM_QuietErrors = c.quiet;
                RValue result = RValue_OfKind(VALUE_UNSET);
                VM_ExecCode(Code(c.entry), nullptr, nullptr, &result, nullptr, 1, &arg, 0,
                            nullptr);
                VM_QuietErrors = false;
                const bool raised = VM_ErrorRaised; // a quiet error's only mark
                VM_ErrorRaised = false;
                const std::string errors = console.TakeErrors();
                EXPECT_EQ(raised || errors.find("Divide by zero") != std::string::npos, c.error);
                if (c.error || std::string(c.entry) == "falls") {
                    EXPECT_EQ(result.kind, VALUE_UNSET); // no value left on the stack
                } else {
                    EXPECT_EQ(result.kind, VALUE_REAL);
                    // Every slot unset on entry, but the model's slot 0 (the arguments
                    // object).
                    EXPECT_EQ(result.val, slots + (model ? 1 : 0));
                }
                EXPECT_EQ(arg.pRefString->refCount, 1);
                if (round > 0) {
                    EXPECT_EQ(MemoryManager::TotalInUse(), before);
                }
                EXPECT_TRUE(VM_KeptStacksAreZero());
                EXPECT_EQ(VM_TotalDepth, 0);
                EXPECT_EQ(VM_CurrentFrame, nullptr);
                EXPECT_EQ(VM_ArgCount, 0);
            }
        }
    }
    Object_ModelOn = false;
    RValue_Release(arg);
}

TEST_F(VMGameTest, QuietErrorInACalledScriptStopsTheWholeRun) {
    Load({{"main", "call.i bad argc=0\npopz.v\npush.s \"after\"\nconv.s.v\ncall.i "
                   "show_debug_message argc=1\n"},
          {"bad", "push.l.v $unset$\nret.v\n"}},
         {{"bad", "bad"}});
    VM_QuietErrors = true;
    Run("main");
    VM_QuietErrors = false;
    EXPECT_TRUE(VM_ErrorRaised);
    EXPECT_EQ(console.Debug(), "");
    EXPECT_EQ(VM_TotalDepth, 0);
}

TEST_F(VMGameTest, ReadErrorsNameTheVariable) {
    Load({{"local", "push.l.v $nothing$\npopz.v\n"},
          {"global", "push.g.v $nowhere$\npopz.v\n"},
          {"self", "push.v $missing$\npopz.v\n"},
          {"noone", "push.v $x$ scope=noone\npopz.v\n"},
          {"builtin", "push.b.v $test_var$\npopz.v\n"},
          {"object", "push.v $x$ scope=0\npopz.v\n"},
          {"all", "push.d 1\nconv.d.v\npop.v.v $x$ scope=all\n"}});
    CInstance* self = NewSelf();
    const std::pair<const char*, const char*> cases[] = {
        {"local", "local variable nothing(100000, -2147483648) not set before reading it."},
        {"global", "global variable nowhere(100000, -2147483648) not set before reading it."},
        {"self",
         "Variable <unknown_object>.missing(100000, -2147483648) not set before reading it."},
        {"noone", "Unable to find any instance for object index '-4' name '<undefined>'"},
        {"object", "Unable to find any instance for object index '0' name '<undefined>'"},
        {"all",
         "Pop :: Execution Error - Variable references invalid object (-3).<unknown variable>"},
    };
    for (const auto& [entry, message] : cases) {
        Run(entry, self, self);
        std::string errors = console.TakeErrors();
        size_t at = errors.find(message);
        EXPECT_NE(at, std::string::npos) << entry << ": " << errors;
        EXPECT_EQ(errors.find(message, at + 1), std::string::npos) << entry << " reported twice";
    }
    Run("builtin");
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(VMGameTest, FatalErrorEndsTheProcessWithExitCodeMinusOne) {
    // Outside the capture a report ends the process.
    ChildResult child = RunInChild([&] {
        Runner_ReturnToGame = false;
        Load({{"main", "push.s \"a\"\npush.i 3\nmul.i.s\npopz.s\n"}});
        Run("main");
    });
    EXPECT_EQ(child.exitCode, 255);
}

// A number times a string that would pass the strings' limit of 1 GiB is refused as
// string_repeat refuses one, before any of it is made: the report names the size and the
// limit, and the game ends with exit code 1.
TEST_F(VMGameTest, RepetitionPastTheStringLimitIsRefusedLikeStringRepeat) {
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"push.d 536870914\npush.s \"xy\"\nmul.s.d\n",
         "string repetition (*): the result would be 1073741828 bytes long, more than the "
         "1073741824 a string may hold"},
        {"push.d 1073741825\npush.s \"x\"\nmul.s.d\n",
         "string repetition (*): the result would be 1073741825 bytes long"},
        {"push.i 536870914\nconv.i.v\npush.s \"xy\"\nconv.s.v\ncall.i string_repeat argc=2\n"
         "conv.v.s\n",
         "string_repeat: the result would be 1073741828 bytes long, more than the 1073741824 a "
         "string may hold"},
    };
    std::vector<AsmEntry> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({"case" + std::to_string(i), std::string(cases[i].code) + "popz.s\n"});
    // A small repetition still builds its string.
    entries.push_back({"small", "push.d 3\npush.s \"xy\"\nmul.s.d\nconv.s.v\n"
                                "call.i show_debug_message argc=1\npopz.v\n"});
    Load(entries);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].code);
        const std::string entry = "case" + std::to_string(i);
        Run(entry);
        const std::string errors = console.TakeErrors();
        EXPECT_NE(errors.find(cases[i].message), std::string::npos) << errors;
        // Outside the capture the report ends the process.
        ChildResult child = RunInChild([&] {
            Runner_ReturnToGame = false;
            Run(entry);
        });
        EXPECT_EQ(child.exitCode, 1);
    }
    console.Clear();
    Run("small");
    EXPECT_EQ(console.Debug(), "xyxyxy\n");
}

// ---- With-blocks
// ---------------------------------------------------------------------------------

namespace {

// Instances handed out by the test's collection in place of a room's: target -3 gives
// `all`, object 0 gives `object0`, an id its instance.
std::vector<CInstance*> g_all, g_object0;
std::map<int32_t, CInstance*> g_ids;

int32_t TestWithBegin(With_Record* record, CInstance** self, CInstance** other, int32_t target) {
    const std::vector<CInstance*>* found = nullptr;
    std::vector<CInstance*> one;
    if (target == -3)
        found = &g_all;
    else if (target == 0)
        found = &g_object0;
    else if (g_ids.count(target)) {
        one.push_back(g_ids[target]);
        found = &one;
    }
    if (found == nullptr || found->empty()) return With_Begin(record, self, other, target);
    record->savedSelf = *self;
    record->savedOther = *other;
    size_t n = found->size();
    record->list =
        static_cast<CInstance**>(MemoryManager::Alloc(sizeof(CInstance*) * n, "test", 0, true));
    for (size_t k = 1; k < n; ++k)
        record->list[k] = (*found)[k - 1];
    record->cursor = record->list + n;
    *self = found->back();
    *other = record->savedSelf;
    return static_cast<int32_t>(n);
}

// Prints the tag of every instance the with-block visits, then self's and other's tags.
const char kWithProgram[] = R"(
        push.i TARGET
        pushenv @end
    @body:
        push.v $tag$
        call.i show_debug_message argc=1
        popz.v
        push.v $tag$ scope=other
        call.i show_debug_message argc=1
        popz.v
    @end:
        popenv @body
        push.v $tag$
        call.i show_debug_message argc=1
        popz.v
)";

std::string WithProgram(const std::string& target) {
    std::string text = kWithProgram;
    text.replace(text.find("TARGET"), 6, target);
    return text;
}

} // namespace

class WithTest : public VMGameTest {
  protected:
    void SetUp() override {
        VMGameTest::SetUp();
        VM_WithBegin = TestWithBegin;
    }
    void TearDown() override {
        VM_WithBegin = With_Begin;
        g_all.clear();
        g_object0.clear();
        g_ids.clear();
        VMGameTest::TearDown();
    }
    CInstance* Tagged(const char* tag) {
        CInstance* instance = NewSelf();
        auto* object = reinterpret_cast<QFObjectBase*>(instance);
        String_MakeValue(&object->slots[Code_Variable_FindInstance("tag")], tag);
        return instance;
    }
    void LoadTargets() {
        Load({{"all", WithProgram("-3")},
              {"object", WithProgram("0")},
              {"id", WithProgram("100007")},
              {"self", WithProgram("-1")},
              {"other", WithProgram("-2")},
              {"noone", WithProgram("-4")},
              {"unknown", WithProgram("55")},
              {"global", WithProgram("-5")},
              {"local", WithProgram("-7")}});
    }
};

TEST_F(WithTest, AllVisitsTwoInRoomOrderAndMoreFromTheLast) {
    LoadTargets();
    CInstance* me = Tagged("me");
    CInstance* a = Tagged("a");
    CInstance* b = Tagged("b");
    CInstance* c = Tagged("c");
    g_all = {a, b};
    Run("all", me, me);
    EXPECT_EQ(console.Debug(), "a\nme\nb\nme\nme\n");
    console.Clear();
    g_all = {a, b, c};
    Run("all", me, me);
    EXPECT_EQ(console.Debug(), "c\nme\nb\nme\na\nme\nme\n");
    console.Clear();
    g_all = {a};
    Run("all", me, me);
    EXPECT_EQ(console.Debug(), "a\nme\nme\n");
}

TEST_F(WithTest, ObjectAndInstanceTargets) {
    LoadTargets();
    CInstance* me = Tagged("me");
    g_object0 = {Tagged("x"), Tagged("y"), Tagged("z")};
    g_ids[100007] = Tagged("i7");
    Run("object", me, me);
    EXPECT_EQ(console.Debug(), "z\nme\ny\nme\nx\nme\nme\n");
    console.Clear();
    Run("id", me, me);
    EXPECT_EQ(console.Debug(), "i7\nme\nme\n");
}

TEST_F(WithTest, SelfOtherNooneAndUnknownTargets) {
    LoadTargets();
    CInstance* me = Tagged("me");
    CInstance* you = Tagged("you");
    Run("self", me, you);
    EXPECT_EQ(console.Debug(), "me\nme\nme\n");
    console.Clear();
    Run("other", me, you);
    EXPECT_EQ(console.Debug(), "you\nme\nme\n");
    console.Clear();
    for (const char* none : {"noone", "unknown", "id"}) { // no instance 100007 here
        Run(none, me, you);
        EXPECT_EQ(console.Debug(), "me\n") << none;
        console.Clear();
    }
}

TEST_F(WithTest, GlobalAndLocalAreNoTargets) {
    LoadTargets();
    CInstance* me = Tagged("me");
    Run("global", me, me);
    EXPECT_NE(console.TakeErrors().find("Cannot use global in with statement"), std::string::npos);
    Run("local", me, me);
    EXPECT_NE(console.TakeErrors().find("Cannot use local in with statement"), std::string::npos);
}

TEST_F(WithTest, BreakOutOfAListFreesItAndRestores) {
    Load({{"main", R"(
            push.i -3
            pushenv @end
        @body:
            push.v $tag$
            call.i show_debug_message argc=1
            popz.v
            b @out
        @end:
            popenv @body
            b @after
        @out:
            popenv 0 breakout
        @after:
            push.v $tag$
            call.i show_debug_message argc=1
            popz.v
        )"}});
    CInstance* me = Tagged("me");
    g_all = {Tagged("a"), Tagged("b"), Tagged("c")};
    int32_t before = MemoryManager::TotalInUse();
    Run("main", me, me);
    EXPECT_EQ(console.Debug(), "c\nme\n");
    EXPECT_EQ(MemoryManager::TotalInUse(), before);
}

// An error inside with-blocks stops the run: the items pushed above each record, the
// record's instance list and the items beneath it are all given back, whatever the
// record's shape (one instance, a pair, a list; the inner block visits a pair).
TEST_F(WithTest, AnErrorInsideReleasesTheRecordsAndTheItemsAroundThem) {
    const char* const kSingleBlock = R"(
            push.b.v $argument0$
            push.i -3
            pushenv @end
        @body:
            push.b.v $argument0$
            push.b.v $argument0$
            conv.v.s
            push.i 7
            push.i 0
            div.i.i
            popz.i
            popz.s
            popz.v
        @end:
            popenv @body
            popz.v
        )";
    const char* const kNestedBlocks = R"(
            push.b.v $argument0$
            conv.v.s
            push.i -3
            pushenv @end1
        @body1:
            push.b.v $argument0$
            push.i 0
            pushenv @end2
        @body2:
            push.b.v $argument0$
            conv.v.s
            push.i 7
            push.i 0
            div.i.i
            popz.i
            popz.s
        @end2:
            popenv @body2
            popz.v
        @end1:
            popenv @body1
            popz.s
        )";
    Load({{"single", kSingleBlock}, {"nested", kNestedBlocks}}, {}, kBuiltins);
    CInstance* me = NewSelf();
    g_object0 = {NewSelf(), NewSelf()};
    // The first error report makes what later reports reuse (the newest report's text is
    // kept: the same error each time keeps the same amount in use).
    g_all = {NewSelf()};
    RValue first = StringValue("held");
    RValue unused = RValue_OfKind(VALUE_UNSET);
    VM_ExecCode(Code("single"), me, me, &unused, nullptr, 1, &first, 0, nullptr);
    RValue_Release(first);
    console.TakeErrors();
    struct Case {
        const char* entry;
        size_t instances; // visited by the outer block
    };
    for (const Case& c : {Case{"single", 1}, Case{"single", 2}, Case{"single", 3},
                          Case{"nested", 1}, Case{"nested", 3}}) {
        SCOPED_TRACE(std::string(c.entry) + " over " + std::to_string(c.instances));
        g_all.clear();
        for (size_t k = 0; k < c.instances; ++k)
            g_all.push_back(NewSelf());
        RValue arg = StringValue("held");
        const int32_t before = MemoryManager::TotalInUse();
        RValue result = RValue_OfKind(VALUE_UNSET);
        VM_ExecCode(Code(c.entry), me, me, &result, nullptr, 1, &arg, 0, nullptr);
        EXPECT_NE(console.TakeErrors().find("DoDiv :: Divide by zero"), std::string::npos);
        EXPECT_EQ(result.kind, VALUE_UNSET);
        EXPECT_EQ(arg.pRefString->refCount, 1); // only the test's own reference is left
        EXPECT_EQ(MemoryManager::TotalInUse(), before); // the instance lists are freed
        RValue_Release(arg);
    }
}

// A pair visits both instances and a break out of either visit restores self.
TEST_F(WithTest, PairVisitsBothAndBreaksOutOfEither) {
    Load({{"main", R"(
            push.i -3
            pushenv @end
        @body:
            push.v $tag$
            call.i show_debug_message argc=1
            popz.v
            push.v $tag$
            push.s "stop"
            conv.s.v
            set.v.v cmp=eq
            bt @out
        @end:
            popenv @body
            b @after
        @out:
            popenv 0 breakout
        @after:
            push.v $tag$
            call.i show_debug_message argc=1
            popz.v
        )"}});
    CInstance* me = Tagged("me");
    struct Case {
        const char* first;
        const char* second;
        const char* printed;
    };
    for (const Case& c : {Case{"a", "b", "a\nb\nme\n"}, Case{"stop", "b", "stop\nme\n"},
                          Case{"a", "stop", "a\nstop\nme\n"}}) {
        g_all = {Tagged(c.first), Tagged(c.second)};
        Run("main", me, me);
        EXPECT_EQ(console.Debug(), c.printed) << c.first << " " << c.second;
        console.Clear();
    }
}

// An exit or a return that leaves items beneath its result (as one from inside a switch on a
// text or a with-block does) releases them with its level, at the top of the run and in a
// called script, on the loop's own return and the handler's: repeated runs leave the tracked
// total as it was.
TEST_F(VMGameTest, ExitAndReturnReleaseWhatTheyLeaveBeneath) {
    const std::string text = "push.s \"ab\"\npush.s \"cd\"\nadd.s.s\n";
    const std::string value = "push.s \"ab\"\npush.s \"cd\"\nadd.s.s\nconv.s.v\n";
    Load({{"exitTop", text + "exit.i\n"},
          {"returnTop", value + "push.d 1\nconv.d.v\nret.v\n"},
          {"returnTyped", text + "push.d 4\nret.d\n"},
          {"returnNothing", value + "ret.e\n"},
          {"calleeReturn", text + "push.d 2\nconv.d.v\nret.v\n"},
          {"calleeExit", value + "exit.i\n"},
          {"main", "call.i calleeReturn argc=0\ncall.i calleeExit argc=0\nadd.v.v\nret.v\n"}},
         {{"calleeReturn", "calleeReturn"}, {"calleeExit", "calleeExit"}});
    const struct {
        const char* entry;
        double result;
    } cases[] = {{"exitTop", -1}, {"returnTop", 1}, {"returnTyped", 4}, {"returnNothing", -1},
                 {"main", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        RValue first = Run(c.entry); // (the first run may grow tables that never shrink)
        RValue_Release(first);
        const int32_t before = MemoryManager::TotalInUse();
        for (int round = 0; round < 3; ++round) {
            RValue result = Run(c.entry);
            if (c.result >= 0) {
                EXPECT_EQ(result.kind, VALUE_REAL);
                EXPECT_EQ(result.val, c.result);
            }
            RValue_Release(result);
        }
        EXPECT_EQ(MemoryManager::TotalInUse(), before);
    }
    EXPECT_EQ(console.TakeErrors(), "");
}
