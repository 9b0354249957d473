// The bomb-throwing bakman: what each colour throws and how, its cycle of idling, walking
// and throwing, hits cutting a throw short, standing still, the palette row, the walk's
// direction by room, the rare golden roll and the room's edges.
#include "FoeRoomGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var attribute("attribute"), still("still"), step("step"), step2("step2"), can_atk("can_atk"),
    current_pal("current_pal"), full("full"), rdm("rdm"), image_speed("image_speed"),
    room_width("room_width");

class Bakman : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oBakBomb, oFxGolden});
        Solid(0, 216, 40, 1); // the floor: feet at y 216
    }
    // A bakman standing on the floor at `x` (its origin is at its feet), `code` run as its
    // creation code.
    void PlaceBakman(int32_t x, RunnerHarness::Code code = nullptr) {
        if (code)
            PlaceWith(oBakman, x, kFeet, std::move(code));
        else
            Place(oBakman, x, kFeet);
    }
    static constexpr int32_t kFeet = 216;
    CInstance* First() {
        const std::vector<CInstance*> all = Of(oBakman);
        return all.empty() ? nullptr : all[0];
    }
    // Steps until the bakman shows `sprite`; the frames it took.
    int StepUntilSprite(CInstance* b, double sprite, int limit) {
        return StepUntil([&] { return sprite_index(b).Real() == sprite; }, limit);
    }
};

TEST_F(Bakman, EachColourThrowsItsBombsFromTheHandOnTheFirstFreeStep) {
    struct Case {
        const char* attribute;
        int32_t x; // the player stands at 160
        size_t bombs;
        double full, facing;
    };
    const Case cases[] = {
        {"vanilla", 40, 1, 1, 1},
        {"green", 100, 1, 0, 1},
        {"vanilla", 220, 1, 1, -1},
        {"golden", 280, 10, 0, -1},
    };
    Place(oPlayer, 160, 200);
    for (const Case& c : cases) {
        const std::string colour = c.attribute;
        PlaceBakman(c.x, [colour](CInstance* self, CInstance*) { attribute(self) = colour.c_str(); });
    }
    ASSERT_TRUE(StartAt());
    const std::vector<CInstance*> bakmen = Of(oBakman);
    ASSERT_EQ(bakmen.size(), std::size(cases));
    h.Step();
    // The first free step starts the throw, facing the player.
    for (size_t i = 0; i < bakmen.size(); ++i) {
        SCOPED_TRACE(cases[i].x);
        EXPECT_DOUBLE_EQ(sprite_index(bakmen[i]).Real(), sBakmanThrow);
        EXPECT_DOUBLE_EQ(facing(bakmen[i]).Real(), cases[i].facing);
        EXPECT_DOUBLE_EQ(x_vel(bakmen[i]).Real(), 0);
    }
    EXPECT_EQ(Count(oBakBomb), 0u);
    // The bombs leave at frame 7, all in one step.
    const int frames = StepUntil([&] { return Count(oBakBomb) > 0; }, 60);
    EXPECT_GT(frames, 30);
    const std::vector<CInstance*> bombs = Of(oBakBomb);
    EXPECT_EQ(bombs.size(), 13u);
    for (size_t i = 0; i < bakmen.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.x);
        EXPECT_GE(image_index(bakmen[i]).Real(), 7 - 1e-6);
        EXPECT_LT(image_index(bakmen[i]).Real(), 7.5);
        EXPECT_DOUBLE_EQ(can_atk(bakmen[i]).Real(), 0);
        const double handX = c.x + 4 * c.facing;
        std::vector<double> speeds;
        for (CInstance* bomb : bombs) {
            if (x(bomb).Real() != handX) continue;
            EXPECT_DOUBLE_EQ(y(bomb).Real(), kFeet - 16);
            EXPECT_DOUBLE_EQ(full(bomb).Real(), c.full);
            const double speed = x_vel(bomb).Real() * c.facing;
            EXPECT_GT(speed, 1.5);
            EXPECT_LE(speed, 2.5);
            EXPECT_GE(y_vel(bomb).Real(), -3);
            EXPECT_LT(y_vel(bomb).Real(), -2.5);
            speeds.push_back(speed);
        }
        EXPECT_EQ(speeds.size(), c.bombs);
        // Each of the golden fan has its own rolls.
        if (speeds.size() > 1) {
            EXPECT_NE(speeds[0], speeds[1]);
        }
    }
    // One sound per thrower, the golden fan's included.
    EXPECT_EQ(Played(sndThrow2), 4u);
    // One release per throw.
    h.Step(5);
    EXPECT_EQ(Count(oBakBomb), 13u);
    EXPECT_EQ(Played(sndThrow2), 4u);
}

