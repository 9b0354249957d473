#include "Javascript/JS_Standard.h"

#include "Code/Code_Constant.h"
#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Global.h"
#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Operators.h"
#include "Javascript/JS_Text.h"
#include "Object/Object_ScriptBase.h"

#include <cstring>
#include <limits>

JS_StandardRoots JS_Roots;

namespace {

// The routine of Function.prototype itself and of the Function constructor: the result stays
// as the caller set it up (no function is made from text).
void StandardLeaveResult(RValue&, CInstance*, CInstance*, int, RValue*) {}

// Function.prototype called as a function: undefined.
void StandardReturnUndefined(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_Release(result);
    result = RValue_Undefined();
}

// A method of a standard object: {name, routine, "length"}.
struct StandardMethod {
    const char* name;
    JS_NativeRoutine routine;
    double length;
};

// Function.prototype's methods, in the order they are attached.
const StandardMethod kFunctionPrototypeMethods[] = {
    {"toString", JS_Function_prototype_toString, 0},
    {"apply", JS_Function_prototype_apply, 1},
    {"call", JS_Function_prototype_call, 1},
    {"bind", JS_Unimplemented, 0},
};

// The global object's functions, in the order they are attached (each "length" 0).
const StandardMethod kGlobalFunctions[] = {
    {"isNaN", JS_Global_isNaN, 0},       {"isFinite", JS_Global_isFinite, 0},
    {"parseInt", JS_Global_parseInt, 0}, {"parseFloat", JS_Global_parseFloat, 0},
    {"decodeURI", JS_Unimplemented, 0},  {"decodeURIComponent", JS_Unimplemented, 0},
    {"encodeURI", JS_Unimplemented, 0},  {"encodeURIComponent", JS_Unimplemented, 0},
};

void StandardSetInternals(QFObjectBase* object) {
    if (JS_Standard.objectPrototype != nullptr)
        object->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);
    object->AddString("[[Class]]", "Object", 0);
    object->AddBool("[[Extensible]]", true, 0);
    object->AddPointer("[[GetOwnProperty]]", reinterpret_cast<void*>(JS_DefaultGetOwnProperty), 0);
    object->AddPointer("[[Delete]]", reinterpret_cast<void*>(JS_DefaultDelete), 0);
    object->AddPointer("[[DefineOwnProperty]]",
                       reinterpret_cast<void*>(JS_DefaultDefineOwnProperty), 0);
}

// The `vt` object: every registered built-in as a function object, every named constant but
// "global", and the global built-in variables as accessor pairs; all enumerable only.
QFObjectBase* StandardMakeVt() {
    QFObjectBase* vt = JS_NewObjectRaw();
    const int functions = Function_Count();
    for (int i = 0; i < functions; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        if (name == nullptr) continue;
        vt->AddObject(name, JS_NewCFunction(routine, argCount, false), JS_ENUMERABLE);
    }
    const int32_t constants = Constant_Count();
    for (int32_t i = 0; i < constants; ++i) {
        const char* name = Constant_GetName(i);
        const RValue* value = Constant_GetValue(i);
        if (name == nullptr || value == nullptr || std::strcmp(name, "global") == 0 ||
            Object_IsInternalName(name))
            continue;
        vt->AddValue(name, value, JS_ENUMERABLE);
    }
    for (int32_t i = 0; i < BuiltinVariable_Count; ++i) {
        const BuiltinVariableEntry& entry = BuiltinVariableTable[i];
        if (entry.name == nullptr || !Variable_IsGlobalBuiltin(entry.name)) continue;
        vt->AddObject(entry.name, JS_NewAccessor(entry.getter, entry.setter), JS_ENUMERABLE);
    }
    return vt;
}

} // namespace

void JS_AttachMethod(QFObjectBase* target, const char* name, JS_NativeRoutine routine,
                     double length, uint32_t attributes) {
    target->AddObject(name, JS_NewCFunction(routine, length, false), attributes);
}

void JS_InitFunction() {
    QFObjectBase* prototype = JS_NewObjectRaw();
    JS_Standard.functionPrototype = prototype;
    prototype->AddString("[[Class]]", "[[Function]]", 0);
    prototype->AddBool("[[Extensible]]", true, 0);
    for (const StandardMethod& m : kFunctionPrototypeMethods)
        JS_AttachMethod(prototype, m.name, m.routine, m.length, JS_ATTRIBUTES_BUILTIN);
    prototype->AddPointer("[[Call_Cpp]]", reinterpret_cast<void*>(StandardReturnUndefined), 0);
    prototype->AddReal("length", 0, 0);

    QFObjectBase* constructor = JS_NewCFunction(StandardLeaveResult, 0, false);
    constructor->AddPointer("[[Construct]]", reinterpret_cast<void*>(StandardLeaveResult), 0);
    prototype->AddObject("constructor", constructor, 0);
    RValue& slot = constructor->slots[0];
    RValue_Release(slot);
    slot = RValue_OfKind(VALUE_OBJECT);
    slot.pObj = prototype;
    slot.flags = JS_ATTRIBUTES_BUILTIN;
    Global_Object->AddObject("Function", constructor, 0);
}

void JS_InitGlobalObject() {
    QFObjectBase* global = Global_Object;
    JS_Roots.undefinedValue = RValue_Undefined();
    JS_Roots.nanValue = RValue_Real(JS_NaN());
    JS_Roots.infinityValue = RValue_Real(std::numeric_limits<double>::infinity());
    global->AddValue("undefined", &JS_Roots.undefinedValue, 0);
    global->AddValue("NaN", &JS_Roots.nanValue, 0);
    global->AddValue("Infinity", &JS_Roots.infinityValue, 0);
    for (const StandardMethod& f : kGlobalFunctions)
        JS_AttachMethod(global, f.name, f.routine, f.length, JS_ATTRIBUTES_BUILTIN);
    StandardSetInternals(global);

    QFObjectBase* vt = StandardMakeVt();
    JS_Roots.vt = vt;
    global->AddObject("vt", vt, JS_ENUMERABLE);
    global->AddObject("global", global, JS_ENUMERABLE);
    // Names not found on the global object are looked up on `vt`.
    QFObjectBase* scope = VM_ScopeHead != nullptr ? VM_ScopeHead : global;
    scope->outerScope = vt;
    vt->outerScope = nullptr;
}

void JS_InitStandardObjects() {
    if (Global_Object == nullptr) return;
    JS_ForgetStandardObjects();
    JS_InitFunction();
    JS_InitGlobalObject();
    JS_InitObject();
    JS_InitArray();
    JS_InitString();
    JS_InitMath();
    JS_InitBoolean();
    JS_InitErrors();
    JS_InitNumber();
    JS_InitDate();
    JS_InitRegExp();
    JS_InitJSON();
    JS_InstallOperatorRules();
    // From here code may run for a plain script object: the built-ins that act on their self
    // or other as instances refuse one.
    Function_MarkInstanceBuiltins();
}

void JS_ForgetStandardObjects() {
    JS_FreeForInIterators();
    JS_Standard = JS_StandardObjects{};
    JS_Roots = JS_StandardRoots{};
    JS_RemoveOperatorRules();
}
