// Duva's arena for the tests: a floor whose top is at y 240 across the 640-pixel room (the
// controller's mask has its origin at its feet, so it stands at y 240), the enemy room's
// player stand-in, and the globals the fight reads (no cutscene, the camera free, no music
// playing; two sounds stand in for the boss music and the silent stream). The effects, shots,
// hazards, gates, the reward sparkle and the player decoy keep no events: the tests count
// and read what the fight makes of them. The music scripts are watched; the boss's name is
// a sentence of the test's.
#pragma once

#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"

#include <vector>

class DuvaGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 240;

    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({chargefx1, chargefxring, oEnemyPoison, oPoisonBomb, poison_geyser, oFxFlash,
               oBloodFx, ct_sparkle3, oPlayerDecoy, oFogGate});
        for (const auto& [name, script] : kWatched)
            WatchScript(name, script);
        Sentences()["sys_boss01"] = "Bone Chain Test Boss";
        const int32_t world = AddObject("oDuvaTestWorld", [this](CInstance*, CInstance*) {
            using vtl::global;
            cutscene(global) = 0;
            cam_focus(global) = 0;
            sys_debug(global) = 0;
            graphic_settings(global) = 1;
            bgm(global) = -1;
            bgmBoss3(global) = sndGeyser;
            bgmNothing(global) = sndWaterfall;
            sys_bgm_volume(global) = 10;
            vtl::event[14] = beaten;
            vtl::event[19] = fellAt;
            LoadSentences(); // the body takes its name from them
        });
        Place(world, 0, 0);
        Solid(0, static_cast<int32_t>(kFloorTop), 40, 1);
    }

    void TearDown() override { Sentences().clear(); }

    // Boots with the controller at (bx, by) already past its entrance (its parts then take
    // their places in the first step), a player at (px, py) when `player`, no cutscene.
    void BootFight(double bx, double by, bool player = true, double px = 100, double py = 240) {
        Place(oDuvaBoss, static_cast<int32_t>(bx), static_cast<int32_t>(by));
        if (player) Place(oPlayer, static_cast<int32_t>(px), static_cast<int32_t>(py));
        ASSERT_TRUE(StartAt());
        ASSERT_EQ(Count(oDuvaBoss), 1u);
        intro(Controller()) = 0;
        cutscene(vtl::global) = 0;
    }

    CInstance* Controller() const {
        const std::vector<CInstance*> all = h.Instances(oDuvaBoss);
        return all.empty() ? nullptr : all[0];
    }
    // Bone k of the figure: 8 the body, 7 to 5 the neck, 4 to 1 the tail chain, 0 the tail.
    CInstance* Bone(int32_t k) const { return h.Find(bones(Controller())[k].Int()); }
    CInstance* Body() const { return Bone(8); }
    CInstance* Tail() const { return Bone(0); }
    double Step() const { return step(Controller()).Real(); }
    double Pattern() const { return pattern(Controller()).Real(); }

    // Steps until the controller's `step` reads `target` in `pattern` (at most `limit`
    // frames); false if it did not.
    bool RunTo(double target, double inPattern, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            h.Step();
            if (Pattern() == inPattern && Step() == target) return true;
        }
        return false;
    }

    // event[14] and event[19] as the world sets them at the start.
    double beaten = 0, fellAt = 0;

    struct Watched {
        const char* name;
        RecordedScript script;
    };
    static inline const Watched kWatched[] = {{"playMusic", vtl_Script_playMusic},
                                              {"playMusicNoFade", vtl_Script_playMusicNoFade},
                                              {"fadeMusicExt", vtl_Script_fadeMusicExt}};

  public:
    static inline const vtl::Var intro{"intro"}, step{"step"}, pattern{"pattern"}, dead{"dead"},
        bones{"bones"}, parent{"parent"}, skelX{"skelX"}, skelY{"skelY"}, skelAngle{"skelAngle"},
        imageangle{"imageangle"}, drawBones{"drawBones"}, skeletal_index{"skeletal_index"},
        skeletal_speed{"skeletal_speed"}, attack_object{"attack_object"}, item_drop{"item_drop"},
        flag_second{"flag_second"}, image_alpha{"image_alpha"}, image_xscale{"image_xscale"},
        image_yscale{"image_yscale"}, image_speed{"image_speed"}, mask_index{"mask_index"},
        depth{"depth"}, path_index{"path_index"}, path_position{"path_position"},
        image_angle{"image_angle"}, boss_name{"boss_name"}, hp2{"hp2"}, distance{"distance"},
        direction{"direction"}, speed{"speed"}, powah{"powah"}, rdm{"rdm"}, alarm{"alarm"},
        can_tween{"can_tween"}, sound_flag{"sound_flag"}, vspeed{"vspeed"}, hspeed{"hspeed"},
        obj{"obj"}, object_index{"object_index"}, hit_obj{"hit_obj"};
    static inline const vtl::Var cutscene{"cutscene"}, cam_focus{"cam_focus"}, focus_x{"focus_x"},
        focus_y{"focus_y"}, sys_debug{"sys_debug"}, bgm{"bgm"}, bgmBoss3{"bgmBoss3"},
        bgmNothing{"bgmNothing"}, sys_bgm_volume{"sys_bgm_volume"},
        graphic_settings{"graphic_settings"};
};
