// Input set-up: the key bindings from the settings, the gamepad to read, the gamepad layout
// of each input mode, and the confirm and cancel buttons of the platform build.
#include "vtl.h"

#include <string_view>

using namespace vtl;

namespace {

// Each Var here is used as name(global) to read or write a variable in global scope, so
// assignments made in these functions are what the input tests see on their next call.
const Var gamepad_device("gamepad_device"), gamepad_axis_limit("gamepad_axis_limit"),
    input_mode("input_mode"), game_build_type("game_build_type"), language("language");
// Confirm and cancel are absent from the layout tables below. Only
// vtl_Script_setConfirmCancelButtons writes them here, because they depend on build and language
// rather than on input mode.
const Var gamepad_confirm("gamepad_confirm"), gamepad_cancel("gamepad_cancel"),
    gamepad_option("gamepad_option"), gamepad_right("gamepad_right"), gamepad_left("gamepad_left"),
    gamepad_up("gamepad_up"), gamepad_down("gamepad_down"), gamepad_jump("gamepad_jump"),
    gamepad_action1("gamepad_action1"), gamepad_action2("gamepad_action2"),
    gamepad_trigger1("gamepad_trigger1"), gamepad_trigger2("gamepad_trigger2"),
    gamepad_map("gamepad_map"), gamepad_attack("gamepad_attack"), gamepad_altatk("gamepad_altatk"),
    gamepad_start("gamepad_start"), gamepad_select("gamepad_select");
// The pressed tests of the four directions count a value of exactly 1 here as a press, alongside
// the pad button and the key.
const Var gamepad_right_pressed("gamepad_right_pressed"), gamepad_left_pressed("gamepad_left_pressed"),
    gamepad_up_pressed("gamepad_up_pressed"), gamepad_down_pressed("gamepad_down_pressed");
const Var buffer_attack("buffer_attack"), buffer_jump("buffer_jump"), buffer_charge("buffer_charge");

const Var key_confirm("key_confirm"), key_cancel("key_cancel"), key_left("key_left"),
    key_right("key_right"), key_up("key_up"), key_down("key_down"), key_jump("key_jump"),
    key_attack("key_attack"), key_attack2("key_attack2"), key_start("key_start"),
    key_option("key_option"), key_action1("key_action1"), key_action2("key_action2"),
    key_action3("key_action3"), key_action4("key_action4");
// The stored side of the key bindings: this code reads these and never writes them. The input
// tests read the key_ variables instead, so a changed binding has no effect until it is copied
// across.
const Var kb_confirm("kb_confirm"), kb_cancel("kb_cancel"), kb_left("kb_left"), kb_right("kb_right"),
    kb_up("kb_up"), kb_down("kb_down"), kb_jump("kb_jump"), kb_attack("kb_attack"),
    kb_attack2("kb_attack2"), kb_start("kb_start"), kb_option("kb_option"),
    kb_action1("kb_action1"), kb_action2("kb_action2"), kb_action3("kb_action3"),
    kb_action4("kb_action4");

// The gamepad buttons.
constexpr int32_t gp_face1 = 32769, gp_face2 = 32770, gp_face3 = 32771, gp_face4 = 32772,
                  gp_shoulderl = 32773, gp_shoulderr = 32774, gp_shoulderlb = 32775,
                  gp_shoulderrb = 32776, gp_select = 32777, gp_start = 32778, gp_padu = 32781,
                  gp_padd = 32782, gp_padl = 32783, gp_padr = 32784;

// One layout entry. It refers to its Var rather than holding one, so the Var must outlive the
// table; the namespace-scope Vars above do.
struct Binding {
    const Var& variable;
    int32_t button;
};

// Stored key binding -> key variable, in the order they are copied.
const struct {
    const Var& key;
    const Var& stored;
} kKeys[] = {
    {key_confirm, kb_confirm}, {key_cancel, kb_cancel},   {key_left, kb_left},
    {key_right, kb_right},     {key_up, kb_up},           {key_down, kb_down},
    {key_jump, kb_jump},       {key_attack, kb_attack},   {key_attack2, kb_attack2},
    {key_start, kb_start},     {key_option, kb_option},   {key_action1, kb_action1},
    {key_action2, kb_action2}, {key_action3, kb_action3}, {key_action4, kb_action4},
};

// The keyboard-mode layout, which every mode starts from.
const Binding kKeyboardLayout[] = {
    {gamepad_map, gp_select},         {gamepad_right, gp_padr},         {gamepad_left, gp_padl},
    {gamepad_up, gp_padu},            {gamepad_down, gp_padd},          {gamepad_jump, gp_face1},
    {gamepad_action1, gp_face2},      {gamepad_attack, gp_face3},       {gamepad_altatk, gp_face4},
    {gamepad_option, gp_shoulderl},   {gamepad_action2, gp_shoulderr},  {gamepad_trigger1, gp_shoulderrb},
    {gamepad_trigger2, gp_shoulderlb}, {gamepad_start, gp_start},       {gamepad_select, gp_select},
};

// Controller profile A.
const Binding kProfileA[] = {
    {gamepad_jump, gp_face1},        {gamepad_action1, gp_face2},    {gamepad_attack, gp_face3},
    {gamepad_altatk, gp_shoulderr},  {gamepad_option, gp_start},     {gamepad_action2, gp_face4},
    {gamepad_trigger1, gp_shoulderl}, {gamepad_trigger2, gp_shoulderlb},
};

// Controller profile B: action1 on the right shoulder, attack2 on the second face button.
const Binding kProfileB[] = {
    {gamepad_jump, gp_face1},        {gamepad_altatk, gp_face2},        {gamepad_attack, gp_face3},
    {gamepad_action2, gp_face4},     {gamepad_option, gp_start},        {gamepad_action1, gp_shoulderr},
    {gamepad_trigger2, gp_shoulderrb}, {gamepad_trigger1, gp_shoulderl},
};

// Writes just the variables a layout lists and leaves the rest alone. The profiles rely on this:
// they omit the directions, map, start and select, which keep their values from kKeyboardLayout. N
// is deduced from the array, so a table can grow without a count to update.
template <size_t N> void Write(const Binding (&layout)[N]) {
    for (const Binding& b : layout)
        b.variable(global) = b.button;
}

} // namespace

