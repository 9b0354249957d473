// The script-object collector's cost: one whole collection (marks from every holder, then the
// sweep of the object table), and a frame's share of it where the frame collects only when
// the table has grown enough. The game: state.range(0) live objects of instance size (64
// slots, each object holding the next in a ring and an array of two more values) held half
// in an array in a global slot and half in a ds list; state.range(1) garbage objects made
// before each collection (or each frame); and on request (state.range(2) = 1) large data
// structures of plain values beside them (a list and a map of 100,000 reals each, a map of
// 100,000 string keys, a 1000 x 1000 grid and a thousand small maps of eight texts), which
// a collection reads whole.
#include "Code/Code_Array.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Object/Object_ScriptBase.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kSlots = 64;

RValue ObjectValue(QFObjectBase* object) {
    RValue v = RValue_OfKind(VALUE_OBJECT);
    v.pObj = object;
    return v;
}

// The data structures of plain values; their handles, to destroy them afterwards.
struct PlainStructures {
    std::vector<int32_t> lists, maps, grids;

    void Make() {
        const int32_t list = DS_ListCreate();
        for (int32_t i = 0; i < 100000; ++i) {
            const RValue v = RValue_Real(i);
            DS_GetList(list)->Add(&v);
        }
        lists.push_back(list);
        const int32_t reals = DS_MapCreate();
        const int32_t texts = DS_MapCreate();
        for (int32_t i = 0; i < 100000; ++i) {
            const RValue key = RValue_Real(i);
            const RValue value = RValue_Real(i * 0.5);
            DS_GetMap(reals)->Add(&key, &value);
            DS_MapAddReal(texts, ("key" + std::to_string(i)).c_str(), i);
        }
        maps.push_back(reals);
        maps.push_back(texts);
        for (int32_t m = 0; m < 1000; ++m) {
            const int32_t small = DS_MapCreate();
            for (int32_t i = 0; i < 8; ++i)
                DS_MapAddString(small, ("field" + std::to_string(i)).c_str(), "text");
            maps.push_back(small);
        }
        grids.push_back(DS_GridCreate(1000, 1000));
    }
    void Destroy() {
        for (int32_t h : lists) delete DS_ListTable.Take(h);
        for (int32_t h : maps) delete DS_MapTable.Take(h);
        for (int32_t h : grids) delete DS_GridTable.Take(h);
    }
};

// The live objects of a game (see the top), the plain data structures beside them on
// request, and the model switched on for the collector; all taken down again at the end.
struct Heap {
    bool model = Object_ModelOn;
    bool every = Object_CollectEveryFrame;
    QFObjectBase* savedGlobal = Global_Object;
    int32_t list = -1;
    PlainStructures plain;

    Heap(int32_t count, bool structures) {
        Object_ModelOn = true;
        Object_CollectEveryFrame = false;
        Global_Object = QFObjectBase_Alloc(kSlots, VALUE_UNDEFINED);
        std::vector<QFObjectBase*> objects(static_cast<size_t>(count));
        for (QFObjectBase*& o : objects) {
            o = QFObjectBase_Alloc(kSlots, VALUE_UNDEFINED);
            for (int32_t s = 0; s < kSlots; ++s) o->slots[s] = RValue_Real(s);
        }
        list = DS_ListCreate();
        for (int32_t i = 0; i < count; ++i) {
            QFObjectBase* o = objects[static_cast<size_t>(i)];
            o->slots[0] = ObjectValue(objects[static_cast<size_t>((i + 1) % count)]);
            const RValue a = ObjectValue(objects[static_cast<size_t>((i + 7) % count)]);
            const RValue b = RValue_Real(i);
            Array_WriteElement(&o->slots[1], &a, 0);
            Array_WriteElement(&o->slots[1], &b, 1);
            const RValue held = ObjectValue(o);
            if (i % 2 == 0)
                Array_WriteElement(&Global_Object->slots[0], &held, i / 2);
            else
                DS_GetList(list)->Add(&held);
        }
        if (structures) plain.Make();
        Object_CollectGarbage(nullptr);
    }
    ~Heap() {
        plain.Destroy();
        delete DS_ListTable.Take(list);
        QFObjectBase_Free(Global_Object);
        Global_Object = savedGlobal;
        Object_CollectGarbage(nullptr);
        QFObjectBase_PurgeFreeList();
        Object_ModelOn = model;
        Object_CollectEveryFrame = every;
    }
};

