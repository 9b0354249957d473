/*
 * Wraps one TCP or UDP socket, for the client side as well as for a server's clients. TCP bytes
 * gather in receive, with collected counting them and expected holding the packet's length: 0
 * before a header is complete, -1 for bytes without a known header. ReadPackets cuts them into
 * packets and Deliver hands these to the server or straight to Net_ReceivePacket; ReadDatagrams
 * does the same job for UDP without gathering. Connecting is either done within Connect, which
 * blocks, or only begun there and finished by Tick, frame by frame, through Handshake.
 */
#include "Networking/Net_Socket.h"

#include "Code/Code_Console.h"
#include "Networking/Net_Main.h"
#include "Networking/Net_Reliable.h"
#include "Networking/Net_Server.h"
#include "Run/Run_Timing.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

// The 17 characters and their ending null are sent and compared as one block of kNetGreetingSize
// bytes, so both ends must agree on all of it.
const char kNetGreeting[kNetGreetingSize] = "QF runner link v1";
const char kNetRefusal[kNetRefusalSize] = {'Q', 'F', 'F', 'U', 'L', 'L'};

// Milliseconds: Tick and Handshake multiply it by 1000 to compare it with microseconds, so 50000
// gives 50 seconds.
int32_t Net_ConnectTimeout = 50000;
bool Net_NonBlockingConnect = false;
int32_t Net_LastError = 0;

namespace {

NetClock g_netClock = nullptr;

constexpr int32_t kNetClientAnswerSize = 16;
constexpr int32_t kNetServerAnswerSize = 12;

// The first bytes of a packet header: the magic and the header size.
bool NetIsHeaderPrefix(const uint8_t* bytes, int32_t count) {
    // Only what has arrived is compared: 3 bytes against the first 3, 10 bytes against all 8, as
    // the length that follows can be anything.
    uint8_t prefix[8];
    Net_PutU32(prefix, kNetPacketMagic);
    Net_PutU32(prefix + 4, kNetPacketHeaderSize);
    return std::memcmp(bytes, prefix, static_cast<size_t>(std::min(count, 8))) == 0;
}

// Microseconds of a real monotonic clock: blocking waits measure real time whatever clock
// the network step reads.
int64_t NetRealMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The message of each error number Socket_ReportError prints.
struct NetErrorMessage {
    int32_t number;
    const char* text;
};
const NetErrorMessage kNetErrorMessages[] = {
    {10004, "Error (WSAEINTR): interrupted system call\n"},
    {10009, "Error (WSAEBADF): bad file number\n"},
    {10013, "Error (WSAEACCES): permission denied\n"},
    {10014, "Error (WSAEFAULT): bad address\n"},
    {10022, "Error (WSAEINVAL): invalid argument\n"},
    {10024, "Error (WSAEMFILE): too many open files\n"},
    {10035, "Error (WSAEWOULDBLOCK): operation would block\n"},
    {10036, "Error (WSAEINPROGRESS): operation now in progress\n"},
    {10037, "Error (WSAEALREADY): operation already in progress\n"},
    {10038, "Error (WSAENOTSOCK): socket operation on non-socket\n"},
    {10039, "Error (WSAEDESTADDRREQ): destination address required\n"},
    {10041, "Error (WSAEPROTOTYPE): protocol wrong type for socket\n"},
    {10043, "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"},
    {10045, "Error (WSAEOPNOTSUPP): operation not supported on socket\n"},
    {10060, "Error (WSAETIMEDOUT): Connection timed out.\n"},
    {10061, "Error (WSAECONNREFUSED): Connection refused.\n"},
    {10108, "Error (WSASERVICE_NOT_FOUND): (Winsock2)\n"},
};

} // namespace

// ---- Settings, clock, names ------------------------------------------------------------------

void Net_SetClock(NetClock clock) {
    // Null puts Net_Now back on Timing_Time. A change during a connect would compare connectStart,
    // taken from the old clock, with the new one's time.
    g_netClock = clock;
}

int64_t Net_Now() {
    return g_netClock != nullptr ? g_netClock() : Timing_Time();
}

