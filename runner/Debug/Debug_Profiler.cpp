// The profiler (see Debug_Profiler.h).
#include "Debug/Debug_Profiler.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Debug/Debug_FrameStats.h"
#include "IO/IO_LoadSave.h"
#include "Linux/Linux_CommandLine.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Measures nested sections of each frame as a call tree and hands the result out either as a
// binary block or as a text table. Init chooses between the two modes and empties all state, which
// lives in the single g_profiler. FrameBegin and FrameEnd bracket a frame; between them Begin and
// End must pair up like brackets, each Begin going one level down from the current node and each
// End adding time to its node and going back up. The profiler's own cost is collected as overhead
// and subtracted from every time it takes. WriteBlock sends the totals and starts afresh, while
// Dump writes them to a file and keeps them.
bool Profiler_Active = false;

namespace {

// Indexed by stage id, so the order must match the ids, and each id needs an entry: a missing one
// at the end would be a null pointer that Profiler_StageId passes to strcmp.
const char* const kStageNames[kStageCount] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision",
    "HandleStep", "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists",
    "HandleAlarm", "HandleMouse", "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom",
    "DrawTheRoom", "GraphicsFlush", "SpriteDraw", "SpriteDrawSimple", "SoundTick",
    "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep", "RoundTrip",
    "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame",
};

const char* const kProfilerPlatformNames[] = {
    "Win32", "MacOSX", "PSP", "iOS", "Android", "Symbian", "Linux", "WindowsPhone", "Tizen",
    "Windows8Native", "WiiU", "3DS", "PSVita", "BB10", "PS4", "XboxOne", "PS3", "Xbox360",
    "Windows UWP", "Amazon",
};
// This runner's platform code (os_linux).
constexpr int32_t kProfilerPlatformCode = 6;

constexpr int32_t kProfilerInitialNodes = 128;
constexpr int32_t kProfilerStackGrowth = 10;
constexpr size_t kProfilerInitialSamples = 32768;
constexpr size_t kProfilerMaxLine = 1022;

// An open section refers to its node by index, not by pointer, because the node table can move
// when it grows.
struct ProfilerOpenSection {
    uint32_t category;
    uint32_t id;
    int32_t node;
    uint64_t start; // overhead already taken out
};

// Clock values and totals are in microseconds. Free replaces the whole struct, so the initialisers
// here are also the state after a shutdown.
struct ProfilerState {
    uint64_t overhead = 0;
    uint64_t previousOverhead = 0;
    std::vector<ProfilerOpenSection> stack;
    std::vector<ProfilerNode> nodes;
    int32_t current = 0;
    // Set by FrameBegin and cleared by FrameEnd; while it is true WriteBlock sends no data,
    // because the tree is still changing.
    bool initialised = false, enabled = false, paused = false, inFrame = false;
    bool live = false, dump = false;
    std::string dumpFile;
    bool hasDumpFile = false;
    int32_t interval = 0;
    uint64_t lastDump = 0;
    bool dumped = false; // a last dump time was taken
    int32_t frameCount = 0;
    // A frameStart of 0 means there is no earlier frame to measure from.
    uint64_t totalFrame = 0, frameStart = 0, totalBetween = 0;
    uint64_t stepStart = 0, totalStep = 0, stepThisFrame = 0;
    // Used as a flat buffer: its size is the room available, and sampleCount is how many words are
    // filled.
    std::vector<uint32_t> samples;
    size_t sampleCount = 0;
    std::vector<std::string> codeNames; // by code index, built on the first dump
    bool codeNamesBuilt = false;
    std::vector<bool> namedOpened; // the named-section hooks that opened a section
};

ProfilerState g_profiler;

// A negative clock value becomes 0, since the cast to unsigned would turn it into a huge time.
uint64_t ProfilerNow() {
    int64_t t = Debug_Now();
    return t > 0 ? static_cast<uint64_t>(t) : 0;
}

