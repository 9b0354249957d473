// The process: the restart loop that parses the command line, starts the runner and
// shuts it down again.
#pragma once

// Version numbers printed in the start-up banner.
constexpr int kRunnerVersionMajor = 1;
constexpr int kRunnerVersionMinor = 0;
constexpr int kRunnerVersionBuild = 999;
constexpr int kRunnerVersionRevision = 32908;

// The program entry (in place of the Windows entry function); returns the exit code.
int Runner_Main(int argc, const char* const* argv);

// Prints the start-up banner on the main console.
void Runner_PrintBanner();
