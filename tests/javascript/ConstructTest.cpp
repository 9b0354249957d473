// Making objects: the seven error constructors and the throwers' errors, Boolean and Date
// objects, script function objects with new, native functions without [[Construct]], and
// the object literal.
#include "ModelFixture.h"

#include "Code/Code_Function.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Date.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Object.h"
#include "Script/Script_Main.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Calls the model's construct routines and hooks directly, each with a result slot, an argument
// count and an argument array, then checks the object that comes back through its properties, its
// "[[Prototype]]" link and the prototype object in slot 0. JS_Standard holds the shared prototypes
// that the results are compared with. The tests of the first fixture need no script and pass null
// for both instance parameters. Those of the second load small assembled scripts and pass the
// function object in the first instance place, because constructing from a script function depends
// on that function's own slot 0. Text values made by a test are released by hand once the checks
// no longer need them.
class JSConstruct : public StandardModelTest {
  protected:
    // The description is copied into a std::string before the value is released, so the result
    // stays usable afterwards. Numbers come back as text too: a property holding 2 reads as "2".
    std::string Read(QFObjectBase* o, const char* name) {
        RValue v;
        JS_Get(o, &v, name);
        const std::string out = Describe(v);
        RValue_Release(v);
        return out;
    }
    // Gives null both when the link is missing and when it holds something other than an object,
    // so a comparison with an expected prototype fails in either case. The pointer is taken out
    // before the release, and the caller gets it without a reference of its own.
    QFObjectBase* PrototypeOf(QFObjectBase* o) {
        RValue v;
        JS_GetProperty(o, &v, "[[Prototype]]");
        QFObjectBase* p = v.Kind() == VALUE_OBJECT ? v.pObj : nullptr;
        RValue_Release(v);
        return p;
    }
    // Every own property name with its attribute word, internal ones included.
    std::set<std::string> Shape(QFObjectBase* o) {
        // An entry joins name and attribute word, so a property "constructor" with flags 6 becomes
        // "constructor/6". Values are left out on purpose of the comparison: two errors with
        // different messages have the same shape. Being a set, it also ignores the order in which
        // properties were added.
        std::set<std::string> names;
        PropertyIterator it;
        PropertyIterator_Init(&it, o, 0);
        it.includeInternal = true;
        RValue name;
        RValue value;
        while (PropertyIterator_RawNext(&it, &name, &value)) {
            // An entry with an unset value is left out of the shape, but its name is still
            // released below, so the release stays outside the condition.
            if (value.Kind() != VALUE_UNSET)
                names.insert(Text(name) + "/" + std::to_string(value.flags));
            RValue_Release(name);
        }
        return names;
    }
};

