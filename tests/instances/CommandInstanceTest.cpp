// Instance commands: create, destroy, change, sprite, copy, counts, existence, find,
// nearest and furthest, and the position_ commands.
#include "CommandFixture.h"

#include "Code/Code_Target.h"
#include "Run/Run_Command.h"

#include <string>
#include <vector>

namespace {

// Drives the instance commands, mostly by built-in name through Call and Real and at times through
// the C++ functions beside them, on instances made in the fixture's room. Results are read from
// the returned number, the instance's fields, Fixture_Log with the events that ran, and the
// console log with the error reports. Object, depth and activation changes wait in pending lists,
// so some tests check the state before the pending pass and then apply or empty those lists by
// hand.
class Commands : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The right and bottom edges are 15, the last pixel of a 16 pixel side, so an instance at
        // 8,8 reaches to 23,23. The position test below relies on such overlaps.
        boxSprite = AddSprite([&](CSprite& sp) {
            sp.width = sp.height = 16;
            sp.bboxRight = sp.bboxBottom = 15;
            sp.frameCount = 1;
        });
    }
    int32_t boxSprite = -1;
};

TEST_F(Commands, CreateRunsTheCreateEventOnTheNewInstance) {
    const int32_t o = AddObject();
    AddEvent(o, EVENT_CREATE, 0, kCodeA);
    // The object index travels as a real number like the coordinates. 12.5 has an exact float
    // form, so x can be compared without a tolerance.
    const double id = Real("instance_create", nullptr, {12.5, 7, o});
    CInstance* made = Instance_Find(static_cast<int32_t>(id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->x, 12.5f);
    EXPECT_EQ(made->y, 7);
    EXPECT_TRUE(made->createPerformed);
    // A log entry is the code's letter, the instance id, then owner object/event type/event
    // number. The leading 0 holds because this test's object is the first one added.
    EXPECT_EQ(Fixture_Log, (std::vector<std::string>{"A:" + std::to_string(made->id) + ":0/0/0"}));
    // Ids are handed out in sequence, so the next instance gets the following number if the
    // command used up exactly one.
    EXPECT_EQ(Instance_CreateAt(0, 0, o), made->id + 1);
}

TEST_F(Commands, CreatingAMissingObjectReportsAndMakesNothing) {
    EXPECT_EQ(Real("instance_create", nullptr, {0, 0, 7}), -1);
    EXPECT_EQ(room.active.count, 0);
    EXPECT_TRUE(Logged("Creating instance for non-existing object: 7"));
    EXPECT_FALSE(Error_Abort); // not fatal
    // A fatal report would have put -400 here, as the room tests show, so -1 confirms that the
    // game goes on.
    EXPECT_EQ(New_Room, -1);
}

TEST_F(Commands, DestroyingTwiceRunsOneDestroyEvent) {
    const int32_t o = AddObject();
    AddEvent(o, EVENT_DESTROY, 0, kCodeHook);
    int runs = 0;
    // The destroy event destroys its own instance again: no second event.
    Fixture_Hook = [&](CInstance* self, CInstance*) {
        ++runs;
        // Without a guard set before the event runs, this call would start the destroy event again
        // from inside itself.
        Command_DestroyInstance(self);
    };
    CInstance* a = Make(o);
    Call("instance_destroy", a, nullptr);
    Call("instance_destroy", a, nullptr);
    // The lower-level function must respect the same guard as the built-in and the command.
    Instance_Destroy(a);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(a->marked);
    EXPECT_TRUE(a->destroyPerformed);
    // Marked instances no longer count, but stay in the room until the pending pass.
    EXPECT_EQ(Real("instance_number", nullptr, {o}), 0);
    EXPECT_EQ(room.active.count, 1);
}

TEST_F(Commands, ChangeToTheCurrentObjectDoesNothing) {
    const int32_t o = AddObject();
    AddEvent(o, EVENT_CREATE, 0, kCodeA);
    AddEvent(o, EVENT_DESTROY, 0, kCodeB);
    CInstance* a = Make(o);
    Call("instance_change", a, nullptr, {o, 1});
    EXPECT_TRUE(Fixture_Log.empty());
    // Not even a pending entry is made, so no later pass moves the instance between object lists.
    EXPECT_EQ(Instance_ChangedObjectList.count, 0);
}

TEST_F(Commands, ChangeRunsTheOldDestroyAndTheNewCreateEventWhenAsked) {
    const int32_t from = AddObject();
    const int32_t to = AddObject(-1, boxSprite, 3);
    AddEvent(from, EVENT_DESTROY, 0, kCodeA);
    AddEvent(to, EVENT_CREATE, 0, kCodeB);
    CInstance* a = Make(from);
    CInstance* b = Make(from);
    const std::string ida = std::to_string(a->id);
    Call("instance_change", a, nullptr, {to, 1});
    // The destroy event (type 1) runs first and under the old object, then the create event (type
    // 0) under the new one. Swapping the two would run one of them for the wrong object.
    EXPECT_EQ(Fixture_Log,
              (std::vector<std::string>{"A:" + ida + ":" + std::to_string(from) + "/1/0",
                                        "B:" + ida + ":" + std::to_string(to) + "/0/0"}));
    EXPECT_EQ(a->objectIndex, to);
    EXPECT_EQ(a->spriteIndex, boxSprite);
    // The flag is clear again although the old destroy event ran. Were it left set, the instance
    // would count as already destroyed under its new object, as c does below.
    EXPECT_FALSE(a->destroyPerformed);
    Fixture_Log.clear();
    // With a last argument of 0 the object changes but neither event runs.
    Call("instance_change", b, nullptr, {to, 0});
    EXPECT_TRUE(Fixture_Log.empty());
    EXPECT_EQ(b->objectIndex, to);
    // A destroyed instance gets no second destroy event, only the create event.
    CInstance* c = Make(from);
    Command_DestroyInstance(c);
    Fixture_Log.clear();
    Command_ChangeInstance(c, to, true);
    ASSERT_EQ(Fixture_Log.size(), 1u);
    EXPECT_EQ(Fixture_Log[0][0], 'B');
}

TEST_F(Commands, ChangeIntoAMissingObjectReportsAndChangesNothing) {
    const int32_t o = AddObject();
    CInstance* a = Make(o);
    Call("instance_change", a, nullptr, {42, 1});
    EXPECT_EQ(a->objectIndex, o);
    EXPECT_TRUE(Logged("Asking to change into non-existing object: 42"));
}

TEST_F(Commands, CountsFollowObjectChangesWithinTheStep) {
    const int32_t parent = AddObject();
    const int32_t childA = AddObject(parent);
    const int32_t b = AddObject();
    CInstance* x = Make(childA);
    Make(childA);
    Make(b);
    Command_ChangeInstance(x, b, false);
    // Still in A's lists until the pending pass, and already counted for B.
    EXPECT_EQ(Real("instance_number", nullptr, {childA}), 2);
    // The parent counts the instances of its children too, so it still sees both children made
    // from childA.
    EXPECT_EQ(Real("instance_number", nullptr, {parent}), 2);
    EXPECT_EQ(Real("instance_number", nullptr, {b}), 2);
    // For -3 the changed instance counts once, although the counts of childA and b both include
    // it: three instances were made, not four.
    EXPECT_EQ(Real("instance_number", nullptr, {-3}), 3);
    // After the pending pass only its new object counts it.
    for (int32_t i = 0; i < Instance_ChangedObjectList.count; ++i)
        static_cast<CInstance*>(Instance_ChangedObjectList.items[i])->ApplyObjectChange();
    // The loop applies the entries but leaves the list's length as it was, so it is emptied here.
    Instance_ChangedObjectList.count = 0;
    EXPECT_EQ(Real("instance_number", nullptr, {childA}), 1);
    EXPECT_EQ(Real("instance_number", nullptr, {b}), 2);
}

TEST_F(Commands, CountsAndExistenceOfEveryTargetForm) {
    const int32_t o = AddObject();
    const int32_t empty = AddObject();
    CInstance* a = Make(o);
    CInstance* b = Make(o);
    struct Case {
        int32_t target;
        double number, exists;
    };
    // Besides object indices and instance ids, -1 stands for self, -2 for other and -3 for every
    // instance. The other negative targets, an unknown object (77) and an id nobody has give 0 for
    // both queries.
    const Case cases[] = {
        {-3, 2, 1}, {o, 2, 1},  {empty, 0, 0}, {77, 0, 0}, {a->id, 1, 1},
        {-1, 1, 1}, {-2, 1, 1}, {-4, 0, 0},    {-7, 0, 0}, {a->id + 50, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("instance_number", a, b, {c.target}).Real(), c.number) << c.target;
        EXPECT_EQ(Call("instance_exists", a, b, {c.target}).Real(), c.exists) << c.target;
    }
    // A missing other is a count of 0, not an error.
    EXPECT_EQ(Call("instance_number", a, nullptr, {-2}).Real(), 0);
    b->deactivated = true;
    EXPECT_EQ(Call("instance_number", a, b, {-2}).Real(), 0);
    // Of the two instances of o only a is active at this point, so the result is 1 and not 2.
    EXPECT_EQ(Target_IsActive(a, b, o), 1);
    EXPECT_FALSE(Target_Exists(a, b, b->id));
    // With b deactivated and a marked no active instance is left, so both -3 and the object fail.
    a->marked = true;
    EXPECT_FALSE(Target_Exists(a, b, -3));
    EXPECT_FALSE(Target_Exists(a, b, o));
}

TEST_F(Commands, AnInstanceActivatedEarlierInTheStepExists) {
    const int32_t parent = AddObject();
    const int32_t o = AddObject(parent);
    CInstance* a = Make(o);
    Command_DeactivateObject(nullptr, nullptr, o);
    room.ApplyActivationChanges();
    // Emptied by hand, so that a waiting entry found below comes from the activation and not from
    // this pass.
    Instance_ActivationChangedList.count = 0;
    EXPECT_EQ(Real("instance_exists", nullptr, {o}), 0);
    Command_ActivateObject(nullptr, nullptr, a->id);
    // Not yet back in its object's lists, but waiting in the activation list.
    EXPECT_EQ(Real("instance_exists", nullptr, {o}), 1);
    // The search of the waiting list has to follow parents as well: the entry's object is o, and
    // it still answers for o's parent.
    EXPECT_EQ(Real("instance_exists", nullptr, {parent}), 1);
    EXPECT_EQ(Real("instance_exists", nullptr, {a->id}), 1);
    EXPECT_EQ(Real("instance_number", nullptr, {o}), 0); // counts do not look there
}

TEST_F(Commands, NearestAndFurthestPickTheEarlierOfEqualCandidates) {
    const int32_t o = AddObject();
    CInstance* left = Make(o, -10, 0);
    CInstance* right = Make(o, 10, 0);
    CInstance* far = Make(o, 0, 50);
    // Left and right are both 10 away from the origin, and left was made first. A later candidate
    // must be strictly better to replace the one held.
    EXPECT_EQ(Real("instance_nearest", nullptr, {0, 0, o}), left->id);
    EXPECT_EQ(Real("instance_nearest", nullptr, {0, 0, -3}), left->id);
    EXPECT_EQ(Real("instance_nearest", nullptr, {9, 0, o}), right->id);
    EXPECT_EQ(Real("instance_furthest", nullptr, {0, 0, o}), far->id);
    far->marked = true;
    // With far marked the tie at distance 10 decides again, and here too the earlier instance
    // wins.
    EXPECT_EQ(Real("instance_furthest", nullptr, {0, 0, o}), left->id);
    left->deactivated = true;
    EXPECT_EQ(Real("instance_nearest", nullptr, {0, 0, o}), right->id);
    // These searches accept an object or -3. An instance id gives -4 even when that instance is
    // active.
    EXPECT_EQ(Real("instance_nearest", nullptr, {0, 0, right->id}), -4);
    EXPECT_EQ(Real("instance_nearest", nullptr, {0, 0, -1}), -4);
    EXPECT_EQ(Real("instance_furthest", nullptr, {0, 0, AddObject()}), -4);
}

TEST_F(Commands, FindCountsActiveInstancesOnly) {
    const int32_t o = AddObject();
    CInstance* a = Make(o);
    CInstance* b = Make(o);
    CInstance* c = Make(o);
    a->marked = true;
    b->deactivated = true;
    EXPECT_EQ(Real("instance_find", nullptr, {-3, 0}), c->id);
    // The number counts past a and b, which are marked and deactivated, so c is at position 0 and
    // nothing is at position 1.
    EXPECT_EQ(Real("instance_find", nullptr, {o, 0}), c->id);
    EXPECT_EQ(Real("instance_find", nullptr, {o, 1}), -4);
    EXPECT_EQ(Real("instance_find", nullptr, {o, -1}), -4);
    // An instance id behaves like a list of one: position 0 is the instance itself, position 1 is
    // past the end.
    EXPECT_EQ(Real("instance_find", nullptr, {c->id, 0}), c->id);
    EXPECT_EQ(Real("instance_find", nullptr, {c->id, 1}), -4);
    EXPECT_EQ(Real("instance_find", nullptr, {b->id, 0}), -4);
    EXPECT_EQ(Real("instance_find", nullptr, {-1, 0}), -4);
}

TEST_F(Commands, CopyTakesSelfsStateUnderANewId) {
    const int32_t o = AddObject(-1, -1, 4);
    AddEvent(o, EVENT_CREATE, 0, kCodeA);
    CInstance* a = Make(o, 3, 4);
    a->depth = -2;
    a->hspeed = 5;
    // The alarms are reached through the extra part of an instance, so the copy has to take that
    // part over as well as the plain fields.
    a->ExtraForWrite().alarm[3] = 9;
    const double id = Call("instance_copy", a, nullptr, {0}).Real();
    CInstance* copy = Instance_Find(static_cast<int32_t>(id));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->x, 3);
    EXPECT_EQ(copy->hspeed, 5);
    EXPECT_EQ(copy->Extra().alarm[3], 9);
    EXPECT_EQ(copy->depth, -2);
    EXPECT_FALSE(copy->createPerformed);
    EXPECT_TRUE(Fixture_Log.empty());
    // Depth was written straight into a, which queues nothing, so the one entry is the copy
    // itself.
    ASSERT_EQ(Instance_DepthChangedList.count, 1);
    EXPECT_EQ(Instance_DepthChangedList.items[0], copy);
    // Unlike the depth change, membership in the object's instance list does not wait for a
    // pending pass.
    EXPECT_EQ(Object_Find(o)->instances.count, 2);
    // A flag of 1 runs the create event on the copy, so the logged id is the new one and not a's.
    const double second = Call("instance_copy", a, nullptr, {1}).Real();
    EXPECT_EQ(Fixture_Log,
              (std::vector<std::string>{"A:" + std::to_string(static_cast<int>(second)) + ":" +
                                        std::to_string(o) + "/0/0"}));
}

