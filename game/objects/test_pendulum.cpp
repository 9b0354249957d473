// A pendulum to try the pendulum scripts on: the anchor (oPendulumBoss) sets the shared
// constants and makes one bob (oPendulum) on its own position, which hangs itself on the
// nearest anchor. The bob moves by the runner's motion; each step the scripts add gravity and
// friction, pull it back to the chain's length, and in debug mode the M key pushes it toward
// the player. It draws only its chain.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), grav("grav"), fric("fric"), mass("mass"), m("m"), sys_debug("sys_debug");

// The constants the anchor hands to its bob; the bob is set up with a fifth of the mass.
constexpr double kMass = 1, kGravity = 0.5, kFriction = 0.02, kBobShare = 5;
constexpr int32_t kKeyM = 77;
// The debug push: direction to the player in degrees, its magnitude that direction over 50.
constexpr double kPushScale = 50;

// Only the first bob is hung on a chain; a further one has no pendulum values and stays still.
bool Hung(CInstance* self) {
    return m(self).Get().IsReal();
}

} // namespace

void vtl_Object_oPendulumBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    mass(global) = kMass;
    grav(global) = kGravity;
    fric(global) = kFriction;
    instance_create(self, other, x(self), y(self), oPendulum);
}

void vtl_Object_oPendulum_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_number(self, other, oPendulum) == 1)
        Call(vtl_Script_CreatePendulum, self, other, oPendulumBoss, grav(global), fric(global),
             mass(global) / kBobShare);
}

void vtl_Object_oPendulum_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!Hung(self)) return;
    Call(vtl_Script_MovePendulum, self, other);
    if (keyboard_check(self, other, kKeyM) && sys_debug(global) == 1 &&
        instance_exists(self, other, oPlayer)) {
        const Value d = point_direction(x(self), y(self), x(oPlayer), y(oPlayer));
        Call(vtl_Script_ApplyForce, self, other, d / kPushScale, d);
    }
}

void vtl_Object_oPendulum_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Hung(self)) Call(vtl_Script_DrawPendulum, self, other);
}
