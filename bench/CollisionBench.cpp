// Collisions at scale: 1,000 movers, each stepping one pixel and asking place_meeting and
// instance_place against 10,000 solids (16 x 16 boxes scattered over a 4,000 x 4,000 room),
// one iteration a frame of that work; the same movers asking place_free and
// instance_place(all); and the collision event stage of 1,000 movers with an event with the
// solids; the movers' searches while solids are made and destroyed between them. Also a
// ds_list_sort of 10^5 reals.
#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Object/Object_Lists.h"
#include "Object/Object_ScriptBase.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_Collision.h"
#include "Run/Run_CollisionIndex.h"
#include "Run/Run_Stages.h"
#include "Code/Code_Target.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DSList.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <vector>

namespace {

int32_t AddObject(int32_t sprite) {
    int32_t index = Object_Add();
    CObject* object = Object_Find(index);
    object->spriteIndex = sprite;
    object->flags = kObjectVisible | kObjectSolid;
    Object_LinkParents();
    return index;
}

// The room of the collision benchmarks: 10,000 solids and 1,000 movers, 16 x 16 squares.
class MoverRoom {
  public:
    MoverRoom() {
        Object_InitAll();
        QFObjectBase_SetInstanceSlotCount(4);
        Room_InstanceIdCounter = 100000;
        Run_Room = &room;
        const int32_t square = Sprite_AddEmpty();
        CSprite* sprite = Sprite_Data(square);
        sprite->width = sprite->height = 16;
        sprite->bboxRight = sprite->bboxBottom = 15;
        sprite->frameCount = 1;
        solid = AddObject(square);
        mover = AddObject(square);
        Object_Find(mover)->flags = kObjectVisible;
    }
    void Populate() {
        std::mt19937 random(1);
        auto coordinate = [&] { return static_cast<float>(random() % 4000); };
        for (int i = 0; i < 10000; ++i)
            room.AddInstance(coordinate(), coordinate(), solid);
        for (int i = 0; i < 1000; ++i)
            movers.push_back(room.AddInstance(coordinate(), coordinate(), mover));
    }
    ~MoverRoom() {
        room.Free();
        Run_Room = nullptr;
        Object_FreeAll();
        ObjectLists_Free();
        Sprite_FreeAll();
        QFObjectBase_SetInstanceSlotCount(0);
        CollisionIndex_Reset();
    }
    MoverRoom(const MoverRoom&) = delete;
    MoverRoom& operator=(const MoverRoom&) = delete;

