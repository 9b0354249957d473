// The standard objects made while a model game's header is read: the global object's own
// properties and attributes, the `vt` object of built-ins, constants and global built-in
// variables, the scope chain, the constructors' prototypes, the scripts and resource names
// on the global object; and a game with the model off, which gets none of them.
#include "LoadedModel.h"

#include "Code/Code_Constant.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Standard.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool TestScoreGet(CInstance*, int32_t, RValue* out) {
    *out = RValue_Real(42);
    return true;
}
bool TestScoreSet(CInstance*, int32_t, RValue*) {
    return true;
}

class JSStandardSetup : public LoadedModelTest {
  protected:
    void LoadGame() override {
        // A global and an instance built-in variable, and two constants, one named "global".
        BuiltinVariable_Add("score", TestScoreGet, TestScoreSet);
        BuiltinVariable_Add("image_index", TestScoreGet, nullptr);
        Constant_AddReal("global", -5);
        Constant_AddReal("c_setup_test", 7);
        LoadModel({{"noop", "push.i 0\nconv.i.v\nret.v\n"}},
                  {{"scr_visible", "noop"}, {"scr@hidden", "noop"}},
                  R"("objects": [{"name": "o0"}, {"name": "o1"}],)"
                  R"( "timelines": [{"name": "tl0"}, {"name": "tl1"}])");
    }
    void TearDown() override {
        Constant_FreeAll();
        LoadedModelTest::TearDown();
    }
    QFObjectBase* PrototypeOf(QFObjectBase* o) {
        RValue v = GetValue(o, "[[Prototype]]");
        return v.Kind() == VALUE_OBJECT ? v.pObj : nullptr;
    }
};

TEST_F(JSStandardSetup, GlobalObjectHoldsTheValuesFunctionsAndConstructorsWithTheirAttributes) {
    QFObjectBase* global = Global_Object;
    struct Case {
        const char* name;
        int attributes;
        const char* value; // described, or "" for a function object
    };
    const Case cases[] = {
        {"undefined", 0, "undefined"},
        {"NaN", 0, "NaN"},
        {"Infinity", 0, "Infinity"},
        {"isNaN", 6, ""},
        {"isFinite", 6, ""},
        {"parseInt", 6, ""},
        {"parseFloat", 6, ""},
        {"decodeURI", 6, ""},
        {"decodeURIComponent", 6, ""},
        {"encodeURI", 6, ""},
        {"encodeURIComponent", 6, ""},
        {"Function", 0, ""},
        {"Object", 0, ""},
        {"Array", 0, ""},
        {"vt", 1, "<object>"},
        {"global", 1, "<object>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Attributes(global, c.name), c.attributes) << c.name;
        if (*c.value != '\0') {
            EXPECT_EQ(Read(global, c.name), c.value) << c.name;
            continue;
        }
        QFObjectBase* function = Path(c.name);
        ASSERT_NE(function, nullptr) << c.name;
        EXPECT_EQ(Read(function, "[[Class]]"), "Function") << c.name;
        EXPECT_EQ(Attributes(function, "length"), 0) << c.name;
    }
    // The eight global functions all have "length" 0.
    for (const char* name : {"isNaN", "isFinite", "parseInt", "parseFloat", "decodeURI",
                             "decodeURIComponent", "encodeURI", "encodeURIComponent"})
        EXPECT_EQ(Read(Path(name), "length"), "0") << name;
    // NaN is the value with every exponent and mantissa bit set and the sign clear.
    RValue nan = GetValue(global, "NaN");
    uint64_t bits;
    std::memcpy(&bits, &nan.val, sizeof(bits));
    EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFull);
    // "global" is the global object itself; its class and prototype are an object's.
    EXPECT_EQ(Path("global"), global);
    EXPECT_EQ(Read(global, "[[Class]]"), "Object");
    EXPECT_EQ(PrototypeOf(global), JS_Standard.objectPrototype);
}

