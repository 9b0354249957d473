#include "DSTest.h"

#include "Base/Common.h"
#include "Code/Code_Array.h"
#include "Code/Code_Operators.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using DSMap = DSTest;

std::vector<std::string> Keys(int map) {
    std::vector<std::string> out;
    for (V k = Call("ds_map_find_first", {map}); !k.IsUndefined();
         k = Call("ds_map_find_next", {map, k}))
        out.push_back(k.Kind() == VALUE_STRING ? k.Text() : std::to_string(k.Real()));
    return out;
}

TEST_F(DSMap, AddKeepsTheFirstValueAndSetOverwrites) {
    Call("ds_map_create");
    EXPECT_TRUE(Call("ds_map_add", {0, "k", 1}).IsReal(1));
    EXPECT_TRUE(Call("ds_map_add", {0, "k", 2}).IsReal(0));
    EXPECT_TRUE(Call("ds_map_find_value", {0, "k"}).IsReal(1));
    EXPECT_TRUE(Call("ds_map_size", {0}).IsReal(1));
    Call("ds_map_set", {0, "k", 2});
    EXPECT_TRUE(Call("ds_map_find_value", {0, "k"}).IsReal(2));
    EXPECT_TRUE(Call("ds_map_exists", {0, "k"}).IsReal(1));
    Call("ds_map_delete", {0, "k"});
    EXPECT_TRUE(Call("ds_map_exists", {0, "k"}).IsReal(0));
    EXPECT_TRUE(Call("ds_map_empty", {0}).IsReal(1));
}

TEST_F(DSMap, SetPreAndSetPostAnswerTheNewAndTheOldValue) {
    Call("ds_map_create");
    EXPECT_TRUE(Call("ds_map_set_post", {0, "new", 5}).IsReal(5));
    EXPECT_TRUE(Call("ds_map_set_post", {0, "new", 6}).IsReal(5));
    EXPECT_TRUE(Call("ds_map_find_value", {0, "new"}).IsReal(6));
    EXPECT_TRUE(Call("ds_map_set_pre", {0, "new", 7}).IsReal(7));
    // set_pre takes its result before the handle is checked.
    std::string out = Captured([] { EXPECT_TRUE(Call("ds_map_set_pre", {9, "x", 8}).IsReal(8)); });
    EXPECT_NE(out.find(kMissing), std::string::npos);
}

TEST_F(DSMap, MissingEntriesAreUndefined) {
    Call("ds_map_create");
    EXPECT_TRUE(Call("ds_map_find_value", {0, "missing"}).IsUndefined());
    EXPECT_TRUE(Call("ds_map_find_first", {0}).IsUndefined());
    EXPECT_TRUE(Call("ds_map_find_last", {0}).IsUndefined());
    EXPECT_TRUE(Call("ds_map_replace", {0, "r", 1}).IsReal(0));
    EXPECT_TRUE(Call("ds_map_replace", {0, "r", 2}).IsReal(1));
    EXPECT_TRUE(Call("ds_map_find_value", {0.4, "r"}).IsReal(2)); // handle rounded
}

TEST_F(DSMap, KeysAreTheirPayloadBytes) {
    Call("ds_map_create");
    Call("ds_map_add", {0, 0.0, "plus"});
    EXPECT_TRUE(Call("ds_map_add", {0, -0.0, "minus"}).IsReal(1));
    EXPECT_TRUE(Call("ds_map_add", {0, std::nextafter(1.0, 2.0), "a"}).IsReal(1));
    EXPECT_TRUE(Call("ds_map_add", {0, 1.0, "b"}).IsReal(1));
    EXPECT_TRUE(Call("ds_map_size", {0}).IsReal(4));
    EXPECT_TRUE(Call("ds_map_find_value", {0, -0.0}).IsText("minus"));
}

TEST_F(DSMap, IterationFollowsBucketsThenAdditionOrder) {
    Call("ds_map_create", {1});
    const char* keys[] = {"delta", "alpha", "charlie", "bravo"};
    for (const char* k : keys)
        Call("ds_map_add", {0, k, 1});
    EXPECT_EQ(Keys(0), (std::vector<std::string>{"delta", "alpha", "charlie", "bravo"}));
    EXPECT_TRUE(Call("ds_map_find_last", {0}).IsText("bravo"));
    EXPECT_TRUE(Call("ds_map_find_previous", {0, "alpha"}).IsText("delta"));
    EXPECT_TRUE(Call("ds_map_find_previous", {0, "delta"}).IsUndefined());
    EXPECT_TRUE(Call("ds_map_find_next", {0, "bravo"}).IsUndefined());
    EXPECT_TRUE(Call("ds_map_find_next", {0, "absent"}).IsUndefined());

    Call("ds_map_create");
    for (const char* k : keys)
        Call("ds_map_add", {1, k, 1});
    std::vector<std::string> byBucket(std::begin(keys), std::end(keys));
    std::stable_sort(
        byBucket.begin(), byBucket.end(), [](const std::string& a, const std::string& b) {
            return (CRC_Calc_String(a.c_str()) & 4095) < (CRC_Calc_String(b.c_str()) & 4095);
        });
    EXPECT_EQ(Keys(1), byBucket);
}

