// The Arsonist, a walking fire-caster fought in one arena. The intro puts him where its
// walking figure stopped; his creation closes the arena with two fog gates and starts the
// boss music. His step runs the numbered patterns (arsonist_pattern1 to 7) one at a time; a
// flinch abandons the running one, re-rolls the next on every held step and cancels his
// whip. Spikes and damage-all hazards flinch him on every step of contact, his own fire
// never hurts him. Below 12 hit points, once on the ground, pattern 7 plays his defeat.
#include "scripts/boss_patterns.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), mask_index("mask_index"), room_width("room_width");
const Var step("step"), pattern("pattern"), deathflag("deathflag"), attack_object("attack_object"),
    facing("facing"), x_vel("x_vel"), grounded("grounded"), freeze("freeze"), hurt("hurt"),
    hp("hp"), maxhp("maxhp"), hp2("hp2"), dmg("dmg"), can_recv_dmg("can_recv_dmg"),
    shake_max("shake_max"), speed_decl("speed_decl"), steps_freeze("steps_freeze"),
    steps_hurt("steps_hurt"), item_drop("item_drop"), boss_name("boss_name"), d("d"), dd("dd"),
    target("target");
const Var player_collide("player_collide"), money_min("money_min"), money_max("money_max"),
    speed_accl("speed_accl"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    hurt_states("hurt_states"), hits_min("hits_min"), hits_next("hits_next"),
    hits_lock("hits_lock");
const Var decayvalue("decayvalue"), add("add"), type("type");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), sys_debug("sys_debug"),
    bgmBoss3("bgmBoss3");

constexpr int32_t kBeaten = 158; // the progress flag of his defeat
constexpr double kNoone = -4;
constexpr double kWhite = 16777215, kRed = 255;
constexpr double kAnimSpeed = 0.2;
constexpr double kMaxHp = 350;
constexpr double kBarHeadStart = 100; // he starts this far below his full health
constexpr double kDefeatBelow = 12;
// The gates: 16 pixels wide, the left 12 cells tall, the right 13.
constexpr double kGateWidth = 16, kLeftGateScale = 12, kRightGateScale = 13;
// The camera's left edge during the defeat puts him in the middle of the 320-pixel view.
constexpr double kHalfView = 160;
constexpr double kArenaMargin = 32;
constexpr double kDebugHit = 50; // taken off by the W key while debugging
constexpr double kDefeatPattern = 7;
// A flinch abandons the pattern; the next one starts after this pause.
constexpr double kFlinchPause = -15;
// The whip's reach, drawn while debugging: 16 to 112 pixels in front, 32 above and below.
constexpr double kWhipNear = 16, kWhipFar = 112, kWhipHalfHeight = 32;

constexpr ScriptFunction kPatterns[] = {vtl_Script_arsonist_pattern1, vtl_Script_arsonist_pattern2,
                                        vtl_Script_arsonist_pattern3, vtl_Script_arsonist_pattern4,
                                        vtl_Script_arsonist_pattern5, vtl_Script_arsonist_pattern6,
                                        vtl_Script_arsonist_pattern7};

// The create event's values after the health, the name and the reward, in order.
const VarValue kStart[] = {
    {&deathflag, 0},       {&step, 0},          {&pattern, 1},
    {&money_min, 0},       {&money_max, 0},     {&attack_object, kNoone},
    {&speed_accl, 0.01},   {&speed_decl, 0.02}, {&knockback_x, 0.8},
    {&knockback_y, 1.125}, {&facing, 1},        {&hurt_states, 2},
    {&steps_hurt, 60},     {&steps_freeze, 15}, {&shake_max, 4},
    {&hits_min, 2},        {&hits_next, 100},   {&hits_lock, 250},
};

// Everything of his that can still hurt the player, removed in this order at his defeat.
constexpr int32_t kAttacks[] = {oFire, oArsonistBall, oArsonistProjectile, oArsonistPillar,
                                oArsonistWhipAttack};

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

Value Gate(CInstance* self, CInstance* other, const Value& at_x, double scale) {
    const Value gate = instance_create(self, other, at_x, 0, oFogGate);
    image_yscale(gate) = scale;
    return gate;
}

