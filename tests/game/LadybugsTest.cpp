// The ladybugs: their start values, the mama's young and sight, the young following their
// mother and then the player, the rare cursed ladybug with its sparks, trail and glow, and
// what freezing and hurting do to their steering.
#include "DrawRecorder.h"
#include "HoverFoeGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var fov_distance("fov_distance"), hurt_states("hurt_states"),
    poison_maxresist("poison_maxresist"), attack_object("attack_object"), alpha2("alpha2"),
    rdmvalue("rdmvalue"), xx("xx"), yy("yy"), mytarget("mytarget"), sprite("sprite"),
    depthh("depthh"), clr("clr"), xscale("xscale");

class Ladybugs : public HoverFoeGame {
  protected:
    // The cursed ladybug's create rolls ceil(random(512)) first: 1 keeps it.
    void CursedStays() { h.QueueRandom({0.5}); }
    void NoHarm() {
        for (CInstance* bug : Of(oEnemy))
            player_dmg(bug) = 0;
    }
};

TEST_F(Ladybugs, EachStartsWithTheValuesOfItsKind) {
    struct Case {
        int32_t object;
        double hp, dmg, moneyMin, moneyMax, imageSpeed;
        int32_t mask;
    };
    const Case cases[] = {{oMamaLadybug, 4, 9, 8, 9, 1, sBigLadybugMask},
                          {oSmallLady, 1, 5, 1, 2, 0.8, -1},
                          {oCursedLadybug, 1, 10, 66, 66, 0.8, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Again();
        Place(c.object, 200, 120);
        if (c.object == oCursedLadybug) CursedStays();
        ASSERT_TRUE(StartAt());
        ASSERT_EQ(Count(c.object), 1u);
        CInstance* bug = Of(c.object).at(0);
        EXPECT_DOUBLE_EQ(hp(bug).Real(), c.hp);
        EXPECT_DOUBLE_EQ(dmg(bug).Real(), c.dmg);
        EXPECT_DOUBLE_EQ(money_min(bug).Real(), c.moneyMin);
        EXPECT_DOUBLE_EQ(money_max(bug).Real(), c.moneyMax);
        EXPECT_NEAR(image_speed(bug).Real(), c.imageSpeed, 1e-6);
        EXPECT_DOUBLE_EQ(mask_index(bug).Real(), c.mask);
        EXPECT_DOUBLE_EQ(player_collide(bug).Real(), 1);
        EXPECT_DOUBLE_EQ(hurt_states(bug).Real(), 2);
        EXPECT_DOUBLE_EQ(steps_freeze(bug).Real(), 15);
        EXPECT_DOUBLE_EQ(steps_hurt(bug).Real(), 60);
        EXPECT_DOUBLE_EQ(knockback_x(bug).Real(), 0);
        EXPECT_DOUBLE_EQ(knockback_y(bug).Real(), 0);
        EXPECT_DOUBLE_EQ(poison_maxresist(bug).Real(), 10000);
        EXPECT_DOUBLE_EQ(attack_object(bug).Real(), -4);
        EXPECT_DOUBLE_EQ(facing(bug).Real(), 1);
    }
}

// On her first free step the mama releases three young at one point, each her child; never
// again after that.
TEST_F(Ladybugs, TheMamaReleasesThreeYoungAtOnePointOnHerFirstFreeStep) {
    Place(oMamaLadybug, 200, 120);
    ASSERT_TRUE(StartAt());
    CInstance* mama = Of(oMamaLadybug).at(0);
    const double jitter = rdm(mama).Real();
    Strike(mama); // the release waits for her first step neither frozen nor hurt
    h.Step(15 + 60 - 1);
    EXPECT_EQ(Count(oSmallLady), 0u);
    ASSERT_GT(hurt(mama).Real(), 0);
    h.Step();
    ASSERT_DOUBLE_EQ(hurt(mama).Real(), 0);
    const std::vector<CInstance*> young = Of(oSmallLady);
    ASSERT_EQ(young.size(), 3u);
    for (CInstance* y1 : young) {
        EXPECT_DOUBLE_EQ(parent(y1).Real(), id(mama).Real());
        EXPECT_DOUBLE_EQ(xstart(y1).Real(), xstart(young[0]).Real());
        EXPECT_DOUBLE_EQ(ystart(y1).Real(), ystart(young[0]).Real());
    }
    EXPECT_NEAR(xstart(young[0]).Real(), 200 + jitter, 1e-3);
    EXPECT_NEAR(ystart(young[0]).Real(), 120 + jitter, 1e-3);
    h.Step(300);
    EXPECT_EQ(Count(oSmallLady), 3u);
}

// The young follow their mother while she lives; after her death each follows the player
// from its next free step (a hurt one once its hurt is over).
TEST_F(Ladybugs, TheYoungFollowTheirMotherThenThePlayer) {
    Place(oMamaLadybug, 200, 120);
    Place(oPlayer, 400, 300);
    ASSERT_TRUE(StartAt());
    CInstance* mama = Of(oMamaLadybug).at(0);
    const double mamaId = id(mama).Real();
    h.Step(20);
    NoHarm();
    const std::vector<CInstance*> young = Of(oSmallLady);
    ASSERT_EQ(young.size(), 3u);
    for (CInstance* bug : young) {
        EXPECT_DOUBLE_EQ(target(bug).Real(), id(mama).Real());
        EXPECT_NEAR(xx(bug).Real(), x(mama).Real(), 2);
    }
    hp(young[2]) = 5; // survives the blow
    Strike(young[2]);
    hp(mama) = 0;
    h.Step();
    ASSERT_EQ(Count(oMamaLadybug), 0u);
    const double px = x(Player()).Real(), py = y(Player()).Real();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(target(young[i]).Real(), oPlayer);
        EXPECT_DOUBLE_EQ(xx(young[i]).Real(), px);
        EXPECT_DOUBLE_EQ(yy(young[i]).Real(), py);
    }
    CInstance* struck = young[2];
    while (hurt(struck).Real() > 0) {
        EXPECT_DOUBLE_EQ(target(struck).Real(), mamaId);
        h.Step();
    }
    h.Step();
    EXPECT_DOUBLE_EQ(target(struck).Real(), oPlayer);
}

