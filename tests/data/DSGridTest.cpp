/*
 * Runs the ds_grid built-ins by name and checks their results, their messages and the grid left
 * behind. Most checks go through Picture, which turns a whole grid into one line of text, while
 * Number fills a grid with distinct values so that a misplaced cell shows. Tests name grids by
 * literal handles, counting from 0 in order of creation, so adding or moving a ds_grid_create call
 * changes what later calls refer to. Error cases run inside Captured, or in a child process where
 * the error ends the program.
 */
#include "DSTest.h"

#include "support/ChildProcess.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using DSGrid = DSTest;

// The grid's cells as text, row by row ("." for 0, the real's value, or the string).
std::string Picture(int grid) {
    // Size and cells are read through the built-ins, so a picture depends on ds_grid_get too.
    // Cells have no separator and reals lose their fraction: 10, "abcd", 4 and "m" give
    // "10abcd4m", and 1.5 would show as 1. Kinds other than string and real show as "?".
    const int w = static_cast<int>(Call("ds_grid_width", {grid}).Real());
    const int h = static_cast<int>(Call("ds_grid_height", {grid}).Real());
    std::string out;
    for (int y = 0; y < h; ++y) {
        if (y > 0) out += '|';
        for (int x = 0; x < w; ++x) {
            V v = Call("ds_grid_get", {grid, x, y});
            if (v.Kind() == VALUE_STRING)
                out += v.Text();
            else if (v.IsReal(0))
                out += '.';
            else if (v.Kind() == VALUE_REAL)
                out += std::to_string(static_cast<int>(v.Real()));
            else
                out += '?';
        }
    }
    return out;
}

// Fills a grid with its cell numbers (x + y * w + 1).
void Number(int grid) {
    // The numbers follow the rows: a grid of width 3 and height 2 becomes "123|456".
    const int w = static_cast<int>(Call("ds_grid_width", {grid}).Real());
    const int h = static_cast<int>(Call("ds_grid_height", {grid}).Real());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Call("ds_grid_set", {grid, x, y, x + y * w + 1});
}

TEST_F(DSGrid, ANewGridHoldsZeros) {
    EXPECT_TRUE(Call("ds_grid_create", {3, 2}).IsReal(0));
    EXPECT_TRUE(Call("ds_grid_width", {0}).IsReal(3));
    EXPECT_TRUE(Call("ds_grid_height", {0}).IsReal(2));
    EXPECT_EQ(Picture(0), "...|...");
    // No grid has handle 9, so the call reports that and still answers 0.
    std::string out = Captured([] { EXPECT_TRUE(Call("ds_grid_width", {9}).IsReal(0)); });
    EXPECT_NE(out.find(kMissing), std::string::npos);
}

TEST_F(DSGrid, AGridWithoutCellsStillReportsItsSize) {
    Call("ds_grid_create", {0, 5});
    EXPECT_TRUE(Call("ds_grid_width", {0}).IsReal(0));
    EXPECT_TRUE(Call("ds_grid_height", {0}).IsReal(5));
    // With a width of 0 even [0,0] is out of range, and the message must still give the height of
    // 5.
    std::string out = Captured([] { Call("ds_grid_set", {0, 0, 0, 1}); });
    EXPECT_EQ(out, "Grid 0, index out of bounds writing [0,0] - size is [0,5]\n");
}

TEST_F(DSGrid, ResizeKeepsTheSharedCoordinates) {
    Call("ds_grid_create", {2, 2});
    Number(0);
    // The grid goes from "12|34" to one row of three cells. Cells keep their coordinates, not
    // their place in storage: 3 was at (0,1), a row that no longer exists, so (2,0) is a new zero.
    // Copying the storage straight across would give "123".
    Call("ds_grid_resize", {0, 3, 1});
    EXPECT_EQ(Picture(0), "12.");
}

