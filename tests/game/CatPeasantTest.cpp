// The cat-peasant: noticing the player, the throw cycle and its staff, a hit that holds the
// cycle, the catch that restarts it, spikes, its corpse, its hover and the room's edges.
#include "DrawRecorder.h"
#include "FoeRoomGame.h"
#include "support/CaseNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var alert("alert"), step("step"), step2("step2"), staff("staff"),
    attack_object("attack_object"), target_x("target_x"), target_y("target_y"), speedx("speedx"),
    speedy("speedy"), image_alpha("image_alpha"), image_speed("image_speed"),
    image_xscale("image_xscale"), depth("depth"), mama("mama");

constexpr int32_t kCatX = 200, kCatY = 200;

class CatPeasants : public FoeRoomGame {
  protected:
    CInstance* Cat() const { return Of(oCatPheasant).at(0); }
    // Alert, at `at` of its cycle, with the hover's jitter and drift left out of the way.
    void Ready(CInstance* cat, double at) {
        alert(cat) = 1;
        step(cat) = at;
    }
};

struct SightCase {
    const char* what;
    int32_t dx, dy; // the player's place from the cat
    bool seen;
};

class CatSight : public CatPeasants, public ::testing::WithParamInterface<SightCase> {};

// clang-format off
const SightCase kSights[] = {
    {"ahead on the right, near",       60,   20,  true},
    {"ahead on the left, far",         -270, 20,  true},
    {"beyond the box",                 300,  20,  false},
    {"ahead but high above",           100,  -90, false},
    {"ahead and well below",           100,  110, true},
};
// clang-format on

TEST_P(CatSight, ThePlayerInTheBoxAheadAlertsIt) {
    const SightCase& c = GetParam();
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + c.dx, kCatY + c.dy);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    h.Step(3); // the first step may still look the way it was made facing
    EXPECT_EQ(alert(cat).Real(), c.seen ? 1 : 0);
    EXPECT_EQ(facing(cat).Real(), c.dx > 0 ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatSight, ::testing::ValuesIn(kSights), NameByWhat());

TEST_F(CatPeasants, ItStartsUnseenUnawareAndHoldingItsStaff) {
    Place(oCatPheasant, kCatX, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    EXPECT_EQ(hp(cat).Real(), 8);
    EXPECT_EQ(dmg(cat).Real(), 7);
    EXPECT_EQ(steps_freeze(cat).Real(), 60);
    EXPECT_EQ(knockback_x(cat).Real(), 1.125);
    EXPECT_EQ(money_max(cat).Real(), 6);
    EXPECT_EQ(step(cat).Real(), -180);
    EXPECT_EQ(staff(cat).Real(), 1);
    EXPECT_EQ(image_alpha(cat).Real(), 0);
    EXPECT_EQ(target_x(cat).Real(), kCatX);
    EXPECT_EQ(target_y(cat).Real(), kCatY);
    h.Step(20);
    EXPECT_NEAR(image_alpha(cat).Real(), 1, 1e-6) << "faded in";
    EXPECT_EQ(step(cat).Real(), -180) << "no player: the cycle never runs";
}

TEST_F(CatPeasants, AnAlertCatThrowsAtTenAndReleasesItsStaffAtThirty) {
    Inert({oCatStaff});
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + 150, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    Ready(cat, 0);
    h.Step(9);
    EXPECT_EQ(sprite_index(cat).Int(), sCatPeasantIdle);
    h.Step();
    EXPECT_EQ(sprite_index(cat).Int(), sCatPeasantThrow);
    EXPECT_NEAR(image_speed(cat).Real(), 0.2, 1e-6);
    h.Step(19);
    EXPECT_EQ(Count(oCatStaff), 0u);
    EXPECT_EQ(staff(cat).Real(), 1);
    h.Step();
    ASSERT_EQ(Count(oCatStaff), 1u);
    CInstance* thrown = Of(oCatStaff)[0];
    EXPECT_EQ(staff(cat).Real(), 0);
    EXPECT_EQ(attack_object(cat).Int(), id(thrown).Int());
    EXPECT_NEAR(x(thrown).Real(), x(cat).Real() - speedx(cat).Real(), 1e-4)
        << "made before the hover";
}

// The throw pose ends on the idle pose without the staff; at 300 the hover point moves to the
// player; at 601 the idle pose by the staff; at 660 the cycle restarts only with the staff.
TEST_F(CatPeasants, TheCycleRunsOnWhileTheStaffIsOutAndRestartsWithItInHand) {
    Inert({oCatStaff});
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + 150, kCatY + 30);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    Ready(cat, 0);
    h.Step(30 + 50);
    EXPECT_EQ(sprite_index(cat).Int(), sCatPeasantIdle2) << "after the throw's 45 steps";
    const double px = x(players[0]).Real();
    h.Step(220); // step 300
    EXPECT_EQ(step(cat).Real(), 300);
    EXPECT_EQ(target_x(cat).Real(), px);
    EXPECT_EQ(target_y(cat).Real(), kCatY + 30);
    h.Step(360); // 660 with the staff out: runs on
    EXPECT_EQ(step(cat).Real(), 660);
    h.Step();
    EXPECT_EQ(step(cat).Real(), 661);
    // The staff is back: at 660 the cycle starts over.
    step(cat) = 600;
    staff(cat) = 1;
    h.Step();
    EXPECT_EQ(sprite_index(cat).Int(), sCatPeasantIdle);
    h.Step(59);
    EXPECT_EQ(step(cat).Real(), 0);
}

