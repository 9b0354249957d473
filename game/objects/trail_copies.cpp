/*
 * Spawns a trail object where an instance stands, then fills its variables from that instance and
 * the caller's look.
 */
#include "trail_copies.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    myson("myson"), mytarget("mytarget"), sprite("sprite"), frame("frame"), angle("angle"),
    xscale("xscale"), yscale("yscale"), depthh("depthh"), clr("clr");

} // namespace

Value MakeTrailCopy(CInstance* self, CInstance* other, int32_t object, const TrailLook& look) {
    myson(self) = instance_create(self, other, x(self), y(self), object);
    // `myson` holds just the newest copy; another call overwrites it.
    const Value copy = myson(self);
    // The new object's Create event runs inside instance_create, so it cannot read these values,
    // and they override its defaults.
    mytarget(copy) = id(self);
    sprite(copy) = sprite_index(self);
    frame(copy) = image_index(self);
    angle(copy) = look.angle;
    xscale(copy) = look.xscale;
    yscale(copy) = look.yscale;
    depthh(copy) = look.depth;
    if (look.colour) clr(copy) = *look.colour;
    return copy;
}
