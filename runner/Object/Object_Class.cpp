#include "Object/Object_Class.h"

#include "Base/Common.h"
#include "Base/RecordFreeList.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Main.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Object/Object_Lists.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_CollisionIndex.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int32_t Object_Count = 0;
uint64_t Object_EventGeneration = 0;

namespace {

// The object table: 512 buckets (index & 511), each a chain of nodes appended at its end;
// walking the buckets upward visits up to 512 objects in index order.
constexpr int32_t kBucketCount = 512;

struct ObjectNode {
    ObjectNode* previous;
    ObjectNode* next;
    int32_t key;
    CObject* value;
};
struct ObjectBucket {
    ObjectNode* first;
    ObjectNode* last;
};

ObjectBucket* g_buckets = nullptr;
// The same objects by index, for lookups: one load instead of a walk of a bucket's chain
// (object indices run from 0 without gaps).
std::vector<CObject*> g_byIndex;

// Event subtypes above this are not a real event (keys, alarms, objects all lie below).
constexpr int32_t kMaxSubtype = 0xFFFF;
constexpr uint32_t kActionCodeWord = 32; // byte offset of the code index in an action

const char kEmptyText[] = "";

void Table_Insert(int32_t key, CObject* value) {
    ++Object_EventGeneration;
    auto* node = static_cast<ObjectNode*>(
        MemoryManager::Alloc(sizeof(ObjectNode), __FILE__, __LINE__, true));
    node->key = key;
    node->value = value;
    ObjectBucket& bucket = g_buckets[key & (kBucketCount - 1)];
    node->previous = bucket.last;
    if (bucket.last != nullptr)
        bucket.last->next = node;
    else
        bucket.first = node;
    bucket.last = node;
    if (key >= 0) {
        if (static_cast<size_t>(key) >= g_byIndex.size()) g_byIndex.resize(key + 1, nullptr);
        if (g_byIndex[key] == nullptr) g_byIndex[key] = value;
    }
}

template <typename Visit> void Table_ForEach(Visit visit) {
    if (g_buckets == nullptr) return;
    for (int32_t b = 0; b < kBucketCount; ++b)
        for (ObjectNode* node = g_buckets[b].first; node != nullptr; node = node->next)
            visit(node->value);
}

} // namespace

// Where each instance of a list sits: its first node and how many nodes it has there
// (an instance listed twice is rare; its later node is then searched for on removal).
// An open-addressing table with linear probing, at most half full: building it for a long
// list costs a few instructions an instance, where a node-based map allocated a node each.
struct ObjectInstanceIndex {
    struct Placement {
        const CInstance* instance; // null: an empty slot
        ObjectInstanceNode* node;
        int32_t nodes;
    };

    explicit ObjectInstanceIndex(size_t expected) { Rehash(expected); }

    // The placement of `instance`, or null.
    Placement* Find(const CInstance* instance) {
        for (size_t i = Home(instance);; i = (i + 1) & mask) {
            if (slots[i].instance == instance) return &slots[i];
            if (slots[i].instance == nullptr) return nullptr;
        }
    }

    // Counts one more node of the node's instance (the node is its first when it is new).
    void Add(ObjectInstanceNode* node) {
        if (Placement* place = Find(node->instance)) {
            ++place->nodes;
            return;
        }
        if (2 * (used + 1) > slots.size()) Rehash(used + 1);
        Put({node->instance, node, 1});
        ++used;
    }

    // Takes a placement out, moving later ones of its run back so that every search still
    // meets its instance before an empty slot.
    void Erase(Placement* place) {
        size_t hole = static_cast<size_t>(place - slots.data());
        for (size_t i = (hole + 1) & mask; slots[i].instance != nullptr; i = (i + 1) & mask) {
            const size_t home = Home(slots[i].instance);
            // Movable when its home is not inside (hole, i], cyclically.
            if (((i - home) & mask) >= ((i - hole) & mask)) {
                slots[hole] = slots[i];
                hole = i;
            }
        }
        slots[hole] = Placement{};
        --used;
    }

