#include "Room/Room_Class.h"

#include "Object/Neighbour_Physics.h"
#include "Object/Object_Class.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Table.h"
#include <initializer_list>

CRoom* Run_Room = nullptr;

namespace {

// Unlinks and deletes one instance: out of the pending lists and the instance-id hash;
// the destructor takes it out of its objects' lists.
void DeleteInstance(InstanceList* list, CInstance* instance) {
    InstanceList_Remove(list, instance);
    InstancePending_Forget(instance);
    InstanceHash_Delete(instance->id);
    delete instance;
}

void DeleteAll(InstanceList* list) {
    while (list->first != nullptr)
        DeleteInstance(list, list->first);
}

} // namespace

CRoom::~CRoom() {
    Free();
}

CInstance* CRoom::AddInstance(float x, float y, int32_t objectIndex) {
    auto* instance = new CInstance(x, y, ++Room_InstanceIdCounter, objectIndex, true);
    instance->CreatePhysicsBody(this);
    InstanceList_AddSorted(&active, instance);
    InstanceHash_Insert(instance->id, instance);
    return instance;
}

void CRoom::RemoveMarkedInstances() {
    for (InstanceList* list : {&active, &deactivated}) {
        for (CInstance* instance = list->first; instance != nullptr;) {
            CInstance* next = instance->next;
            if (instance->marked) DeleteInstance(list, instance);
            instance = next;
        }
    }
}

void CRoom::ApplyActivationChanges() {
    CInstance* moved = nullptr; // instances leaving the deactivated list, linked by `next`
    for (CInstance* instance = deactivated.first; instance != nullptr;) {
        CInstance* next = instance->next;
        if (!instance->deactivated) {
            InstanceList_Remove(&deactivated, instance);
            instance->next = moved;
            moved = instance;
        }
        instance = next;
    }
    for (CInstance* instance = active.first; instance != nullptr;) {
        CInstance* next = instance->next;
        if (instance->deactivated) {
            InstanceList_Remove(&active, instance);
            if (instance->object != nullptr) instance->object->RemoveInstance(instance);
            instance->previous = deactivated.last;
            instance->next = nullptr;
            if (deactivated.last != nullptr)
                deactivated.last->next = instance;
            else
                deactivated.first = instance;
            deactivated.last = instance;
            ++deactivated.count;
        }
        instance = next;
    }
    // Reactivated instances go back in the order they stood in the deactivated list.
    CInstance* ordered = nullptr;
    while (moved != nullptr) {
        CInstance* next = moved->next;
        moved->next = ordered;
        ordered = moved;
        moved = next;
    }
    while (ordered != nullptr) {
        CInstance* next = ordered->next;
        InstanceList_AddSorted(&active, ordered);
        if (ordered->object != nullptr) ordered->object->AddInstance(ordered);
        ordered = next;
    }
}

void CRoom::DeleteActiveInstances() {
    DeleteAll(&active);
}
void CRoom::DeleteDeactivatedInstances() {
    DeleteAll(&deactivated);
}

void CRoom::Free() {
    DeleteActiveInstances();
    DeleteDeactivatedInstances();
    delete physicsWorld;
    physicsWorld = nullptr;
    MemoryManager::Free(caption);
    caption = nullptr;
}