// A hit before the release cancels it: the cycle is held at 600 until the hurt is over, then
// goes on from 601 and restarts at 660, with the staff never thrown.
TEST_F(CatPeasants, AHitBeforeTheReleaseCancelsTheThrow) {
    Inert({oCatStaff});
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + 150, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    Ready(cat, 0);
    h.Step(20);
    ASSERT_EQ(sprite_index(cat).Int(), sCatPeasantThrow);
    Strike(cat);
    ASSERT_GT(freeze(cat).Real(), 0);
    h.Step();
    EXPECT_EQ(step(cat).Real(), 600);
    EXPECT_EQ(sprite_index(cat).Int(), sCatPeasantHurt);
    EXPECT_EQ(image_speed(cat).Real(), 0);
    int held = 1;
    while (freeze(cat).Real() > 0 || hurt(cat).Real() > 0) {
        EXPECT_EQ(step(cat).Real(), 600);
        h.Step();
        ASSERT_LT(++held, 200);
    }
    EXPECT_EQ(Count(oCatStaff), 0u);
    EXPECT_EQ(staff(cat).Real(), 1);
    EXPECT_EQ(step(cat).Real(), 601) << "the step the hurt ran out in";
    EXPECT_EQ(sprite_index(cat).Int(), sCatPeasantIdle);
    h.Step(59);
    EXPECT_EQ(step(cat).Real(), 0);
    h.Step(30);
    EXPECT_EQ(Count(oCatStaff), 1u) << "the next throw";
}

