/*
 * Tests CVariableList, a hash table whose entries are RVariable records chained through
 * bucketLink, the newest at the head of its bucket. An entry can be keyed by id, name or value,
 * and an id goes to bucket id & 63. The list takes over a record passed to Add: removing,
 * clearing, copying over the list or destroying it releases what the entry holds. GetValue and
 * SetValue work on top of this by id, with NO_INDEX for the whole variable or a packed index for
 * an array element.
 */
#include "Variable/Variable_List.h"

#include "Base/Common.h"
#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Operators.h"
#include "Option/Option_Main.h"
#include "Code/Code_Value.h"
#include "Object/Object_ScriptBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class VariableList : public ::testing::Test {
  protected:
    void SetUp() override {
        // Names are hashed with CRC, so the table has to exist before a variable is made or looked
        // up by name.
        CRC_InitTable();
        // The option is global and changes what reading a missing variable returns, so it is put
        // back to off both before and after a test.
        Option_MarkUnsetVariables = false;
    }
    void TearDown() override { Option_MarkUnsetVariables = false; }
};

// The entries of one bucket, head first.
std::vector<RVariable*> Bucket(const CVariableList& list, int bucket) {
    // Collecting the chain in a vector lets a test compare members and order in one step.
    std::vector<RVariable*> entries;
    for (RVariable* e = list.Head(bucket); e != nullptr; e = e->bucketLink)
        entries.push_back(e);
    return entries;
}

