// The settings page and the controls page, shown by the pause menu (pages 4 and 6) and by the
// title menu (its menus 3 and 101). Both always run as the controller, which keeps their
// working copies: the settings page edits copies of the settings and commits them together
// on apply; the controls page edits a copy of the twelve keys and saves it on save.
#include "menu_input.h"
#include "menu_pages.h"
#include "settings_menu.h"
#include "vtl.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

using namespace vtl;

namespace {

const Var new_sfx_volume("new_sfx_volume"), new_bgm_volume("new_bgm_volume"),
    new_window_zoom("new_window_zoom"), new_graphic_settings("new_graphic_settings"),
    new_screenshake_settings("new_screenshake_settings"),
    new_vibration_settings("new_vibration_settings"), new_input_mode("new_input_mode"),
    new_language("new_language");
const Var sys_sfx_volume("sys_sfx_volume"), sys_bgm_volume("sys_bgm_volume"),
    sys_window_zoom("sys_window_zoom"), graphic_settings("graphic_settings"),
    screenshake_settings("screenshake_settings"), vibration_settings("vibration_settings"),
    input_mode("input_mode"), language("language"), game_build_type("game_build_type"),
    ftGame("ftGame");
const Var pause_select_option("pause_select_option"), pause_select_y("pause_select_y"),
    options_reducer("options_reducer"), options_reducer2("options_reducer2"),
    options_reducer3("options_reducer3"), settings_alpha1("settings_alpha1"),
    settings_alpha2("settings_alpha2"), control_input_settings_alpha("control_input_settings_alpha"),
    can_lang_change("can_lang_change"), iy("iy"), vsbo("vsbo"), awh("awh"), c_pause("c_pause"),
    f("f"), graphics_set2("graphics_set2"), pause_menu("pause_menu"), draw_x("draw_x"),
    draw_y("draw_y"), sprite_width("sprite_width"), room("room"), bind("bind"),
    keybind_check("keybind_check"), keybind_check_buffer("keybind_check_buffer"), i("i"),
    str_controls("str_controls"), keyboard_key("keyboard_key");
const Var current_menu("current_menu"), alpha3("alpha3"), alpha4("alpha4");
const Var key_confirm("key_confirm"), key_cancel("key_cancel"), bind_confirm("bind_confirm"),
    bind_cancel("bind_cancel");

constexpr double kWhite = 16777215, kGrey = 8421504;
constexpr int32_t kAdditive = 1, kNormal = 0;
constexpr int32_t kLeftAlign = 0, kCentre = 1, kRightAlign = 2;
constexpr int32_t kAnyKey = 1;
// Pages of the pause menu and menus of the title menu that these pages go to.
constexpr int32_t kPauseMain = 0, kPauseSettings = 4, kPauseControls = 6;
constexpr int32_t kTitleMain = 1, kTitleSettings = 3, kTitleControls = 101;

// ---- The settings page's rows ----

enum class Shown { Always, NotConsole, TitleOnly };
enum class Kind { SfxVolume, BgmVolume, WindowSize, Graphics, Toggle, InputMode, Controls, Language,
                  Restore, Apply, Back };

// One row: its label, when it is shown, its index (`base` less each reducer the row counts),
// what it changes and the working value it shows.
struct SettingsRow {
    const char* label;
    Shown shown;
    int32_t base;
    bool lessR1, lessR2, lessR3;
    Kind kind;
    const Var* value;
};
const SettingsRow kRows[] = {
    {"sys_ui12", Shown::Always, 0, false, false, false, Kind::SfxVolume, &new_sfx_volume},
    {"sys_ui13", Shown::Always, 1, false, false, false, Kind::BgmVolume, &new_bgm_volume},
    {"sys_ui14", Shown::NotConsole, 2, false, false, false, Kind::WindowSize, &new_window_zoom},
    {"sys_ui15", Shown::Always, 3, false, true, false, Kind::Graphics, &new_graphic_settings},
    {"sys_ui58", Shown::Always, 4, false, true, false, Kind::Toggle, &new_screenshake_settings},
    {"sys_ui63", Shown::Always, 5, false, true, false, Kind::Toggle, &new_vibration_settings},
    {"sys_ui20", Shown::Always, 6, false, true, false, Kind::InputMode, &new_input_mode},
    {"sys_ui62", Shown::NotConsole, 7, false, true, false, Kind::Controls, nullptr},
    {"sys_ui19", Shown::TitleOnly, 8, false, true, true, Kind::Language, &new_language},
    {"sys_ui59", Shown::Always, 9, true, true, true, Kind::Restore, nullptr},
    {"sys_ui21", Shown::Always, 10, true, true, true, Kind::Apply, nullptr},
    {"sys_ui22", Shown::Always, 11, true, true, true, Kind::Back, nullptr},
};

// r1: in a game (not on the title screen); r2 and r3: a console build.
struct Reducers {
    int32_t r1, r2, r3;
};

bool IsText(const Value& value, std::string_view text) {
    return value.IsString() && std::string_view(value.Text()) == text;
}

// Works the reducers out for this frame and keeps them on the controller.
Reducers UpdateReducers(CInstance* self) {
    const Value build = game_build_type(global);
    const int32_t console = IsText(build, "PS4") || IsText(build, "VITA") ? 1 : 0;
    options_reducer2(self) = room(self) == rmMenu ? 0 : 1;
    options_reducer(self) = console;
    options_reducer3(self) = console;
    return {options_reducer2(self).Int(), console, console};
}

int32_t IndexOf(const SettingsRow& row, const Reducers& r) {
    return row.base - (row.lessR1 ? r.r1 : 0) - (row.lessR2 ? r.r2 : 0) - (row.lessR3 ? r.r3 : 0);
}
bool IsShown(const SettingsRow& row, const Reducers& r) {
    if (row.shown == Shown::NotConsole) return r.r2 == 0;
    if (row.shown == Shown::TitleOnly) return r.r1 == 0;
    return true;
}
int32_t LastRow(const Reducers& r) { return 11 - r.r1 - r.r2 - r.r3; }
int32_t InputRow(const Reducers& r) { return 6 - r.r2; }

// The first shown row of `kind`, or null.
const SettingsRow* RowOf(Kind kind, const Reducers& r) {
    for (const SettingsRow& row : kRows)
        if (row.kind == kind && IsShown(row, r)) return &row;
    return nullptr;
}
bool CursorOn(CInstance* self, Kind kind, const Reducers& r) {
    const SettingsRow* row = RowOf(kind, r);
    return row != nullptr && pause_select_option(self) == IndexOf(*row, r);
}

Value Sentence(CInstance* self, CInstance* other, const char* key) {
    return Call(vtl_Script_stringGet, self, other, key);
}

// The menu language numbered `number` (1 the first), or null outside the table.
const MenuLanguage* LanguageNumbered(const Value& number) {
    const int32_t n = number.Int();
    return n >= 1 && n <= kMenuLanguageCount && number == n ? &kMenuLanguages[n - 1] : nullptr;
}
Value LanguageFontOf(const MenuLanguage& lang) {
    return lang.font < 0 ? ftGame(global).Get() : Value(lang.font);
}

void WithTitleMenu(CInstance* self, CInstance* other, int32_t menu, bool restartFades) {
    for (With w(self, other, oMainMenu); w.Next();) {
        current_menu(self) = menu;
        if (restartFades) {
            alpha3(self) = 0;
            alpha4(self) = 0;
        }
    }
}

// ---- The settings page's step ----

void PreviewSound(CInstance* self, CInstance* other, const Value& volume) {
    audio_sound_gain(self, other, sndBeep, volume / 10, 0);
}

// Right (+1) or left (-1) on the selected row.
void ChangeValue(CInstance* self, CInstance* other, const Reducers& r, int32_t way) {
    const SettingsRow* selected = nullptr;
    for (const SettingsRow& row : kRows)
        if (IsShown(row, r) && pause_select_option(self) == IndexOf(row, r) && row.value != nullptr) {
            selected = &row;
            break;
        }
    if (selected == nullptr) return;
    const Ref value = (*selected->value)(self);
    switch (selected->kind) {
    case Kind::SfxVolume: // the preview beeps at the ends as well
        if (way > 0) {
            if (value < 10) value += 1;
            PreviewSound(self, other, value);
            Play(self, other, sndBeep);
        } else {
            if (value > 0) value -= 1;
            Play(self, other, sndBeep);
            PreviewSound(self, other, value);
        }
        break;
    case Kind::BgmVolume: // the playing music follows at once; apply keeps it, back undoes it
        if (way > 0) {
            if (value < 10) value += 1;
            Call(vtl_Script_setBGMVolume, self, other, value.Get());
            PreviewSound(self, other, value);
            Play(self, other, sndBeep);
        } else {
            if (value > 0) value -= 1;
            Play(self, other, sndBeep);
            PreviewSound(self, other, value);
            Call(vtl_Script_setBGMVolume, self, other, value.Get());
        }
        break;
    case Kind::WindowSize:
        if (way > 0 ? value < 4 : value > 1) {
            value += way;
            Play(self, other, sndUIchoice2);
        }
        break;
    case Kind::Graphics: // right goes towards level 1
        if (way > 0 ? value > 1 : value < 3) {
            value -= way;
            Play(self, other, sndUIchoice2);
        }
        break;
    case Kind::Toggle:
        value = value == 0 ? 1 : 0;
        Play(self, other, sndUIchoice2);
        break;
    case Kind::InputMode: {
        const int32_t first = r.r2 == 1 ? 2 : 1; // consoles have no keyboard mode
        control_input_settings_alpha(self) = 0;
        if (way > 0) {
            value += 1;
            Play(self, other, sndUIchoice2);
            if (value > 3) value = first;
        } else {
            Play(self, other, sndUIchoice2);
            value -= 1;
            if (value < first) value = 3;
        }
        break;
    }
    case Kind::Language:
        if (!(can_lang_change(self) == 1)) {
            Play(self, other, sndDenied);
        } else if (way > 0 ? value < kMenuLanguageCount : value > 1) {
            value += way;
            Play(self, other, sndUIchoice2);
        }
        break;
    default:
        break;
    }
}

// Hands over to the controls page with the keys in force as its working copy.
void OpenControls(CInstance* self, CInstance* other) {
    show_debug_message(self, other, "Custom controls submenu opens here");
    Play(self, other, sndUIchoice2);
    pause_select_option(self) = 0;
    for (const MenuBinding& b : kMenuBindings)
        b.text(self) = Call(vtl_Script_buttToString, self, other, b.inForce(global).Get());
    bind_confirm(self) = Call(vtl_Script_buttToString, self, other, key_confirm(global).Get());
    bind_cancel(self) = Call(vtl_Script_buttToString, self, other, key_cancel(global).Get());
    for (int32_t k = 0; k < kMenuBindingCount; ++k) bind(self)[k] = kMenuBindings[k].inForce(global);
    bind(self)[kBindConfirm] = key_confirm(global);
    bind(self)[kBindCancel] = key_cancel(global);
    if (instance_exists(self, other, oMainMenu))
        WithTitleMenu(self, other, kTitleControls, false);
    else
        pause_menu(self) = kPauseControls;
}

// The page's defaults: full screen (a missing settings file starts at zoom 2 instead), full
// volumes, the screen's shake and the pad's rumble on; input mode and language stay.
void RestoreDefaults(CInstance* self, CInstance* other) {
    new_graphic_settings(self) = 1;
    new_sfx_volume(self) = 10;
    new_bgm_volume(self) = 10;
    new_window_zoom(self) = 4;
    new_screenshake_settings(self) = 1;
    new_vibration_settings(self) = 1;
    Call(vtl_Script_reloadSentences, self, other);
}

void Apply(CInstance* self, CInstance* other) {
    sys_sfx_volume(global) = new_sfx_volume(self);
    sys_bgm_volume(global) = new_bgm_volume(self);
    sys_window_zoom(global) = new_window_zoom(self);
    graphic_settings(global) = new_graphic_settings(self);
    screenshake_settings(global) = new_screenshake_settings(self);
    vibration_settings(global) = new_vibration_settings(self);
    if (const MenuLanguage* lang = LanguageNumbered(new_language(self))) language(global) = lang->code;
    Call(vtl_Script_reloadSentences, self, other);
    Call(vtl_Script_setInputMode, self, other, new_input_mode(self).Get());
    input_mode(global) = new_input_mode(self);
    Call(vtl_Script_saveSettings, self, other);
    Call(vtl_Script_applySettings, self, other);
    Call(vtl_Script_scrMainPausePolishVars, self, other);
    pause_menu(self) = kPauseMain;
    pause_select_y(self) = 0;
    settings_alpha1(self) = 0;
    Play(self, other, sndUIok2);
    WithTitleMenu(self, other, kTitleMain, true);
}

void Back(CInstance* self, CInstance* other) {
    Call(vtl_Script_scrMainPausePolishVars, self, other);
    Call(vtl_Script_setBGMVolume, self, other, sys_bgm_volume(global).Get());
    pause_menu(self) = kPauseMain;
    pause_select_y(self) = 0;
    Play(self, other, sndUIcancel2);
    settings_alpha1(self) = 0;
    WithTitleMenu(self, other, kTitleMain, true);
}

// Confirm: the cursor is read again before each row, so one row at most acts.
void ConfirmRow(CInstance* self, CInstance* other, const Reducers& r) {
    if (r.r3 == 0 && CursorOn(self, Kind::Controls, r)) OpenControls(self, other);
    if (CursorOn(self, Kind::Restore, r)) RestoreDefaults(self, other);
    if (CursorOn(self, Kind::Apply, r)) Apply(self, other);
    if (CursorOn(self, Kind::Back, r)) Back(self, other);
}

// A cursor move of a page: one row with wrap, its sound, and the highlight bar opens again.
void MoveRow(CInstance* self, CInstance* other, int32_t rows, int32_t way) {
    MoveCursor(pause_select_option(self), rows, way);
    Play(self, other, sndUIchoice3);
    pause_select_y(self) = 0;
}

// ---- Drawing, shared by both pages ----

Value RowY(CInstance* self, const Value& k) { return draw_y(self) + iy(self) + vsbo(self) * k; }

void RowColour(CInstance* self, CInstance* other, bool selected) {
    draw_set_colour(self, other, selected ? kWhite : kGrey);
}

// The additive bar across the selected row, opening towards 4 px each side; `lowered` is what
// the reducers take off its top edge.
void HighlightBar(CInstance* self, CInstance* other, const Value& alpha, const Value& lowered) {
    draw_set_alpha(self, other, alpha - 0.1);
    pause_select_y(self) = Call(vtl_Script_approach, self, other, pause_select_y(self), 4,
                                abs(pause_select_y(self) - 4) * 0.5);
    draw_set_blend_mode(self, other, kAdditive);
    const Value cursor = pause_select_option(self);
    const Value top = RowY(self, cursor) + 3 - lowered - pause_select_y(self);
    const Value bottom = RowY(self, cursor) + 8 + pause_select_y(self);
    const Value c = c_pause(self);
    draw_rectangle_colour(self, other, draw_x(self), top, draw_x(self) + 320, bottom, c, c, c, c, 0);
}

void RestoreDrawing(CInstance* self, CInstance* other) {
    draw_set_blend_mode(self, other, kNormal);
    draw_set_halign(self, other, kLeftAlign);
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, 1);
}

