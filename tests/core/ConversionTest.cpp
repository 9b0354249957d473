/*
 * Checks how values turn into text, reals, 32-bit pointers and 64-bit integers, and what happens
 * when they cannot. Text is built in two kinds of growing buffer, a start, cursor and capacity
 * kept by the caller, or a TextBuffer, and the test frees both. A conversion that raises a
 * run-time error ends the process, so it runs in a child whose exit code and logged report are
 * checked. With VM_QuietErrors set the call returns instead, and the test clears the error flags
 * itself.
 */
#include "Code/Code_Conversion.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "core/ErrorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

RValue Object(QFObjectBase* object) {
    RValue v = RValue_OfKind(VALUE_OBJECT);
    v.pObj = object;
    return v;
}

// Starts with null pointers and zero capacity, so a call is one complete printing pass. A null
// start afterwards counts as empty text. The length comes from the cursor rather than a
// terminator, and the buffer has to be freed here.
std::string Print(const RValue& v) {
    int32_t capacity = 0;
    char* start = nullptr;
    char* cursor = nullptr;
    Value_ToText(&cursor, &start, &capacity, &v);
    std::string text = start != nullptr ? std::string(start, cursor) : std::string();
    MemoryManager::Free(start);
    return text;
}

// The item goes in by address and may be the array itself, as in the test of an array that
// contains itself.
void WriteAt(RValue* array, int32_t index, const RValue& item) {
    Array_WriteElement(array, &item, index);
}

