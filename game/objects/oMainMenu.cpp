// The main menu: the publisher logo, the maker logo and the title, then the file list of five
// save slots with the options and quit rows. A page that must wait is left in two halves: the
// step sets the page's negative "leaving" value and alarm 0, the alarm opens the next page.
// The options and controls pages are the settings menu run on the controller.
#include "IO/IO_LoadSave.h"
#include "vtl.h"
#include "../scripts/language_font.h"

#include "../scripts/menu_input.h"

#include <initializer_list>
#include <iterator>

using namespace vtl;

namespace {

const Var image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_blend("image_blend"),
    alarm("alarm"), working_directory("working_directory"), view_xview("view_xview"),
    view_yview("view_yview");
// The numbered alphas each belong to one part of the menu: alpha8 the publisher logo, alpha6 the
// maker logo, alpha7 the title picture, alpha1 the title's texts, alpha3 the file list's
// background, alpha4 its rows, alpha5 an open submenu and alpha2 the pulsing cursor bar.
const Var current_menu("current_menu"), menu_select("menu_select"),
    current_submenu("current_submenu"), submenu_select("submenu_select"),
    current_subsubmenu("current_subsubmenu"), fn1("fn1"), fn2("fn2"), fn3("fn3"), fn4("fn4"),
    fn5("fn5"), timer("timer"), rrdx("rrdx"), rrdy("rrdy"), hollowstep("hollowstep"),
    pubstep("pubstep"), cursor_step("cursor_step"), cursor_clr("cursor_clr"), alpha1("alpha1"),
    increasing2("increasing2"), increase_rate2("increase_rate2"),
    image_alpha_max2("image_alpha_max2"), image_alpha_min2("image_alpha_min2"), alpha2("alpha2"),
    alpha3("alpha3"), alpha4("alpha4"), alpha5("alpha5"), alpha6("alpha6"), alpha7("alpha7"),
    alpha8("alpha8"), f("f"), tpt_wid("tpt_wid");
// Each of these variables bears the name of the key its text is loaded by, so a new text needs
// both a variable here and an entry in kTexts.
const Var sys_ui01("sys_ui01"), sys_ui02("sys_ui02"), sys_ui03("sys_ui03"), sys_dia32("sys_dia32"),
    sys_dia33("sys_dia33"), sys_ui38("sys_ui38"), sys_ui39("sys_ui39"), sys_ui40("sys_ui40"),
    sys_ui50("sys_ui50"), sys_ui51("sys_ui51"), sys_ui52("sys_ui52"), sys_ui53("sys_ui53"),
    sys_ui54("sys_ui54"), sys_ui55("sys_ui55"), sys_ui56("sys_ui56");
const Var bgmTitle("bgmTitle"), bgmFileSelect("bgmFileSelect"), sys_debug("sys_debug"), language("language"), ftDialogue("ftDialogue"),
    sec_alpha("sec_alpha"), sec_alpha2("sec_alpha2"), sys_sfx_volume("sys_sfx_volume"),
    sys_bgm_volume("sys_bgm_volume"), sys_window_zoom("sys_window_zoom"),
    graphic_settings("graphic_settings"), screenshake_settings("screenshake_settings"),
    vibration_settings("vibration_settings"), input_mode("input_mode"),
    new_sfx_volume("new_sfx_volume"), new_bgm_volume("new_bgm_volume"),
    new_window_zoom("new_window_zoom"), new_graphic_settings("new_graphic_settings"),
    new_screenshake_settings("new_screenshake_settings"),
    new_vibration_settings("new_vibration_settings"), new_language("new_language"),
    new_input_mode("new_input_mode"), pause_select_option("pause_select_option"),
    pause_menu("pause_menu"), pause_select_y("pause_select_y");

constexpr double kWhite = 16777215;
constexpr int32_t kSlots = 5;
// These two rows follow directly on the slots, so menu_select is the slot number from 1 to 5.
// kQuitRow is also the number of places the list cursor wraps over, so it must stay the last row.
constexpr int32_t kOptionsRow = 6, kQuitRow = 7;
constexpr const char* kVersion = "v1.06";
constexpr const char* kMakerLine = "A Hollowpine game";

// The pages (values of current_menu).
constexpr int32_t kFileList = 1, kMakerLogo = 2, kOptions = 3, kPublisherLogo = 4, kTitle = 0,
                  kLeavingTitle = -99, kLeavingMaker = -98, kLeavingPublisher = -97,
                  kControls = 101;
constexpr double kTypeMap = 1; // ds_type_map

// Indexed by slot number minus 1. The entries are variable names, not paths: applied to the menu
// instance they give the paths that the create event stored there.
const Var* const kSlotPaths[kSlots] = {&fn1, &fn2, &fn3, &fn4, &fn5};

// The texts the menu loads by their keys, in loading order.
const Var* const kTexts[] = {&sys_ui01, &sys_ui02, &sys_ui03, &sys_dia32, &sys_dia33,
                             &sys_ui38, &sys_ui39, &sys_ui40, &sys_ui50,  &sys_ui51,
                             &sys_ui52, &sys_ui53, &sys_ui54, &sys_ui55,  &sys_ui56};

// The label of a slot whose file cannot be used (its place in the save folder is a link that
// leads out of the folder): the file functions neither read nor write it, so it is neither
// a saved game nor room for a new one.
constexpr const char* kUnusableLabel = "Unusable";

// The settings menu numbers the languages from 1 in this order.
constexpr const char* kLanguages[] = {"en", "ja", "es", "fr", "de", "pt", "ru", "it", "zh", "ko", "da"};

// Slot 3 gives the working directory followed by "slot3.sav". The create event, the delete choice
// and the slot drawing build their paths here, so they agree on the name.
Value SlotFile(CInstance* self, const Value& slot) {
    return working_directory(self).Get() + "slot" + string(slot) + ".sav";
}

// True when the slot's file cannot be used (kUnusableLabel).
bool Unusable(const Value& path) {
    return LoadSave_LeadsOutOfSaveArea(path.Text());
}

// The play time of a save file as hours:minutes:seconds (hours not wrapped). A file that
// cannot be opened, whose first line is no JSON object or whose "timer" is no number shows
// no time played; whatever was opened or decoded is closed and freed.
Value PlayTime(CInstance* self, CInstance* other, const Value& path) {
    // The count stays 0 unless a number is found, which is how each failure below ends in a time
    // of zero.
    Value steps = 0;
    const Value file = file_text_open_read(self, other, path);
    if (file >= 0) {
        // Just the first line is read, and the file is closed before decoding, so no outcome of
        // the decoding can leave it open.
        const Value text = file_text_read_string(self, other, file);
        file_text_close(self, other, file);
        const Value map = json_decode(self, other, text);
        // The result is used as a map only after its handle is known to exist as one; a missing
        // "timer" key is then caught by the is_real test on the value found.
        if (is_real(map) && map >= 0 && static_cast<bool>(ds_exists(self, other, map, kTypeMap))) {
            const Value found = ds_map_find_value(self, other, map, "timer");
            if (is_real(found)) steps = found;
            ds_map_destroy(self, other, map);
        }
    }
    // The timer counts 60 steps to the second, hence 3600 to the minute and 216000 to the hour.
    // For 225000 steps, the seconds are 3750 mod 60 = 30, the minutes 62 mod 60 = 2 and the hours
    // 1.
    const Value seconds = mod(floor(steps / 60), 60);
    const Value minutes = mod(floor(steps / 3600), 60);
    const Value hours = floor(steps / 216000);
    return Call(vtl_Script_padZeroes2, self, other, hours) + ":" +
           Call(vtl_Script_padZeroes2, self, other, minutes) + ":" +
           Call(vtl_Script_padZeroes2, self, other, seconds);
}

// Any of the game's buttons pressed (attack 2 held counts), or any key.
bool AnyKey(CInstance* self, CInstance* other) {
    const ScriptFunction pressed[] = {vtl_Script_checkJumpPressed,    vtl_Script_checkOptionPressed,
                                      vtl_Script_checkAction1Pressed, vtl_Script_checkAction2Pressed,
                                      vtl_Script_checkAction3Pressed, vtl_Script_checkAction4Pressed,
                                      vtl_Script_checkAttackPressed,  vtl_Script_checkAttack2,
                                      vtl_Script_checkStartPressed};
    for (const ScriptFunction check : pressed)
        if (Pressed(check, self, other)) return true;
    // Key code 1 is GameMaker's vk_anykey, so keys that are bound to no game button count as well.
    return static_cast<bool>(keyboard_check_pressed(self, other, 1));
}

// A value that grows by `rate` while it is below `limit`.
void FadeIn(const Ref& value, double limit, double rate) {
    // The limit is tested before the rate is added, so the last step can pass it slightly: the
    // maker logo, with limit 0.95 and rate 0.02, goes from 0.94 to 0.96 and stays there. A
    // negative start acts as a delay.
    if (value < limit) value += rate;
}

// A logo page: it fades in and ends after 200 steps, or at once at a key.
void LogoPage(CInstance* self, CInstance* other, const Var& fade, double limit, const Var& counter,
              int32_t leaving) {
    FadeIn(fade(self), limit, 0.02);
    counter(self) += 1;
    // The test is for equality, so the wait is started once. The change of page also ends the
    // calls to this function, because the step event then takes the leaving branch.
    if (counter(self) == 200) {
        current_menu(self) = leaving;
        alarm(self)[0] = 120;
    }
    // Tested after the counter, so a key on the 200th step replaces the wait of 120 steps with the
    // shorter one of 60.
    if (AnyKey(self, other)) {
        current_menu(self) = leaving;
        alarm(self)[0] = 60;
    }
}

void TitlePage(CInstance* self, CInstance* other) {
    FadeIn(alpha7(self), 1, 0.005);
    if (!AnyKey(self, other)) return;
    // While the title is still fading in, a key only completes the fade, along with the prompt and
    // the effect instances; the return keeps that same press from leaving the page. Another press
    // is needed to go on.
    if (alpha7(self) != 1) {
        alpha1(self) = 1;
        alpha7(self) = 1;
        for (With w(self, other, oTitleScreenFx1); w.Next();) {
            sec_alpha(self) = 1;
            sec_alpha2(self) = 1;
        }
        return;
    }
    Play(self, other, sndPressStart);
    // Within the loop self is the effect instance, so the effects are destroyed and not the menu.
    // After it self is the menu again, and the lines below set the menu's own page and alarm.
    for (With w(self, other, oTitleScreenFx1); w.Next();) instance_destroy(self, other);
    Call(vtl_Script_fadeMusic, self, other);
    // Neither the step nor the draw event has a branch for this value, so for the 60 steps until
    // alarm 0 the menu takes no page input and draws no page.
    current_menu(self) = kLeavingTitle;
    alarm(self)[0] = 60;
}

// The settings menu on the controller starts from the settings in force.
void PrepareSettingsMenu(CInstance* self, CInstance* other) {
    // The new_ values are written to the controller, because the settings menu's step and draw
    // scripts run on that instance. They are copies, so the global settings are not changed here.
    for (With w(self, other, oMain); w.Next();) {
        new_sfx_volume(self) = sys_sfx_volume(global);
        new_bgm_volume(self) = sys_bgm_volume(global);
        new_window_zoom(self) = sys_window_zoom(global);
        new_graphic_settings(self) = graphic_settings(global);
        new_screenshake_settings(self) = screenshake_settings(global);
        new_vibration_settings(self) = vibration_settings(global);
        const Value code = language(global);
        if (is_string(code)) {
            // The list index plus 1 is the menu's number: "es" is at index 2 and becomes 3. A code
            // that is not in the list leaves new_language as it was, so the order and the codes of
            // kLanguages must match the settings menu.
            for (size_t i = 0; i < std::size(kLanguages); ++i)
                if (code == Value(kLanguages[i])) new_language(self) = static_cast<double>(i + 1);
        }
        new_input_mode(self) = input_mode(global);
        pause_select_option(self) = 0;
        pause_menu(self) = 1;
        pause_select_y(self) = 0;
    }
}

// Closes the slot's submenu and its question.
void CloseSubmenus(CInstance* self) {
    // The fade goes back to 0 so that the next submenu fades in from nothing; Animate raises it
    // only while a submenu or its question is open.
    alpha5(self) = 0;
    current_subsubmenu(self) = 0;
    current_submenu(self) = 0;
    submenu_select(self) = 1;
}

// Acts on the confirm button according to how deep the player is. current_submenu is 0 in the
// list, 1 for a slot with a file (load or delete) and 2 for an empty slot (new game);
// current_subsubmenu is 1 while the delete question is open. The branches exclude each other, so a
// press that opens a level does not also answer it.
void Confirm(CInstance* self, CInstance* other) {
    // A slot that cannot be used opens nothing: no saved game to load, no new game over it.
    const Value row = menu_select(self);
    // This covers both opening a slot and confirming a new game, so a slot that has become
    // unusable while its new game choice was open is closed again. The range test must come before
    // the lookup, since rows 6 and 7 have no entry in kSlotPaths.
    if (current_submenu(self) != 1 && row >= 1 && row <= kSlots &&
        Unusable((*kSlotPaths[row.Int() - 1])(self))) {
        Play(self, other, sndUIcancel2);
        CloseSubmenus(self);
        return;
    }
    Play(self, other, sndUIok2);
    if (current_submenu(self) == 0) {
        if (row >= 1 && row <= kSlots) {
            const Var& path = *kSlotPaths[row.Int() - 1];
            // The file is looked for at the moment of the press, not remembered from the create
            // event, so a slot whose file was just deleted opens as an empty one.
            current_submenu(self) = file_exists(self, other, path(self)) ? 1 : 2;
        } else if (row == kOptionsRow) {
            current_menu(self) = kOptions;
            PrepareSettingsMenu(self, other);
        } else if (row == kQuitRow) {
            game_end(self, other);
        }
    } else if (current_submenu(self) == 1) {
        if (current_subsubmenu(self) == 0) {
            // Choosing delete leaves submenu_select at 2, which in the question that follows is
            // the refusal. Pressing confirm twice therefore does not delete; the player has to
            // move the cursor to 1 first.
            if (submenu_select(self) == 1) Call(vtl_Script_loadGame, self, other, menu_select(self));
            else if (submenu_select(self) == 2) current_subsubmenu(self) = 1;
        } else if (current_subsubmenu(self) == 1) {
            if (submenu_select(self) == 1) {
                // The timer entry of the slot is not cleared. It does not show once the file is
                // gone, because DrawSlot looks for the file on each draw and then treats the slot
                // as empty.
                file_delete(self, other, SlotFile(self, menu_select(self)));
                Play(self, other, sndUIdelete);
                CloseSubmenus(self);
            } else if (submenu_select(self) == 2) {
                Play(self, other, sndUIcancel2);
                CloseSubmenus(self);
            }
        }
    } else if (current_submenu(self) == 2) {
        Call(vtl_Script_newGame, self, other, menu_select(self));
    }
}

// Moves a 1-based cursor of `count` places one place, wrapping at the ends.
void Move(const Ref& cursor, int32_t count, int32_t way) {
    // With 7 places, moving down from 7 gives 1 and moving up from 1 gives 7. The cursor must
    // already be within 1 to count, since only the exact end values wrap.
    if (way > 0) cursor = cursor == count ? Value(1) : cursor + 1;
    else cursor = cursor == 1 ? Value(count) : cursor - 1;
}

// Handles one button per step, the first that matches in the order below. Up and down are ignored
// while a submenu is open, because the submenu belongs to the selected row; left and right work
// only in the load and delete submenu and its question, which have two choices.
void FileList(CInstance* self, CInstance* other) {
    FadeIn(alpha3(self), 1, 0.05);
    FadeIn(alpha4(self), 1, 0.025);
    if (Pressed(vtl_Script_checkDownPressed, self, other)) {
        if (current_submenu(self) != 0) return;
        Move(menu_select(self), kQuitRow, 1);
        Play(self, other, sndUIchoice2);
    } else if (Pressed(vtl_Script_checkUpPressed, self, other)) {
        if (current_submenu(self) != 0) return;
        Move(menu_select(self), kQuitRow, -1);
        Play(self, other, sndUIchoice2);
    } else if (Pressed(vtl_Script_checkRightPressed, self, other)) {
        if (current_submenu(self) != 1) return;
        Move(submenu_select(self), 2, 1);
        Play(self, other, sndUIchoice2);
    } else if (Pressed(vtl_Script_checkLeftPressed, self, other)) {
        if (current_submenu(self) != 1) return;
        Move(submenu_select(self), 2, -1);
        Play(self, other, sndUIchoice2);
    } else if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        Confirm(self, other);
    } else if (Pressed(vtl_Script_checkCancelPressed, self, other)) {
        // While the delete question is open current_submenu is still 1, so both blocks run and one
        // press leads from the question straight back to the list.
        if (current_submenu(self) == 1 || current_submenu(self) == 2) {
            Play(self, other, sndUIcancel2);
            alpha5(self) = 0;
            current_submenu(self) = 0;
            submenu_select(self) = 1;
        }
        if (current_subsubmenu(self) == 1) {
            Play(self, other, sndUIcancel2);
            alpha5(self) = 0;
            current_subsubmenu(self) = 0;
        }
    }
}

