/*
 * Reads an object's own properties straight from its property list, so inherited ones are not
 * seen, and places a prototype in slot 0 of a constructor.
 */
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <cstring>

bool JS_OwnNamedProperty(QFObjectBase* object, const char* name, RValue* result) {
    *result = RValue_OfKind(VALUE_UNSET);
    if (object == nullptr || object->properties == nullptr) return false;
    RVariable* entry = object->properties->Find(name);
    if (entry == nullptr) return false;
    RValue_CopyConstruct(result, &entry->value);
    if (result->Kind() == VALUE_PTR) result->flags &= ~VALUE_FLAG_OWNED; // the object owns it
    return true;
}

bool JS_OwnClassIs(QFObjectBase* object, const char* name) {
    if (object == nullptr || object->properties == nullptr) return false;
    RVariable* entry = object->properties->Find("[[Class]]");
    if (entry == nullptr || entry->value.Kind() != VALUE_STRING) return false;
    const char* text = String_GetText(&entry->value);
    return text != nullptr && std::strcmp(text, name) == 0;
}

void JS_SetConstructorPrototype(QFObjectBase* constructor, QFObjectBase* prototype,
                                uint32_t attributes) {
    // A constructor without slots has no place for the prototype and is left as it is.
    if (constructor->slotCount < 1) return;
    RValue& slot = constructor->slots[0];
    RValue_Release(slot);
    slot = RValue_OfKind(VALUE_OBJECT);
    slot.pObj = prototype;
    slot.flags = attributes;
}
