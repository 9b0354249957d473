/*
 * Checks the path of a run-time error: naming the event, composing the report, logging it to
 * Console_Debug, keeping it in Error_Last, showing a dialog, and then ending the game or going on.
 * The tests with the fixture swap in a scripted message box, counting hooks and an in-memory log.
 * These are globals, so SetUp installs them and TearDown takes them out. Errors that may end the
 * process run in a child instead, where the exit code and the output tell the result.
 */
#include "Code/Code_Error.h"

#include "Code/Code_Console.h"
#include "Code/Code_ErrorContext.h"
#include "Debug/Debug_Remote.h"
#include "Linux/Linux_CommandLine.h"
#include "core/ErrorTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The 92-character rulers of a report, with their line ends. Signs enclose the heading and
// message, and hyphens come before the list of callers.
const std::string kSigns = std::string(92, '#') + "\n";
const std::string kHyphens = std::string(92, '-') + "\n";

// A message box that answers from a script and records what it was shown.
struct ScriptedBox {
    std::vector<int> answers; // button ids, kMessageBoxClosed or kMessageBoxFailed
    size_t next = 0;
    std::vector<std::string> captions, texts;
    std::vector<std::vector<int>> buttons;
    std::vector<std::string> clipboard;
};
// The back end consists of plain functions without a context argument, so they reach the current
// script through this pointer. It is valid just while the fixture that owns the box is alive.
ScriptedBox* g_box = nullptr;

bool ScriptedHasDisplay() {
    return true;
}

// Records what the dialog offers, then hands out the next scripted answer. When the answers run
// out it returns kMessageBoxFailed, which ends a dialog that Copy or Clear would otherwise keep
// reopening.
int ScriptedShow(const char* caption, const char* text, const MessageBoxButton* buttons,
                 int count) {
    g_box->captions.emplace_back(caption);
    g_box->texts.emplace_back(text);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(buttons[i].id);
    g_box->buttons.push_back(ids);
    return g_box->next < g_box->answers.size() ? g_box->answers[g_box->next++] : kMessageBoxFailed;
}

bool ScriptedSetClipboard(const char* text) {
    g_box->clipboard.emplace_back(text);
    return true;
}

const MessageBoxBackend kScriptedBackend = {"scripted", ScriptedHasDisplay, ScriptedShow,
                                            ScriptedSetClipboard};

int g_postQuits = 0, g_ioClears = 0, g_pumps = 0, g_resets = 0, g_gameEnds = 0, g_pauses = 0;
std::vector<std::string> g_pending;

const char* NameObject(int32_t index) {
    return index == 5 ? "oPlayer" : "<undefined>";
}
const char* NameTimeline(int32_t index) {
    return index == 2 ? "tlIntro" : "<undefined>";
}

// Starts from empty hooks, so one that is not set here stays unset even if an earlier test
// installed it. SetUp calls this for the fixture; tests that run in a child without the fixture
// call it inside the child when they need names or counts.
void InstallCountingHooks() {
    g_postQuits = g_ioClears = g_pumps = g_resets = g_gameEnds = g_pauses = 0;
    g_pending.clear();
    ErrorContext_Hooks = {};
    ErrorContext_Hooks.objectName = NameObject;
    ErrorContext_Hooks.timelineName = NameTimeline;
    ErrorContext_Hooks.postQuit = [] { ++g_postQuits; };
    ErrorContext_Hooks.ioClear = [] { ++g_ioClears; };
    ErrorContext_Hooks.pumpMessages = [] { ++g_pumps; };
    ErrorContext_Hooks.graphicsResetIfPending = [] { ++g_resets; };
    ErrorContext_Hooks.gameEnd = [] {
        ++g_gameEnds;
        // Printed as well as counted, because the parent cannot see a child's counters but does
        // capture its output.
        std::printf("[game end]");
    };
    ErrorContext_Hooks.debugSetPendingMessage = [](const char* text) {
        // A null text withdraws the pending message. It is recorded as a marker because a
        // std::string cannot be built from null.
        g_pending.emplace_back(text != nullptr ? text : "<cleared>");
    };
    // The comma operator counts the call and returns 0, so a test does not wait in the pause.
    ErrorContext_Hooks.debugPauseLoop = [] { return ++g_pauses, 0; };
}

