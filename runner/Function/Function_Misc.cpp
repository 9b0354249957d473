#include "Function/Function_Misc.h"

#include "Code/Code_Array.h"
#include "Code/Code_Console.h"
#include "Code/Code_Conversion.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Debug/Debug_Overlay.h"
#include "Function/Function_Interaction.h"
#include "Function/Function_Misc_Routines.h"
#include "IO/IO_Platform.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Code/Code_Value.h"
#include "Extension/Extension_DLL.h"
#include "Variable/Variable_List.h"

namespace {

constexpr char kMiscTag[] = "Function_Misc";

// ---- Events ----

void F_EventPerform(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    int32_t type = Arg_GetInt32(args, 0);
    int32_t number = Arg_GetInt32(args, 1);
    Instance_PerformEvent(self, other, type, number);
}

void F_EventUser(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    Instance_PerformEvent(self, other, EVENT_OTHER, Arg_GetInt32(args, 0) + 10);
}

void F_EventPerformObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    int32_t object = Arg_GetInt32(args, 0);
    int32_t type = Arg_GetInt32(args, 1);
    int32_t number = Arg_GetInt32(args, 2);
    if (self != nullptr) Instance_PerformObjectEvent(self, other, object, type, number);
}

// One step up the parent chain from the object that owns the running event.
void F_EventInherited(RValue&, CInstance* self, CInstance* other, int, RValue*) {
    Event_Inherited(self, other);
}

// ---- Alarms ----

void F_AlarmSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    int32_t index = Arg_GetInt32(args, 0);
    int32_t value = Arg_GetInt32(args, 1);
    if (self != nullptr) self->SetAlarm(index, value);
}

void F_AlarmGet(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    int32_t index = Arg_GetInt32(args, 0);
    result = RValue_Real(self != nullptr ? self->GetAlarm(index) : -1);
}

// ---- Variables by name ----
//
// The plain forms address the whole variable (NO_INDEX). A name means the variable the
// game's code names so. Native code and byte code of the older format name user variables
// by the ids of the name list (Code_Variable_Find: a name no variable had is entered there,
// and its id's slot may lie past the slot arrays; the readers and writers then use the
// object's property list, so no slot outside an array is touched). Byte code of the newer
// format names them by the slots of its global and instance name tables, which the name
// list does not follow (its ids would be other variables' slots): there a name is looked up
// in the table of its scope, and a name the table lacks is a property of that name. A user
// variable that holds nothing reads as undefined. The global forms answer for the name of a
// built-in variable as for a variable that does not exist, and never touch the global
// object's internal properties.

// Reads the index arguments of an array form: i, or i * 32000 + j. False (after the
// report) when one is 32000 or more; negative indices go on to the element rules.
bool ArrayIndex(RValue* args, int count, int32_t* index) {
    int32_t i = Arg_GetInt32(args, 1);
    int32_t j = count == 2 ? Arg_GetInt32(args, 2) : 0;
    if (i >= ARRAY_ROW_SPAN || j >= ARRAY_ROW_SPAN) {
        RuntimeError_Report("Array index >= 32000", false);
        return false;
    }
    *index = count == 2 ? i * ARRAY_ROW_SPAN + j : i;
    return true;
}

bool IsUserId(int32_t id) {
    return id >= VARIABLE_USER_BASE;
}

// An id for a name the code's name table lacks (newer byte code): the variable is the
// object's property of that name.
constexpr int32_t kNamedOnly = -1;

// The id of the variable `name` means: a built-in variable's index, a user variable's id, or
// kNamedOnly. `global` picks the global name table, else the instance name table.
int32_t VariableIdOf(const char* name, bool global) {
    const int32_t builtin = BuiltinVariable_Find(name);
    if (builtin >= 0) return builtin;
    if (!Code_GetSources().newCodeFormat || Code_IsCompiled()) return Code_Variable_Find(name);
    const int32_t slot = global ? Code_Variable_FindGlobal(name) : Code_Variable_FindInstance(name);
    return slot >= 0 ? VARIABLE_USER_BASE + slot : kNamedOnly;
}

// A read that found nothing set leaves undefined rather than the unset marker.
void UnsetToUndefined(RValue& result) {
    if (result.Kind() == VALUE_UNSET) RValue_SetReleased(result);
}

// The result of a read of a variable that holds nothing: undefined, whatever the caller
// prepared.
void NothingSet(RValue& result) {
    RValue_Release(result);
    result = RValue_Undefined();
}

// Whether a user variable holds a value in the object: its slot when it has one, else a
// property of its id (or, for the global object, of its name).
bool UserVariableSet(QFObjectBase* object, int32_t id, const char* globalName) {
    int32_t slot = id - VARIABLE_USER_BASE;
    if (object->slots != nullptr && slot >= 0 && slot < object->slotCount &&
        object->slots[slot].Kind() != VALUE_UNSET)
        return true;
    if (object->properties == nullptr) return false;
    if (RVariable* entry = object->properties->FindByKey(id))
        return entry->value.Kind() != VALUE_UNSET;
    // The global object's internal properties are no variables of the game's.
    if (globalName != nullptr && !Object_IsInternalName(globalName))
        if (RVariable* entry = object->properties->Find(globalName))
            return entry->value.Kind() != VALUE_UNSET;
    return false;
}

