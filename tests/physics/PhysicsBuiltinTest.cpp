// The physics built-ins over their cases and messages, the body operations they reach, and
// the debug drawing they issue.
#include "PhysicsFixture.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"

#include <cmath>
#include <cstring>
#include <set>

namespace {

using Lines = std::vector<std::string>;

RValue Real(double d) {
    return RValue_Real(d);
}

// A room without a world (room 0) and one with a world (room 1): object 0 has three
// instances in both, object 1 none, object 2 one instance in room 1.
class BuiltinTest : public PhysicsTest {
  protected:
    // The runner starts in the first room listed, so the argument decides whether a test begins
    // with a world. The plain room has a single instance of object 0; the tests below work on the
    // four instances 100001 to 100004 of the physics room.
    void Boot(bool physicsRoomFirst = true) {
        qfpack::Game game = RunnerHarness::MinimalGame();
        game.objects = {Object("oThing"), Object("oNone"), Object("oOther")};
        qfpack::Room plain;
        plain.name = "rPlain";
        plain.instances = {Placed(0, 10, 10, 100101)};
        qfpack::Room physics =
            PhysicsRoom({Placed(0, 100, 100, 100001), Placed(0, 200, 100, 100002),
                         Placed(0, 300, 100, 100003), Placed(2, 400, 100, 100004)},
                        30, 0);
        game.rooms = physicsRoomFirst ? std::vector<qfpack::Room>{physics, plain}
                                      : std::vector<qfpack::Room>{plain, physics};
        // A fatal assertion can only stand in a function that returns nothing, which is why Boot
        // does not return the result.
        ASSERT_TRUE(h.Boot(game));
        // Drops the messages from booting. TakeErrors hands over what has gathered and empties the
        // list, so each later call sees just the messages since the one before.
        TakeErrors();
    }
    RValue Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr,
                CInstance* other = nullptr) {
        return CallBuiltinByName(name, args, self, other);
    }
    // Checks the kind before reading val, so a built-in that returns something other than a real
    // fails under its own name.
    double CallReal(const char* name, std::vector<RValue> args, CInstance* self = nullptr,
                    CInstance* other = nullptr) {
        RValue r = Call(name, std::move(args), self, other);
        EXPECT_EQ(r.Kind(), VALUE_REAL) << name;
        return r.val;
    }
    // A box fixture of half size 8 pixels, density 1, made through the built-ins.
    double BoxFixture(double density = 1) {
        // At the 0.1 metres a pixel of the test world, the box is 1.6 m on a side and weighs 2.56
        // times the density. The result is a definition that stays usable after binding, so one id
        // can be bound to several instances. A density of 0 makes the body static.
        double f = CallReal("physics_fixture_create", {});
        Call("physics_fixture_set_box_shape", {Real(f), Real(8), Real(8)});
        Call("physics_fixture_set_density", {Real(f), Real(density)});
        return f;
    }
};

