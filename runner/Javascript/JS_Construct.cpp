/*
 * Builds the objects behind the Boolean and Date constructors, script function values, "new" on a
 * script function, and object literals. Each routine makes a bare object and then adds the
 * bracketed internal properties that the rest of the object model looks up by name. Slot 0 links
 * two of the steps: JS_AttachOwnPrototype stores a function's prototype object there, and
 * JS_ScriptFunction_construct later reads it to set the "[[Prototype]]" of each object it makes.
 * The standard prototypes come from JS_Standard and have to be filled in before objects are made
 * that should inherit from them.
 */
#include "Javascript/JS_Construct.h"

#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Date.h"
#include "Javascript/JS_Object.h"
#include "Object/Object_ScriptBase.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Variable/Variable_List.h"

#include <cmath>
#include <ctime>

namespace {

// Releases what result held and hands it the object; callers must not use the old content
// afterwards.
void ConstructResultObject(RValue& result, QFObjectBase* object) {
    RValue_Release(result);
    result = RValue_OfKind(VALUE_OBJECT);
    result.pObj = object;
}

// The property is added either way, so a missing standard prototype shows up as an explicit null.
void ConstructPrototypeOrNull(QFObjectBase* object, QFObjectBase* prototype) {
    if (prototype != nullptr)
        object->AddObject("[[Prototype]]", prototype, 0);
    else
        object->AddNull("[[Prototype]]", 0);
}

} // namespace

// Links the two objects both ways: the new one names its owner as "constructor", and the owner
// refers to it from slot 0. An owner without slots gets no link back.
QFObjectBase* JS_AttachOwnPrototype(QFObjectBase* owner) {
    QFObjectBase* own = QFObjectBase_Alloc(owner->slotCount, VALUE_UNSET);
    own->AddObject("constructor", owner, JS_ATTRIBUTES_BUILTIN);
    if (JS_Standard.objectPrototype != nullptr)
        own->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);
    if (owner->slotCount >= 1) {
        RValue& slot = owner->slots[0];
        RValue_Release(slot);
        slot = RValue_OfKind(VALUE_OBJECT);
        slot.pObj = own;
        slot.flags = JS_ATTRIBUTES_BUILTIN;
    }
    return own;
}

void JS_Boolean_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                          RValue* args) {
    // No argument counts as false.
    const bool value = argc >= 1 && JS_ToBoolean(&args[0]);
    JS_NewObject(result, self, other, argc, args);
    QFObjectBase* object = result.pObj;
    ConstructPrototypeOrNull(object, JS_Standard.booleanPrototype);
    object->AddString("[[Class]]", "Boolean", 0);
    object->AddBool("[[Extensible]]", true, 0);
    object->AddBool("[[PrimitiveValue]]", value, 0);
    JS_AttachOwnPrototype(object);
}

QFObjectBase* JS_NewDateObject(double t) {
    QFObjectBase* object = JS_NewObjectRaw();
    ConstructPrototypeOrNull(object, JS_Standard.datePrototype);
    object->AddString("[[Class]]", "Date", 0);
    object->AddBool("[[Extensible]]", true, 0);
    object->AddReal("[[PrimitiveValue]]", t, 0);
    return object;
}

// Gives the time value in milliseconds. The current time comes in whole seconds, so it is always a
// multiple of 1000. Only the form with two or more arguments goes through JS_TimeClip here; a
// single number is used as it stands.
double JS_DateValueOfArguments(int argc, RValue* args) {
    if (argc <= 0) return static_cast<double>(static_cast<int64_t>(std::time(nullptr))) * 1000.0;
    if (argc == 1) {
        if (args[0].Kind() == VALUE_STRING) {
            RValue parsed = RValue_Undefined();
            JS_Date_parse(parsed, nullptr, nullptr, argc, args);
            return parsed.val;
        }
        return Arg_GetReal(args, 0);
    }
    // Year, month, day, hours, minutes, seconds and milliseconds. Only the day defaults to 1;
    // arguments past the seventh are ignored.
    double field[7] = {0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 7 && i < argc; ++i)
        field[i] = Arg_GetReal(args, i);
    double year = field[0];
    // Two-digit years belong to the 1900s: 99 becomes 1999, while 100 stays 100. A NaN year is
    // passed on unchanged.
    if (!std::isnan(year) && year >= 0 && year <= 99) year += 1900;
    return JS_TimeClip(JS_MakeDate(JS_MakeDay(year, field[1], field[2]),
                                   JS_MakeTime(field[3], field[4], field[5], field[6])));
}

void JS_Date_construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const double t = JS_DateValueOfArguments(argc, args);
    ConstructResultObject(result, JS_NewDateObject(t));
}