TEST_F(Bakman, TheRollsGiveTheBombsSpeed) {
    Place(oPlayer, 300, 200);
    // Posed at frame 7 of a throw already: the first step releases.
    for (int32_t at : {100, 200})
        PlaceBakman(at, [](CInstance* self, CInstance*) {
            sprite_index(self) = sBakmanThrow;
            image_index(self) = 7;
        });
    ASSERT_TRUE(StartAt());
    // Per bakman: the spread of x_vel, then the lift of y_vel.
    h.QueueRandom({0, 0, 0.75, 0.25});
    h.Step();
    const std::vector<CInstance*> bombs = Of(oBakBomb);
    ASSERT_EQ(bombs.size(), 2u);
    EXPECT_DOUBLE_EQ(x_vel(bombs[0]).Real(), 2.5);
    EXPECT_DOUBLE_EQ(y_vel(bombs[0]).Real(), -3);
    EXPECT_DOUBLE_EQ(x_vel(bombs[1]).Real(), 1.75);
    EXPECT_DOUBLE_EQ(y_vel(bombs[1]).Real(), -2.75);
}

TEST_F(Bakman, AThrowOutOfViewIsSilentButStillThrows) {
    Place(oPlayer, 300, 200);
    PlaceBakman(500); // the view shows x 0 .. 320
    ASSERT_TRUE(StartAt());
    StepUntil([&] { return Count(oBakBomb) > 0; }, 60);
    EXPECT_EQ(Count(oBakBomb), 1u);
    EXPECT_EQ(Played(sndThrow2), 0u);
}

TEST_F(Bakman, AfterAThrowItIdlesWalksAndThrowsAgain220StepsAfterTheAnimationEnds) {
    Place(oPlayer, 300, 200);
    PlaceBakman(100);
    ASSERT_TRUE(StartAt());
    CInstance* b = First();
    // The animation's end sets the count back to -100 before the step counts the frame.
    ASSERT_GT(StepUntilSprite(b, sBakmanIdle, 80), 0);
    EXPECT_DOUBLE_EQ(step(b).Real(), -99);
    EXPECT_NEAR(image_speed(b).Real(), 0.1, 1e-6);
    // 130 steps of idling, then the walk.
    EXPECT_EQ(1 + StepUntilSprite(b, sBakmanWalk, 400), 130);
    EXPECT_DOUBLE_EQ(std::abs(x_vel(b).Real()), 0.25);
    EXPECT_DOUBLE_EQ(can_atk(b).Real(), 1);
    // 90 steps of walking, then the next throw.
    EXPECT_EQ(StepUntilSprite(b, sBakmanThrow, 400), 90);
    EXPECT_DOUBLE_EQ(x_vel(b).Real(), 0);
    StepUntil([&] { return Count(oBakBomb) == 2; }, 60);
    EXPECT_EQ(Count(oBakBomb), 2u);
}

TEST_F(Bakman, WithoutAPlayerItNeverWalksNorThrows) {
    PlaceBakman(100);
    ASSERT_TRUE(StartAt());
    CInstance* b = First();
    h.Step(300);
    EXPECT_DOUBLE_EQ(step(b).Real(), 119 + 300);
    EXPECT_DOUBLE_EQ(sprite_index(b).Real(), sBakmanIdle);
    EXPECT_EQ(Count(oBakBomb), 0u);
}

TEST_F(Bakman, AHitBeforeFrame7ReleasesNothingAndRestartsTheCycle) {
    Place(oPlayer, 300, 200);
    PlaceBakman(100);
    ASSERT_TRUE(StartAt());
    CInstance* b = First();
    StepUntil([&] { return image_index(b).Real() >= 5; }, 60);
    Strike(b);
    ASSERT_GT(freeze(b).Real(), 0);
    h.Step();
    EXPECT_DOUBLE_EQ(step(b).Real(), 0);
    EXPECT_DOUBLE_EQ(can_atk(b).Real(), 1);
    EXPECT_DOUBLE_EQ(sprite_index(b).Real(), sBakmanHit);
    // Held at 0 while frozen and hurt; the throw's frame 7 passes without a bomb.
    for (int held = 0; held < 200; ++held) {
        h.Step();
        if (hurt(b).Real() == 0 && freeze(b).Real() == 0) break;
        EXPECT_DOUBLE_EQ(step(b).Real(), 0);
    }
    EXPECT_EQ(Count(oBakBomb), 0u);
    // That was the first free step of a fresh cycle: walk at the 30th, throw at the 120th.
    EXPECT_DOUBLE_EQ(step(b).Real(), 1);
    EXPECT_EQ(1 + StepUntilSprite(b, sBakmanWalk, 200), 30);
    EXPECT_EQ(StepUntilSprite(b, sBakmanThrow, 200), 90);
    EXPECT_EQ(Count(oBakBomb), 0u);
    StepUntil([&] { return Count(oBakBomb) > 0; }, 60);
    EXPECT_EQ(Count(oBakBomb), 1u);
}

