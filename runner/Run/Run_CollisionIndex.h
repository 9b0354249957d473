// A broad phase for the searches of an object's instances by another instance's shape
// (instance_place and place_meeting with an object): for each object family list searched,
// a uniform grid of its members' bounding boxes, kept current from a log of the instances
// whose boxes went stale and rebuilt whenever the list itself changes.
//
// The grid only narrows which members are tested. A member whose box (made current) does
// not overlap the searcher's box cannot meet it, and testing it would change nothing, so
// it is left out; every other member goes through Collision_Instance as in the walk, and the
// answer is the first hit in list order. A search the grid cannot answer for exactly (the
// searcher or a member has a skeleton, whose box comes from its pose, not from the stale
// flag) and short lists are walked as before. Main thread only.
#pragma once

class CInstance;
struct ObjectInstanceList;

// Whether any grid is kept (then box changes are logged).
extern bool CollisionIndex_Logging;

// Tells the index that the instance's box may have changed: its stale flag was set while
// its box was current, or its box was written directly.
void CollisionIndex_NoteBoxChange(CInstance* instance);

// The search of Collision_InstancePlace over an object family list, self already at its
// trial position. False when the grid does not answer for it (the caller walks the list);
// else true, with *found the first member in list order that is neither marked nor
// deactivated and for which Collision_Instance (member, self, true) holds, or null.
bool CollisionIndex_FirstMeeting(const ObjectInstanceList& list, CInstance* self,
                                 CInstance** found);

// Drops every grid and the log (the room's instances went away; tests).
void CollisionIndex_Reset();
