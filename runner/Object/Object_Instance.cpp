#include "Object/Object_Instance.h"

#include "Code/Code_Error.h"
#include "Object/Object_ScriptBase.h"
#include "Code/Code_Variable.h"
#include "Physics/Physics_Fixture.h"
#include "Physics/Physics_Object.h"
#include "Physics/Physics_World.h"
#include "Platform/MemoryManager.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Text.h"
#include "Animation/SkeletonAnimation_Class.h"
#include "Base/RecordFreeList.h"
#include "Object/Object_Class.h"
#include "Room/Room_Class.h"
#include "Run/Run_CollisionIndex.h"
#include "Sprite/Sprite_Main.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <vector>

uint64_t Stage_Counter = 0;

namespace {

// Lists an instance in a pending list, making the list on first use.
void AddPending(PtrList* list, CInstance* instance) {
    if (list->capacity == 0) PtrList_Init(list, 32);
    PtrList_AddUnique(list, instance);
}

// Gives every built-in variable to the instance as an accessor property (script object
// model on), skipping the global ones.
void AddBuiltinAccessors(CInstance* instance) {
    for (int32_t i = 0; i < BuiltinVariable_Count; ++i) {
        const BuiltinVariableEntry& entry = BuiltinVariableTable[i];
        if (entry.name == nullptr || Variable_IsGlobalBuiltin(entry.name)) continue;
        instance->AddObject(entry.name, JS_NewAccessor(entry.getter, entry.setter), 1);
    }
}

// The block that CInstance's operator new made last and the room behind the instance in it
// (for the current slot count), until the instance's constructor takes the room.
void* g_newBlock = nullptr;
void* g_newBlockRoom = nullptr;
int32_t g_newBlockSlotCount = 0;

// The room behind `instance` when operator new has just made its block for the current slot
// count, else null.
void* TakeBlockRoom(const CInstance* instance) {
    if (g_newBlock != instance || g_newBlockSlotCount != QFObjectBase_InstanceSlotCount())
        return nullptr;
    g_newBlock = nullptr;
    return g_newBlockRoom;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooledBlocks = false; // each block its own heap block, so a stale use is seen
#else
constexpr bool kPooledBlocks = true;
#endif

// Instance blocks of one size, carved from chunks that double up to a few megabytes (the
// large ones backed by huge pages where the system allows) and never given back; a released
// block waits on the free list for the next instance. A room of many thousand instances
// then faults its memory in a chunk at a time instead of a page at a time. A chunk is handed
// out block by block in address order, so each block's memory is first touched by the
// instance that takes it, not by a pass over the whole chunk beforehand.
//
// In a chunk of 256 KB or more, a helper thread makes the pages a stretch ahead of the
// blocks handed out resident (MemoryManager::PrepareAhead): the system's clearing of each
// fresh page, most of a new instance's cost in a room that keeps growing, then runs beside
// the game instead of inside instance_create. At most that stretch is made resident before
// an instance needs it.
//
// A block carries nothing besides the instance and its room: a released block goes back to
// the free list when it lies in one of the pool's chunks, whose address ranges are kept in
// order; a block of an earlier size (the slot count changed) lies in none and is left where
// it is.
struct BlockPool {
    size_t blockBytes = 0;
    void* free = nullptr;    // released blocks, linked through their first word
    char* fresh = nullptr;   // the current chunk's blocks not handed out yet
    char* freshEnd = nullptr;
    char* preparedTo = nullptr; // the current chunk's memory asked for ahead up to here
    size_t chunkBlocks = 0;
};
BlockPool g_pool;

struct ChunkRange {
    uintptr_t start;
    uintptr_t end;
};
// The chunks of the pool's block size, by start address. Made once and never freed, as the
// chunks are not: an instance deleted while the program ends still finds it.
std::vector<ChunkRange>& PoolChunks() {
    static auto* chunks = new std::vector<ChunkRange>;
    return *chunks;
}

void AddChunk(const char* chunk, size_t bytes) {
    std::vector<ChunkRange>& chunks = PoolChunks();
    const ChunkRange range{reinterpret_cast<uintptr_t>(chunk),
                           reinterpret_cast<uintptr_t>(chunk) + bytes};
    chunks.insert(std::upper_bound(chunks.begin(), chunks.end(), range,
                                   [](const ChunkRange& a, const ChunkRange& b) {
                                       return a.start < b.start;
                                   }),
                  range);
}

bool InPoolChunk(const void* block) {
    const std::vector<ChunkRange>& chunks = PoolChunks();
    const auto at = reinterpret_cast<uintptr_t>(block);
    auto after = std::upper_bound(chunks.begin(), chunks.end(), at,
                                  [](uintptr_t a, const ChunkRange& b) { return a < b.start; });
    return after != chunks.begin() && at < std::prev(after)->end;
}

constexpr size_t kFirstChunkBlocks = 64;
constexpr size_t kChunkBytesMax = size_t{8} << 20;
constexpr size_t kPrepareFrom = size_t{256} << 10; // chunks this large are prepared ahead
// Asked for at a time: the helper keeps well ahead of instance_create with it, and what is
// resident ahead and never used (up to a stretch and a half) stays small beside a room's
// instances (2 MB stretches held some 130 bytes an instance at 10,000 of them).
constexpr size_t kPrepareStretch = size_t{256} << 10;

char* TakeBlock(size_t bytes) {
    if (g_pool.blockBytes != bytes) {
        // Another size (the slot count changed): blocks of the old size are left where
        // they are.
        g_pool = BlockPool{bytes, nullptr, nullptr, nullptr, nullptr, kFirstChunkBlocks};
        PoolChunks().clear();
    }
    if (g_pool.free != nullptr) {
        auto* block = static_cast<char*>(g_pool.free);
        g_pool.free = *reinterpret_cast<void**>(block);
        return block;
    }
    if (g_pool.fresh == g_pool.freshEnd) {
        size_t count = g_pool.chunkBlocks;
        auto* chunk = static_cast<char*>(::operator new(bytes * count));
        MemoryManager::AdviseLarge(chunk, bytes * count);
        AddChunk(chunk, bytes * count);
        g_pool.fresh = chunk;
        g_pool.freshEnd = chunk + bytes * count;
        // Small chunks are not worth a helper's wake-up.
        g_pool.preparedTo = bytes * count >= kPrepareFrom ? chunk : g_pool.freshEnd;
        if (bytes * count * 2 <= kChunkBytesMax) g_pool.chunkBlocks = count * 2;
    }
    char* block = g_pool.fresh;
    g_pool.fresh += bytes;
    // Half a stretch or less prepared ahead of the blocks handed out: the next stretch.
    if (g_pool.preparedTo < g_pool.freshEnd &&
        reinterpret_cast<uintptr_t>(g_pool.preparedTo) <=
            reinterpret_cast<uintptr_t>(g_pool.fresh) + kPrepareStretch / 2) {
        const size_t stretch = std::min(kPrepareStretch,
                                        static_cast<size_t>(g_pool.freshEnd - g_pool.preparedTo));
        MemoryManager::PrepareAhead(g_pool.preparedTo, stretch);
        g_pool.preparedTo += stretch;
    }
    return block;
}

} // namespace

void* CInstance::operator new(size_t size) {
    constexpr size_t kAlign = alignof(RValue) > alignof(CInstance) ? alignof(RValue)
                                                                    : alignof(CInstance);
    size_t offset = (size + kAlign - 1) / kAlign * kAlign;
    int32_t count = QFObjectBase_InstanceSlotCount();
    size_t bytes = (offset + QFObjectBase_RoomBytes(count) + kAlign - 1) / kAlign * kAlign;
    void* block = kPooledBlocks ? TakeBlock(bytes) : ::operator new(bytes);
    g_newBlock = block;
    g_newBlockRoom = static_cast<char*>(block) + offset;
    g_newBlockSlotCount = count;
    return block;
}

void CInstance::operator delete(void* block) {
    if (block == nullptr) return;
    if (block == g_newBlock) g_newBlock = nullptr;
    if (!kPooledBlocks) {
        ::operator delete(block);
    } else if (InPoolChunk(block)) {
        *static_cast<void**>(block) = g_pool.free;
        g_pool.free = block;
    }
}

// ---- Construction ----------------------------------------------------------------------------

CInstance::CInstance(float x0, float y0, int32_t id0, int32_t objectIndex0, bool joinLists)
    : QFObjectBase(TakeBlockRoom(this), QFObjectBase_InstanceSlotCount(), VALUE_UNSET) {
    // The fields start at their defaults (above in the class); the object change touches
    // none of those it does not set itself.
    creationStamp = Stage_Counter;
    AssignObject(objectIndex0, joinLists);
    x = x0;
    y = y0;
    id = id0;
    xstart = xprevious = x0;
    ystart = yprevious = y0;
    tableSlot = ObjectTable_Add(this);
    if (Object_ModelOn) AddBuiltinAccessors(this);
    isInstance = 1;
    objectClass = 1;
}

CInstance::~CInstance() {
    LeaveGame();
    ObjectTable_Remove(this);
    if (extra != nullptr) RecordFreeList<InstanceExtra>::Shared().Release(extra);
}

const InstanceExtra CInstance::kExtraDefaults{};

InstanceExtra& CInstance::MakeExtra() {
    extra = RecordFreeList<InstanceExtra>::Shared().Make();
    return *extra;
}

namespace {
// Whether every field holds its default, reals compared by their bits (a -0 is kept).
bool IsDefault(const InstanceExtra& e) {
    const InstanceExtra d{};
    auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    for (int32_t i = 0; i < kAlarmCount; ++i)
        if (e.alarm[i] != d.alarm[i]) return false;
    return same(e.friction, d.friction) && same(e.gravity, d.gravity) &&
           same(e.gravityDirection, d.gravityDirection) && e.pathIndex == d.pathIndex &&
           same(e.pathPosition, d.pathPosition) &&
           same(e.pathPositionPrevious, d.pathPositionPrevious) && same(e.pathScale, d.pathScale) && same(e.pathSpeed, d.pathSpeed) &&
           same(e.pathOrientation, d.pathOrientation) && e.pathEndAction == d.pathEndAction &&
           same(e.pathXStart, d.pathXStart) && same(e.pathYStart, d.pathYStart) &&
           e.timelineIndex == d.timelineIndex &&
           same(e.timelinePrevPosition, d.timelinePrevPosition) &&
           same(e.timelinePosition, d.timelinePosition) &&
           same(e.timelineSpeed, d.timelineSpeed) && e.timelineLoop == d.timelineLoop &&
           e.mouseOverState == d.mouseOverState && e.creationCode == d.creationCode &&
           e.pendingOldObject == d.pendingOldObject;
}
} // namespace

void CInstance::SetPathSpeed(float speed) { Instance_SetExtra(this, &InstanceExtra::pathSpeed, speed); }

void CInstance::SetExtra(const InstanceExtra& values) {
    if (extra == nullptr && IsDefault(values)) return;
    ExtraForWrite() = values;
}

void CInstance::LeaveGame() {
    // Only a record still in the object table is followed: a copy that never joined the
    // lists may outlive its object's record (carried instances at exit).
    if (joinedLists && object != nullptr && Object_Find(objectIndex) == object)
        object->RemoveInstance(this);
    // An object change still pending: the instance is still listed under its old object.
    CObject* pendingOldObject = Extra().pendingOldObject;
    if (joinedLists && pendingOldObject != nullptr && pendingOldObject != object)
        pendingOldObject->RemoveInstance(this);
    joinedLists = false;
    object = nullptr;
    if (pendingOldObject != nullptr) extra->pendingOldObject = nullptr;
    PhysicsObject_Release(this);
    if (skeleton != nullptr) SkeletonInstance_Free(skeleton);
    skeleton = nullptr;
}

void Instance_Dispose(CInstance* instance) {
    if (instance == nullptr) return;
    if (!Object_ModelOn) {
        delete instance;
        return;
    }
    instance->LeaveGame();
    instance->marked = false; // counted among the marked ones no longer
    instance->isInstance = 2;
}

// ---- Setters ---------------------------------------------------------------------------------

void CInstance::MarkBoxDirty() {
    if (!bboxDirty) CollisionIndex_NoteBoxChange(this);
    bboxDirty = true;
}

void CInstance::SetPosition(float nx, float ny) {
    if (nx == x && ny == y) return;
    x = nx;
    y = ny;
    MarkBoxDirty();
}

void CInstance::SetImageXScale(float scale) {
    if (scale == imageXScale) return;
    imageXScale = scale;
    MarkBoxDirty();
}

void CInstance::SetImageYScale(float scale) {
    if (scale == imageYScale) return;
    imageYScale = scale;
    MarkBoxDirty();
}

void CInstance::SetImageAngle(float angle) {
    if (angle == imageAngle) return;
    imageAngle = angle;
    MarkBoxDirty();
}

void CInstance::SetMaskIndex(int32_t index) {
    if (index == maskIndex) return;
    maskIndex = index;
    MarkBoxDirty();
}

void CInstance::SetSpriteIndex(int32_t index) {
    spriteIndex = index;
    int32_t frames = 0;
    if (const CSprite* sprite = Sprite_Data(index)) {
        frames = sprite->frameCount;
        if (skeleton != nullptr) SkeletonInstance_Free(skeleton);
        skeleton = nullptr;
        GetSkeletonInstance();
    }
    MarkBoxDirty();
    if (static_cast<int64_t>(std::trunc(imageIndex)) >= frames) imageIndex = 0;
}

int32_t CInstance::GetAlarm(int32_t index) const {
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(kAlarmCount) ? Extra().alarm[index]
                                                                            : -1;
}

void CInstance::SetAlarm(int32_t index, int32_t value) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kAlarmCount)) return;
    if (extra == nullptr && value == -1) return; // the default: no record for it
    ExtraForWrite().alarm[index] = value;
}

