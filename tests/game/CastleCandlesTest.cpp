// The castle's candles and the maiden statue: the flames each candle sets and where they are
// drawn, the statue's trigger (at once, or the player nearer than 32 pixels to its foot), the
// side its flame takes, and the statue flame's own light.
#include "EffectGame.h"
#include "support/CaseNames.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var parent("parent"), proximity("proximity"), flag("flag"), step("step");

class CastleCandles : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        room.width = 1000;
    }
    // The flames' positions, sorted.
    std::vector<std::pair<double, double>> Flames(int32_t glow) const {
        std::vector<std::pair<double, double>> at;
        for (CInstance* f : Of(glow))
            at.emplace_back(x(f).Real(), y(f).Real());
        std::sort(at.begin(), at.end());
        return at;
    }
};

struct CandleCase {
    const char* what;
    int32_t object;
    int32_t glow;
    std::vector<std::pair<double, double>> flames; // from the candle's corner, sorted
};

class CandleFlames : public CastleCandles, public ::testing::WithParamInterface<CandleCase> {};

// clang-format off
const CandleCase kCandles[] = {
    {"WallCandle", oCastleWallCandle, oLampSmall, {{3.5, 6}, {12.5, 6}}},
    {"Chandelier", oCastleChandelier, oLampSmall,
     {{10.5, 40}, {14.5, 36}, {23.5, 44}, {38.5, 44}, {46.5, 36}, {50.5, 40}}},
    {"DeskLamp", oCastleDeskLamp, stage2_lamp, {{7, 8}}},
    {"BigCandle", oCastleBigCandle, oLampSmall, {{7.5, 18}, {11.5, 12}, {20.5, 12}, {23.5, 18}}},
};
// clang-format on

// Each candle sets its flames when it is made (a small lamp sits half a pixel right of its
// point); they are there before the room's first step.
TEST_P(CandleFlames, ItSetsItsFlamesAtItsPoints) {
    const CandleCase& c = GetParam();
    Place(c.object, 200, 100);
    ASSERT_TRUE(Boot());
    std::vector<std::pair<double, double>> want;
    for (const auto& [dx, dy] : c.flames)
        want.emplace_back(200 + dx, 100 + dy);
    EXPECT_EQ(Flames(c.glow), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, CandleFlames, ::testing::ValuesIn(kCandles), NameByWhat());

// A wall candle's two flames are drawn at its points at 0.66 of the glow sprite.
TEST_F(CastleCandles, AWallCandlesFlamesAreDrawnSmallAtItsPoints) {
    Place(oCastleWallCandle, 200, 100);
    ASSERT_TRUE(Start());
    h.Step();
    std::vector<std::pair<double, double>> glows;
    for (CInstance* f : Of(oLampSmall))
        for (const DrawCall& c : SpritesOf(id(f).Real()))
            if (c.args.at(0) == sLampShine && c.args.at(4) == static_cast<float>(0.66)) {
                glows.emplace_back(c.args.at(2), c.args.at(3));
                EXPECT_FLOAT_EQ(c.args.at(5), 0.66);
            }
    std::sort(glows.begin(), glows.end());
    EXPECT_EQ(glows, (std::vector<std::pair<double, double>>{{203.5, 106}, {212.5, 106}}));
}

struct StatueCase {
    const char* what;
    double proximity;
    double facing;
    double playerX, playerY; // no player when playerX < 0
    bool lit;
};

class StatueTrigger : public CastleCandles, public ::testing::WithParamInterface<StatueCase> {};

// The statue stands at (300, 100); its foot is at (300, 148).
// clang-format off
const StatueCase kStatues[] = {
    {"AtOnceWithoutAPlayer", 0, 1, -1, 0, true},
    {"AtOnceWithTheFarPlayer", 0, 1, 900, 148, true},
    {"MirroredHoldsItsFlameLeft", 0, -1, -1, 0, true},
    {"NearPlayerLightsIt", 1, 1, 331, 148, true},
    {"NearPlayerAboveLightsIt", 1, 1, 300, 116.5, true},
    {"PlayerAtExactly32DoesNot", 1, 1, 332, 148, false},
    {"PlayerAtExactly32AboveDoesNot", 1, 1, 300, 116, false},
    {"FarPlayerDoesNot", 1, 1, 500, 148, false},
    {"NoPlayerNever", 1, 1, -1, 0, false},
};
// clang-format on

TEST_P(StatueTrigger, ItLightsOnItsTriggerAndOwnsItsFlamesLight) {
    const StatueCase& c = GetParam();
    PlaceWith(oCastleMaidenStatue, 300, 100, [&c](CInstance* self, CInstance*) {
        proximity(self) = c.proximity;
        facing(self) = c.facing;
    });
    if (c.playerX >= 0)
        PlaceWith(oPlayer, 0, 0, [&c](CInstance* self, CInstance*) {
            x(self) = c.playerX;
            y(self) = c.playerY;
        });
    ASSERT_TRUE(Start());
    CInstance* statue = Of(oCastleMaidenStatue).at(0);
    EXPECT_EQ(Count(oLampSmall), 0u) << "unlit before its first step";
    h.Step();
    EXPECT_EQ(image_xscale(statue).Real(), c.facing);
    if (!c.lit) {
        h.Step(5);
        EXPECT_EQ(Count(oLampSmall), 0u);
        EXPECT_EQ(flag(statue).Real(), 0);
        EXPECT_EQ(Count(parent_lightsource), 0u);
        return;
    }
    ASSERT_EQ(Count(oLampSmall), 1u);
    CInstance* flame = Of(oLampSmall)[0];
    EXPECT_EQ(x(flame).Real(), 300 + 3 * c.facing + 0.5);
    EXPECT_EQ(y(flame).Real(), 128);
    EXPECT_EQ(flag(statue).Real(), 1);
    // Its own light, also without a darkness layer; it keeps to one however long it burns.
    h.Step(10);
    EXPECT_EQ(Count(oLampSmall), 1u);
    ASSERT_EQ(Count(parent_lightsource), 1u);
    EXPECT_EQ(parent(Of(parent_lightsource)[0]).Real(), id(flame).Real());
    EXPECT_GT(step(statue).Real(), 1) << "the trigger keeps counting";
}

INSTANTIATE_TEST_SUITE_P(Cases, StatueTrigger, ::testing::ValuesIn(kStatues), NameByWhat());

// A near statue lights on the first step the player comes near, not before.
TEST_F(CastleCandles, ANearStatueWaitsForThePlayer) {
    PlaceWith(oCastleMaidenStatue, 300, 100,
              [](CInstance* self, CInstance*) { proximity(self) = 1; });
    Place(oPlayer, 600, 148);
    ASSERT_TRUE(Start());
    h.Step(20);
    EXPECT_EQ(Count(oLampSmall), 0u);
    for (CInstance* p : Of(oPlayer))
        x(p) = 310;
    h.Step();
    EXPECT_EQ(Count(oLampSmall), 1u);
    for (CInstance* p : Of(oPlayer))
        x(p) = 600;
    h.Step(3);
    EXPECT_EQ(Count(oLampSmall), 1u) << "nothing turns it off";
}

} // namespace
