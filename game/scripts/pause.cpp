// Pausing by deactivation: the pause screen keeps only its caller running, a message
// pause keeps the controller and the item-get and charge effects, the bare pause keeps the
// controller. Unpausing wakes every instance.
#include "vtl.h"

using namespace vtl;

namespace {

const Var sys_paused("sys_paused"), sys_paused_override("sys_paused_override"),
    can_leave("can_leave"), pause_select("pause_select"), draw_update("draw_update"),
    buffer_charge("buffer_charge"), pause_ignore_input("pause_ignore_input"), dialog("dialog"),
    cutscene("cutscene");

// The objects a message pause keeps running, woken in this order.
const int32_t kMessagePauseKeeps[] = {oMain,      itemget_fx_boss, chargefx1,
                                      oItemGetFx1, oItemGetFx2,    oItemGetFx4};

// Reflections stop refreshing while the game is held.
void HoldReflections(CInstance* self, CInstance* other) {
    for (With w(self, other, oReflectiveSurface); w.Next();) draw_update(self) = 0;
}

} // namespace

RValue* vtl_Script_isCutscene(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    // Only whole counts run: 0.9 is no conversation.
    const bool running = div(dialog(global), 1).Real() > 0 || div(cutscene(global), 1).Real() > 0;
    return s.Return(running ? 1 : 0);
}

RValue* vtl_Script_pauseGame(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    sys_paused(global) = 1;
    can_leave(global) = 0;
    pause_select(self) = 0;
    HoldReflections(self, other);
    show_debug_message(self, other, "deactivating everything");
    instance_deactivate_all(self, other, true);
    return s.Return();
}

RValue* vtl_Script_unpauseGame(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    sys_paused(global) = 0;
    // The attack2 press that closed the menu must not reach the player.
    if (buffer_charge(global) <= 0) pause_ignore_input(global) = 1;
    instance_activate_all(self, other);
    return s.Return();
}

RValue* vtl_Script_pauseGeneric(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    sys_paused_override(global) = 1;
    HoldReflections(self, other);
    instance_deactivate_all(self, other, true);
    for (int32_t object : kMessagePauseKeeps)
        instance_activate_object(self, other, object);
    return s.Return();
}

RValue* vtl_Script_unpauseGeneric(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    sys_paused_override(global) = 0;
    instance_activate_all(self, other);
    return s.Return();
}

RValue* vtl_Script_pauseOverride(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    HoldReflections(self, other);
    instance_deactivate_all(self, other, true);
    instance_activate_object(self, other, oMain);
    return s.Return();
}

RValue* vtl_Script_unpauseOverride(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    sys_paused_override(global) = 0;
    instance_activate_all(self, other);
    return s.Return();
}
