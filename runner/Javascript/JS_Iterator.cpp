/*
 * Lists an object's properties through a small state machine and builds for-in loops and JSON text
 * on it. PropertyIterator_RawNext moves through the stages and yields each stored entry;
 * PropertyIterator_Next filters those entries and, when asked, restarts the same iterator on the
 * next prototype. A for-in loop creates an iterator, asks for names until it gets undefined, then
 * deletes it. The for-in hooks share g_liveIterators, which decides whether a script's iterator
 * value may be used and which objects the collector must keep. JSON.stringify walks with a local
 * iterator that never enters that set.
 */
#include "Javascript/JS_Iterator.h"

#include "Code/Code_Error.h"
#include "Code/Code_Variable.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_DSJson.h"
#include "Variable/Variable_List.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

// The elements object of an array or Arguments object when it has at least one slot.
QFObjectBase* WalkElements(const QFObjectBase* object) {
    // Slot 1 holds the elements object, so fewer than two slots means there are none. An empty
    // elements object also gives null, which ends the elements stage at once.
    if (object->slotCount < 2 || object->slots == nullptr) return nullptr;
    const RValue& slot = object->slots[1];
    if (slot.Kind() != VALUE_OBJECT || slot.pObj == nullptr || slot.pObj->slotCount < 1)
        return nullptr;
    return slot.pObj;
}

bool IsInternalName(const RValue& name) {
    return name.Kind() == VALUE_STRING && Object_IsInternalName(String_GetText(&name));
}

// Starts the walk of `object`'s own properties in `it`, keeping its filters.
void WalkOwnOf(PropertyIterator* it, QFObjectBase* object) {
    it->object = object;
    // An object without slots can have no elements either, so its walk goes straight to the named
    // properties. The index starts at 2 because slots 0 and 1 are not listed as variables.
    it->stage = object->slotCount > 0 ? 0 : 2;
    it->index = 2;
    it->cursor = VariableIterator{nullptr, -1, CVariableList::kBucketCount, object->properties};
    // The node is fetched one step ahead: it->node is the property to return next. Removing that
    // property between two calls would leave the pointer stale.
    it->node = object->properties != nullptr ? VariableIterator_Next(&it->cursor) : nullptr;
}

} // namespace

void PropertyIterator_Init(PropertyIterator* it, QFObjectBase* object, uint32_t mask) {
    // Init resets both options, so a caller sets walkPrototypes or includeInternal after this
    // call, not before.
    it->mask = mask;
    it->walkPrototypes = false;
    it->includeInternal = false;
    it->firstObject = nullptr;
    WalkOwnOf(it, object);
}

bool PropertyIterator_RawNext(PropertyIterator* it, RValue* name, RValue* value) {
    QFObjectBase* object = it->object;
    for (;;) {
        switch (it->stage) {
        case 0:
            // With 5 slots this yields slots 2, 3 and 4. With 2 slots it yields nothing and moves
            // on to the elements; with 1 slot it moves to the named properties.
            if (it->index < object->slotCount) {
                const int32_t slot = it->index++;
                String_MakeValue(name, Code_Variable_GetName(nullptr, VARIABLE_SCOPE_INSTANCE,
                                                             slot + VARIABLE_USER_BASE));
                *value = object->slots[slot];
                return true;
            }
            it->stage = object->slotCount >= 2 ? 1 : 2;
            it->index = 0;
            continue;
        case 1: {
            QFObjectBase* elements = WalkElements(object);
            // The count is read again at each step, so elements appended during the walk are still
            // reached.
            if (elements == nullptr || it->index >= elements->slotCount) {
                it->stage = 2;
                continue;
            }
            const int32_t index = it->index++;
            // A 32-bit index takes at most 11 characters with its sign, so 16 bytes hold it and
            // the terminator.
            char digits[16];
            std::snprintf(digits, sizeof(digits), "%d", index);
            String_MakeValue(name, digits);
            *value = elements->slots[index];
            return true;
        }
        case 2: {
            RVariable* node = it->node;
            if (node == nullptr) {
                it->stage = 3;
                continue;
            }
            // Moving on before the key is converted leaves the iterator ready for the next call,
            // whichever way the name is made.
            it->node = VariableIterator_Next(&it->cursor);
            if (node->key.Kind() == VALUE_STRING) {
                RValue_CopyConstruct(name, &node->key);
            } else if (JS_ToString(name, &node->key) != JS_CONVERT_DONE) {
                // A key with no text (an object without a primitive value) names nothing.
                *name = RValue_Undefined();
                String_MakeValue(name, "");
            }
            *value = node->value;
            return true;
        }
        default:
            return false;
        }
    }
}

