// The damage of the Silk fight: the aimed shot (its flight, pulse, depth and margin), the
// bat barrage a struck clone calls down (its aim, its 90 pairs and 45 sounds, its end, and
// its absence without a player) and the bats' fade and end.
#include "SilkGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

using SilkAttacks = SilkGame;

// The barrage aims once at the player, spawns a pair of bats on its steps 31, 34, ..., 298
// along its diagonal, all flying parallel at 6 pixels a step, plays "sndSilkBat" on steps
// 31, 37, ..., 295 and is gone at its step 300.
TEST_F(SilkAttacks, TheBarrageStreamsNinetyPairsAtThePlayersSpot) {
    BootArena(600, false);
    CInstance* barrage = Make(oSilkBatController, 300, -32);
    const double barrageId = id(barrage).Real();
    SoundsPlayed().clear();
    h.Step();
    const double aim = point_direction(300, -32, 600, kFloorTop).Real();
    EXPECT_NEAR(d(barrage).Real(), aim, 1e-9);
    x(Player()) = 100; // it does not aim again
    h.Step(29);
    EXPECT_EQ(Count(oSilkAttack2), 0u);
    EXPECT_EQ(Played(sndSilkBat), 0u);

    h.Step();
    ASSERT_DOUBLE_EQ(step(barrage).Real(), 31);
    const std::vector<CInstance*> pair = Of(oSilkAttack2);
    ASSERT_EQ(pair.size(), 2u);
    const double spread[] = {48, 8};
    for (size_t i = 0; i < pair.size(); ++i) {
        CInstance* bat = pair[i];
        EXPECT_DOUBLE_EQ(d(bat).Real(), d(barrage).Real()) << i;
        EXPECT_NEAR(speed(bat).Real(), 6, 1e-9) << i;
        EXPECT_NEAR(direction(bat).Real(), aim, 1e-4) << i;
        EXPECT_DOUBLE_EQ(image_alpha(bat).Real(), 0) << i;
        // Made on the diagonal through the spawner (the same offset on both axes), then
        // moved once in the same frame.
        const double madeX = x(bat).Real() - hspeed(bat).Real();
        const double madeY = y(bat).Real() - vspeed(bat).Real();
        EXPECT_NEAR(madeX - 300, madeY + 32, 1e-3) << i;
        EXPECT_LT(std::abs(madeX - 300), spread[i]) << i;
    }
    EXPECT_EQ(Played(sndSilkBat), 1u);

    h.Step(267);
    ASSERT_DOUBLE_EQ(step(barrage).Real(), 298);
    EXPECT_EQ(Count(oSilkAttack2), 180u);
    h.Step();
    ASSERT_NE(h.Find(static_cast<int32_t>(barrageId)), nullptr);
    h.Step();
    EXPECT_EQ(h.Find(static_cast<int32_t>(barrageId)), nullptr);
    EXPECT_EQ(Count(oSilkAttack2), 180u);
    EXPECT_EQ(Played(sndSilkBat), 45u);
    size_t shakes = 0;
    for (const ScriptCall& call : CallsOf("shakeScreen"))
        shakes += call.self == barrageId && call.args.at(0) == 5;
    EXPECT_EQ(shakes, 90u);
}

// Without a player at its first step the barrage removes itself and spawns nothing.
TEST_F(SilkAttacks, WithoutAPlayerTheBarrageEndsAtOnce) {
    BootArena(600, false);
    instance_destroy(Player(), Player());
    h.Step();
    CInstance* maker = h.Instances().at(0);
    const int32_t barrage = instance_create(maker, maker, 300, -32, oSilkBatController).Int();
    h.Step();
    EXPECT_EQ(h.Find(barrage), nullptr);
    h.Step(40);
    EXPECT_EQ(Count(oSilkAttack2), 0u);
}

// A bat fades in to 0.9 by its step 9, starts fading at 300 and is destroyed at its step
// 390, wherever it has flown.
TEST_F(SilkAttacks, ABatFadesOutAndEndsAtItsStep390) {
    BootArena(600, false);
    CInstance* bat = Make(oSilkAttack2, 100, 100);
    const double batId = id(bat).Real();
    EXPECT_EQ(sprite_index(bat).Int(), sSilkBatAttack);
    EXPECT_EQ(mask_index(bat).Int(), sSilkWisp);
    EXPECT_DOUBLE_EQ(dmg(bat).Real(), 10);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(bat).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(bat).Real(), 0);
    d(bat) = 0; // as the barrage sets it
    motion_set(bat, bat, 0, 6);
    h.Step(8);
    EXPECT_LT(image_alpha(bat).Real(), 0.85);
    h.Step();
    EXPECT_NEAR(image_alpha(bat).Real(), 0.9, 1e-6);
    h.Step(291);
    EXPECT_DOUBLE_EQ(flag(bat).Real(), 1);
    h.Step(89);
    ASSERT_NE(h.Find(static_cast<int32_t>(batId)), nullptr);
    EXPECT_DOUBLE_EQ(step(bat).Real(), 389);
    EXPECT_GT(x(bat).Real(), 640); // long out of the room, still flying
    h.Step();
    EXPECT_EQ(h.Find(static_cast<int32_t>(batId)), nullptr);
}

