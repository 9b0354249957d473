// The bats: their start values, the bat head's hover, turn and spit and its pause while
// frozen, the sin bat's wave, glow, lifetime, spikes and coins, the controller that sends
// sin bats at a player near a side of the room, and the two draws.
#include "DrawRecorder.h"
#include "ImpGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var xstart("xstart"), ystart("ystart"), image_speed("image_speed"),
    image_yscale("image_yscale"), angle("angle"), player_collide("player_collide"), step("step"),
    step2("step2"), step3("step3"), offspring("offspring"), move("move"), hspeed("hspeed"),
    alarm("alarm"), myson("myson"), mytarget("mytarget"), sprite("sprite"), frame("frame"),
    xscale("xscale"), yscale("yscale"), depthh("depthh"), clr("clr");

// Three colour channels packed into one number, red in the lowest byte as GameMaker stores
// colours: 72 + 47616 + 14614528 = 14662216. The after-image test compares it exactly.
constexpr double kGlow = 72 + 186 * 256 + 223 * 65536;

class Bats : public ImpGame {
  protected:
    // Both helpers look the instances up afresh and use at(), so a missing bat ends the test with
    // an exception instead of reading past the end of the list.
    CInstance* Head(size_t n = 0) const { return Of(oBatHead).at(n); }
    CInstance* Sin(size_t n = 0) const { return Of(oSinBat).at(n); }
};

TEST_F(Bats, BothBatsTakeTheirValuesAfterTheParents) {
    struct Row {
        const Var* var;
        double head, sin;
    };
    // Each row points at a variable instead of holding a value, so one loop can read the same name
    // on both bats and report it by that name on failure.
    const Row rows[] = {
        {&image_speed, 0.25, 0.2}, {&hp, 6, 2},          {&dmg, 7, 8},
        {&money_min, 1, 0},        {&money_max, 3, 0},   {&steps_hurt, 30, 30},
        {&steps_freeze, 60, 60},   {&knockback_x, 0, 0}, {&knockback_y, 0, 0},
        {&shake_max, 4, 4},        {&angle, 0, 0},
    };
    Place(oBatHead, 100, 100);
    Place(oSinBat, 300, 100);
    ASSERT_TRUE(Start());
    for (const Row& row : rows) {
        EXPECT_NEAR((*row.var)(Head()).Real(), row.head, 1e-6) << row.var->Name();
        EXPECT_NEAR((*row.var)(Sin()).Real(), row.sin, 1e-6) << row.var->Name();
    }
    for (CInstance* bat : {Head(), Sin()})
        EXPECT_EQ(mask_index(bat).Int(), sBatHeadMask);
    EXPECT_EQ(step2(Head()).Real(), 0);
    EXPECT_EQ(step3(Head()).Real(), 0);
    EXPECT_EQ(player_collide(Sin()).Real(), 1);
    EXPECT_EQ(step(Sin()).Real(), 0);
    // Read before any step has run, so this is the full lifetime that the two-thousand-step test
    // later counts out.
    EXPECT_EQ(alarm(Sin())[0].Real(), 2000);
}

TEST_F(Bats, TheHeadHoversOnAFigureOfEightAroundWhereItWasPlaced) {
    Place(oBatHead, 200, 100);
    ASSERT_TRUE(Start());
    CInstance* bat = Head();
    // The counter starts at 0, so the first step leaves the bat exactly at (200, 100). The y wave
    // runs at twice the speed of the x wave, which makes the eight: at n = 10 the bat is near
    // (203.84, 105.05).
    for (int n = 0; n < 80; ++n) {
        h.Step();
        // The path point of the counter before this step's count.
        EXPECT_NEAR(x(bat).Real(), 200 + std::sin(n / 20.0) * 8, 1e-4) << n;
        EXPECT_NEAR(y(bat).Real(), 100 + std::sin(n / 10.0) * 6, 1e-4) << n;
    }
    EXPECT_EQ(step3(bat).Real(), 80);
}

struct TurnCase {
    const char* what;
    int32_t playerX; // -1: no player
    double facing;   // after the turn
};

