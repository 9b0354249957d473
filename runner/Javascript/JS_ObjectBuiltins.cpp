/*
 * Implements script's Object constructor, called or used with new, its functions, and the start-up
 * routine that builds Object.prototype and ties the two together. A routine here typically checks
 * its first argument, reads or redefines own properties through the JS_* property services and
 * writes its answer into `result`. Attributes travel in the flags of an RValue, so one value
 * serves both as a property and as its descriptor between reading and defining. After raising an
 * error a routine returns early instead of carrying on. JS_InitObject must run before script can
 * reach these functions by name, since it attaches them.
 */
#include "Javascript/JS_ObjectBuiltins.h"

#include "Code/Code_Error.h"
#include "Code/Code_Variable.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Date.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Standard.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A routine of the Object table: {name, routine, "length"}.
struct ObjMethod {
    const char* name;
    JS_NativeRoutine routine;
    // Handed to JS_AttachMethod as the function's "length", the nominal parameter count: 3 for
    // defineProperty, which takes the object, a name and a descriptor.
    double length;
};

// Object.prototype's methods, in the order they are attached (each "length" 0).
const ObjMethod kObjectPrototypeMethods[] = {
    {"toString", JS_Object_prototype_toString, 0},
    {"toLocaleString", JS_Object_prototype_toLocaleString, 0},
    {"valueOf", JS_Object_prototype_valueOf, 0},
    {"hasOwnProperty", JS_Object_prototype_hasOwnProperty, 0},
    {"isPrototypeOf", JS_Object_prototype_isPrototypeOf, 0},
    {"propertyIsEnumerable", JS_Object_prototype_propertyIsEnumerable, 0},
};

// The Object constructor's functions, in the order they are attached.
const ObjMethod kObjectFunctions[] = {
    {"getPrototypeOf", JS_Object_getPrototypeOf, 1},
    {"getOwnPropertyDescriptor", JS_Object_getOwnPropertyDescriptor, 2},
    {"getOwnPropertyNames", JS_Object_getOwnPropertyNames, 1},
    {"create", JS_Object_create, 2},
    {"defineProperty", JS_Object_defineProperty, 3},
    {"defineProperties", JS_Object_defineProperties, 2},
    {"seal", JS_Object_seal, 1},
    {"freeze", JS_Object_freeze, 1},
    {"preventExtensions", JS_Object_preventExtensions, 1},
    {"isSealed", JS_Object_isSealed, 1},
    {"isFrozen", JS_Object_isFrozen, 1},
    {"isExtensible", JS_Object_isExtensible, 1},
    {"keys", JS_Object_keys, 1},
};

// The index is tested against argc because args holds nothing beyond it: with argc 1, index 1
// yields undefined. The routines here treat the returned value as borrowed from args and do not
// release it.
RValue ObjArgument(int argc, RValue* args, int index) {
    return index < argc ? args[index] : RValue_Undefined();
}

// Argument `index` as an object, or null (after TypeError "NoMessage") when it is none.
QFObjectBase* ObjRequireObject(int argc, RValue* args, int index) {
    const RValue v = ObjArgument(argc, args, index);
    // The pointer is tested along with the kind because callers dereference the returned object at
    // once. The error is raised here, so a caller that gets null just returns.
    if (v.Kind() != VALUE_OBJECT || v.pObj == nullptr) {
        JS_ThrowTypeError("NoMessage");
        return nullptr;
    }
    return v.pObj;
}

// Drops what `result` held before storing the pointer, because the plain assignment would
// otherwise lose a counted value such as a string. The fresh RValue also starts without attributes
// from an earlier value.
void ObjSetObject(RValue& result, QFObjectBase* object) {
    RValue_Release(result);
    result = RValue_OfKind(VALUE_OBJECT);
    result.pObj = object;
}

// Script booleans are kept as a real 1.0 or 0.0 under the boolean kind, which is why isExtensible
// can test `val` against 0.
void ObjSetBool(RValue& result, bool value) {
    RValue_Release(result);
    result = RValue_Bool(value ? 1.0 : 0.0);
}

