#include "support/RunnerHarness.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "IO/IO_Input.h"
#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_Main.h"
#include "Object/Object_Instance.h"
#include "Qfpack_Art.h"
#include "Room/Room_Class.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Runner/Runner_LoadGame.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DS.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"
#include "Support/Support_Random.h"
#include "host/display/null_display.h"
#include "host/gfx/gfx.h"
#include "host/gfx/recording_log.h"
#include "host/input/null_input.h"
#include "support/TempDir.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#ifndef QF_SOURCE_DIR
#error "QF_SOURCE_DIR names the source tree (tests/CMakeLists.txt)"
#endif
#ifndef QF_TEST_CACHE_DIR
#error "QF_TEST_CACHE_DIR names the folder of the tests' art files (tests/CMakeLists.txt)"
#endif

namespace {

// The container bytes of `game`. A test program boots the same few games again and again
// (the game's manifest with one fixture's rooms), and a write lays the game's art out and
// packs its pages anew each time: the last few games written are kept with their bytes, and
// a game equal to one of them, field for field, gets them without a write. (Reals
// compare as numbers, so 0 and -0 in one field would share bytes; the writer is a function
// of the game alone: it reads no setting or file that could differ between two boots.)
std::shared_ptr<const std::vector<uint8_t>> GameBytes(const qfpack::Game& game) {
    struct Written {
        qfpack::Game game;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
    };
    constexpr size_t kKept = 4;
    static std::deque<Written> kept; // the newest first
    auto found = std::find_if(kept.begin(), kept.end(),
                              [&](const Written& w) { return w.game == game; });
    if (found == kept.end()) {
        kept.push_front(
            {game, std::make_shared<const std::vector<uint8_t>>(qfpack::Game_Write(game))});
        if (kept.size() > kKept) kept.pop_back();
    } else if (found != kept.begin()) {
        std::rotate(kept.begin(), found, found + 1);
    }
    // Shared, not copied: the runner reads the data it is handed into a block of its own.
    return kept.front().bytes;
}

// The save area a harness made for its game (none when the test chose one).
std::unique_ptr<TempDir> g_saveArea;

RunnerHarness* g_current = nullptr;
std::vector<RunnerHarness::Code> g_code;
std::vector<CompiledCodeEntry> g_table;

// One trampoline per code index: entry i runs the test's code i.
template <int I> void Trampoline(CInstance* self, CInstance* other) {
    if (I < static_cast<int>(g_code.size()) && g_code[I]) g_code[I](self, other);
}

template <int... I>
constexpr std::array<EventFunction, sizeof...(I)> MakeTrampolines(std::integer_sequence<int, I...>) {
    return {Trampoline<I>...};
}
constexpr auto kTrampolines = MakeTrampolines(std::make_integer_sequence<int, RunnerHarness::kMaxCode>());

int32_t g_instanceVariables = 0;
int32_t g_globalVariables = 0;
const uint8_t* g_data = nullptr;
uint32_t g_size = 0;
VariableLink* const kNoVariableLinks[] = {nullptr};
BuiltinFunctionSlot* const kNoBuiltinLinks[] = {nullptr};
// The kit's link tables in game mode, none otherwise.
VariableLink* const* g_variableLinks = kNoVariableLinks;
BuiltinFunctionSlot* const* g_builtinLinks = kNoBuiltinLinks;
// Game mode: the test's entries by name (index into g_code).
std::unordered_map<std::string, int> g_testEntries;

void FillInfo(CompiledGameInfo* info) {
    info->data = g_data;
    info->size = g_size;
    info->globalCount = g_globalVariables;
    info->instanceCount = g_instanceVariables;
    info->codeCount = static_cast<int32_t>(g_table.size());
    info->variableLinks = g_variableLinks;
    info->builtinLinks = g_builtinLinks;
    info->codeTable = g_table.empty() ? nullptr : g_table.data();
}

// The game's own code table, as the game hands it over.
CompiledGameInfo GameInfo() {
    CompiledGameInfo info{};
    FillCompiledGameInfo(&info);
    return info;
}

// The entries of the game's own code table by name (the table is the program's: made once;
// every boot of a test game looks up each of its code names).
const std::unordered_map<std::string, const CompiledCodeEntry*>& OwnEntries() {
    static const std::unordered_map<std::string, const CompiledCodeEntry*> entries = [] {
        std::unordered_map<std::string, const CompiledCodeEntry*> byName;
        const CompiledGameInfo own = GameInfo();
        for (int32_t i = 0; i < own.codeCount; ++i)
            byName.emplace(own.codeTable[i].name, &own.codeTable[i]);
        return byName;
    }();
    return entries;
}

// ---- Chosen random numbers ----

// The random built-ins the harness can answer, with the routine each had before.
struct RandomHook {
    const char* name;
    TRoutine original;
};
RandomHook g_randomHooks[] = {
    {"random", nullptr}, {"irandom", nullptr}, {"random_range", nullptr}, {"irandom_range", nullptr}};
std::deque<double> g_randomQueue;

template <int K> void QueuedRandom(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (!g_randomQueue.empty()) {
        result = RValue_Real(g_randomQueue.front());
        g_randomQueue.pop_front();
        return;
    }
    g_randomHooks[K].original(result, self, other, argc, args);
}
constexpr TRoutine kQueuedRandom[] = {QueuedRandom<0>, QueuedRandom<1>, QueuedRandom<2>, QueuedRandom<3>};

// Routines that tests add to run after the harness's own replacements at every boot.
std::vector<void (*)()>& ExtraRegisteredHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

// Whether each new harness's recording device keeps its log (Harness_KeepDeviceLog).
bool& KeepsDeviceLog() {
    static bool keeps = true;
    return keeps;
}

// The log of the recording device, or null (a failure of the test when the device keeps
// none: its lines cannot be read).
const std::vector<std::string>* DeviceLines() {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return nullptr;
    const std::vector<std::string>* log = device->Log();
    if (log == nullptr && Graphics_Backend == gfx::Backend::Recording)
        ADD_FAILURE() << "the recording device keeps no log: gfx::Recording_KeepLog(true) "
                         "before the boot";
    return log;
}

// Routines that tests add to run as each harness is made.
std::vector<void (*)()>& NewTestHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

// Puts the queue's routines in place of the random built-ins of this boot, then runs the
// routines tests added.
void HookRandom() {
    for (int k = 0; k < 4; ++k) {
        int id = -1;
        if (!Function_Find(g_randomHooks[k].name, &id)) continue;
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(id, &name, &routine, &argCount, &flag);
        if (routine != kQueuedRandom[k]) g_randomHooks[k].original = routine;
        Function_Replace(g_randomHooks[k].name, kQueuedRandom[k]);
    }
    for (void (*hook)() : ExtraRegisteredHooks()) hook();
}

// ---- What the runner keeps for the process ----
// The runner plays one game a process: its data structures and random generator live for
// the whole run. A test program boots one game after another, each of which must start as
// in a process of its own.

template <typename T> void FreeTable(DS_IndexTable<T>& table) {
    for (int32_t handle = 0; handle < table.count; ++handle)
        delete table.Take(handle);
    MemoryManager::Free(table.slots);
    MemoryManager::Free(table.generations);
    table = DS_IndexTable<T>{};
}

void ForgetLastGame() {
    FreeTable(DS_MapTable);
    FreeTable(DS_ListTable);
    FreeTable(DS_StackTable);
    FreeTable(DS_QueueTable);
    FreeTable(DS_GridTable);
    FreeTable(DS_PriorityTable);
    DS_SetPrecision(0.00000001);
    Random_SetSeed(0);
}

// Where the texture pages a test packs and the images the runner decodes are kept between
// test programs (CTest runs the game's tests suite by suite, one process each): the build's
// folder, or QF_TEST_CACHE_DIR from the environment (empty: none).
std::string ArtFolder() {
    const char* chosen = std::getenv("QF_TEST_CACHE_DIR");
    return chosen != nullptr ? chosen : QF_TEST_CACHE_DIR;
}

void FillCodeOnly(CompiledGameInfo* info) {
    FillInfo(info);
    info->data = nullptr;
    info->size = 0;
}

} // namespace

