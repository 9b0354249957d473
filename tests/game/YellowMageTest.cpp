// The yellow mage: noticing the player, its casting cycle and the three spells, hits that
// restart the cycle and dispel the blue ring, and the star its death takes along.
#include "CasterGame.h"
#include "DrawRecorder.h"

#include <vector>

using namespace vtl;

namespace {

const Var step("step"), alert("alert"), pattern("pattern"), parent("parent"), position("position"),
    orbit_angle("orbit_angle"), my_type("my_type"), attack_object("attack_object"),
    attack_object1("attack_object1"), attack_object2("attack_object2"),
    attack_object3("attack_object3"), attack_object4("attack_object4"),
    attack_object_1("attack_object_1"), xstart("xstart"), ystart("ystart"),
    image_speed("image_speed"), mask_index("mask_index"), image_xscale("image_xscale");

constexpr double kPi = 3.14159265358979;
// The mage stands on the floor at y 200; its mask reaches 16 down from its origin.
constexpr int32_t kMageX = 800, kMageY = 184;

class YellowMage : public CasterGame {
  protected:
    void SetUp() override {
        CasterGame::SetUp();
        Floor(200);
    }
    // A mage and a player 100 pixels ahead of it (in its sight), booted.
    CInstance* MageSeeingPlayer() {
        Place(oYellowMage, kMageX, kMageY);
        Place(oPlayer, kMageX + 100, 200);
        EXPECT_TRUE(Start());
        return Mage();
    }
    CInstance* Mage() {
        const std::vector<CInstance*> all = Of(oYellowMage);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all[0];
    }
    // Steps until the mage's count reads `value` (at most 400 steps); the steps taken.
    int StepTo(CInstance* mage, double value) {
        const int taken = StepUntil([&] { return step(mage).Real() == value; }, 400);
        EXPECT_DOUBLE_EQ(step(mage).Real(), value);
        return taken;
    }
    // Runs a seeing mage to the charge at 30 with the spell roll `roll`, then to the cast.
    // The player stands behind the mage from its count 19, so it casts facing left.
    CInstance* CastWith(double roll) {
        CInstance* mage = MageSeeingPlayer();
        if (mage == nullptr) return nullptr;
        StepTo(mage, 19);
        x(players[0]) = kMageX - 100;
        StepTo(mage, 29);
        h.QueueRandom({roll});
        h.Step();
        StepTo(mage, 50);
        return mage;
    }
    std::vector<double> Ids(int32_t object) {
        std::vector<double> ids;
        for (CInstance* one : Of(object))
            ids.push_back(id(one).Real());
        return ids;
    }
    static void ExpectAtHands(CInstance* star) {
        EXPECT_DOUBLE_EQ(xstart(star).Real(), kMageX - 8);
        EXPECT_DOUBLE_EQ(ystart(star).Real(), kMageY + 8);
    }
};

TEST_F(YellowMage, ItStartsIdleWithItsCombatValues) {
    Place(oYellowMage, kMageX, kMageY);
    ASSERT_TRUE(Start());
    CInstance* mage = Mage();
    ASSERT_NE(mage, nullptr);
    const struct {
        const Var& var;
        double value;
    } rows[] = {{step, -100},
                {alert, 0},
                {hp, 8},
                {dmg, 9},
                {money_min, 8},
                {money_max, 9},
                {attack_object, -4},
                {attack_object1, -4},
                {attack_object4, -4},
                {steps_hurt, 60},
                {steps_freeze, 15},
                {knockback_x, 0.8},
                {knockback_y, 1.125},
                {facing, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.var.Name());
        EXPECT_NEAR(row.var(mage).Real(), row.value, 1e-9);
    }
    EXPECT_DOUBLE_EQ(mask_index(mage).Real(), sYellowMageMask);
}

TEST_F(YellowMage, ItNoticesAPlayerOnlyInsideTheBoxAheadOfIt) {
    // The box reaches 8 pixels behind the origin and 240 ahead; the player's mask spans 7
    // pixels left and 6 right of its origin. One player, one mage per case.
    constexpr int32_t kPlayerX = 800;
    const struct {
        double facing;
        int32_t playerDx;
        bool alerted;
    } cases[] = {{1, 100, true},   {1, -30, false},  {1, 255, false}, {1, 245, true},
                 {-1, -100, true}, {-1, 100, false}, {-1, 30, false}};
    // Each mage stands a little higher than the last (its box still spans the player's
    // height), which tells them apart.
    for (size_t i = 0; i < std::size(cases); ++i)
        Place(oYellowMage, kPlayerX - cases[i].playerDx, kMageY - 4 * static_cast<int32_t>(i));
    Place(oPlayer, kPlayerX, 200);
    ASSERT_TRUE(Start());
    const std::vector<CInstance*> mages = Of(oYellowMage);
    ASSERT_EQ(mages.size(), std::size(cases));
    auto caseOf = [&](CInstance* mage) {
        return static_cast<size_t>((kMageY - ystart(mage).Real()) / 4);
    };
    for (CInstance* mage : mages)
        facing(mage) = cases[caseOf(mage)].facing; // as a placement's creation code may set it
    h.Step(3);
    for (CInstance* mage : mages) {
        const auto& c = cases[caseOf(mage)];
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.playerDx);
        EXPECT_DOUBLE_EQ(alert(mage).Real(), c.alerted ? 1 : 0);
        EXPECT_DOUBLE_EQ(step(mage).Real(), c.alerted ? -97 : -100);
    }
}

