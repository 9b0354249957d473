// The spell-casting girls: noticing the player, the cast cycle and its timing, hits that
// cancel a cast, the summoner's marked spot and its wisps, the red girl's bolt and trail, the
// lighting palette and leaving the room.
#include "CasterGame.h"
#include "ScriptRecorder.h"
#include "support/CaseNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), alert("alert"), targetx("targetx"), targety("targety"),
    current_pal("current_pal"), image_speed("image_speed"), xstart("xstart"), ystart("ystart"),
    object_index("object_index"), image_alpha("image_alpha"), mytarget("mytarget"),
    sprite("sprite"), depthh("depthh"), clr("clr"), angle("angle");

// What the enemy parent's create saw made: every child of oEnemy (girls, bolts, wisps).
struct Made {
    double object, x, y;
    int frame;
};

class SpellGirls : public CasterGame {
  protected:
    void SetUp() override {
        CasterGame::SetUp();
        Floor(200);
        // The charge effects only mark where and when she made them; the spell sparkles stay
        // where they were made, as markers (their own course draws random numbers and ends
        // their lives).
        for (int32_t fx : {chargefx1, chargefxring, purplechargefxring, PurpleGirlAtkFx,
                           PurpleGirlAtkFx2})
            game.objects[static_cast<size_t>(fx)].events.clear();
        enemySetup = [this](CInstance* self) {
            made.push_back({object_index(self).Real(), x(self).Real(), y(self).Real(), frame});
        };
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            h.Step();
        }
    }
    // Steps until the girl's counter reads `value` (at most 400 steps).
    void StepTo(CInstance* girl, double value) {
        for (int i = 0; i < 400 && step(girl).Real() != value; ++i)
            Step();
        ASSERT_DOUBLE_EQ(step(girl).Real(), value);
    }
    std::vector<Made> MadeOf(int32_t object) const {
        std::vector<Made> of;
        for (const Made& m : made)
            if (m.object == object) of.push_back(m);
        return of;
    }
    CInstance* Only(int32_t object) {
        const std::vector<CInstance*> all = Of(object);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all[0];
    }
    CInstance* Player() { return players.empty() ? nullptr : players[0]; }

    std::vector<Made> made;
    int frame = 0;
};

TEST_F(SpellGirls, AnAlertedGirlRunsHerCastAndThrowsOneBoltAtItsEnd) {
    Place(oPurpleGirl, 800, 200);
    Place(oPlayer, 700, 200); // in her sight, 100 pixels in front
    ASSERT_TRUE(Start());
    CInstance* girl = Only(oPurpleGirl);
    ASSERT_NE(girl, nullptr);
    Step();
    EXPECT_DOUBLE_EQ(alert(girl).Real(), 1);
    EXPECT_DOUBLE_EQ(step(girl).Real(), 1);

    // She turns only at step 4: the player slipping behind her at step 2 is seen then.
    x(Player()) = 900;
    StepTo(girl, 3);
    EXPECT_DOUBLE_EQ(facing(girl).Real(), 1);
    Step();
    EXPECT_DOUBLE_EQ(facing(girl).Real(), -1);
    EXPECT_DOUBLE_EQ(sprite_index(girl).Real(), sPurpleGirl);
    Step();
    EXPECT_DOUBLE_EQ(sprite_index(girl).Real(), sPurpleGirlThrow);
    EXPECT_NEAR(image_speed(girl).Real(), 0.2, 1e-6);

    StepTo(girl, 29);
    EXPECT_EQ(Played(sndWitch1), 0u);
    Step();
    EXPECT_EQ(Played(sndWitch1), 1u);
    EXPECT_EQ(Count(purplechargefxring), 0u);

    // The first burst: scatter 3 - 1, then 6.9 + 5 sparks, all at one point ahead of her hands.
    h.QueueRandom({3, 1, 6.9});
    Step();
    ASSERT_EQ(Count(purplechargefxring), 1u);
    EXPECT_DOUBLE_EQ(x(Of(purplechargefxring)[0]).Real(), 800 - 12);
    EXPECT_DOUBLE_EQ(y(Of(purplechargefxring)[0]).Real(), 200 - 24);
    const std::vector<CInstance*> sparks = Of(PurpleGirlAtkFx);
    ASSERT_EQ(sparks.size(), 11u);
    for (CInstance* spark : sparks) {
        EXPECT_NEAR(xstart(spark).Real(), 800 - 4 + 2, 1e-3);
        EXPECT_NEAR(ystart(spark).Real(), 200 - 16 + 2, 1e-3);
    }
    StepTo(girl, 60);
    EXPECT_EQ(Count(purplechargefxring), 1u);
    Step();
    EXPECT_EQ(Count(purplechargefxring), 2u);
    const size_t secondBurst = Count(PurpleGirlAtkFx) - sparks.size();
    EXPECT_GE(secondBurst, 5u);
    EXPECT_LE(secondBurst, 11u);

    // The last turn at 119, the bolt at 120 above her, after the two release sounds.
    x(Player()) = 700;
    StepTo(girl, 118);
    EXPECT_DOUBLE_EQ(facing(girl).Real(), -1);
    Step();
    EXPECT_DOUBLE_EQ(facing(girl).Real(), 1);
    EXPECT_TRUE(MadeOf(PurpleGirlAtk).empty());
    SoundsPlayed().clear();
    Step();
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndWitch3, sndWitch2}));
    const std::vector<Made> bolts = MadeOf(PurpleGirlAtk);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_DOUBLE_EQ(bolts[0].x, 800);
    EXPECT_DOUBLE_EQ(bolts[0].y, 200 - 32);

    // The throw animation's end restarts the count at -100 (the step of that frame, which
    // runs after it, counts -99): the next cast takes its throw pose 105 counted steps later.
    const int ended = StepUntil([&] { return sprite_index(girl).Real() != sPurpleGirlThrow; });
    EXPECT_LT(ended, 40);
    EXPECT_DOUBLE_EQ(step(girl).Real(), -99);
    EXPECT_DOUBLE_EQ(sprite_index(girl).Real(), sPurpleGirl);
    EXPECT_EQ(MadeOf(PurpleGirlAtk).size(), 1u);
    const int rest = StepUntil([&] { return sprite_index(girl).Real() == sPurpleGirlThrow; });
    EXPECT_EQ(rest + 1, 105);
    EXPECT_DOUBLE_EQ(step(girl).Real(), 5);

    // Facing the player (left) this time, the charge ring forms at her origin.
    StepTo(girl, 31);
    ASSERT_EQ(Count(purplechargefxring), 3u);
    size_t atOrigin = 0;
    for (CInstance* ring : Of(purplechargefxring))
        atOrigin += x(ring).Real() == 800 ? 1 : 0;
    EXPECT_EQ(atOrigin, 1u);
}

