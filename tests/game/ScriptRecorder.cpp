#include "ScriptRecorder.h"

#include "vtl.h"

namespace {

const vtl::Var id("id");

RValue* Record(const char* script, CInstance* self, RValue* result, int argc, RValue** argv) {
    vtl::Script s(script, result, argc, argv);
    ScriptCall call{script + std::string("vtl_Script_").size(), id(self).Real(), {}};
    for (int i = 0; i < s.Count(); ++i) {
        const vtl::Value arg = s.Arg(i);
        call.args.push_back(arg.IsReal() ? arg.Real() : 0);
    }
    ScriptCalls().push_back(call);
    return s.Return();
}

} // namespace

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

RValue* vtl_Script_rudodoz_jiggle(CInstance* self, CInstance*, RValue* result, int argc,
                                  RValue** argv) {
    return Record(__func__, self, result, argc, argv);
}

RValue* vtl_Script_transformBackToHuman(CInstance* self, CInstance*, RValue* result, int argc,
                                        RValue** argv) {
    return Record(__func__, self, result, argc, argv);
}

RValue* vtl_Script_TalkSignDraw(CInstance* self, CInstance*, RValue* result, int argc,
                                 RValue** argv) {
    return Record(__func__, self, result, argc, argv);
}

RValue* vtl_Script_warpTo(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return Record(__func__, self, result, argc, argv);
}
