#include "Room/Room_Main.h"

#include "Particle/Particle_Effect.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Object/Object_ScriptBase.h"
#include "Code/Code_Variable.h"
#include "IO/IO_Input.h"
#include "IO/IO_VirtualKey.h"
#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layer.h"
#include "Room/Room_Table.h"
#include "Run/Run_Globals.h"
#include "Run/Run_Main.h"

namespace {

constexpr int32_t kCarryCapacity = 10;
constexpr int32_t kOtherGameStart = 2;
constexpr int32_t kOtherGameEnd = 3;
constexpr int32_t kOtherRoomStart = 4;
constexpr int32_t kOtherRoomEnd = 5;

CInstance* FindInList(const InstanceList& list, int32_t id) {
    for (CInstance* i = list.first; i != nullptr; i = i->next)
        if (i->id == id) return i;
    return nullptr;
}

void RunCode(CInstance* self, CCode* code, int flags) {
    RValue result = RValue_Undefined();
    Code_ExecuteChecked(self, self, code, &result, flags);
    RValue_Release(result);
}

// The persistent instances carried from the room that ended, in carry order: one that the
// room copy re-created from its placement (same id) takes the carried state; any other is
// made anew. Each is marked as carried; the carried copies are deleted.
void BringCarriedInstances(CRoom* room) {
    for (int32_t i = 0; i < Room_Carry.count; ++i) {
        auto* carried = static_cast<CInstance*>(Room_Carry.items[i]);
        CInstance* instance = FindInList(room->active, carried->id);
        if (instance != nullptr) {
            CInstance::Assign(instance, carried, true);
            if (instance->object != nullptr && instance->object->usesPhysics)
                instance->RebuildPhysicsBody(room);
        } else {
            instance = new CInstance(carried->x, carried->y, carried->id, carried->objectIndex, false);
            CInstance::Assign(instance, carried, true);
            if (instance->object != nullptr && instance->object->usesPhysics)
                instance->RebuildPhysicsBody(room);
            InstanceList_AddSorted(&room->active, instance);
            InstanceHash_Insert(instance->id, instance);
            Layer_AttachInstance(instance);
        }
        instance->carriedOver = true;
        delete carried;
    }
    PtrList_Free(&Room_Carry);
}

// Create event, then instance creation code, for every instance still to start.
void StartCreatedInstances(CRoom* room) {
    for (int32_t i = 0; i < room->creationCount; ++i) {
        CInstance* instance = Instance_Find(room->creationList[i]);
        if (instance == nullptr || instance->marked) continue;
        if (instance->carriedOver) {
            instance->carriedOver = false;
            continue;
        }
        Instance_PerformCreateEvent(instance);
        if (CCode* code = instance->Extra().creationCode) RunCode(instance, code, 1);
        instance->createPerformed = true;
    }
    room->ClearCreationList();
}

// The room's creation code, with a temporary instance (id 0, object 0, at 0,0) as self and
// other, so that the instance built-ins and variables it uses act on an instance. With the
// script object model on, the code's global names still reach the global object through the
// scope chain (its head, the global object, is left as it is). Afterwards the instance
// leaves the lists of pending changes and is disposed of: deleted, or, under the object
// model, where the code may have kept it as this, kept as a destroyed instance until the
// collector finds it unheld (Instance_Dispose).
void RunRoomCreationCode(CRoom* room) {
    auto* temporary = new CInstance(0, 0, 0, 0, false);
    RunCode(temporary, room->creationCode, 0);
    InstancePending_Forget(temporary);
    Instance_Dispose(temporary);
}

// Copies of the persistent instances go to the carry list; the instances are marked.
void CarryPersistentInstances(CRoom* room) {
    RoomCarry_Clear();
    PtrList_Free(&Room_Carry);
    PtrList_Init(&Room_Carry, kCarryCapacity);
    for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
        if (instance->marked || instance->deactivated || !instance->persistent) continue;
        auto* copy = new CInstance(instance->x, instance->y, instance->id, instance->objectIndex, false);
        CInstance::Assign(copy, instance, false);
        PtrList_AddUnique(&Room_Carry, copy);
        instance->marked = true;
    }
}

} // namespace

void Room_Start(int32_t index, bool firstRoom) {
    New_Room = -1;
    if (firstRoom) IO_Clear();
    if (index < 0) return;
    if (RoomArray.count < index + 1) RoomArray_SetLength(&RoomArray, index + 1);
    Run_RoomIndex = index;
    CRoom* room = RoomArray.items[index];
    const bool kept = room != nullptr;
    if (kept) {
        for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
            if (instance->object != nullptr) instance->object->AddInstance(instance);
            InstanceHash_Insert(instance->id, instance);
        }
    } else {
        room = new CRoom;
        RoomArray.items[index] = room;
        Run_Room = room;
        room->Assign(Room_Data(index), true);
    }
    Run_Room = room;
    Effect_Clear();

    Room_BuildLayers(room);
    BringCarriedInstances(room);
    if (!kept) StartCreatedInstances(room);
    room->RemoveMarkedInstances();
    Room_Carry.count = 0;

    if (firstRoom) {
        PerformEventAll(EVENT_OTHER, kOtherGameStart);
        room->RemoveMarkedInstances();
    }
    if (!kept && room->creationCode != nullptr) {
        RunRoomCreationCode(room);
        if (Runner_Options.headless) Runner_ExitProcess(0);
    }
    PerformEventAll(EVENT_OTHER, kOtherRoomStart);
    room->RemoveMarkedInstances();
}

void Room_End(bool gameEnding) {
    Layer_ClearAll();
    CRoom* room = Run_Room;
    if (room == nullptr) return;

    room->RemoveMarkedInstances();
    int32_t requested = New_Room;
    New_Room = -1;
    PerformEventAll(EVENT_OTHER, kOtherRoomEnd);
    room->RemoveMarkedInstances();
    if (gameEnding) {
        PerformEventAll(EVENT_OTHER, kOtherGameEnd);
        room->RemoveMarkedInstances();
    }
    New_Room = requested;

    VirtualKey_DeleteAll();

    CarryPersistentInstances(room);
    room->RemoveMarkedInstances();

    if (room->persistent) {
        for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
            if (instance->marked || instance->deactivated || instance->persistent) continue;
            if (instance->object != nullptr) instance->object->RemoveInstance(instance);
            Layer_DetachInstance(instance);
            InstanceHash_Delete(instance->id, instance);
        }
    } else {
        for (int32_t i = 0; i < RoomArray.count; ++i)
            if (RoomArray.items[i] == room) RoomArray.items[i] = nullptr;
        delete room;
        Run_Room = nullptr;
    }
    Instance_ActivationChangedList.count = 0;
}

void Room_Goto(int32_t index) {
    Room_End(false);
    Room_Start(index, false);
}
