// Instances: every moving or drawn thing of the running game. A CInstance is made from an
// object resource at a position of the current room and is at the same time a script
// object (its QFObjectBase part holds one slot per instance variable of the game).
//
// This module holds the record with its defaults (what few instances use out of line, in an
// InstanceExtra made at its first write), the setters and what they recompute (motion
// components, bounding box), alarms, paths, the object change, the physics body,
// the tables that find and order instances (the instance-id hash, the room lists, the
// pending lists) and, in Object_InstanceSave.cpp, the saved-game record and the copy.
// Main thread only.
#pragma once

#include "Base/Common.h"
#include "Object/Object_ScriptBase.h"

#include <cstddef>
#include <cstdint>
#include <map>

class CCode;
class CInstance;
class CObject;
class CRoom;
class IBuffer;
struct CPhysicsObject;
struct LayerElement;
struct SkeletonInstance;

// The stage stamp: a process-wide counter that only grows. An instance records its value
// when it is made; each event stage takes the value as its stamp, adds 1 and skips the
// instances whose recorded value is greater.
extern uint64_t Stage_Counter;

// Number of alarms of an instance.
constexpr int kAlarmCount = 12;

// Path end actions.
enum : int32_t {
    PATH_END_STOP = 0,
    PATH_END_RESTART = 1,
    PATH_END_CONTINUE = 2,
    PATH_END_REVERSE = 3,
};

// A room instance list {first, last, count}, linked through CInstance::next / previous;
// a room's active list is kept in ascending sort-depth order.
//
// `InstanceList_AddSorted` and `InstanceList_Remove` also keep, for an active list, the
// last instance of each sort depth (`depthTails`), so that an insertion finds its place in
// logarithmic time in the number of distinct depths instead of walking the list. While the
// list holds an instance of NaN sort depth the order is not a total one: the index is
// dropped and insertions walk the list, and it is rebuilt once no NaN is left. Lists linked
// by hand (deactivated lists) leave the index empty and unused.
struct InstanceList {
    CInstance* first = nullptr;
    CInstance* last = nullptr;
    int32_t count = 0;
    std::map<float, CInstance*> depthTails; // sort depth -> last instance of that depth
    int32_t nanCount = 0;                   // listed instances whose sort depth is NaN
    bool indexed = false;                   // depthTails describes the list
};

// An instance's removal mark: reads and is set as a bool, and keeps the number of live
// instances that carry it, so that the removal of marked instances can skip its walk over
// the room when there are none (every mark site sets it through here: instance destroy, the
// persistent carry-over, a saved record read or an instance assigned). Main thread only.
class InstanceMark {
  public:
    InstanceMark() = default;
    ~InstanceMark() {
        if (m_on) --s_live;
    }
    InstanceMark(const InstanceMark&) = delete;
    InstanceMark& operator=(const InstanceMark& other) { return *this = static_cast<bool>(other); }
    InstanceMark& operator=(bool on) {
        s_live += static_cast<int64_t>(on) - static_cast<int64_t>(m_on);
        m_on = on;
        return *this;
    }
    operator bool() const { return m_on; }
    // Live instances that are marked (0: no instance anywhere waits for removal).
    static int64_t Live() { return s_live; }

  private:
    bool m_on = false;
    static inline int64_t s_live = 0;
};
static_assert(sizeof(InstanceMark) == 1, "the mark keeps the instance's layout");

