// Math, Boolean and Number: the C-library functions with their special cases, rounding to
// a 32-bit integer, radix text, the digit-count conversions and their range errors, and the
// Boolean methods' class checks.
#include "FamilyFixture.h"

#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

using JSMathNumber = FamilyModelTest;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares results as text, then looks at the raw doubles where text is not enough. Strings among
// the arguments check that each function converts its input to a number first.
TEST_F(JSMathNumber, MathFunctionsAndTheirSpecialCases) {
    QFObjectBase* math = GlobalObject("Math");
    ASSERT_NE(math, nullptr);
    const RValue m = Obj(math);
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* expected;
    };
    // With no arguments max and min give their starting values, -Infinity and Infinity. round(2.5)
    // lies midway between 2 and 3 and takes the even 2, while 2147483647.5 rounds to 2147483648,
    // one past the 32-bit range, and so gives -2147483648 just as NaN and Infinity do. The pow
    // cases with base 1 or -1 and an infinite exponent, and with base 1 and a NaN exponent, expect
    // NaN where the C library's pow gives 1, so a plain call to it would fail them.
    const Case cases[] = {
        {"max", {}, "-Infinity"},
        {"min", {}, "Infinity"},
        {"max", {Num(1), Num(std::nan("")), Num(3)}, "NaN"},
        {"min", {Num(4), Str("2"), Num(3)}, "2"},
        {"max", {Num(-0.0), Num(-1)}, "0"},
        // Ties to even, then a signed 32-bit integer.
        {"round", {Num(0.5)}, "0"},
        {"round", {Num(1.5)}, "2"},
        {"round", {Num(2.5)}, "2"},
        {"round", {Num(3.5)}, "4"},
        {"round", {Num(-0.5)}, "0"},
        {"round", {Num(-2.5)}, "-2"},
        {"round", {Num(-2.6)}, "-3"},
        {"round", {Num(std::nan(""))}, "-2147483648"},
        {"round", {Num(kInf)}, "-2147483648"},
        {"round", {Num(1e10)}, "-2147483648"},
        {"round", {Num(2147483647.0)}, "2147483647"},
        {"round", {Num(2147483647.5)}, "-2147483648"},
        {"round", {Num(-2147483648.0)}, "-2147483648"},
        {"abs", {}, "NaN"},
        {"sqrt", {}, "NaN"},
        {"abs", {Num(-3)}, "3"},
        {"floor", {Str("-1.5")}, "-2"},
        {"ceil", {Num(1.2)}, "2"},
        {"sqrt", {Num(16)}, "4"},
        {"atan2", {Num(1)}, "NaN"},
        {"atan2", {Num(0), Num(-1)}, "3.141592653589793"},
        {"pow", {Num(2)}, "NaN"},
        {"pow", {Num(std::nan("")), Num(0)}, "1"},
        {"pow", {Num(std::nan("")), Num(-0.0)}, "1"},
        {"pow", {Num(1), Num(std::nan(""))}, "NaN"},
        {"pow", {Num(-8), Num(1.0 / 3)}, "NaN"},
        {"pow", {Num(-2), Num(2147483648.0)}, "NaN"}, // 2^31 counts as no integer
        {"pow", {Num(-2), Num(3)}, "-8"},
        {"pow", {Num(2), Num(10)}, "1024"},
        {"pow", {Num(1), Num(kInf)}, "NaN"},
        {"pow", {Num(-1), Num(-kInf)}, "NaN"},
        {"pow", {Num(2), Num(kInf)}, "Infinity"},
        {"pow", {Num(2), Num(-kInf)}, "0"},
        {"pow", {Num(0.5), Num(kInf)}, "0"},
        {"pow", {Num(0.5), Num(-kInf)}, "Infinity"},
        {"pow", {Num(kInf), Num(-1)}, "0"},
        {"pow", {Num(-kInf), Num(3)}, "-Infinity"},
        {"pow", {Num(-kInf), Num(2)}, "Infinity"},
        {"pow", {Num(-0.0), Num(-3)}, "-Infinity"},
        {"pow", {Num(-0.0), Num(-2)}, "Infinity"},
        {"pow", {Num(0), Num(-1)}, "Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(m, c.name, c.args), c.expected) << c.name << " " << c.args.size();

    // Signs that the text form hides.
    RValue r;
    // CallKeep hands back the value itself, so the sign bit can be read. An odd power keeps the
    // sign: (-Infinity)^-3 and (-0)^3 are both -0. round(-0.4) is +0, since an integer has no
    // negative zero. The ASSERT keeps `r` from being read after a failed call.
    ASSERT_TRUE(CallKeep(m, "pow", {Num(-kInf), Num(-3)}, &r));
    EXPECT_TRUE(r.val == 0 && std::signbit(r.val));
    ASSERT_TRUE(CallKeep(m, "pow", {Num(-0.0), Num(3)}, &r));
    EXPECT_TRUE(r.val == 0 && std::signbit(r.val));
    ASSERT_TRUE(CallKeep(m, "round", {Num(-0.4)}, &r));
    EXPECT_TRUE(r.val == 0 && !std::signbit(r.val));

    // A value without a number form: TypeError "NoMessage".
    QFObjectBase* opaque = JS_NewObjectRaw();
    // A null prototype leaves the object no inherited valueOf or toString, so the conversion to a
    // number finds nothing to call.
    opaque->AddNull("[[Prototype]]", 0);
    EXPECT_EQ(Call(m, "abs", {Obj(opaque)}), "throws TypeError: NoMessage");
    EXPECT_EQ(Call(m, "max", {Num(1), Obj(opaque)}), "throws TypeError: NoMessage");

    // Constants and attributes.
    EXPECT_EQ(Prop(math, "PI"), "3.141592653589793");
    EXPECT_EQ(Prop(math, "SQRT1_2"), "0.7071067811865476");
    EXPECT_EQ(Prop(math, "LOG10E"), "0.4342944819032518");
    for (const char* name : {"E", "LN10", "LN2", "LOG2E", "PI", "SQRT2", "abs", "random", "tan"})
        EXPECT_EQ(Attributes(math, name), 0) << name;
    // The ECMAScript standard gives max a length of 2; this runtime's value is 0, and scripts can
    // see it.
    EXPECT_EQ(FunctionLength(math, "max"), "0");
    EXPECT_EQ(Prop(math, "[[Class]]"), "Math");
}

// Checks toString on primitive numbers for whole and fractional digits, for values that ignore the
// radix, and for radixes out of range.
TEST_F(JSMathNumber, RadixText) {
    struct Case {
        double value;
        std::vector<RValue> args;
        const char* expected;
    };
    // 255 is 15*16 + 15, hence "ff"; -2.5 is -(2 + 1/2), hence "-10.1" in base 2; 0.5 is 18/36,
    // and digit 18 is "i". A radix of 36.9 is cut to 36, where 35 is the last digit, "z". NaN and
    // the infinities give their names whatever valid radix is passed.
    const Case cases[] = {
        {255, {Num(16)}, "ff"},
        {-2.5, {Num(2)}, "-10.1"},
        {-0.5, {Num(2)}, "-0.1"},
        {0.5, {Num(36)}, "0.i"},
        {0, {Num(2)}, "0"},
        {-0.0, {Num(16)}, "0"},
        {35, {Num(36.9)}, "z"}, // the radix is an integer
        {255, {Num(10)}, "255"},
        {1e21, {Num(10)}, "1e+21"},
        {0.1, {}, "0.1"},
        {255, {RValue_Undefined()}, "255"},
        {255, {Num(16), Num(2)}, "255"}, // more than one argument: radix 10
        {std::nan(""), {Num(2)}, "NaN"},
        {-kInf, {Num(2)}, "-Infinity"},
        {255,
         {Num(37)},
         "throws RangeError: Number.prototype.toString radix must be between 2 "
         "and 36 inclusive."},
        {255,
         {Num(1)},
         "throws RangeError: Number.prototype.toString radix must be between 2 "
         "and 36 inclusive."},
    };
    for (const Case& c : cases) {
        RValue number = Num(c.value);
        EXPECT_EQ(Call(number, "toString", c.args), c.expected) << c.value;
    }
    // An object that is no Number object.
    RValue plain = Obj(JS_NewObjectRaw());
    // The method is taken from Number.prototype and called with a foreign object as this, because
    // a lookup by name on the plain object need not reach it.
    QFObjectBase* prototype = JS_Standard.numberPrototype;
    RValue toString;
    JS_Get(prototype, &toString, "toString");
    RValue ignored = RValue_Undefined();
    // Clears what earlier calls left, so that Thrown reports the exception of this call.
    JS_ResetExceptions();
    JS_CallValue(plain.pObj, &ignored, &toString, 0, nullptr);
    EXPECT_EQ(Thrown(), "throws TypeError: Cannot use Number.prototype.toString on an object "
                        "which is not of type Number.");
    // Number.prototype itself passes the class check and acts as the number 0.
    EXPECT_EQ(Call(Obj(prototype), "toString", {}), "0");
}

// Covers toFixed, toExponential and toPrecision at both ends of their digit ranges, with the
// values that bypass digit formatting.
TEST_F(JSMathNumber, DigitCountConversions) {
    struct Case {
        double value;
        const char* method;
        std::vector<RValue> args;
        const char* expected;
    };
    // Messages are compared whole, so a change of wording in the runtime fails these cases. The
    // bounds come from the cases below: toFixed takes 0 and 20 but refuses -1 and 21, and
    // toPrecision takes 1 but refuses 0 and 21.
    const char* fixedRange =
        "throws RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20";
    const char* exponentialRange = "throws RangeError: Number.prototype.toExponential fraction "
                                   "digits should be >= 1 and <= 20";
    const char* precisionRange = "throws RangeError: Number.prototype.toPrecision fraction "
                                 "digits should be > 1 and <= 20";
    // toPrecision changes to exponent form when the exponent reaches the digit count: 123456 has
    // exponent 5, so two digits give "1.2e+05", while 0.000123 with exponent -4 stays "0.00012".
    // Exponents have at least two digits, as in C's printf. 1.005 is stored slightly below its
    // decimal value, so two digits give "1.00", and the tie 2.5 goes to the even "2". 1e21 falls
    // back to the ordinary number text but -1e21 is written in full, so the limit is not applied
    // to the magnitude.
    const Case cases[] = {
        {5, "toPrecision", {Num(3)}, "5.00"},
        {123.456, "toPrecision", {Num(4)}, "123.5"},
        {0.000123, "toPrecision", {Num(2)}, "0.00012"},
        {123456, "toPrecision", {Num(2)}, "1.2e+05"},
        {5, "toPrecision", {Num(1)}, "5"},
        {5, "toPrecision", {}, "5"},
        {5, "toPrecision", {RValue_Undefined()}, "5"},
        {5, "toPrecision", {Num(0)}, precisionRange},
        {5, "toPrecision", {Num(21)}, precisionRange},
        {std::nan(""), "toPrecision", {Num(3)}, "NaN"},
        {kInf, "toPrecision", {Num(3)}, "Infinity"},
        {1.005, "toFixed", {Num(2)}, "1.00"},
        {2.5, "toFixed", {}, "2"},
        {2.5, "toFixed", {Num(0)}, "2"},
        {-1.5, "toFixed", {Num(3)}, "-1.500"},
        {1e21, "toFixed", {Num(2)}, "1e+21"},
        {-1e21, "toFixed", {Num(1)}, "-1000000000000000000000.0"},
        {std::nan(""), "toFixed", {Num(2)}, "NaN"},
        {-kInf, "toFixed", {Num(2)}, "-Infinity"},
        {1, "toFixed", {Num(21)}, fixedRange},
        {1, "toFixed", {Num(-1)}, fixedRange},
        {1, "toFixed", {Num(20)}, "1.00000000000000000000"},
        {123.456, "toExponential", {}, "1.23456e+02"},
        {123.456, "toExponential", {Num(1)}, "1.2e+02"},
        {0, "toExponential", {Num(0)}, "0e+00"},
        {1, "toExponential", {Num(21)}, exponentialRange},
        {-kInf, "toExponential", {}, "-Infinity"},
        {3, "valueOf", {}, "3"},
        {3.25, "toLocaleString", {}, "3.25"},
    };
    for (const Case& c : cases) {
        RValue number = Num(c.value);
        EXPECT_EQ(Call(number, c.method, c.args), c.expected) << c.value << " " << c.method;
    }
    // The largest doubles are written out in full.
    RValue lowest = Num(-std::numeric_limits<double>::max());
    const std::string full = Call(lowest, "toFixed", {Num(20)});
    // The sign, 309 digits before the point (the value is about -1.797e308), the point and 20
    // fraction digits make 331 characters. A fixed buffer sized for ordinary numbers would cut
    // this text short.
    EXPECT_EQ(full.size(), 1u + 309u + 1u + 20u);
    EXPECT_EQ(full.substr(0, 5), "-1797");
}

// Checks the constructor object's links and constants, then Number called as a function and as a
// constructor.
TEST_F(JSMathNumber, NumberConstructorAndStatics) {
    QFObjectBase* constructor = GlobalObject("Number");
    ASSERT_NE(constructor, nullptr);
    RValue proto;
    JS_GetProperty(constructor, &proto, "[[Prototype]]");
    // The constructor inherits straight from Object.prototype, not from Function.prototype.
    EXPECT_EQ(proto.pObj, JS_Standard.objectPrototype);
    RValue minValue;
    JS_Get(constructor, &minValue, "MIN_VALUE");
    // Bit pattern 1 is the smallest subnormal double, about 4.94e-324; comparing bits shows that
    // it was not flushed to zero.
    EXPECT_EQ(std::bit_cast<uint64_t>(minValue.val), 1u);
    RValue nan;
    JS_Get(constructor, &nan, "NaN");
    // NaN compares unequal even to itself, so its bits are compared: the sign bit clear and the
    // other 63 set.
    EXPECT_EQ(std::bit_cast<uint64_t>(nan.val), 0x7FFFFFFFFFFFFFFFu);
    EXPECT_EQ(Prop(constructor, "MAX_VALUE"), "1.7976931348623157e+308");
    EXPECT_EQ(Prop(constructor, "NEGATIVE_INFINITY"), "-Infinity");
    for (const char* name : {"MAX_VALUE", "MIN_VALUE", "NaN", "POSITIVE_INFINITY"})
        EXPECT_EQ(Attributes(constructor, name), 0) << name;
    // The prototype sits in the constructor's first slot, with its own attribute word, unlike the
    // constants above, whose word is 0.
    EXPECT_EQ(constructor->slots[0].pObj, JS_Standard.numberPrototype);
    EXPECT_EQ(constructor->slots[0].flags, 6u);

    EXPECT_EQ(Invoke(JS_Number_call, nullptr, {}), "0");
    EXPECT_EQ(Invoke(JS_Number_call, nullptr, {Str(" 12 ")}), "12");
    QFObjectBase* opaque = JS_NewObjectRaw();
    opaque->AddNull("[[Prototype]]", 0);
    // The same kind of object that makes Math.abs throw "NoMessage" gets a message of its own
    // here.
    EXPECT_EQ(Invoke(JS_Number_call, nullptr, {Obj(opaque)}),
              "throws TypeError: Could not convert to a number");
    RValue made = RValue_Undefined();
    RValue seven = Str("7");
    // Construction writes the new object into `made` and leaves the string argument for the test
    // to release.
    JS_Number_construct(made, nullptr, nullptr, 1, &seven);
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Prop(made.pObj, "[[Class]]"), "Number");
    EXPECT_EQ(Prop(made.pObj, "[[PrimitiveValue]]"), "7");
    EXPECT_EQ(Call(made, "toFixed", {Num(1)}), "7.0");
    RValue_Release(seven);
    // Without an argument the wrapped value is 0, not NaN.
    JS_Number_construct(made, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Prop(made.pObj, "[[PrimitiveValue]]"), "0");
}

