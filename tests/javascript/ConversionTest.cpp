// Conversions of values: typeof of every kind, strict equality, ToBoolean, ToObject and the
// order in which an object's default value tries toString and valueOf.
#include "ModelFixture.h"

#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Object.h"
#include "Variable/Variable_List.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Runs tables of values through the conversion routines and compares each outcome with the
// expected one. For objects, the native stubs below stand in as toString and valueOf with results
// that cannot be confused, so the converted value tells which method decided. Where a conversion
// should be silent, the console is checked before a later step provokes a report. The routines
// signal success in different ways, so the tests look at the result slot as well as the return
// value.
class JSConversions : public StandardModelTest {};

// An object is no primitive, so a method giving one makes the conversion go on to the other
// method.
void ConvGivesObject(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = Obj(JS_NewObjectRaw());
}
void ConvGivesEight(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = RValue_Real(8);
}
void ConvGivesText(RValue& result, CInstance*, CInstance*, int, RValue*) {
    String_MakeValue(&result, "text");
}

// The methods are the object's own, so they are found ahead of inherited ones. Passing "Date" as
// cls sets only the class text and does not make a real Date, which isolates the effect of
// "[[Class]]" on the order of the methods. With null no such entry is added.
QFObjectBase* WithMethods(JS_NativeRoutine toString, JS_NativeRoutine valueOf,
                          const char* cls = nullptr) {
    QFObjectBase* o = JS_NewObjectRaw();
    o->AddObject("toString", JS_NewCFunction(toString, 0, false), 6);
    o->AddObject("valueOf", JS_NewCFunction(valueOf, 0, false), 6);
    if (cls != nullptr) o->AddString("[[Class]]", cls, 0);
    return o;
}

TEST_F(JSConversions, TypeofOfEveryKind) {
    QFObjectBase* plain = JS_NewObjectRaw();
    QFObjectBase* native = JS_NewCFunction(ConvGivesEight, 0, false);
    QFObjectBase* script = JS_NewObjectRaw();
    // The pointer is null here too: typeof goes by the presence of the call property and does not
    // need a callable target.
    script->AddPointer("[[Call_Script]]", nullptr, 0);
    QFObjectBase* nullCall = JS_NewObjectRaw(); // "[[Call_Cpp]]" present but null: a function
    nullCall->AddPointer("[[Call_Cpp]]", nullptr, 0);
    RValue text = Str("x");
    RValue vec = RValue_OfKind(VALUE_VEC3);
    struct Case {
        RValue value;
        const char* type;
    };
    const Case cases[] = {
        {RValue_Real(1.5), "number"},
        {RValue_Int32(3), "number"},
        {RValue_Int64(1LL << 40), "number"},
        {RValue_Real(std::numeric_limits<double>::quiet_NaN()), "number"},
        {text, "string"},
        {RValue_Undefined(), "undefined"},
        {RValue_OfKind(VALUE_UNSET), "undefined"},
        {RValue_OfKind(VALUE_NULL), "object"},
        {RValue_Bool(0), "boolean"},
        {Obj(plain), "object"},
        {Obj(native), "function"},
        {Obj(script), "function"},
        {Obj(nullCall), "function"},
        {RValue_OfKind(VALUE_ARRAY), "[[unknown]]"},
        {RValue_OfKind(VALUE_PTR), "[[unknown]]"},
        {vec, "[[unknown]]"},
        {RValue_OfKind(VALUE_ITERATOR), "[[unknown]]"},
    };
    for (const Case& c : cases) {
        // The table is const while the hook takes a pointer to non-const arguments, so each value
        // is copied first. The text in the table shares its record with the local variable and is
        // released once, after the loop.
        RValue argument = c.value;
        RValue result = RValue_Undefined();
        JS_Hook_typeof(result, nullptr, nullptr, 1, &argument);
        EXPECT_EQ(Text(result), c.type) << "kind " << c.value.Kind();
        RValue_Release(result);
    }
    RValue_Release(text);
}