void Socket_AddressText(uint32_t address, char out[16]) {
    std::snprintf(out, 16, "%d.%d.%d.%d", static_cast<int>(address >> 24),
                  static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
                  static_cast<int>(address & 0xFF));
}

bool Socket_Resolve(const char* host, uint32_t* address) {
    if (host == nullptr) return false;
    if (std::strcmp(host, "localhost") == 0) {
        *address = 0x7F000001;
        return true;
    }
    unsigned a, b, c, d;
    char end;
    if (std::sscanf(host, "%u.%u.%u.%u%c", &a, &b, &c, &d, &end) == 4 && a < 256 && b < 256 &&
        c < 256 && d < 256) {
        *address = a << 24 | b << 16 | c << 8 | d;
        return true;
    }
    int32_t error = 0;
    if (net::Socket_Lookup(host, address, &error)) return true;
    Net_LastError = error;
    return false;
}

bool Socket_ResolveText(const char* host, char out[16]) {
    uint32_t address = 0;
    if (!Socket_Resolve(host, &address)) return false;
    Socket_AddressText(address, out);
    return true;
}

void Socket_ReportError() {
    int32_t number = net::Socket_LastError();
    for (const NetErrorMessage& m : kNetErrorMessages)
        if (m.number == number) Console_Main->Output("%s", m.text);
}

void Net_HexDump(const uint8_t* bytes, int32_t count) {
    for (int32_t row = 0; row < count; row += 16) {
        int32_t n = std::min(16, count - row);
        Console_Main->Output("%08x :: ", static_cast<unsigned>(row));
        for (int32_t i = 0; i < n; ++i)
            Console_Main->Output(" %02x", bytes[row + i]);
        Console_Main->Output("\t");
        for (int32_t i = 0; i < n; ++i) {
            // Taken from an unsigned byte, c is 0 to 255, the range std::isalnum needs; a negative
            // char would be undefined.
            int c = bytes[row + i];
            Console_Main->Output(" %c", std::isalnum(c) ? c : '.');
        }
        Console_Main->Output("\n");
    }
}

// ---- Construction and handles ------------------------------------------------------------

qfSocket::qfSocket(int32_t socketType) : type(socketType) {}

qfSocket::qfSocket(net::SocketHandle accepted, int32_t socketType, bool withBuffer)
    : handle(accepted), type(socketType) {
    if (withBuffer) AllocReceiveBuffer(4096);
}

qfSocket::~qfSocket() {
    net::Socket_Close(handle);
    net::Socket_Close(broadcastHandle);
}

void qfSocket::AllocReceiveBuffer(int32_t size) {
    // Replaces the whole buffer with zeros, so collected bytes are lost; Grow keeps them.
    receive.assign(static_cast<size_t>(size), 0);
}

// Never shrinks the buffer, and stops at kNetMaxPacketBytes, so the room gained can be less than
// asked for. A resize can move the bytes: pointers into receive must be taken again.
void qfSocket::Grow(int32_t capacity) {
    capacity = std::min(capacity, kNetMaxPacketBytes);
    if (capacity > static_cast<int32_t>(receive.size()))
        receive.resize(static_cast<size_t>(capacity));
}

net::SocketHandle qfSocket::OpenHandle() {
    handle = net::Socket_Open(type == 1 ? net::SocketKind::Udp : net::SocketKind::Tcp);
    return handle;
}

int32_t qfSocket::Create() {
    if (type != 0 && type != 1) return -1;
    if (handle == net::kNoSocket && OpenHandle() == net::kNoSocket) {
        Console_Main->Output("Error: Can't create socket\n");
        return -1;
    }
    if (type == 0) {
        if (net::Socket_SetNoDelay(handle, true) != 0) {
            Console_Main->Output("Error (0x%8x): Could not set socket option\n",
                                 static_cast<unsigned>(net::Socket_LastError()));
            return -1;
        }
        if (net::Socket_SetLingerOff(handle) != 0) {
            Console_Main->Output("Error (0x%08x): Could not set socket option\n",
                                 static_cast<unsigned>(net::Socket_LastError()));
            return -1;
        }
    }
    if (net::Socket_SetNonBlocking(handle, true) != 0)
        Console_Main->Output("Error: Can't put socket into ASYNC mode\n");
    return SetTimeouts(receiveTimeout, sendTimeout);
}

