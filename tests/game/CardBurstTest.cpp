// The card burst: the card's turn, jitter and the two throws of its 60 steps, a streak's
// fade in and out, a shard's slowing flight, and the added, filtered draws of all three.
#include "EffectGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// The tests run the card, its streaks and its shards one step at a time and compare each with
// values worked out in the test. A hook makes the instance during the room's first step, so its
// own step s falls one step later and its draws are looked up in frame s + 1. CallsOf picks out
// one instance's recorded calls, and AddedAndFiltered checks the blend and filter calls around
// them before handing back the sprite draws. Random draws are queued just before the code that
// takes them, because their order decides which value gets which draw.
const Var step("step"), rdm("rdm"), rdm2("rdm2"), powah("powah"), speed("speed"),
    direction("direction");

using CardBurst = EffectGame;

// The kinds of one instance's calls in one frame.
std::vector<DrawCall> CallsOf(double instance, int32_t frame) {
    std::vector<DrawCall> found;
    // Keeps the recorded order, which AddedAndFiltered relies on to tell the setup calls from the
    // restoring ones.
    for (const DrawCall& call : DrawCalls())
        if (call.self == instance && call.frame == frame) found.push_back(call);
    return found;
}

// Filtering on, added, the sprite draws, then both back; returns the sprite draws.
std::vector<DrawCall> AddedAndFiltered(const std::vector<DrawCall>& calls, size_t sprites) {
    EXPECT_EQ(calls.size(), sprites + 4);
    // The expectation above does not stop the test, so this return keeps the indexing below in
    // range. The empty result then fails the caller's own size assertion.
    if (calls.size() != sprites + 4) return {};
    const size_t last = calls.size() - 1;
    EXPECT_EQ(calls[0].kind, DrawCall::Kind::Interpolation);
    EXPECT_EQ(calls[0].args, std::vector<double>{1});
    EXPECT_EQ(calls[1].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[1].args, std::vector<double>{1});
    EXPECT_EQ(calls[last - 1].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[last - 1].args, std::vector<double>{0});
    EXPECT_EQ(calls[last].kind, DrawCall::Kind::Interpolation);
    EXPECT_EQ(calls[last].args, std::vector<double>{0});
    // Skips the two setup calls and takes the sprites. With one sprite there are five calls: 0 and
    // 1 set up, 2 draws, 3 and 4 restore.
    std::vector<DrawCall> drawn(calls.begin() + 2, calls.begin() + 2 + sprites);
    for (const DrawCall& call : drawn) {
        EXPECT_EQ(call.kind, DrawCall::Kind::Sprite);
        EXPECT_EQ(call.blend, 1);
        EXPECT_TRUE(call.interpolation);
    }
    return drawn;
}

