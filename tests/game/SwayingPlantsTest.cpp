// The swaying plants and their controllers: a plant's start and look, its bend when a body
// moves through it fast enough (the player and its shots above 1 either way, an enemy at any
// speed), the 60-step lock after a bend, the courtyard flower's petals, the low graphics
// setting, and what each controller draws of its plants.
#include "BareObjects.h"
#include "EffectGame.h"
#include "support/CaseNames.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var angle("angle"), r("r"), step("step"), spd("spd"), extra_angle("extra_angle"),
    can_tween("can_tween"), type("type"), angle2("angle2"), species("species"),
    endValue("endValue"), obj("obj"), graphic_settings("graphic_settings");

constexpr int32_t kAway = 500; // where a mover stands when it is not in the plants

class SwayingPlants : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // The movers as plain 16 x 16 boxes centred on their position.
        const int32_t box = AddSprite("sPlantTestBox", 16, 16, 8, 8);
        for (int32_t mover : {oPlayer, oEnemy, oPlayerProjectile}) {
            MakeBare(game, mover);
            qfpack::Object& o = game.objects[static_cast<size_t>(mover)];
            o.spriteWord = static_cast<uint32_t>(box);
            o.mask = -1;
            o.persistent = false;
        }
        room.width = 1000;
        room.height = 1000;
    }
    // A plant made as the generators make it: its mount angle and (in the forest) its species
    // set right after its create event.
    static double Plant(CInstance* self, CInstance* other, int32_t object, double at_x, double at_y,
                        double mount, const char* kind = "grass") {
        const Value plant = instance_create(self, other, at_x, at_y, object);
        angle2(plant) = mount;
        if (object == oForestProp) species(plant) = kind;
        return plant.Real();
    }
    // Puts the first instance of `mover` at (at_x, at_y) with horizontal speed `speed`.
    void Move(int32_t mover, double at_x, double at_y, double speed) {
        CInstance* m = Of(mover).at(0);
        x(m) = at_x;
        y(m) = at_y;
        x_vel(m) = speed;
    }
};

// A plant's start: its lean, sway, phase and period drawn in that order, settled 6 to 14
// pixels down; one step later its look.
TEST_F(SwayingPlants, APlantStartsFromItsDrawsAndTakesItsLookAStepLater) {
    double grass = -1, flower = -1, courtyard = -1;
    MakeIn(Stage::Create, [&](CInstance* self, CInstance* other) {
        graphic_settings(global) = 1;
        h.QueueRandom({8, 2, 4, 500, 10, 3});
        grass = Plant(self, other, oForestProp, 100, 100, 0);
        flower = Plant(self, other, oForestProp, 200, 100, 0, "flower");
        courtyard = Plant(self, other, oCourtyardProp, 300, 100, 0);
    });
    ASSERT_TRUE(Start());
    CInstance* g = Get(grass);
    EXPECT_EQ(angle(g).Real(), 6);
    EXPECT_EQ(r(g).Real(), 9);
    EXPECT_EQ(step(g).Real(), 500);
    EXPECT_EQ(extra_angle(g).Real(), 0);
    EXPECT_EQ(can_tween(g).Real(), 1);
    EXPECT_EQ(spd(g).Real(), 60);
    EXPECT_EQ(y(g).Real(), 109);
    EXPECT_FLOAT_EQ(image_xscale(g).Real(), 0.325);
    EXPECT_FLOAT_EQ(image_yscale(g).Real(), 0.325);
    EXPECT_FLOAT_EQ(image_xscale(Get(courtyard)).Real(), 0.25);
    EXPECT_EQ(Printed("hello"), 1u) << "the courtyard flower greets once";

    h.Step();
    EXPECT_EQ(sprite_index(g).Real(), sGrassTest3);
    EXPECT_GE(type(g).Real(), 1);
    EXPECT_LE(type(g).Real(), 8);
    EXPECT_EQ(sprite_index(Get(flower)).Real(), sFlowerTest);
    EXPECT_LE(type(Get(flower)).Real(), 4);
    EXPECT_EQ(sprite_index(Get(courtyard)).Real(), sFlowerTest2);
    EXPECT_LE(type(Get(courtyard)).Real(), 4);
    // The sway: the bend, the lean and the sine of the phase over the period.
    EXPECT_EQ(step(g).Real(), 501);
    EXPECT_NEAR(image_angle(g).Real(), 6 + 9 * std::sin(501.0 / 60), 1e-4);
    EXPECT_EQ(image_index(g).Real(), type(g).Real());
}

