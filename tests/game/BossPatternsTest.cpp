// The boss pattern scheme on a small fixture boss: the dispatch that runs a pattern handed a
// higher number in the same frame and a lower one in the next, the rule forms, idling on a
// number without a script, the picker (a roll of 0 changes nothing) and the common actions.
#include "kit/KitGameFixture.h"
#include "scripts/boss_patterns.h"

#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), step("step"), pattern("pattern"), rdm("rdm"), facing("facing"),
    parent("parent"), attack_object("attack_object");

// What the fixture's patterns saw: (pattern, step) per run, in order.
std::vector<std::pair<int, double>>& Runs() {
    static std::vector<std::pair<int, double>> runs;
    return runs;
}

void Ran(CInstance* self, int number) {
    Runs().emplace_back(number, step(self).Real());
}

// 1: hands over to 4 at step 100. 2: only runs. 3: acts every fifth step (mod 5 = 1).
// 4: hands over to 2 (with step 10) at step 5.
RValue* PatternOne(CInstance* self, CInstance*, RValue* result, int, RValue**) {
    Ran(self, 1);
    if (boss::At(self, 100)) {
        step(self) = 0;
        pattern(self) = 4;
    }
    return result;
}
RValue* PatternTwo(CInstance* self, CInstance*, RValue* result, int, RValue**) {
    Ran(self, 2);
    return result;
}
RValue* PatternThree(CInstance* self, CInstance*, RValue* result, int, RValue**) {
    if (boss::Every(self, 5, 1)) Ran(self, 3);
    return result;
}
RValue* PatternFour(CInstance* self, CInstance*, RValue* result, int, RValue**) {
    Ran(self, 4);
    if (boss::At(self, 5)) {
        pattern(self) = 2;
        step(self) = 10;
    }
    return result;
}
constexpr ScriptFunction kPatterns[] = {PatternOne, PatternTwo, PatternThree, PatternFour};

class BossPatterns : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        Runs().clear();
        bossObject = AddObject(
            "oTestBoss",
            [this](CInstance* self, CInstance*) {
                step(self) = firstStep;
                pattern(self) = firstPattern;
            },
            [this](CInstance* self, CInstance* other) {
                boss::Dispatch(self, other, held, kPatterns);
            });
    }
    void StartBoss() {
        Place(bossObject, 200, 100);
        ASSERT_TRUE(Boot());
        ASSERT_EQ(h.Instances(bossObject).size(), 1u);
        bossId = id(h.Instances(bossObject)[0]).Int();
    }
    CInstance* Boss() { return h.Find(bossId); }

    int32_t bossObject = -1, bossId = -1;
    double firstStep = 0, firstPattern = 1;
    bool held = false;
};

TEST_F(BossPatterns, AHigherPatternRunsInTheSameFrameALowerOneInTheNext) {
    firstStep = 98;
    StartBoss();
    h.Step(2);
    // Pattern 1 at step 100 hands over to 4 with step 0: 4 runs at once.
    EXPECT_EQ(Runs(), (std::vector<std::pair<int, double>>{{1, 99}, {1, 100}, {4, 0}}));
    Runs().clear();
    h.Step(6);
    // Pattern 4 at step 5 hands over to 2 with step 10: 2 first runs next frame, at 11.
    EXPECT_EQ(Runs(), (std::vector<std::pair<int, double>>{
                          {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {2, 11}}));
    EXPECT_DOUBLE_EQ(pattern(Boss()).Real(), 2);
}

TEST_F(BossPatterns, AnEveryFifthStepRuleNeverFiresDuringALeadIn) {
    firstStep = -13;
    firstPattern = 3;
    StartBoss();
    h.Step(25); // steps -12 to 12
    EXPECT_EQ(Runs(), (std::vector<std::pair<int, double>>{{3, 1}, {3, 6}, {3, 11}}));
}

TEST_F(BossPatterns, APatternNumberWithoutAScriptIdlesWhileStepGrowsAndAHeldBossKeepsItsStep) {
    firstStep = 40;
    firstPattern = 7;
    StartBoss();
    h.Step(10);
    EXPECT_TRUE(Runs().empty());
    EXPECT_DOUBLE_EQ(step(Boss()).Real(), 50);
    EXPECT_DOUBLE_EQ(pattern(Boss()).Real(), 7);
    held = true;
    pattern(Boss()) = 2;
    h.Step(3);
    EXPECT_DOUBLE_EQ(step(Boss()).Real(), 50);
    EXPECT_EQ(Runs(), (std::vector<std::pair<int, double>>{{2, 50}, {2, 50}, {2, 50}}));
}

TEST_F(BossPatterns, APickerSetsThePatternOfTheRolledRowAndARollOfZeroChangesNothing) {
    firstPattern = 7;
    StartBoss();
    const boss::PickRow rows[] = {{1, 2}, {2, 3}, {3, 1}};
    struct Case {
        const char* what;
        double draw; // of random(3)
        double roll, pattern;
    };
    const Case cases[] = {
        {"a roll of 0 leaves the pattern", 0, 0, 7},
        {"the lowest roll", 0.2, 1, 2},
        {"the highest roll", 2.9, 3, 1},
        {"a middle roll", 1.5, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double before = step(Boss()).Real();
        h.QueueRandom({c.draw});
        boss::Pick(Boss(), 3, rows);
        EXPECT_DOUBLE_EQ(rdm(Boss()).Real(), c.roll);
        EXPECT_DOUBLE_EQ(pattern(Boss()).Real(), c.pattern);
        EXPECT_DOUBLE_EQ(step(Boss()).Real(), before);
    }
}

TEST_F(BossPatterns, TheCommonActionsTurnWarnAndAttack) {
    firstPattern = 7;
    // Markers only: the player and the charge effects keep no events.
    for (int32_t object : {oPlayer, chargefx1, chargefxring})
        game.objects[static_cast<size_t>(object)].events.clear();
    const int32_t attackObject = AddObject("oTestAttack", nullptr);
    Place(oPlayer, 100, 100);
    StartBoss();
    CInstance* self = Boss();
    CInstance* player = h.Instances(oPlayer).at(0);
    boss::FacePlayer(self, self);
    EXPECT_DOUBLE_EQ(facing(self).Real(), 1);
    x(player) = 300;
    boss::FacePlayer(self, self);
    EXPECT_DOUBLE_EQ(facing(self).Real(), -1);

    const size_t flashes = h.Instances(chargefx1).size(), rings = h.Instances(chargefxring).size();
    boss::ChargeWarning(self, self, x(self) - 8, y(self));
    ASSERT_EQ(h.Instances(chargefx1).size(), flashes + 1);
    ASSERT_EQ(h.Instances(chargefxring).size(), rings + 1);

    const Value attack = boss::Melee(self, self, attackObject);
    EXPECT_DOUBLE_EQ(attack_object(self).Real(), attack.Real());
    CInstance* made = h.Find(attack.Int());
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(parent(made).Real(), bossId);
    EXPECT_DOUBLE_EQ(x(made).Real(), 200);
    EXPECT_DOUBLE_EQ(y(made).Real(), 100);
}

} // namespace