TEST_F(SpellGirls, APlayerBehindHerIsNotNoticedAndABlowAlertsHerForACastAfterTheHurt) {
    Place(oPurpleGirl, 800, 200);
    Place(oPlayer, 900, 200); // behind her: she looks left
    ASSERT_TRUE(Start());
    CInstance* girl = Only(oPurpleGirl);
    ASSERT_NE(girl, nullptr);
    Step(200);
    EXPECT_DOUBLE_EQ(alert(girl).Real(), 0);
    EXPECT_DOUBLE_EQ(step(girl).Real(), 0);
    EXPECT_DOUBLE_EQ(sprite_index(girl).Real(), sPurpleGirl);
    EXPECT_DOUBLE_EQ(facing(girl).Real(), 1);

    Strike(800, 170);
    ++frame;
    EXPECT_DOUBLE_EQ(hurt(girl).Real(), 50);
    Step(); // the blow landed after her step; this step shows it
    EXPECT_DOUBLE_EQ(alert(girl).Real(), 1);
    EXPECT_DOUBLE_EQ(hp(girl).Real(), 5);
    EXPECT_DOUBLE_EQ(step(girl).Real(), -100);
    const double hurtPose = spr_hurt(girl).Real() == 0 ? sPurpleGirlHurt : sPurpleGirlHurt2;
    EXPECT_DOUBLE_EQ(sprite_index(girl).Real(), hurtPose);
    EXPECT_DOUBLE_EQ(image_speed(girl).Real(), 0);

    // Held at -100 through the hit-stop and the hurt; the first free step counts -99.
    StepUntil([&] { return hurt(girl).Real() == 0 && freeze(girl).Real() == 0; });
    EXPECT_DOUBLE_EQ(step(girl).Real(), -99);
    EXPECT_DOUBLE_EQ(sprite_index(girl).Real(), sPurpleGirl);
    const int rest = StepUntil([&] { return sprite_index(girl).Real() == sPurpleGirlThrow; });
    EXPECT_EQ(rest, 104);
    EXPECT_DOUBLE_EQ(step(girl).Real(), 5);
    EXPECT_TRUE(MadeOf(PurpleGirlAtk).empty());
}

