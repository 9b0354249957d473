// The network built-ins on loopback, in one process: servers and clients with the
// handshake, refusals, framed and unframed packets, packets split over frames, oversized
// announcements, UDP servers, and reliable datagrams through a relay that loses, repeats
// and corrupts them, with the network clock driven by the test.
#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Function/Function_Network.h"
#include "Linux/Linux_CommandLine.h"
#include "Networking/Async_Request.h"
#include "Networking/Net_Main.h"
#include "Networking/Net_Reliable.h"
#include "Networking/Net_Server.h"
#include "Networking/Net_Socket.h"
#include "Support/Support_DSMap.h"
#include "host/net/socket.h"

#include "support/BuiltinByName.h"
#include "support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Fields = std::map<std::string, std::string>;

// One networking event as the game saw it: the map's entries as texts (reals as "%g") and,
// for data, the buffer's bytes read during the event.
struct NetEvent {
    // All entries are texts, so a test compares numbers through Num.
    Fields map;
    std::string bytes;
    // Stays -1 for an event without a buffer. The number is kept only to look the buffer up later,
    // since its bytes are copied during the event.
    int32_t buffer = -1;
};
// Filled by RecordEvent in order of arrival. Tests clear it between phases, so that counts start
// again from zero.
std::vector<NetEvent> g_events;
// Microseconds, moved only by the tests: 3000000 is three seconds. Timeouts and resends follow it,
// while the sockets themselves work in real time.
int64_t g_clock = 0;

int64_t TestClock() {
    return g_clock;
}

// Flattens a script map into texts. An index without a map gives no fields, and an entry that is
// not a string is printed from its real value.
Fields MapFields(int32_t index) {
    Fields fields;
    CDS_Map* map = DS_GetMap(index);
    if (map == nullptr) return fields;
    for (CDS_MapEntry* e = map->FindFirst(); e != nullptr; e = map->FindNext(&e->key)) {
        std::string value;
        if (e->value.Kind() == VALUE_STRING) {
            const char* text = String_GetText(&e->value);
            value = text != nullptr ? text : "";
        } else {
            char number[64];
            // Six significant digits are enough for the slots, sizes and ports compared here, as a
            // port has at most five.
            std::snprintf(number, sizeof(number), "%g", e->value.val);
            value = number;
        }
        fields[String_GetText(&e->key)] = value;
    }
    return fields;
}

// Runs inside the dispatch, the one moment when both the async_load map and the data buffer can be
// read, so everything is copied here.
void RecordEvent(int32_t) {
    NetEvent event;
    event.map = MapFields(async_load);
    auto buffer = event.map.find("buffer");
    if (buffer != event.map.end()) {
        event.buffer = std::stoi(buffer->second);
        IBuffer* b = GetIBuffer(event.buffer);
        // Copied by size and not as a C string, so zero bytes in a payload survive.
        if (b != nullptr) event.bytes.assign(reinterpret_cast<char*>(b->GetData()), b->size);
    }
    g_events.push_back(event);
}

// Must print in the same format as MapFields, or the expected and recorded texts would differ for
// equal numbers.
std::string Num(double d) {
    char text[64];
    std::snprintf(text, sizeof(text), "%g", d);
    return text;
}

RValue R(double d) {
    return RValue_Real(d);
}

RValue S(const char* text) {
    RValue v = RValue_Undefined();
    String_MakeValue(&v, text);
    return v;
}

// For built-ins that return a real. The number is read before the result is released.
double Real(const char* name, const std::vector<RValue>& args) {
    RValue result = CallBuiltinByName(name, args);
    double value = result.val;
    RValue_Release(result);
    return value;
}

// A buffer holding the text's bytes (without a terminator).
int32_t BufferOf(const std::string& text) {
    // The buffer is exactly as long as the text. The caller frees it with Buffer_Delete.
    int32_t buffer = Buffer_Create(static_cast<int32_t>(text.size()), BUFFER_FIXED, 1);
    if (!text.empty()) std::memcpy(GetIBuffer(buffer)->GetData(), text.data(), text.size());
    return buffer;
}

// Puts the 12-byte packet header before a payload: the magic, the header's own size and the
// announced payload length, as 32-bit words in the machine's byte order. The length is a separate
// argument so that a test can announce something other than it sends: Framed("short", 100) is 17
// bytes long and announces 100.
std::string Framed(const std::string& payload, uint32_t announced) {
    std::string bytes(12, '\0');
    uint32_t words[3] = {kNetPacketMagic, 12, announced};
    std::memcpy(bytes.data(), words, 12);
    return bytes + payload;
}

std::string Framed(const std::string& payload) {
    return Framed(payload, static_cast<uint32_t>(payload.size()));
}

// Sockets here are bound to port 0, which lets the system choose a free port, so the real number
// has to be asked for. It is -1 when the socket has no local endpoint to give.
int32_t LocalPort(net::SocketHandle handle) {
    net::Endpoint local;
    return net::Socket_LocalEndpoint(handle, &local) ? local.port : -1;
}

// The slot must hold a live server, as nothing is checked on the way.
int32_t ServerPort(int32_t slot) {
    return Net_Slot(slot)->server->mainSocket->port;
}

constexpr uint32_t kLoopback = 0x7F000001;

