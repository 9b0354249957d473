// The seven error kinds: their prototypes, each with its own "toString", and constructors.
#include "Code/Code_Variable.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"

#include <string>

namespace {

// Get (this, name) converted by ToString (an absent property reads as undefined). False
// when the routine must stop.
bool ErrorField(QFObjectBase* object, const char* name, std::string* out) {
    RValue value;
    JS_Get(object, &value, name);
    if (value.Kind() == VALUE_UNSET) value = RValue_Undefined();
    RValue text;
    const int status = JS_ToString(&text, &value);
    RValue_Release(value);
    // JS_CONVERT_FAILED means the conversion gave no text and threw nothing, so the TypeError is
    // raised here. After any other failure an exception has already been thrown, and a second
    // throw would replace its value.
    if (status != JS_CONVERT_DONE) {
        RValue_Release(text);
        if (status == JS_CONVERT_FAILED) JS_ThrowTypeError("NoMessage");
        return false;
    }
    // The text belongs to the value, so it is copied into out before the release.
    const char* bytes = String_GetText(&text);
    *out = bytes != nullptr ? bytes : "";
    RValue_Release(text);
    return true;
}

void ErrorToString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    QFObjectBase* object = JS_ThisObject(self);
    // The class must be the object's own: error objects and the seven prototypes carry "[[Class]]"
    // themselves, while an object that merely inherits from one of them is refused.
    if (!JS_OwnClassIs(object, "Error")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    std::string name;
    std::string message;
    // A failed name leaves the message unread, and result stays untouched until both texts are
    // there.
    if (!ErrorField(object, "name", &name) || !ErrorField(object, "message", &message)) return;
    std::string text;
    // With "TypeError" and "NoMessage" the text is "TypeError: NoMessage"; when one part is empty
    // the other stands alone, without the colon.
    if (name.empty())
        text = message;
    else if (message.empty())
        text = name;
    else
        text = name + ": " + message;
    RValue_Release(result);
    String_MakeValue(&result, text.c_str());
}

// One error kind: its prototype (kept in `reference`) under `parent` (Object.prototype when
// null) and its constructor, which is returned.
QFObjectBase* ErrorInitKind(const char* name, JS_NativeRoutine construct, QFObjectBase** reference,
                            QFObjectBase* parent) {
    QFObjectBase* prototype = JS_NewObjectRaw();
    *reference = prototype;
    prototype->AddString("[[Class]]", "Error", 0);
    // Without an object prototype the link is left out, so the standard object prototype has to
    // exist before the errors are set up.
    QFObjectBase* above = parent != nullptr ? parent : JS_Standard.objectPrototype;
    if (above != nullptr) prototype->AddObject("[[Prototype]]", above, 0);
    prototype->AddBool("[[Extensible]]", true, 0);
    prototype->AddString("name", name, 0);
    prototype->AddString("message", "", 0);
    JS_AttachMethod(prototype, "toString", ErrorToString, 0, 0);

    QFObjectBase* constructor = JS_NewCFunction(construct, 0, false);
    // JS_Hook_new finds the routine through this property and casts the pointer back before
    // calling it.
    constructor->AddPointer("[[Construct]]", reinterpret_cast<void*>(construct), 0);
    prototype->AddObject("constructor", constructor, 0);
    JS_SetConstructorPrototype(constructor, prototype, JS_ATTRIBUTES_BUILTIN);
    return constructor;
}

} // namespace

void JS_InitErrors() {
    struct Kind {
        const char* name;
        JS_NativeRoutine construct;
        QFObjectBase** reference;
    };
    const Kind kinds[] = {
        {"Error", JS_Error_construct, &JS_Standard.errorPrototype},
        {"EvalError", JS_EvalError_construct, &JS_Standard.evalErrorPrototype},
        {"RangeError", JS_RangeError_construct, &JS_Standard.rangeErrorPrototype},
        {"ReferenceError", JS_ReferenceError_construct, &JS_Standard.referenceErrorPrototype},
        {"SyntaxError", JS_SyntaxError_construct, &JS_Standard.syntaxErrorPrototype},
        {"TypeError", JS_TypeError_construct, &JS_Standard.typeErrorPrototype},
        {"URIError", JS_URIError_construct, &JS_Standard.uriErrorPrototype},
    };
    QFObjectBase* constructors[7];
    // "Error" has to be the first entry: its pass fills JS_Standard.errorPrototype, which the
    // later passes read as their parent.
    for (int i = 0; i < 7; ++i)
        constructors[i] = ErrorInitKind(kinds[i].name, kinds[i].construct, kinds[i].reference,
                                        i == 0 ? nullptr : JS_Standard.errorPrototype);
    // Without a global object the prototypes are still in place for errors thrown by native code;
    // only the constructor names go unpublished.
    if (Global_Object == nullptr) return;
    for (int i = 0; i < 7; ++i)
        Global_Object->AddObject(kinds[i].name, constructors[i], 0);
}
