// The knight miniboss of the closed arena: an armoured knight that hops toward the player,
// slashes with a lunge, hops back, and after every second slash crouches to summon two
// flying swords. A small pattern machine runs on its clock `step`, which counts only while
// the knight wears its fight mask (its trigger gives it the mask once it has leapt in).
// It takes its set-up, hit reaction and collisions from the enemy parent, but dies only
// through its own defeat pattern, which also opens the arena and frees the camera.
#include "shaken_body.h"
#include "trail_copies.h"
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), mask_index("mask_index"),
    visible("visible"), bbox_left("bbox_left"), bbox_right("bbox_right"), bbox_top("bbox_top"),
    bbox_bottom("bbox_bottom"), type("type");
const Var my_shader("my_shader"), current_pal("current_pal"), hp("hp"), dmg("dmg"),
    player_collide("player_collide"), pattern("pattern"), step("step"), dead("dead"),
    slash_count("slash_count"), hits_min("hits_min"), hits_next("hits_next"),
    hits_lock("hits_lock"), attack_object("attack_object"),
    can_recv_arrow_dmg("can_recv_arrow_dmg"), hurt_states("hurt_states"), speed_decl("speed_decl"),
    steps_hurt("steps_hurt"), steps_freeze("steps_freeze"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), facing("facing"), xst("xst"), yst("yst"), hurt("hurt"),
    freeze("freeze"), grounded("grounded"), x_vel("x_vel"), y_vel("y_vel"),
    can_recv_dmg("can_recv_dmg"), shake_max("shake_max"), parent("parent");
const Var sys_debug("sys_debug"), cam_focus("cam_focus");

// The patterns of the machine.
constexpr double kEntrance = 0;
constexpr double kFight = 1;
constexpr double kDefeat = 2;
constexpr double kSummon = 3;

constexpr double kNoone = -4;
// Below this many hit points the defeat begins.
constexpr double kDefeatBelow = 12;
// The entrance crouch is held until the clock reaches this.
constexpr double kEntranceHold = 100;
// The crouch frame held while waiting or summoning.
constexpr double kCrouchFrame = 2;
// Slashes between two summons.
constexpr double kSlashesPerSummon = 2;
// The swords appear at this room height, whatever the knight's own.
constexpr double kSwordHeight = 240;
constexpr double kSwordSpread = 32;

// The fight loop's clock marks.
constexpr double kHopAway = -70, kStand = 1, kHopIn = 5, kSlash = 45, kLunge = 88, kLungeEnd = 98;
constexpr double kHopSpeedY = -1.85, kHopSpeedX = 2, kLungeSpeed = 3;
// The clock after the slash animation: 30 steps to the hop away.
constexpr double kAfterSlash = -100;

// The defeat's clock marks.
constexpr double kDefeatStart = 1, kDefeatEnd = 200;
// The summon's clock marks.
constexpr double kSummonCharge = 10, kSummonSwords = 40, kSummonEnd = 200;

// Animation speeds.
constexpr double kStandSpeed = 0.15, kAirSpeed = 0.2, kSlashSpeed = 0.2, kSlashStartSpeed = 0.15;

// The create event's values after the parent's.
const VarValue kStart[] = {
    {&my_shader, shd_color_swapper_22},
    {&current_pal, 0},
    {&hp, 40},
    {&dmg, 7},
    {&player_collide, 1},
    {&pattern, kEntrance},
    {&step, 9999},
    {&dead, 0},
    {&slash_count, 0},
    {&hits_min, 2},
    {&hits_next, 100},
    {&hits_lock, 60},
    {&attack_object, kNoone},
    {&can_recv_arrow_dmg, 0},
    {&hurt_states, 2},
    {&speed_decl, 0.015},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0.9},
    {&knockback_y, 1.25},
    {&facing, 1},
};

// Reals compare within 1e-10.
constexpr double kTolerance = 1e-10;
bool Above(const Value& a, double b) {
    return a.Real() - b > kTolerance;
}
bool Below(const Value& a, double b) {
    return a.Real() - b < -kTolerance;
}
bool At(const Value& a, double b) {
    return std::fabs(a.Real() - b) <= kTolerance;
}
// The clock's value n within the tolerance.
bool Clock(CInstance* self, double n) {
    return At(step(self), n);
}
// Clock values where `step` mod n is r.
bool Every(CInstance* self, double n, double r) {
    return mod(step(self), n) == r;
}