// The own property list entry of an internal name, or null.
RValue* ObjOwnInternal(QFObjectBase* object, const char* name) {
    // An object that never got a property has no list at all, which counts as "not found". The
    // pointer returned otherwise leads into the list entry itself, so it is for reading at once,
    // not for keeping across changes to the object.
    if (object->properties == nullptr) return nullptr;
    RVariable* entry = object->properties->Find(name);
    return entry != nullptr ? &entry->value : nullptr;
}

// The names of O's own properties that pass `mask` (0 all, 1 enumerable only), in the
// iterator's order.
std::vector<std::string> ObjOwnNames(QFObjectBase* object, uint32_t mask) {
    // The names are copied into strings before any caller acts on them. Callers then redefine
    // properties or run conversions while looping, and neither can disturb an iterator that is
    // already finished.
    std::vector<std::string> names;
    PropertyIterator iterator;
    PropertyIterator_Init(&iterator, object, mask);
    RValue name;
    while (PropertyIterator_Next(&iterator, &name)) {
        const char* text = String_GetText(&name);
        // A name without text is kept as an empty string, since building a std::string from a null
        // pointer is undefined behaviour.
        names.emplace_back(text != nullptr ? text : "");
        RValue_Release(name);
    }
    return names;
}

// `value` is a by-value copy, so overwriting its flags leaves the caller's value alone. The final
// false asks for no throw on rejection, and the outcome is ignored because the targets here are
// newly made plain objects.
void ObjDefineField(QFObjectBase* object, const char* name, RValue value) {
    value.flags = JS_ATTRIBUTES_ASSIGNED;
    JS_DefineOwnProperty(object, name, &value, false);
}

// Gets and converts the listed properties of `props`, then defines them on `object` in that
// order; false after a throw.
bool ObjDefineFrom(QFObjectBase* object, QFObjectBase* props) {
    // Works in two passes. All descriptors are converted before the first one is defined, so a bad
    // descriptor leaves `object` untouched: with a, b and c listed and c malformed, neither a nor
    // b is added.
    std::vector<std::pair<std::string, RValue>> list;
    const auto discard = [&list]() {
        for (auto& entry : list)
            RValue_Release(entry.second);
        list.clear();
    };
    for (const std::string& name : ObjOwnNames(props, JS_ENUMERABLE)) {
        RValue value;
        // A property that reads as unset by now, for instance because an earlier getter removed
        // it, is passed over and does not count as an error.
        if (JS_Get(props, &value, name.c_str()) == VALUE_UNSET) continue;
        RValue descriptor = RValue_Undefined();
        const int status = JS_ToPropertyDescriptor(&descriptor, &value);
        // The source value is released as soon as the conversion has run, ahead of the status
        // test, so both outcomes free it.
        RValue_Release(value);
        if (status != 0) {
            RValue_Release(descriptor);
            discard();
            JS_ThrowTypeError("NoMessage");
            return false;
        }
        // The list takes over the descriptor here, and the loop must not release it any more;
        // `discard` does so on every way out from this point.
        list.emplace_back(name, descriptor);
    }
    for (auto& entry : list) {
        // Unlike the first pass, this one can stop halfway: if b is rejected among a, b and c,
        // then a stays defined and c is never tried.
        if (JS_DefineOwnProperty(object, entry.first.c_str(), &entry.second, true) ==
            JS_DEFINE_REJECTED_THROW) {
            discard();
            JS_ThrowTypeError("NoMessage");
            return false;
        }
    }
    discard();
    return true;
}

// seal (clear configurable) and freeze (clear configurable and writable).
void ObjRestrict(RValue& result, int argc, RValue* args, uint32_t clearBits) {
    QFObjectBase* object = ObjRequireObject(argc, args, 0);
    if (object == nullptr) return;
    // Mask 0 brings in the non-enumerable properties too, as these have to be locked just like the
    // visible ones.
    for (const std::string& name : ObjOwnNames(object, 0)) {
        RValue descriptor;
        JS_GetOwnProperty(object, &descriptor, name.c_str());
        // The other attribute bits stay as they were, so an enumerable property is still
        // enumerable after seal or freeze. Bits that are already clear make this a no-op.
        descriptor.flags &= ~clearBits;
        // Redefines the property with its own current value and fewer attributes, going straight
        // to the default routine. The descriptor is released before the outcome is looked at, so
        // the early return leaks nothing.
        const int outcome = JS_DefaultDefineOwnProperty(object, name.c_str(), &descriptor, true);
        RValue_Release(descriptor);
        if (outcome == JS_DEFINE_REJECTED_THROW) {
            JS_ThrowTypeError("NoMessage");
            return;
        }
    }
    // Done last, once each property has been redefined. A rejection above therefore leaves the
    // object extensible, with the properties before the rejected one already restricted.
    object->AddBool("[[Extensible]]", false, 0);
    ObjSetObject(result, object);
}

