// The movement helpers every moving object shares: the actor variables with their
// defaults, moving a value toward a target, and motion from a direction.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y");
const Var active("active"), freeze("freeze"), sloped("sloped"), gsloped("gsloped"),
    grounded("grounded"), underwater("underwater"), moving("moving"), x_moving("x_moving"),
    y_moving("y_moving"), facing("facing"), x_spd("x_spd"), y_spd("y_spd"), x_vel("x_vel"),
    y_vel("y_vel"), x_meeting("x_meeting"), y_meeting("y_meeting"), x_previous("x_previous"),
    y_previous("y_previous"), meeting("meeting"), spd("spd"), y_bounce("y_bounce"),
    speed_accl("speed_accl"), speed_decl("speed_decl"), speed_run("speed_run"),
    speed_jump("speed_jump"), speed_gravity("speed_gravity"), speed_slope("speed_slope"),
    speed_water_run("speed_water_run"), speed_water_jump("speed_water_jump"),
    platform_ignore("platform_ignore");

} // namespace

// The actor variables of self with their defaults, in this order; the previous position is
// the current one.
RValue* vtl_Script_initPhysics(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    active(self) = 0;
    freeze(self) = 0;
    sloped(self) = 0;
    gsloped(self) = 0;
    grounded(self) = 0;
    underwater(self) = 0;
    moving(self) = 0;
    x_moving(self) = 0;
    y_moving(self) = 0;
    facing(self) = 1;
    x_spd(self) = 0;
    y_spd(self) = 0;
    x_vel(self) = 0;
    y_vel(self) = 0;
    x_meeting(self) = 0;
    y_meeting(self) = 0;
    x_previous(self) = x(self);
    y_previous(self) = y(self);
    meeting(self) = 0;
    spd(self) = 0;
    y_bounce(self) = 0;
    speed_accl(self) = 0.2;
    speed_decl(self) = 0.15;
    speed_run(self) = 2;
    speed_jump(self) = 3;
    speed_gravity(self) = 0;
    speed_slope(self) = 0.65;
    speed_water_run(self) = 1;
    speed_water_jump(self) = 1.85;
    platform_ignore(self) = 0;
    return s.Return();
}

// approach(value, target, amount): value moved toward target by amount without passing it.
// The result keeps the kind of whichever of the two wins.
RValue* vtl_Script_approach(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value value = s.Arg(0), target = s.Arg(1), amount = s.Arg(2);
    if (value < target) return s.Return(min(value + amount, target));
    return s.Return(max(value - amount, target));
}

// setMotion(direction, speed): both velocities of self from a direction in degrees
// (0 straight down, 90 right).
RValue* vtl_Script_setMotion(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value direction = s.Arg(0), speed = s.Arg(1);
    x_vel(self) = sin(direction / 180 * 3.14159265358979) * speed;
    y_vel(self) = cos(direction / 180 * 3.14159265358979) * speed;
    return s.Return();
}
