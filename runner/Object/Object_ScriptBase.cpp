#include "Object/Object_ScriptBase.h"

#include "Code/Code_Array.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Javascript/JS_Object.h"
#include "Platform/MemoryManager.h"
#include "Variable/Variable_List.h"
#include "host/system/system.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

ObjectTableRecord ObjectTable;
uint32_t GC_PassNumber = 0;
bool Object_ModelOn = false;
bool Object_CollectEveryFrame = false;

namespace {

constexpr int32_t kObjectTableInitialCapacity = 128;

// The frame's collection waits until the table holds this many objects more than the last
// collection left, or a quarter more when that is more.
constexpr int32_t kCollectionGrowth = 256;
int32_t g_keptByLastCollection = 0;

int32_t g_instanceSlotCount = 0;
QFObjectBase* g_freeList = nullptr;
int32_t g_freeCount = 0;

RValue* AllocSlots(int32_t count) {
    return static_cast<RValue*>(
        MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(count), "Object_Class", 0, true));
}

// The release rule for one slot: strings and arrays by reference count (an array whose
// owner is this slot loses its owner), an owned pointer deleted; left undefined.
void ReleaseSlot(RValue& slot) {
    if (slot.Kind() == VALUE_ARRAY && slot.pRefArray != nullptr && slot.pRefArray->owner == &slot)
        slot.pRefArray->owner = nullptr;
    RValue_Release(slot);
}

// One mark pass's work still to do: the objects it has marked whose slots and properties
// it has not looked at yet, and the arrays it has reached whose elements it has not. The
// pass works them from these lists rather than by nested calls, so that a chain of objects
// or arrays a million long is marked without a million nested calls; the lists keep their
// capacity from one collection to the next.
struct MarkWork {
    uint8_t* buffer = nullptr;
    int32_t length = 0;
    std::vector<QFObjectBase*> objects;
    std::vector<RefArray*> arrays;
};
MarkWork g_mark;

// Stamps and marks the object and lists it for its held values; nothing when this pass has
// reached it already. Its slots are asked of memory now: the pass reads them when it takes
// the object from the list, and an object holding many (an instance's accessor pairs) lists
// them all before it reads the first.
void ReachObject(QFObjectBase* object) {
    if (object->collectorStamp >= GC_PassNumber) return;
    object->collectorStamp = GC_PassNumber;
    if (object->tableSlot >= 0 && object->tableSlot < g_mark.length)
        g_mark.buffer[object->tableSlot] = 1;
    __builtin_prefetch(object->slots);
    g_mark.objects.push_back(object);
}

void ReachArray(RefArray* array) {
    if (array->collectorStamp >= GC_PassNumber) return;
    array->collectorStamp = GC_PassNumber;
    if (array->rowCount > 0) g_mark.arrays.push_back(array);
}

// What one value holds for the collector: the object of an object value or an accessor
// pair, and an array with everything its elements hold. Every other kind holds nothing
// that the collector frees (strings and arrays go by their reference counts).
inline void Reach(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_OBJECT:
    case VALUE_ACCESSOR:
        if (value.pObj != nullptr) ReachObject(value.pObj);
        break;
    case VALUE_ARRAY:
        if (value.pRefArray != nullptr) ReachArray(value.pRefArray);
        break;
    default:
        break;
    }
}

void ReachAll(const RValue* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        Reach(values[i]);
}

// Everything `object` holds: its slots, the keys and values of its properties, and, for a
// scope of the object model (never an instance), the scope it is nested in, which code
// run under it still reads. An instance's outer scope is only the chain's head of the run
// it was self of (left behind after it), never one it holds.
void ReachHeld(const QFObjectBase* object) {
    ReachAll(object->slots, object->slotCount);
    if (object->isInstance == 0 && object->outerScope != nullptr) ReachObject(object->outerScope);
    if (object->properties == nullptr || object->properties->count == 0) return;
    for (int32_t b = 0; b < CVariableList::kBucketCount; ++b)
        for (RVariable* entry = object->properties->Head(b); entry != nullptr;
             entry = entry->bucketLink) {
            Reach(entry->key);
            Reach(entry->value);
        }
}

// Works the lists until the pass has looked at everything it reached.
void Drain() {
    while (!g_mark.objects.empty() || !g_mark.arrays.empty()) {
        if (!g_mark.arrays.empty()) {
            const RefArray* array = g_mark.arrays.back();
            g_mark.arrays.pop_back();
            for (int32_t r = 0; r < array->rowCount; ++r)
                ReachAll(array->rows[r].items, array->rows[r].length);
            continue;
        }
        const QFObjectBase* object = g_mark.objects.back();
        g_mark.objects.pop_back();
        ReachHeld(object);
    }
}