void Play(CInstance* self, CInstance* other, int32_t sound) {
    Call(vtl_Script_playSound, self, other, sound);
}

// The slash box, when there is one still.
void DropSlashBox(CInstance* self, CInstance* other) {
    const Value box = attack_object(self);
    if (box == kNoone || !static_cast<bool>(instance_exists(self, other, box))) return;
    DestroyAll(self, other, box);
}

void FacePlayer(CInstance* self, CInstance* other) {
    if (!static_cast<bool>(instance_exists(self, other, oPlayer))) return;
    facing(self) = x(oPlayer).Real() - x(self).Real() > kTolerance ? 1 : -1;
}

// A hop: toward the player (+1) or away (-1).
void Hop(CInstance* self, CInstance* other, double way) {
    FacePlayer(self, other);
    Play(self, other, sndKnightJump);
    y_vel(self) = kHopSpeedY;
    x_vel(self) = way * kHopSpeedX * facing(self).Real();
}

void HoldCrouch(CInstance* self) {
    if (Above(ceil(image_index(self)), kCrouchFrame)) image_index(self) = kCrouchFrame;
}

void BeginDefeat(CInstance* self, CInstance* other) {
    for (With w(self, other, oKnightAttack2); w.Next();)
        dmg(self) = 0;
    DropSlashBox(self, other);
    can_recv_dmg(self) = 0;
    dmg(self) = 0;
    step(self) = 0;
    pattern(self) = kDefeat;
    dead(self) = 1;
}

void FightLoop(CInstance* self, CInstance* other) {
    if (Clock(self, kHopAway)) Hop(self, other, -1);
    if (Clock(self, kStand)) sprite_index(self) = sKnightIdle;
    if (Clock(self, kHopIn)) Hop(self, other, 1);
    if (Clock(self, kSlash)) {
        Call(vtl_Script_setSprite, self, other, sKnightAttack, kSlashStartSpeed);
        attack_object(self) = instance_create(self, other, x(self), y(self), oKnightAttack);
        parent(attack_object(self)) = id(self);
        slash_count(self) += 1;
    }
    if (Clock(self, kLunge)) x_vel(self) = kLungeSpeed * facing(self).Real();
    if (Clock(self, kLungeEnd)) x_vel(self) = 0;
}

// Red after-images flicker around the knight's last place while it is no longer drawn.
void Defeat(CInstance* self, CInstance* other) {
    if (Clock(self, kDefeatStart)) {
        Call(vtl_Script_fadeMusicExt, self, other, 2000);
        sprite_index(self) = sKnightHit;
        xst(self) = x(self);
        yst(self) = y(self);
    }
    if (Every(self, 10, 1)) Play(self, other, sndBossDie);
    if (Every(self, 5, 1)) {
        Call(vtl_Script_shakeScreen, self, other, 3);
        visible(self) = 0;
        MakeTrailCopy(self, other, oTrailFx,
                      {image_angle(self), image_xscale(self), image_yscale(self), 2,
                       make_colour_rgb(181, 74, 74)});
        const Value right = random(8);
        const Value left = random(8);
        x(self) = xst(self) + right - left;
        const Value down = random(8);
        const Value up = random(8);
        y(self) = yst(self) + down - up;
    }
    if (Clock(self, kDefeatEnd)) {
        cam_focus(global) = 0;
        Call(vtl_Script_shakeScreen, self, other, 20);
        Play(self, other, sndMonsterDeath);
        DestroyAll(self, other, oFogGate);
        event[77] = 1;
        instance_create(self, other, floor((bbox_left(self) + bbox_right(self)) / 2),
                        floor((bbox_top(self) + bbox_bottom(self)) / 2), enemy_dead_fx);
        instance_destroy(self, other);
    }
}

