// Rudodoz's fight patterns and her picker: the meteor volleys of both fights, the hand-over
// from her entrance, the dive's orbs, the slide and the rise, the sine-wave volleys; and her
// moves: the dive, the rise, the slide with its lean and the two jiggles of her chest.
#include "RudodozFightGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using namespace vtl;

namespace {

class RudodozPatterns : public RudodozFightGame {
  protected:
    // Steps `frames` frames, noting her `what` after each.
    std::vector<double> Track(const Var& what, CInstance* of, int frames) {
        std::vector<double> seen;
        for (int n = 0; n < frames; ++n) {
            h.Step();
            seen.push_back(what(of).Real());
        }
        return seen;
    }
};

// rdm = ceil(random(7)); rolls 1 to 7 name patterns 1, 2, 6, 4, 2, 6, 1; a roll of 0 keeps
// the pattern; the step is the caller's.
TEST_F(RudodozPatterns, ThePickerNamesOneTwoFourAndSix) {
    BootRisen("first");
    CInstance* boss = Boss();
    const double expected[] = {42, 1, 2, 6, 4, 2, 6, 1};
    for (int roll = 0; roll <= 7; ++roll) {
        pattern(boss) = 42;
        step(boss) = 17;
        h.QueueRandom({roll == 0 ? 0.0 : roll - 0.5});
        Call(vtl_Script_rudodoz_rng, boss, boss);
        EXPECT_DOUBLE_EQ(rdm(boss).Real(), roll);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), expected[roll]) << "roll " << roll;
        EXPECT_DOUBLE_EQ(step(boss).Real(), 17);
    }
}

// The spawners of pattern 1, at view + (tx, ty) with the angle they fire along: four in the
// first fight, ten in the second; at step 300 the picker, with the step back to 0.
TEST_F(RudodozPatterns, MeteorVolleysPlaceTheirSpawnersByTheView) {
    using Spawn = std::tuple<double, double, double, double>; // step, tx, ty, angle
    const std::vector<Spawn> firstVolley = {
        {5, 48, 100, 260}, {10, 128, 68, 270}, {15, 192, 68, 270}, {20, 272, 100, 280}};
    std::vector<Spawn> secondVolley = firstVolley;
    for (const Spawn& more : std::vector<Spawn>{{65, 80, 100, 270},
                                                {70, 160, 68, 270},
                                                {75, 224, 68, 270},
                                                {124, 240, 100, 270},
                                                {135, 160, 68, 270},
                                                {146, 96, 68, 270}})
        secondVolley.push_back(more);
    struct Case {
        const char* fight;
        ScriptFunction script;
        const std::vector<Spawn>* expected;
    };
    const Case cases[] = {{"first", vtl_Script_rudodoz1_1, &firstVolley},
                          {"second", vtl_Script_rudodoz2_1, &secondVolley}};
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fight);
        if (!firstCase) StartOver();
        firstCase = false;
        BootRisen(c.fight);
        CInstance* boss = Boss();
        pattern(boss) = 1;
        std::vector<Spawn> seen;
        std::vector<CInstance*> before;
        RunPattern(c.script, 1, 299, [&](int s) {
            for (CInstance* m : NewOf(RudodozMeteorBoss, before))
                seen.emplace_back(s, x(m).Real() - kViewX, y(m).Real() - kViewY,
                                  target_angle(m).Real());
            before = Of(RudodozMeteorBoss);
        });
        EXPECT_EQ(seen, *c.expected);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
        h.QueueRandom({3.5}); // rdm 4: the laugh
        RunPattern(c.script, 300, 300, [](int) {});
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 4);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    }
}

// Her entrance ends at step 100 with a pause of 50 steps: the first fight goes on with the
// meteors (its first spawner 55 steps later), the second with the picker.
TEST_F(RudodozPatterns, TheEntranceHandsOverAfterAPause) {
    struct Case {
        const char* fight;
        double next;
    };
    const Case cases[] = {{"first", 1}, {"second", 6}};
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fight);
        if (!firstCase) StartOver();
        firstCase = false;
        BootFight(c.fight);
        CInstance* boss = Boss();
        h.Step(99);
        ASSERT_DOUBLE_EQ(pattern(boss).Real(), 0);
        h.QueueRandom({5.5}); // rdm 6: the sine waves
        h.Step();
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.next);
        EXPECT_DOUBLE_EQ(step(boss).Real(), -50);
        if (c.next != 1) continue;
        h.Step(54);
        EXPECT_EQ(Count(RudodozMeteorBoss), 0u);
        h.Step();
        EXPECT_EQ(Count(RudodozMeteorBoss), 1u);
    }
}

