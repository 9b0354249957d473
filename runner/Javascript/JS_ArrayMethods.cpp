// The Array.prototype methods beyond the element store's own: the generic ones that work
// through "length" and property access, and the callback ones that walk the store.
#include "Javascript/JS_Array.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Compare.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- Generic access through properties ------------------------------------------------------

struct ArrayIndexName {
    // The longest 64-bit index in decimal, -9223372036854775808, takes 20 characters and a
    // terminator, so 24 bytes cannot truncate it. The accessors below pass the text of a
    // temporary, which lives until the end of the call's full expression.
    char text[24];
    explicit ArrayIndexName(int64_t index) { std::snprintf(text, sizeof(text), "%" PRId64, index); }
};

RValue ArrayObjectValue(QFObjectBase* object) {
    RValue v = RValue_OfKind(VALUE_OBJECT);
    v.pObj = object;
    return v;
}

// "length" of `object` as an unsigned 32-bit count (a missing or non-numeric "length" is the
// argument getter's run-time error and counts as 0). False when reading it threw.
bool GenericLength(QFObjectBase* object, int64_t* length) {
    // Starts unset, so a "length" that the lookup does not fill in stays distinguishable from a
    // stored undefined.
    RValue value = RValue_OfKind(VALUE_UNSET);
    JS_Get(object, &value, "length");
    *length = VM_ExceptionPending ? 0 : Arg_GetUInt32(&value, 0);
    RValue_Release(value);
    // Tested again after the conversion, so an exception pending after either step gives false.
    // The callers then return before they change the object.
    return !VM_ExceptionPending;
}

void GenericGet(QFObjectBase* object, int64_t index, RValue* out) {
    JS_Get(object, out, ArrayIndexName(index).text);
}

// Presence is judged by the kind the lookup returns, not by the value's content: an index holding
// undefined is present, and only an unset one is a hole. The lookup is the one GenericDelete uses
// to reach a routine on the prototype chain, so an inherited index counts too.
bool GenericPresent(QFObjectBase* object, int64_t index) {
    RValue value;
    const bool present = JS_GetProperty(object, &value, ArrayIndexName(index).text) != VALUE_UNSET;
    RValue_Release(value);
    return present;
}

void GenericPut(QFObjectBase* object, int64_t index, const RValue* value) {
    JS_Put(object, value, ArrayIndexName(index).text, false);
}

// [[Delete]] with the throw flag: the routine found along the prototype chain, else the
// default one.
void GenericDelete(QFObjectBase* object, int64_t index) {
    RValue routine;
    JS_GetProperty(object, &routine, "[[Delete]]");
    // The cast is made only for a non-null pointer value. Whatever is stored under "[[Delete]]"
    // must therefore have the signature of JS_DeleteRoutine, because nothing here can check it.
    auto remove = routine.Kind() == VALUE_PTR && routine.ptr != nullptr
                      ? reinterpret_cast<JS_DeleteRoutine>(routine.ptr)
                      : JS_DefaultDelete;
    RValue_Release(routine);
    RValue answer = RValue_Undefined();
    // The last argument is the throw flag, so a refused deletion is reported by the routine
    // itself. The answer is dropped and callers get no status.
    remove(object, &answer, ArrayIndexName(index).text, true);
    RValue_Release(answer);
}

void GenericSetLength(QFObjectBase* object, int64_t length) {
    const RValue value = RValue_Real(static_cast<double>(length));
    JS_Put(object, &value, "length", false);
}

// An integer argument of slice and splice: a missing or undefined one reads as 0.
int32_t ArrayIntegerArgument(int argc, RValue* args, int index) {
    // The index test comes first, so args is not read past argc. A caller that needs another
    // default for a missing argument tests argc itself, as slice does for its end.
    if (index >= argc || args[index].Kind() == VALUE_UNDEFINED) return 0;
    return Arg_GetInt32(args, index);
}

// Turns a relative position into one within 0..length. With length 5, -2 gives 3, -9 gives 0 and 8
// gives 5. The 64-bit arithmetic keeps length + r from overflowing for 32-bit arguments.
int64_t ArrayClampRelative(int64_t r, int64_t length) {
    return r < 0 ? std::max<int64_t>(length + r, 0) : std::min<int64_t>(r, length);
}

// The old value is released before the new one is stored, so `value` must not depend on what
// `result` holds. No caller here releases `value` afterwards: it belongs to the result from then
// on.
void ArraySetResult(RValue& result, const RValue& value) {
    RValue_Release(result);
    result = value;
}

// ToString into `out`; on a failure throws TypeError `message`. False when the method must
// stop (failed or threw).
bool ArrayTextOf(const RValue* value, RValue* out, const char* message) {
    // Three outcomes are told apart: done, failed (a TypeError is raised here) and any other
    // status, where the conversion itself threw and no second error may be put over it.
    const int status = JS_ToString(out, value);
    if (status == JS_CONVERT_DONE) return true;
    // `out` is already released when false is returned, so callers just return and release it only
    // after a true.
    RValue_Release(*out);
    if (status == JS_CONVERT_FAILED) JS_ThrowTypeError(message);
    return false;
}