    CRoom room;
    int32_t solid = -1, mover = -1;
    std::vector<CInstance*> movers;
};

// A mover's two searches of the solids, one pixel right and one down: place_meeting and
// instance_place through the built-ins' search (`indexed`), else by the walk. The hits.
int64_t SearchBesideMover(CInstance* m, int32_t solid, bool indexed) {
    if (indexed)
        return static_cast<int64_t>(Collision_PlaceMeeting(m, solid, m->x + 1, m->y)) +
               (Collision_InstancePlace(m, m->x, m->y + 1, solid) != nullptr);
    return static_cast<int64_t>(Collision_InstancePlaceWalked(m, m->x + 1, m->y, solid) !=
                                nullptr) +
           (Collision_InstancePlaceWalked(m, m->x, m->y + 1, solid) != nullptr);
}

// state.range(0): 1 through the built-ins' search (the index), 0 the walk.
void BM_MoversAgainstSolids(benchmark::State& state) {
    MoverRoom world;
    world.Populate();
    const int32_t solid = world.solid;
    float step = 1;
    for (auto _ : state) {
        int64_t met = 0;
        for (CInstance* m : world.movers) {
            m->SetPosition(m->x + step, m->y);
            met += SearchBesideMover(m, solid, state.range(0) != 0);
        }
        step = -step;
        benchmark::DoNotOptimize(met);
    }
}
BENCHMARK(BM_MoversAgainstSolids)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The movers' searches while the solids' list changes between them, as shots made and
// removed while enemies look for walls: before each mover's two searches one solid is made
// at a random place and the one made before it destroyed (10,000 solids throughout).
// state.range(0): 1 the built-ins' search (the index), 0 the walk; state.range(1): 1 with the
// searches, 0 the makes and destroys alone (the searches' share is the difference).
void BM_MoversAgainstChangingSolids(benchmark::State& state) {
    MoverRoom world;
    world.Populate();
    const int32_t solid = world.solid;
    const bool indexed = state.range(0) != 0;
    const bool search = state.range(1) != 0;
    std::mt19937 random(2);
    auto coordinate = [&] { return static_cast<float>(random() % 4000); };
    CInstance* made = world.room.AddInstance(coordinate(), coordinate(), solid);
    float step = 1;
    for (auto _ : state) {
        int64_t met = 0;
        for (CInstance* m : world.movers) {
            CInstance* next = world.room.AddInstance(coordinate(), coordinate(), solid);
            world.room.DeleteInstance(made);
            made = next;
            m->SetPosition(m->x + step, m->y);
            if (search) met += SearchBesideMover(m, solid, indexed);
        }
        step = -step;
        benchmark::DoNotOptimize(met);
    }
}
BENCHMARK(BM_MoversAgainstChangingSolids)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

// place_free and instance_place(all) over the room's active list; state.range(0): 1 the
// index, 0 the walk.
void BM_MoversPlaceFree(benchmark::State& state) {
    MoverRoom world;
    world.Populate();
    CollisionIndex_Enabled = state.range(0) != 0;
    float step = 1;
    for (auto _ : state) {
        int64_t met = 0;
        for (CInstance* m : world.movers) {
            m->SetPosition(m->x + step, m->y);
            met += Collision_PlaceFree(m, m->x + 1, m->y);
            met += Collision_InstancePlace(m, m->x, m->y + 1, TARGET_ALL) != nullptr;
        }
        step = -step;
        benchmark::DoNotOptimize(met);
    }
    CollisionIndex_Enabled = true;
}
BENCHMARK(BM_MoversPlaceFree)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The collision event stage: the movers have a collision event (empty) with the solids;
// a frame moves every mover one pixel and runs the stage. state.range(0): 1 the index, 0
// the walk.
void BM_CollisionStage(benchmark::State& state) {
    MoverRoom world;
    auto* empty = new CEvent(); // an event whose code is empty
    empty->name = "";
    Object_Find(world.mover)->SetOwnEvent(EVENT_COLLISION, world.solid, empty);
    ObjectLists_Build();
    world.Populate();
    CollisionIndex_Enabled = state.range(0) != 0;
    float step = 1;
    for (auto _ : state) {
        for (CInstance* m : world.movers)
            m->SetPosition(m->x + step, m->y);
        HandleCollision();
        step = -step;
    }
    CollisionIndex_Enabled = true;
}
BENCHMARK(BM_CollisionStage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Sorts a list of the values `make` gives, made anew for each iteration.
void SortListOf(benchmark::State& state, const std::function<RValue(std::mt19937&)>& make) {
    std::mt19937 random(3);
    std::vector<RValue> values(static_cast<size_t>(state.range(0)));
    for (RValue& v : values)
        v = make(random);
    for (auto _ : state) {
        state.PauseTiming();
        CDS_List list;
        for (const RValue& v : values)
            list.Add(&v);
        state.ResumeTiming();
        list.Sort(true);
        benchmark::DoNotOptimize(list.GetItem(0));
    }
}

// Reals at least 1/7 apart: the comparison is an order.
void BM_ListSortReals(benchmark::State& state) {
    SortListOf(state, [](std::mt19937& r) {
        return RValue_Real(static_cast<double>(r() % 1000000) / 7);
    });
}
BENCHMARK(BM_ListSortReals)->Arg(1000)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Uniform reals in [0, 1): from about 10^4 of them some two lie within the precision.
void BM_ListSortUniformReals(benchmark::State& state) {
    SortListOf(state, [](std::mt19937& r) {
        return RValue_Real(std::uniform_real_distribution<double>(0.0, 1.0)(r));
    });
}
BENCHMARK(BM_ListSortUniformReals)->Arg(1000)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 32-bit integers, as integer arithmetic leaves them.
void BM_ListSortInt32(benchmark::State& state) {
    SortListOf(state, [](std::mt19937& r) {
        RValue v = RValue_Real(0);
        v.kind = VALUE_INT32;
        v.v64 = 0;
        v.v32 = static_cast<int32_t>(r() % 100003);
        return v;
    });
}
BENCHMARK(BM_ListSortInt32)->Arg(1000)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
