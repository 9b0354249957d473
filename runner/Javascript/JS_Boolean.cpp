// Boolean.prototype and the Boolean constructor.
#include "Code/Code_Variable.h"
#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Date.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"

namespace {

// The own-class test looks at the object itself, not its prototype chain. The prototype that
// JS_InitBoolean builds passes it too and gives "false". On a wrong class, result keeps its old
// content and the TypeError is left pending.
void BoolToString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QFObjectBase* object = JS_ThisObject(self);
    if (!JS_OwnClassIs(object, "Boolean")) {
        JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
        return;
    }
    RValue primitive;
    // Stays the answer when the object has the class but no own "[[PrimitiveValue]]".
    const char* text = "unknown-bool";
    if (JS_OwnNamedProperty(object, "[[PrimitiveValue]]", &primitive))
        text = primitive.val != 0 ? "true" : "false";
    RValue_Release(primitive);
    RValue_Release(result);
    String_MakeValue(&result, text);
}

void BoolValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QFObjectBase* object = JS_ThisObject(self);
    if (!JS_OwnClassIs(object, "Boolean")) {
        JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
        return;
    }
    RValue primitive;
    // Without the property, result is left as the caller passed it, and nothing is thrown.
    if (!JS_OwnNamedProperty(object, "[[PrimitiveValue]]", &primitive)) return;
    const bool value = primitive.v64 != 0; // any bit of the payload
    RValue_Release(primitive);
    RValue_Release(result);
    result = RValue_Bool(value ? 1.0 : 0.0);
}

} // namespace

void JS_InitBoolean() {
    QFObjectBase* prototype = JS_NewObjectRaw();
    // JS_Boolean_construct reads this pointer for each new object; a Boolean made while it is
    // still null gets a null "[[Prototype]]".
    JS_Standard.booleanPrototype = prototype;
    prototype->AddString("[[Class]]", "Boolean", 0);
    // The object prototype has to be set up before this runs, or Boolean.prototype gets no
    // "[[Prototype]]" entry.
    if (JS_Standard.objectPrototype != nullptr)
        prototype->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);
    prototype->AddBool("[[Extensible]]", true, 0);
    prototype->AddBool("[[PrimitiveValue]]", false, 0);
    JS_AttachMethod(prototype, "toString", BoolToString, 0, 0);
    JS_AttachMethod(prototype, "valueOf", BoolValueOf, 0, 0);

    QFObjectBase* constructor = JS_NewCFunction(JS_Boolean_call, 0, false);
    // A plain call runs JS_Boolean_call, while this separate entry holds the routine that builds
    // an object.
    constructor->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_Boolean_construct), 0);
    prototype->AddObject("constructor", constructor, 0);
    JS_SetConstructorPrototype(constructor, prototype, JS_ATTRIBUTES_BUILTIN);
    if (Global_Object != nullptr) Global_Object->AddObject("Boolean", constructor, 0);
}
