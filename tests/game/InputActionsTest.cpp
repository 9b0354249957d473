// The 31 input tests against the keyboard, the gamepad buttons, the sticks and the stick
// edge counters, after the input set-up has put the default bindings in place.
#include "InputPadFixture.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// Each Var is looked up by name and applied to an instance or to global, so gamepad_device(global)
// reads or writes that variable in the running game. The string has to match the name the scripts
// use, or the test would set a different variable.
const Var gamepad_device("gamepad_device"), input_mode("input_mode"),
    game_build_type("game_build_type"), language("language");
const Var gamepad_right_pressed("gamepad_right_pressed"), gamepad_left_pressed("gamepad_left_pressed"),
    gamepad_up_pressed("gamepad_up_pressed"), gamepad_down_pressed("gamepad_down_pressed");
// The kb_ variables are the stored bindings and the key_ variables are the live ones. The set-up
// copies the first group into the second, so LoadDefaults writes kb_ before it calls the set-up,
// and a test that rebinds afterwards writes key_.
const Var kb_confirm("kb_confirm"), kb_cancel("kb_cancel"), kb_option("kb_option"),
    kb_right("kb_right"), kb_left("kb_left"), kb_up("kb_up"), kb_down("kb_down"), kb_jump("kb_jump"),
    kb_action1("kb_action1"), kb_action2("kb_action2"), kb_action3("kb_action3"),
    kb_action4("kb_action4"), kb_attack("kb_attack"), kb_attack2("kb_attack2"), kb_start("kb_start");
const Var key_confirm("key_confirm"), key_cancel("key_cancel"), key_option("key_option"),
    key_right("key_right"), key_left("key_left"), key_up("key_up"), key_down("key_down"),
    key_jump("key_jump"), key_action1("key_action1"), key_action2("key_action2"),
    key_action3("key_action3"), key_action4("key_action4"), key_attack("key_attack"),
    key_attack2("key_attack2"), key_start("key_start");

// The three kinds differ in which frames of one press answer 1: every frame the input is down, the
// first frame it is down, or the first frame it is up again.
enum Kind { kHeld, kPressed, kReleased };

// What holds the keyboard-mode button of an action down on a pad.
struct PadPress {
    // A whole button mask, compared for equality and not bit by bit, so each entry stands for one
    // single button.
    uint16_t buttons;
    // Analog travel from 0 to 255. Zero means the trigger is at rest.
    uint8_t rightTrigger;
};
// kShoulderRB is the one entry with no button bit: it is pressed by pulling the right trigger
// fully, so its mask is 0 and its trigger value is 255.
constexpr PadPress kFace1{input::kPadA, 0}, kFace2{input::kPadB, 0}, kFace3{input::kPadX, 0},
    kFace4{input::kPadY, 0}, kShoulderL{input::kPadLeftShoulder, 0},
    kShoulderR{input::kPadRightShoulder, 0}, kShoulderRB{0, 255}, kSelect{input::kPadBack, 0},
    kStart{input::kPadStart, 0}, kPadR{input::kPadDpadRight, 0}, kPadL{input::kPadDpadLeft, 0},
    kPadU{input::kPadDpadUp, 0}, kPadD{input::kPadDpadDown, 0};

struct Action {
    const char* name;
    // The escape test also uses this pointer to recognise its own row, so a script should stay in
    // one row only.
    ScriptFunction script;
    Kind kind;
    // Several rows may share a key. Key 16 belongs to checkOption, checkOptionPressed and
    // checkStartPressed, so pressing it makes all three answer.
    int32_t key; // the default key
    // Sharing differs from the keys: checkStartPressed has its own pad button although it shares
    // key 16 with the option tests, and kSelect serves both the action 4 tests and
    // checkEscapePressed.
    PadPress pad;
};

