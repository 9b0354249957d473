// The thrown bombs and the block: the poison bomb's bursts, arming by touch, by a hit and by
// speed, the bouncing bomb's bounces and trail, the impact bomb's fires and spikes, leaving
// the room, and the block that nothing stops.
#include "DrawRecorder.h"
#include "HazardGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var xstart("xstart"), ystart("ystart"), mytarget("mytarget"), sprite("sprite"),
    depthh("depthh"), clr("clr");

// Adds to the hazard fixture what tests of thrown objects share: watches on the shake and tween
// scripts, a way to run several cases in one test, and a throw made while the game is already
// running.
class ThrownBombs : public HazardGame {
  protected:
    void SetUp() override {
        HazardGame::SetUp();
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        WatchScript("createTween", vtl_Script_createTween);
        // Cleared last, so that counts taken by a test start from zero even when Restart runs this
        // again for a later case.
        ScriptCalls().clear();
    }
    // Gives each pass of a loop a fresh game inside one test. The room description and the
    // instance lists are emptied before SetUp, so walls, floors and players must be placed again
    // after this call and before Start. Instance pointers from the previous case must not be used
    // afterwards.
    void Restart() {
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
    }
    // A thrown object made now at (at_x, at_y) with the thrower's velocities.
    CInstance* Throw(int32_t object, double at_x, double at_y, double xv, double yv) {
        CInstance* thrown = Make(object, at_x, at_y);
        if (thrown) {
            x_vel(thrown) = xv;
            y_vel(thrown) = yv;
        }
        return thrown;
    }
    // Counts only the calls whose first argument is exactly this amount, so shakes of another
    // strength do not blur the result. The emptiness test comes first because args[0] may not be
    // read on a call without arguments.
    size_t Shakes(double amount) const {
        size_t count = 0;
        for (const ScriptCall& call : CallsOf("shakeScreen"))
            count += !call.args.empty() && call.args[0] == amount ? 1 : 0;
        return count;
    }
};

TEST_F(ThrownBombs, AnArmedPoisonBombBurstsFourTimesIntoFiveCloudsSilentlyOffScreen) {
    struct Case {
        const char* what;
        double at_x;
        size_t sounds;
    };
    // Both places lie inside the room, so the bomb lives out its bursts in either case. Only the
    // sound and the shake depend on being on screen, which is why one expected count, 4 or 0,
    // serves for both.
    for (const Case& c : {Case{"on screen", 100, 4}, Case{"off screen", 500, 0}}) {
        SCOPED_TRACE(c.what);
        Restart();
        ASSERT_TRUE(Start());
        CInstance* bomb = Throw(oPoisonBomb, c.at_x, 100, 1, -1);
        active(bomb) = 1; // armed: this is its step 0
        // Indexed by the step number, so entry 0 is never read. The count rises by five at steps
        // 2, 7, 12 and 17, one burst every five steps, and ends at 4 * 5 = 20.
        const size_t cloudsAfter[] = {0,  0,  5,  5,  5,  5,  5,  10, 10, 10, 10,
                                      10, 15, 15, 15, 15, 15, 20, 20, 20, 20};
        for (int32_t n = 1; n <= 20; ++n) {
            h.Step();
            ASSERT_TRUE(Alive(bomb)) << "step " << n;
            EXPECT_EQ(Count(oEnemyPoison), cloudsAfter[n]) << "step " << n;
        }
        EXPECT_DOUBLE_EQ(visible(bomb).Real(), 0);
        EXPECT_DOUBLE_EQ(dmg(bomb).Real(), 0);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(bomb).Real(), 1);
        // The throw gave it one pixel a step sideways, so an unchanged x after 20 steps shows that
        // arming stopped its movement.
        EXPECT_DOUBLE_EQ(x(bomb).Real(), c.at_x) << "frozen in place";
        // The clouds are judged by their starting positions, so any movement since their creation
        // does not count against the 16 pixel spread.
        for (CInstance* cloud : Of(oEnemyPoison)) {
            EXPECT_LT(std::fabs(xstart(cloud).Real() - c.at_x), 16);
            EXPECT_LT(std::fabs(ystart(cloud).Real() - y(bomb).Real()), 16);
        }
        // Step 21 is the end: the last burst came at step 17, and the loop above saw the bomb
        // alive through step 20.
        h.Step();
        EXPECT_FALSE(Alive(bomb));
        EXPECT_EQ(Played(sndExplosion), c.sounds);
        EXPECT_EQ(Shakes(5), c.sounds);
    }
}

