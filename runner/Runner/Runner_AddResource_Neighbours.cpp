#include "Runner/Runner_AddResource_Neighbours.h"

#include "IO/IO_LoadSave.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_ResourceList.h"

#include <png.h>

#include <cstring>
#include <vector>

// ---- HTTP client ----------------------------------------------------------------------------

bool HTTP_Get(const char* url, int32_t, AsyncProcessRoutine process, AsyncCleanupRoutine cleanup,
              void* payload) {
    auto* request = new HTTP_REQ_CONTEXT(url, 0, process, cleanup, payload, true);
    request->status = 0;
    request->received = 0;
    request->state = REQUEST_FINISHED;
    return true;
}

// ---- Audio -----------------------------------------------------------------------------------

bool Audio_UsesNewEngine() {
    return Option_Get(kOptionNewAudio);
}
bool Audio_Exists(int32_t) {
    return false;
}
const char* Audio_GetNameById(int32_t) {
    return kUndefinedResourceName;
}
int32_t Audio_FindSound(const char*) {
    return -1;
}
bool Sound_Exists(int32_t) {
    return false;
}
const char* Sound_GetName(int32_t) {
    return kUndefinedResourceName;
}
int32_t Sound_Find(const char*) {
    return -1;
}
int32_t Sound_GetKind(int32_t) {
    return -1;
}
bool Sound_GetPreload(int32_t) {
    return false;
}
void Sound_Discard(int32_t) {}
void Sound_Restore(int32_t) {}
int32_t Sound_Add(const char*, int32_t, bool) {
    return -1;
}
bool Sound_Replace(int32_t, const char*, int32_t, bool) {
    return false;
}
bool Sound_Delete(int32_t) {
    return false;
}

// ---- Script object model ---------------------------------------------------------------------

bool JS_IsCallableObject(const RValue*) {
    return false;
}

void JS_CallValue(CInstance*, RValue*, RValue*, int, RValue*) {}
