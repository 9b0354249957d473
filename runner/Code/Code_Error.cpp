/*
 * Turns a failure into a text report and decides whether the game goes on. Runtime_Error and
 * VM_Error format a message and pass it to RuntimeError_Report, which adds the current event, the
 * code position and the call stack. RuntimeError_Show then displays, stores and logs the text, and
 * ErrorDialog_Show and ErrorDialog_Run ask the user. Once Error_Abort is set, later reports are
 * dropped. The name functions and the heading use static buffers, so a returned name must be used
 * or copied before the next call that fills the same buffer.
 */
#include "Code/Code_Error.h"

#include "Code/Code_Console.h"
#include "Code/Code_ErrorContext.h"
#include "Debug/Debug_Remote.h"
#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_Main.h"
#include "Platform/MemoryManager.h"
#include "host/display/message_box.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// Newest entry first. The entries belong to the scopes that pushed them, so the list frees nothing
// and each scope must pop in reverse order.
StackTraceEntry* StackTrace_Head = nullptr;
bool VM_QuietErrors = false;
// Raised by PrepareFatal and not lowered there, so it must be cleared before an evaluation if it
// is to tell about that evaluation.
bool VM_ErrorRaised = false;

bool Error_Abort = false;
bool Error_Occurred = false;
// Owns one reference, which RuntimeError_Show gives up when the next report replaces it.
RefString* Error_Last = nullptr;
bool Error_ShowDialogs = true;
bool Error_EveryErrorAborts = false;

