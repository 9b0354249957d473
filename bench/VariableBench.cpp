// A global read before anything is stored in it (every solid's step reads one until the
// game sets it): the variable's name is looked for as a property of the global object, then
// among the callable names over the whole registry of built-ins. /0 reads a name that nothing
// has; /1 the name of a built-in function, which each read turns into a new function object.
#include "Code/Code_Array.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Object/Object_ScriptBase.h"

#include <benchmark/benchmark.h>

namespace {

void BM_UnsetGlobalRead(benchmark::State& state) {
    static const bool registered = (InitVTLFunctions(), true);
    (void)registered;
    const bool builtinName = state.range(0) != 0;
    const int32_t id = Code_Variable_Add(builtinName ? "point_distance" : "bench_never_set");
    QFObjectBase* saved = Global_Object;
    Global_Object = QFObjectBase_Alloc(Code_Variable_UserCount());
    for (auto _ : state) {
        RValue out = RValue_Undefined();
        Global_GetVariable(id, NO_INDEX, &out);
        benchmark::DoNotOptimize(out);
        if (out.kind == VALUE_OBJECT) delete out.pObj;
    }
    delete Global_Object;
    Global_Object = saved;
}
BENCHMARK(BM_UnsetGlobalRead)->Arg(0)->Arg(1);

} // namespace