TEST_F(ThrownBombs, TouchingAPlayerArmsABombUnlessThePlayerRolls) {
    struct Case {
        int32_t object;
        double roll;
        bool hurts, arms;
    };
    // Hurting and arming have separate roll limits. At roll 10 the player is still hurt but the
    // bomb stays unarmed, and at roll 30 neither happens.
    const Case cases[] = {
        {oPoisonBomb, 0, true, true},    {oPoisonBomb, 10, true, false},
        {oPoisonBomb, 30, false, false}, {oBakBomb, 0, true, true},
        {oAssassinBomb, 0, true, true},  {oAssassinBomb, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " roll " + std::to_string(c.roll));
        Restart();
        Place(oPlayer, 300, 208); // box 292 .. 307, 192 .. 207
        ASSERT_TRUE(Start());
        ReadyForPlayerHits();
        CInstance* player = players.at(0);
        roll(player) = c.roll;
        // Starts from zero so that the 31 expected below can only come from this step's touch.
        hurt(player) = 0;
        // Made inside the player's box, so they overlap from the first step. The speed of 1
        // matters for the bouncing bomb: at a fifth of a pixel or less it would arm by itself and
        // spoil the case that expects no arming.
        CInstance* bomb = Throw(c.object, 300, 200, 1, 0);
        h.Step();
        EXPECT_DOUBLE_EQ(active(bomb).Real(), c.arms ? 1 : 0);
        EXPECT_DOUBLE_EQ(hurt(player).Real(), c.hurts ? 31 : 0);
    }
}

// The blast is felt over two steps. The first only marks the bomb as hit, with 30 in its hit
// counter; the second turns that into arming and sets the step counter to 0, where the burst
// timing starts.
TEST_F(ThrownBombs, APoisonBombCaughtByABlastArmsInItsNextStep) {
    ASSERT_TRUE(Start());
    CInstance* bomb = Throw(oPoisonBomb, 300, 100, 0, 0);
    Make(oBombBlast, 300, 100);
    h.Step();
    EXPECT_DOUBLE_EQ(active(bomb).Real(), 0);
    EXPECT_DOUBLE_EQ(hit(bomb).Real(), 30);
    h.Step();
    EXPECT_DOUBLE_EQ(active(bomb).Real(), 1);
    EXPECT_DOUBLE_EQ(step(bomb).Real(), 0);
}

