// Path records: straight and smooth computed points, open and closed, precision, lengths
// and times, positions along the path, point edits, transformations and drawing.
#include "Path/Path_Class.h"
#include "Graphics/Graphics_Draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

struct Point {
    float x, y;
};

// Builds a path on the heap; the caller releases it with CPath_Delete. Kind, closing and precision
// are set before the points, so the last AddPoint leaves the computed points matching all of them.
CPath* MakePath(int32_t kind, bool closed, std::initializer_list<PathPoint> points,
                int32_t precision = 4) {
    CPath* path = new CPath();
    path->SetKind(kind);
    path->SetClosed(closed);
    path->SetPrecision(precision);
    for (const PathPoint& p : points)
        path->AddPoint(p.x, p.y, p.speed);
    return path;
}

// Keeps x and y of each computed point. The record behind the pointer is longer: element 3 is the
// length from the start, which the open path test reads directly.
std::vector<Point> Computed(const CPath& path) {
    std::vector<Point> points;
    for (int32_t i = 0; i < path.GetComputedCount(); ++i) {
        const float* p = path.GetComputedPoint(i);
        points.push_back(Point{p[0], p[1]});
    }
    return points;
}

void ExpectPoints(const CPath& path, std::initializer_list<Point> expected) {
    std::vector<Point> got = Computed(path);
    // A failed ASSERT returns from this helper alone, not from the calling test. It has to come
    // before the loop, which indexes the computed points by the expected ones.
    ASSERT_EQ(got.size(), expected.size());
    size_t i = 0;
    for (const Point& e : expected) {
        EXPECT_FLOAT_EQ(got[i].x, e.x) << "point " << i;
        EXPECT_FLOAT_EQ(got[i].y, e.y) << "point " << i;
        ++i;
    }
}

struct Position {
    float x, y, speed;
};
Position At(const CPath& path, float t) {
    Position p{};
    path.GetPosition(t, &p.x, &p.y, &p.speed);
    return p;
}

} // namespace

TEST(PathTest, NewPathIsEmptyClosedStraightPrecisionFour) {
    CPath path;
    EXPECT_EQ(path.GetKind(), 0);
    EXPECT_TRUE(path.IsClosed());
    EXPECT_EQ(path.GetPrecision(), 4);
    EXPECT_EQ(path.GetPointCount(), 0);
    EXPECT_EQ(path.GetComputedCount(), 0);
    // With no points there is nothing to interpolate, so the position falls back to the origin at
    // speed 100, not speed 0.
    Position p = At(path, 0.5f);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.speed, 100);
}

TEST(PathTest, StraightPathsOpenAndClosed) {
    CPath* closed = MakePath(0, true, {{0, 0, 100}, {10, 0, 100}});
    // Closing a straight path adds the first point again at the end: two control points give three
    // computed ones, and the length counts the way back, 10 + 10 = 20.
    ExpectPoints(*closed, {{0, 0}, {10, 0}, {0, 0}});
    EXPECT_FLOAT_EQ(closed->GetLength(), 20);
    CPath_Delete(closed);

    CPath* open = MakePath(0, false, {{0, 0, 100}, {30, 40, 100}, {30, 0, 100}});
    ExpectPoints(*open, {{0, 0}, {30, 40}, {30, 0}});
    // The first segment is a 3-4-5 triangle, sqrt(30 * 30 + 40 * 40) = 50, and the second drops
    // 40, so the total is 90 and the middle point lies at 50.
    EXPECT_FLOAT_EQ(open->GetLength(), 90);
    EXPECT_FLOAT_EQ(open->GetComputedPoint(1)[3], 50) << "length from the start";
    CPath_Delete(open);
}

TEST(PathTest, TimeWeighsEachSegmentByItsMeanSpeed) {
    CPath* path = MakePath(0, false, {{0, 0, 100}, {100, 0, 50}, {100, 30, 50}});
    // 100 / (75 / 100) + 30 / (50 / 100)
    EXPECT_NEAR(path->GetTimeLength(), 100 / 0.75 + 60, 1e-3);
    CPath_Delete(path);
}

