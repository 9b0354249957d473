// The lantern wanderer: a walking swordsman with a shield and a lamp. Unaware, it patrols its
// platform and waits at each ledge or wall before walking back. Once it has noticed the
// player it walks at them, turning every 30 steps, and in sword reach alternates between a
// slash (which may chain into a second one) and raising its shield. The shield blocks blows
// from the front and rebounds arrows; blows from behind and piercing attacks still hurt. The
// lamp it carries is moved to a set place for each frame of each pose. Dying, it drops its
// lantern unless it is wedged under a solid.
#include "vtl.h"

#include <cstdint>
#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), depth("depth"), object_index("object_index"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_blend("image_blend"), alarm("alarm"), room_width("room_width");
const Var hp("hp"), dmg("dmg"), player_collide("player_collide"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    speed_decl("speed_decl"), money_min("money_min"), money_max("money_max"),
    override_hit("override_hit"), shake_max("shake_max"), hurt("hurt"), freeze("freeze"),
    hit("hit"), facing("facing"), x_vel("x_vel"), y_vel("y_vel"), x_meeting("x_meeting"),
    parent("parent");
const Var default_dmg("default_dmg"), alert("alert"), fov_distance("fov_distance"), dir("dir"),
    walk_spd("walk_spd"), state("state"), pause_flag("pause_flag"), step("step"), step2("step2"),
    pattern("pattern"), cooldown("cooldown"), attack_object("attack_object"), sonny("sonny"),
    canbeep("canbeep"), shakeshake("shakeshake"), aframe("aframe");
// The attacker's.
const Var phase("phase");
const Var sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kWalk = 0.5;
constexpr double kPause = 120;
// The band it sees in and the box its sword reaches: from 8 pixels behind, 32 to 64 below.
constexpr double kBehind = 8, kBandTop = 32, kBandBottom = 64, kReach = 96;
constexpr double kTurnEvery = 30;
constexpr double kCycle = 240;
// Pattern values: the shield, the slash.
constexpr double kShield = 1, kSlash = 2;
constexpr double kShieldTime = 100, kSlashTime = 200, kRecover = 100, kAfterSlash = -100;
constexpr double kBeepPause = 15, kRecoil = 10;
// Where the lamp is made: ahead of the hand and down at the hip.
constexpr double kLampAhead = 10, kLampDown = 31;
// The solid test above it for the dropped lantern.
constexpr double kDropHalfWidth = 16, kDropHeight = 48;
constexpr double kWhite = 16777215;

const VarValue kStart[] = {
    {&hp, 7},
    {&default_dmg, 5},
    {&dmg, 5},
    {&alert, 0},
    {&fov_distance, 240},
    {&walk_spd, kWalk},
    {&state, 1},
    {&pause_flag, 0},
    {&step, 0},
    {&step2, 0},
    {&pattern, 1},
    {&cooldown, 0},
    {&attack_object, kNoone},
    {&player_collide, 1},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&speed_decl, 0.015},
    {&money_min, 7},
    {&money_max, 10},
    {&override_hit, 1},
    {&canbeep, 1},
    {&shakeshake, 0},
    {&image_speed, 0.2},
};

// The lamp's place by pose and frame (`aframe`, -1 right after a restart): x is mirrored by
// `facing`. A frame with no row leaves the lamp where it was; the far offsets hide it.
constexpr uint32_t Frames(std::initializer_list<int> frames) {
    uint32_t set = 0;
    for (int f : frames)
        set |= 1u << (f + 1);
    return set;
}
constexpr uint32_t kAnyFrame = ~0u;
constexpr double kHideX = -4800, kHideY = 3200;

