// Library routines at sizes where a cost that grows faster than the work shows: a priority
// queue emptied by its least and greatest, a map of 10^6 string keys (bytes per key),
// string_pos / string_count / string_replace_all over a long ASCII text, and json_encode of
// maps shared so that the text is 2^40 pieces long.
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Function/Function_Math.h"
#include "Linux/Linux_CommandLine.h"
#include "Support/Support_DS.h"
#include "Support/Support_DSJson.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Priorities of state.range(0) items drawn from state.range(1) distinct reals (1: every
// priority equal, the case where the order among equals decides every answer), added and
// then taken out by the least and the greatest in turn. state.range(2) = 1 adds one int32
// priority above all of them and takes the items out by the least only: a queue that mixes
// the classes has no order, so every search is the scan (the cost before the order).
void BM_PriorityQueue(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const bool scanned = state.range(2) != 0;
    std::mt19937 random(5);
    std::vector<double> priorities(static_cast<size_t>(n));
    for (double& p : priorities)
        p = static_cast<double>(random() % static_cast<uint32_t>(state.range(1)));
    for (auto _ : state) {
        CDS_Priority queue;
        for (int32_t i = 0; i < n; ++i) {
            RValue value = RValue_Real(i);
            RValue priority = RValue_Real(priorities[static_cast<size_t>(i)]);
            queue.Add(&value, &priority);
        }
        if (scanned) {
            RValue value = RValue_Real(-1), priority;
            priority.v64 = 0;
            priority.v32 = 1 << 30;
            priority.flags = 0;
            priority.kind = VALUE_INT32;
            queue.Add(&value, &priority);
        }
        RValue taken = RValue_Real(0);
        for (int32_t i = 0; i < n; ++i) {
            if (i % 2 == 0 || scanned)
                queue.DeleteMin(&taken);
            else
                queue.DeleteMax(&taken);
            benchmark::DoNotOptimize(taken.val);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PriorityQueue)
    ->Args({1000, 1000000, 0})
    ->Args({100000, 1000000, 0})
    ->Args({100000, 1, 0})
    ->Args({1000, 1000000, 1})
    ->Args({16000, 1000000, 1})
    ->Unit(benchmark::kMillisecond);

// Heap bytes in use: the system allocator's small blocks and its mapped ones.
size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// 10^6 keys "k0" ... "k999999" added to one map with the real i as the value: the heap that
// the map and the key strings it keeps hold afterwards, per key (bytes_per_key), and the time.
// Lua 5.4 holds 74 bytes a key for the same table by its own count (bench/lua/strkeys.lua;
// `compare.py mapmemory` measures both programs' peak resident size).
void BM_MapStringKeys(benchmark::State& state) {
    const int32_t n = 1000000;
    double perKey = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<RValue> keys(static_cast<size_t>(n));
        malloc_trim(0);
        const size_t before = HeapInUse();
        for (int32_t i = 0; i < n; ++i)
            String_MakeValue(&keys[static_cast<size_t>(i)], ("k" + std::to_string(i)).c_str());
        state.ResumeTiming();
        auto* map = new CDS_Map();
        for (int32_t i = 0; i < n; ++i) {
            RValue value = RValue_Real(i);
            map->Add(&keys[static_cast<size_t>(i)], &value);
        }
        state.PauseTiming();
        for (RValue& key : keys)
            RValue_Release(key); // the map's references are all that is left of the strings
        perKey =
            static_cast<double>(static_cast<int64_t>(HeapInUse()) - static_cast<int64_t>(before)) /
            n;
        delete map;
        state.ResumeTiming();
    }
    state.counters["bytes_per_key"] = perKey;
}
BENCHMARK(BM_MapStringKeys)->Unit(benchmark::kMillisecond)->Iterations(2);

// json_encode of the last of 40 maps, each holding the one before it under two keys and the
// first one member: a text of 2^40 copies of the first map's, refused as longer than the
// strings' limit (the report goes to /dev/null; the game returns from it). Each shared map
// is measured once; before that, the measure visited maps until its count passed 1 GiB.
void BM_JsonSharedMapsRefused(benchmark::State& state) {
    RValue key, value = RValue_Real(1);
    String_MakeValue(&key, "v");
    auto* first = new CDS_Map();
    first->Add(&key, &value);
    RValue_Release(key);
    int32_t below = DS_MapAllocIndex(first);
    for (int level = 0; level < 40; ++level) {
        auto* map = new CDS_Map();
        for (const char* name : {"x", "y"}) {
            String_MakeValue(&key, name);
            value = RValue_Real(below);
            DS_MarkValue(&value, VALUE_FLAG_DSMAP);
            map->Add(&key, &value);
            RValue_Release(key);
        }
        below = DS_MapAllocIndex(map);
    }
    const RunnerOptions saved = Runner_Options;
    Runner_Options.headless = true;
    Runner_Options.hasOutputFile = Runner_Options.hasDebugOutputFile = true;
    Runner_Options.outputFile = Runner_Options.debugOutputFile = "/dev/null";
    const bool savedReturn = Runner_ReturnToGame;
    Runner_ReturnToGame = true;
    for (auto _ : state) {
        char* text = JSON_EncodeMap(below);
        benchmark::DoNotOptimize(text);
        MemoryManager::Free(text);
        Error_Abort = false;
    }
    Runner_ReturnToGame = savedReturn;
    Runner_Options = saved;
    DS_MapDestroy(below); // the whole chain, through the marks
}
BENCHMARK(BM_JsonSharedMapsRefused)->Unit(benchmark::kMillisecond);

// Calls a built-in of the math group with string arguments; the result's real.
class StringCalls {
  public:
    StringCalls() {
        Function_FreeAll();
        InitMathFunctions();
    }
    double Call(const char* name, const std::vector<const char*>& texts) {
        int id = -1;
        Function_Find(name, &id);
        std::vector<RValue> args(texts.size());
        std::vector<RValue*> pointers;
        for (size_t i = 0; i < texts.size(); ++i) {
            String_MakeValue(&args[i], texts[i]);
            pointers.push_back(&args[i]);
        }
        RValue result = RValue_Real(0);
        Builtin_CallByIndex(nullptr, nullptr, &result, static_cast<int>(args.size()), id,
                            pointers.data());
        const double real = result.val;
        RValue_Release(result);
        for (RValue& a : args)
            RValue_Release(a);
        return real;
    }
};

// A 100,000-character ASCII text of 'a' with a 'b' at the end, and a text to find of
// state.range(0) 'a's then 'b': a search that compares the whole text to find at each place
// does about 100,000 x state.range(0) character steps. state.range(1): 0 string_pos,
// 1 string_count, 2 string_replace_all. state.range(2) = 1 puts a two-byte character in
// front of the text, which sends the call to the character search (the cost before the
// ASCII search).
void BM_StringSearch(benchmark::State& state) {
    StringCalls calls;
    const std::string text =
        (state.range(2) != 0 ? "\xc3\xa9" : "") + std::string(100000, 'a') + "b";
    const std::string find = std::string(static_cast<size_t>(state.range(0)), 'a') + "b";
    static const char* const kNames[] = {"string_pos", "string_count", "string_replace_all"};
    const char* name = kNames[state.range(1)];
    for (auto _ : state) {
        if (state.range(1) == 2)
            benchmark::DoNotOptimize(calls.Call(name, {text.c_str(), find.c_str(), "x"}));
        else
            benchmark::DoNotOptimize(calls.Call(name, {find.c_str(), text.c_str()}));
    }
}
BENCHMARK(BM_StringSearch)
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({1000, 0, 0})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 0})
    ->Args({1000, 1, 1})
    ->Args({1000, 2, 0})
    ->Args({1000, 2, 1})
    ->Args({10000, 1, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