// A plain TCP peer of the test's own, outside the socket table.
class RawPeer {
  public:
    // The connect completes as soon as the system queues it at the listening socket, so it returns
    // before the server has run a network step. Tests tick afterwards to have the peer accepted.
    explicit RawPeer(int32_t port) {
        handle = net::Socket_Open(net::SocketKind::Tcp);
        EXPECT_EQ(net::Socket_Connect(handle, net::Endpoint{kLoopback, port}), 0);
    }
    ~RawPeer() { net::Socket_Close(handle); }
    void Send(const std::string& bytes) {
        EXPECT_EQ(net::Socket_Send(handle, bytes.data(), static_cast<int32_t>(bytes.size())),
                  static_cast<int32_t>(bytes.size()));
    }
    // What arrives within a second, until `count` bytes or the end of the stream.
    std::string Read(size_t count, bool* ended = nullptr) {
        // `count` is where reading stops, not a cap: a chunk of up to 256 bytes is added whole, so
        // more may come back. On a timeout `ended` is left untouched, so the caller sets it to
        // false first.
        std::string got;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Waits of 10 ms keep the loop checking its deadline while nothing arrives.
            if (net::Socket_Wait(handle, true, false, 10) != 1) continue;
            char chunk[256];
            int32_t n = net::Socket_Recv(handle, chunk, sizeof(chunk));
            if (n <= 0) {
                // Only a result of 0 is an orderly end of the stream. A negative result stops the
                // reading too but reports false.
                if (ended != nullptr) *ended = n == 0;
                break;
            }
            got.append(chunk, static_cast<size_t>(n));
        }
        return got;
    }
    net::SocketHandle handle;
};

// Uses real loopback sockets with a test clock and an event recorder in place of the game's. Data
// needs real waiting to arrive, while timeouts pass at once when g_clock is moved.
class Network : public ::testing::Test {
  protected:
    void SetUp() override {
        // Emptied first, so that the table holds the network built-ins alone.
        Function_FreeAll();
        InitNetworkFunctions();
        g_events.clear();
        g_clock = 1000000;
        Net_SetClock(TestClock);
        Net_SetEventDispatch(RecordEvent);
        // Drops an error left by an earlier test, which LastError would otherwise still show.
        Error_Last = RefString_ReleasePtr(Error_Last);
    }
    void TearDown() override {
        // Everything is closed while the test's clock and recorder are still in place.
        Net_CloseAll();
        Net_SetEventDispatch(nullptr);
        Net_SetClock(nullptr);
        // Tests change these two through network_set_config, and they are global, so they are set
        // back here for the next test.
        Net_ConnectTimeout = 50000;
        Net_NonBlockingConnect = false;
        Function_FreeAll();
    }

    // Runs network steps (with a short real pause between) until `done` or two seconds.
    static bool TickUntil(const std::function<bool()>& done) {
        // Measured on the real clock, because g_clock stands still here and would never end the
        // loop.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            Net_Tick();
            // Asked after the step, so at least one network step runs even when the condition
            // already holds.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Types are compared as texts. An event without a type would throw from at(), so every
    // recorded event has to carry one.
    static size_t CountOf(double type) {
        size_t n = 0;
        for (const NetEvent& e : g_events)
            if (e.map.at("type") == Num(type)) ++n;
        return n;
    }
    // Gives copies in order of arrival, which stay valid when g_events is cleared.
    static std::vector<NetEvent> OfType(double type) {
        std::vector<NetEvent> found;
        for (const NetEvent& e : g_events)
            if (e.map.at("type") == Num(type)) found.push_back(e);
        return found;
    }
    static std::string LastError() { return Error_Last != nullptr ? Error_Last->text : ""; }

    // A handshake server and a client connected to it; the client's slot at the server.
    struct Pair {
        int32_t server, client, accepted;
    };
    // Makes a TCP server on a port of the system's choice and connects to it from the same
    // process. The blocking connect has to carry the server through the handshake as well, since
    // the connection event is looked up straight afterwards without any further step.
    Pair Connect(int32_t maxClients = 4) {
        Pair p{};
        p.server = static_cast<int32_t>(Real("network_create_server", {R(0), R(0), R(maxClients)}));
        EXPECT_GE(p.server, 0);
        p.client = static_cast<int32_t>(Real("network_create_socket", {R(0)}));
        EXPECT_EQ(Real("network_connect", {R(p.client), S("127.0.0.1"), R(ServerPort(p.server))}),
                  0);
        std::vector<NetEvent> connects = OfType(NET_EVENT_CONNECT);
        EXPECT_FALSE(connects.empty());
        // The latest connection event names the server's slot for this client; -1 lets the test go
        // on to report its failure.
        p.accepted = connects.empty() ? -1 : std::stoi(connects.back().map.at("socket"));
        return p;
    }
};

TEST_F(Network, HandshakeConnectsAndPacketsArriveAsOneEventEachWithTheirKeys) {
    CaptureOutput out;
    Pair p = Connect();
    EXPECT_NE(out.Text().find("Socket Connected.\n"), std::string::npos);
    int32_t serverPort = ServerPort(p.server);
    // A blocking connect raises a single event, the server's. The client learns the outcome from
    // the return value.
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].map, (Fields{{"type", "1"},
                                       {"id", Num(p.server)},
                                       {"socket", Num(p.accepted)},
                                       {"port", Num(serverPort)},
                                       {"ip", "127.0.0.1"}}));

    // Two framed packets sent together arrive in order, each as one event holding only its
    // payload, in a buffer that is gone after the event.
    int32_t hello = BufferOf("hello"), world = BufferOf("big world");
    // The result counts the 12-byte header too: 5 + 12 = 17, and below 9 + 12 = 21.
    EXPECT_EQ(Real("network_send_packet", {R(p.client), R(hello), R(5)}), 17);
    EXPECT_EQ(Real("network_send_packet", {R(p.client), R(world), R(9)}), 21);
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_DATA) == 2; }));
    std::vector<NetEvent> data = OfType(NET_EVENT_DATA);
    EXPECT_EQ(data[0].bytes, "hello");
    EXPECT_EQ(data[1].bytes, "big world");
    // Data is reported under the slot of the receiving socket, here the one the server opened for
    // this client.
    EXPECT_EQ(data[0].map.at("id"), Num(p.accepted));
    EXPECT_EQ(data[0].map.at("size"), "5");
    EXPECT_EQ(data[0].map.at("ip"), "127.0.0.1");
    EXPECT_EQ(data[0].map.count("port"), 1u);
    EXPECT_EQ(GetIBuffer(data[0].buffer), nullptr);

    // Unframed bytes arrive as one event of their own length; the answer reaches the client.
    g_events.clear();
    // The raw call adds no header, so the result is the 3 bytes asked for out of "hello".
    EXPECT_EQ(Real("network_send_raw", {R(p.client), R(hello), R(3)}), 3);
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_DATA) == 1; }));
    EXPECT_EQ(g_events.back().bytes, "hel");
    // The opposite direction: the server sends through the accepted slot (3 + 12 = 15) and the
    // event carries the client's own slot.
    EXPECT_EQ(Real("network_send_packet", {R(p.accepted), R(world), R(3)}), 15);
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_DATA) == 2; }));
    EXPECT_EQ(g_events.back().map.at("id"), Num(p.client));
    EXPECT_EQ(g_events.back().bytes, "big");

    // The client leaves: the server's slot for it is freed with a disconnection event.
    Real("network_destroy", {R(p.client)});
    // The server notices the departure only when a network step reads the end of the stream.
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_DISCONNECT) == 1; }));
    EXPECT_EQ(OfType(NET_EVENT_DISCONNECT)[0].map.at("socket"), Num(p.accepted));
    EXPECT_EQ(Net_Slot(p.accepted), nullptr);
    Buffer_Delete(hello);
    Buffer_Delete(world);
}