// isSealed and isFrozen: false as soon as an enumerable own property fails `open`, else
// whether O is not extensible.
void ObjTestRestricted(RValue& result, int argc, RValue* args, bool (*open)(const RValue&)) {
    QFObjectBase* object = ObjRequireObject(argc, args, 0);
    if (object == nullptr) return;
    for (const std::string& name : ObjOwnNames(object, JS_ENUMERABLE)) {
        RValue descriptor;
        JS_GetOwnProperty(object, &descriptor, name.c_str());
        // The verdict is taken before the release because `open` reads the descriptor; after that
        // both paths can leave without cleaning up.
        const bool isOpen = open(descriptor);
        RValue_Release(descriptor);
        if (isOpen) {
            ObjSetBool(result, false);
            return;
        }
    }
    // With no property left open, extensibility alone decides. An empty new object gives false for
    // both isSealed and isFrozen, and gives true for both after preventExtensions.
    ObjSetBool(result, !object->IsExtensible());
}

} // namespace

// Builds the prototype and the constructor, links them both ways and publishes them. The
// constructor is created first because the prototype's "constructor" property needs its pointer,
// and the prototype is finished before other objects are pointed at it.
void JS_InitObject() {
    // The prototype gets at least two slots, even when QFObjectBase_InstanceSlotCount reports
    // fewer: a count of 1 gives 2, a count of 5 gives 5.
    QFObjectBase* prototype =
        QFObjectBase_Alloc(std::max<int32_t>(2, QFObjectBase_InstanceSlotCount()), VALUE_UNSET);
    QFObjectBase* constructor = JS_NewCFunction(JS_Object_call, 0, false);
    JS_Roots.objectConstructor = RValue_OfKind(VALUE_OBJECT);
    JS_Roots.objectConstructor.pObj = constructor;

    prototype->AddNull("[[Prototype]]", JS_ATTRIBUTES_BUILTIN);
    prototype->AddString("[[Class]]", "Object", 0);
    // The flag has to exist as an own internal property, because JS_Object_isExtensible raises a
    // runtime error for an object that lacks it.
    prototype->AddBool("[[Extensible]]", true, 0);
    prototype->AddObject("constructor", constructor, JS_ATTRIBUTES_BUILTIN);
    for (const ObjMethod& m : kObjectPrototypeMethods)
        JS_AttachMethod(prototype, m.name, m.routine, m.length, JS_ATTRIBUTES_BUILTIN);
    // The default property operations are stored as raw pointers under internal names, hence the
    // casts. Whoever reads them back must cast to the exact same function type.
    prototype->AddPointer("[[GetOwnProperty]]", reinterpret_cast<void*>(JS_DefaultGetOwnProperty),
                          0);
    prototype->AddPointer("[[DefineOwnProperty]]",
                          reinterpret_cast<void*>(JS_DefaultDefineOwnProperty), 0);
    prototype->AddPointer("[[Delete]]", reinterpret_cast<void*>(JS_DefaultDelete), 0);

    // Function.prototype and the global object were made before Object.prototype existed.
    JS_Standard.objectPrototype = prototype;
    // Either object may not exist yet, so each is patched only when it is there; without the link
    // its inherited lookups would not reach Object.prototype.
    if (JS_Standard.functionPrototype != nullptr)
        JS_Standard.functionPrototype->AddObject("[[Prototype]]", prototype, 0);
    if (Global_Object != nullptr) Global_Object->AddObject("[[Prototype]]", prototype, 0);

    constructor->AddReal("length", 1, 0);
    for (const ObjMethod& f : kObjectFunctions)
        JS_AttachMethod(constructor, f.name, f.routine, f.length, JS_ATTRIBUTES_BUILTIN);
    // `new Object(...)` goes through this entry, while a plain call runs JS_Object_call given to
    // JS_NewCFunction above. The two treat their argument differently.
    constructor->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_Object_construct), 0);
    // Slot 0 of the constructor holds its prototype object. The old content is released before it
    // is overwritten, and the flags are set last because the fresh RValue assigned to the slot
    // would wipe them.
    RValue& slot = constructor->slots[0];
    RValue_Release(slot);
    slot = RValue_OfKind(VALUE_OBJECT);
    slot.pObj = prototype;
    slot.flags = JS_ATTRIBUTES_BUILTIN;
    if (Global_Object != nullptr) Global_Object->AddObject("Object", constructor, 0);
}