TEST_F(JSConstruct, ErrorConstructorsAndTheirChains) {
    struct Case {
        JS_NativeRoutine construct;
        const char* name;
        QFObjectBase* prototype;
    };
    // The table is built inside the test body, so the prototypes are read from JS_Standard after
    // the fixture's setup. At namespace scope they would be read before any setup had run.
    const Case cases[] = {
        {JS_Error_construct, "Error", JS_Standard.errorPrototype},
        {JS_EvalError_construct, "EvalError", JS_Standard.evalErrorPrototype},
        {JS_RangeError_construct, "RangeError", JS_Standard.rangeErrorPrototype},
        {JS_ReferenceError_construct, "ReferenceError", JS_Standard.referenceErrorPrototype},
        {JS_SyntaxError_construct, "SyntaxError", JS_Standard.syntaxErrorPrototype},
        {JS_TypeError_construct, "TypeError", JS_Standard.typeErrorPrototype},
        {JS_URIError_construct, "URIError", JS_Standard.uriErrorPrototype},
    };
    for (const Case& c : cases) {
        // Two arguments are passed and the message must equal the first, which shows that the
        // second does not replace it or get appended.
        RValue args[2] = {Str("bad"), Str("ignored")};
        RValue result = RValue_Undefined();
        c.construct(result, nullptr, nullptr, 2, args);
        ASSERT_EQ(result.Kind(), VALUE_OBJECT) << c.name;
        QFObjectBase* error = result.pObj;
        EXPECT_EQ(Read(error, "name"), c.name);
        EXPECT_EQ(Read(error, "message"), "bad");
        EXPECT_EQ(Read(error, "[[Class]]"), "Error");
        // The chain: the kind's prototype, Error.prototype (itself for Error), Object.prototype.
        EXPECT_EQ(PrototypeOf(error), c.prototype) << c.name;
        // For TypeError the first step up gives Error.prototype and a second step is needed to
        // reach Object.prototype. For Error itself the first step already arrives there, so the
        // middle check is skipped.
        QFObjectBase* up = PrototypeOf(c.prototype);
        if (c.prototype != JS_Standard.errorPrototype) {
            EXPECT_EQ(up, JS_Standard.errorPrototype) << c.name;
            up = PrototypeOf(up);
        }
        EXPECT_EQ(up, JS_Standard.objectPrototype) << c.name;
        // Slot 0: the prototype object naming the error as its constructor.
        ASSERT_EQ(error->slots[0].Kind(), VALUE_OBJECT);
        EXPECT_EQ(error->slots[0].flags, 6u);
        RValue constructor;
        // The lookup delivers the attribute word together with the value, which is why flags can
        // be checked on the local copy below.
        JS_GetProperty(error->slots[0].pObj, &constructor, "constructor");
        EXPECT_EQ(constructor.pObj, error);
        EXPECT_EQ(constructor.flags, 6u);
        EXPECT_EQ(PrototypeOf(error->slots[0].pObj), JS_Standard.objectPrototype);
        RValue_Release(args[0]);
        RValue_Release(args[1]);
    }
}

TEST_F(JSConstruct, ErrorPropertiesAreReadOnlyHiddenAndTheSameForThrowers) {
    RValue none = RValue_Undefined();
    // With a count of 0 the argument array is null, so the constructor must look at the count
    // before it touches the array. The message then reads as empty text.
    JS_Error_construct(none, nullptr, nullptr, 0, nullptr);
    QFObjectBase* plain = none.pObj;
    EXPECT_EQ(Read(plain, "message"), "");
    // Assignments in sloppy code change nothing; a for-in walk yields nothing.
    RValue other = Str("changed");
    JS_Put(plain, &other, "message", false);
    JS_Put(plain, &other, "name", false);
    RValue_Release(other);
    EXPECT_EQ(Read(plain, "message"), "");
    EXPECT_EQ(Read(plain, "name"), "Error");
    PropertyIterator it;
    // Name and message are both readable above, yet the walk ends at once: this checks that they
    // are hidden, not that they are absent.
    PropertyIterator_Init(&it, plain, 1);
    RValue name;
    EXPECT_FALSE(PropertyIterator_Next(&it, &name));

    // A thrower's error has the shape a script's has.
    RValue text = Str("NoMessage");
    // Both errors carry the same text and the same kind, one made by the constructor and one by
    // the thrower, so any difference in shape comes from the way they were made.
    RValue made = RValue_Undefined();
    JS_TypeError_construct(made, nullptr, nullptr, 1, &text);
    RValue_Release(text);
    JS_ThrowTypeError("NoMessage");
    console.TakeErrors(); // no handler: reported
    // The thrown object is still in VM_ExceptionValue after the report, which is what makes it
    // available for the comparison.
    ASSERT_EQ(VM_ExceptionValue.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Shape(VM_ExceptionValue.pObj), Shape(made.pObj));
    EXPECT_EQ(PrototypeOf(VM_ExceptionValue.pObj), JS_Standard.typeErrorPrototype);
}

