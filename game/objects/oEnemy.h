// The enemy parent's draw, shared by the children that replace it: `image_xscale` takes
// `facing`, the body shakes while the hit-stop runs (offsets floor(random(s) - s / 2) with
// s = min(`shake_max`, `freeze`), x rolled before y), and the debug overlay comes last. A
// child passes what its own draw adds: a palette, a blend mode, a colour or an alpha.
#pragma once

#include "vtl.h"

struct EnemyDrawExtras {
    int32_t paletteSprite = -1; // 0 or more: the body is drawn in palette `current_pal` of it
    int32_t blend = -1;         // 0 or more: the body is drawn in this blend mode
    double colour = 16777215;   // white
    double alpha = 1;
};

// The parent's start values, written after initPhysics and initEnemy; damage areas carry
// the same combat variables and start from them too.
void EnemyStartValues(CInstance* self);

void DrawEnemy(CInstance* self, CInstance* other, const EnemyDrawExtras& extras = {});

// The movement of a walking enemy's step, none of it during the hit-stop (`freeze`): its own
// cycle while it is not hurt, braking by `speed_decl` while it is; then physics and gravity.
void MoveEnemy(CInstance* self, CInstance* other, void (*cycle)(CInstance*, CInstance*));