void JS_Object_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    const RValue value = ObjArgument(argc, args, 0);
    if (argc >= 1 && value.Kind() != VALUE_UNDEFINED && value.Kind() != VALUE_NULL) {
        // Only a failed conversion raises the TypeError. When the conversion itself threw, an
        // error is already under way, and raising another would replace it.
        if (JS_ToObjectForObjectCall(&result, argc, &value) == JS_CONVERT_FAILED)
            JS_ThrowTypeError("NoMessage");
        return;
    }
    JS_NewObject(result, self, other, 0, nullptr);
}

void JS_Object_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                         RValue* args) {
    const RValue value = ObjArgument(argc, args, 0);
    // Without arguments the kind is taken as undefined, which leads to the default branch and a
    // new plain object, the same as for `new Object(null)`.
    switch (argc >= 1 ? value.Kind() : VALUE_UNDEFINED) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        if (F_JS_ToObject(&result, &value) != JS_CONVERT_DONE)
            JS_ThrowTypeError("Could not convert argument to new Object");
        return;
    case VALUE_OBJECT:
        // The same object is handed back, not a copy, so `new Object(o) === o` holds.
        ObjSetObject(result, value.pObj);
        return;
    default:
        JS_NewObject(result, self, other, 0, nullptr);
        return;
    }
}

// Overwrites `*result` without releasing it, so the caller must pass an RValue that holds nothing,
// as getOwnPropertyDescriptor does. The property is only read and stays the caller's to release.
void JS_FromPropertyDescriptor(RValue* result, const RValue* property) {
    if (property->Kind() == VALUE_UNDEFINED || property->Kind() == VALUE_UNSET) {
        *result = RValue_Undefined();
        return;
    }
    QFObjectBase* descriptor = JS_NewObjectRaw();
    const uint32_t attributes = property->flags;
    if (JS_IsAccessorValue(property)) {
        // An accessor property stores a pair object whose slot 0 is the getter and slot 1 the
        // setter, matching the order of kHalves.
        QFObjectBase* pair = property->pObj;
        static const char* const kHalves[] = {"get", "set"};
        for (int32_t half = 0; half < 2; ++half) {
            RValue function = RValue_Undefined();
            // The slot count is checked first because a pair may have only one slot. A property
            // with just a getter then shows its function as "get" and undefined as "set".
            if (pair->slotCount > half && pair->slots[half].Kind() == VALUE_ACCESSOR &&
                pair->slots[half].pObj != nullptr) {
                // Inside the pair a function carries the accessor kind; it is retagged as an
                // ordinary object so that script receives a callable value.
                function = RValue_OfKind(VALUE_OBJECT);
                function.pObj = pair->slots[half].pObj;
            }
            ObjDefineField(descriptor, kHalves[half], function);
        }
    } else {
        // ObjDefineField replaces the flags on its own copy, so the attributes of the described
        // property do not leak into the "value" field. They appear as booleans instead: a property
        // with just the enumerable bit gives writable false, enumerable true, configurable false.
        ObjDefineField(descriptor, "value", *property);
        ObjDefineField(descriptor, "writable", RValue_Bool((attributes & JS_WRITABLE) ? 1.0 : 0.0));
    }
    ObjDefineField(descriptor, "enumerable", RValue_Bool((attributes & JS_ENUMERABLE) ? 1.0 : 0.0));
    ObjDefineField(descriptor, "configurable",
                   RValue_Bool((attributes & JS_CONFIGURABLE) ? 1.0 : 0.0));
    *result = RValue_OfKind(VALUE_OBJECT);
    result->pObj = descriptor;
}

