// The knight's arena for the tests: a floor whose top is at y 272 (a knight standing on it
// has its origin at 224), the player stand-in of the enemy room standing still out of the
// knight's reach, the palette system, and an encounter trigger that does what the knight's
// own trigger does: it creates the knight at (80, 224) leaping up at 5 with an empty mask,
// and 30 steps later gives it its fight mask and starts its clock. The knight's slash box,
// the after-images, the fog gates and the death burst keep no events of their own here, so
// they stay as the knight made them.
#pragma once

#include "EnemyGame.h"

#include <cmath>
#include <string>
#include <vector>

class KnightGame : public EnemyGame {
  protected:
    static constexpr double kFloorTop = 272;
    static constexpr double kTriggerWait = 30;

    void SetUp() override {
        EnemyGame::SetUp();
        for (int32_t object : {oKnightAttack, oTrailFx, oTrailFx_BmAdd, enemy_dead_fx, oFogGate,
                               oFxKnightAttack2, oFxKnightAttack3, chargefx1, chargefxring})
            game.objects[static_cast<size_t>(object)].events.clear();
        const int32_t world =
            AddObject("oKnightTestWorld", [this](CInstance* self, CInstance* other) {
                using vtl::global;
                sys_debug(global) = 0;
                area_name(global) = "Arena";
                area7_name(global) = "Gallery";
                cam_focus(global) = 1;
                bgm(global) = -1; // the boss music the trigger starts; none here
                StartPalettes(self, other, {knight_palettes});
                vtl::event[77] = 0;
            });
        Place(world, 0, 0);
        Place(oSolid, 0, static_cast<int32_t>(kFloorTop));
        room.instances.back().xscale = 40;
    }

    // Places the trigger (before booting): the knight appears in the room's first step.
    void WithTrigger() {
        const int32_t trigger = AddObject(
            "oKnightTestTrigger",
            [this](CInstance* self, CInstance* other) {
                const vtl::Value made = vtl::instance_create(self, other, 80, 224, oKnightMiniboss);
                knight = h.Find(made.Int());
                y_vel(knight) = -5;
                mask_index(knight) = sNothing;
                depth(knight) = 5;
                waited = 0;
            },
            [this](CInstance*, CInstance*) {
                waited += 1;
                if (waited != kTriggerWait || knight == nullptr) return;
                depth(knight) = 1;
                mask_index(knight) = sKnightMask;
                step(knight) = 0;
            });
        Place(trigger, 0, 0);
    }
    // The player stand-in at (px, py) (before booting).
    void WithPlayer(int32_t px = 400, int32_t py = 120) { Place(oPlayer, px, py); }

    // Boots the arena with the trigger and a player, and runs until the knight's fight has
    // begun (its first step of pattern 1).
    void BootToFight() {
        WithPlayer();
        WithTrigger();
        ASSERT_TRUE(Start());
        for (int n = 0; n < 400 && Pattern() != 1; ++n)
            h.Step();
        ASSERT_EQ(Pattern(), 1);
    }

    // Runs until the knight's clock shows `n` (at most `limit` steps); false if it did not.
    bool RunToClock(double n, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (Knight() && Clock() == n) return true;
            h.Step();
        }
        return Knight() && Clock() == n;
    }

    // A blow on the knight from an instance of the test's attacker object: a melee blow
    // (type 0) or an arrow (type 3) of `damage`, facing right.
    void Strike(double damage, double kind = 0) {
        const vtl::Value made = vtl::instance_create(knight, knight, 600, 0, blowObject);
        CInstance* blow = h.Find(made.Int());
        type(blow) = kind;
        phase(blow) = 0;
        dmg(blow) = damage;
        facing(blow) = 1;
        shake(blow) = 0;
        hp(blow) = 1;
        vtl::Call(vtl_Script_enemyHit, knight, blow);
    }
    // The attacker object for Strike (before booting).
    void WithBlows() {
        blowObject = AddObject("oKnightTestBlow", nullptr, nullptr, attackSprites[0]);
    }

    // The knight, or null once it is gone.
    CInstance* Knight() const {
        const std::vector<CInstance*> all = h.Instances(oKnightMiniboss);
        return all.empty() ? nullptr : all[0];
    }
    double Clock() const { return step(Knight()).Real(); }
    double Pattern() const { return Knight() ? pattern(Knight()).Real() : -1; }
    double Sprite() const { return sprite_index(Knight()).Real(); }

    CInstance* knight = nullptr;
    double waited = 0;
    int32_t blowObject = -1;

  public:
    static inline const vtl::Var step{"step"}, pattern{"pattern"}, dead{"dead"},
        slash_count{"slash_count"}, attack_object{"attack_object"}, parent{"parent"},
        mask_index{"mask_index"}, depth{"depth"}, image_speed{"image_speed"}, grounded{"grounded"},
        current_pal{"current_pal"}, aa{"aa"}, angle{"angle"}, speed{"speed"},
        direction{"direction"}, vspeed{"vspeed"}, image_alpha{"image_alpha"},
        image_yscale{"image_yscale"}, image_xscale{"image_xscale"}, mytarget{"mytarget"},
        sprite{"sprite"}, frame{"frame"}, xscale{"xscale"}, yscale{"yscale"}, depthh{"depthh"},
        clr{"clr"}, myson{"myson"}, xst{"xst"}, yst{"yst"}, yscale2{"yscale2"}, rrdx{"rrdx"},
        rrdy{"rrdy"};
    static inline const vtl::Var sys_debug{"sys_debug"}, area_name{"area_name"},
        area7_name{"area7_name"}, cam_focus{"cam_focus"}, bgm{"bgm"};
};