// The animations every page shares: the submenu's fade, the cursor's turn, the title
// prompt's fade and the cursor bar's pulse.
void Animate(CInstance* self) {
    if (current_submenu(self) == 1 || current_submenu(self) == 2 || current_subsubmenu(self) == 1)
        FadeIn(alpha5(self), 1, 0.05);
    // DrawCursor uses the sine of this count divided by 45 as the cursor's width, so a full turn
    // takes about 283 / 4, or 71 steps.
    cursor_step(self) += 4;
    // The title's texts wait for the picture: alpha1 starts at -2.5 and rises by 0.02, so after
    // the picture is complete another 125 steps pass before the prompt begins to show.
    if (alpha7(self) == 1) FadeIn(alpha1(self), 1, 0.02);
    // The bar's alpha runs between its minimum and maximum. It is set exactly to the limit it
    // reaches before the direction turns, so an overshoot cannot build up.
    if (increasing2(self) == 1) {
        alpha2(self) += increase_rate2(self);
        if (alpha2(self) >= image_alpha_max2(self)) {
            alpha2(self) = image_alpha_max2(self);
            increasing2(self) = 0;
        }
    } else {
        alpha2(self) -= increase_rate2(self);
        if (alpha2(self) <= image_alpha_min2(self)) {
            alpha2(self) = image_alpha_min2(self);
            increasing2(self) = 1;
        }
    }
}

} // namespace

