/*
 * Checks the table of named constants, from filling it to finding, adding, defining and removing
 * entries. The table and the option globals are shared by the whole process, so the fixture
 * empties the table before a test and clears it, with scripts, code sources and options,
 * afterwards. Tests that read built-in names call Constant_InitAll first, because they start with
 * an empty table. Cases that print a message or change Runner_ReturnToGame run in a child process.
 */
#include "Code/Code_Constant.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Option/Option_Main.h"
#include "Script/Script_Main.h"
#include "CodeFixtures.h"
#include "Linux/Linux_CommandLine.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Constants : public ::testing::Test {
  protected:
    void SetUp() override { Constant_FreeAll(); }
    void TearDown() override {
        Constant_FreeAll();
        Script_FreeAll();
        Code_SetSources(CodeSources{});
        Runner_Options.externalsDisabled = false;
        GameOptions_Constants = {0, nullptr, nullptr};
    }
};

// Returns the number behind a name. It uses EXPECT because gtest's ASSERT macros cannot be used in
// a function that returns a value; the early return of -12345 avoids reading through a null
// pointer.
double RealOf(const char* name) {
    const RValue* v = Constant_Find(name);
    EXPECT_NE(v, nullptr) << name;
    if (v == nullptr) return -12345;
    EXPECT_EQ(v->kind, VALUE_REAL) << name;
    return v->val;
}

TEST_F(Constants, TheBuiltInListThenThePlatformConstants) {
    Constant_InitAll();
    // The 414 built-in entries take indices 0 to 413 and the 92 platform entries 414 to 505, so
    // adding a constant to either list changes these numbers.
    EXPECT_EQ(Constant_Count(), 414 + 92);
    EXPECT_STREQ(Constant_GetName(0), "self");
    EXPECT_STREQ(Constant_GetName(413), "timezone_utc");
    EXPECT_STREQ(Constant_GetName(414), "os_unknown");
    EXPECT_STREQ(Constant_GetName(414 + 91), "fb_login_forcing_safari");
    struct Case {
        const char* name;
        double value;
    };
    const Case cases[] = {
        {"noone", -4},
        {"local", -7},
        {"c_orange", 4235519},
        {"c_silver", 12632256},
        {"vk_f12", 123},
        {"vk_numpad9", 105},
        {"vk_rshift", 161},
        {"gp_axisrv", 32788},
        {"ev_joystick2_button8", 43},
        {"ev_user15", 25},
        {"ev_gui", 64},
        {"cr_size_all", -22},
        {"bm_inv_dest_colour", 10},
        {"dll_stdcall", 1},
        {"phy_joint_angle", 8},
        {"ugc_match_ControllerBindings", 11},
        {"os_llvm_winphone", 65543},
        {"asset_timeline", 8},
        {"ds_type_priority", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RealOf(c.name), c.value) << c.name;
    EXPECT_EQ(Constant_Find("cr_size_none"), nullptr);
    EXPECT_EQ(Constant_Find("bm_inv_dest_color"), nullptr);
}

TEST_F(Constants, PiIsTheSinglePrecisionValue) {
    Constant_InitAll();
    // Rounded to float and then widened, the value is not the nearest double to pi, so the
    // comparison with the double literal has to differ.
    EXPECT_EQ(RealOf("pi"), static_cast<double>(3.14159265358979323846f));
    EXPECT_NE(RealOf("pi"), 3.141592653589793);
}

// The calling-convention constants exist only while external functions are enabled; the
// command line (-steam), a game started to return to another, and the game header's flag
// 0x1000 each turn them off. Every other constant keeps its place in the table.
TEST_F(Constants, CallingConventionsOnlyWhileExternalFunctionsAreEnabled) {
    enum class Off { None, CommandLine, ReturnTarget, HeaderFlag };
    struct Case {
        Off off;
        bool present;
    };
    for (Case c : {Case{Off::None, true}, Case{Off::CommandLine, false},
                   Case{Off::ReturnTarget, false}, Case{Off::HeaderFlag, false}}) {
        ChildResult child = RunInChild([c] {
            Runner_Options.externalsDisabled = c.off == Off::CommandLine;
            Runner_ReturnToGame = c.off == Off::ReturnTarget;
            Constant_InitAll();
            // The header flag acts on a table that is already filled, so this case removes
            // existing entries, while the other two settings are made before Constant_InitAll
            // runs.
            if (c.off == Off::HeaderFlag) Constant_RemoveExternalOnly();
            bool present = Constant_Find("dll_cdecl") != nullptr && Constant_Find("dll_stdcall") != nullptr;
            bool absent = Constant_Find("dll_cdecl") == nullptr && Constant_Find("dll_stdcall") == nullptr;
            int32_t expected = 412 + 92 + (c.present ? 2 : 0);
            // The neighbours of the pair keep their order.
            int32_t before = -1, after = -1;
            for (int32_t i = 0; i < Constant_Count(); ++i) {
                if (std::string(Constant_GetName(i)) == "ty_string") before = i;
                if (std::string(Constant_GetName(i)) == "fa_readonly") after = i;
            }
            // With ty_string at n, the pair takes n + 1 and n + 2 and fa_readonly follows at n +
            // 3; without the pair it stands at n + 1. The exit code carries the verdict to the
            // parent.
            bool ok = (c.present ? present : absent) && Constant_Count() == expected &&
                      after == before + (c.present ? 3 : 1);
            std::exit(ok ? 0 : 5);
        });
        EXPECT_EQ(child.exitCode, 0) << static_cast<int>(c.off) << child.output;
    }
}

TEST_F(Constants, LookupsIgnoreCaseAndFindTheNewestEntry) {
    Constant_InitAll();
    EXPECT_EQ(RealOf("C_RED"), 255);
    EXPECT_EQ(RealOf("Vk_Enter"), 13);
    Constant_AddReal("c_red", 1);
    EXPECT_EQ(RealOf("c_red"), 1);
    RValue text;
    String_MakeValue(&text, "named");
    Constant_Add("C_Red", &text);
    // One reference belongs to text and one to the table entry. Constant_FreeAll gives up the
    // table's, which leaves the string alive for the final release.
    EXPECT_EQ(text.pRefString->refCount, 2);
    const RValue* found = Constant_Find("c_red");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->pRefString, text.pRefString);
    Constant_FreeAll();
    EXPECT_EQ(text.pRefString->refCount, 1);
    EXPECT_EQ(Constant_Count(), 0);
    EXPECT_EQ(Constant_Find("c_red"), nullptr);
    RValue_Release(text);
}

