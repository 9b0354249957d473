#include "ScriptRecorder.h"

#include "support/RunnerHarness.h"
#include "vtl.h"

#include <utility>

namespace {

const vtl::Var id("id");

RValue* Record(const char* script, CInstance* self, RValue* result, int argc, RValue** argv) {
    vtl::Script s(script, result, argc, argv);
    // Skips the 11 characters of the prefix without checking them, so "vtl_Script_candorSound" is
    // kept as "candorSound". The name passed in must therefore start with the prefix.
    ScriptCall call{script + std::string("vtl_Script_").size(), id(self).Real(), {}};
    for (int i = 0; i < s.Count(); ++i) {
        const vtl::Value arg = s.Arg(i);
        call.args.push_back(arg.IsReal() ? arg.Real() : 0);
    }
    ScriptCalls().push_back(call);
    return s.Return();
}

std::vector<std::pair<RecordedScript, std::string>>& Watched() {
    static std::vector<std::pair<RecordedScript, std::string>> watched;
    return watched;
}

std::vector<std::pair<RecordedScript, std::function<void(CInstance*)>>>& Hooks() {
    static std::vector<std::pair<RecordedScript, std::function<void(CInstance*)>>> hooks;
    return hooks;
}

void Observe(ScriptFunction script, CInstance* self, const vtl::Value* args, int argc) {
    // Hooks run before the watch is looked up, so calls that a hook itself causes to be recorded
    // come ahead of this one in the list.
    for (const auto& [hooked, hook] : Hooks())
        if (hooked == script) hook(self);
    for (const auto& [watched, name] : Watched()) {
        if (watched != script) continue;
        ScriptCall call{name, id(self).Real(), {}};
        for (int i = 0; i < argc; ++i)
            call.args.push_back(args[i].IsReal() ? args[i].Real() : 0);
        ScriptCalls().push_back(call);
        // WatchScript keeps one entry per script, so the first match is the only one.
        return;
    }
}

// A test records the scripts it watches itself, and their calls only.
const bool kClearsEachTest = Harness_AddNewTestHook([] {
    Watched().clear();
    Hooks().clear();
    ScriptCalls().clear();
});

} // namespace

void WatchScript(const char* name, RecordedScript script) {
    // Watching a script again keeps its first name and adds no second entry.
    for (const auto& watched : Watched())
        if (watched.first == script) return;
    Watched().emplace_back(script, name);
    vtl::SetScriptCallObserver(Observe);
}

void UnwatchScript(RecordedScript script) {
    std::erase_if(Watched(), [script](const auto& watched) { return watched.first == script; });
}

void HookScript(RecordedScript script, std::function<void(CInstance* self)> hook) {
    // Drops an earlier hook of the same script, so a new hook replaces the old one instead of
    // running beside it.
    RemoveScriptHook(script);
    Hooks().emplace_back(script, std::move(hook));
    vtl::SetScriptCallObserver(Observe);
}

void RemoveScriptHook(RecordedScript script) {
    std::erase_if(Hooks(), [script](const auto& hooked) { return hooked.first == script; });
}

RValue* RecordScriptCall(const char* script, CInstance* self, RValue* result, int argc,
                         RValue** argv) {
    return Record(script, self, result, argc, argv);
}

std::vector<ScriptCall>& ScriptCalls() {
    static std::vector<ScriptCall> calls;
    return calls;
}

std::vector<ScriptCall> CallsOf(const std::string& script) {
    std::vector<ScriptCall> found;
    for (const ScriptCall& call : ScriptCalls())
        if (call.script == script) found.push_back(call);
    return found;
}
