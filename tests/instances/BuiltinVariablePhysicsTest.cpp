// The physics variables over a real body of the room's physics world.
#include "BuiltinVariableFixture.h"

#include "Physics/Physics_Fixture.h"
#include "Physics/Physics_Object.h"
#include "Physics/Physics_World.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// This is pi in single precision. The bodies' angles are compared as floats, so the expected
// values are rounded in the same type.
constexpr float kPi32 = 3.1415927410125732f;

// Each test gets a room with a physics world at 0.5 metres per pixel, a room speed of 2 and one
// instance bound to a circular body. Tests either set the body directly and read the variables
// through Read, or write the variables and check the body through State, so a conversion error on
// one side is not hidden by the other.
class PhysicsVariables : public BuiltinVariableTest {
  protected:
    void SetUp() override {
        BuiltinVariableTest::SetUp();
        room.physicsWorld = new CPhysicsWorld(0.5f, 30);
        room.speed = 2;
        self = Make(AddObject());
        CPhysicsFixture* fixture = PhysicsFixture_Create();
        fixture->SetCircleShape(1);
        fixture->SetDensity(1);
        // A failed ASSERT in SetUp keeps the test body from running, so no test reaches a null
        // object.
        ASSERT_EQ(PhysicsWorld_BindFixture(room.physicsWorld, fixture, self, 0, 0), 0);
        // The fixture goes as soon as it is bound. The mass expected below still comes from its
        // circle and density, so the body must not depend on the fixture staying alive.
        PhysicsFixture_Delete(fixture->id);
        object = self->physicsBody;
        ASSERT_NE(object, nullptr);
    }
    // Whether a read succeeded, and its value (NAN when it did not).
    double Read(const char* name, int32_t index = NO_INDEX) {
        bool ok = false;
        RValue out = Get(self, name, index, &ok);
        // NAN equals nothing, itself included, so a refused read cannot pass a comparison by
        // accident, as a 0 could.
        return ok ? out.val : NAN;
    }
    PhysicsBodyState State() {
        PhysicsBodyState s;
        // EXPECT is used because ASSERT returns without a value and would not compile in a
        // function that returns the state.
        EXPECT_TRUE(PhysicsObject_GetState(object, &s));
        return s;
    }

    CInstance* self = nullptr;
    CPhysicsObject* object = nullptr;
};

