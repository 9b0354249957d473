// Coins: the gold roll, the glitter of gold, tumbling (and passing out of a wall it was made
// in), the spin, the magnet's pull, fading away and being picked up.
#include "PlayerGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var amt("amt"), flag("flag"), countdown("countdown"), alpha("alpha"),
    solid_ignore("solid_ignore"), x_vel("x_vel"), y_vel("y_vel"), facing("facing"),
    image_speed("image_speed"), alarm("alarm"), y_bounce("y_bounce"),
    speed_gravity("speed_gravity"), curse("curse"), money_queue("money_queue"),
    item_moneymagnet("item_moneymagnet"), sys_equip("sys_equip"),
    world_gravity("world_gravity"), world_gravity_max("world_gravity_max");

constexpr double kMagnet = 9;

class Coins : public PlayerGame {
  protected:
    void SetUp() override {
        PlayerGame::SetUp();
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
            money_queue(global) = 0;
            item_moneymagnet(global) = kMagnet;
            for (int32_t slot = 0; slot < 5; ++slot) sys_equip(global)[slot] = -1;
            if (magnet) sys_equip(global)[2] = kMagnet;
        };
        // The glitters are noted as they are made: the step (counted by Idle) and the place.
        h.AddCode(game, "vtl_Object_oFxGolden_Create_0", [this](CInstance* self, CInstance* other) {
            vtl_Object_oFxGolden_Create_0(self, other);
            glitters.push_back(now);
            glitterX.push_back(x(self).Real());
        });
    }
    // The player far away, at (600, 60), unless a test moves it.
    void Start() { ASSERT_TRUE(BootWithPlayer(600, 60)); }
    // A coin made at (x, y) whose gold roll gives `roll`.
    CInstance* Coin(double at_x, double at_y, double roll = 0) {
        h.QueueRandom({roll});
        const Value coin = instance_create(player, player, at_x, at_y, oMoney);
        return h.Find(coin.Int());
    }
    void Idle(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            ++now;
            h.Step();
        }
    }
    // A floor of solids from x 0 to 640 with its top at `top`.
    void Floor(int32_t top) { PlaceAt(oSolid, 0, top, 40, 1); }

    bool magnet = false; // worn from the start
    std::vector<double> glitters, glitterX;
    int now = 0; // steps run by Idle
};