TEST_F(CardBurst, TheCardTurnsThrowsFifteenStreaksTremblesAndEndsInFiveShards) {
    double card = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        card = instance_create(self, other, 160, 120, oCardFx).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    for (int32_t s = 1; s <= 60; ++s) {
        h.Step();
        SCOPED_TRACE("step " + std::to_string(s));
        // Five streaks are thrown in each of steps 31, 32 and 33: s = 31 gives 5, s = 32 gives 10,
        // and from s = 33 the cap holds it at 15. None has faded by step 60, since a streak made
        // in step 31 lasts until its own step 48.
        const size_t streaks = s <= 30 ? 0 : 5 * static_cast<size_t>(std::min(s - 30, 3));
        EXPECT_EQ(Count(oCardFx2), streaks);
        // The card is gone in step 60, so only the streak count is checked there; the lookup below
        // would fail.
        if (s == 60) break;
        // Looked up afresh by id each step, which also shows that the card lives through step 59.
        CInstance* c = h.Find(static_cast<int32_t>(card));
        ASSERT_NE(c, nullptr);
        EXPECT_DOUBLE_EQ(step(c).Real(), s);
        // The angle is in radians, so a full turn takes about 31 steps. The scale first goes
        // negative at s = 8, where cos(1.6) is about -0.03.
        EXPECT_NEAR(image_xscale(c).Real(), std::cos(s / 5.0), 1e-6);
        EXPECT_EQ(Count(oCardFx3), 0u);
        if (s <= 30) {
            EXPECT_DOUBLE_EQ(rdm(c).Real(), 0);
            EXPECT_DOUBLE_EQ(rdm2(c).Real(), 0);
        } else {
            for (const Var* jitter : {&rdm, &rdm2}) {
                EXPECT_GT((*jitter)(c).Real(), -2);
                EXPECT_LT((*jitter)(c).Real(), 2);
            }
        }
        // Drawn where it is plus its jitter, mirrored for half of each turn.
        const std::vector<DrawCall> drawn = AddedAndFiltered(CallsOf(card, s + 1), 1);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].args, (std::vector<double>{sprite185, image_index(c).Real(),
                                                      160 + rdm(c).Real(), 120 + rdm2(c).Real(),
                                                      image_xscale(c).Real(), 1, 0, 16777215, 1}));
    }
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Count(oCardFx3), 5u);
    // The throws come from the card's own place, whatever its jitter.
    for (int32_t thrown : {oCardFx2, oCardFx3})
        for (CInstance* piece : Of(thrown)) {
            // The margin leaves room for the move a shard already makes in its creation frame, 2.5
            // pixels in the shard test below.
            EXPECT_NEAR(x(piece).Real(), 160, 4);
            EXPECT_NEAR(y(piece).Real(), 120, 4);
        }
}

TEST_F(CardBurst, TheJitterTakesEachDrawLessTheNext) {
    double card = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value made = instance_create(self, other, 160, 120, oCardFx);
        // Starts the count just short of the first throw, so the next step is step 31 without
        // running the thirty before it.
        step(made) = 30;
        card = made.Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    // Step 31: the jitter's four draws, then the first five streaks' creates.
    h.QueueRandom({1.5, 0.25, 0.5, 1.75});
    h.Step();
    CInstance* c = h.Find(static_cast<int32_t>(card));
    ASSERT_NE(c, nullptr);
    // 1.5 - 0.25 gives 1.25 across, and 0.5 - 1.75 gives -1.25 down.
    EXPECT_DOUBLE_EQ(rdm(c).Real(), 1.25);
    EXPECT_DOUBLE_EQ(rdm2(c).Real(), -1.25);
    ASSERT_EQ(Count(oCardFx2), 5u);
    for (CInstance* streak : Of(oCardFx2)) {
        // Exact equality with a jitter of 1.25 in force shows that the jitter shifts only the
        // drawing, not the place streaks are thrown from.
        EXPECT_DOUBLE_EQ(x(streak).Real(), 160);
        EXPECT_DOUBLE_EQ(y(streak).Real(), 120);
    }
}

// Nine rises of 0.1 reach 0.9 in step 9, and the alpha holds through step 30. Eighteen falls of
// 0.05, in steps 31 to 48, use it up.
TEST_F(CardBurst, AStreakFadesInToPointNineHoldsAndIsGoneInItsStep48) {
    double streak = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({90, 2, 0.25});
        streak = instance_create(self, other, 50.5, 60.5, oCardFx2).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* made = h.Find(static_cast<int32_t>(streak));
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(image_angle(made).Real(), 90);
    EXPECT_DOUBLE_EQ(image_yscale(made).Real(), 2.5);
    EXPECT_FLOAT_EQ(static_cast<float>(image_xscale(made).Real()), 0.35f);
    EXPECT_DOUBLE_EQ(image_alpha(made).Real(), 0);
    float alpha = 0, highest = 0;
    int32_t removedIn = 0;
    for (int32_t s = 1; s <= 60; ++s) {
        h.Step();
        // Added as double and rounded to float at each step, so that the expected alpha gathers
        // the same rounding as the stored one and can be compared without a margin.
        if (s < 10) alpha = static_cast<float>(static_cast<double>(alpha) + 0.1);
        if (s > 30) alpha = static_cast<float>(static_cast<double>(alpha) - 0.05);
        CInstance* now = h.Find(static_cast<int32_t>(streak));
        if (now == nullptr) {
            // Stays 0 if the streak outlives the loop, so the last check fails then too.
            removedIn = s;
            break;
        }
        SCOPED_TRACE("step " + std::to_string(s));
        EXPECT_DOUBLE_EQ(image_alpha(now).Real(), alpha);
        highest = std::max(highest, static_cast<float>(image_alpha(now).Real()));
        if (s == 20) {
            // Once at its alpha, once at a quarter of it.
            const std::vector<DrawCall> drawn = AddedAndFiltered(CallsOf(streak, s + 1), 2);
            ASSERT_EQ(drawn.size(), 2u);
            const std::vector<double> first = {sprite186,
                                               image_index(now).Real(),
                                               50.5,
                                               60.5,
                                               image_xscale(now).Real(),
                                               2.5,
                                               90,
                                               16777215,
                                               alpha};
            std::vector<double> second = first;
            // Multiplying by a quarter is exact in binary, so the whole argument lists can be
            // compared for equality.
            second[8] = alpha * 0.25;
            EXPECT_EQ(drawn[0].args, first);
            EXPECT_EQ(drawn[1].args, second);
        }
    }
    EXPECT_FLOAT_EQ(highest, 0.9f);
    EXPECT_EQ(removedIn, 48);
}

