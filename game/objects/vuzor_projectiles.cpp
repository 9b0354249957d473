// The Vuzor boss's four projectiles. The homing shot hangs where it is made, fires once at
// the player's spot at its 60th step and bursts on a solid or off the screen; the ball is
// launched on a diagonal, slows down, then dashes at the player and fizzles out or (swaying)
// falls for good; the spiral bullet of the bullet curtain traces one widening spiral; the ring
// bullet flies as its creator sent it until it leaves the room. All four hurt the player by
// touch, let the player's attacks pass through and survive a hit; their parent's step never
// runs for them, so hit points play no part.
#include "shaken_body.h"
#include "trail_copies.h"
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_alpha("image_alpha"), image_blend("image_blend"),
    hspeed("hspeed"), vspeed("vspeed"), room_width("room_width"), room_height("room_height"),
    view_yview("view_yview");
const Var dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    x_vel("x_vel"), y_vel("y_vel"), meeting("meeting"), step("step"), scale("scale"), spd("spd"),
    launch_dir("launch_dir"), sinn("sinn"), step2("step2"), angle("angle"), radius("radius"),
    type("type"), papa("papa");

constexpr double kWhite = 16777215;
constexpr double kTrailColour = 181 + 74 * 256 + 74 * 65536; // RGB(181, 74, 74)

// Fields: the object, the sound at its creation (-1: none), its collision mask (-1: its own
// sprite) and its damage on touch.
struct Projectile {
    int32_t object;
    int32_t sound;
    int32_t mask;
    double dmg;
};
constexpr Projectile kProjectiles[] = {
    {oChoirHoming, sndChoirAttack1, sChoirAttack1Mask, 10},
    {oChoirBall1, sndChoirAttack1, -1, 20},
    {oChoirDanmaku, sndChoirAttack2, -1, 18},
    {oChoirDanmaku2, -1, -1, 5},
};

const Projectile& Row(int32_t object) {
    for (const Projectile& p : kProjectiles)
        if (p.object == object) return p;
    return kProjectiles[0];
}

// The set-up the four share on top of the enemy parent's: harmless to hit, harmful to touch.
void ProjectileCreate(CInstance* self, CInstance* other, int32_t object) {
    const Projectile& p = Row(object);
    event_inherited(self, other);
    if (p.sound >= 0) Call(vtl_Script_playSound, self, other, p.sound);
    if (p.mask >= 0)
        mask_index(self) = p.mask;
    else
        mask_index(self) = sprite_index(self);
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = p.dmg;
    step(self) = 0;
}

// The frame before `image_index`, truncated toward zero; -1 draws the present frame.
Value PreviousFrame(CInstance* self) {
    return std::trunc((image_index(self) - 1).Real());
}

// An additive after-image in the trail colour, laid at `layer` (oTrailFx_BmAdd's `depthh`).
void LeaveTrail(CInstance* self, CInstance* other, const Value& layer) {
    MakeTrailCopy(self, other, oTrailFx_BmAdd,
                  {image_angle(self), image_xscale(self), image_yscale(self), layer, kTrailColour});
}

// The two bullets' draw: the sprite added to the screen, then the debug view.
void BulletDraw(CInstance* self, CInstance* other) {
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    DrawDebugMask(self, other, image_angle(self), 0.5, FirstRoll::Y);
}

void HitPlayer(CInstance* self, CInstance* other) {
    Call(vtl_Script_playerHit, self, other);
}

// ---- The homing shot --------------------------------------------------------------------

constexpr double kHomingFires = 60, kHomingSpeed = 6;

void HomingBurst(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndExplosion);
    Call(vtl_Script_shakeScreen, self, other, 25);
    const int32_t sparks = (5 + irandom(2)).Int();
    for (int32_t i = 0; i < sparks; ++i) {
        const Value more = random(8);
        const Value less = random(8);
        instance_create(self, other, x(self) + more - less, y(self) + 8, oChoirFx2);
    }
    instance_destroy(self, other);
}

// ---- The ball ---------------------------------------------------------------------------

// Launch velocities by `launch_dir` 1 to 4, in units of `spd`: up-right, up-left, down-left,
// down-right.
struct Launch {
    double h, v;
};
constexpr Launch kLaunches[] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};

constexpr double kBallLaunches = 2, kBallBrakes = 10, kBallTurns = 100, kBallDashEnds = 120,
                 kBallEnds = 200;

void BallLaunch(CInstance* self) {
    for (int32_t dir = 1; dir <= 4; ++dir) {
        if (!(launch_dir(self) == dir)) continue;
        const Launch& l = kLaunches[dir - 1];
        hspeed(self) = spd(self) * l.h;
        vspeed(self) = spd(self) * l.v;
    }
}

} // namespace

// ---- Creates ----------------------------------------------------------------------------

void vtl_Object_oChoirHoming_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ProjectileCreate(self, other, oChoirHoming);
    instance_create(self, other, x(self) - 8, y(self) - 8, chargefxring);
    scale(self) = 1;
}

// `launch_dir` and `sinn` are the creator's to set.
void vtl_Object_oChoirBall1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ProjectileCreate(self, other, oChoirBall1);
    launch_dir(self) = 0;
    spd(self) = 3;
    step2(self) = 0;
    sinn(self) = 0;
}

// `type` 1, the spiral, is the creator's to set.
void vtl_Object_oChoirDanmaku_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ProjectileCreate(self, other, oChoirDanmaku);
    angle(self) = 0;
    radius(self) = 0;
}

