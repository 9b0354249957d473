// The monkey and the giant monkey: sighting, chasing, striking with their hit boxes, the
// monkey's leap, losing a strike to a hit, and the giant's stomps and its stand within 8
// pixels of the player.
#include "BuiltinRecorder.h"
#include "EnemyGame.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var parent("parent"), alert("alert"), attack("attack"), attack_object("attack_object"),
    attack_leap("attack_leap"), leap_ready("leap_ready"), leap_chance("leap_chance"),
    grounded("grounded"), shake_freeze("shake_freeze"), sys_debug("sys_debug"),
    current_pal("current_pal");

// Monkeys on a floor whose top is y 200. A set-up instance placed after them stands in for
// the placed instance's creation code and for an ambush controller (`after` runs on each).
class Monkeys : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        WatchScript("shakeController", vtl_Script_shakeController);
        ScriptCalls().clear();
        PlacePalettes("oMonkeyPalettesTest", {monkey_palettes});
        for (int32_t at = -160; at < 800; at += 16) Place(oSolid, at, 200);
        dot = AddSprite("sDotTest", 1, 1, 0, 0);
        striker = AddAttacker("oStrikeTest", oPlayerDamage, dot, [](CInstance* self, CInstance*) {
            type(self) = 0;
            dmg(self) = 1;
            facing(self) = 1;
            shake(self) = 0;
            hp(self) = 1;
            shake_freeze(self) = 0;
        });
    }
    // Places the monkeys' set-up (after every monkey placed so far).
    void Adjust(std::function<void(CInstance* self)> after) {
        adjust = std::move(after);
        const int32_t setter = AddObject("oMonkeySetterTest", [this](CInstance*, CInstance*) {
            for (int32_t object : {oMonkey, oBossMonkey})
                for (CInstance* monkey : h.Instances(object)) adjust(monkey);
        });
        Place(setter, 0, 0);
    }
    void Restart() {
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
    }
    CInstance* First(int32_t object) const { return h.Instances(object).at(0); }
    // A strike on `target` for one step (the striker waits out of the way otherwise).
    void StrikeOnce(CInstance* target, double dx, double dy) {
        CInstance* s = First(striker);
        x(s) = x(target).Real() + dx;
        y(s) = y(target).Real() + dy;
        h.Step();
        x(s) = -500;
        y(s) = -500;
    }
    // Ids of the boxes of `object` that exist now.
    std::set<int32_t> BoxIds(int32_t object) const {
        std::set<int32_t> ids;
        for (CInstance* box : h.Instances(object)) ids.insert(id(box).Int());
        return ids;
    }

    int32_t dot = -1, striker = -1;
    std::function<void(CInstance* self)> adjust;
};

TEST_F(Monkeys, AMonkeyStartsIdleAndFacingLeft) {
    Place(oMonkey, 200, 200);
    ASSERT_TRUE(Start());
    CInstance* monkey = First(oMonkey);
    EXPECT_EQ(hp(monkey).Real(), 6);
    EXPECT_EQ(dmg(monkey).Real(), 4);
    EXPECT_EQ(maxhp(monkey).Real(), 5) << "the parent's";
    EXPECT_EQ(alert(monkey).Real(), 0);
    EXPECT_EQ(facing(monkey).Real(), -1);
    EXPECT_EQ(leap_chance(monkey).Real(), 0);
    EXPECT_EQ(leap_ready(monkey).Real(), 90);
    EXPECT_EQ(attack_object(monkey).Real(), -4);
    EXPECT_EQ(steps_hurt(monkey).Real(), 60);
    EXPECT_EQ(knockback_x(monkey).Real(), 0.8);
}

