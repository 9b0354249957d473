// The crushing blocks: the small block's wedge of sight and its fall, landing and hurt look;
// the big block's slow spin, heavier landing and frame; the stalker block's cross of
// scanners and its flight along the line of the one that touched the player; and what all
// three share: no player, no movement.
#include "DrawRecorder.h"
#include "FoeRoomGame.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var saw("saw"), hit_s("hit_s"), step("step"), step2("step2"), angle("angle"),
    image_angle("image_angle"), parent("parent"), hspeed("hspeed"), vspeed("vspeed"),
    xstart("xstart"), ystart("ystart"), mask_index("mask_index"), player_collide("player_collide"),
    player_invul("player_invul"), sys_debug("sys_debug"), dialog("dialog"), cutscene("cutscene"),
    newhspeed("newhspeed"), newvspeed("newvspeed"), roll("roll");

class CrushingBlocks : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oSmokeCloud});
    }
    bool Start() {
        if (!StartAt()) return false;
        player_invul(global) = playerInvulnerable ? 1 : 0;
        dialog(global) = 0;
        cutscene(global) = 0;
        event[110] = 1; // damage to the player as it is dealt
        for (CInstance* p : Of(oPlayer)) {
            roll(p) = 0;
            hurt(p) = 0;
        }
        return true;
    }
    // The screen shake started in the next step (none runs before it).
    double ShakeOfNextStep() {
        sys_screen_shake(global) = 0;
        h.Step();
        return sys_screen_shake(global).Real();
    }
    // The smoke clouds made at (at_x, at_y).
    size_t SmokeAt(double at_x, double at_y) {
        size_t n = 0;
        for (CInstance* s : Of(oSmokeCloud))
            if (xstart(s).Real() == at_x && ystart(s).Real() == at_y) ++n;
        return n;
    }
    CInstance* One(int32_t object) { return Of(object).at(0); }
    // Steps a falling block until its landing sound plays: it must move 4 pixels a step
    // until its mask (turned with it) is stopped one pixel above a solid, then land in the
    // step after. The y where it was stopped, or -1.
    double FallUntilLanded(CInstance* b, double sound) {
        double last = y(b).Real();
        for (int frame = 0; frame < 120; ++frame) {
            h.Step();
            if (Played(sound) == 1) return -1;
            const double moved = y(b).Real() - last;
            last = y(b).Real();
            if (moved == 4) continue;
            EXPECT_TRUE(place_meeting(b, b, x(b), last + 1, oSolid)) << "stopped in the air";
            landingShake = ShakeOfNextStep();
            EXPECT_EQ(Played(sound), 1u) << "it lands in the step after it was stopped";
            return last;
        }
        return -1;
    }
    bool playerInvulnerable = false;
    double landingShake = -1;
};

// Floor top, and the placed corner of a small block: it hangs centred at (208, 108), its
// 16 x 16 mask from 200 to 215 and 100 to 115.
constexpr int32_t kFloor = 300;
constexpr int32_t kPlacedX = 200, kPlacedY = 100, kX = 208, kY = 108;

