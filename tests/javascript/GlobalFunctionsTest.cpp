// parseInt and parseFloat, the functions the object model leaves unimplemented, and the new
// and instanceof hooks, called as the global object and `vt` hold them.
#include "LoadedModel.h"

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_ScriptBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// CallPath leaves the text of a thrown error in `thrown`, which is empty when the call succeeded.
// The tests check it before they trust a result.
class JSGlobalFunctions : public LoadedModelTest {
  protected:
    // The number a global function gives, "-0" for negative zero.
    std::string Number(const char* function, std::vector<RValue> args) {
        // `args` is this method's own vector, but its values are released below, so a caller must
        // not use or release them afterwards.
        RValue r = CallPath(function, args);
        std::string text = StandardModelTest::Describe(r);
        // Negative zero compares equal to 0, so only the sign bit tells the two apart. The kind
        // comes first because `val` is read as a number.
        if (r.Kind() == VALUE_REAL && r.val == 0 && std::signbit(r.val)) text = "-0";
        RValue_Release(r);
        for (RValue& a : args)
            RValue_Release(a);
        return thrown.empty() ? text : "throws " + thrown;
    }
};

// Results wrap to signed 32 bits: 4294967297 is 2^32 + 1 and gives 1, and 2147483648 is 2^31 and
// gives -2147483648. Digits are read up to the first one the radix lacks, so "19" in radix 8 gives
// 1, and "Zz" in radix 36 is 35 * 36 + 35 = 1295. Tab, newline, form feed, carriage return and
// space are skipped in front, but a vertical tab or a no-break space gives NaN.
TEST_F(JSGlobalFunctions, ParseInt) {
    struct Case {
        const char* text;
        double radix; // NaN: no radix argument
        const char* expected;
    };
    const double none = std::nan("");
    const Case cases[] = {
        {"  -0x1F", none, "-31"},
        {"  -0x1F", 16, "-31"},
        {"  -0x1F", 10, "0"}, // the digit 0; the product with the sign is an integer 0
        {"12abc", none, "12"},
        {"abc", none, "NaN"},
        {"12", 1, "NaN"},
        {"12", 37, "NaN"},
        {"4294967297", none, "1"},
        {"2147483648", none, "-2147483648"},
        {"-2147483648", none, "-2147483648"},
        {"\t\n\f\r 5", none, "5"},
        {"\xC2\xA0"
         "5",
         none, "NaN"},
        {"\v5", none, "NaN"},
        {"ff", 16, "255"},
        {"Zz", 36, "1295"},
        {"+7", none, "7"},
        {"--7", none, "NaN"},
        {"0x", none, "NaN"},
        {"0xg", 16, "NaN"},
        {"101", 2, "5"},
        {"19", 8.9, "1"}, // the radix is cut to an integer
        {"", none, "NaN"},
    };
    for (const Case& c : cases) {
        // The text is made anew for each case because Number releases its arguments.
        std::vector<RValue> args = {Str(c.text)};
        // NaN never equals itself, so isnan finds the cases without a radix. They pass one
        // argument, not a NaN radix.
        if (!std::isnan(c.radix)) args.push_back(RValue_Real(c.radix));
        EXPECT_EQ(Number("parseInt", args), c.expected) << c.text << " " << c.radix;
    }
    EXPECT_EQ(Number("parseInt", {}), "NaN");
    // A number argument is read through its text.
    EXPECT_EQ(Number("parseInt", {RValue_Real(1e21)}), "1");
}

