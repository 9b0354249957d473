// The effect parent and its one-shot children: how long each plays, how the parent moves
// and draws them, the hit spark's two passes and the children's own set-up.
#include "EffectGame.h"

#include <algorithm>
#include <cmath>

using namespace vtl;

namespace {

// Runs effects in a booted test room and compares their lifetimes, positions and draws with
// worked-out values. A test hands its creation code to MakeIn, calls Start, then steps frames by
// hand; that code runs inside the first h.Step, so the ids it collects exist only from then on.
// That first frame is the creation frame and counts as step 0, and the steps after it count from
// 1. Where a test has a case table, ids are pushed in table order, so one index names both the
// case and its effect. Expected animation timing is summed in single precision, as the stored
// image_index is.
const Var image_blend("image_blend"), parent("parent");

using EffectParent = EffectGame;

// The frame the draw of step `step` after creation shows (step 0: the creation frame).
double FrameShown(int32_t step, double speed) {
    // Adds up in float, rounding at each step as AnimationEndStep does, so both agree on when a
    // whole frame is reached. At 0.45, step 2 holds about 0.9 and shows frame 0, step 3 about 1.35
    // and shows frame 1. The index is not wrapped at the sprite's frame count, so ask only for
    // steps before the animation ends.
    float index = 0;
    for (int32_t i = 0; i < step; ++i)
        index = static_cast<float>(static_cast<double>(index) + static_cast<float>(speed));
    return std::floor(index);
}

// Covers the lifetime with and without setSprite, and with the creator gone. The lifetime follows
// the sprite shown: 5 frames at 0.45 pass the end in step 12 (5 / 0.45 = 11.1), 8 frames in step
// 18 (17.8).
TEST_F(EffectParent, AHitSparkIsRemovedInTheStepItsAnimationWraps) {
    struct Case {
        const char* what;
        int32_t sprite; // given through setSprite(sprite, 0.45) after creation; -1 none
        int32_t frames; // of the sprite the spark shows
        int32_t removedIn;
        bool creatorGone; // made by an instance that is destroyed at once
    };
    const Case cases[] = {
        {"its own sprite, no set-up", -1, 8, 18, false},
        {"the small spark given in the same frame", sHitSmall, 5, 12, false},
        {"the large spark given in the same frame", sHitLarge, 8, 18, false},
        {"its creator destroyed right after making it", -1, 8, 18, true},
    };
    const int32_t hitter = AddObject("oHitterTest", nullptr);
    std::vector<double> sparks;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            if (c.creatorGone) {
                const Value creator = instance_create(self, other, 0, 0, hitter);
                // Inside the With loop self is the hitter, so the hitter is the spark's creator
                // and instance_destroy then removes the hitter, not the spark.
                for (With w(self, other, creator); w.Next();) {
                    sparks.push_back(instance_create(self, other, 100, 100, oFxHit).Real());
                    instance_destroy(self, other);
                }
                continue;
            }
            const Value spark = instance_create(self, other, 100, 100, oFxHit);
            sparks.push_back(spark.Real());
            // A negative sprite means setSprite is not called, which leaves the spark with the
            // sprite and speed from its own create.
            if (c.sprite < 0) continue;
            for (With w(self, other, spark); w.Next();)
                Call(vtl_Script_setSprite, self, other, c.sprite, 0.45);
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(sparks.size(), std::size(cases));
    EXPECT_EQ(Count(hitter), 0u);
    // 0 stands for "still there", and only the first step without the instance is stored. Thirty
    // steps outlast the longest expected life of 18; a spark that never went would keep 0 and fail
    // the comparison below.
    std::vector<int32_t> removedIn(sparks.size(), 0);
    for (int32_t step = 1; step <= 30; ++step) {
        h.Step();
        for (size_t i = 0; i < sparks.size(); ++i)
            if (removedIn[i] == 0 && !Exists(sparks[i])) removedIn[i] = step;
    }
    for (size_t i = 0; i < sparks.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(removedIn[i], c.removedIn);
        // The written number is checked against the rule as well, so a wrong entry in the table
        // cannot pass by itself. The draw count below follows from it: 18 drawn frames with two
        // passes each give 36 sprite calls.
        EXPECT_EQ(removedIn[i], AnimationEndStep(c.frames, 0.45));
        // Drawn in its creation frame and in every step before the last.
        EXPECT_EQ(SpritesOf(sparks[i]).size(), 2u * static_cast<size_t>(c.removedIn));
    }
}

TEST_F(EffectParent, TheHitSparksDrawTwiceAtHalfAlphaMirroredByFacingAtEachDraw) {
    struct Case {
        const char* what;
        int32_t object;
        int32_t firstBlend; // the second pass is always additive
        double facing;      // from the create
    };
    const Case cases[] = {
        {"hit spark: normal, then added", oFxHit, 0, 1},
        {"ending's spark: added twice, mirrored", oFxHitEnding, 1, -1},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            const Value spark = instance_create(self, other, 100.25, 60.5, c.object);
            // Neither angle nor tint reach the draw.
            image_angle(spark) = 45;
            image_blend(spark) = 255;
            made.push_back(spark.Real());
        }
    });
    ASSERT_TRUE(Start());
    for (int32_t frame = 1; frame <= 6; ++frame) {
        if (frame == 4) {
            // Turned and faded by their creator after three frames.
            for (double spark : made) {
                // Changed between frames, after three have been drawn, so the fourth frame shows
                // whether the draw reads facing and image_alpha afresh or keeps what the create
                // set.
                facing(static_cast<int32_t>(spark)) = -facing(static_cast<int32_t>(spark));
                image_alpha(static_cast<int32_t>(spark)) = 0.6;
            }
        }
        h.Step();
        // The additive blend must not outlast the spark's own draw, or whatever is drawn after it
        // would be added too.
        EXPECT_EQ(BlendInForce(), 0) << "frame " << frame;
    }
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        std::vector<DrawCall> calls;
        for (const DrawCall& call : DrawCalls())
            if (call.self == made[i]) calls.push_back(call);
        // Two sprite calls and two blend changes per frame over six frames. This has to stop the
        // test on a mismatch, because the loop below takes a pointer to each group of four and
        // reads all four entries.
        ASSERT_EQ(calls.size(), 6u * 4u);
        for (int32_t frame = 1; frame <= 6; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const DrawCall* at = &calls[static_cast<size_t>(frame - 1) * 4];
            const double facingNow = frame < 4 ? c.facing : -c.facing;
            // Each pass draws at half of image_alpha. The variable is single precision, so 0.6 is
            // rounded to float before it is halved; the plain double 0.3 would not compare equal.
            const double alpha = frame < 4 ? 0.5 : static_cast<float>(0.6) * 0.5;
            // Frame 1 is the creation frame, hence the minus one. By frame 6 the hit spark has
            // advanced five times to about 2.25 and shows frame 2, while the ending's spark has
            // reached only about 0.45 and still shows frame 0.
            const double shown = FrameShown(frame - 1, c.object == oFxHit ? 0.45 : 0.09);
            // Pass, blend change, pass, back to normal (the order the kinds come in).
            const std::vector<DrawCall::Kind> kinds = {at[0].kind, at[1].kind, at[2].kind,
                                                       at[3].kind};
            // When the first pass is normal, the change to additive falls between the passes. When
            // both are added, a single change before the first pass serves both. Either way the
            // last call sets the blend back.
            const std::vector<DrawCall::Kind> expected =
                c.firstBlend == 0
                    ? std::vector<DrawCall::Kind>{DrawCall::Kind::Sprite, DrawCall::Kind::Blend,
                                                  DrawCall::Kind::Sprite, DrawCall::Kind::Blend}
                    : std::vector<DrawCall::Kind>{DrawCall::Kind::Blend, DrawCall::Kind::Sprite,
                                                  DrawCall::Kind::Sprite, DrawCall::Kind::Blend};
            ASSERT_EQ(kinds, expected);
            std::vector<DrawCall> passes;
            for (int k = 0; k < 4; ++k)
                if (at[k].kind == DrawCall::Kind::Sprite) passes.push_back(at[k]);
            EXPECT_EQ(passes[0].blend, c.firstBlend);
            EXPECT_EQ(passes[1].blend, 1);
            for (const DrawCall& pass : passes) {
                EXPECT_EQ(pass.frame, frame);
                // The arguments are sprite, frame, x, y, x scale, y scale, angle, colour and
                // alpha. Facing arrives as the x scale, the fractional position arrives unrounded,
                // and the 45 and 255 set at creation must not appear.
                EXPECT_EQ(pass.args,
                          (std::vector<double>{
                              static_cast<double>(c.object == oFxHit ? sHitMedium : sHitMediumDark),
                              shown, 100.25, 60.5, facingNow, 1, 0, 16777215, alpha}));
            }
            EXPECT_EQ(at[3].args, std::vector<double>{0});
        }
    }
}

