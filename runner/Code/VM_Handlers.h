// The interpreter's opcode handlers and what they share: the opcodes in one list, the
// typed reads and writes of the packed value stack, and the services of the script object
// model that some handlers hand their work to.
//
// Opcode byte  mnemonic   handler            meaning
//   0xC0/0x80  push/pushv Push               push an operand or a variable
//   0xC1       push.l     VM_PushLocal       push a local slot
//   0xC2       push.g     VM_PushGlobal      push a global slot
//   0xC3       push.b     DoPushBuiltin      push a built-in variable by index
//   0x84       push.i     VM_PushInt         push the word's signed 16-bit immediate
//   0x45/0x05  pop/popv   Pop                store the top value into a variable
//   0x86       dup        DoDup              duplicate (or rotate) top items
//   0x07       conv       DoConv             convert the top item between types
//   0x08-0x14  mul div rem mod add sub and or xor neg not shl shr: arithmetic and bits
//   0x15       set        DoSet              compare the two top items (kind in bits 8-11)
//   0xB6-0xB8  b bt bf    VM_Branch...       jump; jump when the popped int is (not) zero
//   0xD9/0x99  call       DoCall             call a built-in, script, extension, function
//   0xBA/0xBB  pushenv/popenv                with-blocks
//   0x9C/0x9D  ret/exit   VM_Return/VM_Exit  leave the running script
//   0x9E       popz       DoPopNull          discard the top item
//   0xFF       break      DoPopNull->VM_Break debugger break, array-index check
#pragma once

#include "Code/Code_Operators.h"
#include "Code/VM_Exec.h"

#include <cmath>
#include <cstdint>
#include <cstring>

struct BuiltinFunctionEntry;

// Short names of the operand type codes that the arithmetic and comparison handlers
// switch on.
enum : int {
    T_DOUBLE = VM_TYPE_DOUBLE,
    T_FLOAT = VM_TYPE_FLOAT,
    T_INT = VM_TYPE_INT,
    T_LONG = VM_TYPE_LONG,
    T_BOOL = VM_TYPE_BOOL,
    T_VAR = VM_TYPE_VARIABLE,
    T_STRING = VM_TYPE_STRING,
};