// The value of the object's property `name` when it holds one (never an internal property),
// else null.
RValue* NamedValue(QFObjectBase* object, const char* name) {
    if (Object_IsInternalName(name) || object->properties == nullptr) return nullptr;
    RVariable* entry = object->properties->Find(name);
    return entry != nullptr && entry->value.Kind() != VALUE_UNSET ? &entry->value : nullptr;
}

// Whether the variable of that id (or, for kNamedOnly, that name) holds a value.
bool VariableSet(QFObjectBase* object, int32_t id, const char* name, bool global) {
    if (id == kNamedOnly) return NamedValue(object, name) != nullptr;
    return UserVariableSet(object, id, global ? name : nullptr);
}

// result := the property `name` of the object (element `index` of it), undefined when the
// property holds nothing.
void ReadNamed(RValue& result, QFObjectBase* object, const char* name, int32_t index) {
    RValue* value = NamedValue(object, name);
    if (value == nullptr) {
        NothingSet(result);
        return;
    }
    Array_ReadElement(&result, value, index);
    UnsetToUndefined(result);
}

// Writes the property `name` of the object (element `index` of it), made when missing.
void WriteNamed(QFObjectBase* object, const char* name, int32_t index, RValue* value) {
    if (Object_IsInternalName(name)) return;
    Array_WriteElement(object->FindOrAddVariable(name), value, index);
}

void GlobalGet(RValue& result, RValue* args, int indexCount) {
    const char* name = Arg_GetString(args, 0);
    int32_t id = VariableIdOf(name, true);
    int32_t index = NO_INDEX;
    if (indexCount > 0 && !ArrayIndex(args, indexCount, &index)) return;
    if (Global_Object == nullptr) return;
    if (id == kNamedOnly) {
        ReadNamed(result, Global_Object, name, index);
        return;
    }
    if (!IsUserId(id) || !UserVariableSet(Global_Object, id, name)) {
        NothingSet(result);
        return;
    }
    Global_GetVariable(id, index, &result);
    UnsetToUndefined(result);
}

void GlobalSet(RValue* args, int indexCount) {
    const char* name = Arg_GetString(args, 0);
    int32_t id = VariableIdOf(name, true);
    int32_t index = NO_INDEX;
    if (indexCount > 0 && !ArrayIndex(args, indexCount, &index)) return;
    if (id == kNamedOnly) {
        if (Global_Object != nullptr) WriteNamed(Global_Object, name, index, &args[1 + indexCount]);
        return;
    }
    if (!IsUserId(id)) return;
    Global_SetVariable(id, index, &args[1 + indexCount]);
}

void LocalGet(RValue& result, CInstance* self, RValue* args, int indexCount) {
    const char* name = Arg_GetString(args, 0);
    int32_t id = VariableIdOf(name, false);
    int32_t index = NO_INDEX;
    if (indexCount > 0 && !ArrayIndex(args, indexCount, &index)) return;
    if (self == nullptr) return;
    if (id == kNamedOnly) {
        ReadNamed(result, self, name, index);
        return;
    }
    if (IsUserId(id) && !UserVariableSet(self, id, nullptr)) {
        NothingSet(result);
        return;
    }
    Self_GetVariable(self, id, index, &result);
    UnsetToUndefined(result);
}

void LocalSet(CInstance* self, RValue* args, int indexCount) {
    const char* name = Arg_GetString(args, 0);
    int32_t id = VariableIdOf(name, false);
    int32_t index = NO_INDEX;
    if (indexCount > 0 && !ArrayIndex(args, indexCount, &index)) return;
    if (self == nullptr) return;
    if (id == kNamedOnly) {
        WriteNamed(self, name, index, &args[1 + indexCount]);
        return;
    }
    Self_SetVariable(self, id, index, &args[1 + indexCount]);
}

void F_VariableGlobalExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    int32_t id = VariableIdOf(name, true);
    bool set = Global_Object != nullptr && (id == kNamedOnly || IsUserId(id)) &&
               VariableSet(Global_Object, id, name, true);
    result = RValue_Real(set ? 1.0 : 0.0);
}

void F_VariableLocalExists(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    int32_t id = VariableIdOf(name, false);
    bool set = false;
    if (self != nullptr) {
        if (id == kNamedOnly || IsUserId(id)) {
            set = VariableSet(self, id, name, false);
        } else {
            RValue temporary = RValue_Undefined();
            set = Self_GetVariable(self, id, NO_INDEX, &temporary);
            RValue_Release(temporary);
        }
    }
    result = RValue_Real(set ? 1.0 : 0.0);
}

