// Ero, the church miniboss, and her wisps. Once she has noticed the player (seen ahead of
// her, or struck) she runs a fixed cycle: she turns to the player, plays her attack and
// either releases volleys of homing wisps or, at half health or below, heals. Hits neither
// stop nor delay the cycle. Her defeat is for good: the flag it sets makes her leave at
// once whenever she is made again, and her going takes every wisp with her.
//
// A wisp rises at a slight slant, then steers slowly toward the player, hurting by touch,
// until its 600th step, when it fades out harmlessly. Nothing strikes it. It keeps none of
// the enemy parent's per-step handling.
//
// Ero's sprite looks right: `facing` 1 looks right.
#include "trail_copies.h"
#include "wisp_glow.h"

#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_blend("image_blend"), image_alpha("image_alpha"), image_speed("image_speed"),
    mask_index("mask_index"), alarm("alarm"), direction("direction"), speed("speed"),
    room_width("room_width");
const Var my_maxhp("my_maxhp"), hp("hp"), dmg("dmg"), money_min("money_min"),
    money_max("money_max"), step("step"), pattern("pattern"), player_collide("player_collide"),
    alert("alert"), fov_distance("fov_distance"), rng("rng"), speed_decl("speed_decl"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), speed_run("speed_run"),
    speed_accl("speed_accl"), attack("attack"), attack_pause("attack_pause"),
    attack_object("attack_object"), facing("facing"), hurt("hurt"), freeze("freeze"),
    shake_max("shake_max"), x_vel("x_vel"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_dmg("can_recv_dmg"), dir("dir");
const Var sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr int32_t kDefeated = 78; // progress flag: Ero was beaten
constexpr double kMaxHp = 32;
// Her attack of the cycle.
constexpr double kWisps = 1, kHeal = 2;

// Her cycle in values of `step`: the turn, the attack pose, the heal or the first volley,
// the end of the volleys, and the count the attack's end restarts from.
constexpr double kTurn = 20, kAttack = 100, kRelease = 140, kVolleysEnd = 180,
                 kRestart = -240;
constexpr double kHealAmount = 5;

// The wisp: its homing start, its homing speed and turn, and its fading.
constexpr double kHomeAfter = 60, kHomeSpeed = 3, kTurnRate = 1, kFadeAfter = 600,
                 kFade = 0.05;

bool PlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

// Looks toward the player (equal x looks left).
void FacePlayer(CInstance* self, CInstance* other) {
    facing(self) = x(oPlayer) > x(self) ? 1 : -1;
}

void Notice(CInstance* self, CInstance* other) {
    if (!PlayerHere(self, other) || !(alert(self) <= 0.5)) return;
    const bool seen = static_cast<bool>(
        collision_rectangle(self, other, x(self), y(self) - 64,
                            x(self) + fov_distance(self) * facing(self), y(self) + 64, oPlayer,
                            true, true));
    if (seen || hp(self) != my_maxhp(self)) alert(self) = 1;
}

// The light gathering at her raised hand before the heal or the wisps.
void Gather(CInstance* self, CInstance* other) {
    const Value hand = 12 * facing(self);
    instance_create(self, other, x(self) + hand, y(self) - 55, oVeryFancySparkle);
    instance_create(self, other, x(self) - 4 + hand, y(self) - 63, chargefx1);
    instance_create(self, other, x(self) - 8 + hand, y(self) - 63, chargefxring);
}

void Attack(CInstance* self, CInstance* other) {
    const Value n = step(self);
    if (pattern(self) == kHeal && n == kRelease) {
        Gather(self, other);
        Call(vtl_Script_playSound, self, other, sndBellflower);
        instance_create(self, other, x(self), y(self) + 48, EroHealFxBoss);
        hp(self) = Call(vtl_Script_approach, self, other, hp(self), my_maxhp(self), kHealAmount);
    }
    if (pattern(self) == kWisps) {
        if (n == kRelease) {
            Gather(self, other);
            Call(vtl_Script_playSound, self, other, sndEroAttack);
        }
        if (mod(n, 2) == 1 && n > kRelease && n < kVolleysEnd) {
            const Value right = random(4);
            const Value left = random(4);
            rng(self) = right - left;
            for (int i = 0; i < 3; ++i)
                instance_create(self, other, x(self) + rng(self) + 12 * facing(self),
                                y(self) - 55, oEroWisp);
        }
    }
}

} // namespace