int32_t qfSocket::SetTimeouts(int32_t receiveMs, int32_t sendMs) {
    // Stored even without a handle, so that Create or ConnectRaw can apply them once there is one.
    receiveTimeout = receiveMs;
    sendTimeout = sendMs;
    if (handle == net::kNoSocket) return 0;
    int32_t result = net::Socket_SetReceiveTimeout(handle, receiveMs);
    if (result == 0) result = net::Socket_SetSendTimeout(handle, sendMs);
    return result;
}

int32_t qfSocket::Bind(int32_t bindPort) {
    int32_t result = net::Socket_Bind(handle, net::Endpoint{0, bindPort});
    if (result != 0)
        Console_Main->Output("Error (0x%8x): Can't bind port\n",
                             static_cast<unsigned>(net::Socket_LastError()));
    return result;
}

int32_t qfSocket::Listen(int32_t backlog) {
    int32_t result = net::Socket_Listen(handle, backlog);
    if (result != 0) Console_Main->Output("Error: Can't listen to socket\n");
    return result;
}

void qfSocket::Close() {
    if (handle == net::kNoSocket) return;
    net::Socket_Close(handle);
    // Clearing the handle makes a second Close do nothing: the number may by then belong to
    // another socket. State and collected bytes are left to the caller.
    handle = net::kNoSocket;
}

// ---- Reading and writing -------------------------------------------------------------------

int32_t qfSocket::PendingBytes() {
    return handle == net::kNoSocket ? 0 : net::Socket_Pending(handle);
}

int32_t qfSocket::Recv(void* bytes, int32_t size) {
    return net::Socket_Recv(handle, bytes, size);
}

int32_t qfSocket::Send(const void* bytes, int32_t size) {
    return net::Socket_Send(handle, bytes, size);
}

int32_t qfSocket::ReadAvailable(int32_t count) {
    if (receive.empty()) return 0;
    int32_t total = 0;
    for (;;) {
        int32_t pending = PendingBytes();
        if (pending == 0) break;
        int32_t room = static_cast<int32_t>(receive.size()) - total;
        // With 4096 bytes of buffer, none used, and 10000 pending, room is 4096 and the new size
        // 4096 + 5904 + 16384 = 26384. Room is worked out again because Grow may stop at its
        // limit.
        if (pending > room) Grow(static_cast<int32_t>(receive.size()) + (pending - room) + 16384);
        room = static_cast<int32_t>(receive.size()) - total;
        if (room <= 0) break;
        int32_t n = Recv(receive.data() + total, std::min({count, pending, room}));
        if (n <= 0) break;
        total += n;
        if (n == count) break;
    }
    return total;
}

// Returns with the first bytes that arrive, which can be fewer than count, or 0 after the
// time-out. At least one read is tried, even with 0 milliseconds.
int32_t qfSocket::WaitRead(int32_t milliseconds, int32_t count) {
    int64_t start = NetRealMicroseconds();
    int32_t total = 0;
    for (;;) {
        total = ReadAvailable(count);
        if (total != 0 || handle == net::kNoSocket) return total;
        if (NetRealMicroseconds() - start > int64_t(milliseconds) * 1000) return total;
        // This loop holds up the frame, so servers are polled here; otherwise a client connecting
        // to a server in the same program would wait for a greeting that could not come.
        Net_PollAllServers();
        net::Socket_Wait(handle, true, false, 1);
    }
}

