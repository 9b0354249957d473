// Programs and documents are started with an argument vector, never through a shell. The
// tests start small scripts of their own, found first on a PATH they set: "qf-tool" and an
// "xdg-open" stand-in write the arguments they received to a log file.
#include "Code/Code_Function.h"
#include "Function/Function_File.h"
#include "IO/IO_Shell.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "host/system/system.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes "$0" and then each argument in brackets, one a line, and moves the log into place
// whole so a reader never sees half of it.
const char kLoggingScript[] = "#!/bin/sh\n"
                              "out=\"$QF_SHELL_LOG\"\n"
                              "printf '%s\\n' \"$0\" > \"$out.part\"\n"
                              "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.part\"; done\n"
                              "mv \"$out.part\" \"$out\"\n";

// The log appears only after the sleep, so a caller that finds it on return must have waited for
// the program to end.
const char kSlowScript[] = "#!/bin/sh\nsleep 0.3\n: > \"$QF_SHELL_LOG\"\n";

// Each test changes process-wide state: PATH, the current directory and Runner_Options. SetUp
// saves the old values before changing them and TearDown puts them back, so tests can run in any
// order.
class Shell : public ::testing::Test {
  protected:
    void SetUp() override {
        // An absolute path, so bin, work and log stay valid once the current directory changes to
        // work.
        root = fs::canonical(m_dir.Path()).string();
        bin = root + "/bin";
        work = root + "/work";
        fs::create_directories(bin);
        fs::create_directories(work);
        Script("qf-tool", kLoggingScript);
        Script("xdg-open", kLoggingScript);
        Script("qf-slow", kSlowScript);
        log = root + "/log.txt";
        const char* path = std::getenv("PATH");
        // Copied into a string before setenv runs, because setenv may invalidate the pointer from
        // getenv.
        m_oldPath = path != nullptr ? path : "";
        // The test's folder comes first, so its xdg-open wins over an installed one. The system
        // folders stay because the scripts call mv and sleep.
        setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
        setenv("QF_SHELL_LOG", log.c_str(), 1);
        m_oldCwd = fs::current_path();
        // A relative file made by a stray "touch pwned" would land in work, where
        // ExpectNothingElseRan looks.
        fs::current_path(work);
        m_saved = Runner_Options;
        Runner_Options.headless = true;
        // Both outputs go to one file, which Console() reads back.
        Runner_Options.hasDebugOutputFile = true;
        Runner_Options.debugOutputFile = root + "/console.txt";
        Runner_Options.hasOutputFile = true;
        Runner_Options.outputFile = root + "/console.txt";
    }
    void TearDown() override {
        Runner_Options = m_saved;
        // The current directory leaves the temporary folder before m_dir is destroyed, which
        // happens after TearDown.
        fs::current_path(m_oldCwd);
        setenv("PATH", m_oldPath.c_str(), 1);
        unsetenv("QF_SHELL_LOG");
    }

    void Script(const std::string& name, const char* text) {
        std::string path = bin + "/" + name;
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before it is made executable.
        std::ofstream(path, std::ios::binary) << text;
        chmod(path.c_str(), 0755);
    }