// The pointer belongs to the string value, so it must be used or copied before that value is
// released.
const char* ArrayTextOrEmpty(const RValue* v) {
    const char* text = v->Kind() == VALUE_STRING ? String_GetText(v) : nullptr;
    return text != nullptr ? text : "";
}

// Gives the element store only for an object whose own property map has the class string "Array".
// Any other object gives null, which the callback methods treat as an array with no elements and
// concat treats as a single item.
QFObjectBase* StoreOf(QFObjectBase* object) {
    if (object == nullptr || object->properties == nullptr) return nullptr;
    RVariable* cls = object->properties->Find("[[Class]]");
    // The kind and null tests must stay ahead of the strcmp, which needs a real string.
    if (cls == nullptr || cls->value.Kind() != VALUE_STRING ||
        String_GetText(&cls->value) == nullptr ||
        std::strcmp(String_GetText(&cls->value), "Array") != 0)
        return nullptr;
    return JS_ArrayElements(object);
}

// The element store as the store-based methods see it: its element count (0 without one).
int32_t StoreCount(QFObjectBase* elements) {
    return elements != nullptr ? elements->slotCount : 0;
}

// Element `index` of the current store when present (not a hole, still within the store).
bool StoreElement(QFObjectBase* elements, int64_t index, RValue* out) {
    // slotCount is read afresh on each call, so an index that a callback has cut off the store is
    // reported as absent instead of being read.
    if (elements == nullptr || index < 0 || index >= elements->slotCount) return false;
    const RValue& slot = elements->slots[index];
    if (slot.Kind() == VALUE_UNSET) return false;
    // The caller gets its own copy and must release it. The element thus stays usable even when a
    // callback overwrites the slot during the call.
    RValue_CopyConstruct(out, &slot);
    return true;
}

// ---- join and toLocaleString ----------------------------------------------------------------

// Appends the text an element gives to `out`; false when the method must stop.
using ArrayElementText = bool (*)(const RValue* element, std::string* out);

bool JoinElementText(const RValue* element, std::string* out) {
    RValue text;
    if (!ArrayTextOf(element, &text, "Array.join : toString on element caused exception"))
        return false;
    *out += ArrayTextOrEmpty(&text);
    RValue_Release(text);
    return true;
}

// The element is first made an object, so that numbers and strings can supply a toLocaleString
// method as well, and that object becomes the call's this.
bool LocaleElementText(const RValue* element, std::string* out) {
    RValue object = RValue_Undefined();
    if (F_JS_ToObject(&object, element) != JS_CONVERT_DONE) {
        RValue_Release(object);
        JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
        return false;
    }
    RValue method = RValue_OfKind(VALUE_UNSET);
    JS_Get(object.pObj, &method, "toLocaleString");
    bool goOn = true;
    // An element without a callable toLocaleString is no error: it adds no text and the walk goes
    // on.
    if (method.Kind() == VALUE_OBJECT && JS_IsCallable(&method)) {
        RValue text = RValue_Undefined();
        // Only a thrown call stops the join. An object returned by the method adds nothing and
        // raises nothing here.
        if (JS_CallFunction(object.pObj, &text, method.pObj, 0, nullptr) == JS_CALL_THROWN) {
            goOn = false;
        } else if (text.Kind() == VALUE_STRING) {
            *out += ArrayTextOrEmpty(&text);
        } else if (text.Kind() != VALUE_OBJECT) {
            Arg_GetString(&text, 0); // the string getter's report of the kind
        }
        RValue_Release(text);
    }
    // The method and the object are released only after the call, which uses both, and on the
    // thrown path as well.
    RValue_Release(method);
    RValue_Release(object);
    return goOn;
}

