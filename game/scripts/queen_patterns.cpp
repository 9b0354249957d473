// The Queen's first form, fighting in her walled arena (centre x 800): the four moves of her
// first phase (a dive through the floor, a dive into a side wall, the bouncing triangle, three
// slow triangles), the change to her second phase, the two moves of that phase (two triangles
// that fire bullet rings, the mega bomb) and the end of the form, which hands over either to
// the first ending or to her second form. Each script runs as the boss once a frame, after
// her step event has counted `step`, and acts at fixed values of it. The dives watch the
// impact flags of her movement step; once she has met the floor or the wall her mask is the
// empty one, so she touches nothing until she comes back. In her second phase the ring of
// orbiting balls goes with every dive and comes back with her.
#include "boss_patterns.h"
#include "vtl.h"

#include "../objects/room_flashes.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), step("step"), pattern("pattern"), phase("phase"),
    x_vel("x_vel"), y_vel("y_vel"), x_meeting("x_meeting"), y_meeting("y_meeting"),
    facing("facing"), dmg("dmg"), can_recv_dmg("can_recv_dmg"), can_ignore_dmg("can_ignore_dmg"),
    hp("hp"), maxhp("maxhp"), hp2("hp2"), hits_min("hits_min"), item_drop("item_drop"),
    visible("visible"), mask_index("mask_index"), image_alpha("image_alpha"),
    image_angle("image_angle"), sprite_index("sprite_index"), vspeed("vspeed"), hspeed("hspeed");
const Var xxx("xxx"), xnew("xnew"), splashoffset("splashoffset"), x_dir("x_dir"),
    stepend("stepend"), zigangle("zigangle"), x1("x1"), y1("y1"), rdmoffset("rdmoffset"),
    parent("parent"), dir("dir"), angle("angle"), spd("spd"), type("type");

constexpr double kArenaCentre = 800;
// The top of the arena where she shows herself between moves.
constexpr double kTopY = 80;
// The left-most x at which she rises from the floor.
constexpr double kRiseLeftmost = 676;
// Where she comes out of the wall: the left side when she dived right, the right side (and
// 16 pixels further) when she dived left.
constexpr double kWallLeftX = 656, kWallRightX = 944;

void QueenSound(CInstance* self, CInstance* other, int32_t sound) {
    Call(vtl_Script_playSound, self, other, sound);
}
void QueenShake(CInstance* self, CInstance* other, double strength) {
    Call(vtl_Script_shakeScreen, self, other, strength);
}
// A sound heard as the player's.
void QueenSoundAsPlayer(CInstance* self, CInstance* other, int32_t sound) {
    for (With w(self, other, oPlayer); w.Next();)
        Call(vtl_Script_playSound, self, other, sound);
}
void QueenFadeIn(CInstance* self, CInstance* other) {
    Call(vtl_Script_createTween, self, other, image_alpha(self), 0.9, 60, "linear", tweenAlpha, -1,
         1);
}

// The ring of orbiting balls of the second phase.
void DestroyBalls(CInstance* self, CInstance* other) {
    DestroyAll(self, other, oQueen2BallBoss);
    DestroyAll(self, other, oQueen2Ball);
}
void BringBallsBack(CInstance* self, CInstance* other) {
    if (phase(self) != 2) return;
    const Value ring = instance_create(self, other, x(self), y(self), oQueen2BallBoss);
    parent(ring) = id(self);
}

// ---- Splashes ---------------------------------------------------------------------------