// Lengths are divided by the scale: x = 2 m gives 2 / 0.5 = 4 pixels. Velocities of 6 and 8 m/s
// give 12 and 16 pixels a second, and at room speed 2 that is 6 and 8 pixels a step, with a length
// of 10.
TEST_F(PhysicsVariables, BodyReadsInPixelsDegreesAndSteps) {
    PhysicsObject_SetPosition(object, 2, 5);
    PhysicsObject_SetRotation(object, 30);
    PhysicsObject_SetLinearVelocity(object, 6, 8);
    PhysicsObject_SetAngularVelocity(object, -90);
    PhysicsObject_SetLinearDamping(object, 0.25f);
    PhysicsObject_SetAngularDamping(object, 0.75f);
    PhysicsObject_SetBullet(object, true);
    // The previous position is stored in metres like the current one, so 3 and 4 read back as 6
    // and 8 pixels.
    object->previousX = 3;
    object->previousY = 4;
    PhysicsBodyState s = State();
    struct Case {
        const char* name;
        float expected;
    } cases[] = {
        {"phy_position_x", 4},
        {"phy_position_y", 10},
        {"phy_rotation", s.angle * 180.0f / kPi32},
        {"phy_angular_velocity", s.angularVelocity * 180.0f / kPi32},
        {"phy_linear_velocity_x", 12},
        {"phy_linear_velocity_y", 16},
        {"phy_speed_x", 6},
        {"phy_speed_y", 8},
        {"phy_speed", 10},
        {"phy_angular_damping", 0.75f},
        {"phy_linear_damping", 0.25f},
        {"phy_bullet", 1},
        {"phy_fixed_rotation", 0},
        {"phy_active", 1},
        {"phy_mass", s.mass},
        {"phy_inertia", s.inertia},
        {"phy_com_x", 4},
        {"phy_com_y", 10},
        {"phy_dynamic", 1},
        {"phy_kinematic", 0},
        {"phy_sleeping", 0},
        {"phy_position_xprevious", 6},
        {"phy_position_yprevious", 8},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(static_cast<float>(Read(c.name)), c.expected) << c.name;
    // The table takes its expected angles from the body's own state. These two checks tie them to
    // the degrees handed to the setters, with a tolerance for the trip through radians.
    EXPECT_NEAR(Read("phy_rotation"), 30, 1e-4);
    EXPECT_NEAR(Read("phy_angular_velocity"), -90, 1e-4);
    EXPECT_NEAR(s.mass, kPi32 * 1 * 1, 1e-5) << "a circle of radius 1 m, density 1";
}

TEST_F(PhysicsVariables, WritesGoToTheBodyKeepingTheOtherComponent) {
    PhysicsObject_SetPosition(object, 2, 5);
    PhysicsObject_SetLinearVelocity(object, 6, 8);
    Set(self, "phy_position_x", 10);
    EXPECT_FLOAT_EQ(State().x, 5) << "10 pixels * 0.5";
    EXPECT_FLOAT_EQ(State().y, 5) << "y kept";
    Set(self, "phy_position_y", 10);
    EXPECT_FLOAT_EQ(State().x, 5);
    EXPECT_FLOAT_EQ(State().y, 5);
    Set(self, "phy_rotation", 90);
    EXPECT_FLOAT_EQ(State().angle, 90 * kPi32 / 180);
    Set(self, "phy_angular_velocity", 45);
    EXPECT_FLOAT_EQ(State().angularVelocity, 45 * kPi32 / 180);
    // 2 pixels a second * 0.5 is 1 m/s, and the y velocity of 8 must survive the write.
    Set(self, "phy_linear_velocity_x", 2);
    EXPECT_FLOAT_EQ(State().linearVelocityX, 1);
    EXPECT_FLOAT_EQ(State().linearVelocityY, 8);
    Set(self, "phy_speed_y", 3);
    EXPECT_FLOAT_EQ(State().linearVelocityX, 1);
    EXPECT_FLOAT_EQ(State().linearVelocityY, 3) << "3 * 0.5 * room speed 2";
    Set(self, "phy_linear_damping", 0.5);
    Set(self, "phy_angular_damping", 0.125);
    EXPECT_FLOAT_EQ(State().linearDamping, 0.5f);
    EXPECT_FLOAT_EQ(State().angularDamping, 0.125f);
    Set(self, "phy_bullet", 0.5); // R: the real itself above 0.5
    Set(self, "phy_fixed_rotation", 0.51);
    Set(self, "phy_active", 0);
    EXPECT_FALSE(State().bullet);
    EXPECT_TRUE(State().fixedRotation);
    EXPECT_FALSE(State().active);
}

TEST_F(PhysicsVariables, NegativeDampingIsRefusedWithAReport) {
    Set(self, "phy_linear_damping", 0.5);
    // Anything reported so far is taken out here, so that the next check looks at the report of
    // the negative write.
    TakeError();
    Set(self, "phy_linear_damping", -1);
    EXPECT_NE(TakeError().find("phy_linear_damping must not be negative"), std::string::npos);
    // The refused write leaves the old 0.5 in place; it is not clamped to 0.
    EXPECT_FLOAT_EQ(State().linearDamping, 0.5f);
    Set(self, "phy_angular_damping", -0.5);
    EXPECT_NE(TakeError().find("phy_angular_damping must not be negative"), std::string::npos);
}

TEST_F(PhysicsVariables, WithoutABodyOrAWorldNothingIsReadOrWritten) {
    CPhysicsWorld* world = room.physicsWorld;
    room.physicsWorld = nullptr;
    for (const char* name : {"phy_position_x", "phy_speed", "phy_com_x", "phy_speed_x",
                             "phy_position_xprevious", "phy_collision_points"})
        EXPECT_TRUE(std::isnan(Read(name))) << name << ": scaled ones need the world";
    EXPECT_FLOAT_EQ(static_cast<float>(Read("phy_rotation")), 0) << "unscaled ones need the body";
    EXPECT_FALSE(Set(self, "phy_position_x", 1));
    EXPECT_TRUE(Set(self, "phy_rotation", 1));
    // The world is back before the body is taken away, so the refusals that follow come from the
    // missing body alone.
    room.physicsWorld = world;
    CPhysicsObject* kept = self->physicsBody;
    self->physicsBody = nullptr;
    for (const char* name : {"phy_rotation", "phy_mass", "phy_position_x", "phy_bullet"}) {
        EXPECT_TRUE(std::isnan(Read(name))) << name;
        EXPECT_FALSE(Set(self, name, 1)) << name;
    }
    self->physicsBody = kept;
    EXPECT_FLOAT_EQ(State().angle, kPi32 / 180) << "only the write with a body arrived";
}

TEST_F(PhysicsVariables, ContactVariablesOutsideTheDispatch) {
    // No contacts is a valid count, so this read succeeds with 0, while index 0 already lies past
    // the end and the indexed reads fail. Without a world the count itself cannot be read, as the
    // test above shows.
    EXPECT_EQ(Read("phy_collision_points"), 0.0) << "no contact is being dispatched";
    EXPECT_TRUE(std::isnan(Read("phy_collision_x", 0)));
    EXPECT_TRUE(std::isnan(Read("phy_col_normal_y", 0)));
}

} // namespace
