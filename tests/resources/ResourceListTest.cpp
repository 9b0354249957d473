// The list mechanism every resource kind shares: slots by number, names, lookups, additions
// with their kind's names and growth, deletion without reuse (renumbering for timelines),
// duplicates and assignments.
#include "Platform/MemoryManager.h"
#include "Runner/Runner_ResourceList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A record that counts its releases and remembers where the list put it.
struct Record {
    int value = 0;
    int32_t placedAt = -1;
    std::string placedName;
    // Shared by all records, so a test can still count releases after the records themselves are
    // gone.
    static int released;
};
int Record::released = 0;

void ReleaseRecord(Record* record) {
    ++Record::released;
    delete record;
}
// The list calls this with the slot it chose, which lets tests see both the first placement and a
// later renumbering.
void PlaceRecord(Record* record, int32_t index, const char* name) {
    record->placedAt = index;
    record->placedName = name != nullptr ? name : "";
}
// Copies the value alone. A copied record's placedAt and placedName can therefore come only from
// PlaceRecord.
void CopyRecord(Record* to, const Record* from) {
    to->value = from->value;
}

Record* Make(int value) {
    Record* r = new Record();
    r->value = value;
    return r;
}

class ResourceListTest : public ::testing::Test {
  protected:
    // The static counter outlives a test, and the exact totals checked below hold only if each
    // test starts from zero.
    void SetUp() override { Record::released = 0; }
    // `n` slots named name0 ... holding values 0 ... as a chunk reader fills them.
    static void Fill(ResourceList<Record>& list, int n) {
        list.Reset(n);
        // The name is a temporary that dies at the end of each Put call, so this relies on Put
        // copying names by default.
        for (int i = 0; i < n; ++i)
            list.Put(i, Make(i), ("name" + std::to_string(i)).c_str());
    }
};

} // namespace

TEST_F(ResourceListTest, DeletedNumbersStayEmptyAndAreNeverReused) {
    ResourceList<Record> sprites(RESOURCE_SPRITE, ReleaseRecord, PlaceRecord);
    Fill(sprites, 10);
    ASSERT_TRUE(sprites.Delete(3));
    EXPECT_EQ(Record::released, 1);
    // Number counts slots, not live records, so it stays at 10 with slot 3 empty.
    EXPECT_EQ(sprites.Number(), 10);
    EXPECT_FALSE(sprites.Exists(3));
    EXPECT_STREQ(sprites.GetName(3), "<undefined>");
    EXPECT_EQ(sprites.Data(3), nullptr);
    EXPECT_FALSE(sprites.Delete(3)) << "an empty slot names no resource";

    // Slot 3 is free but passed over: the record goes to the end as number 10, and its generated
    // name is built from that number.
    int32_t added = sprites.Add(Make(42));
    EXPECT_EQ(added, 10);
    EXPECT_STREQ(sprites.GetName(10), "__newsprite10");
    EXPECT_EQ(sprites.Data(10)->placedAt, 10) << "a sprite knows its number";
    EXPECT_EQ(sprites.Data(10)->placedName, "__newsprite10");
    EXPECT_EQ(sprites.Find("__newsprite10"), 10);
    sprites.FreeAll();
    // Ten filled records plus the added one make 11. Slot 3 was released by Delete and must not be
    // counted again by FreeAll.
    EXPECT_EQ(Record::released, 11);
    EXPECT_EQ(sprites.Number(), 0);
}

TEST_F(ResourceListTest, LookupsOutsideTheListGiveNeutralValues) {
    ResourceList<Record> backgrounds(RESOURCE_BACKGROUND, ReleaseRecord);
    Fill(backgrounds, 2);
    // With two slots, -1 and 2 lie just outside either end, while 1000 and INT32_MIN are far
    // outside.
    for (int32_t index : {-1, 2, 1000, INT32_MIN}) {
        EXPECT_EQ(backgrounds.Data(index), nullptr) << index;
        EXPECT_FALSE(backgrounds.Exists(index)) << index;
        EXPECT_STREQ(backgrounds.GetName(index), "<undefined>") << index;
        EXPECT_FALSE(backgrounds.Delete(index)) << index;
    }
    EXPECT_EQ(backgrounds.Find(nullptr), -1);
    backgrounds.FreeAll();
}

