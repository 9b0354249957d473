// Array objects of the script object model: the element store that array (and Arguments)
// objects keep in slot 1, the routines that route index names to it, the Array constructor
// and the methods of Array.prototype.
//
// The elements object is a script object used only for its slots: element i is slot i, the
// slot count is the array's length, and a hole is a slot of kind VALUE_UNSET. Elements
// written by index carry attributes 6 (not enumerable). "length" is an accessor property
// (attributes 6) whose getter and setter read and resize the store.
//
// An index name is a run of decimal digits (the empty name counts as index 0).
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;
class QFObjectBase;

// ---- The element store ----------------------------------------------------------------------

// The array [[GetOwnProperty]]: an index name reads the element (undefined out of range, a
// hole unset); any other name the default way ("length" through its getter).
void JS_ArrayGetOwnProperty(QFObjectBase* object, RValue* result, const char* name);
// The array [[DefineOwnProperty]]: an index name writes the element (always 1); any other
// name the default way.
int JS_ArrayDefineOwnProperty(QFObjectBase* object, const char* name, const RValue* descriptor,
                              bool throwFlag);
// Element read by a key value: an array with a real key reads element key (undefined for a
// key that is fractional, negative or past the end); any other object finds the property
// keyed by that value. False when nothing was produced (not an object, or no such key).
bool JS_ArrayGetElement(const RValue* object, const RValue* key, RValue* result);
// Element write by a key value: an array with a whole, non-negative real key writes the
// element; anything else adds a property keyed by the value (a read finds the newest).
void JS_ArraySetElement(const RValue* object, const RValue* key, const RValue* value);
// [[Put]] of arrays by name: index names to the store, others defined the default way.
void JS_ArrayPutByName(QFObjectBase* object, const RValue* value, const char* name);
// Writes element `index` of an elements object, growing it (by half its capacity, at least
// to index + 1) and making the unset slots from the old count up to index - 1 undefined; the
// element's attributes become 6. False for a negative index or one beyond the int32 range.
bool JS_ArrayElementWrite(QFObjectBase* elements, int64_t index, const RValue* value);
// The elements object of an array or Arguments object, or null.
QFObjectBase* JS_ArrayElements(QFObjectBase* object);

// The "length" getter (the element count of an array, else 0) and setter (argument 0 as an
// unsigned 32-bit count: elements past it are released, new ones are undefined).
void JS_Array_length_get(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_length_set(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// ---- Sorting --------------------------------------------------------------------------------

// A comparator: -1, 0 or 1, or JS_SORT_THROWN / JS_SORT_FAILED to abort the sort.
using JS_SortComparator = int (*)(void* context, const RValue* a, const RValue* b);
// Quicksort of elements lo to hi in place (whole values swapped); 0, or the abort code of
// the comparator call that gave one.
int JS_ArrayQuickSort(QFObjectBase* elements, int32_t lo, int32_t hi, void* context,
                      JS_SortComparator compare);
// The comparator of a script comparison function (`context` points at the function value):
// called with no this and (a, b); the sign of its result truncated to an integer.
int JS_SortCompareFunction(void* context, const RValue* a, const RValue* b);

// ---- Array objects --------------------------------------------------------------------------

// A new array object of `count` holes: "[[Prototype]]" Array.prototype, "[[Class]]"
// "Array", the array routines, the "length" accessor and its slot-0 prototype object.
// Null for a count beyond the int32 range.
QFObjectBase* JS_NewArrayObject(int64_t count);
// The same as a built-in routine: `result` := an array of `argc` holes (the arguments are not
// stored).
void JS_NewArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The Array constructor, called or constructed: one argument gives that many holes (the
// argument as an unsigned 32-bit count; a count beyond the int32 range throws RangeError
// "Invalid array length"); otherwise one element (attributes 6) per argument.
void JS_Array_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// "@@NewArray@@": an array literal, one element (attributes 7) per argument.
void JS_Hook_NewArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Array.isArray.
void JS_Array_isArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Array.prototype methods. join, toLocaleString, pop, push, reverse, shift, slice, splice and
// concat's this read "length" and the elements as properties (so they serve array-like
// objects too); the others work on the element store of an array (a this without one counts
// as an empty store).
void JS_Array_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args);
void JS_Array_prototype_toLocaleString(RValue& result, CInstance* self, CInstance* other, int argc,
                                       RValue* args);
void JS_Array_prototype_concat(RValue& result, CInstance* self, CInstance* other, int argc,
                               RValue* args);
void JS_Array_prototype_join(RValue& result, CInstance* self, CInstance* other, int argc,
                             RValue* args);
void JS_Array_prototype_pop(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args);
void JS_Array_prototype_push(RValue& result, CInstance* self, CInstance* other, int argc,
                             RValue* args);
void JS_Array_prototype_reverse(RValue& result, CInstance* self, CInstance* other, int argc,
                                RValue* args);
void JS_Array_prototype_shift(RValue& result, CInstance* self, CInstance* other, int argc,
                              RValue* args);
void JS_Array_prototype_slice(RValue& result, CInstance* self, CInstance* other, int argc,
                              RValue* args);
void JS_Array_prototype_sort(RValue& result, CInstance* self, CInstance* other, int argc,
                             RValue* args);
void JS_Array_prototype_splice(RValue& result, CInstance* self, CInstance* other, int argc,
                               RValue* args);
void JS_Array_prototype_unshift(RValue& result, CInstance* self, CInstance* other, int argc,
                                RValue* args);
void JS_Array_prototype_indexOf(RValue& result, CInstance* self, CInstance* other, int argc,
                                RValue* args);
void JS_Array_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance* other, int argc,
                                    RValue* args);
void JS_Array_prototype_every(RValue& result, CInstance* self, CInstance* other, int argc,
                              RValue* args);
void JS_Array_prototype_some(RValue& result, CInstance* self, CInstance* other, int argc,
                             RValue* args);
void JS_Array_prototype_forEach(RValue& result, CInstance* self, CInstance* other, int argc,
                                RValue* args);
void JS_Array_prototype_map(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args);
void JS_Array_prototype_filter(RValue& result, CInstance* self, CInstance* other, int argc,
                               RValue* args);
void JS_Array_prototype_reduce(RValue& result, CInstance* self, CInstance* other, int argc,
                               RValue* args);
void JS_Array_prototype_reduceRight(RValue& result, CInstance* self, CInstance* other, int argc,
                                    RValue* args);

// Builds Array.prototype ("[[Class]]" "[[Array]]", prototype Object.prototype, the methods
// above) and the Array constructor: a native function object of length 0 whose call and
// [[Construct]] are JS_Array_construct, with "isArray" (attributes 0) and Array.prototype in
// its slot 0 (attributes 0); Array.prototype's "constructor" is the constructor. Both are
// kept in JS_Standard, and the constructor becomes the global object's "Array" (when there is
// a global object).
void JS_InitArray();
// Attaches the Array.prototype methods above to `prototype` in their order, each a native
// function object (attributes 6) with its length.
void JS_Array_AttachPrototypeMethods(QFObjectBase* prototype);