// A small ladybug that no mama made follows the player; with nothing to follow it does not
// steer at all.
TEST_F(Ladybugs, AMotherlessSmallLadybugFollowsThePlayerOrNothing) {
    Place(oSmallLady, 200, 120);
    ASSERT_TRUE(StartAt());
    CInstance* bug = Of(oSmallLady).at(0);
    EXPECT_DOUBLE_EQ(parent(bug).Real(), -4);
    EXPECT_DOUBLE_EQ(target(bug).Real(), -4);
    h.Step(50);
    EXPECT_DOUBLE_EQ(target(bug).Real(), -4);
    EXPECT_DOUBLE_EQ(x(bug).Real(), 200);
    EXPECT_DOUBLE_EQ(y(bug).Real(), 120);
    EXPECT_DOUBLE_EQ(speedx(bug).Real(), 0);
    CInstance* maker = h.Instances().at(0);
    instance_create(maker, maker, 300, 200, oPlayer);
    h.Step();
    EXPECT_DOUBLE_EQ(target(bug).Real(), oPlayer);
    EXPECT_DOUBLE_EQ(xx(bug).Real(), 300);
    EXPECT_GT(speedx(bug).Real(), 0);
}

// The sight box lies on the side `facing` names, from 8 to 280 pixels out, 64 above to 96
// below (the player's mask spans 7 left to 6 right of its x and 29 above its y to 1 above).
TEST_F(Ladybugs, TheMamaSeesThePlayerOnlyInHerSightBox) {
    struct Case {
        double facing, dx, dy;
        bool alerted;
    };
    const Case cases[] = {
        {1, -100, 0, true},  {1, 100, 0, false},    {1, -300, 0, false},  {1, -270, 0, true},
        {1, -100, 90, true}, {1, -100, 130, false}, {1, -100, -50, true}, {1, -100, -90, false},
        {-1, 100, 0, true},  {-1, -100, 0, false},  {-1, 300, 0, false},  {1, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.dx << " " << c.dy);
        Again();
        Place(oMamaLadybug, 320, 200);
        Place(oPlayer, static_cast<int32_t>(320 + c.dx), static_cast<int32_t>(200 + c.dy));
        ASSERT_TRUE(StartAt());
        CInstance* mama = Of(oMamaLadybug).at(0);
        facing(mama) = c.facing;
        NoHarm();
        h.Step();
        EXPECT_DOUBLE_EQ(alert(mama).Real(), c.alerted ? 1 : 0);
        // A resting mama keeps to her start point; an alerted one aims at the player.
        EXPECT_DOUBLE_EQ(xx(mama).Real(), c.alerted ? 320 + c.dx : 320);
    }
}

