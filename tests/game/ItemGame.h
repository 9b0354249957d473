// The game's own player on a floor with the inventory loaded, for the item tests: the item
// ids, zeroed game-state globals, full health of 100 and empty equip slots. A clock object
// counts the melee buffer and the hit-stop down after the begin step, as the controller
// does. With `beginStep` the player plays its own frame; without, a test calls the item
// scripts with the player as self.
#pragma once

#include "PlayerGame.h"

#include <vector>

class ItemGame : public PlayerGame {
  protected:
    void SetUp() override {
        PlayerGame::SetUp();
        palettes = true;
        const Hook players = worldSetup;
        worldSetup = [players](CInstance* self, CInstance* other) {
            using vtl::global;
            players(self, other);
            vtl::Call(vtl_Script_loadInventory, self, other);
            vtl::Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes);
            vtl::Call(vtl_Script_pal_swap_add_palette, self, other, fairy_palettes);
            for (const vtl::Var* zero :
                 {&sys_ingame, &sys_showmap, &dialog, &mappos_x, &mappos_y, &mapprev_x, &mapprev_y,
                  &mappos_valid, &sys_freeze, &transition, &cutscene, &buffer_charge,
                  &buffer_attack, &pause_ignore_input, &attack_buff, &attack_buff_timer,
                  &sys_active_slot, &sys_screen_shake})
                (*zero)(global) = 0;
            screenshake_settings(global) = 1;
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
            player_hp(global) = 100;
            player_maxhp(global) = 100;
            vtl::event[96] = 0;
        };
        const int32_t clock = AddObject("oItemTestClock", nullptr, [](CInstance*, CInstance*) {
            using vtl::global;
            if (buffer_attack(global) > 0) buffer_attack(global) -= 1;
            if (sys_freeze(global) > 0) sys_freeze(global) -= 1;
        });
        Place(clock, 0, 0);
        PlaceAt(oSolid, 0, 300, 40, 1);
        floorAt = room.instances.size() - 1;
    }
    // Takes the floor out of the room (before booting).
    void NoFloor() { room.instances.erase(room.instances.begin() + static_cast<long>(floorAt)); }

    // Boots with the player standing at (320, 300) facing right, not invulnerable.
    void BootStanding(int32_t at_y = 300) {
        ASSERT_TRUE(BootWithPlayer(320, at_y));
        player_invul(vtl::global) = 0;
        facing(player) = 1;
        h.Step();
    }
    // Puts `item` (the global holding its id) in equip slot 0 with `uses` and makes slot 0
    // the active one.
    void Equip(const vtl::Var& item, double uses) {
        using vtl::global;
        sys_equip(global)[0] = item(global);
        sys_equip_uses(global)[0] = uses;
        sys_active_slot(global) = 0;
    }
    double Uses() const { return sys_equip_uses(vtl::global)[0].Real(); }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
    std::vector<CInstance*> Of(int32_t object) const { return h.Instances(object); }
    CInstance* Instance(const vtl::Value& instance) const { return h.Find(instance.Int()); }
    size_t Played(double sound) const {
        size_t count = 0;
        for (double played : SoundsPlayed())
            count += played == sound ? 1 : 0;
        return count;
    }
    // Runs a script with the player as self.
    template <class... A> vtl::Value Run(ScriptFunction script, const A&... args) {
        return vtl::Call(script, player, player, args...);
    }

    size_t floorAt = 0; // the floor's place in the room's instances

  public:
    static inline const vtl::Var sys_ingame{"sys_ingame"}, sys_showmap{"sys_showmap"},
        dialog{"dialog"}, mappos_x{"mappos_x"}, mappos_y{"mappos_y"}, mapprev_x{"mapprev_x"},
        mapprev_y{"mapprev_y"}, mappos_valid{"mappos_valid"}, sys_freeze{"sys_freeze"},
        transition{"transition"}, cutscene{"cutscene"}, buffer_charge{"buffer_charge"},
        buffer_attack{"buffer_attack"}, pause_ignore_input{"pause_ignore_input"},
        attack_buff{"attack_buff"}, attack_buff_timer{"attack_buff_timer"},
        sys_active_slot{"sys_active_slot"}, sys_screen_shake{"sys_screen_shake"},
        screenshake_settings{"screenshake_settings"}, world_gravity{"world_gravity"},
        world_gravity_max{"world_gravity_max"}, player_hp{"player_hp"},
        player_maxhp{"player_maxhp"}, player_invul{"player_invul"}, sys_equip{"sys_equip"},
        sys_equip_uses{"sys_equip_uses"}, facing{"facing"}, cat{"cat"};
};