namespace {

constexpr int kMessageSize = 1024;  // Runtime_Error's formatted message
constexpr int kHeadingSize = 32768; // the report's heading
constexpr int kDescribeSize = 512;  // EventName_Describe's buffer
constexpr int kNameSize = 64;       // a formatted name of one family

const char kNumberSignLine[] =
    "############################################################################################"
    "\n";
const char kHyphenLine[] =
    "--------------------------------------------------------------------------------------------"
    "\n";
static_assert(sizeof(kNumberSignLine) == 94 && sizeof(kHyphenLine) == 94, "92 signs, \\n, NUL");

// The error dialog: its text (dropped by Clear) and whether Ignore is offered.
struct ErrorDialogState {
    std::string text;
    // Kept apart from `text` so that Copy after Clear leaves the clipboard as it was.
    bool hasText = false;
    bool offerIgnore = false;
};
ErrorDialogState g_dialog;

// The dialog's buttons and the end codes of the two that close it.
constexpr int kButtonAbort = 3;
constexpr int kButtonIgnore = 4;
constexpr int kButtonCopy = 1063;
constexpr int kButtonClear = 1064;
constexpr int kEndAbort = 1;
constexpr int kEndIgnore = 0;
// ErrorDialog_Show tests for kEndAbort alone, so a dialog that could not be shown counts as not
// aborted.
constexpr int kEndFailed = -1;

// Hooks start null and may stay so; a hook that takes arguments or gives a result is tested where
// it is called.
void CallHook(void (*hook)()) {
    if (hook != nullptr) hook();
}

const char* ObjectName(int32_t index) {
    return ErrorContext_Hooks.objectName != nullptr ? ErrorContext_Hooks.objectName(index)
                                                    : "<undefined>";
}

const char* TimelineName(int32_t index) {
    return ErrorContext_Hooks.timelineName != nullptr ? ErrorContext_Hooks.timelineName(index)
                                                      : "<undefined>";
}

// The number formed by the decimal digits that end `name`; 0 when it ends in none.
int32_t TrailingNumber(const std::string& name) {
    // Walks back from the end over the digits, so only the last run counts: "a12_7" gives 7, and
    // "a12_" gives 0.
    size_t first = name.size();
    while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9')
        --first;
    if (first == name.size()) return 0;
    return static_cast<int32_t>(std::strtol(name.c_str() + first, nullptr, 10));
}

// The message laid out for the dialog: a rule of underscores, then the lines joined with
// "\r\n". A CR or LF ends a line; one that directly follows another belongs to the same
// break; a tab becomes 7 spaces. Sized from the text, so no message can overflow it.
std::string DialogText(const char* message) {
    std::string out = "\r\n";
    out.append(43, '_');
    out += "\r\n";
    for (const char* p = message; *p != '\0'; ++p) {
        char c = *p;
        if (c == '\r' || c == '\n') {
            // The first test keeps p[-1] from reading before the message. "a\r\n\r\nb" gives one
            // break between a and b: the CR writes it and the three characters after it are
            // skipped, so blank lines vanish.
            if (p != message && (p[-1] == '\r' || p[-1] == '\n')) continue;
            out += "\r\n";
        } else if (c == '\t') {
            out.append(7, ' ');
        } else {
            out += c;
        }
    }
    return out;
}

// Formats into Runtime_Error's message buffer and answers whether the error must be
// reported (false in quiet mode, which only raises VM_ErrorRaised).
bool PrepareFatal(char (&message)[kMessageSize], const char* format, va_list args) {
    // This uses up `args` even in quiet mode; the caller must call va_end on both paths and not
    // read the list again.
    std::vsnprintf(message, sizeof(message), format, args);
    if (!VM_QuietErrors) return true;
    VM_ErrorRaised = true;
    return false;
}

// After a fatal report: a game that must return to another game ends in order and the
// caller goes on; otherwise the process ends at once, with the output flushed: the audio
// threads may still be running, and the program's static objects are not torn down under
// them.
void EndAfterFatal(int exitCode) {
    // Because this branch returns, code that calls Runtime_Error must be ready to carry on after a
    // fatal error.
    if (Runner_ReturnToGame) {
        CallHook(ErrorContext_Hooks.gameEnd);
        return;
    }
    Runner_ExitProcess(exitCode);
}

// Named numbers of one family: numbers first..last take `format` formatted with
// (number - bias); a format without a conversion is the name itself. Ascending, disjoint.
struct NameRange {
    // Both ends are inclusive. With {112, 123, "F%d", 111}, key 112 prints as "F1" and 123 as
    // "F12".
    int32_t first;
    int32_t last;
    const char* format;
    int32_t bias;
};

// The "%c-key" rows have bias 0, so the code itself is printed as a character: 65 gives "A-key"
// and 48 gives "0-key".
const NameRange kKeyNames[] = {
    {0, 0, "<no key>", 0},     {1, 1, "<any key>", 0},     {8, 8, "<Backspace>", 0},
    {9, 9, "<Tab>", 0},        {13, 13, "<Enter>", 0},     {16, 16, "<Shift>", 0},
    {17, 17, "<Ctrl>", 0},     {18, 18, "<Alt>", 0},       {27, 27, "<Escape>", 0},
    {32, 32, "<Space>", 0},    {33, 33, "<Page Up>", 0},   {34, 34, "<Page Down>", 0},
    {35, 35, "<End>", 0},      {36, 36, "<Home>", 0},      {37, 37, "<Left>", 0},
    {38, 38, "<Up>", 0},       {39, 39, "<Right>", 0},     {40, 40, "<Down>", 0},
    {45, 45, "<Insert>", 0},   {46, 46, "<Delete>", 0},    {48, 57, "%c-key", 0},
    {65, 90, "%c-key", 0},     {96, 105, "Keypad-%d", 96}, {106, 106, "Keypad *", 0},
    {107, 107, "Keypad +", 0}, {109, 109, "Keypad -", 0},  {110, 110, "Keypad .", 0},
    {111, 111, "Keypad /", 0}, {112, 123, "F%d", 111},
};

// Gaps such as 12 to 15 and 20 have no row and come out as "<unknown>". Button 21 less its bias of
// 20 is "Joystick 1 Button 1".
const NameRange kMouseNames[] = {
    {0, 0, "Left Button", 0},
    {1, 1, "Right Button", 0},
    {2, 2, "Middle Button", 0},
    {3, 3, "No Button", 0},
    {4, 4, "Left Pressed", 0},
    {5, 5, "Right Pressed", 0},
    {6, 6, "Middle Pressed", 0},
    {7, 7, "Left Released", 0},
    {8, 8, "Right Released", 0},
    {9, 9, "Middle Released", 0},
    {10, 10, "Mouse Enter", 0},
    {11, 11, "Mouse Leave", 0},
    {16, 16, "Joystick 1 Left", 0},
    {17, 17, "Joystick 1 Right", 0},
    {18, 18, "Joystick 1 Up", 0},
    {19, 19, "Joystick 1 Down", 0},
    {21, 28, "Joystick 1 Button %d", 20},
    {31, 31, "Joystick 2 Left", 0},
    {32, 32, "Joystick 2 Right", 0},
    {33, 33, "Joystick 2 Up", 0},
    {34, 34, "Joystick 2 Down", 0},
    {36, 43, "Joystick 2 Button %d", 35},
    {50, 50, "Glob Left Button", 0},
    {51, 51, "Glob Right Button", 0},
    {52, 52, "Glob Middle Button", 0},
    {53, 53, "Glob Left Pressed", 0},
    {54, 54, "Glob Right Pressed", 0},
    {55, 55, "Glob Middle Pressed", 0},
    {56, 56, "Glob Left Released", 0},
    {57, 57, "Glob Right Released", 0},
    {58, 58, "Glob Middle Released", 0},
    {60, 60, "Mouse Wheel Up", 0},
    {61, 61, "Mouse Wheel Down", 0},
};

// The numbered families here count from 0: 10 is "User Defined 0" and 47 is "Outside View 7".
const NameRange kOtherNames[] = {
    {0, 0, "Outside Room", 0},       {1, 1, "Intersect Boundary", 0},
    {2, 2, "Game Start", 0},         {3, 3, "Game End", 0},
    {4, 4, "Room Start", 0},         {5, 5, "Room End", 0},
    {6, 6, "No More Lives", 0},      {7, 7, "Animation End", 0},
    {8, 8, "End Of Path", 0},        {9, 9, "No More Health", 0},
    {10, 25, "User Defined %d", 10}, {30, 30, "Close Button", 0},
    {40, 47, "Outside View %d", 40}, {50, 57, "Boundary View %d", 50},
    {58, 58, "Animation Update", 0},
};

const NameRange kAsyncNames[] = {
    {60, 60, "Image Loaded", 0}, {61, 61, "Sound Loaded", 0},    {62, 62, "HTTP", 0},
    {63, 63, "Dialog", 0},       {67, 67, "Cloud", 0},           {68, 68, "Networking", 0},
    {69, 69, "Steam", 0},        {70, 70, "Social", 0},          {71, 71, "Push", 0},
    {72, 72, "Save-Load", 0},    {73, 73, "Audio Recording", 0}, {74, 74, "Audio Playback", 0},
    {75, 75, "System Event", 0},
};

// Taking both arrays by reference keeps their sizes: N bounds the loop and sizeof(buffer) is the
// real 64 bytes, not the size of a pointer.
template <size_t N>
const char* LookUpName(const NameRange (&table)[N], int32_t number, char (&buffer)[kNameSize]) {
    for (const NameRange& range : table) {
        if (number < range.first || number > range.last) continue;
        // A fixed name is returned as the literal itself, so the buffer is written only for a
        // numbered name. Each format with a conversion must take exactly one int.
        if (std::strchr(range.format, '%') == nullptr) return range.format;
        std::snprintf(buffer, sizeof(buffer), range.format, number - range.bias);
        return buffer;
    }
    return "<unknown>";
}

// Type 7 names other events below 60 and asynchronous events from 60 on.
const char* OtherEventDescription(int32_t number) {
    // Must not be the buffer of EventName_Describe, which prints this text into its own: source
    // and target of snprintf may not overlap.
    static char buffer[kDescribeSize];
    if (number < 60)
        std::snprintf(buffer, sizeof(buffer), "Other Event: %s", EventName_Other(number));
    else
        std::snprintf(buffer, sizeof(buffer), "Async Event: %s", EventName_Async(number));
    return buffer;
}

// Descriptions by event type (the index): `format` takes the name that `name` gives for
// the event number, or the number itself when `name` is null.
struct EventDescription {
    // Must hold %s when `name` is set and at most one %d when it is null. Rows without a
    // conversion still get the number, which snprintf ignores.
    const char* format;
    const char* (*name)(int32_t number);
};

// The position of a row is its event type, so rows cannot be reordered. Type 4 passes its event
// number to ObjectName as an object index, and type 7 gets its whole text from
// OtherEventDescription.
const EventDescription kEventDescriptions[] = {
    {"Create Event", nullptr},
    {"Destroy Event", nullptr},
    {"Alarm Event for alarm %d", nullptr},
    {" Step Event%d", nullptr},
    {" Step Event%s", ObjectName},
    {"Keyboard Event for %s Key", EventName_Key},
    {"Mouse Event for %s", EventName_Mouse},
    {"%s", OtherEventDescription},
    {"Draw Event", nullptr},
    {"Key Press Event for %s Key", EventName_Key},
    {"Key Release Event for %s Key", EventName_Key},
};

} // namespace