// Every input test, in the game's order: name, script, kind, default key, and the pad input
// that holds down its keyboard-mode button.
const Action kActions[] = {
    {"checkConfirmPressed", vtl_Script_checkConfirmPressed, kPressed, 65, kFace1},
    {"checkCancelPressed", vtl_Script_checkCancelPressed, kPressed, 83, kFace2},
    {"checkOption", vtl_Script_checkOption, kHeld, 16, kShoulderL},
    {"checkOptionPressed", vtl_Script_checkOptionPressed, kPressed, 16, kShoulderL},
    {"checkRight", vtl_Script_checkRight, kHeld, 39, kPadR},
    {"checkRightStick", vtl_Script_checkRightStick, kHeld, 39, kPadR},
    {"checkRightPressed", vtl_Script_checkRightPressed, kPressed, 39, kPadR},
    {"checkLeft", vtl_Script_checkLeft, kHeld, 37, kPadL},
    {"checkLeftStick", vtl_Script_checkLeftStick, kHeld, 37, kPadL},
    {"checkLeftPressed", vtl_Script_checkLeftPressed, kPressed, 37, kPadL},
    {"checkUp", vtl_Script_checkUp, kHeld, 38, kPadU},
    {"checkUpStick", vtl_Script_checkUpStick, kHeld, 38, kPadU},
    {"checkUpPressed", vtl_Script_checkUpPressed, kPressed, 38, kPadU},
    {"checkDown", vtl_Script_checkDown, kHeld, 40, kPadD},
    {"checkDownStick", vtl_Script_checkDownStick, kHeld, 40, kPadD},
    {"checkDownPressed", vtl_Script_checkDownPressed, kPressed, 40, kPadD},
    {"checkJump", vtl_Script_checkJump, kHeld, 65, kFace1},
    {"checkJumpPressed", vtl_Script_checkJumpPressed, kPressed, 65, kFace1},
    {"checkJumpReleased", vtl_Script_checkJumpReleased, kReleased, 65, kFace1},
    {"checkAction1Pressed", vtl_Script_checkAction1Pressed, kPressed, 81, kFace2},
    {"checkAction2Pressed", vtl_Script_checkAction2Pressed, kPressed, 87, kShoulderR},
    {"checkAction3Pressed", vtl_Script_checkAction3Pressed, kPressed, 69, kShoulderRB},
    {"checkAction4", vtl_Script_checkAction4, kHeld, 9, kSelect},
    {"checkAction4Pressed", vtl_Script_checkAction4Pressed, kPressed, 9, kSelect},
    {"checkAttack", vtl_Script_checkAttack, kHeld, 83, kFace3},
    {"checkAttackPressed", vtl_Script_checkAttackPressed, kPressed, 83, kFace3},
    {"checkAttackReleased", vtl_Script_checkAttackReleased, kReleased, 83, kFace3},
    {"checkAttack2", vtl_Script_checkAttack2, kHeld, 68, kFace4},
    {"checkAttack2Released", vtl_Script_checkAttack2Released, kReleased, 68, kFace4},
    {"checkStartPressed", vtl_Script_checkStartPressed, kPressed, 16, kStart},
    {"checkEscapePressed", vtl_Script_checkEscapePressed, kPressed, 27, kSelect},
};

// The frames of one press: down for three steps, up, then one quiet step.
constexpr int kFrames = 5;
// The answer of a test of `kind` in each frame, when its input is the one pressed.
int Expected(Kind kind, int frame) {
    // Over frames 0 to 4 a held test gives 1,1,1,0,0, a pressed test 1,0,0,0,0 and a released test
    // 0,0,0,1,0. The 3 here is the frame in which Press lets go, so the two must change together.
    switch (kind) {
    case kHeld:
        return frame < 3 ? 1 : 0;
    case kPressed:
        return frame == 0 ? 1 : 0;
    case kReleased:
        return frame == 3 ? 1 : 0;
    }
    // Reached only by a value outside the enum. It can equal neither 0 nor 1, so a new kind
    // without a case makes the comparisons fail instead of passing by chance.
    return -1;
}

// Runs parallel to kStoredDefaults: entry i there is the default for entry i here. LoadDefaults
// takes its loop bound from this array, so a shorter defaults table would be read past its end.
const Var* const kStored[] = {&kb_confirm, &kb_cancel, &kb_option, &kb_right,   &kb_left,
                              &kb_up,      &kb_down,   &kb_jump,   &kb_action1, &kb_action2,
                              &kb_action3, &kb_action4, &kb_attack, &kb_attack2, &kb_start};
