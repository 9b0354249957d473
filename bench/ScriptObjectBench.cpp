// The script object model's hot paths: a number made into text (every string concatenation
// with a number), a property read that walks a prototype chain, and arrays: appending
// elements (the store grows by half its capacity), reading them by index, and the default
// sort (each comparison converts both elements to text).
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Compare.h"
#include "Javascript/JS_NumberText.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_ScriptBase.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void BM_NumberToText(benchmark::State& state) {
    // The fixed seed gives every run the same numbers, so results can be compared between builds.
    std::mt19937_64 bits(7);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    std::vector<double> values(1024);
    for (double& v : values) v = any(bits);
    char buffer[256];
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division; it works only while the table's length is a
        // power of two, here 1024.
        benchmark::DoNotOptimize(JS_NumberToText(buffer, values[i++ & 1023], sizeof(buffer)));
    }
}
BENCHMARK(BM_NumberToText);

void BM_NumberToTextSmallIntegers(benchmark::State& state) {
    char buffer[256];
    double n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(JS_NumberToText(buffer, n, sizeof(buffer)));
        // Cycles through 0 to 1000 inclusive, so the texts are one to four digits long.
        n = n >= 1000 ? 0 : n + 1;
    }
}
BENCHMARK(BM_NumberToTextSmallIntegers);

void BM_InheritedPropertyRead(benchmark::State& state) {
    // Three prototypes deep; the property lives on the last one.
    QFObjectBase* chain[4];
    for (QFObjectBase*& o : chain) o = JS_NewObjectRaw();
    // Each object points to the next, so a read that starts at chain[0] misses on three objects
    // before it finds the property on chain[3].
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

void BM_ArrayAppend(benchmark::State& state) {
    const int64_t count = state.range(0);
    for (auto _ : state) {
        // A new array each iteration starts from length 0, so the cost of growing the store is
        // measured along with the writes.
        QFObjectBase* array = JS_NewArrayObject(0);
        QFObjectBase* elements = JS_ArrayElements(array);
        for (int64_t i = 0; i < count; ++i) {
            const RValue v = RValue_Real(static_cast<double>(i));
            JS_ArrayElementWrite(elements, i, &v);
        }
        benchmark::DoNotOptimize(elements->slotCount);
    }
    // Counting elements gives a rate per append, which makes the 1024 and 65536 runs comparable.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ArrayAppend)->Arg(1024)->Arg(65536);

void BM_ArrayIndexRead(benchmark::State& state) {
    QFObjectBase* array = JS_NewArrayObject(0);
    for (int64_t i = 0; i < 1024; ++i) {
        const RValue v = RValue_Real(static_cast<double>(i));
        JS_ArrayElementWrite(JS_ArrayElements(array), i, &v);
    }
    RValue self = RValue_OfKind(VALUE_OBJECT);
    self.pObj = array;
    double i = 0;
    for (auto _ : state) {
        // The index is passed as a real value, so the cost of turning it into an element position
        // is included.
        const RValue key = RValue_Real(i);
        RValue out = RValue_Undefined();
        JS_ArrayGetElement(&self, &key, &out);
        benchmark::DoNotOptimize(out);
        // Goes back to 0 after 1023, so each read hits one of the 1024 elements stored above.
        i = i >= 1023 ? 0 : i + 1;
    }
}
BENCHMARK(BM_ArrayIndexRead);

void BM_ArraySortDefault(benchmark::State& state) {
    const int64_t count = state.range(0);
    std::mt19937_64 bits(11);
    std::vector<double> values(static_cast<size_t>(count));
    // Whole numbers from 0 to 99999, of differing lengths. Compared as text, 100 comes before 99,
    // so the result is not in numeric order.
    for (double& v : values) v = static_cast<double>(bits() % 100000);
    QFObjectBase* array = JS_NewArrayObject(count);
    QFObjectBase* elements = JS_ArrayElements(array);
    for (auto _ : state) {
        // The sort works in place, so the unsorted values must be put back first; otherwise later
        // iterations would sort an already sorted array. This copy is inside the timed loop. It
        // writes to the slots directly and so relies on the array having been created with count
        // elements.
        for (int64_t i = 0; i < count; ++i) elements->slots[i] = RValue_Real(values[i]);
        // Both bounds are inclusive, hence count - 1.
        JS_ArrayQuickSort(elements, 0, static_cast<int32_t>(count - 1), nullptr,
                          JS_SortCompareDefault);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ArraySortDefault)->Arg(1024);

} // namespace