// Returns to the caller in quiet mode and when the game must return to another game. The message
// is formatted before either is decided, so the arguments must be valid even in quiet mode.
void Runtime_Error(const char* format, ...) {
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    bool report = PrepareFatal(message, format, args);
    va_end(args);
    if (!report) return;
    RuntimeError_Report(message, true);
    EndAfterFatal(1);
}

// A size equal to the limit still fits. Runtime_Error may return, so the false result has to be
// obeyed by the caller.
bool Runtime_StringFits(const char* operation, uint64_t bytes) {
    if (bytes <= MemoryManager::kMaxScriptRequest) return true;
    Runtime_Error("%s: the result would be %llu bytes long, more than the %zu a string may hold",
                  operation, static_cast<unsigned long long>(bytes),
                  MemoryManager::kMaxScriptRequest);
    return false;
}

// On each path that returns, the frame is stopped if there is one and the hook is set; a null
// frame is allowed.
void VM_Error(VMFrame* frame, const char* format, ...) {
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    bool report = PrepareFatal(message, format, args);
    va_end(args);
    if (!report) {
        if (ErrorContext_Hooks.stopFrame != nullptr && frame != nullptr)
            ErrorContext_Hooks.stopFrame(frame);
        return;
    }
    RuntimeError_Report(message, true);
    EndAfterFatal(-1);
    // The game ended in order and the caller goes on: the code that failed runs no further.
    if (ErrorContext_Hooks.stopFrame != nullptr && frame != nullptr)
        ErrorContext_Hooks.stopFrame(frame);
}

