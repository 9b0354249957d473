// Particle types: the table of type records, their defaults and setters, and the random
// ranges that particle creation draws from.
#include "Particle/Particle_Main.h"

#include "Particle/Particle_Effect.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_Random.h"

#include <cmath>
#include <vector>

namespace {

// The types by handle; null for a free slot.
std::vector<ParticleType*> g_particleTypes;

ParticleType* NewType() {
    return static_cast<ParticleType*>(
        MemoryManager::Alloc(sizeof(ParticleType), __FILE__, __LINE__, true));
}

// One gaussian draw over [-3, 3): x = (r - 0.5) * 6, accepted with probability e^(-x^2/2).
double GaussianDraw() {
    // Candidates are drawn until one is accepted, so the count of random numbers used varies. x =
    // 0 is accepted with probability 1, x near 3 or -3 with about 0.011.
    for (;;) {
        const double x = (Random_Real(1.0) - 0.5) * 6.0;
        const double p = std::exp(-x * x / 2.0);
        if (Random_Real(1.0) < p) return x;
    }
}

} // namespace

// Maps one draw onto the range from min to max. A distribution other than the two gaussian ones is
// treated as linear.
float Particle_RandomRange(float min, float max, int32_t distribution) {
    const float r = max - min;
    // An empty or reversed range gives min and uses no random number: 10 to 5 returns 10.
    if (r <= 0.0f) return min;
    if (distribution == kParticleDistrGaussian) {
        const double x = GaussianDraw();
        // Adding 3 and dividing by 6 turns -3..3 into 0..1, so results gather in the middle. For 0
        // to 100, x = 0.6 gives 60 and x = 0 gives 50.
        return static_cast<float>(min + (x + 3.0) * 0.16666667 * r);
    }
    if (distribution == kParticleDistrInvGaussian) {
        double x = GaussianDraw();
        // Moving the negative half up by 6 sends the common values near 0 to the two ends of the
        // range: for 0 to 100, x = 0.6 gives 10 and x = -0.6 gives 90.
        if (x < 0.0) x += 6.0;
        return static_cast<float>(min + x * 0.16666667 * r);
    }
    return static_cast<float>(min + Random_Real(1.0) * r);
}

// Reuses the lowest free slot, so a handle can come to stand for a new type after the old one is
// destroyed.
int32_t Particle_TypeCreate() {
    size_t slot = 0;
    while (slot < g_particleTypes.size() && g_particleTypes[slot] != nullptr)
        ++slot;
    if (slot == g_particleTypes.size()) g_particleTypes.push_back(nullptr);
    ParticleType* type = NewType();
    g_particleTypes[slot] = type;
    // These fields are set here because ParticleType_Clear does not touch them.
    type->additive = 0;
    type->colours[3] = type->colours[4] = type->colours[5] = 0;
    // Clear looks the type up by handle, so this has to follow the store into the table.
    ParticleType_Clear(static_cast<int32_t>(slot));
    return static_cast<int32_t>(slot);
}

// Gives null for a handle that is negative, past the table or freed. Particles look their type up
// through this at each update instead of keeping a pointer.
ParticleType* ParticleType_Get(int32_t type) {
    if (type < 0 || static_cast<size_t>(type) >= g_particleTypes.size()) return nullptr;
    return g_particleTypes[static_cast<size_t>(type)];
}

bool ParticleType_Exists(int32_t type) {
    return ParticleType_Get(type) != nullptr;
}

// Live particles of the type are not removed: they stop moving and changing but still age and die.
// If the handle is reused meanwhile, they follow the new type.
void ParticleType_Destroy(int32_t type) {
    ParticleType* t = ParticleType_Get(type);
    if (t == nullptr) return;
    ParticleType_Clear(type);
    MemoryManager::Free(t);
    g_particleTypes[static_cast<size_t>(type)] = nullptr;
}

// Emptying the table makes handles start again from 0, so the effect module is told to forget its
// types as well.
void ParticleTypes_FreeAll() {
    for (ParticleType*& t : g_particleTypes) {
        MemoryManager::Free(t);
        t = nullptr;
    }
    g_particleTypes.clear();
    Effect_ForgetTypes();
}

// Restores the defaults of an existing type under the same handle. The additive flag keeps its
// value.
void ParticleType_Clear(int32_t type) {
    ParticleType* t = ParticleType_Get(type);
    if (t == nullptr) return;
    // A negative sprite stands for none, leaving the shape in use.
    t->sprite = -1;
    t->animate = 1;
    t->stretch = 0;
    t->randomFrame = 0;
    t->shape = kParticleShapePixel;
    t->sizeMin = t->sizeMax = 1.0f;
    t->sizeIncrement = t->sizeWiggle = 0.0f;
    t->xscale = t->yscale = 1.0f;
    t->lifeMin = t->lifeMax = 100;
    // With both numbers at 0 nothing is spawned, so the type handle 0 beside them has no effect.
    t->deathType = t->deathNumber = 0;
    t->stepType = t->stepNumber = 0;
    t->speedMin = t->speedMax = t->speedIncrement = t->speedWiggle = 0.0f;
    t->directionMin = t->directionMax = t->directionIncrement = t->directionWiggle = 0.0f;
    t->gravityAmount = 0.0f;
    // 270 points down the screen; it has no effect until an amount is set.
    t->gravityDirection = 270.0f;
    t->orientationMin = t->orientationMax = 0.0f;
    t->orientationIncrement = t->orientationWiggle = 0.0f;
    t->orientationRelative = 0;
    t->colourMode = kParticleColourOne;
    t->colours[0] = t->colours[1] = t->colours[2] = 0xFFFFFF;
    t->alpha1 = t->alpha2 = t->alpha3 = 1.0f;
}

