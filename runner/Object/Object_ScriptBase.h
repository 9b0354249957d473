// The script object behind every instance, the global object and the plain objects and
// scopes of the script object model: an array of value slots (slot n holds user variable
// n), a list of further named properties, a collector stamp and a slot in ObjectTable.
//
// Plain objects are recycled through a free list with their slot arrays; instances are
// deleted instead. The collector marks from the global object and every other store of
// values (the rooms' instances, the data structures, ...) and frees every unmarked
// ObjectTable slot. Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;
class CVariableList;

// The script object model is on (game-data header info flag 0x8000; clear by default).
extern bool Object_ModelOn;
struct RVariable;

class CInstanceBase {
  public:
    virtual ~CInstanceBase() = default;
};

class QFObjectBase : public CInstanceBase {
  public:
    // `count` slots (none for count <= 0), each of kind `kind` with a zero payload; an
    // empty property list; no ObjectTable slot yet.
    QFObjectBase(int32_t count, uint32_t kind);
    // The same with the property list and the slots in `room`, QFObjectBase_RoomBytes(count)
    // bytes that the caller owns and that outlive the object (an instance's own block); the
    // slots' bytes are counted as in use by the tracked allocator while the object holds
    // them. Such slots never grow. Null room: as above.
    QFObjectBase(void* room, int32_t count, uint32_t kind);
    // Releases the slots, frees the slot array, deletes the property list.
    ~QFObjectBase() override;
    QFObjectBase(const QFObjectBase&) = delete;
    QFObjectBase& operator=(const QFObjectBase&) = delete;

    // The internal property "[[Extensible]]": absent means true, else its payload read as
    // a real is compared with 0.
    bool IsExtensible();
    // The slot of user variable `name` (global names for the global object, instance
    // names otherwise) when it lies within the slots, else the property of that name,
    // created when missing. An internal property's name (Object_IsInternalName) always
    // gives the property.
    RValue* FindOrAddVariable(const char* name);

    // Property setters: nothing on a non-extensible object; otherwise the property's old
    // value is released, the new one stored and its flags word set to `attributes`.
    void AddObject(const char* name, QFObjectBase* object, uint32_t attributes);
    void AddBool(const char* name, bool value, uint32_t attributes);
    void AddInt(const char* name, int64_t value, uint32_t attributes);
    void AddReal(const char* name, double value, uint32_t attributes);
    void AddString(const char* name, const char* text, uint32_t attributes);
    void AddPointer(const char* name, void* pointer, uint32_t attributes);
    void AddNull(const char* name, uint32_t attributes);
    // A copy by the copy rule (strings and arrays gain a reference).
    void AddValue(const char* name, const RValue* value, uint32_t attributes);

    RValue* slots = nullptr;          // own-variable slots; slot n holds user variable n
    QFObjectBase* freeLink = nullptr; // next free object while on the free list
    QFObjectBase* outerScope = nullptr;
    int32_t slotCount = 0;
    int32_t slotCapacity = 0;
    CVariableList* properties = nullptr;
    uint32_t collectorStamp = 0;
    int32_t tableSlot = -1; // slot in ObjectTable, -1 when none
    // 1 for a CInstance of the game; 2 for one the game destroyed that the script object
    // model keeps for the script objects holding it, until the collector frees it
    // (Instance_Dispose); 0 for every other object.
    int32_t isInstance = 0;
    // The object class of the script object model: 0 a plain object, 1 a game instance, 2 an
    // accessor pair (slot 0 the getter, slot 1 the setter).
    int16_t objectClass = 0;
    bool inRoom = false; // the property list and the slots live in the caller's room
};

// Whether a self or other handed to code or a built-in is a game instance, rather than a
// plain script object that the object model runs code for (or null). Read through the base,
// which both kinds are: a plain object must never be used as a CInstance.
inline bool Object_IsInstance(const CInstance* self) {
    return self != nullptr && reinterpret_cast<const QFObjectBase*>(self)->isInstance == 1;
}
// What a self or other that is not null and no instance of the game is, for the run-time
// errors of the built-ins that refuse it: "a script object, not an instance", or "an instance
// that was destroyed" (kept for the script objects that still hold it).
inline const char* Object_NotInstanceText(const CInstance* self) {
    return reinterpret_cast<const QFObjectBase*>(self)->isInstance == 2
               ? "an instance that was destroyed"
               : "a script object, not an instance";
}

// Whether `name` is one of the runner's internal property names: longer than two characters
// and beginning with two opening square brackets ("[[Prototype]]", "[[Call_Cpp]]", ...).
// Game code can neither make, read, write nor delete such a property; the runner alone
// stores them.
inline bool Object_IsInternalName(const char* name) {
    return name != nullptr && name[0] == '[' && name[1] == '[' && name[2] != '\0';
}

// Bytes of room that QFObjectBase(room, count, kind) takes: the property list, then the
// slots (room aligned for a value).
size_t QFObjectBase_RoomBytes(int32_t count);

