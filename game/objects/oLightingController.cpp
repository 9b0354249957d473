// The room's lighting mode in `type`: 0 the default palette, 1 night. A second controller
// removes itself so the first keeps its mode.
#include "vtl.h"

using namespace vtl;

namespace {

const Var type("type");

} // namespace

void vtl_Object_oLightingController_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_number(self, other, oLightingController) >= 2) instance_destroy(self, other);
    type(self) = 0;
}
