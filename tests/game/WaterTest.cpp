// Water: its shimmering surface tiles, the two alpha layers that take turns, the random
// draws of its creation, and the one reflective surface of a room.
#include "TerrainGame.h"

#include <cmath>

using namespace vtl;

namespace {

const Var increasing("increasing"), increasing2("increasing2"), increase_rate1("increase_rate1"),
    increase_rate2("increase_rate2"), alpha1("alpha1"), alpha2("alpha2"), reflect("reflect"),
    draw_update("draw_update");

using Water = TerrainGame;

// A width of 40 gives 40 cells of 16 pixels and so 80 tiles; the height of 2 adds no rows.
TEST_F(Water, DrawsTwoTilesPerCellWithFramesRunningOn) {
    PlaceAt(oWater, 32, 160, 40, 2);
    ASSERT_TRUE(Boot());
    CInstance* water = h.Instances(oWater).at(0);
    WatchBuiltins({"draw_sprite_ext"});
    for (int frame = 0; frame < 2; ++frame) {
        BuiltinCalls().clear();
        h.Step();
        const auto tiles = CallsTo("draw_sprite_ext");
        ASSERT_EQ(tiles.size(), 80u);
        const double first = alpha1(water).Real(), second = alpha2(water).Real();
        for (size_t i = 0; i < 40; ++i) {
            const double cell = 32 + 16 * static_cast<double>(i);
            // Cell 0 draws at 32 and, flipped by the scale of -1, from 48 back over the same cell,
            // one tile for each alpha layer. The frame number follows the column alone, so it is
            // the same in both passes.
            EXPECT_EQ(tiles[2 * i].args, (std::vector<double>{sWaterTile, double(i), cell, 160, 1,
                                                              1, 0, 16777215, first}));
            EXPECT_EQ(tiles[2 * i + 1].args,
                      (std::vector<double>{sWaterTile, double(i), cell + 16, 160, -1, 1, 0,
                                           16777215, second}));
            // The drawing wraps the frame number over the three frames: 0, 1, 2, 0, ...
            EXPECT_EQ(std::fmod(tiles[2 * i].args[1], 3), static_cast<double>(i % 3));
        }
    }
}

TEST_F(Water, AHalfCellWideWaterStillDrawsOneColumn) {
    PlaceAt(oWater, 32, 160, 0.5, 0.5);
    ASSERT_TRUE(Boot());
    WatchBuiltins({"draw_sprite_ext"});
    h.Step();
    EXPECT_EQ(CallsTo("draw_sprite_ext").size(), 2u);
}

struct SurfaceCase {
    std::vector<double> waters; // the y of each water, made in this order
    size_t surfaces;
};
class WaterSurface : public Water, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(WaterSurface, OnlyWaterBelowTheTopEdgeMakesTheRoomsOneReflectiveSurface) {
    const SurfaceCase& c = GetParam();
    // The waters come from a maker's Create, as a room's creation code floods a room.
    const int32_t maker = AddObject("oFloodMaker", [&c](CInstance* self, CInstance* other) {
        for (double y : c.waters) {
            const Value made = instance_create(self, other, 0, y, oWater);
            // The scales come after the water's Create has run, so nothing Create decides can rest
            // on this size.
            for (With w(self, other, made); w.Next();) {
                image_xscale(self) = 40;
                image_yscale(self) = 36;
            }
        }
    });
    PlaceAt(maker, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step(2);
    EXPECT_EQ(h.Instances(oReflectiveSurface).size(), c.surfaces);
    EXPECT_EQ(h.Instances(oWater).size(), c.waters.size());
    for (CInstance* surface : h.Instances(oReflectiveSurface)) {
        EXPECT_EQ(x(surface).Real(), 0);
        EXPECT_EQ(y(surface).Real(), 0);
        EXPECT_GE(reflect(surface).Real(), 0);
        EXPECT_EQ(draw_update(surface).Real(), 1);
    }
}

// y = 0 still counts as the top edge and makes no surface. In {100, -32, 40} the water at 100
// brings the one surface; the water at 40 would qualify as well but adds no second.
INSTANTIATE_TEST_SUITE_P(Rooms, WaterSurface,
                         ::testing::Values(SurfaceCase{{-32}, 0}, SurfaceCase{{0}, 0},
                                           SurfaceCase{{100}, 1}, SurfaceCase{{100, 200}, 1},
                                           SurfaceCase{{-32, 100}, 1},
                                           SurfaceCase{{100, -32, 40}, 1}, SurfaceCase{{}, 0}));

TEST_F(Water, TheFloodedRoomPutsEveryActorInsideItUnderwater) {
    std::vector<double> under;
    // This code runs once per step for each of the three probes, so the single step below gives
    // exactly three answers.
    const int32_t probe = AddObject("oDiverProbe", nullptr, [&](CInstance* self, CInstance* other) {
        under.push_back(Call(vtl_Script_isUnderwater, self, other).Real());
    });
    // The sprite gives the probe a collision box; an instance with neither sprite nor mask has
    // none and meets nothing.
    game.objects[static_cast<size_t>(probe)].spriteWord = static_cast<uint32_t>(sBlue);
    const int32_t maker = AddObject("oFloodMaker", [](CInstance* self, CInstance* other) {
        const Value made = instance_create(self, other, 0, -32, oWater);
        for (With w(self, other, made); w.Next();) {
            image_xscale(self) = 40;
            image_yscale(self) = 36;
        }
    });
    PlaceAt(maker, 0, 0);
    PlaceAt(probe, 8, 8);     // the room's top corner
    PlaceAt(probe, 600, 500); // near the far corner of the water (640 x 576 from y = -32)
    PlaceAt(probe, 300, 480);
    ASSERT_TRUE(Boot());
    h.Step();
    // The water ends at y = -32 + 36 * 16 = 544, so the probe at y = 500 is still within it.
    EXPECT_EQ(under, (std::vector<double>{1, 1, 1}));
    EXPECT_TRUE(h.Instances(oReflectiveSurface).empty());
}

TEST_F(Water, TheSurfaceAsksForARedrawAtEveryDrawEnd) {
    PlaceAt(oWater, 0, 100, 4, 1);
    ASSERT_TRUE(Boot());
    CInstance* surface = h.Instances(oReflectiveSurface).at(0);
    // The flag is cleared by hand first, since it may already stand at 1 and would then prove
    // nothing.
    draw_update(surface) = 0;
    h.Step();
    EXPECT_EQ(draw_update(surface).Real(), 1);
}

// The create's draws in order: direction, rate and alpha of the first layer, then of the
// second; then each step moves the layers so that each one's bounds turn the other.
TEST_F(Water, LayersTakeTurnsRisingAndFalling) {
    const int32_t maker = AddObject(
        "oWaterMaker", [](CInstance* self, CInstance*) { step(self) = 0; },
        [this](CInstance* self, CInstance* other) {
            // The step variable lets this run once. The queue is filled right before the water is
            // made, so the six numbers go to the water's Create and not to draws made while the
            // room starts.
            if (step(self).Real() != 0) return;
            step(self) = 1;
            // 1.5 and 0.3 become the directions 1 and 0. The rates add 0.005 (0.002 gives 0.007)
            // and the alphas add 0.1 (0.07 gives 0.17).
            h.QueueRandom({1.5, 0.002, 0.07, 0.3, 0.004, 0.01});
            instance_create(self, other, 0, 100, oWater);
        });
    PlaceAt(maker, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    CInstance* water = h.Instances(oWater).at(0);
    struct Layers {
        double inc1, rate1, a1, inc2, rate2, a2;
    } m{1, 0.007, 0.17, 0, 0.009, 0.11};
    EXPECT_EQ(increasing(water).Real(), m.inc1);
    EXPECT_NEAR(increase_rate1(water).Real(), m.rate1, 1e-12);
    EXPECT_NEAR(alpha1(water).Real(), m.a1, 1e-12);
    EXPECT_EQ(increasing2(water).Real(), m.inc2);
    EXPECT_NEAR(increase_rate2(water).Real(), m.rate2, 1e-12);
    EXPECT_NEAR(alpha2(water).Real(), m.a2, 1e-12);
    int turns = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        const double before = m.inc1;
        // Layer 1 goes first, and its bound sets the direction that layer 2 obeys in the same
        // frame. From 0.17 at 0.007 a frame it reaches 0.254 in frame 12, is held at 0.25 and
        // starts layer 2, which goes from 0.1 to 0.109 at once.
        if (m.inc1 == 1) {
            m.a1 += m.rate1;
            if (m.a1 >= 0.25) m.inc2 = 1, m.a1 = 0.25;
        } else {
            m.a1 -= m.rate1;
            if (m.a1 <= 0.1) m.inc2 = 0, m.a1 = 0.1;
        }
        // Layer 2's bound turns layer 1, which has already moved, so layer 1 follows a frame
        // later. Layer 2 reaches 0.25 in frame 28; layer 1, held at 0.25 until then, falls from
        // frame 29.
        if (m.inc2 == 1) {
            m.a2 += m.rate2;
            if (m.a2 >= 0.25) m.inc1 = 0, m.a2 = 0.25;
        } else {
            m.a2 -= m.rate2;
            if (m.a2 <= 0.1) m.inc1 = 1, m.a2 = 0.1;
        }
        turns += before != m.inc1 ? 1 : 0;
        h.Step();
        ASSERT_NEAR(alpha1(water).Real(), m.a1, 1e-9) << "frame " << frame;
        ASSERT_NEAR(alpha2(water).Real(), m.a2, 1e-9) << "frame " << frame;
        ASSERT_EQ(increasing(water).Real(), m.inc1) << "frame " << frame;
        ASSERT_EQ(increasing2(water).Real(), m.inc2) << "frame " << frame;
    }
    // The first layer turns in frames 28, 66, 104, 142 and 180: five times in the 200 frames.
    EXPECT_GE(turns, 4); // the cycle went round
}

} // namespace
