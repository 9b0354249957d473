#include "Javascript/JS_Conversion.h"

#include "Code/Code_Error.h"

int F_JS_ToPrimitive(RValue* result, const RValue* value, int hint) {
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
        if (result != value) {
            RValue_Release(*result);
            RValue_CopyConstruct(result, value);
        }
        return JS_CONVERT_DONE;
    case VALUE_OBJECT:
        return JS_Object_DefaultValue(value->pObj, result, hint);
    default:
        Runtime_Error("unhandled type for F_JS_ToPrimitive");
        return JS_CONVERT_FAILED;
    }
}

int JS_Object_DefaultValue(QFObjectBase* object, RValue* result, int hint) {
    return JS_CONVERT_FAILED;
}
