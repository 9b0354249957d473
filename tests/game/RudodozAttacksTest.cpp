// Rudodoz's shots in a 320 x 240 room with a floor at y 224 and the view at the origin: the
// sideways orb's drift, stop, warning, launch and burst (and an orb the player struck), the
// meteor spawner and its meteor with and without a player, the sine wave's swing, the glows
// and the ring burst's draw; and the test copy of the boss.
#include "RudodozGame.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Shared setup for the shot tests: each test builds a room with Arena, makes a shot with Make,
// sets the fields the shot's maker would hand over, then advances the game with h.Step and reads
// the fields, object counts, sounds or draws back. Tests that run several cases call StartOver
// before building the room again, so that nothing of the previous case is counted.
class RudodozAttacks : public RudodozGame {
  protected:
    // Applied to an instance, a handle reads or writes that instance's field, as in x_vel(orb) =
    // 0.75.
    static inline const Var x_vel{"x_vel"}, y_vel{"y_vel"}, angle{"angle"}, sonny{"sonny"},
        can_recv_dmg{"can_recv_dmg"}, can_ignore_dmg{"can_ignore_dmg"}, dmg{"dmg"},
        randomvalue{"randomvalue"}, hurt_states{"hurt_states"}, my_shader{"my_shader"},
        current_pal{"current_pal"};

    static constexpr double kFloor = 224;

    // The room's size, view, floor and player are laid out before StartAt. Its ASSERT leaves only
    // this helper when it fails, skipping PlayerReady, while the calling test runs on. Without a
    // player, PlayerReady is skipped too and the tests must not touch Player().
    void Arena(bool withPlayer = true) {
        room.width = 320;
        room.height = 240;
        UseView(0, 0);
        Solid(0, static_cast<int32_t>(kFloor), 20, 1);
        if (withPlayer) Place(oPlayer, 160, static_cast<int32_t>(kFloor));
        ASSERT_TRUE(StartAt());
        if (withPlayer) PlayerReady();
    }
    // The direction in degrees from (x1, y1) to (x2, y2), y growing downward.
    static double Direction(double x1, double y1, double x2, double y2) {
        // The y difference is taken upside down because y grows downward while angles grow
        // counterclockwise. From (0, 0) straight down to (0, 10) atan2(-10, 0) gives -90, which
        // the next line turns into 270, the same "down" the meteor test uses.
        double d = std::atan2(y1 - y2, x2 - x1) * 180 / std::numbers::pi;
        return d < 0 ? d + 360 : d;
    }
};

