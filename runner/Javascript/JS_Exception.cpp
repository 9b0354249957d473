#include "Javascript/JS_Exception.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Construct.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Object.h"

#include <string>

bool JS_ExceptionInFlight = false;
bool JS_ReportingUnhandled = false;

namespace {
// A call refused while the text of an unhandled exception was made (JS_CutReport).
bool g_reportCut = false;
} // namespace

void JS_CutReport() {
    g_reportCut = true;
    VM_ExceptionPending = true;
    VM_CatchFrame = nullptr; // no frame catches it: every run it reaches ends
}

namespace {

uint8_t* BlockEnd(const VMFrame* frame) {
    return frame->stackBlock + frame->stackSize;
}

VMCallRecord LoadRecord(const uint8_t* at) {
    VMCallRecord record;
    VM_LoadRecord(&record, at);
    return record;
}

// The call record under `at` in the same run (the caller's), or null.
uint8_t* CallerRecord(const VMFrame* frame, const uint8_t* at) {
    const VMCallRecord record = LoadRecord(at);
    if (record.recordPosition < 0) return nullptr;
    return BlockEnd(frame) - record.recordPosition;
}

bool HasHandler(const VMTryRecord* record) {
    return record != nullptr && (record->catchOffset != -1 || record->finallyOffset != -1);
}

// Within one run: the call depth at which the search stops (the calls above it have no try
// record) and whether the call there has a handler.
bool FindInFrame(const VMFrame* frame, int32_t* stopDepth) {
    const uint8_t* at = frame->callRecord;
    int32_t depth = frame->callDepth;
    while (at != nullptr && depth > 0 && LoadRecord(at).tryRecord == nullptr) {
        at = CallerRecord(frame, at);
        --depth;
    }
    *stopDepth = depth;
    return at != nullptr && HasHandler(LoadRecord(at).tryRecord);
}

// The handler search: from the running frame outward through the runs that started it, the
// first call that has a try record with a position, passing over the calls without a try
// record. The interpreter does the unwinding when control is back in each frame (the calls'
// arguments are then the right ones): the runs passed over leave all their calls, the
// catching one leaves those above its handler and resumes at the catch (else the finally)
// position. With no handler anywhere nothing is changed and false is returned.
bool SearchHandler() {
    for (VMFrame* frame = VM_CurrentFrame; frame != nullptr; frame = frame->parent) {
        int32_t depth;
        if (!FindInFrame(frame, &depth)) continue;
        const uint8_t* at = frame->callRecord;
        for (int32_t d = frame->callDepth; d > depth; --d)
            at = CallerRecord(frame, at);
        const VMTryRecord* handler = LoadRecord(at).tryRecord;
        VM_CatchFrame = frame;
        VM_CatchDepth = depth;
        VM_CatchPc = handler->catchOffset != -1 ? handler->catchOffset : handler->finallyOffset;
        VM_CatchStack = const_cast<uint8_t*>(at);
        VM_ExceptionPending = true;
        return true;
    }
    return false;
}

// No handler: the thrown value's text in the run-time error; the running code stops.
void ReportUnhandled() {
    VM_ExceptionPending = false;
    RValue text = RValue_OfKind(VALUE_UNSET);
    std::string message;
    // The value may have been thrown at the call bound (its toString still runs), and its
    // conversion must throw nothing, or the report would start again inside itself.
    const bool reporting = JS_ReportingUnhandled;
    JS_ReportingUnhandled = true;
    g_reportCut = false;
    const int status = JS_ToString(&text, &VM_ExceptionValue);
    JS_ReportingUnhandled = reporting;
    if (g_reportCut) { // the text went past what the stack or the bound leaves: none of it
        g_reportCut = false;
        VM_ExceptionPending = false;
        RValue_Release(text);
        text = RValue_OfKind(VALUE_UNSET);
    }
    if (status == JS_CONVERT_DONE && text.Kind() == VALUE_STRING && String_GetText(&text) != nullptr)
        message = String_GetText(&text);
    RValue_Release(text);
    if (VM_ExceptionPending) { // the conversion itself threw and was caught
        return;
    }
    Runtime_Error("Unable to find a handler for exception %s", message.c_str());
    if (VM_CurrentFrame != nullptr && ErrorContext_Hooks.stopFrame != nullptr)
        ErrorContext_Hooks.stopFrame(VM_CurrentFrame);
}

void Search() {
    if (!SearchHandler()) ReportUnhandled();
}

// A string value of the text (the caller releases it).
RValue Text(const char* text) {
    RValue v;
    String_MakeValue(&v, text != nullptr ? text : "");
    return v;
}

void ThrowError(const char* name, QFObjectBase* prototype, const char* message) {
    RValue text = Text(message);
    RValue error = RValue_Undefined();
    JS_NewError(name, prototype, error, nullptr, nullptr, 1, &text);
    JS_Throw(&error);
    RValue_Release(error);
    RValue_Release(text);
}

} // namespace

