// A small HTTP/1.1 server on 127.0.0.1 (a port the system picks) for tests of the HTTP
// client: every connection carries one request, served on a thread of its own by a
// handler the test gives, and is closed after the reply. What each request brought is
// kept byte for byte. Replies may be held back until the test releases them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct HttpSeen {
    std::string method;
    std::string target; // path and query
    std::vector<std::pair<std::string, std::string>> headers; // in order, as sent
    std::string body;                                          // exactly the bytes received
    // The first value of a header whose name equals `name` ignoring case ("" when none).
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

struct HttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> parts; // the body, sent piece by piece
    // Content-Length: the parts' total when empty; "none" leaves it out (the end of the
    // body is the end of the connection); any other text is sent as it is.
    std::string contentLength;
    // Before every part after the first, the server waits for a Release.
    bool holdBetweenParts = false;
    // Before the reply, the server waits for a Release.
    bool holdReply = false;
};

class LocalHttpServer {
  public:
    using Handler = std::function<HttpReply(const HttpSeen&)>;
    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer(); // releases everything held, stops and joins every thread
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const;
    uint16_t Port() const { return m_port; }
    // The requests read so far, in the order they were read.
    std::vector<HttpSeen> Seen();
    // Replies or parts now waiting for a release.
    int Waiting();
    // Lets `count` held replies or parts go.
    void Release(int count = 1);

  private:
    void AcceptLoop();
    void Serve(int socket);
    void WaitForRelease();

    Handler m_handler;
    int m_listen = -1;
    uint16_t m_port = 0;
    bool m_stop = false;
    int m_permits = 0;
    int m_waiting = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<HttpSeen> m_seen;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
uint16_t LocalHttpServer_ClosedPort();

// Runs the asynchronous pump once a frame (with a short sleep between frames, so that
// worker threads get on) until `done` holds; false when it still does not after a minute
// (a bound for a hung test, not a speed goal).
bool PumpAsyncUntil(const std::function<bool()>& done);