// Drifting at 0.75 for 300 steps, it slows by 0.005 a step and stops at step 450, where it
// aims at the player and shoots at speed 10; the warning ring comes at 425. Its burst on the
// floor sends the boss into her rising pattern unless she is in it already (the debug
// message is printed either way while debugging). An orb the player struck hurts no more
// but flies and bursts all the same.
TEST_F(RudodozAttacks, TheSidewaysOrbDriftsStopsWarnsShootsAtThePlayerAndBurstsIntoTheRise) {
    // The want fields tell a restarted pattern from an untouched one: a burst that sends the boss
    // rising leaves pattern 5 with step 0, while a boss already in pattern 5 keeps her count of
    // 77.
    struct Case {
        const char* what;
        bool struck;
        double bossPattern, debug;
        double wantPattern, wantStep;
    };
    const Case cases[] = {{"plain", false, 2, 0, 5, 0},
                          {"struck by the player", true, 2, 0, 5, 0},
                          {"boss already rising", false, 5, 1, 5, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        Arena();
        sys_debug(global) = c.debug;
        CInstance* boss = Make(oRudodoz, 160, 60);
        pattern(boss) = c.bossPattern;
        // A marker value that only a pattern change should reset. The third case expects it
        // unchanged after more than 450 steps, so it also relies on the boss's count standing
        // still in this arena.
        step(boss) = 77;
        CInstance* orb = Make(RudodozSidewaysOrb, -64, 64);
        x_vel(orb) = 0.75;
        // The id is copied as a number because the checks after the burst still need it when the
        // orb itself is gone.
        const double orbId = id(orb).Real();
        EXPECT_DOUBLE_EQ(dmg(orb).Real(), 15);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(orb).Real(), 1);
        EXPECT_DOUBLE_EQ(can_recv_dmg(orb).Real(), 0);
        EXPECT_EQ(mask_index(orb).Int(), DevaOrbMask);
        // Cleared after the orb is made, so the later counts and the last sound player belong to
        // its launch and burst alone.
        SoundsPlayed().clear();
        SoundPlayers().clear();
        double lastX = 0, lastY = 0;
        for (int s = 1; s <= 449; ++s) {
            // The player's hit box is laid over the orb for step 100 only and moved outside the
            // 320 wide room at step 101, so the orb is struck once. From then on its dmg should be
            // 0, which the touch at step 200 and the check after the loop confirm.
            if (c.struck && s == 100) {
                CInstance* blow = First(box);
                x(blow) = x(orb);
                y(blow) = y(orb);
            }
            if (c.struck && s == 101) {
                CInstance* blow = First(box);
                x(blow) = 620;
                y(blow) = 20;
            }
            // For one step the player stands in the orb's path, losing 15 hit points to a plain
            // orb and none to a struck one. He is put back at (160, 224) afterwards because the
            // launch direction is computed from that place.
            const bool touch = s == 200;
            const double hpBefore = player_hp(global).Real();
            if (touch) {
                x(Player()) = x(orb).Real();
                y(Player()) = y(orb).Real() + 8;
            }
            h.Step();
            ASSERT_TRUE(Exists(orbId)) << s;
            if (touch) {
                EXPECT_DOUBLE_EQ(player_hp(global).Real(), hpBefore - (c.struck ? 0 : 15));
                x(Player()) = 160;
                y(Player()) = kFloor;
            }
            // The last step at full speed; one step later the first 0.005 is gone, giving 0.745.
            // After 149 such cuts, at step 449, 0.005 is left, and the cut of step 450 brings the
            // speed to zero.
            if (s == 300) {
                EXPECT_DOUBLE_EQ(x_vel(orb).Real(), 0.75);
            }
            if (s == 301) {
                EXPECT_NEAR(x_vel(orb).Real(), 0.745, 1e-12);
            }
            if (s == 424) {
                EXPECT_EQ(Count(oFxRedCircle), 0u);
            }
            if (s == 425) {
                EXPECT_EQ(Count(oFxRedCircle), 1u);
            }
            // Kept after every step so that the position before the launch step is at hand: the
            // orb aims from there, and reading it after step 450 could already include movement.
            lastX = x(orb).Real();
            lastY = y(orb).Real();
        }
        EXPECT_DOUBLE_EQ(homing(orb).Real(), 0);
        EXPECT_GT(x_vel(orb).Real(), 0);
        EXPECT_DOUBLE_EQ(dmg(orb).Real(), c.struck ? 0 : 15);
        h.Step();
        EXPECT_DOUBLE_EQ(homing(orb).Real(), 1);
        EXPECT_DOUBLE_EQ(spd(orb).Real(), 10);
        // The drift covers 225 pixels at full speed and about 56 while slowing, so the orb stops
        // near x 217. From (217, 64) to (160, 224) the direction is about 250 degrees, giving a
        // velocity of roughly -3.4 across and 9.4 down.
        const double aim = Direction(lastX, lastY, 160, kFloor);
        EXPECT_NEAR(target_angle(orb).Real(), aim, 1e-4);
        EXPECT_NEAR(x_vel(orb).Real(), 10 * std::cos(aim * std::numbers::pi / 180), 1e-4);
        EXPECT_NEAR(y_vel(orb).Real(), -10 * std::sin(aim * std::numbers::pi / 180), 1e-4);
        EXPECT_EQ(Played(sndDevaAttack1), 1u);
        EXPECT_EQ(SoundPlayers().back(), orbId);

        int flown = 0;
        // About 170 pixels at speed 10 take some 17 steps; the limit of 60 makes an orb that never
        // bursts fail the assertion below instead of looping forever.
        while (Exists(orbId) && flown < 60) {
            h.Step();
            ++flown;
        }
        ASSERT_FALSE(Exists(orbId)) << "it bursts on the floor";
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.wantPattern);
        EXPECT_DOUBLE_EQ(step(boss).Real(), c.wantStep);
        EXPECT_EQ(Printed("rudodoz relocation before rising"), c.debug == 1 ? 1u : 0u);
        // The number of fragments varies from burst to burst, so a range is checked.
        EXPECT_GE(Count(RudodozMeteorFx2), 5u);
        EXPECT_LE(Count(RudodozMeteorFx2), 7u);
        EXPECT_EQ(Count(RudodozMeteorFx3), 1u);
        EXPECT_EQ(Played(sndExplosion), 1u);
        EXPECT_EQ(SoundPlayers().back(), orbId);
    }
}

