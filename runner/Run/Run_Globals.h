// The runner's process-wide containers get their empty or default state before the
// program entry runs, each paired with a clean-up that runs at process exit in the
// reverse order of registration. Run_InitGlobals runs from a static initialiser of this
// module; calling it again does nothing.
#pragma once

#include "Base/Common.h"

// Persistent instances carried from one room to the next (copies, owned by the list).
extern PtrList Room_Carry;

// Gives every global of the list its initial state and registers its exit clean-up.
void Run_InitGlobals();
// Deletes the carried instances and empties the list (its storage is kept).
void RoomCarry_Clear();
