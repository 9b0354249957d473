// The in-game menus: the map overlay shown while the map button is held, the pause screen
// with its five pages and their sub-menus, and the game-over menu. This decides which menu
// is open and what a page change resets; the sub-menus keep their own cursors.
#include "../objects/oMain_stages.h"
#include "settings_menu.h"
#include "menu_input.h"
#include "vtl.h"

#include <initializer_list>
#include <iterator>

using namespace vtl;

namespace {

// Runs the player's menus one step at a time from MainMenuStage: the held map first, then either
// the game-over menu, a small reset while only the story runs, or the pause screen. The open page
// is the number in pause_menu on the calling instance, while the globals sys_paused,
// sys_paused_override and sys_showmap tell the rest of the game what is held or shown. In the
// pause screen Start is read first, then the current page runs, and cancel comes last, so cancel
// sees a page change made earlier in the same step. The player's position and item are copied
// before the game is paused, since the pages work from those copies while the player is
// deactivated.
const Var sys_ingame("sys_ingame"), sys_gameover("sys_gameover"), player_dead("player_dead"),
    sys_paused("sys_paused"), sys_paused_override("sys_paused_override"),
    sys_showmap("sys_showmap"), mapoffset_x("mapoffset_x"), mapoffset_y("mapoffset_y"),
    mappos_x("mappos_x"), mappos_y("mappos_y"), room("room"), room_width("room_width"),
    room_height("room_height"), x("x"), y("y"), item("item");
// These are kept on the calling instance, the one pauseGame leaves running, so they last through
// the pause. The exceptions are current_menu, alpha3 and alpha4, which are written on oMainMenu.
const Var pause_menu("pause_menu"), pause_select("pause_select"), px("px"), py("py"),
    pitem("pitem"), can_lang_change("can_lang_change"), pause_select_option("pause_select_option"),
    pause_select_y("pause_select_y"), item_pos("item_pos"), equip_pos("equip_pos"),
    scroll_pos("scroll_pos"), keyitem_pos("keyitem_pos"), inv_current("inv_current"),
    swap_mode("swap_mode"), item_selected("item_selected"), equip_selected("equip_selected"),
    text_offset1("text_offset1"), icon_yoffset("icon_yoffset"),
    pause_menu0_alpha("pause_menu0_alpha"), pause_menu0_alpha2("pause_menu0_alpha2"),
    pause_menu0_alpha3("pause_menu0_alpha3"), map_alpha("map_alpha"),
    settings_alpha1("settings_alpha1"), rtts_option("rtts_option"), rtts_alpha("rtts_alpha"),
    cursor_step("cursor_step"), fullscreen_hack_alpha("fullscreen_hack_alpha"),
    gameover_select("gameover_select"), gameover_select_y("gameover_select_y"),
    current_menu("current_menu"), alpha3("alpha3"), alpha4("alpha4");
const Var language("language"), input_mode("input_mode"), sys_bgm_volume("sys_bgm_volume"),
    new_language("new_language"), new_input_mode("new_input_mode");

// The pages of pause_menu.
constexpr int32_t kMain = 0, kInventory = 1, kKeyItems = 2, kMap = 3, kSettings = 4,
                  kReturnToTitle = 5, kControls = 6;
// The main page's five choices, 0 to 4, open pages 1 to 5.
constexpr int32_t kLastChoice = 4;
// The game-over choices.
constexpr int32_t kRestart = 0, kTitle = 1, kQuit = 2;

// One room screen of 320 by 240 is one map cell of 8 by 8; CentreMap converts between the two.
constexpr double kCellWidth = 320, kCellHeight = 240, kCellSize = 8;
// Where the top left corner of the player's cell lands once the map is centred.
constexpr double kMapCentreX = 156, kMapCentreY = 116;
// Added once per step, so a fade from 0 takes about ten steps.
constexpr double kAlphaStep = 0.1;
// The resting value of text_offset1: a changed choice sets it to 0 and it climbs back by 1 per
// step.
constexpr double kTextOffset = 8;
constexpr double kCursorSpeed = 4;
// The value icon_yoffset jumps to on a changed choice, before it falls back to 0.
constexpr double kIconBounce = 3;

// Rooms where only the story runs: the intro, the staff roll and the endings.
const int32_t kStoryObjects[] = {oStaffRoll, ending01_NPC, ending02_NPC, ngplus_NPC};

// Called when the pause screen opens, when it closes, and when a cancelled page other than return
// to title goes back to the main page.
void PolishVars(CInstance* self, CInstance* other) {
    Call(vtl_Script_scrMainPausePolishVars, self, other);
}
// Also true while a dialogue is open: isCutscene tests the globals dialog and cutscene, and either
// one at 1 or more is enough.
bool Cutscene(CInstance* self, CInstance* other) {
    return static_cast<bool>(Call(vtl_Script_isCutscene, self, other));
}

// True in the intro room or while one of the story objects exists; it keeps both the map overlay
// and the pause screen from opening.
bool StoryOnly(CInstance* self, CInstance* other) {
    if (room(self) == rmIntro) return true;
    for (int32_t object : kStoryObjects)
        if (instance_exists(self, other, object)) return true;
    return false;
}

// Centres the map on the room screen that holds (at_x, at_y); a point beyond the room
// counts as its last screen.
void CentreMap(CInstance* self, const Value& at_x, const Value& at_y) {
    // Rounding up counts a partly filled screen: a room 1000 wide has ceil(3.125) = 4 columns, so
    // the last is 3.
    const Value last_column = ceil(room_width(self) / Value(kCellWidth)) - 1;
    const Value last_row = ceil(room_height(self) / Value(kCellHeight)) - 1;
    // The outer max keeps a point left of the room in column 0. In a room of 960 by 480 the point
    // (700, 250) gives column 2 and row 1.
    const Value column = max(0, min(floor(at_x / Value(kCellWidth)), last_column));
    const Value row = max(0, min(floor(at_y / Value(kCellHeight)), last_row));
    // The room's own map position is added before scaling. With column 2 and mappos_x 5 the offset
    // is 156 - 8 * 7 = 100, which puts that cell at the centre.
    mapoffset_x(global) = kMapCentreX - kCellSize * (column + mappos_x(global));
    mapoffset_y(global) = kMapCentreY - kCellSize * (row + mappos_y(global));
}

void MapOverlay(CInstance* self, CInstance* other) {
    // False while the game is paused, so the block below cannot clear the sys_showmap that the
    // pause screen's map page sets.
    const bool normal_play = sys_ingame(global) > 0.5 && !(sys_gameover(global) > 0.5) &&
                             !StoryOnly(self, other) && sys_paused_override(global) == 0 &&
                             player_dead(global) == 0 && sys_paused(global) == 0;
    if (normal_play) {
        // The map is centred only on the step of the press; it does not follow the player while
        // the button stays held.
        if (Pressed(vtl_Script_checkAction4Pressed, self, other) && !Cutscene(self, other) &&
            instance_exists(self, other, oPlayer)) {
            px(self) = x(oPlayer);
            py(self) = y(oPlayer);
            CentreMap(self, px(self), py(self));
        }
        // Tested anew each step, so a dialogue or cutscene that begins with the button held takes
        // the else branch and hides the map.
        if (Pressed(vtl_Script_checkAction4, self, other) && !Cutscene(self, other)) {
            if (instance_exists(self, other, oPlayer)) sys_showmap(global) = 1;
        } else {
            sys_showmap(global) = 0;
            map_alpha(self) = 0;
        }
    }
    // Death makes normal_play false, so the release branch above no longer runs and the map has to
    // be hidden here.
    if (player_dead(global) == 1) {
        sys_showmap(global) = 0;
        map_alpha(self) = 0;
    }
}

// One key is handled per step, down before up before confirm. The choice wraps: down from 2 gives
// 0 and up from 0 gives 2.
void GameOverMenu(CInstance* self, CInstance* other) {
    if (Pressed(vtl_Script_checkDownPressed, self, other)) {
        if (gameover_select(self) >= kQuit)
            gameover_select(self) = kRestart;
        else
            gameover_select(self) += 1;
        Play(self, other, sndUIchoice2);
        gameover_select_y(self) = 0;
    } else if (Pressed(vtl_Script_checkUpPressed, self, other)) {
        if (gameover_select(self) <= kRestart)
            gameover_select(self) = kQuit;
        else
            gameover_select(self) -= 1;
        Play(self, other, sndUIchoice2);
        gameover_select_y(self) = 0;
    } else if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        if (gameover_select(self) == kRestart)
            Call(vtl_Script_gameRestart, self, other);
        else if (gameover_select(self) == kTitle)
            Call(vtl_Script_gameStop, self, other);
        else if (gameover_select(self) == kQuit)
            game_end(self, other);
    }
}

