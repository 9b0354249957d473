// Asynchronous requests: every operation whose result reaches the game later is a request
// in one pending list. Producers create requests and move them to the finished state; once
// a frame the pump (Async_ProcessEvents) walks the list on the main thread, turns each
// finished request into a ds_map, runs the asynchronous "other" event of its kind with
// async_load naming the map, destroys the map and deletes the request.
//
// The list is touched by the main thread only. A worker thread may write the state, status,
// received count and content length of its own request while it is listed (they are
// atomic); everything else it fills is read only after the main thread has seen it end.
#pragma once

#include <atomic>
#include <cstdint>

// Event kinds: the "other" event subtype the pump runs.
enum : int32_t {
    ASYNC_IMAGE_LOADED = 60,
    ASYNC_SOUND_LOADED = 61,
    ASYNC_HTTP = 62,
    ASYNC_DIALOG = 63,
    ASYNC_CLOUD = 67,
    ASYNC_NETWORKING = 68, // raised directly by the network layer, never by the pump
    ASYNC_STEAM = 69,
    ASYNC_SOCIAL = 70,
    ASYNC_PUSH = 71,
    ASYNC_SAVE_LOAD = 72,
    ASYNC_AUDIO_RECORDING = 73,
    ASYNC_AUDIO_PLAYBACK = 74,
    ASYNC_SYSTEM_EVENT = 75,
};

// Request states.
enum : int32_t {
    REQUEST_WAITING = 1,
    REQUEST_TRANSFERRING = 3, // progress is reported every frame
    REQUEST_SENDING = 5,      // a GET or another method
    REQUEST_SENDING_POST = 6,
    REQUEST_FINISHED = 7,
    REQUEST_QUEUED_POST = 8,
    REQUEST_QUEUED_GET = 9,
    REQUEST_QUEUED_OTHER = 10,
};

class HTTP_REQ_CONTEXT;
// Fills the result map, stores its index through `mapIndex` and returns the event kind.
using AsyncProcessRoutine = int32_t (*)(HTTP_REQ_CONTEXT* request, void* payload,
                                        int32_t* mapIndex);
// Frees what the payload owns.
using AsyncCleanupRoutine = void (*)(HTTP_REQ_CONTEXT* request);
// Called by the pump every frame before it looks at the state.
using AsyncPollRoutine = void (*)(HTTP_REQ_CONTEXT* request);

class HTTP_REQ_CONTEXT {
  public:
    // Links the new request into the pending list: at the tail when `append` and the list is
    // not empty, else at the head. The id is the next value of the request counter; a
    // positive buffer size gets a receive buffer of that many 0xFF bytes.
    HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, AsyncProcessRoutine process,
                     AsyncCleanupRoutine cleanup, void* payload, bool append);
    // Frees the receive buffer and the URL, and destroys the response-header map.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    // Makes a new ds_map of the "Name: value" lines of raw response headers (lines split at
    // CR and LF; the split is at the first ": "; lines without one are skipped; a repeated
    // name keeps its first value) and keeps its index as the result map. Null does nothing.
    // Main thread only: the map table has no lock.
    void ParseResponseHeaders(const char* text);

    HTTP_REQ_CONTEXT* next = nullptr;
    uint8_t active = 1; // the pump passes over a request whose flag is 0
    std::atomic<int32_t> state{REQUEST_WAITING};
    AsyncProcessRoutine process;
    AsyncCleanupRoutine cleanup;
    AsyncPollRoutine poll = nullptr;
    void* payload;
    char* url; // owned copy, may be null
    int32_t id;
    std::atomic<int32_t> status{200}; // HTTP status, or a dialog's status
    int32_t resultMap = -1;           // ds_map of the response headers
    uint8_t* receiveBuffer = nullptr; // tracked block
    int32_t bufferSize;
    std::atomic<int32_t> received{0};
    std::atomic<int32_t> contentLength{-1}; // -1 when not announced
    uint32_t pumpStamp = 0;                 // the pump pass that last polled this request
};

// The payload of the ready-made producers.
struct AsyncEventPayload {
    int32_t map;
    int32_t kind;
    int32_t buffer; // deleted after the event; -1 when none
};

// The head of the pending list (null when empty).
extern HTTP_REQ_CONTEXT* Async_PendingHead;
// The built-in variable async_load: the ds_map of the asynchronous event being run, -1
// outside asynchronous events.
extern int32_t async_load;

// The next id of the one process-wide request counter (from 0); services with requests of
// their own draw their ids here too, so ids are unique across services.
int32_t Async_NextRequestId();
// The id the next request will receive (the counter is not advanced).
int32_t Async_PeekRequestId();

// A finished request at the tail of the list whose event delivers `map` as event `kind` at
// the next pump. The buffer variant also deletes buffer `buffer` after the event.
void Async_CreateRequest(int32_t map, int32_t kind);
void Async_CreateBufferRequest(int32_t map, int32_t buffer, int32_t kind);
// The process and clean-up routines of those requests.
int32_t Async_PayloadProcess(HTTP_REQ_CONTEXT* request, void* payload, int32_t* mapIndex);
void Async_PayloadCleanup(HTTP_REQ_CONTEXT* request);

// The pump, once a frame in the asynchronous-event stage: runs the push poll, the deferred
// script calls and the HTTP tick (when installed), then walks the list: polls every request
// once, reports progress of transferring requests (event 62), and consumes each finished
// request (process routine, event, map destroyed, clean-up, delete), starting the walk
// again at the head after each.
void Async_ProcessEvents();
// Empties the list at shutdown: finished requests are cleaned up and deleted without their
// events; requests still in progress are forgotten (a worker may yet write to them).
void Async_ClearPendingList();
// True for the kinds the pump raises: 60 to 64, 67 and 69 to 75.
bool Async_IsDispatchedKind(int32_t kind);

// What the pump takes from the data structures: ds_maps by index. Installed by the ds_map
// module at start-up; until then no map can be made (index -1).
struct AsyncMapService {
    int32_t (*create)(); // a new empty map in the first free slot; its index
    // Adds a key unless it is present already.
    void (*addReal)(int32_t map, const char* key, double value);
    void (*addString)(int32_t map, const char* key, const char* value);
    bool (*exists)(int32_t map);
    // Deletes the map with its nested containers and empties its slot.
    void (*destroy)(int32_t map);
};
// What the pump takes from the frame loop. Each member may be null.
struct AsyncEventService {
    // Runs "other" event `kind` on every instance (neither marked for removal nor
    // deactivated) of every object that has it, skipping instances made during the dispatch.
    void (*dispatch)(int32_t kind);
    void (*pushPoll)();
    void (*runDeferredCalls)();
    void (*httpTick)();
};
// Installs a service; the record must outlive its use. The map service defaults to the
// ds_map tables (null restores them); the event service defaults to none.
void Async_SetMapService(const AsyncMapService* service);
void Async_SetEventService(const AsyncEventService* service);

// The installed map service's operations.
int32_t Async_MapCreate();
void Async_MapAddReal(int32_t map, const char* key, double value);
void Async_MapAddString(int32_t map, const char* key, const char* value);
bool Async_MapExists(int32_t map);
void Async_MapDestroy(int32_t map);
