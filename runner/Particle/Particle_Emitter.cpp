// Emitters: regions of a particle system that make particles in bursts or every step.
#include "Particle/Particle_Internal.h"

#include "Code/Code_Console.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_Random.h"

#include <cmath>
#include <cstdlib>

namespace {

// Accepts a null system, so callers can pass a lookup result straight in. A destroyed emitter may
// still have a record in its slot, so the flag is tested as well as the pointer.
ParticleEmitter* EmitterInUse(ParticleSystem* s, int32_t emitter) {
    if (s == nullptr || emitter < 0 || emitter >= s->emitterCount) return nullptr;
    ParticleEmitter* e = s->emitters[emitter];
    return e != nullptr && e->inUse ? e : nullptr;
}

ParticleEmitter* EmitterInUse(int32_t system, int32_t emitter) {
    return EmitterInUse(ParticleSystem_Get(system), emitter);
}

// A position fraction pair (u, v) inside the unit region of `shape`.
void RegionFractions(int32_t shape, int32_t distribution, double* u, double* v) {
    // Draws points in the unit square until one falls inside the shape, so the number of random
    // draws varies for ellipses and diamonds. Rectangles and lines accept the first point.
    for (;;) {
        *u = Particle_RandomRange(0.0f, 1.0f, distribution);
        *v = Particle_RandomRange(0.0f, 1.0f, distribution);
        if (distribution == kParticleDistrInvGaussian && shape != kEmitterShapeLine) {
            // One axis keeps the edge-heavy draw, the other is spread evenly.
            if (Random_Real(1.0) < 0.5)
                *u = Random_Real(1.0);
            else
                *v = Random_Real(1.0);
        }
        const double du = *u - 0.5, dv = *v - 0.5;
        // The ellipse is a circle of radius 0.5 in unit space, hence 0.25 squared; the region's
        // width and height stretch it later. For (0.8, 0.8) the sum is 0.18, which passes here,
        // but the diamond test below gets 0.6 and rejects it.
        if (shape == kEmitterShapeEllipse && du * du + dv * dv > 0.25) continue;
        if (shape == kEmitterShapeDiamond && std::fabs(du) + std::fabs(dv) > 0.5) continue;
        // Equal fractions put the point on the diagonal from (xmin, ymin) to (xmax, ymax). The
        // draw for v is still made, and its value dropped.
        if (shape == kEmitterShapeLine) *v = *u;
        return;
    }
}

} // namespace

int32_t ParticleEmitter_Create(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr) return -1;
    int32_t slot = 0;
    // Takes the first slot that is empty or whose emitter was destroyed, so handles are reused.
    while (slot < s->emitterCount && s->emitters[slot] != nullptr && s->emitters[slot]->inUse)
        ++slot;
    if (slot == s->emitterCount) {
        s->emitters = static_cast<ParticleEmitter**>(MemoryManager::ReAlloc(
            s->emitters, sizeof(ParticleEmitter*) * static_cast<size_t>(slot + 1), __FILE__, __LINE__));
        // Growing the array leaves the new slot undefined. It must be null before the Free below,
        // which otherwise releases the record of a destroyed emitter.
        s->emitters[slot] = nullptr;
        ++s->emitterCount;
        s->emitterSlots = s->emitterCount;
    }
    MemoryManager::Free(s->emitters[slot]);
    s->emitters[slot] = static_cast<ParticleEmitter*>(
        MemoryManager::Alloc(sizeof(ParticleEmitter), __FILE__, __LINE__, true));
    // The flag must be set before ParticleEmitter_Clear, which ignores emitters not in use and
    // would leave the defaults unset.
    s->emitters[slot]->inUse = 1;
    ParticleEmitter_Clear(system, slot);
    return slot;
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
    // Only marks the slot; the record stays until ParticleEmitter_Create replaces it or the
    // system's emitters are freed. The other emitters keep their handles.
    if (ParticleEmitter* e = EmitterInUse(system, emitter)) e->inUse = 0;
}

void ParticleSystem_FreeEmitters(ParticleSystem* s) {
    for (int32_t i = 0; i < s->emitterCount; ++i)
        MemoryManager::Free(s->emitters[i]);
    MemoryManager::Free(s->emitters);
    // With the pointer null and the counts at 0 the system can take emitters again, starting from
    // slot 0.
    s->emitters = nullptr;
    s->emitterCount = 0;
    s->emitterSlots = 0;
}

void ParticleSystem_DestroyAllEmitters(int32_t system) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) ParticleSystem_FreeEmitters(s);
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) {
    return EmitterInUse(system, emitter) != nullptr;
}

void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
    if (ParticleEmitter* e = EmitterInUse(system, emitter)) {
        // No stream, and a region shrunk to the point (0, 0).
        e->streamNumber = 0;
        e->streamType = 0;
        e->xmin = e->xmax = e->ymin = e->ymax = 0.0f;
        e->shape = kEmitterShapeRectangle;
        e->distribution = kParticleDistrLinear;
    }
}

void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin,
                               float ymax, int32_t shape, int32_t distribution) {
    if (ParticleEmitter* e = EmitterInUse(system, emitter)) {
        // The limits are stored as given. A minimum above its maximum covers the same span,
        // because ParticleEmitter_Burst interpolates between the two.
        e->xmin = xmin;
        e->xmax = xmax;
        e->ymin = ymin;
        e->ymax = ymax;
        e->shape = shape;
        e->distribution = distribution;
    }
}

void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr) {
        Console_Main->Output("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    if (emitter < 0 || emitter >= s->emitterCount || s->emitters[emitter] == nullptr) return;
    s->emitters[emitter]->streamType = type;
    s->emitters[emitter]->streamNumber = number;
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number) {
    ParticleSystem* s = ParticleSystem_Get(system);
    const ParticleEmitter* e = EmitterInUse(s, emitter);
    // Checking the type first means a bad one uses up no random numbers and leaves the particle
    // array alone.
    if (e == nullptr || !ParticleType_Exists(type)) return;
    if (number < 0) {
        // For -4 one of four equally likely values, 0, goes on to make a single particle; the
        // other three return.
        if (Random_Int(static_cast<int32_t>(std::abs(static_cast<int64_t>(number)))) != 0) return;
        number = 1;
    }
    if (number == 0) return;
    // Room for the whole burst is made once, ahead of the loop.
    ParticleSystem_Reserve(s, s->count + number);
    // One creation call per particle, since each needs its own random place in the region.
    for (int32_t i = 0; i < number; ++i) {
        double u = 0.0, v = 0.0;
        RegionFractions(e->shape, e->distribution, &u, &v);
        // With xmin 100, xmax 200 and u = 0.25 the particle starts at x = 125.
        const float x = static_cast<float>(e->xmin + (e->xmax - e->xmin) * u);
        const float y = static_cast<float>(e->ymin + (e->ymax - e->ymin) * v);
        ParticleSystem_CreateParticles(system, x, y, type, 1);
    }
}
