// Recording stand-ins for the scripts that the game calls while it does not build them yet,
// and a watch over real scripts: every call is kept in order
// with its script, self's id and arguments. Arguments that are no reals are kept as 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ScriptCall {
    std::string script; // without the vtl_Script_ prefix
    double self;        // id of the instance that ran it
    std::vector<double> args;
};

std::vector<ScriptCall>& ScriptCalls();
// Records a call of `script` (its full code-entry name) run by `self`; leaves the result
// as passed. Other stand-ins record through it.
struct RValue;
class CInstance;
RValue* RecordScriptCall(const char* script, CInstance* self, RValue* result, int argc,
                         RValue** argv);
// Records the calls the game makes of a real script through the kit's Call, under `name`
// (without the vtl_Script_ prefix), from now to the end of the test (a new harness forgets
// every watch and call).
using RecordedScript = RValue* (*)(CInstance*, CInstance*, RValue*, int, RValue**);
void WatchScript(const char* name, RecordedScript script);
// Stops recording the calls of a watched script.
void UnwatchScript(RecordedScript script);
// Runs `hook` with the caller's self at every call the game makes of `script` through the
// kit's Call, before the script runs, until RemoveScriptHook or the next test (a watch of the
// same script still records its calls).
void HookScript(RecordedScript script, std::function<void(CInstance* self)> hook);
void RemoveScriptHook(RecordedScript script);
// The recorded calls of one script, in order.
std::vector<ScriptCall> CallsOf(const std::string& script);
