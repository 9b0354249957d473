// The input set-up: stored key bindings, the search for a connected pad, the gamepad layout
// of each input mode and the confirm and cancel buttons of each build.
#include "InputPadFixture.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var gamepad_device("gamepad_device"), gamepad_axis_limit("gamepad_axis_limit"),
    input_mode("input_mode"), game_build_type("game_build_type"), language("language");
// The four edge counters and the three buffers below are grouped because the set-up returns all of
// them to zero.
const Var gamepad_right_pressed("gamepad_right_pressed"), gamepad_left_pressed("gamepad_left_pressed"),
    gamepad_up_pressed("gamepad_up_pressed"), gamepad_down_pressed("gamepad_down_pressed");
const Var buffer_attack("buffer_attack"), buffer_jump("buffer_jump"), buffer_charge("buffer_charge");

// The gamepad variables, in one fixed order for the layout tables below.
const Var gamepad_confirm("gamepad_confirm"), gamepad_cancel("gamepad_cancel"),
    gamepad_option("gamepad_option"), gamepad_right("gamepad_right"), gamepad_left("gamepad_left"),
    gamepad_up("gamepad_up"), gamepad_down("gamepad_down"), gamepad_jump("gamepad_jump"),
    gamepad_action1("gamepad_action1"), gamepad_action2("gamepad_action2"),
    gamepad_trigger1("gamepad_trigger1"), gamepad_trigger2("gamepad_trigger2"),
    gamepad_map("gamepad_map"), gamepad_attack("gamepad_attack"), gamepad_altatk("gamepad_altatk"),
    gamepad_start("gamepad_start"), gamepad_select("gamepad_select");
// The position in this array is the meaning of a position in a Layout. Adding or moving a variable
// means changing all three layout tables in the same way; a table of another length compares
// unequal.
const Var* const kPadVars[] = {&gamepad_confirm, &gamepad_cancel,  &gamepad_option, &gamepad_right,
                               &gamepad_left,    &gamepad_up,      &gamepad_down,   &gamepad_jump,
                               &gamepad_action1, &gamepad_action2, &gamepad_trigger1,
                               &gamepad_trigger2, &gamepad_map,    &gamepad_attack, &gamepad_altatk,
                               &gamepad_start,   &gamepad_select};
using Layout = std::vector<double>; // one value per kPadVars entry

// Button numbers.
constexpr double face1 = 32769, face2 = 32770, face3 = 32771, face4 = 32772, shoulderl = 32773,
                 shoulderr = 32774, shoulderlb = 32775, shoulderrb = 32776, select = 32777,
                 start = 32778, padu = 32781, padd = 32782, padl = 32783, padr = 32784;

//                          confirm cancel option  right left  up    down  jump   action1
//                          action2    trigger1    trigger2    map     attack altatk     start select
const Layout kKeyboard = {face1, face2, shoulderl, padr, padl, padu, padd, face1, face2,
                          shoulderr, shoulderrb, shoulderlb, select, face3, face4, start, select};
// Against the keyboard layout, option moves to start, action2 to face4, trigger1 to shoulderl and
// altatk to shoulderr. Option and start then share one button.
const Layout kProfileA = {face1, face2, start, padr, padl, padu, padd, face1, face2,
                          face4, shoulderl, shoulderlb, select, face3, shoulderr, start, select};
// Differs from profile A in three places: action1 is on shoulderr, trigger2 on shoulderrb and
// altatk on face2.
const Layout kProfileB = {face1, face2, start, padr, padl, padu, padd, face1, shoulderr,
                          face4, shoulderl, shoulderrb, select, face3, face2, start, select};

const Var kb_confirm("kb_confirm"), kb_cancel("kb_cancel"), kb_left("kb_left"), kb_right("kb_right"),
    kb_up("kb_up"), kb_down("kb_down"), kb_jump("kb_jump"), kb_attack("kb_attack"),
    kb_attack2("kb_attack2"), kb_start("kb_start"), kb_option("kb_option"),
    kb_action1("kb_action1"), kb_action2("kb_action2"), kb_action3("kb_action3"),
    kb_action4("kb_action4");
