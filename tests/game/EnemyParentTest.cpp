// The enemy parent's own step and draw (poison build-up and damage, the hit-stop shake), the
// cloud parents, the bosses that handle their own end, and the spikes: floor spikes and the
// cinder spike's rise-and-sink cycle.
#include "DrawRecorder.h"
#include "EnemyGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var poison("poison"), poison_resist("poison_resist"), poison_timer("poison_timer"),
    shake_max("shake_max"), parent("parent"), step("step"), ystart("ystart"),
    image_xscale("image_xscale");

using EnemyParent = EnemyGame;

// The cloud parent's child as the tests place it: the game's own cloud without its
// behaviour and with the test enemies' box, so only the enemy's reaction to it runs.
void BareCloud(qfpack::Game& game, int32_t box) {
    qfpack::Object& cloud = game.objects[static_cast<size_t>(oEnemyPoison)];
    cloud.events.clear();
    cloud.spriteWord = static_cast<uint32_t>(box);
    cloud.mask = -1;
}

TEST_F(EnemyParent, ACloudPoisonsAfterFortyStepsAndPoisonHurtsEverySixty) {
    struct Case {
        const char* what;
        int32_t stepsInCloud; // then the enemy leaves (or stays, with -1)
        double ignoresDamage;
        double hpAt40, hpAt99, hpAt100;
        double poisonAt40; // 600 from the build-up, less the step's own count
    };
    const Case cases[] = {
        {"stays", -1, 0, 4, 4, 3, 599},  // damage in steps 40, 100, 160 …
        {"leaves at build-up 39", 39, 0, 5, 5, 5, 0},
        {"ignores damage", -1, 1, 5, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        BareCloud(game, enemySprite);
        const int32_t enemy = AddEnemy();
        enemySetup = [&](CInstance* self) { can_ignore_dmg(self) = c.ignoresDamage; };
        Place(enemy, 100, 200);
        Place(oEnemyPoison, 100, 200);
        ASSERT_TRUE(Start());
        CInstance* e = enemies.at(0);
        std::vector<double> resist;
        for (int32_t n = 1; n <= 100; ++n) {
            if (n == c.stepsInCloud + 1) x(e) = 400; // out of the cloud
            h.Step();
            resist.push_back(poison_resist(e).Real());
            if (n == 40) {
                EXPECT_EQ(hp(e).Real(), c.hpAt40);
                EXPECT_EQ(poison(e).Real(), c.poisonAt40);
            }
            if (n == 99) {
                EXPECT_EQ(hp(e).Real(), c.hpAt99);
            }
        }
        EXPECT_EQ(hp(e).Real(), c.hpAt100);
        if (c.stepsInCloud < 0) {
            EXPECT_EQ(resist[38], 39);
            EXPECT_EQ(resist[39], 40);
            EXPECT_EQ(resist[80], 40) << "never above the maximum";
        } else {
            EXPECT_EQ(resist[38], 39);
            EXPECT_EQ(resist[39], 38) << "one point a step outside";
            EXPECT_EQ(resist[76], 1);
            EXPECT_EQ(resist[77], 0);
            EXPECT_EQ(resist[99], 0);
        }
    }
}

TEST_F(EnemyParent, PoisonBubblesRiseSixTimesBetweenTwoDamages) {
    BareCloud(game, enemySprite);
    const int32_t enemy = AddEnemy();
    enemySetup = [](CInstance* self) {
        poison(self) = 600;
        poison_timer(self) = 0;
        hp(self) = 50;
    };
    Place(enemy, 100, 200);
    ASSERT_TRUE(Start());
    h.Step(60);
    EXPECT_EQ(Count(oFxPoison), 6u);
    EXPECT_EQ(hp(enemies.at(0)).Real(), 49);
    h.Step();
    EXPECT_EQ(hp(enemies.at(0)).Real(), 48);
}

TEST_F(EnemyParent, TheDrawMirrorsByFacingAndShakesOnlyDuringTheHitStop) {
    const int32_t enemy = AddEnemy();
    enemySetup = [](CInstance* self) {
        facing(self) = -1;
        shake_max(self) = 4;
    };
    Place(enemy, 100, 200);
    ASSERT_TRUE(Start());
    RecordDraws();
    CInstance* e = enemies.at(0);
    h.Step();
    std::vector<DrawCall> calls = DrawCalls();
    double still = 0;
    for (const DrawCall& call : calls) {
        if (call.kind != DrawCall::Kind::Sprite || call.self != id(e).Real()) continue;
        EXPECT_EQ(call.args[2], 100);
        EXPECT_EQ(call.args[3], 200);
        EXPECT_EQ(call.args[4], -1);
        EXPECT_EQ(call.args[5], 1);
        ++still;
    }
    EXPECT_EQ(still, 1);
    EXPECT_EQ(image_xscale(e).Real(), -1);
    // A long hit-stop: offsets within -2 .. +1 of the place, frame after frame.
    double low = 0, high = 0;
    for (int32_t n = 0; n < 40; ++n) {
        freeze(e) = 30;
        DrawCalls().clear();
        h.Step();
        for (const DrawCall& call : DrawCalls()) {
            if (call.kind != DrawCall::Kind::Sprite || call.self != id(e).Real()) continue;
            for (const double offset : {call.args[2] - x(e).Real(), call.args[3] - y(e).Real()}) {
                EXPECT_GE(offset, -2);
                EXPECT_LE(offset, 1);
                EXPECT_EQ(offset, std::floor(offset));
                low = std::min(low, offset);
                high = std::max(high, offset);
            }
        }
    }
    EXPECT_EQ(low, -2);
    EXPECT_EQ(high, 1);
}

TEST_F(EnemyParent, BossesThatHandleTheirOwnEndStayAndSomePropsGoUncounted) {
    UseEnemyEvents("oKnightMiniboss");
    // The knight's own draw reads the palette system, which this room does not set up.
    h.AddCode(game, "vtl_Object_oKnightMiniboss_Draw_0", &vtl_Object_oEnemy_Draw_0);
    UseEnemyEvents("oPress");
    enemySetup = [](CInstance* self) { hp(self) = 0; };
    Place(oKnightMiniboss, 100, 200);
    Place(oPress, 300, 200);
    ASSERT_TRUE(Start());
    h.Step(2);
    EXPECT_EQ(Count(oKnightMiniboss), 1u) << "left to its own code";
    EXPECT_EQ(Count(oPress), 0u);
    EXPECT_EQ(event[73].Real(), 0);
    EXPECT_EQ(Played(sndMonsterDeath), 1u) << "the press dies as enemies do";
}

TEST_F(EnemyParent, ThePoisonCloudParentBelongsToNoInstance) {
    const int32_t cloud = AddAttacker("oPoisonTestCloud", oPoison, enemySprite, nullptr);
    Place(cloud, 100, 100);
    ASSERT_TRUE(Start());
    ASSERT_EQ(Of(cloud).size(), 1u);
    EXPECT_EQ(parent(Of(cloud)[0]).Real(), -1);
}

TEST_F(EnemyParent, FloorSpikesSitEightPixelsLowerAndHurtByAThousand) {
    Place(oSpikes, 96, 200);
    ASSERT_TRUE(Start());
    const std::vector<CInstance*> spikes = Of(oSpikes);
    ASSERT_EQ(spikes.size(), 1u);
    EXPECT_EQ(y(spikes[0]).Real(), 208);
    EXPECT_EQ(dmg(spikes[0]).Real(), 1000);
    EXPECT_EQ(can_ignore_dmg(spikes[0]).Real(), 1);
    EXPECT_EQ(can_recv_dmg(spikes[0]).Real(), 0);
    EXPECT_EQ(type(spikes[0]).Real(), 0);
    EXPECT_EQ(shake(spikes[0]).Real(), 10);
}

TEST_F(EnemyParent, ACinderSpikeRisesStaysUpSinksAndCountsAgain) {
    const int32_t probe = AddObject("oCinderTestCreator", [](CInstance* self, CInstance* other) {
        const Value cycling = instance_create(self, other, 100, 300, oCinderSpike);
        step(cycling) = -200;
        instance_create(self, other, 200, 300, oCinderSpike); // no phase given
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Start());
    std::vector<CInstance*> spikes = Of(oCinderSpike);
    ASSERT_EQ(spikes.size(), 2u);
    CInstance* cycling = id(spikes[0]).Real() < id(spikes[1]).Real() ? spikes[0] : spikes[1];
    CInstance* fixed = cycling == spikes[0] ? spikes[1] : spikes[0];
    EXPECT_EQ(y(cycling).Real(), 316) << "placed y + 8 + 8";
    EXPECT_EQ(dmg(cycling).Real(), 20);
    h.Step(30);
    EXPECT_NEAR(y(cycling).Real(), 284, 1e-3) << "risen to 16 above the placed y";
    EXPECT_NEAR(y(fixed).Real(), 284, 1e-3);
    h.Step(270); // step -200 + 300 = 100: the rise starts again, from the top
    EXPECT_EQ(step(cycling).Real(), 100);
    h.Step(100); // step 200: it sinks, and counts from -200
    EXPECT_EQ(step(cycling).Real(), -200);
    h.Step(30);
    EXPECT_NEAR(y(cycling).Real(), 300, 1e-3) << "back at the placed y";
    EXPECT_NEAR(y(fixed).Real(), 284, 1e-3) << "without a phase it stays up";
    EXPECT_EQ(step(fixed).Get().Kind(), static_cast<uint32_t>(VALUE_UNSET)) << "never counted";
    EXPECT_EQ(ystart(cycling).Real(), 300);
    // The frame is ceil(random(3)): 3 can come up, and the draw wraps it onto the first.
    const double shown = image_index(cycling).Real();
    EXPECT_TRUE(shown >= 0 && shown <= 3 && shown == std::floor(shown)) << shown;
    EXPECT_EQ(image_index(fixed).Real(), std::floor(image_index(fixed).Real()));
}

} // namespace
