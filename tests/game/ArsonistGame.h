// The Arsonist's arena for the tests: a room 640 pixels wide with its floor's top at y 224 (as
// in his own arena), the player stand-in of the enemy room on it, and, when a test asks, the
// Arsonist dropped onto the floor at x 320 (his mask stands on his origin, at his feet). What he and
// his intro make that is not under test (gates, after-images, blasts, smoke, soil, charge
// particles, his attacks, the flash, the reward sparkle, the companion and its thrown figure) keeps
// no events: those instances only mark where and with what values they were made. His own fire
// keeps its parent, so that it still counts as a damage-all hazard, but does nothing itself.
#pragma once

#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"

#include <functional>
#include <vector>

class ArsonistGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 224;
    static constexpr double kBossX = 320;
    static constexpr int32_t kBeaten = 158;

    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oFogGate, oTrailFx_BmAdd, oArsonistChargeFx, oFxB, oSmokeCloud, oFlyingSoilFx2,
               oArsonistBall, oArsonistProjectile, oArsonistPillar, oArsonistPillarFx,
               oArsonistWhipAttack, oModularFlash, ct_sparkle17, oRovaBuddy, oRovaDecoy});
        game.objects[static_cast<size_t>(oFire)].events.clear();
        Sentences()["sys_boss07"] = "The Arsonist";
        const int32_t world = AddObject("oArsonistTestWorld", [this](CInstance*, CInstance*) {
            using vtl::global;
            LoadSentences();
            cutscene(global) = 0;
            cam_focus(global) = 0;
            bgm(global) = -1;
            bgmBoss3(global) = sndGeyser; // a sound stands in for the boss music
            sys_bgm_volume(global) = 10;
            vtl::event[kBeaten] = beaten ? 1 : 0;
        });
        Place(world, 0, 0);
        Solid(0, static_cast<int32_t>(kFloorTop), 40, 1);
        for (auto [name, script] : kWatched)
            WatchScript(name, script);
    }
    void TearDown() override {
        for (auto [name, script] : kWatched)
            UnwatchScript(script);
        ScriptCalls().clear();
        Sentences().clear();
    }

    // Boots with the player stand-in on the floor at x `playerX` and the Arsonist (unless
    // `withBoss` is false) at x 320, and runs until he stands on the floor; his patterns are
    // kept from running (pattern 0) unless `fighting`.
    void BootArena(double playerX = 600, bool withBoss = true, bool fighting = false) {
        Place(oPlayer, static_cast<int32_t>(playerX), static_cast<int32_t>(kFloorTop));
        if (withBoss)
            Place(oArsonistBoss, static_cast<int32_t>(kBossX),
                  static_cast<int32_t>(kFloorTop) - 24);
        ASSERT_TRUE(StartAt());
        if (!withBoss) return;
        ASSERT_NE(Boss(), nullptr);
        if (!fighting) pattern(Boss()) = 0;
        for (int n = 0; n < 30 && grounded(Boss()).Real() != 1; ++n)
            h.Step();
        ASSERT_EQ(grounded(Boss()).Real(), 1);
    }

    // The Arsonist, or null once he is gone.
    CInstance* Boss() const {
        const std::vector<CInstance*> all = h.Instances(oArsonistBoss);
        return all.empty() ? nullptr : all[0];
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    // Puts the player stand-in at (at_x, at_y).
    void PutPlayer(double at_x, double at_y) {
        x(Player()) = at_x;
        y(Player()) = at_y;
    }
    // An instance of `object` made now at (at_x, at_y), as game code would make it.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = Player();
        return h.Find(vtl::instance_create(maker, maker, at_x, at_y, object).Int());
    }
    // The arguments of the calls of a watched script (name without the vtl_Script_ prefix).
    std::vector<std::vector<double>> Calls(const std::string& script) const {
        std::vector<std::vector<double>> all;
        for (const ScriptCall& call : CallsOf(script))
            all.push_back(call.args);
        return all;
    }

    bool beaten = false; // the defeat's flag at the start

  public:
    static inline const vtl::Var step{"step"}, pattern{"pattern"}, rdm{"rdm"}, ref_step{"ref_step"},
        nmb{"nmb"}, deathflag{"deathflag"}, attack_object{"attack_object"}, parent{"parent"},
        grounded{"grounded"}, mask_index{"mask_index"}, image_speed{"image_speed"},
        image_xscale{"image_xscale"}, image_yscale{"image_yscale"}, image_alpha{"image_alpha"},
        item_drop{"item_drop"}, boss_name{"boss_name"}, hp2{"hp2"},
        player_collide{"player_collide"}, hits_min{"hits_min"}, hits_next{"hits_next"},
        hits_lock{"hits_lock"}, hurt_states{"hurt_states"}, shake_max{"shake_max"},
        speed_accl{"speed_accl"}, speed_decl{"speed_decl"}, room_width{"room_width"},
        hspeed{"hspeed"}, d{"d"}, dd{"dd"}, target{"target"}, targetall{"targetall"},
        canAct{"canAct"}, specialParameter{"specialParameter"}, decayvalue{"decayvalue"},
        add{"add"}, dir{"dir"}, spd{"spd"}, seen{"seen"}, b{"b"}, frame{"frame"}, depthh{"depthh"},
        clr{"clr"}, xscale{"xscale"}, yscale{"yscale"}, mytarget{"mytarget"}, xstart{"xstart"},
        ystart{"ystart"};
    static inline const vtl::Var cutscene{"cutscene"}, cam_focus{"cam_focus"}, focus_x{"focus_x"},
        focus_y{"focus_y"}, bgm{"bgm"}, bgmBoss3{"bgmBoss3"}, sys_bgm_volume{"sys_bgm_volume"},
        sys_debug{"sys_debug"};

  private:
    struct Watched {
        const char* name;
        RecordedScript script;
    };
    static constexpr Watched kWatched[] = {
        {"fadeMusic", vtl_Script_fadeMusic},
        {"playMusic", vtl_Script_playMusic},
        {"transformBackToHuman", vtl_Script_transformBackToHuman},
    };
};
