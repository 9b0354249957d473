/*
 * Finds routes across grids of free and blocked cells, and gives the grids to the rest of the
 * program as integer handles. The handle functions look up the grid and pass the work to it; a
 * handle without a grid is ignored or gets a fixed answer. A path request maps both ends to cells,
 * spreads distances outward from the start, walks them back from the goal and then wipes them. The
 * distances are written into the same cells that hold the free and blocked marks, so they must be
 * gone before the next request. One queue serves every grid, so a search has to finish before
 * another begins.
 */
#include "Motion/Motion_Grid.h"

#include "Code/Code_Error.h"
#include "Graphics/Graphics_Draw.h"
#include "Object/Object_Instance.h"
#include "Path/Path_Class.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Collision.h"
#include "Support/Support_DSGrid.h"

#include <cstdint>
#include <limits>

namespace {

constexpr float kRouteSpeed = 100;       // speed factor of every route point
constexpr uint32_t kColourBlocked = 255; // red
constexpr uint32_t kColourFree = 0x8000; // green
// Must be a power of two: positions wrap by masking with capacity - 1, and doubling keeps that
// true.
constexpr int32_t kQueueFirstCapacity = 4096;

// ---- The handle table ----
CGrid** g_grids = nullptr;
// The number of slots, including those whose grid was destroyed and which now hold null.
int32_t g_gridCount = 0;

// ---- The search queue: a ring whose capacity is a power of two ----
int32_t* g_queue = nullptr;
int32_t g_queueCapacity = 0;
int32_t g_queueHead = 0;
// The position the next entry goes to. One slot is kept empty, so head equal to tail can only mean
// an empty ring.
int32_t g_queueTail = 0;
int32_t g_queueCount = 0;

// Doubles the ring (or makes its first storage), moving the waiting entries in queue order
// to the front of the new storage.
void GrowQueue() {
    const int32_t capacity = g_queueCapacity == 0 ? kQueueFirstCapacity : g_queueCapacity * 2;
    auto* storage = static_cast<int32_t*>(MemoryManager::Alloc(
        sizeof(int32_t) * static_cast<size_t>(capacity), __FILE__, __LINE__, false));
    int32_t n = 0;
    // Wraps with the old capacity, which is why g_queueCapacity changes only after the copy. On
    // the first growth head equals tail and nothing is copied.
    for (int32_t at = g_queueHead; at != g_queueTail; at = (at + 1) & (g_queueCapacity - 1))
        storage[n++] = g_queue[at];
    MemoryManager::Free(g_queue);
    g_queue = storage;
    g_queueCapacity = capacity;
    g_queueHead = 0;
    // The entries now lie unwrapped from 0: a full ring of 4096 holds 4095 of them, so the tail
    // becomes 4095 in a ring of 8192.
    g_queueTail = n;
}

int64_t Max64(int64_t a, int64_t b) {
    return a > b ? a : b;
}
int64_t Min64(int64_t a, int64_t b) {
    return a < b ? a : b;
}

} // namespace

// ---- The search queue --------------------------------------------------------------------

void MotionQueue_Clear() {
    // Keeps the storage, so later searches reuse the capacity already reached.
    g_queueHead = g_queueTail = g_queueCount = 0;
}

void MotionQueue_Push(int32_t cell) {
    // Capacity 0 is tested first because there is no ring to wrap in yet. The ring is full one
    // entry early: with capacity 4096, head 0 and tail 4095, the next tail would be 0 and look
    // empty, so it grows first.
    if (g_queueCapacity == 0 || ((g_queueTail + 1) & (g_queueCapacity - 1)) == g_queueHead)
        GrowQueue();
    g_queue[g_queueTail] = cell;
    g_queueTail = (g_queueTail + 1) & (g_queueCapacity - 1);
    ++g_queueCount;
}

int32_t MotionQueue_Pop() {
    // Cell indexes are never negative, so -1 can stand for an empty queue.
    if (g_queueCount == 0) return -1;
    const int32_t cell = g_queue[g_queueHead];
    g_queueHead = (g_queueHead + 1) & (g_queueCapacity - 1);
    --g_queueCount;
    return cell;
}

int32_t MotionQueue_Count() {
    return g_queueCount;
}

int32_t MotionQueue_Capacity() {
    return g_queueCapacity;
}

// ---- CGrid -------------------------------------------------------------------------------