const Var key_confirm("key_confirm"), key_cancel("key_cancel"), key_left("key_left"),
    key_right("key_right"), key_up("key_up"), key_down("key_down"), key_jump("key_jump"),
    key_attack("key_attack"), key_attack2("key_attack2"), key_start("key_start"),
    key_option("key_option"), key_action1("key_action1"), key_action2("key_action2"),
    key_action3("key_action3"), key_action4("key_action4");

// The tests set the globals that describe build, language and mode, run the set-up script, and
// then compare what it wrote and what it printed. A test has to boot before using the helpers,
// which need the probe and a running game.
class InputSetup : public InputPadGame {
  protected:
    // Reads the variables in kPadVars order, so the result can be compared directly with a layout
    // table. The comparison is exact, which suits whole button numbers.
    Layout PadLayout() {
        Layout out;
        for (const Var* v : kPadVars)
            out.push_back((*v)(global).Real());
        return out;
    }
    // The debug console's lines printed since `mark` characters.
    std::vector<std::string> LinesSince(size_t mark) {
        // The mark must not exceed the current text length, since substr throws beyond it. A final
        // newline adds no empty line, and text without new output gives an empty list.
        std::vector<std::string> lines;
        std::istringstream in(h.DebugText().substr(mark));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Runs the set-up with a build and a mode; the lines it printed.
    std::vector<std::string> LoadUserInput(const Value& build, const char* lang, double mode) {
        // The three globals are written first because the script takes no arguments and reads its
        // build, language and mode from them.
        game_build_type(global) = build;
        language(global) = lang;
        input_mode(global) = mode;
        // Taken just before the call, so lines from start-up or from an earlier case are left out.
        const size_t mark = h.DebugText().size();
        Call(vtl_Script_loadUserInput, probe, probe);
        return LinesSince(mark);
    }
};

TEST_F(InputSetup, FindsTheFirstConnectedPadAmongTheSlots) {
    // The runner's table has four slots; the cases cut it down as they go.
    struct Case {
        // Goes down or stays equal from case to case, from 4 to 2 to 0, because each case cuts the
        // same table.
        int32_t slots;
        // Slot numbers, not a count. Slots below the limit that are missing here are marked as
        // unconnected.
        std::vector<int32_t> connected;
        // The first connected slot, or 0 when there is none.
        double device;
        std::vector<std::string> lines;
    };
    // The printed lines show where the search ends. With pads in 2 and 3 it reports two misses and
    // then slot 2, and slot 3 is not mentioned; with none connected it reports all four misses.
    // The mode line comes last in each case.
    const Case cases[] = {
        {4, {2, 3}, 2,
         {"gamepad get device count: 4", "gamepad not connected!!!!", "gamepad not connected!!!!",
          "gamepad connected on slot 2", "Input Mode set to: Keyboard"}},
        {4, {0, 1}, 0, {"gamepad get device count: 4", "gamepad connected on slot 0", "Input Mode set to: Keyboard"}},
        {4, {}, 0,
         {"gamepad get device count: 4", "gamepad not connected!!!!", "gamepad not connected!!!!",
          "gamepad not connected!!!!", "gamepad not connected!!!!", "Input Mode set to: Keyboard"}},
        {2, {1}, 1,
         {"gamepad get device count: 2", "gamepad not connected!!!!", "gamepad connected on slot 1",
          "Input Mode set to: Keyboard"}},
        {0, {}, 0, {"gamepad get device count: 0", "Input Mode set to: Keyboard"}},
    };
    Plug(1); // found by the runner at start-up
    ASSERT_TRUE(BootWithProbe());
    // Checks what start-up found before the loop overwrites the connected flags by hand.
    ASSERT_TRUE(GamePad_Get(1)->connected);
    ASSERT_FALSE(GamePad_Get(0)->connected);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, " << c.connected.size() << " connected");
        GamePad_SetDeviceCount(c.slots);
        for (int32_t i = 0; i < c.slots; ++i)
            GamePad_Get(i)->connected =
                std::find(c.connected.begin(), c.connected.end(), i) != c.connected.end();
        // No case expects 7, so the set-up has to write the device itself, also when it finds no
        // pad or has no slots to search.
        gamepad_device(global) = 7;
        EXPECT_EQ(LoadUserInput("PC", "en", 1), c.lines);
        EXPECT_EQ(gamepad_device(global).Real(), c.device);
    }
}

