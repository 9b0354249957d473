// Motion planning: straight and potential-field steps, their settings, and the paths built
// from repeated steps.
#include "MotionFixture.h"

#include "Path/Path_Main.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Runs the step and path builtins by name through Call, then reads back what they left behind: the
// mover's position and direction, and the points stored in a path. Where a test makes several
// calls in a row, each one starts from the position and direction the last one left, unless the
// test resets them in between. The path tests read their results through Points, which also checks
// the speed of every point. The potential steps take their limits from the shared
// MotionPotentialSettings, so the expected numbers rest on its starting values except where a test
// sets others.
class MotionPlanning : public MotionTest {
  protected:
    // The control points of a path as {x, y} pairs; every one must have speed 100.
    std::vector<std::pair<float, float>> Points(int32_t index) {
        std::vector<std::pair<float, float>> points;
        // The index must name an existing path, because the pointer is used at once.
        const CPath* path = Path_Data(index);
        for (int32_t i = 0; i < path->GetPointCount(); ++i) {
            PathPoint p = path->GetPoint(i);
            // This has to be EXPECT and not ASSERT: the fatal GoogleTest macros return without a
            // value, which a function returning a vector does not allow.
            EXPECT_EQ(p.speed, 100.0f);
            points.emplace_back(p.x, p.y);
        }
        return points;
    }
    using Points_t = std::vector<std::pair<float, float>>;
};

TEST_F(MotionPlanning, LinearStepMovesTowardsTheGoalAndTurns) {
    CInstance* self = Block(0, 0, 8, 8, false);
    // The goal is 50 pixels away, so a step of 5 covers a tenth of the offset (30, 40) and lands
    // on (3, 4). The result 0 means the goal is not reached yet.
    EXPECT_EQ(Call("mp_linear_step", self, {30, 40, 5, 0}).Real(), 0);
    EXPECT_FLOAT_EQ(self->x, 3);
    EXPECT_FLOAT_EQ(self->y, 4);
    // Y grows downwards while angles grow counter-clockwise, so a goal to the lower right gives
    // 360 - 53.1301.
    EXPECT_NEAR(self->direction, 306.8699, 1e-3);
    self->SetPosition(0, 0);
    // The distance is exactly 5, the same as the step, so the limit of reach is inclusive.
    EXPECT_EQ(Call("mp_linear_step", self, {3, 4, 5, 0}).Real(), 1) << "within reach";
    EXPECT_EQ(self->x, 3.0f);
    EXPECT_EQ(self->y, 4.0f);
    // A direction of 10 can't come from the goal: from a point to itself the angle would be 0. It
    // shows that a step of no length leaves the direction alone.
    self->SetDirection(10);
    EXPECT_EQ(Call("mp_linear_step", self, {3, 4, 5, 0}).Real(), 1) << "already there";
    EXPECT_FLOAT_EQ(self->direction, 10);
}

TEST_F(MotionPlanning, LinearStepReachesAnOccupiedGoalWithoutMoving) {
    Block(8, 0, 8, 8);
    CInstance* self = Block(0, 0, 8, 8, false);
    self->SetDirection(90);
    // At x = 4 the mover's box would cover 4..11 and overlap the block at 8..15. The goal is
    // within reach, so the result is still 1, but neither position nor direction changes.
    EXPECT_EQ(Call("mp_linear_step", self, {4, 0, 5, 0}).Real(), 1);
    EXPECT_EQ(self->x, 0.0f);
    EXPECT_FLOAT_EQ(self->direction, 90);
    // The same block stops a step towards a far goal, since x = 5 gives the box 5..12. Here the
    // result is 0, so a caller can tell a blocked step from an arrival.
    EXPECT_EQ(Call("mp_linear_step", self, {40, 0, 5, 0}).Real(), 0) << "blocked, far";
    EXPECT_EQ(self->x, 0.0f);
    EXPECT_FLOAT_EQ(self->direction, 90);
}

