// The sphere that turns the player into a cat and back. It forms over her head and follows her,
// and in its 22nd step it bursts into thirty shards and makes the change itself: it flips her
// form without looking whether a change is due (its creator decided that), records the form in
// the progress flag 118 and gives her the sprite set of the new form. It then swells while it
// fades, is invisible from its 70th step and is removed at its 500th.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_blend("image_blend"),
    image_alpha("image_alpha"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale");
const Var stepref("stepref"), step("step"), scale1("scale1"), scale2("scale2"), alpha1("alpha1"),
    frame("frame"), cat("cat"), roll("roll"), sPlayerRoll("sPlayerRoll"),
    sPlayerIdle("sPlayerIdle"), powah("powah"), rdm("rdm");

constexpr int kShards = 30;
constexpr double kAbovePlayer = 20;

// The player's other form, mirrored in the progress flag, and the sprite of that form for
// what she is doing: still rolling, or standing.
void TurnPlayer(CInstance* self, CInstance* other) {
    const int32_t form = cat(oPlayer) == 0 ? 1 : 0;
    cat(oPlayer) = form;
    event[118] = form;
    for (With w(self, other, oPlayer); w.Next();) {
        Call(vtl_Script_setPlayerAnimations, self, other);
        if (roll(self) > 0.5)
            sprite_index(self) = sPlayerRoll(self);
        else
            Call(vtl_Script_setSprite, self, other, sPlayerIdle(self), 0.1);
    }
}

void SphereLayer(CInstance* self, CInstance* other, const Value& scale, const Value& alpha) {
    draw_sprite_ext(self, other, sprite_index(self), frame(self), x(self), y(self), scale, scale, 0,
                    image_blend(self), alpha);
}

} // namespace

void vtl_Object_oCatSphereFx1_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    stepref(self) = 20;
    scale1(self) = 0.9;
    scale2(self) = 0.95;
    alpha1(self) = 0;
    step(self) = 0;
    frame(self) = 0;
}

// Strength up to 0.5 in the first ten steps, the second frame from step 15, the burst at step
// 22 and the swell from step 21. The inner sphere only grows after the burst: 0.9 is its
// start, so the growth below 0.9 never applies.
void vtl_Object_oCatSphereFx1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value burstAt = stepref(self) + 2;
    if (instance_exists(self, other, oPlayer) && step(self) < burstAt) {
        x(self) = x(oPlayer);
        y(self) = y(oPlayer) - kAbovePlayer;
    }
    step(self) += 1;
    if (scale2(self) < 1.5) scale2(self) += 0.0075;
    if (step(self) < stepref(self)) {
        if (alpha1(self) < 0.5) alpha1(self) += 0.05;
        if (scale1(self) < 0.9) scale1(self) += 0.0065;
    }
    if (step(self) == stepref(self) - 5) frame(self) = 1;
    if (step(self) == burstAt) {
        if (instance_exists(self, other, oPlayer)) TurnPlayer(self, other);
        Call(vtl_Script_playSound, self, other, sndDuvaPearl);
        for (int shard = 0; shard < kShards; ++shard)
            instance_create(self, other, x(self), y(self), oCatSphereFx2);
    }
    if (step(self) > stepref(self)) {
        if (scale1(self) < 1.1) scale1(self) += 0.025;
        alpha1(self) -= 0.01;
    }
    if (step(self) == 500) instance_destroy(self, other);
}

// The outer glow, the sphere and a quarter of it again, added to what lies behind.
void vtl_Object_oCatSphereFx1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    SphereLayer(self, other, scale2(self), alpha1(self) * 0.25);
    SphereLayer(self, other, scale1(self), alpha1(self));
    SphereLayer(self, other, scale1(self), alpha1(self) * 0.25);
    draw_set_blend_mode(self, other, 0);
}

// Flies out at 3 to 4 pixels a step, slows to 0.1 within ten to thirteen steps, spins and
// fades out in its 58th step.
void vtl_Object_oCatSphereFx2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_angle(self) = random(360);
    image_xscale(self) = 0.5 + random(0.5);
    image_yscale(self) = image_xscale(self);
    const Value faster = random(0.5);
    powah(self) = faster + 3.5 - random(0.5);
    rdm(self) = random(360);
    motion_set(self, other, rdm(self), powah(self));
}

void vtl_Object_oCatSphereFx2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    powah(self) = Call(vtl_Script_approach, self, other, powah(self), 0.1, 0.3);
    motion_set(self, other, rdm(self), powah(self));
    image_angle(self) += 1;
    image_alpha(self) -= 0.0175;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void vtl_Object_oCatSphereFx2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, true);
    DrawAdded(self, other);
    texture_set_interpolation(self, other, false);
}