// Reads event_type, event_number and event_object as they stand, so it must run while the failing
// event is still the current one.
void RuntimeError_Report(const char* message, bool fatal) {
    if (message == nullptr) message = "";
    const char* prefix = fatal ? "FATAL " : "";

    // Filled only when the hook answers true, so each read of it below is guarded by
    // `interpreted`.
    ErrorCodePosition position;
    bool interpreted =
        ErrorContext_Hooks.codePosition != nullptr && ErrorContext_Hooks.codePosition(&position);
    // Stays 1 unless the directive name starts with "vtl_Object", which rfind at position 0 tests.
    // A name ending in "_4" then gives action 4, and one without final digits gives 0.
    int32_t action = 1;
    if (interpreted && position.hasLineTable && position.directiveName.rfind("vtl_Object", 0) == 0)
        action = TrailingNumber(position.directiveName);

    TErrStreamConsole callStack;
    callStack.Output("%s", kHyphenLine);
    for (const StackTraceEntry* entry = StackTrace_Head; entry != nullptr; entry = entry->next) {
        const char* name = entry->name != nullptr ? entry->name : "";
        if (entry->line >= 0)
            callStack.Output("called from - %s (line %d)\n", name, entry->line);
        else
            callStack.Output("called from - %s\n", name);
    }

    // Static, so its 32768 bytes stay off the stack; snprintf cuts a longer heading and the next
    // report overwrites it.
    static char heading[kHeadingSize];
    // Event type -1 selects the shader layout, where stage 0 is the vertex shader and any other
    // value the fragment shader. It names no event or object.
    if (event_type == -1) {
        const char* start = Shader_ErrorStage == 0
                                ? "FATAL ERROR in Vertex Shader compilation\n\nShaderName: "
                                : "FATAL ERROR in Fragment Shader compilation\n\nShaderName: ";
        std::snprintf(heading, sizeof(heading), "%s%s\n\n\n%s\n", start,
                      Shader_ErrorName != nullptr ? Shader_ErrorName : "", message);
    } else if (event_type == 100000) {
        // For this event type event_number is the time step and event_object is an index for
        // TimelineName, not for ObjectName.
        std::snprintf(heading, sizeof(heading),
                      "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s",
                      prefix, action, event_number, TimelineName(event_object), message);
    } else {
        // The description and the object name both live in static buffers: copy one.
        std::string description = EventName_Describe(event_type, event_number);
        // For type 4 the description has already used ObjectName for the other object, and this
        // call asks for a second name.
        std::snprintf(heading, sizeof(heading),
                      "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix, action,
                      description.c_str(), ObjectName(event_object), message);
    }

    TErrStreamConsole report;
    report.Output("%s", kNumberSignLine);
    // Passed through "%s" so that a percent sign in the message is printed and not taken as a
    // conversion.
    report.Output("%s\n", heading);
    if (interpreted) {
        const char* codeName = position.codeName != nullptr ? position.codeName : "";
        if (position.hasLineTable) {
            // Code without a directive name is reported under its code name, still with line and
            // source text.
            const char* name =
                position.directiveName.empty() ? codeName : position.directiveName.c_str();
            report.Output(" at %s (line %d) - %s\n", name, position.line,
                          position.sourceLine.c_str());
        } else {
            report.Output("at %s\n", codeName);
        }
    }
    report.Output("%s", kNumberSignLine);
    report.Output("%s", callStack.Text());

    if (!Error_Abort) RuntimeError_Show(report.Text(), fatal);
}