void vtl_Object_oMainMenu_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    current_menu(self) = kPublisherLogo;
    menu_select(self) = 1;
    current_submenu(self) = 0;
    submenu_select(self) = 1;
    current_subsubmenu(self) = 0;
    for (int32_t n = 1; n <= kSlots; ++n)
        (*kSlotPaths[n - 1])(self) = SlotFile(self, n);
    // Each slot gets an entry before any file is looked at, so reading timer at a slot number
    // works for slots without a file too. The play times are read once, here.
    for (int32_t n = 1; n <= kSlots; ++n)
        timer(self)[n] = 0;
    for (int32_t n = 1; n <= kSlots; ++n) {
        const Value path = (*kSlotPaths[n - 1])(self);
        if (file_exists(self, other, path)) timer(self)[n] = PlayTime(self, other, path);
    }
    rrdx(self) = 0;
    rrdy(self) = 0;
    hollowstep(self) = 0;
    pubstep(self) = 0;
    cursor_step(self) = 0;
    cursor_clr(self) = make_colour_rgb(252, 164, 44);
    alpha1(self) = -2.5;
    increasing2(self) = floor(random(2));
    increase_rate2(self) = random(0.005) + 0.002;
    image_alpha_max2(self) = 0.65;
    image_alpha_min2(self) = 0.075;
    // The start lies within the pulse's range: up to 0.575 is added to 0.075, which gives at most
    // 0.65.
    alpha2(self) = random(image_alpha_max2(self) - image_alpha_min2(self)) + 0.075;
    for (const Var* fade : {&alpha3, &alpha4, &alpha5, &alpha6, &alpha7, &alpha8})
        (*fade)(self) = 0;
    // The texts are loaded one step later by alarm 1. The menu opens on the publisher logo, which
    // draws none of them.
    alarm(self)[1] = 1;
}

