/*
 * Advances a boss's counter `step`, runs the script whose number `pattern` holds, and gives such
 * scripts shared tests, a random picker and common actions. The state lives in variables of the
 * boss instance, and the functions work together through it. The tests compare `step` as Dispatch
 * or ActFromIdle left it, unless a script has rewritten it since.
 */
#include "boss_patterns.h"

using namespace vtl;

namespace boss {

namespace {

const Var x("x"), y("y"), id("id"), step("step"), pattern("pattern"), rdm("rdm"), facing("facing"),
    parent("parent"), attack_object("attack_object"), hurt("hurt"), x_vel("x_vel"),
    speed_decl("speed_decl"), maxhp("maxhp"), hp("hp"), hp2("hp2");
const Var sys_debug("sys_debug");

constexpr double kDebugKey = 87; // W

} // namespace

void Dispatch(CInstance* self, CInstance* other, bool held, std::span<const ScriptFunction> scripts,
              int32_t first) {
    if (!held) step(self) += 1;
    for (size_t i = 0; i < scripts.size(); ++i)
        if (pattern(self) == first + static_cast<int32_t>(i)) Call(scripts[i], self, other);
}

void ActFromIdle(CInstance* self, CInstance* other, int32_t idle, double idleSpeed,
                 std::span<const ScriptFunction> scripts) {
    step(self) += 1;
    // Set before the patterns run, so a script acting at step 1 can still replace the idle pose.
    // From a lead-in of -30 the pose comes 31 counts later.
    if (step(self) == 1) Call(vtl_Script_setSprite, self, other, idle, idleSpeed);
    Dispatch(self, other, true, scripts); // the count is added above
    if (hurt(self) != 0)
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

void FullHealth(CInstance* self, double maxHp) {
    maxhp(self) = maxHp;
    hp(self) = maxhp(self);
    hp2(self) = maxhp(self);
}

void DebugHit(CInstance* self, CInstance* other, double amount) {
    if (sys_debug(global) == 1 && static_cast<bool>(keyboard_check_pressed(self, other, kDebugKey)))
        hp(self) -= amount;
}

bool At(CInstance* self, double k) {
    return step(self) == k;
}

bool Between(CInstance* self, double a, double b) {
    return step(self) > a && step(self) < b;
}

// With n 30 and r 10 this holds at steps 10, 40 and 70; step -20 gives -20 and fails.
bool Every(CInstance* self, double n, double r) {
    return mod(step(self), n) == r;
}

void Pick(CInstance* self, double n, std::span<const PickRow> rows) {
    // With n 3, a draw of 1.2 rolls 2. Several rolls may name one pattern to make it likelier; if
    // two rows share a roll, the later one wins.
    rdm(self) = ceil(random(n));
    for (const PickRow& row : rows)
        if (rdm(self) == row.roll) pattern(self) = row.pattern;
}

void ChargeWarning(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y) {
    instance_create(self, other, at_x, at_y, chargefx1);
    instance_create(self, other, at_x, at_y, chargefxring);
}

void FacePlayer(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return;
    // Standing at exactly the same x counts as right of the boss, giving -1.
    facing(self) = x(oPlayer) < x(self) ? 1 : -1;
}

Value Melee(CInstance* self, CInstance* other, int32_t object) {
    attack_object(self) = instance_create(self, other, x(self), y(self), object);
    parent(attack_object(self)) = id(self);
    return attack_object(self);
}

} // namespace boss