// The speed falls by 0.2 a step from 2.5 and reaches its floor of 0.1 after twelve steps. The
// alpha falls by 0.03 a step: about 0.01 is left after step 33, and step 34 takes it below zero
// and removes the shard.
TEST_F(CardBurst, AShardSlowsToATenthOnAFixedCourseTurningAndFading) {
    double shard = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // Angle 10, scale 0.75, speed 0.5 + 2.5 - 0.5, heading 0 (right).
        h.QueueRandom({10, 0.25, 0.5, 0.5, 0});
        shard = instance_create(self, other, 100, 100, oCardFx3).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* made = h.Find(static_cast<int32_t>(shard));
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(image_angle(made).Real(), 10);
    EXPECT_DOUBLE_EQ(image_xscale(made).Real(), 0.75);
    EXPECT_DOUBLE_EQ(image_yscale(made).Real(), 0.75);
    EXPECT_DOUBLE_EQ(powah(made).Real(), 2.5);
    EXPECT_DOUBLE_EQ(rdm(made).Real(), 0);
    // Its create set the motion: the runner moved it in its creation frame.
    float px = 102.5, alpha = 1;
    double fly = 2.5;
    int32_t removedIn = 0;
    for (int32_t s = 1; s <= 40; ++s) {
        h.Step();
        alpha = static_cast<float>(static_cast<double>(alpha) - 0.03);
        CInstance* now = h.Find(static_cast<int32_t>(shard));
        if (now == nullptr) {
            removedIn = s;
            break;
        }
        SCOPED_TRACE("step " + std::to_string(s));
        // The speed drops before the move, so step 1 already flies at 2.3 and takes x from 102.5
        // to 104.8.
        fly = std::max(fly - 0.2, 0.1);
        px = static_cast<float>(static_cast<double>(px) + fly);
        EXPECT_NEAR(powah(now).Real(), fly, 1e-9);
        EXPECT_FLOAT_EQ(static_cast<float>(speed(now).Real()), static_cast<float>(fly));
        EXPECT_DOUBLE_EQ(direction(now).Real(), 0);
        EXPECT_NEAR(x(now).Real(), px, 1e-3);
        EXPECT_DOUBLE_EQ(y(now).Real(), 100);
        EXPECT_DOUBLE_EQ(image_angle(now).Real(), 10 + s);
        EXPECT_DOUBLE_EQ(image_alpha(now).Real(), alpha);
        // By step 5 the angle is 10 + 5 = 15 and the alpha about 0.85, so the draw must follow
        // both.
        if (s == 5) {
            const std::vector<DrawCall> drawn = AddedAndFiltered(CallsOf(shard, s + 1), 1);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].args,
                      (std::vector<double>{sprite187, image_index(now).Real(), x(now).Real(), 100,
                                           0.75, 0.75, 15, 16777215, alpha}));
        }
    }
    EXPECT_EQ(removedIn, 34);
}

} // namespace
