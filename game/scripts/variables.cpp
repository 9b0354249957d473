// The shared globals: their start values at start-up, and the two resets that bring a
// running game back to a clean state (restart and stop call both, reload first).
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

// Start-up walks constant tables of name and number pairs into the global scope, with separate
// lines for values that are texts, created resources or copies of other globals. Two resets then
// work on the same globals: the lighter one refills health, removes the player and dialogue
// objects and empties the dialogue queue, while the full one also returns health, money, timers,
// area and progress flags to new-game values. Neither reset touches the settings or key bindings.
const Var string_map("string_map"), input_mode("input_mode"), game_build_type("game_build_type"),
    pause_surface("pause_surface"), language("language"), area_name("area_name");
const Var player_hp("player_hp"), player_maxhp("player_maxhp"), player_money("player_money"),
    player_dead("player_dead"), player_invul("player_invul"), player_hurt("player_hurt"),
    player_candoublejump("player_candoublejump"), money_queue("money_queue"),
    attack_buff_timer("attack_buff_timer"), defense_buff_timer("defense_buff_timer");
const Var sys_gameover("sys_gameover"), sys_paused("sys_paused"),
    sys_paused_override("sys_paused_override"), sys_ingame("sys_ingame"), dialog("dialog"),
    cutscene("cutscene"), transition("transition"), fade("fade"), map_update("map_update"),
    room_count("room_count"), sys_dialog_next("sys_dialog_next"),
    sys_dialog_queue("sys_dialog_queue");
// Unlike the handles above, these are applied to the oMain instances in resetVariables, not to the
// global scope.
const Var gameover_step("gameover_step"), gameover_select("gameover_select"),
    pause_select("pause_select"), camx_vel("camx_vel"), camy_vel("camy_vel"),
    fade_alpha("fade_alpha");
const Var kb_jump("kb_jump"), kb_attack("kb_attack"), kb_confirm("kb_confirm"),
    kb_cancel("kb_cancel");

constexpr int32_t kViewWidth = 320;
constexpr int32_t kViewHeight = 240;
// Used for both current and maximum health, so a reset game starts with a full bar.
constexpr int32_t kStartHp = 30;
const char* const kHomeArea = "Tessaly";

// The value is a double, so text globals such as language and area_name can't go in these tables.
struct Start {
    Var global;
    double value;
};

// The system globals after input_mode, in this order; the texts, the pause surface and
// the music handle have their own lines in loadVariables.
const Start kSettings[] = {
    {Var("vsync"), 0},
    {Var("vibration_settings"), 1},
    {Var("vertexbuffermethod"), 1},
    {Var("insane_dif"), 0},
    {Var("graphic_settings"), 1},
    {Var("sys_window_zoom"), 1},
    {Var("screenshake_settings"), 1},
    {Var("sys_sfx_volume"), 10},
    {Var("sys_bgm_volume"), 10},
    {Var("sys_bgm_target"), 0},
    {Var("sys_bgm_fade"), 0},
    {Var("sys_ingame"), 0},
    {Var("sys_paused"), 0},
    {Var("sys_paused_override"), 0},
    {Var("sys_debug"), 0},
    {Var("sys_screen_shake"), 0},
    {Var("sys_screen_shake_x"), 0},
    {Var("sys_screen_shake_y"), 0},
    {Var("sys_gameover"), 0},
    {Var("sys_xview"), 0},
    {Var("sys_yview"), 0},
    {Var("sys_freeze"), 0},
    {Var("sys_showmap"), 0},
};
const Start kAfterLanguage[] = {{Var("loading"), 0}, {Var("bgm"), -1}};
const Start kAfterSurface[] = {
    {Var("cutscene"), 0}, {Var("transition"), 0}, {Var("trans_x"), 0},
    {Var("trans_y"), 0},  {Var("trans_to"), 0},
};

// The stored keyboard bindings (virtual-key codes), in this order.
const Start kBindings[] = {
    {Var("kb_up"), 38},      {Var("kb_down"), 40},     {Var("kb_left"), 37},
    {Var("kb_right"), 39},   {Var("kb_start"), 16},    {Var("kb_option"), 16},
    {Var("kb_jump"), 65},    {Var("kb_attack"), 83},   {Var("kb_attack2"), 68},
    {Var("kb_action1"), 81}, {Var("kb_action2"), 87},  {Var("kb_action3"), 69},
    {Var("kb_action4"), 9},
};