TEST_F(MotionPlanning, LinearStepCountsSolidsOrEverythingOrOneTarget) {
    const int32_t a = BoxObject(8, 8, false);
    const int32_t b = BoxObject(8, 8, true);
    // This instance covers 12..19. A step of 6 from 0 puts the mover's box at 6..13, which
    // overlaps it.
    Make(a, 12, 0);
    CInstance* self = Block(0, 0, 8, 8, false);
    EXPECT_EQ(Call("mp_linear_step", self, {100, 0, 6, 1}).Real(), 0);
    EXPECT_EQ(self->x, 0.0f) << "checkall: the non-solid blocks";
    EXPECT_EQ(Call("mp_linear_step_object", self, {100, 0, 6, static_cast<double>(b)}).Real(), 0);
    EXPECT_EQ(self->x, 6.0f) << "only b's instances count";
    // The mover now stands at 6 and overlaps a's instance already; the next place, 12..19, is
    // taken as well, so it stays.
    EXPECT_EQ(Call("mp_linear_step_object", self, {100, 0, 6, static_cast<double>(a)}).Real(), 0);
    EXPECT_EQ(self->x, 6.0f) << "a's instance blocks, solid or not";
    EXPECT_EQ(Call("mp_linear_step", self, {100, 0, 6, 0}).Real(), 0);
    EXPECT_EQ(self->x, 12.0f) << "without checkall only solids count";
}

TEST_F(MotionPlanning, PotentialSettingsAreNeverBelowOne) {
    EXPECT_FLOAT_EQ(MotionPotentialSettings.maxRotation, 30);
    EXPECT_FLOAT_EQ(MotionPotentialSettings.rotationStep, 10);
    EXPECT_FLOAT_EQ(MotionPotentialSettings.lookAhead, 3);
    EXPECT_TRUE(MotionPotentialSettings.onSpot);
    // Zeros are raised to 1 for the three numbers, while the last argument is a plain switch and
    // may be off.
    Call("mp_potential_settings", nullptr, {0, 0, 0, 0});
    EXPECT_FLOAT_EQ(MotionPotentialSettings.maxRotation, 1);
    EXPECT_FLOAT_EQ(MotionPotentialSettings.rotationStep, 1);
    EXPECT_FLOAT_EQ(MotionPotentialSettings.lookAhead, 1);
    EXPECT_FALSE(MotionPotentialSettings.onSpot);
    // Fractions above 1 are kept as they are: the lower limit does not round to whole numbers.
    Call("mp_potential_settings", nullptr, {45, 2.5, 1.5, 1});
    EXPECT_FLOAT_EQ(MotionPotentialSettings.maxRotation, 45);
    EXPECT_FLOAT_EQ(MotionPotentialSettings.rotationStep, 2.5f);
    EXPECT_FLOAT_EQ(MotionPotentialSettings.lookAhead, 1.5f);
    EXPECT_TRUE(MotionPotentialSettings.onSpot);
}

TEST_F(MotionPlanning, PotentialStepTurnsNoMoreThanTheMaximumRotation) {
    CInstance* self = Block(100, 100, 8, 8, false);
    // The goal is straight ahead and nothing is in the way, so the first trial direction is taken
    // and the whole step of 4 goes into x.
    EXPECT_EQ(Call("mp_potential_step", self, {300, 100, 4, 0}).Real(), 0);
    EXPECT_FLOAT_EQ(self->x, 104);
    EXPECT_FLOAT_EQ(self->direction, 0);
    // The goal straight up: the first direction within 30 degrees of 0 is 90 - 60.
    self->SetPosition(100, 100);
    // The direction is still 0 from the step before, and that is what the 30 degrees are measured
    // from. The trials move away from 90 in steps of 10 until 30 is allowed, giving 4 * cos 30 =
    // 3.4641 across and 4 * sin 30 = 2 up.
    EXPECT_EQ(Call("mp_potential_step", self, {100, 0, 4, 0}).Real(), 0);
    EXPECT_FLOAT_EQ(self->direction, 30);
    EXPECT_NEAR(self->x, 103.4641, 1e-3);
    EXPECT_FLOAT_EQ(self->y, 98);
}

TEST_F(MotionPlanning, PotentialStepTriesTheRightHandSideFirst) {
    // A two-pixel bar across the middle of the way ahead; the trial directions within 30
    // degrees that clear it with the look-ahead are 330 (tried first) and 30.
    Block(16, 103, 8, 2);
    CInstance* self = Block(0, 100, 8, 8, false);
    // Straight ahead, the look-ahead of 3 steps of 4 pixels puts the box at 12..19, over the bar
    // at 16..23. At 330 it is 12 * sin 30 = 6 pixels lower, so its top is at 106, below the bar's
    // last row 104. At 340 the drop is only 4.1 and the top row 104 still hits.
    EXPECT_EQ(Call("mp_potential_step", self, {200, 100, 4, 0}).Real(), 0);
    EXPECT_FLOAT_EQ(self->direction, 330);
    // Only the step of 4 is made, not the look-ahead of 12: the move is 3.4641 across and 2 down.
    EXPECT_NEAR(self->x, 3.4641, 1e-3);
    EXPECT_FLOAT_EQ(self->y, 102);
}