// One roll in 257 gives gold: only exactly 1.
TEST_F(Coins, TheRollOfOneMakesAGoldCoin) {
    Start();
    struct Case {
        double roll;
        int32_t sprite;
        double worth;
    };
    const Case cases[] = {{1, sMoney2, 5}, {0, sMoney, 1}, {2, sMoney, 1}, {256, sMoney, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        CInstance* coin = Coin(100, 100, c.roll);
        EXPECT_EQ(sprite_index(coin).Real(), c.sprite);
        EXPECT_EQ(amt(coin).Real(), c.worth);
        EXPECT_EQ(alarm(coin)[0].Real(), 600);
        EXPECT_EQ(alarm(coin)[1].Real(), 100);
        EXPECT_EQ(alpha(coin).Real(), 0.95);
        EXPECT_EQ(y_bounce(coin).Real(), 0.85);
        EXPECT_EQ(speed_gravity(coin).Real(), 0.5);
        EXPECT_EQ(solid_ignore(coin).Real(), 0);
        EXPECT_EQ(flag(coin).Real(), 0);
        EXPECT_EQ(countdown(coin).Real(), 0);
        instance_destroy(coin, coin);
    }
}

// A coin its maker made gold afterwards shows as gold from its first step and glitters on
// steps 1, 11, 21 ...; an ordinary coin never glitters.
TEST_F(Coins, GoldGlittersEveryTenSteps) {
    Floor(300);
    Start();
    CInstance* gold = Coin(100, 284);
    amt(gold) = 5;
    CInstance* plain = Coin(200, 284);
    EXPECT_EQ(sprite_index(gold).Real(), sMoney);
    now = 0;
    Idle(25);
    EXPECT_EQ(sprite_index(gold).Real(), sMoney2);
    EXPECT_EQ(sprite_index(plain).Real(), sMoney);
    EXPECT_EQ(glitters, (std::vector<double>{1, 11, 21}));
    EXPECT_EQ(glitterX, (std::vector<double>{100, 100, 100}));
}

// Fading starts in the 600th step; alpha falls 0.02 a step from 0.95 and the coin goes in
// the 49th step of fading, when alpha has fallen below 0.
TEST_F(Coins, AnUncollectedCoinFadesFromItsSixHundredthStep) {
    Floor(300);
    Start();
    CInstance* coin = Coin(100, 284);
    const double id0 = id(coin).Real();
    Idle(599);
    EXPECT_EQ(countdown(coin).Real(), 0);
    EXPECT_EQ(alpha(coin).Real(), 0.95);
    Idle();
    EXPECT_EQ(countdown(coin).Real(), 1);
    EXPECT_NEAR(alpha(coin).Real(), 0.93, 1e-12);
    Idle(47); // 48 steps of fading
    ASSERT_NE(h.Find(static_cast<int32_t>(id0)), nullptr);
    EXPECT_NEAR(alpha(coin).Real(), -0.01, 1e-12);
    Idle(); // the 49th
    EXPECT_EQ(h.Find(static_cast<int32_t>(id0)), nullptr);
    EXPECT_TRUE(h.Instances(oMoney).empty());
}

// Touching the player pays the coin's worth into the queue, fading or not.
TEST_F(Coins, ThePlayerCollectsTheFullWorthEvenWhileItFades) {
    Floor(300);
    Start();
    struct Case {
        const char* name;
        double roll, fading;
        double worth;
    };
    const Case cases[] = {{"plain", 0, 0, 1}, {"gold", 1, 0, 5}, {"fading gold", 1, 1, 5}};
    double queued = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x(player) = 600;
        y(player) = 60;
        CInstance* coin = Coin(100, 284, c.roll);
        const double id0 = id(coin).Real();
        if (c.fading) {
            countdown(coin) = 1;
            alpha(coin) = 0.05;
        }
        Idle();
        EXPECT_EQ(money_queue(global).Real(), queued) << "not yet";
        const size_t effects = h.Instances(oFxMoney).size();
        x(player) = 108;
        y(player) = 300;
        Idle();
        queued += c.worth;
        EXPECT_EQ(money_queue(global).Real(), queued);
        EXPECT_EQ(h.Find(static_cast<int32_t>(id0)), nullptr);
        EXPECT_EQ(h.Instances(oFxMoney).size(), effects + 1);
    }
}

// Tumbling: the spin follows the speed after the move (the fall's speed rounded down), and
// the coin faces the way it moves.
TEST_F(Coins, SpinsWithItsSpeedAndFacesItsWay) {
    Start();
    struct Case {
        double x_vel, y_vel;
        double y_after, spin, faces;
    };
    // In the air the fall speeds up by 0.15 * (1 - 0.5) a step.
    const Case cases[] = {
        {-2, -3, -2.925, 0.5 + 0.75, -1},  // sign(-2.925) * floor(-2.925) = 3
        {0, 0, 0.075, 0.2, 1},              // at least 0.2
        {1, 2.5, 2.575, 0.25 + 0.5, 1},
        {0.4, -0.5, -0.425, 0.1 + 0.25, 1}, // floor(-0.425) = -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x_vel) + ", " + std::to_string(c.y_vel));
        CInstance* coin = Coin(300, 200);
        x_vel(coin) = c.x_vel;
        y_vel(coin) = c.y_vel;
        Idle();
        EXPECT_NEAR(y_vel(coin).Real(), c.y_after, 1e-12);
        EXPECT_NEAR(image_speed(coin).Real(), c.spin, 1e-6);
        EXPECT_EQ(facing(coin).Real(), c.faces);
        instance_destroy(coin, coin);
    }
}

// A coin made inside a wall passes through solids until it is clear of them, then falls and
// stops as any coin.
TEST_F(Coins, ACoinMadeInAWallPassesOutOfIt) {
    PlaceAt(oSolid, 100, 200, 3, 1); // 100 .. 147, 200 .. 215
    Start();
    CInstance* outside = Coin(300, 100);
    EXPECT_EQ(solid_ignore(outside).Real(), 0);
    CInstance* coin = Coin(118, 216); // its box 110 .. 125, 200 .. 215
    EXPECT_EQ(solid_ignore(coin).Real(), 1);
    x_vel(coin) = 2;
    y_vel(coin) = 0;
    // Its box (16 wide, from x - 8) is clear of the wall once x reaches 156, after 19 steps
    // of 2; the test comes before the move, so the 20th step is the first of the full
    // movement.
    for (int steps = 1; steps <= 19; ++steps) {
        SCOPED_TRACE(steps);
        Idle();
        EXPECT_EQ(x(coin).Real(), 118 + 2 * steps);
        EXPECT_EQ(solid_ignore(coin).Real(), 1);
    }
    Idle();
    EXPECT_EQ(solid_ignore(coin).Real(), 0);
}