void HarnessConsole::Output(const char* format, ...) {
    char buffer[16384];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    text += buffer;
}

RunnerHarness::RunnerHarness() : m_oldMain(Console_Main), m_oldDebug(Console_Debug) {
    g_current = this;
    // The recording device keeps its lines as the program chose (Harness_KeepDeviceLog),
    // unless the test chooses otherwise (gfx::Recording_KeepLog) for the life of its harness.
    gfx::Recording_KeepLog(KeepsDeviceLog());
    static const std::string folder = ArtFolder();
    qfpack::Art_SetPageFolder(folder.empty() ? folder : folder + "/pages");
    Texture_DecodedImageFolder = folder.empty() ? folder : folder + "/images";
    g_code.clear();
    g_table.clear();
    g_testEntries.clear();
    g_randomQueue.clear();
    g_variableLinks = kNoVariableLinks;
    g_builtinLinks = kNoBuiltinLinks;
    Console_Main = &m_main;
    Console_Debug = &m_debug;
    for (void (*hook)() : NewTestHooks()) hook();
}

RunnerHarness::~RunnerHarness() {
    Shutdown();
    Console_Main = m_oldMain;
    Console_Debug = m_oldDebug;
    g_code.clear();
    g_table.clear();
    g_testEntries.clear();
    g_randomQueue.clear();
    g_variableLinks = kNoVariableLinks;
    g_builtinLinks = kNoBuiltinLinks;
    if (g_current == this) g_current = nullptr;
    if (g_saveArea) {
        unsetenv("XDG_DATA_HOME");
        g_saveArea.reset();
    }
}

