// The particle system on its own: lattice filling, removal at the next step, groups and
// their ranges, region deletes, parameters, and the solver against shapes handed in by a
// small fake of the rigid-body world.
#include "host/particles/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace particle_system_tests {

using particles::Collider;
using particles::GroupDef;
using particles::ParticleDef;
using particles::ParticleSystem;
using particles::Shape;
using particles::Vec2;

// A world of fixed colliders that records the impulses it is given.
class FakeWorld final : public particles::ParticleWorldLink {
  public:
    // The box is ignored and all colliders are appended, so the solver has to turn away the far
    // ones by itself. Nothing in the vector is cleared first.
    void QueryColliders(const particles::Aabb& box, std::vector<Collider>* out) override {
        ++queries;
        for (const Collider& c : colliders)
            out->push_back(c);
    }
    // Only records: the fake body never moves or slows, whatever impulse it gets. The two vectors
    // grow together, so the same index in both belongs to one call; the point is not kept.
    void ApplyImpulse(uintptr_t body, Vec2 point, Vec2 impulse) override {
        impulses.push_back(impulse);
        bodies.push_back(body);
    }
    // A static box from (left, top) to (right, bottom), y downwards.
    void AddBox(float left, float top, float right, float bottom, bool dynamic = false) {
        // The corners run clockwise on screen, because y grows downwards.
        Collider c;
        c.kind = Collider::Polygon;
        c.count = 4;
        c.vertices[0] = Vec2{left, top};
        c.vertices[1] = Vec2{right, top};
        c.vertices[2] = Vec2{right, bottom};
        c.vertices[3] = Vec2{left, bottom};
        // This skin adds to the particle's radius wherever something rests on the box: a particle
        // of radius 0.1 stops 0.11 from the face.
        c.radius = 0.01f;
        c.friction = 0.2f;
        c.dynamic = dynamic;
        // The handle is the collider's place in the list plus one, so the first box is body 1 and
        // no box is body 0. The deterministic test below relies on that 1.
        c.body = colliders.size() + 1;
        colliders.push_back(c);
    }
    // Friction, the dynamic flag and the body handle keep the defaults of Collider here, unlike in
    // AddBox.
    void AddEdge(Vec2 a, Vec2 b) {
        Collider c;
        c.kind = Collider::Edge;
        c.count = 2;
        c.vertices[0] = a;
        c.vertices[1] = b;
        c.radius = 0.01f;
        colliders.push_back(c);
    }
    std::vector<Collider> colliders;
    std::vector<Vec2> impulses;
    std::vector<uintptr_t> bodies;
    int queries = 0;
};

// The definition keeps a pointer to the shape, not a copy, so the caller's shape must outlive
// every use of the definition. That is why the tests name their shapes instead of passing a
// temporary.
GroupDef GroupWith(const Shape& shape, Vec2 position = {}, float angle = 0) {
    GroupDef def;
    def.shape = &shape;
    def.position = position;
    def.angle = angle;
    return def;
}

ParticleDef At(float x, float y, int32_t category = 0) {
    ParticleDef def;
    def.position = Vec2{x, y};
    def.userData = category;
    return def;
}

// A copy, because the system's own arrays are overwritten and compacted by later steps.
std::vector<Vec2> PositionsOf(const ParticleSystem& s) {
    return std::vector<Vec2>(s.Positions(), s.Positions() + s.Count());
}

// Sixty steps are one simulated second. The default gravity is positive because y points down.
void StepFor(ParticleSystem& s, FakeWorld& world, int steps, Vec2 gravity = Vec2{0, 10}) {
    for (int i = 0; i < steps; ++i)
        s.Step(1.0f / 60, gravity, &world);
}