// Start opens the pause screen with a player in the room, and closes it from the main page.
void StartButton(CInstance* self, CInstance* other) {
    if (!Pressed(vtl_Script_checkStartPressed, self, other) || sys_paused_override(global) != 0 ||
        player_dead(global) != 0)
        return;
    // This branch must finish its reads of the player and of oDialog before pauseGame, which
    // deactivates them; a deactivated instance is no longer found by instance_exists.
    if (sys_paused(global) == 0 && instance_exists(self, other, oPlayer)) {
        fullscreen_hack_alpha(self) = 0;
        Play(self, other, sndUIopen);
        PolishVars(self, other);
        pause_menu(self) = kMain;
        pause_select(self) = 0;
        pause_select_option(self) = 0;
        px(self) = x(oPlayer);
        py(self) = y(oPlayer);
        // OpenChosenPage tests this copy to decide whether the inventory may open.
        pitem(self) = item(oPlayer);
        if (instance_exists(self, other, oDialog)) {
            show_debug_message(self, other,
                               "Dialog text is on screen, disable LANGUAGE SELECTION");
            can_lang_change(self) = 0;
        } else {
            can_lang_change(self) = 1;
        }
        // Sets sys_paused to 1 at once, so PauseScreen goes on to run the main page in this same
        // step.
        Call(vtl_Script_pauseGame, self, other);
    } else if (div(sys_paused(global), 1).Real() > 0 && pause_menu(self) == kMain) {
        // Only an open pause screen closes: without a player start would otherwise play the
        // close sound and wake every instance over a screen that never opened.
        fullscreen_hack_alpha(self) = 0;
        Play(self, other, sndUIcancel3);
        PolishVars(self, other);
        Call(vtl_Script_unpauseGame, self, other);
    }
}

