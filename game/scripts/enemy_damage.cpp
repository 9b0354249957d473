// Damage on the enemy side: the damage variables every enemy and damage area carries, a hit
// from one of the player's attacks (stagger, hit-stop, effects, sounds, deflected arrows,
// charging the attacker), burning damage with the arsonist's item, the two variants that a
// multi-part boss uses to pass a hit on, and an enemy's death with its drops.
//
// Hits run with self = the target and other = the attacker (the variants name the attacker
// by id in the target's `argOther`). Reals compare within 1e-10 in double precision.
#include "vtl.h"
#include "../objects/trail_copies.h"
#include "poison_clouds.h"

#include <cmath>
#include <span>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), sprite_index("sprite_index"),
    image_index("image_index"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_alpha("image_alpha"), depth("depth"),
    mask_index("mask_index"), bbox_left("bbox_left"), bbox_right("bbox_right"),
    bbox_top("bbox_top"), bbox_bottom("bbox_bottom");

// The damage variables of initEnemy.
const Var freeze("freeze"), hurt("hurt"), hp("hp"), maxhp("maxhp"), dmg("dmg"), hits("hits"),
    hits_timer("hits_timer"), hits_lock_timer("hits_lock_timer"), override_hit("override_hit"),
    player_dmg("player_dmg"), player_collide("player_collide"), hurt_states("hurt_states"),
    steps_freeze("steps_freeze"), steps_hurt("steps_hurt"), hits_next("hits_next"),
    hits_min("hits_min"), hits_lock("hits_lock"), display_hit_fx("display_hit_fx"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), money_min("money_min"),
    money_max("money_max");

// Further variables of the target, of the attacker and of the objects made here.
const Var can_ignore_dmg("can_ignore_dmg"), can_ignore_arrow_dmg("can_ignore_arrow_dmg"),
    can_recv_dmg("can_recv_dmg"), can_recv_arrow_dmg("can_recv_arrow_dmg"), hit("hit"),
    spr_hurt("spr_hurt"), a("a"), b("b"), killcount("killcount"), can_die("can_die"),
    attribute("attribute"), x_vel("x_vel"), y_vel("y_vel"), facing("facing"),
    argOther("argOther"), hit_obj("hit_obj");
const Var type("type"), phase("phase"), enemy_id_list("enemy_id_list"), shake("shake"),
    shake_freeze("shake_freeze");
const Var parent("parent"), xcenter("xcenter"), ycenter("ycenter"), performance("performance");
const Var amt("amt");

// The player's attack sprites and their hit-stop lengths (variables of oPlayer).
const Var sPlayerAttack1("sPlayerAttack1"), sPlayerAttack2("sPlayerAttack2"),
    sPlayerAttack3("sPlayerAttack3"), sPlayerAttackAir("sPlayerAttackAir"), ff1_v("ff1_v"),
    ff2_v("ff2_v"), ff3_v("ff3_v"), ffa_v("ffa_v");

const Var sys_freeze("sys_freeze"), player_hp("player_hp"), player_maxhp("player_maxhp"),
    item_poisonarrow("item_poisonarrow"), item_poisonarrow2("item_poisonarrow2"),
    item_arsonist("item_arsonist"), item_star_charm("item_star_charm"),
    item_healthdrain("item_healthdrain"), item_branch("item_branch");

constexpr double kTolerance = 1e-10;

// Attack kinds (the attacker's `type`).
constexpr double kMelee = 0;
constexpr double kBlock = 2;
constexpr double kArrow = 3;

// Steps a target shows that it was hit.
constexpr double kHitSteps = 30;
// Frames per step of a hit spark.
constexpr double kSparkSpeed = 0.45;

// The damage variables and their defaults, in the order initEnemy writes them.
struct EnemyDefault {
    const Var* var;
    double value;
};
const EnemyDefault kEnemyDefaults[] = {
    {&freeze, 0},
    {&hurt, 0},
    {&hp, 1},
    {&maxhp, 1},
    {&dmg, 1},
    {&hits, 0},
    {&hits_timer, 0},
    {&hits_lock_timer, 0},
    {&override_hit, 0},
    {&player_dmg, 1},
    {&player_collide, 0},
    {&hurt_states, 0},
    {&steps_freeze, 20},
    {&steps_hurt, 60},
    {&hits_next, 80},
    {&hits_min, 1},
    {&hits_lock, 0},
    {&display_hit_fx, 2},
    {&knockback_x, 1},
    {&knockback_y, 2},
    {&money_min, 5},
    {&money_max, 8},
};

// The player's hit boxes and the spark each one leaves, first match wins.
struct Spark {
    int32_t box;
    int32_t spark;
};
constexpr Spark kSparks[] = {
    {sLeafMask1, sHitSmall},
    {sLeafMask3, sHitLarge},
    {sLeafAirMask, sHitAir},
};

// The player's attack sprites and the hit-stop each one gives a kill, tested in this order.
struct HitStop {
    const Var* attack;
    const Var* steps;
};
const HitStop kHitStops[] = {
    {&sPlayerAttack1, &ff1_v},
    {&sPlayerAttack2, &ff2_v},
    {&sPlayerAttack3, &ff3_v},
    {&sPlayerAttackAir, &ffa_v},
};

// Targets whose kill gives no hit-stop: props and bombs.
constexpr int32_t kNoHitStop[] = {oZovizProp1,   oZovizProp2, oZovizProp3, oPoisonBomb,
                                  oAssassinBomb, oEroWisp,    oPinaEggProp};
// Bosses and props that handle their own defeat: neither counted nor killed here.
constexpr int32_t kOwnDefeat[] = {oPPBody,          oRudodoz,  oRodoriBoss,   oMosquitoBoss,
                                  oKnightMiniboss,  oBossDeva, oArsonistBoss, oChoirBoss,
                                  oStatuePieceProp, oSilkBoss, oQueenBoss1,   oQueenBoss2,
                                  oZidivuBoss,      oMagBoss2};
// Props and traps that die here but are not counted as kills.
constexpr int32_t kUncounted[] = {oPinaEggProp, oCageProp,   oCagePropB,  oCagePropC,
                                  oZovizProp1,  oZovizProp2, oZovizProp3, oExplosiveBarrel,
                                  oPress,       oSlugSpider, oBakBomb};
// Enemies with the imp's death cry.
constexpr int32_t kImpCry[] = {oImp, oBakgirl, oImpShield};
// Props that leave debris: the prop and its debris object.
struct Debris {
    int32_t prop;
    int32_t piece;
};
constexpr Debris kDebris[] = {
    {oZovizProp1, oZovizProp4},
    {oZovizProp2, oZovizProp4},
    {oZovizProp3, oZovizProp4},
    {oCageProp, oCagePropFx},
};

// The game's real ordering: reals in double precision within the tolerance, other kinds by
// the runner's comparison.
int Order(const Value& left, const Value& right) {
    if (left.IsReal() && right.IsReal()) {
        const double d = left.Real() - right.Real();
        return d > kTolerance ? 1 : d < -kTolerance ? -1 : 0;
    }
    return Compare(left, right);
}

bool OneOf(const Value& object, std::span<const int32_t> objects) {
    for (int32_t candidate : objects)
        if (object == candidate) return true;
    return false;
}

Value CentreX(CInstance* self) {
    return (bbox_left(self) + bbox_right(self)) / 2;
}
Value CentreY(CInstance* self) {
    return (bbox_top(self) + bbox_bottom(self)) / 2;
}

void Print(CInstance* self, CInstance* other, const Value& text) {
    show_debug_message(self, other, text);
}

bool Equipped(CInstance* self, CInstance* other, const Ref& item) {
    return static_cast<bool>(Call(vtl_Script_isEquipped, self, other, item));
}

// The first instance of a target (an attacker named by id), null when there is none.
CInstance* FirstOf(CInstance* self, CInstance* other, const Value& target) {
    CInstance* found = nullptr;
    for (With w(self, other, target); w.Next();) {
        found = self;
        break;
    }
    return found;
}

// A hit that leaves no trace at all: the target ignores all damage, or arrows.
bool Ignored(CInstance* self, CInstance* attacker) {
    if (!(can_ignore_dmg(self) == 0)) return true;
    return type(attacker) == kArrow && can_ignore_arrow_dmg(self) == 1;
}

// Whether the hit reaches the damage branch (else the no-damage one).
bool Damageable(CInstance* self, CInstance* attacker) {
    return can_recv_dmg(self) == 1 && !(type(attacker) == kArrow && can_recv_arrow_dmg(self) == 0);
}

bool Piercing(CInstance* attacker) {
    return type(attacker) == kArrow && phase(attacker) == 1;
}

// Whether a piercing arrow has damaged the target already.
bool Listed(CInstance* self, CInstance* other, CInstance* attacker) {
    return !(ds_list_find_index(self, other, enemy_id_list(attacker), id(self)) == -1);
}

// One more hit in the window; enough of them stagger the target.
void CountHit(CInstance* self, CInstance* attacker) {
    hits(self) += 1;
    hits_timer(self) = hits_next(self);
    if (Order(hits_lock_timer(self), 0) > 0) {
        hits(self) = 0;
        hits_timer(self) = 0;
    }
    if (Order(hits(self), hits_min(self)) < 0) return;
    x_vel(self) = sign(facing(attacker)) * knockback_x(self);
    y_vel(self) = -knockback_y(self);
    freeze(self) = steps_freeze(self);
    hurt(self) = steps_hurt(self);
    spr_hurt(self) += 1;
    if (Order(spr_hurt(self), hurt_states(self)) >= 0) spr_hurt(self) = 0;
    hits_lock_timer(self) = hits_lock(self);
}

// A killing hit of the player's own attack holds the game for that attack's hit-stop.
void KillHitStop(CInstance* self, CInstance* other) {
    if (object_is_ancestor(object_index(other), oDamageAll)) {
        Print(self, other, "Damage All hit");
        return;
    }
    for (const HitStop& stop : kHitStops)
        if (sprite_index(oPlayer) == (*stop.attack)(oPlayer))
            sys_freeze(global) = (*stop.steps)(oPlayer);
    Print(self, other, "APPLYING SYS_FREEZE: " + string(sys_freeze(global)));
}

// A spark of a melee-kind hit: at the target's (x, y - 16), facing the attacker's way, its
// sprite chosen by the attacker's hit box, at the target's box centre when it asks for that.
// Kept in the target's `a`. `traceFacing` prints the facing it got.
void MeleeSpark(CInstance* self, CInstance* other, CInstance* attacker, bool traceFacing) {
    a(self) = instance_create(self, other, x(self), y(self) - 16, oFxHit);
    facing(a(self)) = facing(attacker);
    if (traceFacing) Print(self, other, "argOther.facing: " + string(facing(attacker)));
    const Value box = sprite_index(attacker);
    for (const Spark& spark : kSparks) {
        if (!(box == spark.box)) continue;
        for (With w(self, other, a(self)); w.Next();)
            Call(vtl_Script_setSprite, self, other, spark.spark, kSparkSpeed);
        break;
    }
    if (display_hit_fx(self) == 2) {
        x(a(self)) = CentreX(self);
        y(a(self)) = CentreY(self);
    }
}

// A spark of an arrow: where the arrow is, moved across to the target's box centre when the
// target asks for that. Kept in the target's `a`.
void ArrowSpark(CInstance* self, CInstance* other, CInstance* attacker) {
    a(self) = instance_create(self, other, x(attacker), y(attacker), oFxHit);
    facing(a(self)) = facing(attacker);
    if (display_hit_fx(self) == 2) x(a(self)) = CentreX(self);
}

// A refused player arrow bounces off upward, away the way it flew. Kept in the target's `a`.
void Deflect(CInstance* self, CInstance* other, CInstance* attacker, bool arrowSprite) {
    a(self) = instance_create(self, other, x(attacker), y(attacker), oReflectedArrow);
    if (arrowSprite) sprite_index(a(self)) = sprite_index(attacker);
    y_vel(a(self)) = -3;
    x_vel(a(self)) = facing(attacker) * 2;
}

// What the player sees and hears of a damaging hit.
void HitFeedback(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndEHurt);
    if (Order(display_hit_fx(self), 0) > 0) {
        if (type(other) == kMelee) {
            MeleeSpark(self, other, other, false);
            if (!(object_index(other) == oRovaBuddyAttack)) {
                Call(vtl_Script_createLeafsEffect, self, other, image_xscale(other), CentreX(self),
                     CentreY(self));
                Call(vtl_Script_createOrbsEffect, self, other, image_xscale(other), x(a(self)),
                     y(a(self)));
            }
        } else if (type(other) == kArrow) {
            if (Equipped(self, other, item_poisonarrow(global)) ||
                Equipped(self, other, item_poisonarrow2(global)))
                PoisonClouds(self, other);
            ArrowSpark(self, other, other);
            Call(vtl_Script_createOrbsEffect, self, other, image_xscale(other), x(a(self)),
                 y(a(self)));
        }
    }
    Call(vtl_Script_shakeScreen, self, other, shake(other));
    shake_freeze(other) = 1;
}