// What few instances use, kept out of line (CInstance::extra): the alarms, friction and
// gravity, the path followed and its settings, a time line, the creation code of a room's
// instance, a pending object change and the mouse-over state. The record is made at the
// first write through CInstance::ExtraForWrite and kept until the instance goes; until then
// every field reads as its default here. 136 bytes an instance that has one, where the fields
// in line took 133 bytes of every instance.
struct InstanceExtra {
    int32_t alarm[kAlarmCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float friction = 0;
    float gravity = 0;
    float gravityDirection = 270;
    int32_t pathIndex = -1;
    float pathPosition = 0; // 0..1
    float pathPositionPrevious = 0;
    float pathScale = 1;
    float pathSpeed = 0;       // pixels per step, negative runs backwards
    float pathOrientation = 0; // degrees
    int32_t pathEndAction = PATH_END_STOP;
    float pathXStart = 0; // room position of the path's first point; read only while a path runs
    float pathYStart = 0;
    int32_t timelineIndex = -1;
    float timelinePrevPosition = 0;
    float timelinePosition = 0;
    float timelineSpeed = 1;
    bool timelineLoop = false;
    int32_t mouseOverState = 2;
    CCode* creationCode = nullptr; // not owned
    CObject* pendingOldObject = nullptr;
};

// Bounding box in room pixels; right and bottom inclusive.
struct InstanceBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class CInstance : public QFObjectBase {
  public:
    // An instance of `objectIndex` at (x, y) with `id`; `joinLists` joins the object's
    // instance lists. An index that names no object leaves the instance without object
    // record (-1 is stored as 0). Takes an ObjectTable slot.
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool joinLists);
    // Leaves the object's lists, releases the physics object and the skeleton state, gives
    // back the ObjectTable slot.
    ~CInstance() override;
    // The destructor's leaving of the object's lists, the physics object and the skeleton
    // state, the instance itself kept (Instance_Dispose).
    void LeaveGame();
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    // An instance made with new carries its slot array behind it in the same block (the
    // instance slot count at the time); the blocks come from a pool of chunks that is never
    // given back (each block from the heap under the address sanitizer). Instances made
    // elsewhere (on the stack) take a tracked slot array as other objects do.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    // ---- Setters: each compares first, so an unchanged value dirties nothing ----
    void SetPosition(float x, float y);
    void SetImageXScale(float scale);
    void SetImageYScale(float scale);
    void SetImageAngle(float angle);
    void SetMaskIndex(int32_t index);
    // sprite_index := index; frees / remakes the skeleton state for a skeleton sprite;
    // image_index := 0 when its whole part is not below the new frame count.
    void SetSpriteIndex(int32_t index);
    // Degrees, brought into 0 <= d < 360; hspeed and vspeed follow (always).
    void SetDirection(float direction);
    void SetSpeed(float speed);
    void SetHSpeed(float hspeed);
    void SetVSpeed(float vspeed);
    // Adds a motion of `speed` along `direction` (degrees) to hspeed / vspeed.
    void AddMotion(float direction, float speed);
    // Alarm i for 0 <= i <= 11; -1 (getter) or nothing (setter) for any other index.
    int32_t GetAlarm(int32_t index) const;
    void SetAlarm(int32_t index, int32_t value);
    // Clamped to 0..1.
    void SetPathPosition(float position);
    void SetPathPositionPrevious(float position);
    void SetPathSpeed(float speed);

    // ---- The rarely used state (InstanceExtra) ----
    // Its fields as they are: the defaults while the instance has no record.
    const InstanceExtra& Extra() const { return extra != nullptr ? *extra : kExtraDefaults; }
    // Its fields to change: the record, made now when the instance has none.
    InstanceExtra& ExtraForWrite() { return extra != nullptr ? *extra : MakeExtra(); }
    // All of its fields at once; an instance without a record makes none for the defaults.
    void SetExtra(const InstanceExtra& values);

    // ---- Recomputations ----
    // direction and speed from hspeed and vspeed (snapped); bbox dirty.
    void ComputeDirectionSpeed();
    // hspeed and vspeed from direction and speed (snapped); bbox dirty.
    void ComputeHVSpeed();
    // Once per step from the motion stage: friction toward 0 (never past it), then gravity.
    void ApplyFrictionGravity();
    // Recomputes the bounding box from the mask sprite, origin, scale and angle.
    void ComputeBoundingBox();
    // Sets the box stale; when it was current, the collision index hears of it (every
    // change of what the box is made from goes through here).
    void MarkBoxDirty();
    // The box, recomputed first when dirty.
    const InstanceBox& GetBoundingBox();

    // ---- Sprite, skeleton ----
    // Frame count of sprite_index (0 without sprite); a skeleton sprite gives its
    // animation's duration in frames at the room speed (30 without a room).
    int32_t GetImageNumber();
    // The skeleton state, made on first use for a skeleton sprite; null otherwise.
    SkeletonInstance* GetSkeletonInstance();

    // ---- Paths ----
    // Starts `path` (a negative index ends the path); end action as PATH_END_*.
    void StartPath(int32_t path, float speed, float scale, float orientation, bool relative,
                   int32_t endAction);
    // One step along the path; true when an end was reached with a non-zero speed.
    bool AdvancePath();

