// One leaf of the ring of twelve that circles the Vuzor boss. The ring builds itself: each
// leaf made while fewer than twelve exist makes the next at the boss before it takes its
// place, so one creation gives places 1 to 12. A leaf hurts the player by touch and stops the
// player's attacks without losing hit points. Sent home (`homing`), it flies into the boss;
// the first to arrive while the boss is in phase 1 and not yet in pattern 5 starts that
// pattern, and every arriving leaf fades out until its alpha falls below 0.
#include "shaken_body.h"
#include "vtl.h"

#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_alpha("image_alpha");
const Var step("step"), homing("homing"), touched("touched"), orbit_angle("orbit_angle"),
    angle("angle"), dmg("dmg"), can_recv_dmg("can_recv_dmg"),
    can_recv_arrow_dmg("can_recv_arrow_dmg"), pattern("pattern"), phase("phase");

constexpr double kWhite = 16777215;
constexpr int32_t kRingSize = 12;
constexpr double kPlace = std::numbers::pi / 6; // radians between places of the ring
// The orbit: an ellipse of half axes 54 and 48 px centred 16 px below the boss, turning
// counter-clockwise on screen by 0.015 radians a step.
constexpr double kOrbitTurn = 0.015, kOrbitX = 54, kOrbitY = 48, kOrbitBelow = 16;
constexpr double kHomeSpeed = 1;
constexpr double kFadeIn = 0.2, kFadeOut = 0.05, kSpin = 4;
constexpr double kCurtainPattern = 5;

void Layer(CInstance* self, CInstance* other, const Value& rotation, double alpha) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), rotation, kWhite,
                    image_alpha(self) * alpha);
}

} // namespace

void vtl_Object_oChoirLeafShield_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sprite_index(self);
    homing(self) = 0;
    touched(self) = 0;
    can_recv_arrow_dmg(self) = 0;
    can_recv_dmg(self) = 0;
    dmg(self) = 5;
    image_alpha(self) = 0;
    const Value n = instance_number(self, other, oChoirLeafShield);
    if (n < kRingSize && instance_exists(self, other, oChoirBoss))
        instance_create(self, other, x(oChoirBoss), y(oChoirBoss), oChoirLeafShield);
    orbit_angle(self) = n * kPlace;
    step(self) = 0;
}

void vtl_Object_oChoirLeafShield_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!static_cast<bool>(instance_exists(self, other, oChoirBoss))) {
        instance_destroy(self, other);
    } else if (homing(self) != 0) {
        Call(vtl_Script_shakeScreen, self, other, 5);
        move_towards_point(self, other, x(oChoirBoss), y(oChoirBoss) + kOrbitBelow, kHomeSpeed);
    } else {
        orbit_angle(self) += kOrbitTurn;
        x(self) = x(oChoirBoss) + cos(orbit_angle(self)) * kOrbitX;
        y(self) = y(oChoirBoss) - sin(orbit_angle(self)) * kOrbitY + kOrbitBelow;
    }
    if (image_alpha(self) < 1 && touched(self) == 0) image_alpha(self) += kFadeIn;
    if (touched(self) == 1) image_alpha(self) -= kFadeOut;
    if (image_alpha(self) < 0) instance_destroy(self, other);
    angle(self) = image_angle(self);
    image_angle(self) += kSpin; // turns the mask too
    step(self) += 1;
}

void vtl_Object_oChoirLeafShield_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

// Runs every step while a homing leaf overlaps the boss.
void vtl_Object_oChoirLeafShield_Collision_235(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(instance_exists(self, other, oChoirBoss) && homing(self) == 1)) return;
    if (pattern(oChoirBoss) != kCurtainPattern && phase(oChoirBoss) == 1) {
        step(oChoirBoss) = 0;
        pattern(oChoirBoss) = kCurtainPattern;
    }
    touched(self) = 1;
}

// Two copies turning against each other, the second at half the alpha of the first.
void vtl_Object_oChoirLeafShield_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    Layer(self, other, angle(self), 0.5);
    Layer(self, other, -angle(self), 0.25);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
    DrawDebugMask(self, other, angle(self), 0.5, FirstRoll::Y);
}