void CInstance::SetPathPosition(float position) {
    Instance_SetExtra(this, &InstanceExtra::pathPosition,
                      position < 0 ? 0.0f : position > 1 ? 1.0f : position);
}

void CInstance::SetPathPositionPrevious(float position) {
    Instance_SetExtra(this, &InstanceExtra::pathPositionPrevious,
                      position < 0 ? 0.0f : position > 1 ? 1.0f : position);
}

// ---- Sprite and skeleton -----------------------------------------------------------------

int32_t CInstance::GetImageNumber() {
    const CSprite* sprite = Sprite_Data(spriteIndex);
    if (sprite == nullptr) return 0;
    if (sprite->kind != SPRITE_KIND_SKELETON) return sprite->frameCount;
    const SkeletonInstance* state = GetSkeletonInstance();
    double seconds = state != nullptr && state->animation != nullptr ? state->animation->duration : 0;
    double roomSpeed = Run_Room != nullptr ? Run_Room->speed : 30;
    return static_cast<int32_t>(seconds * roomSpeed + 0.5);
}

SkeletonInstance* CInstance::GetSkeletonInstance() {
    const CSprite* sprite = Sprite_Data(spriteIndex);
    if (skeleton == nullptr && sprite != nullptr && sprite->kind == SPRITE_KIND_SKELETON)
        skeleton = SkeletonInstance_Create(sprite->skeletonData);
    return skeleton;
}