// Without "new" the answer is text: a temporary Date is built from the same arguments and
// converted.
void JS_Date_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RValue date = RValue_Undefined();
    JS_Date_construct(date, self, other, argc, args);
    RValue text = RValue_OfKind(VALUE_UNSET);
    const int status = JS_ToString(&text, &date);
    RValue_Release(result);
    // On success the text's reference moves into result, so it is released only on the other path.
    if (status == JS_CONVERT_DONE)
        result = text;
    else
        RValue_Release(text);
}

void JS_Hook_script_ref(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (argc < 1) return;
    // Script references are numbers offset by VARIABLE_USER_BASE. An index without a script leaves
    // result untouched.
    CScript* script = Script_Data(Arg_GetInt32(args, 0) - VARIABLE_USER_BASE);
    if (script == nullptr) return;
    JS_NewObject(result, self, other, 0, nullptr);
    QFObjectBase* function = result.pObj;
    ConstructPrototypeOrNull(function, JS_Standard.functionPrototype);
    function->AddString("[[Class]]", "Function", 0);
    function->AddBool("[[Extensible]]", true, 0);
    // Null because the function has no native routine; JS_CallFunction tests "[[Call_Script]]"
    // first and so never reads this one.
    function->AddPointer("[[Call_Cpp]]", nullptr, 0);
    function->AddPointer("[[HasInstance]]", reinterpret_cast<void*>(JS_FunctionHasInstance), 0);
    // The closure: the scope of the running script function. Scopes of other code (event
    // code, the top of a script run from the game) are recycled when that code ends, so a
    // function made there keeps none.
    VMFrame* frame = VM_CurrentFrame;
    // RunScript makes this scope the outerScope of every later call of the function. With a null
    // entry those calls have no outer scope.
    if (frame != nullptr && frame->localsGiven != 0 && frame->locals != nullptr)
        function->AddObject("[[Scope]]", frame->locals, 0);
    else
        function->AddNull("[[Scope]]", 0);
    function->AddPointer("[[FormalParameters]]", nullptr, 0);
    function->AddPointer("[[Code]]", script->code, 0);
    function->AddPointer("[[Call_Script]]", script, 0);
    // JS_CreateArguments reads "length" to pad short calls: a function declaring 3 parameters and
    // called with 1 gets 3 elements, the last two undefined.
    function->AddReal("length", script->code != nullptr ? script->code->argumentCount : 0, 0);
    function->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_ScriptFunction_construct), 0);
    JS_AttachOwnPrototype(function);
}

// Expects the function being constructed as self, not the new object. The object gets its
// prototype from the function's slot 0 and then becomes this for the function's code.
void JS_ScriptFunction_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args) {
    QFObjectBase* function = JS_ThisObject(self);
    JS_NewObject(result, self, other, argc, args);
    QFObjectBase* object = result.pObj;
    QFObjectBase* prototype = nullptr;
    if (function != nullptr && function->slotCount >= 1 &&
        function->slots[0].Kind() == VALUE_OBJECT)
        prototype = function->slots[0].pObj;
    ConstructPrototypeOrNull(object, prototype);
    // Without a script to run, the bare object is already the result.
    if (function == nullptr || function->properties == nullptr ||
        function->properties->Find("[[Call_Script]]") == nullptr)
        return;
    // The function's return value is discarded, so result stays the new object. An exception
    // thrown by the function remains pending for the caller to notice.
    RValue dropped = RValue_Undefined();
    JS_CallFunction(object, &dropped, function, argc, args);
    RValue_Release(dropped);
}

void JS_Hook_NewObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_NewObject(result, self, other, 0, nullptr);
    QFObjectBase* object = result.pObj;
    // Arguments come as name and value pairs. With 5 arguments the pairs (0, 1) and (2, 3) are
    // stored and the last one is ignored.
    for (int i = 0; i + 1 < argc; i += 2) {
        const char* name = Arg_GetString(args, i);
        if (name == nullptr) continue;
        // A refused name ends the literal early; result keeps the object with the pairs stored so
        // far.
        if (!JS_AllowedName("object literal", name)) return;
        const RValue& value = args[i + 1];
        // A name that has a slot must be stored there; other names become entries in the property
        // table.
        const int32_t slot = Code_Variable_FindSlot(object, name);
        if (slot >= 0 && slot < object->slotCount) {
            RValue& target = object->slots[slot];
            // The old slot value gives up its reference before the copy overwrites it.
            RValue_Release(target);
            RValue_CopyConstruct(&target, &value);
            target.flags = JS_ATTRIBUTES_ASSIGNED;
            continue;
        }
        RVariable* entry = RVariable_NewByName(name);
        RValue_CopyConstruct(&entry->value, &value);
        // Keeps the flags the value came with and adds the assigned ones, unlike the slot path,
        // which replaces them.
        entry->value.flags = value.flags | JS_ATTRIBUTES_ASSIGNED;
        object->properties->Add(entry);
    }
}