TEST_F(YellowMage, AMageNeverAlertedNeverCastsAndABlowAlertsIt) {
    Place(oYellowMage, kMageX, kMageY);
    Place(oPlayer, kMageX - 60, 200); // behind it
    ASSERT_TRUE(Start());
    CInstance* mage = Mage();
    ASSERT_NE(mage, nullptr);
    h.Step(400);
    EXPECT_DOUBLE_EQ(alert(mage).Real(), 0);
    EXPECT_DOUBLE_EQ(step(mage).Real(), -100);
    EXPECT_EQ(Count(chargefx1), 0u);
    EXPECT_EQ(Count(oWhiteStarAttack) + Count(oBlueStarAttack) + Count(oRedStarAttack), 0u);

    // She stands on the floor just in front of it and swings.
    Strike(kMageX - 16, 200);
    h.Step();
    EXPECT_DOUBLE_EQ(alert(mage).Real(), 1);
    EXPECT_DOUBLE_EQ(step(mage).Real(), 0);
    EXPECT_DOUBLE_EQ(sprite_index(mage).Real(), sYellowMageHurt);
    // Once hurt and hit-stop are over, the cycle starts from 1 and charges 29 steps later.
    StepUntil([&] { return hurt(mage).Real() == 0 && freeze(mage).Real() == 0; });
    EXPECT_DOUBLE_EQ(step(mage).Real(), 1);
    EXPECT_DOUBLE_EQ(sprite_index(mage).Real(), sYellowMageIdle);
    EXPECT_NEAR(image_speed(mage).Real(), 0.15, 1e-6);
    EXPECT_EQ(StepTo(mage, 30), 29);
    EXPECT_EQ(Count(chargefx1), 1u);
}

