// Calls of function values: script functions run their code block in the interpreter in a
// new scope object under the function's closure, with an Arguments object; native functions
// run their routine; accessor pairs' getters and setters.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class QFObjectBase;

// Status of a call: done, nothing callable, or a script exception pending.
enum : int { JS_CALL_DONE = 0, JS_CALL_NOT_CALLABLE = 1, JS_CALL_THROWN = 2 };

// A new scope object: as many unset slots as the game code has local variables, no outer
// scope.
QFObjectBase* JS_NewScope(int32_t localCount);

// Calls function object `function` with `thisObject` as this (self and other) and the
// `argc` values at `args` (borrowed: the caller keeps them). A script function runs its code
// block; a native one its "[[Call_Cpp]]" routine; anything else nothing. `result` receives
// the value (a new reference). Returns JS_CALL_THROWN while an exception is pending, else
// JS_CALL_DONE.
int JS_CallFunction(QFObjectBase* thisObject, RValue* result, QFObjectBase* function, int argc,
                    RValue* args);
// JS_CallFunction for an object value; JS_CALL_NOT_CALLABLE and nothing done otherwise.
int JS_CallValue(QFObjectBase* thisObject, RValue* result, const RValue* function, int argc,
                 RValue* args);
// Calls the getter of an accessor pair value with `thisObject` as this; a pair without a
// getter gives undefined.
void JS_CallGetter(QFObjectBase* thisObject, RValue* result, const RValue* pair);
// Calls the setter of an accessor pair value with the value; a pair without a setter does
// nothing.
void JS_CallSetter(QFObjectBase* thisObject, const RValue* value, const RValue* pair);
// The Arguments object of a call of `function` with `argc` arguments at `args` (copied with
// their references): "length" the count, the elements in slot 1 (at least the function's
// "length" of them), and "callee" unless `strict`.
QFObjectBase* JS_CreateArguments(QFObjectBase* function, int argc, const RValue* args,
                                 bool strict);
// The [[GetOwnProperty]] routine of Arguments objects: a name of decimal digits below the
// element count reads that element (the empty name reads element 0).
void JS_ArgumentsGetOwnProperty(QFObjectBase* object, RValue* result, const char* name);
