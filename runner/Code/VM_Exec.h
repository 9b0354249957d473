// The bytecode interpreter: a stack machine over one value stack per run.
//
// Instruction word (32 bits, little-endian), drawn once:
//
//    31  30  29  28....24  23..20  19..16  15.....................0
//   [S ][O ][B ][  slot  ][type 2][type 1][       immediate        ]
//
//   S  single-type form         O  an operand follows the word (size by type 1)
//   B  branch form: bits 0-22 are a signed offset in words from the branch itself
//   slot  handler index in VM_OpcodeTable; the top byte as a whole is the opcode byte
//   immediate: argument count (call), signed value (push.i, push.e), scope (variable
//   push and pop), comparison kind in bits 8-11 (set), count and offsets (dup)
//
// Data types (4-bit codes): 0 double, 1 float, 2 int32, 3 int64, 4 bool (32-bit), 5 variable
// (a whole RValue), 6 string (a RefString pointer owning one reference), 7 debugger string,
// 15 a 16-bit immediate taken from the word. Items lie packed on the value stack, which
// grows toward lower addresses; the stack pointer addresses the topmost item. On this build
// a string item is pointer-sized (8 bytes); every other size is as the format gives it.
//
// Calls between bytecode scripts stay inside one run: a call writes a VMCallRecord on the
// value stack below the callee's arguments and switches the frame to the callee's code; a
// return restores the caller from that record. Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CCode;
class CInstance;
class QFObjectBase;
class VMBuffer;
struct VMFrame;

// ---- Data types -----------------------------------------------------------------------

enum : int {
    VM_TYPE_DOUBLE = 0,
    VM_TYPE_FLOAT = 1,
    VM_TYPE_INT = 2,
    VM_TYPE_LONG = 3,
    VM_TYPE_BOOL = 4,
    VM_TYPE_VARIABLE = 5,
    VM_TYPE_STRING = 6,
    VM_TYPE_DEBUG_STRING = 7,
    VM_TYPE_IMMEDIATE = 15,
};

// Operand bytes that follow a word of this first type (when bit 30 is set): 0 and 3 give 8;
// 1, 2, 4, 5, 6 and 7 give 4; every other code 0. Also used by the code-chunk loader.
int VM_TypeSize(int type);
// Bytes an item of this type takes on the value stack: double and int64 8, variable 16,
// string and debugger string a pointer, float, int32, bool and immediate 4, others 0.
int VM_TypeStackSize(int type);

// ---- Frames and call records ----------------------------------------------------------

// What a bytecode call leaves on the value stack immediately below the callee's arguments.
// Positions are measured in bytes back from the end (top) of the value-stack block, so that
// they stay valid when the block grows at its low end. The record lies on a value boundary
// of the value stack: a call builds it and a return reads it in place; other readers take
// copies (VM_LoadRecord, VM_StoreRecord).
// A try handler of the script object model, owned by the call record it is set in; the
// records of one call form a stack, newest first, and deleting one deletes those below it.
struct VMTryRecord {
    VMTryRecord* next = nullptr; // the next older record of the same call
    int32_t catchOffset = -1;    // -1: none
    int32_t finallyOffset = -1;  // -1: none
    VMTryRecord() = default;
    VMTryRecord(const VMTryRecord&) = delete;
    VMTryRecord& operator=(const VMTryRecord&) = delete;
    ~VMTryRecord() { delete next; }
};
struct VMCallRecord {
    int32_t pc; // caller's pc
    int32_t argShift; // bytes the arguments moved down to lie on a value boundary
    int32_t argCount;              // caller's VM_ArgCount
    int32_t recordPosition;        // caller's current call record, -1 when none
    CInstance* self;               // caller's self
    CInstance* other;              // caller's other
    QFObjectBase* argumentsObject; // the callee's arguments object (script object model)
    VMBuffer* codeBuffer;          // caller's code; null marks the run's own bottom record
    VMBuffer* lineTable;           // caller's line table
    const char* source;            // caller's source text
    const char* name;              // caller's name
    void* spare12;
    VMTryRecord* tryRecord; // owned; set only by the object model's try support
    int32_t localsGiven;    // caller's locals-given flag
    int32_t entryStart;     // caller's entry start
    QFObjectBase* locals;      // caller's locals object
    int32_t argValuesPosition; // caller's VM_ArgValues
    int32_t spare18;
};
constexpr int32_t VM_CALL_RECORD_SIZE = static_cast<int32_t>(sizeof(VMCallRecord));
static_assert(VM_CALL_RECORD_SIZE % 16 == 0 && alignof(VMCallRecord) <= alignof(RValue),
              "a call record keeps the values below it on a value boundary");

