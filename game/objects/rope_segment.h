// A segment of a rope of instances (centipede legs, jellyfish tentacles): each one keeps
// `len` pixels from the instance it follows, `next`, on the line between them and facing it.
#pragma once

#include "vtl.h"

namespace rope_segment {

inline const vtl::Var x("x"), y("y"), image_angle("image_angle"), next("next"), len("len"),
    targetX("targetX"), targetY("targetY"), x2("x2"), y2("y2");

// Onto the line from here to `next` where it is now, `len` short of it, facing it; `targetX`,
// `targetY` end as the point followed and `x2`, `y2` as the offset from here to it.
inline void Follow(CInstance* self) {
    targetX(self) = x(next(self));
    targetY(self) = y(next(self));
    image_angle(self) = vtl::point_direction(x(self), y(self), targetX(self), targetY(self));
    x2(self) = vtl::lengthdir_x(len(self), image_angle(self));
    y2(self) = vtl::lengthdir_y(len(self), image_angle(self));
    x(self) = targetX(self) - x2(self);
    y(self) = targetY(self) - y2(self);
}

} // namespace rope_segment
