// The socket layer over POSIX sockets and poll().
#include "host/net/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace net {

namespace {

// One value per thread, so failures on other threads do not overwrite it. Successful calls leave
// it alone, so it means something only right after a failure.
thread_local int32_t t_lastError = 0;

// The runner's number of an errno value.
int32_t ErrorNumber(int error) {
    struct Pair {
        int error;
        int32_t number;
    };
    // EWOULDBLOCK and EINPROGRESS share one number, so a non-blocking connect under way reads as
    // "would block".
    static const Pair kPairs[] = {
        {EINTR, kSocketInterrupted},
        {EBADF, kSocketBadHandle},
        {EACCES, kSocketAccess},
        {EFAULT, kSocketFault},
        {EINVAL, kSocketInvalid},
        {EMFILE, kSocketTooManyFiles},
        {EWOULDBLOCK, kSocketWouldBlock},
        {EINPROGRESS, kSocketWouldBlock},
        {EALREADY, kSocketAlready},
        {ENOTSOCK, kSocketNotSocket},
        {EDESTADDRREQ, kSocketNoDestination},
        {EPROTOTYPE, kSocketWrongProtocolType},
        {EPROTONOSUPPORT, kSocketNoProtocol},
        {EOPNOTSUPP, kSocketNotSupported},
        {ETIMEDOUT, kSocketTimedOut},
        {ECONNREFUSED, kSocketRefused},
    };
    for (const Pair& p : kPairs)
        if (p.error == error) return p.number;
    // A value outside the table is passed on unchanged.
    return error;
}

// Must run directly after the failed call, before anything else can change errno. Callers that
// need another result than -1 use the comma form, as in "return Fail(), kNoSocket".
int32_t Fail() {
    t_lastError = ErrorNumber(errno);
    return -1;
}

sockaddr_in ToAddress(Endpoint endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(static_cast<uint16_t>(endpoint.port));
    return address;
}

Endpoint FromAddress(const sockaddr_in& address) {
    return Endpoint{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

int32_t SetTimeout(SocketHandle handle, int option, int32_t milliseconds) {
    timeval time{};
    // 1500 ms becomes 1 s and 500000 us. Zero or a negative number leaves the time at zero, which
    // the system takes as no timeout.
    if (milliseconds > 0) {
        time.tv_sec = milliseconds / 1000;
        time.tv_usec = static_cast<suseconds_t>(milliseconds % 1000) * 1000;
    }
    return setsockopt(handle, SOL_SOCKET, option, &time, sizeof(time)) == 0 ? 0 : Fail();
}

int32_t SetFlag(SocketHandle handle, int level, int option, bool on) {
    int value = on ? 1 : 0;
    return setsockopt(handle, level, option, &value, sizeof(value)) == 0 ? 0 : Fail();
}

} // namespace

int32_t Socket_LastError() {
    return t_lastError;
}

SocketHandle Socket_Open(SocketKind kind) {
    int handle = kind == SocketKind::Udp ? socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)
                                         : socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle < 0) return Fail(), kNoSocket;
    // Keeps the socket from being inherited by a program this process starts.
    fcntl(handle, F_SETFD, FD_CLOEXEC);
    return handle;
}

int32_t Socket_SetNoDelay(SocketHandle handle, bool on) {
    return SetFlag(handle, IPPROTO_TCP, TCP_NODELAY, on);
}

int32_t Socket_SetLingerOff(SocketHandle handle) {
    // All zero means lingering is off: close returns at once and the system still tries to send
    // what is queued.
    linger value{};
    return setsockopt(handle, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) == 0 ? 0 : Fail();
}

int32_t Socket_SetNonBlocking(SocketHandle handle, bool on) {
    // The current flags are read first so that only O_NONBLOCK changes.
    int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0) return Fail();
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(handle, F_SETFL, flags) == 0 ? 0 : Fail();
}

int32_t Socket_SetReceiveTimeout(SocketHandle handle, int32_t milliseconds) {
    return SetTimeout(handle, SO_RCVTIMEO, milliseconds);
}

int32_t Socket_SetSendTimeout(SocketHandle handle, int32_t milliseconds) {
    return SetTimeout(handle, SO_SNDTIMEO, milliseconds);
}

int32_t Socket_SetBroadcast(SocketHandle handle, bool on) {
    return SetFlag(handle, SOL_SOCKET, SO_BROADCAST, on);
}

int32_t Socket_Bind(SocketHandle handle, Endpoint local) {
    sockaddr_in address = ToAddress(local);
    return bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ? 0 : Fail();
}

int32_t Socket_Listen(SocketHandle handle, int32_t backlog) {
    return listen(handle, backlog) == 0 ? 0 : Fail();
}

SocketHandle Socket_Accept(SocketHandle handle, Endpoint* peer) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    int client = accept(handle, reinterpret_cast<sockaddr*>(&address), &length);
    if (client < 0) return Fail(), kNoSocket;
    // The accepted socket does not take this flag over from the listening one, so it is set again.
    fcntl(client, F_SETFD, FD_CLOEXEC);
    if (peer != nullptr) *peer = FromAddress(address);
    return client;
}