// Works in two passes: the first collects the element texts and counts separators and bytes, the
// second builds the string. `elementText` is the only thing that differs between join and
// toLocaleString. Each early return leaves `result` as it was.
void ArrayJoinWith(RValue& result, QFObjectBase* object, const std::string& separator,
                   ArrayElementText elementText) {
    int64_t length = 0;
    if (!GenericLength(object, &length)) return;
    // The elements' texts are kept with the number of separators before each, and the
    // result is measured before it is made: one past the strings' limit is refused without
    // building it (a long separator or many elements repeat bytes that exist only once).
    struct Run {
        uint64_t separators;
        std::string text;
    };
    std::vector<Run> runs;
    // `pending` counts the separators met since the last run was stored, `separators` the total.
    // No separator is added after a missing element: "a", hole, "c" gives a run with 0 separators
    // and one with 1, so "a,c", while "a", undefined, "c" gives "a,,c".
    uint64_t separators = 0, pending = 0, bytes = 0;
    bool previousMissing = false;
    for (int64_t k = 0; k < length; ++k) {
        if (k > 0 && !previousMissing) ++pending;
        RValue element = RValue_OfKind(VALUE_UNSET);
        GenericGet(object, k, &element);
        previousMissing = element.Kind() == VALUE_UNSET;
        // Missing, undefined and null elements give empty text without a call to `elementText`, so
        // no conversion runs for them.
        const bool quiet =
            previousMissing || element.Kind() == VALUE_UNDEFINED || element.Kind() == VALUE_NULL;
        std::string text;
        const bool goOn = quiet || elementText(&element, &text);
        RValue_Release(element);
        // The pending flag is tested as well, because the property read above may have thrown
        // without any status reaching this loop.
        if (!goOn || VM_ExceptionPending) return;
        // An empty text makes no run. Its separators stay in `pending` and are carried to the next
        // run, or to the tail of the string, so long stretches of empty elements take no memory.
        if (text.empty()) continue;
        bytes += text.size();
        separators += pending;
        runs.push_back({pending, std::move(text)});
        pending = 0;
    }
    // What is still pending belongs after the last text, as for trailing undefined elements. It
    // must be added before the size is worked out.
    separators += pending;
    // For example, "ab", "c" and "d" joined with ", " give 4 text bytes and 2 separators of 2
    // bytes, 8 in all.
    bytes += separators * separator.size();
    if (!Runtime_StringFits("Array.prototype.join", bytes)) return;
    std::string text;
    text.reserve(bytes);
    for (const Run& run : runs) {
        for (uint64_t i = 0; i < run.separators; ++i)
            text += separator;
        text += run.text;
    }
    for (uint64_t i = 0; i < pending; ++i)
        text += separator;
    // Released only now, when nothing can fail before the new string is stored.
    RValue_Release(result);
    String_MakeValue(&result, text.c_str());
}

// ---- Callback methods -----------------------------------------------------------------------

struct CallbackMessages {
    // `notCallable` is for a bad argument found before the walk starts, `callFailed` for a
    // callback that the call itself reports as not callable.
    const char* notCallable;
    const char* callFailed;
};

// The callback and its this for every, some, forEach, map and filter; false (TypeError
// thrown) when argument 0 is not callable.
bool ArrayTakeCallback(int argc, RValue* args, const CallbackMessages& messages, RValue* callback,
                       QFObjectBase** thisObject) {
    // The argc test guards the read of args[0]. A second argument that is not an object is ignored
    // and leaves the callback's this null.
    if (argc < 1 || !JS_IsCallable(&args[0])) {
        JS_ThrowTypeError(messages.notCallable);
        return false;
    }
    *callback = args[0];
    *thisObject = argc >= 2 && args[1].Kind() == VALUE_OBJECT ? args[1].pObj : nullptr;
    return true;
}

// Calls the callback with `argv`; false when the method must stop (TypeError thrown for a
// value that cannot be called, or the call threw).
bool ArrayCallCallback(const RValue* callback, QFObjectBase* thisObject, int argc, RValue* argv,
                       RValue* out, const CallbackMessages& messages) {
    *out = RValue_Undefined();
    // As in ArrayTextOf, a thrown call is only passed on, while a value that turns out not to be
    // callable raises the method's own TypeError.
    const int status = JS_CallValue(thisObject, out, callback, argc, argv);
    if (status == JS_CALL_DONE) return true;
    // On false the result is already released, so callers release `out` only when true came back.
    RValue_Release(*out);
    if (status == JS_CALL_NOT_CALLABLE) JS_ThrowTypeError(messages.callFailed);
    return false;
}

// Calls the callback with (element, index, elements object) for element `index` when it is
// present; `called` tells whether it was. False when the method must stop.
bool ArrayVisitElement(QFObjectBase* elements, int64_t index, const RValue* callback,
                       QFObjectBase* thisObject, const CallbackMessages& messages, RValue* out,
                       bool* called) {
    *called = false;
    RValue argv[3];
    // An absent element is not a failure: true with `called` false tells the caller to go on, and
    // `out` then holds nothing to release.
    if (!StoreElement(elements, index, &argv[0])) return true;
    argv[1] = RValue_Real(static_cast<double>(index));
    // The callback's third argument is the element store object that the walk reads, not the array
    // object the method was called on.
    argv[2] = ArrayObjectValue(elements);
    *called = true;
    const bool goOn = ArrayCallCallback(callback, thisObject, 3, argv, out, messages);
    // Only the copied element needs a release: argv[1] is a plain number, and argv[2] refers to a
    // store that this function does not own.
    RValue_Release(argv[0]);
    return goOn;
}

// Calls the callback for every present element of `elements` in index order; visit(i, answer)
// gets each call's result (null for a hole, whose call is skipped) and returns false to stop
// early. False when a call threw: the method then stops where it is.
template <typename Visit>
bool ArrayCallEach(QFObjectBase* elements, const RValue* callback, QFObjectBase* thisObject,
                   const CallbackMessages& messages, Visit visit) {
    // The count is taken once, so elements the callback appends are not visited. When the callback
    // shortens the store, the lost indexes are handled as holes.
    const int32_t count = StoreCount(elements);
    for (int32_t i = 0; i < count; ++i) {
        RValue answer;
        bool called = false;
        if (!ArrayVisitElement(elements, i, callback, thisObject, messages, &answer, &called))
            return false;
        // The answer is lent to `visit` for this one call and released right after, so a visitor
        // that wants to keep it must store a copy.
        const bool goOn = visit(i, called ? &answer : nullptr);
        if (called) RValue_Release(answer);
        // An early stop still returns true, since false is kept for a throw. A caller that must
        // know about the stop keeps its own flag, as ArrayEveryOrSome does.
        if (!goOn) break;
    }
    return true;
}

