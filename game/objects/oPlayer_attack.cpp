// The player's melee chain and bow (sections of the begin step, oPlayer_step.cpp). A melee
// stage makes two objects: the leaf swing that shows (oPlayerAttack) and the hit box that
// carries the damage (oPlayerDamage). A shot makes one or three arrows. Every box and arrow
// made here takes its damage through DamageModifiers.
#include "oPlayer_attack.h"

#include "vtl.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), x_vel("x_vel"), grounded("grounded"), facing("facing"), cat("cat"),
    crouch("crouch"), sprite_index("sprite_index"), image_speed("image_speed");
const Var item("item"), roll("roll"), roll_control("roll_control"), land("land"), hurt("hurt"),
    attack("attack"), attack_air("attack_air"), attack_chain("attack_chain"),
    input_attack("input_attack"), bow_attack("bow_attack"), bow_unblock("bow_unblock"),
    input_bow_attack("input_bow_attack"), useladder("useladder"), speed_run("speed_run"),
    steps_attack1("steps_attack1"), steps_attack2("steps_attack2"),
    steps_attack3("steps_attack3"), steps_attackair("steps_attackair"), ff1("ff1"), ff2("ff2"),
    ff3("ff3"), ffa("ffa"), a("a"), b("b"), p("p"), p1("p1"), p2("p2"), proj_x("proj_x"),
    proj_y("proj_y"), charge1step("charge1step"), charge2step("charge2step"),
    charge3step("charge3step"), sPlayerDash("sPlayerDash"), sPlayerPreDash("sPlayerPreDash");
// Given to the created objects.
const Var image_speed_base("image_speed_base"), dmg("dmg"), freeze("freeze"), shake("shake"),
    dir("dir"), spd("spd"), createGoldenMachine("createGoldenMachine");
// Globals.
const Var buffer_attack("buffer_attack"), buffer_charge("buffer_charge"),
    pause_ignore_input("pause_ignore_input"), attack_buff("attack_buff"),
    attack_buff_timer("attack_buff_timer"), player_hp("player_hp"),
    player_maxhp("player_maxhp"), item_bloodarrow("item_bloodarrow"),
    item_atk_buff("item_atk_buff"), item_sachet("item_sachet"),
    item_fastarrow("item_fastarrow"), item_crestfragA("item_crestfragA");

bool Equipped(CInstance* self, CInstance* other, const Var& item_id) {
    return static_cast<bool>(Call(vtl_Script_isEquipped, self, other, item_id(global)));
}
bool Input(CInstance* self, CInstance* other, ScriptFunction check) {
    return static_cast<bool>(Call(check, self, other));
}

// What the player's equipment and buffs make of a box's or an arrow's damage, in this order:
// a blood arrow doubles an arrow; an active attack buff adds its share; the attack charm
// doubles at low health; the sachet adds half. `sachetFirst` takes the sachet's half right
// after the blood arrow (the three arrows of a level-2 shot).
enum class Kind { Melee, Arrow };
void DamageModifiers(CInstance* self, CInstance* other, const Value& box, Kind kind,
                     bool sachetFirst = false) {
    const bool sachet = Equipped(self, other, item_sachet);
    if (kind == Kind::Arrow && Equipped(self, other, item_bloodarrow)) dmg(box) = dmg(box) * 2;
    if (sachetFirst && sachet) dmg(box) = dmg(box) * 1.5;
    if (attack_buff_timer(global) > 0) dmg(box) = dmg(box) + dmg(box) * attack_buff(global);
    if (Equipped(self, other, item_atk_buff) &&
        (player_hp(global) <= ceil(player_maxhp(global) * 0.25) || player_hp(global) <= 5))
        dmg(box) = dmg(box) * 2;
    if (!sachetFirst && sachet) dmg(box) = dmg(box) * 1.5;
}

// ---- Melee ------------------------------------------------------------------------------

// One row per stage: the timer it sets, the lunge (a share of the run speed; none in the
// air), the swing and hit box sprites of each form, the frames its animation plays over the
// stage, the damage it adds to event[96], and the hit-stop and shake of its box.
struct Stage {
    int32_t chain;
    const Var* steps;
    bool air;
    double lunge;
    int32_t leaf, catLeaf, mask, catMask;
    double frames, damage;
    const Var* freezeSteps;
    double shakeBy;
};
const Stage kGround1{1, &steps_attack1, false, 0.5, sLeaf1, sCatLeaf1, sLeafMask1,
                     sCatLeafMask1, 7, 1, &ff1, 0};
const Stage kGround2{2, &steps_attack2, false, 0.5, sLeaf2, sCatLeaf2, sLeafMask2,
                     sCatLeafMask2, 7, 2, &ff2, 10};
const Stage kGround3{3, &steps_attack3, false, 1, sLeaf3, sCatLeaf3, sLeafMask3,
                     sCatLeafMask3, 9, 3, &ff3, 20};