// One whole collection, after state.range(1) garbage objects were made.
void BM_Collect(benchmark::State& state) {
    Heap heap(static_cast<int32_t>(state.range(0)), state.range(2) != 0);
    const auto garbage = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        for (int32_t g = 0; g < garbage; ++g) QFObjectBase_Alloc(kSlots, VALUE_UNDEFINED);
        Object_CollectGarbage(nullptr);
    }
    state.counters["objects"] = static_cast<double>(ObjectTable.count);
}
BENCHMARK(BM_Collect)
    ->Args({1000, 0, 0})
    ->Args({3000, 0, 0})
    ->Args({10000, 0, 0})
    ->Args({10000, 100, 0})
    ->Args({0, 0, 1})
    ->Args({10000, 100, 1})
    ->Unit(benchmark::kMicrosecond);

// A frame's share: state.range(1) garbage objects made, then the frame's collection when it
// is due (Object_CollectionDue), as the frame's start runs it; the time per frame.
void BM_FrameCollection(benchmark::State& state) {
    Heap heap(static_cast<int32_t>(state.range(0)), state.range(2) != 0);
    const auto garbage = static_cast<int32_t>(state.range(1));
    int64_t collections = 0;
    for (auto _ : state) {
        for (int32_t g = 0; g < garbage; ++g) QFObjectBase_Alloc(kSlots, VALUE_UNDEFINED);
        if (Object_CollectionDue()) {
            Object_CollectGarbage(nullptr);
            ++collections;
        }
    }
    state.counters["frames_per_collection"] =
        collections > 0 ? static_cast<double>(state.iterations()) / static_cast<double>(collections)
                        : 0;
}
BENCHMARK(BM_FrameCollection)
    ->Args({1000, 2, 0})
    ->Args({1000, 20, 0})
    ->Args({10000, 20, 0})
    ->Args({10000, 200, 0})
    ->Args({10000, 200, 1})
    ->Unit(benchmark::kMicrosecond);

// A room of state.range(0) instances as the object model makes them: each instance (64
// slots) holds an accessor pair (a two-slot object) for each of its 216 built-in variables
// in its named properties; one whole collection, nothing to free.
void BM_CollectInstances(benchmark::State& state) {
    const bool model = Object_ModelOn;
    Object_ModelOn = true;
    QFObjectBase* const savedGlobal = Global_Object;
    Global_Object = QFObjectBase_Alloc(kSlots, VALUE_UNDEFINED);
    const auto count = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < count; ++i) {
        QFObjectBase* instance = QFObjectBase_Alloc(kSlots, VALUE_UNDEFINED);
        for (int32_t v = 0; v < 216; ++v)
            instance->AddObject(("builtin" + std::to_string(v)).c_str(),
                                QFObjectBase_Alloc(2, VALUE_UNDEFINED), 1);
        const RValue held = ObjectValue(instance);
        Array_WriteElement(&Global_Object->slots[0], &held, i);
    }
    for (auto _ : state) Object_CollectGarbage(nullptr);
    state.counters["objects"] = static_cast<double>(ObjectTable.count);
    QFObjectBase_Free(Global_Object);
    Global_Object = savedGlobal;
    Object_CollectGarbage(nullptr);
    QFObjectBase_PurgeFreeList();
    Object_ModelOn = model;
}
BENCHMARK(BM_CollectInstances)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
