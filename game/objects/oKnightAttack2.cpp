// The knight's magic sword: it appears with a flash, shoots up, slows to a hang, and at its
// step 100 takes aim once at the point 16 pixels above the player and flies there in a
// straight line at 5 pixels a step, spinning, whirring and leaving upright additive
// after-images. It cannot be struck; it hurts through the enemy parent's contact rule with
// its upright mask (the spin is drawn only). It goes when it leaves the first view or at
// its step 1000.
#include "trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    visible("visible"), vspeed("vspeed");
const Var step("step"), dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    aa("aa"), angle("angle");

// The rise: up at 7, slowing by 0.2 a step toward a drift down at 0.1, until the aim.
constexpr double kRiseSpeed = -7, kDrift = 0.1, kSlowing = 0.2;
constexpr double kAim = 100;
constexpr double kFlightSpeed = 5;
// The aim point lies this far above the player's origin.
constexpr double kAimAbove = 16;
// Degrees turned a step in flight: to the left when the player was left of the sword.
constexpr double kSpin = 30;
constexpr double kLife = 1000;

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oKnightAttack2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_initPhysics, self, other);
    instance_create(self, other, x(self), y(self), oFxKnightAttack2);
    visible(self) = 1;
    dmg(self) = 5;
    sprite_index(self) = sKnightMagSword;
    image_alpha(self) = 0.8;
    step(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    // No spin until the sword has aimed: one that finds no player keeps still.
    aa(self) = 0;
    vspeed(self) = kRiseSpeed;
}

void vtl_Object_oKnightAttack2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (step(self) < kAim)
        vspeed(self) = Call(vtl_Script_approach, self, other, vspeed(self), kDrift, kSlowing);
    step(self) += 1;
    if (step(self) == kAim && static_cast<bool>(instance_exists(self, other, oPlayer))) {
        aa(self) = x(oPlayer).Real() - x(self).Real() < -1e-10 ? kSpin : -kSpin;
        move_towards_point(self, other, x(oPlayer), y(oPlayer) - kAimAbove, kFlightSpeed);
    }
    const bool flying = step(self) > kAim;
    if (flying) angle(self) += aa(self);
    if (mod(step(self), 7) == 1 && flying)
        Call(vtl_Script_playSound, self, other, sndStaffRotation);
    if (flying && mod(step(self), 15) == 1)
        MakeTrailCopy(self, other, oTrailFx_BmAdd,
                      {0, image_xscale(self), image_yscale(self), 2, kWhite});
    if (step(self) == kLife) instance_destroy(self, other);
}

// The one-frame sprite ends its animation every step; nothing follows from it.
void vtl_Object_oKnightAttack2_Other_7(CInstance*, CInstance*) {
    Event e(__func__);
}

void vtl_Object_oKnightAttack2_Other_40(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oKnightAttack2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
    Call(vtl_Script_debugDraw, self, other);
}
