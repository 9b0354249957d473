// The least forms of the targets module's routines that the interpreter calls (see
// VM_Neighbours.h), for a runner in which no instance exists yet: every target that names
// instances names none. Dropped when the modules are joined.
#include "Code/VM_Neighbours.h"

#include "Code/Code_Error.h"
#include "Code/Code_Neighbours.h"
#include "Object/Object_Class.h"
#include "Platform/MemoryManager.h"

namespace {
const char kUnknownObject[] = "<unknown_object>";

// The one entry has to be null, because With_Next takes a null entry as the end of the list.
CInstance** OneSlotList() {
    return static_cast<CInstance**>(
        MemoryManager::Alloc(sizeof(CInstance*), "Code_Target", 0, true));
}
} // namespace

bool Target_GetVariable(int32_t, int32_t, int32_t, RValue*) {
    // The flag, not the false result, makes a failed push report a missing instance; `out` stays
    // untouched.
    Target_NotFound = true;
    return false;
}

bool Target_SetVariable(int32_t target, int32_t, int32_t, RValue*) {
    if (target == -3 || target >= 0)
        Runtime_Error("Unable to find any instance for object index '%d'", target);
    return false;
}

const char* Target_GetObjectName(int32_t target) {
    if (target == -3) {
        Target_NotFound = true;
        return kUnknownObject;
    }
    // Numbers from 100000 up are instance ids, not object indices: 5 is looked up, 100005 gets the
    // placeholder.
    if (target >= 0 && target < 100000) return Object_GetName(target);
    return kUnknownObject;
}

int32_t With_Begin(With_Record* record, CInstance** self, CInstance** other, int32_t target) {
    // Saved before the target is examined, so With_End can restore both even when nothing is
    // visited.
    record->savedSelf = *self;
    record->savedOther = *other;
    record->list = nullptr;
    record->cursor = nullptr;
    if (target == -7 || target == -5 || target == -4) return -1;
    if (target == -1 || target == -6 || target == -2) {
        record->list = OneSlotList();
        // One past the sole entry: the first With_Next steps back onto the null and ends the block
        // after one visit.
        record->cursor = record->list + 1;
        // Target -2 swaps the pair; -1 and -6 keep self, and other becomes self too.
        if (target == -2) *self = record->savedOther;
        *other = record->savedSelf;
        return 1;
    }
    return 0;
}

bool With_Next(With_Record* record, CInstance** self) {
    // Tested before the decrement, since the cursor is null as well when there is no list.
    if (record->list == nullptr) return false;
    --record->cursor;
    if (*record->cursor == nullptr) return false;
    *self = *record->cursor;
    return true;
}

void With_End(With_Record* record, CInstance** self, CInstance** other) {
    if (record->list != nullptr) {
        MemoryManager::Free(record->list);
        record->list = nullptr;
    }
    *self = record->savedSelf;
    *other = record->savedOther;
}

void With_EnsureUniqueList() {}
void With_FreeUniqueList() {}

int32_t VM_InstanceId(CInstance*) {
    return -1;
}
