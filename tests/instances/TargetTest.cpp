// Instance targets (-1 to -4, objects with their descendants, instance ids) and the walk
// of with-statements.
#include "InstanceFixture.h"

#include "Code/Code_Array.h"
#include "Code/Code_Target.h"
#include "Code/Code_Variable.h"
#include "host/display/message_box.h"
#include "support/ChildProcess.h"

#include <vector>

namespace {

class Targets : public InstanceTest {
  protected:
    // Runs a with-statement over `target` from (self, other) and returns the instances the
    // body saw; self and other must be back afterwards.
    std::vector<CInstance*> Walk(int32_t target, CInstance* self, CInstance* other,
                                 int32_t* count = nullptr) {
        std::vector<CInstance*> seen;
        CInstance* s = self;
        CInstance* o = other;
        // The record holds the walk's state between the three calls. self and other are passed by
        // address and changed during the walk, so local copies are used and compared with the
        // originals at the end.
        With_Record record;
        int32_t n = With_Begin(&record, &s, &o, target);
        if (count != nullptr) *count = n;
        if (n > 0) {
            // With_Begin has already put the first instance into s, so the body runs before
            // With_Next is asked. A loop that tested first would skip that instance.
            do {
                seen.push_back(s);
                EXPECT_EQ(o, target == TARGET_OTHER ? self : self);
            } while (With_Next(&record, &s));
        }
        // Called even when the body did not run, because restoring self and other is its task in
        // both cases.
        With_End(&record, &s, &o);
        EXPECT_EQ(s, self);
        EXPECT_EQ(o, other);
        return seen;
    }
};

} // namespace

TEST_F(Targets, WithVisitsFromTheLastCollectedBackToTheFirst) {
    int32_t parent = AddObject();
    int32_t child = AddObject(parent);
    int32_t unrelated = AddObject();
    CInstance* a = Make(parent);
    // Made between two instances of the parent, so the expected c, b, a shows that descendants are
    // mixed in by order of creation and not appended as a group.
    CInstance* b = Make(child);
    CInstance* c = Make(parent);
    CInstance* x = Make(unrelated);
    EXPECT_EQ(Walk(parent, x, nullptr), (std::vector<CInstance*>{c, b, a}));
    EXPECT_EQ(Walk(child, x, nullptr), (std::vector<CInstance*>{b}));
    EXPECT_EQ(Walk(TARGET_ALL, x, nullptr), (std::vector<CInstance*>{x, c, b, a}));
    EXPECT_EQ(Walk(b->id, x, nullptr), (std::vector<CInstance*>{b}));
    EXPECT_EQ(Walk(TARGET_SELF, x, a), (std::vector<CInstance*>{x}));
    EXPECT_EQ(Walk(TARGET_OTHER, x, a), (std::vector<CInstance*>{a}));
}

