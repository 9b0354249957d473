// The remote debugger's link: the loopback server and its one connection, the handshake
// with the run's token, packet framing, polling, pausing and stepping, console forwarding,
// and the dispatch of commands and requests.
#include "Debug/Debug_Remote.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/Code_Value.h"
#include "Code/VM_Debug.h"
#include "Code/VM_Exec.h"
#include "Code/VM_Verify.h"
#include "Debug/Debug_FrameStats.h"
#include "Debug/Debug_Profiler.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Window.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_Main.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Main.h"
#include "Object/Object_ScriptBase.h"
#include "Run/Run_Main.h"
#include "Run/Run_Timing.h"
#include "host/net/socket.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// A text that would take the collected console output past this is dropped whole: with 32760 bytes
// held, 6 more fit and 7 do not. The limit stays below kCollectionSize, so the storage reserved
// once is enough.
constexpr size_t kMaxCollected = 32766;
constexpr int32_t kCollectionSize = 32768;
constexpr int32_t kReplySize = 131072;
// Answers are queued and sent as far as the socket takes them at each poll, never waited
// for: a client that leaves more than this many bytes of answers untaken has fallen behind
// and is dropped. Requests are read only while less than this is waiting to be served, and
// at most kPacketsPerPoll are answered in one poll, so no poll holds up a frame for long.
constexpr size_t kMaxQueuedBytes = size_t{16} << 20;
constexpr int32_t kPacketsPerPoll = 16;
constexpr uint32_t kLoopback = 0x7F000001u;

// A client is Greeted from accept until its token has matched, then Connected. Packets are served
// in the second state only, and there is no way back to the first.
enum class LinkState { Greeted, Connected };

struct Connection {
    net::SocketHandle handle = net::kNoSocket;
    LinkState state = LinkState::Greeted;
    // The LinkNow time of the accept, from which the handshake limit is counted.
    int64_t greetedAt = 0;
    // Received bytes not yet served; a packet may lie here in part until the rest arrives.
    std::vector<uint8_t> inbox;
    std::vector<uint8_t> outbox; // queued answers; bytes before `sent` have gone
    size_t sent = 0;
    bool behind = false; // more answers than kMaxQueuedBytes waited: the client is dropped
};

// The state of the whole link, shared by the server poll, the pause loop, the console collection
// and the request readers.
struct LinkRecord {
    net::SocketHandle server = net::kNoSocket;
    int32_t port = 0;
    std::string token;
    // Owned here; null while nobody is connected. Code that holds this pointer across a packet
    // must compare it with the field again before using it, because the packet may have closed the
    // connection.
    Connection* client = nullptr;
    IBuffer* reply = nullptr;
    bool connected = false;
    bool paused = false;
    // Id of the instance last clicked while paused, -1 for none.
    int32_t selected = -1;
    // Left button state at the previous look, so that PickInstance acts on the press and not on
    // every poll while the button is held.
    bool lastLeftDown = false;
    bool hasPending = false;
    std::string pending;
    bool outputAllocated = false;
    std::string collected;
    // Sum of the frame rates since the last status answer; ReadStatus sends the mean and starts
    // both fields again from 0.
    float fpsSum = 0;
    int32_t fpsCount = 0;
    int32_t pingSocket = -1; // the announcement socket: nothing in this runner opens one
    // Above 0 while PollServer is at work. A watch runs game code inside a poll, and that code can
    // come back here through the VM hooks; the nested call must neither serve packets nor wait in
    // the pause loop.
    int32_t inServerPoll = 0;
    std::thread* pollThread = nullptr;
    // Atomic because one thread sets it while the poll thread reads it.
    std::atomic<bool> pollStop{false};
};

LinkRecord g_link;
// The instance that watches run on while no code is running (made on first use).
CInstance* g_spareInstance = nullptr;

// The clock of the handshake limit, which is compared in microseconds.
int64_t LinkNow() {
    return Timing_Time();
}

// Each 32-bit draw gives eight hex digits, lowest four bits first: 0x1234ABCD becomes "dcba4321".
// kDebugTokenSize has to be a multiple of 8, since TokenMatches reads that many characters of the
// token.
std::string NewToken() {
    std::random_device device;
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (int32_t i = 0; i < kDebugTokenSize / 8; ++i) {
        uint32_t word = device();
        for (int32_t k = 0; k < 8; ++k, word >>= 4)
            token.push_back(kHex[word & 15]);
    }
    return token;
}

// Queues bytes for the client, to be sent by FlushQueue; a queue that would pass
// kMaxQueuedBytes marks the client as behind instead (one answer alone always fits).
void Queue(Connection* client, const uint8_t* bytes, size_t count) {
    // Bytes before `sent` are already gone and do not count. With 10 MiB waiting, a 7 MiB answer
    // marks the client as behind; with nothing waiting, even a 20 MiB answer is taken.
    const size_t waiting = client->outbox.size() - client->sent;
    // Once behind, the client gets nothing more queued, so it cannot receive a later answer after
    // one that was left out. ServeClient closes the connection when it sees the flag.
    if (client->behind || (waiting > 0 && waiting + count > kMaxQueuedBytes)) {
        client->behind = true;
        return;
    }
    client->outbox.insert(client->outbox.end(), bytes, bytes + count);
}

// Sends queued bytes until the socket takes no more, without waiting; false when the peer is
// gone.
bool FlushQueue(Connection* client) {
    while (client->sent < client->outbox.size()) {
        const size_t left = client->outbox.size() - client->sent;
        // At most 1 MiB is offered per call, which also keeps the count inside int32_t however
        // long the queue is.
        const int32_t n = net::Socket_Send(client->handle, client->outbox.data() + client->sent,
                                           static_cast<int32_t>(std::min<size_t>(left, 1 << 20)));
        if (n > 0) {
            client->sent += static_cast<size_t>(n);
            continue;
        }
        // A socket that would block is no failure: the loop stops and the rest stays queued for
        // the next poll.
        if (n < 0 && net::Socket_LastError() != net::kSocketWouldBlock) return false;
        break;
    }
    if (client->sent == client->outbox.size()) {
        client->outbox.clear();
        client->sent = 0;
    } else if (client->sent > client->outbox.size() / 2) {
        // The sent part is cut off only when it is more than half of the queue, so fewer bytes are
        // moved than have been sent. Of 100 bytes with 60 sent, 40 move; with 40 sent, nothing
        // moves yet.
        client->outbox.erase(client->outbox.begin(),
                             client->outbox.begin() + static_cast<std::ptrdiff_t>(client->sent));
        client->sent = 0;
    }
    return true;
}

