// A broad phase for the searches of instances by another instance's shape: instance_place
// and place_meeting with an object or with all, place_free and place_empty, and the
// collision event stage. For each list searched (an object's family list, an object's own
// list, the room's active list) a uniform grid of its members' bounding boxes, kept current
// from a log of the instances whose boxes went stale. The grid of the room's active list is
// rebuilt whenever that list changes; an object's list grid takes in the members added and
// removed since its last search from a log of the list's changes, so it stays in use while
// instances are made and destroyed between searches.
//
// The grid only narrows which members are tested. A member whose box (made current) does
// not overlap the searcher's box cannot meet it, and testing it would change nothing, so
// it is left out; every other member goes through Collision_Instance as in the walk, and the
// answer is the first hit in list order. A search the grid cannot answer for exactly (the
// searcher or a member has a skeleton, whose box comes from its pose, not from the stale
// flag) and short lists are walked as before. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
struct ObjectInstanceList;
struct ObjectInstanceNode;

// Counts the links and unlinks of instances in the rooms' instance lists (every routine
// that can change an active list bumps it): the version of the active list that its grid
// was built from.
extern uint64_t CollisionIndex_RoomListChanges;
inline void CollisionIndex_NoteRoomListChange() {
    ++CollisionIndex_RoomListChanges;
}

// Whether any grid is kept (then box changes and the object lists' changes are logged).
extern bool CollisionIndex_Logging;

// What changed in an object's instance list: a node added at its end, an instance's first
// node taken out, or every node dropped at once.
enum class ListChange : uint8_t { Added, Removed, Emptied };
// Logs a change of an object's instance list (node and instance null for Emptied), so that
// its grid takes in the members made and destroyed since the last search instead of being
// built again. Call only while CollisionIndex_Logging.
void CollisionIndex_NoteListChange(const ObjectInstanceList* list, ObjectInstanceNode* node,
                                   CInstance* instance, ListChange change);

// False: no search is answered by the index, every one walks its list (for comparisons in
// tests and benchmarks). True by default.
extern bool CollisionIndex_Enabled;

// Tells the index that the instance's box may have changed: its stale flag was set while
// its box was current, or its box was written directly.
void CollisionIndex_NoteBoxChange(CInstance* instance);

// The search of Collision_InstancePlace over an object family list, self already at its
// trial position. False when the grid does not answer for it (the caller walks the list);
// else true, with *found the first member in list order that is neither marked nor
// deactivated and for which Collision_Instance (member, self, true) holds, or null.
bool CollisionIndex_FirstMeeting(const ObjectInstanceList& list, CInstance* self,
                                 CInstance** found);

// The search of the room's active list (`all`, place_free, place_empty), self already at its
// trial position: the first instance in list order that `solidOnly` lets through (solid
// ones only), that `candidatesOnly` lets through (neither marked nor deactivated) and for
// which Collision_Instance (instance, self, true) holds, or null in *found. False when the
// grid does not answer for it (the caller walks the list).
bool CollisionIndex_FirstActiveMeeting(CInstance* self, bool solidOnly, bool candidatesOnly,
                                       CInstance** found);

// The nodes of `list` after `after` (all of them when it is null) whose boxes (made current)
// overlap the instance's box, in list order, for the collision event stage: every other
// node's instance cannot meet it. False when the grid does not answer (the list is short,
// an instance has a skeleton, an instance is listed twice, or `after` is not listed): the
// caller walks the list.
bool CollisionIndex_Overlapping(const ObjectInstanceList& list, CInstance* instance,
                                const ObjectInstanceNode* after,
                                std::vector<ObjectInstanceNode*>* nodes);

// Drops every grid and the log and turns the index on (the room's instances went away;
// tests).
void CollisionIndex_Reset();