  private:
    size_t Home(const CInstance* instance) const {
        const uint64_t key = reinterpret_cast<uintptr_t>(instance) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(key >> shift);
    }

    void Put(const Placement& placement) {
        size_t i = Home(placement.instance);
        while (slots[i].instance != nullptr)
            i = (i + 1) & mask;
        slots[i] = placement;
    }

    // Room for `count` placements at most half full; the ones there are put again.
    void Rehash(size_t count) {
        int bits = 6;
        while ((size_t{1} << bits) < 2 * count)
            ++bits;
        std::vector<Placement> old = std::move(slots);
        slots.assign(size_t{1} << bits, Placement{});
        mask = slots.size() - 1;
        shift = 64 - bits;
        for (const Placement& placement : old)
            if (placement.instance != nullptr) Put(placement);
    }

    std::vector<Placement> slots;
    size_t mask = 0;
    int shift = 64;
    size_t used = 0;
};

uint64_t ObjectInstanceList_NewVersion() {
    static uint64_t last = 0;
    return ++last;
}

namespace {

// Lists up to this length are searched from the front; a longer one is indexed when it
// first loses an instance (a frame destroying thousands would else walk it each time).
constexpr int32_t kIndexFrom = 32;

void BuildIndex(ObjectInstanceList& list) {
    list.index = new ObjectInstanceIndex(static_cast<size_t>(list.count));
    for (ObjectInstanceNode* node = list.first; node != nullptr; node = node->next)
        list.index->Add(node);
}

void AppendNode(ObjectInstanceList& list, CInstance* instance) {
    // From a free list: the nodes never leave this file, and the tracked allocator's registry
    // (a lock and a hash insertion, a walk on release) costs more than the node.
    auto* node = RecordFreeList<ObjectInstanceNode>::Shared().Make(nullptr, nullptr, instance);
    node->previous = list.last;
    if (list.last != nullptr)
        list.last->next = node;
    else
        list.first = node;
    list.last = node;
    ++list.count;
    list.version = ObjectInstanceList_NewVersion();
    if (list.index != nullptr) list.index->Add(node);
    if (CollisionIndex_Logging)
        CollisionIndex_NoteListChange(&list, node, instance, ListChange::Added);
}

// The first node of `instance` in the list, or null.
ObjectInstanceNode* FindNode(ObjectInstanceList& list, const CInstance* instance) {
    if (list.index == nullptr && list.count > kIndexFrom) {
        // Instances mostly go in the order they came (a room's end, a walk destroying them):
        // the front needs no index, which would cost a slot for every instance of the list.
        if (list.first->instance == instance) return list.first;
        BuildIndex(list);
    }
    if (list.index == nullptr) {
        for (ObjectInstanceNode* node = list.first; node != nullptr; node = node->next)
            if (node->instance == instance) return node;
        return nullptr;
    }
    ObjectInstanceIndex::Placement* place = list.index->Find(instance);
    return place != nullptr ? place->node : nullptr;
}

// Takes the first node of `instance` out of the list.
void RemoveNode(ObjectInstanceList& list, CInstance* instance) {
    ObjectInstanceNode* node = FindNode(list, instance);
    if (node == nullptr) return;
    if (list.index != nullptr) {
        ObjectInstanceIndex::Placement* place = list.index->Find(instance);
        if (--place->nodes == 0) {
            list.index->Erase(place);
        } else {
            ObjectInstanceNode* later = node->next;
            while (later->instance != instance)
                later = later->next;
            place->node = later;
        }
    }
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        list.first = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        list.last = node->previous;
    --list.count;
    list.version = ObjectInstanceList_NewVersion();
    RecordFreeList<ObjectInstanceNode>::Shared().Release(node);
    if (CollisionIndex_Logging)
        CollisionIndex_NoteListChange(&list, nullptr, instance, ListChange::Removed);
}

// The parent record by index, as every parent walk takes it: null for a negative index
// or one that names no object.
CObject* ParentOf(const CObject* object) {
    return object->parentIndex >= 0 ? Object_Find(object->parentIndex) : nullptr;
}

// Instances still listed under a record that goes away forget it, so none of them follows
// a freed record later.
void ForgetRecord(ObjectInstanceList& list, const CObject* record) {
    for (ObjectInstanceNode* node = list.first; node != nullptr; node = node->next) {
        if (node->instance->object == record) node->instance->object = nullptr;
        if (node->instance->Extra().pendingOldObject == record)
            node->instance->extra->pendingOldObject = nullptr;
    }
}

void FreeInstanceList(ObjectInstanceList& list) {
    for (ObjectInstanceNode* node = list.first; node != nullptr;) {
        ObjectInstanceNode* next = node->next;
        RecordFreeList<ObjectInstanceNode>::Shared().Release(node);
        node = next;
    }
    delete list.index;
    list = ObjectInstanceList{};
    if (CollisionIndex_Logging)
        CollisionIndex_NoteListChange(&list, nullptr, nullptr, ListChange::Emptied);
}

// Reads n words starting at `offset`; null when they do not lie inside the game data.
const uint8_t* Words(uint32_t offset, uint32_t n) {
    if (n > UINT32_MAX / 4) return nullptr;
    return GameData_At(offset, 4 * n);
}

// Grows a type's table to hold `subtype` (new slots null).
void GrowTable(CObject::EventTable& table, int32_t subtype) {
    if (subtype < table.count) return;
    int32_t count = subtype + 1;
    table.events = static_cast<CEvent**>(MemoryManager::ReAlloc(
        table.events, sizeof(CEvent*) * static_cast<size_t>(count), __FILE__, __LINE__));
    for (int32_t i = table.count; i < count; ++i)
        table.events[i] = nullptr;
    table.count = count;
}

} // namespace