const Stage kAir{1, &steps_attackair, true, 0, sLeafAir, sCatLeaf1, sLeafAirMask,
                 sCatLeafMask1, 6, 2, &ffa, 10};

void StartStage(CInstance* self, CInstance* other, const Stage& stage, bool chained) {
    if (chained) {
        const bool left = Input(self, other, vtl_Script_checkLeft);
        const bool right = Input(self, other, vtl_Script_checkRight);
        if (!(left && right)) {
            if (left)
                facing(self) = -1;
            else if (right)
                facing(self) = 1;
        }
        buffer_attack(global) = 0;
    }
    attack_chain(self) = stage.chain;
    attack(self) = (*stage.steps)(self);
    attack_air(self) = stage.air ? 1 : 0;
    if (!stage.air && grounded(self))
        x_vel(self) = facing(self) * speed_run(self) * stage.lunge;
    const bool human = cat(self) == 0;
    const Value speed = stage.frames / Value(attack(self));

    a(self) = instance_create(self, other, x(self), y(self), oPlayerAttack);
    const Value leaf = a(self);
    sprite_index(leaf) = human ? stage.leaf : stage.catLeaf;
    image_speed_base(leaf) = speed;

    b(self) = instance_create(self, other, x(self), y(self), oPlayerDamage);
    const Value box = b(self);
    sprite_index(box) = human ? stage.mask : stage.catMask;
    image_speed(box) = speed;
    dmg(box) = event[96] + stage.damage;
    freeze(box) = (*stage.freezeSteps)(self);
    shake(box) = stage.shakeBy;

    input_attack(self) = 1;
    DamageModifiers(self, other, box, Kind::Melee);
}

bool CanPress(CInstance* self, CInstance* other) {
    if (!(item(self) == 0) || !Input(self, other, vtl_Script_checkAttackPressed)) return false;
    // An air roll may be cut by an attack, a ground roll may not.
    const bool rollAllows = roll(self) == 0 || (roll(self) > 0 && !grounded(self));
    return rollAllows && land(self) == 0 && hurt(self) == 0 &&
           bow_attack(self) < Value(bow_unblock(self)) && useladder(self) == 0 &&
           sprite_index(self) != Value(sPlayerDash(self)) &&
           sprite_index(self) != Value(sPlayerPreDash(self));
}

void Press(CInstance* self, CInstance* other) {
    roll(self) = 0;
    buffer_attack(global) = 21; // the press stays buffered for 21 steps
    show_debug_message(self, other,
                       string(grounded(self)) + string(attack(self)) +
                           string(attack_chain(self)) + string(buffer_attack(global)));
    if (!(attack(self) == 0)) return;
    StartStage(self, other, grounded(self) ? kGround1 : kAir, false);
}

// A buffered press chains the next ground stage in the last step of the one running.
void Chain(CInstance* self, CInstance* other) {
    if (!(attack(self) > 0 && attack_air(self) == 0)) return;
    const bool ready = buffer_attack(global) > 0 && attack(self) == 1;
    if (attack_chain(self) == 1 && grounded(self)) {
        if (ready) StartStage(self, other, kGround2, true);
    } else if (attack_chain(self) == 2 && grounded(self) && ready) {
        StartStage(self, other, kGround3, true);
    }
}

// ---- Bow --------------------------------------------------------------------------------

void Sound(CInstance* self, CInstance* other, int32_t sound) {
    Call(vtl_Script_playSound, self, other, sound);
}
void Make(CInstance* self, CInstance* other, double dx, double dy, int32_t object) {
    instance_create(self, other, x(self) + dx, y(self) + dy, object);
}
bool OwnsCrest(CInstance* self, CInstance* other) {
    return static_cast<bool>(
        Call(vtl_Script_inventoryHasItem, self, other, item_crestfragA(global)));
}

void ChargeStep(CInstance* self, CInstance* other) {
    Call(vtl_Script_scrBowChargingTimes, self, other);
    buffer_charge(global) += 1;
    const bool crest = OwnsCrest(self, other);
    const Value c1 = charge1step(self), c2 = charge2step(self), c3 = charge3step(self);
    // Without the crest the last level cannot be reached.
    if (!crest && buffer_charge(global) > c3 - 1) buffer_charge(global) = c3 - 1;
    const Value bc = buffer_charge(global);
    if (bc == c1) {
        Sound(self, other, sndCharge2);
        Make(self, other, -8, -32, chargefx1);
        Make(self, other, 0, -40, chargefx2boss);
    }
    if (bc > c1 + 20 && bc < c2 - 6) {
        Make(self, other, 0, -40, oFxCharge);
        if (mod(bc, 7) == 1) Sound(self, other, sndCharge1);
    }
    if (bc == c2) {
        Sound(self, other, sndCharge3);
        Make(self, other, -8, -32, chargefx3);
        Make(self, other, -8, -32, chargefxring);
    }
    if (bc == c2 + 6) Sound(self, other, sndCharge4);
    if (bc > c2 + 5 && mod(bc, 60) == 1 && !crest) Sound(self, other, sndCharge4);
    if (bc > c2 && bc < c3 && crest) {
        if (mod(bc, 3) == 1) Make(self, other, 0, -40, oFxChargeGolden);
        if (mod(bc, 9) == 1) {
            Call(vtl_Script_shakeScreen, self, other, 5);
            const Value lower = random(0.07);
            Call(vtl_Script_playSoundExt, self, other, sndCharge1, 0, lower);
        }
    }
    if (bc == c3 && crest) {
        Call(vtl_Script_shakeScreen, self, other, 18);
        Sound(self, other, sndCharge3);
        Make(self, other, -8, -32, chargefx3);
        Make(self, other, -8, -32, chargefxring);
    }
}

