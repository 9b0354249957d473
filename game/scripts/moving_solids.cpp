// Moving walls, doors, elevators and platforms: the back-and-forth timer that decides each
// step's move, and the moves themselves, which carry the actors standing on the mover and
// push those in its path. Every script runs as the moving object.
#include "vtl.h"

#include <cmath>
#include <string>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), move_x("move_x"), move_y("move_y"), step("step"),
    mtime("mtime"), mpause("mpause"), freq("freq"), properties("properties"), tiles("tiles"),
    otherr("otherr"), grounded("grounded"), sys_freeze("sys_freeze"), inst("inst"),
    rotate_speed("rotate_speed"), rotate_step("rotate_step");

// The actors a moving solid carries and pushes, in the order they are handled.
const int32_t kRiders[] = {oPlayer, oEnemy, oMoney};

// The axis and sign of one direction name; an unknown name moves nothing.
struct Heading {
    const char* name;
    double dx, dy;
};
constexpr Heading kHeadings[] = {{"up", 0, -1}, {"down", 0, 1}, {"left", -1, 0}, {"right", 1, 0}};

// Sets the move of a travel phase: the outbound direction, or its opposite on the way back.
void Head(CInstance* self, double sense) {
    const Value name = properties(self);
    if (!name.IsString()) return;
    for (const Heading& h : kHeadings) {
        if (std::string(name.Text()) != h.name) continue;
        if (h.dx != 0) move_x(self) = h.dx * sense;
        if (h.dy != 0) move_y(self) = h.dy * sense;
        return;
    }
}

void Stop(CInstance* self) {
    move_x(self) = 0;
    move_y(self) = 0;
}

// A travel phase: moves on the steps whose remainder is 1, stands on those where it is 2.
void Travel(CInstance* self, const Value& m, double sense) {
    if (m == 1) Head(self, sense);
    if (m == 2) Stop(self);
}

bool Meets(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y,
           const Value& what) {
    return static_cast<bool>(place_meeting(self, other, at_x, at_y, what));
}

void Shift(CInstance* who, const Value& dx, const Value& dy) {
    x(who) += dx;
    y(who) += dy;
}

// How far a rider is pushed along one axis: whole pixels from the first distance at which the
// advancing solid meets it to the end of the move. `probe(d)` is whether the rider placed d
// pixels back along the axis would overlap the solid.
template <class Probe> double PushAlong(double move, Probe probe) {
    const double s = move > 0 ? 1 : move < 0 ? -1 : 0;
    double push = 0;
    for (double i = 0; i < std::fabs(move); i += 1)
        if (probe(s * (i + 1)) || push != 0) push += s;
    return push;
}

// The carrying rule of a platform: when a player stands on it, the platform moves and takes
// the players along unless one of them would run into a solid. `blocked` gets 1 when one
// would; false when nobody stands on the platform (it has not moved).
bool CarryPlayer(CInstance* self, CInstance* other, double& blocked) {
    if (!Meets(self, other, x(self), y(self) - 1, oPlayer) || Meets(self, other, x(self), y(self), oPlayer))
        return false;
    Shift(self, move_x(self), move_y(self));
    blocked = 0;
    for (With w(self, other, oPlayer); w.Next();)
        if (Meets(self, other, x(self) + move_x(other), y(self) + move_y(other), oSolid)) blocked = 1;
    if (blocked == 0) {
        for (With w(self, other, oPlayer); w.Next();) {
            grounded(self) = 1;
            Shift(self, move_x(other), move_y(other));
        }
    }
    return true;
}

} // namespace

// moving_platform_oscilator(): this step's move_x and move_y from the timer `step`: an
// outbound travel of mtime steps, a pause of mpause, the way back, a second pause; while
// the game is frozen nothing moves and the timer waits.
RValue* vtl_Script_moving_platform_oscilator(CInstance* self, CInstance* other, RValue* result,
                                             int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value t = mtime(self), p = mpause(self);
    const Value m = mod(step(self), freq(self));
    if (step(self) < t) Travel(self, m, 1);
    if (step(self) > t && step(self) < t + p) Stop(self);
    if (step(self) > t + p && step(self) < t * 2 + p) Travel(self, m, -1);
    if (step(self) > t * 2 + p && step(self) < (t + p) * 2) Stop(self);
    if (step(self) == t * 2 + p * 2) step(self) = 0;
    if (sys_freeze(global) == 0) {
        step(self) += 1;
    } else {
        Stop(self);
    }
    return s.Return();
}

// stepMovingSolid(): the solid moves by (move_x, move_y), carrying the actors standing on it
// and pushing the actors in its way, unless a solid holds them back.
RValue* vtl_Script_stepMovingSolid(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value mx = move_x(self), my = move_y(self);
    if (mx == 0 && my == 0) return s.Return();
    const Value queue = ds_queue_create(self, other);
    for (const int32_t rider : kRiders) ds_queue_enqueue(self, other, queue, rider);
    while (!static_cast<bool>(ds_queue_empty(self, other, queue))) {
        const Value rider = ds_queue_dequeue(self, other, queue);
        for (With w(self, other, rider); w.Next();) {
            // self: the rider; other: the moving solid.
            const Value solid = id(other);
            if (!Meets(self, other, x(self), y(self), solid) &&
                Meets(self, other, x(self), y(self) + 1, solid)) {
                Shift(other, mx, my);
                if (!Meets(self, other, x(self) + mx, y(self) + my, oSolid)) Shift(self, mx, my);
                Shift(other, -mx, -my);
                continue;
            }
            if (Meets(self, other, x(self), y(self), solid)) continue;
            if (!Meets(self, other, x(self) - mx, y(self) - my, solid)) continue;
            double px = 0, py = 0;
            if (Meets(self, other, x(self), y(self) - my, solid))
                py = PushAlong(my.Real(), [&](double d) {
                    return Meets(self, other, x(self), y(self) - d, solid);
                });
            if (Meets(self, other, x(self) - mx, y(self), solid))
                px = PushAlong(mx.Real(), [&](double d) {
                    return Meets(self, other, x(self) - d, y(self), solid);
                });
            Shift(other, mx, my);
            if (!Meets(self, other, x(self) + px, y(self) + py, oSolid)) Shift(self, px, py);
            Shift(other, -mx, -my);
        }
    }
    ds_queue_destroy(self, other, queue);
    Shift(self, mx, my);
    return s.Return();
}

// moving_platform_step(): a pass-through platform moves by (move_x, move_y) and takes the
// player standing on it along.
RValue* vtl_Script_moving_platform_step(CInstance* self, CInstance* other, RValue* result,
                                        int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    tiles(self) = oPlayer;
    double blocked = 0;
    if (CarryPlayer(self, other, blocked)) {
        otherr(self) = blocked;
    } else {
        Shift(self, move_x(self), move_y(self));
    }
    return s.Return();
}

// stepMovingPlatform(): the platform moves only in a step in which a player rides it.
RValue* vtl_Script_stepMovingPlatform(CInstance* self, CInstance* other, RValue* result,
                                      int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    double blocked = 0;
    CarryPlayer(self, other, blocked);
    return s.Return();
}

// rotateObject(instance, speed, step): hands the rotation settings to the instance.
RValue* vtl_Script_rotateObject(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    inst(self) = s.Arg(0);
    if (static_cast<bool>(instance_exists(self, other, inst(self)))) {
        rotate_speed(inst(self)) = s.Arg(1);
        rotate_step(inst(self)) = s.Arg(2);
    }
    return s.Return();
}
