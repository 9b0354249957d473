/*
 * Drives the list routines by name through Call and checks the results, the reported messages and
 * which containers still exist. Most tests drop the handle that a create returns and write 0, 1 or
 * 2 instead, so they need to start with empty tables, and adding a create to one shifts the
 * handles after it. Describe turns a list into strings for whole-list comparisons. The large sort
 * test instead takes the CDS_List behind the handle and compares it with a reference insertion
 * sort, item by item.
 */
#include "DSTest.h"

#include <cmath>
#include <functional>
#include <random>

namespace {

using DSList = DSTest;

// Kinds other than string and real, such as a bool or an int64, also come out as "undefined".
// Reals carry six decimals, so 2 and 2.000000001 both read "2.000000", and tests that depend on
// such differences must look at the values themselves.
std::vector<std::string> Describe(int list) {
    std::vector<std::string> out;
    const int n = static_cast<int>(Call("ds_list_size", {list}).Real());
    for (int i = 0; i < n; ++i) {
        V v = Call("ds_list_find_value", {list, i});
        if (v.Kind() == VALUE_STRING)
            out.push_back(v.Text());
        else if (v.Kind() == VALUE_REAL)
            out.push_back(std::to_string(v.Real()).substr(0, 11));
        else
            out.push_back("undefined");
    }
    return out;
}

TEST_F(DSList, InsertAppendsAtTheEndAndIgnoresPositionsPastIt) {
    Call("ds_list_create");
    Call("ds_list_add", {0, "a", "b", "c"});
    // Position 3 equals the size here, which still counts as an append. With four items
    // afterwards, 5 lies past the end and -1 before the start, so neither "e" goes in.
    Call("ds_list_insert", {0, 3, "d"});
    Call("ds_list_insert", {0, 5, "e"});
    Call("ds_list_insert", {0, -1, "e"});
    Call("ds_list_delete", {0, 0});
    Call("ds_list_delete", {0, 7});
    EXPECT_EQ(Describe(0), (std::vector<std::string>{"b", "c", "d"}));
    Call("ds_list_replace", {0, 1, "x"});
    // The list holds three items, so index 3 is just past the end: unlike set, replace does not
    // extend the list.
    Call("ds_list_replace", {0, 3, "y"});
    EXPECT_EQ(Describe(0), (std::vector<std::string>{"b", "x", "d"}));
    EXPECT_TRUE(Call("ds_list_find_value", {0, 3}).IsUndefined());
    EXPECT_TRUE(Call("ds_list_find_index", {0, "d"}).IsReal(2));
    EXPECT_TRUE(Call("ds_list_empty", {0}).IsReal(0));
}

TEST_F(DSList, AddWithoutValuesReportsTheMissingStructure) {
    Call("ds_list_create");
    // List 0 exists, so the message comes from the absence of values to add, not from the handle.
    // The size query afterwards answers 0 and confirms that the list is there.
    std::string out = Captured([] { Call("ds_list_add", {0}); });
    EXPECT_NE(out.find(kMissing), std::string::npos);
    EXPECT_TRUE(Call("ds_list_size", {0}).IsReal(0));
}

TEST_F(DSList, SetExtendsOverSlotsThatHoldZeroOrUndefined) {
    Call("ds_list_create");
    // Slots 0 to 2 have never held an item, so they read as 0 once the list is extended over them.
    Call("ds_list_set", {0, 3, "x"});
    EXPECT_EQ(Describe(0), (std::vector<std::string>{"0.000000", "0.000000", "0.000000", "x"}));
    Call("ds_list_clear", {0});
    // The same slots now read undefined instead of 0, because the clear vacated them.
    Call("ds_list_set", {0, 2, "y"});
    EXPECT_EQ(Describe(0), (std::vector<std::string>{"undefined", "undefined", "y"}));
    // The post form answers what the slot held before. Slot 3 had "x" before the clear and is
    // vacated, hence undefined; slot 5 was never used, hence 0, and the next call finds the 1 just
    // stored there.
    EXPECT_TRUE(Call("ds_list_set_post", {0, 3, 1}).IsUndefined());
    EXPECT_TRUE(Call("ds_list_set_post", {0, 5, 1}).IsReal(0));
    EXPECT_TRUE(Call("ds_list_set_post", {0, 5, 2}).IsReal(1));
    std::string out = Captured([] {
        EXPECT_TRUE(Call("ds_list_set_pre", {0.6, 5, 7}).IsUndefined()); // rounds to list 1
    });
    EXPECT_NE(out.find(kMissing), std::string::npos);
    EXPECT_TRUE(Call("ds_list_set_pre", {0.4, 5, 7}).IsReal(7));
    EXPECT_TRUE(Call("ds_list_find_value", {0, 5}).IsReal(7));
    // A negative index is ignored, so the size stays at 6, the highest index set (5) plus one.
    Call("ds_list_set", {0, -1, 9});
    EXPECT_TRUE(Call("ds_list_size", {0}).IsReal(6));
}

TEST_F(DSList, DeleteLeavesNoSecondReferenceBehind) {
    Call("ds_list_create");
    V text("shared");
    // The pointer stays usable to the end because `text` keeps its own reference. The counts below
    // are that one plus the list's, so 2 while the list holds the string and 1 after.
    RefString* record = text.v.pRefString;
    Call("ds_list_add", {0, 1, text});
    EXPECT_EQ(record->refCount, 2);
    Call("ds_list_delete", {0, 0}); // "shared" moves down; its old slot is vacated
    Call("ds_list_delete", {0, 0});
    EXPECT_EQ(record->refCount, 1);
    // Extending over the vacated slots must neither find nor release the string again.
    Call("ds_list_set", {0, 2, 5});
    EXPECT_TRUE(Call("ds_list_find_value", {0, 1}).IsUndefined());
    // If a vacated slot still pointed to the string, this would release it a second time and the
    // count would drop to 0.
    Call("ds_list_destroy", {0});
    EXPECT_EQ(record->refCount, 1);
}

TEST_F(DSList, SortOrdersRealsBeforeStrings) {
    Call("ds_list_create");
    Call("ds_list_add", {0, 3, "b", 1, "a"});
    Call("ds_list_sort", {0, 1});
    EXPECT_EQ(Describe(0), (std::vector<std::string>{"1.000000", "3.000000", "a", "b"}));
    Call("ds_list_clear", {0});
    Call("ds_list_add", {0, 3, "b", 1, "a"});
    // Descending is the full reverse, kinds included: strings now come before reals.
    Call("ds_list_sort", {0, 0});
    EXPECT_EQ(Describe(0), (std::vector<std::string>{"b", "a", "3.000000", "1.000000"}));
}

TEST_F(DSList, SortKeepsEqualsAscendingAndSwapsThemDescending) {
    Call("ds_list_create");
    // The two values are 1e-9 apart, inside the precision of 1e-8, so they compare as equal.
    // Ascending leaves them as added; descending swaps them, which puts 2.000000001 first.
    Call("ds_list_add", {0, 2, 2.000000001});
    Call("ds_list_sort", {0, 1});
    EXPECT_TRUE(Call("ds_list_find_value", {0, 0}).IsReal(2));
    Call("ds_list_sort", {0, 0});
    EXPECT_TRUE(Call("ds_list_find_value", {0, 0}).IsReal(2.000000001));
}

// The list's order as the insertion sort gives it, item by item over a plain copy.
std::vector<RValue> ListInsertionSorted(std::vector<RValue> items, bool ascending) {
    for (size_t i = 1; i < items.size(); ++i) {
        for (size_t j = i; j >= 1; --j) {
            // Uses the global DS_Precision, so the caller must set the precision before asking for
            // the reference order.
            int r = Value_Compare(&items[j - 1], &items[j], DS_Precision);
            // Ascending moves an item down only past a greater one. Descending moves it down
            // unless the earlier one is greater, so a result of 0 swaps too: equal items a, b, c
            // end up c, b, a. Stopping at the first pair that stays put matters as well, since
            // with NaN or close reals the outcome depends on which pairs are compared.
            if ((r > 0) != ascending) break;
            std::swap(items[j - 1], items[j]);
        }
    }
    return items;
}

// Items are told apart by their payload: a real's bits, a string's record.
bool ListHoldsItems(const CDS_List& list, const std::vector<RValue>& expected) {
    // Must come first: it keeps `expected[i]` in range below.
    if (list.Size() != static_cast<int32_t>(expected.size())) return false;
    for (int32_t i = 0; i < list.Size(); ++i) {
        const RValue* item = list.GetItem(i);
        // Comparing bits rather than numbers lets a NaN match itself and keeps 0.0 apart from
        // -0.0.
        if (item->kind != expected[i].kind || item->v64 != expected[i].v64) return false;
    }
    return true;
}

// Fills list 0 with `n` items from `make`, sorts it both ways at the given precision and
// checks each order against the insertion sort's, equal items included.
void ExpectListInsertionOrder(const std::function<V(std::mt19937&)>& make, int n, double precision,
                              uint32_t seed) {
    // The generator is not reseeded between the two directions, so the descending pass sorts
    // different items. Repeating it from a reported seed means running the ascending fill first.
    std::mt19937 random(seed);
    DS_SetPrecision(precision);
    for (bool ascending : {true, false}) {
        Call("ds_list_clear", {0});
        for (int i = 0; i < n; ++i)
            Call("ds_list_add", {0, make(random)});
        CDS_List* list = DS_GetList(0);
        // The snapshot has to be taken before the sort reorders the items in place. For n = 0 the
        // range is empty.
        std::vector<RValue> before(list->GetItem(0), list->GetItem(0) + n);
        std::vector<RValue> expected = ListInsertionSorted(before, ascending);
        Call("ds_list_sort", {0, ascending ? 1 : 0});
        EXPECT_TRUE(ListHoldsItems(*list, expected))
            << "n " << n << ", precision " << precision << ", seed " << seed
            << (ascending ? ", ascending" : ", descending");
    }
    // Later tests count on this precision. The check above is an EXPECT, which does not return on
    // failure, so this line is still reached.
    DS_SetPrecision(0.00000001);
}

// Eight makers, ten sizes and three precisions give 240 runs, each sorting in both directions.
TEST_F(DSList, SortGivesTheInsertionOrderForEveryMixOfItems) {
    Call("ds_list_create");
    // Reals from a few values, each copy a little apart (the same single-precision float:
    // equal to each other, yet told apart here), strings from a few texts, each its own
    // record, and bools among reals.
    auto real = [](std::mt19937& r) {
        return V(static_cast<double>(r() % 20) - 5.5 + static_cast<double>(r() % 4) * 1e-9);
    };
    std::vector<std::string> texts = {"", "a", "ab", "b", "\xc3\xa9", "B"};
    auto text = [&texts](std::mt19937& r) { return V(texts[r() % texts.size()]); };
    auto mixed = [&](std::mt19937& r) { return r() % 3 == 0 ? text(r) : real(r); };
    auto withBools = [&](std::mt19937& r) { return r() % 4 == 0 ? V::Bool(r() % 2) : real(r); };
    // Cases the merge must leave to the search or the insertion sort: reals closer than the
    // precision, NaN, integers (32-bit ones over the whole range), undefined, bools with
    // strings.
    auto close = [](std::mt19937& r) { return V(static_cast<double>(r() % 7) * 0.6e-8); };
    auto odd = [&](std::mt19937& r) {
        switch (r() % 6) {
        case 0:
            return V(std::nan(""));
        case 1:
            return V::Int32(static_cast<int32_t>(r()));
        case 2:
            return V::Int64(static_cast<int64_t>(r() % 5));
        case 3:
            return V();
        case 4:
            return V::Bool(r() % 2);
        default:
            return mixed(r);
        }
    };
    // The special reals (infinities, NaN, reals past the 64-bit integers, signed zeros)
    // among close reals and integers of both widths in a span that does not wrap.
    auto special = [&](std::mt19937& r) {
        // The `% 7` below must match the number of entries here.
        static const double kSpecial[] = {INFINITY, -INFINITY, 1e19, -1e19, 1e300, 0.0, -0.0};
        switch (r() % 6) {
        case 0:
            return V(kSpecial[r() % 7]);
        case 1:
            return V(std::nan(""));
        case 2:
            return V::Int32(static_cast<int32_t>(r() % 9) - 4);
        case 3:
            return V::Int64(static_cast<int64_t>(r() % 9) - 4);
        case 4:
            return V::Bool(r() % 2);
        default:
            return close(r);
        }
    };
    // Pointers (a lower address compares above), undefined, strings without a record, and
    // integers spanning the whole 64 bits, whose differences wrap.
    static int targets[4];
    auto pointers = [&](std::mt19937& r) {
        RValue item = RValue_Undefined();
        switch (r() % 5) {
        case 0:
            item.kind = VALUE_PTR;
            item.ptr = &targets[r() % 4];
            return V::Raw(item);
        case 1:
            item.kind = VALUE_STRING;
            // A string kind with a null record: the comparison has to cope without reading through
            // it.
            item.pRefString = nullptr;
            return V::Raw(item);
        case 2:
            return V::Int64((static_cast<int64_t>(r()) << 32) | r());
        default:
            return r() % 2 == 0 ? V() : special(r);
        }
    };
    // The stored functions still refer to the lambdas and to `texts` above by reference, so those
    // must stay alive in this scope while the loops run.
    const std::vector<std::function<V(std::mt19937&)>> makers = {
        real, text, mixed, withBools, close, odd, special, pointers};
    // Every run gets its own seed, and the failure message prints it.
    uint32_t seed = 1;
    for (const auto& make : makers)
        for (int n : {0, 1, 2, 31, 32, 33, 100, 257, 1000, 3000})
            for (double precision : {0.00000001, 0.0, 0.5})
                ExpectListInsertionOrder(make, n, precision, seed++);
}

TEST_F(DSList, CapacityGrowsBySixteenThenByAnEighth) {
    Call("ds_list_create");
    CDS_List* list = DS_GetList(0);
    for (int i = 0; i < 128; ++i)
        Call("ds_list_add", {0, i});
    EXPECT_EQ(list->Capacity(), 128);
    // Item 129 no longer fits: 128 + 128 / 8 = 144. At 128 an eighth is 16, so the two growth
    // rules meet here without a jump.
    Call("ds_list_add", {0, 128});
    EXPECT_EQ(list->Capacity(), 144);
    // Sixteen more adds bring the size from 129 to 145, one over the capacity, which grows to 144
    // + 144 / 8 = 162.
    for (int i = 129; i < 145; ++i)
        Call("ds_list_add", {0, i});
    EXPECT_EQ(list->Capacity(), 162);
}

TEST_F(DSList, ShuffleKeepsTheItems) {
    Call("ds_list_create");
    for (int i = 0; i < 20; ++i)
        Call("ds_list_add", {0, i});
    Call("ds_list_shuffle", {0});
    // Counts how often each number turns up: a lost item would leave a 0 and a doubled one a 2.
    // The order is not checked, since a shuffle may yield any.
    std::vector<int> seen(20, 0);
    for (int i = 0; i < 20; ++i)
        ++seen[static_cast<size_t>(Call("ds_list_find_value", {0, i}).Real())];
    EXPECT_EQ(seen, std::vector<int>(20, 1));
}

TEST_F(DSList, CopyIsIndependentAndCopyOntoItselfChangesNothing) {
    Call("ds_list_create");
    Call("ds_list_create");
    Call("ds_list_add", {0, "a", 2});
    Call("ds_list_add", {1, "old"});
    Call("ds_list_copy", {1, 0});
    // A copy that emptied its target before reading the source would lose both items here.
    Call("ds_list_copy", {0, 0});
    Call("ds_list_add", {0, "later"});
    EXPECT_EQ(Describe(1), (std::vector<std::string>{"a", "2.000000"}));
    EXPECT_EQ(Describe(0), (std::vector<std::string>{"a", "2.000000", "later"}));
}

// --- Text form ---

TEST_F(DSList, WritesTheHexadecimalFormByteForByte) {
    Call("ds_list_create");
    EXPECT_EQ(Call("ds_list_write", {0}).Text(), "2D01000000000000");
    Call("ds_list_add", {0, 1});
    EXPECT_EQ(Call("ds_list_write", {0}).Text(), "2D0100000100000000000000000000000000F03F");
    Call("ds_list_clear", {0});
    Call("ds_list_add", {0, "ab"});
    EXPECT_EQ(Call("ds_list_write", {0}).Text(), "2D0100000100000001000000020000006162");
}

TEST_F(DSList, ReadsItsTextBackInEitherCase) {
    const char* texts[] = {"2D01000000000000", "2d0100000100000000000000000000000000f03f",
                           "2d0100000100000001000000020000006162"};
    Call("ds_list_create");
    for (const char* text : texts) {
        // The extra item shows that reading replaces the contents: if it stayed, the text written
        // back would include it.
        Call("ds_list_add", {0, "junk"});
        Call("ds_list_read", {0, text});
        // The writer gives upper-case digits whatever case was read, so the expected text is the
        // input in upper case.
        std::string upper = text;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(Call("ds_list_write", {0}).Text(), upper);
    }
    EXPECT_TRUE(Call("ds_list_find_value", {0, 0}).IsText("ab"));
}

TEST_F(DSList, ReadRefusesAnotherKindsText) {
    Call("ds_list_create");
    Call("ds_list_add", {0, 5});
    // The kind of text has to be checked before the old items are dropped: the refusal is silent
    // and the 5 is still there afterwards.
    std::string out = Captured([] { Call("ds_list_read", {0, "6500000000000000"}); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(Call("ds_list_find_value", {0, 0}).IsReal(5));
}

TEST_F(DSList, MarkedItemsAreWrittenAsTheirKindWordAndReadBackWithoutOwnership) {
    Call("ds_list_create");
    Call("ds_map_create");
    Call("ds_list_add", {0, 0});
    Call("ds_list_mark_as_map", {0, 0});
    // Nothing follows the item's kind word, so the handle itself is not in the text.
    EXPECT_EQ(Call("ds_list_write", {0}).Text(), "2D0100000100000000000080");
    Call("ds_list_create");
    Call("ds_list_read", {1, "2D0100000100000000000080"});
    // Map 0 outlives this because the item read back carries no ownership, although the text came
    // from a marked one.
    Call("ds_list_destroy", {1});
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_MAP}).IsReal(1));
}

