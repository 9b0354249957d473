// Event dispatch: finding the event an object uses (its own or its nearest ancestor's),
// running it on a self and an other instance with the current event published in
// event_object / event_type / event_number, bounding nested events, and the room-change
// rule that lets only a few kinds of event through while a room change is pending.
// Main thread only.
#pragma once

#include "Object/Object_Class.h"

#include <cstdint>

class CEvent;
class CInstance;
class CObject;

// Event types.
enum : int32_t {
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4, // subtype: the other object's index
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_TIMELINE_MOMENT = 100000, // event_type of a timeline moment
};

// The running event: the object that owns it (the ancestor it was found in; for a
// timeline moment the timeline index), its type and subtype (the moment's time). Set
// around every event and restored after it.
extern int32_t event_object;
extern int32_t event_type;
extern int32_t event_number;
// The relative flag of the action built-ins; every event starts with it false.
extern bool argument_relative;

// Events that may be nested inside one another; the next one is a fatal error.
constexpr int32_t kEventNestingLimit = 32;
// The current nesting depth.
int32_t Event_Depth();

// The event the object uses for (type, subtype) and, in *owner, the index of the object
// whose table held it; null when none. A collision event is searched on the object's own
// chain for the other object first, then for each of the other object's ancestors.
CEvent* Object_FindEvent(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* owner);
// The same search from a record, without the owner.
CEvent* Object_GetEvent(CObject* object, int32_t type, int32_t subtype);

// One lookup kept for the instances of an object that a walk meets in turn: the event
// (type, subtype) that PerformEvent would find for `objectIndex`, its owner and the
// record the index named. It holds while Object_EventGeneration is the same; a walk
// starts with a new one per (type, subtype).
struct KeptEvent {
    bool held = false;
    int32_t objectIndex = 0;
    uint64_t generation = 0;
    CObject* record = nullptr; // Object_Find(objectIndex) at the lookup
    CEvent* event = nullptr;   // null when the object has none
    int32_t owner = 0;
};
// True when `kept` holds the lookup for objectIndex.
inline bool Event_Holds(const KeptEvent& kept, int32_t objectIndex) {
    return kept.held && kept.objectIndex == objectIndex &&
           kept.generation == Object_EventGeneration;
}
// Looks the event up for objectIndex into `kept`. An invalid type or subtype is not held,
// so it is looked up (and reported) every time.
void Event_LookUp(KeptEvent& kept, int32_t objectIndex, int32_t type, int32_t subtype);
// Makes `kept` hold the lookup for objectIndex, looking it up unless it already does.
inline void Event_Keep(KeptEvent& kept, int32_t objectIndex, int32_t type, int32_t subtype) {
    if (!Event_Holds(kept, objectIndex)) Event_LookUp(kept, objectIndex, type, subtype);
}
// True when `kept` holds the lookup for objectIndex and it found no event: a walk may pass
// over such an instance without the call below (which would change nothing).
inline bool Event_KeptNone(const KeptEvent& kept, int32_t objectIndex) {
    return kept.event == nullptr && Event_Holds(kept, objectIndex);
}
// Instance_PerformEvent(self, other, type, subtype) with the lookup taken from `kept`.
bool Instance_PerformKept(CInstance* self, CInstance* other, KeptEvent& kept, int32_t type,
                          int32_t subtype);

// Runs the event the object uses with self and other; false when there is none, else the
// result of CEvent::Execute. The 33rd nested event reports "PerformEvent recursion depth
// failure - check for infinite loops, check objects for parenting" (fatal).
bool PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type,
                  int32_t subtype);
// PerformEvent with self's own object, behind the room-change rule; false for null self.
bool Instance_PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t subtype);
// Instance_PerformEvent(self, self, EVENT_CREATE, 0) with the lookup kept per object for the
// life of its record (until Object_EventGeneration changes), so that a burst of new
// instances of one object looks its create event up once.
bool Instance_PerformCreateEvent(CInstance* self);
// PerformEvent with an explicit object, behind the room-change rule.
bool Instance_PerformObjectEvent(CInstance* self, CInstance* other, int32_t objectIndex,
                                 int32_t type, int32_t subtype);
// The event on every active instance of the current room (each its own self and other).
void PerformEventAll(int32_t type, int32_t subtype);
// Runs moment `moment` of a timeline (a CEvent, or a script with no arguments).
void Timeline_PerformMoment(CInstance* self, CInstance* other, int32_t timelineIndex,
                            int32_t moment);
// The room-change rule: with a room change pending, only create, destroy, alarm and other
// events run, and only for a persistent self or in a persistent room.
bool Event_AllowedDuringRoomChange(const CInstance* self, int32_t type);
