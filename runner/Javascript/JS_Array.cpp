/*
 * Runs script arrays on a separate store object: builds it, resizes it, sorts it and searches it.
 * Access by name is turned into a number and joins access by key in JS_ArrayGetElement and
 * JS_ArraySetElement, which go to the store for arrays and to keyed properties for other objects.
 * In the store, slotCount is the length and slotCapacity the room allocated; resizing leaves the
 * slots between the two unset, and unshift relies on that when it overwrites them without a
 * release. StoreReserve can move the slots, so a slot's address has to be taken after it, and
 * again after a call that may run script code.
 */
#include "Javascript/JS_Array.h"

#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Compare.h"
#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Date.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Variable/Variable_List.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The most elements one store may hold: the largest block a script may ask for.
constexpr int64_t kMaxElements =
    static_cast<int64_t>(MemoryManager::kMaxScriptRequest / sizeof(RValue));

// Accepts digits alone, so "-1", "1.5" and "1e3" are ordinary property names, while "007" passes
// and becomes index 7.
bool StoreIsIndexName(const char* name) {
    for (const char* p = name; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// The decimal number of an index name, saturated at INT64_MAX.
int64_t StoreIndexOfName(const char* name) {
    int64_t value = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        // Stopping here keeps the next step from overflowing: the largest value let through is
        // 922337203685477579, and ten times that plus 9 still fits. The saturated result lies past
        // any store, so a read gives undefined and a write to an array's store throws RangeError.
        if (value > (INT64_MAX - 9) / 10) return INT64_MAX;
        value = value * 10 + (*p - '0');
    }
    return value;
}

// The class text decides, not the presence of a store: an object with a store in slot 1 but
// another "[[Class]]" is not an array here. Null and an object without properties answer false,
// which lets callers pass a this object unchecked.
bool StoreClassIsArray(QFObjectBase* object) {
    if (object == nullptr || object->properties == nullptr) return false;
    RVariable* entry = object->properties->Find("[[Class]]");
    if (entry == nullptr || entry->value.Kind() != VALUE_STRING) return false;
    const char* text = String_GetText(&entry->value);
    return text != nullptr && std::strcmp(text, "Array") == 0;
}

// The number of a numeric key (reals, and integers by their value); false for other kinds.
bool StoreNumericKey(const RValue* key, double* out) {
    switch (key->Kind()) {
    case VALUE_REAL:
        *out = key->val;
        return true;
    case VALUE_INT32:
        *out = key->v32;
        return true;
    case VALUE_INT64:
        *out = static_cast<double>(key->v64);
        return true;
    // Strings are not converted, even "1"; digits in a name become a number in StoreIndexOfName
    // before they reach this point.
    default:
        return false;
    }
}

// The mark of a hole. Undefined is a different kind: a slot below the length may hold either, and
// growing the length fills with undefined.
RValue StoreUnset() {
    return RValue_OfKind(VALUE_UNSET);
}

// Makes room for `capacity` slots, the new ones unset.
void StoreReserve(QFObjectBase* elements, int64_t capacity) {
    // Never shrinks, so a shortened array keeps its room, and the length setter can call this with
    // a smaller count at no cost.
    if (capacity <= elements->slotCapacity) return;
    // The slots move: the run loop reads again what it kept of any object's slots (the store
    // may be a scope's or the global object's, which code can put in an array's slot 1).
    ++Variable_SlotRevision;
    elements->slots = static_cast<RValue*>(MemoryManager::ReAlloc(
        elements->slots, sizeof(RValue) * static_cast<size_t>(capacity), "JS_Array", 0));
    // The added memory holds no valid values yet. Marking it unset lets later code test or release
    // a slot below the capacity before an element was ever written there.
    for (int64_t i = elements->slotCapacity; i < capacity; ++i)
        elements->slots[i] = StoreUnset();
    elements->slotCapacity = static_cast<int32_t>(capacity);
}

// Adds an entry without looking for one with the same key, so two writes with one key make two
// calls to Add. The entry gets its own copy of the value.
void StoreAddKeyed(QFObjectBase* object, const RValue* key, const RValue* value) {
    RVariable* entry = RVariable_NewByValue(key);
    RValue_CopyConstruct(&entry->value, value);
    object->properties->Add(entry);
}

} // namespace