// ---- The settings page's drawing ----

// The arrows around a changeable value whose text is `width` px wide, right-aligned at x 280.
void Arrows(CInstance* self, CInstance* other, const Value& y, const Value& width, const Value& alpha) {
    const Value x = draw_x(self), sw = sprite_width(self);
    draw_sprite_ext(self, other, sSimpleArrow, -1, x + 280 - 4 - sw - width, y + 2, 1, 1, 0, kWhite, alpha);
    draw_sprite_ext(self, other, sSimpleArrow, -1, x + 280 + 3 + sw, y + 2, -1, 1, 0, kWhite, alpha);
}

void VolumeBar(CInstance* self, CInstance* other, const Value& y, const Value& volume, bool selected) {
    const Value x = draw_x(self), alpha = settings_alpha1(self);
    draw_sprite_ext(self, other, sSettingsSoundBar, 0, x + 245, y, 1, 1, 0, kWhite,
                    selected ? alpha : alpha * 0.5);
    RowColour(self, other, selected);
    if (volume > 0)
        draw_rectangle(self, other, x + 247, y + 2, x + 247 + floor(volume / 10 * 30 - 1), y + 9, 0);
}

// The value text of a text row and the width its left arrow leaves.
struct ValueText {
    Value text, width;
};

const char* Pick(const Value& value, std::initializer_list<const char*> keys) {
    const int32_t at = std::clamp(value.Int(), 1, static_cast<int32_t>(keys.size())) - 1;
    return keys.begin()[at];
}