// The two TypeError texts of each callback method.
struct MethodMessages {
    const char* method;
    CallbackMessages messages;
};
// The `method` strings are lookup keys and must match the names that the methods pass to
// ArrayMessagesOf.
const MethodMessages kCallbackMessages[] = {
    {"every",
     {"Could not call comparison function from Array.prototype.every",
      "Type error occurred in function called by Array.prototype.every"}},
    {"some",
     {"Could not call comparison function from Array.prototype.some",
      "Type error occurred in function called by Array.prototype.some"}},
    {"forEach",
     {"Could not call comparison function from Array.prototype.forEach",
      "Type error occurred in function called by Array.prototype.forEach"}},
    {"map",
     {"Could not call comparison function from Array.prototype.map",
      "Type error occurred in function called by Array.prototype.map"}},
    {"filter",
     {"Could not call comparison function from Array.prototype.filter",
      "Type error occurred in function called by Array.prototype.filter"}},
    {"reduce",
     {"Could not call comparison function from Array.prototype.reduce",
      "Type error occurred in function called by Array.prototype.reduce"}},
    {"reduceRight",
     {"Could not call comparison function from Array.prototype.reduceRight",
      "Type error occurred in function called by Array.prototype.reduceRight"}},
};

// The reference points into the static table, so it stays valid for the whole walk. A name that is
// not in the table gets the first entry, the texts for every.
const CallbackMessages& ArrayMessagesOf(const char* method) {
    for (const MethodMessages& m : kCallbackMessages)
        if (std::strcmp(m.method, method) == 0) return m.messages;
    return kCallbackMessages[0].messages;
}

// every (`stopOn` false) and some (`stopOn` true): the answer is `stopOn` as soon as a
// callback result converts to it, else the other one.
void ArrayEveryOrSome(RValue& result, CInstance* self, int argc, RValue* args, const char* method,
                      bool stopOn) {
    RValue_Release(result);
    // The early-stop answer is stored first and is what remains after a bad callback or a throw:
    // false for every, true for some.
    result = RValue_Bool(stopOn ? 1.0 : 0.0);
    const CallbackMessages& messages = ArrayMessagesOf(method);
    RValue callback;
    QFObjectBase* thisObject = nullptr;
    if (!ArrayTakeCallback(argc, args, messages, &callback, &thisObject)) return;
    bool stopped = false;
    const bool ran = ArrayCallEach(StoreOf(JS_ThisObject(self)), &callback, thisObject, messages,
                                   [&](int32_t, const RValue* answer) {
                                       if (answer == nullptr) return true;
                                       // For every, a callback result of 0 converts to false,
                                       // equals `stopOn` and ends the walk. For some, the first
                                       // result that converts to true does so.
                                       stopped = JS_ToBoolean(answer) == stopOn;
                                       return !stopped;
                                   });
    // Reached without a stop, also when there are no elements: every then gives true and some
    // false. Only the number is replaced, the boolean kind set above stays.
    if (ran && !stopped) result.val = stopOn ? 0.0 : 1.0;
}

// reduce (`step` 1) and reduceRight (`step` -1).
void ArrayReduce(RValue& result, CInstance* self, int argc, RValue* args, const char* method,
                 int step) {
    const CallbackMessages& messages = ArrayMessagesOf(method);
    // Checked here and not through ArrayTakeCallback, because argument 1 is the starting value of
    // a reduction and not a this.
    if (argc < 1 || !JS_IsCallable(&args[0])) {
        JS_ThrowTypeError(messages.notCallable);
        return;
    }
    QFObjectBase* elements = StoreOf(JS_ThisObject(self));
    const int32_t count = StoreCount(elements);
    RValue accumulator = RValue_Undefined();
    // From the right, an empty store gives -1, so the loop is not entered. The index is signed for
    // that reason.
    int64_t k = step > 0 ? 0 : count - 1;
    // The argument count decides, so an undefined passed explicitly is still a starting value.
    if (argc >= 2) {
        RValue_CopyConstruct(&accumulator, &args[1]);
    } else {
        // The first element as it is stored (a hole included).
        if (count > 0) RValue_CopyConstruct(&accumulator, &elements->slots[k]);
        // The element taken as the start is not visited again. Summing 1, 2, 3 from the left
        // starts with 1 at k = 1 and goes to 3, then 6; reduceRight would start with 3 at k = 1.
        k += step;
    }
    for (; k >= 0 && k < count; k += step) {
        RValue argv[4];
        if (!StoreElement(elements, k, &argv[1])) continue;
        // argv[0] shares the accumulator without a copy, so the value is released once, through
        // `accumulator`, and only after the call has finished reading it.
        argv[0] = accumulator;
        argv[2] = RValue_Real(static_cast<double>(k));
        argv[3] = ArrayObjectValue(elements);
        RValue next;
        const bool goOn = ArrayCallCallback(&args[0], nullptr, 4, argv, &next, messages);
        RValue_Release(argv[1]);
        RValue_Release(accumulator);
        // The failed call has already released `next`, and the element and accumulator are
        // released above, so nothing is left to free. `result` keeps its old value.
        if (!goOn) return;
        accumulator = next;
    }
    // A hole taken as the start and never replaced reads as undefined.
    if (accumulator.Kind() == VALUE_UNSET) accumulator = RValue_Undefined();
    ArraySetResult(result, accumulator);
}

} // namespace