// Looks at the shape of slot 1 and not at the class, so callers that want arrays alone test
// StoreClassIsArray first. The slot count is tested before slot 1 is read.
QFObjectBase* JS_ArrayElements(QFObjectBase* object) {
    if (object == nullptr || object->slotCount < 2 || object->slots[1].Kind() != VALUE_OBJECT)
        return nullptr;
    // Slot 1 is also a variable's slot, which code may fill with any object: a store must be
    // a script object whose slots are its own to grow and shrink, never an instance's, which
    // live in the instance's block and keep the instance's variables.
    QFObjectBase* elements = object->slots[1].pObj;
    if (elements == nullptr || elements->isInstance != 0 || elements->inRoom) return nullptr;
    return elements;
}

void JS_ArrayGetOwnProperty(QFObjectBase* object, RValue* result, const char* name) {
    if (!StoreIsIndexName(name)) {
        JS_DefaultGetOwnProperty(object, result, name);
        return;
    }
    *result = StoreUnset();
    // A borrowed view of the object, made to fit the key-based routine; it is not released
    // afterwards.
    const RValue self = [&] {
        RValue v = RValue_OfKind(VALUE_OBJECT);
        v.pObj = object;
        return v;
    }();
    const int64_t index = StoreIndexOfName(name);
    const RValue key = RValue_Real(static_cast<double>(index));
    // The return value can be ignored: when nothing is found, `result` keeps the unset value given
    // to it above.
    JS_ArrayGetElement(&self, &key, result);
}

// For an index name the descriptor is stored as the element's value itself, and throwFlag has a
// say only on the default route.
int JS_ArrayDefineOwnProperty(QFObjectBase* object, const char* name, const RValue* descriptor,
                              bool throwFlag) {
    if (!StoreIsIndexName(name))
        return JS_DefaultDefineOwnProperty(object, name, descriptor, throwFlag);
    RValue self = RValue_OfKind(VALUE_OBJECT);
    self.pObj = object;
    const RValue key = RValue_Real(static_cast<double>(StoreIndexOfName(name)));
    JS_ArraySetElement(&self, &key, descriptor);
    return JS_DEFINE_DONE;
}

bool JS_ArrayGetElement(const RValue* object, const RValue* key, RValue* result) {
    if (object->Kind() != VALUE_OBJECT || object->pObj == nullptr) return false;
    QFObjectBase* o = object->pObj;
    double number = 0;
    if (StoreClassIsArray(o) && StoreNumericKey(key, &number)) {
        QFObjectBase* elements = JS_ArrayElements(o);
        const double whole = std::trunc(number);
        // With a length of 3, key 2 reads slot 2, while 3, -1, 1.5 and NaN (which differs from
        // itself) give undefined. The answer is still true, since a value was produced, and the
        // keyed properties are not searched.
        if (elements == nullptr || whole != number || number < 0 ||
            number >= static_cast<double>(elements->slotCount)) {
            RValue_Release(*result);
            *result = RValue_Undefined();
            return true;
        }
        RValue_Release(*result);
        RValue_CopyConstruct(result, &elements->slots[static_cast<int64_t>(whole)]);
        return true;
    }
    RVariable* entry = o->properties != nullptr ? o->properties->FindByValue(key) : nullptr;
    if (entry == nullptr) return false;
    RValue_Release(*result);
    RValue_CopyConstruct(result, &entry->value);
    return true;
}

