// Particle systems: the table of systems, particle creation and colours, and the update
// step (ageing with death and step spawning, motion, appearance, emitter streams).
#include "Particle/Particle_Internal.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Graphics/Graphics_Colour.h"
#include "Particle/Particle_Effect.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The systems by handle; null for a free slot.
std::vector<ParticleSystem*> g_systems;

// Within one ageing pass, death particles of the dying particle's own type are made at
// most this many times: a type whose particles live one step or less and die into their
// own type would otherwise spawn without end inside the pass.
constexpr int32_t kOwnTypeDeathCap = 100000;

// Degrees to radians with pi in single precision.
constexpr double kDegToRad = 3.1415927 / 180.0;

// A value read as unsigned, as a float range bound.
float Unsigned(int32_t v) {
    // A negative bound wraps upward instead of staying below zero: -1 reads as 4294967295, which a
    // float holds as 4294967296.
    return static_cast<float>(static_cast<uint32_t>(v));
}

// trunc of a channel range draw, wrapped to 32 bits.
int32_t ChannelDraw(int32_t min, int32_t max) {
    const double v = std::trunc(static_cast<double>(Particle_RandomRange(Unsigned(min), Unsigned(max),
                                                                         kParticleDistrLinear)));
    // The value passes through 64 bits because it can be larger than 32 bits hold; the cut then
    // keeps the low 32 bits, so 4294967296 ends as 0.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(v)));
}

// The colour a particle takes when it is made (or when its life is not positive).
uint32_t CreationColour(const ParticleType* t) {
    // RGB, HSV and mix types draw at random here, and ComputeColour leaves the result alone as the
    // particle ages. One-, two- and three-colour types reach the default branch and start from
    // their first colour.
    switch (t->colourMode) {
    case kParticleColourRGB: {
        const int32_t red = ChannelDraw(t->colours[0], t->colours[1]);
        const int32_t green = ChannelDraw(t->colours[2], t->colours[3]);
        const int32_t blue = ChannelDraw(t->colours[4], t->colours[5]);
        return static_cast<uint32_t>(Colour_MakeRGB(red, green, blue));
    }
    case kParticleColourHSV: {
        const int32_t hue = ChannelDraw(t->colours[0], t->colours[1]);
        const int32_t saturation = ChannelDraw(t->colours[2], t->colours[3]);
        const int32_t value = ChannelDraw(t->colours[4], t->colours[5]);
        // The casts keep the low 8 bits of each channel: 255 stays 255, but 256 becomes 0.
        return Colour_FromHSV(HSVTriple{static_cast<uint8_t>(hue), static_cast<uint8_t>(saturation),
                                        static_cast<uint8_t>(value)});
    }
    case kParticleColourMix: {
        const float t1 = static_cast<float>(Random_Real(1.0));
        return Colour_Merge(static_cast<uint32_t>(t->colours[0]), static_cast<uint32_t>(t->colours[1]),
                            t1);
    }
    default:
        return static_cast<uint32_t>(t->colours[0]);
    }
}

// Runs once from InitParticle and then from Appearance at each update. Past age 0 only two- and
// three-colour types write a colour, so for the other modes the colour set at creation stays.
void ComputeColour(Particle* p, const ParticleType* t) {
    // The test on life also keeps the divisions below to positive values.
    if (p->age == 0 || p->life <= 0) {
        p->colour = CreationColour(t);
        return;
    }
    const uint32_t c1 = static_cast<uint32_t>(t->colours[0]);
    const uint32_t c2 = static_cast<uint32_t>(t->colours[1]);
    const uint32_t c3 = static_cast<uint32_t>(t->colours[2]);
    if (t->colourMode == kParticleColourTwo) {
        const float f = std::min(static_cast<float>(p->age) / static_cast<float>(p->life), 1.0f);
        p->colour = Colour_Merge(c1, c2, f);
    } else if (t->colourMode == kParticleColourThree) {
        // The fraction runs over 0..2 so that each half of the life covers one pair of colours.
        // With a life of 100, age 25 gives 0.5 between the first and second, age 75 gives 1.5,
        // which is 0.5 between the second and third.
        const float f = 2.0f * static_cast<float>(p->age) / static_cast<float>(p->life);
        if (f < 1.0f)
            p->colour = Colour_Merge(c1, c2, f);
        else if (f <= 2.0f)
            p->colour = Colour_Merge(c2, c3, f - 1.0f);
        else
            p->colour = c3;
    }
}