// ---- Generic methods ------------------------------------------------------------------------

void JS_Array_prototype_join(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = JS_ThisObject(self);
    if (object == nullptr) return;
    std::string separator = ",";
    if (argc >= 1) {
        RValue text;
        if (!ArrayTextOf(&args[0], &text, "Array.join : toString on seperator caused exception"))
            return;
        // The text is copied into the std::string before its value is released on the next line.
        separator = ArrayTextOrEmpty(&text);
        RValue_Release(text);
    }
    ArrayJoinWith(result, object, separator, JoinElementText);
}

void JS_Array_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QFObjectBase* object = JS_ThisObject(self);
    if (object == nullptr) return;
    ArrayJoinWith(result, object, ",", LocaleElementText);
}

void JS_Array_prototype_concat(RValue& result, CInstance* self, CInstance*, int argc,
                               RValue* args) {
    QFObjectBase* array = JS_NewArrayObject(0);
    QFObjectBase* target = JS_ArrayElements(array);
    // The next index to write. It moves only when something is written, so holes in the sources
    // are dropped and the new array is packed.
    int64_t i = 0;
    QFObjectBase* me = JS_ThisObject(self);
    // Item -1 stands for the this object, so it goes through the same steps as the arguments and
    // comes first.
    for (int item = -1; item < argc; ++item) {
        const RValue value =
            item < 0 ? (me != nullptr ? ArrayObjectValue(me) : RValue_Undefined()) : args[item];
        QFObjectBase* source = value.Kind() == VALUE_OBJECT ? StoreOf(value.pObj) : nullptr;
        if (source != nullptr) {
            for (int32_t k = 0; k < source->slotCount; ++k)
                if (source->slots[k].Kind() != VALUE_UNSET)
                    JS_ArrayElementWrite(target, i++, &source->slots[k]);
            continue;
        }
        // Anything without an element store goes in as its text: an array of 1, hole, 2 with the
        // argument 3 gives 1, 2, "3".
        RValue text;
        if (!ArrayTextOf(&value, &text, "Array.concat : toString on element caused exception"))
            return;
        JS_ArrayElementWrite(target, i++, &text);
        RValue_Release(text);
    }
    ArraySetResult(result, ArrayObjectValue(array));
}

void JS_Array_prototype_pop(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QFObjectBase* object = JS_ThisObject(self);
    if (object == nullptr) return;
    int64_t length = 0;
    if (!GenericLength(object, &length)) return;
    // Released only once the length is known. With length 0 the method ends here, with no value in
    // `result` and without writing "length".
    RValue_Release(result);
    if (length == 0) return;
    // The value must be read before the delete below removes it. With length 3, index 2 is read
    // and deleted and "length" becomes 2.
    GenericGet(object, length - 1, &result);
    if (result.Kind() == VALUE_UNSET) result = RValue_Undefined();
    GenericDelete(object, length - 1);
    GenericSetLength(object, length - 1);
}

void JS_Array_prototype_push(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = JS_ThisObject(self);
    if (object == nullptr) return;
    int64_t length = 0;
    // The length is held in 64 bits, so pushing onto the largest 32-bit length, 4294967295, counts
    // on to 4294967296 instead of wrapping to 0.
    if (!GenericLength(object, &length)) return;
    for (int i = 0; i < argc; ++i)
        GenericPut(object, length++, &args[i]);
    // Written even without arguments, so the object has a numeric "length" afterwards. The same
    // number is the method's result.
    GenericSetLength(object, length);
    ArraySetResult(result, RValue_Real(static_cast<double>(length)));
}