// Checks Boolean methods on primitives, on the prototype and on hand-built objects that differ in
// one internal property at a time.
TEST_F(JSMathNumber, BooleanMethods) {
    QFObjectBase* constructor = GlobalObject("Boolean");
    ASSERT_NE(constructor, nullptr);
    EXPECT_EQ(constructor->slots[0].pObj, JS_Standard.booleanPrototype);
    EXPECT_EQ(Attributes(JS_Standard.booleanPrototype, "toString"), 0);
    EXPECT_EQ(Attributes(JS_Standard.booleanPrototype, "valueOf"), 0);
    EXPECT_EQ(Call(RValue_Bool(1), "toString"), "true");
    EXPECT_EQ(Call(RValue_Bool(0), "toString"), "false");
    EXPECT_EQ(Call(RValue_Bool(1), "valueOf"), "true");
    // Boolean.prototype counts as a Boolean object holding false.
    EXPECT_EQ(Call(Obj(JS_Standard.booleanPrototype), "toString"), "false");
    // A Boolean object without a primitive value.
    QFObjectBase* bare = JS_NewObjectRaw();
    bare->AddObject("[[Prototype]]", JS_Standard.booleanPrototype, 0);
    // The class name is what lets this object through the check; the object at the end of the test
    // has the same prototype but no class, and is refused.
    bare->AddString("[[Class]]", "Boolean", 0);
    // With no primitive value stored, toString falls back to a fixed word while valueOf passes on
    // the unset value.
    EXPECT_EQ(Call(Obj(bare), "toString"), "unknown-bool");
    EXPECT_EQ(Call(Obj(bare), "valueOf"), "<unset>");
    // Any payload bit counts for valueOf, -0 included.
    bare->AddReal("[[PrimitiveValue]]", -0.0, 0);
    // -0.0 equals 0 as a number, but its sign bit is set, so a test of the raw bits gives true
    // where a numeric comparison would give false.
    EXPECT_EQ(Call(Obj(bare), "valueOf"), "true");
    // Another kind of object.
    QFObjectBase* plain = JS_NewObjectRaw();
    plain->AddObject("[[Prototype]]", JS_Standard.booleanPrototype, 0);
    EXPECT_EQ(Call(Obj(plain), "toString"),
              "throws TypeError: Boolean.toString : object is not a Boolean");
    EXPECT_EQ(Call(Obj(plain), "valueOf"),
              "throws TypeError: Boolean.valueOf : object is not a Boolean");
}

} // namespace
