// The Queen's projectiles. Her two bullets fly where their creator sends them, leave a dark
// puff every fifth step and go 8 pixels outside the room; the small one bursts into smoke
// only on a wall, the large one explodes (two falling explosion trails and smoke) however it
// ends. The mega bomb is a three-layer glow that hurts on touch for 180 steps, then flashes
// and fades. All three hurt the player on touch without being used up and take no damage.
#include "smoke_back.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), room_width("room_width"), room_height("room_height"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_index("image_index"),
    image_speed("image_speed"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), hspeed("hspeed"),
    sys_debug("sys_debug");
const Var dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    can_recv_arrow_dmg("can_recv_arrow_dmg"), speed_gravity("speed_gravity"), moving("moving"),
    angle("angle"), dir("dir"), step("step"), step2("step2"), scale1("scale1"), scale2("scale2"),
    scale3("scale3"), alpha1("alpha1"), alpha2("alpha2"), alpha3("alpha3");

constexpr double kWhite = 16777215;
constexpr double kOutside = 8; // pixels beyond the room's edge at which a bullet goes

// The two bullets, one row each. Field: whether the bullet's end explodes. One that does has
// a Destroy event, run however it goes (a wall, the room's edge, the boss clearing it), and a
// wall only destroys it; one that does not shakes the screen and smokes on a wall only.
struct QueenBulletKind {
    bool explodes;
};
constexpr QueenBulletKind kSmallBullet = {false}; // oQueenBullet
constexpr QueenBulletKind kLargeBullet = {true};  // oQueenBullet2
constexpr double kWallShake = 6;

void QueenBulletCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    image_alpha(self) = 0.75;
    image_speed(self) = 0.4;
    dmg(self) = 20;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    speed_gravity(self) = 0;
    moving(self) = 0;
    step2(self) = 0;
}

// A dark puff in its first step and every fifth after it; gone 8 pixels outside the room.
void QueenBulletStep(CInstance* self, CInstance* other) {
    step2(self) += 1;
    if (mod(step2(self), 5) == 1) {
        const Value puff = instance_create(self, other, x(self), y(self), oQueenExplosion1);
        dir(puff) = random(360);
    }
    if (x(self) > room_width(self) + kOutside || x(self) < -kOutside ||
        y(self) > room_height(self) + kOutside || y(self) < -kOutside)
        instance_destroy(self, other);
}

// Five puffs of smoke drifting back from where the bullet ends.
void QueenBulletSmoke(CInstance* self, CInstance* other) {
    smoke_back::Release(self, other, 5);
}

void QueenBulletWall(CInstance* self, CInstance* other, const QueenBulletKind& kind) {
    if (!kind.explodes) {
        Call(vtl_Script_shakeScreen, self, other, kWallShake);
        QueenBulletSmoke(self, other);
    }
    instance_destroy(self, other);
}

// The large bullet's end: a heavy shake, its sound, two explosion trails thrown apart from
// 16 pixels above it, and smoke.
void QueenBulletExplode(CInstance* self, CInstance* other) {
    Call(vtl_Script_shakeScreen, self, other, 20);
    Call(vtl_Script_playSound, self, other, sndRudodozAppear);
    const Value left = instance_create(self, other, x(self), y(self) - 16, oKExplosionBoss);
    hspeed(left) = -0.9;
    const Value right = instance_create(self, other, x(self), y(self) - 16, oKExplosionBoss);
    hspeed(right) = 0.9;
    QueenBulletSmoke(self, other);
}

// Glowing, turned to its flight.
void QueenBulletDraw(CInstance* self, CInstance* other) {
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}

void MegaBombLayer(CInstance* self, CInstance* other, int32_t frame, const Var& scale,
                   const Var& alpha) {
    draw_sprite_ext(self, other, sQueenMegaBomb, frame, x(self), y(self), scale(self), scale(self),
                    0, image_blend(self), alpha(self));
}

} // namespace

// ---- The bullets -----------------------------------------------------------------------

void vtl_Object_oQueenBullet_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenBulletCreate(self, other);
}
void vtl_Object_oQueenBullet2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenBulletCreate(self, other);
}

void vtl_Object_oQueenBullet_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenBulletStep(self, other);
}
void vtl_Object_oQueenBullet2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenBulletStep(self, other);
}

void vtl_Object_oQueenBullet_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
void vtl_Object_oQueenBullet2_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oQueenBullet_Collision_335(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenBulletWall(self, other, kSmallBullet);
}
void vtl_Object_oQueenBullet2_Collision_335(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenBulletWall(self, other, kLargeBullet);
}

void vtl_Object_oQueenBullet2_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenBulletExplode(self, other);
}

// The first frame shows once; the glow then stays on the second.
void vtl_Object_oQueenBullet_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = 1;
}
void vtl_Object_oQueenBullet2_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = 1;
}

void vtl_Object_oQueenBullet_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenBulletDraw(self, other);
}
void vtl_Object_oQueenBullet2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenBulletDraw(self, other);
}

// ---- The mega bomb ---------------------------------------------------------------------

// Hits reach the enemy hit handling (`can_ignore_dmg` stays 0) but take nothing away.
void vtl_Object_oQueenMegaBomb_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    dmg(self) = 30;
    can_recv_dmg(self) = 0;
    can_recv_arrow_dmg(self) = 0;
    speed_gravity(self) = 0;
    step(self) = 0;
    scale1(self) = 0.7;
    scale2(self) = 1;
    scale3(self) = 1;
    alpha1(self) = 0;
    alpha2(self) = 0;
    alpha3(self) = 0;
    for (With w(self, other, oPlayer); w.Next();)
        Call(vtl_Script_playSound, self, other, sndQueenMegaBomb);
}

// Grows and fades in until step 59; harmless from step 181, when the outer layer flashes up
// (its alpha goes past 1 on purpose: drawing holds it at full) until step 199; from step 201
// the flash and the middle layer fade, and the bomb goes once the flash is below 0 (step
// 277). `scale2` is also its collision size.
void vtl_Object_oQueenMegaBomb_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1) Call(vtl_Script_shakeScreen, self, other, 40);
    if (step(self) < 200) Call(vtl_Script_shakeScreen, self, other, 6);
    if (step(self) < 60) {
        scale1(self) += 0.001;
        scale2(self) += 0.001;
    }
    if (step(self) > 5 && step(self) < 60) {
        if (alpha1(self) < 1) alpha1(self) += 0.05;
        if (alpha2(self) < 0.4) alpha2(self) += 0.05;
    }
    if (step(self) > 180) {
        dmg(self) = 0;
        alpha1(self) -= 0.01;
    }
    if (step(self) > 180 && step(self) < 200) alpha3(self) += 0.1;
    if (step(self) > 180) scale3(self) += 0.001;
    if (step(self) > 200) {
        alpha3(self) -= 0.025;
        alpha2(self) -= 0.05;
    }
    if (alpha3(self) < 0) instance_destroy(self, other);
    image_xscale(self) = scale2(self);
    image_yscale(self) = scale2(self);
}

void vtl_Object_oQueenMegaBomb_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

// The core, the middle glow twice (doubling it), the flash; then the collision mask while
// debugging.
void vtl_Object_oQueenMegaBomb_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    MegaBombLayer(self, other, 0, scale1, alpha1);
    MegaBombLayer(self, other, 1, scale2, alpha2);
    MegaBombLayer(self, other, 1, scale2, alpha2);
    MegaBombLayer(self, other, 2, scale3, alpha3);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, mask_index(self), 0, x(self), y(self), scale2(self),
                        scale2(self), 0, image_blend(self), 1);
}
