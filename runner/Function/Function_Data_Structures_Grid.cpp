// The ds_grid built-ins.
#include "Code/Code_Error.h"
#include "Function/Function_Data_Structures_Routines.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_DSGrid.h"

namespace {

// Turns an argument into a live grid. DS_Lookup has already reported a missing one when it returns
// null, so callers simply return without a message of their own. Routines that also need the
// handle number for a message read it themselves.
CDS_Grid* GridArg(RValue* args, int index) {
    return DS_Lookup(DS_GridTable, Arg_GetInt32(args, index));
}

// The grid of the first argument with (x, y) from the next two, checked: a missing grid
// is reported, coordinates outside it print the out-of-bounds line. Null when either
// check fails.
RValue* CheckedCell(RValue* args, bool writing) {
    // Kept in a variable because the out-of-bounds line prints the handle as well as the
    // coordinates.
    const int32_t handle = Arg_GetInt32(args, 0);
    CDS_Grid* grid = DS_Lookup(DS_GridTable, handle);
    if (grid == nullptr) return nullptr;
    const int32_t x = Arg_GetInt32(args, 1);
    const int32_t y = Arg_GetInt32(args, 2);
    // Must come before Cell, which relies on coordinates inside the grid. The writing flag plays
    // no part in the test; it is only passed on to the report.
    if (!grid->Contains(x, y)) {
        Grid_PrintOutOfBounds(writing, handle, x, y, grid);
        return nullptr;
    }
    // Points at the grid's own cell, not at a copy, so an assignment through it changes the grid.
    // Use it at once: a later resize or destroy of the grid may leave it dangling.
    return grid->Cell(x, y);
}

// Shared body of ds_grid_add and ds_grid_multiply. It makes no bounds test of its own: CellOp
// receives the coordinates as the script gave them, with the handle alongside. The operand is
// args[3], after handle, x and y.
void CellOpBuiltin(int argc, RValue* args, GridOp op) {
    if (!DS_NeedArgs(argc, 4)) return;
    const int32_t handle = Arg_GetInt32(args, 0);
    CDS_Grid* grid = DS_Lookup(DS_GridTable, handle);
    if (grid != nullptr)
        grid->CellOp(handle, op, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &args[3]);
}

// Shared body of the three region writers. The arguments are the handle, four integers for the
// corners and the operand in args[5], hence the minimum of six. The corners are passed on in the
// order given, without sorting or clipping here.
void RegionBuiltin(int argc, RValue* args, GridOp op) {
    if (!DS_NeedArgs(argc, 6)) return;
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    grid->RegionOp(op, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                   Arg_GetInt32(args, 4), &args[5]);
}

// Centre and radius are read as reals, unlike the integer corners of a region, so a disk can be
// centred between cells, at 2.5 for instance. With one number fewer than a region, the operand
// moves to args[4].
void DiskBuiltin(int argc, RValue* args, GridOp op) {
    if (!DS_NeedArgs(argc, 5)) return;
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    grid->DiskOp(op, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), &args[4]);
}

void GridRegionBuiltin(int argc, RValue* args, GridOp op) {
    if (!DS_NeedArgs(argc, 8)) return;
    // Both grids are resolved before a cell is touched, so a missing source leaves the destination
    // as it was. If both are missing, only the destination is reported. The two handles may also
    // name the same grid, in which case GridRegionOp gets the grid as its own source.
    CDS_Grid* dest = GridArg(args, 0);
    if (dest == nullptr) return;
    CDS_Grid* source = GridArg(args, 1);
    if (source == nullptr) return;
    dest->GridRegionOp(op, source, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                       Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6),
                       Arg_GetInt32(args, 7));
}

using RegionQuery = void (CDS_Grid::*)(RValue*, int32_t, int32_t, int32_t, int32_t) const;
using DiskQuery = void (CDS_Grid::*)(RValue*, double, double, double) const;
using RegionSearch = void (CDS_Grid::*)(RValue*, int32_t, int32_t, int32_t, int32_t,
                                        const RValue*) const;
using DiskSearch = void (CDS_Grid::*)(RValue*, double, double, double, const RValue*) const;

