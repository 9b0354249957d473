// The ds_list built-ins.
#include "Function/Function_Data_Structures_Routines.h"
#include "Support/Support_DSList.h"

namespace {

// Shortcut for the usual integer handle; the routines that round their handle call DS_Lookup
// directly.
CDS_List* ListArg(RValue* args, int index) {
    return DS_Lookup(DS_ListTable, Arg_GetInt32(args, index));
}

// Marks the item at the position and hands back a copy without marks (undefined for a
// position outside the list).
void MarkItem(RValue& result, CDS_List* list, int32_t position, uint32_t mark) {
    RValue* item = list->GetItem(position);
    if (item == nullptr) {
        DS_ResultUndefined(result);
        return;
    }
    // The mark goes on the item stored in the list, while the script receives a copy without it.
    // Marks therefore stay inside the container and do not spread through script variables.
    DS_MarkValue(item, mark);
    DS_CopyUnmarked(&result, item);
}

} // namespace

DS_BUILTIN(F_DsListCreate) {
    // The table takes over the new list and keeps it until F_DsListDestroy takes it out again.
    DS_ResultReal(result, DS_ListAllocIndex(new CDS_List()));
}

DS_BUILTIN(F_DsListDestroy) {
    if (!DS_NeedArgs(argc, 1)) return;
    const int32_t handle = Arg_GetInt32(args, 0);
    // Only a handle outside the table is reported. With a count of 3, handles -1 and 5 are
    // reported, but handle 1 is accepted quietly even if its list is already gone. Grids differ:
    // their destroy reports an empty slot too.
    if (handle < 0 || handle >= DS_ListTable.count) {
        DS_ReportMissing();
        return;
    }
    if (CDS_List* list = DS_ListTable.Take(handle)) delete list;
}

DS_BUILTIN(F_DsListClear) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(args, 0)) list->Clear();
}

DS_BUILTIN(F_DsListCopy) {
    if (!DS_NeedArgs(argc, 2)) return;
    // The destination is resolved first, so nothing is copied unless both lists exist.
    CDS_List* dest = ListArg(args, 0);
    if (dest == nullptr) return;
    if (CDS_List* source = ListArg(args, 1)) dest->Copy(source);
}

DS_BUILTIN(F_DsListSize) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(args, 0)) DS_ResultReal(result, list->Size());
}

DS_BUILTIN(F_DsListEmpty) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(args, 0)) DS_ResultReal(result, list->IsEmpty() ? 1 : 0);
}

DS_BUILTIN(F_DsListAdd) {
    if (!DS_NeedArgs(argc, 1)) return;
    CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    // Tested after the lookup, so a call with a dead handle and no values is reported for the
    // handle alone.
    if (argc < 2) {
        DS_ReportMissing();
        return;
    }
    // Values are appended in argument order: a call with a list, 4 and 7 adds 4 and then 7.
    for (int i = 1; i < argc; ++i)
        list->Add(&args[i]);
}

DS_BUILTIN(F_DsListInsert) {
    if (!DS_NeedArgs(argc, 3)) return;
    if (CDS_List* list = ListArg(args, 0)) list->Insert(Arg_GetInt32(args, 1), &args[2]);
}

DS_BUILTIN(F_DsListReplace) {
    if (!DS_NeedArgs(argc, 3)) return;
    if (CDS_List* list = ListArg(args, 0)) list->Replace(Arg_GetInt32(args, 1), &args[2]);
}

DS_BUILTIN(F_DsListDelete) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_List* list = ListArg(args, 0)) list->Delete(Arg_GetInt32(args, 1));
}

DS_BUILTIN(F_DsListFindIndex) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_List* list = ListArg(args, 0)) DS_ResultReal(result, list->FindIndex(&args[1]));
}

DS_BUILTIN(F_DsListFindValue) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    // A position without an item gives undefined, while a missing list leaves the result as it
    // was. The copy drops the marks, as in MarkItem.
    if (RValue* item = list->GetItem(Arg_GetInt32(args, 1)))
        DS_CopyUnmarked(&result, item);
    else
        DS_ResultUndefined(result);
}

DS_BUILTIN(F_DsListMarkAsList) {
    if (!DS_NeedArgs(argc, 2)) return;
    // The handle is rounded here but read as an integer in the map variant below, so the two can
    // pick different lists for a handle with a fraction.
    CDS_List* list = DS_Lookup(DS_ListTable, DS_ArgRounded(args, 0));
    if (list != nullptr) MarkItem(result, list, Arg_GetInt32(args, 1), VALUE_FLAG_DSLIST);
}

DS_BUILTIN(F_DsListMarkAsMap) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_List* list = ListArg(args, 0);
    if (list != nullptr) MarkItem(result, list, Arg_GetInt32(args, 1), VALUE_FLAG_DSMAP);
}

DS_BUILTIN(F_DsListSort) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_List* list = ListArg(args, 0)) list->Sort(Arg_GetBool(args, 1));
}

DS_BUILTIN(F_DsListShuffle) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(args, 0)) list->Shuffle();
}

DS_BUILTIN(F_DsListWrite) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_List* list = ListArg(args, 0)) DS_ResultText(result, list->WriteToString());
}

DS_BUILTIN(F_DsListRead) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_List* list = ListArg(args, 0);
    if (list == nullptr) return;
    const char* text = Arg_GetString(args, 1);
    // The optional third argument works as in the grid's read routine.
    list->ReadFromString(text, DS_ArgLegacy(argc, args));
}

DS_BUILTIN(F_DsListSet) {
    if (!DS_NeedArgs(argc, 3)) return;
    if (CDS_List* list = ListArg(args, 0)) list->Set(Arg_GetInt32(args, 1), &args[2]);
}

DS_BUILTIN(F_DsListSetPost) {
    if (!DS_NeedArgs(argc, 3)) return;
    // Set receives the address of the result as an extra argument, so the result is filled in
    // during the write. The plain form above omits it and leaves the result alone.
    if (CDS_List* list = ListArg(args, 0)) list->Set(Arg_GetInt32(args, 1), &args[2], &result);
}

DS_BUILTIN(F_DsListSetPre) {
    if (!DS_NeedArgs(argc, 3)) return;
    CDS_List* list = DS_Lookup(DS_ListTable, DS_ArgRounded(args, 0));
    if (list == nullptr) return;
    list->Set(Arg_GetInt32(args, 1), &args[2]);
    // Taken from the argument and not read back from the list, so the result is the new value
    // whatever Set did with the position.
    RValue_Assign(&result, &args[2]);
}
