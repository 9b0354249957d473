/*
 * Tests the gamepad built-ins from the outside: a call looks the function up by name in the
 * registry and runs it by index. The fixture leaves the gamepad group alone in the registry and
 * puts a null host under the pads, whose slots the tests fill by hand. A change there becomes
 * visible in two steps: GamePad_DetectAll connects a plugged pad, and GamePad_PollAll then takes
 * over its buttons, triggers and sticks.
 */
#include "Code/Code_Function.h"
#include "Function/Function_Gamepad.h"

#include "GamepadFixture.h"
#include "support/ChildProcess.h"

#include <initializer_list>

namespace {

// The gamepad group alone in the registry, started on the null host of the fixture.
class GamepadBuiltins : public GamepadTest {
  public:
    void SetUp() override {
        GamepadTest::SetUp();
        // Emptying the registry first makes the group start at index 0, which the registration
        // test relies on.
        Function_FreeAll();
        CaptureOutput quiet;
        InitGamepadFunctions(); // starts the gamepads again, on the installed host
    }
    void TearDown() override {
        Function_FreeAll();
        GamepadTest::TearDown();
    }
};

// Calls a built-in by name with the arguments; the caller releases the result.
RValue Call(const char* name, std::initializer_list<RValue> arguments) {
    int id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    // Elements of an initializer list are const, so they are copied. The pointers are taken once
    // the vector is full, since growing it would move the values.
    std::vector<RValue> values(arguments);
    std::vector<RValue*> pointers;
    for (RValue& v : values)
        pointers.push_back(&v);
    RValue result = RValue_Undefined();
    Builtin_CallByIndex(nullptr, nullptr, &result, static_cast<int>(values.size()), id,
                        pointers.data());
    return result;
}

double Real(const char* name, std::initializer_list<RValue> arguments) {
    RValue r = Call(name, arguments);
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL)) << name;
    double d = r.val;
    RValue_Release(r);
    return d;
}

std::string Text(const char* name, std::initializer_list<RValue> arguments) {
    RValue r = Call(name, arguments);
    const char* text = String_GetText(&r);
    std::string s = text != nullptr ? text : "<not a string>";
    RValue_Release(r);
    return s;
}

RValue R(double d) {
    return RValue_Real(d);
}

TEST_F(GamepadBuiltins, GroupRegistersItsRowsInOrderWithFlagOne) {
    const char* names[] = {
        "gamepad_is_supported",
        "gamepad_get_device_count",
        "gamepad_is_connected",
        "gamepad_get_description",
        "gamepad_get_button_threshold",
        "gamepad_set_button_threshold",
        "gamepad_get_axis_deadzone",
        "gamepad_set_axis_deadzone",
        "gamepad_button_count",
        "gamepad_button_check",
        "gamepad_button_check_pressed",
        "gamepad_button_check_released",
        "gamepad_button_value",
        "gamepad_axis_count",
        "gamepad_axis_value",
        "gamepad_set_vibration",
        "gamepad_set_color",
        "gamepad_set_colour",
    };
    const int counts[] = {0, 0, 1, 1, 1, 2, 1, 2, 1, 2, 2, 2, 2, 1, 2, 3, 2, 2};
    ASSERT_EQ(Function_Count(), 18);
    for (int i = 0; i < 18; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // A starting value that no row expects, as the counts lie between 0 and 3; an output left
        // unwritten therefore fails.
        int argCount = -2;
        bool flag = false;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        EXPECT_STREQ(name, names[i]);
        EXPECT_EQ(argCount, counts[i]) << names[i];
        EXPECT_TRUE(flag) << names[i];
    }
    EXPECT_EQ(GamePad_DeviceCount, 4); // registration ends by starting the pads
}

