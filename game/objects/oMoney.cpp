// A coin thrown out by a defeated enemy, a chest or the like. It flies off with the speed its
// maker gives it, bounces and slides to a stop; touching the player pays it into the money
// queue. With the money magnet worn, a coin that has lain 100 steps flies to the player. An
// uncollected coin fades away from its 600th step. One coin in 257 is gold, worth five.
#include "tumble.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    alarm("alarm");
const Var amt("amt"), step("step"), facing("facing"), alpha("alpha"), angle("angle"),
    flag("flag"), y_bounce("y_bounce"), speed_gravity("speed_gravity"), countdown("countdown"),
    solid_ignore("solid_ignore"), x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"),
    x_meeting("x_meeting"), y_meeting("y_meeting");
const Var money_queue("money_queue"), item_moneymagnet("item_moneymagnet");

constexpr double kWhite = 16777215;
constexpr double kAdditive = 1, kNormal = 0;
constexpr double kGold = 5;

// The game's tolerance for reals compared with 0.
constexpr double kTolerance = 1e-10;
bool Above0(const Value& v) { return v.Real() > kTolerance; }
bool Below0(const Value& v) { return v.Real() < -kTolerance; }

// Speeds toward the player, at most 8 a step, eased in by 0.5 a step: aiming a little to the
// player's side horizontally and above the feet vertically.
void Home(CInstance* self, CInstance* other) {
    const Value px = x(oPlayer), py = y(oPlayer);
    if (Above0(px + 4 - x(self)))
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self),
                           min(8, (px + 4 - x(self)) * 0.125), 0.5);
    else
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self),
                           max(-8, (px - 4 - x(self)) * 0.125), 0.5);
    const Value rise = py - 8 - y(self);
    if (Above0(rise))
        y_vel(self) = Call(vtl_Script_approach, self, other, y_vel(self), min(8, rise * 0.125), 0.5);
    if (Below0(rise))
        y_vel(self) = Call(vtl_Script_approach, self, other, y_vel(self), max(-8, rise * 0.125), 0.5);
    Call(vtl_Script_stepPhysicsSimple, self, other);
}

} // namespace

void Tumble(CInstance* self, CInstance* other) {
    if (solid_ignore(self) == 1 && !place_meeting(self, other, x(self), y(self), oSolid))
        solid_ignore(self) = 0;
    if (solid_ignore(self) == 1) {
        Call(vtl_Script_stepPhysicsSimple, self, other);
        Call(vtl_Script_stepGravitySimple, self, other);
    } else {
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }
    if (grounded(self)) x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, 0.02);
    if (x_meeting(self)) x_vel(self) *= -0.85;
    if (Above0(y_meeting(self)) && !grounded(self)) y_vel(self) = 0;
}

void vtl_Object_oMoney_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    if (irandom(256) == 1) {
        sprite_index(self) = sMoney2;
        amt(self) = kGold;
    } else {
        sprite_index(self) = sMoney;
        amt(self) = 1;
    }
    image_speed(self) = 0.2;
    step(self) = 0;
    facing(self) = 1;
    alpha(self) = 0.95;
    angle(self) = 0;
    flag(self) = 0;
    alarm(self)[1] = 100;
    y_bounce(self) = 0.85;
    speed_gravity(self) = 0.5;
    countdown(self) = 0;
    solid_ignore(self) = 0;
    if (place_meeting(self, other, x(self), y(self), oSolid)) solid_ignore(self) = 1;
    alarm(self)[0] = 600;
}

// The magnet may pull the coin from now on.
void vtl_Object_oMoney_Alarm_1(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 1;
}

// The coin starts fading.
void vtl_Object_oMoney_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    countdown(self) = 1;
}

void vtl_Object_oMoney_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    // A gold coin glitters every ten steps (and shows as gold, whatever its maker set).
    if (mod(step(self), 10) == 1 && amt(self) == kGold) {
        sprite_index(self) = sMoney2;
        instance_create(self, other, x(self), y(self), oFxGolden);
    }
    if (Call(vtl_Script_isEquipped, self, other, item_moneymagnet(global)) && flag(self) == 1 &&
        instance_exists(self, other, oPlayer))
        Home(self, other);
    else
        Tumble(self, other);
    // Spins faster while it moves.
    image_speed(self) = max(0.2, sign(x_vel(self)) * x_vel(self) * 0.25 +
                                     sign(y_vel(self)) * floor(y_vel(self)) * 0.25);
    facing(self) = Below0(x_vel(self)) ? -1 : 1;
    if (countdown(self) == 1) {
        if (!Above0(alpha(self))) {
            instance_destroy(self, other);
            return;
        }
        alpha(self) -= 0.02;
    }
}

void vtl_Object_oMoney_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    money_queue(global) += amt(self);
    instance_create(self, other, x(self), y(self), oFxMoney);
    instance_destroy(self, other);
}

void vtl_Object_oMoney_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, kAdditive);
    draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, alpha(self));
    draw_set_blend_mode(self, other, kNormal);
    Call(vtl_Script_debugDraw, self, other);
}
