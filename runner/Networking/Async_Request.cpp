/*
 * Holds the linked list of pending requests and turns each finished one into a game event on the
 * main thread. A request links itself in its constructor; the pump polls it, reports its progress
 * and, once it is finished, unlinks it, lets its process routine name a map and an event kind,
 * dispatches the event and deletes it. The variable async_load carries the map to the event code
 * and is reset to -1 afterwards. Maps and events are reached through replaceable tables of
 * functions, so the pump itself depends on neither implementation.
 */
#include "Networking/Async_Request.h"

#include "Support/Support_DSMap.h"

#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "Platform/MemoryManager.h"

#include <cstring>
#include <string>

HTTP_REQ_CONTEXT* Async_PendingHead = nullptr;
int32_t async_load = -1;

namespace {

int32_t g_requestCounter = 0;
// Raised before each walk, so the first pass is 1 and a new request, whose stamp is 0, gets its
// poll in the first pass that reaches it.
uint32_t g_pumpStamp = 0;
// The ds_map tables are the maps of asynchronous events unless a test installs its own.
bool DSMapExists(int32_t map) { return DS_MapTable.Get(map) != nullptr; }
const AsyncMapService kDSMaps = {DS_MapCreate, DS_MapAddReal, DS_MapAddString, DSMapExists,
                                 DS_MapDestroy};
const AsyncMapService* g_maps = &kDSMaps;
const AsyncEventService* g_events = nullptr;

void Unlink(HTTP_REQ_CONTEXT* request) {
    // Walking the links rather than the nodes makes removing the head the same as removing any
    // other entry. A request that is not listed leaves the list unchanged.
    HTTP_REQ_CONTEXT** link = &Async_PendingHead;
    while (*link != nullptr && *link != request)
        link = &(*link)->next;
    if (*link == request) *link = request->next;
    request->next = nullptr;
}

void Dispatch(int32_t kind) {
    if (Async_IsDispatchedKind(kind) && g_events != nullptr && g_events->dispatch != nullptr)
        g_events->dispatch(kind);
}

void DestroyIfPresent(int32_t map) {
    // The existence test matters because the map may already be gone, for instance through the
    // event's own script.
    if (map >= 0 && Async_MapExists(map)) Async_MapDestroy(map);
}

// The progress event of a transferring request: a map of its id, URL and counts.
void ReportProgress(HTTP_REQ_CONTEXT* request) {
    int32_t map = Async_MapCreate();
    Async_MapAddReal(map, "id", request->id);
    Async_MapAddReal(map, "status", 1);
    Async_MapAddString(map, "url", request->url != nullptr ? request->url : "");
    Async_MapAddReal(map, "contentLength", request->contentLength.load());
    Async_MapAddReal(map, "sizeDownloaded", request->received.load());
    // Set only around the dispatch. If no map could be made it is -1, the additions above do
    // nothing and the event still runs.
    async_load = map;
    Dispatch(ASYNC_HTTP);
    DestroyIfPresent(map);
    async_load = -1;
}

// Unlinks a finished request, delivers its event and deletes it.
void Consume(HTTP_REQ_CONTEXT* request) {
    // Unlinked before any callback runs, so an event that changes or clears the list cannot reach
    // this request and delete it a second time.
    Unlink(request);
    async_load = -1;
    if (request->process != nullptr) {
        // The routine writes its map straight into async_load, ready for the event. A kind below
        // 60 raises no event, but the map is destroyed all the same.
        int32_t kind = request->process(request, request->payload, &async_load);
        if (kind >= 60) Dispatch(kind);
    }
    DestroyIfPresent(async_load);
    async_load = -1;
    // The clean-up needs the request alive, and the destructor does not free the payload, so it
    // has to come before the delete.
    if (request->cleanup != nullptr) request->cleanup(request);
    delete request;
}

} // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url_, int32_t bufferSize_,
                                   AsyncProcessRoutine process_, AsyncCleanupRoutine cleanup_,
                                   void* payload_, bool append)
    : process(process_), cleanup(cleanup_), payload(payload_), url(String_Duplicate(url_)),
      id(Async_NextRequestId()), bufferSize(bufferSize_) {
    if (bufferSize > 0) {
        receiveBuffer = static_cast<uint8_t*>(
            MemoryManager::Alloc(static_cast<size_t>(bufferSize), __FILE__, __LINE__, false));
        std::memset(receiveBuffer, 0xFF, static_cast<size_t>(bufferSize));
    }
    // Appended requests are reached in the order of their creation, those put at the head newest
    // first. An append to an empty list takes the head branch, which leaves `next` null.
    if (append && Async_PendingHead != nullptr) {
        HTTP_REQ_CONTEXT* tail = Async_PendingHead;
        while (tail->next != nullptr)
            tail = tail->next;
        tail->next = this;
    } else {
        next = Async_PendingHead;
        Async_PendingHead = this;
    }
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    MemoryManager::Free(receiveBuffer);
    MemoryManager::Free(url);
    DestroyIfPresent(resultMap);
}

