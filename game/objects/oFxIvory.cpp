// The flash of a collected bug: its animation once, then gone. It has no parent and no draw
// of its own; the runner draws it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_speed("image_speed");

} // namespace

void vtl_Object_oFxIvory_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_speed(self) = 0.4;
}

void vtl_Object_oFxIvory_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}