TEST_F(MotionPlanning, PotentialStepRotatesOnTheSpotWhenEveryDirectionIsBlocked) {
    // The wall fills the height of the room. Even 30 degrees off, the look-ahead reaches 12 * cos
    // 30 = 10.4 pixels across, and the box 10..17 still touches the wall at 16.
    Block(16, 0, 8, 480);
    CInstance* self = Block(0, 100, 8, 8, false);
    EXPECT_EQ(Call("mp_potential_step", self, {200, 100, 4, 0}).Real(), 0);
    EXPECT_EQ(self->x, 0.0f);
    EXPECT_FLOAT_EQ(self->direction, 30) << "turned by the maximum rotation";
    // The direction has to go back to 0 first, because the blocked step has just turned the mover
    // to 30. Only the last setting differs from the starting values, so the second result depends
    // on it alone.
    self->SetDirection(0);
    Call("mp_potential_settings", nullptr, {30, 10, 3, 0});
    EXPECT_EQ(Call("mp_potential_step", self, {200, 100, 4, 0}).Real(), 0);
    EXPECT_FLOAT_EQ(self->direction, 0) << "no rotation on the spot";
}

TEST_F(MotionPlanning, PotentialStepWithinReachIsDoneEvenWhenOccupied) {
    const int32_t wall = BoxObject(8, 8, false);
    Make(wall, 10, 0);
    CInstance* self = Block(0, 0, 8, 8, false);
    // The goal is 5 pixels away with a step of 6, but the box 5..12 would overlap the named object
    // at 10. As with the linear step, that counts as reached and the mover stays.
    EXPECT_EQ(Call("mp_potential_step_object", self, {5, 0, 6, static_cast<double>(wall)}).Real(),
              1);
    EXPECT_EQ(self->x, 0.0f);
    EXPECT_EQ(Call("mp_potential_step", self, {5, 0, 6, 0}).Real(), 1) << "not solid: free";
    EXPECT_EQ(self->x, 5.0f);
}

TEST_F(MotionPlanning, LinearPathRecordsEveryStepAndPutsTheInstanceBack) {
    // The path starts out closed and with points of its own, so the checks below show that both
    // are replaced and not added to.
    const int32_t path = AddPath({{1, 1}, {2, 2}}, true);
    CInstance* self = Block(0, 0, 8, 8, false);
    // A direction that the run along x would change makes the restored value visible.
    Motion_Set(self, 45, 2);
    EXPECT_EQ(Call("mp_linear_path", self, {static_cast<double>(path), 10, 0, 4, 0}).Real(), 1);
    // The last step is cut to 2 pixels, so the path ends on the goal itself and not at 12.
    EXPECT_EQ(Points(path), (Points_t{{0, 0}, {4, 0}, {8, 0}, {10, 0}}));
    EXPECT_EQ(Path_Data(path)->GetKind(), 0);
    EXPECT_FALSE(Path_Data(path)->IsClosed());
    EXPECT_EQ(self->x, 0.0f);
    EXPECT_EQ(self->y, 0.0f);
    EXPECT_FLOAT_EQ(self->direction, 45);
}

TEST_F(MotionPlanning, LinearPathStopsWhereTheStepsStop) {
    Block(20, 0, 8, 8);
    const int32_t path = AddPath({});
    CInstance* self = Block(0, 0, 8, 8, false);
    // At 12 the box covers 12..19, next to the block at 20; at 16 it would cover 16..23. The
    // result is 0, yet the path keeps the steps made so far.
    EXPECT_EQ(Call("mp_linear_path", self, {static_cast<double>(path), 40, 0, 4, 0}).Real(), 0);
    EXPECT_EQ(Points(path), (Points_t{{0, 0}, {4, 0}, {8, 0}, {12, 0}}));
    EXPECT_EQ(self->x, 0.0f);
    const int32_t other = BoxObject(8, 8, false);
    Make(other, 0, 20);
    EXPECT_EQ(
        Call("mp_linear_path_object", self, {static_cast<double>(path), 0, 40, 4, double(other)})
            .Real(),
        0);
    // The second call reuses the same path, and the points of the first run are gone.
    EXPECT_EQ(Points(path), (Points_t{{0, 0}, {0, 4}, {0, 8}, {0, 12}}));
}

