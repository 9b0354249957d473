// The lamps: how each starts, the flicker of its glow on its fixed steps, the depth a glow
// lamp takes from its footing, what each draws in which blend mode, the hanging lamp's swing,
// and which lamps a dark room's darkness layer lights.
#include "EffectGame.h"
#include "support/CaseNames.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), type("type"), rdmvalue("rdmvalue"), rdmvalue2("rdmvalue2"),
    parent("parent"), angle("angle"), angle_speed("angle_speed"), extra_angle("extra_angle");

constexpr double kWhite = 16777215;

class LampGlows : public EffectGame {
  protected:
    // The steps (1-based) of `steps` in which each flicker value was drawn anew.
    struct Rerolls {
        std::vector<int32_t> glow, halo;
    };
    Rerolls WatchFlicker(CInstance* lamp, int32_t steps) {
        Rerolls seen;
        double glow = rdmvalue(lamp).Real(), halo = rdmvalue2(lamp).Real();
        for (int32_t n = 1; n <= steps; ++n) {
            h.Step();
            if (rdmvalue(lamp).Real() != glow) seen.glow.push_back(n);
            if (rdmvalue2(lamp).Real() != halo) seen.halo.push_back(n);
            glow = rdmvalue(lamp).Real();
            halo = rdmvalue2(lamp).Real();
        }
        return seen;
    }
    // The lamp's sprite draws of the last drawn frame.
    std::vector<DrawCall> LastFrame(CInstance* lamp) const {
        std::vector<DrawCall> calls;
        const int32_t last = DrawCalls().empty() ? 0 : DrawCalls().back().frame;
        for (const DrawCall& c : CallsIn(id(lamp).Real(), last))
            if (c.kind == DrawCall::Kind::Sprite) calls.push_back(c);
        return calls;
    }
    static void ExpectDraw(const DrawCall& c, double sprite, double frame, double dx, double dy,
                           double scale, double alpha, int32_t blend) {
        EXPECT_EQ(c.args.at(0), sprite);
        EXPECT_EQ(c.args.at(1), frame);
        EXPECT_FLOAT_EQ(c.args.at(2), dx);
        EXPECT_FLOAT_EQ(c.args.at(3), dy);
        EXPECT_FLOAT_EQ(c.args.at(4), scale);
        EXPECT_FLOAT_EQ(c.args.at(5), scale);
        EXPECT_EQ(c.args.at(7), kWhite);
        EXPECT_FLOAT_EQ(c.args.at(8), alpha);
        EXPECT_EQ(c.blend, blend);
    }
};

struct StartCase {
    const char* what;
    int32_t object;
    double dx, scale, type, depth;
};

class LampStarts : public LampGlows, public ::testing::WithParamInterface<StartCase> {};

// clang-format off
const StartCase kStarts[] = {
    {"WaterLamp", oWaterLamp, 0, 1, 0, 1},
    {"Stage2Lamp", stage2_lamp, 0, 1, 1, 1},
    {"SmallLamp", oLampSmall, 0.5, 0.66, 1, 1},
    {"BurialLight", oRovaBurialLight, 0.5, 0.66, 1, 1},
    {"CinderLamp", oCinderLamp, 0, 1, 1, 1},
    {"HangingLamp", UndergroundLamp, 8, 1, 2, 1},
};
// clang-format on

// Each lamp's start, and its flicker: the glow drawn anew on steps 1, 6, 11, ... and the halo
// on steps 1, 9, 17, ...; nothing under any of them, so each glow lamp hangs behind.
TEST_P(LampStarts, ItStartsAtItsPlaceAndFlickersOnItsSteps) {
    const StartCase& c = GetParam();
    Place(c.object, 100, 100);
    ASSERT_TRUE(Start());
    CInstance* lamp = Of(c.object).at(0);
    EXPECT_FLOAT_EQ(x(lamp).Real(), 100 + c.dx);
    EXPECT_EQ(y(lamp).Real(), 100);
    EXPECT_FLOAT_EQ(image_xscale(lamp).Real(), c.scale);
    EXPECT_FLOAT_EQ(image_yscale(lamp).Real(), c.scale);
    EXPECT_FLOAT_EQ(image_alpha(lamp).Real(), 0.5);
    EXPECT_EQ(type(lamp).Real(), c.type);
    EXPECT_EQ(step(lamp).Real(), 0);
    EXPECT_GE(rdmvalue(lamp).Real(), 0);
    EXPECT_LT(rdmvalue(lamp).Real(), 0.5);
    EXPECT_GE(rdmvalue2(lamp).Real(), 0);
    EXPECT_LT(rdmvalue2(lamp).Real(), 0.2);
    const Rerolls seen = WatchFlicker(lamp, 20);
    EXPECT_EQ(seen.glow, (std::vector<int32_t>{1, 6, 11, 16}));
    EXPECT_EQ(seen.halo, (std::vector<int32_t>{1, 9, 17}));
    EXPECT_EQ(step(lamp).Real(), 20);
    EXPECT_EQ(image_index(lamp).Real(), c.type);
    EXPECT_EQ(depth(lamp).Real(), c.depth);
}