TEST_F(Network, AFullServerSendsTheRefusalAndTakesClientsAgainOnceOneLeaves) {
    CaptureOutput out;
    // With a limit of one, this pair fills the server.
    Pair p = Connect(1);
    int32_t port = ServerPort(p.server);
    {
        // The TCP connect succeeds although the server is full, because the refusal is sent only
        // once a network step has accepted the peer.
        RawPeer second(port);
        bool ended = false;
        ASSERT_TRUE(
            TickUntil([&] { return out.Text().find("Client Refused") != std::string::npos; }));
        // Asking for more than the refusal holds makes Read go on to the end of the stream, which
        // shows the server closed the connection.
        EXPECT_EQ(second.Read(100, &ended), std::string(kNetRefusal, kNetRefusalSize));
        EXPECT_TRUE(ended);
    }
    EXPECT_NE(out.Text().find("Client Refused: 127.0.0.1\n"), std::string::npos);
    // The refused peer raised no connection event; the one counted is the first client's.
    EXPECT_EQ(CountOf(NET_EVENT_CONNECT), 1u);

    Real("network_destroy", {R(p.client)});
    // The place is free only after the server has seen the first client leave, so this wait has to
    // come before the next connect.
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_DISCONNECT) == 1; }));
    int32_t again = static_cast<int32_t>(Real("network_create_socket", {R(0)}));
    EXPECT_EQ(Real("network_connect", {R(again), S("localhost"), R(port)}), 0);
    EXPECT_EQ(CountOf(NET_EVENT_CONNECT), 2u);
}

TEST_F(Network, AClientThatAnswersTheGreetingWronglyIsDroppedWithoutEvents) {
    CaptureOutput out;
    int32_t server = static_cast<int32_t>(Real("network_create_server", {R(0), R(0), R(4)}));
    RawPeer peer(ServerPort(server));
    // A client counts from the moment it is accepted, before the handshake is done, and so before
    // any event.
    ASSERT_TRUE(TickUntil([&] { return Net_Slot(server)->server->clientCount == 1; }));
    EXPECT_EQ(peer.Read(kNetGreetingSize), std::string(kNetGreeting, kNetGreetingSize));
    // Sixteen bytes that are no valid answer to the greeting.
    peer.Send(std::string(16, 'x'));
    ASSERT_TRUE(
        TickUntil([&] { return out.Text().find("ERROR: login failed\n") != std::string::npos; }));
    bool ended = false;
    peer.Read(1, &ended);
    EXPECT_TRUE(ended);
    // The game was never told of this client, so it is not told of its departure either.
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(Net_Slot(server)->server->clientCount, 0);
}

