// The remote debugger's link, driven by a test client over loopback: the run's token in
// the handshake, the status and state answers, pause and resume of the game's steps,
// unknown commands, batches, the inspection requests and their windows, handles that name
// no live object, data-structure edits and breakpoints at addresses that are no code; a
// client that stops reading costs the game no frame and is dropped.
#include "RunFixture.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Array.h"
#include "Code/VM_Debug.h"
#include "Debug/Debug_Remote.h"
#include "Object/Object_ScriptBase.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

class Wire {
  public:
    Wire& U32(uint32_t v) { return Raw(&v, 4); }
    Wire& S32(int32_t v) { return Raw(&v, 4); }
    Wire& U64(uint64_t v) { return Raw(&v, 8); }
    Wire& F64(double v) { return Raw(&v, 8); }
    Wire& Text(const std::string& t) {
        U32(static_cast<uint32_t>(t.size() + 1));
        return Raw(t.c_str(), static_cast<int>(t.size() + 1));
    }
    Wire& Real(double v) { return U32(0).F64(v); }
    Wire& Raw(const void* p, int n) {
        auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// A request packet: {magic, 44, total length, command, body}.
std::vector<uint8_t> Request(uint32_t command, const Wire& body = Wire()) {
    Wire w;
    w.U32(kDebugMagic).U32(44).U32(static_cast<uint32_t>(16 + body.bytes.size())).U32(command);
    w.bytes.insert(w.bytes.end(), body.bytes.begin(), body.bytes.end());
    return w.bytes;
}

uint32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The test's debugger program: a plain blocking-free socket; every wait pumps the runner.
class TestClient {
  public:
    explicit TestClient(std::function<void()> pump) : m_pump(std::move(pump)) {}
    ~TestClient() { Close(); }
    // receiveBuffer: the socket's receive buffer in bytes (0: the system's).
    bool Connect(int port, int receiveBuffer = 0) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    void Send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Sends what the socket takes now without waiting; the bytes sent, or -1 once the runner
    // has closed the connection.
    ssize_t SendSome(const uint8_t* bytes, size_t n) {
        ssize_t r = send(m_fd, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        return r;
    }
    // Exactly n bytes, or fewer when the runner closes the connection or 3 s pass.
    std::vector<uint8_t> Read(size_t n) {
        std::vector<uint8_t> got;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (got.size() < n && std::chrono::steady_clock::now() < until) {
            m_pump();
            uint8_t chunk[4096];
            ssize_t r = recv(m_fd, chunk, std::min(sizeof(chunk), n - got.size()), MSG_DONTWAIT);
            if (r == 0) {
                m_closed = true;
                break;
            }
            if (r > 0) got.insert(got.end(), chunk, chunk + r);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return got;
    }
    // One answer: its 12-byte header and body.
    std::vector<uint8_t> Answer() {
        std::vector<uint8_t> head = Read(12);
        if (head.size() < 12) return head;
        std::vector<uint8_t> body = Read(WordAt(head, 4) - 12);
        head.insert(head.end(), body.begin(), body.end());
        return head;
    }
    // True when the runner has closed the connection (pumping meanwhile).
    bool ClosedByPeer() {
        Read(1);
        return m_closed;
    }
    bool Handshake(const std::string& token) {
        std::vector<uint8_t> greeting = Read(kDebugGreetingSize);
        if (greeting != std::vector<uint8_t>(kDebugGreeting, kDebugGreeting + kDebugGreetingSize))
            return false;
        Wire hello;
        hello.Raw(kDebugGreeting, kDebugGreetingSize).Raw(token.data(), static_cast<int>(token.size()));
        Send(hello.bytes);
        std::vector<uint8_t> answer = Read(8);
        return WordAt(answer, 0) == kDebugMagic && WordAt(answer, 4) == 1;
    }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

  private:
    std::function<void()> m_pump;
    int m_fd = -1;
    bool m_closed = false;
};

class DebuggerLinkTest : public RunTest {
  protected:
    void BootCounting() {
        qfpack::Game game = RunnerHarness::MinimalGame();
        int step = h.AddCode("step", [this](CInstance*, CInstance*) { ++steps; });
        game.objects = {Object("oCounter", {{3, 0, step}})};
        game.rooms = {RoomOf("r0", {Placed(0, 10, 10, 100001)})};
        ASSERT_TRUE(h.Boot(game));
        ASSERT_TRUE(Debug_StartServer(0));
        port = Debug_ServerPort();
        token = Debug_Token();
    }
    void TearDown() override { Debug_StopServer(); }

    int steps = 0;
    int port = 0;
    std::string token;
};

void Poll() {
    Debug_Poll();
}

} // namespace

TEST_F(DebuggerLinkTest, TheTokenAdmitsTheDebuggerWhichGetsStatusAnswers) {
    BootCounting();
    ASSERT_EQ(token.size(), 32u);
    EXPECT_NE(h.MainText().find("Remote debugger listening on 127.0.0.1:" + std::to_string(port) +
                                ", token " + token + "\n"),
              std::string::npos);
    TestClient client(Poll);
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Handshake(token));
    EXPECT_TRUE(Debug_IsConnected());
    EXPECT_NE(h.DebugText().find("Debugger connected\n"), std::string::npos);

    client.Send(Request(1, Wire().U32(0xABCD).S32(0)));
    std::vector<uint8_t> a = client.Answer();
    ASSERT_GE(a.size(), 12u + 28u);
    EXPECT_EQ(WordAt(a, 0), kDebugMagic);
    EXPECT_EQ(WordAt(a, 4), a.size());
    EXPECT_EQ(WordAt(a, 8), 1u);
    EXPECT_EQ(WordAt(a, 12), 0u);      // not paused
    EXPECT_EQ(WordAt(a, 16), 0xABCDu); // the echo
    EXPECT_EQ(WordAt(a, 28), 0u);      // u64 0
    EXPECT_EQ(WordAt(a, 32), 0u);
    const uint32_t textLength = WordAt(a, 36);
    ASSERT_GE(textLength, 1u);
    EXPECT_EQ(a[40 + textLength - 1], 0); // the console text ends with its zero

    // A second connection while one is open is closed at once.
    TestClient second(Poll);
    ASSERT_TRUE(second.Connect(port));
    EXPECT_TRUE(second.ClosedByPeer());
    EXPECT_TRUE(Debug_IsConnected());

    // The debugger goes: the game runs on, unpaused.
    client.Send(Request(3));
    client.Close();
    for (int i = 0; i < 50 && Debug_IsConnected(); ++i) {
        Debug_Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_FALSE(Debug_IsPaused());
    EXPECT_NE(h.DebugText().find("Debugger disconnected\n"), std::string::npos);
}

TEST_F(DebuggerLinkTest, AWrongTokenIsRefusedAndTheServerStaysOpen) {
    BootCounting();
    std::string wrong = token;
    wrong[5] = wrong[5] == 'a' ? 'b' : 'a';
    TestClient bad(Poll);
    ASSERT_TRUE(bad.Connect(port));
    EXPECT_FALSE(bad.Handshake(wrong));
    EXPECT_TRUE(bad.ClosedByPeer());
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_NE(h.MainText().find("Debugger refused: wrong token\n"), std::string::npos);

    // Packets before the handshake are no token either.
    TestClient early(Poll);
    ASSERT_TRUE(early.Connect(port));
    early.Read(kDebugGreetingSize);
    std::vector<uint8_t> status = Request(1, Wire().U32(1).S32(0));
    status.resize(kDebugGreetingSize + kDebugTokenSize, 0);
    early.Send(status);
    EXPECT_EQ(early.Read(8), Wire().U32(kDebugMagic).U32(0).bytes);
    EXPECT_TRUE(early.ClosedByPeer());
    EXPECT_FALSE(Debug_IsConnected());

    TestClient good(Poll);
    ASSERT_TRUE(good.Connect(port));
    EXPECT_TRUE(good.Handshake(token));
    EXPECT_TRUE(Debug_IsConnected());
}

TEST_F(DebuggerLinkTest, PauseAndResumeStopAndRestartTheStepsAndUnknownCommandsGetNoAnswer) {
    BootCounting();
    TestClient client([this] { h.Step(); });
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Handshake(token));

    client.Send(Request(3));
    h.Step();
    EXPECT_TRUE(Debug_IsPaused());
    const int pausedAt = steps;
    h.Step(5);
    EXPECT_EQ(steps, pausedAt);

    // The state answer while paused carries the frame: no code runs, so the all-ones marker.
    client.Send(Request(11, Wire().S32(0)));
    std::vector<uint8_t> state = client.Answer();
    EXPECT_EQ(WordAt(state, 8), 11u);
    EXPECT_EQ(WordAt(state, 12), 1u); // paused
    EXPECT_EQ(WordAt(state, 20), 0u); // u64 0 after the memory in use
    EXPECT_EQ(WordAt(state, 28), 0xFFFFFFFFu);
    EXPECT_EQ(WordAt(state, 32), 0xFFFFFFFFu);
    EXPECT_EQ(steps, pausedAt);

    client.Send(Request(4));
    h.Step(3);
    EXPECT_FALSE(Debug_IsPaused());
    EXPECT_GE(steps, pausedAt + 2);

    // Commands 5 and 20 print a line and answer nothing: the next answer is the batch's.
    client.Send(Request(5));
    client.Send(Request(20));
    client.Send(Request(19, Wire().S32(0)));
    std::vector<uint8_t> batch = client.Answer();
    EXPECT_EQ(batch, Wire().U32(kDebugMagic).U32(16).U32(19).U32(0).bytes);
    EXPECT_NE(h.DebugText().find("ProcessDebugPacket called with unknown command 5\n"),
              std::string::npos);
    EXPECT_NE(h.DebugText().find("ProcessDebugPacket called with unknown command 20\n"),
              std::string::npos);

    // An unknown request inside a batch keeps its number and adds nothing.
    client.Send(Request(19, Wire().S32(2).S32(99).S32(1).U32(7).S32(2)));
    std::vector<uint8_t> mixed = client.Answer();
    EXPECT_EQ(WordAt(mixed, 12), 2u);
    EXPECT_EQ(WordAt(mixed, 16), 99u);
    EXPECT_EQ(WordAt(mixed, 20), 1u);
    EXPECT_EQ(WordAt(mixed, 28), 7u); // the status answer's echo
    EXPECT_NE(h.MainText().find("Debug_ReadCommand: unknown command 99\n"), std::string::npos);

    // Restart asks the frame loop for a new game.
    client.Send(Request(15));
    std::vector<uint8_t> selected = client.Answer();
    EXPECT_EQ(selected, Wire().U32(kDebugMagic).U32(16).U32(15).U32(0xFFFFFFFFu).bytes);
}

TEST_F(DebuggerLinkTest, InspectionAnswersWindowsBlocksAndNullForWhatIsNotLive) {
    BootCounting();
    TestClient client(Poll);
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Handshake(token));

    // A list of 120 reals and a grid of 20 x 20.
    const int32_t list = DS_ListTable.Store(new CDS_List);
    for (int i = 0; i < 120; ++i) {
        RValue v = RValue_Real(i);
        DS_GetList(list)->Add(&v);
    }
    const int32_t grid = DS_GridTable.Store(new CDS_Grid(20, 20));
    client.Send(Request(13, Wire().U32(3).U32(0).S32(list).S32(100).U32(0).S32(list).S32(-1)
                                .U32(5).S32(grid).S32(3)));
    Wire expected;
    expected.U32(kDebugMagic).U32(0).U32(13).U32(3);
    expected.U32(0).U32(static_cast<uint32_t>(list)).U32(100).U32(120).U32(20);
    for (int i = 100; i < 120; ++i)
        expected.Real(i);
    expected.U32(0).U32(static_cast<uint32_t>(list)).U32(0).U32(120).U32(0);
    expected.U32(5).U32(static_cast<uint32_t>(grid)).U32(3).U32(20).U32(20).U32(1);
    for (int y = 0; y < 20; ++y)
        expected.Real(0);
    const auto size = static_cast<uint32_t>(expected.bytes.size());
    std::memcpy(expected.bytes.data() + 4, &size, 4);
    EXPECT_EQ(client.Answer(), expected.bytes);

    // Editing an item through a packet, and one that does not exist.
    client.Send(Request(17, Wire().U32(0).S32(list).S32(3).S32(0).U32(1).Text("hi")));
    EXPECT_EQ(WordAt(client.Answer(), 12), 1u);
    EXPECT_EQ((DS_GetList(list)->GetItem(3)->kind & KIND_MASK), VALUE_STRING);
    client.Send(Request(17, Wire().U32(5).S32(grid).S32(20).S32(0).U32(0).F64(1)));
    EXPECT_EQ(WordAt(client.Answer(), 12), 0u);

    // A buffer of 2,500 bytes at block 7: its last block, 452 bytes from 2,048.
    const int32_t buffer = Buffer_Create(2500, BUFFER_FIXED, 1);
    GetIBuffer(buffer)->data[2048] = 0x5A;
    client.Send(Request(16, Wire().S32(2).S32(buffer).U32(7).S32(buffer + 50).U32(0)));
    std::vector<uint8_t> b = client.Answer();
    EXPECT_EQ(WordAt(b, 12), 2u);
    EXPECT_EQ(WordAt(b, 16), static_cast<uint32_t>(buffer));
    EXPECT_EQ(WordAt(b, 20), 2500u);
    EXPECT_EQ(WordAt(b, 36), 2048u);
    EXPECT_EQ(WordAt(b, 40), 452u);
    EXPECT_EQ(b[44], 0x5A);
    EXPECT_EQ(WordAt(b, 44 + 452), static_cast<uint32_t>(buffer + 50));
    EXPECT_EQ(WordAt(b, 48 + 452), 0xFFFFFFFFu);

    // Handles: a live object and array answer; an address that names no live one answers
    // as null.
    QFObjectBase* object = QFObjectBase_Alloc(0);
    object->AddReal("speed", 2.5, 1);
    RValue array = RValue_Real(0);
    for (int row = 0; row < 12; ++row) {
        RValue item = RValue_Real(row);
        Array_WriteElement(&array, &item, row * 32000);
    }
    DS_GetList(list)->Add(&array);
    const uint64_t arrayHandle = reinterpret_cast<uintptr_t>(array.pRefArray);
    RValue_Release(array);
    int local = 0;
    const uint64_t dead = reinterpret_cast<uintptr_t>(&local);
    client.Send(Request(8, Wire().U32(2).U64(reinterpret_cast<uintptr_t>(object)).U64(dead)));
    EXPECT_EQ(client.Answer(),
              Wire().U32(kDebugMagic).U32(12 + 4 + 8 + 4 + 4 + 10 + 12 + 8 + 4).U32(8).U32(2)
                  .U64(reinterpret_cast<uintptr_t>(object)).U32(1).U32(1).Text("speed").Real(2.5)
                  .U64(dead).U32(0).bytes);
    client.Send(Request(12, Wire().U32(3).U64(arrayHandle).S32(-1).U64(arrayHandle).S32(5)
                                .U64(dead).S32(0)));
    std::vector<uint8_t> arrays = client.Answer();
    Wire rows;
    rows.U32(kDebugMagic).U32(0).U32(12).U32(3);
    rows.U64(arrayHandle).U32(12).U32(0).U32(0);
    rows.U64(arrayHandle).U32(12).U32(5).U32(7);
    for (int row = 5; row < 12; ++row)
        rows.U32(1).Real(row);
    rows.U64(dead).U32(0).U32(0).U32(0);
    const auto total = static_cast<uint32_t>(rows.bytes.size());
    std::memcpy(rows.bytes.data() + 4, &total, 4);
    EXPECT_EQ(arrays, rows.bytes);

    // Instances by id: a live one in full, a negative id never.
    client.Send(Request(7, Wire().U32(2).S32(100001).S32(-5)));
    std::vector<uint8_t> instances = client.Answer();
    EXPECT_EQ(WordAt(instances, 12), 2u);
    EXPECT_EQ(WordAt(instances, 16), 100001u);
    EXPECT_EQ(WordAt(instances, 20), 1u);
    EXPECT_EQ(WordAt(instances, 24), 100001u);
    EXPECT_EQ(WordAt(instances, instances.size() - 8), static_cast<uint32_t>(-5));
    EXPECT_EQ(WordAt(instances, instances.size() - 4), 0u);

    // A breakpoint at an address that is no instruction of a code block is refused.
    client.Send(Request(9, Wire().U32(1).U64(dead).U32(1)));
    client.Send(Request(19, Wire().S32(0)));
    client.Answer();
    EXPECT_EQ(Debug_BreakpointCount(), 0);
    EXPECT_NE(h.MainText().find("Debugger breakpoint refused"), std::string::npos);

    // The game structure: header, version block, then the code section.
    client.Send(Request(2));
    std::vector<uint8_t> structure = client.Answer();
    EXPECT_EQ(WordAt(structure, 0), kDebugMagic);
    EXPECT_EQ(WordAt(structure, 4), structure.size());
    EXPECT_EQ(WordAt(structure, 8), 2u);
    EXPECT_EQ(WordAt(structure, 12), 0x5645525Fu);
    EXPECT_EQ(WordAt(structure, 16), 4u);
    EXPECT_EQ(WordAt(structure, 24), 0x434F4445u);
    EXPECT_NE(h.MainText().find("Debug_SendGameStructure: packet size " +
                                std::to_string(structure.size()) + "\n"),
              std::string::npos);

    QFObjectBase_Free(object);
    Buffer_Delete(buffer);
    delete DS_ListTable.Take(list);
    delete DS_GridTable.Take(grid);
}

TEST_F(DebuggerLinkTest, ShortAndBrokenRequestsAreNeverReadPastTheirEnd) {
    BootCounting();
    TestClient client(Poll);
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Handshake(token));
    // A request for a million instances that carries one id answers one.
    client.Send(Request(7, Wire().U32(1000000).S32(-1)));
    std::vector<uint8_t> one = client.Answer();
    EXPECT_EQ(one, Wire().U32(kDebugMagic).U32(24).U32(7).U32(1).U32(0xFFFFFFFFu).U32(0).bytes);
    // A status request without its body still answers, reading zeros.
    client.Send(Request(1));
    EXPECT_EQ(WordAt(client.Answer(), 16), 0u);
    // A packet that breaks the framing ends the connection.
    client.Send(Wire().U32(0x12345678).U32(44).U32(16).U32(1).bytes);
    EXPECT_TRUE(client.ClosedByPeer());
    EXPECT_FALSE(Debug_IsConnected());
}