void BeginMarks(uint8_t* buffer, int32_t length) {
    g_mark.buffer = buffer;
    g_mark.length = buffer != nullptr ? length : 0;
}

} // namespace

void QFObjectBase_CopySlot(RValue* destination, const RValue* source) {
    destination->kind = source->kind;
    destination->flags = source->flags;
    switch (source->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT64:
        destination->v64 = source->v64;
        break;
    case VALUE_STRING:
        destination->pRefString = source->pRefString;
        if (destination->pRefString != nullptr) ++destination->pRefString->refCount;
        break;
    case VALUE_ARRAY:
        destination->pRefArray = source->pRefArray;
        if (destination->pRefArray != nullptr) {
            ++destination->pRefArray->refCount;
            if (destination->pRefArray->owner == nullptr)
                destination->pRefArray->owner = destination;
        }
        break;
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_ITERATOR:
        destination->ptr = source->ptr;
        break;
    default:
        break;
    }
}

// ---- The record ----------------------------------------------------------------------------

QFObjectBase::QFObjectBase(int32_t count, uint32_t kind) : QFObjectBase(nullptr, count, kind) {}

namespace {
constexpr size_t kListRoom =
    (sizeof(CVariableList) + alignof(RValue) - 1) / alignof(RValue) * alignof(RValue);
} // namespace

size_t QFObjectBase_RoomBytes(int32_t count) {
    return kListRoom + (count > 0 ? sizeof(RValue) * static_cast<size_t>(count) : 0);
}

QFObjectBase::QFObjectBase(void* room, int32_t count, uint32_t kind) {
    if (room == nullptr) {
        properties = new CVariableList;
        if (count <= 0) return;
        slots = AllocSlots(count);
    } else {
        inRoom = true;
        properties = new (room) CVariableList;
        if (count <= 0) return;
        slots = reinterpret_cast<RValue*>(static_cast<char*>(room) + kListRoom);
        MemoryManager::CountInUse(static_cast<int32_t>(sizeof(RValue)) * count);
    }
    slotCount = count;
    slotCapacity = count;
    // Each slot written once, whole: a zero payload and flags, and the kind.
    for (int32_t i = 0; i < count; ++i) {
        slots[i].v64 = 0;
        slots[i].flags = 0;
        slots[i].kind = kind;
    }
}

QFObjectBase::~QFObjectBase() {
    // An object deleted directly (the interpreter's locals, for one) still holds its table
    // slot; giving it back keeps the collector from visiting a freed object.
    if (tableSlot >= 0) ObjectTable_Remove(this);
    for (int32_t i = 0; i < slotCount; ++i)
        ReleaseSlot(slots[i]);
    if (!inRoom) {
        MemoryManager::Free(slots);
        delete properties;
    } else {
        if (slots != nullptr)
            MemoryManager::CountInUse(-static_cast<int32_t>(sizeof(RValue)) * slotCapacity);
        properties->~CVariableList();
    }
    slots = nullptr;
    properties = nullptr;
    slotCount = 0;
}

bool QFObjectBase::IsExtensible() {
    RValue value;
    value.v64 = 0;
    value.flags = 0;
    value.kind = VALUE_UNSET;
    JS_GetProperty(this, &value, "[[Extensible]]");
    if (value.Kind() == VALUE_UNSET) return true;
    bool extensible = value.val != 0;
    RValue_Release(value);
    return extensible;
}

RValue* QFObjectBase::FindOrAddVariable(const char* name) {
    // An internal property is always a named one, whatever the game's variables are named
    // (the lookups find it only there).
    int32_t slot = Object_IsInternalName(name) ? -1
                   : this == Global_Object     ? Code_Variable_FindGlobal(name)
                                               : Code_Variable_FindInstance(name);
    if (slot != -1 && slot < slotCount) return &slots[slot];
    RVariable* entry = properties->Find(name);
    if (entry == nullptr) entry = properties->Add(RVariable_NewByName(name));
    return &entry->value;
}

