// The maiden statue of the castle: a statue holding a lamp that lights on its first step, or,
// with `proximity` set, on the first step the player stands within 32 pixels of its foot. The
// flame is made after the darkness layer has started, so the statue gives it its own light.
// `step` counts the trigger's steps (every step, or every step near the statue) and only
// gates the moment of lighting; `flag` is 1 once the lamp burns.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), facing("facing"), proximity("proximity"), step("step"),
    flag("flag"), parent("parent"), image_xscale("image_xscale");

constexpr double kFootBelow = 48; // the statue's foot, below its top
constexpr double kReach = 32;     // the player lights it from nearer than this
constexpr double kLampAside = 3;  // the flame, toward the side it faces
constexpr double kLampBelow = 28;

} // namespace

void vtl_Object_oCastleMaidenStatue_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    facing(self) = 1;
    step(self) = 0;
    proximity(self) = 0;
    flag(self) = 0;
}

void vtl_Object_oCastleMaidenStatue_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    if (proximity(self) == 0) {
        step(self) += 1;
    } else if (instance_exists(self, other, oPlayer) &&
               point_distance(x(self), y(self) + kFootBelow, x(oPlayer), y(oPlayer)) < kReach) {
        step(self) += 1;
    }
    if (step(self) == 1 && flag(self) == 0) {
        const Value flame = instance_create(self, other, x(self) + facing(self) * kLampAside,
                                            y(self) + kLampBelow, oLampSmall);
        for (With w(self, other, flame); w.Next();) {
            const Value light = instance_create(self, other, x(self), y(self), parent_lightsource);
            parent(light) = id(self);
        }
        flag(self) = 1;
    }
}
