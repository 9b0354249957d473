// The three skeletons: their shared death (bones, the sword taken along) and two-pass
// drawing; the Guard's sight, slashes and refused leaps; the Sniper's firing cycle; the
// Patrol's pauses at walls and its room bounds.
#include "DrawRecorder.h"
#include "FoeRoomGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var alert("alert"), step("step"), step2("step2"), attack_object("attack_object"),
    attack("attack"), attack_leap("attack_leap"), leap_ready("leap_ready"), cooldown("cooldown"),
    hspeed("hspeed"), xstart("xstart"), ystart("ystart"), state("state"), dir("dir"),
    room_width("room_width"), current_pal("current_pal"), parent("parent");

// The floor's top, where a skeleton's feet stand.
constexpr int32_t kFloor = 216, kStand = kFloor;

class Skeletons : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({chargefx1, chargefxring, oSkeletonBoneFx, oSkeletonAttack2});
        Solid(0, kFloor, 40, 1);
    }
    // A skeleton at (x, y) turned to `side` by its creation code, as the rooms place them.
    void PlaceFacing(int32_t object, int32_t at_x, double side, int32_t at_y = kStand) {
        PlaceWith(object, at_x, at_y, [side](CInstance* self, CInstance*) { facing(self) = side; });
    }
    CInstance* At(int32_t object, double xs) {
        for (CInstance* s : Of(object))
            if (xstart(s).Real() == xs) return s;
        return nullptr;
    }
    CInstance* Player() { return players.at(0); }
    bool Alive(const Value& which) {
        CInstance* any = h.Instances().at(0);
        return static_cast<bool>(instance_exists(any, any, which));
    }
};

// Removed by its creation code before its first step it throws nothing; later 5 to 8 bones
// from the middle of its box, and the sword hitbox goes with it.
TEST_F(Skeletons, ADeathThrowsBonesOnlyAfterTheFirstSteps) {
    PlaceWith(oSkeletonEnemySniper, 100, kStand,
              [](CInstance* self, CInstance* other) { instance_destroy(self, other); });
    PlaceFacing(oSkeletonEnemyGuard, 200, 1);
    PlaceFacing(oSkeletonEnemyPatrol, 400, 1);
    Place(oPlayer, 236, kStand); // in the Guard's front box, clear of its body
    ASSERT_TRUE(StartAt());
    EXPECT_EQ(Count(oSkeletonEnemySniper), 0u);
    EXPECT_EQ(Count(oSkeletonBoneFx), 0u);

    CInstance* guard = At(oSkeletonEnemyGuard, 200);
    h.Step(2);
    const Value sword = attack_object(guard);
    ASSERT_TRUE(Alive(sword)) << "it slashed at once";
    for (const double roll : {0.0, 3.0}) {
        SCOPED_TRACE(roll);
        CInstance* s = roll == 0 ? guard : At(oSkeletonEnemyPatrol, 400);
        const double middle = std::floor((bbox_top(s).Real() + bbox_bottom(s).Real()) / 2);
        const double at_x = x(s).Real();
        const std::vector<CInstance*> before = Of(oSkeletonBoneFx);
        h.QueueRandom({roll});
        instance_destroy(s, s);
        std::vector<CInstance*> bones;
        for (CInstance* bone : Of(oSkeletonBoneFx))
            if (std::find(before.begin(), before.end(), bone) == before.end())
                bones.push_back(bone);
        ASSERT_EQ(bones.size(), roll == 0 ? 5u : 8u);
        for (CInstance* bone : bones) {
            EXPECT_DOUBLE_EQ(x(bone).Real(), at_x);
            EXPECT_DOUBLE_EQ(y(bone).Real(), middle);
            EXPECT_GE(x_vel(bone).Real(), -1);
            EXPECT_LT(x_vel(bone).Real(), 1);
            EXPECT_LE(y_vel(bone).Real(), -1);
            EXPECT_GT(y_vel(bone).Real(), -2);
        }
    }
    EXPECT_FALSE(Alive(sword));
}

