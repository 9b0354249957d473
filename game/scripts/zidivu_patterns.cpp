// Zidivu's five attack patterns and her picker. She fights on foot: 1 rolls at the player,
// 2 charges and lunges with a close attack, 3 charges a second close attack, 4 and 5 strike
// the ground. Patterns 1 and 2 may lead straight into another pattern; every other end is
// `step` 0 and the picker, which chooses by the distance to the player.
//
// `facing` 1 means the player was to her left when she last turned, so a speed of
// -k × `facing` moves her toward the player.
#include "boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), pattern("pattern"), next("next"), facing("facing"),
    x_vel("x_vel"), dmg("dmg"), can_ignore_dmg("can_ignore_dmg");

constexpr double kAnimSpeed = 0.2;

// The picker: closer than kNear one roll of five (roll, dash twice, second attack, first
// ground strike); farther off one roll of three (roll twice, second ground strike).
constexpr double kNear = 100;
const boss::PickRow kNearPicks[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}};
const boss::PickRow kFarPicks[] = {{1, 1}, {2, 5}, {3, 1}};

// The roll: its speed, the step from which it hurts again and slows, and how fast it slows.
constexpr double kRollSpeed = 2, kRollHurtsFrom = 25, kRollBrake = 0.1, kRollContact = 3;
constexpr double kLungeSpeed = 3;

// One close or ground attack: the step it comes at, her body sprite and the hit box.
struct Attack {
    double at;
    int32_t sprite, object;
};

// The picker's rule: the next pattern by the distance to the player; nothing without a
// player. `step` is the caller's.
void PickByDistance(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return;
    const Value distance = point_distance(x(self), y(self), x(oPlayer), y(oPlayer));
    if (distance < kNear)
        boss::Pick(self, 5, kNearPicks);
    else
        boss::Pick(self, 3, kFarPicks);
}

// The pattern's end: `step` 0 and the next pattern from the picker.
void Next(CInstance* self, CInstance* other) {
    step(self) = 0;
    PickByDistance(self, other);
}

// The charge flash and ring 8 pixels up and behind her origin.
void Charge(CInstance* self, CInstance* other) {
    boss::ChargeWarning(self, other, x(self) - 8, y(self) - 8);
}

// Turned to the player, in the attack's pose, with its hit box on her.
void Strike(CInstance* self, CInstance* other, const Attack& attack) {
    boss::FacePlayer(self, other);
    Call(vtl_Script_setSprite, self, other, attack.sprite, kAnimSpeed);
    boss::Melee(self, other, attack.object);
}

// The shape the last four patterns share: charges first (patterns 2 and 3 only), the attack,
// and the picker at `end` (pattern 2 ends by its own rule, `end` 0).
void AttackPattern(CInstance* self, CInstance* other, bool charged, const Attack& attack,
                   double end) {
    if (charged && (boss::At(self, 2) || boss::At(self, 12))) Charge(self, other);
    if (boss::At(self, attack.at)) Strike(self, other, attack);
    if (end > 0 && boss::At(self, end)) Next(self, other);
}

} // namespace

// zidivu_rng(): the next pattern by the distance to the player; nothing without a player.
// `step` is the caller's.
RValue* vtl_Script_zidivu_rng(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    PickByDistance(self, other);
    return s.Return();
}

// The roll: from step 5 to 24 she neither hurts nor can be hurt; from 25 on she hurts on
// contact again and slows to a stop. At 50 a roll of five decides what follows.
RValue* vtl_Script_zidivu_1(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        boss::FacePlayer(self, other);
        Call(vtl_Script_playSound, self, other, sndRoll);
        Call(vtl_Script_setSprite, self, other, sZidivuRoll, kAnimSpeed);
        can_ignore_dmg(self) = 1;
        dmg(self) = 0;
        x_vel(self) = facing(self) * -kRollSpeed;
    }
    if (step(self) >= kRollHurtsFrom) {
        can_ignore_dmg(self) = 0;
        dmg(self) = kRollContact;
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, kRollBrake);
    }
    if (boss::At(self, 50)) {
        next(self) = ceil(random(5));
        const Value roll = next(self);
        if (roll == 1 || roll == 5) {
            Next(self, other);
        } else if (roll == 2) {
            step(self) = 0;
            pattern(self) = 5;
        } else if (roll == 3 || roll == 4) {
            step(self) = 0;
            pattern(self) = 4;
        }
    }
    return s.Return();
}

// The dash: two charges, the close attack at 25, a lunge at the player from 30 to 38; at 70
// the picker or, one time in two, the second attack.
RValue* vtl_Script_zidivu_2(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    AttackPattern(self, other, true, {25, sZidivuAttack1, oZidivuAttack1}, 0);
    if (boss::At(self, 30)) x_vel(self) = facing(self) * -kLungeSpeed;
    if (boss::At(self, 38)) x_vel(self) = 0;
    if (boss::At(self, 70)) {
        if (ceil(random(2)) == 1) {
            Next(self, other);
        } else {
            step(self) = 0;
            pattern(self) = 3;
        }
    }
    return s.Return();
}

// The second attack: two charges, then the attack in place at 25; the picker at 140.
RValue* vtl_Script_zidivu_3(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    AttackPattern(self, other, true, {25, sZidivuAttack2, oZidivuAttack2}, 140);
    return s.Return();
}

// The first ground strike at once; the picker at 90.
RValue* vtl_Script_zidivu_4(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    AttackPattern(self, other, false, {1, sZidivuAttack3, oZidivuGroundAttack}, 90);
    return s.Return();
}

// The second ground strike at once; the picker at 100.
RValue* vtl_Script_zidivu_5(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    AttackPattern(self, other, false, {1, sZidivuAttack4, oZidivuGroundAttack2}, 100);
    return s.Return();
}
