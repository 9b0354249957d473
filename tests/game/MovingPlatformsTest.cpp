// The oscillating mechanisms: the moving platform with the timing the rooms give it, its
// stand-still cases and the hit freeze, the player it carries, the spike wall with its
// direction override, and the church's crusher block with its spike strip and dust.
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var properties("properties"), freq("freq"), mtime("mtime"), mpause("mpause"), dir("dir"),
    sys_freeze("sys_freeze"), move_x("move_x"), move_y("move_y"), mykid("mykid");

class MovingPlatforms : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        // No hit freeze, as the controller starts a game.
        worldSetup = [](CInstance*, CInstance*) { sys_freeze(global) = 0; };
    }
    // Starts over with an empty room for the next case of a table.

    // A platform at (x, y) with the rooms' settings: the forest sprite, `heading`, one pixel
    // every `f` steps, travels of `t` steps and pauses of 180.
    void PlacePlatform(int32_t px, int32_t py, const char* heading, double f = 4, double t = 228) {
        PlaceAt(oHMovingPlat, px, py, 1, 1, [=](CInstance* self, CInstance*) {
            sprite_index(self) = sForestMovingPlat;
            properties(self) = heading;
            freq(self) = f;
            mtime(self) = t;
            mpause(self) = 180;
        });
    }

    // The x (or y) of instance `id` after each of `frames` steps.
    std::vector<double> Track(int32_t instance, int32_t frames, const Var& axis) {
        std::vector<double> out;
        for (int32_t n = 0; n < frames; ++n) {
            h.Step();
            out.push_back(axis(h.Find(instance)).Real());
        }
        return out;
    }
};

TEST_F(MovingPlatforms, TravelsFiftySevenPixelsEachWayAndIsBackAfterOneCycle) {
    PlacePlatform(200, 160, "left");
    ASSERT_TRUE(Boot());
    const std::vector<double> xs = Track(100002, 816, x);
    EXPECT_EQ(xs[0], 200) << "the first step (step 0) moves nothing";
    EXPECT_EQ(xs[1], 199) << "the first pixel on the second step";
    EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), 200 - 57);
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 200);
    EXPECT_EQ(xs[228], 143) << "the outbound travel is over";
    EXPECT_EQ(xs[407], 143) << "the pause";
    EXPECT_EQ(xs[815], 200) << "back at its start after 816 steps";
    EXPECT_EQ(y(h.Find(100002)).Real(), 160);
    EXPECT_EQ(mask_index(h.Find(100002)).Real(), sForestMovingPlat)
        << "the mask follows the sprite the room chose";
}

TEST_F(MovingPlatforms, StandsStillWithFrequencyOneOrAnUnknownDirection) {
    struct Case {
        const char* heading;
        double freq;
    };
    for (const Case c : {Case{"left", 1}, Case{"sideways", 4}, Case{"Up", 4}}) {
        SCOPED_TRACE(std::string(c.heading) + " freq " + std::to_string(c.freq));
        StartOver();
        PlacePlatform(200, 160, c.heading, c.freq);
        ASSERT_TRUE(Boot());
        for (int32_t n = 0; n < 300; ++n) {
            h.Step();
            ASSERT_EQ(x(h.Find(100002)).Real(), 200) << "step " << n;
            ASSERT_EQ(y(h.Find(100002)).Real(), 160) << "step " << n;
        }
    }
}

TEST_F(MovingPlatforms, AHitFreezeHoldsThePlatformWhereItsCycleStopped) {
    PlacePlatform(200, 160, "down");
    ASSERT_TRUE(Boot());
    const std::vector<double> free = Track(100002, 120, y);
    StartOver();
    PlacePlatform(200, 160, "down");
    ASSERT_TRUE(Boot());
    Track(100002, 50, y);
    sys_freeze(global) = 5; // nothing counts it down in a room without the controller
    const std::vector<double> frozen = Track(100002, 30, y);
    for (const double v : frozen)
        EXPECT_EQ(v, free[49]);
    sys_freeze(global) = 0;
    const std::vector<double> after = Track(100002, 70, y);
    for (size_t n = 0; n < after.size(); ++n)
        EXPECT_EQ(after[n], free[50 + n]) << "resumed step " << n;
}

