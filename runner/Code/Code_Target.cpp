/*
 * Turns a target number, which may be a special negative code, an object index or an instance id,
 * into instances, then reads or writes their variables or runs a with-statement over them. Reads
 * use the first match from FirstInstance, while writes go to every match that ForEachInstance
 * visits. A with-statement calls With_Begin, runs its body, repeats it while With_Next returns
 * true, and finishes with With_End. With_Begin copies its matches into a list owned by the record,
 * using the global With_UniqueList as scratch space when the target is an object.
 */
#include "Code/Code_Target.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Variable.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"

#include <initializer_list>

bool Target_NotFound = false;
PtrList* With_UniqueList = nullptr;

namespace {

bool IsActive(const CInstance* instance) {
    return !instance->marked && !instance->deactivated;
}

// Calls `visit` on every instance of the target in the order the Part on targets fixes,
// until it returns false. -3: the room's active instances. An id: the instance unless it
// is marked (its deactivated flag not tested). An object: the active instances of its
// family list, then those of the object-change list whose object index is the target,
// then (for readers) those of the activation-change list the same way.
template <typename Visit> void ForEachInstance(int32_t target, bool searchActivation, Visit visit) {
    if (target == TARGET_ALL) {
        if (Run_Room == nullptr) return;
        for (CInstance* i = Run_Room->active.first; i != nullptr;) {
            // The next link is read before the visit, so the walk does not depend on the instance
            // staying linked after the visitor has run.
            CInstance* next = i->next;
            if (IsActive(i) && !visit(i)) return;
            i = next;
        }
    } else if (target >= TARGET_OBJECT_LIMIT) {
        CInstance* instance = Instance_Find(target);
        if (instance != nullptr && !instance->marked) visit(instance);
    } else if (target >= 0) {
        CObject* object = Object_Find(target);
        if (object != nullptr) {
            for (ObjectInstanceNode* node = object->familyInstances.first; node != nullptr;) {
                ObjectInstanceNode* next = node->next;
                if (IsActive(node->instance) && !visit(node->instance)) return;
                node = next;
            }
        }
        // Returns false when the visitor asked to stop, so that the second list is not searched
        // after that.
        auto scan = [&](const PtrList& list) {
            for (int32_t k = 0; k < list.count; ++k) {
                auto* instance = static_cast<CInstance*>(list.items[k]);
                if (instance->objectIndex == target && IsActive(instance) && !visit(instance))
                    return false;
            }
            return true;
        };
        if (!scan(Instance_ChangedObjectList)) return;
        if (searchActivation) scan(Instance_ActivationChangedList);
    }
}

CInstance* FirstInstance(int32_t target) {
    CInstance* found = nullptr;
    // Stopping at the first visit makes the list order decide which instance a read sees. The
    // result stays null when nothing matches.
    ForEachInstance(target, true, [&](CInstance* instance) {
        found = instance;
        return false;
    });
    return found;
}

// Makes the record's list of `count` entries from the instances in `items` (collection
// order): entry k holds instance k - 1 (entry 0 null), self := the last instance.
int32_t BuildList(With_Record* record, CInstance** self, CInstance** other, CInstance* const* items,
                  int32_t count) {
    // Needs a count of at least 1, because entry 0 and the last item are used without a test;
    // With_Begin returns earlier for an empty list.
    record->list = static_cast<CInstance**>(MemoryManager::Alloc(
        sizeof(CInstance*) * static_cast<size_t>(count), __FILE__, __LINE__, false));
    record->list[0] = nullptr;
    for (int32_t k = 1; k < count; ++k)
        record->list[k] = items[k - 1];
    // The cursor starts one past the end because With_Next steps back before it reads. For A, B, C
    // the list is null, A, B and self is C, so the body runs for C, B, A and then meets the null.
    record->cursor = record->list + count;
    *self = items[count - 1];
    *other = record->savedSelf;
    return count;
}

// A one-slot list holding null: the body runs once.
void SingleList(With_Record* record) {
    // The first With_Next steps onto the null and ends the loop, leaving only the run that
    // With_Begin prepared.
    record->list = static_cast<CInstance**>(
        MemoryManager::Alloc(sizeof(CInstance*), __FILE__, __LINE__, true));
    record->cursor = record->list + 1;
}

} // namespace