// Lowest byte first on every host: 0x11223344 is stored as 44 33 22 11. Writing single bytes also
// lets `at` have any alignment, as watch code offsets need.
void PutWord(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The reverse of PutWord. The bytes are widened to unsigned before the shift, so a high top byte
// does not run into a sign bit.
uint32_t GetWord(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The handshake's answer, two words without a length: 1 for an accepted token, 0 for a refused
// one.
void SendAnswerWord(Connection* client, uint32_t word) {
    uint8_t bytes[8];
    PutWord(bytes, kDebugMagic);
    PutWord(bytes + 4, word);
    Queue(client, bytes, 8);
}

// One buffer serves all answers, made on first use and rewound each time. It can be reused at once
// because Queue copies the bytes; an answer must be finished and sent before the next one is
// begun.
IBuffer* ReplyBuffer() {
    if (g_link.reply == nullptr) g_link.reply = new Buffer_Standard(kReplySize, BUFFER_GROW, 1);
    g_link.reply->Seek(0, 0);
    return g_link.reply;
}

// Queues the reply buffer's bytes from its start up to its position, after writing that
// length at offset 4.
void SendReply(IBuffer* reply) {
    // Answers are written from offset 0 onward, so the position is the length. Whoever seeks back
    // in the reply must return to its end before this call.
    const int32_t length = reply->position;
    Debug_PatchU32(reply, 4, static_cast<uint32_t>(length));
    if (g_link.client != nullptr && length > 0)
        Queue(g_link.client, reply->data, static_cast<size_t>(length));
}

// `wasConnected` tells whether the handshake had been completed. Before that, no connection was
// announced and there is nothing to undo beyond the socket.
void CloseClient(bool wasConnected) {
    Connection* client = g_link.client;
    if (client == nullptr) return;
    // Cleared before the teardown below, so whatever runs from there finds no client and queues
    // nothing.
    g_link.client = nullptr;
    net::Socket_Close(client->handle);
    delete client;
    if (!wasConnected) return;
    Debug_ClearBreakpoints();
    // Lifts the pause as well: Debug_PauseLoop would otherwise go on waiting for a resume that a
    // lost client cannot send.
    Debug_SetPaused(false);
    Debug_SetConnected(false);
}

void DebuggerDestroyIPSocket() {
    if (g_link.pingSocket < 0) return;
    Console_Debug->Output("DebuggerDestroyIPSocket %d\n", g_link.pingSocket);
    g_link.pingSocket = -1;
}

void AcceptPending() {
    bool readable = false;
    // A timeout of 0 makes this a look, not a wait.
    if (net::Socket_PollReadable(&g_link.server, &readable, 1, 0) <= 0 || !readable) return;
    net::Endpoint peer;
    net::SocketHandle handle = net::Socket_Accept(g_link.server, &peer);
    if (handle == net::kNoSocket) return;
    // A second client is accepted and closed at once, so it learns of the refusal instead of
    // hanging in the backlog. A client whose loss ServeClient has yet to notice still counts as
    // open, since accepting comes first in a poll.
    if (g_link.client != nullptr) {
        Console_Main->Output("Debugger connection refused: one is already open\n");
        net::Socket_Close(handle);
        return;
    }
    // Reads and sends on this socket run between frames, so none of them may block.
    net::Socket_SetNonBlocking(handle, true);
    // Answers are often a few words long; without this the system could hold them back to join
    // them with later ones.
    net::Socket_SetNoDelay(handle, true);
    auto* client = new Connection;
    client->handle = handle;
    client->greetedAt = LinkNow();
    g_link.client = client;
    // The server speaks first. The client must send the same greeting back, followed by the token.
    Queue(client, reinterpret_cast<const uint8_t*>(kDebugGreeting), kDebugGreetingSize);
    if (!FlushQueue(client)) CloseClient(false);
}

// Reads what is pending; false when the peer has gone.
bool ReadPending(Connection* client) {
    bool readable = false;
    // Failure here means the socket itself is broken; a quiet client is the case below and returns
    // true.
    if (net::Socket_PollReadable(&client->handle, &readable, 1, 0) < 0) return false;
    if (!readable) return true;
    const int32_t pending = net::Socket_Pending(client->handle);
    if (pending <= 0) return false; // readable with nothing to read: the peer closed
    const size_t had = client->inbox.size();
    // The inbox grows by the number of bytes waiting, is filled in place behind what it already
    // held, and is then trimmed to what the call really delivered.
    client->inbox.resize(had + static_cast<size_t>(pending));
    int32_t n = net::Socket_Recv(client->handle, client->inbox.data() + had, pending);
    if (n <= 0) {
        client->inbox.resize(had);
        return false;
    }
    client->inbox.resize(had + static_cast<size_t>(n));
    return true;
}

// `given` must hold kDebugGreetingSize + kDebugTokenSize bytes: the greeting, then the token.
bool TokenMatches(const uint8_t* given) {
    // Compared whole, whatever byte differs first.
    uint8_t difference = 0;
    // Differing bits are gathered with OR, so no later match can clear them: 'a' against 'b'
    // leaves 3, and the result stays nonzero to the end.
    for (int32_t i = 0; i < kDebugGreetingSize; ++i)
        difference |= static_cast<uint8_t>(given[i] ^ static_cast<uint8_t>(kDebugGreeting[i]));
    for (int32_t i = 0; i < kDebugTokenSize; ++i)
        difference |= static_cast<uint8_t>(given[kDebugGreetingSize + i] ^
                                           static_cast<uint8_t>(g_link.token[i]));
    return difference == 0;
}

// One poll's work for the client: send what waits, read what came, finish the handshake, serve a
// limited number of packets, and send the answers as far as they go.
void ServeClient() {
    Connection* client = g_link.client;
    if (client == nullptr) return;
    // Taken at the start, as the handshake below changes the state and CloseClient needs to know
    // whether there is a connection to undo.
    const bool wasConnected = client->state == LinkState::Connected;
    // What the client has not taken yet goes first; requests wait (in the socket, which
    // holds the client back) while the inbox is full.
    if (!FlushQueue(client) || (client->inbox.size() < kMaxQueuedBytes && !ReadPending(client))) {
        CloseClient(wasConnected);
        return;
    }
    if (client->state == LinkState::Greeted) {
        constexpr size_t kAnswer = kDebugGreetingSize + kDebugTokenSize;
        if (client->inbox.size() < kAnswer) {
            // The time limit is looked at only while the answer is incomplete; a full answer is
            // judged however late it comes.
            if (LinkNow() - client->greetedAt > kDebugHandshakeMicroseconds) {
                Console_Main->Output("Debugger handshake timed out\n");
                CloseClient(false);
            }
            return;
        }
        if (!TokenMatches(client->inbox.data())) {
            Console_Main->Output("Debugger refused: wrong token\n");
            SendAnswerWord(client, 0);
            // Tried once before the close. Only sent bytes reach the client, as closing drops the
            // queue.
            FlushQueue(client);
            CloseClient(false);
            return;
        }
        // Bytes after the token stay: a client may send its first packets together with the
        // handshake, and the loop below serves them in the same poll.
        client->inbox.erase(client->inbox.begin(), client->inbox.begin() + kAnswer);
        client->state = LinkState::Connected;
        SendAnswerWord(client, 1);
        // While code is running this is put off; Debug_Poll does it at the first poll that finds
        // no current frame.
        if (VM_CurrentFrame == nullptr) Debug_MakeCodeWritable();
        DebuggerDestroyIPSocket();
        Debug_SetConnected(true);
    }
    // Complete packets, in order; a packet may close the connection or stop the server. The
    // served bytes leave the inbox once, after the loop.
    size_t taken = 0;
    // The client comparison has to come first, because after a packet that closed the connection
    // the other conditions would read freed memory. Twelve bytes hold the three words needed to
    // learn the packet's length. Packets beyond the limit wait in the inbox.
    for (int32_t served = 0; g_link.client == client && !client->behind &&
                             served < kPacketsPerPoll && client->inbox.size() - taken >= 12;
         ++served) {
        const uint8_t* head = client->inbox.data() + taken;
        const uint32_t total = GetWord(head + 8);
        // The stream has no mark to find the next packet by, so after one bad header nothing
        // behind it can be read and the connection ends. The smallest packet is 16 bytes: three
        // header words and the command.
        if (GetWord(head) != kDebugMagic || GetWord(head + 4) != kDebugRequestWord || total < 16 ||
            total > static_cast<uint32_t>(kDebugMaxPacket)) {
            Console_Main->Output("Debugger packet not understood, closing the connection\n");
            CloseClient(true);
            return;
        }
        // Only part of the packet is here: with a length of 40 and 25 bytes received it stays in
        // the inbox until a later poll.
        if (client->inbox.size() - taken < total) break;
        // Copied out because the command may close the connection, which frees the inbox while the
        // request is still being read.
        std::vector<uint8_t> packet(head, head + total);
        taken += total;
        ProcessDebugPacket(packet.data(), static_cast<int32_t>(packet.size()));
    }
    // The connection was closed by a packet, so `client` is deleted and must not be touched.
    if (g_link.client != client) return;
    client->inbox.erase(client->inbox.begin(),
                        client->inbox.begin() + static_cast<std::ptrdiff_t>(taken));
    if (client->behind) {
        Console_Main->Output("Debugger is not taking its answers, closing the connection\n");
        CloseClient(true);
        return;
    }
    if (!FlushQueue(client)) CloseClient(true);
}

// Polls the server: accepts and serves the connection. Breakpoints are disarmed while the
// commands run (so the code reads as it is) and armed again when they were.
void PollServer() {
    // Returns at once when called from inside a poll, for example by code that a watch runs.
    if (g_link.server == net::kNoSocket || g_link.inServerPoll > 0) return;
    ++g_link.inServerPoll;
    // Remembered so that the state on entry is restored. Debug_Poll disarms before it calls here
    // and arms again itself; the pause loop and the poll thread leave both to this method.
    const bool armed = Debug_BreakpointsArmed();
    if (armed) Debug_BreakpointsDisarm();
    AcceptPending();
    ServeClient();
    if (armed) Debug_BreakpointsArm();
    --g_link.inServerPoll;
}

// Selects the instance under the mouse on a fresh press of the left button. SendSelectedInstance
// reports the result.
void PickInstance() {
    const bool down = InputPending.mouseDown[0] != 0;
    if (down == g_link.lastLeftDown) return;
    g_link.lastLeftDown = down;
    if (!down) return;
    // Cleared before the search, so a click on an empty place, or with no room, leaves nothing
    // selected.
    g_link.selected = -1;
    if (Run_Room == nullptr) return;
    int32_t x = 0, y = 0;
    Window_WindowToRoom(InputPending.mouseX, InputPending.mouseY, &x, &y);
    // The first hit in the order of the active list wins when instances overlap.
    for (CInstance* i = Run_Room->active.first; i != nullptr; i = i->next) {
        if (i->marked || i->deactivated) continue;
        if (i->CollisionPoint(static_cast<float>(x), static_cast<float>(y), true)) {
            g_link.selected = i->id;
            return;
        }
    }
}

int32_t PauseLoopHook() {
    return Debug_PauseLoop();
}

bool ConnectedHook() {
    return g_link.connected;
}

} // namespace

// ---- Start-up and the server ----------------------------------------------------------------

void Debug_InitRemoteInterface() {
    VM_DebugInit();
    // From here on the VM and the error code reach the debugger through these pointers.
    VM_DebugLink.poll = Debug_Poll;
    VM_DebugLink.pauseLoop = PauseLoopHook;
    VM_DebugLink.connected = ConnectedHook;
    VM_DebugFrameHooks.writeOutput = Debug_WriteOutput;
    VM_DebugFrameHooks.writeGraphicsInfo = Debug_WriteGraphicsInfo;
    VM_DebugFrameHooks.writePendingMessage = Debug_WritePendingMessage;
    ErrorContext_Hooks.debugSetPendingMessage = Debug_SetPendingMessage;
    ErrorContext_Hooks.debugPauseLoop = PauseLoopHook;
    // A second call leaves a running server alone, with its token and its client.
    if (Runner_Options.debuggerPort > 0 && !Debug_ServerRunning())
        Debug_StartServer(Runner_Options.debuggerPort);
}

bool Debug_StartServer(int32_t port) {
    // A restart closes the old server and its client first, so there is one server at most and its
    // token is replaced.
    Debug_StopServer();
    net::SocketHandle handle = net::Socket_Open(net::SocketKind::Tcp);
    if (handle == net::kNoSocket) {
        Console_Main->Output("Remote debugger: cannot open a socket\n");
        return false;
    }
    net::Socket_SetNonBlocking(handle, true);
    net::Endpoint local{kLoopback, port};
    if (net::Socket_Bind(handle, local) != 0 || net::Socket_Listen(handle, 1) != 0) {
        Console_Main->Output("Remote debugger: cannot listen on 127.0.0.1:%d\n", port);
        net::Socket_Close(handle);
        return false;
    }
    net::Endpoint bound;
    // Asked back from the socket because port 0 lets the system choose one; the requested number
    // is used when the question fails.
    g_link.port = net::Socket_LocalEndpoint(handle, &bound) ? bound.port : port;
    // Stored only after bind and listen have succeeded, so Debug_ServerRunning does not report a
    // server that failed to start.
    g_link.server = handle;
    g_link.token = NewToken();
    Console_Main->Output("Remote debugger listening on 127.0.0.1:%d, token %s\n", g_link.port,
                         g_link.token.c_str());
    return true;
}

void Debug_StopServer() {
    // The poll thread must have ended before anything below is released, since it uses the client,
    // the server handle and the reply buffer. Each later step tests or resets its own field, so
    // stopping twice does nothing more.
    Debug_StopPollThread();
    if (g_link.client != nullptr) CloseClient(g_link.client->state == LinkState::Connected);
    if (g_link.server != net::kNoSocket) net::Socket_Close(g_link.server);
    g_link.server = net::kNoSocket;
    g_link.port = 0;
    g_link.token.clear();
    delete g_link.reply;
    g_link.reply = nullptr;
    delete g_spareInstance;
    g_spareInstance = nullptr;
}

// Null until a watch has been run, and again after the server stops.
CInstance* Debug_SpareInstance() {
    return g_spareInstance;
}

bool Debug_ServerRunning() {
    return g_link.server != net::kNoSocket;
}

int32_t Debug_ServerPort() {
    return g_link.port;
}

// The pointer holds until the server is started or stopped again; the text is empty while no
// server runs.
const char* Debug_Token() {
    return g_link.token.c_str();
}

// ---- Link state -----------------------------------------------------------------------------

bool Debug_IsConnected() {
    return g_link.connected;
}

void Debug_SetConnected(bool connected) {
    // The notice goes to the console before the flag is raised and after it is lowered, so
    // it never lands in the text collected for the debugger.
    if (connected) {
        Console_Debug->Output("Debugger connected\n");
        g_link.connected = true;
        return;
    }
    g_link.connected = false;
    Console_Debug->Output("Debugger disconnected\n");
    // A client can switch sleeping off and the profiler on through its status requests. Both are
    // put back here, so a lost client does not leave the game running in that state.
    Run_SleepEnabled = true;
    Profiler::SetEnabled(false);
}

void Debug_SetPaused(bool paused) {
    Profiler::SetPaused(paused);
    g_link.paused = paused;
    // Forgets the place where a step began, so that neither a new pause nor a resume is measured
    // against it.
    Debug_StepLine = -1;
    Debug_StepSource = nullptr;
    if (!paused) Window_BringToFront();
}

bool Debug_IsPaused() {
    return g_link.paused;
}

void Debug_ClearBreakpoints() {
    // Disarming comes first, while the list still tells where the breakpoints sit in the code.
    Debug_BreakpointsDisarm();
    Debug_BreakpointClearAll();
}

int32_t Debug_SelectedInstance() {
    return g_link.selected;
}

void Debug_AddFrameRate(float fps) {
    g_link.fpsSum += fps;
    ++g_link.fpsCount;
}

void Debug_Poll() {
    if (g_link.server == net::kNoSocket) return;
    Debug_LastPollTime = LinkNow();
    // Code blocks get their writable copies while a debugger is connected and no code runs.
    if (g_link.connected && VM_CurrentFrame == nullptr) Debug_MakeCodeWritable();
    // Disarmed here and not in PollServer alone, so the arming below happens after every poll,
    // including one that has just added the first breakpoint.
    Debug_BreakpointsDisarm();
    PollServer();
    Debug_BreakpointsArm();
    if (g_link.paused) {
        PickInstance();
        if (g_link.paused) return;
    }
    // Not reached while paused, so the average sent to the client covers running frames only.
    Debug_AddFrameRate(FrameStats.fpsReal);
}

// Holds the game until the client resumes it or asks for a step: returns 0 for a resume and 1 for
// a step. Everything the client sends meanwhile is served from this loop.
int32_t Debug_PauseLoop() {
    // Both cases would wait for ever: without a server nobody can resume, and inside a poll the
    // nested PollServer returns without reading the packet that would.
    if (g_link.server == net::kNoSocket || g_link.inServerPoll > 0) return 0;
    Debug_BreakRequested = false;
    g_link.paused = true;
    for (;;) {
        PickInstance();
        Debug_LastPollTime = LinkNow();
        // Keeps the window answering and brings in the mouse state that PickInstance looks at.
        Run_PumpMessages();
        PollServer();
        // Tested before the pause flag because SetStepMode clears that flag too; the other way
        // round a step would be returned as a plain resume.
        if (Debug_StepMode >= 0) return 1;
        if (!g_link.paused) return 0;
        // Short enough for a quick answer to the client, and it keeps the wait from using a whole
        // processor core.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Serves the client from a second thread while the main thread does not poll. The profiler is
// paused for that time, even when the thread already exists.
void Debug_StartPollThread() {
    Profiler::SetPaused(true);
    if (g_link.pollThread != nullptr) return;
    Debug_BreakRequested = false;
    // Reset before the thread starts; left set by an earlier stop, it would end the new thread at
    // once.
    g_link.pollStop = false;
    g_link.pollThread = new std::thread([] {
        while (!g_link.pollStop.load()) {
            PollServer();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    });
}

void Debug_StopPollThread() {
    Profiler::SetPaused(false);
    if (g_link.pollThread == nullptr) return;
    g_link.pollStop = true;
    // Waits for the poll in progress and the sleep after it. The join must come before the delete,
    // since destroying a std::thread that is still joinable ends the program.
    g_link.pollThread->join();
    delete g_link.pollThread;
    g_link.pollThread = nullptr;
}

// ---- Console text and messages --------------------------------------------------------------

void Debug_AppendOutput(const char* text) {
    if (text == nullptr) return;
    // The flag also tells MemoryInUse that this storage belongs to the debugger and is not the
    // game's.
    if (!g_link.outputAllocated) {
        g_link.collected.reserve(kCollectionSize);
        g_link.outputAllocated = true;
    }
    const size_t n = std::strlen(text);
    if (g_link.collected.size() + n > kMaxCollected) return;
    g_link.collected.append(text, n);
}

const std::string& Debug_CollectedOutput() {
    return g_link.collected;
}

void Debug_ClearOutput() {
    g_link.collected.clear();
}

// Sends the text and empties the collection, so each line is delivered once.
void Debug_WriteOutput(IBuffer* buffer) {
    Debug_WriteString(buffer, g_link.collected.c_str());
    g_link.collected.clear();
}

// Keeps a copy, so `text` need not outlive the call. A new message replaces one not yet sent, and
// null withdraws it.
void Debug_SetPendingMessage(const char* text) {
    g_link.hasPending = text != nullptr;
    g_link.pending = text != nullptr ? text : "";
}

void Debug_WritePendingMessage(IBuffer* buffer) {
    Debug_WriteString(buffer, g_link.hasPending ? g_link.pending.c_str() : "");
    g_link.hasPending = false;
    g_link.pending.clear();
}

// Writes the texture slot count, the application surface id, the number of surfaces and their ids.
// A single 0 stands for "not asked" and, in the same form, for no slots at all.
void Debug_WriteGraphicsInfo(IBuffer* buffer, bool asked) {
    if (!asked) {
        Debug_PutU32(buffer, 0);
        return;
    }
    const int32_t slots = TextureTable_Count();
    Debug_PutS32(buffer, slots);
    if (slots < 1) return;
    Debug_PutS32(buffer, Surface_ApplicationId);
    // The place of the count, filled in after the loop with the number of ids really written.
    const int32_t at = buffer->position;
    Debug_PutU32(buffer, 0);
    const int32_t wanted = Surface_Count();
    uint32_t n = 0;
    // Ids may have gaps, so they are tried in turn until as many as Surface_Count were found. The
    // bound of 1048576 ends the search should the count never be reached.
    for (int32_t id = 0; static_cast<int32_t>(n) < wanted && id < (1 << 20); ++id) {
        if (!Surface_Exists(id)) continue;
        Debug_PutU32(buffer, static_cast<uint32_t>(id));
        ++n;
    }
    Debug_PatchU32(buffer, at, n);
}

// ---- Commands -------------------------------------------------------------------------------

namespace {

// A request body, never read past its end: reads beyond it give 0 and mark it short.
struct RequestReader {
    const uint8_t* bytes;
    int32_t length;
    // Points to the caller's position, so several readers in turn can work through one request:
    // with command 19 each sub-command goes on where the one before stopped.
    int32_t* position;
    // Stays set once a read has failed, so a handler can read a whole record and test it once at
    // the end.
    bool shortRead = false;

    int32_t Remaining() const { return length - *position; }
    // `out` may be null when n is 0 (an empty watch code or text has no storage).
    bool Take(void* out, int32_t n) {
        // A failed read uses up the rest of the request, so the reads after it fail as well
        // instead of taking bytes from the wrong place. With 2 bytes left, U32 gives 0 and the
        // position moves to the end.
        if (n < 0 || Remaining() < n) {
            shortRead = true;
            *position = length;
            if (n > 0) std::memset(out, 0, static_cast<size_t>(n));
            return false;
        }
        if (n == 0) return true;
        std::memcpy(out, bytes + *position, static_cast<size_t>(n));
        *position += n;
        return true;
    }
    uint32_t U32() {
        uint8_t b[4];
        Take(b, 4);
        return GetWord(b);
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    uint64_t U64() {
        // Low word first. Two separate statements fix the order of the reads, which a single
        // expression would leave open.
        uint64_t low = U32();
        uint64_t high = U32();
        return low | high << 32;
    }
    double F64() {
        uint64_t bits = U64();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    // A count of records of `size` bytes each, cut to what the request holds.
    uint32_t Count(uint32_t n, int32_t size) {
        // With 40 bytes left and records of 12, at most 3 can follow, so a stated count of 1000000
        // becomes 3. This bounds the loops and the vectors sized from it; `size` is the smallest a
        // record can be.
        const auto most = static_cast<uint32_t>(Remaining() < 0 ? 0 : Remaining() / size);
        return n < most ? n : most;
    }
};

// The game's memory without the debugger's share: the inbox, the reply buffer and the collected
// text are taken off. The result is cut to the 32 bits the answer has room for.
uint32_t MemoryInUse() {
    int64_t used = MemoryManager::TotalInUse();
    used -= g_link.client != nullptr ? static_cast<int64_t>(g_link.client->inbox.capacity()) : 0;
    used -= g_link.reply != nullptr ? g_link.reply->size : 0;
    used -= g_link.outputAllocated ? kCollectionSize : 0;
    return static_cast<uint32_t>(used);
}

void ReadStatus(IBuffer* answer, RequestReader& in) {
    const uint32_t echo = in.U32();
    const int32_t flags = in.S32();
    Debug_PutU32(answer, g_link.paused ? 1 : 0);
    Debug_PutU32(answer, echo);
    // The fraction is cut off, and 0 is sent when no frame was counted: 59.5 and 60.9 add up to
    // 120.4 and give 60.
    const int32_t average =
        g_link.fpsCount > 0 ? static_cast<int32_t>(g_link.fpsSum / static_cast<float>(g_link.fpsCount))
                            : 0;
    g_link.fpsSum = 0;
    g_link.fpsCount = 0;
    Debug_PutS32(answer, average);
    Debug_PutU32(answer, MemoryInUse());
    Debug_PutU64(answer, 0);
    Debug_WriteOutput(answer);
    // Written before the flags take effect, so the block holds what was measured under the old
    // setting.
    Profiler::WriteBlock(answer);
    // Bit 0 turns the profiler on and bit 1 turns sleeping off: 3 profiles at full speed, 0
    // restores both. The client must therefore repeat the flags it wants with each status request.
    Profiler::SetEnabled((flags & 1) != 0);
    Run_SleepEnabled = (flags & 2) == 0;
}

void ReadState(IBuffer* answer, RequestReader& in) {
    const int32_t flags = in.S32();
    Debug_PutU32(answer, g_link.paused ? 1 : 0);
    // The first word tells the client which layout follows: the game state while running, or
    // memory figures and the current frame while paused.
    if (!g_link.paused) {
        Debug_WriteGameState(answer, flags);
        return;
    }
    Debug_PutU32(answer, MemoryInUse());
    Debug_PutU64(answer, 0);
    Debug_WriteFrame(answer, flags);
}

void ReadInstances(IBuffer* answer, RequestReader& in) {
    const uint32_t n = in.Count(in.U32(), 4);
    Debug_PutU32(answer, n);
    for (uint32_t k = 0; k < n; ++k) {
        const int32_t id = in.S32();
        Debug_PutU32(answer, static_cast<uint32_t>(id));
        // Negative ids are answered as not found without a search.
        CInstance* instance = id < 0 ? nullptr : Instance_Find(id);
        if (instance == nullptr) {
            Debug_PutU32(answer, 0);
            continue;
        }
        Debug_PutU32(answer, 1);
        Debug_WriteInstance(answer, instance);
    }
}

void ReadObjects(IBuffer* answer, RequestReader& in) {
    const uint32_t n = in.Count(in.U32(), 8);
    Debug_PutU32(answer, n);
    for (uint32_t k = 0; k < n; ++k) {
        const uint64_t handle = in.U64();
        Debug_PutU64(answer, handle);
        // The client may hold a handle from an earlier answer whose object is gone by now, so it
        // is looked up among the live ones; a 0 after the handle says that it was not found.
        QFObjectBase* object = Debug_FindLiveObject(handle);
        if (object == nullptr) {
            Debug_PutU32(answer, 0);
            continue;
        }
        Debug_PutU32(answer, 1);
        Debug_WriteObject(answer, object, true);
    }
}

void ReadArrays(IBuffer* answer, RequestReader& in) {
    constexpr int32_t kRowsSent = 10;
    // 12 bytes a record: the 8-byte handle and the 4-byte first row.
    const uint32_t n = in.Count(in.U32(), 12);
    Debug_PutU32(answer, n);
    for (uint32_t k = 0; k < n; ++k) {
        const uint64_t handle = in.U64();
        const int32_t start = in.S32();
        Debug_PutU64(answer, handle);
        const RefArray* array = Debug_FindLiveArray(handle);
        const int32_t rows = array != nullptr && array->rows != nullptr ? array->rowCount : 0;
        const int32_t first = start < 0 ? 0 : start;
        int32_t sent = 0;
        // A start of 0 or more asks for a page of up to ten rows, and a negative one for the whole
        // array if it is that small. Of 25 rows, start 20 sends 5, start 30 sends none, and start
        // -1 sends none but still tells the row count.
        if (start >= 0) {
            const int64_t left = static_cast<int64_t>(rows) - start;
            sent = static_cast<int32_t>(left < 0 ? 0 : left > kRowsSent ? kRowsSent : left);
        } else {
            sent = rows <= kRowsSent ? rows : 0;
        }
        Debug_PutU32(answer, static_cast<uint32_t>(rows));
        Debug_PutU32(answer, static_cast<uint32_t>(first));
        Debug_PutU32(answer, static_cast<uint32_t>(sent));
        for (int32_t r = first; r < first + sent; ++r) {
            const RefArrayRow& row = array->rows[r];
            // A row without storage is sent as empty, whatever length it records.
            const int32_t length = row.items == nullptr ? 0 : row.length;
            Debug_PutU32(answer, static_cast<uint32_t>(length));
            for (int32_t i = 0; i < length; ++i)
                Debug_WriteValue(&row.items[i], answer);
        }
    }
}

void ReadDataStructures(IBuffer* answer, RequestReader& in) {
    const uint32_t n = in.Count(in.U32(), 12);
    Debug_PutU32(answer, n);
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t kind = in.U32();
        const int32_t index = in.S32();
        const int32_t start = in.S32();
        Debug_PutU32(answer, kind);
        Debug_PutU32(answer, static_cast<uint32_t>(index));
        Debug_PutU32(answer, static_cast<uint32_t>(start < 0 ? 0 : start));
        // The same numbers as in SetDSValue. The helpers get `start` as it came, negative or not,
        // while the echo above shows at least 0. An unknown kind is answered by the three echoed
        // words alone.
        switch (kind) {
        case 0: Debug_WriteDSList(answer, index, start); break;
        case 1: GetDSMap(answer, index, start); break;
        case 2: Debug_WriteDSStack(answer, index, start); break;
        case 3: Debug_WriteDSQueue(answer, index, start); break;
        case 4: Debug_WriteDSPriority(answer, index, start); break;
        case 5: Debug_WriteDSGrid(answer, index, start); break;
        default: break;
        }
    }
}

void ReadBuffers(IBuffer* answer, RequestReader& in) {
    constexpr int64_t kBlock = 1024;
    const int32_t asked = in.S32();
    const uint32_t n = in.Count(asked < 0 ? 0 : static_cast<uint32_t>(asked), 8);
    Debug_PutU32(answer, n);
    for (uint32_t k = 0; k < n; ++k) {
        const int32_t index = in.S32();
        const uint32_t block = in.U32();
        Debug_PutU32(answer, static_cast<uint32_t>(index));
        const IBuffer* buffer = GetIBuffer(index);
        // The answer cannot be one of the buffers shown, since it is being written while its bytes
        // would be copied.
        if (buffer == nullptr || buffer == answer || buffer->data == nullptr) {
            // Stands where the size would be and tells the client that no further fields follow
            // for this buffer.
            Debug_PutU32(answer, 0xFFFFFFFFu);
            continue;
        }
        const int64_t size = buffer->size;
        int64_t offset = static_cast<int64_t>(block) * kBlock;
        // A block past the end becomes the last one that holds data. With 2500 bytes, block 9
        // moves to offset 2048 and 452 bytes are sent; with exactly 2048 bytes the last block
        // starts at 1024, not at the empty end.
        if (offset >= size) offset = size > 0 ? ((size - 1) / kBlock) * kBlock : 0;
        int64_t length = size - offset;
        length = length < 0 ? 0 : length > kBlock ? kBlock : length;
        Debug_PutU32(answer, static_cast<uint32_t>(size));
        Debug_PutU32(answer, static_cast<uint32_t>(buffer->kind));
        Debug_PutU32(answer, static_cast<uint32_t>(buffer->alignment));
        Debug_PutU32(answer, static_cast<uint32_t>(buffer->position));
        Debug_PutU32(answer, static_cast<uint32_t>(offset));
        Debug_PutU32(answer, static_cast<uint32_t>(length));
        if (length > 0) answer->WriteBytes(buffer->data + offset, 1, static_cast<int32_t>(length));
    }
}

void SetDSValue(IBuffer* answer, RequestReader& in) {
    const uint32_t kind = in.U32();
    const int32_t index = in.S32();
    const int32_t position = in.S32();
    // Used for grids only, as the second coordinate of the cell, but present in every request.
    const int32_t second = in.S32();
    const uint32_t valueKind = in.U32();
    RValue value = RValue_Real(0);
    if (valueKind == VALUE_STRING) {
        const uint32_t n = in.U32();
        // A length beyond the request is cut to what is there, so a string value is shortened
        // where a cut-off number is refused.
        const int32_t take = static_cast<int32_t>(n > static_cast<uint32_t>(in.Remaining())
                                                      ? static_cast<uint32_t>(in.Remaining())
                                                      : n);
        std::string text(static_cast<size_t>(take), '\0');
        in.Take(text.data(), take);
        text.resize(std::strlen(text.c_str())); // the text ends at its first zero
        String_MakeValue(&value, text.c_str());
    } else {
        value = RValue_Real(in.F64());
    }
    bool set = false;
    // Nothing is stored from an incomplete request; the answer is then 0, as for a failed set.
    if (!in.shortRead) switch (kind) {
        case 0: set = Debug_SetDSListItem(index, position, &value); break;
        case 1: set = Debug_SetDSMapValue(index, position, &value); break;
        case 2: set = Debug_SetDSStackItem(index, position, &value); break;
        case 3: set = Debug_SetDSQueueItem(index, position, &value); break;
        case 4: set = Debug_SetDSPriorityItem(index, position, &value); break;
        case 5: set = Debug_SetDSGridCell(index, position, second, &value); break;
        default: break;
        }
    RValue_Release(value);
    Debug_PutU32(answer, set ? 1 : 0);
}

void ReadImages(IBuffer* answer, RequestReader& in) {
    const int32_t asked = in.S32();
    const uint32_t n = in.Count(asked < 0 ? 0 : static_cast<uint32_t>(asked), 8);
    Debug_PutU32(answer, n);
    for (uint32_t k = 0; k < n; ++k) {
        const auto id = static_cast<int32_t>(in.U32());
        const bool isTexture = in.U32() != 0;
        int32_t texture = id;
        int32_t surface = -1;
        // A surface is answered through its texture; one that no longer exists takes the -1 path
        // below.
        if (!isTexture) {
            surface = id;
            texture = Surface_Exists(id) ? Surface_GetTexture(id) : -1;
        }
        TextureRecord* record = texture >= 0 ? Texture_GetNative(texture) : nullptr;
        // The size word keeps width - 1 in its low 13 bits and height - 1 in the next 13. For 640
        // by 480 it holds 639 + 479 * 8192 = 3924607 in those bits; adding 1 to each part gives
        // the size back.
        const int32_t width = record != nullptr ? static_cast<int32_t>(record->size & 0x1FFF) + 1 : 0;
        const int32_t height =
            record != nullptr ? static_cast<int32_t>((record->size >> 13) & 0x1FFF) + 1 : 0;
        uint32_t* pixels = record != nullptr ? Texture_ReadPixels(record, 0, 0, width, height)
                                             : nullptr;
        if (pixels == nullptr) {
            Debug_PutS32(answer, -1);
            continue;
        }
        Debug_PutS32(answer, texture);
        Debug_PutS32(answer, surface);
        Debug_PutU32(answer, static_cast<uint32_t>(width));
        Debug_PutU32(answer, static_cast<uint32_t>(height));
        Debug_PutU32(answer, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4);
        answer->WriteBytes(pixels, 4, width * height);
        // The pixels are a block of their own, released here once they are in the answer.
        MemoryManager::Free(pixels);
    }
}

// ---- Watches ------------------------------------------------------------------------------

// A text of the request: u32 n, then n bytes as they are (ending at the first zero).
std::string ReadText(RequestReader& in) {
    const uint32_t n = in.U32();
    // A length beyond the request becomes -1, which makes Take mark the request as short and use
    // it up; the text is then empty.
    const int32_t take = n > static_cast<uint32_t>(in.Remaining() < 0 ? 0 : in.Remaining())
                             ? -1
                             : static_cast<int32_t>(n);
    std::string text(take < 0 ? 0 : static_cast<size_t>(take), '\0');
    in.Take(text.data(), take);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// A name and the code offsets of the instructions that refer to it, which LinkWatch fills in.
struct WatchNames {
    std::string name;
    std::vector<uint32_t> offsets;
};

// One watch as sent: code the client has compiled, still without the runner's ids, and the names
// and strings it needs.
struct WatchRequest {
    uint32_t id = 0;
    std::string name;
    std::vector<uint8_t> code;
    std::vector<WatchNames> variables;
    std::vector<WatchNames> functions;
    std::vector<std::string> strings;
    std::vector<uint32_t> breaks;
};

std::vector<WatchNames> ReadNameOffsets(RequestReader& in) {
    // An entry takes at least 8 bytes, a name length and an offset count, which limits how large a
    // list the request can ask for.
    std::vector<WatchNames> list(in.Count(in.U32(), 8));
    for (WatchNames& entry : list) {
        entry.name = ReadText(in);
        entry.offsets.resize(in.Count(in.U32(), 4));
        for (uint32_t& offset : entry.offsets)
            offset = in.U32();
    }
    return list;
}

// Reads the fields in the order they are sent. After a false the position is no longer at the
// start of a watch, so the caller must stop.
bool ReadWatch(RequestReader& in, WatchRequest* watch) {
    watch->id = in.U32();
    watch->name = ReadText(in);
    const uint32_t length = in.U32();
    // Checked before the resize, so a stated length cannot claim more memory than the request has
    // bytes.
    if (length > static_cast<uint32_t>(in.Remaining() < 0 ? 0 : in.Remaining())) return false;
    watch->code.resize(length);
    in.Take(watch->code.data(), static_cast<int32_t>(length));
    watch->variables = ReadNameOffsets(in);
    watch->functions = ReadNameOffsets(in);
    watch->strings.resize(in.Count(in.U32(), 4));
    for (std::string& text : watch->strings)
        text = ReadText(in);
    watch->breaks.resize(in.Count(in.U32(), 4));
    for (uint32_t& offset : watch->breaks)
        offset = in.U32();
    return !in.shortRead;
}

// Puts a word at `offset` of the code when the whole word lies inside it.
bool PatchWord(std::vector<uint8_t>& code, uint64_t offset, uint32_t word, uint32_t keepMask) {
    // The offset is 64 bits wide so that the addition cannot wrap: 0xFFFFFFFF + 4 stays large and
    // is refused.
    if (offset + 4 > code.size()) return false;
    uint32_t old = GetWord(code.data() + offset);
    // Bits set in keepMask stay as they were: 0xA0000007 patched with 0x123 under the mask
    // 0xF0000000 becomes 0xA0000123.
    PutWord(code.data() + offset, (old & keepMask) | (word & ~keepMask));
    return true;
}

// Links the watch's names into its code and checks the code as the loader checks game code;
// false when a name or an offset does not fit, or the code does not pass.
bool LinkWatch(WatchRequest& watch, int32_t* stackNeed) {
    // The id goes into the word after the instruction, whose top four bits are kept. An unknown
    // name fails the watch only if an offset uses it.
    for (const WatchNames& v : watch.variables) {
        const int32_t id = Code_Variable_Find(v.name.c_str());
        for (uint32_t offset : v.offsets)
            if (id < 0 || !PatchWord(watch.code, uint64_t{offset} + 4, static_cast<uint32_t>(id),
                                     0xF0000000u))
                return false;
    }
    // As for variables, except that the function index replaces the whole word.
    for (const WatchNames& f : watch.functions) {
        int id = -1;
        const bool found = Function_Find(f.name.c_str(), &id);
        for (uint32_t offset : f.offsets)
            if (!found || !PatchWord(watch.code, uint64_t{offset} + 4, static_cast<uint32_t>(id), 0))
                return false;
    }
    // The word before each offset is replaced, so offsets below 4 have nothing in front of them
    // and are refused.
    for (uint32_t offset : watch.breaks)
        if (offset < 4 || !PatchWord(watch.code, uint64_t{offset} - 4, 0xC0070000u, 0)) return false;
    VMVerifyTables tables;
    tables.stringCount = VM_StringCount;
    tables.builtinVariableCount = BuiltinVariable_Count;
    tables.userVariableCount = std::max({Code_Variable_UserCount(), Variable_GlobalCount,
                                         Variable_InstanceCount, Variable_LocalSlots});
    tables.localSlots = Variable_LocalSlots;
    tables.globalCount = Global_Object != nullptr ? Global_Object->slotCount : 0;
    VMVerifyResult verdict;
    // The check comes after all patches because it has to see the code exactly as it will run.
    // Empty code fails here without reaching it.
    if (watch.code.empty() ||
        !VM_VerifyCode(watch.code.data(), static_cast<int32_t>(watch.code.size()), 0, tables,
                       &verdict))
        return false;
    *stackNeed = verdict.maxStack;
    return true;
}

// Runs one linked watch quietly in the frame that was current when the request came.
void EvaluateWatch(WatchRequest& watch, VMFrame* frame, RValue* result) {
    *result = RValue_Real(0);
    int32_t stackNeed = 0;
    // A watch that cannot be linked still gets a result, this text, so the client has an answer
    // for its id. The caller releases the result in either case.
    if (!LinkWatch(watch, &stackNeed)) {
        String_MakeValue(result, "Unable to evaluate");
        return;
    }
    if (g_spareInstance == nullptr) g_spareInstance = new CInstance(0, 0, 0, -1, false);
    // Holds pointers into watch.strings, so the VM's string table must be put back before this
    // method returns.
    std::vector<const char*> strings;
    for (const std::string& text : watch.strings)
        strings.push_back(text.c_str());
    const char* const* savedStrings = VM_DebugStrings;
    const int32_t savedStringCount = VM_DebugStringCount;
    VM_DebugStrings = strings.data();
    VM_DebugStringCount = static_cast<int32_t>(strings.size());
    const bool savedQuiet = VM_QuietErrors;
    VM_QuietErrors = true;
    // Cleared before the run so that an older error is not blamed on this watch; the test after
    // the run reads the same flag.
    VM_ErrorRaised = false;

    // Empty code runs nothing (its vector may hold no storage at all).
    auto* bytes = new uint8_t[watch.code.size()];
    std::copy(watch.code.begin(), watch.code.end(), bytes);
    CCode code(-1, false);
    code.byteCode = new VMBuffer(static_cast<int32_t>(watch.code.size()), 0, 0, bytes, true);
    code.byteCode->stackNeed = stackNeed;
    code.name = "watch";
    VMFrame* const savedFrame = VM_CurrentFrame;
    // The watch runs on top of the frame that was current when the request came, with that frame's
    // self, other and locals. Without a frame the spare instance takes both roles and there are no
    // locals.
    VM_CurrentFrame = frame;
    CInstance* self = frame != nullptr ? frame->self : g_spareInstance;
    CInstance* other = frame != nullptr ? frame->other : g_spareInstance;
    RValue value = RValue_Real(0);
    VM_ExecCode(&code, self, other, &value, frame != nullptr ? frame->locals : nullptr, 0, nullptr,
                0, nullptr);
    VM_CurrentFrame = savedFrame;
    if (VM_ErrorRaised) {
        // What the code had produced before the error is released, and the text takes its place.
        RValue_Release(value);
        String_MakeValue(result, "Unable to evaluate");
    } else {
        *result = value;
    }
    VM_ErrorRaised = false;
    VM_QuietErrors = savedQuiet;
    VM_DebugStrings = savedStrings;
    VM_DebugStringCount = savedStringCount;
}

void EvaluateWatches(IBuffer* answer, RequestReader& in) {
    const uint32_t asked = in.U32();
    // The place of the count, patched at the end: if five watches are announced and the third is
    // cut off, the answer says 2.
    const int32_t at = answer->position;
    Debug_PutU32(answer, 0);
    // Read once, so all watches of a request are evaluated in the same frame.
    VMFrame* const frame = VM_CurrentFrame;
    uint32_t done = 0;
    for (uint32_t k = 0; k < asked && !in.shortRead; ++k) {
        WatchRequest watch;
        if (!ReadWatch(in, &watch)) break;
        RValue result;
        EvaluateWatch(watch, frame, &result);
        Debug_PutU32(answer, watch.id);
        Debug_WriteValue(&result, answer);
        RValue_Release(result);
        ++done;
    }
    Debug_PatchU32(answer, at, done);
}

// Notes the line, source and call depth the step starts from, then lets the game go on.
// Debug_PauseLoop sees the mode and returns 1.
void SetStepMode(int32_t mode) {
    const VMFrame* frame = VM_CurrentFrame;
    if (frame != nullptr) {
        Debug_StepLine = Debug_FrameLine(frame, frame->currentInstruction);
        Debug_StepSource = frame->source;
        Debug_StepDepth = frame->callDepth;
    } else {
        Debug_StepLine = -1;
        Debug_StepSource = nullptr;
        Debug_StepDepth = 0;
    }
    g_link.paused = false;
    // A negative mode means no step, and with the pause lifted above it works as a plain resume.
    Debug_StepMode = mode < 0 ? -1 : mode;
}

void SetBreakpoints(RequestReader& in) {
    const uint32_t n = in.Count(in.U32(), 12);
    for (uint32_t k = 0; k < n; ++k) {
        const uint64_t address = in.U64();
        const uint32_t set = in.U32();
        // The address comes from the client, so it is used only if it is found to belong to code.
        // One refused entry does not stop the others.
        uint8_t* at = Debug_CheckCodeAddress(address, set != 0);
        if (at == nullptr) {
            Console_Main->Output("Debugger breakpoint refused: no instruction at that address\n");
            continue;
        }
        // Packets are served with the breakpoints disarmed, so this changes the list alone; the
        // arming after the poll puts them into the code.
        if (set != 0)
            Debug_BreakpointAdd(at);
        else
            Debug_BreakpointRemove(at);
    }
}

void AnswerCommand(int32_t command, const uint8_t* bytes, int32_t length) {
    IBuffer* reply = ReplyBuffer();
    Debug_PutU32(reply, kDebugMagic);
    // Room for the length, which SendReply fills in.
    Debug_PutU32(reply, 0);
    Debug_PutU32(reply, static_cast<uint32_t>(command));
    // The body starts after the four header words, the last of which is the command.
    int32_t position = 16;
    // Command 19 bundles several reads into one answer. Each sub-command's number is followed by
    // its own body, and `position` carries the reading place from one to the next.
    if (command == 19) {
        RequestReader in{bytes, length, &position};
        const int32_t asked = in.S32();
        const uint32_t n = in.Count(asked < 0 ? 0 : static_cast<uint32_t>(asked), 4);
        Debug_PutU32(reply, n);
        for (uint32_t k = 0; k < n && !in.shortRead; ++k) {
            const int32_t sub = in.S32();
            Debug_PutU32(reply, static_cast<uint32_t>(sub));
            Debug_ReadCommand(sub, reply, bytes, length, &position);
        }
    } else {
        Debug_ReadCommand(command, reply, bytes, length, &position);
    }
    SendReply(reply);
}

void SendSelectedInstance() {
    IBuffer* reply = ReplyBuffer();
    Debug_PutU32(reply, kDebugMagic);
    // The answer is always four words; SendReply writes the same 16 over this.
    Debug_PutU32(reply, 16);
    Debug_PutU32(reply, 15);
    Debug_PutU32(reply, static_cast<uint32_t>(g_link.selected));
    SendReply(reply);
}

} // namespace

void Debug_ReadCommand(int32_t command, IBuffer* answer, const uint8_t* request, int32_t length,
                       int32_t* position) {
    RequestReader in{request, length, position};
    switch (command) {
    case 1: ReadStatus(answer, in); break;
    case 7: ReadInstances(answer, in); break;
    case 8: ReadObjects(answer, in); break;
    case 10: EvaluateWatches(answer, in); break;
    case 11: ReadState(answer, in); break;
    case 12: ReadArrays(answer, in); break;
    case 13: ReadDataStructures(answer, in); break;
    case 16: ReadBuffers(answer, in); break;
    case 17: SetDSValue(answer, in); break;
    case 18: ReadImages(answer, in); break;
    default:
        // Nothing is added to the answer and the position stays, so inside a bundle the words
        // after an unknown number are read as the next sub-commands.
        Console_Main->Output("Debug_ReadCommand: unknown command %d\n", command);
        break;
    }
}

// Reads answer through AnswerCommand; pausing, resuming, stepping and breakpoints change state
// without a reply. `bytes` must stay valid until the return, even if the command closes the
// connection.
void ProcessDebugPacket(const uint8_t* bytes, int32_t length) {
    if (bytes == nullptr || length < 16) return;
    const auto command = static_cast<int32_t>(GetWord(bytes + 12));
    switch (command) {
    case 1:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
    case 18:
    case 19:
        AnswerCommand(command, bytes, length);
        break;
    case 2: {
        // The addresses sent are those of the writable copies that breakpoints go into.
        if (VM_CurrentFrame == nullptr) Debug_MakeCodeWritable();
        IBuffer* reply = ReplyBuffer();
        Debug_WriteGameStructure(reply);
        // Reported before sending, while the position is still the size of the answer.
        Console_Main->Output("Debug_SendGameStructure: packet size %d\n", reply->position);
        SendReply(reply);
        break;
    }
    // The client gets no direct answer; the first word of its next status or state answer shows
    // the pause.
    case 3:
        Profiler::SetPaused(true);
        Debug_StepSource = nullptr;
        g_link.paused = true;
        Debug_StepLine = -1;
        break;
    case 4:
        Profiler::SetPaused(false);
        // Ends Debug_PauseLoop, when the game is waiting there, at its next look at the flag.
        g_link.paused = false;
        Debug_StepSource = nullptr;
        Debug_StepLine = -1;
        Window_BringToFront();
        break;
    case 6:
        // A packet without the mode word is ignored and leaves the game paused.
        if (length >= 20) SetStepMode(static_cast<int32_t>(GetWord(bytes + 16)));
        break;
    case 9: {
        int32_t position = 16;
        RequestReader in{bytes, length, &position};
        SetBreakpoints(in);
        break;
    }
    case 14:
        New_Room = -200;
        break;
    case 15:
        SendSelectedInstance();
        break;
    default:
        Console_Debug->Output("ProcessDebugPacket called with unknown command %d\n", command);
        break;
    }
}