TEST_F(DSMap, WritesItsOwnTextForm) {
    Call("ds_map_create");
    Call("ds_map_add", {0, "a", 1});
    EXPECT_EQ(Call("ds_map_write", {0}).Text(), "1:61:3FF0");
    Call("ds_map_create");
    Call("ds_map_add", {1, 2, "xy"});
    EXPECT_EQ(Call("ds_map_write", {1}).Text(), "2:40:7879");
    Call("ds_map_create");
    Call("ds_map_add", {2, "a", 0});
    EXPECT_EQ(Call("ds_map_write", {2}).Text(), "1:61:");
    Call("ds_map_create");
    EXPECT_EQ(Call("ds_map_write", {3}).Text(), "");
    Call("ds_map_create", {1});
    Call("ds_map_add", {4, 0.5, -2});
    Call("ds_map_add", {4, 3, "b"});
    EXPECT_EQ(Call("ds_map_write", {4}).Text(), "0:3FE0:C0,2:4008:62");
}

TEST_F(DSMap, ReadsTheTextFormBackInEitherCase) {
    const char* texts[] = {"1:61:3FF0", "2:40:7879", "1:61:", "0:3fe0:c0,2:4008:62", ""};
    Call("ds_map_create", {1});
    Call("ds_map_create", {1});
    for (const char* text : texts) {
        Call("ds_map_add", {0, "junk", 1});
        Call("ds_map_read", {0, text});
        std::string upper = text;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(Call("ds_map_write", {0}).Text(), upper);
    }
    Call("ds_map_read", {1, "1:61:3FF0,3:6B:7878"});
    EXPECT_TRUE(Call("ds_map_find_value", {1, "a"}).IsReal(1));
    EXPECT_TRUE(Call("ds_map_find_value", {1, "k"}).IsText("xx"));
}

TEST_F(DSMap, NestedContainersFollowTheirMarks) {
    Call("ds_map_create");  // 0
    Call("ds_map_create");  // 1
    Call("ds_list_create"); // 0
    EXPECT_TRUE(Call("ds_map_replace_map", {0, "k", 1}).IsReal(0));
    EXPECT_TRUE(Call("ds_map_add_list", {0, "l", 0}).IsReal(1));
    EXPECT_TRUE(Call("ds_map_find_value", {0, "k"}).IsReal(1));
    Call("ds_map_destroy", {0});
    EXPECT_TRUE(Call("ds_exists", {1, DS_TYPE_MAP}).IsReal(0));
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_LIST}).IsReal(0));
}

TEST_F(DSMap, AddListRefusesWhatIsNotAList) {
    Call("ds_map_create");
    std::string out = Captured([] {
        EXPECT_TRUE(Call("ds_map_add_list", {0, "k", 3}).IsReal(0));
        EXPECT_TRUE(Call("ds_map_add_map", {0, "k", "0"}).IsReal(0));
    });
    EXPECT_NE(out.find("Invalid list index for value"), std::string::npos);
    EXPECT_NE(out.find("Invalid map index for value"), std::string::npos);
    EXPECT_TRUE(Call("ds_map_size", {0}).IsReal(0));
}

TEST_F(DSMap, CopyReplacesTheEntriesAndKeepsTheOldNestedContainers) {
    Call("ds_map_create"); // 0: a
    Call("ds_map_create"); // 1: b
    Call("ds_list_create");
    Call("ds_map_add_list", {0, "owned", 0});
    Call("ds_map_add", {1, "x", 1});
    Call("ds_map_copy", {0, 1});
    Call("ds_map_copy", {1, 1});
    EXPECT_EQ(Keys(0), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_LIST}).IsReal(1));
    EXPECT_NE(Captured([] { Call("ds_map_copy", {0, 7}); }).find(kMissing), std::string::npos);
}

TEST_F(DSMap, ClearingAMapThatOwnsItselfEnds) {
    Call("ds_map_create");
    Call("ds_map_add_map", {0, "self", 0});
    Call("ds_map_clear", {0});
    EXPECT_TRUE(Call("ds_map_size", {0}).IsReal(0));
    Call("ds_map_add_map", {0, "self", 0});
    Call("ds_map_destroy", {0});
    EXPECT_TRUE(Call("ds_exists", {0, DS_TYPE_MAP}).IsReal(0));
}

TEST_F(DSMap, EntryPointsForRunnerCode) {
    const DS_MapItem items[] = {{"id", 3, nullptr}, {"url", 0, "http://x"}, {"id", 9, nullptr}};
    int map = DS_MapCreateFilled(3, items);
    EXPECT_TRUE(Call("ds_map_find_value", {map, "id"}).IsReal(3));
    EXPECT_TRUE(Call("ds_map_find_value", {map, "url"}).IsText("http://x"));
    DS_MapAddInt(map, "i", 4);
    DS_MapAddReal(map, "r", 0.5);
    DS_MapAddInt64(map, "big", 1LL << 40);
    DS_MapAddString(map, "s", "t");
    EXPECT_TRUE(DS_MapAddRealDirect(map, "d", 1));
    EXPECT_FALSE(DS_MapAddStringDirect(map, "d", "again"));
    int list = DS_ListCreate();
    DS_MapAddList(map, "list", list);
    EXPECT_TRUE(Call("ds_map_size", {map}).IsReal(8));
    EXPECT_EQ(Call("ds_map_find_value", {map, "big"}).Kind(), VALUE_INT64);
    DS_MapClear(map);
    EXPECT_TRUE(Call("ds_exists", {list, DS_TYPE_LIST}).IsReal(0));
    DS_MapDestroy(map);
    EXPECT_TRUE(Call("ds_exists", {map, DS_TYPE_MAP}).IsReal(0));
    EXPECT_NE(Captured([] { DS_MapAddInt(99, "k", 1); }).find(kMissing), std::string::npos);
}