// Checks Error_Abort itself because it can also be called without RuntimeError_Report.
void RuntimeError_Show(const char* text, bool fatal) {
    if (Error_Abort) return;
    if (text == nullptr) text = "";
    // Must come before the dialog, since `fatal` decides whether Ignore is offered.
    if (Error_EveryErrorAborts) fatal = true;
    if (!Runner_Options.headless) {
        CallHook(ErrorContext_Hooks.graphicsResetIfPending);
        if (Error_ShowDialogs && !Runner_Options.noErrors) {
            // The answer can only make a report fatal; Ignore, a failed dialog or a debugger
            // session never softens one that was fatal already.
            bool aborted = ErrorDialog_Show(text, !fatal);
            if (aborted) fatal = true;
        }
    }
    // Comes after the dialog, so input made while it was open is cleared as well.
    CallHook(ErrorContext_Hooks.ioClear);
    // The old text is given up before `text` is read again, so `text` must not point into
    // Error_Last.
    RefString_ReleasePtr(Error_Last);
    Error_Last = RefString_New(text);
    // Quiet mode leaves out only this log line; the text is still stored and the flags are still
    // set.
    if (!VM_QuietErrors) Console_Debug->Output("ERROR!!! :: %s\n", text);
    Error_Occurred = true;
    if (fatal) {
        // Set last, so this report is handled in full and the ones after it are turned away at the
        // top.
        Error_Abort = true;
        New_Room = -400;
        CallHook(ErrorContext_Hooks.postQuit);
    }
}