bool PropertyIterator_Next(PropertyIterator* it, RValue* name) {
    // The prototypes are walked one after another by the same iterator (a chain of any length
    // takes no nested calls), each with the object it started from as the first object.
    for (;;) {
        while (it->stage != 3) {
            RValue candidate;
            RValue value;
            // RawNext returns false only at stage 3, so this break leads to the prototype step
            // below.
            if (!PropertyIterator_RawNext(it, &candidate, &value)) break;
            // An unset value is dropped even when the mask is 0, while a value that is undefined
            // can still be listed.
            bool skip = (!it->includeInternal && IsInternalName(candidate)) ||
                        (it->mask != 0 && (value.flags & it->mask) == 0) ||
                        value.Kind() == VALUE_UNSET;
            // The name is looked up from the starting object and from this prototype. If the
            // starting object answers x with 1 and the prototype with 2, the values differ, so a
            // nearer object hides the prototype's x and it is skipped.
            if (!skip && it->firstObject != nullptr) {
                const char* text = String_GetText(&candidate);
                if (text == nullptr) text = "";
                RValue nearest;
                RValue here;
                JS_GetProperty(it->firstObject, &nearest, text);
                JS_GetProperty(it->object, &here, text);
                skip = nearest.Kind() != here.Kind() || nearest.v64 != here.v64;
                RValue_Release(nearest);
                RValue_Release(here);
            }
            if (!skip) {
                *name = candidate;
                return true;
            }
            // The text used in the lookups points into candidate, so it is released only after
            // them. The value is a view and is not released.
            RValue_Release(candidate);
        }
        if (!it->walkPrototypes) return false;
        RValue proto;
        JS_GetProperty(it->object, &proto, "[[Prototype]]");
        const bool has = proto.Kind() == VALUE_OBJECT && proto.pObj != nullptr;
        // The pointer is copied out first because the release leaves proto undefined.
        QFObjectBase* prototype = has ? proto.pObj : nullptr;
        RValue_Release(proto);
        if (!has) {
            // Exhausted for good: a later call must not start over.
            it->walkPrototypes = false;
            return false;
        }
        // Set on the first step up only. In a chain a, b, c it is still a while c is walked, so
        // names in both a and b can hide those of c.
        if (it->firstObject == nullptr) it->firstObject = it->object;
        WalkOwnOf(it, prototype);
    }
}

namespace {

constexpr const char* kForInImbalance =
    "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";

// The iterators the for-in hook made and "@@ForInIteratorDelete@@" has not freed.
std::unordered_set<PropertyIterator*> g_liveIterators;

// The live iterator an argument holds, or null (after the imbalance error) when it holds none.
PropertyIterator* LiveIterator(int argc, RValue* args) {
    if (argc >= 1 && args[0].Kind() == VALUE_ITERATOR) {
        auto* it = static_cast<PropertyIterator*>(args[0].ptr);
        // The pointer is only compared with the set here, never followed, so a value whose
        // iterator was already deleted can be tested.
        if (g_liveIterators.count(it) != 0) return it;
    }
    Runtime_Error("%s", kForInImbalance);
    // Callers must test for null and stop, in case the error call returns.
    return nullptr;
}

} // namespace