// Each draws a body at alpha 0.6 and an additive copy at 0.4, mirrored by -facing; only the
// Guard's go through the palette shader, also for row 0.
TEST_F(Skeletons, EachDrawsTwiceAndOnlyTheGuardThroughThePalette) {
    PlaceFacing(oSkeletonEnemyGuard, 100, 1);
    PlaceFacing(oSkeletonEnemySniper, 200, -1);
    PlaceFacing(oSkeletonEnemyPatrol, 300, 1);
    ASSERT_TRUE(StartAt());
    RecordDraws();
    h.Step();
    struct Expect {
        int32_t object;
        double xscale;
        bool shader;
    };
    const Expect expected[] = {
        {oSkeletonEnemyGuard, -1, true},
        {oSkeletonEnemySniper, 1, false},
        {oSkeletonEnemyPatrol, -1, false},
    };
    for (const Expect& ex : expected) {
        SCOPED_TRACE(ex.object);
        CInstance* s = Of(ex.object).at(0);
        if (ex.shader) {
            EXPECT_DOUBLE_EQ(current_pal(s).Real(), 0);
        }
        std::vector<DrawCall> mine;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(s).Real())
                mine.push_back(call);
        ASSERT_EQ(mine.size(), 2u);
        const double alphas[] = {0.6, 0.4};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(mine[i].blend, static_cast<int32_t>(i));
            EXPECT_NEAR(mine[i].args[8], alphas[i], 1e-6);
            EXPECT_DOUBLE_EQ(mine[i].args[4], ex.xscale);
            EXPECT_DOUBLE_EQ(mine[i].args[2], x(s).Real()) << "not frozen: no tremble";
            EXPECT_EQ(mine[i].shader, ex.shader);
        }
    }
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(ShaderInForce());
}

// With the player held in its front box the Guard slashes every 100 frames (the slash does
// not wait for `cooldown`).
TEST_F(Skeletons, TheGuardSlashesEvery100FramesWhileThePlayerStaysInItsFrontBox) {
    Inert({oSkeletonAttack});
    PlaceFacing(oSkeletonEnemyGuard, 200, 1);
    Place(oPlayer, 236, kStand); // in its front box, clear of its body
    ASSERT_TRUE(StartAt());
    CInstance* guard = At(oSkeletonEnemyGuard, 200);
    h.Step();
    ASSERT_DOUBLE_EQ(alert(guard).Real(), 1);
    ASSERT_EQ(Count(oSkeletonAttack), 1u);
    CInstance* sword = Of(oSkeletonAttack).at(0);
    EXPECT_DOUBLE_EQ(parent(sword).Real(), id(guard).Real());
    EXPECT_DOUBLE_EQ(attack_object(guard).Real(), id(sword).Real());
    EXPECT_DOUBLE_EQ(sprite_index(guard).Real(), sSkeletonSlash);
    for (const size_t expected : {2u, 3u}) {
        h.Step(99);
        EXPECT_EQ(Count(oSkeletonAttack), expected - 1);
        h.Step();
        EXPECT_EQ(Count(oSkeletonAttack), expected);
    }
    EXPECT_DOUBLE_EQ(x(guard).Real(), 200) << "it never walked";
}