qfSocket::HeaderRead qfSocket::ReadPacketHeader() {
    int32_t pending = PendingBytes();
    if (pending == 0) return HeaderRead::Nothing;
    if (receive.size() < static_cast<size_t>(kNetPacketHeaderSize)) Grow(kNetPacketHeaderSize);
    // Asks only for what the header still lacks, so bytes of the body stay in the system's buffer.
    int32_t want = std::min(kNetPacketHeaderSize - collected, pending);
    int32_t n = Recv(receive.data() + collected, want);
    if (n <= 0) return HeaderRead::Nothing;
    collected += n;
    if (collected < kNetPacketHeaderSize) {
        // The start of a header may arrive before the rest of it: keep collecting it.
        partialHeader = NetIsHeaderPrefix(receive.data(), collected);
        // -1 stops the search for a header: ReadPackets then gathers the bytes as they are and
        // delivers them unframed.
        if (!partialHeader) expected = -1;
        return HeaderRead::Read;
    }
    partialHeader = false;
    uint32_t first = Net_GetU32(receive.data()), second = Net_GetU32(receive.data() + 4);
    uint32_t announced = Net_GetU32(receive.data() + 8);
    // 64 bits wide, since an announced 0xFFFFFFFF plus the header would wrap in 32. It stays -1
    // when neither magic fits.
    int64_t length = -1;
    // The first kind announces only the payload, so 100 means 100 plus the header; the debugger
    // kind announces the total, so 100 means 100. A debugger total smaller than the header already
    // read is impossible, and is turned into a value above any int32_t limit to be refused below.
    if (first == kNetPacketMagic && second == uint32_t(kNetPacketHeaderSize))
        length = int64_t(announced) + kNetPacketHeaderSize;
    else if (first == kNetDebuggerMagic && second == kNetDebuggerHeaderWord)
        length = announced < uint32_t(kNetPacketHeaderSize) ? int64_t(INT32_MAX) + 1
                                                            : int64_t(announced);
    // Tested before the buffer grows, so an announced length cannot push it past the limit; after
    // this, expected fits both int32_t and receive.
    if (length > kNetMaxPacketBytes) {
        Console_Main->Output("Packet of %lld bytes is larger than %d, closing the connection\n",
                             static_cast<long long>(length), kNetMaxPacketBytes);
        return HeaderRead::TooLarge;
    }
    expected = static_cast<int32_t>(length);
    if (expected > static_cast<int32_t>(receive.size())) Grow(expected);
    return HeaderRead::Read;
}

void qfSocket::Deliver(qfServer* server, int32_t count) {
    if (server != nullptr)
        server->OnPacket(this, receive.data(), count);
    else
        Net_ReceivePacket(this, count, receive.data());
}

// True means that at least one byte was read, not that a packet was delivered; an incomplete one
// waits in receive for the next call.
bool qfSocket::ReadPackets(qfServer* server) {
    bool read = false;
    for (;;) {
        // Tested on each pass, because a delivery may have closed or doomed the socket.
        if (doomed || handle == net::kNoSocket) return read;
        if (expected == 0) {
            HeaderRead header = ReadPacketHeader();
            if (header == HeaderRead::Nothing) break;
            if (header == HeaderRead::TooLarge) {
                Close();
                expected = collected = 0;
                // With a server the state is left alone: Disconnect runs next and reads it to
                // decide on the event.
                if (server == nullptr) state = SOCKET_CLOSED;
                return false;
            }
            read = true;
            if (partialHeader) return read;
        }
        int32_t capacity = static_cast<int32_t>(receive.size());
        // A framed packet is read just to its end: with 300 expected and 120 collected at most 180
        // bytes are taken, and the next packet stays pending.
        int32_t room = expected > 0 ? expected - collected : capacity - collected;
        // A packet without payload is complete with its header, and must be delivered although
        // nothing more is pending.
        bool complete = expected > 0 && collected >= expected;
        int32_t pending = PendingBytes();
        if (pending == 0) {
            if (!complete) break;
        } else if (room > 0) {
            int32_t n = Recv(receive.data() + collected, std::min(room, pending));
            if (n <= 0) break;
            collected += n;
            read = true;
        }
        if (expected > 0 && collected >= expected) {
            int32_t count = collected;
            // Cleared before delivery, so that code reached through Deliver finds the socket ready
            // for a new header.
            expected = collected = 0;
            Deliver(server, count);
            continue;
        }
        // Only unframed bytes get here, since receive has room for a whole framed packet. The
        // buffer doubles, 4096 to 8192 and on, up to the limit.
        if (collected >= capacity) {
            if (capacity >= kNetMaxPacketBytes)
                DeliverPending(server); // unframed bytes are handed on in pieces this large
            else
                Grow(capacity * 2);
        }
    }
    // Unframed bytes have no known end, so what has arrived is delivered when nothing more is
    // pending. A partial header or framed packet stays for the next call.
    if (!partialHeader && expected < 1 && collected > 0) DeliverPending(server);
    return read;
}

