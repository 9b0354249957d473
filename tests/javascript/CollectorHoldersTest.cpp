// The script-object collector against every store a game keeps values in: each holder keeps
// the only reference to a plain object, to a destroyed instance and to an array of both
// while the game plays frames that collect every one (QF_COLLECT_EVERY_FRAME's setting), make
// and drop objects and instances that the collection frees and the next frame reuses; every
// value held reads back whole. A value read back from freed memory fails here (a recycled
// object has lost its properties, a reused instance block is a live instance again) and
// under the sanitizer build is its report.
#include "Code/Code_Array.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Object.h"
#include "ModelFixture.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Code/Code_ErrorContext.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_Globals.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"
#include "Variable/Variable_List.h"
#include "support/BuiltinByName.h"
#include "support/RunnerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

RValue Real(double d) {
    return RValue_Real(d);
}

RValue ObjectValue(QFObjectBase* object) {
    RValue v = RValue_OfKind(VALUE_OBJECT);
    v.pObj = object;
    return v;
}

// A copy of `v` that owns its references (the built-ins' arguments are released after).
RValue Copy(const RValue& v) {
    RValue copy;
    RValue_CopyConstruct(&copy, &v);
    return copy;
}

double RealOf(const RValue& v) {
    return v.Kind() == VALUE_REAL ? v.val : -1;
}

std::string TextIn(const RValue& v) {
    const char* text = v.Kind() == VALUE_STRING ? String_GetText(&v) : nullptr;
    return text != nullptr ? text : "<no text>";
}

void Drop(RValue v) {
    RValue_Release(v);
}

std::string Tagged(const char* what, double tag) {
    return std::string(what) + " " + std::to_string(static_cast<int64_t>(tag));
}

// What the verifications below say about a value: empty when it is whole.
std::string ObjectFault(const RValue& v, double tag) {
    if (v.Kind() != VALUE_OBJECT || v.pObj == nullptr) return "not an object value";
    QFObjectBase* o = v.pObj;
    if (o->isInstance != 0) return "an instance, not the plain object";
    if (o->tableSlot < 0 || ObjectTable.slots[o->tableSlot] != o) return "freed";
    RValue t, text;
    JS_GetProperty(o, &t, "tag");
    JS_GetProperty(o, &text, "text");
    std::string fault;
    if (RealOf(t) != tag || TextIn(text) != Tagged("object", tag))
        fault = "recycled (tag " + std::to_string(RealOf(t)) + ", text " + TextIn(text) + ")";
    RValue_Release(t);
    RValue_Release(text);
    return fault;
}

std::string DestroyedFault(const RValue& v, double tag) {
    if (v.Kind() != VALUE_OBJECT || v.pObj == nullptr) return "not an object value";
    QFObjectBase* o = v.pObj;
    if (o->isInstance != 2) return "not a destroyed instance (" + std::to_string(o->isInstance) + ")";
    if (o->tableSlot < 0 || ObjectTable.slots[o->tableSlot] != o) return "freed";
    if (RealOf(o->slots[0]) != tag || TextIn(o->slots[1]) != Tagged("instance", tag))
        return "its variables lost";
    return "";
}

std::string ArrayFault(const RValue& v, double tag) {
    if (v.Kind() != VALUE_ARRAY || v.pRefArray == nullptr) return "not an array value";
    const RefArray* a = v.pRefArray;
    if (a->rowCount < 1 || a->rows[0].length != 2) return "its elements lost";
    const std::string object = ObjectFault(a->rows[0].items[0], tag);
    if (!object.empty()) return "element 0 " + object;
    const std::string instance = DestroyedFault(a->rows[0].items[1], tag + 1);
    return instance.empty() ? "" : "element 1 " + instance;
}

// The objects of the fixture game: the keeper that plays the test in its step event, an
// object whose instance is deactivated, one whose instance holds values and is then
// destroyed, and the object of the instances made and destroyed as values and as churn.
enum : int32_t { kKeeper, kInactive, kHolder, kVictim };
constexpr int32_t kInstanceVariables = 8;
constexpr int32_t kGlobalVariables = 16;

// A new plain object whose "tag" is `tag` and "text" "object TAG".
RValue TaggedObject(double tag) {
    RValue v = ObjectValue(JS_NewObjectRaw());
    v.pObj->AddReal("tag", tag, 7);
    v.pObj->AddString("text", Tagged("object", tag).c_str(), 7);
    return v;
}
// A new instance of `object` whose variables 0 and 1 are `tag` and "instance TAG".
CInstance* TaggedInstance(int32_t object, double tag) {
    RValue id = CallBuiltinByName("instance_create", {Real(0), Real(0), Real(object)});
    CInstance* instance = Instance_Find(static_cast<int32_t>(id.val));
    EXPECT_NE(instance, nullptr);
    if (instance == nullptr) return nullptr;
    instance->slots[0] = Real(tag);
    String_MakeValue(&instance->slots[1], Tagged("instance", tag).c_str());
    return instance;
}
void Destroy(CInstance* instance) {
    RValue result = CallBuiltinByName("instance_destroy", {}, instance, instance);
    RValue_Release(result);
}
// An instance like TaggedInstance's, destroyed (the frame removes it from the room).
RValue DestroyedInstance(double tag) {
    CInstance* instance = TaggedInstance(kVictim, tag);
    Destroy(instance);
    return ObjectValue(instance);
}
// Objects and instances made and dropped: what a wrongly freed block is reused for.
void Churn(int instances = 3) {
    for (int i = 0; i < 40; ++i) {
        RValue garbage = TaggedObject(-1);
        RValue_Release(garbage);
    }
    for (int i = 0; i < instances; ++i) Destroy(TaggedInstance(kVictim, -1));
}


