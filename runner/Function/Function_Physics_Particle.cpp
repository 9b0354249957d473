// The particle built-ins: single particles, groups built over several calls, region deletes,
// particle and group data, the particle system's parameters and particle drawing. Each one
// checks for the current room's world (reporting its own message), reads its arguments by
// the physics rules and calls one particle operation of the world. None involves the
// calling instance.
#include "Function/Function_Physics_Routines.h"

#include "Buffer/Buffer.h"
#include "Physics/Physics_Particle.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Support/Support_DSList.h"

#include <cstdio>

namespace PhysicsRoutines {

namespace {

// The world, or null after "<name>() The current room does not have a physics world
// representation".
CPhysicsWorld* ParticleWorld(const char* name) {
    // Looks the world up on every call, so a change of room takes effect at once. A missing room
    // and a room without a world give the same message.
    CPhysicsWorld* world = Run_Room != nullptr ? Run_Room->physicsWorld : nullptr;
    if (world == nullptr) {
        // Roomy enough for the names in use: the longest, physics_particle_delete_region_circle,
        // has 37 characters and the fixed text 64, which makes 102 bytes with the terminator.
        // snprintf would cut a longer name short, not overrun the array.
        char text[160];
        std::snprintf(text, sizeof(text),
                      "%s() The current room does not have a physics world representation", name);
        Report(text);
    }
    return world;
}

// The buffer of a data routine, or null after "Illegal Buffer Index".
IBuffer* ParticleBuffer(int32_t number) {
    // The data routines call this after their world check, so when both are missing only the world
    // message appears.
    IBuffer* buffer = GetIBuffer(number);
    if (buffer == nullptr) Report("Illegal Buffer Index");
    return buffer;
}

// A group value: the result -1, then the world operation's value for a truncated slot.
template <const char* Name, float (*Get)(CPhysicsWorld*, int32_t)>
void GroupValue(RValue& result, RValue* args) {
    // Set before the world check, so a missing world leaves -1. The slot is read with T, whereas
    // the other group routines here read theirs with I; keep that in mind when moving a routine to
    // or from this template.
    SetPhysicsReal(result, -1);
    if (CPhysicsWorld* world = ParticleWorld(Name))
        SetPhysicsReal(result, Get(world, PhysicsArgs(args).T(0)));
}

// A parameter of the particle system: the result -1, then the value.
template <const char* Name, typename Read>
void SystemValue(RValue& result, Read read) {
    // The reader runs only once a world is known, so the lambdas passed in use w without a test.
    // They also count on the world having a particle system.
    SetPhysicsReal(result, -1);
    if (CPhysicsWorld* world = ParticleWorld(Name)) SetPhysicsReal(result, read(world));
}

// Named arrays, because GroupValue and SystemValue take them as template arguments, where a string
// literal is not allowed. They serve only as the prefix of the missing-world message; the names
// that scripts call are in the registration table, so editing one here changes message text alone.
const char kCreate[] = "physics_particle_create";
const char kDelete[] = "physics_particle_delete";
const char kRegionCircle[] = "physics_particle_delete_region_circle";
const char kRegionBox[] = "physics_particle_delete_region_box";
const char kRegionPoly[] = "physics_particle_delete_region_poly";
const char kGroupDelete[] = "physics_particle_group_delete";
const char kBegin[] = "physics_particle_group_begin";
const char kCircle[] = "physics_particle_group_circle";
const char kBox[] = "physics_particle_group_box";
const char kPolygon[] = "physics_particle_group_polygon";
const char kAddPoint[] = "physics_particle_group_add_point";
const char kEnd[] = "physics_particle_group_end";
const char kJoin[] = "physics_particle_group_join";
const char kDraw[] = "physics_particles_draw";
const char kCount[] = "physics_particle_count";
const char kData[] = "physics_particle_data";
const char kDataParticle[] = "physics_particle_get_data_particle";
const char kGroupCount[] = "physics_particle_group_count";
const char kGroupData[] = "physics_particle_group_get_data";
const char kMass[] = "physics_particle_group_get_mass";
const char kInertia[] = "physics_particle_group_get_inertia";
const char kCentreX[] = "physics_particle_group_get_centre_x";
const char kCentreY[] = "physics_particle_group_get_centre_y";
const char kVelX[] = "physics_particle_group_get_vel_x";
const char kVelY[] = "physics_particle_group_get_vel_y";
const char kGroupX[] = "physics_particle_group_get_x";
const char kGroupY[] = "physics_particle_group_get_y";
const char kAngle[] = "physics_particle_group_get_angle";
const char kMaxCount[] = "physics_particle_max_count";
const char kRadius[] = "physics_particle_radius";
const char kDensity[] = "physics_particle_density";
const char kDamping[] = "physics_particle_damping";
const char kGravityScale[] = "physics_particle_gravity_scale";
const char kSetMaxCount[] = "physics_particle_set_max_count";
const char kSetRadius[] = "physics_particle_set_radius";
const char kSetDamping[] = "physics_particle_set_damping";
const char kSetGravityScale[] = "physics_particle_set_gravity_scale";

} // namespace

// ---- Single particles ----

PHYSICS_ROUTINE(ParticleCreate) {
    // The routine macro supplies the parameter names result and args used in these bodies. The
    // routines stand outside the unnamed namespace because the registration table in another
    // source file refers to them.
    PhysicsArgs a(args);
    SetPhysicsReal(result, -1);
    CPhysicsWorld* world = ParticleWorld(kCreate);
    if (world == nullptr) return;
    // Arguments 1 to 4 go down as plain floats, not through Px, so any scaling belongs to the
    // world operation. Argument 5 is read as a signed integer and then taken as unsigned, which
    // keeps its bits: -1 becomes 4294967295.
    SetPhysicsReal(result, PhysicsWorld_CreateParticle(world, a.Bits(0), a.F(1), a.F(2), a.F(3),
                                                       a.F(4), static_cast<uint32_t>(a.I(5)),
                                                       a.F(6), a.I(7)));
}

PHYSICS_ROUTINE(ParticleDelete) {
    // Sets no result, and an index that matches no particle draws no report from this routine.
    if (CPhysicsWorld* world = ParticleWorld(kDelete))
        PhysicsWorld_DeleteParticle(world, PhysicsArgs(args).I(0));
}

PHYSICS_ROUTINE(ParticleSetFlags) {
    PhysicsArgs a(args);
    if (CPhysicsWorld* world = ParticleWorld(kGroupDelete))
        PhysicsWorld_SetParticleFlags(world, a.I(0), a.Bits(1));
}

PHYSICS_ROUTINE(ParticleSetCategoryFlags) {
    PhysicsArgs a(args);
    if (CPhysicsWorld* world = ParticleWorld(kGroupDelete))
        PhysicsWorld_SetCategoryFlags(world, a.I(0), a.Bits(1));
}

PHYSICS_ROUTINE(ParticleDeleteRegionCircle) {
    PhysicsArgs a(args);
    if (CPhysicsWorld* world = ParticleWorld(kRegionCircle))
        PhysicsWorld_DeleteParticlesInCircle(world, a.F(0), a.F(1), a.F(2));
}

PHYSICS_ROUTINE(ParticleDeleteRegionBox) {
    PhysicsArgs a(args);
    if (CPhysicsWorld* world = ParticleWorld(kRegionBox))
        PhysicsWorld_DeleteParticlesInBox(world, a.F(0), a.F(1), a.F(2), a.F(3));
}

// The list holds x0, y0, x1, y1, ... in room pixels; a last odd item is ignored.
PHYSICS_ROUTINE(ParticleDeleteRegionPoly) {
    // The world is checked before the list, so with both missing only the world message appears.
    CPhysicsWorld* world = ParticleWorld(kRegionPoly);
    if (world == nullptr) return;
    CDS_List* list = DS_GetList(PhysicsArgs(args).I(0));
    if (list == nullptr) return DS_ReportMissing();
    const int32_t n = list->Size();
    // An empty list is no error: the routine ends without deleting or reporting anything.
    if (n <= 0) return;
    // Rounds down to whole pairs: 7 items make 3 points from items 0 to 5, and item 6 is not read.
    const int32_t points = n / 2;
    // Two floats for each point, so 3 points take 24 bytes. A list of one item makes 0 points; the
    // minimum of one pair keeps the request from being zero bytes, and the world operation is then
    // called with a count of 0.
    auto* xy = static_cast<float*>(MemoryManager::Alloc(
        sizeof(float) * 2 * static_cast<size_t>(points > 0 ? points : 1), "Function_Physics",
        __LINE__, true));
    for (int32_t i = 0; i < points; ++i) {
        // The highest index read is 2 * points - 1, which is below n, so both lookups stay inside
        // the list. The number is taken straight from val, with no look at the item's kind.
        xy[2 * i] = static_cast<float>(list->GetItem(2 * i)->val);
        xy[2 * i + 1] = static_cast<float>(list->GetItem(2 * i + 1)->val);
    }
    PhysicsWorld_DeleteParticlesInPolygon(world, xy, points);
    // The array is only lent to the call above: it is released here on the one path that allocated
    // it, so the world operation must not keep the pointer.
    MemoryManager::Free(xy);
}

// ---- Groups ----

PHYSICS_ROUTINE(ParticleGroupBegin) {
    PhysicsArgs a(args);
    // Starts a group that later calls complete: a shape call (circle, box or polygon), then the
    // end call, which gives the script its result. What has been gathered so far is kept on the
    // world's side, since these routines store nothing between calls.
    if (CPhysicsWorld* world = ParticleWorld(kBegin))
        PhysicsWorld_GroupBegin(world, a.Bits(0), a.Bits(1), a.F(2), a.F(3), a.F(4), a.F(5), a.F(6),
                                a.F(7), static_cast<uint32_t>(a.I(8)), a.F(9), a.F(10), a.I(11));
}

PHYSICS_ROUTINE(ParticleGroupCircle) {
    if (CPhysicsWorld* world = ParticleWorld(kCircle))
        PhysicsWorld_GroupCircle(world, PhysicsArgs(args).F(0));
}

PHYSICS_ROUTINE(ParticleGroupBox) {
    PhysicsArgs a(args);
    if (CPhysicsWorld* world = ParticleWorld(kBox)) PhysicsWorld_GroupBox(world, a.F(0), a.F(1));
}

PHYSICS_ROUTINE(ParticleGroupPolygon) {
    // Takes no size or points; the outline comes from separate physics_particle_group_add_point
    // calls.
    if (CPhysicsWorld* world = ParticleWorld(kPolygon)) PhysicsWorld_GroupPolygon(world);
}

PHYSICS_ROUTINE(ParticleGroupAddPoint) {
    PhysicsArgs a(args);
    if (CPhysicsWorld* world = ParticleWorld(kAddPoint))
        PhysicsWorld_GroupAddPoint(world, a.F(0), a.F(1));
}

PHYSICS_ROUTINE(ParticleGroupEnd) {
    // -1 stays when there is no world; otherwise the script gets what PhysicsWorld_GroupEnd
    // returns, the number to use with the other group built-ins.
    SetPhysicsReal(result, -1);
    if (CPhysicsWorld* world = ParticleWorld(kEnd))
        SetPhysicsReal(result, PhysicsWorld_GroupEnd(world));
}

PHYSICS_ROUTINE(ParticleGroupJoin) {
    PhysicsArgs a(args);
    // The two group numbers are passed on in the script's order; do not swap them, since the world
    // operation may treat its first and second group differently.
    if (CPhysicsWorld* world = ParticleWorld(kJoin)) PhysicsWorld_GroupJoin(world, a.I(0), a.I(1));
}

PHYSICS_ROUTINE(ParticleGroupDelete) {
    if (CPhysicsWorld* world = ParticleWorld(kGroupDelete))
        PhysicsWorld_GroupDelete(world, PhysicsArgs(args).I(0));
}

PHYSICS_ROUTINE(ParticleSetGroupFlags) {
    PhysicsArgs a(args);
    if (CPhysicsWorld* world = ParticleWorld(kGroupDelete))
        PhysicsWorld_SetGroupFlags(world, a.I(0), a.Bits(1));
}

PHYSICS_ROUTINE(ParticleGetGroupFlags) {
    SetPhysicsReal(result, -1);
    // The flags are taken as a signed 32-bit number before they become a real, so a set top bit
    // gives a negative result: 0x80000000 comes back as -2147483648.
    if (CPhysicsWorld* world = ParticleWorld(kCreate))
        SetPhysicsReal(result, static_cast<int32_t>(
                                   PhysicsWorld_GetGroupFlags(world, PhysicsArgs(args).I(0))));
}

PHYSICS_ROUTINE(ParticleGroupCount) {
    SetPhysicsReal(result, -1);
    if (CPhysicsWorld* world = ParticleWorld(kGroupCount))
        SetPhysicsReal(result, PhysicsWorld_GroupCount(world, PhysicsArgs(args).I(0)));
}

PHYSICS_ROUTINE(ParticleGroupGetMass) {
    // This and the getters below differ only in message name and world operation. Each value is
    // returned as the operation gives it, so units, including those of positions and angles, are
    // decided there.
    GroupValue<kMass, PhysicsWorld_GroupMass>(result, args);
}
PHYSICS_ROUTINE(ParticleGroupGetInertia) {
    GroupValue<kInertia, PhysicsWorld_GroupInertia>(result, args);
}
PHYSICS_ROUTINE(ParticleGroupGetCentreX) {
    GroupValue<kCentreX, PhysicsWorld_GroupCentreX>(result, args);
}
PHYSICS_ROUTINE(ParticleGroupGetCentreY) {
    GroupValue<kCentreY, PhysicsWorld_GroupCentreY>(result, args);
}
PHYSICS_ROUTINE(ParticleGroupGetVelX) {
    GroupValue<kVelX, PhysicsWorld_GroupVelocityX>(result, args);
}
PHYSICS_ROUTINE(ParticleGroupGetVelY) {
    GroupValue<kVelY, PhysicsWorld_GroupVelocityY>(result, args);
}
// Reports under the name of physics_particle_group_get_x, as the message table has it.
PHYSICS_ROUTINE(ParticleGroupGetAngVel) {
    GroupValue<kGroupX, PhysicsWorld_GroupAngularVelocity>(result, args);
}
PHYSICS_ROUTINE(ParticleGroupGetX) {
    GroupValue<kGroupX, PhysicsWorld_GroupX>(result, args);
}
PHYSICS_ROUTINE(ParticleGroupGetY) {
    GroupValue<kGroupY, PhysicsWorld_GroupY>(result, args);
}
PHYSICS_ROUTINE(ParticleGroupGetAngle) {
    GroupValue<kAngle, PhysicsWorld_GroupAngle>(result, args);
}

// ---- Data ----

PHYSICS_ROUTINE(ParticleCount) {
    SetPhysicsReal(result, -1);
    if (CPhysicsWorld* world = ParticleWorld(kCount))
        SetPhysicsReal(result, PhysicsWorld_ParticleCount(world));
}

// The data routines keep their result at -1 whatever they write.
PHYSICS_ROUTINE(ParticleGetData) {
    PhysicsArgs a(args);
    SetPhysicsReal(result, -1);
    CPhysicsWorld* world = ParticleWorld(kData);
    if (world == nullptr) return;
    // The buffer is argument 0 here, but argument 1 in the two routines below, where a particle or
    // group number comes first. The flag bits come last in all three.
    if (IBuffer* buffer = ParticleBuffer(a.I(0)))
        PhysicsWorld_AllParticleData(world, buffer, a.Bits(1));
}

PHYSICS_ROUTINE(ParticleGetDataParticle) {
    PhysicsArgs a(args);
    SetPhysicsReal(result, -1);
    CPhysicsWorld* world = ParticleWorld(kDataParticle);
    if (world == nullptr) return;
    if (IBuffer* buffer = ParticleBuffer(a.I(1)))
        PhysicsWorld_OneParticleData(world, a.I(0), buffer, a.Bits(2));
}

PHYSICS_ROUTINE(ParticleGroupGetData) {
    PhysicsArgs a(args);
    SetPhysicsReal(result, -1);
    CPhysicsWorld* world = ParticleWorld(kGroupData);
    if (world == nullptr) return;
    if (IBuffer* buffer = ParticleBuffer(a.I(1)))
        PhysicsWorld_GroupParticleData(world, a.I(0), buffer, a.Bits(2));
}

// ---- The particle system's parameters ----

PHYSICS_ROUTINE(ParticleGetMaxCount) {
    SystemValue<kMaxCount>(result, [](CPhysicsWorld* w) { return w->particleSystem->MaxCount(); });
}
PHYSICS_ROUTINE(ParticleGetRadius) {
    SystemValue<kRadius>(result, [](CPhysicsWorld* w) {
        // Undoes the Px conversion of ParticleSetRadius, so scripts see pixels both ways: a stored
        // radius of 0.5 at a scale of 0.25 reads back as 2. The division is done in double and
        // narrowed once at the end.
        return static_cast<float>(static_cast<double>(w->particleSystem->Radius()) / w->scale);
    });
}
PHYSICS_ROUTINE(ParticleGetDensity) {
    SystemValue<kDensity>(result, [](CPhysicsWorld* w) { return w->particleSystem->Density(); });
}
PHYSICS_ROUTINE(ParticleGetDamping) {
    SystemValue<kDamping>(result, [](CPhysicsWorld* w) { return w->particleSystem->Damping(); });
}
PHYSICS_ROUTINE(ParticleGetGravityScale) {
    SystemValue<kGravityScale>(result,
                               [](CPhysicsWorld* w) { return w->particleSystem->GravityScale(); });
}

PHYSICS_ROUTINE(ParticleSetMaxCount) {
    if (CPhysicsWorld* world = ParticleWorld(kSetMaxCount))
        world->particleSystem->SetMaxCount(PhysicsArgs(args).I(0));
}
PHYSICS_ROUTINE(ParticleSetRadius) {
    // The one parameter here that is a length, so it alone goes through Px; the others are stored
    // as given.
    if (CPhysicsWorld* world = ParticleWorld(kSetRadius))
        world->particleSystem->SetRadius(PhysicsArgs(args).Px(0, world));
}
// Reports under the name of physics_particle_set_radius, as the message table has it.
PHYSICS_ROUTINE(ParticleSetDensity) {
    if (CPhysicsWorld* world = ParticleWorld(kSetRadius))
        world->particleSystem->SetDensity(PhysicsArgs(args).F(0));
}
PHYSICS_ROUTINE(ParticleSetDamping) {
    if (CPhysicsWorld* world = ParticleWorld(kSetDamping))
        world->particleSystem->SetDamping(PhysicsArgs(args).F(0));
}
PHYSICS_ROUTINE(ParticleSetGravityScale) {
    if (CPhysicsWorld* world = ParticleWorld(kSetGravityScale))
        world->particleSystem->SetGravityScale(PhysicsArgs(args).F(0));
}

// ---- Drawing ----

PHYSICS_ROUTINE(ParticleDraw) {
    PhysicsArgs a(args);
    if (CPhysicsWorld* world = ParticleWorld(kDraw))
        PhysicsWorld_DrawParticles(world, a.Bits(0), a.I(1), a.I(2), a.I(3));
}

PHYSICS_ROUTINE(ParticleDrawExt) {
    PhysicsArgs a(args);
    // The first four arguments match ParticleDraw, so a change to that layout must be made in
    // both. The extended form adds two floats, an angle read through Deg, an unsigned 32-bit value
    // and a last float.
    if (CPhysicsWorld* world = ParticleWorld(kDraw))
        PhysicsWorld_DrawParticlesExt(world, a.Bits(0), a.I(1), a.I(2), a.I(3), a.F(4), a.F(5),
                                      a.Deg(6), static_cast<uint32_t>(a.I(7)), a.F(8));
}

} // namespace PhysicsRoutines
