// qfSocket: the runner's TCP or UDP socket. One handle (always non-blocking at the system
// level, every read sized by the pending count first), a receive buffer that collects the
// TCP stream into packets by the 12-byte packet header, the handshake between a runner
// client and a runner server, blocking and non-blocking connects, broadcasts, name
// resolution and the console diagnostics. Main thread only.
#pragma once

#include "host/net/socket.h"

#include <cstdint>
#include <vector>

class IBuffer;
class qfServer;

// The packet header in front of every packet of network_send_packet and network_send_udp:
// u32 0xdeadc0de, u32 12 (its size), u32 payload length, little-endian.
constexpr uint32_t kNetPacketMagic = 0xdeadc0de;
constexpr int32_t kNetPacketHeaderSize = 12;
// The remote debugger's packet header: u32 0xbe11c0de, u32 44, u32 whole length.
constexpr uint32_t kNetDebuggerMagic = 0xbe11c0de;
constexpr uint32_t kNetDebuggerHeaderWord = 44;
// The largest packet (header included) a peer may announce; a larger announcement closes
// the connection, so no buffer grows past this.
constexpr int32_t kNetMaxPacketBytes = 16 * 1024 * 1024;

// The handshake: the server's greeting (17 characters and a zero), the client's answer
// {client word 1, client word 2, 16, 0}, the server's answer {server word 1, server word 2,
// 12}, and the 6 bytes a refused client receives before it is closed.
constexpr int32_t kNetGreetingSize = 18;
extern const char kNetGreeting[kNetGreetingSize];
constexpr int32_t kNetRefusalSize = 6;
extern const char kNetRefusal[kNetRefusalSize];
constexpr uint32_t kNetClientWord1 = 0x51464e43, kNetClientWord2 = 0x6c69656e;
constexpr uint32_t kNetServerWord1 = 0x51464e53, kNetServerWord2 = 0x65727665;

// Little-endian words of the wire formats.
inline void Net_PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint32_t Net_GetU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Socket states.
enum : int32_t {
    SOCKET_WAITING_ANSWER = 1, // server side: greeted, waiting for the client's answer
    SOCKET_CONNECTED = 2,
    SOCKET_CLOSED = 3,
};

class qfSocket {
  public:
    // Every field to its initial value, of type 0 TCP, 1 UDP (2 behaves as TCP).
    explicit qfSocket(int32_t type);
    // An accepted connection's handle; with a buffer, a 4096-byte receive buffer.
    qfSocket(net::SocketHandle accepted, int32_t type, bool withBuffer);
    ~qfSocket(); // Destroy
    qfSocket(const qfSocket&) = delete;
    qfSocket& operator=(const qfSocket&) = delete;

    void AllocReceiveBuffer(int32_t size);
    // A new handle (UDP for type 1, else TCP), stored and returned.
    net::SocketHandle OpenHandle();
    // A server's handle: options, non-blocking mode and time-outs; 0 or negative.
    int32_t Create();
    int32_t SetTimeouts(int32_t receiveMs, int32_t sendMs);
    int32_t Bind(int32_t port);
    int32_t Listen(int32_t backlog);
    // Shuts the handle down and closes it; the socket is left without a handle.
    void Close();

    int32_t PendingBytes();
    int32_t Recv(void* bytes, int32_t size);
    int32_t Send(const void* bytes, int32_t size);
    // Reads pending bytes into the receive buffer from its start (see the source); returns
    // the total read.
    int32_t ReadAvailable(int32_t count);
    // Repeats ReadAvailable until it reads something or `milliseconds` pass, polling the
    // table's servers meanwhile.
    int32_t WaitRead(int32_t milliseconds, int32_t count);
    // Collects the TCP stream into packets and delivers them (to the server's OnPacket when
    // a server is given, else as data events); false when nothing could be read, which for
    // a readable socket means the peer has gone.
    bool ReadPackets(qfServer* server);
    // Delivers collected unframed bytes as one packet.
    void DeliverPending(qfServer* server);
    // Receives and delivers every pending datagram.
    void ReadDatagrams();

    // One datagram to a host: 0, the last network error when the host cannot be resolved,
    // -2 when sending fails, -3 when it is cut short.
    int32_t SendTo(const char* host, int32_t port, const void* bytes, int32_t size);
    // SendTo with the packet header in front when asked: the length sent, or negative.
    int32_t SendDatagram(const char* host, int32_t port, const void* bytes, int32_t size,
                         bool withHeader);
    // One datagram to 255.255.255.255 on the port from a second handle: 0, -1, -2 or -3.
    int32_t Broadcast(int32_t port, const void* bytes, int32_t size);

    // Connects without handshake: 0 connected or non-blocking connect started, else the
    // error (negative, or the system's error number).
    int32_t ConnectRaw(const char* host, int32_t port);
    // ConnectRaw and the handshake: 0 or negative.
    int32_t Connect(const char* host, int32_t port);
    // Once a frame: the non-blocking connect and handshake.
    void Tick();
    // One step of the non-blocking handshake: 0 failed, 1 waiting, 2 connected.
    int32_t Handshake();

    net::SocketHandle handle = net::kNoSocket;
    net::SocketHandle broadcastHandle = net::kNoSocket;
    int32_t type;
    int32_t state = 0;
    bool debuggerLink = false;
    bool connecting = false;
    bool handshakeAfterConnect = false;
    bool handshakePending = false;
    bool reliable = false;
    int32_t handshakeStage = 0;
    int64_t handshakeStart = 0; // microseconds of the network clock
    int64_t connectStart = 0;
    std::vector<uint8_t> receive; // its size is the receive capacity
    std::vector<uint8_t> sendBuffer;
    int32_t index = -1;
    char addressText[16] = {};
    int32_t port = 0;
    int32_t receiveTimeout = 120;
    int32_t sendTimeout = 120;
    int32_t expected = 0;       // 0 none started, -1 unframed bytes, else header plus payload
    int32_t collected = 0;      // bytes of that packet in the receive buffer
    bool partialHeader = false; // the collected bytes are the start of a packet header
    bool doomed = false;        // destroyed while being read: deleted when the read has ended

  private:
    enum class HeaderRead { Nothing, Read, TooLarge };
    HeaderRead ReadPacketHeader();
    void Deliver(qfServer* server, int32_t count);
    void Grow(int32_t capacity);
};

// Process-wide settings: the connect time-out (milliseconds, 50,000 by default) and the
// non-blocking connect flag; the last network error of resolving and connecting.
extern int32_t Net_ConnectTimeout;
extern bool Net_NonBlockingConnect;
extern int32_t Net_LastError;

// The network clock, microseconds: Timing_Time unless a test installs another (null
// restores it). Connect and handshake time-outs and the reliable layer's timing read it.
using NetClock = int64_t (*)();
void Net_SetClock(NetClock clock);
int64_t Net_Now();

// Resolves a host: "localhost" is 127.0.0.1, a dotted address is taken as it stands, any
// other name is looked up; false (and the lookup's code in Net_LastError) when it fails.
bool Socket_Resolve(const char* host, uint32_t* address);
// The resolved address as "%d.%d.%d.%d" in `out` (16 bytes); false when unresolved.
bool Socket_ResolveText(const char* host, char out[16]);
// Formats an address as dotted text (16 bytes).
void Socket_AddressText(uint32_t address, char out[16]);
// Prints the message of the last socket error (nothing for unlisted numbers).
void Socket_ReportError();
// Prints bytes as rows of 16: offset, hex bytes, a tab and the bytes as characters.
void Net_HexDump(const uint8_t* bytes, int32_t count);