TEST_F(MotionPlanning, PathBuildersRefuseWithoutChangingThePath) {
    const int32_t path = AddPath({{1, 1}, {2, 2}});
    CInstance* self = Block(0, 0, 8, 8, false);
    // A step of 0 or less, or a length factor below 1, is turned down before the path is cleared.
    // The old two points stay, the result is 0 and no error is reported.
    EXPECT_EQ(Call("mp_linear_path", self, {static_cast<double>(path), 10, 0, 0, 0}).Real(), 0);
    EXPECT_EQ(Call("mp_potential_path", self, {static_cast<double>(path), 10, 0, 4, 0.5, 0}).Real(),
              0);
    EXPECT_EQ(Call("mp_potential_path", self, {static_cast<double>(path), 10, 0, -1, 2, 0}).Real(),
              0);
    EXPECT_EQ(Points(path), (Points_t{{1, 1}, {2, 2}}));
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MotionPlanning, PathBuildersReportAMissingPath) {
    CInstance* self = Block(0, 0, 8, 8, false);
    const struct {
        const char* name;
        std::initializer_list<double> args;
    } calls[] = {
        {"mp_linear_path", {7, 10, 0, 4, 0}},
        {"mp_linear_path_object", {7, 10, 0, 4, 0}},
        {"mp_potential_path", {-1, 10, 0, 4, 2, 0}},
        {"mp_potential_path_object", {7, 10, 0, 4, 2, 0}},
    };
    for (const auto& c : calls) {
        // A missing path gives an undefined result and an error, unlike the plain 0 for refused
        // arguments.
        EXPECT_TRUE(Call(c.name, self, c.args).IsUndefined()) << c.name;
        EXPECT_TRUE(ReportedOnce("Trying to assign to a non-existing path.")) << c.name;
    }
    EXPECT_EQ(self->x, 0.0f);
}

TEST_F(MotionPlanning, PotentialPathGoesAroundAnObstacle) {
    Block(40, 90, 8, 28); // rows 90..117 across the straight line
    const int32_t path = AddPath({});
    CInstance* self = Block(0, 100, 8, 8, false);
    EXPECT_EQ(
        Call("mp_potential_path", self, {static_cast<double>(path), 100, 100, 4, 3, 0}).Real(), 1);
    const Points_t points = Points(path);
    // This one must be fatal, since front() and back() below need a point to be there.
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points.front(), (std::pair<float, float>{0, 100}));
    EXPECT_EQ(points.back(), (std::pair<float, float>{100, 100}));
    // Every recorded position is free of the bar (the box starts at the rounded position).
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const float left = std::nearbyint(points[i].first), top = std::nearbyint(points[i].second);
        // The mover's box is 8 pixels wide and high and its edges are inclusive, hence the + 7. It
        // is clear if it lies wholly to one side of the bar at 40..47 by 90..117.
        const bool clear = left + 7 < 40 || left > 47 || top + 7 < 90 || top > 117;
        EXPECT_TRUE(clear) << points[i].first << "," << points[i].second;
    }
    EXPECT_EQ(self->x, 0.0f);
    EXPECT_EQ(self->y, 100.0f);
}

TEST_F(MotionPlanning, PotentialPathGivesUpWhenTooLongOrStalled) {
    const int32_t path = AddPath({});
    CInstance* self = Block(0, 100, 8, 8, false);
    // With a speed of 0 the direction is still set, so the test can see that it is put back after
    // a failed run.
    Motion_Set(self, 15, 0);
    // Too long: a wall to go around, but only 1.05 times the straight distance allowed.
    CInstance* wall = Block(40, 60, 8, 96);
    EXPECT_EQ(
        Call("mp_potential_path", self, {static_cast<double>(path), 100, 100, 4, 1.05, 0}).Real(),
        0);
    // The limit is 100 * 1.05 = 105 pixels. The path is kept as it was when the run gave up, so
    // its length is already past the limit.
    EXPECT_GT(Path_Data(path)->GetLength(), 105.0f);
    EXPECT_EQ(self->x, 0.0f);
    EXPECT_FLOAT_EQ(self->direction, 15);
    // Stalled: boxed in, every step turns on the spot and the length never grows.
    wall->marked = true;
    Block(-8, 92, 24, 8);
    Block(-8, 108, 24, 8);
    Block(-8, 100, 8, 8);
    Block(8, 100, 8, 8);
    // A factor of 100 allows 10000 pixels, so the length can't end this run; only the count of
    // stalled steps can.
    EXPECT_EQ(
        Call("mp_potential_path", self, {static_cast<double>(path), 100, 100, 4, 100, 0}).Real(),
        0);
    EXPECT_EQ(Path_Data(path)->GetPointCount(), 1 + 100) << "the start and 100 stalled steps";
    EXPECT_EQ(self->x, 0.0f);
    EXPECT_FLOAT_EQ(self->direction, 15);
}