// These have to agree with the key column of kActions. Index 7, for example, is kb_jump with 65,
// the key in the three jump rows. Key 27 of checkEscapePressed has no entry because no stored
// binding holds it.
const int32_t kStoredDefaults[] = {65, 83, 16, 39, 37, 38, 40, 65, 81, 87, 69, 9, 83, 68, 16};

// Every test here boots with the probe first, because LoadDefaults and Answers pass that instance
// to the scripts. LoadDefaults then has to run before any Press, since it writes the bindings the
// answers depend on.
class InputActions : public InputPadGame {
  protected:
    // The settings loader's defaults, then the set-up in keyboard mode on the "PC" build.
    void LoadDefaults() {
        // Has to come before the set-up call below, which copies these values into the live keys.
        // Written later, they would have no effect on the tests.
        for (size_t i = 0; i < std::size(kStored); ++i)
            (*kStored[i])(global) = kStoredDefaults[i];
        // Mode 1 selects the layout that the pad column of kActions describes. Under another mode
        // the same buttons would drive different actions.
        input_mode(global) = 1;
        game_build_type(global) = "PC";
        language(global) = "en";
        Call(vtl_Script_loadUserInput, probe, probe);
        h.Step(); // the run's first input update takes no keys
    }
    // Every test's answer now.
    std::vector<int> Answers() {
        // The result keeps the order of kActions, so answers[i] belongs to kActions[i]. The
        // scripts are called between steps and see the input state of the latest step.
        std::vector<int> out;
        for (const Action& a : kActions)
            out.push_back(static_cast<int>(Call(a.script, probe, probe).Real()));
        return out;
    }
    // Holds an input for three steps and lets go; the answers of all tests in each frame.
    template <class Down, class Up> std::vector<std::vector<int>> Press(Down down, Up up) {
        // Indexed as frames[frame][action]. The input changes just before the step of frames 0 and
        // 3, so that step's input update already sees it. Frame 4 changes nothing, which shows
        // that a release edge lasts one frame and leaves the input at rest for the next press.
        std::vector<std::vector<int>> frames;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == 0) down();
            if (frame == 3) up();
            h.Step();
            frames.push_back(Answers());
        }
        return frames;
    }
};

TEST_F(InputActions, WithoutAPadEveryTestFollowsItsKey) {
    ASSERT_TRUE(BootWithProbe());
    LoadDefaults();
    // With no pad found the device is still 0, the same value as for a pad in the first slot.
    EXPECT_EQ(gamepad_device(global).Real(), 0);
    // Each default key once, plus 90, which no row of kActions uses, so all 31 tests have to
    // answer 0 for it.
    const int32_t keys[] = {65, 83, 16, 39, 37, 38, 40, 81, 87, 69, 9, 68, 27, 90};
    for (int32_t key : keys) {
        auto frames = Press([&] { h.KeyDown(key); }, [&] { h.KeyUp(key); });
        for (int frame = 0; frame < kFrames; ++frame)
            for (size_t i = 0; i < std::size(kActions); ++i) {
                const Action& a = kActions[i];
                // Rows with another key must stay at 0 in every frame, so a test that reads the
                // wrong binding fails as well as one that misses its own.
                const int expected = a.key == key ? Expected(a.kind, frame) : 0;
                EXPECT_EQ(frames[frame][i], expected)
                    << a.name << " key " << key << " frame " << frame;
            }
    }
}

TEST_F(InputActions, EscapeAnswersTheEscapeKeyWhateverTheBindings) {
    ASSERT_TRUE(BootWithProbe());
    LoadDefaults();
    // These are the live keys, rewritten after the set-up has run. Every binding is moved to 90,
    // so no default key is left to explain an answer.
    const Var* const keys[] = {&key_confirm, &key_cancel, &key_option,  &key_right,  &key_left,
                               &key_up,      &key_down,   &key_jump,    &key_action1, &key_action2,
                               &key_action3, &key_action4, &key_attack, &key_attack2, &key_start};
    for (const Var* k : keys)
        (*k)(global) = 90;
    for (int32_t key : {27, 90}) {
        auto frames = Press([&] { h.KeyDown(key); }, [&] { h.KeyUp(key); });
        for (int frame = 0; frame < kFrames; ++frame)
            for (size_t i = 0; i < std::size(kActions); ++i) {
                const Action& a = kActions[i];
                const bool escape = a.script == vtl_Script_checkEscapePressed;
                // True when exactly the right group is being pressed. Key 27 expects an answer
                // from the escape row alone, while key 90 expects one from the 30 other rows and 0
                // from escape.
                const int expected = escape == (key == 27) ? Expected(a.kind, frame) : 0;
                EXPECT_EQ(frames[frame][i], expected) << a.name << " key " << key << " frame " << frame;
            }
    }
}

