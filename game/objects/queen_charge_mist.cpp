// The Queen gathering power, and the mist of her arena. The invisible charge spawner sounds
// every fifth step and, every second step until step 119, shakes the screen and throws eight
// streaks around itself; each streak flies at the Queen (16 pixels below her first form or
// above her second) at 7 pixels a step, shrinking and fading out within ten steps. The mist
// is two tiled layers drifting apart across the view, its alpha breathing between 0.055
// and 0.15 once it has first risen to 0.15.
#include "breathing_alpha.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_blend("image_blend"), view_xview("view_xview"),
    view_yview("view_yview");
const Var step("step"), divisor("divisor"), xp("xp"), yp("yp"), mist_offset("mist_offset"),
    increase_rate("increase_rate"), image_alpha_max("image_alpha_max"),
    image_alpha_min("image_alpha_min"), increasing("increasing"), alpha2("alpha2");

constexpr double kWhite = 16777215;
constexpr double kStreakSpeed = 7;  // pixels per step
constexpr double kMistDrift = 0.02; // pixels per step

// The Queen forms a streak aims at, in the order it looks for them, with the offset of its
// target point below the form's position (the later form found wins).
struct QueenChargeTarget {
    int32_t form;
    double yp;
};
constexpr QueenChargeTarget kChargeTargets[] = {{oQueenBoss2, 16}, {oQueenBoss1, -16}};

Value ChargeTargetX(int32_t form, CInstance* self) {
    return x(form) - xp(self);
}
Value ChargeTargetY(int32_t form, CInstance* self) {
    return y(form) - yp(self);
}

void MistLayer(CInstance* self, CInstance* other, const Value& left, const Value& top) {
    draw_sprite_tiled_ext(self, other, sBigMist, 0, left, top, 1, 1, image_blend(self),
                          alpha2(self));
}

} // namespace

// ---- The charge --------------------------------------------------------------------------

void vtl_Object_oQueenChargeBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

// Sounds at steps 6, 11, ... 116; bursts at 3, 5, ... 119; gone at step 130.
void vtl_Object_oQueenChargeBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 5) == 1 && step(self) > 1 && step(self) < 120)
        Call(vtl_Script_playSound, self, other, sndRuzozCharge);
    if (mod(step(self), 2) == 1 && step(self) > 1 && step(self) < 120) {
        Call(vtl_Script_shakeScreen, self, other, 3);
        for (int32_t i = 0; i < 8; ++i)
            instance_create(self, other, x(self), y(self), oQueenChargeFx);
    }
    if (step(self) == 130) instance_destroy(self, other);
}

// Scattered up to 160 pixels across and about 107 up or down, turned to the Queen when
// there is one; with none it stays unturned.
void vtl_Object_oQueenChargeFx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) = 0.9;
    image_yscale(self) = random(0.75) + 0.5;
    divisor(self) = 1.5;
    const Value left = random(240 / divisor(self));
    const Value right = random(240 / divisor(self));
    x(self) = x(self) - left + right;
    const Value up = random(160 / divisor(self));
    const Value down = random(160 / divisor(self));
    y(self) = y(self) - up + down;
    for (const QueenChargeTarget& target : kChargeTargets) {
        if (!instance_exists(self, other, target.form)) continue;
        xp(self) = 0;
        yp(self) = target.yp;
        image_angle(self) = point_direction(x(self), y(self), ChargeTargetX(target.form, self),
                                            ChargeTargetY(target.form, self));
    }
}

// Steers at the first form, then at the second (which wins when both are there); the
// streak goes once its alpha is below 0 (in its ninth step, single-precision alpha).
void vtl_Object_oQueenChargeFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (int32_t form : {oQueenBoss1, oQueenBoss2}) {
        if (!instance_exists(self, other, form)) continue;
        const Value tx = ChargeTargetX(form, self), ty = ChargeTargetY(form, self);
        move_towards_point(self, other, tx, ty, kStreakSpeed);
        image_angle(self) = point_direction(x(self), y(self), tx, ty);
    }
    image_xscale(self) -= 0.1;
    image_yscale(self) -= 0.1;
    image_alpha(self) -= 0.1;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// Drawn 16 pixels below its position.
void vtl_Object_oQueenChargeFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self) + 16,
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}

// ---- The arena mist ----------------------------------------------------------------------

void vtl_Object_oQueenBGFx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    mist_offset(self) = 0;
    increase_rate(self) = 0.0001;
    image_alpha_max(self) = 0.15;
    image_alpha_min(self) = 0.055;
    increasing(self) = 1;
    alpha2(self) = image_alpha_min(self) * 0.5;
}

void vtl_Object_oQueenBGFx_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    mist_offset(self) += kMistDrift;
    BreatheAlpha(self);
}

// One plain layer drifting up and left; an added one drifting down and right, three copies
// a pixel apart to soften it.
void vtl_Object_oQueenBGFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value left = view_xview(self)[0], top = view_yview(self)[0], by = mist_offset(self);
    MistLayer(self, other, left - by, top - by);
    draw_set_blend_mode(self, other, 1);
    MistLayer(self, other, left + by, top + by);
    MistLayer(self, other, left + by + 1, top + by + 1);
    MistLayer(self, other, left + by - 1, top + by - 1);
    draw_set_blend_mode(self, other, 0);
}
