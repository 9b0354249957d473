// RegExp.prototype and the RegExp constructor: no pattern object can be made, and every
// routine is unimplemented.
#include "Code/Code_Variable.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"

#include <initializer_list>

// Reads JS_Standard.objectPrototype, so it has to run after the step that fills it; with a null
// there, the prototype is still made but inherits from nothing.
void JS_InitRegExp() {
    QFObjectBase* prototype = JS_NewObjectRaw();
    JS_Standard.regExpPrototype = prototype;
    prototype->AddString("[[Class]]", "RegExp", 0);
    if (JS_Standard.objectPrototype != nullptr)
        prototype->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);
    prototype->AddBool("[[Extensible]]", true, 0);
    for (const char* name : {"toString", "exec", "test"})
        JS_AttachMethod(prototype, name, JS_Unimplemented, 0, JS_ATTRIBUTES_BUILTIN);

    // One throwing routine serves both the plain call and, through the "[[Construct]]" added by
    // hand, `new`, so RegExp("a") and new RegExp("a") both raise the ReferenceError.
    QFObjectBase* constructor = JS_NewCFunction(JS_Unimplemented, 2, false);
    constructor->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_Unimplemented), 0);
    prototype->AddObject("constructor", constructor, 0);
    JS_SetConstructorPrototype(constructor, prototype, JS_ATTRIBUTES_BUILTIN);
    if (Global_Object != nullptr) Global_Object->AddObject("RegExp", constructor, 0);
}
