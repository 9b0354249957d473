// The player on ladders: grabbing one from below, stepping onto one from its top, climbing
// with its sounds, climbing off onto the platform at the top, and the cat, which never
// climbs.
#include "PlayerGame.h"

#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), x_vel("x_vel"), y_vel("y_vel"), facing("facing"), cat("cat"),
    attack("attack"), grounded("grounded"), useladder("useladder"), usingladder("usingladder"),
    land("land"), currladder("currladder"), ladderanim("ladderanim"), general_step("general_step"),
    underwater("underwater"), parent("parent"), mysplash("mysplash");

constexpr int32_t U = PlayerGame::kUp, D = PlayerGame::kDown, L = PlayerGame::kLeft,
                  R = PlayerGame::kRight;

// The room: a floor at y 264 and five ladders four cells high from y 200 down to it (their
// centre columns are 8 pixels right of their left edges):
//   platformed - its top cell is a one-way platform;
//   capped     - a platform at its top too, but a solid just above it;
//   bare       - no platform at its top;
//   endless    - sixteen cells from the room's top edge;
//   flooded    - a platform at its top, water from y 216 down.
class PlayerLadder : public PlayerGame {
  protected:
    void SetUp() override {
        PlayerGame::SetUp();
        PlaceAt(oSolid, 0, 264, 40, 1);
        PlaceAt(oLadder, 96, 200, 1, 4);
        PlaceAt(oPlatform, 96, 200);
        PlaceAt(oLadder, 196, 200, 1, 4);
        PlaceAt(oPlatform, 196, 200);
        PlaceAt(oSolid, 196, 176);
        PlaceAt(oLadder, 296, 200, 1, 4);
        PlaceAt(oLadder, 496, 0, 1, 16);
        PlaceAt(oLadder, 396, 200, 1, 4);
        PlaceAt(oPlatform, 396, 200);
        PlaceAt(oWater, 380, 216, 3, 3);
    }
    bool Start() {
        if (!BootWithPlayer(104, 264)) return false;
        const std::pair<double, double PlayerLadder::*> byLeft[] = {{96, &PlayerLadder::platformed},
                                                                    {196, &PlayerLadder::capped},
                                                                    {296, &PlayerLadder::bare},
                                                                    {496, &PlayerLadder::endless},
                                                                    {396, &PlayerLadder::flooded}};
        for (CInstance* ladder : h.Instances(oLadder))
            for (const auto& [left, ladderId] : byLeft)
                if (x(ladder).Real() == left) this->*ladderId = id(ladder).Real();
        return true;
    }
    // The player at (at_x, at_y) in the free state (or climbing `ladder`), still.
    void Put(double at_x, double at_y, double ladder = -1) {
        x(player) = at_x;
        y(player) = at_y;
        x_vel(player) = 0;
        y_vel(player) = 0;
        cat(player) = 0;
        attack(player) = 0;
        land(player) = 0;
        grounded(player) = ladder < 0 ? 1 : 0;
        useladder(player) = ladder < 0 ? 0 : 1;
        usingladder(player) = 0;
        currladder(player) = ladder;
        ladderanim(player) = 0;
        underwater(player) = 0;
        SoundsPlayed().clear();
    }

  public:
    // The ladders' ids.
    double platformed = -1, capped = -1, bare = -1, endless = -1, flooded = -1;
};

TEST_F(PlayerLadder, UpGrabsALadderFromBelowUnlessRisingWithUpOnlyHeld) {
    struct Case {
        const char* what;
        double at_x, y_vel, attack, land;
        bool pressed; // up pressed this step (else held from the step before)
        bool grabs;
    };
    const Case cases[] = {
        {"pressed", 104, 0, 0, 0, true, true},
        {"pressed while rising", 104, -1, 0, 0, true, true},
        {"held while standing", 98, 0, 0, 0, false, true},
        {"held while rising", 104, -1, 0, 0, false, false},
        {"pressed while attacking", 104, 0, 5, 0, true, false},
        {"pressed while landing hard", 104, 0, 0, 6, true, true},
        {"pressed beside the ladder", 140, 0, 0, 0, true, false},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press({U});
        if (!c.pressed) Keys({U});
        Put(c.at_x, 264);
        y_vel(player) = c.y_vel;
        attack(player) = c.attack;
        land(player) = c.land;
        Move();
        EXPECT_EQ(useladder(player).Real(), c.grabs ? 1 : 0);
        EXPECT_EQ(currladder(player).Real(), c.grabs ? platformed : -1);
        EXPECT_EQ(y_vel(player).Real(), c.grabs ? 0 : c.y_vel);
        EXPECT_EQ(x_vel(player).Real(), 0);
        EXPECT_EQ(x(player).Real(), c.at_x);
        EXPECT_TRUE(SoundsPlayed().empty());
    }
}