TEST_F(JSConstruct, BooleanObjects) {
    RValue zero = RValue_Real(0), empty = Str(""), zeroText = Str("0"),
           object = Obj(JS_NewObjectRaw());
    struct Case {
        const RValue* argument; // null: no argument
        bool value;
    };
    // The text "0" counts as true because it is not empty, while the number 0 counts as false. An
    // object is true whatever it holds.
    const Case cases[] = {
        {&zero, false}, {nullptr, false}, {&empty, false}, {&zeroText, true}, {&object, true}};
    for (const Case& c : cases) {
        RValue argument = c.argument != nullptr ? *c.argument : RValue_Undefined();
        RValue result = RValue_Undefined();
        // For the row without an argument the pointer still leads to an undefined value; only the
        // count of 0 tells the constructor that nothing was passed.
        JS_Boolean_construct(result, nullptr, nullptr, c.argument != nullptr ? 1 : 0, &argument);
        ASSERT_EQ(result.Kind(), VALUE_OBJECT);
        RValue primitive;
        JS_GetProperty(result.pObj, &primitive, "[[PrimitiveValue]]");
        EXPECT_EQ(primitive.Kind(), VALUE_REAL); // the boolean is held as a real
        EXPECT_EQ(primitive.val != 0, c.value) << Describe(argument);
        EXPECT_EQ(Read(result.pObj, "[[Class]]"), "Boolean");
        EXPECT_EQ(PrototypeOf(result.pObj), JS_Standard.booleanPrototype);
        ASSERT_EQ(result.pObj->slots[0].Kind(), VALUE_OBJECT); // its own prototype object
    }
    RValue_Release(empty);
    RValue_Release(zeroText);
}

TEST_F(JSConstruct, DateObjectsAndTheDateFunction) {
    // Returns the raw number kept in "[[PrimitiveValue]]", in milliseconds. The vector is taken by
    // value because the constructor wants a pointer to non-const arguments; an empty vector gives
    // a count of 0 and so the current time.
    auto timeOf = [](std::vector<RValue> args) {
        RValue result = RValue_Undefined();
        JS_Date_construct(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        RValue t;
        JS_GetProperty(result.pObj, &t, "[[PrimitiveValue]]");
        return t.val;
    };
    const double now = timeOf({});
    // The current time comes in whole seconds, so its remainder by 1000 is 0. The lower bound
    // catches a wrong unit: a present-day time counted in seconds is near 1.7e9, far below 1.5e12.
    EXPECT_EQ(std::fmod(now, 1000.0), 0.0);
    EXPECT_GT(now, 1.5e12);
    struct Case {
        std::vector<double> fields;
        double time;
    };
    // Year 99 is read as 1900 + 99 = 1999, while 100 stays the year 100. In the long row, one
    // second and 500 milliseconds add 1000 + 500 to 946684800000, giving 946684801500. The last
    // row keeps its half millisecond, so the one-number form does not truncate.
    const Case cases[] = {
        {{2000, 0}, 946684800000.0},
        {{99, 0}, JS_TimeFromYear(1999)},
        {{100, 0}, JS_TimeFromYear(100)},
        {{2000, 0, 1, 0, 0, 1, 500, 99}, 946684801500.0}, // the eighth is ignored
        {{1234.5}, 1234.5},                               // one number is taken as it is
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double f : c.fields)
            args.push_back(RValue_Real(f));
        EXPECT_EQ(timeOf(args), c.time) << c.fields[0];
    }
    RValue text = Str("2000-01-01T00:00:00Z");
    // The same instant as the {2000, 0} row above, so the text form and the field form must agree.
    EXPECT_EQ(timeOf({text}), 946684800000.0);

    // Called without new: the text of such a Date.
    RValue result = RValue_Undefined();
    JS_Date_call(result, nullptr, nullptr, 0, nullptr);
    // The current time is not known beforehand, so only the start of the text is checked: rfind
    // with position 0 can match nowhere else.
    EXPECT_EQ(Text(result).rfind("date:", 0), 0u) << Describe(result);
    RValue zero = RValue_Real(0);
    JS_Date_call(result, nullptr, nullptr, 1, &zero);
    EXPECT_EQ(Text(result), "date:0");
    RValue_Release(result);
    RValue_Release(text);
}

