// Joints: ids across rooms, deletion with instances and gear joints, value codes with their
// unit conversions, the rope joint, and refusals of what the library cannot take.
#include "PhysicsFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Run/Run_Command.h"
#include "Run/Run_Main.h"

#include <cmath>

namespace {

using Lines = std::vector<std::string>;

// Fixture for the joint tests. A test calls Boot first, because the joint helpers read the current
// room's world and the bodies bound there. Joints are then made through the PhysicsWorld_Create
// functions, which return an id, or -1 when they refuse. The tests keep that id and look the
// record up again with PhysicsJoint_Find, where a null result shows that the joint is gone.
class JointTest : public PhysicsTest {
  protected:
    // Two rooms with a physics world, each with instances 1..4 of one object (ids 100001
    // up in the first room, 100011 up in the second); every instance gets a dynamic box.
    void Boot() {
        qfpack::Game game = RunnerHarness::MinimalGame();
        game.objects = {Object("oBody")};
        // Gravity is 0 in both rooms, so bodies move only when a test gives them a velocity or a
        // joint acts on them.
        game.rooms = {PhysicsRoom({Placed(0, 100, 100, 100001), Placed(0, 200, 100, 100002),
                                   Placed(0, 300, 100, 100003), Placed(0, 400, 100, 100004)},
                                  30, 0),
                      PhysicsRoom({Placed(0, 100, 100, 100011), Placed(0, 200, 100, 100012)}, 30,
                                  0)};
        ASSERT_TRUE(h.Boot(game));
        BindAll();
    }
    // Covers the instances of the current room only, so a test that changes rooms has to call it
    // again. Instances that already have a body are skipped. At scale 0.1 the half size of 8
    // pixels becomes 0.8 metres.
    void BindAll() {
        for (CInstance* i : h.Instances())
            if (i->physicsBody == nullptr) BindBox(i, 8, 8, 1);
    }
    // The instance is dereferenced unchecked, so the id must belong to a live instance of the
    // current room.
    CPhysicsObject* Body(int32_t id) { return h.Find(id)->physicsBody; }
    // The anchor stays at pixel (150, 100), midway between the first two instances of the first
    // room, whichever bodies are joined. The limits are in radians here, although the value codes
    // read them back in degrees.
    int32_t Revolute(int32_t a, int32_t b, float lower = -0.5f, float upper = 0.5f) {
        return PhysicsWorld_CreateRevoluteJoint(World(), Body(a), Body(b), 150, 100, lower, upper,
                                                true, 10, 1, false, false);
    }
};

TEST_F(JointTest, IdsCountForTheWholeProgramAndAreNeverReused) {
    Boot();
    int32_t first = Revolute(100001, 100002);
    EXPECT_GE(first, 1);
    // This only requests the room; the change takes place during the step.
    New_Room = 1;
    h.Step();
    ASSERT_EQ(h.RoomIndex(), 1);
    BindAll();
    int32_t second = Revolute(100011, 100012);
    // The counter carries on although this joint belongs to another room's world.
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(PhysicsWorld_DeleteJoint(second));
    EXPECT_FALSE(PhysicsWorld_DeleteJoint(second));
    // The deleted id, first + 1, is not handed out again.
    EXPECT_EQ(Revolute(100011, 100012), first + 2);
}

TEST_F(JointTest, DeletingAnInstanceRemovesItsJointsBeforeItsBody) {
    Boot();
    int32_t j1 = Revolute(100001, 100002);
    int32_t j2 = PhysicsWorld_CreateDistanceJoint(World(), Body(100001), Body(100003), 100, 100,
                                                  300, 100, false);
    // Shares instance 100003 with j2 but does not touch 100001, so it must survive when j2 goes.
    int32_t kept = Revolute(100003, 100004);
    Command_DestroyInstance(h.Find(100001));
    h.Step(); // removed at the frame's pending changes
    ASSERT_EQ(h.Find(100001), nullptr);
    EXPECT_EQ(PhysicsJoint_Find(j1), nullptr);
    EXPECT_EQ(PhysicsJoint_Find(j2), nullptr);
    ASSERT_NE(PhysicsJoint_Find(kept), nullptr);
    // Asks the library's own world as well as the id lookup: three joints made, two removed, one
    // left.
    EXPECT_EQ(World()->world->GetJointCount(), 1);
    h.Step(2); // nothing dangles at the next steps
    EXPECT_NE(PhysicsJoint_Find(kept), nullptr);
}

// A gear joint refers to the two joints it drives, so it has to be gone before either of them is
// destroyed.
TEST_F(JointTest, GearJointsGoWithTheJointsTheyDrive) {
    Boot();
    int32_t r1 = Revolute(100001, 100002);
    int32_t r2 = Revolute(100003, 100004);
    int32_t d = PhysicsWorld_CreateDistanceJoint(World(), Body(100001), Body(100003), 100, 100,
                                                 300, 100, false);
    EXPECT_EQ(PhysicsWorld_CreateGearJoint(World(), Body(100002), Body(100004),
                                           PhysicsJoint_Find(r1), PhysicsJoint_Find(d), 1),
              -1)
        << "a distance joint cannot be geared";
    int32_t gear = PhysicsWorld_CreateGearJoint(World(), Body(100002), Body(100004),
                                                PhysicsJoint_Find(r1), PhysicsJoint_Find(r2), 2);
    ASSERT_GT(gear, 0);
    EXPECT_TRUE(PhysicsWorld_DeleteJoint(r1));
    EXPECT_EQ(PhysicsJoint_Find(gear), nullptr);
    // Through a body's destruction too.
    int32_t r3 = Revolute(100001, 100002);
    // The gear's own bodies are 100001 and 100004. Destroying 100003 can therefore reach it only
    // by way of r2, which joins 100003 and 100004.
    int32_t gear2 = PhysicsWorld_CreateGearJoint(World(), Body(100001), Body(100004),
                                                 PhysicsJoint_Find(r3), PhysicsJoint_Find(r2), 1);
    ASSERT_GT(gear2, 0);
    Command_DestroyInstance(h.Find(100003)); // r2's body
    h.Step();
    EXPECT_EQ(PhysicsJoint_Find(r2), nullptr);
    EXPECT_EQ(PhysicsJoint_Find(gear2), nullptr);
    EXPECT_NE(PhysicsJoint_Find(r3), nullptr);
    h.Step(2);
}

// Reading and writing are not symmetric for lengths: a read gives pixels, while a write takes
// metres. Angle limits use degrees both ways.
TEST_F(JointTest, ValueCodesConvertUnits) {
    Boot();
    // Anchors 100 pixels apart at scale 0.1.
    int32_t d = PhysicsWorld_CreateDistanceJoint(World(), Body(100001), Body(100002), 100, 100,
                                                 200, 100, false);
    PhysicsJointRecord* distance = PhysicsJoint_Find(d);
    EXPECT_NEAR(PhysicsJoint_GetValue(distance, PHYSICS_JOINT_LENGTH_1), 100, 1e-3);
    EXPECT_NEAR(PhysicsJoint_GetValue(distance, PHYSICS_JOINT_ANCHOR_2_X), 200, 1e-3);
    PhysicsJoint_SetValue(distance, PHYSICS_JOINT_LENGTH_1, 100); // unscaled: 100 metres
    // 100 metres divided by the scale of 0.1 reads back as 1000 pixels.
    EXPECT_NEAR(PhysicsJoint_GetValue(distance, PHYSICS_JOINT_LENGTH_1), 1000, 1e-2);
    EXPECT_EQ(PhysicsJoint_GetValue(distance, PHYSICS_JOINT_MOTOR_SPEED), 0);
    // Writing a code that the joint kind lacks changes nothing, and reading it gives 0.
    PhysicsJoint_SetValue(distance, PHYSICS_JOINT_MOTOR_SPEED, 5);
    EXPECT_EQ(PhysicsJoint_GetValue(distance, PHYSICS_JOINT_MOTOR_SPEED), 0) << "not its kind";
    EXPECT_EQ(PhysicsJoint_GetValue(distance, 25), 0);
    PhysicsJoint_SetValue(distance, PHYSICS_JOINT_FREQUENCY, 4);
    PhysicsJoint_SetValue(distance, PHYSICS_JOINT_DAMPING_RATIO, 0.5f);
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(distance, PHYSICS_JOINT_FREQUENCY), 4);
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(distance, PHYSICS_JOINT_DAMPING_RATIO), 0.5f);

    // Revolute limits in degrees: -45 and 45; code 19 set to 30 leaves code 20.
    const float quarter = 3.1415927410125732f / 4;
    int32_t r = Revolute(100003, 100004, -quarter, quarter);
    PhysicsJointRecord* revolute = PhysicsJoint_Find(r);
    EXPECT_NEAR(PhysicsJoint_GetValue(revolute, PHYSICS_JOINT_LOWER_ANGLE), -45, 1e-4);
    PhysicsJoint_SetValue(revolute, PHYSICS_JOINT_LOWER_ANGLE, 30);
    EXPECT_NEAR(PhysicsJoint_GetValue(revolute, PHYSICS_JOINT_LOWER_ANGLE), 30, 1e-4);
    EXPECT_NEAR(PhysicsJoint_GetValue(revolute, PHYSICS_JOINT_UPPER_ANGLE), 45, 1e-4);
    EXPECT_EQ(PhysicsJoint_GetValue(revolute, PHYSICS_JOINT_LIMIT_ENABLED), 1);
    // The flag is not a plain nonzero test, since 0.5 switches the limit off.
    PhysicsJoint_SetValue(revolute, PHYSICS_JOINT_LIMIT_ENABLED, 0.5f);
    EXPECT_EQ(PhysicsJoint_GetValue(revolute, PHYSICS_JOINT_LIMIT_ENABLED), 0);
    PhysicsJoint_SetValue(revolute, PHYSICS_JOINT_MOTOR_SPEED, 3);
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(revolute, PHYSICS_JOINT_MOTOR_SPEED), 3);
    // Drops earlier reports, so that the count below belongs to the refused write alone.
    TakeErrors();
    PhysicsJoint_SetValue(revolute, PHYSICS_JOINT_UPPER_ANGLE, 10); // below the lower 30
    EXPECT_EQ(TakeErrors().size(), 1u);
    // A refused write leaves the old limit in place instead of clamping it to the lower one.
    EXPECT_NEAR(PhysicsJoint_GetValue(revolute, PHYSICS_JOINT_UPPER_ANGLE), 45, 1e-4);

    // A weld joint made with reference angle 90 keeps -pi/2.
    int32_t w = PhysicsWorld_CreateWeldJoint(World(), Body(100001), Body(100003), 200, 100, 90,
                                             0, 0, false);
    // This code gives the stored radians with no conversion to degrees: 90 went in, and about
    // -1.5708 comes out.
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(PhysicsJoint_Find(w), PHYSICS_JOINT_ANGLE),
                    -3.1415927410125732f / 2);
}