// With no drift to lose, the orb would be ready to launch from the start, so its staying put with
// homing at 0 is due to the absent player alone. It lasts through step 1499 and goes on the next,
// and the missing ring burst shows that it timed out rather than struck something.
TEST_F(RudodozAttacks, AnOrbWithoutAPlayerStopsAndWaitsUntilStep1500) {
    Arena(false);
    CInstance* orb = Make(RudodozSidewaysOrb, 100, 64);
    const double orbId = id(orb).Real();
    x_vel(orb) = 0; // no drift: it would launch at once, were there a player
    h.Step(1499);
    ASSERT_TRUE(Exists(orbId));
    EXPECT_DOUBLE_EQ(homing(orb).Real(), 0);
    EXPECT_DOUBLE_EQ(x(orb).Real(), 100);
    EXPECT_DOUBLE_EQ(y(orb).Real(), 64);
    h.Step();
    EXPECT_FALSE(Exists(orbId));
    EXPECT_EQ(Count(RudodozMeteorFx3), 0u) << "no burst";
}

// The spawner leaves a mote every step, charges at 40 and fires its meteor at 60 in the
// direction it was given; without a player it never fires. The meteor flies at speed 7 and
// bursts on the floor, its explosion sounding as the player.
TEST_F(RudodozAttacks, TheMeteorSpawnerFiresItsMeteorAtStepSixtyOnlyWithAPlayer) {
    for (const bool withPlayer : {true, false}) {
        SCOPED_TRACE(withPlayer);
        StartOver();
        Arena(withPlayer);
        CInstance* spawner = Make(RudodozMeteorBoss, 100, 60);
        const double spawnerId = id(spawner).Real();
        // Set after creation and before the first step; the meteor's angle of 270 further down
        // shows that the spawner passes it on.
        target_angle(spawner) = 270; // straight down
        // Checked before any step has run: the sound belongs to the spawner's creation.
        EXPECT_EQ(Played(sndRudodozAttack1), 1u);
        for (int s = 1; s <= 59; ++s) {
            h.Step();
            // One new mote a step and none gone yet, so the count equals s. From step 20 on the
            // test makes no claim about the number.
            if (s <= 19) {
                EXPECT_EQ(Count(RudodozMeteorFx), static_cast<size_t>(s)) << s;
            }
        }
        EXPECT_EQ(Count(enemy_dead_fx), 1u);
        EXPECT_EQ(Count(purplechargefxring), 1u);
        EXPECT_EQ(Count(RudodozMeteorAttack), 0u);
        h.Step();
        if (!withPlayer) {
            EXPECT_TRUE(Exists(spawnerId));
            EXPECT_EQ(Count(RudodozMeteorAttack), 0u);
            h.Step(100);
            EXPECT_TRUE(Exists(spawnerId));
            EXPECT_EQ(Count(RudodozMeteorAttack), 0u);
            // The count runs on past the firing step, 60 + 100, so the spawner is idle rather than
            // stopped.
            EXPECT_DOUBLE_EQ(step(spawner).Real(), 160);
            continue;
        }
        EXPECT_FALSE(Exists(spawnerId));
        EXPECT_EQ(Count(chargefx1), 1u);
        EXPECT_EQ(Count(chargefxring), 1u);
        ASSERT_EQ(Count(RudodozMeteorAttack), 1u);
        CInstance* meteor = First(RudodozMeteorAttack);
        const double meteorId = id(meteor).Real();
        EXPECT_DOUBLE_EQ(angle(meteor).Real(), 270);
        EXPECT_DOUBLE_EQ(spd(meteor).Real(), 7);
        // The cosine of 270 degrees is not exactly zero in floating point, hence a tolerance. The
        // vertical speed is -7 * sin(270), which is 7 downward.
        EXPECT_NEAR(x_vel(meteor).Real(), 0, 1e-9);
        EXPECT_NEAR(y_vel(meteor).Real(), 7, 1e-9);
        EXPECT_DOUBLE_EQ(dmg(meteor).Real(), 14);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(meteor).Real(), 1);
        EXPECT_DOUBLE_EQ(can_recv_dmg(meteor).Real(), 0);
        EXPECT_EQ(mask_index(meteor).Int(), sDevaAtk);
        SoundPlayers().clear();
        SoundsPlayed().clear();
        double lastY = y(meteor).Real();
        int flown = 0;
        while (Exists(meteorId) && flown < 60) {
            // Read before the step, since the meteor can no longer be asked once it has burst. The
            // 24 pixels allowed around the floor cover the last step of 7 and the reach of its
            // mask.
            lastY = y(meteor).Real();
            h.Step();
            ++flown;
        }
        ASSERT_FALSE(Exists(meteorId));
        EXPECT_NEAR(lastY, kFloor, 24);
        EXPECT_EQ(Count(RudodozMeteorFx3), 1u);
        EXPECT_GE(Count(RudodozMeteorFx2), 5u);
        EXPECT_EQ(Played(sndExplosion), 1u);
        // Unlike the orb, whose explosion sounds under its own id.
        EXPECT_EQ(SoundPlayers().back(), id(Player()).Real());
    }
}

