// The per-event object lists that the frame's event stages walk: for every event type
// (0 to 11) and subtype (0 to 255), the ascending object indices that have the event with
// code, their own or inherited; and the list of object pairs with collision events.
// Valid from the start of the game; rebuilt after object_set_parent and object_event_clear.
#pragma once

#include <cstdint>

class CObject;

constexpr int32_t kObjectListSubtypes = 256;

// The objects of one (type, subtype); the storage is kept between builds.
struct ObjectEventList {
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t* objects = nullptr;
};

// One collision pair: object i has (or inherits) a collision event with j or an ancestor
// of j. Each unordered pair is listed once, as (lower, higher); (i, i) for its own kind.
struct CollisionPair {
    int32_t first;
    int32_t second;
    CObject* firstRecord;
    CObject* secondRecord; // null when `second` names no object
    // The index of the first later pair whose `first` differs (the pair count after the
    // last run): the pairs of one first object lie side by side.
    int32_t runEnd;
};

// The list of (type, subtype); null outside the table.
const ObjectEventList* ObjectLists_Get(int32_t type, int32_t subtype);
// False when, at the last build, no object had the draw event `subtype` with code, so a
// walk of the instances for it can be skipped; true before the first build.
bool ObjectLists_DrawEventPresent(int32_t subtype);
int32_t ObjectLists_PairCount();
const CollisionPair* ObjectLists_Pairs();

// Rebuilds every list: create and destroy, alarms (0 to 12), steps (0 to 16), collisions
// cleared (the pair list serves them), keyboard, mouse and other (0 to 128), draw
// (subtype 0 only), key press and release (0 to 128), then the pairs. Type 11 is never
// built.
void ObjectLists_Build();
// Clears the 256 counts of `type` and lists the objects of subtypes 0 to `lastSubtype`.
void ObjectLists_BuildForType(int32_t type, int32_t lastSubtype);
void ObjectLists_BuildCollisionPairs();
// A record leaving the table (object_delete): the pairs that hold it hold null in its place,
// as for an index that names no object, until the next build.
void ObjectLists_ForgetRecord(const CObject* record);
// Frees every list's storage (shutdown).
void ObjectLists_Free();