// The spark of a hit passed on by a boss part: melee-kind hits with leaves, arrows plain.
void PassedOnSpark(CInstance* self, CInstance* other, CInstance* attacker, bool traceFacing) {
    if (type(attacker) == kArrow) {
        ArrowSpark(self, other, attacker);
        return;
    }
    MeleeSpark(self, other, attacker, traceFacing);
    Call(vtl_Script_createLeafsEffect, self, other, image_xscale(attacker), CentreX(self),
         CentreY(self));
}

// The shake of a hit passed on by a boss part.
void PassedOnShake(CInstance* self, CInstance* other, CInstance* attacker) {
    if (!(type(attacker) == kArrow && can_recv_arrow_dmg(self) == 0))
        Call(vtl_Script_shakeScreen, self, other, shake(attacker));
    shake_freeze(attacker) = 1;
}

// Debris pieces of a prop that breaks, 0 to 3.
void DropDebris(CInstance* self, CInstance* other, int32_t piece) {
    const int32_t pieces = static_cast<int32_t>(std::trunc(random(4).Real()));
    for (int32_t i = 0; i < pieces; ++i)
        instance_create(self, other, x(self), y(self), piece);
}

// A flying bit (bone or coin) thrown up from the enemy's middle with a random push.
Value Throw(CInstance* self, CInstance* other, int32_t object) {
    const Value bit = instance_create(self, other, x(self),
                                      floor((bbox_top(self) + bbox_bottom(self)) / 2), object);
    const Value push_x = random(2) - 1;
    const Value push_y = -1 - random(1);
    x_vel(bit) = push_x;
    y_vel(bit) = push_y;
    return bit;
}

} // namespace