TEST_F(Network, StreamsAreCutIntoPacketsWhateverPiecesTheyArriveIn) {
    // Each case: the pieces a raw peer sends, one network step after each, and the payloads
    // delivered after the last step.
    const std::string payload(100, 'p');
    // 112 bytes: the header and 100 of payload. The first case cuts it at 12, 42 and 72, the
    // second inside the header at 5 and 9.
    const std::string packet = Framed(payload);
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        // In the third case the first piece has 13 + 14 + 20 bytes: two whole packets, and a
        // header with 8 bytes of payload that must wait for the remaining 92.
        size_t early; // packets delivered before the last piece
        std::vector<std::string> delivered;
    };
    const Case cases[] = {
        {"payload in three pieces",
         {packet.substr(0, 12), packet.substr(12, 30), packet.substr(42, 30), packet.substr(72)},
         0,
         {payload}},
        {"header in pieces",
         {packet.substr(0, 5), packet.substr(5, 4), packet.substr(9)},
         0,
         {payload}},
        {"two packets and the start of a third",
         {Framed("a") + Framed("bc") + packet.substr(0, 20), packet.substr(20)},
         2,
         {"a", "bc", payload}},
        {"unframed bytes", {"12345"}, 0, {"12345"}},
        {"empty payload", {Framed("")}, 0, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_events.clear();
        // A raw server has no handshake, so the connection event comes although the peer sends
        // nothing.
        int32_t server =
            static_cast<int32_t>(Real("network_create_server_raw", {R(0), R(0), R(4)}));
        RawPeer peer(ServerPort(server));
        ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_CONNECT) == 1; }));
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            peer.Send(c.pieces[i]);
            // Gives the piece time to arrive, so that the step reads it alone. Without the pause
            // several pieces could be read as one and the cutting would go untested.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Net_Tick();
            // The last piece is left out, as it completes the packet and delivery is then
            // expected.
            if (i + 1 < c.pieces.size()) {
                EXPECT_EQ(CountOf(NET_EVENT_DATA), c.early) << i;
            }
        }
        // The result is not checked, since the comparison below shows both a missing packet and
        // wrong contents. An empty payload still counts as one event with no bytes.
        TickUntil([&] { return CountOf(NET_EVENT_DATA) >= c.delivered.size(); });
        std::vector<std::string> got;
        for (const NetEvent& e : OfType(NET_EVENT_DATA))
            got.push_back(e.bytes);
        EXPECT_EQ(got, c.delivered);
        // Each case has its own server, so no half-read stream carries over.
        Real("network_destroy", {R(server)});
    }
}

TEST_F(Network, AnOversizedAnnouncementClosesTheConnection) {
    CaptureOutput out;
    int32_t server = static_cast<int32_t>(Real("network_create_server_raw", {R(0), R(0), R(4)}));
    RawPeer peer(ServerPort(server));
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_CONNECT) == 1; }));
    // The header announces 4294967280 bytes. Read as a signed 32-bit number that is -16, which a
    // comparison with an upper limit alone would let pass.
    peer.Send(Framed("", 0xFFFFFFF0u));
    // The game was told of this connection, so its closing is reported as well, without any data
    // event.
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_DISCONNECT) == 1; }));
    bool ended = false;
    peer.Read(1, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(CountOf(NET_EVENT_DATA), 0u);
    EXPECT_NE(out.Text().find("closing the connection"), std::string::npos);
}

TEST_F(Network, AUdpServerReportsEachSenderAndReadsHeadersOnlyWhereTheyFit) {
    CaptureOutput out;
    // Type 1 is UDP. There is no connection step: the sockets below simply send to the server's
    // port.
    int32_t server = static_cast<int32_t>(Real("network_create_server", {R(1), R(0), R(4)}));
    int32_t port = ServerPort(server);
    int32_t first = static_cast<int32_t>(Real("network_create_socket", {R(1)}));
    int32_t second = static_cast<int32_t>(Real("network_create_socket", {R(1)}));
    // Each case: sender, whether framed, the bytes sent, the payload expected (none: refused).
    struct Case {
        int32_t socket;
        bool framed;
        std::string bytes;
        const char* payload;
    };
    const Case cases[] = {
        {first, true, "from one", "from one"},
        {second, true, "from two", "from two"},
        {first, false, "plain", "plain"},
        {second, false, Framed("raw but framed"), "raw but framed"},
        {first, false, Framed("short", 100), nullptr},
    };
    // A header is recognised by the receiver whoever wrote it: the fourth case sends a hand-made
    // frame through the raw call and still arrives without its header.
    for (const Case& c : cases) {
        g_events.clear();
        int32_t buffer = BufferOf(c.bytes);
        double sent = Real(c.framed ? "network_send_udp" : "network_send_udp_raw",
                           {R(c.socket), S("127.0.0.1"), R(port), R(buffer),
                            R(static_cast<double>(c.bytes.size()))});
        // The framed call adds 12 to the result: "from one" has 8 bytes and gives 20.
        EXPECT_EQ(sent, static_cast<double>(c.bytes.size() + (c.framed ? 12 : 0))) << c.bytes;
        Buffer_Delete(buffer);
        if (c.payload == nullptr) {
            // The datagram is 17 bytes long, so the announced 100 cannot fit. It is reported in
            // the output and raises no event.
            TickUntil([&] { return out.Text().find("announces 100 bytes") != std::string::npos; });
            EXPECT_TRUE(g_events.empty());
            continue;
        }
        ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_DATA) == 1; })) << c.bytes;
        const NetEvent& e = g_events.back();
        EXPECT_EQ(e.bytes, c.payload);
        // All senders share the server's slot as id, so the port is what tells them apart.
        EXPECT_EQ(e.map.at("id"), Num(server));
        EXPECT_EQ(e.map.at("ip"), "127.0.0.1");
        EXPECT_EQ(e.map.at("port"), Num(LocalPort(Net_SlotSocket(c.socket)->handle)));
    }
    EXPECT_NE(out.Text().find("announces 100 bytes"), std::string::npos);
}

// Sits between two reliable sockets: what one sends reaches the other through it, after the
// test's treatment (dropped, repeated, altered, or passed on).
class Relay {
  public:
    // The port is chosen by the system and read back, so the tests can send to it.
    Relay() {
        handle = net::Socket_Open(net::SocketKind::Udp);
        net::Socket_Bind(handle, net::Endpoint{kLoopback, 0});
        port = LocalPort(handle);
    }
    ~Relay() { net::Socket_Close(handle); }
    // The next datagram (waiting at most `milliseconds`); empty when none came.
    std::string Take(net::Endpoint* from, int32_t milliseconds = 1000) {
        // Waits in real time. An empty result means that nothing came, which tests use to show
        // that a datagram was not sent.
        if (net::Socket_Wait(handle, true, false, milliseconds) != 1) return {};
        char bytes[2048];
        int32_t n = net::Socket_RecvFrom(handle, bytes, sizeof(bytes), from);
        return n > 0 ? std::string(bytes, static_cast<size_t>(n)) : std::string();
    }
    // Sent from the relay's own socket, so the receiver sees the relay's port as the sender's.
    void Give(const std::string& bytes, int32_t toPort) {
        net::Socket_SendTo(handle, bytes.data(), static_cast<int32_t>(bytes.size()),
                           net::Endpoint{kLoopback, toPort});
    }
    net::SocketHandle handle;
    int32_t port;
};

