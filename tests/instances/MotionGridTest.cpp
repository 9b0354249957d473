// Motion-planning grids: the handle table, cells and rectangles, instances, routes with and
// without diagonals, copies into ds_grids and the shared search queue.
#include "MotionFixture.h"

#include "Object/Object_Class.h"
#include "Path/Path_Main.h"
#include "Support/Support_DSGrid.h"

#include <set>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int32_t, int32_t>;
using Points_t = std::vector<std::pair<float, float>>;

// Cells are written as (column, row) throughout; a cell reads 0 when free and -1 when blocked.
// Handles restart at 0 in each test because the base TearDown frees all grids, which is what lets
// tests expect exact handle numbers.
class MotionGrid : public MotionTest {
  protected:
    // A 10 x 10 grid of 16-pixel cells at (0, 0).
    int32_t Grid10() {
        // With this layout a pixel's cell is its coordinate divided by 16, and cell centres lie at
        // 8, 24, 40 and so on up to 152. The expected points in the route tests rely on that.
        return static_cast<int32_t>(Call("mp_grid_create", nullptr, {0, 0, 10, 10, 16, 16}).Real());
    }
    // The blocked cells of a grid, as (column, row).
    std::set<Cell> Blocked(int32_t id) {
        // A set makes comparisons independent of the order in which cells were blocked. The id
        // must name a live grid, since the pointer is used without a null check. The loops stay
        // inside the grid because MotionGrid_GetCell also answers -1 for cells outside it.
        std::set<Cell> cells;
        const CGrid* grid = MotionGrid_Get(id);
        for (int32_t c = 0; c < grid->columns; ++c)
            for (int32_t r = 0; r < grid->rows; ++r)
                if (MotionGrid_GetCell(id, c, r) == -1) cells.insert({c, r});
        return cells;
    }
    // Whether every cell is 0 or -1 (no search leftovers).
    bool OnlyFreeOrBlocked(int32_t id) {
        // This reads the raw cell array rather than MotionGrid_GetCell, so a step number left
        // behind by a search shows up as a value other than 0 and -1. Searches that succeed and
        // searches that fail both have to restore the cells.
        const CGrid* grid = MotionGrid_Get(id);
        for (int32_t i = 0; i < grid->cellCount; ++i)
            if (grid->cells[i] != 0 && grid->cells[i] != -1) return false;
        return true;
    }
    // Returns the path's points without their speeds. Each speed is checked here instead, so every
    // test that reads a route also verifies that its points carry speed 100.
    Points_t Points(int32_t index) {
        Points_t points;
        const CPath* path = Path_Data(index);
        for (int32_t i = 0; i < path->GetPointCount(); ++i) {
            PathPoint p = path->GetPoint(i);
            EXPECT_EQ(p.speed, 100.0f);
            points.emplace_back(p.x, p.y);
        }
        return points;
    }
    // Start and goal are room coordinates, not cells. The result is 1 when a route was found and 0
    // when not. A bad path index gives an undefined result, which Real() would hide, so that case
    // goes through Call directly.
    double GridPath(int32_t id, int32_t path, double xs, double ys, double xg, double yg,
                    bool diagonal) {
        return Call("mp_grid_path", nullptr,
                    {static_cast<double>(id), static_cast<double>(path), xs, ys, xg, yg,
                     diagonal ? 1.0 : 0.0})
            .Real();
    }
};

TEST_F(MotionGrid, HandlesReuseTheFirstEmptySlot) {
    EXPECT_EQ(Grid10(), 0);
    EXPECT_EQ(Grid10(), 1);
    EXPECT_EQ(Grid10(), 2);
    Call("mp_grid_destroy", nullptr, {0});
    Call("mp_grid_destroy", nullptr, {1});
    EXPECT_EQ(MotionGrid_Get(0), nullptr);
    // Slots 0 and 1 are empty and get filled in ascending order. Grid 2 was never destroyed, so
    // the third new grid finds no gap and takes handle 3.
    EXPECT_EQ(Grid10(), 0);
    EXPECT_EQ(Grid10(), 1);
    EXPECT_EQ(Grid10(), 3) << "the table grows by one slot";
    EXPECT_EQ(MotionGrid_Count(), 4);
    // Destroying a handle past the end or below zero must leave the table as it is.
    Call("mp_grid_destroy", nullptr, {99});
    Call("mp_grid_destroy", nullptr, {-1});
    EXPECT_EQ(MotionGrid_Count(), 4);
}

