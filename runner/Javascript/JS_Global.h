// The global functions parseInt and parseFloat, the routine of every standard function the
// object model does not implement, and the operator hooks "@@new@@" and "@@instanceof@@".
// All take the native signature; an argument beyond the count passed reads as undefined.
#pragma once

#include "Code/Code_Value.h"

class CInstance;

// Throws ReferenceError "unimplemented function".
void JS_Unimplemented(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// parseInt (string, radix): NaN without an argument. Leading TAB, LF, FF, CR and spaces are
// skipped, then one sign; the radix is ToInt32 (argument 1): 0 means 10, or 16 after "0x" or
// "0X" (skipped for 16 too); below 2 or above 36 gives NaN. The digits accumulate in
// unsigned 32 bits (wrapping) and the signed product with the sign is the result; no digit
// gives NaN. A text that cannot be made throws TypeError "parseInt expects a string as the
// first argument".
void JS_Global_parseInt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// parseFloat (string): the longest prefix [sign] digits [. digits] [e|E|d|D [sign] digits]
// after the same white space, as the nearest double; NaN without one and on overflow (no
// hexadecimal, Infinity or NaN text). TypeError "parseFloat expects a string as the first
// argument" when the text cannot be made.
void JS_Global_parseFloat(RValue& result, CInstance* self, CInstance* other, int argc,
                          RValue* args);

// "@@new@@" (constructor, arguments...): calls the constructor's own "[[Construct]]" routine
// with the constructor as self and the other arguments, into the result. Throws
// ReferenceError "Trying to find a constructor which does not exist" for an unset
// constructor, TypeError "Trying to construct something which isn't an object" for another
// non-object, and TypeError "Trying to construct something that isn't a function" without a
// routine.
void JS_Hook_new(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// "@@instanceof@@" (constructor, value): a boolean from the constructor's [[HasInstance]]
// (found along its prototype chain). Unset operands throw ReferenceError ("lhs of
// instanceof does not exist" for the value first, then "rhs of ..."); a constructor that is
// no object throws TypeError; a null object gives false.
void JS_Hook_instanceof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