// Pattern 2: the dive at step 5, then the orbs from both sides of the view: all eight at
// step 100 at 0.75 in the first fight; in the second the right four 20 steps after the left
// four, all at 0.85. Left orbs travel right, right orbs left.
TEST_F(RudodozPatterns, TheDiveSendsOrbsFromBothSides) {
    using Orb = std::tuple<double, double, double, double>; // step, x - vx, y - vy, x_vel
    auto group = [](double at, double firstX, double gap, double atY, double speed) {
        std::vector<Orb> orbs;
        for (int n = 0; n < 4; ++n)
            orbs.emplace_back(at, firstX + gap * n, atY, speed);
        return orbs;
    };
    auto join = [](std::vector<Orb> a, const std::vector<Orb>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* fight;
        std::vector<Orb> expected;
    };
    const Case cases[] = {
        {"first", join(group(100, -64, -48, 32, 0.75), group(100, 384, 48, 48, -0.75))},
        {"second", join(group(100, -64, -48, 32, 0.85), group(120, 384, 48, 48, -0.85))},
    };
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fight);
        if (!firstCase) StartOver();
        firstCase = false;
        BootRisen(c.fight);
        CInstance* boss = Boss();
        pattern(boss) = 2;
        std::vector<Orb> seen;
        std::vector<CInstance*> before;
        RunPattern(vtl_Script_rudodoz1_2, 1, 200, [&](int s) {
            if (s == 5) {
                EXPECT_EQ(Played(sndRudodozDive), 1u);
                EXPECT_EQ(Count(oTween), 1u); // the dive
            }
            for (CInstance* o : NewOf(RudodozSidewaysOrb, before))
                seen.emplace_back(s, x(o).Real() - kViewX, y(o).Real() - kViewY, x_vel(o).Real());
            before = Of(RudodozSidewaysOrb);
        });
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_DOUBLE_EQ(std::get<0>(seen[i]), std::get<0>(c.expected[i])) << i;
            EXPECT_DOUBLE_EQ(std::get<1>(seen[i]), std::get<1>(c.expected[i])) << i;
            EXPECT_DOUBLE_EQ(std::get<2>(seen[i]), std::get<2>(c.expected[i])) << i;
            EXPECT_FLOAT_EQ(std::get<3>(seen[i]), std::get<3>(c.expected[i])) << i;
        }
        // The pattern waits for an orb to end it.
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 2);
    }
}

// The slide (pattern 3) and the rise (pattern 5) go to one of her three places by
// ceil(random(3)): her start x, 64 to its right, 64 to its left; a roll of 0 stays.
TEST_F(RudodozPatterns, TheSlideAndTheRiseGoToOneOfHerThreePlaces) {
    BootRisen("first");
    CInstance* boss = Boss();
    const double away = kBossX + 20;
    struct Case {
        double draw;
        double to;
    };
    const Case cases[] = {{0.5, kBossX}, {1.5, kBossX + 64}, {2.5, kBossX - 64}, {0, away}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        // The rise: placed at step 190, still below.
        x(boss) = away;
        h.QueueRandom({c.draw});
        RunPattern(vtl_Script_rudodoz1_5, 190, 190, [](int) {});
        EXPECT_DOUBLE_EQ(x(boss).Real(), c.to);
        // The slide: a 60-step move at her height.
        x(boss) = away;
        h.QueueRandom({c.draw});
        RunPattern(vtl_Script_rudodoz1_3, 5, 5, [](int) {});
        EXPECT_EQ(Count(oTween), c.draw == 0 ? 0u : 3u);
        h.Step(60);
        EXPECT_NEAR(x(boss).Real(), c.to, 1e-9);
        EXPECT_NEAR(y(boss).Real(), kBossY, 1e-9);
    }
    RunPattern(vtl_Script_rudodoz1_3, 200, 200, [](int) {});
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
}