// Her arrows leave the bow 26 pixels over her feet: one flying at a skeleton on her floor
// meets its body and wounds it, and the hit alerts it, but an arrow never staggers (it counts
// no hit); a blow does at once, and takes the Guard's slash under way with it.
TEST_F(Skeletons, HerArrowWoundsASkeletonOnHerFloorButOnlyABlowStaggersIt) {
    ownBoxes = true;
    PlacePalettes("oSkeletonArrowPalettes", {bakman_palettes, arrow_palettes}); // the arrow's
    PlaceFacing(oSkeletonEnemyGuard, 300, 1);
    Place(oPlayer, 600, kStand); // ahead of it, but beyond its sight
    Place(oPlayerProjectile, 200, kStand - 26);
    ASSERT_TRUE(StartAt());
    CInstance* guard = At(oSkeletonEnemyGuard, 300);
    CInstance* arrow = Of(oPlayerProjectile).at(0);
    const Value shot = id(arrow);
    EXPECT_DOUBLE_EQ(alert(guard).Real(), 0);
    for (int frame = 0; frame < 20 && Alive(shot); ++frame)
        h.Step();
    EXPECT_FALSE(Alive(shot)) << "used up on the skeleton";
    EXPECT_DOUBLE_EQ(hp(guard).Real(), 9);
    EXPECT_DOUBLE_EQ(alert(guard).Real(), 1);
    EXPECT_DOUBLE_EQ(freeze(guard).Real(), 0) << "no stagger";
    EXPECT_DOUBLE_EQ(hurt(guard).Real(), 0);
    // In its front box it slashes; a blow staggers it and the slash is gone with the frame.
    x(Player()) = x(guard).Real() + 30;
    h.Step();
    const Value sword = attack_object(guard);
    ASSERT_TRUE(Alive(sword));
    // A blow made now: her own boxes, played here, end themselves once spent.
    instance_create(guard, guard, 620, 20, box);
    Strike(guard);
    h.Step();
    EXPECT_DOUBLE_EQ(hp(guard).Real(), 8);
    EXPECT_GT(freeze(guard).Real(), 0);
    EXPECT_DOUBLE_EQ(hurt(guard).Real(), 60);
    EXPECT_FALSE(Alive(sword));
    EXPECT_DOUBLE_EQ(sprite_index(guard).Real(), sSkeletonHurt);
}

