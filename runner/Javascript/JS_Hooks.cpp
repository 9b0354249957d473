/*
 * Connects reserved script names to native routines and defines the short ones: raising an error,
 * deleting a value, fetching the current object or scope, and pairing a getter with a setter. The
 * routines share one signature, and those that give an answer release the old content of the
 * result before they store the new one. They keep no state of their own. JS_RegisterHooks hands
 * them to Function_Add together with hooks that other headers declare.
 */
#include "Javascript/JS_Hooks.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Global.h"
#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Object.h"

void JS_Hook_error(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    // A missing argument or a null text still raises the error, with an empty message.
    const char* text = argc >= 1 ? Arg_GetString(args, 0) : nullptr;
    Runtime_Error("%s", text != nullptr ? text : "");
}

void JS_Hook_delete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc >= 1) RValue_Release(args[0]);
    RValue_Release(result);
}

void JS_Hook_This(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    // The flags word must outlive the release and the change of kind, so it is saved first and put
    // back last.
    const uint32_t flags = result.flags;
    RValue_Release(result);
    result.pObj = JS_ThisObject(self);
    result.kind = VALUE_OBJECT;
    result.flags = flags;
}

void JS_Hook_GlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_Release(result);
    result = RValue_OfKind(VALUE_OBJECT);
    result.pObj = VM_ScopeHead != nullptr ? VM_ScopeHead : Global_Object;
}

void JS_Hook_NewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    QFObjectBase* pair = JS_NewAccessorPair();
    // Argument 1 is the getter (slot 0), argument 0 the setter (slot 1).
    for (int32_t half = 0; half < 2; ++half) {
        const int32_t argument = half == 0 ? 1 : 0;
        // With one argument, half 0 asks for argument 1 and is skipped, so only the setter is
        // filled. A skipped half stays as JS_NewAccessorPair made it.
        if (argument >= argc || args[argument].Kind() != VALUE_OBJECT ||
            args[argument].pObj == nullptr)
            continue;
        pair->slots[half] = RValue_OfKind(VALUE_ACCESSOR);
        pair->slots[half].pObj = args[argument].pObj;
    }
    RValue_Release(result);
    result = RValue_OfKind(VALUE_OBJECT);
    result.pObj = pair;
}

void JS_RegisterHooks() {
    // The number after the routine does not limit what the routine reads: "@@NewProperty@@" is
    // added with 0 yet reads up to two arguments. That is why the routines test argc themselves.
    Function_Add("$ERROR", JS_Hook_error, 1, false);
    Function_Add("ERROR", JS_Hook_error, 1, false);
    Function_Add("testFailed", JS_Hook_error, 1, false);
    Function_Add("@@typeof@@", JS_Hook_typeof, 1, false);
    Function_Add("@@new@@", JS_Hook_new, 1, false);
    Function_Add("@@delete@@", JS_Hook_delete, 1, false);
    Function_Add("@@try_hook@@", JS_Hook_try_hook, 2, false);
    Function_Add("@@try_unhook@@", JS_Hook_try_unhook, 0, false);
    Function_Add("@@throw@@", JS_Hook_throw, 1, false);
    Function_Add("@@finish_catch@@", JS_Hook_finish_catch, 0, false);
    Function_Add("@@finish_finally@@", JS_Hook_finish_finally, 0, false);
    Function_Add("@@script_ref@@", JS_Hook_script_ref, 0, false);
    Function_Add("@@instanceof@@", JS_Hook_instanceof, 2, false);
    Function_Add("@@This@@", JS_Hook_This, 0, false);
    Function_Add("@@GlobalScope@@", JS_Hook_GlobalScope, 0, false);
    Function_Add("@@NewArray@@", JS_Hook_NewArray, 0, false);
    Function_Add("@@NewObject@@", JS_Hook_NewObject, 0, false);
    Function_Add("@@NewProperty@@", JS_Hook_NewProperty, 0, false);
    Function_Add("@@ForInIterator@@", JS_Hook_ForInIterator, 0, false);
    Function_Add("@@ForInIteratorGetNext@@", JS_Hook_ForInIteratorGetNext, 0, false);
    Function_Add("@@ForInIteratorDelete@@", JS_Hook_ForInIteratorDelete, 0, false);
}
