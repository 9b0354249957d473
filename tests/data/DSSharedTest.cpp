/*
 * Checks the rules the ds_* containers share: how handles are given out and reused, what a missing
 * handle reports, how two values compare, and how the built-ins are registered. Most tests go
 * through Call, which runs a built-in by name, and read its printed reports through Captured. The
 * fixture resets the precision before a test and empties the handle tables after it, so handles
 * start again at 0. The comparison test needs no container and calls Value_Compare directly with
 * its own epsilon.
 */
#include "DSTest.h"

#include <cmath>
#include <limits>

namespace {

using DSShared = DSTest;

TEST_F(DSShared, HandlesTakeTheFirstFreeSlotOfTheirOwnKind) {
    EXPECT_TRUE(Call("ds_list_create").IsReal(0));
    EXPECT_TRUE(Call("ds_map_create").IsReal(0));
    EXPECT_TRUE(Call("ds_list_create").IsReal(1));
    Call("ds_list_destroy", {0});
    // Slot 0 was just freed and 1 is still held, so the next two lists get 0 and then 2.
    EXPECT_TRUE(Call("ds_list_create").IsReal(0));
    EXPECT_TRUE(Call("ds_list_create").IsReal(2));
    // Every kind has a table of its own.
    EXPECT_TRUE(Call("ds_stack_create").IsReal(0));
    EXPECT_TRUE(Call("ds_queue_create").IsReal(0));
    EXPECT_TRUE(Call("ds_priority_create").IsReal(0));
    EXPECT_TRUE(Call("ds_grid_create", {1, 1}).IsReal(0));
}

TEST_F(DSShared, ExistsAnswersPerKindAndNeverReports) {
    Call("ds_map_create");
    Call("ds_grid_create", {2, 2});
    // A failed expectation inside the body prints to the captured output too, so it also shows up
    // in the comparison with the empty string below.
    std::string out = Captured([] {
        EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_MAP}).IsReal(1));
        EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_GRID}).IsReal(1));
        EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_LIST}).IsReal(0));
        EXPECT_TRUE(Call("ds_exists", {0, 7}).IsReal(0));
        EXPECT_TRUE(Call("ds_exists", {-1, DS_TYPE_LIST}).IsReal(0));
        EXPECT_TRUE(Call("ds_exists", {500, DS_TYPE_MAP}).IsReal(0));
        Call("ds_map_destroy", {0});
        EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_MAP}).IsReal(0));
    });
    EXPECT_EQ(out, "");
}

TEST_F(DSShared, BadHandlesReportTheMissingStructure) {
    std::string out = Captured([] {
        EXPECT_TRUE(Call("ds_list_size", {3}).IsUndefined());
        Call("ds_map_size", {-1});
        Call("ds_stack_pop", {0});
        Call("ds_queue_destroy", {0});
        Call("ds_grid_width", {0});
    });
    size_t n = 0;
    // Restarting one character past each match counts every report; the five calls must give
    // exactly one each.
    for (size_t at = out.find(kMissing); at != std::string::npos; at = out.find(kMissing, at + 1))
        ++n;
    EXPECT_EQ(n, 5u) << out;
}

TEST_F(DSShared, ListAndMapDestroyIgnoreAnEmptySlotInsideTheTable) {
    Call("ds_list_create");
    Call("ds_map_create");
    Call("ds_list_destroy", {0});
    Call("ds_map_destroy", {0});
    // Handle 0 has been used and freed, so it lies inside both tables; a second destroy must stay
    // silent, while 100000, past the end, is reported.
    std::string quiet = Captured([] {
        Call("ds_list_destroy", {0});
        Call("ds_map_destroy", {0});
    });
    EXPECT_EQ(quiet, "");
    EXPECT_NE(Captured([] { Call("ds_list_destroy", {100000}); }).find(kMissing),
              std::string::npos);
    // Stacks are stricter: destroying a freed handle is reported even inside the table.
    Call("ds_stack_create");
    Call("ds_stack_destroy", {0});
    EXPECT_NE(Captured([] { Call("ds_stack_destroy", {0}); }).find(kMissing), std::string::npos);
}

struct CompareCase {
    const char* what;
    V a, b;
    double epsilon;
    int expected;
};