// Second half of each page change. It goes by the leaving value that the step event set, in the
// order publisher, maker, title, file list; with any other page in force the alarm does nothing.
void vtl_Object_oMainMenu_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (current_menu(self) == kLeavingTitle) {
        current_menu(self) = kFileList;
        Call(vtl_Script_playMusicNoFade, self, other, bgmFileSelect(global));
    } else if (current_menu(self) == kLeavingMaker) {
        current_menu(self) = kTitle;
        // The effect is created only when the title opens, and TitlePage destroys it on leaving,
        // so it does not show over the logos or the file list.
        instance_create(self, other, 32, -32, oTitleScreenFx1);
        Call(vtl_Script_playMusic, self, other, bgmTitle(global));
    } else if (current_menu(self) == kLeavingPublisher) {
        current_menu(self) = kMakerLogo;
    }
}

void vtl_Object_oMainMenu_Alarm_1(CInstance* self, CInstance* other) {
    Event e(__func__);
    // The variable's own name is passed as the key, and the text found is stored in the variable
    // of that name.
    for (const Var* text : kTexts)
        (*text)(self) = Call(vtl_Script_stringGet, self, other, text->Name());
}

void vtl_Object_oMainMenu_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    // Tested before the page is looked at, so these shortcuts work on the logos and the title as
    // well as in the list.
    if (sys_debug(global) == 1) {
        if (Pressed(vtl_Script_checkAttackPressed, self, other)) Call(vtl_Script_newGameDebug, self, other);
        if (Pressed(vtl_Script_checkAttack2, self, other)) Call(vtl_Script_loadGame, self, other, 1);
    }
    Call(vtl_Script_scrInputModeSetGraphics, self, other);
    // One branch runs per step, so a page opened by a branch gets its own first step in the next
    // frame.
    const Value page = current_menu(self);
    if (page == kPublisherLogo) {
        LogoPage(self, other, alpha8, 1, pubstep, kLeavingPublisher);
    } else if (page == kLeavingPublisher) {
        // From a full alpha of 1 the logo is gone after 25 steps, well before alarm 0 comes after
        // 60 or 120.
        alpha8(self) -= 0.04;
    } else if (page == kMakerLogo) {
        LogoPage(self, other, alpha6, 0.95, hollowstep, kLeavingMaker);
    } else if (page == kLeavingMaker) {
        alpha6(self) -= 0.04;
        hollowstep(self) += 1;
        // The count goes on from where the page was left, and a new distortion is picked every
        // seventh step. After the full 200 steps the first comes at 204, as 204 mod 7 is 1.
        if (mod(hollowstep(self), 7) == 1) {
            // The difference of two random numbers lies between -0.1 and 0.1 and is most often
            // near 0. Each is drawn in its own statement because C++ does not fix the order in
            // which the operands of a subtraction are evaluated.
            const Value a = random(0.1);
            const Value b = random(0.1);
            rrdx(self) = a - b;
            const Value c = random(0.05);
            const Value d = random(0.05);
            rrdy(self) = c - d;
        }
    } else if (page == kTitle) {
        TitlePage(self, other);
    } else if (page == kFileList) {
        FileList(self, other);
    } else if (page == kOptions) {
        for (With w(self, other, oMain); w.Next();) Call(vtl_Script_StepSettingsMenu, self, other);
    } else if (page == kControls) {
        for (With w(self, other, oMain); w.Next();) Call(vtl_Script_StepControlsMenu, self, other);
    }
    // Runs on every page, also while one is being left, so the pulse and the cursor's turn never
    // stand still.
    Animate(self);
}

