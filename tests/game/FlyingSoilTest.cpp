// The clods of earth and the courtyard petal: their random throws in the order they are
// drawn, the fade that waits for the fall (or, for the petal, five steps), the cinder clod's
// smoke puffs, and the petal's two draws.
#include "EffectGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// A closure handed to MakeIn creates the objects during a step, and each test first boots with
// Start and then steps the game. Where a create draws random numbers, they are queued just before
// instance_create, so the queue order is the order under test. The long runs keep ids and look the
// instance up again after each step, because it can be removed on the way. Expected alphas are
// built up step by step with the same single-precision rounding as the stored ones, so they can be
// compared exactly.
const Var type("type"), step("step"), a("a"), gravity("gravity"), flag("flag");

using FlyingSoil = EffectGame;

TEST_F(FlyingSoil, AClodDrawsItsLayerFrameAndThrowInOrder) {
    struct Case {
        const char* what;
        int32_t object;
        // Three values for oFlyingSoilFX: layer, frame, upward speed. Five for oFlyingSoilFx2:
        // layer, frame, sideways speed, up or down, vertical speed.
        std::vector<double> draws; // in the order the create makes them
        double depth, type, hspeed, vspeed;
    };
    // A first draw of 1 gives depth 0, while 0 and 2 give depth 1. The frame is rounded up, so 2.5
    // gives type 3 and a whole 3 stays 3. In the first case 0.25 adds to an upward speed of 2,
    // giving -2.25.
    const Case cases[] = {
        {"a clod on the near layer", oFlyingSoilFX, {1, 2.5, 0.25}, 0, 3, 0, -2.25},
        {"a clod behind", oFlyingSoilFX, {2, 0.5, 0.75}, 1, 1, 0, -2.75},
        {"a cinder clod thrown up", oFlyingSoilFx2, {0, 1.5, 0.25, 0.5, 0.5}, 1, 2, -1.25, -2.5},
        {"a cinder clod thrown down", oFlyingSoilFx2, {1, 3, 0.5, 1.5, 0.75}, 0, 3, -1.5, 1.25},
    };
    // Read as the creator would, right after making each.
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // Reading has to happen inside the closure: by the end of the creation frame gravity has
        // already changed vspeed by 0.1.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            h.QueueRandom(c.draws);
            const Value clod = instance_create(self, other, 100, 100, c.object);
            EXPECT_DOUBLE_EQ(depth(clod).Real(), c.depth);
            EXPECT_DOUBLE_EQ(type(clod).Real(), c.type);
            EXPECT_DOUBLE_EQ(hspeed(clod).Real(), c.hspeed);
            EXPECT_DOUBLE_EQ(vspeed(clod).Real(), c.vspeed);
            EXPECT_FLOAT_EQ(static_cast<float>(gravity(clod).Real()), 0.1f);
            // Only the cinder clod has a number in step after its create.
            EXPECT_EQ(step(clod).Get().IsReal(), c.object == oFlyingSoilFx2);
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    // The expectations above sit in a closure and would pass silently if it never ran; four living
    // clods prove that every case was made.
    EXPECT_EQ(Count(oFlyingSoilFX) + Count(oFlyingSoilFx2), std::size(cases));
}

