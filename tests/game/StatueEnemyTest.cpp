// The statue: its variant by the area it is made in, waking, the tilts and the leap, the
// thud of a landing, the lengths of its cycles, the breathed clouds, and the pieces and
// cracks of its hits.
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var style("style"), attack_obj("attack_obj"), alert("alert"), step("step"), flag("flag"),
    angle("angle"), frame("frame"), mask_index("mask_index"), alarm("alarm"), speed("speed"),
    direction("direction"), parent("parent"), xstart("xstart"), ystart("ystart"),
    area6_name("area6_name"), current_area_name("current_area_name");

class Statue : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({chargefx1, chargefxring, oSmokeCloud, oStatuePieceProp, oEnemyFire, oEnemyPoison});
        const int32_t areas = AddObject("oStatueAreasTest", [this](CInstance*, CInstance*) {
            area6_name(global) = "Exile";
            current_area_name(global) = area.c_str();
        });
        Place(areas, 0, 0);
        WatchScript("createTween", vtl_Script_createTween);
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
    }
    // A floor under row `y`, where a statue's feet stand.
    void Floor(int32_t y) { Solid(0, y, 40, 1); }
    // A statue at (x, y) that is awake at cycle step `at`, of `kind`.
    void PlaceAwake(int32_t x, int32_t y, double at, double kind = 0, double dir = 1) {
        PlaceWith(oStatueEnemy, x, y, [at, kind, dir](CInstance* self, CInstance*) {
            alert(self) = 1;
            step(self) = at;
            facing(self) = dir;
            style(self) = kind;
            if (kind == 1) attack_obj(self) = oEnemyFire;
            if (kind == 2) attack_obj(self) = oEnemyPoison;
        });
    }
    CInstance* StatueAt(double xs, double ys = 200) {
        for (CInstance* s : Of(oStatueEnemy))
            if (xstart(s).Real() == xs && ystart(s).Real() == ys) return s;
        return nullptr;
    }
    std::vector<ScriptCall> TweensOf(CInstance* s) {
        std::vector<ScriptCall> mine;
        for (const ScriptCall& c : CallsOf("createTween"))
            if (c.self == id(s).Real()) mine.push_back(c);
        return mine;
    }

    std::string area = "Garden";
};

// Made in the exile area it breathes: poison on a roll of 1 in 10, else fire; elsewhere it
// only jumps.
TEST_F(Statue, ItsVariantFollowsTheAreaItIsMadeIn) {
    struct Case {
        const char* area;
        double roll, style, cloud;
    };
    const Case cases[] = {
        {"Exile", 0.5, 2, oEnemyPoison},
        {"Exile", 9.5, 1, oEnemyFire},
        {"Garden", 0.5, 0, -1},
    };
    Place(oPlayer, 20, 200);
    ASSERT_TRUE(StartAt());
    CInstance* maker = players.at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        current_area_name(global) = c.area;
        h.QueueRandom({c.roll});
        const Value made = instance_create(maker, maker, 300, 100, oStatueEnemy);
        CInstance* s = h.Find(made.Int());
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(style(s).Real(), c.style);
        if (c.cloud >= 0) {
            EXPECT_DOUBLE_EQ(attack_obj(s).Real(), c.cloud);
        }
        EXPECT_DOUBLE_EQ(step(s).Real(), -100);
        EXPECT_DOUBLE_EQ(hp(s).Real(), 6);
        EXPECT_DOUBLE_EQ(alert(s).Real(), 0);
        // The jumping kind makes no roll: the queued draw is still there.
        if (c.style == 0) {
            EXPECT_DOUBLE_EQ(random(1).Real(), c.roll);
        }
    }
}

