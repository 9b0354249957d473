// The interpreter's side of the remote debugger: the breakpoint table and the break word,
// the per-instruction checks of VM_Run (polling and stepping), the writers that put values,
// variables, instances, data structures and the interpreter's frame into a debugger packet
// buffer, and the edits of data-structure items the debugger may ask for.
//
// Breakpoints patch code words in place, so they are only ever placed in code blocks whose
// byte code is a writable copy owned by the block (Debug_MakeCodeWritable makes those
// copies; byte code that lies in the game data is never written). Every address that comes
// from the debugger is checked against the list of code blocks and the instruction
// boundaries of the block before it is used.
//
// Packet items are little-endian and unpadded: u32, s32, f32, f64, u64 through the buffer's
// typed write; a text is u32 n = length + 1, the bytes and the terminating zero ("<null>"
// for a null text). Main thread only (or the debugger's poll thread while the main thread
// is blocked in a modal dialog).
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;
class IBuffer;
class QFObjectBase;
struct VMFrame;

// ---- Breakpoints ----------------------------------------------------------------------

constexpr int32_t kBreakpointCount = 256;     // entry 255 is never registered
constexpr uint32_t kBreakpointWord = 0xFFFF0000u; // an armed breakpoint
constexpr uint32_t kStepBreakWord = 0xFF0F0000u;  // a break put in by stepping or a pause

struct BreakpointEntry {
    uint32_t savedWord;
    uint8_t* address; // null: free
};
extern BreakpointEntry Debug_Breakpoints[kBreakpointCount];

// Registers an instruction word with its current word unless it is already registered (and
// while armed, arms it at once);
// false (nothing registered) when entries 0-254 are all in use or when the address is not
// the start of an instruction in a code block with writable byte code.
bool Debug_BreakpointAdd(uint8_t* address);
// Frees the entry that holds the address (nothing when none does); while armed, the saved
// word goes back into the code first.
void Debug_BreakpointRemove(uint8_t* address);
void Debug_BreakpointClearAll();
// Writes the break word at every registered address / every saved word back.
void Debug_BreakpointsArm();
void Debug_BreakpointsDisarm();
// True from an arm until the next disarm: the code holds the break words.
bool Debug_BreakpointsArmed();
// The number of registered breakpoints.
int32_t Debug_BreakpointCount();

// Gives every listed code block with byte code that it does not own a writable copy of its
// own (called while no code runs). Blocks made later get theirs at the next call.
void Debug_MakeCodeWritable();
// The code address a debugger named, when it is the start of an instruction in the byte
// code of a listed code block (`writable`: only a block that owns its byte code); else null.
uint8_t* Debug_CheckCodeAddress(uint64_t address, bool writable);

// ---- Stepping state ---------------------------------------------------------------------

extern int32_t Debug_StepMode;        // -1 off, 0 step into, 1 step over, 2 step out
extern const char* Debug_StepSource;  // the code text of the frame the step began in
extern int32_t Debug_StepLine;        // -1 none
extern int32_t Debug_StepDepth;       // the call depth of that frame
extern bool Debug_BreakRequested;     // break at the next instruction
extern int32_t Debug_PollCounter;     // instructions since the last poll check
extern int64_t Debug_LastPollTime;    // microseconds of the last poll (the link sets it)

// What the checks call: the link's poll and pause loop. The link installs them; tests may
// install their own. Null: nothing is called.
struct VMDebugLinkHooks {
    void (*poll)() = nullptr;
    int32_t (*pauseLoop)() = nullptr;
    bool (*connected)() = nullptr;
};
extern VMDebugLinkHooks VM_DebugLink;

// Installs the per-instruction check and the break handler in the interpreter, and empties
// the breakpoint table and the stepping state.
void VM_DebugInit();
// The per-instruction check (installed as VM_DebugCheck): the word to dispatch.
uint32_t VM_DebugCheckWord(VMFrame* frame, uint32_t word);
// The pause at a debugger break (installed as VM_DebugBreak): runs the covered instruction
// after the pause and returns the stack pointer it produced.
uint8_t* VM_DebugBreakAt(uint8_t* sp, VMFrame* frame);
// The source line of the instruction at `position` in the frame's code, -1 without one.
int32_t Debug_FrameLine(const VMFrame* frame, int32_t position);

