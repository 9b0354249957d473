// The explosion puffs: their flight along `dir` at a falling `spd`, the creator's aim, their
// shrinking away, and the bright variant's two added draws.
#include "EffectGame.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// The flight test makes its puffs in a callback given to MakeIn, then steps the game and compares
// each puff with a model kept beside it: distance covered, heading and scale. The ids are carried
// from the callback to the checks, and h.Find looks them up again, so a removed puff shows up as a
// null result. The drawing test reads the recorded draws instead, to tell what the runner draws
// from what a puff draws itself.
const Var dir("dir"), spd("spd"), image_blend("image_blend");

using ExplosionPuffs = EffectGame;

TEST_F(ExplosionPuffs, APuffFliesWhereItIsAimedSlowsToAStopAndShrinksAway) {
    struct Case {
        const char* what;
        int32_t object;
        double drawn;    // its random direction
        double dir, spd; // set by the creator after making it; dir < 0: left as made
        double heading;  // the direction it flies in
        // Speed drops by 0.05 a step, so this is the starting speed divided by 0.05: 1 gives 20,
        // 1.75 gives 35, and 0 gives no moving step.
        int32_t stopsAt; // the last step it moves in
        // The sum of the speeds over those steps: 1 + 0.95 + ... + 0.05 = 10.5, and from 1.75 down
        // it is 31.5.
        double distance; // covered by then
    };
    const Case cases[] = {
        {"a default puff", oFxB, 0, -1, -1, 0, 20, 10.5},
        {"a default bright puff, drawn up-left", oFxB_BmAdd, 135, -1, -1, 135, 20, 10.5},
        {"aimed up, fast", oFxB, 0, 90, 1.75, 90, 35, 31.5},
        {"aimed left", oFxB_BmAdd, 0, 180, 1, 180, 20, 10.5},
        {"held in place", oFxB, 0, 30, 0, 30, 0, 0},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            // Queued just before each creation, so every puff is paired with its own draw, even
            // one that is aimed afterwards.
            h.QueueRandom({c.drawn});
            const Value puff = instance_create(self, other, 200, 200, c.object);
            if (c.dir >= 0) {
                dir(puff) = c.dir;
                spd(puff) = c.spd;
            }
            made.push_back(puff.Real());
        }
    });
    ASSERT_TRUE(Start());
    // This is the creation frame; the step count below starts after it, with the scale still at 1.
    h.Step();
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        CInstance* puff = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(puff, nullptr);
        EXPECT_FLOAT_EQ(static_cast<float>(image_speed(puff).Real()), 0.2f);
        EXPECT_DOUBLE_EQ(image_alpha(puff).Real(), 1);
        EXPECT_DOUBLE_EQ(dir(puff).Real(), cases[i].dir >= 0 ? cases[i].dir : cases[i].drawn);
    }
    // 0 stands for "still there", which works because the steps count from 1. A puff that outlived
    // the loop would keep 0 and fail the final check.
    std::vector<int32_t> removedIn(made.size(), 0);
    std::vector<double> covered(made.size(), 0);
    for (int32_t s = 1; s <= 70; ++s) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            if (removedIn[i] != 0) continue;
            CInstance* puff = h.Find(static_cast<int32_t>(made[i]));
            if (puff == nullptr) {
                removedIn[i] = s;
                continue;
            }
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(s));
            // Step s moves it by its speed as it was at the start of the step (positions are
            // single precision).
            const double start = c.dir >= 0 ? c.spd : 1;
            // Step 1 adds the full starting speed, step 2 adds 0.05 less. Past stopsAt the term
            // would turn negative, so the sum has to stop there.
            if (s <= c.stopsAt) covered[i] += start - 0.05 * (s - 1);
            const double rad = c.heading * std::numbers::pi / 180;
            EXPECT_NEAR(x(puff).Real(), 200 + covered[i] * std::cos(rad), 2e-3);
            // Minus, because y grows downwards while angles turn counter-clockwise: heading 90
            // lowers y.
            EXPECT_NEAR(y(puff).Real(), 200 - covered[i] * std::sin(rad), 2e-3);
            // At step 66 this is still 0.01; step 67 would bring it to -0.005, the step in which
            // the puff goes.
            EXPECT_NEAR(image_xscale(puff).Real(), 1 - 0.015 * s, 1e-5);
            EXPECT_DOUBLE_EQ(image_yscale(puff).Real(), image_xscale(puff).Real());
            // It never flies backwards.
            EXPECT_GE(spd(puff).Real(), -1e-10);
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_NEAR(covered[i], cases[i].distance, 1e-9);
        // Both variants go in the step their scale drops below 0.
        EXPECT_EQ(removedIn[i], 67);
    }
}

TEST_F(ExplosionPuffs, ThePlainPuffIsDrawnByTheRunnerTheBrightOneAddsItsFrameTwice) {
    double plain = -1, bright = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        plain = instance_create(self, other, 50, 60, oFxB).Real();
    });
    ASSERT_TRUE(Start());
    h.Step(5);
    // No sprite call of its own, yet every frame has something drawn, the creation frame included:
    // that is the runner's default drawing.
    EXPECT_TRUE(SpritesOf(plain).empty());
    ASSERT_EQ(drawn.size(), 5u);
    for (size_t draws : drawn)
        EXPECT_GT(draws, 0u);

    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value puff = instance_create(self, other, 50.5, 60.25, oFxB_BmAdd);
        image_angle(puff) = 20;
        image_blend(puff) = 255;
        image_alpha(puff) = 0.5;
        bright = puff.Real();
    });
    h.Step(4);
    // Five frames ran before the puff was asked for; it is made in frame 6 and steps in 7, 8 and
    // 9.
    const int32_t frame = 9; // the bright puff's third step
    CInstance* puff = h.Find(static_cast<int32_t>(bright));
    ASSERT_NE(puff, nullptr);
    std::vector<DrawCall> calls;
    for (const DrawCall& call : DrawCalls())
        if (call.frame == frame && call.self == bright) calls.push_back(call);
    // The order matters: additive blending on, the two sprites, then normal blending back, so that
    // later draws are not added as well.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[0].args, std::vector<double>{1});
    EXPECT_EQ(calls[3].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[3].args, std::vector<double>{0});
    for (size_t k : {1u, 2u}) {
        EXPECT_EQ(calls[k].kind, DrawCall::Kind::Sprite);
        EXPECT_EQ(calls[k].blend, 1);
        // Subimage -1 means the instance's current frame. The puff's values can be read after the
        // step because frame 9 is the last one run.
        EXPECT_EQ(calls[k].args, (std::vector<double>{sExplosion, -1, x(puff).Real(),
                                                      y(puff).Real(), image_xscale(puff).Real(),
                                                      image_yscale(puff).Real(), 20, 255, 0.5}));
    }
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