// The order of the draws decides which random number feeds which field, so moving one changes what
// a given seed produces. A range whose maximum is not above its minimum uses no random number at
// all.
void InitParticle(Particle* p, float x, float y, int32_t type, const ParticleType* t) {
    p->alive = 1;
    p->type = type;
    p->x = p->xprevious = x;
    p->y = p->yprevious = y;
    p->speed = Particle_RandomRange(t->speedMin, t->speedMax, kParticleDistrLinear);
    p->direction = Particle_RandomRange(t->directionMin, t->directionMax, kParticleDistrLinear);
    p->orientation =
        Particle_RandomRange(t->orientationMin, t->orientationMax, kParticleDistrLinear);
    // The fraction is cut off, so a range of 10 to 20 that draws 19.5 gives a life of 19.
    p->life = static_cast<int32_t>(std::trunc(Particle_RandomRange(
        static_cast<float>(t->lifeMin), static_cast<float>(t->lifeMax), kParticleDistrLinear)));
    // The age has to be 0 before ComputeColour runs, as that is what selects the creation colour.
    p->age = 0;
    ComputeColour(p, t);
    p->alpha = t->alpha1;
    p->size = Particle_RandomRange(t->sizeMin, t->sizeMax, kParticleDistrLinear);
    p->frame = t->randomFrame ? Random_Int(10000) : 0;
    // Move turns the seed into a phase offset, so particles of the same age do not wiggle in step.
    p->seed = Random_Int(100000);
}

// Makes particles without the console messages; the system and type exist.
void CreateParticles(ParticleSystem* s, float x, float y, int32_t type, int32_t number,
                     const uint32_t* colour) {
    const ParticleType* t = ParticleType_Get(type);
    for (int32_t i = 0; i < number; ++i) {
        // Growing by 100 slots at a time spares a reallocation for each particle. It has to come
        // before the slot reference is taken, because the array may move.
        if (s->count >= s->capacity) ParticleSystem_Reserve(s, s->count + 100);
        Particle*& slot = s->particles[s->count];
        // A slot at or past the count may still own the record of a dead particle left there by
        // Age; it is released before the pointer is overwritten.
        MemoryManager::Free(slot);
        slot = static_cast<Particle*>(MemoryManager::Alloc(sizeof(Particle), __FILE__, __LINE__, true));
        Particle* p = slot;
        ++s->count;
        InitParticle(p, x, y, type, t);
        // This replaces the colour already drawn, so the random numbers for it are spent either
        // way. A two- or three-colour type computes its colour anew at the next update and drops
        // this one.
        if (colour != nullptr) p->colour = *colour;
    }
}

// The number a spawn makes: n, or for a negative n one with a chance of 1 in |n|.
int32_t SpawnNumber(int32_t n) {
    if (n >= 0) return n;
    // Taking the magnitude as a double lets the lowest 32-bit integer through without overflow.
    // For -4 the product lies in 0..4 and truncates to 0 for draws below 0.25, one time in four.
    const double magnitude = std::fabs(static_cast<double>(n));
    return std::trunc(Random_Real(1.0) * magnitude) == 0.0 ? 1 : 0;
}

// Adds one to each particle's age, makes what dying and living particles spawn, then packs the
// array. Spawned particles are appended to the array being walked, so this same pass reaches and
// ages them too.
void Age(int32_t handle, ParticleSystem* s) {
    int32_t ownTypeDeaths = 0;
    // The count is read again on each turn because spawning raises it. Particle records are
    // allocated one by one, so p stays valid even when the pointer array moves.
    for (int32_t i = 0; i < s->count; ++i) {
        Particle* p = s->particles[i];
        ++p->age;
        const ParticleType* t = ParticleType_Get(p->type);
        const float x = p->x, y = p->y;
        const int32_t type = p->type;
        // The age is raised before this test, so a particle with a life of 3 survives two updates
        // and dies in the third.
        if (p->age >= p->life) {
            p->alive = 0;
            // A particle whose type has been destroyed still ages and dies, but spawns nothing.
            if (t == nullptr) continue;
            const int32_t n = SpawnNumber(t->deathNumber);
            if (n <= 0) continue;
            if (t->deathType == type) {
                // Past the cap the particle dies without successors. The cap counts deaths, not
                // particles, so one counted death may still make several.
                if (ownTypeDeaths >= kOwnTypeDeathCap) continue;
                ++ownTypeDeaths;
            }
            ParticleSystem_CreateParticles(handle, x, y, t->deathType, n);
            continue;
        }
        if (t == nullptr) continue;
        const int32_t n = SpawnNumber(t->stepNumber);
        if (n <= 0) continue;
        // A newborn of the same type would be reached later in this loop and spawn in its turn, so
        // the pass would not end; the spawn is reported and skipped.
        if (t->stepType == type) {
            RuntimeError_Report("Error: a particle cannot spawn another of the same type", false);
            continue;
        }
        ParticleSystem_CreateParticles(handle, x, y, t->stepType, n);
    }
    // Pack the living particles to the front; the dead records stay behind for reuse.
    int32_t living = 0;
    // Each living particle is swapped with the first dead one before it, so the living keep their
    // creation order. With slots A, dead, C, D the result is A, C, D, dead.
    for (int32_t i = 0; i < s->count; ++i) {
        if (!s->particles[i]->alive) continue;
        std::swap(s->particles[living], s->particles[i]);
        ++living;
    }
    s->count = living;
}

