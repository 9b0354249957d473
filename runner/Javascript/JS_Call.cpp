#include "Javascript/JS_Call.h"

#include "Base/StackRoom.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Code/VM_Handlers.h"
#include "Debug/Debug_Profiler.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Text.h"
#include "Object/Object_ScriptBase.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Class.h"
#include "Variable/Variable_List.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

class CInstance;

namespace {

// Levels past the call bound that the report of an exception no handler took may use (its
// conversion calls the error's toString); nothing is thrown there.
constexpr int32_t kReportLevels = 16;

// The pointer of an own internal property of kind VALUE_PTR, or null (a property of any
// other kind counts as absent).
void* OwnPointer(QFObjectBase* object, const char* name) {
    if (object == nullptr || object->properties == nullptr) return nullptr;
    RVariable* entry = object->properties->Find(name);
    if (entry == nullptr || entry->value.Kind() != VALUE_PTR) return nullptr;
    return entry->value.ptr;
}

bool HasOwnPointer(QFObjectBase* object, const char* name) {
    if (object == nullptr || object->properties == nullptr) return false;
    RVariable* entry = object->properties->Find(name);
    return entry != nullptr && entry->value.Kind() == VALUE_PTR;
}

// The function's closure scope ("[[Scope]]" as an object), or null.
QFObjectBase* ClosureOf(QFObjectBase* function) {
    RVariable* entry =
        function->properties != nullptr ? function->properties->Find("[[Scope]]") : nullptr;
    if (entry == nullptr || entry->value.Kind() != VALUE_OBJECT) return nullptr;
    return entry->value.pObj;
}

// Runs a script function's code block in a new scope object under its closure (the
// interpreter counts the run against its call bound).
void RunScript(QFObjectBase* function, CScript* script, QFObjectBase* thisObject, RValue* result,
               int argc, RValue* args) {
    QFObjectBase* scope = JS_NewScope(Variable_LocalSlots);
    scope->outerScope = ClosureOf(function);
    QFObjectBase* arguments = JS_CreateArguments(function, argc, args, false);
    CCode* code = script->code;
    if (code == nullptr) return;
    const bool profiled = Profiler_Active;
    if (profiled) Profiler::Begin(kProfileCode, static_cast<uint32_t>(code->index));
    // A non-null argument array, even for no arguments, so that the run does not take the
    // running script's arguments as its own.
    RValue none = RValue_Undefined();
    CInstance* self = JS_AsSelf(thisObject);
    VM_ExecCode(code, self, self, result, scope, argc, argc > 0 ? args : &none, 0, arguments);
    if (profiled && Profiler_Active) Profiler::End();
}

// The accessor function in slot `half` of a pair value, or null.
QFObjectBase* PairFunction(const RValue* pair, int32_t half) {
    if (!JS_IsAccessorValue(pair)) return nullptr;
    QFObjectBase* p = pair->pObj;
    if (p->slotCount <= half) return nullptr;
    const RValue& f = p->slots[half];
    if (f.Kind() != VALUE_ACCESSOR || f.pObj == nullptr) return nullptr;
    return f.pObj;
}

// A built-in function's routine that acts on instances, called with a script object as this
// (a function object of the `vt` object or of a global name): its run-time error, and true
// (nothing is called).
bool RefusesThis(JS_NativeRoutine routine, QFObjectBase* thisObject) {
    if (thisObject == nullptr || Object_IsInstance(JS_AsSelf(thisObject))) return false;
    const BuiltinFunctionEntry* entry = Function_InstanceEntryOf(routine);
    CInstance* self = JS_AsSelf(thisObject);
    return entry != nullptr && Function_RefusesInstances(entry, self, self);
}

// A built-in variable's getter or setter that failed with a script object (or a destroyed
// instance) as this: when the variable is one of an instance's (not a global one), the
// run-time error names it.
void ReportNotInstanceVariable(const void* routine, QFObjectBase* thisObject) {
    if (thisObject == nullptr || Object_IsInstance(JS_AsSelf(thisObject))) return;
    for (int32_t i = 0; i < BuiltinVariable_Count; ++i) {
        const BuiltinVariableEntry& entry = BuiltinVariableTable[i];
        if (reinterpret_cast<const void*>(entry.getter) != routine &&
            reinterpret_cast<const void*>(entry.setter) != routine)
            continue;
        if (entry.name == nullptr || Variable_IsGlobalBuiltin(entry.name)) return;
        Runtime_Error("%s: self is %s", entry.name, Object_NotInstanceText(JS_AsSelf(thisObject)));
        return;
    }
}

// Runs the function object's native routine with `thisObject` as self and other, as one level
// of the native calls: its "[[Call_Cpp]]", else (when `builtinVariable`) its
// "[[Call_Cpp_Builtin]]", as a getter into `result` or, with `setterValue`, as a setter of
// that value. False when the function has neither (nothing runs).
bool RunNative(QFObjectBase* function, QFObjectBase* thisObject, RValue* result, int argc,
               RValue* args, bool builtinVariable, RValue* setterValue) {
    CInstance* self = JS_AsSelf(thisObject);
    if (HasOwnPointer(function, "[[Call_Cpp]]")) {
        auto routine = reinterpret_cast<JS_NativeRoutine>(OwnPointer(function, "[[Call_Cpp]]"));
        if (routine == nullptr || RefusesThis(routine, thisObject)) return true;
        JS_NativeLevel level;
        if (level.Entered()) routine(*result, self, self, argc, args);
        return true;
    }
    if (!builtinVariable || !HasOwnPointer(function, "[[Call_Cpp_Builtin]]")) return false;
    void* routine = OwnPointer(function, "[[Call_Cpp_Builtin]]");
    if (routine == nullptr) return true;
    JS_NativeLevel level;
    if (!level.Entered()) return true;
    const bool done =
        setterValue != nullptr
            ? reinterpret_cast<TSetVarRoutine>(routine)(self, 0, setterValue)
            : reinterpret_cast<TGetVarRoutine>(routine)(self, 0, result);
    if (!done) ReportNotInstanceVariable(routine, thisObject);
    return true;
}

} // namespace

