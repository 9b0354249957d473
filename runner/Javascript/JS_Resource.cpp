/*
 * Fills script objects from data held by the runner. Two walks over resource slots add to the
 * global object: one enters names and indices through a table of count and name functions, where a
 * null name means that the slot is skipped; the other has the script-reference hook make a
 * function object of each script. Both return at once while there is no global object. The last
 * routine turns a parsed json-c tree into nested plain objects by recursion, and a refused key
 * passes false up through each level.
 */
#include "Javascript/JS_Resource.h"

#include "Background/Background_Main.h"
#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "Font/Font_Main.h"
#include "Graphics/Graphics_Shader.h"
#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_Class.h"
#include "Object/Object_ScriptBase.h"
#include "Path/Path_Main.h"
#include "Room/Room_Table.h"
#include "Script/Script_Main.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DSJson.h"
#include "Timeline/Timeline_Main.h"

#include <json-c/json.h>

#include <cstring>

namespace {

// One resource kind: the number of slots and the name of a defined index (null when the
// index holds none).
struct ResourceKindList {
    int32_t (*count)();
    const char* (*nameOf)(int32_t index);
};

// Folds an existence test and a name getter into the single function that a table row holds; Name
// is called only for an index that Exists accepts.
template <bool (*Exists)(int32_t), const char* (*Name)(int32_t)>
const char* ResourceNameIfExists(int32_t index) {
    return Exists(index) ? Name(index) : nullptr;
}

int32_t ResourceObjectCount() {
    return Object_Count;
}
int32_t ResourceScriptCount() {
    return Script_Count();
}
bool ResourceScriptExists(int32_t index) {
    return Script_Exists(index);
}
const char* ResourceScriptName(int32_t index) {
    return Script_GetName(index);
}
// Has no existence test of its own: a null from Audio_GetSoundName is what marks a slot without a
// name.
const char* ResourceAudioName(int32_t index) {
    return Audio_GetSoundName(index);
}
const char* ResourceShaderName(int32_t index) {
    const ShaderRecord* record = Shader_Exists(index) ? Shader_Get(index) : nullptr;
    return record != nullptr ? record->name : nullptr;
}

// The kinds in the order their names are entered.
const ResourceKindList kResourceKinds[] = {
    {ResourceObjectCount, ResourceNameIfExists<Object_Exists, Object_GetName>},
    {Sprite_Number, ResourceNameIfExists<Sprite_Exists, Sprite_GetName>},
    {Sound_Number, ResourceNameIfExists<Sound_Exists, Sound_GetName>},
    {Audio_GetSoundCount, ResourceAudioName},
    {Background_Number, ResourceNameIfExists<Background_Exists, Background_GetName>},
    {Path_Count, ResourceNameIfExists<Path_Exists, Path_GetName>},
    {Font_Number, ResourceNameIfExists<Font_Exists, Font_GetName>},
    {TimeLine_GetCount, ResourceNameIfExists<TimeLine_Exists, TimeLine_GetName>},
    {ResourceScriptCount, ResourceNameIfExists<ResourceScriptExists, ResourceScriptName>},
    {Room_Number, ResourceNameIfExists<Room_Exists, Room_GetName>},
    {Shader_Count, ResourceShaderName},
};

} // namespace

void Resource_CreateNameObject() {
    if (Global_Object == nullptr) return;
    QFObjectBase* names = JS_NewObjectRaw();
    for (const ResourceKindList& kind : kResourceKinds) {
        const int32_t count = kind.count();
        for (int32_t i = 0; i < count; ++i) {
            const char* name = kind.nameOf(i);
            // A resource named like an internal property has no entry here.
            if (name == nullptr || Object_IsInternalName(name)) continue;
            // The value is the slot number, not a running count: with slots 0 and 2 defined and 1
            // empty, the entries hold 0 and 2.
            names->AddReal(name, i, JS_ENUMERABLE);
        }
    }
    Global_Object->AddObject("resource", names, JS_ENUMERABLE);
}

void JS_AddScriptFunctions() {
    if (Global_Object == nullptr) return;
    const int count = Script_Count();
    for (int i = 0; i < count; ++i) {
        if (!Script_Exists(i)) continue;
        const char* name = Script_GetName(i);
        // A script named like an internal property is no property of the global object.
        if (name == nullptr || std::strchr(name, '@') != nullptr || Object_IsInternalName(name))
            continue;
        // The hook takes its script as one int32 argument offset by the base, so script 3 goes in
        // as CALLABLE_SCRIPT_BASE + 3.
        RValue index = RValue_OfKind(VALUE_INT32);
        index.v32 = CALLABLE_SCRIPT_BASE + i;
        RValue function = RValue_Undefined();
        JS_Hook_script_ref(function, nullptr, nullptr, 1, &index);
        // Anything but an object from the hook makes no property; the local value is released
        // either way.
        if (function.Kind() == VALUE_OBJECT) Global_Object->AddValue(name, &function, 0);
        RValue_Release(function);
    }
}

// `result` must hold a valid value on entry, since it is released before the new object goes in.
bool JS_ObjectFromJSON(json_object* json, RValue* result) {
    QFObjectBase* object = JS_NewObjectRaw();
    RValue_Release(*result);
    *result = RValue_OfKind(VALUE_OBJECT);
    result->pObj = object;
    // A null or non-object input counts as success and leaves an empty object.
    if (json == nullptr || json_object_get_type(json) != json_type_object) return true;
    json_object_object_foreach(json, key, member) {
        // The key is checked before its value is looked at, so a refused key ends the making even
        // when its value is null.
        if (!JS_AllowedName("JSON.parse", key)) return false;
        RValue value = RValue_Undefined();
        switch (json_object_get_type(member)) {
        case json_type_null:
            // Moves on to the next entry of the loop, past the AddValue below.
            continue;
        case json_type_object:
            if (!JS_ObjectFromJSON(member, &value)) return false;
            break;
        case json_type_array:
            value = RValue_Real(0);
            break;
        default:
            JSON_ToValue(member, &value);
            break;
        }
        object->AddValue(key, &value, JS_ATTRIBUTES_ASSIGNED);
        RValue_Release(value);
    }
    return true;
}
