// Keyboard and mouse as game code sees them, with injected input: the check, clear and map
// built-ins and the keyboard and mouse built-in variables.
#include "PlatformFixture.h"

#include "Code/Code_Array.h"
#include "Code/Code_Variable.h"
#include "Function/Function_Interaction.h"
#include "Variable/Variable_BuiltIn.h"

namespace {

// Built-in variables are rebuilt for each test and reached through Self_GetVariable and
// Self_SetVariable by the slot found under their name. Setup runs after the base fixture's and
// teardown before it.
class KeyboardMouseTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        InitInteractionInputFunctions();
        BuiltinVariables_FreeAll();
        BuiltinVariables_Init();
    }
    void TearDown() override {
        BuiltinVariables_FreeAll();
        PlatformTest::TearDown();
    }
    // A name that is not found fails here but does not stop the test, so the message carries the
    // name.
    static int32_t Id(const char* name) {
        int32_t id = BuiltinVariable_Find(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    // The caller owns the value returned: a text has to be released, as VariableText does, while a
    // real needs nothing.
    RValue Variable(const char* name) {
        RValue out = RValue_Undefined();
        EXPECT_TRUE(Self_GetVariable(nullptr, Id(name), NO_INDEX, &out)) << name;
        return out;
    }
    double VariableReal(const char* name) {
        RValue out = Variable(name);
        EXPECT_EQ(out.Kind(), VALUE_REAL) << name;
        return out.val;
    }
    // The text is copied out before the release, because the pointer from String_GetText belongs
    // to the value. A null text reads as "".
    std::string VariableText(const char* name) {
        RValue out = Variable(name);
        EXPECT_EQ(out.Kind(), VALUE_STRING) << name;
        std::string text = String_GetText(&out) != nullptr ? String_GetText(&out) : "";
        RValue_Release(out);
        return text;
    }
    void SetVariable(const char* name, double value) {
        RValue v = RValue_Real(value);
        EXPECT_TRUE(Self_SetVariable(nullptr, Id(name), NO_INDEX, &v)) << name;
    }
    void SetVariableText(const char* name, const char* text) {
        RValue v = RValue_Undefined();
        String_MakeValue(&v, text);
        EXPECT_TRUE(Self_SetVariable(nullptr, Id(name), NO_INDEX, &v)) << name;
        RValue_Release(v);
    }
    // Held, pressed and released of key `key` as the three check built-ins give them.
    std::vector<double> Checks(double key) {
        // Key 1 stands for any key and key 0 for no key. The list is evaluated left to right, so
        // the order is always held, pressed, released.
        return {Real("keyboard_check", {key}), Real("keyboard_check_pressed", {key}),
                Real("keyboard_check_released", {key})};
    }
    using States = std::vector<double>;
};

TEST_F(KeyboardMouseTest, AnyAndNoKeyAcrossFrames) {
    IO_OnKeyDown('A', 0, false);
    Step();
    EXPECT_EQ(Checks(1), (States{1, 1, 0}));
    // Key 0 is the opposite of key 1 in each of the three places: {1, 1, 0} for any key gives {0,
    // 0, 1} for no key.
    EXPECT_EQ(Checks(0), (States{0, 0, 1}));
    Step();
    EXPECT_EQ(Checks(1), (States{1, 0, 0})) << "held, but nothing went down this frame";
    IO_OnKeyDown('B', 0, false);
    Step();
    EXPECT_EQ(Checks(1), (States{1, 1, 0})) << "another key went down";
    IO_OnKeyUp('A', 0);
    IO_OnKeyUp('B', 0);
    Step();
    EXPECT_EQ(Checks(1), (States{0, 0, 1}));
    // With both keys up, "no key" has itself just gone down, so it reads held and pressed.
    EXPECT_EQ(Checks(0), (States{1, 1, 0}));
    EXPECT_EQ(Checks(65), (States{0, 0, 1}));
    // Keys outside the table, negative or huge, read as 0 instead of failing.
    for (double key : {256.0, -5.0, 1e9})
        EXPECT_EQ(Checks(key), (States{0, 0, 0})) << key;
}

TEST_F(KeyboardMouseTest, TheKeyMapIsReadAndResetByItsBuiltins) {
    Call("keyboard_set_map", {65, 66});
    Call("keyboard_set_map", {256, 67}); // outside 0..255: nothing
    // Key 65 was mapped to 66. A key outside the table comes back as itself, which also shows that
    // the call with 256 stored nothing.
    EXPECT_EQ(Real("keyboard_get_map", {65}), 66);
    EXPECT_EQ(Real("keyboard_get_map", {256}), 256);
    EXPECT_EQ(Real("keyboard_get_map", {300}), 300);
    EXPECT_EQ(Real("keyboard_get_map", {0}), 0);
    Call("keyboard_unset_map");
    // After the reset each key maps to itself again, 65 included, which gave 66 before.
    for (double key : {0.0, 65.0, 255.0})
        EXPECT_EQ(Real("keyboard_get_map", {key}), key);
}

TEST_F(KeyboardMouseTest, ClearsLeaveNothingUntilNewInput) {
    IO_OnKeyDown('A', 0, false);
    IO_OnKeyDown('C', 0, false);
    IO_OnMouseDown(1, 0, 0);
    Step();
    Call("keyboard_clear", {-1});  // above 255 tested unsigned: ignored
    Call("keyboard_clear", {256}); // ignored
    EXPECT_EQ(Checks(65), (States{1, 1, 0}));
    Call("keyboard_clear", {65});
    // Clearing a key drops its pressed state of the current frame too, not just the held one.
    EXPECT_EQ(Checks(65), (States{0, 0, 0}));
    EXPECT_EQ(Checks(67), (States{1, 1, 0})) << "other keys keep their state";

    // These events give io_clear something of each kind to drop: a released key and button, and a
    // button newly pressed and held.
    IO_OnKeyUp('C', 0);
    IO_OnMouseUp(1, 0, 0);
    IO_OnMouseDown(2, 0, 0);
    Step();
    Call("io_clear");
    EXPECT_EQ(Checks(1), (States{0, 0, 0}));
    // Nothing is held, pressed or released, and key 0 gives the opposite of each, hence three
    // ones.
    EXPECT_EQ(Checks(0), (States{1, 1, 1}));
    EXPECT_EQ(Real("mouse_check_button", {-1}), 0);
    EXPECT_EQ(Real("mouse_check_button_released", {1}), 0);
    // A further frame without input shows that button 2, which was never let go, does not return
    // as held.
    Step();
    EXPECT_EQ(Checks(1), (States{0, 0, 0})) << "nothing comes back at the next merge";
    EXPECT_EQ(Real("mouse_check_button", {2}), 0);
    IO_OnKeyDown('D', 0, false);
    Step();
    EXPECT_EQ(Checks(68), (States{1, 1, 0}));
}

TEST_F(KeyboardMouseTest, MouseClearOfAnyButtonClearsAllThreeStates) {
    // After two frames button 1 is held, button 2 is newly pressed and button 3 is released, so
    // all three states have something to lose.
    IO_OnMouseDown(1, 0, 0);
    IO_OnMouseDown(3, 0, 0);
    Step();
    IO_OnMouseUp(3, 0, 0);
    IO_OnMouseDown(2, 0, 0);
    Step();
    EXPECT_EQ(Real("mouse_check_button_released", {3}), 1);
    Call("mouse_clear", {4});
    Call("mouse_clear", {0});
    EXPECT_EQ(Real("mouse_check_button", {-1}), 1) << "4 and 0 clear nothing";
    // Button -1 means any button, both for the checks and for the clear.
    Call("mouse_clear", {-1});
    EXPECT_EQ(Real("mouse_check_button", {-1}), 0);
    EXPECT_EQ(Real("mouse_check_button_pressed", {-1}), 0);
    EXPECT_EQ(Real("mouse_check_button_released", {-1}), 0);
}

TEST_F(KeyboardMouseTest, MouseVariables) {
    IO_OnMouseMove(33, 44);
    IO_OnMouseDown(2, 33, 44);
    Step();
    EXPECT_EQ(VariableReal("mouse_x"), Window_ViewsMouseGetX(0));
    EXPECT_EQ(VariableReal("mouse_y"), Window_ViewsMouseGetY(0));
    EXPECT_EQ(VariableReal("mouse_x"), 33.0) << "no room: the client position";
    EXPECT_EQ(VariableReal("mouse_button"), 2.0);
    EXPECT_EQ(VariableReal("mouse_lastbutton"), 2.0);
    // Only buttons 1 to 3 can be assigned. Other values leave the variable at 2, yet the
    // assignment itself still reports success, as SetVariable expects.
    for (double ignored : {0.0, 4.0, -1.0}) {
        SetVariable("mouse_button", ignored);
        SetVariable("mouse_lastbutton", ignored);
        EXPECT_EQ(VariableReal("mouse_button"), 2.0) << ignored;
        EXPECT_EQ(VariableReal("mouse_lastbutton"), 2.0) << ignored;
    }
    // The fraction is dropped on the way in: 3.4 is stored as 3.
    SetVariable("mouse_button", 3.4);
    SetVariable("mouse_lastbutton", 1);
    EXPECT_EQ(VariableReal("mouse_button"), 3.0);
    EXPECT_EQ(VariableReal("mouse_lastbutton"), 1.0);
}

TEST_F(KeyboardMouseTest, KeyVariables) {
    IO_OnKeyDown('K', 0, false);
    Step();
    EXPECT_EQ(VariableReal("keyboard_key"), 'K');
    EXPECT_EQ(VariableReal("keyboard_lastkey"), 'K');
    SetVariable("keyboard_key", 300); // only 0..255 are taken
    EXPECT_EQ(VariableReal("keyboard_key"), 'K');
    SetVariable("keyboard_key", -1);
    EXPECT_EQ(VariableReal("keyboard_key"), 'K');
    SetVariable("keyboard_key", 66.5); // rounds to 66
    EXPECT_EQ(VariableReal("keyboard_key"), 66.0);
    SetVariable("keyboard_lastkey", 0);
    EXPECT_EQ(VariableReal("keyboard_lastkey"), 0.0);
    // The assignment has to reach the pending input state as well as the current one.
    EXPECT_EQ(InputPending.lastKey, 0u) << "both copies";
}

TEST_F(KeyboardMouseTest, TypedCharactersAndText) {
    EXPECT_EQ(VariableText("keyboard_lastchar"), "") << "no character yet";
    Type("hi");
    IO_OnChar(0xE9); // é
    Step();
    // The last character is only the é, given as UTF-8 in two bytes, while keyboard_string
    // collects all three characters.
    EXPECT_EQ(VariableText("keyboard_lastchar"), "\xC3\xA9");
    EXPECT_EQ(VariableText("keyboard_string"), "hi\xC3\xA9");

    SetVariableText("keyboard_lastchar", "Qx");
    EXPECT_EQ(IO_GetLastChar(), 'Q') << "the first byte";
    SetVariableText("keyboard_lastchar", "\xC3\xA9");
    // Only the byte 0xC3 is taken. As a signed char it is -61, which widened to 16 bits is 0xFFC3.
    EXPECT_EQ(IO_GetLastChar(), 0xFFC3) << "a byte above 127 is sign-extended";
    SetVariable("keyboard_lastchar", 65); // not a text: nothing
    EXPECT_EQ(IO_GetLastChar(), 0xFFC3);
    SetVariableText("keyboard_lastchar", "");
    EXPECT_EQ(VariableText("keyboard_lastchar"), "");

    SetVariableText("keyboard_string", "typed");
    EXPECT_EQ(VariableText("keyboard_string"), "typed");
    // Longer than the text can hold: 1030 characters go in and the first 1024 stay.
    std::string longText(1030, 'a');
    SetVariableText("keyboard_string", longText.c_str());
    EXPECT_EQ(VariableText("keyboard_string"), std::string(1024, 'a'));
    // The two text variables treat a number differently: keyboard_lastchar keeps its value,
    // keyboard_string loses it.
    SetVariable("keyboard_string", 5); // not a text: empties it
    EXPECT_EQ(VariableText("keyboard_string"), "");
}

} // namespace