TEST_F(JointTest, TheRopeHoldsItsBodiesAtMostItsLengthApart) {
    Boot();
    PhysicsWorld_SetGravity(World(), 0, 0);
    // The anchors start 100 pixels apart, which leaves 50 pixels of slack before the rope pulls
    // tight.
    int32_t rope = PhysicsWorld_CreateRopeJoint(World(), Body(100001), Body(100002), 100, 100, 200,
                                                100, 150, false);
    PhysicsJointRecord* record = PhysicsJoint_Find(rope);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, PHYSICS_JOINT_ROPE);
    EXPECT_NEAR(PhysicsJoint_GetValue(record, PHYSICS_JOINT_MAX_LENGTH), 150, 1e-3);
    EXPECT_EQ(PhysicsJoint_GetValue(record, PHYSICS_JOINT_LENGTH_1), 0) << "not a distance joint";
    // Pulled apart, it stops at 150 pixels; pushed together, it lets them close in.
    PhysicsObject_SetLinearVelocity(Body(100002), 20, 0);
    // Thirty steps at 30 frames per second make one second. Without the rope, 20 m/s would carry
    // the body 200 pixels further, to 300 apart. The lower bound below shows that the rope was
    // reached, and the upper one leaves 2 pixels for the solver.
    h.Step(30);
    float dx = h.Find(100002)->x - h.Find(100001)->x;
    EXPECT_LT(dx, 152);
    EXPECT_GT(dx, 140);
    // The taut rope has passed motion on to the first body, so it is stopped here to make the
    // closing distance depend on the second body alone.
    PhysicsObject_SetLinearVelocity(Body(100001), 0, 0);
    PhysicsObject_SetLinearVelocity(Body(100002), -5, 0);
    h.Step(3);
    // Half a metre is 5 pixels at this scale, so asking for more than 4 leaves a pixel of
    // tolerance.
    EXPECT_LT(h.Find(100002)->x - h.Find(100001)->x, dx - 4) << "5 m/s for 0.1 s";
    PhysicsJoint_SetValue(record, PHYSICS_JOINT_MAX_LENGTH, 5); // unscaled metres
    EXPECT_NEAR(PhysicsJoint_GetValue(record, PHYSICS_JOINT_MAX_LENGTH), 50, 1e-3);
}

