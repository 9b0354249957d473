// The physics variables over a recording stand-in of the physics module's bodies.
#include "BuiltinVariableFixture.h"

#include "Object/Neighbour_Physics.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPi32 = 3.1415927410125732;

// Bodies as plain records; every write is logged as "<what> <values>".
class FakeBodies final : public IPhysicsBodies {
  public:
    bool GetState(const CPhysicsObject* object, PhysicsBodyState* out) override {
        if (object != body) return false;
        *out = state;
        return true;
    }
    void SetPosition(CPhysicsObject*, float x, float y) override { Log("position", x, y); }
    void SetRotation(CPhysicsObject*, float degrees) override { Log("rotation", degrees); }
    void SetAngularVelocity(CPhysicsObject*, float v) override { Log("angular", v); }
    void SetLinearVelocity(CPhysicsObject*, float vx, float vy) override { Log("linear", vx, vy); }
    void SetLinearDamping(CPhysicsObject*, float d) override { Log("linear_damping", d); }
    void SetAngularDamping(CPhysicsObject*, float d) override { Log("angular_damping", d); }
    void SetBullet(CPhysicsObject*, bool on) override { Log("bullet", on); }
    void SetFixedRotation(CPhysicsObject*, bool on) override { Log("fixed", on); }
    void SetActive(CPhysicsObject*, bool on) override { Log("active", on); }
    int32_t ContactPointCount(CInstance*) override { return static_cast<int32_t>(points.size()); }
    bool ContactPoint(CInstance*, int32_t n, float* x, float* y) override {
        if (n < 0 || n >= static_cast<int32_t>(points.size())) return false;
        *x = points[n].first;
        *y = points[n].second;
        return true;
    }
    bool ContactNormal(CInstance*, int32_t n, float* x, float* y) override {
        if (n < 0 || n >= static_cast<int32_t>(points.size())) return false;
        *x = -points[n].second;
        *y = points[n].first;
        return true;
    }

    void Log(const char* what, double a, double b = NAN) {
        std::string line = std::string(what) + " " + Number(a);
        if (!std::isnan(b)) line += " " + Number(b);
        log.push_back(line);
    }
    static std::string Number(double v) {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", v);
        return text;
    }

    CPhysicsObject* body = nullptr;
    PhysicsBodyState state;
    std::vector<std::pair<float, float>> points;
    std::vector<std::string> log;
};

class PhysicsVariables : public BuiltinVariableTest {
  protected:
    void SetUp() override {
        BuiltinVariableTest::SetUp();
        self = Make(AddObject());
        self->physicsBody = &object;
        object.previousX = 3;
        object.previousY = 4;
        bodies.body = &object;
        PhysicsBodyState& s = bodies.state;
        s.x = 2;
        s.y = 5;
        s.angle = 0.5f;
        s.linearVelocityX = 6;
        s.linearVelocityY = 8;
        s.angularVelocity = -1;
        s.linearDamping = 0.25f;
        s.angularDamping = 0.75f;
        s.mass = 3;
        s.inertia = 1.5f;
        s.worldCentreX = 1;
        s.worldCentreY = 2;
        s.type = PHYSICS_BODY_KINEMATIC;
        s.bullet = true;
        s.awake = false;
        Physics_Bodies = &bodies;
        world.pixelToMetreScale = 0.5f;
        room.physicsWorld = &world;
        room.speed = 2;
    }
    void TearDown() override {
        self->physicsBody = nullptr;
        room.physicsWorld = nullptr;
        Physics_Bodies = nullptr;
        BuiltinVariableTest::TearDown();
    }
    // Whether a read succeeded, and its value (NAN when it did not).
    double Read(const char* name, int32_t index = NO_INDEX) {
        bool ok = false;
        RValue out = Get(self, name, index, &ok);
        return ok ? out.val : NAN;
    }

    CInstance* self = nullptr;
    CPhysicsObject object;
    CPhysicsWorld world;
    FakeBodies bodies;
};