TEST(PathTest, SmoothOpenPathsSubdivideEachCornerByPrecision) {
    CPath* path = MakePath(1, false, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 0);
    // A corner's curve runs from the middle of the edge before it to the middle of the edge after
    // it, with the corner as control. Here that is (50, 0) to (100, 50) about (100, 0); those edge
    // middles are not emitted themselves.
    ExpectPoints(*path, {{0, 0}, {100, 100}}); // precision 0: only the end points
    path->SetPrecision(1);
    // One halving yields the curve's middle, a quarter of each end plus half the control: x = 12.5
    // + 50 + 25 = 87.5 and y = 0 + 0 + 12.5 = 12.5.
    ExpectPoints(*path, {{0, 0}, {87.5f, 12.5f}, {100, 100}});
    // Each half is halved again, giving three points for the corner. The first half runs from (50,
    // 0) to (87.5, 12.5) with control (75, 0), so its middle is x = 12.5 + 37.5 + 21.875 = 71.875.
    path->SetPrecision(2);
    ExpectPoints(*path,
                 {{0, 0}, {71.875f, 3.125f}, {87.5f, 12.5f}, {96.875f, 28.125f}, {100, 100}});
    CPath_Delete(path);
}

TEST(PathTest, SmoothSubdivisionStopsWhereTheControlIsNear) {
    // The corner's control lies 4 pixels (squared distance 16, not above it) from both ends
    // of its piece: one point, whatever the precision.
    CPath* path = MakePath(1, false, {{0, 0, 100}, {8, 0, 100}, {8, 8, 100}}, 8);
    // The piece runs from (4, 0) to (8, 4) about (8, 0). Its middle is still emitted, x = 1 + 4 +
    // 2 = 7, before the distance test ends the halving.
    ExpectPoints(*path, {{0, 0}, {7, 1}, {8, 8}});
    CPath_Delete(path);
}

TEST(PathTest, SmoothClosedPathsGoRoundAndEndWhereTheyBegan) {
    CPath* square =
        MakePath(1, true, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}}, 1);
    // One point per corner, starting at the second control point's corner, then the first
    // computed point again.
    ExpectPoints(*square,
                 {{87.5f, 12.5f}, {87.5f, 87.5f}, {12.5f, 87.5f}, {12.5f, 12.5f}, {87.5f, 12.5f}});
    CPath_Delete(square);

    CPath* flat = MakePath(1, true, {{0, 0, 100}, {100, 0, 100}}, 0);
    EXPECT_EQ(flat->GetComputedCount(), 0) << "no curve point to close on";
    EXPECT_EQ(flat->GetLength(), 0);
    CPath_Delete(flat);

    // An open smooth path emits its first and last control points around the curve. With one
    // control point both are the same, hence two equal computed points.
    CPath* single = MakePath(1, false, {{5, 6, 100}}, 4);
    ExpectPoints(*single, {{5, 6}, {5, 6}});
    CPath_Delete(single);
}

