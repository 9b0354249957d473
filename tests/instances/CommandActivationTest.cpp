// Deactivation and activation: whole room, objects, ids, self and other, and regions with
// the inside flag and keeping self active.
#include "CommandFixture.h"

#include "Run/Run_Command.h"

#include <vector>

namespace {

// Switches instances off and on through the script commands and checks which ones each call picks.
// A command changes the deactivated flag at once, but an instance changes lists only in the
// pending pass, which Apply runs. Deactivated reads the flags across both room lists, so tests can
// look at the result before or after that pass. Expected ids are given in room list order,
// whatever order the calls came in.
class Activation : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        boxObject = AddObject(-1, AddSprite([&](CSprite& sp) {
            sp.width = sp.height = 10;
            sp.bboxRight = sp.bboxBottom = 9;
            sp.frameCount = 1;
        }));
    }

    // The ids of the deactivated instances, in room list order (active list first).
    std::vector<int32_t> Deactivated() const {
        std::vector<int32_t> ids;
        // Both lists are walked because the flag and the list can disagree until the pass runs: a
        // freshly deactivated instance is still in the active list, and a freshly activated one
        // still in the other. The flag decides.
        for (const InstanceList* list : {&room.active, &room.deactivated})
            for (const CInstance* i = list->first; i != nullptr; i = i->next)
                if (i->deactivated) ids.push_back(i->id);
        return ids;
    }

    // The pending pass of activation changes.
    void Apply() {
        room.ApplyActivationChanges();
        // The list of changes is global. Emptying it after the pass keeps entries already dealt
        // with out of the next one.
        Instance_ActivationChangedList.count = 0;
    }

    int32_t boxObject = -1;
};

TEST_F(Activation, DeactivateAllCanKeepSelf) {
    CInstance* a = Make(boxObject);
    CInstance* b = Make(boxObject);
    CInstance* c = Make(AddObject());
    // The argument 1 keeps self active; the call with 0 at the end of the test takes self as well.
    Call("instance_deactivate_all", a, nullptr, {1});
    EXPECT_EQ(Deactivated(), Ids({b, c}));
    EXPECT_EQ(Instance_ActivationChangedList.count, 3); // self was listed too
    Apply();
    EXPECT_EQ(room.active.count, 1);
    EXPECT_EQ(room.active.first, a);
    EXPECT_EQ(room.deactivated.count, 2);
    EXPECT_EQ(Object_Find(boxObject)->instances.count, 1); // left their objects' lists
    Call("instance_activate_all", nullptr, nullptr);
    // The flags are clear already, but the two instances return to the active list and to their
    // objects' lists only with the pass that follows.
    EXPECT_TRUE(Deactivated().empty());
    Apply();
    EXPECT_EQ(room.active.count, 3);
    EXPECT_EQ(Object_Find(boxObject)->instances.count, 2);
    Call("instance_deactivate_all", a, nullptr, {0});
    EXPECT_EQ(Deactivated(), Ids({a, b, c}));
}

TEST_F(Activation, ObjectsIdsSelfAndOther) {
    const int32_t child = AddObject(boxObject);
    const int32_t unrelated = AddObject();
    CInstance* p = Make(boxObject);
    CInstance* k = Make(child);
    CInstance* u = Make(unrelated);
    Call("instance_deactivate_object", nullptr, nullptr, {boxObject});
    // Naming a parent object also takes the instances of its child. Naming the child afterwards
    // brings back only the child's own.
    EXPECT_EQ(Deactivated(), Ids({p, k}));
    Call("instance_activate_object", nullptr, nullptr, {child});
    EXPECT_EQ(Deactivated(), Ids({p}));
    Call("instance_activate_object", nullptr, nullptr, {p->id});
    EXPECT_TRUE(Deactivated().empty());
    Call("instance_deactivate_object", u, k, {-1});
    Call("instance_deactivate_object", u, k, {-2});
    // Self, given by -1, was deactivated first and other, given by -2, second. The ids still come
    // out in room order, with other ahead of self.
    EXPECT_EQ(Deactivated(), Ids({k, u}));
    Call("instance_activate_object", u, k, {-2});
    EXPECT_EQ(Deactivated(), Ids({u}));
    Call("instance_activate_object", nullptr, nullptr, {-3});
    EXPECT_TRUE(Deactivated().empty());
    Call("instance_deactivate_object", nullptr, nullptr, {-3});
    EXPECT_EQ(Deactivated(), Ids({p, k, u}));
    // A missing object, noone and a marked instance change nothing.
    Call("instance_activate_all", nullptr, nullptr);
    k->marked = true;
    Call("instance_deactivate_object", nullptr, nullptr, {k->id});
    Call("instance_deactivate_object", nullptr, nullptr, {-4});
    Call("instance_deactivate_object", nullptr, nullptr, {555});
    EXPECT_TRUE(Deactivated().empty());
}

