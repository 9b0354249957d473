// Grid rows (adding, deleting with a new handle, inserting in place), wrapping a whole number
// into a range, and linear interpolation.
#include "kit/KitGameFixture.h"

#include "Support/Support_DSGrid.h"

#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Checks the grid row scripts, wrap and linearInterpolate from inside a running game. Each test
// hands Run a body that calls the scripts with the probe's self and other and stores plain results
// in the test's own vectors. Boot runs that body, so the results are complete once Run returns,
// and nearly all expectations are checked after it. MakeGrid and Cells convert between nested
// vectors, indexed row first, and grid handles, whose cells are addressed column first.
class GridMath : public KitGame {
  protected:
    // Runs `body` in the create event of a probe.
    void Run(std::function<void(CInstance*, CInstance*)> body) {
        Place(AddObject("oProbe", std::move(body)), 0, 0);
        ASSERT_TRUE(Boot());
    }
};

// A grid of the given rows (one vector of cells each).
Value MakeGrid(CInstance* self, CInstance* other, const std::vector<std::vector<double>>& rows) {
    // The first row sets the width, so the rows must all be equally long. With no rows the grid is
    // 1 wide and 0 high.
    const Value grid = ds_grid_create(self, other, rows.empty() ? 1 : rows[0].size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            ds_grid_set(self, other, grid, c, r, rows[r][c]);
    return grid;
}

// A grid of height 0 reads back as an empty vector, whatever its width.
std::vector<std::vector<double>> Cells(CInstance* self, CInstance* other, const Value& grid) {
    std::vector<std::vector<double>> rows(ds_grid_height(self, other, grid).Int());
    for (size_t r = 0; r < rows.size(); ++r)
        for (int32_t c = 0; c < ds_grid_width(self, other, grid).Int(); ++c)
            rows[r].push_back(ds_grid_get(self, other, grid, c, r).Real());
    return rows;
}

// Looks the handle up in the table itself, so it can also be asked about a grid already destroyed.
bool GridExists(const Value& handle) {
    return DS_GridTable.Get(handle.Int()) != nullptr;
}

using Rows = std::vector<std::vector<double>>;

} // namespace

TEST_F(GridMath, AddRowGrowsByOneRowOfZerosAndReturnsItsIndex) {
    std::vector<double> rows;
    Rows cells;
    Run([&](CInstance* self, CInstance* other) {
        // Starting at height 0 makes the first added row index 0.
        const Value grid = ds_grid_create(self, other, 3, 0);
        rows.push_back(Call(vtl_Script_ds_grid_add_row, self, other, grid).Real());
        // Written between the two adds, so the second add must keep the existing cells as well as
        // append zeros.
        ds_grid_set(self, other, grid, 1, 0, 7);
        rows.push_back(Call(vtl_Script_ds_grid_add_row, self, other, grid).Real());
        cells = Cells(self, other, grid);
    });
    EXPECT_EQ(rows, (std::vector<double>{0, 1}));
    EXPECT_EQ(cells, (Rows{{0, 7, 0}, {0, 0, 0}}));
}

TEST_F(GridMath, DeletingARowHandsBackANewGridAndDestroysTheOld) {
    // What becomes of the handle passed in.
    enum class Handle { Same, NewAndOldGone, Renewed };
    struct Case {
        const char* what;
        Rows before;
        int32_t row;
        Rows after;
        Handle handle;
    };
    const Case cases[] = {
        {"first of two", {{1, 2, 3}, {4, 5, 6}}, 0, {{4, 5, 6}}, Handle::NewAndOldGone},
        {"middle of three", {{1, 1}, {2, 2}, {3, 3}}, 1, {{1, 1}, {3, 3}}, Handle::NewAndOldGone},
        {"last of three", {{1, 1}, {2, 2}, {3, 3}}, 2, {{1, 1}, {2, 2}}, Handle::NewAndOldGone},
        // The old grid is destroyed before the empty one is made, which may take its handle.
        {"the only row", {{9, 8, 7}}, 0, {}, Handle::Renewed},
        {"past the last", {{1}, {2}, {3}}, 5, {{1}, {2}, {3}}, Handle::Same},
        {"just past the last", {{1}, {2}, {3}}, 3, {{1}, {2}, {3}}, Handle::Same},
    };
    struct Got {
        Rows cells;
        int32_t width;
        bool same, oldExists, newExists;
    };
    std::vector<Got> got;
    Run([&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            const Value grid = MakeGrid(self, other, c.before);
            // Read before the call, because the delete may destroy this grid.
            const Value width = ds_grid_width(self, other, grid);
            const Value result = Call(vtl_Script_ds_grid_delete_row, self, other, grid, c.row);
            // Both handles are looked up before the next case makes a grid, which could take over
            // a freed handle.
            got.push_back({Cells(self, other, result), ds_grid_width(self, other, result).Int(),
                           result == grid, GridExists(grid), GridExists(result)});
            // Checked apart from the cells, since an emptied grid has no cells left to show its
            // width.
            EXPECT_EQ(got.back().width, width.Int()) << c.what;
        }
    });
    // A failed assertion inside Run leaves only Run, and the loop below would then pass with
    // nothing checked.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(got[i].cells, c.after) << c.what;
        EXPECT_TRUE(got[i].newExists) << c.what;
        // Renewed has no branch here: whether the handle number changes is left open, and only the
        // contents, the width and the new grid's existence are checked.
        if (c.handle == Handle::Same) {
            EXPECT_TRUE(got[i].same) << c.what;
        }
        if (c.handle == Handle::NewAndOldGone) {
            EXPECT_FALSE(got[i].same) << c.what;
            EXPECT_FALSE(got[i].oldExists) << c.what << ": the old handle names no grid";
        }
    }
}