uint8_t* Push(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* VM_PushLocal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* VM_PushGlobal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoPushBuiltin(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* VM_PushInt(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* Pop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoMul(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoDiv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoRem(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoMod(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoAdd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoSub(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoAnd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoOr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoXor(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoNeg(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoNot(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoShl(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoShr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* VM_Branch(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* VM_BranchTrue(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* VM_BranchFalse(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
// A call.i of a built-in made by the run loop (the frame's pc and current instruction
// already past and at the call): what DoCall does for it, the same stack-trace entry,
// routine, argument release, result and stack growth, when the arguments lie on a value
// boundary (the routine reads them in place) and the profiler is off. False with nothing
// done for any other call (a script, an extension, an index naming nothing): DoCall makes
// it, with its reports. An exception the routine leaves pending is the caller's to handle.
// A popz.v that drops a real, bool or int64 result right after the call is made too (pc
// then past it).
bool VM_CallBuiltinQuick(uint32_t word, const uint8_t* operand, VMFrame* frame, uint8_t*& sp);
// VM_CallBuiltinQuick for a built-in call whose entry the run loop found when it decoded the
// call (changes to the built-in table bump VM_CodeRevision, so a kept entry is the table's
// own). `popAt`: where a popz.v lies right after the call, null when none does; it is made
// with the call (pc then past it) when the frame's pc is still there after the routine and
// the result is a real, bool or int64. The same results, reports and stack-trace entry.
bool VM_CallBuiltinEntry(BuiltinFunctionEntry* entry, int argc, const uint8_t* popAt,
                         VMFrame* frame, uint8_t*& sp);
uint8_t* VM_PushEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* VM_PopEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* VM_Return(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* VM_Exit(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
uint8_t* DoPopNull(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
// The break instruction (top byte 0xFF): bits 0-15 select the action: 0 a debugger break,
// 0xFFFF the array-index check of the top int, others nothing. `backUp`: pc goes back to
// the break word before the pause.
uint8_t* VM_Break(uint32_t word, uint32_t word2, uint8_t* sp, const uint8_t* operand,
                  VMFrame* frame, bool backUp);

// ---- Fields of the instruction word ----------------------------------------------------

inline int VM_Type1(uint32_t word) {
    return static_cast<int>((word >> 16) & 0xF);
}
inline int VM_Type2(uint32_t word) {
    return static_cast<int>((word >> 20) & 0xF);
}
inline int32_t VM_Imm16(uint32_t word) {
    return static_cast<int16_t>(word & 0xFFFF);
}
// Bits 0-22 sign-extended: a branch offset in words.
inline int32_t VM_BranchOffset(uint32_t word) {
    return static_cast<int32_t>(word << 9) >> 9;
}

// ---- Typed access to the packed stack -----------------------------------------------------

template <typename T> inline T VM_Read(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof(T));
    return v;
}
template <typename T> inline void VM_Write(uint8_t* at, T v) {
    std::memcpy(at, &v, sizeof(T));
}
// Values on the stack lie on 4-byte boundaries, so they are never used in place: a value is
// copied out, worked on and copied back.
//
// Copies `value`, made at `madeAt`, into the stack slot at `at`. An array that recorded
// `madeAt` as its owner when the copy was made records the slot instead.
void VM_StoreValue(uint8_t* at, const RValue& value, const RValue* madeAt);
// Pushes user variable `id` (no index) of the running instance `self` when it holds a real,
// bool or int64, as the push.v handler copies it; false with nothing done otherwise.
bool VM_PushSelfPlain(CInstance* self, int32_t id, uint8_t*& sp);
// The reports of a push.v and of a pop.v.v of the running instance's variable `id` (scope
// self, no index) that the run loop made itself and that failed, the same as the handlers
// give them: `read` is what the getter returned (true: the value was unset).
void VM_ReportSelfPushFailure(VMFrame* frame, int32_t id, bool read);
void VM_ReportSelfPopFailure(VMFrame* frame, int32_t id);
// A stack value for the length of a scope: copied out on construction, back on destruction.
class VM_SlotValue {
  public:
    explicit VM_SlotValue(uint8_t* at) : m_at(at) {
        std::memcpy(static_cast<void*>(&value), at, sizeof(RValue));
    }
    ~VM_SlotValue() { std::memcpy(m_at, &value, sizeof(RValue)); }
    VM_SlotValue(const VM_SlotValue&) = delete;
    VM_SlotValue& operator=(const VM_SlotValue&) = delete;
    RValue* operator->() { return &value; }
    RValue value;

  private:
    uint8_t* m_at;
};

// The bytes an operator handler's operand of this type takes (codes 7 to 15 take none).
int VM_OperandStackSize(int type);

// Reports a run-time error of the running code (VM_Error with the current frame).
#define VM_REPORT(frame, ...) VM_Error((frame), __VA_ARGS__)

// ---- Services of the script object model --------------------------------------------------

// What the script object model lends the interpreter; installed by that model, null until
// then. Without it an object-model scope reads nothing and refuses writes, callv targets
// are invalid, and a raised script exception has no handler.
struct VMObjectModel {
    // Raise a TypeError or ReferenceError carrying the text as the pending exception.
    void (*throwTypeError)(const char* text);
    void (*throwReferenceError)(const char* text);
    // The object-model rules of an operator handler, by slot; called when the instruction's
    // variant field selects them.
    VMHandler operatorRules[32];
    // Scopes -9, -10 (object and key values given) and -13: read into `out` / write `value`;
    // false when the access failed (the handler reports).
    bool (*scopeRead)(VMFrame* frame, int32_t scope, int32_t id, int32_t arrayIndex, RValue* object,
                      RValue* key, RValue* out);
    bool (*scopeWrite)(VMFrame* frame, int32_t scope, int32_t id, int32_t arrayIndex,
                       RValue* object, RValue* key, RValue* value);
    // The delete forms of pop (second type 8; 9 with scope -12): the bool pushed, or -1 when
    // nothing is pushed.
    int (*scopeDelete)(VMFrame* frame, int32_t scope, int32_t id, int32_t arrayIndex,
                       RValue* object, RValue* key, int secondType);
    // callv: the function value on top, then this, then `argc` arguments; returns the new sp.
    uint8_t* (*callValue)(uint32_t word, uint8_t* sp, VMFrame* frame, int argc);
};
extern VMObjectModel VM_ObjectModel;

// Raises a script exception through the object model; with no object model there is no
// handler: "Unable to find a handler for exception %s" is reported.
void VM_ThrowReferenceError(const char* text);
void VM_ThrowTypeError(const char* text);

// The collection of a with-block's instances (With_Begin; replaceable so that tests can
// hand the handlers instances of their own).
struct With_Record;
extern int32_t (*VM_WithBegin)(With_Record* record, CInstance** self, CInstance** other,
                               int32_t target);

// Drops the with-block record whose bottom word ends at `end` (its list freed, the saved
// self and other not restored), for a run that stops inside the block; returns the record's
// top, where the items pushed above it end.
uint8_t* VM_DropWithRecord(uint8_t* end);

// ---- Shared helpers ------------------------------------------------------------------------

// The typed item of `type` at `at` as a value (numbers become reals, bool kind 13, a string
// item a string value holding the item's reference, a variable copied bytewise).
void VM_ItemToValue(RValue* out, int type, const uint8_t* at);
// Releases the item of `type` at `at` (a string loses its reference, a variable is released).
void VM_ReleaseItem(int type, uint8_t* at);
// Truncation toward zero; NaN and values outside the range give the smallest value.
int64_t VM_TruncToInt64(double d);
int32_t VM_TruncToInt32(double d);
// A new string record holding `length` bytes of `text` (count 1).
RefString* VM_NewString(const char* text, int32_t length);

// A locals object of `count` unset slots with no properties, in the object table; and its
// end (slots released, properties cleared, out of the table). Finished ones are kept for
// the next run or call instead of being made anew.
QFObjectBase* VM_NewLocals(int32_t count);
void VM_FreeLocals(QFObjectBase* locals);

// The part of a bytecode call after its checks: with room for the record and the callee's
// stack already reserved below `sp`, where the `argc` arguments lie, builds the call record
// (the arguments moved down onto a value boundary first when needed), switches the frame to
// `code` with `locals` (null: a new locals object) and counts the level. Returns the new
// stack pointer (the record). Shared by VM_CallScript and the run loop's own call step.
class CCode;
uint8_t* VM_EnterCode(CCode* code, int argc, uint8_t* sp, VMFrame* frame, QFObjectBase* locals,
                      QFObjectBase* argumentsObject);

// Levels of interpreted code entered and not yet left: every nested run, every bytecode call
// and every native call of the script object model (JS_NativeLevel) counts one.
extern int32_t VM_TotalDepth;
// True when one more level may be entered; otherwise shows the stack-overflow message and
// stops the frame's run.
bool VM_EnterLevel(VMFrame* frame);
// The remote debugger's per-instruction check in VM_Run, made after pc has moved past the
// word and before dispatch; returns the word to dispatch (a break word may replace it).
extern uint32_t (*VM_DebugCheck)(VMFrame* frame, uint32_t word);
// The debugger's pause at a break (action 0): returns the stack pointer that the covered
// instruction produced. Null while no debugger support is installed: a break does nothing.
extern uint8_t* (*VM_DebugBreak)(uint8_t* sp, VMFrame* frame);

// The outcome of comparison kind 1 to 6 (<, <=, ==, !=, >=, >) on the difference of two
// numbers, reals within Math_Epsilon; NaN compares false, as does an unknown kind.
inline bool VM_CompareOutcome(uint32_t code, double d) {
    const double e = Math_Epsilon;
    if (std::isnan(d)) return false;
    switch (code) {
    case 1: return d < -e;
    case 2: return d <= e;
    case 3: return -e <= d && d <= e;
    case 4: return d < -e || d > e;
    case 5: return d >= -e;
    case 6: return d > e;
    default: return false;
    }
}