// Derives from Bats for its helpers and takes one TurnCase per run, so each player position gets
// its own fresh game.
class HeadTurns : public Bats, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(HeadTurns, TheHeadTurnsToThePlayerAtOneHundredAndSpitsAtOneHundredAndTwenty) {
    const TurnCase& c = GetParam();
    Place(oBatHead, 200, 100);
    if (c.playerX >= 0) Place(oPlayer, c.playerX, 300);
    ASSERT_TRUE(Start());
    CInstance* bat = Head();
    // Starting from the opposite facing makes the turn visible. Without a player both values are
    // -1, so that case shows that step 100 leaves the facing alone.
    const double before = c.playerX < 0 ? -1 : -c.facing; // the other way until the turn
    facing(bat) = before;
    h.Step(99);
    EXPECT_EQ(facing(bat).Real(), before);
    // Its path point of the turn's step is the placed x itself.
    step3(bat) = 0;
    // Step 100. With the path counter at 0 the sine is 0 and x is exactly 200, so the level player
    // at 200 really ties with the bat; a tie turns it left.
    h.Step();
    ASSERT_EQ(x(bat).Real(), 200);
    EXPECT_EQ(facing(bat).Real(), c.facing);
    h.Step(19);
    EXPECT_EQ(Count(oImpDagger), 0u);
    // The path counter was zeroed just before step 100, so step 120 moves the bat with the counter
    // at 20. This is where the bat stands when it spits.
    const double atX = std::sin(20 / 20.0) * 8 + 200, atY = std::sin(20 / 10.0) * 6 + 100;
    h.Step();
    ASSERT_EQ(Count(oImpDagger), 1u);
    CInstance* dagger = Of(oImpDagger)[0];
    // The id is kept as a number so that it can be compared with offspring 200 steps later without
    // relying on this dagger still existing.
    const double first = id(dagger).Real();
    EXPECT_EQ(offspring(bat).Real(), first);
    EXPECT_DOUBLE_EQ(x_vel(dagger).Real(), 4.5 * c.facing);
    EXPECT_EQ(y_vel(dagger).Real(), 0);
    EXPECT_EQ(image_xscale(dagger).Real(), -c.facing);
    // Made at (x + facing, y).
    EXPECT_NEAR(xstart(dagger).Real(), atX + c.facing, 1e-4);
    EXPECT_NEAR(ystart(dagger).Real(), atY, 1e-4);
    EXPECT_NEAR(y(dagger).Real(), atY, 1e-4);
    // The cycle starts over at 200: the next spit 200 steps later.
    h.Step(199);
    // 120 + 199 = 319 steps, less one cycle of 200, leaves 119. The next step brings the counter
    // to 120 again, and offspring then names a new dagger.
    EXPECT_EQ(step2(bat).Real(), 119);
    EXPECT_EQ(offspring(bat).Real(), first);
    h.Step();
    EXPECT_NE(offspring(bat).Real(), first);
}

INSTANTIATE_TEST_SUITE_P(Players, HeadTurns,
                         ::testing::Values(TurnCase{"PlayerRight", 260, 1},
                                           TurnCase{"PlayerLeft", 120, -1},
                                           TurnCase{"PlayerLevel", 200, -1},
                                           TurnCase{"NoPlayerTheWayItLastFaced", -1, -1}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so the what texts of the cases must
                             // have no spaces.
                             return std::string(info.param.what);
                         });

TEST_F(Bats, AFrozenHeadStopsInTheAirAndItsSpitWaits) {
    Place(oBatHead, 200, 100);
    ASSERT_TRUE(Start());
    CInstance* bat = Head();
    h.Step(50);
    const double atX = x(bat).Real(), atY = y(bat).Real();
    for (int n = 0; n < 30; ++n) {
        // Set again before each step, so the countdown can't run out during the 30 steps.
        freeze(bat) = 5;
        h.Step();
        EXPECT_EQ(x(bat).Real(), atX);
        EXPECT_EQ(y(bat).Real(), atY);
    }
    EXPECT_EQ(step2(bat).Real(), 50);
    freeze(bat) = 0;
    // The spit counter stood still at 50, so 69 steps bring it to 119 and one more to 120, at step
    // 150 overall.
    h.Step(69);
    EXPECT_EQ(Count(oImpDagger), 0u);
    h.Step();
    EXPECT_EQ(Count(oImpDagger), 1u) << "30 steps later than unfrozen";
}