// A drop thrown up from the floor under her, scattered across 24 pixels either way.
Value FloorDrop(CInstance* self, CInstance* other) {
    const Value left = random(24);
    const Value right = random(24);
    return instance_create(self, other, x(self) - left + right, y(self) + 58, oQueenSplashFx);
}
void RisingDrop(CInstance* self, CInstance* other) {
    const Value drop = FloorDrop(self, other);
    const Value faster = random(0.5);
    vspeed(drop) = -1 - faster;
}
// The two halves of a splash sheet, at x + `left` and x + `right`, `below` her origin, both
// turned by `turn` when it is given.
void SplashSheets(CInstance* self, CInstance* other, double left, double right, double below,
                  const Value& turn = Value()) {
    const Value one = instance_create(self, other, x(self) + left, y(self) + below, oQueenSplash);
    sprite_index(one) = sQueenSplash1;
    const Value two = instance_create(self, other, x(self) + right, y(self) + below, oQueenSplash);
    sprite_index(two) = sQueenSplash2;
    if (turn.IsUndefined()) return;
    image_angle(one) = turn;
    image_angle(two) = turn;
}
// Meeting the floor: the screen shakes, the water splashes (drops thrown up, or only let fall
// for the triangle), and her mask empties so that this happens once per dive.
void FloorImpact(CInstance* self, CInstance* other, bool thrownUp) {
    QueenShake(self, other, 30);
    QueenSound(self, other, sndWater);
    y_vel(self) = 0;
    const Value drops = 5 + irandom(6);
    for (int32_t n = 0; n < drops.Int(); ++n) {
        if (thrownUp)
            RisingDrop(self, other);
        else
            FloorDrop(self, other);
    }
    SplashSheets(self, other, -16, 16, 58);
    mask_index(self) = sNothing;
}
// A drop thrown sideways from the wall at `at_x`, at `outward` times 1 to 1.5 pixels a step.
void WallDrop(CInstance* self, CInstance* other, const Value& at_x, const Value& outward) {
    const Value up = random(24);
    const Value down = random(24);
    const Value drop = instance_create(self, other, at_x, y(self) + 32 - up + down, oQueenSplashFx);
    const Value faster = random(0.5);
    hspeed(drop) = outward * (1 + faster);
}

// ---- Shared actions ---------------------------------------------------------------------

// A triangle thrown at the player from just below her.
void AimedShot(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return;
    QueenSound(self, other, sndQueenAttack);
    const Value shot = instance_create(self, other, x(self), y(self) + 16, oQueenAttack1);
    angle(shot) = point_direction(x(self), y(self), x(oPlayer), y(oPlayer));
    for (With w(self, other, shot); w.Next();) {
        spd(self) = 4;
        motion_set(self, other, angle(self), 4);
    }
}
// A drifting triangle released toward `direction` in the mode `mode`.
void SlowTriangle(CInstance* self, CInstance* other, double direction, const char* mode) {
    const Value triangle = instance_create(self, other, x(self), y(self) + 16, oQueenAttack3);
    angle(triangle) = direction;
    for (With w(self, other, triangle); w.Next();) {
        spd(self) = 2;
        motion_set(self, other, angle(self), 2);
        type(self) = mode;
    }
}
// Her place shaken by up to `reach` pixels either way around (x1, y1).
void Jitter(CInstance* self, const Value& reach) {
    const Value right = random(reach);
    const Value left = random(reach);
    x(self) = x1(self) + right - left;
    const Value down = random(reach);
    const Value up = random(reach);
    y(self) = y1(self) + down - up;
}
// The end of a move that leaves the next one to the picker, after `pause` steps.
void RollNext(CInstance* self, CInstance* other, double pause, ScriptFunction picker) {
    step(self) = -pause;
    Call(picker, self, other);
}

// ---- The dive through the floor -----------------------------------------------------------

void FloorLanding(CInstance* self, CInstance* other) {
    if (phase(self) == 2) {
        QueenSound(self, other, sndRudodozAppear);
        const Value left =
            instance_create(self, other, x(self) - 16, y(self) + 42, oKExplosionBoss);
        hspeed(left) = -0.2;
        const Value right = instance_create(self, other, x(self), y(self) + 42, oKExplosionBoss);
        hspeed(right) = 0.2;
    }
    FloorImpact(self, other, true);
}

// Where she will rise: under the player, but not left of x 676; where she is without one.
void AimRise(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) {
        xxx(self) = x(self);
        return;
    }
    xxx(self) = x(oPlayer);
    if (xxx(self) <= kRiseLeftmost) xxx(self) = kRiseLeftmost;
}

// She rises at `xxx` from the floor amid columns of explosions flying upward.
void RiseFromFloor(CInstance* self, CInstance* other) {
    // The four explosions of each column, from her origin: x offset and height.
    struct Column {
        double dx, atY;
    };
    constexpr Column kColumns[] = {{0, 208}, {-16, 208}, {8, 200}, {-8, 200}};
    x(self) = xxx(self);
    const Value drops = 5 + irandom(6);
    for (int32_t n = 0; n < drops.Int(); ++n) {
        RisingDrop(self, other);
        for (const Column& c : kColumns) {
            const Value blast =
                instance_create(self, other, x(self) + c.dx, c.atY, oQueenExplosion1);
            const Value left = random(5);
            const Value right = random(5);
            dir(blast) = 90 + left - right;
        }
    }
    SplashSheets(self, other, -16, 16, 58);
    y(self) += 48;
    y_vel(self) = -5;
    visible(self) = 1;
    BringBallsBack(self, other);
    QueenSound(self, other, sndRudodozAppear);
    QueenShake(self, other, 20);
}

