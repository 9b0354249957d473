/*
 * Implements the inherited function and object methods as native routines that take this from
 * self. Apply and call first check that this is callable, then settle the this value, and only
 * then hand over to JS_CallFunction. The two own-property queries share one lookup that converts
 * the name and refuses internal ones. Failures are thrown through the JS_Throw routines, after
 * which the method returns at once, so values it owns have to be released on those paths too.
 */
#include "Javascript/JS_Function.h"

#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Variable/Variable_List.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The longest argument list apply builds from an array-like object.
constexpr double kApplyMaxArguments = 1000000.0;

// The value is a plain copy that takes no reference of its own, so callers do not release it.
RValue FunctionArgument(int argc, RValue* args, int index) {
    return index < argc ? args[index] : RValue_Undefined();
}

// The object the current code takes as its global scope.
QFObjectBase* FunctionGlobalScope() {
    return VM_ScopeHead != nullptr ? VM_ScopeHead : Global_Object;
}

// The this value of apply and call; `converted` receives the object that ToObject made (the
// caller releases it).
QFObjectBase* FunctionThisValue(const RValue& thisArg, RValue* converted) {
    switch (thisArg.Kind()) {
    case VALUE_OBJECT:
        return thisArg.pObj;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_STRING:
    case VALUE_BOOL:
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        // Undefined and null are tried here as well; when the conversion yields no object, the
        // global scope stands in and the caller sees no failure.
        if (F_JS_ToObject(converted, &thisArg) == JS_CONVERT_DONE &&
            converted->Kind() == VALUE_OBJECT)
            return converted->pObj;
        return FunctionGlobalScope();
    // Kinds outside the list, such as an unset value, are not offered to ToObject at all.
    default:
        return FunctionGlobalScope();
    }
}

// The own "[[Class]]" of an object is exactly `text`.
bool FunctionHasOwnClass(QFObjectBase* object, const char* text) {
    if (object == nullptr || object->properties == nullptr) return false;
    RVariable* entry = object->properties->Find("[[Class]]");
    if (entry == nullptr || entry->value.Kind() != VALUE_STRING) return false;
    const char* cls = String_GetText(&entry->value);
    return cls != nullptr && std::strcmp(cls, text) == 0;
}

// The own property of this named by ToString (V), into `own` (unset when there is none);
// false when the name's conversion threw or the name is an internal property's.
bool FunctionOwnPropertyOf(const char* operation, CInstance* self, int argc, RValue* args,
                           RValue* own) {
    *own = RValue_OfKind(VALUE_UNSET);
    QFObjectBase* object = JS_ThisObject(self);
    const RValue key = FunctionArgument(argc, args, 0);
    RValue name = RValue_OfKind(VALUE_UNSET);
    const int status = JS_ToString(&name, &key);
    // Nothing has been looked up yet, so own is still unset and the caller can return without
    // releasing it.
    if (status == JS_CONVERT_THROWN) return false;
    // A name that has no text form is looked up as the text "undefined".
    const char* text = status == JS_CONVERT_DONE ? String_GetText(&name) : nullptr;
    // The name is checked even when there is no object, so an internal name is refused in either
    // case.
    const bool allowed = JS_AllowedName(operation, text);
    if (allowed && object != nullptr)
        JS_GetOwnProperty(object, own, text != nullptr ? text : "undefined");
    // The release waits until after the lookup because text points into name.
    if (status == JS_CONVERT_DONE) RValue_Release(name);
    return allowed;
}

} // namespace

void JS_Function_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    if (!FunctionHasOwnClass(JS_ThisObject(self), "Function")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue_Release(result);
    String_MakeValue(&result, "function () {}");
}

