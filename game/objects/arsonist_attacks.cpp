// The Arsonist's damaging objects: the invisible hit box of his whip, which rides on him for
// one lash and strikes only while its frames 10 to 12 are shown; the fire balls he throws in a
// spray, which bounce about and fade after 180 steps; the hovering orbs that, once the player
// comes near, burst into a fire pillar and pull him to their place; and the fire pillar that
// hangs from the top of the room and sheds small flames. All of them hurt the player by touch
// and let the player's attacks pass through them.
#include "melee_boxes.h"
#include "shaken_body.h"
#include "tumble.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), ystart("ystart"), visible("visible"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), hspeed("hspeed"), alarm("alarm");
const Var parent("parent"), dmg("dmg"), facing("facing"), freeze("freeze"), shake_max("shake_max"),
    angle("angle"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    sound_flag("sound_flag"), step("step"), step2("step2"), flag("flag"), f("f"), r("r"), i("i"),
    scale("scale"), countdown("countdown"), solid_ignore("solid_ignore"), y_bounce("y_bounce"),
    speed_gravity("speed_gravity"), skull_rdm("skull_rdm"), myson("myson");
const Var mytarget("mytarget"), sprite("sprite"), frame("frame"), xscale("xscale"),
    yscale("yscale"), depthh("depthh"), clr("clr");
const Var sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr double kNormal = 0, kAdditive = 1;

// Hits from the player's weapons and from damage-all hazards are ignored.
void Untouchable(CInstance* self) {
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
}

// A point `spread` pixels about (x, y - 32): the two draws of the y offset come before the
// two of the x offset.
void ScatterAbout(CInstance* self, CInstance* other, const Value& spread, int32_t object) {
    const Value down = random(spread);
    const Value up = random(spread);
    const Value right = random(spread);
    const Value left = random(spread);
    instance_create(self, other, x(self) + right - left, y(self) + down - up - 32, object);
}

// ---- The whip's hit box -----------------------------------------------------------------

// Frames of the lash: the sound a few steps before the first one that strikes.
constexpr double kWhipSoundFrame = 10;

void WhipCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    visible(self) = sys_debug(global);
    dmg(self) = 17;
    parent(self) = kNoone;
    sprite_index(self) = sArsonistWhipHitbox;
    mask_index(self) = sArsonistWhipHitbox;
    image_speed(self) = 0.2;
    Untouchable(self);
    sound_flag(self) = 0;
}

// The parent's step does not run for the hit box.
void WhipStep(CInstance* self, CInstance* other) {
    if (ceil(image_index(self)) == kWhipSoundFrame && sound_flag(self) == 0) {
        Call(vtl_Script_playSound, self, other, sndArsonistWhip);
        sound_flag(self) = 1;
    }
}

// After the boss's own step: the hit box takes his place and facing; with him gone it stays.
void WhipEndStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    FollowOwner(self, other);
}

void WhipDraw(CInstance* self, CInstance* other) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, 0, kWhite, 1);
    DrawDebugMask(self, other, image_angle(self));
}

// ---- The fire ball ----------------------------------------------------------------------

constexpr double kBallHarmfulSteps = 180;
constexpr double kGlowSize = 0.6, kGlowGrowth = 0.02, kBallFade = 0.02;

void BallCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    r(self) = 0;
    Untouchable(self);
    dmg(self) = 10;
    f(self) = 1;
    mask_index(self) = sprite_index(self);
    y_bounce(self) = 0.85;
    speed_gravity(self) = 0.5;
    countdown(self) = 0;
    solid_ignore(self) = place_meeting(self, other, x(self), y(self), oSolid) ? 1 : 0;
    alarm(self)[0] = kBallHarmfulSteps;
}

void BallAlarm(CInstance* self) {
    countdown(self) = 1;
    dmg(self) = 0;
}