void Summon(CInstance* self, CInstance* other) {
    if (Every(self, 10, 1)) {
        const Value right = random(32);
        const Value left = random(32);
        instance_create(self, other, x(self) + right - left, y(self) + 48, oFxKnightAttack3);
    }
    if (Clock(self, kSummonCharge)) {
        const Value cx = x(self) - 8 + 3 * facing(self), cy = y(self) + 16;
        instance_create(self, other, cx, cy, chargefx1);
        instance_create(self, other, cx, cy, chargefxring);
    }
    if (Clock(self, kSummonSwords)) {
        Play(self, other, sndSwordAppear);
        instance_create(self, other, x(self) + kSwordSpread, kSwordHeight, oKnightAttack2);
        instance_create(self, other, x(self) - kSwordSpread, kSwordHeight, oKnightAttack2);
    }
    if (Clock(self, kSummonEnd)) {
        step(self) = 0;
        pattern(self) = kFight;
        slash_count(self) = 0;
    }
}

void Patterns(CInstance* self, CInstance* other) {
    const Value now = pattern(self);
    if (now == kEntrance) {
        if (Below(step(self), kEntranceHold)) HoldCrouch(self);
    } else if (now == kFight) {
        FightLoop(self, other);
    } else if (now == kDefeat) {
        Defeat(self, other);
    } else if (now == kSummon) {
        Summon(self, other);
    }
}

// The first landing after the second slash starts the summon and holds the crouch.
void SummonStart(CInstance* self) {
    if (!(sprite_index(self) == sKnightLand && slash_count(self) == kSlashesPerSummon)) return;
    HoldCrouch(self);
    if (pattern(self) != kSummon) {
        step(self) = 0;
        pattern(self) = kSummon;
    }
}

void AirAndLanding(CInstance* self, CInstance* other) {
    if (grounded(self) == 1 && sprite_index(self) == sKnightFall) {
        sprite_index(self) = sKnightLand;
        x_vel(self) = 0;
        y_vel(self) = 0;
        Call(vtl_Script_shakeScreen, self, other, 15);
        Play(self, other, sndKnightLand);
    }
    if (Above(y_vel(self), 0)) Call(vtl_Script_setSprite, self, other, sKnightFall, kAirSpeed);
    if (Below(y_vel(self), 0)) Call(vtl_Script_setSprite, self, other, sKnightJump, kAirSpeed);
}

// A hit cancels a slash or a summon: the loop starts over once the hurt time is over.
void HurtReset(CInstance* self, CInstance* other) {
    if (!(Above(freeze(self), 0) || Above(hurt(self), 0))) return;
    step(self) = 0;
    if (pattern(self) != kDefeat) pattern(self) = kFight;
    sprite_index(self) = sKnightHit;
    DropSlashBox(self, other);
}

} // namespace

void vtl_Object_oKnightMiniboss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
}

void vtl_Object_oKnightMiniboss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (static_cast<bool>(instance_exists(self, other, oLightingController)))
        current_pal(self) = type(oLightingController);
    if (sys_debug(global) == 1 &&
        static_cast<bool>(Call(vtl_Script_checkAction2Pressed, self, other)))
        hp(self) = 11;
    if (dead(self) == 0 && Below(hp(self), kDefeatBelow)) BeginDefeat(self, other);

    if (!Above(freeze(self), 0)) {
        if (hurt(self) != 0) {
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
        } else {
            if (mask_index(self) == sKnightMask) step(self) += 1;
            Patterns(self, other);
            SummonStart(self);
            if (pattern(self) != kDefeat) AirAndLanding(self, other);
        }
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }

    HurtReset(self, other);
    const Value shown = sprite_index(self);
    if (shown == sKnightIdle || shown == sKnightLand) image_speed(self) = kStandSpeed;
    if (shown == sKnightAttack) image_speed(self) = kSlashSpeed;
}

void vtl_Object_oKnightMiniboss_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    if (sprite_index(self) == sKnightLand) {
        sprite_index(self) = sKnightIdle;
        if (pattern(self) == kEntrance) {
            step(self) = 0;
            pattern(self) = kFight;
        }
    }
    if (sprite_index(self) == sKnightAttack) {
        sprite_index(self) = sKnightIdle;
        step(self) = kAfterSlash;
    }
}

void vtl_Object_oKnightMiniboss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), knight_palettes, current_pal(self),
         1);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), image_blend(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 64, step(self));
    Call(vtl_Script_debugDraw, self, other);
}

void vtl_Object_oKnightMiniboss_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DropSlashBox(self, other);
}
