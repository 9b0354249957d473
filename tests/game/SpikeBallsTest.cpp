// The spiked balls: the moving ball's back-and-forth path in each direction, its stop while the
// game is frozen, its spin and its drawing; the chain ball's first drop, its landing, rest, rise
// and next drop on the chain's counter, its rattle, the shake only on screen, the arrows that
// bounce off it and the enemies it hurts; and both balls' touch on a rolling player.
#include "DrawRecorder.h"
#include "LevelHazardGame.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var properties("properties"), grounded_prev("grounded_prev");

constexpr double kWhite = 16777215;

// How far along its axis the moving ball is after `frames` frames: nothing in the first frame,
// then each 376-frame cycle: out for 128, a pause of 60, back for 128, a pause of 60.
double Travelled(int frames) {
    double at = 0;
    for (int f = 2; f <= frames; ++f) {
        const int s = (f - 2) % 376 + 1;
        if (s <= 128)
            at += 1;
        else if (s >= 189 && s <= 316)
            at -= 1;
    }
    return at;
}

using SpikeBalls = LevelHazardGame;

struct BallRun {
    const char* heading; // null: the default
    int32_t x, y;
    double dx, dy;
};

class MovingBallRuns : public SpikeBalls, public ::testing::WithParamInterface<BallRun> {};

// clang-format off
const BallRun kRuns[] = {
    {nullptr, 432, 104, -1, 0},
    {"right", 272, 184, 1,  0},
    {"down",  152, 104, 0,  1},
    {"up",    300, 300, 0, -1},
    {"left",  432, 104, -1, 0},
};
// clang-format on

TEST_P(MovingBallRuns, TheBallRunsOutPausesComesBackPausesAndRepeatsEvery376Frames) {
    const BallRun& c = GetParam();
    if (c.heading != nullptr) {
        const std::string heading = c.heading;
        PlaceWith(oMovingSpikeBall, c.x, c.y,
                  [heading](CInstance* self, CInstance*) { properties(self) = heading.c_str(); });
    } else {
        Place(oMovingSpikeBall, c.x, c.y);
    }
    ASSERT_TRUE(Start());
    CInstance* ball = Of(oMovingSpikeBall).at(0);
    EXPECT_EQ(dmg(ball).Real(), 7);
    EXPECT_EQ(can_recv_dmg(ball).Real(), 0);
    EXPECT_EQ(can_recv_arrow_dmg(ball).Real(), 0);
    EXPECT_EQ(mask_index(ball).Int(), sMovingSpikeBallMask);
    for (int frame = 1; frame <= 2 * 376 + 40; ++frame) {
        h.Step();
        const double along = Travelled(frame);
        ASSERT_EQ(x(ball).Real(), c.x + c.dx * along) << "frame " << frame;
        ASSERT_EQ(y(ball).Real(), c.y + c.dy * along) << "frame " << frame;
        ASSERT_EQ(angle(ball).Real(), 10.0 * frame) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Headings, MovingBallRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<BallRun>& info) {
                             return std::string(info.param.heading ? info.param.heading
                                                                   : "default");
                         });

TEST_F(SpikeBalls, TheLeftBallReachesItsFarPointWaitsAndComesBack) {
    Place(oMovingSpikeBall, 432, 104);
    ASSERT_TRUE(Start());
    CInstance* ball = Of(oMovingSpikeBall).at(0);
    struct Mark {
        int frame;
        double x;
    };
    // The first frame does not move; then 128 frames out, 60 still, 128 back, 60 still.
    const Mark marks[] = {{1, 432},   {129, 304}, {189, 304}, {190, 305},
                          {317, 432}, {377, 432}, {378, 431}, {505, 304}};
    int done = 0;
    for (const Mark& mark : marks) {
        h.Step(mark.frame - done);
        done = mark.frame;
        EXPECT_EQ(x(ball).Real(), mark.x) << "frame " << mark.frame;
        EXPECT_EQ(y(ball).Real(), 104);
    }
}