TEST_F(JSConstruct, NativeFunctionWithoutConstruct) {
    QFObjectBase* f = JS_NewCFunction(JS_NewObject, 0, false);
    RValue construct;
    // The lookup returns the kind it found, and VALUE_UNSET means that the property is missing.
    // The last argument of JS_NewCFunction decides this: false here leaves "[[Construct]]" out,
    // true below adds it as a pointer.
    EXPECT_EQ(JS_GetProperty(f, &construct, "[[Construct]]"), VALUE_UNSET);
    RValue value = Obj(JS_NewObjectRaw());
    // The answer 2 is distinct from the 1 given for a real instance, so a caller must not treat
    // the result as a plain truth value.
    EXPECT_EQ(JS_FunctionHasInstance(f, &value), 2);
    QFObjectBase* g = JS_NewCFunction(JS_NewObject, 0, true);
    EXPECT_EQ(JS_GetProperty(g, &construct, "[[Construct]]"), VALUE_PTR);
}

TEST_F(JSConstruct, ObjectLiteral) {
    // Names and values alternate and the count covers both, so 6 arguments describe three
    // properties: a = 1, b = "x", a = 2.
    RValue args[6] = {Str("a"), RValue_Real(1), Str("b"), Str("x"), Str("a"), RValue_Real(2)};
    RValue result = RValue_Undefined();
    JS_Hook_NewObject(result, nullptr, nullptr, 6, args);
    QFObjectBase* o = result.pObj;
    // Both "a" properties are there; a lookup finds the later one.
    int count = 0;
    // The buckets are walked by hand because a lookup by name gives a single entry and could not
    // show the duplicate. The key's kind is tested before its text is read.
    for (int32_t b = 0; b < CVariableList::kBucketCount; ++b)
        for (RVariable* e = o->properties->Head(b); e != nullptr; e = e->bucketLink)
            if (e->key.Kind() == VALUE_STRING && Text(e->key) == "a") {
                ++count;
                EXPECT_EQ(e->value.flags, 7u);
            }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Read(o, "a"), "2");
    EXPECT_EQ(Read(o, "b"), "x");
    EXPECT_EQ(Read(o, "[[Class]]"), "Object");
    for (RValue& v : args)
        RValue_Release(v);
}

} // namespace