TEST_F(GridMath, InsertingARowRepeatsItAndPushesTheRestDown) {
    struct Case {
        int32_t row;
        Rows after;
    };
    const Rows abc = {{1, 10}, {2, 20}, {3, 30}}; // rows A, B, C
    const Case cases[] = {
        {1, {{1, 10}, {2, 20}, {2, 20}, {3, 30}}}, // A, B, B, C
        {0, {{1, 10}, {1, 10}, {2, 20}, {3, 30}}}, // A, A, B, C
        {2, {{1, 10}, {2, 20}, {3, 30}, {3, 30}}}, // A, B, C, C
    };
    std::vector<Rows> got;
    Run([&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            // Insertion changes the grid it is given, so each case starts from a fresh copy of A,
            // B, C.
            const Value grid = MakeGrid(self, other, abc);
            Call(vtl_Script_ds_grid_insert_row, self, other, grid, c.row);
            // Read through the original handle, which shows that the row went into the same grid.
            got.push_back(Cells(self, other, grid));
        }
    });
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], cases[i].after) << "at row " << cases[i].row;
}

TEST_F(GridMath, WrapAndLinearInterpolate) {
    // Both ends belong to the range, so its length is high - low + 1. For 0 to 5 that is 6: 7
    // gives 7 - 6 = 1, and -13 gives -13 + 18 = 5.
    struct Case {
        double value, low, high, expected;
    };
    const Case wraps[] =
        {
            {7, 0, 5, 1},     {-1, 0, 5, 5}, {3, 0, 5, 3},   {0, 0, 5, 0},
            {5, 0, 5, 5},     {6, 0, 5, 0},  {-13, 0, 5, 5}, {20, 0, 5, 2},
            {-7, -3, -1, -1}, {4, 2, 2, 2},  {1e9, 0, 5, 4}, // one step at a time would take ages;
                                                             // the closed form is immediate
            {4, 5, 2, 4},                                    // an empty range: the value as it came
        };
    // The factor t is not clamped: from 10 to 20, t 1.5 gives 10 + 10 * 1.5 = 25 and t -1 gives 0.
    struct Lerp {
        double a, b, t, expected;
    };
    const Lerp lerps[] = {
        {10, 20, 0.25, 12.5}, {10, 20, 1.5, 25}, {10, 20, -1, 0}, {-4, 4, 0.5, 0}, {3, 3, 9, 3}};
    std::vector<double> wrapped, interpolated;
    Run([&](CInstance* self, CInstance* other) {
        for (const Case& c : wraps)
            wrapped.push_back(Call(vtl_Script_wrap, self, other, c.value, c.low, c.high).Real());
        for (const Lerp& c : lerps)
            interpolated.push_back(
                Call(vtl_Script_linearInterpolate, self, other, c.a, c.b, c.t).Real());
    });
    ASSERT_EQ(wrapped.size(), std::size(wraps));
    // Wrapped values are whole numbers and compared exactly; the interpolated ones below are
    // allowed a tiny rounding difference.
    for (size_t i = 0; i < wrapped.size(); ++i)
        EXPECT_EQ(wrapped[i], wraps[i].expected)
            << "wrap(" << wraps[i].value << ", " << wraps[i].low << ", " << wraps[i].high << ")";
    ASSERT_EQ(interpolated.size(), std::size(lerps));
    for (size_t i = 0; i < interpolated.size(); ++i)
        EXPECT_DOUBLE_EQ(interpolated[i], lerps[i].expected) << "at t " << lerps[i].t;
}
