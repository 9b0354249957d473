/*
 * Checks where text written to the two consoles ends up, how much of it each target keeps, and how
 * the in-memory console stores it. The routing tests parse a command line and write inside a child
 * process, then compare the child's captured output and the log files in the parent, so parsed
 * options do not carry over into other tests. Parsing has to come before a write that is expected
 * in a file.
 */
#include "Code/Code_Console.h"

#include "Debug/Debug_Remote.h"
#include "Linux/Linux_CommandLine.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Console, NullFormatWritesNothing) {
    ChildResult child = RunInChild([] {
        Console_Main->Output(nullptr);
        Console_Debug->Output(nullptr);
    });
    EXPECT_EQ(child.output, "");
}

TEST(Console, RoutesEachConsoleToItsLogFile) {
    TempDir dir;
    std::string a = dir.File("a.txt");
    std::string b = dir.File("b.txt");
    ChildResult child = RunInChild([&] {
        Runner_ParseCommandLine("runner -output \"" + a + "\" -debugoutput \"" + b + "\"");
        Console_Main->Output("progress %d\n", 1);
        Console_Debug->Output("ERROR!!! :: %s\n", "boom");
    });
    EXPECT_EQ(child.output, "progress 1\nERROR!!! :: boom\n");
    // The names cross over: -debugoutput receives what Console_Main writes, and -output receives
    // what Console_Debug writes.
    EXPECT_EQ(ReadFileText(b), "progress 1\n");
    EXPECT_EQ(ReadFileText(a), "ERROR!!! :: boom\n");
}

TEST(Console, LogFilesAreAppendedTo) {
    TempDir dir;
    std::string a = dir.File("a.txt");
    RunInChild([&] {
        Runner_ParseCommandLine("runner -output " + a);
        Console_Debug->Output("one\n");
        Console_Debug->Output("two\n");
        Console_Main->Output("not here\n");
    });
    EXPECT_EQ(ReadFileText(a), "one\ntwo\n");
}

TEST(Console, HeadlessKeepsLogsAndDebuggerButNotStandardOutput) {
    TempDir dir;
    std::string b = dir.File("b.txt");
    ChildResult child = RunInChild([&] {
        Runner_ParseCommandLine("runner -headless -debugoutput " + b);
        Debug_SetConnected(true);
        Console_Main->Output("quiet %s\n", "line");
        // The brackets separate the two paths: had the line also reached standard output, it would
        // appear before the opening bracket.
        std::printf("[%s]", Debug_CollectedOutput().c_str());
    });
    EXPECT_EQ(child.output, "[quiet line\n]");
    EXPECT_EQ(ReadFileText(b), "quiet line\n");
}

TEST(Console, LongTextsAreCutForLogsOnly) {
    TempDir dir;
    std::string b = dir.File("b.txt");
    std::string longText(5000, 'x');
    ChildResult child = RunInChild([&] {
        Runner_ParseCommandLine("runner -debugoutput " + b);
        Console_Main->Output("%s", longText.c_str());
    });
    EXPECT_EQ(child.output.size(), 5000u);
    EXPECT_EQ(ReadFileText(b).size(), 4095u);
}

TEST(ErrStreamConsole, KeepsEverythingInOrderWhileGrowing) {
    TErrStreamConsole console;
    std::string expected;
    for (int i = 0; expected.size() < 120000; ++i) {
        // 101 bytes hold 99 digits, the newline and the terminator, so a pass adds 100 characters
        // and the loop ends after 1200 passes.
        char line[101];
        std::snprintf(line, sizeof(line), "%099d\n", i);
        console.Output("%s", line);
        expected += line;
    }
    EXPECT_EQ(std::string(console.Text()), expected);
    EXPECT_GT(console.Capacity(), TErrStreamConsole::kInitialCapacity);
}

TEST(ErrStreamConsole, CutsOneOutputAt16383Bytes) {
    TErrStreamConsole console;
    std::string big(20000, 'y');
    console.Output("%s", big.c_str());
    EXPECT_EQ(std::string(console.Text()).size(), 16383u);
}

} // namespace