TEST_F(SpellGirls, AHitAtAnyPointOfACastCancelsIt) {
    // Four girls see the player together; three are struck at these counts of their first
    // cast (before the throw pose, mid-throw, one step before the bolt), the last is not.
    const double struckAt[] = {3, 60, 119};
    const int32_t at[] = {800, 870, 940, 1010};
    for (int32_t girlX : at)
        Place(oPurpleGirl, girlX, 200);
    Place(oPlayer, 760, 200);
    ASSERT_TRUE(Start());
    const std::vector<CInstance*> girls = Of(oPurpleGirl);
    ASSERT_EQ(girls.size(), 4u);
    std::vector<CInstance*> byX(4);
    for (CInstance* girl : girls)
        for (size_t i = 0; i < 4; ++i)
            if (x(girl).Real() == at[i]) byX[i] = girl;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(struckAt[i]);
        ASSERT_NE(byX[i], nullptr);
        StepTo(byX[i], struckAt[i] - 1);
        Strike(at[i], 170);
        ++frame;
        EXPECT_DOUBLE_EQ(step(byX[i]).Real(), struckAt[i]);
        Step();
        EXPECT_DOUBLE_EQ(step(byX[i]).Real(), -100);
    }
    StepTo(byX[3], 120);
    const std::vector<Made> bolts = MadeOf(PurpleGirlAtk);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_DOUBLE_EQ(bolts[0].x, at[3]);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(alert(byX[i]).Real(), 1);
}

struct SightCase {
    const char* what;
    int32_t object;
    int32_t playerX, playerY; // the girl stands at (800, 200) looking left
    bool seen;
};

class GirlSight : public SpellGirls, public ::testing::WithParamInterface<SightCase> {};

TEST_P(GirlSight, TheSightBoxRunsFromEightToTwoHundredEightyPixelsAhead) {
    const SightCase& c = GetParam();
    Place(c.object, 800, 200);
    Place(oPlayer, c.playerX, c.playerY);
    ASSERT_TRUE(Start());
    CInstance* girl = Only(c.object);
    ASSERT_NE(girl, nullptr);
    Step(3);
    EXPECT_DOUBLE_EQ(facing(girl).Real(), 1);
    EXPECT_DOUBLE_EQ(alert(girl).Real(), c.seen ? 1 : 0);
    EXPECT_DOUBLE_EQ(step(girl).Real(), c.seen ? 3 : 0);
}

// The player's mask reaches 7 pixels left, 6 right and 29 up from its origin.
INSTANTIATE_TEST_SUITE_P(
    Cases, GirlSight,
    ::testing::Values(SightCase{"well ahead", oPurpleGirl, 700, 200, true},
                      SightCase{"just reaching 8 pixels ahead", oPurpleGirl, 790, 220, true},
                      SightCase{"at her back", oPurpleGirl, 810, 220, false},
                      SightCase{"behind her", oPurpleGirl, 900, 200, false},
                      SightCase{"near the far end", oPurpleGirl, 530, 200, true},
                      SightCase{"past the far end", oPurpleGirl, 500, 200, false},
                      SightCase{"above the box", oPurpleGirl, 700, 120, false},
                      SightCase{"just inside the top", oPurpleGirl, 700, 150, true},
                      SightCase{"below the short box", oPurpleGirl, 700, 300, false},
                      SightCase{"red: ahead", oRedGirl, 700, 200, true},
                      SightCase{"red: below, in the tall box", oRedGirl, 700, 320, true},
                      SightCase{"red: below the tall box", oRedGirl, 700, 330, false},
                      SightCase{"red: above the box", oRedGirl, 700, 120, false}),
    NameByWhat());

