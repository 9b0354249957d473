// The spiked balls of the levels. The moving ball travels back and forth on the moving
// platforms' oscillator and spins as it goes. The chain ball hangs from a lifting chain that
// hauls it up and lets it drop: it lands with a thud, smoke and a shake, rattles while it
// moves, hurts the player and every enemy it touches, and makes the player's arrows bounce
// off. Both hurt a rolling player too, and nothing hurts either.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), yprevious("yprevious"), object_index("object_index"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_alpha("image_alpha");
const Var dmg("dmg"), hp("hp"), can_recv_dmg("can_recv_dmg"),
    can_recv_arrow_dmg("can_recv_arrow_dmg"), angle("angle"), step("step"), type("type"),
    facing("facing"), parent("parent"), properties("properties"), freq("freq"), mtime("mtime"),
    mpause("mpause"), move_x("move_x"), move_y("move_y"), grounded("grounded"),
    grounded_prev("grounded_prev"), x_vel("x_vel"), y_vel("y_vel"), step2("step2"),
    sys_debug("sys_debug");

constexpr double kWhite = 16777215;
// Both pictures have one frame; frame 1 wraps to it.
constexpr double kFrame = 1;

// The moving ball: 7 damage, runs of 128 steps with pauses of 60, moves set every other
// step, a spin of 10 degrees a step.
constexpr double kMovingDamage = 7;
constexpr double kRunPeriod = 2;
constexpr double kRunSteps = 128;
constexpr double kPauseSteps = 60;
constexpr double kSpin = 10;

// The chain ball: 20 damage; a rattle every 6 steps of vertical motion; the landing's smoke,
// shake and the chain's rest count.
constexpr double kChainDamage = 20;
constexpr double kRattlePeriod = 6;
constexpr int kSmokeClouds = 10;
constexpr double kSmokeSpread = 16;
constexpr double kSmokeDrop = 16;
constexpr double kLandingShake = 30;
constexpr double kChainRest = -500;
// What a bounced arrow does: its kind, its rise and its sideways speed per unit of facing.
constexpr double kArrow = 3;
constexpr double kBounceRise = -3;
constexpr double kBounceSide = 2;
constexpr double kDebugTextRise = 32;

// The thud of a landing: the chain starts its rest, smoke puffs around the foot of the ball,
// and the screen shakes when the ball can be seen.
void Land(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndBall);
    y_vel(self) = 0;
    const Value chain = parent(self);
    y_vel(chain) = 0;
    step2(chain) = kChainRest;
    for (int n = 0; n < kSmokeClouds; ++n) {
        const Value right = random(kSmokeSpread);
        const Value left = random(kSmokeSpread);
        instance_create(self, other, x(self) + right - left, y(self) + kSmokeDrop, oSmokeCloud);
    }
    if (!Call(vtl_Script_isOffScreen, self, other))
        Call(vtl_Script_shakeScreen, self, other, kLandingShake);
}

} // namespace

void vtl_Object_oMovingSpikeBall_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sMovingSpikeBallMask;
    step(self) = 0;
    dmg(self) = kMovingDamage;
    can_recv_dmg(self) = 0;
    can_recv_arrow_dmg(self) = 0;
    properties(self) = "left";
    freq(self) = kRunPeriod;
    mtime(self) = kRunSteps;
    mpause(self) = kPauseSteps;
    move_x(self) = 0;
    move_y(self) = 0;
}

// The enemy parent's step does not run. While the game is frozen the oscillator gives no
// move, and the ball still spins.
void vtl_Object_oMovingSpikeBall_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_moving_platform_oscilator, self, other);
    x(self) += move_x(self);
    y(self) += move_y(self);
    angle(self) += kSpin;
}

void vtl_Object_oMovingSpikeBall_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), kFrame, x(self), y(self), image_xscale(self),
                    image_yscale(self), angle(self), kWhite, image_alpha(self));
    texture_set_interpolation(self, other, 0);
    Call(vtl_Script_debugDraw, self, other);
}

void vtl_Object_oSpikeBall_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    grounded_prev(self) = 1;
    step(self) = 0;
    mask_index(self) = sSpikeBallMask;
    dmg(self) = kChainDamage;
    can_recv_dmg(self) = 0;
    can_recv_arrow_dmg(self) = 0;
}

// The chain sets the vertical speed and the gravity; the ball moves, counts the steps in which
// it moved vertically, rattles, and notices its take-off and its landing.
void vtl_Object_oSpikeBall_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    if (y(self) != yprevious(self)) step(self) += 1;
    if (mod(step(self), kRattlePeriod) == 1 && y_vel(self) != 0)
        Call(vtl_Script_playSound, self, other, sndChainMoving);
    if (grounded_prev(self) != grounded(self)) {
        grounded_prev(self) = grounded(self);
        if (grounded(self) == 1) Land(self, other);
    }
}

// Only the player's arrows react: they bounce off (the bow's own arrows as a falling copy) and
// lose a hit point. Other attacks do nothing to the ball.
void vtl_Object_oSpikeBall_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(type(other) == kArrow && can_recv_arrow_dmg(self) == 0)) return;
    Call(vtl_Script_playSound, self, other, sndNoDamage);
    if (object_index(other) == oPlayerProjectile) {
        const Value bounced = instance_create(self, other, x(other), y(other), oReflectedArrow);
        sprite_index(bounced) = sprite_index(other);
        y_vel(bounced) = kBounceRise;
        x_vel(bounced) = facing(other) * kBounceSide;
    }
    hp(other) -= 1;
}

void vtl_Object_oSpikeBall_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), kFrame, x(self), y(self), image_xscale(self),
                    image_yscale(self), angle(self), kWhite, image_alpha(self));
    Call(vtl_Script_debugDraw, self, other);
    if (sys_debug(global) == 1)
        draw_text(self, other, x(self), y(self) - kDebugTextRise, step(self));
}
