// The Mini Ruzoz and its scanner: the scanners fired along its sight while it is idle, the
// alert they (or a hit) raise, the idle creep and the alert chase with its random jumps, and
// the scanner's own life (solids, a shooter that is gone).
#include "DrawRecorder.h"
#include "FoeRoomGame.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Calling one of these on an instance, or on the Value holding its id, reaches that variable for
// both reading and writing, as in `alert(m) = 1`. The accessors not declared here, such as `hp`,
// `facing` and `x_vel`, come from the included headers.
const Var alert("alert"), step("step"), step2("step2"), parent("parent"), hspeed("hspeed"),
    xstart("xstart"), ystart("ystart"), image_speed("image_speed"), grounded("grounded"),
    mask_index("mask_index"), fov_distance("fov_distance"), room_width("room_width");

// The floor's top; a Mini Ruzoz (its 16 x 32 mask over its origin, its feet) stands on it at
// y 300.
constexpr int32_t kFloor = 300, kStand = kFloor;

// Each test places its solids and instances first, calls StartAt, and only then looks instances up
// and overrides their variables, since there is nothing to look up before the room runs.
class MiniRuzoz : public FoeRoomGame {
  protected:
    void Floor(int32_t top = kFloor) { Solid(0, top, 40, 1); }
    CInstance* Ruzoz(size_t i = 0) { return Of(oMiniRuzoz).at(i); }
    // The built-ins want a self and an other. Which instance fills those roles does not matter to
    // these tests, so the first one found will do.
    CInstance* Anyone() { return h.Instances().at(0); }
    int Live(int32_t object) { return instance_number(Anyone(), Anyone(), object).Int(); }
    // A scanner made by the test at (x, y), flying right, fired by `shooter`.
    CInstance* Scanner(double at_x, double at_y, const Value& shooter) {
        // The create event has already run when this returns, so the shooter and the speed are
        // filled in afterwards and must be there before the next step.
        const Value made = instance_create(Anyone(), Anyone(), at_x, at_y, oMiniRuzozScanner);
        parent(made) = shooter;
        // This is the speed of a scanner fired to the right, the same 6 that the firing test
        // expects times the facing.
        hspeed(made) = 6;
        return h.Find(made.Int());
    }
};

