// The Frore enemy's icicle (falling, harmless on the ground, fading, lost in a pit) and the
// skeleton sniper's fireball (through walls, out of the room, its unmirrored collision box).
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), grounded("grounded"), image_alpha("image_alpha"), mask_index("mask_index"),
    image_xscale("image_xscale"), hspeed("hspeed"), roll("roll"), player_invul("player_invul"),
    room_height("room_height");

class Icicle : public FoeRoomGame {
  protected:
    CInstance* First() { return Of(oIcicleAttack).at(0); }
};

TEST_F(Icicle, ItStartsFallingAt12AndCannotBeStruck) {
    Place(oIcicleAttack, 100, 100);
    ASSERT_TRUE(StartAt());
    CInstance* ice = First();
    EXPECT_DOUBLE_EQ(y_vel(ice).Real(), 12);
    EXPECT_DOUBLE_EQ(dmg(ice).Real(), 10);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(ice).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(ice).Real(), 0);
    EXPECT_DOUBLE_EQ(mask_index(ice).Real(), sIcicleMask);
    EXPECT_EQ(Printed("ice\n"), 1u);
    Strike(ice, 5);
    EXPECT_DOUBLE_EQ(hp(ice).Real(), 5);
    EXPECT_DOUBLE_EQ(freeze(ice).Real(), 0);
    h.Step();
    EXPECT_GT(y(ice).Real(), 100);
}

TEST_F(Icicle, OnTheGroundItIsHarmlessFadesFromIts121stStepAndIsGoneTenStepsLater) {
    Solid(0, 300, 40, 1);
    Place(oIcicleAttack, 100, 100);
    ASSERT_TRUE(StartAt());
    CInstance* ice = First();
    ASSERT_GT(StepUntil([&] { return grounded(ice).Real() == 1; }, 60), 0);
    EXPECT_DOUBLE_EQ(step(ice).Real(), 1);
    EXPECT_DOUBLE_EQ(dmg(ice).Real(), 0);
    h.Step(119);
    EXPECT_DOUBLE_EQ(step(ice).Real(), 120);
    EXPECT_DOUBLE_EQ(image_alpha(ice).Real(), 1);
    h.Step();
    EXPECT_NEAR(image_alpha(ice).Real(), 0.9, 1e-6);
    h.Step(8);
    ASSERT_EQ(Count(oIcicleAttack), 1u);
    EXPECT_DOUBLE_EQ(step(ice).Real(), 129);
    EXPECT_NEAR(image_alpha(ice).Real(), 0.1, 1e-6);
    // The tenth fade leaves the single-precision alpha just below 0.
    h.Step();
    EXPECT_EQ(Count(oIcicleAttack), 0u);
}

TEST_F(Icicle, OneFallingIntoAPitIsRemoved9PixelsBelowTheRoom) {
    Place(oIcicleAttack, 100, 100);
    ASSERT_TRUE(StartAt());
    CInstance* ice = First();
    const double bottom = room_height(ice).Real();
    double last = 0;
    for (int frame = 0; frame < 200 && Count(oIcicleAttack) == 1; ++frame) {
        last = y(ice).Real();
        h.Step();
    }
    EXPECT_EQ(Count(oIcicleAttack), 0u);
    EXPECT_LE(last, bottom + 8); // still there at 8 pixels below
}

TEST_F(Icicle, FallingItHurtsThePlayerFor10) {
    Place(oPlayer, 108, 200); // under its path
    Place(oIcicleAttack, 100, 120);
    ASSERT_TRUE(StartAt());
    PlayerReady();
    WatchScript("playerHit", vtl_Script_playerHit);
    ScriptCalls().clear();
    const double before = player_hp(global).Real();
    h.Step(20);
    EXPECT_FALSE(CallsOf("playerHit").empty());
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), before - 10);
}

