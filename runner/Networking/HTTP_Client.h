// The runner's HTTP client: GET, form POST and requests of any method with the caller's
// headers, each a request in the pending list (Async_Request.h) served by a worker thread
// through the HTTP host layer, at most eight at once; further requests wait in the list in
// a queued state and start, oldest first, as workers end.
//
// A worker writes only its own request: the state (5/6 sending, 3 reading), the status,
// the received and announced counts, and fields of its own that the main thread takes over
// once it has seen the worker end (HTTP_Tick): the body bytes, the raw response headers
// (turned into the response-header map there, on the main thread) and the error text.
//
// Outside input is bounded: a response whose announced or received body is longer than
// kHttpMaxResponseBytes fails (nothing received, the process goes on). Certificates are
// verified; redirects are followed to http and https addresses only.
#pragma once

#include "Networking/Async_Request.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace net {
class HttpClient;
}
struct SystemThread;

// Most body bytes one response may bring: 64 MiB.
constexpr int32_t kHttpMaxResponseBytes = 64 * 1024 * 1024;
// Receive buffer made for each request, bytes.
constexpr int32_t kHttpReceiveBufferBytes = 131072;
// Workers that run at once.
constexpr int32_t kHttpMaxWorkers = 8;

// A GET or form POST request.
class HTTP_REQ_CONTEXT_WIN32 : public HTTP_REQ_CONTEXT {
  public:
    // A request with a receive buffer of kHttpReceiveBufferBytes, pushed at the head of
    // the pending list; `body` (bodyLength bytes; a negative length: a text up to its zero)
    // is copied into the receive buffer, which is replaced by a larger block when needed.
    HTTP_REQ_CONTEXT_WIN32(const char* url, AsyncProcessRoutine process,
                           AsyncCleanupRoutine cleanup, void* payload, const void* body,
                           int32_t bodyLength);
    ~HTTP_REQ_CONTEXT_WIN32() override;

    int32_t postLength = 0;  // body bytes to send, held in the receive buffer
    std::string errorText;   // why the worker failed ("" when it did not); worker-written
    // Worker-owned until the worker has ended.
    std::string rawHeaders;  // the final response's header lines
    bool haveHeaders = false;
    std::vector<uint8_t> body;
    std::atomic<bool> workerEnded{false};
};

// A request of any method with the caller's header text ("Name: value\r\n" lines).
class HTTP_REQ_CONTEXT_FULL : public HTTP_REQ_CONTEXT_WIN32 {
  public:
    HTTP_REQ_CONTEXT_FULL(const char* url, const char* method, const char* headers,
                          AsyncProcessRoutine process, AsyncCleanupRoutine cleanup,
                          void* payload, const void* body, int32_t bodyLength);
    std::string method;
    std::string headers;
};

// The starters. Each opens the HTTP session on first use (when that fails it prints
// "InternetOpen: <reason>" and makes no request), makes its request and starts its worker,
// or queues it when eight run (state 9 GET, 8 POST, 10 other). True when the worker was
// started or could not be started (the request then finishes with nothing received and
// its event still comes), false when queued or not made. Main thread only.
bool HTTP_Get(const char* url, int32_t unused, AsyncProcessRoutine process,
              AsyncCleanupRoutine cleanup, void* payload);
// A form POST of the text `body` (sent without its terminating zero).
bool HTTP_Post(const char* url, const char* body, AsyncProcessRoutine process,
               AsyncCleanupRoutine cleanup, void* payload);
// `method` with `headers` and `bodyLength` bytes of `body` (negative: a text up to its
// zero; null body: none).
bool HTTP_Request(const char* url, const char* method, const char* headers, const void* body,
                  AsyncProcessRoutine process, AsyncCleanupRoutine cleanup, void* payload,
                  int32_t bodyLength);

// Once a frame before the pump walks the list: each ended worker's request takes over its
// results (body, header map; its error text is printed as "HttpError:<text>") and becomes
// finished (7); queued requests start, oldest first, while workers are free.
void HTTP_Tick();
// Workers running now.
int32_t HTTP_RunningWorkers();

// Seams for tests. The client (null restores the one the session opens) and the thread
// starter (null restores the system's) used from the next start on.
using HttpThreadStarter = SystemThread* (*)(int32_t (*entry)(void*), void* argument,
                                            uint32_t* error);
void HTTP_SetClient(net::HttpClient* client);
void HTTP_SetThreadStarter(HttpThreadStarter starter);