TEST_F(InputSetup, CopiesTheStoredKeysAndResetsCountersAndBuffers) {
    // Parallel to the keys array: the two lists must name the same action at the same index.
    const Var* const stored[] = {&kb_confirm, &kb_cancel,  &kb_left,    &kb_right,   &kb_up,
                                 &kb_down,    &kb_jump,    &kb_attack,  &kb_attack2, &kb_start,
                                 &kb_option,  &kb_action1, &kb_action2, &kb_action3, &kb_action4};
    const Var* const keys[] = {&key_confirm, &key_cancel,  &key_left,    &key_right,   &key_up,
                               &key_down,    &key_jump,    &key_attack,  &key_attack2, &key_start,
                               &key_option,  &key_action1, &key_action2, &key_action3, &key_action4};
    const Var* const zeroed[] = {&gamepad_right_pressed, &gamepad_left_pressed, &gamepad_up_pressed,
                                 &gamepad_down_pressed,  &buffer_attack,        &buffer_jump,
                                 &buffer_charge};
    ASSERT_TRUE(BootWithProbe());
    // Gives each binding its own number, 100 to 114, so two bindings swapped in the copy show up
    // as wrong values.
    for (size_t i = 0; i < std::size(stored); ++i)
        (*stored[i])(global) = 100 + static_cast<double>(i);
    // A nonzero start makes the reset visible; variables that were already zero would prove
    // nothing.
    for (const Var* v : zeroed)
        (*v)(global) = 2;
    // Any value other than 0.5 serves here, because the set-up is expected to replace it.
    gamepad_axis_limit(global) = 0.9;
    LoadUserInput("PC", "en", 1);
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ((*keys[i])(global).Real(), 100 + static_cast<double>(i)) << keys[i]->Name();
    for (const Var* v : zeroed)
        EXPECT_EQ((*v)(global).Real(), 0) << v->Name();
    EXPECT_EQ(gamepad_axis_limit(global).Real(), 0.5);
    // A copy: changing the stored binding afterwards leaves the key as it was.
    kb_jump(global) = 1;
    // kb_jump has index 6, so it was stored as 106 and the live key keeps that number.
    EXPECT_EQ(key_jump(global).Real(), 106);
}

TEST_F(InputSetup, EachModeWritesItsLayout) {
    struct Case {
        double mode;
        const char* line; // null: nothing printed for the mode
        const Layout* layout;
    };
    // The order matters: the modes 4 and 0 come after the profiles, so their keyboard layout must
    // have been written by the set-up itself and is not left over. 2.00000000001 shows that the
    // mode is compared with a small tolerance.
    const Case cases[] = {
        {1, "Input Mode set to: Keyboard", &kKeyboard},
        {2, "Input Mode set to: Controller Profile A", &kProfileA},
        {3, "Input Mode set to: Controller Profile B", &kProfileB},
        {2.00000000001, "Input Mode set to: Controller Profile A", &kProfileA},
        {4, nullptr, &kKeyboard},
        {0, nullptr, &kKeyboard},
    };
    ASSERT_TRUE(BootWithProbe());
    for (const Case& c : cases) {
        const std::vector<std::string> lines = LoadUserInput("PC", "en", c.mode);
        // No pad: the count and one line per slot come first.
        std::vector<std::string> expected{"gamepad get device count: 4"};
        // Modes 1 to 3 therefore give six lines, and the unknown modes 4 and 0 give five.
        expected.insert(expected.end(), 4, "gamepad not connected!!!!");
        if (c.line != nullptr) expected.push_back(c.line);
        EXPECT_EQ(lines, expected) << "mode " << c.mode;
        EXPECT_EQ(PadLayout(), *c.layout) << "mode " << c.mode;
    }
}

