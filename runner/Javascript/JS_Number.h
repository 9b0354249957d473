// Conversions of any value to a number and to the integer forms that operators and
// built-ins need (ToNumber, ToInteger, ToInt32, ToUint32, ToUint16), and the global
// functions isNaN and isFinite and String.fromCharCode built on them.
#pragma once

#include "Code/Code_Value.h"
#include "Javascript/JS_Conversion.h"

class CInstance;

// The NaN these conversions produce: every bit set except the sign bit. It is also the
// value of the global property "NaN".
double JS_NaN();

// Writes the number of `value` into `result` as a real (the old content is not looked at).
// Undefined and text that is not a number give JS_NaN(); kinds foreign to the object model
// (arrays, pointers, vectors, matrices, accessors, iterators, unset) give JS_NaN() too.
// Returns a JS_CONVERT_* status; on a failure `result` is left untouched.
int JS_ToNumber(RValue* result, const RValue* value);

// The number truncated toward zero (NaN gives +0; infinities and zeros unchanged, -0 stays
// -0). A failed conversion reads as NaN.
double JS_ToInteger(const RValue* value);

// `result` := a real holding the number wrapped into the signed (unsigned) 32-bit range;
// NaN and infinities give 0. Returns the status of the inner JS_ToNumber; on a failure
// `result` is left untouched.
int JS_ToInt32(RValue* result, const RValue* value);
int JS_ToUint32(RValue* result, const RValue* value);

// `result` := a real 0 to 65535 (kind set first; NaN, zeros and infinities give 0).
void JS_ToUint16(RValue* result, const RValue* value);

// Built-in routines: isNaN, isFinite (boolean results) and String.fromCharCode (a string of
// the UTF-16 code units of its arguments in UTF-8). A missing argument reads as undefined.
void JS_Global_isNaN(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_isFinite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_fromCharCode(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args);