void JS_Object_getPrototypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = ObjRequireObject(argc, args, 0);
    if (object == nullptr) return;
    RValue_Release(result);
    // An object without its own "[[Prototype]]" has none: null.
    const RValue* prototype = ObjOwnInternal(object, "[[Prototype]]");
    if (prototype == nullptr) {
        result = RValue_OfKind(VALUE_NULL);
        return;
    }
    RValue_CopyConstruct(&result, prototype);
    // Clears the attributes that belong to the "[[Prototype]]" entry, as the returned value is no
    // longer a property.
    result.flags = 0;
}

void JS_Object_getOwnPropertyDescriptor(RValue& result, CInstance*, CInstance*, int argc,
                                        RValue* args) {
    QFObjectBase* object = ObjRequireObject(argc, args, 0);
    if (object == nullptr) return;
    const RValue key = ObjArgument(argc, args, 1);
    RValue name;
    const int status = JS_ToString(&name, &key);
    // A throw during the conversion, for example from a script toString, has already been raised,
    // so only the plain failure below gets a TypeError of its own.
    if (status == JS_CONVERT_THROWN) return;
    if (status == JS_CONVERT_FAILED) {
        JS_ThrowTypeError("Could not convert property name to a string");
        return;
    }
    const char* text = String_GetText(&name);
    // `text` points into `name`, so `name` may be released only once the lookup is over. A refused
    // name ends the call here without touching `result`.
    if (!JS_AllowedName("Object.getOwnPropertyDescriptor", text)) {
        RValue_Release(name);
        return;
    }
    RValue property;
    JS_GetOwnProperty(object, &property, text != nullptr ? text : "");
    RValue_Release(name);
    RValue descriptor;
    // The descriptor object is complete before `property` is released and before `result` is
    // replaced, because it is built from the one and must not depend on the other. A missing
    // property arrives as unset and comes out as undefined.
    JS_FromPropertyDescriptor(&descriptor, &property);
    RValue_Release(property);
    RValue_Release(result);
    result = descriptor;
}

namespace {

// getOwnPropertyNames (mask 0) and keys (mask 1): an array of the names, each element with
// attributes 7.
void ObjNamesArray(RValue& result, int argc, RValue* args, uint32_t mask) {
    QFObjectBase* object = ObjRequireObject(argc, args, 0);
    if (object == nullptr) return;
    const std::vector<std::string> names = ObjOwnNames(object, mask);
    QFObjectBase* array = JS_NewArrayObject(static_cast<int64_t>(names.size()));
    QFObjectBase* elements = JS_ArrayElements(array);
    // The loop also stops when the array has no element storage. Names a and b become elements 0
    // and 1, in the order ObjOwnNames gave them.
    for (size_t i = 0; i < names.size() && elements != nullptr; ++i) {
        RValue name;
        String_MakeValue(&name, names[i].c_str());
        JS_ArrayElementWrite(elements, static_cast<int64_t>(i), &name);
        RValue_Release(name);
        // Set after the write, directly on the slot that was just filled, because the name written
        // carries no attributes.
        elements->slots[i].flags = JS_ATTRIBUTES_ASSIGNED;
    }
    ObjSetObject(result, array);
}

} // namespace

void JS_Object_getOwnPropertyNames(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ObjNamesArray(result, argc, args, 0);
}

void JS_Object_keys(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ObjNamesArray(result, argc, args, JS_ENUMERABLE);
}

void JS_Object_create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const RValue prototype = ObjArgument(argc, args, 0);
    const bool isObject = prototype.Kind() == VALUE_OBJECT;
    // null is a valid prototype here, unlike for the other functions, so ObjRequireObject cannot
    // be used. `Object.create(null)` passes, `Object.create(5)` and `Object.create()` throw.
    if (argc < 1 || (!isObject && prototype.Kind() != VALUE_NULL)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    QFObjectBase* object = JS_NewObjectRaw();
    object->AddObject("[[Prototype]]", isObject ? prototype.pObj : nullptr, 0);
    // `result` receives the object before its properties are applied, so after a later throw it
    // still refers to the object, possibly with only some of them defined.
    ObjSetObject(result, object);
    // Only an absent second argument skips the properties. An explicit undefined counts towards
    // argc and goes through the conversion below, which decides its fate.
    if (argc < 2) return;
    RValue props = RValue_Undefined();
    if (JS_ToObjectForDefineProperties(&props, &args[1]) != JS_CONVERT_DONE ||
        props.Kind() != VALUE_OBJECT || props.pObj == nullptr) {
        RValue_Release(props);
        JS_ThrowTypeError("NoMessage");
        return;
    }
    // The returned flag can be dropped: on failure the error is already raised, and `result` was
    // set beforehand.
    ObjDefineFrom(object, props.pObj);
    RValue_Release(props);
}