TEST_F(EffectParent, EachOneShotEffectPlaysItsAnimationOnceAtItsOwnSpeed) {
    struct Case {
        int32_t object;
        int32_t frames; // of its sprite
        double speed;   // image_speed after its create
        double depth;
    };
    const Case cases[] = {
        {oFxHit, 8, 0.45, -2},
        {oFxHitEnding, 8, 0.09, -2},
        {oFxExplosion1, 8, 0.2, 0},
        {oFxRicochet, 6, 0.45, -1},
        {oFxMoney, 5, 0.4, -1},
        {oFxGolden, 5, 0.4, -1},
        {oFxCrystalSparkle, 5, 0.2, 1001},
        {oFxIvory, 6, 0.4, -1},
        {oFxSplash, 6, 0.3, 0},
        {oFxSplashAlt, 7, 0.3, 0},
        {oVeryFancySparkle, 8, 0.2, -1},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            const Value fx = instance_create(self, other, 200, 200, c.object);
            if (c.object == oFxSplash || c.object == oFxSplashAlt) parent(fx) = -4;
            made.push_back(fx.Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(made.size(), std::size(cases));
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(object_get_name(cases[i].object).Text());
        const CInstance* fx = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(fx, nullptr);
        // Ties the frame count in the table to the sprite the object really has in the game data,
        // since the expected end step is computed from the table.
        EXPECT_EQ(game.sprites[static_cast<size_t>(
                                   game.objects[static_cast<size_t>(cases[i].object)].spriteWord)]
                      .frames,
                  cases[i].frames);
        EXPECT_FLOAT_EQ(static_cast<float>(image_speed(const_cast<CInstance*>(fx)).Real()),
                        static_cast<float>(cases[i].speed));
        EXPECT_DOUBLE_EQ(depth(const_cast<CInstance*>(fx)).Real(), cases[i].depth);
    }
    std::vector<int32_t> removedIn(made.size(), 0);
    // Long enough for the slowest effect: 8 frames at 0.09 end in step 89.
    for (int32_t step = 1; step <= 120; ++step) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i)
            if (removedIn[i] == 0 && !Exists(made[i])) removedIn[i] = step;
    }
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(object_get_name(cases[i].object).Text());
        // Computed rather than written out because several cases divide evenly. For 8 frames at
        // 0.2 the exact answer is 40, and the rounding of the float sum decides whether the index
        // reaches 8 in that step or one later.
        EXPECT_EQ(removedIn[i], AnimationEndStep(cases[i].frames, cases[i].speed));
    }
}

