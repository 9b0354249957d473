// The set-up of the standard objects of the script object model: the constructors and
// prototypes, the Math and JSON objects, the global object's own properties and the `vt`
// object through which built-in functions, constants and global built-in variables are
// reached as ordinary names.
//
// It runs once while the game data's header is read, and only for games whose header turns
// the object model on; it makes objects and frees none (they stay reachable from the global
// object). Main thread only.
//
// Attribute words used here: 0 for internal properties, "length", "constructor", static
// members and the global values and constructors; 6 for prototype methods, JSON's methods and
// the global functions; 1 for every member of `vt` and for the global "vt" and "global".
#pragma once

#include "Code/Code_Value.h"
#include "Javascript/JS_Object.h"

#include <cstdint>

// The references the set-up keeps beside JS_Standard (JS_Object.h): the `vt` object, the
// Object constructor as a value, and the value records of the global "undefined", "NaN"
// (every exponent and mantissa bit set, sign clear) and "Infinity".
struct JS_StandardRoots {
    QFObjectBase* vt = nullptr;
    RValue objectConstructor = RValue_Undefined();
    RValue undefinedValue = RValue_Undefined();
    RValue nanValue = RValue_Undefined();
    RValue infinityValue = RValue_Undefined();
};
extern JS_StandardRoots JS_Roots;

// Runs the twelve steps below in this order. Needs the global object (made by the data pass
// before the header is read) and the registered built-ins.
void JS_InitStandardObjects();
// Forgets every standard reference (JS_Standard and JS_Roots) and the interpreter services
// the set-up installed, for a game that is unloaded: the objects themselves belong to the
// collector.
void JS_ForgetStandardObjects();

// The steps, in the order of the set-up.
void JS_InitFunction();     // Function.prototype and the Function constructor
void JS_InitGlobalObject(); // the global object's own properties and the `vt` object
void JS_InitObject();       // Object.prototype and the Object constructor
// JS_InitArray (JS_Array.h) comes fourth.
void JS_InitString();  // String.prototype and the String constructor
void JS_InitMath();    // the Math object
void JS_InitBoolean(); // Boolean.prototype and the Boolean constructor
void JS_InitErrors();  // the seven error prototypes and constructors
void JS_InitNumber();  // Number.prototype and the Number constructor
void JS_InitDate();    // Date.prototype and the Date constructor
void JS_InitRegExp();  // RegExp.prototype and the RegExp constructor
void JS_InitJSON();    // the JSON object

// Makes a native function object of `routine` and `length` (not constructible) and sets it
// as `name` on `target` with `attributes` (nothing on an object that is not extensible).
void JS_AttachMethod(QFObjectBase* target, const char* name, JS_NativeRoutine routine,
                     double length, uint32_t attributes);