TEST_F(InputActions, PadButtonsOfTheKeyboardLayoutCountLikeKeys) {
    // The D-pad and the select button included: the pressed tests of the directions answer
    // the button whatever the edge counters say.
    Plug(0);
    // The pad is plugged before this call, because start-up is when the runner looks for pads.
    ASSERT_TRUE(BootWithProbe());
    LoadDefaults();
    // The presses below go to slot 0, so the scripts must be reading that device; otherwise the
    // loop would fail for every button.
    ASSERT_EQ(gamepad_device(global).Real(), 0);
    const PadPress presses[] = {kFace1, kFace2, kFace3, kFace4, kShoulderL, kShoulderR, kShoulderRB,
                                kSelect, kStart, kPadR, kPadL, kPadU, kPadD};
    for (const PadPress& p : presses) {
        auto frames = Press(
            [&] {
                // Both fields are written for each press, and letting go resets the whole state,
                // so nothing of one press carries over into the next.
                Pad(0).buttons = p.buttons;
                Pad(0).rightTrigger = p.rightTrigger;
            },
            [&] { Pad(0) = {}; });
        for (int frame = 0; frame < kFrames; ++frame)
            for (size_t i = 0; i < std::size(kActions); ++i) {
                const Action& a = kActions[i];
                // kFace1, for instance, matches checkConfirmPressed and the three jump rows. The
                // trigger has to be compared along with the mask, because kShoulderRB is told
                // apart by its pull.
                const bool same = a.pad.buttons == p.buttons && a.pad.rightTrigger == p.rightTrigger;
                EXPECT_EQ(frames[frame][i], same ? Expected(a.kind, frame) : 0)
                    << a.name << " buttons " << p.buttons << " trigger " << int(p.rightTrigger)
                    << " frame " << frame;
            }
    }
}

TEST_F(InputActions, SticksCountFromTheAxisLimitOnTheirOwnSide) {
    // Stick values of the pad (x right, y up; a half deflection is 16384, exactly the limit)
    // and which of the eight held direction tests answer.
    struct Case {
        // Raw signed 16-bit positions, left stick first, from -32768 to 32767.
        int16_t lx, ly, rx, ry;
        // Matched as text against the names in kActions, so the spelling has to be the same.
        std::vector<std::string> firing;
    };
    // 16384 / 32768 is 0.5 and must count, while 16383 / 32768 is just below and must not, on
    // either side of zero. The last case pushes both sticks into corners, so four tests answer at
    // once, two for each stick.
    const Case cases[] = {
        {16384, 0, 0, 0, {"checkRight"}},
        {16383, 0, 0, 0, {}},
        {-16384, 0, 0, 0, {"checkLeft"}},
        {-16383, 0, 0, 0, {}},
        {0, 16384, 0, 0, {"checkUp"}},        // pushed up: the vertical axis reads -0.5
        {0, -16384, 0, 0, {"checkDown"}},
        {0, 0, 16384, 0, {"checkRightStick"}},
        {0, 0, -16384, 0, {"checkLeftStick"}},
        {0, 0, 0, 16384, {"checkUpStick"}},
        {0, 0, 0, -16384, {"checkDownStick"}},
        {32767, -32768, -32768, 32767, {"checkRight", "checkDown", "checkLeftStick", "checkUpStick"}},
    };
    const char* held[] = {"checkRight", "checkLeft", "checkUp", "checkDown", "checkRightStick",
                          "checkLeftStick", "checkUpStick", "checkDownStick"};
    Plug(0);
    ASSERT_TRUE(BootWithProbe());
    LoadDefaults();
    for (const Case& c : cases) {
        // Clears the previous case first, buttons and triggers included. The cases follow each
        // other without a step at rest between them.
        Pad(0) = {};
        Pad(0).thumbLX = c.lx;
        Pad(0).thumbLY = c.ly;
        Pad(0).thumbRX = c.rx;
        Pad(0).thumbRY = c.ry;
        // Three steps in one position have to give the same answers each time: a held direction
        // does not fade after its first frame.
        for (int frame = 0; frame < 3; ++frame) {
            h.Step();
            const std::vector<int> answers = Answers();
            for (size_t i = 0; i < std::size(kActions); ++i) {
                const std::string name = kActions[i].name;
                bool isHeldDirection = false, fires = false;
                // Collects whether this row is one of the eight direction tests. The two flags are
                // kept apart so that every other row, the jump or the key-driven ones included, is
                // expected to stay at 0.
                for (const char* n : held) isHeldDirection |= name == n;
                for (const std::string& n : c.firing) fires |= name == n;
                // A stick never fires anything but the held direction tests: the pressed
                // tests of the directions read the edge counters, which nothing keeps here.
                EXPECT_EQ(answers[i], isHeldDirection && fires ? 1 : 0)
                    << name << " stick " << c.lx << "," << c.ly << "," << c.rx << "," << c.ry
                    << " frame " << frame;
            }
        }
    }
}

