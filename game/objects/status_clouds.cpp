// The status clouds: burning, poison and curse. All three share one life: a cloud starts at
// scale 0, grows to full size in ten steps, drifts slowly in a random direction, plays its
// puff once and holds the last frame, fades, stops being harmful once its alpha is below one
// half (step 101) and removes itself once the alpha is spent (step 201).
//
// The burning cloud hurts by touch through the enemy parent; poison and curse come from the
// victims' side, which tests for overlap with any cloud of the poison or curse parent, so the
// clouds themselves only need their hit area. The runner holds the image variables in single
// precision, so their comparisons allow for its rounding: an alpha of 0.5 in step 100 is not
// below 0.5, nor is a scale of 1 after ten growths below 1.
#include "vtl.h"

#include <cfloat>

using namespace vtl;

namespace {

const Var x("x"), y("y"), object_index("object_index"), mask_index("mask_index"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_alpha("image_alpha");
const Var angle("angle"), dmg("dmg"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_dmg("can_recv_dmg"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;

constexpr double kFadePerStep = 0.005;
constexpr double kHarmlessBelow = 0.5;
constexpr double kGrowPerStep = 0.1;
constexpr double kLastFrame = 9;

// The members: blend mode of the draw and whether it is the burning cloud (touch damage,
// cannot be hit, runs the enemy parent's step). Parent, sprite and depth are the object's.
struct Cloud {
    int32_t object;
    double blend; // 0 normal, 1 additive
    bool burning;
};
constexpr Cloud kClouds[] = {
    {oEnemyFire, 0, true},
    {oEnemyPoison, 0, false},
    {oEnemyCurse, 1, false},
};

// The burning cloud's own values: its touch, and a poison build-up it can never fill.
constexpr double kBurnDamage = 10;
constexpr double kNeverPoisoned = 1000;

const Cloud& Member(CInstance* self) {
    const Value object = object_index(self);
    for (const Cloud& cloud : kClouds)
        if (object == cloud.object) return cloud;
    return kClouds[1];
}

bool Below(const Value& value, double limit) {
    return value.Real() - limit < -FLT_EPSILON;
}

void CloudCreate(CInstance* self, CInstance* other) {
    const Cloud& cloud = Member(self);
    event_inherited(self, other);
    angle(self) = random(360);
    mask_index(self) = sSmokeMask;
    // One call: its speed is drawn before its direction.
    const Value speed = random(0.1);
    const Value direction = random(360);
    motion_set(self, other, direction, speed);
    image_speed(self) = 0.2;
    image_xscale(self) = 0;
    if (cloud.burning) {
        dmg(self) = kBurnDamage;
        can_ignore_dmg(self) = 1;
        can_recv_dmg(self) = 0;
        poison_resist(self) = 0;
        poison_maxresist(self) = kNeverPoisoned;
    }
}

void CloudStep(CInstance* self, CInstance* other) {
    const Cloud& cloud = Member(self);
    if (cloud.burning) event_inherited(self, other);
    image_alpha(self) -= kFadePerStep;
    if (Below(image_alpha(self), kHarmlessBelow)) {
        if (cloud.burning) dmg(self) = 0;
        mask_index(self) = sNothing;
    }
    if (Below(image_xscale(self), 1)) image_xscale(self) += kGrowPerStep;
    image_yscale(self) = image_xscale(self);
    if (Below(image_alpha(self), 0)) instance_destroy(self, other);
}

// The puff plays once and holds its last frame.
void CloudAnimationEnd(CInstance* self) {
    image_index(self) = kLastFrame;
}

void CloudDraw(CInstance* self, CInstance* other) {
    const Cloud& cloud = Member(self);
    if (cloud.blend != 0) draw_set_blend_mode(self, other, cloud.blend);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
    if (cloud.blend != 0) draw_set_blend_mode(self, other, 0);
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                        image_xscale(self), 1, angle(self), kWhite, 0.5);
}

} // namespace

void vtl_Object_oEnemyFire_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CloudCreate(self, other);
}
void vtl_Object_oEnemyFire_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CloudStep(self, other);
}
void vtl_Object_oEnemyFire_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    CloudAnimationEnd(self);
}
void vtl_Object_oEnemyFire_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CloudDraw(self, other);
}

void vtl_Object_oEnemyPoison_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CloudCreate(self, other);
}
void vtl_Object_oEnemyPoison_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CloudStep(self, other);
}
void vtl_Object_oEnemyPoison_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    CloudAnimationEnd(self);
}
void vtl_Object_oEnemyPoison_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CloudDraw(self, other);
}

void vtl_Object_oEnemyCurse_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CloudCreate(self, other);
}
void vtl_Object_oEnemyCurse_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CloudStep(self, other);
}
void vtl_Object_oEnemyCurse_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    CloudAnimationEnd(self);
}
void vtl_Object_oEnemyCurse_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CloudDraw(self, other);
}