INSTANTIATE_TEST_SUITE_P(Cases, LampStarts, ::testing::ValuesIn(kStarts), NameByWhat());

// A glow lamp with a block or a platform 8 pixels below it draws in front of the player, any
// other behind, and the test is made anew every step; the lantern keeps its depth.
TEST_F(LampGlows, AGlowLampsDepthFollowsItsFootingEveryStep) {
    Place(stage2_lamp, 100, 100);
    Place(oSolid, 94, 110);
    Place(oLampSmall, 200, 100);
    Place(oPlatform, 194, 110);
    Place(stage2_lamp, 300, 100);
    Place(oWaterLamp, 400, 100);
    Place(oSolid, 394, 120);
    ASSERT_TRUE(Start());
    h.Step();
    const std::vector<CInstance*> lamps = Of(stage2_lamp);
    ASSERT_EQ(lamps.size(), 2u);
    CInstance* onBlock = x(lamps[0]).Real() == 100 ? lamps[0] : lamps[1];
    CInstance* floating = onBlock == lamps[0] ? lamps[1] : lamps[0];
    EXPECT_EQ(depth(onBlock).Real(), -1);
    EXPECT_EQ(depth(Of(oLampSmall).at(0)).Real(), -1);
    EXPECT_EQ(depth(floating).Real(), 1);
    EXPECT_EQ(depth(Of(oWaterLamp).at(0)).Real(), 1);

    // Carried away from its block and onto another.
    y(onBlock) = 300;
    y(floating) = 102;
    x(floating) = 100;
    h.Step();
    EXPECT_EQ(depth(onBlock).Real(), 1);
    EXPECT_EQ(depth(floating).Real(), -1);
}

// A glow lamp's draw: the halo at a quarter of its alpha, larger by rdmvalue2, then its glow
// twice, the second larger by rdmvalue, all added; normal blending after.
TEST_F(LampGlows, ASmallLampDrawsItsHaloAndTwoGlowPassesAdded) {
    Place(oLampSmall, 100, 100);
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* lamp = Of(oLampSmall).at(0);
    const double halo = 0.66 + rdmvalue2(lamp).Real(), glow = 0.66 + rdmvalue(lamp).Real();
    const std::vector<DrawCall> calls = LastFrame(lamp);
    ASSERT_EQ(calls.size(), 3u);
    ExpectDraw(calls[0], sprite169, 0, 100.5, 100, halo, 0.125, 1);
    ExpectDraw(calls[1], sLampShine, 1, 100.5, 100, 0.66, 0.5, 1);
    ExpectDraw(calls[2], sLampShine, 1, 100.5, 100, glow, 0.5, 1);
    EXPECT_EQ(BlendInForce(), 0);

    // A creator that scales the lamp through image_yscale scales all of it from the next step.
    image_yscale(lamp) = 2;
    image_xscale(lamp) = 5;
    h.Step();
    EXPECT_FLOAT_EQ(image_xscale(lamp).Real(), 2);
}

// The lantern: the halo behind it in normal blending, its body, the glow added at its window
// (8, 11), then its front over the glow.
TEST_F(LampGlows, TheLanternDrawsItsGlowBetweenItsBodyAndItsFront) {
    Place(oWaterLamp, 100, 100);
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* lamp = Of(oWaterLamp).at(0);
    const double halo = 1 + rdmvalue2(lamp).Real(), glow = 1 + rdmvalue(lamp).Real();
    const std::vector<DrawCall> calls = LastFrame(lamp);
    ASSERT_EQ(calls.size(), 5u);
    ExpectDraw(calls[0], sprite169, 0, 108, 111, halo, 0.125, 0);
    ExpectDraw(calls[1], sWaterLamp, 0, 100, 100, 1, 1, 0);
    ExpectDraw(calls[2], sLampShine, 0, 108, 111, 1, 0.5, 1);
    ExpectDraw(calls[3], sLampShine, 0, 108, 111, glow, 0.5, 1);
    ExpectDraw(calls[4], sWaterLamp, 1, 100, 100, 1, 1, 0);
}

