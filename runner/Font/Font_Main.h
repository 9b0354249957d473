// The font list: the game's fonts by font number, read from the FONT chunk, plus fonts added
// at run time from font files and from sprites. It follows the common resource-list rules
// (Runner/Runner_ResourceList.h): numbers are never reused, a deleted font leaves an empty
// slot, added fonts are named "__newfont<number>", and the tables grow five slots at a time.
// Main thread only.
#pragma once

#include "Font/Font_Class.h"

#include <cstdint>

// The FONT chunk's code page: 256 characters, entry b being what single-byte code b stands
// for; null before a FONT chunk was read.
extern const uint16_t* Font_CodePage;

int32_t Font_Number();
int32_t Font_Capacity();
bool Font_Exists(int32_t index);
CFontVT* Font_Data(int32_t index);
const char* Font_GetName(int32_t index);
int32_t Font_FindByName(const char* name);

// Starts FreeType, then empties the list (before the game data is read).
void Font_Init();
// The FONT chunk reader (data pass); always true.
bool Font_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Graphics start-up: every font's own texture is dropped (CFontVT::InitTexture).
void Font_InitTextures();
// Process end: every font's texture, the fonts, their names and the tables.
void Font_Shutdown();
// Installs Font_InitTextures as the device start-up's font texture step.
void Font_InstallGraphicsHooks();

// False when the font does not exist; else deletes it and its name.
bool Font_Delete(int32_t index);
// A font from a font file (an empty one when it cannot be loaded); the new number.
int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first,
                 int32_t last);
// A sprite font whose frame i is the code-page character of first + i (codes outside the
// page stand for '?'); the sprite must exist. The new number.
int32_t Font_AddSprite(int32_t sprite, int32_t first, int32_t proportional, int32_t separation);
// A sprite font over the characters of the UTF-8 map; the new number.
int32_t Font_AddSpriteExt(int32_t sprite, const char* map, int32_t proportional,
                          int32_t separation);
// Replacing: false when the index lies outside the list; else the new font takes the slot
// (deleting the old one) and keeps the slot's name. Font_ReplaceSprite maps frame i to the
// character first + i itself.
bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic,
                  int32_t first, int32_t last);
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, int32_t proportional,
                        int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, int32_t proportional,
                           int32_t separation);
