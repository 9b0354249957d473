// A boss's health bar and name along the bottom of the screen, drawn with the boss as self.
// The bar shows the hit points above a floor of 10 (empty at 10, gone below 12); a white
// trailing bar follows the hit points 0.1 points per frame, so damage shows as a white
// segment that shrinks away.
#include "screen_fonts.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var draw_x("draw_x"), draw_y("draw_y"), hp("hp"), maxhp("maxhp"), hp2("hp2"),
    boss_name("boss_name"), redtext("redtext"), f("f");
const Var sys_debug("sys_debug"), ftDialogue("ftDialogue");

constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlendNormal = 0, kBlendAdditive = 1;
constexpr double kFloor = 10; // hit points shown as an empty bar
constexpr double kLowestShown = 12;
constexpr double kBarWidth = 226;
constexpr double kTrailSpeed = 0.1; // hit points per frame

// The share of the bar that `points` fill.
Value Share(CInstance* self, const Value& points) {
    return (points - kFloor) / (maxhp(self) - kFloor);
}

} // namespace

// draw_boss_healthbar(): the bar and name of the calling boss.
RValue* vtl_Script_draw_boss_healthbar(CInstance* self, CInstance* other, RValue* result, int argc,
                                       RValue** argv) {
    Script s(__func__, result, argc, argv);
    draw_x(self) = 0;
    draw_y(self) = 0;
    if (!(hp(self) >= kLowestShown)) return s.Return();
    const Value ox = draw_x(self), oy = draw_y(self);
    if (sys_debug(global) == 1) draw_text(self, other, ox + 300, oy + 10, hp(self));
    redtext(self) = make_colour_rgb(218, 2, 6);
    hp2(self) = Call(vtl_Script_approach, self, other, hp2(self), hp(self), kTrailSpeed);
    const Value fill = Share(self, hp(self));
    draw_sprite(self, other, sBossHealth1, 0, ox + 48, oy + 218);
    draw_sprite_stretched(self, other, singlewhitepixel, 1, ox + 52, oy + 222,
                          kBarWidth * Share(self, hp2(self)), 9);
    draw_sprite_stretched(self, other, sBossHealth2, 1, ox + 52, oy + 221, kBarWidth * fill, 11);
    draw_sprite_stretched(self, other, sBossHealth3, -1, ox + 52 + 225 * fill, oy + 221, 1, 11);
    screen_fonts::UseLanguageFont(self, other, f, ftDialogue(global));
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, ox + 52, oy + 203, boss_name(self));
    // A red rim from four offset copies, then a tint over the name itself.
    draw_set_colour(self, other, redtext(self));
    draw_set_blend_mode(self, other, kBlendAdditive);
    const int32_t rim[][2] = {{52, 202}, {52, 204}, {51, 203}, {53, 203}, {52, 203}};
    for (const auto& at : rim)
        draw_text(self, other, ox + at[0], oy + at[1], boss_name(self));
    draw_set_blend_mode(self, other, kBlendNormal);
    return s.Return();
}
