// Rodori, the sword-fighting boss of one arena: a single actor with gravity that dashes,
// slashes, leaps, calls lightning and, once below two thirds of her health, takes a buff
// that makes every later attack stronger. Her patterns (rodori_1 to rodori_7) run from her
// step; her animation-end event decides what follows each move. A hit always sends her back
// to pattern 2 and cancels her falling bolts and her sword box. Below 12 hit points, once on
// the ground, she gives way to her defeated figure, which opens the arena.
#include "scripts/boss_patterns.h"
#include "trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), mask_index("mask_index"), room_width("room_width");
const Var step("step"), pattern("pattern"), action_limit("action_limit"),
    attack_object("attack_object"), buffed("buffed"), facing("facing"), x_vel("x_vel"),
    y_vel("y_vel"), grounded("grounded"), freeze("freeze"), hurt("hurt"), hp("hp"), maxhp("maxhp"),
    hp2("hp2"), dmg("dmg"), spr_hurt("spr_hurt"), shake_max("shake_max"), speed_decl("speed_decl"),
    item_drop("item_drop"), boss_name("boss_name"), player_reference_hp("player_reference_hp"),
    can_recv_dmg("can_recv_dmg"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_arrow_dmg("can_recv_arrow_dmg"), can_ignore_arrow_dmg("can_ignore_arrow_dmg"),
    vspeed("vspeed");
const Var player_collide("player_collide"), dead("dead"), money_min("money_min"),
    money_max("money_max"), speed_accl("speed_accl"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), curse_timer("curse_timer"), curse_immune("curse_immune"),
    curse_resist("curse_resist"), curse_maxresist("curse_maxresist"), hurt_states("hurt_states"),
    steps_hurt("steps_hurt"), steps_freeze("steps_freeze"), hits_min("hits_min"),
    hits_next("hits_next"), hits_lock("hits_lock");
const Var cutscene("cutscene"), player_hp("player_hp"), sys_debug("sys_debug"),
    sys_screen_shake_y("sys_screen_shake_y");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr double kIdleSpeed = 0.2;
constexpr double kStandSpeed = 0.15; // the idle pose's speed, kept every step
// Below this many hit points, on the ground, the fight is over.
constexpr double kDefeatBelow = 12;
// The gates close the arena from the top of the room.
constexpr double kGateWidth = 16, kGateScale = 13;
// She stays this far from either side of the room.
constexpr double kArenaMargin = 32;
constexpr double kDebugHit = 50; // taken off by the W key while debugging
constexpr double kCurseClouds = 20;

// The pattern scripts, by number from 1.
constexpr ScriptFunction kPatterns[] = {
    vtl_Script_rodori_1, vtl_Script_rodori_2, vtl_Script_rodori_3, vtl_Script_rodori_4,
    vtl_Script_rodori_5, vtl_Script_rodori_6, vtl_Script_rodori_7};

// The create event's values after the parent's, in order; the gates, the health, the name
// and the player's health at the start are written around them.
const VarValue kStart[] = {
    {&dead, 0},          {&step, -50}, // the lightning acts at step 5: 55 idle steps first
    {&pattern, 5},       {&buffed, 0},
    {&money_min, 0},     {&money_max, 0},
    {&action_limit, 2},  {&attack_object, kNoone},
    {&speed_accl, 0.01}, {&speed_decl, 0.02},
    {&knockback_x, 0.8}, {&knockback_y, 1.125},
    {&curse_timer, 0},   {&curse_immune, 0},
    {&curse_resist, 0},  {&curse_maxresist, 10000}, // the curse build-up practically never fills
    {&facing, 1},        {&hurt_states, 2},
    {&steps_hurt, 60},   {&steps_freeze, 15},
    {&shake_max, 4},     {&hits_min, 2},
    {&hits_next, 100},   {&hits_lock, 250},
};

// The moves whose end leads on the same way each time. Fields: the finished sprite, whether
// it stops her, the next pattern, whether her moves are refilled, whether it buffs her. Each
// also returns her to the idle pose and restarts the count.
struct Ending {
    int32_t sprite;
    bool stop;
    double pattern;
    bool refill, buff;
};
const Ending kEndings[] = {
    {sRodoriSlam, false, 7, true, false}, // after the lightning she dashes
    {sRodoriAttackAir, true, 2, true, false},
    {sRodoriPlunge, false, 2, true, false},
    {sRodoriBuff, true, 2, false, true},
};
constexpr double kMoves = 2;

// Everything of hers that can still hurt the player.
constexpr int32_t kAttacks[] = {oRodoriSwordAttack, oRodoriSwordAttack2, oRodoriThunder,
                                oRodoriAOE};

void Idle(CInstance* self, CInstance* other) {
    Call(vtl_Script_setSprite, self, other, sRodoriIdle, kIdleSpeed);
}

// The defeat: her attacks go, the music fades, the reward is left while she earned it, and
// her defeated figure takes her place facing her way. Destruction is deferred: the rest of
// the step still runs for her.
void Defeat(CInstance* self, CInstance* other) {
    for (int32_t object : kAttacks)
        DestroyAll(self, other, object);
    sys_screen_shake_y(global) = 0;
    pattern(self) = 999999999;
    step(self) = -9999;
    Call(vtl_Script_fadeMusicExt, self, other, 2000);
    if (item_drop(self) == 1) instance_create(self, other, x(self) - 16, y(self), ct_sparkle4);
    const Value figure = instance_create(self, other, x(self), y(self), NPC_Rodori_Death);
    image_xscale(figure) = facing(self);
    Call(vtl_Script_playSound, self, other, sndRodoriDeathscream);
    instance_destroy(self, other);
}

// The leap's landing slam: a shock wave above her, the plunge, and twenty curse clouds at
// her feet; every cloud in the room then rises at its own speed.
void LandSlam(CInstance* self, CInstance* other) {
    x_vel(self) = 0;
    y_vel(self) = 0;
    Call(vtl_Script_shakeScreen, self, other, 30);
    instance_create(self, other, x(self), y(self) - 112, oRodoriAOE);
    Call(vtl_Script_setSprite, self, other, sRodoriPlunge, 0.25);
    for (int32_t n = 0; n < kCurseClouds; ++n) {
        const Value right = random(64);
        const Value left = random(64);
        instance_create(self, other, x(self) + right - left, y(self) + 16, oEnemyCurse);
    }
    for (With w(self, other, oEnemyCurse); w.Next();) {
        const Value rise = random(1);
        vspeed(self) = -0.5 - rise;
    }
}

// Her moves, none of them during a hit-stop.
void Act(CInstance* self, CInstance* other) {
    boss::Dispatch(self, other, false, kPatterns);
    // A fading copy behind her every third step while she charges or dashes, and for the
    // rest of the fight once buffed.
    if ((pattern(self) == 7 || buffed(self) == 1) && boss::Every(self, 3, 1) && step(self) > 1)
        MakeTrailCopy(self, other, oTrailFx,
                      {0, image_xscale(self), image_yscale(self), 2, Value(kWhite)});
    if (sprite_index(self) == sRodoriAttackAir && grounded(self) == 1) {
        x_vel(self) = 0;
        y_vel(self) = 0;
    }
    if (sprite_index(self) == sRodoriJump && grounded(self) == 1) LandSlam(self, other);
    if (hurt(self) != 0)
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

// Held in the hurt pose for the whole hurt time; pattern 2 takes over afterwards.
void Hurt(CInstance* self, CInstance* other) {
    step(self) = -15;
    pattern(self) = 2;
    Call(vtl_Script_setSprite, self, other, sRodoriHurt1, 0);
    DestroyAll(self, other, oRodoriThunder);
    const Value box = attack_object(self);
    if (box != kNoone && static_cast<bool>(instance_exists(self, other, box)))
        DestroyAll(self, other, box.Int());
    image_index(self) = spr_hurt(self);
}

// Melee and arrows pass through her while she takes the buff.
void DamageSwitches(CInstance* self) {
    const bool buffing = sprite_index(self) == sRodoriBuff;
    can_recv_dmg(self) = buffing ? 0 : 1;
    can_ignore_dmg(self) = buffing ? 1 : 0;
    can_recv_arrow_dmg(self) = buffing ? 0 : 1;
    can_ignore_arrow_dmg(self) = buffing ? 1 : 0;
}

// The hit-stop jitter: floor(v + random(j) - j / 2) with j = min(`shake_max`, `freeze`).
Value Jitter(CInstance* self, const Value& v) {
    const Value j = min(shake_max(self), freeze(self));
    return floor(v + random(j) - j / 2);
}

// A sprite drawn at her place with the jitter; as in one call, the last argument's draw
// comes first, then y's, then x's.
void DrawJittered(CInstance* self, CInstance* other, const Value& sprite, const Value& yscale,
                  const Value& alpha) {
    const Value at_y = Jitter(self, y(self));
    const Value at_x = Jitter(self, x(self));
    draw_sprite_ext(self, other, sprite, image_index(self), at_x, at_y, image_xscale(self), yscale,
                    image_angle(self), kWhite, alpha);
}

void DrawDebug(CInstance* self, CInstance* other) {
    draw_set_colour(self, other, kWhite);
    const Value text = Value("A_LIMIT: ") + string(action_limit(self)) +
                       "#PATTERN: " + string(pattern(self)) + "#STEP: " + string(step(self)) +
                       "#X_VEL: " + string(x_vel(self));
    draw_text(self, other, 100, 64, text);
    DrawJittered(self, other, mask_index(self), 1, 1);
    const Value xs = image_xscale(self);
    draw_rectangle(self, other, x(self) - 16 * xs, y(self) - 16, x(self) - 112 * xs, y(self) + 16,
                   1);
}

} // namespace

void vtl_Object_oRodoriBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    cutscene(global) = 0;
    const Value left = instance_create(self, other, 0, 0, oFogGate);
    image_yscale(left) = kGateScale;
    const Value right = instance_create(self, other, room_width(self) - kGateWidth, 0, oFogGate);
    image_yscale(right) = kGateScale;
    mask_index(self) = sRodoriMask;
    player_collide(self) = 1;
    boss::FullHealth(self, 130);
    player_reference_hp(self) = player_hp(global);
    item_drop(self) = 1;
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss02");
    SetValues(self, kStart);
}

