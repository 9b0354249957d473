// Calls of function values: script functions run their code block in the interpreter in a
// new scope object under the function's closure, with an Arguments object; native functions
// run their routine; accessor pairs' getters and setters.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class QFObjectBase;

// Status of a call: done, nothing callable, or a script exception pending.
enum : int { JS_CALL_DONE = 0, JS_CALL_NOT_CALLABLE = 1, JS_CALL_THROWN = 2 };

// One level of the object model's native calls (a routine run for a function object, a
// getter or setter, a constructor), counted with the interpreter's calls in VM_TotalDepth
// against VM_MAX_CALL_DEPTH, and entered only while the thread's stack has room for it
// (StackRoom_Short), so that no nesting of conversions and calls (arrays inside arrays
// turned into text, a getter that reads itself) runs the thread out of stack, however large
// each level's frames. Past the bound Entered() is false, the caller runs nothing, and a
// RangeError "Maximum call depth exceeded: calls nested 2048 deep" is thrown (unless an
// exception is pending; while an exception no handler took is being reported, a few levels
// more are allowed, down to the stack's report floor, and past them the report's conversion
// stops: JS_CutReport).
class JS_NativeLevel {
  public:
    JS_NativeLevel();
    ~JS_NativeLevel();
    JS_NativeLevel(const JS_NativeLevel&) = delete;
    JS_NativeLevel& operator=(const JS_NativeLevel&) = delete;
    bool Entered() const { return m_entered; }

  private:
    bool m_entered = false;
};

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
