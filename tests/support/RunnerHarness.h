// The runner harness: boots a fixture game the way the program boots it (start-up with the
// null display, the recording graphics device and null input, no waiting between frames),
// steps frames one at a time, injects input, and reads instances, variables and console
// lines. The game's native code is supplied by the test: each code entry is a name and a
// function (a lambda may capture), handed to the runner as the game's code table.
//
//   RunnerHarness h;
//   qfpack::Game game = h.MinimalGame();
//   int step = h.AddCode("step", [&](CInstance* self, CInstance*) { ... });
//   ... objects and rooms name code entries by index ...
//   ASSERT_TRUE(h.Boot(game));
//   h.Step(3);
//
// The game's own code: BootEmbedded plays the program's game data with the game's code
// table; BootGame plays a test game (usually GameManifest(), the game's own manifest, with
// rooms of the test's) whose code names are found in the game's code table, except those
// the test adds with AddCode (game, ...). Both bind the kit's variable and built-in links.
//
// One harness at a time; the destructor ends the game and shuts the runner down.
#pragma once

#include "Code/Code_Console.h"
#include "Qfpack.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CInstance;
class CRoom;
namespace input {
class NullInput;
}

// Collects everything printed on a console.
class HarnessConsole final : public tagIConsole {
  public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    std::string text;
};

class RunnerHarness {
  public:
    using Code = std::function<void(CInstance* self, CInstance* other)>;
    static constexpr int kMaxCode = 64;

    RunnerHarness();
    ~RunnerHarness();
    RunnerHarness(const RunnerHarness&) = delete;
    RunnerHarness& operator=(const RunnerHarness&) = delete;

    // A game with a header that names the window and no resources: the code names of the
    // entries added so far are filled in by Boot.
    static qfpack::Game MinimalGame();
    // Appends a code entry; returns its code index. Its name goes into the game's code list.
    int AddCode(const std::string& name, Code code);

    // ---- The game's own code ----
    // The game's manifest (game/data/game.json), parsed once per test program and copied for
    // each call; false in `ok` when it cannot be.
    static qfpack::Game GameManifest(bool* ok = nullptr);
    // The folder of the source tree (game/, tools/, tests/ ...).
    static std::string SourceTree();
    // Appends a test entry to `game`'s code list; returns its code index. A name added before
    // reuses its slot with the new code; a new name past kMaxCode entries fails the test and
    // returns -1. BootGame runs it in place of any game entry.
    int AddCode(qfpack::Game& game, const std::string& name, Code code);
    // Boots `game` with the game's code table for every code name the test did not add
    // (a name the game does not know is an unused slot), the kit's links, and the
    // extra command-line `arguments` ("-playback", FILE, ...). True when the game runs.
    bool BootGame(qfpack::Game game, const std::vector<std::string>& arguments = {});
    // Boots the program's own embedded game data and code table, as the program does.
    bool BootEmbedded(const std::vector<std::string>& arguments = {});

    // ---- Random numbers ----
    // Seeds the runner's generator (after boot; the runner seeds it with 0 at start).
    void SetSeed(int32_t seed);
    // The next calls of random, irandom, random_range and irandom_range, in call order,
    // return these values as they stand instead of drawing; then draws resume.
    void QueueRandom(const std::vector<double>& values);
    // Start-up settings that Boot reads: the OpenGL device (surfaceless EGL; pixels can be
    // read back) instead of the recording one, and the size of the null display's screen.
    bool openGl = false;
    int32_t screenWidth = 1024, screenHeight = 768;

    // Builds the container (a game without a room order plays its rooms in index order; the
    // instance id counter starts at the highest placed id at least), hands the runner the code table and runs start-up through
    // PrepareGame. `instanceVariables` and `globalVariables` size the variable slots.
    // True when the game runs (Run_Running is 1).
    bool Boot(qfpack::Game game, int32_t instanceVariables = 4, int32_t globalVariables = 4);
    // Command-line options the next Boot parses after the program name (for example
    // "-noaudio").
    void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    // Runs `frames` frame ticks (without waiting); stops early when the game ends. Around each
    // tick it calls `beforeFrame` and `afterFrame` where set (a test that reads every frame).
    void Step(int frames = 1);
    std::function<void()> beforeFrame, afterFrame;
    // True while the main loop would go on.
    bool Running() const;
    // Ends the game and shuts the runner down (once; the destructor calls it).
    void Shutdown();