// x = xstart + multiplier * 24 * sin(step3 / 15), 4 pixels higher each step, a mote on odd
// steps; gone once more than 8 pixels above the room.
TEST_F(RudodozAttacks, TheSineWaveSwingsAboutItsColumnAsItRises) {
    Arena();
    CInstance* wave = Make(RudodozSinAttack, 100, 200);
    const double waveId = id(wave).Real();
    EXPECT_DOUBLE_EQ(dmg(wave).Real(), 11);
    EXPECT_EQ(mask_index(wave).Int(), sDevaAtk);
    // Mirrors the swing, so the wave first moves left: after step 1 x is 100 - 24 * sin(1 / 15),
    // about 98.4.
    multiplier(wave) = -1;
    size_t motes = 0;
    // After step 52 y is 200 - 208 = -8, exactly 8 above the room and still alive; step 53 takes
    // it to -12 and it is gone.
    for (int s = 1; s <= 52; ++s) {
        h.Step();
        ASSERT_TRUE(Exists(waveId)) << s;
        EXPECT_NEAR(x(wave).Real(), 100 - 24 * std::sin(s / 15.0), 1e-4) << s;
        EXPECT_NEAR(y(wave).Real(), 200 - 4 * s, 1e-9) << s;
        if (s % 2 == 1) ++motes;
        if (s <= 19) {
            EXPECT_EQ(Count(RudodozMeteorFx), motes) << s;
        }
    }
    h.Step();
    EXPECT_FALSE(Exists(waveId));
}

// The glow layers: (blend, frame, scale factor, alpha) in order.
TEST_F(RudodozAttacks, TheOrbAndTheMeteorsDrawTheirGlowLayersAndTheRingBurstThreeRings) {
    struct Layer {
        int32_t blend;
        double frame, scale, alpha;
    };
    // The order of the rows matters, since each is compared with the draw call at the same place.
    const std::vector<Layer> orbGlow = {
        {0, 0, 1.1, 0.5}, {0, 1, 1, 0.9}, {1, 0, 1, 0.5}, {1, 1, 1, 0.2}, {1, 0, 1.5, 0.2}};
    const std::vector<Layer> meteorGlow = {{0, 1, 1, 0.9},   {0, 0, 1.1, 0.5}, {1, 1, 1.1, 0.5},
                                           {1, 1, 1.2, 0.5}, {1, 1, 1.3, 0.5}, {1, 1, 1.4, 0.2},
                                           {1, 1, 1.5, 0.2}, {1, 0, 1.5, 0.2}};
    struct Case {
        int32_t object;
        const std::vector<Layer>* layers;
    };
    const Case cases[] = {{RudodozSidewaysOrb, &orbGlow},
                          {RudodozMeteorAttack, &meteorGlow},
                          {RudodozSinAttack, &meteorGlow}};
    Arena();
    RecordDraws();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* shot = Make(c.object, 100, 100);
        const double shotId = id(shot).Real();
        // Doubling only the horizontal scale shows that the layers multiply the shot's own scale
        // on each axis: a factor of 1.1 must be drawn 2.2 wide and 1.1 high.
        image_xscale(shot) = 2;
        // Cleared just before a single step, so the record holds one frame; the loop below then
        // keeps this shot's own sprites and leaves out motes and other instances.
        DrawCalls().clear();
        h.Step();
        std::vector<DrawCall> drawn;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == shotId) drawn.push_back(call);
        // Must stop the test on a mismatch, because the loop below indexes the expected layers by
        // the number drawn.
        ASSERT_EQ(drawn.size(), c.layers->size());
        for (size_t n = 0; n < drawn.size(); ++n) {
            const Layer& want = (*c.layers)[n];
            EXPECT_EQ(drawn[n].blend, want.blend) << n;
            EXPECT_EQ(drawn[n].args.at(0), sDevaAtk) << n;
            EXPECT_EQ(drawn[n].args.at(1), want.frame) << n;
            EXPECT_NEAR(drawn[n].args.at(4), 2 * want.scale, 1e-6) << n;
            EXPECT_NEAR(drawn[n].args.at(5), want.scale, 1e-6) << n;
            EXPECT_NEAR(drawn[n].args.at(8), want.alpha, 1e-6) << n;
        }
        // The glow must put the blend mode back to 0, or whatever draws next would inherit it.
        EXPECT_EQ(BlendInForce(), 0);
        instance_destroy(shot, shot);
        h.Step();
    }

    // The ring burst, one step old: scale 0.05, alpha 0.95, its size factor 1.5 + 0.5.
    h.QueueRandom({0.5});
    // The random value has to be queued before this line: the ring draws its size factor while
    // being made, as the check before any step shows.
    CInstance* ring = Make(RudodozMeteorFx3, 50, 50);
    const double ringId = id(ring).Real();
    EXPECT_DOUBLE_EQ(randomvalue(ring).Real(), 2);
    EXPECT_EQ(sprite_index(ring).Int(), sprite50);
    DrawCalls().clear();
    h.Step();
    std::vector<DrawCall> rings;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == ringId) rings.push_back(call);
    // Scale factor and alpha factor of each ring. On the first frame this gives scales of 0.05,
    // 0.1 and 0.025 with alphas of 0.95, 0.475 and 0.2375.
    const double want[][2] = {{1, 1}, {2, 0.5}, {0.5, 0.25}};
    ASSERT_EQ(rings.size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(rings[n].blend, 1);
        EXPECT_TRUE(rings[n].interpolation);
        EXPECT_NEAR(rings[n].args.at(4), 0.05 * want[n][0], 1e-6);
        EXPECT_NEAR(rings[n].args.at(8), 0.95 * want[n][1], 1e-6);
    }
    EXPECT_FALSE(InterpolationInForce());
}

