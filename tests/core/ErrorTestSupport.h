// Helpers for tests whose code reports run-time errors.
#pragma once

#include "Code/Code_Value.h"
#include "Linux/Linux_CommandLine.h"
#include "host/display/message_box.h"
#include "support/ChildProcess.h"

#include <functional>
#include <string>

// Runs `body` in a child process in which error dialogs never open, so a report is only
// logged ("ERROR!!! :: ..." on standard output) and a fatal error ends the child.
inline ChildResult RunReportingChild(const std::function<void()>& body) {
    return RunInChild([&] {
        MessageBox_SetBackend(&NullMessageBoxBackend);
        body();
    });
}

// Whether the child's output holds a logged report whose text contains `message`.
inline bool LoggedReportContains(const ChildResult& child, const std::string& message) {
    size_t at = child.output.find("ERROR!!! :: ");
    return at != std::string::npos && child.output.find(message, at) != std::string::npos;
}

inline RValue MakeStringValue(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}
