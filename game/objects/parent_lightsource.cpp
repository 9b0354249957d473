// A light source: an invisible marker that the darkness layer of a dark room cuts a hole
// around. Its creator names what it follows in `parent`: an instance id (mostly the creator
// itself) or an object index (the first instance of that object, as the player's light
// does). Each end step, after everything has moved, it sits on the centre of that
// instance's collision box. When there is nothing to follow it stays where it was and loses
// a tenth of its strength a step, and goes once none is left: ten steps after its instance.
// A light that follows an object takes up following again as soon as an instance of that
// object exists, at the strength it has left.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), parent("parent"), image_alpha("image_alpha"), bbox_left("bbox_left"),
    bbox_right("bbox_right"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom");

// Strength lost per step while there is nothing to follow.
constexpr double kFade = 0.1;

} // namespace

void vtl_Object_parent_lightsource_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value followed = parent(self);
    if (instance_exists(self, other, followed)) {
        x(self) = (bbox_left(followed) + bbox_right(followed)) / 2;
        y(self) = (bbox_top(followed) + bbox_bottom(followed)) / 2;
    } else {
        image_alpha(self) -= kFade;
    }
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}
