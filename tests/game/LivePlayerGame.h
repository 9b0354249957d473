// A room with the game's own player running its whole frame: a floor at y 300 (a solid, a
// platform or both, each with a footstep material), the player standing on it at x 320 with
// 20 of 20 hit points, the item ids, the difficulty multiplier event[110] at 1.2, and a bare
// controller (an oMain without its events: its alarms and HUD counters stay as the player's
// code sets them). Attackers are plain test objects whose `dmg` and `hurt` a test gives.
#pragma once

#include "PlayerGame.h"

#include <initializer_list>
#include <utility>
#include <vector>

class LivePlayerGame : public PlayerGame {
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
            for (const vtl::Var* zero :
                 {&sys_ingame,    &sys_showmap,        &dialog,          &mappos_x,
                  &mappos_y,      &mapprev_x,          &mapprev_y,       &mappos_valid,
                  &sys_freeze,    &transition,         &cutscene,        &buffer_charge,
                  &buffer_attack, &pause_ignore_input, &attack_buff,     &attack_buff_timer,
                  &defense_buff,  &defense_buff_timer, &sys_active_slot, &player_dead,
                  &player_hurt,   &global_death_count, &game_timer,      &rova_hurt,
                  &rova_invul})
                (*zero)(global) = 0;
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
            player_hp(global) = 20;
            player_maxhp(global) = 20;
            rova_hp(global) = 50;
            for (int32_t slot = 0; slot < 5; ++slot)
                sys_equip(global)[slot] = -1;
            vtl::event[96] = 0;
            vtl::event[110] = 1.2;
            // The silent music stream the death changes to, as the controller's start-up
            // opens it.
            music(global) = -1;
            bgmNothing(global) = vtl::audio_create_stream(self, other, "music/xxxx.oggx");
            sys_bgm_volume(global) = 10;
        };
        game.objects[static_cast<size_t>(oMain)].events.clear();
        Place(oMain, 0, 0);
        attackerSprite = AddSprite("sAttackerTest", 16, 16, 8, 16);
        attacker = AddObject("oAttackerTest", nullptr, nullptr, attackerSprite);
    }

    // Boots with the floor and the player standing on it, facing right, not invulnerable.
    void BootStanding() {
        const auto material = [](const char* text) -> Hook {
            if (!text) return nullptr;
            return [text](CInstance* self, CInstance*) { footstep_sfx(self) = text; };
        };
        if (solidFloor) PlaceAt(oSolid, 0, 300, 40, 1, material(solidMaterial));
        if (platformFloor) PlaceAt(oPlatform, 0, 300, 40, 1, material(platformMaterial));
        ASSERT_TRUE(BootWithPlayer(320, 300));
        player_invul(vtl::global) = 0;
        facing(player) = 1;
        h.Step();
        main = h.Instances(oMain).at(0);
    }

    CInstance* Make(int32_t object, double at_x, double at_y) {
        return h.Find(vtl::instance_create(player, player, at_x, at_y, object).Int());
    }
    // An attacker (the test object unless `object` is given) at (at_x, 300) with `damage`,
    // not hurt itself.
    CInstance* Attacker(double at_x, double damage, int32_t object = -1) {
        CInstance* made = Make(object < 0 ? attacker : object, at_x, 300);
        dmg(made) = damage;
        hurt(made) = 0;
        return made;
    }
    void Destroy(CInstance* instance) { vtl::instance_destroy(instance, instance); }
    std::vector<double> SoundsSince(size_t from) const {
        return std::vector<double>(SoundsPlayed().begin() + static_cast<long>(from),
                                   SoundsPlayed().end());
    }

    int32_t attacker = -1, attackerSprite = -1;
    CInstance* main = nullptr; // the controller
    bool solidFloor = true, platformFloor = false;
    const char* solidMaterial = nullptr;
    const char* platformMaterial = nullptr;

  public:
    static inline const vtl::Var music{"bgm"}, bgmNothing{"bgmNothing"},
        sys_bgm_volume{"sys_bgm_volume"};
    static inline const vtl::Var dmg{"dmg"}, hurt{"hurt"}, facing{"facing"}, player_hp{"player_hp"},
        player_maxhp{"player_maxhp"}, player_invul{"player_invul"}, player_hurt{"player_hurt"},
        player_dead{"player_dead"}, sys_freeze{"sys_freeze"}, defense_buff{"defense_buff"},
        defense_buff_timer{"defense_buff_timer"}, attack_buff{"attack_buff"},
        attack_buff_timer{"attack_buff_timer"}, cutscene{"cutscene"}, dialog{"dialog"},
        global_death_count{"global_death_count"}, game_timer{"game_timer"}, sys_equip{"sys_equip"},
        sys_active_slot{"sys_active_slot"}, sys_ingame{"sys_ingame"}, sys_showmap{"sys_showmap"},
        mappos_x{"mappos_x"}, mappos_y{"mappos_y"}, mapprev_x{"mapprev_x"}, mapprev_y{"mapprev_y"},
        mappos_valid{"mappos_valid"}, transition{"transition"}, buffer_charge{"buffer_charge"},
        buffer_attack{"buffer_attack"}, pause_ignore_input{"pause_ignore_input"},
        world_gravity{"world_gravity"}, world_gravity_max{"world_gravity_max"}, rova_hp{"rova_hp"},
        rova_hurt{"rova_hurt"}, rova_invul{"rova_invul"};
};
