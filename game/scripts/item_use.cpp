// Item use: whether the item of the active equip slot may be used now, and the use itself,
// which spends one use and produces the item's effect. The effects are one table by item id;
// they run with the player as self and place what they make around the player.
#include "vtl.h"

#include <initializer_list>

#include <cstdint>

using namespace vtl;

namespace {

const Var x("x"), y("y"), facing("facing"), cat("cat"), poison("poison"), buff_aura("buff_aura"),
    clarity_step("clarity_step"), sprite_index("sprite_index"), image_alpha("image_alpha"),
    poisoned_step("poisoned_step"), i("i"), spd("spd"), dir("dir"), xx("xx"), yy("yy");
const Var sys_equip("sys_equip"), sys_equip_uses("sys_equip_uses"),
    sys_active_slot("sys_active_slot"), player_hp("player_hp"), player_maxhp("player_maxhp"),
    attack_buff("attack_buff"), attack_buff_timer("attack_buff_timer");
const Var item_fairy("item_fairy"), item_fairy2("item_fairy2"), item_selfpoison("item_selfpoison"),
    item_choir("item_choir"), item_ruzoz("item_ruzoz"), item_purplymagic("item_purplymagic"),
    item_leafstorm("item_leafstorm"), item_eri("item_eri"), item_softvelvet("item_softvelvet"),
    item_catsphere("item_catsphere"), item_deva("item_deva"), item_castlight("item_castlight"),
    item_bloodybuff("item_bloodybuff"), item_magicbuff("item_magicbuff");

constexpr int32_t kEmpty = -1;
constexpr double kUnlimited = -1;

Value ActiveItem() {
    return sys_equip(global)[Value(sys_active_slot(global))];
}

void Rumble(CInstance* self, CInstance* other, double strength, double steps) {
    Call(vtl_Script_shakeController, self, other, strength, strength, steps);
}
void Sound(CInstance* self, CInstance* other, int32_t sound) {
    Call(vtl_Script_playSound, self, other, sound);
}
Value Make(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y,
           int32_t object) {
    return instance_create(self, other, at_x, at_y, object);
}
void MakeMany(CInstance* self, CInstance* other, const Value& count, const Value& at_x,
              const Value& at_y, int32_t object) {
    const int32_t n = count.Int();
    for (int32_t k = 0; k < n; ++k)
        Make(self, other, at_x, at_y, object);
}
// The healing sparkle of the fairies and the cat sphere: a burst above the player, a flash
// at the chest and `sparks` healing motes on the player's front.
void HealSparkle(CInstance* self, CInstance* other, const Value& sparks) {
    Make(self, other, x(self), y(self) - 40, healfx2boss);
    Make(self, other, x(self) - 8, y(self) - 32, chargefx1);
    MakeMany(self, other, sparks, x(self) + facing(self) * 8, y(self) - 40, healfx2);
}

void Heal(CInstance* self, CInstance* other, const Value& by) {
    player_hp(global) =
        Call(vtl_Script_approach, self, other, player_hp(global), player_maxhp(global), by);
}

// ---- The effects --------------------------------------------------------------------------

void Fairy(CInstance* self, CInstance* other) {
    Rumble(self, other, 0.25, 10);
    Sound(self, other, sndBellflower);
    Heal(self, other, ceil(player_maxhp(global) * 30 / 100));
    HealSparkle(self, other, 3 + irandom(2));
}

void FullFairy(CInstance* self, CInstance* other) {
    Rumble(self, other, 0.25, 10);
    Sound(self, other, sndBellflower2);
    Heal(self, other, 1000);
    Make(self, other, x(self), y(self) - 40, EroHealFxBoss);
    Make(self, other, x(self), y(self) - 40, healfx2boss);
    Make(self, other, x(self), y(self) - 16, oVeryFancySparkle);
    Make(self, other, x(self) - 8, y(self) - 32, chargefx1);
    MakeMany(self, other, 6 + irandom(10), x(self) + facing(self) * 8, y(self) - 40, healfx2);
}

// Four clouds leave the player upwards, rightwards, leftwards and downwards, each turned a
// little at random.
void SelfPoison(CInstance* self, CInstance* other) {
    Sound(self, other, sndBellflower3);
    poison(self) = 600;
    for (With w(self, other, oMain); w.Next();)
        poisoned_step(self) = 300;
    Make(self, other, x(self) - 8, y(self) - 32, chargefx1);
    for (double direction : {90.0, 0.0, 180.0, 270.0}) {
        const Value cloud = Make(self, other, x(self), y(self) - 16, oEnemyPoison);
        const Value more = random(8);
        const Value less = random(8);
        const Value heading = direction + more - less;
        for (With w(self, other, cloud); w.Next();)
            motion_set(self, other, heading, 0.15);
    }
    MakeMany(self, other, 20, x(self), y(self) - 40, oFxCharge);
    MakeMany(self, other, 20, x(self), y(self) - 40, oFxPoisonOrb);
}

// Eight orbs leave the player at 45-degree steps, the first to the right.
void Choir(CInstance* self, CInstance* other) {
    Make(self, other, x(self) - 8, y(self) - 24, chargefxring);
    Call(vtl_Script_shakeScreen, self, other, 25);
    for (int32_t n = 0; n <= 7; ++n) {
        const Value orb = Make(self, other, x(self), y(self) - 16, oPlayerChoirAttack);
        for (With w(self, other, orb); w.Next();) {
            i(self) = n;
            spd(self) = 1;
            dir(self) = n * 45;
            motion_set(self, other, dir(self), spd(self));
        }
    }
}

void Ruzoz(CInstance* self, CInstance* other) {
    Rumble(self, other, 0.25, 10);
    Make(self, other, x(self), y(self) - 16, oDudoRuzozAOE);
    Make(self, other, x(self), y(self) - 16, oDudoRuzozAOE);
}

// A ring of shields builds itself from its first shield; a new ring replaces the old one.
void PurpleRing(CInstance* self, CInstance* other) {
    DestroyAll(self, other, oLeafShield2);
    Make(self, other, x(self), y(self), oLeafShield2);
}
void WhiteRing(CInstance* self, CInstance* other) {
    DestroyAll(self, other, oLeafShield);
    Make(self, other, x(self), y(self), oLeafShield);
}

void LeafStorm(CInstance* self, CInstance* other) {
    Rumble(self, other, 0.25, 10);
    Make(self, other, x(self), y(self), oLeafStormBoss);
}

void HealingZones(CInstance* self, CInstance* other) {
    for (double dx : {-8.0, -24.0, 8.0})
        Make(self, other, x(self) + dx, y(self) - 32, oAHealingZone);
}

// The sphere's effect switches the form while it plays.
void CatSphere(CInstance* self, CInstance* other) {
    Sound(self, other, sndBellflower);
    HealSparkle(self, other, 3 + irandom(2));
    Make(self, other, x(self), y(self) - 20, oCatSphereFx1);
}

void Deva(CInstance* self, CInstance* other) {
    Make(self, other, x(self) + facing(self) * 48, y(self), oPlayerBakBlockBoss);
}

// The light lifts every darkness overlay for the length of clarity_step; the player's step
// puts the overlays back when it runs out.
void CastLight(CInstance* self, CInstance* other) {
    Sound(self, other, sndClarity);
    clarity_step(self) = 7200;
    Make(self, other, x(self), y(self) - 32, oCastLightBoss);
    Make(self, other, x(self), y(self), oFxFlash);
    for (int32_t fog : {oDarkerDarknessFogFX, oDarknessFogFX, oChurchDarknessFogFX})
        for (With w(self, other, fog); w.Next();)
            image_alpha(self) = 0.2;
}

void Buff(CInstance* self, CInstance* other, double factor, const char* aura) {
    attack_buff(global) = factor;
    attack_buff_timer(global) = 900;
    buff_aura(self) = aura;
    Call(vtl_Script_setPS4Led, self, other, 0);
}

// Paid with a quarter of the maximum health, which may leave the health below zero.
void BloodyBuff(CInstance* self, CInstance* other) {
    Call(vtl_Script_cancelBossDrop, self, other);
    Rumble(self, other, 0.85, 20);
    Sound(self, other, sndMissive);
    Make(self, other, x(self), y(self) - 40, BuffFxBoss3);
    player_hp(global) = player_hp(global) - player_maxhp(global) * 25 / 100;
    Buff(self, other, 1, "red");
}

void MagicBuff(CInstance* self, CInstance* other) {
    struct Offset {
        double dx, dy;
    };
    static constexpr Offset kCrystals[] = {{0, -64}, {0, 24},   {40, 0},
                                           {-40, 0}, {40, -40}, {-40, -40}};
    Sound(self, other, sndCrystalSeed);
    for (const Offset& at : kCrystals) {
        const Value crystal = Make(self, other, x(self) + at.dx, y(self) + at.dy, oCrystalBuffFx1);
        xx(crystal) = at.dx;
        yy(crystal) = at.dy;
    }
    Make(self, other, x(self), y(self), oCrystalBuffFxBoss);
    Make(self, other, x(self) - 8, y(self) - 32, chargefx1);
    Make(self, other, x(self) - 8, y(self) - 32, chargefx3);
    Make(self, other, x(self) - 8, y(self) - 32, chargefxring);
    Make(self, other, x(self), y(self) - 40, BuffFxBoss2);
    Buff(self, other, 0.5, "blue");
}

// The effect of each usable item, by the global that holds its id. Items not listed (the
// summon, the power fruit, the level-up) only spend their use.
struct Effect {
    const Var& item;
    void (*apply)(CInstance* self, CInstance* other);
};
const Effect kEffects[] = {
    {item_fairy, Fairy},           {item_fairy2, FullFairy},    {item_selfpoison, SelfPoison},
    {item_choir, Choir},           {item_ruzoz, Ruzoz},         {item_purplymagic, PurpleRing},
    {item_leafstorm, LeafStorm},   {item_eri, WhiteRing},       {item_softvelvet, HealingZones},
    {item_catsphere, CatSphere},   {item_deva, Deva},           {item_castlight, CastLight},
    {item_bloodybuff, BloodyBuff}, {item_magicbuff, MagicBuff},
};

bool CanUse(CInstance* self, CInstance* other) {
    return static_cast<bool>(Call(vtl_Script_equipCanUse, self, other));
}

} // namespace