// Choosing a shape drops the sprite, whereas ParticleType_SetSprite leaves the shape as it was.
void ParticleType_SetShape(int32_t type, int32_t shape) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->shape = shape;
        t->sprite = -1;
    }
}

void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->sprite = sprite;
        t->animate = animate ? 1 : 0;
        t->stretch = stretch ? 1 : 0;
        t->randomFrame = random ? 1 : 0;
    }
}

// Minimum and maximum are read when a particle is made, so they affect later particles only. The
// increment is read at each update and also reaches those already alive.
void ParticleType_SetSize(int32_t type, float min, float max, float increment, float wiggle) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->sizeMin = min;
        t->sizeMax = max;
        t->sizeIncrement = increment;
        t->sizeWiggle = wiggle;
    }
}

void ParticleType_SetScale(int32_t type, float xscale, float yscale) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->xscale = xscale;
        t->yscale = yscale;
    }
}

void ParticleType_SetLife(int32_t type, int32_t min, int32_t max) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->lifeMin = min;
        t->lifeMax = max;
    }
}

// A negative number is a chance: -5 spawns one particle in about one update out of five. The
// spawned type is not checked here, and naming the type itself makes the ageing pass report an
// error.
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->stepNumber = number;
        t->stepType = stepType;
    }
}

// The number reads as in ParticleType_SetStep, but it applies once, when the particle dies, and
// the type may name itself.
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->deathNumber = number;
        t->deathType = deathType;
    }
}

// Increments add up in the particle from update to update, while the wiggle swings around the
// current value without changing it.
void ParticleType_SetSpeed(int32_t type, float min, float max, float increment, float wiggle) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->speedMin = min;
        t->speedMax = max;
        t->speedIncrement = increment;
        t->speedWiggle = wiggle;
    }
}

void ParticleType_SetDirection(int32_t type, float min, float max, float increment, float wiggle) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->directionMin = min;
        t->directionMax = max;
        t->directionIncrement = increment;
        t->directionWiggle = wiggle;
    }
}

void ParticleType_SetOrientation(int32_t type, float min, float max, float increment,
                                 float wiggle, bool relative) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->orientationMin = min;
        t->orientationMax = max;
        t->orientationIncrement = increment;
        t->orientationWiggle = wiggle;
        t->orientationRelative = relative ? 1 : 0;
    }
}

// The amount is added to the velocity at each update, so a particle keeps accelerating. An amount
// of 0 switches gravity off.
void ParticleType_SetGravity(int32_t type, float amount, float direction) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->gravityAmount = amount;
        t->gravityDirection = direction;
    }
}

// Only the first entry is written; the other entries keep old values that this mode does not read.
void ParticleType_SetColour1(int32_t type, int32_t colour) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->colourMode = kParticleColourOne;
        t->colours[0] = colour;
    }
}

void ParticleType_SetColour2(int32_t type, int32_t colour1, int32_t colour2) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->colourMode = kParticleColourTwo;
        t->colours[0] = colour1;
        t->colours[1] = colour2;
    }
}

void ParticleType_SetColour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->colourMode = kParticleColourThree;
        t->colours[0] = colour1;
        t->colours[1] = colour2;
        t->colours[2] = colour3;
    }
}

namespace {

// The six values are minimum and maximum for each channel in turn, the order in which
// CreationColour reads them. The array reference makes the compiler reject a list of more than
// six.
void SetRanges(int32_t type, int32_t mode, const int32_t (&values)[6]) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->colourMode = mode;
        for (int i = 0; i < 6; ++i)
            t->colours[i] = values[i];
    }
}

} // namespace

void ParticleType_SetColourRGB(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin,
                               int32_t gmax, int32_t bmin, int32_t bmax) {
    SetRanges(type, kParticleColourRGB, {rmin, rmax, gmin, gmax, bmin, bmax});
}

void ParticleType_SetColourHSV(int32_t type, int32_t hmin, int32_t hmax, int32_t smin,
                               int32_t smax, int32_t vmin, int32_t vmax) {
    SetRanges(type, kParticleColourHSV, {hmin, hmax, smin, smax, vmin, vmax});
}

// Each particle takes one random blend of the two colours and keeps it, unlike a two-colour type,
// which moves from one to the other with age.
void ParticleType_SetColourMix(int32_t type, int32_t colour1, int32_t colour2) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->colourMode = kParticleColourMix;
        t->colours[0] = colour1;
        t->colours[1] = colour2;
    }
}

void ParticleType_SetAlpha1(int32_t type, float alpha) {
    ParticleType_SetAlpha3(type, alpha, alpha, alpha);
}

// The middle value is the average of the two, which makes the fade even over the whole life: 1 and
// 0 are stored as 1, 0.5, 0.
void ParticleType_SetAlpha2(int32_t type, float alpha1, float alpha2) {
    ParticleType_SetAlpha3(type, alpha1, (alpha1 + alpha2) / 2.0f, alpha2);
}

// The three values apply at the start, the middle and the end of the life, with straight blends
// between them.
void ParticleType_SetAlpha3(int32_t type, float alpha1, float alpha2, float alpha3) {
    if (ParticleType* t = ParticleType_Get(type)) {
        t->alpha1 = alpha1;
        t->alpha2 = alpha2;
        t->alpha3 = alpha3;
    }
}

void ParticleType_SetBlend(int32_t type, bool additive) {
    if (ParticleType* t = ParticleType_Get(type)) t->additive = additive ? 1 : 0;
}
