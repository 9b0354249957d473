/*
 * Keeps each grid's cells in one row-major array and finds grids by handle through a shared table.
 * SetSize and Resize replace the whole array, so a cell pointer taken before either call must not
 * be used after it. Handle-based reads and writes look the grid up first; Runner_CheckedMode
 * decides whether the handle and coordinates are verified and reported, or used directly as
 * indexes. Combining a new value with an old one is left to Grid_CellOp, which chooses by the
 * kinds of both.
 */
#include "Support/Support_DSGrid.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"

#include <cstring>
#include <string>

DS_IndexTable<CDS_Grid> DS_GridTable;

namespace {

// Handed back by Grid_CellForRead when there is no cell to read.
const RValue kNoCell = RValue_Undefined();

int32_t NonNegative(int32_t n) {
    return n < 0 ? 0 : n;
}

// A cell array of w x h real 0s; a count past the 32-bit range is out of memory.
RValue* NewCells(int32_t w, int32_t h) {
    if (w == 0 || h == 0) return nullptr;
    // Multiplied in 64 bits: 65536 x 65536 is 4294967296, which would wrap to 0 in 32 bits and
    // pass the limit below.
    const int64_t n = static_cast<int64_t>(w) * h;
    if (n > INT32_MAX / static_cast<int64_t>(sizeof(RValue)))
        MemoryManager_OutOfMemory(n * static_cast<int64_t>(sizeof(RValue)));
    return DS_AllocValues(static_cast<int32_t>(n));
}

} // namespace

CDS_Grid::CDS_Grid(int32_t w, int32_t h) {
    SetSize(w, h);
}

CDS_Grid::~CDS_Grid() {
    // A zero size releases the cells and allocates none.
    SetSize(0, 0);
}

void CDS_Grid::SetSize(int32_t w, int32_t h) {
    if (m_cells != nullptr) {
        // The count comes from the old width and height, so this must run before they are
        // overwritten.
        DS_ReleaseValues(m_cells, m_width * m_height);
        MemoryManager::Free(m_cells);
        m_cells = nullptr;
    }
    m_width = NonNegative(w);
    m_height = NonNegative(h);
    m_cells = NewCells(m_width, m_height);
}

void CDS_Grid::Resize(int32_t w, int32_t h) {
    RValue* old = m_cells;
    const int32_t oldW = m_width;
    const int32_t oldH = m_height;
    m_width = NonNegative(w);
    m_height = NonNegative(h);
    // Fresh cells hold real 0, which is what coordinates outside the old size keep.
    m_cells = NewCells(m_width, m_height);
    if (old == nullptr) return;
    // Old cells are indexed by oldW because Cell already uses the new width. Going from 3 x 2 to 2
    // x 4, cell (1, 1) moves from element 1 + 1 * 3 = 4 to element 1 + 1 * 2 = 3.
    for (int32_t y = 0; y < oldH && y < m_height; ++y)
        for (int32_t x = 0; x < oldW && x < m_width; ++x)
            RValue_CopyConstruct(Cell(x, y), &old[x + y * oldW]);
    DS_ReleaseValues(old, oldW * oldH);
    MemoryManager::Free(old);
}

void CDS_Grid::CopyFrom(const CDS_Grid* source) {
    // SetSize would release the very cells about to be copied.
    if (source == this) return;
    SetSize(source->m_width, source->m_height);
    if (m_cells == nullptr) return;
    for (int32_t i = 0; i < m_width * m_height; ++i)
        RValue_Assign(&m_cells[i], &source->m_cells[i]);
}

void CDS_Grid::SetAll(const RValue* value) {
    if (m_cells == nullptr) return;
    for (int32_t x = 0; x < m_width; ++x)
        for (int32_t y = 0; y < m_height; ++y)
            RValue_Assign(Cell(x, y), value);
}

void CDS_Grid::CellOp(int32_t handle, GridOp op, int32_t x, int32_t y, const RValue* value) {
    if (!Contains(x, y)) {
        Grid_PrintOutOfBounds(true, handle, x, y, this);
        return;
    }
    Grid_CellOp(op, Cell(x, y), value);
}

void Grid_CellOp(GridOp op, RValue* cell, const RValue* value) {
    switch (op) {
    case GRID_OP_ADD:
        if (cell->kind == VALUE_REAL && value->kind == VALUE_REAL) {
            cell->val += value->val;
            return;
        }
        if (cell->kind == VALUE_STRING && value->kind == VALUE_STRING) {
            const char* a = String_GetText(cell);
            const char* b = String_GetText(value);
            // The joined text is built apart, so both operands stay readable until the cell is
            // replaced, even when value is the cell itself.
            std::string joined = a != nullptr ? a : "";
            joined += b != nullptr ? b : "";
            String_AssignValue(cell, joined.c_str());
            return;
        }
        // A mixed pair replaces: adding "a" to a cell holding 5 leaves "a".
        RValue_Assign(cell, value);
        return;
    case GRID_OP_MULTIPLY:
        if (cell->kind == VALUE_REAL && value->kind == VALUE_REAL) cell->val *= value->val;
        return;
    case GRID_OP_SET:
    default:
        RValue_Assign(cell, value);
        return;
    }
}

void Grid_AssignCell(CDS_Grid* grid, int32_t x, int32_t y, const RValue* value) {
    RValue_Assign(grid->Cell(x, y), value);
}

void Grid_PrintOutOfBounds(bool writing, int32_t handle, int32_t x, int32_t y,
                           const CDS_Grid* grid) {
    Console_Debug->Output("Grid %d, index out of bounds %s [%d,%d] - size is [%d,%d]\n", handle,
                          writing ? "writing" : "reading", x, y, grid->Width(), grid->Height());
}

int32_t DS_GridCreate(int32_t w, int32_t h) {
    return DS_GridTable.Store(new CDS_Grid(w, h));
}

void Grid_SetCell(int32_t handle, uint32_t x, uint32_t y, const RValue* value) {
    CDS_Grid* grid;
    if (!Runner_CheckedMode) {
        // With checking off, the caller must pass a live handle and coordinates inside the grid.
        grid = DS_GridTable.slots[handle];
    } else {
        grid = DS_GridTable.Get(handle);
        if (grid == nullptr) {
            DS_ReportMissing();
            return;
        }
        // Coordinates arrive unsigned and widen to 64 bits: -1 becomes 4294967295, fails the width
        // test, and is cast back to print as -1.
        if (!grid->Contains(x, y)) {
            Grid_PrintOutOfBounds(true, handle, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                  grid);
            return;
        }
    }
    RValue_Assign(grid->Cell(static_cast<int32_t>(x), static_cast<int32_t>(y)), value);
}

const RValue* Grid_CellForRead(int32_t handle, uint32_t x, uint32_t y) {
    if (!Runner_CheckedMode)
        return DS_GridTable.slots[handle]->Cell(static_cast<int32_t>(x), static_cast<int32_t>(y));
    CDS_Grid* grid = DS_GridTable.Get(handle);
    if (grid == nullptr) {
        DS_ReportMissing();
        return &kNoCell;
    }
    if (!grid->Contains(x, y)) {
        Grid_PrintOutOfBounds(false, handle, static_cast<int32_t>(x), static_cast<int32_t>(y),
                              grid);
        // A grid without cells fails Contains(0, 0) too, so it yields the undefined value.
        return grid->Contains(0, 0) ? grid->Cell(0, 0) : &kNoCell;
    }
    return grid->Cell(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

CDS_Grid** DS_GetGridTable(int32_t* count) {
    *count = DS_GridTable.count;
    return DS_GridTable.slots;
}
