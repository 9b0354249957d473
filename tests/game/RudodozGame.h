// Rudodoz's rooms for the tests: the enemy room with the player stand-in, view 0 (320 x 240)
// where a test puts it, and a set-up instance placed before everything else that clears the
// encounter flags and the cutscene state. The boss and the pieces of her figure keep no
// events (a test writes the boss's variables itself); the figure's pieces only draw their
// own sprite where they stand, so that a test sees them drawn. What the encounter makes that
// is not under test (effects, gates, sparkles, the player's double) keeps no events either:
// those instances only mark where and with what values they were made.
#pragma once

#include "BuiltinRecorder.h"
#include "DrawRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <functional>
#include <string>
#include <vector>

class RudodozGame : public FoeRoomGame {
  protected:
    // The boss's figure, as her bones are numbered (the head is bone 3), and the pieces the
    // head makes.
    static constexpr int32_t kFigure[] = {oRudodozArmL, oRudodozArmR,  oRudodozBody,
                                          oRudodozHead, oRudodozBoobs, oRudodozLowerArm};
    static constexpr int32_t kHeadPieces[] = {oRudodozEyeL, oRudodozEyeR, oRudodozHair};

    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oRudodoz,          oBossDeva,        oFogGate,           oMain,
               oPlayerDecoy,      DevaIntroFx2,     oFxDarkExplosion,   oFxFlash,
               FxGameOver,        oFadeinEternalFx, ct_sparkle8,        energypillar_fx,
               oFxRedCircle,      enemy_dead_fx,    purplechargefxring, chargefx1,
               chargefxring,      oLube2Wall,       oRudodozArmAttackL, oRudodozBodyAttack,
               oRudodozArmAttackR});
        for (int32_t piece : kFigure)
            DrawsItsSprite(piece);
        for (int32_t piece : kHeadPieces)
            DrawsItsSprite(piece);
        const int32_t world = AddObject("oRudodozTestWorld", [this](CInstance*, CInstance*) {
            using vtl::global;
            cutscene(global) = 0;
            cam_focus(global) = 0;
            sys_debug(global) = 0;
            // Any sound stands in for the arena's music stream.
            bgmBoss3(global) = sndBurn;
            bgm(global) = -1;
            sys_bgm_volume(global) = 10;
            for (int32_t flag : {76, 86, 89})
                vtl::event[flag] = 0;
            if (worldSetup) worldSetup();
        });
        Place(world, 0, 0);
        // The palettes the test copy of the boss draws with, as the controller adds them.
        PlacePalettes("oRudodozTestPalettes", {rudodoz_palettes});
        Place(oDialogManager, 0, 0);
        for (const char* script : {"shakeScreen", "shakeController", "fadeMusicExt", "playMusic"})
            WatchScript(script, ScriptOf(script));
    }
    void TearDown() override {
        for (const char* script : {"shakeScreen", "shakeController", "fadeMusicExt", "playMusic"})
            UnwatchScript(ScriptOf(script));
        ScriptCalls().clear();
    }

    // An instance of `object` made now at (at_x, at_y), as game code would make it.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        CInstance* maker = h.Instances(oDialogManager).at(0);
        return h.Find(vtl::instance_create(maker, maker, at_x, at_y, object).Int());
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    // The first instance of `object`, or null.
    CInstance* First(int32_t object) const {
        const std::vector<CInstance*> all = h.Instances(object);
        return all.empty() ? nullptr : all[0];
    }
    // The steps (counted from 1 by the test) in which the script was called.
    static std::vector<int> CalledIn(const std::vector<std::pair<int, size_t>>& counts) {
        std::vector<int> steps;
        size_t before = 0;
        for (const auto& [stepped, count] : counts) {
            if (count > before) steps.push_back(stepped);
            before = count;
        }
        return steps;
    }

    // The boss at (at_x, at_y) with her six bones made and filed as her own create files them.
    CInstance* BossWithFigure(double at_x, double at_y) {
        CInstance* boss = Make(oRudodoz, at_x, at_y);
        for (int32_t n = 5; n >= 0; --n) {
            CInstance* bone = Make(kFigure[n], at_x, at_y);
            bones(boss)[n] = id(bone);
            parent(bone) = id(boss);
        }
        for (int32_t piece : kHeadPieces)
            Make(piece, at_x, at_y);
        return boss;
    }

    std::function<void()> worldSetup;

  public:
    static inline const vtl::Var step{"step"}, pattern{"pattern"}, encounter{"encounter"},
        item_drop{"item_drop"}, bones{"bones"}, parent{"parent"}, drawBones{"drawBones"},
        image_xscale{"image_xscale"}, image_yscale{"image_yscale"}, image_alpha{"image_alpha"},
        depth{"depth"}, my_surface{"my_surface"}, homing{"homing"}, spd{"spd"},
        target_angle{"target_angle"}, multiplier{"multiplier"}, step3{"step3"},
        mask_index{"mask_index"}, hud_visibility{"hud_visibility"}, type{"type"},
        object_index{"object_index"}, skeletal_index{"skeletal_index"},
        skeletal_speed{"skeletal_speed"}, keyFrame{"keyFrame"};
    static inline const vtl::Var cutscene{"cutscene"}, cam_focus{"cam_focus"}, focus_x{"focus_x"},
        focus_y{"focus_y"}, sys_debug{"sys_debug"}, bgmBoss3{"bgmBoss3"}, bgm{"bgm"},
        sys_bgm_volume{"sys_bgm_volume"};

  private:
    // The piece's only event: its sprite at its place.
    void DrawsItsSprite(int32_t object) {
        qfpack::Object& o = game.objects[static_cast<size_t>(object)];
        o.parent = -1;
        o.events = {
            {8, 0, h.AddCode(game, o.name + "_TestDraw", [](CInstance* self, CInstance* other) {
                 vtl::draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), 1, 1, 0,
                                      16777215, 1);
             })}};
    }
    static RecordedScript ScriptOf(const std::string& name) {
        if (name == "shakeScreen") return vtl_Script_shakeScreen;
        if (name == "shakeController") return vtl_Script_shakeController;
        if (name == "fadeMusicExt") return vtl_Script_fadeMusicExt;
        return vtl_Script_playMusic;
    }
};