// Node 0 is the root, with key 0. It stands for no section at all, and top-level sections are its
// children.
void ProfilerAddRoot() {
    g_profiler.nodes.clear();
    g_profiler.nodes.reserve(kProfilerInitialNodes);
    g_profiler.nodes.push_back(ProfilerNode{});
    g_profiler.current = 0;
}

// The node table doubles when one slot short of full.
void ProfilerReserveNode() {
    if (g_profiler.nodes.size() + 1 >= g_profiler.nodes.capacity())
        g_profiler.nodes.reserve(std::max<size_t>(kProfilerInitialNodes, g_profiler.nodes.capacity() * 2));
}

// The same key under two parents gets two nodes, which is what makes this a call tree rather than
// a flat list. A new child goes to the end of the sibling chain, so siblings stay in the order
// they were first seen. Links are written by index after the push, because growing the table
// invalidates references into it.
int32_t ProfilerFindOrAddChild(int32_t parent, uint32_t key) {
    int32_t last = -1;
    for (int32_t i = g_profiler.nodes[parent].firstChild; i != -1; i = g_profiler.nodes[i].nextSibling) {
        if (g_profiler.nodes[i].key == key) return i;
        last = i;
    }
    ProfilerReserveNode();
    ProfilerNode node;
    node.key = key;
    g_profiler.nodes.push_back(node);
    int32_t index = static_cast<int32_t>(g_profiler.nodes.size()) - 1;
    if (last == -1)
        g_profiler.nodes[parent].firstChild = index;
    else
        g_profiler.nodes[last].nextSibling = index;
    return index;
}

// Turns a packed key into a decimal code: category 2 with id 37 has the key 0x20000025 and gives
// 200037. Codes are distinct only while ids stay below 100000.
uint32_t ProfilerCode(uint32_t key) {
    return (key >> 28) * 100000u + (key & 0x0FFFFFFFu);
}

void ProfilerWriteU32(IBuffer* buffer, uint32_t value) { buffer->WriteBytes(&value, 4, 1); }
void ProfilerWriteS32(IBuffer* buffer, int32_t value) { buffer->WriteBytes(&value, 4, 1); }
void ProfilerWriteF32(IBuffer* buffer, float value) { buffer->WriteBytes(&value, 4, 1); }

// The stack has to go together with the nodes, since its entries hold node indices. frameStart is
// kept, so the gap to the next frame is still measured.
void ProfilerReset() {
    g_profiler.frameCount = 0;
    g_profiler.totalFrame = g_profiler.totalBetween = g_profiler.totalStep = 0;
    g_profiler.stack.clear();
    ProfilerAddRoot();
}

// Runs at the first dump after Init; code added to the list later has no name in the table.
// Indices that no code uses stay empty strings, which ProfilerRowName shows as "<?>".
void ProfilerBuildCodeNames() {
    g_profiler.codeNamesBuilt = true;
    for (CCode* code = Code_ListHead(); code != nullptr; code = code->next) {
        if (code->index < 0 || code->name == nullptr) continue;
        size_t index = static_cast<size_t>(code->index);
        if (index >= g_profiler.codeNames.size()) g_profiler.codeNames.resize(index + 1);
        g_profiler.codeNames[index] = code->name;
    }
}

std::string ProfilerRowName(uint32_t key) {
    uint32_t category = key >> 28, id = key & 0x0FFFFFFFu;
    const char* name = nullptr;
    if (category == kProfileStage) {
        const char* stage = Profiler_StageName(id);
        if (stage != nullptr) return std::string("[") + stage + "]";
    } else if (category == kProfileCode) {
        if (id < g_profiler.codeNames.size() && !g_profiler.codeNames[id].empty()) return g_profiler.codeNames[id];
    } else if (category == kProfileBuiltin) {
        if (static_cast<int64_t>(id) < Function_Count()) {
            TRoutine routine = nullptr;
            int argCount = 0;
            bool flag = false;
            Function_GetInfo(static_cast<int>(id), &name, &routine, &argCount, &flag);
            if (name != nullptr) return name;
        }
    }
    return "<?>";
}

