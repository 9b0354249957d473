// The controls screens (the keyboard list and the two controller pictures), the choice of
// glyph sprite for the current input mode, and the prompt bar at the bottom of the menu
// screens. All of them draw in the calling screen's draw code.
#include "vtl.h"
#include "language_font.h"

#include <string_view>

using namespace vtl;

namespace {

const Var input_mode("input_mode"), language("language"), game_build_type("game_build_type"),
    ftGame("ftGame"), room_width("room_width");
const Var key_confirm("key_confirm"), key_cancel("key_cancel"), key_left("key_left"),
    key_right("key_right"), key_up("key_up"), key_down("key_down"), key_jump("key_jump"),
    key_attack("key_attack"), key_attack2("key_attack2"), key_start("key_start"),
    key_action1("key_action1"), key_action2("key_action2"), key_action3("key_action3"),
    key_action4("key_action4");
const Var bind_confirm("bind_confirm"), bind_cancel("bind_cancel"), bind_left("bind_left"),
    bind_right("bind_right"), bind_up("bind_up"), bind_down("bind_down"), bind_jump("bind_jump"),
    bind_attack("bind_attack"), bind_attack2("bind_attack2"), bind_start("bind_start"),
    bind_action1("bind_action1"), bind_action2("bind_action2"), bind_action3("bind_action3"),
    bind_action4("bind_action4");
const Var sys_tut01("sys_tut01"), sys_tut13("sys_tut13"), sys_tut14("sys_tut14"),
    sys_tut15("sys_tut15"), sys_tut16("sys_tut16"), sys_tut17("sys_tut17"), sys_tut18("sys_tut18"),
    sys_tut19("sys_tut19"), sys_tut21("sys_tut21"), sys_ui38("sys_ui38"), sys_ui39("sys_ui39"),
    sys_ui40("sys_ui40");
const Var graphics_set("graphics_set"), graphics_set2("graphics_set2"), langoffset("langoffset"),
    inputdisplayoffset("inputdisplayoffset"), offset1("offset1"), offset2("offset2"),
    offset3("offset3"), offset4("offset4"), f("f"), button_clr("button_clr"),
    hint_color("hint_color"), type("type"), draw_x("draw_x"), draw_y("draw_y");
const Var alpha("alpha"), inventory_alpha2("inventory_alpha2"), alpha3("alpha3"), alpha4("alpha4"),
    pause_menu0_alpha3("pause_menu0_alpha3");

constexpr int32_t kWhite = 16777215;

bool IsText(const Value& value, std::string_view text) {
    return value.IsString() && std::string_view(value.Text()) == text;
}

// The text font of the current language: the game's own font unless a language with its
// own script has one.
Value LanguageFont() {
    return language_font::ForLanguage(language(global), ftGame(global).Get());
}

// The languages whose captions sit further right on the controls screens.
bool WideCaptions() {
    const Value lang = language(global);
    return IsText(lang, "ja") || IsText(lang, "zh") || IsText(lang, "ko");
}

Value KeyName(CInstance* self, CInstance* other, const Var& key) {
    return Call(vtl_Script_buttToString, self, other, key(global).Get());
}

// ---- The keyboard list ----

constexpr double kKeyColumnX = 48, kDirectionColumnX = 192;

// Key rows of the keyboard list below the directions, in drawing order: the name of the
// key variable's key (kept in the bind variable) at (x, y), and the label after it at
// x + gap + the name's width.
const struct PcRow {
    const Var& bind;
    const Var& label;
    double x, y;
} kPcRows[] = {
    {bind_confirm, sys_ui39, kDirectionColumnX, 186},
    {bind_cancel, sys_ui40, kDirectionColumnX, 202},
    {bind_jump, sys_tut13, kKeyColumnX, 74},
    {bind_attack, sys_tut14, kKeyColumnX, 90},
    {bind_attack2, sys_tut15, kKeyColumnX, 106},
    {bind_action1, sys_tut16, kKeyColumnX, 122},
    {bind_action2, sys_tut17, kKeyColumnX, 138},
    {bind_action3, sys_tut18, kKeyColumnX, 154},
    {bind_action4, sys_tut21, kKeyColumnX, 186},
    {bind_start, sys_tut19, kKeyColumnX, 202},
};
constexpr double kPcLabelGap = 16;

// Which bind variable shows which key, in the order they are filled (the option key is not
// shown).
const struct {
    const Var& bind;
    const Var& key;
} kPcBinds[] = {
    {bind_left, key_left},       {bind_right, key_right},     {bind_up, key_up},
    {bind_down, key_down},       {bind_jump, key_jump},       {bind_attack, key_attack},
    {bind_attack2, key_attack2}, {bind_action1, key_action1}, {bind_action2, key_action2},
    {bind_action3, key_action3}, {bind_action4, key_action4}, {bind_start, key_start},
    {bind_confirm, key_confirm}, {bind_cancel, key_cancel},
};

// ---- The controller pictures ----

// Glyph frames of the controller pictures with their labels, in drawing order: frame,
// glyph position, label position, the labels of profile A and of profile B. `shifts`: the
// row is the right-hand column, which moves left in Spanish; `follows_language`: the
// label moves right for the languages with wide captions.
const struct PadRow {
    int32_t frame;
    double glyph_x, glyph_y, label_x, label_y;
    const Var& label_a;
    const Var& label_b;
    bool shifts;
    bool follows_language;
} kPadRows[] = {
    {0, 56, 164, 48, 186, sys_tut01, sys_tut01, false, true},    // directions
    {5, 56, 100, 64, 120, sys_tut18, sys_tut18, false, false},   // left shoulder
    {7, 216, 100, 224, 120, sys_tut15, sys_tut16, false, false}, // right shoulder
    {1, 184, 144, 208, 150, sys_tut13, sys_tut13, true, false},  // first face button
    {4, 184, 160, 208, 166, sys_tut16, sys_tut15, true, false},  // second face button
    {2, 184, 176, 208, 182, sys_tut14, sys_tut14, true, false},  // third face button
    {3, 184, 192, 208, 198, sys_tut17, sys_tut17, true, false},  // fourth face button
};

// One controller picture; the caller's font, colour and alpha stay in force.
void DrawPadPicture(CInstance* self, CInstance* other, bool profile_b) {
    langoffset(self) = WideCaptions() ? 18 : 0;
    inputdisplayoffset(self) = IsText(language(global), "es") ? 16 : 0;
    const Value sprite = graphics_set2(self);
    for (const PadRow& row : kPadRows) {
        const Value d = row.shifts ? inputdisplayoffset(self).Get() : Value(0);
        draw_sprite(self, other, sprite, row.frame, row.glyph_x - d, row.glyph_y);
        const Value x =
            row.follows_language ? row.label_x + langoffset(self).Get() : Value(row.label_x) - d;
        draw_text(self, other, x, row.label_y, (profile_b ? row.label_b : row.label_a)(self).Get());
    }
}

// ---- The prompt bar ----

// The prompt bar of each kind of screen (0 prayer and shop, 1 inventory and key items, 2
// main menu, 3 difficulty selection, 4 pause menus): whether it sets left alignment, the
// strip colour (r, g, b), where its fades come from (a variable, element 0 of the `alpha`
// array for kind 0) and how much fainter the strip is, the rows of the glyphs and the
// texts, and where the keyboard bar puts its first key name and the label after it (plus
// the name's width); the second prompt stands 100 pixels further right.
const struct HintKind {
    bool align_left;
    int32_t rgb[3];
    const Var& strip_fade;
    bool fade_is_array;
    double strip_less;
    const Var& text_fade;
    double glyph_y, text_y, key_x, label_gap;
} kHintKinds[] = {
    {false, {36, 0, 18}, alpha, true, 0.05, alpha, 217, 223, 10, 18},
    {true, {36, 0, 18}, inventory_alpha2, false, 0.25, inventory_alpha2, 217, 223, 10, 18},
    {true, {128, 0, 67}, alpha3, false, 0.25, alpha4, 217, 223, 10, 18},
    {true, {36, 0, 18}, alpha3, false, 0, alpha4, 217, 223, 10, 18},
    {true, {36, 0, 18}, pause_menu0_alpha3, false, 0.3, pause_menu0_alpha3, 124, 130, 18, 26},
};
constexpr double kPromptSpacing = 100;
constexpr int32_t kPauseKind = 4;

Value Fade(CInstance* self, const Var& fade, bool array) {
    return array ? fade(self)[0].Get() : fade(self).Get();
}

// The strip behind the prompts: the bottom 20 pixels of the screen, or for the pause menu
// a band under the menu that reaches the right edge of the room.
void DrawStrip(CInstance* self, CInstance* other, int32_t kind) {
    if (kind != kPauseKind) {
        draw_rectangle(self, other, 0, 220, 320, 240, 0);
        return;
    }
    const Value top = draw_y(self).Get() + 108 + 26 - 6;
    const Value bottom = draw_y(self).Get() + 108 + 16 + 24 - 4;
    draw_rectangle(self, other, draw_x(self), top, room_width(self), bottom, 0);
}

// The glyph frames of the confirm and the cancel prompts of the controller bar: the first
// face button confirms except on the Japanese console layout, where the second one does;
// on other builds only the first prompt has a glyph.
bool PadPromptFrames(int32_t frames[2]) {
    const Value build = game_build_type(global);
    if (IsText(build, "PC") || IsText(build, "PS4")) {
        const bool swapped = IsText(build, "PS4") && IsText(language(global), "ja");
        frames[0] = swapped ? 4 : 1;
        frames[1] = swapped ? 1 : 4;
        return true;
    }
    return false;
}

} // namespace