TEST_F(SpikeBalls, WhileTheGameIsFrozenTheMovingBallStopsAndKeepsSpinning) {
    Place(oMovingSpikeBall, 432, 104);
    ASSERT_TRUE(Start());
    CInstance* ball = Of(oMovingSpikeBall).at(0);
    h.Step(50);
    ASSERT_EQ(x(ball).Real(), 432 - 49);
    sys_freeze(global) = 1;
    h.Step(30);
    EXPECT_EQ(x(ball).Real(), 432 - 49);
    EXPECT_EQ(step(ball).Real(), 50);
    EXPECT_EQ(angle(ball).Real(), 800);
    sys_freeze(global) = 0;
    // The timer goes on from where it stood. The freeze cleared the move, and the run sets it
    // again on its next odd count: the first of these ten frames (count 50) stands still.
    h.Step(10);
    EXPECT_EQ(x(ball).Real(), 432 - 58);
    EXPECT_EQ(step(ball).Real(), 60);
}

TEST_F(SpikeBalls, TheMovingBallIsDrawnSmoothedTurnedByItsSpin) {
    Place(oMovingSpikeBall, 200, 150);
    ASSERT_TRUE(Start());
    CInstance* ball = Of(oMovingSpikeBall).at(0);
    RecordDraws();
    h.Step(3);
    std::vector<DrawCall> own;
    for (const DrawCall& call : DrawCalls())
        if (call.self == id(ball).Real()) own.push_back(call);
    ASSERT_EQ(own.size(), 9u);
    EXPECT_EQ(own[6].kind, DrawCall::Kind::Interpolation);
    EXPECT_EQ(own[6].args, std::vector<double>{1});
    EXPECT_EQ(own[7].kind, DrawCall::Kind::Sprite);
    EXPECT_TRUE(own[7].interpolation);
    EXPECT_EQ(own[7].args,
              (std::vector<double>{sMovingSpikeBall, 1, 198, 150, 1, 1, 30, kWhite, 1}));
    EXPECT_EQ(own[8].kind, DrawCall::Kind::Interpolation);
    EXPECT_EQ(own[8].args, std::vector<double>{0});
    EXPECT_FALSE(InterpolationInForce());
}

TEST_F(SpikeBalls, BothBallsHurtThePlayerEvenWhileRolling) {
    struct Case {
        const char* what;
        int32_t object;
        double rolling;
        double damage;
    };
    const Case cases[] = {
        {"moving ball, standing", oMovingSpikeBall, 0, 7},
        {"moving ball, rolling", oMovingSpikeBall, 47, 7},
        {"chain ball, standing", oSpikeBall, 0, 20},
        {"chain ball, rolling", oSpikeBall, 47, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        Place(c.object, 300, 200);
        Place(oPlayer, 300, 215);
        ASSERT_TRUE(Start());
        PlayerOpen();
        roll(players.at(0)) = c.rolling;
        const double before = player_hp(global).Real();
        h.Step();
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), before - c.damage);
    }
}

class ChainBalls : public SpikeBalls {
  protected:
    // A chain at (at_x, 0) over a floor whose top is at y 208: its ball hangs at y 156 and
    // rests at y 192 (the mask's bottom row 15 pixels below the origin).
    void Build(int32_t at_x) {
        Floor(0, 640, 208);
        Place(AddChain(), at_x, 0);
    }
    void Floor(int32_t x0, int32_t x1, int32_t at_y) {
        for (int32_t at = x0; at < x1; at += 16)
            Place(oSolid, at, at_y);
    }
    bool Started() {
        if (!Start()) return false;
        holder = Of(chain).at(0);
        ball = BallOf(holder);
        return ball != nullptr;
    }
    // Steps until the ball has landed `landings` times in all; the frames stepped (-1: never).
    int StepToLanding(size_t landings, int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            h.Step();
            if (Played(sndBall) >= landings) return frame;
        }
        return -1;
    }
    CInstance* holder = nullptr;
    CInstance* ball = nullptr;
};

