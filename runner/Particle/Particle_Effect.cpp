// Effects: twelve kinds of ready-made particle bursts in two systems of their own.
#include "Particle/Particle_Effect.h"

#include "Particle/Particle_Main.h"
#include "Room/Room_Class.h"
#include "Run/Run_Main.h"
#include "Support/Support_Random.h"

#include <cmath>

namespace {

constexpr float kBelowDepth = 100000.0f;
constexpr float kAboveDepth = -100000.0f;

// Handles stay -1 until EnsureSystem fills them, and return to -1 through Effect_ForgetSystem.
int32_t g_belowSystem = -1;
int32_t g_aboveSystem = -1;
bool g_typesMade = false;

// The effect types, made once in this order.
struct EffectTypes {
    int32_t explosion[3], explosionCentre[3]; // per size: main, centre
    int32_t ring[3], ellipse[3], firework[3], smoke[3], smokeUp[3];
    int32_t star[3], spark[3], flare[3], cloud[3];
    // Rain and snow have one type for all sizes, because size changes only how many particles a
    // call makes.
    int32_t rain, snow;
} g_effectTypes;

enum { kSmall = 0, kMedium = 1, kLarge = 2 };

// The result is always 0 to 2, so it can index the size tables without a further check; a size of
// 7 gives 1.
int SizeIndex(int32_t size) {
    return size == 0 ? kSmall : size == 2 ? kLarge : kMedium;
}

// Only creates the handles; each kind sets up its type again on every call. Creation takes the
// first free slot, so this order decides which handle each type gets.
void MakeTypes() {
    for (int i = 0; i < 3; ++i) {
        g_effectTypes.explosion[i] = Particle_TypeCreate();
        g_effectTypes.explosionCentre[i] = Particle_TypeCreate();
    }
    int32_t* families[] = {g_effectTypes.ring,  g_effectTypes.ellipse, g_effectTypes.firework, g_effectTypes.smoke, g_effectTypes.smokeUp,
                           g_effectTypes.star,  g_effectTypes.spark,   g_effectTypes.flare,    g_effectTypes.cloud};
    for (int32_t* family : families)
        for (int i = 0; i < 3; ++i)
            family[i] = Particle_TypeCreate();
    g_effectTypes.rain = Particle_TypeCreate();
    g_effectTypes.snow = Particle_TypeCreate();
    g_typesMade = true;
}

// Checked at every effect, because a system can be destroyed between two of them. The depth is set
// only on creation, so a later change to a living system stands.
void EnsureSystem(int32_t* handle, float depth) {
    if (ParticleSystem_Exists(*handle)) return;
    *handle = Particle_SystemCreate();
    ParticleSystem_SetDepth(*handle, depth);
}

// n steps at the standard 30 frames a second, in steps at the real rate.
int32_t Life(double n, float f) {
    // The factor f is 0.5 at 60 frames a second, so 10 standard steps become 20 and the effect
    // lasts as long in real time. Speeds are multiplied by f for the same reason.
    return static_cast<int32_t>(std::nearbyint(n / f));
}

void Orientation360(int32_t type) {
    ParticleType_SetOrientation(type, 0, 360, 0, 0, false);
}

void Emit(int32_t system, int32_t type, float x, float y, uint32_t colour, int32_t n) {
    ParticleSystem_CreateParticlesColour(system, x, y, type, colour, n);
}

// ---- The kinds -----------------------------------------------------------------------------

void Explosion(int32_t ps, int sz, float x, float y, uint32_t colour, float f) {
    static const struct {
        float s, i1, i2, v, a;
        int32_t l1, l2;
    } rows[3] = {{0.1f, 0.05f, 0.1f, 2, -0.1f, 10, 15},
                 {0.3f, 0.1f, 0.2f, 4, -0.18f, 12, 17},
                 {0.4f, 0.2f, 0.4f, 7, -0.2f, 15, 20}};
    // Two types make the burst: 20 coloured particles flying out in all directions and slowing
    // down, since r.a is negative, and one centre particle.
    const auto& r = rows[sz];
    const int32_t main = g_effectTypes.explosion[sz], centre = g_effectTypes.explosionCentre[sz];
    ParticleType_SetShape(main, kParticleShapeExplosion);
    ParticleType_SetSize(main, r.s, r.s, r.i1 * f, 0);
    Orientation360(main);
    ParticleType_SetDirection(main, 0, 360, 0, 0);
    ParticleType_SetSpeed(main, r.v * f, r.v * f, r.a * f, 0);
    ParticleType_SetAlpha2(main, 0.6f, 0);
    ParticleType_SetLife(main, Life(r.l1, f), Life(r.l2, f));
    Emit(ps, main, x, y, colour, 20);
    ParticleType_SetShape(centre, kParticleShapeExplosion);
    // The centre grows at twice the rate of the others in all three rows, for example 0.1 against
    // 0.05 for small.
    ParticleType_SetSize(centre, r.s, r.s, r.i2 * f, 0);
    Orientation360(centre);
    ParticleType_SetAlpha2(centre, 0.8f, 0);
    // Both limits are the longer life, so the centre lasts at least as long as any outer particle.
    // It is emitted in colour 0, black, whatever colour was asked for.
    ParticleType_SetLife(centre, Life(r.l2, f), Life(r.l2, f));
    Emit(ps, centre, x, y, 0, 1);
}

void RingOrEllipse(int32_t ps, int sz, bool ellipse, float x, float y, uint32_t colour, float f) {
    static const struct {
        float ring, ellipse;
        int32_t l1, l2;
    } rows[3] = {{0.15f, 0.2f, 10, 12}, {0.25f, 0.35f, 13, 15}, {0.4f, 0.6f, 18, 20}};
    const auto& r = rows[sz];
    const int32_t type = ellipse ? g_effectTypes.ellipse[sz] : g_effectTypes.ring[sz];
    ParticleType_SetShape(type, kParticleShapeRing);
    // An ellipse is the ring shape at half height. It has its own types, so this scale never
    // reaches the ring types.
    if (ellipse) ParticleType_SetScale(type, 1, 0.5f);
    // Starts at size 0 and only grows: a small ring at f = 1 gains 0.15 a step, reaching about 1.5
    // after 10 steps while it fades out.
    ParticleType_SetSize(type, 0, 0, (ellipse ? r.ellipse : r.ring) * f, 0);
    ParticleType_SetAlpha2(type, 1, 0);
    ParticleType_SetLife(type, Life(r.l1, f), Life(r.l2, f));
    Emit(ps, type, x, y, colour, 1);
}

void Firework(int32_t ps, int sz, float x, float y, uint32_t colour, float f) {
    static const struct {
        float vmax, g;
        int32_t l1, l2, n;
    } rows[3] = {{3, 0.1f, 15, 25, 75}, {6, 0.15f, 20, 30, 150}, {8, 0.17f, 30, 40, 250}};
    const auto& r = rows[sz];
    const int32_t type = g_effectTypes.firework[kMedium];
    ParticleType_SetShape(type, kParticleShapeFlare);
    ParticleType_SetSize(type, 0.1f, 0.2f, 0, 0);
    // The random speed between the two limits spreads the particles over a disc instead of a
    // single expanding circle.
    ParticleType_SetSpeed(type, 0.5f * f, r.vmax * f, 0, 0);
    ParticleType_SetDirection(type, 0, 360, 0, 0);
    ParticleType_SetAlpha2(type, 1, 0.4f);
    ParticleType_SetLife(type, Life(r.l1, f), Life(r.l2, f));
    // Angles run counter-clockwise on screen, so 270 pulls the sparks downwards.
    ParticleType_SetGravity(type, r.g * f, 270);
    Emit(ps, type, x, y, colour, r.n);
}

void Smoke(int32_t ps, int sz, bool up, float x, float y, uint32_t colour, float f) {
    static const struct {
        float smin, smax;
        int32_t l, n, r;
        float vlow, vhigh;
    } rows[3] = {{0.2f, 0.4f, 25, 6, 10, 3, 4}, {0.4f, 0.7f, 30, 11, 30, 5, 6}, {0.4f, 1, 50, 16, 60, 6, 7}};
    const auto& r = rows[sz];
    // Rising smoke needs types of its own, because the speed and direction set below would
    // otherwise stay on the plain smoke type.
    const int32_t type = up ? g_effectTypes.smokeUp[sz] : g_effectTypes.smoke[sz];
    ParticleType_SetShape(type, kParticleShapeExplosion);
    ParticleType_SetSize(type, r.smin, r.smax, -0.01f * f, 0);
    ParticleType_SetAlpha2(type, 0.4f, 0);
    ParticleType_SetLife(type, Life(r.l, f), Life(r.l, f));
    if (up) {
        ParticleType_SetSpeed(type, r.vlow * f, r.vhigh * f, 0, 0);
        ParticleType_SetDirection(type, 90, 90, 0, 0);
    }
    const float half = static_cast<float>(r.r) / 2.0f;
    // Each puff gets its own place in a square around (x, y): with r.r = 10 the draws are 0 to 9
    // and the offsets -5 to 4. Drawing dy before dx is part of the random order that a seed
    // reproduces.
    for (int32_t i = 0; i < r.n; ++i) {
        const int32_t dy = Random_Int(r.r);
        const int32_t dx = Random_Int(r.r);
        Emit(ps, type, x - half + static_cast<float>(dx), y - half + static_cast<float>(dy), colour, 1);
    }
}

void StarSparkFlare(int32_t ps, int sz, int32_t kind, float x, float y, uint32_t colour, float f) {
    static const struct {
        float starMin, starMax, other, k;
        int32_t l;
    } rows[3] = {{0.4f, 0.3f, 0.4f, 0.02f, 20}, {0.75f, 0.75f, 0.75f, 0.03f, 25}, {1.2f, 1.2f, 1.2f, 0.04f, 30}};
    const auto& r = rows[sz];
    int32_t type = g_effectTypes.star[sz], shape = kParticleShapeStar;
    float smin = r.starMin, smax = r.starMax;
    // The star values are the starting point; spark and flare replace the type and shape and use
    // one fixed size.
    if (kind != kEffectStar) {
        type = kind == kEffectSpark ? g_effectTypes.spark[sz] : g_effectTypes.flare[sz];
        shape = kind == kEffectSpark ? kParticleShapeSpark : kParticleShapeFlare;
        smin = smax = r.other;
    }
    ParticleType_SetShape(type, shape);
    // The shrink rate matches the life, so the particle reaches size 0 as it dies: a large one
    // loses 0.04 over 30 steps, 1.2 in all.
    ParticleType_SetSize(type, smin, smax, -r.k * f, 0);
    Orientation360(type);
    ParticleType_SetLife(type, Life(r.l, f), Life(r.l, f));
    Emit(ps, type, x, y, colour, 1);
}

void Cloud(int32_t ps, int sz, float x, float y, uint32_t colour, float f) {
    static const float sizes[3] = {2, 4, 8};
    const int32_t type = g_effectTypes.cloud[sz];
    ParticleType_SetShape(type, kParticleShapeExplosion);
    ParticleType_SetSize(type, sizes[sz], sizes[sz], 0, 0);
    ParticleType_SetScale(type, 1, 0.5f);
    // Fades in from nothing to 0.3 at mid-life and out again, so the cloud neither pops up nor
    // vanishes suddenly.
    ParticleType_SetAlpha3(type, 0, 0.3f, 0);
    ParticleType_SetLife(type, Life(100, f), Life(100, f));
    Emit(ps, type, x, y, colour, 1);
}

// Without a room the width reads 0 instead of following a null pointer.
float RoomWidth() {
    return Run_Room != nullptr ? static_cast<float>(Run_Room->width) : 0.0f;
}

float RoomHeight() {
    return Run_Room != nullptr ? static_cast<float>(Run_Room->height) : 0.0f;
}

void Rain(int32_t ps, int sz, uint32_t colour, float f) {
    static const int32_t counts[3] = {2, 5, 9};
    const int32_t type = g_effectTypes.rain;
    ParticleType_SetShape(type, kParticleShapeLine);
    ParticleType_SetSize(type, 0.2f, 0.3f, 0, 0);
    // Relative orientation with angle 0 turns the line along its direction of travel, so the
    // streak points the way it falls.
    ParticleType_SetOrientation(type, 0, 0, 0, 0, true);
    ParticleType_SetSpeed(type, 7 * f, 7 * f, 0, 0);
    ParticleType_SetDirection(type, 260, 260, 0, 0);
    ParticleType_SetAlpha1(type, 0.4f);
    // The life covers the fall: a room 480 high gives 96 steps at f = 1, and 7 pixels a step makes
    // 672 pixels. A smaller f lengthens the life and lowers the speed alike.
    const int32_t life = Life(0.2 * RoomHeight(), f);
    ParticleType_SetLife(type, life, life);
    for (int32_t i = 0; i < counts[sz]; ++i) {
        // Drops start 10 to 30 pixels above the room, out of sight. Each call adds only these few,
        // so steady rain needs repeated calls.
        const double y = Random_Real(20.0) - 30.0;
        // Direction 260 leans to the left, so the extra fifth of the width lies past the right
        // edge and supplies drops that drift in.
        const double x = Random_Real(1.0) * 1.2 * RoomWidth();
        Emit(ps, type, static_cast<float>(x), static_cast<float>(y), colour, 1);
    }
}

void Snow(int32_t ps, int sz, uint32_t colour, float f) {
    static const int32_t counts[3] = {1, 3, 7};
    const int32_t type = g_effectTypes.snow;
    ParticleType_SetShape(type, kParticleShapeSnow);
    ParticleType_SetSize(type, 0.1f, 0.25f, 0, 0);
    ParticleType_SetAlpha1(type, 0.6f);
    Orientation360(type);
    ParticleType_SetSpeed(type, 2.5f * f, 3 * f, 0, 0);
    ParticleType_SetDirection(type, 240, 300, 0, 20);
    // Slower than rain, so a longer life: 240 steps in a room 480 high, or 600 to 720 pixels of
    // travel at f = 1.
    const int32_t life = Life(0.5 * RoomHeight(), f);
    ParticleType_SetLife(type, life, life);
    for (int32_t i = 0; i < counts[sz]; ++i) {
        const double y = Random_Real(20.0) - 30.0;
        // Flakes drift to both sides, so the range passes both edges: a room 640 wide gives -60 to
        // 708.
        const double x = Random_Real(1.0) * 1.2 * RoomWidth() - 60.0;
        Emit(ps, type, static_cast<float>(x), static_cast<float>(y), colour, 1);
    }
}

} // namespace