// scrInputModeSetGraphics(): the glyph sprite of the current input mode for the prompts;
// the console builds show their own controller's buttons. Other modes keep the sprite.
RValue* vtl_Script_scrInputModeSetGraphics(CInstance* self, CInstance* other, RValue* result,
                                           int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value mode = input_mode(global);
    const Value build = game_build_type(global);
    const bool console = IsText(build, "PS4") || IsText(build, "VITA");
    if (mode == 1) graphics_set(self) = sPCKeys;
    if (mode == 2) graphics_set(self) = console ? sSony_1Keys : s360_1Keys;
    if (mode == 3) graphics_set(self) = console ? sSony_2Keys : s360_2Keys;
    return s.Return();
}

// drawPCcontrols(): every key binding with its label, in the language's font: key names in
// the key colour, labels in white after them.
RValue* vtl_Script_drawPCcontrols(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    langoffset(self) = WideCaptions() ? 24 : 0;
    button_clr(self) = make_colour_rgb(183, 175, 132);
    f(self) = LanguageFont();
    offset1(self) = 232;
    offset2(self) = 0;
    offset3(self) = 0;
    offset4(self) = 0;
    for (const auto& b : kPcBinds)
        b.bind(self) = KeyName(self, other, b.key);

    draw_set_font(self, other, f(self));
    draw_set_colour(self, other, button_clr(self));
    draw_text(self, other, kDirectionColumnX, 90, bind_left(self));
    draw_text(self, other, kDirectionColumnX, 106, bind_right(self));
    draw_text(self, other, kDirectionColumnX, 122, bind_up(self));
    draw_text(self, other, kDirectionColumnX, 138, bind_down(self));
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, offset1(self), 114, sys_tut01(self));
    for (const PcRow& row : kPcRows) {
        const Value name = row.bind(self);
        draw_set_colour(self, other, button_clr(self));
        draw_text(self, other, row.x, row.y, name);
        draw_set_colour(self, other, kWhite);
        draw_text(self, other, row.x + kPcLabelGap + string_width(name), row.y, row.label(self));
    }
    return s.Return();
}