TEST_F(YellowMage, ItTurnsAt20ChargesAt30AndCastsAVolleyAt50_60And65) {
    CInstance* mage = MageSeeingPlayer();
    ASSERT_NE(mage, nullptr);
    h.Step();
    EXPECT_DOUBLE_EQ(alert(mage).Real(), 1);
    EXPECT_DOUBLE_EQ(step(mage).Real(), -99);
    int steps = 1; // the step that noticed the player is the first

    // The player slips behind it: it turns only at 20.
    x(players[0]) = kMageX - 100;
    steps += StepTo(mage, 19);
    EXPECT_DOUBLE_EQ(facing(mage).Real(), 1);
    steps += StepTo(mage, 20);
    EXPECT_DOUBLE_EQ(facing(mage).Real(), -1);

    steps += StepTo(mage, 29);
    EXPECT_EQ(Count(chargefx1), 0u);
    h.QueueRandom({0.2}); // ceil: the volley
    h.Step();
    ++steps;
    EXPECT_DOUBLE_EQ(pattern(mage).Real(), 1);
    for (int32_t fx : {chargefx1, chargefxring}) {
        ASSERT_EQ(Count(fx), 1u);
        // Made at (x - 8 - 1, y + 16); each centres itself 8 pixels right of and below that.
        EXPECT_DOUBLE_EQ(x(Of(fx)[0]).Real(), kMageX - 8 - 1 + 8);
        EXPECT_DOUBLE_EQ(y(Of(fx)[0]).Real(), kMageY + 16 + 8);
    }

    steps += StepTo(mage, 49);
    EXPECT_EQ(Count(oWhiteStarAttack), 0u);
    EXPECT_EQ(Played(sndYellowMageAttack), 0u);
    h.Step();
    ++steps;
    EXPECT_EQ(steps, 150);
    // One star and one cast sound at 50, 60 and 65; the mage keeps the newest.
    const struct {
        double at;
        size_t stars;
    } shots[] = {{50, 1}, {59, 1}, {60, 2}, {64, 2}, {65, 3}, {120, 3}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.at);
        StepTo(mage, shot.at);
        ASSERT_EQ(Count(oWhiteStarAttack), shot.stars);
        EXPECT_EQ(Played(sndYellowMageAttack), shot.stars);
    }
    std::vector<double> starIds;
    for (CInstance* star : Of(oWhiteStarAttack)) {
        EXPECT_DOUBLE_EQ(parent(star).Real(), id(mage).Real());
        ExpectAtHands(star);
        starIds.push_back(id(star).Real());
    }
    EXPECT_DOUBLE_EQ(attack_object(mage).Real(), *std::max_element(starIds.begin(), starIds.end()));
    EXPECT_EQ(Count(oBlueStarAttack) + Count(oRedStarAttack), 0u);

    // The cycle ends at 300 and the next cast comes 300 steps after the first.
    StepTo(mage, 299);
    h.Step();
    EXPECT_DOUBLE_EQ(step(mage).Real(), 0);
    EXPECT_EQ(StepTo(mage, 50), 50);
}

TEST_F(YellowMage, TheBlueRingIsFourStarsAQuarterTurnApartCastInSilenceAndAHitDispelsIt) {
    CInstance* mage = CastWith(1.5);
    ASSERT_NE(mage, nullptr);
    EXPECT_DOUBLE_EQ(pattern(mage).Real(), 2);
    EXPECT_EQ(Played(sndYellowMageAttack), 0u);
    ASSERT_EQ(Count(oBlueStarAttack), 4u);
    const Var* slots[] = {&attack_object1, &attack_object2, &attack_object3, &attack_object4};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CInstance* star = h.Find((*slots[i])(mage).Int());
        ASSERT_NE(star, nullptr);
        EXPECT_DOUBLE_EQ(parent(star).Real(), id(mage).Real());
        EXPECT_DOUBLE_EQ(position(star).Real(), i + 1);
        // The ring turns by 0.01 in each of the star's own steps.
        EXPECT_NEAR(orbit_angle(star).Real() - 0.01 * step(star).Real(), (i + 1) * kPi / 2, 1e-9);
        ExpectAtHands(star);
    }
    StepTo(mage, 80);
    EXPECT_EQ(Played(sndYellowMageAttack), 0u);
    EXPECT_EQ(Count(oWhiteStarAttack) + Count(oRedStarAttack), 0u);

    // Facing left, its mask lies left of its origin; she swings from the floor in front of it.
    Strike(kMageX - 24, 200);
    h.Step();
    EXPECT_DOUBLE_EQ(step(mage).Real(), 0);
    EXPECT_EQ(Count(oBlueStarAttack), 0u);
}

TEST_F(YellowMage, AFreshRingCountsTheBlueStarsAlreadyPresent) {
    CInstance* mage = CastWith(1.5);
    ASSERT_NE(mage, nullptr);
    // A second cast while the first ring still circles: positions 5 to 8.
    step(mage) = 49;
    h.Step();
    ASSERT_EQ(Count(oBlueStarAttack), 8u);
    CInstance* last = h.Find(attack_object4(mage).Int());
    ASSERT_NE(last, nullptr);
    EXPECT_DOUBLE_EQ(position(last).Real(), 8);
    EXPECT_NEAR(orbit_angle(last).Real() - 0.01 * step(last).Real(), 8 * kPi / 2, 1e-9);
}

