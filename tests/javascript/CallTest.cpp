// Calls of function objects from C++: script functions run in a new scope under their
// closure with an Arguments object; native functions get this and the arguments; getters
// and setters of script functions; the Arguments object's length, elements and callee.
#include "ModelFixture.h"

#include "Code/VM_Exec.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Object.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

namespace {

class JSCalls : public ModelGameTest {
  protected:
    void SetUp() override {
        ModelGameTest::SetUp();
        // "body" keeps its scope and arguments, shows "ran" and returns 11; "other" keeps
        // them and returns 1.
        LoadModel({{"body", "call.i capture argc=0\npopz.v\npush.s \"ran\"\nconv.s.v\n"
                            "call.i show argc=1\npopz.v\npush.d 11\nconv.d.v\nret.v\n"},
                   {"other", "call.i capture argc=0\npopz.v\npush.d 1\nconv.d.v\nret.v\n"}},
                  {{"scr_body", "body"}, {"scr_other", "other"}});
    }

    std::string ArgumentText(QFObjectBase* arguments, const char* name) {
        RValue v;
        JS_GetProperty(arguments, &v, name);
        std::string out;
        if (v.Kind() == VALUE_STRING)
            out = Text(v);
        else if (v.Kind() == VALUE_REAL)
            out = std::to_string(static_cast<int64_t>(v.val));
        else
            out = "<kind " + std::to_string(v.Kind()) + ">";
        RValue_Release(v);
        return out;
    }
};

TEST_F(JSCalls, ScriptFunctionRunsInANewScopeUnderItsClosure) {
    QFObjectBase* closure = JS_NewObjectRaw();
    QFObjectBase* f = ScriptFunction("scr_body", 0);
    f->AddObject("[[Scope]]", closure, 0);
    QFObjectBase* me = JS_NewObjectRaw();
    RValue result = RValue_Undefined();
    EXPECT_EQ(JS_CallFunction(me, &result, f, 0, nullptr), JS_CALL_DONE);
    EXPECT_EQ(shown, "ran\n");
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.val, 11);
    ASSERT_NE(capturedScope, nullptr);
    EXPECT_NE(capturedScope, closure);
    EXPECT_EQ(capturedScope->outerScope, closure);
    QFObjectBase* first = capturedScope;

    // A second call gets a scope of its own; so do a getter and a setter.
    JS_CallFunction(me, &result, f, 0, nullptr);
    EXPECT_NE(capturedScope, first);
    EXPECT_EQ(capturedScope->outerScope, closure);
    QFObjectBase* pair = JS_NewAccessorPair();
    pair->slots[0] = RValue_OfKind(VALUE_ACCESSOR);
    pair->slots[0].pObj = f;
    pair->slots[1] = RValue_OfKind(VALUE_ACCESSOR);
    pair->slots[1].pObj = f;
    RValue pairValue = Obj(pair);
    capturedScope = nullptr;
    RValue got = RValue_Undefined();
    JS_CallGetter(me, &got, &pairValue);
    EXPECT_EQ(got.val, 11);
    ASSERT_NE(capturedScope, nullptr);
    EXPECT_EQ(capturedScope->outerScope, closure);
    EXPECT_EQ(ArgumentText(capturedArguments, "length"), "0");
    capturedScope = nullptr;
    RValue value = Str("set");
    JS_CallSetter(me, &value, &pairValue);
    ASSERT_NE(capturedScope, nullptr);
    EXPECT_EQ(capturedScope->outerScope, closure);
    EXPECT_EQ(ArgumentText(capturedArguments, "length"), "1");
    EXPECT_EQ(ArgumentText(capturedArguments, "0"), "set");
    RValue_Release(value);
}