TEST_F(JSStandardSetup, VtHoldsBuiltinsConstantsAndGlobalVariablesAndEndsTheScopeChain) {
    QFObjectBase* vt = Path("vt");
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(vt, JS_Roots.vt);
    // Built-ins: a function object whose "length" is the registered argument count.
    struct Builtin {
        const char* name;
        const char* length;
    };
    for (const Builtin& b : {Builtin{"string_length", "1"}, Builtin{"max", "-1"},
                             Builtin{"@@new@@", "1"}, Builtin{"@@instanceof@@", "2"}}) {
        QFObjectBase* function = Path(std::string("vt.") + b.name);
        ASSERT_NE(function, nullptr) << b.name;
        EXPECT_EQ(Read(function, "length"), b.length) << b.name;
        EXPECT_EQ(Attributes(vt, b.name), 1) << b.name;
        EXPECT_EQ(PrototypeOf(function), JS_Standard.functionPrototype) << b.name;
    }
    // A built-in called through its function object runs the built-in.
    RValue text = Str("h\xC3\xA9llo");
    RValue length = CallPath("vt.string_length", {text}, vt);
    EXPECT_EQ(StandardModelTest::Describe(length), "5");
    RValue_Release(text);
    // Constants, except the one named exactly "global".
    EXPECT_EQ(Read(vt, "c_setup_test"), "7");
    EXPECT_EQ(Attributes(vt, "c_setup_test"), 1);
    EXPECT_EQ(Attributes(vt, "global"), -1);
    // The global built-in variable is an accessor pair; the instance one is absent.
    // (A read runs the getter, so the pair is looked at where it is stored.)
    RVariable* score = vt->properties->Find("score");
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(JS_IsAccessorValue(&score->value));
    EXPECT_EQ(score->value.flags, 1u);
    EXPECT_EQ(Read(vt, "score"), "42");
    EXPECT_EQ(Attributes(vt, "image_index"), -1);
    // Names not found on the global object are looked up on `vt`, which has no outer scope.
    EXPECT_EQ(Global_Object->outerScope, vt);
    EXPECT_EQ(vt->outerScope, nullptr);
}

TEST_F(JSStandardSetup, PrototypesConstructorsAndTheirClasses) {
    QFObjectBase* objectPrototype = Path("Object.prototype");
    QFObjectBase* functionPrototype = Path("Function.prototype");
    QFObjectBase* arrayPrototype = Path("Array.prototype");
    EXPECT_EQ(objectPrototype, JS_Standard.objectPrototype);
    EXPECT_EQ(functionPrototype, JS_Standard.functionPrototype);
    EXPECT_EQ(arrayPrototype, JS_Standard.arrayPrototype);
    EXPECT_EQ(Path("Object"), JS_Roots.objectConstructor.pObj);
    // Object.prototype ends every chain; Function.prototype and the global object lie on it.
    RValue none = GetValue(objectPrototype, "[[Prototype]]");
    EXPECT_EQ(none.Kind(), VALUE_NULL);
    EXPECT_EQ(PrototypeOf(functionPrototype), objectPrototype);
    EXPECT_EQ(PrototypeOf(arrayPrototype), objectPrototype);
    // The prototypes are not objects of their own kind.
    EXPECT_EQ(Read(functionPrototype, "[[Class]]"), "[[Function]]");
    EXPECT_EQ(Read(arrayPrototype, "[[Class]]"), "[[Array]]");
    EXPECT_EQ(Read(objectPrototype, "[[Class]]"), "Object");
    // Each prototype names its constructor; the prototype slot's attributes.
    struct Kind {
        const char* constructor;
        QFObjectBase* prototype;
        uint32_t slotAttributes;
    };
    for (const Kind& k :
         {Kind{"Object", objectPrototype, 6}, Kind{"Function", functionPrototype, 6},
          Kind{"Array", arrayPrototype, 0}}) {
        QFObjectBase* constructor = Path(k.constructor);
        ASSERT_NE(constructor, nullptr);
        EXPECT_EQ(constructor->slots[0].pObj, k.prototype) << k.constructor;
        EXPECT_EQ(constructor->slots[0].flags, k.slotAttributes) << k.constructor;
        RValue back = GetValue(k.prototype, "constructor");
        EXPECT_EQ(back.pObj, constructor) << k.constructor;
    }
    // Function.prototype's methods (attributes 6) and its own call, which gives undefined.
    for (const char* name : {"toString", "apply", "call", "bind"})
        EXPECT_EQ(Attributes(functionPrototype, name), 6) << name;
    EXPECT_EQ(Read(Path("Function.prototype.apply"), "length"), "1");
    EXPECT_EQ(Read(Path("Function.prototype.bind"), "length"), "0");
    RValue nothing = Call(functionPrototype, Global_Object);
    EXPECT_EQ(nothing.Kind(), VALUE_UNDEFINED);
    CallPath("Function.prototype.bind", {}, Path("isNaN"));
    EXPECT_EQ(thrown, "ReferenceError: unimplemented function");
}