    // The log of the started program, waited for up to five seconds (programs that are not
    // waited for write it a little later).
    std::vector<std::string> Logged() {
        for (int i = 0; i < 500 && !fs::exists(log); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Removed so that a second call in the same test waits for the next program's log instead
        // of reading this one again. If no log ever came, the result is empty.
        fs::remove(log);
        return lines;
    }

    // Nothing that the metacharacters would have made exists.
    void ExpectNothingElseRan() {
        // These are the names that the hostile texts touch or redirect into.
        for (const char* made : {"pwned", "pwned2", "redirected"}) {
            EXPECT_FALSE(fs::exists(work + "/" + made)) << made;
            EXPECT_FALSE(fs::exists(root + "/" + made)) << made;
        }
    }

    std::string Console() const { return ReadFileText(root + "/console.txt"); }

    std::string root, bin, work, log;

  private:
    TempDir m_dir;
    std::string m_oldPath;
    fs::path m_oldCwd;
    RunnerOptions m_saved;
};

RValue Text(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

// Calls a file built-in by name with the given values (released afterwards).
RValue Call(const char* name, std::vector<RValue> args) {
    // A function-local static is initialised once, so the built-ins are registered on the first
    // call and not again.
    static const bool registered = [] {
        InitFileFunctions();
        return true;
    }();
    (void)registered;
    int id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    // The pointers refer to elements of args, which must not grow or shrink until the call is
    // over.
    std::vector<RValue*> pointers;
    for (RValue& a : args)
        pointers.push_back(&a);
    RValue result = RValue_Undefined();
    Builtin_CallByIndex(nullptr, nullptr, &result, static_cast<int>(args.size()), id,
                        pointers.data());
    for (RValue& a : args)
        RValue_Release(a);
    return result;
}

// Covers three quoting rules. Double quotes group and vanish, so "q r" becomes one argument;
// single quotes are ordinary characters; a backslash before a double quote keeps the quote as
// text.
const char kHostile[] =
    "a;b $(touch pwned) `touch pwned2` | cat > redirected && x \"q r\" 'single' \\\"lit\\\"";

TEST_F(Shell, ExecuteProgramHandsMetacharactersOverAsPlainArguments) {
    RValue result = Call("execute_program", {Text("qf-tool"), Text(kHostile), RValue_Real(1)});
    EXPECT_EQ(result.val, 0);
    std::vector<std::string> lines = Logged();
    ASSERT_FALSE(lines.empty());
    // The first line is "$0", the path under which the script was found on PATH; the arguments
    // follow from the second line.
    EXPECT_EQ(lines[0], bin + "/qf-tool");
    std::vector<std::string> args(lines.begin() + 1, lines.end());
    EXPECT_EQ(args, (std::vector<std::string>{"[a;b]", "[$(touch]", "[pwned)]", "[`touch]",
                                              "[pwned2`]", "[|]", "[cat]", "[>]", "[redirected]",
                                              "[&&]", "[x]", "[q r]", "['single']", "[\"lit\"]"}));
    ExpectNothingElseRan();
}

TEST_F(Shell, ExecuteShellHandsADocumentToTheOpenerAsOneArgument) {
    const char url[] = "http://example.invalid/?a=1&b=2;touch pwned $(touch pwned2)";
    RValue result = Call("execute_shell", {Text(url), Text("> redirected")});
    EXPECT_EQ(result.val, 0);
    std::vector<std::string> lines = Logged();
    // The spaces, "&" and ";" stay inside one bracketed line. The parameters "> redirected" do not
    // appear, as a document is handed over without them.
    EXPECT_EQ(lines, (std::vector<std::string>{bin + "/xdg-open", std::string("[") + url + "]"}));
    ExpectNothingElseRan();

    // An executable file is started with the parameters as its arguments.
    result = Call("execute_shell", {Text("qf-tool"), Text("one \"two three\"")});
    EXPECT_EQ(result.val, 0);
    EXPECT_EQ(Logged(), (std::vector<std::string>{bin + "/qf-tool", "[one]", "[two three]"}));
}

TEST_F(Shell, OpenUrlNormalisesSlashesAndHandsTheUrlOverWhole) {
    // Backslashes become slashes and repeated slashes shrink to one, except the pair after the
    // colon: "//c\d" turns into "/c/d".
    EXPECT_EQ(OpenURL("http://a.b//c\\d;$(touch pwned)"), 0);
    EXPECT_EQ(Logged(),
              (std::vector<std::string>{bin + "/xdg-open", "[http://a.b/c/d;$(touch pwned)]"}));
    ExpectNothingElseRan();

    const struct {
        const char* url;
        const char* normalised;
    } cases[] = {
        {"http://host//a///b", "http://host/a/b"},
        {"//share//x", "/share/x"},
        {"http:///x", "http://x"},
        {"file:\\\\\\\\server\\x", "file://server/x"},
        {"mailto:someone@example.invalid", "mailto:someone@example.invalid"},
    };
    for (const auto& c : cases) {
        char* text = OpenURL_Normalise(c.url);
        EXPECT_STREQ(text, c.normalised) << c.url;
        // The normalised text belongs to the caller, who frees it through MemoryManager.
        MemoryManager::Free(text);
    }
}

int g_pumps = 0;
void CountPump() {
    ++g_pumps;
}

TEST_F(Shell, WaitingPumpsMessagesUntilTheProgramEnds) {
    g_pumps = 0;
    Shell_PumpMessages = CountPump;
    EXPECT_TRUE(Process_Execute("qf-slow", nullptr, work.c_str(), true));
    // Reset so that later tests do not count through this hook.
    Shell_PumpMessages = nullptr;
    EXPECT_TRUE(fs::exists(log)); // written just before the program ended
    // The script sleeps 0.3 seconds, so two or more calls show pumping throughout the wait, not
    // just once.
    EXPECT_GE(g_pumps, 2);
}

TEST_F(Shell, FailuresAndRefusals) {
    // A missing program is reported at once, even with the last argument 0.
    RValue result = Call("execute_program", {Text("qf-no-such-program"), Text(""), RValue_Real(0)});
    EXPECT_EQ(result.val, -1);
    EXPECT_NE(Console().find("Cannot execute qf-no-such-program\n"), std::string::npos);

    // Texts beyond 1,024 characters are refused before anything starts.
    std::string longText(1100, 'x');
    // The long text is tried once as the arguments and once as the file to open.
    EXPECT_FALSE(Process_Execute("qf-tool", longText.c_str(), nullptr, true));
    EXPECT_FALSE(Shell_Open(longText.c_str(), nullptr, nullptr));
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(Process_Execute(nullptr, "x", nullptr, false));

    // Without an opener nothing can open a document.
    setenv("PATH", work.c_str(), 1);
    result = Call("execute_shell", {Text("readme.txt"), Text("")});
    EXPECT_EQ(result.val, -1);
    EXPECT_NE(Console().find("Cannot execute readme.txt\n"), std::string::npos);
    // OpenURL reports failure as 1, where execute_shell gives -1.
    EXPECT_EQ(OpenURL("http://example.invalid/"), 1);
    EXPECT_NE(Console().find("OpenURL: ShellExecute failed.\n"), std::string::npos);
    EXPECT_NE(Console().find("Could not launch openUrl"), std::string::npos);
}

TEST_F(Shell, HostProcessesReportTheirExitStatus) {
    // The argument list includes the program's own name as its first item.
    SystemProcess* process = System_ProcessStart("sh", {"sh", "-c", "exit 3"}, "");
    ASSERT_NE(process, nullptr);
    // Starts at a value the program does not return, so the 3 must come from
    // System_ProcessRunning.
    int code = -1;
    while (System_ProcessRunning(process, &code))
        System_Sleep(5);
    EXPECT_EQ(code, 3);
    System_ProcessRelease(process);
    EXPECT_EQ(System_ProcessStart("qf-no-such-program", {"x"}, ""), nullptr);
    EXPECT_EQ(System_FindExecutable("qf-tool"), bin + "/qf-tool");
    EXPECT_EQ(System_FindExecutable("qf-no-such-program"), "");
    EXPECT_EQ(System_FindExecutable(bin), ""); // a folder is not a program
}

} // namespace
