// A tutorial sign: while the player stands near it a panel fades in along the bottom of the
// view with the sign's text and, in front of it, the keys bound to the action (keyboard) or
// the button icons (gamepad). The room's creation code gives each sign its text lines and
// icon frames; the sign's own sprite only marks it in the editor and is never drawn.
#include "vtl.h"
#include "../scripts/language_font.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), mytxt("mytxt"), mytxt2("mytxt2"), myframe("myframe"),
    myframe2("myframe2"), style("style"), alpha("alpha"), touched("touched"), yoffset("yoffset"),
    textoffset("textoffset"), graphics_set("graphics_set"), bind("bind"),
    right_margin("right_margin"), txtcolor("txtcolor"), button_clr("button_clr"), f("f"),
    image_blend("image_blend"), view_xview("view_xview"), view_yview("view_yview");
const Var input_mode("input_mode"), game_build_type("game_build_type"), cutscene("cutscene"),
    language("language"), ftGame("ftGame");
const Var bind_left("bind_left"), bind_right("bind_right"), bind_up("bind_up"),
    bind_down("bind_down"), bind_jump("bind_jump"), bind_attack("bind_attack"),
    bind_attack2("bind_attack2"), bind_action1("bind_action1"), bind_action2("bind_action2"),
    bind_action3("bind_action3"), bind_action4("bind_action4"), bind_start("bind_start");

// Every shown key name follows the binding of its action, refreshed each step.
struct KeyName {
    const Var& shown;
    Var key;
};
const KeyName kKeyNames[] = {
    {bind_left, Var("key_left")},       {bind_right, Var("key_right")},
    {bind_up, Var("key_up")},           {bind_down, Var("key_down")},
    {bind_jump, Var("key_jump")},       {bind_attack, Var("key_attack")},
    {bind_attack2, Var("key_attack2")}, {bind_action1, Var("key_action1")},
    {bind_action2, Var("key_action2")}, {bind_action3, Var("key_action3")},
    {bind_action4, Var("key_action4")}, {bind_start, Var("key_start")},
};

// The key label of the keyboard panel, by the sentence the sign shows: the names of `keys`
// joined by `joiner`, then (when `sentence` is given) the joiner and that sentence's text.
// The first row whose sentence text equals the sign's text decides.
struct Prompt {
    const char* text;
    const Var* keys[4];
    const char* joiner;
    const char* sentence;
};
const Prompt kPrompts[] = {
    {"sys_tut01", {&bind_left, &bind_right, &bind_up, &bind_down}, "/", nullptr},
    {"sys_tut02", {&bind_jump}, "", nullptr},
    {"sys_tut20", {}, "", nullptr},
    {"sys_tut03", {&bind_down}, " + ", "sys_tut13"},
    {"sys_tut04", {&bind_start, &bind_action2}, ":#", nullptr}, // "#" starts a second line
    {"sys_tut05", {&bind_attack}, "", nullptr},
    {"sys_tut06", {&bind_attack2}, "", nullptr},
    {"sys_tut07", {&bind_action1}, "", nullptr},
    {"sys_tut08", {}, "", nullptr},
};

// The icon sprites of the gamepad profiles, by platform.
struct IconSet {
    int32_t mode;
    int32_t console;
    int32_t other;
};
const IconSet kIconSets[] = {
    {1, sTutorialPC, sTutorialPC},
    {2, sTutorialSony_1, sTutorial360_1},
    {3, sTutorialSony_2, sTutorial360_2},
};


constexpr double kFullAlpha = 0.8;
constexpr double kFadeStep = 0.1;
constexpr int32_t kPanelLift = 12;
constexpr int32_t kLaterTextOffset = -7;
constexpr int32_t kNoKeyFrame = 8;   // the icon frame of signs that name no key
constexpr int32_t kNoKeyMargin = 16; // their text starts further left
constexpr int32_t kAlignLeft = 0, kAlignTop = 0, kAlignMiddle = 1;

void ChooseIcons(CInstance* self) {
    const bool console = game_build_type(global) == Value("PS4") ||
                         game_build_type(global) == Value("VITA");
    for (const IconSet& set : kIconSets)
        if (input_mode(global) == set.mode) graphics_set(self) = console ? set.console : set.other;
}

Value Label(CInstance* self, CInstance* other, const Prompt& prompt) {
    Value label = "";
    bool first = true;
    for (const Var* key : prompt.keys) {
        if (key == nullptr) break;
        if (!first) label = label + prompt.joiner;
        label = label + string((*key)(self));
        first = false;
    }
    if (prompt.sentence != nullptr)
        label = label + prompt.joiner + Call(vtl_Script_stringGet, self, other, prompt.sentence);
    return label;
}