void vtl_Object_oMinibossEro_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kDefeated] == 1) instance_destroy(self, other);
    my_maxhp(self) = kMaxHp;
    hp(self) = my_maxhp(self);
    dmg(self) = 8;
    money_min(self) = 5;
    money_max(self) = 60;
    step(self) = 0;
    pattern(self) = kWisps;
    player_collide(self) = 1;
    alert(self) = 0;
    fov_distance(self) = 96;
    speed_decl(self) = 0.05;
    hurt_states(self) = 2;
    steps_hurt(self) = 60;
    steps_freeze(self) = 15;
    knockback_x(self) = 0.8;
    knockback_y(self) = 0.8;
    speed_run(self) = 0.3;
    speed_accl(self) = 0.01;
    attack(self) = 0;
    attack_pause(self) = 100;
    attack_object(self) = kNoone;
    alarm(self)[0] = 1;
}

void vtl_Object_oMinibossEro_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (PlayerHere(self, other)) FacePlayer(self, other);
}

void vtl_Object_oMinibossEro_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Notice(self, other);
    if (alert(self) == 1) step(self) += 1;
    if (step(self) == kTurn && PlayerHere(self, other)) FacePlayer(self, other);
    if (step(self) == kAttack) {
        Call(vtl_Script_setSprite, self, other, sEroAttack, 0.1);
        pattern(self) = hp(self) <= my_maxhp(self) / 2 ? kHeal : kWisps;
    }
    Attack(self, other);
    if (!(freeze(self) > 0)) {
        if (hurt(self) != 0)
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }
    if (x(self) < 0) x(self) = 0;
    if (x(self) > room_width(self) - 8) x(self) = room_width(self) - 8;
    if (sprite_index(self) == sEroIdle || sprite_index(self) == sEroAttack) image_speed(self) = 0.1;
    mask_index(self) = sEroMask;
}

void vtl_Object_oMinibossEro_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) != sEroAttack) return;
    step(self) = kRestart;
    Call(vtl_Script_setSprite, self, other, sEroIdle, 0.1);
}

void vtl_Object_oMinibossEro_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DestroyAll(self, other, oEroWisp);
}

void vtl_Object_oMinibossEro_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), image_yscale(self), 0, image_blend(self), 1);
    Call(vtl_Script_debugDraw, self, other);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 32, string(step(self)));
}

void vtl_Object_oEroWisp_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_shakeScreen, self, other, 8);
    hp(self) = 1;
    dmg(self) = 5;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    money_min(self) = 0;
    money_max(self) = 0;
    step(self) = 0;
    facing(self) = -1;
    image_speed(self) = 0.15;
}

void vtl_Object_oEroWisp_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 5) == 1)
        MakeTrailCopy(self, other, oTrailFx_BmAdd,
                      {image_angle(self), image_xscale(self), image_yscale(self), -2,
                       make_colour_rgb(181, 74, 74)});
    if (PlayerHere(self, other)) {
        if (step(self) == 1) {
            // The speed's two draws come before the direction's.
            const Value fast = random(1);
            const Value slow = random(1);
            const Value pace = fast + 5 - slow;
            const Value right = random(10);
            const Value left = random(10);
            motion_set(self, other, right + 90 - left, pace);
        }
        if (step(self) > kHomeAfter) {
            dir(self) = point_direction(x(self), y(self), x(oPlayer), y(oPlayer));
            speed(self) = kHomeSpeed;
            Call(vtl_Script_TurnTowards, self, other, dir(self), kTurnRate);
        }
    }
    image_angle(self) = direction(self) + 90 + 15;
    if (step(self) > kFadeAfter) {
        image_alpha(self) -= kFade;
        dmg(self) = 0;
    }
    if (image_alpha(self) <= 0) instance_destroy(self, other);
    mask_index(self) = sWispMask;
}

void vtl_Object_oEroWisp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawWispGlow(self, other, {image_yscale(self), image_alpha(self)});
}