TEST_F(JSStandardSetup, TheFunctionConstructorMakesNoFunction) {
    QFObjectBase* function = Path("Function");
    RValue text = Str("return 1");
    RValue result = RValue_Real(123);
    JS_CallFunction(Global_Object, &result, function, 1, &text);
    EXPECT_EQ(StandardModelTest::Describe(result), "123");
    RValue newHook = RValue_Undefined();
    RValue args[2] = {Obj(function), text};
    int id = -1;
    ASSERT_TRUE(Function_Find("@@new@@", &id));
    TRoutine routine = nullptr;
    const char* name = nullptr;
    int argc = 0;
    bool flag = false;
    Function_GetInfo(id, &name, &routine, &argc, &flag);
    newHook = RValue_Real(456);
    routine(newHook, nullptr, nullptr, 2, args);
    EXPECT_EQ(StandardModelTest::Describe(newHook), "456");
    EXPECT_FALSE(VM_ExceptionPending);
    RValue_Release(text);
}

TEST_F(JSStandardSetup, ScriptsAndResourceNamesAreOnTheGlobalObject) {
    QFObjectBase* script = Path("scr_visible");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(Attributes(Global_Object, "scr_visible"), 0);
    EXPECT_EQ(Read(script, "[[Class]]"), "Function");
    EXPECT_EQ(Attributes(Global_Object, "scr@hidden"), -1);
    // The resource names: scripts among them, by index, not writable.
    QFObjectBase* resource = Path("resource");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(Attributes(Global_Object, "resource"), 1);
    EXPECT_EQ(Read(resource, "scr_visible"), "0");
    EXPECT_EQ(Read(resource, "scr@hidden"), "1");
    EXPECT_EQ(Attributes(resource, "scr_visible"), 1);
    // Each kind counts from 0.
    for (const char* name : {"o1", "tl1"})
        EXPECT_EQ(Read(resource, name), "1") << name;
    EXPECT_EQ(Read(resource, "tl0"), "0");
    RValue other = RValue_Real(99);
    JS_Put(resource, &other, "scr_visible", false);
    EXPECT_EQ(Read(resource, "scr_visible"), "0");
}

// A game whose header leaves the model off.
class JSModelOff : public VMGameTest {};

TEST_F(JSModelOff, NoStandardObjectExistsButTheHooksAreRegistered) {
    Load({{"noop", "push.i 0\nconv.i.v\nret.v\n"}});
    ASSERT_FALSE(Object_ModelOn);
    ASSERT_NE(Global_Object, nullptr);
    for (const char* name : {"undefined", "NaN", "Infinity", "vt", "global", "Object", "Function",
                             "Array", "parseInt", "resource"}) {
        const bool has = Global_Object->properties != nullptr &&
                         Global_Object->properties->Find(name) != nullptr;
        EXPECT_FALSE(has) << name;
    }
    EXPECT_EQ(JS_Standard.objectPrototype, nullptr);
    EXPECT_EQ(JS_Roots.vt, nullptr);
    EXPECT_EQ(Global_Object->outerScope, nullptr);
    for (const char* hook :
         {"@@new@@", "@@instanceof@@", "@@typeof@@", "@@ForInIterator@@", "@@NewArray@@"}) {
        int id = -1;
        EXPECT_TRUE(Function_Find(hook, &id)) << hook;
    }
}

} // namespace
