/*
 * Implements script objects on top of QFObjectBase: finding, reading, assigning, defining and
 * deleting properties, and building the objects, functions and accessor pairs that carry them. A
 * read goes from JS_Get through JS_GetProperty to JS_GetOwnProperty, which looks up the object's
 * own or inherited internal routine and calls it. An assignment goes through JS_Put, which asks
 * JS_CanPut first and then calls a setter, writes an element or hands a descriptor to
 * JS_DefineOwnProperty. The default routines at the end of these paths work on the raw storage
 * through OwnStorage and Store. New objects take their prototypes from the shared JS_Standard, so
 * those must be filled before the objects that need them are made.
 */
#include "Javascript/JS_Object.h"

#include "Code/Code_Error.h"
#include "Code/Code_Variable.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Variable/Variable_List.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

JS_StandardObjects JS_Standard;

namespace {

RValue Unset() {
    return RValue_OfKind(VALUE_UNSET);
}

// The value stored for `name` on the object itself (its named property, else its slot), or
// null when neither holds one.
RValue* OwnStorage(QFObjectBase* object, const char* name) {
    // The named property wins over a slot of the same name. Store and JS_DefaultDelete keep the
    // same precedence, so that reading, writing and deleting reach the same storage.
    if (object->properties != nullptr)
        if (RVariable* entry = object->properties->Find(name)) return &entry->value;
    const int32_t slot = Code_Variable_FindSlot(object, name);
    // Slots are allocated as VALUE_UNSET, so an unset slot counts as a property that does not
    // exist yet.
    if (slot >= 0 && slot < object->slotCount && object->slots != nullptr &&
        object->slots[slot].Kind() != VALUE_UNSET)
        return &object->slots[slot];
    return nullptr;
}

// The object an own "[[Prototype]]" property holds, or null.
QFObjectBase* PrototypeOf(QFObjectBase* object) {
    // Reads the raw storage instead of calling JS_GetOwnProperty: that function finds its routine
    // through InternalRoutine, which walks the chain with this very function, and would recurse.
    RValue* proto = OwnStorage(object, "[[Prototype]]");
    if (proto == nullptr || proto->Kind() != VALUE_OBJECT) return nullptr;
    return proto->pObj;
}

// The pointer an internal property holds, looked for on the object and then along its
// prototype chain; `found` tells whether any object had the property.
void* InternalRoutine(QFObjectBase* object, const char* name, bool* found) {
    *found = false;
    // The walk ends only at an object without a prototype object, so a prototype chain must not
    // lead back to itself.
    for (QFObjectBase* o = object; o != nullptr; o = PrototypeOf(o)) {
        RValue* stored = OwnStorage(o, name);
        if (stored == nullptr) continue;
        *found = true;
        // The nearest object that has the property decides, even if its value is not a pointer.
        // The result is then null with `found` true, which JS_GetOwnProperty treats differently
        // from a property found nowhere.
        return stored->Kind() == VALUE_PTR ? stored->ptr : nullptr;
    }
    return nullptr;
}

bool IsUnsetOrUndefined(const RValue& v) {
    return v.Kind() == VALUE_UNSET || v.Kind() == VALUE_UNDEFINED;
}

// The accessor pair a value holds, or null.
QFObjectBase* PairOf(const RValue* v) {
    return JS_IsAccessorValue(v) ? v->pObj : nullptr;
}

// A half of an accessor pair is present only when its slot is tagged VALUE_ACCESSOR and holds an
// object. Slot 0 is asked about for reading, slot 1 for writing.
bool SlotHasFunction(const QFObjectBase* pair, int32_t slot) {
    if (pair->slotCount <= slot) return false;
    const RValue& f = pair->slots[slot];
    return f.Kind() == VALUE_ACCESSOR && f.pObj != nullptr;
}

// The text of an own "[[Class]]" property ("" without one).
const char* ClassOf(QFObjectBase* object) {
    RValue* cls = OwnStorage(object, "[[Class]]");
    if (cls == nullptr || cls->Kind() != VALUE_STRING) return "";
    const char* text = String_GetText(cls);
    return text != nullptr ? text : "";
}

// A non-empty run of decimal digits (or, with `allowEmpty`, also the empty name).
bool IsIndexName(const char* name, bool allowEmpty) {
    if (*name == '\0') return allowEmpty;
    // A sign or a point disqualifies the name: "12" is an index, while "-1" and "1.5" are ordinary
    // property names.
    for (const char* p = name; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// The elements object of an array or Arguments object (slot 1), or null.
QFObjectBase* ElementsOf(QFObjectBase* object) {
    if (object->slotCount < 2 || object->slots[1].Kind() != VALUE_OBJECT) return nullptr;
    return object->slots[1].pObj;
}

// The decimal number of an index name, saturated at INT64_MAX (a name too long for 64 bits
// is beyond every element count).
int64_t IndexOfName(const char* name) {
    // Expects a name that IsIndexName has accepted, since characters are not checked here. For
    // "42" the value goes 0, 4, 4 * 10 + 2 = 42.
    int64_t value = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        // Tested before multiplying, because signed overflow is undefined. The bound is
        // 922337203685477579; ten times that plus a last digit of 9 is 9223372036854775799, which
        // still fits below INT64_MAX.
        if (value > (INT64_MAX - 9) / 10) return INT64_MAX;
        value = value * 10 + (*p - '0');
    }
    return value;
}

// Stores `descriptor` as the property: into its slot when the name has one, else as a
// named property (which changes nothing on an object that is not extensible).
void Store(QFObjectBase* object, const char* name, const RValue* descriptor) {
    const int32_t slot = Code_Variable_FindSlot(object, name);
    // Unlike OwnStorage this accepts an unset slot, because the first definition of an instance
    // variable has to fill it. A slot number outside the object's slots falls through to the named
    // properties.
    if (slot >= 0 && slot < object->slotCount && object->slots != nullptr &&
        (object->properties == nullptr || object->properties->Find(name) == nullptr)) {
        RValue& target = object->slots[slot];
        RValue_Release(target);
        RValue_CopyConstruct(&target, descriptor);
        target.flags = descriptor->flags;
        return;
    }
    object->AddValue(name, descriptor, descriptor->flags);
}

} // namespace

bool JS_AllowedName(const char* operation, const char* name) {
    if (!Object_IsInternalName(name)) return true;
    char message[256];
    // The name is cut at 120 characters. With the fixed text that makes at most 158, so an
    // operation of up to 97 characters leaves the message whole in the 256 bytes.
    std::snprintf(message, sizeof(message), "%s: %.120s is the name of an internal property",
                  operation, name);
    JS_ThrowTypeError(message);
    return false;
}

// ---- Lookup ----------------------------------------------------------------------------------

void JS_GetOwnProperty(QFObjectBase* object, RValue* result, const char* name) {
    bool found = false;
    void* routine = InternalRoutine(object, "[[GetOwnProperty]]", &found);
    if (!found) {
        *result = Unset();
        return;
    }
    if (routine != nullptr)
        reinterpret_cast<JS_GetOwnPropertyRoutine>(routine)(object, result, name);
}

// Reads through an accessor pair: the result is the getter's value, or undefined without a getter,
// carrying the attributes of the property that holds the pair. Code that needs the pair itself, as
// JS_Put does for an array's "length", has to take it from OwnStorage.
void JS_DefaultGetOwnProperty(QFObjectBase* object, RValue* result, const char* name) {
    *result = Unset();
    RValue* stored = OwnStorage(object, name);
    if (stored == nullptr) return;
    if (QFObjectBase* pair = PairOf(stored)) {
        // Taken before the getter runs, because `stored` points into the object's own storage,
        // which a getter may change.
        const uint32_t attributes = stored->flags;
        RValue value = RValue_Undefined();
        if (SlotHasFunction(pair, 0)) JS_CallGetter(object, &value, stored);
        *result = value;
        result->flags = attributes;
        return;
    }
    RValue_CopyConstruct(result, stored);
}

// Sets the result to unset before looking, so a null [[GetOwnProperty]] routine, which writes
// nothing, reads as "no such property" and the search moves on. A null object also gives unset.
uint32_t JS_GetProperty(QFObjectBase* object, RValue* result, const char* name) {
    *result = Unset();
    if (object == nullptr) return VALUE_UNSET;
    JS_GetOwnProperty(object, result, name);
    QFObjectBase* current = object;
    // Only unset continues the search. An undefined value ends it, which is how an own undefined
    // hides an inherited property.
    while (result->Kind() == VALUE_UNSET) {
        current = PrototypeOf(current);
        if (current == nullptr) break;
        JS_GetOwnProperty(current, result, name);
    }
    return result->Kind();
}

// JS_DefaultGetOwnProperty has already called the getter of a pair it finds, so the accessor
// branch here serves routines that hand back the pair itself.
uint32_t JS_Get(QFObjectBase* object, RValue* result, const char* name) {
    JS_GetProperty(object, result, name);
    if (IsUnsetOrUndefined(*result)) return result->Kind();
    if (QFObjectBase* pair = PairOf(result)) {
        // The pair is kept aside because the result becomes undefined before the call, as the
        // answer for a pair without a getter, while JS_CallGetter still needs the pair.
        RValue pairValue = *result;
        *result = RValue_Undefined();
        if (SlotHasFunction(pair, 0)) JS_CallGetter(object, result, &pairValue);
    }
    return result->Kind();
}

// ---- Assignment and definition ---------------------------------------------------------------

bool JS_CanPut(QFObjectBase* object, const char* name) {
    // The decision falls in three steps: an own property that is neither unset nor undefined
    // answers by its setter or its writable bit, then an inherited data value answers by its
    // writable bit, and otherwise the object's extensibility does. For example, own flags of 3
    // (enumerable and configurable) refuse the assignment, since 3 & 4 is 0, and flags of 7 allow
    // it.
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    if (!IsUnsetOrUndefined(own)) {
        bool answer;
        if (QFObjectBase* pair = PairOf(&own))
            answer = SlotHasFunction(pair, 1);
        else
            answer = (own.flags & JS_WRITABLE) != 0;
        RValue_Release(own);
        return answer;
    }
    if (QFObjectBase* prototype = PrototypeOf(object)) {
        // Looked up from the prototype, so that an own undefined (which hides the inherited
        // property for reads) does not hide it here.
        RValue inherited;
        JS_GetProperty(prototype, &inherited, name);
        // Both answers are worked out before `inherited` is released, since they read its content
        // and flags.
        const bool decides = !IsUnsetOrUndefined(inherited) && !JS_IsAccessorValue(&inherited);
        const bool writable = (inherited.flags & JS_WRITABLE) != 0;
        RValue_Release(inherited);
        if (decides) return writable;
    }
    return object->IsExtensible();
}

// The permission test comes first, so that nothing below runs for a refused assignment. After it
// the value ends up in a setter, in an element of an Arguments object, or in a definition whose
// descriptor carries the attributes to keep.
void JS_Put(QFObjectBase* object, const RValue* value, const char* name, bool throwFlag) {
    if (!JS_CanPut(object, name)) {
        if (throwFlag) JS_ThrowTypeError("NoMessage");
        return;
    }
    // An array's "length" is an accessor that [[GetOwnProperty]] reads through: assignment
    // runs its setter (so that the element store follows) instead of replacing it.
    if (RValue* stored = OwnStorage(object, name);
        stored != nullptr && PairOf(stored) != nullptr && std::strcmp(name, "length") == 0 &&
        std::strcmp(ClassOf(object), "Array") == 0) {
        // The setter gets a copy of the pair, not a pointer into the object's storage, which may
        // change while the setter runs.
        const RValue pair = *stored;
        JS_CallSetter(object, value, &pair);
        return;
    }
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    if (IsUnsetOrUndefined(own) || JS_IsAccessorValue(&own)) {
        RValue_Release(own);
        RValue found;
        // The whole chain is searched for an accessor, so that assigning to an inherited accessor
        // property runs its setter with `object` as this and does not create an own property that
        // hides it.
        JS_GetProperty(object, &found, name);
        if (JS_IsAccessorValue(&found)) {
            JS_CallSetter(object, value, &found);
            RValue_Release(found);
            return;
        }
        RValue_Release(found);
        // A copy is needed because the attribute word travels in the descriptor's flags, and
        // `value` belongs to the caller and is const.
        RValue descriptor = *value;
        descriptor.flags = JS_ATTRIBUTES_ASSIGNED;
        JS_DefineOwnProperty(object, name, &descriptor, throwFlag);
        return;
    }
    RValue descriptor = *value;
    descriptor.flags = own.flags; // assignment never changes attributes
    RValue_Release(own);
    // An existing element of an Arguments object is overwritten in place, without going through
    // [[DefineOwnProperty]]. With three elements, "2" writes slots[2], while "3" fails the count
    // test and is defined as a property.
    if (std::strcmp(ClassOf(object), "Arguments") == 0 && IsIndexName(name, false)) {
        QFObjectBase* elements = ElementsOf(object);
        const int64_t index = IndexOfName(name);
        // A name too long for 64 bits arrives as INT64_MAX and fails this comparison, so it cannot
        // wrap round to a small index.
        if (elements != nullptr && index < elements->slotCount) {
            RValue& element = elements->slots[index];
            // Saved because the element is released and rebuilt from `value`, whose flags are not
            // the element's attributes.
            const uint32_t attributes = element.flags;
            RValue_Release(element);
            RValue_CopyConstruct(&element, value);
            element.flags = attributes;
            return;
        }
        JS_DefineOwnProperty(object, name, &descriptor, false);
        return;
    }
    // An array routes index names to its elements through its own [[DefineOwnProperty]].
    if (std::strcmp(ClassOf(object), "Array") == 0) {
        JS_DefineOwnProperty(object, name, &descriptor, false);
        return;
    }
    JS_DefineOwnProperty(object, name, &descriptor, throwFlag);
}

// A routine property that is missing and one that holds no pointer both lead to the default
// routine, so `found` is not consulted. JS_GetOwnProperty has no such fallback.
int JS_DefineOwnProperty(QFObjectBase* object, const char* name, const RValue* descriptor,
                         bool throwFlag) {
    bool found = false;
    void* routine = InternalRoutine(object, "[[DefineOwnProperty]]", &found);
    if (routine != nullptr)
        return reinterpret_cast<JS_DefineOwnPropertyRoutine>(routine)(object, name, descriptor,
                                                                       throwFlag);
    return JS_DefaultDefineOwnProperty(object, name, descriptor, throwFlag);
}

// Compares the descriptor with the current property and only decides; the single write is the call
// to Store at the end, made while `store` is still true. `outcome` and `store` are separate
// because a definition that changes nothing succeeds without writing.
int JS_DefaultDefineOwnProperty(QFObjectBase* object, const char* name, const RValue* desc,
                                bool throwFlag) {
    // Both codes mean refused. The second one tells the caller that it had asked for an exception,
    // which is not thrown here.
    const int reject = throwFlag ? JS_DEFINE_REJECTED_THROW : JS_DEFINE_REJECTED;
    RValue current;
    JS_GetOwnProperty(object, &current, name);
    RValue extensibleValue;
    // Looked up along the prototype chain, so an object without its own "[[Extensible]]" takes the
    // answer of its nearest prototype that has one. If none has it, the object counts as not
    // extensible.
    JS_GetProperty(object, &extensibleValue, "[[Extensible]]");
    const bool extensible = extensibleValue.Kind() != VALUE_UNSET && extensibleValue.val > 0.5;
    RValue_Release(extensibleValue);

    int outcome = JS_DEFINE_DONE;
    bool store = true;
    if (IsUnsetOrUndefined(current)) {
        if (!extensible) {
            outcome = reject;
            store = false;
        }
    } else if (desc->Kind() == VALUE_UNSET) {
        // An unset descriptor brings no value, so an existing property stays as it is and the
        // definition still reports success.
        store = false;
    } else if (JS_SameValue(&current, desc) && current.flags == desc->flags) {
        // Value and attribute word both match already. The same value with other flags goes on to
        // the tests below.
        store = false;
    } else {
        const bool currentConfigurable = (current.flags & JS_CONFIGURABLE) != 0;
        // A property that is not configurable can gain neither the configurable nor the enumerable
        // bit. With current flags of 4, a descriptor with 6 or 5 is refused here, while one with 4
        // or 0 goes on to the tests of the value.
        if (!currentConfigurable &&
            ((desc->flags & JS_CONFIGURABLE) != 0 ||
             ((desc->flags & JS_ENUMERABLE) != 0 && (current.flags & JS_ENUMERABLE) == 0))) {
            outcome = reject;
            store = false;
        } else {
            const bool currentData = JS_IsDataValue(&current);
            const bool descData = JS_IsDataValue(desc);
            if (currentData != descData) {
                Runtime_Error("one of these is an accessor i guess??");
                if (!currentConfigurable) {
                    outcome = reject;
                    store = false;
                }
            } else if (currentData) {
                // For a data property that is not configurable, writable can be given up but not
                // regained. With flags 4 and value 5, a descriptor with flags 0 and value 5 is
                // stored; after that, flags 4 are refused, and so is the value 6 with flags 0.
                const bool currentWritable = (current.flags & JS_WRITABLE) != 0;
                if (currentConfigurable) {
                    store = true;
                } else if (!currentWritable && (desc->flags & JS_WRITABLE) != 0) {
                    outcome = reject;
                    store = false;
                } else if (!currentWritable && !JS_SameValue(&current, desc)) {
                    outcome = reject;
                    store = false;
                }
            } else {
                Runtime_Error("these are both accessors i guess??");
            }
        }
    }
    RValue_Release(current);
    if (store) Store(object, name, desc);
    return outcome;
}

// The result is a boolean whose `val` is 1.0 or 0.0. Index names of arrays and Arguments objects
// go to the elements object and are not tested for the configurable bit; other names go to the
// named property or else the slot, where that bit decides.
void JS_DefaultDelete(QFObjectBase* object, RValue* result, const char* name, bool throwFlag) {
    *result = RValue_Bool(0.0);
    const char* cls = ClassOf(object);
    if (IsIndexName(name, false) &&
        (std::strcmp(cls, "Array") == 0 || std::strcmp(cls, "Arguments") == 0)) {
        QFObjectBase* elements = ElementsOf(object);
        const int64_t index = IndexOfName(name);
        if (elements == nullptr || index >= elements->slotCount) return;
        RValue_Release(elements->slots[index]);
        result->val = 1.0;
        return;
    }
    // OwnStorage would not do here: removal needs the RVariable entry itself, and the two kinds of
    // storage are emptied in different ways.
    RVariable* entry = object->properties != nullptr ? object->properties->Find(name) : nullptr;
    RValue* slotValue = nullptr;
    if (entry == nullptr) {
        const int32_t slot = Code_Variable_FindSlot(object, name);
        if (slot >= 0 && slot < object->slotCount && object->slots != nullptr &&
            object->slots[slot].Kind() != VALUE_UNSET)
            slotValue = &object->slots[slot];
    }
    // Deleting a property that does not exist counts as success. Past this point exactly one of
    // `entry` and `slotValue` is set.
    if (entry == nullptr && slotValue == nullptr) {
        result->val = 1.0;
        return;
    }
    const uint32_t attributes = entry != nullptr ? entry->value.flags : slotValue->flags;
    // Attributes of 6 (built-in methods) include the configurable bit and permit deletion. The
    // internal properties that JS_NewObjectRaw adds have attributes 0 and are refused.
    if ((attributes & JS_CONFIGURABLE) == 0) {
        if (throwFlag)
            JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
        return;
    }
    if (entry != nullptr) {
        object->properties->Remove(entry);
    } else {
        // A slot cannot be removed from the object, so it is set back to unset, which OwnStorage
        // reads as "no such property".
        RValue_Release(*slotValue);
        *slotValue = Unset();
    }
    result->val = 1.0;
}

int JS_FunctionHasInstance(QFObjectBase* function, const RValue* value) {
    // Tested before the function's own prototype, so a value that is not an object gives 0 even
    // when the function has no prototype object.
    if (value->Kind() != VALUE_OBJECT || value->pObj == nullptr) return 0;
    if (function->slotCount < 1 || function->slots[0].Kind() != VALUE_OBJECT ||
        function->slots[0].pObj == nullptr)
        return 2;
    // Slot 0 of the function holds the prototype object for its instances, which is not the
    // function's own "[[Prototype]]". The walk starts at the value's prototype, so the value
    // itself is never compared.
    QFObjectBase* prototype = function->slots[0].pObj;
    for (QFObjectBase* p = PrototypeOf(value->pObj); p != nullptr; p = PrototypeOf(p))
        if (p == prototype) return 1;
    return 0;
}

// ---- Value tests -----------------------------------------------------------------------------

namespace {

double NumberPayload(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        // A double holds integers exactly up to 2 to the power 53, so larger 64-bit values may
        // round: 9007199254740993 becomes 9007199254740992, and JS_SameValue takes the two for the
        // same number.
        return static_cast<double>(v->v64);
    default:
        return v->val;
    }
}

bool IsNumberKind(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64;
}

} // namespace