    // ---- Input: fed to the pending state, merged at the next step's input update ----
    void KeyDown(int32_t vk);
    void KeyUp(int32_t vk);
    void MouseMove(int32_t x, int32_t y);
    void MouseDown(int32_t button);
    void MouseUp(int32_t button);
    input::NullInput* Input() { return m_input; }

    // ---- Reads ----
    CRoom* Room() const;
    int32_t RoomIndex() const;
    // The running room's active instances in list (depth) order; of one object when
    // `objectIndex` is 0 or more.
    std::vector<CInstance*> Instances(int32_t objectIndex = -1) const;
    // What Instances(o) gives for each o of `objects`, in their order, from one walk of the
    // room's list (a test that looks for many objects every frame).
    std::vector<std::vector<CInstance*>> InstancesOfEach(const std::vector<int32_t>& objects) const;
    CInstance* Find(int32_t id) const;
    // Everything printed on the main and the debug console since the harness was made.
    const std::string& MainText() const { return m_main.text; }
    const std::string& DebugText() const { return m_debug.text; }
    // Lines that a test's code appended through Log (in order).
    std::vector<std::string>& Log() { return m_log; }
    // Appends a line to Log() (for code entries).
    void Write(const std::string& line) { m_log.push_back(line); }
    // Puts the program's consoles back (a child process that runs Runner_Main logs through
    // them to its -output and -debugoutput files).
    void RestoreConsoles() {
        Console_Main = m_oldMain;
        Console_Debug = m_oldDebug;
    }
    // The names of the code entries added so far, in code-index order.
    const std::vector<std::string>& CodeNames() const { return m_names; }
    // The recording device's lines that start with `prefix`.
    size_t DeviceCount(const std::string& prefix) const;
    // Every line the recording device logged (draw calls, state changes), in order. Both
    // fail the test when the recording device keeps no log (Harness_KeepDeviceLog).
    std::vector<std::string> DeviceLog() const;

  private:
    bool Start(const std::vector<std::string>& arguments);

    HarnessConsole m_main;
    HarnessConsole m_debug;
    tagIConsole* m_oldMain;
    tagIConsole* m_oldDebug;
    input::NullInput* m_input = nullptr;
    std::vector<std::string> m_names;
    std::shared_ptr<const std::vector<uint8_t>> m_bytes; // the game data it boots
    std::vector<std::string> m_log;
    std::vector<std::string> m_arguments;
    bool m_booted = false;
};

// The harness's descriptor for Runner_Main in a child process: the code table of the
// current harness and no embedded data (the -game file is read); the consoles are put back.
void Harness_UseCodeTableOnly(RunnerHarness* harness);

// Adds a routine that runs at every boot once the built-ins are registered, after the
// harness's own replacements and before any game code runs (a recorder wraps built-ins
// there). Returns true, so a file can add one as it starts:
//   const bool kAdded = Harness_AddRegisteredHook(WrapSounds);
bool Harness_AddRegisteredHook(void (*hook)());

// Whether the recording device of every harness made from now on keeps its log, a line of
// text per device call (on unless a program turns it off; a test may still choose with
// gfx::Recording_KeepLog before its boot). Formatting the lines costs a tenth of a game
// test's time, so a program whose tests mostly read none turns it off as it starts, and the
// tests that read it keep it. Returns true, as Harness_AddRegisteredHook does.
bool Harness_KeepDeviceLog(bool keep);

// Adds a routine that every new harness runs as it is made, before its test sets anything
// up: a recorder forgets what an earlier test of the program watched and recorded (the tests
// of many suites share a process). Returns true, as Harness_AddRegisteredHook does.
bool Harness_AddNewTestHook(void (*hook)());
