// Deva's arena for the tests: a room of her own room's size (320 x 720) with a floor whose top
// is at y 400, the player stand-in of the enemy room standing on it at x 300, and Deva on the
// floor at x 160. What she and her shots make that is not under test (gates, charge effects,
// smoke, stones, explosions, curse clouds, flashes and the intro controller) keeps no events:
// those instances only mark where and with what values they were made.
#pragma once

#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"

#include <vector>

class DevaGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 400;
    static constexpr double kBossX = 160;
    static constexpr double kPlayerX = 300;

    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = 320;
        room.height = 720;
        Inert({oFogGate, chargefx1, chargefxring, oSmokeCloud, oDevaStones, oFxDarkExplosion,
               oEnemyCurse, oFxFlash, deva_intro_cutscene_controller});
        Sentences()["sys_boss03"] = "Deva";
        PlacePalettes("oDevaPalettes", {deva_palettes});
        const int32_t world = AddObject("oDevaTestWorld", [](CInstance*, CInstance*) {
            using vtl::global;
            LoadSentences();
            cutscene(global) = 1;
            cam_focus(global) = 1;
            bgm(global) = -1;
            sys_bgm_volume(global) = 10;
            bgmBoss5(global) = sndGeyser; // any sound stands in for the boss music
            // The arena's floor is still there: the intro has not been seen.
            vtl::event[76] = 0;
        });
        Place(world, 0, 0);
        Solid(0, static_cast<int32_t>(kFloorTop), 20, 1);
        WatchScript("playMusicNoFade", vtl_Script_playMusicNoFade);
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_playMusicNoFade);
        ScriptCalls().clear();
        Sentences().clear();
    }

    // Boots with the player stand-in at x 300 and Deva at x 160 and runs until she stands on
    // the floor; she waits in pattern 0 as the intro leaves her.
    void BootArena() {
        Place(oPlayer, static_cast<int32_t>(kPlayerX), static_cast<int32_t>(kFloorTop));
        Place(oBossDeva, static_cast<int32_t>(kBossX), static_cast<int32_t>(kFloorTop) - 24);
        ASSERT_TRUE(StartAt());
        ASSERT_NE(Boss(), nullptr);
        for (int n = 0; n < 60 && grounded(Boss()).Real() != 1; ++n)
            h.Step();
        ASSERT_EQ(grounded(Boss()).Real(), 1);
    }

    // Deva, or null once she is gone.
    CInstance* Boss() const {
        const std::vector<CInstance*> all = h.Instances(oBossDeva);
        return all.empty() ? nullptr : all[0];
    }
    // An instance of `object` made now at (at_x, at_y), as game code would make it.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = h.Instances(oPlayer).at(0);
        return h.Find(vtl::instance_create(maker, maker, at_x, at_y, object).Int());
    }
    // Steps until `done` holds, at most `limit` steps; false when it never did.
    template <class Done> bool StepTo(Done done, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            h.Step();
        }
        return done();
    }

  public:
    static inline const vtl::Var step{"step"}, defeat_step{"defeat_step"}, pattern{"pattern"},
        grounded{"grounded"}, mask_index{"mask_index"}, image_speed{"image_speed"},
        image_xscale{"image_xscale"}, image_yscale{"image_yscale"}, image_alpha{"image_alpha"},
        item_drop{"item_drop"}, boss_name{"boss_name"}, hp2{"hp2"}, depth{"depth"}, flag{"flag"},
        radius{"radius"}, angle{"angle"}, spd{"spd"}, fly{"fly"}, speed{"speed"},
        direction{"direction"}, room_width{"room_width"}, my_shader{"my_shader"},
        poison_maxresist{"poison_maxresist"}, player_collide{"player_collide"},
        fog_gate_left{"fog_gate_left"}, fog_gate_right{"fog_gate_right"},
        floor_solid{"floor_solid"};
    static inline const vtl::Var cutscene{"cutscene"}, cam_focus{"cam_focus"}, bgm{"bgm"},
        bgmBoss5{"bgmBoss5"}, sys_bgm_volume{"sys_bgm_volume"};
};