TEST_F(SpellGirls, TheSummonerMarksThePlayersSpotAtStepSixteenAndSummonsWispsThereAtTheEnd) {
    Place(oPurpleGirl2, 800, 200);
    Place(oPlayer, 600, 250);
    ASSERT_TRUE(Start());
    CInstance* girl = Only(oPurpleGirl2);
    ASSERT_NE(girl, nullptr);
    EXPECT_DOUBLE_EQ(step(girl).Real(), -100);
    EXPECT_DOUBLE_EQ(facing(girl).Real(), -1);
    // She turns to the player every step, far away as the player is.
    Step();
    EXPECT_DOUBLE_EQ(facing(girl).Real(), 1);
    x(Player()) = 1000;
    Step();
    EXPECT_DOUBLE_EQ(facing(girl).Real(), -1);

    StepTo(girl, 15);
    x(Player()) = 610;
    y(Player()) = 260;
    Step();
    EXPECT_DOUBLE_EQ(targetx(girl).Real(), 610);
    EXPECT_DOUBLE_EQ(targety(girl).Real(), 260);
    EXPECT_EQ(Count(PurpleGirlAtkFx2), 0u);
    x(Player()) = 400; // the mark stays where it was taken
    y(Player()) = 300;

    // Two sparks on each odd step past 16, each with its own scatter.
    h.QueueRandom({5, 2, 1, 4});
    Step();
    const std::vector<CInstance*> sparks = Of(PurpleGirlAtkFx2);
    ASSERT_EQ(sparks.size(), 2u);
    std::multiset<double> xs;
    for (CInstance* spark : sparks) {
        xs.insert(xstart(spark).Real());
        EXPECT_NEAR(ystart(spark).Real(), 260, 1e-3);
    }
    EXPECT_EQ(xs, (std::multiset<double>{613, 607}));
    Step();
    EXPECT_EQ(Count(PurpleGirlAtkFx2), 2u);
    Step();
    EXPECT_EQ(Count(PurpleGirlAtkFx2), 4u);

    SoundsPlayed().clear();
    StepTo(girl, 120);
    EXPECT_EQ(Played(sndWitch1), 1u);
    EXPECT_EQ(SoundsPlayed().size(), 3u);
    EXPECT_EQ(std::vector<double>(SoundsPlayed().end() - 2, SoundsPlayed().end()),
              (std::vector<double>{sndWitch2, sndWitch3}));
    EXPECT_TRUE(MadeOf(oEnemyWisp).empty());

    // A wisp on every odd step from 121 to the end of the cast.
    double last = 120;
    while (sprite_index(girl).Real() == sPurpleGirlThrow && frame < 1000) {
        last = step(girl).Real();
        Step();
    }
    EXPECT_DOUBLE_EQ(step(girl).Real(), -99);
    const std::vector<Made> wisps = MadeOf(oEnemyWisp);
    size_t odd = 0;
    for (double n = 121; n <= last; n += 2)
        ++odd;
    EXPECT_EQ(wisps.size(), odd);
    EXPECT_GE(wisps.size(), 14u);
    EXPECT_LE(wisps.size(), 16u);
    for (const Made& wisp : wisps) {
        EXPECT_DOUBLE_EQ(wisp.y, 260);
        EXPECT_GT(wisp.x, 610 - 16);
        EXPECT_LT(wisp.x, 610 + 16);
    }
    for (size_t i = 1; i < wisps.size(); ++i)
        EXPECT_EQ(wisps[i].frame - wisps[i - 1].frame, 2);
    EXPECT_TRUE(MadeOf(PurpleGirlAtk).empty());
    EXPECT_TRUE(MadeOf(RedGirlAtk).empty());
}

TEST_F(SpellGirls, WithoutAPlayerTheSummonerStillCastsAtHerRememberedSpot) {
    Place(oPurpleGirl2, 800, 200);
    ASSERT_TRUE(Start());
    CInstance* girl = Only(oPurpleGirl2);
    ASSERT_NE(girl, nullptr);
    StepTo(girl, 121);
    EXPECT_DOUBLE_EQ(targetx(girl).Real(), 0);
    EXPECT_DOUBLE_EQ(targety(girl).Real(), 0);
    EXPECT_DOUBLE_EQ(facing(girl).Real(), -1);
    const std::vector<Made> wisps = MadeOf(oEnemyWisp);
    ASSERT_EQ(wisps.size(), 1u);
    EXPECT_DOUBLE_EQ(wisps[0].y, 0);
    EXPECT_LT(std::abs(wisps[0].x), 16);
    for (CInstance* spark : Of(PurpleGirlAtkFx2)) {
        EXPECT_NEAR(ystart(spark).Real(), 0, 1e-3);
        EXPECT_LT(std::abs(xstart(spark).Real()), 16);
    }
    EXPECT_EQ(Count(PurpleGirlAtkFx2), 2u * 53); // odd steps 17 .. 121

    // A player seen in one cast and gone in the next: the next mark is the old one.
    StepUntil([&] { return step(girl).Real() < 0; });
    CInstance* any = h.Instances().front();
    const Value player = instance_create(any, any, 500, 150, oPlayer);
    StepTo(girl, 16);
    EXPECT_DOUBLE_EQ(targetx(girl).Real(), 500);
    instance_destroy(h.Find(player.Int()), h.Find(player.Int()));
    StepUntil([&] { return step(girl).Real() < 0; });
    StepTo(girl, 16);
    EXPECT_DOUBLE_EQ(targetx(girl).Real(), 500);
    EXPECT_DOUBLE_EQ(targety(girl).Real(), 150);
}

