#include "Base/NameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the index must answer: the first position of the name in a walk from the front.
int32_t FirstByWalk(const std::vector<std::pair<std::string, int32_t>>& table,
                    const std::string& name) {
    for (const auto& [entry, position] : table)
        if (entry == name) return position;
    return -1;
}

// Names that share prefixes, differ in case or only in their last byte, the empty name, long
// names, and repeats (which keep their first position), enough to grow the table many times.
std::vector<std::pair<std::string, int32_t>> MixedTable() {
    std::vector<std::pair<std::string, int32_t>> table;
    int32_t position = 0;
    for (int i = 0; i < 700; ++i) {
        table.push_back({"f_Colour" + std::to_string(i), position++});
        table.push_back({"s_Colour" + std::to_string(i), position++});
    }
    for (const char* name : {"", "a", "A", "ab", "abc", "x_vel", "X_VEL", "x_vel_", "\x7f\xff"})
        table.push_back({name, position++});
    table.push_back({std::string(300, 'q'), position++});
    table.push_back({std::string(299, 'q'), position++});
    for (int i = 0; i < 50; ++i) table.push_back({"f_Colour" + std::to_string(i * 7), position++});
    table.push_back({"", position++});
    table.push_back({"abc", position++});
    return table;
}

TEST(NameIndex, FindsTheFirstPositionOfEveryNameAsAWalkWould) {
    const auto table = MixedTable();
    NameIndex index;
    EXPECT_EQ(index.Find("anything"), -1);
    EXPECT_EQ(index.Find(""), -1);
    for (const auto& [name, position] : table) index.Add(name.c_str(), position);
    for (const auto& [name, position] : table)
        EXPECT_EQ(index.Find(name.c_str()), FirstByWalk(table, name)) << "'" << name << "'";
    for (const char* absent : {"f_Colour700", "f_Colour", "s_colour1", "abcd", "B", "x_ve", "q"})
        EXPECT_EQ(index.Find(absent), -1) << absent;
    EXPECT_EQ(index.Find(std::string(301, 'q').c_str()), -1);
    EXPECT_EQ(index.Find(nullptr), -1);
    index.Add(nullptr, 5);
    // One entry a distinct name.
    EXPECT_EQ(index.Size(), 1400u + 9u + 2u);
}

TEST(NameIndex, ClearForgetsEveryNameAndReserveKeepsWhatIsThere) {
    NameIndex index;
    index.Reserve(4);
    for (int i = 0; i < 100; ++i) index.Add(("v" + std::to_string(i)).c_str(), i);
    index.Reserve(5000);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(index.Find(("v" + std::to_string(i)).c_str()), i);
    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find("v0"), -1);
    EXPECT_EQ(index.Find("v99"), -1);
    // Added again after the clear, a name takes its new position.
    index.Add("v7", 70);
    index.Add("v7", 71);
    EXPECT_EQ(index.Find("v7"), 70);
    EXPECT_EQ(index.Find("v0"), -1);
    EXPECT_EQ(index.Size(), 1u);
}

} // namespace
