// The save bell: a melee strike rings it, swings it away from the player and, unless the
// save lock is on, saves the game ten steps later; other strikers leave it silent.
#include "DialogueGame.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var point_x("point_x"), point_y("point_y"), angle("angle"), angle_speed("angle_speed"),
    hit_s("hit_s"), saved("saved"), bouncetimer("bouncetimer"), alarm("alarm"), type("type"),
    hp("hp"), dmg("dmg"), shake("shake"), freeze("freeze"), phase("phase"), hurt("hurt"),
    shake_freeze("shake_freeze"), working_directory("working_directory"),
    game_timer("game_timer"), global_death_count("global_death_count"), unique_id("unique_id"),
    map_width("map_width"), map_height("map_height"), player_hp("player_hp"),
    player_hp2("player_hp2"), player_maxhp("player_maxhp"), image_yscale("image_yscale"),
    step("step"), facing("facing");

constexpr double kMelee = 0, kArrow = 3;
constexpr int32_t kSlot = 2;
constexpr int32_t kBellX = 300, kBellY = 100;

class SaveBell : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        // The bell draws in its palette.
        palettes = true;
        // What a save reads: the flags, the inventory, the player's state and an unexplored
        // map; the running game's slot.
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
            event[250] = kSlot;
            Call(vtl_Script_loadInventory, self, other);
            for (const Var* zero : {&player_money, &game_timer, &global_death_count, &unique_id,
                                    &map_width, &map_height})
                (*zero)(global) = 0;
            for (const Var* life : {&player_hp, &player_hp2, &player_maxhp}) (*life)(global) = 30;
            Call(vtl_Script_pal_swap_add_palette, self, other, savebell_palettes);
        };
        // The save notice is only counted: it draws in the game font, which the controller
        // makes at start-up.
        game.objects[static_cast<size_t>(oSaveNotification)].events.clear();
        // A striker of the test's: a 64 x 64 box around its origin, of the player's hit boxes.
        box = AddSprite("sBellStrikerTest", 64, 64, 32, 32);
        striker = AddObject("oBellStrikerTest", nullptr, nullptr, box);
        game.objects[static_cast<size_t>(striker)].parent = oPlayerDamage;
        // The player's helpers strike with their own objects. Every striker stays where the
        // test puts it: a step and an animation end of its own that do nothing (the hit
        // box's would take it to the player or end it).
        const int32_t still = h.AddCode(game, "oBellStrikerTest_Still", [](CInstance*, CInstance*) {});
        for (int32_t object : {striker, oLeafShield, oLeafShield2, oPlayerBakBlock, oPlayerFriendlyLaser})
            game.objects[static_cast<size_t>(object)].events = {{3, 0, still}, {7, 7, still}};
    }
    void StartBell(int32_t playerX = 100, int32_t playerY = 300) {
        Place(oSaveBell, kBellX, kBellY);
        StartWithPlayer(playerX, playerY);
        ASSERT_EQ(h.Instances(oSaveBell).size(), 1u);
        bell = h.Instances(oSaveBell)[0];
    }
    // One step in which a striker of `object` and `kind` lies over the bell; it is gone
    // after the step.
    void Strike(int32_t object, double kind = kMelee) {
        const Value hitter = instance_create(manager, manager, x(bell), y(bell), object);
        sprite_index(hitter) = box;
        type(hitter) = kind;
        hp(hitter) = 1;
        dmg(hitter) = 1;
        shake(hitter) = 0;
        freeze(hitter) = 0;
        phase(hitter) = 0;
        shake_freeze(hitter) = 0;
        Idle();
        if (CInstance* left = h.Find(hitter.Int())) instance_destroy(left, left);
    }
    size_t Rings() const {
        size_t count = 0;
        for (double sound : SoundsPlayed()) count += sound == sndBigBell ? 1 : 0;
        return count;
    }
    bool SlotWritten() const {
        const Value path = working_directory(manager).Get() +
                           ("slot" + std::to_string(kSlot) + ".sav").c_str();
        return static_cast<bool>(file_exists(manager, manager, path));
    }

    int32_t box = -1, striker = -1;
    CInstance* bell = nullptr;
};

TEST_F(SaveBell, HangsBelowItsPivotWithTheEnemyValuesItNeeds) {
    StartBell();
    EXPECT_EQ(point_x(bell).Real(), kBellX);
    EXPECT_EQ(point_y(bell).Real(), kBellY);
    EXPECT_EQ(x(bell).Real(), kBellX);
    EXPECT_NEAR(y(bell).Real(), kBellY + 40, 1e-9);
    EXPECT_EQ(hp(bell).Real(), 99999);
    EXPECT_EQ(dmg(bell).Real(), 0);
    EXPECT_EQ(mask_index(bell).Real(), sSaveBellMask);
    Idle(5);
    EXPECT_NEAR(y(bell).Real(), kBellY + 40, 1e-9) << "still, without a strike";
    EXPECT_EQ(hit_s(bell).Real(), 0);
}