TEST_F(EffectParent, AnEffectDriftsByWholePixelsCarryingTheFraction) {
    // A quarter pixel a step: the right-hand drift moves at once and then every fourth step,
    // the upward one in every fourth step; an effect without velocity stays put even while
    // the player walks away.
    struct Case {
        const char* what;
        int32_t object;
        double x_vel, y_vel;
    };
    const Case cases[] = {
        {"the ending's spark drifting right and up", oFxHitEnding, 0.25, -0.25},
        {"a coin glint", oFxMoney, 0, 0},
        {"a gold glint", oFxGolden, 0, 0},
    };
    Place(oPlayer, 300, 300);
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            const Value fx = instance_create(self, other, 40, 50, c.object);
            x_vel(fx) = c.x_vel;
            y_vel(fx) = c.y_vel;
            made.push_back(fx.Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    // Twelve is the most this loop can run: the glints have 5 frames at 0.4 and are removed in
    // step 13, after which the lookup below would find nothing.
    for (int32_t step = 1; step <= 12; ++step) {
        x(oPlayer) = 300 + 10 * step;
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(step));
            CInstance* fx = h.Find(static_cast<int32_t>(made[i]));
            ASSERT_NE(fx, nullptr);
            // Integer division gives the whole pixels moved. Rightwards it rounds up: steps 1 to 4
            // give 1, step 5 gives 2. Upwards it rounds down: steps 1 to 3 give 0, step 4 gives 1.
            // After step 12 both are 3, so the spark stands at (43, 47).
            const double right = c.x_vel > 0 ? (step + 3) / 4 : 0;
            const double up = c.y_vel < 0 ? step / 4 : 0;
            EXPECT_DOUBLE_EQ(x(fx).Real(), 40 + right);
            EXPECT_DOUBLE_EQ(y(fx).Real(), 50 - up);
        }
    }
}

TEST_F(EffectParent, AnExplosionDriftsAtTheVelocityItDrewXFirst) {
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // Two queued draws serve the first explosion alone; the thirty made after it use the
        // seeded generator and are checked only for range.
        h.QueueRandom({0.5, 1.75});
        made.push_back(instance_create(self, other, 100, 100, oFxExplosion1).Real());
        for (int i = 0; i < 30; ++i)
            made.push_back(instance_create(self, other, 100, 100, oFxExplosion1).Real());
    });
    ASSERT_TRUE(Start());
    h.SetSeed(7);
    h.Step();
    CInstance* queued = h.Find(static_cast<int32_t>(made[0]));
    ASSERT_NE(queued, nullptr);
    // Each velocity is its draw less 1: 0.5 gives -0.5 and 1.75 gives 0.75. Unequal draws show the
    // order, as y drawn first would swap the two.
    EXPECT_DOUBLE_EQ(x_vel(queued).Real(), -0.5);
    EXPECT_DOUBLE_EQ(y_vel(queued).Real(), 0.75);
    for (double fx : made) {
        CInstance* found = h.Find(static_cast<int32_t>(fx));
        ASSERT_NE(found, nullptr);
        for (const Var* v : {&x_vel, &y_vel}) {
            EXPECT_GE((*v)(found).Real(), -1);
            EXPECT_LT((*v)(found).Real(), 1);
        }
    }
    // The queued one after four steps: x_spd carries -0.5 a step, y_spd 0.75.
    h.Step(4);
    // Four steps bring both sums to whole pixels, -2 and 3, so no carried fraction blurs the
    // expected place.
    EXPECT_DOUBLE_EQ(x(queued).Real(), 98);
    EXPECT_DOUBLE_EQ(y(queued).Real(), 103);
}