// Bounces about like a thrown coin (passing through solids while it was made in one); once
// its alarm rang it fades out over 50 steps and goes in the step after.
void BallStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    r(self) = Call(vtl_Script_approach, self, other, r(self), kGlowSize, kGlowGrowth);
    Tumble(self, other);
    if (countdown(self) == 1) {
        if (f(self) <= 0)
            instance_destroy(self, other);
        else
            f(self) -= kBallFade;
    }
}

// A growing glow under the ball (fully faded half-way through the ball's own fade).
void BallDraw(CInstance* self, CInstance* other) {
    draw_set_blend_mode(self, other, kAdditive);
    draw_sprite_ext(self, other, sArsonistFx1, -1, x(self), y(self), r(self), r(self), 0, kWhite,
                    f(self) - 0.5);
    draw_set_alpha(self, other, 1);
    draw_set_colour(self, other, kWhite);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, f(self));
    draw_set_blend_mode(self, other, kNormal);
    DrawDebugMask(self, other, angle(self));
}

// ---- The hovering orb -------------------------------------------------------------------

constexpr double kBob = 16, kBobSlowness = 10;
constexpr double kNear = 50;
constexpr double kOrbLifetime = 1000;
constexpr double kBrake = 0.25, kHoverBrake = 0.1;
constexpr double kBurstAt = 70;
constexpr double kBurstSpread = 16;
constexpr int kBurstPuffs = 30, kBurstSmoke = 10, kBurstFires = 3;
constexpr double kFireLine = 180;

void OrbCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    Untouchable(self);
    dmg(self) = 10;
    step2(self) = 0;
    step(self) = 0;
    f(self) = 1;
    flag(self) = 0;
    mask_index(self) = sprite_index(self);
}

// A reddish, slightly smaller after-image of every Arsonist where he stands, then every one
// of them moved above the burst.
void PullBoss(CInstance* self, CInstance* other) {
    const Value here = x(self);
    for (With w(self, other, oArsonistBoss); w.Next();) {
        myson(self) = instance_create(self, other, x(self), y(self), oTrailFx_BmAdd);
        const Value copy = myson(self);
        mytarget(copy) = id(self);
        sprite(copy) = sprite_index(self);
        frame(copy) = 1;
        angle(copy) = angle(self);
        xscale(copy) = image_xscale(self) * 0.9;
        yscale(copy) = image_yscale(self) * 0.9;
        depthh(copy) = 2;
        clr(copy) = make_colour_rgb(181, 74, 74);
    }
    if (static_cast<bool>(instance_exists(self, other, oArsonistBoss)))
        x(oArsonistBoss) = ceil(here);
}

// A pillar from the top of the room, explosions and smoke about the orb, three flames on the
// arena's floor line, and the boss pulled over; the orb is spent.
void Burst(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndExplosion);
    Call(vtl_Script_shakeScreen, self, other, 30);
    skull_rdm(self) = kBurstSpread;
    const Value right = random(skull_rdm(self));
    const Value left = random(skull_rdm(self));
    instance_create(self, other, x(self) + right - left, 0, oArsonistPillar);
    for (int n = 0; n < kBurstPuffs; ++n)
        ScatterAbout(self, other, skull_rdm(self), oFxB);
    for (int n = 0; n < kBurstSmoke; ++n)
        ScatterAbout(self, other, skull_rdm(self), oSmokeCloud);
    for (int n = 0; n < kBurstFires; ++n) {
        const Value back = random(32);
        const Value on = random(8);
        instance_create(self, other, x(self) - back + on, kFireLine, oFire);
    }
    PullBoss(self, other);
    instance_destroy(self, other);
}

// Drifts with a bob about its creation line. Once the player came within 50 pixels it is
// committed: it brakes, shows the charge and bursts in its 70th step from then.
void OrbStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    step(self) += 1;
    y(self) = ystart(self) + kBob * sin(step(self) / kBobSlowness);
    if (step(self) == kOrbLifetime) instance_destroy(self, other);
    if (static_cast<bool>(instance_exists(self, other, oPlayer)) &&
        point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kNear)
        flag(self) = 1;
    if (flag(self) == 1) {
        hspeed(self) = Call(vtl_Script_approach, self, other, hspeed(self), 0, kBrake);
        step(self) = Call(vtl_Script_approach, self, other, step(self), 0, kHoverBrake);
        step2(self) += 1;
    }
    if (step2(self) == 1) {
        instance_create(self, other, x(self) - 8, y(self) - 16, chargefx1);
        instance_create(self, other, x(self) - 8, y(self) - 16, chargefxring);
    }
    if (step2(self) == kBurstAt) Burst(self, other);
}