TEST_F(Bakman, WhileHurtItSlidesToAStop) {
    Place(oPlayer, 300, 200);
    PlaceBakman(100);
    ASSERT_TRUE(StartAt());
    CInstance* b = First();
    Strike(b); // knocked back at 1.125 away from the box
    const double knocked = x_vel(b).Real();
    ASSERT_NE(knocked, 0);
    // Frozen: no slowing and no moving.
    const double frozenAt = x(b).Real();
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(b).Real(), knocked);
    EXPECT_DOUBLE_EQ(x(b).Real(), frozenAt);
    StepUntil([&] { return freeze(b).Real() == 0; }, 30);
    const double before = x_vel(b).Real();
    h.Step();
    EXPECT_NEAR(std::abs(x_vel(b).Real()), std::abs(before) - 0.02, 1e-9);
    EXPECT_NE(x(b).Real(), frozenAt);
}

TEST_F(Bakman, AStillBakmanThrowsOnTheSameCycleWithoutMoving) {
    Place(oPlayer, 300, 200);
    PlaceBakman(100, [](CInstance* self, CInstance*) { still(self) = 1; });
    ASSERT_TRUE(StartAt());
    CInstance* b = First();
    ASSERT_GT(StepUntilSprite(b, sBakmanIdle, 80), 0);
    // At step 30 it rolls and faces the player but does not walk.
    h.Step(129);
    EXPECT_DOUBLE_EQ(step(b).Real(), 30);
    EXPECT_DOUBLE_EQ(facing(b).Real(), 1);
    EXPECT_NE(rdm(b).Real(), 0);
    EXPECT_DOUBLE_EQ(sprite_index(b).Real(), sBakmanIdle);
    StepUntil([&] { return Count(oBakBomb) == 2; }, 200);
    EXPECT_EQ(Count(oBakBomb), 2u);
    EXPECT_DOUBLE_EQ(x(b).Real(), 100);
}

TEST_F(Bakman, ThePaletteRowFollowsTheColourOnlyWithALightingController) {
    struct Case {
        const char* attribute;
        double lit;
    };
    const Case cases[] = {{"vanilla", 1}, {"green", 2}, {"golden", 3}, {"purple", 0}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string colour = cases[i].attribute;
        PlaceBakman(40 + 60 * static_cast<int32_t>(i),
                    [colour](CInstance* self, CInstance*) { attribute(self) = colour.c_str(); });
    }
    ASSERT_TRUE(StartAt());
    const std::vector<CInstance*> bakmen = Of(oBakman);
    ASSERT_EQ(bakmen.size(), std::size(cases));
    h.Step();
    for (CInstance* b : bakmen)
        EXPECT_DOUBLE_EQ(current_pal(b).Real(), 0);
    // The room gets its lighting controller.
    instance_create(bakmen[0], bakmen[0], 0, 0, oLightingController);
    h.Step();
    for (size_t i = 0; i < bakmen.size(); ++i) {
        SCOPED_TRACE(cases[i].attribute);
        EXPECT_DOUBLE_EQ(current_pal(bakmen[i]).Real(), cases[i].lit);
    }
}

// Rolls of the walk (ceil(random(3))) queued per bakman, in list order.
class BakmanWalk : public Bakman {
  protected:
    struct Case {
        int32_t x; // the player stands at 160
        double roll, x_vel;
    };
    void Walk(int32_t roomIndex, const std::vector<Case>& cases) {
        Place(oPlayer, 160, 200);
        for (const Case& c : cases)
            PlaceBakman(c.x, [](CInstance* self, CInstance*) { step(self) = 28; });
        ASSERT_TRUE(StartAt(roomIndex));
        const std::vector<CInstance*> bakmen = Of(oBakman);
        ASSERT_EQ(bakmen.size(), cases.size());
        h.Step();
        std::vector<double> rolls;
        for (const Case& c : cases)
            rolls.push_back(c.roll - 0.5); // ceil gives the roll
        h.QueueRandom(rolls);
        h.Step();
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].x);
            EXPECT_DOUBLE_EQ(step(bakmen[i]).Real(), 30);
            EXPECT_DOUBLE_EQ(rdm(bakmen[i]).Real(), cases[i].roll);
            EXPECT_DOUBLE_EQ(x_vel(bakmen[i]).Real(), cases[i].x_vel);
            EXPECT_DOUBLE_EQ(facing(bakmen[i]).Real(), cases[i].x_vel > 0 ? 1 : -1);
            EXPECT_DOUBLE_EQ(sprite_index(bakmen[i]).Real(), sBakmanWalk);
            EXPECT_DOUBLE_EQ(can_atk(bakmen[i]).Real(), 1);
        }
    }
};

