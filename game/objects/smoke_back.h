// Smoke left where a shot ends: puffs of `oSmokeCloud2` that drift slowly back along the
// shot's flight mirrored about the horizontal, spread by up to 8 degrees either way.
#pragma once

#include "vtl.h"

namespace smoke_back {

inline const vtl::Var x("x"), y("y"), id("id"), parent("parent"), angle("angle");

// `count` puffs at the shot's place; each remembers the shot as its `parent`.
inline void Release(CInstance* self, CInstance* other, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const vtl::Value smoke = vtl::instance_create(self, other, x(self), y(self), oSmokeCloud2);
        parent(smoke) = id(self);
        for (vtl::With w(self, other, smoke); w.Next();) {
            const vtl::Value drift = vtl::random(0.05);
            const vtl::Value turn = vtl::random(8);
            const vtl::Value back = vtl::random(8);
            vtl::motion_set(self, other, turn - angle(parent(self)) - back, drift + 0.05);
        }
    }
}

} // namespace smoke_back
