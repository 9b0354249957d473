// A test room for the casting enemies and their spells: the enemy room of EnemyGame, wider,
// with the palette system set up as the controller does, a floor row helper and one melee
// blow of the player's hit box on demand.
#pragma once

#include "EnemyGame.h"

#include <algorithm>
#include <cmath>

class CasterGame : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        room.width = 1600;
        room.height = 480;
        blow = AddBlow("oBlowTest", sLeafMask1);
        const int32_t world = AddObject("oCasterTestWorld", [](CInstance* self, CInstance* other) {
            StartPalettes(self, other, {purplegirl_palettes});
            vtl::event[110] = 1;
            // The player takes no harm unless a test says so.
            player_invul(vtl::global) = 1;
            dialog(vtl::global) = 0;
            cutscene(vtl::global) = 0;
            sys_debug(vtl::global) = 0;
        });
        Place(world, 0, 0);
    }

    // Solid blocks whose tops make a floor at `top` across the room.
    void Floor(int32_t top) {
        for (int32_t left = 0; left < room.width; left += 16)
            Place(oSolid, left, top);
    }

    // One blow of the player's first melee box made at (x, y), where the feet of a heroine
    // facing right would be: it covers (x, y - 40) .. (x + 31, y - 1), in front of her from
    // her feet to above her head. It is there for the next step's collisions and then taken
    // away.
    void Strike(double x, double y) {
        CInstance* any = h.Instances().front();
        const vtl::Value made = vtl::instance_create(any, any, x, y, blow);
        h.Step();
        if (CInstance* box = h.Find(made.Int())) vtl::instance_destroy(box, box);
    }

    // Steps until `done` holds (at most `limit` steps); the number of steps taken.
    template <class Done> int StepUntil(Done done, int limit = 1000) {
        int taken = 0;
        while (taken < limit && !done()) {
            h.Step();
            ++taken;
        }
        return taken;
    }

    int32_t blow = -1;
    static inline const vtl::Var player_invul{"player_invul"}, dialog{"dialog"},
        cutscene{"cutscene"}, sys_debug{"sys_debug"};
};