void qfSocket::DeliverPending(qfServer* server) {
    int32_t count = collected;
    expected = collected = 0;
    partialHeader = false;
    if (count > 0) Deliver(server, count);
}

void qfSocket::ReadDatagrams() {
    char fromText[16];
    for (;;) {
        if (doomed || handle == net::kNoSocket) return;
        int32_t pending = PendingBytes();
        if (pending == 0) return;
        // The buffer grows before the read because bytes of a datagram that do not fit in one call
        // are lost.
        if (pending > static_cast<int32_t>(receive.size())) receive.resize(receive.size() + 32768);
        net::Endpoint from;
        int32_t n = net::Socket_RecvFrom(handle, receive.data(),
                                         static_cast<int32_t>(receive.size()), &from);
        if (n <= 0) return;
        Socket_AddressText(from.address, fromText);
        std::memcpy(addressText, fromText, sizeof(addressText));
        port = from.port;
        if (!reliable) {
            Net_ReceivePacket(this, n, receive.data());
            continue;
        }
        int32_t offset = 0;
        if (Rely_Receive(index, receive.data(), n, addressText, port, &offset))
            Net_ReceivePacket(this, n - offset, receive.data() + offset);
    }
}

int32_t qfSocket::SendTo(const char* host, int32_t toPort, const void* bytes, int32_t size) {
    uint32_t address = 0;
    if (!Socket_Resolve(host, &address)) return Net_LastError;
    if (handle == net::kNoSocket) return -2;
    int32_t sent = net::Socket_SendTo(handle, bytes, size, net::Endpoint{address, toPort});
    if (sent < 0) return -2;
    return sent < size ? -3 : 0;
}

int32_t qfSocket::SendDatagram(const char* host, int32_t toPort, const void* bytes, int32_t size,
                               bool withHeader) {
    const void* data = bytes;
    int32_t length = size;
    if (withHeader) {
        // Header and payload must leave in one send to arrive as one datagram, so they are joined
        // in sendBuffer, which is reused and only grows. The result counts the header too.
        length = size + kNetPacketHeaderSize;
        if (sendBuffer.size() < static_cast<size_t>(length)) sendBuffer.resize(length);
        Net_PutU32(sendBuffer.data(), kNetPacketMagic);
        Net_PutU32(sendBuffer.data() + 4, kNetPacketHeaderSize);
        Net_PutU32(sendBuffer.data() + 8, static_cast<uint32_t>(size));
        if (size > 0) std::memcpy(sendBuffer.data() + kNetPacketHeaderSize, bytes, size);
        data = sendBuffer.data();
    }
    int32_t result = SendTo(host, toPort, data, length);
    return result < 0 ? result : length;
}

int32_t qfSocket::Broadcast(int32_t toPort, const void* bytes, int32_t size) {
    if (broadcastHandle == net::kNoSocket) {
        // Opened on first use and kept for later calls, apart from handle, so the socket's own
        // type does not matter. If broadcasting is refused it is closed again, and the next call
        // starts over.
        broadcastHandle = net::Socket_Open(net::SocketKind::Udp);
        if (broadcastHandle == net::kNoSocket) return -1;
        if (net::Socket_SetBroadcast(broadcastHandle, true) != 0) {
            net::Socket_Close(broadcastHandle);
            broadcastHandle = net::kNoSocket;
            return -1;
        }
    }
    int32_t sent =
        net::Socket_SendTo(broadcastHandle, bytes, size, net::Endpoint{0xFFFFFFFFu, toPort});
    if (sent < 0) return -2;
    return sent < size ? -3 : 0;
}

