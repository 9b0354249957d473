// The script-object base: allocation through the free list, release, ObjectTable, the
// property setters, variable lookup by name, the collector's mark step and collection.
#include "InstanceFixture.h"

#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_ScriptBase.h"
#include "Room/Room_Table.h"
#include "Run/Run_Globals.h"
#include "Variable/Variable_List.h"

#include <string>
#include <vector>

namespace {

class ScriptBase : public InstanceTest {
  protected:
    // The order matters. Freed script objects go to the free list, so the list is purged after
    // them and no recycled object reaches the next test. The base fixture is torn down last.
    void TearDown() override {
        // The instances a test's rooms disposed of while the object model was on wait for the
        // collector, as a game's do: they go here, as at the end of a run.
        Object_FreeDestroyedInstances();
        for (QFObjectBase* o : made)
            QFObjectBase_Free(o);
        QFObjectBase_PurgeFreeList();
        Object_ModelOn = false;
        InstanceTest::TearDown();
    }
    // Each object made here is freed again by TearDown. A test that frees one itself must take it
    // out of made, or it would be freed twice. QFObjectBase_Alloc is called directly where the
    // test ends the object's life on its own.
    QFObjectBase* Alloc(int32_t count, uint32_t kind = VALUE_UNSET) {
        made.push_back(QFObjectBase_Alloc(count, kind));
        return made.back();
    }
    std::vector<QFObjectBase*> made;
};

} // namespace