ValueText TextOf(CInstance* self, CInstance* other, const SettingsRow& row) {
    const Value value = (*row.value)(self);
    switch (row.kind) {
    case Kind::WindowSize:
        if (value == 4) {
            const Value t = Sentence(self, other, "sys_ui05");
            return {t, string_width(t)};
        }
        return {string(value) + "X", 14};
    case Kind::Graphics: {
        const Value t = Sentence(self, other, Pick(value, {"sys_ui18", "sys_ui17", "sys_ui16"}));
        return {t, string_width(t)};
    }
    case Kind::Toggle: {
        const Value t = Sentence(self, other, value == 1 ? "sys_ui60" : "sys_ui61");
        return {t, string_width(t)};
    }
    default: {
        const Value t = Sentence(self, other, Pick(value, {"sys_ui42", "sys_ui43", "sys_ui44"}));
        return {t, string_width(t)};
    }
    }
}

void TextRow(CInstance* self, CInstance* other, const SettingsRow& row, const Value& y, bool selected) {
    const ValueText t = TextOf(self, other, row);
    if (selected) Arrows(self, other, y, t.width, 1);
    RowColour(self, other, selected);
    draw_text(self, other, draw_x(self) + 280, y, t.text);
}

// The input mode with, while selected, the layout of the chosen mode over the dimmed page.
void InputModeRow(CInstance* self, CInstance* other, const SettingsRow& row, const Value& y, bool selected) {
    const ValueText t = TextOf(self, other, row);
    const Value x = draw_x(self);
    if (selected) {
        if (settings_alpha1(self) > 0.175) settings_alpha1(self) -= 0.1;
        if (control_input_settings_alpha(self) < 1) control_input_settings_alpha(self) += 0.05;
        draw_set_alpha(self, other, control_input_settings_alpha(self));
        draw_set_colour(self, other, kWhite);
        draw_set_halign(self, other, kCentre);
        draw_text(self, other, x + 160, draw_y(self) + 16, Sentence(self, other, "sys_ui04"));
        draw_text(self, other, x + 160, draw_y(self) + 32, t.text);
        draw_set_halign(self, other, kLeftAlign);
        static const ScriptFunction kLayouts[] = {vtl_Script_drawPCcontrols,
                                                      vtl_Script_draw360_1controls,
                                                      vtl_Script_draw360_2controls};
        const int32_t mode = new_input_mode(self).Int();
        if (mode >= 1 && mode <= 3) Call(kLayouts[mode - 1], self, other);
        draw_set_halign(self, other, kRightAlign);
        draw_set_alpha(self, other, settings_alpha1(self));
        Arrows(self, other, y, t.width, settings_alpha1(self));
    } else if (control_input_settings_alpha(self) > 0) {
        control_input_settings_alpha(self) -= 0.1;
    }
    draw_set_alpha(self, other, settings_alpha1(self));
    draw_set_halign(self, other, kRightAlign);
    RowColour(self, other, selected);
    draw_text(self, other, x + 280, y, t.text);
}