void JS_MarkForInIterators(uint8_t* marks, int32_t length) {
    for (PropertyIterator* it : g_liveIterators) {
        if (it->object != nullptr) QFObjectBase_Mark(it->object, marks, length);
        // Once the walk has moved to a prototype, object no longer names the starting object, yet
        // the shadow test still reads it, so both are marked.
        if (it->firstObject != nullptr) QFObjectBase_Mark(it->firstObject, marks, length);
    }
}

void JS_FreeForInIterators() {
    for (PropertyIterator* it : g_liveIterators)
        delete it;
    g_liveIterators.clear();
}

void JS_Hook_ForInIterator(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const RValue subject = argc >= 1 ? args[0] : RValue_Undefined();
    if (subject.Kind() == VALUE_UNDEFINED || subject.Kind() == VALUE_NULL) {
        // No iterator is made here. The script must see the undefined result and skip the loop,
        // because asking for a next name with it raises the imbalance error; deleting it does
        // nothing.
        RValue_Release(result);
        return;
    }
    RValue object = RValue_Undefined();
    if (F_JS_ToObject(&object, &subject) != 0 || object.Kind() != VALUE_OBJECT ||
        object.pObj == nullptr) {
        RValue_Release(object);
        JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
        return;
    }
    auto* it = new PropertyIterator;
    PropertyIterator_Init(it, object.pObj, JS_ENUMERABLE);
    it->walkPrototypes = true;
    // The iterator joins the set before the local value is released, so the collector can already
    // find an object that F_JS_ToObject made for a primitive.
    g_liveIterators.insert(it);
    RValue_Release(object);
    RValue_Release(result);
    result = RValue_OfKind(VALUE_ITERATOR);
    result.ptr = it;
}

void JS_Hook_ForInIteratorGetNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Release(result);
    PropertyIterator* it = LiveIterator(argc, args);
    if (it == nullptr) return;
    RValue name;
    // The name passes to the result with its ownership, so it is not released here. At the end the
    // result stays undefined, which tells the loop to stop.
    if (PropertyIterator_Next(it, &name)) result = name;
}

void JS_Hook_ForInIteratorDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1 || args[0].Kind() == VALUE_UNDEFINED) return;
    PropertyIterator* it = LiveIterator(argc, args);
    if (it == nullptr) return;
    g_liveIterators.erase(it);
    delete it;
    // Clearing the caller's value makes a second delete through it return at the first test
    // instead of raising the imbalance error.
    args[0] = RValue_Undefined();
}

void JS_JSON_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Release(result);
    if (argc < 1) return;
    char* text = nullptr;
    if (args[0].Kind() == VALUE_OBJECT && args[0].pObj != nullptr) {
        // Each property is read once (a getter runs once), then the text is measured and
        // written from the values read.
        QFObjectBase* object = args[0].pObj;
        std::vector<RValue> values;
        std::vector<JsonMember> members;
        PropertyIterator it;
        // Prototype walking stays off after Init, so only own properties are written.
        PropertyIterator_Init(&it, object, JS_ENUMERABLE);
        RValue name;
        while (PropertyIterator_Next(&it, &name)) {
            const char* key = String_GetText(&name);
            if (key == nullptr) key = "";
            values.emplace_back();
            JS_GetProperty(object, &values.back(), key);
            members.push_back({key, nullptr});
            RValue_Release(name);
        }
        // The value pointers are filled in only now, because each emplace_back above may move the
        // whole vector and leave earlier pointers dangling.
        for (size_t i = 0; i < members.size(); ++i)
            members[i].value = &values[i];
        text = JSON_WriteObject(members, JsonLayout::JsonC, "JSON.stringify");
        for (RValue& value : values)
            RValue_Release(value);
    } else {
        text = JSON_WriteValue(&args[0], JsonLayout::JsonC, "JSON.stringify");
    }
    // The result was released at the top, so a refused text leaves it undefined.
    if (text == nullptr) return;
    String_MakeValue(&result, text);
    MemoryManager::Free(text);
}