TEST_F(Network, ReliableDatagramsSurviveLossRepeatsAndCorruption) {
    CaptureOutput out;
    // The ext call takes a port as well, 0 for any free one. The receiver needs one before it gets
    // anything, as the relay sends to it.
    int32_t sender = static_cast<int32_t>(Real("network_create_socket_ext", {R(1), R(0)}));
    int32_t receiver = static_cast<int32_t>(Real("network_create_socket_ext", {R(1), R(0)}));
    ASSERT_GE(receiver, 0);
    int32_t receiverPort = LocalPort(Net_SlotSocket(receiver)->handle);
    // Parameter 2 turns on reliable datagrams for one socket, so it is set at both ends.
    EXPECT_EQ(Real("network_set_config", {R(2), R(sender)}), 0);
    EXPECT_EQ(Real("network_set_config", {R(2), R(receiver)}), 0);
    Relay relay;
    net::Endpoint from;

    // Lost on the way: nothing arrives until the resend after three seconds.
    int32_t buffer = BufferOf("lost once");
    // For a reliable socket the result is the payload alone, 9, although the datagram also carries
    // 12 bytes of header.
    EXPECT_EQ(Real("network_send_udp", {R(sender), S("127.0.0.1"), R(relay.port), R(buffer), R(9)}),
              9);
    // Taking the datagram without passing it on is the loss.
    EXPECT_FALSE(relay.Take(&from).empty());
    // 2.9 seconds after the send is too early for a resend; the next 0.2 seconds bring it to 3.1.
    g_clock += 2900000;
    Net_Tick();
    EXPECT_TRUE(relay.Take(&from, 50).empty());
    g_clock += 200000;
    Net_Tick();
    std::string resent = relay.Take(&from);
    ASSERT_FALSE(resent.empty());
    // Repeated on the way: delivered once, the repeat reported.
    relay.Give(resent, receiverPort);
    relay.Give(resent, receiverPort);
    ASSERT_TRUE(
        TickUntil([&] { return out.Text().find("Already received packet") != std::string::npos; }));
    ASSERT_EQ(CountOf(NET_EVENT_DATA), 1u);
    EXPECT_EQ(g_events.back().bytes, "lost once");
    EXPECT_EQ(g_events.back().map.at("id"), Num(receiver));
    // The event names the relay as the sender, since the datagram came from its port.
    EXPECT_EQ(g_events.back().map.at("port"), Num(relay.port));

    // Altered on the way: discarded by its checksum, delivered from the next resend.
    g_events.clear();
    Buffer_Delete(buffer);
    buffer = BufferOf("altered");
    Real("network_send_udp", {R(sender), S("127.0.0.1"), R(relay.port), R(buffer), R(7)});
    // The clock has not moved since the last delivery, so neither an acknowledgement nor a resend
    // is due, and the next datagram at the relay is this one.
    std::string datagram = relay.Take(&from);
    // 12 bytes of header and the 7 of "altered".
    ASSERT_EQ(datagram.size(), 19u);
    std::string bad = datagram;
    // Byte 15 is the fourth of the payload: the flipped bit turns "altered" into "altEred", while
    // the checksum in the first four bytes stays as it was.
    bad[15] ^= 0x20;
    relay.Give(bad, receiverPort);
    ASSERT_TRUE(TickUntil(
        [&] { return out.Text().find("does not match, discarding!") != std::string::npos; }));
    EXPECT_EQ(CountOf(NET_EVENT_DATA), 0u);
    // The relay keeps the acknowledgements, so both datagrams stay unacknowledged and are
    // resent in turn, oldest first, one a frame; the receiver's acknowledgements reach the
    // relay too.
    bool resentIntact = false;
    for (int i = 0; i < 4 && !resentIntact; ++i) {
        // 3.1 seconds a round makes the waiting datagrams due again. The older "lost once" may
        // come first, hence several rounds.
        g_clock += 3100000;
        Net_Tick();
        // Empties the relay after each step, as acknowledgements and the other datagram arrive
        // there too. The match is byte for byte, so a resend keeps its sequence number.
        for (std::string got = relay.Take(&from, 50); !got.empty(); got = relay.Take(&from, 50))
            resentIntact = resentIntact || got == datagram;
    }
    ASSERT_TRUE(resentIntact);
    // Accepted under the same sequence number: the damaged copy was thrown away before its number
    // was remembered.
    relay.Give(datagram, receiverPort);
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_DATA) == 1; }));
    EXPECT_EQ(g_events.back().bytes, "altered");
    Buffer_Delete(buffer);
}

// A reliable datagram of a type and sequence number around a payload, with its checksum.
std::string RelyDatagram(uint8_t type, uint32_t sequence, const std::string& payload) {
    // Bytes 0 to 3 hold the checksum, byte 4 the type, bytes 8 to 11 the sequence number, and the
    // payload starts at 12. The bytes left over are zero.
    std::string d(12, '\0');
    d[4] = static_cast<char>(type);
    std::memcpy(d.data() + 8, &sequence, 4);
    d += payload;
    // The checksum covers everything after itself, so it has to be computed last, once type,
    // number and payload are in place.
    uint32_t crc = CRC_Calc_Buffer(d.data() + 4, d.size() - 4);
    std::memcpy(d.data(), &crc, 4);
    return d;
}