// Poison arrows leave 4 to 6 clouds around the target.
void PoisonClouds(CInstance* self, CInstance* other) {
    const int32_t clouds = (irandom(2) + 4).Int();
    for (int32_t i = 0; i < clouds; ++i) {
        const Value y_up = random(8);
        const Value y_down = random(8);
        const Value x_right = random(8);
        const Value x_left = random(8);
        instance_create(self, other, x(self) + image_xscale(self) + x_right - x_left,
                        y(self) + y_up - y_down, oEnemyPoison);
    }
}

// initEnemy(): the damage variables of self at their defaults.
RValue* vtl_Script_initEnemy(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (const EnemyDefault& entry : kEnemyDefaults)
        (*entry.var)(self) = entry.value;
    return s.Return();
}

// enemyHit(): one hit of other (the attacker) on self (the target).
RValue* vtl_Script_enemyHit(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (Ignored(self, other)) return s.Return();
    hit(self) = kHitSteps;
    const bool piercing = Piercing(other);
    if (Damageable(self, other)) {
        if (piercing) {
            // A piercing arrow damages each target once.
            if (!Listed(self, other, other)) {
                const Value index = ds_list_find_index(self, other, enemy_id_list(other), id(self));
                Print(self, other,
                      "Enemy receiving damage (Phase): " + string(dmg(other)) + ", " +
                          string(index));
                hp(self) -= dmg(other);
                Call(vtl_Script_applyFlameDamage, self, other);
            }
        } else {
            Print(self, other, "Enemy receiving damage: " + string(dmg(other)));
            hp(self) -= dmg(other);
            Call(vtl_Script_applyFlameDamage, self, other);
            if (!(type(other) == kArrow)) CountHit(self, other);
        }
        if (Order(hp(self), 0) <= 0 && !OneOf(object_index(self), kNoHitStop))
            KillHitStop(self, other);
        if (object_index(self) == oRudodoz)
            for (With w(self, other, oRudodozBoobs); w.Next();)
                Call(vtl_Script_rudodoz_jiggle, self, other);
        if (!(piercing && Listed(self, other, other))) HitFeedback(self, other);
    } else if (type(other) == kArrow && can_recv_arrow_dmg(self) == 0 && phase(other) == 0) {
        Call(vtl_Script_playSound, self, other, sndNoDamage);
        if (object_index(other) == oPlayerProjectile) Deflect(self, other, other, true);
    }
    // The attacker pays for the hit: a piercing arrow remembers the target instead.
    if (piercing) {
        if (!Listed(self, other, other)) {
            ds_list_add(self, other, enemy_id_list(other), id(self));
            Print(self, other, "Adding id: " + string(id(self)));
        }
    } else {
        hp(other) -= 1;
    }
    return s.Return();
}

