// The centipedes: the chain of segments behind the head, the walk and the rest of the plain
// centipede with its endless first phases, the turn without wrapping, and the red
// centipede's single dash when the player comes near.
#include "EffectGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

using namespace vtl;

namespace {

const Var isWalking("isWalking"), spd("spd"), targetAngle("targetAngle"), walkDist("walkDist"),
    pause("pause"), step("step"), alert("alert"), next("next"), parent("parent"), len("len"),
    sys_screen_shake("sys_screen_shake"), screenshake_settings("screenshake_settings");

class Centipedes : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        ScriptCalls().clear();
    }
    // Places a plain centipede at (200, 200) whose create draws `draws` (heading, goal, first
    // walk, first pause) and boots the room.
    CInstance* PlainHead(const std::vector<double>& draws) {
        Place(oCentipede, 200, 200);
        MakeIn(Stage::Create, [this, draws](CInstance*, CInstance*) { h.QueueRandom(draws); });
        EXPECT_TRUE(Start());
        return Of(oCentipede).at(0);
    }
    // The segments in the order of the chain, from the one behind the head.
    std::vector<CInstance*> Chain(CInstance* head, int32_t limb) const {
        std::vector<CInstance*> chain;
        double ahead = id(head).Real();
        for (size_t n = 0; n < Count(limb); ++n)
            for (CInstance* segment : Of(limb))
                if (next(segment).Real() == ahead) {
                    chain.push_back(segment);
                    ahead = id(segment).Real();
                    break;
                }
        return chain;
    }
    static double Gap(CInstance* a, CInstance* b) {
        return std::hypot(x(a).Real() - x(b).Real(), y(a).Real() - y(b).Real());
    }
};

// Ten segments, chained from the head, two frames apart, all made at one spot; once the
// head walks, the first keeps 8 pixels behind it and each other one its own `len` behind the
// one before, facing it.
TEST_F(Centipedes, TheSegmentsFollowTheHeadEachItsLengthBehind) {
    CInstance* head = PlainHead({30, 30, 100, 50});
    std::vector<CInstance*> chain = Chain(head, oCentipedeLimb);
    ASSERT_EQ(chain.size(), 10u);
    for (size_t n = 0; n < chain.size(); ++n) {
        EXPECT_EQ(parent(chain[n]).Real(), id(head).Real());
        EXPECT_EQ(image_index(chain[n]).Real(), n % 2 == 0 ? 0 : 2) << n;
        EXPECT_EQ(x(chain[n]).Real(), 300);
        EXPECT_EQ(y(chain[n]).Real(), 300);
        EXPECT_EQ(len(chain[n]).Real(), 8);
        EXPECT_NEAR(image_alpha(chain[n]).Real(), 0.4, 1e-6);
    }
    len(chain[4]) = 12;
    h.Step(20);
    EXPECT_NEAR(Gap(head, chain[0]), 8, 1e-3);
    for (size_t n = 1; n < chain.size(); ++n) {
        EXPECT_NEAR(Gap(chain[n - 1], chain[n]), n == 4 ? 12 : 8, 1e-3) << n;
        const double facing =
            point_direction(x(chain[n]), y(chain[n]), x(chain[n - 1]), y(chain[n - 1])).Real();
        EXPECT_NEAR(image_angle(chain[n]).Real(), facing, 0.01) << n;
        EXPECT_NEAR(image_speed(chain[n]).Real(), 0.2, 1e-6) << "legs move while it walks";
    }
    // The head went 20 steps of 0.5 along a heading turned from 30 toward the goal.
    EXPECT_EQ(image_angle(head).Real(), 30);
    EXPECT_NEAR(x(head).Real(), 200 + 10 * std::cos(M_PI / 6), 1e-3);
    EXPECT_NEAR(y(head).Real(), 200 + 10 * std::sin(M_PI / 6), 1e-3);
}

// A walk of 3 steps, a rest of 40, then a new walk toward a new goal; while the head rests
// its segments stand still on their frames.
TEST_F(Centipedes, APausedHeadStopsItsSegmentsLegs) {
    // heading, goal, first walk, first pause; the next walk's length; at the rest's end the
    // next rest's length and the new goal.
    CInstance* head = PlainHead({0, 0, 3, 40, 10, 20, 90});
    h.Step(3);
    EXPECT_EQ(isWalking(head).Real(), 0);
    EXPECT_EQ(walkDist(head).Real(), 40) << "the next walk: 10 + 30";
    EXPECT_NEAR(x(head).Real(), 201.5, 1e-4);
    std::vector<double> frames;
    for (CInstance* segment : Of(oCentipedeLimb)) {
        EXPECT_EQ(image_speed(segment).Real(), 0);
        frames.push_back(image_index(segment).Real());
    }
    h.Step(39);
    EXPECT_EQ(isWalking(head).Real(), 0);
    EXPECT_EQ(pause(head).Real(), 1);
    EXPECT_NEAR(x(head).Real(), 201.5, 1e-4);
    for (size_t n = 0; n < frames.size(); ++n)
        EXPECT_EQ(image_index(Of(oCentipedeLimb)[n]).Real(), frames[n]) << n;
    h.Step();
    EXPECT_EQ(isWalking(head).Real(), 1);
    EXPECT_EQ(pause(head).Real(), 50);
    EXPECT_EQ(targetAngle(head).Real(), 90);
    for (CInstance* segment : Of(oCentipedeLimb))
        EXPECT_NEAR(image_speed(segment).Real(), 0.2, 1e-6);
}