TEST(Conversion, PrintedFormOfEachKind) {
    RValue text = MakeStringValue("hello");
    // The output of %p differs between C libraries, so the expected text is made with the same
    // format.
    char pointer[64];
    std::snprintf(pointer, sizeof(pointer), "%p", reinterpret_cast<void*>(0x1234));
    // Whole reals that fit 64 bits print without decimals, down to -2^63; 1e20 does not fit and
    // gets two decimals like 2.5. -2.125 lies exactly halfway between two results and rounds to
    // the even digit, -2.12. A bool prints 1 for 2 and for NaN.
    struct Case {
        RValue v;
        const char* text;
    } cases[] = {
        {RValue_Real(3), "3"},
        {RValue_Real(2.5), "2.50"},
        {RValue_Real(-0.0), "0"},
        {RValue_Real(-2.125), "-2.12"},
        {RValue_Real(1e15), "1000000000000000"},
        {RValue_Real(1e20), "100000000000000000000.00"},
        {RValue_Real(-9223372036854775808.0), "-9223372036854775808"},
        {RValue_Real(NAN), "NaN"},
        {text, "hello"},
        {RValue_OfKind(VALUE_STRING, 0), ""},
        {RValue_OfKind(VALUE_ARRAY, 0), "{  }"},
        {RValue_OfKind(VALUE_PTR, 0x1234), pointer},
        {RValue_OfKind(VALUE_UNDEFINED), "undefined"},
        {Object(nullptr), "null"},
        {RValue_Int32(-7), "-7"},
        {RValue_OfKind(VALUE_INT64, -5), "-5"},
        {RValue_Bool(0), "0"},
        {RValue_Bool(2), "1"},
        {RValue_Bool(NAN), "1"},
        {RValue_OfKind(VALUE_NULL), ""},
        {RValue_OfKind(VALUE_VEC3), ""},
        {RValue_OfKind(VALUE_VEC4), ""},
        {RValue_OfKind(VALUE_MATRIX), ""},
        {RValue_OfKind(VALUE_ACCESSOR), ""},
        {RValue_OfKind(VALUE_ITERATOR, 8), ""},
        {RValue_OfKind(VALUE_UNSET), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Print(c.v), c.text) << c.text;
    RValue_Release(text);
}

TEST(Conversion, ArraysPrintRowByRow) {
    RValue a = RValue_Undefined();
    for (int i = 0; i < 3; ++i)
        WriteAt(&a, i, RValue_Real(i + 1));
    EXPECT_EQ(Print(a), "{ { 1,2,3 },  }");
    RValue s = MakeStringValue("x");
    // Rows lie 32000 indices apart, so 32001 is row 1, column 1. Column 0 was not written and
    // prints as 0.
    WriteAt(&a, 32001, s); // row 1: 0, "x"
    EXPECT_EQ(Print(a), "{ { 1,2,3 }, { 0,x },  }");
    RValue_Release(a);
    RValue_Release(s);
}

TEST(Conversion, AnArrayIsPrintedOncePerPass) {
    RValue a = RValue_Undefined();
    WriteAt(&a, 0, RValue_Real(1));
    WriteAt(&a, 1, a); // contains itself
    EXPECT_EQ(Print(a), "{ { 1,{  } },  }");
    EXPECT_EQ(Print(a), "{ { 1,{  } },  }"); // a new pass prints it again

    RValue inner = RValue_Undefined(), pair = RValue_Undefined();
    WriteAt(&inner, 0, RValue_Real(5));
    WriteAt(&pair, 0, inner);
    WriteAt(&pair, 1, inner);
    // An array prints in full the first time a pass meets it and as empty braces after that, even
    // where there is no cycle.
    EXPECT_EQ(Print(pair), "{ { { { 5 },  },{  } },  }");

    WriteAt(&a, 1, RValue_Real(0)); // break the cycle before releasing
    for (RValue* v : {&a, &inner, &pair})
        RValue_Release(*v);
}

bool ObjectNamesItself(QFObjectBase*, RValue* result) {
    String_MakeValue(result, "obj");
    return true;
}

// Reports success but delivers a real, to show that a result which is not a string prints as
// nothing.
bool ObjectGivesANumber(QFObjectBase*, RValue* result) {
    *result = RValue_Real(4);
    return true;
}

TEST(Conversion, ObjectsPrintThroughTheirToString) {
    QFObjectBase* object = QFObjectBase_Alloc(0);
    RValue o = Object(object);
    EXPECT_EQ(Print(o), ""); // no callable toString

    // The hook is global, so it is saved here and put back below for the tests that follow.
    ObjectToStringFn saved = Value_ObjectToString;
    Value_ObjectToString = ObjectNamesItself;
    EXPECT_EQ(Print(o), "obj");
    RValue a = RValue_Undefined();
    WriteAt(&a, 0, o);
    WriteAt(&a, 1, o);
    // Objects are printed once per pass too, so the second element is empty after the comma.
    EXPECT_EQ(Print(a), "{ { obj, },  }");
    Value_ObjectToString = ObjectGivesANumber;
    EXPECT_EQ(Print(o), "");
    Value_ObjectToString = saved;
    RValue_Release(a);
    // Deleted after the array whose elements point to it.
    delete object;
}

TEST(Conversion, TextCursorGrowsToTwiceItsCapacity) {
    int32_t capacity = 0;
    char* start = nullptr;
    char* cursor = nullptr;
    TextCursor_Append(&cursor, &start, &capacity, "abc");
    EXPECT_EQ(capacity, 5);
    TextCursor_Append(&cursor, &start, &capacity, "d");
    // Four characters and the terminator fill the 5 bytes exactly, so nothing grows. Adding efgh
    // then needs 9 bytes, and doubling gives 10.
    EXPECT_EQ(capacity, 5);
    TextCursor_Append(&cursor, &start, &capacity, "efgh");
    EXPECT_EQ(capacity, 10);
    EXPECT_EQ(cursor - start, 8);
    EXPECT_STREQ(start, "abcdefgh");
    MemoryManager::Free(start);
}

// A text that would pass the strings' limit is refused before anything is written, and the
// game ends: here the block's cursor stands 2 bytes short of 1 GiB (nothing is read or
// written there) and 3 more bytes would pass it by one.
TEST(Conversion, TextCursorRefusesTextsPastTheStringLimit) {
    ChildResult child = RunReportingChild([] {
        char block[8] = "";
        char* start = block;
        // The offset is 1073741822, so 3 more characters make the 1073741825 bytes named in the
        // message.
        char* cursor = start + (MemoryManager::kMaxScriptRequest - 2);
        int32_t capacity = static_cast<int32_t>(sizeof block);
        TextCursor_Append(&cursor, &start, &capacity, "abc");
        std::printf("[went on]");
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_EQ(child.output.find("[went on]"), std::string::npos);
    EXPECT_TRUE(LoggedReportContains(child, "string conversion: the result would be 1073741825 "
                                            "bytes long, more than the 1073741824"))
        << child.output;
}

TEST(Conversion, TextBufferGrowsByHalf) {
    TextBuffer buffer{};
    EXPECT_STREQ(TextBuffer_Text(&buffer), "");
    RValue abc = MakeStringValue("abc"), defg = MakeStringValue("defg");
    RValue longText = MakeStringValue("12345678901234567890");
    TextBuffer_AppendValue(&buffer, &abc);
    // Capacity grows by half and, if that is still short, becomes the needed size plus half. "abc"
    // and its terminator need 4, giving 6; 7 characters need 8, and 6 grows to 9; 27 characters
    // need 28, which 13 cannot hold, giving 42.
    EXPECT_EQ(buffer.capacity, 6);
    EXPECT_EQ(buffer.length, 3);
    TextBuffer_AppendValue(&buffer, &defg);
    EXPECT_EQ(buffer.capacity, 9);
    EXPECT_EQ(buffer.length, 7);
    TextBuffer_AppendValue(&buffer, &longText);
    EXPECT_EQ(buffer.capacity, 42);
    EXPECT_EQ(buffer.length, 27);
    EXPECT_STREQ(TextBuffer_Text(&buffer), "abcdefg12345678901234567890");
    TextBuffer_Free(&buffer);
    EXPECT_EQ(buffer.data, nullptr);
    for (RValue* v : {&abc, &defg, &longText})
        RValue_Release(*v);
}

TEST(Conversion, ValueToRealReadsTheLeadingDecimalNumber) {
    // Reading stops at the first character that does not continue a decimal number, so 0x10 gives
    // 0, and 1e or 2e+ lose the unfinished exponent. The words inf and nan are not numbers here. A
    // huge exponent overflows to infinity with its sign kept, but a zero mantissa stays zero.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12},
        {"  -3.5e2x", -350},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"1e", 1},
        {"2e+", 2},
        {"1.5E-1", 0.15},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"\t\n 8", 8},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0},
        {"0.0000e999", 0},
    };
    for (const Case& c : cases) {
        RValue s = MakeStringValue(c.text);
        EXPECT_EQ(Value_ToReal(&s), c.value) << c.text;
        RValue_Release(s);
    }
    RValue nullText = RValue_OfKind(VALUE_STRING, 0);
    EXPECT_EQ(Value_ToReal(&nullText), 0.0);
    // The low 32 bits are all ones and are read as a signed number, hence -1.
    RValue pointer = RValue_OfKind(VALUE_PTR, 0x1FFFFFFFFLL);
    EXPECT_EQ(Value_ToReal(&pointer), -1.0);
    RValue i = RValue_Int32(-9), l = RValue_OfKind(VALUE_INT64, 1LL << 53), r = RValue_Real(2.5);
    EXPECT_EQ(Value_ToReal(&i), -9.0);
    EXPECT_EQ(Value_ToReal(&l), 9007199254740992.0);
    EXPECT_EQ(Value_ToReal(&r), 2.5);
}