void F_VariableGlobalGet(RValue& r, CInstance*, CInstance*, int, RValue* a) { GlobalGet(r, a, 0); }
void F_VariableGlobalArrayGet(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    GlobalGet(r, a, 1);
}
void F_VariableGlobalArray2Get(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    GlobalGet(r, a, 2);
}
void F_VariableGlobalSet(RValue&, CInstance*, CInstance*, int, RValue* a) { GlobalSet(a, 0); }
void F_VariableGlobalArraySet(RValue&, CInstance*, CInstance*, int, RValue* a) { GlobalSet(a, 1); }
void F_VariableGlobalArray2Set(RValue&, CInstance*, CInstance*, int, RValue* a) {
    GlobalSet(a, 2);
}
void F_VariableLocalGet(RValue& r, CInstance* s, CInstance*, int, RValue* a) { LocalGet(r, s, a, 0); }
void F_VariableLocalArrayGet(RValue& r, CInstance* s, CInstance*, int, RValue* a) {
    LocalGet(r, s, a, 1);
}
void F_VariableLocalArray2Get(RValue& r, CInstance* s, CInstance*, int, RValue* a) {
    LocalGet(r, s, a, 2);
}
void F_VariableLocalSet(RValue&, CInstance* s, CInstance*, int, RValue* a) { LocalSet(s, a, 0); }
void F_VariableLocalArraySet(RValue&, CInstance* s, CInstance*, int, RValue* a) {
    LocalSet(s, a, 1);
}
void F_VariableLocalArray2Set(RValue&, CInstance* s, CInstance*, int, RValue* a) {
    LocalSet(s, a, 2);
}

// ---- Debug ----

void F_ShowDebugMessage(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DebugMessage_Print(&args[0]);
}

void F_ShowDebugOverlay(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (Arg_GetBool(args, 0))
        DebugOverlay_Flags |= kDebugOverlayFrameRate;
    else
        DebugOverlay_Flags &= ~kDebugOverlayFrameRate;
}

// ---- Registration ----

struct MiscRow {
    const char* name;
    TRoutine routine;
    int argCount;
};

// {name, routine, argument count}, flag 0, in registration order.
const MiscRow kEventRows[] = {
    {"event_inherited", F_EventInherited, 0},
    {"event_perform", F_EventPerform, 2},
    {"event_user", F_EventUser, 1},
    {"event_perform_object", F_EventPerformObject, 3},
};

const MiscRow kMiddleRows[] = {
    {"window_handle", F_WindowHandle, 0},
    {"window_device", F_WindowDevice, 0},
    {"show_debug_message", F_ShowDebugMessage, 1},
    {"show_debug_overlay", F_ShowDebugOverlay, 1},
    {"set_program_priority", F_SetProgramPriority, 1},
    {"set_application_title", F_SetApplicationTitle, 1},
    {"alarm_set", F_AlarmSet, 2},
    {"alarm_get", F_AlarmGet, 1},
    {"variable_global_exists", F_VariableGlobalExists, 1},
    {"variable_global_get", F_VariableGlobalGet, 1},
    {"variable_global_array_get", F_VariableGlobalArrayGet, 2},
    {"variable_global_array2_get", F_VariableGlobalArray2Get, 3},
    {"variable_global_set", F_VariableGlobalSet, 2},
    {"variable_global_array_set", F_VariableGlobalArraySet, 3},
    {"variable_global_array2_set", F_VariableGlobalArray2Set, 4},
    {"variable_local_exists", F_VariableLocalExists, 1},
    {"variable_local_get", F_VariableLocalGet, 1},
    {"variable_local_array_get", F_VariableLocalArrayGet, 2},
    {"variable_local_array2_get", F_VariableLocalArray2Get, 3},
    {"variable_local_set", F_VariableLocalSet, 2},
    {"variable_local_array_set", F_VariableLocalArraySet, 3},
    {"variable_local_array2_set", F_VariableLocalArray2Set, 4},
    {"clipboard_has_text", F_ClipboardHasText, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1},
    {"clipboard_get_text", F_ClipboardGetText, 0},
};

template <size_t N> void AddRows(const MiscRow (&rows)[N]) {
    for (const MiscRow& row : rows) Function_Add(row.name, row.routine, row.argCount, false);
}

} // namespace

void DebugMessage_Print(const RValue* value) {
    if (value->kind == VALUE_STRING) {
        const char* text = String_GetText(value);
        Console_Debug->Output("%s\n", text != nullptr ? text : "");
        return;
    }
    int32_t capacity = 256;
    char* start = static_cast<char*>(MemoryManager::Alloc(capacity, kMiscTag, __LINE__, true));
    char* cursor = start;
    Value_ToText(&cursor, &start, &capacity, value);
    Console_Debug->Output("%s\n", start);
    MemoryManager::Free(start);
}

void InitMiscFunctions() {
    AddRows(kEventRows);
    if (!Externals_Disabled) InitMiscFunctions_External();
    AddRows(kMiddleRows);
    InitMiscFunctions_Dates();
}

void Event_Inherited(CInstance* self, CInstance* other) {
    CObject* owner = Object_Find(event_object);
    if (self == nullptr || owner == nullptr || !Object_Exists(owner->parentIndex)) return;
    Instance_PerformObjectEvent(self, other, owner->parentIndex, event_type, event_number);
}
