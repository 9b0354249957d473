// The curse skull: its clouds every 7 steps, following a player within 150 pixels, moving on
// while struck, the burst it leaves when it dies after its first step, its palette row and
// its draw.
#include "DrawRecorder.h"
#include "HoverFoeGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var target_x("target_x"), target_y("target_y"), my_shader("my_shader"), type("type");

class CurseSkull : public HoverFoeGame {
  protected:
    CInstance* Skull() { return Of(oCurseSkull).at(0); }
};

TEST_F(CurseSkull, ItStartsWithItsOwnValuesAimingAtItsStartPoint) {
    Place(oCurseSkull, 200, 120);
    ASSERT_TRUE(StartAt());
    CInstance* s = Skull();
    EXPECT_DOUBLE_EQ(hp(s).Real(), 2);
    EXPECT_DOUBLE_EQ(dmg(s).Real(), 7);
    EXPECT_DOUBLE_EQ(money_min(s).Real(), 2);
    EXPECT_DOUBLE_EQ(money_max(s).Real(), 2);
    EXPECT_DOUBLE_EQ(steps_hurt(s).Real(), 30);
    EXPECT_DOUBLE_EQ(steps_freeze(s).Real(), 60);
    EXPECT_DOUBLE_EQ(shake_max(s).Real(), 4);
    EXPECT_DOUBLE_EQ(player_collide(s).Real(), 1);
    EXPECT_DOUBLE_EQ(mask_index(s).Real(), sSkullMask);
    EXPECT_DOUBLE_EQ(my_shader(s).Real(), 3);
    EXPECT_DOUBLE_EQ(target_x(s).Real(), 200);
    EXPECT_DOUBLE_EQ(target_y(s).Real(), 120);
    EXPECT_NEAR(image_speed(s).Real(), 0.2, 1e-6);
}

// A cloud where it floats on steps 1, 8, 15, 22; its scales flicker within a tenth at those
// moments, mirrored by `facing`.
TEST_F(CurseSkull, ItShedsACloudEverySevenStepsAndFlickersInSize) {
    Place(oCurseSkull, 200, 120);
    Place(oPlayer, 150, 130); // left of it: facing 1
    ASSERT_TRUE(StartAt());
    CInstance* s = Skull();
    std::vector<int> shed;
    for (int frame = 1; frame <= 29; ++frame) {
        const double sx = x(s).Real(), sy = y(s).Real();
        const size_t before = Count(oEnemyCurse);
        h.Step();
        if (Count(oEnemyCurse) == before) continue;
        shed.push_back(frame);
        EXPECT_EQ(Count(oEnemyCurse), before + 1);
        CInstance* cloud = Of(oEnemyCurse).back();
        EXPECT_NEAR(x(cloud).Real(), sx, 1e-3);
        EXPECT_NEAR(y(cloud).Real(), sy, 1e-3);
        EXPECT_GT(image_xscale(s).Real(), 0.9);
        EXPECT_LT(image_xscale(s).Real(), 1.1);
        EXPECT_GT(image_yscale(s).Real(), 0.9);
        EXPECT_LT(image_yscale(s).Real(), 1.1);
    }
    EXPECT_EQ(shed, (std::vector<int>{1, 8, 15, 22, 29}));
    EXPECT_DOUBLE_EQ(facing(s).Real(), 1);
    // With the player to its right the next flicker is mirrored.
    x(Player()) = 260;
    h.Step(7);
    EXPECT_DOUBLE_EQ(facing(s).Real(), -1);
    EXPECT_LT(image_xscale(s).Real(), -0.9);
    EXPECT_GT(image_xscale(s).Real(), -1.1);
}

