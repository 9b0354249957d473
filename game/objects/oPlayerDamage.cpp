// The player's hit box: the parent of everything that hurts enemies on the player's side,
// and itself the invisible box of a melee swing. It deals no damage of its own: the enemies'
// collision with it does, and writes back into it (hp, shake_freeze). A melee box follows
// the player, plays its swing sound once, and ends with its animation or at its next step
// after a contact used it up.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), facing("facing"), step("step"),
    sound_flag("sound_flag"), hp("hp"), dmg("dmg"), shake("shake"), freeze("freeze"),
    type("type"), phase("phase"), shake_freeze("shake_freeze"), grounded("grounded");
const Var sys_freeze("sys_freeze"), sys_debug("sys_debug"), player_hp("player_hp"),
    player_maxhp("player_maxhp"), item_sachet("item_sachet");

constexpr double kWhite = 16777215;

// The swing sound of each melee mask and the frame it plays at.
struct Swing {
    int32_t mask, catMask;
    double frame;
    int32_t sound;
};
constexpr Swing kSwings[] = {
    {sLeafMask1, sCatLeafMask1, 4, sndLeaf3},
    {sLeafMask2, sCatLeafMask2, 4, sndLeaf},
    {sLeafMask3, sCatLeafMask3, 6, sndLeaf2},
    {sLeafAirMask, sLeafAirMask, 3, sndLeaf},
};

void SwingSound(CInstance* self, CInstance* other) {
    const Value mask = sprite_index(self);
    for (const Swing& swing : kSwings) {
        if (!(mask == swing.mask || mask == swing.catMask)) continue;
        if (ceil(image_index(self)) == swing.frame && sound_flag(self) == 0) {
            Call(vtl_Script_playSound, self, other, swing.sound);
            sound_flag(self) = 1;
        }
        return;
    }
}

// An air swing's box holds the game still when it ends after a hit; the cat's first swing
// serves in the air too, and counts as an air swing only while the player is off the ground.
bool AirSwing(CInstance* self, CInstance* other) {
    if (sprite_index(self) == sLeafAirMask) return true;
    return sprite_index(self) == sCatLeafMask1 && instance_exists(self, other, oPlayer) &&
           grounded(oPlayer) == 0;
}

} // namespace

void vtl_Object_oPlayerDamage_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    sprite_index(self) = sLeafMask1;
    image_speed(self) = 1;
    facing(self) = 1;
    step(self) = -1;
    sound_flag(self) = 0;
    hp(self) = 1;
    dmg(self) = 1;
    shake(self) = 10;
    freeze(self) = 10;
    type(self) = 0;
    phase(self) = 0;
    shake_freeze(self) = 0;
    if (instance_exists(self, other, oPlayer)) {
        facing(self) = facing(oPlayer);
        image_xscale(self) = facing(self);
    }
    // The sachet's price: now and then a box costs a tenth of the health, rounded up.
    if (Call(vtl_Script_isEquipped, self, other, item_sachet(global))) {
        const Value roll = random(100);
        if (roll < 6.66) {
            Call(vtl_Script_cancelBossDrop, self, other);
            player_hp(global) = Call(vtl_Script_approach, self, other, player_hp(global), 0,
                                     ceil(player_maxhp(global) * 10 / 100));
        }
    }
}

void vtl_Object_oPlayerDamage_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    SwingSound(self, other);
    if (instance_exists(self, other, oPlayer)) {
        x(self) = x(oPlayer);
        y(self) = y(oPlayer);
    } else {
        instance_destroy(self, other);
    }
    if (hp(self) <= 0) {
        if (shake_freeze(self) > 0.5) {
            Call(vtl_Script_shakeScreen, self, other, shake(self));
            if (AirSwing(self, other)) sys_freeze(global) = freeze(self);
        }
        instance_destroy(self, other);
    }
}

void vtl_Object_oPlayerDamage_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oPlayerDamage_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_debugDraw, self, other);
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self), y(self),
                        facing(self), 1, 0, kWhite, 0.5);
}