// A map past two entries a bucket finds keys through its hash index; every answer and the
// iteration order must stay those of the plain chain walk. Four buckets make the index
// start early; the reference is the order the text fixes (bucket by bucket, each bucket in
// insertion order).
TEST_F(DSMap, LargeMapsAnswerAsTheChainWalkDoes) {
    struct Case {
        const char* name;
        int32_t buckets;
        int count;
    };
    const Case cases[] = {{"below the index load", 64, 100}, {"indexed", 4, 300}, {"one bucket", 1, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Map map(c.buckets);
        std::vector<RValue> keys;
        for (int i = 0; i < c.count; ++i) {
            RValue key;
            if (i % 2 == 0)
                String_MakeValue(&key, ("k" + std::to_string(i)).c_str());
            else
                key = RValue_Real(i * 0.5);
            keys.push_back(key);
            RValue value = RValue_Real(i);
            EXPECT_TRUE(map.Add(&key, &value));
            EXPECT_FALSE(map.Add(&key, &value)) << "a key is added once";
        }
        // Delete every third key; give every fifth of the others a new value.
        for (int i = 0; i < c.count; i += 3)
            EXPECT_TRUE(map.Delete(&keys[i]));
        for (int i = 0; i < c.count; i += 3)
            EXPECT_FALSE(map.Delete(&keys[i]));
        for (int i = 1; i < c.count; i += 5) {
            if (i % 3 == 0) continue;
            RValue value = RValue_Real(-i);
            map.Set(&keys[i], &value);
        }
        int live = 0;
        for (int i = 0; i < c.count; ++i) {
            CDS_MapEntry* entry = map.Find(&keys[i]);
            if (i % 3 == 0) {
                EXPECT_EQ(entry, nullptr) << i;
                continue;
            }
            ++live;
            ASSERT_NE(entry, nullptr) << i;
            EXPECT_EQ(entry->value.val, i % 5 == 1 ? -i : i) << i;
        }
        EXPECT_EQ(map.Size(), live);
        std::vector<int> expected;
        for (int32_t b = 0; b < c.buckets; ++b)
            for (int i = 0; i < c.count; ++i)
                if (i % 3 != 0 && (CDS_Map::KeyHash(&keys[i]) & (c.buckets - 1)) == uint32_t(b))
                    expected.push_back(i);
        std::vector<int> walked;
        for (CDS_MapNode* node = map.First(); node != nullptr; node = map.Next(node))
            walked.push_back(static_cast<int>(std::abs(node->entry.value.val)));
        EXPECT_EQ(walked, expected);
        for (RValue& key : keys)
            RValue_Release(key);
    }
}

// A large map whose real keys are whole numbers from 0 up finds them through an array by
// key, and with plain values too keeps only its entries by key (the dense form); anything
// a form cannot answer or hold (another kind of real key, a repeated key, a real or string
// lookup that is not such a number, an array value) makes the map leave it. Either way every
// answer and the iteration order must stay those of the chain walk. Keys are added in order
// (a string every fourth when `strings`), `odd` is added or looked up halfway; values are
// reals, or their text when `textValues`.
TEST_F(DSMap, WholeNumberKeysAnswerAsTheChainWalkDoes) {
    enum Odd {
        kNone,
        kLookUpFraction,
        kAddFraction,
        kAddNegative,
        kAddFarKey,
        kAddMinusZero,
        kLookUpString,
        kSetArrayValue,
        kAddFlaggedKey,
    };
    enum Form { kNodes, kDirect, kDense }; // at the end of the additions
    struct Case {
        const char* name;
        int32_t buckets;
        int count;
        int stride; // the i-th real key is i * stride
        bool strings;
        bool textValues;
        Odd odd;
        Form form;
    };
    const Case cases[] = {
        {"in order", 4, 400, 1, false, false, kNone, kDense},
        {"in order, text values", 4, 400, 1, false, true, kNone, kDense},
        // From 128 KiB of values the form's blocks are mappings that grow by moving (made
        // resident as they grow), past 4 MiB too.
        {"in order, a large map", 4, 300000, 1, false, false, kNone, kDense},
        {"spread, a large map", 8, 40000, 3, false, true, kNone, kDense},
        {"a large map, then a fractional key", 4, 40000, 1, false, false, kAddFraction, kNodes},
        {"spread, strings among them", 8, 400, 3, true, false, kNone, kDirect},
        {"spread", 8, 400, 3, false, true, kNone, kDense},
        {"below the index load", 64, 100, 1, false, false, kNone, kNodes},
        {"a fractional lookup", 4, 400, 1, true, false, kLookUpFraction, kNodes},
        {"a fractional lookup, no strings", 4, 400, 1, false, false, kLookUpFraction, kNodes},
        {"a fractional key", 4, 400, 1, false, false, kAddFraction, kNodes},
        {"a negative key", 4, 400, 2, false, false, kAddNegative, kNodes},
        {"a key far past the others", 4, 400, 1, false, true, kAddFarKey, kNodes},
        {"minus zero beside zero", 4, 400, 1, false, false, kAddMinusZero, kNodes},
        {"a string lookup", 4, 400, 1, false, true, kLookUpString, kDirect},
        {"an array value for a while", 4, 400, 1, false, false, kSetArrayValue, kDirect},
        {"a real key with flags", 4, 400, 1, false, false, kAddFlaggedKey, kDirect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Map map(c.buckets);
        auto valueOf = [&](int i) {
            RValue value = RValue_Real(i);
            if (c.textValues) String_MakeValue(&value, std::to_string(i).c_str());
            return value;
        };
        auto numberOf = [&](const RValue& value) {
            return c.textValues ? std::stod(String_GetText(&value)) : value.val;
        };
        auto set = [&](const RValue& key, int i) {
            RValue value = valueOf(i);
            map.Set(&key, &value);
            RValue_Release(value);
        };
        std::vector<RValue> keys; // in the order added
        auto add = [&](const RValue& key) { // value i for keys[i]
            const int i = static_cast<int>(keys.size());
            keys.push_back(key);
            RValue value = valueOf(i);
            EXPECT_TRUE(map.Add(&key, &value)) << i;
            EXPECT_FALSE(map.Add(&key, &value)) << "a key is added once: " << i;
            RValue_Release(value);
        };
        for (int i = 0; i < c.count; ++i) {
            RValue key;
            if (c.strings && i % 4 == 1)
                String_MakeValue(&key, ("k" + std::to_string(i)).c_str());
            else
                key = RValue_Real(static_cast<double>(i) * c.stride);
            add(key);
            if (i != c.count / 2) continue;
            switch (c.odd) {
            case kLookUpFraction: {
                RValue fraction = RValue_Real(7.25);
                EXPECT_EQ(map.FindValue(&fraction), nullptr);
                break;
            }
            case kLookUpString: {
                RValue text;
                String_MakeValue(&text, "3");
                EXPECT_EQ(map.FindValue(&text), nullptr);
                RValue_Release(text);
                break;
            }
            case kSetArrayValue: {
                RValue array = RValue_OfKind(VALUE_ARRAY);
                array.pRefArray = RefArray_New(nullptr);
                map.Set(&keys[3], &array);
                RValue_Release(array);
                EXPECT_EQ(map.FindValue(&keys[3])->Kind(), VALUE_ARRAY);
                set(keys[3], 3);
                break;
            }
            case kAddFraction:
                add(RValue_Real(2.5));
                break;
            case kAddFlaggedKey: { // a whole number the dense form cannot give back
                RValue flagged = RValue_Real(c.count + 1);
                flagged.flags = 1;
                add(flagged);
                break;
            }
            case kAddNegative:
                add(RValue_Real(-3.0));
                break;
            case kAddFarKey:
                add(RValue_Real(1e9));
                break;
            case kAddMinusZero:
                add(RValue_Real(-0.0));
                break;
            case kNone:
                break;
            }
        }
        EXPECT_EQ(map.Table().denseOn, c.form == kDense)
            << "the dense form is kept while it can hold";
        EXPECT_EQ(map.Table().directOn, c.form == kDirect)
            << "the array is kept while it can answer";
        // Delete every third key; give every fifth of the others a new value.
        const int total = static_cast<int>(keys.size());
        for (int i = 0; i < total; i += 3)
            EXPECT_TRUE(map.Delete(&keys[i])) << i;
        for (int i = 0; i < total; i += 3)
            EXPECT_FALSE(map.Delete(&keys[i])) << i;
        for (int i = 1; i < total; i += 5) {
            if (i % 3 != 0) set(keys[i], -i);
        }
        int live = 0;
        for (int i = 0; i < total; ++i) {
            const RValue* value = map.FindValue(&keys[i]);
            if (i % 3 == 0) {
                EXPECT_EQ(value, nullptr) << i;
                continue;
            }
            ++live;
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(numberOf(*value), i % 5 == 1 ? -i : i) << i;
        }
        EXPECT_EQ(map.Size(), live);
        // Deleted keys come back at their bucket's end.
        for (int i = 0; i < total; i += 6)
            set(keys[i], i);
        std::vector<int> order; // value numbers in insertion order, the returned ones last
        for (int i = 0; i < total; ++i)
            if (i % 3 != 0) order.push_back(i);
        for (int i = 0; i < total; i += 6)
            order.push_back(i);
        std::vector<int> expected;
        for (int32_t b = 0; b < c.buckets; ++b)
            for (int i : order)
                if ((CDS_Map::KeyHash(&keys[static_cast<size_t>(i)]) & (c.buckets - 1)) ==
                    uint32_t(b))
                    expected.push_back(i);
        EXPECT_EQ(std::abs(numberOf(map.FindLast()->value)), expected.back());
        std::vector<int> walked;
        for (CDS_MapNode* node = map.First(); node != nullptr; node = map.Next(node))
            walked.push_back(static_cast<int>(std::abs(numberOf(node->entry.value))));
        EXPECT_EQ(walked, expected);
        EXPECT_FALSE(map.Table().denseOn) << "a walk in order leaves the dense form";
        for (int i = 0; i < total; i += 6)
            EXPECT_EQ(numberOf(map.Find(&keys[i])->value), i) << i; // entries now: nodes
        for (RValue& key : keys)
            RValue_Release(key);
    }
}

// A map in the dense form emptied, copied, cleared and written: each the same as with nodes.
TEST_F(DSMap, ADenseMapCopiesClearsAndWritesAsWithNodes) {
    auto fill = [](CDS_Map& map, int count) {
        for (int i = count - 1; i >= 0; --i) { // the places filled backwards
            RValue key = RValue_Real(i), value;
            String_MakeValue(&value, ("v" + std::to_string(i)).c_str());
            map.Set(&key, &value);
            RValue_Release(value);
        }
    };
    CDS_Map dense(4), nodes(4);
    fill(dense, 50);
    ASSERT_TRUE(dense.Table().denseOn);
    fill(nodes, 50);
    RValue text;
    String_MakeValue(&text, "x"); // a string key: the second map leaves the form at once
    nodes.Set(&text, &text);
    nodes.Delete(&text);
    RValue_Release(text);
    ASSERT_FALSE(nodes.Table().denseOn);
    CDS_Map copy(4);
    copy.Copy(&dense); // walks the source in order
    EXPECT_FALSE(dense.Table().denseOn);
    EXPECT_TRUE(copy.Table().denseOn);
    char* a = copy.WriteToString();
    char* b = nodes.WriteToString();
    EXPECT_STREQ(a, b);
    MemoryManager::Free(a);
    MemoryManager::Free(b);
    for (int round = 0; round < 2; ++round) { // emptied by deletes, then by Clear
        for (int i = 0; i < 50; ++i) {
            RValue key = RValue_Real(i);
            if (round == 0) {
                EXPECT_TRUE(copy.Delete(&key)) << i;
            }
        }
        if (round == 1) copy.Clear();
        EXPECT_EQ(copy.Size(), 0);
        EXPECT_EQ(copy.FindFirst(), nullptr);
        fill(copy, 50);
        // A map takes the dense form once until it is cleared (the walk above left it).
        EXPECT_EQ(copy.Table().denseOn, round == 1);
        EXPECT_EQ(copy.Table().directOn, round == 0);
        char* again = copy.WriteToString();
        char* first = nodes.WriteToString();
        EXPECT_STREQ(again, first);
        MemoryManager::Free(again);
        MemoryManager::Free(first);
    }
}

// A dense map keeps no addition numbers for keys added in order at the end of its places
// (the run); gaps, additions below the run, deletions inside it and values of other kinds
// break the run and must keep every answer and the walk's order those of a model of the
// additions (a key deleted and added again comes back last in its bucket). Each step is one
// Set, Add or Delete of a real key with a real value (its key times 10, or -1 for a rewrite,
// or text for `kText`).
TEST_F(DSMap, TheRunOfKeysAddedInOrderAnswersAsTheAdditionsDo) {
    enum Op { kSet, kAdd, kDelete, kText };
    struct Step {
        Op op;
        int from, to, stride; // keys from, from + stride, ... below to
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"in order", {{kSet, 0, 3000, 1}}},
        {"in order past the mapped blocks", {{kSet, 0, 20000, 1}, {kSet, 0, 20000, 7}}},
        {"a gap, then in order again", {{kSet, 0, 1000, 1}, {kSet, 1010, 2000, 1}}},
        {"deletions inside the run, added back",
         {{kSet, 0, 1000, 1}, {kDelete, 900, 1000, 3}, {kSet, 1000, 1200, 1},
          {kAdd, 900, 1000, 3}, {kSet, 1200, 1300, 1}}},
        {"a place below the run filled, then in order",
         {{kSet, 0, 1000, 2}, {kAdd, 1, 200, 2}, {kSet, 1000, 1500, 1}}},
        {"backwards, then in order", {{kSet, 0, 1000, 1}, {kDelete, 0, 1000, 1},
                                      {kAdd, 0, 1000, 1}, {kSet, 500, 1000, 1},
                                      {kSet, 1000, 1100, 1}}},
        {"text values in the run, then reals over them",
         {{kSet, 0, 1000, 1}, {kText, 1000, 1100, 1}, {kSet, 1000, 1100, 2},
          {kSet, 1100, 1200, 1}}},
        {"everything deleted, then in order", {{kSet, 0, 500, 1}, {kDelete, 0, 500, 1},
                                                {kSet, 0, 500, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Map map(4);
        std::vector<std::pair<int, double>> model; // (key, value) in addition order
        auto at = [&](int key) {
            return std::find_if(model.begin(), model.end(),
                                [key](const auto& e) { return e.first == key; });
        };
        bool sawRun = false;
        for (const Step& step : c.steps) {
            for (int key = step.from; key < step.to; key += step.stride) {
                const RValue k = RValue_Real(key);
                auto found = at(key);
                switch (step.op) {
                case kDelete:
                    EXPECT_EQ(map.Delete(&k), found != model.end()) << key;
                    if (found != model.end()) model.erase(found);
                    break;
                case kAdd: {
                    const RValue v = RValue_Real(key * 10.0);
                    EXPECT_EQ(map.Add(&k, &v), found == model.end()) << key;
                    if (found == model.end()) model.push_back({key, key * 10.0});
                    break;
                }
                case kSet: {
                    const double number = found != model.end() ? -1.0 : key * 10.0;
                    const RValue v = RValue_Real(number);
                    map.Set(&k, &v);
                    if (found != model.end())
                        found->second = number;
                    else
                        model.push_back({key, number});
                    break;
                }
                case kText: {
                    RValue v;
                    String_MakeValue(&v, "t");
                    map.Set(&k, &v);
                    RValue_Release(v);
                    if (found != model.end())
                        found->second = 0.5; // the model's mark for the text
                    else
                        model.push_back({key, 0.5});
                    break;
                }
                }
                sawRun = sawRun || map.Table().denseRunFrom < map.Table().denseUsed;
            }
        }
        ASSERT_TRUE(map.Table().denseOn) << "the dense form is kept";
        EXPECT_TRUE(sawRun) << "some keys were held by a run";
        EXPECT_EQ(map.Size(), static_cast<int32_t>(model.size()));
        const int top = 20010;
        for (int key = 0; key < top; ++key) {
            const RValue k = RValue_Real(key);
            const RValue* value = map.FindValue(&k);
            auto found = at(key);
            ASSERT_EQ(value != nullptr, found != model.end()) << key;
            if (value == nullptr) continue;
            if (found->second == 0.5)
                EXPECT_EQ(value->Kind(), VALUE_STRING) << key;
            else
                EXPECT_EQ(value->val, found->second) << key;
        }
        std::vector<int> expected; // bucket by bucket, each in addition order
        for (uint32_t b = 0; b < 4; ++b)
            for (const auto& e : model) {
                const RValue k = RValue_Real(e.first);
                if ((CDS_Map::KeyHash(&k) & 3u) == b) expected.push_back(e.first);
            }
        std::vector<int> walked;
        for (CDS_MapNode* node = map.First(); node != nullptr; node = map.Next(node))
            walked.push_back(static_cast<int>(node->entry.key.val));
        EXPECT_EQ(walked, expected);
    }
}

// ds_map_find_value's result of a real replaces whatever the result held (a string here is
// released) and comes without the value's marks.
TEST_F(DSMap, FindValueResultsReplaceWhatTheResultHeld) {
    const V map = Call("ds_map_create", {});
    for (int i = 0; i < 20000; ++i) // the dense form
        Call("ds_map_set", {map, i, i * 2});
    ASSERT_TRUE(DS_GetMap(static_cast<int32_t>(map.Real()))->Table().denseOn);
    const int32_t before = MemoryManager::TotalInUse();
    RValue result;
    String_MakeValue(&result, "held before");
    int id = -1;
    ASSERT_TRUE(Function_Find("ds_map_find_value", &id));
    auto find = [&](double key) {
        V k(key);
        RValue* args[2] = {const_cast<RValue*>(&map.v), &k.v};
        Builtin_CallByIndex(nullptr, nullptr, &result, 2, id, args);
    };
    find(123);
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, 246);
    find(124); // over a real
    EXPECT_EQ(result.val, 248);
    find(40000);
    EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(MemoryManager::TotalInUse(), before) << "the string was released";
}

// ds_map_set and ds_map_find_value on a map in the dense form (their in-line case where it
// holds) give what they give on the same map with nodes: a table of calls, each made on both.
TEST_F(DSMap, SetAndFindOnTheDenseFormAnswerAsOnNodes) {
    const V dense = Call("ds_map_create", {4});
    const V next = Call("ds_map_create", {4}); // the handle after the first: other values
    const V nodes = Call("ds_map_create", {4});
    Call("ds_map_set", {nodes, "x", 1}); // a string key: this map leaves the form at once
    for (int i = 0; i < 3000; ++i) {
        Call("ds_map_set", {dense, i, i * 2});
        Call("ds_map_set", {next, i, -i});
        Call("ds_map_set", {nodes, i, i * 2});
    }
    // A handle is rounded (find) or truncated (set), never taken as the handle below.
    EXPECT_EQ(Call("ds_map_find_value", {next.Real() - 0.25, 7}).Real(), -7);
    Call("ds_map_set", {next.Real() + 0.25, 7, -70});
    EXPECT_EQ(Call("ds_map_find_value", {next, 7}).Real(), -70);
    EXPECT_EQ(Call("ds_map_find_value", {dense, 7}).Real(), 14);
    Call("ds_map_delete", {nodes, "x"});
    ASSERT_TRUE(DS_GetMap(static_cast<int32_t>(dense.Real()))->Table().denseOn);
    ASSERT_FALSE(DS_GetMap(static_cast<int32_t>(nodes.Real()))->Table().denseOn);
    struct Step {
        const char* name;
        double epsilon;
        double handleOffset; // added to the handle
        const char* routine;
        V key, value;
    };
    const Step steps[] = {
        {"a real over a real", 1e-5, 0, "ds_map_set", 5, 1.5},
        {"the run's next key", 1e-5, 0, "ds_map_set", 3000, 7},
        {"a key past a gap", 1e-5, 0, "ds_map_set", 3005, 8},
        {"a text value", 1e-5, 0, "ds_map_set", 3, "s"},
        {"a real over the text", 1e-5, 0, "ds_map_set", 3, 2},
        {"a fractional handle", 1e-5, 0.25, "ds_map_set", 7, 9},
        {"a bool value", 1e-5, 0, "ds_map_set", 8, V::Bool(true)},
        {"find a real", 1e-5, 0, "ds_map_find_value", 5, 0},
        {"find the run's last", 1e-5, 0, "ds_map_find_value", 3000, 0},
        {"find a missing key", 1e-5, 0, "ds_map_find_value", 3001, 0},
        {"find text", 1e-5, 0, "ds_map_find_value", 3, 0},
        {"find a bool", 1e-5, 0, "ds_map_find_value", 8, 0},
        {"find by a fractional handle", 1e-5, 0.25, "ds_map_find_value", 7, 0},
        {"find by a handle rounded up", 1e-5, -0.25, "ds_map_find_value", 7, 0},
        {"find with epsilon 1", 1.0, 0, "ds_map_find_value", 10, 0},
        {"set with epsilon 1", 1.0, 0, "ds_map_set", 11, 4},
        {"find a fraction", 1e-5, 0, "ds_map_find_value", 2.5, 0},
    };
    const double epsilon = Math_Epsilon;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Math_Epsilon = step.epsilon;
        std::vector<V> results;
        for (const V* map : {&dense, &nodes}) {
            V handle(map->Real() + step.handleOffset);
            V result = std::string(step.routine) == "ds_map_set"
                           ? Call(step.routine, {handle, step.key, step.value})
                           : Call(step.routine, {handle, step.key});
            results.push_back(result);
        }
        Math_Epsilon = epsilon;
        ASSERT_EQ(results[0].Kind(), results[1].Kind());
        if (results[0].Kind() == VALUE_STRING)
            EXPECT_EQ(results[0].Text(), results[1].Text());
        else
            EXPECT_EQ(results[0].Real(), results[1].Real());
        EXPECT_EQ(Keys(static_cast<int32_t>(dense.Real())).size(),
                  Keys(static_cast<int32_t>(nodes.Real())).size());
    }
    EXPECT_EQ(Keys(static_cast<int32_t>(dense.Real())), Keys(static_cast<int32_t>(nodes.Real())));
    std::vector<std::string> values[2];
    for (int m = 0; m < 2; ++m) {
        const V& map = m == 0 ? dense : nodes;
        for (int i = 0; i < 3006; ++i) {
            const V value = Call("ds_map_find_value", {map, i});
            values[m].push_back(value.Kind() == VALUE_STRING ? value.Text()
                                                              : std::to_string(value.Kind()) + ":" +
                                                                    std::to_string(value.Real()));
        }
    }
    EXPECT_EQ(values[0], values[1]);
}

// ds_map_set and ds_map_find_value take a whole-number handle from 0 up that names a map in
// line, and every other handle through the conversions: set truncates and find rounds to the
// map they name, and a handle that names none (negative, past the table, a destroyed map's,
// beyond 32 bits) is reported and changes no map. Three maps in the dense form, the
// third destroyed; each case sets key 5000 by its handle, finds it back, and clears it.
TEST_F(DSMap, EveryHandleFormNamesTheMapItNamesInLineOrNot) {
    V maps[3];
    for (V& map : maps) {
        map = Call("ds_map_create", {4});
        for (int i = 0; i < 3000; ++i)
            Call("ds_map_set", {map, i, i});
        ASSERT_TRUE(DS_GetMap(static_cast<int32_t>(map.Real()))->Table().denseOn);
    }
    Call("ds_map_destroy", {maps[2]});
    const double first = maps[0].Real(), second = maps[1].Real();
    ASSERT_EQ(second, first + 1);
    struct HandleCase {
        const char* name;
        double handle;
        int setMap, findMap; // the map it names (0 or 1) for each; -1: none (reported)
    };
    const HandleCase cases[] = {
        {"the first map", first, 0, 0},
        {"the second map", second, 1, 1},
        {"a quarter past the first", first + 0.25, 0, 0},
        {"three quarters past the first", first + 0.75, 0, 1},
        {"minus zero (the first map is 0)", first == 0 ? -0.0 : first, 0, 0},
        {"the destroyed map", maps[2].Real(), -1, -1},
        {"past the table", static_cast<double>(DS_MapTable.count), -1, -1},
        {"minus one", -1, -1, -1},
        {"2^31", 2147483648.0, -1, -1},
        {"2^32 plus the first", 4294967296.0 + first, -1, -1},
        {"1e300", 1e300, -1, -1},
        {"NaN (taken as 0)", std::nan(""), first == 0 ? 0 : -1, first == 0 ? 0 : -1},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string setOut = Captured([&] { Call("ds_map_set", {c.handle, 5000, 7}); });
        EXPECT_EQ(setOut.find(kMissing) != std::string::npos, c.setMap < 0) << setOut;
        for (int m = 0; m < 2; ++m)
            EXPECT_EQ(Call("ds_map_exists", {maps[m], 5000}).Real(), m == c.setMap ? 1 : 0) << m;
        V found;
        const std::string findOut = Captured([&] {
            found = Call("ds_map_find_value", {c.handle, 5000});
        });
        EXPECT_EQ(findOut.find(kMissing) != std::string::npos, c.findMap < 0) << findOut;
        if (c.findMap >= 0) {
            EXPECT_EQ(found.IsReal(7), c.findMap == c.setMap) << found.Kind();
            EXPECT_EQ(found.IsUndefined(), c.findMap != c.setMap) << found.Kind();
        }
        for (int m = 0; m < 2; ++m)
            Call("ds_map_delete", {maps[m], 5000});
    }
}

// The index of large maps against the order the nodes were appended in, through the chains'
// doubling and through removals: each hash's chain holds every live node of that hash, in the
// order they were appended (the bucket order a lookup must keep), and no removed one. Small
// hashes crowd a few chains; repeated hashes put runs of one hash in a chain.
TEST(DSMapIndex, ChainsHoldEachHashsNodesInTheOrderTheyCame) {
    struct Case {
        const char* name;
        uint32_t step; // node i has hash (i / repeat) * step
        int count;
        int repeat;
    };
    const Case cases[] = {{"spread hashes", 2654435761u, 3000, 1},
                          {"neighbouring hashes", 1, 3000, 1},
                          {"hashes in the high bits", 1u << 24, 200, 1},
                          {"repeated hashes", 2654435761u, 3000, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_MapNodePool pool;
        CDS_MapIndex index(4);
        std::vector<uint32_t> order; // links in the order they were appended, 0 once removed
        size_t entries = 0;
        auto hashOf = [&](int i) { return static_cast<uint32_t>(i / c.repeat) * c.step; };
        auto append = [&](int i) {
            const uint32_t link = pool.Take();
            CDS_MapNode* node = pool.Node(link);
            node->hash = hashOf(i);
            node->indexNext = 0;
            if (index.Full(++entries)) index.Grow(pool);
            index.Append(pool, link);
            order.push_back(link);
        };
        auto remove = [&](size_t at) {
            index.Remove(pool, order[at]);
            pool.Give(order[at]);
            order[at] = 0;
            --entries;
        };
        auto check = [&]() {
            std::map<uint32_t, std::vector<uint32_t>> expected;
            for (uint32_t link : order)
                if (link != 0) expected[pool.Node(link)->hash].push_back(link);
            for (int i = 0; i < c.count; ++i) {
                const uint32_t hash = hashOf(i);
                std::vector<uint32_t> found;
                for (uint32_t link = index.Head(hash); link != 0;
                     link = pool.Node(link)->indexNext)
                    if (pool.Node(link)->hash == hash) found.push_back(link);
                ASSERT_EQ(found, expected[hash]) << "hash " << hash;
            }
        };
        for (int i = 0; i < c.count; ++i)
            append(i);
        check();
        for (int round = 0; round < 3; ++round) {
            for (size_t at = static_cast<size_t>(round); at < order.size();
                 at += static_cast<size_t>(3 + round))
                if (order[at] != 0) remove(at);
            check();
        }
        // Removed hashes come back, at their chains' ends.
        for (int i = 0; i < c.count; i += 5)
            append(i);
        check();
    }
}

// A map's node pool numbers its nodes in the order they were carved, across the chunks
// (16, 32, 64, ... nodes): each link (the number plus 1) leads back to its own node, nodes
// given back are taken again (newest first) with their links, and after FreeAll numbering
// starts again.
TEST(DSMapNodePool, LinksLeadBackToTheirNodesAcrossChunks) {
    for (const int count : {2, 16, 17, 48, 49, 1000}) {
        SCOPED_TRACE(count);
        CDS_MapNodePool pool;
        std::vector<uint32_t> links;
        for (int i = 0; i < count; ++i) {
            const uint32_t link = pool.Take();
            ASSERT_EQ(link, static_cast<uint32_t>(i) + 1);
            pool.Node(link)->hash = static_cast<uint32_t>(i) * 7; // the node is writable
            links.push_back(link);
        }
        std::set<const CDS_MapNode*> distinct;
        for (int i = 0; i < count; ++i) {
            const CDS_MapNode* node = pool.At(static_cast<uint32_t>(i));
            EXPECT_EQ(node, pool.Node(links[static_cast<size_t>(i)]));
            EXPECT_EQ(node->hash, static_cast<uint32_t>(i) * 7);
            distinct.insert(node);
        }
        EXPECT_EQ(distinct.size(), static_cast<size_t>(count));
        EXPECT_EQ(pool.Node(0), nullptr);
        pool.Give(links[0]);
        pool.Give(links.back());
        EXPECT_EQ(pool.Take(), links.back());
        EXPECT_EQ(pool.Take(), links[0]);
        EXPECT_EQ(pool.Take(), static_cast<uint32_t>(count) + 1); // a fresh node
        pool.FreeAll();
        EXPECT_EQ(pool.Take(), 1u);
    }
}

// A key appended twice, then enough other keys that the index's chains double several
// times: with every node in use (the chains remade by a walk of the node pool) and after a
// deletion (the chains split). The key's first entry is found first throughout, and every
// other key with its own value.
TEST_F(DSMap, ARepeatedKeyStaysFoundFirstWhileTheIndexGrows) {
    for (const bool deletedOne : {false, true}) {
        SCOPED_TRACE(deletedOne ? "after a deletion" : "every node in use");
        CDS_Map map(1);
        RValue twice, gone;
        String_MakeValue(&twice, "twice");
        String_MakeValue(&gone, "gone");
        const RValue one = RValue_Real(1), two = RValue_Real(2);
        map.AppendUnchecked(&twice, &one);
        if (deletedOne) {
            map.AppendUnchecked(&gone, &one);
            ASSERT_TRUE(map.Delete(&gone));
        }
        map.AppendUnchecked(&twice, &two);
        constexpr int kOthers = 5000;
        std::vector<RValue> keys(kOthers);
        for (int i = 0; i < kOthers; ++i) {
            String_MakeValue(&keys[static_cast<size_t>(i)], ("k" + std::to_string(i)).c_str());
            const RValue value = RValue_Real(i);
            map.AppendUnchecked(&keys[static_cast<size_t>(i)], &value);
            if (i % 97 == 0) {
                ASSERT_EQ(map.Find(&twice)->value.val, 1.0) << i;
            }
        }
        for (int i = 0; i < kOthers; ++i) {
            const CDS_MapEntry* entry = map.Find(&keys[static_cast<size_t>(i)]);
            ASSERT_NE(entry, nullptr) << i;
            EXPECT_EQ(entry->value.val, i);
        }
        EXPECT_EQ(map.Find(&gone), nullptr);
        EXPECT_TRUE(map.Delete(&twice));
        EXPECT_EQ(map.Find(&twice)->value.val, 2.0);
        EXPECT_TRUE(map.Delete(&twice));
        EXPECT_EQ(map.Find(&twice), nullptr);
        for (RValue& key : keys)
            RValue_Release(key);
        RValue_Release(twice);
        RValue_Release(gone);
    }
}

TEST_F(DSMap, ARepeatedKeyReadFromTextIsFoundFirstAsAddedThenTheSecond) {
    CDS_Map map(1);
    // Ten distinct real keys put the one-bucket map past its index load first.
    std::string text;
    for (int i = 1; i <= 10; ++i) {
        RValue key = RValue_Real(i), value = RValue_Real(i);
        map.Add(&key, &value);
    }
    char* written = map.WriteToString();
    text = written;
    MemoryManager::Free(written);
    text += ",0:4000:3FF0,0:4000:4000"; // the key 2 twice more, with the values 1 and 2
    map.ReadFromString(text.c_str());
    RValue two = RValue_Real(2);
    EXPECT_EQ(map.Size(), 12);
    EXPECT_EQ(map.Find(&two)->value.val, 2.0) << "the first entry of the key";
    EXPECT_TRUE(map.Delete(&two));
    EXPECT_EQ(map.Find(&two)->value.val, 1.0);
    EXPECT_TRUE(map.Delete(&two));
    EXPECT_EQ(map.Find(&two)->value.val, 2.0);
    EXPECT_TRUE(map.Delete(&two));
    EXPECT_EQ(map.Find(&two), nullptr);
}

} // namespace