void OrbDraw(CInstance* self, CInstance* other) {
    draw_set_blend_mode(self, other, kAdditive);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, f(self));
    draw_set_blend_mode(self, other, kNormal);
    DrawDebugMask(self, other, angle(self));
}

// ---- The fire pillar --------------------------------------------------------------------

// Thirteen segments of 16 pixels down from its y; harmful from its creation until step 99,
// then fading; a flame every tenth step from the first.
constexpr double kSegments = 13, kSegmentHeight = 16;
constexpr double kFlameEvery = 10;
constexpr double kPillarHarmfulSteps = 100;
constexpr double kPillarFade = 0.1, kPillarWidening = 0.05;

void PillarCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    Untouchable(self);
    dmg(self) = 15;
    scale(self) = 0;
    step(self) = 0;
    f(self) = 0;
    image_yscale(self) = kSegments;
    mask_index(self) = sprite_index(self);
}

void PillarStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    step(self) += 1;
    if (mod(step(self), kFlameEvery) == 1) {
        const Value height = random(image_yscale(self) * kSegmentHeight);
        instance_create(self, other, x(self), y(self) + height, oArsonistPillarFx);
    }
    if (step(self) < kPillarHarmfulSteps) {
        if (f(self) < 1) f(self) += kPillarFade;
        scale(self) = Call(vtl_Script_approach, self, other, scale(self), 1, kPillarWidening);
    } else {
        dmg(self) = 0;
        f(self) -= kPillarFade;
        if (f(self) < 0) instance_destroy(self, other);
    }
}

// Each segment twice, the mirrored copy fainter, so the flame widens about x.
void PillarDraw(CInstance* self, CInstance* other) {
    draw_set_blend_mode(self, other, kAdditive);
    for (i(self) = 0; i(self) < image_yscale(self); i(self) += 1) {
        const Value at = y(self) + kSegmentHeight * i(self);
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), at,
                        scale(self), 1, 0, kWhite, f(self) * 0.5);
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), at,
                        -scale(self), 1, 0, kWhite, f(self) * 0.25);
    }
    draw_set_blend_mode(self, other, kNormal);
    DrawDebugMask(self, other, angle(self));
}

} // namespace

void vtl_Object_oArsonistWhipAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    WhipCreate(self, other);
}
void vtl_Object_oArsonistWhipAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    WhipStep(self, other);
}
void vtl_Object_oArsonistWhipAttack_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    WhipEndStep(self, other);
}
void vtl_Object_oArsonistWhipAttack_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}
void vtl_Object_oArsonistWhipAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    WhipDraw(self, other);
}

void vtl_Object_oArsonistBall_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BallCreate(self, other);
}
void vtl_Object_oArsonistBall_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    BallAlarm(self);
}
void vtl_Object_oArsonistBall_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BallStep(self, other);
}
void vtl_Object_oArsonistBall_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
void vtl_Object_oArsonistBall_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BallDraw(self, other);
}

void vtl_Object_oArsonistProjectile_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    OrbCreate(self, other);
}
void vtl_Object_oArsonistProjectile_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    OrbStep(self, other);
}
void vtl_Object_oArsonistProjectile_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
void vtl_Object_oArsonistProjectile_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    OrbDraw(self, other);
}

void vtl_Object_oArsonistPillar_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PillarCreate(self, other);
}
void vtl_Object_oArsonistPillar_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PillarStep(self, other);
}
void vtl_Object_oArsonistPillar_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
void vtl_Object_oArsonistPillar_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PillarDraw(self, other);
}