TEST_F(SpellGirls, TheRedGirlFacesThePlayerAtOnceLeavesRedTrailsAndThrowsHerOwnBolt) {
    Place(oRedGirl, 800, 200);
    Place(oPlayer, 900, 200); // behind where she would look, but she turns first
    ASSERT_TRUE(Start());
    CInstance* girl = Only(oRedGirl);
    ASSERT_NE(girl, nullptr);
    EXPECT_DOUBLE_EQ(facing(girl).Real(), -1);
    EXPECT_DOUBLE_EQ(image_alpha(girl).Real(), 1);
    Step();
    EXPECT_DOUBLE_EQ(alert(girl).Real(), 1);

    // An after-image on her first step and every 20th after.
    std::vector<CInstance*> trails = Of(oTrailFx_BmAdd);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_NEAR(image_alpha(trails[0]).Real(), 0.15, 1e-6);
    EXPECT_DOUBLE_EQ(mytarget(trails[0]).Real(), id(girl).Real());
    EXPECT_DOUBLE_EQ(sprite(trails[0]).Real(), sPurpleGirl);
    EXPECT_DOUBLE_EQ(depthh(trails[0]).Real(), -2);
    EXPECT_DOUBLE_EQ(angle(trails[0]).Real(), 0);
    EXPECT_DOUBLE_EQ(clr(trails[0]).Real(), 181 + 74 * 256 + 74 * 65536);
    // The faint after-images fade within a few steps: count those made.
    std::set<double> made = {id(trails[0]).Real()};
    for (int n = 1; n <= 20; ++n) {
        Step();
        for (CInstance* trail : Of(oTrailFx_BmAdd))
            made.insert(id(trail).Real());
        if (n == 19) {
            EXPECT_EQ(made.size(), 1u);
        }
    }
    EXPECT_EQ(made.size(), 2u);

    StepTo(girl, 120);
    const std::vector<Made> bolts = MadeOf(RedGirlAtk);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_DOUBLE_EQ(bolts[0].x, 800);
    EXPECT_DOUBLE_EQ(bolts[0].y, 168);
    EXPECT_TRUE(MadeOf(PurpleGirlAtk).empty());
}

TEST_F(SpellGirls, TheLightingControllerPicksThePaletteRowSheDrawsIn) {
    Place(oPurpleGirl, 800, 200);
    ASSERT_TRUE(Start());
    WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
    CInstance* girl = Only(oPurpleGirl);
    ASSERT_NE(girl, nullptr);
    struct Case {
        const char* what;
        bool controller;
        double type, row;
    };
    const Case cases[] = {
        {"no controller", false, 0, 0},
        {"night lighting", true, 1, 1},
        {"other lighting", true, 0, 2},
        {"night again", true, 1, 1},
    };
    CInstance* any = h.Instances().front();
    Value controller = -4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.controller && controller.Int() < 0)
            controller = instance_create(any, any, 0, 0, oLightingController);
        if (c.controller) type(controller) = c.type;
        ScriptCalls().clear();
        Step();
        EXPECT_DOUBLE_EQ(current_pal(girl).Real(), c.row);
        const std::vector<ScriptCall> sets = CallsOf("pal_swap_set");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].args, (std::vector<double>{3, purplegirl_palettes, c.row, 1}));
    }
}

TEST_F(SpellGirls, OnlyThePlainCasterVanishesOnceKnockedOutOfTheRoom) {
    struct Case {
        const char* what;
        int32_t object;
        double x, y;
        bool gone;
    };
    const Case cases[] = {
        {"8 past the left edge", oPurpleGirl, -8, 200, false},
        {"9 past the left edge", oPurpleGirl, -9, 200, true},
        {"9 past the right edge", oPurpleGirl, 1609, 200, true},
        {"8 past the right edge", oPurpleGirl, 1608, 200, false},
        {"9 above the top", oPurpleGirl, 400, -9, true},
        {"49 below the bottom", oPurpleGirl, 400, 529, true},
        {"summoner far left", oPurpleGirl2, -100, 200, false},
        {"red girl far right", oRedGirl, 1700, 200, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        Place(cases[i].object, 100 + 150 * static_cast<int32_t>(i), 200);
    ASSERT_TRUE(Start());
    const std::vector<CInstance*> girls = enemies;
    ASSERT_EQ(girls.size(), std::size(cases));
    std::vector<double> ids;
    for (size_t i = 0; i < std::size(cases); ++i) {
        x(girls[i]) = cases[i].x;
        y(girls[i]) = cases[i].y;
        ids.push_back(id(girls[i]).Real());
    }
    Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(h.Find(static_cast<int32_t>(ids[i])) == nullptr, cases[i].gone);
    }
    // Gone without dying: no coins, no death.
    EXPECT_EQ(Count(oMoney), 0u);
    EXPECT_EQ(Played(sndMonsterDeath), 0u);
}

} // namespace