// new on script functions, through assembled scripts.
namespace {

// The order of the script table matters: "maker" refers to script 0 by number, so scr_ctor has to
// stay first. The result of the capture call is popped, which leaves the function object as the
// value that ret.v returns.
class JSScriptNew : public StandardModelTest {
  protected:
    // "ctor" stores 5 in this.x and returns an object of its own; "maker" makes the function
    // object of script 0 (scr_ctor) through the hook and returns it.
    void LoadGame() override {
        LoadModel({{"ctor", "push.d 5\nconv.d.v\npop.v.v $x$ scope=self\n"
                            "call.i @@NewObject@@ argc=0\nret.v\n"},
                   {"maker", "push.i 100000\nconv.i.v\ncall.i @@script_ref@@ argc=1\n"
                             "call.i capture argc=0\npopz.v\nret.v\n"}},
                  {{"scr_ctor", "ctor"}, {"scr_maker", "maker"}});
    }
    static std::string Get(QFObjectBase* o, const char* name) {
        RValue v;
        JS_Get(o, &v, name);
        const std::string out = Describe(v);
        RValue_Release(v);
        return out;
    }
    // Searches the object's own property list only, so nothing inherited can satisfy a check. Null
    // stands for a missing entry as well as for one without an object; where the difference
    // matters, the tests read the entry's kind themselves.
    static QFObjectBase* Internal(QFObjectBase* o, const char* name) {
        RVariable* e = o->properties->Find(name);
        return e != nullptr && e->value.Kind() == VALUE_OBJECT ? e->value.pObj : nullptr;
    }
};

TEST_F(JSScriptNew, ScriptReferenceMakesAFunctionAndNewGivesTheNewObject) {
    RValue made = Run("maker");
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    QFObjectBase* f = made.pObj;
    EXPECT_EQ(Get(f, "[[Class]]"), "Function");
    EXPECT_EQ(Get(f, "length"), "0");
    EXPECT_EQ(Internal(f, "[[Prototype]]"), JS_Standard.functionPrototype);
    ASSERT_NE(f->properties->Find("[[Call_Script]]"), nullptr);
    EXPECT_EQ(f->properties->Find("[[Call_Script]]")->value.ptr, Script_Data(0));
    // Made by event code: no closure (its scope ends with it).
    EXPECT_EQ(f->properties->Find("[[Scope]]")->value.Kind(), VALUE_NULL);
    RValue typeText = RValue_Undefined();
    JS_Hook_typeof(typeText, nullptr, nullptr, 1, &made);
    EXPECT_EQ(Text(typeText), "function");
    RValue_Release(typeText);

    // new: the object the script returned is dropped; the new one has run the body.
    ASSERT_EQ(f->slots[0].Kind(), VALUE_OBJECT);
    QFObjectBase* prototype = f->slots[0].pObj;
    RValue result = RValue_Undefined();
    RValue construct;
    // The routine is fetched from the property and cast back to its native type, so the test goes
    // the way a new expression would. The function travels in the first instance place, where the
    // routine finds which function is being constructed.
    ASSERT_EQ(JS_GetProperty(f, &construct, "[[Construct]]"), VALUE_PTR);
    reinterpret_cast<JS_NativeRoutine>(construct.ptr)(result, reinterpret_cast<CInstance*>(f),
                                                      nullptr, 0, nullptr);
    ASSERT_EQ(result.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Internal(result.pObj, "[[Prototype]]"), prototype);
    // The object returned by "ctor" never gets an x, so reading 5 proves both that the body ran on
    // the new object and that this object was the one handed back.
    EXPECT_EQ(Get(result.pObj, "x"), "5");
    RValue instance = result;
    EXPECT_EQ(JS_FunctionHasInstance(f, &instance), 1);

    // A prototype slot without an object: the new object's chain is empty.
    f->slots[0] = RValue_Real(1);
    JS_ScriptFunction_construct(result, reinterpret_cast<CInstance*>(f), nullptr, 0, nullptr);
    // The entry exists and holds null, as opposed to being absent. With no chain to follow, the
    // lookup of toString below ends unset instead of reaching Object.prototype.
    EXPECT_EQ(result.pObj->properties->Find("[[Prototype]]")->value.Kind(), VALUE_NULL);
    RValue inherited;
    EXPECT_EQ(JS_GetProperty(result.pObj, &inherited, "toString"), VALUE_UNSET);
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(JSScriptNew, FunctionMadeInsideAScriptFunctionKeepsItsScope) {
    QFObjectBase* maker = ScriptFunction("scr_maker", 0);
    RValue made = RValue_Undefined();
    ASSERT_EQ(JS_CallFunction(nullptr, &made, maker, 0, nullptr), JS_CALL_DONE);
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    // Without this check the next one could pass for the wrong reason: Internal gives null for a
    // missing scope, and null would equal an empty capturedScope.
    ASSERT_NE(capturedScope, nullptr);
    EXPECT_EQ(Internal(made.pObj, "[[Scope]]"), capturedScope);
    // A script number that names no script makes nothing.
    RValue bad = RValue_Int32(100000 + 57);
    // The slot starts at 3 so that any write by the hook would show. Only two scripts are loaded,
    // so index 57 names none.
    RValue untouched = RValue_Real(3);
    JS_Hook_script_ref(untouched, nullptr, nullptr, 1, &bad);
    EXPECT_EQ(Describe(untouched), "3");
}

} // namespace
