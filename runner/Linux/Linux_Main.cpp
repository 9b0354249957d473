#include "Linux/Linux_Main.h"
#include "Function/Function_Service.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Code/Code_ErrorContext.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Window.h"
#include "IO/IO_Dialog.h"
#include "IO/IO_Input.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Option/Option_GameFile.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Runner/Runner_GameData.h"
#include "host/system/system.h"

#include <csignal>
#include <cstdarg>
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
    std::string path = Runner_DefaultGameFile();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::string();
    std::fclose(file);
    return path;
}

// The end of a run, started or not: the game, the session, the window and the subsystems.
void EndTheRun() {
    Run_EndGame();
    Runner_EndSession();
    Runner_PostQuit();
    Runner_Shutdown();
}

} // namespace

void Runner_PrintBanner() {
    Console_Main->Output("\n***************************************\n"
                         "*     Quillfen Games Runner v%d.%d(%d)[r%d]    *\n"
                         "***************************************\t \n",
                         kRunnerVersionMajor, kRunnerVersionMinor, kRunnerVersionBuild,
                         kRunnerVersionRevision);
}

std::string Runner_DefaultGameFile() {
    std::filesystem::path program(System_ExecutablePath());
    return (program.parent_path() / "game.qfd").string();
}

void Runner_ReportFailure(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    for (char* c = text; *c != '\0'; ++c)
        if (*c == '\n' || *c == '\r') *c = ' ';
    std::string program = std::filesystem::path(System_ExecutablePath()).filename().string();
    std::fprintf(stderr, "%s: %s\n", program.empty() ? "runner" : program.c_str(), text);
    std::fflush(stderr);
}

void Run_PumpMessages() {
    Window_PumpMessages();
    if (Window_QuitPosted || System_EndRequested()) Run_Running = 0;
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
    System_WatchEndRequests();
    bool restart;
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
        // A windowed run needs a display; without one it would run unseen until killed.
        std::string displayError;
        if (!Graphics_OpenDisplay(&displayError)) {
            Runner_ReportFailure("cannot open a display: %s; the game is played in a window "
                                 "and needs one", displayError.c_str());
            return 1;
        }
        if (!Runner_Options.headless) Dialog_OpenFileBackend = Dialog_AskForFile;
        if (!Runner_InitSubsystems()) return 0;
        Runner_StartUp();
        std::string reason = Run_Running != 1 ? GameData_FailureReason() : std::string();
        if (Run_Running != 1 && reason.empty() && Graphics_GetDevice() != nullptr &&
            (System_EndRequested() || Window_QuitPosted)) {
            // A request to end (SIGTERM, SIGINT, the window closed) came while the game was
            // being started: the start's message pumps stopped the run, and the program ends
            // as it ends from the frame loop.
            EndTheRun();
            Runner_ResetForRestart();
            return 0;
        }
        if (Run_Running != 1) {
            // The game could not be started (damaged game data, no graphics device): the
            // run ends as a failure, after the shutdown.
            if (reason.empty())
                reason = Graphics_GetDevice() == nullptr ? "no graphics device could be made"
                                                         : "the game could not be prepared";
            // (The reset below clears the options: the file's name is kept for the report.)
            const std::string file = GameData_SafeText(Runner_Options.gameFile.c_str());
            EndTheRun();
            Runner_ResetForRestart();
            Runner_ReportFailure("%s: %s", file.c_str(), reason.c_str());
            return 1;
        }
        Window_BringToFront();
        while (Run_Running == 1) {
            IO_CopyPendingContacts();
            Run_FrameTick();
            Run_PumpMessages();
        }
        EndTheRun();
        restart = !System_EndRequested() && Runner_PrepareRestart(&arguments);
        Runner_ResetForRestart();
        Player_FirstPass = false;
    } while (restart);
    return 0;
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
