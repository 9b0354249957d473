// Moving solids and platforms: the back-and-forth timer's output step by step, and the
// moves of a solid and of a pass-through platform with the actors around them. The game's
// player, enemy, money and solid objects are stripped to plain boxes here, so only the
// scripts under test move anything.
#include "kit/KitGameFixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), move_x("move_x"), move_y("move_y"), step("step"), mtime("mtime"),
    mpause("mpause"), freq("freq"), properties("properties"), sys_freeze("sys_freeze"),
    grounded("grounded"), otherr("otherr");

// A test game that can start over for the next case of a table.
class TableGame : public KitGame {
  protected:
    void Again() {
        h.Shutdown();
        room = qfpack::Room();
        SetUp();
    }
};

class MovingSolids : public TableGame {
  protected:
    void SetUp() override {
        TableGame::SetUp();
        box = AddSprite("sMoverTestBox", 16, 16, 0, 0);
        slab = AddSprite("sMoverTestSlab", 64, 16, 0, 0);
        for (const int32_t object : {oPlayer, oEnemy, oMoney, oSolid}) Bare(object, box);
    }

    void Again() {
        mx = my = 0;
        TableGame::Again();
    }

    // The object keeps its place in the game's families but loses its own behaviour.
    void Bare(int32_t object, int32_t sprite) {
        qfpack::Object& o = game.objects[static_cast<size_t>(object)];
        o.events.clear();
        o.spriteWord = static_cast<uint32_t>(sprite);
        o.mask = -1;
        o.persistent = false;
    }

    // `mover` as a slab whose step sets its move and runs `script`.
    void Mover(int32_t mover, ScriptFunction script) {
        Bare(mover, slab);
        game.objects[static_cast<size_t>(mover)].events.push_back(
            {3, 0, h.AddCode(game, "MoverTestStep", [this, script](CInstance* self, CInstance* other) {
                 move_x(self) = mx;
                 move_y(self) = my;
                 Call(script, self, other);
             })});
    }

    CInstance* One(int32_t object) {
        const std::vector<CInstance*> found = h.Instances(object);
        return found.size() == 1 ? found[0] : nullptr;
    }
    static double X(CInstance* i) { return x(i).Real(); }
    static double Y(CInstance* i) { return y(i).Real(); }

    int32_t box = -1, slab = -1;
    double mx = 0, my = 0;
};

// The timer as a probe runs it, step after step, from `step` 0.
struct Oscillation {
    std::vector<double> stepBefore, moveX, moveY, stepAfter;
};

class Oscillator : public TableGame {
  protected:
    Oscillation Run(const char* heading, double f, double t, double p, int32_t calls,
                    double freeze = 0) {
        Oscillation out;
        const int32_t probe = AddObject("oOscillatorProbe", [&](CInstance* self, CInstance* other) {
            step(self) = 0;
            move_x(self) = 0;
            move_y(self) = 0;
            freq(self) = f;
            mtime(self) = t;
            mpause(self) = p;
            properties(self) = heading;
            sys_freeze(global) = freeze;
            for (int32_t n = 0; n < calls; ++n) {
                out.stepBefore.push_back(step(self).Real());
                Call(vtl_Script_moving_platform_oscilator, self, other);
                out.moveX.push_back(move_x(self).Real());
                out.moveY.push_back(move_y(self).Real());
                out.stepAfter.push_back(step(self).Real());
            }
        });
        Place(probe, 0, 0);
        EXPECT_TRUE(Boot());
        return out;
    }
};