// Only whole keys from 0 up reach the store: 3.0 writes element 3, while 1.5 or -1 on an array
// becomes a keyed property.
void JS_ArraySetElement(const RValue* object, const RValue* key, const RValue* value) {
    if (object->Kind() != VALUE_OBJECT || object->pObj == nullptr) return;
    QFObjectBase* o = object->pObj;
    double number = 0;
    if (StoreClassIsArray(o) && StoreNumericKey(key, &number) && number >= 0 &&
        std::trunc(number) == number) {
        QFObjectBase* elements = JS_ArrayElements(o);
        if (elements != nullptr) {
            // Tested while the number is still a double, because converting one too large for
            // int64_t is undefined; infinity passes the whole-number test and is stopped here. It
            // also means JS_ArrayElementWrite cannot refuse the index below.
            if (number >= static_cast<double>(kMaxElements)) {
                JS_ThrowRangeError("Invalid array length");
                return;
            }
            JS_ArrayElementWrite(elements, static_cast<int64_t>(number), value);
            return;
        }
    }
    StoreAddKeyed(o, key, value);
}

void JS_ArrayPutByName(QFObjectBase* object, const RValue* value, const char* name) {
    if (StoreIsIndexName(name)) {
        RValue self = RValue_OfKind(VALUE_OBJECT);
        self.pObj = object;
        const RValue key = RValue_Real(static_cast<double>(StoreIndexOfName(name)));
        JS_ArraySetElement(&self, &key, value);
        return;
    }
    JS_DefineOwnProperty(object, name, value, false);
}

bool JS_ArrayElementWrite(QFObjectBase* elements, int64_t index, const RValue* value) {
    if (index < 0 || index >= kMaxElements) return false;
    if (index >= elements->slotCapacity) {
        // Growing by half keeps repeated appends from reallocating each time: capacity 10 and
        // index 10 give 15, but index 20 gives 21. From capacity 1, half rounds down to nothing,
        // so index 1 takes the second rule and gives 2. The upper limit still covers the index,
        // which was checked against it.
        int64_t capacity = static_cast<int64_t>(elements->slotCapacity) * 3 / 2;
        if (capacity <= index) capacity = index + 1;
        if (capacity > kMaxElements) capacity = kMaxElements;
        StoreReserve(elements, capacity);
    }
    if (index >= elements->slotCount) {
        // Writing index 5 into an array of length 2 turns slots 2 to 4 undefined and makes the
        // length 6. Holes below the old length stay holes.
        for (int64_t i = elements->slotCount; i < index; ++i)
            if (elements->slots[i].Kind() == VALUE_UNSET) elements->slots[i] = RValue_Undefined();
        elements->slotCount = static_cast<int32_t>(index + 1);
    }
    // Taken only now, since StoreReserve may have moved the slots.
    RValue& slot = elements->slots[index];
    RValue copy;
    RValue_CopyConstruct(&copy, value); // before the release: the value may be the slot's own
    RValue_Release(slot);
    slot = copy;
    // Replaces whatever attributes came along with the copied value.
    slot.flags = JS_ATTRIBUTES_BUILTIN;
    return true;
}

void JS_Array_length_get(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QFObjectBase* object = JS_ThisObject(self);
    RValue_Release(result);
    result = RValue_Real(0);
    QFObjectBase* elements = StoreClassIsArray(object) ? JS_ArrayElements(object) : nullptr;
    if (elements != nullptr) result.val = elements->slotCount;
}

void JS_Array_length_set(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = JS_ThisObject(self);
    QFObjectBase* elements = StoreClassIsArray(object) ? JS_ArrayElements(object) : nullptr;
    if (elements == nullptr || argc < 1) return;
    const int64_t n = Arg_GetUInt32(args, 0);
    if (n > kMaxElements) {
        JS_ThrowRangeError("Invalid array length");
        return;
    }
    // Shrinking from 5 to 2 releases slots 2 to 4 and marks them unset, so nothing past the length
    // owns a value.
    for (int64_t i = n; i < elements->slotCount; ++i) {
        RValue_Release(elements->slots[i]);
        elements->slots[i] = StoreUnset();
    }
    StoreReserve(elements, n);
    // Growing from 2 to 5 makes slots 2 to 4 undefined, unlike the constructor, which leaves
    // holes.
    for (int64_t i = elements->slotCount; i < n; ++i) {
        RValue_Release(elements->slots[i]);
        elements->slots[i] = RValue_Undefined();
    }
    elements->slotCount = static_cast<int32_t>(n);
}

// ---- Sorting --------------------------------------------------------------------------------