TEST_F(Commands, SpriteChangesOnlyToAnExistingSprite) {
    CInstance* a = Make(AddObject());
    Call("instance_sprite", a, nullptr, {boxSprite});
    EXPECT_EQ(a->spriteIndex, boxSprite);
    Call("instance_sprite", a, nullptr, {9});
    EXPECT_EQ(a->spriteIndex, boxSprite);
    EXPECT_TRUE(Logged("Setting instance to non-existing sprite: 9"));
}

TEST_F(Commands, PositionDestroyAndChangeActOnEveryInstanceCoveringThePoint) {
    const int32_t o = AddObject(-1, boxSprite);
    const int32_t other = AddObject(-1, boxSprite);
    AddEvent(o, EVENT_DESTROY, 0, kCodeA);
    CInstance* a = Make(o, 0, 0);
    CInstance* b = Make(o, 8, 8);
    CInstance* c = Make(o, 40, 0);
    // Instance a spans 0 to 15 and b 8 to 23 on both axes, so 10,10 lies in both. Instance c
    // starts at x 40 and is missed.
    Call("position_destroy", nullptr, nullptr, {10, 10});
    EXPECT_TRUE(a->marked);
    EXPECT_TRUE(b->marked);
    EXPECT_FALSE(c->marked);
    EXPECT_EQ(Fixture_Log.size(), 2u);
    Call("position_destroy", nullptr, nullptr, {10, 10});
    EXPECT_EQ(Fixture_Log.size(), 2u); // marked instances are not hit again
    // The point 45,5 lies in c alone. The final 0 asks for no events.
    Call("position_change", nullptr, nullptr, {45, 5, other, 0});
    EXPECT_EQ(c->objectIndex, other);
    Call("position_change", nullptr, nullptr, {45, 5, 99, 0});
    EXPECT_TRUE(Logged("Asking to change into non-existing object: 99"));
}

} // namespace
