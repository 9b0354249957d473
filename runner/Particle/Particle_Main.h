// The particle engine: particle types (how particles look and behave), particle systems
// (which own particles and emitters, are updated once a step and drawn by depth among the
// instances) and emitters (regions that make particles in bursts or streams).
//
// Handles are slot indices of growable tables; a free slot is null; creation takes the
// first free slot, else appends one. Every operation ignores a handle that is out of range
// or free (counts read 0, exists reads false). Positions are room pixels, speeds pixels per
// step, angles degrees (counter-clockwise on screen), lives and ages steps, colours game
// colours 0x00BBGGRR, alphas 0..1. Every random number comes from the runtime's generator
// in a fixed order, so a seed fixes the particles. Main thread only.
#pragma once

#include <cstdint>

struct TextureRecord;

// Built-in shapes (pt_shape_*).
enum : int32_t {
    kParticleShapePixel = 0,
    kParticleShapeDisk,
    kParticleShapeSquare,
    kParticleShapeLine,
    kParticleShapeStar,
    kParticleShapeCircle,
    kParticleShapeRing,
    kParticleShapeSphere,
    kParticleShapeFlare,
    kParticleShapeSpark,
    kParticleShapeExplosion,
    kParticleShapeCloud,
    kParticleShapeSmoke,
    kParticleShapeSnow,
    kParticleShapeCount
};

// Colour modes of a type.
enum : int32_t {
    kParticleColourOne = 0,
    kParticleColourTwo = 1,
    kParticleColourThree = 2,
    kParticleColourRGB = 3,
    kParticleColourHSV = 4,
    kParticleColourMix = 5,
};

// Distributions of random ranges and emitter regions (ps_distr_*).
enum : int32_t {
    kParticleDistrLinear = 0,
    kParticleDistrGaussian = 1,
    kParticleDistrInvGaussian = 2,
};

// Emitter region shapes (ps_shape_*).
enum : int32_t {
    kEmitterShapeRectangle = 0,
    kEmitterShapeEllipse = 1,
    kEmitterShapeDiamond = 2,
    kEmitterShapeLine = 3,
};

struct ParticleType {
    int32_t sprite;     // sprite index; -1: the shape
    uint8_t animate;    // frames advance with age
    uint8_t stretch;    // the animation is stretched over the life
    uint8_t randomFrame;
    int32_t shape;      // 0..13
    float sizeMin, sizeMax, sizeIncrement, sizeWiggle;
    float xscale, yscale;
    int32_t lifeMin, lifeMax; // steps
    int32_t deathType, deathNumber;
    int32_t stepType, stepNumber;
    float speedMin, speedMax, speedIncrement, speedWiggle;             // pixels per step
    float directionMin, directionMax, directionIncrement, directionWiggle; // degrees
    float gravityAmount;    // velocity added per step
    float gravityDirection; // degrees
    float orientationMin, orientationMax, orientationIncrement, orientationWiggle;
    uint8_t orientationRelative; // the orientation is added to the direction
    int32_t colourMode;          // kParticleColour*
    int32_t colours[6];          // colours, or the ranges min, max of three channels
    float alpha1, alpha2, alpha3; // start, middle, end
    uint8_t additive;
};

// One particle: a fixed 64-byte record.
struct Particle {
    uint8_t alive;
    int32_t type;
    int32_t age, life; // steps
    float x, y, xprevious, yprevious;
    float speed, direction, orientation;
    uint32_t colour;
    float alpha;
    float size;
    int32_t frame; // start frame
    int32_t seed;  // 0..99,999, fixed per particle
};
static_assert(sizeof(Particle) == 64, "particle records are 64 bytes");

struct ParticleEmitter {
    uint8_t inUse;
    int32_t streamNumber;
    float xmin, xmax, ymin, ymax;
    int32_t distribution; // kParticleDistr*
    int32_t shape;        // kEmitterShape*
    int32_t streamType;
};

struct ParticleSystem {
    int32_t capacity;     // slots of `particles`
    Particle** particles; // tracked; slots past the count may hold old records for reuse
    int32_t count;
    int32_t emitterCount;
    ParticleEmitter** emitters; // tracked
    int32_t emitterSlots;       // the emitter count again (kept in step with it)
    uint8_t oldToNew;           // 1: oldest drawn first
    float depth;
    float x, y; // added to every particle when drawn
    uint8_t autoUpdate;
    uint8_t autoDraw;
};

// ---- Random ranges ---------------------------------------------------------------------