// ---- The dive into a side wall ------------------------------------------------------------

void WallImpact(CInstance* self, CInstance* other) {
    QueenShake(self, other, 30);
    QueenSound(self, other, sndWater);
    const Value drops = 5 + irandom(6);
    const Value back = -sign(x_vel(self));
    for (int32_t n = 0; n < drops.Int(); ++n)
        WallDrop(self, other, x(self), back);
    const bool right = x_vel(self) > 0;
    splashoffset(self) = right ? 32 : -8;
    SplashSheets(self, other, splashoffset(self).Real(), splashoffset(self).Real(), 32,
                 right ? 90 : 270);
    mask_index(self) = sNothing;
    x_vel(self) = 0;
}

void ComeOutOfWall(CInstance* self, CInstance* other) {
    x(self) = xnew(self);
    BringBallsBack(self, other);
    if (instance_exists(self, other, oPlayer)) facing(self) = x(oPlayer) > x(self) ? 1 : -1;
    if (xnew(self) == kWallRightX) {
        x_vel(self) = -5;
        x(self) += 16;
    } else {
        x_vel(self) = 5;
    }
    const Value drops = 5 + irandom(6);
    const Value along = sign(x_vel(self));
    for (int32_t n = 0; n < drops.Int(); ++n)
        WallDrop(self, other, xnew(self), along);
    splashoffset(self) = x_vel(self) > 0 ? -16 : 0;
    SplashSheets(self, other, splashoffset(self).Real(), splashoffset(self).Real(), 32,
                 x_vel(self) < 0 ? 90 : 270);
    visible(self) = 1;
    QueenSound(self, other, sndRudodozAppear);
    QueenShake(self, other, 20);
}

// Her speed eases from `from` to 0 over a second through the tween's setter.
void EaseOut(CInstance* self, CInstance* other, double from, int32_t setter) {
    Call(vtl_Script_createTween, self, other, from, 0, 60, "exponential", setter, -2, 1);
}

// What both dives do once she is back: her mask kept, a warning, an aimed shot, and after a
// pause of 60 steps the next move.
void AfterTheDive(CInstance* self, CInstance* other) {
    if (step(self) > 130) mask_index(self) = sQueen1Mask;
    if (boss::At(self, 200) || boss::At(self, 210))
        boss::ChargeWarning(self, other, x(self) - 8, y(self) + 32);
    if (boss::At(self, 240)) AimedShot(self, other);
    if (boss::At(self, 340)) RollNext(self, other, 60, vtl_Script_queen1_rng);
}

// ---- The bouncing triangle ------------------------------------------------------------------

// She comes back as a big triangle that cannot be hurt, on the side away from the player,
// falling from the top.
void BecomeTriangle(CInstance* self, CInstance* other) {
    if (instance_exists(self, other, oPlayer)) {
        if (x(oPlayer) < kArenaCentre)
            x_dir(self) = -1;
        else if (x(oPlayer) > kArenaCentre)
            x_dir(self) = 1;
    }
    // With the player at the centre or absent, a first run bounces to the right.
    if (!x_dir(self).Get().IsReal()) x_dir(self) = 1;
    x(self) = x_dir(self) == 1 ? 672 : 928;
    Call(vtl_Script_setSprite, self, other, sQueenBigTriangle, 0.1);
    mask_index(self) = sQueenBigTriangleMask;
    visible(self) = 1;
    dmg(self) = 13;
    can_recv_dmg(self) = 0;
    QueenShake(self, other, 15);
    y(self) = 40;
    y_vel(self) = 20;
}

void Bounce(CInstance* self, CInstance* other) {
    zigangle(self) += random(15);
    QueenSound(self, other, sndQueenAttack);
    QueenShake(self, other, 15);
    x_vel(self) = 2 * x_dir(self);
    y_vel(self) = y(self) > 100 ? -20 : 20;
}