void JS_Array_prototype_reverse(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QFObjectBase* object = JS_ThisObject(self);
    if (object == nullptr) return;
    int64_t length = 0;
    if (!GenericLength(object, &length)) return;
    // Each pass swaps one pair. With length 5 the pairs are 0 and 4, then 1 and 3; the middle
    // index 2 is left alone.
    for (int64_t lower = 0; lower < length / 2; ++lower) {
        const int64_t upper = length - lower - 1;
        RValue lowerValue = RValue_OfKind(VALUE_UNSET);
        RValue upperValue = RValue_OfKind(VALUE_UNSET);
        const bool lowerPresent = GenericPresent(object, lower);
        const bool upperPresent = GenericPresent(object, upper);
        // Both values are read before either index is written, otherwise the first write would
        // destroy the other half of the swap.
        GenericGet(object, lower, &lowerValue);
        GenericGet(object, upper, &upperValue);
        // A hole changes sides like a value: when only one index is present, its value moves
        // across and its old place is deleted. When neither is present, nothing is done.
        if (lowerPresent) {
            GenericPut(object, upper, &lowerValue);
            if (upperPresent)
                GenericPut(object, lower, &upperValue);
            else
                GenericDelete(object, lower);
        } else if (upperPresent) {
            GenericPut(object, lower, &upperValue);
            GenericDelete(object, upper);
        }
        RValue_Release(lowerValue);
        RValue_Release(upperValue);
    }
    ArraySetResult(result, ArrayObjectValue(object));
}

void JS_Array_prototype_shift(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QFObjectBase* object = JS_ThisObject(self);
    if (object == nullptr) return;
    int64_t length = 0;
    if (!GenericLength(object, &length)) return;
    if (length == 0) {
        GenericSetLength(object, 0);
        return;
    }
    RValue_Release(result);
    GenericGet(object, 0, &result);
    if (result.Kind() == VALUE_UNSET) result = RValue_Undefined();
    // Runs upwards, so index k is read before the next pass overwrites it. For "a", hole, "c":
    // index 0 is deleted, "c" goes to index 1, index 2 is deleted below and the length becomes 2,
    // leaving hole, "c".
    for (int64_t k = 1; k < length; ++k) {
        if (GenericPresent(object, k)) {
            RValue value = RValue_OfKind(VALUE_UNSET);
            GenericGet(object, k, &value);
            GenericPut(object, k - 1, &value);
            RValue_Release(value);
        } else {
            GenericDelete(object, k - 1);
        }
    }
    // The last index has been moved down by one, so its old place is removed before the length
    // shrinks.
    GenericDelete(object, length - 1);
    GenericSetLength(object, length - 1);
}

void JS_Array_prototype_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = JS_ThisObject(self);
    if (object == nullptr) return;
    int64_t length = 0;
    if (!GenericLength(object, &length)) return;
    // With length 5, arguments -3 and -1 give start 2 and end 4, so two elements are copied. A
    // start at or past the end gives an empty array.
    const int64_t start = ArrayClampRelative(ArrayIntegerArgument(argc, args, 0), length);
    const int64_t end =
        argc >= 2 ? ArrayClampRelative(ArrayIntegerArgument(argc, args, 1), length) : length;
    // Made as long as the slice, so that the holes within it stay holes.
    QFObjectBase* array = JS_NewArrayObject(std::max<int64_t>(end - start, 0));
    // `k` walks the source and `n` the new array. Both advance on a hole, so later elements keep
    // their distance from each other.
    for (int64_t k = start, n = 0; k < end; ++k, ++n) {
        if (!GenericPresent(object, k)) continue;
        RValue value = RValue_OfKind(VALUE_UNSET);
        GenericGet(object, k, &value);
        // The attributes travel in the value's flags, so they must be set before the value is
        // handed to JS_DefineOwnProperty.
        value.flags = JS_ATTRIBUTES_ASSIGNED;
        JS_DefineOwnProperty(array, ArrayIndexName(n).text, &value, false);
        RValue_Release(value);
    }
    ArraySetResult(result, ArrayObjectValue(array));
}

