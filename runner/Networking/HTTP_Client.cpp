/*
 * Runs HTTP requests on a limited set of worker threads and hands their results to the pending
 * list of asynchronous requests. The HTTP_Get, HTTP_Post and HTTP_Request functions create a
 * request and either start its worker or leave it queued in that list. The worker performs the
 * blocking transfer and fills the request's own fields, and its last act is to raise workerEnded.
 * HTTP_Tick, on the main thread, joins ended workers, moves their data into the receive buffer,
 * marks the requests finished for the pump and then fills the freed slots from the queue.
 */
#include "Networking/HTTP_Client.h"

#include "Code/Code_Console.h"
#include "Platform/MemoryManager.h"
#include "host/net/http.h"
#include "host/system/system.h"

#include <cstring>

namespace {

// One running worker and the request it serves.
struct HttpThreadSlot {
    SystemThread* thread;
    HTTP_REQ_CONTEXT_WIN32* request;
};

// The first g_slotCount entries are in use, without gaps. Workers never touch this table, so it
// needs no lock.
HttpThreadSlot g_slots[kHttpMaxWorkers];
int32_t g_slotCount = 0;
net::HttpClient* g_session = nullptr;  // opened on the first request, never closed
// While set, it takes the place of the real session for every request started.
net::HttpClient* g_testClient = nullptr;
HttpThreadStarter g_starter = nullptr;

enum class Worker { Get, Post, Request };

// The worker routine of each kind, and the queued state that names it.
int32_t QueuedStateOf(Worker kind) {
    switch (kind) {
    case Worker::Get:
        return REQUEST_QUEUED_GET;
    case Worker::Post:
        return REQUEST_QUEUED_POST;
    case Worker::Request:
        return REQUEST_QUEUED_OTHER;
    }
    // Reached only by a value outside the enumeration.
    return REQUEST_QUEUED_GET;
}

net::HttpClient* Session() {
    if (g_testClient != nullptr) return g_testClient;
    // A failed opening leaves the pointer null, so the next request tries again.
    if (g_session == nullptr) {
        std::string error;
        g_session = net::Http_OpenClient(&error);
        if (g_session == nullptr) Console_Main->Output("InternetOpen: %s\n", error.c_str());
    }
    return g_session;
}

// Hears the response on the worker thread and keeps it in the request's own fields.
class RequestReceiver final : public net::HttpReceiver {
  public:
    explicit RequestReceiver(HTTP_REQ_CONTEXT_WIN32* request) : m_request(request) {}
    void OnResponse(int32_t status, const std::string& rawHeaders,
                    int64_t contentLength) override {
        m_request->status.store(status);
        m_request->rawHeaders = rawHeaders;
        m_request->haveHeaders = true;
        // A length that is unknown (negative) or above the limit leaves contentLength at -1, and
        // the body then grows as data arrives.
        if (contentLength >= 0 && contentLength <= kHttpMaxResponseBytes) {
            m_request->contentLength.store(static_cast<int32_t>(contentLength));
            m_request->body.reserve(static_cast<size_t>(contentLength));
        }
        // From here on the pump reports progress each frame. It reads only the atomic counts,
        // never the body, which the worker is still filling.
        m_request->state.store(REQUEST_TRANSFERRING);
    }
    void OnBody(const uint8_t* bytes, size_t count) override {
        m_request->body.insert(m_request->body.end(), bytes, bytes + count);
        // Published after the bytes are in, so the count never runs ahead of the stored data.
        m_request->received.store(static_cast<int32_t>(m_request->body.size()));
    }

