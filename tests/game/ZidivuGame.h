// The painted arena of Zidivu and Verazuva for the tests: a room 960 by 240 with its floor's
// top at y 200, the view's left edge at x 320 (where the fight holds the camera), the player
// stand-in of the enemy room on the floor, and, when a test asks, Zidivu at (560, 184) and
// Verazuva's first form at (360, 56), where the intro puts them. What the bosses make that is
// not under test (gates, after-images, charge effects, the death burst, the flash, the hit
// boxes and arrows, the explosion spawners and their explosions, Verazuva's talking figure)
// keeps no events: those instances only mark where and with what values they were made.
#pragma once

#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"

#include <string>
#include <vector>

class ZidivuGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 200;
    static constexpr double kViewLeft = 320;
    // Zidivu's and Verazuva's feet are this far under their position.
    static constexpr double kFeet = 24;
    static constexpr double kZidivuX = 560, kZidivuY = kFloorTop - kFeet;
    static constexpr double kMagX = 360, kMagY = 56;

    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = 960;
        room.height = 240;
        UseView(static_cast<int32_t>(kViewLeft), 0);
        Inert({oFogGate, oTrailFx_BmAdd, chargefx1, chargefxring, enemy_dead_fx, oFxFlash,
               oZidivuAttack1, oZidivuAttack2, oZidivuGroundAttack, oZidivuGroundAttack2,
               oMagAttack, oMagArrow, oMagArrow2, oKExplosionBoss, oKExplosion, oVerazuvaNPC});
        Sentences()["sys_boss09"] = "Zidivu";
        Sentences()["sys_boss08"] = "Verazuva";
        const int32_t world = AddObject("oZidivuTestWorld", [](CInstance*, CInstance*) {
            using vtl::global;
            LoadSentences();
            cutscene(global) = 1; // the intro still running: Zidivu's creation ends it
            sys_debug(global) = 0;
            bgm(global) = -1;
        });
        Place(world, 0, 0);
        Solid(0, static_cast<int32_t>(kFloorTop), 60, 1);
        WatchScript("fadeMusic", vtl_Script_fadeMusic);
        WatchScript("createTween", vtl_Script_createTween);
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_fadeMusic);
        UnwatchScript(vtl_Script_createTween);
        ScriptCalls().clear();
        Sentences().clear();
    }

    // Boots with the player stand-in on the floor at x `playerX` and the bosses asked for, and
    // runs until they stand on the floor; their patterns are kept from running (pattern 0)
    // unless `fighting`.
    void BootArena(double playerX = 400, bool zidivu = true, bool mag = false,
                   bool fighting = false) {
        Place(oPlayer, static_cast<int32_t>(playerX), static_cast<int32_t>(kFloorTop));
        if (zidivu)
            Place(oZidivuBoss, static_cast<int32_t>(kZidivuX), static_cast<int32_t>(kZidivuY));
        if (mag) Place(oMagBoss, static_cast<int32_t>(kMagX), static_cast<int32_t>(kMagY));
        ASSERT_TRUE(StartAt());
        PlayerReady();
        std::vector<CInstance*> bosses;
        if (zidivu) bosses.push_back(Zidivu());
        if (mag) bosses.push_back(Mag());
        for (CInstance* boss : bosses) {
            ASSERT_NE(boss, nullptr);
            if (!fighting) pattern(boss) = 0;
        }
        for (CInstance* boss : bosses) {
            for (int n = 0; n < 200 && grounded(boss).Real() != 1; ++n)
                h.Step();
            ASSERT_EQ(grounded(boss).Real(), 1);
        }
    }

    // The bosses, or null while there is none.
    CInstance* Zidivu() const { return First(oZidivuBoss); }
    CInstance* Mag() const { return First(oMagBoss); }
    CInstance* Mag2() const { return First(oMagBoss2); }
    CInstance* First(int32_t object) const {
        const std::vector<CInstance*> all = h.Instances(object);
        return all.empty() ? nullptr : all[0];
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    void PutPlayer(double at_x, double at_y = kFloorTop) {
        x(Player()) = at_x;
        y(Player()) = at_y;
    }
    // An instance of `object` made now at (at_x, at_y), as game code would make it.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = Player();
        return h.Find(vtl::instance_create(maker, maker, at_x, at_y, object).Int());
    }
    // Runs `script` as `boss` at each step from `first` to `last` (the count set as the boss's
    // step event would add it), calling `seen` after each call.
    template <class Seen>
    void RunPattern(CInstance* boss, ScriptFunction script, int first, int last, Seen seen) {
        for (int s = first; s <= last; ++s) {
            step(boss) = s;
            vtl::Call(script, boss, boss);
            seen(s);
        }
    }
    // The arguments of the calls of a watched script (name without the vtl_Script_ prefix),
    // with the id of the instance that ran each as its first value.
    std::vector<std::vector<double>> Calls(const std::string& script) const {
        std::vector<std::vector<double>> all;
        for (const ScriptCall& call : CallsOf(script)) {
            std::vector<double> row{call.self};
            row.insert(row.end(), call.args.begin(), call.args.end());
            all.push_back(row);
        }
        return all;
    }
    // Boots with the player stand-in on the floor at x `playerX` and Verazuva's second form at
    // (480, 184), and runs until she stands; her patterns are kept from running unless
    // `fighting`.
    void BootSecondForm(double playerX = 400, bool fighting = false) {
        Place(oPlayer, static_cast<int32_t>(playerX), static_cast<int32_t>(kFloorTop));
        Place(oMagBoss2, 480, static_cast<int32_t>(kFloorTop - kFeet));
        ASSERT_TRUE(StartAt());
        PlayerReady();
        ASSERT_NE(Mag2(), nullptr);
        if (!fighting) pattern(Mag2()) = 0;
        for (int n = 0; n < 30 && grounded(Mag2()).Real() != 1; ++n)
            h.Step();
        ASSERT_EQ(grounded(Mag2()).Real(), 1);
    }

    // A tween seen on an instance: its start and end values, its length, its curve and setter.
    struct Tween {
        double start, end, length;
        std::string curve;
        int32_t setter;
        bool operator==(const Tween&) const = default;
    };
    // The running tweens whose target is `target`, in creation order.
    std::vector<Tween> TweensOn(double target) const {
        std::vector<Tween> found;
        for (CInstance* tween : h.Instances(oTween)) {
            if (obj(tween).Real() != target) continue;
            const vtl::Value curve = ease(tween);
            found.push_back({startValue(tween).Real(), endValue(tween).Real(),
                             duration(tween).Real(), curve.IsString() ? curve.Text() : "",
                             script(tween).Int()});
        }
        return found;
    }
    // The player's hit points now.
    double PlayerHp() const { return player_hp(vtl::global).Real(); }

  public:
    static inline const vtl::Var step{"step"}, pattern{"pattern"}, rdm{"rdm"}, next{"next"},
        attack_object{"attack_object"}, parent{"parent"}, grounded{"grounded"},
        mask_index{"mask_index"}, image_speed{"image_speed"}, image_xscale{"image_xscale"},
        image_yscale{"image_yscale"}, image_alpha{"image_alpha"}, image_angle{"image_angle"},
        depth{"depth"}, item_drop{"item_drop"}, boss_name{"boss_name"}, hp2{"hp2"},
        player_collide{"player_collide"}, hits_min{"hits_min"}, hits_next{"hits_next"},
        hits_lock{"hits_lock"}, hurt_states{"hurt_states"}, shake_max{"shake_max"},
        speed_accl{"speed_accl"}, speed_decl{"speed_decl"}, curse{"curse"},
        curse_resist{"curse_resist"}, curse_maxresist{"curse_maxresist"}, poison{"poison"},
        poison_resist{"poison_resist"}, poison_maxresist{"poison_maxresist"}, d{"d"}, dd{"dd"},
        jump{"jump"}, gravity_flag{"gravity_flag"}, arrowstep{"arrowstep"}, xvelvalue{"xvelvalue"},
        son{"son"}, a{"a"}, b{"b"}, c{"c"}, xx{"xx"}, yy{"yy"}, myson{"myson"},
        imageangle{"imageangle"}, vspeed{"vspeed"}, mytarget{"mytarget"}, sprite{"sprite"},
        frame{"frame"}, angle{"angle"}, xscale{"xscale"}, yscale{"yscale"}, depthh{"depthh"},
        clr{"clr"}, view_xview{"view_xview"}, obj{"obj"}, startValue{"startValue"},
        endValue{"endValue"}, duration{"duration"}, ease{"ease"}, script{"script"};
    static inline const vtl::Var cutscene{"cutscene"}, sys_debug{"sys_debug"},
        player_hp{"player_hp"}, sys_screen_shake{"sys_screen_shake"}, bgm{"bgm"};
};
