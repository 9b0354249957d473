// Duva's patterns as her controller runs them: the decision at step 220 of the walk by the
// distance to the player and the roll, the walk's direction, the poison spray from its
// lead-in to its return, the claw with and without a player, the bombs, and the tail slam,
// which strikes even with no player left.
#include "DuvaGame.h"
#include "SoundRecorder.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class DuvaPatterns : public DuvaGame {
  protected:
    // Boots the fight with the controller standing at (400, 240) and the player at (px, 240).
    void Boot(double px = 300) { BootFight(kBossX, kFloorTop, true, px, kFloorTop); }
    // Sets the controller to run `pattern` from `from` + 1 in the next frame.
    void Enter(double number, double from) {
        pattern(Controller()) = number;
        step(Controller()) = from;
    }
    CInstance* Player() { return players.at(0); }
    void RemovePlayer() {
        for (CInstance* player : Of(oPlayer))
            instance_destroy(player, player);
        h.Step(); // the frame at whose end the player has left
    }

    static constexpr double kBossX = 400;
};

TEST_F(DuvaPatterns, TheDecisionAtStep220TakesTheDistanceAndTheRoll) {
    struct Case {
        const char* what;
        double playerX;
        double roll;
        double pattern, step;
    };
    const Case cases[] = {
        {"near, 3: the spray after its lead-in", 300, 3, 2, -100},
        {"near, 2: the bombs", 300, 2, 3, 0},
        {"near, 1: the claw", 300, 1, 1, 0},
        {"near, 0: the claw", 300, 0, 1, 0},
        {"the player at the boss's place counts as near", 400, 3, 2, -100},
        {"just within 128", 272.5, 2, 3, 0},
        {"exactly 128 is far, 2: the tail slam", 272, 2, 5, -100},
        {"far, 1: the tail slam", 200, 1, 5, -100},
        {"far, 0: another walk", 200, 0, 4, 0},
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x(Player()) = c.playerX;
        Enter(4, 219);
        h.QueueRandom({c.roll});
        h.Step();
        EXPECT_DOUBLE_EQ(distance(Controller()).Real(), kBossX - c.playerX);
        EXPECT_DOUBLE_EQ(Pattern(), c.pattern);
        EXPECT_DOUBLE_EQ(Step(), c.step);
    }
    EXPECT_NE(h.DebugText().find("DISTANCE 100"), std::string::npos);
}

TEST_F(DuvaPatterns, TheWalkHeadsRightNearTheLeftOrTowardAPointByThePlayer) {
    struct Case {
        const char* what;
        double bossX;
        std::vector<double> rolls;
        double xVel;
    };
    // The player stands at 300.
    const Case cases[] = {
        {"left of 320 it walks right", 310, {}, 1},
        {"toward 300 + 32 + 40, to its left", 400, {40, 3}, -1},
        {"toward 300 + 32 + 120, to its right", 440, {120, 5}, 1},
        {"one time in six anywhere up to a room width past the player", 400, {40, 0, 200}, 1},
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x(Controller()) = c.bossX;
        x_vel(Controller()) = 0;
        Enter(4, 4);
        h.QueueRandom(c.rolls);
        h.Step();
        EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), c.xVel);
    }
    // The walk holds its speed until step 140.
    Enter(4, 138);
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), 1);
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), 0);
}

// The spray, from the decision to its return to the walk: two charge pairs in the lead-in,
// then a cloud on every step from 31 to 89 and a burst sound on every fifth.
TEST_F(DuvaPatterns, TheSprayChargesThenPoursPoisonAndReturnsToTheWalk) {
    Boot(300);
    Enter(4, 219);
    h.QueueRandom({3});
    h.Step();
    ASSERT_DOUBLE_EQ(Pattern(), 2);
    ASSERT_DOUBLE_EQ(Step(), -100);

    std::vector<double> flashesAt, ringsAt, cloudsAt, burstsAt;
    size_t flashes = 0, rings = 0, clouds = 0;
    for (int frame = 0; frame < 300 && Pattern() == 2; ++frame) {
        const size_t sounds = SoundsPlayed().size();
        h.Step();
        // The step at which this frame's pattern ran (the return resets it to 0).
        const double at = Pattern() == 2 ? Step() : 150;
        for (; flashes < Count(chargefx1); ++flashes)
            flashesAt.push_back(at);
        for (; rings < Count(chargefxring); ++rings)
            ringsAt.push_back(at);
        for (; clouds < Count(oEnemyPoison); ++clouds)
            cloudsAt.push_back(at);
        for (size_t n = sounds; n < SoundsPlayed().size(); ++n)
            if (SoundsPlayed()[n] == sndExplosion) burstsAt.push_back(at);
        if (at == 5) {
            EXPECT_EQ(skeletal_index(Controller()).Int(), aPPVomit);
            EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), -2) << "a lunge toward the player";
        }
        if (at == 20) {
            EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), 0);
        }
    }
    EXPECT_EQ(flashesAt, (std::vector<double>{-50, -40}));
    EXPECT_EQ(ringsAt, (std::vector<double>{-50, -40}));
    ASSERT_EQ(cloudsAt.size(), 59u);
    EXPECT_DOUBLE_EQ(cloudsAt.front(), 31);
    EXPECT_DOUBLE_EQ(cloudsAt.back(), 89);
    ASSERT_EQ(burstsAt.size(), 12u);
    EXPECT_DOUBLE_EQ(burstsAt.front(), 31);
    EXPECT_DOUBLE_EQ(burstsAt.back(), 86);
    // Back in the walk, which ran at step 0 in the same frame.
    EXPECT_DOUBLE_EQ(Pattern(), 4);
    EXPECT_DOUBLE_EQ(Step(), 0);
    // Every cloud flies left within 20 degrees of straight left, at 1.25.
    for (CInstance* cloud : Of(oEnemyPoison)) {
        EXPECT_GT(direction(cloud).Real(), 160 - 1e-3);
        EXPECT_LT(direction(cloud).Real(), 200 + 1e-3);
        EXPECT_NEAR(speed(cloud).Real(), 1.25, 1e-6);
    }
}