  private:
    HTTP_REQ_CONTEXT_WIN32* m_request;
};

// The label of each failure in the error text the tick prints, and the worker's exit code.
struct FailureLabel {
    net::HttpFailure failure;
    const char* label;
    int32_t exitCode;
};
const FailureLabel kFailureLabels[] = {
    {net::HttpFailure::Connect, "InternetConnect", -1},
    {net::HttpFailure::Refused, "HttpOpenRequest", -1},
    {net::HttpFailure::Send, "HttpSendRequest", -1},
    {net::HttpFailure::Read, "InternetReadFile", 0},
    {net::HttpFailure::TooLarge, "InternetReadFile", 0},
};

// Runs one request's transfer on its worker thread.
int32_t WorkerMain(void* argument, Worker kind, net::HttpClient* client) {
    auto* request = static_cast<HTTP_REQ_CONTEXT_WIN32*>(argument);
    // The constructor's default is 200; without this a transfer that never got a response would
    // look successful.
    request->status.store(0);
    net::HttpTransfer transfer;
    transfer.url = request->url != nullptr ? request->url : "";
    transfer.maxBodyBytes = static_cast<size_t>(kHttpMaxResponseBytes);
    switch (kind) {
    case Worker::Get:
        transfer.method = "GET";
        request->state.store(REQUEST_SENDING);
        break;
    case Worker::Post:
        transfer.method = "POST";
        transfer.headers.push_back("Content-Type: application/x-www-form-urlencoded");
        request->state.store(REQUEST_SENDING);
        break;
    case Worker::Request: {
        // The cast holds because this kind comes only from HTTP_Request, which creates the derived
        // type, or from the queued state stored for it.
        auto* full = static_cast<HTTP_REQ_CONTEXT_FULL*>(request);
        transfer.method = full->method;
        // Other methods keep the waiting state until the response arrives.
        if (full->method == "POST") request->state.store(REQUEST_SENDING_POST);
        if (full->method == "GET") request->state.store(REQUEST_SENDING);
        size_t start = 0;
        const std::string& text = full->headers;
        while (start < text.size()) {
            // For "A: 1\r\nB: 2" the first line ends at index 4. The next round starts on the LF
            // at 5, finds an empty line and adds nothing, and the one after starts at 6 with "B:
            // 2".
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            if (end > start) transfer.headers.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        break;
    }
    }
    // The outgoing body is read straight from the receive buffer, without a copy here. That block
    // must stay in place until the worker has ended, which is why the response gathers in a
    // separate vector.
    transfer.body = request->receiveBuffer;
    transfer.bodyLength = static_cast<size_t>(request->postLength);

    RequestReceiver receiver(request);
    net::HttpOutcome outcome = client->Perform(transfer, receiver);
    int32_t exitCode = 0;
    if (outcome.failure != net::HttpFailure::None) {
        for (const FailureLabel& entry : kFailureLabels)
            if (entry.failure == outcome.failure) {
                // Only stored here; HTTP_Tick prints it, which keeps the console on the main
                // thread.
                request->errorText = std::string(entry.label) + ": " + outcome.message;
                exitCode = entry.exitCode;
            }
        if (outcome.failure == net::HttpFailure::TooLarge) {
            // Nothing of an oversized response is kept.
            request->body.clear();
            request->body.shrink_to_fit();
            request->received.store(0);
        }
    }
    // This must be the last access to the request. The atomic store makes the plain fields written
    // before it visible to the tick that reads true, and from then on the main thread owns them.
    request->workerEnded.store(true);
    return exitCode;
}

// Allocated on the heap because StartThread may return before the new thread has read it. It
// carries the client so that the worker does not call Session, whose state belongs to the main
// thread.
struct WorkerStart {
    HTTP_REQ_CONTEXT_WIN32* request;
    Worker kind;
    net::HttpClient* client;
};

int32_t WorkerEntry(void* argument) {
    // Copied and freed first, so the block does not live as long as the transfer.
    WorkerStart start = *static_cast<WorkerStart*>(argument);
    delete static_cast<WorkerStart*>(argument);
    return WorkerMain(start.request, start.kind, start.client);
}

// Starts the request's worker: false (nothing started) when eight run. A thread that cannot
// be made leaves the request finished with nothing received, so its event still comes.
bool StartThread(HTTP_REQ_CONTEXT_WIN32* request, Worker kind, net::HttpClient* client) {
    if (g_slotCount >= kHttpMaxWorkers) return false;
    auto* start = new WorkerStart{request, kind, client};
    uint32_t error = 0;
    SystemThread* thread = g_starter != nullptr ? g_starter(WorkerEntry, start, &error)
                                                : System_ThreadStart(WorkerEntry, start, &error);
    if (thread == nullptr) {
        // WorkerEntry never ran, so nobody else frees the record.
        delete start;
        Console_Main->Output("Create Http Thread: system error %u\n", error);
        request->status.store(0);
        request->state.store(REQUEST_FINISHED);
        // True here means that the request needs no queueing, not that a worker runs.
        return true;
    }
    g_slots[g_slotCount++] = {thread, request};
    return true;
}

// Starts the request at once or leaves it queued.
bool Launch(HTTP_REQ_CONTEXT_WIN32* request, Worker kind, net::HttpClient* client) {
    if (StartThread(request, kind, client)) return true;
    // StartThread refuses only when the slots are full and changes nothing in that case, so the
    // request can simply wait under the state that names its kind.
    request->state.store(QueuedStateOf(kind));
    return false;
}

// The oldest queued request (nearest the tail), or null.
HTTP_REQ_CONTEXT_WIN32* OldestQueued() {
    HTTP_REQ_CONTEXT_WIN32* found = nullptr;
    // New HTTP requests go to the head, so the walk runs through to the end and keeps the last
    // match: after A, B and C the list reads C, B, A, and A is returned.
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next) {
        const int32_t state = r->state.load();
        if (r->active != 0 && (state == REQUEST_QUEUED_POST || state == REQUEST_QUEUED_GET ||
                               state == REQUEST_QUEUED_OTHER))
            found = static_cast<HTTP_REQ_CONTEXT_WIN32*>(r);
    }
    return found;
}

void StartQueued() {
    while (g_slotCount < kHttpMaxWorkers) {
        HTTP_REQ_CONTEXT_WIN32* request = OldestQueued();
        if (request == nullptr) return;
        const int32_t state = request->state.load();
        const Worker kind = state == REQUEST_QUEUED_POST    ? Worker::Post
                            : state == REQUEST_QUEUED_OTHER ? Worker::Request
                                                            : Worker::Get;
        // Takes the request out of the queued states before its worker starts; otherwise the next
        // round could find it again and start a second worker on it.
        request->state.store(REQUEST_WAITING);
        net::HttpClient* client = Session();
        // Without a session the request still gets a worker and so ends the usual way, instead of
        // staying queued.
        if (client == nullptr) client = net::Http_NullClient();
        // The result can be ignored, as the loop condition has just ensured a free slot.
        StartThread(request, kind, client);
    }
}

// Moves the ended worker's body into the receive buffer, growing it as a transfer into it
// would have (to the announced length + 1, then by halves), and makes the header map.
void TakeOver(HTTP_REQ_CONTEXT_WIN32* request) {
    const int32_t received = static_cast<int32_t>(request->body.size());
    int32_t size = request->bufferSize;
    // With a size of 1000, an announced length of 5000 gives 5001. If nothing was announced and
    // 2000 bytes came, the loop below goes from 1000 to 1500 to 2250.
    if (request->contentLength.load() > size) size = request->contentLength.load() + 1;
    while (received > size)
        size += size / 2;
    // The real size of the present block: StoreBody may have allocated a larger one for the
    // outgoing body without changing bufferSize.
    const int32_t held = request->bufferSize > request->postLength ? request->bufferSize
                                                                   : request->postLength;
    // A block that is large enough is reused, and the response then overwrites the outgoing body,
    // which is no longer needed.
    if (size > held || request->receiveBuffer == nullptr) {
        MemoryManager::Free(request->receiveBuffer);
        request->receiveBuffer = static_cast<uint8_t*>(
            MemoryManager::Alloc(static_cast<size_t>(size), __FILE__, __LINE__, false));
        std::memset(request->receiveBuffer, 0xFF, static_cast<size_t>(size));
    }
    request->bufferSize = size > held ? size : request->bufferSize;
    if (received > 0) std::memcpy(request->receiveBuffer, request->body.data(), request->body.size());
    request->received.store(received);
    // Swapping with an empty vector gives the memory back, which clear() alone need not do.
    std::vector<uint8_t>().swap(request->body);
    // Done here and not in the receiver because it creates a map, which only the main thread may
    // do.
    if (request->haveHeaders) request->ParseResponseHeaders(request->rawHeaders.c_str());
    request->rawHeaders.clear();
}

// Copies `length` bytes of `body` (negative: a text) into the request's receive buffer.
void StoreBody(HTTP_REQ_CONTEXT_WIN32* request, const void* body, int32_t length) {
    if (body == nullptr) return;
    if (length < 0) length = static_cast<int32_t>(std::strlen(static_cast<const char*>(body)));
    // A body that fits goes into the block made by the base constructor; a larger one gets a block
    // of exactly its length. bufferSize stays as it is, and postLength records the difference for
    // TakeOver.
    if (length > request->bufferSize) {
        MemoryManager::Free(request->receiveBuffer);
        request->receiveBuffer = static_cast<uint8_t*>(
            MemoryManager::Alloc(static_cast<size_t>(length), __FILE__, __LINE__, false));
    }
    if (length > 0) std::memcpy(request->receiveBuffer, body, static_cast<size_t>(length));
    request->postLength = length;
}

} // namespace

HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32(const char* url_, AsyncProcessRoutine process_,
                                               AsyncCleanupRoutine cleanup_, void* payload_,
                                               const void* body_, int32_t bodyLength)
    : HTTP_REQ_CONTEXT(url_, kHttpReceiveBufferBytes, process_, cleanup_, payload_, false) {
    // The base constructor has already allocated the buffer and linked the request at the head of
    // the list.
    StoreBody(this, body_, bodyLength);
}

HTTP_REQ_CONTEXT_WIN32::~HTTP_REQ_CONTEXT_WIN32() = default;

HTTP_REQ_CONTEXT_FULL::HTTP_REQ_CONTEXT_FULL(const char* url_, const char* method_,
                                             const char* headers_, AsyncProcessRoutine process_,
                                             AsyncCleanupRoutine cleanup_, void* payload_,
                                             const void* body_, int32_t bodyLength)
    : HTTP_REQ_CONTEXT_WIN32(url_, process_, cleanup_, payload_, body_, bodyLength),
      method(method_ != nullptr ? method_ : ""), headers(headers_ != nullptr ? headers_ : "") {}

bool HTTP_Get(const char* url, int32_t, AsyncProcessRoutine process, AsyncCleanupRoutine cleanup,
              void* payload) {
    net::HttpClient* client = Session();
    // Tested before the request exists, so on this path nothing is listed and neither callback
    // will run for the payload.
    if (client == nullptr) return false;
    auto* request = new HTTP_REQ_CONTEXT_WIN32(url, process, cleanup, payload, nullptr, 0);
    // False from Launch means the request is queued, and its event still comes later.
    return Launch(request, Worker::Get, client);
}

