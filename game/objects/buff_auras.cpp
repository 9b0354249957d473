// The glow that rises around the player while a buff lasts, around the Ero miniboss while it
// heals, and where a buff or healing item is used. Invisible spawners follow their owner for a
// short while and release particles from where it is: thin streaks that stand upright and rise
// (only while a player exists), slowly rising motes that drift to one side, and sparks that
// burst outward and slow down. The particles never read their spawner or owner again; all are
// added to what lies behind them. The player's spawners remove themselves during an ending, the
// staff roll or the new-game-plus scene.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), facing("facing"), hspeed("hspeed"), vspeed("vspeed"),
    variation("variation"), powah("powah"), rdm("rdm"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle");

// ---- The spawners -----------------------------------------------------------------------

// One release: `count` of `particle`, made `below` pixels under the spawner.
struct Release {
    int32_t particle;
    int32_t count;
    double below;
};

// Field order: the owner object it keeps to; how far above the owner's origin it keeps;
// whether it removes itself during an ending (the player's spawners); the bursts come on odd
// steps above `after` and below `before`; whether a burst is made 8 pixels in front of the
// player instead of at the spawner's x; the releases of one burst, in order (count 0: none);
// the step that removes it. One row per spawner, in the order of the entries below.
struct Spawner {
    int32_t owner;
    double rise;
    bool eraser;
    double after, before;
    bool inFront;
    Release releases[2];
    double life;
};
enum SpawnerKind { kRedAura, kBlueAura, kRedBurst, kEroHeal };
constexpr Spawner kSpawners[] = {
    // BuffFxBoss: 4 streaks at steps 3, 5, ..., 13
    {oPlayer, 40, true, 1, 15, false, {{BuffFx, 4, 8}, {}}, 20},
    // BuffFxBoss2
    {oPlayer, 40, true, 1, 15, false, {{BuffFx2, 4, 8}, {}}, 20},
    // BuffFxBoss3: everything in its first step, motes then sparks
    {oPlayer, 40, true, 0, 2, true, {{BuffFx3, 4, 8}, {BuffFx4, 10, 24}}, 20},
    // EroHealFxBoss: 4 streaks at steps 3, 5, ..., 23
    {oMinibossEro, 0, false, 1, 25, false, {{EroBuffFx, 4, 8}, {}}, 30},
};

void SpawnerCreate(const char* entry, CInstance* self) {
    Event e(entry);
    step(self) = 0;
}

void Burst(CInstance* self, CInstance* other, const Spawner& spawner) {
    for (const Release& release : spawner.releases) {
        for (int32_t i = 0; i < release.count; ++i) {
            const Value at = spawner.inFront ? x(oPlayer) + facing(oPlayer) * 8 : Value(x(self));
            instance_create(self, other, at, y(self) + release.below, release.particle);
        }
    }
}

void SpawnerStep(const char* entry, CInstance* self, CInstance* other, SpawnerKind kind) {
    Event e(entry);
    const Spawner& spawner = kSpawners[kind];
    if (spawner.eraser) Call(vtl_Script_buffEraser, self, other);
    if (instance_exists(self, other, spawner.owner)) {
        x(self) = x(spawner.owner);
        y(self) = y(spawner.owner) - spawner.rise;
    }
    step(self) += 1;
    if (mod(step(self), 2) == 1 && step(self) > spawner.after && step(self) < spawner.before)
        Burst(self, other, spawner);
    if (step(self) == spawner.life) instance_destroy(self, other);
}

// ---- The particles ----------------------------------------------------------------------

// Field order: the scatter of a streak at creation, across and up or down (two draws each,
// the subtracted one first; 0 for the others); whether it is drawn with smooth filtering; how
// many pixels below its position it is drawn. One row per particle, in the order of the
// entries below.
struct Particle {
    double across, down;
    bool smooth;
    double below;
};
enum ParticleKind { kStreak, kStreak2, kEroStreak, kMote, kHealMote, kSpark };
constexpr Particle kParticles[] = {
    {16, 17.7777777777778, true, 16}, // BuffFx
    {16, 17.7777777777778, true, 16}, // BuffFx2
    {24, 32, true, 16},               // EroBuffFx
    {0, 0, true, 16},                 // BuffFx3
    {0, 0, false, 16},                // healfx2
    {0, 0, true, 0},                  // BuffFx4
};

void ParticleDraw(const char* entry, CInstance* self, CInstance* other, ParticleKind kind) {
    Event e(entry);
    DrawAdded(self, other, kParticles[kind].below, kParticles[kind].smooth);
}

// Fades by `fade` a step and goes in the step its alpha falls below 0.
void Fade(CInstance* self, CInstance* other, double fade) {
    image_alpha(self) -= fade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// A flat streak, scattered about where it was made; it stands upright and rises a pixel a
// step only while a player exists.
void StreakCreate(const char* entry, CInstance* self, CInstance* other, ParticleKind kind) {
    Event e(entry);
    const Particle& streak = kParticles[kind];
    image_alpha(self) = 0.9;
    image_yscale(self) = 0.125;
    image_xscale(self) = random(0.75) + 0.5;
    const Value left = random(streak.across);
    const Value right = random(streak.across);
    x(self) = x(self) - left + right;
    const Value up = random(streak.down);
    const Value down = random(streak.down);
    y(self) = y(self) - up + down;
    if (instance_exists(self, other, oPlayer)) {
        vspeed(self) = -1;
        image_angle(self) = 90;
    }
}

void StreakStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    Fade(self, other, 0.1);
}

// A mote rises by 0.1 to 0.6 pixels a step and drifts by `variation` to a side chosen at
// random.
void Drift(CInstance* self) {
    vspeed(self) = -0.1 - random(0.5);
    variation(self) = random(0.05) + 0.1;
    hspeed(self) = choose(variation(self), -variation(self));
}

} // namespace

