// The error prototypes and their toString, Date.prototype.toISOString and the
// unimplemented Date and RegExp routines, and JSON.parse with its two syntax errors.
#include "FamilyFixture.h"

#include "Javascript/JS_Call.h"
#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Date.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using JSErrorsDatesJson = FamilyModelTest;

// Calls toString by name on objects built by hand, so the routine is found through the prototype,
// as it would be for a script's own error.
TEST_F(JSErrorsDatesJson, ErrorToStringJoinsNameAndMessage) {
    struct Case {
        const char* name; // null: no own "name" (the prototype's is read)
        const char* message;
        const char* expected;
    };
    const Case cases[] = {
        {"TypeError", "x", "TypeError: x"},
        {"TypeError", "", "TypeError"},
        {"", "x", "x"},
        {"", "", ""},
        {nullptr, "boom", "Error: boom"},
    };
    for (const Case& c : cases) {
        QFObjectBase* error = JS_NewObjectRaw();
        error->AddObject("[[Prototype]]", JS_Standard.errorPrototype, 0);
        error->AddString("[[Class]]", "Error", 0);
        // An own empty name differs from a missing one: the empty one hides the prototype's name
        // and gives "x", while the missing one lets "Error" through.
        if (c.name != nullptr) error->AddString("name", c.name, 0);
        error->AddString("message", c.message, 0);
        EXPECT_EQ(Call(Obj(error), "toString"), c.expected) << c.expected;
    }
    // An error the RangeError constructor made uses RangeError.prototype's own toString.
    QFObjectBase* rangeError = GlobalObject("RangeError");
    ASSERT_NE(rangeError, nullptr);
    RValue message = Str("out");
    RValue made = RValue_Undefined();
    JS_RangeError_construct(made, nullptr, nullptr, 1, &message);
    // The made object has no name set by this test; "RangeError" comes from the constructor's side
    // and "out" from the argument.
    EXPECT_EQ(Call(made, "toString"), "RangeError: out");
    RValue_Release(message);
    // Not an error object: TypeError "NoMessage".
    QFObjectBase* plain = JS_NewObjectRaw();
    // The prototype supplies toString, so the call reaches the routine and is refused there.
    // Error.prototype has the class "Error" itself, so inheriting from it is not enough: the
    // object's own class decides.
    plain->AddObject("[[Prototype]]", JS_Standard.errorPrototype, 0);
    EXPECT_EQ(Call(Obj(plain), "toString"), "throws TypeError: NoMessage");
}

// Checks the links in both directions: slot 0 of a constructor leads to its prototype, and the
// prototype's "constructor" leads back to the same object.
TEST_F(JSErrorsDatesJson, SevenErrorKindsEachWithItsOwnPrototype) {
    const char* const names[] = {"Error",       "EvalError", "RangeError", "ReferenceError",
                                 "SyntaxError", "TypeError", "URIError"};
    // Must stay in the order of the names above, as one index reads both lists.
    QFObjectBase* const prototypes[] = {
        JS_Standard.errorPrototype,       JS_Standard.evalErrorPrototype,
        JS_Standard.rangeErrorPrototype,  JS_Standard.referenceErrorPrototype,
        JS_Standard.syntaxErrorPrototype, JS_Standard.typeErrorPrototype,
        JS_Standard.uriErrorPrototype};
    for (int i = 0; i < 7; ++i) {
        QFObjectBase* constructor = GlobalObject(names[i]);
        ASSERT_NE(constructor, nullptr) << names[i];
        QFObjectBase* prototype = prototypes[i];
        EXPECT_EQ(constructor->slots[0].pObj, prototype) << names[i];
        EXPECT_EQ(constructor->slots[0].flags, 6u);
        EXPECT_EQ(Prop(prototype, "name"), names[i]);
        EXPECT_EQ(Prop(prototype, "message"), "");
        EXPECT_EQ(Prop(prototype, "[[Class]]"), "Error");
        for (const char* own : {"name", "message", "toString", "constructor"})
            EXPECT_EQ(Attributes(prototype, own), 0) << names[i] << " " << own;
        RValue parent;
        JS_GetProperty(prototype, &parent, "[[Prototype]]");
        // Index 0 is Error, whose prototype hangs from Object.prototype; the other six hang from
        // Error.prototype. Moving Error within the lists would break this test of the index.
        EXPECT_EQ(parent.pObj, i == 0 ? JS_Standard.objectPrototype : JS_Standard.errorPrototype);
        // Called and constructed alike.
        RValue ctor;
        JS_GetProperty(prototype, &ctor, "constructor");
        EXPECT_EQ(ctor.pObj, constructor);
    }
}

