// The remote debugger's link: a TCP server on the loopback address, the handshake that
// admits one debugger program at a time, the packet framing in both directions, when the
// link is polled (every frame, from inside the interpreter, from a second thread while a
// modal dialog blocks the main thread, and in the pause loop), pausing, stepping, the
// console-text forwarding, and the dispatch of the debugger's commands and requests.
//
// The link is off unless the command line turns it on (-debugger, -debuggerport N). It
// listens on 127.0.0.1 only. Each run makes a token of 32 hexadecimal digits and prints it
// on the console when the server starts; a connection is greeted with kDebugGreeting and
// must answer with the greeting followed by the token, within kDebugHandshakeMicroseconds,
// before any packet is taken. The server answers {u32 0xBE11C0DE, u32 1} and the
// connection is admitted, or {u32 0xBE11C0DE, u32 0} and it is closed. A second
// connection while one is open is closed at once.
//
// Packets (little-endian, unpadded): a request is {u32 0xBE11C0DE, u32 44, u32 total
// length, u32 command, body}; an answer is {u32 0xBE11C0DE, u32 total length, u32 command,
// body}. A request is never read past its own length; a peer that breaks the framing or
// announces more than kDebugMaxPacket bytes is disconnected. Every address, handle and
// index a request names is checked against the code blocks, the live-object tables and the
// data-structure and buffer tables before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CInstance;
class IBuffer;

constexpr uint32_t kDebugMagic = 0xBE11C0DEu;
constexpr uint32_t kDebugRequestWord = 44;
constexpr int32_t kDebugDefaultPort = 6509;
constexpr int32_t kDebugMaxPacket = 16 * 1024 * 1024;
constexpr int64_t kDebugHandshakeMicroseconds = 5000000;
// The greeting the server sends first and the client sends back before its token (17
// characters and the terminating zero).
constexpr char kDebugGreeting[] = "vtl-debugger-link";
constexpr int32_t kDebugGreetingSize = sizeof(kDebugGreeting);
constexpr int32_t kDebugTokenSize = 32;

// ---- Start-up and the server --------------------------------------------------------------

// The start-up step "Debug Init Remote Interface": installs the interpreter's debugger
// hooks and the error report's; starts the server when the command line asked for it.
void Debug_InitRemoteInterface();
// Starts the server on 127.0.0.1 at `port` (0: a free port) with a new token, and prints
// "Remote debugger listening on 127.0.0.1:%d, token %s\n" on the main console. False (and
// a console line) when the port cannot be had.
bool Debug_StartServer(int32_t port);
// Closes the connection (as a disconnect) and the server.
void Debug_StopServer();
bool Debug_ServerRunning();
int32_t Debug_ServerPort();
const char* Debug_Token();

// ---- Link state ---------------------------------------------------------------------------

bool Debug_IsConnected();
// Stores the state and prints "Debugger connected\n" or "Debugger disconnected\n" on the
// debug console; a disconnect also turns frame limiting back on and the profiler's live
// collection off.
void Debug_SetConnected(bool connected);
// Pauses or resumes the game steps (the frame loop keeps running); clears the step line
// and code; a resume brings the window to the front.
void Debug_SetPaused(bool paused);
bool Debug_IsPaused();
void Debug_ClearBreakpoints();
// The instance picked with the mouse while paused, -1 for none.
int32_t Debug_SelectedInstance();
// The instance that watches run for when no code is paused (made by the first such watch,
// kept until the server stops), or null: the script-object collector's root.
CInstance* Debug_SpareInstance();

// Once a frame from the frame tick, and from the interpreter: accepts, reads and answers
// the debugger; adds the frame rate to the average while not paused.
void Debug_Poll();
// Waits, answering the debugger, until it resumes (0) or steps (1).
int32_t Debug_PauseLoop();
// Around every modal dialog while connected: a second thread answers the debugger.
void Debug_StartPollThread();
void Debug_StopPollThread();

// ---- Console text and messages ------------------------------------------------------------

// Appends console text for the next debugger packet; a text that would take the
// collection past 32,766 bytes is dropped whole.
void Debug_AppendOutput(const char* text);
const std::string& Debug_CollectedOutput();
void Debug_ClearOutput();
// Writes the collected text as a text item and empties the collection.
void Debug_WriteOutput(IBuffer* buffer);
// The run-time error text waiting for the debugger (null clears it).
void Debug_SetPendingMessage(const char* text);
// Writes the pending message as a text item (the empty text when none) and clears it.
void Debug_WritePendingMessage(IBuffer* buffer);
// Not asked: u32 0. Asked: s32 texture slots; when at least 1, s32 the application
// surface's id, u32 n and the n surface ids.
void Debug_WriteGraphicsInfo(IBuffer* buffer, bool asked);

// ---- Commands -------------------------------------------------------------------------------

// Dispatches one complete request of the connected debugger.
void ProcessDebugPacket(const uint8_t* bytes, int32_t length);
// Reads one request body from `request` (length bytes, read from `*position`) and writes its
// answer body into `answer`; unknown requests print a line and write nothing.
void Debug_ReadCommand(int32_t command, IBuffer* answer, const uint8_t* request, int32_t length,
                       int32_t* position);
// The game-structure packet (command 2) into `buffer`, from its start.
void Debug_WriteGameStructure(IBuffer* buffer);
// Adds a frame's fps_real to the average the next status answer reports.
void Debug_AddFrameRate(float fps);