TEST_F(CrushingBlocks, EachBlockStartsWithItsOwnValues) {
    Place(oPress, 100, 100);
    Place(oBigPress, 300, 100);
    Place(oStalkerPress, 500, 100);
    ASSERT_TRUE(Start());
    struct Case {
        int32_t object;
        double x, y, hp, dmg, moneyMin, moneyMax, arrows;
        int32_t sprite, mask;
    };
    const Case cases[] = {
        {oPress, 108, 108, 7, 7, 1, 2, 1, sBakBlock2, sBakBlockMask},
        {oBigPress, 300, 100, 20, 25, 10, 15, 0, sBakBlockSummons, sBigBakMask},
        {oStalkerPress, 508, 108, 3, 7, 1, 2, 1, sStalkerBlock, sBakBlockMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* b = One(c.object);
        EXPECT_DOUBLE_EQ(x(b).Real(), c.x);
        EXPECT_DOUBLE_EQ(y(b).Real(), c.y);
        EXPECT_DOUBLE_EQ(hp(b).Real(), c.hp);
        EXPECT_DOUBLE_EQ(dmg(b).Real(), c.dmg);
        EXPECT_DOUBLE_EQ(money_min(b).Real(), c.moneyMin);
        EXPECT_DOUBLE_EQ(money_max(b).Real(), c.moneyMax);
        EXPECT_DOUBLE_EQ(can_recv_arrow_dmg(b).Real(), c.arrows);
        EXPECT_DOUBLE_EQ(sprite_index(b).Real(), c.sprite);
        EXPECT_DOUBLE_EQ(mask_index(b).Real(), c.mask);
        EXPECT_DOUBLE_EQ(knockback_x(b).Real(), 0);
        EXPECT_DOUBLE_EQ(knockback_y(b).Real(), 0);
        EXPECT_DOUBLE_EQ(steps_hurt(b).Real(), 60);
        EXPECT_DOUBLE_EQ(player_collide(b).Real(), 1);
        EXPECT_DOUBLE_EQ(saw(b).Real(), 0);
        EXPECT_DOUBLE_EQ(hit_s(b).Real(), 0);
    }
}

TEST_F(CrushingBlocks, ASmallBlockDropsOnThePlayerBelowAndLandsOnTheFirstSolid) {
    Solid(0, kFloor, 40, 1);
    Place(oPress, kPlacedX, kPlacedY);
    Place(oPlayer, kX, 200);
    ASSERT_TRUE(Start());
    CInstance* b = One(oPress);
    h.Step();
    EXPECT_DOUBLE_EQ(saw(b).Real(), 1);
    EXPECT_EQ(Played(sndBakFall), 1u);
    EXPECT_DOUBLE_EQ(y(b).Real(), kY + 4) << "falling from the step it saw the player";
    // 4 pixels a step, through the player, until the floor stops it.
    const double last = FallUntilLanded(b, sndBakLand);
    ASSERT_GT(last, 200);
    EXPECT_DOUBLE_EQ(y(b).Real(), last + 4) << "then 4 pixels lower";
    EXPECT_DOUBLE_EQ(hit_s(b).Real(), 1);
    EXPECT_EQ(SmokeAt(kX, last), 4u);
    EXPECT_EQ(Count(oSmokeCloud), 4u);
    EXPECT_EQ(landingShake, 15);
    // It hurt the player by its damage on the way.
    const double lost = 50 - player_hp(global).Real();
    EXPECT_GT(lost, 0);
    EXPECT_DOUBLE_EQ(std::fmod(lost, 7), 0) << "hits of 7";
    // Landed, it stays, spins no more and plays nothing more.
    const double restY = y(b).Real(), restAngle = image_angle(b).Real();
    h.Step(20);
    EXPECT_DOUBLE_EQ(y(b).Real(), restY);
    EXPECT_DOUBLE_EQ(image_angle(b).Real(), restAngle);
    EXPECT_EQ(Played(sndBakLand), 1u);
    EXPECT_EQ(Played(sndBakFall), 1u);
    EXPECT_EQ(Count(oSmokeCloud), 4u);
}

TEST_F(CrushingBlocks, TheWedgeLooksOnlyOnOddSteps) {
    Place(oPress, kPlacedX, kPlacedY);
    Place(oPlayer, 400, 200);
    ASSERT_TRUE(Start());
    CInstance* b = One(oPress);
    h.Step();
    x(Of(oPlayer).at(0)) = kX; // under it for step 2
    h.Step();
    EXPECT_DOUBLE_EQ(saw(b).Real(), 0);
    EXPECT_DOUBLE_EQ(y(b).Real(), kY);
    h.Step();
    EXPECT_DOUBLE_EQ(saw(b).Real(), 1);
    EXPECT_EQ(Played(sndBakFall), 1u);
}

// One room: a block over each case, 120 pixels apart; the last sees its player.
TEST_F(CrushingBlocks, ASolidInTheWedgeAPlayerBesideItOrTooFarBelowIsNeverSeen) {
    struct Case {
        const char* name;
        // From the block's centre; the player's feet. The player's mask spans 7 left to 6
        // right of its x and 29 to 1 above its feet.
        int32_t playerDx, playerY;
        bool solidBetween;
        bool seen;
    };
    const Case cases[] = {
        {"a solid between", 0, 200, true, false},
        {"left of x - 8", -15, 200, false, false},                      // its box ends at x - 9
        {"more than 239 below", 8, kY + 240 + 29, false, false},        // its top at y + 240
        {"at the far end of the wedge", 8, kY + 239 + 29, false, true}, // its top at y + 239
        {"straight below", 0, 200, false, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int32_t placed = 20 + 120 * static_cast<int32_t>(i);
        Place(oPress, placed, kPlacedY);
        Place(oPlayer, placed + 8 + cases[i].playerDx, cases[i].playerY);
        if (cases[i].solidBetween) Solid(placed, 150);
    }
    Solid(0, 440, 40, 1);
    ASSERT_TRUE(Start());
    h.Step(40);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        CInstance* b = nullptr;
        for (CInstance* p : Of(oPress))
            if (xstart(p).Real() == 20 + 120 * static_cast<double>(i)) b = p;
        ASSERT_NE(b, nullptr);
        EXPECT_DOUBLE_EQ(saw(b).Real(), cases[i].seen ? 1 : 0);
        if (!cases[i].seen) {
            EXPECT_DOUBLE_EQ(y(b).Real(), kY);
        }
    }
    EXPECT_EQ(Played(sndBakFall), 2u);
}

TEST_F(CrushingBlocks, WithoutAPlayerNoBlockCountsSpinsLooksOrMoves) {
    Place(oPress, 100, 100);
    Place(oBigPress, 300, 100);
    Place(oStalkerPress, 500, 100);
    ASSERT_TRUE(Start());
    h.Step(30);
    for (int32_t object : {oPress, oBigPress, oStalkerPress}) {
        SCOPED_TRACE(object);
        CInstance* b = One(object);
        EXPECT_DOUBLE_EQ(y(b).Real(), object == oBigPress ? 100 : 108);
        EXPECT_DOUBLE_EQ(saw(b).Real(), 0);
        EXPECT_DOUBLE_EQ(image_angle(b).Real(), 0);
        EXPECT_DOUBLE_EQ(angle(b).Real(), 0);
    }
    EXPECT_DOUBLE_EQ(step(One(oPress)).Real(), 0);
    EXPECT_DOUBLE_EQ(step(One(oBigPress)).Real(), 0);
    EXPECT_DOUBLE_EQ(step2(One(oStalkerPress)).Real(), 0);
    EXPECT_EQ(Count(oMiniRuzozScanner), 0u);
}

TEST_F(CrushingBlocks, ASmallBlockSpinsFasterNearThePlayerAndNotWhileFrozen) {
    Place(oPress, kPlacedX, kPlacedY);
    Place(oPlayer, 500, 50); // not below it
    ASSERT_TRUE(Start());
    CInstance* b = One(oPress);
    CInstance* p = Of(oPlayer).at(0);
    h.Step(2);
    EXPECT_DOUBLE_EQ(image_angle(b).Real(), 10);
    x(p) = kX + 60;
    y(p) = kY - 40; // within 100 pixels, above it
    h.Step(2);
    EXPECT_DOUBLE_EQ(image_angle(b).Real(), 60);
    Strike(b);
    ASSERT_GT(freeze(b).Real(), 0);
    EXPECT_DOUBLE_EQ(x_vel(b).Real(), 0) << "no knock-back";
    int frames = 0;
    for (; frames < 200 && (freeze(b).Real() > 0 || hurt(b).Real() > 0); ++frames) {
        const double before = image_angle(b).Real();
        h.Step();
        // The spin comes after the parent's countdown, so it reads the freeze left now.
        if (freeze(b).Real() > 0.5) {
            EXPECT_DOUBLE_EQ(image_angle(b).Real(), before);
        }
        if (freeze(b).Real() > 0 || hurt(b).Real() > 0) {
            EXPECT_DOUBLE_EQ(sprite_index(b).Real(), sBakBlockHurt);
        }
        EXPECT_DOUBLE_EQ(x(b).Real(), kX);
        EXPECT_DOUBLE_EQ(y(b).Real(), kY);
    }
    EXPECT_GT(frames, 60);
    EXPECT_DOUBLE_EQ(sprite_index(b).Real(), sBakBlock2);
    EXPECT_DOUBLE_EQ(saw(b).Real(), 0) << "a hit alone does not drop it";
}

TEST_F(CrushingBlocks, OnlyTheSmallBlocksDeathGoesUncounted) {
    Place(oPress, 100, 100);
    Place(oBigPress, 300, 100);
    Place(oStalkerPress, 500, 100);
    Place(oPlayer, 600, 50); // a killing blow reads the player's attack
    ASSERT_TRUE(Start());
    for (int32_t object : {oPress, oBigPress, oStalkerPress})
        Strike(One(object), hp(One(object)).Real());
    h.Step(2);
    EXPECT_EQ(Count(oPress) + Count(oBigPress) + Count(oStalkerPress), 0u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 2);
}

TEST_F(CrushingBlocks, ArrowsDoNoDamageToTheBigBlockOnly) {
    Place(oPress, 100, 100);
    Place(oBigPress, 300, 100);
    Place(oPlayer, 600, 50);
    ASSERT_TRUE(Start());
    type(strike) = 3; // an arrow
    phase(strike) = 0;
    for (int32_t object : {oPress, oBigPress}) {
        CInstance* b = One(object);
        const double before = hp(b).Real();
        dmg(strike) = 1;
        hp(strike) = 0;
        Call(vtl_Script_enemyHit, b, strike);
        EXPECT_DOUBLE_EQ(hp(b).Real(), object == oBigPress ? before : before - 1) << object;
    }
}

// Two big blocks: the player is below the left one only.
TEST_F(CrushingBlocks, TheBigBlockSpinsSlowlyDropsFasterSpinningAndLandsHeavily) {
    Solid(0, kFloor, 40, 1);
    Place(oBigPress, 200, 100);
    Place(oBigPress, 500, 100);
    Place(oPlayer, 200, 200);
    ASSERT_TRUE(Start());
    CInstance* falling = nullptr;
    CInstance* waiting = nullptr;
    for (CInstance* b : Of(oBigPress))
        (xstart(b).Real() == 200 ? falling : waiting) = b;
    ASSERT_TRUE(falling && waiting);
    h.Step();
    EXPECT_NEAR(angle(falling).Real(), -0.2, 1e-9) << "it was still waiting when it spun";
    EXPECT_EQ(Played(sndChainMoving), 1u);
    EXPECT_EQ(Played(sndBakFall), 0u);
    h.Step();
    EXPECT_NEAR(angle(falling).Real(), -8.2, 1e-9);
    EXPECT_NEAR(angle(waiting).Real(), -0.4, 1e-9);
    EXPECT_DOUBLE_EQ(image_angle(falling).Real(), 0);
    EXPECT_DOUBLE_EQ(image_index(falling).Real(), 2);
    const double last = FallUntilLanded(falling, sndBall);
    ASSERT_GT(last, 200);
    EXPECT_DOUBLE_EQ(y(falling).Real(), last + 16);
    EXPECT_EQ(SmokeAt(200, last + 24), 8u);
    EXPECT_EQ(landingShake, 30);
    EXPECT_EQ(Played(sndBakLand), 0u);
    const double restAngle = angle(falling).Real();
    h.Step(10);
    EXPECT_DOUBLE_EQ(angle(falling).Real(), restAngle);
    EXPECT_DOUBLE_EQ(image_index(falling).Real(), 2);
    EXPECT_DOUBLE_EQ(y(waiting).Real(), 100);
    EXPECT_DOUBLE_EQ(saw(waiting).Real(), 0);
}

TEST_F(CrushingBlocks, TheBigBlockDrawsFrame2AtItsOwnAngleAndItsMaskInDebugMode) {
    Place(oBigPress, 200, 100);
    Place(oPlayer, 500, 50);
    ASSERT_TRUE(Start());
    CInstance* b = One(oBigPress);
    h.Step(4);
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        sys_debug(global) = debug ? 1 : 0;
        RecordDraws();
        h.Step();
        std::vector<std::vector<double>> mine;
        for (const DrawCall& call : DrawCalls())
            if (call.self == id(b).Real() && call.kind == DrawCall::Kind::Sprite)
                mine.push_back(call.args);
        ASSERT_EQ(mine.size(), debug ? 2u : 1u);
        EXPECT_EQ(mine[0].at(0), sBakBlockSummons);
        EXPECT_EQ(mine[0].at(1), 2);
        EXPECT_DOUBLE_EQ(mine[0].at(2), 200);
        EXPECT_DOUBLE_EQ(mine[0].at(3), 100);
        EXPECT_NEAR(mine[0].at(6), angle(b).Real(), 1e-9);
        EXPECT_DOUBLE_EQ(mine[0].at(8), 1);
        if (debug) {
            EXPECT_EQ(mine[1].at(0), sBigBakMask);
            EXPECT_DOUBLE_EQ(mine[1].at(8), 0.5);
        }
    }
}