TEST_F(Icicle, LyingOnTheGroundItDoesNotHurtThePlayerStandingOnIt) {
    Solid(0, 300, 40, 1);
    Place(oPlayer, 500, 100); // away while it falls
    Place(oIcicleAttack, 100, 250);
    ASSERT_TRUE(StartAt());
    PlayerReady();
    CInstance* ice = First();
    ASSERT_GT(StepUntil([&] { return grounded(ice).Real() == 1; }, 60), 0);
    CInstance* p = players.at(0);
    x(p) = 104;
    y(p) = 300; // feet on the floor, over the icicle
    WatchScript("playerHit", vtl_Script_playerHit);
    ScriptCalls().clear();
    const double before = player_hp(global).Real();
    h.Step(5);
    EXPECT_FALSE(CallsOf("playerHit").empty()); // it touches
    EXPECT_DOUBLE_EQ(dmg(ice).Real(), 0);
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), before); // to no effect
}

// ---- The fireball ----------------------------------------------------------------------------

class Fireball : public FoeRoomGame {
  protected:
    // The sniper's shot as it makes it: 32 pixels above it, at 3.5 in its facing.
    void Sniper(int32_t sx, int32_t sy, double facing) {
        const int32_t sniper = AddObject("oSniperTest" + std::to_string(sx),
                                         [facing](CInstance* self, CInstance* other) {
                                             const Value shot = instance_create(
                                                 self, other, x(self), y(self) - 32, oSkeletonAttack2);
                                             hspeed(shot) = 3.5 * facing;
                                             FoeRoomGame::facing(shot) = facing;
                                         });
        Place(sniper, sx, sy);
    }
};

TEST_F(Fireball, ItFliesThroughWallsAt35UntilItLeavesTheRoom) {
    room.width = 320;
    Solid(160, 60, 2, 4); // a wall across its path
    Sniper(100, 100, 1);
    ASSERT_TRUE(StartAt());
    CInstance* ball = Of(oSkeletonAttack2).at(0);
    EXPECT_DOUBLE_EQ(dmg(ball).Real(), 10);
    EXPECT_DOUBLE_EQ(y(ball).Real(), 68);
    h.Step(40);
    ASSERT_EQ(Count(oSkeletonAttack2), 1u);
    EXPECT_NEAR(x(ball).Real(), 100 + 40 * 3.5, 1e-6);
    // Gone at the first step that finds it more than 8 pixels past the room's right side.
    double lastX = 0;
    for (int frame = 0; frame < 100 && Count(oSkeletonAttack2) == 1; ++frame) {
        lastX = x(ball).Real();
        h.Step();
    }
    EXPECT_EQ(Count(oSkeletonAttack2), 0u);
    EXPECT_GT(lastX, 320 + 8);
    EXPECT_LE(lastX - 3.5, 320 + 8);
}

// Flying left, the picture is mirrored about x but the collision box is not: it stays at
// x + 5 .. x + 10. A player just right of x is hit; one just left of it, where the picture
// is, is not.
TEST_F(Fireball, FlyingLeftItsCollisionBoxStaysRightOfItsX) {
    Sniper(200, 132, -1); // the ball at (200, 100), box y 105 .. 110
    Sniper(200, 332, -1); // the ball at (200, 300)
    // Player boxes (16 x 16, origin at the middle of the bottom): x 196 .. 211 after the
    // ball's first move covers x + 5 .. x + 10; x 178 .. 193 only the mirrored picture.
    Place(oPlayer, 204, 116);
    Place(oPlayer, 186, 316);
    ASSERT_TRUE(StartAt());
    const std::vector<CInstance*> balls = Of(oSkeletonAttack2);
    ASSERT_EQ(balls.size(), 2u);
    WatchScript("playerHit", vtl_Script_playerHit);
    ScriptCalls().clear();
    player_invul(global) = 1; // no hurt: only the touch is looked at
    for (CInstance* p : players)
        roll(p) = 0;
    h.Step();
    EXPECT_NEAR(x(balls[0]).Real(), 196.5, 1e-6);
    EXPECT_DOUBLE_EQ(image_xscale(balls[0]).Real(), -1); // the draw mirrored it
    std::vector<double> touched;
    for (const ScriptCall& call : ScriptCalls())
        if (call.script == "playerHit") touched.push_back(call.self);
    EXPECT_EQ(touched, (std::vector<double>{id(balls[0]).Real()}));
}

} // namespace