TEST_F(EffectParent, ACrystalSparkleJumpsToARandomPlaceInTheRoom) {
    // Set before Start so the room boots with this size. Width and height differ so that each
    // coordinate has its own bound to keep below.
    room.width = 640;
    room.height = 200;
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({300.5, 150.25});
        for (int i = 0; i < 40; ++i)
            made.push_back(instance_create(self, other, 5, 5, oFxCrystalSparkle).Real());
    });
    ASSERT_TRUE(Start());
    h.SetSeed(3);
    h.Step();
    ASSERT_EQ(made.size(), 40u);
    // The first one's place is the two draws as they came, x first.
    CInstance* first = h.Find(static_cast<int32_t>(made[0]));
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(x(first).Real(), 300.5);
    EXPECT_DOUBLE_EQ(y(first).Real(), 150.25);
    // The others anywhere in the 640 x 200 room, across its whole width.
    double widest = 0;
    for (double fx : made) {
        CInstance* found = h.Find(static_cast<int32_t>(fx));
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(x(found).Real() == 5 && y(found).Real() == 5);
        EXPECT_GE(x(found).Real(), 0);
        EXPECT_LT(x(found).Real(), 640);
        EXPECT_GE(y(found).Real(), 0);
        EXPECT_LT(y(found).Real(), 200);
        widest = std::max(widest, x(found).Real());
    }
    EXPECT_GT(widest, 200);
    // And it stays where it landed.
    h.Step(5);
    EXPECT_DOUBLE_EQ(x(first).Real(), 300.5);
    EXPECT_DOUBLE_EQ(y(first).Real(), 150.25);
}

TEST_F(EffectParent, TheParentsDrawShowsTheFlooredFrameMirroredWithoutAngleOrTint) {
    double coin = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value fx = instance_create(self, other, 30.75, 40.5, oFxMoney);
        facing(fx) = -1;
        image_alpha(fx) = 0.25;
        image_angle(fx) = 90;
        image_blend(fx) = 255;
        image_yscale(fx) = 2;
        coin = fx.Real();
    });
    ASSERT_TRUE(Start());
    h.Step(4);
    const std::vector<DrawCall> draws = SpritesOf(coin);
    ASSERT_EQ(draws.size(), 4u);
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].blend, 0);
        // Facing -1 becomes the x scale, while image_yscale 2 and image_alpha 0.25 pass through
        // unchanged. Angle 90 and tint 255 are replaced by 0 and 16777215. The four draws show
        // frames 0, 0, 0 and 1.
        EXPECT_EQ(draws[i].args,
                  (std::vector<double>{sMoneyEffect, FrameShown(static_cast<int32_t>(i), 0.4),
                                       30.75, 40.5, -1, 2, 0, 16777215, 0.25}));
    }
    // The mirroring is also held in the instance's own image_xscale, not just passed to the draw
    // call.
    EXPECT_DOUBLE_EQ(image_xscale(static_cast<int32_t>(coin)).Real(), -1);
}

TEST_F(EffectParent, TheIvoryFlashIsDrawnByTheRunnerAndEndsItself) {
    double flash = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        flash = instance_create(self, other, 100, 100, oFxIvory).Real();
    });
    ASSERT_TRUE(Start());
    const int32_t end = AnimationEndStep(6, 0.4);
    // These steps include the creation frame, so the flash is one step short of its end and must
    // still exist.
    h.Step(end);
    EXPECT_TRUE(Exists(flash));
    // No recorded sprite call comes from the flash, yet the probes count device draws in each
    // frame, so it is drawn without an explicit draw call.
    EXPECT_TRUE(SpritesOf(flash).empty());
    ASSERT_EQ(drawn.size(), static_cast<size_t>(end));
    for (size_t draws : drawn)
        EXPECT_GT(draws, 0u);
    h.Step();
    EXPECT_FALSE(Exists(flash));
    // With the flash gone the count falls to zero, which shows that nothing else in the room was
    // behind the earlier draws.
    EXPECT_EQ(drawn.back(), 0u);
}

} // namespace
