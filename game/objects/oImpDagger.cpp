// The dagger that imps and bat heads throw. It flies straight and level, hurts the player it
// touches (and flies on), and sticks in the first wall it meets as a stuck dagger. Any of the
// player's attacks that touches it while it flies knocks it back: it turns at half speed,
// jumps, spins and falls, meets nothing any more and hurts nobody. It is gone 300 steps after
// it was thrown either way, or once it lies more than 8 pixels outside the room.
//
// Throwers set its speed and facing after its create event; nothing here depends on them.
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_xscale("image_xscale"), depth("depth"), alarm("alarm"),
    room_width("room_width"), room_height("room_height"), type("type");
const Var x_vel("x_vel"), y_vel("y_vel"), override_hit("override_hit"), angle("angle"),
    speed_gravity("speed_gravity"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    dmg("dmg"), flag("flag"), flying_direction("flying_direction"), facing("facing"), wall("wall"),
    shake_max("shake_max"), freeze("freeze");

constexpr double kDamage = 7;
constexpr double kLifetime = 300;
constexpr double kSpin = 25;
constexpr double kRoomMargin = 8;
constexpr double kArrow = 3;
constexpr double kSparkSpeed = 0.45;
constexpr double kWhite = 16777215;

// The spark each melee mask leaves; any other striker leaves the spark's own picture.
struct Spark {
    int32_t mask, spark;
};
constexpr Spark kSparks[] = {
    {sLeafMask1, sHitSmall},
    {sLeafMask3, sHitLarge},
    {sLeafAirMask, sHitAir},
};

bool OutsideRoom(CInstance* self) {
    return x(self) > room_width(self) + kRoomMargin || x(self) + kRoomMargin < 0 ||
           y(self) > room_height(self) + kRoomMargin || y(self) + kRoomMargin < 0;
}

// The side a knocked-back dagger came from. It always flies away from that side, so neither
// correction ever slows it: it keeps half its thrown speed.
void SideCorrection(CInstance* self) {
    const Value side = flying_direction(self);
    if (!side.IsString()) return;
    if (side == Value("right") && x_vel(self) > 0) x_vel(self) -= 1;
    if (side == Value("left") && x_vel(self) < 0) x_vel(self) += 1;
}

// Replaced by a dagger stuck in the wall it met; the stuck one follows that wall.
void StickInWall(CInstance* self, CInstance* other) {
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_playSound, self, other, sndProjectileWall);
    const Value stuck = instance_create(self, other, x(self), y(self), oFxDagger);
    image_xscale(stuck) = image_xscale(self);
    wall(stuck) = instance_place(self, other, x(stuck), y(stuck), oSolid);
    instance_destroy(self, other);
}

// The spark at the dagger, turned the way the striker faces, with the striker's picture.
void StrikeSpark(CInstance* self, CInstance* other) {
    const Value spark = instance_create(self, other, x(self), y(self) - 16, oFxHit);
    facing(spark) = facing(other);
    const Value striker = sprite_index(other);
    for (const Spark& entry : kSparks) {
        if (!(striker == entry.mask)) continue;
        for (With w(self, other, spark); w.Next();)
            Call(vtl_Script_setSprite, self, other, entry.spark, kSparkSpeed);
        break;
    }
}

} // namespace

void vtl_Object_oImpDagger_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    override_hit(self) = 1;
    sprite_index(self) = sprite104;
    angle(self) = 0;
    speed_gravity(self) = 0;
    can_ignore_dmg(self) = 0;
    can_recv_dmg(self) = 1;
    dmg(self) = kDamage;
    flag(self) = 1;
    flying_direction(self) = "";
    alarm(self)[0] = kLifetime;
}

void vtl_Object_oImpDagger_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// The parent's step does not run: a dagger neither dies nor gets poisoned.
void vtl_Object_oImpDagger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (dmg(self) == 0) {
        angle(self) += kSpin;
        SideCorrection(self);
    }
    if (OutsideRoom(self)) instance_destroy(self, other);
    if (static_cast<bool>(place_meeting(self, other, x(self), y(self), oSolid)))
        StickInWall(self, other);
    else
        Call(vtl_Script_stepPhysicsSimple, self, other);
    if (dmg(self) == 0) Call(vtl_Script_stepGravity, self, other);
}

// Struck by one of the player's attacks (the arrow runs this too, with itself as other).
void vtl_Object_oImpDagger_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(x_vel(self) != 0 && flag(self) == 1)) return;
    show_debug_message(self, other, "dagger rebounce");
    StrikeSpark(self, other);
    if (!(type(other) == kArrow))
        Call(vtl_Script_createLeafsEffect, self, other, image_xscale(other), x(self), y(self));
    x_vel(self) = x_vel(self) * -0.5;
    flying_direction(self) = x_vel(self) < 0 ? "right" : "left";
    y_vel(self) = -3.5;
    Call(vtl_Script_playSound, self, other, sndReflect);
    Call(vtl_Script_shakeScreen, self, other, 15);
    mask_index(self) = sNothing;
    depth(self) = -1;
    dmg(self) = 0;
    flag(self) = 0;
}

// Unlike the parent's touch, this one asks nothing first: the hit routine itself ignores a
// knocked-back dagger (its damage is 0).
void vtl_Object_oImpDagger_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oImpDagger_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self) + dx,
                    y(self) + dy, image_xscale(self), 1, angle(self), kWhite, 1);
    Call(vtl_Script_debugDraw, self, other);
}