// A random value in [min, max) by `distribution` (linear for any value but 1 and 2); min
// without a draw when max - min <= 0.
float Particle_RandomRange(float min, float max, int32_t distribution);

// ---- Types -----------------------------------------------------------------------------

int32_t Particle_TypeCreate();
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
// The record of a type, null for a bad handle.
ParticleType* ParticleType_Get(int32_t type);
// The defaults, keeping the additive flag and colour values 4 to 6.
void ParticleType_Clear(int32_t type);
void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_SetScale(int32_t type, float xscale, float yscale);
void ParticleType_SetLife(int32_t type, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType);
void ParticleType_SetSpeed(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_SetDirection(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_SetOrientation(int32_t type, float min, float max, float increment,
                                 float wiggle, bool relative);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetColour1(int32_t type, int32_t colour);
void ParticleType_SetColour2(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_SetColour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3);
void ParticleType_SetColourRGB(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin,
                               int32_t gmax, int32_t bmin, int32_t bmax);
// Hue, saturation and value ranges (bytes 0..255).
void ParticleType_SetColourHSV(int32_t type, int32_t hmin, int32_t hmax, int32_t smin,
                               int32_t smax, int32_t vmin, int32_t vmax);
void ParticleType_SetColourMix(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_SetAlpha1(int32_t type, float alpha);
void ParticleType_SetAlpha2(int32_t type, float alpha1, float alpha2);
void ParticleType_SetAlpha3(int32_t type, float alpha1, float alpha2, float alpha3);
void ParticleType_SetBlend(int32_t type, bool additive);
// Frees every type; the effects make theirs again on their next use.
void ParticleTypes_FreeAll();

// ---- Systems ---------------------------------------------------------------------------

int32_t Particle_SystemCreate();
void ParticleSystem_Destroy(int32_t system);
bool ParticleSystem_Exists(int32_t system);
// The record of a system, null for a bad handle.
ParticleSystem* ParticleSystem_Get(int32_t system);
// No particles, no emitters, oldest first, depth 0, position (0, 0), automatic update and
// drawing on.
void ParticleSystem_Clear(int32_t system);
void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew);
void ParticleSystem_SetDepth(int32_t system, float depth);
void ParticleSystem_SetPosition(int32_t system, float x, float y);
void ParticleSystem_SetAutoUpdate(int32_t system, bool on);
void ParticleSystem_SetAutoDraw(int32_t system, bool on);
// One step: ageing with death and step spawning, motion, appearance, emitter streams.
void ParticleSystem_Update(int32_t system);
// Draws the living particles with the current 2-D drawing depth.
void ParticleSystem_Draw(int32_t system);
// `number` particles of `type` at (x, y); a bad system or type is a console line.
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
// The same, each particle then taking `colour`.
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type,
                                          uint32_t colour, int32_t number);
// Frees every particle record and the array.
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_ParticleCount(int32_t system);
// The living particle at `index` (0 oldest), null outside the count.
const Particle* ParticleSystem_GetParticle(int32_t system, int32_t index);
// Frees every system.
void ParticleSystems_FreeAll();

// ---- Emitters (handles are slots within their system) ------------------------------------

// -1 when the system does not exist.
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleSystem_DestroyAllEmitters(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin,
                               float ymax, int32_t shape, int32_t distribution);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number);
// `number` particles of `type` inside the region; a negative number makes one particle
// with a chance of 1 in |number|.
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);

// ---- Engine ------------------------------------------------------------------------------

// The frame loop's particle-systems stage: every system with automatic update, in handle
// order.
void ParticleSystem_UpdateAll();
// For the room draw, over systems with automatic drawing: the greatest depth (-1e9 when
// none), the greatest depth below `depth` (-1e9 when none), and drawing every system
// within 0.01 of `depth` in handle order.
float ParticleSystems_MaxDepth();
float ParticleSystems_NextDepthBelow(float depth);
void ParticleSystems_DrawAtDepth(float depth);
// The texture of a shape, made from the runner's built-in images at its first use (a game
// that draws no particle decodes none); null for no shape, or while there is no device.
TextureRecord* Particle_ShapeTexture(int32_t shape);
// Subsystem initialisation: frees every type and system.
void Particle_Reset();
// Shutdown: frees every system, type and the shape textures.
void Particle_Shutdown();

// The sprite frame a sprite particle shows: its start frame while not animated, else
// advanced with its age (stretched over its life when the type says so).
int32_t Particle_SpriteFrame(const ParticleType* type, const Particle* particle,
                             int32_t frameCount);