// applyFlameDamage(): with the arsonist's item, a hit leaves a burning damage object on self
// (flames themselves start none).
RValue* vtl_Script_applyFlameDamage(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Equipped(self, other, item_arsonist(global)) || object_index(other) == oPlayerFlameDmg)
        return s.Return();
    Print(self, other, "creating flame damage");
    b(self) = instance_create(self, other, x(self), y(self), oPlayerFlameDmg);
    const Value flame = b(self);
    mask_index(flame) = mask_index(self);
    parent(flame) = id(self);
    xcenter(flame) = CentreX(self);
    ycenter(flame) = CentreY(self);
    facing(flame) = facing(other);
    performance(flame) = type(other) == kBlock ? 0 : 1;
    return s.Return();
}

// enemyHitExt([attacker], [show]): a hit passed on to self by a boss part; the attacker is
// an instance id (default: self's hit_obj); show 1 (the default) allows its spark and a
// deflected arrow.
RValue* vtl_Script_enemyHitExt(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    argOther(self) = hit_obj(self);
    if (s.Count() > 0) argOther(self) = s.Arg(0);
    const Value show = s.Count() > 1 ? s.Arg(1) : Value(1);
    CInstance* attacker = FirstOf(self, other, argOther(self));
    if (Ignored(self, attacker)) return s.Return();
    hit(self) = kHitSteps;
    hp(attacker) -= 1;
    if (Damageable(self, attacker)) {
        hp(self) -= dmg(attacker);
        if (!(type(attacker) == kArrow)) CountHit(self, attacker);
        Call(vtl_Script_playSound, self, other, sndEHurt);
        Print(self, other, "TYPE: " + string(type(attacker)));
        if (Order(display_hit_fx(self), 0) > 0 && show == 1)
            PassedOnSpark(self, other, attacker, false);
        PassedOnShake(self, other, attacker);
    } else if (type(attacker) == kArrow && can_recv_arrow_dmg(self) == 0) {
        Call(vtl_Script_playSound, self, other, sndNoDamage);
        if (object_index(attacker) == oPlayerProjectile && show == 1)
            Deflect(self, other, attacker, true);
    }
    return s.Return();
}