TEST_F(MotionGrid, CreateStoresTheLayoutWithEveryCellFree) {
    // Truncation goes toward zero: -8.9 becomes -8, where rounding down would give -9, and the
    // cell width 16.7 becomes 16.
    const int32_t id =
        static_cast<int32_t>(Call("mp_grid_create", nullptr, {-8.9, 4, 3, 2, 16.7, 8}).Real());
    const CGrid* grid = MotionGrid_Get(id);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->left, -8) << "arguments are truncated";
    EXPECT_EQ(grid->top, 4);
    EXPECT_EQ(grid->columns, 3);
    EXPECT_EQ(grid->rows, 2);
    EXPECT_EQ(grid->cellWidth, 16);
    EXPECT_EQ(grid->cellHeight, 8);
    EXPECT_EQ(grid->cellCount, 6);
    EXPECT_TRUE(Blocked(id).empty());
}

TEST_F(MotionGrid, CreateRefusesBadSizesAndMakesNothing) {
    // Besides zero and negative sizes, the last two cases have a cell count that does not fit in
    // 32 bits: 65536 * 65536 is 2^32, which would wrap to 0, and 2147483647 * 2 would wrap to -2.
    // The count must be checked without wrapping before anything is allocated.
    const std::initializer_list<double> cases[] = {
        {0, 0, 0, 10, 16, 16},       {0, 0, 10, 0, 16, 16},  {0, 0, -1, 10, 16, 16},
        {0, 0, 10, 10, 0, 16},       {0, 0, 10, 10, 16, -2}, {0, 0, 65536, 65536, 1, 1},
        {0, 0, 2147483647, 2, 1, 1},
    };
    for (const auto& args : cases)
        EXPECT_EQ(Call("mp_grid_create", nullptr, args).Real(), -1);
    // A refused create must not use up a slot either, so the next good grid still gets handle 0.
    EXPECT_EQ(MotionGrid_Count(), 0);
    EXPECT_EQ(Grid10(), 0);
}

TEST_F(MotionGrid, CellsInsideTheGridOnly) {
    const int32_t id = Grid10();
    Call("mp_grid_add_cell", nullptr, {static_cast<double>(id), 3, 4});
    // Column 10 and row -1 lie just outside, and adding them is silently ignored. Written
    // unchecked, (10, 0) would land at index 100, one past the last of the 100 cells.
    Call("mp_grid_add_cell", nullptr, {static_cast<double>(id), 10, 0});
    Call("mp_grid_add_cell", nullptr, {static_cast<double>(id), 0, -1});
    EXPECT_EQ(Blocked(id), (std::set<Cell>{{3, 4}}));
    // The cells of one column lie next to each other, so (3, 4) is at index 34. Its mirror (4, 3)
    // would be at 43, and the reads below tell the two apart.
    EXPECT_EQ(MotionGrid_Get(id)->cells[3 * 10 + 4], -1) << "column-major";
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {static_cast<double>(id), 3, 4}).Real(), -1);
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {static_cast<double>(id), 4, 3}).Real(), 0);
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {static_cast<double>(id), 10, 0}).Real(), -1)
        << "h = columns is outside";
    // Outside cells and missing grids read as -1, the same value as a blocked cell, so a caller
    // cannot tell these cases apart.
    EXPECT_EQ(Call("mp_grid_get_cell", nullptr, {7, 1, 1}).Real(), -1) << "no such grid";
    Call("mp_grid_clear_cell", nullptr, {static_cast<double>(id), 3, 4});
    EXPECT_TRUE(Blocked(id).empty());
    // 200 / 16 gives column and row 12, which is clipped to 9, so the whole grid is filled.
    Call("mp_grid_add_rectangle", nullptr, {static_cast<double>(id), 0, 0, 200, 200});
    EXPECT_EQ(Blocked(id).size(), 100u);
    Call("mp_grid_clear_all", nullptr, {static_cast<double>(id)});
    EXPECT_TRUE(Blocked(id).empty());
}

