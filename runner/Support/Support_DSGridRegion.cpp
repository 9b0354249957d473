// The grid operations over many cells: rectangles, disks and regions of other grids;
// sums, means, least and greatest values; searches; shuffling and sorting rows.
#include "Support/Support_DSGrid.h"

#include "Support/Support_DSLinks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A clipped rectangle of cells, inclusive bounds (empty when xs > xe or ys > ye).
struct CellRange {
    int32_t xs, xe, ys, ye;
};

CellRange Rectangle(const CDS_Grid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return CellRange{std::max(0, std::min(x1, x2)), std::min(g.Width() - 1, std::max(x1, x2)),
                     std::max(0, std::min(y1, y2)), std::min(g.Height() - 1, std::max(y1, y2))};
}

// Clamps a real bound into [0, limit - 1]; NaN gives an empty range through `empty`.
int32_t ClampBound(double d, int32_t limit, bool* empty) {
    if (std::isnan(d)) {
        *empty = true;
        return 0;
    }
    if (d < 0) return 0;
    if (d > limit - 1) return limit - 1;
    return static_cast<int32_t>(d);
}

// Calls visit(x, y) for every cell of the rectangle, column by column.
template <typename Visit>
void ForRectangle(const CDS_Grid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  Visit&& visit) {
    if (g.Width() <= 0 || g.Height() <= 0) return;
    CellRange r = Rectangle(g, x1, y1, x2, y2);
    for (int32_t x = r.xs; x <= r.xe; ++x)
        for (int32_t y = r.ys; y <= r.ye; ++y)
            if (!visit(x, y)) return;
}

// Calls visit(x, y) for every cell within r of (xm, ym), column by column, testing only
// the disk's bounding square clamped to the grid.
template <typename Visit>
void ForDisk(const CDS_Grid& g, double xm, double ym, double r, Visit&& visit) {
    if (g.Width() <= 0 || g.Height() <= 0) return;
    bool empty = false;
    const double left = std::floor(xm - r), right = std::ceil(xm + r);
    const double top = std::floor(ym - r), bottom = std::ceil(ym + r);
    if (left > g.Width() - 1 || right < 0 || top > g.Height() - 1 || bottom < 0) return;
    const int32_t xs = ClampBound(left, g.Width(), &empty);
    const int32_t xe = ClampBound(right, g.Width(), &empty);
    const int32_t ys = ClampBound(top, g.Height(), &empty);
    const int32_t ye = ClampBound(bottom, g.Height(), &empty);
    if (empty) return;
    const double r2 = r * r;
    for (int32_t x = xs; x <= xe; ++x) {
        for (int32_t y = ys; y <= ye; ++y) {
            const double dx = x - xm, dy = y - ym;
            if (dx * dx + dy * dy <= r2 && !visit(x, y)) return;
        }
    }
}

// Sum of the cells whose kind word is exactly real, and how many there were.
template <typename ForSet> void SumInto(RValue* result, bool mean, ForSet&& forSet) {
    double sum = 0;
    int32_t count = 0;
    forSet([&](int32_t, int32_t, const RValue& cell) {
        if (cell.kind == VALUE_REAL) {
            sum += cell.val;
            ++count;
        }
        return true;
    });
    RValue_Release(*result);
    *result = RValue_Real(mean ? (count > 0 ? sum / count : 0.0) : sum);
}

// The least (greatest) cell: the first cell is the candidate; a later cell of exactly
// the candidate's kind word replaces it when strictly less (greater): reals by value,
// strings with text by their bytes.
template <typename ForSet> void ExtremeInto(RValue* result, bool greatest, ForSet&& forSet) {
    const RValue* best = nullptr;
    forSet([&](int32_t, int32_t, const RValue& cell) {
        if (best == nullptr) {
            best = &cell;
            return true;
        }
        if (cell.kind != best->kind) return true;
        int order;
        if (cell.kind == VALUE_REAL) {
            order = cell.val < best->val ? -1 : (cell.val > best->val ? 1 : 0);
        } else if (cell.kind == VALUE_STRING) {
            const char* a = String_GetText(&cell);
            const char* b = String_GetText(best);
            if (a == nullptr || b == nullptr) return true;
            order = std::strcmp(a, b);
        } else {
            return true;
        }
        if (greatest ? order > 0 : order < 0) best = &cell;
        return true;
    });
    if (best != nullptr) RValue_Assign(result, best);
}