// Runs whichever region query the caller names by member pointer, so the argument handling exists
// once for sum, max, min and mean. On an early return the result is left as it came in; a default
// would have to be set before the checks.
void RegionQueryBuiltin(RValue& result, int argc, RValue* args, RegionQuery query) {
    if (!DS_NeedArgs(argc, 5)) return;
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    (grid->*query)(&result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                   Arg_GetInt32(args, 4));
}

// The disk counterpart: three reals in place of four integers, so four arguments are enough.
void DiskQueryBuiltin(RValue& result, int argc, RValue* args, DiskQuery query) {
    if (!DS_NeedArgs(argc, 4)) return;
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    (grid->*query)(&result, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3));
}

// Like the region query with one more argument, the value to look for. It is passed by address as
// a const RValue, so the search can compare values of whatever kind the script supplied.
void RegionSearchBuiltin(RValue& result, int argc, RValue* args, RegionSearch search) {
    if (!DS_NeedArgs(argc, 6)) return;
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    (grid->*search)(&result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                    Arg_GetInt32(args, 4), &args[5]);
}

// The value sought follows the three reals and so sits in args[4], not in args[5] as in the region
// form.
void DiskSearchBuiltin(RValue& result, int argc, RValue* args, DiskSearch search) {
    if (!DS_NeedArgs(argc, 5)) return;
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    (grid->*search)(&result, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3),
                    &args[4]);
}

// A grid of w x h cells fits into what one script request may ask for; otherwise the run-time
// error names the built-in and the size.
bool GridFits(const char* name, int32_t w, int32_t h) {
    // Sizes of zero or less pass, because this function judges memory only and leaves such sizes
    // to its callers. They must also leave before the casts below: -1 would turn into
    // 18446744073709551615 there.
    if (w <= 0 || h <= 0) return true;
    // Both sides are widened before the multiplication. A grid of 70000 x 70000 has 4900000000
    // cells, which a 32-bit product cannot hold, so the comparison would see a much smaller
    // number.
    const uint64_t bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * sizeof(RValue);
    if (bytes <= MemoryManager::kMaxScriptRequest) return true;
    Runtime_Error("%s: a grid of %d x %d cells needs more memory than a game may ask for", name, w,
                  h);
    return false;
}

} // namespace

DS_BUILTIN(F_DsGridCreate) {
    if (!DS_NeedArgs(argc, 2)) return;
    const int32_t w = Arg_GetInt32(args, 0);
    const int32_t h = Arg_GetInt32(args, 1);
    if (!GridFits("ds_grid_create", w, h)) {
        // The script still gets a number to test. Handles start at 0, so -1 names no grid.
        DS_ResultReal(result, -1);
        return;
    }
    // A width or height of zero or less reaches DS_GridCreate unchanged, since GridFits lets it
    // through.
    DS_ResultReal(result, DS_GridCreate(w, h));
}

DS_BUILTIN(F_DsGridDestroy) {
    if (!DS_NeedArgs(argc, 1)) return;
    const int32_t handle = Arg_GetInt32(args, 0);
    // The lookup comes first for its report on a missing grid. Take then removes the grid from the
    // table and hands over ownership, so the table no longer refers to it when it is deleted.
    if (DS_Lookup(DS_GridTable, handle) != nullptr) delete DS_GridTable.Take(handle);
}

DS_BUILTIN(F_DsGridCopy) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Grid* dest = GridArg(args, 0);
    if (dest == nullptr) return;
    if (CDS_Grid* source = GridArg(args, 1)) dest->CopyFrom(source);
}

DS_BUILTIN(F_DsGridResize) {
    if (!DS_NeedArgs(argc, 3)) return;
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    const int32_t w = Arg_GetInt32(args, 1);
    const int32_t h = Arg_GetInt32(args, 2);
    // Has to stand before GridFits, which would accept these sizes.
    if (w <= 0 || h <= 0) {
        Runtime_Error("Error: Can not resize a grid with a dimension of <=0\n");
        return;
    }
    // Asked before Resize, so a refused size leaves the grid with its old dimensions and cells.
    if (!GridFits("ds_grid_resize", w, h)) return;
    grid->Resize(w, h);
}

DS_BUILTIN(F_DsGridWidth) {
    // Set ahead of the checks, so a call with a missing grid yields 0 instead of leaving the
    // result as it was. The height routine does the same.
    DS_ResultReal(result, 0);
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Grid* grid = GridArg(args, 0)) DS_ResultReal(result, grid->Width());
}

