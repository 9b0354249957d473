// The abstract comparisons: the relational comparison of numbers and texts with its NaN and
// infinity rules, loose equality's conversion table, the TypeErrors of objects without a
// primitive value, and the default sort order.
#include "ModelFixture.h"

#include "Javascript/JS_Compare.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class JSCompare : public StandardModelTest {};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

void CmpGivesObject(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = Obj(JS_NewObjectRaw());
}
void CmpGivesFive(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = RValue_Real(5);
}
// Leaves an exception pending, as a throw that a handler further out takes does.
void CmpThrows(RValue&, CInstance*, CInstance*, int, RValue*) {
    VM_ExceptionPending = true;
}

// An object whose toString and valueOf both give the routine's result.
RValue ObjectOf(JS_NativeRoutine both) {
    QFObjectBase* o = JS_NewObjectRaw();
    o->AddObject("toString", JS_NewCFunction(both, 0, false), 6);
    o->AddObject("valueOf", JS_NewCFunction(both, 0, false), 6);
    return Obj(o);
}

// "true", "false" or "undefined".
std::string Less(const RValue& x, const RValue& y, bool leftFirst = true) {
    RValue result;
    EXPECT_EQ(JS_CompareLess(&result, &x, &y, leftFirst), JS_COMPARE_DONE);
    if (result.Kind() == VALUE_UNDEFINED) return "undefined";
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    return result.val != 0 ? "true" : "false";
}