// An alert monkey strikes within 32 pixels: one box owned by it, its swing sound once, the
// box gone after one pass, and the next strike 60 steps after the first.
TEST_F(Monkeys, AnAlertMonkeyStrikesEverySixtyStepsWithinReach) {
    Place(oMonkey, 200, 200);
    Adjust([](CInstance* self) {
        alert(self) = 1;
        facing(self) = 1;
    });
    Place(oPlayer, 228, 200);
    ASSERT_TRUE(Start());
    CInstance* monkey = First(oMonkey);
    std::vector<int32_t> strikes, swings, ends;
    std::set<int32_t> seen;
    size_t boxesBefore = 0;
    for (int32_t n = 1; n <= 125; ++n) {
        const size_t sounds = Played(sndMonkeyAttack);
        h.Step();
        const std::set<int32_t> now = BoxIds(oMonkeyAttack);
        EXPECT_LE(now.size(), 1u) << "step " << n;
        for (int32_t box : now)
            if (seen.insert(box).second) {
                strikes.push_back(n);
                CInstance* made = First(oMonkeyAttack);
                EXPECT_EQ(parent(made).Real(), id(monkey).Real());
                EXPECT_EQ(attack_object(monkey).Real(), box);
                EXPECT_EQ(dmg(made).Real(), 7);
                EXPECT_EQ(attack(monkey).Real(), 59);
            }
        if (now.size() < boxesBefore) ends.push_back(n);
        boxesBefore = now.size();
        if (Played(sndMonkeyAttack) > sounds) swings.push_back(n);
    }
    EXPECT_EQ(strikes, (std::vector<int32_t>{1, 61, 121}));
    // The box's own steps start in the step after the strike.
    EXPECT_EQ(swings, (std::vector<int32_t>{21, 81}));
    EXPECT_EQ(ends, (std::vector<int32_t>{47, 107}));
}

