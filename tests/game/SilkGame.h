// Silk's arena for the tests: a room 640 by 240 whose floor's top is at y 224 (as in her
// castle room), the player stand-in on it, and, when a test asks, Silk placed at (384, 176).
// What the fight makes that is not under test (the gates, the after-images, the charge
// effects) keeps no events: those instances only mark where and with what values they were
// made. The boss music is a sound standing in for it; Silk's palettes are set up as the
// controller sets them up.
#pragma once

#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <vector>

class SilkGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 224;
    static constexpr double kBossX = 384, kBossY = 176;
    static constexpr int32_t kBeaten = 100;

    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = 640;
        room.height = 240;
        Inert(
            {oFogGate, oTrailFx_BmAdd, chargefx1, chargefxring, purplechargefxring, oFxRedCircle});
        // The palettes Silk's figures draw with, as the controller's start-up adds them.
        PlacePalettes("oSilkPalettes", {silk_palettes});
        const int32_t world = AddObject("oSilkTestWorld", [this](CInstance*, CInstance*) {
            using vtl::global;
            cutscene(global) = 0;
            cam_focus(global) = 1;
            cam_min_x(global) = -1;
            cam_max_x(global) = -1;
            bgm(global) = -1;
            bgmBoss5(global) = sndGeyser; // a sound stands in for the boss music
            sys_bgm_volume(global) = 10;
            sys_debug(global) = 0;
            vtl::event[kBeaten] = beaten ? 1 : 0;
        });
        Place(world, 0, 0);
        Solid(0, static_cast<int32_t>(kFloorTop), 40, 1);
        for (const auto& watched : kWatched)
            WatchScript(watched.name, watched.script);
    }
    void TearDown() override {
        for (const auto& watched : kWatched)
            UnwatchScript(watched.script);
        ScriptCalls().clear();
    }

    // Boots with the player stand-in on the floor at x `playerX` and Silk (unless `withBoss`
    // is false) at (384, 176); her patterns are kept from running (pattern 0) unless
    // `fighting`.
    void BootArena(double playerX = 600, bool withBoss = true, bool fighting = false) {
        Place(oPlayer, static_cast<int32_t>(playerX), static_cast<int32_t>(kFloorTop));
        if (withBoss) Place(oSilkBoss, static_cast<int32_t>(kBossX), static_cast<int32_t>(kBossY));
        ASSERT_TRUE(StartAt());
        if (!withBoss) return;
        ASSERT_NE(Boss(), nullptr);
        if (!fighting) pattern(Boss()) = 0;
    }

    // Silk, or null once she is gone.
    CInstance* Boss() const {
        const std::vector<CInstance*> all = h.Instances(oSilkBoss);
        return all.empty() ? nullptr : all[0];
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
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
    static inline const vtl::Var step{"step"}, pattern{"pattern"}, phase{"phase"},
        touched{"touched"}, attack_object{"attack_object"}, blink{"blink"}, seen{"seen"}, a{"a"},
        b{"b"}, c{"c"}, d{"d"}, dd{"dd"}, rng{"rng"}, xx{"xx"}, yy{"yy"}, xstart{"xstart"},
        ystart{"ystart"}, alarm{"alarm"}, image_xscale{"image_xscale"},
        image_yscale{"image_yscale"}, image_alpha{"image_alpha"}, image_speed{"image_speed"},
        mask_index{"mask_index"}, depth{"depth"}, hp2{"hp2"}, player_collide{"player_collide"},
        hurt_states{"hurt_states"}, shake_max{"shake_max"}, hits_min{"hits_min"},
        hits_next{"hits_next"}, hits_lock{"hits_lock"}, my_shader{"my_shader"},
        current_pal{"current_pal"}, myson{"myson"}, mytarget{"mytarget"}, clr{"clr"},
        sprite{"sprite"}, xscale{"xscale"}, yscale{"yscale"}, depthh{"depthh"}, angle{"angle"},
        flag{"flag"}, speed{"speed"}, direction{"direction"}, hspeed{"hspeed"}, vspeed{"vspeed"},
        curse_maxresist{"curse_maxresist"};
    static inline const vtl::Var cutscene{"cutscene"}, cam_focus{"cam_focus"},
        cam_min_x{"cam_min_x"}, cam_max_x{"cam_max_x"}, bgm{"bgm"}, bgmBoss5{"bgmBoss5"},
        sys_bgm_volume{"sys_bgm_volume"}, sys_debug{"sys_debug"};

  private:
    struct Watched {
        const char* name;
        RecordedScript script;
    };
    static constexpr Watched kWatched[] = {
        {"playMusic", vtl_Script_playMusic},
        {"fadeMusicExt", vtl_Script_fadeMusicExt},
        {"shakeScreen", vtl_Script_shakeScreen},
    };
};
