// Walking the properties of a script object one name at a time: for-in loops, the Object
// built-ins that list properties, and JSON.stringify.
//
// The order follows the storage: the instance-variable slots (from slot 2), then the
// elements of an array or Arguments object by index, then the named properties bucket by
// bucket (bucket = CRC-32 of the name modulo 64, newest first within a bucket); with the
// prototype walk, then the properties of each prototype that no nearer object shadows, the
// prototypes taken one after another by the same iterator.
// The iterator holds no references: the object must not lose properties during a walk.
#pragma once

#include "Code/Code_Value.h"
#include "Object/Object_ScriptBase.h"

#include <cstdint>

class CInstance;

struct PropertyIterator {
    QFObjectBase* object = nullptr;
    int32_t stage = 0; // 0 slots, 1 elements, 2 named properties, 3 finished
    int32_t index = 0; // the next slot or element
    uint32_t mask = 0; // non-zero: properties sharing no attribute bit with it are skipped
    bool walkPrototypes = false;
    bool includeInternal = false; // names in double square brackets
    // While a prototype is walked (object is then that prototype): the object whose chain it
    // is, which decides what a nearer object shadows. Null for the object's own properties.
    QFObjectBase* firstObject = nullptr;
    VariableIterator cursor{};
    RVariable* node = nullptr; // the next named property

    PropertyIterator() = default;
    PropertyIterator(const PropertyIterator&) = delete;
    PropertyIterator& operator=(const PropertyIterator&) = delete;
};

// Starts a walk over `object`'s own properties with the attribute mask (1 enumerable
// only, 0 all); prototypes and internal names are off until the caller sets them.
void PropertyIterator_Init(PropertyIterator* iterator, QFObjectBase* object, uint32_t mask);
// The next entry of the walk, filters aside: `name` a new string value (the caller
// releases it) and `value` a view of the stored value (no reference). False at the end.
bool PropertyIterator_RawNext(PropertyIterator* iterator, RValue* name, RValue* value);
// The next name that passes the filters (a new string value the caller releases); false at
// the end.
bool PropertyIterator_Next(PropertyIterator* iterator, RValue* name);

// "@@ForInIterator@@": undefined for undefined or null; otherwise an iterator value (kind
// 14) over ToObject (argument 0), enumerable properties, prototypes included. A value
// with no object form throws TypeError "Cannot convert argument of for-in loop to an
// object".
void JS_Hook_ForInIterator(RValue& result, CInstance* self, CInstance* other, int argc,
                           RValue* args);
// "@@ForInIteratorGetNext@@": the next name of the iterator in argument 0, undefined at the
// end.
void JS_Hook_ForInIteratorGetNext(RValue& result, CInstance* self, CInstance* other, int argc,
                                  RValue* args);
// "@@ForInIteratorDelete@@": frees the iterator in argument 0 (undefined: nothing).
void JS_Hook_ForInIteratorDelete(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args);

// The iterators of for-in loops are the runner's: the hooks keep every one they made until
// "@@ForInIteratorDelete@@" frees it, and take only those as iterators (a copy of one already
// freed, or code that lost one, is the stack-imbalance error, never a freed walk). The
// objects they walk are roots of the collector while they live (JS_MarkForInIterators, called
// by the collector's mark), and the end of a game frees those that code never freed
// (JS_FreeForInIterators).
void JS_MarkForInIterators(uint8_t* marks, int32_t length);
void JS_FreeForInIterators();

// JSON.stringify (argument 0): the JSON text of an object's enumerable own properties, one
// level deep (a nested object is written as null); any other argument gives the JSON text
// of the value itself (null for what JSON cannot carry), and none gives undefined. The text
// is json-c's spaced layout; one past the strings' limit is refused before it is made
// ("JSON.stringify: the result would be N bytes long, ...") and gives undefined.
void JS_JSON_stringify(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