void LeaveTriangle(CInstance* self, CInstance* other) {
    y_vel(self) = 0;
    x_vel(self) = 0;
    can_recv_dmg(self) = 1;
    dmg(self) = 2;
    zigangle(self) = 0;
    Call(vtl_Script_setSprite, self, other, sQueen1Idle, 0.1);
    mask_index(self) = sQueen1Mask;
}

// ---- The end of the first form ----------------------------------------------------------------

void BeginEnd(CInstance* self, CInstance* other) {
    Call(vtl_Script_fadeMusic, self, other);
    can_ignore_dmg(self) = 1;
    visible(self) = 1;
    mask_index(self) = sNothing;
    image_alpha(self) = 0.9;
    can_recv_dmg(self) = 0;
    x1(self) = x(self);
    y1(self) = y(self);
    rdmoffset(self) = 2;
    instance_create(self, other, x(self) + 16, y(self) + 32, oQueenChargeBoss);
}

void Burst(CInstance* self, CInstance* other) {
    QueenSoundAsPlayer(self, other, sndExplosion);
    for (int32_t n = 0; n < 30; ++n)
        instance_create(self, other, x(self), y(self) + 32, oQueenDeathParticle);
    instance_create(self, other, x(self) - 8, y(self) + 24, purplechargefxring);
    QueenShake(self, other, 40);
}

// Dark motes rise from the floor of the arena while the charge is heard.
void Gather(CInstance* self, CInstance* other) {
    QueenSoundAsPlayer(self, other, sndRuzozCharge);
    for (int32_t n = 0; n < 3; ++n) {
        const Value across = random(320);
        instance_create(self, other, 640 + across, 208, oMosquitoBossParticle);
    }
    QueenShake(self, other, 8);
}

void BecomeSecondForm(CInstance* self, CInstance* other) {
    QueenSoundAsPlayer(self, other, sndQueenScream);
    CreateRoomFlash(self, other, x(self), y(self), 1.5, "decreasing");
    const Value second = instance_create(self, other, kArenaCentre, 112, oQueenBoss2);
    item_drop(second) = item_drop(self);
    instance_destroy(self, other);
}

} // namespace

RValue* vtl_Script_queen1_1(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 2)) {
        DestroyBalls(self, other);
        visible(self) = 0;
        y_vel(self) = 10;
    }
    if (y_meeting(self) && mask_index(self) != sNothing) FloorLanding(self, other);
    if (boss::At(self, 60)) AimRise(self, other);
    if (boss::At(self, 90) || boss::At(self, 100)) boss::ChargeWarning(self, other, xxx(self), 208);
    if (boss::At(self, 120)) RiseFromFloor(self, other);
    if (boss::At(self, 130)) {
        y_vel(self) = 0;
        mask_index(self) = sQueen1Mask;
        EaseOut(self, other, -1, tweenYvel);
    }
    AfterTheDive(self, other);
    return s.Return();
}

RValue* vtl_Script_queen1_2(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 2)) {
        visible(self) = 0;
        DestroyBalls(self, other);
        if (ceil(random(2)) == 1) {
            xnew(self) = kWallLeftX;
            x_vel(self) = 10;
        } else {
            xnew(self) = kWallRightX;
            x_vel(self) = -10;
        }
    }
    if (x_meeting(self) && mask_index(self) != sNothing) WallImpact(self, other);
    if (boss::At(self, 90) || boss::At(self, 100))
        boss::ChargeWarning(self, other, xnew(self), y(self) + 32);
    if (boss::At(self, 120)) ComeOutOfWall(self, other);
    if (boss::At(self, 130)) {
        mask_index(self) = sQueen1Mask;
        EaseOut(self, other, xnew(self) == kWallRightX ? -1 : 1, tweenXvel);
    }
    AfterTheDive(self, other);
    return s.Return();
}

RValue* vtl_Script_queen1_3(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 2)) {
        DestroyBalls(self, other);
        visible(self) = 0;
        y_vel(self) = 10;
        QueenSound(self, other, sndQueenAttack);
        QueenShake(self, other, 15);
    }
    if (step(self) < 60 && y_meeting(self) && mask_index(self) != sNothing)
        FloorImpact(self, other, false);
    if (boss::At(self, 60)) BecomeTriangle(self, other);
    stepend(self) = 185;
    if (boss::Between(self, 60, stepend(self).Real()) && y_meeting(self) > 0.5) Bounce(self, other);
    if (boss::At(self, stepend(self).Real() + 1)) LeaveTriangle(self, other);
    if (boss::At(self, stepend(self).Real() + 25)) {
        step(self) = 0;
        pattern(self) = 1;
    }
    return s.Return();
}