TEST_F(ScriptBase, RecycledObjectKeepsItsCapacityAndReleasedSlots) {
    // Starts from an empty free list, so the counts of 1 and 0 below are exact and the next
    // allocation can return just this object.
    QFObjectBase_PurgeFreeList();
    QFObjectBase* o = QFObjectBase_Alloc(8, VALUE_UNSET);
    String_MakeValue(&o->slots[2], "text");
    RefString* text = o->slots[2].pRefString;
    // The count goes from 1 to 2 here. Freeing the object drops the slot's reference and leaves 1,
    // which the test then releases itself. Without the extra reference the string would be gone
    // before it could be checked.
    ++text->refCount; // keep it alive to see the reference dropped
    o->AddReal("p", 1.5, 0);
    QFObjectBase_Free(o);
    EXPECT_EQ(text->refCount, 1);
    RefString_Release(text);
    EXPECT_EQ(QFObjectBase_FreeListCount(), 1);
    EXPECT_EQ(o->tableSlot, -1);
    EXPECT_EQ(o->properties->count, 0);

    // Three slots fit into the eight the object already has, so the storage stays and the slot
    // count alone shrinks. The visible slots must be reset to the requested kind, or the old
    // contents would show through.
    QFObjectBase* again = Alloc(3, VALUE_UNDEFINED);
    EXPECT_EQ(again, o);
    EXPECT_EQ(again->slotCapacity, 8);
    EXPECT_EQ(again->slotCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(again->slots[i].Kind(), VALUE_UNDEFINED);
    EXPECT_GE(again->tableSlot, 0);
    EXPECT_EQ(QFObjectBase_FreeListCount(), 0);

    QFObjectBase_Free(again);
    // The same pointer comes back from the next Alloc and is entered again, so the old entry has
    // to go first.
    made.clear();
    // Twelve slots exceed the capacity of eight. The slot storage grows to twelve, but the object
    // itself is still the recycled one.
    QFObjectBase* bigger = Alloc(12, VALUE_UNSET);
    EXPECT_EQ(bigger, o);
    EXPECT_EQ(bigger->slotCapacity, 12);
    EXPECT_EQ(bigger->slots[11].Kind(), VALUE_UNSET);

    // Grown for undefined slots: the added slots are undefined too, not zero reals.
    QFObjectBase_Free(bigger);
    made.clear();
    QFObjectBase* grown = Alloc(16, VALUE_UNDEFINED);
    EXPECT_EQ(grown, o);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(grown->slots[i].Kind(), VALUE_UNDEFINED) << i;
}

TEST_F(ScriptBase, FreeingAnInstanceDeletesItAndLeavesTheFreeListAlone) {
    QFObjectBase_PurgeFreeList();
    auto* instance = new CInstance(0, 0, 5, AddObject(), true);
    // Taken after construction, so it includes the instance and must fall by one. The free list
    // stays empty because an instance is deleted, while a plain script object is kept for reuse.
    int32_t count = ObjectTable.count;
    QFObjectBase_Free(instance);
    EXPECT_EQ(QFObjectBase_FreeListCount(), 0);
    EXPECT_EQ(ObjectTable.count, count - 1);
    EXPECT_EQ(Object_Find(0)->instances.count, 0);
}

TEST_F(ScriptBase, ObjectTableGrowsByHalfAndSearchesFromTheLastFreedSlot) {
    // Fill the table's free slots so that exactly `capacity` objects are alive.
    int32_t capacity = ObjectTable.capacity;
    while (ObjectTable.count < capacity)
        Alloc(0);
    // The table is now full, so the next object forces it to grow by half: a capacity of 100 would
    // become 150. The new object takes the first added slot, whose index equals the old capacity,
    // and the one after it is still empty.
    int32_t oldCapacity = ObjectTable.capacity;
    QFObjectBase* extra = Alloc(0);
    EXPECT_EQ(ObjectTable.capacity, oldCapacity * 3 / 2);
    EXPECT_EQ(extra->tableSlot, oldCapacity);
    EXPECT_EQ(ObjectTable.slots[oldCapacity + 1], nullptr);

    // Frees an object near the start while the grown table has many free slots at its end. The
    // search starts at the freed slot, so the next object lands there and not behind the last one.
    QFObjectBase* victim = made[3];
    int32_t freed = victim->tableSlot;
    QFObjectBase_Free(victim);
    // Must happen before the next Alloc, which may hand out the same pointer again from the free
    // list.
    made.erase(made.begin() + 3);
    EXPECT_EQ(ObjectTable.nextSearch, freed);
    EXPECT_EQ(Alloc(0)->tableSlot, freed);
}

TEST_F(ScriptBase, DeletingAnObjectDirectlyGivesBackItsTableSlot) {
    // Allocated without the helper, because the test deletes the object itself and TearDown must
    // not see it.
    QFObjectBase* object = QFObjectBase_Alloc(2, VALUE_UNSET);
    int32_t slot = object->tableSlot;
    int32_t count = ObjectTable.count;
    ASSERT_GE(slot, 0);
    delete object; // as the interpreter does with the locals of a finished frame
    EXPECT_EQ(ObjectTable.slots[slot], nullptr);
    EXPECT_EQ(ObjectTable.count, count - 1);
}

TEST_F(ScriptBase, SettersStoreByKindAndRespectExtensible) {
    QFObjectBase* o = Alloc(0);
    QFObjectBase* target = Alloc(0);
    RValue array = RValue_OfKind(VALUE_ARRAY);
    array.pRefArray = nullptr;
    // The last argument of the setters is stored as the property's flags. Different numbers are
    // used so that the checks on "obj" and "copy" cannot pass by chance.
    o->AddObject("obj", target, 1);
    o->AddBool("flag", true, 2);
    o->AddInt("int", -7, 0);
    o->AddString("text", "hello", 4);
    o->AddNull("none", 0);
    RValue text;
    String_MakeValue(&text, "shared");
    o->AddValue("copy", &text, 5);
    // Two references: the local value and the property. Releasing the local one leaves the
    // property's string valid.
    EXPECT_EQ(text.pRefString->refCount, 2);
    RValue_Release(text);

    // Looks the property up anew on each call, so it also sees replaced values. The name must
    // exist, as the result of Find is used without a check.
    auto value = [&](const char* name) { return o->properties->Find(name)->value; };
    EXPECT_EQ(value("obj").Kind(), VALUE_OBJECT);
    EXPECT_EQ(value("obj").pObj, target);
    EXPECT_EQ(value("obj").flags, 1u);
    EXPECT_EQ(value("flag").val, 1.0);
    EXPECT_EQ(value("int").val, -7.0);
    EXPECT_STREQ(String_GetText(&o->properties->Find("text")->value), "hello");
    EXPECT_EQ(value("none").Kind(), VALUE_NULL);
    EXPECT_EQ(value("copy").flags, 5u);
    (void)array;

    // A setter replaces the old value; "[[Extensible]]" false freezes the object.
    o->AddReal("int", 2.5, 0);
    EXPECT_EQ(value("int").val, 2.5);
    EXPECT_TRUE(o->IsExtensible());
    // Properties are found through the object's own lookup routine.
    o->AddPointer("[[GetOwnProperty]]", reinterpret_cast<void*>(JS_DefaultGetOwnProperty), 0);
    o->AddBool("[[Extensible]]", false, 0);
    EXPECT_FALSE(o->IsExtensible());
    // One write uses a new name and one an existing name. Both are dropped without an error: the
    // count stays the same and "int" keeps 2.5.
    int32_t count = o->properties->count;
    o->AddReal("later", 1, 0);
    o->AddReal("int", 9, 0);
    EXPECT_EQ(o->properties->count, count);
    EXPECT_EQ(value("int").val, 2.5);
}

TEST_F(ScriptBase, FindOrAddVariableUsesSlotsWithinTheCountElseProperties) {
    // Six variables are declared, but the object below has three slots. Variable 1 fits and
    // resolves to slots[1]; variable 5 does not, so it becomes a property found by name.
    Code_Variable_SetCounts(0, 6);
    Code_Variable_SetName("near", VARIABLE_SCOPE_INSTANCE, 1);
    Code_Variable_SetName("far", VARIABLE_SCOPE_INSTANCE, 5);
    QFObjectBase* o = Alloc(3);
    EXPECT_EQ(o->FindOrAddVariable("near"), &o->slots[1]);
    RValue* far = o->FindOrAddVariable("far");
    ASSERT_NE(o->properties->Find("far"), nullptr);
    EXPECT_EQ(far, &o->properties->Find("far")->value);
    EXPECT_EQ(o->FindOrAddVariable("far"), far) << "found again, not added twice";
    EXPECT_EQ(o->properties->count, 1);
    // The names and counts are global and would otherwise carry over into the next test.
    Code_Variable_SetCounts(0, 0);
}

TEST_F(ScriptBase, MarkFollowsObjectsOncePerPassSoCyclesEnd) {
    QFObjectBase* a = Alloc(1);
    QFObjectBase* b = Alloc(0);
    QFObjectBase* unreached = Alloc(0);
    // Builds the cycle a, b, a with one link in a slot and the other in a property, so marking has
    // to follow both kinds of reference.
    a->slots[0].kind = VALUE_OBJECT;
    a->slots[0].pObj = b;
    b->AddObject("back", a, 0);
    // A new pass number makes every object count as not yet visited. Without it, objects marked in
    // an earlier pass would be skipped.
    ++GC_PassNumber;
    // One byte per table slot, indexed by tableSlot. It is sized by the capacity, not the count,
    // since live objects may sit in any slot.
    std::vector<uint8_t> marks(static_cast<size_t>(ObjectTable.capacity), 0);
    QFObjectBase_Mark(a, marks.data(), ObjectTable.capacity);
    EXPECT_EQ(marks[static_cast<size_t>(a->tableSlot)], 1);
    EXPECT_EQ(marks[static_cast<size_t>(b->tableSlot)], 1);
    EXPECT_EQ(marks[static_cast<size_t>(unreached->tableSlot)], 0);
    // Clearing the byte by hand shows what stops the second call: the pass stored with the object,
    // not the marks array. That is also what ends the walk around the cycle.
    marks[static_cast<size_t>(a->tableSlot)] = 0;
    QFObjectBase_Mark(a, marks.data(), ObjectTable.capacity);
    EXPECT_EQ(marks[static_cast<size_t>(a->tableSlot)], 0) << "already marked in this pass";
    // The link was written straight into the slot, so it is taken out again before both objects
    // are freed.
    a->slots[0].kind = VALUE_UNDEFINED;
}

TEST_F(ScriptBase, CollectionFreesWhatNeitherTheGlobalObjectNorInstancesReach) {
    EXPECT_FALSE(Object_CollectGarbage(nullptr)) << "script object model off";
    Object_ModelOn = true;
    QFObjectBase_PurgeFreeList();
    CInstance* i = Make(AddObject());
    QFObjectBase* kept = Alloc(0);
    QFObjectBase* lost = Alloc(0);
    // A property of a live instance is the sole path to kept. Nothing refers to lost, so the
    // collection reports true for it and false for kept.
    i->AddObject("keep", kept, 0);
    EXPECT_FALSE(Object_CollectGarbage(kept));
    EXPECT_TRUE(Object_CollectGarbage(lost));
    EXPECT_FALSE(Object_CollectGarbage(nullptr));
    EXPECT_EQ(lost->tableSlot, -1);
    EXPECT_EQ(QFObjectBase_FreeListCount(), 1);
    EXPECT_GE(kept->tableSlot, 0);
    // The collection has already put lost on the free list, which TearDown purges. Freeing it
    // through made as well would release it twice.
    made = {kept};
}

TEST_F(ScriptBase, CollectionKeepsWhatAKeptRoomsAndACarriedInstanceReach) {
    Object_ModelOn = true;
    QFObjectBase_PurgeFreeList();
    int32_t object = AddObject();
    // A persistent room left for another stays in RoomArray with its instances; an instance
    // carried to the next room sits in Room_Carry until that room starts.
    CRoom kept;
    CInstance* resting = kept.AddInstance(0, 0, object);
    CInstance* deactivated = kept.AddInstance(0, 0, object);
    deactivated->deactivated = true;
    // Applies the pending change so that the instance counts as deactivated in the room. The
    // objects it refers to must survive although it no longer takes part in play.
    kept.ApplyActivationChanges();
    auto* carried = new CInstance(0, 0, 77, object, true);
    QFObjectBase* fromResting = Alloc(0);
    QFObjectBase* fromDeactivated = Alloc(0);
    QFObjectBase* fromCarried = Alloc(0);
    resting->AddObject("keep", fromResting, 0);
    deactivated->AddObject("keep", fromDeactivated, 0);
    carried->AddObject("keep", fromCarried, 0);
    // Room number 1 is a local variable of this test, so its entry must be cleared again before
    // the function ends.
    RoomArray_SetLength(&RoomArray, 2);
    RoomArray.items[1] = &kept;
    // Remembers the length of the carry list, so that resetting it later drops this test's entry
    // and keeps those before it.
    int32_t carriedAt = Room_Carry.count;
    PtrList_AddUnique(&Room_Carry, carried);

    // Three holders are tested: an active instance, a deactivated one and one between rooms. Each
    // holds its object through a property, so leaving one of them out of the marking would free
    // that object.
    EXPECT_FALSE(Object_CollectGarbage(fromResting));
    EXPECT_FALSE(Object_CollectGarbage(fromDeactivated));
    EXPECT_FALSE(Object_CollectGarbage(fromCarried));
    EXPECT_FALSE(Object_CollectGarbage(nullptr));
    EXPECT_GE(fromResting->tableSlot, 0);
    EXPECT_GE(fromDeactivated->tableSlot, 0);
    EXPECT_GE(fromCarried->tableSlot, 0);
    EXPECT_GE(resting->tableSlot, 0);

    Room_Carry.count = carriedAt;
    RoomArray.items[1] = nullptr;
    RoomArray_SetLength(&RoomArray, 0);
    // Freed by hand after it has left the carry list, since no room owns it.
    QFObjectBase_Free(carried);
}

TEST_F(ScriptBase, VariableIteratorWalksBucketsInOrder) {
    QFObjectBase* o = Alloc(0);
    o->properties->Add(RVariable_NewById(100000 + 65)); // bucket (id & 63)
    o->properties->Add(RVariable_NewById(100000 + 1));  // the same bucket, newer
    o->properties->Add(RVariable_NewById(100000 + 3));  // a later bucket
    // Starts without a current element and one bucket before the first, so the first step enters
    // bucket 0. Ids 65 and 1 differ by 64 and share a bucket, where the newer comes first, which
    // gives 1, 65 and then 3.
    VariableIterator it{nullptr, -1, CVariableList::kBucketCount, o->properties};
    std::vector<int32_t> ids;
    while (RVariable* e = VariableIterator_Next(&it))
        ids.push_back(e->key.v32 - 100000);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 65, 3}));
}

