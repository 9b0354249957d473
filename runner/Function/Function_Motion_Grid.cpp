// The mp_grid_ built-ins: handles, cells and coordinates are read as 32-bit integers
// (reals truncated), flags as booleans.
#include "Function/Function_Motion.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Target.h"
#include "Motion/Motion_Grid.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Path/Path_Main.h"
#include "Room/Room_Class.h"

namespace {

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

int32_t I(RValue* args, int i) {
    return Arg_GetInt32(args, i);
}

// Blocks the cells under the instances of a target: -1 self, -2 other, -3 the room's
// instance list in order, an id (skipped when missing, marked or deactivated), else an
// object's list of its own and its descendants' instances.
void AddTargetInstances(int32_t id, CInstance* self, CInstance* other, int32_t target,
                        bool precise) {
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        MotionGrid_AddInstances(id, target == TARGET_SELF ? self : other, precise);
        return;
    }
    if (target == TARGET_ALL) {
        if (Run_Room == nullptr) return;
        for (CInstance* q = Run_Room->active.first; q != nullptr; q = q->next)
            MotionGrid_AddInstances(id, q, precise);
        return;
    }
    if (target >= TARGET_OBJECT_LIMIT) {
        CInstance* q = Instance_Find(target);
        if (q != nullptr && !q->marked && !q->deactivated) MotionGrid_AddInstances(id, q, precise);
        return;
    }
    const CObject* object = Object_Find(target);
    if (object == nullptr) return;
    for (const ObjectInstanceNode* n = object->familyInstances.first;
         n != nullptr && n->instance != nullptr; n = n->next)
        MotionGrid_AddInstances(id, n->instance, precise);
}

QF_ROUTINE(F_GridCreate) {
    if (argc < 6) return;
    result = RValue_Real(
        MotionGrid_Create(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5)));
}

QF_ROUTINE(F_GridDestroy) {
    if (argc < 1) return;
    MotionGrid_Destroy(I(args, 0));
}

QF_ROUTINE(F_GridClearAll) {
    if (argc < 1) return;
    MotionGrid_ClearAll(I(args, 0));
}

QF_ROUTINE(F_GridClearCell) {
    if (argc < 3) return;
    MotionGrid_ClearCell(I(args, 0), I(args, 1), I(args, 2));
}

QF_ROUTINE(F_GridClearRectangle) {
    if (argc < 5) return;
    MotionGrid_ClearRectangle(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4));
}

QF_ROUTINE(F_GridAddCell) {
    if (argc < 3) return;
    MotionGrid_AddCell(I(args, 0), I(args, 1), I(args, 2));
}

QF_ROUTINE(F_GridGetCell) {
    if (argc < 3) return;
    result = RValue_Real(MotionGrid_GetCell(I(args, 0), I(args, 1), I(args, 2)));
}

QF_ROUTINE(F_GridAddRectangle) {
    if (argc < 5) return;
    MotionGrid_AddRectangle(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4));
}

QF_ROUTINE(F_GridAddInstances) {
    if (argc < 3) return;
    AddTargetInstances(I(args, 0), self, other, I(args, 1), Arg_GetBool(args, 2));
}

QF_ROUTINE(F_GridPath) {
    if (argc < 7) return;
    const int32_t path = I(args, 1);
    if (!Path_Exists(path)) {
        RuntimeError_Report("Trying to assign to a non-existing path.", false);
        return;
    }
    const bool found = MotionGrid_Path(I(args, 0), Path_Data(path), I(args, 2), I(args, 3),
                                       I(args, 4), I(args, 5), Arg_GetBool(args, 6));
    result = RValue_Real(found ? 1 : 0);
}

QF_ROUTINE(F_GridDraw) {
    if (argc < 1) return;
    MotionGrid_Draw(I(args, 0));
}

QF_ROUTINE(F_GridToDSGrid) {
    if (argc < 2) return;
    MotionGrid_ToDSGrid(I(args, 0), I(args, 1));
}

#undef QF_ROUTINE

struct GridBuiltin {
    const char* name;
    TRoutine routine;
    int argCount;
};

// The mp_grid_ built-ins: {name, routine, registered argument count}, in registration
// order; every one is registered with the flag set.
const GridBuiltin kGridBuiltins[] = {
    {"mp_grid_create", F_GridCreate, 6},
    {"mp_grid_destroy", F_GridDestroy, 1},
    {"mp_grid_clear_all", F_GridClearAll, 1},
    {"mp_grid_clear_cell", F_GridClearCell, 3},
    {"mp_grid_clear_rectangle", F_GridClearRectangle, 5},
    {"mp_grid_add_cell", F_GridAddCell, 3},
    {"mp_grid_get_cell", F_GridGetCell, 3},
    {"mp_grid_add_rectangle", F_GridAddRectangle, 5},
    {"mp_grid_add_instances", F_GridAddInstances, 3},
    {"mp_grid_path", F_GridPath, 7},
    {"mp_grid_draw", F_GridDraw, 1},
    {"mp_grid_to_ds_grid", F_GridToDSGrid, 2},
};

} // namespace

void InitMotionGridFunctions() {
    for (const GridBuiltin& builtin : kGridBuiltins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, true);
}