TEST_F(FlyingSoil, AClodKeepsItsAlphaWhileRisingAndGoesAtItsHundredAndFirstFallingStep) {
    struct Case {
        const char* what;
        int32_t object;
        std::vector<double> draws;
        int32_t firstFalling; // its first step that starts with a downward speed
    };
    // Thrown up at 2.5 with gravity 0.1, which the runner applies in the creation frame too:
    // the speed is 0 at the start of step 25 and downward from step 26.
    const Case cases[] = {
        {"a clod", oFlyingSoilFX, {2, 0.5, 0.5}, 26},
        {"a cinder clod thrown up", oFlyingSoilFx2, {2, 0.5, 0.25, 0.5, 0.5}, 26},
        {"a cinder clod thrown down", oFlyingSoilFx2, {2, 0.5, 0.25, 1.5, 0.5}, 1},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            h.QueueRandom(c.draws);
            made.push_back(instance_create(self, other, 100, 300, c.object).Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    // Steps count from 1, so 0 in removedIn means the clod is still there.
    std::vector<int32_t> removedIn(made.size(), 0), falling(made.size(), 0);
    std::vector<double> alpha(made.size(), 1), speedAtStart(made.size(), 0);
    for (size_t i = 0; i < made.size(); ++i)
        speedAtStart[i] = vspeed(h.Find(static_cast<int32_t>(made[i]))).Real();
    // The latest removal expected is step 126, so 140 steps leave room to notice a clod that stays
    // too long.
    for (int32_t s = 1; s <= 140; ++s) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            if (removedIn[i] != 0) continue;
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(s));
            // The tolerance keeps a tiny rounding remainder around the top of the throw from
            // counting as a fall.
            const bool fell = speedAtStart[i] > 1e-10;
            if (fell) {
                ++falling[i];
                // Rounded to float on every step, as the stored alpha is. The error builds up, so
                // 1 - 0.01 * n would not match exactly.
                alpha[i] = static_cast<float>(alpha[i] - 0.01);
                if (falling[i] == 1) {
                    EXPECT_EQ(s, c.firstFalling);
                }
            }
            // Looked up only after the fall is counted, so the step that removes the clod is
            // included in its 101.
            CInstance* clod = h.Find(static_cast<int32_t>(made[i]));
            if (clod == nullptr) {
                removedIn[i] = s;
                EXPECT_TRUE(fell);
                continue;
            }
            EXPECT_DOUBLE_EQ(image_alpha(clod).Real(), alpha[i]);
            // The queued 0.5 rounds up to frame 1, which must hold for the whole flight.
            EXPECT_DOUBLE_EQ(image_index(clod).Real(), 1);
            // Kept for the next pass, since the fade depends on the speed a step starts with, not
            // the one it ends with.
            speedAtStart[i] = vspeed(clod).Real();
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_NE(removedIn[i], 0);
        EXPECT_EQ(falling[i], 101);
        // The first falling step is itself one of the 101, hence plus 100: 26 gives 126 and 1
        // gives 101.
        EXPECT_EQ(removedIn[i], cases[i].firstFalling + 100);
    }
}

TEST_F(FlyingSoil, ACinderClodLeavesAFaintPuffEveryTwentyStepsAlsoInItsLast) {
    double clod = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // Thrown down: it fades from its first step and goes in its 101st.
        h.QueueRandom({1, 0.5, 0.25, 1.5, 0.5});
        clod = instance_create(self, other, 100, 300, oFlyingSoilFx2).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    std::vector<int32_t> puffedIn;
    size_t puffs = 0;
    for (int32_t s = 1; s <= 101; ++s) {
        CInstance* before = h.Find(static_cast<int32_t>(clod));
        ASSERT_NE(before, nullptr) << "step " << s;
        // Taken before the step, because the clod moves during it and no longer exists after step
        // 101.
        const double at_x = x(before).Real(), at_y = y(before).Real();
        h.Step();
        const std::vector<CInstance*> now = Of(oSmokeCloud);
        if (now.size() == puffs) continue;
        SCOPED_TRACE("step " + std::to_string(s));
        ASSERT_EQ(now.size(), puffs + 1);
        puffs = now.size();
        puffedIn.push_back(s);
        // The newest puff, as the clod left it: where the clod was when its step ran (the
        // puff has drifted below 0.1 pixel since).
        CInstance* puff = nullptr;
        // Ids grow with each creation, so the highest one belongs to the newest puff.
        for (CInstance* p : now)
            if (puff == nullptr || id(p).Real() > id(puff).Real()) puff = p;
        // The queued 1 put the clod at depth 0, so a puff at depth 1 is drawn behind it.
        EXPECT_DOUBLE_EQ(depth(puff).Real(), 1);
        EXPECT_DOUBLE_EQ(image_alpha(puff).Real(), 0.25);
        EXPECT_NEAR(x(puff).Real(), at_x, 0.1);
        EXPECT_NEAR(y(puff).Real(), at_y, 0.1);
        // In step 101 the clod is already gone and this check is skipped.
        if (CInstance* still = h.Find(static_cast<int32_t>(clod))) {
            EXPECT_DOUBLE_EQ(a(still).Real(), id(puff).Real());
        }
    }
    EXPECT_EQ(puffedIn, (std::vector<int32_t>{1, 21, 41, 61, 81, 101}));
    EXPECT_FALSE(Exists(clod));
    // Six puffs were made, yet they share a single controller.
    EXPECT_EQ(Count(oSmokeCloudController), 1u);
}

