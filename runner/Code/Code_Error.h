// Run-time error reporting: every failure of a script, a built-in or the interpreter
// ends here, with the object and event it happened in and the script call stack.
//
// A report is shown in the error dialog (or handed to a connected remote debugger), logged
// on Console_Debug as "ERROR!!! :: %s\n", kept as the last error, and then either lets the
// game go on or ends it. Runtime_Error and VM_Error are always fatal and end the process
// (exit codes 1 and -1) unless the game must return to another game; non-fatal reports
// come from built-ins that go on with a default result unless the user chose Abort.
// Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// One entry of the script call stack; game functions push one on entry and pop it on
// every exit, keeping `line` current (negative when unknown).
struct StackTraceEntry {
    StackTraceEntry* next;
    const char* name;
    int32_t line;
};

extern StackTraceEntry* StackTrace_Head;

// The end of an entry's scope: the head goes back to the entry's next.
inline void StackTrace_Pop(const StackTraceEntry* entry) {
    StackTrace_Head = entry->next;
}

// Pushes an entry for the life of a scope.
class StackTraceScope {
  public:
    explicit StackTraceScope(const char* name, int32_t line = 0)
        : m_entry{StackTrace_Head, name, line} {
        StackTrace_Head = &m_entry;
    }
    ~StackTraceScope() { StackTrace_Pop(&m_entry); }
    StackTraceScope(const StackTraceScope&) = delete;
    StackTraceScope& operator=(const StackTraceScope&) = delete;
    void SetLine(int32_t line) { m_entry.line = line; }

  private:
    StackTraceEntry m_entry;
};

// Quiet mode of the debugger's watch evaluation, and the flag an error sets in it.
extern bool VM_QuietErrors;
extern bool VM_ErrorRaised;

// Error state of the game run.
extern bool Error_Abort;      // an error ended the game: later reports are neither shown nor logged
extern bool Error_Occurred;   // a report was shown (error_occurred; scripts may reset it)
extern RefString* Error_Last; // the newest report text (error_last), null before the first
extern bool Error_ShowDialogs;      // error dialogs on (the watch evaluation turns them off);
                                    // -noerrors turns them off too
extern bool Error_EveryErrorAborts; // the game's option that makes every error fatal

// A fatal run-time error (printf-style, cut to 1023 characters): in quiet mode only sets
// VM_ErrorRaised; otherwise reports, then exits the process with code 1, or ends the game
// through the game-end hook and returns when the game must return to another game.
void Runtime_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The one limit on the strings that code builds (concatenation, repetition, string_insert,
// string_replace and the rest): true when a result of `bytes` bytes may be made; otherwise
// reports "OPERATION: the result would be N bytes long, more than the M a string may hold"
// through Runtime_Error and gives false, and the caller makes no string of that size.
bool Runtime_StringFits(const char* operation, uint64_t bytes);

struct VMFrame;
// The interpreter's fatal error: as Runtime_Error, but in quiet mode it also stops the
// frame's code, and the process exit code is -1.
void VM_Error(VMFrame* frame, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Builds the report of `message` (null counts as empty) naming the event and the call
// stack, and unless the game was already aborted hands it to RuntimeError_Show.
void RuntimeError_Report(const char* message, bool fatal);

// Shows (unless headless or dialogs are off), clears input, keeps and logs a report text;
// a fatal one (or one the user aborts) sets Error_Abort, requests the end of the game
// (New_Room -400) and posts the quit message.
void RuntimeError_Show(const char* text, bool fatal);

// Runs the error dialog on `text`, with the Ignore button when `offerIgnore`; true when
// the user chose Abort. With a remote debugger connected the text goes to the debugger and
// the game waits in its pause loop instead (false). False when no dialog can be shown.
bool ErrorDialog_Show(const char* text, bool offerIgnore);
// Runs the prepared dialog; its end code: 1 Abort, 0 Ignore, -1 when none could be shown.
int ErrorDialog_Run();

// "Create Event", " Step Event2", "Keyboard Event for A-key Key", "Async Event: HTTP", ...
// In a static 512-byte buffer that the next call overwrites.
const char* EventName_Describe(int32_t type, int32_t number);
// Names of key codes, mouse events, other events and asynchronous events; "<unknown>"
// for numbers without a name. A formatted name lives in a static buffer of its family.
const char* EventName_Key(int32_t code);
const char* EventName_Mouse(int32_t number);
const char* EventName_Other(int32_t number);
const char* EventName_Async(int32_t number);