TEST_F(JointTest, WhatTheLibraryCannotTakeIsRefusedWithAReport) {
    Boot();
    TakeErrors();
    struct Case {
        const char* name;
        // Held as a function so that each joint is attempted inside the loop, where its report can
        // be counted separately.
        std::function<int32_t()> make;
    } cases[] = {
        {"a body joined to itself", [&] { return Revolute(100001, 100001); }},
        {"reversed revolute limits", [&] { return Revolute(100001, 100002, 1, -1); }},
        {"reversed prismatic limits",
         [&] {
             return PhysicsWorld_CreatePrismaticJoint(World(), Body(100001), Body(100002), 100,
                                                      100, 1, 0, 10, -10, true, 1, 1, false,
                                                      false);
         }},
        {"a pulley ratio of 0",
         [&] {
             return PhysicsWorld_CreatePulleyJoint(World(), Body(100001), Body(100002), 100, 0,
                                                   200, 0, 0, 0, 0, 0, 0, false);
         }},
        {"a negative friction force",
         [&] {
             return PhysicsWorld_CreateFrictionJoint(World(), Body(100001), Body(100002), 100, 100,
                                                     -1, 1, false);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.make(), -1) << c.name;
        // Taking the reports also resets the count for the next case.
        EXPECT_EQ(TakeErrors().size(), 1u) << c.name;
    }
    // No refused call may leave a joint behind in the library's world.
    EXPECT_EQ(World()->world->GetJointCount(), 0);
    int32_t f = PhysicsWorld_CreateFrictionJoint(World(), Body(100001), Body(100002), 100, 100, 2,
                                                 3, false);
    PhysicsJoint_SetValue(PhysicsJoint_Find(f), PHYSICS_JOINT_MAX_FORCE, -5);
    EXPECT_EQ(TakeErrors().size(), 1u);
    // The negative force is refused with one report, and both values given at creation stay as
    // they were.
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(PhysicsJoint_Find(f), PHYSICS_JOINT_MAX_FORCE), 2);
    EXPECT_FLOAT_EQ(PhysicsJoint_GetValue(PhysicsJoint_Find(f), PHYSICS_JOINT_MAX_TORQUE), 3);
}

} // namespace