TEST(Conversion, ValueToPointerKeepsTheLow32Bits) {
    struct Case {
        RValue v;
        int32_t value;
        const char* what;
    } cases[] = {
        {RValue_Real(3.9), 3, "real"},
        {RValue_Real(-1), -1, "negative real"},
        {RValue_Real(4294967297.0), 1, "real past 32 bits"},
        {RValue_Real(NAN), 0, "NaN"},
        {RValue_OfKind(VALUE_PTR, 0x123400000010LL), 16, "pointer"},
        {RValue_Int32(-4), -4, "int32"},
        {RValue_OfKind(VALUE_INT64, 0x700000005LL), 5, "int64"},
        {RValue_OfKind(VALUE_STRING, 0), 0, "null text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value_ToPointer(&c.v), c.value) << c.what;
    // Text is read as hexadecimal here, with or without 0x. Twenty f digits exceed 64 bits, and
    // the results match clamping to the int64 limits before the low half is taken: INT64_MAX ends
    // in ones and gives -1, INT64_MIN ends in zeros and gives 0.
    struct TextCase {
        const char* text;
        int32_t value;
    } texts[] = {{"ff", 255},
                 {" -0x10", -16},
                 {"0XFFFFFFFF", -1},
                 {"1aG", 26},
                 {"zz", 0},
                 {"0x", 0},
                 {"+0x7fffffff", 0x7FFFFFFF},
                 {"ffffffffffffffffffff", -1},
                 {"-ffffffffffffffffffff", 0}};
    for (const TextCase& c : texts) {
        RValue s = MakeStringValue(c.text);
        EXPECT_EQ(Value_ToPointer(&s), c.value) << c.text;
        RValue_Release(s);
    }
}

TEST(Conversion, ValueToInt64TruncatesAndSaturates) {
    // The positive real 1e30 becomes INT64_MIN, while the decimal texts further down stop at the
    // limit on their own side.
    struct Case {
        RValue v;
        int64_t value;
        const char* what;
    } cases[] = {
        {RValue_Real(3.9), 3, "real"},
        {RValue_Real(-3.9), -3, "negative real"},
        {RValue_Real(1e30), INT64_MIN, "real out of range"},
        {RValue_OfKind(VALUE_PTR, 0xFFFFFFFFLL), -1, "pointer sign-extended"},
        {RValue_Int32(-5), -5, "int32"},
        {RValue_OfKind(VALUE_INT64, INT64_MAX), INT64_MAX, "int64"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value_ToInt64(&c.v), c.value) << c.what;
    struct TextCase {
        const char* text;
        int64_t value;
    } texts[] = {{"  -42z", -42},
                 {"12.9", 12},
                 {"x1", 0},
                 {"9223372036854775807", INT64_MAX},
                 {"99999999999999999999", INT64_MAX},
                 {"-9223372036854775808", INT64_MIN},
                 {"-99999999999999999999", INT64_MIN}};
    for (const TextCase& c : texts) {
        RValue s = MakeStringValue(c.text);
        EXPECT_EQ(Value_ToInt64(&s), c.value) << c.text;
        RValue_Release(s);
    }
}

TEST(Conversion, UnconvertibleKindsAreRunTimeErrorsNamingTheBuiltIn) {
    // The messages start with the name in Builtin_Current, so the cases need an entry called real.
    // The pointer is set inside the child, which leaves the parent's unchanged.
    static BuiltinFunctionEntry entry = {};
    std::strcpy(entry.name, "real");
    struct Case {
        const char* message;
        std::function<void()> run;
    } cases[] = {
        {"real argument incorrect type",
         [] {
             RValue b = RValue_Bool(0);
             Value_ToReal(&b);
         }},
        {"real argument incorrect type",
         [] {
             RValue u = RValue_Undefined();
             Value_ToPointer(&u);
         }},
        {"real argument incorrect type",
         [] {
             RValue n = RValue_OfKind(VALUE_NULL);
             Value_ToInt64(&n);
         }},
        {"real conversion results in loss of data",
         [] {
             // 2^53 + 1 is the first positive integer a double cannot hold. INT64_MAX in the next
             // case would round up to 2^63, which is outside the int64 range.
             RValue l = RValue_OfKind(VALUE_INT64, (1LL << 53) + 1);
             Value_ToReal(&l);
         }},
        {"real conversion results in loss of data",
         [] {
             RValue l = RValue_OfKind(VALUE_INT64, INT64_MAX);
             Value_ToReal(&l);
         }},
    };
    for (const Case& c : cases) {
        ChildResult child = RunReportingChild([&] {
            Builtin_Current = &entry;
            c.run();
        });
        EXPECT_EQ(child.exitCode, 1) << c.message;
        EXPECT_TRUE(LoggedReportContains(child, std::string("\n\n\n") + c.message + "\n"))
            << child.output;
    }
    // When the report returns, the converted value still comes back.
    VM_QuietErrors = true;
    RValue l = RValue_OfKind(VALUE_INT64, (1LL << 53) + 1);
    // The value lies midway between 2^53 and 2^53 + 2 and rounds to the even significand, 2^53.
    EXPECT_EQ(Value_ToReal(&l), 9007199254740992.0);
    RValue b = RValue_Bool(1);
    EXPECT_EQ(Value_ToReal(&b), 0.0);
    EXPECT_TRUE(VM_ErrorRaised);
    VM_QuietErrors = false;
    VM_ErrorRaised = false;
}

} // namespace