// Feeds a datagram straight to the receiving side without a socket, always from port 7. The result
// says whether it would be delivered; the address lets a test play a second sender.
bool RelyAccepts(const std::string& datagram, const char* address = "10.0.0.2") {
    int32_t offset = -1;
    return Rely_Receive(0, reinterpret_cast<const uint8_t*>(datagram.data()),
                        static_cast<int32_t>(datagram.size()), address, 7, &offset);
}

TEST_F(Network, ReliableDuplicatesAreRememberedFor255NumbersAndAcknowledgedInBatches) {
    CaptureOutput out;
    // 254 numbers waiting are acknowledged at once, in one datagram kept for resending.
    for (uint32_t n = 1; n <= 253; ++n)
        ASSERT_TRUE(RelyAccepts(RelyDatagram(1, n, "x"))) << n;
    // With 253 numbers waiting nothing has been sent yet; the next one fills the batch.
    EXPECT_EQ(Rely_PendingCount(), 0);
    ASSERT_TRUE(RelyAccepts(RelyDatagram(1, 254, "x")));
    // The one pending datagram is the acknowledgement itself.
    EXPECT_EQ(Rely_PendingCount(), 1);
    // Sending the acknowledgement does not make the receiver forget the number.
    EXPECT_FALSE(RelyAccepts(RelyDatagram(1, 254, "x")));
    EXPECT_NE(out.Text().find("Already received packet 254 from 10.0.0.2:7\n"), std::string::npos);
    // The same number from another sender is no repeat; a number received 255 numbers ago is
    // forgotten.
    EXPECT_TRUE(RelyAccepts(RelyDatagram(1, 254, "x"), "10.0.0.3"));
    EXPECT_TRUE(RelyAccepts(RelyDatagram(1, 255, "x")));
    EXPECT_TRUE(RelyAccepts(RelyDatagram(1, 256, "x")));
    // Number 256 came 255 numbers after 1, so 1 has dropped out of the memory and passes as new.
    EXPECT_TRUE(RelyAccepts(RelyDatagram(1, 1, "x")));
    // Recent numbers are still known after the old one was accepted again.
    EXPECT_FALSE(RelyAccepts(RelyDatagram(1, 256, "x")));
    // Plain datagrams pass without numbers; acknowledgements are never delivered.
    EXPECT_TRUE(RelyAccepts(std::string(RelyDatagram(0, 0, "plain"))));
    EXPECT_FALSE(RelyAccepts(RelyDatagram(2, 9000, "")));
}

TEST_F(Network, ReliableTimingFollowsTheClock) {
    // Acknowledgements of a peer are flushed once more than a second has passed.
    ASSERT_TRUE(RelyAccepts(RelyDatagram(1, 77, "x")));
    // Exactly one second is not enough; the single microsecond added below makes it more than a
    // second.
    g_clock += 1000000;
    Rely_Tick();
    EXPECT_EQ(Rely_PendingCount(), 0);
    g_clock += 1;
    Rely_Tick();
    EXPECT_EQ(Rely_PendingCount(), 1);
    g_clock += 2000000;
    // Two seconds later there is no number left to acknowledge, so no second datagram joins the
    // pending one.
    Rely_Tick();
    EXPECT_EQ(Rely_PendingCount(), 1); // nothing new waited

    // An unacknowledged datagram is sent again more than 3 s after each send.
    Rely_Reset();
    Relay relay;
    net::Endpoint from;
    int32_t socket = static_cast<int32_t>(Real("network_create_socket", {R(1)}));
    Real("network_set_config", {R(2), R(socket)});
    int32_t buffer = BufferOf("again");
    EXPECT_EQ(Real("network_send_udp", {R(socket), S("127.0.0.1"), R(relay.port), R(buffer), R(5)}),
              5);
    std::string first = relay.Take(&from);
    ASSERT_EQ(first.size(), 17u);
    // The second round shows that the wait starts again at each resend. Exactly 3 s gives nothing,
    // one microsecond more gives the same bytes again.
    for (int round = 0; round < 2; ++round) {
        g_clock += 3000000;
        Net_Tick();
        EXPECT_TRUE(relay.Take(&from, 50).empty()) << round;
        g_clock += 1;
        Net_Tick();
        EXPECT_EQ(relay.Take(&from), first) << round;
    }
    Buffer_Delete(buffer);
}

TEST_F(Network, ReliableReceiveRefusesShortAndUnknownDatagrams) {
    CaptureOutput out;
    struct Case {
        std::string datagram;
        const char* line;
    };
    std::string unknown(12, '\0');
    unknown[4] = 7;
    // A correct checksum over the 8 bytes after it, so that the type 7 is the only ground for
    // refusal.
    uint32_t crc = CRC_Calc_Buffer(unknown.data() + 4, 8);
    std::memcpy(unknown.data(), &crc, 4);
    // Both short cases lie below the 12-byte header. The second gives its length of 9 explicitly,
    // because the zeros inside would end a C string.
    const Case cases[] = {
        {"abc", "RELY: short packet (3 bytes)"},
        {std::string("\0\0\0\0\x01\0\0\0\0", 9), "RELY: short packet (9 bytes)"},
        {unknown, "(unknown type).  discarding!"},
    };
    for (const Case& c : cases) {
        int32_t offset = -1;
        EXPECT_FALSE(Rely_Receive(0, reinterpret_cast<const uint8_t*>(c.datagram.data()),
                                  static_cast<int32_t>(c.datagram.size()), "10.0.0.1", 5, &offset));
        // The output is collected over all the cases, so each expected line has a text of its own,
        // such as the byte count.
        EXPECT_NE(out.Text().find(c.line), std::string::npos) << c.line;
    }
}

