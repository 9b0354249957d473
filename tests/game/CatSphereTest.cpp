// The sphere that turns the player into a cat and back: it follows her while it forms, makes
// the change, the sound and the thirty shards in its 22nd step, fades and is removed in its
// 500th; the shards fly out and fade in 58 steps.
#include "EffectGame.h"
#include "StoredReals.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var cat("cat"), roll("roll"), speed("speed"), scale1("scale1"), scale2("scale2"),
    alpha1("alpha1"), frame("frame"), image_blend("image_blend");

constexpr int32_t kBurst = 22;

class CatSphere : public EffectGame {
  protected:
    // Boots with the sphere made over the player (or at (100, 180) without one) in the maker's
    // step, the player (when there is one) in the form and the roll given, and the form flag
    // mirroring the form.
    double Begin(bool player, double form, double rolling) {
        if (player) Place(oPlayer, 100, 200);
        double sphere = -1;
        MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
            for (int32_t n = 0; n < 256; ++n)
                event[n] = 0;
            event[118] = form;
            for (With w(self, other, oPlayer); w.Next();) {
                cat(self) = form;
                roll(self) = rolling;
                Call(vtl_Script_setPlayerAnimations, self, other);
            }
            sphere = instance_create(self, other, 100, 180, oCatSphereFx1).Real();
        });
        EXPECT_TRUE(EffectGame::Start());
        h.Step();
        return sphere;
    }
    CInstance* Player() { return Of(oPlayer).at(0); }
};

