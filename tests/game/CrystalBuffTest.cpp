// The crystal item's show: the seeds that keep their places around the player for sixty steps
// and then stay, grow, turn and fade; the spawner that follows the player and then sets off
// three pairs of flashes from where it stopped (and waits while there is no player); the
// flashes' life and the draws.
#include "EffectGame.h"
#include "StoredReals.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), mama("mama"), xx("xx"), yy("yy");

constexpr double kWhite = 16777215;

using CrystalBuff = EffectGame;

// The spawner keeps 24 pixels above the walking player through its sixtieth step, then stays;
// its pairs of flashes come at steps 60, 65 and 70 at fixed offsets from it, and it goes at 70.
TEST_F(CrystalBuff, TheSpawnerFollowsThePlayerForSixtyStepsThenSetsOffThreePairsOfFlashes) {
    Place(oPlayer, 100, 200);
    double spawner = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        spawner = instance_create(self, other, 100, 200, oCrystalBuffFxBoss).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* player = Of(oPlayer).at(0);
    const struct {
        int32_t step;
        double dx1, dy1, dx2, dy2;
    } pairs[] = {{60, 38, -18, -38, 26}, {65, 36, -20, -36, 28}, {70, 34, -22, -34, 30}};
    double sx = 0, sy = 0;
    size_t flashes = 0;
    for (int32_t n = 1; n <= 70; ++n) {
        x(player) = x(player).Real() + 1;
        y(player) = y(player).Real() - 0.5;
        h.Step();
        SCOPED_TRACE("step " + std::to_string(n));
        ASSERT_EQ(Exists(spawner), n < 70);
        if (n <= 60) {
            sx = x(player).Real();
            sy = y(player).Real() - 24;
        }
        if (n < 70) {
            CInstance* fx = h.Find(static_cast<int32_t>(spawner));
            EXPECT_EQ(x(fx).Real(), sx);
            EXPECT_EQ(y(fx).Real(), sy);
        }
        std::vector<CInstance*> made = Of(oCrystalBuffFx2);
        std::sort(made.begin(), made.end(),
                  [](CInstance* a, CInstance* b) { return id(a).Real() < id(b).Real(); });
        bool burst = false;
        for (const auto& pair : pairs) {
            if (pair.step != n) continue;
            burst = true;
            ASSERT_EQ(made.size(), flashes + 2);
            EXPECT_EQ(x(made[flashes]).Real(), sx + pair.dx1);
            EXPECT_EQ(y(made[flashes]).Real(), sy + pair.dy1);
            EXPECT_EQ(x(made[flashes + 1]).Real(), sx + pair.dx2);
            EXPECT_EQ(y(made[flashes + 1]).Real(), sy + pair.dy2);
            flashes += 2;
        }
        if (!burst) {
            EXPECT_EQ(made.size(), flashes);
        }
    }
    EXPECT_EQ(flashes, 6u);
}

// While no player exists the whole step does nothing: the count stays, nothing is released,
// and the spawner waits; a player that appears sets it going from where it stopped.
TEST_F(CrystalBuff, WithoutAPlayerTheSpawnerWaits) {
    double spawner = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        spawner = instance_create(self, other, 100, 200, oCrystalBuffFxBoss).Real();
    });
    ASSERT_TRUE(Start());
    h.Step(80);
    CInstance* fx = h.Find(static_cast<int32_t>(spawner));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(step(fx).Real(), 0);
    EXPECT_EQ(x(fx).Real(), 100);
    EXPECT_EQ(Count(oCrystalBuffFx2), 0u);
    CInstance* any = h.Instances().front();
    instance_create(any, any, 50, 50, oPlayer);
    h.Step(60);
    EXPECT_EQ(Count(oCrystalBuffFx2), 2u);
    h.Step(10);
    EXPECT_FALSE(Exists(spawner));
}

