// The process: the restart loop that parses the command line, initialises the subsystems,
// starts the game, runs the main loop, ends the game and shuts the runner down, then runs
// again when a game change (or the return from one) asks for it. Also small process-level
// services: the window message pump, the quit request, the UTF-8 environment lookup, the
// unfolding of flattened file names and the start-up splash. Main thread only.
#pragma once

#include <string>
#include <vector>

// Version numbers printed in the start-up banner.
constexpr int kRunnerVersionMajor = 1;
constexpr int kRunnerVersionMinor = 0;
constexpr int kRunnerVersionBuild = 999;
constexpr int kRunnerVersionRevision = 32908;

// The program entry (in place of the Windows entry function); returns the exit code.
int Runner_Main(int argc, const char* const* argv);

// Prints the start-up banner on the main console.
void Runner_PrintBanner();

// One line on standard error, "<program>: <text>", when the run cannot go on (no game, a
// game file that cannot be played, no display). Message boxes and the logs may show
// nothing (no display, -headless); this line is always seen.
void Runner_ReportFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "game.qfd" beside the program: the game file played when none is named.
std::string Runner_DefaultGameFile();

// The subsystems that need no window, in their order; true (start-up goes on).
bool Runner_InitSubsystems();
// The start-up sequence: banner, game data, header pass, window, graphics, input, splash,
// the rest of the runner, then PrepareGame. Stops early (Run_Running stays 0) when the
// graphics cannot be initialised or the game cannot be prepared.
// False when start-up did not get the game running (graphics or the game data failed).
bool Runner_StartUp();
// After each game run: input handling and the sound layer end.
void Runner_EndSession();
// Frees everything the run made, in the runner's order, and prints the frame-rate
// statistics.
void Runner_Shutdown();
// Works out the next run's arguments when a game change (or the return from one) asks for
// a restart; true when the restart loop must run again.
bool Runner_PrepareRestart(std::vector<std::string>* arguments);

// Drains the window message queue; a quit request sets Run_Running to 0.
void Run_PumpMessages();
// Posts the quit request to the game window (the main loop then stops).
void Runner_PostQuit();
// Ends the process at once with `code`, after flushing every output stream, without tearing
// the program's static objects down (the audio threads may still be running): the headless
// end after the first room's creation code, and the ends after a fatal error.
[[noreturn]] void Runner_ExitProcess(int code);

// Moves every plain file of `directory` whose name contains "@" to the path made by reading
// each "@" as a folder separator, creating the folders first. Only paths inside `directory`
// are made: empty, "." and ".." components are dropped, a component that exists as
// anything but a real folder stops that file, and nothing is overwritten.
void Runner_UnfoldFileNames(const std::string& directory);

// A tracked copy of an environment variable's value, null when it is not set.
char* Environment_GetVariable(const char* name);

// The start-up splash: "splash.png" on the read path, letterboxed into the window.
bool Splash_IsShown();
// Draws splash frame `frame`; a negative frame frees the image data.
void Splash_Draw(int frame);
// The quad of an image of w x h letterboxed into a window of W x H, as fractions of the
// window: left, top, right, bottom.
void Splash_Letterbox(float windowWidth, float windowHeight, float imageWidth,
                      float imageHeight, float out[4]);
// The number of splash frames drawn since start-up.
int Splash_FramesDrawn();