// Radius 0.25 m: the lattice spacing is 0.375 m. A polygon's bounds include its 0.01 m skin,
// so points on the edges of a box are inside and counted.
TEST(ParticleLattice, ShapesFillToAKnownCount) {
    // With lattice points at multiples of 0.375, the legs hold indices 0 to 5 and the slanted side
    // admits i + j up to 5, since 5 x 0.375 = 1.875 fits within 2 and 6 x 0.375 = 2.25 does not.
    // That makes 6 + 5 + 4 + 3 + 2 + 1 = 21 points.
    const Vec2 triangle[] = {{0, 0}, {2, 0}, {0, 2}};
    const Vec2 reversed[] = {{0, 2}, {2, 0}, {0, 0}};
    const struct {
        const char* what;
        Shape shape;
        Vec2 position;
        float angle;
        int32_t count;
    } cases[] = {
        {"box 3 x 1.5: 9 columns of 5, the edges included", Shape::MakeBox(1.5f, 0.75f), {}, 0, 45},
        {"the same box placed and turned", Shape::MakeBox(1.5f, 0.75f), {10, -4}, 0.5f, 45},
        {"circle of radius 1: 5 x 5 less the corners", Shape::MakeCircle(1), {}, 0, 21},
        {"triangle", Shape::MakePolygon(triangle, 3), {}, 0, 21},
        {"its points in the other order", Shape::MakePolygon(reversed, 3), {}, 0, 21},
        {"circle of radius 0", Shape::MakeCircle(0), {}, 0, 0},
    };
    // Each case gets its own system, so its group has to start at index 0 and the group's count
    // has to equal the total. The circle of radius 0 still yields a group that exists, with an
    // empty range, as no step has run to drop it.
    for (const auto& c : cases) {
        ParticleSystem s;
        s.SetRadius(0.25f);
        GroupDef def = GroupWith(c.shape, c.position, c.angle);
        particles::GroupId g = s.CreateGroup(def);
        int32_t first = -1, count = -1;
        ASSERT_TRUE(s.GroupRange(g, &first, &count)) << c.what;
        EXPECT_EQ(first, 0) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(s.Count(), c.count) << c.what;
    }
}

TEST(ParticleLattice, GroupsArePlacedMovingAndColouredByTheirDefinition) {
    ParticleSystem s;
    s.SetRadius(0.25f);
    Shape box = Shape::MakeBox(0.2f, 0.2f); // one lattice point: the centre
    GroupDef def = GroupWith(box, Vec2{3, 4}, 0.3f);
    // A particle starts with the group's linear velocity plus w × r, where r is its offset from
    // the group's position. The one particle here has r = 0, so the angular velocity of 2 must
    // leave its x speed at exactly 1.
    def.linearVelocity = Vec2{1, 2};
    def.angularVelocity = 2;
    def.colour = particles::Colour{10, 20, 30, 40};
    def.userData = 7;
    def.flags = 1u << 5;
    particles::GroupId g = s.CreateGroup(def);
    ASSERT_EQ(s.Count(), 1);
    EXPECT_FLOAT_EQ(s.Positions()[0].x, 3);
    EXPECT_FLOAT_EQ(s.Positions()[0].y, 4);
    EXPECT_FLOAT_EQ(s.Velocities()[0].x, 1) << "no turning speed at the group's position";
    EXPECT_EQ(s.Colours()[0].b, 30);
    EXPECT_EQ(s.UserData()[0], 7);
    EXPECT_EQ(s.Flags()[0], 1u << 5);
    particles::Transform xf;
    ASSERT_TRUE(s.GroupTransform(g, &xf));
    EXPECT_FLOAT_EQ(xf.angle, 0.3f);

    // A wider box: particles off the centre move with the turn, w × r.
    ParticleSystem t;
    t.SetRadius(0.25f);
    // Half a width of 0.4 just reaches the columns at -0.375 and 0.375, while half a height of 0.1
    // holds only the row at 0.
    Shape wide = Shape::MakeBox(0.4f, 0.1f);
    GroupDef spin = GroupWith(wide);
    spin.angularVelocity = 2;
    t.CreateGroup(spin);
    ASSERT_EQ(t.Count(), 3); // x = -0.375, 0, 0.375
    // For a turn w, the y part of w × r is w times x: 2 x -0.375 = -0.75 on the left and 0.75 on
    // the right.
    EXPECT_FLOAT_EQ(t.Velocities()[0].y, 2 * -0.375f);
    EXPECT_FLOAT_EQ(t.Velocities()[2].y, 2 * 0.375f);
}