CGrid::CGrid(int32_t left0, int32_t top0, int32_t columns0, int32_t rows0, int32_t cellWidth0,
             int32_t cellHeight0)
    : left(left0), top(top0), cellWidth(cellWidth0), cellHeight(cellHeight0), columns(columns0),
      rows(rows0), cells(nullptr), cellCount(columns0 * rows0) {
    // The count is a 32-bit product; MotionGrid_Create turns away sizes whose product does not fit
    // before a grid is built. The grid owns this array and frees it in its destructor.
    cells = static_cast<int32_t*>(MemoryManager::Alloc(
        sizeof(int32_t) * static_cast<size_t>(cellCount), __FILE__, __LINE__, true));
}

CGrid::~CGrid() {
    MemoryManager::Free(cells);
}

void CGrid::ClearAll() {
    for (int32_t i = 0; i < cellCount; ++i)
        cells[i] = kGridCellFree;
}

void CGrid::SetCell(int32_t h, int32_t v, int32_t value) {
    // A cell outside the grid is ignored, so callers need not check their indexes.
    if (h < 0 || h >= columns || v < 0 || v >= rows) return;
    // Cells are stored column by column: with 10 rows, column 3 and row 4 is index 34. The search,
    // the route and the drawing all use this layout.
    cells[h * rows + v] = value;
}

int32_t CGrid::GetCell(int32_t h, int32_t v) const {
    // Everything outside the grid reads as blocked, like a wall around it.
    if (h < 0 || h >= columns || v < 0 || v >= rows) return kGridCellBlocked;
    return cells[h * rows + v];
}

// Truncating division, as the grid's integer arithmetic has it; in 64 bits so that no
// coordinate can overflow.
int64_t CGrid::ColumnOf(int64_t x) const {
    // Rounds toward zero, so with left 0 and width 32 an x of -10 gives column 0, while -40 gives
    // -1. Callers that must tell inside from outside have to test the coordinate itself. The width
    // is above zero because MotionGrid_Create requires it.
    return (x - left) / cellWidth;
}

int64_t CGrid::RowOf(int64_t y) const {
    return (y - top) / cellHeight;
}

// Both ends are inclusive. After clamping, a range wholly beyond the grid has its start above its
// end and writes nothing.
void CGrid::FillRange(int64_t c0, int64_t c1, int64_t r0, int64_t r1, int32_t value) {
    c0 = Max64(c0, 0);
    r0 = Max64(r0, 0);
    c1 = Min64(c1, columns - 1);
    r1 = Min64(r1, rows - 1);
    for (int64_t c = c0; c <= c1; ++c)
        for (int64_t r = r0; r <= r1; ++r)
            cells[c * rows + r] = value;
}

void CGrid::FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    // The corners may come in any order; the smaller coordinate of each pair is used as the start.
    FillRange(ColumnOf(x1 < x2 ? x1 : x2), ColumnOf(x1 < x2 ? x2 : x1), RowOf(y1 < y2 ? y1 : y2),
              RowOf(y1 < y2 ? y2 : y1), value);
}

void CGrid::ClearRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FillRectangle(x1, y1, x2, y2, kGridCellFree);
}

void CGrid::AddRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FillRectangle(x1, y1, x2, y2, kGridCellBlocked);
}

void CGrid::AddInstance(CInstance* instance, bool precise) {
    if (instance == nullptr) return;
    const InstanceBox& box = instance->GetBoundingBox();
    // Clamped here as well as in FillRange, because the precise loop below indexes the cells
    // directly.
    const int64_t c0 = Max64(ColumnOf(box.left), 0), c1 = Min64(ColumnOf(box.right), columns - 1);
    const int64_t r0 = Max64(RowOf(box.top), 0), r1 = Min64(RowOf(box.bottom), rows - 1);
    if (!precise) {
        FillRange(c0, c1, r0, r1, kGridCellBlocked);
        return;
    }
    for (int64_t c = c0; c <= c1; ++c) {
        for (int64_t r = r0; r <= r1; ++r) {
            int32_t& cell = cells[c * rows + r];
            // A cell that is already blocked cannot change, so the collision test is saved.
            if (cell == kGridCellBlocked) continue;
            // The tested area is the cell's own pixels, last one included: with left 0 and width
            // 32, column 2 covers 64 to 95. Without the - 1 below it would also touch the first
            // pixel of the next cell.
            const int64_t x1 = left + c * cellWidth, y1 = top + r * cellHeight;
            if (instance->CollisionRectangle(static_cast<float>(x1), static_cast<float>(y1),
                                             static_cast<float>(x1 + cellWidth - 1),
                                             static_cast<float>(y1 + cellHeight - 1), true))
                cell = kGridCellBlocked;
        }
    }
}

