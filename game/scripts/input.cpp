// The input tests: every game action asks here whether it is held, was pressed this step or
// was released this step. Each test looks at the gamepad button bound to the action first,
// then (for the directions) a stick, then the key bound to the action.
#include "vtl.h"

using namespace vtl;

namespace {

const Var gamepad_device("gamepad_device"), gamepad_axis_limit("gamepad_axis_limit");
const Var key_confirm("key_confirm"), key_cancel("key_cancel"), key_option("key_option"),
    key_right("key_right"), key_left("key_left"), key_up("key_up"), key_down("key_down"),
    key_jump("key_jump"), key_action1("key_action1"), key_action2("key_action2"),
    key_action3("key_action3"), key_action4("key_action4"), key_attack("key_attack"),
    key_attack2("key_attack2"), key_start("key_start");
const Var gamepad_confirm("gamepad_confirm"), gamepad_cancel("gamepad_cancel"),
    gamepad_option("gamepad_option"), gamepad_right("gamepad_right"), gamepad_left("gamepad_left"),
    gamepad_up("gamepad_up"), gamepad_down("gamepad_down"), gamepad_jump("gamepad_jump"),
    gamepad_action1("gamepad_action1"), gamepad_action2("gamepad_action2"),
    gamepad_trigger1("gamepad_trigger1"), gamepad_map("gamepad_map"),
    gamepad_attack("gamepad_attack"), gamepad_altatk("gamepad_altatk"),
    gamepad_start("gamepad_start"), gamepad_select("gamepad_select");
const Var gamepad_right_pressed("gamepad_right_pressed"), gamepad_left_pressed("gamepad_left_pressed"),
    gamepad_up_pressed("gamepad_up_pressed"), gamepad_down_pressed("gamepad_down_pressed");

// The stick axes.
constexpr int32_t gp_axislh = 32785, gp_axislv = 32786, gp_axisrh = 32787, gp_axisrv = 32788;
// The Escape key answers the escape test whatever the bindings.
constexpr int32_t vk_escape = 27;

enum class Kind { Held, Pressed, Released };

// Which way a stick must lean for the action: toward the positive end (at or above the
// limit) or the negative end (at or below minus the limit).
enum class Lean { None, Positive, Negative };

struct InputTest {
    Kind kind;
    const Var* button;
    int32_t axis;        // held tests of the directions: the stick axis read
    Lean lean;
    const Var* counter;  // pressed tests of the directions: the left stick's edge counter
    const Var* key;      // null: the Escape key
};

// The rows of the table, one per test (named as the tests are).
enum class Row {
    checkConfirmPressed, checkCancelPressed, checkOption, checkOptionPressed,
    checkRight, checkRightStick, checkRightPressed, checkLeft, checkLeftStick, checkLeftPressed,
    checkUp, checkUpStick, checkUpPressed, checkDown, checkDownStick, checkDownPressed,
    checkJump, checkJumpPressed, checkJumpReleased, checkAction1Pressed, checkAction2Pressed,
    checkAction3Pressed, checkAction4, checkAction4Pressed, checkAttack, checkAttackPressed,
    checkAttackReleased, checkAttack2, checkAttack2Released, checkStartPressed,
    checkEscapePressed, Count
};

constexpr Kind H = Kind::Held, P = Kind::Pressed, R = Kind::Released;
constexpr Lean kNone = Lean::None, kPlus = Lean::Positive, kMinus = Lean::Negative;

// One row per test, in Row order: kind, gamepad button variable, stick axis and lean (held
// tests of the directions), edge counter (pressed tests of the directions), key variable.
const InputTest kTests[static_cast<int>(Row::Count)] = {
    /* checkConfirmPressed */ {P, &gamepad_confirm, 0, kNone, nullptr, &key_confirm},
    /* checkCancelPressed  */ {P, &gamepad_cancel, 0, kNone, nullptr, &key_cancel},
    /* checkOption         */ {H, &gamepad_option, 0, kNone, nullptr, &key_option},
    /* checkOptionPressed  */ {P, &gamepad_option, 0, kNone, nullptr, &key_option},
    /* checkRight          */ {H, &gamepad_right, gp_axislh, kPlus, nullptr, &key_right},
    /* checkRightStick     */ {H, &gamepad_right, gp_axisrh, kPlus, nullptr, &key_right},
    /* checkRightPressed   */ {P, &gamepad_right, 0, kNone, &gamepad_right_pressed, &key_right},
    /* checkLeft           */ {H, &gamepad_left, gp_axislh, kMinus, nullptr, &key_left},
    /* checkLeftStick      */ {H, &gamepad_left, gp_axisrh, kMinus, nullptr, &key_left},
    /* checkLeftPressed    */ {P, &gamepad_left, 0, kNone, &gamepad_left_pressed, &key_left},
    /* checkUp             */ {H, &gamepad_up, gp_axislv, kMinus, nullptr, &key_up},
    /* checkUpStick        */ {H, &gamepad_up, gp_axisrv, kMinus, nullptr, &key_up},
    /* checkUpPressed      */ {P, &gamepad_up, 0, kNone, &gamepad_up_pressed, &key_up},
    /* checkDown           */ {H, &gamepad_down, gp_axislv, kPlus, nullptr, &key_down},
    /* checkDownStick      */ {H, &gamepad_down, gp_axisrv, kPlus, nullptr, &key_down},
    /* checkDownPressed    */ {P, &gamepad_down, 0, kNone, &gamepad_down_pressed, &key_down},
    /* checkJump           */ {H, &gamepad_jump, 0, kNone, nullptr, &key_jump},
    /* checkJumpPressed    */ {P, &gamepad_jump, 0, kNone, nullptr, &key_jump},
    /* checkJumpReleased   */ {R, &gamepad_jump, 0, kNone, nullptr, &key_jump},
    /* checkAction1Pressed */ {P, &gamepad_action1, 0, kNone, nullptr, &key_action1},
    /* checkAction2Pressed */ {P, &gamepad_action2, 0, kNone, nullptr, &key_action2},
    /* checkAction3Pressed */ {P, &gamepad_trigger1, 0, kNone, nullptr, &key_action3},
    /* checkAction4        */ {H, &gamepad_map, 0, kNone, nullptr, &key_action4},
    /* checkAction4Pressed */ {P, &gamepad_map, 0, kNone, nullptr, &key_action4},
    /* checkAttack         */ {H, &gamepad_attack, 0, kNone, nullptr, &key_attack},
    /* checkAttackPressed  */ {P, &gamepad_attack, 0, kNone, nullptr, &key_attack},
    /* checkAttackReleased */ {R, &gamepad_attack, 0, kNone, nullptr, &key_attack},
    /* checkAttack2        */ {H, &gamepad_altatk, 0, kNone, nullptr, &key_attack2},
    /* checkAttack2Released*/ {R, &gamepad_altatk, 0, kNone, nullptr, &key_attack2},
    /* checkStartPressed   */ {P, &gamepad_start, 0, kNone, nullptr, &key_start},
    /* checkEscapePressed  */ {P, &gamepad_select, 0, kNone, nullptr, nullptr},
};

// Whether the stick of a held test leans far enough. A negative lean counts only for a
// real axis value; a positive one is the plain value comparison.
bool StickLeans(const InputTest& test, CInstance* self, CInstance* other) {
    const Value value = gamepad_axis_value(self, other, gamepad_device(global), test.axis);
    if (test.lean == Lean::Positive) return value >= gamepad_axis_limit(global);
    return value.IsReal() && value <= -gamepad_axis_limit(global).Get();
}

Value Answer(const InputTest& test, CInstance* self, CInstance* other) {
    const Value device = gamepad_device(global);
    const Value button = (*test.button)(global);
    const Value key = test.key != nullptr ? (*test.key)(global).Get() : Value(vk_escape);
    switch (test.kind) {
    case Kind::Held:
        if (gamepad_button_check(self, other, device, button)) return 1;
        if (test.lean != Lean::None && StickLeans(test, self, other)) return 1;
        return static_cast<bool>(keyboard_check(self, other, key));
    case Kind::Pressed:
        if (gamepad_button_check_pressed(self, other, device, button)) return 1;
        if (test.counter != nullptr && (*test.counter)(global) == 1) return 1;
        return keyboard_check_pressed(self, other, key);
    case Kind::Released:
        if (gamepad_button_check_released(self, other, device, button)) return 1;
        return keyboard_check_released(self, other, key);
    }
    return 0;
}

} // namespace

