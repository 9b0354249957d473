// The light of an item or prayer animation: the spawner that follows the caster and makes the
// pillar, the sparks and the motes; each of those three on its own; and the four sparkles of
// the light item.
#include "EffectGame.h"
#include "StoredReals.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var parent("parent"), frame("frame"), t("t"), amplitude("amplitude"), centerX("centerX");

class CastingEffects : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // The caster's double and the second ending only have to be there.
        for (int32_t bare : {oPlayerDecoy, ending02_NPC}) {
            game.objects[static_cast<size_t>(bare)].events.clear();
            game.objects[static_cast<size_t>(bare)].parent = -1;
        }
    }
};

TEST_F(CastingEffects,
       TheSpawnerSoundsThenMakesThePillarOnceSparksEveryFifthAndMotesEveryFifteenth) {
    Place(oPlayer, 100, 200);
    const double spawner = MakeOne(oDudoSpellBoss, 0, 0);
    EXPECT_EQ(Played(sndDudoCast), 1u);
    EXPECT_TRUE(Of(oDudoSpellFx3).empty()) << "nothing before its first step";
    std::vector<int32_t> sparks, motes;
    for (int32_t step = 1; step <= 35; ++step) {
        const size_t sparksBefore = Count(oDudoSpellFx1), motesBefore = Count(oDudoSpellFx2);
        h.Step();
        if (Count(oDudoSpellFx1) > sparksBefore) sparks.push_back(step);
        if (Count(oDudoSpellFx2) > motesBefore) motes.push_back(step);
        ASSERT_LE(Count(oDudoSpellFx1), sparksBefore + 1);
        ASSERT_LE(Count(oDudoSpellFx2), motesBefore + 1);
        ASSERT_EQ(Count(oDudoSpellFx3), 1u) << "one pillar, made in step 1";
    }
    EXPECT_EQ(sparks, (std::vector<int32_t>{1, 6, 11, 16, 21, 26, 31}));
    EXPECT_EQ(motes, (std::vector<int32_t>{1, 16, 31}));
    CInstance* pillar = Of(oDudoSpellFx3).at(0);
    EXPECT_EQ(parent(pillar).Real(), spawner);
    EXPECT_EQ(x(pillar).Real(), 100);
    EXPECT_EQ(y(pillar).Real(), 120);
    EXPECT_EQ(Printed("dudo spell boss dead"), 0u);
    instance_destroy(Get(spawner), Get(spawner));
    EXPECT_EQ(Printed("dudo spell boss dead"), 1u);
    EXPECT_EQ(Played(sndDudoCast), 1u);
}

