// The particle built-ins: one table in registration order, each entry a thin routine over
// the particle engine.
#include "Function/Function_Particle.h"

#include "Code/Code_Function.h"
#include "Particle/Particle_Effect.h"
#include "Particle/Particle_Main.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The arguments of one call, read as numbers.
class Args {
  public:
    // Args borrows the argument array and copies nothing, so it must not outlive the call;
    // PART_ROUTINE builds one at the start of each routine. Indexes count from 0 and must not be
    // negative, since only the upper end is tested.
    Args(int argc, RValue* args) : m_argc(argc), m_args(args) {}
    double R(int i) const {
        // Tested before the array is touched, so a short call never reads past its end:
        // part_type_size with two arguments gets 0 for its last three floats.
        if (i >= m_argc) return 0.0;
        const RValue& v = m_args[i];
        // The kind says which field holds the number, so it is looked at before any field is read.
        // A further numeric kind would need its own case, or it would read 0.
        switch (v.Kind()) {
        case VALUE_REAL:
        case VALUE_BOOL: return v.val;
        case VALUE_INT32: return v.v32;
        // A double holds whole numbers exactly only up to 2 to the 53rd power; beyond that the
        // value may be rounded, so 9007199254740993 becomes 9007199254740992.
        case VALUE_INT64: return static_cast<double>(v.v64);
        default: return 0.0;
        }
    }
    // Narrowing keeps about seven significant digits: 16777217 arrives as 16777216.
    float F(int i) const { return static_cast<float>(R(i)); }
    // Nearest integer, halves to even; NaN and values outside 32 bits give the minimum.
    int32_t I(int i) const {
        // Under the default rounding mode 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Rounding
        // comes before the range test, so 2147483647.4 becomes 2147483647 and still fits.
        const double r = std::nearbyint(R(i));
        // Written as a negated in-range test because comparisons with NaN are false, so NaN lands
        // here too instead of reaching the cast, which is undefined for it. A colour of 4294967295
        // is also out of range and gives the minimum, which the uint32_t casts in the table turn
        // into 2147483648.
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(r);
    }
    // Works on the unrounded number, so it can differ from I(): 0.5 is true here but rounds to 0
    // there. NaN and negative values are false.
    bool B(int i) const { return R(i) >= 0.5; }

  private:
    int m_argc;
    RValue* m_args;
};

// An engine call written as the argument finishes before this body runs, so in part_type_create
// the type already exists when the old result is released.
void SetParticleReal(RValue& result, double d) {
    // The old content has to go first; once overwritten, there would be nothing left to release it
    // by.
    RValue_Release(result);
    result = RValue_Real(d);
}

// Turns one expression into a routine that fits TRoutine. The lambda captures nothing; the body
// works through a for the arguments and r for the result, and the two instances stay unnamed
// because no body uses them. Commas inside a call's parentheses are fine, but a bare one at the
// top level would split the macro argument. Both locals are maybe_unused because effect_clear
// needs neither and the setters leave r alone.
#define PART_ROUTINE(body)                                                                         \
    [](RValue & result, CInstance*, CInstance*, int argc, RValue* args) {                          \
        [[maybe_unused]] const Args a(argc, args);                                                 \
        [[maybe_unused]] RValue& r = result;                                                       \
        body;                                                                                      \
    }

// One row of the table. Rows may share a body under different names, as the colour and color
// spellings do.
struct ParticleBuiltin {
    const char* name;
    TRoutine routine;
    // Kept by hand: one more than the highest index the body reads. part_emitter_region reads up
    // to a.I(7) and so registers 8.
    int argCount;
};

