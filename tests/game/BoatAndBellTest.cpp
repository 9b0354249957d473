// The boat that dips under a landing player and rides back up with it, and the giant bell
// that melee strikes ring and swing, whose first strike of the saved game releases coins.
#include "FoeRoomGame.h"

#include <cmath>
#include <string>

using namespace vtl;

namespace {

const Var grounded("grounded"), original_y("original_y"), landed("landed"), angle("angle"),
    image_xscale("image_xscale"), angle_speed("angle_speed"), bouncetimer("bouncetimer"),
    hit_s("hit_s");

using BoatAndBell = FoeRoomGame;

// The boat placed at (100, 200) rests 4 pixels higher: its box (the sprite's bottom eight
// rows) spans x 100 .. 147 and y 236 .. 243. A player standing on it has its y at the box's
// top row (the player's box ends one pixel above its y).
constexpr double kBoatX = 100, kRest = 196, kDeck = 40;

TEST_F(BoatAndBell, ALandingPlayerDipsTheBoatAndRidesItBackUpAndAgainAfterWalkingOff) {
    Place(oBoat, 100, 200);
    Place(oPlayer, 400, 236); // away from the boat
    ASSERT_TRUE(StartAt());
    CInstance* boat = Of(oBoat).at(0);
    CInstance* player = players.at(0);
    EXPECT_DOUBLE_EQ(y(boat).Real(), kRest);
    EXPECT_DOUBLE_EQ(original_y(boat).Real(), kRest);
    h.Step(5);
    EXPECT_DOUBLE_EQ(y(boat).Real(), kRest); // left alone it does not move

    x(player) = kBoatX + 24;
    y(player) = kRest + kDeck;
    h.Step();
    EXPECT_DOUBLE_EQ(y(boat).Real(), kRest + 2);
    EXPECT_DOUBLE_EQ(y(player).Real(), kRest + 2 + kDeck);
    EXPECT_DOUBLE_EQ(grounded(player).Real(), 1);
    EXPECT_DOUBLE_EQ(landed(boat).Real(), 1);
    double deepest = y(boat).Real();
    for (int s = 0; s < 120; ++s) {
        h.Step();
        SCOPED_TRACE("step " + std::to_string(s));
        ASSERT_DOUBLE_EQ(y(player).Real() - y(boat).Real(), kDeck);
        deepest = std::max(deepest, y(boat).Real());
    }
    EXPECT_GT(deepest, kRest + 2);
    EXPECT_LE(std::abs(y(boat).Real() - kRest), 2);

    // Off and on again: a fresh dip of two pixels.
    x(player) = 400;
    h.Step(3);
    EXPECT_DOUBLE_EQ(landed(boat).Real(), 0);
    const double before = y(boat).Real();
    x(player) = kBoatX + 24;
    y(player) = before + kDeck;
    h.Step();
    EXPECT_DOUBLE_EQ(y(boat).Real(), before + 2);
    EXPECT_DOUBLE_EQ(y(player).Real(), before + 2 + kDeck);
}

TEST_F(BoatAndBell, ABoatWhoseCarryWouldPushThePlayerIntoASolidMovesAlone) {
    Place(oBoat, 100, 200);
    Place(oSolid, 116, 237); // right under the player's feet, through the deck
    Place(oPlayer, kBoatX + 24, kRest + kDeck);
    ASSERT_TRUE(StartAt());
    h.Step();
    EXPECT_DOUBLE_EQ(y(Of(oBoat).at(0)).Real(), kRest + 2);
    EXPECT_DOUBLE_EQ(y(players.at(0)).Real(), kRest + kDeck);
}

class GiantBell : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oMoney, oFxHit});
    }
    // A strike of the player's box (type 0 melee, 3 arrow): laid over the bell for one step.
    void StrikeBell(CInstance* bell, double kind) {
        type(strike) = kind;
        phase(strike) = 0;
        dmg(strike) = 1;
        hp(strike) = 0;
        x(strike) = x(bell);
        y(strike) = y(bell);
        h.Step();
        x(strike) = 620;
        y(strike) = 20;
    }
};