// The last argument, 1, selects a layout in which an item has a kind (4 bytes), a real (8) and a
// text length (4), then the text. The fields are present for both kinds: the real has length 0,
// and the string a real of 0.
TEST_F(DSList, LegacyItemsCarryKindRealAndText) {
    Call("ds_list_create");
    // Two items: a real 2 with an empty text, then a string "hi".
    Call("ds_list_read", {0,
                          "2D01000002000000"
                          "00000000000000000000004000000000"
                          "01000000000000000000000002000000"
                          "6869",
                          1});
    EXPECT_TRUE(Call("ds_list_find_value", {0, 0}).IsReal(2));
    EXPECT_TRUE(Call("ds_list_find_value", {0, 1}).IsText("hi"));
}

TEST_F(DSList, DamagedCountsCannotOverrunTheText) {
    Call("ds_list_create");
    // The count reads as 2147483647, low byte first, but only four bytes follow, so reading must
    // stop at the end of the text. The check allows for the cut-off item being kept or dropped.
    Call("ds_list_read", {0, "2D010000FFFFFF7F00000000"});
    EXPECT_LE(Call("ds_list_size", {0}).Real(), 1);
    // As a signed number this count is -1, and it leaves the list empty.
    Call("ds_list_read", {0, "2D010000FFFFFFFF"});
    EXPECT_TRUE(Call("ds_list_size", {0}).IsReal(0));
}

