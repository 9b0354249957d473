// Motion-planning grids: a rectangle of the room divided into equal cells, each free or
// blocked, and the shortest cell route between two points written into a path resource.
//
// Grids are reached through a handle table (a handle is a slot index; slots of destroyed
// grids are reused, first free slot first). They live until destroyed or until
// MotionGrid_FreeAll at shutdown, across room changes, restarts and loads. Every routine
// taking a handle does nothing for a handle outside the table or naming an empty slot.
// Coordinates are room pixels, whole numbers. Main thread only; searches do not nest.
#pragma once

#include <cstdint>

class CInstance;
class CPath;

// Cell values between searches.
constexpr int32_t kGridCellFree = 0;
constexpr int32_t kGridCellBlocked = -1;

class CGrid {
  public:
    // A grid of columns x rows free cells; the sizes were checked by MotionGrid_Create
    // (all positive, columns x rows within 32 bits).
    CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
          int32_t cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    void ClearAll();
    // Cell (h, v) := value when 0 <= h < columns and 0 <= v < rows; else nothing.
    void SetCell(int32_t h, int32_t v, int32_t value);
    // The cell's value; -1 outside the grid.
    int32_t GetCell(int32_t h, int32_t v) const;
    // Sets the cells covered by the rectangle (corners in any order, both inclusive; a
    // corner less than one cell before the left or top edge still falls in cell 0).
    void ClearRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void AddRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Blocks the cells under the instance's bounding box; with `precise` only the cells
    // whose rectangle the instance's mask meets (precise rectangle test).
    void AddInstance(CInstance* instance, bool precise);
    // Breadth-first search from the start point's cell to the goal point's cell, 8 ways
    // when `allowDiagonal` (a diagonal step needs both flanking cells free). On success the
    // path becomes straight, open, and runs from the start point through the centres of
    // the cells between to the goal point (speed 100 each); true. False (path unchanged)
    // for a null path, a point outside the grid or on a blocked cell, or no route.
    bool ComputePath(CPath* path, int32_t xStart, int32_t yStart, int32_t xGoal, int32_t yGoal,
                     bool allowDiagonal);
    // One filled rectangle per cell, column by column: red (255) blocked, green (0x8000)
    // any other, in the current drawing state.
    void Draw() const;

    // ---- Fields, in order ----
    int32_t left; // room pixels of the top-left corner
    int32_t top;
    int32_t cellWidth;  // pixels
    int32_t cellHeight; // pixels
    int32_t columns;    // hcells
    int32_t rows;       // vcells
    int32_t* cells;     // cell (c, r) is element c * rows + r; tracked memory
    int32_t cellCount;  // columns * rows

  private:
    // Column / row of a room coordinate (truncating division, may lie outside the grid).
    int64_t ColumnOf(int64_t x) const;
    int64_t RowOf(int64_t y) const;
    // Sets every cell of the column and row ranges (each clipped to the grid).
    void FillRange(int64_t c0, int64_t c1, int64_t r0, int64_t r1, int32_t value);
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    bool Search(int32_t startCell, int32_t goalCell, bool allowDiagonal);
    void WriteRoute(CPath* path, int32_t startCell, int32_t goalCell, int32_t xStart,
                    int32_t yStart, int32_t xGoal, int32_t yGoal, bool allowDiagonal) const;
    void ResetReached();
};

// ---- The handle table (mp_grid_* cores) ----------------------------------------------------

// A new grid in the first empty slot (the table grows by one slot when none is empty);
// returns its handle. -1, and nothing made, for a non-positive cell count or cell size and
// for a cell count beyond 32 bits.
int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells,
                          int32_t cellWidth, int32_t cellHeight);
// Deletes the grid; its slot becomes empty.
void MotionGrid_Destroy(int32_t id);
// The grid of a handle, or null.
CGrid* MotionGrid_Get(int32_t id);
// The number of slots in the table (empty ones included).
int32_t MotionGrid_Count();
void MotionGrid_ClearAll(int32_t id);
void MotionGrid_ClearCell(int32_t id, int32_t h, int32_t v);
void MotionGrid_AddCell(int32_t id, int32_t h, int32_t v);
// The cell's value; -1 outside the grid or for a missing grid.
int32_t MotionGrid_GetCell(int32_t id, int32_t h, int32_t v);
void MotionGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MotionGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Blocks the cells under one instance (null adds nothing).
void MotionGrid_AddInstances(int32_t id, CInstance* instance, bool precise);
// CGrid::ComputePath; false for a missing grid.
bool MotionGrid_Path(int32_t id, CPath* path, int32_t xStart, int32_t yStart, int32_t xGoal,
                     int32_t yGoal, bool allowDiagonal);
void MotionGrid_Draw(int32_t id);
// Copies the cells as reals into ds_grid `destination` (cell (c, r) to (c, r)). Reports
// (not fatal) "Invalid source or destination grid" for a missing ds_grid or grid, and
// "Error, grid sizes do not match (mp_grid_to_ds_grid) " when the ds_grid's width and
// height are not the grid's columns and rows; nothing is copied then.
void MotionGrid_ToDSGrid(int32_t source, int32_t destination);
// Deletes every grid and frees the table (shutdown).
void MotionGrid_FreeAll();

// ---- The search queue ----------------------------------------------------------------------
// One first-in, first-out ring of cell numbers shared by all grids. Its storage is made on
// the first push (4096 entries), doubles when a push finds it full (a ring of capacity n
// holds n - 1 entries) and lasts until the process ends.

// Empties the queue, keeping its storage.
void MotionQueue_Clear();
void MotionQueue_Push(int32_t cell);
// The oldest entry, or -1 when the queue is empty.
int32_t MotionQueue_Pop();
int32_t MotionQueue_Count();
// 0 until the first push.
int32_t MotionQueue_Capacity();