// The longest numeric start of the text counts, so "1e+" gives 1 and "0x10" gives 0. A "d" marks
// an exponent as "e" does: "1d2" is 1 * 10^2 = 100. Overflow gives NaN, not infinity, and the word
// "Infinity" is not read either, while underflow as in "1e-400" gives 0.
TEST_F(JSGlobalFunctions, ParseFloat) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"1d2", "100"},
        {"1D-1", "0.1"},
        {"1e999", "NaN"},
        {"-1e999", "NaN"},
        {".5x", "0.5"},
        {"+.5", "0.5"},
        {"Infinity", "NaN"},
        {"-Infinity", "NaN"},
        {"0x10", "0"},
        {"\t2.5", "2.5"},
        {"\xC2\xA0"
         "1",
         "NaN"},
        {"1e", "1"},
        {"1e+", "1"},
        {"5.", "5"},
        {".", "NaN"},
        {"-", "NaN"},
        {"1e-400", "0"},
        {"-0", "-0"},
        {"  -1.5e-3z", "-0.0015"},
        {"", "NaN"},
        {"12abc", "12"},
        {"nan", "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number("parseFloat", {Str(c.text)}), c.expected) << c.text;
    EXPECT_EQ(Number("parseFloat", {}), "NaN");
    // The smallest subnormal survives.
    EXPECT_EQ(Number("parseFloat", {Str("5e-324")}), "5e-324");
}

// The names can be found and called like other global functions; the error comes from calling
// them.
TEST_F(JSGlobalFunctions, UnimplementedFunctionsThrowAReferenceError) {
    for (const char* name :
         {"decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent"}) {
        RValue r = CallPath(name, {TempStr("a b")});
        EXPECT_EQ(thrown, "ReferenceError: unimplemented function") << name;
        RValue_Release(r);
    }
}

// The first argument is the constructor. An unset one is a ReferenceError, a value that is no
// object is a TypeError, and an object that cannot construct is another TypeError. `isNaN` shows
// that being callable is not enough, and an empty argument list ends in the same error.
TEST_F(JSGlobalFunctions, NewHook) {
    QFObjectBase* plain = JS_NewObjectRaw();
    struct Case {
        std::vector<RValue> args;
        const char* thrown;
    };
    const Case cases[] = {
        {{RValue_OfKind(VALUE_UNSET)},
         "ReferenceError: Trying to find a constructor which does not exist"},
        {{RValue_Real(5)}, "TypeError: Trying to construct something which isn't an object"},
        {{RValue_Undefined()}, "TypeError: Trying to construct something which isn't an object"},
        {{Obj(plain)}, "TypeError: Trying to construct something that isn't a function"},
        {{Obj(Path("isNaN"))}, "TypeError: Trying to construct something that isn't a function"},
        {{}, "TypeError: Trying to construct something that isn't a function"},
    };
    for (const Case& c : cases) {
        RValue r = CallPath("vt.@@new@@", c.args, Global_Object);
        EXPECT_EQ(thrown, c.thrown);
        RValue_Release(r);
    }
    // The constructor gets the arguments after the first.
    RValue made = CallPath("vt.@@new@@", {Obj(Path("Array")), RValue_Real(3)}, Global_Object);
    // ASSERT ends the test here, since the reads below go through pObj.
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    // Array receives the single number 3 and takes it as a length, not as an element.
    EXPECT_EQ(Read(made.pObj, "length"), "3");
    EXPECT_EQ(Read(made.pObj, "[[Class]]"), "Array");
}