void HTTP_REQ_CONTEXT::ParseResponseHeaders(const char* text) {
    if (text == nullptr) return;
    // A second call replaces the earlier map instead of leaking it.
    DestroyIfPresent(resultMap);
    resultMap = Async_MapCreate();
    const char* p = text;
    while (*p != '\0') {
        // Skips the CR LF pair and blank lines. At the end of the text this leaves an empty line,
        // which has no separator and is dropped.
        while (*p == '\r' || *p == '\n')
            ++p;
        const char* end = p;
        while (*end != '\0' && *end != '\r' && *end != '\n')
            ++end;
        std::string line(p, static_cast<size_t>(end - p));
        // Only the first separator splits: "A: b: c" gives the name "A" and the value "b: c".
        size_t split = line.find(": ");
        if (split != std::string::npos)
            Async_MapAddString(resultMap, line.substr(0, split).c_str(),
                               line.substr(split + 2).c_str());
        p = end;
    }
}

int32_t Async_NextRequestId() {
    return g_requestCounter++;
}

int32_t Async_PeekRequestId() {
    return g_requestCounter;
}

void Async_CreateRequest(int32_t map, int32_t kind) {
    Async_CreateBufferRequest(map, -1, kind);
}

void Async_CreateBufferRequest(int32_t map, int32_t buffer, int32_t kind) {
    auto* payload = static_cast<AsyncEventPayload*>(
        MemoryManager::Alloc(sizeof(AsyncEventPayload), __FILE__, __LINE__, true));
    payload->map = map;
    payload->kind = kind;
    payload->buffer = buffer;
    auto* request =
        new HTTP_REQ_CONTEXT(nullptr, 0, Async_PayloadProcess, Async_PayloadCleanup, payload, true);
    // The constructor leaves the request waiting; finishing it here lets the pump consume it
    // without any poll or transfer. From then on the list owns it.
    request->state.store(REQUEST_FINISHED);
}

int32_t Async_PayloadProcess(HTTP_REQ_CONTEXT* request, void* payload, int32_t* mapIndex) {
    auto* event = static_cast<AsyncEventPayload*>(payload);
    *mapIndex = event->map;
    return event->kind;
}

void Async_PayloadCleanup(HTTP_REQ_CONTEXT* request) {
    auto* event = static_cast<AsyncEventPayload*>(request->payload);
    if (event == nullptr) return;
    // After a delivered event the map is normally gone already. This call matters when
    // Async_ClearPendingList drops the request without an event.
    DestroyIfPresent(event->map);
    if (event->buffer >= 0) Buffer_Delete(event->buffer);
    MemoryManager::Free(event);
    // Cleared so that a repeated clean-up returns at the null test instead of freeing the block
    // twice.
    request->payload = nullptr;
}

bool Async_IsDispatchedKind(int32_t kind) {
    return (kind >= 60 && kind <= 64) || kind == 67 || (kind >= 69 && kind <= 75);
}

void Async_ProcessEvents() {
    if (g_events != nullptr) {
        if (g_events->pushPoll != nullptr) g_events->pushPoll();
        if (g_events->runDeferredCalls != nullptr) g_events->runDeferredCalls();
        // The tick comes before the walk, so a transfer it finishes is delivered in this same
        // pass.
        if (g_events->httpTick != nullptr) g_events->httpTick();
    }
    // The walk starts again at the head after every consumed request; the stamp keeps each
    // request's poll and progress report to once a pass.
    ++g_pumpStamp;
    HTTP_REQ_CONTEXT* request = Async_PendingHead;
    while (request != nullptr) {
        if (request->active == 0) {
            request = request->next;
            continue;
        }
        if (request->pumpStamp != g_pumpStamp) {
            request->pumpStamp = g_pumpStamp;
            // The state is read after the poll, so a request that its poll finishes is consumed at
            // once, without waiting a frame.
            if (request->poll != nullptr) request->poll(request);
            if (request->state.load() == REQUEST_TRANSFERRING && request->process != nullptr)
                ReportProgress(request);
        }
        if (request->state.load() == REQUEST_FINISHED) {
            Consume(request);
            // The event may have added or removed requests, so a successor remembered from before
            // it could be stale.
            request = Async_PendingHead;
            continue;
        }
        request = request->next;
    }
}

void Async_ClearPendingList() {
    // A finished request belongs to the main thread alone: its clean-up runs and it is
    // deleted. Any other may still be in a worker's hands and is only forgotten.
    HTTP_REQ_CONTEXT* request = Async_PendingHead;
    // The list is emptied first, so clean-up routines already see no pending requests.
    Async_PendingHead = nullptr;
    while (request != nullptr) {
        // Read before the delete, after which the request's own link is gone.
        HTTP_REQ_CONTEXT* next = request->next;
        if (request->state.load() == REQUEST_FINISHED) {
            if (request->cleanup != nullptr) request->cleanup(request);
            delete request;
        }
        request = next;
    }
}

void Async_SetMapService(const AsyncMapService* service) {
    g_maps = service != nullptr ? service : &kDSMaps;
}
void Async_SetEventService(const AsyncEventService* service) {
    g_events = service;
}

int32_t Async_MapCreate() {
    // The operations below ignore a negative index, so callers can go on with -1 without testing
    // it.
    return g_maps != nullptr ? g_maps->create() : -1;
}

void Async_MapAddReal(int32_t map, const char* key, double value) {
    if (g_maps != nullptr && map >= 0) g_maps->addReal(map, key, value);
}

void Async_MapAddString(int32_t map, const char* key, const char* value) {
    if (g_maps != nullptr && map >= 0) g_maps->addString(map, key, value);
}

bool Async_MapExists(int32_t map) {
    return g_maps != nullptr && map >= 0 && g_maps->exists(map);
}

void Async_MapDestroy(int32_t map) {
    if (g_maps != nullptr && map >= 0) g_maps->destroy(map);
}