// ---- CEvent ---------------------------------------------------------------------------------

CEvent::~CEvent() {
    Code_Release(code);
}

bool CEvent::Load(uint32_t offset) {
    const uint8_t* list = Words(offset, 1);
    if (list == nullptr) return false;
    uint32_t actions = GameData_U32(list);
    if (Words(offset + 4, actions) == nullptr) return false;
    bool compiled = LoadGame_Info != nullptr && LoadGame_Info->codeTable != nullptr;
    if (actions == 0 || !(GameData_HasCodeChunk || compiled)) return true;
    uint32_t action = GameData_U32(list + 4);
    const uint8_t* record = GameData_At(action, kActionCodeWord + 4);
    if (record == nullptr) return false;
    name = kEmptyText;
    Code_Release(code);
    code = new CCode(GameData_S32(record + kActionCodeWord), false);
    return true;
}

// ---- CObject --------------------------------------------------------------------------------

CObject::CObject(int32_t index) : index(index) {}

CObject::~CObject() {
    Free();
    MemoryManager::Free(name);
    MemoryManager::Free(points);
}

void CObject::Free() {
    ++Object_EventGeneration;
    spriteIndex = -1;
    parentIndex = -1;
    maskIndex = -1;
    flags = kObjectVisible;
    depth = 0;
    parent = nullptr;
    MemoryManager::Free(name);
    name = nullptr;
    for (EventTable& table : eventTables) {
        for (int32_t i = 0; i < table.count; ++i)
            delete table.events[i];
        MemoryManager::Free(table.events);
        table = EventTable{};
    }
    ForgetRecord(instances, this);
    FreeInstanceList(instances);
    FreeInstanceList(familyInstances);
}

void CObject::SetName(const char* text) {
    MemoryManager::Free(name);
    name = text != nullptr && *text != '\0' ? String_Duplicate(text) : nullptr;
}

void CObject::TakeName(char* text) {
    MemoryManager::Free(name);
    name = text;
}

void CObject::AddInstance(CInstance* instance) {
    instance->joinedLists = true;
    AppendNode(instances, instance);
    JoinFamilyLists(instance);
}

void CObject::RemoveInstance(CInstance* instance) {
    RemoveNode(instances, instance);
    LeaveFamilyLists(instance);
}

