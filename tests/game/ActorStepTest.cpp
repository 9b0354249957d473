// The walking actors' collision step: sub-pixel accumulators, rises and slopes, landing,
// and the water surface.
#include "ActorGame.h"

#include <map>

using namespace vtl;

namespace {

// Runs one or more actors through the physics script in a small room and compares their positions,
// remainders and contact flags with worked-out values. The create hook seeds an instance and
// records its pointer, the step hook runs the script, and the checks read the instance after the
// last step. Where a test has a table of cases, the number of actors recorded so far picks the
// row, so actors must be placed in the order of the rows. Objects are added and placed before
// Boot, and steps follow it.
const Var x("x"), y("y"), id("id"), parent("parent"), x_vel("x_vel"), y_vel("y_vel"), x_spd("x_spd"),
    y_spd("y_spd"), x_previous("x_previous"), x_meeting("x_meeting"), y_meeting("y_meeting"),
    meeting("meeting"), moving("moving"), x_moving("x_moving"), underwater("underwater"),
    gsloped("gsloped"), platform_ignore("platform_ignore"), sloped("sloped");

using ActorStep = ActorGame;

TEST_F(ActorStep, HalfAPixelPerStepMovesEveryOtherStep) {
    struct Case {
        double x_vel;
        std::vector<double> moves, remainders;
    };
    // The speed is added to the remainder and the sum is rounded to whole pixels, a half going
    // toward positive x. 0.5 moves 1 and leaves -0.5, and the next step sums to 0. -0.5 moves 0
    // and is kept, and the next step sums to -1, which moves one pixel left.
    const Case cases[] = {
        {0.5, {1, 0, 1, 0}, {-0.5, 0, -0.5, 0}},
        {-0.5, {0, -1, 0, -1}, {-0.5, 0, -0.5, 0}},
    };
    std::vector<CInstance*> actors;
    std::map<CInstance*, std::vector<double>> moves, remainders;
    int32_t actor = AddActor(
        [&](CInstance* self, CInstance*) {
            // The size is read before this actor is added, so the first actor takes row 0 and the
            // second row 1.
            x_vel(self) = cases[actors.size()].x_vel;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) {
            Call(vtl_Script_stepPhysics, self, other);
            Call(vtl_Script_stepGravity, self, other);
            // Taken inside the step event, so that each step leaves one entry; reading after
            // Step(4) would show only the last move.
            moves[self].push_back(x(self).Real() - x_previous(self).Real());
            remainders[self].push_back(x_spd(self).Real());
        });
    Row(oSolid, 0, 640, 200);
    Place(actor, 100, 200);
    Place(actor, 400, 200);
    ASSERT_TRUE(Boot());
    h.Step(4);
    ASSERT_EQ(actors.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(moves[actors[i]], cases[i].moves) << "x_vel " << cases[i].x_vel;
        EXPECT_EQ(remainders[actors[i]], cases[i].remainders) << "x_vel " << cases[i].x_vel;
        // Gravity ran in every step, yet the floor held the actor at its starting height.
        EXPECT_DOUBLE_EQ(y(actors[i]).Real(), 200);
    }
}

TEST_F(ActorStep, OnePixelRisesAndSlopesAreClimbedTwoPixelsBlock) {
    struct Case {
        const char* what;
        double x_vel;
        // A speed of 2.5 rounds to 3 pixels and leaves -0.5. On the slope 1 is cut to 0.65, which
        // still rounds to one pixel and leaves 0.65 - 1 = -0.35. A blocked move leaves no
        // remainder.
        double x, y, x_spd, x_meeting, meeting, moving, x_moving;
    };
    // Each actor starts at (100, floor) with moving and x_moving set, and takes one step.
    const Case cases[] = {
        {"one-pixel rise", 2.5, 103, 99, -0.5, 0, 0, 1, 1},
        {"two-pixel rise", 2.5, 100, 200, 0, 1, 1, 0, 0},
        {"slope from its low side", 1, 101, 299, 0.65 - 1, 0, 0, 1, 1},
    };
    std::vector<CInstance*> actors;
    int32_t actor = AddActor(
        [&](CInstance* self, CInstance*) {
            x_vel(self) = cases[actors.size()].x_vel;
            // Set beforehand, so that the blocked actor passes only if the script clears both
            // flags.
            moving(self) = 1;
            x_moving(self) = 1;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepPhysics, self, other); });
    Row(oSolid, 0, 640, 100);
    // At x 100 the mask ends at column 107, so column 108 is met by the very first pixel of the
    // move.
    Place(oSolid, 108, 99);  // top one pixel above the floor
    Place(actor, 100, 100);
    Row(oSolid, 0, 640, 200);
    Place(oSolid, 108, 198); // two pixels
    Place(actor, 100, 200);
    Row(oSolid, 0, 640, 300);
    Place(oSlopeR, 108, 284); // rises one pixel per column to the right
    Place(actor, 100, 300);
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_EQ(actors.size(), std::size(cases));
    for (size_t i = 0; i < actors.size(); ++i) {
        const Case& c = cases[i];
        CInstance* a = actors[i];
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(x(a).Real(), c.x);
        EXPECT_DOUBLE_EQ(y(a).Real(), c.y);
        // 0.65 has no exact binary form, so the remainder is compared with a tolerance.
        EXPECT_NEAR(x_spd(a).Real(), c.x_spd, 1e-12);
        EXPECT_DOUBLE_EQ(x_meeting(a).Real(), c.x_meeting);
        EXPECT_DOUBLE_EQ(meeting(a).Real(), c.meeting);
        EXPECT_DOUBLE_EQ(moving(a).Real(), c.moving);
        EXPECT_DOUBLE_EQ(x_moving(a).Real(), c.x_moving);
    }
}

