/*
 * Both scripts reach their counters and callbacks through one shared object, so what a test sets
 * there takes effect at the script's next call.
 */
#include "MenuDrawStandIns.h"

#include "vtl.h"

MenuDrawing& MenuDrawStandIns() {
    // Lives until the process ends, so counts and callbacks carry over between tests unless reset.
    static MenuDrawing state;
    return state;
}

RValue* vtl_Script_mainDrawHUD(CInstance* self, CInstance*, RValue* result, int argc,
                               RValue** argv) {
    vtl::Script s(__func__, result, argc, argv);
    MenuDrawing& state = MenuDrawStandIns();
    ++state.hudCalls;
    // Calling an empty std::function would throw.
    if (state.hud) state.hud(self);
    return s.Return();
}

RValue* vtl_Script_mainDrawMenus(CInstance* self, CInstance*, RValue* result, int argc,
                                 RValue** argv) {
    vtl::Script s(__func__, result, argc, argv);
    MenuDrawing& state = MenuDrawStandIns();
    // Counted first, so the callback already sees its own call: 1 on the first.
    ++state.menuCalls;
    if (state.menus) state.menus(self);
    return s.Return();
}
