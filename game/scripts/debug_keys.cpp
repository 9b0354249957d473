// The debug console of the main controller, run once in each of its steps. Z switches debug
// mode (sys_debug and the runner's overlay) while the controller's `debug` is 1, which no game
// code sets. In debug mode a row of hot keys changes flags, warps, makes objects, changes the
// frame rate, saves, shakes the screen and zooms the window, and the information panel
// testObjectList is kept under the mouse; two prompts take a command word and a room name.
// Out of debug mode every panel is removed.
#include "vtl.h"

#include <string_view>

using namespace vtl;

namespace {

const Var x("x"), y("y"), mouse_x("mouse_x"), mouse_y("mouse_y"), room_speed("room_speed");
const Var debug("debug"), X("X"), Y("Y"), rm("rm"), map_warp("map_warp"), a("a"),
    hud_visibility("hud_visibility");
const Var cat("cat"), y_vel("y_vel"), usingladder("usingladder"), useladder("useladder");
const Var sys_debug("sys_debug"), player_maxhp("player_maxhp"), player_money("player_money"),
    attack_buff_factor("attack_buff_factor"), attack_buff_timer("attack_buff_timer"),
    sys_screen_shake("sys_screen_shake"), sys_window_zoom("sys_window_zoom"),
    cam_focus("cam_focus"), cam_max_x("cam_max_x"), focus_x("focus_x"), focus_y("focus_y"),
    cutscene("cutscene"), map_grid("map_grid"), map_explored("map_explored"),
    map_width("map_width"), map_height("map_height"), item_crestfragD("item_crestfragD");

// Windows virtual-key codes: the switch key and the first zoom digit.
constexpr int32_t vk_z = 90, vk_1 = 49;

// Progress flags the console changes.
constexpr int32_t kEndingFlag = 96, kCatFormFlag = 118, kDamageFlag = 110, kBugsFoundFlag = 60,
                  kLoopFlag = 98, kFloristFlag = 157, kFragmentsFlag = 174, kSlotFlag = 250;
constexpr int32_t kFirstWarpFlag = 180, kLastWarpFlag = 187;

constexpr double kWhite = 16777215;
constexpr int32_t kMoneyPerStep = 10;
constexpr double kBuddyAbove = 96;

bool HasPlayer(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

bool IsWord(const Value& typed, std::string_view word) {
    return typed.IsString() && std::string_view(typed.Text()) == word;
}

// ---- Command words ----

void Loop(CInstance*, CInstance*) {
    event[kLoopFlag] += 1;
}
void FloraCheck(CInstance* self, CInstance* other) {
    show_message(self, other, string(event[kFloristFlag]));
}
void ResetAchievements(CInstance* self, CInstance* other) {
    steam_reset_all_stats_achievements(self, other);
}
void LedTest(CInstance* self, CInstance* other) {
    Call(vtl_Script_setPS4Led, self, other, kWhite);
}
void AchievementTest(CInstance* self, CInstance* other) {
    if (!(steam_get_achievement(self, other, "ACH_CHOIR") > 0.5))
        steam_set_achievement(self, other, "ACH_CHOIR");
}
void FirstEnding(CInstance* self, CInstance* other) {
    instance_create(self, other, 0, 0, ending01_NPC);
}
void SecondEnding(CInstance* self, CInstance* other) {
    instance_create(self, other, 0, 0, ending02_NPC);
}
void GiveWarps(CInstance* self, CInstance* other) {
    Call(vtl_Script_inventoryGive, self, other, item_crestfragD(global));
    for (int32_t n = kFirstWarpFlag; n <= kLastWarpFlag; ++n)
        event[n] = 1;
}
void UnequipAll(CInstance* self, CInstance* other) {
    Call(vtl_Script_inventoryUnequipAll, self, other);
}
void ShakeLeft(CInstance* self, CInstance* other) {
    Call(vtl_Script_shakeController, self, other, 1, 0, 240);
}
void FollowPlayer(CInstance*, CInstance*) {
    cam_focus(global) = 0;
}
void KeepWithin(CInstance*, CInstance*) {
    cam_focus(global) = 2;
    cam_max_x(global) = 320;
}
void Hold(CInstance*, CInstance*) {
    cam_focus(global) = 3;
    focus_x(global) = 320;
    focus_y(global) = 240;
}
void LowFrameRate(CInstance* self, CInstance*) {
    room_speed(self) = 5;
}
void ToggleCutscene(CInstance*, CInstance*) {
    cutscene(global) = cutscene(global) == 1 ? 0 : 1;
}
void Money(CInstance*, CInstance*) {
    player_money(global) += 1000;
}
void Monster(CInstance* self, CInstance* other) {
    instance_create(self, other, mouse_x(self), mouse_y(self), oBakgirl);
}
// Every map cell that holds a room is marked explored (cells are column, row).
void ShowAll(CInstance* self, CInstance* other) {
    for (double column = 0; map_width(global) > column; ++column)
        for (double row = 0; map_height(global) > row; ++row)
            if (ds_grid_get(self, other, map_grid(global), column, row) != -1)
                ds_grid_set(self, other, map_explored(global), column, row, 1);
    Call(vtl_Script_refreshMap, self, other);
}
void GiveAll(CInstance* self, CInstance* other) {
    Call(vtl_Script_debugGiveAllItems, self, other);
}
void Health16(CInstance*, CInstance*) {
    event[kFragmentsFlag] = 16;
}
void ShowFallSpeed(CInstance* self, CInstance* other) {
    if (HasPlayer(self, other))
        show_message(self, other, Value("oPlayer y_vel: ") + string(y_vel(oPlayer)));
}
void ShowLadder(CInstance* self, CInstance* other) {
    if (HasPlayer(self, other))
        show_message(self, other,
                     string(usingladder(oPlayer)) + Value(", ") + string(useladder(oPlayer)));
}

// The command words in the order they are compared; the first equal word acts. Words are
// matched exactly, letter case and blanks included.
struct Command {
    const char* word;
    void (*act)(CInstance* self, CInstance* other);
};
constexpr Command kCommands[] = {
    {"loop", Loop},
    {"floracheck", FloraCheck},
    {"resetach", ResetAchievements},
    {"ledtest", LedTest},
    {"achtest", AchievementTest},
    {"end01", FirstEnding},
    {"end02", SecondEnding},
    {"givewarp", GiveWarps},
    {"removetest", UnequipAll},
    {"shakeleft", ShakeLeft},
    {"focus0", FollowPlayer},
    {"focus2", KeepWithin},
    {"focus3", Hold},
    {"lowfps", LowFrameRate},
    {"cutscene", ToggleCutscene},
    {"money", Money},
    {"monster", Monster},
    {"showall", ShowAll},
    {"giveall", GiveAll},
    {"health16", Health16},
    {"yvel", ShowFallSpeed},
    {"vely", ShowFallSpeed},
    {"y_vel", ShowFallSpeed},
    {"vel_y", ShowFallSpeed},
    {"ladderstatus", ShowLadder},
    {"ladderstate", ShowLadder},
    {"ladder", ShowLadder},
};

// ---- Hot keys ----

void ToggleEnding(CInstance*, CInstance*) {
    event[kEndingFlag] = event[kEndingFlag] == 0 ? 1 : 0;
}
void WarpToForest(CInstance* self, CInstance* other) {
    Call(vtl_Script_warpTo, self, other, rmForest05, 480, 144);
}
void NewGamePlusTalk(CInstance* self, CInstance* other) {
    instance_create(self, other, x(self), y(self), ngplus_NPC);
}
void Credits(CInstance* self, CInstance* other) {
    room_goto(self, other, rmStaffRoll);
}
void CatBuddy(CInstance* self, CInstance* other) {
    if (!HasPlayer(self, other)) return;
    const Value at_x = x(oPlayer);
    const Value at_y = y(oPlayer) - kBuddyAbove;
    instance_create(self, other, at_x, at_y, oRovaBuddy);
}
// The panel is made at the mouse when there is none, and every panel follows the mouse.
void KeepPanel(CInstance* self, CInstance* other) {
    if (instance_number(self, other, testObjectList) == 0)
        a(self) = instance_create(self, other, mouse_x(self), mouse_y(self), testObjectList);
    x(testObjectList) = mouse_x(self);
    y(testObjectList) = mouse_y(self);
}
void ToggleCatForm(CInstance* self, CInstance* other) {
    if (!HasPlayer(self, other)) return;
    const double form = cat(oPlayer) == 0 ? 1 : 0;
    cat(oPlayer) = form;
    event[kCatFormFlag] = form;
}
void WarpToTestRoom(CInstance* self, CInstance* other) {
    X(self) = 32;
    Y(self) = 0;
    rm(self) = rmTest;
    room_goto(self, other, rm(self));
    x(oPlayer) = X(self);
    y(oPlayer) = Y(self);
}
void CommandPrompt(CInstance* self, CInstance* other) {
    const Value typed = get_string(self, other, "Command:", "");
    for (const Command& command : kCommands)
        if (IsWord(typed, command.word)) {
            command.act(self, other);
            return;
        }
}
// The typed name is looked up among every resource name (objects first), so a name that is
// no room's may still lead to the room of the same index.
void RoomPrompt(CInstance* self, CInstance* other) {
    map_warp(self) = get_string(self, other, "Input Map to Load", "");
    X(self) = 32;
    Y(self) = 32;
    rm(self) = asset_get_index(map_warp(self));
    if (rm(self) != -1 && room_exists(rm(self))) {
        room_goto(self, other, rm(self));
        x(oPlayer) = X(self);
        y(oPlayer) = Y(self);
    } else {
        show_message(self, other, Value("Room '") + map_warp(self) + "' does not exist");
    }
}
void ToggleHud(CInstance* self, CInstance*) {
    hud_visibility(self) = hud_visibility(self) == 1 ? 0 : 1;
}
void DamageMultiplier(CInstance* self, CInstance* other) {
    for (With w(self, other, oPlayer); w.Next();)
        event[kDamageFlag] =
            real(get_string(self, other, "Input value for enemy damage multiplier", ""));
}
void CountBug(CInstance* self, CInstance* other) {
    event[kBugsFoundFlag] += 1;
    show_debug_message(self, other, Value("Total Triangle Bugs: ") + string(event[kBugsFoundFlag]));
}
void AttackBuff(CInstance* self, CInstance* other) {
    for (With w(self, other, oPlayer); w.Next();) {
        attack_buff_factor(global) = 1000000000.0;
        attack_buff_timer(global) = 10000000000.0;
    }
}
void RaiseHealthAndSpeed(CInstance* self, CInstance*) {
    player_maxhp(global) += 1;
    room_speed(self) += 1;
}
void LowerSpeed(CInstance* self, CInstance*) {
    if (room_speed(self) > 1) room_speed(self) -= 1;
}
void SaveIntoSlot(CInstance* self, CInstance* other) {
    Call(vtl_Script_saveGame, self, other, event[kSlotFlag]);
}
void BigShake(CInstance*, CInstance*) {
    sys_screen_shake(global) = 100;
}
void SmallShake(CInstance*, CInstance*) {
    sys_screen_shake(global) = 5;
}
void MoneyRain(CInstance* self, CInstance* other) {
    for (int32_t n = 0; n < kMoneyPerStep; ++n)
        a(self) = instance_create(self, other, mouse_x(self), mouse_y(self), oMoney);
}
// The first of the digit keys 1 to 4 pressed sets the window zoom to its digit.
void Zoom(CInstance* self, CInstance* other) {
    for (int32_t digit = 1; digit <= 4; ++digit)
        if (keyboard_check_pressed(self, other, vk_1 + digit - 1)) {
            sys_window_zoom(global) = digit;
            Call(vtl_Script_applySettings, self, other);
            return;
        }
}

// How a hot key is tested: pressed acts in the step the key goes down, held in every step it
// is down, always in every step (the key is unused).
enum class Test { Pressed, Held, Always };
struct HotKey {
    int32_t key; // Windows virtual-key code
    Test test;
    void (*act)(CInstance* self, CInstance* other);
};
// In the order they are tested; each row acts independently of the others.
constexpr HotKey kHotKeys[] = {
    {76, Test::Pressed, ToggleEnding},     // L
    {74, Test::Pressed, WarpToForest},     // J
    {78, Test::Pressed, NewGamePlusTalk},  // N
    {77, Test::Pressed, Credits},          // M
    {75, Test::Pressed, CatBuddy},         // K
    {0, Test::Always, KeepPanel},          //
    {46, Test::Pressed, ToggleCatForm},    // Delete
    {48, Test::Pressed, WarpToTestRoom},   // 0
    {192, Test::Pressed, CommandPrompt},   // grave accent
    {165, Test::Pressed, RoomPrompt},      // right Alt
    {35, Test::Pressed, ToggleHud},        // End
    {84, Test::Pressed, DamageMultiplier}, // T
    {89, Test::Pressed, CountBug},         // Y
    {85, Test::Pressed, AttackBuff},       // U
    {33, Test::Held, RaiseHealthAndSpeed}, // Page Up
    {34, Test::Held, LowerSpeed},          // Page Down
    {8, Test::Pressed, SaveIntoSlot},      // Backspace
    {79, Test::Pressed, BigShake},         // O
    {80, Test::Held, SmallShake},          // P
    {88, Test::Held, MoneyRain},           // X
    {0, Test::Always, Zoom},               // 1 to 4
};

bool Acts(CInstance* self, CInstance* other, const HotKey& hot) {
    switch (hot.test) {
    case Test::Pressed:
        return static_cast<bool>(keyboard_check_pressed(self, other, hot.key));
    case Test::Held:
        return static_cast<bool>(keyboard_check(self, other, hot.key));
    case Test::Always:
        return true;
    }
    return false;
}

void SwitchDebugMode(CInstance* self, CInstance* other) {
    if (!(debug(self) == 1 && keyboard_check_pressed(self, other, vk_z))) return;
    if (sys_debug(global) > 0.5) {
        sys_debug(global) = 0;
        show_debug_overlay(self, other, false);
    } else {
        sys_debug(global) = 1;
        show_debug_overlay(self, other, true);
    }
}

} // namespace

// debugKeys(): the controller's debug console, once per step with the controller as self.
RValue* vtl_Script_debugKeys(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    SwitchDebugMode(self, other);
    if (sys_debug(global) > 0.5) {
        for (const HotKey& hot : kHotKeys)
            if (Acts(self, other, hot)) hot.act(self, other);
    } else {
        DestroyAll(self, other, testObjectList);
    }
    return s.Return();
}