JS_NativeLevel::JS_NativeLevel() {
    const int32_t bound = JS_ReportingUnhandled ? VM_MAX_CALL_DEPTH + kReportLevels
                                                : VM_MAX_CALL_DEPTH;
    // The bound: a count of levels, and the room left on the native stack for this one.
    const StackRoomCall call =
        JS_ReportingUnhandled ? StackRoomCall::kReport : StackRoomCall::kNative;
    m_entered = VM_TotalDepth < bound && !StackRoom_Short(call);
    if (m_entered) {
        ++VM_TotalDepth;
        return;
    }
    if (JS_ReportingUnhandled) {
        JS_CutReport();
        return;
    }
    if (VM_ExceptionPending) return;
    char message[96];
    std::snprintf(message, sizeof(message), "Maximum call depth exceeded: calls nested %d deep",
                  VM_MAX_CALL_DEPTH);
    JS_ThrowRangeError(message);
}

JS_NativeLevel::~JS_NativeLevel() {
    if (m_entered) --VM_TotalDepth;
}

QFObjectBase* JS_NewScope(int32_t localCount) {
    QFObjectBase* scope = QFObjectBase_Alloc(std::max<int32_t>(localCount, 1), VALUE_UNSET);
    scope->outerScope = nullptr;
    return scope;
}

int JS_CallFunction(QFObjectBase* thisObject, RValue* result, QFObjectBase* function, int argc,
                    RValue* args) {
    if (argc < 0) argc = 0;
    if (function != nullptr) {
        if (HasOwnPointer(function, "[[Call_Script]]")) {
            auto* script = static_cast<CScript*>(OwnPointer(function, "[[Call_Script]]"));
            if (script != nullptr) RunScript(function, script, thisObject, result, argc, args);
        } else {
            RunNative(function, thisObject, result, argc, args, false, nullptr);
        }
    }
    return VM_ExceptionPending ? JS_CALL_THROWN : JS_CALL_DONE;
}

int JS_CallValue(QFObjectBase* thisObject, RValue* result, const RValue* function, int argc,
                 RValue* args) {
    if (function->Kind() != VALUE_OBJECT) return JS_CALL_NOT_CALLABLE;
    return JS_CallFunction(thisObject, result, function->pObj, argc, args);
}

