// Zidivu, the first of the two bosses of the painted arena, who fights beside Verazuva's first
// form and must fall first. Her creation closes the arena with two fog gates that stay until
// the whole encounter is over. Her step runs the five patterns (zidivu_1 to zidivu_5); while
// she is hit-frozen or hurt she re-rolls the next pattern on every step, clears her attacks
// and holds her hurt pose. Below 12 hit points she hands her reward flag to Verazuva, leaves
// a red after-image and is gone; the fight goes on with Verazuva alone.
#include "scripts/boss_patterns.h"
#include "shaken_body.h"
#include "trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), mask_index("mask_index"), depth("depth"), bbox_left("bbox_left"),
    bbox_right("bbox_right"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom");
const Var step("step"), pattern("pattern"), attack_object("attack_object"), facing("facing"),
    x_vel("x_vel"), freeze("freeze"), hurt("hurt"), hp("hp"), maxhp("maxhp"), hp2("hp2"),
    dmg("dmg"), shake_max("shake_max"), speed_decl("speed_decl"), item_drop("item_drop"),
    boss_name("boss_name"), d("d"), dd("dd"), can_recv_arrow_dmg("can_recv_arrow_dmg");
const Var player_collide("player_collide"), money_min("money_min"), money_max("money_max"),
    speed_accl("speed_accl"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    curse("curse"), curse_resist("curse_resist"), curse_maxresist("curse_maxresist"),
    poison("poison"), poison_resist("poison_resist"), poison_maxresist("poison_maxresist"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock");
const Var cutscene("cutscene"), sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215, kRed = 255;
constexpr double kIdleSpeed = 0.1;
constexpr double kMaxHp = 100;
constexpr double kDefeatBelow = 12;
// The arena's gates: 16 pixels wide and 13 cells tall, at its two sides.
constexpr double kLeftGate = 320, kRightGate = 624, kGateScale = 13;
constexpr double kDebugHit = 50; // taken off by the W key while debugging

constexpr ScriptFunction kPatterns[] = {vtl_Script_zidivu_1, vtl_Script_zidivu_2,
                                        vtl_Script_zidivu_3, vtl_Script_zidivu_4,
                                        vtl_Script_zidivu_5};

// The create event's values after the pose, the mask, the health, the contact damage, the
// reward, the arrows' immunity and the name, in order.
const VarValue kStart[] = {
    {&step, 0},
    {&pattern, 2},
    {&money_min, 0},
    {&money_max, 0},
    {&attack_object, kNoone},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&curse, 0},
    {&curse_resist, 0},
    {&curse_maxresist, 10000},
    {&poison, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 120},
    {&facing, 1},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&shake_max, 4},
    {&hits_min, 2},
    {&hits_next, 100},
    {&hits_lock, 250},
};

// Her hit boxes, cleared when she is hit and at her defeat.
constexpr int32_t kAttacks[] = {oZidivuAttack1, oZidivuAttack2, oZidivuGroundAttack,
                                oZidivuGroundAttack2};
// What else her defeat clears: the explosion spawners and their explosions.
constexpr int32_t kExplosions[] = {oKExplosionBoss, oKExplosion};

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

Value Gate(CInstance* self, CInstance* other, double at_x) {
    const Value gate = instance_create(self, other, at_x, 0, oFogGate);
    image_yscale(gate) = kGateScale;
    return gate;
}

// The defeat: the reward flag goes to Verazuva's first form, a death burst and a red
// after-image, her attacks and the explosions cleared. Destruction is deferred: the rest of
// the step still runs for her.
void Defeat(CInstance* self, CInstance* other) {
    item_drop(oMagBoss) = item_drop(self);
    Call(vtl_Script_shakeScreen, self, other, 25);
    Call(vtl_Script_playSound, self, other, sndMonsterDeath);
    instance_create(self, other, floor((bbox_left(self) + bbox_right(self)) / 2),
                    floor((bbox_top(self) + bbox_bottom(self)) / 2), enemy_dead_fx);
    const Value trail = MakeTrailCopy(
        self, other, oTrailFx_BmAdd,
        {image_angle(self), image_xscale(self), image_yscale(self), depth(self), Value(kRed)});
    image_alpha(trail) = 1.5;
    for (int32_t object : kAttacks)
        DestroyAll(self, other, object);
    for (int32_t object : kExplosions)
        DestroyAll(self, other, object);
    instance_destroy(self, other);
}

// Frozen or hurt: the pattern abandoned, the next one rolled, her attacks gone, the hurt pose.
void Held(CInstance* self, CInstance* other) {
    step(self) = 0;
    Call(vtl_Script_zidivu_rng, self, other);
    for (int32_t object : kAttacks)
        DestroyAll(self, other, object);
    SetSprite(self, other, sZidivuHurt, 0);
}

// A sprite at her place, shaken while frozen; as in one call, the y offset is rolled first.
void DrawFigure(CInstance* self, CInstance* other, const Value& sprite) {
    const auto [dx, dy] = RollShake(self, FirstRoll::Y);
    draw_sprite_ext(self, other, sprite, image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), kWhite, 1);
}

} // namespace

void vtl_Object_oZidivuBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    show_debug_message(self, other,
                       Value("Lupe coordinates: ") + string(x(self)) + " " + string(y(self)));
    cutscene(global) = 0;
    d(self) = Gate(self, other, kLeftGate);
    dd(self) = Gate(self, other, kRightGate);
    SetSprite(self, other, sZidivuIdle, kIdleSpeed);
    mask_index(self) = sZidivuMask;
    boss::FullHealth(self, kMaxHp);
    player_collide(self) = 1;
    dmg(self) = 3;
    item_drop(self) = 1;
    can_recv_arrow_dmg(self) = 0;
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss09");
    SetValues(self, kStart);
}

void vtl_Object_oZidivuBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (hp(self) < kDefeatBelow) Defeat(self, other);
    boss::DebugHit(self, other, kDebugHit);
    if (freeze(self) <= 0) boss::ActFromIdle(self, other, sZidivuIdle, kIdleSpeed, kPatterns);
    if (freeze(self) > 0 || hurt(self) > 0) Held(self, other);
}

// A finished attack or roll returns to the idle pose; other sprites loop.
void vtl_Object_oZidivuBoss_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value sprite = sprite_index(self);
    if (sprite == sZidivuRoll || sprite == sZidivuAttack1 || sprite == sZidivuAttack2 ||
        sprite == sZidivuAttack3 || sprite == sZidivuAttack4)
        SetSprite(self, other, sZidivuIdle, kIdleSpeed);
}

// Her figure facing her way, shaken while frozen; while debugging the overlay, her step and
// pattern, and her mask.
void vtl_Object_oZidivuBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    DrawFigure(self, other, sprite_index(self));
    if (sys_debug(global) != 1) return;
    Call(vtl_Script_debugDraw, self, other);
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, x(self), y(self) - 64,
              Value("Step/Pattern#") + string(step(self)) + "/" + string(pattern(self)));
    DrawFigure(self, other, mask_index(self));
}