RValue* vtl_Script_queen1_4(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) image_alpha(self) = 0;
    if (boss::At(self, 2)) {
        QueenFadeIn(self, other);
        x(self) = kArenaCentre;
        y(self) = kTopY;
    }
    if (boss::At(self, 60)) {
        QueenShake(self, other, 10);
        QueenSound(self, other, sndQueenAttack);
        for (double direction : {270.0, 180.0, 0.0})
            SlowTriangle(self, other, direction, "nondanmaku");
    }
    if (boss::At(self, 200)) RollNext(self, other, 0, vtl_Script_queen1_rng);
    return s.Return();
}

// The change to the second phase: she flickers and shakes in place, then fades in at the top
// with her hit points filled again and starts the phase with the two triangles.
RValue* vtl_Script_queen1_5(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) {
        can_recv_dmg(self) = 0;
        x1(self) = x(self);
        y1(self) = y(self);
    }
    if (boss::Between(self, 1, 180) && boss::Every(self, 5, 1)) {
        QueenSound(self, other, sndRuzozCharge);
        visible(self) = 0;
        QueenShake(self, other, 8);
        Jitter(self, 8);
    }
    if (boss::At(self, 180)) {
        x(self) = kArenaCentre;
        y(self) = kTopY;
        mask_index(self) = sNothing;
        image_alpha(self) = 0;
    }
    if (boss::At(self, 240)) {
        BringBallsBack(self, other);
        QueenFadeIn(self, other);
        mask_index(self) = sQueen1Mask;
        maxhp(self) = 150;
        hp(self) = maxhp(self);
        hp2(self) = maxhp(self);
        visible(self) = 1;
        can_recv_dmg(self) = 1;
        step(self) = 0;
        pattern(self) = 5;
    }
    return s.Return();
}

RValue* vtl_Script_queen2_1(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) visible(self) = 0;
    if (boss::At(self, 2)) {
        hits_min(self) = 30000;
        visible(self) = 1;
        x(self) = kArenaCentre;
        y(self) = kTopY;
    }
    if (boss::At(self, 60)) {
        QueenShake(self, other, 15);
        QueenSound(self, other, sndQueenAttack);
        for (double direction : {180.0, 0.0})
            SlowTriangle(self, other, direction, "danmaku");
    }
    if (boss::At(self, 700)) {
        step(self) = -400;
        pattern(self) = 1;
    }
    return s.Return();
}

RValue* vtl_Script_queen2_2(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5) || boss::At(self, 15) || boss::At(self, 25)) {
        instance_create(self, other, x(self) - 8, y(self) + 24, purplechargefxring);
        instance_create(self, other, x(self) - 8, y(self) + 24, oFxRedCircle);
    }
    if (boss::At(self, 60)) instance_create(self, other, x(self), y(self) + 38, oQueenMegaBomb);
    if (boss::At(self, 500)) RollNext(self, other, 0, vtl_Script_queen2_rng);
    return s.Return();
}

// The end of the first form: with progress flag 96 at 0 she screams and the first ending takes
// her place; otherwise she bursts, fades, gathers darkness and comes back as her second form.
RValue* vtl_Script_queen2_3(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    const bool firstEnding = event[96] == 0;
    if (boss::At(self, 1)) BeginEnd(self, other);
    if (boss::Between(self, 1, 180) && boss::Every(self, 5, 1)) QueenShake(self, other, 12);
    if (boss::Between(self, 1, 250) && boss::Every(self, 10, 1)) Jitter(self, rdmoffset(self));
    if (boss::At(self, 160) && firstEnding) QueenSound(self, other, sndQueenScream);
    if (boss::At(self, 240)) {
        DestroyBalls(self, other);
        if (firstEnding) {
            instance_create(self, other, x(self), y(self), ending01_NPC);
            instance_destroy(self, other);
            return s.Return();
        }
    }
    if (step(self) > 240) image_alpha(self) -= 0.05;
    if (boss::At(self, 250)) Burst(self, other);
    if (boss::Between(self, 480, 820) && boss::Every(self, 5, 1)) Gather(self, other);
    if (boss::At(self, 840)) BecomeSecondForm(self, other);
    return s.Return();
}
