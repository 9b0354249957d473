// The timeline list: the game's timelines by number, read from the TMLN chunk, prepared
// at start-up and changed by the timeline built-ins. It follows the common resource-list
// rules (Runner/Runner_ResourceList.h) but for one: deleting a timeline moves every later
// timeline down by one number (the number of slots stays). Added timelines are named
// "__newtimeline<number>". Names of timelines read from the game data point into it.
#pragma once

#include "Timeline/Timeline_Class.h"

#include <cstdint>

// Releases what a previous data pass left and starts an empty list; installs the timeline
// name lookup of error reports. Run at the start of the data pass.
void TimeLine_Init();
// The TMLN chunk reader: the entry list, one timeline per non-empty entry. False when an
// entry or one of its event records does not lie inside the game data.
bool TimeLine_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Prepares every timeline in number order (event_object set to each); false at the first
// that fails.
bool TimeLine_Prepare();

// The number of slots.
int32_t TimeLine_GetCount();
bool TimeLine_Exists(int32_t index);
// The timeline; null outside the slots and for an empty slot.
CTimeLine* TimeLine_Data(int32_t index);
// The name, or "<undefined>" when the timeline does not exist.
const char* TimeLine_GetName(int32_t index);
// The lowest number whose timeline is named `name` byte for byte; -1 when none.
int32_t TimeLine_Find(const char* name);

// Appends a new empty timeline; returns its number.
int32_t TimeLine_Add();
// False when the timeline does not exist; else deletes it and its moments and moves the
// later timelines down by one number, the last slot becoming empty.
bool TimeLine_Delete(int32_t index);

// Destroys every timeline and frees the owned names (game data released; process end).
void TimeLine_FreeAll();
void TimeLine_Shutdown();