// Covers whole seconds, a leap day with milliseconds, times before 1970 and the largest time
// value, whose year takes six digits and is written without a sign.
TEST_F(JSErrorsDatesJson, ToISOStringWritesTheTimeFields) {
    struct Case {
        double time;
        const char* expected;
    };
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1e12, "2001-09-09T01:46:40.000Z"},
        {951782400000.0 + 123, "2000-02-29T00:00:00.123Z"},
        // Before 1970 the remainders keep the sign of the time value.
        {-1, "1969-12-31T-1:-1:-1.-01Z"},
        {-86400000.0, "1969-12-31T00:00:00.000Z"},
        {8.64e15, "275760-09-13T00:00:00.000Z"},
    };
    for (const Case& c : cases) {
        RValue date = Obj(JS_NewDateObject(c.time));
        EXPECT_EQ(Call(date, "toISOString"), c.expected) << c.time;
    }
    // No time value (Date.prototype itself) and an invalid time value are range errors.
    EXPECT_EQ(Call(Obj(JS_Standard.datePrototype), "toISOString"), "throws RangeError: NoMessage");
    // A date object can be made with NaN as its time; the error comes when the time is written
    // out, not when the object is made.
    EXPECT_EQ(Call(Obj(JS_NewDateObject(JS_TimeNaN())), "toISOString"),
              "throws RangeError: NoMessage");
    // Any object with a primitive value will do.
    RValue toISOString;
    // The method is taken from the prototype and called on a wrapped number, which shows that it
    // does not ask for a date object. 1500 ms is one second and 500 ms.
    JS_Get(JS_Standard.datePrototype, &toISOString, "toISOString");
    RValue answer = RValue_Undefined();
    JS_CallValue(AsObject(Num(1500)), &answer, &toISOString, 0, nullptr);
    EXPECT_EQ(Text(answer), "1970-01-01T00:00:01.500Z");
    RValue_Release(answer);
}

// These routines exist as properties and can be called, but answer with a ReferenceError. The call
// has to find the function first, so a missing property would not give this same text.
TEST_F(JSErrorsDatesJson, UnimplementedDateAndRegExpRoutines) {
    const char* unimplemented = "throws ReferenceError: unimplemented function";
    RValue date = Obj(JS_NewDateObject(0));
    for (const char* name : {"toString", "valueOf", "getTime", "getFullYear", "setUTCFullYear",
                             "toUTCString", "toJSON"})
        EXPECT_EQ(Call(date, name), unimplemented) << name;
    QFObjectBase* dateConstructor = GlobalObject("Date");
    ASSERT_NE(dateConstructor, nullptr);
    // Seven is the number of fields from the year down to the millisecond, the same for the
    // constructor and for UTC.
    EXPECT_EQ(Prop(dateConstructor, "length"), "7");
    EXPECT_EQ(FunctionLength(dateConstructor, "UTC"), "7");
    EXPECT_EQ(Attributes(dateConstructor, "now"), 0);
    EXPECT_EQ(Attributes(JS_Standard.datePrototype, "toISOString"), 6);
    // UTC works through a script call as well, beside the unimplemented methods: day 11016 times
    // 86400000.
    EXPECT_EQ(Call(Obj(dateConstructor), "UTC", {Num(2000), Num(1), Num(29)}), "951782400000");

    QFObjectBase* regExp = GlobalObject("RegExp");
    ASSERT_NE(regExp, nullptr);
    RValue construct;
    JS_GetProperty(regExp, &construct, "[[Construct]]");
    // The constructor's routine is stored as a raw pointer. The kind is asserted first, since the
    // cast below would turn any other value into a bad function address.
    ASSERT_EQ(construct.Kind(), VALUE_PTR);
    EXPECT_EQ(Invoke(reinterpret_cast<JS_NativeRoutine>(construct.ptr), regExp, {Str("a+")}),
              unimplemented);
    for (const char* name : {"toString", "exec", "test"})
        EXPECT_EQ(Call(Obj(JS_Standard.regExpPrototype), name, {Str("a")}), unimplemented);
    EXPECT_EQ(Prop(JS_Standard.regExpPrototype, "[[Class]]"), "RegExp");
}