TEST_F(ResourceListTest, FindIsExactSkipsEmptySlotsAndPrefersTheLowerNumber) {
    ResourceList<Record> sprites(RESOURCE_SPRITE, ReleaseRecord);
    sprites.Reset(4);
    sprites.Put(0, Make(0), "sprHero");
    sprites.Put(1, Make(1), "sprTwin");
    // Slots 1 and 2 share a name on purpose, since Put does not demand unique names. Find must
    // then answer 1.
    sprites.Put(2, Make(2), "sprTwin");
    sprites.Put(3, Make(3), "sprGone");
    sprites.Delete(3);
    EXPECT_EQ(sprites.Find("sprHero"), 0);
    EXPECT_EQ(sprites.Find("sprhero"), -1) << "case matters";
    EXPECT_EQ(sprites.Find("sprTwin"), 1);
    EXPECT_EQ(sprites.Find("sprGone"), -1);
    // A prefix of existing names is no match.
    EXPECT_EQ(sprites.Find("spr"), -1);
    sprites.FreeAll();
}

TEST_F(ResourceListTest, FontsGrowByFiveSlotsOthersByOne) {
    ResourceList<Record> fonts(RESOURCE_FONT, ReleaseRecord);
    // Reset gives exactly the six slots asked for, so the seventh font forces growth to 6 + 5 =
    // 11. Fonts 7 to 10 use up that room, and the twelfth record grows the table to 16.
    Fill(fonts, 6);
    EXPECT_EQ(fonts.Capacity(), 6);
    EXPECT_EQ(fonts.Add(Make(6)), 6);
    EXPECT_EQ(fonts.Number(), 7);
    EXPECT_EQ(fonts.Capacity(), 11);
    EXPECT_STREQ(fonts.GetName(6), "__newfont6");
    for (int i = 0; i < 4; ++i)
        fonts.Add(Make(7 + i));
    EXPECT_EQ(fonts.Number(), 11);
    EXPECT_EQ(fonts.Capacity(), 11) << "the next four additions fit";
    fonts.Add(Make(11));
    EXPECT_EQ(fonts.Capacity(), 16);
    fonts.FreeAll();

    // A path list grows by a single slot, from 2 to 3, for the same kind of addition.
    ResourceList<Record> paths(RESOURCE_PATH, ReleaseRecord);
    Fill(paths, 2);
    paths.Add(Make(2));
    EXPECT_EQ(paths.Capacity(), 3);
    EXPECT_STREQ(paths.GetName(2), "__newpath2");
    paths.FreeAll();
}

TEST_F(ResourceListTest, AddedNamesOfEveryKind) {
    const struct {
        ResourceKindId kind;
        const char* name;
    } cases[] = {{RESOURCE_SPRITE, "__newsprite3"},
                 {RESOURCE_BACKGROUND, "__newbackground3"},
                 {RESOURCE_FONT, "__newfont3"},
                 {RESOURCE_PATH, "__newpath3"},
                 {RESOURCE_TIMELINE, "__newtimeline3"}};
    for (const auto& c : cases) {
        ResourceList<Record> list(c.kind, ReleaseRecord);
        Fill(list, 3);
        EXPECT_EQ(list.Add(Make(3)), 3);
        EXPECT_STREQ(list.GetName(3), c.name);
        list.FreeAll();
    }
    // Legacy sounds are added here with a name given by the caller, not one generated from the
    // kind and number.
    ResourceList<Record> sounds(RESOURCE_LEGACY_SOUND, ReleaseRecord);
    EXPECT_EQ(sounds.AddNamed(Make(0), "snd/hit.wav"), 0);
    EXPECT_STREQ(sounds.GetName(0), "snd/hit.wav");
    sounds.FreeAll();
}

TEST_F(ResourceListTest, ReleasingRecordsKeepsTheNumberAndTheNames) {
    ResourceList<Record> sounds(RESOURCE_LEGACY_SOUND, ReleaseRecord);
    Fill(sounds, 3);
    // The records go but the three slots stay. FreeAll then finds nothing left to release, so the
    // count must remain 3.
    sounds.ReleaseRecords();
    EXPECT_EQ(Record::released, 3);
    EXPECT_EQ(sounds.Number(), 3);
    EXPECT_FALSE(sounds.Exists(1));
    sounds.FreeAll();
    EXPECT_EQ(Record::released, 3);
}

TEST_F(ResourceListTest, TimelinesMoveDownWhenOneIsDeleted) {
    ResourceList<Record> timelines(RESOURCE_TIMELINE, ReleaseRecord, PlaceRecord);
    Fill(timelines, 3);
    // Kept to prove that the same record moves down a slot, not a copy of it.
    Record* third = timelines.Data(2);
    ASSERT_TRUE(timelines.Delete(1));
    EXPECT_EQ(timelines.Number(), 3);
    EXPECT_EQ(timelines.Data(1), third);
    EXPECT_STREQ(timelines.GetName(1), "name2");
    // The placing callback runs again on a move, so a record's own idea of its number stays right.
    EXPECT_EQ(third->placedAt, 1);
    EXPECT_FALSE(timelines.Exists(2));
    EXPECT_STREQ(timelines.GetName(2), "<undefined>");
    // The delete left 0 and 1 filled, 2 empty and Number at 3. Add goes by Number, so it returns 3
    // and leaves the gap at 2.
    EXPECT_EQ(timelines.Add(Make(9)), 3) << "the next addition comes after the last slot";
    EXPECT_STREQ(timelines.GetName(3), "__newtimeline3");
    timelines.FreeAll();
    EXPECT_EQ(Record::released, 4);
}