TEST_F(Network, ServerClientLimitIsEnforcedWithItsMessages) {
    struct Case {
        double maxClients;
        bool made;
        const char* message;
    };
    // 1014 is the highest number of clients accepted, and both sides of the range have their own
    // message.
    const Case cases[] = {
        {1014, true, ""},
        {1015, false,
         "Maximum number of clients for server must be less than 1014 on this platform"},
        {0, false, "Maximum number of clients for server cannot be less than 1"},
    };
    for (const Case& c : cases) {
        // Cleared before each call, so that a message found afterwards belongs to that case.
        Error_Last = RefString_ReleasePtr(Error_Last);
        double slot = Real("network_create_server", {R(0), R(0), R(c.maxClients)});
        EXPECT_EQ(slot >= 0, c.made) << c.maxClients;
        if (!c.made) {
            EXPECT_EQ(slot, -1);
            EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
        }
        if (slot >= 0) Real("network_destroy", {R(slot)});
    }
}

TEST_F(Network, SlotsAreReusedAndAServersClientsOutliveIt) {
    Pair p = Connect();
    // Only the server goes: the socket it accepted stays open in its own slot and is no longer
    // marked as an accepted client.
    Real("network_destroy", {R(p.server)});
    ASSERT_NE(Net_Slot(p.accepted), nullptr);
    EXPECT_FALSE(Net_Slot(p.accepted)->acceptedClient);
    EXPECT_NE(Net_Slot(p.accepted)->socket->handle, net::kNoSocket);
    // The server's slot is now the lowest free one, so even a socket of another type gets that
    // number.
    EXPECT_EQ(Real("network_create_socket", {R(1)}), p.server); // the first free slot
}

TEST_F(Network, NonBlockingConnectReportsItsResultAsAnEvent) {
    int32_t server = static_cast<int32_t>(Real("network_create_server", {R(0), R(0), R(4)}));
    int32_t port = ServerPort(server);
    // Parameter 1 makes connects non-blocking. It is set after the server is made but before the
    // connect it has to affect.
    Real("network_set_config", {R(1), R(1)});
    int32_t client = static_cast<int32_t>(Real("network_create_socket", {R(0)}));
    CaptureOutput out;
    // Here 0 means that the connect was started. The outcome follows as an event during the
    // network steps.
    EXPECT_EQ(Real("network_connect", {R(client), S("127.0.0.1"), R(port)}), 0);
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_CONNECT_RESULT) == 1; }));
    EXPECT_EQ(OfType(NET_EVENT_CONNECT_RESULT)[0].map, (Fields{{"type", "4"},
                                                               {"socket", Num(client)},
                                                               {"id", Num(client)},
                                                               {"succeeded", "1"},
                                                               {"ip", "127.0.0.1"},
                                                               {"port", Num(port)}}));
    // The server's own connection event comes besides the client's result event.
    EXPECT_EQ(CountOf(NET_EVENT_CONNECT), 1u);

    // A refused connect fails at once: with a negative result or a failure event, never as
    // a success.
    Relay silent; // a bound UDP port: nothing listens on it for TCP
    int32_t other = static_cast<int32_t>(Real("network_create_socket", {R(0)}));
    double started = Real("network_connect_raw", {R(other), S("127.0.0.1"), R(silent.port)});
    // Systems differ in when they report the refusal, so both ways are accepted. The count is 2
    // because the first client's result is still in g_events.
    if (started == 0) {
        ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_CONNECT_RESULT) == 2; }));
        EXPECT_EQ(OfType(NET_EVENT_CONNECT_RESULT)[1].map.at("succeeded"), "0");
    } else {
        EXPECT_LT(started, 0);
    }
}

// Destroys the socket an event names, the way a script may in its networking event.
void DestroyNamedSocket(int32_t eventType) {
    // Recorded first, because the id to destroy is read from the event just stored.
    RecordEvent(eventType);
    if (eventType == NET_EVENT_DATA)
        Real("network_destroy", {R(std::stod(g_events.back().map.at("id")))});
}

TEST_F(Network, ASocketDestroyedInItsOwnEventStopsBeingRead) {
    Pair p = Connect();
    int32_t buffer = BufferOf("one");
    // Two packets are sent so that one is still unread when the event of the first destroys the
    // client's socket.
    Real("network_send_packet", {R(p.accepted), R(buffer), R(3)});
    Real("network_send_packet", {R(p.accepted), R(buffer), R(3)});
    // Lets both packets reach the client before the first step reads it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Net_SetEventDispatch(DestroyNamedSocket);
    g_events.clear();
    // Two steps give the second packet every chance to appear, so a count of one shows that the
    // reading stopped.
    Net_Tick();
    Net_Tick();
    Net_SetEventDispatch(RecordEvent);
    EXPECT_EQ(CountOf(NET_EVENT_DATA), 1u);
    EXPECT_EQ(Net_Slot(p.client), nullptr);
    // The server sees the client leave.
    ASSERT_TRUE(TickUntil([] { return CountOf(NET_EVENT_DISCONNECT) == 1; }));
    Buffer_Delete(buffer);
}