// ---- Connecting ----------------------------------------------------------------------------

int32_t qfSocket::ConnectRaw(const char* host, int32_t toPort) {
    uint32_t address = 0;
    if (!Socket_Resolve(host, &address)) return -1;
    Socket_AddressText(address, addressText);
    port = toPort;
    if (handle == net::kNoSocket &&
        (handle = net::Socket_Open(net::SocketKind::Tcp)) == net::kNoSocket)
        return -1;
    net::Socket_SetNoDelay(handle, true);
    // A blocking send on a connected socket waits at most the send time-out.
    SetTimeouts(receiveTimeout, sendTimeout);
    // Non-blocking mode lets Socket_Connect return at once, so that the wait below is limited by
    // Net_ConnectTimeout.
    if (net::Socket_SetNonBlocking(handle, true) != 0)
        Console_Main->Output("ioctlsocket failed with error: %ld\n",
                             static_cast<long>(net::Socket_LastError()));
    int32_t result = net::Socket_Connect(handle, net::Endpoint{address, toPort});
    if (result != 0 && result != net::kSocketWouldBlock) {
        Close();
        Net_LastError = result;
        return -result;
    }
    if (Net_NonBlockingConnect) {
        // 0 now means only that the connect has begun; Tick finds out how it ends and raises the
        // event.
        connecting = true;
        connectStart = Net_Now();
        return 0;
    }
    if (net::Socket_Wait(handle, true, true, Net_ConnectTimeout) != 1) {
        Console_Main->Output("Socket timeout connecting\n");
        Close();
        return -1;
    }
    int32_t error = net::Socket_PendingError(handle);
    if (error != 0) {
        // A refused connection is ready at once, with its error pending.
        Close();
        Net_LastError = error;
        return -error;
    }
    // Back to blocking, so later sends can wait for room. A connect finished by Tick leaves the
    // socket non-blocking.
    net::Socket_SetNonBlocking(handle, false);
    return 0;
}

int32_t qfSocket::Connect(const char* host, int32_t toPort) {
    int32_t result = ConnectRaw(host, toPort);
    if (result != 0) return result;
    if (Net_NonBlockingConnect) {
        // Tells Tick to run the handshake after the connect instead of reporting success at once.
        handshakeAfterConnect = true;
        return 0;
    }
    if (receive.size() < static_cast<size_t>(kNetGreetingSize)) AllocReceiveBuffer(4096);
    if (WaitRead(5000, kNetGreetingSize) == kNetGreetingSize &&
        std::memcmp(receive.data(), kNetGreeting, kNetGreetingSize) == 0) {
        uint8_t answer[kNetClientAnswerSize];
        Net_PutU32(answer, kNetClientWord1);
        Net_PutU32(answer + 4, kNetClientWord2);
        Net_PutU32(answer + 8, kNetClientAnswerSize);
        Net_PutU32(answer + 12, 0);
        Send(answer, kNetClientAnswerSize);
        // The length is tested first because receive still holds the greeting until the answer
        // overwrites it.
        if (WaitRead(5000, kNetServerAnswerSize) >= kNetServerAnswerSize &&
            Net_GetU32(receive.data()) == kNetServerWord1 &&
            Net_GetU32(receive.data() + 4) == kNetServerWord2 &&
            Net_GetU32(receive.data() + 8) == uint32_t(kNetServerAnswerSize)) {
            Console_Main->Output("Socket Connected.\n");
            state = SOCKET_CONNECTED;
            return 0;
        }
    }
    Close();
    return -1;
}

