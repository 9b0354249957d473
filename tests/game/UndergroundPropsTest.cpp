// The smoke vents and the underground grass: a vent's burst of seven puffs every 800 steps,
// rising from its bottom edge on the ground and sinking from its top under a ceiling; the
// grass spawners, which leave their blades and one controller and go; the controller's draw.
#include "EffectGame.h"

#include <set>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), angle2("angle2"), type("type"), xstart("xstart"), ystart("ystart"),
    direction("direction"), speed("speed");

using UndergroundProps = EffectGame;

// A vent set to 15 puffs on its first step, then every 15 steps to the 91st of its cycle,
// rests to the 800th, and starts again: seven puffs a cycle.
TEST_F(UndergroundProps, AVentPuffsSevenTimesAnEightHundredStepCycle) {
    PlaceWith(smoke_geyser, 100, 100, [](CInstance* self, CInstance*) { step(self) = 15; });
    Place(oSolid, 100, 116);
    ASSERT_TRUE(Start());
    std::set<double> seen;
    std::vector<int32_t> puffedAt;
    for (int32_t n = 1; n <= 900; ++n) {
        h.Step();
        for (CInstance* puff : Of(oSmokeCloud2))
            if (seen.insert(id(puff).Real()).second) puffedAt.push_back(n);
    }
    EXPECT_EQ(puffedAt,
              (std::vector<int32_t>{1, 16, 31, 46, 61, 76, 786, 801, 816, 831, 846, 861, 876}));
}

// On the ground a puff starts at the vent's bottom edge and rises; under a ceiling it starts
// at the vent's top and sinks; either way within 8 pixels and 8 degrees of the middle, at 0.05
// to 0.1 a step, at depth 1. The ground is looked for anew for every puff.
TEST_F(UndergroundProps, APuffRisesFromTheGroundAndSinksFromACeiling) {
    PlaceWith(smoke_geyser, 100, 100, [](CInstance* self, CInstance*) { step(self) = 0; });
    Place(oSolid, 100, 116);
    PlaceWith(smoke_geyser, 300, 100, [](CInstance* self, CInstance*) { step(self) = 0; });
    Place(oSolid, 300, 84);
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(Count(oSmokeCloud2), 2u);
    for (CInstance* puff : Of(oSmokeCloud2)) {
        const bool ground = xstart(puff).Real() < 200;
        const double vent = ground ? 100 : 300;
        EXPECT_GT(xstart(puff).Real(), vent - 8);
        EXPECT_LT(xstart(puff).Real(), vent + 8);
        EXPECT_EQ(ystart(puff).Real(), ground ? 116 : 100);
        const double heading = ground ? 90 : 270;
        EXPECT_GT(direction(puff).Real(), heading - 8);
        EXPECT_LT(direction(puff).Real(), heading + 8);
        EXPECT_GE(speed(puff).Real(), 0.05);
        EXPECT_LT(speed(puff).Real(), 0.1);
        EXPECT_EQ(depth(puff).Real(), 1);
    }

    // The ground vent's floor taken away: its next puff sinks from its top.
    for (CInstance* block : Of(oSolid))
        if (y(block).Real() == 116) x(block) = 600;
    h.Step(15);
    std::vector<CInstance*> puffs = Of(oSmokeCloud2);
    ASSERT_EQ(puffs.size(), 4u);
    int32_t sinking = 0;
    for (CInstance* puff : puffs)
        if (direction(puff).Real() > 180) ++sinking;
    EXPECT_EQ(sinking, 3);
}

// Three spawners leave six blades, 16 and 32 pixels along and 16 down from each, one
// controller at (0, 0), and no spawner; the controller draws a static tuft 32 pixels above
// each blade and then the blade.
TEST_F(UndergroundProps, SpawnersLeaveTheirBladesAndOneControllerWhichDrawsThem) {
    Place(oUndergroundGrassSpawner, 100, 100);
    Place(oUndergroundGrassSpawner, 200, 100);
    Place(oUndergroundGrassSpawner, 300, 200);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Count(oUndergroundGrassSpawner), 0u);
    ASSERT_EQ(Count(oUndergroundGrassController), 1u);
    CInstance* controller = Of(oUndergroundGrassController)[0];
    EXPECT_EQ(x(controller).Real(), 0);
    EXPECT_EQ(y(controller).Real(), 0);
    std::set<std::pair<double, double>> at;
    for (CInstance* blade : Of(oUndergroundGrassProp)) {
        at.emplace(x(blade).Real(), y(blade).Real());
        EXPECT_EQ(angle2(blade).Real(), 0);
        EXPECT_FLOAT_EQ(image_xscale(blade).Real(), 0.1625);
        EXPECT_FLOAT_EQ(image_yscale(blade).Real(), 0.216666666666667);
    }
    EXPECT_EQ(at, (std::set<std::pair<double, double>>{
                      {116, 116}, {132, 116}, {216, 116}, {232, 116}, {316, 216}, {332, 216}}));

    h.Step();
    std::set<double> blades;
    for (CInstance* blade : Of(oUndergroundGrassProp)) {
        blades.insert(id(blade).Real());
        EXPECT_EQ(sprite_index(blade).Real(), sGrassTest4);
        EXPECT_GE(type(blade).Real(), 1);
        EXPECT_LE(type(blade).Real(), 8);
        EXPECT_EQ(image_index(blade).Real(), type(blade).Real());
        EXPECT_EQ(depth(blade).Real(), 1);
    }
    const int32_t frame = DrawCalls().back().frame;
    std::vector<DrawCall> draws;
    for (const DrawCall& c : DrawCalls())
        if (c.frame == frame && c.kind == DrawCall::Kind::Sprite && blades.count(c.self) > 0)
            draws.push_back(c);
    ASSERT_EQ(draws.size(), 12u);
    for (size_t n = 0; n < draws.size(); n += 2) {
        CInstance* blade = Get(draws[n].self);
        ASSERT_EQ(draws[n + 1].self, draws[n].self);
        EXPECT_EQ(draws[n].args.at(0), sUndergroundStaticGrass);
        EXPECT_EQ(draws[n].args.at(1), type(blade).Real());
        EXPECT_EQ(draws[n].args.at(2), x(blade).Real());
        EXPECT_EQ(draws[n].args.at(3), y(blade).Real() - 32);
        EXPECT_EQ(draws[n].args.at(6), 0);
        EXPECT_EQ(draws[n + 1].args.at(0), sGrassTest4);
        EXPECT_EQ(draws[n + 1].args.at(3), y(blade).Real());
        EXPECT_FLOAT_EQ(draws[n + 1].args.at(6), image_angle(blade).Real());
        EXPECT_FLOAT_EQ(draws[n + 1].args.at(8), 1);
    }
}

} // namespace
