/*
 * Keeps a body hung from an anchor through instance variables that these functions hand on to each
 * other. HangAtAnchor sets the anchor and the radius, which must be there before Swing divides by
 * it. WakeBelow ends the hidden state, DropStep lowers the body along the thread, and Swing sets
 * both coordinates from the angle, so it fits only once the drop is over. SquashAndStretch changes
 * just the scales and their timer, and DrawOnThread shows the result.
 */
#include "hanging_swing.h"

#include <numbers>

using namespace vtl;

namespace hanging {

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), image_alpha("image_alpha"),
    radius("radius"), hidden("hidden"), point_x("point_x"), point_y("point_y"), step("step"),
    duration("duration"), hit_s("hit_s"), angle_speed("angle_speed"), angle("angle"),
    bouncetimer("bouncetimer"), bounceX("bounceX"), bounceY("bounceY"), bounceX2("bounceX2"),
    bounceY2("bounceY2");
const Var hp("hp"), dmg("dmg"), can_recv_arrow_dmg("can_recv_arrow_dmg"), speed_run("speed_run"),
    speed_accl("speed_accl"), speed_decl("speed_decl"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), facing("facing"), money_min("money_min"), money_max("money_max");

const VarValue kBell[] = {
    {&hp, 99999},        {&dmg, 0},           {&can_recv_arrow_dmg, 0}, {&speed_run, 1},
    {&speed_accl, 0.01}, {&speed_decl, 0.02}, {&knockback_x, 1.125},    {&knockback_y, 1.125},
    {&facing, -1},       {&money_min, 1},     {&money_max, 1},
};

constexpr double kPi = std::numbers::pi;
constexpr double kWhite = 0xFFFFFF;
constexpr double kNudge = 8; // from the placed spot to the anchor's column and row
constexpr double kNoticeHalfWidth = 64, kNoticeDepth = 128;

Value Elastic(CInstance* self, CInstance* other, const Value& from, const Value& to, const Value& t,
              double alpha) {
    return Call(vtl_Script_interpolate, self, other, "elastic", from, to, t, alpha, 2);
}

} // namespace

// Placed at (100, 200), the anchor becomes (108, 168) and the drop ends at y 208. The radius must
// be set before y is raised by it, and the anchor copied only after both shifts.
void HangAtAnchor(CInstance* self) {
    radius(self) = kThread;
    x(self) += kNudge;
    y(self) += kNudge;
    hidden(self) = 1;
    y(self) -= radius(self);
    point_x(self) = x(self);
    point_y(self) = y(self);
    step(self) = 0;
    hit_s(self) = 0;
    angle_speed(self) = 0;
    angle(self) = 0;
    bouncetimer(self) = 1;
}

bool WakeBelow(CInstance* self, CInstance* other) {
    if (!hidden(self) || !instance_exists(self, other, oPlayer)) return false;
    if (!collision_rectangle(self, other, x(self) - kNoticeHalfWidth, y(self),
                             x(self) + kNoticeHalfWidth, y(self) + kNoticeDepth, oPlayer, false,
                             true))
        return false;
    // Cleared so that later calls return at the first test: the wake and its sound come once per
    // hiding.
    hidden(self) = 0;
    Call(vtl_Script_playSound, self, other, sndSpider);
    return true;
}

Value DropY(CInstance* self, CInstance* other, const Value& t) {
    return Elastic(self, other, point_y(self), point_y(self) + kThread, t, -4);
}

void DropStep(CInstance* self, CInstance* other) {
    duration(self) = kDropSteps;
    if (!(step(self) < duration(self))) return;
    // Counted before the fraction is taken, so the ease runs from 1/30 to exactly 30/30; after
    // that y is left alone.
    step(self) += 1;
    y(self) = DropY(self, other, step(self) / duration(self));
}

void Swing(CInstance* self) {
    // Half a pi is added because y grows downward: angle 0 hangs straight below the anchor, and a
    // small positive angle lies to the left.
    x(self) = point_x(self) + radius(self) * cos(angle(self) + kPi / 2);
    y(self) = point_y(self) + radius(self) * sin(angle(self) + kPi / 2);
    angle(self) += angle_speed(self);
    // The pull uses the angle just moved. At 0.2 radians on a radius of 40 it is sin(0.2) / 40 *
    // 0.2, about 0.001 a step.
    angle_speed(self) -= sin(angle(self)) / radius(self) * 0.2;
    angle_speed(self) *= 0.99;
}

void SquashAndStretch(CInstance* self, CInstance* other, const SquashCurve& curve) {
    bouncetimer(self) += curve.rate;
    bounceY(self) = Elastic(self, other, curve.fromY, 1, bouncetimer(self), -3);
    bounceX(self) = Elastic(self, other, curve.fromX, 1, bouncetimer(self), -3);
    if (curve.rest) {
        bounceX2(self) = 1;
        bounceY2(self) = 1;
        image_xscale(self) = bounceX(self) * bounceX2(self);
        image_yscale(self) = bounceY(self) * bounceY2(self);
    } else {
        image_xscale(self) = bounceX(self);
        image_yscale(self) = bounceY(self);
    }
}

void BellValues(CInstance* self) {
    SetValues(self, kBell);
}

void DrawOnThread(CInstance* self, CInstance* other) {
    draw_set_colour(self, other, kWhite);
    // Drawn before the sprite, so the body covers the thread's lower end.
    draw_line(self, other, x(self), y(self), point_x(self), point_y(self));
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), -angle(self) * 180 / kPi, image_blend(self),
                    image_alpha(self));
}

} // namespace hanging