// Direction (degrees, 0..360) and speed of the vector (vx, vy) with y down.
void VectorToDirection(Particle* p, double vx, double vy) {
    // A vertical vector gets its direction from the sign alone. If both parts are 0 the old
    // direction is kept and only the speed becomes 0.
    if (vx == 0.0) {
        if (vy > 0.0)
            p->direction = 270.0f;
        else if (vy < 0.0)
            p->direction = 90.0f;
    } else {
        const double a = std::atan2(vy, vx) * 180.0 / 3.1415927;
        // With y pointing down, atan2 grows clockwise on screen, so the angle is turned round: (1,
        // 1) gives 45 and becomes 315, (1, -1) gives -45 and becomes 45.
        double d = a > 0.0 ? 360.0 - a : -a;
        d -= 360.0 * std::floor(d / 360.0);
        p->direction = static_cast<float>(d);
    }
    p->speed = static_cast<float>(std::sqrt(vx * vx + vy * vy));
}

// The triangle wave of the wiggles: -1 to 1 for p in [0, 4).
double SystemWave(double p) {
    // The wave climbs from -1 at 0 through 0 at 1 to its peak of 1 at 2, then falls back through 0
    // at 3.
    return (p > 2.0 ? 4.0 - p : p) - 1.0;
}

// Advances speed, direction and orientation by their increments, bends the path by gravity, then
// steps the position. A particle without a type stays where it is.
void Move(ParticleSystem* s) {
    for (int32_t i = 0; i < s->count; ++i) {
        Particle* p = s->particles[i];
        const ParticleType* t = ParticleType_Get(p->type);
        if (t == nullptr) continue;
        p->xprevious = p->x;
        p->yprevious = p->y;
        // A negative increment slows a particle down to a standstill and does not turn it round.
        p->speed = std::max(p->speed + t->speedIncrement, 0.0f);
        p->direction += t->directionIncrement;
        p->orientation += t->orientationIncrement;
        // Gravity is added as a vector, and speed and direction are derived again from the sum.
        // Speed 3 at direction 0 with gravity 4 at 270 gives the vector (3, 4): speed 5, direction
        // about 306.87.
        if (t->gravityAmount != 0.0f) {
            const double d = p->direction * kDegToRad, g = t->gravityDirection * kDegToRad;
            const double vx = p->speed * std::cos(d) + t->gravityAmount * std::cos(g);
            const double vy = -p->speed * std::sin(d) - t->gravityAmount * std::sin(g);
            VectorToDirection(p, vx, vy);
        }
        // The wiggle bends only this step and is not stored, so it does not build up in the
        // direction. It repeats every 24 updates; 3 times the seed modulo 24 spreads particles
        // over eight phases.
        const double direction =
            p->direction + t->directionWiggle * SystemWave(((p->age + 3 * p->seed) % 24) / 6.0);
        // The speed wiggle repeats every 20 updates, so it drifts against the direction wiggle
        // instead of repeating with it.
        const double speed = p->speed + t->speedWiggle * SystemWave(((p->age + 4 * p->seed) % 20) / 5.0);
        p->x = static_cast<float>(p->x + std::cos(direction * kDegToRad) * speed);
        // Subtracted because angles run counterclockwise while y grows downward.
        p->y = static_cast<float>(p->y - std::sin(direction * kDegToRad) * speed);
    }
}