// Sighting needs the player ahead, within 200 pixels between the points 16 above both feet,
// and no solid on that line.
TEST_F(Monkeys, AMonkeySeesOnlyAheadWithinRangeAndPastNoSolid) {
    struct Case {
        const char* what;
        double facing;
        int32_t playerDx;
        bool wall;
        double alert;
    };
    const Case cases[] = {
        {"facing away", -1, 150, false, 0},
        {"facing the player", 1, 150, false, 1},
        {"a wall between", 1, 150, true, 0},
        {"at the sight range", 1, 200, false, 1},
        {"a pixel beyond it", 1, 201, false, 0},
        {"facing away, to the left", 1, -150, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Place(oMonkey, 300, 200);
        Adjust([&c](CInstance* self) { facing(self) = c.facing; });
        Place(oPlayer, 300 + c.playerDx, 200);
        if (c.wall) Place(oSolid, 370, 176); // across the line at y 184
        ASSERT_TRUE(Start());
        h.Step(30);
        CInstance* monkey = First(oMonkey);
        EXPECT_EQ(alert(monkey).Real(), c.alert);
        if (c.alert == 0) {
            EXPECT_EQ(x(monkey).Real(), 300) << "an idle monkey stands";
            EXPECT_EQ(facing(monkey).Real(), c.facing);
        }
    }
}

TEST_F(Monkeys, AStruckMonkeyIsAlertForGood) {
    Place(oMonkey, 300, 200);
    Place(oPlayer, 450, 200); // behind it
    Place(striker, -500, -500);
    ASSERT_TRUE(Start());
    CInstance* monkey = First(oMonkey);
    h.Step(60);
    EXPECT_EQ(alert(monkey).Real(), 0);
    StrikeOnce(monkey, 0, -8);
    EXPECT_GT(hurt(monkey).Real(), 0);
    h.Step();
    EXPECT_EQ(alert(monkey).Real(), 1);
    EXPECT_EQ(leap_ready(monkey).Real(), 90);
    h.Step(150); // well past the hurt time
    EXPECT_EQ(alert(monkey).Real(), 1);
    EXPECT_EQ(facing(monkey).Real(), 1) << "after the player";
    EXPECT_GT(x(monkey).Real(), 300);
}

// A hit cancels the strike: the box goes in the monkey's next step and a hurt pose shows.
// Destroying the monkey takes its box with it.
TEST_F(Monkeys, AHitOrTheMonkeysEndTakesItsBoxAway) {
    Place(oMonkey, 200, 200);
    Adjust([](CInstance* self) {
        alert(self) = 1;
        facing(self) = 1;
    });
    Place(oPlayer, 228, 200);
    Place(striker, -500, -500);
    ASSERT_TRUE(Start());
    CInstance* monkey = First(oMonkey);
    h.Step(5);
    ASSERT_EQ(Count(oMonkeyAttack), 1u);
    StrikeOnce(monkey, -15, -10); // on its back, clear of the box
    EXPECT_EQ(Count(oMonkeyAttack), 1u) << "hurt in the collisions, after its step";
    h.Step();
    EXPECT_EQ(Count(oMonkeyAttack), 0u);
    EXPECT_EQ(attack(monkey).Real(), 0);
    EXPECT_EQ(sprite_index(monkey).Real(), sMonkey);
    const double pose = image_index(monkey).Real();
    EXPECT_TRUE(pose == 6 || pose == 7) << pose;

    // Once the hurt is over it strikes again, and its end ends the box.
    for (int32_t n = 0; n < 120 && Count(oMonkeyAttack) == 0; ++n) h.Step();
    ASSERT_EQ(Count(oMonkeyAttack), 1u);
    instance_destroy(monkey, monkey);
    h.Step();
    EXPECT_EQ(Count(oMonkeyAttack), 0u);
}

// The leap: never with the default chance of 0 (the try is used up until the player has been
// out of leap range), and with a chance of 1 as soon as `leap_ready` has run down.
TEST_F(Monkeys, AMonkeyLeapsOnlyWithAChanceAndOnceItIsReady) {
    struct Case {
        double chance;
        double side; // where the player stands
    };
    const Case cases[] = {{0, 1}, {1, 1}, {1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chance) + " " + std::to_string(c.side));
        Restart();
        Place(oMonkey, 320, 200);
        Adjust([&c](CInstance* self) {
            alert(self) = 1;
            facing(self) = c.side;
            leap_chance(self) = c.chance;
        });
        Place(oPlayer, 320 + static_cast<int32_t>(c.side) * 100, 200);
        ASSERT_TRUE(Start());
        CInstance* monkey = First(oMonkey);
        int32_t leapt = 0;
        double readyBefore = -1;
        for (int32_t n = 1; n <= 150 && leapt == 0; ++n) {
            readyBefore = leap_ready(monkey).Real();
            h.Step();
            if (Played(sndMonkeyJump) > 0) leapt = n;
        }
        if (c.chance == 0) {
            EXPECT_EQ(leapt, 0);
            EXPECT_EQ(attack_leap(monkey).Real(), 2);
            // Out of leap range the try comes back.
            x(First(oPlayer)) = 320 + c.side * 400;
            h.Step(60); // past any strike under way
            EXPECT_EQ(attack_leap(monkey).Real(), 0);
            continue;
        }
        ASSERT_GT(leapt, 0);
        EXPECT_EQ(readyBefore, 0);
        EXPECT_GT(leapt, 90);
        EXPECT_EQ(Played(sndMonkeyJump), 1u);
        EXPECT_EQ(x_vel(monkey).Real(), 4 * c.side);
        // -1.5 at the take-off, less one step of gravity once in the air.
        EXPECT_DOUBLE_EQ(y_vel(monkey).Real(), -1.5 + 0.15);
        EXPECT_EQ(attack_leap(monkey).Real(), 1);
        EXPECT_EQ(facing(monkey).Real(), c.side);
        ASSERT_EQ(Count(oMonkeyAttack), 1u);
        EXPECT_EQ(parent(First(oMonkeyAttack)).Real(), id(monkey).Real());
        // On landing the leap is spent and the monkey stops.
        for (int32_t n = 0; n < 60 && !(grounded(monkey).Real() > 0.5); ++n) h.Step();
        EXPECT_EQ(attack_leap(monkey).Real(), 2);
    }
}