TEST_F(PlayerLadder, ClimbsWithItsSoundsUntilTheGround) {
    struct Case {
        const char* what;
        std::vector<int32_t> keys;
        double at_x, at_y, general_step;
        double x, y_vel, useladder, facing;
        std::vector<double> sounds;
    };
    const double kUpDown = 1; // facing before each case
    const Case cases[] = {
        {"up on a sound step", {U}, 104, 240, 21, 104, -0.65, 1, kUpDown, {sndLadder2}},
        {"up between sounds", {U}, 104, 240, 22, 104, -0.65, 1, kUpDown, {}},
        {"up, twenty steps on", {U}, 104, 240, 41, 104, -0.65, 1, kUpDown, {sndLadder2}},
        {"down on a sound step", {D}, 104, 240, 11, 104, 3, 1, kUpDown, {sndLadder2}},
        {"down between sounds", {D}, 104, 240, 22, 104, 3, 1, kUpDown, {}},
        {"down at the ground", {D}, 104, 264, 11, 104, 0, 0, kUpDown, {}},
        {"up and down", {U, D}, 104, 240, 21, 104, 0, 1, kUpDown, {}},
        {"left turns", {L}, 104, 240, 21, 104, 0, 1, -1, {}},
        {"left and right", {L, R}, 104, 240, 21, 104, 0, 1, kUpDown, {}},
        // Toward the centre column by a quarter of the distance, at least a pixel.
        {"far left of the centre", {}, 96, 240, 1, 98, 0, 1, kUpDown, {}},
        {"just left of the centre", {}, 101, 240, 1, 102, 0, 1, kUpDown, {}},
        {"right of the centre", {}, 111, 240, 1, 109, 0, 1, kUpDown, {}},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keys({});
        Keys(c.keys);
        Put(c.at_x, c.at_y, platformed);
        facing(player) = kUpDown;
        general_step(player) = c.general_step;
        Move();
        EXPECT_EQ(x(player).Real(), c.x);
        EXPECT_EQ(y(player).Real(), c.at_y);
        EXPECT_DOUBLE_EQ(y_vel(player).Real(), c.y_vel);
        EXPECT_EQ(x_vel(player).Real(), 0);
        EXPECT_EQ(useladder(player).Real(), c.useladder);
        EXPECT_EQ(facing(player).Real(), c.facing);
        EXPECT_EQ(SoundsPlayed(), c.sounds);
    }
}

TEST_F(PlayerLadder, TheTopLetsThePlayerOffOnlyOntoAFreePlatform) {
    struct Case {
        const char* what;
        double at_x, at_y;
        double PlayerLadder::*ladder;
        double y, y_vel, useladder, usingladder, ladderanim;
    };
    const Case cases[] = {
        {"onto the platform", 104, 227, &PlayerLadder::platformed, 200, 0, 0, 30, 1},
        {"a solid above the platform", 204, 227, &PlayerLadder::capped, 227, 0, 1, 0, 0},
        {"no platform", 304, 227, &PlayerLadder::bare, 227, 0, 1, 0, 0},
        {"out of the room's top", 504, 20, &PlayerLadder::endless, 20, -0.65, 1, 0, 0},
    };
    ASSERT_TRUE(Start());
    Keys({U});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.at_x, c.at_y, this->*c.ladder);
        Move();
        EXPECT_EQ(y(player).Real(), c.y);
        EXPECT_DOUBLE_EQ(y_vel(player).Real(), c.y_vel);
        EXPECT_EQ(useladder(player).Real(), c.useladder);
        EXPECT_EQ(usingladder(player).Real(), c.usingladder);
        EXPECT_EQ(ladderanim(player).Real(), c.ladderanim);
    }
    // Leaving runs its 30 steps without a velocity, whatever is held.
    Put(104, 227, platformed);
    Move();
    x_vel(player) = 1.5;
    y_vel(player) = -2;
    Move();
    EXPECT_EQ(usingladder(player).Real(), 29);
    EXPECT_EQ(useladder(player).Real(), 0);
    EXPECT_EQ(x_vel(player).Real(), 0);
    EXPECT_EQ(y_vel(player).Real(), 0);
    EXPECT_EQ(y(player).Real(), 200);
}