// ---- Target routines ---------------------------------------------------------------------------

bool Target_GetVariable(int32_t target, int32_t id, int32_t arrayIndex, RValue* out) {
    // Cleared first so that a caller can tell a missing instance from a false returned by
    // Self_GetVariable for an instance that exists.
    Target_NotFound = false;
    CInstance* instance = target >= 0 || target == TARGET_ALL ? FirstInstance(target) : nullptr;
    if (instance == nullptr) {
        Target_NotFound = true;
        return false;
    }
    return Self_GetVariable(instance, id, arrayIndex, out);
}

bool Target_SetVariable(int32_t target, int32_t id, int32_t arrayIndex, RValue* value) {
    if (target < 0 && target != TARGET_ALL) return false;
    bool result = false;
    bool any = false;
    // Every match is written, and the result is that of the last one: true, true, false returns
    // false. The activation-change list is not searched for writes.
    ForEachInstance(target, false, [&](CInstance* instance) {
        any = true;
        result = Self_SetVariable(instance, id, arrayIndex, value);
        return true;
    });
    if (!any) Runtime_Error("Unable to find any instance for object index '%d'", target);
    return result;
}

bool Target_GetInstanceSlot(int32_t target, int32_t slot, int32_t arrayIndex, RValue* out) {
    CInstance* instance = target >= 0 || target == TARGET_ALL ? FirstInstance(target) : nullptr;
    if (instance == nullptr) return false;
    // An index outside the slots leaves the output untouched but still returns true, which here
    // means that an instance was found.
    if (slot >= 0 && slot < instance->slotCount)
        Array_ReadElement(out, &instance->slots[slot], arrayIndex);
    return true;
}

bool Target_SetInstanceSlot(int32_t target, int32_t slot, int32_t arrayIndex, const RValue* value) {
    if (target < 0 && target != TARGET_ALL) return false;
    ForEachInstance(target, false, [&](CInstance* instance) {
        if (slot >= 0 && slot < instance->slotCount)
            Array_WriteElement(&instance->slots[slot], value, arrayIndex);
        return true;
    });
    // True means the target was of an accepted form, even if no instance matched or had the slot.
    return true;
}

const char* Target_GetObjectName(int32_t target) {
    if (target == TARGET_ALL) {
        CInstance* first = FirstInstance(TARGET_ALL);
        if (first == nullptr) {
            Target_NotFound = true;
            return "<unknown_object>";
        }
        return Object_GetName(first->objectIndex);
    }
    if (target >= 0 && target < TARGET_OBJECT_LIMIT) return Object_GetName(target);
    if (target >= TARGET_OBJECT_LIMIT) {
        CInstance* instance = Instance_Find(target);
        // Only the mark is tested, so a deactivated instance still gives its object name.
        if (instance != nullptr && !instance->marked) return Object_GetName(instance->objectIndex);
    }
    return "<unknown_object>";
}

// ---- With-statements ------------------------------------------------------------------------