void Appearance(ParticleSystem* s) {
    for (int32_t i = 0; i < s->count; ++i) {
        Particle* p = s->particles[i];
        const ParticleType* t = ParticleType_Get(p->type);
        if (t == nullptr) continue;
        p->size = std::max(p->size + t->sizeIncrement, 0.0f);
        ComputeColour(p, t);
        // Alpha uses the same 0..2 scale as the three-colour blend. With alphas 1, 0.5 and 0 and a
        // life of 100, age 75 gives 1.5 and an alpha of 0.25.
        const float f =
            p->life <= 0 ? 1.0f : 2.0f * static_cast<float>(p->age) / static_cast<float>(p->life);
        if (f < 1.0f)
            p->alpha = (1.0f - f) * t->alpha1 + f * t->alpha2;
        else
            p->alpha = (2.0f - f) * t->alpha2 + (f - 1.0f) * t->alpha3;
    }
}

// Runs last in an update, after ageing and motion. A stream number of 0 means no stream; a
// negative one is passed on to the burst.
void Streams(int32_t handle, ParticleSystem* s) {
    for (int32_t i = 0; i < s->emitterCount; ++i) {
        const ParticleEmitter* e = s->emitters[i];
        if (e == nullptr || !e->inUse || e->streamNumber == 0) continue;
        ParticleEmitter_Burst(handle, i, e->streamType, e->streamNumber);
    }
}

} // namespace

// ---- Table ---------------------------------------------------------------------------------

int32_t ParticleSystems_SlotCount() {
    return static_cast<int32_t>(g_systems.size());
}

// A negative handle, one past the table and one whose slot is free all give null, which the
// callers here treat as no such system.
ParticleSystem* ParticleSystem_Get(int32_t system) {
    if (system < 0 || static_cast<size_t>(system) >= g_systems.size()) return nullptr;
    return g_systems[static_cast<size_t>(system)];
}

bool ParticleSystem_Exists(int32_t system) {
    return ParticleSystem_Get(system) != nullptr;
}

// Takes the lowest free slot, so the handle of a destroyed system is given out again.
int32_t Particle_SystemCreate() {
    size_t slot = 0;
    while (slot < g_systems.size() && g_systems[slot] != nullptr)
        ++slot;
    if (slot == g_systems.size()) g_systems.push_back(nullptr);
    g_systems[slot] = static_cast<ParticleSystem*>(
        MemoryManager::Alloc(sizeof(ParticleSystem), __FILE__, __LINE__, true));
    // Clear finds the system by its handle, so the record must be in the table first.
    ParticleSystem_Clear(static_cast<int32_t>(slot));
    return static_cast<int32_t>(slot);
}

// The particles and emitters hang off the record and are released before it. The slot stays in the
// table as null, which keeps the other handles unchanged.
void ParticleSystem_Destroy(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr) return;
    ParticleSystem_Clear(system);
    MemoryManager::Free(s);
    g_systems[static_cast<size_t>(system)] = nullptr;
    Effect_ForgetSystem(system);
}

void ParticleSystems_FreeAll() {
    for (size_t i = 0; i < g_systems.size(); ++i)
        ParticleSystem_Destroy(static_cast<int32_t>(i));
    g_systems.clear();
}

// Drops all particles and emitters and restores the defaults, while the handle stays valid.
void ParticleSystem_Clear(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr) return;
    ParticleSystem_ClearParticles(system);
    ParticleSystem_FreeEmitters(s);
    s->oldToNew = 1;
    s->depth = 0.0f;
    s->x = s->y = 0.0f;
    s->autoUpdate = 1;
    s->autoDraw = 1;
}

// This and the setters below do nothing, and print nothing, for a handle without a system.
void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->oldToNew = oldToNew ? 1 : 0;
}

void ParticleSystem_SetDepth(int32_t system, float depth) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->depth = depth;
}

void ParticleSystem_SetPosition(int32_t system, float x, float y) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) {
        s->x = x;
        s->y = y;
    }
}

// Checked by ParticleSystem_UpdateAll only; ParticleSystem_Update runs whatever this is set to.
void ParticleSystem_SetAutoUpdate(int32_t system, bool on) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->autoUpdate = on ? 1 : 0;
}

void ParticleSystem_SetAutoDraw(int32_t system, bool on) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->autoDraw = on ? 1 : 0;
}

