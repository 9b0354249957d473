// The player's room with her weapons as a game in play has them: the item ids, her and her
// arrows' palettes, the HUD, map, freeze and buff state at rest, the world's gravity, 100 of 100
// hit points and every item slot empty, set before her first step; and a clock object that
// counts the melee buffer and the hit-stop down after the begin step, as the controller does.
#pragma once

#include "PlayerGame.h"

class ArmedPlayerGame : public PlayerGame {
  protected:
    void SetUp() override {
        PlayerGame::SetUp();
        beginStep = true;
        palettes = true;
        const Hook players = worldSetup;
        worldSetup = [players](CInstance* self, CInstance* other) {
            using vtl::global;
            players(self, other);
            vtl::Call(vtl_Script_loadInventory, self, other); // the item ids
            vtl::Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes);
            vtl::Call(vtl_Script_pal_swap_add_palette, self, other, arrow_palettes);
            for (const vtl::Var* zero :
                 {&sys_ingame, &sys_showmap, &dialog, &mappos_x, &mappos_y, &mapprev_x,
                  &mapprev_y, &mappos_valid, &sys_freeze, &transition, &cutscene,
                  &buffer_charge, &buffer_attack, &pause_ignore_input, &attack_buff,
                  &attack_buff_timer, &sys_active_slot})
                (*zero)(global) = 0;
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
            player_hp(global) = 100;
            player_maxhp(global) = 100;
            for (int32_t slot = 0; slot < 5; ++slot)
                sys_equip(global)[slot] = -1;
        };
        const int32_t clock =
            AddObject("oWeaponsTestClock", nullptr, [](CInstance*, CInstance*) {
                using vtl::global;
                if (buffer_attack(global) > 0) buffer_attack(global) -= 1;
                if (sys_freeze(global) > 0) sys_freeze(global) -= 1;
            });
        Place(clock, 0, 0);
    }

    static inline const vtl::Var sys_freeze{"sys_freeze"}, buffer_attack{"buffer_attack"},
        buffer_charge{"buffer_charge"}, pause_ignore_input{"pause_ignore_input"},
        attack_buff{"attack_buff"}, attack_buff_timer{"attack_buff_timer"},
        player_hp{"player_hp"}, player_maxhp{"player_maxhp"}, world_gravity{"world_gravity"},
        world_gravity_max{"world_gravity_max"}, sys_equip{"sys_equip"},
        sys_active_slot{"sys_active_slot"}, sys_ingame{"sys_ingame"},
        sys_showmap{"sys_showmap"}, dialog{"dialog"}, mappos_x{"mappos_x"},
        mappos_y{"mappos_y"}, mapprev_x{"mapprev_x"}, mapprev_y{"mapprev_y"},
        mappos_valid{"mappos_valid"}, transition{"transition"}, cutscene{"cutscene"};
};
