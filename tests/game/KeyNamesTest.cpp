// Key and button names: a fixed table by code, the four arrows localised on every call.
#include "SentenceStandIn.h"
#include "kit/KitGameFixture.h"

#include <set>
#include <string>

using namespace vtl;

namespace {

class KeyNames : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        Sentences() = {{"sys_tut22", "Up"},
                       {"sys_tut23", "Down"},
                       {"sys_tut24", "Left"},
                       {"sys_tut25", "Right"}};
        const int32_t probeObject = AddObject("oKeyNameProbe", [](CInstance*, CInstance*) {});
        Place(probeObject, 0, 0);
        ASSERT_TRUE(Boot());
        LoadSentences();
        probe = h.Instances(probeObject).front();
    }
    void TearDown() override { Sentences().clear(); }

    Value Name(double code) { return Call(vtl_Script_buttToString, probe, probe, code); }

    CInstance* probe = nullptr;
};

TEST_F(KeyNames, CodesAndTheirTexts) {
    const struct {
        double code;
        const char* text;
    } cases[] = {
        // Keys.
        {8, "Backspace"},
        {9, "Tab"},
        {13, "Enter"},
        {16, "Shift"},
        {17, "Ctrl"},
        {18, "Alt"},
        {32, "Space"},
        {33, "Page Up"},
        {34, "Page Down"},
        {35, "End"},
        {36, "Home"},
        {45, "Insert"},
        {46, "Delete"},
        {48, "0"},
        {57, "9"},
        {65, "A"},
        {77, "M"},
        {90, "Z"},
        {96, "Numpad 0"},
        {105, "Numpad 9"},
        {160, "LShift"},
        {161, "RShift"},
        {162, "Left Ctrl"},
        {163, "Right Ctrl"},
        {164, "Left Alt"},
        {165, "Right Alt"},
        // Gamepad buttons: the first face button reads like the A key.
        {32769, "A"},
        {32770, "B"},
        {32771, "X"},
        {32772, "Y"},
        {32773, "LB"},
        {32774, "RB"},
        {32775, "LT"},
        {32776, "RT"},
        {32777, "Select"},
        {32778, "Start"},
        {32779, "Left Stick"},
        {32780, "Right Stick"},
        {32781, "D-Pad Up"},
        {32782, "D-Pad Down"},
        {32783, "D-Pad Left"},
        {32784, "D-Pad Right"},
        // Truncated toward zero before the look-up.
        {65.99, "A"},
        {105.5, "Numpad 9"},
        {32784.7, "D-Pad Right"},
        // No name: below, between and past the rows, the gap between keys and buttons, the
        // sticks' axes, negative codes.
        {0, ""},
        {7, ""},
        {10, ""},
        {12, ""},
        {47, ""},
        {58, ""},
        {64, ""},
        {91, ""},
        {95, ""},
        {106, ""},
        {112, ""},
        {159, ""},
        {166, ""},
        {32768, ""},
        {32785, ""},
        {32788, ""},
        {-1, ""},
        {-0.5, ""},
        {1e12, ""},
    };
    for (const auto& c : cases) {
        const Value name = Name(c.code);
        ASSERT_TRUE(name.IsString()) << c.code;
        EXPECT_STREQ(name.Text(), c.text) << c.code;
    }
}

TEST_F(KeyNames, ArrowsAreLookedUpInTheCurrentLanguageOnEveryCall) {
    const struct {
        double code;
        const char* text;
    } arrows[] = {{37, "Left"}, {38, "Up"}, {38.9, "Up"}, {39, "Right"}, {40, "Down"}};
    for (const auto& c : arrows)
        EXPECT_STREQ(Name(c.code).Text(), c.text) << c.code;
    // Another language's sentences: the next call follows them.
    Sentences()["sys_tut22"] = "Haut";
    EXPECT_STREQ(Name(38).Text(), "Haut");
    // A sentence the language lacks names the arrow with empty text.
    Sentences().erase("sys_tut25");
    const Value right = Name(39);
    ASSERT_TRUE(right.IsString());
    EXPECT_STREQ(right.Text(), "");
}

TEST_F(KeyNames, OnlyTheTableRowsHaveNames) {
    std::set<int32_t> named;
    for (int32_t code = -2; code <= 32800; ++code)
        if (*Name(code).Text() != '\0') named.insert(code);
    // 6 single keys below Space, Space to Home, the arrows, Insert and Delete, the digits, the
    // letters, the number pad, the six left and right modifiers, the sixteen buttons.
    EXPECT_EQ(named.size(), 6u + 5 + 4 + 2 + 10 + 26 + 10 + 6 + 16);
    EXPECT_EQ(*named.begin(), 8);
    EXPECT_EQ(*named.rbegin(), 32784);
    EXPECT_EQ(named.count(32768), 0u);
    EXPECT_EQ(named.count(166), 0u);
}

} // namespace
