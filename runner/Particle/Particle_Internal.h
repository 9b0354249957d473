// Shared by the files of the particle engine (not part of its interface).
#pragma once

#include "Particle/Particle_Main.h"

// Grows the particle array of `system` to at least `slots` (new slots null).
void ParticleSystem_Reserve(ParticleSystem* system, int32_t slots);
// Draws the particles of `system` (ParticleSystem_Draw without the handle lookup).
void ParticleSystem_DrawRecord(ParticleSystem* system);
// Frees the emitter records and array of `system`.
void ParticleSystem_FreeEmitters(ParticleSystem* system);
// The number of systems slots (free or not).
int32_t ParticleSystems_SlotCount();