// A solid between its eyes and the player's chest hides the player; a player behind it is
// not seen either.
TEST_F(Skeletons, TheGuardSeesOnlyAheadAndNotThroughSolids) {
    PlaceFacing(oSkeletonEnemyGuard, 200, 1);
    Solid(240, kFloor - 48, 1, 2); // a pillar between it and the player
    Place(oPlayer, 300, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* guard = At(oSkeletonEnemyGuard, 200);
    h.Step(5);
    EXPECT_DOUBLE_EQ(alert(guard).Real(), 0);
    x(Player()) = 120; // behind it, nothing between
    h.Step(5);
    EXPECT_DOUBLE_EQ(alert(guard).Real(), 0);
    facing(guard) = -1;
    h.Step();
    EXPECT_DOUBLE_EQ(alert(guard).Real(), 1);
    EXPECT_DOUBLE_EQ(leap_ready(guard).Real(), 89) << "counting down from 90 in that frame";
}

// With `leap_chance` 0 each roll prints "LEAP", fails and keeps the Guard walking; the next
// roll waits until the player has left leap range and come back.
TEST_F(Skeletons, TheGuardsLeapRollsAlwaysFail) {
    PlaceFacing(oSkeletonEnemyGuard, 200, 1);
    Place(oPlayer, 300, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* guard = At(oSkeletonEnemyGuard, 200);
    h.Step();
    ASSERT_DOUBLE_EQ(alert(guard).Real(), 1);
    const int rolled = StepUntil([&] { return Printed("LEAP") > 0; }, 120);
    ASSERT_GT(rolled, 80) << "a roll waits for leap_ready";
    EXPECT_DOUBLE_EQ(attack_leap(guard).Real(), 2);
    EXPECT_DOUBLE_EQ(leap_ready(guard).Real(), 0);
    EXPECT_GE(y_vel(guard).Real(), 0) << "no leap";
    EXPECT_GT(x(guard).Real(), 200) << "it walks at the player";
    EXPECT_DOUBLE_EQ(facing(guard).Real(), 1);
    h.Step(5);
    EXPECT_EQ(Printed("LEAP"), 1u);
    // Out of range (more than 112 pixels) and back: one more roll.
    x(Player()) = x(guard).Real() + 150;
    h.Step();
    EXPECT_DOUBLE_EQ(attack_leap(guard).Real(), 0);
    x(Player()) = x(guard).Real() + 90;
    h.Step();
    EXPECT_EQ(Printed("LEAP"), 2u);
}

// Noticed in frame 1, the first fireball comes in frame 80 and the next 200 frames later; the
// Sniper turns only at step 10, so a player who slips behind it later is shot at the old way.
TEST_F(Skeletons, TheSniperFiresEvery200FramesAndTurnsOnlyAtStep10) {
    PlaceFacing(oSkeletonEnemySniper, 200, 1);
    Place(oPlayer, 300, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* sniper = At(oSkeletonEnemySniper, 200);
    h.Step();
    ASSERT_DOUBLE_EQ(alert(sniper).Real(), 1);
    h.Step(10);
    x(Player()) = 100; // behind it after its turn
    h.Step(68);        // frame 79
    EXPECT_EQ(Count(oSkeletonAttack2), 0u);
    h.Step();
    ASSERT_EQ(Count(oSkeletonAttack2), 1u);
    CInstance* shot = Of(oSkeletonAttack2).at(0);
    EXPECT_DOUBLE_EQ(hspeed(shot).Real(), 3.5);
    EXPECT_DOUBLE_EQ(facing(shot).Real(), 1);
    EXPECT_DOUBLE_EQ(xstart(shot).Real(), 200);
    EXPECT_DOUBLE_EQ(ystart(shot).Real(), kStand - 32);
    EXPECT_EQ(Played(sndAsassinVomit), 1u);
    h.Step(199);
    EXPECT_EQ(Count(oSkeletonAttack2), 1u);
    h.Step();
    ASSERT_EQ(Count(oSkeletonAttack2), 2u);
    CInstance* second = Of(oSkeletonAttack2).at(1);
    EXPECT_DOUBLE_EQ(hspeed(second).Real(), -3.5) << "turned at step 10 of the second cycle";
    EXPECT_DOUBLE_EQ(facing(sniper).Real(), -1);
}

TEST_F(Skeletons, ASniperStruckWhileNoPlayerExistsStaysUnaware) {
    PlaceFacing(oSkeletonEnemySniper, 200, 1);
    ASSERT_TRUE(StartAt());
    CInstance* sniper = At(oSkeletonEnemySniper, 200);
    Strike(sniper);
    h.Step();
    EXPECT_DOUBLE_EQ(alert(sniper).Real(), 0);
    EXPECT_DOUBLE_EQ(sprite_index(sniper).Real(), sSkeletonHurt2);
}

// Meeting a wall it prints "ALERT: 0", stands 120 frames and walks back.
TEST_F(Skeletons, APatrolPausesAtAWallAndWalksBack) {
    PlaceFacing(oSkeletonEnemyPatrol, 200, 1);
    Solid(240, kFloor - 32, 1, 2);
    ASSERT_TRUE(StartAt());
    CInstance* patrol = At(oSkeletonEnemyPatrol, 200);
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(patrol).Real(), 0.5);
    EXPECT_DOUBLE_EQ(sprite_index(patrol).Real(), sSkeletonWalk);
    const int met = StepUntil([&] { return Printed("ALERT: 0") > 0; }, 100);
    ASSERT_GT(met, 0);
    EXPECT_DOUBLE_EQ(state(patrol).Real(), 0);
    EXPECT_LE(bbox_right(patrol).Real(), 240);
    const double stop = x(patrol).Real();
    h.Step(119);
    EXPECT_DOUBLE_EQ(x(patrol).Real(), stop);
    EXPECT_DOUBLE_EQ(sprite_index(patrol).Real(), sSkeletonIdle);
    h.Step(2);
    EXPECT_EQ(std::string(dir(patrol).Get().Text()), "left");
    EXPECT_DOUBLE_EQ(facing(patrol).Real(), -1);
    EXPECT_LT(x(patrol).Real(), stop);
    EXPECT_EQ(Printed("ALERT: 0"), 1u);
}

TEST_F(Skeletons, APatrolIsHeldInsideTheRoom) {
    PlaceFacing(oSkeletonEnemyPatrol, 200, 1);
    PlaceFacing(oSkeletonEnemyPatrol, 300, 1);
    ASSERT_TRUE(StartAt());
    CInstance* left = At(oSkeletonEnemyPatrol, 200);
    CInstance* right = At(oSkeletonEnemyPatrol, 300);
    x(left) = -3;
    x(right) = room_width(right).Real() + 5;
    h.Step();
    EXPECT_DOUBLE_EQ(x(left).Real(), 0);
    EXPECT_DOUBLE_EQ(x(right).Real(), room_width(right).Real());
}

} // namespace
