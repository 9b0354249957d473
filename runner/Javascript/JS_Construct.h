// Making objects of the script object model beyond plain ones: the prototype object that
// constructor-like objects carry in slot 0, Boolean and Date objects, script function
// objects with their [[Construct]], and the object literal.
#pragma once

#include "Code/Code_Value.h"

class CInstance;
class QFObjectBase;

// Gives `owner` its own prototype object in slot 0 (as an object value with attributes 6):
// a new object of the same slot count whose only properties are "constructor" = `owner`
// (attributes 6) and "[[Prototype]]" = Object.prototype (attributes 0). Returns it.
QFObjectBase* JS_AttachOwnPrototype(QFObjectBase* owner);

// The Boolean constructor: a Boolean object of ToBoolean (argument 0) (false without one):
// "[[Prototype]]" Boolean.prototype, "[[Class]]" "Boolean", "[[PrimitiveValue]]" the
// boolean, and its slot-0 prototype object.
void JS_Boolean_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                          RValue* args);

// A Date object of time value `t`: "[[Prototype]]" Date.prototype, "[[Class]]" "Date",
// "[[PrimitiveValue]]" t.
QFObjectBase* JS_NewDateObject(double t);
// The time value that the Date constructor takes from its arguments: none, the clock in
// whole seconds times 1000; one string, Date.parse of it; one other value, that value as a
// real; two or more, year (0 to 99 meaning 1900 onwards), month, day (1), hours, minutes,
// seconds and milliseconds (0) as UTC, clipped.
double JS_DateValueOfArguments(int argc, RValue* args);
// The Date constructor (a Date object) and the Date function (called without new: the text
// of such an object).
void JS_Date_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// "@@script_ref@@": the function object of script 100000 + index (argument 0, an integer):
// "[[Call_Script]]" the script, "[[Code]]" its code, "length" its argument count,
// "[[Scope]]" the scope of the running script function (null elsewhere), "[[Construct]]"
// JS_ScriptFunction_construct, and its slot-0 prototype object. No script of that index:
// `result` is left as it is.
void JS_Hook_script_ref(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The [[Construct]] of script functions (`self` is the function): a new plain object whose
// prototype is the function's slot-0 object (null when the slot holds no object), on which
// the function then runs as this; the result is always that new object.
void JS_ScriptFunction_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args);

// "@@NewObject@@": an object literal from (name, value) argument pairs, in order. A name of
// one of the game code's instance variables fills that slot; any other name adds a property
// (attributes 7) without looking for an earlier one, so the later of two equal names is
// the one found. A last name without a value is ignored.
void JS_Hook_NewObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
