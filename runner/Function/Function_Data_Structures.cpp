/*
 * Registers the ds_* built-ins from one constant table and holds the helpers and routines that are
 * not tied to a single container kind. InitDSFunctions walks the table from top to bottom and
 * hands each row to Function_Add, so a row's position settles the index by which bytecode reaches
 * it. DS_SetGridChecking later rebinds two of those rows by name. The existence test at the end
 * reads the handle tables of the six container kinds, and the two argument helpers serve the
 * container routines, which use them to read a rounded handle or an optional legacy flag.
 */
#include "Function/Function_Data_Structures.h"

#include "Function/Function_Data_Structures_Routines.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"

namespace {

// One row of the registration table. It owns nothing: the name points at a string literal and the
// routine is a plain function pointer, so the table can be constant and live for the whole run.
struct DSFunction {
    const char* name;
    TRoutine routine;
    // With -1 the routine has to judge argc itself. F_DsListAdd, for example, first asks for one
    // argument, the handle, and then reports a call that brings no value to add.
    int argCount; // -1: any number
};

// Every ds_* built-in: {name, routine, argument count}, in registration order (bytecode
// calls built-ins by their index, so the order is fixed). All are registered with flag 1.
const DSFunction kDSFunctions[] = {
    {"ds_set_precision", F_DsSetPrecision, 1},
    {"ds_exists", F_DsExists, 2},

    {"ds_stack_create", F_DsStackCreate, 0},
    {"ds_stack_destroy", F_DsStackDestroy, 1},
    {"ds_stack_clear", F_DsStackClear, 1},
    {"ds_stack_copy", F_DsStackCopy, 2},
    {"ds_stack_size", F_DsStackSize, 1},
    {"ds_stack_empty", F_DsStackEmpty, 1},
    {"ds_stack_push", F_DsStackPush, -1},
    {"ds_stack_pop", F_DsStackPop, 1},
    {"ds_stack_top", F_DsStackTop, 1},
    {"ds_stack_write", F_DsStackWrite, 1},
    {"ds_stack_read", F_DsStackRead, 2},

    {"ds_queue_create", F_DsQueueCreate, 0},
    {"ds_queue_destroy", F_DsQueueDestroy, 1},
    {"ds_queue_clear", F_DsQueueClear, 1},
    {"ds_queue_copy", F_DsQueueCopy, 2},
    {"ds_queue_size", F_DsQueueSize, 1},
    {"ds_queue_empty", F_DsQueueEmpty, 1},
    {"ds_queue_enqueue", F_DsQueueEnqueue, -1},
    {"ds_queue_dequeue", F_DsQueueDequeue, 1},
    {"ds_queue_head", F_DsQueueHead, 1},
    {"ds_queue_tail", F_DsQueueTail, 1},
    {"ds_queue_write", F_DsQueueWrite, 1},
    {"ds_queue_read", F_DsQueueRead, 2},

    {"ds_list_create", F_DsListCreate, 0},
    {"ds_list_destroy", F_DsListDestroy, 1},
    {"ds_list_clear", F_DsListClear, 1},
    {"ds_list_copy", F_DsListCopy, 2},
    {"ds_list_size", F_DsListSize, 1},
    {"ds_list_empty", F_DsListEmpty, 1},
    {"ds_list_add", F_DsListAdd, -1},
    {"ds_list_insert", F_DsListInsert, 3},
    {"ds_list_replace", F_DsListReplace, 3},
    {"ds_list_delete", F_DsListDelete, 2},
    {"ds_list_find_index", F_DsListFindIndex, 2},
    {"ds_list_find_value", F_DsListFindValue, 2},
    {"ds_list_mark_as_list", F_DsListMarkAsList, 2},
    {"ds_list_mark_as_map", F_DsListMarkAsMap, 2},
    {"ds_list_sort", F_DsListSort, 2},
    {"ds_list_shuffle", F_DsListShuffle, 1},
    {"ds_list_write", F_DsListWrite, 1},
    {"ds_list_read", F_DsListRead, 2},
    {"ds_list_set", F_DsListSet, 3},
    {"ds_list_set_post", F_DsListSetPost, 3},
    {"ds_list_set_pre", F_DsListSetPre, 3},

    {"ds_map_create", F_DsMapCreate, 0},
    {"ds_map_destroy", F_DsMapDestroy, 1},
    {"ds_map_clear", F_DsMapClear, 1},
    {"ds_map_copy", F_DsMapCopy, 2},
    {"ds_map_size", F_DsMapSize, 1},
    {"ds_map_empty", F_DsMapEmpty, 1},
    {"ds_map_add", F_DsMapAdd, 3},
    {"ds_map_set", F_DsMapSet, 3},
    {"ds_map_set_pre", F_DsMapSetPre, 3},
    {"ds_map_set_post", F_DsMapSetPost, 3},
    {"ds_map_add_list", F_DsMapAddList, 3},
    {"ds_map_add_map", F_DsMapAddMap, 3},
    {"ds_map_replace", F_DsMapReplace, 3},
    {"ds_map_replace_list", F_DsMapReplaceList, 3},
    {"ds_map_replace_map", F_DsMapReplaceMap, 3},
    {"ds_map_delete", F_DsMapDelete, 2},
    {"ds_map_exists", F_DsMapExists, 2},
    {"ds_map_find_value", F_DsMapFindValue, 2},
    {"ds_map_find_previous", F_DsMapFindPrevious, 2},
    {"ds_map_find_next", F_DsMapFindNext, 2},
    {"ds_map_find_first", F_DsMapFindFirst, 1},
    {"ds_map_find_last", F_DsMapFindLast, 1},
    {"ds_map_write", F_DsMapWrite, 1},
    {"ds_map_read", F_DsMapRead, 2},
    {"ds_map_secure_save", F_DsMapSecureSave, 2},
    {"ds_map_secure_load", F_DsMapSecureLoad, 1},

    {"ds_priority_create", F_DsPriorityCreate, 0},
    {"ds_priority_destroy", F_DsPriorityDestroy, 1},
    {"ds_priority_clear", F_DsPriorityClear, 1},
    {"ds_priority_copy", F_DsPriorityCopy, 2},
    {"ds_priority_size", F_DsPrioritySize, 1},
    {"ds_priority_empty", F_DsPriorityEmpty, 1},
    {"ds_priority_add", F_DsPriorityAdd, 3},
    {"ds_priority_change_priority", F_DsPriorityChangePriority, 3},
    {"ds_priority_find_priority", F_DsPriorityFindPriority, 2},
    {"ds_priority_delete_value", F_DsPriorityDeleteValue, 2},
    {"ds_priority_delete_min", F_DsPriorityDeleteMin, 1},
    {"ds_priority_find_min", F_DsPriorityFindMin, 1},
    {"ds_priority_delete_max", F_DsPriorityDeleteMax, 1},
    {"ds_priority_find_max", F_DsPriorityFindMax, 1},
    {"ds_priority_write", F_DsPriorityWrite, 1},
    {"ds_priority_read", F_DsPriorityRead, 2},

    {"ds_grid_create", F_DsGridCreate, 2},
    {"ds_grid_destroy", F_DsGridDestroy, 1},
    {"ds_grid_copy", F_DsGridCopy, 2},
    {"ds_grid_resize", F_DsGridResize, 3},
    {"ds_grid_width", F_DsGridWidth, 1},
    {"ds_grid_height", F_DsGridHeight, 1},
    {"ds_grid_clear", F_DsGridClear, 2},
    {"ds_grid_set", F_DsGridSet, 4},
    {"ds_grid_set_pre", F_DsGridSetPre, 4},
    {"ds_grid_set_post", F_DsGridSetPost, 4},
    {"ds_grid_add", F_DsGridAdd, 4},
    {"ds_grid_multiply", F_DsGridMultiply, 4},
    {"ds_grid_set_region", F_DsGridSetRegion, 6},
    {"ds_grid_add_region", F_DsGridAddRegion, 6},
    {"ds_grid_multiply_region", F_DsGridMultiplyRegion, 6},
    {"ds_grid_set_disk", F_DsGridSetDisk, 5},
    {"ds_grid_add_disk", F_DsGridAddDisk, 5},
    {"ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5},
    {"ds_grid_set_grid_region", F_DsGridSetGridRegion, 8},
    {"ds_grid_add_grid_region", F_DsGridAddGridRegion, 8},
    {"ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8},
    {"ds_grid_get", F_DsGridGet, 3},
    {"ds_grid_get_sum", F_DsGridGetSum, 5},
    {"ds_grid_get_max", F_DsGridGetMax, 5},
    {"ds_grid_get_min", F_DsGridGetMin, 5},
    {"ds_grid_get_mean", F_DsGridGetMean, 5},
    {"ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4},
    {"ds_grid_get_disk_max", F_DsGridGetDiskMax, 4},
    {"ds_grid_get_disk_min", F_DsGridGetDiskMin, 4},
    {"ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4},
    {"ds_grid_value_exists", F_DsGridValueExists, 6},
    {"ds_grid_value_x", F_DsGridValueX, 6},
    {"ds_grid_value_y", F_DsGridValueY, 6},
    {"ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5},
    {"ds_grid_value_disk_x", F_DsGridValueDiskX, 5},
    {"ds_grid_value_disk_y", F_DsGridValueDiskY, 5},
    {"ds_grid_shuffle", F_DsGridShuffle, 1},
    {"ds_grid_write", F_DsGridWrite, 1},
    {"ds_grid_read", F_DsGridRead, 2},
    {"ds_grid_sort", F_DsGridSort, 3},
};

} // namespace

// Registration follows the table row by row, so a row put in the middle moves the index of each
// row after it. ds_exists is the second row; with a new row above it, it would become the third,
// and bytecode built for the old order would call the wrong routine.
void InitDSFunctions() {
    for (const DSFunction& f : kDSFunctions)
        Function_Add(f.name, f.routine, f.argCount, true);
}

// The table binds the checked routines, so checking is on until this is called with false. The
// switch reaches just these two accessors: ds_grid_set_pre and ds_grid_set_post still go through
// CheckedCell in either mode.
void DS_SetGridChecking(bool on) {
    Function_Replace("ds_grid_set", on ? F_DsGridSet : F_DsGridSetUnchecked);
    Function_Replace("ds_grid_get", on ? F_DsGridGet : F_DsGridGetUnchecked);
}

// Takes the argument as a real and rounds it with DS_RoundHandle, where most routines use
// Arg_GetInt32. For a whole number both ways give the same handle, so the choice matters only for
// a real with a fraction. Keep each routine's own conversion when editing, since scripts can see
// the difference.
int32_t DS_ArgRounded(RValue* args, int index) {
    return DS_RoundHandle(Arg_GetReal(args, index));
}

// The flag is an optional third argument. argc is tested first, so args[2] is not read in a call
// with two arguments. A missing flag, 0 and negative numbers mean false; 1 and above mean true.
bool DS_ArgLegacy(int argc, RValue* args) {
    return argc > 2 && Arg_GetInt32(args, 2) > 0;
}

// --- Shared built-ins ------------------------------------------------------------------

DS_BUILTIN(F_DsSetPrecision) {
    // This guard opens the checked routines: when it returns false, the routine leaves before it
    // reads args.
    if (!DS_NeedArgs(argc, 1)) return;
    // Read as a real, because a fractional precision such as 0.001 would not survive conversion to
    // an integer.
    DS_SetPrecision(Arg_GetReal(args, 0));
}

// Asks the tables through Get and not through DS_Lookup, because a dead handle is an ordinary
// answer here and must not be reported as an error.
DS_BUILTIN(F_DsExists) {
    if (!DS_NeedArgs(argc, 2)) return;
    const int32_t handle = Arg_GetInt32(args, 0);
    // Each kind has a table of its own, so the number alone is ambiguous: handle 0 can name a live
    // list and a live map at the same time. The kind decides which table is asked.
    const int32_t kind = Arg_GetInt32(args, 1);
    bool exists = false;
    switch (kind) {
    case DS_TYPE_MAP:
        exists = DS_MapTable.Get(handle) != nullptr;
        break;
    case DS_TYPE_LIST:
        exists = DS_ListTable.Get(handle) != nullptr;
        break;
    case DS_TYPE_STACK:
        exists = DS_StackTable.Get(handle) != nullptr;
        break;
    case DS_TYPE_QUEUE:
        exists = DS_QueueTable.Get(handle) != nullptr;
        break;
    case DS_TYPE_GRID:
        exists = DS_GridTable.Get(handle) != nullptr;
        break;
    case DS_TYPE_PRIORITY:
        exists = DS_PriorityTable.Get(handle) != nullptr;
        break;
    // An unknown kind has no table to ask, so the answer stays at its initial false and the script
    // gets 0.
    default:
        break;
    }
    DS_ResultReal(result, exists ? 1 : 0);
}