// Each test takes no arguments and answers 1 or 0 for its action.
#define INPUT_TEST(action)                                                                      \
    RValue* vtl_Script_##action(CInstance* self, CInstance* other, RValue* result, int argc,    \
                                RValue** argv) {                                                \
        Script s(__func__, result, argc, argv);                                                 \
        return s.Return(Answer(kTests[static_cast<int>(Row::action)], self, other));                                   \
    }

INPUT_TEST(checkConfirmPressed)
INPUT_TEST(checkCancelPressed)
INPUT_TEST(checkOption)
INPUT_TEST(checkOptionPressed)
INPUT_TEST(checkRight)
INPUT_TEST(checkRightStick)
INPUT_TEST(checkRightPressed)
INPUT_TEST(checkLeft)
INPUT_TEST(checkLeftStick)
INPUT_TEST(checkLeftPressed)
INPUT_TEST(checkUp)
INPUT_TEST(checkUpStick)
INPUT_TEST(checkUpPressed)
INPUT_TEST(checkDown)
INPUT_TEST(checkDownStick)
INPUT_TEST(checkDownPressed)
INPUT_TEST(checkJump)
INPUT_TEST(checkJumpPressed)
INPUT_TEST(checkJumpReleased)
INPUT_TEST(checkAction1Pressed)
INPUT_TEST(checkAction2Pressed)
INPUT_TEST(checkAction3Pressed)
INPUT_TEST(checkAction4)
INPUT_TEST(checkAction4Pressed)
INPUT_TEST(checkAttack)
INPUT_TEST(checkAttackPressed)
INPUT_TEST(checkAttackReleased)
INPUT_TEST(checkAttack2)
INPUT_TEST(checkAttack2Released)
INPUT_TEST(checkStartPressed)
INPUT_TEST(checkEscapePressed)

#undef INPUT_TEST