TEST(ParticleLattice, FillingStopsAtTheMaximumCount) {
    ParticleSystem s;
    s.SetRadius(0.25f);
    // The box alone would give 45 particles. The limit cuts the filling short, but the group is
    // still made and its range covers the 10 that fitted.
    s.SetMaxCount(10);
    Shape box = Shape::MakeBox(1.5f, 0.75f);
    GroupDef def = GroupWith(box);
    particles::GroupId g = s.CreateGroup(def);
    int32_t first, count;
    ASSERT_TRUE(s.GroupRange(g, &first, &count));
    EXPECT_EQ(count, 10);
    // A full system answers -1 instead of an index. Once the limit is lifted, the same call
    // returns 10, the index right after the existing particles 0 to 9.
    EXPECT_EQ(s.CreateParticle(At(0, 0)), -1);
    s.SetMaxCount(0);
    EXPECT_EQ(s.CreateParticle(At(0, 0)), 10) << "0 is no limit";
}

TEST(ParticleLattice, AZeroSpacingFillsNothingInsteadOfLoopingForever) {
    // The spacing is 1.5 times the radius, so these give a spacing of zero, below zero and not a
    // number. A loop that advances by any of them would never reach the far side of the box.
    for (float radius : {0.0f, -1.0f, NAN}) {
        ParticleSystem s;
        s.SetRadius(radius);
        Shape box = Shape::MakeBox(1, 1);
        GroupDef def = GroupWith(box);
        s.CreateGroup(def);
        EXPECT_EQ(s.Count(), 0) << radius;
    }
}