TEST_F(SaveBell, AStrikeRingsAndSavesTenStepsLater) {
    StartBell();
    const double saves = event[0].Real();
    Strike(striker);
    EXPECT_EQ(Rings(), 1u);
    EXPECT_EQ(alarm(bell)[0].Real(), 60);
    EXPECT_EQ(saved(bell).Real(), 1);
    EXPECT_EQ(hit_s(bell).Real(), 1);
    EXPECT_EQ(bouncetimer(bell).Real(), 0);
    Idle(9);
    EXPECT_FALSE(SlotWritten());
    EXPECT_EQ(event[0].Real(), saves);
    Idle();
    EXPECT_TRUE(SlotWritten());
    EXPECT_EQ(event[0].Real(), saves + 1);
    EXPECT_EQ(h.Instances(oSaveNotification).size(), 1u);
}

// The save lock: a strike within sixty steps of the arming ring rings again but saves
// nothing more; the first strike after the lock arms a new save.
TEST_F(SaveBell, TheSaveLockHoldsSixtyStepsAfterTheRingThatArmedIt) {
    StartBell();
    const double saves = event[0].Real();
    Strike(striker); // step 0
    Idle(29);
    Strike(striker); // step 30
    EXPECT_EQ(Rings(), 2u);
    EXPECT_EQ(alarm(bell)[0].Real(), 30) << "not armed again";
    Idle(30); // step 60: the lock ends
    EXPECT_EQ(saved(bell).Real(), 0);
    EXPECT_EQ(event[0].Real(), saves + 1);
    Strike(striker); // step 61
    EXPECT_EQ(Rings(), 3u);
    EXPECT_EQ(alarm(bell)[0].Real(), 60);
    Idle(10);
    EXPECT_EQ(event[0].Real(), saves + 2);
}

