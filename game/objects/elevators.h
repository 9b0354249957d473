// What the elevators share: the platform elevators and the church cabin rest at one of two
// stops (`miny` above, `maxy` below) and, once their call plate is pressed, travel to the
// other at one pixel a step. Every room places an elevator with its plate object; nothing
// persists but the progress flag where each records the y of its last stop.
#pragma once

#include "vtl.h"

namespace elevator {

// Alarm 0, five steps after creation: to `maxy` when the player is below `miny`, else to
// `miny` when the player is above `maxy`; without a player the elevator stays where placed.
void MoveToPlayersSide(CInstance* self, CInstance* other);

// One step of the elevator's travel: the move `dir` asks for (kept as it is at rest), the
// move itself with the riders, the trip's step count (from the first trip on) and the
// travel sound (on the trip's first step and every 15 after, while the elevator is not at
// the stop recorded in flag `lastStop`). True when the elevator arrives at its target stop
// in this step.
bool Travel(CInstance* self, CInstance* other, int32_t lastStop);

// The arrival: the elevator stops, the screen shakes and flag `lastStop` records the stop.
void Arrive(CInstance* self, CInstance* other, int32_t lastStop);

// While nobody stands on the elevator resting at a stop: every plate of object `plate` goes
// and a fresh one is made at (x + dx, y + dy), so a pressed plate stays only under a rider.
void RenewPlate(CInstance* self, CInstance* other, int32_t plate, double dx, double dy);

// The first part of a plate's step: one of two plates of its kind removes itself (the step
// goes on), and a grounded player on the unpressed plate's strip sinks it a pixel with its
// sound. True on the press; the caller then starts the trip's alarm and sets `flag`.
bool Press(CInstance* self, CInstance* other, int32_t plate);

// While the first instance of `elevator` travels, the plate lies at its x + 16 and its
// y + `up` going up, y + `down` going down.
void Ride(CInstance* self, int32_t elevator, double up, double down);

// In the elevator: a trip starts from either stop (up from `maxy`, down from `miny`); an
// elevator at neither stop stays at rest.
void StartTrip(CInstance* self);

} // namespace elevator