// Each value stops at its own limit except cursor_step, which grows by 4 per step without a bound
// here.
void AnimateMainPage(CInstance* self, CInstance* other) {
    if (icon_yoffset(self) > 0)
        icon_yoffset(self) = Call(vtl_Script_approach, self, other, icon_yoffset(self), 0, 1);
    // Values already at 1 are left alone, so resetting one of the three fades in just that part
    // again.
    for (const Var* alpha : {&pause_menu0_alpha3, &pause_menu0_alpha2, &pause_menu0_alpha})
        if ((*alpha)(self) < 1) (*alpha)(self) += kAlphaStep;
    if (text_offset1(self) < kTextOffset)
        text_offset1(self) =
            Call(vtl_Script_approach, self, other, text_offset1(self), kTextOffset, 1);
    cursor_step(self) += kCursorSpeed;
}

void OpenSettings(CInstance* self) {
    pause_menu(self) = kSettings;
    settings_alpha1(self) = 0;
    // Done on every opening, so the page does not start from copies left by an earlier visit.
    LoadSettingsMenuCopies(self);
    pause_select_option(self) = 0;
    pause_select_y(self) = 0;
}

// Choice n opens page n + 1: choice 2 opens kMap, which is 3. A page's cursors are reset before
// pause_menu names it, and its own step first runs on the next step.
void OpenChosenPage(CInstance* self, CInstance* other) {
    switch (pause_select(self).Int()) {
    case 0: // inventory, closed while the player uses an item
        if (pitem(self) == 0) {
            item_pos(self) = -1;
            equip_pos(self) = 0;
            swap_mode(self) = 0;
            scroll_pos(self) = -1;
            item_selected(self) = -1;
            equip_selected(self) = -1;
            Call(vtl_Script_inventoryCount, self, other);
            // CancelButton leaves the inventory only while this is 0, so a fresh page can be
            // cancelled straight away.
            inv_current(self) = 0;
            pause_menu(self) = kInventory;
        } else {
            Play(self, other, sndDenied);
        }
        break;
    case 1: // key items
        scroll_pos(self) = 0;
        keyitem_pos(self) = 0;
        equip_pos(self) = 0;
        swap_mode(self) = 0;
        Call(vtl_Script_inventoryCount, self, other);
        inv_current(self) = 0;
        pause_menu(self) = kKeyItems;
        break;
    case 2: // map
        pause_menu(self) = kMap;
        // Uses the position stored when Start was pressed, as the player is deactivated by now.
        CentreMap(self, px(self), py(self));
        sys_showmap(global) = 1;
        break;
    case 3:
        OpenSettings(self);
        break;
    case 4:
        pause_menu(self) = kReturnToTitle;
        break;
    default:
        break;
    }
}

void MainPage(CInstance* self, CInstance* other) {
    const bool right = Pressed(vtl_Script_checkRightPressed, self, other);
    // Left is read only when right is not pressed, so pressing both moves right.
    const bool left = !right && Pressed(vtl_Script_checkLeftPressed, self, other);
    if (right || left) {
        // The choice wraps at both ends: right from 4 gives 0, left from 0 gives 4.
        if (right)
            pause_select(self) = pause_select(self) >= kLastChoice ? Value(0) : pause_select(self) + 1;
        else
            pause_select(self) = pause_select(self) <= 0 ? Value(kLastChoice) : pause_select(self) - 1;
        Play(self, other, sndUIchoice2);
        // These three resets restart the animation for the new choice; AnimateMainPage has already
        // run this step, so it moves them from the next one.
        text_offset1(self) = 0;
        pause_menu0_alpha(self) = 0;
        icon_yoffset(self) = kIconBounce;
    } else if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        OpenChosenPage(self, other);
    }
}