// Seeds keep their offsets from the player in the steps that begin with their count below 60
// (the player walks on), then stay; they grow by 0.005 and turn by a quarter degree a step on
// their first frame, fade from step 76 and go in step 95, by then at scale 1.475 and turned
// 23.75 degrees. A seed whose player is gone stops following at once but keeps its timetable.
TEST_F(CrystalBuff, SeedsKeepToThePlayerForSixtyStepsThenStayGrowTurnAndFade) {
    Place(oPlayer, 100, 200);
    Place(oPlayer, 400, 200);
    const double offsets[][2] = {{0, -64}, {0, 24}, {40, 0}, {-40, 0}, {40, -40}, {-40, -40}};
    std::vector<double> seeds;
    double orphan = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const auto& offset : offsets) {
            const Value seed =
                instance_create(self, other, 100 + offset[0], 200 + offset[1], oCrystalBuffFx1);
            xx(seed) = offset[0];
            yy(seed) = offset[1];
            seeds.push_back(seed.Real());
        }
        const Value seed = instance_create(self, other, 400, 140, oCrystalBuffFx1);
        xx(seed) = 0;
        yy(seed) = -60;
        orphan = seed.Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* player = nullptr;
    double secondPlayer = -1;
    for (CInstance* found : Of(oPlayer)) {
        if (x(found).Real() == 100)
            player = found;
        else
            secondPlayer = id(found).Real();
    }
    ASSERT_NE(player, nullptr);
    for (const double seed : seeds)
        EXPECT_EQ(mama(h.Find(static_cast<int32_t>(seed))).Real(), id(player).Real());
    EXPECT_EQ(mama(h.Find(static_cast<int32_t>(orphan))).Real(), secondPlayer);
    const int32_t lastStep = 75 + stored::StepBelowZero(1, -0.05, true);
    ASSERT_EQ(lastStep, 95);
    double px = 0, py = 0, scale = 1, turn = 0, orphanX = 400;
    for (int32_t n = 1; n <= lastStep; ++n) {
        // The second player walks too, and is gone from step 10 on.
        CInstance* second = h.Find(static_cast<int32_t>(secondPlayer));
        if (n == 10)
            instance_destroy(second, second);
        else if (n < 10)
            x(second) = x(second).Real() + 2;
        if (n < 10) orphanX += 2;
        x(player) = x(player).Real() + 1;
        y(player) = y(player).Real() + 0.5;
        h.Step();
        SCOPED_TRACE("step " + std::to_string(n));
        if (n <= 60) {
            px = x(player).Real();
            py = y(player).Real();
        }
        scale = stored::Add(scale, 0.005);
        turn = stored::Add(turn, 0.25);
        for (size_t i = 0; i < seeds.size(); ++i) {
            CInstance* seed = h.Find(static_cast<int32_t>(seeds[i]));
            ASSERT_EQ(seed != nullptr, n < lastStep);
            if (seed == nullptr) continue;
            EXPECT_EQ(x(seed).Real(), px + offsets[i][0]);
            EXPECT_EQ(y(seed).Real(), py + offsets[i][1]);
            EXPECT_EQ(image_index(seed).Real(), 0);
            EXPECT_EQ(image_xscale(seed).Real(), scale);
            EXPECT_EQ(image_yscale(seed).Real(), scale);
            EXPECT_EQ(image_angle(seed).Real(), turn);
            if (n <= 75) {
                EXPECT_EQ(image_alpha(seed).Real(), 1);
            }
        }
        CInstance* alone = h.Find(static_cast<int32_t>(orphan));
        ASSERT_EQ(alone != nullptr, n < lastStep);
        if (alone != nullptr) {
            EXPECT_EQ(x(alone).Real(), orphanX);
            EXPECT_EQ(y(alone).Real(), 140);
        }
    }
    EXPECT_NEAR(scale, 1.475, 1e-5);
    EXPECT_NEAR(turn, 23.75, 1e-5);
}

// A flash stays where it was made on its first frame and goes in step 34; seeds are drawn with
// smooth filtering and flashes without, both added, white, at their own figure.
TEST_F(CrystalBuff, FlashesFadeForThirtyFourStepsAndBothAreDrawnAdded) {
    Place(oPlayer, 60, 60);
    double seed = -1, flash = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        seed = instance_create(self, other, 60, 60, oCrystalBuffFx1).Real();
        flash = instance_create(self, other, 120, 60, oCrystalBuffFx2).Real();
    });
    ASSERT_TRUE(Start());
    h.Step(2);
    using K = DrawCall::Kind;
    const struct {
        double instance;
        std::vector<K> kinds;
        size_t sprite;
    } cases[] = {
        {seed, {K::Interpolation, K::Blend, K::Sprite, K::Blend, K::Interpolation}, 2},
        {flash, {K::Blend, K::Sprite, K::Blend}, 1},
    };
    for (const auto& c : cases) {
        CInstance* fx = h.Find(static_cast<int32_t>(c.instance));
        ASSERT_NE(fx, nullptr);
        const std::vector<DrawCall> calls = CallsIn(c.instance, 2);
        std::vector<K> kinds;
        for (const DrawCall& call : calls)
            kinds.push_back(call.kind);
        ASSERT_EQ(kinds, c.kinds);
        EXPECT_EQ(calls[c.sprite].blend, 1);
        EXPECT_EQ(calls[c.sprite].args,
                  (std::vector<double>{sCrystalSeedFx, 0, x(fx).Real(), y(fx).Real(),
                                       image_xscale(fx).Real(), image_yscale(fx).Real(),
                                       image_angle(fx).Real(), kWhite, image_alpha(fx).Real()}));
    }
    const int32_t life = stored::StepBelowZero(1, -0.03, true);
    ASSERT_EQ(life, 34);
    h.Step(life - 2);
    CInstance* fx = h.Find(static_cast<int32_t>(flash));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(x(fx).Real(), 120);
    EXPECT_EQ(image_index(fx).Real(), 0);
    EXPECT_EQ(image_xscale(fx).Real(), 1);
    h.Step();
    EXPECT_FALSE(Exists(flash));
}

} // namespace
