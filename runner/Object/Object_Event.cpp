/*
 * Finds the event an object answers with and runs it while the current event values describe it. A
 * search starts at the object and climbs by parent index; a collision repeats that climb for the
 * other object's ancestors. A found event goes through one runner that bounds nesting, publishes
 * the values and puts the caller's back afterwards. The entry points differ in whether they apply
 * the room-change rule and whether they search afresh or reuse a kept lookup. Timeline moments
 * bypass the search and the runner but save and restore the same values.
 */
#include "Object/Object_Event.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Script/Script_Main.h"
#include "Timeline/Timeline_Main.h"

#include <vector>

int32_t event_object = 0;
int32_t event_type = 0;
int32_t event_number = 0;
bool argument_relative = false;

namespace {

// Raised and lowered in RunFound alone: a timeline moment adds no level itself, though events it
// sets off through RunFound do.
int32_t g_depth = 0;

// The current event values, kept and put back around a dispatch.
struct SavedEvent {
    int32_t object, type, number;
    // Copies the globals on construction, so it must be made before they are overwritten. Restore
    // has to be called explicitly; no destructor does it.
    SavedEvent() : object(event_object), type(event_type), number(event_number) {}
    void Restore() const {
        event_object = object;
        event_type = type;
        event_number = number;
    }
};

// Walks the object's own chain (the object, then its parents by index) for the event.
CEvent* WalkChain(CObject* object, int32_t type, int32_t subtype, int32_t* owner) {
    int32_t steps = Object_ParentWalkLimit();
    while (object != nullptr && steps-- > 0) {
        if (CEvent* event = object->GetOwnEvent(type, subtype)) {
            // Written only on success, so a caller presets it with the starting index and keeps
            // that when nothing is found.
            if (owner != nullptr) *owner = object->index;
            return event;
        }
        if (object->parentIndex < 0) return nullptr;
        object = Object_Find(object->parentIndex);
    }
    return nullptr;
}

// For object A (parent P) meeting B (parent Q), the order is A's event for B, P's for B, A's for
// Q, then P's for Q. An inherited event for the exact other object therefore wins over the
// object's own event for that object's parent.
CEvent* FindFrom(CObject* object, int32_t type, int32_t subtype, int32_t* owner) {
    if (object == nullptr) return nullptr;
    if (CEvent* event = WalkChain(object, type, subtype, owner)) return event;
    if (type != EVENT_COLLISION) return nullptr;
    CObject* other = Object_Find(subtype);
    if (other == nullptr) return nullptr;
    int32_t steps = Object_ParentWalkLimit();
    for (int32_t p = other->parentIndex; p >= 0 && steps-- > 0;) {
        CObject* ancestor = Object_Find(p);
        // A parent index without a record ends the search before events against that index are
        // tried.
        if (ancestor == nullptr) return nullptr;
        if (CEvent* event = WalkChain(object, type, p, owner)) return event;
        p = ancestor->parentIndex;
    }
    return nullptr;
}

bool RoomIsPersistent() {
    return Run_Room != nullptr && Run_Room->persistent;
}

} // namespace

int32_t Event_Depth() {
    return g_depth;
}

CEvent* Object_FindEvent(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* owner) {
    int32_t found = objectIndex;
    CEvent* event = FindFrom(Object_Find(objectIndex), type, subtype, &found);
    if (owner != nullptr) *owner = found;
    return event;
}

CEvent* Object_GetEvent(CObject* object, int32_t type, int32_t subtype) {
    return FindFrom(object, type, subtype, nullptr);
}

bool Event_AllowedDuringRoomChange(const CInstance* self, int32_t type) {
    // -1 means no room change is pending, and then even a null self passes. During a change a null
    // self can still pass through a persistent room.
    if (New_Room == -1) return true;
    bool persistent = (self != nullptr && self->persistent) || RoomIsPersistent();
    return persistent && (type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_ALARM ||
                          type == EVENT_OTHER);
}

namespace {

// The run of a found event: the nesting bound, then the event with the current-event values
// set around it.
bool RunFound(CInstance* self, CInstance* other, CEvent* event, int32_t owner, int32_t type,
              int32_t subtype) {
    // The count includes this event: the 32nd level runs, the 33rd makes it 33 and is refused. The
    // refusal takes its own level back and leaves the current event values untouched.
    if (++g_depth > kEventNestingLimit) {
        RuntimeError_Report("PerformEvent recursion depth failure - check for infinite loops, "
                            "check objects for parenting",
                            true);
        --g_depth;
        return false;
    }
    SavedEvent saved;
    event_object = owner;
    event_type = type;
    // The subtype asked for, not the one matched: a collision with B answered by an event for B's
    // parent still publishes B's index.
    event_number = subtype;
    bool result = event->Execute(self, other);
    --g_depth;
    saved.Restore();
    return result;
}

bool ArgumentsValid(int32_t type, int32_t subtype) {
    // The unsigned comparison also rejects negative types, since -1 becomes 4294967295.
    return static_cast<uint32_t>(type) < static_cast<uint32_t>(kEventTypeCount) && subtype >= 0;
}

} // namespace

