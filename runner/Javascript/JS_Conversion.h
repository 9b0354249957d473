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
// hint asks for (a string hint, or no preference on a Date, "toString" first), until one
// gives a primitive, copied into `result` (its old content released). JS_CONVERT_FAILED when
// neither does; JS_CONVERT_THROWN when a method threw.
int JS_Object_DefaultValue(QFObjectBase* object, RValue* result, int hint);

// ToBoolean: numbers false for zeros and NaN; strings false when empty; objects true;
// undefined and null false; booleans their value (non-zero, NaN included, is true). Other
// kinds report "unhandled type (%d) for JS_ToBoolean" and give false.
bool JS_ToBoolean(const RValue* value);

// ToString into `result` (old content not looked at): numbers by JS_NumberToText ("NaN",
// "Infinity", "-Infinity", both zeros "0"), strings themselves (a reference added),
// "undefined", "null", "true"/"false", objects through ToPrimitive with a string hint, every
// other kind "[[unknown]]". JS_CONVERT_FAILED or JS_CONVERT_THROWN only for objects.
int JS_ToString(RValue* result, const RValue* value);

// The routine of the "@@typeof@@" hook: a new string naming the argument's kind ("number",
// "string", "undefined", "object", "function", "boolean", or "[[unknown]]").
class CInstance;
void JS_Hook_typeof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