// A first walk or rest of 0 never ends: the counter passes 0 and never meets it again.
TEST_F(Centipedes, AFirstPhaseOfZeroNeverEnds) {
    const struct {
        const char* name;
        std::vector<double> draws;
        double walking;
    } cases[] = {
        {"first walk 0", {0, 0, 0, 20}, 1},
        {"first rest 0", {0, 0, 1, 0, 5}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* head = PlainHead(c.draws);
        h.Step(300);
        EXPECT_EQ(isWalking(head).Real(), c.walking);
        EXPECT_LT(c.walking == 1 ? walkDist(head).Real() : pause(head).Real(), -250);
        StartOver();
    }
}

// Two degrees a step toward the goal the long way round, with no wrap at 360; an odd
// difference leaves the heading rocking a degree either side of the goal.
TEST_F(Centipedes, TheHeadTurnsTwoDegreesAStepWithoutWrapping) {
    CInstance* head = PlainHead({350, 10, 200, 20});
    h.Step();
    EXPECT_EQ(image_angle(head).Real(), 348);
    h.Step(169);
    EXPECT_EQ(image_angle(head).Real(), 10) << "340 degrees of turning";
    targetAngle(head) = 13;
    std::vector<double> seen;
    for (int32_t n = 0; n < 4; ++n) {
        h.Step();
        seen.push_back(image_angle(head).Real());
    }
    EXPECT_EQ(seen, (std::vector<double>{12, 14, 12, 14}));
}

// The red centipede: the player's origin at 59.9 pixels wakes it, at 60 or with no player it
// stays dormant. Woken, it shakes the screen by 30 once and dashes 30 steps at 5 a step,
// curving from heading 90 toward 30, then stays still for good though the player stays or
// leaves.
TEST_F(Centipedes, TheRedCentipedeDashesOnceWhenThePlayerComesNear) {
    const struct {
        const char* name;
        std::optional<double> player; // the player's x; the centipede is at (200, 200)
        bool wakes;
    } cases[] = {
        {"at 59.9", 259.9, true},
        {"at 60", 260, false},
        {"no player", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place(oRedCentipede, 200, 200);
        if (c.player) Place(oPlayer, 0, 200);
        MakeIn(Stage::Create, [](CInstance*, CInstance*) {
            sys_screen_shake(global) = 0;
            screenshake_settings(global) = 1;
        });
        ASSERT_TRUE(Start());
        ScriptCalls().clear();
        ASSERT_EQ(Count(oRedCentipedeLimb), 4u);
        CInstance* head = Of(oRedCentipede).at(0);
        EXPECT_EQ(spd(head).Real(), 5);
        if (c.player) x(Of(oPlayer).at(0)) = *c.player;
        h.Step();
        EXPECT_EQ(alert(head).Real(), c.wakes ? 1 : 0);
        if (c.player) x(Of(oPlayer).at(0)) = 600; // the player leaves
        h.Step(29);
        if (!c.wakes) {
            EXPECT_EQ(x(head).Real(), 200);
            EXPECT_EQ(y(head).Real(), 200);
            EXPECT_TRUE(CallsOf("shakeScreen").empty());
            EXPECT_EQ(pause(head).Real(), 30) << "resting counts down and does nothing else";
        } else {
            EXPECT_EQ(alert(head).Real(), 1);
            EXPECT_EQ(isWalking(head).Real(), 0) << "30 steps of dash";
            EXPECT_EQ(image_angle(head).Real(), 30);
            EXPECT_GT(y(head).Real(), 200 + 100) << "it swept down the screen";
            const std::vector<ScriptCall> shakes = CallsOf("shakeScreen");
            ASSERT_EQ(shakes.size(), 1u);
            EXPECT_EQ(shakes[0].args, std::vector<double>{30});
            EXPECT_EQ(sys_screen_shake(global).Real(), 30);
            for (CInstance* segment : Of(oRedCentipedeLimb))
                EXPECT_EQ(image_speed(segment).Real(), 0);
        }
        const double restX = x(head).Real(), restY = y(head).Real();
        h.Step(200);
        EXPECT_EQ(x(head).Real(), restX);
        EXPECT_EQ(y(head).Real(), restY);
        EXPECT_EQ(CallsOf("shakeScreen").size(), c.wakes ? 1u : 0u);
        StartOver();
    }
}

} // namespace