void VM_LoadRecord(VMCallRecord* out, const uint8_t* at);
void VM_StoreRecord(uint8_t* at, const VMCallRecord& record);

// One run of VM_ExecCode (or one watch evaluation).
struct VMFrame {
    VMFrame* child;             // set by a nested run to itself, cleared when it ends
    VMFrame* parent;            // the frame that was current when this run began
    uint8_t* stackBlock;        // the value stack (given back when the run ends)
    int32_t localsGiven;        // 1: the locals came from the caller; 0: this run made them
    QFObjectBase* locals;       // slots are the local variables
    CInstance* self;            // may be null
    CInstance* other;           // may be null
    uint8_t* codeBase;          // the running code's bytes
    uint8_t* callRecord;        // the topmost call record (the bottom record of the run)
    VMBuffer* codeBuffer;       // the running code
    const char* name;           // the running code block's name
    VMBuffer* lineTable;        // records {s32 code offset, s32 source position}, or null
    const char* source;         // the code block's source text, or null
    int32_t stackSize;          // bytes of the block: 16,384 at start (or the top part of
                                // a kept block of 16,384 that the run uses), growing by 16,384
    int32_t pc;                 // byte offset of the next instruction
    int32_t callDepth;          // bytecode calls made in this run and not yet returned
    int32_t codeSize;           // bytes of the running code
    int32_t currentInstruction; // byte offset of the instruction being executed
    int32_t entryStart;         // byte offset where the running code's entry starts
    bool stopped;               // an error stopped the run: the stack holds no result
};

constexpr int32_t VM_STACK_STEP = 16384;  // initial size and growth step of a value stack
constexpr int32_t VM_STACK_MARGIN = 1024; // free bytes kept below the stack pointer
// Deepest nesting of interpreted code, counting every bytecode call and every nested run
// (a built-in that runs code again); the next level ends the run with "Stack overflow...".
constexpr int32_t VM_MAX_CALL_DEPTH = 2048;

// ---- Handlers -------------------------------------------------------------------------

// A handler: (instruction word, stack pointer, the instruction's operand bytes, frame) ->
// the new stack pointer.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);
// The 32 handlers by slot (bits 24-28 of the word).
extern const VMHandler VM_OpcodeTable[32];

// ---- Globals --------------------------------------------------------------------------

extern VMFrame* VM_CurrentFrame; // the innermost running frame, null outside the interpreter
// The running script's arguments: their count and the first of them (contiguous values at
// increasing addresses), saved and restored around every call.
extern int32_t VM_ArgCount;
extern RValue* VM_ArgValues;
// Head of the scope chain searched by scope -11 (the global object at start-up).
extern QFObjectBase* VM_ScopeHead;
extern bool VM_TraceCalls; // -trace: "script = %s" and "script call = %s" lines
extern bool VM_TraceCode;  // every code block is disassembled before it runs
// Throw state of the script object model: a pending exception, the frame and stack
// position of the handler that catches it, and the thrown value.
extern bool VM_ExceptionPending;
extern VMFrame* VM_CatchFrame;
extern uint8_t* VM_CatchStack;
extern RValue VM_ExceptionValue;
// Where the catching frame resumes: it leaves its calls down to this depth (when control is
// back in it, so that each call's arguments are its own), then goes on at this position. A
// frame that sees the pending exception and is not the catching one leaves all its calls
// and ends its run.
extern int32_t VM_CatchDepth;
extern int32_t VM_CatchPc;
// Counts every branch executed; window messages are pumped every 4,096th.
extern uint32_t VM_BranchCount;
// Bumped by whatever changes code bytes in place (the debugger's breakpoints), the built-in
// variable table (which the decoded argument pushes depend on) or the scripts' table and
// their code blocks (which the decoded calls keep): the run loop then decodes the code's
// common sequences again.
extern uint32_t VM_CodeRevision;
// Strings of a debugger code fragment (type 7 operands index them), set by the debugger.
extern const char* const* VM_DebugStrings;
extern int32_t VM_DebugStringCount;

