// The particle side of a physics world: single particles, the group definition built over
// several calls and the table of group handles, region deletes, particle and group data
// read into buffers, the system's parameters, stepping the particles with the world, and
// drawing the particles with a sprite frame.
//
// Game units here: pixels, degrees, pixels per second; the world's scale s (metres per
// pixel) turns them into the particle system's metres. Colours are 0x00BBGGRR with an
// alpha from 0 to 1. Particle indices are the particle system's own (they shift when
// particles go); a group handle is a slot of the world's group table, and a slot whose
// group the system dropped by itself answers as empty. Main thread only.
#pragma once

#include <cstdint>

class CPhysicsWorld;
class IBuffer;
struct PhysicsParticleGroupDef;

// Particle data flags: what PhysicsWorld_ParticleData writes per particle, in this order.
enum : uint32_t {
    PHYSICS_PARTICLE_DATA_FLAGS = 1,    // unsigned 32-bit
    PHYSICS_PARTICLE_DATA_POSITION = 2, // x, y: two 32-bit floats, pixels
    PHYSICS_PARTICLE_DATA_VELOCITY = 4, // x, y: two 32-bit floats, pixels per second
    PHYSICS_PARTICLE_DATA_COLOUR = 8,   // unsigned 32-bit a << 24 | r << 16 | g << 8 | b
    PHYSICS_PARTICLE_DATA_CATEGORY = 16, // signed 32-bit
};

// ---- Particles ----

// The new particle's index (-1 when the system is full).
int32_t PhysicsWorld_CreateParticle(CPhysicsWorld* world, uint32_t flags, float x, float y,
                                    float vx, float vy, uint32_t colour, float alpha,
                                    int32_t category);
// Marks the particle for removal at the next step; an index outside the particles does
// nothing.
void PhysicsWorld_DeleteParticle(CPhysicsWorld* world, int32_t index);
void PhysicsWorld_SetParticleFlags(CPhysicsWorld* world, int32_t index, uint32_t flags);
// Every particle of the category (every particle for category 0) gets the flags.
void PhysicsWorld_SetCategoryFlags(CPhysicsWorld* world, int32_t category, uint32_t flags);
int32_t PhysicsWorld_ParticleCount(CPhysicsWorld* world);
// Region deletes; each returns the number of particles marked for removal.
int32_t PhysicsWorld_DeleteParticlesInCircle(CPhysicsWorld* world, float x, float y, float radius);
int32_t PhysicsWorld_DeleteParticlesInBox(CPhysicsWorld* world, float x, float y, float halfWidth,
                                          float halfHeight);
// At most the first 8 points (pixel pairs x, y), as their convex hull.
int32_t PhysicsWorld_DeleteParticlesInPolygon(CPhysicsWorld* world, const float* points,
                                              int32_t count);

// ---- Groups ----

// Fills every field of the definition but its shape; angle in degrees (counter-clockwise
// on screen, negated for the library), angular velocity in degrees per second (kept).
void PhysicsWorld_GroupBegin(CPhysicsWorld* world, uint32_t flags, uint32_t groupFlags, float x,
                             float y, float angle, float vx, float vy, float angularVelocity,
                             uint32_t colour, float alpha, float strength, int32_t category);
void PhysicsWorld_GroupCircle(CPhysicsWorld* world, float radius);
// A half size of exactly 0 counts as 1 pixel.
void PhysicsWorld_GroupBox(CPhysicsWorld* world, float halfWidth, float halfHeight);
void PhysicsWorld_GroupPolygon(CPhysicsWorld* world);
// Appends a point while the shape is a polygon of fewer than 8 points.
void PhysicsWorld_GroupAddPoint(CPhysicsWorld* world, float x, float y);
// Makes the group from the definition (which stays as it is) in the first empty slot, the
// table growing to (count × 3 + 3) / 2 slots when none is empty; the slot.
int32_t PhysicsWorld_GroupEnd(CPhysicsWorld* world);
void PhysicsWorld_GroupJoin(CPhysicsWorld* world, int32_t first, int32_t second);
void PhysicsWorld_GroupDelete(CPhysicsWorld* world, int32_t handle);
void PhysicsWorld_SetGroupFlags(CPhysicsWorld* world, int32_t handle, uint32_t flags);
// The getters give 0 for a handle that names no group.
uint32_t PhysicsWorld_GetGroupFlags(CPhysicsWorld* world, int32_t handle);
int32_t PhysicsWorld_GroupCount(CPhysicsWorld* world, int32_t handle);
float PhysicsWorld_GroupMass(CPhysicsWorld* world, int32_t handle);
float PhysicsWorld_GroupInertia(CPhysicsWorld* world, int32_t handle);
float PhysicsWorld_GroupCentreX(CPhysicsWorld* world, int32_t handle); // pixels
float PhysicsWorld_GroupCentreY(CPhysicsWorld* world, int32_t handle);
float PhysicsWorld_GroupVelocityX(CPhysicsWorld* world, int32_t handle); // pixels per second
float PhysicsWorld_GroupVelocityY(CPhysicsWorld* world, int32_t handle);
float PhysicsWorld_GroupAngularVelocity(CPhysicsWorld* world, int32_t handle); // degrees / s
float PhysicsWorld_GroupX(CPhysicsWorld* world, int32_t handle);               // pixels
float PhysicsWorld_GroupY(CPhysicsWorld* world, int32_t handle);
float PhysicsWorld_GroupAngle(CPhysicsWorld* world, int32_t handle); // degrees, library sense

// ---- Data into buffers ----

// Particles [first, end) into the buffer at its position, the fields the data flags select
// in the order of PHYSICS_PARTICLE_DATA_*; the buffer's position is put back afterwards.
// Nothing unless 0 <= first < count and first <= end <= count.
void PhysicsWorld_ParticleData(CPhysicsWorld* world, IBuffer* buffer, uint32_t dataFlags,
                               int32_t first, int32_t end);
void PhysicsWorld_AllParticleData(CPhysicsWorld* world, IBuffer* buffer, uint32_t dataFlags);
void PhysicsWorld_OneParticleData(CPhysicsWorld* world, int32_t index, IBuffer* buffer,
                                  uint32_t dataFlags);
void PhysicsWorld_GroupParticleData(CPhysicsWorld* world, int32_t handle, IBuffer* buffer,
                                    uint32_t dataFlags);

// ---- The world's side ----

// Empties every stored group slot, destroying its particles, and frees the table (the
// world's destruction).
void PhysicsWorld_ReleaseParticleGroups(CPhysicsWorld* world);
// Advances the particles by dt seconds under the world's gravity, against the world's
// fixtures (sensors excepted), pushing dynamic bodies back. Called before each library step.
void PhysicsWorld_StepParticles(CPhysicsWorld* world, float dt);

// ---- Drawing ----

// The particles selected by flags (a particle with no flags, or one sharing a bit with
// `typeMask`) and category (0: all) as quads of the sprite frame, each in its own colour.
void PhysicsWorld_DrawParticles(CPhysicsWorld* world, uint32_t typeMask, int32_t category,
                                int32_t sprite, int32_t frame);
// The same with a scale, a turn (radians, counter-clockwise on screen) and one colour and
// alpha for all.
void PhysicsWorld_DrawParticlesExt(CPhysicsWorld* world, uint32_t typeMask, int32_t category,
                                   int32_t sprite, int32_t frame, float xScale, float yScale,
                                   float angle, uint32_t colour, float alpha);
