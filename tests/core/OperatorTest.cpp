/*
 * Runs the add, subtract, multiply and divide operators on script values, then Value_Equal and
 * Value_Hash, and compares kind, number, flags, text and reference counts with fixed answers.
 * Operators write into a result record owned by the caller; a string or array result holds a
 * reference that the test has to release. Mismatched operands are seen in two ways: in quiet mode
 * within this process, to look at the result, and in a child process, to read the report. The
 * quiet switch, the raised mark and Math_Epsilon are globals, so whoever changes one puts it back.
 */
#include "Code/Code_Operators.h"

#include "Base/Common.h"
#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "core/ErrorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Runs `body` with run-time errors quiet (they only raise VM_ErrorRaised) and answers
// whether one was raised.
bool RaisesQuietly(const std::function<void()>& body) {
    VM_QuietErrors = true;
    // Cleared first, so that an error raised earlier is not counted as the body's; the answer is
    // copied before the mark is cleared again for later tests.
    VM_ErrorRaised = false;
    body();
    bool raised = VM_ErrorRaised;
    VM_QuietErrors = false;
    VM_ErrorRaised = false;
    return raised;
}

TEST(Operators, NumericMembersFollowTheirRows) {
    const RValue three = RValue_Real(3), four = RValue_Real(4);
    struct Case {
        const char* name;
        std::function<RValue*(RValue*)> run;
        double expected;
    } cases[] = {
        {"Add_VV", [&](RValue* r) { return RValue_Add_VV(r, &three, &four); }, 7},
        {"Add_VI", [&](RValue* r) { return RValue_Add_VI(r, &three, -5); }, -2},
        {"Add_VD", [&](RValue* r) { return RValue_Add_VD(r, &three, 0.5); }, 3.5},
        {"Add_DV", [&](RValue* r) { return RValue_Add_DV(r, 1.5, &four); }, 5.5},
        {"Sub_VV", [&](RValue* r) { return RValue_Sub_VV(r, &three, &four); }, -1},
        {"Sub_VI", [&](RValue* r) { return RValue_Sub_VI(r, &four, 1); }, 3},
        {"Sub_VD", [&](RValue* r) { return RValue_Sub_VD(r, &four, 0.25); }, 3.75},
        {"Sub_IV", [&](RValue* r) { return RValue_Sub_IV(r, 10, &four); }, 6},
        {"Sub_DV", [&](RValue* r) { return RValue_Sub_DV(r, 0.5, &four); }, -3.5},
        {"Mul_VV", [&](RValue* r) { return RValue_Mul_VV(r, &three, &four); }, 12},
        {"Mul_VI", [&](RValue* r) { return RValue_Mul_VI(r, &three, -2); }, -6},
        {"Mul_VD", [&](RValue* r) { return RValue_Mul_VD(r, &three, 0.5); }, 1.5},
        {"Mul_IV", [&](RValue* r) { return RValue_Mul_IV(r, 2, &four); }, 8},
        {"Mul_DV", [&](RValue* r) { return RValue_Mul_DV(r, 0.25, &four); }, 1},
        {"Div_VV", [&](RValue* r) { return RValue_Div_VV(r, &three, &four); }, 0.75},
        {"Div_VD", [&](RValue* r) { return RValue_Div_VD(r, &four, 8); }, 0.5},
        {"Div_DV", [&](RValue* r) { return RValue_Div_DV(r, 1, &four); }, 0.25},
    };
    for (const Case& c : cases) {
        // The result starts as a string whose record address is made up. An operator that read or
        // released the old contents would follow that address, so callers release a result
        // themselves before using it again.
        RValue result = RValue_OfKind(VALUE_STRING, 0x1234); // not looked at
        // The operator returns its result pointer, which is what lets later tests write ->val
        // straight after a call.
        EXPECT_EQ(c.run(&result), &result) << c.name;
        EXPECT_EQ(result.kind, VALUE_REAL) << c.name;
        // Exact comparison works here because every operand and result, such as 0.75 or -3.5, has
        // an exact binary form.
        EXPECT_EQ(result.val, c.expected) << c.name;
    }
}