// ---- Running code ---------------------------------------------------------------------

// Runs the bytecode of `code`: `result` (may be null) receives the value left on top of the
// stack; `locals` (may be null: the run makes its own) holds the local variables; the `argc`
// values at `args` are the arguments (borrowed: copied bytewise, released by nobody here;
// null `args`: the running script's arguments in VM_ArgValues stay the arguments); bit 0 of
// `flags` makes self head the scope chain for the run; `argumentsObject` goes to
// locals slot 0 when the script object model is on. Installed as Code_Execute's interpreter.
void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, RValue* result,
                 QFObjectBase* locals, int argc, RValue* args, int flags,
                 QFObjectBase* argumentsObject);
// The loop with the debugger's per-instruction checks, and without them. Both run until the
// frame's code ends at call depth 0, then give back the value stack. VM_Run releases a locals
// object the frame made only when `releaseLocals`; VM_RunPlain always does.
void VM_Run(VMFrame* frame, RValue* result, bool releaseLocals);
void VM_RunPlain(VMFrame* frame, RValue* result);
// Releases what the running level still holds beneath the items the instruction at
// `offset` takes (an exit inside a switch or a with-block, a return from one): strings,
// values and with-block lists, by the kinds a walk of the verified code gives.
void VM_ReleaseLeftovers(const VMFrame* frame, int32_t offset);
// Pops the topmost call record and resumes the caller, which receives the real 0; returns
// the new stack pointer.
uint8_t* VM_ReturnFrame(uint8_t* sp, VMFrame* frame);
// Grows the value stack when fewer than VM_STACK_MARGIN bytes remain below `sp`; returns
// the (possibly moved) stack pointer.
uint8_t* VM_GrowStack(uint8_t* sp, VMFrame* frame);
// True when every value-stack block kept for a nesting level that no run holds now is all
// zero bytes (what a run taking it relies on); for tests.
bool VM_KeptStacksAreZero();
// Makes sure `bytes` more can be pushed below `sp` with the margin still free; returns the
// (possibly moved) stack pointer.
uint8_t* VM_ReserveStack(uint8_t* sp, int64_t bytes, VMFrame* frame);
// Enters a bytecode script with `argc` arguments on top of the stack (first on top); null
// `locals`: the callee makes its own. Returns the new stack pointer.
class CScript;
uint8_t* VM_CallScript(CScript* script, int argc, uint8_t* sp, VMFrame* frame, QFObjectBase* locals,
                       QFObjectBase* argumentsObject);

// Start-up step "VM Init": takes -trace, installs the interpreter in Code_Execute, creates
// the with-blocks' unique list. VM_Shutdown frees it.
void VM_Init();
void VM_Shutdown();

// The text of string-table entry `index` (STRG), null outside the table.
const char* VM_StringText(int32_t index);

// ---- Disassembly and source lines -----------------------------------------------------

class tagIConsole;
// "popv", "push.i", ... by the opcode byte (bits 24-31); "unknown" for others.
const char* VM_OpcodeName(uint32_t opcodeByte);
// ".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds", ".e" by the low 4 bits; others "".
const char* VM_TypeSuffix(int type);
// Prints every instruction of `code` (offsets 0 to its length); `name` names the block for
// local-variable names.
void VM_Disassemble(const char* name, const VMBuffer* code, tagIConsole* console);
// Prints the instruction at `offset` and returns the offset of the next one.
int32_t VM_DisassembleInstruction(const char* name, const uint8_t* code, int32_t offset,
                                  tagIConsole* console);
// One record of a code block's debug line table.
struct VMLineEntry {
    int32_t codeOffset;
    int32_t sourcePosition; // character offset into the source text
};
// The last record whose code offset is not past `position`; null when the table is null or
// its first record lies past the position.
const VMLineEntry* Debug_FindLineEntry(const VMBuffer* lineTable, int32_t position);
// The source line number of the record's position (honouring "#line NAME N" directives);
// -1 for a null record or a negative position. `directiveName`, when given, receives a new
// tracked copy of the directive's name (or stays untouched without one).
int32_t Debug_GetLineNumber(const VMLineEntry* entry, const char* source, char** directiveName);
// The text of the line holding the record's position, at most 255 bytes, in a shared buffer
// that the next call overwrites; "<unknown source line>" for a null record.
const char* Debug_GetSourceLine(const VMLineEntry* entry, const char* source);
