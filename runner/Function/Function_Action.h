// The "Action.." group of built-ins: the drag-and-drop actions of the game-making tool as
// callable routines. Event code built from actions calls them one after the other; an "if"
// action's result (the real 1 or 0) decides whether the next action runs. Almost every
// action reads its arguments, applies the relative flag where it has one, and calls a
// routine of another module.
//
// The relative flag is `argument_relative` (Object/Object_Event.h): action_set_relative sets
// it, every event starts with it false and puts the caller's value back when it ends, so it
// holds within one event only. While it is true, a relative action adds self's x and y to
// its position arguments, or its value argument to the current value of what it sets.
//
// Every routine runs only when it was given at least as many arguments as it registers
// (action_highscore_show, which reads none of its eleven, runs with any number), and an
// action that acts on self does nothing without one. A missing resource
// is a non-fatal run-time error naming it; the action then does nothing more. Main thread
// only.
#pragma once

#include <cstdint>

// The particle state of the particle actions: the actions' own particle system and two
// tables of particle types and emitters indexed by the action's type or emitter number.
// A handle or slot is -1 while not created. Numbers outside 0 .. 15 are refused: the action
// does nothing (a secondary type outside the table means none).
constexpr int32_t kActionParticleSlots = 16;
struct ActionParticlesRecord {
    int32_t system = -1;
    int32_t types[kActionParticleSlots];
    int32_t emitters[kActionParticleSlots];
};
extern ActionParticlesRecord ActionParticles;

// Puts the particle handle and the 32 slots to -1, then registers the 136 actions in their
// fixed order (action_path_old ... action_effect).
void InitActionFunctions();