// ---- Object ----------------------------------------------------------------------------------

void CInstance::AssignObject(int32_t index, bool joinLists) {
    if (object != nullptr) {
        object->RemoveInstance(this);
        object = nullptr;
    }
    objectIndex = index == -1 ? 0 : index;
    CObject* record = Object_Find(index);
    if (record == nullptr) return;
    object = record;
    if (joinLists) record->AddInstance(this);
    maskIndex = record->maskIndex;
    depth = static_cast<float>(record->depth);
    solid = (record->flags & kObjectSolid) != 0;
    visible = (record->flags & kObjectVisible) != 0;
    persistent = (record->flags & kObjectPersistent) != 0;
    SetSpriteIndex(record->spriteIndex);
    MarkBoxDirty();
}

void CInstance::SetObjectIndex(int32_t index) {
    AddPending(&Instance_ChangedObjectList, this);
    objectIndex = index;
    if (Extra().pendingOldObject == nullptr) Instance_SetExtra(this, &InstanceExtra::pendingOldObject, object);
    object = Object_Find(index);
    if (object == nullptr) return;
    maskIndex = object->maskIndex;
    depth = static_cast<float>(object->depth);
    solid = (object->flags & kObjectSolid) != 0;
    visible = (object->flags & kObjectVisible) != 0;
    persistent = (object->flags & kObjectPersistent) != 0;
    SetSpriteIndex(object->spriteIndex);
    AddPending(&Instance_DepthChangedList, this);
    PhysicsObject_Release(this);
    if (object->usesPhysics) CreatePhysicsBody(Run_Room);
    MarkBoxDirty();
}

