#include "Object/Object_Lists.h"

#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Platform/MemoryManager.h"

#include <cstdint>
#include <initializer_list>
#include <unordered_set>

namespace {

constexpr int32_t kGrowStep = 5;

ObjectEventList g_lists[kEventTypeCount][kObjectListSubtypes];
CollisionPair* g_pairs = nullptr;
int32_t g_pairCount = 0;
int32_t g_pairCapacity = 0;
// Which draw subtypes some object has with code; everything counts as present until the
// first build.
bool g_drawPresent[kObjectListSubtypes];
bool g_drawPresentBuilt = false;

void Append(ObjectEventList& list, int32_t index) {
    if (list.count == list.capacity) {
        list.capacity += kGrowStep;
        list.objects = static_cast<int32_t*>(MemoryManager::ReAlloc(
            list.objects, sizeof(int32_t) * static_cast<size_t>(list.capacity), __FILE__,
            __LINE__));
    }
    list.objects[list.count++] = index;
}

void ClearType(int32_t type) {
    for (ObjectEventList& list : g_lists[type])
        list.count = 0;
}

// Lists every object that has (type, subtype), in ascending index order.
void BuildOne(int32_t type, int32_t subtype) {
    for (int32_t i = 0; i < Object_Count; ++i) {
        CObject* object = Object_Find(i);
        if (object != nullptr && Object_GetEvent(object, type, subtype) != nullptr)
            Append(g_lists[type][subtype], i);
    }
}

// An object's inherited events are some ancestor's own, so the union of own draw events
// over every object is the union of what HasEvent answers.
void BuildDrawPresence() {
    for (bool& present : g_drawPresent)
        present = false;
    for (int32_t i = 0; i < Object_Count; ++i) {
        const CObject* object = Object_Find(i);
        if (object == nullptr) continue;
        const CObject::EventTable& table = object->eventTables[EVENT_DRAW];
        for (int32_t s = 0; s < table.count && s < kObjectListSubtypes; ++s)
            if (table.events[s] != nullptr && table.events[s]->name != nullptr)
                g_drawPresent[s] = true;
    }
    g_drawPresentBuilt = true;
}

// Whether the object or an ancestor, as far as an event lookup walks, holds a collision
// event at all: the events of an object whose chain holds none find no collision event.
bool ChainHasCollisionEvents(const CObject* object) {
    int32_t steps = Object_ParentWalkLimit();
    while (object != nullptr && steps-- > 0) {
        const CObject::EventTable& table = object->eventTables[EVENT_COLLISION];
        for (int32_t s = 0; s < table.count; ++s)
            if (table.events[s] != nullptr) return true;
        if (object->parentIndex < 0) return false;
        object = Object_Find(object->parentIndex);
    }
    return false;
}

} // namespace

const ObjectEventList* ObjectLists_Get(int32_t type, int32_t subtype) {
    if (type < 0 || type >= kEventTypeCount || subtype < 0 || subtype >= kObjectListSubtypes)
        return nullptr;
    return &g_lists[type][subtype];
}

bool ObjectLists_DrawEventPresent(int32_t subtype) {
    if (!g_drawPresentBuilt) return true;
    return subtype >= 0 && subtype < kObjectListSubtypes && g_drawPresent[subtype];
}

int32_t ObjectLists_PairCount() {
    return g_pairCount;
}
const CollisionPair* ObjectLists_Pairs() {
    return g_pairs;
}

void ObjectLists_Build() {
    for (int32_t type : {EVENT_CREATE, EVENT_DESTROY}) {
        ClearType(type);
        BuildOne(type, 0);
    }
    ObjectLists_BuildForType(EVENT_ALARM, 12);
    ObjectLists_BuildForType(EVENT_STEP, 16);
    ClearType(EVENT_COLLISION);
    ObjectLists_BuildForType(EVENT_KEYBOARD, 128);
    ObjectLists_BuildForType(EVENT_MOUSE, 128);
    ObjectLists_BuildForType(EVENT_OTHER, 128);
    ClearType(EVENT_DRAW);
    BuildOne(EVENT_DRAW, 0);
    BuildDrawPresence();
    ObjectLists_BuildForType(EVENT_KEYPRESS, 128);
    ObjectLists_BuildForType(EVENT_KEYRELEASE, 128);
    ObjectLists_BuildCollisionPairs();
}

void ObjectLists_BuildForType(int32_t type, int32_t lastSubtype) {
    ClearType(type);
    for (int32_t subtype = 0; subtype <= lastSubtype && subtype < kObjectListSubtypes; ++subtype)
        BuildOne(type, subtype);
}

void ObjectLists_BuildCollisionPairs() {
    MemoryManager::Free(g_pairs);
    g_pairs = nullptr;
    g_pairCount = g_pairCapacity = 0;
    // The pairs listed so far, each as its lower and higher index.
    std::unordered_set<uint64_t> listed;
    for (int32_t i = 0; i < Object_Count; ++i) {
        CObject* object = Object_Find(i);
        if (object == nullptr || !ChainHasCollisionEvents(object)) continue;
        for (int32_t j = 0; j < Object_Count; ++j) {
            if (Object_GetEvent(object, EVENT_COLLISION, j) == nullptr) continue;
            const auto low = static_cast<uint32_t>(i < j ? i : j),
                       high = static_cast<uint32_t>(i < j ? j : i);
            if (!listed.insert(uint64_t{low} << 32 | high).second) continue;
            if (g_pairCount == g_pairCapacity) {
                g_pairCapacity += kGrowStep;
                g_pairs = static_cast<CollisionPair*>(MemoryManager::ReAlloc(
                    g_pairs, sizeof(CollisionPair) * static_cast<size_t>(g_pairCapacity), __FILE__,
                    __LINE__));
            }
            g_pairs[g_pairCount++] = CollisionPair{i, j, object, Object_Find(j)};
        }
    }
}

void ObjectLists_Free() {
    for (auto& type : g_lists) {
        for (ObjectEventList& list : type) {
            MemoryManager::Free(list.objects);
            list = ObjectEventList{};
        }
    }
    MemoryManager::Free(g_pairs);
    g_pairs = nullptr;
    g_pairCount = g_pairCapacity = 0;
    g_drawPresentBuilt = false;
}
