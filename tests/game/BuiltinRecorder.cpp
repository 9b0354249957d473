#include "BuiltinRecorder.h"

#include "Code/Code_Function.h"
#include "Object/Object_Instance.h"
#include "support/RunnerHarness.h"

#include <array>
#include <cmath>
#include <utility>
#include <gtest/gtest.h>

namespace {

constexpr int kSlots = 24;
struct Watched {
    std::string name;
    TRoutine original = nullptr;
};
Watched g_watched[kSlots];

template <int K>
void Recording(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    BuiltinCall call{g_watched[K].name, {}, {}, self != nullptr ? self->id : -1.0, 0};
    for (int i = 0; i < argc; ++i) {
        call.args.push_back(args[i].Kind() == VALUE_REAL ? args[i].val : std::nan(""));
        const char* text = args[i].Kind() == VALUE_STRING ? String_GetText(&args[i]) : nullptr;
        call.texts.emplace_back(text != nullptr ? text : "");
    }
    BuiltinCalls().push_back(call);
    // (What the built-in runs may record calls of its own after this one.)
    const size_t at = BuiltinCalls().size() - 1;
    g_watched[K].original(result, self, other, argc, args);
    if (at < BuiltinCalls().size())
        BuiltinCalls()[at].result = result.Kind() == VALUE_REAL ? result.val : std::nan("");
}

template <int... K> constexpr std::array<TRoutine, kSlots> Routines(std::integer_sequence<int, K...>) {
    return {Recording<K>...};
}
constexpr std::array<TRoutine, kSlots> kRoutines = Routines(std::make_integer_sequence<int, kSlots>{});

// A boot registers every built-in afresh: a watch of an earlier boot wraps nothing now, and
// unwrapping it later would put its routine over whatever this boot installed since.
void ForgetWatch() {
    for (Watched& watched : g_watched)
        watched = {};
}
const bool kForgetsEachBoot = Harness_AddRegisteredHook(ForgetWatch);
// A test sees the calls of its own games only.
const bool kClearsEachTest = Harness_AddNewTestHook([] {
    ForgetWatch();
    BuiltinCalls().clear();
});

} // namespace

void WatchBuiltins(const std::vector<std::string>& names) {
    ASSERT_LE(names.size(), static_cast<size_t>(kSlots));
    BuiltinCalls().clear();
    // A watch in the same boot replaces the last one: the built-ins it wrapped get the
    // runner's routines back first (the same functions in every boot).
    for (Watched& watched : g_watched) {
        if (!watched.name.empty() && watched.original != nullptr)
            Function_Replace(watched.name.c_str(), watched.original);
        watched = {};
    }
    for (size_t k = 0; k < names.size(); ++k) {
        int id = -1;
        ASSERT_TRUE(Function_Find(names[k].c_str(), &id)) << names[k];
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(id, &name, &routine, &argCount, &flag);
        g_watched[k] = {names[k], routine};
        Function_Replace(names[k].c_str(), kRoutines[k]);
    }
}

std::vector<BuiltinCall>& BuiltinCalls() {
    static std::vector<BuiltinCall> calls;
    return calls;
}

std::vector<BuiltinCall> CallsTo(const std::string& name) {
    std::vector<BuiltinCall> found;
    for (const BuiltinCall& call : BuiltinCalls())
        if (call.name == name) found.push_back(call);
    return found;
}
