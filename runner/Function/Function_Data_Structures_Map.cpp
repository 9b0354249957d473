// The ds_map built-ins and the JSON built-ins.
#include "Function/Function_Data_Structures.h"
#include "Function/Function_Data_Structures_Routines.h"
#include "Support/Support_DSJson.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"

#include <cstdio>

namespace {

// The handle of argument `index` as `convert` gives it, a real holding a whole number of
// 32 bits read here (each conversion gives that number for it).
template <int32_t (*convert)(RValue*, int)> int32_t HandleArg(RValue* args, int index) {
    const RValue& v = args[index];
    if (v.Kind() == VALUE_REAL && v.val >= -2147483648.0 && v.val < 2147483648.0) {
        const auto whole = static_cast<int32_t>(v.val);
        if (static_cast<double>(whole) == v.val) return whole;
    }
    return convert(args, index);
}

CDS_Map* MapArg(RValue* args, int index) {
    return DS_Lookup(DS_MapTable, HandleArg<Arg_GetInt32>(args, index));
}

// The map of the first argument when it is a plain real holding a whole number from 0 up
// (what either conversion gives then), without reports; null otherwise (the routine's own
// lookup then reports what it must).
CDS_Map* MapArgInLine(const RValue* args) {
    const RValue& v = args[0];
    if (v.kind != VALUE_REAL || !(v.val >= 0.0 && v.val < 2147483648.0)) return nullptr;
    const auto handle = static_cast<int32_t>(v.val);
    return static_cast<double>(handle) == v.val ? DS_MapTable.Get(handle) : nullptr;
}

// The result becomes a copy of an entry's key, without marks; undefined for no entry.
void ResultKey(RValue& result, const CDS_MapEntry* entry) {
    if (entry != nullptr)
        DS_CopyUnmarked(&result, &entry->key);
    else
        DS_ResultUndefined(result);
}

// The third argument as an owned nested container: a real naming a live container of
// `table`, marked with `mark`. False (reporting `message`) otherwise.
template <typename T>
bool NestedArg(RValue* args, const DS_IndexTable<T>& table, uint32_t mark, const char* message,
               RValue* out) {
    const RValue& v = args[2];
    if (v.kind != VALUE_REAL || table.Get(DS_TruncInt32(v.val)) == nullptr) {
        DS_ReportError(message);
        return false;
    }
    *out = RValue_Real(v.val);
    DS_MarkValue(out, mark);
    return true;
}

// ds_map_add_list / add_map (replace false) and replace_list / replace_map (true).
template <typename T>
void AddNested(RValue& result, int argc, RValue* args, const DS_IndexTable<T>& table, uint32_t mark,
               const char* message, bool replace) {
    DS_ResultReal(result, 0);
    if (!DS_NeedArgs(argc, 3)) return;
    CDS_Map* map = MapArg(args, 0);
    RValue value;
    if (map == nullptr || !NestedArg(args, table, mark, message, &value)) return;
    bool done = replace ? map->Replace(&args[1], &value) : map->Add(&args[1], &value);
    DS_ResultReal(result, done ? 1 : 0);
}

// ds_map_set's every case (the routine's in-line case aside).
[[gnu::noinline]] void SetAny(int argc, RValue* args) {
    if (!DS_NeedArgs(argc, 3)) return;
    if (CDS_Map* map = MapArg(args, 0)) map->Set(&args[1], &args[2]);
}

// ds_map_find_value's every case (the routine's in-line case aside).
[[gnu::noinline]] void FindValueAny(RValue& result, int argc, RValue* args) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Map* map = DS_Lookup(DS_MapTable, HandleArg<DS_ArgRounded>(args, 0));
    if (map == nullptr) return;
    if (const RValue* value = map->FindValue(&args[1]))
        DS_CopyUnmarked(&result, value);
    else
        DS_ResultUndefined(result);
}

} // namespace

DS_BUILTIN(F_DsMapCreate) {
    const int32_t buckets = argc >= 1 ? Arg_GetInt32(args, 0) : CDS_Map::kDefaultBuckets;
    DS_ResultReal(result, DS_MapAllocIndex(new CDS_Map(buckets)));
}

DS_BUILTIN(F_DsMapDestroy) {
    if (!DS_NeedArgs(argc, 1)) return;
    const int32_t handle = Arg_GetInt32(args, 0);
    if (handle < 0 || handle >= DS_MapTable.count) {
        DS_ReportMissing();
        return;
    }
    if (CDS_Map* map = DS_MapTable.Take(handle)) delete map;
}

DS_BUILTIN(F_DsMapClear) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(args, 0)) map->Clear();
}

DS_BUILTIN(F_DsMapCopy) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Map* dest = MapArg(args, 0);
    if (dest == nullptr) return;
    if (CDS_Map* source = MapArg(args, 1)) dest->Copy(source);
}

DS_BUILTIN(F_DsMapSize) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(args, 0)) DS_ResultReal(result, map->Size());
}