// In-process error state: the debug console is captured, hooks count their calls, and
// everything goes back to its start state afterwards.
class ErrorReport : public ::testing::Test {
  protected:
    void SetUp() override {
        // Kept so that TearDown can put it back before m_log, a member of this fixture, is
        // destroyed.
        m_savedConsole = Console_Debug;
        Console_Debug = &m_log;
        InstallCountingHooks();
        g_box = &m_box;
        MessageBox_SetBackend(&kScriptedBackend);
        // Type 3, number 0 and object 5 give reports the heading of Step Event0 for oPlayer unless
        // a test changes them.
        event_type = 3;
        event_number = 0;
        event_object = 5;
    }
    void TearDown() override {
        Console_Debug = m_savedConsole;
        ErrorContext_Hooks = {};
        MessageBox_SetBackend(nullptr);
        g_box = nullptr;
        Runner_Options = RunnerOptions{};
        Debug_SetConnected(false);
        // Error_Abort has to be cleared, because once set it silences later reports in the same
        // process. VM_QuietErrors, VM_ErrorRaised and the shader globals are not reset here, so a
        // test that sets them has to do it.
        Error_Abort = Error_Occurred = Error_EveryErrorAborts = false;
        Error_ShowDialogs = true;
        Error_Last = RefString_ReleasePtr(Error_Last);
        New_Room = -1;
        event_type = event_number = event_object = 0;
    }
    std::string Log() const { return m_log.Text(); }

    ScriptedBox m_box;

  private:
    TErrStreamConsole m_log;
    tagIConsole* m_savedConsole = nullptr;
};

