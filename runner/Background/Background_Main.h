// The background list: the game's backgrounds by number, read from the BGND chunk, with
// their textures made once the device exists, and the run-time changes (empty additions,
// delete, duplicate, assign). It follows the common resource-list rules
// (Runner/Runner_ResourceList.h): numbers are never reused, a deleted background leaves an
// empty slot, added backgrounds are named "__newbackground<number>". Main thread only.
#pragma once

#include "Background/Background_Class.h"

#include <cstdint>

// The number of background slots.
int32_t Background_Number();
// True when the number lies inside the list and its slot holds a background.
bool Background_Exists(int32_t index);
// The background; null outside the list and for an empty slot.
CBackground* Background_Data(int32_t index);
// The name, or "<undefined>" when the background does not exist.
const char* Background_GetName(int32_t index);
// The lowest number whose background is named exactly `name`; -1 when none.
int32_t Background_FindByName(const char* name);

// Deletes every background and name; the list becomes empty (start of every data pass,
// and when the game data is freed: game-data backgrounds point into it).
void Background_FreeAll();
// The BGND chunk reader: the entry list, one background per non-empty 20-byte entry, named
// from the entry's first word. False when an entry or a name does not lie inside the game
// data.
bool Background_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Every background makes its texture (graphics start-up).
void Background_InitTextures();
// Frees every texture, then every background and the list (process end).
void Background_Shutdown();
// Installs Background_InitTextures as the device start-up's background texture step.
void Background_InstallGraphicsHooks();

// Appends a new empty background; returns its number.
int32_t Background_AddEmpty();
// The background of a number inside the list; an empty slot first gets a new empty
// background named "__newbackground<number>". Null outside the list.
CBackground* Background_Refill(int32_t index);
// False when the background does not exist; else deletes it and its name.
bool Background_Delete(int32_t index);
// -1 when the background does not exist; else appends a copy that owns its image (a
// game-data image is read back into a bitmap); returns the new number.
int32_t Background_Duplicate(int32_t index);
// Makes background `destination` a copy of background `source`: false unless the source
// exists and the destination lies inside the list; an empty slot first gets a background.
bool Background_Assign(int32_t destination, int32_t source);