// The chosen language's own name in its own font; the page font comes back after it.
void LanguageRow(CInstance* self, CInstance* other, const Value& y, bool selected) {
    const MenuLanguage* lang = LanguageNumbered(new_language(self));
    if (lang == nullptr) return;
    const Value t = Sentence(self, other, lang->nameKey);
    draw_set_font(self, other, LanguageFontOf(*lang));
    awh(self) = lang->arrowWidth;
    if (selected) Arrows(self, other, y, awh(self), 1);
    RowColour(self, other, selected);
    draw_text(self, other, draw_x(self) + 280, y, t);
    draw_set_font(self, other, f(self));
}

// ---- The controls page ----

// A key taken for the selected action; a key another action has goes to it in exchange.
void TakeKey(CInstance* self, CInstance* other) {
    const Value key = keyboard_key(self);
    const int32_t c = std::clamp(pause_select_option(self).Int(), 0, kMenuBindingCount - 1);
    const Value old = bind(self)[c];
    int32_t swapWith = -1;
    for (i(self) = 0; i(self) < kMenuBindingCount; i(self) += 1) {
        if (key == bind(self)[i(self)].Get()) {
            Play(self, other, sndUIchoice3);
            swapWith = i(self).Int();
            break;
        }
    }
    kMenuBindings[c].text(self) = Call(vtl_Script_buttToString, self, other, key);
    bind(self)[c] = key;
    if (swapWith >= 0) {
        kMenuBindings[swapWith].text(self) = Call(vtl_Script_buttToString, self, other, old);
        bind(self)[swapWith] = old;
    }
    keybind_check(self) = 0;
    keybind_check_buffer(self) = 1;
}