// loadUserInput(): key bindings from the settings, the first connected gamepad, the
// keyboard-mode layout, then the current input mode.
RValue* vtl_Script_loadUserInput(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (const auto& k : kKeys)
        k.key(global) = k.stored(global).Get();
    // Slot 0 remains the device when the search below finds no connected pad or the count is 0, so
    // the input tests have a slot number to query either way.
    gamepad_device(global) = 0;
    const Value count = gamepad_get_device_count(self, other);
    show_debug_message(self, other, Value("gamepad get device count: ") + string(count));
    // Stops at the first connected slot, so the lowest one wins. With a count of 4 and a pad only
    // on slot 2, slots 0 and 1 each log a "not connected" message, then the device becomes 2 and
    // slot 3 is not looked at. The search happens only during this call.
    for (Value i = 0; i < count; i += 1) {
        if (gamepad_is_connected(self, other, i)) {
            gamepad_device(global) = i;
            show_debug_message(self, other, Value("gamepad connected on slot ") + string(i));
            break;
        }
        show_debug_message(self, other, "gamepad not connected!!!!");
    }
    // A stick direction counts as held from half deflection: a reading of 0.5 or more for right
    // and down, -0.5 or less for left and up.
    gamepad_axis_limit(global) = 0.5;
    // Needed here although modes 2 and 3 repeat it, since mode 1 does not set these two buttons.
    Call(vtl_Script_setConfirmCancelButtons, self, other);
    // Must come before the input mode is applied, or it would overwrite the profile. In mode 3,
    // for example, gamepad_action1 is first gp_face2 and then gp_shoulderr, while gamepad_altatk
    // goes from gp_face4 to gp_face2.
    Write(kKeyboardLayout);
    // A 1 left over in any of these would make the matching pressed test answer true without new
    // input.
    gamepad_left_pressed(global) = 0;
    gamepad_right_pressed(global) = 0;
    gamepad_up_pressed(global) = 0;
    gamepad_down_pressed(global) = 0;
    buffer_attack(global) = 0;
    buffer_jump(global) = 0;
    buffer_charge(global) = 0;
    // With a mode other than 2 or 3, the keyboard layout written above stays in force.
    Call(vtl_Script_setInputMode, self, other, input_mode(global).Get());
    return s.Return();
}

// setInputMode(mode): 1 keyboard (the layout stays as it is), 2 and 3 the controller
// profiles. Other values change nothing.
RValue* vtl_Script_setInputMode(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value mode = s.Arg(0);
    // Only logs. Going from mode 2 to 1 through this function alone therefore keeps profile A's
    // buttons; kKeyboardLayout is written only by vtl_Script_loadUserInput.
    if (mode == 1) {
        show_debug_message(self, other, "Input Mode set to: Keyboard");
    } else if (mode == 2) {
        show_debug_message(self, other, "Input Mode set to: Controller Profile A");
        // Picks up the current build and language. Its order relative to the profile does not
        // matter, as no profile lists confirm or cancel.
        Call(vtl_Script_setConfirmCancelButtons, self, other);
        Write(kProfileA);
    } else if (mode == 3) {
        show_debug_message(self, other, "Input Mode set to: Controller Profile B");
        Call(vtl_Script_setConfirmCancelButtons, self, other);
        Write(kProfileB);
    }
    return s.Return();
}

// setConfirmCancelButtons(): the first face button confirms and the second cancels, except
// on the "PS4" build in Japanese, where the two swap.
RValue* vtl_Script_setConfirmCancelButtons(CInstance* self, CInstance* other, RValue* result,
                                           int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value build = game_build_type(global);
    // Without a build name, both buttons keep their previous values. The same happens for a name
    // other than "PC" or "PS4"; the match is exact, including case.
    if (!build.IsString()) return s.Return();
    // The view makes == compare characters rather than pointers. It refers to text obtained from
    // build, which stays in scope for the whole function.
    const std::string_view type = build.Text();
    if (type == "PC") {
        gamepad_confirm(global) = gp_face1;
        gamepad_cancel(global) = gp_face2;
    } else if (type == "PS4") {
        const Value lang = language(global);
        // The type is checked before the text is read, so a language that is not a string counts
        // as not Japanese.
        const bool japanese = lang.IsString() && std::string_view(lang.Text()) == "ja";
        // Only confirm and cancel swap. Jump stays on gp_face1 in all three layouts, so in
        // Japanese it shares that button with cancel instead of confirm. A later language change
        // takes effect when this function runs again.
        gamepad_confirm(global) = japanese ? gp_face2 : gp_face1;
        gamepad_cancel(global) = japanese ? gp_face1 : gp_face2;
    }
    return s.Return();
}
