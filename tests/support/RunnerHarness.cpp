#include "support/RunnerHarness.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Main.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "IO/IO_Input.h"
#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Runner/Runner_LoadGame.h"
#include "host/display/null_display.h"
#include "host/gfx/gfx.h"
#include "host/input/null_input.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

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

void FillInfo(CompiledGameInfo* info) {
    info->data = g_data;
    info->size = g_size;
    info->globalCount = g_globalVariables;
    info->instanceCount = g_instanceVariables;
    info->codeCount = static_cast<int32_t>(g_table.size());
    info->variableLinks = kNoVariableLinks;
    info->builtinLinks = kNoBuiltinLinks;
    info->codeTable = g_table.empty() ? nullptr : g_table.data();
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
    g_code.clear();
    g_table.clear();
    Console_Main = &m_main;
    Console_Debug = &m_debug;
}

RunnerHarness::~RunnerHarness() {
    Shutdown();
    Console_Main = m_oldMain;
    Console_Debug = m_oldDebug;
    g_code.clear();
    g_table.clear();
    if (g_current == this) g_current = nullptr;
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
    if (index >= kMaxCode) return -1;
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
    m_bytes = qfpack::Game_Write(game);
    g_table.clear();
    for (size_t i = 0; i < m_names.size(); ++i)
        g_table.emplace_back(m_names[i].c_str(), kTrampolines[i]);
    g_data = m_bytes.data();
    g_size = static_cast<uint32_t>(m_bytes.size());
    g_instanceVariables = instanceVariables;
    g_globalVariables = globalVariables;

    Runner_ParseArguments({"runner"});
    Runner_Options.gameFile.clear();
    Runner_SetGameInfoFiller(FillInfo);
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
    m_booted = true;
    Runner_InitSubsystems();
    Runner_StartUp();
    return Run_Running == 1;
}

void RunnerHarness::Step(int frames) {
    for (int i = 0; i < frames && Running(); ++i) {
        IO_CopyPendingContacts();
        Run_FrameTick();
        Run_PumpMessages();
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

CInstance* RunnerHarness::Find(int32_t id) const {
    return Instance_Find(id);
}

size_t RunnerHarness::DeviceCount(const std::string& prefix) const {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || device->Log() == nullptr) return 0;
    size_t n = 0;
    for (const std::string& line : *device->Log())
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

void Harness_UseCodeTableOnly(RunnerHarness* harness) {
    g_table.clear();
    for (size_t i = 0; i < harness->CodeNames().size(); ++i)
        g_table.emplace_back(harness->CodeNames()[i].c_str(), kTrampolines[i]);
    Runner_SetGameInfoFiller(FillCodeOnly);
    harness->RestoreConsoles();
}