DS_BUILTIN(F_DsMapEmpty) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(args, 0)) DS_ResultReal(result, map->IsEmpty() ? 1 : 0);
}

DS_BUILTIN(F_DsMapAdd) {
    DS_ResultReal(result, 0);
    if (!DS_NeedArgs(argc, 3)) return;
    if (CDS_Map* map = MapArg(args, 0)) DS_ResultReal(result, map->Add(&args[1], &args[2]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapSet) {
    if (argc >= 3) { // in line: a real into a map in the dense form, nothing called
        CDS_Map* map = MapArgInLine(args);
        if (map != nullptr && map->SetInLine(&args[1], &args[2])) return;
    }
    SetAny(argc, args);
}

DS_BUILTIN(F_DsMapSetPre) {
    if (!DS_NeedArgs(argc, 3)) return;
    RValue_Assign(&result, &args[2]);
    if (CDS_Map* map = MapArg(args, 0)) map->Set(&args[1], &args[2]);
}

DS_BUILTIN(F_DsMapSetPost) {
    if (!DS_NeedArgs(argc, 3)) return;
    if (CDS_Map* map = MapArg(args, 0)) map->Set(&args[1], &args[2], &result);
}

DS_BUILTIN(F_DsMapAddList) {
    AddNested(result, argc, args, DS_ListTable, VALUE_FLAG_DSLIST, "Invalid list index for value",
              false);
}

DS_BUILTIN(F_DsMapAddMap) {
    AddNested(result, argc, args, DS_MapTable, VALUE_FLAG_DSMAP, "Invalid map index for value",
              false);
}

DS_BUILTIN(F_DsMapReplace) {
    DS_ResultReal(result, 0);
    if (!DS_NeedArgs(argc, 3)) return;
    if (CDS_Map* map = MapArg(args, 0))
        DS_ResultReal(result, map->Replace(&args[1], &args[2]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapReplaceList) {
    AddNested(result, argc, args, DS_ListTable, VALUE_FLAG_DSLIST, "Invalid list index for value",
              true);
}

DS_BUILTIN(F_DsMapReplaceMap) {
    AddNested(result, argc, args, DS_MapTable, VALUE_FLAG_DSMAP, "Invalid map index for value",
              true);
}

DS_BUILTIN(F_DsMapDelete) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_Map* map = MapArg(args, 0)) map->Delete(&args[1]);
}

DS_BUILTIN(F_DsMapExists) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_Map* map = MapArg(args, 0)) DS_ResultReal(result, map->Exists(&args[1]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapFindValue) {
    if (argc >= 2) { // in line: a real from a map in the dense form, nothing called
        const CDS_Map* map = MapArgInLine(args);
        RValue* value;
        if (map != nullptr && map->FindInLine(&args[1], &value) && value != nullptr &&
            value->kind == VALUE_REAL && (result.kind == VALUE_REAL || !RValue_NeedsFree(result))) {
            result = *value; // what DS_CopyUnmarked does then: nothing to release or mark
            return;
        }
    }
    FindValueAny(result, argc, args);
}

DS_BUILTIN(F_DsMapFindPrevious) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_Map* map = MapArg(args, 0)) ResultKey(result, map->FindPrevious(&args[1]));
}

DS_BUILTIN(F_DsMapFindNext) {
    if (!DS_NeedArgs(argc, 2)) return;
    if (CDS_Map* map = MapArg(args, 0)) ResultKey(result, map->FindNext(&args[1]));
}

DS_BUILTIN(F_DsMapFindFirst) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(args, 0)) ResultKey(result, map->FindFirst());
}

DS_BUILTIN(F_DsMapFindLast) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(args, 0)) ResultKey(result, map->FindLast());
}

DS_BUILTIN(F_DsMapWrite) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (CDS_Map* map = MapArg(args, 0)) DS_ResultText(result, map->WriteToString());
}

DS_BUILTIN(F_DsMapRead) {
    if (!DS_NeedArgs(argc, 2)) return;
    CDS_Map* map = DS_Lookup(DS_MapTable, DS_ArgRounded(args, 0));
    if (map == nullptr) return;
    const char* text = Arg_GetString(args, 1);
    map->ReadFromString(text);
}

// --- JSON ------------------------------------------------------------------------------

void F_JsonEncode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!DS_NeedArgs(argc, 1)) return;
    char* text = JSON_EncodeMap(Arg_GetInt32(args, 0));
    DS_ResultText(result, text);
}

void F_JsonDecode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!DS_NeedArgs(argc, 1)) return;
    if (args[0].Kind() == VALUE_STRING && String_GetText(&args[0]) != nullptr) {
        DS_ResultReal(result, JSON_Decode(String_GetText(&args[0])));
        return;
    }
    char text[512];
    std::snprintf(text, sizeof(text), "{ \"default\" : \"%.2f\" }", Arg_GetReal(args, 0));
    DS_ResultReal(result, JSON_Decode(text));
}
