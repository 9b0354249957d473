// The explosion's blast and the ground fire: their lives, the blast's scale against the
// enemies it reaches, the fire's placement on the ground grid, putting a fire out, and its
// flame particles under the graphics setting.
#include "HazardGame.h"

#include <string>

using namespace vtl;

namespace {

using BlastAndFire = HazardGame;

// The blast takes its visibility from sys_debug once, when it is created. The pairs {0, 1} and {1,
// 0} show this: switching the setting afterwards changes nothing, so the expected value equals
// debugAtCreation in all four cases.
TEST_F(BlastAndFire, ABlastLivesFiveStepsAndIsSeenOnlyWhenDebugDrawingWasOnAtItsCreation) {
    struct Case {
        double debugAtCreation;
        double debugLater;
        double visible;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("debug " + std::to_string(c.debugAtCreation) + " then " +
                     std::to_string(c.debugLater));
        // Each case runs in a fresh game. The room and both lists are emptied before SetUp, or
        // placements and instances of the previous case would carry over into this one.
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        ASSERT_TRUE(Start());
        // This has to come before Make, because the blast reads the setting during its creation.
        sys_debug(global) = c.debugAtCreation;
        CInstance* blast = Make(oBombBlast, 100, 200);
        ASSERT_NE(blast, nullptr);
        sys_debug(global) = c.debugLater;
        EXPECT_DOUBLE_EQ(dmg(blast).Real(), 15);
        EXPECT_DOUBLE_EQ(blast_scale(blast).Real(), 1);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(blast).Real(), 1);
        EXPECT_DOUBLE_EQ(can_recv_dmg(blast).Real(), 0);
        EXPECT_EQ(mask_index(blast).Int(), sBombBlastMask);
        EXPECT_EQ(Count(parent_lightsource), 1u);
        // The light made along with the blast points back to it by id.
        EXPECT_DOUBLE_EQ(parent(h.Instances(parent_lightsource).at(0)).Real(), id(blast).Real());
        // Still alive after four steps and gone after the fifth, so the lifetime is pinned from
        // both sides.
        h.Step(4);
        ASSERT_TRUE(Alive(blast));
        EXPECT_DOUBLE_EQ(visible(blast).Real(), c.visible);
        h.Step();
        EXPECT_FALSE(Alive(blast));
    }
}

TEST_F(BlastAndFire, TheBlastScaleItsCreatorSetsWidensWhatItHits) {
    struct Case {
        double scale;
        int32_t enemyX; // its box starts 8 pixels left of it
        bool hit;
    };
    // The blast stands at x 100: 24 pixels out at scale 1, 48 at scale 2.
    const Case cases[] = {
        {1, 148, false}, // 40 pixels from the centre
        {2, 148, true},
        {1, 131, true},  // 23 pixels
        {2, 157, false}, // 49 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " at " + std::to_string(c.enemyX));
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        const int32_t enemy = AddEnemy();
        // Places the enemy before Start. With x 148 its box begins at 140, which is 40 pixels from
        // the blast: beyond the reach of 24 at scale 1, within 48 at scale 2.
        Place(enemy, c.enemyX, 208);
        ASSERT_TRUE(Start());
        CInstance* blast = Make(oBombBlast, 100, 200);
        blast_scale(blast) = c.scale; // as its creator does, in the same event
        h.Step();
        // A hit takes the full 15 from the enemy's 5 hit points and leaves -10, so hit points are
        // not held at 0. A miss leaves 5.
        EXPECT_DOUBLE_EQ(hp(enemies.at(0)).Real(), c.hit ? 5 - 15 : 5);
        EXPECT_DOUBLE_EQ(image_xscale(blast).Real(), c.scale);
    }
}

class FireGame : public HazardGame {
  protected:
    // Starts the room and makes a fire at (at_x, 180), burning the other way when `flip`.
    CInstance* StartFire(double at_x, bool flip) {
        if (!Start()) return nullptr;
        // The fire draws its direction while it is being created: 0.5 gives the flipped fire, 1.5
        // the plain one. The value is queued after Start and right before Make so that the fire is
        // the one to take it.
        h.QueueRandom({flip ? 0.5 : 1.5});
        return Make(oFire, at_x, 180);
    }
};