TEST_F(MotionPlanning, PotentialPathStraightToAReachableGoal) {
    const int32_t path = AddPath({});
    CInstance* self = Block(0, 0, 8, 8, false);
    // With a factor of 1 the path may be as long as the straight distance and no longer. Its steps
    // of 4, 4 and 2 add up to exactly 10, so an equal length must pass.
    EXPECT_EQ(
        Call("mp_potential_path_object", self, {static_cast<double>(path), 10, 0, 4, 1, 3}).Real(),
        1);
    EXPECT_EQ(Points(path), (Points_t{{0, 0}, {4, 0}, {8, 0}, {10, 0}}));
    EXPECT_EQ(Call("mp_potential_path", self, {static_cast<double>(path), 0, 0, 4, 1, 0}).Real(), 1)
        << "already at the goal";
    // Start and goal are both recorded even when they are the same point, which gives two points
    // and a length of 0.
    EXPECT_EQ(Points(path), (Points_t{{0, 0}, {0, 0}}));
}

TEST_F(MotionPlanning, RegistrationOrderFlagsAndArgumentCounts) {
    // The position in this table matters: entry i is compared with the function registered at
    // index i, so a new builtin must be added here in its place.
    const struct {
        const char* name;
        int argCount;
        bool flag;
    } expected[] = {
        {"move_random", 2, false},
        {"move_snap", 2, false},
        {"move_towards_point", 3, false},
        {"move_contact", 1, false},
        {"move_contact_solid", 2, false},
        {"move_contact_all", 2, false},
        {"move_outside_solid", 2, false},
        {"move_outside_all", 2, false},
        {"move_bounce", 1, false},
        {"move_bounce_solid", 1, false},
        {"move_bounce_all", 1, false},
        {"move_wrap", 3, false},
        {"motion_set", 2, false},
        {"motion_add", 2, false},
        {"distance_to_point", 2, false},
        {"distance_to_object", 1, false},
        {"path_start", 4, false},
        {"path_end", 0, false},
        {"mp_linear_step", 4, false},
        {"mp_linear_path", 5, true},
        {"mp_linear_step_object", 4, false},
        {"mp_linear_path_object", 5, true},
        {"mp_potential_settings", 4, false},
        {"mp_potential_step", 4, false},
        {"mp_potential_path", 6, true},
        {"mp_potential_step_object", 4, false},
        {"mp_potential_path_object", 6, true},
        {"mp_grid_create", 6, true},
        {"mp_grid_destroy", 1, true},
        {"mp_grid_clear_all", 1, true},
        {"mp_grid_clear_cell", 3, true},
        {"mp_grid_clear_rectangle", 5, true},
        {"mp_grid_add_cell", 3, true},
        {"mp_grid_get_cell", 3, true},
        {"mp_grid_add_rectangle", 5, true},
        {"mp_grid_add_instances", 3, true},
        {"mp_grid_path", 7, true},
        {"mp_grid_draw", 1, true},
        {"mp_grid_to_ds_grid", 2, true},
    };
    // A fatal check, because the loop below runs to Function_Count() and would read past the end
    // of the table if there were more functions than rows.
    ASSERT_EQ(Function_Count(), static_cast<int>(std::size(expected)));
    TRoutine bounce = nullptr;
    for (int i = 0; i < Function_Count(); ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // No row has this count, so an output that was not written shows up as a mismatch.
        int argCount = -2;
        bool flag = false;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        EXPECT_STREQ(name, expected[i].name) << i;
        EXPECT_EQ(argCount, expected[i].argCount) << name;
        EXPECT_EQ(flag, expected[i].flag) << name;
        // The routine is kept for the next row: move_bounce and move_bounce_solid are two names
        // for one routine. This relies on move_bounce being registered first.
        if (std::string(name) == "move_bounce") bounce = routine;
        if (std::string(name) == "move_bounce_solid") {
            EXPECT_EQ(routine, bounce);
        }
    }
}

} // namespace