TEST_F(BuiltinTest, TheFamilyIsRegisteredInOrderWithItsArgumentCounts) {
    Boot();
    // The order is part of the check: entry i must sit at the index of the first name plus i. A
    // built-in added, removed or moved in the registration has to be changed here at the same
    // place.
    const std::pair<const char*, int> expected[] = {
        {"physics_world_create", 1}, {"physics_world_gravity", 2},
        {"physics_world_update_speed", 1}, {"physics_world_update_iterations", 1},
        {"physics_world_draw_debug", 1}, {"physics_pause_enable", 1},
        {"physics_fixture_create", 0}, {"physics_fixture_set_kinematic", 1},
        {"physics_fixture_set_awake", 2}, {"physics_fixture_set_density", 2},
        {"physics_fixture_set_restitution", 2}, {"physics_fixture_set_friction", 2},
        {"physics_fixture_set_collision_group", 2}, {"physics_fixture_set_sensor", 2},
        {"physics_fixture_set_linear_damping", 2}, {"physics_fixture_set_angular_damping", 2},
        {"physics_fixture_set_circle_shape", 2}, {"physics_fixture_set_box_shape", 3},
        {"physics_fixture_set_edge_shape", 5}, {"physics_fixture_set_polygon_shape", 1},
        {"physics_fixture_set_chain_shape", 2}, {"physics_fixture_add_point", 3},
        {"physics_fixture_bind", 2}, {"physics_fixture_bind_ext", 4},
        {"physics_fixture_delete", 1}, {"physics_apply_force", 4},
        {"physics_apply_impulse", 4}, {"physics_apply_angular_impulse", 1},
        {"physics_apply_local_force", 4}, {"physics_apply_local_impulse", 4},
        {"physics_apply_torque", 1}, {"physics_mass_properties", 4},
        {"physics_draw_debug", 0}, {"physics_test_overlap", 4},
        {"physics_remove_fixture", 2}, {"physics_get_friction", 1},
        {"physics_get_density", 1}, {"physics_get_restitution", 1},
        {"physics_set_friction", 2}, {"physics_set_density", 2},
        {"physics_set_restitution", 2}, {"physics_joint_distance_create", 7},
        {"physics_joint_rope_create", 8}, {"physics_joint_revolute_create", 11},
        {"physics_joint_prismatic_create", 13}, {"physics_joint_pulley_create", 12},
        {"physics_joint_wheel_create", 12}, {"physics_joint_gear_create", 5},
        {"physics_joint_weld_create", 8}, {"physics_joint_friction_create", 7},
        {"physics_joint_enable_motor", 2}, {"physics_joint_get_value", 2},
        {"physics_joint_set_value", 3}, {"physics_joint_delete", 1},
        {"physics_particle_create", 8}, {"physics_particle_delete", 1},
        {"physics_particle_delete_region_circle", 3}, {"physics_particle_delete_region_box", 4},
        {"physics_particle_delete_region_poly", 1}, {"physics_particle_set_flags", 2},
        {"physics_particle_set_category_flags", 2}, {"physics_particle_draw", 4},
        {"physics_particle_draw_ext", 9}, {"physics_particle_count", 0},
        {"physics_particle_get_data", 2}, {"physics_particle_get_data_particle", 3},
        {"physics_particle_group_begin", 12}, {"physics_particle_group_circle", 2},
        {"physics_particle_group_box", 3}, {"physics_particle_group_polygon", 1},
        {"physics_particle_group_add_point", 3}, {"physics_particle_group_end", 0},
        {"physics_particle_group_join", 2}, {"physics_particle_group_delete", 1},
        {"physics_particle_group_count", 1}, {"physics_particle_group_get_data", 3},
        {"physics_particle_group_get_mass", 1}, {"physics_particle_group_get_inertia", 1},
        {"physics_particle_group_get_centre_x", 1}, {"physics_particle_group_get_centre_y", 1},
        {"physics_particle_group_get_vel_x", 1}, {"physics_particle_group_get_vel_y", 1},
        {"physics_particle_group_get_ang_vel", 1}, {"physics_particle_group_get_x", 1},
        {"physics_particle_group_get_y", 1}, {"physics_particle_group_get_angle", 1},
        {"physics_particle_set_group_flags", 2}, {"physics_particle_get_group_flags", 1},
        {"physics_particle_get_max_count", 0}, {"physics_particle_get_radius", 0},
        {"physics_particle_get_density", 0}, {"physics_particle_get_damping", 0},
        {"physics_particle_get_gravity_scale", 0}, {"physics_particle_set_max_count", 1},
        {"physics_particle_set_radius", 1}, {"physics_particle_set_density", 1},
        {"physics_particle_set_damping", 1}, {"physics_particle_set_gravity_scale", 1},
    };
    // The size is fixed as well because the check for the family that follows looks at the index
    // first + 98.
    ASSERT_EQ(std::size(expected), 98u);
    int first = -1;
    ASSERT_TRUE(Function_Find("physics_world_create", &first));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // No entry expects -2, so a call that left the count unset would fail the comparison.
        int argCount = -2;
        bool flag = false;
        Function_GetInfo(first + static_cast<int>(i), &name, &routine, &argCount, &flag);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, expected[i].first);
        EXPECT_EQ(argCount, expected[i].second) << name;
    }
    // One block right after the sound family's last name, and the gamepad family's after it.
    const char* name = nullptr;
    TRoutine routine = nullptr;
    int argCount = 0;
    bool flag = false;
    // The neighbours on both sides prove that the block has no gap and no stray entry at its ends,
    // which a comparison of the 98 names alone would miss.
    Function_GetInfo(first - 1, &name, &routine, &argCount, &flag);
    EXPECT_STREQ(name, "audio_debug");
    Function_GetInfo(first + 98, &name, &routine, &argCount, &flag);
    EXPECT_STREQ(name, "gamepad_is_supported");
    size_t labels = h.MainText().find("Sound..\nPhysics..\nGamepad..\n");
    EXPECT_NE(labels, std::string::npos) << "the group's label after the sound group's";
}

