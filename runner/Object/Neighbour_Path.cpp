/*
 * Stores control points in a growing array and turns a relative position from 0 to 1 into a point
 * and speed on the straight segments between them. Adding a point or changing the closed flag runs
 * Recompute, so the cached length that GetPosition scales by stays in step with the points.
 */
#include "Object/Neighbour_Path.h"

#include "Platform/MemoryManager.h"

#include <cmath>

PathTableRecord PathTable;

CPath::~CPath() {
    Clear();
}

int32_t CPath::AddPoint(float x, float y, float speed) {
    m_points = static_cast<Point*>(MemoryManager::ReAlloc(
        m_points, sizeof(Point) * static_cast<size_t>(m_count + 1), __FILE__, __LINE__));
    m_points[m_count] = Point{x, y, speed};
    ++m_count;
    Recompute();
    return m_count - 1;
}

// The closed flag survives, so points added later build a path of the same kind.
void CPath::Clear() {
    MemoryManager::Free(m_points);
    m_points = nullptr;
    m_count = 0;
    m_length = 0;
}

void CPath::SetClosed(bool closed) {
    m_closed = closed;
    Recompute();
}

void CPath::Recompute() {
    m_length = 0;
    // A closed path has one extra segment, from the last point back to the first, which the modulo
    // below reaches.
    int32_t segments = m_closed ? m_count : m_count - 1;
    for (int32_t i = 0; i < segments; ++i) {
        const Point& a = m_points[i];
        const Point& b = m_points[(i + 1) % m_count];
        m_length += static_cast<float>(std::hypot(b.x - a.x, b.y - a.y));
    }
}

void CPath::GetPosition(float t, float* x, float* y, float* speed) const {
    if (m_count == 0) {
        *x = 0;
        *y = 0;
        *speed = 100;
        return;
    }
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    *x = m_points[0].x;
    *y = m_points[0].y;
    *speed = m_points[0].speed;
    if (m_length <= 0) return;
    double remaining = static_cast<double>(t) * m_length;
    int32_t segments = m_closed ? m_count : m_count - 1;
    for (int32_t i = 0; i < segments; ++i) {
        const Point& a = m_points[i];
        const Point& b = m_points[(i + 1) % m_count];
        double piece = std::hypot(b.x - a.x, b.y - a.y);
        // The last segment takes whatever distance is left, so rounding in the float length cannot
        // run past the end. Points (0,0), (30,40), (30,100) have length 110: t = 0.5 leaves 55,
        // the first piece uses 50, and 5/60 of the second gives (30, 45).
        if (remaining <= piece || i == segments - 1) {
            double f = piece > 0 ? remaining / piece : 0;
            if (f > 1) f = 1;
            *x = static_cast<float>(a.x + (b.x - a.x) * f);
            *y = static_cast<float>(a.y + (b.y - a.y) * f);
            *speed = static_cast<float>(a.speed + (b.speed - a.speed) * f);
            return;
        }
        remaining -= piece;
    }
}

float CPath::GetX(float t) const {
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return x;
}

float CPath::GetY(float t) const {
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return y;
}

CPath* Path_Data(int32_t index) {
    if (index < 0 || index >= PathTable.count || PathTable.paths == nullptr) return nullptr;
    return PathTable.paths[index];
}

bool Path_Exists(int32_t index) {
    return Path_Data(index) != nullptr;
}
