// The command-line options that turn the remote debugger on: off unless asked, a default
// port, an explicit port only from 1 to 65535.
#include "Debug/Debug_Remote.h"
#include "Linux/Linux_CommandLine.h"

#include <gtest/gtest.h>

TEST(DebuggerOptions, TheLinkIsOffUnlessAPortIsGiven) {
    struct Case {
        const char* line;
        int port;
    } cases[] = {
        {"runner", 0},
        {"runner -debugger", kDebugDefaultPort},
        {"runner -debuggerport 7000", 7000},
        {"runner -debuggerport 7000 -debugger", 7000},
        {"runner -debuggerport 65535", 65535},
        {"runner -debuggerport 0", 0},
        {"runner -debuggerport 65536", 0},
        {"runner -debuggerport -5", 0},
        {"runner -debuggerport port", 0},
        {"runner -debuggerport", 0},
    };
    for (const Case& c : cases) {
        Runner_ParseCommandLine(c.line);
        EXPECT_EQ(Runner_Options.debuggerPort, c.port) << c.line;
    }
    Runner_ParseCommandLine("runner");
}