TEST_F(PhysicsVariables, BodyReadsInPixelsDegreesAndSteps) {
    struct Case {
        const char* name;
        double expected;
    } cases[] = {
        {"phy_position_x", 4},
        {"phy_position_y", 10},
        {"phy_rotation", static_cast<float>(0.5f * 180.0f / static_cast<float>(kPi32))},
        {"phy_angular_velocity", static_cast<float>(-180.0f / static_cast<float>(kPi32))},
        {"phy_linear_velocity_x", 12},
        {"phy_linear_velocity_y", 16},
        {"phy_speed_x", 6},
        {"phy_speed_y", 8},
        {"phy_speed", 10},
        {"phy_angular_damping", 0.75},
        {"phy_linear_damping", 0.25},
        {"phy_bullet", 1},
        {"phy_fixed_rotation", 0},
        {"phy_active", 1},
        {"phy_mass", 3},
        {"phy_inertia", 1.5},
        {"phy_com_x", 2},
        {"phy_com_y", 4},
        {"phy_dynamic", 0},
        {"phy_kinematic", 1},
        {"phy_sleeping", 1},
        {"phy_position_xprevious", 6},
        {"phy_position_yprevious", 8},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Read(c.name), c.expected) << c.name;
}

TEST_F(PhysicsVariables, WritesGoToTheBodyKeepingTheOtherComponent) {
    Set(self, "phy_position_x", 10);
    Set(self, "phy_position_y", 10);
    Set(self, "phy_rotation", 90);
    Set(self, "phy_angular_velocity", 45);
    Set(self, "phy_linear_velocity_x", 2);
    Set(self, "phy_speed_y", 3);
    Set(self, "phy_linear_damping", 0.5);
    Set(self, "phy_angular_damping", 0.125);
    Set(self, "phy_bullet", 0.5); // R: the real itself above 0.5
    Set(self, "phy_fixed_rotation", 0.51);
    Set(self, "phy_active", 1);
    std::vector<std::string> expected = {
        "position 5 5", // 10 pixels * 0.5, y kept
        "position 2 5", // x kept
        "rotation 90",        "angular 45",
        "linear 1 8", // 2 * 0.5, vy kept
        "linear 6 3", // 3 * 0.5 * room speed 2
        "linear_damping 0.5", "angular_damping 0.125",
        "bullet 0",           "fixed 1",
        "active 1",
    };
    EXPECT_EQ(bodies.log, expected);
}

TEST_F(PhysicsVariables, WithoutABodyOrAWorldNothingIsReadOrWritten) {
    room.physicsWorld = nullptr;
    for (const char* name : {"phy_position_x", "phy_speed", "phy_com_x", "phy_speed_x",
                             "phy_position_xprevious", "phy_collision_points"})
        EXPECT_TRUE(std::isnan(Read(name))) << name << ": scaled ones need the world";
    EXPECT_EQ(Read("phy_rotation"), static_cast<float>(0.5f * 180.0f / static_cast<float>(kPi32)))
        << "unscaled ones need the body only";
    EXPECT_FALSE(Set(self, "phy_position_x", 1));
    EXPECT_TRUE(Set(self, "phy_rotation", 1));
    room.physicsWorld = &world;
    self->physicsBody = nullptr;
    for (const char* name : {"phy_rotation", "phy_mass", "phy_position_x", "phy_bullet"}) {
        EXPECT_TRUE(std::isnan(Read(name))) << name;
        EXPECT_FALSE(Set(self, name, 1)) << name;
    }
    EXPECT_EQ(bodies.log, std::vector<std::string>{"rotation 1"});
    Physics_Bodies = nullptr; // no physics module: as if no instance had a body
    self->physicsBody = &object;
    EXPECT_TRUE(std::isnan(Read("phy_mass")));
}

TEST_F(PhysicsVariables, ContactPointsOfTheDispatchedContact) {
    self->physicsBody = nullptr; // contacts need only the room's world
    bodies.points = {{10, 20}, {30, 40}};
    EXPECT_EQ(Read("phy_collision_points"), 2.0);
    EXPECT_EQ(Read("phy_collision_x", 1), 30.0);
    EXPECT_EQ(Read("phy_collision_y", 0), 20.0);
    EXPECT_EQ(Read("phy_col_normal_x", 0), -20.0);
    EXPECT_EQ(Read("phy_col_normal_y", 1), 30.0);
    EXPECT_TRUE(std::isnan(Read("phy_collision_x", 2))) << "no such point";
    EXPECT_TRUE(std::isnan(Read("phy_col_normal_y", NO_INDEX)));
    room.physicsWorld = nullptr;
    EXPECT_TRUE(std::isnan(Read("phy_collision_points")));
}

} // namespace
