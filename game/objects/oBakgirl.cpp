// The bomb-throwing imp: stands where it is placed, turns to the player and lobs a poison bomb
// at frame 4 of its throwing animation (played at 0.3 frames a step), then rests 180 steps on
// frame 0 before the next throw. A stagger holds it in the hurt pose (the hit-stop, then the
// hurt count) and lifts it straight up; its rest does not count down meanwhile. Damage,
// poison, death and drops are the enemy parent's.
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale");
const Var hp("hp"), dmg("dmg"), freeze("freeze"), hurt("hurt"), shake_max("shake_max"),
    player_collide("player_collide"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), money_min("money_min"),
    money_max("money_max"), poison("poison"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist");
const Var facing("facing"), thrown_object("thrown_object"), attack("attack"), wait("wait"),
    x_vel("x_vel"), y_vel("y_vel"), parent("parent");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;

// The throw: the frame that lets go, the rest after each throw and the animation's speed.
constexpr double kThrowFrame = 4;
constexpr double kRestSteps = 180;
constexpr double kThrowSpeed = 0.3;
// The bomb leaves the hand 16 pixels above the feet.
constexpr double kHandHeight = 16;

const VarValue kStart[] = {
    {&image_speed, 0.2},
    {&player_collide, 1},
    {&hp, 2},
    {&dmg, 4},
    {&steps_hurt, 30},
    {&steps_freeze, 60},
    {&knockback_x, 1.125},
    {&knockback_y, 1.125},
    {&shake_max, 4},
    {&attack, 0},
    {&wait, 0},
    {&money_min, 1},
    {&money_max, 2},
    {&poison, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    // It practically never becomes poisoned, even in its own clouds.
    {&poison_maxresist, 10000},
};

void Throw(CInstance* self, CInstance* other) {
    if (!static_cast<bool>(Call(vtl_Script_isOffScreen, self, other)))
        Call(vtl_Script_playSound, self, other, sndThrow2);
    const Value bomb =
        instance_create(self, other, x(self), y(self) - kHandHeight, thrown_object(self));
    const Value across = random(0.5);
    x_vel(bomb) = facing(self) * (2 - across);
    const Value up = random(0.5);
    y_vel(bomb) = up - 2;
    parent(bomb) = id(self);
    attack(self) = 1;
}

} // namespace

void vtl_Object_oBakgirl_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sImpMask;
    SetValues(self, kStart);
    thrown_object(self) = oPoisonBomb;
}

void vtl_Object_oBakgirl_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    // It never walks: a stagger's sideways push is cancelled here.
    x_vel(self) = 0;
    if (!(freeze(self) > 0.5)) {
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }
    image_speed(self) = wait(self) > 0 ? 0 : kThrowSpeed;
    if (freeze(self) <= 0 && hurt(self) <= 0) {
        sprite_index(self) = sImpThrowBomb;
        if (instance_exists(self, other, oPlayer) && image_index(self) < kThrowFrame)
            facing(self) = x(oPlayer) <= x(self) ? -1 : 1;
        if (image_index(self) >= kThrowFrame && attack(self) == 0) Throw(self, other);
        if (wait(self) > 0) wait(self) -= 1;
    } else if (hurt(self) > 0.5) {
        sprite_index(self) = sImpHurt;
        image_speed(self) = 0;
    }
}

// The end of a throw: rest, then throw again.
void vtl_Object_oBakgirl_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    wait(self) = kRestSteps;
    attack(self) = 0;
}

void vtl_Object_oBakgirl_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, 0, kWhite, 1);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 48, hp(self));
    Call(vtl_Script_debugDraw, self, other);
}
