// Shared by the files of the ds_* built-ins (not part of the module's interface): the
// routine signature, the lookups that report a handle naming nothing, and result setters.
#pragma once

#include "Code/Code_Function.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_DS.h"

// Defines a built-in routine with the registry's signature.
#define DS_BUILTIN(name)                                                                           \
    void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc,  \
              [[maybe_unused]] RValue* args)

// False, after reporting "Illegal argument count", when fewer than n arguments came.
inline bool DS_NeedArgs(int argc, int n) {
    if (argc >= n) return true;
    DS_ReportError("Illegal argument count");
    return false;
}

// The container of a handle, or null after reporting that the handle names nothing.
template <typename T> T* DS_Lookup(const DS_IndexTable<T>& table, int32_t handle) {
    T* container = table.Get(handle);
    if (container == nullptr) DS_ReportMissing();
    return container;
}

inline void DS_ResultReal(RValue& result, double d) {
    RValue_Release(result);
    result = RValue_Real(d);
}

inline void DS_ResultUndefined(RValue& result) {
    RValue_Release(result);
}

// The result becomes a string of a tracked text, which is then freed.
inline void DS_ResultText(RValue& result, char* text) {
    String_AssignValue(&result, text != nullptr ? text : "");
    MemoryManager::Free(text);
}

// The handle argument rounded to the nearest integer, halves to even.
int32_t DS_ArgRounded(RValue* args, int index);
// The legacy flag of the ds_*_read built-ins: a third argument above 0 as an integer.
bool DS_ArgLegacy(int argc, RValue* args);

// The routines of each family, in registration order.
DS_BUILTIN(F_DsSetPrecision);
DS_BUILTIN(F_DsExists);

DS_BUILTIN(F_DsStackCreate);
DS_BUILTIN(F_DsStackDestroy);
DS_BUILTIN(F_DsStackClear);
DS_BUILTIN(F_DsStackCopy);
DS_BUILTIN(F_DsStackSize);
DS_BUILTIN(F_DsStackEmpty);
DS_BUILTIN(F_DsStackPush);
DS_BUILTIN(F_DsStackPop);
DS_BUILTIN(F_DsStackTop);
DS_BUILTIN(F_DsStackWrite);
DS_BUILTIN(F_DsStackRead);

DS_BUILTIN(F_DsQueueCreate);
DS_BUILTIN(F_DsQueueDestroy);
DS_BUILTIN(F_DsQueueClear);
DS_BUILTIN(F_DsQueueCopy);
DS_BUILTIN(F_DsQueueSize);
DS_BUILTIN(F_DsQueueEmpty);
DS_BUILTIN(F_DsQueueEnqueue);
DS_BUILTIN(F_DsQueueDequeue);
DS_BUILTIN(F_DsQueueHead);
DS_BUILTIN(F_DsQueueTail);
DS_BUILTIN(F_DsQueueWrite);
DS_BUILTIN(F_DsQueueRead);

DS_BUILTIN(F_DsListCreate);
DS_BUILTIN(F_DsListDestroy);
DS_BUILTIN(F_DsListClear);
DS_BUILTIN(F_DsListCopy);
DS_BUILTIN(F_DsListSize);
DS_BUILTIN(F_DsListEmpty);
DS_BUILTIN(F_DsListAdd);
DS_BUILTIN(F_DsListInsert);
DS_BUILTIN(F_DsListReplace);
DS_BUILTIN(F_DsListDelete);
DS_BUILTIN(F_DsListFindIndex);
DS_BUILTIN(F_DsListFindValue);
DS_BUILTIN(F_DsListMarkAsList);
DS_BUILTIN(F_DsListMarkAsMap);
DS_BUILTIN(F_DsListSort);
DS_BUILTIN(F_DsListShuffle);
DS_BUILTIN(F_DsListWrite);
DS_BUILTIN(F_DsListRead);
DS_BUILTIN(F_DsListSet);
DS_BUILTIN(F_DsListSetPost);
DS_BUILTIN(F_DsListSetPre);