// Save or back: the settings page again, both pages faded out and the cursor on row 0.
void LeaveControls(CInstance* self, CInstance* other) {
    if (instance_exists(self, other, oMainMenu))
        WithTitleMenu(self, other, kTitleSettings, false);
    else
        pause_menu(self) = kPauseSettings;
    settings_alpha1(self) = 0;
    settings_alpha2(self) = 0;
}

constexpr int32_t kSaveRow = 12, kRestoreRow = 13, kBackRow = 14;

// How the page is used, in grey, where no row of it stands: a line over its title (in view
// while the page is not scrolled) and one under its back row (in view once it is scrolled to
// the end). While a key is awaited it says how the wait ends; otherwise, after the confirm
// key's name, that confirm on a row waits for its new key and that back leaves (the cancel
// key does nothing here).
void Hint(CInstance* self, CInstance* other) {
    const Value hint =
        keybind_check(self) == 0
            ? Call(vtl_Script_buttToString, self, other, key_confirm(global).Get()) + ": " +
                  Sentence(self, other, "controls_hint")
            : Sentence(self, other, "controls_wait_hint");
    draw_set_colour(self, other, kGrey);
    draw_text(self, other, draw_x(self) + 160, RowY(self, -2), hint);
    draw_text(self, other, draw_x(self) + 160, RowY(self, kBackRow + 1), hint);
}

} // namespace