#define QF_PROPERTY_SETTER(NAME, PARAMS, STORE)                                                    \
    void QFObjectBase::NAME PARAMS {                                                               \
        if (!IsExtensible()) return;                                                               \
        RValue* property = FindOrAddVariable(name);                                                \
        ReleaseSlot(*property);                                                                    \
        STORE;                                                                                     \
        property->flags = attributes;                                                              \
    }

QF_PROPERTY_SETTER(AddObject, (const char* name, QFObjectBase* object, uint32_t attributes),
                   (property->pObj = object, property->kind = VALUE_OBJECT))
QF_PROPERTY_SETTER(AddBool, (const char* name, bool value, uint32_t attributes),
                   (*property = RValue_Real(value ? 1.0 : 0.0)))
QF_PROPERTY_SETTER(AddInt, (const char* name, int64_t value, uint32_t attributes),
                   (*property = RValue_Real(static_cast<double>(value))))
QF_PROPERTY_SETTER(AddReal, (const char* name, double value, uint32_t attributes),
                   (*property = RValue_Real(value)))
QF_PROPERTY_SETTER(AddString, (const char* name, const char* text, uint32_t attributes),
                   String_MakeValue(property, text))
QF_PROPERTY_SETTER(AddPointer, (const char* name, void* pointer, uint32_t attributes),
                   (property->ptr = pointer, property->kind = VALUE_PTR))
QF_PROPERTY_SETTER(AddNull, (const char* name, uint32_t attributes),
                   (*property = RValue_OfKind(VALUE_NULL)))
QF_PROPERTY_SETTER(AddValue, (const char* name, const RValue* value, uint32_t attributes),
                   QFObjectBase_CopySlot(property, value))

#undef QF_PROPERTY_SETTER

// ---- Allocation and the free list ----------------------------------------------------------

QFObjectBase* QFObjectBase_Alloc(int32_t count, uint32_t kind) {
    QFObjectBase* object = g_freeList;
    if (object != nullptr) {
        ++Variable_SlotRevision;
        g_freeList = object->freeLink;
        object->freeLink = nullptr;
        --g_freeCount;
        if (count > object->slotCapacity) {
            object->slots = static_cast<RValue*>(MemoryManager::ReAlloc(
                object->slots, sizeof(RValue) * static_cast<size_t>(count), "Object_Class", 0));
            // The added slots come zero-filled (a real 0): undefined, as released slots are.
            for (int32_t i = object->slotCapacity; i < count; ++i)
                RValue_SetReleased(object->slots[i]);
            object->slotCapacity = count;
        }
        object->slotCount = count > 0 ? count : 0;
        if (kind != VALUE_UNDEFINED)
            for (int32_t i = 0; i < object->slotCount; ++i)
                object->slots[i].kind = kind;
    } else {
        object = new QFObjectBase(count, kind);
    }
    object->tableSlot = ObjectTable_Add(object);
    return object;
}

void QFObjectBase_Free(QFObjectBase* object) {
    if (object == nullptr) return;
    ObjectTable_Remove(object);
    if (object->isInstance != 0) {
        delete object;
        return;
    }
    // The whole capacity: slots beyond the count of an earlier life hold undefined.
    for (int32_t i = 0; i < object->slotCapacity; ++i)
        ReleaseSlot(object->slots[i]);
    if (object->properties != nullptr && object->properties->count > 0) object->properties->Clear();
    object->outerScope = nullptr;
    object->objectClass = 0;
    object->freeLink = g_freeList;
    g_freeList = object;
    ++g_freeCount;
}

void QFObjectBase_PurgeFreeList() {
    while (g_freeList != nullptr) {
        QFObjectBase* next = g_freeList->freeLink;
        g_freeList->slotCount = g_freeList->slotCapacity;
        delete g_freeList;
        g_freeList = next;
    }
    g_freeCount = 0;
}

int32_t QFObjectBase_FreeListCount() {
    return g_freeCount;
}

void QFObjectBase_Mark(QFObjectBase* object, uint8_t* buffer, int32_t length) {
    if (object == nullptr) return;
    BeginMarks(buffer, length);
    ReachObject(object);
    Drain();
}

void QFObjectBase_MarkValues(const RValue* values, int32_t count, uint8_t* buffer,
                             int32_t length) {
    if (values == nullptr || count <= 0) return;
    BeginMarks(buffer, length);
    ReachAll(values, count);
    Drain();
}

int32_t QFObjectBase_InstanceSlotCount() {
    return g_instanceSlotCount;
}
void QFObjectBase_SetInstanceSlotCount(int32_t count) {
    g_instanceSlotCount = count;
}

