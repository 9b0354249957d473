// The kit's value type against the runner's operators: tolerance, ordering, truth, mod and
// the string rules.
#include "Code/Code_Error.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>

using vtl::Value;

namespace {

// Runs a body with run-time errors kept quiet (they only set VM_ErrorRaised).
template <typename Body> bool RaisesError(Body body) {
    // The flag is cleared first, so an error left over from earlier is not counted, and read
    // before the last reset wipes it. Both flags end as false rather than as they were found, so a
    // body must not call RaisesError itself.
    VM_QuietErrors = true;
    VM_ErrorRaised = false;
    body();
    bool raised = VM_ErrorRaised;
    VM_QuietErrors = false;
    VM_ErrorRaised = false;
    return raised;
}

// 5.00000000001 lies 1e-11 from 5 and counts as equal, so it must be neither less nor greater.
// 1.0001 lies far enough from 1 to be ordered.
TEST(KitValue, RealsCompareWithinTheEpsilon) {
    struct Case {
        double a, b;
        bool equal, less, greater;
    };
    const Case cases[] = {
        {5, 5, true, false, false},
        {5.00000000001, 5, true, false, false},
        {0.1, 0.1 + 1e-11, true, false, false},
        {1, 1.0001, false, true, false},
        {-3, -2, false, true, false},
        {2, -2, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        // The right-hand side switches between a Value and a plain double, which covers both kinds
        // of operand. Inside the tolerance <= and >= must both hold, so they are checked as "not
        // greater" and "not less".
        EXPECT_EQ(Value(c.a) == Value(c.b), c.equal);
        EXPECT_EQ(Value(c.a) == c.b, c.equal);
        EXPECT_EQ(Value(c.a) != c.b, !c.equal);
        EXPECT_EQ(Value(c.a) < Value(c.b), c.less);
        EXPECT_EQ(Value(c.a) > c.b, c.greater);
        EXPECT_EQ(Value(c.a) <= c.b, !c.greater);
        EXPECT_EQ(Value(c.a) >= Value(c.b), !c.less);
    }
}

// The bound itself is false: 0.5 fails and 0.50001 passes. The string "1" is not read as a number
// here, so it is false as well.
TEST(KitValue, TruthIsAboveOneHalf) {
    EXPECT_FALSE(static_cast<bool>(Value(0.5)));
    EXPECT_TRUE(static_cast<bool>(Value(0.50001)));
    EXPECT_TRUE(static_cast<bool>(Value(1)));
    EXPECT_FALSE(static_cast<bool>(Value(-1)));
    EXPECT_FALSE(static_cast<bool>(Value()));
    EXPECT_FALSE(static_cast<bool>(Value("1")));
    EXPECT_TRUE(static_cast<bool>(Value(true)));
}

// Game code keeps its states in enumerations; each must arrive as its number, not as the
// truth of it.
TEST(KitValue, EnumeratorsBecomeTheirNumbers) {
    enum Phase { kIdle, kCast, kHeal = 7 };
    enum class Stance : int { kLow = -2, kHigh = 3 };
    EXPECT_EQ(Value(kIdle).Real(), 0);
    // 7 tells the two conversions apart, since going through bool would give 1. The scoped -2
    // below checks that the sign survives too.
    EXPECT_EQ(Value(kHeal).Real(), 7);
    EXPECT_EQ(Value(Stance::kLow).Real(), -2);
    Value phase = kCast;
    EXPECT_EQ(phase.Real(), 1);
    phase = kHeal;
    EXPECT_TRUE(phase == 7);
}

// The quotient is cut towards zero and the remainder keeps what is left: -7 is -1 * 5 - 2, so the
// result is -2 and not 3. The sign of the divisor has no effect, as 7 mod -5 is 2.
TEST(KitValue, ModKeepsTheSignOfTheDividend) {
    struct Case {
        double a, b, expected;
    };
    const Case cases[] = {{7, 5, 2}, {-4, 5, -4}, {-7, 5, -2}, {7, -5, 2}, {361.5, 360, 1.5}, {16, 15, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " mod " << c.b);
        EXPECT_DOUBLE_EQ(vtl::mod(c.a, c.b).Real(), c.expected);
    }
    // -3.5 is cut to -3; rounding down would give -4.
    EXPECT_DOUBLE_EQ(vtl::div(-7, 2).Real(), -3);
}

TEST(KitValue, ArithmeticFollowsTheRunnersOperators) {
    EXPECT_DOUBLE_EQ((Value(3) + 0.5).Real(), 3.5);
    EXPECT_DOUBLE_EQ((2.0 - Value(0.5)).Real(), 1.5);
    EXPECT_DOUBLE_EQ((Value(3) * Value(4)).Real(), 12);
    EXPECT_DOUBLE_EQ((Value(1) / 4).Real(), 0.25);
    EXPECT_DOUBLE_EQ((-Value(2)).Real(), -2);
    Value counter = 1;
    counter += 2;
    counter -= Value(0.5);
    EXPECT_DOUBLE_EQ(counter.Real(), 2.5);
}

TEST(KitValue, StringsConcatenateAndRefuseNumbers) {
    Value text = Value("sys_") + Value("ui39");
    ASSERT_TRUE(text.IsString());
    EXPECT_STREQ(text.Text(), "sys_ui39");
    EXPECT_TRUE(Value("abc") == Value("abc"));
    EXPECT_FALSE(Value("abc") == Value("abd"));
    EXPECT_TRUE(RaisesError([] { Value s("n"); s += 1; }));
    // Subtraction leaves a string alone without a report.
    EXPECT_FALSE(RaisesError([] {
        // The lambda runs inside RaisesError, so the check on s is made while s still exists and
        // fails this test as usual.
        Value s("n");
        s -= 1;
        EXPECT_TRUE(s.IsString());
    }));
}

TEST(KitValue, MixedKindsOrderAsTheRunnerDoes) {
    // A string ranks above a real whichever side it stands on, so both orders are tested.
    EXPECT_GT(vtl::Compare(Value("a"), Value(5)), 0);
    EXPECT_LT(vtl::Compare(Value(5), Value("a")), 0);
    EXPECT_EQ(vtl::Compare(Value(), Value()), 0);
}

TEST(KitValue, CopiesShareStringsAndArraysByReference) {
    Value a("shared");
    {
        // Copying adds a reference to the one string record instead of duplicating the text. The
        // inner block ends b's life, which must bring the count from 2 back to 1.
        Value b = a;
        EXPECT_EQ(a.Raw().pRefString, b.Raw().pRefString);
        EXPECT_EQ(a.Raw().pRefString->refCount, 2);
    }
    EXPECT_EQ(a.Raw().pRefString->refCount, 1);
    Value list;
    // Setting an element turns the undefined value into an array. Index 0 was never written and
    // reads as 0.
    list.Set(2, Value(7));
    EXPECT_DOUBLE_EQ(list.Get(2).Real(), 7);
    EXPECT_DOUBLE_EQ(list.Get(0).Real(), 0);
    Value moved = std::move(list);
    EXPECT_TRUE(list.IsUndefined());
    EXPECT_DOUBLE_EQ(moved.Get(2).Real(), 7);
}

// Kinds without a payload keep the destination's: a new copy holds payload 0, whatever bits
// the source carried, so a setter reading the payload as a real sees 0.
TEST(KitValue, CopiesOfUndefinedAndUnsetValuesCarryNoStrayPayload) {
    for (uint32_t kind : {static_cast<uint32_t>(VALUE_UNDEFINED), static_cast<uint32_t>(VALUE_UNSET)}) {
        SCOPED_TRACE(kind);
        const RValue source = RValue_OfKind(kind, 0x7FF8DEADBEEF0001);
        // Dirty places to build the copies in.
        alignas(Value) unsigned char first[sizeof(Value)], second[sizeof(Value)];
        // With the storage filled with nonzero bytes, a constructor that left the payload
        // unwritten would show up as a nonzero v64.
        std::memset(first, 0xA5, sizeof first);
        std::memset(second, 0xA5, sizeof second);
        Value* copy = new (first) Value(source);
        EXPECT_EQ(copy->Kind(), kind);
        EXPECT_EQ(copy->Raw().v64, 0);
        Value* again = new (second) Value(*copy);
        EXPECT_EQ(again->Raw().v64, 0);
        // Objects built by placement new are not destroyed on leaving the scope, so their
        // destructors are called by hand before the buffers go away.
        again->~Value();
        copy->~Value();
    }
}

} // namespace
