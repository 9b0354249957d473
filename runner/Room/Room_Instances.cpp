// Instances of the running room: creating one with the next id, deleting, removing the
// marked ones and applying (de)activations between event stages.
#include "Room/Room_Class.h"

#include "Object/Object_Class.h"
#include "Room/Room_Layer.h"
#include "Room/Room_Table.h"
#include "Run/Run_CollisionIndex.h"

#include <initializer_list>
#include <vector>

namespace {

bool ListHolds(const InstanceList& list, const CInstance* instance) {
    for (const CInstance* i = list.first; i != nullptr; i = i->next)
        if (i == instance) return true;
    return false;
}

// Off its layer, out of the id hash, unlinked from `list`, disposed of (deleted, or kept
// for the script objects that may hold it: Instance_Dispose); it leaves its objects' lists
// either way. The caller has taken it out of the pending lists.
void DeleteForgotten(InstanceList* list, CInstance* instance) {
    Layer_DetachInstance(instance);
    InstanceHash_Delete(instance->id, instance);
    InstanceList_Remove(list, instance);
    Instance_Dispose(instance);
}

// As DeleteForgotten, out of the pending lists first.
void DeleteFromList(InstanceList* list, CInstance* instance) {
    InstancePending_Forget(instance);
    DeleteForgotten(list, instance);
}

void DeleteAll(InstanceList* list) {
    while (list->first != nullptr)
        DeleteFromList(list, list->first);
}

void AppendToList(InstanceList* list, CInstance* instance) {
    CollisionIndex_NoteRoomListChange();
    instance->previous = list->last;
    instance->next = nullptr;
    if (list->last != nullptr)
        list->last->next = instance;
    else
        list->first = instance;
    list->last = instance;
    ++list->count;
}

} // namespace

CInstance* CRoom::AddInstance(float x, float y, int32_t objectIndex) {
    auto* instance = new CInstance(x, y, ++Room_InstanceIdCounter, objectIndex, true);
    instance->CreatePhysicsBody(this);
    InstanceList_AddSorted(&active, instance);
    InstanceHash_Insert(instance->id, instance);
    Layer_AttachInstance(instance);
    return instance;
}

void CRoom::DeleteInstance(CInstance* instance) {
    if (instance == nullptr) return;
    // The flag alone does not tell the list: a deactivation waits for the next pass.
    bool inactive = instance->deactivated && ListHolds(deactivated, instance);
    DeleteFromList(inactive ? &deactivated : &active, instance);
}

// Every step of a removal is constant-time or one pass for all of them together (the
// pending lists), so that a frame destroying n instances costs O(n) whatever their order.
void CRoom::RemoveMarkedInstances() {
    if (InstanceMark::Live() == 0) return; // no instance is marked: the walk would find none
    static std::vector<CInstance*> marked; // kept between calls for its capacity
    marked.clear();
    for (InstanceList* list : {&active, &deactivated})
        for (CInstance* instance = list->first; instance != nullptr; instance = instance->next)
            if (instance->marked) marked.push_back(instance);
    if (marked.empty()) return;
    InstancePending_ForgetAll(marked.data(), marked.size());
    for (InstanceList* list : {&active, &deactivated}) {
        for (CInstance* instance = list->first; instance != nullptr;) {
            CInstance* next = instance->next;
            if (instance->marked) DeleteForgotten(list, instance);
            instance = next;
        }
    }
    marked.clear();
}

void CRoom::ApplyActivationChanges() {
    for (CInstance* instance = deactivated.first; instance != nullptr;) {
        CInstance* next = instance->next;
        if (!instance->deactivated) {
            InstanceList_Remove(&deactivated, instance);
            InstanceList_AddSorted(&active, instance);
            if (instance->object != nullptr) instance->object->AddInstance(instance);
        }
        instance = next;
    }
    for (CInstance* instance = active.first; instance != nullptr;) {
        CInstance* next = instance->next;
        if (instance->deactivated) {
            InstanceList_Remove(&active, instance);
            AppendToList(&deactivated, instance);
            if (instance->object != nullptr) instance->object->RemoveInstance(instance);
        }
        instance = next;
    }
}

void CRoom::WithdrawInstances() {
    for (InstanceList* list : {&active, &deactivated}) {
        for (CInstance* instance = list->first; instance != nullptr; instance = instance->next) {
            InstancePending_Forget(instance);
            InstanceHash_Delete(instance->id, instance);
            instance->marked = true;
        }
    }
}

void CRoom::DeleteActiveInstances() {
    DeleteAll(&active);
}

void CRoom::DeleteDeactivatedInstances() {
    DeleteAll(&deactivated);
}