TEST_F(CatSphere, TheBurstFlipsThePlayersFormAndGivesHerTheSpriteOfWhatSheIsDoing) {
    struct Case {
        const char* what;
        double form, rolling;
        double wantForm;
        int32_t wantSprite;
    };
    const Case cases[] = {
        {"human, standing", 0, 0, 1, sCatIdle},
        {"cat, standing", 1, 0, 0, sDudoIdle},
        {"human, rolling", 0, 1, 1, sCatRoll},
        {"cat, rolling", 1, 1, 0, sDudoRoll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double sphere = Begin(true, c.form, c.rolling);
        sprite_index(Player()) = sDudoWalk;
        h.Step(kBurst - 1);
        EXPECT_EQ(cat(Player()).Real(), c.form) << "nothing before the burst";
        EXPECT_EQ(Played(sndDuvaPearl), 0u);
        EXPECT_TRUE(Of(oCatSphereFx2).empty());
        h.Step();
        EXPECT_EQ(cat(Player()).Real(), c.wantForm);
        EXPECT_EQ(event[118].Real(), c.wantForm);
        EXPECT_EQ(sprite_index(Player()).Real(), c.wantSprite);
        EXPECT_EQ(Played(sndDuvaPearl), 1u);
        EXPECT_EQ(Count(oCatSphereFx2), 30u);
        EXPECT_TRUE(Exists(sphere));
        StartOver();
    }
}

// It stands 20 pixels above the player through its 22nd step (the test uses the count before
// it is raised), then stays where it is.
TEST_F(CatSphere, TheSphereFollowsThePlayerUntilItBursts) {
    const double sphere = Begin(true, 0, 0);
    for (int32_t step = 1; step <= kBurst + 3; ++step) {
        x(Player()) = 100 + step;
        y(Player()) = 200 - step;
        h.Step();
        const int32_t followed = std::min(step, kBurst);
        EXPECT_EQ(x(Get(sphere)).Real(), 100 + followed) << "step " << step;
        EXPECT_EQ(y(Get(sphere)).Real(), 180 - followed) << "step " << step;
    }
}

TEST_F(CatSphere, WithoutAPlayerTheSphereStillSoundsAndBurstsButNothingChanges) {
    const double sphere = Begin(false, 0, 0);
    h.Step(kBurst);
    EXPECT_EQ(Played(sndDuvaPearl), 1u);
    EXPECT_EQ(Count(oCatSphereFx2), 30u);
    EXPECT_EQ(event[118].Real(), 0);
    EXPECT_EQ(x(Get(sphere)).Real(), 100);
    EXPECT_EQ(y(Get(sphere)).Real(), 180);
}

// Strength 0.05 a step to 0.5, the second frame from step 15, the inner sphere at 0.9 until it
// swells from step 21 by 0.025 to 1.1, the glow 0.0075 a step to 1.5; invisible from step 70
// and removed in step 500, having sounded once.
TEST_F(CatSphere, TheSphereFormsSwellsFadesAndIsRemovedAtStepFiveHundred) {
    const double sphere = Begin(false, 0, 0);
    double strength = 0, inner = 0.9, glow = 0.95;
    for (int32_t step = 1; step <= 499; ++step) {
        h.Step();
        if (stored::Order(glow, 1.5) < 0) glow += 0.0075;
        if (step < 20 && stored::Order(strength, 0.5) < 0) strength += 0.05;
        if (step > 20) {
            if (stored::Order(inner, 1.1) < 0) inner += 0.025;
            strength -= 0.01;
        }
        CInstance* made = Get(sphere);
        ASSERT_NE(made, nullptr) << "step " << step;
        if (step <= 25 || step % 50 == 0) {
            SCOPED_TRACE("step " + std::to_string(step));
            EXPECT_NEAR(alpha1(made).Real(), strength, 1e-9);
            EXPECT_NEAR(scale1(made).Real(), inner, 1e-9);
            EXPECT_NEAR(scale2(made).Real(), glow, 1e-9);
            EXPECT_EQ(frame(made).Real(), step >= 15 ? 1 : 0);
        }
        if (step == 20) {
            EXPECT_EQ(scale1(made).Real(), 0.9);
        }
        if (step == 22) {
            EXPECT_NEAR(alpha1(made).Real(), 0.48, 1e-9);
        }
        if (step == 69) {
            EXPECT_GT(alpha1(made).Real(), 0);
        }
        if (step == 70) {
            EXPECT_NEAR(alpha1(made).Real(), 0, 1e-9);
        }
    }
    h.Step();
    EXPECT_FALSE(Exists(sphere));
    EXPECT_EQ(Played(sndDuvaPearl), 1u);
    // Three layers a frame, added, in the instance's blend colour: the glow at a quarter of
    // the strength, the sphere, a quarter again.
    std::vector<DrawCall> frameDraws;
    for (const DrawCall& call : SpritesOf(sphere))
        if (call.frame == 31) frameDraws.push_back(call); // after step 30
    ASSERT_EQ(frameDraws.size(), 3u);
    const double strength30 = 0.5 - 0.1;
    const struct {
        double scale, alpha;
    } layers[] = {
        {0.95 + 30 * 0.0075, strength30 * 0.25}, {1.1, strength30}, {1.1, strength30 * 0.25}};
    for (size_t n = 0; n < 3; ++n) {
        const std::vector<double>& args = frameDraws[n].args;
        EXPECT_EQ(frameDraws[n].blend, 1);
        EXPECT_EQ(args[0], sCatSphereFx1);
        EXPECT_EQ(args[1], 1);
        EXPECT_NEAR(args[4], layers[n].scale, 1e-9);
        EXPECT_EQ(args[5], args[4]);
        EXPECT_EQ(args[7], 16777215);
        EXPECT_NEAR(args[8], layers[n].alpha, 1e-9);
    }
    EXPECT_EQ(BlendInForce(), 0);
}

// Out at 3 to 4 pixels a step, slowing by 0.3 a step to 0.1; gone in their 58th step.
TEST_F(CatSphere, TheShardsFlyOutSlowDownAndFadeInFiftyEightSteps) {
    Begin(false, 0, 0);
    h.Step(kBurst);
    std::vector<double> shards;
    for (CInstance* shard : Of(oCatSphereFx2)) {
        shards.push_back(id(shard).Real());
        const double out = std::hypot(x(shard).Real() - 100, y(shard).Real() - 180);
        EXPECT_LE(out, speed(shard).Real() + 1e-4) << "at most one step from the sphere";
        EXPECT_GE(speed(shard).Real(), 3);
        EXPECT_LT(speed(shard).Real(), 4);
        EXPECT_GE(image_xscale(shard).Real(), 0.5);
        EXPECT_EQ(image_yscale(shard).Real(), image_xscale(shard).Real());
    }
    ASSERT_EQ(shards.size(), 30u);
    const int32_t gone = stored::StepBelowZero(1, -0.0175, true);
    EXPECT_EQ(gone, 58);
    h.Step(13);
    for (double shard : shards)
        EXPECT_NEAR(speed(Get(shard)).Real(), 0.1, 1e-6);
    h.Step(gone - 14);
    for (double shard : shards)
        EXPECT_TRUE(Exists(shard));
    h.Step();
    EXPECT_TRUE(Of(oCatSphereFx2).empty());
    // Drawn added and smoothed; both back to normal after each.
    const std::vector<DrawCall> sprites = SpritesOf(shards[0]);
    ASSERT_FALSE(sprites.empty());
    for (const DrawCall& call : sprites) {
        EXPECT_EQ(call.blend, 1);
        EXPECT_TRUE(call.interpolation);
    }
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

} // namespace
