// Silk, the boss of the castle arena: a hovering figure who fights with look-alike clones.
// Each cycle (pattern 1) she vanishes and reappears at one of four spots with her clones on
// the others; then (pattern 2) she and every clone charge and shoot after delays of their
// own. A wound dissolves the clones, counts in `phase` (three clones from the second on) and
// starts a new cycle once the hurt time is over; a struck clone restarts her cycle at once.
// Below 12 hit points she plays her defeat (pattern 3). No health bar, no reward, no money.
#include "scripts/boss_patterns.h"
#include "silk_figures.h"
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_alpha("image_alpha"), image_yscale("image_yscale"), visible("visible"),
    mask_index("mask_index"), alarm("alarm");
const Var step("step"), pattern("pattern"), phase("phase"), touched("touched"),
    attack_object("attack_object"), blink("blink"), hp("hp"), maxhp("maxhp"), hp2("hp2"),
    dmg("dmg"), freeze("freeze"), hurt("hurt"), spr_hurt("spr_hurt"), x_vel("x_vel"),
    y_vel("y_vel"), speedx("speedx"), speedy("speedy"), speed_decl("speed_decl"),
    can_ignore_dmg("can_ignore_dmg"), d("d"), dd("dd"), b("b"), c("c");
const Var player_collide("player_collide"), can_recv_arrow_dmg("can_recv_arrow_dmg"),
    money_min("money_min"), money_max("money_max"), speed_accl("speed_accl"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), curse("curse"),
    curse_resist("curse_resist"), curse_maxresist("curse_maxresist"), facing("facing"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    shake_max("shake_max"), hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock");
const Var cutscene("cutscene");

constexpr double kNoone = -4;
constexpr double kIdleSpeed = 0.15;
constexpr double kMaxHp = 62;
constexpr double kDefeatBelow = 12;
constexpr double kDefeatPattern = 3;
// The arena's gates: 16 pixels wide and 13 cells tall, at x 0 and 528.
constexpr double kLeftGateX = 0, kRightGateX = 528, kGateScale = 13;
constexpr double kDebugHit = 50; // taken off by the W key while debugging
// A wound holds her; the next cycle starts this many steps after the hurt time.
constexpr double kWoundPause = -15;
constexpr double kChargeSteps = 50;

constexpr ScriptFunction kPatterns[] = {vtl_Script_silk_p1, vtl_Script_silk_p2, vtl_Script_silk_p3};

// The create event's values after the health, in order.
const VarValue kStart[] = {
    {&player_collide, 0}, // her body does not block the player
    {&dmg, 0},
    {&can_recv_arrow_dmg, 0},
    {&phase, 0},
    {&touched, 0},
    {&step, 0},
    {&pattern, 1},
    {&money_min, 0},
    {&money_max, 0},
    {&attack_object, kNoone},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&curse, 0},
    {&curse_resist, 0},
    {&curse_maxresist, 10000}, // the curse build-up practically never fills
    {&facing, -1},
    {&hurt_states, 1},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&shake_max, 4},
    {&hits_min, 1},
    {&hits_next, 100},
    {&hits_lock, 250},
};

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

void DestroyShot(CInstance* self, CInstance* other) {
    const Value shot = attack_object(self);
    if (shot != kNoone && static_cast<bool>(instance_exists(self, other, shot)))
        DestroyAll(self, other, shot.Int());
}

Value Gate(CInstance* self, CInstance* other, double at_x) {
    const Value gate = instance_create(self, other, at_x, 0, oFogGate);
    image_yscale(gate) = kGateScale;
    return gate;
}

// The first step below 12 hit points: the clones and her shot go, she can no longer be hurt
// nor hurt, and the defeat runs from step 0 (after the hurt time when a hit brought it).
void StartDefeat(CInstance* self, CInstance* other) {
    DestroyAll(self, other, oSilkFakeBoss);
    DestroyShot(self, other);
    can_ignore_dmg(self) = 1;
    dmg(self) = 0;
    step(self) = 0;
    pattern(self) = kDefeatPattern;
    touched(self) = 1;
}