void qfSocket::Tick() {
    if (connecting) {
        bool writable = net::Socket_Wait(handle, false, true, 0) == 1;
        int32_t error = writable ? net::Socket_PendingError(handle) : 0;
        if (writable && error == 0) {
            connectStart = 0;
            connecting = false;
            if (handshakeAfterConnect) {
                handshakeStage = 0;
                handshakePending = true;
            } else {
                state = SOCKET_CONNECTED;
                Net_RaiseConnectResult(this, true);
            }
        } else if (error != 0 || Net_Now() - connectStart > int64_t(Net_ConnectTimeout) * 1000) {
            // A refused connect is writable with its error pending: it fails at once.
            connectStart = 0;
            connecting = false;
            Close();
            Net_RaiseConnectResult(this, false);
        }
        return;
    }
    if (!handshakePending) return;
    int32_t step = Handshake();
    // Handshake gives 0 for failed, 1 for still waiting and 2 for done; 1 leaves handshakePending
    // set, so the next Tick asks again.
    if (step == 0) {
        handshakeStart = 0;
        Close();
        handshakePending = false;
        Net_RaiseConnectResult(this, false);
    } else if (step == 2) {
        handshakePending = false;
        state = SOCKET_CONNECTED;
        Net_RaiseConnectResult(this, true);
    }
}

int32_t qfSocket::Handshake() {
    int64_t now = Net_Now();
    // On the first call this uses an old start time, but stage 0 sets a new one and returns before
    // the result is read.
    bool timedOut = now - handshakeStart > int64_t(Net_ConnectTimeout) * 1000;
    if (receive.size() < static_cast<size_t>(kNetGreetingSize)) AllocReceiveBuffer(4096);
    if (handshakeStage == 0) {
        handshakeStart = now;
        Console_Main->Output("handshake start %lld\n", static_cast<long long>(now));
        handshakeStage = 1;
        return 1;
    }
    int32_t pending = PendingBytes();
    // The stages run 0, 1, 3: start the timer, wait for the greeting, wait for the server's
    // answer.
    if (handshakeStage == 1) {
        Console_Main->Output("handshake wait1 peek %d\n", pending);
        if (timedOut && pending == 0) {
            Console_Main->Output("handshake wait1 time_expired %lld %lld\n",
                                 static_cast<long long>(handshakeStart),
                                 static_cast<long long>(now));
            Close();
            return 0;
        }
        if (!timedOut && pending < kNetGreetingSize) {
            Console_Main->Output("handshake wait1 %d < %d\n", pending, kNetGreetingSize);
            return 1;
        }
        // Only exactly the greeting's size is accepted; more bytes, or fewer after the time-out,
        // fall through to Close.
        if (pending == kNetGreetingSize) {
            int32_t n = Recv(receive.data(), kNetGreetingSize);
            Console_Main->Output("handshake wait1 read %d\n", n);
            if (n == kNetGreetingSize &&
                std::memcmp(receive.data(), kNetGreeting, kNetGreetingSize) == 0) {
                uint8_t answer[kNetClientAnswerSize];
                Net_PutU32(answer, kNetClientWord1);
                Net_PutU32(answer + 4, kNetClientWord2);
                Net_PutU32(answer + 8, kNetClientAnswerSize);
                Net_PutU32(answer + 12, 0);
                Send(answer, kNetClientAnswerSize);
                // The second wait gets a full time-out of its own.
                handshakeStart = now;
                handshakeStage = 3;
                return 1;
            }
        }
        Close();
        return 0;
    }
    Console_Main->Output("handshake wait2 peek %d\n", pending);
    if (timedOut && pending == 0) {
        Close();
        return 0;
    }
    if (pending < kNetServerAnswerSize) return 1;
    // Takes just the answer, so packets sent right behind it stay pending for ReadPackets.
    int32_t n = Recv(receive.data(), kNetServerAnswerSize);
    if (n == kNetServerAnswerSize && Net_GetU32(receive.data()) == kNetServerWord1 &&
        Net_GetU32(receive.data() + 4) == kNetServerWord2 &&
        Net_GetU32(receive.data() + 8) == uint32_t(kNetServerAnswerSize)) {
        Console_Main->Output("Socket Connected.\n");
        return 2;
    }
    Close();
    return 0;
}