void CObject::LeaveFamilyLists(CInstance* instance) {
    int32_t steps = Object_ParentWalkLimit();
    for (CObject* o = this; o != nullptr && steps-- > 0; o = o->parent)
        RemoveNode(o->familyInstances, instance);
}

void CObject::JoinFamilyLists(CInstance* instance) {
    int32_t steps = Object_ParentWalkLimit();
    for (CObject* o = this; o != nullptr && steps-- > 0; o = o->parent)
        AppendNode(o->familyInstances, instance);
}

bool CObject::IsDescendantOf(int32_t ancestor) const {
    int32_t steps = Object_ParentWalkLimit();
    for (const CObject* o = this; steps-- > 0;) {
        if (o->parentIndex == ancestor) return true;
        o = ParentOf(o);
        if (o == nullptr) return false;
    }
    return false;
}

CEvent* CObject::GetOwnEvent(int32_t type, int32_t subtype) const {
    // A fatal report ends the game at the next frame boundary; the call itself finds no
    // event and returns, so the room-end and game-end events still run.
    if (static_cast<uint32_t>(type) > static_cast<uint32_t>(kEventTypeCount - 1) || subtype < 0) {
        RuntimeError_Report("Invalid event argument", true);
        return nullptr;
    }
    const EventTable& table = eventTables[type];
    if (subtype >= table.count) return nullptr;
    CEvent* event = table.events[subtype];
    return event != nullptr && event->name != nullptr ? event : nullptr;
}

void CObject::SetOwnEvent(int32_t type, int32_t subtype, CEvent* event) {
    ++Object_EventGeneration; // kept lookups may hold the event replaced here
    EventTable& table = eventTables[type];
    GrowTable(table, subtype);
    delete table.events[subtype];
    table.events[subtype] = event;
}

bool CObject::HasEvent(int32_t type, int32_t subtype) const {
    if (static_cast<uint32_t>(type) >= static_cast<uint32_t>(kEventTypeCount) || subtype < 0)
        return false;
    int32_t steps = Object_ParentWalkLimit();
    for (const CObject* o = this; o != nullptr && steps-- > 0; o = ParentOf(o)) {
        const EventTable& table = o->eventTables[type];
        if (subtype < table.count && table.events[subtype] != nullptr &&
            table.events[subtype]->name != nullptr)
            return true;
    }
    return false;
}