TEST_F(MiniRuzoz, ItStartsIdleWithItsOwnValues) {
    Floor();
    Place(oMiniRuzoz, 100, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* m = Ruzoz();
    EXPECT_DOUBLE_EQ(hp(m).Real(), 3);
    EXPECT_DOUBLE_EQ(dmg(m).Real(), 7);
    EXPECT_DOUBLE_EQ(alert(m).Real(), 0);
    EXPECT_DOUBLE_EQ(fov_distance(m).Real(), 280);
    EXPECT_DOUBLE_EQ(money_min(m).Real(), 4);
    EXPECT_DOUBLE_EQ(money_max(m).Real(), 5);
    EXPECT_DOUBLE_EQ(knockback_x(m).Real(), 1.125);
    EXPECT_DOUBLE_EQ(steps_hurt(m).Real(), 60);
    EXPECT_DOUBLE_EQ(mask_index(m).Real(), sMiniRuzozMask);
    // 0.2 has no exact binary form, so it is compared in single precision; a value like 1.125 is
    // exact and can be compared as a double.
    EXPECT_FLOAT_EQ(image_speed(m).Real(), 0.2f);
}

// Each row has its own floor, Mini Ruzoz and player; scanners are told apart by the height
// they were fired from.
TEST_F(MiniRuzoz, AnIdleOneFiresAScannerEverySecondStepAtAPlayerItFacesWithin280) {
    // `mx` and `px` are the x of the Mini Ruzoz and of the player, and `playerRise` is how far the
    // player's feet are above the row's floor.
    struct Case {
        const char* name;
        double facing;
        int32_t mx, px, playerRise;
        bool fires;
    };
    // The first two rows mirror each other at a distance of 100. The others each break one
    // condition: the side, the distance (289 against a sight of 280) or the height.
    const Case cases[] = {
        {"ahead on the right", 1, 100, 200, 0, true},
        {"ahead on the left", -1, 400, 300, 0, true},
        {"behind it", 1, 100, 60, 0, false},
        {"beyond its sight", 1, 100, 100 + 280 + 9, 0, false},
        {"above the band", 1, 100, 200, 16, false},
    };
    std::vector<int32_t> stand;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The floors lie at 100, 180, 260, 340 and 420, far enough apart that a start height
        // belongs to one row only.
        const int32_t top = 100 + 80 * static_cast<int32_t>(i);
        Floor(top);
        stand.push_back(top);
        Place(oMiniRuzoz, cases[i].mx, top);
        Place(oPlayer, cases[i].px, top - cases[i].playerRise);
    }
    ASSERT_TRUE(StartAt());
    std::vector<CInstance*> ruzoz(std::size(cases));
    // Matching by start height ties each instance to its case without relying on the order in
    // which Of lists them.
    for (CInstance* m : Of(oMiniRuzoz))
        for (size_t i = 0; i < std::size(cases); ++i)
            if (ystart(m).Real() == stand[i]) ruzoz[i] = m;
    // Facing is set after the start and before the first step, because that first step already
    // fires.
    for (size_t i = 0; i < std::size(cases); ++i)
        facing(ruzoz[i]) = cases[i].facing;

    auto firedIn = [&](size_t row) {
        std::vector<CInstance*> found;
        // A scanner starts 20 above its shooter's feet, and `ystart` keeps that height however far
        // it has flown. The scanner of the row at 180 is therefore found at 160.
        for (CInstance* s : Of(oMiniRuzozScanner))
            if (ystart(s).Real() == stand[row] - 20) found.push_back(s);
        return found;
    };
    // Shots come in steps 1 and 3. The oldest scanner has flown 24 pixels at most by step 4, well
    // short of a player 100 away, so the number alive equals the number fired.
    const size_t expected[] = {1, 1, 2, 2};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        h.Step();
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " after step " + std::to_string(frame + 1));
            const std::vector<CInstance*> fired = firedIn(i);
            ASSERT_EQ(fired.size(), cases[i].fires ? expected[frame] : 0u);
            for (CInstance* s : fired) {
                EXPECT_DOUBLE_EQ(xstart(s).Real(), cases[i].mx);
                EXPECT_DOUBLE_EQ(hspeed(s).Real(), 6 * cases[i].facing);
                EXPECT_DOUBLE_EQ(parent(s).Real(), id(ruzoz[i]).Real());
            }
        }
    }
}