TEST_F(SaveBell, ArrowsAndThePlayersHelpersDoNotRingIt) {
    StartBell();
    struct Case {
        const char* name;
        int32_t object;
        double kind;
        double damage; // the enemy's hit handling still runs: arrows deal the bell nothing
    };
    const Case cases[] = {
        {"arrow", striker, kArrow, 0},
        {"leaf shield", oLeafShield, kMelee, 1},
        {"second leaf shield", oLeafShield2, kMelee, 1},
        {"summoned block", oPlayerBakBlock, kMelee, 1},
        {"friendly laser", oPlayerFriendlyLaser, kMelee, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = hp(bell).Real();
        Strike(c.object, c.kind);
        EXPECT_EQ(hp(bell).Real(), before - c.damage);
        Idle(12);
        EXPECT_EQ(Rings(), 0u);
        EXPECT_EQ(hit_s(bell).Real(), 0);
        EXPECT_EQ(saved(bell).Real(), 0);
        EXPECT_EQ(alarm(bell)[0].Real(), -1);
    }
    EXPECT_FALSE(SlotWritten());
    EXPECT_TRUE(SoundsPlayed().size() > 0) << "struck all the same";
}

// The bell swings away from the player: struck by a player facing right it goes right.
TEST_F(SaveBell, TheBellSwingsAwayFromThePlayer) {
    StartBell();
    for (double faces : {1.0, -1.0}) {
        SCOPED_TRACE(faces);
        // Hanging still again.
        hit_s(bell) = 0;
        angle(bell) = 0;
        angle_speed(bell) = 0;
        x(bell) = kBellX;
        facing(player) = faces;
        Strike(striker);
        EXPECT_EQ(angle_speed(bell).Real(), -0.01 * faces);
        Idle(2);
        EXPECT_GT((x(bell).Real() - kBellX) * faces, 0.3);
    }
}

// The pendulum as the step computes it: placed by the angle before the turn, then turned,
// pulled back by the new angle and damped.
TEST_F(SaveBell, ThePendulumIsDampedAndComesBackToTheMiddle) {
    StartBell();
    Strike(striker);
    hit_s(bell) = 1;
    angle(bell) = 0.3;
    angle_speed(bell) = 0.02;
    Idle();
    const double a1 = 0.3 + 0.02;
    const double v1 = (0.02 - static_cast<float>(std::sin(static_cast<float>(a1))) / 40 * 0.2) * 0.99;
    EXPECT_NEAR(x(bell).Real(), kBellX + 40 * std::cos(0.3 + std::numbers::pi / 2), 1e-4);
    EXPECT_NEAR(y(bell).Real(), kBellY + 40 * std::sin(0.3 + std::numbers::pi / 2), 1e-4);
    EXPECT_NEAR(angle(bell).Real(), a1, 1e-12);
    EXPECT_NEAR(angle_speed(bell).Real(), v1, 1e-7);
    Idle(1000);
    EXPECT_NEAR(angle(bell).Real(), 0, 0.01) << "at rest after a long while";
    EXPECT_NEAR(x(bell).Real(), kBellX, 0.5);
}

// A bell whose creation code lowers `step` drops in from its pivot along the curve.
TEST_F(SaveBell, ALoweredStepDropsTheBellIn) {
    PlaceAt(oSaveBell, kBellX, kBellY, 1, 1, [](CInstance* self, CInstance*) { step(self) = 0; });
    StartWithPlayer(100, 300);
    bell = h.Instances(oSaveBell).at(0);
    // StartWithPlayer ran one step: the first of the drop.
    for (int32_t k = 1; k <= 32; ++k) {
        SCOPED_TRACE(k);
        const double t = std::min(k, 30) / 30.0;
        const double expected =
            Call(vtl_Script_interpolate, bell, bell, "elastic", kBellY, kBellY + 40, t, -4, 2).Real();
        EXPECT_NEAR(y(bell).Real(), expected, 1e-4) << "y is kept in single precision";
        EXPECT_EQ(step(bell).Real(), std::min(k, 30));
        Idle();
    }
}

// The wobble after a strike runs the elastic curve from 1.01 to 1 over 200 steps; a bell
// left hanging long after keeps the curve's resting scale, steady and finite.
TEST_F(SaveBell, TheWobbleSettlesAndStaysSettled) {
    StartBell();
    const double rest = 1.01 - (1 - 1.01) / (std::exp(-3.0) - 1);
    for (double timer : {1.0, 5.0, 50.0, 1e4, 1e9}) {
        SCOPED_TRACE(timer);
        bouncetimer(bell) = timer - 0.005;
        Idle();
        const double expected =
            Call(vtl_Script_interpolate, bell, bell, "elastic", 1.01, 1, timer, -3, 2).Real();
        EXPECT_NEAR(image_xscale(bell).Real(), expected, 1e-6);
        EXPECT_NEAR(image_yscale(bell).Real(), expected, 1e-6);
        EXPECT_TRUE(std::isfinite(image_xscale(bell).Real()));
        EXPECT_NEAR(image_xscale(bell).Real(), 1, 0.001);
        if (timer >= 50) {
            EXPECT_NEAR(image_xscale(bell).Real(), rest, 1e-6);
        }
    }
}

// Touching the bell does the player no harm.
TEST_F(SaveBell, TouchingTheBellDoesNoHarm) {
    StartBell(kBellX + 8, kBellY + 60);
    ASSERT_TRUE(static_cast<bool>(place_meeting(player, player, x(player), y(player), oSaveBell)));
    Idle(5);
    EXPECT_EQ(player_hp(global).Real(), 30);
    EXPECT_EQ(hurt(player).Real(), 0);
}

// Drawn through its palette (row 0 included): the rope end a little lower, then the bell,
// both turned the other way round from the pendulum's angle.
TEST_F(SaveBell, DrawsTheRopeEndUnderTheBellTurnedByTheSwing) {
    StartBell();
    angle(bell) = 0.25;
    WatchBuiltins({"draw_sprite_ext", "shader_set", "shader_reset"});
    Idle();
    std::vector<BuiltinCall> mine;
    for (const BuiltinCall& call : BuiltinCalls())
        if (call.name != "draw_sprite_ext" || call.args.at(0) == sSaveBell) mine.push_back(call);
    ASSERT_EQ(mine.size(), 4u);
    EXPECT_EQ(mine[0].name, "shader_set");
    EXPECT_EQ(mine[0].args.at(0), 3);
    EXPECT_EQ(mine[3].name, "shader_reset");
    const double turn = -0.25 * 180 / std::numbers::pi;
    const double bx = x(bell).Real(), by = y(bell).Real();
    for (int i = 1; i <= 2; ++i) {
        const std::vector<double>& a = mine[static_cast<size_t>(i)].args;
        ASSERT_EQ(a.size(), 9u);
        EXPECT_EQ(a[1], i == 1 ? 1 : 0) << "frame";
        EXPECT_EQ(a[2], bx);
        EXPECT_NEAR(a[3], i == 1 ? by + 5 : by, 1e-9);
        EXPECT_NEAR(a[6], turn, 1e-9);
    }
}

} // namespace
