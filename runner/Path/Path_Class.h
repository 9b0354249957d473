// A path: control points, each with a speed, joined by straight lines or by a smooth curve,
// open or closed. Instances follow paths by relative position (0 at the start, 1 at the
// end); the path_* built-ins query and edit them.
//
// Every change recomputes the computed points (the polyline actually followed), the length
// and the time. Coordinates are room pixels; speeds are percentages of the follower's
// speed (100: full speed). Main thread only.
#pragma once

#include <cstdint>

struct PathPoint {
    float x, y, speed;
};

class CPath {
  public:
    CPath() = default;
    ~CPath();
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    // Reads a PATH entry at `offset` in the game data: kind, closed, precision and the
    // control points; then recomputes. False (the path left empty) when the entry does not
    // lie inside the game data.
    bool LoadFromChunk(uint32_t offset);
    // Copies kind, closed, precision and the control points of `path`; recomputes.
    void Assign(const CPath* path);
    // Releases both point arrays (counts and capacities 0); recomputes.
    void Clear();

    // ---- Control points ------------------------------------------------------------------

    // Inserts a point before `index` (at the end when index equals the count); nothing for
    // an index below 0 or above the count.
    void InsertPoint(int32_t index, float x, float y, float speed);
    // Appends a point; returns its index.
    int32_t AddPoint(float x, float y, float speed);
    // Replaces / removes point `index`; nothing for an index outside the points.
    void ChangePoint(int32_t index, float x, float y, float speed);
    void DeletePoint(int32_t index);
    // The control point; an index outside the points gives (0, 0) with speed 1.
    PathPoint GetPoint(int32_t index) const;

    // ---- Shape ---------------------------------------------------------------------------

    // 0 straight, 1 smooth; any other value is stored as 0.
    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    // Depth of the smooth curve's subdivision, clamped to 0 to 8.
    void SetPrecision(int32_t precision);

    float GetLength() const { return m_length; }
    // The sum over the computed segments of length / (mean speed of its ends / 100): the
    // steps the path takes at speed 1.
    float GetTimeLength() const { return m_time; }
    int32_t GetPointCount() const { return m_count; }
    int32_t GetKind() const { return m_kind; }
    bool IsClosed() const { return m_closed; }
    int32_t GetPrecision() const { return m_precision; }

    // ---- Positions -----------------------------------------------------------------------

    // The position and speed at relative position t along the computed points: the first
    // point for t <= 0, the last for t >= 1, a path without points gives (0, 0, 100).
    void GetPosition(float t, float* x, float* y, float* speed) const;
    float GetX(float t) const;
    float GetY(float t) const;
    float GetSpeed(float t) const;

    // The computed points (count and array); for drawing and tests.
    int32_t GetComputedCount() const { return m_computedCount; }
    const float* GetComputedPoint(int32_t index) const; // {x, y, speed, length}; null outside

    // ---- Transformations (about the centre of the control points' bounding box) ----------

    void Shift(float dx, float dy);
    void Reverse();
    void Mirror(); // x := 2 centre x - x
    void Flip();   // y := 2 centre y - y
    // Turns the path by `angle` degrees, counter-clockwise on the screen for positive ones.
    void Rotate(float angle);
    void Rescale(float sx, float sy);
    // Adds the control points of `other` after this path's (nothing for null or an empty
    // path; a path appended to itself doubles its points).
    void Append(const CPath* other);

    // Draws the path as a line strip of round(length / 4) segments, relative to (x, y)
    // (its start point moved there) unless `absolute`. Returns 0 when nothing is drawn,
    // else what the primitive builder returns.
    int32_t Draw(float x, float y, bool absolute) const;

  private:
    struct ComputedPoint {
        float x, y, speed, length;
    };

    void Recompute();
    void ComputeStraight();
    void ComputeSmooth();
    void Subdivide(int32_t depth, const PathPoint& start, const PathPoint& control,
                   const PathPoint& end);
    void AddComputed(const PathPoint& point);
    void ComputeLengths();
    void ReserveControl(int32_t count);
    void Centre(float* cx, float* cy) const;

    int32_t m_capacity = 0;
    PathPoint* m_points = nullptr;
    int32_t m_computedCapacity = 0;
    ComputedPoint* m_computed = nullptr;
    int32_t m_count = 0;
    int32_t m_kind = 0;
    bool m_closed = true;
    int32_t m_precision = 4;
    int32_t m_computedCount = 0;
    float m_length = 0;
    float m_time = 0;
};

// Clears a path and deletes it (null does nothing).
void CPath_Delete(CPath* path);