// ---- ObjectTable -----------------------------------------------------------------------------

void ObjectTable_Init() {
    ObjectTable_Shutdown();
    std::string every;
    Object_CollectEveryFrame = System_GetEnv("QF_COLLECT_EVERY_FRAME", &every) && every == "1";
    ObjectTable.slots = static_cast<QFObjectBase**>(MemoryManager::Alloc(
        sizeof(QFObjectBase*) * kObjectTableInitialCapacity, __FILE__, __LINE__, true));
    ObjectTable.capacity = kObjectTableInitialCapacity;
}

void ObjectTable_Shutdown() {
    MemoryManager::Free(ObjectTable.slots);
    ObjectTable = ObjectTableRecord{};
}

int32_t ObjectTable_Add(QFObjectBase* object) {
    ObjectTableRecord& t = ObjectTable;
    if (t.slots == nullptr) ObjectTable_Init();
    if (t.count >= t.capacity) {
        int32_t capacity = t.capacity * 3 / 2;
        // ReAlloc zero-fills the new slots.
        t.slots = static_cast<QFObjectBase**>(MemoryManager::ReAlloc(
            t.slots, sizeof(QFObjectBase*) * static_cast<size_t>(capacity), __FILE__, __LINE__));
        t.capacity = capacity;
    }
    int32_t slot = t.nextSearch < t.capacity ? t.nextSearch : 0;
    while (t.slots[slot] != nullptr)
        slot = slot + 1 < t.capacity ? slot + 1 : 0;
    t.slots[slot] = object;
    ++t.count;
    t.nextSearch = slot;
    return slot;
}

void ObjectTable_Remove(QFObjectBase* object) {
    int32_t slot = object->tableSlot;
    // The table may already be gone at process exit; an object then has nothing to give back.
    if (slot >= 0 && slot < ObjectTable.capacity && ObjectTable.slots[slot] == object) {
        ObjectTable.slots[slot] = nullptr;
        --ObjectTable.count;
        ObjectTable.nextSearch = slot;
    }
    object->tableSlot = -1;
}

// ---- The collector -------------------------------------------------------------------------

bool Object_CollectGarbage(QFObjectBase* object) {
    if (!Object_ModelOn) return false;
    // Code in progress may hold the only reference to an object in its value stack, which
    // the collector cannot read: a collection asked for then frees nothing (the frame's
    // start and the run's end, where the runner collects, run no code).
    if (Object_CodeInProgress()) return false;
    ++GC_PassNumber;
    int32_t length = ObjectTable.capacity;
    auto* marks = static_cast<uint8_t*>(MemoryManager::Alloc(
        static_cast<size_t>(length > 0 ? length : 1), __FILE__, __LINE__, true));
    // From the global object, then from every other store a game can keep a value in.
    if (Global_Object != nullptr) QFObjectBase_Mark(Global_Object, marks, length);
    Object_MarkHolders(marks, length);
    bool result = false;
    if (object != nullptr) {
        result =
            object->tableSlot >= 0 && object->tableSlot < length && marks[object->tableSlot] == 0;
    } else {
        for (int32_t slot = 0; slot < length && slot < ObjectTable.capacity; ++slot)
            if (ObjectTable.slots[slot] != nullptr && marks[slot] == 0)
                QFObjectBase_Free(ObjectTable.slots[slot]);
        g_keptByLastCollection = ObjectTable.count;
    }
    MemoryManager::Free(marks);
    return result;
}

bool Object_CollectionDue() {
    if (Object_CollectEveryFrame) return true;
    const int32_t grown = ObjectTable.count - g_keptByLastCollection;
    return grown >= std::max(kCollectionGrowth, g_keptByLastCollection / 4);
}

void Object_FreeDestroyedInstances() {
    for (int32_t slot = 0; slot < ObjectTable.capacity; ++slot) {
        QFObjectBase* object = ObjectTable.slots != nullptr ? ObjectTable.slots[slot] : nullptr;
        if (object != nullptr && object->isInstance == 2) QFObjectBase_Free(object);
    }
}

// ---- Property iteration ----------------------------------------------------------------------

RVariable* VariableIterator_Next(VariableIterator* iterator) {
    if (iterator->current != nullptr) iterator->current = iterator->current->bucketLink;
    while (iterator->current == nullptr && ++iterator->bucket < iterator->bucketEnd)
        iterator->current = iterator->list->Head(iterator->bucket);
    return iterator->current;
}
