// The Arsonist's fire pillar and the flames it sheds: the pillar's harmful life from the frame
// it is made in, its reach, its fade and its draw; the flames' start values, orbit, depth
// cycle, fade and draw.
#include "ArsonistAttackGame.h"

#include <cmath>
#include <set>
#include <vector>

using namespace vtl;

namespace {

const Var t("t"), amplitude("amplitude"), centerX("centerX"), spd("spd"), lifetime("lifetime"),
    z("z");

class ArsonistPillar : public ArsonistAttackGame {
  protected:
    // A creator that makes one pillar at (px, py) in the step event of the room's first frame,
    // as the boss's pattern or a bursting orb makes it.
    void MakePillarInFirstStep(double px, double py) {
        const int32_t maker = AddObject(
            "oArsonistTestPillarMaker", nullptr, [this, px, py](CInstance* self, CInstance* other) {
                if (pillarId >= 0) return;
                pillarId = instance_create(self, other, px, py, oArsonistPillar).Real();
            });
        Place(maker, 0, 0);
    }
    CInstance* Pillar() const { return h.Find(static_cast<int32_t>(pillarId)); }

    double pillarId = -1;
};

// Harmful (15) from the frame it is made in through its step 99, shedding a flame at steps 1,
// 11 ... 101 at a height inside the column; from step 100 harmless and fading; gone in step 110.
TEST_F(ArsonistPillar, APillarHurtsFromItsFirstFrameToStepNinetyNineAndGoesInStep110) {
    Place(oPlayer, 300, 100);
    MakePillarInFirstStep(300, 0);
    ASSERT_TRUE(Begin());
    std::vector<double> hurtAt; // the pillar's step in each frame it hurt
    std::vector<double> shedAt;
    std::set<double> flames;
    double goneAfter = -1;
    for (int frame = 1; frame <= 130 && goneAfter < 0; ++frame) {
        PlayerReady();
        player_hp(global) = 100;
        const double before = player_hp(global).Real();
        h.Step();
        CInstance* pillar = Pillar();
        if (pillar == nullptr) {
            goneAfter = frame;
            break;
        }
        const double age = step(pillar).Real();
        ASSERT_DOUBLE_EQ(age, frame - 1);
        if (player_hp(global).Real() < before) {
            EXPECT_DOUBLE_EQ(before - player_hp(global).Real(), 15);
            hurtAt.push_back(age);
        }
        EXPECT_DOUBLE_EQ(dmg(pillar).Real(), age < 100 ? 15 : 0) << age;
        for (CInstance* flame : Of(oArsonistPillarFx))
            if (flames.insert(id(flame).Real()).second) {
                shedAt.push_back(age);
                EXPECT_DOUBLE_EQ(centerX(flame).Real(), 300);
                EXPECT_GE(y(flame).Real(), 0 - 1); // risen at most one step since
                EXPECT_LT(y(flame).Real(), 208);
            }
        if (age == 10) {
            EXPECT_NEAR(f(pillar).Real(), 1, 1e-9);
        }
        if (age == 19) {
            EXPECT_NEAR(scale(pillar).Real(), 0.95, 1e-9);
        }
        if (age >= 20 && age < 100) {
            EXPECT_NEAR(f(pillar).Real(), 1, 1e-9);
            EXPECT_DOUBLE_EQ(scale(pillar).Real(), 1);
        }
        if (age == 105) {
            EXPECT_NEAR(f(pillar).Real(), 0.4, 1e-9);
        }
    }
    std::vector<double> everyStep;
    for (int s = 0; s < 100; ++s)
        everyStep.push_back(s);
    EXPECT_EQ(hurtAt, everyStep);
    EXPECT_EQ(shedAt, (std::vector<double>{1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101}));
    EXPECT_EQ(goneAfter, 111); // its step 110 runs in the 111th frame
}

// Its reach, in the frame it is made in, while it is still drawn at no width: its whole mask,
// 12 pixels either side of its x and 13 segments of 16 pixels down from its y.
TEST_F(ArsonistPillar, APillarReachesItsFullMaskFromTheFrameItIsMadeIn) {
    // The player's box reaches from 7 pixels left of its x to 6 right, and 29 up from its feet.
    struct Case {
        double dx, feet; // the player's x from the pillar's, and the player's feet
        bool hurt;
    };
    const Case cases[] = {{18, 100, true},   {19, 100, false}, {-18, 100, true},
                          {-19, 100, false}, {0, 236, true},   {0, 237, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.feet));
        StartOver();
        pillarId = -1;
        Place(oPlayer, static_cast<int32_t>(300 + c.dx), static_cast<int32_t>(c.feet));
        MakePillarInFirstStep(300, 0);
        ASSERT_TRUE(Begin());
        PlayerReady();
        const double before = player_hp(global).Real();
        h.Step();
        ASSERT_NE(Pillar(), nullptr);
        EXPECT_DOUBLE_EQ(scale(Pillar()).Real(), 0);
        EXPECT_DOUBLE_EQ(f(Pillar()).Real(), 0);
        EXPECT_EQ(HitsBy(pillarId) > 0, c.hurt);
        EXPECT_DOUBLE_EQ(before - player_hp(global).Real(), c.hurt ? 15 : 0);
    }
}