float Effect_TimeFactor() {
    const int32_t speed = Run_RoomSpeed();
    const int32_t fps = Run_Fps;
    // Also keeps a frame count of 0 out of the division below.
    if (speed <= 30 || fps <= 30) return 1.0f;
    const double ratio = static_cast<double>(speed) / static_cast<double>(fps);
    // Room speed 60 with 58 frames counted has ratio 1.03 and gives 30 / 60 = 0.5; with 40 frames
    // the ratio is 1.5 and the real rate gives 30 / 40 = 0.75.
    return static_cast<float>(30.0 / (ratio < 1.2 ? speed : fps));
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour) {
    // Both systems are made whichever one is asked for, below first, so their handles don't depend
    // on which effect comes first.
    EnsureSystem(&g_belowSystem, kBelowDepth);
    EnsureSystem(&g_aboveSystem, kAboveDepth);
    if (!g_typesMade) MakeTypes();
    const int32_t ps = below ? g_belowSystem : g_aboveSystem;
    const int sz = SizeIndex(size);
    const float f = Effect_TimeFactor();
    switch (kind) {
    case kEffectExplosion: Explosion(ps, sz, x, y, colour, f); break;
    case kEffectRing: RingOrEllipse(ps, sz, false, x, y, colour, f); break;
    case kEffectEllipse: RingOrEllipse(ps, sz, true, x, y, colour, f); break;
    case kEffectFirework: Firework(ps, sz, x, y, colour, f); break;
    case kEffectSmoke: Smoke(ps, sz, false, x, y, colour, f); break;
    case kEffectSmokeUp: Smoke(ps, sz, true, x, y, colour, f); break;
    case kEffectStar:
    case kEffectSpark:
    case kEffectFlare: StarSparkFlare(ps, sz, kind, x, y, colour, f); break;
    case kEffectCloud: Cloud(ps, sz, x, y, colour, f); break;
    // Rain and snow take no position: they place their particles along the top of the room.
    case kEffectRain: Rain(ps, sz, colour, f); break;
    case kEffectSnow: Snow(ps, sz, colour, f); break;
    default: break;
    }
}

void Effect_Clear() {
    // The systems and types are kept, and a handle still at -1 is ignored.
    ParticleSystem_ClearParticles(g_belowSystem);
    ParticleSystem_ClearParticles(g_aboveSystem);
}

int32_t Effect_BelowSystem() {
    return g_belowSystem;
}

int32_t Effect_AboveSystem() {
    return g_aboveSystem;
}

void Effect_ForgetTypes() {
    // Dropping the flag is enough, since MakeTypes overwrites all the old handles. Without it
    // effects would go on using freed slots, which newly created types may take over.
    g_typesMade = false;
}

void Effect_ForgetSystem(int32_t system) {
    // System slots are reused, so a stale handle could come to name someone else's system and
    // EnsureSystem would accept it as existing.
    if (system == g_belowSystem) g_belowSystem = -1;
    if (system == g_aboveSystem) g_aboveSystem = -1;
}