void vtl_Object_oRodoriBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (hp(self) < kDefeatBelow && grounded(self) == 1) Defeat(self, other);
    boss::DebugHit(self, other, kDebugHit);
    if (freeze(self) <= 0) Act(self, other);
    if (freeze(self) > 0 || hurt(self) > 0) Hurt(self, other);
    if (x(self) > room_width(self) - kArenaMargin) x(self) = room_width(self) - kArenaMargin;
    if (x(self) < kArenaMargin) x(self) = kArenaMargin;
    mask_index(self) = sprite_index(self) == sRodoriJump ? sRodoriJumpMask : sRodoriMask;
    DamageSwitches(self);
    dmg(self) = buffed(self) == 1 ? 4 : 2;
    if (sprite_index(self) == sRodoriIdle) image_speed(self) = kStandSpeed;
}

// What follows the move whose sprite has just ended. A row changes the sprite only to the
// idle pose, which no row tests, so at most one row acts.
void vtl_Object_oRodoriBoss_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (const Ending& ending : kEndings) {
        if (!(sprite_index(self) == ending.sprite)) continue;
        if (ending.buff) buffed(self) = 1;
        if (ending.stop) x_vel(self) = 0;
        Idle(self, other);
        pattern(self) = ending.pattern;
        step(self) = 0;
        if (ending.refill) action_limit(self) = kMoves;
    }
    if (sprite_index(self) == sRodoriAttack) {
        x_vel(self) = 0;
        if (buffed(self) == 0) {
            Idle(self, other);
            pattern(self) = 2;
            step(self) = 0;
            action_limit(self) = kMoves;
        } else {
            pattern(self) = 6; // the ground slash chains into the air slash
            step(self) = 0;
        }
    }
    if (sprite_index(self) == sRodoriBackflip) {
        x_vel(self) = 0;
        if (hp(self) < maxhp(self) / 1.5) {
            show_debug_message(self, other, "buff time");
            if (buffed(self) == 0)
                pattern(self) = 4;
            else
                Call(vtl_Script_rodori_rng, self, other);
        } else {
            Call(vtl_Script_rodori_rng, self, other);
        }
        step(self) = 0;
    }
}

void vtl_Object_oRodoriBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    DrawJittered(self, other, sprite_index(self), 1, 1);
    if (sprite_index(self) == sRodoriBuff && boss::Every(self, 10, 2)) {
        draw_set_blend_mode(self, other, 1);
        const Value glow = 0.75 + random(0.5);
        DrawJittered(self, other, sRodoriBuff2, image_yscale(self), glow);
        draw_set_blend_mode(self, other, 0);
    }
    if (sys_debug(global) == 1) DrawDebug(self, other);
}
