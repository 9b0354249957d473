// The Arsonist's six attack patterns, his defeat and his picker. He walks and casts fire:
// 1 charges and erupts with fireballs, 2 hops back, 3 charges and raises fire pillars, 4
// walks at the player, 5 swings the whip at a player in front of him, 6 throws volleys of
// weaving projectiles and 7 is the defeat, which hands the scene over to the companion.
// Every pattern ends with `step` 0 and the picker, the defeat by removing the boss.
//
// `facing` 1 means he looks toward smaller x, so a speed of -k × `facing` moves him toward
// the player he has just turned to, and +k × `facing` away.
#include "boss_patterns.h"
#include "objects/trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), visible("visible"), hspeed("hspeed");
const Var step("step"), pattern("pattern"), ref_step("ref_step"), nmb("nmb"), facing("facing"),
    x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"), skull_rdm("skull_rdm"),
    item_drop("item_drop"), angle("angle"), frame("frame"), a("a"), b("b");
const Var target("target"), specialParameter("specialParameter");
const Var cam_focus("cam_focus");

constexpr double kNoone = -4;
constexpr double kAnimSpeed = 0.2;

// The picker: near the player (closer than kNear) one roll of nine; farther off, always the
// volleys. The whip three times in nine, the back-jump twice, the others once each.
constexpr double kNear = 200;
constexpr double kFar = 6;
const boss::PickRow kPicks[] = {{1, 5}, {2, 5}, {3, 2}, {4, 3}, {5, 4},
                                {6, 1}, {7, 5}, {8, 2}, {9, 6}};
// The first volley of pattern 6 comes at this step; the picker sets it on every call.
constexpr double kFirstVolley = 30;

// The charge: particles drawn in from up to 96 pixels around him.
constexpr double kChargeSpread = 96;
constexpr int kChargeMotes = 4;
// An eruption: the scattered blasts and smoke, the flames and what is thrown.
constexpr double kBurstSpread = 32, kBurstRise = 32;
constexpr int kBlasts = 60, kSmokes = 20, kFlames = 3, kBalls = 5, kPillars = 5;
constexpr double kPillarSpread = 64;
// The back-jump's after-images: their scale against his and their colour.
constexpr double kTrailScale = 0.9, kTrailDepth = 2;
// The whip reaches from 16 to 112 pixels in front of him, 32 above and below his feet.
constexpr double kWhipNear = 16, kWhipFar = 112, kWhipHalfHeight = 32;
// A volley: two projectiles from 16 above his feet; the second's own count starts this far
// behind, so it weaves out of phase with the first.
constexpr double kVolleyRise = 16, kVolleySpeed = 3, kSecondLag = -240;
constexpr double kVolleyGap = 10;
// The defeat: he vanishes at 240 and is gone at 480.
constexpr double kVanishAt = 240, kGoneAt = 480;

bool PlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed = kAnimSpeed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

void Sound(CInstance* self, CInstance* other, int32_t sound) {
    Call(vtl_Script_playSound, self, other, sound);
}

void Shake(CInstance* self, CInstance* other, double strength) {
    Call(vtl_Script_shakeScreen, self, other, strength);
}

// The pattern's end: `step` 0 and the next pattern from the picker.
void Next(CInstance* self, CInstance* other) {
    step(self) = 0;
    Call(vtl_Script_arsonist_rng, self, other);
}

// The charge between step 5 and `until` (both excluded): the charge sound every fifth step,
// a small shake and four particles flying in every third.
void Charge(CInstance* self, CInstance* other, double until) {
    if (!boss::Between(self, 5, until)) return;
    if (boss::Every(self, 5, 1)) Sound(self, other, sndRuzozCharge);
    if (!boss::Every(self, 3, 1)) return;
    Shake(self, other, 5);
    for (int n = 0; n < kChargeMotes; ++n) {
        const Value up = random(kChargeSpread);
        const Value down = random(kChargeSpread);
        const Value left = random(kChargeSpread);
        const Value right = random(kChargeSpread);
        instance_create(self, other, x(self) - left + right, y(self) - up + down,
                        oArsonistChargeFx);
    }
}

