// Copy and release of values: the operations compiled game code repeats at every
// assignment and scope exit.
#include "Base/Common.h"
#include "Code/Code_Value.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AssignReal(benchmark::State& state) {
    RValue a = RValue_Real(1.5);
    RValue b = RValue_Undefined();
    for (auto _ : state) {
        // Only the first pass replaces an undefined value; after that a real overwrites a real.
        RValue_Assign(&b, &a);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_AssignReal);

void BM_AssignSharedString(benchmark::State& state) {
    RValue a;
    String_MakeValue(&a, "a shared piece of text");
    RValue b = RValue_Undefined();
    for (auto _ : state) {
        // The text is made once, before the loop, and a holds it throughout, so this pair measures
        // sharing and letting go, not creating.
        RValue_Assign(&b, &a);
        RValue_Release(b);
    }
    RValue_Release(a);
}
BENCHMARK(BM_AssignSharedString);

void BM_MakeString(benchmark::State& state) {
    for (auto _ : state) {
        RValue v;
        String_MakeValue(&v, "fresh text");
        // Releasing inside the loop keeps strings from piling up, so the figure covers making and
        // freeing together.
        RValue_Release(v);
    }
}
BENCHMARK(BM_MakeString);

void BM_CrcOfName(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CRC_Calc_String("player_hp_maximum"));
}
BENCHMARK(BM_CrcOfName);

} // namespace