TEST_F(DebuggerLinkTest, WatchesRunCheckedCodeQuietlyAndAnswerTheirValues) {
    BootCounting();
    TestClient client(Poll);
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.Handshake(token));
    // push.d 4.5, conv.d.v, ret.v
    Wire code;
    code.U32(0xC0000000u).F64(4.5).U32(0x07500000u).U32(0x9C050000u);
    // A stack that is left uneven is refused before anything runs.
    Wire uneven;
    uneven.U32(0xC0000000u).F64(1).U32(0xC0000000u).F64(2).U32(0x9C050000u);
    Wire body;
    body.U32(4);
    body.U32(7).Text("four and a half").U32(static_cast<uint32_t>(code.bytes.size()));
    body.Raw(code.bytes.data(), static_cast<int>(code.bytes.size())).U32(0).U32(0).U32(0).U32(0);
    body.U32(8).Text("unknown function").U32(static_cast<uint32_t>(code.bytes.size()));
    body.Raw(code.bytes.data(), static_cast<int>(code.bytes.size())).U32(0);
    body.U32(1).Text("no_such_function").U32(1).U32(0).U32(0).U32(0);
    body.U32(9).Text("uneven").U32(static_cast<uint32_t>(uneven.bytes.size()));
    body.Raw(uneven.bytes.data(), static_cast<int>(uneven.bytes.size())).U32(0).U32(0).U32(0).U32(0);
    // No code at all: a length of 0, nothing to copy.
    body.U32(10).Text("empty").U32(0).U32(0).U32(0).U32(0).U32(0);
    client.Send(Request(10, body));
    Wire expected;
    expected.U32(kDebugMagic).U32(0).U32(10).U32(4);
    expected.U32(7).Real(4.5);
    expected.U32(8).U32(1).Text("Unable to evaluate");
    expected.U32(9).U32(1).Text("Unable to evaluate");
    expected.U32(10).U32(1).Text("Unable to evaluate");
    const auto size = static_cast<uint32_t>(expected.bytes.size());
    std::memcpy(expected.bytes.data() + 4, &size, 4);
    EXPECT_EQ(client.Answer(), expected.bytes);
    EXPECT_EQ(h.DebugText().find("ERROR"), std::string::npos);
}

