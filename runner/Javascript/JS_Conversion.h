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

// The strict equality (===): false for values of different kinds, except that the three
// number kinds (real, int32, int64) meet by their numeric value. undefined equals undefined
// and null null; numbers by value (NaN never, 0 and -0 equal); booleans by value; strings
// byte for byte; objects when they are the same object; any other kind never.
// True for the three number kinds (real, int32, int64), which compare by value.
bool JS_IsNumberKind(uint32_t kind);
// The value of a number kind as a double.
double JS_NumberOfKind(const RValue* v);
bool JS_StrictEquals(const RValue* a, const RValue* b);

// ToObject into `result` (its old content released when something is made): numbers and
// texts through the Number and String constructors, booleans a Boolean object, an object
// itself; 0. undefined and null give 1 without an error, other kinds the run-time error
// "unhandled type (%d) for F_JS_ToObject" and 1. A number or text while its constructor is
// not set up also gives 1.
int F_JS_ToObject(RValue* result, const RValue* value);
// The ToObject of the Object function: as F_JS_ToObject for reals, int32s, texts, booleans
// and objects, the argument count passed on to the constructors; undefined and null give 1;
// an int64 or a foreign kind is the run-time error "Calling ToObject on an unhandled type %d"
// and gives 0 with nothing made.
int JS_ToObjectForObjectCall(RValue* result, int argc, const RValue* value);
// The ToObject of Object.defineProperties: objects only (0); undefined and null 1; numbers
// and texts a note on the main console and 1; other kinds the run-time error "unhandled
// type for F_JS_ToObject" and 1.
int JS_ToObjectForDefineProperties(RValue* result, const RValue* value);
