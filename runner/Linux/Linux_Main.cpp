#include "Linux/Linux_Main.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Code/Code_ErrorContext.h"
#include "Graphics_API/Graphics_Window.h"
#include "IO/IO_Input.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "host/system/system.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Headless runs end with one line and exit code 1 instead of a crash dialog.
void HeadlessFaultHandler(int) {
    const char message[] = "Exception detected during the unit tests!\n";
    ssize_t ignored = write(STDOUT_FILENO, message, sizeof(message) - 1);
    (void)ignored;
    _exit(1);
}

// An abort (a failed check of the run-time library) is reported in its one-line form.
void HeadlessAbortHandler(int signal) {
    char message[128];
    int length = std::snprintf(message, sizeof(message), "Error type %d at %s line %d in %s",
                               signal, "runtime", 0, "abort");
    ssize_t ignored = write(STDOUT_FILENO, message, static_cast<size_t>(length));
    (void)ignored;
    _exit(1);
}

void InstallHeadlessHandlers() {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    sigemptyset(&action.sa_mask);
    action.sa_handler = HeadlessFaultHandler;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &action, nullptr);
    action.sa_handler = HeadlessAbortHandler;
    sigaction(SIGABRT, &action, nullptr);
}

// "game.qfd" beside the program when it can be opened for reading, else empty.
std::string ProbeGameFile() {
    std::filesystem::path program(System_ExecutablePath());
    std::string path = (program.parent_path() / "game.qfd").string();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::string();
    std::fclose(file);
    return path;
}

} // namespace

void Runner_PrintBanner() {
    Console_Main->Output("\n***************************************\n"
                         "*     Quillfen Games Runner v%d.%d(%d)[r%d]    *\n"
                         "***************************************\t \n",
                         kRunnerVersionMajor, kRunnerVersionMinor, kRunnerVersionBuild,
                         kRunnerVersionRevision);
}

void Run_PumpMessages() {
    Window_PumpMessages();
    if (Window_QuitPosted) Run_Running = 0;
}

void Runner_PostQuit() {
    Window_QuitPosted = true;
}

void Runner_ExitProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

char* Environment_GetVariable(const char* name) {
    std::string value;
    if (name == nullptr || !System_GetEnv(name, &value)) return nullptr;
    return String_Duplicate(value.c_str());
}

int Runner_Main(int argc, const char* const* argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    Runner_UnfoldFileNames(System_CurrentDirectory());
    bool restart;
    bool failed = false;
    do {
        Window_QuitPosted = false;
        Runner_Options.gameFile = ProbeGameFile();
        Runner_ParseArguments(arguments);
        if (Runner_Options.headless && !System_UnderSanitizer()) InstallHeadlessHandlers();
        if (!Runner_Options.gameFile.empty()) {
            std::error_code error;
            std::filesystem::path full = std::filesystem::absolute(Runner_Options.gameFile, error);
            if (!error) Runner_Options.gameFile = full.lexically_normal().string();
        }
        if (!Runner_InitSubsystems()) return 0;
        // A game that could not be loaded (damaged data, byte code the loader refused) ends
        // the process with exit code 1 once the session is shut down.
        failed = !Runner_StartUp() && !Run_Running;
        Window_BringToFront();
        while (Run_Running == 1) {
            IO_CopyPendingContacts();
            Run_FrameTick();
            Run_PumpMessages();
        }
        Run_EndGame();
        Runner_EndSession();
        Runner_PostQuit();
        Runner_Shutdown();
        restart = Runner_PrepareRestart(&arguments);
        Runner_ResetForRestart();
    } while (restart);
    return failed ? 1 : 0;
}

bool Runner_PrepareRestart(std::vector<std::string>* arguments) {
    RunnerGameChange& change = Runner_GameChangeRequest;
    if (change.pending) {
        if (!change.returnTarget.empty()) {
            *arguments = {"-game", change.gameFile, "-exit", change.returnTarget};
            std::printf("-game \"%s\" -exit \"%s\"\n", change.gameFile.c_str(),
                        change.returnTarget.c_str());
            Runner_ReturnToGame = true;
        } else {
            *arguments = {"-game", change.gameFile};
        }
        // The new game's save area is named after the requested save folder.
        std::string folder = change.saveFolder;
        change = RunnerGameChange{};
        Runner_SetGameIdentity(folder.c_str(), false);
        return true;
    }
    if (!Runner_Options.exitTarget.empty()) {
        *arguments = {"-game", Runner_Options.exitTarget};
        Runner_ReturnToGame = false;
        Runner_Options.exitTarget.clear();
        Runner_SetGameIdentity("", false);
        return true;
    }
    return false;
}