TEST_F(JSCompare, RelationalComparison) {
    RValue ab = Str("ab"), abc = Str("abc"), b = Str("b"), ten = Str("10"), nine = Str("9");
    RValue e1 = Str("\xC3\xA9"), e2 = Str("\xE2\x82\xAC"); // U+00E9 < U+20AC
    RValue five = ObjectOf(CmpGivesFive);
    struct Case {
        RValue x;
        RValue y;
        const char* less;
    };
    const Case cases[] = {
        {RValue_Real(kNaN), RValue_Real(1), "undefined"},
        {RValue_Real(1), RValue_Real(kNaN), "undefined"},
        {RValue_Real(-0.0), RValue_Real(0), "false"},
        {RValue_Real(-kInf), RValue_Real(-kInf), "false"},
        {RValue_Real(-kInf), RValue_Real(-1e308), "true"},
        {RValue_Real(kInf), RValue_Real(1), "false"},
        {RValue_Real(1), RValue_Real(kInf), "true"},
        {RValue_Real(1), RValue_Real(2), "true"},
        {RValue_Int32(3), RValue_Real(2.5), "false"},
        {ab, abc, "true"},
        {abc, ab, "false"},
        {ab, ab, "false"},
        {b, abc, "false"},
        {e1, e2, "true"},
        {ten, nine, "true"},              // two texts compare as texts
        {RValue_Real(10), nine, "false"}, // a number and a text as numbers
        {RValue_Undefined(), RValue_Real(1), "undefined"},
        {RValue_OfKind(VALUE_NULL), RValue_Real(1), "true"},
        {RValue_Bool(1), RValue_Real(2), "true"},
        {five, RValue_Real(6), "true"},
        {RValue_Real(6), five, "false"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Less(cases[i].x, cases[i].y), cases[i].less) << "case " << i;
    for (RValue* v : {&ab, &abc, &b, &ten, &nine, &e1, &e2})
        RValue_Release(*v);
}

TEST_F(JSCompare, RelationalComparisonFailures) {
    // An object with no primitive value, on either side, in either order: TypeError.
    RValue none = ObjectOf(CmpGivesObject);
    RValue one = RValue_Real(1);
    for (bool leftFirst : {true, false})
        for (bool left : {true, false}) {
            RValue result;
            EXPECT_EQ(JS_CompareLess(&result, left ? &none : &one, left ? &one : &none, leftFirst),
                      JS_COMPARE_FAILED);
            EXPECT_EQ(ThrownName(), "TypeError");
            EXPECT_EQ(ThrownMessage(),
                      "Comparison failed to convert left argument to primitive value.");
        }
    // The flag decides which operand converts first: with the left first a throwing left
    // stops the comparison with its exception; with the right first the right one fails.
    RValue thrower = ObjectOf(CmpThrows);
    RValue_Release(VM_ExceptionValue);
    RValue result;
    EXPECT_EQ(JS_CompareLess(&result, &thrower, &none, true), JS_COMPARE_THROWN);
    EXPECT_EQ(ThrownName(), ""); // nothing thrown here
    VM_ExceptionPending = false;
    EXPECT_EQ(JS_CompareLess(&result, &thrower, &none, false), JS_COMPARE_FAILED);
    EXPECT_EQ(ThrownName(), "TypeError");
}

TEST_F(JSCompare, LooseEquality) {
    RValue one = Str("1"), onePoint = Str("1.0"), empty = Str(""), hex = Str("0x10"), a = Str("a"),
           a2 = Str("a"), text5 = Str("5");
    RValue five = ObjectOf(CmpGivesFive);
    RValue other = ObjectOf(CmpGivesFive);
    struct Case {
        RValue x;
        RValue y;
        bool equal;
    };
    const Case cases[] = {
        {RValue_OfKind(VALUE_NULL), RValue_Undefined(), true},
        {RValue_Undefined(), RValue_OfKind(VALUE_NULL), true},
        {RValue_OfKind(VALUE_NULL), RValue_Real(0), false},
        {RValue_Undefined(), RValue_Real(0), false},
        {RValue_Real(kNaN), RValue_Real(kNaN), false},
        {RValue_Real(0), RValue_Real(-0.0), true},
        {one, RValue_Bool(1), true},
        {onePoint, RValue_Real(1), true},
        {empty, RValue_Real(0), true},
        {hex, RValue_Real(16), true},
        {a, a2, true},
        {a, RValue_Real(kNaN), false},
        {RValue_Bool(0), RValue_Real(0), true},
        {RValue_Bool(1), RValue_Bool(1), true},
        {RValue_Bool(0), RValue_OfKind(VALUE_NULL), false},
        {five, RValue_Real(5), true},
        {text5, five, true},
        {five, five, true},
        {five, other, false},
        {five, RValue_OfKind(VALUE_NULL), false},
        {RValue_Int32(5), RValue_Real(5), true},
        {RValue_Int32(5), RValue_Int32(5), true},
        {RValue_Int64(5), text5, true},
        {RValue_OfKind(VALUE_PTR), RValue_OfKind(VALUE_PTR), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        double result = -1;
        EXPECT_EQ(JS_LooseEquals(&result, &cases[i].x, &cases[i].y), JS_COMPARE_DONE) << i;
        EXPECT_EQ(result, cases[i].equal ? 1.0 : 0.0) << "case " << i;
        EXPECT_EQ(JS_LooseEquals(&result, &cases[i].y, &cases[i].x), JS_COMPARE_DONE) << i;
        EXPECT_EQ(result, cases[i].equal ? 1.0 : 0.0) << "case " << i << " swapped";
    }
    for (RValue* v : {&one, &onePoint, &empty, &hex, &a, &a2, &text5})
        RValue_Release(*v);
}

TEST_F(JSCompare, LooseEqualityFailures) {
    RValue none = ObjectOf(CmpGivesObject);
    RValue thrower = ObjectOf(CmpThrows);
    RValue two = RValue_Real(2);
    RValue text = Str("t");
    struct Case {
        const RValue* x;
        const RValue* y;
        int status;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {&none, &two, JS_COMPARE_FAILED, "TypeError",
         "Failed to convert left-hand-side of == to a primitive."},
        {&two, &none, JS_COMPARE_FAILED, "TypeError",
         "Failed to convert right-hand-side of == to a primitive."},
        {&text, &none, JS_COMPARE_FAILED, "TypeError",
         "Failed to convert right-hand-side of == to a primitive."},
    };
    for (const Case& c : cases) {
        double result = -1;
        // With no handler the exception is reported and nothing stays pending, so the status
        // tells only that the comparison stopped.
        EXPECT_NE(JS_LooseEquals(&result, c.x, c.y), JS_COMPARE_DONE);
        EXPECT_EQ(ThrownName(), c.name);
        EXPECT_EQ(ThrownMessage(), c.message);
    }
    // An exception from the conversion is passed on.
    double pending = -1;
    EXPECT_EQ(JS_LooseEquals(&pending, &two, &thrower), JS_COMPARE_THROWN);
    VM_ExceptionPending = false;
    // An object against null or undefined converts nothing.
    RValue null = RValue_OfKind(VALUE_NULL);
    double result = -1;
    EXPECT_EQ(JS_LooseEquals(&result, &none, &null), JS_COMPARE_DONE);
    EXPECT_EQ(result, 0.0);
    EXPECT_EQ(console.TakeErrors(), "");
    RValue_Release(text);
}

TEST_F(JSCompare, DefaultSortOrder) {
    RValue ten = RValue_Real(10), nine = RValue_Real(9), a = Str("a"), b = Str("b"),
           high = Str("\xC3\xA9"), undefined = RValue_Undefined();
    RValue none = ObjectOf(CmpGivesObject);
    RValue thrower = ObjectOf(CmpThrows);
    struct Case {
        const RValue* x;
        const RValue* y;
        int order;
    };
    const Case cases[] = {
        {&undefined, &undefined, 0},
        {&undefined, &ten, 1},
        {&ten, &undefined, -1},
        {&ten, &nine, -1}, // "10" before "9"
        {&nine, &ten, 1},
        {&a, &a, 0},
        {&a, &b, -1},
        {&high, &b, 1}, // bytes compare unsigned
        {&none, &a, JS_SORT_FAILED},
        {&a, &none, JS_SORT_FAILED},
        {&thrower, &a, JS_SORT_THROWN},
        {&undefined, &none, 1}, // undefined decides before any conversion
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JS_SortCompareDefault(nullptr, c.x, c.y), c.order)
            << Describe(*c.x) << " vs " << Describe(*c.y);
        VM_ExceptionPending = false;
        console.TakeErrors();
    }
    for (RValue* v : {&a, &b, &high})
        RValue_Release(*v);
}

} // namespace