// `count` instances of `object` scattered `skull_rdm` around a point 32 above his feet; the
// two y draws of each come before its two x draws.
void Burst(CInstance* self, CInstance* other, int32_t object, int count) {
    for (int n = 0; n < count; ++n) {
        const Value s = skull_rdm(self);
        const Value down = random(s);
        const Value up = random(s);
        const Value right = random(s);
        const Value left = random(s);
        instance_create(self, other, x(self) + right - left, y(self) + down - up - kBurstRise,
                        object);
    }
}

void Blasts(CInstance* self, CInstance* other) {
    Burst(self, other, oFxB, kBlasts);
    Burst(self, other, oSmokeCloud, kSmokes);
}

// Three flames on the ground around him, mostly behind the x he stands on.
void Flames(CInstance* self, CInstance* other) {
    for (int n = 0; n < kFlames; ++n) {
        const Value back = random(32);
        const Value ahead = random(8);
        instance_create(self, other, x(self) - back + ahead, y(self) - kBurstRise, oFire);
    }
}

// The explosion that opens an eruption: its sound, a shake of `strength` and the spread of the
// blasts that follow.
void Explode(CInstance* self, CInstance* other, double strength) {
    Sound(self, other, sndExplosion);
    Shake(self, other, strength);
    skull_rdm(self) = kBurstSpread;
}

// The back-jump's after-image: his frame 1 in red, a little smaller than he is.
void AfterImage(CInstance* self, CInstance* other) {
    const Value copy = MakeTrailCopy(self, other, oTrailFx_BmAdd,
                                     {angle(self), image_xscale(self) * kTrailScale,
                                      image_yscale(self) * kTrailScale, kTrailDepth,
                                      make_colour_rgb(181, 74, 74)});
    frame(copy) = 1;
}

bool PlayerInWhipReach(CInstance* self, CInstance* other) {
    const Value xs = image_xscale(self);
    const Value found =
        collision_rectangle(self, other, x(self) - kWhipNear * xs, y(self) - kWhipHalfHeight,
                            x(self) - kWhipFar * xs, y(self) + kWhipHalfHeight, oPlayer, 1, 1);
    return found > 0.5;
}

// One volley: two projectiles toward the player, the second out of phase.
void Volley(CInstance* self, CInstance* other) {
    Sound(self, other, sndArsonistBall);
    Shake(self, other, 10);
    a(self) = instance_create(self, other, x(self), y(self) - kVolleyRise, oArsonistProjectile);
    hspeed(a(self)) = -kVolleySpeed * facing(self);
    b(self) = instance_create(self, other, x(self), y(self) - kVolleyRise, oArsonistProjectile);
    hspeed(b(self)) = -kVolleySpeed * facing(self);
    step(b(self)) = kSecondLag;
    nmb(self) -= 1;
}

bool VolleyStep(CInstance* self) {
    for (int n = 0; n < 3; ++n)
        if (step(self) == ref_step(self) + n * kVolleyGap) return true;
    return false;
}

} // namespace

RValue* vtl_Script_arsonist_rng(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!PlayerHere(self, other)) return s.Return();
    ref_step(self) = kFirstVolley;
    const Value distance = point_distance(x(self), y(self), x(oPlayer), y(oPlayer));
    if (distance < kNear)
        boss::Pick(self, 9, kPicks);
    else
        pattern(self) = kFar;
    return s.Return();
}

// Charged fire eruption: a charge from step 5, the stab at 60, at 100 the explosion with its
// flames and five fireballs thrown up at random speeds.
RValue* vtl_Script_arsonist_pattern1(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        boss::FacePlayer(self, other);
        SetSprite(self, other, sArsonistToCharge);
    }
    Charge(self, other, 100);
    if (boss::At(self, 60)) SetSprite(self, other, sArsonistStab);
    if (boss::At(self, 100)) {
        Explode(self, other, 30);
        Blasts(self, other);
        Flames(self, other);
        for (int n = 0; n < kBalls; ++n) {
            const Value ball = instance_create(self, other, x(self), y(self) - 32, oArsonistBall);
            x_vel(ball) = random(2) - 1;
            y_vel(ball) = -1 - random(1);
        }
    }
    if (boss::At(self, 300)) Next(self, other);
    return s.Return();
}