// StepSettingsMenu(): one step of the settings page's input, run as the controller.
RValue* vtl_Script_StepSettingsMenu(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Reducers r = UpdateReducers(self);
    if (settings_alpha1(self) < 1 && !(pause_select_option(self) == InputRow(r)))
        settings_alpha1(self) += 0.1;
    if (Pressed(vtl_Script_checkDownPressed, self, other))
        MoveRow(self, other, LastRow(r) + 1, 1);
    else if (Pressed(vtl_Script_checkUpPressed, self, other))
        MoveRow(self, other, LastRow(r) + 1, -1);
    else if (Pressed(vtl_Script_checkRightPressed, self, other))
        ChangeValue(self, other, r, 1);
    else if (Pressed(vtl_Script_checkLeftPressed, self, other))
        ChangeValue(self, other, r, -1);
    else if (Pressed(vtl_Script_checkConfirmPressed, self, other))
        ConfirmRow(self, other, r);
    return s.Return();
}

// DrawSettingsMenu(): the settings page of one frame, drawn as the controller.
RValue* vtl_Script_DrawSettingsMenu(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Reducers r = UpdateReducers(self);
    graphics_set2(self) = r.r2 == 1 ? sSony_1Keys : s360_1Keys;
    iy(self) = 32;
    vsbo(self) = 16;
    f(self) = PageFont();
    draw_set_font(self, other, f(self));
    draw_set_alpha(self, other, settings_alpha1(self));
    draw_set_halign(self, other, kCentre);
    draw_text(self, other, draw_x(self) + 160, draw_y(self) + iy(self) - 16, Sentence(self, other, "sys_ui11"));
    draw_set_halign(self, other, kLeftAlign);
    for (const SettingsRow& row : kRows) {
        if (!IsShown(row, r)) continue;
        const int32_t k = IndexOf(row, r);
        RowColour(self, other, pause_select_option(self) == k);
        draw_text(self, other, draw_x(self) + 40, RowY(self, k), Sentence(self, other, row.label));
    }
    draw_set_halign(self, other, kRightAlign);
    for (const SettingsRow& row : kRows) {
        if (!IsShown(row, r) || row.value == nullptr) continue;
        const int32_t k = IndexOf(row, r);
        const Value y = RowY(self, k);
        const bool selected = pause_select_option(self) == k;
        switch (row.kind) {
        case Kind::SfxVolume:
        case Kind::BgmVolume:
            VolumeBar(self, other, y, (*row.value)(self), selected);
            break;
        case Kind::InputMode:
            InputModeRow(self, other, row, y, selected);
            break;
        case Kind::Language:
            LanguageRow(self, other, y, selected);
            break;
        default:
            TextRow(self, other, row, y, selected);
            break;
        }
    }
    HighlightBar(self, other, settings_alpha1(self), r.r1 + r.r2 + r.r3);
    RestoreDrawing(self, other);
    return s.Return();
}