// itemCanUse(item): whether the item may be used where the player stands. Only the cat
// sphere can be refused: the cat may not turn back into the heroine under a ceiling.
RValue* vtl_Script_itemCanUse(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0);
    if (item == kEmpty) return s.Return(true);
    if (item == Value(item_catsphere(global)) && instance_exists(self, other, oPlayer) &&
        cat(oPlayer) == 1) {
        bool roofed = false;
        for (With w(self, other, oPlayer); w.Next();)
            if (place_meeting(self, other, x(self), y(self) - 25, oSolid)) roofed = true;
        if (roofed) return s.Return(false);
    }
    return s.Return(true);
}

// equipCanUse(): whether the active slot's item may be used: in the cat form only the cat
// sphere, and only while uses are left (-1: unlimited). An empty slot has no uses.
RValue* vtl_Script_equipCanUse(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = ActiveItem();
    if (instance_exists(self, other, oPlayer)) {
        if (cat(oPlayer) == 1 && item != Value(item_catsphere(global))) return s.Return(false);
        if (!Call(vtl_Script_itemCanUse, self, other, item)) return s.Return(false);
    }
    const Value uses = sys_equip_uses(global)[Value(sys_active_slot(global))];
    return s.Return(uses > 0 || uses == kUnlimited);
}

// equipUse(): spends one use of the active slot's item (unlimited items keep -1), ends the
// spell pose and produces the item's effect. Runs with the player as self.
RValue* vtl_Script_equipUse(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!CanUse(self, other)) return s.Return();
    show_debug_message(self, other, "CAN use item!");
    const Value slot = sys_active_slot(global);
    if (sys_equip_uses(global)[slot] > 0) sys_equip_uses(global)[slot] -= 1;
    DestroyAll(self, other, oDudoSpellBoss);
    if (sprite_index(self) == sDudoItem2)
        Call(vtl_Script_setSprite, self, other, sDudoFromMagic, 0.2);
    const Value item = ActiveItem();
    for (const Effect& effect : kEffects)
        if (item == Value(effect.item(global))) {
            effect.apply(self, other);
            break;
        }
    return s.Return();
}