qfpack::Game RunnerHarness::MinimalGame() {
    qfpack::Game game;
    game.header.name = "HarnessGame";
    game.header.windowWidth = 320;
    game.header.windowHeight = 240;
    return game;
}

int RunnerHarness::AddCode(const std::string& name, Code code) {
    int index = static_cast<int>(g_code.size());
    if (index >= kMaxCode) {
        ADD_FAILURE() << "the harness holds " << kMaxCode << " code entries already: " << name;
        return -1;
    }
    g_code.push_back(std::move(code));
    m_names.push_back(name);
    return index;
}

bool RunnerHarness::Boot(qfpack::Game game, int32_t instanceVariables, int32_t globalVariables) {
    game.code = m_names;
    if (game.header.roomOrder.empty())
        for (size_t i = 0; i < game.rooms.size(); ++i)
            game.header.roomOrder.push_back(static_cast<int32_t>(i));
    // As the manifest does: the id counter starts from the highest placed id.
    for (const qfpack::Room& room : game.rooms)
        for (const qfpack::RoomInstance& instance : room.instances)
            if (instance.id > game.header.lastInstanceId) game.header.lastInstanceId = instance.id;
    m_bytes = GameBytes(game);
    g_table.clear();
    for (size_t i = 0; i < m_names.size(); ++i)
        g_table.emplace_back(m_names[i].c_str(), kTrampolines[i]);
    g_data = m_bytes->data();
    g_size = static_cast<uint32_t>(m_bytes->size());
    g_instanceVariables = instanceVariables;
    g_globalVariables = globalVariables;
    Runner_SetGameInfoFiller(FillInfo);
    return Start(m_arguments);
}

std::string RunnerHarness::SourceTree() { return QF_SOURCE_DIR; }

qfpack::Game RunnerHarness::GameManifest(bool* ok) {
    // Read once per test program: every test gets its own copy of the parsed manifest.
    struct Parsed {
        qfpack::Game game;
        bool loaded = false;
    };
    static const Parsed parsed = [] {
        Parsed p;
        std::string error;
        p.loaded = qfpack::Manifest_Load(QF_SOURCE_DIR "/game/data/game.json", p.game, error);
        if (!p.loaded) std::fprintf(stderr, "game manifest: %s\n", error.c_str());
        return p;
    }();
    if (ok != nullptr) *ok = parsed.loaded;
    return parsed.game;
}

int RunnerHarness::AddCode(qfpack::Game& game, const std::string& name, Code code) {
    // A name added again (a fixture that sets its game up anew) takes its old slot over.
    auto known = g_testEntries.find(name);
    if (known != g_testEntries.end()) {
        g_code[static_cast<size_t>(known->second)] = std::move(code);
    } else {
        int slot = static_cast<int>(g_code.size());
        if (slot >= kMaxCode) {
            ADD_FAILURE() << "the harness holds " << kMaxCode << " code entries already: " << name;
            return -1;
        }
        g_code.push_back(std::move(code));
        g_testEntries[name] = slot;
    }
    game.code.push_back(name);
    return static_cast<int>(game.code.size()) - 1;
}

