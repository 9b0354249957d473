// The mosquito boss: a large dark figure that glows out of the dark, subject to gravity, that
// fights in the patterns mosquito_1 to mosquito_6 and is defeated in mosquito_7. Outside
// pattern 6 it practically cannot be staggered; a stagger abandons the running pattern (and
// its long laser) and rolls the next one, which starts after a pause. Below 12 hit points
// its attacks and dogs are cleared, the music stops and pattern 7 takes over for good.
#include "mosquito_glow.h"
#include "oEnemy.h"
#include "scripts/boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_alpha("image_alpha"),
    mask_index("mask_index");
const Var flag("flag"), step("step"), step2("step2"), pattern("pattern"), walk_spd("walk_spd"),
    attack_object("attack_object"), item_drop("item_drop"), boss_name("boss_name"),
    facing("facing"), x_vel("x_vel"), freeze("freeze"), hurt("hurt"), hp("hp"), maxhp("maxhp"),
    hp2("hp2"), dmg("dmg"), player_collide("player_collide"), money_min("money_min"),
    money_max("money_max"), hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock"),
    hurt_states("hurt_states"), speed_run("speed_run"), speed_accl("speed_accl"),
    speed_decl("speed_decl"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y");
const Var cutscene("cutscene"), sys_debug("sys_debug"), bgmBoss("bgmBoss"),
    bgmNothing("bgmNothing");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr double kDefeatBelow = 12;
constexpr double kDefeat = 7;
constexpr double kIdleSpeed = 0.135;
constexpr double kMeltLastFrame = 13;
// The pause after a stagger or a bite before the next pattern (patterns act from their step 5).
constexpr double kPause = -100;
constexpr double kDebugHp = 15;

// The pattern scripts, by number from 1.
constexpr ScriptFunction kPatterns[] = {
    vtl_Script_mosquito_1, vtl_Script_mosquito_2, vtl_Script_mosquito_3, vtl_Script_mosquito_4,
    vtl_Script_mosquito_5, vtl_Script_mosquito_6, vtl_Script_mosquito_7};

// The create event's values after the parent's and the music, in order; the health, the mask,
// the name and the glow are written around them.
const VarValue kFightStart[] = {
    {&dmg, 5},     {&player_collide, 1}, {&money_min, 0}, {&money_max, 0},
    {&pattern, 1}, {&step, 0},           {&step2, 0},     {&walk_spd, 0.15},
};
const VarValue kStaggerStart[] = {
    {&hits_min, 200},  {&hits_next, 100},   {&hits_lock, 60},    {&attack_object, kNoone},
    {&hurt_states, 2}, {&speed_run, 1},     {&speed_accl, 0.01}, {&speed_decl, 0.015},
    {&steps_hurt, 60}, {&steps_freeze, 15}, {&knockback_x, 0.9}, {&knockback_y, 1.05},
    {&facing, 1},
};
// The usual stagger rule, which pattern 6 lowers for a while.
const VarValue kUsualStagger[] = {{&hits_min, 200}, {&hits_next, 100}, {&hits_lock, 60}};

// Everything of its fight that must go when it is defeated, in the order it goes.
constexpr int32_t kFightLeftovers[] = {oMosquitoQuickLaser, oRuzozAttack, oMosquitoLongLaser,
                                       oEnemyDog};

void Fight(CInstance* self, CInstance* other) {
    boss::Dispatch(self, other, false, kPatterns);
}

// Once, below 12 hit points: nothing of the fight is left, it stops where it is and hurts no
// more, the music falls silent and the defeat pattern begins.
void BeginDefeat(CInstance* self, CInstance* other) {
    for (int32_t object : kFightLeftovers)
        DestroyAll(self, other, object);
    cutscene(global) = 1;
    freeze(self) = 0;
    hurt(self) = 0;
    x_vel(self) = 0;
    dmg(self) = 0;
    Call(vtl_Script_playMusicNoFade, self, other, bgmNothing(global));
    step(self) = 0;
    pattern(self) = kDefeat;
    flag(self) = 1;
}

// Every step of a stagger rolls the next pattern anew (the last roll stands) and cancels the
// long laser; the usual stagger rule comes back.
void Staggered(CInstance* self, CInstance* other) {
    if (!(pattern(self) == kDefeat)) {
        step(self) = kPause;
        Call(vtl_Script_mosquito_rng, self, other);
    }
    DestroyAll(self, other, oMosquitoLongLaser);
    SetValues(self, kUsualStagger);
}

// Its collision mask follows its pose.
void MaskForPose(CInstance* self) {
    if (sprite_index(self) == sMosquitoIdle) {
        image_speed(self) = kIdleSpeed;
        mask_index(self) = sMosquitoIdleMask;
    }
    if (sprite_index(self) == sMosquitoBite) mask_index(self) = sMosquitoMask2;
}

void DrawDebug(CInstance* self, CInstance* other) {
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, 1);
    draw_text(self, other, x(self), y(self) - 16,
              string(pattern(self)) + Value("#") + string(step(self)));
    draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, 0, kWhite, image_alpha(self) * 0.5);
}

} // namespace

void vtl_Object_oMosquitoBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_playMusic, self, other, bgmBoss(global));
    flag(self) = 0;
    boss::FullHealth(self, 180);
    SetValues(self, kFightStart);
    mask_index(self) = sMosquitoIdleMask;
    item_drop(self) = 1;
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss05");
    SetValues(self, kStaggerStart);
    StartMosquitoGlow(self);
}

void vtl_Object_oMosquitoBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    StepMosquitoGlow(self, other);
    if (sys_debug(global) == 1 &&
        static_cast<bool>(Call(vtl_Script_checkAction2Pressed, self, other)))
        hp(self) = kDebugHp;
    if (hp(self) < kDefeatBelow && flag(self) == 0) BeginDefeat(self, other);
    MoveEnemy(self, other, Fight);
    if (freeze(self) > 0 || hurt(self) > 0) Staggered(self, other);
    MaskForPose(self);
}

// The bite has played out: a pause of 100 steps in the idle pose, then the next pattern. The
// melt holds its last frame.
void vtl_Object_oMosquitoBoss_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sMosquitoBite) {
        step(self) = kPause;
        Call(vtl_Script_setSprite, self, other, sMosquitoIdle, kIdleSpeed);
        Call(vtl_Script_mosquito_rng, self, other);
    }
    if (sprite_index(self) == sRuzozMelt) image_index(self) = kMeltLastFrame;
}

void vtl_Object_oMosquitoBoss_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value box = attack_object(self);
    if (box != kNoone && static_cast<bool>(instance_exists(self, other, box)))
        DestroyAll(self, other, box.Int());
}

void vtl_Object_oMosquitoBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    DrawMosquitoGlow(self, other, true);
    if (sys_debug(global) > 0.5) DrawDebug(self, other);
}