TEST_F(InputSetup, ProfileAAtStartUpPutsOptionOnStart) {
    ASSERT_TRUE(BootWithProbe());
    const std::vector<std::string> lines = LoadUserInput("PC", "en", 2);
    // The mode line comes after the pad search, so it is the last one printed.
    EXPECT_EQ(lines.back(), "Input Mode set to: Controller Profile A");
    // 32778 is the start button, the same number gamepad_start is checked for below. The literals
    // do not go through the named constants or the table.
    EXPECT_EQ(gamepad_option(global).Real(), 32778);
    EXPECT_EQ(gamepad_action2(global).Real(), 32772);
    EXPECT_EQ(gamepad_altatk(global).Real(), 32774);
    EXPECT_EQ(gamepad_start(global).Real(), 32778);
}

TEST_F(InputSetup, KeyboardModeKeepsAProfileUntilTheNextSetUp) {
    ASSERT_TRUE(BootWithProbe());
    LoadUserInput("PC", "en", 3);
    // Called on its own, mode 1 leaves the buttons of profile B in place, whereas modes 2 and 3
    // write a layout. The full set-up at the end of the test does bring the keyboard layout back.
    Call(vtl_Script_setInputMode, probe, probe, 1);
    EXPECT_EQ(PadLayout(), kProfileB);
    Call(vtl_Script_setInputMode, probe, probe, 2);
    EXPECT_EQ(PadLayout(), kProfileA);
    // An unknown mode neither prints nor writes.
    const size_t mark = h.DebugText().size();
    Call(vtl_Script_setInputMode, probe, probe, 5);
    // Comparing the length catches any printed character, not just a known line.
    EXPECT_EQ(h.DebugText().size(), mark);
    EXPECT_EQ(PadLayout(), kProfileA);
    LoadUserInput("PC", "en", 1);
    EXPECT_EQ(PadLayout(), kKeyboard);
}

TEST_F(InputSetup, ConfirmAndCancelFollowTheBuildAndLanguage) {
    struct Case {
        // A Value and not a string, so that a number and an undefined value can stand in for the
        // build.
        Value build;
        Value lang;
        double confirm, cancel; // -1: left as it was
    };
    // The swap needs both "PS4" and exactly "ja"; "JA" or the number 0 as language gives the usual
    // order. Build names are case-sensitive too: "pc", an unknown name or a value that is no
    // string writes neither button.
    const Case cases[] = {
        {"PC", "en", face1, face2},  {"PC", "ja", face1, face2},   {"PS4", "ja", face2, face1},
        {"PS4", "en", face1, face2}, {"PS4", "JA", face1, face2},  {"PS4", 0, face1, face2},
        {"VITA", "ja", -1, -1},      {"pc", "en", -1, -1},         {0, "ja", -1, -1},
        {Value(), "ja", -1, -1},
    };
    ASSERT_TRUE(BootWithProbe());
    for (const Case& c : cases) {
        game_build_type(global) = c.build;
        language(global) = c.lang;
        // Set again for every case, since -1 is no button number and so tells an untouched
        // variable from one that was written.
        gamepad_confirm(global) = -1;
        gamepad_cancel(global) = -1;
        Call(vtl_Script_setConfirmCancelButtons, probe, probe);
        // A label for failure messages. Text is asked for only when the build is a string, because
        // the table also holds other values.
        const std::string name = c.build.IsString() ? c.build.Text() : "<not a string>";
        EXPECT_EQ(gamepad_confirm(global).Real(), c.confirm) << name;
        EXPECT_EQ(gamepad_cancel(global).Real(), c.cancel) << name;
    }
}

TEST_F(InputSetup, ModesKeepThePS4JapaneseSwap) {
    ASSERT_TRUE(BootWithProbe());
    // All three layout tables put confirm on face1 and cancel on face2, so they hold for builds
    // without the swap. Here the swapped pair has to be the final result, whichever order the
    // set-up writes things in.
    for (double mode : {1.0, 2.0, 3.0}) {
        LoadUserInput("PS4", "ja", mode);
        EXPECT_EQ(gamepad_confirm(global).Real(), face2) << "mode " << mode;
        EXPECT_EQ(gamepad_cancel(global).Real(), face1) << "mode " << mode;
    }
}

} // namespace
