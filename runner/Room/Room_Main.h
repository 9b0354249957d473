// Entering and leaving rooms: room start (a new running room copied from the resource, or a
// kept persistent room resumed), the persistent instances carried from one room to the
// next, the create events and creation code of new instances, the game start, room
// creation code and room start events; room end with the room end (and game end) events,
// keeping a persistent room or freeing the running one.
//
// The frame loop calls Room_Goto for a room change, StartGame calls Room_Start for the
// first room and Run_EndGame calls Room_End(true). Main thread only.
#pragma once

#include <cstdint>

// Starts room `index` (its slot of RoomArray grown when needed; the index is not checked:
// the room built-ins check it). `firstRoom` also clears the input and runs the game start
// event. New_Room is -1 on entry; a room requested by these events is left in New_Room for
// the caller. In headless mode the process ends (exit code 0) right after the room
// creation code of a newly entered room that has one.
void Room_Start(int32_t index, bool firstRoom);
// Ends the running room: room end events (and game end events when `gameEnding`), the
// persistent instances copied into Room_Carry, a persistent room kept in RoomArray (its
// instances out of the object lists and the id hash), any other room freed.
void Room_End(bool gameEnding);
// Room_End(false) then Room_Start(index, false).
void Room_Goto(int32_t index);