TEST_F(Constants, AnEntryCanBeAddedFromAValueInTheTable) {
    RValue text;
    String_MakeValue(&text, "first");
    Constant_Add("a", &text);
    RValue_Release(text);
    // The source value lies in the table being added to, so Constant_Add must still read it
    // correctly if the table has to grow. The text is shared: "a" and its 20 copies make 21
    // references, the local one being released already.
    for (int i = 0; i < 20; ++i)
        Constant_Add(("copy" + std::to_string(i)).c_str(), Constant_Find("a"));
    EXPECT_STREQ(String_GetText(Constant_Find("copy19")), "first");
    EXPECT_EQ(Constant_Find("a")->pRefString->refCount, 21);
}

TEST_F(Constants, NamesAreTrimmedAndChecked) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"my_value", true}, {"_x9", true},  {"A", true},    {"", false},
        {"9lives", false},  {"a-b", false}, {"a b", false}, {"caf\xC3\xA9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Constant_IsValidName(c.text), c.valid) << c.text;
    EXPECT_FALSE(Constant_IsValidName(nullptr));

    char* copy = nullptr;
    Text_TrimCopy(&copy, " \t my_value \r\n");
    EXPECT_STREQ(copy, "my_value");
    Text_TrimCopy(&copy, "\xC2\xA0x\xC2\xA0"); // bytes of 128 or more count as blanks
    EXPECT_STREQ(copy, "x");
    Text_TrimCopy(&copy, "   ");
    EXPECT_STREQ(copy, "");
    Text_TrimCopy(&copy, nullptr);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(Constants, DefineTurnsValueTextsIntoValues) {
    Constant_InitAll();
    EXPECT_TRUE(Constant_Define(" my_value ", "12.5"));
    EXPECT_EQ(RealOf("my_value"), 12.5);
    EXPECT_TRUE(Constant_Define("hex", " 0x10 "));
    EXPECT_EQ(RealOf("hex"), 16);
    // A text that names an existing constant takes that constant's value. One that is neither a
    // number nor a constant name becomes a string, and so does the empty text.
    EXPECT_TRUE(Constant_Define("red_again", "c_red"));
    EXPECT_EQ(RealOf("red_again"), 255);
    EXPECT_TRUE(Constant_Define("greeting", "hello world"));
    const RValue* greeting = Constant_Find("greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_STREQ(String_GetText(greeting), "hello world");
    EXPECT_TRUE(Constant_Define("blank", ""));
    EXPECT_STREQ(String_GetText(Constant_Find("blank")), "");
}

TEST_F(Constants, AnInvalidNameShowsTheMessageAndStopsPreparation) {
    const char* names[] = {"good", " 9bad ", "never"};
    const char* values[] = {"1", "2", "3"};
    ChildResult child = RunInChild([&] {
        GameOptions_Constants = {3, names, values};
        bool prepared = Code_Constant_Prepare();
        std::printf("prepared %d good %d never %d\n", prepared ? 1 : 0,
                    Constant_Find("good") != nullptr ? 1 : 0,
                    Constant_Find("never") != nullptr ? 1 : 0);
    });
    // The name is trimmed before the message is built. The two spaces after it belong to the
    // message, since my-value, which has no blanks around it, gets them too.
    EXPECT_EQ(child.output, "Constant name 9bad  is not valid.\nprepared 0 good 1 never 0\n");
    ChildResult hyphen = RunInChild([] { Constant_Define("my-value", "1"); });
    EXPECT_EQ(hyphen.output, "Constant name my-value  is not valid.\n");
}

TEST_F(Constants, AssetLookupsTryResourcesThenExactConstantNames) {
    Constant_InitAll();
    RValue result = RValue_Undefined();
    EXPECT_TRUE(Asset_FindByName("c_red", &result));
    EXPECT_EQ(result.val, 255);
    // Unlike Constant_Find, this lookup respects case, and a miss still writes the result, as the
    // real -1.
    EXPECT_FALSE(Asset_FindByName("C_RED", &result));
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, -1);

    GameDataBlock block;
    const CompiledCodeEntry table[] = {{"vtl_Script_c_red", static_cast<EventFunction>(nullptr)}};
    LoadCompiledScripts(block, table, 1, {{"scr_first", 0}, {"c_red", 0}});
    EXPECT_TRUE(Asset_FindByName("c_red", &result)); // a script of that name comes first
    // c_red is the second script loaded, so its index 1 hides the constant's 255.
    EXPECT_EQ(result.val, 1);

    RValue text;
    String_MakeValue(&text, "value");
    Constant_Add("asset_text", &text);
    RValue_Release(text);
    EXPECT_TRUE(Asset_FindByName("asset_text", &result));
    EXPECT_STREQ(String_GetText(&result), "value");
    EXPECT_FALSE(Asset_FindByName("nothing_at_all", &result)); // the string is released
    EXPECT_EQ(result.val, -1);
}

} // namespace
