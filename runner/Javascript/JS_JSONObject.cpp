/*
 * Builds a script object from a json-c tree, calling itself for nested objects and leaving simple
 * values to JSON_ToValue. A root that is not an object gives an empty object.
 */
#include "Javascript/JS_Object.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"
#include "Support/Support_DSJson.h"

#include <json-c/json.h>

void JS_ObjectFromJSON(json_object* json, RValue* result) {
    QFObjectBase* object = JS_NewObjectRaw();
    *result = RValue_OfKind(VALUE_OBJECT);
    result->pObj = object;
    if (json_object_get_type(json) != json_type_object) return;
    json_object_object_foreach(json, key, member) {
        RValue value = RValue_Undefined();
        switch (json_object_get_type(member)) {
        case json_type_null:
            // This continues the member loop, not the switch, so {"a":null,"b":1} yields an object
            // with only b.
            continue;
        case json_type_object:
            JS_ObjectFromJSON(member, &value);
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
}
