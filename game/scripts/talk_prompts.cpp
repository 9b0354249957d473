// Talk prompts: the small sign with a button icon and a one-word label that pops up over
// someone or something the player can talk to, pray at or inspect. The talking object's
// draw creates the sign while the player stands still on the ground in front of it; the
// sign's own draw fades it in and out and draws it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), sprite_index("sprite_index"),
    sprite_width("sprite_width"), sprite_xoffset("sprite_xoffset"), bbox_top("bbox_top"),
    bbox_bottom("bbox_bottom"), room_width("room_width"), dx("dx"), dy("dy"), a("a"),
    parent("parent"), type("type"), signalpha("signalpha"), bye("bye"), xscale("xscale"),
    yscale("yscale"), f("f"), text_x("text_x"), text_y("text_y"), spacing("spacing"),
    txt_length("txt_length"), sys_dia16("sys_dia16"), sys_dia17("sys_dia17"),
    sys_dia27("sys_dia27"), grounded("grounded"), roll("roll");
const Var dialog("dialog"), cutscene("cutscene"), sys_debug("sys_debug"), language("language"),
    ftGame("ftGame");

constexpr int32_t kWhite = 16777215, kRed = 255, kGreen = 32768;
constexpr double kNoone = -4;
constexpr double kFade = 0.1;

// What the sign says: its kind and the sign's variable holding the localised label.
struct PromptKind {
    const char* type;
    const Var& label;
};
const PromptKind kTalk{"", sys_dia16}, kPray{"Pray", sys_dia17}, kInspect{"Inspect", sys_dia27};
const PromptKind* const kKinds[] = {&kTalk, &kPray, &kInspect};

// The kind of sign an object gets, by its exact object or its sprite; any other is talk.
struct PromptOwner {
    bool by_sprite;
    int32_t index;
    const PromptKind& kind;
};
const PromptOwner kOwners[] = {
    {false, SavePoint, kPray},     {false, SavePoint2, kPray},      {false, SavePoint3, kPray},
    {false, SavePoint4, kPray},    {false, SavePoint5, kPray},      {false, SavePoint6, kPray},
    {true, sCTSparkle, kInspect},  {true, sBellTree, kInspect},     {false, oMusicbox, kInspect},
    {false, oRedSkull, kInspect},  {false, oTeaNPC, kInspect},      {false, oWindmillPuzzle, kInspect},
};

const PromptKind& KindOf(CInstance* self) {
    for (const PromptOwner& owner : kOwners) {
        const Value mine = owner.by_sprite ? sprite_index(self).Get() : object_index(self).Get();
        if (mine == owner.index) return owner.kind;
    }
    return kTalk;
}

Value LabelOf(CInstance* sign) {
    const Value kind = type(sign);
    for (const PromptKind* entry : kKinds)
        if (kind == Value(entry->type)) return entry->label(sign);
    return kTalk.label(sign);
}

// The sign's font, label place and piece width for the language; returns the horizontal
// shift of the whole sign (left near the room's right edge for the wider alphabets).
Value Layout(CInstance* self) {
    const Value lang = language(global);
    const auto is = [&](const char* code) { return lang.IsString() && lang == Value(code); };
    Value shift = 0;
    text_x(self) = x(self) - 24 + 16;
    if (is("ja")) f(self) = ftJP;
    if (is("zh")) f(self) = ftZH;
    if (is("ko")) f(self) = ftKO;
    if ((is("ru") || is("ko")) && x(self) > room_width(self) - 128) shift = -12;
    if (is("ja") || is("zh") || is("ko")) {
        text_y(self) = y(self) + 2;
        spacing(self) = 8;
        if (is("ko")) {
            text_y(self) = y(self) + 1;
            spacing(self) = 10;
        }
    } else {
        f(self) = ftGame(global);
        text_y(self) = y(self) + 2;
        spacing(self) = 4;
        if (is("ru")) {
            f(self) = ftRU;
            spacing(self) = 6;
        } else if (is("da")) {
            spacing(self) = 5;
        }
    }
    return shift;
}

void DrawSign(CInstance* self, CInstance* other) {
    const Value shift = Layout(self);
    draw_set_font(self, other, f(self));
    draw_set_colour(self, other, kWhite);
    const Value label = LabelOf(self);
    txt_length(self) = string_length(label);

    const Value left = x(self) + shift - 24;
    const Value top = y(self) + 8;
    const Value opacity = signalpha(self) - 0.1;
    const auto piece = [&](int32_t frame, const Value& at) {
        draw_sprite_ext(self, other, sTalk, frame, at, top, xscale(self), yscale(self), 0, kWhite,
                        opacity);
    };
    const int32_t pieces = txt_length(self).Int() + 2;
    for (int32_t n = 0; n < pieces; ++n) piece(1, floor(left + spacing(self) * n));
    piece(0, floor(left));
    piece(2, floor(left + spacing(self) * pieces));
    piece(3, floor(left));
    draw_text_ext_colour(self, other, shift + text_x(self), text_y(self), label, -1, -1, kWhite,
                         kWhite, kWhite, kWhite, signalpha(self));
}

} // namespace

RValue* vtl_Script_TalkSignDraw(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!instance_exists(self, other, oPlayer) || dialog(global) != 0) return s.Return();
    const Value cx = x(self) + sprite_width(self) * 0.5 - sprite_xoffset(self);
    const Value x1 = cx - 24, y1 = y(self) - 32, x2 = cx + 24, y2 = y(self) + 36;
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, kRed);
        draw_rectangle(self, other, x1, y1, x2, y2, 1);
        draw_set_colour(self, other, kWhite);
    }
    if (collision_rectangle(self, other, x1, y1, x2, y2, oPlayer, 1, 1) != kNoone &&
        grounded(oPlayer) == 1 && roll(oPlayer) == 0 && !instance_exists(self, other, oTalkSign)) {
        dx(self) = cx;
        dy(self) = ceil((bbox_top(self) + bbox_bottom(self)) / 2 - 32 - 8);
        show_debug_message(self, other, "talk was created");
        a(self) = instance_create(self, other, dx(self), dy(self), oTalkSign);
        parent(a(self)) = id(self);
        type(a(self)) = KindOf(self).type;
    }
    return s.Return();
}

RValue* vtl_Script_TalkSignDrawEvent(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (sys_debug(global) == 1) {
        // The zone the sign stays in while the player moves about.
        draw_set_alpha(self, other, 1);
        draw_set_colour(self, other, kGreen);
        draw_rectangle(self, other, x(self) - 48, y(self) - 48, x(self) + 48, y(self) + 80, 1);
        draw_set_colour(self, other, kWhite);
    }
    if (signalpha(self) <= 1 && bye(self) == 0) signalpha(self) += kFade;
    // Only the elastic pop above full height shows.
    if (yscale(self) < 1) yscale(self) = 1;
    if (bye(self) == 1) {
        signalpha(self) -= kFade;
        if (signalpha(self) < 0) {
            instance_destroy(self, other);
            return s.Return();
        }
    }
    if (instance_exists(self, other, oPlayer) && roll(oPlayer) > 0) bye(self) = 1;
    if (dialog(global) != 0 || cutscene(global) != 0) return s.Return();
    DrawSign(self, other);
    return s.Return();
}