TEST_F(ThrownBombs, TheBouncingBombSlowsAtEachContactAndOnlyFastContactsSquashIt) {
    struct Case {
        double speed, after;
        bool squash;
    };
    // The two directions follow different rules. Moving right, the speed is divided by 1.5 and the
    // squash starts between 0.85 and 0.9; moving left, it is multiplied by 0.75 and the squash
    // starts between 1.2 and 1.3. So 0.9 becomes 0.6 with a squash, while -1.2 becomes -0.9
    // without one.
    const Case cases[] = {
        {1.0, 1.0 / 1.5, true}, {0.9, 0.6, true},    {0.85, 0.85 / 1.5, false},
        {-1.0, -0.75, false},   {-1.2, -0.9, false}, {-1.3, -0.975, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Restart();
        // A wall on either side, high enough for the whole flight.
        Wall(100, 0, 480);
        Wall(200, 0, 480);
        ASSERT_TRUE(Start());
        CInstance* bomb = Throw(oAssassinBomb, c.speed > 0 ? 188 : 128, 100, c.speed, 0);
        int32_t n = 0;
        // Stops at the step that first reports contact. The speed is still unchanged then, as the
        // assertion inside also covers that step; the slowing comes in the next one. The limit of
        // 40 keeps a bomb that never meets the wall from looping forever, and the check after the
        // loop makes that a failure.
        while (n < 40 && !(x_meeting(bomb) == 1)) {
            h.Step();
            ++n;
            ASSERT_DOUBLE_EQ(x_vel(bomb).Real(), c.speed) << "in flight, step " << n;
        }
        ASSERT_LT(n, 40);
        h.Step();
        EXPECT_NEAR(x_vel(bomb).Real(), c.after, 1e-12);
        const std::vector<ScriptCall> tweens = CallsOf("createTween");
        ASSERT_EQ(tweens.size(), c.squash ? 1u : 0u);
        if (c.squash) {
            EXPECT_EQ(tweens[0].args, (std::vector<double>{1, 0.5, 1, 0, tweenScaleY2}));
            EXPECT_DOUBLE_EQ(tweens[0].self, id(bomb).Real());
        }
        // Every speed left after a contact here is well above 0.2, so the bounce alone must not
        // arm the bomb.
        EXPECT_DOUBLE_EQ(active(bomb).Real(), 0);
    }
}

TEST_F(ThrownBombs, TheBouncingBombArmsAtAFifthOfAPixelAStepAndExplodesInTheNext) {
    struct Case {
        double speed;
        bool arms;
    };
    // The limit is inclusive and works on the size of the speed: 0.2 and -0.2 arm, 0.25 in either
    // direction does not, and a bomb at rest arms too.
    const Case cases[] = {{0.2, true}, {-0.2, true}, {0, true}, {0.25, false}, {-0.25, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Restart();
        ASSERT_TRUE(Start());
        CInstance* bomb = Throw(oAssassinBomb, 100, 100, c.speed, 0);
        h.Step();
        ASSERT_DOUBLE_EQ(active(bomb).Real(), c.arms ? 1 : 0);
        if (!c.arms) continue;
        h.Step();
        EXPECT_DOUBLE_EQ(dmg(bomb).Real(), 15);
        // The blast area comes from the mask while the sprite stays, so the hit region grows
        // without changing what is drawn.
        EXPECT_EQ(mask_index(bomb).Int(), sBombBlastMask);
        EXPECT_DOUBLE_EQ(xscale(bomb).Real(), 1.15);
        EXPECT_DOUBLE_EQ(yscale(bomb).Real(), 1.15);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(bomb).Real(), 1);
        EXPECT_EQ(sprite_index(bomb).Int(), sAssassinBomb) << "still drawn";
        EXPECT_EQ(Count(oFxDarkExplosion), 85u);
        EXPECT_EQ(Played(sndExplosion), 1u);
        EXPECT_EQ(Shakes(15), 1u);
        // The exploded bomb stays for three more steps and is removed in the fourth.
        h.Step(3);
        EXPECT_TRUE(Alive(bomb));
        h.Step();
        EXPECT_FALSE(Alive(bomb));
    }
}

TEST_F(ThrownBombs, TheBouncingBombLeavesATintedHalfSizeCopyEveryFiveSteps) {
    ASSERT_TRUE(Start());
    CInstance* bomb = Throw(oAssassinBomb, 100, 100, 1, 0);
    // Indexed by step, with entry 0 unused. The first copy appears in step 1 and the next ones in
    // steps 6 and 11.
    const size_t copiesAfter[] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3};
    for (int32_t n = 1; n <= 11; ++n) {
        h.Step();
        EXPECT_EQ(Count(oTrailFx_BmAdd), copiesAfter[n]) << "step " << n;
    }
    for (CInstance* copy : Of(oTrailFx_BmAdd)) {
        EXPECT_DOUBLE_EQ(mytarget(copy).Real(), id(bomb).Real());
        EXPECT_EQ(sprite(copy).Int(), sAssassinBomb);
        EXPECT_DOUBLE_EQ(xscale(copy).Real(), 0.5);
        EXPECT_DOUBLE_EQ(yscale(copy).Real(), 0.5);
        EXPECT_DOUBLE_EQ(depthh(copy).Real(), 2);
        // The colour is packed with red in the lowest byte: red 181, green 74, blue 74.
        EXPECT_DOUBLE_EQ(clr(copy).Real(), 181 + 74 * 256 + 74 * 65536);
    }
}