class CollectorHolders : public ::testing::Test {
  protected:
    void SetUp() override { m_every = Object_CollectEveryFrame; }
    void TearDown() override { Object_CollectEveryFrame = m_every; }

    // Boots the game: the model on, one room with the keeper and the instance to deactivate;
    // `step` is the keeper's step event. Every frame collects.
    void Boot(std::function<void(CInstance* self)> step) {
        qfpack::Game game = RunnerHarness::MinimalGame();
        game.header.infoFlags = 0x8000;
        const int code = h.AddCode("keeper_step", [step](CInstance* self, CInstance*) { step(self); });
        for (const char* name : {"oKeeper", "oInactive", "oHolder", "oVictim"}) {
            qfpack::Object object;
            object.name = name;
            if (game.objects.empty()) object.events = {{3, 0, code}};
            game.objects.push_back(object);
        }
        qfpack::Room room;
        room.name = "rmHolders";
        room.width = 320;
        room.height = 240;
        room.speed = 30;
        for (int32_t object : {kKeeper, kInactive}) {
            qfpack::RoomInstance placed;
            placed.object = object;
            placed.id = 100001 + object;
            room.instances.push_back(placed);
        }
        game.rooms = {room};
        ASSERT_TRUE(h.Boot(game, kInstanceVariables, kGlobalVariables));
        ASSERT_TRUE(Object_ModelOn);
        Object_CollectEveryFrame = true;
    }

    RunnerHarness h;
    bool m_every = false;
};

// A store of values: `make` sets it up once, `put` keeps a copy of a value under key 0, 1
// or 2, `get` gives a copy of what a key holds (the caller releases it).
struct Holder {
    std::string name;
    std::function<void()> make;
    std::function<void(int key, const RValue& value)> put;
    std::function<RValue(int key)> get;
};

// The handles and ids the holders use (numbers only: the test keeps no reference itself).
struct Stores {
    int32_t list = -1, map = -1, keyMap = -1, denseMap = -1, objectMap = -1, grid = -1;
    int32_t stack = -1, queue = -1, byPriority = -1, asPriority = -1;
};

constexpr int32_t kDenseKeys = 10000; // past two entries a bucket: the map takes the dense form

CInstance* FindIn(const InstanceList& list, int32_t id) {
    for (CInstance* i = list.first; i != nullptr; i = i->next)
        if (i->id == id) return i;
    return nullptr;
}

RValue ReadGlobalElement(int32_t slot, int key) {
    RValue out = RValue_Undefined();
    Array_ReadElement(&out, &Global_Object->slots[slot], key);
    return out;
}