// --- Nesting and the cascade ---

TEST_F(DSList, ClearingDestroysMarkedInnerContainersDepthFirst) {
    Call("ds_list_create"); // 0 outer
    Call("ds_list_create"); // 1 inner
    Call("ds_map_create");  // 0, owned by the inner list
    Call("ds_list_add", {1, 0});
    Call("ds_list_mark_as_map", {1, 0});
    Call("ds_list_add", {0, 1});
    V plain = Call("ds_list_mark_as_list", {0, 0});
    EXPECT_TRUE(plain.IsReal(1)); // handed back without its mark
    // List 0 gives up list 1, whose own destruction then takes map 0 with it. The cleared list
    // itself stays. Lists and maps are numbered separately, which is why the checks for handle 0
    // also pass a type.
    Call("ds_list_clear", {0});
    EXPECT_TRUE(Call("ds_exists", {1, DS_TYPE_LIST}).IsReal(0));
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_MAP}).IsReal(0));
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_LIST}).IsReal(1));
}

TEST_F(DSList, FindValueHandsBackThePlainHandle) {
    Call("ds_list_create");
    Call("ds_map_create");
    Call("ds_list_add", {0, 0});
    Call("ds_list_mark_as_map", {0, 0});
    V v = Call("ds_list_find_value", {0, 0});
    EXPECT_EQ(v.Kind(), VALUE_REAL);
    EXPECT_EQ(v.v.flags, 0u);
    // The mark was removed only from the value handed back. The stored item still has it, so
    // destroying the list destroys the map.
    Call("ds_list_destroy", {0});
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_MAP}).IsReal(0));
}