TEST_F(Oscillator, MovesOnEveryFourthStepOutboundAndBackWithPausesBetween) {
    const Oscillation o = Run("left", 4, 196, 180, 760);
    ASSERT_EQ(o.moveX.size(), 760u);
    // Outbound: one pixel left on steps 1, 5, 9 …, still on 2, 6 …, held between.
    for (const int32_t s : {1, 5, 9, 193}) EXPECT_EQ(o.moveX[s], -1) << "step " << s;
    for (const int32_t s : {2, 6, 10, 194}) EXPECT_EQ(o.moveX[s], 0) << "step " << s;
    EXPECT_EQ(o.moveX[0], 0) << "step 0 has remainder 0: nothing is set yet";
    // The pauses: no motion at all.
    for (int32_t s = 197; s < 376; ++s) ASSERT_EQ(o.moveX[s], 0) << "step " << s;
    for (int32_t s = 573; s < 752; ++s) ASSERT_EQ(o.moveX[s], 0) << "step " << s;
    // The way back: one pixel right on the same beat.
    for (const int32_t s : {377, 381, 569}) EXPECT_EQ(o.moveX[s], 1) << "step " << s;
    for (const int32_t s : {378, 570}) EXPECT_EQ(o.moveX[s], 0) << "step " << s;
    // Only the named axis moves.
    for (const double v : o.moveY) ASSERT_EQ(v, 0);
    // One cycle is 2 × 196 + 2 × 180 = 752 steps: the timer starts over.
    EXPECT_EQ(o.stepBefore[752], 752);
    EXPECT_EQ(o.stepAfter[752], 1) << "reset to 0, then advanced";
    EXPECT_EQ(o.moveX[753], -1) << "the next cycle's first move";
}

TEST_F(Oscillator, EachHeadingMovesItsOwnAxisAndAnUnknownOneNothing) {
    struct Case {
        const char* heading;
        double dx, dy;
    };
    for (const Case c : {Case{"up", 0, -1}, Case{"down", 0, 1}, Case{"right", 1, 0},
                         Case{"Left", 0, 0}}) {
        SCOPED_TRACE(c.heading);
        Again();
        const Oscillation o = Run(c.heading, 3, 10, 5, 30);
        ASSERT_EQ(o.moveX.size(), 30u);
        EXPECT_EQ(o.moveX[1], c.dx);
        EXPECT_EQ(o.moveY[1], c.dy);
        EXPECT_EQ(o.moveX[2], 0);
        EXPECT_EQ(o.moveY[2], 0);
        EXPECT_EQ(o.moveX[16], -c.dx) << "the way back";
        EXPECT_EQ(o.moveY[16], -c.dy) << "the way back";
    }
}

TEST_F(Oscillator, AFrequencyOfTwoMovesEveryStepOfThePhase) {
    const Oscillation o = Run("left", 2, 128, 60, 128);
    for (int32_t s = 1; s < 128; ++s) ASSERT_EQ(o.moveX[s], -1) << "step " << s;
}

TEST_F(Oscillator, WhileTheGameIsFrozenNothingMovesAndTheTimerWaits) {
    const Oscillation o = Run("left", 4, 196, 180, 5, 3);
    for (size_t n = 0; n < o.moveX.size(); ++n) {
        EXPECT_EQ(o.moveX[n], 0);
        EXPECT_EQ(o.stepAfter[n], 0);
    }
}

TEST_F(MovingSolids, AnElevatorCarriesThePlayerUnlessASolidLiesJustAbove) {
    Mover(ElevatorTest, vtl_Script_stepMovingSolid);
    my = -1;
    Place(ElevatorTest, 100, 200);
    Place(oPlayer, 110, 184); // standing on the elevator's top
    ASSERT_TRUE(Boot());
    CInstance* player = One(oPlayer);
    CInstance* lift = One(ElevatorTest);
    ASSERT_NE(player, nullptr);
    for (int32_t n = 1; n <= 3; ++n) {
        h.Step();
        EXPECT_EQ(Y(lift), 200 - n);
        EXPECT_EQ(Y(player), 184 - n) << "carried on step " << n;
    }
}

TEST_F(MovingSolids, ASolidJustAboveThePlayerHoldsItBackWhileTheElevatorRises) {
    Mover(ElevatorTest, vtl_Script_stepMovingSolid);
    my = -1;
    Place(ElevatorTest, 100, 200);
    Place(oPlayer, 110, 184);
    Place(oSolid, 110, 168); // its bottom row is the row just above the player
    ASSERT_TRUE(Boot());
    h.Step();
    EXPECT_EQ(Y(One(ElevatorTest)), 199);
    EXPECT_EQ(Y(One(oPlayer)), 184) << "not carried into the solid";
}