TEST_F(InputActions, PressedDirectionsAnswerAnEdgeCounterOfOne) {
    struct Case {
        const Var* counter;
        ScriptFunction pressed;
        ScriptFunction held;
    };
    const Case cases[] = {
        {&gamepad_right_pressed, vtl_Script_checkRightPressed, vtl_Script_checkRight},
        {&gamepad_left_pressed, vtl_Script_checkLeftPressed, vtl_Script_checkLeft},
        {&gamepad_up_pressed, vtl_Script_checkUpPressed, vtl_Script_checkUp},
        {&gamepad_down_pressed, vtl_Script_checkDownPressed, vtl_Script_checkDown},
    };
    Plug(0);
    ASSERT_TRUE(BootWithProbe());
    LoadDefaults();
    // One more step with the pad at rest, so the button and stick states are neutral and only the
    // counter can cause an answer.
    h.Step();
    for (const Case& c : cases) {
        // 1.00000000001 still counts as one, while 0.9 and 2 do not: the test wants the value one
        // within a small tolerance, not any positive count.
        for (double value : {0.0, 1.0, 2.0, 1.00000000001, 0.9}) {
            (*c.counter)(global) = value;
            // Sorts the five listed values only. The 0.95 to 1.05 window is not the tolerance of
            // the script.
            const bool one = value > 0.95 && value < 1.05;
            // No step runs between writing the counter and this call, so the answer comes from the
            // value just written.
            EXPECT_EQ(Call(c.pressed, probe, probe).Real(), one ? 1 : 0)
                << c.counter->Name() << " = " << value;
            // The held test must ignore the counter: with key, button and stick at rest it stays 0
            // even when the counter is one.
            EXPECT_EQ(Call(c.held, probe, probe).Real(), 0) << c.counter->Name() << " = " << value;
        }
        (*c.counter)(global) = 0;
    }
}

TEST_F(InputActions, APadWithNothingDownLeavesTheKeysInCharge) {
    // A connected pad at rest, the key of the jump held: the key still decides.
    Plug(0);
    ASSERT_TRUE(BootWithProbe());
    LoadDefaults();
    auto frames = Press([&] { h.KeyDown(65); }, [&] { h.KeyUp(65); });
    // Row numbers in kActions, counted from 0. A row added above the jump rows shifts all three;
    // the assert below stops the test when the first no longer fits, and the other two rely on
    // following it directly.
    const int jump = 16, jumpPressed = 17, jumpReleased = 18;
    ASSERT_STREQ(kActions[jump].name, "checkJump");
    // Turns the frames around: each list holds one test's answers over time, so a mismatch shows
    // the whole press at once.
    std::vector<int> held, pressed, released;
    for (const auto& f : frames) {
        held.push_back(f[jump]);
        pressed.push_back(f[jumpPressed]);
        released.push_back(f[jumpReleased]);
    }
    EXPECT_EQ(held, (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(pressed, (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_EQ(released, (std::vector<int>{0, 0, 0, 1, 0}));
}

} // namespace
