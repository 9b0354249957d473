// The Vuzor's fight patterns and her picker. She floats over the arena: 1 drifts above the
// player, 2 raises a ring of leaves around her, 3 calls the leaves back into her, 5 is the
// spiral curtain that a returning leaf starts, 4 throws four balls along the diagonals, 6
// detonates the leaves, 7 is the change to her second phase, 8 calls the rain, 9 drops homing
// shots above the player and 10 drops two weaving balls on her. Every pattern runs as the boss
// from her step; most end by resetting `step` and rolling the picker.
//
// The patterns steer her through her hover home (`home_x`, `home_y`), which her step follows
// in phase 1; `maxy` is the lowest line she may take.
#include "boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), step("step"), pattern("pattern"), phase("phase"),
    home_x("home_x"), home_y("home_y"), maxy("maxy"), speedx("speedx"), speedy("speedy"),
    xxx("xxx"), yyy("yyy"), can_ignore_dmg("can_ignore_dmg"), danmaku_flag("danmaku_flag");
const Var homing("homing"), skull_rdm("skull_rdm"), launch_dir("launch_dir"), sinn("sinn"),
    blast_scale("blast_scale"), type("type");

// The picker's rows. Near the player (closer than 240) phase 1 mixes every leaf move with the
// drift and the balls; farther away it mostly drops balls on her; later phases rain, throw
// balls and home in.
constexpr double kNear = 240;
const boss::PickRow kNearRow[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 3}, {7, 3}};
const boss::PickRow kFarRow[] = {{1, 1}, {2, 10}, {3, 10}, {4, 10}};
const boss::PickRow kLateRow[] = {{1, 8}, {2, 4}, {3, 9}, {4, 8}, {5, 9}, {6, 8}};

bool PlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

bool LeavesHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oChoirLeafShield));
}

void Shake(CInstance* self, CInstance* other, double strength) {
    Call(vtl_Script_shakeScreen, self, other, strength);
}

// The end of a pattern: the count restarts and the picker names the next one.
void Next(CInstance* self, CInstance* other) {
    step(self) = 0;
    Call(vtl_Script_choir_rng, self, other);
}

// She stays where she is, on her lowest line.
void HoldHere(CInstance* self) {
    home_x(self) = x(self);
    home_y(self) = maxy(self);
}

// The charge warning drawn in front of her (and of her leaves).
void Warn(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y) {
    const Value flash = instance_create(self, other, at_x, at_y, chargefx1);
    depth(flash) = -2;
    const Value ring = instance_create(self, other, at_x, at_y, chargefxring);
    depth(ring) = -2;
}

// A ball at her (or above the player) launched along one diagonal: 1 up-right, 2 up-left,
// 3 down-left, 4 down-right.
Value Ball(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y, double dir) {
    const Value ball = instance_create(self, other, at_x, at_y, oChoirBall1);
    launch_dir(ball) = dir;
    return ball;
}

// The leaf detonation: each leaf leaves a double blast and seven flashes and seven glows
// scattered by its spread, then goes.
constexpr double kLeafSpread = 32;
constexpr int kLeafFlashes = 7;
void Scatter(CInstance* self, CInstance* other, int32_t object) {
    for (int n = 0; n < kLeafFlashes; ++n) {
        const Value down = random(skull_rdm(self));
        const Value up = random(skull_rdm(self));
        const Value right = random(skull_rdm(self));
        const Value left = random(skull_rdm(self));
        instance_create(self, other, x(self) + right - left, y(self) + down - up, object);
    }
}

// The phase change: she waits at the arena's middle, gathering light, for 240 steps.
constexpr double kCentreX = 640, kCentreY = 176;
constexpr double kGatherSpread = 180;
constexpr int kGatherMotes = 4;

// The spiral curtain: a spiral bullet at her every few steps while her drift dies away.
constexpr double kCurtainEvery = 8, kCurtainFrom = 5, kCurtainTo = 300, kCurtainEnd = 400;
constexpr double kBrake = 0.1;

void Brake(CInstance* self, CInstance* other) {
    speedx(self) = Call(vtl_Script_approach, self, other, speedx(self), 0, kBrake);
    speedy(self) = Call(vtl_Script_approach, self, other, speedy(self), 0, kBrake);
}

// Homing shots: above the player by 96 to 128, scattered across by up to 144 either way.
constexpr double kHomingAbove = 96, kHomingRise = 32, kHomingSpread = 144;

} // namespace

// The picker. Without a player phase 1 counts as far away.
RValue* vtl_Script_choir_rng(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (phase(self) == 1) {
        const bool near = PlayerHere(self, other) &&
                          point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < Value(kNear);
        if (near)
            boss::Pick(self, 7, kNearRow);
        else
            boss::Pick(self, 4, kFarRow);
    } else {
        boss::Pick(self, 6, kLateRow);
    }
    return s.Return();
}

// Drift above the player for a while, then stop where she is.
RValue* vtl_Script_choir_pattern1(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5) && PlayerHere(self, other)) {
        home_x(self) = x(oPlayer);
        home_y(self) = maxy(self);
    }
    if (boss::At(self, 150)) {
        HoldHere(self);
        Next(self, other);
    }
    return s.Return();
}

// The leaf ring: one leaf made at step 65 builds the whole ring. With leaves already out the
// pattern ends at once.
RValue* vtl_Script_choir_pattern2(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        if (LeavesHere(self, other)) {
            step(self) = 200;
        } else {
            HoldHere(self);
            Warn(self, other, x(self) - 8, y(self) - 8);
        }
    }
    if (boss::At(self, 65)) instance_create(self, other, x(self), y(self), oChoirLeafShield);
    if (boss::At(self, 200)) Next(self, other);
    return s.Return();
}

