// Run-time error reporting: every failure of a script, a built-in or the interpreter
// ends here, with the object and event it happened in and the script call stack.
#pragma once

#include <cstdint>

// One entry of the script call stack; game functions push one on entry and pop it on
// every exit, keeping `line` current (negative when unknown).
struct StackTraceEntry {
    StackTraceEntry* next;
    const char* name;
    int32_t line;
};

extern StackTraceEntry* StackTrace_Head;

// Pushes an entry for the life of a scope.
class StackTraceScope {
public:
    explicit StackTraceScope(const char* name, int32_t line = 0)
        : m_entry{StackTrace_Head, name, line} {
        StackTrace_Head = &m_entry;
    }
    ~StackTraceScope() { StackTrace_Head = m_entry.next; }
    StackTraceScope(const StackTraceScope&) = delete;
    StackTraceScope& operator=(const StackTraceScope&) = delete;
    void SetLine(int32_t line) { m_entry.line = line; }

private:
    StackTraceEntry m_entry;
};

// Quiet mode of the debugger's watch evaluation, and the flag an error sets in it.
extern bool VM_QuietErrors;
extern bool VM_ErrorRaised;

// A fatal run-time error (printf-style, cut to 1023 characters): reports, then exits
// the process with code 1 (or ends the game when it must return to another game).
void Runtime_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Builds the report of `message` and shows and logs it; a non-fatal report lets the
// caller continue with its default result.
void RuntimeError_Report(const char* message, bool fatal);