namespace {


// The font of the language in force: the sprite font for every language without its own.
Value LanguageFont(CInstance* self) {
    return language_font::ForLanguage(language(global), ftDialogue(global));
}

// The turning cursor of a submenu at x on the selected row.
void DrawCursor(CInstance* self, CInstance* other, double atX) {
    // Smoothing is on for this one sprite, which is tilted and squeezed, and is turned off again
    // so that what follows is drawn with hard pixels.
    texture_set_interpolation(self, other, 1);
    // Rows are 28 pixels high, so this is the middle of the selected row: 14 for row 1 and 126 for
    // row 5. A negative sine mirrors the sprite, which makes it seem to turn.
    draw_sprite_ext(self, other, sShopCursor, image_index(self), atX, menu_select(self) * 28 - 14,
                    sin(cursor_step(self) / 45), 1, 15, kWhite, alpha5(self));
    texture_set_interpolation(self, other, 0);
}

// Draws the logo three times: stretched, stretched half as much with additive blending, and plain
// on top. The distortion is 0 until the page is being left, so the first two show as ghosts only
// during the fade out. Their lower alphas, 0.55 and 0.25 when the logo is at 0.96, make them
// vanish before it.
void DrawMakerLogo(CInstance* self, CInstance* other) {
    draw_sprite_ext(self, other, sHollowpineLogo, 0, 160, 100, image_xscale(self) * (rrdx(self) + 1),
                    image_yscale(self) + rrdy(self), image_angle(self), image_blend(self), alpha6(self) - 0.41);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sHollowpineLogo, 0, 160, 100, image_xscale(self) * (rrdx(self) * 0.5 + 1),
                    image_yscale(self) + rrdy(self) * 0.5, image_angle(self), image_blend(self),
                    alpha6(self) - 0.71);
    draw_set_blend_mode(self, other, 0);
    draw_sprite_ext(self, other, sHollowpineLogo, 0, 160, 100, 1, 1, 0, kWhite, alpha6(self));
}