// The start of the defeat: the scene takes over with the camera on him, he stops and can no
// longer be hurt or hurt, a white flash, his attacks gone, the companion called off and the
// music faded; pattern 7 runs from this very step.
void StartDefeat(CInstance* self, CInstance* other) {
    cutscene(global) = 1;
    cam_focus(global) = 1;
    focus_x(global) = x(self) - kHalfView;
    freeze(self) = 0;
    hurt(self) = 0;
    can_recv_dmg(self) = 0;
    x_vel(self) = 0;
    dmg(self) = 0;
    event[kBeaten] = 1;
    const Value flash = instance_create(self, other, x(self), y(self), oModularFlash);
    decayvalue(flash) = 0.02;
    add(flash) = 1;
    image_alpha(flash) = 1;
    type(flash) = "decreasing";
    for (int32_t object : kAttacks)
        DestroyAll(self, other, object);
    target(oRovaBuddy) = kNoone;
    Call(vtl_Script_fadeMusic, self, other);
    step(self) = 0;
    pattern(self) = kDefeatPattern;
    deathflag(self) = 1;
}

// Held by a flinch or a hazard: the hurt pose, the whip cancelled, and (outside the defeat)
// the pattern abandoned with the next one rolled anew on every held step.
void Held(CInstance* self, CInstance* other) {
    SetSprite(self, other, sArsonistHurt, 0);
    const Value whip = attack_object(self);
    if (whip != kNoone && static_cast<bool>(instance_exists(self, other, whip)))
        DestroyAll(self, other, whip.Int());
    if (pattern(self) != kDefeatPattern) {
        step(self) = kFlinchPause;
        Call(vtl_Script_arsonist_rng, self, other);
    }
}

// One hazard contact: a hit point and a full flinch, without hit counting or knock-back.
void HazardTouch(CInstance* self) {
    hp(self) -= 1;
    freeze(self) = steps_freeze(self);
    hurt(self) = steps_hurt(self);
}

} // namespace

void vtl_Object_oArsonistBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kBeaten] == 1) {
        instance_destroy(self, other);
        return;
    }
    cutscene(global) = 0;
    Call(vtl_Script_playMusic, self, other, bgmBoss3(global));
    d(self) = Gate(self, other, 0, kLeftGateScale);
    dd(self) = Gate(self, other, room_width(self) - kGateWidth, kRightGateScale);
    SetSprite(self, other, sArsonistIdle, kAnimSpeed);
    mask_index(self) = sArsonistMask;
    maxhp(self) = kMaxHp;
    hp(self) = kMaxHp - kBarHeadStart;
    hp2(self) = maxhp(self) - kBarHeadStart;
    player_collide(self) = 1;
    item_drop(self) = 1;
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss07");
    SetValues(self, kStart);
}

void vtl_Object_oArsonistBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (hp(self) < kDefeatBelow && deathflag(self) == 0 && grounded(self) == 1)
        StartDefeat(self, other);
    boss::DebugHit(self, other, kDebugHit);
    if (!(freeze(self) > 0)) {
        if (hurt(self) == 0)
            boss::Dispatch(self, other, false, kPatterns);
        else
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }
    if (freeze(self) > 0 || hurt(self) > 0) Held(self, other);
    if (x(self) > room_width(self) - kArenaMargin) x(self) = room_width(self) - kArenaMargin;
    if (x(self) < kArenaMargin) x(self) = kArenaMargin;
}

// Spikes.
void vtl_Object_oArsonistBoss_Collision_275(CInstance* self, CInstance*) {
    Event e(__func__);
    HazardTouch(self);
}

// Damage-all hazards: bomb blasts, traps, spike balls.
void vtl_Object_oArsonistBoss_Collision_274(CInstance* self, CInstance*) {
    Event e(__func__);
    HazardTouch(self);
}

// His own fire (a damage-all hazard too) does nothing to him.
void vtl_Object_oArsonistBoss_Collision_101(CInstance*, CInstance*) {
    Event e(__func__);
}

// The charge's wind-up leads into its loop; the whip, the stab and the throw end in the idle
// pose. Other sprites loop.
void vtl_Object_oArsonistBoss_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sArsonistToCharge)
        SetSprite(self, other, sArsonistCharge, kAnimSpeed);
    const Value sprite = sprite_index(self);
    if (sprite == sArsonistWhip || sprite == sArsonistStab || sprite == sArsonistFire)
        SetSprite(self, other, sArsonistIdle, kAnimSpeed);
}

// His figure facing his way, shaken while frozen (the x offset drawn first); while debugging,
// the whip's reach and his step count.
void vtl_Object_oArsonistBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    const Value dx = ShakeOffset(self);
    const Value dy = ShakeOffset(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), kWhite, 1);
    if (sys_debug(global) != 1) return;
    const Value xs = image_xscale(self);
    draw_set_colour(self, other, kRed);
    draw_rectangle(self, other, x(self) - kWhipNear * xs, y(self) - kWhipHalfHeight,
                   x(self) - kWhipFar * xs, y(self) + kWhipHalfHeight, 1);
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, x(self), y(self) - 64, step(self));
}