TEST_F(BuiltinTest, FixtureDefinitionsAndTheirSetters) {
    Boot();
    double a = CallReal("physics_fixture_create", {});
    double b = CallReal("physics_fixture_create", {});
    double c = CallReal("physics_fixture_create", {});
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    Call("physics_fixture_delete", {Real(b)});
    // The freed id b is not handed out again; the counter goes on from c. A script that still
    // holds b therefore cannot reach a newer fixture by accident.
    EXPECT_EQ(CallReal("physics_fixture_create", {}), c + 1) << "ids are never reused";
    Call("physics_fixture_delete", {Real(b)});
    EXPECT_TRUE(TakeErrors().empty()) << "deleting an unknown id is silent";

    // The setters change this definition in place, so the pointer stays good for the checks below
    // as long as a is not deleted.
    CPhysicsFixture* f = PhysicsFixture_Find(static_cast<int32_t>(a));
    // A value of 0.5 is not enough to count as true.
    Call("physics_fixture_set_awake", {Real(a), Real(0.5)});
    EXPECT_FALSE(f->awake);
    // The group becomes a whole number, 2.5 giving 2, and is kept in 16 bits: 65537 is 65536 + 1
    // and comes back as 1.
    Call("physics_fixture_set_collision_group", {Real(a), Real(2.5)});
    EXPECT_EQ(f->CollisionGroup(), 2);
    Call("physics_fixture_set_collision_group", {Real(a), Real(65537)});
    EXPECT_EQ(f->CollisionGroup(), 1);
    Call("physics_fixture_set_kinematic", {Real(a)});
    EXPECT_TRUE(f->kinematic);
    Call("physics_fixture_set_circle_shape", {Real(a), Real(16)});
    ASSERT_EQ(f->ShapeKind(), PHYSICS_SHAPE_CIRCLE);
    // The expected value is worked out in double and then narrowed, as the comparison is exact and
    // a product in float could differ in the last bit.
    EXPECT_EQ(f->shape->m_radius, static_cast<float>(16.0f * 0.1)) << "1.6 metres";

    // Unlike deleting, setting a property of an unknown id is reported.
    Call("physics_fixture_set_density", {Real(999), Real(1)});
    EXPECT_EQ(TakeErrors(), Lines{"The physics fixture does not exist\n"});

    Call("physics_fixture_set_polygon_shape", {Real(a)});
    // Eight points, the most a polygon may have, running clockwise on screen where y grows
    // downwards.
    const float square[][2] = {{0, 0}, {10, 0}, {20, 5}, {25, 15}, {20, 25}, {10, 30}, {0, 30},
                               {-5, 15}};
    for (const auto& p : square)
        Call("physics_fixture_add_point", {Real(a), Real(p[0]), Real(p[1])});
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(f->pointCount, 8);
    // The ninth point is refused before it is stored, so the count stays at 8 and the polygon
    // remains usable.
    Call("physics_fixture_add_point", {Real(a), Real(-4), Real(4)});
    EXPECT_EQ(TakeErrors(), Lines{"The fixture must be a polygon shape, convex, ordered clockwise "
                                  "and have no more than 8 points\n"});
    EXPECT_EQ(f->pointCount, 8);

    // The reverse order fails at the third point, which stays.
    Call("physics_fixture_set_polygon_shape", {Real(a)});
    Call("physics_fixture_add_point", {Real(a), Real(0), Real(0)});
    // Down and then right is a turn against the clock on screen. Two points have no turning
    // direction yet, so they pass, and the third is the first that can be judged.
    Call("physics_fixture_add_point", {Real(a), Real(0), Real(10)});
    EXPECT_TRUE(TakeErrors().empty());
    Call("physics_fixture_add_point", {Real(a), Real(10), Real(10)});
    Lines errors = TakeErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("ERROR: The polygon shape for fixture " +
                             std::to_string(static_cast<int>(a)) +
                             " is concave or ordered anti-clockwise"),
              std::string::npos);
    // Here the offending point is kept, unlike the ninth point above, which was turned away.
    EXPECT_EQ(f->pointCount, 3);
    Call("physics_fixture_set_circle_shape", {Real(a), Real(4)});
    EXPECT_EQ(f->points, nullptr) << "a new shape frees the points";
    Call("physics_fixture_add_point", {Real(a), Real(1), Real(1)});
    // A circle takes no points, so adding one is an error and not a change of shape.
    EXPECT_EQ(TakeErrors().size(), 1u);

    // A chain of 20 points grows 8 -> 12 -> 18 -> 27.
    Call("physics_fixture_set_chain_shape", {Real(a), Real(0)});
    for (int i = 0; i < 20; ++i)
        Call("physics_fixture_add_point", {Real(a), Real(i * 10), Real(0)});
    EXPECT_EQ(f->pointCount, 20);
    // Each growth adds half of the capacity. Twenty points do not fit into 18, so the last one is
    // 18 + 9 = 27.
    EXPECT_EQ(f->pointCapacity, 27);
}