void JS_Function_prototype_apply(RValue& result, CInstance* self, CInstance*, int argc,
                                 RValue* args) {
    QFObjectBase* function = JS_ThisObject(self);
    if (!JS_IsCallableObject(function)) {
        JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
        return;
    }
    const RValue argArray = FunctionArgument(argc, args, 1);
    const uint32_t kind = argArray.Kind();
    // This test comes before the this value is converted, so the throw leaves nothing to release.
    if (kind != VALUE_UNDEFINED && kind != VALUE_NULL && kind != VALUE_OBJECT) {
        JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
        return;
    }
    RValue converted = RValue_Undefined();
    QFObjectBase* thisObject = FunctionThisValue(FunctionArgument(argc, args, 0), &converted);
    // An object value with a null pointer is treated like a missing list and passes no arguments.
    if (kind != VALUE_OBJECT || argArray.pObj == nullptr) {
        RValue_Release(result);
        JS_CallFunction(thisObject, &result, function, 0, nullptr);
        RValue_Release(converted);
        return;
    }
    // "length" as a bare number: anything but a finite non-negative number passes nothing,
    // a fraction is cut.
    RValue lengthValue;
    JS_Get(argArray.pObj, &lengthValue, "length");
    // Other kinds leave the length at 0: a "length" holding the string "3" passes nothing, while
    // the real 2.9 passes two arguments.
    double length = 0;
    if (lengthValue.Kind() == VALUE_REAL || lengthValue.Kind() == VALUE_BOOL)
        length = lengthValue.val;
    else if (lengthValue.Kind() == VALUE_INT32)
        length = lengthValue.v32;
    else if (lengthValue.Kind() == VALUE_INT64)
        length = static_cast<double>(lengthValue.v64);
    RValue_Release(lengthValue);
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    if (!(length >= 0) || std::isinf(length)) length = 0;
    // The limit is tested before the cut to int, which keeps that conversion in range. Exactly
    // 1000000 is accepted, but 1000000.5 is already too many.
    if (length > kApplyMaxArguments) {
        RValue_Release(converted);
        JS_ThrowRangeError("Too many arguments for Function.prototype.apply");
        return;
    }
    const int count = static_cast<int>(length);
    RValue* list = nullptr;
    if (count > 0) {
        list = static_cast<RValue*>(MemoryManager::Alloc(
            sizeof(RValue) * static_cast<size_t>(count), "JS_Function", 0, true));
        for (int i = 0; i < count; ++i) {
            // The highest index is 999999, so the decimal name and its terminator fit easily.
            char name[16];
            std::snprintf(name, sizeof(name), "%d", i);
            JS_Get(argArray.pObj, &list[i], name);
        }
    }
    RValue_Release(result);
    JS_CallFunction(thisObject, &result, function, count, list);
    // The elements were fetched for this call and are owned here, so each is released before the
    // array itself is freed. The converted this value goes last, since thisObject may point into
    // it during the call.
    for (int i = 0; i < count; ++i)
        RValue_Release(list[i]);
    if (list != nullptr) MemoryManager::Free(list);
    RValue_Release(converted);
}

void JS_Function_prototype_call(RValue& result, CInstance* self, CInstance*, int argc,
                                RValue* args) {
    QFObjectBase* function = JS_ThisObject(self);
    if (!JS_IsCallableObject(function)) {
        JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
        return;
    }
    RValue converted = RValue_Undefined();
    QFObjectBase* thisObject = FunctionThisValue(FunctionArgument(argc, args, 0), &converted);
    RValue_Release(result);
    // For call (obj, 1, 2) argc is 3, so two arguments are passed, starting at args[1]. They still
    // belong to the caller and are not released here. The test also keeps a call without arguments
    // from passing a count of -1.
    if (argc > 1)
        JS_CallFunction(thisObject, &result, function, argc - 1, args + 1);
    else
        JS_CallFunction(thisObject, &result, function, 0, nullptr);
    RValue_Release(converted);
}

void JS_Object_prototype_hasOwnProperty(RValue& result, CInstance* self, CInstance*, int argc,
                                        RValue* args) {
    RValue own;
    if (!FunctionOwnPropertyOf("Object.prototype.hasOwnProperty", self, argc, args, &own))
        return;
    // Presence is judged by unset alone, so a property holding undefined still counts; the answer
    // is taken before own is released.
    const bool present = own.Kind() != VALUE_UNSET;
    RValue_Release(own);
    RValue_Release(result);
    result = RValue_Bool(present ? 1.0 : 0.0);
}

void JS_Object_prototype_propertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int argc,
                                              RValue* args) {
    RValue own;
    if (!FunctionOwnPropertyOf("Object.prototype.propertyIsEnumerable", self, argc, args, &own))
        return;
    // The enumerable bit travels in the flags of the fetched value, so it has to be read before
    // the release.
    const bool enumerable = own.Kind() != VALUE_UNSET && own.Kind() != VALUE_UNDEFINED &&
                            (own.flags & JS_ENUMERABLE) != 0;
    RValue_Release(own);
    RValue_Release(result);
    result = RValue_Real(enumerable ? 1.0 : 0.0);
}

void JS_Object_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QFObjectBase* object = JS_ThisObject(self);
    RValue method = RValue_OfKind(VALUE_UNSET);
    // Without an object the method stays unset, which the callable test below turns into the
    // TypeError.
    if (object != nullptr) JS_GetProperty(object, &method, "toString");
    if (!JS_IsCallable(&method)) {
        RValue_Release(method);
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue_Release(result);
    JS_CallFunction(object, &result, method.pObj, 0, nullptr);
    // The method is held until the call has returned, so its function object is not given up while
    // it runs.
    RValue_Release(method);
}
