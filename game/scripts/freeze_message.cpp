// The freeze notice on screen: the still picture of the game (until the notice is closing),
// the item-get effects over it, the black band across the middle and the notice's one or two
// centred lines, each drawn grey one pixel low and then white.
#include "language_font.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var draw_x("draw_x"), draw_y("draw_y"), byebye("byebye"), yscale("yscale"),
    image_index("image_index"), image_alpha("image_alpha"), room_width("room_width"),
    type("type"), f("f");
const Var pause_surface("pause_surface"), language("language"), ftGame("ftGame");

constexpr int32_t kWhite = 16777215, kGrey = 8421504;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1;
constexpr int32_t kDrawEvent = 8;
constexpr double kBandY = 113;

// Effects that keep playing over the still picture, drawn in this order.
constexpr int32_t kEffectsOver[] = {chargefx1, oItemGetFx1, oItemGetFx2, oItemGetFx4};

// The notices: their sentence key, the y of the white line (the grey one is a pixel lower),
// whether the bug count follows the sentence, and a second sentence at the same place.
struct Notice {
    const char* type;
    double y;
    bool bug_count;
    const char* second;
};
const Notice kNotices[] = {
    {"sys_dia03", 105, true, nullptr},  {"save_dia", 105, false, nullptr},
    {"sys_dia10", 100, false, "sys_dia37"}, {"sys_dia52", 100, false, nullptr},
    {"sys_dia53", 100, false, nullptr}, {"sys_dia54", 100, false, nullptr},
    {"sys_dia55", 100, false, nullptr},
};

void DrawLine(CInstance* self, CInstance* other, const Value& words, double line_y) {
    const Value x = draw_x(self) + 160;
    draw_set_colour(self, other, kGrey);
    draw_text(self, other, x, ceil(draw_y(self) + line_y + 1), words);
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, x, ceil(draw_y(self) + line_y), words);
}

void DrawTexts(CInstance* self, CInstance* other) {
    const Value kind = type(self);
    for (const Notice& notice : kNotices) {
        if (kind != Value(notice.type)) continue;
        Value words = Call(vtl_Script_stringGet, self, other, kind);
        if (notice.bug_count) words = words + " (" + string(event[60]) + "/20)";
        DrawLine(self, other, words, notice.y);
        if (notice.second != nullptr)
            DrawLine(self, other, Call(vtl_Script_stringGet, self, other, notice.second), notice.y);
        return;
    }
}

} // namespace

RValue* vtl_Script_oGameFreezeMSGDrawEvent(CInstance* self, CInstance* other, RValue* result,
                                           int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    draw_x(self) = 0;
    draw_y(self) = 0;
    // The picture of the game as it was paused; the live game shows while closing.
    if (surface_exists(self, other, pause_surface(global)) && byebye(self) == 0)
        draw_surface_ext(self, other, pause_surface(global), draw_x(self), draw_y(self), 1, 1, 0,
                         kWhite, 1);
    else if (!surface_exists(self, other, pause_surface(global)))
        pause_surface(global) = surface_create(self, other, 320, 240);
    for (int32_t object : kEffectsOver)
        for (With w(self, other, object); w.Next();) event_perform(self, other, kDrawEvent, 0);

    // Only the bounce above full height shows.
    if (yscale(self) < 1) yscale(self) = 1;
    draw_sprite_ext(self, other, sMiddleBlackBox, image_index(self), draw_x(self),
                    draw_y(self) + kBandY, room_width(self), yscale(self), 0, kWhite,
                    image_alpha(self));

    f(self) = language_font::ForLanguage(language(global), ftGame(global));
    draw_set_font(self, other, f(self));
    draw_set_alpha(self, other, image_alpha(self) + 0.5);
    draw_set_halign(self, other, kAlignCentre);
    DrawTexts(self, other);
    draw_set_halign(self, other, kAlignLeft);
    draw_set_alpha(self, other, 1);
    return s.Return();
}
