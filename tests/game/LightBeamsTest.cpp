// The light beams: their random pulse set up at creation, the swing clamped at each bound,
// the water beam's jump at its lower bound, the church beams' dust, each member's draw, and
// the water beams' spawner.
#include "EffectGame.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var type("type"), step("step"), increase_rate("increase_rate"),
    image_alpha_max("image_alpha_max"), image_alpha_min("image_alpha_min"),
    increasing("increasing");

constexpr double kWhite = 16777215;

class LightBeams : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // The dust motes are not under test: they stay where they are made.
        game.objects[oChurchLightDust].events.clear();
    }
    // Makes `object` at (x, y) in the first step, with the create's three draws (the rate's
    // spread, the direction, the alpha's offset) as given; returns its id once made.
    double Made(int32_t object, double at_x, double at_y, std::vector<double> draws) {
        double made = -1;
        MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
            h.QueueRandom(draws);
            made = instance_create(self, other, at_x, at_y, object).Real();
        });
        h.Step();
        return made;
    }
    CInstance* Beam(double id) const { return h.Find(static_cast<int32_t>(id)); }
};

TEST_F(LightBeams, EachMemberPicksItsRateDirectionAndStartWithinItsBounds) {
    ASSERT_TRUE(Start());
    // Field order: object, rate base, upper and lower bounds, counts its steps.
    const struct {
        int32_t object;
        double rate, max, min;
        bool counts;
    } members[] = {
        {lightbeams_fx, 0.001, 0.4, 0.1, false},
        {lightbeams2_fx, 0.001, 0.5, 0.1, false},
        {lightbeams_fx3, 0.002, 0.6, 0.2, false},
        {church_lightbeams_fx1, 0.001, 0.5, 0.1, true},
        {church_lightbeams_fx2, 0.001, 0.35, 0.1, true},
        {waterbeams_fx, 0.001, 0.2, 0, false},
    };
    for (const auto& m : members) {
        SCOPED_TRACE(m.object);
        CInstance* beam = Beam(Made(m.object, 100, 50, {0.0005, 1.5, 0.05}));
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(type(beam).Real(), 0);
        EXPECT_DOUBLE_EQ(increase_rate(beam).Real(), m.rate + 0.0005);
        EXPECT_EQ(image_alpha_max(beam).Real(), m.max);
        EXPECT_EQ(image_alpha_min(beam).Real(), m.min);
        EXPECT_EQ(increasing(beam).Real(), 1);
        EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(beam).Real()),
                        static_cast<float>(m.min + 0.05));
        if (m.counts) {
            EXPECT_EQ(step(beam).Real(), 0);
        }
    }
}

// A beam that starts at its lower bound, falling, is put back on the bound in its first step
// and turns; rising, it stops on the upper bound and turns again.
TEST_F(LightBeams, ThePulseIsClampedAtEachBoundAndTurns) {
    ASSERT_TRUE(Start());
    CInstance* beam = Beam(Made(lightbeams2_fx, 100, 50, {0.099, 0, 0}));
    ASSERT_NE(beam, nullptr);
    h.Step();
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(beam).Real()), 0.1f);
    EXPECT_EQ(increasing(beam).Real(), 1);
    h.Step();
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(beam).Real()), 0.2f);
    // 0.1 a step: 0.5 is reached within the next four steps, never passed.
    for (int i = 0; i < 4 && increasing(beam) == 1; ++i)
        h.Step();
    EXPECT_EQ(increasing(beam).Real(), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(beam).Real()), 0.5f);
    h.Step();
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(beam).Real()), 0.4f);
}

// Falling to 0, the water beam jumps in that same step to the strip near the room's top
// right corner (x drawn first) and rises from 0.
TEST_F(LightBeams, AWaterBeamThatFadesOutMovesAndRisesFromZero) {
    ASSERT_TRUE(Start());
    CInstance* beam = Beam(Made(waterbeams_fx, 100, 50, {0, 0, 0.0015}));
    ASSERT_NE(beam, nullptr);
    h.Step();
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(beam).Real()), 0.0005f);
    EXPECT_EQ(x(beam).Real(), 100);
    h.QueueRandom({30, 5});
    h.Step();
    EXPECT_EQ(image_alpha(beam).Real(), 0);
    EXPECT_EQ(increasing(beam).Real(), 1);
    EXPECT_EQ(x(beam).Real(), 640 - 64 + 30);
    EXPECT_EQ(y(beam).Real(), -16 - 5);
    EXPECT_EQ(image_angle(beam).Real(), 30);
    h.Step();
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(beam).Real()), 0.001f);
    EXPECT_EQ(x(beam).Real(), 606);
}