// Once alerted (by sight or by a hit) she follows the player for good, wherever it goes.
TEST_F(Ladybugs, AnAlertedMamaFollowsThePlayerForGood) {
    for (bool byHit : {false, true}) {
        SCOPED_TRACE(byHit);
        Again();
        Place(oMamaLadybug, 320, 200);
        Place(oPlayer, byHit ? 600 : 220, 200);
        ASSERT_TRUE(StartAt());
        CInstance* mama = Of(oMamaLadybug).at(0);
        NoHarm();
        if (byHit) {
            h.Step();
            EXPECT_DOUBLE_EQ(alert(mama).Real(), 0);
            Strike(mama);
        }
        h.Step();
        EXPECT_DOUBLE_EQ(alert(mama).Real(), 1);
        StepUntil([&] { return hurt(mama).Real() == 0 && freeze(mama).Real() == 0; }, 100);
        x(Player()) = 40;
        y(Player()) = 400;
        NoHarm();
        h.Step(2);
        EXPECT_DOUBLE_EQ(alert(mama).Real(), 1);
        EXPECT_DOUBLE_EQ(xx(mama).Real(), 40);
        EXPECT_DOUBLE_EQ(yy(mama).Real(), 400);
    }
}

// A resting mama in a room without a player does not move at all.
TEST_F(Ladybugs, ARestingMamaWithoutAPlayerStaysPut) {
    Place(oMamaLadybug, 200, 120);
    ASSERT_TRUE(StartAt());
    CInstance* mama = Of(oMamaLadybug).at(0);
    h.Step(100);
    EXPECT_DOUBLE_EQ(x(mama).Real(), 200);
    EXPECT_DOUBLE_EQ(y(mama).Real(), 120);
    EXPECT_DOUBLE_EQ(step(mama).Real(), 100);
}

// Frozen: nothing moves and the hurt sprite shows. Hurt: the steering and the mama's count
// pause with the hurt sprite. The speeds are kept and the swing resumes afterwards.
TEST_F(Ladybugs, FrozenOrHurtTheyStopSteeringAndKeepTheirSpeeds) {
    Place(oMamaLadybug, 200, 120);
    Place(oPlayer, 400, 300);
    ASSERT_TRUE(StartAt());
    CInstance* mama = Of(oMamaLadybug).at(0);
    alert(mama) = 1;
    h.Step(40);
    NoHarm();
    Strike(mama);
    const At held = Now(mama);
    const double count = step(mama).Real();
    ASSERT_GT(held.speedx, 0);
    // Frozen for 15 steps, then hurt for 60: the 75th step is free again.
    for (int frame = 1; frame < 15 + 60; ++frame) {
        h.Step();
        SCOPED_TRACE(frame);
        EXPECT_DOUBLE_EQ(sprite_index(mama).Real(), sBigLadybugHurt);
        EXPECT_DOUBLE_EQ(step(mama).Real(), count);
        EXPECT_DOUBLE_EQ(x(mama).Real(), held.x);
        EXPECT_DOUBLE_EQ(y(mama).Real(), held.y);
        EXPECT_DOUBLE_EQ(speedx(mama).Real(), held.speedx);
        EXPECT_DOUBLE_EQ(speedy(mama).Real(), held.speedy);
    }
    h.Step();
    EXPECT_DOUBLE_EQ(hurt(mama).Real(), 0);
    EXPECT_DOUBLE_EQ(sprite_index(mama).Real(), sBigLadybug);
    EXPECT_DOUBLE_EQ(step(mama).Real(), count + 1);
    EXPECT_NEAR(speedx(mama).Real() - held.speedx, 0.01, 1e-9);
    EXPECT_NEAR(x(mama).Real(), held.x + speedx(mama).Real(), 1e-3);
}

// A placed cursed ladybug stays only on a roll of 1 of 512; otherwise it is gone before the
// room's first step.
TEST_F(Ladybugs, APlacedCursedLadybugStaysOnlyOnARollOfOne) {
    struct Case {
        double draw;
        bool stays;
    };
    const Case cases[] = {{0.5, true}, {1.0, true}, {1.5, false}, {511.9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Again();
        Place(oCursedLadybug, 200, 120);
        Place(oPlayer, 300, 200);
        h.QueueRandom({c.draw});
        ASSERT_TRUE(StartAt());
        EXPECT_EQ(Count(oCursedLadybug), c.stays ? 1u : 0u);
        h.Step();
        EXPECT_EQ(Count(oCursedLadybug), c.stays ? 1u : 0u);
        EXPECT_EQ(Count(oFxCurse), c.stays ? 2u : 0u);
    }
}

// The roll comes from the runner's seeded generator: seed 537 gives a first draw of 1 or
// less (it stays), the seeds around it do not.
TEST_F(Ladybugs, TheCursedRollComesFromTheSeededGenerator) {
    struct Case {
        int32_t seed;
        bool stays;
    };
    const Case cases[] = {{536, false}, {537, true}, {538, false}, {0, false}};
    ASSERT_TRUE(StartAt());
    CInstance* maker = h.Instances().at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        h.SetSeed(c.seed);
        instance_create(maker, maker, 100, 100, oCursedLadybug);
        h.Step();
        EXPECT_EQ(Count(oCursedLadybug), c.stays ? 1u : 0u);
        for (CInstance* bug : Of(oCursedLadybug))
            instance_destroy(bug, bug);
        h.Step();
    }
}