TEST_F(CatPeasants, AHitAlertsAnUnawareCat) {
    Place(oCatPheasant, kCatX, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    h.Step();
    Strike(cat);
    h.Step();
    EXPECT_EQ(alert(cat).Real(), 1);
    EXPECT_EQ(step(cat).Real(), 600);
}

// The whole round: thrown, flown out and back, caught. The catch clears the cat's hurt and
// freeze, shows the catch pose, and the next throw pose comes 110 steps later.
TEST_F(CatPeasants, TheCatchGivesTheStaffBackAndTheNextThrowFollows110StepsLater) {
    Inert({oTrailFx});
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + 150, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    Ready(cat, 29);
    h.Step();
    ASSERT_EQ(Count(oCatStaff), 1u);
    EXPECT_EQ(Played(sndCatstaff), 1u);
    bool struck = false;
    int frame = 0;
    while (Count(oCatStaff) == 1) {
        // A hit on the cat while the staff is on its way back.
        if (!struck && frame == 100) {
            Strike(cat);
            struck = true;
        }
        h.Step();
        ASSERT_LT(++frame, 600) << "never caught";
    }
    EXPECT_TRUE(struck);
    EXPECT_EQ(staff(cat).Real(), 1);
    EXPECT_EQ(hurt(cat).Real(), 0);
    EXPECT_EQ(freeze(cat).Real(), 0);
    EXPECT_EQ(sprite_index(cat).Int(), sCatPeasantCatch);
    EXPECT_NEAR(image_speed(cat).Real(), 0.15, 1e-6);
    const double caughtAt = step(cat).Real();
    EXPECT_TRUE(caughtAt == -100 || caughtAt == -99) << caughtAt;
    int wait = 0;
    while (!(sprite_index(cat).Int() == sCatPeasantThrow)) {
        h.Step();
        ASSERT_LT(++wait, 300);
        if (wait == 40) {
            EXPECT_EQ(sprite_index(cat).Int(), sCatPeasantIdle) << "the catch pose is over";
        }
    }
    EXPECT_EQ(step(cat).Real(), 10);
    EXPECT_EQ(wait, static_cast<int>(10 - caughtAt));
}

TEST_F(CatPeasants, SpikesNeverHarmIt) {
    Place(oCatPheasant, kCatX, kCatY);
    Place(oSpikes, kCatX - 8, kCatY - 8);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    ASSERT_TRUE(static_cast<bool>(place_meeting(cat, cat, x(cat), y(cat), oSpikes)));
    h.Step(5);
    ASSERT_EQ(Count(oCatPheasant), 1u);
    EXPECT_EQ(hp(cat).Real(), 8);
    EXPECT_EQ(hurt(cat).Real(), 0);
}

struct DeathCase {
    const char* what;
    int stepsLived;
    bool staffOut;
    int32_t corpse; // -1: none
};

class CatDeaths : public CatPeasants, public ::testing::WithParamInterface<DeathCase> {};

// clang-format off
const DeathCase kDeaths[] = {
    {"holding the staff",      5, false, sCatPDeath},
    {"with the staff out",     5, true,  sCatPDeath2},
    {"in its first step",      1, false, -1},
    {"in its second step",     2, false, sCatPDeath},
};
// clang-format on

TEST_P(CatDeaths, ItLeavesACorpseByItsStaffAndTakesAThrownStaffAlong) {
    const DeathCase& c = GetParam();
    Inert({oCatPeasantDeadDecoy, oCatStaff});
    Place(oCatPheasant, kCatX, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    h.Step(c.stepsLived);
    if (c.staffOut) {
        const Value thrown = instance_create(cat, cat, x(cat), y(cat), oCatStaff);
        attack_object(cat) = thrown;
        staff(cat) = 0;
    }
    facing(cat) = -1;
    image_xscale(cat) = -1;
    const double cx = x(cat).Real(), cy = y(cat).Real();
    instance_destroy(cat, cat);
    h.Step();
    EXPECT_EQ(Count(oCatStaff), 0u);
    const std::vector<CInstance*> corpses = Of(oCatPeasantDeadDecoy);
    if (c.corpse < 0) {
        EXPECT_TRUE(corpses.empty());
        return;
    }
    ASSERT_EQ(corpses.size(), 1u);
    EXPECT_EQ(sprite_index(corpses[0]).Int(), c.corpse);
    EXPECT_EQ(x(corpses[0]).Real(), cx);
    EXPECT_EQ(y(corpses[0]).Real(), cy);
    EXPECT_EQ(image_xscale(corpses[0]).Real(), -1);
    EXPECT_EQ(depth(corpses[0]).Real(), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatDeaths, ::testing::ValuesIn(kDeaths), NameByWhat());

TEST_F(CatPeasants, AKilledCatDiesThroughTheParentWithItsCry) {
    Inert({oCatPeasantDeadDecoy});
    Place(oCatPheasant, kCatX, kCatY);
    ASSERT_TRUE(StartAt());
    h.Step(3);
    hp(Cat()) = 0;
    h.Step();
    EXPECT_EQ(Count(oCatPheasant), 0u);
    EXPECT_EQ(Played(sndCatDeath), 1u);
    EXPECT_EQ(Count(oCatPeasantDeadDecoy), 1u);
}

// Far from its hover point it drifts there, never faster than 1 across or 0.2 up and down;
// while frozen it does not move.
TEST_F(CatPeasants, ItsHoverSpeedStaysWithinItsLimits) {
    Place(oCatPheasant, kCatX, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    target_x(cat) = kCatX + 400;
    target_y(cat) = kCatY + 200;
    double fastestX = 0, fastestY = 0;
    for (int n = 0; n < 400; ++n) {
        const double bx = x(cat).Real(), by = y(cat).Real();
        h.Step();
        fastestX = std::max(fastestX, std::fabs(x(cat).Real() - bx));
        fastestY = std::max(fastestY, std::fabs(y(cat).Real() - by));
    }
    EXPECT_LT(fastestX, 1);
    EXPECT_GT(fastestX, 0.98);
    EXPECT_LT(fastestY, 0.2);
    EXPECT_GT(fastestY, 0.18);
    EXPECT_GT(x(cat).Real(), kCatX + 200);
    EXPECT_GT(y(cat).Real(), kCatY + 50);
    // Frozen: held in place.
    freeze(cat) = 30;
    const double fx = x(cat).Real(), fy = y(cat).Real();
    h.Step(10);
    EXPECT_EQ(x(cat).Real(), fx);
    EXPECT_EQ(y(cat).Real(), fy);
}

// Drawn fading in, mirrored by its facing, and trembling by at most its own 4 pixels in a
// hit-stop (both rolls 0 give the offset floor(-s / 2)).
TEST_F(CatPeasants, ItDrawsFadingInAndTremblesByItsOwnLimit) {
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX - 300, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    const auto bodyDraw = [&] {
        std::vector<double> args;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(cat).Real())
                args = call.args;
        return args;
    };
    RecordDraws();
    h.QueueRandom({0, 0, 0, 0});
    h.Step();
    std::vector<double> a = bodyDraw();
    ASSERT_EQ(a.size(), 9u);
    EXPECT_NEAR(a[8], 0.05, 1e-6) << "alpha";
    EXPECT_EQ(a[4], -1) << "facing the player on its left";
    EXPECT_EQ(a[2], x(cat).Real());
    freeze(cat) = 10;
    RecordDraws();
    h.QueueRandom({0, 0, 0, 0});
    h.Step();
    a = bodyDraw();
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[2], x(cat).Real() - 2);
    EXPECT_EQ(a[3], y(cat).Real() - 2);
}

TEST_F(CatPeasants, TheRoomEdgesStopItButKeepItsSpeed) {
    Place(oCatPheasant, 60, 400);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Cat();
    target_x(cat) = -2000;
    target_y(cat) = 2000;
    h.Step(400);
    EXPECT_EQ(x(cat).Real(), 0);
    EXPECT_EQ(y(cat).Real(), 480 - 8);
    EXPECT_LT(speedx(cat).Real(), -0.5);
    EXPECT_GT(speedy(cat).Real(), 0.1);
}

} // namespace
