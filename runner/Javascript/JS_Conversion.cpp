/*
 * Converts script values to primitives, booleans, texts and objects, and compares them strictly.
 * Each conversion switches on the kind of the value, and objects are the case that can run script
 * code: JS_ToString calls F_JS_ToPrimitive, which hands objects to JS_Object_DefaultValue, and the
 * status of the called method travels back up the same way. The ToObject variants share two
 * helpers and differ in the kinds they accept. Results that replace old content release it first;
 * JS_ToString instead overwrites its result, so it must be given one that owns nothing.
 */
#include "Javascript/JS_Conversion.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Construct.h"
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
        // With result and value the same, releasing first would destroy the content that is about
        // to be copied.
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
    // Hint 1 puts toString first and the number hints put valueOf first. With any other hint the
    // class decides: hint 5 on an object of class "Date" tries toString first, on an object of
    // another class valueOf.
    bool stringFirst;
    if (hint == 1) {
        stringFirst = true;
    } else if (hint == 0 || hint == 7 || hint == 10) {
        stringFirst = false;
    } else {
        RValue cls;
        JS_GetProperty(object, &cls, "[[Class]]");
        // The class may be absent or not a text, so kind and pointer are tested before the
        // comparison.
        stringFirst = cls.Kind() == VALUE_STRING && String_GetText(&cls) != nullptr &&
                      std::strcmp(String_GetText(&cls), "Date") == 0;
        RValue_Release(cls);
    }
    const char* const order[2] = {stringFirst ? "toString" : "valueOf",
                                  stringFirst ? "valueOf" : "toString"};
    // At most two rounds. A method that is missing or not callable is skipped without an error,
    // and `result` keeps its old content until a primitive has been produced.
    for (const char* name : order) {
        RValue method;
        JS_Get(object, &method, name);
        if (method.Kind() == VALUE_OBJECT && JS_IsCallable(&method)) {
            RValue produced = RValue_Undefined();
            // The object itself is passed as this, with no arguments. The method value is released
            // straight after the call, before the status is looked at, so that every way out below
            // has let go of it.
            const int status = JS_CallFunction(object, &produced, method.pObj, 0, nullptr);
            RValue_Release(method);
            if (status == JS_CALL_THROWN) {
                RValue_Release(produced);
                return JS_CONVERT_THROWN;
            }
            if (JS_IsPrimitive(&produced)) {
                // The assignment hands `produced` over to `result`, so it is not released on this
                // path, unlike on the two others.
                RValue_Release(*result);
                *result = produced;
                return JS_CONVERT_DONE;
            }
            // The method gave an object, for example a valueOf that returns its own object. That
            // is dropped and the other method gets its turn.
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
        // NaN compares unequal to 0 and would count as true without its own test.
        return !(value->val == 0 || std::isnan(value->val));
    case VALUE_INT32:
        return value->v32 != 0;
    case VALUE_INT64:
        return value->v64 != 0;
    case VALUE_STRING: {
        const char* text = String_GetText(value);
        // Only the length matters, not the meaning: "0" and "false" are both true.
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

// Settles the values that have no digits before JS_NumberToText is asked. The test against 0 also
// catches -0, which therefore loses its sign.
void NumberText(RValue* result, double d) {
    if (std::isnan(d)) {
        String_MakeValue(result, "NaN");
    } else if (std::isinf(d)) {
        String_MakeValue(result, d < 0 ? "-Infinity" : "Infinity");
    } else if (d == 0) {
        String_MakeValue(result, "0");
    } else {
        char buffer[256];
        // When the conversion gives nothing, the buffer is made an empty text so that no
        // uninitialised bytes are read.
        if (JS_NumberToText(buffer, d, sizeof(buffer)) == nullptr) buffer[0] = '\0';
        String_MakeValue(result, buffer);
    }
}

} // namespace

// `result` is reset before the kind of `value` is read, so the two must not be the same object:
// the kind would then be seen as unset and the text would be "[[unknown]]".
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
        // The number passes through a double, so integers beyond 2^53 may be rounded:
        // 9007199254740993 is written from 9007199254740992.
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
        // The recursion goes one level deep, since a finished conversion has left a primitive and
        // not another object.
        const int inner = JS_ToString(result, &primitive);
        RValue_Release(primitive);
        return inner;
    }
    default:
        String_MakeValue(result, "[[unknown]]");
        return JS_CONVERT_DONE;
    }
}

// Without an argument the answer is "undefined". The text is picked as a pointer to a literal
// first and `result` is replaced only at the end, so releasing the old content cannot disturb the
// choice.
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
            // An object counts as a function when its own property list holds a script or a native
            // call entry. A null object, or one without a property list, is an "object".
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

bool JS_IsNumberKind(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64;
}