TEST_F(ChainBalls, TheBallHangsAboutOneHundredStepsThenDropsAndLandsWithAThud) {
    Build(100);
    ASSERT_TRUE(Started());
    EXPECT_EQ(parent(ball).Real(), id(holder).Real());
    EXPECT_EQ(dmg(ball).Real(), 20);
    EXPECT_EQ(mask_index(ball).Int(), sSpikeBallMask);
    EXPECT_EQ(y(ball).Real(), 156);
    h.Step(101);
    EXPECT_EQ(y(ball).Real(), 156);
    EXPECT_EQ(grounded_prev(ball).Real(), 0) << "the first step in the air is a take-off";
    const int landed = StepToLanding(1);
    ASSERT_GT(landed, 1);
    EXPECT_EQ(Count(oSmokeCloud), 10u);
    EXPECT_EQ(y(ball).Real(), 192);
    EXPECT_EQ(y_vel(ball).Real(), 0);
    EXPECT_EQ(y_vel(holder).Real(), 0);
    EXPECT_EQ(step2(holder).Real(), -500);
    EXPECT_EQ(grounded_prev(ball).Real(), 1);
    for (CInstance* smoke : Of(oSmokeCloud)) {
        EXPECT_EQ(y(smoke).Real(), 208);
        EXPECT_GT(x(smoke).Real(), 100 - 16);
        EXPECT_LT(x(smoke).Real(), 100 + 16);
    }
}

TEST_F(ChainBalls, ALandedBallRestsThenRisesAQuarterPixelAStepAndDropsAgain) {
    Build(100);
    ASSERT_TRUE(Started());
    ASSERT_GT(StepToLanding(1), 0);
    // Resting until the chain's counter reaches -360.
    for (;;) {
        h.Step();
        if (step2(holder).Real() >= -360) break;
        ASSERT_EQ(y(ball).Real(), 192) << "counter " << step2(holder).Real();
    }
    EXPECT_DOUBLE_EQ(y_vel(ball).Real(), -0.25);
    // A quarter pixel a step, gathered into whole pixels, from -360 to -1: 90 pixels.
    double last = 192;
    int moves = y(ball).Real() < last ? 1 : 0;
    last = y(ball).Real();
    while (step2(holder).Real() < 0) {
        h.Step();
        const double now = y(ball).Real();
        ASSERT_TRUE(now == last || now == last - 1) << "counter " << step2(holder).Real();
        moves += now < last ? 1 : 0;
        last = now;
    }
    EXPECT_EQ(moves, 90);
    EXPECT_EQ(y(ball).Real(), 192 - 90);
    EXPECT_EQ(y_vel(ball).Real(), 0);
    h.Step();
    EXPECT_EQ(y(ball).Real(), 192 - 90) << "it hangs while the counter stands at 1";
    // The first landing's puffs (500 steps of life) are gone; the second landing makes ten.
    ASSERT_GT(StepToLanding(2), 0);
    EXPECT_EQ(y(ball).Real(), 192);
    EXPECT_EQ(step2(holder).Real(), -500);
    EXPECT_EQ(Count(oSmokeCloud), 10u);
}

TEST_F(ChainBalls, TheBallRattlesEverySixStepsOfVerticalMotionAndNotAtRest) {
    Build(100);
    ASSERT_TRUE(Started());
    // The steps of vertical motion counted so far at which a rattle was heard, per phase.
    std::set<int> falling, resting, rising;
    int lastCount = 0, countAtLanding = 0;
    enum { kHanging, kFalling, kResting, kRising } phase = kHanging;
    while (phase != kRising || step2(holder).Real() < 0) {
        const size_t heard = Played(sndChainMoving);
        h.Step();
        if (phase == kHanging && y(ball).Real() > 156) phase = kFalling;
        if (phase == kFalling && Played(sndBall) == 1) {
            phase = kResting;
            countAtLanding = step(ball).Int();
        }
        if (phase == kResting && step2(holder).Real() >= -360) phase = kRising;
        const int count = step(ball).Int();
        ASSERT_LE(count - lastCount, 1);
        lastCount = count;
        if (Played(sndChainMoving) == heard) continue;
        ASSERT_NE(phase, kHanging);
        (phase == kFalling ? falling : phase == kResting ? resting : rising).insert(count);
    }
    EXPECT_TRUE(resting.empty());
    EXPECT_GE(countAtLanding, 7) << "a fall of 36 pixels takes more than one rattle";
    std::set<int> expected;
    for (int c = 1; c <= countAtLanding; c += 6)
        expected.insert(c);
    EXPECT_EQ(falling, expected);
    // On the way up the count goes on from where the fall left it (a count standing at a
    // rattle's when the rise starts rattles at once).
    expected.clear();
    for (int c = 1; c <= lastCount; c += 6)
        if (c >= countAtLanding) expected.insert(c);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(rising, expected);
}