// The stalker block: placed at (296, 224), it hangs centred at (304, 232) in a walled box and
// fires its scanners from (296, 224).
constexpr int32_t kStalkerX = 304, kStalkerY = 232;

class StalkerRoom : public CrushingBlocks {
  protected:
    void Walls() {
        Solid(0, 400, 40, 1); // floor, top 400
        Solid(0, 48, 40, 1);  // ceiling, bottom 63
        Solid(96, 0, 1, 30);  // left wall, right side 111
        Solid(528, 0, 1, 30); // right wall, left side 528
        Place(oStalkerPress, kStalkerX - 8, kStalkerY - 8);
    }
};

TEST_F(StalkerRoom, ItFiresACrossOfScannersOnSteps1_4_7WhileItWaits) {
    Walls();
    Place(oPlayer, 450, 120); // on none of the lines
    ASSERT_TRUE(Start());
    CInstance* b = One(oStalkerPress);
    std::vector<int> fired;
    std::set<double> known;
    for (int frame = 1; frame <= 10; ++frame) {
        h.Step();
        std::vector<CInstance*> fresh;
        for (CInstance* s : Of(oMiniRuzozScanner))
            if (known.insert(id(s).Real()).second) fresh.push_back(s);
        if (fresh.empty()) continue;
        fired.push_back(frame);
        ASSERT_EQ(fresh.size(), 4u);
        std::vector<std::vector<double>> speeds;
        for (CInstance* s : fresh) {
            EXPECT_DOUBLE_EQ(xstart(s).Real(), kStalkerX - 8);
            EXPECT_DOUBLE_EQ(ystart(s).Real(), kStalkerY - 8);
            EXPECT_DOUBLE_EQ(parent(s).Real(), id(b).Real());
            speeds.push_back({hspeed(s).Real(), vspeed(s).Real()});
        }
        std::sort(speeds.begin(), speeds.end());
        EXPECT_EQ(speeds, (std::vector<std::vector<double>>{{-6, 0}, {0, -3}, {0, 6}, {6, 0}}));
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 4, 7, 10}));
    EXPECT_DOUBLE_EQ(saw(b).Real(), 0);
    EXPECT_DOUBLE_EQ(image_angle(b).Real(), 50);
    EXPECT_DOUBLE_EQ(y(b).Real(), kStalkerY) << "no gravity while it waits";
}

