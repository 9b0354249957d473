// What Deva throws at the player, all children of the enemy parent that hurt on contact:
// the orbiting orb of her ring (DevaOrb1), her aimed shot (DevaAtk1), the blast both end in
// (DevaBomb), the stone block of her pillar attack (oDevaBakBlock) and the pillar beside it
// (energypillar_fx). None but the pillar runs the parent's step. Speeds are pixels a step;
// angles of the orbs are radians, of the shot degrees.
#include "vtl.h"

#include "shaken_body.h"
#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_alpha("image_alpha"), image_angle("image_angle"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), mask_index("mask_index"),
    visible("visible"), alarm("alarm"), room_width("room_width"), room_height("room_height");
const Var step("step"), step2("step2"), dmg("dmg"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_dmg("can_recv_dmg"), moving("moving"), fly("fly"), target("target"), radius("radius"),
    angle("angle"), spd("spd"), flag("flag"), scale("scale"), skull_rdm("skull_rdm"),
    speed_gravity("speed_gravity"), meeting("meeting"), shake_max("shake_max"), freeze("freeze"),
    y_vel("y_vel");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kPi = std::numbers::pi;

// The orb: it turns 0.005 radians a step, circles 8 pixels below the boss's origin, leaves
// its orbit at step 150 at 0.25 a step, follows a turning curve at 0.5 from step 211 and
// bursts at 400. It fades in by 0.01 a step up to 0.9 and, dispelled, out by 0.2.
constexpr double kTurn = 0.005, kOrbitBelow = 8;
constexpr double kFlyAt = 150, kCurveAfter = 210, kBurstAt = 400;
constexpr double kFlySpeed = 0.25, kCurveSpeed = 0.5;
constexpr double kCurveOffset = 45, kCurveTurn = 100; // radians added; steps per radian
constexpr double kFadeIn = 0.01, kFadeInTo = 0.9, kFadeOut = 0.2;

// The shot: it counts once the player has come within 110 pixels, brakes by 0.05 a step after
// 20 counted steps (or 100 of its life) and splits into three blasts at 80 counted steps (or
// 160 of its life).
constexpr double kNear = 110, kBrakeAfter = 20, kBrakeAfterLife = 100, kBrake = 0.05;
constexpr double kSplitAt = 80, kSplitAtLife = 160;
constexpr int32_t kSplitBlasts = 3;
constexpr double kSplitSpread = 32;

// The blast: 5 steps of life; the full shower only while at most 3 blasts exist.
constexpr double kBlastLife = 5, kBlastScale = 1.15, kBlastSpread = 32;
constexpr double kFewBlasts = 3;
constexpr int32_t kFullExplosions = 60, kFullCurses = 20, kLightExplosions = 15;

// Leaving the room by more than this many pixels ends a shot or a block.
constexpr double kOutside = 8;

bool Outside(CInstance* self) {
    return x(self) > room_width(self) + kOutside || x(self) < -kOutside ||
           y(self) > room_height(self) + kOutside || y(self) < -kOutside;
}

// random(s) - random(s) as an expression draws its operands left to right.
Value Spread(double s) {
    const Value plus = random(s);
    const Value minus = random(s);
    return plus - minus;
}

// `count` instances of `object` scattered around the caller by up to `s` pixels each way; as
// one call's arguments, the y spread is drawn before the x spread.
void Scatter(CInstance* self, CInstance* other, int32_t object, int32_t count, double s) {
    for (int32_t n = 0; n < count; ++n) {
        const Value dy = Spread(s);
        const Value dx = Spread(s);
        instance_create(self, other, x(self) + dx, y(self) + dy, object);
    }
}

// One draw layer of the sprite: its frame, a factor on the scales, the alpha, additive or not.
struct Layer {
    double frame, scale, alpha;
    bool additive;
};

void DrawLayer(CInstance* self, CInstance* other, const Layer& layer, const Value& alpha) {
    draw_set_blend_mode(self, other, layer.additive ? 1 : 0);
    draw_sprite_ext(self, other, sprite_index(self), layer.frame, x(self), y(self),
                    image_xscale(self) * layer.scale, image_yscale(self) * layer.scale,
                    image_angle(self), kWhite, alpha);
    draw_set_blend_mode(self, other, 0);
}

// The aimed shot's glow, from the back layer to the front.
constexpr Layer kShotLayers[] = {
    {0, 1.1, 0.5, false}, {1, 1, 0.9, false},  {0, 1, 0.5, true},
    {1, 1, 0.2, true},    {0, 1.5, 0.2, true},
};

} // namespace

// ---- The orbiting orb -------------------------------------------------------------------

void vtl_Object_DevaOrb1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = DevaOrbMask;
    can_ignore_dmg(self) = 0;
    can_recv_dmg(self) = 1;
    dmg(self) = 7;
    step(self) = 0;
    image_alpha(self) = 0;
    moving(self) = 0;
    fly(self) = 0;
}

