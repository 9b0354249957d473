// Where two blades of underground grass grow: the spawner plants them 16 pixels down, 16 and
// 32 pixels along, makes sure the room has the controller that draws them, and goes.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), angle2("angle2");

void Blade(CInstance* self, CInstance* other, double along) {
    const Value blade =
        instance_create(self, other, x(self) + along, y(self) + 16, oUndergroundGrassProp);
    angle2(blade) = 0;
}

} // namespace

void vtl_Object_oUndergroundGrassSpawner_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Blade(self, other, 16);
    Blade(self, other, 32);
    if (!instance_exists(self, other, oUndergroundGrassController))
        instance_create(self, other, 0, 0, oUndergroundGrassController);
    instance_destroy(self, other);
}
