#include "Support/Support_Highscore.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Highscore : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        Highscore_Init();
        Highscore_Table.changed = false;
    }
    static std::vector<int> Values() {
        std::vector<int> values;
        for (int place = 1; place <= kHighscoreEntries; ++place)
            values.push_back(Highscore_GetValue(place));
        return values;
    }
    static std::string Name(int place) {
        const char* name = Highscore_GetName(place);
        return name != nullptr ? name : "<none>";
    }
    static std::string U32(uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    }
    static std::string Entry(const std::string& name, int32_t value) {
        std::string padding((4 - name.size() % 4) % 4, '\xF0');
        return U32(static_cast<uint32_t>(name.size())) + name + padding +
               U32(static_cast<uint32_t>(value));
    }
};

TEST_F(Highscore, InsertionKeepsRankOrder) {
    Highscore_Add("hundred", 100);
    Highscore_Add("three", 300);
    Highscore_Add("two", 200);
    EXPECT_EQ(Values(), (std::vector<int>{300, 200, 100, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Name(1), "three");
    EXPECT_EQ(Name(4), "<nobody>");
    EXPECT_EQ(Highscore_Table.lastAdded, 1);
    EXPECT_TRUE(Highscore_Table.changed);

    // An equal value goes after the ones already there.
    Highscore_Add("second three", 300);
    EXPECT_EQ(Name(1), "three");
    EXPECT_EQ(Name(2), "second three");
    EXPECT_EQ(Highscore_Table.lastAdded, 1);

    // A full table drops its last entry.
    for (int i = 0; i < 6; ++i)
        Highscore_Add("filler", 50);
    Highscore_Add("late", 150);
    EXPECT_EQ(Values(), (std::vector<int>{300, 300, 200, 150, 100, 50, 50, 50, 50, 50}));
}

TEST_F(Highscore, AddingWhatNoPlaceBeatsChangesNothing) {
    Highscore_Add("zero", 0);
    EXPECT_EQ(Values(), std::vector<int>(10, 0));
    EXPECT_EQ(Name(1), "<nobody>");
    EXPECT_FALSE(Highscore_Table.changed);
}

TEST_F(Highscore, TheFileFormat) {
    Highscore_Add("abcde", 7);
    Highscore_Add("wxyz", 9);
    Highscore_SetEntry(3, nullptr, -2);
    Highscore_SaveAtExit();
    EXPECT_FALSE(Highscore_Table.changed);
    std::string body = Entry("wxyz", 9) + Entry("abcde", 7) + Entry("", -2);
    for (int place = 4; place <= 10; ++place)
        body += Entry("<nobody>", 0);
    std::string expected = "HISC" + U32(static_cast<uint32_t>(8 + body.size())) + body;
    std::string file = Read(Save("hiscore.dat"));
    EXPECT_EQ(file, expected);
    // Five bytes of name take three bytes of padding; four take none.
    EXPECT_EQ(file.substr(8, 12), U32(4) + "wxyz" + U32(9));
    EXPECT_EQ(file.substr(20, 16), U32(5) + "abcde\xF0\xF0\xF0" + U32(7));

    Highscore_Clear();
    Highscore_LoadAtStart();
    EXPECT_EQ(Name(1), "wxyz");
    EXPECT_EQ(Name(2), "abcde");
    EXPECT_EQ(Name(3), "<none>"); // an entry without a name reads back without one
    EXPECT_EQ(Values(), (std::vector<int>{9, 7, -2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Highscore, ForeignShortOrOversizedFilesLeaveWhatIsThere) {
    std::string valid = "HISC" + U32(8 + 12) + Entry("solo", 5);
    const struct {
        std::string bytes;
        std::vector<int> values;
    } cases[] = {
        {"HISX" + valid.substr(4), std::vector<int>(10, 0)},
        {"HISC" + U32(1000) + Entry("solo", 5), std::vector<int>(10, 0)},
        {"HIS", std::vector<int>(10, 0)},
        // A valid first entry, then the end of the data: the rest keep what they had.
        {valid, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A name longer than 256 bytes stops the reading.
        {"HISC" + U32(8 + 12 + 4) + Entry("solo", 5) + U32(300), {5, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Highscore_Init();
        Highscore_Table.changed = true;
        WriteFile(Save("hiscore.dat"), c.bytes);
        Highscore_LoadAtStart();
        EXPECT_EQ(Values(), c.values);
        EXPECT_FALSE(Highscore_Table.changed);
    }
    EXPECT_EQ(Name(1), "solo");
    EXPECT_EQ(Name(2), "<nobody>");
}

TEST_F(Highscore, ClearingAloneIsNotSaved) {
    Highscore_Clear();
    Highscore_SaveAtExit();
    EXPECT_FALSE(Exists(Save("hiscore.dat")));
    Highscore_Add("one", 1);
    Highscore_SaveAtExit();
    EXPECT_TRUE(Exists(Save("hiscore.dat")));
}

} // namespace
