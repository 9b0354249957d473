// The socket host layer: IPv4 TCP and UDP sockets over POSIX, readiness through poll() (so
// descriptor numbers above 1023 are as good as any). The runner's network module is the
// only caller; it keeps every handle non-blocking and sizes each read by Socket_Pending.
//
// Failures are reported as the runner's error numbers (the Winsock numbering the network
// console messages use: 10035 would block, 10061 refused, ...), read with Socket_LastError
// right after the failing call. No call throws and no call raises SIGPIPE.
#pragma once

#include <cstddef>
#include <cstdint>

namespace net {

using SocketHandle = int32_t;
constexpr SocketHandle kNoSocket = -1;

enum class SocketKind { Tcp, Udp };

// Error numbers of Socket_LastError (0: none; unlisted system errors keep their errno).
enum : int32_t {
    kSocketInterrupted = 10004,
    kSocketBadHandle = 10009,
    kSocketAccess = 10013,
    kSocketFault = 10014,
    kSocketInvalid = 10022,
    kSocketTooManyFiles = 10024,
    kSocketWouldBlock = 10035,
    kSocketInProgress = 10036,
    kSocketAlready = 10037,
    kSocketNotSocket = 10038,
    kSocketNoDestination = 10039,
    kSocketWrongProtocolType = 10041,
    kSocketNoProtocol = 10043,
    kSocketNotSupported = 10045,
    kSocketTimedOut = 10060,
    kSocketRefused = 10061,
};

// An IPv4 address (a.b.c.d is a << 24 | b << 16 | c << 8 | d) and a port, host order.
struct Endpoint {
    uint32_t address = 0;
    int32_t port = 0;
};

// The error number of the calling thread's last failed call of this layer.
int32_t Socket_LastError();

// A new handle of the kind, or kNoSocket.
SocketHandle Socket_Open(SocketKind kind);
// Option setters: 0, or -1 with the error recorded.
int32_t Socket_SetNoDelay(SocketHandle handle, bool on);
int32_t Socket_SetLingerOff(SocketHandle handle);
int32_t Socket_SetNonBlocking(SocketHandle handle, bool on);
int32_t Socket_SetReceiveTimeout(SocketHandle handle, int32_t milliseconds);
int32_t Socket_SetSendTimeout(SocketHandle handle, int32_t milliseconds);
int32_t Socket_SetBroadcast(SocketHandle handle, bool on);
// Binds to the endpoint (address 0: any local address; port 0: a free port).
int32_t Socket_Bind(SocketHandle handle, Endpoint local);
int32_t Socket_Listen(SocketHandle handle, int32_t backlog);
// The next connection, its peer in *peer; kNoSocket when none is waiting or on failure.
SocketHandle Socket_Accept(SocketHandle handle, Endpoint* peer);
// Shuts down both directions and closes the handle.
void Socket_Close(SocketHandle handle);

// Bytes readable now without blocking (for UDP: the size of the next datagram); 0 on error.
int32_t Socket_Pending(SocketHandle handle);
// One receive/send of at most `size` bytes: the count, 0 when a stream peer closed, -1 on
// failure.
int32_t Socket_Recv(SocketHandle handle, void* bytes, int32_t size);
int32_t Socket_Send(SocketHandle handle, const void* bytes, int32_t size);
// One datagram and its sender; one datagram to an endpoint. Results as above.
int32_t Socket_RecvFrom(SocketHandle handle, void* bytes, int32_t size, Endpoint* from);
int32_t Socket_SendTo(SocketHandle handle, const void* bytes, int32_t size, Endpoint to);

// Starts a connect: 0 connected, kSocketWouldBlock when a non-blocking connect is under
// way, else the error number.
int32_t Socket_Connect(SocketHandle handle, Endpoint remote);
// Waits at most `milliseconds` (0: only looks) for the handle to become readable or
// writable as asked: 1 ready, 0 not ready, -1 on failure.
int32_t Socket_Wait(SocketHandle handle, bool read, bool write, int32_t milliseconds);
// Of `count` handles, marks in `readable` those readable now (or closed by the peer);
// returns how many are, or -1 on failure.
int32_t Socket_PollReadable(const SocketHandle* handles, bool* readable, int32_t count,
                            int32_t milliseconds);
// The handle's pending error (SO_ERROR) as an error number, 0 when none.
int32_t Socket_PendingError(SocketHandle handle);
// The connected peer, or the local endpoint the handle is bound to; false on failure.
bool Socket_PeerEndpoint(SocketHandle handle, Endpoint* peer);
bool Socket_LocalEndpoint(SocketHandle handle, Endpoint* local);

// Looks a host name up (getaddrinfo, no service, no hints): the first IPv4 address. On
// failure false, with the lookup's error code in *error.
bool Socket_Lookup(const char* name, uint32_t* address, int32_t* error);

} // namespace net
