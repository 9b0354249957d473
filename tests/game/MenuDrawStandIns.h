// Stand-ins for the controller's HUD and menu drawing scripts while the game does not build
// them yet: each counts its calls and runs the drawing a test hands it (none by default)
// with the controller as self. They keep out of ScriptCalls(), since they run every frame.
#pragma once

#include <functional>

class CInstance;

struct MenuDrawing {
    int hudCalls = 0;
    int menuCalls = 0;
    std::function<void(CInstance* self)> hud;   // run by mainDrawHUD
    std::function<void(CInstance* self)> menus; // run by mainDrawMenus
};

// The stand-ins' state; reset it in a test's set-up.
MenuDrawing& MenuDrawStandIns();
