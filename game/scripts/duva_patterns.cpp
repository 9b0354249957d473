// Duva's five patterns, run by her controller (oDuvaBoss) on the boss scheme: pattern 4 walks
// and, at step 220, decides by the distance to the player; 1 claws, 2 sprays poison, 3 throws
// two poison bombs and 5 slams the tail, each returning to 4. The attacks switch the figure's
// keyframe table; the figure returns to its idle table by itself when one has played.
#include "boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), room_width("room_width"), step("step"), pattern("pattern"),
    x_vel("x_vel"), y_vel("y_vel"), wlkdistnc("wlkdistnc"), space("space"), distance("distance"),
    aa("aa");

constexpr double kWalk = 1, kLunge = 2;
// The walk goes right while the boss is left of this x.
constexpr double kLeftMargin = 320;
// Nearer than this the boss attacks where it stands; farther it slams the tail or walks on.
constexpr double kNear = 128;
// The lead-in of the spray and the tail slam, in steps.
constexpr double kLeadIn = -100;
constexpr double kWalkPattern = 4;
constexpr double kClaw = 1, kSpray = 2, kBombs = 3, kTailSlam = 5;
// The two bombs' speeds to the left; both are thrown downward at 10.
constexpr double kBombSpeeds[] = {-6, -7};

// The charge flash and ring before an attack, above the boss's head.
void Charge(CInstance* self, CInstance* other) {
    boss::ChargeWarning(self, other, x(self) - 64 + 16, y(self) - 80);
}

// A step of `wlkdistnc` more toward the player; nothing without a player.
void Lunge(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return;
    if (x(oPlayer) >= x(self))
        x_vel(self) += wlkdistnc(self);
    else
        x_vel(self) -= wlkdistnc(self);
}

void Next(CInstance* self, double next, double at) {
    pattern(self) = next;
    step(self) = at;
}

void BackToWalk(CInstance* self, double last) {
    if (boss::At(self, last)) Next(self, kWalkPattern, 0);
}

// The walk: right while near the room's left part, otherwise toward a point 32 to 152 pixels
// right of the player, or one time in six anywhere from the player's x to a room width past
// it. The speed holds until step 140, whether the target was passed or not.
void Walk(CInstance* self, CInstance* other) {
    if (x(self) < space(self)) {
        x_vel(self) = wlkdistnc(self);
        return;
    }
    const Value near = irandom(120);
    Value target = x(oPlayer) + 32 + near;
    if (irandom(5) == 0) {
        const Value anywhere = irandom(room_width(self));
        target = x(oPlayer) + anywhere;
    }
    if (x(self) > target)
        x_vel(self) = -wlkdistnc(self);
    else
        x_vel(self) = wlkdistnc(self);
}

// Near: a claw half the time, a spray or a bomb throw a quarter each. Far: a tail slam two
// times in three, else another walk. A distance of 0 (the player at the boss's very place)
// counts as near, so the boss never stays in its walk for good.
void Decide(CInstance* self, CInstance* other) {
    distance(self) = point_distance(x(self), y(self), x(oPlayer), y(oPlayer));
    show_debug_message(self, other, "DISTANCE " + string(distance(self)));
    if (distance(self) < kNear) {
        const Value roll = irandom(3);
        if (roll == 3)
            Next(self, kSpray, kLeadIn);
        else if (roll == 2)
            Next(self, kBombs, 0);
        else
            Next(self, kClaw, 0);
    }
    if (distance(self) >= kNear) {
        const Value roll = irandom(2);
        if (roll == 0)
            Next(self, kWalkPattern, 0);
        else
            Next(self, kTailSlam, kLeadIn);
    }
}

} // namespace

// Claw: a lunge with the claw box, only with a player in the room.
RValue* vtl_Script_duva_1(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        wlkdistnc(self) = kLunge;
        if (instance_exists(self, other, oPlayer)) {
            Lunge(self, other);
            Call(vtl_Script_setSkeletalAnimation, self, other, aPPClawAttack);
            boss::Melee(self, other, oClawAttack);
        }
    }
    if (boss::At(self, 40)) x_vel(self) = 0;
    BackToWalk(self, 100);
    return s.Return();
}

// Poison spray: after the charge, a cloud a step flies left, within 20 degrees of straight
// left, from step 31 to 89, with a burst sound every fifth step.
RValue* vtl_Script_duva_2(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, -50) || boss::At(self, -40)) Charge(self, other);
    if (boss::At(self, 5)) {
        wlkdistnc(self) = kLunge;
        if (instance_exists(self, other, oPlayer)) {
            Lunge(self, other);
            Call(vtl_Script_setSkeletalAnimation, self, other, aPPVomit);
        }
    }
    if (boss::At(self, 20)) x_vel(self) = 0;
    if (boss::Every(self, 5, 1) && boss::Between(self, 30, 90))
        Call(vtl_Script_playSound, self, other, sndExplosion);
    if (boss::Between(self, 30, 90)) {
        aa(self) = instance_create(self, other, x(self) - 64, y(self) - 32, oEnemyPoison);
        for (With w(self, other, aa(self)); w.Next();) {
            const Value up = random(20);
            const Value down = random(20);
            motion_set(self, other, up + 180 - down, 1.25);
        }
    }
    BackToWalk(self, 150);
    return s.Return();
}

// Poison bombs: two thrown to the left, whatever the player's side.
RValue* vtl_Script_duva_3(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 10) || boss::At(self, 20)) Charge(self, other);
    if (boss::At(self, 30)) Call(vtl_Script_setSkeletalAnimation, self, other, aPPVomitBomb);
    if (boss::At(self, 58)) {
        Call(vtl_Script_playSound, self, other, sndDuvaSpit);
        for (const double throwSpeed : kBombSpeeds) {
            const Value bomb =
                instance_create(self, other, x(self) - 48, y(self) - 80, oPoisonBomb);
            x_vel(bomb) = throwSpeed;
            y_vel(bomb) = 10;
        }
    }
    BackToWalk(self, 100);
    return s.Return();
}

// Walk and decide.
RValue* vtl_Script_duva_4(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    wlkdistnc(self) = kWalk;
    space(self) = kLeftMargin;
    if (boss::At(self, 4)) Call(vtl_Script_setSkeletalAnimation, self, other, aPPIdle);
    if (boss::At(self, 5) && instance_exists(self, other, oPlayer)) Walk(self, other);
    if (boss::At(self, 140)) x_vel(self) = 0;
    if (boss::At(self, 220) && instance_exists(self, other, oPlayer)) Decide(self, other);
    return s.Return();
}

// Tail slam: the tail box is made whether or not there is a player to lunge at.
RValue* vtl_Script_duva_5(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, -50) || boss::At(self, -40)) Charge(self, other);
    if (boss::At(self, 5)) {
        wlkdistnc(self) = kLunge;
        Lunge(self, other);
        Call(vtl_Script_setSkeletalAnimation, self, other, aPPTailSlam);
        boss::Melee(self, other, oTailAttack);
    }
    if (boss::At(self, 40)) x_vel(self) = 0;
    BackToWalk(self, 150);
    return s.Return();
}
