// The screen every new game passes before the intro: first the input mode (keyboard or one
// of two controller profiles), then the difficulty. Confirming the mode applies it and saves
// it to the settings at once and locks confirm for `buffer` steps, so the press that left
// the first page cannot also choose a difficulty. Confirming the difficulty sets the
// heroine up for it, gives the starting leaf and hands over to the intro cutscene.
#include "../scripts/language_font.h"
#include "../scripts/menu_input.h"
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_width("sprite_width"), visible("visible"), alarm("alarm");
const Var current_menu("current_menu"), my_input_mode("my_input_mode"), difficulty("difficulty"),
    insane_flag("insane_flag"), buffer("buffer"), buffer_flag("buffer_flag"), alpha1("alpha1"),
    alpha3("alpha3"), alpha4("alpha4"), purplecolor("purplecolor"), f("f"),
    graphics_set2("graphics_set2"), hud_visibility("hud_visibility");
const Var cutscene("cutscene"), insane_dif("insane_dif"), input_mode("input_mode"),
    language("language"), ftGame("ftGame"), player_maxhp("player_maxhp"), player_hp("player_hp"),
    player_hp2("player_hp2"), sys_equip("sys_equip"), item_mapleleaf("item_mapleleaf");

const char* const kInputPage = "PLAYER INPUT";
const char* const kDifficultyPage = "DIFFICULTY SELECTION";

constexpr double kConfirmLock = 40;
constexpr double kControllerPicture = 202; // s360_1Keys
constexpr int32_t kInputModes = 3;
constexpr int32_t kPlainLevels = 3; // the insane level comes on top when offered
constexpr int32_t kDifficultyFlag = 99, kHardFlag = 98;
constexpr int32_t kHintBar = 3;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kLeft = 0, kCentre = 1; // text alignments

// The action labels of the control tables and the prompt bar, each kept in the variable of
// its key's name.
const Var kLabels[] = {Var("sys_tut01"), Var("sys_tut13"), Var("sys_tut14"), Var("sys_tut15"),
                       Var("sys_tut16"), Var("sys_tut17"), Var("sys_tut18"), Var("sys_tut19"),
                       Var("sys_tut21"), Var("sys_ui38"),  Var("sys_ui39"),  Var("sys_ui40")};

struct InputMode {
    const char* name;
    ScriptFunction table;
};
const InputMode kModes[kInputModes] = {{"sys_ui42", vtl_Script_drawPCcontrols},
                                             {"sys_ui43", vtl_Script_draw360_1controls},
                                             {"sys_ui44", vtl_Script_draw360_2controls}};

// A level's name and description keys and what choosing it does to the heroine: her hit
// points (none: as the new game left them), the easy level's armour and regeneration, and
// whether it counts as a hard game.
struct Level {
    const char* name;
    const char* description;
    double hitPoints; // 0: unchanged
    bool easyEquipment;
    bool hard;
};
const Level kLevels[] = {{"sys_ui24", "sys_ui28", 48, true, false},
                         {"sys_ui25", "sys_ui29", 0, false, false},
                         {"sys_ui26", "sys_ui30", 15, false, true},
                         {"sys_ui27", "sys_ui31", 1, false, true}};
constexpr int32_t kEasyArmourSlot = 3, kEasyArmour = 1;      // item_double_def
constexpr int32_t kEasyRegenSlot = 4, kEasyRegen = 16;       // item_healthregen

bool OnPage(CInstance* self, const char* page) { return current_menu(self) == Value(page); }

Value Text(CInstance* self, CInstance* other, const char* key) {
    return Call(vtl_Script_stringGet, self, other, key);
}

// Right then left, each one place with the choice sound and a fresh fade of the page; the
// wrap comes after both, so right and left in one step leave the cursor where it was.
void MoveAndWrap(CInstance* self, CInstance* other, const Var& cursor, const Value& highest) {
    if (Pressed(vtl_Script_checkRightPressed, self, other)) {
        cursor(self) += 1;
        Play(self, other, sndUIchoice2);
        alpha1(self) = 0;
    }
    if (Pressed(vtl_Script_checkLeftPressed, self, other)) {
        cursor(self) -= 1;
        Play(self, other, sndUIchoice2);
        alpha1(self) = 0;
    }
    if (cursor(self) < 1) cursor(self) = highest;
    if (cursor(self) > highest) cursor(self) = 1;
}

void FadeAllOut(CInstance* self) {
    alpha1(self) = 0;
    alpha3(self) = 0;
    alpha4(self) = 0;
}

void ConfirmInputMode(CInstance* self, CInstance* other) {
    Call(vtl_Script_setInputMode, self, other, my_input_mode(self));
    input_mode(global) = my_input_mode(self);
    Call(vtl_Script_applySettings, self, other);
    Call(vtl_Script_saveSettings, self, other);
    Play(self, other, sndUIok2);
    FadeAllOut(self);
    buffer_flag(self) = 0;
    alarm(self)[0] = buffer(self);
    current_menu(self) = kDifficultyPage;
}

// The level the cursor shows, or null outside 1 .. 4.
const Level* LevelAt(const Value& level) {
    for (int32_t n = 1; n <= static_cast<int32_t>(std::size(kLevels)); ++n)
        if (level == n) return &kLevels[n - 1];
    return nullptr;
}