// The boss nearest at its birth steers it; its motion is the creator's.
void vtl_Object_oChoirDanmaku2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ProjectileCreate(self, other, oChoirDanmaku2);
    papa(self) = instance_nearest(self, other, x(self), y(self), oChoirBoss);
}

// ---- Steps ------------------------------------------------------------------------------

// Still until step 60, then straight at where the player stood, never steered again (with no
// player then, never). Bursts on a solid, more than 32 px above the view or 16 below the room.
void vtl_Object_oChoirHoming_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    step(self) += 1;
    if (mod(step(self), 4) == 1) scale(self) = 1 + random(0.5);
    if (step(self) == kHomingFires && instance_exists(self, other, oPlayer)) {
        const Value d = degtorad(point_direction(x(self), y(self), x(oPlayer), y(oPlayer)));
        spd(self) = kHomingSpeed;
        x_vel(self) = cos(d) * kHomingSpeed;
        y_vel(self) = -sin(d) * spd(self);
    }
    if (static_cast<bool>(meeting(self)) || y(self) < view_yview(self)[0] - 32 ||
        y(self) > room_height(self) + 16)
        HomingBurst(self, other);
}

// Moved by the built-in motion: launched at step 2, braked by 0.1 per axis from step 10;
// from step 100 either dashes at the player for 20 steps and fizzles at 200 (`sinn` 0) or
// falls 2 px a step swaying, `launch_dir` 2 mirroring the others (`sinn` 1), for good.
void vtl_Object_oChoirBall1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == kBallLaunches) BallLaunch(self);
    if (step(self) >= kBallBrakes) {
        hspeed(self) = Call(vtl_Script_approach, self, other, hspeed(self), 0, 0.1);
        vspeed(self) = Call(vtl_Script_approach, self, other, vspeed(self), 0, 0.1);
    }
    if (step(self) == kBallTurns) Call(vtl_Script_playSound, self, other, sndChoirAttack2);
    if (step(self) >= kBallTurns && step(self) < kBallDashEnds && sinn(self) == 0 &&
        instance_exists(self, other, oPlayer)) {
        const Value d = point_direction(x(self), y(self), x(oPlayer), y(oPlayer) - 32);
        motion_set(self, other, d, 3);
    }
    if (step(self) >= kBallTurns && sinn(self) == 1) {
        step2(self) += 1;
        y(self) += 2;
        if (launch_dir(self) == 2)
            x(self) += sin(step2(self) / 25);
        else
            x(self) -= sin(step2(self) / 25);
    }
    if (step(self) == kBallEnds && sinn(self) == 0) {
        Call(vtl_Script_shakeScreen, self, other, 20);
        instance_destroy(self, other);
    }
    if (mod(step(self), 5) == 1) LeaveTrail(self, other, depth(self) == -1 ? 1 : 0);
}

// 4 degrees more heading and 0.075 px more stride each step (`type` 1); its 251st step still
// moves and leaves its trail before it goes.
void vtl_Object_oChoirDanmaku_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (type(self) == 1) {
        angle(self) += 4;
        radius(self) += 0.075;
        if (step(self) == 250) instance_destroy(self, other);
    }
    const Value heading = degtorad(angle(self));
    x(self) += cos(heading) * radius(self);
    y(self) -= sin(heading) * radius(self);
    step(self) += 1;
    if (mod(step(self), 2) == 1) LeaveTrail(self, other, -1);
}

// Gone at its 1000th step or more than 8 px outside the room.
void vtl_Object_oChoirDanmaku2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1000) instance_destroy(self, other);
    if (x(self) > room_width(self) + 8 || x(self) < -8 || y(self) > room_height(self) + 8 ||
        y(self) < -8)
        instance_destroy(self, other);
}

// ---- Touching the player ----------------------------------------------------------------
// (The homing shot keeps the enemy parent's.)

void vtl_Object_oChoirBall1_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    HitPlayer(self, other);
}
void vtl_Object_oChoirDanmaku_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    HitPlayer(self, other);
}
void vtl_Object_oChoirDanmaku2_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    HitPlayer(self, other);
}

// ---- Draws ------------------------------------------------------------------------------

// A faint plain copy of the previous frame, then glows added at the flickering `scale`.
void vtl_Object_oChoirHoming_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value a = image_alpha(self);
    const Value previous = PreviousFrame(self);
    const Value s = scale(self);
    draw_set_blend_mode(self, other, 0);
    draw_sprite_ext(self, other, sprite_index(self), previous, x(self), y(self), 1, 1, 0, kWhite,
                    a * 0.25);
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sChoirExtraFx, 0, x(self), y(self), s, s, 0, kWhite, a * 0.25);
    draw_sprite_ext(self, other, sprite_index(self), previous, x(self), y(self), s, s, 0, kWhite,
                    a * 0.5);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self), s, s, 0,
                    kWhite, a * 0.5);
    draw_sprite_ext(self, other, sChoirExtraFx, 0, x(self), y(self), s, s, 0, kWhite, a * 0.25);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
    DrawDebugMask(self, other, image_angle(self), 0.5, FirstRoll::Y);
}

// Frame 0 on whole pixels, added to the screen; no debug view.
void vtl_Object_oChoirBall1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), 0, round(x(self)), round(y(self)), 1, 1, 0,
                    image_blend(self), image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}

void vtl_Object_oChoirDanmaku_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BulletDraw(self, other);
}
void vtl_Object_oChoirDanmaku2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BulletDraw(self, other);
}