TEST_F(RudodozAttacks, TheTestCopyFightsWithTheMeteorPatternAloneAndDrawsNothingWithoutASprite) {
    WatchScript("rudodoz1_1", vtl_Script_rudodoz1_1);
    Arena();
    CInstance* copy = Make(oldRudodozTest, 200, 100);
    const double copyId = id(copy).Real();
    // Pairs each field with its value at creation, read before any step; the field's name goes
    // into the failure message because the rows share one check.
    const struct {
        const Var* var;
        double value;
    } start[] = {{&maxhp, 120},       {&hp, 120},
                 {&dmg, 0},           {&step, 0},
                 {&pattern, 1},       {&hurt_states, 2},
                 {&steps_hurt, 60},   {&steps_freeze, 15},
                 {&knockback_x, 0.8}, {&knockback_y, 1.125},
                 {&money_max, 0},     {&my_shader, 3},
                 {&current_pal, 0},   {&facing, 1}};
    for (const auto& row : start)
        EXPECT_DOUBLE_EQ((*row.var)(copy).Real(), row.value) << row.var->Name();

    CInstance* lights = Make(oLightingController, 0, 0);
    type(lights) = 1;
    // Searches the output at the moment it is called, so the single call near the end covers all
    // five steps.
    const auto reported = [this] {
        const std::string all = h.MainText() + h.DebugText();
        return all.find("Trying to draw non-existing sprite.") != std::string::npos;
    };
    h.Step(3);
    EXPECT_DOUBLE_EQ(current_pal(copy).Real(), 1);
    EXPECT_DOUBLE_EQ(step(copy).Real(), 3);
    size_t runs = 0;
    // Counts only calls made by the copy itself, one for each of the three steps.
    for (const ScriptCall& call : CallsOf("rudodoz1_1"))
        runs += call.self == copyId ? 1 : 0;
    EXPECT_EQ(runs, 3u);
    // Another pattern: it stands idle while its count runs on.
    pattern(copy) = 4;
    h.Step(2);
    size_t later = 0;
    for (const ScriptCall& call : CallsOf("rudodoz1_1"))
        later += call.self == copyId ? 1 : 0;
    // The recorded calls add up over the whole test, so a total still at 3 means that the two
    // steps in pattern 4 ran the script no further, while step went on to 5.
    EXPECT_EQ(later, 3u);
    EXPECT_DOUBLE_EQ(step(copy).Real(), 5);
    EXPECT_FALSE(reported());
    // Pairs with WatchScript at the top. The checks in this body are all EXPECT, so a failure does
    // not return before this line; an ASSERT added above could.
    UnwatchScript(vtl_Script_rudodoz1_1);
}

} // namespace