DS_BUILTIN(F_DsGridHeight) {
    DS_ResultReal(result, 0);
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Grid* grid = GridArg(args, 0)) DS_ResultReal(result, grid->Height());
}

DS_BUILTIN(F_DsGridClear) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_Grid* grid = GridArg(args, 0)) grid->SetAll(&args[1]);
}

DS_BUILTIN(F_DsGridSet) {
    if (!DS_NeedArgs(argc, 4)) return;
    // CheckedCell has already reported the failure when it returns null, so a bad write ends here
    // without changing a cell.
    if (RValue* cell = CheckedCell(args, true)) RValue_Assign(cell, &args[3]);
}

// Release mode: the caller guarantees a live grid and coordinates inside it.
DS_BUILTIN(F_DsGridSetUnchecked) {
    // Goes straight to the slot array, with no test of argc, handle or coordinates. This routine
    // takes the place of F_DsGridSet only while checking is switched off.
    CDS_Grid* grid = DS_GridTable.slots[Arg_GetInt32(args, 0)];
    RValue_Assign(grid->Cell(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)), &args[3]);
}

DS_BUILTIN(F_DsGridSetPre) {
    if (!DS_NeedArgs(argc, 4)) return;
    RValue* cell = CheckedCell(args, true);
    if (cell == nullptr) return;
    RValue_Assign(cell, &args[3]);
    // The result is the new value, as with a prefix operator. It is assigned only after the cell
    // check, so a failed write leaves the result alone.
    RValue_Assign(&result, &args[3]);
}

DS_BUILTIN(F_DsGridSetPost) {
    if (!DS_NeedArgs(argc, 4)) return;
    RValue* cell = CheckedCell(args, true);
    if (cell == nullptr) return;
    // The old value must be copied out before the cell is overwritten. With 7 in the cell and 9 as
    // the argument, the result is 7 and the cell ends as 9; in the reverse order both would be 9.
    RValue_Assign(&result, cell);
    RValue_Assign(cell, &args[3]);
}

DS_BUILTIN(F_DsGridAdd) {
    CellOpBuiltin(argc, args, GRID_OP_ADD);
}

DS_BUILTIN(F_DsGridMultiply) {
    CellOpBuiltin(argc, args, GRID_OP_MULTIPLY);
}

// The nine wrappers from here on differ only in the shape they cover and the operation they fix.
// Argument checks belong in the shared bodies above, so that the three operations of a shape stay
// alike.
DS_BUILTIN(F_DsGridSetRegion) {
    RegionBuiltin(argc, args, GRID_OP_SET);
}
DS_BUILTIN(F_DsGridAddRegion) {
    RegionBuiltin(argc, args, GRID_OP_ADD);
}
DS_BUILTIN(F_DsGridMultiplyRegion) {
    RegionBuiltin(argc, args, GRID_OP_MULTIPLY);
}
DS_BUILTIN(F_DsGridSetDisk) {
    DiskBuiltin(argc, args, GRID_OP_SET);
}
DS_BUILTIN(F_DsGridAddDisk) {
    DiskBuiltin(argc, args, GRID_OP_ADD);
}
DS_BUILTIN(F_DsGridMultiplyDisk) {
    DiskBuiltin(argc, args, GRID_OP_MULTIPLY);
}
DS_BUILTIN(F_DsGridSetGridRegion) {
    GridRegionBuiltin(argc, args, GRID_OP_SET);
}
DS_BUILTIN(F_DsGridAddGridRegion) {
    GridRegionBuiltin(argc, args, GRID_OP_ADD);
}
DS_BUILTIN(F_DsGridMultiplyGridRegion) {
    GridRegionBuiltin(argc, args, GRID_OP_MULTIPLY);
}

