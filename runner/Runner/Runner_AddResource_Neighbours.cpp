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

// ---- Script object model ---------------------------------------------------------------------

bool JS_IsCallableObject(const RValue*) {
    return false;
}

void JS_CallValue(CInstance*, RValue*, RValue*, int, RValue*) {}
