// A boss's health bar and name along the bottom of the screen, drawn with the boss as self.
// The bar shows the hit points above a floor of 10 (empty at 10, gone below 12); a white
// trailing bar follows the hit points 0.1 points per frame, so damage shows as a white
// segment that shrinks away. The bar and the name lie over the foot of the view, where an
// arena's floor is: the frame is see-through, and the whole bar and name fade while the
// heroine or anything of the foes' side is under them, so that nothing of the fight hides
// behind them.
#include "screen_fonts.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var draw_x("draw_x"), draw_y("draw_y"), hp("hp"), maxhp("maxhp"), hp2("hp2"),
    boss_name("boss_name"), redtext("redtext"), f("f"), view_xview("view_xview"),
    view_yview("view_yview"), bbox_left("bbox_left"), bbox_top("bbox_top"),
    bbox_right("bbox_right"), bbox_bottom("bbox_bottom"), id("id"),
    visible("visible"), sprite_index("sprite_index");
const Var sys_debug("sys_debug"), ftDialogue("ftDialogue");

constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlendNormal = 0, kBlendAdditive = 1;
constexpr double kFloor = 10; // hit points shown as an empty bar
constexpr double kLowestShown = 12;
constexpr double kBarWidth = 226;
constexpr double kTrailSpeed = 0.1; // hit points per frame
// The part of the view the name and the bar cover, and how opaque they are drawn: the frame
// always, the fill and the name while nothing is under them, and everything while something is.
constexpr double kCoverLeft = 48, kCoverTop = 202, kCoverRight = 280, kCoverBottom = 235;
constexpr double kFrameAlpha = 0.5, kShownAlpha = 1, kOverSomethingAlpha = 0.25;

// The share of the bar that `points` fill.
Value Share(CInstance* self, const Value& points) {
    return (points - kFloor) / (maxhp(self) - kFloor);
}

// Whether the box of instance `i` lies, in the view, under the bar or the name.
bool Under(CInstance* self, CInstance* other, CInstance* i) {
    const Value vx = view_xview(self)[0], vy = view_yview(self)[0];
    return bbox_right(i) - vx >= kCoverLeft && bbox_left(i) - vx <= kCoverRight &&
           bbox_bottom(i) - vy >= kCoverTop && bbox_top(i) - vy <= kCoverBottom;
}

// Whether the heroine, any foe or attack but the boss drawing its bar, or a drawn block of
// the ground (a platform of the arena's own) is under the bar.
bool OverSomething(CInstance* self, CInstance* other) {
    const Value boss = id(self);
    for (int32_t kind : {oPlayer, oEnemy, oSolid}) {
        if (!instance_exists(self, other, kind)) continue;
        for (With w(self, other, kind); w.Next();) {
            if (kind == oSolid && !(visible(self) == 1 && sprite_index(self) >= 0)) continue;
            if (id(self) != boss && Under(self, other, self)) return true;
        }
    }
    return false;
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
    const double shown = OverSomething(self, other) ? kOverSomethingAlpha : kShownAlpha;
    draw_set_alpha(self, other, shown * kFrameAlpha);
    draw_sprite(self, other, sBossHealth1, 0, ox + 48, oy + 218);
    draw_set_alpha(self, other, shown);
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
    draw_set_alpha(self, other, 1);
    return s.Return();
}
