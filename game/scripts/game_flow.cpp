// Moving between the title and a playthrough: a new game in a slot (or the test game), the
// restart from the last save after a death, and the stop back to the title.
#include "vtl.h"

using namespace vtl;

namespace {

const Var slot("slot"), p("p"), grounded("grounded");
const Var sys_ingame("sys_ingame"), transition("transition"), game_timer_on("game_timer_on"),
    game_timer("game_timer"), game_timer_freeze("game_timer_freeze"), player_hp("player_hp"),
    player_hp2("player_hp2"), player_maxhp("player_maxhp"), sys_equip("sys_equip"),
    sys_inventory("sys_inventory"), sys_inventory_use("sys_inventory_use"),
    global_death_count("global_death_count"), sys_screen_shake("sys_screen_shake"),
    sys_screen_shake_x("sys_screen_shake_x"), sys_screen_shake_y("sys_screen_shake_y");

constexpr int32_t kSlotFlag = 250;
constexpr int32_t kEquipSlots = 5;
constexpr double kDebugSlot = 1;

// The start of a playthrough in `room`, saved to `gameSlot`.
void Begin(CInstance* self, CInstance* other, int32_t room, const Value& gameSlot) {
    sys_ingame(global) = 1;
    transition(global) = 1;
    game_timer_on(global) = 1;
    game_timer(global) = 0;
    room_goto(self, other, room);
    const Value player = instance_create(self, other, 320, 32, oPlayer);
    p(self) = player;
    grounded(player) = 1;
    player_hp(global) = player_maxhp(global);
    player_hp2(global) = player_maxhp(global);
    Call(vtl_Script_inventoryClear, self, other);
    Call(vtl_Script_resetEvents, self, other);
    Call(vtl_Script_reloadSentences, self, other);
    event[kSlotFlag] = gameSlot;
}

// The running playthrough thrown away: no player, nothing equipped, carried or explored.
void Leave(CInstance* self, CInstance* other) {
    Call(vtl_Script_unpauseGame, self, other);
    for (With w(self, other, oPlayer); w.Next();) instance_destroy(self, other);
    Call(vtl_Script_setPS4Led, self, other, 0);
}
void Unequip(CInstance* self, CInstance* other) {
    for (int32_t i = 0; i < kEquipSlots; ++i) sys_equip(global)[i] = -1;
    ds_list_clear(self, other, sys_inventory(global));
    ds_list_clear(self, other, sys_inventory_use(global));
    Call(vtl_Script_clearMap, self, other);
}
void ResetGlobals(CInstance* self, CInstance* other) {
    Call(vtl_Script_reloadVariables, self, other);
    Call(vtl_Script_resetVariables, self, other);
}

} // namespace

// newGame(slot)
RValue* vtl_Script_newGame(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    slot(self) = s.Arg(0);
    Begin(self, other, rmIntro, slot(self));
    return s.Return();
}

RValue* vtl_Script_newGameDebug(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    Begin(self, other, rmTest, kDebugSlot);
    return s.Return();
}

// Back to the last save of the running slot, keeping the play time up to the death.
RValue* vtl_Script_gameRestart(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    Leave(self, other);
    slot(self) = event[kSlotFlag];
    Unequip(self, other);
    ResetGlobals(self, other);
    Call(vtl_Script_loadGame, self, other, slot(self));
    // A damaged slot file sends the game back to the title, where no play time runs.
    if (game_timer_on(global)) game_timer(global) = game_timer_freeze(global);
    return s.Return();
}

RValue* vtl_Script_gameStop(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    Leave(self, other);
    global_death_count(global) = 0;
    sys_screen_shake(global) = 0;
    sys_screen_shake_x(global) = 0;
    sys_screen_shake_y(global) = 0;
    Unequip(self, other);
    game_timer_on(global) = 0;
    game_timer(global) = 0;
    ResetGlobals(self, other);
    room_goto(self, other, rmMenu);
    return s.Return();
}
