// One running counter shared by every animation that wants the same frame: waterfalls and
// the like read `waterfallstep`. A second counter removes itself so the first keeps counting.
#include "vtl.h"

using namespace vtl;

namespace {

const Var waterfallstep("waterfallstep");

} // namespace

void vtl_Object_oImageindexCounter_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_number(self, other, oImageindexCounter) >= 2) instance_destroy(self, other);
    waterfallstep(self) = 0;
}

void vtl_Object_oImageindexCounter_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    waterfallstep(self) += 0.2;
}