// Both directions snap x 37 down to the cell at 32 and look for ground there. A flipped fire then
// ends one cell further right, at 48, yet still needs its solid at 32: with the only solid at 48
// it is destroyed.
TEST_F(FireGame, AFireSnapsToItsCellAndStaysOnlyOnPlainSolidGround) {
    struct Case {
        const char* what;
        bool flip;
        int32_t solidX;   // -1: no solid
        int32_t otherObj; // -1: none; else also in the solid's cell
        double endX;      // -1: destroyed
    };
    const Case cases[] = {
        {"plain, ground under the probe", false, 32, -1, 32},
        {"flipped, ground under the probe", true, 32, -1, 48},
        {"plain, ground only in the next cell", false, 48, -1, -1},
        {"flipped, ground only in its own cell", true, 48, -1, -1},
        {"in the air", false, -1, -1, -1},
        {"solid holding a platform", false, 32, oPlatform, -1},
        {"solid holding a left half slope", false, 32, oHalfSlopeL, -1},
        {"solid holding water", false, 32, oWater, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        if (c.solidX >= 0) Place(oSolid, c.solidX, 208);
        if (c.otherObj >= 0) Place(c.otherObj, c.solidX, 208);
        CInstance* fire = StartFire(37, c.flip);
        if (c.endX < 0) {
            // A fire that finds no suitable ground removes itself during creation, so Make has no
            // instance to return.
            EXPECT_EQ(fire, nullptr);
            EXPECT_EQ(Live(oFire), 0u);
            continue;
        }
        ASSERT_NE(fire, nullptr);
        EXPECT_DOUBLE_EQ(x(fire).Real(), c.endX);
        // The flipped fire also stands 4 pixels lower.
        EXPECT_DOUBLE_EQ(y(fire).Real(), c.flip ? 184 : 180);
        EXPECT_DOUBLE_EQ(image_xscale(fire).Real(), c.flip ? -1 : 1);
    }
}

TEST_F(FireGame, AFireNeverPutOutBurnsFiveHundredStepsAndFadesInNine) {
    Floor(0, 160, 208);
    CInstance* fire = StartFire(37, false);
    ASSERT_NE(fire, nullptr);
    EXPECT_DOUBLE_EQ(dmg(fire).Real(), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(fire).Real()), 0.8f);
    // Damage stays 2 through step 500. Steps 501 to 508 each take 0.1 off the alpha of 0.8, with
    // damage 0, and the ninth fading step, 509, brings it below 0 and ends the fire.
    for (int32_t n = 1; n <= 508; ++n) {
        h.Step();
        ASSERT_TRUE(Alive(fire)) << "step " << n;
        ASSERT_DOUBLE_EQ(dmg(fire).Real(), n <= 500 ? 2 : 0) << "step " << n;
    }
    // The eighth fading step leaves a rounding remainder (the alpha is single precision),
    // which does not count as below 0.
    EXPECT_NEAR(image_alpha(fire).Real(), 0, 1e-7);
    h.Step();
    EXPECT_FALSE(Alive(fire));
}

TEST_F(FireGame, PuttingAFireOutStopsItsDamageAtOnceAndLaterAttacksChangeNothing) {
    struct Case {
        const char* what;
        bool boxStays; // the attack goes on touching the fire
    };
    for (const Case& c : {Case{"one hit", false}, Case{"the attack stays on it", true}}) {
        SCOPED_TRACE(c.what);
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        Floor(0, 160, 208);
        const int32_t box = AddAttackBox();
        // Parked far from the fire, so that the first two steps pass without contact.
        Place(box, 400, 100);
        CInstance* fire = StartFire(37, false);
        ASSERT_NE(fire, nullptr);
        CInstance* attack = Of(box).at(0);
        h.Step(2);
        x(attack) = 40; // over the flame's lower half (x 34 .. 44, y 198 .. 211)
        y(attack) = 210;
        h.Step(); // step 3
        EXPECT_DOUBLE_EQ(dmg(fire).Real(), 0);
        // Being put out moves the fire's own counter from 2 straight to 500, the start of the
        // fade. From there it takes the usual nine steps, so the fire is gone at step 12 instead
        // of 509.
        EXPECT_DOUBLE_EQ(step(fire).Real(), 500);
        EXPECT_DOUBLE_EQ(hit(fire).Real(), 1);
        if (!c.boxStays) x(attack) = 400;
        h.Step(8);
        EXPECT_TRUE(Alive(fire));
        // If lasting contact put the fire out again, the counter would be set back to 500 on each
        // step and never reach 508.
        EXPECT_DOUBLE_EQ(step(fire).Real(), 508);
        h.Step(); // step 12
        EXPECT_FALSE(Alive(fire));
    }
}

TEST_F(FireGame, FlameParticlesRiseEveryFifteenStepsUnlessTheGraphicsSettingIsThree) {
    struct Case {
        double setting;
        size_t after1, after16, after31;
    };
    for (const Case& c : {Case{0, 1, 2, 3}, Case{2, 1, 2, 3}, Case{3, 0, 0, 0}}) {
        SCOPED_TRACE("setting " + std::to_string(c.setting));
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        Floor(0, 160, 208);
        CInstance* fire = StartFire(37, false);
        ASSERT_NE(fire, nullptr);
        // Set after the fire exists but before its first step, which is early enough to hold back
        // even the first particle.
        graphic_settings(global) = c.setting;
        h.Step();
        // Particles come on steps 1, 16 and 31. The counts are of live instances, so reaching 3
        // also needs the first particle to last until step 31.
        EXPECT_EQ(Count(oFireExtraFx), c.after1);
        h.Step(15);
        EXPECT_EQ(Count(oFireExtraFx), c.after16);
        h.Step(15);
        EXPECT_EQ(Count(oFireExtraFx), c.after31);
    }
}

} // namespace
