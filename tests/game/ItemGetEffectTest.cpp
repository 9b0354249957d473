// The show of a collected fragment: the director's timeline step by step, and the course of
// the sparks, the rays and the orbiting motes it releases.
#include "BuiltinRecorder.h"
#include "EffectGame.h"
#include "StoredReals.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var dir("dir"), speed("speed"), direction("direction"), t("t");

constexpr double kAtX = 100.5, kAtY = 200;

class ItemGetEffect : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // The controller only has to be there, for the sound to belong to it.
        game.objects[static_cast<size_t>(oMain)].events.clear();
        game.objects[static_cast<size_t>(oMain)].parent = -1;
    }
    // Boots with `count` directors made at (100.5, 200) in the maker's step.
    std::vector<double> Begin(int count) {
        std::vector<double> made;
        MakeIn(Stage::Step, [&made, count](CInstance* self, CInstance* other) {
            for (int n = 0; n < count; ++n)
                made.push_back(instance_create(self, other, kAtX, kAtY, itemget_fx_boss).Real());
        });
        EXPECT_TRUE(Start());
        WatchBuiltins({"instance_create"});
        h.Step();
        BuiltinCalls().clear();
        return made;
    }
};

TEST_F(ItemGetEffect, TheDirectorPlaysItsTimelineWithOrWithoutTheController) {
    for (const bool controller : {true, false}) {
        SCOPED_TRACE(controller ? "with the controller" : "without it");
        if (controller) Place(oMain, 0, 0);
        const double director = Begin(1).at(0);
        // The objects made in each step of the director, in order.
        std::map<int32_t, std::vector<int32_t>> made;
        int32_t soundAt = 0, goneAt = 0;
        for (int32_t step = 1; step <= 280 && goneAt == 0; ++step) {
            h.Step();
            for (const BuiltinCall& call : BuiltinCalls())
                made[step].push_back(static_cast<int32_t>(call.args.at(2)));
            BuiltinCalls().clear();
            if (soundAt == 0 && Played(sndGetItem) > 0) soundAt = step;
            if (!Exists(director)) goneAt = step;
        }
        EXPECT_EQ(goneAt, 275);
        if (controller) {
            EXPECT_EQ(soundAt, 60);
            EXPECT_EQ(Played(sndGetItem), 1u);
            ASSERT_EQ(SoundPlayers().size(), SoundsPlayed().size());
            EXPECT_EQ(SoundPlayers().back(), id(Of(oMain).at(0)).Real()) << "the controller's";
        } else {
            EXPECT_EQ(Played(sndGetItem), 0u);
        }
        std::vector<int32_t> steps;
        for (const auto& [step, objects] : made)
            steps.push_back(step);
        EXPECT_EQ(steps, (std::vector<int32_t>{6, 11, 16, 21, 26, 76, 81, 86, 91}));
        for (int32_t step : {6, 11, 16, 21, 26})
            EXPECT_EQ(made[step], std::vector<int32_t>{oItemGetFx4});
        // The circle, the eight rays, then one to three sparks.
        const std::vector<int32_t>& burst = made[76];
        ASSERT_GE(burst.size(), 10u);
        EXPECT_EQ(burst[0], oItemGetCircleFx);
        for (size_t n = 1; n <= 8; ++n)
            EXPECT_EQ(burst[n], oItemGetFx2);
        EXPECT_LE(burst.size(), 12u);
        for (size_t n = 9; n < burst.size(); ++n)
            EXPECT_EQ(burst[n], oItemGetFx1);
        for (int32_t step : {81, 86, 91}) {
            EXPECT_GE(made[step].size(), 1u);
            EXPECT_LE(made[step].size(), 3u);
            for (int32_t object : made[step])
                EXPECT_EQ(object, oItemGetFx1);
        }
        StartOver();
    }
}

// The circle 8 left of and 32 above the director (it moves itself by 8 and 8), the rays from
// the director's x without its fraction 16 above it, turned 45 degrees apart in creation
// order; the sparks' y offsets are drawn before their x offsets.
TEST_F(ItemGetEffect, TheBurstPlacesTheCircleTheRaysAndTheSparks) {
    Begin(1);
    h.Step(75);
    BuiltinCalls().clear();
    // Three sparks: the first one 2 below and 2 left of (x, y - 24); then its own draws.
    h.QueueRandom({2, 3, 1, 0.5, 2.5, 0.2, 30});
    h.Step();
    const std::vector<BuiltinCall> calls = BuiltinCalls();
    ASSERT_EQ(calls.size(), 12u);
    EXPECT_EQ(calls[0].args, (std::vector<double>{kAtX - 8, kAtY - 32, oItemGetCircleFx}));
    for (size_t n = 1; n <= 8; ++n)
        EXPECT_EQ(calls[n].args, (std::vector<double>{100, kAtY - 16, oItemGetFx2}));
    EXPECT_EQ(calls[9].args, (std::vector<double>{kAtX - 2, kAtY - 22, oItemGetFx1}));
    CInstance* circle = Of(oItemGetCircleFx).at(0);
    EXPECT_EQ(x(circle).Real(), kAtX);
    EXPECT_EQ(y(circle).Real(), kAtY - 24);
    std::vector<CInstance*> rays = Of(oItemGetFx2);
    std::sort(rays.begin(), rays.end(),
              [](CInstance* a, CInstance* b) { return id(a).Real() < id(b).Real(); });
    ASSERT_EQ(rays.size(), 8u);
    for (size_t n = 0; n < rays.size(); ++n)
        EXPECT_EQ(dir(rays[n]).Real(), 45.0 * static_cast<double>(n));
}