// Text past kProfilerMaxLine characters is cut off; the newline is added separately, so even a cut
// line ends properly.
void ProfilerLine(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ProfilerLine(FILE* file, const char* format, ...) {
    char text[kProfilerMaxLine + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::fputs(text, file);
    std::fputc('\n', file);
}

} // namespace

const char* Profiler_StageName(uint32_t id) {
    return id < kStageCount ? kStageNames[id] : nullptr;
}

int32_t Profiler_StageId(const char* name) {
    if (name == nullptr) return -1;
    for (uint32_t i = 0; i < kStageCount; ++i)
        if (std::strcmp(kStageNames[i], name) == 0) return static_cast<int32_t>(i);
    return -1;
}

// With a dump file, profiling is enabled at once. Without one the profiler is live: it records
// samples for WriteBlock, but stays disabled until SetEnabled(true).
void Profiler::Init(const char* dumpFile, int32_t intervalSeconds) {
    Free();
    g_profiler.initialised = true;
    g_profiler.hasDumpFile = dumpFile != nullptr && dumpFile[0] != '\0';
    g_profiler.live = !g_profiler.hasDumpFile;
    g_profiler.dump = g_profiler.hasDumpFile;
    g_profiler.enabled = g_profiler.dump;
    g_profiler.interval = intervalSeconds;
    if (g_profiler.hasDumpFile) {
        // A bare file name goes to the save folder; a name with either kind of slash is used as it
        // stands.
        if (std::strchr(dumpFile, '/') == nullptr && std::strchr(dumpFile, '\\') == nullptr) {
            char path[4096];
            LoadSave_GetSavePath(path, sizeof(path), dumpFile);
            g_profiler.dumpFile = path;
        } else {
            g_profiler.dumpFile = dumpFile;
        }
    }
    if (g_profiler.live) {
        g_profiler.samples.assign(kProfilerInitialSamples, 0);
        g_profiler.sampleCount = 0;
    }
    g_profiler.stack.reserve(kProfilerStackGrowth);
    ProfilerAddRoot();
}

// The one place that sets Profiler_Active to true, so resuming or enabling takes effect at a frame
// boundary and a frame is not measured from its middle.
void Profiler::FrameBegin() {
    if (!g_profiler.enabled || g_profiler.paused) {
        Profiler_Active = false;
        // Forgets the last start, so that the time spent paused is not added to totalBetween by
        // the first frame after it.
        g_profiler.frameStart = 0;
        return;
    }
    Profiler_Active = true;
    g_profiler.inFrame = true;
    g_profiler.previousOverhead = g_profiler.overhead;
    g_profiler.overhead = 0;
    // Sections left open by the last frame are dropped: their start times were taken against the
    // overhead that has just been set to zero.
    g_profiler.stack.clear();
    g_profiler.current = 0;
    uint64_t now = ProfilerNow();
    // Measured from start to start: frames beginning at 1000 and 17667 add 16667.
    if (g_profiler.frameStart != 0) g_profiler.totalBetween += now - g_profiler.frameStart;
    g_profiler.frameStart = now;
}

void Profiler::Begin(uint32_t category, uint32_t id) {
    uint64_t t0 = ProfilerNow();
    // Lets a section open even when no Init has made the root.
    if (g_profiler.nodes.empty()) ProfilerAddRoot();
    uint32_t key = (category << 28) | (id & 0x0FFFFFFFu);
    int32_t node = ProfilerFindOrAddChild(g_profiler.current, key);
    g_profiler.current = node;
    if (g_profiler.stack.size() == g_profiler.stack.capacity()) g_profiler.stack.reserve(g_profiler.stack.capacity() + kProfilerStackGrowth);
    g_profiler.stack.push_back(ProfilerOpenSection{category, id, node, 0});
    uint64_t t1 = ProfilerNow();
    // The lookup and the pushes above fall between t0 and t1, so their cost counts as overhead.
    // Say an outer section opens with t0 100 and t1 103: overhead is 3 and start is 100. An inner
    // one opens with 110 and 114: overhead is 7 and start 107. Closing at 120 and 130 gives 120 -
    // 7 - 107 = 6 for the inner, and 130 - 7 - 100 = 23 for the outer, which is its 27 less the 4
    // spent opening the inner.
    g_profiler.overhead += t1 - t0;
    g_profiler.stack.back().start = t1 - g_profiler.overhead;
}

void Profiler::End() {
    uint64_t now = ProfilerNow() - g_profiler.overhead;
    if (g_profiler.stack.empty()) return; // a close without an open section
    ProfilerOpenSection top = g_profiler.stack.back();
    g_profiler.stack.pop_back();
    uint64_t elapsed = now - top.start;
    ProfilerNode& node = g_profiler.nodes[top.node];
    node.calls += 1;
    // The elapsed time includes that of nested sections, so a parent's total covers its
    // children's.
    node.total += elapsed;
    node.frameTime += static_cast<uint32_t>(elapsed);
    g_profiler.current = g_profiler.stack.empty() ? 0 : g_profiler.stack.back().node;
}

// stepStart is read before Begin adds its own cost to the overhead; EndStep subtracts the larger
// overhead, so that cost cancels out of the step time.
void Profiler::BeginStep() {
    g_profiler.stepStart = ProfilerNow() - g_profiler.overhead;
    g_profiler.stepThisFrame = 0;
    Begin(kProfileStage, kStageDoAStep);
}

void Profiler::EndStep() {
    End();
    g_profiler.stepThisFrame = ProfilerNow() - g_profiler.overhead - g_profiler.stepStart;
    g_profiler.totalStep += g_profiler.stepThisFrame;
}

// A frame during which profiling was paused or disabled is not counted, though sections it had
// already closed stay in the tree.
void Profiler::FrameEnd() {
    g_profiler.inFrame = false;
    if (!Profiler_Active) return;
    g_profiler.frameCount += 1;
    uint64_t frame = ProfilerNow() - g_profiler.overhead - g_profiler.frameStart;
    g_profiler.totalFrame += frame;
    if (g_profiler.live) {
        size_t n = g_profiler.nodes.size();
        // Each frame's record has three header words and up to three words per node: 5 nodes need
        // at most 18.
        size_t need = g_profiler.sampleCount + 3 * n + 3;
        if (need > g_profiler.samples.size()) {
            size_t capacity = std::max<size_t>(g_profiler.samples.size(), kProfilerInitialSamples);
            while (capacity < need) capacity *= 2;
            g_profiler.samples.resize(capacity);
        }
        g_profiler.samples[g_profiler.sampleCount++] = static_cast<uint32_t>(frame);
        g_profiler.samples[g_profiler.sampleCount++] = static_cast<uint32_t>(g_profiler.stepThisFrame);
        g_profiler.samples[g_profiler.sampleCount++] = static_cast<uint32_t>(n);
        // With the root alone there is nothing to list, and the record ends after its header,
        // whose count of 1 tells a reader so.
        if (n > 1) {
            for (ProfilerNode& node : g_profiler.nodes) {
                g_profiler.samples[g_profiler.sampleCount++] = ProfilerCode(node.key);
                g_profiler.samples[g_profiler.sampleCount++] = node.frameTime;
                // Cleared once copied, so the next record holds the next frame's time alone.
                node.frameTime = 0;
                // Both links share one word, 16 bits each, and -1 becomes 0xFFFF: next sibling 3
                // with no child gives 0x0003FFFF.
                g_profiler.samples[g_profiler.sampleCount++] =
                    (static_cast<uint32_t>(node.nextSibling) << 16) |
                    (static_cast<uint32_t>(node.firstChild) & 0xFFFFu);
            }
        }
    }
    // The first frame only starts the timer. With an interval of 5, a dump follows at the first
    // frame end more than 5,000,000 microseconds later. An interval of 0 leaves only DumpAtEnd.
    if (g_profiler.dump && g_profiler.interval > 0) {
        uint64_t now = ProfilerNow();
        if (!g_profiler.dumped) {
            g_profiler.lastDump = now;
            g_profiler.dumped = true;
        } else if (now - g_profiler.lastDump > static_cast<uint64_t>(g_profiler.interval) * 1000000u) {
            Dump();
            g_profiler.lastDump = now;
        }
    }
}

void Profiler::SetPaused(bool paused) {
    g_profiler.paused = paused;
    if (paused) Profiler_Active = false;
}

void Profiler::SetEnabled(bool enabled) {
    g_profiler.enabled = enabled;
    if (!enabled) Profiler_Active = false;
}

// Sends a lone 0 when there is nothing complete to report. Otherwise the block is the frame count,
// three times in milliseconds, the node count, five words per node if there are any besides the
// root, and a flag telling whether samples follow. Sending it consumes the data: tree, totals and
// samples start again from empty.
void Profiler::WriteBlock(IBuffer* buffer) {
    if (buffer == nullptr) return;
    if (g_profiler.inFrame || g_profiler.frameCount == 0) {
        ProfilerWriteS32(buffer, 0);
        return;
    }
    ProfilerWriteS32(buffer, g_profiler.frameCount);
    ProfilerWriteF32(buffer, static_cast<float>(g_profiler.totalFrame) / 1000.0f);
    ProfilerWriteF32(buffer, static_cast<float>(g_profiler.totalStep) / 1000.0f);
    ProfilerWriteF32(buffer, static_cast<float>(g_profiler.totalBetween) / 1000.0f);
    int32_t n = static_cast<int32_t>(g_profiler.nodes.size());
    ProfilerWriteS32(buffer, n);
    if (n > 1) {
        for (const ProfilerNode& node : g_profiler.nodes) {
            ProfilerWriteU32(buffer, ProfilerCode(node.key));
            ProfilerWriteU32(buffer, static_cast<uint32_t>(node.calls));
            ProfilerWriteU32(buffer, static_cast<uint32_t>(node.total));
            ProfilerWriteS32(buffer, node.firstChild);
            ProfilerWriteS32(buffer, node.nextSibling);
        }
    }
    if (g_profiler.live) {
        ProfilerWriteU32(buffer, 1);
        // No sample count is sent; a reader walks one record per counted frame, each giving its
        // own node count.
        if (g_profiler.sampleCount > 0)
            buffer->WriteBytes(g_profiler.samples.data(), 4, static_cast<int32_t>(g_profiler.sampleCount));
        g_profiler.sampleCount = 0;
    } else {
        ProfilerWriteU32(buffer, 0);
    }
    ProfilerReset();
}

// Nothing is reset here, so each periodic dump overwrites the file with figures for the whole run
// so far.
void Profiler::Dump() {
    Console_Main->Output("Dumping profile data to %s\n", g_profiler.dumpFile.c_str());
    FILE* file = std::fopen(g_profiler.dumpFile.c_str(), "w");
    if (file == nullptr) {
        Console_Main->Output("...FAILED to open file\n");
        return;
    }
    if (!g_profiler.codeNamesBuilt) ProfilerBuildCodeNames();

    struct Row {
        uint32_t key;
        uint64_t calls;
        uint64_t total;
    };
    std::vector<Row> rows;
    // Starts at 1 to leave out the root. Nodes with the same key under different parents are
    // merged into one row.
    for (size_t i = 1; i < g_profiler.nodes.size(); ++i) {
        const ProfilerNode& node = g_profiler.nodes[i];
        auto same = std::find_if(rows.begin(), rows.end(),
                                 [&](const Row& r) { return r.key == node.key; });
        if (same != rows.end()) {
            same->calls += node.calls;
            same->total += node.total;
        } else {
            rows.push_back(Row{node.key, node.calls, node.total});
        }
    }
    // Most expensive first; rows with equal totals keep the order in which they were found.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.total > b.total; });

    const char* platform =
        kProfilerPlatformCode >= 0 && kProfilerPlatformCode < static_cast<int32_t>(std::size(kProfilerPlatformNames))
            ? kProfilerPlatformNames[kProfilerPlatformCode]
            : "?";
    float frames = static_cast<float>(g_profiler.frameCount);
    float frameMs = static_cast<float>(g_profiler.totalFrame) * 0.001f;
    float stepMs = static_cast<float>(g_profiler.totalStep) * 0.001f;
    ProfilerLine(file, "%s (%s)", Runner_Options.gameFile.c_str(), platform);
    ProfilerLine(file, "%-30s %d", "Frame Count:", g_profiler.frameCount);
    ProfilerLine(file, "%-30s %d", "Frame total ms:", static_cast<int32_t>(frameMs));
    ProfilerLine(file, "%-30s %.2f", "Average frame time(ms):", static_cast<double>(frameMs / frames));
    ProfilerLine(file, "%-30s %.2f", "Average step time(ms):", static_cast<double>(stepMs / frames));
    ProfilerLine(file, "%s", "");
    ProfilerLine(file, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    for (const Row& row : rows) {
        // A total of 12000 over 6 calls in 4 frames prints as 3.000 ms per frame, 2.000 ms per
        // call and 1.500 calls per frame.
        float total = static_cast<float>(row.total) * 0.001f;
        float calls = static_cast<float>(row.calls);
        ProfilerLine(file, "%-50s %-12.3f %-12.3f %.3f", ProfilerRowName(row.key).c_str(),
             static_cast<double>(total / frames), static_cast<double>(total / calls),
             static_cast<double>(calls / frames));
    }
    std::fclose(file);
}

void Profiler::DumpAtEnd() {
    if (g_profiler.initialised && g_profiler.dump && g_profiler.hasDumpFile) Dump();
}

void Profiler::Free() {
    g_profiler = ProfilerState{};
    Profiler_Active = false;
}

uint64_t Profiler::PreviousOverhead() { return g_profiler.previousOverhead; }
bool Profiler::Initialised() { return g_profiler.initialised; }
bool Profiler::Enabled() { return g_profiler.enabled; }
int32_t Profiler::NodeCount() { return static_cast<int32_t>(g_profiler.nodes.size()); }
// The index is not checked, and the reference holds only until the table grows or is cleared.
const ProfilerNode& Profiler::Node(int32_t index) { return g_profiler.nodes[static_cast<size_t>(index)]; }
int32_t Profiler::FrameCount() { return g_profiler.frameCount; }
uint64_t Profiler::TotalFrameTime() { return g_profiler.totalFrame; }
uint64_t Profiler::TotalStepTime() { return g_profiler.totalStep; }
int32_t Profiler::SampleCount() { return static_cast<int32_t>(g_profiler.sampleCount); }
// The pointer is good until FrameEnd enlarges the buffer or Init or Free replaces it; SampleCount
// gives the words in use.
const uint32_t* Profiler::Samples() { return g_profiler.samples.data(); }
const char* Profiler::DumpFile() { return g_profiler.hasDumpFile ? g_profiler.dumpFile.c_str() : nullptr; }

void Profiler_BeginNamed(const char* stage) {
    // The name is looked up only while profiling: sprite draws open a section each.
    const int32_t id = Profiler_Active ? Profiler_StageId(stage) : -1;
    const bool open = id >= 0;
    if (open) Profiler::Begin(kProfileStage, static_cast<uint32_t>(id));
    // Recorded even when no section was opened, so that each Profiler_EndNamed matches its own
    // begin and does not close somebody else's section.
    g_profiler.namedOpened.push_back(open);
}

void Profiler_EndNamed() {
    if (g_profiler.namedOpened.empty()) return;
    bool open = g_profiler.namedOpened.back();
    g_profiler.namedOpened.pop_back();
    // If profiling stopped in between, the section is left open on the stack for the next measured
    // FrameBegin to drop.
    if (open && Profiler_Active) Profiler::End();
}
