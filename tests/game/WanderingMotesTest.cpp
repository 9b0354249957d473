// The fireflies and their spawner, and the church's light dust: the spawner's rhythm and
// where it puts each firefly, the motes' speeds and life, the draw 16 pixels below, and the
// dust that the lowest graphics setting never shows.
#include "EffectGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), variation("variation"), graphic_settings("graphic_settings");

constexpr double kWhite = 16777215;

using WanderingMotes = EffectGame;

// The mote's speeds: `variation` from 0.1 to 0.15, sideways at it either way and up or down
// at half of it.
void ExpectWandering(CInstance* mote) {
    const double speed = variation(mote).Real();
    EXPECT_GE(speed, 0.1);
    EXPECT_LT(speed, 0.15);
    EXPECT_FLOAT_EQ(static_cast<float>(std::abs(EffectGame::hspeed(mote).Real())),
                    static_cast<float>(speed));
    EXPECT_FLOAT_EQ(static_cast<float>(std::abs(EffectGame::vspeed(mote).Real())),
                    static_cast<float>(speed * 0.5));
}

// The spawner releases a firefly in its steps 1, 71, 141, ... at (x + 8, y - 8 + random(8) -
// random(8)); each lives 200 steps and goes in its 201st, so three are about at a time.
TEST_F(WanderingMotes, TheSpawnerReleasesAFireflyEverySeventyStepsAndEachLivesTwoHundred) {
    Place(fireflyBoss, 320, 136);
    ASSERT_TRUE(Start());
    // The first firefly: 136 - 8 + 6 - 1.
    h.QueueRandom({6, 1});
    h.Step();
    ASSERT_EQ(Count(oFireflyFX), 1u);
    CInstance* first = Of(oFireflyFX)[0];
    const double firstId = id(first).Real();
    // Made there, and moved once by its speeds in the same frame.
    EXPECT_NEAR(x(first).Real() - hspeed(first).Real(), 328, 1e-4);
    EXPECT_NEAR(y(first).Real() - vspeed(first).Real(), 133, 1e-4);
    EXPECT_EQ(step(first).Real(), 0);
    ExpectWandering(first);
    const struct {
        int32_t step;
        size_t alive;
    } counts[] = {{70, 1}, {71, 2}, {140, 2}, {141, 3}, {201, 3}, {202, 2}, {210, 2}, {211, 3}};
    int32_t at = 1;
    for (const auto& c : counts) {
        h.Step(c.step - at);
        at = c.step;
        SCOPED_TRACE("step " + std::to_string(at));
        EXPECT_EQ(Count(oFireflyFX), c.alive);
        EXPECT_EQ(Exists(firstId), at <= 201);
        for (CInstance* mote : Of(oFireflyFX)) {
            EXPECT_NEAR(x(mote).Real(), 328, 0.15 * 201);
            ExpectWandering(mote);
        }
    }
}

// A firefly fades by 0.005 from 1 and counts its steps; it is drawn added, 16 pixels below
// its position, at its frame, white, at its alpha.
TEST_F(WanderingMotes, AFireflyFadesOverItsLifeAndIsDrawnBelowItself) {
    double fly = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        fly = instance_create(self, other, 200, 100, oFireflyFX).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(FirstBelowZero(1, -0.005), 201);
    const std::vector<double> alphas = Stored(1, -0.005, 200);
    h.Step(200);
    CInstance* mote = h.Find(static_cast<int32_t>(fly));
    ASSERT_NE(mote, nullptr);
    EXPECT_EQ(step(mote).Real(), 200);
    EXPECT_DOUBLE_EQ(image_alpha(mote).Real(), alphas.back());
    const std::vector<DrawCall> draws = SpritesOf(fly);
    ASSERT_EQ(draws.size(), 201u);
    EXPECT_EQ(draws.back().blend, 1);
    EXPECT_EQ(draws.back().args,
              (std::vector<double>{sYellowFirefly, 0, x(mote).Real(), y(mote).Real() + 16, 1, 1, 0,
                                   kWhite, alphas.back()}));
    h.Step();
    EXPECT_FALSE(Exists(fly));
    EXPECT_EQ(BlendInForce(), 0);
}

// Church dust never changes its direction and goes in its 201st step; with graphics setting 3
// it removes itself at creation and is never drawn.
TEST_F(WanderingMotes, ChurchDustDriftsStraightAndIsNeverShownOnTheLowestSetting) {
    double shown = -1, hidden = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        graphic_settings(global) = 1;
        shown = instance_create(self, other, 200, 100, oChurchLightDust).Real();
        graphic_settings(global) = 3;
        hidden = instance_create(self, other, 300, 100, oChurchLightDust).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_FALSE(Exists(hidden));
    EXPECT_TRUE(SpritesOf(hidden).empty());
    CInstance* dust = h.Find(static_cast<int32_t>(shown));
    ASSERT_NE(dust, nullptr);
    ExpectWandering(dust);
    const double sideways = hspeed(dust).Real();
    for (int32_t n = 1; n <= 200; ++n) {
        h.Step();
        ASSERT_EQ(hspeed(dust).Real(), sideways) << "step " << n;
    }
    EXPECT_EQ(step(dust).Real(), 0);
    const std::vector<DrawCall> draws = SpritesOf(shown);
    ASSERT_EQ(draws.size(), 201u);
    EXPECT_EQ(draws.back().args[0], sChurchDust);
    EXPECT_EQ(draws.back().args[3], y(dust).Real() + 16);
    EXPECT_EQ(draws.back().blend, 1);
    h.Step();
    EXPECT_FALSE(Exists(shown));
}

} // namespace
