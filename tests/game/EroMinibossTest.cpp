// Ero, the church miniboss: noticing the player, her fixed attack cycle with the heal at half
// health or the volleys of wisps, hits that change nothing of it, the room's edges, and her
// defeat for good.
#include "CasterGame.h"

#include <cmath>
#include <map>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), alert("alert"), pattern("pattern"), object_index("object_index");

// What the enemy parent's create saw made: Ero and her wisps.
struct Made {
    double object, x, y;
    int frame;
};

class EroMiniboss : public CasterGame {
  protected:
    void SetUp() override {
        CasterGame::SetUp();
        Floor(340); // her mask reaches 40 pixels below her origin
        // The charge effects and the healing glow only mark where and when she made them.
        for (int32_t fx : {chargefx1, chargefxring, purplechargefxring, EroHealFxBoss})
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
    void Blow(double x, double y) {
        ++frame;
        Strike(x, y);
    }
    std::vector<Made> MadeOf(int32_t object) const {
        std::vector<Made> of;
        for (const Made& m : made)
            if (m.object == object) of.push_back(m);
        return of;
    }
    std::vector<Made> made;
    int frame = 0;
};

TEST_F(EroMiniboss, OnceDefeatedSheLeavesAsSoonAsSheIsMade) {
    const int32_t beaten =
        AddObject("oEroBeatenTest", [](CInstance*, CInstance*) { event[78] = 1; });
    Place(beaten, 0, 0);
    Place(oMinibossEro, 400, 300);
    ASSERT_TRUE(Start());
    Step();
    EXPECT_EQ(Count(oMinibossEro), 0u);
    EXPECT_EQ(MadeOf(oMinibossEro).size(), 1u);
}

TEST_F(EroMiniboss, ABlowFromBehindWakesHerAndHerFirstAttackComesAHundredStepsLater) {
    Place(oMinibossEro, 400, 300);
    Place(oPlayer, 700, 300); // to her right, beyond her 96 pixels of sight
    ASSERT_TRUE(Start());
    CInstance* ero = Of(oMinibossEro)[0];
    EXPECT_DOUBLE_EQ(hp(ero).Real(), 32);
    EXPECT_DOUBLE_EQ(facing(ero).Real(), 1);
    Step(50);
    EXPECT_DOUBLE_EQ(facing(ero).Real(), 1); // turned to the player one step after creation
    EXPECT_DOUBLE_EQ(alert(ero).Real(), 0);
    EXPECT_DOUBLE_EQ(step(ero).Real(), 0);

    Blow(350, 290); // at her back
    EXPECT_DOUBLE_EQ(hp(ero).Real(), 31);
    Step();
    EXPECT_DOUBLE_EQ(alert(ero).Real(), 1);
    EXPECT_DOUBLE_EQ(step(ero).Real(), 1);
    EXPECT_GT(freeze(ero).Real(), 0); // the count runs through the hit-stop
    EXPECT_DOUBLE_EQ(sprite_index(ero).Real(), sEroIdle);

    // She turns to the player at her step 20 only.
    x(players[0]) = 100;
    Step(18);
    EXPECT_DOUBLE_EQ(facing(ero).Real(), 1);
    Step();
    EXPECT_DOUBLE_EQ(step(ero).Real(), 20);
    EXPECT_DOUBLE_EQ(facing(ero).Real(), -1);
    Step(79);
    EXPECT_DOUBLE_EQ(sprite_index(ero).Real(), sEroIdle);
    Step();
    EXPECT_DOUBLE_EQ(step(ero).Real(), 100);
    EXPECT_DOUBLE_EQ(sprite_index(ero).Real(), sEroAttack);
    EXPECT_DOUBLE_EQ(pattern(ero).Real(), 1);
}

TEST_F(EroMiniboss, AtHalfHealthOrBelowSheHealsElseSheReleasesFifteenVolleysOfThree) {
    struct Case {
        const char* what;
        double hp;       // set before her first step (she notices the loss at once)
        bool struck;     // blows at her steps 120 and 150
        double raisedTo; // > 0: hp set to this at her step 125
        double pattern, hpAfter;
    };
    const Case cases[] = {
        {"exactly half", 16, false, 0, 2, 21},
        {"one above half", 17, false, 0, 1, 17},
        {"half, struck before and after the heal", 16, true, 0, 2, 19},
        {"above half, struck during the attack", 17, true, 0, 1, 15},
        {"the heal stops at her maximum", 16, false, 30, 2, 32},
        {"far below half", 2, false, 0, 2, 7},
    };
    const double spacing = 250;
    for (size_t i = 0; i < std::size(cases); ++i)
        Place(oMinibossEro, 100 + static_cast<int32_t>(spacing * i), 300);
    Place(oPlayer, 1580, 100); // far above every sight box
    ASSERT_TRUE(Start());
    std::vector<CInstance*> eros;
    for (CInstance* ero : enemies)
        if (object_index(ero).Real() == oMinibossEro) eros.push_back(ero);
    ASSERT_EQ(eros.size(), std::size(cases));
    for (size_t i = 0; i < eros.size(); ++i)
        hp(eros[i]) = cases[i].hp;
    made.clear();
    std::map<size_t, std::vector<int>> volleys; // per Ero: the steps of its wisps
    auto Attribute = [&](size_t from) {
        for (size_t k = from; k < made.size(); ++k) {
            if (made[k].object != oEroWisp) continue;
            const size_t i = static_cast<size_t>(std::lround((made[k].x - 100) / spacing));
            volleys[i].push_back(made[k].frame);
        }
    };
    // Every Ero noticed her loss at her first step, so her count is the frame number.
    while (frame < 200) {
        const size_t before = made.size();
        if (frame == 119 || frame == 149) {
            // One blow on the back of each Ero of a struck case.
            CInstance* any = h.Instances().front();
            for (size_t i = 0; i < eros.size(); ++i)
                if (cases[i].struck) instance_create(any, any, x(eros[i]).Real() - 36, 290, blow);
            Step();
            for (CInstance* box : Of(blow))
                instance_destroy(box, box);
        } else {
            Step();
        }
        Attribute(before);
        if (frame == 125)
            for (size_t i = 0; i < eros.size(); ++i)
                if (cases[i].raisedTo > 0) hp(eros[i]) = cases[i].raisedTo;
        if (frame == 100) {
            for (CInstance* ero : eros)
                ASSERT_DOUBLE_EQ(step(ero).Real(), 100);
        }
    }
    std::vector<int> odd;
    for (int n = 141; n <= 169; n += 2)
        for (int k = 0; k < 3; ++k)
            odd.push_back(n);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_DOUBLE_EQ(pattern(eros[i]).Real(), cases[i].pattern);
        EXPECT_DOUBLE_EQ(hp(eros[i]).Real(), cases[i].hpAfter);
        EXPECT_EQ(volleys[i], cases[i].pattern == 1 ? odd : std::vector<int>{});
        // The attack's end restarts her count at -240, idle again.
        EXPECT_DOUBLE_EQ(sprite_index(eros[i]).Real(), sEroIdle);
        EXPECT_LT(step(eros[i]).Real(), 0);
    }
    EXPECT_EQ(Played(sndEroAttack), 2u);
    EXPECT_EQ(Played(sndBellflower), 4u);
    EXPECT_EQ(Count(EroHealFxBoss), 4u);
    EXPECT_EQ(Count(chargefx1), 6u);
    EXPECT_EQ(Count(chargefxring), 6u);
}

