#include "Variable/Variable_BuiltIn.h"

#include "Function/Function_Service.h"
#include "Platform/MemoryManager.h"
#include "Variable/Variable_BuiltInRoutines.h"

namespace {

// The registration order: the instance group, then the global group, segment by segment.
BuiltinVariableSpan (*const kSegments[])() = {
    BuiltinVariables_InstanceSpan,     // x .. async_load
    BuiltinVariables_PhysicsSpan,      // phy_rotation .. phy_col_normal_y
    BuiltinVariables_InstanceTailSpan, // display_aa, delta_time, webgl_enabled
    BuiltinVariables_ScriptGameSpan,   // argument_relative .. instance_id
    BuiltinVariables_RoomSpan,         // room_width .. view_surface_id
    BuiltinVariables_InputEventSpan,   // mouse_x .. application_surface
};

} // namespace

void BuiltinVariables_Init() {
    BuiltinVariables_ClearEntries();
    for (BuiltinVariableSpan (*segment)() : kSegments) {
        BuiltinVariableSpan span = segment();
        for (int32_t i = 0; i < span.count; ++i)
            BuiltinVariable_Add(span.defs[i].name, span.defs[i].getter, span.defs[i].setter,
                                span.defs[i].runsNoCode);
    }
    InitServiceVariables(); // os_type .. browser_height, read-only
}

void Builtin_SetText(RValue* out, const char* text) {
    String_AssignValue(out, text != nullptr ? text : "");
}

void Builtin_SetRecord(RValue* out, RefString* record) {
    if (record == nullptr || record->text == nullptr) {
        Builtin_SetText(out, "");
        return;
    }
    String_AssignRecord(out, record);
}

void Builtin_StoreRecord(RefString** record, const RValue* value) {
    RefString* taken = value->Kind() == VALUE_STRING ? value->pRefString : nullptr;
    if (taken != nullptr) ++taken->refCount; // before the release: it may be the same record
    *record = RefString_ReleasePtr(*record);
    *record = taken;
}
