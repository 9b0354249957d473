// Rodori's arena for the tests: a floor across the room whose top is at y 400, the player
// stand-in of the enemy room standing on it, and Rodori placed on the floor at x 200. What
// she makes that is not under test (the fog gates, her after-images, charge effects, motes,
// curse clouds, the reward sparkle and the dialogue entries of her defeated figure's line)
// keeps no events: those instances only mark where and with what values they were made.
// Her name and her defeated line have texts of their own.
#pragma once

#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"

#include <vector>

class RodoriGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 400;
    static constexpr double kBossX = 200;

    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oFogGate, oTrailFx, chargefx1, chargefxring, oFxRodoriBuff, oFxRodoriDeath,
               oEnemyCurse, ct_sparkle4, oDialog});
        Sentences()["sys_boss02"] = "Rodori";
        Sentences()["rodori_dia01"] = "So this is how it ends";
        const int32_t world = AddObject("oRodoriTestWorld", [this](CInstance*, CInstance*) {
            using vtl::global;
            LoadSentences();
            // An intro still running: her creation ends it.
            cutscene(global) = 1;
            sys_screen_shake_y(global) = 0;
            bgm(global) = -1;
            vtl::event[61] = 0;
            if (worldSetup) worldSetup();
        });
        Place(world, 0, 0);
        Place(oDialogManager, 0, 0);
        Solid(0, static_cast<int32_t>(kFloorTop), 40, 1);
        WatchScript("fadeMusicExt", vtl_Script_fadeMusicExt);
        WatchScript("dialogLocalStyle", vtl_Script_dialogLocalStyle);
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_fadeMusicExt);
        UnwatchScript(vtl_Script_dialogLocalStyle);
        ScriptCalls().clear();
        Sentences().clear();
    }

    // Boots with the player stand-in standing at x `playerX` and Rodori (unless `withBoss` is
    // false) at x 200, and runs until she stands on the floor; her patterns are kept from
    // running (pattern 0) unless `fighting`.
    void BootArena(double playerX = 500, bool withBoss = true, bool fighting = false) {
        Place(oPlayer, static_cast<int32_t>(playerX), static_cast<int32_t>(kFloorTop));
        if (withBoss)
            Place(oRodoriBoss, static_cast<int32_t>(kBossX), static_cast<int32_t>(kFloorTop) - 24);
        ASSERT_TRUE(StartAt());
        if (!withBoss) return;
        ASSERT_NE(Boss(), nullptr);
        if (!fighting) pattern(Boss()) = 0;
        for (int n = 0; n < 30 && grounded(Boss()).Real() != 1; ++n)
            h.Step();
        ASSERT_EQ(grounded(Boss()).Real(), 1);
    }

    // Rodori, or null once she is gone.
    CInstance* Boss() const {
        const std::vector<CInstance*> all = h.Instances(oRodoriBoss);
        return all.empty() ? nullptr : all[0];
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    // An instance of `object` made now at (at_x, at_y), as game code would make it.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = h.Instances(oDialogManager).at(0);
        return h.Find(vtl::instance_create(maker, maker, at_x, at_y, object).Int());
    }
    // Runs the pattern script at each step from `first` to `last` (the count set as the boss's
    // step event would add it), calling `seen` after each call.
    template <class Seen> void RunPattern(ScriptFunction script, int first, int last, Seen seen) {
        for (int s = first; s <= last; ++s) {
            step(Boss()) = s;
            vtl::Call(script, Boss(), Boss());
            seen(s);
        }
    }

    std::function<void()> worldSetup;

  public:
    static inline const vtl::Var step{"step"}, pattern{"pattern"}, rdm{"rdm"},
        action_limit{"action_limit"}, attack_object{"attack_object"}, parent{"parent"},
        buffed{"buffed"}, grounded{"grounded"}, mask_index{"mask_index"},
        image_speed{"image_speed"}, image_xscale{"image_xscale"}, image_yscale{"image_yscale"},
        image_alpha{"image_alpha"}, item_drop{"item_drop"}, boss_name{"boss_name"}, hp2{"hp2"},
        target_x{"target_x"}, rrddmm{"rrddmm"}, sound_flag{"sound_flag"}, vspeed{"vspeed"},
        depth{"depth"}, player_collide{"player_collide"}, hits_min{"hits_min"},
        hits_next{"hits_next"}, hits_lock{"hits_lock"}, hurt_states{"hurt_states"},
        shake_max{"shake_max"}, speed_accl{"speed_accl"}, speed_decl{"speed_decl"},
        curse_maxresist{"curse_maxresist"}, player_reference_hp{"player_reference_hp"},
        room_width{"room_width"};
    static inline const vtl::Var cutscene{"cutscene"}, sys_screen_shake_y{"sys_screen_shake_y"},
        bgm{"bgm"}, sys_debug{"sys_debug"};
};
