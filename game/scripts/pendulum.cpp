// Pendulums: a bob hanging on a rigid chain from an anchor instance. The bob moves with the
// runner's own motion (speed and direction); these scripts add force vectors to that motion
// and pull the bob back to the chain's length before the motion stage moves it.
//
// Bob variables: o the anchor, g gravity, fr friction factor, m mass (0 switches gravity and
// friction off), l the chain's length. A bob whose anchor is gone hangs on nothing: gravity
// and friction still act, the chain neither pulls nor is drawn.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), speed("speed"), direction("direction");
const Var o("o"), g("g"), fr("fr"), m("m"), l("l");

// Screen angles, degrees counter-clockwise with y growing downward.
constexpr double kDown = 270;

bool HasAnchor(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, o(self)));
}

// How far the bob lies beyond the chain's length (negative: nearer than it).
Value Stretch(CInstance* self) {
    return point_distance(x(self), y(self), x(o(self)), y(o(self))) - l(self);
}

Value TowardAnchor(CInstance* self) {
    return point_direction(x(self), y(self), x(o(self)), y(o(self)));
}

} // namespace

// CreatePendulum(anchor object, gravity, friction, mass): hangs self on the nearest instance
// of the anchor object, with the chain as long as the distance to it now.
RValue* vtl_Script_CreatePendulum(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    o(self) = instance_nearest(self, other, x(self), y(self), s.Arg(0));
    g(self) = s.Arg(1);
    fr(self) = s.Arg(2);
    m(self) = s.Arg(3);
    l(self) = HasAnchor(self, other) ? point_distance(x(self), y(self), x(o(self)), y(o(self)))
                                     : Value(0);
    return s.Return();
}

// ApplyForce(force, angle): adds the vector of length force and direction angle (degrees) to
// self's motion vector.
RValue* vtl_Script_ApplyForce(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value force = s.Arg(0), angle = s.Arg(1);
    const Value xsp = lengthdir_x(force, angle) + lengthdir_x(speed(self), direction(self));
    const Value ysp = lengthdir_y(force, angle) + lengthdir_y(speed(self), direction(self));
    speed(self) = point_distance(x(self), y(self), x(self) + xsp, y(self) + ysp);
    direction(self) = point_direction(x(self), y(self), x(self) + xsp, y(self) + ysp);
    return s.Return();
}

// MovePendulum(): one step: gravity and friction (with a mass), the chain's pull by its
// stretch, then the bob set back onto the chain's length (x first, then y from the new x).
RValue* vtl_Script_MovePendulum(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (m(self) != 0) {
        Call(vtl_Script_ApplyForce, self, other, g(self) / m(self), kDown);
        const Value k = speed(self) * fr(self) / m(self);
        const Value v = speed(self);
        if ((v > 0 && v > k) || (v < 0 && v < k))
            speed(self) = v - k;
        else
            speed(self) = 0;
    }
    if (!HasAnchor(self, other)) return s.Return();
    Call(vtl_Script_ApplyForce, self, other, Stretch(self), TowardAnchor(self));
    x(self) += lengthdir_x(Stretch(self), TowardAnchor(self));
    y(self) += lengthdir_y(Stretch(self), TowardAnchor(self));
    return s.Return();
}

// DrawPendulum(): the chain, a line from the anchor to the bob in the drawing colour.
RValue* vtl_Script_DrawPendulum(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (HasAnchor(self, other)) draw_line(self, other, x(o(self)), y(o(self)), x(self), y(self));
    return s.Return();
}