// The laugh (pattern 4) plays its way into the laugh, its sound, its way out and the chest's
// jiggle; the rise (pattern 5) rises from below at step 200 with a shake and a sound at 220
// and the jiggle at 240. Both end in the meteors.
TEST_F(RudodozPatterns, TheLaughAndTheRiseEndInTheMeteors) {
    BootRisen("first");
    CInstance* boss = Boss();
    const size_t appearBefore = Played(sndRudodozAppear);
    pattern(boss) = 4;
    RunPattern(vtl_Script_rudodoz1_4, 1, 199, [&](int s) {
        if (s == 1) {
            EXPECT_EQ(skeletal_index(boss).Int(), aRudodozToLaugh);
        }
        if (s == 2) {
            EXPECT_EQ(Played(sndRudodozLaugh2), 1u);
        }
        if (s == 169) {
            EXPECT_EQ(skeletal_index(boss).Int(), aRudodozToLaugh);
        }
        if (s == 170) {
            EXPECT_EQ(skeletal_index(boss).Int(), aRudodozFromLaugh);
        }
        if (s == 174) {
            EXPECT_EQ(Count(oTween), 0u);
        }
        if (s == 175) {
            EXPECT_EQ(Count(oTween), 2u);
        }
    });
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 4);
    RunPattern(vtl_Script_rudodoz1_4, 200, 200, [](int) {});
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    h.Step(60); // the jiggle ends

    pattern(boss) = 5;
    diveY(boss) = kBossY;
    y(boss) = kBossY + 480;
    h.QueueRandom({1.5}); // to x2
    RunPattern(vtl_Script_rudodoz1_5, 1, 269, [&](int s) {
        if (s == 199) {
            EXPECT_EQ(Count(oTween), 0u);
        }
        if (s == 200) {
            ASSERT_EQ(Count(oTween), 1u);
            EXPECT_NEAR(endValue(Of(oTween)[0]).Real(), kBossY, 1e-4);
            EXPECT_EQ(Played(sndRudodozAppear), appearBefore);
        }
        if (s == 220) {
            EXPECT_EQ(Played(sndRudodozAppear), appearBefore + 1);
        }
        if (s == 240) {
            EXPECT_EQ(Count(oTween), 3u);
        }
    });
    EXPECT_DOUBLE_EQ(x(boss).Real(), kBossX + 64);
    RunPattern(vtl_Script_rudodoz1_5, 270, 270, [](int) {});
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
}

// Pattern 6: each volley aims at the player's x twice (the second aim counts) with four
// charge marks, trails a mote between the aims and sends two mirrored waves 8 steps apart
// on the fight's floor line; the second fight sends three volleys 60 steps apart. Without a
// player the aim is x 0.
TEST_F(RudodozPatterns, SineWaveVolleysAimAtThePlayer) {
    struct Case {
        const char* fight;
        ScriptFunction script;
        bool player;
        double floor;
        std::vector<double> waveSteps;
        int32_t firstMark;
        int end;
    };
    const Case cases[] = {
        {"first", vtl_Script_rudodoz1_6, true, 672, {80, 88}, enemy_dead_fx, 300},
        {"second", vtl_Script_rudodoz2_6, true, 192, {80, 88, 140, 148, 200, 208}, chargefx1, 450},
        {"first", vtl_Script_rudodoz1_6, false, 672, {80, 88}, enemy_dead_fx, 300},
    };
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fight) + (c.player ? " player" : " no player"));
        if (!firstCase) StartOver();
        firstCase = false;
        BootRisen(c.fight);
        CInstance* boss = Boss();
        pattern(boss) = 6;
        if (!c.player) {
            vtl::instance_destroy(Player(), Player());
            h.Step();
        }
        std::vector<double> waveSteps, multipliers;
        std::vector<CInstance*> before;
        size_t motes = 0;
        RunPattern(c.script, 1, c.end - 1, [&](int s) {
            if (c.player) x(Player()) = 100 + s; // the aim follows the player
            for (CInstance* w : NewOf(RudodozSinAttack, before)) {
                waveSteps.push_back(s);
                multipliers.push_back(multiplier(w).Real());
                EXPECT_DOUBLE_EQ(y(w).Real(), c.floor);
                // The second aim of its volley (10 steps after the first), in the step before.
                const double aimedAt = s - (waveSteps.size() % 2 == 1 ? 50 : 58);
                EXPECT_DOUBLE_EQ(x(w).Real(), c.player ? 100 + aimedAt - 1 : 0) << s;
            }
            before = Of(RudodozSinAttack);
            motes = Count(RudodozMeteorFx);
        });
        EXPECT_EQ(waveSteps, c.waveSteps);
        for (size_t i = 0; i < multipliers.size(); ++i)
            EXPECT_DOUBLE_EQ(multipliers[i], i % 2 == 0 ? 1 : -1) << i;
        const size_t volleys = c.waveSteps.size() / 2;
        EXPECT_EQ(motes, 9 * volleys);
        EXPECT_EQ(Count(chargefx1), 2 * volleys);
        EXPECT_EQ(Count(purplechargefxring), 2 * volleys);
        EXPECT_EQ(Played(sndRudodozAttack2), c.waveSteps.size());
        // The marks of an aim, first one of the fight's order first.
        EXPECT_LT(id(Of(c.firstMark)[0]).Real(), id(Of(chargefxring)[0]).Real());
        h.QueueRandom({0.5});
        RunPattern(c.script, c.end, c.end, [](int) {});
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    }
}

