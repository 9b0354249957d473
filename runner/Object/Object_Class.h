// Objects: the resource instances are made from, read from the OBJT chunk into the object
// table, each with its event tables by type and subtype.
//
// This module holds the object record, the object table, the chunk reader and each
// object's two instance lists (own; own and descendants'). Event lookup and dispatch are
// Object_Event, the per-event object lists Object_Lists. Main thread only.
#pragma once

#include <cstdint>

class CCode;
class CInstance;

// One event of an object: the code that runs it (owned) and a name text that marks an
// event loaded with code (the empty text); an event whose name is null counts as absent.
class CEvent {
  public:
    CEvent() = default;
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Reads the action list of an OBJT event record (the part after its subtype, at
    // `offset` in the game data): the code index is word 8 of the first action record.
    // False when the list or the record does not lie inside the game data.
    bool Load(uint32_t offset);
    // Nothing to prepare for native code.
    bool Compile() { return true; }
    // Runs the code on (self, other) with argument_relative false around it (the code's
    // result is discarded); the code runner's result (Object_Event.cpp).
    bool Execute(CInstance* self, CInstance* other);

    CCode* code = nullptr;
    const char* name = nullptr;
};

// Instance lists are doubly linked {first, last, count}; nodes come from the tracked
// allocator and do not own their instances. A long list that loses an instance gains an
// index from instance to node (Object_Class.cpp), so that removals stay constant-time
// whatever their order; it changes nothing of the list's order.
struct ObjectInstanceNode {
    ObjectInstanceNode* next;
    ObjectInstanceNode* previous;
    CInstance* instance;
};
struct ObjectInstanceIndex;
// A new list version, never given before (the collision index rebuilds what it keeps for a
// list whose version changed).
uint64_t ObjectInstanceList_NewVersion();
struct ObjectInstanceList {
    ObjectInstanceNode* first = nullptr;
    ObjectInstanceNode* last = nullptr;
    int32_t count = 0;
    ObjectInstanceIndex* index = nullptr; // owned; freed with the list's nodes
    uint64_t version = ObjectInstanceList_NewVersion(); // new at each node added or taken
};

constexpr int kEventTypeCount = 12;
constexpr uint32_t kObjectSolid = 1;
constexpr uint32_t kObjectVisible = 2;
constexpr uint32_t kObjectPersistent = 4;

class CObject {
  public:
    // A new record: visible, not solid, not persistent, no sprite, parent or mask.
    explicit CObject(int32_t index);
    ~CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Resets the record and reads the OBJT entry at `offset` in the game data; false when
    // the entry or one of its lists does not lie inside the game data.
    bool Load(uint32_t offset);
    // Resets to a new record's state, deleting every event and emptying the lists.
    void Free();
    // Compiles every event (sets event_type and event_number around each).
    bool Prepare();
    // Keeps a copy of the text (no name for null or empty).
    void SetName(const char* text);
    // Frees the old name and keeps `text` itself (a tracked block, or null).
    void TakeName(char* text);

    // Appends the instance to the own list, then to the family list of this object and of
    // every ancestor.
    void AddInstance(CInstance* instance);
    // Removes the instance's first node from the own list and from the family lists of
    // this object and every ancestor.
    void RemoveInstance(CInstance* instance);
    // The family lists alone: the instance's first node out of (a node appended to) the family
    // list of this object and of every ancestor. Its own list keeps it where it stands, for a
    // parent change (an event stage may be walking that list).
    void LeaveFamilyLists(CInstance* instance);
    void JoinFamilyLists(CInstance* instance);
    // True when `index` is the parent's index, or the parent's parent's, and so on (the
    // object itself does not count).
    bool IsDescendantOf(int32_t index) const;
    // The object's own event with code (no parents), or null. A negative subtype or a type
    // above 11 is the fatal error "Invalid event argument".
    CEvent* GetOwnEvent(int32_t type, int32_t subtype) const;
    // True when the object or an ancestor has the event with code (no argument check).
    bool HasEvent(int32_t type, int32_t subtype) const;
    // Gives the object `event` (owned from now on) as its own event (type, subtype), in place
    // of any it had (objects made at run time; tests). Type within 0-11, subtype not negative.
    void SetOwnEvent(int32_t type, int32_t subtype, CEvent* event);

    uint32_t flags = kObjectVisible; // kObjectSolid | kObjectVisible | kObjectPersistent
    int32_t spriteIndex = -1;
    int32_t depth = 0;
    int32_t parentIndex = -1;
    int32_t maskIndex = -1; // -1: the sprite is the mask
    char* name = nullptr;
    int32_t index;
    // Physics properties.
    bool usesPhysics = false;
    bool sensor = false;
    int32_t shape = 0; // 0 circle, 1 box, 2 polygon
    int32_t collisionGroup = 0;
    float density = 0;
    float restitution = 0;
    float linearDamping = 0;
    float angularDamping = 0;
    float friction = 0;
    bool awake = false;
    bool kinematic = false;
    int32_t pointCount = 0;
    float* points = nullptr; // pointCount {x, y} pairs
    CObject* parent = nullptr;
    struct EventTable {
        int32_t count = 0;
        CEvent** events = nullptr; // by subtype, null where there is none
    } eventTables[kEventTypeCount];
    ObjectInstanceList instances;       // instances of this object
    ObjectInstanceList familyInstances; // instances of this object and its descendants
};

// The number of object indices handed out (slots may be empty).
extern int32_t Object_Count;
// Counts the changes that can make an object's event lookup find something else: a record
// put in the table or freed (its events go with it) and a parent index set outside a
// load. A lookup kept under one count holds while the count is the same (Object_Event).
extern uint64_t Object_EventGeneration;

// Creates the empty table (512 buckets); done before the game data is read.
void Object_InitAll();
// The OBJT chunk reader: one record per non-empty entry, then the parents linked.
bool Object_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Prints "Preparing %d objects:" and each object, prepares it; links parents again.
bool Object_Prepare();
// Frees every record and the table.
void Object_FreeAll();

// A new record under index Object_Count named "__newobject" and the index; returns it.
int32_t Object_Add();
// Removes the index from the table and frees its record; Object_Count is unchanged.
void Object_Delete(int32_t index);
// Empties both instance lists of every object (nodes only; the instances stay alive).
void Object_ClearInstanceLists();
// Links every record whose parent index is 0..99999 and names an object to its parent.
void Object_LinkParents();

// The record of an index, or null.
CObject* Object_Find(int32_t index);
bool Object_Exists(int32_t index);
// The name, or "<undefined>" when the index has no record.
const char* Object_GetName(int32_t index);
// The first record in table order with that exact name, else -1.
int32_t Object_FindByName(const char* name);

// Walking parents stops after this many steps, so a parent cycle cannot hang a walk.
int32_t Object_ParentWalkLimit();
