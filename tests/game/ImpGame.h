// The enemy room set up for the imps, the bats and their daggers: the game's own objects
// with the enemy fixture's player stand-in, solids placed at a scale, player's boxes that
// stay where they are put, and the globals the player's hit routine reads.
#pragma once

#include "EnemyGame.h"

#include <cstdint>

class ImpGame : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        bigBox = AddSprite("sImpTestBox", 64, 64, 32, 32);
    }
    // Places an instance stretched by the given scales (a solid of several tiles).
    void PlaceScaled(int32_t object, int32_t atX, int32_t atY, float xscale, float yscale) {
        Place(object, atX, atY);
        room.instances.back().xscale = xscale;
        room.instances.back().yscale = yscale;
    }
    // The player can be hurt: no invulnerability, no scene, no roll, normal difficulty.
    void PlayerOpen() {
        using vtl::global;
        for (const vtl::Var* off : {&player_invul, &cutscene, &dialog, &defense_buff_timer})
            (*off)(global) = 0;
        vtl::event[110] = 1;
        for (CInstance* player : players) {
            roll(player) = 0;
            hurt(player) = 0;
        }
    }
    // One of the player's boxes (oPlayerDamage or the arrow), made after boot with the
    // attacker's values; its own events are left out, so it stays until removed. Its mask is
    // 64 x 64 around (atX, atY).
    CInstance* Box(int32_t object, double atX, double atY, int32_t sprite, double kind, double side,
                   double pierce = 0) {
        CInstance* maker = h.Instances().at(0); // any instance makes it
        CInstance* box = h.Find(vtl::instance_create(maker, maker, atX, atY, object).Int());
        sprite_index(box) = sprite;
        mask_index(box) = bigBox;
        type(box) = kind;
        facing(box) = side;
        image_xscale(box) = side;
        phase(box) = pierce;
        dmg(box) = 1;
        hp(box) = 100;
        shake(box) = 0;
        freeze(box) = 0;
        shake_freeze(box) = 0;
        if (object == oPlayerProjectile) enemy_id_list(box) = vtl::ds_list_create(box, box);
        return box;
    }

    int32_t bigBox = -1;

  public:
    static inline const vtl::Var player_invul{"player_invul"}, cutscene{"cutscene"},
        dialog{"dialog"}, defense_buff_timer{"defense_buff_timer"}, roll{"roll"},
        mask_index{"mask_index"}, image_xscale{"image_xscale"}, shake_max{"shake_max"};
};