// It wakes with a charge effect when the player comes within 30 pixels or it is struck.
TEST_F(Statue, ItWakesWhenThePlayerComesNearOrItIsStruck) {
    struct Case {
        int32_t x; // the player stands at 300
        bool struck;
        double alert;
    };
    const Case cases[] = {{325, false, 1}, {271, false, 1}, {335, false, 0}, {500, true, 1}};
    Floor(200);
    for (const Case& c : cases)
        Place(oStatueEnemy, c.x, 200);
    Place(oPlayer, 300, 200);
    ASSERT_TRUE(StartAt());
    for (const Case& c : cases)
        if (c.struck) Strike(StatueAt(c.x));
    h.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* s = StatueAt(c.x);
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(alert(s).Real(), c.alert);
        size_t effects = 0;
        for (int32_t fx : {chargefx1, chargefxring})
            for (CInstance* e : Of(fx))
                effects += x(e).Real() == c.x - 8 && y(e).Real() == 200 - 32 ? 1 : 0;
        EXPECT_EQ(effects, c.alert == 1 ? 2u : 0u);
    }
    // It wakes once.
    h.Step(5);
    EXPECT_EQ(Count(chargefx1), 3u);
}

// The wind-up tilts, the leap at 7 toward the player, braking from 11, and one thud with
// dust and a shake on landing.
TEST_F(Statue, ItTiltsLeapsAtThePlayerAndLandsWithOneThud) {
    Floor(200);
    PlaceAwake(300, 200, -11);
    Place(oPlayer, 100, 200); // on its left: it faces 1
    ASSERT_TRUE(StartAt());
    CInstance* s = StatueAt(300);
    ASSERT_NE(s, nullptr);
    h.Step(); // -10
    std::vector<ScriptCall> tweens = TweensOf(s);
    ASSERT_EQ(tweens.size(), 1u);
    EXPECT_DOUBLE_EQ(tweens[0].args[1], 5);
    EXPECT_DOUBLE_EQ(tweens[0].args[2], 30);
    EXPECT_DOUBLE_EQ(tweens[0].args[4], tweenAngle2);
    h.Step(10);
    EXPECT_GT(std::abs(angle(s).Real()), 0.5); // the tween writes `angle`
    h.Step(5);                                 // 5: the tilt the other way
    tweens = TweensOf(s);
    ASSERT_EQ(tweens.size(), 2u);
    EXPECT_DOUBLE_EQ(tweens[1].args[1], -1);
    EXPECT_DOUBLE_EQ(tweens[1].args[2], 30);
    EXPECT_EQ(Played(sndStatueJump), 0u);
    h.Step(2); // 7: the leap
    EXPECT_EQ(Played(sndStatueJump), 1u);
    EXPECT_DOUBLE_EQ(x_vel(s).Real(), -5.5);
    EXPECT_LT(y_vel(s).Real(), -1.5);
    EXPECT_DOUBLE_EQ(mask_index(s).Real(), sStatueEnemyMask2);
    h.Step(3); // 10: no braking yet
    EXPECT_DOUBLE_EQ(x_vel(s).Real(), -5.5);
    h.Step(); // 11
    EXPECT_NEAR(x_vel(s).Real(), -5.1, 1e-9);
    h.Step();
    EXPECT_NEAR(x_vel(s).Real(), -4.7, 1e-9);
    const int landed = StepUntil([&] { return Played(sndStatueLand) > 0; }, 60);
    ASSERT_GT(landed, 0);
    EXPECT_EQ(Count(oSmokeCloud), 5u);
    for (CInstance* dust : Of(oSmokeCloud)) {
        EXPECT_DOUBLE_EQ(y(dust).Real(), y(s).Real());
        EXPECT_LE(std::abs(x(dust).Real() - x(s).Real()), 16);
    }
    EXPECT_DOUBLE_EQ(flag(s).Real(), 1);
    EXPECT_DOUBLE_EQ(alarm(s)[0].Real(), 30);
    bool shook = false;
    for (const ScriptCall& c : CallsOf("shakeScreen"))
        shook = shook || (c.self == id(s).Real() && c.args.at(0) == 15);
    EXPECT_TRUE(shook);
    h.Step(30);
    EXPECT_DOUBLE_EQ(flag(s).Real(), 0);
    EXPECT_EQ(Played(sndStatueLand), 1u);
    // The tilt back to upright at 25.
    tweens = TweensOf(s);
    ASSERT_EQ(tweens.size(), 3u);
    EXPECT_DOUBLE_EQ(tweens[2].args[1], 0);
    EXPECT_DOUBLE_EQ(tweens[2].args[2], 10);
    EXPECT_DOUBLE_EQ(mask_index(s).Real(), sStatueEnemyMask);
}

