// Three more attacks of the Queen fight. The danmaku triangle flies out on a widening spiral
// (turning away from the view's centre line it starts on) and fades after 400 steps. The
// hopping ball rises, drifts sideways toward the speed its creator gave it and bursts into
// five dark puffs where it lands. The ring is a spawner that follows the Queen's first form
// 32 pixels below her and turns twenty glowing balls on two crossed, tilted orbits; the balls
// only show, they never hurt.
#include "vtl.h"

#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), view_xview("view_xview");
const Var dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    speed_gravity("speed_gravity"), x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"),
    step("step"), angle("angle"), radius("radius"), angle2("angle2"), anglevalue("anglevalue"),
    flag("flag"), hv("hv"), dir("dir"), parent("parent"), phase("phase");
const Var radiusX("radiusX"), radiusY("radiusY"), radiusZ("radiusZ"), tilt("tilt"),
    rotSpeed("rotSpeed"), ballsN("ballsN"), ballsL("ballsL"), ballsR("ballsR");

constexpr double kWhite = 16777215;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kNoone = -4;

void DanmakuGlow(CInstance* self, CInstance* other, const Value& turn, const Value& alpha) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), turn, kWhite, alpha);
}

void BallGlow(CInstance* self, CInstance* other, double size, double alpha) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self) * size, image_yscale(self) * size, 0, kWhite,
                    image_alpha(self) * alpha);
}

// Places one ball of the ring (a ball already gone is skipped): `side` 1 for the pair's
// first ball, on the down-right diagonal, -1 for its mirror on the up-right one.
void PlaceRingBall(CInstance* self, CInstance* other, const Value& ball, double side,
                   const Value& s, const Value& c) {
    const Value bx = x(self) + radiusX(self) * s;
    const Value by = y(self) + side * radiusY(self) * s + tilt(self) * c;
    const Value k = radiusZ(self) * c + 1;
    for (With w(self, other, ball); w.Next();) {
        x(self) = bx;
        y(self) = by;
        image_xscale(self) = k;
        image_yscale(self) = k;
        depth(self) = -k;
    }
}

} // namespace

// ---- The danmaku triangle ----------------------------------------------------------------

// Turns left (counter-clockwise) when made left of the view's centre, right otherwise.
void vtl_Object_oQueenDanmaku_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_speed(self) = 0.175;
    image_alpha(self) = 0.75;
    image_xscale(self) = 0.5;
    image_yscale(self) = image_xscale(self);
    dmg(self) = 15;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    angle(self) = 0;
    radius(self) = 0;
    angle2(self) = 0;
    flag(self) = 0;
    anglevalue(self) = x(self) < view_xview(self)[0] + 160 ? 4 : -4;
}

// 4 degrees a turn and 0.02 pixels more each step; fades from its 400th step and is gone in
// its 407th. It stays however far it flies.
void vtl_Object_oQueenDanmaku_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_yscale(self) = image_xscale(self);
    angle2(self) += 1;
    if (angle2(self) == 400) flag(self) = 1;
    angle(self) += anglevalue(self);
    radius(self) += 0.02;
    const Value heading = degtorad(angle(self));
    x(self) += cos(heading) * radius(self);
    y(self) -= sin(heading) * radius(self);
    if (flag(self) == 1) image_alpha(self) -= 0.1;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oQueenDanmaku_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

// Two copies turning opposite ways, the second at half the alpha.
void vtl_Object_oQueenDanmaku_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    DanmakuGlow(self, other, angle2(self), image_alpha(self));
    DanmakuGlow(self, other, -angle2(self), image_alpha(self) * 0.5);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}

// ---- The hopping ball --------------------------------------------------------------------

// `hv`, the sideways speed it eases toward, is its creator's to set; until then it is 0.
void vtl_Object_oQueen3BallAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_alpha(self) = 0.9;
    speed_gravity(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 17;
    step(self) = 0;
    hv(self) = 0;
}

// Hops at 4 in its first step, the rise braked by 0.05 a step beside the world's gravity;
// where it lands it bursts (it still moves once in that step before it goes).
void vtl_Object_oQueen3BallAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1) y_vel(self) = -4;
    x_vel(self) =
        Call(vtl_Script_approach, self, other, x_vel(self), hv(self), abs(hv(self)) / 250 + 0.01);
    if (y_vel(self) < 0) y_vel(self) = Call(vtl_Script_approach, self, other, y_vel(self), 0, 0.05);
    if (grounded(self) > 0.5) {
        Call(vtl_Script_shakeScreen, self, other, 20);
        Call(vtl_Script_playSound, self, other, sndExplosion);
        for (int32_t i = 0; i < 5; ++i) {
            const Value puff = instance_create(self, other, x(self), y(self), oQueenExplosion1);
            dir(puff) = random(360);
        }
        instance_destroy(self, other);
    }
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

void vtl_Object_oQueen3BallAttack_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

// A faint halo 1.7 times its size, then the ball.
void vtl_Object_oQueen3BallAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    BallGlow(self, other, 1.7, 0.25);
    BallGlow(self, other, 1, 1);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}

// ---- The ring of balls -----------------------------------------------------------------

// Twenty balls made in pairs at its own position. `parent`, the instance it follows, is its
// creator's to set; until then it names none.
void vtl_Object_oQueen2BallBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = 0;
    radiusX(self) = 32;
    radiusY(self) = radiusX(self);
    radiusZ(self) = 0.2;
    tilt(self) = 8;
    rotSpeed(self) = 0.2;
    ballsN(self) = 10;
    parent(self) = kNoone;
    for (int32_t i = 0; i < ballsN(self).Int(); ++i) {
        ballsL(self)[i] = instance_create(self, other, x(self), y(self), oQueen2Ball);
        ballsR(self)[i] = instance_create(self, other, x(self), y(self), oQueen2Ball);
    }
}

// Follows its parent while there is one, and goes once the parent's `phase` is 1 (placing
// the balls one last time: they stay where they are). A ball of a pair at angle a runs at
// (radiusX sin a, +-radiusY sin a + tilt cos a) from the centre, scaled and brought forward
// by 1 + radiusZ cos a; the ring turns by rotSpeed / 2 pi radians a step.
void vtl_Object_oQueen2BallBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, parent(self))) {
        x(self) = x(parent(self));
        y(self) = y(parent(self)) + 32;
        if (phase(parent(self)) == 1) instance_destroy(self, other);
    }
    const int32_t count = ballsN(self).Int();
    for (int32_t i = 0; i < count; ++i) {
        const Value a = step(self) / kTwoPi * rotSpeed(self) + kTwoPi / ballsN(self) * i;
        const Value s = sin(a);
        const Value c = cos(a);
        PlaceRingBall(self, other, ballsL(self)[i], 1, s, c);
        PlaceRingBall(self, other, ballsR(self)[i], -1, s, c);
    }
    step(self) += 1;
}

void vtl_Object_oQueen2Ball_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0;
}

// Fades in to 0.3 over its first six draws.
void vtl_Object_oQueen2Ball_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (image_alpha(self) < 0.3) image_alpha(self) += 0.05;
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw_self(self, other);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}
