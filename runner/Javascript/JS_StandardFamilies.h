// The standard families of the script object model that build their own constructor and
// prototype: String, Math, Boolean, Number, the seven error kinds, Date, RegExp and JSON.
//
// Each init function makes its prototype (and constructor) under the Object.prototype and
// Function.prototype already in JS_Standard, keeps what other code reads in JS_Standard, and
// sets its global name on the global object when there is one. The methods are native
// function objects; every routine has the common built-in signature, with `this` in `self`.
// A method that throws leaves its result as it was; the exception is pending.
#pragma once

#include "Code/Code_Value.h"
#include "Javascript/JS_Object.h"

#include <cstdint>

class CInstance;
class QFObjectBase;
struct json_object;

// ---- Set-up ---------------------------------------------------------------------------------

// String.prototype ("[[Class]]" "[[String]]", the string methods) and the String
// constructor ("fromCharCode"); fills JS_Standard.stringPrototype and stringConstructor.
void JS_InitString();
// The Math object: its eight constants and eighteen functions, all with attributes 0.
void JS_InitMath();
// Boolean.prototype (toString and valueOf) and the Boolean constructor.
void JS_InitBoolean();
// The seven error prototypes (each with "name", "message" and its own "toString") and their
// constructors, with the seven global names in order.
void JS_InitErrors();
// Number.prototype and the Number constructor with its five static values; fills
// JS_Standard.numberPrototype and numberConstructor.
void JS_InitNumber();
// Date.prototype (toISOString works; every other method is unimplemented) and the Date
// constructor with "now", "UTC" and "parse".
void JS_InitDate();
// RegExp.prototype and the RegExp constructor: no pattern object can be made.
void JS_InitRegExp();
// The JSON object: "parse" and "stringify".
void JS_InitJSON();

// ---- Shared by the families ------------------------------------------------------------------

// Throws ReferenceError "unimplemented function": every standard function that is not
// implemented.
void JS_Unimplemented(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Whether `object` has an own "[[Class]]" that is the text `name` (null objects have none).
bool JS_OwnClassIs(QFObjectBase* object, const char* name);
// Copies `object`'s own named property `name` into `result` (a new reference) and returns
// true; false with `result` unset when there is none.
bool JS_OwnNamedProperty(QFObjectBase* object, const char* name, RValue* result);
// Attaches a native method: a new function object of `routine` and `length` set as
// `object`'s property `name` with `attributes`.
void JS_AttachMethod(QFObjectBase* object, const char* name, JS_NativeRoutine routine,
                     double length, uint32_t attributes);
// Writes `prototype` into the constructor's slot 0 (its `prototype`) with `attributes`.
void JS_SetConstructorPrototype(QFObjectBase* constructor, QFObjectBase* prototype,
                                uint32_t attributes);

// ---- String objects -------------------------------------------------------------------------

// The [[GetOwnProperty]] of String objects: a named property that is not undefined, else an
// instance-variable slot that holds a value, else an index name below the UTF-16 length
// reads that one character (attributes 1), any other index name reads undefined as a
// present property, and a name that is no index is no property.
void JS_StringGetOwnProperty(QFObjectBase* object, RValue* result, const char* name);
// The String function (a text) and constructor (a String object).
void JS_String_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// ---- Numbers --------------------------------------------------------------------------------

// The Number function (ToNumber, +0 without an argument) and constructor (a Number object).
void JS_Number_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// ---- JSON -----------------------------------------------------------------------------------

// JSON.parse: the script object of a JSON object text; SyntaxError "JSON.parse - unexpected
// non-whitespace character at pos N of input" when reading stops before the end, and
// "JSON.parse - error parsing input data" when the text is not complete JSON.
void JS_JSON_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// `result` := a new plain object holding the entries of the json-c object `json`, in order:
// booleans and numbers as reals, strings as strings, nested objects as new objects, arrays as
// the real 0; entries whose value is null are left out. Properties get attributes 7. False
// after a key that names an internal property (TypeError thrown).
bool JS_ObjectFromJSON(json_object* json, RValue* result);