TEST(PathTest, PositionsAlongThePath) {
    CPath* path = MakePath(0, false, {{0, 0, 100}, {100, 0, 50}});
    const struct {
        float t, x, speed;
    } cases[] = {{0.5f, 50, 75}, {2, 100, 50}, {1, 100, 50},
                 {0, 0, 100},    {-1, 0, 100}, {0.25f, 25, 87.5f}};
    // Values of t outside 0 to 1 are held at the nearer end. In between, speed is interpolated
    // like the coordinates: at 0.25 it is 100 + 0.25 * (50 - 100) = 87.5.
    for (const auto& c : cases) {
        Position p = At(*path, c.t);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.t;
        EXPECT_FLOAT_EQ(p.y, 0) << c.t;
        EXPECT_FLOAT_EQ(p.speed, c.speed) << c.t;
    }
    EXPECT_FLOAT_EQ(path->GetX(0.5f), 50);
    EXPECT_FLOAT_EQ(path->GetY(0.5f), 0);
    EXPECT_FLOAT_EQ(path->GetSpeed(0.5f), 75);
    CPath_Delete(path);

    // Halfway lies on a repeated point: the position takes the later copy's speed.
    CPath* repeated = MakePath(0, false, {{0, 0, 100}, {10, 0, 100}, {10, 0, 20}, {20, 0, 100}});
    // Lengths from the start are 0, 10, 10 and 20, so the target 0.5 * 20 = 10 matches both middle
    // points. Taking the earlier copy would give speed 100.
    Position mid = At(*repeated, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 10);
    EXPECT_FLOAT_EQ(mid.speed, 20);
    CPath_Delete(repeated);

    CPath* dot = MakePath(0, false, {{3, 4, 70}, {3, 4, 90}});
    Position d = At(*dot, 0.5f);
    EXPECT_FLOAT_EQ(d.x, 3);
    EXPECT_FLOAT_EQ(d.speed, 70) << "a path of length 0 is its first point";
    CPath_Delete(dot);
}

TEST(PathTest, SettersBoundTheirValues) {
    CPath path;
    // Precision is clamped to 0 to 8, so 12 becomes 8 and -3 becomes 0.
    const struct {
        int32_t given, precision;
    } precisions[] = {{12, 8}, {-3, 0}, {0, 0}, {8, 8}, {5, 5}};
    for (const auto& c : precisions) {
        path.SetPrecision(c.given);
        EXPECT_EQ(path.GetPrecision(), c.precision) << c.given;
    }
    // Kind is not clamped: a value other than 1 turns into 0, so 2 gives a straight path and not a
    // smooth one.
    const struct { int32_t given, kind; } kinds[] = {{-1, 0}, {1, 1}, {2, 0}, {0, 0}};
    for (const auto& c : kinds) {
        path.SetKind(c.given);
        EXPECT_EQ(path.GetKind(), c.kind) << c.given;
    }
}

TEST(PathTest, PointEditsAndTheirIndexRules) {
    CPath path;
    path.SetClosed(false);
    EXPECT_EQ(path.AddPoint(0, 0, 100), 0);
    EXPECT_EQ(path.AddPoint(20, 0, 100), 1);
    // Inserting accepts indexes from 0 up to and including the count. Index 1 moves the old point
    // 1, at x 20, up to index 2.
    path.InsertPoint(1, 10, 5, 50);
    path.InsertPoint(3, 30, 0, 100);  // at the end
    path.InsertPoint(5, 99, 99, 100); // past the end: nothing
    path.InsertPoint(-1, 99, 99, 100);
    ASSERT_EQ(path.GetPointCount(), 4);
    EXPECT_EQ(path.GetPoint(1).y, 5);
    EXPECT_EQ(path.GetPoint(3).x, 30);
    for (int i = 0; i < 10; ++i)
        path.AddPoint(40.0f + i, 0, 100); // through a few growths
    EXPECT_EQ(path.GetPointCount(), 14);
    EXPECT_EQ(path.GetPoint(13).x, 49);

    path.ChangePoint(0, 1, 2, 3);
    // Changing and deleting stop one short of the count. With 14 points, index 14 is ignored here,
    // while InsertPoint would take it as an append.
    path.ChangePoint(14, 7, 7, 7);
    EXPECT_EQ(path.GetPoint(0).speed, 3);
    path.DeletePoint(1);
    path.DeletePoint(-1);
    // The earlier deletion left 13 points, so 13 is now one past the end and nothing is removed.
    path.DeletePoint(13);
    EXPECT_EQ(path.GetPointCount(), 13);
    EXPECT_EQ(path.GetPoint(1).x, 20);

    // Reading outside the list returns a filler point instead of failing. Its speed is 1, unlike
    // the 100 that GetPosition reports for an empty path.
    const PathPoint outside = path.GetPoint(13);
    EXPECT_EQ(outside.x, 0);
    EXPECT_EQ(outside.y, 0);
    EXPECT_EQ(outside.speed, 1);
    EXPECT_EQ(path.GetComputedCount(), 13) << "every edit recomputes";

    path.Clear();
    EXPECT_EQ(path.GetPointCount(), 0);
    EXPECT_EQ(path.GetLength(), 0);
}