    // ---- Object ----
    // Leaves the current object's lists, takes the new object's mask, depth, flags and
    // sprite, and joins its lists when asked.
    void AssignObject(int32_t objectIndex, bool joinLists);
    // The instance_change core: fields at once, list membership at the pending pass.
    void SetObjectIndex(int32_t objectIndex);
    // The pending pass's half of an object change.
    void ApplyObjectChange();

    // ---- Physics ----
    // Builds the body in `room`'s physics world when the object uses physics.
    void CreatePhysicsBody(CRoom* room);
    // Destroys any body in `room`'s world and builds a new one.
    void RebuildPhysicsBody(CRoom* room);

    // ---- Collision tests (Run/Run_Collision.cpp) ----
    // Whether the instance's shape meets a point, the rectangle given by two corners in any
    // order, the ellipse inscribed in such a rectangle, or a segment (room pixels). The box
    // decides unless `prec` asks for pixel tests and the mask is precise; a marked instance
    // never meets anything.
    bool CollisionPoint(float px, float py, bool prec);
    bool CollisionRectangle(float x1, float y1, float x2, float y2, bool prec);
    bool CollisionEllipse(float x1, float y1, float x2, float y2, bool prec);
    bool CollisionLine(float x1, float y1, float x2, float y2, bool prec);

    // ---- Saved games and copies (Object_InstanceSave.cpp) ----
    // Appends the instance record (recomputing a dirty box first).
    void Serialise(IBuffer* buffer);
    // Reads a record into this instance; `joinLists` joins the object's lists unless the
    // record is deactivated.
    void Deserialise(IBuffer* buffer, bool joinLists);
    // Copies `source`'s state onto `destination`; strings and arrays of the own variables
    // are shared by reference count.
    static void Assign(CInstance* destination, const CInstance* source, bool joinLists);

    // ---- Fields ----
    // The fields that the frame's walks over every instance read (the animation walk, the
    // step events' walk, the motion stage, the draw walk) come first, so that with the base's
    // slot pointer they lie in the instance's first cache lines; the rest follow. Nothing
    // copies an instance's bytes as a block (saved records and copies go field by field),
    // so the order is free.
    bool bboxDirty = true;
    bool visible = false;
    bool solid = false;
    bool persistent = false;
    InstanceMark marked;      // destroyed, waiting for removal; never collides
    bool deactivated = false; // excluded from stages, tests and counts
    bool destroyPerformed = false;
    bool carriedOver = false; // came from the previous room with the persistent instances
    bool createPerformed = false;
    bool timelineRunning = false;
    // Has been put in an object's instance lists (CObject::AddInstance); an instance that never
    // was (a room creation code's stand-in, a carried copy) has no node to look for at its end.
    bool joinedLists = false;
    bool precise = false;
    bool inLayer = false;
    bool outsideRoom = false;
    int32_t objectIndex = 0;
    int32_t spriteIndex = -1;
    uint64_t creationStamp = 0;
    CInstance* next = nullptr;
    CInstance* previous = nullptr;
    CObject* object = nullptr; // null when the index names no object
    InstanceExtra* extra = nullptr; // owned; null while every field of it has its default
    float imageIndex = 0;
    float imageSpeed = 1;
    float x = 0;
    float y = 0;
    float xprevious = 0;
    float yprevious = 0;
    float hspeed = 0;
    float vspeed = 0; // y grows downwards
    float depth = 0;
    float imageXScale = 1;
    float imageYScale = 1;
    float imageAngle = 0; // degrees, counter-clockwise
    float imageAlpha = 1;
    uint32_t imageBlend = 0xFFFFFF; // 0x00BBGGRR
    // ---- The rest ----
    int32_t id = 0;
    int32_t maskIndex = -1; // -1: the sprite is the mask
    CPhysicsObject* physicsBody = nullptr;
    SkeletonInstance* skeleton = nullptr;
    float xstart = 0;
    float ystart = 0;
    float direction = 0; // degrees 0..360, counter-clockwise, 0 = right
    float speed = 0;     // pixels per step
    InstanceBox bbox;
    int32_t layerId = -1;
    float sortDepth = 0; // the depth under which the instance was last inserted
    LayerElement* layerElement = nullptr; // its element in layer `layerId` while inLayer

  private:
    static const InstanceExtra kExtraDefaults;
    InstanceExtra& MakeExtra();
};