// The particle built-ins: {name, routine, registered argument count}, in registration order.
const ParticleBuiltin kParticleBuiltins[] = {
    {"part_type_create", PART_ROUTINE(SetParticleReal(r, Particle_TypeCreate())), 0},
    {"part_type_destroy", PART_ROUTINE(ParticleType_Destroy(a.I(0))), 1},
    {"part_type_exists", PART_ROUTINE(SetParticleReal(r, ParticleType_Exists(a.I(0)) ? 1 : 0)), 1},
    {"part_type_clear", PART_ROUTINE(ParticleType_Clear(a.I(0))), 1},
    {"part_type_shape", PART_ROUTINE(ParticleType_SetShape(a.I(0), a.I(1))), 2},
    {"part_type_sprite", PART_ROUTINE(ParticleType_SetSprite(a.I(0), a.I(1), a.B(2), a.B(3), a.B(4))), 5},
    {"part_type_size", PART_ROUTINE(ParticleType_SetSize(a.I(0), a.F(1), a.F(2), a.F(3), a.F(4))), 5},
    {"part_type_scale", PART_ROUTINE(ParticleType_SetScale(a.I(0), a.F(1), a.F(2))), 3},
    {"part_type_life", PART_ROUTINE(ParticleType_SetLife(a.I(0), a.I(1), a.I(2))), 3},
    {"part_type_step", PART_ROUTINE(ParticleType_SetStep(a.I(0), a.I(1), a.I(2))), 3},
    {"part_type_death", PART_ROUTINE(ParticleType_SetDeath(a.I(0), a.I(1), a.I(2))), 3},
    {"part_type_speed", PART_ROUTINE(ParticleType_SetSpeed(a.I(0), a.F(1), a.F(2), a.F(3), a.F(4))), 5},
    {"part_type_direction",
     PART_ROUTINE(ParticleType_SetDirection(a.I(0), a.F(1), a.F(2), a.F(3), a.F(4))), 5},
    {"part_type_orientation",
     PART_ROUTINE(ParticleType_SetOrientation(a.I(0), a.F(1), a.F(2), a.F(3), a.F(4), a.B(5))), 6},
    {"part_type_gravity", PART_ROUTINE(ParticleType_SetGravity(a.I(0), a.F(1), a.F(2))), 3},
    {"part_type_colour_mix", PART_ROUTINE(ParticleType_SetColourMix(a.I(0), a.I(1), a.I(2))), 3},
    {"part_type_color_mix", PART_ROUTINE(ParticleType_SetColourMix(a.I(0), a.I(1), a.I(2))), 3},
    {"part_type_colour_rgb",
     PART_ROUTINE(ParticleType_SetColourRGB(a.I(0), a.I(1), a.I(2), a.I(3), a.I(4), a.I(5), a.I(6))), 7},
    {"part_type_color_rgb",
     PART_ROUTINE(ParticleType_SetColourRGB(a.I(0), a.I(1), a.I(2), a.I(3), a.I(4), a.I(5), a.I(6))), 7},
    {"part_type_colour_hsv",
     PART_ROUTINE(ParticleType_SetColourHSV(a.I(0), a.I(1), a.I(2), a.I(3), a.I(4), a.I(5), a.I(6))), 7},
    {"part_type_color_hsv",
     PART_ROUTINE(ParticleType_SetColourHSV(a.I(0), a.I(1), a.I(2), a.I(3), a.I(4), a.I(5), a.I(6))), 7},
    {"part_type_colour1", PART_ROUTINE(ParticleType_SetColour1(a.I(0), a.I(1))), 2},
    {"part_type_color1", PART_ROUTINE(ParticleType_SetColour1(a.I(0), a.I(1))), 2},
    {"part_type_colour2", PART_ROUTINE(ParticleType_SetColour2(a.I(0), a.I(1), a.I(2))), 3},
    {"part_type_color2", PART_ROUTINE(ParticleType_SetColour2(a.I(0), a.I(1), a.I(2))), 3},
    {"part_type_colour3", PART_ROUTINE(ParticleType_SetColour3(a.I(0), a.I(1), a.I(2), a.I(3))), 4},
    {"part_type_color3", PART_ROUTINE(ParticleType_SetColour3(a.I(0), a.I(1), a.I(2), a.I(3))), 4},
    {"part_type_colour", PART_ROUTINE(ParticleType_SetColour3(a.I(0), a.I(1), a.I(2), a.I(3))), 4},
    {"part_type_color", PART_ROUTINE(ParticleType_SetColour3(a.I(0), a.I(1), a.I(2), a.I(3))), 4},
    {"part_type_alpha1", PART_ROUTINE(ParticleType_SetAlpha1(a.I(0), a.F(1))), 2},
    {"part_type_alpha2", PART_ROUTINE(ParticleType_SetAlpha2(a.I(0), a.F(1), a.F(2))), 3},
    {"part_type_alpha3", PART_ROUTINE(ParticleType_SetAlpha3(a.I(0), a.F(1), a.F(2), a.F(3))), 4},
    {"part_type_alpha", PART_ROUTINE(ParticleType_SetAlpha3(a.I(0), a.F(1), a.F(2), a.F(3))), 4},
    {"part_type_blend", PART_ROUTINE(ParticleType_SetBlend(a.I(0), a.B(1))), 2},
    {"part_system_create", PART_ROUTINE(SetParticleReal(r, Particle_SystemCreate())), 0},
    {"part_system_destroy", PART_ROUTINE(ParticleSystem_Destroy(a.I(0))), 1},
    {"part_system_exists", PART_ROUTINE(SetParticleReal(r, ParticleSystem_Exists(a.I(0)) ? 1 : 0)), 1},
    {"part_system_clear", PART_ROUTINE(ParticleSystem_Clear(a.I(0))), 1},
    {"part_system_draw_order", PART_ROUTINE(ParticleSystem_SetDrawOrder(a.I(0), a.B(1))), 2},
    {"part_system_depth", PART_ROUTINE(ParticleSystem_SetDepth(a.I(0), a.F(1))), 2},
    {"part_system_position", PART_ROUTINE(ParticleSystem_SetPosition(a.I(0), a.F(1), a.F(2))), 3},
    {"part_system_automatic_update", PART_ROUTINE(ParticleSystem_SetAutoUpdate(a.I(0), a.B(1))), 2},
    {"part_system_automatic_draw", PART_ROUTINE(ParticleSystem_SetAutoDraw(a.I(0), a.B(1))), 2},
    {"part_system_update", PART_ROUTINE(ParticleSystem_Update(a.I(0))), 1},
    {"part_system_drawit", PART_ROUTINE(ParticleSystem_Draw(a.I(0))), 1},
    {"part_particles_create",
     PART_ROUTINE(ParticleSystem_CreateParticles(a.I(0), a.F(1), a.F(2), a.I(3), a.I(4))), 5},
    {"part_particles_create_colour",
     PART_ROUTINE(ParticleSystem_CreateParticlesColour(a.I(0), a.F(1), a.F(2), a.I(3),
                                                       static_cast<uint32_t>(a.I(4)), a.I(5))),
     6},
    {"part_particles_create_color",
     PART_ROUTINE(ParticleSystem_CreateParticlesColour(a.I(0), a.F(1), a.F(2), a.I(3),
                                                       static_cast<uint32_t>(a.I(4)), a.I(5))),
     6},
    {"part_particles_clear", PART_ROUTINE(ParticleSystem_ClearParticles(a.I(0))), 1},
    {"part_particles_count", PART_ROUTINE(SetParticleReal(r, ParticleSystem_ParticleCount(a.I(0)))), 1},
    {"part_emitter_create", PART_ROUTINE(SetParticleReal(r, ParticleEmitter_Create(a.I(0)))), 1},
    {"part_emitter_destroy", PART_ROUTINE(ParticleEmitter_Destroy(a.I(0), a.I(1))), 2},
    {"part_emitter_destroy_all", PART_ROUTINE(ParticleSystem_DestroyAllEmitters(a.I(0))), 1},
    {"part_emitter_exists", PART_ROUTINE(SetParticleReal(r, ParticleEmitter_Exists(a.I(0), a.I(1)) ? 1 : 0)), 2},
    {"part_emitter_clear", PART_ROUTINE(ParticleEmitter_Clear(a.I(0), a.I(1))), 2},
    {"part_emitter_region",
     PART_ROUTINE(ParticleEmitter_SetRegion(a.I(0), a.I(1), a.F(2), a.F(3), a.F(4), a.F(5), a.I(6),
                                            a.I(7))),
     8},
    {"part_emitter_burst", PART_ROUTINE(ParticleEmitter_Burst(a.I(0), a.I(1), a.I(2), a.I(3))), 4},
    {"part_emitter_stream", PART_ROUTINE(ParticleEmitter_SetStream(a.I(0), a.I(1), a.I(2), a.I(3))), 4},
    {"effect_create_below",
     PART_ROUTINE(Effect_Create(true, a.I(0), a.F(1), a.F(2), a.I(3), static_cast<uint32_t>(a.I(4)))), 5},
    {"effect_create_above",
     PART_ROUTINE(Effect_Create(false, a.I(0), a.F(1), a.F(2), a.I(3), static_cast<uint32_t>(a.I(4)))), 5},
    {"effect_clear", PART_ROUTINE(Effect_Clear()), 0},
};

#undef PART_ROUTINE

} // namespace

// Rows are registered from first to last, so moving a row changes the order in which names reach
// Function_Add. The names are string literals, which last for the whole program, so their pointers
// stay valid after registration.
void InitParticleFunctions() {
    for (const ParticleBuiltin& builtin : kParticleBuiltins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, false);
}