int32_t With_Begin(With_Record* record, CInstance** self, CInstance** other, int32_t target) {
    // Saved before any return, so With_End can restore both scopes whatever the outcome. The
    // result is -1 for the targets refused below, 0 when nothing matches, and otherwise the number
    // of times the body runs.
    record->savedSelf = *self;
    record->savedOther = *other;
    record->list = nullptr;
    record->cursor = nullptr;
    if (target == -7 || target == -5 || target == TARGET_NOONE) return -1;
    if (target < -7) return 0;
    if (target == TARGET_SELF || target == -6) {
        SingleList(record);
        *other = record->savedSelf;
        return 1;
    }
    if (target == TARGET_OTHER) {
        SingleList(record);
        *self = record->savedOther;
        *other = record->savedSelf;
        return 1;
    }
    if (target == TARGET_ALL) {
        if (Run_Room == nullptr) return 0;
        int32_t count = 0;
        // The first pass only counts, to size the list. The second must apply the same test, or
        // its entries would not fill the list exactly.
        for (CInstance* i = Run_Room->active.first; i != nullptr; i = i->next)
            if (IsActive(i)) ++count;
        if (count == 0) return 0;
        record->list = static_cast<CInstance**>(MemoryManager::Alloc(
            sizeof(CInstance*) * static_cast<size_t>(count), __FILE__, __LINE__, false));
        CInstance* previous = nullptr;
        int32_t k = 0;
        for (CInstance* i = Run_Room->active.first; i != nullptr; i = i->next) {
            if (!IsActive(i)) continue;
            // Each entry holds the instance before the current one, giving the same layout as
            // BuildList: for A, B the list is null, A and self becomes B.
            record->list[k++] = previous;
            previous = i;
        }
        record->cursor = record->list + count;
        *self = previous;
        *other = record->savedSelf;
        return count;
    }
    if (target >= TARGET_OBJECT_LIMIT) {
        CInstance* instance = Instance_Find(target);
        // Stricter than ForEachInstance, which accepts a deactivated instance when it is named by
        // id.
        if (instance == nullptr || !IsActive(instance)) return 0;
        SingleList(record);
        *self = instance;
        *other = record->savedSelf;
        return 1;
    }
    CObject* object = Object_Find(target);
    if (object == nullptr) return 0;
    With_EnsureUniqueList();
    // The scratch list is shared by all with-statements, so it is emptied before use and again
    // once the record has its own copy. A with-statement nested in the body can then reuse it.
    With_UniqueList->count = 0;
    for (ObjectInstanceNode* node = object->familyInstances.first; node != nullptr;
         node = node->next)
        if (IsActive(node->instance)) With_AddUnique(node->instance);
    // An instance may already have been collected from the family list; adding through
    // With_AddUnique keeps the body from running twice for it.
    for (const PtrList* list : {&Instance_ChangedObjectList, &Instance_ActivationChangedList}) {
        for (int32_t k = 0; k < list->count; ++k) {
            auto* instance = static_cast<CInstance*>(list->items[k]);
            if (instance->objectIndex == target && IsActive(instance)) With_AddUnique(instance);
        }
    }
    int32_t count = With_UniqueList->count;
    if (count == 0) return 0;
    BuildList(record, self, other, reinterpret_cast<CInstance* const*>(With_UniqueList->items),
              count);
    With_UniqueList->count = 0;
    return count;
}

bool With_Next(With_Record* record, CInstance** self) {
    // A null list means With_Begin found nothing. The cursor test keeps a further call after the
    // end from stepping in front of the list.
    if (record->list == nullptr || record->cursor == record->list) return false;
    --record->cursor;
    if (*record->cursor == nullptr) return false;
    *self = *record->cursor;
    return true;
}

void With_End(With_Record* record, CInstance** self, CInstance** other) {
    // The list is freed here even if the body left the loop early. Clearing the pointer lets a
    // second call skip the free.
    if (record->list != nullptr) {
        MemoryManager::Free(record->list);
        record->list = nullptr;
        record->cursor = nullptr;
    }
    *self = record->savedSelf;
    *other = record->savedOther;
}

void With_EnsureUniqueList() {
    if (With_UniqueList != nullptr) return;
    With_UniqueList = new PtrList;
    PtrList_Init(With_UniqueList, 32);
}

void With_FreeUniqueList() {
    if (With_UniqueList == nullptr) return;
    PtrList_Free(With_UniqueList);
    delete With_UniqueList;
    // Resetting the pointer lets With_EnsureUniqueList create the list again later.
    With_UniqueList = nullptr;
}

bool With_AddUnique(CInstance* instance) {
    With_EnsureUniqueList();
    int32_t before = With_UniqueList->count;
    PtrList_AddUnique(With_UniqueList, instance);
    // An unchanged count means the instance was already listed, so true reports a duplicate, not
    // an insertion.
    return With_UniqueList->count == before;
}

void With_ChainUniqueList(CInstance** out, CInstance** self) {
    if (With_UniqueList == nullptr) return;
    // Writes the same shifted layout as BuildList into the caller's array, which needs room for as
    // many entries as the list holds. For A, B it stores null, A and leaves self at B; an empty
    // list leaves self unchanged.
    for (int32_t k = 0; k < With_UniqueList->count; ++k) {
        out[k] = k > 0 ? static_cast<CInstance*>(With_UniqueList->items[k - 1]) : nullptr;
        *self = static_cast<CInstance*>(With_UniqueList->items[k]);
    }
}