bool PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type,
                  int32_t subtype) {
    int32_t owner = objectIndex;
    CEvent* event = Object_FindEvent(objectIndex, type, subtype, &owner);
    if (event == nullptr) return false;
    return RunFound(self, other, event, owner, type, subtype);
}

bool Instance_PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t subtype) {
    if (self == nullptr || !Event_AllowedDuringRoomChange(self, type)) return false;
    return PerformEvent(self, other, self->objectIndex, type, subtype);
}

bool Instance_PerformCreateEvent(CInstance* self) {
    if (self == nullptr || !Event_AllowedDuringRoomChange(self, EVENT_CREATE)) return false;
    static std::vector<KeptEvent> kept; // by object index
    const int32_t index = self->objectIndex;
    // An index that names no object (a room's instance of a missing one) finds nothing and
    // gets no entry: the table stays as long as the object table.
    if (index < 0 || index >= Object_Count) return PerformEvent(self, self, index, EVENT_CREATE, 0);
    // Index 5 on an empty table makes six entries; new ones start not held, so their first use
    // looks the event up.
    if (static_cast<size_t>(index) >= kept.size()) kept.resize(static_cast<size_t>(index) + 1);
    KeptEvent& lookup = kept[static_cast<size_t>(index)];
    Event_Keep(lookup, index, EVENT_CREATE, 0);
    // Copied out: the event may make instances of objects not seen yet, which grows the table.
    CEvent* event = lookup.event;
    const int32_t owner = lookup.owner;
    if (event == nullptr) return false;
    return RunFound(self, self, event, owner, EVENT_CREATE, 0);
}

void Event_LookUp(KeptEvent& kept, int32_t objectIndex, int32_t type, int32_t subtype) {
    kept.objectIndex = objectIndex;
    kept.generation = Object_EventGeneration;
    kept.record = Object_Find(objectIndex);
    kept.owner = objectIndex;
    // A miss is kept too: a null event with valid arguments is held until the generation changes,
    // which spares repeated searches.
    kept.event = FindFrom(kept.record, type, subtype, &kept.owner);
    // Only a lookup without reports is kept, so an invalid argument is reported each time.
    kept.held = ArgumentsValid(type, subtype);
}

bool Instance_PerformKept(CInstance* self, CInstance* other, KeptEvent& kept, int32_t type,
                          int32_t subtype) {
    // The rule is tested before the lookup, so a refused event leaves the kept entry as it was.
    if (self == nullptr || !Event_AllowedDuringRoomChange(self, type)) return false;
    Event_Keep(kept, self->objectIndex, type, subtype);
    if (kept.event == nullptr) return false;
    return RunFound(self, other, kept.event, kept.owner, type, subtype);
}

bool Instance_PerformObjectEvent(CInstance* self, CInstance* other, int32_t objectIndex,
                                 int32_t type, int32_t subtype) {
    if (!Event_AllowedDuringRoomChange(self, type)) return false;
    return PerformEvent(self, other, objectIndex, type, subtype);
}

void PerformEventAll(int32_t type, int32_t subtype) {
    if (New_Room != -1 || Run_Room == nullptr) return;
    for (CInstance* instance = Run_Room->active.first; instance != nullptr;) {
        // Read before the event runs, because InstanceList_Remove clears an instance's links and
        // would otherwise cut the walk short.
        CInstance* next = instance->next;
        // The rule is tested again per instance, since an earlier instance's event may have
        // requested a room change.
        if (!instance->marked && !instance->deactivated &&
            Event_AllowedDuringRoomChange(instance, type))
            PerformEvent(instance, instance, instance->objectIndex, type, subtype);
        instance = next;
    }
}

void Timeline_PerformMoment(CInstance* self, CInstance* other, int32_t timelineIndex,
                            int32_t moment) {
    // Stricter than the room-change rule: persistence makes no exception here.
    if (New_Room != -1) return;
    CTimeLine* timeline = TimeLine_Data(timelineIndex);
    if (timeline == nullptr) return;
    uintptr_t entry = timeline->GetEvent(moment);
    if (entry == 0) return;
    SavedEvent saved;
    event_object = timelineIndex;
    event_type = EVENT_TIMELINE_MOMENT;
    event_number = timeline->GetTime(moment);
    if (TimeLine_EntryIsScript(entry)) {
        RValue result = RValue_Undefined();
        Script_Execute(TimeLine_EntryScript(entry), self, other, 0, &result, nullptr);
        RValue_Release(result);
    } else {
        reinterpret_cast<CEvent*>(entry)->Execute(self, other);
    }
    saved.Restore();
}

bool CEvent::Execute(CInstance* self, CInstance* other) {
    // The caller's flag is put back afterwards, so an event nested in an action list cannot change
    // how the outer one continues.
    bool relative = argument_relative;
    argument_relative = false;
    RValue result = RValue_Undefined();
    bool ran = Code_ExecuteChecked(self, other, code, &result, 1);
    RValue_Release(result);
    argument_relative = relative;
    return ran;
}