// Without a player there is no leap at 7; the cycle goes on to its end.
TEST_F(Statue, WithoutAPlayerTheLeapIsSkippedAndTheCycleGoesOn) {
    Floor(200);
    PlaceAwake(300, 200, 6);
    ASSERT_TRUE(StartAt());
    CInstance* s = StatueAt(300);
    ASSERT_NE(s, nullptr);
    h.Step(); // 7
    EXPECT_EQ(Played(sndStatueJump), 0u);
    EXPECT_DOUBLE_EQ(x_vel(s).Real(), 0);
    EXPECT_DOUBLE_EQ(mask_index(s).Real(), sStatueEnemyMask);
    h.Step(113); // 120: the jumping kind starts over
    EXPECT_DOUBLE_EQ(step(s).Real(), -100);
    EXPECT_EQ(Played(sndStatueLand), 0u);
}

// A jumping statue leaps every 220 steps, a breathing one every 420; each leap thuds.
TEST_F(Statue, TheCyclesLastTwoHundredTwentyOrFourHundredTwentySteps) {
    struct Case {
        double style;
        int period;
    };
    const Case cases[] = {{0, 220}, {1, 420}, {2, 420}};
    int32_t row = 60;
    for (const Case& c : cases) {
        Floor(row);
        PlaceAwake(500, row, 0, c.style);
        row += 100;
    }
    Place(oPlayer, 20, 400);
    ASSERT_TRUE(StartAt());
    std::vector<std::vector<int>> leaps(std::size(cases));
    for (int frame = 1; frame <= 860; ++frame) {
        h.Step();
        for (size_t i = 0; i < std::size(cases); ++i) {
            CInstance* s = StatueAt(500, 60 + 100.0 * static_cast<double>(i));
            if (step(s) == 7) leaps[i].push_back(frame);
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].style);
        ASSERT_GE(leaps[i].size(), 2u);
        EXPECT_EQ(leaps[i][0], 7);
        EXPECT_EQ(leaps[i][1] - leaps[i][0], cases[i].period);
    }
    // Fire from the fire kind only, poison from the poison kind only: 28 clouds a breath.
    for (int32_t cloud : {oEnemyFire, oEnemyPoison}) {
        const std::vector<CInstance*> made = Of(cloud);
        EXPECT_EQ(made.size(), 56u);
        for (CInstance* c : made)
            EXPECT_DOUBLE_EQ(parent(c).Real(),
                             id(StatueAt(500, cloud == oEnemyFire ? 160 : 260)).Real());
    }
    EXPECT_EQ(Played(sndStatueLand), 4u + 2u + 2u);
}

