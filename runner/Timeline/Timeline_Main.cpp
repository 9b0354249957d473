/*
 * Holds the one list of timelines and passes lookups, additions and deletions on to it.
 * TimeLine_Load fills the list, after which TimeLine_Prepare compiles what was loaded; both report
 * failure by returning false.
 */
#include "Timeline/Timeline_Main.h"

#include "Code/Code_ErrorContext.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_ResourceList.h"

namespace {

ResourceList<CTimeLine> g_timelines(RESOURCE_TIMELINE);

void InstallNameLookup() {
    ErrorContext_Hooks.timelineName = TimeLine_GetName;
}

} // namespace

void TimeLine_Init() {
    g_timelines.FreeAll();
    InstallNameLookup();
}

bool TimeLine_Load(uint8_t* data, uint32_t length, uint8_t*) {
    // Set here as well as in TimeLine_Init, so error reports can name timelines whichever entry
    // point runs first.
    InstallNameLookup();
    auto load = [](uint32_t entry, bool& intact) {
        auto* record = new CTimeLine();
        // A timeline that fails to load is still returned, with the moments it did read; only the
        // flag records the failure.
        if (!record->LoadFromChunk(entry)) intact = false;
        return record;
    };
    // Timeline names stay in the game data, which outlives the list.
    return ResourceList_LoadChunk(g_timelines, data, length, load, false);
}

bool TimeLine_Prepare() {
    for (int32_t i = 0; i < g_timelines.Number(); ++i) {
        CTimeLine* timeline = g_timelines.Data(i);
        if (timeline == nullptr) continue;
        // Set before Prepare, so after a failure it still holds the number of the timeline that
        // failed.
        event_object = i;
        if (!timeline->Prepare()) return false;
    }
    return true;
}

int32_t TimeLine_GetCount() {
    return g_timelines.Number();
}
bool TimeLine_Exists(int32_t index) {
    return g_timelines.Exists(index);
}
CTimeLine* TimeLine_Data(int32_t index) {
    return g_timelines.Data(index);
}
const char* TimeLine_GetName(int32_t index) {
    return g_timelines.GetName(index);
}
int32_t TimeLine_Find(const char* name) {
    return g_timelines.Find(name);
}

int32_t TimeLine_Add() {
    InstallNameLookup();
    return g_timelines.Add(new CTimeLine());
}

bool TimeLine_Delete(int32_t index) {
    return g_timelines.Delete(index);
}

void TimeLine_FreeAll() {
    g_timelines.FreeAll();
}
void TimeLine_Shutdown() {
    g_timelines.FreeAll();
}