// The hook takes the constructor first and the value second, the reverse of the script's `value
// instanceof constructor`. With both unset the error names the left side, so the value is checked
// first.
TEST_F(JSGlobalFunctions, InstanceofHook) {
    QFObjectBase* array = JS_NewArrayObject(1);
    QFObjectBase* plain = JS_NewObjectRaw();
    // A function whose prototype slot holds no object.
    QFObjectBase* broken = JS_NewCFunction(nullptr, 0, false);
    QFObjectBase* noTest = JS_NewObjectRaw();
    // With a null prototype there is no chain to search, so [[HasInstance]] is not found at all:
    // message (2).
    noTest->AddObject("[[Prototype]]", nullptr, 0);
    QFObjectBase* nullTest = JS_NewObjectRaw();
    // Here the property is found but its routine pointer is null: message (1).
    nullTest->AddPointer("[[HasInstance]]", nullptr, 0);
    struct Case {
        RValue constructor;
        RValue value;
        const char* expected;
    };
    // The two `broken` cases differ only in the value: a number is answered with false before the
    // bad prototype matters, while an object leads to the error.
    const Case cases[] = {
        {Obj(Path("Array")), Obj(array), "true"},
        {Obj(Path("Object")), Obj(array), "true"},
        {Obj(Path("Object")), Obj(plain), "true"},
        {Obj(Path("Array")), Obj(plain), "false"},
        {Obj(Path("Object")), RValue_Real(5), "false"},
        {RValue_OfKind(VALUE_OBJECT), Obj(plain), "false"}, // a null object
        {Obj(broken), Obj(plain),
         "throws TypeError: Left-hand side of instanceof is not an object"},
        {Obj(broken), RValue_Real(1), "false"},
        {RValue_Real(1), Obj(plain),
         "throws TypeError: Trying to look for instances of something which isn't an object"},
        {Obj(noTest), Obj(plain),
         "throws TypeError: Trying to find instances of something which isn't a function (2)"},
        {Obj(nullTest), Obj(plain),
         "throws TypeError: Trying to find instances of something which isn't a function (1)"},
        {RValue_OfKind(VALUE_UNSET), RValue_OfKind(VALUE_UNSET),
         "throws ReferenceError: lhs of instanceof does not exist"},
        {RValue_OfKind(VALUE_UNSET), Obj(plain),
         "throws ReferenceError: rhs of instanceof does not exist"},
    };
    for (const Case& c : cases) {
        RValue r = CallPath("vt.@@instanceof@@", {c.constructor, c.value}, Global_Object);
        const std::string got =
            thrown.empty() ? StandardModelTest::Describe(r) : "throws " + thrown;
        EXPECT_EQ(got, c.expected);
        // A call that threw owes no boolean, so the kind is checked only for the answers.
        if (thrown.empty()) {
            EXPECT_EQ(r.Kind(), VALUE_BOOL);
        }
        RValue_Release(r);
    }
}

TEST_F(JSGlobalFunctions, ArrayLiteralsAndForInStarts) {
    // A literal's elements are enumerable; the Array constructor's are not.
    RValue literal = CallPath("vt.@@NewArray@@", {RValue_Real(1), TempStr("two")}, Global_Object);
    RValue constructed =
        CallPath("vt.@@new@@", {Obj(Path("Array")), RValue_Real(1), TempStr("two")}, Global_Object);
    struct Case {
        // A reference, so `literal` and `constructed` must outlive the loop that uses the cases.
        const RValue& array;
        uint32_t attributes;
        const char* keys;
    };
    // The attribute words 7 and 6 differ in the lowest bit alone, and the key counts show its
    // effect: Object.keys lists both elements of the literal and none of the constructed array.
    for (const Case& c : {Case{literal, 7, "2"}, Case{constructed, 6, "0"}}) {
        ASSERT_EQ(c.array.Kind(), VALUE_OBJECT);
        EXPECT_EQ(StandardModelTest::Elements(c.array.pObj), "1|two");
        // Slot 1 is the second element, "two".
        EXPECT_EQ(JS_ArrayElements(c.array.pObj)->slots[1].flags, c.attributes);
        RValue keys = CallPath("Object.keys", {c.array});
        EXPECT_EQ(Read(keys.pObj, "length"), c.keys);
    }
    // for-in over undefined or null runs no iteration: no iterator is made.
    for (RValue nothing : {RValue_Undefined(), RValue_OfKind(VALUE_NULL)}) {
        RValue r = CallPath("vt.@@ForInIterator@@", {nothing}, Global_Object);
        // Both the undefined result and the empty `thrown` matter: null or undefined here is an
        // empty loop, not an error.
        EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
        EXPECT_EQ(thrown, "");
    }
}

} // namespace