void JS_Object_defineProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = ObjRequireObject(argc, args, 0);
    if (object == nullptr) return;
    const RValue key = ObjArgument(argc, args, 1);
    const RValue attributes = ObjArgument(argc, args, 2);
    RValue name;
    // The name is converted before the descriptor. Both steps may run script, so swapping them
    // would change which error or side effect comes first.
    const int status = JS_ToString(&name, &key);
    if (status == JS_CONVERT_THROWN) return;
    if (status == JS_CONVERT_FAILED) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const char* text = String_GetText(&name);
    if (!JS_AllowedName("Object.defineProperty", text)) {
        RValue_Release(name);
        return;
    }
    RValue descriptor = RValue_Undefined();
    if (JS_ToPropertyDescriptor(&descriptor, &attributes) != 0) {
        RValue_Release(descriptor);
        RValue_Release(name);
        JS_ThrowTypeError("NoMessage");
        return;
    }
    // The true asks for a rejection to be reported as JS_DEFINE_REJECTED_THROW; the TypeError
    // itself is raised below, after both temporaries are released.
    const int outcome =
        JS_DefineOwnProperty(object, text != nullptr ? text : "", &descriptor, true);
    RValue_Release(descriptor);
    RValue_Release(name);
    if (outcome == JS_DEFINE_REJECTED_THROW) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    ObjSetObject(result, object);
}

void JS_Object_defineProperties(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = ObjRequireObject(argc, args, 0);
    if (object == nullptr) return;
    const RValue source = ObjArgument(argc, args, 1);
    RValue props = RValue_Undefined();
    if (JS_ToObjectForDefineProperties(&props, &source) != JS_CONVERT_DONE ||
        props.Kind() != VALUE_OBJECT || props.pObj == nullptr) {
        RValue_Release(props);
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const bool defined = ObjDefineFrom(object, props.pObj);
    RValue_Release(props);
    // O is returned only when every definition went through. Otherwise `result` stays as it was,
    // in contrast to create.
    if (defined) ObjSetObject(result, object);
}

void JS_Object_seal(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ObjRestrict(result, argc, args, JS_CONFIGURABLE);
}

void JS_Object_freeze(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ObjRestrict(result, argc, args, JS_CONFIGURABLE | JS_WRITABLE);
}

// Stops new properties only; the existing ones keep their attributes and can still be changed or
// deleted as these permit, which is the difference from seal.
void JS_Object_preventExtensions(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = ObjRequireObject(argc, args, 0);
    if (object == nullptr) return;
    object->AddBool("[[Extensible]]", false, 0);
    ObjSetObject(result, object);
}

void JS_Object_isSealed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ObjTestRestricted(result, argc, args,
                      [](const RValue& d) { return (d.flags & JS_CONFIGURABLE) != 0; });
}

// The writable bit counts for data properties alone, since an accessor has no value to write. An
// accessor that is not configurable is therefore frozen whatever its writable bit says.
void JS_Object_isFrozen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ObjTestRestricted(result, argc, args, [](const RValue& d) {
        return (JS_IsDataValue(&d) && (d.flags & JS_WRITABLE) != 0) ||
               (d.flags & JS_CONFIGURABLE) != 0;
    });
}

void JS_Object_isExtensible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QFObjectBase* object = ObjRequireObject(argc, args, 0);
    if (object == nullptr) return;
    const RValue* extensible = ObjOwnInternal(object, "[[Extensible]]");
    // The internal flag is expected on every object, so its absence is reported as a runtime
    // error, not as a script TypeError, and `result` is left alone.
    if (extensible == nullptr) {
        Runtime_Error("Object is missing [[Extensible]] this should not happen");
        return;
    }
    ObjSetBool(result, extensible->val != 0);
}