// A coin is made at a point of its maker (a defeated enemy's middle) and stands on it: one
// made 10 pixels over a one-way platform's top, as over an enemy killed on the platform,
// falls onto the platform and stays on it, however it was thrown (a coin whose box reached
// into the platform would not be held by it, and would fall through).
TEST_F(Coins, ACoinMadeOverAOneWayPlatformLandsOnIt) {
    PlaceAt(oPlatform, 0, 208, 40, 1); // 0 .. 639, top 208
    Start();
    struct Throw {
        double x_vel, y_vel;
    };
    const Throw throws[] = {{0, 0}, {0.5, -1}, {-0.7, -1.5}, {-1, -2}, {0.3, 1.1}};
    for (const Throw& t : throws) {
        SCOPED_TRACE(std::to_string(t.x_vel) + ", " + std::to_string(t.y_vel));
        CInstance* coin = Coin(320, 198);
        x_vel(coin) = t.x_vel;
        y_vel(coin) = t.y_vel;
        double lowest = 0;
        for (int steps = 0; steps < 200; ++steps) {
            Idle();
            lowest = std::max(lowest, y(coin).Real());
        }
        // It lands (its feet on the top) and never sinks in; on a platform it goes on
        // bouncing, lower and lower.
        EXPECT_EQ(lowest, 208);
        EXPECT_GT(y(coin).Real(), 198);
        instance_destroy(coin, coin);
    }
}

// The magnet pulls only a coin that has lain 100 steps, and not while the player is cursed.
TEST_F(Coins, TheMagnetPullsOnlyOldCoinsOfAnUncursedPlayer) {
    Floor(300);
    Start();
    struct Case {
        const char* name;
        bool worn, cursed;
        double x_vel_at_100;
    };
    const Case cases[] = {
        {"worn", true, false, 0.5},
        {"worn, cursed", true, true, 0},
        {"not worn", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sys_equip(global)[2] = c.worn ? kMagnet : -1;
        curse(player) = c.cursed ? 1 : 0;
        CInstance* coin = Coin(100, 300); // standing on the floor
        Idle(99);
        EXPECT_EQ(flag(coin).Real(), 0);
        EXPECT_EQ(x_vel(coin).Real(), 0) << "a young coin lies like any other";
        EXPECT_EQ(y(coin).Real(), 300);
        Idle();
        EXPECT_EQ(flag(coin).Real(), 1);
        EXPECT_EQ(x_vel(coin).Real(), c.x_vel_at_100);
        instance_destroy(coin, coin);
    }
}

// The pull: 0.5 a step toward an aim 4 to the player's side and 8 above its feet, at most 8;
// horizontally the aim is on the far side once the player is not 4 beyond the coin, and
// vertically a coin level with the aim keeps its speed.
TEST_F(Coins, TheMagnetAimsBesideAndAboveThePlayer) {
    magnet = true;
    Start();
    struct Case {
        double dx, dy; // player - coin
        double y_vel0;
        double x_vel, y_vel;
    };
    const Case cases[] = {
        {100, -100, 0, 0.5, -0.5},  {-100, -100, 0, -0.5, -0.5},
        {-3, -100, 0, 0.125, -0.5}, {-4, -100, 0, -0.5, -0.5},
        {200, 8, 0.3, 0.5, 0.3},    {200, 10, 0.3, 0.5, 0.25},
        {200, 6, 0.3, 0.5, -0.2},   {200, 200, 0.3, 0.5, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        CInstance* coin = Coin(300, 200);
        const int32_t made = id(coin).Int();
        flag(coin) = 1;
        x_vel(coin) = 0;
        y_vel(coin) = c.y_vel0;
        x(player) = 300 + c.dx;
        y(player) = 200 + c.dy;
        Idle();
        ASSERT_NE(h.Find(made), nullptr);
        EXPECT_NEAR(x_vel(coin).Real(), c.x_vel, 1e-12);
        EXPECT_NEAR(y_vel(coin).Real(), c.y_vel, 1e-12);
        instance_destroy(coin, coin);
    }
}

} // namespace