// The wavefront: every cell reached holds its distance from the start + 1. Returns whether
// the goal cell was popped.
bool CGrid::Search(int32_t startCell, int32_t goalCell, bool allowDiagonal) {
    // Distances start at 1 because 0 is the mark of a free cell that has not been reached.
    cells[startCell] = 1;
    MotionQueue_Push(startCell);
    for (;;) {
        const int32_t cell = MotionQueue_Pop();
        // The queue ran dry, so every cell that can be reached was expanded and the goal is not
        // among them.
        if (cell < 0) return false;
        // Cells leave the queue in order of distance, so the goal's value is already final here. A
        // diagonal step counts as one, the same as a straight one.
        if (cell == goalCell) return true;
        const int32_t c = cell / rows, r = cell % rows;
        const int32_t w = cells[cell] + 1;
        // Every note is taken before this expansion writes any neighbour.
        const bool hasLeft = c > 0, hasRight = c < columns - 1;
        const bool hasUp = r > 0, hasDown = r < rows - 1;
        // Only a 0 qualifies, which rules out blocked cells and those already reached, so no cell
        // is queued twice. If the left cell were written before the diagonals were judged, it
        // would no longer read 0 and would wrongly rule out down-left.
        const bool left0 = hasLeft && cells[cell - rows] == 0;
        const bool right0 = hasRight && cells[cell + rows] == 0;
        const bool up0 = hasUp && cells[cell - 1] == 0;
        const bool down0 = hasDown && cells[cell + 1] == 0;
        const bool downLeft0 = hasLeft && hasDown && cells[cell - rows + 1] == 0;
        const bool upLeft0 = hasLeft && hasUp && cells[cell - rows - 1] == 0;
        const bool downRight0 = hasRight && hasDown && cells[cell + rows + 1] == 0;
        const bool upRight0 = hasRight && hasUp && cells[cell + rows - 1] == 0;
        // A neighbouring column is rows entries away and a neighbouring row one entry: with 10
        // rows, from cell 34 right is 44, down is 35 and down-left is 25. A diagonal step also
        // needs both straight cells beside it to read 0, so one that is blocked or already reached
        // prevents it.
        const struct {
            bool reach;
            int32_t offset;
        } steps[8] = {
            {left0, -rows},
            {right0, rows},
            {up0, -1},
            {down0, 1},
            {allowDiagonal && downLeft0 && down0 && left0, -rows + 1},
            {allowDiagonal && upLeft0 && up0 && left0, -rows - 1},
            {allowDiagonal && downRight0 && down0 && right0, rows + 1},
            {allowDiagonal && upRight0 && up0 && right0, rows - 1},
        };
        for (const auto& step : steps) {
            if (!step.reach) continue;
            cells[cell + step.offset] = w;
            MotionQueue_Push(cell + step.offset);
        }
    }
}

