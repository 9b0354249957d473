// Things that hang on a thread or a rope below an anchor (`point_x`, `point_y`): the spiders
// that wait curled up at the anchor and drop when the player passes below, the elastic drop
// itself, the damped pendulum swing after a knock and the elastic squash and stretch.
#pragma once

#include "vtl.h"

namespace hanging {

// How far below the anchor the thread ends, and in how many steps the drop gets there.
constexpr double kThread = 40;
constexpr double kDropSteps = 30;

// A spider's start: the thread's `radius`, the anchor 8 pixels right and 8 down of the placed
// spot and then a thread's length up, where the spider sits curled up (`hidden` 1); the
// drop, swing and squash start from rest.
void HangAtAnchor(CInstance* self);

// A curled-up spider wakes when the player is in the 128 x 128 box below it, with the
// spider's sound. Whether it woke now.
bool WakeBelow(CInstance* self, CInstance* other);

// The height on the elastic way down from the anchor at time fraction t.
vtl::Value DropY(CInstance* self, CInstance* other, const vtl::Value& t);

// One step of the drop: `step` counts up to `duration` (30), the height follows the ease.
void DropStep(CInstance* self, CInstance* other);

// The pendulum: place on the thread from the angle, then turn and slow the swing.
void Swing(CInstance* self);

// The squash and stretch: `bouncetimer` grows by `rate` a step and the scales ease from
// (fromX, fromY) to 1. With `rest` the scales are multiplied by `bounceX2`/`bounceY2`, kept
// at 1.
struct SquashCurve {
    double rate;
    double fromX, fromY;
    bool rest;
};
void SquashAndStretch(CInstance* self, CInstance* other, const SquashCurve& curve);

// The values of a bell after the enemy parent's create: an enemy only to receive the
// player's hit boxes, with hit points to spare, no contact damage and no harm from arrows.
void BellValues(CInstance* self);

// The thread in white from the body to the anchor, then frame 0 of the sprite at the body's
// place, scaled by the squash and turned with the swing.
void DrawOnThread(CInstance* self, CInstance* other);

} // namespace hanging