void ConfirmDifficulty(CInstance* self, CInstance* other) {
    event[kDifficultyFlag] = difficulty(self);
    if (const Level* level = LevelAt(difficulty(self))) {
        if (level->hitPoints > 0) {
            player_maxhp(global) = level->hitPoints;
            player_hp(global) = player_maxhp(global);
            player_hp2(global) = player_maxhp(global);
        }
        if (level->easyEquipment) {
            sys_equip(global)[kEasyArmourSlot] = kEasyArmour;
            sys_equip(global)[kEasyRegenSlot] = kEasyRegen;
        }
        if (level->hard) event[kHardFlag] += 1;
    }
    Play(self, other, sndUIok2);
    Call(vtl_Script_inventoryGive, self, other, item_mapleleaf(global));
    instance_create(self, other, x(self), y(self) + 32, oIntroCutscene);
    instance_destroy(self, other);
}

// A text centred at x 160 between two arrows, the right one mirrored.
void DrawChoice(CInstance* self, CInstance* other, const Value& name) {
    draw_text(self, other, 160, 40, name);
    const Value half = string_width(name) / 1.5;
    draw_sprite_ext(self, other, sSimpleArrow, -1, 160 - half - sprite_width(self), 42, 1, 1, 0,
                    kWhite, alpha1(self));
    draw_sprite_ext(self, other, sSimpleArrow, -1, 160 + half + sprite_width(self), 42, -1, 1, 0,
                    kWhite, alpha1(self));
}

} // namespace

void vtl_Object_oDifficultySelection_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (With w(self, other, oMain); w.Next();) hud_visibility(self) = 0;
    cutscene(global) = 1;
    for (With w(self, other, oPlayer); w.Next();) visible(self) = 0;
    difficulty(self) = 2;
    if (insane_dif(global) == 1) {
        show_debug_message(self, other, "Insane mode available to select.");
        insane_flag(self) = 1;
    } else {
        show_debug_message(self, other, "Insane mode not available to select.");
        insane_flag(self) = 0;
    }
    my_input_mode(self) = 1;
    current_menu(self) = kInputPage;
    buffer(self) = kConfirmLock;
    buffer_flag(self) = 1;
    FadeAllOut(self);
    for (const Var& label : kLabels) label(self) = Text(self, other, label.Name());
    graphics_set2(self) = kControllerPicture;
    Call(vtl_Script_scrInputModeSetGraphics, self, other);
}

void vtl_Object_oDifficultySelection_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    (void)other;
    buffer_flag(self) = 1;
}

void vtl_Object_oDifficultySelection_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    cutscene(global) = 1;
    if (alpha1(self) < 1) alpha1(self) += 0.075;
    if (alpha3(self) < 0.75) alpha3(self) += 0.05;
    if (alpha4(self) < 1) alpha4(self) += 0.025;
    Call(vtl_Script_scrInputModeSetGraphics, self, other);

    if (Pressed(vtl_Script_checkCancelPressed, self, other) && OnPage(self, kDifficultyPage)) {
        Play(self, other, sndUIcancel2);
        FadeAllOut(self);
        current_menu(self) = kInputPage;
    }
    if (OnPage(self, kInputPage)) {
        MoveAndWrap(self, other, my_input_mode, kInputModes);
        if (Pressed(vtl_Script_checkConfirmPressed, self, other) && buffer_flag(self) == 1)
            ConfirmInputMode(self, other);
    }
    if (OnPage(self, kDifficultyPage)) {
        MoveAndWrap(self, other, difficulty, kPlainLevels + insane_flag(self));
        if (Pressed(vtl_Script_checkConfirmPressed, self, other) && buffer_flag(self) == 1)
            ConfirmDifficulty(self, other);
    }
}

void vtl_Object_oDifficultySelection_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    purplecolor(self) = make_colour_rgb(86, 11, 40);
    f(self) = language_font::ForLanguage(language(global), ftGame(global));
    draw_set_font(self, other, f(self));
    draw_set_halign(self, other, kCentre);

    const bool inputPage = OnPage(self, kInputPage);
    const bool difficultyPage = OnPage(self, kDifficultyPage);
    if (inputPage || difficultyPage) {
        draw_set_alpha(self, other, alpha1(self) - 0.35);
        draw_sprite(self, other, sNGDecoration, 0, 180, 64);
        draw_set_alpha(self, other, alpha1(self));
        draw_sprite(self, other, sUIThing, 0, 160, 34);
        draw_set_alpha(self, other, alpha1(self) - 0.35);
        const Value colour = purplecolor(self);
        draw_rectangle_colour(self, other, 10, 60, 310, inputPage ? 230 : 210, colour, colour,
                              colour, colour, -1);
        draw_set_alpha(self, other, alpha1(self));
        draw_text(self, other, 160, 20, Text(self, other, inputPage ? "sys_ui04" : "sys_ui23"));
    }

    if (inputPage) {
        const int32_t mode = my_input_mode(self).Int();
        if (mode >= 1 && mode <= kInputModes) {
            const InputMode& shown = kModes[mode - 1];
            draw_set_alpha(self, other, alpha1(self));
            DrawChoice(self, other, Text(self, other, shown.name));
            draw_set_halign(self, other, kLeft);
            Call(shown.table, self, other);
        }
    } else if (difficultyPage) {
        if (const Level* level = LevelAt(difficulty(self))) {
            draw_set_alpha(self, other, alpha1(self));
            DrawChoice(self, other, Text(self, other, level->name));
            draw_text(self, other, 160, 120, Text(self, other, level->description));
            Call(vtl_Script_DrawInputHint, self, other, kHintBar);
            draw_set_alpha(self, other, alpha1(self));
        }
    }
    draw_set_halign(self, other, kLeft);
}