// Goes from the property attributes to texts that fail, then to a text that parses, and last to an
// argument that never becomes a text.
TEST_F(JSErrorsDatesJson, JsonParseMakesObjectsAndReportsSyntaxErrors) {
    QFObjectBase* json = GlobalObject("JSON");
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(Attributes(Global_Object, "JSON"), 0);
    EXPECT_EQ(Attributes(json, "parse"), 6);
    EXPECT_EQ(Attributes(json, "stringify"), 6);
    const RValue j = Obj(json);

    struct Case {
        const char* text;
        const char* expected;
    };
    // A text that ends too early gives the first message; a character that does not fit gives the
    // second, with its position counted from 0. In {"a" 1} the brace is 0, the quoted name 1 to 3,
    // the space 4 and the 1 is at 5.
    const Case errors[] = {
        {"[1,2", "throws SyntaxError: JSON.parse - error parsing input data"},
        {"{\"a\":", "throws SyntaxError: JSON.parse - error parsing input data"},
        {"1 x", "throws SyntaxError: JSON.parse - unexpected non-whitespace character at pos 2 "
                "of input"},
        {"{} x", "throws SyntaxError: JSON.parse - unexpected non-whitespace character at pos 3 "
                 "of input"},
        {"{\"a\" 1}", "throws SyntaxError: JSON.parse - unexpected non-whitespace character at "
                      "pos 5 of input"},
    };
    for (const Case& c : errors)
        EXPECT_EQ(Call(j, "parse", {Str(c.text)}), c.expected) << c.text;

    // An object text: nested objects, scalars as reals and strings, arrays as 0, nulls left
    // out; white space after the value is allowed.
    RValue result;
    // Asserted, not expected, because the checks below read the object that a successful call
    // leaves in result.
    ASSERT_TRUE(CallKeep(
        j, "parse",
        {Str("{\"a\": 1, \"b\": {\"c\": \"x\", \"d\": [1, 2]}, \"t\": true, \"n\": null}\n")},
        &result));
    ASSERT_EQ(result.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Prop(result.pObj, "a"), "1");
    // JSON's true arrives as the number 1, so a script cannot tell it from a 1 in the text.
    EXPECT_EQ(Prop(result.pObj, "t"), "1");
    EXPECT_EQ(Prop(result.pObj, "n"), "<unset>");
    EXPECT_EQ(Attributes(result.pObj, "a"), 7);
    RValue b;
    // The nested object is reached through its parent, so it is examined before result is
    // released.
    JS_Get(result.pObj, &b, "b");
    ASSERT_EQ(b.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Prop(b.pObj, "c"), "x");
    EXPECT_EQ(Prop(b.pObj, "d"), "0");
    RValue_Release(result);

    // A text the argument cannot give.
    QFObjectBase* opaque = JS_NewObjectRaw();
    // With no prototype the object inherits neither toString nor valueOf, so there is no way to a
    // text and the call fails before the parser sees anything.
    opaque->AddNull("[[Prototype]]", 0);
    EXPECT_EQ(Call(j, "parse", {Obj(opaque)}),
              "throws TypeError: Could not convert JSON.parse argument to string before parsing");
}

// Guards the count of references on the class text: one kept by mistake at each call would mean
// that the string is never freed.
TEST_F(JSErrorsDatesJson, ObjectToStringKeepsNoReferenceToTheClassText) {
    QFObjectBase* object = JS_NewObjectRaw();
    object->AddString("[[Class]]", "Arguments", 0);
    // Looks at the property's entry in place, because reading the value through a copy could
    // itself change the count being measured.
    RVariable* entry = object->properties->Find("[[Class]]");
    ASSERT_NE(entry, nullptr);
    const int32_t before = entry->value.pRefString->refCount;
    RValue text = RValue_Undefined();
    JS_Object_prototype_toString(text, reinterpret_cast<CInstance*>(object), nullptr, 0, nullptr);
    EXPECT_EQ(Text(text), "[object Arguments]");
    // Compared while the result is still alive; after its release, a reference held by the result
    // would no longer show.
    EXPECT_EQ(entry->value.pRefString->refCount, before);
    RValue_Release(text);
}

} // namespace
