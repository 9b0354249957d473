// ds_grid: a two-dimensional table of values named by a handle of the ds_grid table.
// Cell (x, y) is element x + y * width; every cell owns its value and a cell never
// written holds the real 0. The game's item, map, exit and palette tables are grids, and
// Grid_SetCell / Grid_CellForRead are the hottest calls of its code into this module.
#pragma once

#include "Code/Code_Value.h"
#include "Code/Code_Function.h"
#include "Support/Support_DS.h"

#include <cstdint>

enum GridOp : int32_t {
    GRID_OP_SET = 1,
    GRID_OP_ADD = 2,
    GRID_OP_MULTIPLY = 3,
};

class CDS_Grid {
  public:
    // A grid of w x h cells holding the real 0 (no cells when either size is 0; negative
    // sizes count as 0).
    CDS_Grid(int32_t w, int32_t h);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // The cell (x, y); the caller has checked the coordinates.
    RValue* Cell(int32_t x, int32_t y) const { return &m_cells[x + y * m_width]; }
    bool Contains(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && x < m_width && y < m_height && m_cells != nullptr;
    }

    // Releases every cell, then makes a w x h grid of real 0s.
    void SetSize(int32_t w, int32_t h);
    // w x h cells keeping the values at the coordinates both sizes share.
    void Resize(int32_t w, int32_t h);
    void CopyFrom(const CDS_Grid* source);
    // Every cell takes a copy of the value, column by column.
    void SetAll(const RValue* value);
    // Grid_CellOp on cell (x, y), or the out-of-bounds writing line naming `handle`.
    void CellOp(int32_t handle, GridOp op, int32_t x, int32_t y, const RValue* value);

    // Rectangles take their corners in any order and are clipped to the grid; disks are
    // the cells within r of (xm, ym); every set is visited column by column.
    void RegionOp(GridOp op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
    void DiskOp(GridOp op, double xm, double ym, double r, const RValue* value);
    // Applies the cells of a rectangle of `source` (which may be this grid) to the cells
    // from (xpos, ypos) on, in an order that reads every source cell before changing it.
    void GridRegionOp(GridOp op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2, int32_t xpos, int32_t ypos);
    void RegionSum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void RegionMean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void RegionMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void RegionMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void DiskSum(RValue* result, double xm, double ym, double r) const;
    void DiskMean(RValue* result, double xm, double ym, double r) const;
    void DiskMin(RValue* result, double xm, double ym, double r) const;
    void DiskMax(RValue* result, double xm, double ym, double r) const;
    void RegionValueExists(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           const RValue* value) const;
    void RegionValueX(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      const RValue* value) const;
    void RegionValueY(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      const RValue* value) const;
    void DiskValueExists(RValue* result, double xm, double ym, double r, const RValue* value) const;
    void DiskValueX(RValue* result, double xm, double ym, double r, const RValue* value) const;
    void DiskValueY(RValue* result, double xm, double ym, double r, const RValue* value) const;
    // width x height x 8 exchanges of two cells drawn from the random generator.
    void Shuffle();
    // Orders the rows by their cell in `column` (+1 ascending, -1 descending): non-real
    // keys before reals, strings by their bytes, reals by value (NaN last); rows whose
    // keys are equal keep their order. A column outside the grid changes nothing.
    void Sort(int32_t column, int32_t direction);

    // The text form (header 601, width, height, cells column by column); tracked text.
    char* WriteToString() const;
    // False (grid unchanged) unless the text starts with 601; else resized and refilled.
    bool ReadFromString(const char* text, bool legacy);

  private:
    RValue* m_cells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// set: the cell takes a copy; add: reals add, strings join, any other pair sets;
// multiply: reals multiply, any other pair leaves the cell.
void Grid_CellOp(GridOp op, RValue* cell, const RValue* value);
// Releases the cell (x, y) and copies the value in; no checks.
void Grid_AssignCell(CDS_Grid* grid, int32_t x, int32_t y, const RValue* value);

// The ds_grid table.
extern DS_IndexTable<CDS_Grid> DS_GridTable;


// A new grid of w x h cells in the first free slot; returns its handle.
int32_t DS_GridCreate(int32_t w, int32_t h);
// Stores a copy of the value in cell (x, y). While checking is on a missing grid is
// reported and coordinates outside it print the writing line.
void Grid_SetCell(int32_t handle, uint32_t x, uint32_t y, const RValue* value);
// The cell (x, y), to be copied from and never released. While checking is on, a missing
// grid is reported (an undefined value is handed back) and coordinates outside it print
// the reading line and hand back cell (0, 0).
const RValue* Grid_CellForRead(int32_t handle, uint32_t x, uint32_t y);
// The ds_grid table's slots and, through `count`, its slot count.
CDS_Grid** DS_GetGridTable(int32_t* count);

// Prints "Grid %d, index out of bounds writing|reading [%d,%d] - size is [%d,%d]".
void Grid_PrintOutOfBounds(bool writing, int32_t handle, int32_t x, int32_t y,
                           const CDS_Grid* grid);