bool RunnerHarness::BootGame(qfpack::Game game, const std::vector<std::string>& arguments) {
    if (game.header.roomOrder.empty())
        for (size_t i = 0; i < game.rooms.size(); ++i)
            game.header.roomOrder.push_back(static_cast<int32_t>(i));
    for (const qfpack::Room& room : game.rooms)
        for (const qfpack::RoomInstance& instance : room.instances)
            if (instance.id > game.header.lastInstanceId) game.header.lastInstanceId = instance.id;
    m_names = game.code;
    m_bytes = GameBytes(game);
    g_table.clear();
    for (const std::string& name : m_names) {
        auto test = g_testEntries.find(name);
        if (test != g_testEntries.end()) {
            g_table.emplace_back(name.c_str(), kTrampolines[test->second]);
            continue;
        }
        const auto found = OwnEntries().find(name);
        if (found != OwnEntries().end())
            g_table.push_back(*found->second);
        else g_table.emplace_back("", static_cast<EventFunction>(nullptr));
    }
    g_data = m_bytes->data();
    g_size = static_cast<uint32_t>(m_bytes->size());
    g_instanceVariables = 0;
    g_globalVariables = 0;
    g_variableLinks = vtl::VariableLinks();
    g_builtinLinks = vtl::BuiltinLinks();
    Runner_SetGameInfoFiller(FillInfo);
    return Start(arguments);
}

bool RunnerHarness::BootEmbedded(const std::vector<std::string>& arguments) {
    Runner_SetGameInfoFiller(FillCompiledGameInfo);
    return Start(arguments);
}

void RunnerHarness::SetSeed(int32_t seed) {
    Random_SetSeed(seed);
}

void RunnerHarness::QueueRandom(const std::vector<double>& values) {
    g_randomQueue.insert(g_randomQueue.end(), values.begin(), values.end());
}

bool RunnerHarness::Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> commandLine{"runner"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    Runner_ParseArguments(commandLine);
    Runner_Options.gameFile.clear();
    Window_QuitPosted = false;
    auto screen = std::make_unique<display::NullDisplay>();
    display::Monitor& monitor = screen->monitors[0];
    monitor.bounds.width = monitor.workArea.width = monitor.current.width = screenWidth;
    monitor.bounds.height = monitor.workArea.height = monitor.current.height = screenHeight;
    screen->modes[0] = {monitor.current};
    Graphics_SetDisplay(std::move(screen));
    Graphics_Backend = openGl ? gfx::Backend::Auto : gfx::Backend::Recording;
    auto input = std::make_unique<input::NullInput>();
    m_input = input.get();
    IO_SetHostInput(std::move(input));
    Run_SleepEnabled = false;
    // Every test boots the game's data anew: its pages are decoded once per test program.
    Texture_KeepDecodedImages = true;
    // The files a game writes (its settings, its save slots) go to a save area of this
    // harness's own, gone with it, unless the test chose one.
    if (std::getenv("XDG_DATA_HOME") == nullptr) {
        g_saveArea = std::make_unique<TempDir>();
        setenv("XDG_DATA_HOME", g_saveArea->Path().c_str(), 1);
    }
    m_booted = true;
    ForgetLastGame();
    Runner_InitSubsystems();
    Function_SetRegisteredHook(HookRandom);
    Runner_StartUp();
    return Run_Running == 1;
}

void RunnerHarness::Step(int frames) {
    for (int i = 0; i < frames && Running(); ++i) {
        if (beforeFrame) beforeFrame();
        IO_CopyPendingContacts();
        Run_FrameTick();
        Run_PumpMessages();
        if (afterFrame) afterFrame();
    }
}

bool RunnerHarness::Running() const {
    return Run_Running == 1;
}

void RunnerHarness::Shutdown() {
    if (!m_booted) return;
    m_booted = false;
    Run_EndGame();
    Runner_EndSession();
    Runner_PostQuit();
    Runner_Shutdown();
    Runner_ResetForRestart();
    Window_QuitPosted = false;
    Run_SleepEnabled = true;
    Runner_SetGameInfoFiller(nullptr);
    Function_SetRegisteredHook(nullptr);
    IO_CloseHostInput();
    m_input = nullptr;
    Graphics_CloseDisplay();
    Graphics_Backend = gfx::Backend::Auto;
    New_Room = -1;
}