// Writes the half-open range in table order, so an empty range writes nothing and a name listed
// twice would keep its later value.
void Assign(const Start* first, const Start* last) {
    // The first "global" is the row's variable handle, the one in parentheses is the scope it is
    // written to.
    for (; first != last; ++first)
        first->global(global) = first->value;
}

} // namespace

RValue* vtl_Script_loadVariables(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    string_map(global) = ds_map_create(self, other);
    // game_build_type must be set before this script runs, because it alone decides between input
    // mode 2 and 1.
    const bool console = game_build_type(global) == Value("PS4") || game_build_type(global) == Value("VITA");
    input_mode(global) = console ? 2 : 1;
    Assign(std::begin(kSettings), std::end(kSettings));
    language(global) = "en";
    Assign(std::begin(kAfterLanguage), std::end(kAfterLanguage));
    pause_surface(global) = surface_create(self, other, kViewWidth, kViewHeight);
    Assign(std::begin(kAfterSurface), std::end(kAfterSurface));
    area_name(global) = kHomeArea;
    Assign(std::begin(kBindings), std::end(kBindings));
    // Must follow the bindings table, since both lines read what it has just stored: confirm
    // becomes 65 and cancel 83.
    kb_confirm(global) = kb_jump(global);
    kb_cancel(global) = kb_attack(global);
    Call(vtl_Script_areaNameScript, self, other);
    Call(vtl_Script_stringMapPreload, self, other);
    return s.Return();
}

// Relies on player_maxhp and sys_dialog_queue already being set, as loadVariables assigns neither
// itself. Money, flags and area are left alone.
RValue* vtl_Script_reloadVariables(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    // Refills to the current maximum, so 12 of 45 becomes 45; when resetVariables follows, both
    // values drop to 30.
    player_hp(global) = player_maxhp(global);
    sys_gameover(global) = 0;
    sys_paused(global) = 0;
    // Inside the loop self is the visited instance, so this destroys each player object and not
    // the caller.
    for (With w(self, other, oPlayer); w.Next();) instance_destroy(self, other);
    for (With w(self, other, oDialog); w.Next();) instance_destroy(self, other);
    dialog(global) = 0;
    sys_dialog_next(global) = 0;
    // Empties the queue but keeps its handle valid for later use.
    ds_queue_clear(self, other, sys_dialog_queue(global));
    return s.Return();
}

RValue* vtl_Script_resetVariables(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (With w(self, other, oMain); w.Next();) {
        gameover_step(self) = 0;
        gameover_select(self) = 0;
        pause_select(self) = 0;
        camx_vel(self) = 0;
        camy_vel(self) = 0;
        fade_alpha(self) = 0;
    }
    map_update(global) = 0;
    sys_gameover(global) = 0;
    sys_paused_override(global) = 0;
    sys_paused(global) = 0;
    sys_ingame(global) = 0;
    room_count(self) = 0;
    player_dead(global) = 0;
    player_hp(global) = kStartHp;
    player_maxhp(global) = kStartHp;
    player_money(global) = 0;
    player_invul(global) = 0;
    player_hurt(global) = 0;
    // The one player value here that starts switched on instead of at zero.
    player_candoublejump(global) = 1;
    money_queue(global) = 0;
    attack_buff_timer(global) = 0;
    defense_buff_timer(global) = 0;
    for (With w(self, other, oDialog); w.Next();) instance_destroy(self, other);
    ds_queue_clear(self, other, sys_dialog_queue(global));
    sys_dialog_next(global) = 0;
    fade(global) = 0;
    // While this is non-zero, TalkSignDraw creates no talk signs and existing ones aren't drawn.
    dialog(global) = 0;
    cutscene(global) = 0;
    transition(global) = 0;
    area_name(global) = kHomeArea;
    // Clears all 256 flags and rewrites the two non-zero defaults, which also drops what earlier
    // playthroughs added: a damage factor raised from 1.2 to 1.7 returns to 1.2.
    Call(vtl_Script_resetEvents, self, other);
    // The queue was cleared above and resetEvents writes only flags, so the logged size is 0.
    show_debug_message(self, other,
                       Value("Variables are reset ") + string(ds_queue_size(self, other, sys_dialog_queue(global))));
    return s.Return();
}