TEST(PathTest, AssignCopiesShapeAndPoints) {
    CPath* source = MakePath(1, false, {{0, 0, 100}, {50, 0, 80}, {50, 50, 60}}, 2);
    CPath copy;
    // This point must disappear: Assign replaces the target's list and does not add to it, so the
    // count afterwards is 3 and not 4.
    copy.AddPoint(9, 9, 9);
    copy.Assign(source);
    EXPECT_EQ(copy.GetKind(), 1);
    EXPECT_FALSE(copy.IsClosed());
    EXPECT_EQ(copy.GetPrecision(), 2);
    ASSERT_EQ(copy.GetPointCount(), 3);
    EXPECT_EQ(copy.GetPoint(2).speed, 60);
    EXPECT_FLOAT_EQ(copy.GetLength(), source->GetLength());
    source->ChangePoint(0, 100, 100, 1);
    EXPECT_EQ(copy.GetPoint(0).x, 0) << "the copy owns its points";
    CPath_Delete(source);
}

TEST(PathTest, TransformationsAboutTheCentre) {
    // Control points span x 0..20, y 0..10: the centre is (10, 5).
    auto make = [] { return MakePath(0, false, {{0, 0, 100}, {20, 0, 50}, {20, 10, 25}}); };
    // Mirror, flip, rescale and rotate work on offsets from the centre. Rescale moves x = 0 to 10
    // + (0 - 10) * 2 = -10 and y = 0 to 5 + (0 - 5) * 0.5 = 2.5. Rotating by 90 turns an offset
    // (dx, dy) into (dy, -dx): (-10, -5) becomes (-5, 10), which is the point (5, 15).
    struct Case {
        const char* name;
        void (*apply)(CPath*);
        Point expected[3];
    } cases[] = {
        {"shift", [](CPath* p) { p->Shift(3, -2); }, {{3, -2}, {23, -2}, {23, 8}}},
        {"reverse", [](CPath* p) { p->Reverse(); }, {{20, 10}, {20, 0}, {0, 0}}},
        {"mirror", [](CPath* p) { p->Mirror(); }, {{20, 0}, {0, 0}, {0, 10}}},
        {"flip", [](CPath* p) { p->Flip(); }, {{0, 10}, {20, 10}, {20, 0}}},
        {"rescale", [](CPath* p) { p->Rescale(2, 0.5f); }, {{-10, 2.5f}, {30, 2.5f}, {30, 7.5f}}},
        // A quarter turn counter-clockwise on the screen (y grows downward).
        {"rotate", [](CPath* p) { p->Rotate(90); }, {{5, 15}, {5, -5}, {15, -5}}},
    };
    for (const Case& c : cases) {
        // A fresh path for every case, since the transformations change the control points in
        // place and would otherwise build on one another.
        CPath* path = make();
        c.apply(path);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(path->GetPoint(i).x, c.expected[i].x, 1e-4) << c.name << " " << i;
            EXPECT_NEAR(path->GetPoint(i).y, c.expected[i].y, 1e-4) << c.name << " " << i;
        }
        EXPECT_EQ(path->GetComputedCount(), 3) << c.name;
        CPath_Delete(path);
    }
    CPath* reversed = make();
    reversed->Reverse();
    EXPECT_EQ(reversed->GetPoint(0).speed, 25) << "speeds travel with their points";
    CPath_Delete(reversed);
}