void Act(CInstance* self, CInstance* other) {
    boss::FacePlayer(self, other);
    if (hurt(self) == 0) {
        step(self) += 1;
        if (step(self) == 1) SetSprite(self, other, sSilkIdle, kIdleSpeed);
        boss::Dispatch(self, other, true, kPatterns); // `step` has grown already
    } else {
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
    }
    SilkHover(self);
    Call(vtl_Script_stepPhysics, self, other);
}

// Every step of a wound: the clones dissolve, she is held visible and still, her shot goes
// and (outside the defeat) the next cycle waits. The wound counts once per hurt pose.
void Wounded(CInstance* self, CInstance* other) {
    for (With w(self, other, oSilkFakeBoss); w.Next();) {
        SilkRedAfterImage(self, other);
        show_debug_message(self, other, "Silk hurt, killing clones");
        instance_destroy(self, other);
    }
    if (sprite_index(self) != sSilkHurt) {
        phase(self) += 1;
        Call(vtl_Script_playSound, self, other, sndSilkHurt);
        SetSprite(self, other, sSilkHurt, 0);
    }
    visible(self) = 1;
    image_alpha(self) = 1;
    x_vel(self) = 0;
    y_vel(self) = 0;
    speedx(self) = 0;
    speedy(self) = 0;
    if (pattern(self) != kDefeatPattern) {
        step(self) = kWoundPause;
        pattern(self) = 1;
    }
    DestroyShot(self, other);
    image_index(self) = spr_hurt(self);
}

} // namespace

void vtl_Object_oSilkBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    UsePalette(self);
    cutscene(global) = 0;
    d(self) = Gate(self, other, kLeftGateX);
    dd(self) = Gate(self, other, kRightGateX);
    SetSprite(self, other, sSilkIdle, kIdleSpeed);
    mask_index(self) = sSilkMask;
    boss::FullHealth(self, kMaxHp);
    SetValues(self, kStart);
    SilkRollJitter(self);
    SilkHoverStart(self);
    // No placement has made the second and third clone yet.
    b(self) = kNoone;
    c(self) = kNoone;
}

void vtl_Object_oSilkBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowLighting(self, other);
    if (touched(self) == 0 && hp(self) < kDefeatBelow) StartDefeat(self, other);
    boss::DebugHit(self, other, kDebugHit);
    if (freeze(self) <= 0) Act(self, other);
    if (freeze(self) > 0 || hurt(self) > 0) Wounded(self, other);
    SilkKeepInRoom(self);
}

void vtl_Object_oSilkBoss_Step_2(CInstance* self, CInstance*) {
    Event e(__func__);
    SilkClampScales(self);
}

// The charge: the charge effects, the attack pose and the shot 50 steps later; none while
// the hurt pose shows.
void vtl_Object_oSilkBoss_Alarm_1(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sSilkHurt) return;
    for (int32_t effect : {purplechargefxring, oFxRedCircle, chargefx1, chargefxring})
        instance_create(self, other, x(self) - 8, y(self), effect);
    SetSprite(self, other, sSilkAttack, kIdleSpeed);
    alarm(self)[0] = kChargeSteps;
}

// The shot, only while the cycle is still in its volley; her projectile animates.
void vtl_Object_oSilkBoss_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (pattern(self) != 2) return;
    boss::ChargeWarning(self, other, x(self) - 8, y(self));
    Call(vtl_Script_playSound, self, other, sndTrueSilk);
    attack_object(self) = instance_create(self, other, x(self), y(self), oSilkAttack);
    blink(attack_object(self)) = 1;
}

// Bomb blasts do nothing to her.
void vtl_Object_oSilkBoss_Collision_100(CInstance*, CInstance*) {
    Event e(__func__);
}

void vtl_Object_oSilkBoss_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sSilkAttack) SetSprite(self, other, sSilkIdle, kIdleSpeed);
}

void vtl_Object_oSilkBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    SilkDrawFigure(self, other);
}