// Stores `value` into a field of the instance's rarely used state; an instance without a
// record makes none when the value is the field's default (the same bytes).
template <typename T>
inline void Instance_SetExtra(CInstance* instance, T InstanceExtra::*field, T value) {
    if (instance->extra == nullptr &&
        __builtin_memcmp(&(instance->Extra().*field), &value, sizeof value) == 0)
        return;
    instance->ExtraForWrite().*field = value;
}

// The bytes from an instance's start that hold what the frame's walks read: the base's slot
// pointer and the first fields above, up to the image blend.
constexpr size_t kInstanceWalkedBytes = 184;

// Asks for the cache lines of an instance's walked bytes ahead of its turn in a walk whose
// work per instance is long enough to hide the wait (an event, a draw); null asks nothing.
// Only a hint: it reads and changes nothing.
inline void Instance_PrefetchWalked(const CInstance* instance) {
    if (instance == nullptr) return;
    const char* bytes = reinterpret_cast<const char*>(instance);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + 128);
    __builtin_prefetch(bytes + kInstanceWalkedBytes - 1);
}

// Inserts in front of the first instance of greater sort depth (equal depths keep their
// insertion order); the instance's sort depth := its depth. Returns the instance.
CInstance* InstanceList_AddSorted(InstanceList* list, CInstance* instance);
// Unlinks the instance from the list; true.
bool InstanceList_Remove(InstanceList* list, CInstance* instance);

// ---- The instance-id hash: 512 buckets, bucket = id AND 511 ----

// Makes the empty buckets (Run_InitGlobals); clears and frees them at exit.
void InstanceHash_Init();
void InstanceHash_Shutdown();
// Appends a node for id at the tail of its bucket.
void InstanceHash_Insert(int32_t id, CInstance* instance);
// Unlinks and frees the node of that id; false when there is none.
bool InstanceHash_Delete(int32_t id);
// Unlinks and frees the node of `instance` under its id; false when there is none. Ids grow
// as instances are made and nodes are appended, so a bucket's chain runs mostly in id
// order: the chain is searched from the end whose id is nearer (a shot destroyed soon after
// it was made lies near the tail of a chain of hundreds in a large room).
bool InstanceHash_Delete(int32_t id, const CInstance* instance);
// As Delete, then releases the instance: mode 1 deletes it, 2 frees its memory, 3 runs its
// destructor and frees it.
bool InstanceHash_Remove(int32_t id, int mode);
// Releases every node (last bucket first) and its instance by mode.
void InstanceHash_Clear(int mode);
// Iterator over the hash: from its bucket number on, the first non-empty bucket's first
// instance, or bucket -1 and null.
struct InstanceHashIterator {
    int32_t bucket = 0;
    void* node = nullptr;
};
CInstance* InstanceHash_First(InstanceHashIterator* iterator);
// The instance after the iterator's current one (in bucket order), or null at the end.
CInstance* InstanceHash_Next(InstanceHashIterator* iterator);
// The number of instances in the hash.
int32_t InstanceHash_Count();
// The instance of an id; null when absent or for a negative id.
CInstance* Instance_Find(int32_t id);
// Deletes every instance left in the hash, then clears it (shutdown).
void Instance_DeleteAll();
// The end of an instance the game is done with (out of its room, its layer, the id hash and
// the pending lists). Without the script object model it is deleted. With it, script objects
// may still hold it (the instance as this, kept in a variable): it leaves its object's lists,
// its physics object and its skeleton state, is no instance of the game any more
// (isInstance 2: the built-ins and built-in variables refuse it, its own variables stay
// readable), and the collector frees it once no script object holds it.
void Instance_Dispose(CInstance* instance);

// ---- Pending lists: appends skip an instance already listed (PtrList_AddUnique) ----

extern PtrList Instance_ChangedObjectList;
extern PtrList Instance_DepthChangedList;
extern PtrList Instance_ActivationChangedList;
// Room for 32 instances each, count 0 (Run_InitGlobals); storage freed at exit.
void InstancePending_Init();
void InstancePending_Shutdown();
// Takes an instance out of all three lists (it is being deleted).
void InstancePending_Forget(CInstance* instance);
// Takes `count` instances out of all three lists in one pass over each (they are being
// deleted together); the lists keep the order of what stays.
void InstancePending_ForgetAll(CInstance* const* instances, size_t count);

// Degrees to radians with the single-precision pi.
double Instance_DegToRad(double degrees);