TEST_F(PlayerLadder, DownFromTheTopStepsOntoTheLadder) {
    struct Case {
        const char* what;
        double at_y, grounded;
        double y, useladder, usingladder;
        std::vector<double> sounds;
    };
    const Case cases[] = {
        {"level with its top", 200, 1, 229, 1, 30, {sndLadder1}},
        {"below its top", 210, 1, 211, 1, 0, {}},
        {"in the air", 200, 0, 200, 0, 0, {}},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press({D});
        Put(104, c.at_y);
        grounded(player) = c.grounded;
        Move();
        EXPECT_EQ(y(player).Real(), c.y);
        EXPECT_EQ(useladder(player).Real(), c.useladder);
        EXPECT_EQ(usingladder(player).Real(), c.usingladder);
        EXPECT_EQ(currladder(player).Real(), c.useladder > 0 ? platformed : -1);
        EXPECT_EQ(SoundsPlayed(), c.sounds);
    }
    // The entry then counts down in place, sliding to the centre column.
    Press({D});
    Put(100, 200);
    Move();
    Keys({});
    Move();
    EXPECT_EQ(usingladder(player).Real(), 29);
    EXPECT_EQ(useladder(player).Real(), 1);
    EXPECT_EQ(x(player).Real(), 101);
    EXPECT_EQ(y(player).Real(), 229);
}

TEST_F(PlayerLadder, GoingDownIntoWaterAndClimbingOutOfItSplashes) {
    ASSERT_TRUE(Start());
    // Down from the top: the drop ends in the water, which splashes a little later at the
    // ladder's centre and the water's top.
    Press({D});
    Put(404, 200);
    Move();
    EXPECT_EQ(y(player).Real(), 229);
    EXPECT_EQ(underwater(player).Real(), 1);
    const std::vector<CInstance*> delayed = h.Instances(oFxSplashDelay);
    ASSERT_EQ(delayed.size(), 1u);
    EXPECT_EQ(x(delayed[0]).Real(), 403.5);
    EXPECT_EQ(y(delayed[0]).Real(), 216);
    // Already wet: no second splash.
    Press({D});
    Put(404, 200);
    underwater(player) = 1;
    Move();
    EXPECT_EQ(h.Instances(oFxSplashDelay).size(), 1u);

    // Off at the top: out of the water, with a splash at its top that names the player.
    Keys({U});
    Put(404, 227, flooded);
    underwater(player) = 1;
    Move();
    EXPECT_EQ(y(player).Real(), 200);
    EXPECT_EQ(underwater(player).Real(), 0);
    const std::vector<CInstance*> splashes = h.Instances(oFxSplashAlt);
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(x(splashes[0]).Real(), 404);
    EXPECT_EQ(y(splashes[0]).Real(), 216);
    EXPECT_EQ(parent(splashes[0]).Real(), id(player).Real());
    EXPECT_EQ(mysplash(player).Real(), id(splashes[0]).Real());
    EXPECT_TRUE(h.Instances(oFxSplash).empty());
}

TEST_F(PlayerLadder, TheCatIsDeniedAtEveryPressAndNeverHoldsALadder) {
    ASSERT_TRUE(Start());
    Put(104, 264);
    cat(player) = 1;
    for (int press = 0; press < 2; ++press) {
        Press({U});
        Move();
        Keys({U});
        Move();
    }
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndDenied, sndDenied}));
    EXPECT_EQ(useladder(player).Real(), 0);
    // Away from a ladder there is nothing to deny.
    x(player) = 150;
    Press({U});
    Move();
    EXPECT_EQ(SoundsPlayed().size(), 2u);
    // Any ladder state is dropped at once.
    x(player) = 104;
    useladder(player) = 1;
    usingladder(player) = 12;
    currladder(player) = platformed;
    Keys({});
    Move();
    EXPECT_EQ(useladder(player).Real(), 0);
    EXPECT_EQ(usingladder(player).Real(), 0);
}

TEST_F(PlayerLadder, WithoutItsLadderThePlayerLetsGo) {
    // A ladder destroyed while held, and no ladder ever taken (a new player holds useladder
    // 1 with currladder -1, which must not stand for the player itself).
    struct Case {
        const char* what;
        double currladder, usingladder;
    };
    const Case cases[] = {
        {"climbing a ladder that is gone", 999999, 0},
        {"climbing with no ladder taken", -1, 0},
        {"entering a ladder that is gone", 999999, 12},
        {"entering with no ladder taken", -1, 12},
    };
    ASSERT_TRUE(Start());
    Keys({U});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(140, 240);
        grounded(player) = 0;
        useladder(player) = 1;
        usingladder(player) = c.usingladder;
        currladder(player) = c.currladder;
        y_vel(player) = 2;
        Move();
        EXPECT_EQ(useladder(player).Real(), 0);
        EXPECT_EQ(y_vel(player).Real(), 0);
        EXPECT_EQ(x(player).Real(), 140);
        EXPECT_EQ(y(player).Real(), 240);
        EXPECT_EQ(usingladder(player).Real(), c.usingladder > 0 ? c.usingladder - 1 : 0);
    }
}

} // namespace
