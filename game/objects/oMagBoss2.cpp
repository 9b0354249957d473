// Verazuva's second form, the encounter's last opponent, made by her transformation with the
// reward flag she carried. Her step runs her three patterns (mag2_1 to mag2_3); any hit sends
// her back to the lunge from its start and takes away her close attack. Below 12 hit points
// she is beaten once she stands on the ground: the music fades, a white flash, and her
// talking figure takes her place with the reward flag and her facing.
#include "scripts/boss_patterns.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), mask_index("mask_index");
const Var step("step"), pattern("pattern"), attack_object("attack_object"), facing("facing"),
    x_vel("x_vel"), grounded("grounded"), freeze("freeze"), hurt("hurt"), hp("hp"), maxhp("maxhp"),
    hp2("hp2"), dmg("dmg"), shake_max("shake_max"), speed_decl("speed_decl"),
    item_drop("item_drop"), boss_name("boss_name"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_dmg("can_recv_dmg");
const Var player_collide("player_collide"), money_min("money_min"), money_max("money_max"),
    speed_accl("speed_accl"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    curse("curse"), curse_resist("curse_resist"), curse_maxresist("curse_maxresist"),
    poison("poison"), poison_resist("poison_resist"), poison_maxresist("poison_maxresist"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock");
const Var sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr double kIdleSpeed = 0.1;
constexpr double kMaxHp = 60;
constexpr double kDefeatBelow = 12;
constexpr double kDebugHit = 50; // taken off by the W key while debugging

constexpr ScriptFunction kPatterns[] = {vtl_Script_mag2_1, vtl_Script_mag2_2, vtl_Script_mag2_3};

// The create event's values after the name, in order. Her first move comes 65 steps after her
// creation (at step 5 of pattern 2).
const VarValue kStart[] = {
    {&step, -60},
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
    {&poison_maxresist, 10000},
    {&facing, 1},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&shake_max, 4},
    {&hits_min, 3},
    {&hits_next, 100},
    {&hits_lock, 250},
};

// What her defeat clears: her close attacks, the explosion spawners and their explosions.
constexpr int32_t kLeftovers[] = {oMagAttack, oKExplosionBoss, oKExplosion};

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

// The defeat: her talking figure in her place. Destruction is deferred: the rest of the step
// still runs for her.
void Defeat(CInstance* self, CInstance* other) {
    Call(vtl_Script_fadeMusic, self, other);
    instance_create(self, other, x(self), y(self), oFxFlash);
    const Value figure = instance_create(self, other, x(self), y(self), oVerazuvaNPC);
    item_drop(figure) = item_drop(self);
    facing(figure) = facing(self);
    for (int32_t object : kLeftovers)
        DestroyAll(self, other, object);
    instance_destroy(self, other);
}

// Frozen or hurt: back to the lunge from its start, her close attack gone, the hurt pose.
void Held(CInstance* self, CInstance* other) {
    step(self) = 0;
    pattern(self) = 1;
    const Value attack = attack_object(self);
    if (attack != kNoone && static_cast<bool>(instance_exists(self, other, attack)))
        DestroyAll(self, other, attack.Int());
    SetSprite(self, other, sMagHurt, 0);
}

// A sprite at her place, shaken while frozen; as in one call, the y offset is rolled first.
void DrawFigure(CInstance* self, CInstance* other, const Value& sprite) {
    const auto [dx, dy] = RollShake(self, FirstRoll::Y);
    draw_sprite_ext(self, other, sprite, image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
}

} // namespace

void vtl_Object_oMagBoss2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetSprite(self, other, sMagIdle2, kIdleSpeed);
    mask_index(self) = sZidivuMask;
    boss::FullHealth(self, kMaxHp);
    player_collide(self) = 1;
    dmg(self) = 3;
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss08");
    SetValues(self, kStart);
}

void vtl_Object_oMagBoss2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (hp(self) < kDefeatBelow && grounded(self) == 1) Defeat(self, other);
    boss::DebugHit(self, other, kDebugHit);
    if (freeze(self) <= 0) boss::ActFromIdle(self, other, sMagIdle2, kIdleSpeed, kPatterns);
    if (freeze(self) > 0 || hurt(self) > 0) Held(self, other);
    if (image_yscale(self) < 0) image_yscale(self) = 0;
}

// The close attack ends in the idle pose; other sprites loop.
void vtl_Object_oMagBoss2_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sMagAttack) SetSprite(self, other, sMagIdle2, kIdleSpeed);
}

// Her figure facing her way, shaken while frozen; while debugging, whether hits reach her and
// her mask.
void vtl_Object_oMagBoss2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    DrawFigure(self, other, sprite_index(self));
    if (sys_debug(global) != 1) return;
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, x(self), y(self) - 80,
              string(can_ignore_dmg(self)) + "#" + string(can_recv_dmg(self)));
    DrawFigure(self, other, mask_index(self));
}