// One cloud every 5 steps from 181 to 316 out of its front at 0.75 pixels a step; a hit
// ends the breath.
TEST_F(Statue, ItBreathesCloudsOutOfItsFrontUntilStruck) {
    struct Case {
        double facing, ahead;
    };
    const Case cases[] = {{1, 180}, {-1, 0}};
    Floor(100);
    Floor(200);
    PlaceAwake(300, 100, 180, 1, cases[0].facing);
    PlaceAwake(300, 200, 180, 1, cases[1].facing);
    Place(oPlayer, 20, 400);
    ASSERT_TRUE(StartAt());
    h.QueueRandom({6, 2, 1, 4}); // per cloud: spread up, then down
    h.Step();                    // 181
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const double ys = 100 + 100.0 * static_cast<double>(i);
        CInstance* s = StatueAt(300, ys);
        ASSERT_NE(s, nullptr);
        size_t found = 0;
        for (CInstance* c : Of(oEnemyFire)) {
            if (std::abs(y(c).Real() - (ys - 32)) > 1) continue;
            ++found;
            // Made there, and moved once by its motion since.
            EXPECT_NEAR(x(c).Real(), 300 - 8 * cases[i].facing, 0.76);
            EXPECT_NEAR(speed(c).Real(), 0.75, 1e-6);
            const double spread = std::remainder(direction(c).Real() - cases[i].ahead, 360);
            EXPECT_LE(std::abs(spread), 8);
            EXPECT_GT(std::abs(spread), 0.5); // the queued draws, not the plain heading
        }
        EXPECT_EQ(found, 1u);
    }
    h.Step(4);
    EXPECT_EQ(Count(oEnemyFire), 2u);
    h.Step(131); // 316
    EXPECT_EQ(Count(oEnemyFire), 56u);
    h.Step(4); // 320: over
    EXPECT_DOUBLE_EQ(step(StatueAt(300, 100)).Real(), -100);
    // Struck during a breath it stops and starts over.
    CInstance* s = StatueAt(300, 200);
    step(s) = 200;
    h.Step(2);
    const size_t before = Count(oEnemyFire);
    Strike(s);
    h.Step();
    EXPECT_DOUBLE_EQ(step(s).Real(), -100);
    EXPECT_DOUBLE_EQ(angle(s).Real(), 0);
    h.Step(100);
    EXPECT_EQ(Count(oEnemyFire), before);
}

// Each stagger chips 5 pieces off on the step its freeze is 14; death bursts into 10.
TEST_F(Statue, StaggersChipFivePiecesAndDeathTen) {
    Floor(200);
    Place(oStatueEnemy, 300, 200);
    Place(oPlayer, 20, 200);
    ASSERT_TRUE(StartAt());
    CInstance* s = StatueAt(300);
    ASSERT_NE(s, nullptr);
    Strike(s);
    h.Step();
    EXPECT_DOUBLE_EQ(freeze(s).Real(), 14);
    EXPECT_EQ(Count(oStatuePieceProp), 5u);
    for (CInstance* p : Of(oStatuePieceProp)) {
        EXPECT_DOUBLE_EQ(x(p).Real(), 300);
        EXPECT_DOUBLE_EQ(y(p).Real(), 200 - 32);
    }
    EXPECT_DOUBLE_EQ(step(s).Real(), -100);
    h.Step(20);
    EXPECT_EQ(Count(oStatuePieceProp), 5u);
    Strike(s);
    h.Step();
    EXPECT_EQ(Count(oStatuePieceProp), 10u);
    h.Step(20);
    hp(s) = 0;
    h.Step();
    EXPECT_EQ(Count(oStatueEnemy), 0u);
    EXPECT_EQ(Count(oStatuePieceProp), 20u);
}

// With maxhp 5 the look cracks at 3 and again at 2, and never mends.
TEST_F(Statue, TheLookCracksAsItLosesHitPointsAndNeverMends) {
    Floor(200);
    Place(oStatueEnemy, 300, 200);
    Place(oPlayer, 20, 200);
    ASSERT_TRUE(StartAt());
    CInstance* s = StatueAt(300);
    ASSERT_NE(s, nullptr);
    ASSERT_DOUBLE_EQ(maxhp(s).Real(), 5);
    const double frames[][2] = {{6, 0}, {5, 0}, {4, 0}, {3, 1}, {2, 2}, {1, 2}, {3, 2}, {6, 2}};
    for (const auto& [points, expected] : frames) {
        SCOPED_TRACE(points);
        hp(s) = points;
        h.Step();
        EXPECT_DOUBLE_EQ(frame(s).Real(), expected);
    }
}

} // namespace