// The frame's collection is due once the table has grown by 256 objects since the last
// collection, or by a quarter of what it kept when that is more; the every-frame setting
// makes every frame's due.
TEST_F(ScriptBase, FramesCollectOnceTheTableHasGrownEnough) {
    Object_ModelOn = true;
    // The setting is saved and switched off, as it would make every check for "not due" fail.
    const bool every = Object_CollectEveryFrame;
    Object_CollectEveryFrame = false;
    std::vector<QFObjectBase*> kept;
    // Each object hangs on the global object under its own name, such as "kept1" and "kept2". A
    // repeated name would replace the earlier value, and the next collection would then free that
    // object.
    const auto grow = [&](int n) {
        for (int i = 0; i < n; ++i) {
            kept.push_back(Alloc(0));
            Global_Object->AddObject(("kept" + std::to_string(kept.size())).c_str(), kept.back(), 0);
        }
    };
    // Collects, then returns how many objects are left, which is the base for the next threshold.
    const auto collected = [] {
        Object_CollectGarbage(nullptr);
        return ObjectTable.count;
    };
    QFObjectBase* global = Alloc(0);
    QFObjectBase* const savedGlobal = Global_Object;
    Global_Object = global;
    int32_t base = collected();
    // The limit here is the fixed 256, so 255 new objects are not enough and one more is.
    grow(255);
    EXPECT_FALSE(Object_CollectionDue());
    grow(1);
    EXPECT_TRUE(Object_CollectionDue());
    // Kept by the collection: four thousand more need a thousand more for the next.
    grow(4000 - 256);
    // At least 4000 objects survive, so a quarter is 1000 or more and replaces the 256. With a
    // base of 4001, the integer division gives 1000: 999 new objects are too few, the next one
    // makes the collection due.
    base = collected();
    EXPECT_FALSE(Object_CollectionDue());
    grow(base / 4 - 1);
    EXPECT_FALSE(Object_CollectionDue());
    grow(1);
    EXPECT_TRUE(Object_CollectionDue());
    collected();
    EXPECT_FALSE(Object_CollectionDue());
    // Nothing has been added since the last collection, so the setting alone makes it due.
    Object_CollectEveryFrame = true;
    EXPECT_TRUE(Object_CollectionDue());
    Object_CollectEveryFrame = every;
    // The substitute is listed in made and is freed by TearDown, so the global must stop pointing
    // at it first.
    Global_Object = savedGlobal;
}
