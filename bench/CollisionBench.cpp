// Collisions at scale: 1,000 movers, each stepping one pixel and asking place_meeting and
// instance_place against 10,000 solids (16 x 16 boxes scattered over a 4,000 x 4,000 room),
// one iteration a frame of that work. Also a ds_list_sort of 10^5 reals.
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Object/Object_Lists.h"
#include "Object/Object_ScriptBase.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_Collision.h"
#include "Run/Run_CollisionIndex.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DSList.h"

#include <benchmark/benchmark.h>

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

// state.range(0): 1 through the built-ins' search (the index), 0 the walk.
void BM_MoversAgainstSolids(benchmark::State& state) {
    Object_InitAll();
    QFObjectBase_SetInstanceSlotCount(4);
    Room_InstanceIdCounter = 100000;
    CRoom room;
    Run_Room = &room;
    const int32_t square = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(square);
    sprite->width = sprite->height = 16;
    sprite->bboxRight = sprite->bboxBottom = 15;
    sprite->frameCount = 1;
    const int32_t solid = AddObject(square);
    const int32_t mover = AddObject(square);
    std::mt19937 random(1);
    auto coordinate = [&] { return static_cast<float>(random() % 4000); };
    for (int i = 0; i < 10000; ++i)
        room.AddInstance(coordinate(), coordinate(), solid);
    std::vector<CInstance*> movers;
    for (int i = 0; i < 1000; ++i)
        movers.push_back(room.AddInstance(coordinate(), coordinate(), mover));
    float step = 1;
    for (auto _ : state) {
        int64_t met = 0;
        for (CInstance* m : movers) {
            m->SetPosition(m->x + step, m->y);
            if (state.range(0) != 0) {
                met += Collision_PlaceMeeting(m, solid, m->x + 1, m->y);
                met += Collision_InstancePlace(m, m->x, m->y + 1, solid) != nullptr;
            } else {
                met += Collision_InstancePlaceWalked(m, m->x + 1, m->y, solid) != nullptr;
                met += Collision_InstancePlaceWalked(m, m->x, m->y + 1, solid) != nullptr;
            }
        }
        step = -step;
        benchmark::DoNotOptimize(met);
    }
    room.Free();
    Run_Room = nullptr;
    Object_FreeAll();
    ObjectLists_Free();
    Sprite_FreeAll();
    QFObjectBase_SetInstanceSlotCount(0);
    CollisionIndex_Reset();
}
BENCHMARK(BM_MoversAgainstSolids)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ListSortReals(benchmark::State& state) {
    std::mt19937 random(3);
    std::vector<double> values(static_cast<size_t>(state.range(0)));
    for (double& v : values)
        v = static_cast<double>(random() % 1000000) / 7;
    for (auto _ : state) {
        state.PauseTiming();
        CDS_List list;
        for (double v : values) {
            RValue r = RValue_Real(v);
            list.Add(&r);
        }
        state.ResumeTiming();
        list.Sort(true);
        benchmark::DoNotOptimize(list.GetItem(0));
    }
}
BENCHMARK(BM_ListSortReals)->Arg(1000)->Arg(16000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