TEST_F(ActorStep, AFallStopsWithTheMaskOnTheSolid) {
    CInstance* actor = nullptr;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            actor = self;
            y_vel(self) = 5;
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepPhysics, self, other); });
    Row(oSolid, 0, 640, 200);
    // Three pixels above the floor with a speed of 5: the actor falls 3 pixels to y 200, where its
    // mask ends at row 199, directly above the solid.
    Place(object, 100, 197);
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_NE(actor, nullptr);
    EXPECT_DOUBLE_EQ(y(actor).Real(), 200);
    EXPECT_DOUBLE_EQ(y_meeting(actor).Real(), 1);
    EXPECT_DOUBLE_EQ(meeting(actor).Real(), 1);
    EXPECT_DOUBLE_EQ(y_spd(actor).Real(), 0); // the blocked remainder 2 is dropped
}

TEST_F(ActorStep, EnteringWaterSplashesOnceAndSlowsTheFall) {
    std::vector<CInstance*> actors;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            if (actors.empty()) {
                y_vel(self) = 5; // from the air
            } else {
                y_vel(self) = 0.5; // already deep in the water
                // Remainder and speed add up to 1, so this actor also moves a whole pixel in its
                // step, but without crossing the surface.
                y_spd(self) = 0.5;
            }
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepPhysics, self, other); });
    for (int32_t col : {92, 392})
        for (int32_t row : {300, 316, 332}) Place(oWater, col, row);
    // The mask's lowest row is 296 here, above the water's top row 300; five pixels down it is
    // 301, so the surface is crossed within one step. The other actor starts with rows 314 to 329,
    // all below the surface.
    Place(object, 100, 297);
    Place(object, 400, 330);
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_EQ(actors.size(), 2u);
    std::vector<CInstance*> splashes = h.Instances(oFxSplash);
    // A single splash for two actors: the one that was already deep makes none.
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_DOUBLE_EQ(y(splashes[0]).Real(), 300);
    EXPECT_DOUBLE_EQ(x(splashes[0]).Real(), 100);
    EXPECT_DOUBLE_EQ(parent(splashes[0]).Real(), id(actors[0]).Real());
    // The fall of this step keeps its full length, 297 + 5 = 302; the cut from 5 to 2 shows only
    // in the speed left for later steps.
    EXPECT_DOUBLE_EQ(y(actors[0]).Real(), 302);
    EXPECT_DOUBLE_EQ(y_vel(actors[0]).Real(), 2);
    EXPECT_DOUBLE_EQ(y_vel(actors[1]).Real(), 0.5);
    for (CInstance* a : actors) EXPECT_DOUBLE_EQ(underwater(a).Real(), 1);
    EXPECT_TRUE(h.Instances(oFxSplashAlt).empty());
}

TEST_F(ActorStep, LeavingWaterUpwardsSplashesAndAJumpGetsItsFullSpeed) {
    struct Case {
        double y_vel, y_spd, y_vel_after;
    };
    // The first row is the jump, whose speed is raised on leaving; the second is a slow rise that
    // keeps its speed. -0.5 alone would round to no move, so the remainder -0.5 makes it a full
    // pixel.
    const Case cases[] = {{-1.85, 0, -2.5}, {-0.5, -0.5, -0.5}};
    std::vector<CInstance*> actors;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            const Case& c = cases[actors.size()];
            y_vel(self) = c.y_vel;
            y_spd(self) = c.y_spd;
            // Both actors start as already under water, so that coming out is a change of state.
            underwater(self) = 1;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepPhysics, self, other); });
    for (int32_t col : {92, 392}) Place(oWater, col, 300);
    Place(object, 100, 301); // the lowest row of the mask just inside the water
    Place(object, 400, 301);
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_EQ(actors.size(), 2u);
    std::vector<CInstance*> splashes = h.Instances(oFxSplashAlt);
    ASSERT_EQ(splashes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        CInstance* a = actors[i];
        EXPECT_DOUBLE_EQ(y(a).Real(), 300);
        EXPECT_DOUBLE_EQ(y_vel(a).Real(), cases[i].y_vel_after);
        EXPECT_DOUBLE_EQ(underwater(a).Real(), 0);
        int made = 0;
        // Splashes are matched by their parent's id, so the order of the list does not matter.
        // With two splashes in all, one for each actor rules out a double splash.
        for (CInstance* splash : splashes)
            if (parent(splash).Real() == id(a).Real()) {
                ++made;
                EXPECT_DOUBLE_EQ(y(splash).Real(), 300);
            }
        EXPECT_EQ(made, 1);
    }
    EXPECT_TRUE(h.Instances(oFxSplash).empty());
}

