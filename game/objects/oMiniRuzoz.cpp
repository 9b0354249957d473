// The Mini Ruzoz: a small hopping enemy that idles in short creeps until it is struck or one of
// the invisible scanners it fires along its line of sight touches the player; from then on
// it hops after the player and jumps at random. The scanner is a plain horizontal (or, for
// the stalker block, vertical) probe that dies on solids and outside the room and, when it
// touches the player, reports to the instance that fired it: it alerts a Mini Ruzoz and
// launches a stalker block along its own line.
#include "oEnemy.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), room_width("room_width"),
    room_height("room_height"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale"),
    image_angle("image_angle"), image_blend("image_blend"), image_alpha("image_alpha"),
    hspeed("hspeed"), vspeed("vspeed"), parent("parent"), sys_debug("sys_debug");
const Var hp("hp"), dmg("dmg"), hurt("hurt"), hit("hit"), freeze("freeze"), facing("facing"),
    shake_max("shake_max"), player_collide("player_collide"), alert("alert"),
    fov_distance("fov_distance"), money_min("money_min"), money_max("money_max"), step("step"),
    step2("step2"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), speed_run("speed_run"),
    speed_accl("speed_accl"), speed_decl("speed_decl"), x_vel("x_vel"), y_vel("y_vel"),
    grounded("grounded");
const Var saw("saw"), newhspeed("newhspeed"), newvspeed("newvspeed"), myx_vel("myx_vel"),
    myy_vel("myy_vel");

const VarValue kStart[] = {
    {&image_speed, 0.2},
    {&mask_index, sMiniRuzozMask},
    {&hp, 3},
    {&player_collide, 1},
    {&alert, 0},
    {&dmg, 7},
    {&fov_distance, 280},
    {&money_min, 4},
    {&money_max, 5},
    {&step, 0},
    {&step2, 0},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 1.125},
    {&knockback_y, 1.125},
    {&speed_run, 1},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
};

constexpr double kIdleSpeed = 0.2;
constexpr double kScannerSpeed = 6;
constexpr double kScannerRise = 20;
// The sight box: from the origin to `fov_distance` ahead, 16 to 8 pixels above the feet.
constexpr double kSightTop = 16, kSightBottom = 8;
constexpr double kTurn = 30, kStop = 40, kCycleEnd = 90;
constexpr double kCreep = 0.25, kCreepHop = -1, kChaseHop = -2, kJump = -2;
constexpr double kRoomMargin = 8;
constexpr double kOffRoom = 8;

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

Value SightEnd(CInstance* self) {
    return x(self) + fov_distance(self) * facing(self);
}

// An idle Mini Ruzoz facing the player within its sight fires a scanner every second step.
void Watch(CInstance* self, CInstance* other) {
    step2(self) += 1;
    const bool seen = static_cast<bool>(
        collision_rectangle(self, other, x(self), y(self) - kSightTop, SightEnd(self),
                            y(self) - kSightBottom, oPlayer, false, false));
    if (seen && alert(self) == 0 && mod(step2(self), 2) == 1) {
        const Value scanner =
            instance_create(self, other, x(self), y(self) - kScannerRise, oMiniRuzozScanner);
        parent(scanner) = id(self);
        hspeed(scanner) = facing(self) * kScannerSpeed;
    }
}

// Idle: stand, creep a little in a random direction with a small hop, then start over or
// stand on. Alert: turn to the player and hop after it, and jump at random.
void Cycle(CInstance* self, CInstance* other) {
    step(self) += 1;
    if (step(self) == 1 && sprite_index(self) == sMiniRuzozHurt) {
        sprite_index(self) = sMiniRuzozIdle;
        image_speed(self) = kIdleSpeed;
    }
    if (step(self) == kTurn) {
        if (alert(self) == 0) {
            const Value side = ceil(random(2));
            facing(self) = side == 1 ? 1 : -1;
            x_vel(self) = facing(self) * kCreep;
            if (grounded(self) == 1) y_vel(self) = kCreepHop;
        } else if (alert(self) == 1 && PlayerExists(self, other)) {
            facing(self) = x(oPlayer) > x(self) ? 1 : -1;
            x_vel(self) = facing(self);
            if (grounded(self) == 1) y_vel(self) = kChaseHop;
        }
    }
    if (step(self) == kStop && alert(self) == 0) {
        x_vel(self) = 0;
        const Value again = ceil(random(2));
        if (again == 1) step(self) = 0;
    }
    if (step(self) == kCycleEnd) step(self) = 0;
    if (alert(self) == 1) {
        const Value roll = ceil(random(3));
        if (roll == 1 && grounded(self) == 1) y_vel(self) = kJump;
    }
}

// The body with the hit-stop shake, x offset rolled first.
void ShakenBody(CInstance* self, CInstance* other, double alpha) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), image_blend(self), alpha);
}

} // namespace

void vtl_Object_oMiniRuzoz_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
}

void vtl_Object_oMiniRuzoz_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(alert(self) > 0.5) && (hurt(self) > 0 || hit(self) >= 1)) alert(self) = 1;
    if (PlayerExists(self, other)) Watch(self, other);
    MoveEnemy(self, other, Cycle);
    if (freeze(self) > 0 || hurt(self) > 0) {
        step(self) = 0;
        Call(vtl_Script_setSprite, self, other, sMiniRuzozHurt, 0);
    }
    if (x(self) < 0) x(self) = 0;
    if (x(self) > room_width(self) - kRoomMargin) x(self) = room_width(self) - kRoomMargin;
}

// A half-transparent body under an additive copy of itself; in debug mode also the sight box.
void vtl_Object_oMiniRuzoz_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    ShakenBody(self, other, 0.5);
    draw_set_blend_mode(self, other, 1);
    ShakenBody(self, other, 1);
    draw_set_blend_mode(self, other, 0);
    Call(vtl_Script_debugDraw, self, other);
    if (sys_debug(global) == 1)
        draw_rectangle(self, other, x(self), y(self) - kSightTop, SightEnd(self),
                       y(self) - kSightBottom, true);
}

void vtl_Object_oMiniRuzozScanner_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) = 0;
}

// Seen only in debug mode; gone once it is more than 8 pixels outside the room.
void vtl_Object_oMiniRuzozScanner_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) = sys_debug(global) == 1 ? 1 : 0;
    if (x(self) > room_width(self) + kOffRoom || x(self) < -kOffRoom ||
        y(self) > room_height(self) + kOffRoom || y(self) < -kOffRoom)
        instance_destroy(self, other);
}

void vtl_Object_oMiniRuzozScanner_Collision_335(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// The report to the shooter; without a living shooter the scanner flies on.
void vtl_Object_oMiniRuzozScanner_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value shooter = parent(self);
    if (!instance_exists(self, other, shooter)) return;
    newhspeed(shooter) = hspeed(self);
    newvspeed(shooter) = vspeed(self);
    const Value kind = object_index(shooter);
    if (kind == oStalkerPress) {
        for (With w(self, other, shooter); w.Next();) {
            if (saw(self) == 0) {
                Call(vtl_Script_playSound, self, other, sndBakFall);
                myx_vel(self) = newhspeed(self);
                myy_vel(self) = newvspeed(self);
                x_vel(self) = myx_vel(self);
                y_vel(self) = myy_vel(self);
                saw(self) = 1;
            }
        }
    } else if (kind == oMiniRuzoz) {
        for (With w(self, other, shooter); w.Next();) {
            if (alert(self) == 0) {
                Call(vtl_Script_playSound, self, other, sndCrow);
                alert(self) = 1;
            }
        }
    }
    instance_destroy(self, other);
}