TEST(PathTest, AppendAddsTheOtherPathsPoints) {
    CPath* path = MakePath(0, false, {{0, 0, 100}, {10, 0, 100}});
    CPath* other = MakePath(0, false, {{10, 10, 50}});
    path->Append(other);
    ASSERT_EQ(path->GetPointCount(), 3);
    EXPECT_EQ(path->GetPoint(2).speed, 50);
    EXPECT_FLOAT_EQ(path->GetLength(), 20);
    // A null path and an empty one are both accepted and add nothing.
    path->Append(nullptr);
    CPath empty;
    path->Append(&empty);
    EXPECT_EQ(path->GetPointCount(), 3);

    for (int i = 0; i < 3; ++i)
        path->Append(path); // itself: 3, 6, 12, 24 points
    ASSERT_EQ(path->GetPointCount(), 24);
    // Whole copies follow each other in order, so index 23 is 23 % 3 = 2, the point of speed 50,
    // and index 21 is 21 % 3 = 0, the point at x 0. A self-append has to fix its count first, as
    // the list grows while it is read.
    EXPECT_EQ(path->GetPoint(23).speed, 50);
    EXPECT_EQ(path->GetPoint(21).x, 0);
    CPath_Delete(path);
    CPath_Delete(other);
}

TEST(PathTest, DrawingMakesALineStripOfAQuarterTheLength) {
    // The step count is the length divided by 4, rounded, and the strip has one vertex more.
    // Length 10 gives 2.5, which rounds to 2 and so to 3 vertices; a step count of 0 draws nothing
    // at all.
    const struct {
        float length;
        int32_t vertices;
    } cases[] = {{1, 0},   {2, 0} /* 0.5: halves to even */, {3, 2}, {6, 3} /* 1.5 */, {10, 3},
                 {100, 26}};
    for (const auto& c : cases) {
        CPath* path = MakePath(0, false, {{10, 10, 100}, {10 + c.length, 10, 100}});
        // Starts the builder with kind 0, so finding kind 3 below shows that Draw began a
        // primitive of its own.
        Primitive_Begin(0, -1);
        EXPECT_EQ(path->Draw(0, 0, true), c.vertices) << c.length;
        if (c.vertices > 0) {
            EXPECT_EQ(PrimitiveKind, 3) << "a line strip";
            EXPECT_EQ(PrimitiveTexture, -1);
            EXPECT_EQ(PrimitiveCount, c.vertices);
            EXPECT_FLOAT_EQ(PrimitiveVertices[c.vertices - 1].x, 10 + c.length);
        }
        CPath_Delete(path);
    }
}

TEST(PathTest, DrawingRelativeMovesTheStartToThePosition) {
    CPath* path = MakePath(0, false, {{10, 10, 100}, {18, 10, 100}});
    // Length 8 gives two steps of 4. The path's start (10, 10) is carried to (100, 50), so all
    // points shift by (90, 40); with true as the last argument the given position is ignored.
    ASSERT_EQ(path->Draw(100, 50, false), 3);
    EXPECT_FLOAT_EQ(PrimitiveVertices[0].x, 100);
    EXPECT_FLOAT_EQ(PrimitiveVertices[0].y, 50);
    EXPECT_FLOAT_EQ(PrimitiveVertices[1].x, 104);
    EXPECT_FLOAT_EQ(PrimitiveVertices[2].x, 108);
    ASSERT_EQ(path->Draw(100, 50, true), 3);
    EXPECT_FLOAT_EQ(PrimitiveVertices[0].x, 10);
    CPath_Delete(path);

    // A very long path fills the builder and stops there.
    CPath* far = MakePath(0, false, {{0, 0, 100}, {1e9f, 0, 100}});
    // A quarter of 1e9 would ask for 250 million steps, so the count has to be capped at the
    // builder's capacity.
    EXPECT_EQ(far->Draw(0, 0, true), kPrimitiveMaxVertices);
    CPath_Delete(far);
}
