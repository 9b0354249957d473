// The enemy parent: every enemy, enemy attack, chest, bell and breakable prop takes from it
// its combat variables, a step that handles death, poisoning and the hit counters, its
// reactions to spikes, damage areas, the companion cat, the player's attacks and the
// player's body, and a draw with a hit-stop shake. Also the two cloud parents: `oPoison`
// (which enemies react to) and `oCurse` (which they ignore).
#include "oEnemy.h"

#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), object_index("object_index"), sprite_index("sprite_index"),
    image_index("image_index"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_speed("image_speed"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom"), parent("parent");
const Var freeze("freeze"), hurt("hurt"), hp("hp"), maxhp("maxhp"), dmg("dmg"), hit("hit"),
    shake_max("shake_max"), killcount("killcount"), can_die("can_die"),
    can_recv_dmg("can_recv_dmg"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_arrow_dmg("can_recv_arrow_dmg"), can_ignore_arrow_dmg("can_ignore_arrow_dmg"),
    steps_freeze("steps_freeze"), steps_hurt("steps_hurt"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), spr_hurt("spr_hurt"), money_min("money_min"),
    money_max("money_max"), angle("angle"), dialog_instance("dialog_instance"),
    player_dmg("player_dmg"), facing("facing"), hits("hits"), hits_timer("hits_timer"),
    hits_lock_timer("hits_lock_timer"), my_shader("my_shader"), current_pal("current_pal"),
    x_vel("x_vel"), speed_decl("speed_decl");
const Var poison("poison"), poison_immune("poison_immune"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist"), poison_duration("poison_duration"),
    poison_timer("poison_timer"), poison_inflict("poison_inflict"), poison_damage("poison_damage");

constexpr double kNoone = -4;

// The parent's values, set after the actor and damage defaults. Damage areas start from the
// same set.
const VarValue kEnemyStart[] = {
    {&freeze, 0},
    {&hurt, 0},
    {&shake_max, 16},
    {&hit, 0},
    {&image_speed, 0},
    {&killcount, 1},
    {&spr_hurt, 2},
    {&angle, 0},
    {&can_recv_dmg, 1},
    {&can_ignore_dmg, 0},
    {&can_recv_arrow_dmg, 1},
    {&can_ignore_arrow_dmg, 0},
    {&can_die, 1},
    {&poison, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 40},
    {&poison_duration, 600},
    {&poison_timer, 0},
    {&poison_inflict, 60},
    {&poison_damage, 1},
    {&maxhp, 5},
    {&hp, 5},
    {&dmg, 1},
    {&steps_freeze, 15},
    {&steps_hurt, 15},
    {&knockback_x, 1},
    {&knockback_y, 2},
    {&money_min, 5},
    {&money_max, 8},
    {&dialog_instance, kNoone},
};

// Build-up inside a poison cloud, falling outside; a full build-up poisons an enemy that can
// be hurt.
void PoisonBuildUp(CInstance* self, CInstance* other) {
    if (static_cast<bool>(place_meeting(self, other, x(self), y(self), oPoison))) {
        poison_resist(self) += 1;
        if (poison_resist(self) >= poison_maxresist(self)) {
            poison_resist(self) = poison_maxresist(self);
            if (can_ignore_dmg(self) == 0 && can_recv_dmg(self) == 1 && poison_immune(self) == 0)
                poison(self) = poison_duration(self);
        }
    } else if (poison_resist(self) > 0) {
        poison_resist(self) -= 1;
    }
}

// A poisoned enemy gives off bubbles and loses hit points every `poison_inflict` steps.
void Poisoned(CInstance* self, CInstance* other) {
    if (poison(self) > 0) {
        if (mod(poison_timer(self), 10) == 1)
            instance_create(self, other, x(self), (bbox_top(self) + bbox_bottom(self)) / 2,
                            oFxPoison);
        if (poison_timer(self) == 0) {
            poison_timer(self) = poison_inflict(self);
            const Value life = hp(self), loss = poison_damage(self);
            if (life.IsReal() && loss.IsReal()) hp(self) = life - loss;
        }
        poison(self) -= 1;
    }
    if (poison_timer(self) > 0) poison_timer(self) -= 1;
}

void Counters(CInstance* self) {
    if (freeze(self) > 0) {
        freeze(self) -= 1;
    } else if (hurt(self) > 0) {
        hurt(self) -= 1;
    }
    if (hits_timer(self) > 0) {
        hits_timer(self) -= 1;
        if (hits_timer(self) == 0) hits(self) = 0;
    }
    if (hits_lock_timer(self) > 0) hits_lock_timer(self) -= 1;
}

} // namespace

void EnemyStartValues(CInstance* self) {
    SetValues(self, kEnemyStart);
}

void MoveEnemy(CInstance* self, CInstance* other, void (*cycle)(CInstance*, CInstance*)) {
    if (freeze(self) > 0) return;
    if (hurt(self) == 0)
        cycle(self, other);
    else
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

void DrawEnemy(CInstance* self, CInstance* other, const EnemyDrawExtras& extras) {
    image_xscale(self) = facing(self);
    const auto [dx, dy] = RollShake(self);
    if (extras.paletteSprite >= 0)
        Call(vtl_Script_pal_swap_set, self, other, my_shader(self), extras.paletteSprite,
             current_pal(self), 0);
    if (extras.blend >= 0) draw_set_blend_mode(self, other, extras.blend);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), extras.colour, extras.alpha);
    if (extras.blend >= 0) draw_set_blend_mode(self, other, 0);
    if (extras.paletteSprite >= 0) Call(vtl_Script_pal_swap_reset, self, other);
    Call(vtl_Script_debugDraw, self, other);
}

void vtl_Object_oEnemy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    Call(vtl_Script_initEnemy, self, other);
    EnemyStartValues(self);
}

void vtl_Object_oEnemy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_enemyDeath, self, other);
    PoisonBuildUp(self, other);
    Poisoned(self, other);
    Counters(self);
}

// Spikes kill outright, without the kill's credit.
void vtl_Object_oEnemy_Collision_275(CInstance* self, CInstance*) {
    Event e(__func__);
    killcount(self) = 0;
    hp(self) = 0;
}

// Bomb blasts, fire, trap arrows and spike balls hurt, without the kill's credit.
void vtl_Object_oEnemy_Collision_274(CInstance* self, CInstance* other) {
    Event e(__func__);
    killcount(self) = 0;
    Call(vtl_Script_enemyHit, self, other);
}

// The companion cat is hurt by touching an enemy (the arsonist boss spares it).
void vtl_Object_oEnemy_Collision_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (object_index(self) != oArsonistBoss) Call(vtl_Script_rovaHit, self, other);
}

void vtl_Object_oEnemy_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_enemyHit, self, other);
}

void vtl_Object_oEnemy_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (player_dmg(self) > 0) Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oEnemy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawEnemy(self, other);
}

// A poison cloud belongs to no instance.
void vtl_Object_oPoison_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    parent(self) = -1;
}

void vtl_Object_oCurse_Create_0(CInstance*, CInstance*) {
    Event e(__func__);
}