// enemyHitFx(): only the sight of a hit (spark, shake, deflected arrow) on self, the part that
// was struck; the attacker is self's hit_obj.
RValue* vtl_Script_enemyHitFx(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    argOther(self) = hit_obj(self);
    CInstance* attacker = FirstOf(self, other, argOther(self));
    Print(self, other, "argOther: " + object_get_name(object_index(attacker)));
    if (Ignored(self, attacker)) return s.Return();
    if (Damageable(self, attacker)) {
        if (Order(display_hit_fx(self), 0) > 0) PassedOnSpark(self, other, attacker, true);
        PassedOnShake(self, other, attacker);
    } else if (type(attacker) == kArrow && can_recv_arrow_dmg(self) == 0 &&
               object_index(attacker) == oPlayerProjectile) {
        Deflect(self, other, attacker, false);
    }
    return s.Return();
}

// enemyDeath(): once self's hp has run out (and it may die), the kill is counted, the death
// shown and paid for, and self destroyed. Bosses and some props are left to their own code.
RValue* vtl_Script_enemyDeath(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    const bool dead = Order(hp(self), 0) <= 0 && can_die(self).Int() >= 1;
    if (!dead) return s.Return();
    const Value object = object_index(self);
    const bool ownDefeat = OneOf(object, kOwnDefeat);
    if (!ownDefeat && !OneOf(object, kUncounted) && killcount(self) == 1) event[73] += 1;
    if (ownDefeat) return s.Return();

    // Death cries and story flags of particular enemies.
    if (OneOf(object, kImpCry)) {
        const Value pick = random(2);
        const int32_t cry = ceil(pick) == 1 ? sndImpDeath : sndImpDeathAlt;
        const Value down = random(0.2);
        const Value up = random(0.2);
        Call(vtl_Script_playSoundExt, self, other, cry, up, down);
    }
    if (object == oCatPheasant) Call(vtl_Script_playSound, self, other, sndCatDeath);
    if (object == oSpider) event[13] = 1;
    if (object == oMinibossEro) {
        const int32_t bones = (irandom(3) + 5).Int();
        for (int32_t i = 0; i < bones; ++i)
            Throw(self, other, oSkeletonBoneFx);
        event[78] = 1;
    }
    for (const Debris& debris : kDebris)
        if (object == debris.prop) DropDebris(self, other, debris.piece);

    // The death itself: shake, sound, a burst and a red after-image.
    Call(vtl_Script_shakeScreen, self, other, 25);
    Call(vtl_Script_playSound, self, other, sndMonsterDeath);
    instance_create(self, other, floor(CentreX(self)), floor(CentreY(self)), enemy_dead_fx);
    const Value trail = MakeTrailCopy(
        self, other, oTrailFx_BmAdd,
        {image_angle(self), image_xscale(self), image_yscale(self), depth(self), 255});
    image_alpha(trail) = 1.5;

    // Rewards: the star charm sometimes pays half again; two items heal; coins unless the
    // health drain takes their place.
    double multiplier = 1;
    if (Equipped(self, other, item_star_charm(global)) && irandom(2) == 1) multiplier = 1.5;
    const bool drain = Equipped(self, other, item_healthdrain(global));
    if (drain || Equipped(self, other, item_branch(global)))
        player_hp(global) = Call(vtl_Script_approach, self, other, player_hp(global),
                                 player_maxhp(global), ceil(player_maxhp(global) * 7 / 100));
    if (!drain) {
        const Value drawn = random_range(money_min(self) * multiplier, money_max(self) + 1);
        const int32_t coins = static_cast<int32_t>(std::trunc((drawn * multiplier).Real()));
        const bool golden = object == oBakman && attribute(self) == "golden";
        for (int32_t i = 0; i < coins; ++i) {
            const Value coin = Throw(self, other, oMoney);
            if (golden) amt(coin) = 5;
        }
    }
    instance_destroy(self, other);
    return s.Return();
}