// The hit-stop holds the monkey: no move, no count-down of the leap wait.
TEST_F(Monkeys, AMonkeyInHitStopNeitherMovesNorCountsDown) {
    Place(oMonkey, 200, 200);
    Adjust([](CInstance* self) {
        alert(self) = 1;
        facing(self) = 1;
    });
    Place(oPlayer, 400, 200);
    ASSERT_TRUE(Start());
    CInstance* monkey = First(oMonkey);
    h.Step(40);
    const double at = x(monkey).Real(), speed = x_vel(monkey).Real(), wait = leap_ready(monkey).Real();
    ASSERT_GT(speed, 0.3);
    ASSERT_LT(wait, 90);
    ASSERT_GT(wait, 0);
    freeze(monkey) = 5;
    h.Step(4);
    EXPECT_EQ(x(monkey).Real(), at);
    EXPECT_EQ(x_vel(monkey).Real(), speed);
    EXPECT_EQ(leap_ready(monkey).Real(), wait);
    EXPECT_EQ(sprite_index(monkey).Real(), sMonkey);
    h.Step();
    EXPECT_EQ(leap_ready(monkey).Real(), wait - 1) << "going again";
}

// With the player straight above, the monkey neither walks nor turns.
TEST_F(Monkeys, AMonkeyStandsWhileThePlayerIsAtItsX) {
    Place(oMonkey, 200, 200);
    Adjust([](CInstance* self) { alert(self) = 1; });
    Place(oPlayer, 200, 150); // 50 pixels up: out of reach
    ASSERT_TRUE(Start());
    CInstance* monkey = First(oMonkey);
    h.Step(40);
    EXPECT_EQ(facing(monkey).Real(), -1);
    EXPECT_EQ(x_vel(monkey).Real(), 0);
    EXPECT_EQ(x(monkey).Real(), 200);
    EXPECT_EQ(Count(oMonkeyAttack), 0u);
}

// The monkey is drawn mirrored by its facing in its palette, trembling only in the hit-stop;
// debug mode adds the outline of the leap test area.
TEST_F(Monkeys, AMonkeyDrawsInItsPaletteAndShowsItsLeapAreaInDebugMode) {
    for (const double debug : {0.0, 1.0}) {
        SCOPED_TRACE(debug);
        if (debug > 0) Restart();
        Place(oMonkey, 200, 200);
        Adjust([debug](CInstance*) { sys_debug(global) = debug; });
        ASSERT_TRUE(Start());
        CInstance* monkey = First(oMonkey);
        const double palette = current_pal(monkey).Real();
        EXPECT_TRUE(palette == 1 || palette == 2) << palette;
        h.Step();
        WatchBuiltins({"draw_sprite_ext", "draw_rectangle"});
        h.Step();
        const std::vector<BuiltinCall> bodies = CallsTo("draw_sprite_ext");
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].args, (std::vector<double>{static_cast<double>(sMonkey), 0, 200, 200,
                                                       -1, 1, 0, 16777215, 1}));
        const std::vector<BuiltinCall> areas = CallsTo("draw_rectangle");
        if (debug == 0) {
            EXPECT_TRUE(areas.empty());
            continue;
        }
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0].args, (std::vector<double>{192, 168, 88, 208, 1}));
    }
}

