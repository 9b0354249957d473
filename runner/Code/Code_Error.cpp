#include "Code/Code_Error.h"

#include "Code/Code_Console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Minimal reporting: the full report layout, dialogs and game-end handling are built
// on top of this.

StackTraceEntry* StackTrace_Head = nullptr;
bool VM_QuietErrors = false;
bool VM_ErrorRaised = false;

void RuntimeError_Report(const char* message, bool fatal) {
    Console_Debug->Output("ERROR!!! :: %s\n", message != nullptr ? message : "");
}

void Runtime_Error(const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (VM_QuietErrors) {
        VM_ErrorRaised = true;
        return;
    }
    RuntimeError_Report(message, true);
    std::fflush(stdout);
    std::exit(1);
}
