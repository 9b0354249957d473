// An orb of the choir item. For 120 steps it is harmless and winds outwards on a slow
// spiral; then it arms, leaves after-images, speeds up every step and spirals on until its
// second contact, when it explodes, or until it has left the room's height after step 720.
#include "vtl.h"
#include "trail_copies.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_alpha("image_alpha"), room_height("room_height"),
    view_yview("view_yview");
const Var scale("scale"), step("step"), hp("hp"), dmg("dmg"), shake("shake"), freeze("freeze"),
    type("type"), facing("facing"), spd("spd"), dir("dir");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kArmedAfter = 120; // harmless through this step
constexpr double kShakeUntil = 240; // shakes the screen while armed and below this step
constexpr double kLongLife = 720;   // may leave the room's height after this step

void AfterImage(CInstance* self, CInstance* other) {
    MakeTrailCopy(self, other, oTrailFx_BmAdd,
                  {image_angle(self), image_xscale(self), image_yscale(self), -1, kWhite});
}

void Goodbye(CInstance* self, CInstance* other) {
    show_debug_message(self, other, "Rest in peace, oPlayerChoirAttack");
    instance_destroy(self, other);
}

void Explode(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndExplosion);
    Call(vtl_Script_shakeScreen, self, other, 25);
    const int32_t sparks = (5 + irandom(2)).Int();
    for (int32_t k = 0; k < sparks; ++k) {
        const Value right = random(8);
        const Value left = random(8);
        instance_create(self, other, x(self) + right - left, y(self) + 8, oChoirFx2);
    }
    Goodbye(self, other);
}

} // namespace

void vtl_Object_oPlayerChoirAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    sprite_index(self) = sChoirAttack1;
    mask_index(self) = sNothing;
    scale(self) = 1;
    step(self) = 0;
    Call(vtl_Script_playSound, self, other, sndChoirAttack1);
    hp(self) = 2;
    dmg(self) = 2;
    shake(self) = 10;
    freeze(self) = 10;
    type(self) = 0;
    facing(self) = 1;
}

// In step 120 itself the motion of step 119 carries on.
void vtl_Object_oPlayerChoirAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 4) == 1) scale(self) = 1;
    if (step(self) < kArmedAfter)
        motion_set(self, other, dir(self) + step(self) * 2, spd(self) + step(self) / 50);
    if (step(self) > kArmedAfter && step(self) < kShakeUntil)
        Call(vtl_Script_shakeScreen, self, other, 6);
    if (step(self) > kArmedAfter && mod(step(self), 2) == 1) AfterImage(self, other);
    if (step(self) > kArmedAfter) {
        mask_index(self) = sChoirAttack1Mask;
        spd(self) += 0.1;
        motion_set(self, other, dir(self) + step(self) * 2 + spd(self), spd(self));
    }
    if (hp(self) <= 0) Explode(self, other);
    if (step(self) > kLongLife &&
        (y(self) < view_yview(self)[0] - 32 || y(self) > room_height(self) + 16))
        Goodbye(self, other);
}

// The orb does not end with its animation.
void vtl_Object_oPlayerChoirAttack_Other_7(CInstance*, CInstance*) {}

// A faint copy, then the glow: extra light, the previous and the present frame, extra light.
void vtl_Object_oPlayerChoirAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value previous = image_index(self) - 1;
    draw_sprite_ext(self, other, sprite_index(self), previous, x(self), y(self), 1, 1, 0, kWhite,
                    image_alpha(self) * 0.25);
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    struct Layer {
        bool extra;   // sChoirExtraFx at frame 0, else the orb's own sprite
        double frame; // offset from image_index
        double alpha;
    };
    static constexpr Layer kGlow[] = {
        {true, 0, 0.25}, {false, -1, 0.5}, {false, 0, 0.5}, {true, 0, 0.25}};
    for (const Layer& layer : kGlow) {
        const Value glow = layer.extra ? Value(sChoirExtraFx) : Value(sprite_index(self));
        const Value at = layer.extra ? Value(0) : image_index(self) + layer.frame;
        draw_sprite_ext(self, other, glow, at, x(self), y(self), scale(self), scale(self), 0,
                        kWhite, image_alpha(self) * layer.alpha);
    }
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                        image_xscale(self), 1, image_angle(self), kWhite, 0.5);
}