// ---- Packet items -----------------------------------------------------------------------

void Debug_PutU32(IBuffer* buffer, uint32_t value);
void Debug_PutS32(IBuffer* buffer, int32_t value);
void Debug_PutF32(IBuffer* buffer, float value);
void Debug_PutF64(IBuffer* buffer, double value);
void Debug_PutU64(IBuffer* buffer, uint64_t value);
void Debug_WriteString(IBuffer* buffer, const char* text);
// Writes u32 `value` at `offset` and comes back to the current position.
void Debug_PatchU32(IBuffer* buffer, int32_t offset, uint32_t value);

// ---- Writers ------------------------------------------------------------------------------

void Debug_WriteValue(const RValue* value, IBuffer* buffer);
// u32 n, then n pairs {s32 base + slot, value} for the set slots among 0 to count - 1 of
// `object` (n 0 when not asked or without slots).
void Debug_WriteSlots(IBuffer* buffer, const QFObjectBase* object, bool asked, int32_t base,
                      int32_t count);
void Debug_WriteGlobals(IBuffer* buffer, bool asked);
void Debug_WriteDSCounts(IBuffer* buffer);
void Debug_WriteInstanceList(IBuffer* buffer, bool asked);
void Debug_WriteRenderState(IBuffer* buffer, bool asked);
void Debug_WriteInstance(IBuffer* buffer, CInstance* instance);
void Debug_WriteObject(IBuffer* buffer, QFObjectBase* object, bool asked);
void Debug_WriteCallStack(IBuffer* buffer, VMFrame* frame, bool asked);
// Flag bits: 0x01 instances, 0x02 render state, 0x04 graphics, 0x08 globals, 0x10 locals,
// 0x20 self in full, 0x40 call stack.
void Debug_WriteFrame(IBuffer* buffer, int32_t flags);
void Debug_WriteGameState(IBuffer* buffer, int32_t flags);

// What the frame writer takes from the link: the collected console text, the graphics
// block and the pending message. Without a link each writes the empty form (the empty
// text, u32 0, the empty text).
struct VMDebugFrameHooks {
    void (*writeOutput)(IBuffer* buffer) = nullptr;
    void (*writeGraphicsInfo)(IBuffer* buffer, bool asked) = nullptr;
    void (*writePendingMessage)(IBuffer* buffer) = nullptr;
};
extern VMDebugFrameHooks VM_DebugFrameHooks;

// Data-structure blocks: an index outside the table or naming an empty slot writes only
// u32 0xFFFFFFFF; otherwise the item window and the items (see the source).
void Debug_WriteDSList(IBuffer* buffer, int32_t index, int32_t start);
void Debug_WriteDSStack(IBuffer* buffer, int32_t index, int32_t start);
void Debug_WriteDSQueue(IBuffer* buffer, int32_t index, int32_t start);
void Debug_WriteDSPriority(IBuffer* buffer, int32_t index, int32_t start);
void Debug_WriteDSGrid(IBuffer* buffer, int32_t index, int32_t start);
void GetDSMap(IBuffer* buffer, int32_t index, int32_t start);

// ---- Edits ------------------------------------------------------------------------------

// Each sets one existing item (the release rule on the old value, the copy rule for the
// new one) and returns true; false, changing nothing, for an item, container or slot that
// does not exist.
bool Debug_SetDSListItem(int32_t index, int32_t item, const RValue* value);
bool Debug_SetDSStackItem(int32_t index, int32_t depth, const RValue* value);
bool Debug_SetDSQueueItem(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDSPriorityItem(int32_t index, int32_t item, const RValue* value);
bool Debug_SetDSMapValue(int32_t index, int32_t entry, const RValue* value);
bool Debug_SetDSGridCell(int32_t index, int32_t column, int32_t row, const RValue* value);

// ---- Live objects -------------------------------------------------------------------------

// The script object a debugger handle names, when it is a live object of ObjectTable; else
// null. Nothing is read through the handle before it is found in the table.
QFObjectBase* Debug_FindLiveObject(uint64_t handle);
// The array a debugger handle names, when an array of that address is held by a live value
// (the global object, any live script object or instance, the running arguments, or any
// data structure, and arrays nested in those); else null.
RefArray* Debug_FindLiveArray(uint64_t handle);
