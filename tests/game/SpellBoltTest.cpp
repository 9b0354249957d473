// The girls' bolts: aimed once, flying straight through walls, drawn in front from step 15,
// flickering and shedding sparkles every third step, leaving the room, and hurting the player
// without being stopped. Both bolts behave alike.
#include "CasterGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var depth("depth"), speed("speed"), direction("direction"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), offset("offset"), angle("angle"), xstart("xstart"),
    ystart("ystart"), step("step"), roll("roll");

using SpellBolt = CasterGame;

constexpr int32_t kBolts[] = {PurpleGirlAtk, RedGirlAtk};

TEST_F(SpellBolt, ABoltAimsOnceAboveThePlayerAndFliesStraightThroughWalls) {
    // Each bolt flies toward (600, 284); a wall block stands on both paths.
    Place(PurpleGirlAtk, 300, 100);
    Place(RedGirlAtk, 300, 284);
    Place(oSolid, 440, 180);
    Place(oSolid, 440, 276);
    Place(oPlayer, 600, 300);
    ASSERT_TRUE(Start());
    for (int32_t object : kBolts) {
        SCOPED_TRACE(object);
        ASSERT_EQ(Count(object), 1u);
        CInstance* bolt = Of(object)[0];
        EXPECT_DOUBLE_EQ(speed(bolt).Real(), 4);
        const double aim =
            point_direction(xstart(bolt), ystart(bolt), 600, 284).Real();
        EXPECT_NEAR(direction(bolt).Real(), aim, 1e-4);
        EXPECT_DOUBLE_EQ(dmg(bolt).Real(), 10);
    }
    // The player moves away at once: the bolts keep their line.
    x(players[0]) = 100;
    y(players[0]) = 400;
    h.Step(60);
    for (int32_t object : kBolts) {
        SCOPED_TRACE(object);
        ASSERT_EQ(Count(object), 1u);
        CInstance* bolt = Of(object)[0];
        const double sx = xstart(bolt).Real(), sy = ystart(bolt).Real();
        const double length = std::hypot(600 - sx, 284 - sy);
        EXPECT_NEAR(x(bolt).Real(), sx + 240 * (600 - sx) / length, 1e-2);
        EXPECT_NEAR(y(bolt).Real(), sy + 240 * (284 - sy) / length, 1e-2);
        EXPECT_DOUBLE_EQ(speed(bolt).Real(), 4);
    }
}

TEST_F(SpellBolt, WithoutAPlayerABoltStaysPutFlickeringAndSheddingSparklesEveryThirdStep) {
    Place(PurpleGirlAtk, 300, 200);
    ASSERT_TRUE(Start());
    CInstance* bolt = Of(PurpleGirlAtk)[0];
    EXPECT_DOUBLE_EQ(speed(bolt).Real(), 0);
    EXPECT_DOUBLE_EQ(depth(bolt).Real(), 1);
    EXPECT_GE(angle(bolt).Real(), 0);
    EXPECT_LT(angle(bolt).Real(), 360);
    size_t sparkles = 0;
    double lastHeight = image_yscale(bolt).Real();
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        h.Step();
        EXPECT_DOUBLE_EQ(step(bolt).Real(), n);
        EXPECT_DOUBLE_EQ(depth(bolt).Real(), n < 15 ? 1 : -1);
        // The width always takes the height the bolt had before this step.
        EXPECT_DOUBLE_EQ(image_xscale(bolt).Real(), lastHeight);
        const std::vector<CInstance*> all = Of(PurpleGirlAtkFx);
        const size_t shed = all.size() - sparkles;
        if (n % 3 == 1) {
            EXPECT_GE(image_yscale(bolt).Real(), 1);
            EXPECT_LT(image_yscale(bolt).Real(), 1.5);
            EXPECT_GE(shed, 5u);
            EXPECT_LE(shed, 11u);
            const double o = offset(bolt).Real();
            EXPECT_LT(std::abs(o), 8);
            for (size_t i = sparkles; i < all.size(); ++i) {
                EXPECT_NEAR(xstart(all[i]).Real(), 300 + o, 1e-3);
                EXPECT_NEAR(ystart(all[i]).Real(), 200 + o, 1e-3);
            }
        } else {
            EXPECT_EQ(shed, 0u);
            EXPECT_DOUBLE_EQ(image_yscale(bolt).Real(), lastHeight);
        }
        sparkles = all.size();
        lastHeight = image_yscale(bolt).Real();
        EXPECT_DOUBLE_EQ(x(bolt).Real(), 300);
        EXPECT_DOUBLE_EQ(y(bolt).Real(), 200);
    }
}

TEST_F(SpellBolt, ABoltIsGoneOnceItIsMoreThanEightPixelsPastAnEdge) {
    // Aimed straight left at 4 a step from x 20: at its step 8 it stands at -8 (stays), at its
    // step 9 at -12 (goes).
    Place(RedGirlAtk, 20, 240);
    Place(oPlayer, 10, 256);
    ASSERT_TRUE(Start());
    EXPECT_DOUBLE_EQ(direction(Of(RedGirlAtk)[0]).Real(), 180);
    x(players[0]) = 300;
    h.Step(8);
    ASSERT_EQ(Count(RedGirlAtk), 1u);
    EXPECT_DOUBLE_EQ(x(Of(RedGirlAtk)[0]).Real(), -12);
    h.Step();
    EXPECT_EQ(Count(RedGirlAtk), 0u);
}

TEST_F(SpellBolt, TouchingThePlayerHurtsByTenAndTheBoltFliesOn) {
    // Both aimed straight right at the player; the red one starts nearer.
    Place(PurpleGirlAtk, 290, 200);
    Place(RedGirlAtk, 300, 200);
    Place(oPlayer, 340, 216);
    ASSERT_TRUE(Start());
    player_invul(global) = 0;
    roll(players[0]) = 0;
    WatchScript("playerHit", vtl_Script_playerHit);
    ScriptCalls().clear();
    std::vector<double> losses;
    for (int i = 0; i < 12; ++i) {
        const double before = player_hp(global).Real();
        h.Step();
        if (player_hp(global).Real() != before) losses.push_back(before - player_hp(global).Real());
    }
    ASSERT_FALSE(losses.empty());
    EXPECT_DOUBLE_EQ(losses[0], 10);
    const std::vector<ScriptCall> hits = CallsOf("playerHit");
    for (int32_t object : kBolts) {
        SCOPED_TRACE(object);
        ASSERT_EQ(Count(object), 1u);
        CInstance* bolt = Of(object)[0];
        size_t byThis = 0;
        for (const ScriptCall& call : hits)
            byThis += call.self == id(bolt).Real() ? 1 : 0;
        EXPECT_GT(byThis, 0u);
        EXPECT_DOUBLE_EQ(dmg(bolt).Real(), 10);
        EXPECT_DOUBLE_EQ(speed(bolt).Real(), 4);
        EXPECT_DOUBLE_EQ(x(bolt).Real(), xstart(bolt).Real() + 48);
    }
}

} // namespace
