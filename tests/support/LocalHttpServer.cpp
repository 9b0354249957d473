/*
 * Accepts loopback connections on one thread and answers each on another, so a held reply does not
 * stop the next request. AcceptLoop passes a socket to Serve, which reads the request, records it,
 * asks the handler for a reply and sends it, pausing in WaitForRelease where the reply wants a
 * hold. m_mutex guards the stop flag, the permits, the waiting count and the recorded requests;
 * m_changed wakes held threads when permits or the stop arrive.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Networking/Async_Request.h"

#include <chrono>
#include <cstdlib>

namespace {

// The port is left at zero for bind, which makes the system choose one, and getsockname reads the
// choice back. On failure the result is -1 and *port is untouched.
int BindLoopback(uint16_t* port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(s);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return s;
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has gone
// into a false result instead of a SIGPIPE that would end the test program.
bool SendAll(int s, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

const char* ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

std::string HttpSeen::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return "";
}

bool HttpSeen::HasHeader(const std::string& name) const {
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return true;
    return false;
}

LocalHttpServer::LocalHttpServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = BindLoopback(&m_port);
    if (m_listen >= 0 && listen(m_listen, 64) == 0) m_acceptor = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // The acceptor goes first: it alone adds to m_connections, so once it has ended the list can
    // be walked without a lock.
    if (m_acceptor.joinable()) m_acceptor.join();
    for (std::thread& t : m_connections)
        t.join();
    if (m_listen >= 0) close(m_listen);
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<HttpSeen> LocalHttpServer::Seen() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

int LocalHttpServer::Waiting() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting;
}

void LocalHttpServer::Release(int count) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_permits += count;
    }
    m_changed.notify_all();
}

void LocalHttpServer::WaitForRelease() {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_waiting;
    // Permits are counted, so a release made early is not lost: Release(2) with one thread waiting
    // frees it and leaves a permit for the next hold. A stop frees everyone and uses no permit.
    m_changed.wait(lock, [this] { return m_stop || m_permits > 0; });
    if (!m_stop) --m_permits;
    --m_waiting;
}

void LocalHttpServer::AcceptLoop() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop) return;
        }
        // The short timeout brings the loop back to the stop flag about every 20 ms when nobody
        // connects.
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        int s = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) continue;
        m_connections.emplace_back([this, s] { Serve(s); });
    }
}

// Reads one request (head and a Content-Length body), then sends the handler's reply.
void LocalHttpServer::Serve(int s) {
    std::string data;
    char chunk[65536];
    size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(s, chunk, sizeof(chunk), 0);
        // A client that leaves before its head is complete is neither recorded nor shown to the
        // handler.
        if (n <= 0) {
            close(s);
            return;
        }
        data.append(chunk, static_cast<size_t>(n));
    }
    HttpSeen seen;
    const std::string head = data.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 + 1);
    seen.method = requestLine.substr(0, space1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 on give "/a".
    seen.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(at, end - at);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t valueStart = line.find_first_not_of(' ', colon + 1);
            seen.headers.emplace_back(line.substr(0, colon),
                                      valueStart == std::string::npos ? ""
                                                                      : line.substr(valueStart));
        }
        at = end + 2;
    }
    // The reads above may have taken in part of the body along with the head.
    seen.body = data.substr(headEnd + 4);
    // Without the header the text is empty and parses as 0, so no more is read.
    const size_t expected = static_cast<size_t>(std::strtoull(seen.Header("Content-Length").c_str(), nullptr, 10));
    while (seen.body.size() < expected) {
        ssize_t n = recv(s, chunk, sizeof(chunk), 0);
        if (n <= 0) break;
        seen.body.append(chunk, static_cast<size_t>(n));
    }
    {
        // Recorded before the handler runs, so a test sees the request in Seen() while its reply
        // is still held.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(seen);
    }
    HttpReply reply = m_handler(seen);
    if (reply.holdReply) WaitForRelease();
    size_t total = 0;
    for (const std::string& part : reply.parts)
        total += part.size();
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) +
                      "\r\nConnection: close\r\n";
    for (const auto& [key, value] : reply.headers)
        out += key + ": " + value + "\r\n";
    // Parts of 3 and 4 bytes announce 7, unless the reply sets its own text to give the client a
    // different length or none.
    if (reply.contentLength.empty())
        out += "Content-Length: " + std::to_string(total) + "\r\n";
    else if (reply.contentLength != "none")
        out += "Content-Length: " + reply.contentLength + "\r\n";
    out += "\r\n";
    bool ok = SendAll(s, out);
    for (size_t i = 0; ok && i < reply.parts.size(); ++i) {
        if (i > 0 && reply.holdBetweenParts) WaitForRelease();
        ok = SendAll(s, reply.parts[i]);
    }
    // Ends the sending side, then reads until the client closes; closing with unread input could
    // reset the connection and lose the end of the reply.
    shutdown(s, SHUT_WR);
    while (recv(s, chunk, sizeof(chunk), 0) > 0) {
    }
    close(s);
}

uint16_t LocalHttpServer_ClosedPort() {
    uint16_t port = 0;
    int s = BindLoopback(&port);
    if (s >= 0) close(s);
    return port;
}

bool PumpAsyncUntil(const std::function<bool()>& done) {
    // 12000 sleeps of 5 ms make the minute. The condition is tested after each pump, so at least
    // one pump runs even if it already holds.
    for (int frame = 0; frame < 12000; ++frame) {
        Async_ProcessEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