TEST_F(GiantBell, OnlyTheFirstMeleeStrikeReleasesCoinsLaterOnesRingAndArrowsDoNothing) {
    Place(oGiantBell, 300, 100);
    Place(oPlayer, 250, 200);
    ASSERT_TRUE(StartAt());
    event[71] = 0;
    CInstance* bell = Of(oGiantBell).at(0);
    CInstance* player = players.at(0);
    // It hangs still 40 pixels below its pivot until struck.
    EXPECT_NEAR(y(bell).Real(), 140, 1e-6);
    h.Step(10);
    EXPECT_NEAR(y(bell).Real(), 140, 1e-6);
    EXPECT_DOUBLE_EQ(x(bell).Real(), 300);

    SoundsPlayed().clear();
    const double bellX = x(bell).Real(), bellY = y(bell).Real();
    StrikeBell(bell, 0);
    EXPECT_EQ(Played(sndBigBell), 1u);
    EXPECT_DOUBLE_EQ(event[71].Real(), 1);
    ASSERT_EQ(Count(oMoney), 12u);
    for (CInstance* coin : Of(oMoney)) {
        EXPECT_DOUBLE_EQ(x(coin).Real(), static_cast<float>(bellX));
        EXPECT_DOUBLE_EQ(y(coin).Real(), static_cast<float>(bellY + 32));
        EXPECT_GE(x_vel(coin).Real(), -0.4);
        EXPECT_LT(x_vel(coin).Real(), 0);
        EXPECT_GE(y_vel(coin).Real(), -1);
        EXPECT_LT(y_vel(coin).Real(), 0);
    }
    EXPECT_DOUBLE_EQ(angle_speed(bell).Real(), -0.02); // the player faces right
    EXPECT_DOUBLE_EQ(hit(bell).Real(), 0);
    EXPECT_DOUBLE_EQ(bouncetimer(bell).Real(), 0);
    h.Step(20);
    EXPECT_GT(x(bell).Real(), 300); // swinging
    EXPECT_GT(image_xscale(bell).Real(), 1);

    // A later strike rings and sets the swing anew, without coins.
    facing(player) = -1;
    StrikeBell(bell, 0);
    EXPECT_EQ(Played(sndBigBell), 2u);
    EXPECT_EQ(Count(oMoney), 12u);
    EXPECT_DOUBLE_EQ(angle_speed(bell).Real(), 0.02);

    // An arrow: turned away, no ring, the wobble goes on.
    h.Step(5);
    const double timer = bouncetimer(bell).Real(), speed = angle_speed(bell).Real();
    StrikeBell(bell, 3);
    EXPECT_EQ(Played(sndBigBell), 2u);
    EXPECT_EQ(Played(sndNoDamage), 1u);
    EXPECT_NEAR(bouncetimer(bell).Real(), timer + 0.005, 1e-9);
    // Only the swing's own step changed the speed: no new push.
    EXPECT_NEAR(angle_speed(bell).Real(), speed, 0.001);
    EXPECT_NE(angle_speed(bell).Real(), 0.02);
    EXPECT_DOUBLE_EQ(hit_s(bell).Real(), 1);
}

TEST_F(GiantBell, WithTheCoinsTakenTheFirstStrikeOnlyRingsAndSwings) {
    Place(oGiantBell, 300, 100);
    Place(oPlayer, 250, 200);
    ASSERT_TRUE(StartAt());
    event[71] = 1;
    CInstance* bell = Of(oGiantBell).at(0);
    SoundsPlayed().clear();
    StrikeBell(bell, 0);
    EXPECT_EQ(Played(sndBigBell), 1u);
    EXPECT_EQ(Count(oMoney), 0u);
    EXPECT_DOUBLE_EQ(hit_s(bell).Real(), 1);
    h.Step(3);
    EXPECT_NE(angle(bell).Real(), 0);
}

} // namespace