bool CObject::Load(uint32_t offset) {
    Free();
    const int version = Game_Header.version;
    const uint8_t* w = Words(offset, 8);
    if (w == nullptr) return false;
    uint32_t spriteWord = GameData_U32(w + 4);
    spriteIndex = (spriteWord & 0x70000000u) == 0 ? static_cast<int32_t>(spriteWord & 0x7FFFFFFFu)
                                                  : static_cast<int32_t>(spriteWord);
    flags = 0;
    if (GameData_U32(w + 8) != 0) flags |= kObjectVisible;
    if (GameData_U32(w + 12) != 0) flags |= kObjectSolid;
    depth = GameData_S32(w + 16);
    if (GameData_U32(w + 20) != 0) flags |= kObjectPersistent;
    parentIndex = GameData_S32(w + 24);
    maskIndex = GameData_S32(w + 28);
    uint32_t position = offset + 32;

    usesPhysics = false;
    pointCount = 0;
    friction = 0.2f;
    awake = true;
    kinematic = false;
    if (version >= 6) {
        const uint8_t* p = Words(position, 9);
        if (p == nullptr) return false;
        usesPhysics = GameData_U32(p) != 0;
        sensor = GameData_U32(p + 4) != 0;
        shape = GameData_S32(p + 8);
        density = GameData_F32(p + 12);
        restitution = GameData_F32(p + 16);
        collisionGroup = GameData_S32(p + 20);
        linearDamping = GameData_F32(p + 24);
        angularDamping = GameData_F32(p + 28);
        uint32_t count = GameData_U32(p + 32);
        position += 36;
        if (version >= 9) {
            const uint8_t* q = Words(position, 3);
            if (q == nullptr) return false;
            friction = GameData_F32(q);
            awake = GameData_U32(q + 4) != 0;
            kinematic = GameData_U32(q + 8) != 0;
            position += 12;
        }
        if (count > UINT32_MAX / 8) return false;
        const uint8_t* pts = Words(position, 2 * count);
        if (pts == nullptr) return false;
        MemoryManager::Free(points);
        points = nullptr;
        if (count > 0) {
            points = static_cast<float*>(
                MemoryManager::Alloc(sizeof(float) * 2 * count, __FILE__, __LINE__, false));
            for (uint32_t i = 0; i < 2 * count; ++i)
                points[i] = GameData_F32(pts + 4 * i);
        }
        pointCount = static_cast<int32_t>(count);
        position += 8 * count;
    }

    const uint8_t* types = Words(position, 1);
    if (types == nullptr) return false;
    uint32_t typeCount = GameData_U32(types);
    if (typeCount > kEventTypeCount || Words(position + 4, typeCount) == nullptr) return false;
    for (uint32_t type = 0; type < typeCount; ++type) {
        uint32_t listOffset = GameData_U32(types + 4 + 4 * type);
        const uint8_t* list = Words(listOffset, 1);
        if (list == nullptr) return false;
        uint32_t eventCount = GameData_U32(list);
        if (Words(listOffset + 4, eventCount) == nullptr) return false;
        for (uint32_t e = 0; e < eventCount; ++e) {
            uint32_t entry = GameData_U32(list + 4 + 4 * e);
            const uint8_t* head = Words(entry, 1);
            if (head == nullptr) return false;
            int32_t subtype = GameData_S32(head);
            if (subtype < 0 || subtype > kMaxSubtype) return false;
            EventTable& table = eventTables[type];
            GrowTable(table, subtype);
            if (table.events[subtype] == nullptr) table.events[subtype] = new CEvent();
            if (!table.events[subtype]->Load(entry + 4)) return false;
        }
    }
    return true;
}

bool CObject::Prepare() {
    for (int32_t type = 0; type < kEventTypeCount; ++type) {
        const EventTable& table = eventTables[type];
        for (int32_t subtype = 0; subtype < table.count; ++subtype) {
            event_type = type;
            event_number = subtype;
            if (table.events[subtype] != nullptr && !table.events[subtype]->Compile()) return false;
        }
    }
    return true;
}

// ---- The object table -----------------------------------------------------------------------

void Object_InitAll() {
    Object_FreeAll();
    ErrorContext_Hooks.objectName = Object_GetName;
    g_buckets = static_cast<ObjectBucket*>(
        MemoryManager::Alloc(sizeof(ObjectBucket) * kBucketCount, __FILE__, __LINE__, true));
    Object_Count = 0;
}

bool Object_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    (void)base;
    GameDataList list;
    if (!GameData_ReadList(data, length, &list)) return false;
    if (g_buckets == nullptr) Object_InitAll();
    Object_Count = static_cast<int32_t>(list.count);
    bool intact = true;
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t entry = GameData_ListEntry(list, i);
        if (entry == 0) continue;
        auto* object = new CObject(static_cast<int32_t>(i));
        if (!object->Load(entry)) intact = false;
        if (const uint8_t* nameRef = GameData_At(entry, 4)) {
            uint32_t reference = GameData_U32(nameRef);
            if (!GameData_TextValid(reference)) intact = false;
            object->SetName(GameData_Text(reference));
        }
        Table_Insert(static_cast<int32_t>(i), object);
        if (!intact) break;
    }
    Object_LinkParents();
    return intact;
}

bool Object_Prepare() {
    Console_Main->Output("Preparing %d objects:\n", Object_Count);
    bool prepared = true;
    Table_ForEach([&](CObject* object) {
        if (!prepared) return;
        Console_Main->Output("\tObjects %d: %s\n", object->index,
                             object->name != nullptr ? object->name : "");
        event_object = object->index;
        if (!object->Prepare()) prepared = false;
    });
    if (!prepared) return false;
    Object_LinkParents();
    return true;
}