TEST_F(JSConversions, StrictEquality) {
    QFObjectBase* a = JS_NewObjectRaw();
    QFObjectBase* b = JS_NewObjectRaw(); // the same properties as a, another object
    RValue one = Str("same");
    RValue two = Str("same"); // another record with the same text
    RValue other = Str("other");
    RValue empty = Str("");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        RValue x;
        RValue y;
        bool equal;
    };
    // Two int64 values that differ by 1 near 2^60 must be unequal. As doubles both would round to
    // 2^60, since neighbouring doubles are 256 apart there, so this pair has to be compared as
    // integers. Across other kinds nothing is converted: empty text is not 0 and true is not 1.
    // Two pointer values are unequal even when made alike.
    const Case cases[] = {
        {RValue_Real(0), RValue_Real(-0.0), true},
        {RValue_Real(nan), RValue_Real(nan), false},
        {RValue_Real(1), RValue_Real(1), true},
        {RValue_Real(1), RValue_Real(2), false},
        // The three number kinds meet by value.
        {RValue_Int32(7), RValue_Real(7), true},
        {RValue_Int64(7), RValue_Int32(7), true},
        {RValue_Int64(1LL << 60), RValue_Int64((1LL << 60) + 1), false},
        {RValue_Int32(7), RValue_Int32(8), false},
        {one, two, true},
        {one, other, false},
        {empty, RValue_Real(0), false},
        {RValue_Undefined(), RValue_Undefined(), true},
        {RValue_OfKind(VALUE_NULL), RValue_OfKind(VALUE_NULL), true},
        {RValue_Undefined(), RValue_OfKind(VALUE_NULL), false},
        {RValue_Bool(1), RValue_Bool(1), true},
        {RValue_Bool(1), RValue_Real(1), false},
        {Obj(a), Obj(a), true},
        {Obj(a), Obj(b), false},
        {RValue_OfKind(VALUE_PTR), RValue_OfKind(VALUE_PTR), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(JS_StrictEquals(&cases[i].x, &cases[i].y), cases[i].equal) << "case " << i;
        // The swapped call checks that the answer does not depend on which side holds which kind,
        // which matters for the mixed rows such as int32 with real.
        EXPECT_EQ(JS_StrictEquals(&cases[i].y, &cases[i].x), cases[i].equal) << "case " << i;
    }
    RValue_Release(one);
    RValue_Release(two);
    RValue_Release(other);
    RValue_Release(empty);
}