// The default branch reads the real field without checking, so call this only for kinds that
// JS_IsNumberKind accepts.
double JS_NumberOfKind(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return static_cast<double>(v->v64);
    default:
        return v->val;
    }
}

bool JS_StrictEquals(const RValue* a, const RValue* b) {
    const uint32_t ka = a->Kind();
    const uint32_t kb = b->Kind();
    if (JS_IsNumberKind(ka) && JS_IsNumberKind(kb)) {
        // Two int64 values are compared as integers, because as doubles 9007199254740993 and
        // 9007199254740992 would come out equal. Mixed pairs do go through doubles, so int32 3
        // equals real 3.0.
        if (ka == VALUE_INT64 && kb == VALUE_INT64) return a->v64 == b->v64;
        const double x = JS_NumberOfKind(a);
        const double y = JS_NumberOfKind(b);
        return !std::isnan(x) && !std::isnan(y) && x == y;
    }
    // From here on the kinds must match: true is not equal to 1, nor null to undefined.
    if (ka != kb) return false;
    switch (ka) {
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    case VALUE_BOOL:
        return a->val == b->val;
    case VALUE_STRING: {
        const char* x = String_GetText(a);
        const char* y = String_GetText(b);
        // A text value with a null pointer compares as the empty text.
        return std::strcmp(x != nullptr ? x : "", y != nullptr ? y : "") == 0;
    }
    case VALUE_OBJECT:
        return a->pObj == b->pObj;
    default:
        return false;
    }
}

namespace {

// Calls a constructor routine with `value` as its arguments; 1 when there is none.
int ToObjectWrapWith(JS_NativeRoutine constructor, RValue* result, int argc, const RValue* value) {
    if (constructor == nullptr) return JS_CONVERT_FAILED;
    RValue argument = *value; // borrowed for the call
    // Starts as undefined so that a constructor that produces no object is recognised by the kind
    // afterwards.
    RValue made = RValue_Undefined();
    // The constructor works on locals and `result` is released only once an object exists. A
    // failure therefore leaves `result` unchanged. With argc 0 the argument is still in place, but
    // the constructor is told that there is none.
    constructor(made, nullptr, nullptr, argc, &argument);
    if (made.Kind() != VALUE_OBJECT) {
        RValue_Release(made);
        return JS_CONVERT_FAILED;
    }
    RValue_Release(*result);
    *result = made;
    return JS_CONVERT_DONE;
}

void ToObjectCopy(RValue* result, const RValue* value) {
    // Copying a value onto itself would release the object before its reference is taken again.
    if (result == value) return;
    RValue_Release(*result);
    RValue_CopyConstruct(result, value);
}

} // namespace

int F_JS_ToObject(RValue* result, const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
        return ToObjectWrapWith(JS_Standard.numberConstructor, result, 1, value);
    case VALUE_STRING:
        return ToObjectWrapWith(JS_Standard.stringConstructor, result, 1, value);
    case VALUE_BOOL:
        return ToObjectWrapWith(JS_Boolean_construct, result, 1, value);
    case VALUE_OBJECT:
        ToObjectCopy(result, value);
        return JS_CONVERT_DONE;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return JS_CONVERT_FAILED;
    default:
        Runtime_Error("unhandled type (%d) for F_JS_ToObject", static_cast<int>(value->Kind()));
        return JS_CONVERT_FAILED;
    }
}

int JS_ToObjectForObjectCall(RValue* result, int argc, const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
        return ToObjectWrapWith(JS_Standard.numberConstructor, result, argc, value);
    case VALUE_STRING:
        return ToObjectWrapWith(JS_Standard.stringConstructor, result, argc, value);
    case VALUE_BOOL:
        return ToObjectWrapWith(JS_Boolean_construct, result, argc, value);
    case VALUE_OBJECT:
        ToObjectCopy(result, value);
        return JS_CONVERT_DONE;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return JS_CONVERT_FAILED;
    default:
        Runtime_Error("Calling ToObject on an unhandled type %d", static_cast<int>(value->Kind()));
        return JS_CONVERT_DONE;
    }
}

// Only an object is accepted. Every other branch leaves `result` as it was, so the caller must go
// by the status and not by the content.
int JS_ToObjectForDefineProperties(RValue* result, const RValue* value) {
    switch (value->Kind()) {
    case VALUE_OBJECT:
        ToObjectCopy(result, value);
        return JS_CONVERT_DONE;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return JS_CONVERT_FAILED;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
        Console_Main->Output("should be converting this to a Boolean or Number but they don't exist yet\n");
        return JS_CONVERT_FAILED;
    case VALUE_STRING:
        Console_Main->Output("should be converting this to a String but they don't exist yet\n");
        return JS_CONVERT_FAILED;
    default:
        Runtime_Error("unhandled type for F_JS_ToObject");
        return JS_CONVERT_FAILED;
    }
}