TEST_F(ChainBalls, ALandingShakesTheScreenOnlyWhenTheBallIsOnScreen) {
    struct Case {
        int32_t x;
        double shake;
    };
    for (const Case c : {Case{100, 30}, Case{500, 0}}) {
        SCOPED_TRACE("at x " + std::to_string(c.x));
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        Build(c.x);
        ASSERT_TRUE(Started());
        ASSERT_GT(StepToLanding(1), 0);
        EXPECT_EQ(sys_screen_shake(global).Real(), c.shake);
        EXPECT_EQ(Count(oSmokeCloud), 10u);
        EXPECT_EQ(step2(holder).Real(), -500);
    }
}

TEST_F(ChainBalls, ArrowsBounceOffTheBallAndOtherStrikesDoNothing) {
    struct Case {
        const char* what;
        int32_t object;
        double kind;
        double side;
        bool sound;
        bool bounced;
        double hpLeft;
    };
    const Case cases[] = {
        {"the bow's arrow, facing right", oPlayerProjectile, 3, 1, true, true, 99},
        {"the bow's arrow, facing left", oPlayerProjectile, 3, -1, true, true, 99},
        {"another arrow-kind attack", oPlayerDamage, 3, 1, true, false, 99},
        {"a sword", oPlayerDamage, 0, 1, false, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        Place(oSpikeBall, 300, 100);
        ASSERT_TRUE(Start());
        CInstance* spiked = Of(oSpikeBall).at(0);
        CInstance* box = Box(c.object, 290, 96, sSealProjectile, c.kind, c.side);
        h.Step();
        EXPECT_EQ(Played(sndNoDamage), c.sound ? 1u : 0u);
        EXPECT_EQ(hp(box).Real(), c.hpLeft);
        EXPECT_EQ(hp(spiked).Real(), 5);
        EXPECT_EQ(Count(oSpikeBall), 1u);
        if (!c.bounced) {
            EXPECT_EQ(Count(oReflectedArrow), 0u);
            continue;
        }
        ASSERT_EQ(Count(oReflectedArrow), 1u);
        CInstance* bounced = Of(oReflectedArrow)[0];
        EXPECT_EQ(x(bounced).Real(), 290);
        EXPECT_EQ(y(bounced).Real(), 96);
        EXPECT_EQ(sprite_index(bounced).Int(), sSealProjectile);
        EXPECT_EQ(y_vel(bounced).Real(), -3);
        EXPECT_EQ(x_vel(bounced).Real(), 2 * c.side);
    }
}

TEST_F(ChainBalls, TheBallHurtsEveryEnemyItTouches) {
    const int32_t foe = AddEnemy();
    Place(foe, 300, 120);
    Place(foe, 400, 120);
    Place(oSpikeBall, 300, 100);
    ASSERT_TRUE(Start());
    h.Step();
    double touched = 0, apart = 0;
    for (CInstance* enemy : enemies)
        (xstart(enemy).Real() == 300 ? touched : apart) = hp(enemy).Real();
    EXPECT_EQ(touched, 5 - 20);
    EXPECT_EQ(apart, 5);
    EXPECT_EQ(Printed("Enemy receiving damage: 20\n"), 1u);
}

} // namespace
