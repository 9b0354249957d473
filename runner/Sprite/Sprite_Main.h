// The sprite list: the game's sprites by sprite number, read from the SPRT chunk, with their
// textures made once the device exists, and the run-time changes (empty additions, delete,
// duplicate, assign). It follows the common resource-list rules
// (Runner/Runner_ResourceList.h): numbers are never reused, a deleted sprite leaves an
// empty slot, added sprites are named "__newsprite<number>". Each sprite holds its own
// number and (a pointer to) the list's copy of its name. Main thread only.
#pragma once

#include "Sprite/Sprite_Class.h"

#include <cstdint>

// The number of sprite slots.
int32_t Sprite_Number();
// True when the number lies inside the list and its slot holds a sprite.
bool Sprite_Exists(int32_t index);
// The sprite; null outside the list and for an empty slot.
CSprite* Sprite_Data(int32_t index);
// The name, or "<undefined>" when the sprite does not exist.
const char* Sprite_GetName(int32_t index);
// The lowest number whose sprite is named exactly `name` (case counts); -1 when none.
int32_t Sprite_FindByName(const char* name);

// Deletes every sprite and name; the list becomes empty (start of every data pass, and when
// the game data is freed: game-data sprites point into it).
void Sprite_FreeAll();
// The SPRT chunk reader: the entry list, one sprite per non-empty entry, named from the
// entry's first word. False when an entry or a name does not lie inside the game data.
bool Sprite_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Textures and own page entries of every sprite made of bitmaps (graphics start-up).
void Sprite_InitTextures();
// Releases every sprite with its textures and the list (process end).
void Sprite_Shutdown();
// Installs Sprite_InitTextures as the device start-up's sprite texture step.
void Sprite_InstallGraphicsHooks();

// Appends a new empty sprite; returns its number.
int32_t Sprite_AddEmpty();
// The sprite of a number inside the list; an empty slot first gets a new empty
// sprite named "__newsprite<number>". Null outside the list.
CSprite* Sprite_Refill(int32_t index);
// Gives up the newest slot when it is `index` (a failed addition): the sprite and its name
// are released and the count goes back by one. False for any other number.
bool Sprite_GiveUpLast(int32_t index);
// False when the sprite does not exist; else deletes it and its name, leaving the slot empty.
bool Sprite_Delete(int32_t index);
// -1 when the sprite does not exist; else appends a copy that owns its frames (game-page
// frames are read back into bitmaps); returns the new number.
int32_t Sprite_Duplicate(int32_t index);
// Makes sprite `destination` a copy of sprite `source` (sharing game-page frames): false
// unless the source exists and the destination lies inside the list; an empty destination
// slot first gets a new sprite. The destination keeps its name.
bool Sprite_Assign(int32_t destination, int32_t source);