void JS_Array_prototype_splice(RValue& result, CInstance* self, CInstance*, int argc,
                               RValue* args) {
    QFObjectBase* object = JS_ThisObject(self);
    if (object == nullptr) return;
    int64_t length = 0;
    if (!GenericLength(object, &length)) return;
    const int64_t start = ArrayClampRelative(ArrayIntegerArgument(argc, args, 0), length);
    // Limited to 0 and to what lies after `start`. With length 5, arguments -2 and 9 give start 3
    // and a deleteCount of 2.
    const int64_t deleteCount = std::min<int64_t>(
        std::max<int64_t>(ArrayIntegerArgument(argc, args, 1), 0), length - start);
    const int64_t itemCount = argc > 2 ? argc - 2 : 0;
    RValue* items = args + 2;

    QFObjectBase* removed = JS_NewArrayObject(deleteCount);
    // The removed elements are copied out first, because the moves and puts below overwrite their
    // places.
    for (int64_t i = 0; i < deleteCount; ++i) {
        if (!GenericPresent(object, start + i)) continue;
        RValue value = RValue_OfKind(VALUE_UNSET);
        GenericGet(object, start + i, &value);
        value.flags = JS_ATTRIBUTES_ASSIGNED;
        JS_DefineOwnProperty(removed, ArrayIndexName(i).text, &value, false);
        RValue_Release(value);
    }
    // Moves one element, or carries a hole over by deleting the target. The source is left as it
    // is, so the caller must overwrite or delete it.
    auto move = [object](int64_t from, int64_t to) {
        if (GenericPresent(object, from)) {
            RValue value = RValue_OfKind(VALUE_UNSET);
            GenericGet(object, from, &value);
            GenericPut(object, to, &value);
            RValue_Release(value);
        } else {
            GenericDelete(object, to);
        }
    };
    // Closing a gap goes upwards so that no source is overwritten before it is read. For a, b, c,
    // d, e with start 1, 2 deleted and x inserted: d goes to 2, e to 3, index 4 is deleted and x
    // is put at 1, giving a, x, d, e.
    if (itemCount < deleteCount) {
        for (int64_t k = start; k < length - deleteCount; ++k)
            move(k + deleteCount, k + itemCount);
        for (int64_t k = length - 1; k >= length - deleteCount + itemCount; --k)
            GenericDelete(object, k);
    } else if (itemCount > deleteCount) {
        // Opening a gap goes downwards for the same reason. For a, b, c with start 1, 1 deleted
        // and x, y inserted: c goes from 2 to 3, then x and y are put at 1 and 2. With equal
        // counts nothing moves.
        for (int64_t k = length - deleteCount; k > start; --k)
            move(k + deleteCount - 1, k + itemCount - 1);
    }
    // Only after the moves, since until then these places may still hold elements that have to be
    // shifted.
    for (int64_t j = 0; j < itemCount; ++j)
        GenericPut(object, start + j, &items[j]);
    GenericSetLength(object, length - deleteCount + itemCount);
    ArraySetResult(result, ArrayObjectValue(removed));
}

// ---- Methods on the element store -----------------------------------------------------------

void JS_Array_prototype_sort(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = JS_ThisObject(self);
    JS_SortComparator compare = JS_SortCompareDefault;
    void* context = nullptr;
    if (argc >= 1) {
        if (!JS_IsCallable(&args[0])) {
            JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
            return;
        }
        compare = JS_SortCompareFunction;
        // The comparator gets the callback through this pointer into args, so args must stay valid
        // until the sort returns.
        context = &args[0];
    }
    QFObjectBase* elements = StoreOf(object);
    // Fewer than two elements need no sort, and the comparison function is then not called. The
    // bounds passed below are inclusive.
    if (elements != nullptr && elements->slotCount > 1) {
        const int rc = JS_ArrayQuickSort(elements, 0, elements->slotCount - 1, context, compare);
        // The exception is already pending here, so no further error is raised. Only
        // JS_SORT_FAILED needs a TypeError from this method.
        if (rc == JS_SORT_THROWN) return;
        if (rc == JS_SORT_FAILED) {
            JS_ThrowTypeError(
                "Could not convert array entry to string in call to Array.prototype.sort.");
            return;
        }
    }
    // Returns the same object, sorted in place. An object without an element store is returned
    // unchanged, and without a this object `result` is not touched.
    if (object != nullptr) ArraySetResult(result, ArrayObjectValue(object));
}

void JS_Array_prototype_every(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    ArrayEveryOrSome(result, self, argc, args, "every", false);
}

void JS_Array_prototype_some(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    ArrayEveryOrSome(result, self, argc, args, "some", true);
}

void JS_Array_prototype_forEach(RValue& result, CInstance* self, CInstance*, int argc,
                                RValue* args) {
    RValue_Release(result);
    const CallbackMessages& messages = ArrayMessagesOf("forEach");
    RValue callback;
    QFObjectBase* thisObject = nullptr;
    if (!ArrayTakeCallback(argc, args, messages, &callback, &thisObject)) return;
    // The return value can be ignored: after a throw there is nothing left to do, and forEach
    // gives no value in either case.
    ArrayCallEach(StoreOf(JS_ThisObject(self)), &callback, thisObject, messages,
                  [](int32_t, const RValue*) { return true; });
}

void JS_Array_prototype_map(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    const CallbackMessages& messages = ArrayMessagesOf("map");
    RValue callback;
    QFObjectBase* thisObject = nullptr;
    if (!ArrayTakeCallback(argc, args, messages, &callback, &thisObject)) return;
    QFObjectBase* array = JS_NewArrayObject(0);
    const bool ran = ArrayCallEach(
        StoreOf(JS_ThisObject(self)), &callback, thisObject, messages,
        [&](int32_t i, const RValue* answer) {
            // A hole is written at its own index, so each result stays at the index of its source
            // element.
            if (answer == nullptr) {
                const RValue hole = RValue_OfKind(VALUE_UNSET);
                JS_ArrayElementWrite(JS_ArrayElements(array), i, &hole);
            } else {
                JS_ArrayPutByName(array, answer, ArrayIndexName(i).text);
            }
            return true;
        });
    // After a throw the partly filled array is not handed out and `result` keeps its old value.
    if (ran) ArraySetResult(result, ArrayObjectValue(array));
}