TEST(ParticlePolygon, HullsAndDegeneratePointSets) {
    // The points are in no useful order and (0.5, 0.5) lies inside, so the hull has to sort out
    // the boundary itself and keep four of the five.
    const Vec2 square[] = {{0, 0}, {1, 1}, {1, 0}, {0.5f, 0.5f}, {0, 1}}; // an inner point
    Shape hull = Shape::MakePolygon(square, 5);
    EXPECT_EQ(hull.count, 4);
    EXPECT_TRUE(hull.TestPoint(Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(hull.TestPoint(Vec2{1, 1})) << "the boundary is inside";
    EXPECT_FALSE(hull.TestPoint(Vec2{1.01f, 0.5f}));

    // Three ways to have no area: too few points, points on one line, and points a millimetre
    // apart that merge into one. Each falls back to the same box, as does an empty list.
    const Vec2 two[] = {{0, 0}, {5, 5}};
    const Vec2 line[] = {{0, 0}, {1, 1}, {2, 2}};
    const Vec2 welded[] = {{0, 0}, {0.001f, 0}, {0, 0.001f}};
    for (const Shape& s : {Shape::MakePolygon(two, 2), Shape::MakePolygon(line, 3),
                           Shape::MakePolygon(welded, 3), Shape::MakePolygon(nullptr, 0)}) {
        EXPECT_EQ(s.count, 4) << "a box of half size 1 about the origin";
        EXPECT_TRUE(s.TestPoint(Vec2{-1, 1}));
        // For the two-point and the three-point line the points run along this diagonal, and (4,
        // 4) even lies between the two given points of the first. It must be outside, since the
        // fallback box takes no account of the points.
        EXPECT_FALSE(s.TestPoint(Vec2{4, 4}));
    }
    // Only the first eight points count.
    Vec2 many[10];
    // Steps of 0.785 radians, about 45 degrees, put eight points around the unit circle. If the
    // two extra points at (50, 50) counted, the hull would stretch out over (40, 40).
    for (int i = 0; i < 8; ++i)
        many[i] = Vec2{std::cos(i * 0.785f), std::sin(i * 0.785f)};
    many[8] = many[9] = Vec2{50, 50};
    EXPECT_FALSE(Shape::MakePolygon(many, 10).TestPoint(Vec2{40, 40}));
}

TEST(ParticleRemoval, DestroyedParticlesGoAtTheNextStepAndLaterOnesMoveDown) {
    ParticleSystem s;
    for (int i = 0; i < 4; ++i)
        s.CreateParticle(At(static_cast<float>(i), 0, i));
    // Removal only marks the particle, so indices stay valid until the next step. The indices -1
    // and 4 are just outside the range 0 to 3 and are ignored.
    s.DestroyParticle(1);
    s.DestroyParticle(-1);
    s.DestroyParticle(4);
    EXPECT_EQ(s.Count(), 4) << "still there, marked";
    EXPECT_NE(s.Flags()[1] & particles::PARTICLE_ZOMBIE, 0u);
    // With no time to pass, the step still compacts the arrays but gravity moves nothing. A null
    // world is allowed and means no colliders.
    s.Step(0, Vec2{0, 10}, nullptr);
    ASSERT_EQ(s.Count(), 3);
    // The categories equal the starting indices, so 0, 2, 3 shows that the survivors keep their
    // order and close the gap.
    EXPECT_EQ(s.UserData()[0], 0);
    EXPECT_EQ(s.UserData()[1], 2);
    EXPECT_EQ(s.UserData()[2], 3);
    EXPECT_FLOAT_EQ(s.Positions()[1].y, 0) << "a step of 0 seconds only removes";

    // Setting the zombie bit through the flags removes a particle the same way.
    s.Flags()[0] |= particles::PARTICLE_ZOMBIE;
    s.Step(1.0f / 60, Vec2{}, nullptr);
    EXPECT_EQ(s.Count(), 2);
}

TEST(ParticleRemoval, GroupRangesFollowAndEmptiedGroupsAreDropped) {
    ParticleSystem s;
    s.SetRadius(0.25f);
    Shape one = Shape::MakeBox(0.5f, 0.1f); // three particles in a row
    GroupDef def = GroupWith(one);
    particles::GroupId a = s.CreateGroup(def);
    particles::GroupId b = s.CreateGroup(def);
    // Set after a and b were created, so only the third group carries the flag. The ranges are now
    // a = 0 to 2, b = 3 to 5 and keep = 6 to 8.
    def.groupFlags = particles::PARTICLE_GROUP_CAN_BE_EMPTY;
    particles::GroupId keep = s.CreateGroup(def);
    // No shape is set, so the group gets an id but no particles.
    GroupDef none;
    particles::GroupId empty = s.CreateGroup(none);
    ASSERT_EQ(s.Count(), 9);

    // Particle 1 belongs to group a, which should shrink from three to two. The other two groups
    // lose everything in the same step, and only their flags decide which of them survives.
    s.DestroyParticle(1);
    s.DestroyGroupParticles(keep);
    s.DestroyGroupParticles(b);
    EXPECT_TRUE(s.GroupExists(b)) << "until the step";
    EXPECT_TRUE(s.GroupExists(empty));
    s.Step(1.0f / 60, Vec2{}, nullptr);
    int32_t first, count;
    ASSERT_TRUE(s.GroupRange(a, &first, &count));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(s.GroupExists(b));
    EXPECT_FALSE(s.GroupExists(empty)) << "a group made without particles";
    ASSERT_TRUE(s.GroupExists(keep)) << "may be empty";
    ASSERT_TRUE(s.GroupRange(keep, &first, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(s.Count(), 2);
}

TEST(ParticleGroups, JoiningMakesOneContiguousRange) {
    ParticleSystem s;
    s.SetRadius(0.25f);
    Shape row = Shape::MakeBox(0.5f, 0.1f); // three particles
    GroupDef def = GroupWith(row);
    def.userData = 1;
    particles::GroupId a = s.CreateGroup(def);
    // A particle outside any group, placed between a and b in the arrays, so that the join has
    // something to move out of the way.
    s.CreateParticle(At(9, 9, 5));
    def.userData = 2;
    def.position = Vec2{0, 5};
    def.groupFlags = particles::PARTICLE_GROUP_RIGID;
    particles::GroupId b = s.CreateGroup(def);
    def.userData = 3;
    particles::GroupId c = s.CreateGroup(def);

    // Joining a group with itself or with an unknown id changes nothing; in particular, a must not
    // be destroyed as the second group of its own join.
    s.JoinGroups(a, a);
    s.JoinGroups(a, 999);
    EXPECT_TRUE(s.GroupExists(a));

    s.JoinGroups(a, b);
    EXPECT_FALSE(s.GroupExists(b));
    int32_t first, count;
    ASSERT_TRUE(s.GroupRange(a, &first, &count));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 6);
    // Before the join the order was 1 1 1 5 2 2 2 3 3 3. The particles of b move up to follow a
    // and the lone one slides to index 6, while c keeps its start at 7.
    const std::vector<int32_t> categories(s.UserData(), s.UserData() + s.Count());
    EXPECT_EQ(categories, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 5, 3, 3, 3}));
    EXPECT_EQ(s.GroupFlags(a), particles::PARTICLE_GROUP_RIGID) << "the flags are combined";
    ASSERT_TRUE(s.GroupRange(c, &first, &count));
    EXPECT_EQ(first, 7);

    // Joining an earlier group into a later one moves it next to the later one.
    s.JoinGroups(c, a);
    // The six particles of a and the three of c now form one range of nine, under the id of c.
    ASSERT_TRUE(s.GroupRange(c, &first, &count));
    EXPECT_EQ(count, 9);
    EXPECT_EQ(s.UserData()[0], 5) << "the lone particle now comes first";
    EXPECT_EQ(first, 1);
}

TEST(ParticleGroups, StatisticsOfAGroup) {
    ParticleSystem s;
    s.SetRadius(0.25f);
    s.SetDensity(2);
    Shape row = Shape::MakeBox(0.5f, 0.1f); // x = -0.375, 0, 0.375
    GroupDef def = GroupWith(row, Vec2{1, 2});
    def.linearVelocity = Vec2{3, 0};
    def.angularVelocity = 1;
    particles::GroupId g = s.CreateGroup(def);
    particles::GroupStatistics st;
    ASSERT_TRUE(s.GroupStatisticsOf(g, &st));
    // A particle's mass is the density times the square of the spacing: 2 x 0.375 x 0.375 =
    // 0.28125.
    const float m = 2 * 0.375f * 0.375f;
    EXPECT_FLOAT_EQ(s.ParticleMass(), m);
    EXPECT_FLOAT_EQ(st.mass, 3 * m);
    EXPECT_FLOAT_EQ(st.centre.x, 1);
    EXPECT_FLOAT_EQ(st.centre.y, 2);
    EXPECT_FLOAT_EQ(st.linearVelocity.x, 3);
    // The inertia is taken about the centre of mass, so the middle particle adds nothing and the
    // outer two add m r² each.
    EXPECT_FLOAT_EQ(st.inertia, 2 * m * 0.375f * 0.375f);
    EXPECT_NEAR(st.angularVelocity, 1, 1e-5);
    // 0 is not the id of any group, so the query reports failure.
    EXPECT_FALSE(s.GroupStatisticsOf(0, &st));
}

TEST(ParticleRegions, ShapesMarkTheParticlesInside) {
    ParticleSystem s;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            s.CreateParticle(At(static_cast<float>(x), static_cast<float>(y)));
    // The four neighbours lie at exactly the radius of 1, so this also checks that the boundary
    // counts as inside. The corners at distance 1.41 stay out.
    particles::Transform at{Vec2{2, 2}, 0};
    EXPECT_EQ(s.DestroyParticlesInShape(Shape::MakeCircle(1), at), 5) << "the centre and four";
    EXPECT_EQ(s.DestroyParticlesInShape(Shape::MakeCircle(1), at), 0) << "not counted twice";
    // The box spans the column x = 0 with its five particles, none of which the circle touched.
    // Ten are marked in all, which leaves 15 of 25 after the step.
    EXPECT_EQ(s.DestroyParticlesInShape(Shape::MakeBox(0.5f, 10), particles::Transform{Vec2{0, 0}, 0}),
              5);
    EXPECT_EQ(s.Count(), 25);
    s.Step(0, Vec2{}, nullptr);
    EXPECT_EQ(s.Count(), 15);
}

TEST(ParticleSolver, AParticleFallsUnderScaledGravity) {
    ParticleSystem s;
    s.CreateParticle(At(0, 0));
    s.SetGravityScale(0.5f);
    s.Step(0.1f, Vec2{0, 10}, nullptr);
    // The velocity is updated first, 10 x 0.5 x 0.1 = 0.5, and the position then moves with the
    // new velocity, 0.5 x 0.1 = 0.05. Moving before accelerating would leave the particle at 0
    // after this step.
    EXPECT_FLOAT_EQ(s.Velocities()[0].y, 0.5f);
    EXPECT_FLOAT_EQ(s.Positions()[0].y, 0.05f);
    // Wall particles stay where they are.
    s.Flags()[0] = particles::PARTICLE_WALL;
    s.Step(0.1f, Vec2{0, 10}, nullptr);
    EXPECT_FLOAT_EQ(s.Positions()[0].y, 0.05f);
    // The wall flag also cancels the speed of 0.5 that the particle still had from the step
    // before.
    EXPECT_FLOAT_EQ(s.Velocities()[0].y, 0);
}

TEST(ParticleSolver, ASingleParticleComesToRestOneRadiusAboveABox) {
    FakeWorld world;
    world.AddBox(-5, 0, 5, 1); // top at y = 0
    ParticleSystem s;
    s.SetRadius(0.1f);
    s.CreateParticle(At(0, -2));
    // Three seconds are ample: a fall of 2 m takes about 0.63 s, and the rest is for settling.
    StepFor(s, world, 180);
    EXPECT_NEAR(s.Positions()[0].y, -0.1f - 0.01f, 1e-3) << "the radius and the box's skin";
    EXPECT_NEAR(s.Velocities()[0].y, 0, 1e-3);
    // A flat top must push straight up, so x does not drift at all.
    EXPECT_FLOAT_EQ(s.Positions()[0].x, 0);
}

TEST(ParticleSolver, AFastParticleDoesNotPassThroughAnEdge) {
    FakeWorld world;
    world.AddEdge(Vec2{-5, 0}, Vec2{5, 0});
    ParticleSystem s;
    s.SetRadius(0.05f);
    ParticleDef def = At(0, -0.5f);
    // Starting 0.5 m above the edge, a plain move would end 1.5 m below it after one step, without
    // ever overlapping it. The solver therefore has to test the whole path and not just the end
    // point.
    def.velocity = Vec2{0, 120}; // two metres a step
    s.CreateParticle(def);
    StepFor(s, world, 60);
    EXPECT_LT(s.Positions()[0].y, 0) << "still above the edge";
    EXPECT_NEAR(s.Positions()[0].y, -0.06f, 2e-3);
}

// The lattice of a group settles in a tray: every particle ends above the floor and inside
// the walls, nearly still, the pile no higher than the particles need.
TEST(ParticleSolver, AGroupSettlesOnAStaticBox) {
    FakeWorld world;
    world.AddBox(-2, 0, 2, 0.5f);       // the floor, top at 0
    world.AddBox(-2.5f, -3, -2, 0.5f);  // left wall
    world.AddBox(2, -3, 2.5f, 0.5f);    // right wall
    ParticleSystem s;
    s.SetRadius(0.1f);
    Shape block = Shape::MakeBox(0.6f, 0.6f);
    GroupDef def = GroupWith(block, Vec2{0, -1.5f});
    s.CreateGroup(def);
    const int32_t n = s.Count();
    // A spacing of 0.15 gives about 9 x 9 particles. The loose bound only makes sure that there is
    // a real pile, so the checks in the loop are not empty.
    ASSERT_GT(n, 50);
    StepFor(s, world, 600);
    ASSERT_EQ(s.Count(), n);
    // Since y points down, the lowest particle has the largest y and the highest the smallest. The
    // starting values lie beyond anything the tray can hold.
    float lowest = -100, fastest = 0, highest = 100;
    for (int32_t i = 0; i < n; ++i) {
        Vec2 p = s.Positions()[i], v = s.Velocities()[i];
        lowest = std::max(lowest, p.y);
        highest = std::min(highest, p.y);
        fastest = std::max(fastest, std::sqrt(v.x * v.x + v.y * v.y));
        // The margin is a little less than the radius of 0.1, to allow for slight overlap where
        // the pile presses on the walls.
        EXPECT_GT(p.x, -2 + 0.09f) << i;
        EXPECT_LT(p.x, 2 - 0.09f) << i;
    }
    EXPECT_LE(lowest, -0.1f) << "a radius above the floor";
    EXPECT_LT(fastest, 0.05f) << "at rest";
    // 4 m of floor holds ~27 particles a layer at spacing 0.15: the pile is a few layers.
    EXPECT_GT(highest, -1.0f) << "the pile has spread";
}

TEST(ParticleSolver, ParticlesPushDynamicBodiesAndSteppingIsDeterministic) {
    // Each system has a world of its own, so the impulses recorded for one do not mix with the
    // other's.
    FakeWorld a, b;
    a.AddBox(-5, 0, 5, 0.5f, true); // wide enough for the puddle
    b.AddBox(-5, 0, 5, 0.5f, true);
    ParticleSystem s, t;
    for (ParticleSystem* p : {&s, &t}) {
        p->SetRadius(0.1f);
        Shape block = Shape::MakeBox(0.3f, 0.3f);
        GroupDef def = GroupWith(block, Vec2{0, -0.5f});
        p->CreateGroup(def);
    }
    StepFor(s, a, 120);
    StepFor(t, b, 120);
    ASSERT_EQ(s.Count(), t.Count());
    // A byte comparison, stricter than comparing with a tolerance: any difference in the order of
    // the calculations that changes a last bit fails here.
    EXPECT_EQ(std::memcmp(s.Positions(), t.Positions(), sizeof(Vec2) * s.Count()), 0);
    EXPECT_EQ(std::memcmp(s.Velocities(), t.Velocities(), sizeof(Vec2) * s.Count()), 0);

    // Resting on the body, the particles push it down by about their weight.
    a.impulses.clear();
    // The list was emptied just before, so the sum covers one step only. Over 1/60 s the weight
    // amounts to an impulse of weight / 60, and half of that is allowed either way because the
    // puddle still moves a little.
    StepFor(s, a, 1);
    float down = 0;
    for (const Vec2& i : a.impulses)
        down += i.y;
    const float weight = s.ParticleMass() * s.Count() * 10;
    EXPECT_NEAR(down, weight / 60, weight / 60 * 0.5f);
    // This would also hold for an empty list, but then the sum above would be 0 and fail its own
    // check.
    EXPECT_TRUE(std::all_of(a.bodies.begin(), a.bodies.end(), [](uintptr_t b) { return b == 1; }));
}

TEST(ParticleSolver, ARigidGroupTurnsAsOneAndItsTransformFollows) {
    ParticleSystem s;
    s.SetRadius(0.25f);
    Shape box = Shape::MakeBox(0.8f, 0.4f);
    GroupDef def = GroupWith(box, Vec2{1, 1});
    def.groupFlags = particles::PARTICLE_GROUP_RIGID;
    def.angularVelocity = 1;
    def.linearVelocity = Vec2{0.5f, 0};
    particles::GroupId g = s.CreateGroup(def);
    // Must be taken before the first step, as the starting places are what the final transform is
    // applied to.
    const std::vector<Vec2> before = PositionsOf(s);
    for (int i = 0; i < 60; ++i)
        s.Step(1.0f / 60, Vec2{}, nullptr);
    particles::Transform xf;
    ASSERT_TRUE(s.GroupTransform(g, &xf));
    EXPECT_NEAR(xf.angle, 1, 0.02) << "a second at 1 radian a second";
    EXPECT_NEAR(xf.position.x, 1.5f, 0.02);
    // Each particle is where the transform puts its starting place.
    for (int32_t i = 0; i < s.Count(); ++i) {
        // The group started at (1, 1) with angle 0, so subtracting its position is enough to get
        // the local place.
        Vec2 local{before[static_cast<size_t>(i)].x - 1, before[static_cast<size_t>(i)].y - 1};
        Vec2 expected = xf.Apply(local);
        EXPECT_NEAR(s.Positions()[i].x, expected.x, 0.03) << i;
        EXPECT_NEAR(s.Positions()[i].y, expected.y, 0.03) << i;
    }
    particles::GroupStatistics st;
    ASSERT_TRUE(s.GroupStatisticsOf(g, &st));
    EXPECT_NEAR(st.angularVelocity, 1, 0.02);
}

TEST(ParticleSolver, AMovingShapeCarriesTheParticlesItMeets) {
    FakeWorld world;
    world.AddBox(-1, -0.5f, 0, 0.5f); // a box moving right at 2 m/s
    // The fake does not move the box, it only reports this velocity. The particle has to take its
    // speed from the collider's velocity, not from a change of place.
    world.colliders[0].bodyVelocity = Vec2{2, 0};
    world.colliders[0].friction = 0;
    ParticleSystem s;
    s.SetRadius(0.1f);
    // The right face is at 0 and the reach is 0.1 + 0.01 = 0.11, so at 0.05 the particle already
    // overlaps by 0.06 and is pushed out within one step.
    s.CreateParticle(At(0.05f, 0)); // inside the box's reach, ahead of it
    s.Step(1.0f / 60, Vec2{}, &world);
    EXPECT_NEAR(s.Velocities()[0].x, 2, 1e-4) << "pushed along at the box's speed";
    EXPECT_GE(s.Positions()[0].x, 0.1f + 0.01f - 1e-5f) << "and out of it";
}

TEST(ParticleSolver, ParticlesPushEachOtherApart) {
    ParticleSystem s;
    // The places differ slightly, so each pair has a direction in which to separate.
    s.SetRadius(0.1f);
    // Five particles crowded into one place spread out with no gravity.
    for (int i = 0; i < 5; ++i)
        s.CreateParticle(At(0.01f * i, 0.005f * (i % 2)));
    for (int i = 0; i < 120; ++i)
        s.Step(1.0f / 60, Vec2{}, nullptr);
    float nearest = 100;
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = i + 1; j < 5; ++j) {
            Vec2 d{s.Positions()[j].x - s.Positions()[i].x, s.Positions()[j].y - s.Positions()[i].y};
            nearest = std::min(nearest, std::sqrt(d.x * d.x + d.y * d.y));
        }
    // The closest pairs start about 0.011 apart. Half a radius is asked for, not full separation.
    EXPECT_GT(nearest, 0.05f);
}

} // namespace particle_system_tests
