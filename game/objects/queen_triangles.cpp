// The Queen's glowing triangles and what they burst into.
//
// Four attack triangles hurt the player on contact and cannot be hit: the thrown one
// (oQueenAttack1) brakes once the player comes near or it grows old and then bursts into a
// burst spawner; the still one (oQueenAttack2) fades in, turns and vanishes; the drifting one
// (oQueenAttack3) acts at age 120 by its mode in `type` ("nondanmaku": splits into three still
// ones, "explosion": charges and becomes a mega bomb, "danmaku": sprays bullets); the orbiting
// one (oQueenAttack4) circles the first form at the `radius` and `angle` its creator gives and
// flies off when its creator sets its `step2` to -50. They share their set-up, contact, room
// edge and drawing; each has its own step.
//
// The burst spawner (oQueenTriangleExpBoss) scatters dark puffs and still triangles for 100
// steps; the dark puff (oQueenExplosion1) drifts along the `dir` its creator gives, shrinks
// and stops colliding from its sixth frame; the rotating triangle (oQueenRotatingTriangle)
// circles the second form in pseudo-depth, in front of her on the near half of its orbit.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), mask_index("mask_index"), room_width("room_width"),
    room_height("room_height");
const Var dmg("dmg"), angle2("angle2"), speed_gravity("speed_gravity"),
    can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), moving("moving"), step("step"),
    step2("step2"), flag("flag"), angle("angle"), fly("fly"), spd("spd"), type("type"),
    radius("radius"), target("target"), rdm1("rdm1"), rdm2("rdm2"), dir("dir"),
    alphamax("alphamax"), t("t"), amplitude("amplitude"), centerX("centerX"), z("z");

constexpr double kWhite = 16777215;
constexpr int32_t kBlendNormal = 0, kBlendAdditive = 1;
constexpr double kNoMask = -1;
constexpr double kTwoPi = 6.28318530717959;
constexpr double kPi = 3.14159265358979;

// The four attack triangles, in the order oQueenAttack1 .. oQueenAttack4. Fields: start
// alpha, collision mask (kNoMask: the sprite's), contact damage, whether its create sets
// `angle` 0, whether it sets `fly` 0, whether it draws a second copy turning the other way.
struct QueenTriangle {
    double alpha, mask, damage;
    bool startsAngle, startsFly, twin;
};
constexpr QueenTriangle kQueenTriangles[] = {
    {0.75, kNoMask, 15, false, false, true},
    {0, sSkeletonFireballMask, 15, false, false, false},
    {0.75, kNoMask, 17, true, false, true},
    {0, sSkeletonFireballMask, 17, false, true, false},
};

// Values every triangle's create sets after the parent's, then the member's own.
const VarValue kQueenTriangleStart[] = {
    {&image_speed, 0.175}, {&image_xscale, 0.75},
    {&angle2, 0},          {&speed_gravity, 0},
    {&can_ignore_dmg, 1},  {&can_recv_dmg, 0},
    {&moving, 0},          {&step, 0},
    {&step2, 0},           {&flag, 0},
};

void QueenTriangleCreate(CInstance* self, CInstance* other, int member) {
    const QueenTriangle& m = kQueenTriangles[member];
    event_inherited(self, other);
    SetValues(self, kQueenTriangleStart);
    image_alpha(self) = m.alpha;
    if (m.mask != kNoMask) mask_index(self) = m.mask;
    dmg(self) = m.damage;
    if (m.startsAngle) angle(self) = 0;
    if (m.startsFly) fly(self) = 0;
}

void QueenTriangleDraw(CInstance* self, CInstance* other, int member) {
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, kBlendAdditive);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle2(self), kWhite,
                    image_alpha(self));
    if (kQueenTriangles[member].twin)
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                        image_xscale(self), image_yscale(self), -angle2(self), kWhite,
                        image_alpha(self) * 0.5);
    draw_set_blend_mode(self, other, kBlendNormal);
    texture_set_interpolation(self, other, false);
}

// Gone once more than 8 pixels outside the room.
void QueenLeaveRoom(CInstance* self, CInstance* other) {
    if (x(self) > room_width(self) + 8 || x(self) < -8 || y(self) > room_height(self) + 8 ||
        y(self) < -8)
        instance_destroy(self, other);
}

