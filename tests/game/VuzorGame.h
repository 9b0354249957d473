// The Vuzor's arena for the tests: a room 960 wide (her gates stand at 320 and 944, the
// middle she is pinned to is x 640), a floor whose top is at y 400 with the player stand-in
// on it, and the Vuzor placed at (480, 160). What she makes that is not under test (her
// leaves, balls, shots, rain and curtains, the gates, the effects, the blast and the
// stones) keeps no events: those instances only mark where and with what values they were
// made. Her ring bullets keep one line of their own: they know her as `papa`, the nearest
// Vuzor. Her name and her taunt have texts of their own.
#pragma once

#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"

#include <functional>
#include <vector>

class VuzorGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 400;
    static constexpr double kBossX = 480, kBossY = 160;
    static constexpr double kRoomWidth = 960;

    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = static_cast<int32_t>(kRoomWidth);
        Inert({oFogGate,
               chargefx1,
               chargefxring,
               oFxFlash,
               oFxB,
               oBombBlast,
               oChoirChargeFx,
               oChoirLeafShield,
               oChoirBall1,
               oChoirHoming,
               oChoirRainController,
               oChoirRain,
               oChoirDanmaku,
               oChoirDanmaku2,
               oSmokeCloud,
               oChoirStones,
               purplechargefxring,
               oFxRedCircle,
               oRodoriThunder,
               oRodoriSwordAttack,
               ct_sparkle22,
               oDialog});
        game.objects[static_cast<size_t>(oChoirDanmaku2)].events.push_back(
            {0, 0,
             h.AddCode(game, "oVuzorRingBullet_Create", [](CInstance* self, CInstance* other) {
                 papa(self) = vtl::instance_nearest(self, other, x(self), y(self), oChoirBoss);
             })});
        Sentences()["sys_boss06"] = "Vuzor";
        Sentences()["choir_dia14"] = "Is that all?";
        const int32_t world = AddObject("oVuzorTestWorld", [this](CInstance*, CInstance*) {
            using vtl::global;
            LoadSentences();
            cutscene(global) = 1; // the conversation before the fight: her creation ends it
            cam_focus(global) = 2;
            steam_api(global) = 0;
            bgm(global) = -1;
            sys_bgm_volume(global) = 10;
            bgmNothing(global) = sndGeyser; // any sound stands in for the silence
            vtl::event[106] = 0;
        });
        Place(world, 0, 0);
        Place(oDialogManager, 0, 0);
        Solid(0, static_cast<int32_t>(kFloorTop), 60, 1);
        for (const auto& [name, script] : kWatched)
            WatchScript(name, script);
    }
    void TearDown() override {
        for (const auto& watched : kWatched)
            UnwatchScript(watched.second);
        ScriptCalls().clear();
        Sentences().clear();
    }

    // Boots with the player stand-in standing at x `playerX` and the Vuzor (unless `withBoss`
    // is false) at (480, 160); her patterns are kept from running (pattern 0) unless
    // `fighting`.
    void BootArena(double playerX = 100, bool withBoss = true, bool fighting = false) {
        Place(oPlayer, static_cast<int32_t>(playerX), static_cast<int32_t>(kFloorTop));
        if (withBoss) Place(oChoirBoss, static_cast<int32_t>(kBossX), static_cast<int32_t>(kBossY));
        ASSERT_TRUE(StartAt());
        if (!withBoss) return;
        ASSERT_NE(Boss(), nullptr);
        if (!fighting) pattern(Boss()) = 0;
    }

    // The Vuzor, or null once she is gone.
    CInstance* Boss() const {
        const std::vector<CInstance*> all = h.Instances(oChoirBoss);
        return all.empty() ? nullptr : all[0];
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    // An instance of `object` made now at (at_x, at_y), as game code would make it.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = h.Instances(oDialogManager).at(0);
        return h.Find(vtl::instance_create(maker, maker, at_x, at_y, object).Int());
    }
    // Runs the pattern script at each step from `first` to `last` (the count set as her step
    // event would add it), calling `seen` after each call.
    void RunPattern(ScriptFunction script, int first, int last,
                    const std::function<void(int)>& seen = nullptr) {
        for (int s = first; s <= last; ++s) {
            step(Boss()) = s;
            vtl::Call(script, Boss(), Boss());
            if (seen) seen(s);
        }
    }
    // The screen shakes asked for by the instance `by`, in order.
    std::vector<double> ShakesBy(CInstance* by) const {
        std::vector<double> strengths;
        for (const ScriptCall& call : CallsOf("shakeScreen"))
            if (call.self == id(by).Real()) strengths.push_back(call.args.at(0));
        return strengths;
    }

    static inline const std::pair<const char*, RecordedScript> kWatched[] = {
        {"shakeScreen", vtl_Script_shakeScreen},
        {"playMusic", vtl_Script_playMusic},
        {"dialogLocalStyle", vtl_Script_dialogLocalStyle},
    };

  public:
    static inline const vtl::Var step{"step"}, step2{"step2"}, pattern{"pattern"}, rdm{"rdm"},
        home_x{"home_x"}, home_y{"home_y"}, maxy{"maxy"}, speedx{"speedx"}, speedy{"speedy"},
        danmaku_flag{"danmaku_flag"}, attack_object{"attack_object"}, item_drop{"item_drop"},
        boss_name{"boss_name"}, hp2{"hp2"}, player_collide{"player_collide"}, hits_min{"hits_min"},
        hits_lock{"hits_lock"}, hurt_states{"hurt_states"}, mask_index{"mask_index"},
        image_speed{"image_speed"}, image_xscale{"image_xscale"}, image_yscale{"image_yscale"},
        image_alpha{"image_alpha"}, depth{"depth"}, orbit_angle{"orbit_angle"}, papa{"papa"},
        direction{"direction"}, speed{"speed"}, launch_dir{"launch_dir"}, sinn{"sinn"},
        homing{"homing"}, skull_rdm{"skull_rdm"}, blast_scale{"blast_scale"}, xxx{"xxx"},
        yyy{"yyy"}, vspeed{"vspeed"}, soundflag{"soundflag"}, shake_control{"shake_control"},
        room_width{"room_width"}, xstart{"xstart"}, ystart{"ystart"};
    static inline const vtl::Var cutscene{"cutscene"}, cam_focus{"cam_focus"}, focus_x{"focus_x"},
        steam_api{"steam_api"}, bgm{"bgm"}, bgmNothing{"bgmNothing"}, sys_debug{"sys_debug"},
        sys_bgm_volume{"sys_bgm_volume"};
};