TEST_F(JSConversions, ToBooleanOfEveryKind) {
    RValue empty = Str("");
    RValue zero = Str("0");
    struct Case {
        RValue value;
        bool truth;
    };
    // NaN is false as a number but true inside a boolean value, so the two kinds follow different
    // rules: a boolean counts as true whenever its number differs from 0, and NaN does. The text
    // "0" is true because only the empty text is false.
    const Case cases[] = {
        {RValue_Real(0), false},
        {RValue_Real(-0.0), false},
        {RValue_Real(std::numeric_limits<double>::quiet_NaN()), false},
        {RValue_Real(0.1), true},
        {RValue_Int32(0), false},
        {RValue_Int64(2), true},
        {empty, false},
        {zero, true},
        {Obj(JS_NewObjectRaw()), true},
        {RValue_Undefined(), false},
        {RValue_OfKind(VALUE_NULL), false},
        {RValue_Bool(0), false},
        {RValue_Bool(std::numeric_limits<double>::quiet_NaN()), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(JS_ToBoolean(&cases[i].value), cases[i].truth) << "case " << i;
    // Checked before the pointer is tried, because that conversion does report.
    EXPECT_EQ(console.TakeErrors(), "");
    RValue pointer = RValue_OfKind(VALUE_PTR);
    // An unsupported kind yields false in addition to the report, so the caller still gets a
    // usable answer. The 3 in the message is the number of the value's kind.
    EXPECT_FALSE(JS_ToBoolean(&pointer));
    EXPECT_NE(console.TakeErrors().find("unhandled type (3) for JS_ToBoolean"), std::string::npos);
    RValue_Release(empty);
    RValue_Release(zero);
}

TEST_F(JSConversions, DefaultValueOrderFollowsTheHint) {
    struct Case {
        const char* cls;
        int hint;
        const char* text;
    };
    // toString gives "text", valueOf 8.
    const Case cases[] = {
        {nullptr, 1, "text"}, {nullptr, 0, "8"},   {nullptr, 7, "8"}, {nullptr, 10, "8"},
        {nullptr, 5, "8"},    {"Date", 5, "text"}, {"Date", 0, "8"},  {"Date", 1, "text"},
    };
    for (const Case& c : cases) {
        RValue v = Obj(WithMethods(ConvGivesText, ConvGivesEight, c.cls));
        RValue out = RValue_Undefined();
        ASSERT_EQ(F_JS_ToPrimitive(&out, &v, c.hint), JS_CONVERT_DONE);
        EXPECT_EQ(Describe(out), c.text) << (c.cls ? c.cls : "Object") << " hint " << c.hint;
        RValue_Release(out);
    }
    // A method that gives an object passes the turn to the other one; both objects fail and
    // leave the result as it was.
    RValue v = Obj(WithMethods(ConvGivesObject, ConvGivesEight));
    RValue out = RValue_Undefined();
    EXPECT_EQ(F_JS_ToPrimitive(&out, &v, 1), JS_CONVERT_DONE);
    EXPECT_EQ(Describe(out), "8");
    v = Obj(WithMethods(ConvGivesObject, ConvGivesObject));
    // Preset to 3 so that a failed conversion which still wrote to its result would be noticed.
    RValue kept = RValue_Real(3);
    EXPECT_EQ(F_JS_ToPrimitive(&kept, &v, 0), JS_CONVERT_FAILED);
    EXPECT_EQ(Describe(kept), "3");
    // A real Date object (no toString of its own) converts through Date.prototype's toString
    // first when no hint is given.
    RValue date = Obj(JS_NewDateObject(1000));
    EXPECT_EQ(F_JS_ToPrimitive(&out, &date, 5), JS_CONVERT_DONE);
    EXPECT_EQ(Text(out), "date:1000");
    RValue_Release(out);
    // Kinds foreign to the model are no primitives.
    RValue pointer = RValue_OfKind(VALUE_PTR);
    EXPECT_EQ(F_JS_ToPrimitive(&out, &pointer, 0), JS_CONVERT_FAILED);
    EXPECT_NE(console.TakeErrors().find("unhandled type for F_JS_ToPrimitive"), std::string::npos);
}

TEST_F(JSConversions, ToObject) {
    // undefined and null have no object form and report nothing.
    RValue out = RValue_Undefined();
    RValue undefined = RValue_Undefined();
    RValue null = RValue_OfKind(VALUE_NULL);
    // Here 0 means success and 1 means failure, so the return value must not be read as a truth
    // value.
    EXPECT_EQ(F_JS_ToObject(&out, &undefined), 1);
    EXPECT_EQ(F_JS_ToObject(&out, &null), 1);
    EXPECT_EQ(console.TakeErrors(), "");
    // An object is itself.
    QFObjectBase* o = JS_NewObjectRaw();
    RValue object = Obj(o);
    // The pointer must be the same one, not a copy, or changes made through the converted value
    // would miss the original object.
    ASSERT_EQ(F_JS_ToObject(&out, &object), 0);
    EXPECT_EQ(out.pObj, o);
    // A boolean becomes a Boolean object.
    RValue truth = RValue_Bool(1);
    ASSERT_EQ(F_JS_ToObject(&out, &truth), 0);
    ASSERT_EQ(out.Kind(), VALUE_OBJECT);
    RValue field;
    JS_GetProperty(out.pObj, &field, "[[Class]]");
    EXPECT_EQ(Text(field), "Boolean");
    RValue_Release(field);
    // A text goes through the String constructor once there is one.
    RValue text = Str("abc");
    // This must run before the constructor is installed below: with none set, converting a text
    // fails and returns 1.
    EXPECT_EQ(F_JS_ToObject(&out, &text), 1);
    // The lambda captures nothing, so it converts to the plain function pointer that the field
    // holds. It keeps its argument in "[[PrimitiveValue]]", which lets the test see that the text
    // was passed on to the constructor.
    JS_Standard.stringConstructor = [](RValue& result, CInstance*, CInstance*, int argc,
                                       RValue* args) {
        QFObjectBase* wrapper = JS_NewObjectRaw();
        wrapper->AddString("[[Class]]", "String", 0);
        if (argc >= 1) wrapper->AddValue("[[PrimitiveValue]]", &args[0], 0);
        result = Obj(wrapper);
    };
    ASSERT_EQ(F_JS_ToObject(&out, &text), 0);
    JS_GetProperty(out.pObj, &field, "[[PrimitiveValue]]");
    EXPECT_EQ(Text(field), "abc");
    RValue_Release(field);
    RValue_Release(text);
    // A foreign kind is reported.
    RValue pointer = RValue_OfKind(VALUE_PTR);
    EXPECT_EQ(F_JS_ToObject(&out, &pointer), 1);
    EXPECT_NE(console.TakeErrors().find("unhandled type (3) for F_JS_ToObject"), std::string::npos);

    // Object.defineProperties takes objects only.
    RValue number = RValue_Real(1);
    // The number is refused with a message in the main output, whereas the boolean below is
    // refused with one among the errors, although F_JS_ToObject itself accepted that same boolean
    // above.
    EXPECT_EQ(JS_ToObjectForDefineProperties(&out, &number), 1);
    EXPECT_NE(console.Main().find("should be converting this to a Boolean or Number"),
              std::string::npos);
    EXPECT_EQ(JS_ToObjectForDefineProperties(&out, &truth), 1);
    EXPECT_NE(console.TakeErrors().find("unhandled type for F_JS_ToObject"), std::string::npos);
    // The Object function's form: an int64 is reported and makes nothing.
    RValue wide = RValue_Int64(5);
    RValue untouched = RValue_Real(9);
    // The return value is 0 even though no object was made, so it cannot tell this case from a
    // success. Only the unchanged 9 and the report show it.
    EXPECT_EQ(JS_ToObjectForObjectCall(&untouched, 1, &wide), 0);
    EXPECT_EQ(Describe(untouched), "9");
    EXPECT_NE(console.TakeErrors().find("Calling ToObject on an unhandled type 10"),
              std::string::npos);
}

} // namespace
