#include "IO/IO_Shell.h"

#include "Base/Common.h"
#include "Base/UTF8.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Platform/MemoryManager.h"
#include "host/system/system.h"

#include <string>
#include <vector>

void (*Shell_PumpMessages)() = nullptr;

namespace {

constexpr int32_t kMaxCharacters = 1024;
constexpr uint32_t kWaitPollMilliseconds = 50;
const char kOpener[] = "xdg-open";

bool Fits(const char* text) {
    return text == nullptr || UTF8_Length(text) <= kMaxCharacters;
}

// Program, arguments and folder each within the limit, and the command line they would
// make ("%s %s") too.
bool WithinLimits(const char* program, const char* arguments, const char* directory) {
    if (!Fits(program) || !Fits(arguments) || !Fits(directory)) return false;
    int32_t line = UTF8_Length(program) + 1 + (arguments != nullptr ? UTF8_Length(arguments) : 0);
    return line <= kMaxCharacters;
}

// Splits an argument text by the rules a program's start-up code applies to its command
// line: blanks and tabs separate arguments outside double quotes; a double quote toggles
// quoting and is dropped; 2n backslashes before a quote give n backslashes and the quote
// acts, 2n + 1 give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> SplitArguments(const char* text) {
    std::vector<std::string> args;
    if (text == nullptr) return args;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0') break;
        std::string arg;
        bool quoted = false;
        while (*p != '\0' && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                size_t backslashes = 0;
                while (*p == '\\') {
                    ++backslashes;
                    ++p;
                }
                if (*p == '"') {
                    arg.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        arg += '"';
                        ++p;
                    }
                } else {
                    arg.append(backslashes, '\\');
                }
            } else if (*p == '"') {
                if (quoted && p[1] == '"') { // "" inside quotes: a literal quote
                    arg += '"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
            } else {
                arg += *p++;
            }
        }
        args.push_back(arg);
    }
    return args;
}

std::string FolderOrCurrent(const char* directory) {
    return directory != nullptr ? std::string(directory) : std::string();
}

// Starts a program and lets it run on its own.
bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                   const char* directory) {
    SystemProcess* process = System_ProcessStart(program, args, FolderOrCurrent(directory));
    if (process == nullptr) return false;
    System_ProcessRelease(process);
    return true;
}

} // namespace

bool Shell_Open(const char* file, const char* parameters, const char* directory) {
    if (file == nullptr || *file == '\0' || !WithinLimits(file, parameters, directory))
        return false;
    std::string executable = System_FindExecutable(file);
    if (!executable.empty()) {
        std::vector<std::string> args{file};
        for (std::string& a : SplitArguments(parameters))
            args.push_back(std::move(a));
        return StartDetached(executable, args, directory);
    }
    return StartDetached(kOpener, {kOpener, file}, directory);
}

bool Process_Execute(const char* program, const char* arguments, const char* directory, bool wait) {
    if (program == nullptr || *program == '\0' || !WithinLimits(program, arguments, directory))
        return false;
    std::vector<std::string> args{program};
    for (std::string& a : SplitArguments(arguments))
        args.push_back(std::move(a));
    SystemProcess* process = System_ProcessStart(program, args, FolderOrCurrent(directory));
    if (process == nullptr) return false;
    if (wait) {
        while (System_ProcessRunning(process, nullptr)) {
            if (Shell_PumpMessages != nullptr) Shell_PumpMessages();
            System_Sleep(kWaitPollMilliseconds);
        }
    }
    System_ProcessRelease(process);
    return true;
}

char* OpenURL_Normalise(const char* url) {
    std::string text = url != nullptr ? url : "";
    for (char& c : text)
        if (c == '\\') c = '/';
    size_t i = 0;
    while (i + 1 < text.size()) {
        if (text[i] == '/' && text[i + 1] == '/' && (i == 0 || text[i - 1] != ':'))
            text.erase(i, 1); // the scan resumes here, so longer runs shrink further
        else
            ++i;
    }
    return String_Duplicate(text.c_str());
}

double OpenURL(const char* url) {
    char* normalised = OpenURL_Normalise(url);
    std::string folder = System_CurrentDirectory();
    bool started = StartDetached(kOpener, {kOpener, normalised}, folder.c_str());
    MemoryManager::Free(normalised);
    if (started) return 0.0;
    Console_Main->Output("OpenURL: ShellExecute failed.\n");
    RuntimeError_Report("Could not launch openUrl", false);
    return 1.0;
}
