// Script objects and their properties: lookup along the prototype chain, assignment,
// definition and deletion through the internal routines that objects hold in properties
// named in double square brackets, accessor pairs, and the value tests these rest on.
//
// A property lives in the object's CVariableList, or, for a name that is one of the game
// code's instance variables, in its slot (when the slot lies within the object's slots).
// A value of kind VALUE_UNSET means "no such property" everywhere here; an own property
// holding undefined hides an inherited one for reads.
//
// Every lookup result holds its own references (a string or array gains one): the caller
// releases it. The result's old content is not looked at. Main thread only.
#pragma once

#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Object/Object_ScriptBase.h"

#include <cstdint>

class CInstance;

// Attribute bits of a property's flags word.
enum : uint32_t {
    JS_ENUMERABLE = 1,
    JS_CONFIGURABLE = 2,
    JS_WRITABLE = 4,
    JS_ATTRIBUTES_ASSIGNED = 7, // a property made by assignment
    JS_ATTRIBUTES_BUILTIN = 6,  // built-in methods and array elements
};

// The object class held in QFObjectBase::objectClass.
enum : int32_t {
    JS_CLASS_PLAIN = 0,
    JS_CLASS_INSTANCE = 1,
    JS_CLASS_ACCESSOR = 2, // an accessor pair: slot 0 the getter, slot 1 the setter
};

// The internal routines, stored as pointers (VALUE_PTR) in "[[GetOwnProperty]]",
// "[[DefineOwnProperty]]", "[[Delete]]" and "[[HasInstance]]".
using JS_GetOwnPropertyRoutine = void (*)(QFObjectBase* object, RValue* result, const char* name);
// 1 defined; 0 rejected; 2 rejected while `throwFlag` was set (the routine throws nothing).
using JS_DefineOwnPropertyRoutine = int (*)(QFObjectBase* object, const char* name,
                                            const RValue* descriptor, bool throwFlag);
// The result is a boolean (kind 13).
using JS_DeleteRoutine = void (*)(QFObjectBase* object, RValue* result, const char* name,
                                  bool throwFlag);
// 0 false, 1 true, 2 the function's prototype is not an object.
using JS_HasInstanceRoutine = int (*)(QFObjectBase* function, const RValue* value);

// Status codes of define: see JS_DefineOwnPropertyRoutine.
enum : int { JS_DEFINE_REJECTED = 0, JS_DEFINE_DONE = 1, JS_DEFINE_REJECTED_THROW = 2 };

// The routine of native function objects and built-in hooks.
using JS_NativeRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc,
                                  RValue* args);

// The process-wide standard objects, filled by the set-up of the standard objects (null
// until then): a new object's prototype comes from here.
struct JS_StandardObjects {
    QFObjectBase* objectPrototype = nullptr;
    QFObjectBase* functionPrototype = nullptr;
    QFObjectBase* arrayPrototype = nullptr;
    QFObjectBase* arrayConstructor = nullptr;
    QFObjectBase* booleanPrototype = nullptr;
    QFObjectBase* stringPrototype = nullptr;
    QFObjectBase* numberPrototype = nullptr;
    QFObjectBase* regExpPrototype = nullptr;
    QFObjectBase* datePrototype = nullptr;
    QFObjectBase* errorPrototype = nullptr;
    QFObjectBase* evalErrorPrototype = nullptr;
    QFObjectBase* rangeErrorPrototype = nullptr;
    QFObjectBase* referenceErrorPrototype = nullptr;
    QFObjectBase* syntaxErrorPrototype = nullptr;
    QFObjectBase* typeErrorPrototype = nullptr;
    QFObjectBase* uriErrorPrototype = nullptr;
    // The constructors that ToObject wraps numbers and texts with (set up with Number and
    // String); while they are missing, a number or text has no object form.
    JS_NativeRoutine numberConstructor = nullptr;
    JS_NativeRoutine stringConstructor = nullptr;
};
extern JS_StandardObjects JS_Standard;

// ---- Names that game code gives -----------------------------------------------------------

// The properties named in double square brackets are the runner's alone (Object_IsInternalName):
// every operation that takes a property name from game code (the object literal, the Object
// built-ins, hasOwnProperty, JSON.parse, the scope chain's names) asks here first. False for
// an internal name, after throwing TypeError "OPERATION: NAME is the name of an internal
// property"; the operation then does nothing with it.
bool JS_AllowedName(const char* operation, const char* name);

// ---- Lookup and assignment -------------------------------------------------------------------

