// Conversions of values to primitives in the script object model.
#pragma once

#include "Code/Code_Value.h"

// Status of a conversion that may run script code.
enum : int {
    JS_CONVERT_DONE = 0,   // converted
    JS_CONVERT_FAILED = 1, // no primitive value could be obtained; the caller reports
    JS_CONVERT_THROWN = 2, // a script exception is pending; the caller stops and passes it on
};

// ToPrimitive: reals, strings, undefined, int32, int64, null and booleans are copied into
// `result` (its old content released first, a string gains a reference); an object
// yields its default value for `hint` (a value kind: 1 a string, 0, 7 or 10 a number,
// anything else no preference). Any other kind is the run-time error "unhandled type for
// F_JS_ToPrimitive" and gives JS_CONVERT_FAILED.
int F_JS_ToPrimitive(RValue* result, const RValue* value, int hint);

// [[DefaultValue]] of an object: its "valueOf" and "toString" methods, in the order the
// hint asks for, until one gives a primitive. Objects carry no callable methods until the
// object model's function objects exist, so every object gives JS_CONVERT_FAILED.
int JS_Object_DefaultValue(QFObjectBase* object, RValue* result, int hint);