bool ErrorDialog_Show(const char* text, bool offerIgnore) {
    if (text == nullptr) text = "";
    if (Debug_IsConnected()) {
        // `text` stays the caller's and must remain valid through the pause loop; the null call
        // afterwards withdraws it.
        if (ErrorContext_Hooks.debugSetPendingMessage != nullptr)
            ErrorContext_Hooks.debugSetPendingMessage(text);
        if (ErrorContext_Hooks.debugPauseLoop != nullptr) ErrorContext_Hooks.debugPauseLoop();
        if (ErrorContext_Hooks.debugSetPendingMessage != nullptr)
            ErrorContext_Hooks.debugSetPendingMessage(nullptr);
        return false;
    }
    // All three fields must be set before ErrorDialog_Run, which takes its text and buttons from
    // them.
    g_dialog.text = DialogText(text);
    g_dialog.hasText = true;
    g_dialog.offerIgnore = offerIgnore;
    return ErrorDialog_Run() == kEndAbort;
}

// Without a display it returns at once, before the wait of two rounds of 100 ms in which pending
// messages are pumped.
int ErrorDialog_Run() {
    const MessageBoxBackend* box = MessageBox_Backend();
    if (!box->hasDisplay()) return kEndFailed;
    for (int i = 0; i < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        CallHook(ErrorContext_Hooks.pumpMessages);
    }
    // Room for the largest set: four buttons with Ignore, three without. `count` tells the box how
    // many are filled.
    MessageBoxButton buttons[4];
    int count = 0;
    buttons[count++] = {kButtonAbort, "Abort"};
    if (g_dialog.offerIgnore) buttons[count++] = {kButtonIgnore, "Ignore"};
    buttons[count++] = {kButtonCopy, "Copy"};
    buttons[count++] = {kButtonClear, "Clear"};
    // A copy of its own, because after Clear the box shows a single space while the stored text is
    // empty.
    std::string shown = g_dialog.text;
    // The box closes on each button, so Copy and Clear go round and open it again. A failed box
    // must leave the loop, or it would be retried without end.
    for (;;) {
        switch (box->show("Code Error", shown.c_str(), buttons, count)) {
        case kButtonAbort:
            return kEndAbort;
        case kButtonIgnore:
            return kEndIgnore;
        case kButtonCopy:
            if (g_dialog.hasText) box->setClipboardText(g_dialog.text.c_str());
            break;
        case kButtonClear:
            g_dialog.text.clear();
            g_dialog.hasText = false;
            shown.assign(1, ' ');
            break;
        case kMessageBoxFailed:
            return kEndFailed;
        default:
            break; // closed without a button: the dialog stays until Abort or Ignore
        }
    }
}

const char* EventName_Describe(int32_t type, int32_t number) {
    static char buffer[kDescribeSize];
    // Taken from the table, so a new row widens the accepted range by itself; now types 0 to 10
    // are known.
    constexpr int32_t kTypes = sizeof(kEventDescriptions) / sizeof(kEventDescriptions[0]);
    if (type < 0 || type >= kTypes) return std::strcpy(buffer, "<Unknown Event>");
    const EventDescription& row = kEventDescriptions[type];
    // The name function writes to a different buffer than this one. Type 9 with number 65 gives
    // "Key Press Event for A-key Key".
    if (row.name != nullptr)
        std::snprintf(buffer, sizeof(buffer), row.format, row.name(number));
    else
        std::snprintf(buffer, sizeof(buffer), row.format, number);
    return buffer;
}

// Code 65 is formatted into the buffer, while 13 returns the literal "<Enter>" and leaves the
// buffer alone.
const char* EventName_Key(int32_t code) {
    static char buffer[kNameSize];
    return LookUpName(kKeyNames, code, buffer);
}

const char* EventName_Mouse(int32_t number) {
    static char buffer[kNameSize];
    return LookUpName(kMouseNames, number, buffer);
}

const char* EventName_Other(int32_t number) {
    static char buffer[kNameSize];
    return LookUpName(kOtherNames, number, buffer);
}

// Expects the full event number, without 60 taken off: 62 is "HTTP", while 2 is "<unknown>".
const char* EventName_Async(int32_t number) {
    static char buffer[kNameSize];
    return LookUpName(kAsyncNames, number, buffer);
}