TEST_F(BakmanWalk, OutsideTheCellsItGoesRightOnOneOrTwoAndLeftOnThree) {
    Walk(0, {{40, 3, -0.25}, {100, 1, 0.25}, {220, 2, 0.25}, {280, 3, -0.25}});
}

TEST_F(BakmanWalk, InTheCellsItAlwaysHeadsForThePlayer) {
    Walk(rmCells17, {{40, 3, 0.25}, {100, 1, 0.25}, {220, 1, -0.25}, {280, 2, -0.25}});
}

TEST_F(Bakman, InTheGardenTheFirstStepMayTurnAnyBakmanGolden) {
    const char* colours[] = {"vanilla", "green", "vanilla"};
    for (int32_t i = 0; i < 3; ++i) {
        const std::string placed = colours[i];
        PlaceBakman(40 + 80 * i,
                    [placed](CInstance* self, CInstance*) { attribute(self) = placed.c_str(); });
    }
    ASSERT_TRUE(StartAt(rmGarden03));
    const std::vector<CInstance*> bakmen = Of(oBakman);
    ASSERT_EQ(bakmen.size(), 3u);
    // Lucky, its first sparkle's four rolls; lucky, four rolls; unlucky.
    h.QueueRandom({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2});
    h.Step();
    EXPECT_STREQ(attribute(bakmen[0]).Get().Text(), "golden");
    EXPECT_STREQ(attribute(bakmen[1]).Get().Text(), "golden");
    EXPECT_STREQ(attribute(bakmen[2]).Get().Text(), "vanilla");
    EXPECT_EQ(Count(oFxGolden), 2u);
    // No roll after the first step.
    h.QueueRandom({1, 1, 1});
    h.Step(20);
    EXPECT_STREQ(attribute(bakmen[2]).Get().Text(), "vanilla");
}

TEST_F(Bakman, OutsideTheGardenNoBakmanTurnsGolden) {
    PlaceBakman(100, [](CInstance* self, CInstance*) { attribute(self) = "green"; });
    ASSERT_TRUE(StartAt());
    h.QueueRandom({1});
    h.Step();
    EXPECT_STREQ(attribute(First()).Get().Text(), "green");
    EXPECT_EQ(Count(oFxGolden), 0u);
}

TEST_F(Bakman, AGoldenBakmanSparklesEvery15StepsAroundItsHead) {
    PlaceBakman(100, [](CInstance* self, CInstance*) { attribute(self) = "golden"; });
    PlaceBakman(200); // vanilla: no sparkle
    ASSERT_TRUE(StartAt());
    // y rolls before x: down, up, right, left.
    h.QueueRandom({6, 1, 5, 2});
    h.Step();
    const std::vector<CInstance*> first = Of(oFxGolden);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_DOUBLE_EQ(x(first[0]).Real(), 100 + 5 - 2);
    EXPECT_DOUBLE_EQ(y(first[0]).Real(), kFeet - 16 + 6 - 1);
    h.Step(14);
    EXPECT_EQ(Count(oFxGolden), 1u);
    h.Step();
    EXPECT_EQ(Count(oFxGolden), 2u);
    h.Step(15);
    EXPECT_EQ(Count(oFxGolden), 3u);
}

TEST_F(Bakman, ItIsKeptInsideTheRoom) {
    struct Case {
        int32_t placed;
        double kept;
    };
    const Case cases[] = {{-12, 0}, {300, 300}, {636, 640 - 8}};
    for (const Case& c : cases)
        PlaceBakman(c.placed);
    ASSERT_TRUE(StartAt());
    h.Step();
    const std::vector<CInstance*> bakmen = Of(oBakman);
    ASSERT_EQ(bakmen.size(), std::size(cases));
    for (size_t i = 0; i < bakmen.size(); ++i)
        EXPECT_DOUBLE_EQ(x(bakmen[i]).Real(), cases[i].kept) << cases[i].placed;
}

} // namespace