TEST_F(Targets, WithOverNothingRunsNoBodyAndRestoresSelfAndOther) {
    int32_t o = AddObject();
    int32_t empty = AddObject();
    CInstance* a = Make(o);
    CInstance* gone = Make(o);
    gone->marked = true;
    CInstance* off = Make(o);
    off->deactivated = true;
    // Starts at a value no walk here returns, so a count that was not written would be noticed.
    // Empty targets give -1 or 0 depending on the number, so a caller has to test for more than 0.
    int32_t count = 99;
    EXPECT_TRUE(Walk(TARGET_NOONE, a, nullptr, &count).empty());
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(Walk(-5, a, nullptr, &count).empty());
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(Walk(-8, a, nullptr, &count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Walk(empty, a, nullptr, &count).empty());
    EXPECT_TRUE(Walk(4000, a, nullptr, &count).empty()) << "no such object";
    EXPECT_TRUE(Walk(gone->id, a, nullptr, &count).empty()) << "a destroyed instance";
    EXPECT_TRUE(Walk(off->id, a, nullptr, &count).empty()) << "a deactivated instance";
    EXPECT_EQ(Walk(o, a, nullptr), (std::vector<CInstance*>{a}));
}

TEST_F(Targets, PendingListsCountForTheirNewObject) {
    int32_t first = AddObject();
    int32_t second = AddObject();
    CInstance* a = Make(second);
    CInstance* changed = Make(first);
    // The instance is still waiting for the pending pass, yet a walk over its new object must
    // already include it.
    changed->SetObjectIndex(second);
    // Deactivated (out of its object's lists), then reactivated: only the activation list
    // holds it until the pending pass.
    CInstance* reactivated = Make(second);
    reactivated->deactivated = true;
    room.ApplyActivationChanges();
    reactivated->deactivated = false;
    // Emptied so that the two entries added next are the only ones, in a known order.
    Instance_ActivationChangedList.count = 0;
    PtrList_AddUnique(&Instance_ActivationChangedList, reactivated);
    PtrList_AddUnique(&Instance_ActivationChangedList, a); // already collected: no duplicate
    // Collected are a from the object's list, then changed, then reactivated. The second entry for
    // a is ignored, and the walk runs the order backwards.
    EXPECT_EQ(Walk(second, a, nullptr), (std::vector<CInstance*>{reactivated, changed, a}));
    EXPECT_EQ(With_UniqueList->count, 0) << "emptied after use";

    std::vector<CInstance*> chained(3);
    CInstance* self = nullptr;
    With_AddUnique(a);
    // True means the instance was already in the list; it is not entered again.
    EXPECT_TRUE(With_AddUnique(a));
    With_AddUnique(changed);
    With_AddUnique(reactivated);
    // Each entry receives the instance collected before it, and self the last one. Following them
    // gives reactivated, changed, a and then the null that ends the walk.
    With_ChainUniqueList(chained.data(), &self);
    EXPECT_EQ(chained, (std::vector<CInstance*>{nullptr, a, changed}));
    EXPECT_EQ(self, reactivated);
    With_UniqueList->count = 0;
}

// Many instances, most of them also waiting in the pending lists: each is visited once,
// in the order of collection (the object's list, then the pending lists) run backwards.
TEST_F(Targets, WithOverManyInstancesVisitsEachOnceInCollectionOrder) {
    int32_t first = AddObject();
    int32_t second = AddObject();
    std::vector<CInstance*> collected;
    for (int32_t n = 0; n < 600; ++n) collected.push_back(Make(second));
    std::vector<CInstance*> changed;
    for (int32_t n = 0; n < 80; ++n) {
        CInstance* i = Make(first);
        i->SetObjectIndex(second);
        changed.push_back(i);
    }
    collected.insert(collected.end(), changed.begin(), changed.end());
    Instance_ActivationChangedList.count = 0;
    // Entered in the opposite order, so a walk that took its order from this list would come out
    // reversed. An instance keeps the place where it was first collected, and all 680 appear once.
    for (auto i = collected.rbegin(); i != collected.rend(); ++i)
        PtrList_AddUnique(&Instance_ActivationChangedList, *i);
    const std::vector<CInstance*> expected(collected.rbegin(), collected.rend());
    EXPECT_EQ(Walk(second, collected[0], nullptr), expected);
    EXPECT_EQ(Walk(second, collected[0], nullptr), expected) << "the same again";
    // Without the activation list, the object's own list supplies 600 instances and the changed
    // objects the other 80.
    Instance_ActivationChangedList.count = 0;
    EXPECT_EQ(Walk(second, collected[0], nullptr), expected) << "the changed list suffices";
}

TEST_F(Targets, ReadsTakeTheFirstInstanceAndWritesReachAll) {
    int32_t parent = AddObject();
    int32_t child = AddObject(parent);
    CInstance* a = Make(parent);
    CInstance* b = Make(child);
    // A user variable's id is the base plus its slot number, so this one is slots[2]. The slot
    // functions further down take the bare number instead.
    const int32_t id = VARIABLE_USER_BASE + 2;
    RValue one = RValue_Real(1);
    a->slots[2] = RValue_Real(5);
    b->slots[2] = RValue_Real(6);

    RValue out = RValue_Undefined();
    EXPECT_TRUE(Target_GetVariable(parent, id, NO_INDEX, &out));
    EXPECT_EQ(out.val, 5.0);
    EXPECT_FALSE(Target_NotFound);
    EXPECT_TRUE(Target_GetVariable(b->id, id, NO_INDEX, &out));
    EXPECT_EQ(out.val, 6.0);
    // These functions do not accept self as a target. The read fails and sets Target_NotFound,
    // which a successful read leaves false.
    EXPECT_FALSE(Target_GetVariable(TARGET_SELF, id, NO_INDEX, &out));
    EXPECT_TRUE(Target_NotFound);

    EXPECT_TRUE(Target_SetVariable(parent, id, NO_INDEX, &one));
    EXPECT_EQ(a->slots[2].val, 1.0);
    EXPECT_EQ(b->slots[2].val, 1.0);
    EXPECT_FALSE(Target_SetVariable(TARGET_OTHER, id, NO_INDEX, &one));

    RValue two = RValue_Real(2);
    // Writing to the child reaches b but not its parent's instance a, whose slot stays unset.
    // Writing to the parent above reached both.
    EXPECT_TRUE(Target_SetInstanceSlot(child, 3, NO_INDEX, &two));
    EXPECT_EQ(b->slots[3].val, 2.0);
    EXPECT_EQ(a->slots[3].Kind(), VALUE_UNSET);
    EXPECT_TRUE(Target_GetInstanceSlot(TARGET_ALL, 2, NO_INDEX, &out));
    EXPECT_FALSE(Target_SetInstanceSlot(TARGET_NOONE, 3, NO_INDEX, &two));

    // A deactivated instance is skipped by every form except the id form of the readers.
    b->deactivated = true;
    // Reading by id still finds a deactivated instance, while reading by object does not once a is
    // deactivated too. Marking b as destroyed ends the reading by id as well.
    EXPECT_TRUE(Target_GetVariable(b->id, id, NO_INDEX, &out));
    a->deactivated = true;
    EXPECT_FALSE(Target_GetVariable(parent, id, NO_INDEX, &out));
    EXPECT_TRUE(Target_NotFound);
    b->marked = true;
    EXPECT_FALSE(Target_GetVariable(b->id, id, NO_INDEX, &out));
}

TEST_F(Targets, EmptyRoomAndObjectNames) {
    int32_t o = AddObject();
    Object_Find(o)->SetName("oThing");
    // The 77 would be overwritten if a failed read stored anything.
    RValue out = RValue_Real(77);
    EXPECT_FALSE(Target_GetInstanceSlot(TARGET_ALL, 0, NO_INDEX, &out));
    EXPECT_EQ(out.val, 77.0) << "left unchanged";
    // Cleared by hand because the failed read before may have set it, and the next check must see
    // the effect of the name lookup alone.
    Target_NotFound = false;
    EXPECT_STREQ(Target_GetObjectName(TARGET_ALL), "<unknown_object>");
    EXPECT_TRUE(Target_NotFound);
    CInstance* i = Make(o);
    EXPECT_STREQ(Target_GetObjectName(TARGET_ALL), "oThing");
    EXPECT_STREQ(Target_GetObjectName(o), "oThing");
    EXPECT_STREQ(Target_GetObjectName(i->id), "oThing");
    i->marked = true;
    EXPECT_STREQ(Target_GetObjectName(i->id), "<unknown_object>");
    EXPECT_STREQ(Target_GetObjectName(TARGET_NOONE), "<unknown_object>");
    // No object has the number 12, which gives another text than a target that is valid but has no
    // instance.
    EXPECT_STREQ(Target_GetObjectName(12), "<undefined>");
}

TEST_F(Targets, WritingToAnObjectWithoutInstancesIsAnError) {
    int32_t o = AddObject();
    // The error ends the process, so it runs in a child whose exit code and output can be
    // examined.
    ChildResult child = RunInChild([&] {
        // Keeps the error from opening a real message box that would wait for someone to close it.
        MessageBox_SetBackend(&NullMessageBoxBackend);
        RValue v = RValue_Real(1);
        Target_SetVariable(o, VARIABLE_USER_BASE, NO_INDEX, &v);
    });
    EXPECT_EQ(child.exitCode, 1);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "Unable to find any instance for object index '%d'",
                  o);
    EXPECT_NE(child.output.find(expected), std::string::npos) << child.output;
}