// Two curse sparks at its middle and a red after-image every 10 steps, also while frozen or
// hurt; it follows the player from its first step.
TEST_F(Ladybugs, TheCursedLadybugShedsSparksAndATrailEveryTenSteps) {
    Place(oCursedLadybug, 200, 120);
    Place(oPlayer, 300, 200);
    CursedStays();
    ASSERT_TRUE(StartAt());
    CInstance* bug = Of(oCursedLadybug).at(0);
    NoHarm();
    std::vector<int> sparks, trails;
    for (int frame = 1; frame <= 100; ++frame) {
        if (frame == 30) { // frozen 15 and hurt 60 steps from here
            hp(bug) = 5;   // survives the blow
            Strike(bug);
        }
        const size_t sparksBefore = Count(oFxCurse), trailsBefore = Count(oTrailFx_BmAdd);
        h.Step();
        if (frame == 1) {
            EXPECT_DOUBLE_EQ(target(bug).Real(), oPlayer);
            EXPECT_DOUBLE_EQ(xx(bug).Real(), 300);
        }
        if (Count(oFxCurse) > sparksBefore) {
            sparks.push_back(frame);
            EXPECT_EQ(Count(oFxCurse), sparksBefore + 2);
            CInstance* spark = Of(oFxCurse).back();
            EXPECT_NEAR(y(spark).Real(), (bbox_top(bug).Real() + bbox_bottom(bug).Real()) / 2, 1);
        }
        if (Count(oTrailFx_BmAdd) > trailsBefore) {
            trails.push_back(frame);
            CInstance* trail = Of(oTrailFx_BmAdd).back();
            EXPECT_DOUBLE_EQ(mytarget(trail).Real(), id(bug).Real());
            EXPECT_DOUBLE_EQ(depthh(trail).Real(), -2);
            EXPECT_DOUBLE_EQ(clr(trail).Real(), make_colour_rgb(181, 74, 74).Real());
            EXPECT_DOUBLE_EQ(sprite(trail).Real(), sprite_index(bug).Real());
            EXPECT_GE(rdmvalue(bug).Real(), 0);
            EXPECT_LT(rdmvalue(bug).Real(), 0.05);
        }
    }
    const std::vector<int> every10 = {1, 11, 21, 31, 41, 51, 61, 71, 81, 91};
    EXPECT_EQ(sparks, every10);
    EXPECT_EQ(trails, every10);
    EXPECT_GT(hurt(bug).Real(), 0);
    EXPECT_DOUBLE_EQ(sprite_index(bug).Real(), sSmallLadybugHurt);
}

// Its body as the others draw theirs, then a red additive copy, unshaken and larger by
// `rdmvalue`, at alpha 0.5.
TEST_F(Ladybugs, TheCursedLadybugDrawsARedAdditiveCopy) {
    Place(oCursedLadybug, 200, 120);
    Place(oSmallLady, 260, 120);
    CursedStays();
    ASSERT_TRUE(StartAt());
    CInstance* bug = Of(oCursedLadybug).at(0);
    CInstance* small = Of(oSmallLady).at(0);
    RecordDraws();
    h.Step();
    std::vector<DrawCall> cursed, plain;
    for (const DrawCall& call : DrawCalls()) {
        if (call.kind != DrawCall::Kind::Sprite) continue;
        if (call.self == id(bug).Real()) cursed.push_back(call);
        if (call.self == id(small).Real()) plain.push_back(call);
    }
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(cursed.size(), 2u);
    EXPECT_EQ(cursed[0].blend, 0);
    EXPECT_DOUBLE_EQ(cursed[0].args[4], facing(bug).Real());
    const std::vector<double>& glow = cursed[1].args;
    EXPECT_EQ(cursed[1].blend, 1);
    EXPECT_NEAR(glow[2], x(bug).Real(), 1e-3);
    EXPECT_NEAR(glow[3], y(bug).Real(), 1e-3);
    EXPECT_NEAR(glow[4], facing(bug).Real() + rdmvalue(bug).Real(), 1e-6);
    EXPECT_NEAR(glow[5], image_yscale(bug).Real() + rdmvalue(bug).Real(), 1e-6);
    EXPECT_DOUBLE_EQ(glow[7], 255);
    EXPECT_NEAR(glow[8], 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(alpha2(bug).Real(), 0.5);
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