TEST(Operators, DivisionByZeroFollowsIeee) {
    const RValue one = RValue_Real(1), zero = RValue_Real(0);
    RValue r;
    EXPECT_EQ(RValue_Div_VV(&r, &one, &zero)->val, std::numeric_limits<double>::infinity());
    // NaN is unequal even to itself, so 0 / 0 needs isnan where the infinities can be compared
    // directly.
    EXPECT_TRUE(std::isnan(RValue_Div_VV(&r, &zero, &zero)->val));
    EXPECT_EQ(RValue_Div_DV(&r, -1, &zero)->val, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(RValue_Div_VD(&r, &one, 0)->val, std::numeric_limits<double>::infinity());
}

TEST(Operators, RightOperandsOfOtherNumericKindsAreConverted) {
    // The left side stays a real while the right one varies: 2 * 3 as int32, 2 * 5 as int64, and a
    // true bool counting as 1 in 2 + 1 and 2 / 1.
    const RValue two = RValue_Real(2), i = RValue_Int32(3), l = RValue_Int64(5), b = RValue_Bool(1);
    RValue r;
    EXPECT_EQ(RValue_Mul_VV(&r, &two, &i)->val, 6.0);
    EXPECT_EQ(RValue_Mul_DV(&r, 2, &l)->val, 10.0);
    EXPECT_EQ(RValue_Add_DV(&r, 2, &b)->val, 3.0);
    EXPECT_EQ(RValue_Div_VV(&r, &two, &b)->val, 2.0);
}

TEST(Operators, StringConcatenationMakesANewString) {
    RValue ab = MakeStringValue("ab"), cd = MakeStringValue("cd"), r;
    RValue_Add_VV(&r, &ab, &cd);
    ASSERT_EQ(r.kind, VALUE_STRING);
    EXPECT_STREQ(String_GetText(&r), "abcd");
    // The new record has one reference, held by r, and the operands keep their counts: joining
    // neither shares nor uses up an operand.
    EXPECT_EQ(r.pRefString->refCount, 1);
    EXPECT_EQ(ab.pRefString->refCount, 1);
    EXPECT_EQ(cd.pRefString->refCount, 1);
    RValue_Release(r);

    // A null record or text counts as empty.
    RValue nullRecord = RValue_OfKind(VALUE_STRING, 0);
    // The null record is tried on each side, since either operand may be the one without text.
    RValue_Add_VV(&r, &nullRecord, &cd);
    EXPECT_STREQ(String_GetText(&r), "cd");
    RValue_Release(r);
    RValue_Add_VV(&r, &ab, &nullRecord);
    EXPECT_STREQ(String_GetText(&r), "ab");
    RValue_Release(r);
    for (RValue* v : {&ab, &cd})
        RValue_Release(*v);
}

TEST(Operators, MismatchesWithoutReportYieldTheLeftOperand) {
    RValue text = MakeStringValue("s"), three = RValue_Real(3), undefined = RValue_Undefined();
    RValue r;
    // A real plus a string never reports.
    EXPECT_EQ(RValue_Add_DV(&r, 3, &text)->val, 3.0);
    EXPECT_EQ(RValue_Add_VV(&r, &three, &text)->kind, VALUE_REAL);
    EXPECT_EQ(r.val, 3.0);
    // A string minus 3 is the string; 3 minus a string the real 3.
    RValue_Sub_VI(&r, &text, 3);
    // The left string is shared, not copied: r points to the same record and its count goes from 1
    // to 2. Without the release below, the record would outlive the test.
    EXPECT_EQ(r.pRefString, text.pRefString);
    EXPECT_EQ(text.pRefString->refCount, 2);
    RValue_Release(r);
    RValue_Sub_VV(&r, &text, &three);
    EXPECT_EQ(r.pRefString, text.pRefString);
    RValue_Release(r);
    EXPECT_EQ(RValue_Sub_IV(&r, 3, &text)->val, 3.0);
    EXPECT_EQ(RValue_Sub_DV(&r, 2.5, &undefined)->val, 2.5);
    // Other kinds on the left of add are the result; a string plus undefined the string.
    RValue i = RValue_Int32(7);
    // An int32 on the left is not added to, even with an integer on the right: 7 plus 1 stays an
    // int32 of 7.
    RValue_Add_VI(&r, &i, 1);
    EXPECT_EQ(r.kind, VALUE_INT32);
    EXPECT_EQ(r.v32, 7);
    RValue_Add_VV(&r, &text, &undefined);
    EXPECT_EQ(r.pRefString, text.pRefString);
    RValue_Release(r);
    // Three results above shared this record and each was released once, so a count of 1 shows
    // that each took exactly one reference.
    EXPECT_EQ(text.pRefString->refCount, 1);
    RValue_Release(text);
}

TEST(Operators, ResultCarriesTheLeftFlagsAndKindWordRules) {
    RValue left = RValue_Real(2);
    left.flags = 7;
    RValue r;
    EXPECT_EQ(RValue_Add_VD(&r, &left, 1)->flags, 7u);
    // The marked value is now on the right, and the left is a bare double without flags. Since r
    // still held 7 from the line before, the 0 shows that the flags are written anew and not left
    // over.
    EXPECT_EQ(RValue_Mul_DV(&r, 1, &left)->flags, 0u);

    // A real carrying a container mark is no number to add and subtract, but is to
    // multiply and divide.
    RValue marked = RValue_Real(5);
    marked.kind = VALUE_REAL | VALUE_FLAG_DSMAP;
    // Adding 1 leaves the marked 5 as it is, with its kind word whole. Multiplying by 2 gives 10,
    // and the result is a plain real without the mark.
    RValue_Add_VD(&r, &marked, 1);
    EXPECT_EQ(r.kind, VALUE_REAL | VALUE_FLAG_DSMAP);
    EXPECT_EQ(r.val, 5.0);
    RValue_Mul_VD(&r, &marked, 2);
    EXPECT_EQ(r.kind, VALUE_REAL);
    EXPECT_EQ(r.val, 10.0);
}

// Quiet mode lets the operator return after raising the error, so the result it leaves can be
// examined.
TEST(Operators, ReportedMismatchesStillYieldTheLeftOperand) {
    RValue text = MakeStringValue("s"), flag = RValue_Bool(1), r;
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"Add_VI", [&] { RValue_Add_VI(&r, &text, 3); }},
        {"Add_VD", [&] { RValue_Add_VD(&r, &text, 3); }},
        {"Add_VV", [&] { RValue_Add_VV(&r, &text, &flag); }},
        {"Mul_VV", [&] { RValue_Mul_VV(&r, &text, &flag); }},
        {"Mul_VI", [&] { RValue_Mul_VI(&r, &text, 2); }},
        {"Div_VD", [&] { RValue_Div_VD(&r, &text, 2); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(RaisesQuietly(c.run)) << c.name;
        // Every case has the string on the left, so r shares its record and must be released in
        // each round before the next case overwrites it.
        EXPECT_EQ(r.pRefString, text.pRefString) << c.name;
        RValue_Release(r);
    }
    // Here the string is on the right, so the bool comes back and r holds nothing to release.
    EXPECT_TRUE(RaisesQuietly([&] { RValue_Div_VV(&r, &flag, &text); }));
    EXPECT_EQ(r.kind, VALUE_BOOL);
    EXPECT_EQ(text.pRefString->refCount, 1);
    RValue_Release(text);
}

// Errors are not quiet here: a report ends the process with exit code 1, so each case needs a
// child of its own.
TEST(Operators, MismatchReportsCarryTheTextsMessages) {
    struct Case {
        const char* message;
        std::function<void()> run;
    } cases[] = {
        {"unable to add a number to string",
         [] {
             RValue s = MakeStringValue("abc"), r;
             RValue_Add_VI(&r, &s, 3);
         }},
        {"unable to add a number to string",
         [] {
             RValue s = MakeStringValue("abc"), n = RValue_Int64(2), r;
             RValue_Add_VV(&r, &s, &n);
         }},
        {"invalid type for *= lhs=1, rhs=2",
         [] {
             // The bool made from 0.5 is printed as 1, and the real 2 as a whole number without
             // decimals.
             RValue b = RValue_Bool(0.5), two = RValue_Real(2), r;
             RValue_Mul_VV(&r, &b, &two);
         }},
        {"invalid type for *= lhs=ab, rhs=2.50",
         [] {
             // A number with a fraction is printed with two decimals, so 2.5 becomes 2.50.
             RValue s = MakeStringValue("ab"), r;
             RValue_Mul_VD(&r, &s, 2.5);
         }},
        {"invalid type for /= lhs=undefined, rhs=x",
         [] {
             RValue u = RValue_Undefined(), x = MakeStringValue("x"), r;
             RValue_Div_VV(&r, &u, &x);
         }},
        {"invalid type for /= lhs={ { 1 },  }, rhs=4",
         [] {
             // Writing element 0 turns the undefined value into an array, which the message prints
             // with nested braces, one inner pair for its single row.
             RValue a = RValue_Undefined(), one = RValue_Real(1), r;
             Array_WriteElement(&a, &one, 0);
             RValue_Div_VD(&r, &a, 4);
         }},
    };
    for (const Case& c : cases) {
        ChildResult child = RunReportingChild(c.run);
        EXPECT_EQ(child.exitCode, 1) << c.message;
        // The newlines on both sides fix where the message starts and ends, so a longer text that
        // merely contains it does not pass.
        EXPECT_TRUE(LoggedReportContains(child, std::string("\n\n\n") + c.message + "\n"))
            << child.output;
    }
}

TEST(Operators, ValueEqualByKind) {
    RValue a1 = MakeStringValue("same"), a2 = MakeStringValue("same"), b = MakeStringValue("other");
    RValue nullRecord = RValue_OfKind(VALUE_STRING, 0);
    RValue empty1 = RValue_OfKind(VALUE_ARRAY, 0), empty2 = RValue_OfKind(VALUE_ARRAY, 0);
    RValue one = RValue_Real(1);
    empty1.pRefArray = RefArray_New(&empty1); // records without rows yet
    empty2.pRefArray = RefArray_New(&empty2);
    RValue filled = RValue_Undefined();
    Array_WriteElement(&filled, &one, 0);
    RValue filledToo = RValue_Undefined();
    Array_WriteElement(&filledToo, &one, 0);
    // Kinds must match before contents count, so real 1 and int32 1 differ. Reals are equal within
    // Math_Epsilon: 1 and 1 + 1e-11 are, 1 and 1.0001 are not. Strings compare by text, arrays
    // with rows by identity. Undefined ignores its payload, 0 against 99, while null, bool, vec3
    // and iterator are unequal even to a value built the same way.
    struct Case {
        RValue x, y;
        bool equal;
        const char* what;
    } cases[] = {
        {RValue_Real(0.1 + 0.2), RValue_Real(0.3), true, "reals within epsilon"},
        {RValue_Real(1), RValue_Real(1 + 1e-11), true, "reals within epsilon"},
        {RValue_Real(1), RValue_Real(1.0001), false, "reals apart"},
        {RValue_Real(NAN), RValue_Real(NAN), false, "NaN"},
        {RValue_Real(1), RValue_Int32(1), false, "different kinds"},
        {a1, a2, true, "same text"},
        {a1, b, false, "other text"},
        {a1, nullRecord, false, "null record"},
        {nullRecord, nullRecord, true, "same null record"},
        {empty1, empty2, true, "arrays without rows"},
        {filled, filledToo, false, "distinct arrays with rows"},
        {filled, filled, true, "same array"},
        {RValue_OfKind(VALUE_ARRAY, 0), empty1, false, "null array"},
        {RValue_Int32(4), RValue_Int32(4), true, "int32"},
        {RValue_Int64(1LL << 40), RValue_Int64(1LL << 40), true, "int64"},
        {RValue_Int64(1LL << 40), RValue_Int64((1LL << 40) + 1), false, "int64 high bits"},
        {RValue_OfKind(VALUE_PTR, 8), RValue_OfKind(VALUE_PTR, 8), true, "pointer"},
        {RValue_OfKind(VALUE_OBJECT, 16), RValue_OfKind(VALUE_OBJECT, 24), false, "object"},
        {RValue_OfKind(VALUE_UNDEFINED, 0), RValue_OfKind(VALUE_UNDEFINED, 99), true, "undefined"},
        {RValue_OfKind(VALUE_NULL), RValue_OfKind(VALUE_NULL), false, "null"},
        {RValue_Bool(1), RValue_Bool(1), false, "bool"},
        {RValue_OfKind(VALUE_VEC3), RValue_OfKind(VALUE_VEC3), false, "vec3"},
        {RValue_OfKind(VALUE_ITERATOR, 8), RValue_OfKind(VALUE_ITERATOR, 8), false, "iterator"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value_Equal(&c.x, &c.y), c.equal) << c.what;

    double saved = Math_Epsilon;
    EXPECT_EQ(saved, 1e-10);
    // With no tolerance, the pair that was equal in the table above is now apart. The old value
    // has to come back, because other comparisons in this process read the same global.
    Math_Epsilon = 0;
    RValue x = RValue_Real(1), y = RValue_Real(1 + 1e-11);
    EXPECT_FALSE(Value_Equal(&x, &y));
    Math_Epsilon = saved;
    for (RValue* v : {&a1, &a2, &b, &empty1, &empty2, &filled, &filledToo})
        RValue_Release(*v);
}

TEST(Operators, ValueHashByKind) {
    // The string row takes its expected key from the CRC code, so the table is filled before the
    // cases are built.
    CRC_InitTable();
    RValue text = MakeStringValue("abc");
    RValue array = RValue_Undefined(), one = RValue_Real(1);
    Array_WriteElement(&array, &one, 0);
    RValue withoutRows = RValue_OfKind(VALUE_ARRAY, 0);
    withoutRows.pRefArray = RefArray_New(&withoutRows);
    RValue truth = RValue_Bool(1);
    // Reals are cut toward zero, so 2147483647.5 still fits, while 3e9, -3e9 and NaN all give
    // INT32_MIN. Pointers keep their low 32 bits, 0x1234567800000042 becoming 0x42, and an array
    // is keyed by the address of its rows, not by its elements. Int32 and int64 give 0 whatever
    // they hold, as 5 does here. The bool key is worked out from the value's own payload, so the
    // row does not depend on how a bool is stored.
    struct Case {
        RValue v;
        int32_t key;
        const char* what;
    } cases[] = {
        {RValue_Real(3.9), 3, "3.9"},
        {RValue_Real(-3.9), -3, "-3.9"},
        {RValue_Real(2147483647.5), 2147483647, "top of range"},
        {RValue_Real(-2147483648.5), INT32_MIN, "bottom of range"},
        {RValue_Real(3e9), INT32_MIN, "above range"},
        {RValue_Real(-3e9), INT32_MIN, "below range"},
        {RValue_Real(NAN), INT32_MIN, "NaN"},
        {text, static_cast<int32_t>(CRC_Calc_String("abc")), "string"},
        {RValue_OfKind(VALUE_STRING, 0), 0, "null string record"},
        {RValue_OfKind(VALUE_ARRAY, 0), 0, "null array"},
        {withoutRows, 0, "array without rows"},
        {array, static_cast<int32_t>(reinterpret_cast<uintptr_t>(array.pRefArray->rows)),
         "array rows"},
        {RValue_OfKind(VALUE_UNDEFINED, 0x77), 0, "undefined"},
        {RValue_Int32(5), 0, "int32"},
        {RValue_Int64(5), 0, "int64"},
        {RValue_OfKind(VALUE_PTR, 0x1234567800000042LL), 0x42, "pointer"},
        {RValue_OfKind(VALUE_NULL, 9), 9, "null"},
        {truth, static_cast<int32_t>(static_cast<uint32_t>(truth.v64)), "bool"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value_Hash(&c.v), c.key) << c.what;
    for (RValue* v : {&text, &array, &withoutRows})
        RValue_Release(*v);
}

} // namespace
