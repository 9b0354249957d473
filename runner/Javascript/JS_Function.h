// The methods every function and every object inherit beyond those of JS_Object.h and
// JS_Date.h: Function.prototype's toString, apply and call, and Object.prototype's
// hasOwnProperty, propertyIsEnumerable and toLocaleString. Each is a native routine; the
// function object calls it with this as both self and other. A missing argument reads as
// undefined.
#pragma once

#include "Code/Code_Value.h"

class CInstance;

// "function () {}" for an object whose own "[[Class]]" is exactly "Function"; otherwise
// TypeError "NoMessage".
void JS_Function_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc,
                                    RValue* args);
// apply (thisArg, argArray): this must have an own "[[Call_Script]]" or "[[Call_Cpp]]". The
// this of the call: an object as it is, a primitive through ToObject, and the global scope
// object for undefined, null and foreign kinds. argArray undefined or null passes no
// arguments; an object passes "length" of its elements (read as properties "0", "1", ...; a
// missing one unset); anything else throws TypeError.
void JS_Function_prototype_apply(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args);
// call (thisArg, ...): the same test and this; the arguments after the first are passed.
void JS_Function_prototype_call(RValue& result, CInstance* self, CInstance* other, int argc,
                                RValue* args);

// A boolean: whether this has an own property named by ToString (V) (one holding undefined
// counts).
void JS_Object_prototype_hasOwnProperty(RValue& result, CInstance* self, CInstance* other, int argc,
                                        RValue* args);
// A real 1 or 0 (not a boolean): 1 when the own property exists, holds neither undefined nor
// unset, and is enumerable.
void JS_Object_prototype_propertyIsEnumerable(RValue& result, CInstance* self, CInstance* other,
                                              int argc, RValue* args);
// Calls this's "toString" (own or inherited) with this; TypeError "NoMessage" when it is not
// callable.
void JS_Object_prototype_toLocaleString(RValue& result, CInstance* self, CInstance* other, int argc,
                                        RValue* args);
