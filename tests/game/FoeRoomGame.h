// A room for the game's own enemies and their shots: solids and tiles to place, instance
// creation code, effect and thrown objects turned into inert markers (so a test counts and
// reads what an enemy made of them, not what they do afterwards), a strike that goes through
// the enemy parent's hit handling, and rooms played at a chosen index of the room table (for
// code that asks which room it is in). The bakmen's palettes are set up as the controller
// sets them up.
#pragma once

#include "EnemyGame.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class FoeRoomGame : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        box = AddBlow("oFoeStrikeTest", attackSprites[0], 0, [this](CInstance* self) { strike = self; });
        // The palettes the bakmen draw with, as the controller's start-up adds them.
        PlacePalettes("oFoePalettes", {bakman_palettes});
    }

    // The objects keep no events and no parent: their instances only mark where and with
    // what values they were made.
    void Inert(std::initializer_list<int32_t> objects) {
        for (int32_t object : objects) {
            qfpack::Object& o = game.objects[static_cast<size_t>(object)];
            o.events.clear();
            o.parent = -1;
        }
    }
    // A block of terrain, `w` by `h` cells of 16 pixels from (x, y).
    void Solid(int32_t x, int32_t y, float w = 1, float h = 1) {
        Place(oSolid, x, y);
        room.instances.back().xscale = w;
        room.instances.back().yscale = h;
    }
    // A 16 x 16 tile of the terrain layer (depth 0) with its corner at (x, y).
    void Tile(int32_t x, int32_t y) {
        qfpack::RoomTile tile;
        tile.x = x;
        tile.y = y;
        tile.background = 0;
        tile.width = 16;
        tile.height = 16;
        tile.depth = 0;
        tile.id = 10000001 + static_cast<int32_t>(room.tiles.size());
        room.tiles.push_back(tile);
    }
    // Places `object` with `code` as its instance creation code.
    void PlaceWith(int32_t object, int32_t x, int32_t y, RunnerHarness::Code code) {
        Place(object, x, y);
        room.instances.back().creationCode =
            h.AddCode(game, "foeCode" + std::to_string(room.instances.size()), std::move(code));
    }

    // Starts the game in the test room, at index `index` of the room table (the rooms before
    // it are empty), or at 0.
    bool StartAt(int32_t index = 0) {
        LeaveOutPlayerFrame(game);
        if (!ownBoxes) LeaveOutBoxEvents();
        Place(box, 620, 20); // out of everyone's way: it strikes only through Strike
        roomIndex = index;
        return Boot() && h.RoomIndex() == index;
    }

    // A melee strike of `damage` on `target` through the enemy parent's hit handling.
    void Strike(CInstance* target, double damage = 1) {
        ASSERT_NE(strike, nullptr);
        dmg(strike) = damage;
        hp(strike) = 0;
        vtl::Call(vtl_Script_enemyHit, target, strike);
    }

    // The player's side of a hit as a game in play has it: not rolling, no cat form, no
    // invulnerability, no conversation or cutscene, no defence buff or vibration, no item
    // that halves damage, the hit-disabling flag clear (call after the boot).
    void PlayerReady() {
        using vtl::global;
        CInstance* p = Of(oPlayer).at(0);
        foe_roll(p) = 0;
        foe_cat(p) = 0;
        foe_player_invul(global) = 0;
        foe_dialog(global) = 0;
        foe_cutscene(global) = 0;
        foe_defense_buff_timer(global) = 0;
        foe_vibration_settings(global) = 0;
        foe_item_double_def(global) = 99;
        vtl::event[110] = 1;
    }

    // Steps until `done` holds (at most `limit` frames); the frames stepped.
    template <class Done> int StepUntil(Done done, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            h.Step();
            if (done()) return frame;
        }
        return -1;
    }

    int32_t box = -1;
    CInstance* strike = nullptr;

  private:
    static inline const vtl::Var foe_roll{"roll"}, foe_cat{"cat"},
        foe_player_invul{"player_invul"}, foe_dialog{"dialog"}, foe_cutscene{"cutscene"},
        foe_defense_buff_timer{"defense_buff_timer"}, foe_vibration_settings{"vibration_settings"},
        foe_item_double_def{"item_double_def"};
};