TEST_F(ActorStep, ABlockedFallMovesOnWhereTheWallEnds) {
    // Falling beside a wall whose lowest row is the actor's fourth: the horizontal
    // remainder, blocked at first, is spent once the actor has fallen past the wall.
    CInstance* actor = nullptr;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            actor = self;
            x_vel(self) = 0.9;
            x_spd(self) = 0.1; // 1 in all: one pixel right
            y_vel(self) = 5;
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepPhysics, self, other); });
    // The wall begins at column 108, right beside the mask's last column 107. They share rows 184
    // to 187, so after 4 of the 5 pixels of the fall the mask starts at row 188 and the way right
    // is free.
    Place(oSolid, 108, 172); // rows 172 .. 187; the actor's mask starts at row 184
    Place(object, 100, 200);
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_NE(actor, nullptr);
    EXPECT_DOUBLE_EQ(y(actor).Real(), 205);
    EXPECT_DOUBLE_EQ(x(actor).Real(), 101);
    // The contact stays recorded although the pixel was made up later in the same step.
    EXPECT_DOUBLE_EQ(x_meeting(actor).Real(), 1);
}

TEST_F(ActorStep, OneWaySlopesAreClimbedUnlessPlatformsAreIgnored) {
    struct Case {
        double platform_ignore;
        double x, y, gsloped, platform_ignore_after;
    };
    // Three steps at x_vel 1 toward a one-way slope rising to the right: the first pixel
    // climbs at full speed, the next steps at 0.65 (1 + 0.65 + 0.65 = 2.3: two more pixels).
    const Case cases[] = {{0, 103, 197, 1, 0}, {5, 103, 200, 0, 2}};
    std::vector<CInstance*> actors;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            x_vel(self) = 1;
            platform_ignore(self) = cases[actors.size()].platform_ignore;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepPhysics, self, other); });
    for (int32_t floor : {200, 300}) {
        Row(oSolid, 0, 640, floor);
        Place(oGhostSlopeR, 108, floor - 16);
    }
    Place(object, 100, 200);
    Place(object, 100, 300);
    ASSERT_TRUE(Boot());
    h.Step(3);
    ASSERT_EQ(actors.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(x(actors[i]).Real(), cases[i].x);
        // The second actor's floor lies 100 pixels lower, while the table gives both heights for a
        // floor at 200.
        EXPECT_DOUBLE_EQ(y(actors[i]).Real(), cases[i].y + 100 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(gsloped(actors[i]).Real(), cases[i].gsloped);
        EXPECT_DOUBLE_EQ(platform_ignore(actors[i]).Real(), cases[i].platform_ignore_after);
    }
}

TEST_F(ActorStep, ASlopedActorFollowsADescendingSlope) {
    // With platforms ignored only the slope rule can take an actor down: three pixels right
    // along a slope falling one pixel per column take a sloped actor three pixels down.
    struct Case {
        double sloped, y;
    };
    const Case cases[] = {{1, 103}, {0, 100}};
    std::vector<CInstance*> actors;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            x_vel(self) = 1;
            // More than the three steps taken, so platforms stay ignored to the end.
            platform_ignore(self) = 10;
            sloped(self) = cases[actors.size()].sloped;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepPhysics, self, other); });
    for (int32_t top : {100, 300}) {
        Place(oSlopeL, 108, top);
        // Starts 16 pixels right and 16 down, where the first slope ends, so both form one
        // unbroken descent.
        Place(oSlopeL, 124, top + 16);
        // The mask covers columns 108 to 123. After three pixels its left column is 111, where the
        // slope's surface is three rows lower, hence y 103. The actor that is not sloped keeps its
        // height, as the gravity script is not run here.
        Place(object, 116, top); // its mask's lower left corner on the slope's top
    }
    ASSERT_TRUE(Boot());
    h.Step(3);
    ASSERT_EQ(actors.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // 116 + 3: going down is not slowed as climbing is.
        EXPECT_DOUBLE_EQ(x(actors[i]).Real(), 119);
        EXPECT_DOUBLE_EQ(y(actors[i]).Real(), cases[i].y + 200 * static_cast<double>(i));
    }
}

} // namespace