void vtl_Object_BuffFxBoss_Create_0(CInstance* self, CInstance*) {
    SpawnerCreate(__func__, self);
}
void vtl_Object_BuffFxBoss2_Create_0(CInstance* self, CInstance*) {
    SpawnerCreate(__func__, self);
}
void vtl_Object_BuffFxBoss3_Create_0(CInstance* self, CInstance*) {
    SpawnerCreate(__func__, self);
}
void vtl_Object_EroHealFxBoss_Create_0(CInstance* self, CInstance*) {
    SpawnerCreate(__func__, self);
}

void vtl_Object_BuffFxBoss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kRedAura);
}
void vtl_Object_BuffFxBoss2_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kBlueAura);
}
void vtl_Object_BuffFxBoss3_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kRedBurst);
}
void vtl_Object_EroHealFxBoss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kEroHeal);
}

void vtl_Object_BuffFx_Create_0(CInstance* self, CInstance* other) {
    StreakCreate(__func__, self, other, kStreak);
}
void vtl_Object_BuffFx2_Create_0(CInstance* self, CInstance* other) {
    StreakCreate(__func__, self, other, kStreak2);
}
void vtl_Object_EroBuffFx_Create_0(CInstance* self, CInstance* other) {
    StreakCreate(__func__, self, other, kEroStreak);
}
void vtl_Object_BuffFx_Step_0(CInstance* self, CInstance* other) {
    StreakStep(__func__, self, other);
}
void vtl_Object_BuffFx2_Step_0(CInstance* self, CInstance* other) {
    StreakStep(__func__, self, other);
}
void vtl_Object_EroBuffFx_Step_0(CInstance* self, CInstance* other) {
    StreakStep(__func__, self, other);
}

void vtl_Object_BuffFx3_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0.5;
    image_xscale(self) = random(0.4) + 0.2;
    image_yscale(self) = image_xscale(self);
    Drift(self);
}
void vtl_Object_BuffFx3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) -= 0.005;
    image_yscale(self) = image_xscale(self);
    Fade(self, other, 0.015);
}

// Made straight by the item scripts; at full size and strength, and turning to a new side
// chosen at random every twenty steps (steps 1, 21, 41, 61).
void vtl_Object_healfx2_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    Drift(self);
}
void vtl_Object_healfx2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 20) == 1) hspeed(self) = choose(variation(self), -variation(self));
    Fade(self, other, 0.015);
}

// A spark flies off at 1.5 to 2.5 pixels a step in a random direction, slowing by 0.2 a step
// to 0.1, and turns a degree a step while it fades.
void vtl_Object_BuffFx4_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_angle(self) = random(360);
    image_xscale(self) = random(0.3) + 0.4;
    image_yscale(self) = image_xscale(self);
    const Value faster = random(0.5);
    const Value slower = random(0.5);
    powah(self) = faster + 2 - slower;
    rdm(self) = random(360);
    motion_set(self, other, rdm(self), powah(self));
}
void vtl_Object_BuffFx4_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    powah(self) = Call(vtl_Script_approach, self, other, powah(self), 0.1, 0.2);
    motion_set(self, other, rdm(self), powah(self));
    image_angle(self) += 1;
    image_alpha(self) -= 0.03;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void vtl_Object_BuffFx_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kStreak);
}
void vtl_Object_BuffFx2_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kStreak2);
}
void vtl_Object_EroBuffFx_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kEroStreak);
}
void vtl_Object_BuffFx3_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kMote);
}
void vtl_Object_healfx2_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kHealMote);
}
void vtl_Object_BuffFx4_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kSpark);
}