void CInstance::ApplyObjectChange() {
    if (CObject* old = Extra().pendingOldObject) {
        old->RemoveInstance(this);
        extra->pendingOldObject = nullptr;
    }
    if (object != nullptr) object->AddInstance(this);
    if (!deactivated && Run_Room != nullptr) {
        InstanceList_Remove(&Run_Room->active, this);
        InstanceList_AddSorted(&Run_Room->active, this);
    }
}

// ---- Physics ---------------------------------------------------------------------------------

void CInstance::CreatePhysicsBody(CRoom* room) {
    if (object == nullptr || !object->usesPhysics || !Sprite_Exists(spriteIndex) ||
        room == nullptr || room->physicsWorld == nullptr)
        return;
    CPhysicsWorld* world = room->physicsWorld;
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    const float k = world->scale;
    const float* points = object->points;
    const int32_t count = object->pointCount;
    float offsetX = 0, offsetY = 0;
    char text[512];
    switch (object->shape) {
    case 0: { // circle: point 0 the centre, point 1 on the rim
        if (count < 2) {
            // Without the rim point the circle has no radius: no body is built.
            std::snprintf(text, sizeof(text), "Corrupt shape data for %s\n",
                          Object_GetName(objectIndex));
            RuntimeError_Show(text, false);
            PhysicsFixture_Delete(fixture->id);
            return;
        }
        float m = imageXScale;
        if (std::fabs(imageXScale - imageYScale) >= 0.0001f) {
            std::snprintf(text, sizeof(text),
                          "Image scale for physics object using circle collision should not vary "
                          "across axes: %s\n",
                          Object_GetName(objectIndex));
            RuntimeError_Show(text, false);
            m = 1;
        }
        fixture->SetCircleShape(points[2] * k * m);
        offsetX = -points[0] * m;
        offsetY = -points[1] * m;
        break;
    }
    default: // 1 box, 2 polygon
        fixture->SetPolygonShape();
        if (imageXScale * imageYScale < 0) {
            for (int32_t i = count - 1; i >= 0; --i)
                PhysicsFixture_AddPoint(fixture, points[2 * i] * k * imageXScale,
                                        points[2 * i + 1] * k * imageYScale);
        } else {
            for (int32_t i = 0; i < count; ++i)
                PhysicsFixture_AddPoint(fixture, points[2 * i] * k * imageXScale,
                                        points[2 * i + 1] * k * imageYScale);
        }
        break;
    }
    fixture->angularDamping = object->angularDamping;
    fixture->linearDamping = object->linearDamping;
    fixture->SetSensor(object->sensor);
    fixture->SetCollisionGroup(static_cast<int16_t>(object->collisionGroup));
    fixture->SetDensity(object->density);
    fixture->SetRestitution(object->restitution);
    fixture->SetFriction(object->friction);
    fixture->awake = object->awake;
    if (object->kinematic) fixture->kinematic = true;
    PhysicsWorld_BindFixture(world, fixture, this, offsetX, offsetY);
    PhysicsFixture_Delete(fixture->id);
}

