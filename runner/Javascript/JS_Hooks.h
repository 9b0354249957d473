// The hook built-ins through which script code reaches the object model: reserved names in
// double at-signs (and the three test-harness failure reports), registered like every other
// built-in.
#pragma once

#include "Code/Code_Value.h"

class CInstance;

// Registers the hooks, in this order, whether or not the game turns the object model on:
// "$ERROR", "ERROR", "testFailed", "@@typeof@@", "@@new@@", "@@delete@@", "@@try_hook@@",
// "@@try_unhook@@", "@@throw@@", "@@finish_catch@@", "@@finish_finally@@", "@@script_ref@@",
// "@@instanceof@@", "@@This@@", "@@GlobalScope@@", "@@NewArray@@", "@@NewObject@@",
// "@@NewProperty@@", "@@ForInIterator@@", "@@ForInIteratorGetNext@@" and
// "@@ForInIteratorDelete@@".
void JS_RegisterHooks();

// "$ERROR", "ERROR" and "testFailed": the text of argument 0 as the run-time error's message
// (never used as a format).
void JS_Hook_error(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Releases argument 0 and leaves it undefined; the result is undefined.
void JS_Hook_delete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The object the code runs for (self), kind 6; the result's flags word stays.
void JS_Hook_This(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The current global scope object (the global object unless a code block runs with its own
// scope as the global one).
void JS_Hook_GlobalScope(RValue& result, CInstance* self, CInstance* other, int argc,
                         RValue* args);
// A new accessor pair from (setter, getter): the getter of argument 1 in slot 0, the setter
// of argument 0 in slot 1; a half that is not an object has no function.
void JS_Hook_NewProperty(RValue& result, CInstance* self, CInstance* other, int argc,
                         RValue* args);