TEST_F(CastingEffects, TheSpawnerFollowsThePlayerUnlessADoubleHoldsItOrTheSecondEndingRuns) {
    struct Case {
        const char* what;
        bool decoy, ending;
        double wantX, wantY; // after the player moved to (150, 210)
    };
    const Case cases[] = {
        {"the player alone", false, false, 150, 210},
        {"a double of the player", true, false, 40, 60},
        {"the second ending", false, true, 7, 9},
        {"both", true, true, 40, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(oPlayer, 100, 200);
        if (c.decoy) Place(oPlayerDecoy, 40, 60);
        if (c.ending) Place(ending02_NPC, 0, 0);
        const double spawner = MakeOne(oDudoSpellBoss, 7, 9);
        CInstance* player = Of(oPlayer).at(0);
        x(player) = 150;
        y(player) = 210;
        h.Step(3);
        EXPECT_EQ(x(Get(spawner)).Real(), c.wantX);
        EXPECT_EQ(y(Get(spawner)).Real(), c.wantY);
        // The pillar stands on the spawner: its top edge 80 pixels above.
        CInstance* pillar = Of(oDudoSpellFx3).at(0);
        EXPECT_EQ(x(pillar).Real(), c.wantX);
        EXPECT_EQ(y(pillar).Real(), c.wantY - 80);
        StartOver();
    }
}

// Up by 0.05 to 0.4 in eight steps while the spawner lives; 0.015 a step once it is gone.
TEST_F(CastingEffects, ThePillarGrowsToItsStrengthThenFadesOnceTheSpawnerIsGone) {
    Place(oPlayer, 100, 200);
    const double spawner = MakeOne(oDudoSpellBoss, 0, 0);
    h.Step();
    CInstance* pillar = Of(oDudoSpellFx3).at(0);
    const double pillarId = id(pillar).Real();
    EXPECT_EQ(image_alpha(pillar).Real(), 0) << "made in the spawner's step, after its own";
    double alpha = 0;
    for (int32_t step = 1; step <= 12; ++step) {
        h.Step();
        if (stored::Order(alpha, 0.4) < 0) alpha = stored::Add(alpha, 0.05);
        EXPECT_DOUBLE_EQ(image_alpha(Get(pillarId)).Real(), alpha) << "step " << step;
        if (step == 8) {
            EXPECT_NEAR(alpha, 0.4, 1e-6);
        }
    }
    instance_destroy(Get(spawner), Get(spawner));
    const int32_t fadeSteps = stored::StepBelowZero(alpha, -0.015, false);
    EXPECT_EQ(fadeSteps, 27);
    h.Step(fadeSteps - 1);
    ASSERT_TRUE(Exists(pillarId));
    EXPECT_NEAR(image_alpha(Get(pillarId)).Real(), 0.4 - 0.015 * 26, 1e-5);
    h.Step();
    EXPECT_FALSE(Exists(pillarId));
}

// Frame 2 of a two-frame sprite, level with the caster, rising 0.2 a pixel a step; from alpha
// 0.5 it is destroyed in its 51st step.
TEST_F(CastingEffects, ASparkRisesAndFadesAndIsDrawnAddedWithItsOwnFrame) {
    const double spark = MakeOne(oDudoSpellFx1, 60, 80, {1.5, 1, 0.2, 0});
    CInstance* made = Get(spark);
    EXPECT_EQ(frame(made).Real(), 2);
    EXPECT_EQ(depth(made).Real(), 0);
    EXPECT_EQ(vspeed(made).Real(), stored::Real(-0.2));
    EXPECT_EQ(image_alpha(made).Real(), 0.5);
    const int32_t gone = stored::StepBelowZero(0.5, -0.01, false);
    EXPECT_EQ(gone, 51);
    h.Step(gone - 1);
    ASSERT_TRUE(Exists(spark));
    // Made in a step, it moves in that frame already.
    EXPECT_NEAR(y(Get(spark)).Real(), 80 - 0.2 * gone, 1e-3);
    h.Step();
    EXPECT_FALSE(Exists(spark));
    const std::vector<DrawCall> sprites = SpritesOf(spark);
    ASSERT_EQ(sprites.size(), static_cast<size_t>(gone));
    for (const DrawCall& call : sprites) {
        EXPECT_EQ(call.blend, 1);
        EXPECT_EQ(call.args[0], sDudoSpellFx1);
        EXPECT_EQ(call.args[1], 2);
        EXPECT_EQ(call.args[4], 1);
        EXPECT_EQ(call.args[6], 0);
    }
    EXPECT_EQ(BlendInForce(), 0);
}

// The phase in its first quarter keeps whatever depth the mote has; past a quarter turn it
// goes behind (-1), past three quarters in front (-2).
TEST_F(CastingEffects, AMotesDepthFollowsItsPhaseFromItsFirstStep) {
    const struct { double phase, depth; } cases[] = {{0.5, 5}, {2, -1}, {5, -2}};
    std::vector<double> motes;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const auto& c : cases) {
            // limit, rise, alpha, phase, swing, phase speed, fade divisor
            h.QueueRandom({0, 0.1, 0.25, c.phase, 8, 0, 0});
            motes.push_back(instance_create(self, other, 100, 100, oDudoSpellFx2).Real());
            depth(motes.back()) = 5;
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    for (size_t n = 0; n < motes.size(); ++n) {
        CInstance* mote = Get(motes[n]);
        EXPECT_EQ(centerX(mote).Real(), 100);
        EXPECT_NEAR(x(mote).Real(), 100 + 40 * std::sin(cases[n].phase), 1e-4);
        EXPECT_DOUBLE_EQ(vspeed(mote).Real(), -0.25);
        EXPECT_EQ(image_alpha(mote).Real(), 0.75);
    }
    h.Step();
    for (size_t n = 0; n < motes.size(); ++n) {
        SCOPED_TRACE("phase " + std::to_string(cases[n].phase));
        CInstance* mote = Get(motes[n]);
        const double phase = cases[n].phase + 0.01;
        EXPECT_NEAR(t(mote).Real(), phase, 1e-9);
        EXPECT_NEAR(x(mote).Real(), 100 + 40 * std::sin(phase), 1e-4);
        const double scale = std::cos(phase) * 0.25 + 0.75;
        EXPECT_NEAR(image_xscale(mote).Real(), scale, 1e-6);
        EXPECT_NEAR(image_yscale(mote).Real(), scale, 1e-6);
        EXPECT_EQ(depth(mote).Real(), cases[n].depth);
        EXPECT_NEAR(image_alpha(mote).Real(), 0.745, 1e-6);
    }
    // Drawn added at its own scales.
    const std::vector<DrawCall> sprites = SpritesOf(motes[2]);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1].blend, 1);
    EXPECT_NEAR(sprites[1].args[4], std::cos(5.01) * 0.25 + 0.75, 1e-6);
}

// Sparkles at steps 1, 6, 11 and 16, each offset by two differences of draws up to 32.
TEST_F(CastingEffects, TheLightItemThrowsFourSparklesAndGoesAtItsTwentiethStep) {
    const double caster = MakeOne(oCastLightBoss, 100, 68);
    std::vector<int32_t> sparkles;
    for (int32_t step = 1; step <= 20; ++step) {
        const size_t before = Count(oVeryFancySparkle);
        if (step == 1) h.QueueRandom({10, 4, 3, 20});
        h.Step();
        if (step == 1) {
            ASSERT_EQ(Count(oVeryFancySparkle), 1u);
            CInstance* sparkle = Of(oVeryFancySparkle).at(0);
            EXPECT_EQ(x(sparkle).Real(), 106);
            EXPECT_EQ(y(sparkle).Real(), 51);
        }
        if (Count(oVeryFancySparkle) > before) sparkles.push_back(step);
        EXPECT_EQ(Exists(caster), step < 20) << "step " << step;
    }
    EXPECT_EQ(sparkles, (std::vector<int32_t>{1, 6, 11, 16}));
    for (CInstance* sparkle : Of(oVeryFancySparkle)) {
        EXPECT_LT(std::abs(x(sparkle).Real() - 100), 32);
        EXPECT_LT(std::abs(y(sparkle).Real() - 68), 32);
    }
}

} // namespace