// Calls the [[GetOwnProperty]] routine that `object` or the nearest object on its prototype
// chain holds, with `object` itself; unset when none holds one. A found but null routine
// leaves `result` as it was.
void JS_GetOwnProperty(QFObjectBase* object, RValue* result, const char* name);
// Own property, else along the prototype chain (a getter found on a prototype runs with the
// prototype as this). Returns the result's kind.
uint32_t JS_GetProperty(QFObjectBase* object, RValue* result, const char* name);
// JS_GetProperty, then the getter of an accessor pair with `object` as this (undefined when
// the pair has no getter). Returns the result's kind.
uint32_t JS_Get(QFObjectBase* object, RValue* result, const char* name);
// Whether an assignment to `name` may proceed.
bool JS_CanPut(QFObjectBase* object, const char* name);
// Assignment: a refused one throws TypeError "NoMessage" when `throwFlag` is set.
void JS_Put(QFObjectBase* object, const RValue* value, const char* name, bool throwFlag);
// Calls the [[DefineOwnProperty]] routine on `object`'s chain, else the default one. The
// descriptor carries the value (or an accessor pair, or unset for none) and the new
// attribute word in its flags.
int JS_DefineOwnProperty(QFObjectBase* object, const char* name, const RValue* descriptor,
                         bool throwFlag);

// The routines every plain object gets.
void JS_DefaultGetOwnProperty(QFObjectBase* object, RValue* result, const char* name);
int JS_DefaultDefineOwnProperty(QFObjectBase* object, const char* name, const RValue* descriptor,
                                bool throwFlag);
void JS_DefaultDelete(QFObjectBase* object, RValue* result, const char* name, bool throwFlag);
// The [[HasInstance]] routine of function objects.
int JS_FunctionHasInstance(QFObjectBase* function, const RValue* value);

// ---- Value tests -----------------------------------------------------------------------------

// Same kinds, and: numbers equal as reals (NaN never the same; 0 and -0 the same); strings
// byte for byte; undefined and null always; objects when identical; other kinds never.
bool JS_SameValue(const RValue* a, const RValue* b);
bool JS_IsDataValue(const RValue* v);     // neither undefined, unset nor an accessor pair
bool JS_IsAccessorValue(const RValue* v); // an object of class JS_CLASS_ACCESSOR
bool JS_IsEmptyDescriptor(const RValue* v);
bool JS_IsPrimitive(const RValue* v);
// An object is callable when it has "[[Call_Script]]" or "[[Call_Cpp]]", whatever their
// values; a value when it is such an object (kinds foreign to the object model report
// "unhandled type for JS_IsCallable").
bool JS_IsCallableObject(const QFObjectBase* object);
bool JS_IsCallable(const RValue* v);
// A descriptor value from a descriptor object: 0 done, 1 not a valid descriptor.
int JS_ToPropertyDescriptor(RValue* result, const RValue* v);

// ---- Making objects --------------------------------------------------------------------------

// A plain object: slots for every instance variable (at least 2), "[[Prototype]]"
// Object.prototype, "[[Class]]" "Object", "[[Extensible]]" true and the three default
// routines, all with attributes 0.
QFObjectBase* JS_NewObjectRaw();
// The same as a built-in routine: `result` := the new object (other arguments ignored).
void JS_NewObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// An accessor pair of two unset slots.
QFObjectBase* JS_NewAccessorPair();
// A native function object: "[[Call_Cpp]]" the routine, "length", Function.prototype as
// prototype, [[HasInstance]], and [[Construct]] JS_NewObject when `constructible`.
QFObjectBase* JS_NewCFunction(JS_NativeRoutine routine, double length, bool constructible);
// A built-in variable's getter or setter as a function object ("[[Call_Cpp_Builtin]]").
QFObjectBase* JS_NewBuiltinFunction(void* routine, double length);
// An accessor pair of a built-in variable's getter and setter (either may be null).
QFObjectBase* JS_NewAccessor(TGetVarRoutine getter, TSetVarRoutine setter);

// Object.prototype.valueOf and Object.prototype.isPrototypeOf.
void JS_Object_prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args);
void JS_Object_prototype_isPrototypeOf(RValue& result, CInstance* self, CInstance* other,
                                       int argc, RValue* args);

// `self` of a built-in routine as the script object it is (an instance or a plain object).
inline QFObjectBase* JS_ThisObject(CInstance* self) {
    return reinterpret_cast<QFObjectBase*>(self);
}
// A script object handed to code or a routine as its self. The self parameter carries any
// script object, an instance or not: whoever uses it as an instance tests it first
// (Object_IsInstance); it is never cast to an instance otherwise.
inline CInstance* JS_AsSelf(QFObjectBase* object) {
    return reinterpret_cast<CInstance*>(object);
}
