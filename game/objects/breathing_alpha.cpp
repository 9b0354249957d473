/*
 * Steps an instance's alpha between two bounds; direction, rate and bounds live on the instance,
 * so two variables breathed on it would share them.
 */
#include "breathing_alpha.h"

using namespace vtl;

namespace {

const Var alpha2("alpha2"), increase_rate("increase_rate"), image_alpha_max("image_alpha_max"),
    image_alpha_min("image_alpha_min"), increasing("increasing");

} // namespace

void BreatheAlpha(CInstance* self) {
    BreatheAlpha(self, alpha2);
}

void BreatheAlpha(CInstance* self, const Var& value) {
    if (increasing(self) == 1) {
        value(self) += increase_rate(self);
        if (value(self) >= image_alpha_max(self)) {
            // Overshoot is cut off: at rate 0.3 and maximum 1, 0.9 becomes 1, then 0.7 next call.
            value(self) = image_alpha_max(self);
            increasing(self) = 0;
        }
    } else {
        value(self) -= increase_rate(self);
        if (value(self) <= image_alpha_min(self)) {
            value(self) = image_alpha_min(self);
            increasing(self) = 1;
        }
    }
}