enum class Search { Exists, X, Y };

// The first cell (in visiting order) that Value_Compare at DS_Precision calls equal.
template <typename ForSet>
void SearchInto(RValue* result, Search what, const RValue* value, ForSet&& forSet) {
    double answer = what == Search::Exists ? 0 : -1;
    forSet([&](int32_t x, int32_t y, const RValue& cell) {
        if (Value_Compare(&cell, value, DS_Precision) != 0) return true;
        answer = what == Search::Exists ? 1 : (what == Search::X ? x : y);
        return false;
    });
    RValue_Release(*result);
    *result = RValue_Real(answer);
}

// Sort keys fall into ordered classes; within a class strings order by bytes and reals
// by value, and keys of the other classes are equivalent.
enum SortClass { SORT_OTHER = 0, SORT_STRING = 1, SORT_REAL = 2, SORT_NAN = 3 };

SortClass ClassOf(const RValue& v) {
    if (v.kind == VALUE_REAL) return std::isnan(v.val) ? SORT_NAN : SORT_REAL;
    if (v.kind == VALUE_STRING && String_GetText(&v) != nullptr) return SORT_STRING;
    return SORT_OTHER;
}

// Ascending order of two keys as a strict weak order: -1, 0 or 1.
int AscendingOrder(const RValue& a, const RValue& b) {
    SortClass ca = ClassOf(a), cb = ClassOf(b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == SORT_REAL) return a.val < b.val ? -1 : (a.val > b.val ? 1 : 0);
    if (ca == SORT_STRING) {
        int r = std::strcmp(String_GetText(&a), String_GetText(&b));
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    return 0;
}

// The order of two keys in the given direction: -direction, 0 or +direction.
int Grid_SortCompare(const RValue& a, const RValue& b, int32_t direction) {
    return direction * AscendingOrder(a, b);
}

} // namespace

void CDS_Grid::RegionOp(GridOp op, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        const RValue* value) {
    ForRectangle(*this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        Grid_CellOp(op, Cell(x, y), value);
        return true;
    });
}

void CDS_Grid::DiskOp(GridOp op, double xm, double ym, double r, const RValue* value) {
    ForDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
        Grid_CellOp(op, Cell(x, y), value);
        return true;
    });
}

void CDS_Grid::GridRegionOp(GridOp op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2,
                            int32_t y2, int32_t xpos, int32_t ypos) {
    int64_t xs = std::max(0, std::min(x1, x2));
    int64_t xe = std::min(source->Width() - 1, std::max(x1, x2));
    int64_t ys = std::max(0, std::min(y1, y2));
    int64_t ye = std::min(source->Height() - 1, std::max(y1, y2));
    int64_t px = xpos, py = ypos;
    if (px < 0) {
        xs -= px;
        px = 0;
    }
    if (py < 0) {
        ys -= py;
        py = 0;
    }
    if (xe - xs + px > Width() - 1) xe = Width() - 1 - px + xs;
    if (ye - ys + py > Height() - 1) ye = Height() - 1 - py + ys;
    if (xs > xe || ys > ye) return;

    // Walk away from the destination so that, within one grid, every source cell is read
    // before the operation can change it.
    const bool xDown = xs < px, yDown = ys < py;
    for (int64_t i = 0; i <= xe - xs; ++i) {
        const int64_t x = xDown ? xe - i : xs + i;
        for (int64_t j = 0; j <= ye - ys; ++j) {
            const int64_t y = yDown ? ye - j : ys + j;
            const int64_t dx = x + px - xs, dy = y + py - ys;
            if (!Contains(dx, dy) || !source->Contains(x, y)) continue;
            Grid_CellOp(op, Cell(static_cast<int32_t>(dx), static_cast<int32_t>(dy)),
                        source->Cell(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        }
    }
}

namespace {

// The cells of a rectangle or a disk, handed to use(x, y, cell) in visiting order until
// use returns false.
auto RegionCells(const CDS_Grid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return [&g, x1, y1, x2, y2](auto&& use) {
        ForRectangle(g, x1, y1, x2, y2,
                     [&](int32_t x, int32_t y) { return use(x, y, *g.Cell(x, y)); });
    };
}

auto DiskCells(const CDS_Grid& g, double xm, double ym, double r) {
    return [&g, xm, ym, r](auto&& use) {
        ForDisk(g, xm, ym, r, [&](int32_t x, int32_t y) { return use(x, y, *g.Cell(x, y)); });
    };
}

} // namespace

void CDS_Grid::RegionSum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    SumInto(result, false, RegionCells(*this, x1, y1, x2, y2));
}
void CDS_Grid::RegionMean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    SumInto(result, true, RegionCells(*this, x1, y1, x2, y2));
}
void CDS_Grid::RegionMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    ExtremeInto(result, false, RegionCells(*this, x1, y1, x2, y2));
}
void CDS_Grid::RegionMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    ExtremeInto(result, true, RegionCells(*this, x1, y1, x2, y2));
}
void CDS_Grid::DiskSum(RValue* result, double xm, double ym, double r) const {
    SumInto(result, false, DiskCells(*this, xm, ym, r));
}
void CDS_Grid::DiskMean(RValue* result, double xm, double ym, double r) const {
    SumInto(result, true, DiskCells(*this, xm, ym, r));
}
void CDS_Grid::DiskMin(RValue* result, double xm, double ym, double r) const {
    ExtremeInto(result, false, DiskCells(*this, xm, ym, r));
}
void CDS_Grid::DiskMax(RValue* result, double xm, double ym, double r) const {
    ExtremeInto(result, true, DiskCells(*this, xm, ym, r));
}

