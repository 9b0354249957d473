// The spider merchant: it waits out of sight 40 pixels above its place until the player
// walks under it, then drops on its thread with an elastic ease. Its squash and stretch
// runs on a time fraction that starts at the ease's end and only grows, so the scales
// drift slowly around 1 for the spider's whole life. Its conversation opens the shop.
#include "vtl.h"

#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), image_alpha("image_alpha"),
    talking("talking"), human("human"), radius("radius"), hidden("hidden"), point_x("point_x"),
    point_y("point_y"), step("step"), duration("duration"), hit_s("hit_s"),
    angle_speed("angle_speed"), angle("angle"), bouncetimer("bouncetimer"), bounceX("bounceX"),
    bounceY("bounceY"), bounceX2("bounceX2"), bounceY2("bounceY2");

// The spider removes itself once flag 13 is set; while it stays it marks flag 134.
constexpr int32_t kGoneFlag = 13, kMetFlag = 134;
constexpr double kRadius = 40; // the drop, in pixels
constexpr double kNudge = 8;   // from the placed position to the spider's own
constexpr double kDropSteps = 30;
constexpr double kNoticeHalfWidth = 64, kNoticeDepth = 128;
constexpr double kBounce = 0.025; // squash-and-stretch time per step
constexpr double kWhite = 0xFFFFFF;

// The "elastic" ease from `from` to `to` at time fraction t, damped by `alpha`, two swings.
Value Elastic(CInstance* self, CInstance* other, const Value& from, const Value& to, const Value& t,
              double alpha) {
    return Call(vtl_Script_interpolate, self, other, "elastic", from, to, t, alpha, 2);
}

// The player passes under the waiting spider.
void Notice(CInstance* self, CInstance* other) {
    if (!hidden(self) || !instance_exists(self, other, oPlayer)) return;
    if (!collision_rectangle(self, other, x(self) - kNoticeHalfWidth, y(self),
                             x(self) + kNoticeHalfWidth, y(self) + kNoticeDepth, oPlayer, false,
                             true))
        return;
    hidden(self) = 0;
    Call(vtl_Script_playSound, self, other, sndSpider);
}

void Drop(CInstance* self, CInstance* other) {
    if (hidden(self) > 0.5) return;
    duration(self) = kDropSteps;
    if (!(step(self) < duration(self))) return;
    step(self) += 1;
    y(self) = Elastic(self, other, point_y(self), point_y(self) + kRadius,
                      step(self) / duration(self), -4);
}

void SquashAndStretch(CInstance* self, CInstance* other) {
    bouncetimer(self) += kBounce;
    bounceY(self) = Elastic(self, other, 1.5, 1, bouncetimer(self), -3);
    bounceX(self) = Elastic(self, other, 0.5, 1, bouncetimer(self), -3);
    bounceX2(self) = 1;
    bounceY2(self) = 1;
    image_xscale(self) = bounceX(self) * bounceX2(self);
    image_yscale(self) = bounceY(self) * bounceY2(self);
}

} // namespace

void vtl_Object_oSpiderNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kGoneFlag] == 1)
        instance_destroy(self, other);
    else
        event[kMetFlag] = 1;
    talking(self) = 0;
    // It talks to the cat as well.
    human(self) = 0;
    radius(self) = kRadius;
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

void vtl_Object_oSpiderNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Notice(self, other);
    Drop(self, other);
    SquashAndStretch(self, other);
    Call(vtl_Script_shop_2, self, other);
}

// The thread from its anchor, the spider unrotated on frame 0, the talk sign.
void vtl_Object_oSpiderNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_colour(self, other, kWhite);
    draw_line(self, other, x(self), y(self), point_x(self), point_y(self));
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), -angle(self) * 180 / std::numbers::pi, image_blend(self),
                    image_alpha(self));
    Call(vtl_Script_TalkSignDraw, self, other);
}
