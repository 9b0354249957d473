// The yellow mage: a caster that stands still until it sees the player in a tall box ahead of
// it or is struck, and from then on runs a 300-step cycle: it turns to the player, charges,
// and casts one of three star spells picked at random (a volley of three white stars, a ring
// of four blue stars that circle it and fly off, or one white star escorted by two red ones).
// A hit restarts the cycle and dispels the blue ring; stars already cast fly on.
#include "oEnemy.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_angle("image_angle"),
    image_blend("image_blend"), mask_index("mask_index");
const Var step("step"), attack_step("attack_step"), player_collide("player_collide"),
    pattern("pattern"), hp("hp"), dmg("dmg"), money_min("money_min"), money_max("money_max"),
    speed_run("speed_run"), speed_accl("speed_accl"), speed_decl("speed_decl"), alert("alert"),
    fov_distance("fov_distance"), attack_object("attack_object"), attack_object1("attack_object1"),
    attack_object2("attack_object2"), attack_object3("attack_object3"),
    attack_object4("attack_object4"), attack_object_1("attack_object_1"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), facing("facing"), x_vel("x_vel"),
    freeze("freeze"), hurt("hurt"), hit("hit"), shake_max("shake_max");
const Var parent("parent"), position("position"), orbit_angle("orbit_angle"), my_type("my_type");
const Var sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kQuarterTurn = 1.5707963267949;
// The cycle, in values of `step` relative to the cast; the cycle ends at kCycleEnd.
constexpr double kTurnBefore = 30, kChargeBefore = 20, kSecondShot = 10, kThirdShot = 15,
                 kCycleEnd = 300;
// The sight box: from kBehind pixels behind the origin to `fov_distance` ahead, kAbove
// pixels up and kBelow down (the debug outline reaches kDebugBelow).
constexpr double kBehind = 8, kAbove = 64, kBelow = 94, kDebugBelow = 96;

enum Spell { WhiteVolley = 1, BlueRing = 2, RedEscort = 3 };

const VarValue kStart[] = {
    {&mask_index, sYellowMageMask},
    {&step, -100},
    {&attack_step, 50},
    {&player_collide, 1},
    {&pattern, 0},
    {&hp, 8},
    {&dmg, 9},
    {&money_min, 8},
    {&money_max, 9},
    {&speed_run, 1},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
    {&alert, 0},
    {&fov_distance, 240},
    {&attack_object, kNoone},
    {&attack_object1, kNoone},
    {&attack_object2, kNoone},
    {&attack_object3, kNoone},
    {&attack_object4, kNoone},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&facing, 1},
};

const Var* const kRing[] = {&attack_object1, &attack_object2, &attack_object3, &attack_object4};

bool Exists(CInstance* self, CInstance* other, const Value& what) {
    return static_cast<bool>(instance_exists(self, other, what));
}

void RemoveStar(CInstance* self, CInstance* other, const Value& which) {
    DestroyAll(self, other, which);
}

// Every star starts a little ahead of the mage's hands.
Value NewStar(CInstance* self, CInstance* other, int32_t object) {
    return instance_create(self, other, x(self) + 8 * facing(self), y(self) + 8, object);
}

void WhiteShot(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndYellowMageAttack);
    attack_object(self) = NewStar(self, other, oWhiteStarAttack);
    parent(attack_object(self)) = id(self);
}

// Four blue stars; each takes its place on the ring from the number of blue stars present.
void BlueRingCast(CInstance* self, CInstance* other) {
    for (const Var* slot : kRing) {
        (*slot)(self) = NewStar(self, other, oBlueStarAttack);
        const Value star = (*slot)(self);
        parent(star) = id(self);
        CInstance* me = self;
        CInstance* them = other;
        for (With w(me, them, star); w.Next();) {
            position(me) = instance_number(me, them, oBlueStarAttack);
            orbit_angle(me) = position(me) * kQuarterTurn;
        }
    }
}

void RedEscortCast(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndYellowMageAttack);
    attack_object_1(self) = NewStar(self, other, oWhiteStarAttack);
    for (double type : {1.0, 2.0}) {
        attack_object(self) = NewStar(self, other, oRedStarAttack);
        const Value star = attack_object(self);
        parent(star) = attack_object_1(self);
        my_type(star) = type;
    }
}

void Cast(CInstance* self, CInstance* other) {
    const Value spell = pattern(self);
    if (spell == WhiteVolley) WhiteShot(self, other);
    if (spell == BlueRing) BlueRingCast(self, other);
    if (spell == RedEscort) RedEscortCast(self, other);
}

void Cycle(CInstance* self, CInstance* other) {
    if (alert(self) == 1) step(self) += 1;
    const Value n = step(self);
    const Value cast = attack_step(self);
    if (n == 1) Call(vtl_Script_setSprite, self, other, sYellowMageIdle, 0.1);
    if (n == cast - kTurnBefore && Exists(self, other, oPlayer))
        facing(self) = x(oPlayer) > x(self) ? 1 : -1;
    if (n == cast - kChargeBefore) {
        pattern(self) = ceil(random(3));
        instance_create(self, other, x(self) - 8 + facing(self), y(self) + 16, chargefx1);
        instance_create(self, other, x(self) - 8 + facing(self), y(self) + 16, chargefxring);
    }
    if (n == cast) Cast(self, other);
    if (n == cast + kSecondShot && pattern(self) == WhiteVolley) WhiteShot(self, other);
    if (n == cast + kThirdShot && pattern(self) == WhiteVolley) WhiteShot(self, other);
    if (n == kCycleEnd) step(self) = 0;
}

bool SeesPlayer(CInstance* self, CInstance* other) {
    const Value f = facing(self);
    return static_cast<bool>(collision_rectangle(self, other, x(self) - kBehind * f,
                                                 y(self) - kAbove, x(self) + fov_distance(self) * f,
                                                 y(self) + kBelow, oPlayer, true, true));
}

} // namespace

void vtl_Object_oYellowMage_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
}

void vtl_Object_oYellowMage_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (alert(self) <= 0.5 && (hurt(self) > 0 || hit(self) >= 1)) alert(self) = 1;
    if (Exists(self, other, oPlayer) && alert(self) <= 0.5 && SeesPlayer(self, other))
        alert(self) = 1;
    MoveEnemy(self, other, Cycle);
    if (freeze(self) > 0 || hurt(self) > 0) {
        step(self) = 0;
        Call(vtl_Script_setSprite, self, other, sYellowMageHurt, 0);
        for (const Var* slot : kRing) {
            const Value star = (*slot)(self);
            if (Exists(self, other, star)) RemoveStar(self, other, star);
        }
    }
    if (sprite_index(self) == sYellowMageIdle) image_speed(self) = 0.15;
    mask_index(self) = sYellowMageMask;
}

void vtl_Object_oYellowMage_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value last = attack_object(self);
    if (last != kNoone && Exists(self, other, last)) RemoveStar(self, other, last);
}

void vtl_Object_oYellowMage_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), image_blend(self), 1);
    Call(vtl_Script_debugDraw, self, other);
    if (sys_debug(global) == 1) {
        const Value f = facing(self);
        draw_rectangle(self, other, x(self) - kBehind * f, y(self) - kAbove,
                       x(self) + fov_distance(self) * f, y(self) + kDebugBelow, true);
        draw_text(self, other, x(self), y(self) - 32, step(self));
    }
}