std::vector<Holder> Holders(Stores& s) {
    const auto call = [](const char* name, std::vector<RValue> args) {
        return CallBuiltinByName(name, args);
    };
    const auto drop = Drop;
    const auto global = [](int32_t slot) -> RValue& { return Global_Object->slots[slot]; };
    const auto keeperSlot = [](int key) -> RValue& {
        return Instance_Find(100001 + kKeeper)->slots[2 + key];
    };
    // (The deactivation takes the instance out of the active list at the frame's next pass.)
    const auto inactiveSlot = [](int key) -> RValue& {
        CInstance* inactive = FindIn(Run_Room->deactivated, 100001 + kInactive);
        if (inactive == nullptr) inactive = FindIn(Run_Room->active, 100001 + kInactive);
        return inactive->slots[2 + key];
    };
    // The element of global 4 (an array) that holds the nested array.
    const auto nested = []() -> RValue* { return &Global_Object->slots[4].pRefArray->rows[0].items[0]; };
    // The scope a closure in global 7 is nested in: the function's "[[Scope]]", its outer one.
    const auto outer = []() {
        return Global_Object->slots[7].pObj->properties->Find("[[Scope]]")->value.pObj->outerScope;
    };
    const auto held = [](int key) { return "held" + std::to_string(key); };
    return {
        {"a global variable", [] {},
         [global](int key, const RValue& v) { RValue_Assign(&global(key), &v); },
         [global](int key) { return Copy(global(key)); }},
        {"a named property of the global object", [] {},
         [held](int key, const RValue& v) { Global_Object->AddValue(held(key).c_str(), &v, 7); },
         [held](int key) {
             RValue out;
             JS_GetProperty(Global_Object, &out, held(key).c_str());
             return out;
         }},
        {"an instance variable", [] {},
         [keeperSlot](int key, const RValue& v) { RValue_Assign(&keeperSlot(key), &v); },
         [keeperSlot](int key) { return Copy(keeperSlot(key)); }},
        {"a variable of a deactivated instance",
         [drop] { drop(CallBuiltinByName("instance_deactivate_object", {Real(kInactive)})); },
         [inactiveSlot](int key, const RValue& v) { RValue_Assign(&inactiveSlot(key), &v); },
         [inactiveSlot](int key) { return Copy(inactiveSlot(key)); }},
        {"a variable of a destroyed instance that a global holds",
         [global] {
             CInstance* holder = TaggedInstance(kHolder, 0);
             global(8) = ObjectValue(holder);
             Destroy(holder);
         },
         [global](int key, const RValue& v) { RValue_Assign(&global(8).pObj->slots[2 + key], &v); },
         [global](int key) { return Copy(global(8).pObj->slots[2 + key]); }},
        {"an element of an array in a global", [] {},
         [global](int key, const RValue& v) { Array_WriteElement(&global(3), &v, key); },
         [](int key) { return ReadGlobalElement(3, key); }},
        {"an element of an array in an array in a global",
         [global] {
             RValue inner = RValue_Undefined();
             const RValue zero = Real(0);
             Array_WriteElement(&inner, &zero, 0);
             Array_WriteElement(&global(4), &inner, 0);
             RValue_Release(inner);
         },
         [nested](int key, const RValue& v) { Array_WriteElement(nested(), &v, key); },
         [nested](int key) {
             RValue out = RValue_Undefined();
             Array_ReadElement(&out, nested(), key);
             return out;
         }},
        {"a property of an object in a global",
         [global] { global(5) = ObjectValue(JS_NewObjectRaw()); },
         [global, held](int key, const RValue& v) {
             global(5).pObj->AddValue(held(key).c_str(), &v, 7);
         },
         [global, held](int key) {
             RValue out;
             JS_GetProperty(global(5).pObj, &out, held(key).c_str());
             return out;
         }},
        {"a variable of an object held only by a ds_map",
         [&s, drop] {
             s.objectMap = static_cast<int32_t>(CallBuiltinByName("ds_map_create", {}).val);
             RValue object = ObjectValue(JS_NewObjectRaw());
             RValue key;
             String_MakeValue(&key, "object");
             drop(CallBuiltinByName("ds_map_add", {Real(s.objectMap), key, object}));
         },
         [&s](int key, const RValue& v) {
             RValue name;
             String_MakeValue(&name, "object");
             RValue object = CallBuiltinByName("ds_map_find_value", {Real(s.objectMap), name});
             RValue_Assign(&object.pObj->slots[2 + key], &v);
         },
         [&s](int key) {
             RValue name;
             String_MakeValue(&name, "object");
             RValue object = CallBuiltinByName("ds_map_find_value", {Real(s.objectMap), name});
             return Copy(object.pObj->slots[2 + key]);
         }},
        {"the outer scope of a closure in a global",
         [global] {
             QFObjectBase* function = QFObjectBase_Alloc(2, VALUE_UNSET);
             QFObjectBase* scope = JS_NewScope(1);
             scope->outerScope = JS_NewScope(3);
             function->AddObject("[[Scope]]", scope, 0);
             global(7) = ObjectValue(function);
         },
         [outer](int key, const RValue& v) { RValue_Assign(&outer()->slots[key], &v); },
         [outer](int key) { return Copy(outer()->slots[key]); }},
        {"a ds_list item",
         [&s, call] { s.list = static_cast<int32_t>(call("ds_list_create", {}).val); },
         [&s, call, drop](int, const RValue& v) { drop(call("ds_list_add", {Real(s.list), Copy(v)})); },
         [&s, call](int key) { return call("ds_list_find_value", {Real(s.list), Real(key)}); }},
        {"a ds_map value",
         [&s, call] { s.map = static_cast<int32_t>(call("ds_map_create", {}).val); },
         [&s, call, drop](int key, const RValue& v) {
             drop(call("ds_map_add", {Real(s.map), Real(key), Copy(v)}));
         },
         [&s, call](int key) { return call("ds_map_find_value", {Real(s.map), Real(key)}); }},
        {"a ds_map key",
         [&s, call] { s.keyMap = static_cast<int32_t>(call("ds_map_create", {}).val); },
         [&s, call, drop](int key, const RValue& v) {
             drop(call("ds_map_add", {Real(s.keyMap), Copy(v), Real(key)}));
         },
         [&s](int key) {
             const CDS_Map* map = DS_GetMap(s.keyMap);
             for (CDS_MapNode* n = map->First(); n != nullptr; n = map->Next(n))
                 if (RealOf(n->entry.value) == key) return Copy(n->entry.key);
             return RValue_Undefined();
         }},
        {"a ds_map value in the dense form",
         [&s, call, drop] {
             s.denseMap = static_cast<int32_t>(call("ds_map_create", {}).val);
             for (int32_t k = 0; k < kDenseKeys; ++k)
                 drop(call("ds_map_add", {Real(s.denseMap), Real(k), Real(-k)}));
             EXPECT_TRUE(DS_GetMap(s.denseMap)->Table().denseOn);
         },
         // (An array value makes the map leave the form: the array goes in an object there.)
         [&s, call, drop](int key, const RValue& v) {
             RValue stored = Copy(v);
             if (v.Kind() == VALUE_ARRAY) {
                 stored = ObjectValue(JS_NewObjectRaw());
                 stored.pObj->AddValue("array", &v, 7);
             }
             drop(call("ds_map_replace", {Real(s.denseMap), Real(key), stored}));
             EXPECT_TRUE(DS_GetMap(s.denseMap)->Table().denseOn);
         },
         [&s, call](int key) {
             RValue stored = call("ds_map_find_value", {Real(s.denseMap), Real(key)});
             EXPECT_TRUE(DS_GetMap(s.denseMap)->Table().denseOn);
             if (key != 2 || stored.Kind() != VALUE_OBJECT) return stored;
             RValue array;
             JS_GetProperty(stored.pObj, &array, "array");
             return array;
         }},
        {"a ds_grid cell",
         [&s, call] { s.grid = static_cast<int32_t>(call("ds_grid_create", {Real(4), Real(4)}).val); },
         [&s, call, drop](int key, const RValue& v) {
             drop(call("ds_grid_set", {Real(s.grid), Real(key), Real(2), Copy(v)}));
         },
         [&s, call](int key) { return call("ds_grid_get", {Real(s.grid), Real(key), Real(2)}); }},
        {"a ds_stack item",
         [&s, call] { s.stack = static_cast<int32_t>(call("ds_stack_create", {}).val); },
         [&s, call, drop](int, const RValue& v) { drop(call("ds_stack_push", {Real(s.stack), Copy(v)})); },
         [&s](int key) { return Copy(DS_StackTable.Get(s.stack)->Items()[key]); }},
        {"a ds_queue item",
         [&s, call, drop] {
             s.queue = static_cast<int32_t>(call("ds_queue_create", {}).val);
             drop(call("ds_queue_enqueue", {Real(s.queue), Real(0)}));
             drop(call("ds_queue_dequeue", {Real(s.queue)}));
         },
         [&s, call, drop](int, const RValue& v) {
             drop(call("ds_queue_enqueue", {Real(s.queue), Copy(v)}));
         },
         [&s](int key) {
             const CDS_Queue* queue = DS_QueueTable.Get(s.queue);
             return Copy(queue->Slots()[queue->HeadIndex() + key]);
         }},
        {"a ds_priority value",
         [&s, call] { s.byPriority = static_cast<int32_t>(call("ds_priority_create", {}).val); },
         [&s, call, drop](int key, const RValue& v) {
             drop(call("ds_priority_add", {Real(s.byPriority), Copy(v), Real(key)}));
         },
         [&s](int key) {
             const CDS_Priority* queue = DS_PriorityTable.Get(s.byPriority);
             for (int32_t i = 0; i < queue->Size(); ++i)
                 if (RealOf(queue->Priorities()[i]) == key) return Copy(queue->Values()[i]);
             return RValue_Undefined();
         }},
        {"a ds_priority priority",
         [&s, call] { s.asPriority = static_cast<int32_t>(call("ds_priority_create", {}).val); },
         [&s, call, drop](int key, const RValue& v) {
             drop(call("ds_priority_add", {Real(s.asPriority), Real(key), Copy(v)}));
         },
         [&s](int key) {
             const CDS_Priority* queue = DS_PriorityTable.Get(s.asPriority);
             for (int32_t i = 0; i < queue->Size(); ++i)
                 if (RealOf(queue->Values()[i]) == key) return Copy(queue->Priorities()[i]);
             return RValue_Undefined();
         }},
    };
}