// The player walking right at 2 through a plant bends it to -45 over 10 steps, after which it
// straightens a degree a step; passing again within 60 steps, from either side, does nothing.
TEST_F(SwayingPlants, ThePlayerBendsAPlantOnceAndItStraightensAgain) {
    Place(oPlayer, kAway, kAway);
    double plant = -1;
    MakeIn(Stage::Create, [&](CInstance* self, CInstance* other) {
        graphic_settings(global) = 1;
        plant = Plant(self, other, oForestProp, 100, 100, 0);
    });
    ASSERT_TRUE(Start());
    h.Step();
    Move(oPlayer, 100, 100, 2);
    std::vector<double> bend;
    for (int32_t n = 0; n < 70; ++n) {
        if (n == 20) Move(oPlayer, 100, 100, -2); // back the other way, within the lock
        if (n == 30) Move(oPlayer, kAway, kAway, 0);
        h.Step();
        bend.push_back(extra_angle(Get(plant)).Real());
    }
    // Each step the tween writes its eased value first and the plant then pulls it a degree
    // back: ten writes down to -45, then the pull alone, 45 degrees in 45 steps.
    // (The push is met in the first recorded step; the tween starts writing in the next.)
    EXPECT_EQ(bend[0], 0);
    for (int32_t k = 1; k <= 10; ++k)
        EXPECT_NEAR(bend[static_cast<size_t>(k)], -45 * std::sqrt(k / 10.0) + 1, 1e-3) << k;
    for (size_t n = 11; n <= 54; ++n)
        EXPECT_EQ(bend[n], bend[n - 1] + 1) << n;
    for (size_t n = 54; n < bend.size(); ++n)
        EXPECT_EQ(bend[n], 0) << n;
    EXPECT_EQ(Count(oTween), 0u);
}

struct PushCase {
    const char* what;
    int32_t mover;
    double speed;
    double bend; // the tween's end; 0: no bend
};

class PlantPushes : public SwayingPlants, public ::testing::WithParamInterface<PushCase> {};

// clang-format off
const PushCase kPushes[] = {
    {"PlayerSlow", oPlayer, 0.5, 0},
    {"PlayerAtOne", oPlayer, 1, 0},
    {"PlayerAtMinusOne", oPlayer, -1, 0},
    {"PlayerFastLeft", oPlayer, -1.5, 45},
    {"EnemySlow", oEnemy, 0.5, -45},
    {"EnemySlowLeft", oEnemy, -0.25, 45},
    {"EnemyStill", oEnemy, 0, 0},
    {"ShotFast", oPlayerProjectile, 3, -45},
    {"ShotAtOne", oPlayerProjectile, 1, 0},
};
// clang-format on

// What bends a plant, and which way: a bend is one tween of the plant's extra_angle from 0 to
// 45 away from the mover's heading, over 10 steps, and locks the plant for 60 steps.
TEST_P(PlantPushes, ItBendsOnlyForAFastEnoughMover) {
    const PushCase& c = GetParam();
    Place(c.mover, kAway, kAway);
    double plant = -1;
    MakeIn(Stage::Create, [&](CInstance* self, CInstance* other) {
        graphic_settings(global) = 1;
        plant = Plant(self, other, oUndergroundGrassProp, 100, 100, 0);
    });
    ASSERT_TRUE(Start());
    h.Step();
    Move(c.mover, 100, 90, c.speed);
    h.Step();
    CInstance* p = Get(plant);
    if (c.bend == 0) {
        EXPECT_EQ(Count(oTween), 0u);
        EXPECT_EQ(can_tween(p).Real(), 1);
        return;
    }
    ASSERT_EQ(Count(oTween), 1u);
    CInstance* tween = Of(oTween)[0];
    EXPECT_EQ(endValue(tween).Real(), c.bend);
    EXPECT_EQ(obj(tween).Real(), plant);
    EXPECT_EQ(can_tween(p).Real(), 0);
    EXPECT_EQ(alarm(p)[1].Real(), 60);
    Move(c.mover, kAway, kAway, 0);
    h.Step(59);
    EXPECT_EQ(can_tween(p).Real(), 0);
    h.Step();
    EXPECT_EQ(can_tween(p).Real(), 1) << "60 steps after the push";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantPushes, ::testing::ValuesIn(kPushes), NameByWhat());

// A courtyard flower hit by a shot always sheds a petal drifting the shot's way at 0.25 to
// 0.45; brushed by the player, only on a draw of 1 in 4.
TEST_F(SwayingPlants, ACourtyardFlowerShedsAPetal) {
    Place(oPlayerProjectile, kAway, kAway);
    Place(oPlayer, kAway, kAway);
    double shot = -1, brushed = -1, spared = -1;
    MakeIn(Stage::Create, [&](CInstance* self, CInstance* other) {
        graphic_settings(global) = 1;
        shot = Plant(self, other, oCourtyardProp, 100, 100, 0);
        brushed = Plant(self, other, oCourtyardProp, 300, 100, 0);
        spared = Plant(self, other, oCourtyardProp, 500, 100, 0);
    });
    ASSERT_TRUE(Start());
    h.Step();

    Move(oPlayerProjectile, 100, 100, -3);
    h.QueueRandom({0.1});
    h.Step();
    ASSERT_EQ(Count(oWhitePetal), 1u);
    CInstance* petal = Of(oWhitePetal)[0];
    EXPECT_EQ(x(petal).Real(), x(Get(shot)).Real());
    EXPECT_EQ(y(petal).Real(), y(Get(shot)).Real() - 8);
    EXPECT_FLOAT_EQ(hspeed(petal).Real(), -0.35);
    Move(oPlayerProjectile, kAway, kAway, 0);

    Move(oPlayer, 300, 100, 2);
    h.QueueRandom({0.5, 0.05});
    h.Step();
    ASSERT_EQ(Count(oWhitePetal), 2u);
    for (CInstance* p : Of(oWhitePetal))
        if (x(p).Real() == x(Get(brushed)).Real()) { EXPECT_FLOAT_EQ(hspeed(p).Real(), 0.3); }

    Move(oPlayer, 500, 100, 2);
    h.QueueRandom({2.5});
    h.Step();
    EXPECT_EQ(Count(oWhitePetal), 2u);
    EXPECT_EQ(can_tween(Get(spared)).Real(), 0) << "bent all the same";
}