int JS_ArrayQuickSort(QFObjectBase* elements, int32_t lo, int32_t hi, void* context,
                      JS_SortComparator compare) {
    // The recursion goes into the smaller part and loops over the larger one, so the depth
    // stays logarithmic whatever the comparator answers.
    while (lo < hi) {
        RValue* slots = elements->slots;
        // The middle element becomes the pivot and waits in slot lo during the pass, so input
        // already in order splits evenly: for 0 to 6 it is element 3. Writing the middle as lo
        // plus half the distance avoids overflow of lo + hi.
        std::swap(slots[lo], slots[lo + (hi - lo) / 2]);
        int32_t last = lo;
        // During the pass, lo + 1 to last hold elements less than the pivot, and last + 1 to i - 1
        // the others. An empty or one-element range never gets this far.
        for (int32_t i = lo + 1; i <= hi; ++i) {
            // The comparator may run script code that changes the store: it gets copies,
            // and the slots are looked up again after it.
            RValue a;
            RValue b;
            RValue_CopyConstruct(&a, &elements->slots[i]);
            RValue_CopyConstruct(&b, &elements->slots[lo]);
            const int rc = compare(context, &a, &b);
            RValue_Release(a);
            RValue_Release(b);
            // Only whole values are swapped, so an aborted sort leaves the elements partly ordered
            // but drops none.
            if (rc == JS_SORT_THROWN || rc == JS_SORT_FAILED) return rc;
            // Equal elements stay on the right side, and the swaps may change their order among
            // themselves: the sort is not stable.
            if (rc < 0) {
                ++last;
                std::swap(elements->slots[last], elements->slots[i]);
            }
        }
        // Puts the pivot between the two parts, which is its final place, so neither part includes
        // it again.
        std::swap(elements->slots[lo], elements->slots[last]);
        // With lo 0, hi 9 and last 2, the recursion takes 0 to 1 and the loop goes on with 3 to 9.
        if (last - lo < hi - last) {
            const int rc = JS_ArrayQuickSort(elements, lo, last - 1, context, compare);
            if (rc != 0) return rc;
            lo = last + 1;
        } else {
            const int rc = JS_ArrayQuickSort(elements, last + 1, hi, context, compare);
            if (rc != 0) return rc;
            hi = last - 1;
        }
    }
    return 0;
}

int JS_SortCompareFunction(void* context, const RValue* a, const RValue* b) {
    const RValue* function = static_cast<const RValue*>(context);
    if (function->Kind() != VALUE_OBJECT || function->pObj == nullptr) return JS_SORT_FAILED;
    RValue arguments[2] = {*a, *b}; // borrowed for the call
    RValue answer = RValue_Undefined();
    const int status = JS_CallFunction(nullptr, &answer, function->pObj, 2, arguments);
    if (status == JS_CALL_THROWN) {
        RValue_Release(answer);
        return JS_SORT_THROWN;
    }
    if (status != JS_CALL_DONE) {
        RValue_Release(answer);
        return JS_SORT_FAILED;
    }
    // A result that is not a number counts by its number (NaN as equal).
    RValue number = RValue_Real(0);
    // The conversion can run script code of its own when the answer is an object, so it can throw
    // as well.
    const int converted = JS_ToNumber(&number, &answer);
    RValue_Release(answer);
    if (converted == JS_CONVERT_THROWN) return JS_SORT_THROWN;
    if (converted != JS_CONVERT_DONE || std::isnan(number.val)) return 0;
    // Truncation comes before the sign: -1.7 counts as less, but 0.5 and -0.5 count as equal.
    const double t = std::trunc(number.val);
    return t < 0 ? -1 : (t > 0 ? 1 : 0);
}

// ---- Array objects --------------------------------------------------------------------------

