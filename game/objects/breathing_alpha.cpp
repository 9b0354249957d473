#include "breathing_alpha.h"

using namespace vtl;

namespace {

const Var alpha2("alpha2"), increase_rate("increase_rate"), image_alpha_max("image_alpha_max"),
    image_alpha_min("image_alpha_min"), increasing("increasing");

} // namespace

void BreatheAlpha(CInstance* self) {
    if (increasing(self) == 1) {
        alpha2(self) += increase_rate(self);
        if (alpha2(self) >= image_alpha_max(self)) {
            alpha2(self) = image_alpha_max(self);
            increasing(self) = 0;
        }
    } else {
        alpha2(self) -= increase_rate(self);
        if (alpha2(self) <= image_alpha_min(self)) {
            alpha2(self) = image_alpha_min(self);
            increasing(self) = 1;
        }
    }
}
