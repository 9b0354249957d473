// The chains: the pendulum's platform on its arc in whole pixels, the player it carries (or
// leaves behind at a wall), and the spiked ball's chain that the first lever's flag stops.
#include "TerrainGame.h"

#include <cmath>

using namespace vtl;

namespace {

const Var platform_obj("platform_obj"), step2("step2"), grounded("grounded"),
    world_gravity("world_gravity"), world_gravity_max("world_gravity_max"),
    sys_freeze("sys_freeze");

class Chains : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        worldSetup = [this](CInstance*, CInstance*) {
            NewGameFlags(leverThrown ? std::vector<int32_t>{135} : std::vector<int32_t>{});
            sys_freeze(global) = 0;
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
        };
        // The player as a plain 16 x 16 box.
        PlainPlayer(16);
        // The light over the platform is not this test's.
        game.objects[static_cast<size_t>(parent_lightsource)].events.clear();
    }
    CInstance* Platform() const { return h.Find(platform_obj(h.Find(100002)).Int()); }
    // Puts the player (placed at id 100003) on the platform's top edge.
    void StandOnPlatform() {
        CInstance* player = h.Find(100003);
        x(player) = x(Platform()).Real() - 8;
        y(player) = bbox_top(Platform()).Real() - 16;
    }
    bool leverThrown = false;
};

TEST_F(Chains, ThePendulumsPlatformRunsOnAnArcOfFiftyTwoInWholePixels) {
    PlaceAt(oChain, 300, 100);
    ASSERT_TRUE(Boot());
    double lowest = 0, leftmost = 1000, rightmost = 0;
    for (int32_t frame = 1; frame <= 400; ++frame) {
        h.Step();
        const double px = x(Platform()).Real(), py = y(Platform()).Real();
        ASSERT_EQ(px, std::floor(px)) << frame;
        ASSERT_EQ(py, std::floor(py)) << frame;
        const double r = std::hypot(px - 300, py - 100);
        ASSERT_GT(r, 50.5) << frame;
        ASSERT_LT(r, 53) << frame;
        lowest = std::max(lowest, py);
        leftmost = std::min(leftmost, px);
        rightmost = std::max(rightmost, px);
    }
    EXPECT_GE(lowest, 151) << "it passes under its anchor";
    EXPECT_LE(leftmost, 249) << "and swings to both sides, nearly level";
    EXPECT_GE(rightmost, 350);
}

TEST_F(Chains, APlayerOnThePlatformRidesUnlessTheMoveRunsIntoASolid) {
    PlaceAt(oChain, 300, 100);
    PlaceAt(oPlayer, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step(40); // mid-swing: the platform moves both ways each step
    StandOnPlatform();
    CInstance* player = h.Find(100003);
    for (int32_t frame = 0; frame < 10; ++frame) {
        const double fromX = x(Platform()).Real(), fromY = y(Platform()).Real();
        const double playerX = x(player).Real(), playerY = y(player).Real();
        grounded(player) = 0;
        h.Step();
        EXPECT_EQ(x(player).Real() - playerX, x(Platform()).Real() - fromX) << frame;
        EXPECT_EQ(y(player).Real() - playerY, y(Platform()).Real() - fromY) << frame;
        EXPECT_EQ(grounded(player).Real(), 1);
    }
    // Walls beside the player: the move would put them inside one, so they stay.
    const double playerX = x(player).Real(), playerY = y(player).Real();
    CInstance* world = h.Find(100001);
    instance_create(world, world, playerX - 16, playerY, oSolid);
    instance_create(world, world, playerX + 16, playerY, oSolid);
    const double fromX = x(Platform()).Real();
    h.Step();
    ASSERT_NE(x(Platform()).Real(), fromX) << "the platform moved across";
    EXPECT_EQ(x(player).Real(), playerX);
    EXPECT_EQ(y(player).Real(), playerY);
}

TEST_F(Chains, TheBallDropsAfterItsDelayUnlessTheLeverWasThrown) {
    for (const bool thrown : {false, true}) {
        SCOPED_TRACE(thrown);
        if (thrown) {
            h.Shutdown();
            room = qfpack::Room();
            SetUp();
        }
        leverThrown = thrown;
        PlaceAt(oChain2, 200, -32);
        ASSERT_TRUE(Boot());
        CInstance* chain = h.Find(100002);
        CInstance* ball = h.Find(platform_obj(chain).Int());
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(x(ball).Real(), 200);
        EXPECT_EQ(y(ball).Real(), -32 + 156) << "at the chain's far end";
        h.Step(101); // still until `step2` passes 1
        EXPECT_EQ(y(ball).Real(), 124);
        EXPECT_EQ(y(chain).Real(), 124 - 155);
        h.Step(10);
        if (thrown) {
            EXPECT_EQ(y(ball).Real(), 124) << "stopped for good";
            EXPECT_EQ(step2(chain).Real(), -100);
        } else {
            EXPECT_GT(y(ball).Real(), 124) << "falling";
            // Set from where the ball was before the ball's own step moved it on.
            EXPECT_LE(y(chain).Real(), y(ball).Real() - 155);
            EXPECT_GT(y(chain).Real(), y(ball).Real() - 155 - 6);
        }
    }
}

} // namespace