TEST_F(Bats, ASinBatFliesAPixelAStepOnItsWaveTheWayItWasSent) {
    struct Case {
        const char* what;
        const char* move; // nullptr: never set
        double way;
    };
    const Case cases[] = {
        {"sent right", "right", 1},
        {"sent left", "left", -1},
        {"any other text", "Right", -1},
        {"never told", nullptr, -1},
    };
    // Placed in the order of the cases, 60 pixels apart in height, so that Sin(n) is the bat of
    // cases[n].
    for (size_t n = 0; n < std::size(cases); ++n)
        Place(oSinBat, 300, 100 + 60 * static_cast<int32_t>(n));
    ASSERT_TRUE(Start());
    for (size_t n = 0; n < std::size(cases); ++n)
        if (cases[n].move != nullptr) move(Sin(n)) = cases[n].move;
    // After 45 steps x is 345 or 255. The wave uses the counter after this step's count, unlike
    // the bat head's: sin(1.5) * 30 puts the bat about 29.92 below its start.
    h.Step(45);
    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].what);
        CInstance* bat = Sin(n);
        EXPECT_EQ(x(bat).Real(), 300 + 45 * cases[n].way);
        EXPECT_EQ(facing(bat).Real(), cases[n].way);
        EXPECT_NEAR(y(bat).Real(), ystart(bat).Real() + std::sin(45 / 30.0) * 30, 1e-4);
    }
}

TEST_F(Bats, AStruckSinBatStopsAndBobsInPlaceOnceItsFreezeIsOver) {
    Place(oSinBat, 300, 100);
    ASSERT_TRUE(Start());
    CInstance* bat = Sin();
    move(bat) = "right";
    h.Step(10);
    ASSERT_EQ(x(bat).Real(), 310);
    // Frozen: it stands still, on the wave and along it.
    freeze(bat) = 3;
    hurt(bat) = 20;
    const double atY = y(bat).Real();
    h.Step();
    EXPECT_EQ(x(bat).Real(), 310);
    EXPECT_EQ(y(bat).Real(), atY);
    EXPECT_EQ(step(bat).Real(), 10);
    // Hurt after the freeze: it bobs but goes nowhere.
    h.Step(3);
    ASSERT_EQ(freeze(bat).Real(), 0);
    // Both conditions must hold here, or the steps below would not show a bat that is hurt but no
    // longer frozen.
    ASSERT_GT(hurt(bat).Real(), 0);
    h.Step(5);
    EXPECT_EQ(x(bat).Real(), 310);
    EXPECT_GT(step(bat).Real(), 10);
    // The expected height comes from the bat's own counter, so the check doesn't depend on which
    // step the wave resumed in.
    EXPECT_NEAR(y(bat).Real(), ystart(bat).Real() + std::sin(step(bat).Real() / 30) * 30, 1e-4);
}

TEST_F(Bats, ASinBatLeavesAGlowingAfterImageEveryTenSteps) {
    Place(oSinBat, 300, 100);
    ASSERT_TRUE(Start());
    CInstance* bat = Sin();
    image_yscale(bat) = 1;
    image_xscale(bat) = 1; // as made: the draw sets it from the facing later
    h.Step();
    ASSERT_EQ(Count(oTrailFx_BmAdd), 1u);
    CInstance* copy = Of(oTrailFx_BmAdd)[0];
    // The link goes both ways: the bat remembers its latest copy and the copy names the bat it
    // follows.
    EXPECT_EQ(myson(bat).Real(), id(copy).Real());
    EXPECT_EQ(mytarget(copy).Real(), id(bat).Real());
    EXPECT_EQ(sprite(copy).Int(), sBatHead);
    EXPECT_EQ(xscale(copy).Real(), 1);
    EXPECT_EQ(yscale(copy).Real(), 1);
    EXPECT_EQ(depthh(copy).Real(), -1);
    EXPECT_EQ(clr(copy).Real(), kGlow);
    EXPECT_EQ(x(copy).Real(), 300) << "where the bat was before the move";
    // Copies come at steps 1 and 11. The first must still exist at step 11 for the count to reach
    // 2.
    h.Step(9);
    EXPECT_EQ(Count(oTrailFx_BmAdd), 1u);
    h.Step();
    EXPECT_EQ(Count(oTrailFx_BmAdd), 2u) << "at step 11";
}

TEST_F(Bats, ASinBatSurvivesSpikesDropsNoCoinsAndLastsTwoThousandSteps) {
    Place(oSinBat, 300, 100);
    Place(oSinBat, 300, 300);
    Place(oSpikes, 296, 92);
    ASSERT_TRUE(Start());
    CInstance* spiked = Sin(0);
    CInstance* killed = Sin(1);
    // The id outlives the instance; once the bat has gone, only a lookup by id can show it, as the
    // pointer may no longer be used.
    const int32_t spikedId = id(spiked).Int();
    h.Step();
    EXPECT_EQ(hp(spiked).Real(), 2);
    // Killed: no coins, and the kill counts.
    hp(killed) = 0;
    h.Step(2);
    EXPECT_EQ(Count(oMoney), 0u);
    EXPECT_EQ(Count(oSinBat), 1u);
    EXPECT_EQ(event[73].Real(), 1) << "a counted kill";
    // The one left goes at step 2000 (it is held still, out of the spikes' way).
    for (int n = 4; n < 2000; ++n) {
        hspeed(spiked) = 0;
        x(spiked) = 300;
        h.Step();
        ASSERT_NE(h.Find(spikedId), nullptr) << n;
    }
    // One step, two steps and the loop's 1996 make 1999, so this is step 2000. Without being held
    // at x = 300 the bat would have flown far out of the 640 wide room by now.
    h.Step();
    EXPECT_EQ(h.Find(spikedId), nullptr);
}