// StepControlsMenu(): one step of the controls page: the cursor, a key wait and its capture,
// save, restore defaults and back. Run as the controller.
RValue* vtl_Script_StepControlsMenu(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (settings_alpha2(self) < 1) settings_alpha2(self) += 0.1;
    if (keybind_check(self) == 0) {
        if (Pressed(vtl_Script_checkDownPressed, self, other))
            MoveRow(self, other, kBackRow + 1, 1);
        else if (Pressed(vtl_Script_checkUpPressed, self, other))
            MoveRow(self, other, kBackRow + 1, -1);
    }
    if (keybind_check_buffer(self) > 0) keybind_check_buffer(self) -= 1;
    if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        const Value cursor = pause_select_option(self);
        if (cursor < kSaveRow && keybind_check(self) == 0) {
            // The confirm press itself is past before a key is taken.
            keybind_check_buffer(self) = 10;
            keybind_check(self) = 1;
        } else if (cursor == kSaveRow) {
            LeaveControls(self, other);
            Play(self, other, sndUIok2);
            Call(vtl_Script_saveBindings, self, other);
            keybind_check_buffer(self) = 1;
            pause_select_option(self) = 0;
        } else if (cursor == kRestoreRow) {
            Play(self, other, sndUIchoice2);
            Call(vtl_Script_restoreBindings, self, other);
        } else if (cursor == kBackRow) {
            LeaveControls(self, other);
            Play(self, other, sndUIcancel2);
            keybind_check_buffer(self) = 1;
            pause_select_option(self) = 0;
        }
    }
    if (keybind_check(self) == 1 && keybind_check_buffer(self) == 0 &&
        keyboard_check_pressed(self, other, kAnyKey))
        TakeKey(self, other);
    return s.Return();
}

// DrawControlsMenu(): the controls page of one frame, scrolled to keep the cursor in view.
RValue* vtl_Script_DrawControlsMenu(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value cursor = pause_select_option(self);
    iy(self) = 32;
    if (cursor > 5) iy(self) -= min(cursor - 5, 3) * 16;
    vsbo(self) = 16;
    str_controls(self) = Sentence(self, other, "sys_ui62");
    Value strings[kMenuBindingCount], binds[kMenuBindingCount];
    for (int32_t k = 0; k < kMenuBindingCount; ++k) {
        kMenuBindings[k].label(self) = Sentence(self, other, kMenuBindings[k].labelKey);
        strings[k] = kMenuBindings[k].label(self);
        binds[k] = kMenuBindings[k].text(self);
    }
    f(self) = PageFont();
    draw_set_font(self, other, f(self));
    draw_set_alpha(self, other, settings_alpha2(self));
    draw_set_halign(self, other, kCentre);
    draw_text(self, other, draw_x(self) + 160, draw_y(self) + iy(self) - 16, str_controls(self));
    for (int32_t k = 0; k < kMenuBindingCount; ++k) {
        const bool selected = cursor == k;
        const Value y = RowY(self, k);
        draw_set_halign(self, other, kLeftAlign);
        RowColour(self, other, selected);
        draw_text(self, other, draw_x(self) + 40, y, strings[k]);
        draw_set_halign(self, other, kRightAlign);
        const bool waiting = selected && !(keybind_check(self) == 0);
        draw_text(self, other, draw_x(self) + 280, y, waiting ? Sentence(self, other, "sys_ui01") : binds[k]);
    }
    draw_set_halign(self, other, kCentre);
    const struct {
        int32_t row;
        const char* key;
    } kChoices[] = {{kSaveRow, "sys_ui21"}, {kRestoreRow, "sys_ui59"}, {kBackRow, "sys_ui22"}};
    for (const auto& choice : kChoices) {
        RowColour(self, other, cursor == choice.row);
        draw_text(self, other, draw_x(self) + 160, RowY(self, choice.row), Sentence(self, other, choice.key));
    }
    Hint(self, other);
    HighlightBar(self, other, settings_alpha2(self), options_reducer(self) + options_reducer2(self));
    RestoreDrawing(self, other);
    return s.Return();
}
