// The forest's small animals: what an animal spawner brings for its rolls, the room's limits
// of one dragonfly, two butterflies and one grasshopper, the frog's rare visit and its croak
// cycle, the insects' drifts and facings, the grasshopper's fall and hops, and the insects'
// palette-swapped draws.
#include "EffectGame.h"
#include "ScriptRecorder.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), rdm("rdm"), child("child"), my_shader("my_shader"),
    current_pal("current_pal"), grounded("grounded"), world_gravity("world_gravity"),
    world_gravity_max("world_gravity_max"), sys_freeze("sys_freeze"), xstart("xstart");

class ForestFauna : public EffectGame {
  protected:
    // At the room's start: the game's gravity and palettes, then for each entry its random draws
    // queued and one `object` made at its place.
    struct Made {
        int32_t object;
        double atX, atY;
        std::vector<double> draws;
    };
    void MakeAtStart(std::vector<Made> made) {
        MakeIn(Stage::Create, [this, made](CInstance* self, CInstance* other) {
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
            sys_freeze(global) = 0;
            // The palette system as the controller's start-up sets it up.
            Call(vtl_Script_pal_swap_init_system, self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, dragonfly_palettes);
            Call(vtl_Script_pal_swap_add_palette, self, other, butterfly_palettes);
            for (const Made& m : made) {
                h.QueueRandom(m.draws);
                instance_create(self, other, m.atX, m.atY, m.object);
            }
        });
    }
};

// A spawner's draws: its first roll (ceil(random(3))), how many (irandom(2)), then for each
// animal its roll (ceil(random(7))) followed by that animal's own draw in its create.
TEST_F(ForestFauna, ASpawnerBringsTheAnimalsOfItsRolls) {
    MakeAtStart({
        {oForestAnimalSpawner, 100, 50, {0.5}},    // rolls 1: gone, nothing
        {oForestAnimalSpawner, 200, 50, {1.5, 0}}, // no animal, but it stays
        {oForestAnimalSpawner, 300, 60, {2.5, 2, 2.5, 1.5, 6.5, 3.5}},
    });
    ASSERT_TRUE(Start());
    h.Step();
    const std::vector<CInstance*> spawners = Of(oForestAnimalSpawner);
    ASSERT_EQ(spawners.size(), 2u);
    EXPECT_EQ(x(spawners[0]).Real(), 200);
    EXPECT_EQ(x(spawners[1]).Real(), 300);
    EXPECT_EQ(rdm(spawners[1]).Real(), 7);
    EXPECT_EQ(child(spawners[1]).Real(), oGrasshopper);
    EXPECT_EQ(Count(oButterfly), 0u);
    ASSERT_EQ(Count(oDragonfly), 1u);
    ASSERT_EQ(Count(oGrasshopper), 1u);
    CInstance* dragonfly = Of(oDragonfly)[0];
    EXPECT_EQ(xstart(dragonfly).Real(), 300);
    EXPECT_EQ(y(dragonfly).Real(), 68) << "it hovers 8 below where it was made";
    EXPECT_EQ(current_pal(dragonfly).Real(), 1);
    EXPECT_EQ(my_shader(dragonfly).Real(), 3);
    CInstance* grasshopper = Of(oGrasshopper)[0];
    EXPECT_EQ(x(grasshopper).Real(), 300);
    EXPECT_EQ(step(grasshopper).Real(), -4 + 1) << "its first hop 4 steps later than the rest";
}

// Whatever the spawners roll, a room keeps one dragonfly, two butterflies and one
// grasshopper; the first made stay, the surplus leave before their first step (and still
// make their create's draws).
TEST_F(ForestFauna, SpawnersNeverLeaveMoreThanTheRoomsShareOfEachAnimal) {
    MakeAtStart({
        // dragonfly, grasshopper; then both again
        {oForestAnimalSpawner, 100, 50, {2.5, 2, 2.5, 0.5, 0.5, 10.5}},
        {oForestAnimalSpawner, 140, 50, {2.5, 2, 2.5, 2.5, 6.5, 10.5}},
        // four butterflies
        {oForestAnimalSpawner, 180, 50, {2.5, 2, 1.5, 0.5, 3.5, 1.5}},
        {oForestAnimalSpawner, 220, 50, {2.5, 2, 4.5, 2.5, 5.5, 3.5}},
    });
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(Count(oDragonfly), 1u);
    ASSERT_EQ(Count(oGrasshopper), 1u);
    ASSERT_EQ(Count(oButterfly), 2u);
    EXPECT_EQ(xstart(Of(oDragonfly)[0]).Real(), 100);
    EXPECT_EQ(x(Of(oGrasshopper)[0]).Real(), 100);
    // The butterflies' palette rows are the first spawner's (0 and 1): had a surplus animal
    // skipped its draw, the rows would have come from other places in the queue.
    std::vector<double> rows;
    for (CInstance* butterfly : Of(oButterfly)) {
        EXPECT_EQ(xstart(butterfly).Real(), 180);
        rows.push_back(current_pal(butterfly).Real());
    }
    EXPECT_EQ(rows, (std::vector<double>{0, 1}));
    EXPECT_EQ(step(Of(oGrasshopper)[0]).Real(), -11 + 1);
}