DS_BUILTIN(F_DsMapCreate);
DS_BUILTIN(F_DsMapDestroy);
DS_BUILTIN(F_DsMapClear);
DS_BUILTIN(F_DsMapCopy);
DS_BUILTIN(F_DsMapSize);
DS_BUILTIN(F_DsMapEmpty);
DS_BUILTIN(F_DsMapAdd);
DS_BUILTIN(F_DsMapSet);
DS_BUILTIN(F_DsMapSetPre);
DS_BUILTIN(F_DsMapSetPost);
DS_BUILTIN(F_DsMapAddList);
DS_BUILTIN(F_DsMapAddMap);
DS_BUILTIN(F_DsMapReplace);
DS_BUILTIN(F_DsMapReplaceList);
DS_BUILTIN(F_DsMapReplaceMap);
DS_BUILTIN(F_DsMapDelete);
DS_BUILTIN(F_DsMapExists);
DS_BUILTIN(F_DsMapFindValue);
DS_BUILTIN(F_DsMapFindPrevious);
DS_BUILTIN(F_DsMapFindNext);
DS_BUILTIN(F_DsMapFindFirst);
DS_BUILTIN(F_DsMapFindLast);
DS_BUILTIN(F_DsMapWrite);
DS_BUILTIN(F_DsMapRead);
DS_BUILTIN(F_DsMapSecureSave);
DS_BUILTIN(F_DsMapSecureLoad);

DS_BUILTIN(F_DsPriorityCreate);
DS_BUILTIN(F_DsPriorityDestroy);
DS_BUILTIN(F_DsPriorityClear);
DS_BUILTIN(F_DsPriorityCopy);
DS_BUILTIN(F_DsPrioritySize);
DS_BUILTIN(F_DsPriorityEmpty);
DS_BUILTIN(F_DsPriorityAdd);
DS_BUILTIN(F_DsPriorityChangePriority);
DS_BUILTIN(F_DsPriorityFindPriority);
DS_BUILTIN(F_DsPriorityDeleteValue);
DS_BUILTIN(F_DsPriorityDeleteMin);
DS_BUILTIN(F_DsPriorityFindMin);
DS_BUILTIN(F_DsPriorityDeleteMax);
DS_BUILTIN(F_DsPriorityFindMax);
DS_BUILTIN(F_DsPriorityWrite);
DS_BUILTIN(F_DsPriorityRead);

DS_BUILTIN(F_DsGridCreate);
DS_BUILTIN(F_DsGridDestroy);
DS_BUILTIN(F_DsGridCopy);
DS_BUILTIN(F_DsGridResize);
DS_BUILTIN(F_DsGridWidth);
DS_BUILTIN(F_DsGridHeight);
DS_BUILTIN(F_DsGridClear);
DS_BUILTIN(F_DsGridSet);
DS_BUILTIN(F_DsGridSetUnchecked);
DS_BUILTIN(F_DsGridSetPre);
DS_BUILTIN(F_DsGridSetPost);
DS_BUILTIN(F_DsGridAdd);
DS_BUILTIN(F_DsGridMultiply);
DS_BUILTIN(F_DsGridSetRegion);
DS_BUILTIN(F_DsGridAddRegion);
DS_BUILTIN(F_DsGridMultiplyRegion);
DS_BUILTIN(F_DsGridSetDisk);
DS_BUILTIN(F_DsGridAddDisk);
DS_BUILTIN(F_DsGridMultiplyDisk);
DS_BUILTIN(F_DsGridSetGridRegion);
DS_BUILTIN(F_DsGridAddGridRegion);
DS_BUILTIN(F_DsGridMultiplyGridRegion);
DS_BUILTIN(F_DsGridGet);
DS_BUILTIN(F_DsGridGetUnchecked);
DS_BUILTIN(F_DsGridGetSum);
DS_BUILTIN(F_DsGridGetMax);
DS_BUILTIN(F_DsGridGetMin);
DS_BUILTIN(F_DsGridGetMean);
DS_BUILTIN(F_DsGridGetDiskSum);
DS_BUILTIN(F_DsGridGetDiskMax);
DS_BUILTIN(F_DsGridGetDiskMin);
DS_BUILTIN(F_DsGridGetDiskMean);
DS_BUILTIN(F_DsGridValueExists);
DS_BUILTIN(F_DsGridValueX);
DS_BUILTIN(F_DsGridValueY);
DS_BUILTIN(F_DsGridValueDiskExists);
DS_BUILTIN(F_DsGridValueDiskX);
DS_BUILTIN(F_DsGridValueDiskY);
DS_BUILTIN(F_DsGridShuffle);
DS_BUILTIN(F_DsGridWrite);
DS_BUILTIN(F_DsGridRead);
DS_BUILTIN(F_DsGridSort);