bool JS_SameValue(const RValue* a, const RValue* b) {
    // Kinds are compared without conversion, so an INT32 1 and a REAL 1.0 are not the same value.
    if (a->Kind() != b->Kind()) return false;
    switch (a->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
        return NumberPayload(a) == NumberPayload(b);
    case VALUE_STRING: {
        const char* x = String_GetText(a);
        const char* y = String_GetText(b);
        return std::strcmp(x != nullptr ? x : "", y != nullptr ? y : "") == 0;
    }
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    case VALUE_OBJECT:
        return a->pObj == b->pObj;
    default:
        return false;
    }
}

bool JS_IsAccessorValue(const RValue* v) {
    return v->Kind() == VALUE_OBJECT && v->pObj != nullptr &&
           v->pObj->objectClass == JS_CLASS_ACCESSOR;
}

bool JS_IsDataValue(const RValue* v) {
    // The null value is neither unset nor undefined, so it counts as data.
    return !IsUnsetOrUndefined(*v) && !JS_IsAccessorValue(v);
}

bool JS_IsEmptyDescriptor(const RValue* v) {
    return v->Kind() == VALUE_UNSET;
}

bool JS_IsPrimitive(const RValue* v) {
    // Unset is left out: it marks a missing property and is not a value of its own.
    const uint32_t k = v->Kind();
    return IsNumberKind(k) || k == VALUE_STRING || k == VALUE_UNDEFINED || k == VALUE_NULL ||
           k == VALUE_BOOL;
}

