// Runs a piece of test code in a forked child, for behaviour that ends the process.
#pragma once

#include <functional>
#include <string>

struct ChildResult {
    int exitCode = -1;     // the child's exit status (0..255), -1 when it did not exit
    std::string output;    // everything the child wrote to standard output
};

// Forks, runs `body` in the child with standard output captured, and exits the child
// with 0 when `body` returns.
ChildResult RunInChild(const std::function<void()>& body);