// Lowers the alpha by `by` once `flag` is set, and removes the instance below 0.
void QueenFadeOnFlag(CInstance* self, CInstance* other, double by) {
    if (flag(self) != 1) return;
    image_alpha(self) -= by;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void QueenFadeIn(CInstance* self) {
    if (image_alpha(self) < 0.75) image_alpha(self) += 0.01;
}

// The drifting triangle's mode: only a string equal to the word matches.
bool QueenMode(CInstance* self, const char* word) {
    const Value mode = type(self);
    return mode.IsString() && mode == Value(word);
}

void QueenPlay(CInstance* self, CInstance* other, int32_t sound) {
    Call(vtl_Script_playSound, self, other, sound);
}
void QueenShakeScreen(CInstance* self, CInstance* other, double strength) {
    Call(vtl_Script_shakeScreen, self, other, strength);
}

} // namespace

void vtl_Object_oQueenAttack1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenTriangleCreate(self, other, 0);
}
void vtl_Object_oQueenAttack2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenTriangleCreate(self, other, 1);
}
void vtl_Object_oQueenAttack3_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenTriangleCreate(self, other, 2);
}
void vtl_Object_oQueenAttack4_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenTriangleCreate(self, other, 3);
}

void vtl_Object_oQueenAttack1_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
void vtl_Object_oQueenAttack2_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
void vtl_Object_oQueenAttack3_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
void vtl_Object_oQueenAttack4_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oQueenAttack1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenTriangleDraw(self, other, 0);
}
void vtl_Object_oQueenAttack2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenTriangleDraw(self, other, 1);
}
void vtl_Object_oQueenAttack3_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenTriangleDraw(self, other, 2);
}
void vtl_Object_oQueenAttack4_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    QueenTriangleDraw(self, other, 3);
}

// Thrown at 4 along `angle`: from the 21st step after the player first came within 128
// pixels, or from age 51, it brakes by 0.4 a step to a stop; it bursts when that count reaches
// 80 or at age 160.
void vtl_Object_oQueenAttack1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_yscale(self) = image_xscale(self);
    step2(self) += 1;
    angle2(self) += 2;
    if (instance_exists(self, other, oPlayer) &&
        point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < 128)
        flag(self) = 1;
    if (flag(self) == 1) step(self) += 1;
    if (step(self) > 20 || step2(self) > 50) {
        if (spd(self) > 0) spd(self) -= 0.4;
        motion_set(self, other, angle(self), spd(self));
    }
    if (step(self) == 80 || step2(self) == 160) {
        instance_create(self, other, x(self), y(self), oQueenTriangleExpBoss);
        instance_destroy(self, other);
    }
    QueenLeaveRoom(self, other);
}

// Still: fades in over 75 steps, turns a degree a step and at age 100 drops out.
void vtl_Object_oQueenAttack2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_yscale(self) = image_xscale(self);
    QueenFadeIn(self);
    step2(self) += 1;
    angle2(self) += 1;
    if (step2(self) == 100) flag(self) = 1;
    if (flag(self) == 1) image_alpha(self) -= 0.5;
    if (image_alpha(self) < 0) instance_destroy(self, other);
    QueenLeaveRoom(self, other);
}

// Drifts along `angle` while it slows; at age 120 it acts by its mode.
void vtl_Object_oQueenAttack3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_yscale(self) = image_xscale(self);
    step2(self) += 1;
    angle2(self) += 2;
    if (spd(self) > 0) spd(self) -= 0.0195;
    motion_set(self, other, angle(self), spd(self));

    const bool split = QueenMode(self, "nondanmaku"), bomb = QueenMode(self, "explosion"),
               spray = QueenMode(self, "danmaku");
    if (step2(self) == 120 && split) {
        QueenPlay(self, other, sndRudodozAppear);
        QueenShakeScreen(self, other, 10);
        const Value a = instance_create(self, other, x(self) - 16, y(self) + 8, oQueenAttack2);
        const Value b = instance_create(self, other, x(self) + 16, y(self) + 8, oQueenAttack2);
        const Value c = instance_create(self, other, x(self), y(self) - 8, oQueenAttack2);
        // Each of the three vanishes 40 steps later.
        step2(a) = 60;
        step2(b) = 60;
        step2(c) = 60;
        flag(self) = 1;
    }
    if ((step2(self) == 120 || step2(self) == 130) && bomb) {
        instance_create(self, other, x(self) - 8, y(self) - 8, purplechargefxring);
        instance_create(self, other, x(self) - 8, y(self) - 8, oFxRedCircle);
    }
    if (step2(self) == 170 && bomb) {
        instance_create(self, other, x(self), y(self), oQueenMegaBomb);
        flag(self) = 1;
    }
    if (step2(self) == 120 && spray) QueenPlay(self, other, sndRudodozAppear);
    if (mod(step2(self), 5) == 1 && step2(self) > 120 && spray) {
        QueenShakeScreen(self, other, 5);
        instance_create(self, other, x(self), y(self), oQueenDanmaku);
    }
    if (step2(self) == 500) flag(self) = 1;
    QueenFadeOnFlag(self, other, 0.1);
    QueenLeaveRoom(self, other);
}

