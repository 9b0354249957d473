// The single-precision model of the runner's image fields, for computing an effect's course
// the way the runner keeps it: image_alpha, the scales, the angle and the position are held
// as floats, a change is made in double precision on the stored value and stored again, and
// two reals are ordered by their single-precision difference against the maths epsilon.
#pragma once

#include <cstdint>

namespace stored {

constexpr double kEpsilon = 1e-10;

// The value as the runner keeps it in an image field.
inline double Real(double value) {
    return static_cast<float>(value);
}
// The field after `field += change`.
inline double Add(double field, double change) {
    return Real(Real(field) + change);
}
// -1, 0 or 1 as the game's comparison orders a against b.
inline int32_t Order(double a, double b) {
    const float difference = static_cast<float>(static_cast<float>(a) - static_cast<float>(b));
    if (difference < -kEpsilon) return -1;
    return difference > kEpsilon ? 1 : 0;
}

// The step in which a field starting at `start` and changed by `change` each step first
// compares below 0 (or, with `orZero`, at most 0).
inline int32_t StepBelowZero(double start, double change, bool orZero) {
    double field = Real(start);
    for (int32_t step = 1;; ++step) {
        field = Add(field, change);
        const int32_t order = Order(field, 0);
        if (order < 0 || (orZero && order == 0)) return step;
    }
}

} // namespace stored
