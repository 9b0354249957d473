#include "Path/Path_Main.h"

#include "Code/Code_Error.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_ResourceList.h"

namespace {

void CopyPath(CPath* to, const CPath* from) {
    to->Assign(from);
}

ResourceList<CPath> g_paths(RESOURCE_PATH, CPath_Delete);

} // namespace

int32_t Path_Count() {
    return g_paths.Number();
}
bool Path_Exists(int32_t index) {
    return g_paths.Exists(index);
}
CPath* Path_Data(int32_t index) {
    return g_paths.Data(index);
}
const char* Path_GetName(int32_t index) {
    return g_paths.GetName(index);
}
int32_t Path_Find(const char* name) {
    return g_paths.Find(name);
}

bool Path_Load(uint8_t* data, uint32_t length, uint8_t*) {
    return ResourceList_LoadChunk(g_paths, data, length, [](uint32_t entry, bool& intact) {
        auto* record = new CPath();
        if (!record->LoadFromChunk(entry)) intact = false;
        return record;
    });
}

int32_t Path_Add() {
    return g_paths.Add(new CPath());
}

bool Path_Delete(int32_t index) {
    return g_paths.Delete(index);
}

int32_t Path_Duplicate(int32_t index) {
    return g_paths.Duplicate(index, CopyPath);
}

bool Path_Assign(int32_t index, int32_t source) {
    if (!g_paths.Exists(source) || index < 0 || index >= g_paths.Number()) return false;
    if (index == source) {
        RuntimeError_Report("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    return g_paths.Assign(index, source, CopyPath);
}

void Path_FreeAll() {
    g_paths.FreeAll();
}