void RunnerHarness::KeyDown(int32_t vk) {
    IO_OnKeyDown(static_cast<uint32_t>(vk), 0, false);
}
void RunnerHarness::KeyUp(int32_t vk) {
    IO_OnKeyUp(static_cast<uint32_t>(vk), 0);
}
void RunnerHarness::MouseMove(int32_t x, int32_t y) {
    IO_OnMouseMove(x, y);
}
void RunnerHarness::MouseDown(int32_t button) {
    IO_OnMouseDown(button, InputPending.mouseX, InputPending.mouseY);
}
void RunnerHarness::MouseUp(int32_t button) {
    IO_OnMouseUp(button, InputPending.mouseX, InputPending.mouseY);
}

CRoom* RunnerHarness::Room() const {
    return Run_Room;
}

int32_t RunnerHarness::RoomIndex() const {
    return Run_RoomIndex;
}

std::vector<CInstance*> RunnerHarness::Instances(int32_t objectIndex) const {
    std::vector<CInstance*> found;
    if (Run_Room == nullptr) return found;
    for (CInstance* instance = Run_Room->active.first; instance != nullptr; instance = instance->next)
        if (objectIndex < 0 || instance->objectIndex == objectIndex) found.push_back(instance);
    return found;
}

std::vector<std::vector<CInstance*>> RunnerHarness::InstancesOfEach(
    const std::vector<int32_t>& objects) const {
    std::vector<std::vector<CInstance*>> found(objects.size());
    if (Run_Room == nullptr) return found;
    // The first place of each object in `objects`; a negative index asks for every instance.
    int32_t top = -1;
    bool every = false;
    for (int32_t object : objects) {
        top = std::max(top, object);
        every = every || object < 0;
    }
    std::vector<int32_t> firstAt(static_cast<size_t>(top + 1), -1);
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] >= 0 && firstAt[static_cast<size_t>(objects[i])] < 0)
            firstAt[static_cast<size_t>(objects[i])] = static_cast<int32_t>(i);
    std::vector<CInstance*> all;
    for (CInstance* instance = Run_Room->active.first; instance != nullptr;
         instance = instance->next) {
        if (every) all.push_back(instance);
        const int32_t object = instance->objectIndex;
        if (object >= 0 && object <= top && firstAt[static_cast<size_t>(object)] >= 0)
            found[static_cast<size_t>(firstAt[static_cast<size_t>(object)])].push_back(instance);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] < 0) found[i] = all;
        else if (firstAt[static_cast<size_t>(objects[i])] != static_cast<int32_t>(i))
            found[i] = found[static_cast<size_t>(firstAt[static_cast<size_t>(objects[i])])];
    }
    return found;
}

CInstance* RunnerHarness::Find(int32_t id) const {
    return Instance_Find(id);
}

size_t RunnerHarness::DeviceCount(const std::string& prefix) const {
    const std::vector<std::string>* log = DeviceLines();
    if (log == nullptr) return 0;
    size_t n = 0;
    for (const std::string& line : *log)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

std::vector<std::string> RunnerHarness::DeviceLog() const {
    const std::vector<std::string>* log = DeviceLines();
    return log != nullptr ? *log : std::vector<std::string>{};
}

void Harness_UseCodeTableOnly(RunnerHarness* harness) {
    g_table.clear();
    for (size_t i = 0; i < harness->CodeNames().size(); ++i)
        g_table.emplace_back(harness->CodeNames()[i].c_str(), kTrampolines[i]);
    Runner_SetGameInfoFiller(FillCodeOnly);
    harness->RestoreConsoles();
}

bool Harness_AddRegisteredHook(void (*hook)()) {
    ExtraRegisteredHooks().push_back(hook);
    return true;
}

bool Harness_KeepDeviceLog(bool keep) {
    KeepsDeviceLog() = keep;
    return true;
}

bool Harness_AddNewTestHook(void (*hook)()) {
    NewTestHooks().push_back(hook);
    return true;
}