// The cinder lamp: its picture 4 pixels low at full alpha, then over its flame at (8, 11) the
// halo at a quarter and the glow at half of its alpha.
TEST_F(LampGlows, TheCinderLampDrawsItsCandleThenAFainterGlow) {
    Place(oCinderLamp, 100, 100);
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* lamp = Of(oCinderLamp).at(0);
    const double halo = 1 + rdmvalue2(lamp).Real(), glow = 1 + rdmvalue(lamp).Real();
    const std::vector<DrawCall> calls = LastFrame(lamp);
    ASSERT_EQ(calls.size(), 4u);
    ExpectDraw(calls[0], sArsonistCandle, 0, 100, 104, 1, 1, 0);
    ExpectDraw(calls[1], sprite169, 0, 108, 111, halo, 0.125, 1);
    ExpectDraw(calls[2], sLampShine, 1, 108, 111, 1, 0.25, 1);
    ExpectDraw(calls[3], sLampShine, 1, 108, 111, glow, 0.25, 1);
    EXPECT_EQ(BlendInForce(), 0);
}

// The hanging lamp stays still until pushed; a push of 30 is a speed of 10 degrees a step,
// the swing never passes the horizontal, and the glow hangs 32 pixels down the lamp.
TEST_F(LampGlows, AHangingLampSwingsOnlyWhenPushedAndNeverPastTheHorizontal) {
    Place(UndergroundLamp, 100, 100);
    ASSERT_TRUE(Start());
    CInstance* lamp = Of(UndergroundLamp).at(0);
    h.Step(30);
    EXPECT_EQ(angle(lamp).Real(), 0);
    EXPECT_EQ(angle_speed(lamp).Real(), 0);

    extra_angle(lamp) = 30;
    h.Step();
    EXPECT_FLOAT_EQ(angle_speed(lamp).Real(), 10);
    EXPECT_EQ(angle(lamp).Real(), 0) << "the speed moves it from the next step";
    EXPECT_EQ(extra_angle(lamp).Real(), 0);
    h.Step();
    EXPECT_FLOAT_EQ(angle(lamp).Real(), 10);
    EXPECT_FLOAT_EQ(image_angle(lamp).Real(), 10);

    // A hard push: it stops at the limit and comes back at the same speed reversed.
    extra_angle(lamp) = 600;
    bool bounced = false;
    for (int32_t n = 0; n < 400; ++n) {
        h.Step();
        const double at = angle(lamp).Real(), speed = angle_speed(lamp).Real();
        ASSERT_LE(std::abs(at), 90) << "step " << n;
        if (at == 90) { EXPECT_LT(speed, 0) << "step " << n; }
        if (at == -90) { EXPECT_GT(speed, 0) << "step " << n; }
        bounced = bounced || std::abs(at) == 90;
    }
    EXPECT_TRUE(bounced);

    // The glow's centre, 32 pixels down the lamp from its pivot.
    angle(lamp) = 90;
    angle_speed(lamp) = 0;
    h.Step();
    const double a = angle(lamp).Real() * M_PI / 180;
    const double gx = 108 - 32 * std::cos(a + M_PI / 2), gy = 100 + 32 * std::sin(a + M_PI / 2);
    const std::vector<DrawCall> calls = LastFrame(lamp);
    ASSERT_EQ(calls.size(), 6u);
    for (int32_t frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(calls[static_cast<size_t>(frame)].args.at(1), frame);
        EXPECT_EQ(calls[static_cast<size_t>(frame)].blend, 0);
    }
    EXPECT_EQ(calls[3].args.at(0), sprite169);
    EXPECT_NEAR(calls[3].args.at(2), gx, 1e-3);
    EXPECT_NEAR(calls[3].args.at(3), gy, 1e-3);
    EXPECT_FLOAT_EQ(calls[4].args.at(8), 0.5) << "the glow at the lamp's full alpha";
    EXPECT_EQ(calls[5].blend, 1);
}

// The darkness layer lights the lamps present when it starts; a lamp made later glows but
// lights nothing, while the scene light brings its own light wherever it is made.
TEST_F(LampGlows, OnlyLampsPresentAtTheDarknessStartAndTheSceneLightGetALight) {
    Place(stage2_lamp, 100, 100);
    Place(oWaterLamp, 200, 100);
    Place(oCinderLamp, 300, 100);
    double late = -1, scene = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        Call(vtl_Script_lightnessInit, self, other);
        late = instance_create(self, other, 150, 150, oLampSmall).Real();
        scene = instance_create(self, other, 250, 150, oRovaBurialLight).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    std::vector<double> lit;
    for (CInstance* light : Of(parent_lightsource))
        lit.push_back(parent(light).Real());
    const double early = id(Of(stage2_lamp).at(0)).Real(),
                 lantern = id(Of(oWaterLamp).at(0)).Real();
    ASSERT_EQ(lit.size(), 3u);
    EXPECT_EQ(std::count(lit.begin(), lit.end(), early), 1);
    EXPECT_EQ(std::count(lit.begin(), lit.end(), lantern), 1);
    EXPECT_EQ(std::count(lit.begin(), lit.end(), scene), 1);
    EXPECT_EQ(std::count(lit.begin(), lit.end(), late), 0);
}

} // namespace