// A debugger that sends requests and never reads the answers: the answers queue without the
// frame waiting on the socket, the game steps on every frame, and once more answers wait than
// the link keeps, the connection is dropped and the game runs on.
TEST_F(DebuggerLinkTest, AClientThatStopsReadingCostsNoFrameAndIsDropped) {
    BootCounting();
    TestClient client(Poll);
    ASSERT_TRUE(client.Connect(port, 4096));
    ASSERT_TRUE(client.Handshake(token));
    // Each request asks for a 1 KiB block of a buffer 64 times: about 67 KB of answer.
    const int32_t buffer = Buffer_Create(1024, BUFFER_FIXED, 1);
    Wire body;
    body.S32(64);
    for (int k = 0; k < 64; ++k)
        body.S32(buffer).U32(0);
    std::vector<uint8_t> requests;
    for (int k = 0; k < 2000; ++k) {
        const std::vector<uint8_t> one = Request(16, body);
        requests.insert(requests.end(), one.begin(), one.end());
    }
    size_t sent = 0;
    int frames = 0;
    while (Debug_IsConnected() && frames < 2000) {
        if (sent < requests.size()) {
            const ssize_t n = client.SendSome(requests.data() + sent, requests.size() - sent);
            if (n < 0) break;
            sent += static_cast<size_t>(n);
        }
        const int before = steps;
        h.Step();
        ++frames;
        ASSERT_EQ(steps, before + 1) << "frame " << frames;
    }
    EXPECT_FALSE(Debug_IsConnected()) << frames << " frames, " << sent << " bytes sent";
    EXPECT_NE(h.MainText().find("Debugger is not taking its answers, closing the connection\n"),
              std::string::npos);
    EXPECT_FALSE(Debug_IsPaused());
    const int before = steps;
    h.Step(3);
    EXPECT_EQ(steps, before + 3);
    Buffer_Delete(buffer);
}