TEST_F(GamepadBuiltins, SupportCountConnectionAndDescription) {
    EXPECT_EQ(Real("gamepad_is_supported", {}), 1);
    // This is the size of the pad table, not the number of pads plugged in: it is 4 here with none
    // connected.
    EXPECT_EQ(Real("gamepad_get_device_count", {}), 4);
    Plug(1);
    GamePad_DetectAll();
    EXPECT_EQ(Real("gamepad_is_connected", {R(1)}), 1);
    EXPECT_EQ(Real("gamepad_is_connected", {R(0)}), 0);
    EXPECT_EQ(Text("gamepad_get_description", {R(1)}),
              "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    EXPECT_EQ(Text("gamepad_get_description", {R(0)}), "");
    EXPECT_EQ(Real("gamepad_button_count", {R(1)}), 16);
    EXPECT_EQ(Real("gamepad_axis_count", {R(1)}), 4);
    EXPECT_EQ(Real("gamepad_button_count", {R(0)}), 0);

    InstallHost(false);
    EXPECT_EQ(Real("gamepad_is_supported", {}), 0);
}

TEST_F(GamepadBuiltins, PadIndexOutsideTheTableGivesDefaultsAndChangesNothing) {
    // The table has indices 0 to 3, so -1 and 4 are the nearest ones outside it.
    for (double pad : {-1.0, 4.0, 100.0}) {
        EXPECT_EQ(Real("gamepad_is_connected", {R(pad)}), 0);
        EXPECT_EQ(Text("gamepad_get_description", {R(pad)}), "");
        EXPECT_EQ(Real("gamepad_get_button_threshold", {R(pad)}), 0);
        EXPECT_EQ(Real("gamepad_set_button_threshold", {R(pad), R(5)}), 0);
        EXPECT_EQ(Real("gamepad_button_check", {R(pad), R(kGpFace1)}), 0);
        EXPECT_EQ(Real("gamepad_axis_value", {R(pad), R(kGpAxisLH)}), 0);
        EXPECT_EQ(Real("gamepad_set_vibration", {R(pad), R(1), R(1)}), 0);
    }
    EXPECT_EQ(Error_Last, nullptr); // no error for a bad pad index
}

TEST_F(GamepadBuiltins, ThresholdAndDeadZoneAcceptZeroToOneAndRefuseTheRest) {
    struct Case {
        const char* setter;
        const char* getter;
        const char* error;
    };
    const Case cases[] = {
        {"gamepad_set_button_threshold", "gamepad_get_button_threshold",
         "Button threshold is outside the accepted range"},
        {"gamepad_set_axis_deadzone", "gamepad_get_axis_deadzone",
         "Axis dead zone is outside the accepted range"},
    };
    for (const Case& c : cases) {
        // The limits 0 and 1 are themselves accepted. 0.25 comes last because the refusals below
        // must leave exactly that value in place.
        for (double accepted : {0.0, 1.0, 0.25}) {
            Call(c.setter, {R(0), R(accepted)});
            EXPECT_FLOAT_EQ(Real(c.getter, {R(0)}), accepted) << c.setter;
        }
        EXPECT_EQ(Error_Last, nullptr);
        for (double refused : {1.0001, -0.01}) {
            Call(c.setter, {R(0), R(refused)});
            ASSERT_NE(Error_Last, nullptr) << c.setter;
            EXPECT_STREQ(Error_Last->text, c.error);
            EXPECT_FALSE(Error_Abort); // not fatal
            EXPECT_FLOAT_EQ(Real(c.getter, {R(0)}), 0.25) << "the old value stays";
            // Clears the error for the next round. A leftover one would satisfy the check for a
            // new error and break the check that accepted values raise none.
            Error_Last = RefString_ReleasePtr(Error_Last);
        }
    }
}

TEST_F(GamepadBuiltins, ButtonsAndAxesGoThroughTheConstants) {
    Plug(0);
    GamePad_DetectAll();
    State(0).buttons = input::kPadDpadUp | input::kPadA;
    State(0).leftTrigger = 255;
    State(0).thumbLY = 32767; // pushed up
    GamePad_PollAll();
    EXPECT_EQ(Real("gamepad_button_check", {R(0), R(kGpFace1)}), 1);
    EXPECT_EQ(Real("gamepad_button_check_pressed", {R(0), R(kGpFace1)}), 1);
    // Asking does not use the press up: it stays until the next poll.
    EXPECT_EQ(Real("gamepad_button_check_pressed", {R(0), R(kGpFace1)}), 1);
    EXPECT_EQ(Real("gamepad_button_check", {R(0), R(kGpFace2)}), 0);
    // An axis constant given as a button reads the d-pad up button (index 0).
    EXPECT_EQ(Real("gamepad_button_check", {R(0), R(kGpAxisLH)}), 1);
    EXPECT_FLOAT_EQ(Real("gamepad_button_value", {R(0), R(kGpShoulderLB)}), 255.0 / 256.0);
    // The stick stands at 32767 / 32768 upward, and the vertical constant flips the sign.
    EXPECT_LT(Real("gamepad_axis_value", {R(0), R(kGpAxisLV)}), -0.99);

    // A full pull of 255 is divided by 256 and gives about 0.996, which stays below a threshold of
    // 1.
    Call("gamepad_set_button_threshold", {R(0), R(1)});
    EXPECT_EQ(Real("gamepad_button_check", {R(0), R(kGpShoulderLB)}), 0);

    State(0).buttons = 0;
    GamePad_PollAll();
    EXPECT_EQ(Real("gamepad_button_check_released", {R(0), R(kGpFace1)}), 1);
    EXPECT_EQ(Real("gamepad_button_check_pressed", {R(0), R(kGpFace1)}), 0);
    // This poll finds the button up for the second time in a row, so the release is over.
    GamePad_PollAll();
    EXPECT_EQ(Real("gamepad_button_check_released", {R(0), R(kGpFace1)}), 0);
}

TEST_F(GamepadBuiltins, VibrationReachesThePadAtTheNextPoll) {
    Plug(2);
    GamePad_DetectAll();
    // Strengths are clamped to 1 and scaled by 65535 with the fraction cut: 1.5 ends as 65535, and
    // 0.5 gives 32767.5 and ends as 32767.
    Call("gamepad_set_vibration", {R(2), R(1.5), R(0.5)});
    GamePad_PollAll();
    EXPECT_EQ(pads->slots[2].vibrationLeft, 65535);
    EXPECT_EQ(pads->slots[2].vibrationRight, 32767);
}

TEST_F(GamepadBuiltins, PadColourIsPrintedInThePadsByteOrder) {
    for (const char* name : {"gamepad_set_color", "gamepad_set_colour"}) {
        CaptureOutput out;
        Call(name, {R(0), R(0x123456)}); // blue 0x12, green 0x34, red 0x56
        Call(name, {R(7), R(0x123456)}); // no such pad: nothing
        // The three bytes come out reversed, 56 34 12, behind a leading 1. One line must appear
        // although two calls were made.
        EXPECT_EQ(out.Text(), "setting pad color to 0x1563412\n") << name;
    }
}

TEST_F(GamepadBuiltins, MissingArgumentsAreReportedWithoutReadingPastThem) {
    // The function is registered with two arguments. With one too few the call must still give a
    // real 0 along with the error, so the caller has a value to go on with.
    RValue r = Call("gamepad_button_check", {R(0)});
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(r.val, 0);
    ASSERT_NE(Error_Last, nullptr);
    EXPECT_NE(std::string(Error_Last->text).find("Illegal argument count"), std::string::npos);
}

TEST_F(GamepadBuiltins, WithoutSupportReadsWarnOncePerRunAndAnswerZero) {
    // The warning appears once per run, so it is provoked in a child process, and the state it
    // leaves behind does not reach other tests.
    ChildResult child = RunInChild([this] {
        InstallHost(false);
        CaptureOutput out;
        // Three reads share one warning: the captured text must equal a single line, so a second
        // copy would fail the comparison.
        double sum = Real("gamepad_button_check", {R(0), R(kGpFace1)}) +
                     Real("gamepad_axis_value", {R(0), R(kGpAxisLH)}) +
                     Real("gamepad_button_value", {R(0), R(kGpFace1)});
        Real("gamepad_is_connected", {R(0)}); // does not warn
        std::string text = out.Text();
        if (text != "!!!!! xinput1_3.dll not found. Gamepad support disabled\n" || sum != 0)
            std::exit(3);
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