DS_BUILTIN(F_DsGridGet) {
    if (!DS_NeedArgs(argc, 3)) return;
    const int32_t handle = Arg_GetInt32(args, 0);
    // Does the steps of CheckedCell by hand, because the two failures end differently here: a
    // missing grid leaves the result untouched, while coordinates outside the grid make it
    // undefined. CheckedCell returns null for both and could not tell them apart.
    CDS_Grid* grid = DS_Lookup(DS_GridTable, handle);
    if (grid == nullptr) return;
    const int32_t x = Arg_GetInt32(args, 1);
    const int32_t y = Arg_GetInt32(args, 2);
    if (!grid->Contains(x, y)) {
        Grid_PrintOutOfBounds(false, handle, x, y, grid);
        DS_ResultUndefined(result);
        return;
    }
    RValue_Assign(&result, grid->Cell(x, y));
}

// Release mode: the caller guarantees a live grid and coordinates inside it.
DS_BUILTIN(F_DsGridGetUnchecked) {
    // The reading twin of F_DsGridSetUnchecked, bound and unbound together with it.
    CDS_Grid* grid = DS_GridTable.slots[Arg_GetInt32(args, 0)];
    RValue_Assign(&result, grid->Cell(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

DS_BUILTIN(F_DsGridGetSum) {
    RegionQueryBuiltin(result, argc, args, &CDS_Grid::RegionSum);
}
DS_BUILTIN(F_DsGridGetMax) {
    RegionQueryBuiltin(result, argc, args, &CDS_Grid::RegionMax);
}
DS_BUILTIN(F_DsGridGetMin) {
    RegionQueryBuiltin(result, argc, args, &CDS_Grid::RegionMin);
}
DS_BUILTIN(F_DsGridGetMean) {
    RegionQueryBuiltin(result, argc, args, &CDS_Grid::RegionMean);
}
DS_BUILTIN(F_DsGridGetDiskSum) {
    DiskQueryBuiltin(result, argc, args, &CDS_Grid::DiskSum);
}
DS_BUILTIN(F_DsGridGetDiskMax) {
    DiskQueryBuiltin(result, argc, args, &CDS_Grid::DiskMax);
}
DS_BUILTIN(F_DsGridGetDiskMin) {
    DiskQueryBuiltin(result, argc, args, &CDS_Grid::DiskMin);
}
DS_BUILTIN(F_DsGridGetDiskMean) {
    DiskQueryBuiltin(result, argc, args, &CDS_Grid::DiskMean);
}

// The six search wrappers only choose a method; the kind of answer, a yes or no or a coordinate,
// depends on the method named.
DS_BUILTIN(F_DsGridValueExists) {
    RegionSearchBuiltin(result, argc, args, &CDS_Grid::RegionValueExists);
}
DS_BUILTIN(F_DsGridValueX) {
    RegionSearchBuiltin(result, argc, args, &CDS_Grid::RegionValueX);
}
DS_BUILTIN(F_DsGridValueY) {
    RegionSearchBuiltin(result, argc, args, &CDS_Grid::RegionValueY);
}
DS_BUILTIN(F_DsGridValueDiskExists) {
    DiskSearchBuiltin(result, argc, args, &CDS_Grid::DiskValueExists);
}
DS_BUILTIN(F_DsGridValueDiskX) {
    DiskSearchBuiltin(result, argc, args, &CDS_Grid::DiskValueX);
}
DS_BUILTIN(F_DsGridValueDiskY) {
    DiskSearchBuiltin(result, argc, args, &CDS_Grid::DiskValueY);
}

DS_BUILTIN(F_DsGridShuffle) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Grid* grid = GridArg(args, 0)) grid->Shuffle();
}

DS_BUILTIN(F_DsGridWrite) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Grid* grid = GridArg(args, 0)) DS_ResultText(result, grid->WriteToString());
}

DS_BUILTIN(F_DsGridRead) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    const char* text = Arg_GetString(args, 1);
    // Two arguments are required and the legacy flag is optional; DS_ArgLegacy answers false when
    // it is left out.
    grid->ReadFromString(text, DS_ArgLegacy(argc, args));
}

DS_BUILTIN(F_DsGridSort) {
    if (!DS_NeedArgs(argc, 3)) return;
    CDS_Grid* grid = GridArg(args, 0);
    if (grid == nullptr) return;
    const int32_t column = Arg_GetInt32(args, 1);
    // The grid's Sort takes a direction as a sign, so the script's boolean becomes 1 or -1. The
    // list's Sort takes the boolean itself. The column is passed on as given, without a range test
    // here.
    grid->Sort(column, Arg_GetBool(args, 2) ? 1 : -1);
}
