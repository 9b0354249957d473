// The profiler: every profiled section (a built-in call, a code block, one of the frame
// loop's stages) is timed in microseconds and accumulated in a tree that follows the nesting
// of sections. The time the profiler spends on itself is measured and taken out of every
// section and frame. The profile is written to a text file ("-profiledump": every given
// number of seconds and at the end of the run) or handed to the remote debugger with
// per-frame samples (live mode). One profiler per process; main thread only.
//
// Callers test Profiler_Active first and open and close sections only while it is set.
#pragma once

#include <cstdint>

class IBuffer;

// Section categories.
enum : uint32_t {
    kProfileBuiltin = 0, // id: built-in function index
    kProfileCode = 1,    // id: code index
    kProfileStage = 6,   // id: frame-loop stage (kStage* below)
};

// Frame-loop stages (category 6).
enum : uint32_t {
    kStageHandleCollision = 0,
    kStageCollisionInstance = 1,
    kStageComputeBoundingBox = 2,
    kStagePreciseCollision = 3,
    kStageHandleStep = 4,
    kStageHandleInstanceMovement = 5,
    kStagePhysicsWorldUpdate = 6,
    kStageUpdateActiveLists = 7,
    kStageHandleAlarm = 8,
    kStageHandleMouse = 9,
    kStageHandleOther = 10,
    kStageParticleSystemUpdateAll = 11,
    kStageDrawRoom = 12,
    kStageDrawTheRoom = 13,
    kStageGraphicsFlush = 14,
    kStageSpriteDraw = 15,
    kStageSpriteDrawSimple = 16,
    kStageSoundTick = 17,
    kStageProcessMessages = 18,
    kStageMainloopProcess = 19,
    kStageRoomSpeedSync = 20,
    kStageDoAStep = 21,
    kStageRoundTrip = 22,
    kStageProfileCode = 23,
    kStageTickDebugger = 24,
    kStageStartFrame = 25,
    kStageEndFrame = 26,
    kStageCount = 27,
};

// The name of a stage ("HandleCollision" ...), null outside the table.
const char* Profiler_StageName(uint32_t id);
// The stage id of a stage name, -1 for a name outside the table.
int32_t Profiler_StageId(const char* name);

// One node of the section tree. Node 0 is the root (key 0).
struct ProfilerNode {
    uint32_t key = 0;          // category << 28 | id
    uint64_t calls = 0;
    uint64_t total = 0;        // microseconds
    int32_t firstChild = -1;
    int32_t nextSibling = -1;
    uint32_t frameTime = 0;    // microseconds this frame
};

// True while the current frame is being profiled.
extern bool Profiler_Active;

class Profiler {
public:
    // Sets everything up: with a file, dump mode (enabled at once; a name without a
    // directory part goes to the save area) and `intervalSeconds` between dumps (0 or less:
    // only at the end); without one, live mode (disabled until the debugger enables it).
    static void Init(const char* dumpFile, int32_t intervalSeconds);
    static void FrameBegin();
    static void FrameEnd();
    static void Begin(uint32_t category, uint32_t id);
    static void End();
    static void BeginStep();
    static void EndStep();
    // Pausing or disabling also clears Profiler_Active.
    static void SetPaused(bool paused);
    static void SetEnabled(bool enabled);
    // The profiler block of the debugger's status answer; resets the totals.
    static void WriteBlock(IBuffer* buffer);
    // Writes the dump file: the whole run so far, rows sorted by total time.
    static void Dump();
    // Dumps when initialised, in dump mode and with a file name (end of a run).
    static void DumpAtEnd();
    static void Free();

    // The profiler's own time in the previous profiled frame, published by FrameBegin for
    // the frame tick (0 when that frame was not profiled).
    static uint64_t PreviousOverhead();

    // Read access for the debugger and tests.
    static bool Initialised();
    static bool Enabled();
    static int32_t NodeCount();
    static const ProfilerNode& Node(int32_t index);
    static int32_t FrameCount();
    static uint64_t TotalFrameTime();
    static uint64_t TotalStepTime();
    static int32_t SampleCount();
    static const uint32_t* Samples();
    static const char* DumpFile();
};

// A section of one of the runner's own stages (kStage*), open for the scope of the guard while
// the frame is being profiled.
class StageSection {
  public:
    explicit StageSection(uint32_t stage) : m_open(Profiler_Active) {
        if (m_open) Profiler::Begin(kProfileStage, stage);
    }
    ~StageSection() {
        if (m_open && Profiler_Active) Profiler::End();
    }
    StageSection(const StageSection&) = delete;
    StageSection& operator=(const StageSection&) = delete;

  private:
    bool m_open;
};

// The platform-hook form used by the device, sprite and collision code: a category-6
// section by stage name (names outside the table open nothing but still pair with the end).
void Profiler_BeginNamed(const char* stage);
void Profiler_EndNamed();