// The leaves come back into her while she brakes; without leaves the pattern ends at once.
RValue* vtl_Script_choir_pattern3(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        if (LeavesHere(self, other)) {
            HoldHere(self);
            for (With w(self, other, oChoirLeafShield); w.Next();)
                homing(self) = 1;
        } else {
            step(self) = 400;
        }
    }
    if (step(self) > 5) Brake(self, other);
    if (boss::At(self, 400)) Next(self, other);
    return s.Return();
}

// Four balls along the diagonals. In phase 1 the leaf ring always follows.
RValue* vtl_Script_choir_pattern4(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) Warn(self, other, x(self) - 8, y(self) - 8);
    if (boss::At(self, 60)) {
        Shake(self, other, 30);
        home_x(self) = x(self);
        home_y(self) = y(self);
        for (double dir = 1; dir <= 4; ++dir)
            Ball(self, other, x(self), y(self), dir);
    }
    if (boss::At(self, 220)) {
        step(self) = 0;
        if (phase(self) == 1)
            pattern(self) = 2;
        else
            Call(vtl_Script_choir_rng, self, other);
    }
    return s.Return();
}

// The spiral curtain, started by the first leaf that comes back to her: a spiral bullet
// every eighth step while her drift dies away, then the drift above the player again.
RValue* vtl_Script_choir_pattern5(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    Brake(self, other);
    if (boss::Every(self, kCurtainEvery, 1) && boss::Between(self, kCurtainFrom, kCurtainTo)) {
        const Value bullet = instance_create(self, other, x(self), y(self), oChoirDanmaku);
        type(bullet) = 1;
    }
    if (boss::At(self, kCurtainEnd)) {
        step(self) = 0;
        pattern(self) = 1;
    }
    return s.Return();
}

// The leaves burst: two warnings at each, then a double blast, flashes and glows where each
// one was. Without leaves the pattern ends at once.
RValue* vtl_Script_choir_pattern6(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5) || boss::At(self, 15)) {
        if (LeavesHere(self, other)) {
            for (With w(self, other, oChoirLeafShield); w.Next();)
                boss::ChargeWarning(self, other, x(self) - 8, y(self) - 8);
        } else {
            step(self) = 300;
        }
    }
    if (boss::At(self, 40)) {
        Call(vtl_Script_playSound, self, other, sndExplosion);
        Shake(self, other, 30);
        for (With w(self, other, oChoirLeafShield); w.Next();) {
            const Value blast = instance_create(self, other, x(self), y(self), oBombBlast);
            blast_scale(blast) = 2;
            skull_rdm(self) = kLeafSpread;
            Scatter(self, other, oFxB);
            Scatter(self, other, oChoirFx1);
            instance_destroy(self, other);
        }
    }
    if (boss::At(self, 300)) Next(self, other);
    return s.Return();
}

// The change to phase 2: the leaves go, she flashes to the arena's middle and gathers light
// there, out of reach, for 240 steps; then her ring volleys begin and the homing shots open
// the new phase.
RValue* vtl_Script_choir_pattern7(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) {
        DestroyAll(self, other, oChoirLeafShield);
        instance_create(self, other, x(self), y(self), oFxFlash);
        x(self) = kCentreX;
        y(self) = kCentreY;
        can_ignore_dmg(self) = 1;
    }
    if (boss::Every(self, 5, 1)) {
        Call(vtl_Script_playSound, self, other, sndRuzozCharge);
        Shake(self, other, 5);
        for (int n = 0; n < kGatherMotes; ++n) {
            const Value up = random(kGatherSpread);
            const Value down = random(kGatherSpread);
            const Value left = random(kGatherSpread);
            const Value right = random(kGatherSpread);
            instance_create(self, other, x(self) - left + right, y(self) - up + down,
                            oChoirChargeFx);
        }
    }
    if (boss::At(self, 240)) {
        step(self) = 0;
        pattern(self) = 9;
        can_ignore_dmg(self) = 0;
        danmaku_flag(self) = 1;
    }
    return s.Return();
}

// The rain: one controller does the rest.
RValue* vtl_Script_choir_pattern8(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) instance_create(self, other, x(self), y(self), oChoirRainController);
    if (boss::At(self, 300)) Next(self, other);
    return s.Return();
}

// Four homing shots above the player, ten steps apart.
RValue* vtl_Script_choir_pattern9(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (double at : {10, 20, 30, 40}) {
        if (!boss::At(self, at)) continue;
        Shake(self, other, 15);
        if (!PlayerHere(self, other)) continue;
        const Value rise = random(kHomingRise);
        const Value right = random(kHomingSpread);
        const Value left = random(kHomingSpread);
        instance_create(self, other, x(oPlayer) + right - left, y(oPlayer) - kHomingAbove - rise,
                        oChoirHoming);
    }
    if (boss::At(self, 400)) Next(self, other);
    return s.Return();
}

// Two balls dropped above the player, weaving down in mirror image.
RValue* vtl_Script_choir_pattern10(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5) && PlayerHere(self, other)) {
        Shake(self, other, 30);
        xxx(self) = x(oPlayer);
        yyy(self) = y(oPlayer) - 96;
        for (double dir = 1; dir <= 2; ++dir) {
            const Value ball = Ball(self, other, xxx(self), yyy(self), dir);
            sinn(ball) = 1;
        }
    }
    if (boss::At(self, 100)) Next(self, other);
    return s.Return();
}