TEST_F(ResourceListTest, DuplicatesAreIndependentCopies) {
    ResourceList<Record> backgrounds(RESOURCE_BACKGROUND, ReleaseRecord, PlaceRecord);
    Fill(backgrounds, 2);
    // Two slots are filled, so 2 is the first number past the end.
    EXPECT_EQ(backgrounds.Duplicate(2, CopyRecord), -1);
    EXPECT_EQ(backgrounds.Duplicate(-1, CopyRecord), -1);
    EXPECT_EQ(backgrounds.Number(), 2) << "a failed duplicate adds nothing";
    int32_t copy = backgrounds.Duplicate(1, CopyRecord);
    ASSERT_EQ(copy, 2);
    EXPECT_EQ(backgrounds.Data(copy)->value, 1);
    EXPECT_STREQ(backgrounds.GetName(copy), "__newbackground2");
    // Releasing the source shows that the copy is a record of its own: it must still read 1
    // afterwards.
    backgrounds.Delete(1);
    ASSERT_NE(backgrounds.Data(copy), nullptr);
    EXPECT_EQ(backgrounds.Data(copy)->value, 1);
    backgrounds.FreeAll();
}

TEST_F(ResourceListTest, AssignFillsAnEmptySlotAndRefusesAnEmptySource) {
    ResourceList<Record> sprites(RESOURCE_SPRITE, ReleaseRecord, PlaceRecord);
    Fill(sprites, 4);
    sprites.Delete(2);
    sprites.Delete(3);
    // Slot 2 has no record, so Assign has to create and place one. That is why placedAt becomes 2,
    // which CopyRecord never sets.
    ASSERT_TRUE(sprites.Assign(2, 0, CopyRecord));
    ASSERT_NE(sprites.Data(2), nullptr);
    EXPECT_EQ(sprites.Data(2)->value, 0);
    EXPECT_EQ(sprites.Data(2)->placedAt, 2);

    Record* before = sprites.Data(1);
    EXPECT_FALSE(sprites.Assign(1, 3, CopyRecord)) << "the source slot is empty";
    EXPECT_EQ(sprites.Data(1), before);
    EXPECT_EQ(before->value, 1);
    EXPECT_FALSE(sprites.Assign(4, 0, CopyRecord)) << "the destination lies outside";
    EXPECT_FALSE(sprites.Assign(-1, 0, CopyRecord));
    EXPECT_EQ(sprites.Number(), 4);

    // The value changes from 1 to 0 inside the existing record, so pointers to the destination
    // stay valid.
    ASSERT_TRUE(sprites.Assign(1, 0, CopyRecord));
    EXPECT_EQ(sprites.Data(1), before) << "an existing destination is copied into";
    EXPECT_EQ(before->value, 0);
    EXPECT_STREQ(sprites.GetName(1), "name1") << "the destination keeps its name";
    sprites.FreeAll();
}

TEST_F(ResourceListTest, OwnedNamesAreFreedBorrowedNamesAreNot) {
    static const char kBorrowed[] = "tlFromData";
    // Taken before the list exists and compared after its scope closes, so anything the list still
    // holds would show as a difference.
    int32_t before = MemoryManager::TotalInUse();
    {
        ResourceList<Record> timelines(RESOURCE_TIMELINE, ReleaseRecord);
        timelines.Reset(2);
        timelines.Put(0, Make(0), kBorrowed, false);
        timelines.Put(1, Make(1), "tlCopied");
        timelines.Add(Make(2));
        EXPECT_STREQ(timelines.GetName(0), kBorrowed);
        // Compares addresses, not text: the list must hand back the very array it was given.
        EXPECT_EQ(timelines.GetName(0), kBorrowed) << "kept, not copied";
        // Deleting slot 0 moves tlCopied down into it, so the next Put replaces an owned name.
        // That name must be freed too for the final balance to match.
        timelines.Delete(0);
        timelines.Put(0, Make(3), "tlAgain");
        timelines.FreeAll();
    }
    EXPECT_EQ(MemoryManager::TotalInUse(), before) << "every table and owned name freed";
}