bool JS_IsCallableObject(const QFObjectBase* object) {
    if (object == nullptr || object->properties == nullptr) return false;
    // Only the object's own named properties count; a call routine on a prototype does not.
    // "[[Call_Cpp_Builtin]]" is not asked for, so the functions that JS_NewBuiltinFunction makes
    // are not callable by this test.
    return object->properties->Find("[[Call_Script]]") != nullptr ||
           object->properties->Find("[[Call_Cpp]]") != nullptr;
}

bool JS_IsCallable(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_OBJECT:
        return JS_IsCallableObject(v->pObj);
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
        return false;
    default:
        Runtime_Error("unhandled type for JS_IsCallable");
        return false;
    }
}

// Builds the value first, then the attribute bits, then the accessor pair, and refuses a mix of
// data fields and accessor halves. For value 5 with enumerable and writable true, the result is 5
// with flags 1 | 4 = 5. Fields are read with JS_GetProperty, so inherited ones count as well.
int JS_ToPropertyDescriptor(RValue* result, const RValue* v) {
    if (v->Kind() != VALUE_OBJECT || v->pObj == nullptr) return 1;
    QFObjectBase* object = v->pObj;
    *result = RValue_Undefined();
    uint32_t attributes = 0;
    bool data = false;
    RValue field;
    if (JS_GetProperty(object, &field, "value") != VALUE_UNSET) {
        // The reference that `field` holds moves into the result, so `field` is not released here
        // as it is after the other fields.
        RValue_Release(*result);
        *result = field;
        data = true;
    }
    static const struct {
        const char* name;
        uint32_t bit;
    } kBits[] = {{"enumerable", JS_ENUMERABLE}, {"configurable", JS_CONFIGURABLE},
                 {"writable", JS_WRITABLE}};
    for (const auto& b : kBits) {
        if (JS_GetProperty(object, &field, b.name) == VALUE_UNSET) continue;
        if (JS_ToBoolean(&field)) attributes |= b.bit;
        // The mere presence of "writable" makes this a data descriptor, even when its value is
        // false.
        if (b.bit == JS_WRITABLE) data = true;
        RValue_Release(field);
    }
    QFObjectBase* pair = nullptr;
    static const char* const kHalves[] = {"get", "set"};
    for (int32_t half = 0; half < 2; ++half) {
        if (JS_GetProperty(object, &field, kHalves[half]) == VALUE_UNSET) continue;
        const bool callable = field.Kind() == VALUE_OBJECT && JS_IsCallable(&field);
        // This test relies on "value" and "writable" having been looked at already, so `data` is
        // final. A half may be undefined, but any other value that is not callable makes the
        // descriptor invalid.
        if ((!callable && field.Kind() != VALUE_UNDEFINED) || data) {
            RValue_Release(field);
            result->flags = attributes;
            return 1;
        }
        // The first half found creates the pair and the second one reuses it. An undefined half
        // creates it too, so a "get" of undefined alone gives a pair with both slots unset.
        if (pair == nullptr) {
            pair = JS_NewAccessorPair();
            RValue_Release(*result);
            *result = RValue_OfKind(VALUE_OBJECT);
            result->pObj = pair;
        }
        if (callable) {
            // The function is stored under the kind VALUE_ACCESSOR, not VALUE_OBJECT, because that
            // is the tag SlotHasFunction looks for.
            pair->slots[half] = RValue_OfKind(VALUE_ACCESSOR);
            pair->slots[half].pObj = field.pObj;
        }
        RValue_Release(field);
    }
    // Set last, because the assignments to the result above replace its flags along with its
    // value.
    result->flags = attributes;
    return 0;
}

