// The flashes shown where something gathers power, dies or is received. The swelling circles
// open from half size to full size along an exponential curve while they fade: the enemy's
// death circle, the slower red circle, the charge flash and the item-get circle (the last one
// drawn by the runner, the others added to what lies behind them). The glow chargefx3 grows
// from nothing to one and a half times its size by fixed steps while it fades. None of them
// reads anything but itself after it is made; each sits 8 pixels right of and below the point
// it was created at.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), sprite_index("sprite_index"), image_index("image_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle");

constexpr double kWhite = 16777215;
constexpr double kLife = 30; // ticks of a circle's curves

// The swelling circles: how many ticks of its curves a circle ages per step. The sprite and
// whether it has a draw of its own come from the object resource. One row per member, in the
// order of the entries below.
struct Circle {
    double tick;
};
enum Member { kEnemyDead, kRedCircle, kChargeFlash, kItemGetCircle };
constexpr Circle kCircles[] = {
    {2}, // enemy_dead_fx: 15 steps
    {1}, // oFxRedCircle: 30 steps
    {2}, // chargefx1
    {2}, // oItemGetCircleFx
};

void CircleCreate(const char* entry, CInstance* self) {
    Event e(entry);
    image_alpha(self) = 0.9;
    x(self) += 8;
    y(self) += 8;
    image_xscale(self) = 0.5;
    image_yscale(self) = 0.5;
    step(self) = 0;
}

// Most of the growth and of the fade comes in the first ticks; the circle is gone in the
// step its age reaches the end of the curves (scale 1, alpha 0, never drawn).
void CircleStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    step(self) += kCircles[member].tick;
    image_xscale(self) =
        Call(vtl_Script_interpolate, self, other, "exponential", 0.5, 1, step(self) / kLife, -4, 0);
    image_yscale(self) = image_xscale(self);
    image_alpha(self) =
        Call(vtl_Script_interpolate, self, other, "exponential", 1, 0, step(self) / kLife, -2, 0);
    if (step(self) >= kLife) instance_destroy(self, other);
}

// The instance's own figure added to what lies behind it; normal blending again afterwards.
void AddedDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}

} // namespace

void vtl_Object_enemy_dead_fx_Create_0(CInstance* self, CInstance*) {
    CircleCreate(__func__, self);
}
void vtl_Object_oFxRedCircle_Create_0(CInstance* self, CInstance*) {
    CircleCreate(__func__, self);
}
void vtl_Object_chargefx1_Create_0(CInstance* self, CInstance*) {
    CircleCreate(__func__, self);
}
void vtl_Object_oItemGetCircleFx_Create_0(CInstance* self, CInstance*) {
    CircleCreate(__func__, self);
}

void vtl_Object_enemy_dead_fx_Step_0(CInstance* self, CInstance* other) {
    CircleStep(__func__, self, other, kEnemyDead);
}
void vtl_Object_oFxRedCircle_Step_0(CInstance* self, CInstance* other) {
    CircleStep(__func__, self, other, kRedCircle);
}
void vtl_Object_chargefx1_Step_0(CInstance* self, CInstance* other) {
    CircleStep(__func__, self, other, kChargeFlash);
}
void vtl_Object_oItemGetCircleFx_Step_0(CInstance* self, CInstance* other) {
    CircleStep(__func__, self, other, kItemGetCircle);
}

void vtl_Object_enemy_dead_fx_Draw_0(CInstance* self, CInstance* other) {
    AddedDraw(__func__, self, other);
}
void vtl_Object_oFxRedCircle_Draw_0(CInstance* self, CInstance* other) {
    AddedDraw(__func__, self, other);
}
void vtl_Object_chargefx1_Draw_0(CInstance* self, CInstance* other) {
    AddedDraw(__func__, self, other);
}

// The growing glow: 0.1 wider and 0.05 fainter each step; the stored alpha first falls below
// 0 in its fifteenth step (width 1.5 then).
void vtl_Object_chargefx3_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0.75;
    x(self) += 8;
    y(self) += 8;
    image_xscale(self) = 0;
    image_yscale(self) = 0;
}

void vtl_Object_chargefx3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) += 0.1;
    image_yscale(self) = image_xscale(self);
    image_alpha(self) -= 0.05;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_chargefx3_Draw_0(CInstance* self, CInstance* other) {
    AddedDraw(__func__, self, other);
}