TEST_F(DSList, RemovingOneMarkedItemKeepsItsContainer) {
    Call("ds_list_create");
    Call("ds_list_create");
    // Both items name list 1. One is marked and deleted, the other marked and overwritten; neither
    // step may destroy list 1, and by the time list 0 goes, no mark is left in it.
    Call("ds_list_add", {0, 1, 1});
    Call("ds_list_mark_as_list", {0, 0});
    Call("ds_list_delete", {0, 0});
    Call("ds_list_mark_as_list", {0, 0});
    Call("ds_list_set", {0, 0, "over"});
    Call("ds_list_destroy", {0});
    EXPECT_TRUE(Call("ds_exists", {1, DS_TYPE_LIST}).IsReal(1));
}

TEST_F(DSList, ACycleOfOwnershipEnds) {
    Call("ds_list_create"); // 0
    Call("ds_list_create"); // 1
    Call("ds_list_add", {0, 0, 1});
    Call("ds_list_mark_as_list", {0, 0}); // owns itself
    Call("ds_list_mark_as_list", {0, 1});
    Call("ds_list_add", {1, 0});
    Call("ds_list_mark_as_list", {1, 0}); // and 1 owns 0 back
    // List 1 is destroyed as an owned item, and its own item leads back to list 0, which is
    // already being cleared. That second visit must neither recurse without end nor destroy list
    // 0, which stays usable below.
    Call("ds_list_clear", {0});
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_LIST}).IsReal(1));
    EXPECT_TRUE(Call("ds_exists", {1, DS_TYPE_LIST}).IsReal(0));
    Call("ds_list_add", {0, 0});
    Call("ds_list_mark_as_list", {0, 0});
    Call("ds_list_destroy", {0});
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_LIST}).IsReal(0));
}