void JS_Throw(const RValue* value) {
    RValue copy;
    RValue_CopyConstruct(&copy, value);
    RValue_Release(VM_ExceptionValue);
    VM_ExceptionValue = copy;
    JS_ExceptionInFlight = true;
    Search();
}

void JS_ResetExceptions() {
    JS_ExceptionInFlight = false;
    VM_ExceptionPending = false;
    VM_CatchFrame = nullptr;
    VM_CatchStack = nullptr;
    RValue_Release(VM_ExceptionValue);
}

void JS_NewError(const char* name, QFObjectBase* prototype, RValue& result, CInstance* self,
                 CInstance* other, int argc, RValue* args) {
    const char* message = argc >= 1 ? Arg_GetString(args, 0) : "";
    if (message == nullptr) message = "";
    std::string kept = message; // the argument may be the result itself
    JS_NewObject(result, self, other, argc, args);
    QFObjectBase* error = result.pObj;
    if (prototype != nullptr)
        error->AddObject("[[Prototype]]", prototype, 0);
    else
        error->AddNull("[[Prototype]]", 0);
    error->AddString("[[Class]]", "Error", 0);
    error->AddBool("[[Extensible]]", true, 0);
    error->AddString("message", kept.c_str(), 0);
    error->AddString("name", name, 0);
    JS_AttachOwnPrototype(error);
}

void JS_Error_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_NewError("Error", JS_Standard.errorPrototype, result, self, other, argc, args);
}
void JS_EvalError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args) {
    JS_NewError("EvalError", JS_Standard.evalErrorPrototype, result, self, other, argc, args);
}
void JS_RangeError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                             RValue* args) {
    JS_NewError("RangeError", JS_Standard.rangeErrorPrototype, result, self, other, argc, args);
}
void JS_ReferenceError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args) {
    JS_NewError("ReferenceError", JS_Standard.referenceErrorPrototype, result, self, other, argc,
                args);
}
void JS_SyntaxError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                              RValue* args) {
    JS_NewError("SyntaxError", JS_Standard.syntaxErrorPrototype, result, self, other, argc, args);
}
void JS_TypeError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args) {
    JS_NewError("TypeError", JS_Standard.typeErrorPrototype, result, self, other, argc, args);
}
void JS_URIError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                           RValue* args) {
    JS_NewError("URIError", JS_Standard.uriErrorPrototype, result, self, other, argc, args);
}

void JS_ThrowTypeError(const char* message) {
    ThrowError("TypeError", JS_Standard.typeErrorPrototype, message);
}
void JS_ThrowRangeError(const char* message) {
    ThrowError("RangeError", JS_Standard.rangeErrorPrototype, message);
}
void JS_ThrowReferenceError(const char* message) {
    ThrowError("ReferenceError", JS_Standard.referenceErrorPrototype, message);
}
void JS_ThrowSyntaxError(const char* message) {
    ThrowError("SyntaxError", JS_Standard.syntaxErrorPrototype, message);
}

// ---- Hooks -----------------------------------------------------------------------------------

void JS_Hook_try_hook(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    VMFrame* frame = VM_CurrentFrame;
    if (frame == nullptr || frame->callRecord == nullptr) return;
    auto* record = new VMTryRecord;
    record->catchOffset = argc >= 1 ? Arg_GetInt32(args, 0) : -1;
    record->finallyOffset = argc >= 2 ? Arg_GetInt32(args, 1) : -1;
    VMCallRecord call = LoadRecord(frame->callRecord);
    record->next = call.tryRecord;
    call.tryRecord = record;
    VM_StoreRecord(frame->callRecord, call);
}

void JS_Hook_try_unhook(RValue&, CInstance*, CInstance*, int, RValue*) {
    VMFrame* frame = VM_CurrentFrame;
    if (frame == nullptr || frame->callRecord == nullptr) return;
    VMCallRecord call = LoadRecord(frame->callRecord);
    VMTryRecord* newest = call.tryRecord;
    if (newest == nullptr) return;
    call.tryRecord = newest->next;
    newest->next = nullptr;
    delete newest;
    VM_StoreRecord(frame->callRecord, call);
}

void JS_Hook_throw(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    // The thrown value takes over the argument's reference: a call that ends in a pending
    // exception does not release its arguments, so the argument is left undefined.
    RValue value = RValue_Undefined();
    if (argc >= 1) {
        value = args[0];
        args[0] = RValue_Undefined();
    }
    JS_Throw(&value);
    RValue_Release(value);
}

void JS_Hook_finish_catch(RValue&, CInstance*, CInstance*, int, RValue*) {
    JS_ExceptionInFlight = false;
    VM_CatchFrame = nullptr;
}

void JS_Hook_finish_finally(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!JS_ExceptionInFlight) return;
    RValue_Release(result);
    RValue_CopyConstruct(&result, &VM_ExceptionValue);
    Search();
}