// ---- Making objects --------------------------------------------------------------------------

QFObjectBase* JS_NewObjectRaw() {
    QFObjectBase* object =
        QFObjectBase_Alloc(std::max<int32_t>(2, QFObjectBase_InstanceSlotCount()), VALUE_UNSET);
    object->objectClass = JS_CLASS_PLAIN;
    // While Object.prototype is not set up, the new object gets no "[[Prototype]]" and its chain
    // ends at itself.
    if (JS_Standard.objectPrototype != nullptr)
        object->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);
    object->AddString("[[Class]]", "Object", 0);
    object->AddBool("[[Extensible]]", true, 0);
    object->AddPointer("[[GetOwnProperty]]", reinterpret_cast<void*>(JS_DefaultGetOwnProperty), 0);
    object->AddPointer("[[Delete]]", reinterpret_cast<void*>(JS_DefaultDelete), 0);
    object->AddPointer("[[DefineOwnProperty]]",
                       reinterpret_cast<void*>(JS_DefaultDefineOwnProperty), 0);
    return object;
}

void JS_NewObject(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // Here the old content of `result` is live and has to be released, unlike in the lookup
    // functions, which overwrite it unseen.
    RValue_Release(result);
    result = RValue_OfKind(VALUE_OBJECT);
    result.pObj = JS_NewObjectRaw();
}

