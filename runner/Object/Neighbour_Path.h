// Paths as instances follow them: the least form of the path module's record (control
// points joined by straight lines, open or closed) and its table. The path module replaces
// it when it is joined; names and operations are the ones it gives them.
#pragma once

#include <cstdint>

class CPath {
  public:
    CPath() = default;
    ~CPath();
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    // Appends a control point (speed 100 = full speed); returns its index.
    int32_t AddPoint(float x, float y, float speed);
    void Clear();
    void SetClosed(bool closed);
    // Length in pixels.
    float GetLength() const { return m_length; }
    // The point and its speed factor at relative position t (clamped to 0..1); a path
    // without points gives (0, 0, 100).
    void GetPosition(float t, float* x, float* y, float* speed) const;
    float GetX(float t) const;
    float GetY(float t) const;

  private:
    struct Point {
        float x, y, speed;
    };
    void Recompute();

    Point* m_points = nullptr;
    int32_t m_count = 0;
    bool m_closed = false;
    float m_length = 0;
};

// The path table by path number (null for a free slot); the path module fills it.
struct PathTableRecord {
    int32_t count = 0;
    CPath** paths = nullptr;
};
extern PathTableRecord PathTable;

CPath* Path_Data(int32_t index); // null outside the table
bool Path_Exists(int32_t index);