TEST(EventNames, DescriptionsByEventType) {
    // There is no fixture here, so the hooks are cleared before and after. Type 4 needs
    // objectName, since its number is an object index.
    ErrorContext_Hooks = {};
    ErrorContext_Hooks.objectName = NameObject;
    // The number is read according to the type: type 7 with 12 is user event 12 - 10 = 2, and type
    // 10 with 100 is keypad key 100 - 96 = 4. Type 7 covers two families, with 59 still under
    // Other and 62 under Async. Type 100000 has no description here, although a report gives it a
    // time line heading.
    struct Case {
        int32_t type, number;
        const char* text;
    } cases[] = {
        {0, 0, "Create Event"},
        {1, 4, "Destroy Event"},
        {2, 3, "Alarm Event for alarm 3"},
        {3, 0, " Step Event0"},
        {3, 2, " Step Event2"},
        {4, 5, " Step EventoPlayer"},
        {4, 9, " Step Event<undefined>"},
        {5, 65, "Keyboard Event for A-key Key"},
        {6, 10, "Mouse Event for Mouse Enter"},
        {7, 12, "Other Event: User Defined 2"},
        {7, 59, "Other Event: <unknown>"},
        {7, 62, "Async Event: HTTP"},
        {7, 64, "Async Event: <unknown>"},
        {8, 64, "Draw Event"},
        {9, 112, "Key Press Event for F1 Key"},
        {10, 100, "Key Release Event for Keypad-4 Key"},
        {11, 0, "<Unknown Event>"},
        {-1, 0, "<Unknown Event>"},
        {100000, 3, "<Unknown Event>"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(EventName_Describe(c.type, c.number), c.text);
    ErrorContext_Hooks = {};
}

TEST(EventNames, NameFamilies) {
    // The cases sit on the edges of numbered ranges and in the gaps beside them. Joystick 1
    // buttons 1 and 8 are 21 and 28, for instance, while 20 is unknown, and 105 is the last keypad
    // digit, 105 - 96 = 9.
    struct Case {
        const char* (*family)(int32_t);
        int32_t number;
        const char* text;
    } cases[] = {
        {EventName_Key, 0, "<no key>"},
        {EventName_Key, 1, "<any key>"},
        {EventName_Key, 13, "<Enter>"},
        {EventName_Key, 33, "<Page Up>"},
        {EventName_Key, 46, "<Delete>"},
        {EventName_Key, 48, "0-key"},
        {EventName_Key, 57, "9-key"},
        {EventName_Key, 65, "A-key"},
        {EventName_Key, 90, "Z-key"},
        {EventName_Key, 91, "<unknown>"},
        {EventName_Key, 96, "Keypad-0"},
        {EventName_Key, 105, "Keypad-9"},
        {EventName_Key, 106, "Keypad *"},
        {EventName_Key, 108, "<unknown>"},
        {EventName_Key, 111, "Keypad /"},
        {EventName_Key, 123, "F12"},
        {EventName_Key, 124, "<unknown>"},
        {EventName_Key, -1, "<unknown>"},
        {EventName_Mouse, 3, "No Button"},
        {EventName_Mouse, 12, "<unknown>"},
        {EventName_Mouse, 20, "<unknown>"},
        {EventName_Mouse, 21, "Joystick 1 Button 1"},
        {EventName_Mouse, 28, "Joystick 1 Button 8"},
        {EventName_Mouse, 34, "Joystick 2 Down"},
        {EventName_Mouse, 36, "Joystick 2 Button 1"},
        {EventName_Mouse, 43, "Joystick 2 Button 8"},
        {EventName_Mouse, 58, "Glob Middle Released"},
        {EventName_Mouse, 59, "<unknown>"},
        {EventName_Mouse, 61, "Mouse Wheel Down"},
        {EventName_Other, 9, "No More Health"},
        {EventName_Other, 10, "User Defined 0"},
        {EventName_Other, 25, "User Defined 15"},
        {EventName_Other, 26, "<unknown>"},
        {EventName_Other, 30, "Close Button"},
        {EventName_Other, 40, "Outside View 0"},
        {EventName_Other, 47, "Outside View 7"},
        {EventName_Other, 57, "Boundary View 7"},
        {EventName_Other, 58, "Animation Update"},
        {EventName_Async, 59, "<unknown>"},
        {EventName_Async, 60, "Image Loaded"},
        {EventName_Async, 63, "Dialog"},
        {EventName_Async, 64, "<unknown>"},
        {EventName_Async, 65, "<unknown>"},
        {EventName_Async, 66, "<unknown>"},
        {EventName_Async, 72, "Save-Load"},
        {EventName_Async, 75, "System Event"},
        {EventName_Async, 76, "<unknown>"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.family(c.number), c.text) << c.number;
}

TEST_F(ErrorReport, NonFatalReportInAStepEventIsLaidOutAndTheGameGoesOn) {
    // A scope stays on the call stack for its lifetime, and the report lists the innermost first.
    // A line of -1 leaves out the line number, as the entry for vtl_Script_approach shows.
    StackTraceScope outer("vtl_Object_oPlayer_Step_0", 12);
    StackTraceScope inner("vtl_Script_approach", -1);
    m_box.answers = {4}; // Ignore
    RuntimeError_Report("Cannot apply sqrt to negative number.", false);

    const std::string report = kSigns +
                               "ERROR in\naction number 1\nof  Step Event0\nfor object oPlayer:\n"
                               "\n\nCannot apply sqrt to negative number.\n" +
                               kSigns + kHyphens + "called from - vtl_Script_approach\n" +
                               "called from - vtl_Object_oPlayer_Step_0 (line 12)\n";
    EXPECT_EQ(Log(), "ERROR!!! :: " + report + "\n");
    ASSERT_NE(Error_Last, nullptr);
    EXPECT_EQ(std::string(Error_Last->text), report);
    EXPECT_TRUE(Error_Occurred);
    EXPECT_FALSE(Error_Abort);
    EXPECT_EQ(New_Room, -1);
    EXPECT_EQ(g_postQuits, 0);
    EXPECT_EQ(g_ioClears, 1);
    EXPECT_EQ(g_resets, 1);
    EXPECT_EQ(g_pumps, 2);
    ASSERT_EQ(m_box.captions.size(), 1u);
    EXPECT_EQ(m_box.captions[0], "Code Error");
    // Ids 3 and 4 are Abort and Ignore, 1063 and 1064 are Copy and Clear.
    EXPECT_EQ(m_box.buttons[0], (std::vector<int>{3, 4, 1063, 1064}));
}

TEST_F(ErrorReport, HeadingsForTimelinesShadersAndInterpretedCode) {
    // In interpreted code the action number comes from the end of an object directive's name:
    // vtl_Object_oEnemy_Create_23 gives 23, and the same name without digits gives 0. A script
    // name, an empty name or code without a line table keeps 1, so vtl_Script_7 does not give 7.
    // With an empty directive name the position line uses the code name, block. Shader errors get
    // a heading of their own that says FATAL even though the report is passed as non-fatal.
    struct Case {
        int32_t type, number, object;
        const char* shader;
        uint8_t stage;
        bool interpreted, lineTable;
        const char* directive;
        const char* heading;
    } cases[] = {
        {100000, 30, 2, nullptr, 0, false, false, "",
         "ERROR in\naction number 1\nat time step30\nof time line tlIntro:\n\n\nboom\n"},
        {-1, 0, 0, "shBlur", 1, false, false, "",
         "FATAL ERROR in Fragment Shader compilation\n\nShaderName: shBlur\n\n\nboom\n\n"},
        {-1, 0, 0, "shBlur", 0, false, false, "",
         "FATAL ERROR in Vertex Shader compilation\n\nShaderName: shBlur\n\n\nboom\n\n"},
        {0, 0, 5, nullptr, 0, true, true, "vtl_Object_oEnemy_Create_23",
         "ERROR in\naction number 23\nof Create Event\nfor object oPlayer:\n\n\nboom\n"
         " at vtl_Object_oEnemy_Create_23 (line 7) - x = y;\n"},
        {0, 0, 5, nullptr, 0, true, true, "vtl_Object_oEnemy_Create",
         "ERROR in\naction number 0\nof Create Event\nfor object oPlayer:\n\n\nboom\n"
         " at vtl_Object_oEnemy_Create (line 7) - x = y;\n"},
        {0, 0, 5, nullptr, 0, true, true, "vtl_Script_7",
         "ERROR in\naction number 1\nof Create Event\nfor object oPlayer:\n\n\nboom\n"
         " at vtl_Script_7 (line 7) - x = y;\n"},
        {0, 0, 5, nullptr, 0, true, true, "",
         "ERROR in\naction number 1\nof Create Event\nfor object oPlayer:\n\n\nboom\n"
         " at block (line 7) - x = y;\n"},
        {0, 0, 5, nullptr, 0, true, false, "vtl_Object_oEnemy_Create_23",
         "ERROR in\naction number 1\nof Create Event\nfor object oPlayer:\n\n\nboom\n"
         "at block\n"},
    };
    // The hook lambda captures nothing and reads the running case through this static pointer,
    // which must be set before the report is made.
    static const Case* current = nullptr;
    for (const Case& c : cases) {
        current = &c;
        event_type = c.type;
        event_number = c.number;
        event_object = c.object;
        Shader_ErrorName = c.shader;
        Shader_ErrorStage = c.stage;
        ErrorContext_Hooks.codePosition = [](ErrorCodePosition* out) {
            if (!current->interpreted) return false;
            out->codeName = "block";
            out->hasLineTable = current->lineTable;
            out->line = 7;
            out->directiveName = current->directive;
            out->sourceLine = "x = y;";
            return true;
        };
        // Suppresses the dialog, so no answers are needed, while the report is still built and
        // kept in Error_Last.
        Runner_Options.noErrors = true;
        RuntimeError_Report("boom", false);
        ASSERT_NE(Error_Last, nullptr);
        EXPECT_EQ(std::string(Error_Last->text), kSigns + c.heading + kSigns + kHyphens)
            << c.heading;
    }
    Shader_ErrorName = nullptr;
    Shader_ErrorStage = 0;
}

TEST_F(ErrorReport, AbortMakesANonFatalErrorEndTheGame) {
    m_box.answers = {3};
    RuntimeError_Show("broken", false);
    EXPECT_TRUE(Error_Abort);
    EXPECT_EQ(New_Room, -400);
    EXPECT_EQ(g_postQuits, 1);
    EXPECT_EQ(Log(), "ERROR!!! :: broken\n");

    // Once aborted, later reports are neither shown nor logged.
    RuntimeError_Report("second", false);
    // Even a fatal error is dropped after the abort: there is no second dialog or log line, and
    // Error_Last keeps the first text.
    RuntimeError_Show("third", true);
    EXPECT_EQ(m_box.texts.size(), 1u);
    EXPECT_EQ(Log(), "ERROR!!! :: broken\n");
    EXPECT_STREQ(Error_Last->text, "broken");
}

TEST_F(ErrorReport, FatalDialogOffersNoIgnore) {
    m_box.answers = {3};
    RuntimeError_Show("fatal", true);
    ASSERT_EQ(m_box.buttons.size(), 1u);
    EXPECT_EQ(m_box.buttons[0], (std::vector<int>{3, 1063, 1064}));
    EXPECT_TRUE(Error_Abort);
    EXPECT_EQ(New_Room, -400);
}

TEST_F(ErrorReport, EveryErrorAbortsOptionMakesEachErrorFatal) {
    Error_EveryErrorAborts = true;
    m_box.answers = {3};
    RuntimeError_Show("minor", false);
    // The error was passed as non-fatal, yet Ignore (4) is missing, just as for a fatal one.
    EXPECT_EQ(m_box.buttons[0], (std::vector<int>{3, 1063, 1064}));
    EXPECT_TRUE(Error_Abort);
    EXPECT_EQ(g_postQuits, 1);
}

TEST_F(ErrorReport, CopyAndClearButtonsKeepTheDialogOpen) {
    // Five answers mean five showings. Copy, closing the window, Clear and the second Copy bring
    // the dialog back, and Ignore (4) ends it.
    m_box.answers = {1063, kMessageBoxClosed, 1064, 1063, 4};
    RuntimeError_Show("copied", false);
    const std::string text = "\r\n" + std::string(43, '_') + "\r\ncopied";
    ASSERT_EQ(m_box.texts.size(), 5u);
    EXPECT_EQ(m_box.texts[0], text);
    EXPECT_EQ(m_box.texts[2], text);
    EXPECT_EQ(m_box.texts[3], " ");                               // after Clear
    EXPECT_EQ(m_box.clipboard, (std::vector<std::string>{text})); // the later Copy copies nothing
    EXPECT_FALSE(Error_Abort);
}

TEST_F(ErrorReport, DialogTextJoinsLinesWithCrLfAndExpandsTabs) {
    // A run of line breaks, even with CR and LF mixed, shrinks to one CR LF, and a tab becomes
    // seven spaces. The 5000 tabs therefore make 35000 characters, which also shows that the
    // dialog does not cut a text of that length.
    struct Case {
        std::string message, shown;
    } cases[] = {
        {"a\n\nb", "a\r\nb"},   {"a\r\nb\n\rc\rd", "a\r\nb\r\nc\r\nd"},
        {"x\n\n\ny", "x\r\ny"}, {"\tt\t", "       t       "},
        {"end\n", "end\r\n"},   {std::string(5000, '\t'), std::string(35000, ' ')},
    };
    for (const Case& c : cases) {
        // Assigning in place empties the records and restarts the answers while g_box keeps
        // pointing at the same object.
        m_box = ScriptedBox{};
        m_box.answers = {4};
        EXPECT_FALSE(ErrorDialog_Show(c.message.c_str(), true));
        ASSERT_EQ(m_box.texts.size(), 1u);
        EXPECT_EQ(m_box.texts[0], "\r\n" + std::string(43, '_') + "\r\n" + c.shown);
    }
}

TEST_F(ErrorReport, NoDisplayMeansNoDialogAndTheGameGoesOn) {
    // A box that fails to open is neither retried nor taken as Abort.
    m_box.answers = {kMessageBoxFailed};
    RuntimeError_Show("quiet", false);
    EXPECT_FALSE(Error_Abort);
    EXPECT_EQ(Log(), "ERROR!!! :: quiet\n");

    // The null back end is not even asked and nothing waits.
    MessageBox_SetBackend(&NullMessageBoxBackend);
    g_pumps = 0;
    EXPECT_EQ(ErrorDialog_Run(), -1);
    EXPECT_EQ(g_pumps, 0);
}

TEST_F(ErrorReport, NoErrorsAndHeadlessShowNoDialog) {
    // Three separate ways to suppress the dialog, with the options reset in between. All three log
    // the error and clear I/O, but headless does no graphics reset, hence 2 resets against 3
    // clears.
    Runner_Options.noErrors = true;
    RuntimeError_Show("logged only", false);
    Runner_Options = RunnerOptions{};
    Runner_Options.headless = true;
    RuntimeError_Show("headless", false);
    Runner_Options = RunnerOptions{};
    Error_ShowDialogs = false;
    RuntimeError_Show("watch", false);
    EXPECT_TRUE(m_box.texts.empty());
    EXPECT_EQ(g_resets, 2); // headless skips the display entirely
    EXPECT_EQ(g_ioClears, 3);
    EXPECT_EQ(Log(), "ERROR!!! :: logged only\nERROR!!! :: headless\nERROR!!! :: watch\n");
    EXPECT_FALSE(Error_Abort);
    EXPECT_TRUE(Error_Occurred);
}

TEST_F(ErrorReport, ConnectedDebuggerTakesTheErrorInsteadOfTheDialog) {
    Debug_SetConnected(true);
    EXPECT_FALSE(ErrorDialog_Show("paused", true));
    EXPECT_TRUE(m_box.texts.empty());
    EXPECT_EQ(g_pauses, 1);
    // The text is posted first and withdrawn with a null afterwards.
    EXPECT_EQ(g_pending, (std::vector<std::string>{"paused", "<cleared>"}));
}

TEST_F(ErrorReport, QuietModeRecordsTheTextButLogsNothing) {
    // Quiet mode makes Runtime_Error return, which is why this can run without a child process. It
    // sets VM_ErrorRaised and leaves Error_Last null, unlike RuntimeError_Show further down, which
    // stores its text.
    VM_QuietErrors = true;
    Runtime_Error("watch failed %d", 1);
    EXPECT_TRUE(VM_ErrorRaised);
    EXPECT_EQ(Error_Last, nullptr);

    // A report shown while quiet is kept but not logged.
    Runner_Options.noErrors = true;
    RuntimeError_Show("kept", false);
    EXPECT_STREQ(Error_Last->text, "kept");
    EXPECT_EQ(Log(), "");
    VM_QuietErrors = false;
    VM_ErrorRaised = false;
}

TEST_F(ErrorReport, VmErrorInQuietModeStopsTheRunningCode) {
    static VMFrame* stopped = nullptr;
    ErrorContext_Hooks.stopFrame = [](VMFrame* frame) { stopped = frame; };
    // The address just has to be recognisable, since the hook stores the pointer for comparison.
    // Nothing may read through it as a frame.
    auto* frame = reinterpret_cast<VMFrame*>(&m_box);
    VM_QuietErrors = true;
    VM_Error(frame, "Push :: Execution Error - Variable Get %d", 3);
    EXPECT_EQ(stopped, frame);
    EXPECT_TRUE(VM_ErrorRaised);
    EXPECT_EQ(Log(), "");
    VM_QuietErrors = false;
    VM_ErrorRaised = false;
}

// The whole fatal path, in child processes: the report's text, then the exit code.
TEST(FatalErrors, RuntimeErrorReportsAndExitsWithCode1) {
    ChildResult child = RunReportingChild([] {
        InstallCountingHooks();
        event_type = 3;
        event_number = 1;
        event_object = 5;
        StackTraceScope script("vtl_Script_hit", 4);
        Runtime_Error("Data structure with index does not exist.%s", "");
        std::printf("survived");
    });
    EXPECT_EQ(child.exitCode, 1);
    // Comparing the whole output also proves that the text after the error, survived, was not
    // printed.
    EXPECT_EQ(child.output, "ERROR!!! :: " + kSigns +
                                "FATAL ERROR in\naction number 1\nof  Step Event1\nfor object "
                                "oPlayer:\n\n\nData structure with index does not exist.\n" +
                                kSigns + kHyphens + "called from - vtl_Script_hit (line 4)\n\n");
}

TEST(FatalErrors, VmErrorExitsWithCodeMinus1) {
    ChildResult child = RunReportingChild([] {
        VM_Error(nullptr, "Unable to find any instance for object index '%d' name '%s'", 7,
                 "<undefined>");
        std::printf("survived");
    });
    // The exit code -1 arrives as 255 because the system passes on its low 8 bits.
    EXPECT_EQ(child.exitCode, 255);
    EXPECT_TRUE(LoggedReportContains(
        child, "\n\n\nUnable to find any instance for object index '7' name '<undefined>'\n"));
    EXPECT_EQ(child.output.find("survived"), std::string::npos);
}

TEST(FatalErrors, LongMessagesAreCutTo1023Characters) {
    ChildResult child =
        RunReportingChild([] { Runtime_Error("%s", std::string(3000, 'm').c_str()); });
    EXPECT_EQ(child.exitCode, 1);
    // The sign after the newline starts the closing ruler, so a match proves that the message has
    // exactly 1023 characters.
    EXPECT_TRUE(LoggedReportContains(child, "\n\n\n" + std::string(1023, 'm') + "\n#"));
}

TEST(FatalErrors, GameWithAReturnTargetEndsInOrderInstead) {
    ChildResult child = RunReportingChild([] {
        InstallCountingHooks();
        // With a game to return to, a fatal error calls the gameEnd hook and returns instead of
        // exiting, so both errors run and the last line is printed. The second one calls gameEnd
        // again but is not shown, and the quit count stays at 1.
        Runner_ReturnToGame = true;
        Runtime_Error("first");
        VM_Error(nullptr, "second");
        std::printf("[went on] abort=%d room=%d quits=%d", Error_Abort ? 1 : 0, New_Room,
                    g_postQuits);
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_TRUE(LoggedReportContains(child, "\n\n\nfirst\n"));
    EXPECT_EQ(child.output.find("second"), std::string::npos); // not shown after the abort
    EXPECT_NE(child.output.find("[game end][game end][went on] abort=1 room=-400 quits=1"),
              std::string::npos)
        << child.output;
}

TEST(FatalErrors, HeadlessRunLogsToTheOutputFileAndExits) {
    TempDir dir;
    std::string log = dir.File("errors.txt");
    ChildResult child = RunInChild([&] {
        // Both reports go to the file, and standard output carries just the text the child prints
        // itself. The non-fatal report has to return for the second one to be reached.
        Runner_ParseCommandLine("runner -headless -output " + log);
        RuntimeError_Report("non-fatal", false);
        std::printf("went on\n");
        Runtime_Error("fatal");
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_EQ(child.output, "went on\n");
    std::string text = ReadFileText(log);
    // Searching backwards from position 0 can match just at the start, so this requires the file
    // to begin with the non-fatal report. The fatal one is then looked for anywhere in the file.
    EXPECT_EQ(text.rfind("ERROR!!! :: " + kSigns + "ERROR in\n", 0), 0u) << text;
    EXPECT_NE(text.find("ERROR!!! :: " + kSigns + "FATAL ERROR in\n"), std::string::npos);
}

} // namespace