// Every holder keeps the only reference to an object (key 0), a destroyed instance (key 1)
// and an array of another of each (key 2), from the first frame on; forty frames collect
// every one of them, and every value reads back whole after each.
TEST_F(CollectorHolders, EveryHolderKeepsWhatItHolds) {
    Stores stores;
    std::vector<Holder> holders = Holders(stores);
    int frame = 0;
    Boot([&](CInstance*) {
        if (++frame != 1) {
            Churn();
            return;
        }
        for (size_t i = 0; i < holders.size(); ++i) {
            const double tag = 100.0 * static_cast<double>(i + 1);
            holders[i].make();
            RValue object = TaggedObject(tag);
            holders[i].put(0, object);
            RValue instance = DestroyedInstance(tag + 10);
            holders[i].put(1, instance);
            RValue array = RValue_Undefined();
            RValue inner = TaggedObject(tag + 20);
            RValue innerInstance = DestroyedInstance(tag + 21);
            Array_WriteElement(&array, &inner, 0);
            Array_WriteElement(&array, &innerInstance, 1);
            holders[i].put(2, array);
            RValue_Release(array);
        }
    });
    for (int f = 0; f < 40; ++f) {
        h.Step();
        if (frame < 3) continue; // the destroyed instances leave the room at the first frame's end
        ASSERT_NE(FindIn(Run_Room->deactivated, 100001 + kInactive), nullptr);
        for (size_t i = 0; i < holders.size(); ++i) {
            const double tag = 100.0 * static_cast<double>(i + 1);
            RValue object = holders[i].get(0), instance = holders[i].get(1), array = holders[i].get(2);
            EXPECT_EQ(ObjectFault(object, tag), "") << holders[i].name << ", frame " << frame;
            EXPECT_EQ(DestroyedFault(instance, tag + 10), "") << holders[i].name << ", frame " << frame;
            EXPECT_EQ(ArrayFault(array, tag + 20), "") << holders[i].name << ", frame " << frame;
            RValue_Release(object);
            RValue_Release(instance);
            RValue_Release(array);
        }
        if (HasFailure()) break;
    }
    EXPECT_GE(frame, 40);
}