// Walks back from the goal along falling values, then turns the points around.
void CGrid::WriteRoute(CPath* path, int32_t startCell, int32_t goalCell, int32_t xStart,
                       int32_t yStart, int32_t xGoal, int32_t yGoal, bool allowDiagonal) const {
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    // The route ends on the exact goal position, not on the centre of its cell; the start is
    // treated the same way below.
    path->AddPoint(static_cast<float>(xGoal), static_cast<float>(yGoal), kRouteSpeed);
    int32_t cell = goalCell;
    // When both ends lie in one cell the loop does not run, and the path is just the two given
    // positions.
    while (cell != startCell) {
        const int32_t c = cell / rows, r = cell % rows;
        // Each step back must find a value one lower. A goal holding 4 leads through 3 and 2 to
        // the start's 1, which gives two cell centres between the end points.
        const int32_t want = cells[cell] - 1;
        // Left, right, up, down; then down-left, down-right, up-left, up-right.
        const int32_t neighbours[8][2] = {{c - 1, r},     {c + 1, r},     {c, r - 1},
                                          {c, r + 1},     {c - 1, r + 1}, {c + 1, r + 1},
                                          {c - 1, r - 1}, {c + 1, r - 1}};
        // The straight neighbours come first in the table, so they are preferred to a diagonal
        // with the same value.
        const int32_t looked = allowDiagonal ? 8 : 4;
        int32_t next = -1;
        for (int32_t k = 0; k < looked && next < 0; ++k) {
            const int32_t nc = neighbours[k][0], nr = neighbours[k][1];
            // Column and row are checked before the cell is read, since row -1 would otherwise
            // land on the last row of the previous column.
            if (nc >= 0 && nc < columns && nr >= 0 && nr < rows && cells[nc * rows + nr] == want)
                next = nc * rows + nr;
        }
        if (next < 0) break; // cannot happen after a finished search
        cell = next;
        // The start cell's centre is left out; the exact start position is added after the loop
        // instead.
        if (cell == startCell) break;
        // The middle of the cell: with left 0 and width 32, column 2 gives 64 + 16 = 80.
        const int64_t cx = left + int64_t{cell / rows} * cellWidth + cellWidth / 2;
        const int64_t cy = top + int64_t{cell % rows} * cellHeight + cellHeight / 2;
        path->AddPoint(static_cast<float>(cx), static_cast<float>(cy), kRouteSpeed);
    }
    path->AddPoint(static_cast<float>(xStart), static_cast<float>(yStart), kRouteSpeed);
    // The points were gathered from goal to start, so they are turned to run in the direction of
    // travel.
    path->Reverse();
}

// Distances are the positive values. Any left behind would no longer read 0, and the next search
// would treat those cells as already reached.
void CGrid::ResetReached() {
    for (int32_t i = 0; i < cellCount; ++i)
        if (cells[i] > 0) cells[i] = kGridCellFree;
}

bool CGrid::ComputePath(CPath* path, int32_t xStart, int32_t yStart, int32_t xGoal, int32_t yGoal,
                        bool allowDiagonal) {
    if (path == nullptr) return false;
    // A search returns as soon as it pops the goal, so entries from the previous one may still be
    // waiting.
    MotionQueue_Clear();
    const int64_t right = left + int64_t{cellWidth} * columns;
    const int64_t bottom = top + int64_t{cellHeight} * rows;
    auto cellOf = [&](int32_t x, int32_t y) -> int32_t {
        // Right and bottom are exclusive: ten columns of 32 from 0 accept x = 319 and refuse 320.
        // Testing coordinates also refuses x = -10, which ColumnOf would place in column 0.
        if (x < left || x >= right || y < top || y >= bottom) return -1;
        const int32_t cell = static_cast<int32_t>(ColumnOf(x) * rows + RowOf(y));
        return cells[cell] == kGridCellBlocked ? -1 : cell;
    };
    const int32_t startCell = cellOf(xStart, yStart);
    // Nothing has been written to the grid yet, so returning here needs no reset.
    if (startCell < 0) return false;
    const int32_t goalCell = cellOf(xGoal, yGoal);
    if (goalCell < 0) return false;
    const bool found = Search(startCell, goalCell, allowDiagonal);
    // The path is rewritten only on success; after a failed search it keeps its earlier points.
    if (found) WriteRoute(path, startCell, goalCell, xStart, yStart, xGoal, yGoal, allowDiagonal);
    // Runs after WriteRoute, which still needs the distances, and also when the goal was not
    // found.
    ResetReached();
    return found;
}

void CGrid::Draw() const {
    for (int32_t c = 0; c < columns; ++c) {
        for (int32_t r = 0; r < rows; ++r) {
            const uint32_t colour =
                cells[c * rows + r] == kGridCellBlocked ? kColourBlocked : kColourFree;
            const int64_t x1 = left + int64_t{c} * cellWidth, y1 = top + int64_t{r} * cellHeight;
            Draw_RectangleColour(
                static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x1 + cellWidth),
                static_cast<float>(y1 + cellHeight), colour, colour, colour, colour, false);
        }
    }
}

// ---- The handle table ----------------------------------------------------------------------