// A plain script object of `count` slots of kind `kind`: the head of the free list (its
// slot array grown when too small) or a new object; it takes an ObjectTable slot.
QFObjectBase* QFObjectBase_Alloc(int32_t count, uint32_t kind = VALUE_UNSET);
// Gives back the ObjectTable slot; an instance is then deleted. A plain object has its
// slots released and its properties cleared and goes onto the free list.
void QFObjectBase_Free(QFObjectBase* object);
// Deletes every object waiting on the free list (restart of the run).
void QFObjectBase_PurgeFreeList();
// Number of objects on the free list.
int32_t QFObjectBase_FreeListCount();
// The collector's mark step: marks the object (buffer[table slot] := 1 when the slot lies
// below `length`) and, once per pass, everything it holds: the objects and accessor pairs in
// its slots and in the keys and values of its properties, the elements of the arrays there
// (nested arrays too), and a scope's outer scope (not an instance's). Cycles end at the
// stamps (an object's and an array's), and no depth of nesting takes nested calls.
void QFObjectBase_Mark(QFObjectBase* object, uint8_t* buffer, int32_t length);
// The same mark for what `count` values hold (a store of values that is no script object).
void QFObjectBase_MarkValues(const RValue* values, int32_t count, uint8_t* buffer,
                             int32_t length);
// Whether a value holds anything the mark follows: an object, an accessor pair, an array.
inline bool QFObjectBase_HoldsMarked(const RValue& value) {
    const uint32_t kind = value.Kind();
    return kind == VALUE_OBJECT || kind == VALUE_ACCESSOR || kind == VALUE_ARRAY;
}

// The copy rule of the property setters and of instance copies: kind word and flags of the
// source; reals, bools and int64s their 8 bytes, strings and arrays a new reference (an
// array without owner takes `destination` as owner), pointers, objects, int32s and
// iterators their pointer word, other kinds nothing more. `destination` is not released.
void QFObjectBase_CopySlot(RValue* destination, const RValue* source);

// Number of instance-variable slots a new instance or object gets (set when variables are
// bound).
int32_t QFObjectBase_InstanceSlotCount();
void QFObjectBase_SetInstanceSlotCount(int32_t count);

// The table of live script objects: one slot per object, instances included.
struct ObjectTableRecord {
    QFObjectBase** slots = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t nextSearch = 0;
};
extern ObjectTableRecord ObjectTable;
// Zeroed storage for 128 objects (Run_InitGlobals); freed and zeroed at exit.
void ObjectTable_Init();
void ObjectTable_Shutdown();
// Stores the object in the first empty slot from the next-search slot on (growing the
// table by half when full); returns the slot.
int32_t ObjectTable_Add(QFObjectBase* object);
// Empties the object's slot (count - 1, next search := the slot, table slot := -1).
void ObjectTable_Remove(QFObjectBase* object);

// Frees every destroyed instance that the object model kept (Instance_Dispose) and the
// collector has not freed yet: the end of the run, when no code runs any more.
void Object_FreeDestroyedInstances();

// The collector's pass number (raised once per collection).
extern uint32_t GC_PassNumber;
// Collects script objects when the script object model is on: marks from the global object
// and every other store that can hold a value (Object_MarkHolders); with `object` given,
// answers whether it is unmarked (nothing freed), else frees every unmarked ObjectTable slot
// and returns false. While code runs (Object_CodeInProgress) nothing is marked or freed and
// the answer is false.
bool Object_CollectGarbage(QFObjectBase* object);
// Whether the frame's collection is due (Run_Step collects only then): the object table has
// grown since the last collection by 256 objects, or by a quarter of what that collection
// kept when that is more. Collecting less often frees the same objects later (nothing the
// game can reach is ever freed, and an object unreachable once stays so), and keeps the cost
// of the whole trace, which reads every value every holder holds, off most frames.
bool Object_CollectionDue();
// Every frame's collection is due whatever the growth: set from the environment variable
// QF_COLLECT_EVERY_FRAME=1 when the object table is made (tests that need every frame's
// collection, to find a holder the mark misses at once, set it).
extern bool Object_CollectEveryFrame;
// The collector's roots besides the global object (Object_ScriptBaseHolders.cpp): the
// instances of every room (the running one, kept and made ones, the rooms of the table)
// and the carried ones, destroyed instances through whatever holds them, every data
// structure of the six kinds, the debugger's instance for watches, and, while a game is
// loaded (the global object exists), the standard objects, the scope chain's head, the
// thrown value and the objects that live for-in iterators walk.
void Object_MarkHolders(uint8_t* buffer, int32_t length);
// Whether interpreted code, or a native call of the object model, is running: its value
// stacks and arguments may then hold references that no store the collector reads holds.
bool Object_CodeInProgress();

// Advances an iterator over a CVariableList {current entry, bucket, bucket end}: follows
// the current entry's chain, and at a chain's end moves to the next bucket that has one;
// null at the end. Start with {nullptr, -1, 64, list}.
struct VariableIterator {
    RVariable* current;
    int32_t bucket;
    int32_t bucketEnd;
    const CVariableList* list;
};
RVariable* VariableIterator_Next(VariableIterator* iterator);
