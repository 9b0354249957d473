// The script object model's hot paths: a number made into text (every string concatenation
// with a number), and a property read that walks a prototype chain.
#include "Javascript/JS_NumberText.h"
#include "Javascript/JS_Object.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void BM_NumberToText(benchmark::State& state) {
    std::mt19937_64 bits(7);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    std::vector<double> values(1024);
    for (double& v : values) v = any(bits);
    char buffer[256];
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(JS_NumberToText(buffer, values[i++ & 1023], sizeof(buffer)));
    }
}
BENCHMARK(BM_NumberToText);

void BM_NumberToTextSmallIntegers(benchmark::State& state) {
    char buffer[256];
    double n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(JS_NumberToText(buffer, n, sizeof(buffer)));
        n = n >= 1000 ? 0 : n + 1;
    }
}
BENCHMARK(BM_NumberToTextSmallIntegers);

void BM_InheritedPropertyRead(benchmark::State& state) {
    // Three prototypes deep; the property lives on the last one.
    QFObjectBase* chain[4];
    for (QFObjectBase*& o : chain) o = JS_NewObjectRaw();
    for (int i = 0; i < 3; ++i) chain[i]->AddObject("[[Prototype]]", chain[i + 1], 0);
    chain[3]->AddReal("depth", 3, JS_ATTRIBUTES_ASSIGNED);
    for (auto _ : state) {
        RValue v;
        JS_Get(chain[0], &v, "depth");
        benchmark::DoNotOptimize(v);
    }
    for (QFObjectBase* o : chain) QFObjectBase_Free(o);
}
BENCHMARK(BM_InheritedPropertyRead);

} // namespace