TEST_F(MovingPlatforms, CarriesThePlayerStandingOnIt) {
    // The player as a plain 16 x 16 box standing on the platform's top edge.
    PlainPlayer(16);
    PlacePlatform(200, 160, "right");
    PlaceAt(oPlayer, 208, 144);
    ASSERT_TRUE(Boot());
    h.Step(228);
    EXPECT_EQ(x(h.Find(100002)).Real(), 257);
    EXPECT_EQ(x(h.Find(100003)).Real(), 208 + 57) << "carried the whole way";
    EXPECT_EQ(y(h.Find(100003)).Real(), 144);
}

TEST_F(MovingPlatforms, TheSpikeWallRisesTwelvePixelsAndObeysItsDirectionOverride) {
    struct Case {
        double dir;
        double after10; // y after ten steps
    };
    for (const Case c : {Case{0, 159}, Case{1, 170}, Case{-1, 158}}) {
        SCOPED_TRACE("dir " + std::to_string(c.dir));
        StartOver();
        PlaceAt(oSpikeWall, 64, 160, 1, 1,
                [d = c.dir](CInstance* self, CInstance*) { dir(self) = d; });
        ASSERT_TRUE(Boot());
        const std::vector<double> ys = Track(100002, 600, y);
        EXPECT_NEAR(ys[9], c.after10, 1e-4) << "positions are single precision";
        if (c.dir == 0) {
            EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 160 - 12);
            EXPECT_EQ(ys[599], 160) << "a cycle of 600 steps";
        }
    }
}

TEST_F(MovingPlatforms, TheDebugModeShowsEachPlatformsMoveAboveIt) {
    debug = 1;
    PlacePlatform(200, 160, "left");
    ASSERT_TRUE(Boot());
    WatchBuiltins({"draw_text", "draw_sprite"});
    h.Step(2); // the move of the second step: one pixel left
    const std::vector<BuiltinCall> texts = CallsTo("draw_text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().texts[2], "-1#0");
    EXPECT_EQ(texts.back().args[0], 199);
    EXPECT_EQ(texts.back().args[1], 160 - 32);
}

class ChurchSpikePlat : public MovingPlatforms {
  protected:
    void PlaceBlock(int32_t px, int32_t py, const char* heading) {
        PlaceAt(oChurchSpikePlat, px, py, 1, 1,
                [=](CInstance* self, CInstance*) { properties(self) = heading; });
    }
    CInstance* Strip() const {
        const std::vector<CInstance*> strips = h.Instances(oSpikes);
        return strips.size() == 1 ? strips[0] : nullptr;
    }
};

TEST_F(ChurchSpikePlat, MakesItsStripInTheSecondStepAndDragsItOneStepBehind) {
    struct Case {
        const char* heading;
        // The strip's y when made (its own Create lowers it by 8), its offset from the block
        // from then on, the block's first move.
        double madeY, keptOffset, travel;
    };
    for (const Case c : {Case{"down", 96 + 48 + 8, 48, 1}, Case{"up", 96 - 16 + 8, -8, -1}}) {
        SCOPED_TRACE(c.heading);
        StartOver();
        PlaceBlock(144, 96, c.heading);
        ASSERT_TRUE(Boot());
        SoundsPlayed().clear();
        h.Step();
        EXPECT_EQ(Strip(), nullptr) << "no spikes in the first step";
        EXPECT_EQ(h.Instances(oDustFX).size(), 6u);
        EXPECT_EQ(std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sndChurchSpikeBlock), 1);
        h.Step();
        ASSERT_NE(Strip(), nullptr);
        EXPECT_EQ(mykid(h.Find(100002)).Real(), id(Strip()).Real());
        EXPECT_EQ(x(Strip()).Real(), 144);
        EXPECT_EQ(y(Strip()).Real(), c.madeY);
        EXPECT_EQ(image_xscale(Strip()).Real(), 3);
        EXPECT_EQ(image_yscale(Strip()).Real(), 0.5);
        EXPECT_EQ(y(h.Find(100002)).Real(), 96 + c.travel) << "the first pixel on step 1";
        h.Step();
        // Placed from where the block stood before this step's move.
        EXPECT_EQ(y(Strip()).Real(), 96 + c.travel + c.keptOffset);
        // A full travel: 32 px, then back.
        h.Step(125);
        EXPECT_EQ(y(h.Find(100002)).Real(), 96 + 32 * c.travel);
    }
}

