/*
 * Holds the single list of backgrounds and forwards lookups and changes to it, supplying what is
 * particular to backgrounds: how one is released, assigned, duplicated and read from its chunk
 * entry. Loading and texture creation are separate steps. Background_Load fills the list, and
 * Background_InitTextures later walks it through the graphics hook, so
 * Background_InstallGraphicsHooks has to run before the device start-up reaches that step.
 */
#include "Background/Background_Main.h"

#include "Graphics_API/Graphics_Hooks.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_ResourceList.h"

namespace {

// Delete() destroys the object as well as its contents, so the pointer is dead once this returns.
void ReleaseBackground(CBackground* background) {
    background->Delete();
}

void AssignBackground(CBackground* to, const CBackground* from) {
    to->Assign(from);
}

// A duplicate owns its image: one in the game's texture pages is read back into a bitmap.
void DuplicateBackground(CBackground* to, const CBackground* from) {
    // The order matters: Assign brings over the page-entry reference that the read-back needs. If
    // the source already had a bitmap, Assign has copied it and the second call changes nothing.
    to->Assign(from);
    to->CreateBitmapFromTexturePage();
}

ResourceList<CBackground> g_backgrounds(RESOURCE_BACKGROUND, ReleaseBackground);

} // namespace

int32_t Background_Number() {
    return g_backgrounds.Number();
}
bool Background_Exists(int32_t index) {
    return g_backgrounds.Exists(index);
}
CBackground* Background_Data(int32_t index) {
    return g_backgrounds.Data(index);
}
const char* Background_GetName(int32_t index) {
    return g_backgrounds.GetName(index);
}
int32_t Background_FindByName(const char* name) {
    return g_backgrounds.Find(name);
}

void Background_FreeAll() {
    g_backgrounds.FreeAll();
}

bool Background_Load(uint8_t* data, uint32_t length, uint8_t*) {
    return ResourceList_LoadChunk(g_backgrounds, data, length, [](uint32_t entry, bool& intact) {
        auto* record = new CBackground();
        // A bad entry still yields an empty background; the failure travels only through `intact`.
        if (!record->LoadFromChunk(entry)) intact = false;
        return record;
    });
}

void Background_InitTextures() {
    // Deleted backgrounds leave null slots, hence the test on each number.
    for (int32_t i = 0; i < g_backgrounds.Number(); ++i)
        if (CBackground* background = g_backgrounds.Data(i)) background->CreateTexture();
}

void Background_Shutdown() {
    for (int32_t i = 0; i < g_backgrounds.Number(); ++i)
        if (CBackground* background = g_backgrounds.Data(i)) background->FreeTexture();
    g_backgrounds.FreeAll();
}

void Background_InstallGraphicsHooks() {
    Graphics_Hooks.backgroundInitTextures = Background_InitTextures;
}

int32_t Background_AddEmpty() {
    return g_backgrounds.Add(new CBackground());
}

CBackground* Background_Refill(int32_t index) {
    return g_backgrounds.Refill(index);
}

bool Background_Delete(int32_t index) {
    return g_backgrounds.Delete(index);
}

int32_t Background_Duplicate(int32_t index) {
    return g_backgrounds.Duplicate(index, DuplicateBackground);
}

bool Background_Assign(int32_t destination, int32_t source) {
    return g_backgrounds.Assign(destination, source, AssignBackground);
}