TEST_F(DSList, ACopysOwnerNeverDestroysAContainerThatReusedTheHandle) {
    Call("ds_list_create"); // 0
    Call("ds_list_create"); // 1
    Call("ds_list_create"); // 2 nested, owned by both after the copy
    Call("ds_list_add", {0, 2});
    Call("ds_list_mark_as_list", {0, 0});
    // The copy takes over the mark, so lists 0 and 1 both own list 2 from here on.
    Call("ds_list_copy", {1, 0});
    Call("ds_list_destroy", {0});
    EXPECT_TRUE(Call("ds_exists", {2, DS_TYPE_LIST}).IsReal(0));
    EXPECT_TRUE(Call("ds_list_create").IsReal(0));
    EXPECT_TRUE(Call("ds_list_create").IsReal(2)); // a new list in the old handle
    // The mark in list 1 was made for the earlier list 2. The handle number alone would match the
    // new one, so ownership has to tell the two containers apart by something more.
    Call("ds_list_destroy", {1});
    EXPECT_TRUE(Call("ds_exists", {2, DS_TYPE_LIST}).IsReal(1));
}

TEST_F(DSList, EntryPointsForRunnerCode) {
    int list = DS_ListCreate();
    int map = DS_MapCreate();
    DS_ListAddInt64(list, 1234567890123LL);
    // Adds the handle already marked, with no separate mark call, so the clear below destroys the
    // map.
    DS_ListAddMap(list, map);
    EXPECT_EQ(DS_GetList(list)->GetItem(0)->kind, VALUE_INT64);
    EXPECT_TRUE(Call("ds_list_find_value", {list, 1}).IsReal(map));
    DS_ListClear(list);
    EXPECT_TRUE(Call("ds_exists", {map, DS_TYPE_MAP}).IsReal(0));
    // No list has handle 9, and the entry point reports that just as the routines called by name
    // do.
    EXPECT_NE(Captured([] { DS_ListAddInt64(9, 1); }).find(kMissing), std::string::npos);
}

} // namespace