// The object a for-in iterator walks and the destroyed instance another walks, the iterators
// kept in a ds_list only: the objects stay while the iterators live, and the walks go on.
TEST_F(CollectorHolders, ForInIteratorsKeptInAListKeepWhatTheyWalk) {
    int32_t list = -1;
    int frame = 0;
    Boot([&](CInstance*) {
        if (++frame != 1) {
            Churn();
            return;
        }
        list = static_cast<int32_t>(CallBuiltinByName("ds_list_create", {}).val);
        for (RValue walked : {TaggedObject(7), DestroyedInstance(8)}) {
            RValue iterator = CallBuiltinByName("@@ForInIterator@@", {walked});
            ASSERT_EQ(iterator.Kind(), static_cast<uint32_t>(VALUE_ITERATOR));
            Drop(CallBuiltinByName("ds_list_add", {Real(list), iterator}));
        }
    });
    h.Step(20);
    ASSERT_EQ(frame, 20);
    const CDS_List* kept = DS_GetList(list);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->Size(), 2);
    const auto walked = [&](int position) {
        return ObjectValue(static_cast<PropertyIterator*>(kept->GetItem(position)->ptr)->object);
    };
    EXPECT_EQ(ObjectFault(walked(0), 7), "");
    EXPECT_EQ(DestroyedFault(walked(1), 8), "");
    // The walk still names the object's own properties.
    RValue name = CallBuiltinByName("@@ForInIteratorGetNext@@", {*kept->GetItem(0)});
    EXPECT_TRUE(TextIn(name) == "tag" || TextIn(name) == "text") << TextIn(name);
    RValue_Release(name);
}

// The instances of a persistent room the game has left keep what their variables hold
// while the game plays in another room (the left room's instances are roots through the
// running rooms' list).
TEST_F(CollectorHolders, InstancesOfALeftPersistentRoomKeepWhatTheyHold) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    game.header.infoFlags = 0x8000;
    int frame = 0;
    const int step = h.AddCode("step", [&](CInstance* self, CInstance*) {
        ++frame;
        if (self->id == 100001 && frame == 1) {
            RValue object = TaggedObject(5);
            self->slots[2] = object;
            self->slots[3] = DestroyedInstance(6);
            RValue array = RValue_Undefined();
            RValue inner = TaggedObject(7), innerInstance = DestroyedInstance(8);
            Array_WriteElement(&array, &inner, 0);
            Array_WriteElement(&array, &innerInstance, 1);
            self->slots[4] = array;
            New_Room = 1;
        }
        if (self->id == 100002) Churn();
    });
    for (const char* name : {"oKeeper", "oInactive", "oHolder", "oVictim"}) {
        qfpack::Object object;
        object.name = name;
        if (game.objects.empty()) object.events = {{3, 0, step}};
        game.objects.push_back(object);
    }
    for (int r = 0; r < 2; ++r) {
        qfpack::Room room;
        room.name = r == 0 ? "rmKept" : "rmAway";
        room.width = 320;
        room.height = 240;
        room.speed = 30;
        room.persistent = r == 0;
        qfpack::RoomInstance placed;
        placed.object = kKeeper;
        placed.id = 100001 + r;
        room.instances = {placed};
        game.rooms.push_back(room);
    }
    ASSERT_TRUE(h.Boot(game, kInstanceVariables, kGlobalVariables));
    Object_CollectEveryFrame = true;
    h.Step(30);
    ASSERT_EQ(h.RoomIndex(), 1);
    ASSERT_EQ(Instance_Find(100001), nullptr);
    CInstance* away = nullptr;
    for (int32_t r = 0; r < RoomArray.count; ++r)
        if (RoomArray.items[r] != nullptr && RoomArray.items[r] != Run_Room)
            if (CInstance* found = FindIn(RoomArray.items[r]->active, 100001)) away = found;
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(ObjectFault(away->slots[2], 5), "");
    EXPECT_EQ(DestroyedFault(away->slots[3], 6), "");
    EXPECT_EQ(ArrayFault(away->slots[4], 7), "");
}

