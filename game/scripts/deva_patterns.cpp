// Deva's five fight patterns. Pattern 4 hops about and, after 400 counted steps, rolls one of
// the three attacks: 1 a ring of orbiting orbs, 2 one aimed shot, 3 two rows of energy
// pillars with thrown blocks; each attack returns to pattern 4 at step 0. Pattern 5 is the
// panic hopping of her defeat: it never ends by itself, the boss keeps naming it.
//
// The attacks open with the same wind-up (she stops rising, spins and laughs) and two charge
// warnings at steps 1 and 11, 8 pixels left of her.
#include "boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), pattern("pattern"), rdm("rdm"), x_vel("x_vel"),
    y_vel("y_vel"), grounded("grounded"), freeze("freeze"), target_x("target_x"), pellet("pellet"),
    sonny("sonny"), step_ref("step_ref"), target_spd("target_spd"), radius("radius"),
    angle("angle"), spd("spd");

constexpr double kBackToHops = 4;
constexpr double kChargeLeft = 8;

// The ring: 64 orbs, sixteen a ring, rings 12 pixels apart from radius 12; neighbours on a
// ring are pi/8 apart (the outer rings' phases run past 2 pi onto the same directions).
constexpr int32_t kOrbs = 64;
constexpr double kRingStep = 0.0625, kRingGap = 12;
constexpr double kPhaseStep = 0.392699081698724;

// The pillars: four pairs from step 60, one every 5 counted steps, each 16 pixels further
// out; the pillar effect stands 20 pixels left of and 48 above its block's point.
constexpr double kPillarsFrom = 60;
constexpr double kPillarGap = 16, kPillarStepGap = 5;
constexpr int32_t kPillarPairs = 4;
constexpr double kPillarLeft = 20, kPillarUp = 48;
constexpr double kBlockRise = -4;

void WindUp(CInstance* self, CInstance* other) {
    y_vel(self) = 0;
    Call(vtl_Script_setSprite, self, other, sDevaSpin, 0.1);
    Call(vtl_Script_playSound, self, other, sndDevaLaugh);
}

void Charge(CInstance* self, CInstance* other) {
    boss::ChargeWarning(self, other, x(self) - kChargeLeft, y(self));
}

// The common opening of patterns 1 and 2.
void Opening(CInstance* self, CInstance* other) {
    if (boss::At(self, 1)) WindUp(self, other);
    if (boss::At(self, 1) || boss::At(self, 11)) Charge(self, other);
}

void EndAttack(CInstance* self, double last) {
    if (!boss::At(self, last)) return;
    step(self) = 0;
    pattern(self) = kBackToHops;
}

// A hop while she stands on the ground, not frozen, on every fifth step.
bool MayHop(CInstance* self) {
    return boss::Every(self, 5, 1) && freeze(self) <= 0 && grounded(self) == 1;
}

// A drift of up to 2 pixels a step either way: the difference of two draws.
Value Drift() {
    const Value right = random(2);
    const Value left = random(2);
    return right - left;
}

// One pillar and its block at `target_x`.
void Pillar(CInstance* self, CInstance* other) {
    instance_create(self, other, target_x(self) - kPillarLeft, y(self) - kPillarUp,
                    energypillar_fx);
    const Value block = instance_create(self, other, target_x(self), y(self), oDevaBakBlock);
    y_vel(block) = target_spd(self);
}

void PillarPair(CInstance* self, CInstance* other, double distance) {
    Call(vtl_Script_playSound, self, other, sndDevaAttack2);
    target_spd(self) = kBlockRise;
    target_x(self) = x(self) + distance;
    Pillar(self, other);
    target_x(self) = x(self) - distance;
    Pillar(self, other);
}

} // namespace

// The orb ring at step 70; back to hopping at 260.
RValue* vtl_Script_deva_p1(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    Opening(self, other);
    if (boss::At(self, 70)) {
        for (int32_t i = 0; i < kOrbs; ++i) {
            pellet(self) = instance_create(self, other, x(self), y(self), DevaOrb1);
            radius(pellet(self)) = floor(i * kRingStep) * kRingGap + kRingGap;
            angle(pellet(self)) = i * kPhaseStep;
        }
    }
    EndAttack(self, 260);
    return s.Return();
}

// One shot at the player at step 70 (none without a player); back to hopping at 85.
RValue* vtl_Script_deva_p2(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    Opening(self, other);
    if (boss::At(self, 70) && static_cast<bool>(instance_exists(self, other, oPlayer))) {
        sonny(self) = instance_create(self, other, x(self), y(self), DevaAtk1);
        angle(sonny(self)) = point_direction(x(self), y(self), x(oPlayer), y(oPlayer));
        for (With w(self, other, sonny(self)); w.Next();) {
            spd(self) = 2;
            motion_set(self, other, angle(self), 2);
        }
    }
    EndAttack(self, 85);
    return s.Return();
}

// The pillar rows. The boss holds the count while she is in the air during this pattern, so
// every rule that fires moves the count one past its own step and fires only once.
RValue* vtl_Script_deva_p3(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) WindUp(self, other);
    if (boss::At(self, 1)) {
        Charge(self, other);
        step(self) = 2;
    }
    if (boss::At(self, 11)) {
        Charge(self, other);
        step(self) = 12;
    }
    step_ref(self) = kPillarsFrom;
    for (int32_t pair = 0; pair < kPillarPairs; ++pair) {
        const Value at = step_ref(self) + pair * kPillarStepGap;
        if (!(step(self) == at)) continue;
        PillarPair(self, other, kPillarGap * (pair + 1));
        step(self) = at + 1;
    }
    EndAttack(self, 200);
    return s.Return();
}

// Hopping about; at step 400 the next attack, rolled 1 to 3 (a roll of 0 names no pattern
// and leaves her standing until her defeat names pattern 5).
RValue* vtl_Script_deva_p4(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (MayHop(self)) {
        Call(vtl_Script_setSprite, self, other, sDevaJump, 0.1);
        const Value rise = random(2);
        y_vel(self) = -1 - rise;
        x_vel(self) = Drift();
    }
    if (boss::At(self, 400)) {
        x_vel(self) = 0;
        step(self) = 0;
        rdm(self) = ceil(random(3));
        pattern(self) = rdm(self);
    }
    return s.Return();
}

// Smaller hops while the defeat runs, without a sprite of their own.
RValue* vtl_Script_deva_p5(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (MayHop(self)) {
        const Value rise = random(0.5);
        y_vel(self) = -0.1 - rise;
        x_vel(self) = Drift();
    }
    return s.Return();
}