void JS_CallGetter(QFObjectBase* thisObject, RValue* result, const RValue* pair) {
    if (!JS_IsAccessorValue(pair)) return;
    QFObjectBase* getter = PairFunction(pair, 0);
    if (getter == nullptr) {
        *result = RValue_Undefined();
        return;
    }
    if (HasOwnPointer(getter, "[[Call_Script]]")) {
        auto* script = static_cast<CScript*>(OwnPointer(getter, "[[Call_Script]]"));
        if (script != nullptr) RunScript(getter, script, thisObject, result, 0, nullptr);
        return;
    }
    RunNative(getter, thisObject, result, 0, nullptr, true, nullptr);
}

void JS_CallSetter(QFObjectBase* thisObject, const RValue* value, const RValue* pair) {
    if (!JS_IsAccessorValue(pair)) return;
    QFObjectBase* setter = PairFunction(pair, 1);
    if (setter == nullptr) return;
    RValue argument = *value; // borrowed for the call: the callee copies what it keeps
    RValue dropped = RValue_Undefined();
    if (HasOwnPointer(setter, "[[Call_Script]]")) {
        auto* script = static_cast<CScript*>(OwnPointer(setter, "[[Call_Script]]"));
        if (script != nullptr) RunScript(setter, script, thisObject, &dropped, 1, &argument);
    } else {
        RunNative(setter, thisObject, &dropped, 1, &argument, true, &argument);
    }
    RValue_Release(dropped);
}

QFObjectBase* JS_CreateArguments(QFObjectBase* function, int argc, const RValue* args,
                                 bool strict) {
    if (argc < 0) argc = 0;
    QFObjectBase* arguments = JS_NewObjectRaw();
    arguments->AddBool("[[Extensible]]", true, 0);
    arguments->AddPointer("[[GetOwnProperty]]",
                          reinterpret_cast<void*>(JS_ArgumentsGetOwnProperty), 0);
    arguments->AddString("[[Class]]", "Arguments", 0);
    arguments->AddInt("length", argc, JS_ATTRIBUTES_BUILTIN);

    double declared = 0;
    if (function != nullptr) {
        RValue length;
        if (JS_GetProperty(function, &length, "length") == VALUE_REAL) declared = length.val;
        else if (length.Kind() == VALUE_INT32) declared = length.v32;
        RValue_Release(length);
    }
    int32_t count = argc;
    // A declared count beyond any real call is not a reason to make a huge object.
    if (std::isfinite(declared) && declared > argc && declared < 65536)
        count = static_cast<int32_t>(declared);
    QFObjectBase* elements = QFObjectBase_Alloc(count, VALUE_UNDEFINED);
    for (int32_t i = argc - 1; i >= 0; --i) {
        RValue_CopyConstruct(&elements->slots[i], &args[i]);
        elements->slots[i].flags = JS_ATTRIBUTES_ASSIGNED;
    }
    RValue& slot = arguments->slots[1];
    RValue_Release(slot);
    slot = RValue_OfKind(VALUE_OBJECT);
    slot.pObj = elements;
    if (!strict && function != nullptr) {
        RValue callee = RValue_OfKind(VALUE_OBJECT);
        callee.pObj = function;
        callee.flags = JS_ATTRIBUTES_BUILTIN;
        JS_DefineOwnProperty(arguments, "callee", &callee, false);
    }
    return arguments;
}

void JS_ArgumentsGetOwnProperty(QFObjectBase* object, RValue* result, const char* name) {
    bool digits = true;
    for (const char* p = name; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') digits = false;
    if (digits && object->slotCount >= 2 && object->slots[1].Kind() == VALUE_OBJECT &&
        object->slots[1].pObj != nullptr) {
        QFObjectBase* elements = object->slots[1].pObj;
        int64_t index = 0;
        for (const char* p = name; *p != '\0' && index < INT32_MAX; ++p)
            index = index * 10 + (*p - '0');
        if (index < elements->slotCount) {
            RValue_CopyConstruct(result, &elements->slots[index]);
            return;
        }
    }
    JS_DefaultGetOwnProperty(object, result, name);
}
