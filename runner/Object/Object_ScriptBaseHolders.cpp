// The collector's roots besides the global object: every store outside the script objects in
// which a game can keep a value, marked through QFObjectBase_Mark and QFObjectBase_MarkValues
// (which follow what the values hold: objects, accessor pairs, arrays and their elements).
//
// Stores that need nothing here: the interpreter's value stacks, locals and arguments, and
// the with-blocks' lists, live only while code runs, when the collector does not run
// (Object_CodeInProgress); buffers, surfaces, files and the other resources hold bytes, never
// values; constants hold reals and texts. The maps of asynchronous events and the lists and
// maps of decoded JSON texts are data structures like the game's own.
#include "Object/Object_ScriptBase.h"

#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Code/VM_Handlers.h"
#include "Debug/Debug_Remote.h"
#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Standard.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_Globals.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"

#include <algorithm>
#include <bit>

namespace {

// The instances of a room's two lists (each instance marks its own variables).
void MarkRoom(const CRoom* room, uint8_t* buffer, int32_t length) {
    if (room == nullptr) return;
    for (CInstance* i = room->active.first; i != nullptr; i = i->next)
        QFObjectBase_Mark(i, buffer, length);
    for (CInstance* i = room->deactivated.first; i != nullptr; i = i->next)
        QFObjectBase_Mark(i, buffer, length);
}

void MarkRooms(const RoomList& rooms, uint8_t* buffer, int32_t length) {
    for (int32_t r = 0; r < rooms.count; ++r)
        if (rooms.items[r] != Run_Room) MarkRoom(rooms.items[r], buffer, length);
}

// A map's keys and values: those of its dense form, or those of every node its pool has
// carved (a node given back holds undefined, so the pool is walked whole, a chunk at a time,
// rather than the buckets, most of which a small map leaves empty).
void MarkMap(const CDS_Map* map, uint8_t* buffer, int32_t length) {
    const Hash& table = map->Table();
    if (table.count == 0) return;
    if (table.denseOn) {
        for (uint32_t k = 0; k < table.denseUsed; ++k)
            if (table.DenseHolds(k) && QFObjectBase_HoldsMarked(table.dense[k]))
                QFObjectBase_MarkValues(&table.dense[k], 1, buffer, length);
        return;
    }
    table.pool.ForEachRun([&](const CDS_MapNode* node, uint32_t count) {
        for (; count-- > 0; ++node) {
            if (QFObjectBase_HoldsMarked(node->entry.key))
                QFObjectBase_MarkValues(&node->entry.key, 1, buffer, length);
            if (QFObjectBase_HoldsMarked(node->entry.value))
                QFObjectBase_MarkValues(&node->entry.value, 1, buffer, length);
        }
    });
}

// Every live container of the six kinds: a container is reached by its handle, a number
// any code can name, so each is a root for as long as it exists.
void MarkDataStructures(uint8_t* buffer, int32_t length) {
    for (int32_t h = 0; h < DS_ListTable.count; ++h)
        if (const CDS_List* list = DS_ListTable.slots[h]; list != nullptr && list->Size() > 0)
            QFObjectBase_MarkValues(list->GetItem(0), list->Size(), buffer, length);
    for (int32_t h = 0; h < DS_MapTable.count; ++h)
        if (const CDS_Map* map = DS_MapTable.slots[h]) MarkMap(map, buffer, length);
    for (int32_t h = 0; h < DS_GridTable.count; ++h)
        if (const CDS_Grid* grid = DS_GridTable.slots[h]; grid != nullptr && grid->Contains(0, 0))
            QFObjectBase_MarkValues(grid->Cell(0, 0), grid->Width() * grid->Height(), buffer,
                                    length);
    for (int32_t h = 0; h < DS_StackTable.count; ++h)
        if (const CDS_Stack* stack = DS_StackTable.slots[h])
            QFObjectBase_MarkValues(stack->Items(), stack->Size(), buffer, length);
    for (int32_t h = 0; h < DS_QueueTable.count; ++h)
        if (const CDS_Queue* queue = DS_QueueTable.slots[h]; queue != nullptr && !queue->Empty())
            QFObjectBase_MarkValues(queue->Slots() + queue->HeadIndex(), queue->Size(), buffer,
                                    length);
    for (int32_t h = 0; h < DS_PriorityTable.count; ++h)
        if (const CDS_Priority* queue = DS_PriorityTable.slots[h]) {
            QFObjectBase_MarkValues(queue->Values(), queue->Size(), buffer, length);
            QFObjectBase_MarkValues(queue->Priorities(), queue->Size(), buffer, length);
        }
}

// What the object model's set-up and the interpreter keep beside the global object: the
// standard objects (a new object's prototype comes from them, whatever the game has done to
// the global names that lead to them), the scope chain's head, the value thrown last and the
// objects that live for-in iterators walk (an iterator may be kept in any store).
void MarkModelRoots(uint8_t* buffer, int32_t length) {
    const JS_StandardObjects& s = JS_Standard;
    for (QFObjectBase* object :
         {s.objectPrototype, s.functionPrototype, s.arrayPrototype, s.arrayConstructor,
          s.booleanPrototype, s.stringPrototype, s.numberPrototype, s.regExpPrototype,
          s.datePrototype, s.errorPrototype, s.evalErrorPrototype, s.rangeErrorPrototype,
          s.referenceErrorPrototype, s.syntaxErrorPrototype, s.typeErrorPrototype,
          s.uriErrorPrototype, JS_Roots.vt, VM_ScopeHead})
        QFObjectBase_Mark(object, buffer, length);
    QFObjectBase_MarkValues(&JS_Roots.objectConstructor, 1, buffer, length);
    QFObjectBase_MarkValues(&VM_ExceptionValue, 1, buffer, length);
    JS_MarkForInIterators(buffer, length);
}

} // namespace

bool Object_CodeInProgress() {
    return VM_CurrentFrame != nullptr || VM_TotalDepth > 0;
}

void Object_MarkHolders(uint8_t* buffer, int32_t length) {
    // Every instance: the running room's, a kept persistent room's, a room made by code
    // (room_add, room_duplicate, room_assign), the rooms of the table, and the persistent
    // ones carried between two rooms. A destroyed instance is kept while any of these, or a
    // data structure, holds it.
    MarkRoom(Run_Room, buffer, length);
    MarkRooms(RoomArray, buffer, length);
    MarkRooms(Room_Table, buffer, length);
    for (int32_t c = 0; c < Room_Carry.count; ++c)
        QFObjectBase_Mark(static_cast<CInstance*>(Room_Carry.items[c]), buffer, length);
    QFObjectBase_Mark(Debug_SpareInstance(), buffer, length);
    MarkDataStructures(buffer, length);
    // The model's own roots belong to the game loaded: once its global object is gone (the
    // end of the run), the objects they name are the game's garbage like any other.
    if (Global_Object != nullptr) MarkModelRoots(buffer, length);
}
