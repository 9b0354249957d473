// The Object constructor and its functions (getPrototypeOf to keys), and the making of
// Object.prototype (JS_InitObject, JS_Standard.h). Every routine takes the native signature
// and writes its result into `result`; the first argument is the object O they work on, and
// a missing argument reads as undefined. A first argument that is no object (create: no
// object and not null) throws TypeError "NoMessage", as do the rejections of a definition.
#pragma once

#include "Code/Code_Value.h"

class CInstance;

// Object called as a function: ToObject of a first argument that is neither undefined nor
// null (TypeError "NoMessage" when that fails), else a new plain object.
void JS_Object_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// new Object (value): a number, text or boolean in its object form (TypeError "Could not
// convert argument to new Object" when there is none), an object itself, anything else (and
// no argument) a new plain object.
void JS_Object_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The descriptor object of a property value as JS_GetOwnProperty gave it: undefined for
// undefined or unset; else a plain object with "get" and "set" (an accessor pair) or "value"
// and "writable", then "enumerable" and "configurable", booleans, each with attributes 7.
void JS_FromPropertyDescriptor(RValue* result, const RValue* property);

void JS_Object_getPrototypeOf(RValue& result, CInstance* self, CInstance* other, int argc,
                              RValue* args);
void JS_Object_getOwnPropertyDescriptor(RValue& result, CInstance* self, CInstance* other, int argc,
                                        RValue* args);
void JS_Object_getOwnPropertyNames(RValue& result, CInstance* self, CInstance* other, int argc,
                                   RValue* args);
void JS_Object_create(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_defineProperty(RValue& result, CInstance* self, CInstance* other, int argc,
                              RValue* args);
void JS_Object_defineProperties(RValue& result, CInstance* self, CInstance* other, int argc,
                                RValue* args);
void JS_Object_seal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_freeze(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_preventExtensions(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args);
void JS_Object_isSealed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_isFrozen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_isExtensible(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args);
void JS_Object_keys(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
