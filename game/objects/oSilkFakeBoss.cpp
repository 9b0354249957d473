// A clone of Silk: drawn like her, hovering where her cycle placed it, facing the player and
// shooting when her volley arms its charge, but harmless to touch. A melee hit pops it in the
// next step: the boss is sent back to the start of her cycle and a bat barrage drops in from
// above the room. Arrows bounce off it and bomb blasts do nothing to it.
#include "scripts/boss_patterns.h"
#include "silk_figures.h"
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), sprite_index("sprite_index"), y("y"), mask_index("mask_index"), alarm("alarm");
const Var step("step"), pattern("pattern"), attack_object("attack_object"), blink("blink"),
    hp("hp"), maxhp("maxhp"), dmg("dmg"), freeze("freeze"), hurt("hurt"), x_vel("x_vel"),
    speed_decl("speed_decl");
const Var player_collide("player_collide"), can_recv_arrow_dmg("can_recv_arrow_dmg"),
    money_min("money_min"), money_max("money_max"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), facing("facing"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), shake_max("shake_max");

constexpr double kNoone = -4;
constexpr double kIdleSpeed = 0.15;
constexpr double kDebugHit = 50; // taken off by the W key while debugging
constexpr double kChargeSteps = 50;
// The barrage starts 32 pixels above the room, up to 100 pixels either side of the clone.
constexpr double kBarrageSpread = 100, kBarrageY = -32;

// The create event's values after the palette, in order.
const VarValue kStart[] = {
    {&maxhp, 300}, // far from 0: any damaging hit pops it anyway
    {&hp, 300},
    {&player_collide, 0},
    {&dmg, 0},
    {&can_recv_arrow_dmg, 0},
    {&money_min, 0},
    {&money_max, 0},
    {&attack_object, kNoone},
    {&speed_decl, 0.02},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&facing, -1},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&shake_max, 4},
};

void SetSprite(CInstance* self, CInstance* other, int32_t sprite) {
    Call(vtl_Script_setSprite, self, other, sprite, kIdleSpeed);
}

// Struck: the boss starts her cycle over without her pending charge, the barrage is called
// down and the clone dissolves (its shot with it).
void Pop(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndNoDamage);
    for (With w(self, other, oSilkBoss); w.Next();) {
        alarm(self)[1] = -1;
        pattern(self) = 1;
        step(self) = 0;
    }
    const Value left = random(kBarrageSpread);
    const Value right = random(kBarrageSpread);
    instance_create(self, other, x(self) - left + right, kBarrageY, oSilkBatController);
    SilkRedAfterImage(self, other);
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oSilkFakeBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    UsePalette(self);
    SetValues(self, kStart);
    SilkHoverStart(self);
    SilkPopIn(self, other);
    Call(vtl_Script_playSound, self, other, sndQuickWarp);
    SetSprite(self, other, sSilkIdle);
    mask_index(self) = sSilkMask;
}

void vtl_Object_oSilkFakeBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowLighting(self, other);
    boss::DebugHit(self, other, kDebugHit);
    if (freeze(self) <= 0) {
        boss::FacePlayer(self, other);
        if (hurt(self) != 0)
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
        SilkHover(self);
        Call(vtl_Script_stepPhysics, self, other);
    }
    if (freeze(self) > 0 || hurt(self) > 0) Pop(self, other);
    SilkKeepInRoom(self);
}

void vtl_Object_oSilkFakeBoss_Step_2(CInstance* self, CInstance*) {
    Event e(__func__);
    SilkClampScales(self);
}

// The charge: the two plain charge effects, the attack pose and the shot 50 steps later.
void vtl_Object_oSilkFakeBoss_Alarm_1(CInstance* self, CInstance* other) {
    Event e(__func__);
    boss::ChargeWarning(self, other, x(self) - 8, y(self));
    SetSprite(self, other, sSilkAttack);
    alarm(self)[0] = kChargeSteps;
}

// The shot: its projectile keeps a still frame.
void vtl_Object_oSilkFakeBoss_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playSound, self, other, sndFakeSilk);
    attack_object(self) = instance_create(self, other, x(self), y(self), oSilkAttack);
    blink(attack_object(self)) = 0;
}

void vtl_Object_oSilkFakeBoss_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value shot = attack_object(self);
    if (shot != kNoone && static_cast<bool>(instance_exists(self, other, shot)))
        DestroyAll(self, other, shot);
}

// Bomb blasts do nothing to a clone.
void vtl_Object_oSilkFakeBoss_Collision_100(CInstance*, CInstance*) {
    Event e(__func__);
}

void vtl_Object_oSilkFakeBoss_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sSilkAttack) SetSprite(self, other, sSilkIdle);
}

void vtl_Object_oSilkFakeBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    SilkDrawFigure(self, other);
}
