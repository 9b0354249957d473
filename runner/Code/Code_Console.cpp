/*
 * Formats diagnostic text and passes it on. TConsole formats a call's text twice, straight to
 * standard output and then into a stack buffer that feeds the remote debugger and one log file.
 * TErrStreamConsole formats into a shared static buffer and appends the result to its own growing
 * block.
 */
#include "Code/Code_Console.h"

#include "Debug/Debug_Remote.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kLineBufferSize = 4096;

TConsole g_mainConsole(true);
TConsole g_debugConsole(false);

// One static formatting buffer shared by every error-stream console (main thread only).
char g_errStreamBuffer[TErrStreamConsole::kFormatBufferSize];

void AppendToLog(const std::string& path, const char* text) {
    FILE* f = std::fopen(path.c_str(), "a+");
    if (f == nullptr) return; // a log that cannot be opened is skipped for this call
    std::fputs(text, f);
    std::fclose(f);
}

} // namespace

tagIConsole* Console_Main = &g_mainConsole;
tagIConsole* Console_Debug = &g_debugConsole;

void TConsole::Output(const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    if (!Runner_Options.headless) {
        va_start(args, format);
        std::vfprintf(stdout, format, args);
        va_end(args);
    }
    // The debugger and the log get at most 4095 bytes of a call, while standard output gets the
    // full text. The argument list must be started again because vfprintf has used it up.
    char line[kLineBufferSize];
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);

    if (Debug_IsConnected()) Debug_AppendOutput(line);

    const RunnerOptions& options = Runner_Options;
    if (m_debugLog) {
        if (options.hasDebugOutputFile) AppendToLog(options.debugOutputFile, line);
    } else {
        if (options.hasOutputFile) AppendToLog(options.outputFile, line);
    }
    std::fflush(stdout);
}

TErrStreamConsole::TErrStreamConsole()
    : m_capacity(kInitialCapacity),
      m_text(static_cast<char*>(MemoryManager::Alloc(kInitialCapacity, "VM_Exec", 0, false))) {
    m_text[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { MemoryManager::Free(m_text); }

void TErrStreamConsole::Output(const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_errStreamBuffer, sizeof(g_errStreamBuffer), format, args);
    va_end(args);
    size_t added = std::strlen(g_errStreamBuffer);
    size_t stored = std::strlen(m_text);
    // The spare 2 bytes cover the terminator. With 102000 bytes stored and 500 added, 102502
    // passes 102400, so the block grows to 103924.
    if (static_cast<int64_t>(added + stored + 2) >= m_capacity) {
        m_capacity += static_cast<int32_t>(added) + 1024;
        m_text = static_cast<char*>(MemoryManager::ReAlloc(m_text, m_capacity, "VM_Exec", 0));
    }
    // Copying one byte more brings the terminator along, which the next strlen needs.
    std::memcpy(m_text + stored, g_errStreamBuffer, added + 1);
}
