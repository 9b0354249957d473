// How a boss fights: in numbered attack patterns, each a game script that the boss's step
// event runs once a frame while `pattern` holds its number. A pattern reads the boss's frame
// counter `step` (the step event adds 1 before the patterns run) and acts at fixed values of
// it; at its end it names the next pattern, with `step` 0 or a negative lead-in. What every
// boss shares is here: the dispatch, the rule forms, the picker and the common actions.
#pragma once

#include "vtl.h"

#include <span>

namespace boss {

// The boss's step event up to its physics: `step` grows by 1 unless the boss is held, then
// `pattern` is tested against first, first + 1, ... in that order, read anew for each test,
// and the matching script runs. A script that hands over to a higher number therefore has
// that pattern run in the same frame with the step it wrote; a lower number runs on the next
// frame, one step later. A number without a script runs nothing while `step` keeps growing.
void Dispatch(CInstance* self, CInstance* other, bool held, std::span<const ScriptFunction> scripts,
              int32_t first = 1);

// The step of a boss that keeps its own clock, while it is not hit-frozen: `step` grows by 1,
// at step 1 it takes its idle pose (`idle` at `idleSpeed` frames a step), the patterns run
// (Dispatch, held), the knock-back dies away by `speed_decl` while it is hurt, then physics
// and gravity.
void ActFromIdle(CInstance* self, CInstance* other, int32_t idle, double idleSpeed,
                 std::span<const ScriptFunction> scripts);

// A boss's health at its start: `maxhp`, `hp` and the bar's `hp2` all at `maxHp`.
void FullHealth(CInstance* self, double maxHp);

// While debugging (`sys_debug` 1), the W key takes `amount` hit points off the boss.
void DebugHit(CInstance* self, CInstance* other, double amount);

// The rule forms of a pattern, each testing `step` as it stands now: at step k; strictly
// between a and b; every n-th step (`step` mod n = r, with the sign of `step`, so a negative
// lead-in never matches).
bool At(CInstance* self, double k);
bool Between(CInstance* self, double a, double b);
bool Every(CInstance* self, double n, double r);

// One row of a picker's table: the roll and the pattern it names.
struct PickRow {
    double roll;
    double pattern;
};
// A picker: `rdm` = ceil(random(n)); the row with that roll sets `pattern`. A roll of 0
// matches no row and leaves `pattern` as it was. `step` is the caller's.
void Pick(CInstance* self, double n, std::span<const PickRow> rows);

// The warning before an attack: a charge flash and a charge ring at one point.
void ChargeWarning(CInstance* self, CInstance* other, const vtl::Value& x, const vtl::Value& y);
// Turns to the player: `facing` 1 when the player is left of the boss, else -1. Nothing
// without a player.
void FacePlayer(CInstance* self, CInstance* other);
// A melee attack of `object` at the boss's place, following the boss (its `parent`); kept in
// `attack_object`.
vtl::Value Melee(CInstance* self, CInstance* other, int32_t object);

} // namespace boss