int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells,
                          int32_t cellWidth, int32_t cellHeight) {
    // Cell sizes must be positive because they are divisors later on.
    if (hcells <= 0 || vcells <= 0 || cellWidth <= 0 || cellHeight <= 0) return -1;
    // Multiplied in 64 bits: 50000 x 50000 is 2,500,000,000, above the 32-bit limit, and is
    // refused.
    if (int64_t{hcells} * vcells > std::numeric_limits<int32_t>::max()) return -1;
    int32_t slot = 0;
    // The lowest empty slot is taken, so the handle of a destroyed grid can come to name a new
    // one.
    while (slot < g_gridCount && g_grids[slot] != nullptr)
        ++slot;
    if (slot == g_gridCount) {
        g_grids = static_cast<CGrid**>(MemoryManager::ReAlloc(
            g_grids, sizeof(CGrid*) * static_cast<size_t>(g_gridCount + 1), __FILE__, __LINE__));
        // The new slot is null until the grid is built, so the table holds no unset pointer.
        g_grids[g_gridCount++] = nullptr;
    }
    g_grids[slot] = new CGrid(left, top, hcells, vcells, cellWidth, cellHeight);
    return slot;
}

// Null covers both a handle outside the table and one whose grid was destroyed, so the functions
// below need only one check.
CGrid* MotionGrid_Get(int32_t id) {
    return id >= 0 && id < g_gridCount ? g_grids[id] : nullptr;
}

int32_t MotionGrid_Count() {
    return g_gridCount;
}

void MotionGrid_Destroy(int32_t id) {
    CGrid* grid = MotionGrid_Get(id);
    if (grid == nullptr) return;
    delete grid;
    // Frees the slot for reuse and makes a second destroy of the same handle do nothing.
    g_grids[id] = nullptr;
}

void MotionGrid_ClearAll(int32_t id) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->ClearAll();
}

void MotionGrid_ClearCell(int32_t id, int32_t h, int32_t v) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->SetCell(h, v, kGridCellFree);
}

void MotionGrid_AddCell(int32_t id, int32_t h, int32_t v) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->SetCell(h, v, kGridCellBlocked);
}

int32_t MotionGrid_GetCell(int32_t id, int32_t h, int32_t v) {
    const CGrid* grid = MotionGrid_Get(id);
    // A missing grid answers as blocked, just as a position outside an existing grid does.
    return grid != nullptr ? grid->GetCell(h, v) : kGridCellBlocked;
}

void MotionGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->ClearRectangle(x1, y1, x2, y2);
}

void MotionGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->AddRectangle(x1, y1, x2, y2);
}

void MotionGrid_AddInstances(int32_t id, CInstance* instance, bool precise) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->AddInstance(instance, precise);
}

bool MotionGrid_Path(int32_t id, CPath* path, int32_t xStart, int32_t yStart, int32_t xGoal,
                     int32_t yGoal, bool allowDiagonal) {
    CGrid* grid = MotionGrid_Get(id);
    return grid != nullptr && grid->ComputePath(path, xStart, yStart, xGoal, yGoal, allowDiagonal);
}

void MotionGrid_Draw(int32_t id) {
    if (const CGrid* grid = MotionGrid_Get(id)) grid->Draw();
}

void MotionGrid_ToDSGrid(int32_t source, int32_t destination) {
    int32_t slots = 0;
    CDS_Grid** table = DS_GetGridTable(&slots);
    CDS_Grid* target =
        destination >= 0 && destination < slots && table != nullptr ? table[destination] : nullptr;
    const CGrid* grid = MotionGrid_Get(source);
    if (target == nullptr || grid == nullptr) {
        RuntimeError_Report("Invalid source or destination grid", false);
        return;
    }
    // The sizes must match exactly, columns to width and rows to height; nothing is copied
    // otherwise.
    if (target->Width() != grid->columns || target->Height() != grid->rows) {
        RuntimeError_Report("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    for (int32_t r = 0; r < grid->rows; ++r) {
        for (int32_t c = 0; c < grid->columns; ++c) {
            // The raw cell marks are passed on as real numbers, read column by column from the
            // layout used above.
            RValue value = RValue_Real(static_cast<double>(grid->cells[c * grid->rows + r]));
            Grid_AssignCell(target, c, r, &value);
        }
    }
}

void MotionGrid_FreeAll() {
    for (int32_t i = 0; i < g_gridCount; ++i)
        delete g_grids[i];
    // The table goes after the grids it points to. With the count back at 0, old handles find
    // nothing and new ones start again from 0.
    MemoryManager::Free(g_grids);
    g_grids = nullptr;
    g_gridCount = 0;
}
