// Rudodoz's arena for the tests: a 640 x 720 room whose view 0 (320 x 240) has its top-left
// corner at (kViewX, kViewY), the enemy room's player stand-in, and the globals her fight
// reads (an intro's cutscene still on, no music playing; a sound stands in for the silent
// stream). She is made as her trigger makes her: her `encounter` is written right after her
// create event (by the placed instance's creation code). What she makes that is not under
// test (the shots and spawners, the charge marks, the flash, the dialogue entries of her
// defeat's conversation, the fire and the final scene that follow it) keeps no events: those
// instances only mark where and with what values they were made. Her name is a sentence of
// the test's; the music and the two conversations are watched.
#pragma once

#include "DrawRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"

#include <algorithm>
#include <string>
#include <vector>

class RudodozFightGame : public FoeRoomGame {
  protected:
    static constexpr double kViewX = 32, kViewY = 480;
    // Her place: she is made 480 pixels below it and rises to it.
    static constexpr double kBossX = 160, kBossY = 560;
    static constexpr double kRiseDepth = 480;

    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = 640;
        room.height = 720;
        UseView(static_cast<int32_t>(kViewX), static_cast<int32_t>(kViewY));
        Inert({RudodozMeteorBoss, RudodozSidewaysOrb, RudodozSinAttack, RudodozMeteorAttack,
               RudodozMeteorFx, chargefx1, chargefxring, enemy_dead_fx, purplechargefxring,
               oFxFlash, oDialog, rudodoz_fire_boss, oRudodozFinalCutsceneController});
        PlacePalettes("oRudodozFightPalettes", {rudodoz_palettes});
        Sentences()["sys_boss04"] = "Rudodoz";
        const int32_t world = AddObject("oRudodozFightWorld", [](CInstance*, CInstance*) {
            using vtl::global;
            LoadSentences();
            cutscene(global) = 1; // her creation ends the intro's cutscene
            bgm(global) = -1;
            bgmNothing(global) = sndWaterfall;
            sys_bgm_volume(global) = 10;
            vtl::event[89] = 0;
        });
        Place(world, 0, 0);
        Place(oDialogManager, 0, 0);
        for (const auto& [name, script] : kWatched)
            WatchScript(name, script);
    }
    void TearDown() override {
        for (const auto& [name, script] : kWatched)
            UnwatchScript(script);
        ScriptCalls().clear();
        Sentences().clear();
    }

    // Boots with her made at her place for the fight `which` ("first", "second"; null: the
    // real 0, which names neither) and a player stand-in at (px, py).
    void BootFight(const char* which, double px = 400, double py = 600) {
        Place(oPlayer, static_cast<int32_t>(px), static_cast<int32_t>(py));
        const std::string fight = which ? which : "";
        PlaceWith(oRudodoz, static_cast<int32_t>(kBossX), static_cast<int32_t>(kBossY),
                  [fight](CInstance* self, CInstance*) {
                      if (fight.empty())
                          encounter(self) = 0;
                      else
                          encounter(self) = fight.c_str();
                  });
        ASSERT_TRUE(StartAt());
        ASSERT_NE(Boss(), nullptr);
    }
    // Boots as BootFight, keeps her patterns from running (pattern 99, her defeat's) and lets
    // her rise to her place.
    void BootRisen(const char* which, double px = 400, double py = 600) {
        BootFight(which, px, py);
        pattern(Boss()) = 99;
        h.Step(60);
    }

    CInstance* Boss() const {
        const std::vector<CInstance*> all = h.Instances(oRudodoz);
        return all.empty() ? nullptr : all[0];
    }
    // Bone k of her figure: 0 left arm, 1 right arm, 2 body, 3 head, 4 chest, 5 forearm.
    CInstance* Bone(int32_t k) const { return h.Find(bones(Boss())[k].Int()); }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    // An instance of `object` made now at (at_x, at_y), as game code would make it.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = h.Instances(oDialogManager).at(0);
        return h.Find(vtl::instance_create(maker, maker, at_x, at_y, object).Int());
    }
    // Runs the pattern script at each step from `first` to `last` (the count set as her step
    // event would add it), calling `seen` after each call.
    template <class Seen> void RunPattern(ScriptFunction script, int first, int last, Seen seen) {
        for (int s = first; s <= last; ++s) {
            step(Boss()) = s;
            vtl::Call(script, Boss(), Boss());
            seen(s);
        }
    }
    // The instances of `object` made since `before` (a list taken earlier).
    std::vector<CInstance*> NewOf(int32_t object, const std::vector<CInstance*>& before) const {
        std::vector<CInstance*> made;
        for (CInstance* i : h.Instances(object))
            if (std::find(before.begin(), before.end(), i) == before.end()) made.push_back(i);
        return made;
    }
    // The sprite draws of one instance in the record.
    std::vector<DrawCall> DrawsOf(CInstance* instance) const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(instance).Real())
                found.push_back(call);
        return found;
    }

    struct Watched {
        const char* name;
        RecordedScript script;
    };
    static inline const Watched kWatched[] = {{"playMusicNoFade", vtl_Script_playMusicNoFade},
                                              {"deva_2", vtl_Script_deva_2},
                                              {"deva_3", vtl_Script_deva_3}};

  public:
    static inline const vtl::Var encounter{"encounter"}, step{"step"}, pattern{"pattern"},
        rdm{"rdm"}, hp2{"hp2"}, boss_name{"boss_name"}, bones{"bones"}, parent{"parent"},
        skelX{"skelX"}, skelY{"skelY"}, skelAngle{"skelAngle"}, imageangle{"imageangle"},
        offsetX{"offsetX"}, offsetY{"offsetY"}, drawBones{"drawBones"},
        skeletal_index{"skeletal_index"}, skeletal_speed{"skeletal_speed"},
        image_angle{"image_angle"}, image_xscale{"image_xscale"}, image_yscale{"image_yscale"},
        mask_index{"mask_index"}, depth{"depth"}, item_drop{"item_drop"}, flag{"flag"},
        diveY{"diveY"}, target_angle{"target_angle"}, multiplier{"multiplier"}, opened{"opened"},
        active{"active"}, xstart{"xstart"}, x2{"x2"}, x3{"x3"}, introDuration{"introDuration"},
        startValue{"startValue"}, endValue{"endValue"}, duration{"duration"}, ease{"ease"},
        script{"script"}, alpha{"alpha"}, beta{"beta"}, obj{"obj"}, xtarget{"xtarget"},
        object_index{"object_index"};
    static inline const vtl::Var cutscene{"cutscene"}, bgm{"bgm"}, bgmNothing{"bgmNothing"},
        sys_bgm_volume{"sys_bgm_volume"}, sys_debug{"sys_debug"};
};
