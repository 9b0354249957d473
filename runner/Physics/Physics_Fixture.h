// Fixture definitions: reusable templates of a shape with material and body settings that
// can be bound to any number of instances (Physics_Object.h), each binding making a library
// fixture from a copy. Definitions live in one global table keyed by ids from 1 upward,
// never reused. Coordinates and radii arrive here in metres. Main thread only.
#pragma once

#include <cstdint>

class CInstance;
struct b2FixtureDef;
class b2Shape;

// Shape kinds of a definition.
enum : int32_t {
    PHYSICS_SHAPE_NONE = -1,
    PHYSICS_SHAPE_CIRCLE = 0,
    PHYSICS_SHAPE_BOX = 1,
    PHYSICS_SHAPE_POLYGON = 2,
    PHYSICS_SHAPE_EDGE = 3,
    PHYSICS_SHAPE_CHAIN = 4,
};

// Most points a polygon holds.
constexpr int32_t kPhysicsPolygonPoints = 8;

struct PhysicsPoint {
    float x, y; // metres
};

class CPhysicsFixture {
  public:
    // Defaults: friction 0.2, restitution 0, density 0, not a sensor, group 0, category 1,
    // mask 0xFFFF, awake, not kinematic, no shape.
    explicit CPhysicsFixture(int32_t id);
    ~CPhysicsFixture();
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    // Every shape setter first deletes the current shape and frees the points.
    void SetCircleShape(float radius);
    // A box about the origin with the half sizes (skin 0.01).
    void SetBoxShape(float halfWidth, float halfHeight);
    // An empty polygon (up to 8 points, added by PhysicsFixture_AddPoint).
    void SetPolygonShape();
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    // An empty chain, closed when `loop`.
    void SetChainShape(bool loop);
    // True when the points run clockwise on screen (y downwards) and form a convex polygon;
    // else "ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise"
    // is reported and false.
    bool CheckConvex();
    // Builds the polygon or chain from the points just before a binding. False, after a
    // report, when the library would refuse the shape (too few or coincident points, a box
    // without area): the binding then makes no fixture.
    bool FinishShape(CInstance* instance);

    // Material and filter settings of the library definition.
    void SetDensity(float density);
    void SetFriction(float friction);
    void SetRestitution(float restitution);
    void SetSensor(bool sensor);
    void SetCollisionGroup(int16_t group);
    float Density() const;
    float Friction() const;
    float Restitution() const;
    bool Sensor() const;
    int16_t CollisionGroup() const;
    int32_t ShapeKind() const { return shapeKind; }
    bool HasShape() const;

    float linearDamping = 0;
    float angularDamping = 0;
    bool awake = true;
    int32_t pointCount = 0;
    int32_t pointCapacity = 0;
    PhysicsPoint* points = nullptr; // tracked memory; polygon, chain or edge points
    bool kinematic = false;
    bool chainLoop = false;
    int32_t id;
    b2FixtureDef* definition; // owned; its shape is `shape`
    b2Shape* shape = nullptr; // owned
    int32_t shapeKind = PHYSICS_SHAPE_NONE;
    // The library filter's bits are 16 wide; the binding sets these 32-bit ones.
    uint32_t categoryBits = 1;
    uint32_t maskBits = 0xFFFF;

  private:
    void ClearShape();
};

// A new definition under the next id.
CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int32_t id);
// Removes and deletes the definition; false when there is none.
bool PhysicsFixture_Delete(int32_t id);
// Deletes every definition (program exit); ids keep counting.
void PhysicsFixture_DeleteAll();
// Appends a point (metres). A polygon refuses a ninth point (false) and answers the
// convexity check after appending; a chain grows and accepts any number; other shapes
// refuse (false).
bool PhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y);