struct LampSpot {
    int32_t sprite;
    uint32_t frames;
    double dx, dy;
};
const LampSpot kLampSpots[] = {
    {sLanternWandererSlash1, Frames({1}), -17, 0},
    {sLanternWandererSlash1, Frames({2}), -44, 20},
    {sLanternWandererSlash1, Frames({3}), -48, 32},
    {sLanternWandererSlash1, Frames({4, 5, 6}), -50, 37},
    {sLanternWandererSlash1, Frames({7, 8}), kHideX, kHideY},
    {sLanternWandererSlash1, Frames({10}), -56, 40},
    {sLanternWandererSlash1, Frames({12}), -60, 48},
    {sLanternWandererSlash1, Frames({13}), -55, 54},
    {sLanternWandererSlash1, Frames({14}), -53, 53},
    {sLanternWandererSlash2, Frames({-1, 0}), -53, 53},
    {sLanternWandererSlash2, Frames({1, 2, 3}), -60, 60},
    {sLanternWandererSlash2, Frames({4, 5}), kHideX, kHideY},
    {sLanternWandererSlash2, Frames({6}), -70, 60},
    {sLanternWandererSlash2, Frames({8, 9}), -68, 60},
    {sLanternWandererShield, kAnyFrame, -28, 12},
    {sLanternWandererHit, kAnyFrame, -10, 0},
    {sLanternWanderer, Frames({-1, 1}), -18, 1},
    {sLanternWanderer, Frames({2, 3}), -19, 2},
    {sLanternWanderer, Frames({4}), -19, 0},
    {sLanternWanderer, Frames({0, 5}), -17, 0},
    {sLanternWandererWalk, Frames({-1, 0}), -22, -2},
    {sLanternWandererWalk, Frames({1, 5, 6}), -20, -2},
    {sLanternWandererWalk, Frames({2, 3, 4}), -18, -2},
};

// The lunges of the slashes: the frames (rounded up) in which it steps forward, and how fast.
struct Lunge {
    int32_t sprite;
    double first, last, speed;
};
constexpr Lunge kLunges[] = {
    {sLanternWandererSlash1, 4, 5, 0.5},
    {sLanternWandererSlash2, 5, 6, 1},
};

bool Exists(CInstance* self, CInstance* other, const Value& who) {
    return static_cast<bool>(instance_exists(self, other, who));
}

void DestroyIfThere(CInstance* self, CInstance* other, const Value& who) {
    if (who == kNoone || !Exists(self, other, who)) return;
    DestroyAll(self, other, who);
}

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

bool Shielding(CInstance* self) {
    return sprite_index(self) == sLanternWandererShield;
}

// The band or box from 8 pixels behind to `ahead` in front, over the lower body.
bool PlayerWithin(CInstance* self, CInstance* other, const Value& ahead) {
    const Value found =
        collision_rectangle(self, other, x(self) - kBehind * facing(self), y(self) + kBandTop,
                            x(self) + ahead * facing(self), y(self) + kBandBottom, oPlayer, 1, 1);
    return !(found == kNoone);
}

// Walks the way `dir` names.
void FollowDir(CInstance* self) {
    walk_spd(self) = kWalk;
    if (dir(self) == "right") {
        x_vel(self) = walk_spd(self);
        facing(self) = 1;
    }
    if (dir(self) == "left") {
        x_vel(self) = -walk_spd(self);
        facing(self) = -1;
    }
}

bool CanGoOn(CInstance* self, CInstance* other) {
    return static_cast<bool>(Call(vtl_Script_canMoveAhead, self, other)) && !(x_meeting(self) >= 1);
}

void WalkPose(CInstance* self, CInstance* other) {
    if (x_vel(self) == 0)
        SetSprite(self, other, sLanternWanderer, 0.1);
    else
        SetSprite(self, other, sLanternWandererWalk, 0.2);
}

void Patrol(CInstance* self, CInstance* other) {
    FollowDir(self);
    if (state(self) == 0) x_vel(self) = 0;
    if (!CanGoOn(self, other) && pause_flag(self) == 0) {
        show_debug_message(self, other, "ALERT: " + string(alert(self)));
        alarm(self)[1] = kPause;
        state(self) = 0;
        x_vel(self) = 0;
        pause_flag(self) = 1;
    }
    WalkPose(self, other);
}

// A slash box on the wanderer, owned by it.
void MakeSlashBox(CInstance* self, CInstance* other, int32_t box) {
    attack_object(self) = instance_create(self, other, x(self), y(self), box);
    parent(attack_object(self)) = id(self);
}