TEST_F(ItemGetEffect, TwoDirectorsBothPlayAndEachSaysSoEveryStepWhileBothExist) {
    const std::vector<double> directors = Begin(2);
    const size_t before = Printed("MORE THAN ONE ITEM GET FX BOSS");
    h.Step(10);
    EXPECT_EQ(Printed("MORE THAN ONE ITEM GET FX BOSS") - before, 20u);
    instance_destroy(Get(directors[1]), Get(directors[1]));
    h.Step(10);
    EXPECT_EQ(Printed("MORE THAN ONE ITEM GET FX BOSS") - before, 20u);
    h.Step(255);
    EXPECT_FALSE(Exists(directors[0]));
}

// From 2 pixels a step it slows by 0.075 a step, stops after 26 steps and runs back toward
// where it started; it turns 3 degrees a step and is gone in its 41st.
TEST_F(ItemGetEffect, ASparkShootsOutStopsAndRunsBack) {
    const double spark = MakeOne(oItemGetFx1, 50, 60, {0.5, 30});
    std::vector<double> out;
    const int32_t gone = stored::StepBelowZero(1, -0.025, false);
    EXPECT_EQ(gone, 41);
    for (int32_t step = 1; step < gone; ++step) {
        h.Step();
        CInstance* made = Get(spark);
        ASSERT_NE(made, nullptr) << "step " << step;
        EXPECT_NEAR(std::abs(speed(made).Real()), std::abs(2 - 0.075 * step), 1e-6);
        EXPECT_EQ(image_angle(made).Real(), 3 * step);
        out.push_back(x(made).Real() - 50);
    }
    EXPECT_GT(out[25], out[0]) << "still going out after 26 steps";
    EXPECT_LT(out.back(), out[26]) << "coming back";
    EXPECT_GT(out.back(), 0) << "not past its start";
    h.Step();
    EXPECT_FALSE(Exists(spark));
}

// The speed eases toward 0 from its own last value, the scale rises quickly to near 1.
TEST_F(ItemGetEffect, ARayDeceleratesGrowsAndFadesInFortyOneSteps) {
    const double ray = MakeOne(oItemGetFx2, 50, 60, {});
    dir(Get(ray)) = 90;
    EXPECT_EQ(image_xscale(Get(ray)).Real(), 0.5);
    EXPECT_EQ(image_speed(Get(ray)).Real(), stored::Real(0.05));
    double spd = 3;
    for (int32_t step = 1; step <= 40; ++step) {
        h.Step();
        CInstance* made = Get(ray);
        ASSERT_NE(made, nullptr) << "step " << step;
        EXPECT_NEAR(speed(made).Real(), spd, 1e-6) << "the speed before this step's update";
        EXPECT_EQ(direction(made).Real(), 90);
        const double k = step / 60.0;
        spd = spd * (1 - (std::exp(k) - 1) / (std::exp(1.0) - 1));
        const double scale = (1 - std::exp(-4 * k)) / (1 - std::exp(-4.0));
        EXPECT_NEAR(image_xscale(made).Real(), scale, 1e-6);
        EXPECT_EQ(image_yscale(made).Real(), image_xscale(made).Real());
        if (step == 1) {
            EXPECT_NEAR(scale, 0.066, 5e-4);
        }
    }
    h.Step();
    EXPECT_FALSE(Exists(ray));
}

// A mote that starts in the first quarter keeps the depth it has until it passes a quarter
// turn, is behind (-1) to three quarters, then in front (-2) through the wrap past a whole
// turn; at 1/60 alpha a step it is gone in its 61st step.
TEST_F(ItemGetEffect, AMoteGoesBehindThenInFrontAsItOrbitsAndFades) {
    // alpha, phase, swing, phase speed, rise
    const double mote = MakeOne(oItemGetFx4, 80, 100, {0.5, 1, 4, 0, 0.1});
    CInstance* made = Get(mote);
    depth(made) = 5;
    EXPECT_EQ(image_alpha(made).Real(), 1);
    EXPECT_NEAR(x(made).Real(), 80 + 28 * std::sin(1.0), 1e-4);
    EXPECT_EQ(vspeed(made).Real(), stored::Real(-0.6));
    const int32_t gone = stored::StepBelowZero(1, -0.005 / 0.3, false);
    EXPECT_EQ(gone, 61);
    for (int32_t step = 1; step < gone; ++step) {
        h.Step();
        made = Get(mote);
        ASSERT_NE(made, nullptr) << "step " << step;
        const double phase = 1 + 0.1 * step;
        EXPECT_NEAR(t(made).Real(), phase, 1e-9);
        const double want = step <= 5 ? 5 : step <= 37 ? -1 : -2; // wraps in step 53
        EXPECT_EQ(depth(made).Real(), want) << "step " << step;
        EXPECT_NEAR(image_xscale(made).Real(), std::cos(phase) * 0.25 + 0.75, 1e-6);
    }
    h.Step();
    EXPECT_FALSE(Exists(mote));
}

} // namespace