QFObjectBase* JS_NewArrayObject(int64_t count) {
    // Callers with a count from a script must test for null, as JS_Array_construct does.
    if (count < 0 || count > kMaxElements) return nullptr;
    QFObjectBase* array = JS_NewObjectRaw();
    if (JS_Standard.arrayPrototype != nullptr)
        array->AddObject("[[Prototype]]", JS_Standard.arrayPrototype, 0);
    array->AddString("[[Class]]", "Array", 0);
    array->AddBool("[[Extensible]]", true, 0);
    array->AddPointer("[[GetOwnProperty]]", reinterpret_cast<void*>(JS_ArrayGetOwnProperty), 0);
    array->AddPointer("[[DefineOwnProperty]]", reinterpret_cast<void*>(JS_ArrayDefineOwnProperty),
                      0);
    // Slot 0 of the pair takes the getter and slot 1 the setter; the pair is then stored as the
    // value of "length", so reading or assigning the length works on the store's slot count.
    QFObjectBase* pair = JS_NewAccessorPair();
    pair->slots[0] = RValue_OfKind(VALUE_ACCESSOR);
    pair->slots[0].pObj = JS_NewCFunction(JS_Array_length_get, 0, false);
    pair->slots[1] = RValue_OfKind(VALUE_ACCESSOR);
    pair->slots[1].pObj = JS_NewCFunction(JS_Array_length_set, 0, false);
    array->AddObject("length", pair, JS_ATTRIBUTES_BUILTIN);
    JS_AttachOwnPrototype(array);

    QFObjectBase* elements = QFObjectBase_Alloc(static_cast<int32_t>(count), VALUE_UNSET);
    for (int32_t i = 0; i < elements->slotCount; ++i)
        elements->slots[i] = StoreUnset();
    // From here JS_ArrayElements finds the store; before this step the object has the class of an
    // array but not its elements.
    RValue& slot = array->slots[1];
    RValue_Release(slot);
    slot = RValue_OfKind(VALUE_OBJECT);
    slot.pObj = elements;
    return array;
}

void JS_NewArray(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
    RValue_Release(result);
    result = RValue_OfKind(VALUE_OBJECT);
    result.pObj = JS_NewArrayObject(argc > 0 ? argc : 0);
}

namespace {

// `result` := an array holding copies of the arguments with the attributes.
void ArrayOfArguments(RValue& result, int argc, RValue* args, uint32_t attributes) {
    QFObjectBase* array = JS_NewArrayObject(argc > 0 ? argc : 0);
    QFObjectBase* elements = JS_ArrayElements(array);
    for (int i = 0; i < argc; ++i) {
        // Overwrites without a release, which is right only because a new array's slots are holes.
        RValue_CopyConstruct(&elements->slots[i], &args[i]);
        elements->slots[i].flags = attributes;
    }
    // Released after the arguments were copied, so a result that shares a value with one of them
    // does no harm.
    RValue_Release(result);
    result = RValue_OfKind(VALUE_OBJECT);
    result.pObj = array;
}

} // namespace

void JS_Array_construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Array(3) has length 3 and holds only holes, Array(3, 4) holds 3 and 4, and Array() is empty.
    // When the count is refused, `result` is left as it was.
    if (argc == 1) {
        const int64_t count = Arg_GetUInt32(args, 0);
        QFObjectBase* array = JS_NewArrayObject(count);
        if (array == nullptr) {
            JS_ThrowRangeError("Invalid array length");
            return;
        }
        RValue_Release(result);
        result = RValue_OfKind(VALUE_OBJECT);
        result.pObj = array;
        return;
    }
    ArrayOfArguments(result, argc, args, JS_ATTRIBUTES_BUILTIN);
}

// Has no special case for one argument: the literal [5] is one element, 5, and not five holes.
void JS_Hook_NewArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ArrayOfArguments(result, argc, args, JS_ATTRIBUTES_ASSIGNED);
}

void JS_Array_isArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const bool answer =
        argc >= 1 && args[0].kind == VALUE_OBJECT && StoreClassIsArray(args[0].pObj);
    RValue_Release(result);
    result = RValue_Bool(answer ? 1.0 : 0.0);
}

// ---- Methods on the store (indexOf, lastIndexOf, unshift, toString) ------------------------

namespace {

QFObjectBase* StoreOfThis(CInstance* self) {
    QFObjectBase* object = JS_ThisObject(self);
    return StoreClassIsArray(object) ? JS_ArrayElements(object) : nullptr;
}

} // namespace

