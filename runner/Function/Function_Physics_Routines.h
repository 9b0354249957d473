// What the files of the physics built-ins share: the argument reader with its conversions,
// the result helper, and the particle routines (Function_Physics_Particle.cpp) that the
// registration table in Function_Physics.cpp lists. Not for use outside this module: other
// code calls the routines through the built-in table.
#pragma once

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Physics/Physics_World.h"

#include <cmath>
#include <cstdint>
#include <limits>

#define PHYSICS_ROUTINE(name)                                                                      \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

namespace PhysicsRoutines {

constexpr double kPi32 = 3.1415927410125732; // pi rounded to single precision

// The arguments of one call, each read as its real payload (no kind check).
class PhysicsArgs {
  public:
    explicit PhysicsArgs(RValue* args) : m_args(args) {}
    double R(int i) const { return m_args[i].val; }
    float F(int i) const { return static_cast<float>(R(i)); }
    // Nearest, halves to even; outside 32 bits (and NaN) the minimum.
    int32_t I(int i) const {
        double r = std::nearbyint(R(i));
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(r);
    }
    // Toward zero; outside 32 bits (and NaN) the minimum.
    int32_t T(int i) const {
        double t = std::trunc(R(i));
        if (!(t >= -2147483648.0 && t <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(t);
    }
    int64_t T64(int i) const {
        double t = std::trunc(R(i));
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(t);
    }
    // The low 32 bits of the 64-bit truncation (flags).
    uint32_t Bits(int i) const { return static_cast<uint32_t>(static_cast<uint64_t>(T64(i))); }
    bool B(int i) const { return R(i) > 0.5; }
    bool IB(int i) const { return I(i) > 0; }
    // Pixels to metres at the world's scale.
    float Px(int i, const CPhysicsWorld* world) const {
        return static_cast<float>(static_cast<double>(F(i)) * world->scale);
    }
    // Degrees to radians, the sign kept.
    float Deg(int i) const { return static_cast<float>(static_cast<double>(F(i)) * kPi32 / 180.0); }

  private:
    RValue* m_args;
};

inline void SetPhysicsReal(RValue& result, double d) {
    RValue_Release(result);
    result = RValue_Real(d);
}

inline void Report(const char* message) {
    RuntimeError_Report(message, false);
}

// ---- Particles (Function_Physics_Particle.cpp), in registration order ----

PHYSICS_ROUTINE(ParticleCreate);
PHYSICS_ROUTINE(ParticleDelete);
PHYSICS_ROUTINE(ParticleDeleteRegionCircle);
PHYSICS_ROUTINE(ParticleDeleteRegionBox);
PHYSICS_ROUTINE(ParticleDeleteRegionPoly);
PHYSICS_ROUTINE(ParticleSetFlags);
PHYSICS_ROUTINE(ParticleSetCategoryFlags);
PHYSICS_ROUTINE(ParticleDraw);
PHYSICS_ROUTINE(ParticleDrawExt);
PHYSICS_ROUTINE(ParticleCount);
PHYSICS_ROUTINE(ParticleGetData);
PHYSICS_ROUTINE(ParticleGetDataParticle);
PHYSICS_ROUTINE(ParticleGroupBegin);
PHYSICS_ROUTINE(ParticleGroupCircle);
PHYSICS_ROUTINE(ParticleGroupBox);
PHYSICS_ROUTINE(ParticleGroupPolygon);
PHYSICS_ROUTINE(ParticleGroupAddPoint);
PHYSICS_ROUTINE(ParticleGroupEnd);
PHYSICS_ROUTINE(ParticleGroupJoin);
PHYSICS_ROUTINE(ParticleGroupDelete);
PHYSICS_ROUTINE(ParticleGroupCount);
PHYSICS_ROUTINE(ParticleGroupGetData);
PHYSICS_ROUTINE(ParticleGroupGetMass);
PHYSICS_ROUTINE(ParticleGroupGetInertia);
PHYSICS_ROUTINE(ParticleGroupGetCentreX);
PHYSICS_ROUTINE(ParticleGroupGetCentreY);
PHYSICS_ROUTINE(ParticleGroupGetVelX);
PHYSICS_ROUTINE(ParticleGroupGetVelY);
PHYSICS_ROUTINE(ParticleGroupGetAngVel);
PHYSICS_ROUTINE(ParticleGroupGetX);
PHYSICS_ROUTINE(ParticleGroupGetY);
PHYSICS_ROUTINE(ParticleGroupGetAngle);
PHYSICS_ROUTINE(ParticleSetGroupFlags);
PHYSICS_ROUTINE(ParticleGetGroupFlags);
PHYSICS_ROUTINE(ParticleGetMaxCount);
PHYSICS_ROUTINE(ParticleGetRadius);
PHYSICS_ROUTINE(ParticleGetDensity);
PHYSICS_ROUTINE(ParticleGetDamping);
PHYSICS_ROUTINE(ParticleGetGravityScale);
PHYSICS_ROUTINE(ParticleSetMaxCount);
PHYSICS_ROUTINE(ParticleSetRadius);
PHYSICS_ROUTINE(ParticleSetDensity);
PHYSICS_ROUTINE(ParticleSetDamping);
PHYSICS_ROUTINE(ParticleSetGravityScale);

} // namespace PhysicsRoutines