QFObjectBase* JS_NewAccessorPair() {
    QFObjectBase* pair = QFObjectBase_Alloc(2, VALUE_UNSET);
    // The class number is all that tells a pair from other objects (see JS_IsAccessorValue). A
    // pair gets no properties and no prototype.
    pair->objectClass = JS_CLASS_ACCESSOR;
    return pair;
}

namespace {

// The properties every function object starts with.
QFObjectBase* NewFunctionBase(double length) {
    // With two slots only, an instance variable whose slot number is 2 or higher is kept as a
    // named property on a function. Slot 0 starts unset, and until it holds an object
    // JS_FunctionHasInstance answers 2.
    QFObjectBase* function = QFObjectBase_Alloc(2, VALUE_UNSET);
    function->objectClass = JS_CLASS_PLAIN;
    // Functions get no lookup or definition routine of their own and depend on inheriting them.
    // With no prototype to supply [[GetOwnProperty]], JS_GetOwnProperty reports unset for whatever
    // name is asked.
    if (JS_Standard.functionPrototype != nullptr)
        function->AddObject("[[Prototype]]", JS_Standard.functionPrototype, 0);
    function->AddString("[[Class]]", "Function", 0);
    function->AddBool("[[Extensible]]", true, 0);
    function->AddPointer("[[HasInstance]]", reinterpret_cast<void*>(JS_FunctionHasInstance), 0);
    function->AddReal("length", length, 0);
    return function;
}

} // namespace

