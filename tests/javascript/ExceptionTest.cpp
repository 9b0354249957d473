// Script exceptions through assembled code: a throw in a callee caught by the caller's try,
// finally blocks that throw on, catch followed by finally, throws that leave native callers,
// and the run-time error of an exception no handler takes. Also the other hooks that script
// code calls.
#include "ModelFixture.h"

#include "Code/Code_Function.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Hooks.h"
#include "Javascript/JS_Object.h"

#include <gtest/gtest.h>

namespace {

// Pushes a value for a call argument.
std::string PushText(const char* text) {
    return std::string("push.s \"") + text + "\"\nconv.s.v\n";
}
std::string PushInt(const std::string& n) {
    return "push.i " + n + "\nconv.i.v\n";
}
// Calls a hook or built-in with `argc` values on the stack and drops its result.
std::string Call(const char* name, int argc = 0) {
    return std::string("call.i ") + name + " argc=" + std::to_string(argc) + "\npopz.v\n";
}
// Opens a try block: catch and finally positions (labels, or -1).
std::string Try(const std::string& catchAt, const std::string& finallyAt) {
    return PushInt(finallyAt) + PushInt(catchAt) + Call("@@try_hook@@", 2);
}
std::string Show(const char* text) {
    return PushText(text) + Call("show", 1);
}

const std::string kThrower = Show("throwing") + PushText("boom") + Call("@@throw@@", 1) +
                             Show("after throw") + "push.d 1\nconv.d.v\nret.v\n";

class JSExceptions : public ModelGameTest {};

TEST_F(JSExceptions, ThrowInACalleeIsCaughtByTheCallersTry) {
    const std::string caller = Try("{catch}", "-1") + Show("calling") + Call("scr_thrower") +
                               Show("not reached") + "b @end\n"
                               "@catch:\n" + Call("@@try_unhook@@") + Call("@@finish_catch@@") +
                               "call.i show argc=1\npopz.v\n" + // the thrown value on top
                               "@end:\n" + Show("end") + "push.d 2\nconv.d.v\nret.v\n";
    LoadModel({{"thrower", kThrower}, {"caller", caller}}, {{"scr_thrower", "thrower"}});
    const RValue result = Run("caller");
    EXPECT_EQ(shown, "calling\nthrowing\nboom\nend\n");
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.val, 2);
    EXPECT_FALSE(VM_ExceptionPending);
    EXPECT_FALSE(JS_ExceptionInFlight);
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(JSExceptions, UncaughtThrowReportsTheValuesText) {
    struct Case {
        std::string push;
        const char* text;
    };
    const Case cases[] = {
        {PushText("oops"), "oops"},
        {"push.d 2.5\nconv.d.v\n", "2.5"},
        {"push.d -0\nconv.d.v\n", "0"},
        {"push.b true\nconv.b.v\n", "true"},
        {PushText("100% sure"), "100% sure"},
    };
    std::vector<AsmEntry> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({"case" + std::to_string(i),
                           cases[i].push + Call("@@throw@@", 1) + Show("went on") +
                               "push.d 0\nconv.d.v\nret.v\n"});
    entries.push_back({"nested", Call("scr_case0") + Show("outer went on") +
                                     "push.d 0\nconv.d.v\nret.v\n"});
    LoadModel(entries, {{"scr_case0", "case0"}});
    for (size_t i = 0; i < std::size(cases); ++i) {
        shown.clear();
        Run("case" + std::to_string(i));
        const std::string errors = console.TakeErrors();
        EXPECT_NE(errors.find(std::string("Unable to find a handler for exception ") + cases[i].text),
                  std::string::npos)
            << errors;
        // The running code stops at the throw.
        EXPECT_EQ(shown, "") << cases[i].text;
        EXPECT_FALSE(VM_ExceptionPending);
    }
    Run("nested");
    EXPECT_NE(console.TakeErrors().find("Unable to find a handler for exception oops"),
              std::string::npos);
}

TEST_F(JSExceptions, FinallyThrowsOnToTheNextHandler) {
    // "middle" has only a finally; at its end "@@finish_finally@@" throws the same value on
    // to the caller's catch.
    const std::string middle = Try("-1", "{fin}") + Call("scr_thrower") + Show("not reached") +
                               "push.i 0\nconv.i.v\n" + // the slot the thrown value takes
                               "@fin:\n" + "popz.v\n" +
                               Show("finally") + Call("@@try_unhook@@") +
                               Call("@@finish_finally@@") + Show("after finally") +
                               "push.d 0\nconv.d.v\nret.v\n";
    const std::string outer = Try("{catch}", "-1") + Call("scr_middle") + Show("not reached") +
                              "b @end\n@catch:\n" + Call("@@try_unhook@@") +
                              Call("@@finish_catch@@") + "call.i show argc=1\npopz.v\n" +
                              "@end:\n" + "push.d 3\nconv.d.v\nret.v\n";
    LoadModel({{"thrower", kThrower}, {"middle", middle}, {"outer", outer}},
              {{"scr_thrower", "thrower"}, {"scr_middle", "middle"}});
    const RValue result = Run("outer");
    EXPECT_EQ(shown, "throwing\nfinally\nboom\n");
    EXPECT_EQ(result.val, 3);
    EXPECT_EQ(console.TakeErrors(), "");
    EXPECT_FALSE(JS_ExceptionInFlight);
}

TEST_F(JSExceptions, CatchThenFinallyDoesNotThrowAgain) {
    // try { throw } catch (e) { show(e) } finally { show("finally") }: the catch ends the
    // exception, so the finally block's end goes on.
    const std::string body = Try("{catch}", "{fin}") + Call("scr_thrower") + "b @fin\n" +
                             "@catch:\n" + Call("@@finish_catch@@") +
                             "call.i show argc=1\npopz.v\n" + "@fin:\n" +
                             Call("@@try_unhook@@") + Show("finally") +
                             Call("@@finish_finally@@") + Show("went on") +
                             "push.d 4\nconv.d.v\nret.v\n";
    LoadModel({{"thrower", kThrower}, {"body", body}}, {{"scr_thrower", "thrower"}});
    const RValue result = Run("body");
    EXPECT_EQ(shown, "throwing\nboom\nfinally\nwent on\n");
    EXPECT_EQ(result.val, 4);
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(JSExceptions, ThrowLeavesANativeCallerWithStatusTwo) {
    // The outer code's try catches what a script function called from native code threw;
    // the native caller sees status 2 and stops.
    const std::string outer = Try("{catch}", "-1") + Call("call_native") +
                              Show("not reached") + "b @end\n@catch:\n" +
                              Call("@@try_unhook@@") + Call("@@finish_catch@@") +
                              "call.i show argc=1\npopz.v\n" + "@end:\n" +
                              "push.d 5\nconv.d.v\nret.v\n";
    LoadModel({{"thrower", kThrower}, {"outer", outer}}, {{"scr_thrower", "thrower"}});
    nativeTarget = ScriptFunction("scr_thrower", 0);
    const RValue result = Run("outer");
    EXPECT_EQ(nativeStatus, JS_CALL_THROWN);
    EXPECT_EQ(shown, "throwing\nboom\n");
    EXPECT_EQ(result.val, 5);
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(JSExceptions, CatchInAnOuterRunBelowACallGetsItsOwnArgumentsBack) {
    // outer(arg "outer") tries { inner("inner") }, and inner calls native code that runs the
    // thrower in a run of its own. The catch is two levels out and one call down: when the
    // outer code resumes, its arguments are its own again.
    const std::string inner = Call("show_arguments") + Call("call_native") + Show("not reached") +
                              "push.d 0\nconv.d.v\nret.v\n";
    const std::string outer = Call("show_arguments") + Try("{catch}", "-1") + PushText("inner") +
                              Call("scr_inner", 1) + Show("not reached") + "b @end\n@catch:\n" +
                              Call("@@try_unhook@@") + Call("@@finish_catch@@") +
                              "call.i show argc=1\npopz.v\n" + Call("show_arguments") +
                              "@end:\n" + "push.d 8\nconv.d.v\nret.v\n";
    const std::string start = PushText("outer") + Call("scr_outer", 1) + Call("show_arguments") +
                              "push.d 9\nconv.d.v\nret.v\n";
    LoadModel({{"thrower", kThrower}, {"inner", inner}, {"outer", outer}, {"start", start}},
              {{"scr_thrower", "thrower"}, {"scr_inner", "inner"}, {"scr_outer", "outer"}});
    nativeTarget = ScriptFunction("scr_thrower", 0);
    const RValue result = Run("start");
    EXPECT_EQ(shown, "args 1 outer\nargs 1 inner\nthrowing\nboom\nargs 1 outer\nargs 0\n");
    EXPECT_EQ(nativeStatus, JS_CALL_THROWN);
    EXPECT_EQ(result.val, 9);
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(JSExceptions, TryHooksOutsideCodeAndUnhookWithoutRecordDoNothing) {
    LoadModel({{"unhook", Call("@@try_unhook@@") + Call("@@try_unhook@@") +
                               "push.d 6\nconv.d.v\nret.v\n"}});
    RValue args[2] = {RValue_Real(4), RValue_Real(8)};
    RValue result = RValue_Real(0);
    JS_Hook_try_hook(result, nullptr, nullptr, 2, args);
    JS_Hook_try_unhook(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Run("unhook").val, 6);
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(JSExceptions, ThrownValueHoldsTheArgumentsReference) {
    LoadModel({{"noop", "push.i 0\nconv.i.v\nret.v\n"}});
    RValue text = Str("thrown");
    RValue argument;
    RValue_CopyConstruct(&argument, &text);
    ASSERT_EQ(text.pRefString->refCount, 2);
    RValue result = RValue_Real(0);
    JS_Hook_throw(result, nullptr, nullptr, 1, &argument);
    EXPECT_NE(console.TakeErrors().find("Unable to find a handler for exception thrown"),
              std::string::npos);
    EXPECT_EQ(argument.kind, VALUE_UNDEFINED);
    EXPECT_EQ(text.pRefString->refCount, 2); // the exception state's
    EXPECT_TRUE(JS_ExceptionInFlight);
    // A later throw releases the earlier value.
    RValue number = RValue_Real(1);
    JS_Hook_throw(result, nullptr, nullptr, 1, &number);
    console.TakeErrors();
    EXPECT_EQ(text.pRefString->refCount, 1);
    RValue_Release(text);
}

TEST_F(JSExceptions, OtherHooks) {
    const std::string code =
        // typeof of several kinds
        "push.d 1\nconv.d.v\ncall.i @@typeof@@ argc=1\ncall.i show argc=1\npopz.v\n" +
        PushText("s") + "call.i @@typeof@@ argc=1\ncall.i show argc=1\npopz.v\n" +
        "call.i @@This@@ argc=0\ncall.i @@typeof@@ argc=1\ncall.i show argc=1\npopz.v\n" +
        "call.i @@typeof@@ argc=0\ncall.i show argc=1\npopz.v\n" +
        // a message with a percent sign reaches the error report unchanged
        PushText("50% %s %d") + Call("ERROR", 1) + PushText("second") + Call("testFailed", 1) +
        "push.d 7\nconv.d.v\nret.v\n";
    LoadModel({{"hooks", code}});
    CInstance* self = NewSelf();
    EXPECT_EQ(Run("hooks", self).val, 7);
    EXPECT_EQ(shown, "number\nstring\nobject\nundefined\n");
    const std::string errors = console.TakeErrors();
    EXPECT_NE(errors.find("50% %s %d"), std::string::npos) << errors;
    EXPECT_NE(errors.find("second"), std::string::npos) << errors;

    // "$ERROR" is the same routine under a third name.
    int id = -1;
    EXPECT_TRUE(Function_Find("$ERROR", &id));

    // "@@This@@" gives self as an object and keeps the result's flags word.
    RValue result = RValue_Real(0);
    result.flags = 5;
    JS_Hook_This(result, self, nullptr, 0, nullptr);
    EXPECT_EQ(result.Kind(), VALUE_OBJECT);
    EXPECT_EQ(result.pObj, reinterpret_cast<QFObjectBase*>(self));
    EXPECT_EQ(result.flags, 5u);
    // "@@GlobalScope@@" gives the current global scope object.
    JS_Hook_GlobalScope(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.pObj, VM_ScopeHead != nullptr ? VM_ScopeHead : Global_Object);
    EXPECT_NE(result.pObj, nullptr);

    // "@@delete@@" drops one reference and leaves its argument undefined.
    RValue text = Str("shared");
    RValue copy;
    RValue_CopyConstruct(&copy, &text);
    ASSERT_EQ(text.pRefString->refCount, 2);
    result = RValue_Real(1);
    JS_Hook_delete(result, nullptr, nullptr, 1, &copy);
    EXPECT_EQ(text.pRefString->refCount, 1);
    EXPECT_EQ(copy.kind, VALUE_UNDEFINED);
    EXPECT_EQ(result.kind, VALUE_UNDEFINED);
    RValue_Release(text);

    // "@@NewProperty@@" (setter, getter): with only a getter the setter slot has no function.
    QFObjectBase* getter = JS_NewObjectRaw();
    RValue args[2] = {RValue_Undefined(), Obj(getter)};
    JS_Hook_NewProperty(result, nullptr, nullptr, 2, args);
    ASSERT_TRUE(JS_IsAccessorValue(&result));
    EXPECT_EQ(result.pObj->slots[0].Kind(), VALUE_ACCESSOR);
    EXPECT_EQ(result.pObj->slots[0].pObj, getter);
    EXPECT_EQ(result.pObj->slots[1].Kind(), VALUE_UNSET);
    // With no arguments at all, neither half has a function.
    JS_Hook_NewProperty(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.pObj->slots[0].Kind(), VALUE_UNSET);
    EXPECT_EQ(result.pObj->slots[1].Kind(), VALUE_UNSET);
}

} // namespace