struct SendCase {
    const char* what;
    int32_t playerX;
    size_t bats;      // sent at step 1
    double fromX;     // where from
    const char* move; // its heading
};

class BatSending : public Bats, public ::testing::WithParamInterface<SendCase> {};

TEST_P(BatSending, TheControllerSendsASinBatAtAPlayerNearASideEvery150Steps) {
    const SendCase& c = GetParam();
    Place(oBatHeadBoss, 0, 0);
    Place(oPlayer, c.playerX, 240);
    ASSERT_TRUE(Start());
    h.Step();
    const std::vector<CInstance*> bats = Of(oSinBat);
    // Stops the test on a wrong count, before bats[0] is read. In the cases without a bat, fromX
    // and move are not looked at.
    ASSERT_EQ(bats.size(), c.bats);
    if (c.bats == 1) {
        // The bat starts 32 pixels outside the side away from the player and crosses the room: a
        // player at 63 gets one from 640 + 32 = 672 heading left.
        EXPECT_EQ(xstart(bats[0]).Real(), c.fromX);
        EXPECT_STREQ(move(bats[0]).Get().Text(), c.move);
        // The height isn't fixed, so only its range is checked: from 0 up to but not including
        // 480.
        EXPECT_GE(ystart(bats[0]).Real(), 0);
        EXPECT_LT(ystart(bats[0]).Real(), 480);
    }
    h.Step(149);
    EXPECT_EQ(Count(oSinBat), c.bats);
    h.Step();
    // Doubling covers both kinds of case: one bat becomes two, and none stays none. The first bat
    // has to be still there, which its 2000-step lifetime allows.
    EXPECT_EQ(Count(oSinBat), 2 * c.bats) << "the second at step 151";
}

// The room is 640 wide.
INSTANTIATE_TEST_SUITE_P(Sides, BatSending,
                         ::testing::Values(SendCase{"NearTheLeftSide", 63, 1, 672, "left"},
                                           SendCase{"Exactly64FromTheLeft", 64, 0, 0, ""},
                                           SendCase{"InTheMiddle", 320, 0, 0, ""},
                                           SendCase{"Exactly64FromTheRight", 576, 0, 0, ""},
                                           SendCase{"NearTheRightSide", 577, 1, -32, "right"}),
                         [](const ::testing::TestParamInfo<SendCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(Bats, TheHeadDrawsNormallyAndTheSinBatAddsItselfAtNinetyFivePercent) {
    Place(oBatHead, 100, 100);
    Place(oSinBat, 300, 100);
    ASSERT_TRUE(Start());
    // Recording starts after the room is up, so just the one step below is captured.
    RecordDraws();
    facing(Head()) = -1;
    h.Step();
    for (CInstance* bat : {Head(), Sin()}) {
        const bool additive = bat == Sin();
        SCOPED_TRACE(additive ? "sin bat" : "head");
        std::vector<DrawCall> own;
        // Filtered by the drawing instance, so that the sin bat's after-image and other sprites
        // don't count as the bat's own draw.
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(bat).Real())
                own.push_back(call);
        ASSERT_EQ(own.size(), 1u);
        // The arguments follow draw_sprite_ext: 0 is the sprite, 2 and 3 the position, 4 the
        // horizontal scale and 8 the alpha.
        EXPECT_EQ(own[0].args[0], sBatHead);
        EXPECT_EQ(own[0].args[2], x(bat).Real());
        EXPECT_EQ(own[0].args[3], y(bat).Real());
        EXPECT_EQ(own[0].args[4], facing(bat).Real());
        EXPECT_NEAR(own[0].args[8], additive ? 0.95 : 1, 1e-6);
        EXPECT_EQ(own[0].blend, additive ? 1 : 0);
    }
    // The blend mode is global drawing state and stays until it is changed, so leaving it additive
    // would affect whatever is drawn next.
    EXPECT_EQ(BlendInForce(), 0) << "normal blending again after the sin bat";
}

} // namespace