TEST_F(ThrownBombs, OnlyAFireBombExplodingOnTheGroundLeavesFires) {
    struct Case {
        const char* what;
        double full;
        bool intoWall;
        bool fires;
    };
    // Each of the last two cases drops one condition: the plain bomb lands but has no fire, and
    // the fire bomb has fire but goes off high above the floor.
    const Case cases[] = {
        {"fire bomb landing", 1, false, true},
        {"plain bomb landing", 0, false, false},
        {"fire bomb against a wall in the air", 1, true, false},
    };
    for (const Case& c : cases) {
        // The number of fires is drawn at random, so several seeds are tried, and the count is
        // compared with the number the bomb itself drew.
        for (int32_t seed : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            Restart();
            Floor(0, 640, 208);
            Wall(336, 0, 160);
            ASSERT_TRUE(Start());
            h.SetSeed(seed);
            // The wall case starts 20 pixels left of the wall at 3 pixels a step, so it arrives
            // after a few steps, long before it could fall from 100 to the floor at 208.
            CInstance* bomb = Throw(oBakBomb, c.intoWall ? 316 : 200, c.intoWall ? 100 : 190,
                                    c.intoWall ? 3 : 0, 1);
            full(bomb) = c.full;
            int32_t n = 0;
            while (n < 60 && !(active(bomb) == 1)) {
                h.Step();
                ++n;
                ASSERT_DOUBLE_EQ(EnemyGame::image_index(bomb).Real(), c.full);
            }
            ASSERT_LT(n, 60);
            EXPECT_EQ(Count(oFire), 0u);
            h.Step(); // the explosion
            EXPECT_EQ(sprite_index(bomb).Int(), sNothing);
            EXPECT_EQ(mask_index(bomb).Int(), sBombBlastMask);
            EXPECT_DOUBLE_EQ(dmg(bomb).Real(), 10);
            EXPECT_EQ(Count(oFxB), 85u);
            EXPECT_EQ(Played(sndBakbomb), 1u);
            // The number is drawn from 2 to 5 in every case, even when no fire follows. Only the
            // count of fire objects depends on the landing.
            const double drawn = fire(bomb).Real();
            EXPECT_GE(drawn, 2);
            EXPECT_LE(drawn, 5);
            EXPECT_EQ(Count(oFire), c.fires ? static_cast<size_t>(drawn) : 0u);
            h.Step(3);
            EXPECT_TRUE(Alive(bomb));
            h.Step();
            EXPECT_FALSE(Alive(bomb));
        }
    }
}

TEST_F(ThrownBombs, SpikesSetTheImpactBombOff) {
    Place(oSpikes, 296, 200); // lowered to 208: 296 .. 311, 208 .. 223
    ASSERT_TRUE(Start());
    // At rest and already within the spikes' box, so the spikes arm it in the first step and the
    // explosion follows in the second.
    CInstance* bomb = Throw(oBakBomb, 304, 212, 0, 0);
    h.Step();
    EXPECT_DOUBLE_EQ(active(bomb).Real(), 1);
    h.Step();
    EXPECT_EQ(Count(oFxB), 85u);
    EXPECT_EQ(Played(sndBakbomb), 1u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 0) << "no counted kill";
}

TEST_F(ThrownBombs, TheBlockTakesNoHitsAndEndsAfterItsHundredAndTwentySteps) {
    // Thrown up through the player's attack; it rises and falls back within the room.
    const int32_t box = AddAttackBox();
    Place(box, 300, 308);
    ASSERT_TRUE(Start());
    CInstance* block = Throw(oBakBlock, 300, 300, 0, -5.5);
    EXPECT_DOUBLE_EQ(dmg(block).Real(), 9);
    const double life = hp(block).Real();
    h.Step(119);
    ASSERT_TRUE(Alive(block));
    EXPECT_DOUBLE_EQ(hp(block).Real(), life);
    EXPECT_DOUBLE_EQ(hit(block).Real(), 0);
    // Ten degrees a step for 119 steps. The angle is not wrapped at 360, so it also shows that no
    // step was skipped.
    EXPECT_DOUBLE_EQ(angle(block).Real(), 1190);
    h.Step();
    EXPECT_FALSE(Alive(block));
}