// The dive: one tween of y from y to y + 480 over 60 steps on "easeInBack"; she first lifts
// by up to 48 pixels, then ends exactly 480 lower. The rise brings her back to where the dive
// began, 92 % of the way at half time.
TEST_F(RudodozPatterns, TheDiveLiftsThenDropsAndTheRiseReturns) {
    BootRisen("first");
    CInstance* boss = Boss();
    Call(vtl_Script_rudodoz_dive, boss, boss);
    EXPECT_NEAR(diveY(boss).Real(), kBossY, 1e-9);
    ASSERT_EQ(Count(oTween), 1u);
    CInstance* tween = Of(oTween)[0];
    EXPECT_DOUBLE_EQ(obj(tween).Real(), id(boss).Real());
    EXPECT_NEAR(startValue(tween).Real(), kBossY, 1e-9);
    EXPECT_NEAR(endValue(tween).Real(), kBossY + 480, 1e-9);
    EXPECT_DOUBLE_EQ(duration(tween).Real(), 60);
    EXPECT_EQ(std::string(ease(tween).Get().Text()), "easeInBack");
    EXPECT_EQ(script(tween).Int(), tweenY);
    const std::vector<double> ys = Track(y, boss, 60);
    const auto highest = std::min_element(ys.begin(), ys.end());
    EXPECT_NEAR(*highest, kBossY - 48, 1);
    EXPECT_LT(*highest, kBossY - 47);
    EXPECT_NEAR(highest - ys.begin() + 1, 25, 1); // near the 25th step
    EXPECT_NEAR(ys.back(), kBossY + 480, 1e-9);

    y(boss) = kBossY + 300;
    Call(vtl_Script_rudodoz_rise, boss, boss);
    const std::vector<double> back = Track(y, boss, 60);
    const double halfWay = (std::exp(-2.5) - 1) / (std::exp(-5.0) - 1);
    EXPECT_NEAR(back[29], kBossY + 300 - 300 * halfWay, 1e-3);
    EXPECT_NEAR(back.back(), kBossY, 1e-9);
}

// The slide's lean: toward her own x nothing turns; to her right she leans to -10 degrees at
// the 40th step, to her left to 10, and the lean is gone at the 60th step with the move.
TEST_F(RudodozPatterns, TheSlideLeansIntoTheMove) {
    BootRisen("first");
    CInstance* boss = Boss();
    struct Case {
        double by;
        double lean;
    };
    const Case cases[] = {{0, 0}, {64, -10}, {-64, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        const double from = x(boss).Real();
        Call(vtl_Script_rudodoz_move, boss, boss, from + c.by, kBossY);
        const std::vector<double> angles = Track(image_angle, boss, 60);
        const double d = c.lean / 10; // sign(x - target x): 1 when she goes left
        EXPECT_NEAR(angles[0], 5 * d * (1 - std::cos(M_PI / 40)), 1e-4);
        EXPECT_NEAR(angles[39], c.lean, 1e-4);
        EXPECT_NEAR(angles[59], 0, 1e-9);
        for (double a : angles)
            EXPECT_LE(std::abs(a), std::abs(c.lean) + 1e-4);
        EXPECT_NEAR(x(boss).Real(), from + c.by, 1e-9);
        EXPECT_EQ(Count(oTween), 0u);
    }
}

// The jiggles squash the chest to 0.9 and lift it, swing past 1 and 0 twice and settle at
// exactly 1 and 0; the larger jiggle swings higher. A hit on her jiggles every chest.
TEST_F(RudodozPatterns, TheChestJigglesAndSettles) {
    BootRisen("first");
    CInstance* boss = Boss();
    CInstance* chest = Bone(4);
    struct Case {
        ScriptFunction jiggle;
        double lift, highest;
    };
    const Case cases[] = {{vtl_Script_rudodoz_jiggle, -2.5, 1.023},
                          {vtl_Script_rudodoz_jiggle2, -3.5, 1.041}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lift);
        Call(c.jiggle, chest, chest);
        ASSERT_EQ(Count(oTween), 2u);
        double highest = 0, lowestOffset = 0;
        for (int n = 0; n < 60; ++n) {
            h.Step();
            highest = std::max(highest, image_yscale(chest).Real());
            lowestOffset = std::min(lowestOffset, offsetY(chest).Real());
        }
        EXPECT_NEAR(highest, c.highest, 0.002);
        EXPECT_GT(lowestOffset, c.lift);
        EXPECT_NEAR(image_yscale(chest).Real(), 1, 1e-9);
        EXPECT_NEAR(offsetY(chest).Real(), 0, 1e-9);
        EXPECT_EQ(Count(oTween), 0u);
    }
    // A blow through the enemy parent's hit handling starts the small jiggle on the chest.
    PlayerReady();
    Strike(boss);
    std::vector<CInstance*> onChest;
    for (CInstance* t : Of(oTween))
        if (obj(t).Real() == id(chest).Real()) onChest.push_back(t);
    ASSERT_EQ(onChest.size(), 2u);
    for (CInstance* t : onChest) {
        EXPECT_DOUBLE_EQ(alpha(t).Real(), -6.5);
        EXPECT_DOUBLE_EQ(beta(t).Real(), 2);
    }
}

} // namespace