// Circles the first form at `radius` around a point 24 below her, at `angle` in radians;
// launched (slowly, along the orbit's direction) when its `step2` is -50.
void vtl_Object_oQueenAttack4_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_yscale(self) = image_xscale(self);
    QueenFadeIn(self);
    if (instance_exists(self, other, oQueenBoss1) && fly(self) == 0) {
        target(self) = oQueenBoss1;
        x(self) = x(oQueenBoss1) + radius(self) * cos(angle(self));
        y(self) = y(target(self)) + 24 + radius(self) * sin(angle(self));
    }
    if (step2(self) == -50) {
        fly(self) = 1;
        motion_set(self, other, (angle(self) + moving(self)) * 180 / kPi, 0.05);
    }
    step2(self) += 1;
    angle2(self) += 1;
    if (step2(self) == 100) flag(self) = 1;
    QueenFadeOnFlag(self, other, 0.1);
    QueenLeaveRoom(self, other);
}

void vtl_Object_oQueenTriangleExpBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

// A burst every third step (the first at once, the last at 100, 34 in all) and the
// explosion sound every seventh (15 in all).
void vtl_Object_oQueenTriangleExpBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 7) == 1) QueenPlay(self, other, sndExplosion);
    if (mod(step(self), 3) == 1) {
        QueenShakeScreen(self, other, 6);
        const Value right = random(24);
        const Value left = random(24);
        rdm1(self) = right - left;
        const Value down = random(24);
        const Value up = random(24);
        rdm2(self) = down - up;
        const Value puff = instance_create(self, other, x(self) + rdm1(self), y(self) + rdm2(self),
                                           oQueenExplosion1);
        dir(puff) = random(360);
        instance_create(self, other, x(self) + rdm1(self), y(self) + rdm2(self), oQueenAttack2);
    }
    if (step(self) == 100) instance_destroy(self, other);
}

void vtl_Object_oQueenExplosion1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    speed_gravity(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 0;
    image_speed(self) = 0.2;
    image_alpha(self) = 1;
    spd(self) = 1;
}

// Moves along `dir` at the speed before this step's brake; from its sixth frame it collides
// with nothing.
void vtl_Object_oQueenExplosion1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    motion_set(self, other, dir(self), spd(self));
    if (spd(self) > 0) spd(self) -= 0.05;
    image_xscale(self) -= 0.015;
    image_yscale(self) = image_xscale(self);
    if (image_index(self) >= 5) mask_index(self) = sNothing;
    if (image_xscale(self) < 0) instance_destroy(self, other);
}

// Harmless while its `dmg` stays 0.
void vtl_Object_oQueenExplosion1_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oQueenExplosion1_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oQueenExplosion1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, kBlendAdditive);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, kBlendNormal);
}

void vtl_Object_oQueenRotatingTriangle_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0;
    alphamax(self) = random(0.5) + 0.5;
    t(self) = random(kTwoPi);
    amplitude(self) = 64;
    centerX(self) = x(self);
    x(self) = centerX(self) + amplitude(self) * sin(t(self));
    spd(self) = 1;
    angle2(self) = 0;
    z(self) = 0;
    image_xscale(self) = 1;
    image_yscale(self) = 1;
}

// One turn in about 628 steps; nearer (larger, in front of the second form) while cos(`t`)
// is above 0. Without the second form it keeps the depth it has.
void vtl_Object_oQueenRotatingTriangle_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (image_alpha(self) < alphamax(self)) image_alpha(self) += 0.1;
    angle2(self) += 0.5;
    t(self) += spd(self) * 0.01;
    x(self) = centerX(self) + amplitude(self) * sin(t(self));
    z(self) = cos(t(self)) * 0.25 + 0.25;
    image_xscale(self) = z(self) + 0.5;
    image_yscale(self) = z(self) + 0.5;
    if (instance_exists(self, other, oQueenBoss2))
        depth(self) = depth(oQueenBoss2) - z(self) + 0.25;
}

void vtl_Object_oQueenRotatingTriangle_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, kBlendAdditive);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle2(self), kWhite,
                    image_alpha(self));
    draw_set_blend_mode(self, other, kBlendNormal);
    texture_set_interpolation(self, other, false);
}