TEST_F(MovingSolids, AWallMovingLeftPushesTheEnemyTouchingItUnlessASolidIsThere) {
    struct Case {
        bool blocked;
        double enemyX;
    };
    for (const Case c : {Case{false, 183}, Case{true, 184}}) {
        SCOPED_TRACE(c.blocked ? "blocked" : "free");
        Again();
        Mover(ElevatorTest, vtl_Script_stepMovingSolid);
        mx = -1;
        Place(ElevatorTest, 200, 100);
        Place(oEnemy, 184, 100); // its right edge touches the wall's left edge
        if (c.blocked) Place(oSolid, 168, 100);
        ASSERT_TRUE(Boot());
        h.Step();
        EXPECT_EQ(X(One(ElevatorTest)), 199);
        EXPECT_EQ(X(One(oEnemy)), c.enemyX);
        EXPECT_EQ(Y(One(oEnemy)), 100) << "pushed along the move's axis only";
    }
}

TEST_F(MovingSolids, ASlowSolidPushesTheActorBelowByWholePixels) {
    Mover(ElevatorTest, vtl_Script_stepMovingSolid);
    my = 0.2;
    Place(ElevatorTest, 100, 100);
    Place(oMoney, 110, 117);
    ASSERT_TRUE(Boot());
    CInstance* money = One(oMoney);
    // Boxes take rounded positions: an actor whose top rounds up from a fraction of .5 to .7
    // is one the advancing solid meets a step before it would cover it.
    y(money) = 117.6;
    std::vector<double> ys;
    for (int32_t n = 0; n < 20; ++n) {
        h.Step();
        ys.push_back(Y(money));
    }
    EXPECT_NEAR(Y(One(ElevatorTest)), 104, 1e-3);
    double last = 117.6;
    int32_t pushes = 0;
    for (const double v : ys) {
        const double moved = v - last;
        EXPECT_TRUE(std::fabs(moved) < 1e-4 || std::fabs(moved - 1) < 1e-4)
            << "moved by " << moved << ": a push is one whole pixel";
        pushes += moved > 0.5;
        last = v;
    }
    EXPECT_GE(pushes, 1);
}

TEST_F(MovingSolids, AStillSolidMovesNothing) {
    Mover(ElevatorTest, vtl_Script_stepMovingSolid);
    Place(ElevatorTest, 100, 200);
    Place(oPlayer, 110, 184);
    Place(oEnemy, 84, 200);
    ASSERT_TRUE(Boot());
    h.Step(3);
    EXPECT_EQ(Y(One(ElevatorTest)), 200);
    EXPECT_EQ(X(One(ElevatorTest)), 100);
    EXPECT_EQ(Y(One(oPlayer)), 184);
    EXPECT_EQ(X(One(oEnemy)), 84);
}

TEST_F(MovingSolids, APlatformCarriesThePlayerAndSlidesAwayWhenAWallBlocksIt) {
    struct Case {
        bool wall;
        double playerX, otherr;
    };
    for (const Case c : {Case{false, 113, 0}, Case{true, 110, 1}}) {
        SCOPED_TRACE(c.wall ? "wall" : "open");
        Again();
        Mover(KnightWall, vtl_Script_moving_platform_step);
        mx = 1;
        Place(KnightWall, 100, 200);
        Place(oPlayer, 110, 184);
        if (c.wall) Place(oSolid, 126, 184); // touching the player's right side
        ASSERT_TRUE(Boot());
        grounded(One(oPlayer)) = 0;
        h.Step(3);
        EXPECT_EQ(X(One(KnightWall)), 103) << "the platform moves either way";
        EXPECT_EQ(X(One(oPlayer)), c.playerX);
        EXPECT_EQ(otherr(One(KnightWall)).Real(), c.otherr);
        EXPECT_EQ(grounded(One(oPlayer)).Real(), c.wall ? 0 : 1);
    }
}

TEST_F(MovingSolids, ARideOnlyPlatformMovesOnlyWhileThePlayerStandsOnIt) {
    Mover(KnightWall, vtl_Script_stepMovingPlatform);
    mx = 1;
    Place(KnightWall, 100, 200);
    Place(oPlayer, 300, 184); // elsewhere
    ASSERT_TRUE(Boot());
    h.Step(2);
    EXPECT_EQ(X(One(KnightWall)), 100);
    x(One(oPlayer)) = 110;
    h.Step(2);
    EXPECT_EQ(X(One(KnightWall)), 102);
    EXPECT_EQ(X(One(oPlayer)), 112);
}

} // namespace