void Socket_Close(SocketHandle handle) {
    if (handle < 0) return;
    // Ends the connection in both directions even if another descriptor still refers to the
    // socket, which close alone would not do. On an unconnected socket it fails without effect
    // here.
    shutdown(handle, SHUT_RDWR);
    close(handle);
}

int32_t Socket_Pending(SocketHandle handle) {
    int count = 0;
    // A failure also returns 0, so only Socket_LastError tells it from "nothing waiting".
    if (ioctl(handle, FIONREAD, &count) != 0) return Fail(), 0;
    return count < 0 ? 0 : count;
}

int32_t Socket_Recv(SocketHandle handle, void* bytes, int32_t size) {
    // Never waits, even on a blocking socket: with no data it returns -1 and the error is
    // kSocketWouldBlock. On a TCP socket, 0 for a non-zero size means the peer has finished
    // sending.
    ssize_t n = recv(handle, bytes, static_cast<size_t>(size), MSG_DONTWAIT);
    return n < 0 ? Fail() : static_cast<int32_t>(n);
}

int32_t Socket_Send(SocketHandle handle, const void* bytes, int32_t size) {
    // MSG_NOSIGNAL turns a write to a broken connection into an error; otherwise SIGPIPE would by
    // default end the process. The result may be less than `size`, leaving the rest for the caller
    // to send.
    ssize_t n = send(handle, bytes, static_cast<size_t>(size), MSG_NOSIGNAL);
    return n < 0 ? Fail() : static_cast<int32_t>(n);
}

int32_t Socket_RecvFrom(SocketHandle handle, void* bytes, int32_t size, Endpoint* from) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    // A datagram longer than `size` is cut and its remainder lost. `from` is written only on
    // success.
    ssize_t n = recvfrom(handle, bytes, static_cast<size_t>(size), MSG_DONTWAIT,
                         reinterpret_cast<sockaddr*>(&address), &length);
    if (n < 0) return Fail();
    if (from != nullptr) *from = FromAddress(address);
    return static_cast<int32_t>(n);
}

int32_t Socket_SendTo(SocketHandle handle, const void* bytes, int32_t size, Endpoint to) {
    sockaddr_in address = ToAddress(to);
    ssize_t n = sendto(handle, bytes, static_cast<size_t>(size), MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&address), sizeof(address));
    return n < 0 ? Fail() : static_cast<int32_t>(n);
}

// Returns the error number itself instead of -1. On a non-blocking socket kSocketWouldBlock means
// the attempt goes on: wait for writability with Socket_Wait, then read the result with
// Socket_PendingError.
int32_t Socket_Connect(SocketHandle handle, Endpoint remote) {
    sockaddr_in address = ToAddress(remote);
    if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return 0;
    Fail();
    return t_lastError;
}

int32_t Socket_Wait(SocketHandle handle, bool read, bool write, int32_t milliseconds) {
    pollfd entry{handle, static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
    // poll takes a negative time as "wait for ever", so it is turned into no wait. Errors and
    // hang-ups also end the wait and return 1, whether or not they were asked for.
    int n = poll(&entry, 1, milliseconds < 0 ? 0 : milliseconds);
    if (n < 0) return Fail();
    return n > 0 ? 1 : 0;
}

int32_t Socket_PollReadable(const SocketHandle* handles, bool* readable, int32_t count,
                            int32_t milliseconds) {
    std::vector<pollfd> entries(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        entries[i] = pollfd{handles[i], POLLIN, 0};
    // A hang-up or error counts as readable, so the caller goes on to receive and learns of it
    // there. When poll fails or times out, every flag is set to false.
    int n = poll(entries.data(), entries.size(), milliseconds < 0 ? 0 : milliseconds);
    for (int32_t i = 0; i < count; ++i)
        readable[i] = n > 0 && (entries[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (n < 0) return Fail();
    return n;
}

int32_t Socket_PendingError(SocketHandle handle) {
    // Reading SO_ERROR also clears it, so a pending error is reported once.
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        Fail();
        return t_lastError;
    }
    return error == 0 ? 0 : ErrorNumber(error);
}

bool Socket_PeerEndpoint(SocketHandle handle, Endpoint* peer) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    // Fails when the socket is not connected; `peer` then keeps its old value.
    if (getpeername(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return Fail(), false;
    *peer = FromAddress(address);
    return true;
}

bool Socket_LocalEndpoint(SocketHandle handle, Endpoint* local) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    // After a bind to port 0 this is how to learn the port the system chose.
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return Fail(), false;
    *local = FromAddress(address);
    return true;
}

bool Socket_Lookup(const char* name, uint32_t* address, int32_t* error) {
    addrinfo* found = nullptr;
    // With no hints the list may hold IPv6 addresses and repeats for each socket type; the loop
    // takes the first IPv4 entry. Failures go to `error` as getaddrinfo codes, and
    // Socket_LastError is not changed.
    int code = getaddrinfo(name, nullptr, nullptr, &found);
    if (code != 0) {
        *error = code;
        return false;
    }
    bool ok = false;
    for (addrinfo* a = found; a != nullptr && !ok; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        *address = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        ok = true;
    }
    freeaddrinfo(found);
    // The name exists but has no IPv4 address, which is reported like an unknown name.
    if (!ok) *error = EAI_NONAME;
    return ok;
}

} // namespace net