void JS_Array_prototype_indexOf(RValue& result, CInstance* self, CInstance*, int argc,
                                RValue* args) {
    RValue_Release(result);
    result = RValue_Real(-1);
    QFObjectBase* elements = StoreOfThis(self);
    if (elements == nullptr || elements->slotCount == 0) return;
    const RValue search = argc >= 1 ? args[0] : RValue_Undefined();
    const double start = argc >= 2 ? JS_ToInteger(&args[1]) : 0;
    if (std::isnan(start) || start < 0) return;
    // Limits the start before the conversion to an integer, so infinity or 1e300 becomes the
    // length, the loop does not run and the answer stays -1.
    for (int64_t i = static_cast<int64_t>(std::fmin(start, elements->slotCount));
         i < elements->slotCount; ++i)
        if (JS_StrictEquals(&elements->slots[i], &search)) {
            result.val = static_cast<double>(i);
            return;
        }
}

void JS_Array_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc,
                                    RValue* args) {
    RValue_Release(result);
    result = RValue_Real(-1);
    QFObjectBase* elements = StoreOfThis(self);
    if (elements == nullptr || elements->slotCount == 0) return;
    const RValue search = argc >= 1 ? args[0] : RValue_Undefined();
    double start = argc >= 2 ? JS_ToInteger(&args[1]) : elements->slotCount - 1;
    if (std::isnan(start) || start < 0) return;
    // A start past the end begins at the last element: 10 in an array of 3 becomes 2. The empty
    // store has already returned, so the last index is at least 0.
    start = std::fmin(start, elements->slotCount - 1);
    for (int64_t i = static_cast<int64_t>(start); i >= 0; --i)
        if (JS_StrictEquals(&elements->slots[i], &search)) {
            result.val = static_cast<double>(i);
            return;
        }
}

void JS_Array_prototype_unshift(RValue& result, CInstance* self, CInstance*, int argc,
                                RValue* args) {
    RValue_Release(result);
    QFObjectBase* elements = StoreOfThis(self);
    if (elements == nullptr) return;
    const int64_t total = elements->slotCount;
    const int64_t k = argc > 0 ? argc : 0;
    if (total + k > kMaxElements) {
        JS_ThrowRangeError("Invalid array length");
        return;
    }
    result = RValue_Real(static_cast<double>(total + k));
    // Without arguments the call only reports the length.
    if (k == 0) return;
    StoreReserve(elements, total + k);
    // Moves the values as raw bytes, with no copy or release: for 3 elements and 2 arguments,
    // slots 0 to 2 go to 2 to 4. Source and target may overlap, hence memmove. What remains in
    // slots 0 and 1 are stale bytes of values that now live further up, so the loop below must
    // overwrite them and not release them.
    std::memmove(&elements->slots[k], &elements->slots[0],
                 sizeof(RValue) * static_cast<size_t>(total));
    for (int64_t i = 0; i < k; ++i) {
        RValue_CopyConstruct(&elements->slots[i], &args[i]);
        elements->slots[i].flags = JS_ATTRIBUTES_BUILTIN; // as every element write
    }
    elements->slotCount = static_cast<int32_t>(total + k);
}

void JS_Array_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args) {
    QFObjectBase* object = JS_ThisObject(self);
    RValue join = RValue_OfKind(VALUE_UNSET);
    // Looked up as a property, so a join that a script has put on the object or its prototype is
    // the one called.
    if (object != nullptr) JS_Get(object, &join, "join");
    if (join.Kind() == VALUE_OBJECT && JS_IsCallable(&join)) {
        RValue text = RValue_Undefined();
        const int status = JS_CallFunction(object, &text, join.pObj, 0, nullptr);
        RValue_Release(join);
        RValue_Release(result);
        result = text;
        (void)status; // a pending exception stays pending for the caller
        return;
    }
    // Reached when there is no object or its join cannot be called; the general object text is the
    // answer then.
    RValue_Release(join);
    RValue_Release(result);
    JS_Object_prototype_toString(result, self, other, argc, args);
}