// Each corner is turned into a cell by a division that truncates toward zero, then the range is
// clipped to the grid. For x from -20 to -5 the columns are -1 to 0, which leaves column 0; for
// -40 to -20 they are -2 to -1, which leaves nothing.
TEST_F(MotionGrid, RectanglesCoverBothCornersInclusive) {
    const struct {
        double x1, y1, x2, y2;
        std::set<Cell> want;
    } cases[] = {
        {16, 16, 32, 32, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        {32, 32, 16, 16, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        {-10, -10, 5, 5, {{0, 0}}},
        {17, 17, 31, 31, {{1, 1}}},
        {150, 150, 400, 159, {{9, 9}}},
        {-40, 0, -20, 8, {}},
        {-20, 0, -5, 8, {{0, 0}}}, // less than one cell before the edge: column 0
        {160, 0, 170, 0, {}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh grid, so cells from the previous rectangle cannot mix in.
        const int32_t id = Grid10();
        Call("mp_grid_add_rectangle", nullptr, {static_cast<double>(id), c.x1, c.y1, c.x2, c.y2});
        EXPECT_EQ(Blocked(id), c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        Call("mp_grid_destroy", nullptr, {static_cast<double>(id)});
    }
    const int32_t id = Grid10();
    Call("mp_grid_add_rectangle", nullptr, {static_cast<double>(id), 0, 0, 159, 159});
    // The corners are given in reverse order, and both 20 / 16 and 16 / 16 are 1, so exactly one
    // cell is cleared and 99 of 100 remain.
    Call("mp_grid_clear_rectangle", nullptr, {static_cast<double>(id), 20, 20, 16, 16});
    EXPECT_EQ(Blocked(id).size(), 99u);
    EXPECT_EQ(MotionGrid_GetCell(id, 1, 1), 0);
}

TEST_F(MotionGrid, InstancesBlockTheCellsUnderTheirBoxes) {
    const int32_t parent = BoxObject(20, 10, false);
    // The child object lets the calls below show that selecting the parent also selects instances
    // of its children.
    const int32_t child = BoxObject(4, 4, false, parent);
    CInstance* a = Make(parent, 10, 10);  // box 10..29 x 10..19: columns 0..1, rows 0..1
    CInstance* b = Make(child, 100, 100); // box 100..103: cell (6, 6)
    CInstance* c = Make(child, -40, 150); // box -40..-37: columns -2 (by truncation) only
    const int32_t id = Grid10();
    const double g = id;
    // The second argument selects the instances: -1 is self, -2 is other, -3 is all, -4 is noone,
    // and other values are an object index or an instance id. The third asks for a precise mask
    // test.
    Call("mp_grid_add_instances", a, {g, -1, 0});
    EXPECT_EQ(Blocked(id), (std::set<Cell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    Call("mp_grid_clear_all", nullptr, {g});
    Call("mp_grid_add_instances", a, {g, -2, 0}, b);
    EXPECT_EQ(Blocked(id), (std::set<Cell>{{6, 6}}));
    Call("mp_grid_clear_all", nullptr, {g});
    Call("mp_grid_add_instances", a, {g, static_cast<double>(child), 0});
    EXPECT_EQ(Blocked(id), (std::set<Cell>{{6, 6}})) << "c lies wholly left of the grid";
    Call("mp_grid_clear_all", nullptr, {g});
    Call("mp_grid_add_instances", nullptr, {g, static_cast<double>(parent), 0});
    EXPECT_EQ(Blocked(id), (std::set<Cell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {6, 6}}));
    Call("mp_grid_clear_all", nullptr, {g});
    Call("mp_grid_add_instances", nullptr, {g, static_cast<double>(b->id), 0});
    EXPECT_EQ(Blocked(id), (std::set<Cell>{{6, 6}}));
    Call("mp_grid_clear_all", nullptr, {g});
    b->deactivated = true;
    // Now -10 / 16 and -7 / 16 both truncate to 0, so the box blocks column 0 although it lies
    // left of the grid. Row 9 comes from 150 / 16, which gives the cell (0, 9) expected at the
    // end.
    c->SetPosition(-10, 150); // box -10..-7: column 0
    Call("mp_grid_add_instances", nullptr, {g, static_cast<double>(b->id), 0});
    Call("mp_grid_add_instances", nullptr, {g, -4, 0});
    Call("mp_grid_add_instances", nullptr, {g, -1, 0});
    Call("mp_grid_add_instances", nullptr, {g, 4242, 0});
    EXPECT_TRUE(Blocked(id).empty()) << "deactivated id, noone, no self, no object";
    // Cell (6, 6) comes from b, which is deactivated: its id found nothing above, but selecting
    // all still reaches it.
    Call("mp_grid_add_instances", nullptr, {g, -3, 0});
    EXPECT_EQ(Blocked(id), (std::set<Cell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {6, 6}, {0, 9}}))
        << "-3 walks the whole room list";
}

TEST_F(MotionGrid, PreciseAddingAsksTheMaskForEachCell) {
    // The box covers pixels 40 to 59 both ways. 40 / 16 is 2 and 59 / 16 is 3, hence four cells.
    // The mask fills the whole box, so the precise and plain answers agree until the instance is
    // marked.
    const int32_t object = AddObject(-1, BoxSprite(20, 20, true));
    CInstance* a = Make(object, 40, 40);
    const int32_t id = Grid10();
    Call("mp_grid_add_instances", nullptr, {static_cast<double>(id), -3, 1});
    EXPECT_EQ(Blocked(id), (std::set<Cell>{{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    Call("mp_grid_clear_all", nullptr, {static_cast<double>(id)});
    a->marked = true;
    Call("mp_grid_add_instances", nullptr, {static_cast<double>(id), -3, 1});
    EXPECT_TRUE(Blocked(id).empty()) << "a marked instance meets no cell precisely";
    Call("mp_grid_add_instances", nullptr, {static_cast<double>(id), -3, 0});
    EXPECT_EQ(Blocked(id).size(), 4u) << "but its box still blocks without precise";
}

TEST_F(MotionGrid, RouteWithoutDiagonalsFollowsTheWorkedExample) {
    const int32_t id = Grid10();
    const int32_t path = AddPath({{1, 1}});
    EXPECT_EQ(GridPath(id, path, 3, 5, 40, 44, false), 1);
    // The route ends at the exact start and goal, with cell centres in between. Cells (0, 0) to
    // (2, 2) take 4 steps, hence 3 centres. The way is traced back from the goal, going left while
    // it can: (1, 2), (0, 2), then up to (0, 1).
    EXPECT_EQ(Points(path), (Points_t{{3, 5}, {8, 24}, {8, 40}, {24, 40}, {40, 44}}));
    EXPECT_EQ(Path_Data(path)->GetKind(), 0);
    EXPECT_FALSE(Path_Data(path)->IsClosed());
    EXPECT_TRUE(OnlyFreeOrBlocked(id));
}

TEST_F(MotionGrid, RouteWithDiagonalsFollowsTheWorkedExample) {
    const int32_t id = Grid10();
    const int32_t path = AddPath({});
    EXPECT_EQ(GridPath(id, path, 3, 5, 40, 44, true), 1);
    // Two diagonal steps lead from (0, 0) to (2, 2), so only the centre of (1, 1) lies between the
    // ends.
    EXPECT_EQ(Points(path), (Points_t{{3, 5}, {24, 24}, {40, 44}}));
    EXPECT_TRUE(OnlyFreeOrBlocked(id));
}

TEST_F(MotionGrid, DiagonalsNeedBothFlankingCellsFree) {
    const int32_t id = Grid10();
    const int32_t path = AddPath({});
    // The diagonal from (0, 0) to (1, 1) passes between (1, 0) and (0, 1). Blocking just one of
    // them forces the detour through the other.
    MotionGrid_AddCell(id, 1, 0);
    EXPECT_EQ(GridPath(id, path, 8, 8, 24, 24, true), 1);
    EXPECT_EQ(Points(path), (Points_t{{8, 8}, {8, 24}, {24, 24}}))
        << "right of the start is blocked: no step down-right";
    // Without diagonals the walk back prefers left over up between equal cells.
    MotionGrid_ClearAll(id);
    EXPECT_EQ(GridPath(id, path, 8, 8, 24, 24, false), 1);
    EXPECT_EQ(Points(path), (Points_t{{8, 8}, {8, 24}, {24, 24}}));
    // The walk back takes a diagonal when no orthogonal neighbour is one step nearer.
    EXPECT_EQ(GridPath(id, path, 40, 8, 24, 24, true), 1);
    // Cells (2, 0) and (1, 1) touch at a corner, so the route is a single step with no centre
    // between its ends.
    EXPECT_EQ(Points(path), (Points_t{{40, 8}, {24, 24}}));
    EXPECT_EQ(GridPath(id, path, 8, 40, 24, 24, true), 1);
    EXPECT_EQ(Points(path), (Points_t{{8, 40}, {24, 24}}));
}

TEST_F(MotionGrid, RouteAroundAWallIsShortest) {
    const int32_t id = Grid10();
    const int32_t path = AddPath({});
    Call("mp_grid_add_rectangle", nullptr,
         {static_cast<double>(id), 48, 0, 48, 127}); // column 3, rows 0..7
    EXPECT_EQ(GridPath(id, path, 8, 8, 88, 8, false), 1);
    const Points_t points = Points(path);
    // (0,0) to (5,0) around a wall down to row 7: 5 across and 8 down and 8 up.
    EXPECT_EQ(points.size(), 2u + 20u);
    // The first and last points are the exact start and goal, so only the centres between them are
    // checked. A centre may be in column 3 only from row 8 down, below the wall.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_TRUE(static_cast<int>(points[i].first) / 16 != 3 ||
                    static_cast<int>(points[i].second) / 16 >= 8)
            << "through the wall at " << points[i].first << "," << points[i].second;
    EXPECT_TRUE(OnlyFreeOrBlocked(id));
    EXPECT_EQ(Blocked(id).size(), 8u);
}

// No step is taken when both ends share a cell, yet the route still holds start and goal as
// separate points, even when they are equal.
TEST_F(MotionGrid, StartAndGoalInOneCellGiveTwoPoints) {
    const int32_t id = Grid10();
    const int32_t path = AddPath({});
    EXPECT_EQ(GridPath(id, path, 8, 8, 8, 8, false), 1);
    EXPECT_EQ(Points(path), (Points_t{{8, 8}, {8, 8}}));
    EXPECT_EQ(GridPath(id, path, 1, 2, 14, 15, true), 1);
    EXPECT_EQ(Points(path), (Points_t{{1, 2}, {14, 15}}));
}

TEST_F(MotionGrid, FailedSearchesLeaveThePathAndCells) {
    const int32_t id = Grid10();
    const int32_t path = AddPath({{1, 1}, {2, 2}});
    MotionGrid_AddCell(id, 5, 5);
    // The path starts with two points of its own, so a search that cleared or rewrote it before
    // failing would be noticed.
    const Points_t before = Points(path);
    // The cases at -1 matter because -1 / 16 truncates to cell 0. Testing the cell index alone
    // would accept them, so the coordinate itself must be found outside the grid.
    const struct {
        double xs, ys, xg, yg;
        const char* what;
    } cases[] = {
        {8, 8, 88, 88, "goal on a blocked cell"},      {88, 88, 8, 8, "start on a blocked cell"},
        {8, 8, 160, 8, "goal just right of the grid"}, {8, 8, 8, -1, "goal just above the grid"},
        {-1, 8, 8, 8, "start left of the grid"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GridPath(id, path, c.xs, c.ys, c.xg, c.yg, true), 0) << c.what;
        EXPECT_EQ(Points(path), before) << c.what;
    }
    // A goal walled in: the search runs out of cells.
    Call("mp_grid_add_rectangle", nullptr, {static_cast<double>(id), 112, 112, 159, 159});
    // The rectangle blocked columns and rows 7 to 9. Freeing the corner (9, 9) leaves a goal that
    // is itself free but closed in by 8 blocked cells; the ninth blocked cell counted below is (5,
    // 5).
    Call("mp_grid_clear_cell", nullptr, {static_cast<double>(id), 9, 9});
    EXPECT_EQ(GridPath(id, path, 8, 8, 152, 152, false), 0);
    EXPECT_EQ(Points(path), before);
    EXPECT_TRUE(OnlyFreeOrBlocked(id));
    EXPECT_EQ(Blocked(id).size(), 1u + 8u);
    EXPECT_EQ(GridPath(99, path, 8, 8, 24, 24, true), 0) << "no such grid";
    // Failing to find a route, or naming a missing grid, is an ordinary 0 and not an error report.
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MotionGrid, PathIndexIsCheckedFirst) {
    const int32_t id = Grid10();
    EXPECT_TRUE(
        Call("mp_grid_path", nullptr, {static_cast<double>(id), 3, 8, 8, 24, 24, 0}).IsUndefined());
    EXPECT_TRUE(ReportedOnce("Trying to assign to a non-existing path."));
    // Grid 99 is missing as well. Were the grid checked first, the result would be 0 with no
    // report, as in the failed searches above.
    EXPECT_TRUE(Call("mp_grid_path", nullptr, {99, 3, 8, 8, 24, 24, 0}).IsUndefined());
    EXPECT_TRUE(ReportedOnce("Trying to assign to a non-existing path."));
}

TEST_F(MotionGrid, GridsOffTheOriginUseTheirOwnCoordinates) {
    const int32_t id =
        static_cast<int32_t>(Call("mp_grid_create", nullptr, {-100, 50, 4, 3, 10, 20}).Real());
    const int32_t path = AddPath({});
    // Relative to the corner at (-100, 50), x -90 is 10 pixels in, hence column 1, and y 50 to 89
    // spans rows 0 to 39 / 20 = 1. Only row 2 of that column stays open.
    Call("mp_grid_add_rectangle", nullptr, {static_cast<double>(id), -90, 50, -90, 89});
    EXPECT_EQ(Blocked(id), (std::set<Cell>{{1, 0}, {1, 1}}));
    EXPECT_EQ(GridPath(id, path, -100, 50, -70, 50, false), 1);
    // Centres are offset by the grid's corner: column 0 is at -100 + 5 = -95 and row 1 at 50 + 20
    // + 10 = 80. Cells are 10 wide and 20 high, so mixing up the two sizes would also show here.
    EXPECT_EQ(Points(path), (Points_t{{-100, 50},
                                      {-95, 80},
                                      {-95, 100},
                                      {-85, 100},
                                      {-75, 100},
                                      {-75, 80},
                                      {-75, 60},
                                      {-70, 50}}));
}

TEST_F(MotionGrid, CopyIntoADSGridOfTheSameSize) {
    const int32_t id =
        static_cast<int32_t>(Call("mp_grid_create", nullptr, {0, 0, 3, 2, 16, 16}).Real());
    MotionGrid_AddCell(id, 2, 0);
    MotionGrid_AddCell(id, 0, 1);
    const int32_t ds = DS_GridCreate(3, 2);
    RValue seven = RValue_Real(7);
    // Cell (1, 1) is free in the source, so the 7 must be overwritten with 0: the copy writes free
    // cells too, not just blocked ones.
    Grid_AssignCell(DS_GridTable.Get(ds), 1, 1, &seven);
    Call("mp_grid_to_ds_grid", nullptr, {static_cast<double>(id), static_cast<double>(ds)});
    EXPECT_TRUE(TakeReports().empty());
    const CDS_Grid* grid = DS_GridTable.Get(ds);
    // Written row by row as it looks on screen, so it is indexed [r][c] while Cell takes the
    // column first.
    const double want[2][3] = {{0, 0, -1}, {-1, 0, 0}};
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            EXPECT_EQ(grid->Cell(c, r)->kind, VALUE_REAL);
            EXPECT_EQ(grid->Cell(c, r)->val, want[r][c]) << c << "," << r;
        }
    // Take hands over the grid and empties its slot, so the test has to delete it; the fixture's
    // TearDown does not free ds_grids.
    delete DS_GridTable.Take(ds);
}

TEST_F(MotionGrid, CopyChecksHandlesThenSizes) {
    const int32_t id =
        static_cast<int32_t>(Call("mp_grid_create", nullptr, {0, 0, 3, 2, 16, 16}).Real());
    MotionGrid_AddCell(id, 0, 0);
    // 2 x 3 has the same 6 cells as 3 x 2, so comparing cell counts would not be enough. Width and
    // height must each match.
    const int32_t transposed = DS_GridCreate(2, 3);
    Call("mp_grid_to_ds_grid", nullptr, {static_cast<double>(id), static_cast<double>(transposed)});
    // TakeReports trims line ends only at the very end of a report, so a match that includes the
    // newline also requires more text after the message.
    EXPECT_TRUE(ReportedOnce("Error, grid sizes do not match (mp_grid_to_ds_grid) \n"));
    EXPECT_EQ(DS_GridTable.Get(transposed)->Cell(0, 0)->val, 0) << "nothing copied";
    Call("mp_grid_to_ds_grid", nullptr, {static_cast<double>(id), 55});
    EXPECT_TRUE(ReportedOnce("Invalid source or destination grid"));
    Call("mp_grid_to_ds_grid", nullptr, {8, static_cast<double>(transposed)});
    EXPECT_TRUE(ReportedOnce("Invalid source or destination grid"));
    delete DS_GridTable.Take(transposed);
    Call("mp_grid_to_ds_grid", nullptr, {static_cast<double>(id), static_cast<double>(transposed)});
    EXPECT_TRUE(ReportedOnce("Invalid source or destination grid")) << "an emptied slot";
}

TEST_F(MotionGrid, GridsOutliveRoomsUntilFreed) {
    Grid10();
    // Freeing the room must not touch the grid table; MotionGrid_FreeAll is what empties it and
    // brings the next handle back to 0.
    room.Free();
    EXPECT_NE(MotionGrid_Get(0), nullptr);
    MotionGrid_FreeAll();
    EXPECT_EQ(MotionGrid_Count(), 0);
    EXPECT_EQ(MotionGrid_Get(0), nullptr);
    EXPECT_EQ(Grid10(), 0);
}

TEST_F(MotionGrid, QueueIsAFirstInFirstOutRingThatDoubles) {
    // The queue is shared by all searches and may hold entries or have grown already, so the test
    // clears it first and asks only for a minimum capacity.
    MotionQueue_Clear();
    EXPECT_EQ(MotionQueue_Pop(), -1);
    MotionQueue_Push(5);
    EXPECT_GE(MotionQueue_Capacity(), 4096);
    // Move the head away from the front so that the ring wraps before it grows.
    MotionQueue_Clear();
    for (int32_t i = 0; i < 3000; ++i)
        MotionQueue_Push(-7);
    for (int32_t i = 0; i < 3000; ++i)
        ASSERT_EQ(MotionQueue_Pop(), -7);
    const int32_t capacity = MotionQueue_Capacity();
    // One slot stays unused, so that a full ring can be told from an empty one. With 4096 slots,
    // 4095 values fit and the next push doubles the storage to 8192.
    for (int32_t i = 0; i < capacity - 1; ++i)
        MotionQueue_Push(i);
    EXPECT_EQ(MotionQueue_Capacity(), capacity) << "a ring of n holds n - 1";
    MotionQueue_Push(capacity - 1);
    EXPECT_EQ(MotionQueue_Capacity(), capacity * 2);
    EXPECT_EQ(MotionQueue_Count(), capacity);
    // Growing must put a wrapped ring back in order: copying the storage as it lies would return
    // values out of sequence.
    for (int32_t i = 0; i < capacity; ++i)
        ASSERT_EQ(MotionQueue_Pop(), i);
    EXPECT_EQ(MotionQueue_Pop(), -1);
    MotionQueue_Clear();
    EXPECT_EQ(MotionQueue_Capacity(), capacity * 2) << "storage is kept";
}

TEST_F(MotionGrid, LongWindingRouteThroughAMaze) {
    // A serpentine maze: walls across every other row, each with a gap at alternating ends.
    const int32_t id =
        static_cast<int32_t>(Call("mp_grid_create", nullptr, {0, 0, 120, 61, 1, 1}).Real());
    // Walls stand on the 30 odd rows from 1 to 59. Row 1 is blocked from 0 to 118 with its gap at
    // column 119, row 3 from 1 to 119 with its gap at column 0, and so on. Row 59 opens at column
    // 0, right above the goal.
    for (int32_t r = 1; r < 61; r += 2)
        Call("mp_grid_add_rectangle", nullptr,
             {static_cast<double>(id), (r / 2) % 2 == 0 ? 0.0 : 1.0, static_cast<double>(r),
              (r / 2) % 2 == 0 ? 118.0 : 119.0, static_cast<double>(r)});
    const int32_t path = AddPath({});
    EXPECT_EQ(GridPath(id, path, 0, 0, 0, 60, true), 1);
    // 30 corridors of 119 steps across, joined by 30 passages of 2 steps down (no diagonal
    // fits through a gap): 3630 steps, so the start, 3629 cell centres and the goal.
    EXPECT_EQ(Path_Data(path)->GetPointCount(), 2 + 30 * 119 + 30 * 2 - 1);
    EXPECT_TRUE(OnlyFreeOrBlocked(id));
}

} // namespace
