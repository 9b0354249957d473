// Records the calls that the game code makes to chosen built-ins (drawing, surfaces) and
// passes each call on to the built-in, so a test sees what an event drew and in which
// order. Watch after the game booted: each boot registers the built-ins afresh.
#pragma once

#include <string>
#include <vector>

struct BuiltinCall {
    std::string name;
    std::vector<double> args; // reals as they are; other kinds as NaN
    std::vector<std::string> texts; // strings as they are; other kinds as ""
    double self = -1;               // the id of the instance that called it (-1: none)
    double result = 0;              // what it returned, a real (NaN for other kinds)
};

// Wraps the named built-ins (at most 24) and clears the record; the built-ins of an
// earlier watch are unwrapped.
void WatchBuiltins(const std::vector<std::string>& names);
// Every recorded call, in order; clear it between frames as a test needs.
std::vector<BuiltinCall>& BuiltinCalls();
// The recorded calls of one built-in, in order.
std::vector<BuiltinCall> CallsTo(const std::string& name);