// Each of the 13 segments twice, added: at `scale` with half of `f`, mirrored with a quarter;
// the mask last, in normal blending, while debugging.
TEST_F(ArsonistPillar, APillarDrawsEachSegmentAndItsMirrorAdded) {
    ASSERT_TRUE(Begin());
    CInstance* pillar = Make(oArsonistPillar, 300, 16);
    h.Step(4);
    sys_debug(global) = 1;
    RecordDraws();
    h.Step(); // step 5: f 0.5, scale 0.25
    const std::vector<DrawCall> draws = SpritesOf(id(pillar).Real());
    ASSERT_EQ(draws.size(), 27u);
    for (size_t n = 0; n < 13; ++n) {
        SCOPED_TRACE(n);
        const DrawCall& lit = draws[2 * n];
        const DrawCall& mirrored = draws[2 * n + 1];
        for (const DrawCall* d : {&lit, &mirrored}) {
            EXPECT_EQ(d->args[0], sArsonistFx2);
            EXPECT_EQ(d->args[2], 300);
            EXPECT_EQ(d->args[3], 16 + 16.0 * static_cast<double>(n));
            EXPECT_EQ(d->args[5], 1);
            EXPECT_EQ(d->blend, 1);
        }
        EXPECT_NEAR(lit.args[4], 0.25, 1e-9);
        EXPECT_NEAR(mirrored.args[4], -0.25, 1e-9);
        EXPECT_NEAR(lit.args[8], 0.25, 1e-9);
        EXPECT_NEAR(mirrored.args[8], 0.125, 1e-9);
    }
    const DrawCall& mask = draws[26];
    EXPECT_EQ(mask.args[0], sArsonistFx2);
    EXPECT_EQ(mask.args[3], 16);
    EXPECT_EQ(mask.args[4], 1);
    EXPECT_EQ(mask.args[8], 1);
    EXPECT_EQ(mask.blend, 0);
    EXPECT_EQ(BlendInForce(), 0);
    sys_debug(global) = 0;
}

// ---- The flames ------------------------------------------------------------------------------

// Draws in order: rise, alpha, phase, swing, phase speed, fade divisor. It circles its axis at
// `spd` / 100 a step, nearer (larger) where the cosine is 1; its depth follows the phase taken
// modulo 2 and scaled by a half turn: behind (-1) past a quarter, in front (-2) past three
// quarters, unchanged in the first quarter.
TEST_F(ArsonistPillar, AFlameCirclesItsAxisWithATwoRadianDepthCycle) {
    struct Case {
        double phase, depth;
    };
    const Case cases[] = {{0.2, 5}, {0.6, -1}, {1.6, -2}, {2.2, 5}};
    ASSERT_TRUE(Begin());
    std::vector<CInstance*> flames;
    for (const Case& c : cases) {
        h.QueueRandom({0.1, 0.25, c.phase, 8, 0, 0});
        flames.push_back(Make(oArsonistPillarFx, 100, 100));
        depth(flames.back()) = 5;
    }
    for (size_t n = 0; n < flames.size(); ++n) {
        CInstance* flame = flames[n];
        EXPECT_DOUBLE_EQ(vspeed(flame).Real(), -0.25);
        EXPECT_NEAR(image_alpha(flame).Real(), 0.75, 1e-6);
        EXPECT_DOUBLE_EQ(amplitude(flame).Real(), 40);
        EXPECT_DOUBLE_EQ(centerX(flame).Real(), 100);
        EXPECT_NEAR(x(flame).Real(), 100 + 40 * std::sin(cases[n].phase), 1e-4);
        EXPECT_DOUBLE_EQ(spd(flame).Real(), 1);
        EXPECT_DOUBLE_EQ(lifetime(flame).Real(), 1);
        EXPECT_DOUBLE_EQ(z(flame).Real(), 0);
    }
    RecordDraws();
    h.Step();
    for (size_t n = 0; n < flames.size(); ++n) {
        SCOPED_TRACE("phase " + std::to_string(cases[n].phase));
        CInstance* flame = flames[n];
        const double phase = cases[n].phase + 0.01;
        EXPECT_NEAR(t(flame).Real(), phase, 1e-9);
        EXPECT_NEAR(x(flame).Real(), 100 + 40 * std::sin(phase), 1e-4);
        EXPECT_NEAR(y(flame).Real(), 99.75, 1e-9);
        const double size = std::cos(phase) * 0.25 + 0.75;
        EXPECT_NEAR(image_xscale(flame).Real(), size, 1e-6);
        EXPECT_NEAR(image_yscale(flame).Real(), size, 1e-6);
        EXPECT_EQ(depth(flame).Real(), cases[n].depth);
        EXPECT_NEAR(image_alpha(flame).Real(), 0.74, 1e-6);
        const std::vector<DrawCall> sprites = SpritesOf(id(flame).Real());
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0].args[0], sArsonistFx3);
        EXPECT_NEAR(sprites[0].args[4], size, 1e-6);
        EXPECT_NEAR(sprites[0].args[8], 0.74, 1e-6);
        EXPECT_EQ(sprites[0].blend, 1);
    }
    EXPECT_EQ(BlendInForce(), 0);
}

// It fades by 0.01 / `lifetime` a step and goes in the step its alpha falls below 0: one made
// at alpha 0.5 with `lifetime` 1 lasts 50 steps, one at alpha 1 with `lifetime` 2 nearly 200.
TEST_F(ArsonistPillar, AFlameFadesByItsLifetimeAndGoesBelowZero) {
    struct Case {
        double alphaDraw, lifetimeDraw;
        int lasts;
    };
    for (const Case c : {Case{0, 0, 50}, Case{0.4999, 0.9999, 199}}) {
        SCOPED_TRACE(c.lasts);
        StartOver();
        ASSERT_TRUE(Begin());
        h.QueueRandom({0, c.alphaDraw, 1, 0, 0, c.lifetimeDraw});
        const double flameId = id(Make(oArsonistPillarFx, 100, 300)).Real();
        h.Step(c.lasts);
        EXPECT_TRUE(Exists(flameId));
        h.Step();
        EXPECT_FALSE(Exists(flameId));
    }
}

} // namespace