struct Flight {
    const char* name;
    int32_t px, py; // the player
    double vx, vy;  // its flight
    double rest;    // its centre against the solid ahead, along the line of flight
};

class StalkerFlight : public StalkerRoom, public ::testing::WithParamInterface<Flight> {};

TEST_P(StalkerFlight, AScannerTouchingThePlayerLaunchesItAlongItsLineUntilItStrikes) {
    const Flight& f = GetParam();
    playerInvulnerable = true; // the flight passes through the player
    Walls();
    Place(oPlayer, f.px, f.py);
    ASSERT_TRUE(Start());
    CInstance* b = One(oStalkerPress);
    const int launched = StepUntil([&] { return saw(b).Real() == 1; }, 60);
    ASSERT_GT(launched, 0);
    EXPECT_EQ(Played(sndBakFall), 1u);
    EXPECT_DOUBLE_EQ(newhspeed(b).Real(), f.vx);
    EXPECT_DOUBLE_EQ(newvspeed(b).Real(), f.vy);
    const size_t scannersAtLaunch = Count(oMiniRuzozScanner);
    // Its whole velocity every step until its turned mask is stopped one pixel short of a
    // solid; it strikes in the step after, where it stands.
    double lastX = x(b).Real(), lastY = y(b).Real();
    bool stopped = false;
    for (int frame = 0; frame < 120 && !stopped; ++frame) {
        h.Step();
        ASSERT_EQ(Played(sndBakLand), 0u);
        const double dx = x(b).Real() - lastX, dy = y(b).Real() - lastY;
        lastX = x(b).Real();
        lastY = y(b).Real();
        if (dx == f.vx && dy == f.vy) continue;
        const double ahead_x = lastX + (f.vx > 0) - (f.vx < 0),
                     ahead_y = lastY + (f.vy > 0) - (f.vy < 0);
        EXPECT_TRUE(place_meeting(b, b, ahead_x, ahead_y, oSolid)) << "stopped in the air";
        stopped = true;
    }
    ASSERT_TRUE(stopped);
    // A turned mask reaches at most 4 pixels further out than the upright one.
    EXPECT_NEAR(f.vx != 0 ? lastX : lastY, f.rest, 4);
    EXPECT_DOUBLE_EQ(f.vx != 0 ? lastY : lastX, f.vx != 0 ? kStalkerY : kStalkerX);
    EXPECT_EQ(ShakeOfNextStep(), 25);
    EXPECT_EQ(Played(sndBakLand), 1u);
    // The strike leaves it where it was stopped; its last turn may let it press a pixel
    // or so closer in the same step.
    const double restX = x(b).Real(), restY = y(b).Real();
    EXPECT_NEAR(restX, lastX, 2);
    EXPECT_NEAR(restY, lastY, 2);
    EXPECT_EQ(SmokeAt(lastX, lastY), 4u);
    EXPECT_DOUBLE_EQ(hit_s(b).Real(), 1);
    EXPECT_LE(Count(oMiniRuzozScanner), scannersAtLaunch) << "none fired after the launch";
    // It stays where it struck, without gravity, and is launched only once.
    h.Step(60);
    EXPECT_DOUBLE_EQ(x(b).Real(), restX);
    EXPECT_DOUBLE_EQ(y(b).Real(), restY);
    EXPECT_EQ(Count(oMiniRuzozScanner), 0u);
    EXPECT_EQ(Played(sndBakFall), 1u);
    EXPECT_EQ(Played(sndBakLand), 1u);
}

// Rests: its 16 x 16 mask against the wall, floor or ceiling.
INSTANTIATE_TEST_SUITE_P(Lines, StalkerFlight,
                         ::testing::Values(Flight{"right", 450, 240, 6, 0, 528 - 8},
                                           Flight{"left", 180, 240, -6, 0, 112 + 8},
                                           Flight{"down", kStalkerX, 360, 0, 6, 400 - 8},
                                           Flight{"up", kStalkerX, 140, 0, -3, 64 + 8}),
                         [](const ::testing::TestParamInfo<Flight>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