TEST_F(DuvaPatterns, TheClawStrikesOnlyWithAPlayerAndEndsEitherWay) {
    Boot(300);
    Enter(1, 0);
    ASSERT_TRUE(RunTo(5, 1));
    const std::vector<CInstance*> claws = Of(oClawAttack);
    ASSERT_EQ(claws.size(), 1u);
    EXPECT_DOUBLE_EQ(attack_object(Controller()).Real(), id(claws[0]).Real());
    EXPECT_DOUBLE_EQ(parent(claws[0]).Real(), id(Controller()).Real());
    EXPECT_EQ(skeletal_index(Controller()).Int(), aPPClawAttack);
    EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), -2);
    ASSERT_TRUE(RunTo(40, 1));
    EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), 0);
    ASSERT_TRUE(RunTo(0, 4)) << "at step 100 back to the walk, in the same frame";
    EXPECT_EQ(Count(oClawAttack), 0u) << "the claw ended with its animation";

    Enter(99, 0);
    RemovePlayer();
    Call(vtl_Script_setSkeletalAnimation, Controller(), Controller(), aPPIdle);
    Enter(1, 0);
    ASSERT_TRUE(RunTo(5, 1));
    EXPECT_EQ(Count(oClawAttack), 0u);
    EXPECT_EQ(skeletal_index(Controller()).Int(), aPPIdle);
    EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), 0);
    EXPECT_TRUE(RunTo(0, 4));
}

TEST_F(DuvaPatterns, TheBombsAreThrownLeftAfterTwoCharges) {
    Boot(500); // the player to the right: the bombs go left all the same
    Enter(3, 0);
    ASSERT_TRUE(RunTo(20, 3));
    EXPECT_EQ(Count(chargefx1), 2u);
    EXPECT_EQ(Count(chargefxring), 2u);
    ASSERT_TRUE(RunTo(30, 3));
    EXPECT_EQ(skeletal_index(Controller()).Int(), aPPVomitBomb);
    ASSERT_TRUE(RunTo(57, 3));
    EXPECT_EQ(Count(oPoisonBomb), 0u);
    const size_t spits = Played(sndDuvaSpit);
    h.Step();
    EXPECT_EQ(Played(sndDuvaSpit), spits + 1);
    const std::vector<CInstance*> bombs = Of(oPoisonBomb);
    ASSERT_EQ(bombs.size(), 2u);
    std::vector<double> speeds;
    for (CInstance* bomb : bombs) {
        EXPECT_DOUBLE_EQ(x(bomb).Real(), x(Controller()).Real() - 48);
        EXPECT_DOUBLE_EQ(y(bomb).Real(), y(Controller()).Real() - 80);
        EXPECT_DOUBLE_EQ(y_vel(bomb).Real(), 10);
        speeds.push_back(x_vel(bomb).Real());
    }
    std::sort(speeds.begin(), speeds.end());
    EXPECT_EQ(speeds, (std::vector<double>{-7, -6}));
    EXPECT_TRUE(RunTo(0, 4));
}

// At exactly 128 pixels a roll of 1 slams the tail: the slam runs at -100 in the frame of the
// decision, and its tail box comes at step 5 although the player has left meanwhile.
TEST_F(DuvaPatterns, TheTailSlamStrikesEvenWithNoPlayerAndTheWalkThenWaits) {
    Boot(kBossX - 128);
    Enter(4, 219);
    h.QueueRandom({1});
    h.Step();
    ASSERT_DOUBLE_EQ(Pattern(), 5);
    ASSERT_DOUBLE_EQ(Step(), -100);
    RemovePlayer();
    ASSERT_TRUE(RunTo(-40, 5));
    EXPECT_EQ(Count(chargefx1), 2u);
    ASSERT_TRUE(RunTo(5, 5));
    const std::vector<CInstance*> tails = Of(oTailAttack);
    ASSERT_EQ(tails.size(), 1u);
    EXPECT_DOUBLE_EQ(attack_object(Controller()).Real(), id(tails[0]).Real());
    EXPECT_DOUBLE_EQ(parent(tails[0]).Real(), id(Controller()).Real());
    EXPECT_EQ(skeletal_index(Controller()).Int(), aPPTailSlam);
    EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), 0) << "no lunge without a player";
    // Pattern 5 hands back at 150; the walk, a lower number, starts in the next frame at 1.
    for (int frame = 0; frame < 200 && Pattern() == 5; ++frame)
        h.Step();
    EXPECT_DOUBLE_EQ(Pattern(), 4);
    EXPECT_DOUBLE_EQ(Step(), 0);
    h.Step();
    EXPECT_DOUBLE_EQ(Step(), 1);
    // With no player the walk never decides: it stays and counts on.
    ASSERT_TRUE(RunTo(221, 4));
    EXPECT_DOUBLE_EQ(x_vel(Controller()).Real(), 0);
}

} // namespace