// The caller holds one reference to the text and must release it.
RValue ListText(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

// Reports its deletion through a flag that must outlive it.
class OwnedProbe : public CValueOwned {
  public:
    explicit OwnedProbe(bool* deleted) : m_deleted(deleted) {}
    ~OwnedProbe() override { *m_deleted = true; }

  private:
    bool* m_deleted;
};

TEST_F(VariableList, MissingVariablesReadAsZeroOrTheMarker) {
    CVariableList list;
    RValue out = RValue_Undefined();
    out.flags = 0x55;
    // With the option off a missing variable counts as a successful read of the real 0; with it on
    // the read fails and leaves the marker number in out.
    EXPECT_TRUE(list.GetValue(100003, NO_INDEX, &out));
    EXPECT_EQ(out.kind, VALUE_REAL);
    EXPECT_EQ(out.val, 0.0);
    EXPECT_EQ(out.flags, 0x55u); // only payload and kind are written
    Option_MarkUnsetVariables = true;
    EXPECT_FALSE(list.GetValue(100003, NO_INDEX, &out));
    EXPECT_EQ(out.val, 12345678.9);
    // Reading did not create an entry.
    EXPECT_EQ(list.count, 0);
}

TEST_F(VariableList, SetValueCreatesTheEntryAndSharesStrings) {
    CVariableList list;
    RValue text = ListText("hp");
    list.SetValue(100007, NO_INDEX, &text);
    EXPECT_EQ(list.count, 1);
    // One reference is the test's, the other the entry's; reading into out below adds a third.
    EXPECT_EQ(text.pRefString->refCount, 2);
    RValue out = RValue_Undefined();
    EXPECT_TRUE(list.GetValue(100007, NO_INDEX, &out));
    EXPECT_EQ(out.pRefString, text.pRefString);
    EXPECT_EQ(text.pRefString->refCount, 3);
    RValue_Release(out);
    RVariable* entry = list.FindByKey(100007);
    ASSERT_NE(entry, nullptr);
    // 100007 = 1562 * 64 + 39, so the entry belongs in bucket 39.
    EXPECT_EQ(entry->hash, 100007 & 63);
    EXPECT_EQ(entry->key.kind, VALUE_INT32);
    list.Clear();
    EXPECT_EQ(text.pRefString->refCount, 1);
    RValue_Release(text);
}

TEST_F(VariableList, SetValueWithAnIndexMakesAnArray) {
    CVariableList list;
    RValue five = RValue_Real(5.0);
    // The index 64001 means row 2, column 1. The variable does not exist yet, so this one call
    // creates the entry, the array and its rows 0 to 2.
    list.SetValue(100001, 2 * 32000 + 1, &five);
    RValue out = RValue_Undefined();
    EXPECT_TRUE(list.GetValue(100001, 2 * 32000 + 1, &out));
    EXPECT_EQ(out.val, 5.0);
    EXPECT_TRUE(list.GetValue(100001, 2 * 32000 + 0, &out));
    EXPECT_EQ(out.val, 0.0);
    // Row 2 has two elements, so column 7 fails, while the unset column 0 above reads as 0.
    EXPECT_FALSE(list.GetValue(100001, 2 * 32000 + 7, &out)); // past the row
    EXPECT_EQ(Array_IndexError.failed, 1);
    // Without an index the whole array is returned as a counted share, which is why out is
    // released afterwards.
    EXPECT_TRUE(list.GetValue(100001, NO_INDEX, &out));
    EXPECT_EQ(out.kind, VALUE_ARRAY);
    EXPECT_EQ(out.pRefArray->rowCount, 3);
    RValue_Release(out);
    list.SetValue(100001, NO_INDEX, &five); // clears the failure flag
    EXPECT_EQ(Array_IndexError.failed, 0);
}

TEST_F(VariableList, FindByNameIsCaseSensitiveAndComparesTextOnEqualHashes) {
    // These two names have the same CRC-32, so they share hash and bucket.
    ASSERT_EQ(CRC_Calc_String("v29685295"), CRC_Calc_String("v32060020"));
    CVariableList list;
    RVariable* a = list.Add(RVariable_NewByName("v29685295"));
    RVariable* b = list.Add(RVariable_NewByName("v32060020"));
    RVariable* speed = list.Add(RVariable_NewByName("speed"));
    EXPECT_EQ(a->hash, b->hash);
    // Both names sit in one bucket with equal hashes. Comparing hashes alone would return b, the
    // newer entry, for either name.
    EXPECT_EQ(list.Find("v29685295"), a);
    EXPECT_EQ(list.Find("v32060020"), b);
    EXPECT_EQ(list.Find("speed"), speed);
    EXPECT_EQ(list.Find("Speed"), nullptr);
    EXPECT_EQ(list.Find("spee"), nullptr);
    EXPECT_EQ(speed->value.kind, VALUE_REAL);
    // A newer entry of the same name is found first.
    RVariable* newer = list.Add(RVariable_NewByName("speed"));
    // The search starts at the head of the bucket, where new entries go, so the older entry is
    // hidden but still in the list.
    EXPECT_EQ(list.Find("speed"), newer);
}

TEST_F(VariableList, FindByValueUsesValueEquality) {
    CVariableList list;
    RValue three = RValue_Real(3.0);
    RVariable* byReal = list.Add(RVariable_NewByValue(&three));
    byReal->value = RValue_Real(30.0);
    RValue key = ListText("name");
    RVariable* byText = list.Add(RVariable_NewByValue(&key));
    // The entry's key shares the text record instead of copying the text.
    EXPECT_EQ(key.pRefString->refCount, 2);
    RValue almostThree = RValue_Real(3.0 + 1e-12);
    // The small difference lies within the tolerance of value equality; a comparison of exact bits
    // would miss the entry.
    EXPECT_EQ(list.FindByValue(&almostThree), byReal);
    // A separate record with the same text, so a match by record pointer would fail.
    RValue otherText = ListText("name");
    EXPECT_EQ(list.FindByValue(&otherText), byText);
    RValue four = RValue_Real(4.0);
    EXPECT_EQ(list.FindByValue(&four), nullptr);
    RValue_Release(otherText);
    list.Clear();
    // Clearing releases the key of an entry as well as its value.
    EXPECT_EQ(key.pRefString->refCount, 1);
    RValue_Release(key);
}

TEST_F(VariableList, FindByKeyComparesThePayloadOnly) {
    CVariableList list;
    RValue realKey = RValue_Undefined();
    realKey.v32 = 100005;
    // Lacking the owned flag, this number is not taken for an object to delete when the list is
    // cleared.
    realKey.kind = VALUE_PTR; // not an int32, same 32-bit payload
    RVariable* entry = RVariable_Take();
    RVariable_InitKeyValue(entry, &realKey, &realKey);
    // The entry is built by hand, so its hash must be set before Add files it. 100005 & 63 is 37,
    // the bucket in which FindByKey(100005) looks.
    entry->hash = 100005 & 63;
    list.Add(entry);
    EXPECT_EQ(list.FindByKey(100005), entry);
    EXPECT_TRUE(list.Exists(100005));
    // 100069 & 63 is 37 as well, so the search meets the entry and must reject it by its payload.
    EXPECT_FALSE(list.Exists(100005 + 64)); // same bucket, other id
}

TEST_F(VariableList, RemovingTheMiddleEntryOfABucketKeepsTheOthersLinked) {
    CVariableList list;
    // Ids 64 apart share a bucket: 100001, 100065 and 100129 all give 33.
    RVariable* first = list.Add(RVariable_NewById(100001));
    RVariable* second = list.Add(RVariable_NewById(100001 + 64));
    RVariable* third = list.Add(RVariable_NewById(100001 + 128));
    int bucket = 100001 & 63;
    ASSERT_EQ(Bucket(list, bucket), (std::vector<RVariable*>{third, second, first}));
    // The removed entry has a neighbour on each side, so the link of third must be moved on to
    // first or the chain would break.
    list.Remove(second);
    EXPECT_EQ(Bucket(list, bucket), (std::vector<RVariable*>{third, first}));
    EXPECT_EQ(list.count, 2);
    // The freed record is the next one handed out.
    RVariable* recycled = RVariable_NewById(7);
    EXPECT_EQ(recycled, second);
    EXPECT_EQ(recycled->key.v32, 7);
    // This record was not added to a list, so the test frees it itself.
    RVariable_Free(recycled);
}

TEST_F(VariableList, CopyFromReversesEachBucketAndSharesValues) {
    CVariableList source;
    RVariable* a = source.Add(RVariable_NewById(100002));
    RVariable* b = source.Add(RVariable_NewById(100002 + 64));
    RValue text = ListText("shared");
    RValue_Assign(&a->value, &text);
    source.Add(RVariable_NewByName("named"));
    ASSERT_EQ(Bucket(source, 100002 & 63), (std::vector<RVariable*>{b, a}));

    CVariableList copy;
    copy.Add(RVariable_NewById(5)); // dropped by the copy
    // The target is emptied first. Walking a source bucket from its head and adding each entry at
    // the head of the target turns (b, a) into (a, b).
    copy.CopyFrom(source);
    EXPECT_EQ(copy.count, 3);
    std::vector<RVariable*> bucket = Bucket(copy, 100002 & 63);
    ASSERT_EQ(bucket.size(), 2u);
    EXPECT_EQ(bucket[0]->key.v32, 100002); // A now heads the bucket
    EXPECT_EQ(bucket[1]->key.v32, 100002 + 64);
    EXPECT_EQ(bucket[0]->value.pRefString, text.pRefString);
    // One reference each for the test, the source entry and the copied entry.
    EXPECT_EQ(text.pRefString->refCount, 3);
    EXPECT_FALSE(copy.Exists(5));
    ASSERT_NE(copy.Find("named"), nullptr);
    EXPECT_EQ(copy.Find("named")->hash, source.Find("named")->hash);

    // Emptying the target first would lose the entries when source and target are the same list.
    copy.CopyFrom(copy); // copying a list onto itself changes nothing
    EXPECT_EQ(copy.count, 3);
    copy.Clear();
    source.Clear();
    EXPECT_EQ(text.pRefString->refCount, 1);
    RValue_Release(text);
}

TEST_F(VariableList, FreeingAnEntryDeletesAnOwnedPointer) {
    bool deleted = false;
    {
        CVariableList list;
        RVariable* entry = list.Add(RVariable_NewById(100009));
        entry->value.ptr = new OwnedProbe(&deleted);
        entry->value.flags = VALUE_FLAG_OWNED;
        entry->value.kind = VALUE_PTR;
        EXPECT_FALSE(deleted);
    } // the destructor clears the list
    EXPECT_TRUE(deleted);
}

// A list's bucket table is made with its first entry: a list that never held one answers
// exactly as one whose entries were removed or cleared, and takes entries afterwards.
TEST_F(VariableList, ListsWithoutEntriesAnswerAlikeWhetherOrNotTheirTableIsMade) {
    // Each case brings a list to zero entries by another route, and the same checks then run on
    // all of them. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* name;
        void (*prepare)(CVariableList& list);
    } cases[] = {
        {"never filled", [](CVariableList&) {}},
        {"entry removed",
         [](CVariableList& list) { list.Remove(list.Add(RVariable_NewById(100003))); }},
        {"cleared",
         [](CVariableList& list) {
             list.Add(RVariable_NewById(100003));
             list.Add(RVariable_NewByName("hp"));
             list.Clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVariableList list;
        c.prepare(list);
        EXPECT_EQ(list.count, 0);
        // Head has to answer null for each bucket even when there is no table to look in.
        for (int32_t b = 0; b < CVariableList::kBucketCount; ++b)
            EXPECT_EQ(list.Head(b), nullptr) << b;
        EXPECT_EQ(list.Find("hp"), nullptr);
        EXPECT_EQ(list.FindByKey(100003), nullptr);
        RValue key = RValue_Real(3.0);
        EXPECT_EQ(list.FindByValue(&key), nullptr);
        RValue out = RValue_Undefined();
        EXPECT_TRUE(list.GetValue(100003, NO_INDEX, &out));
        EXPECT_EQ(out.val, 0.0);

        // Copying it empties a filled list; it copies itself to no effect.
        CVariableList filled;
        filled.Add(RVariable_NewById(100005));
        // An empty source must still clear the target; returning early because there is nothing to
        // copy would leave 100005 in it.
        filled.CopyFrom(list);
        EXPECT_EQ(filled.count, 0);
        EXPECT_EQ(filled.FindByKey(100005), nullptr);
        list.CopyFrom(list);
        EXPECT_EQ(list.count, 0);

        // Entries go in and are found as in any list.
        RValue seven = RValue_Real(7.0);
        // SetValue has to make the table if the list has none yet.
        list.SetValue(100003, NO_INDEX, &seven);
        list.Add(RVariable_NewByName("hp"));
        EXPECT_EQ(list.count, 2);
        ASSERT_NE(list.FindByKey(100003), nullptr);
        EXPECT_EQ(list.FindByKey(100003)->value.val, 7.0);
        // A single entry shows that the one added under this id during preparation is gone and not
        // merely hidden.
        EXPECT_EQ(Bucket(list, 100003 & 63).size(), 1u);
        EXPECT_NE(list.Find("hp"), nullptr);
        // The list emptied by the earlier copy can be filled again by another.
        filled.CopyFrom(list);
        EXPECT_EQ(filled.count, 2);
    }
}

TEST_F(VariableList, EveryScriptObjectStartsWithAnEmptyList) {
    QFObjectBase* object = QFObjectBase_Alloc(3);
    // The test stops here if there is no list, since the lines below dereference it.
    ASSERT_NE(object->properties, nullptr);
    EXPECT_EQ(object->properties->count, 0);
    for (int32_t b = 0; b < CVariableList::kBucketCount; ++b)
        EXPECT_EQ(object->properties->Head(b), nullptr);
    // The test owns the object it allocated and deletes it.
    delete object;
}

} // namespace