void Decide(CInstance* self, CInstance* other) {
    x_vel(self) = 0;
    pattern(self) += 1;
    if (pattern(self) > 2) pattern(self) = 1;
    if (pattern(self) == kShield) {
        dmg(self) = 0;
        SetSprite(self, other, sLanternWandererShield, 0.2);
        cooldown(self) = kShieldTime;
    } else if (pattern(self) == kSlash) {
        SetSprite(self, other, sLanternWandererSlash1, 0.2);
        MakeSlashBox(self, other, oLanternCarrierAttack1);
        cooldown(self) = kSlashTime;
    }
}

void Approach(CInstance* self, CInstance* other) {
    if (mod(step(self), kTurnEvery) == 1)
        dir(self) = Value(x(oPlayer)) > x(self) ? "right" : "left";
    FollowDir(self);
    if (!CanGoOn(self, other) || static_cast<bool>(Call(vtl_Script_isBlockedAhead, self, other)))
        x_vel(self) = 0;
    WalkPose(self, other);
}

void Combat(CInstance* self, CInstance* other) {
    step(self) += 1;
    if (cooldown(self) > 0)
        cooldown(self) -= 1;
    else
        dmg(self) = default_dmg(self);
    if (Exists(self, other, oPlayer) && cooldown(self) == 0) {
        if (PlayerWithin(self, other, kReach))
            Decide(self, other);
        else
            Approach(self, other);
    }
    if (step(self) == kCycle) step(self) = 0;
}

void Lunges(CInstance* self) {
    for (const Lunge& lunge : kLunges) {
        if (!(sprite_index(self) == lunge.sprite)) continue;
        const Value frame = ceil(image_index(self));
        const bool forward = frame == lunge.first || frame == lunge.last;
        x_vel(self) = forward ? facing(self) * lunge.speed : Value(0);
    }
}

void PlaceLamp(CInstance* self, CInstance* other) {
    aframe(self) = floor(image_index(self) - image_speed(self));
    const Value lamp = sonny(self);
    if (!Exists(self, other, lamp)) return;
    const int frame = aframe(self).Int();
    if (frame < -1 || frame > 30) return;
    for (const LampSpot& spot : kLampSpots) {
        if (!(sprite_index(self) == spot.sprite) || (spot.frames & (1u << (frame + 1))) == 0)
            continue;
        x(lamp) = x(self) + facing(self) * spot.dx;
        y(lamp) = y(self) + spot.dy;
        return;
    }
}

// A blow on the raised shield: the block sound (at most every 15 steps) with a tremble, an
// arrow knocked away, and one use of the attack.
void Block(CInstance* self, CInstance* other) {
    if (canbeep(self) == 1) {
        Call(vtl_Script_playSound, self, other, sndNoDamage);
        canbeep(self) = 0;
        shakeshake(self) = kRecoil;
        alarm(self)[3] = kBeepPause;
    }
    if (object_index(other) == oPlayerProjectile) {
        const Value arrow = instance_create(self, other, x(other), y(other), oReflectedArrow);
        sprite_index(arrow) = sprite_index(other);
        y_vel(arrow) = -3;
        x_vel(arrow) = 2 * facing(other);
    }
    hp(other) -= 1;
}

} // namespace

void vtl_Object_oLanternWander_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
    dir(self) = "right";
    mask_index(self) = sLanternWandererMask;
    SetSprite(self, other, sLanternWandererWalk, 0.2);
    sonny(self) = instance_create(self, other, x(self) + image_xscale(self) * kLampAhead,
                                  y(self) + kLampDown, oLampSmall);
}

void vtl_Object_oLanternWander_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (alert(self) <= 0.5 && (hurt(self) > 0 || hit(self).Int() >= 1)) alert(self) = 1;
    if (Exists(self, other, oPlayer) && alert(self) <= 0.5 &&
        PlayerWithin(self, other, fov_distance(self)))
        alert(self) = 1;
    if (shakeshake(self) > 0) shakeshake(self) -= 1;
    if (freeze(self) == 0) {
        if (hurt(self) == 0) {
            step2(self) += 1;
            if (alert(self) == 0)
                Patrol(self, other);
            else
                Combat(self, other);
        } else {
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
        }
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }
    if (freeze(self) > 0 || hurt(self) > 0) {
        cooldown(self) = 0;
        step(self) = 0;
        SetSprite(self, other, sLanternWandererHit, 0);
        DestroyIfThere(self, other, attack_object(self));
    }
    Lunges(self);
    x(self) = clamp(x(self), 0, room_width(self) - 8);
    PlaceLamp(self, other);
}

