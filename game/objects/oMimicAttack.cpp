// The mimic's orb. The mimic releases eight at once, one every 45 degrees, from a point 48
// pixels above its origin. An orb grows quickly to full size, flies out while its speed dies
// away, turns back once it has stopped, races back through the centre at about 9 pixels a
// step while it fades, and is gone. While the mimic lives, two faint additive copies of each
// orb circle that centre. The player's strikes pass through it; its touch hurts.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_alpha("image_alpha"),
    image_speed("image_speed"), mask_index("mask_index"), alarm("alarm");
const Var dir("dir"), parent("parent"), step("step"), spd("spd"), pattern("pattern"),
    speed_gravity("speed_gravity"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    dmg("dmg");

constexpr double kWhite = 16777215;
constexpr double kOut = 0, kBack = 1; // values of `pattern`
constexpr double kReturnSpeed = 9, kFade = 0.075;
constexpr double kAbove = 48; // the circling centre above the mimic's origin
constexpr double kStopped = 1e-10;

Value Ease(CInstance* self, CInstance* other, const Value& from, double to, const Value& t,
           double k, double p) {
    return Call(vtl_Script_interpolate, self, other, "exponential", from, to, t, k, p);
}

// One faint copy on a circle of `radius` around the centre above the mimic, at `degrees`.
void CirclingCopy(CInstance* self, CInstance* other, const Value& mimic, const Value& degrees,
                  double radius) {
    const Value a = degtorad(degrees);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(mimic) + radius * cos(a),
                    y(mimic) - kAbove - radius * sin(a), image_xscale(self), image_yscale(self), 0,
                    kWhite, image_alpha(self) * 0.25);
}

void DrawOrb(CInstance* self, CInstance* other, const Value& alpha) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, alpha);
}

} // namespace

void vtl_Object_oMimicAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_xscale(self) = 0.5;
    image_yscale(self) = image_xscale(self);
    image_alpha(self) = 1;
    image_speed(self) = 0.05;
    step(self) = 0;
    spd(self) = 3;
    pattern(self) = kOut;
    speed_gravity(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 10;
    mask_index(self) = sprite_index(self);
    alarm(self)[0] = 1000;
}

void vtl_Object_oMimicAttack_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oMimicAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) += 1;
    motion_set(self, other, dir(self), spd(self));
    if (pattern(self) == kOut) {
        spd(self) = Ease(self, other, spd(self), 0, step(self) / 480, 1, 0);
    } else if (pattern(self) == kBack) {
        spd(self) = Ease(self, other, spd(self), kReturnSpeed, ceil(step(self) / 60), -1, 0);
        image_alpha(self) -= kFade;
    }
    if (spd(self) <= kStopped && pattern(self) == kOut) {
        dir(self) += 180;
        pattern(self) = kBack;
    }
    image_xscale(self) = Ease(self, other, 0, 1, step(self) / 30, -4, -2);
    image_yscale(self) = image_xscale(self);
    if (image_alpha(self) < 0) instance_destroy(self, other);
    if (spd(self) < 0) spd(self) = 0;
}

void vtl_Object_oMimicAttack_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oMimicAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value mimic = parent(self);
    if (static_cast<bool>(instance_exists(self, other, mimic))) {
        draw_set_blend_mode(self, other, 1);
        CirclingCopy(self, other, mimic, 2 * step(self) + dir(self), 64);
        CirclingCopy(self, other, mimic, dir(self) - step(self) / 2, 80);
    }
    draw_set_blend_mode(self, other, 0);
    DrawOrb(self, other, image_alpha(self) * 0.25);
    draw_set_blend_mode(self, other, 1);
    DrawOrb(self, other, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
