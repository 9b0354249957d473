/*
 * Reads own properties of script objects and packs a getter and setter into one object as raw
 * pointers.
 */
#include "Object/Neighbour_Script.h"

#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

uint32_t JS_GetProperty(QFObjectBase* object, RValue* out, const char* name) {
    // Set before the lookup so that a miss reports unset; any value already in *out is overwritten
    // without being released.
    out->kind = VALUE_UNSET;
    if (object == nullptr || object->properties == nullptr) return VALUE_UNSET;
    if (RVariable* entry = object->properties->Find(name)) RValue_CopyConstruct(out, &entry->value);
    return out->Kind();
}

QFObjectBase* JS_NewAccessor(TGetVarRoutine getter, TSetVarRoutine setter) {
    QFObjectBase* pair = QFObjectBase_Alloc(0, VALUE_UNDEFINED);
    pair->AddPointer("[[Get]]", reinterpret_cast<void*>(getter), 0);
    pair->AddPointer("[[Set]]", reinterpret_cast<void*>(setter), 0);
    return pair;
}

bool Variable_IsGlobalBuiltin(const char* name) {
    return false;
}