TEST_F(DSGrid, ResizingToANonPositiveSizeIsFatal) {
    // The error ends the process with code 1, so it runs in a child. The text printed after the
    // resize must be missing, which proves that the call did not return.
    ChildResult child = RunInChild([] {
        Call("ds_grid_create", {2, 2});
        Call("ds_grid_resize", {0, 0, 3});
        std::printf("still running\n");
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_NE(child.output.find("Error: Can not resize a grid with a dimension of <=0"),
              std::string::npos);
    EXPECT_EQ(child.output.find("still running"), std::string::npos);
}

TEST_F(DSGrid, AddJoinsStringsAndMultiplyOnlyTouchesReals) {
    Call("ds_grid_create", {4, 1});
    Call("ds_grid_set", {0, 0, 0, 2});
    // Cell 0 becomes 2 + 3 = 5, and the later multiply by 2 makes it 10.
    Call("ds_grid_add", {0, 0, 0, 3});
    Call("ds_grid_set", {0, 1, 0, "ab"});
    Call("ds_grid_add", {0, 1, 0, "cd"});
    Call("ds_grid_set", {0, 2, 0, "s"});
    // Adding a real to a string replaces the string, so "s" becomes 4.
    Call("ds_grid_add", {0, 2, 0, 4});
    Call("ds_grid_set", {0, 3, 0, "m"});
    // A string can't be multiplied and stays "m".
    Call("ds_grid_multiply", {0, 3, 0, 5});
    Call("ds_grid_multiply", {0, 0, 0, 2});
    EXPECT_EQ(Picture(0), "10abcd4m");
    // Columns run from 0 to 3 here, so 4 is the first one outside.
    std::string out = Captured([] { Call("ds_grid_add", {0, 4, 0, 1}); });
    EXPECT_EQ(out, "Grid 0, index out of bounds writing [4,0] - size is [4,1]\n");
}

TEST_F(DSGrid, CheckedReadsReportAndYieldUndefinedOrCellZero) {
    Call("ds_grid_create", {3, 2});
    // The 42 marks cell (0,0), so that the fallback of Grid_CellForRead can be recognised below.
    Call("ds_grid_set", {0, 0, 0, 42});
    std::string out = Captured([] { EXPECT_TRUE(Call("ds_grid_get", {0, 5, 0}).IsUndefined()); });
    EXPECT_EQ(out, "Grid 0, index out of bounds reading [5,0] - size is [3,2]\n");
    const RValue* cell = nullptr;
    // Unlike ds_grid_get, which answers undefined, Grid_CellForRead reports the bad index and then
    // points at cell (0,0).
    out = Captured([&] { cell = Grid_CellForRead(0, 5, 0); });
    EXPECT_EQ(out, "Grid 0, index out of bounds reading [5,0] - size is [3,2]\n");
    EXPECT_EQ(cell->val, 42);
    // For a missing grid the pointer is still usable and leads to an undefined value.
    out = Captured([&] { cell = Grid_CellForRead(7, 0, 0); });
    EXPECT_NE(out.find(kMissing), std::string::npos);
    EXPECT_EQ(cell->kind, VALUE_UNDEFINED);
    V text("t");
    Grid_SetCell(0, 2, 1, &text.v);
    EXPECT_TRUE(Call("ds_grid_get", {0, 2, 1}).IsText("t"));
    // Coordinates are unsigned here, so -1 arrives as a huge number. The check must refuse it, and
    // the message must print it as -1 again.
    out = Captured([&] { Grid_SetCell(0, static_cast<uint32_t>(-1), 0, &text.v); });
    EXPECT_EQ(out, "Grid 0, index out of bounds writing [-1,0] - size is [3,2]\n");
}

TEST_F(DSGrid, SetPreAndSetPostAnswerTheNewAndTheOldValue) {
    Call("ds_grid_create", {1, 1});
    Call("ds_grid_set", {0, 0, 0, 7});
    // The post form answers the value from before the write (7) although the cell already holds 9.
    // The pre form below answers the value just written.
    EXPECT_TRUE(Call("ds_grid_set_post", {0, 0, 0, 9}).IsReal(7));
    EXPECT_TRUE(Call("ds_grid_get", {0, 0, 0}).IsReal(9));
    EXPECT_TRUE(Call("ds_grid_set_pre", {0, 0, 0, 9}).IsReal(9));
    Captured([] { EXPECT_TRUE(Call("ds_grid_set_post", {0, 1, 0, 1}).IsUndefined()); });
}

TEST_F(DSGrid, ReleaseModeSkipsTheChecks) {
    Call("ds_grid_create", {2, 2});
    // Both switches are turned off for the unchecked part. They are global state and have to be
    // turned on again below, or later reads would go unchecked as well.
    Runner_CheckedMode = false;
    DS_SetGridChecking(false);
    std::string out = Captured([] {
        Call("ds_grid_set", {0, 1, 1, 5});
        EXPECT_TRUE(Call("ds_grid_get", {0, 1, 1}).IsReal(5));
        // Cell (2, 0) of a 2 x 2 grid is cell (0, 1) in storage: nothing checks it.
        EXPECT_TRUE(Call("ds_grid_get", {0, 2, 0}).IsReal(0));
        EXPECT_EQ(Grid_CellForRead(0, 1, 1)->val, 5);
    });
    EXPECT_EQ(out, "");
    Runner_CheckedMode = true;
    DS_SetGridChecking(true);
    // The same read that passed silently above is now reported.
    out = Captured([] { Call("ds_grid_get", {0, 2, 0}); });
    EXPECT_NE(out.find("index out of bounds reading [2,0]"), std::string::npos);
}

TEST_F(DSGrid, CopyTakesSizeAndValuesOnce) {
    Call("ds_grid_create", {1, 1});
    Call("ds_grid_create", {2, 1});
    Call("ds_grid_set", {1, 1, 0, "b"});
    Call("ds_grid_copy", {0, 1});
    // Copying a grid onto itself must leave its size and cells as they are.
    Call("ds_grid_copy", {0, 0});
    // Changes the source after the copy. Grid 0 still shows ".b", so the two grids share no cells.
    Call("ds_grid_set", {1, 0, 0, 3});
    EXPECT_EQ(Picture(0), ".b");
    Call("ds_grid_clear", {1, "z"});
    EXPECT_EQ(Picture(1), "zz");
    EXPECT_NE(Captured([] { Call("ds_grid_copy", {0, 8}); }).find(kMissing), std::string::npos);
}

TEST_F(DSGrid, TextFormOfAOneByOneGrid) {
    Call("ds_grid_create", {1, 1});
    // The text has 48 hex digits: 24 for the three header numbers and 24 for the single cell.
    EXPECT_EQ(Call("ds_grid_write", {0}).Text(),
              "590200000100000001000000000000000000000000000000");
    Call("ds_grid_create", {4, 4});
    // The size comes from the text, so the 4 by 4 grid shrinks to 1 by 1.
    Call("ds_grid_read", {1, "590200000100000001000000000000000000000000000000"});
    EXPECT_TRUE(Call("ds_grid_width", {1}).IsReal(1));
    EXPECT_TRUE(Call("ds_grid_height", {1}).IsReal(1));
    // This text begins with a different number, and the grid keeps the width it had.
    Call("ds_grid_read", {1, "6500000000000000"});
    EXPECT_TRUE(Call("ds_grid_width", {1}).IsReal(1));
}

TEST_F(DSGrid, TextFormRoundTripsColumnByColumn) {
    Call("ds_grid_create", {2, 3});
    Number(0);
    Call("ds_grid_set", {0, 1, 2, "str"});
    std::string text = Call("ds_grid_write", {0}).Text();
    // 601, 2, 3, then cell (0,0), (0,1), (0,2), (1,0): the second item is cell (0,1) = 3.
    EXPECT_EQ(text.substr(24 + 24, 24), "000000000000000000000840");
    Call("ds_grid_create", {1, 1});
    Call("ds_grid_read", {1, text});
    EXPECT_EQ(Picture(1), Picture(0));
    EXPECT_EQ(Picture(1), "12|34|5str");
}

// --- Regions, disks, statistics, searches and ordering ---

TEST_F(DSGrid, RegionCornersInAnyOrderAreClipped) {
    Call("ds_grid_create", {4, 3});
    // The corners are sorted to x -3..5 and y 0..1, then cut to the grid's x 0..3, which fills two
    // full rows.
    Call("ds_grid_set_region", {0, 5, 1, -3, 0, 7});
    EXPECT_EQ(Picture(0), "7777|7777|....");
    // The y corners are swapped: columns 1 and 2 of rows 1 and 2 gain 1, so 7 becomes 8 and 0
    // becomes 1.
    Call("ds_grid_add_region", {0, 1, 2, 2, 1, 1});
    EXPECT_EQ(Picture(0), "7777|7887|.11.");
    Call("ds_grid_multiply_region", {0, 9, 9, 9, 9, 0}); // wholly outside
    EXPECT_EQ(Picture(0), "7777|7887|.11.");
}

TEST_F(DSGrid, DisksSetExactlyTheCellsWithinTheRadius) {
    // A cell belongs to the disk when its squared distance is at most r * r. A diagonal neighbour
    // has 1 + 1 = 2, which is outside for r = 1 but inside for r = 1.5 (2.25). Radius 0 leaves the
    // centre alone. A negative radius has to select nothing, although its square would match that
    // of a positive one.
    struct Case {
        double r;
        const char* picture;
    } cases[] = {
        {1, ".....|..1..|.111.|..1..|....."},
        {1.5, ".....|.111.|.111.|.111.|....."},
        {0, ".....|.....|..1..|.....|....."},
        {-1, ".....|.....|.....|.....|....."},
    };
    for (const Case& c : cases) {
        Call("ds_grid_create", {5, 5});
        Call("ds_grid_set_disk", {0, 2, 2, c.r, 1});
        EXPECT_EQ(Picture(0), c.picture) << "r = " << c.r;
        // Frees handle 0, so the next round's grid gets it again.
        Call("ds_grid_destroy", {0});
    }
    Call("ds_grid_create", {3, 3});
    // Only (0,0), (1,0) and (0,1) of this disk lie in the grid, and they become 2. The disk of
    // radius 0 then triples the corner alone, giving 6.
    Call("ds_grid_add_disk", {0, 0, 0, 1, 2});
    Call("ds_grid_multiply_disk", {0, 0, 0, 0, 3});
    EXPECT_EQ(Picture(0), "62.|2..|...");
}

TEST_F(DSGrid, GridRegionMovesRowsDownInsideOneGrid) {
    Call("ds_grid_create", {3, 4});
    Number(0);
    // The arguments are target grid, source grid, the source corners and the target position. Rows
    // 0 to 2 move to rows 1 to 3 of the same grid, so the copy must start from the last row. Going
    // from the top would read row 1 after it was overwritten and give "123" in all four rows.
    Call("ds_grid_set_grid_region", {0, 0, 0, 0, 2, 2, 0, 1});
    EXPECT_EQ(Picture(0), "123|123|456|789");
    // And up again, and across: source cells are read before they are overwritten.
    Call("ds_grid_set_grid_region", {0, 0, 0, 1, 2, 3, 0, 0});
    EXPECT_EQ(Picture(0), "123|456|789|789");
    // The same overlap sideways: "123" becomes "112", where copying from left to right would give
    // "111".
    Call("ds_grid_set_grid_region", {0, 0, 0, 0, 1, 3, 1, 0});
    EXPECT_EQ(Picture(0), "112|445|778|778");
    Call("ds_grid_set_grid_region", {0, 0, 0, 0, 2, 3, 0, 0}); // onto itself
    EXPECT_EQ(Picture(0), "112|445|778|778");
}

TEST_F(DSGrid, GridRegionWithNegativeOffsetsAndClipping) {
    Call("ds_grid_create", {5, 1});
    Number(0);
    Call("ds_grid_create", {5, 1});
    // Source column x lands at x - 2. Values 1 and 2 fall off the left edge, and 3, 4 and 5 land
    // in columns 0 to 2.
    Call("ds_grid_set_grid_region", {1, 0, 0, 0, 4, 0, -2, 0});
    EXPECT_EQ(Picture(1), "345..");
    Call("ds_grid_create", {10, 10});
    Call("ds_grid_create", {10, 10});
    Number(3);
    // Column 0 of the source lands in column 9, and column 1 would land in column 10, outside the
    // grid. It has to be dropped: in storage, (10,0) is the same place as (0,1). The count of
    // changed cells would show such a wrap.
    Call("ds_grid_add_grid_region", {2, 3, 0, 0, 1, 1, 9, 0});
    int changed = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (!Call("ds_grid_get", {2, x, y}).IsReal(0)) ++changed;
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(Call("ds_grid_get", {2, 9, 0}).IsReal(1));
    // The source cell (0,1) holds 0 + 1 * 10 + 1 = 11.
    EXPECT_TRUE(Call("ds_grid_get", {2, 9, 1}).IsReal(11));
    // Here the target exists and the source doesn't, which is reported as well.
    EXPECT_NE(Captured([] {
                  Call("ds_grid_set_grid_region", {2, 9, 0, 0, 1, 1, 0, 0});
              }).find(kMissing),
              std::string::npos);
}

TEST_F(DSGrid, SumsAndMeansCountOnlyReals) {
    Call("ds_grid_create", {2, 2});
    Call("ds_grid_set", {0, 0, 0, 1});
    Call("ds_grid_set", {0, 1, 0, 2});
    Call("ds_grid_set", {0, 0, 1, "s"});
    Call("ds_grid_set", {0, 1, 1, V()});
    EXPECT_TRUE(Call("ds_grid_get_sum", {0, 1, 1, 0, 0}).IsReal(3));
    // The mean divides by the number of reals: 3 / 2 = 1.5. Dividing by the four cells of the
    // region would give 0.75.
    EXPECT_TRUE(Call("ds_grid_get_mean", {0, 1, 1, 0, 0}).IsReal(1.5));
    EXPECT_TRUE(Call("ds_grid_get_sum", {0, 0, 1, 0, 1}).IsReal(0));
    // Column 0 from row 1 down holds only a string. With no reals to divide by, the mean is 0 and
    // not NaN.
    EXPECT_TRUE(Call("ds_grid_get_mean", {0, 0, 1, 0, 1}).IsReal(0));
    EXPECT_TRUE(Call("ds_grid_get_disk_sum", {0, 0, 0, 1}).IsReal(3));
    // The disk covers 1, 2 and the string "s", and the string again doesn't count: 3 / 2, not 3 /
    // 3.
    EXPECT_TRUE(Call("ds_grid_get_disk_mean", {0, 0, 0, 1}).IsReal(1.5));
}

TEST_F(DSGrid, LeastAndGreatestKeepToTheFirstCellsKind) {
    Call("ds_grid_create", {3, 1});
    Call("ds_grid_set", {0, 0, 0, 3});
    Call("ds_grid_set", {0, 1, 0, "m"});
    Call("ds_grid_set", {0, 2, 0, 9});
    // The first cell is a real, so "m" is passed over and 3 is compared with 9.
    EXPECT_TRUE(Call("ds_grid_get_max", {0, 0, 0, 2, 0}).IsReal(9));
    EXPECT_TRUE(Call("ds_grid_get_min", {0, 2, 0, 0, 0}).IsReal(3));
    Call("ds_grid_set", {0, 0, 0, "c"});
    Call("ds_grid_set", {0, 2, 0, "z"});
    // Now the first cell is a string, and the three strings are compared as text.
    EXPECT_TRUE(Call("ds_grid_get_max", {0, 0, 0, 2, 0}).IsText("z"));
    EXPECT_TRUE(Call("ds_grid_get_disk_min", {0, 1, 0, 1}).IsText("c"));
    // No cell of this region lies in the grid, so there is no first cell and the answer is
    // undefined.
    EXPECT_TRUE(Call("ds_grid_get_max", {0, 5, 5, 6, 6}).IsUndefined());
}

TEST_F(DSGrid, SearchesFindTheLowestColumnFirst) {
    Call("ds_grid_create", {3, 3});
    // The two matches are placed so that the scan order matters: going by rows would meet (2,0)
    // first, going by columns meets (1,2).
    Call("ds_grid_set", {0, 2, 0, 5});
    Call("ds_grid_set", {0, 1, 2, 5});
    EXPECT_TRUE(Call("ds_grid_value_exists", {0, 2, 2, 0, 0, 5}).IsReal(1));
    EXPECT_TRUE(Call("ds_grid_value_x", {0, 2, 2, 0, 0, 5}).IsReal(1));
    EXPECT_TRUE(Call("ds_grid_value_y", {0, 2, 2, 0, 0, 5}).IsReal(2));
    // A coordinate of -1 means not found, while the exists form answers 0.
    EXPECT_TRUE(Call("ds_grid_value_x", {0, 0, 0, 2, 2, 6}).IsReal(-1));
    EXPECT_TRUE(Call("ds_grid_value_y", {0, 0, 0, 2, 2, 6}).IsReal(-1));
    EXPECT_TRUE(Call("ds_grid_value_exists", {0, 0, 0, 2, 2, 6}).IsReal(0));
    EXPECT_TRUE(Call("ds_grid_value_disk_exists", {0, 2, 0, 0.5, 5}).IsReal(1));
    // (2,0) is a diagonal neighbour of the centre and outside radius 1, so only (1,2) can match.
    EXPECT_TRUE(Call("ds_grid_value_disk_x", {0, 1, 1, 1, 5}).IsReal(1));
    EXPECT_TRUE(Call("ds_grid_value_disk_y", {0, 1, 1, 1, 5}).IsReal(2));
    EXPECT_TRUE(Call("ds_grid_value_disk_y", {0, 0, 0, 1, 5}).IsReal(-1));
}

TEST_F(DSGrid, SortPutsNonRealKeysFirstAndMovesWholeRows) {
    Call("ds_grid_create", {2, 3});
    Call("ds_grid_set", {0, 0, 0, 3});
    Call("ds_grid_set", {0, 1, 0, "c"});
    Call("ds_grid_set", {0, 0, 1, "s"});
    Call("ds_grid_set", {0, 1, 1, "x"});
    Call("ds_grid_set", {0, 0, 2, 1});
    Call("ds_grid_set", {0, 1, 2, "a"});
    // The arguments are grid, key column and 1 for ascending. The string key comes before the
    // reals, and column 1 travels with its key: 1 keeps "a" and 3 keeps "c".
    Call("ds_grid_sort", {0, 0, 1});
    EXPECT_EQ(Picture(0), "sx|1a|3c");
    // Descending is the full reverse, so the string key goes last.
    Call("ds_grid_sort", {0, 0, 0});
    EXPECT_EQ(Picture(0), "3c|1a|sx");
    // The grid has columns 0 and 1 only. Sorting by column 2 must change nothing.
    Call("ds_grid_sort", {0, 2, 1});
    EXPECT_EQ(Picture(0), "3c|1a|sx");
}

TEST_F(DSGrid, SortIsAConsistentOrderForAnyMixOfKeys) {
    const int rows = 60;
    Call("ds_grid_create", {2, rows});
    for (int y = 0; y < rows; ++y) {
        switch (y % 5) {
        case 0:
            // Gives reals from 0 to 10 in scattered order, for instance 9 in row 5 and 7 in row
            // 10.
            Call("ds_grid_set", {0, 0, y, (y * 37) % 11});
            break;
        case 1:
            Call("ds_grid_set", {0, 0, y, std::string(1, char('a' + y % 7)).c_str()});
            break;
        case 2:
            Call("ds_grid_set", {0, 0, y, V()});
            break;
        case 3:
            // Every ordered comparison with NaN is false. A sort that relied on a plain less-than
            // would have no consistent order, so NaN needs a fixed place of its own.
            Call("ds_grid_set", {0, 0, y, std::nan("")});
            break;
        default:
            // An integer kind isn't VALUE_REAL, so the check below expects it among the non-reals.
            Call("ds_grid_set", {0, 0, y, V::Int32(y)});
            break;
        }
        // Column 1 keeps the row's original number, which identifies the row after sorting.
        Call("ds_grid_set", {0, 1, y, y});
    }
    Call("ds_grid_sort", {0, 0, 1});
    // Every row is still there, once.
    std::set<int> tags;
    for (int y = 0; y < rows; ++y)
        tags.insert(static_cast<int>(Call("ds_grid_get", {0, 1, y}).Real()));
    // A set drops duplicates, so 60 distinct tags mean that no row was lost or doubled.
    EXPECT_EQ(tags.size(), static_cast<size_t>(rows));
    // Non-reals first, then reals ascending, NaN last.
    int lastClass = -1;
    double lastReal = -1;
    for (int y = 0; y < rows; ++y) {
        V key = Call("ds_grid_get", {0, 0, y});
        // Class 0 is a non-real, 1 a number and 2 NaN. The class may not fall from one row to the
        // next.
        int cls = key.Kind() != VALUE_REAL ? 0 : (std::isnan(key.Real()) ? 2 : 1);
        EXPECT_GE(cls, lastClass) << "row " << y;
        // Values are compared only between two neighbouring numbers. The order among non-reals is
        // left open.
        if (cls == 1 && lastClass == 1) {
            EXPECT_GE(key.Real(), lastReal);
        }
        lastClass = cls;
        if (cls == 1) lastReal = key.Real();
    }
}

TEST_F(DSGrid, ShuffleKeepsTheValues) {
    Call("ds_grid_create", {1, 1});
    Call("ds_grid_set", {0, 0, 0, "only"});
    // A single cell has no partner to swap with and must survive.
    Call("ds_grid_shuffle", {0});
    EXPECT_EQ(Picture(0), "only");
    Call("ds_grid_create", {4, 3});
    Number(1);
    Call("ds_grid_shuffle", {1});
    // A shuffle may produce any order, even the original one, so only the collection of values is
    // compared. A multiset would also show a value that was doubled.
    std::multiset<double> values;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            values.insert(Call("ds_grid_get", {1, x, y}).Real());
    std::multiset<double> expected;
    for (int i = 1; i <= 12; ++i)
        expected.insert(i);
    EXPECT_EQ(values, expected);
}

TEST_F(DSGrid, StoredStringsAreSharedAndReleased) {
    Call("ds_grid_create", {2, 2});
    V text("shared");
    RefString* record = text.v.pRefString;
    Call("ds_grid_clear", {0, text});
    // Four cells plus the variable text hold the string: 4 + 1 = 5 references.
    EXPECT_EQ(record->refCount, 5);
    // Shrinking to one cell must release the three that disappear, 5 - 3 = 2. Destroying the grid
    // releases the last one and leaves only text's own reference.
    Call("ds_grid_resize", {0, 1, 1});
    EXPECT_EQ(record->refCount, 2);
    Call("ds_grid_destroy", {0});
    EXPECT_EQ(record->refCount, 1);
}

} // namespace