TEST_F(ThrownBombs, EachThrownObjectEndsEightPixelsOutsideTheRoom) {
    struct Case {
        double at_x, at_y;
        bool gone;
    };
    // One pixel to either side of the limit: in a room 640 wide, 649 is gone and 647 stays, just
    // as -9 is gone and -7 stays.
    const Case places[] = {
        {-9, 100, true}, {-7, 100, false}, {649, 100, true}, {647, 100, false}, {300, -9, true}};
    const int32_t objects[] = {oPoisonBomb, oBakBomb, oAssassinBomb, oBakBlock};
    ASSERT_TRUE(Start());
    // All in one room, each object on its own row (or column, above the room).
    std::vector<CInstance*> thrown;
    // The objects form the outer loop, so object i at place p sits at i * 5 + p, the index the
    // checks below rely on. Rows are 60 apart and columns 40, which keeps the throws apart.
    for (size_t i = 0; i < std::size(objects); ++i)
        for (const Case& c : places)
            thrown.push_back(Throw(objects[i], c.at_y < 0 ? c.at_x + 40.0 * i : c.at_x,
                                   c.at_y < 0 ? c.at_y : c.at_y + 60.0 * i, 0, 0));
    // One step is enough, and more would mislead: the bouncing bomb arms at zero speed, but its
    // explosion and removal come only in later steps.
    h.Step();
    for (size_t i = 0; i < std::size(objects); ++i) {
        for (size_t p = 0; p < std::size(places); ++p) {
            const Case& c = places[p];
            SCOPED_TRACE(std::to_string(objects[i]) + " at " + std::to_string(c.at_x) + ", " +
                         std::to_string(c.at_y));
            EXPECT_EQ(Alive(thrown[i * std::size(places) + p]), !c.gone);
        }
    }
}

TEST_F(ThrownBombs, TheDrawsShowTheSpinningBodyAndTheBouncingBombGlowsInTwoAdditivePasses) {
    struct Pass {
        int32_t sprite;
        double xscale, yscale, alpha;
        int32_t blend;
        bool spins; // rotation `angle` (else the image angle, 0 here)
    };
    struct Case {
        int32_t object;
        std::vector<Pass> passes;
    };
    const Case cases[] = {
        {oPoisonBomb, {{sBakBomb, 1, 1, 1, 0, true}}},
        {oBakBomb, {{sBakmanBomb, 1, 1, 1, 0, true}, {sBakmanBomb, 1, 1, 1, 0, true}}},
        {oAssassinBomb,
         {{sAssassinBomb, 1, 1, 0.3, 0, false},
          {sAssassinBomb, 1, 1, 0.5, 1, false},
          {sAssassinBomb, 1, 1, 0.5, 1, false},
          {sAssassinBomb, 1, 1, 0.7, 0, false}}},
        {oBakBlock, {{sBakBlock, 1, 1, 1, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Restart();
        ASSERT_TRUE(Start());
        sys_debug(global) = 1; // the impact and bouncing bombs add their mask
        CInstance* thrown = Throw(c.object, 300, 100, 1, 0);
        h.Step(2);
        // Recording starts after two steps, so only the third step's draws are collected.
        RecordDraws();
        h.Step();
        std::vector<DrawCall> own;
        // The bouncing bomb's trail copies use the same sprite, so draws are picked by the drawing
        // instance and not by the sprite.
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(thrown).Real())
                own.push_back(call);
        ASSERT_EQ(own.size(), c.passes.size());
        for (size_t i = 0; i < own.size(); ++i) {
            SCOPED_TRACE(i);
            const Pass& pass = c.passes[i];
            const std::vector<double>& a = own[i].args;
            // The mask passes draw the mask sprite, which is the body's for these two.
            EXPECT_EQ(a[0], pass.sprite);
            EXPECT_DOUBLE_EQ(a[2], x(thrown).Real()) << "no jitter";
            EXPECT_DOUBLE_EQ(a[3], y(thrown).Real());
            EXPECT_DOUBLE_EQ(a[4], pass.xscale);
            EXPECT_DOUBLE_EQ(a[5], pass.yscale);
            EXPECT_DOUBLE_EQ(a[6], pass.spins ? angle(thrown).Real() : 0);
            // Compared as floats because a value such as 0.3 differs between float and double, and
            // an exact double comparison could fail on rounding alone.
            EXPECT_FLOAT_EQ(static_cast<float>(a[8]), static_cast<float>(pass.alpha));
            EXPECT_EQ(own[i].blend, pass.blend);
        }
        // Three steps at ten degrees each; the bouncing bomb does not turn.
        EXPECT_DOUBLE_EQ(angle(thrown).Real(), c.object == oAssassinBomb ? 0 : 30);
        // The additive passes must put the normal blend mode back, or whatever is drawn next would
        // glow as well.
        EXPECT_EQ(BlendInForce(), 0);
    }
}

} // namespace