TEST_F(BuiltinTest, WithoutAWorldTheScaledSettersReportAndKeepTheShape) {
    Boot(false); // the plain room first
    // A definition can be made, and even become a polygon, without a world, because neither needs
    // a scale. The circle's radius must be converted from pixels, which only a world can tell, so
    // that call fails and leaves the polygon in place.
    double f = CallReal("physics_fixture_create", {});
    Call("physics_fixture_set_polygon_shape", {Real(f)});
    Call("physics_fixture_set_circle_shape", {Real(f), Real(16)});
    EXPECT_EQ(TakeErrors(), Lines{"The current room does not have a physics world representation\n"});
    EXPECT_EQ(PhysicsFixture_Find(static_cast<int32_t>(f))->ShapeKind(), PHYSICS_SHAPE_POLYGON);
    Call("physics_world_gravity", {Real(0), Real(1)});
    Call("physics_pause_enable", {Real(1)});
    // Both calls report, but only the pause message begins with the name of its function. Scripts
    // and tests see the texts exactly like this.
    EXPECT_EQ(TakeErrors(),
              (Lines{"The current room does not have a physics world representation\n",
                     "physics_pause_enable() The current room does not have a physics world "
                     "representation\n"}));
    // The missing world is found before the target is looked at, so the target -3 brings no second
    // message.
    EXPECT_EQ(CallReal("physics_fixture_bind", {Real(f), Real(-3)}), -1);
    EXPECT_EQ(TakeErrors(),
              Lines{"Cannot bind a fixture if no physics world exists for the current room\n"});
    // physics_world_create makes one; a second call changes only scale and speed.
    Call("physics_world_create", {Real(0.5)});
    ASSERT_NE(World(), nullptr);
    // Kept to prove that the second call works on the same object. A new world would lose the
    // bodies already in the old one.
    CPhysicsWorld* world = World();
    EXPECT_FLOAT_EQ(world->scale, 0.5f);
    Call("physics_world_create", {Real(0.25)});
    EXPECT_EQ(World(), world);
    EXPECT_FLOAT_EQ(world->scale, 0.25f);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(BuiltinTest, BindingTargetsAndRemoval) {
    Boot();
    double f = BoxFixture();
    CInstance* first = h.Find(100001);
    // A target of -1 means the calling instance and -2 the other one. The result is the index of
    // the new fixture on its body, 0 for the first, or -1 when nothing was bound.
    EXPECT_EQ(CallReal("physics_fixture_bind", {Real(f), Real(-1)}, first), 0);
    EXPECT_EQ(CallReal("physics_fixture_bind", {Real(f), Real(-1)}), -1) << "no caller";
    // An object index binds to every instance of that object and returns the result for the last
    // one. The first instance already had a fixture and would have given 1, so the 0 comes from
    // the third.
    EXPECT_EQ(CallReal("physics_fixture_bind", {Real(f), Real(0)}), 0)
        << "the third instance's first fixture, after the first's second";
    EXPECT_EQ(first->physicsBody->fixtureCount, 2);
    // An object without instances, and -2 without an other instance, fail quietly; the check for
    // errors below covers both.
    EXPECT_EQ(CallReal("physics_fixture_bind", {Real(f), Real(1)}), -1) << "no instances";
    EXPECT_EQ(CallReal("physics_fixture_bind", {Real(f), Real(-2)}), -1);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(CallReal("physics_fixture_bind_ext", {Real(f), Real(100004), Real(16), Real(0)}), 0);
    // The offset is stored in pixels, not converted to metres.
    EXPECT_FLOAT_EQ(h.Find(100004)->physicsBody->offsetX, 16);
    // A number that is neither an object nor a living instance is reported, in contrast to the
    // quiet failures above.
    EXPECT_EQ(CallReal("physics_fixture_bind", {Real(f), Real(123456)}), -1);
    EXPECT_EQ(TakeErrors(), Lines{"  is not valid.\n"});
    // The fixture is unknown, and that gives the one message; the target adds none.
    EXPECT_EQ(CallReal("physics_fixture_bind", {Real(999), Real(-3)}), -1);
    EXPECT_EQ(TakeErrors(), Lines{"The physics fixture does not exist\n"});

    // The result tells three cases apart: 1 when a fixture was removed, 0 when the body has none
    // at that index, and -1 when the instance has no body.
    EXPECT_EQ(CallReal("physics_remove_fixture", {Real(100001), Real(1)}), 1);
    EXPECT_EQ(CallReal("physics_remove_fixture", {Real(100001), Real(1)}), 0);
    CInstance* plain = h.Instances(1).empty() ? nullptr : h.Instances(1)[0];
    // Confirms that object 1 has no instances, on which the quiet -1 further up depends.
    EXPECT_EQ(plain, nullptr);
    // Takes the body away while the instance lives on, to reach the case without a body. It gives
    // no message either.
    PhysicsObject_Release(h.Find(100002));
    EXPECT_EQ(CallReal("physics_remove_fixture", {Real(-1), Real(0)}, h.Find(100002)), -1);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(BuiltinTest, BodyBuiltinsAndTheirChecks) {
    Boot();
    CInstance* self = h.Find(100001);
    double f = BoxFixture();
    Call("physics_fixture_set_friction", {Real(f), Real(0.75)});
    Call("physics_fixture_bind", {Real(f), Real(-1)}, self);
    EXPECT_FLOAT_EQ(CallReal("physics_get_friction", {Real(0)}, self), 0.75f);
    // An index past the last fixture reads as 0 without a message, while an instance without a
    // body gives -1 and a message, as seen below.
    EXPECT_EQ(CallReal("physics_get_friction", {Real(7)}, self), 0);
    EXPECT_EQ(CallReal("physics_set_density", {Real(0), Real(2)}, self), 0);
    EXPECT_FLOAT_EQ(CallReal("physics_get_density", {Real(0)}, self), 2);
    // Changing the density of a bound fixture must also recompute the body's mass: 2 x 1.6 x 1.6 =
    // 5.12.
    EXPECT_NEAR(State(self).mass, 2 * 1.6f * 1.6f, 1e-4) << "the mass follows the density";
    EXPECT_TRUE(TakeErrors().empty());
    CInstance* bare = h.Find(100002);
    EXPECT_EQ(CallReal("physics_get_friction", {Real(0)}, bare), -1);
    EXPECT_EQ(TakeErrors(),
              Lines{"The instance does not have an associated physics representation\n"});

    // Torque needs no world; the angular impulse does.
    CPhysicsWorld* world = h.Room()->physicsWorld;
    h.Room()->physicsWorld = nullptr;
    Call("physics_apply_torque", {Real(5)}, self);
    EXPECT_TRUE(TakeErrors().empty());
    Call("physics_apply_angular_impulse", {Real(5)}, self);
    EXPECT_EQ(TakeErrors(),
              Lines{"The current room does not have a physics world representation\n"});
    h.Room()->physicsWorld = world;

    // An impulse changes the velocity at once: 1.6 x 1.6 m, density 2.
    Call("physics_apply_impulse", {Real(100), Real(100), Real(5.12), Real(0)}, self);
    EXPECT_NEAR(State(self).linearVelocityX, 1, 1e-4);
    // Box2D takes the inertia about the body's origin and moves it to the centre of mass by
    // subtracting mass times distance squared. With mass 2 and the centre this far off, an inertia
    // of 1 would end up below zero.
    Call("physics_mass_properties", {Real(2), Real(100), Real(0), Real(1)}, self);
    EXPECT_EQ(TakeErrors().size(), 1u) << "an inertia the library cannot take";
}

TEST_F(BuiltinTest, ForcesImpulsesAndVelocitiesByBodyType) {
    Boot();
    CInstance* fixed = h.Find(100001);
    CInstance* moving = h.Find(100002);
    Call("physics_fixture_bind", {Real(BoxFixture(0)), Real(-1)}, fixed);
    Call("physics_fixture_bind", {Real(BoxFixture(0)), Real(-1)}, moving);
    // A velocity of zero does not turn a static body into a moving one, and neither does an
    // angular velocity, which is dropped altogether.
    PhysicsObject_SetLinearVelocity(fixed->physicsBody, 0, 0);
    EXPECT_EQ(State(fixed).type, PHYSICS_BODY_STATIC);
    PhysicsObject_SetAngularVelocity(fixed->physicsBody, 90);
    EXPECT_EQ(State(fixed).type, PHYSICS_BODY_STATIC);
    EXPECT_EQ(State(fixed).angularVelocity, 0);
    // A linear velocity that is not zero makes a static body kinematic: from now on it moves, but
    // forces and impulses do not affect it.
    PhysicsObject_SetLinearVelocity(moving->physicsBody, 1, 0);
    EXPECT_EQ(State(moving).type, PHYSICS_BODY_KINEMATIC);
    EXPECT_FLOAT_EQ(State(moving).linearVelocityX, 1);
    for (CInstance* i : {fixed, moving}) {
        // Read before the impulse, since the two bodies start with different speeds, 0 and 1, and
        // both must keep their own.
        float before = State(i).linearVelocityX;
        PhysicsObject_ApplyImpulse(i->physicsBody, 10, 10, 5, 0);
        EXPECT_EQ(State(i).linearVelocityX, before) << "only dynamic bodies take impulses";
    }
    h.Step();
    EXPECT_NEAR(moving->x, 200 + 10 / 30.0f, 1e-3) << "1 m/s for 1/30 s at 10 pixels a metre";

    // A force applied between updates acts in the first of two sub-steps only.
    CInstance* dynamic = h.Find(100003);
    Call("physics_fixture_bind", {Real(BoxFixture(1)), Real(-1)}, dynamic);
    // The room runs at 30 steps a second, so 60 updates a second make two sub-steps of 1/60 s in
    // each step.
    World()->updateSpeed = 60;
    float mass = State(dynamic).mass;
    // A force of mass x 60 over one sub-step of 1/60 s adds exactly 1 m/s. If it also acted in the
    // second sub-step, the result would be 2.
    Call("physics_apply_force", {Real(300), Real(100), Real(mass * 60), Real(0)}, dynamic);
    h.Step();
    EXPECT_NEAR(State(dynamic).linearVelocityX, 1, 1e-4);
    h.Step();
    EXPECT_NEAR(State(dynamic).linearVelocityX, 1, 1e-4) << "cleared after its step";
}

TEST_F(BuiltinTest, OverlapTestsTheTrialPlacement) {
    Boot();
    CInstance* a = h.Find(100001);
    CInstance* b = h.Find(100002);
    double f = BoxFixture();
    Call("physics_fixture_bind", {Real(f), Real(-1)}, a);
    Call("physics_fixture_bind", {Real(f), Real(-1)}, b);
    // Both boxes are 16 pixels wide. Placed at 195 the caller covers 187 to 203 and meets the
    // other's 192 to 208; placed at 150 it ends at 158 and touches nothing.
    EXPECT_EQ(CallReal("physics_test_overlap", {Real(195), Real(100), Real(0), Real(100002)}, a),
              1);
    EXPECT_EQ(CallReal("physics_test_overlap", {Real(150), Real(100), Real(0), Real(100002)}, a),
              0);
    EXPECT_EQ(CallReal("physics_test_overlap", {Real(100), Real(100), Real(90), Real(-1)}, a), 1)
        << "itself at its own place";
    // An object as target is enough if one of its instances overlaps. The third instance has no
    // body yet and must not get in the way.
    EXPECT_EQ(CallReal("physics_test_overlap", {Real(195), Real(100), Real(0), Real(0)}, a), 1)
        << "the object's instances";
    // A target that does not exist counts as no overlap, with a message that carries the
    // function's name.
    EXPECT_EQ(CallReal("physics_test_overlap", {Real(0), Real(0), Real(0), Real(123456)}, a), 0);
    EXPECT_EQ(TakeErrors(), Lines{"physics_test_overlap:   is not valid.\n"});
    // The caller has no body to place, so the answer is 0 and the cause is reported.
    EXPECT_EQ(CallReal("physics_test_overlap", {Real(0), Real(0), Real(0), Real(-1)},
                       h.Find(100003)),
              0);
    EXPECT_EQ(TakeErrors(),
              Lines{"The instance does not have an associated physics representation\n"});
}

TEST_F(BuiltinTest, JointBuiltinsResolveInstancesAndReport) {
    Boot();
    CInstance* a = h.Find(100001);
    CInstance* b = h.Find(100002);
    double f = BoxFixture();
    Call("physics_fixture_bind", {Real(f), Real(-1)}, a);
    Call("physics_fixture_bind", {Real(f), Real(-1)}, b);
    // The caller is a and the other instance is b, so -1 and -2 stand for them. The anchor at
    // (150, 100) lies halfway between the two, and the last argument decides whether the joined
    // bodies still collide.
    auto revolute = [&](double first, double second, double lower, double upper, double collide) {
        return CallReal("physics_joint_revolute_create",
                        {Real(first), Real(second), Real(150), Real(100), Real(lower),
                         Real(upper), Real(1), Real(0), Real(0), Real(0), Real(collide)},
                        a, b);
    };
    double j = revolute(-1, -2, -45, 45, 0.6);
    ASSERT_GT(j, 0);
    PhysicsJointRecord* record = PhysicsJoint_Find(static_cast<int32_t>(j));
    // The record holds the base joint type. The cast is valid because the joint was just created
    // as a revolute one.
    auto* joint = static_cast<b2RevoluteJoint*>(record->joint);
    // Scripts give degrees and Box2D keeps radians: 45 degrees are 0.7853982. The lower limit has
    // to stay the negative one.
    EXPECT_FLOAT_EQ(joint->GetLowerLimit(), -0.7853982f);
    EXPECT_FLOAT_EQ(joint->GetUpperLimit(), 0.7853982f);
    EXPECT_TRUE(joint->GetCollideConnected()) << "0.6 rounds to 1";
    // Exactly 0.5 rounds down to 0, so the bodies do not collide. This joint is kept for the gear
    // further down.
    double k = revolute(-1, -2, -45, 45, 0.5);
    EXPECT_FALSE(PhysicsJoint_Find(static_cast<int32_t>(k))->joint->GetCollideConnected());
    EXPECT_TRUE(TakeErrors().empty());

    // Three ways to fail: -3 does not name a single instance, object 1 has no instance, and 100003
    // exists but has no body. Each gives -1 and one message, in this order.
    EXPECT_EQ(revolute(-3, -2, 0, 0, 0), -1);
    EXPECT_EQ(revolute(-1, 1, 0, 0, 0), -1);
    EXPECT_EQ(revolute(-1, 100003, 0, 0, 0), -1);
    EXPECT_EQ(TakeErrors(),
              (Lines{"Unable to find instance: -3\n", "Unable to find instance: 1\n",
                     "physics_joint_revolute_create: An instance does not have an associated "
                     "physics representation\n"}));

    RValue got = Call("physics_joint_get_value", {Real(j), Real(PHYSICS_JOINT_LOWER_ANGLE)});
    // The limit went in as degrees and is kept in radians, so it must be converted back on
    // reading.
    EXPECT_NEAR(got.val, -45, 1e-4);
    // The record and the joint pointer taken above must not be used after this call.
    Call("physics_joint_delete", {Real(j)});
    Call("physics_joint_delete", {Real(j)});
    EXPECT_TRUE(TakeErrors().empty()) << "deleting twice is silent";
    got = Call("physics_joint_get_value", {Real(j), Real(0)});
    // Even when the joint is missing, the script gets a real back, together with the message.
    EXPECT_EQ(got.Kind(), VALUE_REAL);
    EXPECT_EQ(TakeErrors(), Lines{"A joint does not exist\n"});

    double r2 = revolute(-1, -2, 0, 0, 0);
    // Box2D builds a gear from two existing joints that are revolute or prismatic, so two revolute
    // ones are accepted.
    double gear = CallReal("physics_joint_gear_create", {Real(-1), Real(-2), Real(k), Real(r2), Real(1)},
                           a, b);
    EXPECT_GT(gear, 0);
    double rope = CallReal("physics_joint_rope_create",
                           {Real(-1), Real(-2), Real(100), Real(100), Real(200), Real(100), Real(150),
                            Real(0)},
                           a, b);
    // A rope joint cannot drive a gear and has to be refused before it reaches Box2D.
    EXPECT_EQ(CallReal("physics_joint_gear_create", {Real(-1), Real(-2), Real(k), Real(rope), Real(1)},
                       a, b),
              -1);
    EXPECT_EQ(CallReal("physics_joint_gear_create", {Real(-1), Real(-2), Real(999), Real(k), Real(1)},
                       a, b),
              -1);
    // Two refusals leave a single message, the one for the unknown id 999; the unsuitable joint
    // type is refused quietly.
    EXPECT_EQ(TakeErrors(), Lines{"A joint does not exist\n"});
}

// The vertices of the draw calls since `mark`: {x, y, z, colour 0xAARRGGBB, u, v}.
struct Vertex {
    // The fields must match the recorded vertex data byte for byte, 12 + 4 + 8 = 24 bytes, because
    // the bytes are copied straight into this struct and the vertex count comes from dividing by
    // its size.
    float x, y, z;
    uint32_t colour;
    float u, v;
};
std::vector<Vertex> DrawnSince(size_t mark) {
    // Drawing is gathered in a batch and reaches the device's list only when flushed, so without
    // this the latest shapes would be missing.
    GraphicsFlush();
    std::vector<Vertex> out;
    const std::vector<gfx::RecordedDraw>& all = *Graphics_GetDevice()->Draws();
    for (size_t i = mark; i < all.size(); ++i) {
        size_t n = all[i].vertices.size() / sizeof(Vertex);
        // The vertices of each draw go behind those already collected; the old size is where the
        // new ones begin.
        size_t from = out.size();
        out.resize(from + n);
        std::memcpy(out.data() + from, all[i].vertices.data(), n * sizeof(Vertex));
    }
    return out;
}
// The primitives of the draw calls since `mark`.
uint32_t PrimitivesSince(size_t mark) {
    // Counts primitives and not draw calls, since batching may put several shapes into one call.
    GraphicsFlush();
    uint32_t n = 0;
    const std::vector<gfx::RecordedDraw>& all = *Graphics_GetDevice()->Draws();
    for (size_t i = mark; i < all.size(); ++i)
        n += all[i].primitives;
    return n;
}
size_t Mark() {
    // Flushing first puts whatever is still pending before the mark, so it is not taken for part
    // of what is measured next.
    GraphicsFlush();
    return Graphics_GetDevice()->Draws()->size();
}

TEST_F(BuiltinTest, DebugDrawingColoursAndShapes) {
    Boot();
    CInstance* a = h.Find(100001);
    CInstance* b = h.Find(100002);
    double f = BoxFixture();
    Call("physics_fixture_bind", {Real(f), Real(-1)}, a);
    Call("physics_fixture_bind", {Real(f), Real(-1)}, b);

    size_t mark = Mark();
    // Neither call may leave a draw behind, so both share one mark.
    Call("physics_world_draw_debug", {Real(0)});
    Call("physics_world_draw_debug", {Real(16)});
    EXPECT_TRUE(DrawnSince(mark).empty()) << "nothing, and obb draws nothing";

    mark = Mark();
    Call("physics_world_draw_debug", {Real(1)});
    std::vector<Vertex> drawn = DrawnSince(mark);
    ASSERT_FALSE(drawn.empty());
    std::set<uint32_t> colours;
    // The alpha byte is masked off, so that the set holds a single entry if all the vertices share
    // one colour.
    for (const Vertex& v : drawn)
        colours.insert(v.colour & 0xFFFFFF);
    // The parts are scaled to bytes and rounded: 0.9 x 255 = 229.5 gives 230 and 0.7 x 255 = 178.5
    // gives 179.
    EXPECT_EQ(colours, std::set<uint32_t>{230u << 16 | 179u << 8 | 179u})
        << "an awake dynamic body in 0.9, 0.7, 0.7";
    float minX = 1e9, maxX = -1e9;
    for (const Vertex& v : drawn) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    // The boxes stand at 100 and 200 and reach 8 pixels to each side, hence 92 and 208.
    // Coordinates left in metres would be ten times smaller.
    EXPECT_NEAR(minX, 92, 0.5) << "in pixels";
    EXPECT_NEAR(maxX, 208, 0.5);

    // An instance's own shapes (four lines of its box), then a revolute joint as a cross of
    // two lines around its anchor.
    CInstance* c = h.Find(100003);
    Call("physics_fixture_bind", {Real(f), Real(-1)}, c);
    mark = Mark();
    // Three instances have bodies by now, yet only the four lines of the caller's box may appear.
    Call("physics_draw_debug", {}, a);
    EXPECT_EQ(PrimitivesSince(mark), 4u) << "four lines of its box";
    // The joint ties a to c and is made directly in the world, without the built-in.
    PhysicsWorld_CreateRevoluteJoint(World(), a->physicsBody, c->physicsBody, 150, 100, 0, 0,
                                     false, 0, 0, false, false);
    mark = Mark();
    Call("physics_draw_debug", {}, a);
    // The joint is drawn along with the body it is attached to: 4 lines for the box plus 2 for the
    // cross.
    EXPECT_EQ(PrimitivesSince(mark), 6u) << "and the two lines of the joint's cross";
    mark = Mark();
    // An instance without a body is passed over without a message, unlike in the built-ins that
    // read or change a body.
    Call("physics_draw_debug", {}, h.Find(100004));
    EXPECT_TRUE(DrawnSince(mark).empty()) << "no physics object: nothing";
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
