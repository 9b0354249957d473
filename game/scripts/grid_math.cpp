// Row operations on grids (the palette override grid grows and shrinks by rows), wrapping a
// whole number into a range, and linear interpolation (the skeletal keyframes). None of
// them keeps state.
#include "vtl.h"

#include <cmath>

using namespace vtl;

// ds_grid_add_row(grid): grows the grid by one row of zeros; returns the new row's index
// (the old height).
RValue* vtl_Script_ds_grid_add_row(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value grid = s.Arg(0);
    const Value height = ds_grid_height(self, other, grid);
    ds_grid_resize(self, other, grid, ds_grid_width(self, other, grid), height + 1);
    return s.Return(height);
}

// ds_grid_delete_row(grid, row): removes the row and returns the grid to use from then on:
// a new grid whenever a row goes (the old one is destroyed), the same grid when the row
// lies past the last one. The caller stores the returned handle in place of the old one.
RValue* vtl_Script_ds_grid_delete_row(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value grid = s.Arg(0), row = s.Arg(1);
    const Value w = ds_grid_width(self, other, grid), h = ds_grid_height(self, other, grid);
    if (row > h - 1) return s.Return(grid);
    if (h > 1) {
        const Value copy = ds_grid_create(self, other, w, h);
        ds_grid_copy(self, other, copy, grid);
        ds_grid_destroy(self, other, grid);
        // The rows below move up by one (a copy within one grid reads the rows as they were).
        ds_grid_set_grid_region(self, other, copy, copy, 0, row + 1, w - 1, h - 1, 0, row);
        ds_grid_resize(self, other, copy, w, h - 1);
        return s.Return(copy);
    }
    ds_grid_destroy(self, other, grid);
    return s.Return(ds_grid_create(self, other, w, 0));
}

// ds_grid_insert_row(grid, row): inserts a row at `row` in place; the rows from `row` on
// move down by one and row `row` keeps its values (so it and the next are alike).
RValue* vtl_Script_ds_grid_insert_row(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value grid = s.Arg(0), row = s.Arg(1);
    const Value w = ds_grid_width(self, other, grid), h = ds_grid_height(self, other, grid);
    ds_grid_resize(self, other, grid, w, h + 1);
    ds_grid_set_grid_region(self, other, grid, grid, 0, row, w - 1, h - 1, 0, row + 1);
    return s.Return();
}

// wrap(value, min, max): value wrapped into the whole numbers min to max, as stepping by
// (max - min + 1) toward the range would leave it, in one step: min + the non-negative
// remainder of (value - min) by the range's size. A range with min above max holds
// nothing: the value comes back unchanged (stepping would never end).
RValue* vtl_Script_wrap(CInstance* self, CInstance* other, RValue* result, int argc,
                        RValue** argv) {
    Script s(__func__, result, argc, argv);
    const double value = s.Arg(0).Real(), low = s.Arg(1).Real(), high = s.Arg(2).Real();
    if (low > high) return s.Return(value);
    const double size = high - low + 1;
    double offset = std::fmod(value - low, size);
    if (offset < 0) offset += size;
    return s.Return(low + offset);
}

// linearInterpolate(a, b, t): a + (b - a) × t; t is not clamped (outside 0..1 it
// extrapolates).
RValue* vtl_Script_linearInterpolate(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value a = s.Arg(0), b = s.Arg(1), t = s.Arg(2);
    return s.Return(a + (b - a) * t);
}