void ChooseLabel(CInstance* self, CInstance* other) {
    for (const Prompt& prompt : kPrompts) {
        if (mytxt(self) == Call(vtl_Script_stringGet, self, other, prompt.text)) {
            bind(self) = Label(self, other, prompt);
            return;
        }
    }
}

Value PanelFont() {
    return language_font::ForLanguage(language(global), ftGame(global));
}

void DrawPanel(CInstance* self, CInstance* other, const Value& vx, const Value& vy) {
    yoffset(self) = kPanelLift;
    draw_sprite(self, other, sPlayerHint, 0, vx, vy + 205 - yoffset(self));
    for (int32_t k = 0; k <= 10; ++k)
        draw_sprite(self, other, sPlayerHint, 1, vx, vy + (206 + k) - yoffset(self));
    draw_sprite(self, other, sPlayerHint, 2, vx, vy + 220 - yoffset(self));
}

void DrawIcon(CInstance* self, CInstance* other, const Value& frame, const Value& vx,
              const Value& at_y) {
    draw_sprite_ext(self, other, graphics_set(self), frame, vx + 24, at_y, 1, 1, 0,
                    image_blend(self), alpha(self) + kFadeStep);
}

// The key label or the icons, then the text lines.
void DrawContents(CInstance* self, CInstance* other, const Value& vx, const Value& vy) {
    right_margin(self) = myframe(self) == kNoKeyFrame
                             ? Value(kNoKeyMargin)
                             : sprite_get_bbox_right(graphics_set(self));
    const bool keyboard = input_mode(global) == 1;
    if (keyboard) {
        draw_set_colour(self, other, button_clr(self));
        ChooseLabel(self, other);
        if (bind(self) != Value(""))
            draw_text(self, other, vx + 34, vy + 217 - yoffset(self) - textoffset(self),
                      bind(self) + Value(":"));
    } else if (style(self) == 1) {
        DrawIcon(self, other, myframe(self), vx, vy + 211 - yoffset(self));
    } else {
        DrawIcon(self, other, myframe(self), vx, vy + 203 - yoffset(self));
        if (myframe2(self) != 0) DrawIcon(self, other, myframe2(self), vx, vy + 217 - yoffset(self));
    }

    const Value base = vy + 209 - yoffset(self) - textoffset(self);
    const Value left = keyboard ? vx + (34 + 8) + ceil(string_width(bind(self)))
                                : vx + 2 * right_margin(self).Get();
    if (style(self) == 1) {
        draw_text(self, other, left, base + 8, mytxt(self));
    } else if (language(global) == Value("ru")) {
        draw_text(self, other, left, base + 6, mytxt(self));
        draw_text(self, other, left, base + 14, mytxt2(self));
    } else {
        draw_text(self, other, left, base, mytxt(self));
        draw_text(self, other, left, base + 14, mytxt2(self));
    }
    textoffset(self) = kLaterTextOffset;
}

} // namespace

void vtl_Object_oTutorialMessage_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    mytxt(self) = 0;
    mytxt2(self) = 0;
    myframe(self) = 0;
    myframe2(self) = 0;
    style(self) = 1;
    alpha(self) = 0;
    touched(self) = 0;
    yoffset(self) = 0;
    textoffset(self) = 0;
    // A sign whose text names no prompt shows no key label.
    bind(self) = "";
    // Keyboard icons until an input mode of the table chooses.
    graphics_set(self) = sTutorialPC;
    ChooseIcons(self);
}

void vtl_Object_oTutorialMessage_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (const KeyName& name : kKeyNames)
        name.shown(self) = Call(vtl_Script_buttToString, self, other, name.key(global));
    ChooseIcons(self);
    if (instance_exists(self, other, oPlayer)) {
        const Value found = collision_rectangle(self, other, x(self) - 48, y(self) - 128,
                                                x(self) + 64, y(self) + 128, oPlayer, false, true);
        touched(self) = found >= 0 ? 1 : 0;
    }
}

void vtl_Object_oTutorialMessage_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (cutscene(global) == 0) {
        txtcolor(self) = make_colour_rgb(223, 202, 159);
        button_clr(self) = make_colour_rgb(183, 175, 132);
        draw_set_alpha(self, other, alpha(self));
        f(self) = PanelFont();
        draw_set_font(self, other, f(self));
        const Value vx = view_xview(self)[0], vy = view_yview(self)[0];
        DrawPanel(self, other, vx, vy);
        draw_set_halign(self, other, kAlignLeft);
        draw_set_valign(self, other, kAlignMiddle);
        draw_set_colour(self, other, txtcolor(self));
        if (alpha(self) > 0) DrawContents(self, other, vx, vy);
        draw_set_alpha(self, other, 1);
        if (touched(self) == 1 && alpha(self) < kFullAlpha) alpha(self) += kFadeStep;
        if (touched(self) != 1 && alpha(self) > 0) alpha(self) -= kFadeStep;
    }
    draw_set_valign(self, other, kAlignTop);
}