TEST_F(EroMiniboss, TheVolleysAndTheLightGatherAtHerRaisedHand) {
    Place(oMinibossEro, 400, 300);
    Place(oPlayer, 1500, 100);
    ASSERT_TRUE(Start());
    CInstance* ero = Of(oMinibossEro)[0];
    hp(ero) = 31;
    Step(139);
    ASSERT_DOUBLE_EQ(step(ero).Real(), 139);
    EXPECT_DOUBLE_EQ(facing(ero).Real(), 1);
    Step();
    ASSERT_EQ(Count(chargefx1), 1u);
    EXPECT_DOUBLE_EQ(x(Of(chargefx1)[0]).Real(), 400 - 4 + 12);
    EXPECT_DOUBLE_EQ(y(Of(chargefx1)[0]).Real(), 300 - 63);
    ASSERT_EQ(Count(chargefxring), 1u);
    EXPECT_DOUBLE_EQ(x(Of(chargefxring)[0]).Real(), 400 - 8 + 12);
    EXPECT_EQ(Played(sndEroAttack), 1u);
    EXPECT_TRUE(MadeOf(oEroWisp).empty());
    // Scatter 3 - 1: three wisps at one point, 14 pixels to her right, 55 up.
    h.QueueRandom({3, 1});
    Step();
    const std::vector<Made> wisps = MadeOf(oEroWisp);
    ASSERT_EQ(wisps.size(), 3u);
    for (const Made& wisp : wisps) {
        EXPECT_DOUBLE_EQ(wisp.x, 400 + 2 + 12);
        EXPECT_DOUBLE_EQ(wisp.y, 300 - 55);
    }
}

TEST_F(EroMiniboss, SheCannotLeaveTheRoomOnTheLeftAndStopsEightPixelsBeforeTheRight) {
    struct Case {
        double x, kept;
    };
    const Case cases[] = {{-5, 0}, {3, 3}, {1600, 1592}, {1592, 1592}, {1591, 1591}};
    for (size_t i = 0; i < std::size(cases); ++i)
        Place(oMinibossEro, 200 + 200 * static_cast<int32_t>(i), 300);
    ASSERT_TRUE(Start());
    const std::vector<CInstance*> eros = enemies;
    ASSERT_EQ(eros.size(), std::size(cases));
    for (size_t i = 0; i < eros.size(); ++i)
        x(eros[i]) = cases[i].x;
    Step();
    for (size_t i = 0; i < eros.size(); ++i) {
        SCOPED_TRACE(cases[i].x);
        EXPECT_DOUBLE_EQ(x(eros[i]).Real(), cases[i].kept);
    }
}

TEST_F(EroMiniboss, HerDefeatIsForGoodAndTakesEveryWispWithHer) {
    Place(oMinibossEro, 400, 300);
    Place(oEroWisp, 100, 100);
    Place(oEroWisp, 900, 100);
    Place(oEroWisp, 400, 200);
    ASSERT_TRUE(Start());
    CInstance* ero = Of(oMinibossEro)[0];
    Step();
    ASSERT_EQ(Count(oEroWisp), 3u);
    hp(ero) = 0;
    Step();
    EXPECT_EQ(Count(oMinibossEro), 0u);
    EXPECT_EQ(Count(oEroWisp), 0u);
    EXPECT_DOUBLE_EQ(event[78].Real(), 1);
    EXPECT_GE(Count(oSkeletonBoneFx), 5u);
    EXPECT_LE(Count(oSkeletonBoneFx), 8u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 1);
}

} // namespace
