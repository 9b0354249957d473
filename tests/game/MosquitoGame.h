// The mosquito's arena for the tests: a room as wide as its own (640) with a floor whose top
// is at y 224, the player stand-in of the enemy room, and (when a test asks) the boss standing
// on the floor. What the fight makes that is not under test (the gates, after-images, charge
// effects, darkness and suction motes, dust, the hanging lamps and the reward sparkle) keeps
// no events: those instances only mark where and with what values they were made. The music
// streams are sound stand-ins, and the boss's name has a text of its own.
#pragma once

#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"

#include <vector>

class MosquitoGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 224;
    // Where the boss stands on the floor: its idle mask reaches 89 pixels below its origin.
    static constexpr double kBossX = 224, kBossY = kFloorTop - 90;

    void SetUp() override {
        FoeRoomGame::SetUp();
        room.height = 240;
        Inert({oFogGate, oTrailFx, chargefx1, chargefxring, oMosquitoBossParticle,
               oMosquitoSuctionFx, oDustFX, UndergroundLamp, ct_sparkle14});
        Sentences()["sys_boss05"] = "Mosquito";
        const int32_t world = AddObject("oMosquitoTestWorld", [this](CInstance*, CInstance*) {
            using vtl::global;
            LoadSentences();
            cutscene(global) = 0;
            cam_focus(global) = 0;
            bgm(global) = -1;
            bgmBoss(global) = sndGeyser;
            bgmNothing(global) = sndWaterfall;
            sys_bgm_volume(global) = 10;
            vtl::event[116] = started;
        });
        Place(world, 0, 0);
        Solid(0, static_cast<int32_t>(kFloorTop), 40, 1);
        for (const Watched& w : kWatched)
            WatchScript(w.name, w.script);
    }
    void TearDown() override {
        for (const Watched& w : kWatched)
            UnwatchScript(w.script);
        ScriptCalls().clear();
        Sentences().clear();
    }

    // Boots with the player stand-in on the floor at x `playerX` and, when `withBoss`, the boss
    // at (224, 134), held in no pattern (0) unless `fighting`.
    void BootArena(double playerX = 500, bool withBoss = true, bool fighting = false) {
        Place(oPlayer, static_cast<int32_t>(playerX), static_cast<int32_t>(kFloorTop));
        if (withBoss)
            Place(oMosquitoBoss, static_cast<int32_t>(kBossX), static_cast<int32_t>(kBossY));
        ASSERT_TRUE(StartAt());
        if (!withBoss) return;
        ASSERT_NE(Boss(), nullptr);
        if (!fighting) pattern(Boss()) = 0;
    }

    // The boss, or null once it is gone.
    CInstance* Boss() const {
        const std::vector<CInstance*> all = h.Instances(oMosquitoBoss);
        return all.empty() ? nullptr : all[0];
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    // An instance of `object` made now at (at_x, at_y), as game code would make it.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = h.Instances(box).at(0);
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
    // The arguments of the watched script's calls, in order.
    std::vector<std::vector<double>> ArgsOf(const std::string& script) const {
        std::vector<std::vector<double>> all;
        for (const ScriptCall& call : CallsOf(script))
            all.push_back(call.args);
        return all;
    }

    // Progress flag 116 when the room starts.
    double started = 0;

    struct Watched {
        const char* name;
        RecordedScript script;
    };
    static inline const Watched kWatched[] = {{"playMusic", vtl_Script_playMusic},
                                              {"playMusicNoFade", vtl_Script_playMusicNoFade},
                                              {"shakeScreen", vtl_Script_shakeScreen},
                                              {"shakeController", vtl_Script_shakeController},
                                              {"mosquito_rng", vtl_Script_mosquito_rng}};

  public:
    static inline const vtl::Var step{"step"}, step2{"step2"}, pattern{"pattern"}, rdm{"rdm"},
        ref_step{"ref_step"}, flag{"flag"}, walk_spd{"walk_spd"}, warp_x{"warp_x"}, d1{"d1"},
        d2{"d2"}, myson{"myson"}, attack_object{"attack_object"}, parent{"parent"},
        mask_index{"mask_index"}, image_speed{"image_speed"}, image_xscale{"image_xscale"},
        image_yscale{"image_yscale"}, image_alpha{"image_alpha"}, image_angle{"image_angle"},
        item_drop{"item_drop"}, boss_name{"boss_name"}, hp2{"hp2"}, sound_flag{"sound_flag"},
        player_collide{"player_collide"}, hits_min{"hits_min"}, hits_next{"hits_next"},
        hits_lock{"hits_lock"}, hurt_states{"hurt_states"}, speed_run{"speed_run"},
        speed_accl{"speed_accl"}, speed_decl{"speed_decl"}, alpha{"alpha"}, alpha2{"alpha2"},
        increase_rate{"increase_rate"}, increasing{"increasing"}, alert{"alert"},
        laser_phase{"laser_phase"}, wwait{"wwait"}, extra_angle{"extra_angle"},
        mytarget{"mytarget"}, sprite{"sprite"}, frame{"frame"}, depthh{"depthh"}, clr{"clr"},
        alarm{"alarm"};
    static inline const vtl::Var cutscene{"cutscene"}, cam_focus{"cam_focus"}, focus_x{"focus_x"},
        focus_y{"focus_y"}, bgm{"bgm"}, bgmBoss{"bgmBoss"}, bgmNothing{"bgmNothing"},
        sys_bgm_volume{"sys_bgm_volume"}, sys_debug{"sys_debug"};
};
