// Effects: ready-made particle bursts of twelve kinds in three sizes, made in two particle
// systems of their own (one below the instances at depth 100000, one above at -100000)
// with 36 particle types of their own, all set up on first use. Lives and speeds follow the
// frame rate the game really runs at, through the time factor. Main thread only.
#pragma once

#include <cstdint>

// Effect kinds (ef_*).
enum : int32_t {
    kEffectExplosion = 0,
    kEffectRing,
    kEffectEllipse,
    kEffectFirework,
    kEffectSmoke,
    kEffectSmokeUp,
    kEffectStar,
    kEffectSpark,
    kEffectFlare,
    kEffectCloud,
    kEffectRain,
    kEffectSnow,
    kEffectKindCount
};

// Makes effect `kind` at (x, y) in the below or above system; size 0 small, 2 large, any
// other value medium; a kind outside 0..11 does nothing.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour);
// Removes the particles of both effect systems (effect_clear and every room start).
void Effect_Clear();
// 1 unless the room speed and the frames counted in the last second are both above 30;
// then 30 over the room speed (while room speed / frames < 1.2), else over the frames.
float Effect_TimeFactor();
// The handles of the effect systems (-1 before the first effect).
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
// Called when every type is freed: the effect types are made again on the next effect.
void Effect_ForgetTypes();
// Called when a system is destroyed: an effect system is made again on the next effect.
void Effect_ForgetSystem(int32_t system);