TEST_F(FlyingSoil, APetalRisesTurnsToSinkAndFadesAfterItsFirstSteps) {
    double petal = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value made = instance_create(self, other, 100.5, 100, oWhitePetal);
        // Set by the maker after the create; the drift expected below comes from this value.
        hspeed(made) = 0.3;
        petal = made.Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* p = h.Find(static_cast<int32_t>(petal));
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(flag(p).Real(), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(vspeed(p).Real()), -0.1f);
    // Still the full 5 after the creation frame, so the countdown starts with step 1 of the loop.
    EXPECT_DOUBLE_EQ(alarm(p)[0].Real(), 5);
    // Positions are single precision, and the runner moved it once in its creation frame.
    const float drift = 0.3f;
    float px = static_cast<float>(100.5 + drift);
    double vs = -0.1;
    float alpha = 1;
    int32_t removedIn = 0, firstFade = 0;
    for (int32_t s = 1; s <= 260 && removedIn == 0; ++s) {
        h.Step();
        p = h.Find(static_cast<int32_t>(petal));
        // The alarm runs out in the fifth step, before that step's fade.
        if (s >= 5) alpha = static_cast<float>(static_cast<double>(alpha) - 0.005);
        if (p == nullptr) {
            removedIn = s;
            break;
        }
        SCOPED_TRACE("step " + std::to_string(s));
        // From -0.1 the speed reaches 0 at step 100 and the cap of 0.1 at step 200.
        vs = std::min(vs + 0.001, 0.1);
        px = static_cast<float>(static_cast<double>(px) + drift);
        EXPECT_NEAR(vspeed(p).Real(), vs, 1e-5);
        EXPECT_NEAR(x(p).Real(), px, 1e-4);
        EXPECT_DOUBLE_EQ(image_angle(p).Real(), s);
        EXPECT_DOUBLE_EQ(image_alpha(p).Real(), alpha);
        if (firstFade == 0 && image_alpha(p).Real() < 1) firstFade = s;
    }
    EXPECT_EQ(firstFade, 5);
    // The 201st fading step.
    EXPECT_EQ(removedIn, 205);
}

TEST_F(FlyingSoil, APetalIsDrawnOnceThenAddedAtHalfItsAlpha) {
    double petal = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value made = instance_create(self, other, 100.5, 80.25, oWhitePetal);
        // Values other than the defaults, to show that both draws take them from the instance.
        image_alpha(made) = 0.8;
        image_xscale(made) = 2;
        petal = made.Real();
    });
    ASSERT_TRUE(Start());
    // Three steps end before the fade begins in the fifth, so the alpha is still 0.8, and the
    // angle has reached 2.
    h.Step(3);
    std::vector<DrawCall> calls;
    // Blend changes are kept along with the sprites, so the order of all four calls can be
    // checked.
    for (const DrawCall& call : DrawCalls())
        if (call.frame == 3 && call.self == petal) calls.push_back(call);
    ASSERT_EQ(calls.size(), 4u);
    CInstance* p = h.Find(static_cast<int32_t>(petal));
    ASSERT_NE(p, nullptr);
    const std::vector<double> first = {
        sWhitePetal, 0, x(p).Real(), y(p).Real(), 2, 1, 2, 16777215, static_cast<float>(0.8)};
    std::vector<double> second = first;
    // Slot 8 is the alpha. The halving is done in double on the float value and not rounded again,
    // which the exact comparison relies on.
    second[8] = static_cast<float>(0.8) * 0.5;
    EXPECT_EQ(calls[0].kind, DrawCall::Kind::Sprite);
    EXPECT_EQ(calls[0].blend, 0);
    EXPECT_EQ(calls[0].args, first);
    EXPECT_EQ(calls[1].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[1].args, std::vector<double>{1});
    EXPECT_EQ(calls[2].kind, DrawCall::Kind::Sprite);
    EXPECT_EQ(calls[2].blend, 1);
    EXPECT_EQ(calls[2].args, second);
    // The normal blend must come back last, or whatever is drawn next would be added too.
    EXPECT_EQ(calls[3].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[3].args, std::vector<double>{0});
}

} // namespace