TEST_F(Network, ANonBlockingConnectNeverAcceptedFailsAfterTheConnectTimeout) {
    // A listener that never accepts, with its queue filled: later connects stay unanswered.
    net::SocketHandle listener = net::Socket_Open(net::SocketKind::Tcp);
    ASSERT_EQ(net::Socket_Bind(listener, net::Endpoint{kLoopback, 0}), 0);
    ASSERT_EQ(net::Socket_Listen(listener, 0), 0);
    int32_t port = LocalPort(listener);
    std::vector<net::SocketHandle> fillers;
    for (int i = 0; i < 4; ++i) {
        net::SocketHandle h = net::Socket_Open(net::SocketKind::Tcp);
        // Non-blocking, so that connects which get no answer do not hold up the test. Their
        // results do not matter.
        net::Socket_SetNonBlocking(h, true);
        net::Socket_Connect(h, net::Endpoint{kLoopback, port});
        fillers.push_back(h);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Real("network_set_config", {R(1), R(1)});
    // Parameter 0 is the connect timeout in milliseconds: 2000 is the 2000000 microseconds added
    // to the clock below.
    Real("network_set_config", {R(0), R(2000)});
    int32_t client = static_cast<int32_t>(Real("network_create_socket", {R(0)}));
    ASSERT_EQ(Real("network_connect_raw", {R(client), S("127.0.0.1"), R(port)}), 0);
    Net_Tick();
    // Whether a connect to a full queue stays unanswered depends on the system. If it was answered
    // at once there is no timeout to observe, and the test is skipped at the end.
    bool stillConnecting = CountOf(NET_EVENT_CONNECT_RESULT) == 0;
    if (stillConnecting) {
        // At exactly the timeout the connect is still waiting; one microsecond later it fails.
        g_clock += 2000000;
        Net_Tick();
        EXPECT_EQ(CountOf(NET_EVENT_CONNECT_RESULT), 0u);
        g_clock += 1;
        Net_Tick();
        EXPECT_EQ(CountOf(NET_EVENT_CONNECT_RESULT), 1u);
        EXPECT_EQ(g_events.back().map.at("succeeded"), "0");
        // The failure closes the handle but leaves the client's slot in place.
        EXPECT_EQ(Net_SlotSocket(client)->handle, net::kNoSocket);
    }
    for (net::SocketHandle h : fillers)
        net::Socket_Close(h);
    net::Socket_Close(listener);
    // Placed last because the skip leaves the test at once, and the sockets above have to be
    // closed first.
    if (!stillConnecting) GTEST_SKIP() << "this system answered a connect to a full queue";
}

TEST_F(Network, TheDumpFlagShowsSentAndReceivedPackets) {
    Pair p = Connect();
    bool saved = Runner_Options.networkDebug;
    Runner_Options.networkDebug = true;
    CaptureOutput out;
    int32_t buffer = BufferOf("ok");
    Real("network_send_packet", {R(p.client), R(buffer), R(2)});
    bool arrived = TickUntil([] { return CountOf(NET_EVENT_DATA) == 1; });
    // The option is global, so it is put back before the first ASSERT, which would leave the test
    // on failure.
    Runner_Options.networkDebug = saved;
    ASSERT_TRUE(arrived);
    // The sent dump shows the payload alone, 2 bytes. The received one shows all 14: magic, header
    // size 0c and length 02, each with its low byte first, and then "ok".
    EXPECT_NE(out.Text().find("WRI : 00000000 ::  6f 6b\t o k\n"), std::string::npos) << out.Text();
    EXPECT_NE(out.Text().find("RCV : 00000000 ::  de c0 ad de 0c 00 00 00 02 00 00 00 6f 6b\t"),
              std::string::npos)
        << out.Text();
    Buffer_Delete(buffer);
}

TEST_F(Network, MisuseIsReportedAndLeavesTheDefaultResult) {
    struct Case {
        const char* name;
        std::vector<RValue> args;
        double result;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"network_create_socket", {}, -1, "Illegal argument count"});
    cases.push_back({"network_create_socket", {S("tcp")}, -1, "Illegal argument type"});
    cases.push_back({"network_connect", {R(-1), S("localhost"), R(1)}, -1, "Illegal socket index"});
    cases.push_back(
        {"network_set_config", {R(9), R(0)}, -1, "network_set_config : unknown parameter"});
    cases.push_back({"network_send_packet", {R(0), R(999), R(4)}, -1, "Illegal Buffer ID"});
    // Made for the last case, which needs an existing socket at slot 0 to get as far as the buffer
    // check. The table is fresh, so the first free slot is 0.
    int32_t socket = static_cast<int32_t>(Real("network_create_socket", {R(0)}));
    ASSERT_EQ(socket, 0);
    for (Case& c : cases) {
        // Each case starts without an error, so a message from the case before cannot satisfy the
        // check.
        Error_Last = RefString_ReleasePtr(Error_Last);
        EXPECT_EQ(Real(c.name, c.args), c.result) << c.name;
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name << ": " << LastError();
    }
    // The result is a text that the caller owns, so it is released after the comparison.
    RValue resolved = CallBuiltinByName("network_resolve", {S("localhost")});
    EXPECT_STREQ(String_GetText(&resolved), "127.0.0.1");
    RValue_Release(resolved);
}

} // namespace

namespace {

TEST(NetworkDump, RowsShowOffsetsBytesAndOnlyLettersAndDigits) {
    // 18 bytes, 16 to a row: the second row starts at offset 10 in hexadecimal and holds the
    // remaining two. The comma, the spaces, the exclamation mark and the byte 01 all appear as
    // dots.
    const std::string bytes = std::string("Hi, there! 12345") + "\x01z";
    CaptureOutput out;
    Net_HexDump(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(out.Text(), "00000000 ::  48 69 2c 20 74 68 65 72 65 21 20 31 32 33 34 35\t"
                          " H i . . t h e r e . . 1 2 3 4 5\n"
                          "00000010 ::  01 7a\t . z\n");
}

} // namespace
