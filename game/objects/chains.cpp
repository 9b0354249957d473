// The chains: an anchor that draws its links along its `angle` and carries something at the
// far end, L = `chain_num` x `chain_dist` pixels away. The pendulum chain swings a platform
// the player rides (and a light over it) without losing energy; the straight chain lowers a
// spiked ball to the floor and hauls it up again until the first lever's flag stops it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), parent("parent"), pendulum_angle("pendulum_angle"),
    force("force"), pendulum_speed("pendulum_speed"), pendulum_vel("pendulum_vel"), angle("angle"),
    chain_sprite("chain_sprite"), chain_num("chain_num"), chain_dist("chain_dist"),
    platform_obj("platform_obj"), step2("step2"), y_vel("y_vel"), grounded("grounded"),
    image_index("image_index"), sprite_index("sprite_index"), area_name("area_name"),
    area4_name("area4_name"), sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kGravity = -0.1;   // the pendulum's pull, degrees per step per unit of sine
constexpr double kHaul = -0.25;     // the ball's rise, pixels per step
constexpr double kHaulStart = -360; // the ball rises from here to 0
constexpr double kBallGap = 155;    // the chain's anchor above the ball

// The links' frame: the area with its own links (frame 0) or any other (frame 1).
double AreaFrame() {
    return Value(area_name(global)) == Value(area4_name(global)) ? 0 : 1;
}

// The far end of the chain `chain`, in whole pixels.
Value EndX(const Value& chain) {
    return floor(x(chain) + chain_num(chain) * chain_dist(chain) * cos(degtorad(angle(chain))));
}
Value EndY(const Value& chain) {
    return floor(y(chain) + chain_num(chain) * chain_dist(chain) * sin(degtorad(angle(chain))));
}

// The links from the anchor outward; the straight chain alternates their frames.
void DrawLinks(CInstance* self, CInstance* other, bool alternate) {
    for (double k = 0; Value(k) < chain_num(self); k += 1) {
        if (alternate) image_index(self) = mod(Value(k), 2) == 1 ? 1 : 0;
        draw_sprite_ext(self, other, chain_sprite(self), image_index(self),
                        x(self) + cos(degtorad(angle(self))) * k * chain_dist(self),
                        y(self) + sin(degtorad(angle(self))) * k * chain_dist(self), 1, 1, 0,
                        kWhite, 1);
    }
}

// The players standing on the platform move with it unless that would put them in a solid;
// a rising platform that would reach into a player lifts them by the overlap.
void CarryPlayers(CInstance* self, CInstance* other, const Value& dx, const Value& dy) {
    const bool on = static_cast<bool>(place_meeting(self, other, x(self), y(self) - 1, oPlayer)) &&
                    !static_cast<bool>(place_meeting(self, other, x(self), y(self), oPlayer));
    if (on) {
        for (With w(self, other, oPlayer); w.Next();) {
            if (static_cast<bool>(place_meeting(self, other, x(self) + dx, y(self) + dy, oSolid)))
                continue;
            x(self) += dx;
            y(self) += dy;
            grounded(self) = 1;
        }
        return;
    }
    if (static_cast<bool>(place_meeting(self, other, x(self), y(self), oPlayer)) ||
        !static_cast<bool>(place_meeting(self, other, x(self) + dx, y(self) + dy, oPlayer)) ||
        sign(dy) != -1)
        return;
    double lift = 0;
    for (double d = 1; Value(d) <= abs(dy); d += 1)
        if (static_cast<bool>(place_meeting(self, other, x(self) + dx, y(self) + dy - d, oPlayer)))
            lift += 1;
    for (With w(self, other, oPlayer); w.Next();) {
        if (static_cast<bool>(place_meeting(self, other, x(self), y(self) - lift, oSolid)))
            continue;
        y(self) -= lift;
        grounded(self) = 1;
    }
}

} // namespace

// ---- The pendulum chain and its platform ---------------------------------------------------

void vtl_Object_oChain_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    pendulum_angle(self) = 89;
    force(self) = 0;
    angle(self) = 90;
    chain_sprite(self) = sChainNode;
    chain_num(self) = 4;
    chain_dist(self) = 13;
    platform_obj(self) = instance_create(self, other, x(self), y(self), oChainPlatform);
    parent(platform_obj(self)) = id(self);
    const Value light =
        instance_create(self, other, x(self), y(platform_obj(self)) + 16, parent_lightsource);
    parent(light) = platform_obj(self);
}

// Started at 89 degrees at rest, the swing runs between 1 and 179 and never slows.
void vtl_Object_oChain_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = AreaFrame();
    force(self) += kGravity * sin(degtorad(pendulum_angle(self)));
    pendulum_angle(self) += force(self);
    angle(self) = pendulum_angle(self) + 90;
}

void vtl_Object_oChain_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawLinks(self, other, false);
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, kWhite);
        draw_text(self, other, x(self), y(self) - 16, angle(self));
    }
}

// The platform follows its chain's end; without its chain it stays where it is.
void vtl_Object_oChainPlatform_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_index(self) = AreaFrame();
    if (!static_cast<bool>(instance_exists(self, other, parent(self)))) return;
    const Value nx = EndX(parent(self)), ny = EndY(parent(self));
    const Value dx = floor(nx - x(self)), dy = floor(ny - y(self));
    if (static_cast<bool>(instance_exists(self, other, oPlayer))) CarryPlayers(self, other, dx, dy);
    x(self) = nx;
    y(self) = ny;
}

void vtl_Object_oChainPlatform_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite(self, other, sprite_index(self), image_index(self), floor(x(self)), floor(y(self)));
}

// ---- The straight chain and its spiked ball -----------------------------------------------

void vtl_Object_oChain2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    pendulum_angle(self) = 0;
    pendulum_speed(self) = 0;
    pendulum_vel(self) = 0;
    angle(self) = 90;
    chain_sprite(self) = sChainNode;
    chain_num(self) = 12;
    chain_dist(self) = 13;
    step2(self) = -100;
    platform_obj(self) = instance_create(self, other, x(self), y(self), oSpikeBall);
    parent(platform_obj(self)) = id(self);
    x(platform_obj(self)) = EndX(id(self));
    y(platform_obj(self)) = EndY(id(self));
}

// The ball's cycle runs on `step2` while the lever's flag is 0: still until 1, falling from 2
// until it lands (the ball then sets -500), hauled up from -360 to 0. The flag freezes the
// cycle wherever it is.
void vtl_Object_oChain2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    if (event[135] == 0) step2(self) += 1;
    const Value ball = platform_obj(self);
    if (step2(self) == kHaulStart) {
        y_vel(self) = kHaul;
        y_vel(ball) = kHaul;
    }
    if (step2(self) == 0) {
        y_vel(self) = 0;
        y_vel(ball) = 0;
    }
    if (step2(self) > 1) {
        for (With w(self, other, ball); w.Next();)
            Call(vtl_Script_stepGravity, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }
    y(self) = y(ball) - kBallGap;
    pendulum_vel(self) += (0 - pendulum_angle(self)) * pendulum_speed(self);
    pendulum_angle(self) += pendulum_vel(self);
    angle(self) = pendulum_angle(self) + 90;
}

void vtl_Object_oChain2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawLinks(self, other, true);
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, kWhite);
        draw_text(self, other, x(self), y(self) + 64,
                  string(y(self)) + "#" + string(y(platform_obj(self))));
    }
}