void JS_Array_prototype_filter(RValue& result, CInstance* self, CInstance*, int argc,
                               RValue* args) {
    const CallbackMessages& messages = ArrayMessagesOf("filter");
    RValue callback;
    QFObjectBase* thisObject = nullptr;
    if (!ArrayTakeCallback(argc, args, messages, &callback, &thisObject)) return;
    // Kept in a variable because the visitor reads the slot again after the call. The visitor runs
    // only when the store has elements, so a null store is not read through.
    QFObjectBase* elements = StoreOf(JS_ThisObject(self));
    QFObjectBase* array = JS_NewArrayObject(0);
    QFObjectBase* kept = JS_ArrayElements(array);
    const bool ran = ArrayCallEach(
        elements, &callback, thisObject, messages, [&](int32_t i, const RValue* answer) {
            if (answer == nullptr || !JS_ToBoolean(answer)) return true;
            // The element as the call left it.
            const RValue current =
                i < elements->slotCount ? elements->slots[i] : RValue_Undefined();
            // Writing at the current count appends, so the kept elements are packed: keeping
            // indexes 1 and 3 fills 0 and 1.
            JS_ArrayElementWrite(kept, kept->slotCount, &current);
            return true;
        });
    if (ran) ArraySetResult(result, ArrayObjectValue(array));
}

void JS_Array_prototype_reduce(RValue& result, CInstance* self, CInstance*, int argc,
                               RValue* args) {
    ArrayReduce(result, self, argc, args, "reduce", 1);
}

void JS_Array_prototype_reduceRight(RValue& result, CInstance* self, CInstance*, int argc,
                                    RValue* args) {
    ArrayReduce(result, self, argc, args, "reduceRight", -1);
}

// ---- Set-up ---------------------------------------------------------------------------------

namespace {

// The methods of Array.prototype in the order they are attached: name, routine, "length".
struct ArrayMethod {
    const char* name;
    JS_NativeRoutine routine;
    // Handed to JS_NewCFunction as the method's "length"; it does not limit how many arguments the
    // routine accepts.
    double length;
};
const ArrayMethod kArrayMethods[] = {
    {"toString", JS_Array_prototype_toString, 0},
    {"toLocaleString", JS_Array_prototype_toLocaleString, 0},
    {"concat", JS_Array_prototype_concat, 1},
    {"join", JS_Array_prototype_join, 0},
    {"pop", JS_Array_prototype_pop, 0},
    {"push", JS_Array_prototype_push, 1},
    {"reverse", JS_Array_prototype_reverse, 0},
    {"shift", JS_Array_prototype_shift, 0},
    {"slice", JS_Array_prototype_slice, 2},
    {"sort", JS_Array_prototype_sort, 1},
    {"splice", JS_Array_prototype_splice, 2},
    {"unshift", JS_Array_prototype_unshift, 1},
    {"indexOf", JS_Array_prototype_indexOf, 1},
    {"lastIndexOf", JS_Array_prototype_lastIndexOf, 1},
    {"every", JS_Array_prototype_every, 1},
    {"some", JS_Array_prototype_some, 1},
    {"forEach", JS_Array_prototype_forEach, 1},
    {"map", JS_Array_prototype_map, 1},
    {"filter", JS_Array_prototype_filter, 1},
    {"reduce", JS_Array_prototype_reduce, 1},
    {"reduceRight", JS_Array_prototype_reduceRight, 1},
};

} // namespace

// Adds the methods alone and creates no prototype, so it needs an object that is already set up,
// as JS_InitArray does before calling it.
void JS_Array_AttachPrototypeMethods(QFObjectBase* prototype) {
    for (const ArrayMethod& m : kArrayMethods)
        prototype->AddObject(m.name, JS_NewCFunction(m.routine, m.length, false),
                             JS_ATTRIBUTES_BUILTIN);
}

void JS_InitArray() {
    QFObjectBase* prototype = JS_NewObjectRaw();
    prototype->AddString("[[Class]]", "[[Array]]", 0);
    prototype->AddBool("[[Extensible]]", true, 0);
    JS_Array_AttachPrototypeMethods(prototype);
    JS_Standard.arrayPrototype = prototype;

    QFObjectBase* constructor = JS_NewCFunction(JS_Array_construct, 0, false);
    constructor->AddObject("isArray", JS_NewCFunction(JS_Array_isArray, 0, false), 0);
    // The same routine serves a plain call and construction, so Array(...) and new Array(...)
    // reach the same code.
    constructor->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_Array_construct), 0);
    // The prototype refers to the constructor and, through the slot set below, the constructor
    // refers back to the prototype.
    prototype->AddObject("constructor", constructor, 0);
    // Slot 0 is reached by position and not by name, so this depends on the layout that
    // JS_NewCFunction gives a function object. The old value is released before the prototype
    // replaces it.
    RValue& slot = constructor->slots[0];
    RValue_Release(slot);
    slot = ArrayObjectValue(prototype);
    JS_Standard.arrayConstructor = constructor;
    // Without a global object the constructor is not published under a name, but it can still be
    // reached through JS_Standard.
    if (Global_Object != nullptr) Global_Object->AddObject("Array", constructor, 0);
}