bool HTTP_Post(const char* url, const char* body, AsyncProcessRoutine process,
               AsyncCleanupRoutine cleanup, void* payload) {
    net::HttpClient* client = Session();
    if (client == nullptr) return false;
    // The length -1 has the text measured; a null body becomes an empty one of length 0.
    auto* request = new HTTP_REQ_CONTEXT_WIN32(url, process, cleanup, payload,
                                               body != nullptr ? body : "", -1);
    return Launch(request, Worker::Post, client);
}

bool HTTP_Request(const char* url, const char* method, const char* headers, const void* body,
                  AsyncProcessRoutine process, AsyncCleanupRoutine cleanup, void* payload,
                  int32_t bodyLength) {
    net::HttpClient* client = Session();
    if (client == nullptr) return false;
    auto* request = new HTTP_REQ_CONTEXT_FULL(url, method, headers, process, cleanup, payload,
                                              body, bodyLength);
    return Launch(request, Worker::Request, client);
}

void HTTP_Tick() {
    for (int32_t i = 0; i < g_slotCount; ++i) {
        HTTP_REQ_CONTEXT_WIN32* request = g_slots[i].request;
        if (!request->workerEnded.load()) continue;
        // Joined before the request is touched, so the thread has fully returned before its slot
        // is given up.
        System_ThreadJoin(g_slots[i].thread);
        if (!request->errorText.empty())
            Console_Main->Output("HttpError:%s\n", request->errorText.c_str());
        TakeOver(request);
        // The worker never stores this state itself. Were it visible earlier, the pump could
        // delete the request while its thread was still using it.
        request->state.store(REQUEST_FINISHED);
        // The entry moved here is looked at in the next frame.
        g_slots[i] = g_slots[--g_slotCount];
    }
    // Runs after the loop, so slots freed in this frame are filled in the same frame.
    StartQueued();
}

int32_t HTTP_RunningWorkers() {
    // Includes workers that have ended but were not yet joined by the tick.
    return g_slotCount;
}

void HTTP_SetClient(net::HttpClient* client) {
    // Affects later starts only; a running worker keeps the client it was given.
    g_testClient = client;
}

void HTTP_SetThreadStarter(HttpThreadStarter starter) {
    // Null goes back to System_ThreadStart.
    g_starter = starter;
}