void Object_LinkParents() {
    Table_ForEach([](CObject* object) {
        if (object->parentIndex >= 0 && object->parentIndex <= 99999) {
            if (CObject* parent = Object_Find(object->parentIndex)) object->parent = parent;
        }
    });
}

int32_t Object_Add() {
    if (g_buckets == nullptr) Object_InitAll();
    int32_t index = Object_Count;
    auto* object = new CObject(index);
    char name[32];
    std::snprintf(name, sizeof(name), "__newobject%d", index);
    object->SetName(name);
    Table_Insert(index, object);
    ++Object_Count;
    return index;
}

namespace {

// The release of a record that Object_Delete took out of the table. Its instances forgot it
// there, and any of them may be gone since: its lists are let go node by node, unread.
void FreeDeletedRecord(void* what) {
    auto* record = static_cast<CObject*>(what);
    FreeInstanceList(record->instances);
    FreeInstanceList(record->familyInstances);
    delete record;
}

} // namespace

void Object_Delete(int32_t index) {
    if (g_buckets == nullptr) return;
    ObjectBucket& bucket = g_buckets[index & (kBucketCount - 1)];
    for (ObjectNode* node = bucket.first; node != nullptr; node = node->next) {
        if (node->key != index) continue;
        CObject* record = node->value;
        // The parent chain ends below the record now: every instance listed under it (its
        // own and its descendants') leaves the family lists of the ancestors above it, its own
        // instances forget it and the children stop pointing at it. Its own lists stay whole
        // until it is released: the event stage that runs one of its instances may be walking
        // them.
        if (record->parent != nullptr)
            for (ObjectInstanceNode* n = record->familyInstances.first; n != nullptr; n = n->next)
                record->parent->LeaveFamilyLists(n->instance);
        ForgetRecord(record->instances, record);
        Table_ForEach([record](CObject* other) {
            if (other->parent == record) other->parent = nullptr;
        });
        ObjectLists_ForgetRecord(record);
        ++Object_EventGeneration; // its events go with it
        if (node->previous != nullptr)
            node->previous->next = node->next;
        else
            bucket.first = node->next;
        if (node->next != nullptr)
            node->next->previous = node->previous;
        else
            bucket.last = node->previous;
        if (index >= 0 && static_cast<size_t>(index) < g_byIndex.size())
            g_byIndex[index] = nullptr;
        MemoryManager::Free(node);
        // Its events' code may be running (the runs hold it), the stage that called it walking
        // its instance list: the record goes once no code runs.
        Code_ReleaseWhenIdle(FreeDeletedRecord, record);
        return;
    }
}

void Object_ClearInstanceLists() {
    Table_ForEach([](CObject* object) {
        FreeInstanceList(object->instances);
        FreeInstanceList(object->familyInstances);
    });
}

int32_t Object_ParentWalkLimit() {
    return Object_Count + 1;
}

void Object_FreeAll() {
    Code_ReleaseDeferred(); // records object_delete took out of the table
    if (g_buckets != nullptr) {
        for (int32_t b = 0; b < kBucketCount; ++b) {
            for (ObjectNode* node = g_buckets[b].first; node != nullptr;) {
                ObjectNode* next = node->next;
                delete node->value;
                MemoryManager::Free(node);
                node = next;
            }
        }
        MemoryManager::Free(g_buckets);
        g_buckets = nullptr;
    }
    g_byIndex.clear();
    Object_Count = 0;
}

CObject* Object_Find(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= g_byIndex.size()) return nullptr;
    return g_byIndex[index];
}

bool Object_Exists(int32_t index) {
    return Object_Find(index) != nullptr;
}

const char* Object_GetName(int32_t index) {
    CObject* object = Object_Find(index);
    if (object == nullptr || object->name == nullptr) return "<undefined>";
    return object->name;
}

int32_t Object_FindByName(const char* name) {
    if (name == nullptr) return -1;
    int32_t found = -1;
    Table_ForEach([&](CObject* object) {
        if (found < 0 && object->name != nullptr && std::strcmp(object->name, name) == 0)
            found = object->index;
    });
    return found;
}
