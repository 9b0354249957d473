/*
 * Keeps a path as an array of control points and derives from it a denser array of computed
 * points, each with its distance from the start. Every edit changes the control points or the
 * shape settings and then calls Recompute, which rebuilds the computed points, the total length
 * and the travel time. Position queries and drawing read only that derived data, so an edit
 * without Recompute would leave them on the old shape. Both arrays are owned by the path and may
 * move when they grow.
 */
#include "Path/Path_Class.h"

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kStraight = 0;
constexpr int32_t kSmooth = 1;
// Bounds the recursion in Subdivide. A piece yields at most 2^depth - 1 points, so 255 at depth 8.
constexpr int32_t kMaxPrecision = 8;
constexpr int32_t kControlGrowth = 6;   // control-point slots added when the array is full
constexpr int32_t kComputedGrowth = 10; // computed-point slots likewise
constexpr uint32_t kEntryHeader = 20;   // name, kind, closed, precision, point count
constexpr uint32_t kEntryPoint = 12;    // x, y, speed
constexpr int32_t kLineStrip = 3;

int32_t ClampPrecision(int32_t precision) {
    if (precision < 0) return 0;
    return precision > kMaxPrecision ? kMaxPrecision : precision;
}

PathPoint Midpoint(const PathPoint& a, const PathPoint& b) {
    return PathPoint{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

// Left squared so that Subdivide can compare with 16, the square of 4 pixels, without a root.
float SquaredDistance(const PathPoint& a, const PathPoint& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The draw's segment count: a quarter of the length rounded to the nearest whole number,
// halves to even (the default rounding mode); 0 for a length that is not finite.
double SegmentCount(float length) {
    // A length of 10 gives 2.5 and rounds to 2; a length of 14 gives 3.5 and rounds to 4.
    double n = std::nearbyint(static_cast<double>(length) * 0.25);
    return std::isfinite(n) ? n : 0;
}

} // namespace

CPath::~CPath() {
    Clear();
}

void CPath_Delete(CPath* path) {
    if (path == nullptr) return;
    path->Clear();
    delete path;
}

// The path is cleared first, so a failed load leaves it without points while kind, closed flag and
// precision keep their earlier values.
bool CPath::LoadFromChunk(uint32_t offset) {
    Clear();
    const uint8_t* entry = GameData_At(offset, kEntryHeader);
    if (entry == nullptr) return false;
    uint32_t count = GameData_U32(entry + 16);
    // Limits the count by what the whole data could hold, so the multiplication below cannot wrap
    // round and pass the range check with a small size.
    if (count > GameData_Size / kEntryPoint) return false;
    const uint8_t* points = GameData_At(offset + kEntryHeader, count * kEntryPoint);
    if (points == nullptr) return false;
    // Stored as read, without the mapping SetKind does; Recompute treats a value other than smooth
    // as straight.
    m_kind = GameData_S32(entry + 4);
    m_closed = GameData_S32(entry + 8) != 0;
    // The subdivision depth is bounded like the setter bounds it: a damaged precision
    // would otherwise recurse without end.
    m_precision = ClampPrecision(GameData_S32(entry + 12));
    ReserveControl(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = points + i * kEntryPoint;
        m_points[i] = PathPoint{GameData_F32(p), GameData_F32(p + 4), GameData_F32(p + 8)};
    }
    m_count = static_cast<int32_t>(count);
    Recompute();
    return true;
}

void CPath::Assign(const CPath* path) {
    // Assigning a path to itself must stop here, since the points are freed before the source is
    // copied.
    if (path == nullptr || path == this) return;
    m_kind = path->m_kind;
    m_closed = path->m_closed;
    m_precision = path->m_precision;
    MemoryManager::Free(m_points);
    m_points = nullptr;
    m_capacity = 0;
    m_count = 0;
    ReserveControl(path->m_count);
    // With no points both arrays may be null, which memcpy does not accept even for zero bytes.
    if (path->m_count > 0)
        std::memcpy(m_points, path->m_points,
                    sizeof(PathPoint) * static_cast<size_t>(path->m_count));
    m_count = path->m_count;
    Recompute();
}

// Pointers and counts are reset before Recompute, which then finds nothing to compute and sets
// length and time to 0. Running it twice is harmless, as happens when CPath_Delete is followed by
// the destructor.
void CPath::Clear() {
    MemoryManager::Free(m_points);
    MemoryManager::Free(m_computed);
    m_points = nullptr;
    m_computed = nullptr;
    m_capacity = 0;
    m_computedCapacity = 0;
    m_count = 0;
    m_computedCount = 0;
    Recompute();
}

// ---- Control points ---------------------------------------------------------------------

void CPath::ReserveControl(int32_t count) {
    // Grows to exactly the requested size and does not shrink. The array may move, so pointers to
    // control points do not outlive this call.
    if (count <= m_capacity) return;
    m_points = static_cast<PathPoint*>(MemoryManager::ReAlloc(
        m_points, sizeof(PathPoint) * static_cast<size_t>(count), __FILE__, __LINE__));
    m_capacity = count;
}

void CPath::InsertPoint(int32_t index, float x, float y, float speed) {
    // An index equal to the count appends; anything beyond it is ignored.
    if (index < 0 || index > m_count) return;
    if (m_count == m_capacity) ReserveControl(m_count + kControlGrowth);
    // The ranges overlap, hence memmove. Inserting at 1 among 4 points moves three of them up by
    // one slot.
    std::memmove(m_points + index + 1, m_points + index,
                 sizeof(PathPoint) * static_cast<size_t>(m_count - index));
    m_points[index] = PathPoint{x, y, speed};
    ++m_count;
    Recompute();
}

int32_t CPath::AddPoint(float x, float y, float speed) {
    InsertPoint(m_count, x, y, speed);
    return m_count - 1;
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index >= m_count) return;
    m_points[index] = PathPoint{x, y, speed};
    Recompute();
}

void CPath::DeletePoint(int32_t index) {
    if (index < 0 || index >= m_count) return;
    std::memmove(m_points + index, m_points + index + 1,
                 sizeof(PathPoint) * static_cast<size_t>(m_count - index - 1));
    --m_count;
    Recompute();
}

PathPoint CPath::GetPoint(int32_t index) const {
    // A missing point reads as the origin with speed 1, unlike GetPosition, which reports speed
    // 100 for an empty path.
    if (index < 0 || index >= m_count) return PathPoint{0.0f, 0.0f, 1.0f};
    return m_points[index];
}

// ---- Shape ------------------------------------------------------------------------------

void CPath::SetKind(int32_t kind) {
    m_kind = kind == kSmooth ? kSmooth : kStraight;
    Recompute();
}

void CPath::SetClosed(bool closed) {
    m_closed = closed;
    Recompute();
}

void CPath::SetPrecision(int32_t precision) {
    m_precision = ClampPrecision(precision);
    Recompute();
}

// ---- Computed points --------------------------------------------------------------------

void CPath::AddComputed(const PathPoint& point) {
    if (m_computedCount == m_computedCapacity) {
        m_computedCapacity = m_computedCount + kComputedGrowth;
        m_computed = static_cast<ComputedPoint*>(MemoryManager::ReAlloc(
            m_computed, sizeof(ComputedPoint) * static_cast<size_t>(m_computedCapacity), __FILE__,
            __LINE__));
    }
    // The length is a placeholder until ComputeLengths fills it in.
    m_computed[m_computedCount++] = ComputedPoint{point.x, point.y, point.speed, 0.0f};
}

void CPath::ComputeStraight() {
    for (int32_t i = 0; i < m_count; ++i)
        AddComputed(m_points[i]);
    // Repeating the first point adds the closing segment to the length and the travel time.
    if (m_closed && m_count > 0) AddComputed(m_points[0]);
}

// One quadratic piece from `start` to `end` pulled toward `control`: its midpoint, with
// each half subdivided again while its control lies more than 4 pixels from its end.
void CPath::Subdivide(int32_t depth, const PathPoint& start, const PathPoint& control,
                      const PathPoint& end) {
    if (depth == 0) return;
    // The point halfway along the quadratic curve: start (0, 0), control (10, 10) and end (20, 0)
    // give (10, 5). Speed is blended with the same weights.
    PathPoint mid{(start.x + 2 * control.x + end.x) / 4, (start.y + 2 * control.y + end.y) / 4,
                  (start.speed + 2 * control.speed + end.speed) / 4};
    // First half, middle, second half: this order keeps the computed points in the direction of
    // travel, which the running lengths depend on.
    if (SquaredDistance(control, start) > 16)
        Subdivide(depth - 1, start, Midpoint(start, control), mid);
    AddComputed(mid);
    if (SquaredDistance(control, end) > 16) Subdivide(depth - 1, mid, Midpoint(control, end), end);
}

void CPath::ComputeSmooth() {
    const int32_t n = m_count;
    if (n == 0) return;
    // The index wraps so that a closed path can go past its last point back to the first.
    auto point = [&](int32_t i) -> const PathPoint& { return m_points[i % n]; };
    if (!m_closed) AddComputed(m_points[0]);
    // Each piece bends around one control point, between the midpoints to its neighbours. An open
    // path of 4 points has pieces around points 1 and 2 only; a closed one has four, the last
    // around point 0. An open path of 2 points has none and stays a straight line.
    const int32_t last = m_closed ? n : n - 2;
    for (int32_t i = 1; i <= last; ++i)
        Subdivide(m_precision, Midpoint(point(i - 1), point(i)), point(i),
                  Midpoint(point(i), point(i + 1)));
    if (!m_closed) {
        AddComputed(m_points[n - 1]);
    } else if (m_computedCount > 0) {
        // A closed curve ends where it began; with precision 0 it has no point to close on.
        PathPoint first{m_computed[0].x, m_computed[0].y, m_computed[0].speed};
        // A copy is passed because AddComputed may move the array that the first point lives in.
        AddComputed(first);
    }
}

// Each point's length is the running distance from the start, so lengths do not decrease along the
// array. GetPosition relies on that.
void CPath::ComputeLengths() {
    m_length = 0;
    m_time = 0;
    if (m_computedCount == 0) return;
    m_computed[0].length = 0;
    for (int32_t i = 1; i < m_computedCount; ++i) {
        const ComputedPoint& a = m_computed[i - 1];
        ComputedPoint& b = m_computed[i];
        double dx = static_cast<double>(b.x) - a.x;
        double dy = static_cast<double>(b.y) - a.y;
        float segment = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        m_length += segment;
        b.length = m_length;
        // Speed is a percentage of one pixel per time unit, averaged over the segment: 50 pixels
        // between speeds 100 and 300 take 50 / 2 = 25.
        m_time += segment / ((a.speed + b.speed) / 2 / 100);
    }
}

void CPath::Recompute() {
    // Only the count is reset; the array is kept and filled again.
    m_computedCount = 0;
    if (m_kind == kSmooth)
        ComputeSmooth();
    else
        ComputeStraight();
    ComputeLengths();
}

// The pointer leads to x, followed by y, speed and length. It is good until the next change to the
// path.
const float* CPath::GetComputedPoint(int32_t index) const {
    if (index < 0 || index >= m_computedCount) return nullptr;
    return &m_computed[index].x;
}

// ---- Positions --------------------------------------------------------------------------

void CPath::GetPosition(float t, float* x, float* y, float* speed) const {
    float rx = 0, ry = 0, rs = 100;
    const int32_t n = m_computedCount;
    if (n > 0) {
        const ComputedPoint* p = m_computed;
        // A single point or a path without length has no segment to interpolate on, so the start
        // answers for every t.
        if (n == 1 || m_length == 0 || t <= 0) {
            rx = p[0].x, ry = p[0].y, rs = p[0].speed;
        } else if (t >= 1) {
            rx = p[n - 1].x, ry = p[n - 1].y, rs = p[n - 1].speed;
        } else {
            float d = m_length * t;
            int32_t i = 0;
            // Stops at the second to last point so that i + 1 stays inside the array. With lengths
            // 0, 10, 30 and t = 0.5 the distance is 15, which selects i = 1 and a fraction of 5 /
            // 20 = 0.25.
            while (i < n - 2 && !(p[i + 1].length > d))
                ++i;
            // Coinciding points have equal lengths, and the fraction below would divide by zero.
            if (p[i].length == p[i + 1].length) {
                rx = p[i].x, ry = p[i].y, rs = p[i].speed;
            } else {
                float f = (d - p[i].length) / (p[i + 1].length - p[i].length);
                rx = p[i].x + (p[i + 1].x - p[i].x) * f;
                ry = p[i].y + (p[i + 1].y - p[i].y) * f;
                rs = p[i].speed + (p[i + 1].speed - p[i].speed) * f;
            }
        }
    }
    if (x != nullptr) *x = rx;
    if (y != nullptr) *y = ry;
    if (speed != nullptr) *speed = rs;
}

// Runs the full search for one value; a caller that needs several does better with one GetPosition
// call.
float CPath::GetX(float t) const {
    float x;
    GetPosition(t, &x, nullptr, nullptr);
    return x;
}

float CPath::GetY(float t) const {
    float y;
    GetPosition(t, nullptr, &y, nullptr);
    return y;
}

float CPath::GetSpeed(float t) const {
    float speed;
    GetPosition(t, nullptr, nullptr, &speed);
    return speed;
}

// ---- Transformations --------------------------------------------------------------------

void CPath::Centre(float* cx, float* cy) const {
    // The centre is that of the box around the control points, not their average: x values 0, 0
    // and 10 give 5.
    if (m_count == 0) {
        *cx = *cy = 0;
        return;
    }
    float left = m_points[0].x, right = left, top = m_points[0].y, bottom = top;
    for (int32_t i = 1; i < m_count; ++i) {
        left = std::fmin(left, m_points[i].x);
        right = std::fmax(right, m_points[i].x);
        top = std::fmin(top, m_points[i].y);
        bottom = std::fmax(bottom, m_points[i].y);
    }
    *cx = (left + right) / 2;
    *cy = (top + bottom) / 2;
}

void CPath::Shift(float dx, float dy) {
    for (int32_t i = 0; i < m_count; ++i) {
        m_points[i].x += dx;
        m_points[i].y += dy;
    }
    Recompute();
}

void CPath::Reverse() {
    for (int32_t i = 0, j = m_count - 1; i < j; ++i, --j) {
        // Whole points are swapped, so each speed stays with its position.
        PathPoint swap = m_points[i];
        m_points[i] = m_points[j];
        m_points[j] = swap;
    }
    Recompute();
}

void CPath::Mirror() {
    float cx, cy;
    Centre(&cx, &cy);
    for (int32_t i = 0; i < m_count; ++i)
        m_points[i].x = 2 * cx - m_points[i].x;
    Recompute();
}

void CPath::Flip() {
    float cx, cy;
    Centre(&cx, &cy);
    for (int32_t i = 0; i < m_count; ++i)
        m_points[i].y = 2 * cy - m_points[i].y;
    Recompute();
}

void CPath::Rotate(float angle) {
    float cx, cy;
    Centre(&cx, &cy);
    float a = angle * kPiSingle / 180;
    float c = std::cos(a);
    float s = std::sin(a);
    for (int32_t i = 0; i < m_count; ++i) {
        // Both offsets are taken before either coordinate is written, as each result needs both. A
        // positive angle turns counterclockwise on screen: the offset (1, 0) at 90 degrees becomes
        // (0, -1).
        float x = m_points[i].x - cx;
        float y = m_points[i].y - cy;
        m_points[i].x = cx + (x * c + y * s);
        m_points[i].y = cy + (y * c - x * s);
    }
    Recompute();
}

// Scales the control points about the centre; a negative factor also mirrors. The curve is
// subdivided again by pixel distance, so the count of computed points can change.
void CPath::Rescale(float sx, float sy) {
    float cx, cy;
    Centre(&cx, &cy);
    for (int32_t i = 0; i < m_count; ++i) {
        m_points[i].x = cx + (m_points[i].x - cx) * sx;
        m_points[i].y = cy + (m_points[i].y - cy) * sy;
    }
    Recompute();
}

// Only the points are taken over; kind, closed flag and precision remain those of this path.
void CPath::Append(const CPath* other) {
    if (other == nullptr || other->m_count == 0) return;
    // Counted before growing: appending a path to itself reads only its old points, and
    // they are read after the array may have moved.
    const int32_t added = other->m_count;
    ReserveControl(m_count + added);
    for (int32_t i = 0; i < added; ++i)
        m_points[m_count + i] = other->m_points[i];
    m_count += added;
    Recompute();
}

// ---- Drawing ----------------------------------------------------------------------------

int32_t CPath::Draw(float x, float y, bool absolute) const {
    float sx, sy;
    GetPosition(0, &sx, &sy, nullptr);
    // In relative mode the start of the path lands on (x, y); in absolute mode x and y are
    // ignored.
    float ox = absolute ? 0 : x - sx;
    float oy = absolute ? 0 : y - sy;
    double n = SegmentCount(m_length);
    // Lengths up to 2 round to no segments, so nothing is drawn and 0 is returned.
    if (n <= 0) return 0;
    Primitive_Begin(kLineStrip, -1);
    // The builder keeps the first kPrimitiveMaxVertices vertices and ignores the rest, so
    // the positions past them are not computed.
    for (int32_t i = 0; i <= n && i < kPrimitiveMaxVertices; ++i) {
        float px, py;
        // Vertices are spaced evenly by distance, not placed on the computed points: a length of
        // 100 gives 25 segments and 26 vertices.
        GetPosition(static_cast<float>(i / n), &px, &py, nullptr);
        Primitive_AddVertex(px + ox, py + oy);
    }
    return Primitive_End();
}