// ---- Particles -----------------------------------------------------------------------------

void ParticleSystem_Reserve(ParticleSystem* s, int32_t slots) {
    if (slots <= s->capacity) return;
    s->particles = static_cast<Particle**>(MemoryManager::ReAlloc(
        s->particles, sizeof(Particle*) * static_cast<size_t>(slots), __FILE__, __LINE__));
    // New slots must be null, because creation and clearing both free whatever a slot holds.
    for (int32_t i = s->capacity; i < slots; ++i)
        s->particles[i] = nullptr;
    s->capacity = slots;
}

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr) {
        Console_Main->Output("part_particles_create :: particle system does not exist!\n");
        return;
    }
    if (!ParticleType_Exists(type)) {
        Console_Main->Output("part_particles_create :: particle type does not exist!\n");
        return;
    }
    CreateParticles(s, x, y, type, number, nullptr);
}

// The address of the colour parameter tells CreateParticles to override the type's colour; the
// plain version passes null.
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type,
                                          uint32_t colour, int32_t number) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr) {
        Console_Main->Output("part_particles_create :: particle system does not exist!\n");
        return;
    }
    if (!ParticleType_Exists(type)) {
        Console_Main->Output("part_particles_create :: particle type does not exist!\n");
        return;
    }
    CreateParticles(s, x, y, type, number, &colour);
}

void ParticleSystem_ClearParticles(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr) return;
    // The walk covers the capacity, not the count, because dead records past the count are still
    // owned.
    for (int32_t i = 0; i < s->capacity; ++i)
        MemoryManager::Free(s->particles[i]);
    MemoryManager::Free(s->particles);
    s->particles = nullptr;
    s->capacity = 0;
    s->count = 0;
}

int32_t ParticleSystem_ParticleCount(int32_t system) {
    const ParticleSystem* s = ParticleSystem_Get(system);
    return s != nullptr ? s->count : 0;
}

// The index is good only until the next update, which may pack the array, and the record is freed
// once its slot is reused or the system cleared.
const Particle* ParticleSystem_GetParticle(int32_t system, int32_t index) {
    const ParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr || index < 0 || index >= s->count) return nullptr;
    return s->particles[index];
}

// ---- Update --------------------------------------------------------------------------------

void ParticleSystem_Update(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr) return;
    // Ageing comes first so that the dead are gone and the newly spawned are present when motion
    // and appearance run over the array.
    Age(system, s);
    Move(s);
    Appearance(s);
    Streams(system, s);
}

void ParticleSystem_UpdateAll() {
    for (size_t i = 0; i < g_systems.size(); ++i) {
        const ParticleSystem* s = g_systems[i];
        if (s != nullptr && s->autoUpdate) ParticleSystem_Update(static_cast<int32_t>(i));
    }
}

// ---- Depths for the room draw ----------------------------------------------------------------

namespace {
// Marks that no depth was found. It is assigned and compared unchanged, so the exact float
// comparison holds.
constexpr float kNoDepth = -1e9f;
}

float ParticleSystems_MaxDepth() {
    float best = kNoDepth;
    for (const ParticleSystem* s : g_systems)
        if (s != nullptr && s->autoDraw && (best == kNoDepth || s->depth > best)) best = s->depth;
    return best;
}

// Visits each depth once when started from ParticleSystems_MaxDepth: depths 10, 5, 5 and 0 give
// 10, 5, 0 and then -1e9 as the end.
float ParticleSystems_NextDepthBelow(float depth) {
    float best = kNoDepth;
    for (const ParticleSystem* s : g_systems)
        if (s != nullptr && s->autoDraw && s->depth < depth && (best == kNoDepth || s->depth > best))
            best = s->depth;
    return best;
}

// Matches within 0.01 instead of exactly. Systems at one depth are drawn in handle order.
void ParticleSystems_DrawAtDepth(float depth) {
    for (size_t i = 0; i < g_systems.size(); ++i) {
        ParticleSystem* s = g_systems[i];
        if (s != nullptr && s->autoDraw && std::fabs(s->depth - depth) < 0.01f)
            ParticleSystem_DrawRecord(s);
    }
}

// ---- Lifecycle -------------------------------------------------------------------------------

void Particle_Reset() {
    // Particles refer to their types by handle, not by pointer, so the types can go first without
    // leaving dangling pointers in the particles.
    ParticleTypes_FreeAll();
    ParticleSystems_FreeAll();
}