void CDS_Grid::RegionValueExists(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                 const RValue* value) const {
    SearchInto(result, Search::Exists, value, RegionCells(*this, x1, y1, x2, y2));
}
void CDS_Grid::RegionValueX(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            const RValue* value) const {
    SearchInto(result, Search::X, value, RegionCells(*this, x1, y1, x2, y2));
}
void CDS_Grid::RegionValueY(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            const RValue* value) const {
    SearchInto(result, Search::Y, value, RegionCells(*this, x1, y1, x2, y2));
}
void CDS_Grid::DiskValueExists(RValue* result, double xm, double ym, double r,
                               const RValue* value) const {
    SearchInto(result, Search::Exists, value, DiskCells(*this, xm, ym, r));
}
void CDS_Grid::DiskValueX(RValue* result, double xm, double ym, double r,
                          const RValue* value) const {
    SearchInto(result, Search::X, value, DiskCells(*this, xm, ym, r));
}
void CDS_Grid::DiskValueY(RValue* result, double xm, double ym, double r,
                          const RValue* value) const {
    SearchInto(result, Search::Y, value, DiskCells(*this, xm, ym, r));
}

void CDS_Grid::Shuffle() {
    const int64_t rounds = static_cast<int64_t>(m_width) * m_height * 8;
    if (rounds <= 0 || m_cells == nullptr) return;
    for (int64_t n = 0; n < rounds; ++n) {
        const int32_t x1 = DS_RandomInt(m_width);
        const int32_t x2 = DS_RandomInt(m_width);
        const int32_t y1 = DS_RandomInt(m_height);
        const int32_t y2 = DS_RandomInt(m_height);
        if (x1 != x2 || y1 != y2) std::swap(*Cell(x1, y1), *Cell(x2, y2));
    }
}

void CDS_Grid::Sort(int32_t column, int32_t direction) {
    if (column < 0 || column >= m_width || m_cells == nullptr) return;
    std::vector<int32_t> order(static_cast<size_t>(m_height));
    for (int32_t y = 0; y < m_height; ++y)
        order[static_cast<size_t>(y)] = y;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return Grid_SortCompare(*Cell(column, a), *Cell(column, b), direction) < 0;
    });
    // Move the rows (values moved, not copied) into their new places.
    RValue* sorted = DS_AllocValues(m_width * m_height);
    for (int32_t y = 0; y < m_height; ++y)
        std::memcpy(static_cast<void*>(&sorted[y * m_width]),
                    &m_cells[order[static_cast<size_t>(y)] * m_width],
                    sizeof(RValue) * static_cast<size_t>(m_width));
    MemoryManager::Free(m_cells);
    m_cells = sorted;
}