// The frog shows up on one visit in 16; it croaks for steps 1 to 100 and sits still for
// steps 101 to 201, then again.
TEST_F(ForestFauna, TheFrogIsRareAndCroaksInCyclesOf201Steps) {
    MakeAtStart({{oFrog, 100, 100, {1.5}}, {oFrog, 150, 100, {0.5}}});
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(Count(oFrog), 1u);
    CInstance* frog = Of(oFrog)[0];
    EXPECT_EQ(x(frog).Real(), 150);
    EXPECT_FLOAT_EQ(image_speed(frog).Real(), 0.3);
    h.Step(99);
    EXPECT_FLOAT_EQ(image_speed(frog).Real(), 0.3) << "step 100";
    h.Step();
    EXPECT_EQ(image_speed(frog).Real(), 0) << "step 101";
    h.Step(100);
    EXPECT_EQ(step(frog).Real(), 0) << "step 201 starts again";
    EXPECT_EQ(image_speed(frog).Real(), 0);
    h.Step();
    EXPECT_EQ(step(frog).Real(), 1);
    EXPECT_FLOAT_EQ(image_speed(frog).Real(), 0.3);
}

// The dragonfly darts at random(2) - random(2) for 59 steps of every 200, facing away from
// its dart (also for a dart of 0); the butterfly drifts at random(0.25) - random(0.25) on
// each axis, anew every 30 steps, facing its drift (left for 0).
TEST_F(ForestFauna, TheInsectsDriftAndFaceByTheirRolls) {
    MakeAtStart({{oDragonfly, 100, 100, {0}}, {oButterfly, 200, 100, {0}}});
    ASSERT_TRUE(Start());
    CInstance* dragonfly = Of(oDragonfly).at(0);
    CInstance* butterfly = Of(oButterfly).at(0);
    EXPECT_FLOAT_EQ(image_speed(butterfly).Real(), 0.15);
    struct Case {
        double first, second; // the two draws of each axis
        double speed, dragonflyFacing, butterflyFacing;
    };
    const Case cases[] = {
        {0.05, 0.2, -0.15, 1, -1},
        {0.1, 0.1, 0, -1, -1},
        {0.2, 0.05, 0.15, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Both roll in their next first step of a cycle: the dragonfly one dart, the
        // butterfly its sideways drift and then its vertical one.
        step(dragonfly) = 0;
        step(butterfly) = 0;
        h.QueueRandom({c.first, c.second, c.first, c.second, c.second, c.first});
        const double dragonflyFrom = x(dragonfly).Real();
        h.Step();
        EXPECT_FLOAT_EQ(hspeed(dragonfly).Real(), c.speed);
        EXPECT_EQ(vspeed(dragonfly).Real(), 0);
        EXPECT_EQ(image_xscale(dragonfly).Real(), c.dragonflyFacing);
        EXPECT_FLOAT_EQ(hspeed(butterfly).Real(), c.speed);
        EXPECT_FLOAT_EQ(vspeed(butterfly).Real(), -c.speed);
        EXPECT_EQ(image_xscale(butterfly).Real(), c.butterflyFacing);
        h.Step(58);
        EXPECT_FLOAT_EQ(hspeed(dragonfly).Real(), c.speed) << "step 59";
        EXPECT_NEAR(x(dragonfly).Real(), dragonflyFrom + 59 * c.speed, 1e-3);
        h.Step();
        EXPECT_EQ(hspeed(dragonfly).Real(), 0) << "step 60";
    }
    // The dragonfly's cycle is 200 steps; the butterfly rolls again on its step 31.
    step(dragonfly) = 60;
    step(butterfly) = 30;
    h.QueueRandom({0.25, 0, 0, 0.25});
    h.Step();
    EXPECT_EQ(hspeed(dragonfly).Real(), 0);
    EXPECT_FLOAT_EQ(hspeed(butterfly).Real(), 0.25);
    EXPECT_FLOAT_EQ(vspeed(butterfly).Real(), -0.25);
    step(dragonfly) = 199;
    h.QueueRandom({1.25, 0});
    h.Step();
    EXPECT_EQ(step(dragonfly).Real(), 0);
    h.Step();
    EXPECT_FLOAT_EQ(hspeed(dragonfly).Real(), 1.25);
}

// The grasshopper falls to the ground at once; its first hop comes 300 steps after its
// start value (-1 to -20), sideways random(1.5) - random(1.5) and up 1.5 + random(2); it stops
// sideways 30 steps later, lands, and hops again 400 steps after.
TEST_F(ForestFauna, TheGrasshopperFallsAndHopsEvery400Steps) {
    for (int32_t at = 0; at < 640; at += 16)
        Place(oSolid, at, 200);
    MakeAtStart({{oGrasshopper, 300, 100, {2.5}}});
    ASSERT_TRUE(Start());
    CInstance* hopper = Of(oGrasshopper).at(0);
    EXPECT_EQ(step(hopper).Real(), -3);
    h.Step(60);
    EXPECT_EQ(y(hopper).Real(), 192) << "on the floor";
    EXPECT_EQ(grounded(hopper).Real(), 1);
    h.Step(302 - 60);
    EXPECT_EQ(step(hopper).Real(), 299);
    h.QueueRandom({1.0, 0.25, 1.5});
    h.Step();
    EXPECT_FLOAT_EQ(x_vel(hopper).Real(), 0.75);
    EXPECT_FLOAT_EQ(y_vel(hopper).Real(), -3);
    h.Step(10);
    EXPECT_LT(y(hopper).Real(), 192);
    EXPECT_GT(x(hopper).Real(), 300);
    h.Step(20);
    EXPECT_EQ(step(hopper).Real(), 330);
    EXPECT_EQ(x_vel(hopper).Real(), 0);
    h.Step(69);
    EXPECT_EQ(y(hopper).Real(), 192) << "landed";
    EXPECT_EQ(step(hopper).Real(), 399);
    h.Step();
    EXPECT_EQ(step(hopper).Real(), 0);
    h.Step(299);
    EXPECT_EQ(x_vel(hopper).Real(), 0);
    h.QueueRandom({0.5, 1.0, 0});
    h.Step();
    EXPECT_EQ(step(hopper).Real(), 300);
    EXPECT_FLOAT_EQ(x_vel(hopper).Real(), -0.5);
}

// Both insects draw their frame once between a palette swap of their own palette sprite and
// row and its reset, in their tint at full alpha.
TEST_F(ForestFauna, TheInsectsDrawThroughTheirPaletteRows) {
    MakeAtStart({{oDragonfly, 100, 100, {2.5}}, {oButterfly, 200, 100, {3.5}}});
    ASSERT_TRUE(Start());
    ScriptCalls().clear();
    WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
    WatchScript("pal_swap_reset", vtl_Script_pal_swap_reset);
    h.Step();
    UnwatchScript(vtl_Script_pal_swap_set);
    UnwatchScript(vtl_Script_pal_swap_reset);
    const struct {
        int32_t object, palettes;
        double row;
    } insects[] = {{oDragonfly, dragonfly_palettes, 2}, {oButterfly, butterfly_palettes, 3}};
    for (const auto& insect : insects) {
        CInstance* drawn_by = Of(insect.object).at(0);
        const double self = id(drawn_by).Real();
        const std::vector<DrawCall> drawn = SpritesOf(self);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].args.at(0), sprite_index(drawn_by).Real());
        EXPECT_EQ(drawn[0].args.at(5), 1);
        EXPECT_EQ(drawn[0].args.at(6), 0);
        EXPECT_EQ(drawn[0].args.at(8), 1);
        std::vector<ScriptCall> calls;
        for (const ScriptCall& call : ScriptCalls())
            if (call.self == self) calls.push_back(call);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].script, "pal_swap_set");
        EXPECT_EQ(calls[0].args,
                  (std::vector<double>{3, static_cast<double>(insect.palettes), insect.row, 1}));
        EXPECT_EQ(calls[1].script, "pal_swap_reset");
    }
}

} // namespace
