// A test room for hazards: the enemy test room (its globals, its player stand-in, the enemy
// parent's own events) and the palette system, with the game's solids to stand on or bounce off,
// instances made while the game runs, and a player's attack box that does nothing but touch.
#pragma once

#include "EnemyGame.h"

#include <map>
#include <vector>

class HazardGame : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        madeIds.clear();
        // The palette system as the controller sets it up, with the bouncing bomb's palettes.
        PlacePalettes("oHazardPalettes", {assassin_palettes});
    }
    // A row of 16 x 16 solid blocks from x0 up to (not including) x1 with their tops at y.
    void Floor(int32_t x0, int32_t x1, int32_t y, int32_t object = oSolid) {
        for (int32_t at = x0; at < x1; at += 16)
            Place(object, at, y);
    }
    // A column of solid blocks at x from y0 down to (not including) y1.
    void Wall(int32_t at_x, int32_t y0, int32_t y1) {
        for (int32_t at = y0; at < y1; at += 16)
            Place(oSolid, at_x, at);
    }
    // The player's attack: a 16 x 16 box (the test enemies' shape) dealing 1 and facing right;
    // its object index.
    int32_t AddAttackBox() {
        return AddBlow("oAttackBoxTest", enemySprite, 100);
    }
    // An instance made now, by the first instance of the room (its create event has run);
    // null when that event destroyed it.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = h.Instances().at(0);
        const vtl::Value made = vtl::instance_create(maker, maker, at_x, at_y, object);
        if (!vtl::instance_exists(maker, maker, made)) return nullptr;
        CInstance* instance = h.Find(made.Int());
        madeIds[instance] = made.Real();
        return instance;
    }
    // The instances of an object that are not destroyed (a destroyed one stays listed until
    // the end of its step).
    size_t Live(int32_t object) {
        CInstance* maker = h.Instances().at(0);
        return static_cast<size_t>(vtl::instance_number(maker, maker, object).Int());
    }
    // The globals a hit on the player reads: no invulnerability, no conversation, no scene.
    void ReadyForPlayerHits() {
        player_invul(vtl::global) = 0;
        dialog(vtl::global) = 0;
        cutscene(vtl::global) = 0;
    }
    // Whether an instance that Make gave is still there (by its id: a later instance may take
    // a destroyed one's place in memory).
    bool Alive(CInstance* instance) {
        const auto made = madeIds.find(instance);
        if (made == madeIds.end()) return false;
        CInstance* maker = h.Instances().at(0);
        return static_cast<bool>(vtl::instance_exists(maker, maker, made->second));
    }
    std::map<CInstance*, double> madeIds;

    static inline const vtl::Var active{"active"}, step{"step"}, roll{"roll"}, full{"full"},
        fire{"fire"}, blast_scale{"blast_scale"}, mask_index{"mask_index"},
        image_xscale{"image_xscale"}, image_yscale{"image_yscale"}, image_alpha{"image_alpha"},
        image_speed{"image_speed"}, sys_debug{"sys_debug"}, graphic_settings{"graphic_settings"},
        parent{"parent"}, angle{"angle"}, xscale{"xscale"}, yscale{"yscale"}, grounded{"grounded"},
        x_meeting{"x_meeting"}, speed{"speed"}, wait{"wait"}, attack{"attack"}, depth{"depth"},
        alarm{"alarm"}, poison_resist{"poison_resist"}, player_invul{"player_invul"},
        dialog{"dialog"}, cutscene{"cutscene"};
};