// The bow's levels, by the charge at release: arrows, sound without the quick arrow, damage
// and speed of the first arrow.
struct Level {
    int arrows;
    int32_t sound;
    double damage, speed;
};
constexpr Level kLevels[] = {
    {1, sndArrow, 1, 15},
    {1, sndArrow2, 2, 16},
    {3, sndArrow2, 2, 16},
    {1, sndArrow2, 4, 16},
};
// The two side arrows of a three-arrow shot.
constexpr double kSpread = 10, kSideDamage = 2, kSideSpeed = 15;

// -1: a charge past the last level without the crest, which matches no level.
int LevelOf(CInstance* self, const Value& bc, bool crest) {
    if (bc < Value(charge1step(self))) return 0;
    if (bc < Value(charge2step(self))) return 1;
    if (bc < Value(charge3step(self))) return 2;
    return crest ? 3 : -1;
}

Value Arrow(CInstance* self, CInstance* other, const Value& direction) {
    const Value arrow = instance_create(self, other, proj_x(self), proj_y(self), oPlayerProjectile);
    facing(arrow) = facing(self);
    dir(arrow) = direction;
    return arrow;
}

void Shot(CInstance* self, CInstance* other) {
    const Value bc = buffer_charge(global);
    const bool crest = OwnsCrest(self, other);
    proj_x(self) = x(self) + facing(self) * 8;
    proj_y(self) = y(self) - 26 + crouch(self) * 12; // a crouching shot leaves lower
    p(self) = Arrow(self, other, facing(self) == 1 ? 0 : 180);
    const Value first = p(self);
    if (bc >= Value(charge3step(self)) && crest) createGoldenMachine(first) = 1;
    const int level = LevelOf(self, bc, crest);
    if (level >= 0) {
        const Level& row = kLevels[level];
        Sound(self, other, Equipped(self, other, item_fastarrow) ? sndQuickArrow : row.sound);
        dmg(first) = row.damage;
        spd(first) = row.speed;
        if (row.arrows == 3) {
            p1(self) = Arrow(self, other, dir(first) + kSpread);
            p2(self) = Arrow(self, other, dir(first) - kSpread);
            for (const Var* side : {&p1, &p2}) {
                const Value arrow = (*side)(self);
                dmg(arrow) = kSideDamage;
                spd(arrow) = kSideSpeed;
            }
            for (const Var* each : {&p, &p1, &p2})
                DamageModifiers(self, other, (*each)(self), Kind::Arrow, true);
        } else {
            DamageModifiers(self, other, first, Kind::Arrow);
        }
    }
    bow_attack(self) = 30; // the shooting pose
    input_bow_attack(self) = 1;
}

} // namespace

void PlayerMeleeSection(CInstance* self, CInstance* other) {
    if (CanPress(self, other)) Press(self, other);
    Chain(self, other);
}

void PlayerBowSection(CInstance* self, CInstance* other) {
    const bool works = item(self) == 0 && hurt(self) == 0 &&
                       bow_attack(self) < Value(bow_unblock(self)) &&
                       roll(self) <= Value(roll_control(self)) && useladder(self) == 0 &&
                       cat(self) == 0; // the cat has no bow
    if (!works) {
        buffer_charge(global) = 0;
        return;
    }
    roll(self) = 0;
    const bool listening = pause_ignore_input(global) == 0;
    if (listening && Input(self, other, vtl_Script_checkAttack2)) {
        ChargeStep(self, other);
    } else if (listening && Input(self, other, vtl_Script_checkAttack2Released)) {
        Call(vtl_Script_scrBowChargingTimes, self, other);
        if (buffer_charge(global) >= 0 && attack(self) == 0) Shot(self, other);
        buffer_charge(global) = 0;
    } else {
        buffer_charge(global) = 0;
    }
}

namespace {
const Var lighting_type("type"), palette_row("current_pal");
} // namespace

void PlayerLightingPalette(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oLightingController)) return;
    const Value lighting = lighting_type(oLightingController);
    if (lighting == 0)
        palette_row(self) = event[96] + 3;
    else if (lighting == 1)
        palette_row(self) = event[96] + 1;
}