void DrawTitle(CInstance* self, CInstance* other) {
    draw_set_alpha(self, other, alpha7(self));
    image_speed(self) = 0.1;
    draw_sprite(self, other, sTitleScreenBG, 0, 0, 0);
    draw_sprite(self, other, sTitleDudo, image_index(self), 187, 190);
    draw_set_blend_mode(self, other, 1);
    draw_set_halign(self, other, 1);
    draw_set_alpha(self, other, alpha1(self));
    draw_set_colour(self, other, cursor_clr(self));
    draw_text(self, other, view_xview(self)[0] + 160, view_yview(self)[0] + 160, sys_ui01(self));
    draw_set_blend_mode(self, other, 0);
    draw_set_font(self, other, ftDialogue(global));
    draw_set_halign(self, other, 0);
    draw_set_alpha(self, other, alpha1(self) - 0.5);
    draw_text(self, other, 295, 225, kVersion);
    draw_set_halign(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw_set_alpha(self, other, alpha1(self) - 0.2);
    draw_text(self, other, view_xview(self)[0] + 160, view_yview(self)[0] + 220, kMakerLine);
    draw_set_blend_mode(self, other, 0);
    // Puts back the font of the language in force, which the draw event stored in f, after the
    // version and the maker line were drawn in ftDialogue.
    draw_set_font(self, other, f(self));
}

void DrawSlot(CInstance* self, CInstance* other, int32_t n) {
    const double textY = 28 * n - 21;
    const bool selected = menu_select(self) == n;
    // Tested first, as in Confirm, so that a slot is shown as what confirming it would find.
    if (Unusable(SlotFile(self, n))) {
        draw_set_alpha(self, other, alpha4(self));
        draw_text(self, other, 16, textY, kUnusableLabel);
    } else if (file_exists(self, other, SlotFile(self, n))) {
        draw_set_alpha(self, other, alpha4(self));
        draw_sprite(self, other, sSaveSlots, n - 1, 7, 28 * n - 27);
        draw_set_alpha(self, other, alpha4(self) - 0.05);
        // The delete question is drawn at the same place as the slot's name, so the name is left
        // out while it is asked.
        const bool asking = current_subsubmenu(self) == 1 && selected;
        if (!asking) draw_text(self, other, 32, textY, sys_ui03(self) + " " + string(n));
        // The play time gives way to the choices only on the selected row. It is aligned to end at
        // 304: a text 80 pixels wide starts at 224.
        if (current_submenu(self) == 0 || !selected) {
            const Value shown = sys_ui51(self) + " " + timer(self)[n].Get();
            tpt_wid(self) = string_width(shown);
            draw_text(self, other, 320 - tpt_wid(self) - 16, textY, shown);
        } else if (current_submenu(self) == 1) {
            draw_set_alpha(self, other, alpha5(self));
            // Choice 1 puts the cursor at 196 and choice 2 at 260, each 6 pixels left of its text
            // at 202 or 266. Moving the texts means changing this formula too.
            DrawCursor(self, other, 64 * submenu_select(self).Real() + 132);
            if (current_subsubmenu(self) == 1) {
                draw_text(self, other, 32, textY, sys_ui50(self));
                draw_text(self, other, 202, textY, sys_dia32(self));
                draw_text(self, other, 266, textY, sys_dia33(self));
            } else {
                draw_text(self, other, 202, textY, sys_ui52(self));
                draw_text(self, other, 266, textY, sys_ui53(self));
            }
        }
    } else {
        draw_set_alpha(self, other, alpha4(self));
        draw_text(self, other, 16, textY, sys_ui02(self));
        if (selected && current_submenu(self) == 2) {
            draw_set_alpha(self, other, alpha5(self));
            DrawCursor(self, other, 228);
            draw_text(self, other, 234, textY, sys_ui54(self));
        }
    }
}

void DrawFileList(CInstance* self, CInstance* other) {
    Call(vtl_Script_DrawInputHint, self, other, 2);
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, alpha3(self) - 0.3);
    draw_sprite(self, other, sFileSelectDecoration, 0, 230, 140);
    draw_set_alpha(self, other, alpha3(self));
    draw_sprite(self, other, sFileSelectBg2, 0, 1, 140);
    draw_sprite(self, other, sFileSelectBg2, 0, 1, 168);
    for (int32_t n = 1; n <= kSlots; ++n)
        draw_sprite(self, other, sFileSelectBg, 0, 1, 28 * (n - 1));
    for (int32_t n = 1; n <= kSlots; ++n)
        DrawSlot(self, other, n);
    draw_set_alpha(self, other, alpha4(self));
    draw_text(self, other, 16, 147, sys_ui55(self));
    draw_text(self, other, 16, 175, sys_ui56(self));
    draw_set_blend_mode(self, other, 1);
    draw_set_alpha(self, other, alpha2(self));
    draw_set_colour(self, other, cursor_clr(self));
    const Value row = menu_select(self);
    // Drawn last and additively, the bar brightens the row beneath it. Row 1 spans 0 to 25 and row
    // 6 spans 140 to 165; the options and quit rows get a bar that ends at 83 instead of 318.
    draw_rectangle(self, other, 1, row * 28 - 28, row < kOptionsRow ? 318 : 83, row * 28 - 3, 0);
    draw_set_blend_mode(self, other, 0);
}

} // namespace

void vtl_Object_oMainMenu_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    // Looked up again on each draw, so a language changed in the options shows from the next draw
    // on.
    f(self) = LanguageFont(self);
    draw_set_font(self, other, f(self));
    draw_set_colour(self, other, kWhite);
    const Value page = current_menu(self);
    if (page == kPublisherLogo || page == kLeavingPublisher) {
        draw_sprite_ext(self, other, sCorvaneLogo, 0, 160, 100, 1, 1, 0, kWhite, alpha8(self));
    } else if (page == kMakerLogo || page == kLeavingMaker) {
        DrawMakerLogo(self, other);
    } else if (page == kTitle) {
        DrawTitle(self, other);
    } else if (page == kFileList) {
        DrawFileList(self, other);
    } else if (page == kOptions) {
        // The drawing alpha keeps its last value between draws, so it is set back to full before
        // the controller's menu is drawn.
        draw_set_alpha(self, other, 1);
        for (With w(self, other, oMain); w.Next();) Call(vtl_Script_DrawSettingsMenu, self, other);
    } else if (page == kControls) {
        draw_set_alpha(self, other, 1);
        for (With w(self, other, oMain); w.Next();) Call(vtl_Script_DrawControlsMenu, self, other);
    }
}