void vtl_Object_DevaOrb1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (static_cast<bool>(instance_exists(self, other, oBossDeva))) {
        if (fly(self) == 0) {
            target(self) = oBossDeva;
            const Value phase = angle(self) + moving(self);
            x(self) = x(oBossDeva) + radius(self) * cos(phase);
            y(self) = y(oBossDeva) + kOrbitBelow + radius(self) * sin(phase);
        }
    } else {
        target(self) = "";
        dmg(self) = 0;
    }
    moving(self) -= kTurn;
    step(self) += 1;
    if (step(self) == kFlyAt) {
        Call(vtl_Script_playSound, self, other, sndDevaAttack1);
        fly(self) = 1;
        motion_set(self, other, -(angle(self) + moving(self)) * 180 / kPi, kFlySpeed);
    }
    if (step(self) > kCurveAfter)
        motion_set(self, other, -(angle(self) + kCurveOffset - step(self) / kCurveTurn) * 180 / kPi,
                   kCurveSpeed);
    if (step(self) == kBurstAt) {
        instance_create(self, other, x(self), y(self), DevaBomb);
        instance_destroy(self, other);
    }
    mask_index(self) = DevaOrbMask;
    if (static_cast<bool>(dmg(self)) && image_alpha(self) < kFadeInTo) image_alpha(self) += kFadeIn;
    if (dmg(self) == 0) image_alpha(self) -= kFadeOut;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void vtl_Object_DevaOrb1_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

// The player's attack dispels the orb: harmless at once, gone within 5 steps.
void vtl_Object_DevaOrb1_Collision_4(CInstance* self, CInstance*) {
    Event e(__func__);
    dmg(self) = 0;
}

void vtl_Object_DevaOrb1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawLayer(self, other, {1, 1, 0, false}, image_alpha(self) * 0.25);
    DrawLayer(self, other, {0, 1, 0, true}, image_alpha(self));
    if (!(sys_debug(global) == 1)) return;
    draw_text(self, other, x(self), y(self) - 64, string(angle(self)));
    DrawDebugMask(self, other, image_angle(self), 1, FirstRoll::Y);
}

// ---- The aimed shot ---------------------------------------------------------------------

void vtl_Object_DevaAtk1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = DevaOrbMask;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 9;
    step(self) = 0;
    step2(self) = 0;
    flag(self) = 0;
    Call(vtl_Script_playSound, self, other, sndDevaAttack1);
}

void vtl_Object_DevaAtk1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step2(self) += 1;
    if (static_cast<bool>(instance_exists(self, other, oPlayer)) &&
        point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kNear)
        flag(self) = 1;
    if (flag(self) == 1) step(self) += 1;
    if (step(self) > kBrakeAfter || step2(self) > kBrakeAfterLife) {
        if (spd(self) > 0) spd(self) -= kBrake;
        motion_set(self, other, angle(self), spd(self));
    }
    if (step(self) == kSplitAt || step2(self) == kSplitAtLife) {
        Scatter(self, other, DevaBomb, kSplitBlasts, kSplitSpread);
        instance_destroy(self, other);
    }
    if (Outside(self)) instance_destroy(self, other);
}

void vtl_Object_DevaAtk1_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_DevaAtk1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (const Layer& layer : kShotLayers)
        DrawLayer(self, other, layer, layer.alpha);
    DrawDebugMask(self, other, image_angle(self), 1, FirstRoll::Y);
}

// ---- The blast --------------------------------------------------------------------------

void vtl_Object_DevaBomb_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 15;
    step(self) = 0;
    scale(self) = 1;
    alarm(self)[0] = kBlastLife;
    mask_index(self) = sBombBlastMask;
    visible(self) = sys_debug(global);
}

// Its first step: the bang, and a shower of dark explosions; curse clouds too while few
// blasts exist (this one counted).
void vtl_Object_DevaBomb_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (!(step(self) == 1)) return;
    Call(vtl_Script_playSound, self, other, sndExplosion);
    Call(vtl_Script_shakeScreen, self, other, 15);
    dmg(self) = 15;
    mask_index(self) = sBombBlastMask;
    scale(self) = kBlastScale;
    image_xscale(self) = scale(self);
    image_yscale(self) = scale(self);
    skull_rdm(self) = kBlastSpread;
    const double s = skull_rdm(self).Real();
    if (instance_number(self, other, DevaBomb) <= kFewBlasts) {
        Scatter(self, other, oFxDarkExplosion, kFullExplosions, s);
        Scatter(self, other, oEnemyCurse, kFullCurses, s);
    } else {
        Scatter(self, other, oFxDarkExplosion, kLightExplosions, s);
    }
}

void vtl_Object_DevaBomb_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// Seen only in debug play: the damaging area.
void vtl_Object_DevaBomb_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sBombBlastMask, image_index(self), x(self), y(self), scale(self),
                    scale(self), 0, kWhite, 0.7);
}

// ---- The pillar block -------------------------------------------------------------------

void vtl_Object_oDevaBakBlock_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_shakeScreen, self, other, 20);
    mask_index(self) = sBakBlockMask;
    speed_gravity(self) = 0.4;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 5;
}

// It rises, passes through everything once it has met a solid, and fades out harmlessly
// while it falls.
void vtl_Object_oDevaBakBlock_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (meeting(self) > 0.5) mask_index(self) = sNothing;
    image_angle(self) -= 5;
    if (y_vel(self) > 0) {
        image_alpha(self) -= 0.02;
        dmg(self) = 0;
    }
    if (image_alpha(self) <= 0) instance_destroy(self, other);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravitySimple, self, other);
    if (Outside(self)) instance_destroy(self, other);
}

void vtl_Object_oDevaBakBlock_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oDevaBakBlock_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
}

// ---- The energy pillar ------------------------------------------------------------------

void vtl_Object_energypillar_fx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_speed(self) = 0.2;
    speed_gravity(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 5;
}

void vtl_Object_energypillar_fx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
}

// One pass through its animation.
void vtl_Object_energypillar_fx_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}
