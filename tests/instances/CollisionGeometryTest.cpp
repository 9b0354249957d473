// The point_in_ and rectangle_in_ built-ins: plane geometry with edges and degenerate
// corners.
#include "CommandFixture.h"

#include <vector>

namespace {

using Geometry = CommandTest;

struct Case {
    std::vector<Num> args;
    double expected;
};

TEST_F(Geometry, PointInRectangleKeepsTheCornersAsGiven) {
    const Case cases[] = {
        {{5, 5, 0, 0, 10, 10}, 1}, {{0, 10, 0, 0, 10, 10}, 1}, {{10.01, 5, 0, 0, 10, 10}, 0},
        {{5, 5, 10, 0, 0, 10}, 0}, {{5, 5, 0, 10, 10, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real("point_in_rectangle", nullptr, c.args), c.expected) << c.args[0].v;
}

TEST_F(Geometry, PointInTriangleCountsTheEdgesAtTheFirstVertexOnly) {
    const std::vector<Num> t = {0, 0, 10, 0, 0, 10}; // A (0, 0), B (10, 0), C (0, 10)
    const Case cases[] = {
        {{2, 2}, 1},  {{0, 0}, 1},  {{5, 0}, 1},  {{0, 5}, 1},     {{5, 5}, 0},
        {{10, 0}, 0}, {{-1, 2}, 0}, {{2, -1}, 0}, {{4.9, 4.9}, 1}, {{8, 8}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Num> args = c.args;
        args.insert(args.end(), t.begin(), t.end());
        EXPECT_EQ(Real("point_in_triangle", nullptr, args), c.expected)
            << c.args[0].v << "," << c.args[1].v;
    }
}

TEST_F(Geometry, PointInCircleIncludesTheRim) {
    EXPECT_EQ(Real("point_in_circle", nullptr, {3, 4, 0, 0, 5}), 1);
    EXPECT_EQ(Real("point_in_circle", nullptr, {3, 4.01, 0, 0, 5}), 0);
    EXPECT_EQ(Real("point_in_circle", nullptr, {0, 0, 0, 0, 0}), 1);
}

TEST_F(Geometry, RectangleInRectangle) {
    const Case cases[] = {
        {{0, 0, 10, 10, 0, 0, 10, 10}, 1},    // identical
        {{2, 2, 8, 8, 0, 0, 10, 10}, 1},      // inside
        {{8, 8, 2, 2, 10, 10, 0, 0}, 1},      // inside, corners swapped
        {{0, 0, 10, 10, 10, 0, 20, 10}, 2},   // a shared edge
        {{0, 0, 10, 10, 10, 10, 20, 20}, 2},  // a shared corner
        {{0, 0, 10, 10, 2, 2, 8, 8}, 2},      // the other lies inside
        {{0, 4, 10, 6, 4, 0, 6, 10}, 2},      // a cross: no corner inside either
        {{0, 0, 10, 10, 5, 5, 20, 20}, 2},    // overlapping corners
        {{0, 0, 10, 10, 10.5, 0, 20, 10}, 0}, // apart
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real("rectangle_in_rectangle", nullptr, c.args), c.expected)
            << c.args[0].v << "," << c.args[1].v << " " << c.args[4].v << "," << c.args[5].v;
}

TEST_F(Geometry, RectangleInTriangleCountsTheRectanglesCorners) {
    const std::vector<Num> t = {0, 0, 100, 0, 0, 100};
    const Case cases[] = {
        {{10, 10, 20, 20}, 1},
        {{40, 40, 60, 60}, 2},
        {{-10, -10, 200, 200}, 0}, // the triangle inside the rectangle: no corner inside
        {{200, 200, 300, 300}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Num> args = c.args;
        args.insert(args.end(), t.begin(), t.end());
        EXPECT_EQ(Real("rectangle_in_triangle", nullptr, args), c.expected) << c.args[0].v;
    }
}

TEST_F(Geometry, RectangleInCircle) {
    const Case cases[] = {
        {{-1, -1, 1, 1, 0, 0, 5}, 1},
        {{-10, -1, 10, 1, 0, 0, 5}, 2},
        {{-10, -10, 10, 10, 0, 0, 5}, 2}, // the circle inside the rectangle
        {{5, 0, 8, 2, 0, 0, 5}, 2},       // touching at the nearest point
        {{6, 0, 8, 2, 0, 0, 5}, 0},
        {{4, 4, 5, 5, 0, 0, 5}, 0},     // the corner region: nearest point (4, 4) is 5.66 away
        {{10, -1, -10, 1, 0, 0, 5}, 0}, // corners not reordered: the nearest x is -10
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real("rectangle_in_circle", nullptr, c.args), c.expected) << c.args[0].v;
}

} // namespace
