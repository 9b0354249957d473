// The particle built-ins (part_type_*, part_system_*, part_particles_*, part_emitter_*,
// effect_*) over the particle engine (Particle/Particle_Main.h, Particle_Effect.h).
//
// Each reads its arguments as numbers without checking their kind (a value of another kind
// reads 0, and so does an argument that was not given); handles, counts, kinds and colours
// are rounded to the nearest integer, halves to even; flags are true from 0.5 up; results
// are reals. A routine that sets no result leaves it as the caller prepared it.
#pragma once

// Registers the particle built-ins in their fixed order (the group "Particle..").
void InitParticleFunctions();