void vtl_Object_oLanternWander_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value lamp = sonny(self);
    if (Exists(self, other, lamp)) depth(lamp) = 0;
}

// The end of a patrol pause: it walks back the way it came, unless it is alert by now.
void vtl_Object_oLanternWander_Alarm_1(CInstance* self, CInstance*) {
    Event e(__func__);
    pause_flag(self) = 0;
    if (alert(self) == 0) dir(self) = dir(self) == "right" ? "left" : "right";
    state(self) = 1;
}

void vtl_Object_oLanternWander_Alarm_3(CInstance* self, CInstance*) {
    Event e(__func__);
    canbeep(self) = 1;
}

// The player's blows and arrows. A shield blocks a plain blow from the side it faces; a blow
// in its back from an attacker facing its way, or a piercing attack, still hurts. An
// unshielded wanderer takes each hit once, a piercing one included.
void vtl_Object_oLanternWander_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    const bool shielding = Shielding(self);
    if (!shielding) {
        show_debug_message(self, other, "HIT");
        Call(vtl_Script_enemyHit, self, other);
    }
    const bool plain = phase(other) == 0;
    if (x(other) > x(self) && facing(self) == 1 && shielding && plain) Block(self, other);
    if (x(other) < x(self) && facing(self) == -1 && shielding && plain) Block(self, other);
    if (!shielding) return;
    const bool behindLeft = x(other) < x(self) && facing(self) == 1 && facing(other) == 1;
    const bool behindRight = x(other) > x(self) && facing(self) == -1 && facing(other) == -1;
    if (behindLeft || behindRight || phase(other) == 1) {
        show_debug_message(self, other, "HIT FROM BEHIND");
        Call(vtl_Script_enemyHit, self, other);
    }
}

// A finished first slash may chain into the second (one chance in two); after the last slash
// it stands and recovers.
void vtl_Object_oLanternWander_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    const bool first = sprite_index(self) == sLanternWandererSlash1;
    if (!first && !(sprite_index(self) == sLanternWandererSlash2)) return;
    if (first) {
        const Value roll = irandom(1);
        if (roll == 1) {
            image_index(self) = 0;
            sprite_index(self) = sLanternWandererSlash2;
            MakeSlashBox(self, other, oLanternCarrierAttack2);
            return;
        }
    }
    SetSprite(self, other, sLanternWanderer, 0.1);
    step(self) = kAfterSlash;
    cooldown(self) = kRecover;
}

// The raised shield trembles after a block, the body during a hit-stop.
void vtl_Object_oLanternWander_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value s = Shielding(self) ? min(shake_max(self), shakeshake(self))
                                    : min(shake_max(self), freeze(self));
    const Value dx = floor(random(s) - s / 2);
    const Value dy = floor(random(s) - s / 2);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    facing(self), image_yscale(self), 0, image_blend(self), 1);
    if (sys_debug(global) > 0.5) {
        draw_text(self, other, x(self), y(self) - 32, string(alert(self)));
        draw_set_colour(self, other, kWhite);
        draw_rectangle(self, other, x(self) - kBehind * facing(self), y(self) + kBandTop,
                       x(self) + kReach * facing(self), y(self) + kBandBottom, 1);
    }
    Call(vtl_Script_debugDraw, self, other);
}

void vtl_Object_oLanternWander_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DestroyIfThere(self, other, attack_object(self));
    DestroyIfThere(self, other, sonny(self));
    const Value above = collision_rectangle(self, other, x(self) - kDropHalfWidth * facing(self),
                                            y(self), x(self) + kDropHalfWidth * facing(self),
                                            y(self) - kDropHeight, oSolid, 1, 1);
    if (above == kNoone && step2(self) > 1)
        instance_create(self, other, x(self), y(self), oBakmanLamp);
}
