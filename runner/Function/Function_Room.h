// The object_* and room_* built-ins: queries and changes of object resources (flags,
// sprite, depth, mask, parent, events) and of room resources before they are entered
// (size, caption, persistence, creation code text, colour, backgrounds, views, instance and
// tile definitions, adding, duplicating and assigning rooms). A changed room resource
// affects the room the next time it is entered, not a running room.
//
// Both families belong to the resource group, which registers, in this order: sprites,
// backgrounds, sounds and fonts, scripts with script_execute, paths, timelines, objects and
// rooms, then the asset lookups. Routines read their arguments only when they were given
// as many as they need (otherwise they do nothing); setters and getters of a missing object
// or room do nothing and give the neutral result of their row. A routine that sets no
// result leaves it as the caller prepared it.
#pragma once

// Registers the object built-ins, in their fixed order (right after the timeline
// built-ins).
void InitObjectFunctions();
// Registers the room built-ins, in their fixed order (right after the object built-ins).
void InitRoomFunctions();