void CInstance::RebuildPhysicsBody(CRoom* room) {
    PhysicsObject_Release(this);
    if (object != nullptr && object->usesPhysics) CreatePhysicsBody(room);
}

// ---- Room lists ------------------------------------------------------------------------------

namespace {

// Links `instance` into `list` right after `after`, or at the front when `after` is null.
void LinkAfter(InstanceList* list, CInstance* after, CInstance* instance) {
    CollisionIndex_NoteRoomListChange();
    instance->previous = after;
    instance->next = after != nullptr ? after->next : list->first;
    if (instance->next != nullptr)
        instance->next->previous = instance;
    else
        list->last = instance;
    if (after != nullptr)
        after->next = instance;
    else
        list->first = instance;
}

// Rebuilds the depth index of a list in ascending order without NaN depths.
void IndexDepths(InstanceList* list) {
    list->depthTails.clear();
    for (CInstance* i = list->first; i != nullptr; i = i->next)
        list->depthTails[i->sortDepth] = i;
    list->indexed = true;
}

// The walk of the rule itself: in front of the first instance whose sort depth is greater.
void AddByWalk(InstanceList* list, CInstance* instance) {
    CInstance* before = list->first;
    while (before != nullptr && !(before->sortDepth > instance->depth))
        before = before->next;
    LinkAfter(list, before != nullptr ? before->previous : list->last, instance);
}

} // namespace