// Let go, what a holder kept is collected: the objects return to the free list, and the
// destroyed instances are deleted with the objects only they held (their variables' accessor
// pairs), so the table holds again what it held before.
TEST_F(CollectorHolders, WhatNoHolderKeepsIsCollected) {
    int32_t list = -1;
    int frame = 0;
    int32_t tableBefore = 0;
    Boot([&](CInstance*) {
        ++frame;
        if (frame == 1) {
            tableBefore = ObjectTable.count;
            list = static_cast<int32_t>(CallBuiltinByName("ds_list_create", {}).val);
            for (int i = 0; i < 50; ++i) {
                Drop(CallBuiltinByName("ds_list_add", {Real(list), TaggedObject(i)}));
                Drop(CallBuiltinByName("ds_list_add", {Real(list), DestroyedInstance(1000 + i)}));
            }
        }
        if (frame == 5) Drop(CallBuiltinByName("ds_list_clear", {Real(list)}));
    });
    h.Step(4);
    const CDS_List* kept = DS_GetList(list);
    ASSERT_EQ(kept->Size(), 100);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ObjectFault(*kept->GetItem(2 * i), i), "");
        EXPECT_EQ(DestroyedFault(*kept->GetItem(2 * i + 1), 1000 + i), "");
    }
    EXPECT_GT(ObjectTable.count, tableBefore + 100);
    h.Step(2);
    EXPECT_EQ(ObjectTable.count, tableBefore);
}

// ---- The stress game ---------------------------------------------------------------------

// What a place of the stress game holds, as the game's own record of it: nothing, an object
// or an instance of a tag, or an array of two such values.
struct Expected {
    enum Kind { kNone, kObject, kInstance, kArray } kind = kNone;
    double tag = 0;
    std::vector<Expected> elements;
};

std::string Fault(const RValue& v, const Expected& e) {
    switch (e.kind) {
    case Expected::kNone:
        return v.Kind() == VALUE_REAL ? "" : "not the real it was left";
    case Expected::kObject:
        return ObjectFault(v, e.tag);
    case Expected::kInstance: {
        // Alive or destroyed: the game destroys some of its instances while they are held.
        if (v.Kind() != VALUE_OBJECT || v.pObj == nullptr) return "not an object value";
        const QFObjectBase* o = v.pObj;
        if (o->isInstance != 1 && o->isInstance != 2) return "not an instance";
        if (o->tableSlot < 0 || ObjectTable.slots[o->tableSlot] != o) return "freed";
        if (RealOf(o->slots[0]) != e.tag || TextIn(o->slots[1]) != Tagged("instance", e.tag))
            return "its variables lost";
        return "";
    }
    case Expected::kArray: {
        if (v.Kind() != VALUE_ARRAY || v.pRefArray == nullptr) return "not an array value";
        const RefArray* a = v.pRefArray;
        if (a->rowCount < 1 || a->rows[0].length != 2) return "its elements lost";
        for (int i = 0; i < 2; ++i) {
            const std::string element = Fault(a->rows[0].items[i], e.elements[i]);
            if (!element.empty()) return "element " + std::to_string(i) + " " + element;
        }
        return "";
    }
    }
    return "";
}

// How many arrays deep the value is nested.
int Depth(const Expected& e) {
    int depth = 0;
    for (const Expected& element : e.elements) depth = std::max(depth, 1 + Depth(element));
    return depth;
}

// The frames the stress game plays: QF_COLLECTOR_STRESS_FRAMES when set (the long run takes
// 10000), else 500.
int StressFrames() {
    const char* text = std::getenv("QF_COLLECTOR_STRESS_FRAMES");
    const int frames = text != nullptr ? std::atoi(text) : 0;
    return frames > 0 ? frames : 500;
}