TEST_F(YellowMage, TheEscortIsAWhiteStarWithTwoRedStarsAroundIt) {
    CInstance* mage = CastWith(2.5);
    ASSERT_NE(mage, nullptr);
    EXPECT_DOUBLE_EQ(pattern(mage).Real(), 3);
    EXPECT_EQ(Played(sndYellowMageAttack), 1u);
    ASSERT_EQ(Count(oWhiteStarAttack), 1u);
    CInstance* white = Of(oWhiteStarAttack)[0];
    EXPECT_DOUBLE_EQ(attack_object_1(mage).Real(), id(white).Real());
    ExpectAtHands(white);
    const std::vector<CInstance*> reds = Of(oRedStarAttack);
    ASSERT_EQ(reds.size(), 2u);
    std::vector<double> types;
    for (CInstance* red : reds) {
        EXPECT_DOUBLE_EQ(parent(red).Real(), id(white).Real());
        ExpectAtHands(red);
        types.push_back(my_type(red).Real());
        if (my_type(red).Real() == 2) {
            EXPECT_DOUBLE_EQ(attack_object(mage).Real(), id(red).Real());
        }
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<double>{1, 2}));
    StepTo(mage, 70);
    EXPECT_EQ(Played(sndYellowMageAttack), 1u);
    EXPECT_EQ(Count(oWhiteStarAttack), 1u);
}

TEST_F(YellowMage, AHitDuringTheChargeCancelsTheSpellAndTheNextComes50StepsAfterTheHurt) {
    CInstance* mage = MageSeeingPlayer();
    ASSERT_NE(mage, nullptr);
    StepTo(mage, 29);
    h.QueueRandom({0.5});
    h.Step();
    StepTo(mage, 40);
    Strike(kMageX - 16, 200); // from the floor just in front of it
    h.Step();
    EXPECT_DOUBLE_EQ(step(mage).Real(), 0);
    StepUntil([&] { return hurt(mage).Real() == 0 && freeze(mage).Real() == 0; });
    EXPECT_DOUBLE_EQ(step(mage).Real(), 1);
    EXPECT_EQ(StepTo(mage, 29), 28);
    EXPECT_EQ(Count(oWhiteStarAttack), 0u);
    h.QueueRandom({0.5});
    h.Step();
    EXPECT_EQ(StepTo(mage, 50), 20);
    EXPECT_EQ(Count(oWhiteStarAttack), 1u);
}

TEST_F(YellowMage, ItsDeathTakesTheLastRedStarAlongAndLeavesTheRest) {
    CInstance* mage = CastWith(2.5);
    ASSERT_NE(mage, nullptr);
    const double last = attack_object(mage).Real();
    hp(mage) = 0;
    h.Step(2);
    EXPECT_EQ(Count(oYellowMage), 0u);
    const std::vector<double> reds = Ids(oRedStarAttack);
    ASSERT_EQ(reds.size(), 1u);
    EXPECT_NE(reds[0], last);
    EXPECT_EQ(Count(oWhiteStarAttack), 1u);
}

TEST_F(YellowMage, ItDrawsItsFrameMirroredByFacingInItsOwnBlend) {
    CInstance* mage = MageSeeingPlayer();
    ASSERT_NE(mage, nullptr);
    facing(mage) = -1;
    RecordDraws();
    h.Step();
    std::vector<DrawCall> calls;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(mage).Real())
            calls.push_back(call);
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<double>& a = calls[0].args;
    EXPECT_EQ(a[0], sprite_index(mage).Real());
    EXPECT_DOUBLE_EQ(a[2], x(mage).Real()); // no hit-stop: no shake
    EXPECT_DOUBLE_EQ(a[4], -1);
    EXPECT_DOUBLE_EQ(a[5], 1);
    EXPECT_DOUBLE_EQ(a[7], 16777215);
    EXPECT_DOUBLE_EQ(a[8], 1);
    EXPECT_DOUBLE_EQ(image_xscale(mage).Real(), -1);
}

} // namespace