// The church beams make a mote at their steps 1, 61, 121..., within the area right of and
// below their corner (the call's y offset drawn first).
TEST_F(LightBeams, TheChurchBeamsShedADustMoteEverySixtySteps) {
    ASSERT_TRUE(Start());
    CInstance* beam = Beam(Made(church_lightbeams_fx1, 100, 50, {0, 0, 0}));
    ASSERT_NE(beam, nullptr);
    h.QueueRandom({100, 20});
    h.Step();
    ASSERT_EQ(Count(oChurchLightDust), 1u);
    EXPECT_EQ(x(Of(oChurchLightDust)[0]).Real(), 120);
    EXPECT_EQ(y(Of(oChurchLightDust)[0]).Real(), 150);
    h.Step(59);
    EXPECT_EQ(Count(oChurchLightDust), 1u);
    h.Step();
    EXPECT_EQ(Count(oChurchLightDust), 2u);
    EXPECT_EQ(step(beam).Real(), 61);
}

// Every member's draw: the blend mode and filtering around it, and the image, height and
// angle it draws with (the angle negated).
TEST_F(LightBeams, EachMemberDrawsItsImagesAddedAndTurnedTheOtherWay) {
    ASSERT_TRUE(Start());
    struct Member {
        int32_t object;
        std::vector<DrawCall::Kind> kinds;
        double yscale, angle;
    };
    using K = DrawCall::Kind;
    const Member members[] = {
        {lightbeams_fx, {K::Interpolation, K::Blend, K::Sprite, K::Blend, K::Interpolation}, 5, 30},
        {lightbeams2_fx, {K::Blend, K::Sprite, K::Blend}, 0.75, -20},
        {lightbeams_fx3, {K::Blend, K::Sprite, K::Blend}, 1, 45},
        {church_lightbeams_fx1, {K::Blend, K::Sprite, K::Blend}, 0.75, -20},
        {church_lightbeams_fx2, {K::Blend, K::Sprite, K::Sprite, K::Blend}, 0.75, -20},
        {waterbeams_fx, {K::Sprite, K::Blend, K::Sprite, K::Blend}, 0.75, -30},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Member& m : members) {
            h.QueueRandom({0, 1, 0.1});
            const Value beam = instance_create(self, other, 100, 50, m.object);
            // As a room layout would place it: turned and squashed.
            image_angle(beam) = 20;
            image_yscale(beam) = 0.75;
            made.push_back(beam.Real());
        }
    });
    h.Step();
    for (int32_t frame = 2; frame <= 3; ++frame) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            const Member& m = members[i];
            SCOPED_TRACE(m.object);
            const std::vector<DrawCall> calls = CallsIn(made[i], frame);
            std::vector<K> kinds;
            for (const DrawCall& c : calls)
                kinds.push_back(c.kind);
            ASSERT_EQ(kinds, m.kinds);
            const double alpha = image_alpha(Beam(made[i])).Real();
            int sprites = 0;
            for (const DrawCall& c : calls) {
                if (c.kind != K::Sprite) continue;
                ++sprites;
                EXPECT_EQ(c.args[2], 100);
                EXPECT_EQ(c.args[3], 50);
                EXPECT_EQ(c.args[5], m.yscale);
                EXPECT_EQ(c.args[6], m.angle);
                EXPECT_EQ(c.args[7], kWhite);
                // The water beam's first image is drawn normally, the rest added.
                EXPECT_EQ(c.blend, m.object == waterbeams_fx && sprites == 1 ? 0 : 1);
                EXPECT_EQ(c.interpolation, m.object == lightbeams_fx);
                if (m.object == church_lightbeams_fx2 && sprites == 1) {
                    EXPECT_EQ(c.args[1], 0);
                    EXPECT_DOUBLE_EQ(c.args[8], 0.1);
                } else {
                    EXPECT_EQ(c.args[1], m.object == church_lightbeams_fx2 ? 1 : 0);
                    EXPECT_DOUBLE_EQ(c.args[8], alpha);
                }
            }
        }
        EXPECT_EQ(BlendInForce(), 0);
        EXPECT_FALSE(InterpolationInForce());
    }
}

// The spawner hangs one beam at the room's right end just above the top and one at a random
// place in the strip (its height drawn first), then goes.
TEST_F(LightBeams, TheWaterBeamSpawnerHangsTwoBeamsAndGoes) {
    MakeIn(Stage::Step, [this](CInstance* self, CInstance* other) {
        h.QueueRandom({0, 0, 0, 6, 40, 0, 0, 0});
        instance_create(self, other, 17, 300, waterbeams_boss);
    });
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_EQ(Count(waterbeams_boss), 0u);
    const std::vector<CInstance*> beams = Of(waterbeams_fx);
    ASSERT_EQ(beams.size(), 2u);
    std::vector<std::pair<double, double>> places;
    for (CInstance* b : beams)
        places.emplace_back(x(b).Real(), y(b).Real());
    std::sort(places.begin(), places.end());
    const std::vector<std::pair<double, double>> expected = {{576, -16}, {616, -22}};
    EXPECT_EQ(places, expected);
}

} // namespace