// The controllers: each draws every plant of its kind turned back by its mount angle, the
// forest's at full alpha, the courtyard's twice at 0.6, the second added.
TEST_F(SwayingPlants, EachControllerDrawsItsPlantsTurnedByTheirMount) {
    double floor = -1, ceiling = -1, wall = -1, flower = -1;
    MakeIn(Stage::Create, [&](CInstance* self, CInstance* other) {
        graphic_settings(global) = 1;
        instance_create(self, other, 0, 0, oForestPropController);
        instance_create(self, other, 0, 0, oCourtyardPropController);
        floor = Plant(self, other, oForestProp, 100, 100, 0);
        ceiling = Plant(self, other, oForestProp, 200, 100, 180);
        wall = Plant(self, other, oForestProp, 300, 100, -90);
        flower = Plant(self, other, oCourtyardProp, 400, 100, 0);
    });
    ASSERT_TRUE(Start());
    h.Step(2);
    const int32_t frame = DrawCalls().back().frame;
    for (const auto& [plant, mount] : {std::pair{floor, 0.0}, {ceiling, 180.0}, {wall, -90.0}}) {
        const std::vector<DrawCall> calls = CallsIn(plant, frame);
        ASSERT_EQ(calls.size(), 1u);
        CInstance* p = Get(plant);
        EXPECT_EQ(calls[0].args.at(0), sprite_index(p).Real());
        EXPECT_EQ(calls[0].args.at(1), image_index(p).Real());
        EXPECT_EQ(calls[0].args.at(2), x(p).Real());
        EXPECT_EQ(calls[0].args.at(3), y(p).Real());
        EXPECT_FLOAT_EQ(calls[0].args.at(4), 0.325);
        EXPECT_NEAR(calls[0].args.at(6), image_angle(p).Real() - mount, 1e-4);
        EXPECT_EQ(calls[0].args.at(8), 1);
    }
    std::vector<DrawCall> glowing;
    for (const DrawCall& c : CallsIn(flower, frame))
        if (c.kind == DrawCall::Kind::Sprite) glowing.push_back(c);
    ASSERT_EQ(glowing.size(), 2u);
    EXPECT_EQ(glowing[0].blend, 0);
    EXPECT_EQ(glowing[1].blend, 1);
    for (const DrawCall& c : glowing)
        EXPECT_FLOAT_EQ(c.args.at(8), 0.6);
    EXPECT_EQ(BlendInForce(), 0);
}

// At the low graphics setting the forest and courtyard plants go at their first step and the
// controllers, which stay, draw nothing; the underground grass stays.
TEST_F(SwayingPlants, TheLowGraphicsSettingRemovesThePlants) {
    MakeIn(Stage::Create, [&](CInstance* self, CInstance* other) {
        graphic_settings(global) = 3;
        instance_create(self, other, 0, 0, oForestPropController);
        instance_create(self, other, 0, 0, oCourtyardPropController);
        for (int32_t n = 0; n < 5; ++n)
            Plant(self, other, oForestProp, 100 + 20 * n, 100, 0);
        Plant(self, other, oCourtyardProp, 300, 100, 0);
        Plant(self, other, oUndergroundGrassProp, 400, 100, 0);
    });
    ASSERT_TRUE(Start());
    h.Step(2);
    EXPECT_EQ(Count(oForestProp), 0u);
    EXPECT_EQ(Count(oCourtyardProp), 0u);
    EXPECT_EQ(Count(oForestPropController), 1u);
    EXPECT_EQ(Count(oCourtyardPropController), 1u);
    EXPECT_EQ(Count(oUndergroundGrassProp), 1u);
    // The controllers are left with nothing to draw (the record may hold no call at all).
    for (int32_t controller : {oForestPropController, oCourtyardPropController}) {
        const double who = id(Of(controller)[0]).Real();
        for (const DrawCall& c : DrawCalls()) EXPECT_NE(c.self, who);
    }
}

} // namespace