CInstance* InstanceList_AddSorted(InstanceList* list, CInstance* instance) {
    ++list->count;
    instance->sortDepth = instance->depth;
    float depth = instance->depth;
    if (std::isnan(depth) || list->nanCount > 0) {
        if (std::isnan(depth)) ++list->nanCount;
        list->depthTails.clear();
        list->indexed = false;
        AddByWalk(list, instance);
        return instance;
    }
    if (!list->indexed) IndexDepths(list);
    // The first instance of greater depth follows the last one of this depth or, when
    // there is none, the last one of the nearest smaller depth.
    auto group = list->depthTails.lower_bound(depth);
    if (group != list->depthTails.end() && !(depth < group->first)) {
        LinkAfter(list, group->second, instance);
        group->second = instance;
        return instance;
    }
    CInstance* after = group == list->depthTails.begin() ? nullptr : std::prev(group)->second;
    LinkAfter(list, after, instance);
    list->depthTails.emplace_hint(group, depth, instance);
    return instance;
}

bool InstanceList_Remove(InstanceList* list, CInstance* instance) {
    // An instance that is not linked into this list leaves it unchanged.
    if (instance->previous == nullptr && instance->next == nullptr && list->first != instance)
        return true;
    CollisionIndex_NoteRoomListChange();
    if (std::isnan(instance->sortDepth)) {
        if (list->nanCount > 0) --list->nanCount;
    } else if (list->indexed) {
        auto group = list->depthTails.find(instance->sortDepth);
        if (group != list->depthTails.end() && group->second == instance) {
            CInstance* previous = instance->previous;
            if (previous != nullptr && previous->sortDepth == instance->sortDepth)
                group->second = previous;
            else
                list->depthTails.erase(group);
        }
    }
    if (instance->previous != nullptr)
        instance->previous->next = instance->next;
    else if (list->first == instance)
        list->first = instance->next;
    if (instance->next != nullptr)
        instance->next->previous = instance->previous;
    else if (list->last == instance)
        list->last = instance->previous;
    instance->next = instance->previous = nullptr;
    --list->count;
    return true;
}

double Instance_DegToRad(double degrees) {
    constexpr double kPi32 = 3.1415927410125732; // pi rounded to a 32-bit float
    return degrees * kPi32 / 180.0;
}