// draw360_1controls(): the controller picture of profile A.
RValue* vtl_Script_draw360_1controls(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    DrawPadPicture(self, other, false);
    return s.Return();
}

// draw360_2controls(): the controller picture of profile B (action1 and attack2 trade the
// second face button and the right shoulder).
RValue* vtl_Script_draw360_2controls(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    DrawPadPicture(self, other, true);
    return s.Return();
}

// DrawInputHint(kind): the prompt bar of a menu screen. With the keyboard it names the
// confirm and cancel keys; with a controller it shows three glyphs of `graphics_set` with
// the labels `sys_ui38`, `sys_ui39` (confirm) and `sys_ui40` (cancel). Key names and glyphs
// take the strip's fade, labels the text fade. Leaves alpha 1 and white.
RValue* vtl_Script_DrawInputHint(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value kind_arg = s.Arg(0);
    type(self) = kind_arg;
    int32_t kind = -1;
    for (int32_t k = 0; k <= kPauseKind; ++k)
        if (kind_arg == k) kind = k;
    if (kind >= 0) {
        const HintKind& bar = kHintKinds[kind];
        if (bar.align_left) draw_set_halign(self, other, 0);
        draw_set_colour(self, other, kWhite);
        f(self) = LanguageFont();
        draw_set_font(self, other, f(self));

        const Value fade = Fade(self, bar.strip_fade, bar.fade_is_array);
        draw_set_alpha(self, other, bar.strip_less != 0 ? fade - bar.strip_less : fade);
        hint_color(self) = make_colour_rgb(bar.rgb[0], bar.rgb[1], bar.rgb[2]);
        button_clr(self) = make_colour_rgb(183, 175, 132);
        draw_set_colour(self, other, hint_color(self));
        DrawStrip(self, other, kind);

        const bool keyboard = input_mode(global) == 1;
        Value names[2];
        if (keyboard) {
            draw_set_colour(self, other, button_clr(self));
            const Var* keys[2] = {&key_confirm, &key_cancel};
            for (int i = 0; i < 2; ++i) {
                names[i] = string(KeyName(self, other, *keys[i]));
                draw_text(self, other, bar.key_x + kPromptSpacing * i, bar.text_y, names[i] + ": ");
            }
        } else {
            draw_sprite(self, other, graphics_set(self), 0, 10, bar.glyph_y);
            int32_t frames[2];
            if (PadPromptFrames(frames)) {
                draw_sprite(self, other, graphics_set(self), frames[0], 110, bar.glyph_y);
                draw_sprite(self, other, graphics_set(self), frames[1], 210, bar.glyph_y);
            }
        }

        draw_set_colour(self, other, kWhite);
        draw_set_alpha(self, other, Fade(self, bar.text_fade, bar.fade_is_array));
        if (keyboard) {
            const double second_gap = bar.label_gap + kPromptSpacing;
            draw_text(self, other, string_width(names[0]) + bar.label_gap, bar.text_y,
                      sys_ui39(self));
            draw_text(self, other, string_width(names[1]) + second_gap, bar.text_y, sys_ui40(self));
        } else {
            draw_text(self, other, 40, bar.text_y, sys_ui38(self));
            draw_text(self, other, 140, bar.text_y, sys_ui39(self));
            draw_text(self, other, 240, bar.text_y, sys_ui40(self));
        }
    }
    draw_set_alpha(self, other, 1);
    draw_set_colour(self, other, kWhite);
    return s.Return();
}
