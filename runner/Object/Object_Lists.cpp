#include "Object/Object_Lists.h"

#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <unordered_set>
#include <vector>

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

// Marks in `found` the subtypes below found.size() of `type` that an event lookup on the
// object finds: those some object of its chain (the object, then its parents by index, as far
// as a lookup walks) holds as its own event. True when it marked any.
bool ChainSubtypes(const CObject* object, int32_t type, std::vector<bool>& found) {
    std::fill(found.begin(), found.end(), false);
    const auto limit = static_cast<int32_t>(found.size());
    bool any = false;
    int32_t steps = Object_ParentWalkLimit();
    while (object != nullptr && steps-- > 0) {
        const CObject::EventTable& table = object->eventTables[type];
        for (int32_t s = 0; s < table.count && s < limit; ++s)
            if (table.events[s] != nullptr && table.events[s]->name != nullptr)
                any = found[static_cast<size_t>(s)] = true;
        if (object->parentIndex < 0) break;
        object = Object_Find(object->parentIndex);
    }
    return any;
}

// Lists every object that has (type, subtype) for each subtype up to `last`, in ascending
// index order: each object's chain is walked once for the type, not once a subtype.
void BuildSubtypes(int32_t type, int32_t last) {
    std::vector<bool> found(static_cast<size_t>(std::min(last, kObjectListSubtypes - 1) + 1));
    for (int32_t i = 0; i < Object_Count; ++i) {
        const CObject* object = Object_Find(i);
        if (object == nullptr || !ChainSubtypes(object, type, found)) continue;
        for (size_t subtype = 0; subtype < found.size(); ++subtype)
            if (found[subtype]) Append(g_lists[type][subtype], i);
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

// For each object index p, the objects j whose collision lookup reaches an event for p: p
// itself, then, in ascending order, each object with p among the ancestors the lookup walks
// (its parents by index as far as they are objects; a loop of parents is walked once).
std::vector<std::vector<int32_t>> CollisionReach() {
    std::vector<std::vector<int32_t>> reach(static_cast<size_t>(Object_Count));
    for (int32_t p = 0; p < Object_Count; ++p)
        reach[static_cast<size_t>(p)].push_back(p);
    std::vector<int32_t> seen(static_cast<size_t>(Object_Count), -1);
    for (int32_t j = 0; j < Object_Count; ++j) {
        const CObject* other = Object_Find(j);
        if (other == nullptr) continue;
        int32_t steps = Object_ParentWalkLimit();
        for (int32_t p = other->parentIndex; p >= 0 && steps-- > 0;) {
            const CObject* ancestor = Object_Find(p);
            if (ancestor == nullptr) break;
            if (p < Object_Count) {
                if (seen[static_cast<size_t>(p)] == j) break; // round the loop again
                seen[static_cast<size_t>(p)] = j;
                if (p != j) reach[static_cast<size_t>(p)].push_back(j);
            }
            p = ancestor->parentIndex;
        }
    }
    return reach;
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
        BuildSubtypes(type, 0);
    }
    ObjectLists_BuildForType(EVENT_ALARM, 12);
    ObjectLists_BuildForType(EVENT_STEP, 16);
    ClearType(EVENT_COLLISION);
    ObjectLists_BuildForType(EVENT_KEYBOARD, 128);
    ObjectLists_BuildForType(EVENT_MOUSE, 128);
    ObjectLists_BuildForType(EVENT_OTHER, 128);
    ClearType(EVENT_DRAW);
    BuildSubtypes(EVENT_DRAW, 0);
    BuildDrawPresence();
    ObjectLists_BuildForType(EVENT_KEYPRESS, 128);
    ObjectLists_BuildForType(EVENT_KEYRELEASE, 128);
    ObjectLists_BuildCollisionPairs();
}

void ObjectLists_BuildForType(int32_t type, int32_t lastSubtype) {
    ClearType(type);
    BuildSubtypes(type, lastSubtype);
}

void ObjectLists_BuildCollisionPairs() {
    MemoryManager::Free(g_pairs);
    g_pairs = nullptr;
    g_pairCount = g_pairCapacity = 0;
    // The pairs listed so far, each as its lower and higher index.
    std::unordered_set<uint64_t> listed;
    // Object i's collision events with j, as a lookup finds them: an event of i's chain for j
    // itself or, failing that, for the nearest of j's ancestors it has one for.
    std::vector<bool> with(static_cast<size_t>(Object_Count));
    const std::vector<std::vector<int32_t>> reach = CollisionReach();
    std::vector<int32_t> found;
    for (int32_t i = 0; i < Object_Count; ++i) {
        CObject* object = Object_Find(i);
        if (object == nullptr || !ChainSubtypes(object, EVENT_COLLISION, with)) continue;
        found.clear();
        for (int32_t p = 0; p < Object_Count; ++p)
            if (with[static_cast<size_t>(p)])
                found.insert(found.end(), reach[static_cast<size_t>(p)].begin(),
                             reach[static_cast<size_t>(p)].end());
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (int32_t j : found) {
            const auto low = static_cast<uint32_t>(i < j ? i : j),
                       high = static_cast<uint32_t>(i < j ? j : i);
            if (!listed.insert(uint64_t{low} << 32 | high).second) continue;
            if (g_pairCount == g_pairCapacity) {
                g_pairCapacity += kGrowStep;
                g_pairs = static_cast<CollisionPair*>(MemoryManager::ReAlloc(
                    g_pairs, sizeof(CollisionPair) * static_cast<size_t>(g_pairCapacity), __FILE__,
                    __LINE__));
            }
            g_pairs[g_pairCount++] = CollisionPair{i, j, object, Object_Find(j), 0};
        }
    }
    for (int32_t p = g_pairCount - 1; p >= 0; --p)
        g_pairs[p].runEnd = p + 1 < g_pairCount && g_pairs[p + 1].first == g_pairs[p].first
                                ? g_pairs[p + 1].runEnd
                                : p + 1;
}

void ObjectLists_ForgetRecord(const CObject* record) {
    for (int32_t p = 0; p < g_pairCount; ++p) {
        if (g_pairs[p].firstRecord == record) g_pairs[p].firstRecord = nullptr;
        if (g_pairs[p].secondRecord == record) g_pairs[p].secondRecord = nullptr;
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
