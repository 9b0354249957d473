// Runs a piece of test code in a forked child, for behaviour that ends the process, and runs
// built programs as child processes.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ChildResult {
    int exitCode = -1;     // the child's exit status (0..255), -1 when it did not exit
    std::string output;    // everything the child wrote to standard output
};

// Forks, runs `body` in the child with standard output captured, and exits the child
// with 0 when `body` returns.
ChildResult RunInChild(const std::function<void()>& body);

// What a program run by RunProgram did.
struct Ran {
    bool exited = false;
    int exitCode = -1;  // when exited
    int signal = 0;     // the signal that ended it, when not exited
    bool timedOut = false;
    bool pipesClosed = false; // both output pipes reached their end within a second after
    std::string out, err;
};

// Runs `argv` with the environment changed by `env` ("NAME=value" sets, "NAME" unsets);
// `during` gets the program's process id every `delayMs` while it runs. The program is
// killed after `timeoutMs`.
Ran RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int delayMs = 0, const std::function<void(pid_t)>& during = nullptr,
               int timeoutMs = 20000);