// The shot flies at 1.5 a step toward 16 pixels above where the player stood, comes forward
// a layer at its step 15, takes a new height between 1 and 1.25 every third step with its
// width one step behind, and is destroyed in the first step it is past the 8-pixel margin.
TEST_F(SilkAttacks, TheShotFliesPulsesAndLeavesPastTheMargin) {
    BootArena(600);
    CInstance* shot = Make(oSilkAttack, 300, 100);
    EXPECT_DOUBLE_EQ(dmg(shot).Real(), 10);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(shot).Real(), 1);
    EXPECT_EQ(mask_index(shot).Int(), sSilkProjectileMask);
    // Its hit area is the 10 x 10 box in the middle of the shot drawn about its centre.
    EXPECT_EQ((std::vector<double>{bbox_left(shot).Real(), bbox_top(shot).Real(),
                                   bbox_right(shot).Real(), bbox_bottom(shot).Real()}),
              (std::vector<double>{300 - 5, 100 - 5, 300 + 4, 100 + 4}));
    EXPECT_NEAR(speed(shot).Real(), 1.5, 1e-9);
    EXPECT_NEAR(direction(shot).Real(), point_direction(300, 100, 600, kFloorTop - 16).Real(),
                1e-4);
    EXPECT_DOUBLE_EQ(depth(shot).Real(), -2);
    double previousY = image_yscale(shot).Real();
    for (int n = 1; n <= 15; ++n) {
        h.Step();
        EXPECT_DOUBLE_EQ(image_xscale(shot).Real(), previousY) << n;
        previousY = image_yscale(shot).Real();
        EXPECT_GE(previousY, 1) << n;
        EXPECT_LT(previousY, 1.25) << n;
        EXPECT_DOUBLE_EQ(depth(shot).Real(), n < 15 ? -2 : -1) << n;
    }

    // Inside the margin it lives on; one step past it, it is gone.
    speed(shot) = 0;
    x(shot) = 640 + 8;
    h.Step();
    ASSERT_NE(h.Find(id(shot).Int()), nullptr);
    const int32_t shotId = id(shot).Int();
    x(shot) = 640 + 8.5;
    h.Step();
    EXPECT_EQ(h.Find(shotId), nullptr);

    // Without a player it stays where it was made.
    instance_destroy(Player(), Player());
    h.Step();
    CInstance* maker = h.Instances().at(0);
    CInstance* still = h.Find(instance_create(maker, maker, 200, 100, oSilkAttack).Int());
    h.Step(5);
    EXPECT_DOUBLE_EQ(x(still).Real(), 200);
    EXPECT_DOUBLE_EQ(y(still).Real(), 100);
}

// Both attacks hurt the player stand-in on touch with 10 and fly on; the player's blows pass
// through them.
TEST_F(SilkAttacks, AttacksHurtOnTouchAndLetBlowsThrough) {
    // Where each is made so that its mask (corner at its origin) lies on the player's box
    // (16 by 16 above the player's feet).
    struct Case {
        int32_t object;
        double dx, dy;
    };
    for (const Case c : {Case{oSilkAttack, -10, -20}, Case{oSilkAttack2, -4, -12}}) {
        SCOPED_TRACE(c.object);
        StartOver();
        BootArena(300, false);
        PlayerReady();
        player_hp(global) = 100;
        CInstance* attack = Make(c.object, x(Player()).Real() + c.dx, y(Player()).Real() + c.dy);
        speed(attack) = 0;
        d(attack) = 0;
        const double attackHp = hp(attack).Real();
        Strike(attack, 5);
        EXPECT_DOUBLE_EQ(hp(attack).Real(), attackHp);
        EXPECT_DOUBLE_EQ(freeze(attack).Real(), 0);
        h.Step();
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), 90);
        EXPECT_NE(h.Find(id(attack).Int()), nullptr);
    }
}

} // namespace