// The giant monkey strikes within 64 pixels of the player.
TEST_F(Monkeys, TheGiantMonkeyStrikesWithinSixtyFourPixels) {
    struct Case {
        int32_t dx, dy;
        bool strikes;
    };
    const Case cases[] = {{60, 0, true}, {64, 0, true}, {65, 0, false}, {-64, 0, true}, {0, -64, true}, {0, -65, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        Restart();
        Place(oBossMonkey, 320, 200);
        Place(oPlayer, 320 + c.dx, 200 + c.dy);
        ASSERT_TRUE(Start());
        CInstance* boss = First(oBossMonkey);
        EXPECT_EQ(alert(boss).Real(), 1);
        EXPECT_EQ(hp(boss).Real(), 45);
        h.Step();
        ASSERT_EQ(Count(oBossMonkeyAttack), c.strikes ? 1u : 0u);
        if (!c.strikes) continue;
        EXPECT_EQ(attack(boss).Real(), 139);
        EXPECT_EQ(sprite_index(boss).Real(), sBigPlantAttack);
        CInstance* box = First(oBossMonkeyAttack);
        EXPECT_EQ(parent(box).Real(), id(boss).Real());
        EXPECT_EQ(attack_object(boss).Real(), id(box).Real());
        EXPECT_EQ(dmg(box).Real(), 15);
    }
}

TEST_F(Monkeys, TheGiantMonkeysStrikeRunsItsCourseAndComesAgainAfter140Steps) {
    Place(oBossMonkey, 320, 200);
    Place(oPlayer, 370, 200);
    ASSERT_TRUE(Start());
    CInstance* boss = First(oBossMonkey);
    std::vector<int32_t> strikes, walksAgain;
    std::set<int32_t> seen;
    double previousSprite = sprite_index(boss).Real();
    for (int32_t n = 1; n <= 150; ++n) {
        h.Step();
        for (int32_t box : BoxIds(oBossMonkeyAttack))
            if (seen.insert(box).second) strikes.push_back(n);
        if (previousSprite == sBigPlantAttack && sprite_index(boss).Real() == sBigPlantWalk)
            walksAgain.push_back(n);
        previousSprite = sprite_index(boss).Real();
        // No walking or turning while the strike shows; then after the player.
        EXPECT_EQ(facing(boss).Real(), walksAgain.empty() ? -1 : 1) << "step " << n;
    }
    EXPECT_EQ(strikes, (std::vector<int32_t>{1, 141}));
    EXPECT_EQ(walksAgain, (std::vector<int32_t>{82}));
    EXPECT_EQ(Played(sndBigMonkey), 1u);
}

// Within 8 pixels of the player's x the giant neither walks nor turns; a pixel further it walks.
TEST_F(Monkeys, TheGiantMonkeyStandsWithinEightPixelsOfThePlayersX) {
    struct Case {
        int32_t dx;
        double facing;
        double direction; // of x_vel
    };
    const Case cases[] = {{8, -1, 0}, {-8, -1, 0}, {9, 1, 1}, {-9, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Restart();
        Place(oBossMonkey, 320, 200);
        Place(oPlayer, 320 + c.dx, 120); // 80 up: out of reach
        ASSERT_TRUE(Start());
        CInstance* boss = First(oBossMonkey);
        h.Step(20);
        EXPECT_EQ(facing(boss).Real(), c.facing);
        const double v = x_vel(boss).Real();
        EXPECT_EQ((v > 0) - (v < 0), c.direction);
        EXPECT_EQ(Count(oBossMonkeyAttack), 0u);
    }
}

// Each step of a stomp window of the walk (frames [3, 3.5) and [8, 8.5)) brakes the boss to
// three quarters, shakes the screen by 7, rumbles and restarts the footstep.
TEST_F(Monkeys, TheGiantMonkeyStompsOnEveryStepOfAStompWindow) {
    Place(oBossMonkey, 100, 200);
    Place(oPlayer, 600, 200);
    ASSERT_TRUE(Start());
    CInstance* boss = First(oBossMonkey);
    int32_t stomps = 0, checked = 0;
    for (int32_t n = 1; n <= 200; ++n) {
        const double before = x_vel(boss).Real();
        ScriptCalls().clear();
        const size_t footsteps = Played(sndBigMonkeyFootstep);
        h.Step();
        // The frame the step saw: walking, the frame is left as the animation set it.
        const double frame = image_index(boss).Real();
        const bool window = sprite_index(boss).Real() == sBigPlantWalk &&
                            ((frame >= 3 && frame < 3.5) || (frame >= 8 && frame < 8.5));
        const bool stomped = Played(sndBigMonkeyFootstep) > footsteps;
        EXPECT_EQ(stomped, window) << "step " << n << " frame " << frame;
        if (!stomped) continue;
        ++stomps;
        const std::vector<ScriptCall> shakes = CallsOf("shakeScreen");
        ASSERT_EQ(shakes.size(), 1u);
        EXPECT_EQ(shakes[0].args, (std::vector<double>{7}));
        const std::vector<ScriptCall> rumble = CallsOf("shakeController");
        ASSERT_EQ(rumble.size(), 1u);
        EXPECT_EQ(rumble[0].args, (std::vector<double>{1, 1, 5}));
        // Walking at full speed the brake shows plainly: 0.3 → 0.225, then accelerated
        // again by 0.01 the next step.
        if (before == 0.3) {
            ++checked;
            const double after = x_vel(boss).Real();
            EXPECT_NEAR(after, 0.3 * 0.75, 1e-9);
        }
    }
    EXPECT_GE(stomps, 6) << "three or four steps a window, two windows a cycle";
    EXPECT_GT(checked, 0);
}

// Being hurt in mid-strike ends it: the box goes, the counter is cleared and the walk sprite
// shows. (A single hit staggers the giant only as the third of a series, so the hurt is set.)
TEST_F(Monkeys, BeingHurtEndsTheGiantMonkeysStrike) {
    Place(oBossMonkey, 320, 200);
    Place(oPlayer, 370, 200);
    ASSERT_TRUE(Start());
    CInstance* boss = First(oBossMonkey);
    h.Step(10);
    ASSERT_EQ(Count(oBossMonkeyAttack), 1u);
    hurt(boss) = 20;
    h.Step();
    EXPECT_EQ(Count(oBossMonkeyAttack), 0u);
    EXPECT_EQ(attack(boss).Real(), 0);
    EXPECT_EQ(sprite_index(boss).Real(), sBigPlantWalk);
    // Hurt, it stands; a strike only once the hurt is over.
    h.Step(18);
    EXPECT_EQ(Count(oBossMonkeyAttack), 0u);
    h.Step(2);
    EXPECT_EQ(Count(oBossMonkeyAttack), 1u);
}

// A grunt now and then (irandom(150) at 1), one of two by irandom(2); never off screen,
// mid-strike or hurt. The giant's step makes the first draws of a step here.
TEST_F(Monkeys, TheGiantMonkeyGruntsOnlyOnScreenAndAtEase) {
    struct Case {
        const char* what;
        int32_t bossX, playerX;
        bool hurt;
        std::vector<double> draws;
        int32_t sound; // -1: none
    };
    const Case cases[] = {
        {"first grunt", 160, 20, false, {1, 1}, sndMonkeyGrunt1},
        {"second grunt", 160, 20, false, {1, 0}, sndMonkeyGrunt2},
        {"no grunt this step", 160, 20, false, {2}, -1},
        {"off screen", 600, 100, false, {1, 1}, -1},
        {"striking", 160, 200, false, {1, 1}, -1},
        {"hurt", 160, 20, true, {1, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Place(oBossMonkey, c.bossX, 200);
        Place(oPlayer, c.playerX, 200);
        ASSERT_TRUE(Start());
        CInstance* boss = First(oBossMonkey);
        h.Step();
        ASSERT_EQ(sprite_index(boss).Real() == sBigPlantAttack, c.playerX == 200);
        if (c.hurt) hurt(boss) = 30;
        const size_t first = Played(sndMonkeyGrunt1), second = Played(sndMonkeyGrunt2);
        h.QueueRandom(c.draws);
        h.Step();
        EXPECT_EQ(Played(sndMonkeyGrunt1) - first, c.sound == sndMonkeyGrunt1 ? 1u : 0u);
        EXPECT_EQ(Played(sndMonkeyGrunt2) - second, c.sound == sndMonkeyGrunt2 ? 1u : 0u);
    }
}

TEST_F(Monkeys, DestroyingTheGiantMonkeyMidStrikeDestroysItsBox) {
    Place(oBossMonkey, 320, 200);
    Place(oPlayer, 370, 200);
    ASSERT_TRUE(Start());
    h.Step(10);
    ASSERT_EQ(Count(oBossMonkeyAttack), 1u);
    CInstance* boss = First(oBossMonkey);
    instance_destroy(boss, boss);
    h.Step();
    EXPECT_EQ(Count(oBossMonkeyAttack), 0u);
}

} // namespace