// A game that every frame, at random (a fixed seed), makes objects, instances and arrays of
// them, stores them in its places (globals, the keeper's variables, the properties of an
// object and the elements of an array in globals, a closure's outer scope, a ds list, map
// and grid), moves and copies them from place to place, pushes and pops them through a
// stack and a queue, drops them, destroys instances while they are held and lets go of
// others; every frame collects. After each frame every place holds what the game's own
// record says, whole.
TEST_F(CollectorHolders, StressGameKeepsEveryValueItStores) {
    const int frames = StressFrames();
    std::mt19937 random(20240917);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    int32_t list = -1, map = -1, grid = -1, stack = -1, queue = -1;
    constexpr int kGlobalPlaces = 6, kKeeperPlaces = 4, kProperties = 4, kElements = 4, kScope = 3;
    constexpr int kListPlaces = 6, kMapPlaces = 6, kGridPlaces = 6;
    constexpr int kPlaces =
        kGlobalPlaces + kKeeperPlaces + kProperties + kElements + kScope + kListPlaces + kMapPlaces + kGridPlaces;
    std::vector<Expected> places(kPlaces), stacked, queued;
    double nextTag = 1;
    int liveInstances = 0;

    // Place p's value (a copy the caller releases) and its store.
    const auto keeper = [] { return Instance_Find(100001 + kKeeper); };
    const auto get = [&](int p) -> RValue {
        if (p < kGlobalPlaces) return Copy(Global_Object->slots[p]);
        p -= kGlobalPlaces;
        if (p < kKeeperPlaces) return Copy(keeper()->slots[2 + p]);
        p -= kKeeperPlaces;
        if (p < kProperties) {
            RValue out;
            JS_GetProperty(Global_Object->slots[8].pObj, &out, ("p" + std::to_string(p)).c_str());
            return out;
        }
        p -= kProperties;
        if (p < kElements) return ReadGlobalElement(9, p);
        p -= kElements;
        if (p < kScope) {
            QFObjectBase* function = Global_Object->slots[10].pObj;
            return Copy(function->properties->Find("[[Scope]]")->value.pObj->outerScope->slots[p]);
        }
        p -= kScope;
        if (p < kListPlaces) return CallBuiltinByName("ds_list_find_value", {Real(list), Real(p)});
        p -= kListPlaces;
        if (p < kMapPlaces) return CallBuiltinByName("ds_map_find_value", {Real(map), Real(p)});
        p -= kMapPlaces;
        return CallBuiltinByName("ds_grid_get", {Real(grid), Real(p % 3), Real(p / 3)});
    };
    const auto put = [&](int p, const RValue& v) {
        if (p < kGlobalPlaces) return RValue_Assign(&Global_Object->slots[p], &v);
        p -= kGlobalPlaces;
        if (p < kKeeperPlaces) return RValue_Assign(&keeper()->slots[2 + p], &v);
        p -= kKeeperPlaces;
        if (p < kProperties)
            return Global_Object->slots[8].pObj->AddValue(("p" + std::to_string(p)).c_str(), &v, 7);
        p -= kProperties;
        if (p < kElements) return Array_WriteElement(&Global_Object->slots[9], &v, p);
        p -= kElements;
        if (p < kScope) {
            QFObjectBase* function = Global_Object->slots[10].pObj;
            return RValue_Assign(
                &function->properties->Find("[[Scope]]")->value.pObj->outerScope->slots[p], &v);
        }
        p -= kScope;
        if (p < kListPlaces) return Drop(CallBuiltinByName("ds_list_replace", {Real(list), Real(p), Copy(v)}));
        p -= kListPlaces;
        if (p < kMapPlaces) return Drop(CallBuiltinByName("ds_map_replace", {Real(map), Real(p), Copy(v)}));
        p -= kMapPlaces;
        Drop(CallBuiltinByName("ds_grid_set", {Real(grid), Real(p % 3), Real(p / 3), Copy(v)}));
    };
    const auto store = [&](int p, const RValue& v, const Expected& e) {
        put(p, v);
        places[static_cast<size_t>(p)] = e;
    };
    // A new value of a random kind, and its record.
    const auto make = [&](Expected* e) {
        const double tag = nextTag++;
        const int kind = pick(liveInstances < 8 ? 3 : 2);
        if (kind == 0) {
            *e = {Expected::kObject, tag, {}};
            return TaggedObject(tag);
        }
        if (kind == 1) {
            // An array of what two places hold (a fresh object for a place holding nothing,
            // and for an array already three arrays deep).
            RValue array = RValue_Undefined();
            std::vector<Expected> elements;
            for (int i = 0; i < 2; ++i) {
                const int from = pick(kPlaces);
                Expected element = places[static_cast<size_t>(from)];
                RValue value;
                if (element.kind == Expected::kNone || Depth(element) > 3) {
                    element = {Expected::kObject, nextTag, {}};
                    value = TaggedObject(nextTag++);
                } else {
                    value = get(from);
                }
                Array_WriteElement(&array, &value, i);
                RValue_Release(value);
                elements.push_back(element);
            }
            *e = {Expected::kArray, tag, elements};
            return array;
        }
        *e = {Expected::kInstance, tag, {}};
        ++liveInstances;
        return ObjectValue(TaggedInstance(kVictim, tag));
    };

    int frame = 0;
    Boot([&](CInstance*) {
        if (++frame == 1) {
            list = static_cast<int32_t>(CallBuiltinByName("ds_list_create", {}).val);
            for (int i = 0; i < kListPlaces; ++i) Drop(CallBuiltinByName("ds_list_add", {Real(list), Real(0)}));
            map = static_cast<int32_t>(CallBuiltinByName("ds_map_create", {}).val);
            for (int i = 0; i < kMapPlaces; ++i)
                Drop(CallBuiltinByName("ds_map_add", {Real(map), Real(i), Real(0)}));
            grid = static_cast<int32_t>(CallBuiltinByName("ds_grid_create", {Real(3), Real(2)}).val);
            stack = static_cast<int32_t>(CallBuiltinByName("ds_stack_create", {}).val);
            queue = static_cast<int32_t>(CallBuiltinByName("ds_queue_create", {}).val);
            Global_Object->slots[8] = ObjectValue(JS_NewObjectRaw());
            for (int p = 0; p < kProperties; ++p)
                Global_Object->slots[8].pObj->AddReal(("p" + std::to_string(p)).c_str(), 0, 7);
            for (int e = 0; e < kElements; ++e) {
                const RValue zero = Real(0);
                Array_WriteElement(&Global_Object->slots[9], &zero, e);
            }
            QFObjectBase* function = QFObjectBase_Alloc(2, VALUE_UNSET);
            QFObjectBase* scope = JS_NewScope(1);
            scope->outerScope = JS_NewScope(kScope);
            for (int p = 0; p < kScope; ++p) scope->outerScope->slots[p] = Real(0);
            function->AddObject("[[Scope]]", scope, 0);
            Global_Object->slots[10] = ObjectValue(function);
            for (int p = 0; p < kGlobalPlaces; ++p) Global_Object->slots[p] = Real(0);
            for (int p = 0; p < kKeeperPlaces; ++p) keeper()->slots[2 + p] = Real(0);
            return;
        }
        for (int op = 0; op < 12; ++op) {
            const int to = pick(kPlaces);
            switch (pick(9)) {
            case 0:
            case 1: { // a new value
                Expected e;
                RValue v = make(&e);
                store(to, v, e);
                RValue_Release(v);
                break;
            }
            case 2:
            case 3: { // moved or copied from another place
                const int from = pick(kPlaces);
                RValue v = get(from);
                const Expected e = places[static_cast<size_t>(from)];
                if (pick(2) == 0) store(from, Real(0), {});
                store(to, v, e);
                RValue_Release(v);
                break;
            }
            case 4: // dropped
                store(to, Real(0), {});
                break;
            case 5: { // a held instance destroyed (it stays held), or one the room alone holds
                RValue v = get(to);
                CInstance* instance = nullptr;
                if (places[static_cast<size_t>(to)].kind == Expected::kInstance)
                    instance = static_cast<CInstance*>(v.pObj);
                if (pick(2) == 0) {
                    std::vector<CInstance*> live;
                    for (CInstance* i = Run_Room->active.first; i != nullptr; i = i->next)
                        if (i->objectIndex == kVictim) live.push_back(i);
                    instance = live.empty() ? nullptr : live[static_cast<size_t>(pick(static_cast<int>(live.size())))];
                }
                if (instance != nullptr && instance->isInstance == 1 && !instance->marked) {
                    Destroy(instance);
                    --liveInstances;
                }
                RValue_Release(v);
                break;
            }
            case 6: { // pushed on the stack, or popped into the place
                if (pick(2) == 0 || stacked.empty()) {
                    RValue v = get(to);
                    Drop(CallBuiltinByName("ds_stack_push", {Real(stack), v}));
                    stacked.push_back(places[static_cast<size_t>(to)]);
                } else {
                    RValue v = CallBuiltinByName("ds_stack_pop", {Real(stack)});
                    store(to, v, stacked.back());
                    stacked.pop_back();
                    RValue_Release(v);
                }
                break;
            }
            case 7: { // enqueued, or dequeued into the place
                if (pick(2) == 0 || queued.empty()) {
                    RValue v = get(to);
                    Drop(CallBuiltinByName("ds_queue_enqueue", {Real(queue), v}));
                    queued.push_back(places[static_cast<size_t>(to)]);
                } else {
                    RValue v = CallBuiltinByName("ds_queue_dequeue", {Real(queue)});
                    store(to, v, queued.front());
                    queued.erase(queued.begin());
                    RValue_Release(v);
                }
                break;
            }
            default: // made and let go of
                Churn(0);
                break;
            }
        }
    });
    // The live instances no place holds are the room's; a few of them are destroyed now and
    // then by the churn's own instance_destroy, the rest stay.
    for (int f = 0; f < frames; ++f) {
        h.Step();
        if (frame < 2) continue;
        for (int p = 0; p < kPlaces; ++p) {
            RValue v = get(p);
            const std::string fault = Fault(v, places[static_cast<size_t>(p)]);
            RValue_Release(v);
            ASSERT_EQ(fault, "") << "place " << p << ", frame " << frame;
        }
        const CDS_Stack* s = DS_StackTable.Get(stack);
        ASSERT_EQ(s->Size(), static_cast<int32_t>(stacked.size()));
        for (size_t i = 0; i < stacked.size(); ++i)
            ASSERT_EQ(Fault(s->Items()[i], stacked[i]), "") << "stack item " << i << ", frame " << frame;
        const CDS_Queue* q = DS_QueueTable.Get(queue);
        ASSERT_EQ(q->Size(), static_cast<int32_t>(queued.size()));
        for (size_t i = 0; i < queued.size(); ++i)
            ASSERT_EQ(Fault(q->Slots()[q->HeadIndex() + static_cast<int32_t>(i)], queued[i]), "")
                << "queue item " << i << ", frame " << frame;
    }
    EXPECT_EQ(frame, frames);
}

// A collection asked for while code runs (the fixture's built-in "collect", from the middle
// of a code block) frees nothing: one object the code made is in a local variable (whose
// locals object no holder holds), another only on the value stack.
class CollectorWhileCodeRuns : public ModelGameTest {};

TEST_F(CollectorWhileCodeRuns, FreesNothingTheCodeHolds) {
    LoadModel({{"main", R"(
        push.d 42
        conv.d.v
        push.s "tag"
        conv.s.v
        call.i @@NewObject@@ argc=2
        pop.v.v $kept$ scope=local
        push.d 7
        conv.d.v
        push.s "tag"
        conv.s.v
        call.i @@NewObject@@ argc=2
        call.i collect argc=0
        popz.v
        popz.v
    )"}});
    Object_CollectGarbage(nullptr);
    const int32_t before = ObjectTable.count;
    RValue result = Run("main");
    RValue_Release(result);
    EXPECT_EQ(ObjectTable.count, before + 2);
    // At the top, the same collection frees them.
    Object_CollectGarbage(nullptr);
    EXPECT_EQ(ObjectTable.count, before);
}

} // namespace