TEST_F(JSCalls, ArgumentsObjectOfAScriptCall) {
    QFObjectBase* f = ScriptFunction("scr_other", 5);
    RValue args[3] = {Str("a"), RValue_Real(2), RValue_OfKind(VALUE_NULL)};
    RValue result = RValue_Undefined();
    JS_CallFunction(nullptr, &result, f, 3, args);
    QFObjectBase* arguments = capturedArguments;
    ASSERT_NE(arguments, nullptr);
    // "length" is the real count; the elements cover the declared length.
    EXPECT_EQ(ArgumentText(arguments, "length"), "3");
    ASSERT_EQ(arguments->slots[1].Kind(), VALUE_OBJECT);
    EXPECT_EQ(arguments->slots[1].pObj->slotCount, 5);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"0", "a"}, {"1", "2"}, {"2", "<kind 12>"},
        {"3", "<kind 5>"},  // beyond the arguments, within the declared length: undefined
        {"", "a"},          // the empty name reads the first argument
        {"7", "<kind " + std::to_string(VALUE_UNSET) + ">"}, // beyond the elements: absent
        {"01", "2"},
    };
    for (const Case& c : cases) EXPECT_EQ(ArgumentText(arguments, c.name), c.text) << c.name;
    // Not strict: "callee" is the function.
    RValue callee;
    JS_GetProperty(arguments, &callee, "callee");
    EXPECT_EQ(callee.Kind(), VALUE_OBJECT);
    EXPECT_EQ(callee.pObj, f);
    EXPECT_EQ(callee.flags, static_cast<uint32_t>(JS_ATTRIBUTES_BUILTIN));
    RValue cls;
    JS_GetProperty(arguments, &cls, "[[Class]]");
    EXPECT_EQ(Text(cls), "Arguments");
    RValue_Release(cls);
    // The elements hold their own references.
    EXPECT_EQ(args[0].pRefString->refCount, 2);
    // Assigning to an element within the count overwrites it.
    RValue z = Str("z");
    JS_Put(arguments, &z, "0", false);
    EXPECT_EQ(ArgumentText(arguments, "0"), "z");
    RValue deleted;
    JS_DefaultDelete(arguments, &deleted, "1", false);
    EXPECT_EQ(deleted.val, 1);
    EXPECT_EQ(ArgumentText(arguments, "1"), "<kind 5>");
    JS_DefaultDelete(arguments, &deleted, "9", false);
    EXPECT_EQ(deleted.val, 0);
    EXPECT_EQ(ArgumentText(arguments, "length"), "3");
    RValue_Release(z);
    for (RValue& a : args) RValue_Release(a);
}

TEST_F(JSCalls, StrictArgumentsHaveNoCallee) {
    QFObjectBase* f = ScriptFunction("scr_other", 0);
    RValue args[2] = {RValue_Real(1), RValue_Real(2)};
    QFObjectBase* strict = JS_CreateArguments(f, 2, args, true);
    RValue callee;
    EXPECT_EQ(JS_GetProperty(strict, &callee, "callee"), VALUE_UNSET);
    EXPECT_EQ(strict->slots[1].pObj->slotCount, 2);
    QFObjectBase* sloppy = JS_CreateArguments(f, 2, args, false);
    EXPECT_EQ(JS_GetProperty(sloppy, &callee, "callee"), static_cast<uint32_t>(VALUE_OBJECT));
    // A function without "length" makes as many elements as there are arguments.
    QFObjectBase* bare = JS_NewObjectRaw();
    EXPECT_EQ(JS_CreateArguments(bare, 2, args, true)->slots[1].pObj->slotCount, 2);
}

void NativeEcho(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    std::string text = self != nullptr ? "this " : "none ";
    text += std::to_string(argc);
    if (argc > 0 && args[0].Kind() == VALUE_STRING) text += " " + Text(args[0]);
    String_MakeValue(&result, text.c_str());
}

TEST_F(JSCalls, NativeFunctionsAndValuesThatAreNoFunctions) {
    QFObjectBase* f = JS_NewCFunction(NativeEcho, 1, false);
    QFObjectBase* me = JS_NewObjectRaw();
    RValue arg = Str("x");
    RValue result = RValue_Undefined();
    EXPECT_EQ(JS_CallFunction(me, &result, f, 1, &arg), JS_CALL_DONE);
    EXPECT_EQ(Text(result), "this 1 x");
    RValue_Release(result);
    RValue fv = Obj(f);
    result = RValue_Undefined();
    EXPECT_EQ(JS_CallValue(nullptr, &result, &fv, 0, nullptr), JS_CALL_DONE);
    EXPECT_EQ(Text(result), "none 0");
    RValue_Release(result);
    // Not an object: nothing runs.
    result = RValue_Real(4);
    EXPECT_EQ(JS_CallValue(me, &result, &arg, 0, nullptr), JS_CALL_NOT_CALLABLE);
    EXPECT_EQ(result.val, 4);
    // An object with none of the call properties: nothing runs, the result stays.
    EXPECT_EQ(JS_CallFunction(me, &result, JS_NewObjectRaw(), 0, nullptr), JS_CALL_DONE);
    EXPECT_EQ(result.val, 4);
    RValue_Release(arg);
}

} // namespace
