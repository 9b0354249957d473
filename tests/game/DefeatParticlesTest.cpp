// The particles of the Queen's defeat: the death particle's flight, slowing, width, fading,
// end and its two additive copies; the absorbed particle's swing, its fading life, its
// turn toward the figure of the ending scene and its flight on without one.
#include "EffectGame.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), speed("speed"), direction("direction"), lifetime("lifetime"),
    homingstep("homingstep"), frame("frame"), t("t"), amplitude("amplitude"), centerX("centerX"),
    angle("angle"), dudox("dudox"), dudoy("dudoy"), rrdx("rrdx"), rrdy("rrdy");

class DefeatParticles : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // The ending scene only holds the figure's place here.
        game.objects[static_cast<size_t>(ending02_NPC)].events.clear();
        game.objects[static_cast<size_t>(ending02_NPC)].parent = -1;
    }
};

TEST_F(DefeatParticles, ADeathParticleIsFlungOutSlowsToADriftAndGoesInItsHundredSixtyFirstStep) {
    // rrdx 0.3, rrdy 0.1, angle 90, speed 3.5 + 0.5 - 0 = 4, flung to the right.
    const double made = MakeOne(oQueenDeathParticle, 400, 300, {0.4, 0.1, 0.2, 0.1, 90, 0.5, 0, 0});
    CInstance* mote = Get(made);
    EXPECT_NEAR(image_xscale(mote).Real(), std::sin(1.0 / 45), 1e-6); // a thin sliver at first
    EXPECT_DOUBLE_EQ(rrdx(mote).Real(), 0.3);
    EXPECT_NEAR(rrdy(mote).Real(), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(image_alpha(mote).Real(), 0.5);
    EXPECT_NEAR(speed(mote).Real(), 4, 1e-6);
    EXPECT_NEAR(direction(mote).Real(), 0, 1e-6);
    double angleBefore = image_angle(mote).Real();
    for (int k = 1; k <= 160; ++k) {
        h.Step();
        ASSERT_TRUE(Exists(made)) << "step " << k;
        mote = Get(made);
        // 0.2 slower each step down to 0.1; half a degree of spin; width sin(k / 45).
        EXPECT_NEAR(speed(mote).Real(), std::max(4 - 0.2 * k, 0.1), 1e-5) << "step " << k;
        EXPECT_NEAR(image_angle(mote).Real() - angleBefore, 0.5, 1e-4);
        angleBefore = image_angle(mote).Real();
        EXPECT_NEAR(image_xscale(mote).Real(), std::sin(k / 45.0), 1e-6);
        if (k == 60) {
            EXPECT_DOUBLE_EQ(image_alpha(mote).Real(), 0.5);
        }
        if (k == 20) {
            EXPECT_GE(x(mote).Real() - 400, 21);
            EXPECT_LE(x(mote).Real() - 400, 43);
            EXPECT_NEAR(y(mote).Real(), 300, 1e-3);
        }
    }
    EXPECT_NEAR(image_alpha(mote).Real(), 0, 1e-5);
    h.Step();
    EXPECT_FALSE(Exists(made));
}

TEST_F(DefeatParticles, ADeathParticleDrawsItselfAndAWiderFaintCopyAdded) {
    const double made = MakeOne(oQueenDeathParticle, 400, 300, {0.4, 0.1, 0.2, 0.1, 90, 0.5, 0, 0});
    image_index(Get(made)) = 1; // the first frame is drawn whatever the animation shows
    h.Step();
    const std::vector<DrawCall> sprites = SpritesOf(made);
    ASSERT_GE(sprites.size(), 2u);
    const DrawCall& body = sprites[sprites.size() - 2];
    const DrawCall& glow = sprites.back();
    CInstance* mote = Get(made);
    const double xscale = image_xscale(mote).Real(), alpha = image_alpha(mote).Real();
    for (const DrawCall* call : {&body, &glow}) {
        EXPECT_DOUBLE_EQ(call->args[0], sCastleParticle);
        EXPECT_DOUBLE_EQ(call->args[1], 0);
        EXPECT_EQ(call->blend, 1);
        EXPECT_TRUE(call->interpolation);
    }
    EXPECT_NEAR(body.args[4], xscale, 1e-6);
    EXPECT_NEAR(body.args[5], 1, 1e-6);
    EXPECT_NEAR(body.args[8], alpha, 1e-6);
    EXPECT_NEAR(glow.args[4], 1.3 * xscale, 1e-6);
    EXPECT_NEAR(glow.args[5], 1.1, 1e-6);
    EXPECT_NEAR(glow.args[8], alpha - 0.41, 1e-6);
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

TEST_F(DefeatParticles, AnAbsorbedParticleSwingsAsItRisesAndFadesByItsLifetime) {
    // homingstep 30 + 125 - 1, frame 2, lifetime 2 and alpha 1 (set below), t 1, amplitude 40,
    // rise 0.7 + 0.1, swing rate 6, angle 30.
    const double made = MakeOne(oAbsorbFx, 400, 300, {29.5, 0.5, 1.5, 0, 0, 1, 8, 0.1, 0, 30});
    CInstance* mote = Get(made);
    EXPECT_DOUBLE_EQ(homingstep(mote).Real(), 154);
    EXPECT_DOUBLE_EQ(frame(mote).Real(), 2);
    EXPECT_DOUBLE_EQ(centerX(mote).Real(), 400);
    EXPECT_DOUBLE_EQ(amplitude(mote).Real(), 40);
    EXPECT_NEAR(x(mote).Real(), 400 + 40 * std::sin(1.0), 1e-4);
    EXPECT_NEAR(vspeed(mote).Real(), -0.8, 1e-6);
    homingstep(mote) = 10000; // swinging all its life
    lifetime(mote) = 2;
    image_alpha(mote) = 1;
    for (int k = 1; k <= 400; ++k) {
        h.Step();
        ASSERT_TRUE(Exists(made)) << "step " << k;
        mote = Get(made);
        const double turn = t(mote).Real();
        EXPECT_NEAR(turn, 1 + 0.06 * k, 1e-9);
        EXPECT_NEAR(x(mote).Real(), 400 + 40 * std::sin(turn), 1e-3);
        EXPECT_NEAR(image_xscale(mote).Real(), std::cos(turn) * 0.25 + 0.75, 1e-6);
        EXPECT_DOUBLE_EQ(image_yscale(mote).Real(), image_xscale(mote).Real());
    }
    h.Step();
    EXPECT_FALSE(Exists(made));
    // Drawn added to what lies behind, at its own frame and angle, untinted.
    const std::vector<DrawCall> sprites = SpritesOf(made);
    ASSERT_FALSE(sprites.empty());
    EXPECT_DOUBLE_EQ(sprites.back().args[1], 2);
    EXPECT_DOUBLE_EQ(sprites.back().args[6], 30);
    EXPECT_DOUBLE_EQ(sprites.back().args[7], 16777215);
    EXPECT_EQ(sprites.back().blend, 1);
    EXPECT_EQ(BlendInForce(), 0);
}

TEST_F(DefeatParticles, AnAbsorbedParticleTurnsTowardTheFigureAtMostTwoDegreesAStep) {
    const double made = MakeOne(oAbsorbFx, 400, 300);
    CInstance* mote = Get(made);
    homingstep(mote) = 2;
    lifetime(mote) = 2;
    image_alpha(mote) = 1;
    // Without the ending scene it flies on as it was going: straight up.
    h.Step(5);
    mote = Get(made);
    EXPECT_NEAR(direction(mote).Real(), 90, 1e-6);
    const double centre = x(mote).Real();
    h.Step();
    EXPECT_DOUBLE_EQ(x(Get(made)).Real(), centre); // no longer swinging
    // With the figure far to the right, it turns toward 0 by 2 degrees a step.
    CInstance* maker = Get(made);
    const Value scene = instance_create(maker, maker, 0, 0, ending02_NPC);
    dudox(scene) = 5000;
    dudoy(scene) = y(maker);
    double before = 90;
    for (int k = 1; k <= 44; ++k) {
        h.Step();
        const double now = direction(Get(made)).Real();
        EXPECT_LE(before - now, 2 + 1e-4) << "step " << k;
        EXPECT_GE(before - now, 0) << "step " << k;
        before = now;
    }
    EXPECT_NEAR(before, 2, 1e-3);
}

} // namespace
