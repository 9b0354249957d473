// A slow eight-frame sparkle where it is made, played once: with image_index kept in single
// precision, forty advances of 0.2 stay below 8, so it is seen for 41 frames.
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_speed("image_speed");

} // namespace

void vtl_Object_oVeryFancySparkle_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_speed(self) = 0.2;
}

void vtl_Object_oVeryFancySparkle_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}
