/*
 * Keeps the game's sprites in one resource list and offers operations on them by sprite number.
 * Sprite_Load fills the list from game data, and Sprite_InitTextures, reached through the graphics
 * hook, then makes textures and page entries for what is in it. Most functions pass straight to
 * the list, which calls the small helpers at the top to place, assign or duplicate a sprite.
 */
#include "Sprite/Sprite_Main.h"

#include "Graphics_API/Graphics_Hooks.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_ResourceList.h"

namespace {

// Given to the list as its placing routine. The name pointer is stored, not the text, so the text
// must live as long as the sprite uses it.
void PlaceSprite(CSprite* sprite, int32_t index, const char* name) {
    sprite->index = index;
    sprite->name = name;
}

void AssignSprite(CSprite* to, const CSprite* from) {
    to->Assign(from);
}

// A duplicate owns its frames: frames in the game's texture pages are read back into
// bitmaps with textures and page entries of its own.
void DuplicateSprite(CSprite* to, const CSprite* from) {
    to->Assign(from);
    // Pixels must be read back while the shared page entries are still there. If there are none,
    // or reading fails, the copy stays as Assign made it.
    if (!to->UsesGamePageEntries() || !to->CreateBitmapsFromTexturePages()) return;
    to->DropPageEntries();
    to->InitTextures();
    to->CreateTexturePageEntries();
}

ResourceList<CSprite> g_sprites(RESOURCE_SPRITE, nullptr, PlaceSprite);

} // namespace

int32_t Sprite_Number() {
    return g_sprites.Number();
}
bool Sprite_Exists(int32_t index) {
    return g_sprites.Exists(index);
}
CSprite* Sprite_Data(int32_t index) {
    return g_sprites.Data(index);
}
const char* Sprite_GetName(int32_t index) {
    return g_sprites.GetName(index);
}
int32_t Sprite_FindByName(const char* name) {
    return g_sprites.Find(name);
}

void Sprite_FreeAll() {
    g_sprites.FreeAll();
}

bool Sprite_Load(uint8_t* data, uint32_t length, uint8_t*) {
    return ResourceList_LoadChunk(g_sprites, data, length, [](uint32_t entry, bool& intact) {
        auto* record = new CSprite();
        // A sprite that fails to load is still returned, so it keeps its place in the list while
        // the failure is reported through intact.
        if (!record->LoadFromChunk(entry)) intact = false;
        return record;
    });
}

void Sprite_InitTextures() {
    for (int32_t i = 0; i < g_sprites.Number(); ++i) {
        CSprite* sprite = g_sprites.Data(i);
        if (sprite == nullptr) continue;
        sprite->InitTextures();
        sprite->CreateTexturePageEntries();
    }
}

void Sprite_Shutdown() {
    g_sprites.FreeAll();
}

void Sprite_InstallGraphicsHooks() {
    Graphics_Hooks.spriteInitTextures = Sprite_InitTextures;
}

int32_t Sprite_AddEmpty() {
    return g_sprites.Add(new CSprite());
}

bool Sprite_GiveUpLast(int32_t index) {
    return g_sprites.RemoveLast(index);
}

CSprite* Sprite_Refill(int32_t index) {
    return g_sprites.Refill(index);
}

bool Sprite_Delete(int32_t index) {
    return g_sprites.Delete(index);
}

int32_t Sprite_Duplicate(int32_t index) {
    return g_sprites.Duplicate(index, DuplicateSprite);
}

bool Sprite_Assign(int32_t destination, int32_t source) {
    return g_sprites.Assign(destination, source, AssignSprite);
}
