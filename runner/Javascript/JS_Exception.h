// Script exceptions: a throw stores the value, marks an exception pending and picks the
// interpreter frame that resumes at its catch or finally code; the interpreter and every
// native caller of script code test the pending flag and unwind (no C++ exceptions).
//
// The state lives with the interpreter (VM_ExceptionPending, VM_CatchFrame, VM_CatchStack,
// VM_ExceptionValue); the in-flight flag is kept here. Main thread only.
#pragma once

#include "Code/Code_Value.h"

class CInstance;
class QFObjectBase;

// Set by a throw, cleared by "@@finish_catch@@": a finally block that ends while it is set
// throws the same value on.
extern bool JS_ExceptionInFlight;
// Set while the text of an exception that no handler took is made for its report: calls made
// there may go a few levels past the call bound and throw nothing (JS_NativeLevel).
extern bool JS_ReportingUnhandled;
// A call refused while that text is made: the conversion stops there as if the call had
// thrown (an exception is pending, which its callers leave on), and the report names no text.
void JS_CutReport();

// Throws `value` (copied with its references): the old thrown value is released, in flight
// is set and the handler search runs. With no handler anywhere the run-time error "Unable to
// find a handler for exception %s" names the value's text, nothing is pending, and the
// running code stops.
void JS_Throw(const RValue* value);
// Forgets the exception state (in flight, pending, catching frame, thrown value): the start
// and end of a run of the game.
void JS_ResetExceptions();

// An error object of kind `name` ("TypeError", ...) under `prototype` (none while the standard
// objects are not set up): "message" the text of the first argument (empty without one),
// "name", "[[Class]]" "Error", all with attributes 0, and its slot-0 prototype object.
void JS_NewError(const char* name, QFObjectBase* prototype, RValue& result, CInstance* self,
                 CInstance* other, int argc, RValue* args);
// The seven error constructors, called or constructed alike: JS_NewError with their own
// kind's name and prototype.
void JS_Error_construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_EvalError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args);
void JS_RangeError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                             RValue* args);
void JS_ReferenceError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args);
void JS_SyntaxError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                              RValue* args);
void JS_TypeError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args);
void JS_URIError_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                           RValue* args);
// Make an error of their kind with the message and throw it; afterwards an exception is
// pending (or, with no handler, has been reported) and the caller returns its own failure.
void JS_ThrowTypeError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowReferenceError(const char* message);
void JS_ThrowSyntaxError(const char* message);

// The hooks' routines (the common built-in signature). "@@throw@@" leaves its argument
// undefined: the thrown value holds the argument's reference.
void JS_Hook_try_hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Hook_try_unhook(RValue& result, CInstance* self, CInstance* other, int argc,
                        RValue* args);
void JS_Hook_throw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Hook_finish_catch(RValue& result, CInstance* self, CInstance* other, int argc,
                          RValue* args);
void JS_Hook_finish_finally(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args);