TEST_F(MiniRuzoz, ScannersReachingThePlayerAlertItOnceWithOneCrow) {
    Floor();
    Place(oMiniRuzoz, 100, kStand);
    Place(oPlayer, 180, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* m = Ruzoz();
    facing(m) = 1;
    // At 6 a step the 80 pixels take about 14 steps. The limit of 28 ends the wait before step 30,
    // where the idle creep picks a side and could turn it away.
    const int alerted = StepUntil([&] { return alert(m).Real() == 1; }, 28);
    ASSERT_GT(alerted, 0);
    // More scanners are still on their way and reach the player after the first.
    ASSERT_GE(Live(oMiniRuzozScanner), 2);
    // 15 steps carry a scanner 90 pixels, so even one fired just before the alert has covered the
    // 80 to the player.
    h.Step(15);
    EXPECT_EQ(Live(oMiniRuzozScanner), 0) << "each was used up at the player";
    EXPECT_EQ(Played(sndCrow), 1u);
    // The two lists run in parallel, with the player of sound i at index i, so their sizes must
    // agree before they are indexed together.
    ASSERT_EQ(SoundPlayers().size(), SoundsPlayed().size());
    for (size_t i = 0; i < SoundsPlayed().size(); ++i)
        if (SoundsPlayed()[i] == sndCrow) {
            // The crow is played by the Mini Ruzoz itself, not by the scanner that reached the
            // player.
            EXPECT_DOUBLE_EQ(SoundPlayers()[i], id(m).Real());
        }
    EXPECT_DOUBLE_EQ(alert(m).Real(), 1);
}

TEST_F(MiniRuzoz, ScannersDieOnSolidsAndSoNeverAlertIt) {
    Floor();
    Solid(140, kFloor - 32, 1, 2); // a wall between it and the player
    Place(oMiniRuzoz, 100, kStand);
    Place(oPlayer, 180, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* m = Ruzoz();
    facing(m) = 1;
    int fired = 0;
    // Stopping at 28 keeps it facing the wall throughout, as the creep of step 30 has not begun.
    for (int frame = 1; frame <= 28; ++frame) {
        h.Step();
        for (CInstance* s : Of(oMiniRuzozScanner))
            EXPECT_LT(x(s).Real(), 140) << "step " << frame;
        // The count rises and falls as scanners are fired and die, so the peak is kept rather than
        // the last value.
        fired = std::max(fired, Live(oMiniRuzozScanner));
    }
    EXPECT_GT(fired, 0) << "it kept firing";
    // The wall is 40 pixels away, about 7 steps of flight, so with a shot every second step around
    // 4 are alive at once. Without deaths, 28 steps would pile up 14.
    EXPECT_LE(fired, 4) << "and each died at the wall";
    EXPECT_DOUBLE_EQ(alert(m).Real(), 0);
    EXPECT_EQ(Played(sndCrow), 0u);
}

// Two rows: in the upper the shooter is there, in the lower it was destroyed first.
TEST_F(MiniRuzoz, AScannerWhoseShooterIsGoneFliesThroughThePlayer) {
    constexpr int32_t kRows[] = {kStand, kStand + 100};
    for (int32_t stand : kRows) {
        Floor(stand);
        Place(oMiniRuzoz, 500, stand); // looking away from the player
        Place(oPlayer, 300, stand);
    }
    ASSERT_TRUE(StartAt());
    CInstance* there = nullptr;
    CInstance* gone = nullptr;
    for (CInstance* m : Of(oMiniRuzoz)) {
        // Both face right with the player on their left, so they fire nothing and the scanners
        // counted below are only the two made by hand.
        facing(m) = 1;
        (ystart(m).Real() == kRows[0] ? there : gone) = m;
    }
    ASSERT_TRUE(there && gone);
    // The id is copied while the instance still exists, because the scanner needs it after the
    // destruction.
    const Value goneId = id(gone);
    instance_destroy(gone, gone);
    h.Step();
    Scanner(250, kRows[0] - 20, id(there));
    CInstance* flying = Scanner(250, kRows[1] - 20, goneId);
    // 12 steps of 6 take a scanner from 250 to 322, across the player at 300 and beyond the 310
    // checked below.
    h.Step(12);
    EXPECT_EQ(Live(oMiniRuzozScanner), 1);
    EXPECT_GT(x(flying).Real(), 310) << "past the player";
    EXPECT_EQ(Played(sndCrow), 1u);
    EXPECT_DOUBLE_EQ(alert(there).Real(), 1);
}

// One Mini Ruzoz through two cycles: right and starting over at once, then left and
// standing on until step 90.
TEST_F(MiniRuzoz, IdleItCreepsWithASmallHopAtStep30AndStopsOrStartsOverAt40) {
    Floor();
    Place(oMiniRuzoz, 300, kStand); // no player: never alert
    ASSERT_TRUE(StartAt());
    CInstance* m = Ruzoz();
    struct Case {
        double sideRoll, againRoll;
        double facing;
        double stepAfter40;
    };
    // A side roll of 0.5 gives right and 1.5 left; a second roll of 0.5 resets `step` to 0 and 1.5
    // leaves it at 40. The restarting case must come first, since the next pass counts its 29
    // steps from 0.
    const Case cases[] = {{0.5, 0.5, 1, 0}, {1.5, 1.5, -1, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        h.Step(29);
        EXPECT_DOUBLE_EQ(step(m).Real(), 29);
        EXPECT_DOUBLE_EQ(x_vel(m).Real(), 0);
        EXPECT_DOUBLE_EQ(step2(m).Real(), 0) << "no player, no sight";
        const double y0 = y(m).Real();
        // The roll is queued directly before step 30, the step that draws it.
        h.QueueRandom({c.sideRoll});
        h.Step();
        EXPECT_DOUBLE_EQ(facing(m).Real(), c.facing);
        EXPECT_DOUBLE_EQ(x_vel(m).Real(), 0.25 * c.facing);
        EXPECT_DOUBLE_EQ(y(m).Real(), y0 - 1) << "the hop";
        // These 9 steps lead from 30 to 39, so the next queued roll meets step 40.
        h.Step(9);
        h.QueueRandom({c.againRoll});
        h.Step();
        EXPECT_DOUBLE_EQ(x_vel(m).Real(), 0);
        EXPECT_DOUBLE_EQ(step(m).Real(), c.stepAfter40);
    }
    // The second case left `step` at 40, and 50 more steps reach 90, where it returns to 0.
    h.Step(50);
    EXPECT_DOUBLE_EQ(step(m).Real(), 0) << "the end of the cycle";
    EXPECT_EQ(Count(oMiniRuzozScanner), 0u);
}

TEST_F(MiniRuzoz, AHitAlertsItOnItsNextStepAndTheIdleFigureComesBackAfterTheHurt) {
    Floor();
    Place(oMiniRuzoz, 300, kStand); // no player anywhere
    ASSERT_TRUE(StartAt());
    CInstance* m = Ruzoz();
    h.Step(2);
    Strike(m);
    ASSERT_GT(freeze(m).Real(), 0);
    const double x0 = x(m).Real(), y0 = y(m).Real();
    h.Step();
    EXPECT_DOUBLE_EQ(alert(m).Real(), 1);
    EXPECT_DOUBLE_EQ(sprite_index(m).Real(), sMiniRuzozHurt);
    // The counter stood at 2 before the hit, so this shows that the alert restarts the cycle.
    EXPECT_DOUBLE_EQ(step(m).Real(), 0);
    // Frozen, it does not move at all.
    while (freeze(m).Real() > 0) {
        EXPECT_DOUBLE_EQ(x(m).Real(), x0);
        EXPECT_DOUBLE_EQ(y(m).Real(), y0);
        h.Step();
    }
    const int free = StepUntil([&] { return hurt(m).Real() == 0 && freeze(m).Real() == 0; }, 200);
    ASSERT_GT(free, 0);
    // The counter stayed at 0 through the freeze and the hurt, and the first free step already
    // counts.
    EXPECT_DOUBLE_EQ(step(m).Real(), 1);
    EXPECT_DOUBLE_EQ(sprite_index(m).Real(), sMiniRuzozIdle);
    EXPECT_FLOAT_EQ(image_speed(m).Real(), 0.2f);
}

TEST_F(MiniRuzoz, AlertItTurnsToThePlayerAtStep30AndWalksAPixelAStepWithAHop) {
    Floor();
    Place(oMiniRuzoz, 300, kStand);
    Place(oPlayer, 200, kStand - 40); // out of its sight band
    ASSERT_TRUE(StartAt());
    CInstance* m = Ruzoz();
    facing(m) = 1;
    h.Step();
    ASSERT_DOUBLE_EQ(grounded(m).Real(), 1);
    alert(m) = 1;
    // With 29 set by hand, the next step is the cycle's step 30.
    step(m) = 29;
    const double x0 = x(m).Real(), y0 = y(m).Real();
    // A roll of 2.5 starts no random jump. That matters because such a jump also lifts it by 2 and
    // could pass for the hop.
    h.QueueRandom({2.5});
    h.Step();
    EXPECT_DOUBLE_EQ(facing(m).Real(), -1);
    EXPECT_DOUBLE_EQ(x_vel(m).Real(), -1);
    EXPECT_DOUBLE_EQ(y(m).Real(), y0 - 2) << "the hop";
    EXPECT_DOUBLE_EQ(x(m).Real(), x0 - 1);
    h.Step(20); // step 40 keeps the walk while alert
    EXPECT_DOUBLE_EQ(x_vel(m).Real(), -1);
    // One pixel from step 30 and 20 from the steps after it make 21.
    EXPECT_DOUBLE_EQ(x(m).Real(), x0 - 21);
    EXPECT_EQ(Count(oMiniRuzozScanner), 0u) << "an alert one fires none";
}

TEST_F(MiniRuzoz, AlertItJumpsOnOneRollInThreeWhileGrounded) {
    Floor();
    Place(oMiniRuzoz, 300, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* m = Ruzoz();
    h.Step();
    alert(m) = 1;
    step(m) = 50; // between the cycle's marks
    const double y0 = y(m).Real();
    // Of the three rolls tried on the ground, 1.5 and 2.5 leave it standing and only 0.5 makes it
    // jump.
    for (double roll : {1.5, 2.5}) {
        h.QueueRandom({roll});
        h.Step();
        EXPECT_DOUBLE_EQ(y(m).Real(), y0) << roll;
    }
    h.QueueRandom({0.5});
    h.Step();
    EXPECT_DOUBLE_EQ(y(m).Real(), y0 - 2);
    // y grows downward, so the rising speed is negative and gravity alone raises it. A second jump
    // would set it back to the take-off speed instead.
    const double rising = y_vel(m).Real();
    // In the air a roll of 1 does nothing.
    h.QueueRandom({0.5});
    h.Step();
    EXPECT_GT(y_vel(m).Real(), rising);
}

TEST_F(MiniRuzoz, ItIsKeptInsideTheRoomsWidth) {
    Floor();
    Place(oMiniRuzoz, -5, kStand);
    Place(oMiniRuzoz, 637, kStand);
    ASSERT_TRUE(StartAt());
    h.Step();
    std::vector<double> xs;
    for (CInstance* m : Of(oMiniRuzoz))
        xs.push_back(x(m).Real());
    // Sorting makes the comparison independent of the order in which the two are listed.
    std::sort(xs.begin(), xs.end());
    // The limits are not symmetrical: -5 is moved to 0, while 637 is moved to 632, 8 short of the
    // right edge.
    EXPECT_EQ(xs, (std::vector<double>{0, 640 - 8}));
}

TEST_F(MiniRuzoz, ItDrawsAHalfClearBodyUnderAnAdditiveCopyOfIt) {
    Floor();
    Place(oMiniRuzoz, 300, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* m = Ruzoz();
    facing(m) = -1;
    RecordDraws();
    h.Step();
    std::vector<DrawCall> mine;
    // Other instances draw in the same step, so only the calls made by this one are kept, in their
    // order.
    for (const DrawCall& call : DrawCalls())
        if (call.self == id(m).Real()) mine.push_back(call);
    ASSERT_EQ(mine.size(), 4u);
    EXPECT_EQ(mine[0].kind, DrawCall::Kind::Sprite);
    EXPECT_EQ(mine[0].blend, 0);
    EXPECT_EQ(mine[1].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(mine[1].args.at(0), 1);
    EXPECT_EQ(mine[2].kind, DrawCall::Kind::Sprite);
    EXPECT_EQ(mine[2].blend, 1);
    // The blend mode is put back to 0 after the copy; left at 1, it would carry over to whatever
    // is drawn next.
    EXPECT_EQ(mine[3].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(mine[3].args.at(0), 0);
    // Calls 0 and 2 are the sprites. Their arguments run sprite, frame, x, y, x scale, y scale,
    // angle, colour and alpha, so index 4 is the mirroring and 8 the alpha: 0.5 for the body, 1
    // for the copy.
    for (size_t i : {size_t{0}, size_t{2}}) {
        const std::vector<double>& a = mine[i].args;
        EXPECT_EQ(a.at(0), sMiniRuzozIdle);
        EXPECT_DOUBLE_EQ(a.at(2), x(m).Real()) << "no shake while not frozen";
        EXPECT_DOUBLE_EQ(a.at(3), y(m).Real());
        EXPECT_DOUBLE_EQ(a.at(4), -1) << "mirrored by facing";
        EXPECT_DOUBLE_EQ(a.at(5), 1);
        EXPECT_DOUBLE_EQ(a.at(8), i == 0 ? 0.5 : 1);
    }
}

} // namespace