TEST_F(Activation, DeactivatedInstancesWaitInTheActiveListUntilThePendingPass) {
    CInstance* a = Make(boxObject);
    CInstance* b = Make(boxObject);
    Call("instance_deactivate_object", nullptr, nullptr, {b->id});
    // The instance still counts in the room list, while instance_number and instance_find already
    // pass over it by its flag.
    EXPECT_EQ(room.active.count, 2);
    EXPECT_EQ(Real("instance_number", nullptr, {boxObject}), 1);
    EXPECT_EQ(Real("instance_find", nullptr, {-3, 0}), a->id);
    // Activated before the pass: it never leaves.
    Call("instance_activate_object", nullptr, nullptr, {b->id});
    Apply();
    EXPECT_EQ(room.active.count, 2);
    EXPECT_EQ(room.deactivated.count, 0);
}

TEST_F(Activation, RegionInsideActsOnTouchingInstancesAndKeepsSelf) {
    CInstance* self = Make(boxObject, 50, 50);
    CInstance* in = Make(boxObject, 20, 20);
    CInstance* edge = Make(boxObject, 95, 95);    // box (95..104): touches the region's corner
    CInstance* out = Make(boxObject, 101, 20);    // box starts past the right edge (100)
    CInstance* dot = Make(AddObject(), 100, 100); // no sprite: its position decides
    // The arguments are left, top, width, height, the inside flag and the flag that keeps self.
    // Self lies well inside at 50 to 59 and is spared by the last one only.
    Call("instance_deactivate_region", self, nullptr, {0, 0, 100, 100, 1, 1});
    // The instance without a sprite stands exactly on the corner (100, 100), so the region's
    // border counts as inside.
    EXPECT_EQ(Deactivated(), Ids({in, edge, dot}));
    EXPECT_FALSE(self->deactivated);
    Apply();
    // Activating the region again brings back exactly those.
    Call("instance_activate_region", nullptr, nullptr, {0, 0, 100, 100, 1});
    EXPECT_TRUE(Deactivated().empty());
    (void)out;
}

TEST_F(Activation, RegionOutsideActsOnInstancesWhollyOutside) {
    CInstance* self = Make(boxObject, 150, 150);
    CInstance* in = Make(boxObject, 20, 20);
    CInstance* straddle = Make(boxObject, 95, 20); // box (95..104) crosses the edge
    CInstance* out = Make(boxObject, 101, 20);
    CInstance* far = Make(AddObject(), 100.5f, 50); // no sprite, just past the edge
    Call("instance_deactivate_region", self, nullptr, {0, 0, 100, 100, 0, 0});
    // The straddling box starts at 95, still within the region, so it is not wholly outside and
    // stays active. Self is at 150 and is taken because the last argument is 0.
    EXPECT_EQ(Deactivated(), Ids({self, out, far}));
    Apply();
    // This region runs from 100 to 200 across, since the third argument is a width, and from 0 to
    // 100 down. It reaches the instances at x = 101 and 100.5, but not self, whose y of 150 is
    // below it.
    Call("instance_activate_region", nullptr, nullptr, {100, 0, 100, 100, 1});
    EXPECT_EQ(Deactivated(), Ids({self}));
    (void)in;
    (void)straddle;
}

TEST_F(Activation, RegionKeepsSelfOnlyWhenAsked) {
    CInstance* self = Make(boxObject, 50, 50);
    Call("instance_deactivate_region", self, nullptr, {0, 0, 100, 100, 1, 0});
    EXPECT_TRUE(self->deactivated);
    // The flag set by the first call is cleared, so that the check after the second call says
    // something about that call alone.
    Call("instance_activate_all", nullptr, nullptr);
    self->marked = true;
    Call("instance_deactivate_region", self, nullptr, {0, 0, 100, 100, 1, 1});
    EXPECT_FALSE(self->deactivated); // marked instances are skipped
    // ActivationRegion holds the region of the last call, with the width already turned into a
    // right edge: 0 + 100.
    EXPECT_EQ(ActivationRegion.right, 100);
    EXPECT_TRUE(ActivationRegion.inside);
}

} // namespace
