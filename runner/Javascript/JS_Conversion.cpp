#include "Javascript/JS_Conversion.h"

#include "Code/Code_Error.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_NumberText.h"
#include "Javascript/JS_Object.h"
#include "Variable/Variable_List.h"

#include <cmath>
#include <cstring>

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
    bool stringFirst;
    if (hint == 1) {
        stringFirst = true;
    } else if (hint == 0 || hint == 7 || hint == 10) {
        stringFirst = false;
    } else {
        RValue cls;
        JS_GetProperty(object, &cls, "[[Class]]");
        stringFirst = cls.Kind() == VALUE_STRING && String_GetText(&cls) != nullptr &&
                      std::strcmp(String_GetText(&cls), "Date") == 0;
        RValue_Release(cls);
    }
    const char* const order[2] = {stringFirst ? "toString" : "valueOf",
                                  stringFirst ? "valueOf" : "toString"};
    for (const char* name : order) {
        RValue method;
        JS_Get(object, &method, name);
        if (method.Kind() == VALUE_OBJECT && JS_IsCallable(&method)) {
            RValue produced = RValue_Undefined();
            const int status = JS_CallFunction(object, &produced, method.pObj, 0, nullptr);
            RValue_Release(method);
            if (status == JS_CALL_THROWN) {
                RValue_Release(produced);
                return JS_CONVERT_THROWN;
            }
            if (JS_IsPrimitive(&produced)) {
                RValue_Release(*result);
                *result = produced;
                return JS_CONVERT_DONE;
            }
            RValue_Release(produced);
            continue;
        }
        RValue_Release(method);
    }
    return JS_CONVERT_FAILED;
}

bool JS_ToBoolean(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
        return !(value->val == 0 || std::isnan(value->val));
    case VALUE_INT32:
        return value->v32 != 0;
    case VALUE_INT64:
        return value->v64 != 0;
    case VALUE_STRING: {
        const char* text = String_GetText(value);
        return text != nullptr && text[0] != '\0';
    }
    case VALUE_OBJECT:
        return true;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return false;
    case VALUE_BOOL:
        return value->val != 0;
    default:
        Runtime_Error("unhandled type (%d) for JS_ToBoolean", static_cast<int>(value->Kind()));
        return false;
    }
}

namespace {

void NumberText(RValue* result, double d) {
    if (std::isnan(d)) {
        String_MakeValue(result, "NaN");
    } else if (std::isinf(d)) {
        String_MakeValue(result, d < 0 ? "-Infinity" : "Infinity");
    } else if (d == 0) {
        String_MakeValue(result, "0");
    } else {
        char buffer[256];
        if (JS_NumberToText(buffer, d, sizeof(buffer)) == nullptr) buffer[0] = '\0';
        String_MakeValue(result, buffer);
    }
}

} // namespace

int JS_ToString(RValue* result, const RValue* value) {
    *result = RValue_OfKind(VALUE_UNSET);
    switch (value->Kind()) {
    case VALUE_REAL:
        NumberText(result, value->val);
        return JS_CONVERT_DONE;
    case VALUE_INT32:
        NumberText(result, value->v32);
        return JS_CONVERT_DONE;
    case VALUE_INT64:
        NumberText(result, static_cast<double>(value->v64));
        return JS_CONVERT_DONE;
    case VALUE_STRING:
        RValue_CopyConstruct(result, value);
        return JS_CONVERT_DONE;
    case VALUE_UNDEFINED:
        String_MakeValue(result, "undefined");
        return JS_CONVERT_DONE;
    case VALUE_NULL:
        String_MakeValue(result, "null");
        return JS_CONVERT_DONE;
    case VALUE_BOOL:
        String_MakeValue(result, value->val != 0 ? "true" : "false");
        return JS_CONVERT_DONE;
    case VALUE_OBJECT: {
        RValue primitive = RValue_OfKind(VALUE_UNSET);
        const int status = F_JS_ToPrimitive(&primitive, value, 1);
        if (status != JS_CONVERT_DONE) {
            RValue_Release(primitive);
            *result = RValue_OfKind(VALUE_UNSET);
            return status;
        }
        const int inner = JS_ToString(result, &primitive);
        RValue_Release(primitive);
        return inner;
    }
    default:
        String_MakeValue(result, "[[unknown]]");
        return JS_CONVERT_DONE;
    }
}

void JS_Hook_typeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const char* text = "undefined";
    if (argc >= 1) {
        const RValue& v = args[0];
        switch (v.Kind()) {
        case VALUE_REAL:
        case VALUE_INT32:
        case VALUE_INT64:
            text = "number";
            break;
        case VALUE_STRING:
            text = "string";
            break;
        case VALUE_UNDEFINED:
        case VALUE_UNSET:
            text = "undefined";
            break;
        case VALUE_OBJECT: {
            QFObjectBase* o = v.pObj;
            const bool callable = o != nullptr && o->properties != nullptr &&
                                  (o->properties->Find("[[Call_Script]]") != nullptr ||
                                   o->properties->Find("[[Call_Cpp]]") != nullptr);
            text = callable ? "function" : "object";
            break;
        }
        case VALUE_NULL:
            text = "object";
            break;
        case VALUE_BOOL:
            text = "boolean";
            break;
        default:
            text = "[[unknown]]";
            break;
        }
    }
    RValue_Release(result);
    String_MakeValue(&result, text);
}