TEST(ValueCompare, FollowsThePairTable) {
    V shared("same");
    RValue p1 = RValue_Undefined(), p2 = RValue_Undefined();
    // Two elements of one array, so their addresses have a defined order; the lower address
    // compares as the greater value.
    int cells[2];
    p1.kind = p2.kind = VALUE_PTR;
    p1.ptr = &cells[0];
    p2.ptr = &cells[1];
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Equal means a difference below epsilon, so with epsilon 0 even 2 and 2 give 1. Reals are
    // compared in single precision: 16777217 rounds to 16777216 and the two match. INT32_MIN minus
    // 1 wraps to a positive number, hence 1. Against an int64 the real loses its fraction, so 9.9
    // equals 9, whereas 3.5 stays above an int32 3.
    const CompareCase cases[] = {
        {"close reals", 0.1, 0.1000000001, 1e-8, 0},
        {"1 < 1.0001", 1, 1.0001, 1e-8, -1},
        {"1.0001 > 1", 1.0001, 1, 1e-8, 1},
        {"single precision", 16777216.0, 16777217.0, 1e-8, 0},
        {"zero epsilon", 2, 2, 0, 1},
        {"NaN difference", nan, 1, 1e-8, 1},
        {"string vs real", "a", 5, 1e-8, 1},
        {"real vs string", 5, "a", 1e-8, -1},
        {"strings", "abc", "abd", 1e-8, -1},
        {"strings equal", "abc", "abc", 1e-8, 0},
        {"unsigned bytes", "\xC3\xA9", "z", 1e-8, 1},
        {"undefined pair", V(), V(), 1e-8, 0},
        {"real vs int32", 3.5, V::Int32(3), 1e-8, 1},
        {"int32 vs real", V::Int32(3), 3.0, 1e-8, 0},
        {"int32 wraps", V::Int32(INT32_MIN), V::Int32(1), 0, 1},
        {"int64 vs int32", V::Int64(5), V::Int32(7), 0, -1},
        {"real vs int64", 9.9, V::Int64(9), 0, 0},
        {"bool vs int32", V::Bool(true), V::Int32(0), 0, 1},
        {"bool vs real", V::Bool(true), 1.0, 1e-8, 0},
        {"int32 vs undefined", V::Int32(1), V(), 0, 1},
        {"real vs undefined", 1, V(), 0, -1},
        {"same pointer", V::Raw(p1), V::Raw(p1), 0, 0},
        {"lower pointer", V::Raw(p1), V::Raw(p2), 0, 1},
        {"higher pointer", V::Raw(p2), V::Raw(p1), 0, -1},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(Value_Compare(&c.a.v, &c.b.v, c.epsilon), c.expected) << c.what;
    // A string without a record is greater than any string.
    RValue none = RValue_Undefined();
    none.kind = VALUE_STRING;
    // The answer is 1 in both orders, so swapping the operands does not negate the result.
    EXPECT_EQ(Value_Compare(&none, &shared.v, 1e-8), 1);
    EXPECT_EQ(Value_Compare(&shared.v, &none, 1e-8), 1);
    // Marks do not count in the kind; arrays never equal anything, not even themselves.
    V marked(4.0);
    marked.v.kind |= VALUE_FLAG_DSLIST;
    V four(4.0);
    EXPECT_EQ(Value_Compare(&marked.v, &four.v, 1e-8), 0);
    RValue array = RValue_Undefined();
    array.kind = VALUE_ARRAY;
    EXPECT_EQ(Value_Compare(&array, &array, 1e-8), 1);
}

TEST_F(DSShared, PrecisionDecidesWhatTheSearchesCallEqual) {
    Call("ds_list_create");
    Call("ds_list_add", {0, 1.99999999, 2});
    // 1.99999999 lies about 1e-8 from 2 and is found first, ahead of the exact 2 at index 1.
    EXPECT_TRUE(Call("ds_list_find_index", {0, 2}).IsReal(0));
    Call("ds_set_precision", {0});
    // With precision 0 not even the exact 2 matches.
    EXPECT_TRUE(Call("ds_list_find_index", {0, 2}).IsReal(-1));
    Call("ds_set_precision", {-0.5});
    // A negative precision is stored as its absolute value.
    EXPECT_EQ(DS_Precision, 0.5);
}

TEST_F(DSShared, RegistersEveryBuiltInInOrder) {
    if (Function_Count() == 0) InitDSFunctions();
    int first = -1, last = -1;
    ASSERT_TRUE(Function_Find("ds_set_precision", &first));
    ASSERT_TRUE(Function_Find("ds_grid_sort", &last));
    // The ids are consecutive, 128 from first to last. The probes pin positions between them: one
    // more routine registered before ds_stack_push would move it from offset 8 to 9.
    EXPECT_EQ(last - first, 127);
    const struct {
        int offset;
        const char* name;
        int args;
    } probes[] = {{1, "ds_exists", 2},           {8, "ds_stack_push", -1},
                  {25, "ds_list_create", 0},     {46, "ds_map_create", 0},
                  {72, "ds_priority_create", 0}, {88, "ds_grid_create", 2},
                  {127, "ds_grid_sort", 3}};
    for (const auto& p : probes) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int args = 0;
        bool flag = false;
        Function_GetInfo(first + p.offset, &name, &routine, &args, &flag);
        EXPECT_STREQ(name, p.name);
        EXPECT_EQ(args, p.args) << p.name;
        EXPECT_TRUE(flag) << p.name;
    }
}

TEST_F(DSShared, TooFewArgumentsAreRefused) {
    Call("ds_list_create");
    // The value to insert is left out.
    std::string out = Captured([] { EXPECT_TRUE(Call("ds_list_insert", {0, 0}).IsUndefined()); });
    EXPECT_NE(out.find("Illegal argument count"), std::string::npos);
}

} // namespace