QFObjectBase* JS_NewCFunction(JS_NativeRoutine routine, double length, bool constructible) {
    QFObjectBase* function = NewFunctionBase(length);
    function->AddPointer("[[Call_Cpp]]", reinterpret_cast<void*>(routine), 0);
    if (constructible)
        function->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_NewObject), 0);
    return function;
}

QFObjectBase* JS_NewBuiltinFunction(void* routine, double length) {
    QFObjectBase* function = NewFunctionBase(length);
    // Stored under a name of its own because the routine is a variable getter or setter, whose
    // signature differs from the JS_NativeRoutine kept in "[[Call_Cpp]]".
    function->AddPointer("[[Call_Cpp_Builtin]]", routine, 0);
    function->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_NewObject), 0);
    return function;
}

// A null routine leaves its slot unset: without a getter the property reads as undefined, and
// without a setter JS_CanPut refuses when it is given the pair.
QFObjectBase* JS_NewAccessor(TGetVarRoutine getter, TSetVarRoutine setter) {
    QFObjectBase* pair = JS_NewAccessorPair();
    if (getter != nullptr) {
        pair->slots[0] = RValue_OfKind(VALUE_ACCESSOR);
        pair->slots[0].pObj = JS_NewBuiltinFunction(reinterpret_cast<void*>(getter), 0);
    }
    if (setter != nullptr) {
        pair->slots[1] = RValue_OfKind(VALUE_ACCESSOR);
        pair->slots[1].pObj = JS_NewBuiltinFunction(reinterpret_cast<void*>(setter), 1);
    }
    return pair;
}

void JS_Object_prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue_Release(result);
    result = RValue_OfKind(VALUE_OBJECT);
    result.pObj = JS_ThisObject(self);
}

void JS_Object_prototype_isPrototypeOf(RValue& result, CInstance* self, CInstance*, int argc,
                                       RValue* args) {
    RValue_Release(result);
    result = RValue_Real(0.0);
    if (argc < 1 || args[0].kind != VALUE_OBJECT || args[0].pObj == nullptr) return;
    QFObjectBase* me = JS_ThisObject(self);
    // Starts at the argument's prototype, so an object is not reported as a prototype of itself.
    // The answer is a real, 0.0 or 1.0, not a boolean.
    for (QFObjectBase* p = PrototypeOf(args[0].pObj); p != nullptr; p = PrototypeOf(p))
        if (p == me) {
            result.val = 1.0;
            return;
        }
}