// The aim follows a player closer than 150 pixels and otherwise stays where it was last set.
TEST_F(CurseSkull, ItFollowsOnlyAPlayerWithin150Pixels) {
    struct Case {
        double px, py;
        bool follows;
    };
    const Case cases[] = {{200 + 149, 120, true},
                          {200 + 151, 120, false},
                          {200, 120 - 149, true},
                          {200 - 90, 120 + 90, true},
                          {200 - 110, 120 + 110, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        SCOPED_TRACE(c.py);
        Again();
        Place(oCurseSkull, 200, 120);
        Place(oPlayer, static_cast<int32_t>(c.px), static_cast<int32_t>(c.py));
        ASSERT_TRUE(StartAt());
        CInstance* s = Skull();
        h.Step();
        EXPECT_DOUBLE_EQ(target_x(s).Real(), c.follows ? c.px : 200);
        EXPECT_DOUBLE_EQ(target_y(s).Real(), c.follows ? c.py : 120);
    }
}

// Once the player has gone beyond reach, the skull keeps swaying around the last aim point.
TEST_F(CurseSkull, AnEscapedPlayerLeavesTheAimWhereItWas) {
    Place(oCurseSkull, 200, 120);
    Place(oPlayer, 260, 140);
    ASSERT_TRUE(StartAt());
    CInstance* s = Skull();
    h.Step();
    x(Player()) = 500;
    for (int frame = 0; frame < 600; ++frame) {
        h.Step();
        ASSERT_DOUBLE_EQ(target_x(s).Real(), 260);
        ASSERT_DOUBLE_EQ(target_y(s).Real(), 140);
    }
    // Around (260, 132): within the jitter and the overshoot.
    EXPECT_LT(std::fabs(x(s).Real() - 260), 60);
    EXPECT_LT(std::fabs(y(s).Real() - 132), 30);
}

// A struck skull shakes but its drift goes on: the speeds keep changing and the position
// keeps moving by them, frozen and hurt.
TEST_F(CurseSkull, AStruckSkullKeepsMoving) {
    Place(oCurseSkull, 200, 120);
    Place(oPlayer, 300, 160);
    ASSERT_TRUE(StartAt());
    CInstance* s = Skull();
    player_dmg(s) = 0;
    h.Step(40);
    Strike(s);
    ASSERT_GT(freeze(s).Real(), 0);
    At before = Now(s);
    for (int frame = 0; frame < 30; ++frame) {
        h.Step();
        const At now = Now(s);
        EXPECT_NEAR(now.speedx, before.speedx + 0.01, 1e-9); // the player is still to its right
        EXPECT_NEAR(now.x, before.x + now.speedx, 1e-3);
        before = now;
    }
    EXPECT_GT(hurt(s).Real() + freeze(s).Real(), 0);
}

// Dying with `step` above 1 it leaves a blast, 60 dark explosions and 20 clouds within 48
// pixels of where it died; dying on its first step (or before) it leaves none of them.
TEST_F(CurseSkull, TheBurstFollowsOnlyADeathAfterItsFirstStep) {
    struct Case {
        int livedSteps;
        size_t blasts, explosions, burstClouds;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 60, 20}, {30, 1, 60, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.livedSteps);
        Again();
        Place(oCurseSkull, 200, 120);
        Place(oPlayer, 260, 140);
        ASSERT_TRUE(StartAt());
        CInstance* s = Skull();
        h.Step(c.livedSteps);
        const double sx = x(s).Real(), sy = y(s).Real();
        const size_t shed = Count(oEnemyCurse);
        // It dies at the start of its next step.
        hp(s) = 0;
        h.Step();
        EXPECT_EQ(Count(oCurseSkull), 0u);
        EXPECT_EQ(Count(oBombBlast), c.blasts);
        EXPECT_EQ(Count(oFxDarkExplosion), c.explosions);
        // The dying step still counts itself and may shed its own cloud (as on step 1).
        const size_t ownCloud = c.livedSteps % 7 == 0 ? 1 : 0;
        EXPECT_EQ(Count(oEnemyCurse), shed + ownCloud + c.burstClouds);
        for (CInstance* blast : Of(oBombBlast)) {
            EXPECT_NEAR(x(blast).Real(), sx, 1e-3);
            EXPECT_NEAR(y(blast).Real(), sy, 1e-3);
        }
        for (int32_t object : {oFxDarkExplosion, oEnemyCurse}) {
            std::vector<CInstance*> made = Of(object);
            for (CInstance* bit : made) {
                EXPECT_LT(std::fabs(x(bit).Real() - sx), 48);
                EXPECT_LT(std::fabs(y(bit).Real() - sy), 48);
            }
        }
    }
}

// The row is the lighting controller's `type`, 0 in a room without one.
TEST_F(CurseSkull, ItsPaletteRowIsTheRoomsLightingType) {
    const double types[] = {-1, 0, 1, 2};
    for (double lighting : types) {
        SCOPED_TRACE(lighting);
        Again();
        Place(oCurseSkull, 200, 120);
        if (lighting >= 0) Place(oLightingController, 0, 0);
        ASSERT_TRUE(StartAt());
        if (lighting >= 0) type(Of(oLightingController).at(0)) = lighting;
        h.Step();
        EXPECT_DOUBLE_EQ(current_pal(Skull()).Real(), lighting >= 0 ? lighting : 0);
    }
}

// It draws additively in its palette row at alpha 0.8 with both flickering scales, then
// resets the palette and the blend mode.
TEST_F(CurseSkull, ItDrawsAsAnAdditiveGlowInItsPaletteRow) {
    WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
    WatchScript("pal_swap_reset", vtl_Script_pal_swap_reset);
    Place(oCurseSkull, 200, 120);
    Place(oLightingController, 0, 0);
    ASSERT_TRUE(StartAt());
    type(Of(oLightingController).at(0)) = 1;
    CInstance* s = Skull();
    ScriptCalls().clear();
    RecordDraws();
    h.Step();
    std::vector<DrawCall> body;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(s).Real()) body.push_back(call);
    ASSERT_EQ(body.size(), 1u);
    const std::vector<double>& a = body[0].args;
    EXPECT_DOUBLE_EQ(a[0], sCurseSkull);
    EXPECT_NEAR(a[4], image_xscale(s).Real(), 1e-9);
    EXPECT_NEAR(a[5], image_yscale(s).Real(), 1e-9);
    EXPECT_DOUBLE_EQ(a[6], 0);
    EXPECT_DOUBLE_EQ(a[8], 0.8);
    EXPECT_EQ(body[0].blend, 1);
    EXPECT_EQ(BlendInForce(), 0);
    const std::vector<ScriptCall> set = CallsOf("pal_swap_set");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].args, (std::vector<double>{3, cursehead_palettes, 1, 1}));
    EXPECT_EQ(CallsOf("pal_swap_reset").size(), 1u);
}

} // namespace