// Hands the step to the open page. The controls page, 6, is not among the pages the main page's
// choices open.
void SubPage(CInstance* self, CInstance* other) {
    switch (pause_menu(self).Int()) {
    case kInventory:
        Call(vtl_Script_StepInventoryMenu, self, other);
        break;
    case kKeyItems:
        Call(vtl_Script_StepInventoryKeyItem, self, other);
        break;
    case kMap:
        Call(vtl_Script_updateMap, self, other);
        if (map_alpha(self) < 1) map_alpha(self) += kAlphaStep;
        break;
    case kSettings:
        Call(vtl_Script_StepSettingsMenu, self, other);
        break;
    case kReturnToTitle:
        Call(vtl_Script_mainStepReturnToTitleConfirm, self, other);
        break;
    case kControls:
        Call(vtl_Script_StepControlsMenu, self, other);
        break;
    default:
        break;
    }
}

// Runs after the page's own step and reads pause_menu afresh: if confirm has just opened a page
// and cancel is pressed in the same step, that page is the one cancelled.
void CancelButton(CInstance* self, CInstance* other) {
    if (!Pressed(vtl_Script_checkCancelPressed, self, other)) return;
    switch (pause_menu(self).Int()) {
    case kMain:
        fullscreen_hack_alpha(self) = 0;
        PolishVars(self, other);
        Call(vtl_Script_unpauseGame, self, other);
        break;
    // StepInventoryMenu has already run this step, so any change it made to inv_current on this
    // press counts in the test below.
    case kInventory:
        Play(self, other, sndUIcancel2);
        // Inside a selection the inventory handles the cancel itself.
        if (inv_current(self) == 0) {
            PolishVars(self, other);
            pause_menu(self) = kMain;
        }
        break;
    case kKeyItems:
        Play(self, other, sndUIcancel2);
        PolishVars(self, other);
        pause_menu(self) = kMain;
        break;
    case kMap:
        Play(self, other, sndUIcancel2);
        PolishVars(self, other);
        // The overlay code does not run while paused, so the map must be switched off here or it
        // would stay on behind the main page.
        sys_showmap(global) = 0;
        pause_menu(self) = kMain;
        break;
    case kSettings:
        Play(self, other, sndUIcancel2);
        // The music goes back to the stored volume.
        Call(vtl_Script_setBGMVolume, self, other, sys_bgm_volume(global));
        pause_menu(self) = kMain;
        pause_select_y(self) = 0;
        settings_alpha1(self) = 0;
        Play(self, other, sndUIcancel2);
        PolishVars(self, other);
        // Inside the loop self stands for each oMainMenu instance in turn, so changes meant for
        // the caller belong outside it.
        for (With w(self, other, oMainMenu); w.Next();) {
            current_menu(self) = 1;
            alpha3(self) = 0;
            alpha4(self) = 0;
        }
        break;
    case kReturnToTitle:
        Play(self, other, sndUIcancel2);
        rtts_option(self) = 0;
        rtts_alpha(self) = 0;
        // Makes this part of the main page fade in again; the other two alphas keep their values.
        pause_menu0_alpha2(self) = 0;
        pause_menu(self) = kMain;
        break;
    default: // the controls page handles its own keys
        break;
    }
}

void PauseScreen(CInstance* self, CInstance* other) {
    StartButton(self, other);
    // Only a whole count is a pause: div turns 0.5 into 0. Since Start opens at exactly 0 and
    // closes from 1 up, a fraction does neither. A message pause also stops the pages here.
    if (!(div(sys_paused(global), 1).Real() > 0) || sys_paused_override(global) > 0.5) return;
    // The return-to-title page shares the main page's animation, so its values keep moving while
    // the confirmation is open.
    if (pause_menu(self) == kMain || pause_menu(self) == kReturnToTitle) AnimateMainPage(self, other);
    if (pause_menu(self) == kMain)
        MainPage(self, other);
    else
        SubPage(self, other);
    CancelButton(self, other);
}

} // namespace

void MainMenuStage(CInstance* self, CInstance* other) {
    // Comes before the sys_ingame test so that a dead player's map is hidden even when the rest is
    // skipped.
    MapOverlay(self, other);
    if (!(sys_ingame(global) > 0.5)) return;
    // Game over is tested first inside, so its menu still works where a story object exists;
    // neither case reaches the pause screen.
    if (sys_gameover(global) > 0.5 || StoryOnly(self, other)) {
        if (sys_gameover(global) > 0.5)
            GameOverMenu(self, other);
        else
            pause_select_y(self) = 0;
        return;
    }
    PauseScreen(self, other);
}