// In a hit freeze the block and its strip stand still and the grinding stops; they go on from
// where the cycle stopped. A cycle that comes round to its start during a freeze raises the
// dust of a first step (with its sound) on every frame of the freeze.
TEST_F(ChurchSpikePlat, AHitFreezeHoldsTheBlockAndItsSpikesAndStopsTheGrinding) {
    PlaceBlock(144, 96, "up");
    ASSERT_TRUE(Boot());
    h.Step(40); // 10 pixels up
    CInstance* block = h.Find(100002);
    const double blockY = y(block).Real(), stripY = y(Strip()).Real();
    ASSERT_EQ(blockY, 96 - 10);
    sys_freeze(global) = 5; // nothing counts it down in a room without the controller
    SoundsPlayed().clear();
    h.Step(30);
    EXPECT_EQ(y(block).Real(), blockY);
    EXPECT_EQ(y(Strip()).Real(), blockY - 8) << "the strip catches up with the block, no more";
    EXPECT_EQ(move_y(block).Real(), 0);
    EXPECT_TRUE(SoundsPlayed().empty()) << "no grinding while frozen";
    sys_freeze(global) = 0;
    h.Step(4);
    EXPECT_EQ(y(block).Real(), blockY - 1) << "on from where it stopped";
    EXPECT_NE(y(Strip()).Real(), stripY);

    // The cycle comes round (its timer at 616) in a freeze: it starts again at 0 and stays.
    h.Step(616 - 44);
    sys_freeze(global) = 5;
    h.Step();
    SoundsPlayed().clear();
    const size_t before = h.Instances(oDustFX).size();
    h.Step(3);
    EXPECT_EQ(y(block).Real(), 96) << "back at its start";
    EXPECT_EQ(h.Instances(oDustFX).size(), before + 3 * 6) << "six puffs on each frozen frame";
    EXPECT_EQ(std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sndChurchSpikeBlock), 3);
}

TEST_F(ChurchSpikePlat, GrindsEveryTwelveStepsWhileTravellingAndDrawsItsSpikes) {
    PlaceBlock(144, 96, "down");
    ASSERT_TRUE(Boot());
    h.Step();
    SoundsPlayed().clear();
    h.Step(128); // the rest of the travel down
    const auto grinds =
        std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sndChurchSpikeBlock);
    EXPECT_EQ(grinds, 10) << "steps 10, 22 … 118 of the travel";
    SoundsPlayed().clear();
    h.Step(150); // in the pause
    EXPECT_TRUE(SoundsPlayed().empty());
    WatchBuiltins({"draw_sprite", "draw_sprite_ext"});
    h.Step();
    const std::vector<BuiltinCall> block = CallsTo("draw_sprite_ext");
    const std::vector<BuiltinCall> spikes = CallsTo("draw_sprite");
    ASSERT_EQ(block.size(), 1u);
    ASSERT_EQ(spikes.size(), 1u);
    EXPECT_EQ(block[0].args[1], 0);
    EXPECT_EQ(spikes[0].args[1], 2) << "the spikes below a block that goes down first";
    EXPECT_EQ(spikes[0].args[3], block[0].args[3] + 48);
}

} // namespace