// Back-jump: a hop away from the player at step 5 that ends on landing, with an after-image
// every fifth step while in the air. The after-image test comes first, so the first one is
// left at step 6.
RValue* vtl_Script_arsonist_pattern2(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::Every(self, 5, 1) && sprite_index(self) == sArsonistBackdash) AfterImage(self, other);
    if (boss::At(self, 5)) {
        boss::FacePlayer(self, other);
        Sound(self, other, sndMonkeyJump);
        SetSprite(self, other, sArsonistBackdash);
        y_vel(self) = -1.3;
        x_vel(self) = 3 * facing(self);
    }
    if (boss::At(self, 25)) x_vel(self) = 0;
    if (step(self) > 5 && grounded(self) == 1 && sprite_index(self) == sArsonistBackdash)
        SetSprite(self, other, sArsonistIdle);
    if (boss::At(self, 60)) Next(self, other);
    return s.Return();
}

// Fire pillars: a longer charge, the stab at 100, at 140 five pillars from the top of the
// room around him, the explosion's blasts and three flames.
RValue* vtl_Script_arsonist_pattern3(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        boss::FacePlayer(self, other);
        SetSprite(self, other, sArsonistToCharge);
    }
    Charge(self, other, 130);
    if (boss::At(self, 100)) SetSprite(self, other, sArsonistStab);
    if (boss::At(self, 140)) {
        Explode(self, other, 50);
        for (int n = 0; n < kPillars; ++n) {
            const Value right = random(kPillarSpread);
            const Value left = random(kPillarSpread);
            instance_create(self, other, x(self) + right - left, 0, oArsonistPillar);
        }
        Blasts(self, other);
        Flames(self, other);
    }
    if (boss::At(self, 200)) Next(self, other);
    return s.Return();
}

// A slow walk toward the player from step 5, turning as the player moves, to step 200.
RValue* vtl_Script_arsonist_pattern4(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) SetSprite(self, other, sArsonistWalk, 0.15);
    if (step(self) >= 5 && PlayerHere(self, other)) {
        boss::FacePlayer(self, other);
        x_vel(self) = -0.5 * facing(self);
    }
    if (boss::At(self, 200)) {
        x_vel(self) = 0;
        Next(self, other);
    }
    return s.Return();
}

// The whip, only at a player in front of him within its reach; otherwise the pattern ends at
// once and the picker runs in the same step.
RValue* vtl_Script_arsonist_pattern5(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        if (PlayerInWhipReach(self, other)) {
            SetSprite(self, other, sArsonistWhip);
            boss::Melee(self, other, oArsonistWhipAttack);
        } else {
            step(self) = 100;
        }
    }
    if (boss::At(self, 100)) Next(self, other);
    return s.Return();
}

// Two or three volleys, ten steps apart from `ref_step`; a third volley time without a
// volley left passes quietly.
RValue* vtl_Script_arsonist_pattern6(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        nmb(self) = ceil(random(2)) + 1;
        boss::FacePlayer(self, other);
        SetSprite(self, other, sArsonistFire);
    }
    if (VolleyStep(self) && nmb(self) > 0) Volley(self, other);
    if (boss::At(self, 420)) Next(self, other);
    return s.Return();
}

// The defeat: the hurt pose and the companion called off at step 1, pillar flames rising
// from him every fifth step, his disappearance in an explosion at 240 (with the reward while
// he still owes it) and, at 480, the arena opened and the scene handed to the companion.
RValue* vtl_Script_arsonist_pattern7(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) {
        Shake(self, other, 20);
        SetSprite(self, other, sArsonistHurt, 0);
        target(oRovaBuddy) = kNoone;
    }
    if (boss::Every(self, 5, 1)) instance_create(self, other, x(self), y(self), oArsonistPillarFx);
    if (boss::At(self, kVanishAt)) {
        Explode(self, other, 50);
        Blasts(self, other);
        visible(self) = 0;
        if (item_drop(self) == 1)
            instance_create(self, other, x(self) - 8 * facing(self), y(self) - 20, ct_sparkle17);
    }
    if (boss::At(self, kGoneAt)) {
        Call(vtl_Script_transformBackToHuman, self, other);
        cam_focus(global) = 0;
        DestroyAll(self, other, oFogGate);
        specialParameter(oRovaBuddy) = "Arsonist Cutscene";
        if (item_drop(self) == 1) item_drop(oRovaBuddy) = 1;
        instance_destroy(self, other);
    }
    return s.Return();
}
