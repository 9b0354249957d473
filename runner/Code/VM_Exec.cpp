// The interpreter loop: frames, the value stack and its growth, call records, the dispatch
// of every instruction through VM_OpcodeTable, and the interpreter's part of error reports.
#include "Code/VM_Exec.h"

#include "Base/StackRoom.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Debug/Debug_Profiler.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/Code_Array.h"
#include "Code/Code_Operators.h"
#include "Code/Code_Value.h"
#include "Code/VM_Handlers.h"
#include "Code/VM_Verify.h"
#include "Code/Code_Target.h"
#include "Debug/Debug_Remote.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Code/Code_Function.h"
#include "Variable/Variable_List.h"
#include "host/display/message_box.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <vector>

VMFrame* VM_CurrentFrame = nullptr;
int32_t VM_ArgCount = 0;
RValue* VM_ArgValues = nullptr;
QFObjectBase* VM_ScopeHead = nullptr;
bool VM_TraceCalls = false;
bool VM_TraceCode = false;
bool VM_ExceptionPending = false;
VMFrame* VM_CatchFrame = nullptr;
uint8_t* VM_CatchStack = nullptr;
RValue VM_ExceptionValue = {{0.0}, 0, VALUE_UNDEFINED};
int32_t VM_CatchDepth = 0;
int32_t VM_CatchPc = 0;
uint32_t VM_BranchCount = 0;
uint32_t VM_CodeRevision = 1;
const char* const* VM_DebugStrings = nullptr;
int32_t VM_DebugStringCount = 0;
uint32_t (*VM_DebugCheck)(VMFrame* frame, uint32_t word) = nullptr;
int32_t VM_TotalDepth = 0;

// By slot 0 to 31; VM_Handlers.h lists the opcodes with their meaning.
const VMHandler VM_OpcodeTable[32] = {
    Push,      VM_PushLocal, VM_PushGlobal, DoPushBuiltin,  VM_PushInt, Pop,        DoDup,
    DoConv,    DoMul,        DoDiv,         DoRem,          DoMod,      DoAdd,      DoSub,
    DoAnd,     DoOr,         DoXor,         DoNeg,          DoNot,      DoShl,      DoShr,
    DoSet,     VM_Branch,    VM_BranchTrue, VM_BranchFalse, DoCall,     VM_PushEnv, VM_PopEnv,
    VM_Return, VM_Exit,      DoPopNull,     DoPopNull,
};

namespace {

const char* const kTag = "VM_Exec";

// Operand bytes by type code, and stack bytes by type code.
constexpr int kOperandSize[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int kStackSize[16] = {8, 4, 4, 8, 4, 16, sizeof(void*), sizeof(void*), 0, 0,
                                0, 0, 0, 0, 0, 4};

// Locals objects whose run or call ended, ready for the next (most recent last).
constexpr int32_t kSpareLocalsLimit = 64;
QFObjectBase* g_spareLocals[kSpareLocalsLimit];
int32_t g_spareLocalsCount = 0;

void FreeSpareLocals() {
    while (g_spareLocalsCount > 0)
        delete g_spareLocals[--g_spareLocalsCount];
}

uint8_t* ExecBlockEnd(const VMFrame* frame) {
    return frame->stackBlock + frame->stackSize;
}

// Value-stack blocks of one step, one per nesting level of VM_ExecCode, kept for the next
// run at that level: nearly every run needs one step, and a block from the tracked allocator
// cost locks, a heap block and its registration for every event. A run that takes its
// level's block counts it in the tracked total while it holds it (as it counted the block it
// replaces); the block goes back when the run ends or its stack grows into a larger block.
// Deeper runs and larger blocks use the tracked allocator as before.
//
// The run sees only the top part of a kept block as its stack (frame->stackBlock and
// stackSize describe that part; positions are measured from the block's end, which is the
// same): first what its code needs, rounded up to kKeptWindowStep. Every write to a value
// stack stays inside [stackBlock, stackBlock + stackSize) -- the room checks grow the stack
// before a write would reach below -- so when the room runs out the part is only widened
// downwards inside the block (nothing moves), and when the run ends or leaves the block the
// part alone is zeroed. The rest of a kept block is never written, so a kept block is all
// zero whenever no run holds it and a run gets zero bytes, as from a new block, without the
// whole block being zeroed per run.
constexpr int32_t kKeptStackLevels = 16;
constexpr int32_t kKeptWindowStep = 512;
uint8_t* g_keptStacks[kKeptStackLevels];
int32_t g_execLevel = 0; // runs of VM_ExecCode in progress

// Whether `start` lies in kept block `block` (null: none).
bool InKept(const uint8_t* start, const uint8_t* block) {
    return block != nullptr && start >= block && start < block + VM_STACK_STEP;
}

// The kept block at a level below g_execLevel that `start` lies in, or null.
uint8_t* KeptBlockOf(const uint8_t* start) {
    for (int32_t level = 0; level < g_execLevel && level < kKeptStackLevels; ++level) {
        uint8_t* block = g_keptStacks[level];
        if (InKept(start, block)) return block;
    }
    return nullptr;
}

// Sets the frame's stack to a zero block of `size` bytes (at least `needed`) for the run at
// nesting `level`: for a kept block, its top part of at least `needed` bytes.
void TakeStackBlock(VMFrame* frame, int32_t size, int64_t needed, int32_t level) {
    if (size != VM_STACK_STEP || level >= kKeptStackLevels) {
        frame->stackBlock = static_cast<uint8_t*>(
            MemoryManager::Alloc(static_cast<size_t>(size), kTag, __LINE__, true));
        frame->stackSize = size;
        return;
    }
    uint8_t*& block = g_keptStacks[level];
    if (block == nullptr) {
        block = static_cast<uint8_t*>(std::calloc(1, VM_STACK_STEP));
        // Reported as the tracked allocator reports its block: the size with its 16-byte
        // header.
        if (block == nullptr) MemoryManager_OutOfMemory(VM_STACK_STEP + 16);
    }
    MemoryManager::CountInUse(VM_STACK_STEP);
    const int64_t window = (needed + kKeptWindowStep - 1) / kKeptWindowStep * kKeptWindowStep;
    frame->stackSize = static_cast<int32_t>(window < VM_STACK_STEP ? window : VM_STACK_STEP);
    frame->stackBlock = block + VM_STACK_STEP - frame->stackSize;
}

// Gives back a value-stack block of `size` bytes from `start`, `inKept` telling whether it
// lies in a kept block: a kept block stays for its level with the part the run used zeroed
// again, any other is freed.
void GiveBackStack(uint8_t* start, int32_t size, bool inKept) {
    if (inKept) {
        std::memset(start, 0, static_cast<size_t>(size));
        MemoryManager::CountInUse(-VM_STACK_STEP);
        return;
    }
    MemoryManager::Free(start);
}

// GiveBackStack for any run's stack.
void ReleaseStackBlock(uint8_t* start, int32_t size) {
    GiveBackStack(start, size, KeptBlockOf(start) != nullptr);
}

// GiveBackStack for the stack of the run that ends now: the only kept block it can lie in is
// its own level's (the innermost run's, g_execLevel - 1).
void ReleaseRunStack(uint8_t* start, int32_t size) {
    const int32_t level = g_execLevel - 1;
    GiveBackStack(start, size,
                  level >= 0 && level < kKeptStackLevels && InKept(start, g_keptStacks[level]));
}

bool KeptStacksAreZero() {
    for (int32_t level = g_execLevel; level < kKeptStackLevels; ++level) {
        const uint8_t* block = g_keptStacks[level];
        if (block == nullptr) continue;
        for (int32_t i = 0; i < VM_STACK_STEP; ++i)
            if (block[i] != 0) return false;
    }
    return true;
}

void FreeKeptStacks() {
    if (g_execLevel != 0) return;
    for (uint8_t*& block : g_keptStacks) {
        std::free(block);
        block = nullptr;
    }
}

// VM_NewLocals for a call the run loop makes itself (the script object model off, so the
// object joins no table): a kept object with room for `count` slots is taken here, any other
// case goes to VM_NewLocals. The same object and state either way.
[[gnu::always_inline]] inline QFObjectBase* TakeLocalsQuick(int32_t count) {
    if (g_spareLocalsCount == 0 || count < 0) return VM_NewLocals(count);
    QFObjectBase* locals = g_spareLocals[g_spareLocalsCount - 1];
    if (count > locals->slotCapacity) return VM_NewLocals(count);
    --g_spareLocalsCount;
    locals->slotCount = count;
    for (int32_t i = 0; i < count; ++i)
        locals->slots[i] = RValue_OfKind(VALUE_UNSET);
    locals->collectorStamp = 0;
    // A kept object is outside the object table with no outer scope (VM_FreeLocals and
    // FreeLocalsQuick leave it so).
    return locals;
}

// VM_FreeLocals with its common case done in line: an object outside the object table with
// room among the kept ones whose slots hold reals, bools, int64s or nothing and whose
// property list is empty. Every other case goes to VM_FreeLocals.
[[gnu::always_inline]] inline void FreeLocalsQuick(QFObjectBase* locals) {
    if (locals == nullptr) return;
    if (g_spareLocalsCount == kSpareLocalsLimit || locals->tableSlot >= 0 ||
        locals->properties->count > 0) {
        VM_FreeLocals(locals);
        return;
    }
    RValue* slots = locals->slots;
    const int32_t count = locals->slotCount;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t kind = slots[i].kind;
        if (kind != VALUE_REAL && kind != VALUE_UNSET && kind != VALUE_UNDEFINED &&
            kind != VALUE_BOOL && kind != VALUE_INT64) {
            VM_FreeLocals(locals); // releases the slots already released again: a no-op
            return;
        }
        RValue_SetReleased(slots[i]);
    }
    locals->outerScope = nullptr;
    g_spareLocals[g_spareLocalsCount++] = locals;
}

// Releases the `count` arguments at `values` of a call that returns (a script's or a
// built-in's). They lie below the stack pointer from then on: nothing reads them again (a
// push writes over them, and a kept stack block is zeroed when it is given back), so they
// are not marked released, and only the kinds with a release step (a string, an array, a
// pointer) take one.
// The arguments are looked at first, and only a call with one to release leaves the line.
[[gnu::noinline]] void FreeArguments(RValue* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        RValue& value = values[i];
        if (RValue_HoldsReference(value)) RValue_Free(&value);
    }
}
// The look stops at the first argument that holds something (a short loop of its own: the
// common counts are one to three).
[[gnu::always_inline]] inline void ReleaseArguments(RValue* values, int32_t count) {
    if (count == 1) { // (the commonest count, looked at without the loop)
        if (RValue_HoldsReference(values[0])) [[unlikely]]
            FreeArguments(values, 1);
        return;
    }
#if defined(__clang__)
#pragma clang loop unroll(disable)
#else
#pragma GCC unroll 0
#endif
    for (int32_t i = 0; i < count; ++i) {
        if (RValue_HoldsReference(values[i])) [[unlikely]] {
            FreeArguments(values + i, count - i);
            return;
        }
    }
}

// Pops the topmost call record; the caller's state comes back. Returns the address just
// above the callee's arguments, where the 16-byte slot that replaces them ends.
[[gnu::always_inline]] inline uint8_t* PopRecordInline(VMFrame* frame) {
    // Records lie on a value boundary (VM_CallScript and VM_ExecCode put them there), so the
    // topmost is read in place.
    const VMCallRecord& record = *reinterpret_cast<const VMCallRecord*>(frame->callRecord);
    const int32_t argValuesPosition = record.argValuesPosition;
    const int32_t argCount = record.argCount;
    const int32_t argShift = record.argShift;
    --frame->callDepth;
    --VM_TotalDepth;
    if (Profiler_Active) Profiler::End();
    if (record.codeBuffer != nullptr) {
        frame->self = record.self;
        frame->other = record.other;
        frame->pc = record.pc;
        frame->entryStart = record.entryStart;
        frame->codeBuffer = record.codeBuffer;
        frame->lineTable = record.lineTable;
        frame->source = record.source;
        frame->name = record.name;
        frame->callRecord =
            record.recordPosition < 0 ? nullptr : ExecBlockEnd(frame) - record.recordPosition;
        frame->codeBase = record.codeBuffer->data;
        frame->codeSize = record.codeBuffer->length;
        if (frame->localsGiven == 0) FreeLocalsQuick(frame->locals);
        frame->localsGiven = record.localsGiven;
        frame->locals = record.locals;
        delete record.tryRecord;
    }
    RValue* calleeArgs = VM_ArgValues;
    int32_t calleeCount = VM_ArgCount;
    ReleaseArguments(calleeArgs, calleeCount);
    VM_ArgValues = reinterpret_cast<RValue*>(ExecBlockEnd(frame) - argValuesPosition);
    VM_ArgCount = argCount;
    return reinterpret_cast<uint8_t*>(calleeArgs + calleeCount) + argShift;
}
[[gnu::noinline]] uint8_t* PopRecord(VMFrame* frame) {
    return PopRecordInline(frame);
}

// Releases the strings and values that one level of a run holds on the stack beneath the
// items of the instruction at `offset` (which that instruction releases itself): the kinds
// come from a walk of the verified code, the items lie packed below `base`; a with-block
// record among them is dropped with its list. Returns where the instruction's items begin
// (null when the walk found no kinds there).
uint8_t* ReleaseItems(const std::vector<uint8_t>& items, uint8_t* base);

uint8_t* ReleaseHeldItems(const VMFrame* frame, int32_t offset, uint8_t* base) {
    std::vector<uint8_t> items;
    if (base == nullptr ||
        !VM_HeldItems(frame->codeBase, frame->codeSize, frame->entryStart, offset, &items))
        return nullptr;
    return ReleaseItems(items, base);
}

// Releases `items` (bottom first) from beneath `base` down; returns where they began, or
// null at an item of no known kind.
uint8_t* ReleaseItems(const std::vector<uint8_t>& items, uint8_t* base) {
    uint8_t* at = base;
    for (uint8_t item : items) {
        switch (item) {
        case VM_ITEM_NUM4:
            at -= 4;
            break;
        case VM_ITEM_NUM8:
            at -= 8;
            break;
        case VM_ITEM_STRING: {
            at -= sizeof(RefString*);
            RefString* text = VM_Read<RefString*>(at);
            if (text != nullptr) RefString_Release(text);
            VM_Write<RefString*>(at, nullptr);
            break;
        }
        case VM_ITEM_VARIABLE: {
            at -= sizeof(RValue);
            RValue value;
            std::memcpy(static_cast<void*>(&value), at, sizeof(RValue));
            RValue_Release(value);
            const RValue undefined = RValue_Undefined();
            std::memcpy(at, &undefined, sizeof(RValue));
            break;
        }
        case VM_ITEM_ENV:
            at = VM_DropWithRecord(at);
            break;
        default:
            return nullptr;
        }
    }
    return at;
}

// A conversion whose report stopped the run went on after it (to the text of an array, or
// with a variable that stayed one, as its own value) and left that result on top, where
// nothing takes it: it goes with the stack. `items`: where the conversion's own item begins
// (ReleaseHeldItems), `sp` where the run stopped.
void ReleaseStoppedConversion(const VMFrame* frame, uint8_t* sp, const uint8_t* items) {
    const int32_t at = frame->currentInstruction;
    if (items == nullptr || at < 0 || frame->codeSize - at < 4) return;
    const uint32_t word = VM_Read<uint32_t>(frame->codeBase + at);
    // (A conversion of the script object model has rules of its own.)
    if (((word >> 24) & 31) != 7 || (word & 0x300u) != 0) return;
    const int target = VM_Type2(word);
    if (target == VM_TYPE_STRING && sp + sizeof(RefString*) == items) {
        RefString* text = VM_Read<RefString*>(sp);
        if (text != nullptr) RefString_Release(text);
        VM_Write<RefString*>(sp, nullptr);
    } else if (target == VM_TYPE_VARIABLE && sp + sizeof(RValue) == items) {
        RValue value;
        std::memcpy(static_cast<void*>(&value), sp, sizeof(RValue));
        RValue_Release(value);
        const RValue undefined = RValue_Undefined();
        std::memcpy(sp, &undefined, sizeof(RValue));
    }
}

// A run that ends early (an error under quiet mode, a stack overflow) may leave call
// records on the stack: each is popped so that the callees' locals and arguments are
// released; the run then ends without a value. After an error (`release`) the items each
// caller held beneath its call are released too.
uint8_t* UnwindRecords(uint8_t* sp, VMFrame* frame, bool release) {
    bool unwound = false;
    while (frame->callRecord != nullptr) {
        // The run's own bottom record (no caller's code) ends the walk: that field alone is
        // read.
        VMBuffer* callerCode;
        std::memcpy(static_cast<void*>(&callerCode),
                    frame->callRecord + offsetof(VMCallRecord, codeBuffer), sizeof(callerCode));
        if (callerCode == nullptr) break;
        ++frame->callDepth;
        PopRecord(frame);
        unwound = true;
        // The caller stands just past its call of the script (a call with its operand).
        const int32_t call = frame->pc - 8;
        if (release && call >= 0 && call + 8 <= frame->codeSize &&
            ((VM_Read<uint32_t>(frame->codeBase + call) >> 24) & 31) == 25)
            ReleaseHeldItems(frame, call, frame->callRecord);
    }
    frame->callDepth = 0;
    return unwound && frame->callRecord != nullptr ? frame->callRecord : sp;
}

// The orderly end of a run whose nesting went too deep: the message on the consoles (which
// a headless run or one without a display has as its only record) and in a message box
// where one can be shown, then the run stops.
void StackOverflow(VMFrame* frame, const char* name) {
    static const MessageBoxButton kOk[] = {{1, "OK"}};
    const char* block = name != nullptr ? name : "";
    Console_Debug->Output("Stack overflow... %s\n", block);
    const MessageBoxBackend* box = MessageBox_Backend();
    if (box->hasDisplay()) box->show("Stack overflow...", block, kOk, 1);
    if (frame != nullptr) {
        frame->pc = frame->codeSize;
        frame->callDepth = 0;
        frame->stopped = true;
    }
}

// Branches between two pumps of the window messages (as the branch handlers count them).
constexpr uint32_t kBranchesPerPump = 4096;

// A value of one of these kinds is copied by its 16 bytes and released by nothing.
[[gnu::always_inline]] inline bool IsPlainValueKind(uint32_t kindWord) {
    return kindWord == VALUE_REAL || kindWord == VALUE_BOOL || kindWord == VALUE_INT64;
}

// The built-in variables argument0 .. argument15 by table index: the argument each names
// and the getter it was registered with (the entry is taken as that argument only while it
// still has that getter); rebuilt whenever the table's count changes.
struct ArgumentVariable {
    TGetVarRoutine getter = nullptr;
    int8_t number = -1;
};
ArgumentVariable g_argumentVariables[BUILTIN_VARIABLE_CAPACITY];
int32_t g_argumentVariablesCount = -1;

void FindArgumentVariables() {
    const int32_t count = BuiltinVariable_Count < BUILTIN_VARIABLE_CAPACITY
                              ? BuiltinVariable_Count
                              : BUILTIN_VARIABLE_CAPACITY;
    for (int32_t i = 0; i < count; ++i) {
        ArgumentVariable& entry = g_argumentVariables[i];
        entry = ArgumentVariable{};
        const char* name = BuiltinVariableTable[i].name;
        if (name == nullptr || std::strncmp(name, "argument", 8) != 0) continue;
        const char* digits = name + 8;
        int number = -1;
        if (digits[0] >= '0' && digits[0] <= '9' && digits[1] == '\0')
            number = digits[0] - '0';
        else if (digits[0] == '1' && digits[1] >= '0' && digits[1] <= '5' && digits[2] == '\0')
            number = 10 + digits[1] - '0';
        if (number < 0) continue;
        entry.getter = BuiltinVariableTable[i].getter;
        entry.number = static_cast<int8_t>(number);
    }
    g_argumentVariablesCount = BuiltinVariable_Count;
}

// Stores the value on top into a local slot for a pop with the scope in the word, no array
// index and no attribute change, when the value and the slot's old value are of kinds that a
// move covers (the reference the stack held passes to the slot). False with nothing done
// otherwise.
// The store itself, into slot `slot` of the `count` local slots at `slots` (also the pop
// step's, kStepPopLocal).
[[gnu::always_inline]] inline bool StoreLocalQuick(RValue* slots, int32_t count, int32_t slot,
                                                   uint8_t*& sp) {
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(count) || slots == nullptr)
        return false;
    RValue value;
    std::memcpy(static_cast<void*>(&value), sp, sizeof(RValue));
    if (!IsPlainValueKind(value.kind) && value.kind != VALUE_STRING) return false;
    RValue& target = slots[slot];
    if (target.Kind() == VALUE_ARRAY) return false;
    Array_IndexError.failed = 0;
    if (RValue_NeedsFree(target) && target.kind != VALUE_REAL) RValue_Free(&target); // a real needs none
    target = value;
    sp += sizeof(RValue);
    return true;
}
// The local slot a pop.v.v into a local (scope in the word, no index) names, else -1.
int32_t PopLocalSlot(uint32_t word, const uint8_t* operand) {
    const uint32_t bits = VM_Read<uint32_t>(operand);
    if ((word & 0xFFFF0000u) != 0x45550000u || (bits & 0xF0000000u) != 0xA0000000u ||
        VM_Imm16(word) != -7)
        return -1;
    const int32_t slot = static_cast<int32_t>(bits & 0x0FFFFFFFu) - 100000;
    return slot < 0 ? -1 : slot;
}
[[gnu::always_inline]] inline bool PopLocalQuick(uint32_t word, const uint8_t* operand,
                                                 QFObjectBase* locals, uint8_t*& sp) {
    const int32_t slot = PopLocalSlot(word, operand);
    if (slot < 0 || locals == nullptr) return false;
    return StoreLocalQuick(locals->slots, locals->slotCount, slot, sp);
}

// Add (or subtract) of a real variable and an int or another real variable: the result
// takes the left operand's slot and keeps its flags. False for every other pair.
[[gnu::always_inline]] inline bool AddQuick(uint32_t word, bool subtract, uint8_t*& sp) {
    const uint32_t types = word & 0x00FF0F00u; // both types and the variant field
    double right;
    int rightSize;
    if (types == 0x00520000u) { // right int, left variable
        right = VM_Read<int32_t>(sp);
        rightSize = 4;
    } else if (types == 0x00550000u) { // both variables
        const RValue r = VM_Read<RValue>(sp);
        if (r.kind != VALUE_REAL) return false;
        right = r.val;
        rightSize = 16;
    } else {
        return false;
    }
    uint8_t* left = sp + rightSize;
    if (VM_Read<uint32_t>(left + 12) != VALUE_REAL) return false;
    const double l = VM_Read<double>(left);
    VM_Write<double>(left, subtract ? l - right : l + right);
    sp = left;
    return true;
}

// Whether `d` is a whole number with |d| < 2^31 (never INT32_MIN), its int in `whole`.
[[gnu::always_inline]] inline bool WholeInt32(double d, int32_t* whole) {
    if (!(std::fabs(d) < 2147483648.0)) return false;
    *whole = static_cast<int32_t>(d);
    return static_cast<double>(*whole) == d;
}
// The remainder of `a` by `b` (not 0) with `a`'s sign, as C's % gives it, by a mask when `b`
// is a power of two; `a` is not INT32_MIN (so no INT32_MIN % -1, and -a is an int32).
[[gnu::always_inline]] inline int32_t WholeRemainder(int32_t a, int32_t b) {
    if (b > 0 && (b & (b - 1)) == 0) return a >= 0 ? a & (b - 1) : -(-a & (b - 1));
    return a % b;
}
// The remainder of two reals as std::fmod gives it, bit for bit: two whole numbers inside
// the int32 range take the integer remainder (exact, as fmod's is, with the dividend's sign;
// a zero remainder keeps the dividend's sign as fmod's zero does), every other pair fmod.
// `b` is not zero.
[[gnu::always_inline]] inline double RemainderOfReals(double a, double b) {
    int32_t ia, ib;
    if (WholeInt32(a, &ia) && WholeInt32(b, &ib)) {
        const int32_t r = WholeRemainder(ia, ib);
        return r != 0 ? static_cast<double>(r) : std::copysign(0.0, a);
    }
    return std::fmod(a, b);
}

// Div or mod (`word`, opcode 0x09 or 0x0B) of a real variable by an int (push.i), a double
// (push.d) or another real variable: the result takes the left operand's slot and keeps its
// flags, as the handler's does. A divisor that makes mod report ("Divide by zero": an int 0,
// or a real or double within 1e-10 of zero) is the handler's; so is every other pair.
[[gnu::always_inline]] inline bool DivideQuick(uint32_t word, uint8_t*& sp) {
    const uint32_t types = word & 0x00FF0F00u; // both types and the variant field
    double right;
    int rightSize;
    bool wholeDivisor; // an int divisor (only 0 is zero), else a real's (within 1e-10)
    if (types == 0x00520000u) { // right int, left variable
        right = VM_Read<int32_t>(sp);
        rightSize = 4;
        wholeDivisor = true;
    } else if (types == 0x00500000u) { // right double, left variable
        right = VM_Read<double>(sp);
        rightSize = 8;
        wholeDivisor = false;
    } else if (types == 0x00550000u) { // both variables
        const RValue r = VM_Read<RValue>(sp);
        if (r.kind != VALUE_REAL) return false;
        right = r.val;
        rightSize = 16;
        wholeDivisor = false;
    } else {
        return false;
    }
    uint8_t* left = sp + rightSize;
    if (VM_Read<uint32_t>(left + 12) != VALUE_REAL) return false;
    const double l = VM_Read<double>(left);
    double result;
    if ((word >> 24) == 0x09) {
        result = l / right;
    } else {
        constexpr double kSmallestDivisor = 1e-10; // (the handler's)
        if (wholeDivisor ? right == 0 : !(std::fabs(right) >= kSmallestDivisor)) return false;
        result = RemainderOfReals(l, right);
    }
    VM_Write<double>(left, result);
    sp = left;
    return true;
}

// A comparison (kinds 1 to 6) of a real or bool variable with an int or another such
// variable; false for every other pair.
[[gnu::always_inline]] inline bool SetQuick(uint32_t word, uint8_t*& sp) {
    const uint32_t code = (word >> 8) & 0xF;
    if (code < 1 || code > 6) return false;
    const uint32_t types = word & 0x00FF0000u;
    double right;
    int rightSize;
    if (types == 0x00520000u) {
        right = VM_Read<int32_t>(sp);
        rightSize = 4;
    } else if (types == 0x00550000u) {
        const RValue r = VM_Read<RValue>(sp);
        if (r.kind != VALUE_REAL && r.kind != VALUE_BOOL) return false;
        right = r.val;
        rightSize = 16;
    } else {
        return false;
    }
    const RValue l = VM_Read<RValue>(sp + rightSize);
    if (l.kind != VALUE_REAL && l.kind != VALUE_BOOL) return false;
    uint8_t* top = sp + rightSize + 16 - 4;
    VM_Write<int32_t>(top, VM_CompareOutcome(code, l.val - right) ? 1 : 0);
    sp = top;
    return true;
}

// push.s S; conv.s.v; set.v.v cmp (kinds 1 to 6), with the push.s at `pc` in code of `size`
// bytes and a string value with a text on top (the comparison's left operand): the
// comparison of that text with the constant S made in place, as the three handlers make it
// (the texts' byte order; the left value released as the set releases it; the int outcome
// in its place), without the string record that the push would make and the set free.
// False with nothing done for any other words, a constant without a text, or any other value
// on top.
[[gnu::always_inline]] inline bool CompareWithConstantQuick(const uint8_t* code, int32_t size,
                                                            int32_t pc, uint8_t*& sp) {
    if (size - pc < 16) return false;
    const uint32_t conv = VM_Read<uint32_t>(code + pc + 8);
    const uint32_t set = VM_Read<uint32_t>(code + pc + 12);
    const uint32_t kind = (set >> 8) & 0xF;
    if ((conv & 0xFFFF0300u) != 0x07560000u || (set & 0xFFFF0000u) != 0x15550000u || kind < 1 ||
        kind > 6)
        return false;
    RValue left;
    std::memcpy(static_cast<void*>(&left), sp, sizeof(RValue));
    if (left.kind != VALUE_STRING || left.pRefString == nullptr || left.pRefString->text == nullptr)
        return false;
    const char* constant = VM_StringText(VM_Read<int32_t>(code + pc + 4));
    if (constant == nullptr) return false;
    const int order = std::strcmp(left.pRefString->text, constant);
    bool outcome;
    switch (kind) {
    case 1: outcome = order < 0; break;
    case 2: outcome = order <= 0; break;
    case 3: outcome = order == 0; break;
    case 4: outcome = order != 0; break;
    case 5: outcome = order >= 0; break;
    default: outcome = order > 0; break;
    }
    RValue_Release(left);
    sp += sizeof(RValue) - 4;
    VM_Write<int32_t>(sp, outcome ? 1 : 0);
    return true;
}

// The catching frame resumes: it leaves the calls above the catching one, its stack is cut
// back to that call's base, and the thrown value is pushed there with a reference of its own
// (the exception state keeps its own).
uint8_t* PushCaught(VMFrame* frame) {
    uint8_t* sp = frame->callRecord;
    while (frame->callDepth > VM_CatchDepth)
        sp = VM_ReturnFrame(sp, frame);
    frame->pc = VM_CatchPc;
    VM_CatchStack = frame->callRecord;
    sp = VM_CatchStack - sizeof(RValue);
    RValue caught;
    RValue_CopyConstruct(&caught, &VM_ExceptionValue);
    std::memcpy(sp, &caught, sizeof(RValue));
    VM_ExceptionPending = false;
    return sp;
}

// Counts a branch done by the loop itself; false, counting nothing, for the branch whose
// count pumps the window messages (its handler does that).
[[gnu::always_inline]] inline bool CountQuickBranch() {
    if ((VM_BranchCount + 1) % kBranchesPerPump == 0) return false;
    ++VM_BranchCount;
    return true;
}

// Counts the two branches of a counted loop's end made at once (its plain branch, then its
// test's): false, counting nothing, when either is one whose count pumps the messages.
[[gnu::always_inline]] inline bool CountTwoQuickBranches() {
    const uint32_t count = VM_BranchCount;
    if ((count + 1) % kBranchesPerPump == 0 || (count + 2) % kBranchesPerPump == 0) return false;
    VM_BranchCount = count + 2;
    return true;
}

// The value that a push of a local (0xC1), a global (0xC2) or argument0 .. argument15
// (0xC3) would copy, when the loop may copy it itself (see PushSlotQuick and
// PushArgumentQuick); null when the handler must do the push.
[[gnu::always_inline]] inline const RValue* PushSource(uint32_t op, int32_t index,
                                                        const VMFrame* frame) {
    if (op == 0xC3) {
        if (index >= BuiltinVariable_Count || index >= BUILTIN_VARIABLE_CAPACITY) return nullptr;
        if (g_argumentVariablesCount != BuiltinVariable_Count) FindArgumentVariables();
        const ArgumentVariable& entry = g_argumentVariables[index];
        if (entry.number < 0 || entry.number >= VM_ArgCount || VM_ArgValues == nullptr ||
            entry.getter != BuiltinVariableTable[index].getter)
            return nullptr;
        return &VM_ArgValues[entry.number];
    }
    const QFObjectBase* object = op == 0xC1 ? frame->locals : Global_Object;
    if (object == nullptr) return nullptr;
    const int32_t slot = index - 100000;
    if (slot < 0 || slot >= object->slotCount || object->slots == nullptr) return nullptr;
    return &object->slots[slot];
}

// Where a step's push of X or Y reads from (LoopStep::xFrom, yFrom), and what its x or y
// then holds.
enum : uint8_t {
    kFromLocal = 0,    // a local (0xC1): the slot number (the variable index - 100000)
    kFromGlobal = 1,   // a global (0xC2): the slot number
    kFromArgument = 2, // argument0 .. argument15 with its registered getter: the argument's
                       // number (changes to the built-in table bump VM_CodeRevision)
    kFromSelfArgument = 3, // argument0 .. argument15 read through self (a push.v with the scope
                           // self in the word): the argument's number; read so only while
                           // the code runs with an instance as self (else the handler reports)
    kFromBuiltin = 4,  // any other built-in variable (0xC3): its index
};

// The slot arrays of the running locals and of the global object as the loop last read
// them, by kFromLocal and kFromGlobal, and the last of kFromArgument and kFromSelfArgument
// that reads the arguments (kFromSelfArgument while the code runs with an instance as self,
// else kFromArgument): only a handler (or a call or return) can change them, so the loop reads
// them again after each.
struct SlotView {
    RValue* values[2] = {};
    int32_t counts[2] = {};
    uint32_t lastArgumentFrom = kFromArgument;
    // No call tracing, no profiler and no object model: the loop may make calls itself
    // (MayCallQuick). Each changes only in a handler's or a built-in's work (the debugger's
    // messages are pumped by a branch's handler), after which the loop looks again.
    bool quickCalls = false;
};
// SlotView::quickCalls as things stand.
[[gnu::always_inline]] inline bool QuickCallsNow() {
    return !VM_TraceCalls && !Profiler_Active && !Object_ModelOn;
}
// The last `from` that reads the arguments, with an instance as self or none.
[[gnu::always_inline]] inline uint32_t LastArgumentFrom(const CInstance* self) {
    return self != nullptr ? kFromSelfArgument : kFromArgument;
}
SlotView ViewSlots(const VMFrame* frame) {
    SlotView view;
    view.lastArgumentFrom = LastArgumentFrom(frame->self);
    view.quickCalls = QuickCallsNow();
    if (const QFObjectBase* o = frame->locals; o != nullptr && o->slots != nullptr) {
        view.values[kFromLocal] = o->slots;
        view.counts[kFromLocal] = o->slotCount;
    }
    if (const QFObjectBase* o = Global_Object; o != nullptr && o->slots != nullptr) {
        view.values[kFromGlobal] = o->slots;
        view.counts[kFromGlobal] = o->slotCount;
    }
    return view;
}

// The global slot that a push.v or pop.v.v of a global array's element (scope global, with an
// index) names in its operand, as an unsigned number (a slot past the globals' count, or a
// variable index below 100000, is no slot); false for any other operand.
[[gnu::always_inline]] inline bool GlobalElementSlot(uint32_t word, const uint8_t* operand,
                                                     uint32_t* slot) {
    const uint32_t bits = VM_Read<uint32_t>(operand);
    if ((bits & 0xF0000000u) != 0x20000000u || VM_Imm16(word) != -5) return false;
    *slot = (bits & 0x0FFFFFFFu) - 100000u;
    return true;
}

// The element of the global array in `slot` that a store of a real, bool or int64 at `index`
// replaces, when that store needs nothing more: the global's slot holds an array that it owns
// or alone holds, the row and the column are not negative, and the element needs no release
// step. The array grows to hold it as the handler grows it; null otherwise, with nothing done
// but that growth.
[[gnu::always_inline]] inline RValue* ElementForPlainStore(uint32_t slot, const SlotView& view,
                                                           int32_t index) {
    if (slot >= static_cast<uint32_t>(view.counts[kFromGlobal])) return nullptr;
    RValue* target = &view.values[kFromGlobal][slot];
    if (target->Kind() != VALUE_ARRAY || target->pRefArray == nullptr) return nullptr;
    RValue* element = Array_ElementForPlainWriteInline(target, index);
    // (Growing first changes nothing the handler would not: it grows the same way.)
    if (element == nullptr || (element->kind != VALUE_REAL && RValue_NeedsFree(*element)))
        return nullptr;
    return element;
}

// Stores the value under the index on top into an element of the global array in `slot`
// (a pop with the global scope in the word and an index), when the value is a real, bool or
// int64 and ElementForPlainStore gives the element: what the handler does then (the array
// grows as it would, the slot keeps its flags). False otherwise, with nothing done but that
// growth.
// (Out of line, it takes and gives the stack pointer by value, null when nothing was done:
// the loop's own pointer is never seen outside it, so that it stays in a register. The same for
// the loop's other routines out of line.)
[[gnu::noinline]] uint8_t* PopElementAt(uint32_t slot, const SlotView& view, uint8_t* sp) {
    RValue value;
    std::memcpy(static_cast<void*>(&value), sp + 4, sizeof(RValue));
    if (!IsPlainValueKind(value.kind)) return nullptr;
    RValue* element = ElementForPlainStore(slot, view, VM_Read<int32_t>(sp));
    if (element == nullptr) return nullptr;
    *element = value;
    Array_IndexError.failed = 0;
    return sp + 4 + sizeof(RValue);
}
[[gnu::always_inline]] inline bool PopElementQuick(uint32_t slot, const SlotView& view,
                                                   uint8_t*& sp) {
    uint8_t* const after = PopElementAt(slot, view, sp);
    if (after == nullptr) return false;
    sp = after;
    return true;
}
[[gnu::always_inline]] inline bool PopGlobalElementQuick(uint32_t word, const uint8_t* operand,
                                                         const SlotView& view, uint8_t*& sp) {
    uint32_t slot;
    return GlobalElementSlot(word, operand, &slot) && PopElementQuick(slot, view, sp);
}

// The element at `index` of the global (`from` kFromGlobal) or local (kFromLocal) array in
// `slot` that a push.v of it (the global or local scope in the word and an index) copies, when
// the slot holds an array, the row and the column lie inside it and the element is a real,
// bool or int64, with what the handler does besides the copy then (the array becomes the
// slot's own when it had no owner, the lookup's marks are cleared); null with nothing done
// otherwise.
[[gnu::always_inline]] inline const RValue* ElementToRead(uint32_t from, uint32_t slot,
                                                          const SlotView& view, int32_t index) {
    if (slot >= static_cast<uint32_t>(view.counts[from])) return nullptr;
    RValue* source = &view.values[from][slot];
    if (source->Kind() != VALUE_ARRAY || source->pRefArray == nullptr) return nullptr;
    RefArray* array = source->pRefArray;
    // A negative index (NO_INDEX among them) names a negative row or column.
    if (index < 0) return nullptr;
    int32_t row, column;
    ArrayIndex_SplitNonNegative(index, &row, &column);
    if (row >= array->rowCount || column >= array->rows[row].length) return nullptr;
    const RValue* element = &array->rows[row].items[column];
    if (!IsPlainValueKind(element->kind)) return nullptr;
    if (array->owner == nullptr) array->owner = source;
    Target_NotFound = false;
    Array_IndexError.failed = 0;
    return element;
}
// Pushes that element, with the index on top (its int), as the handler does; false with nothing
// done when ElementToRead gives none.
[[gnu::noinline]] uint8_t* PushElementAt(uint32_t from, uint32_t slot, const SlotView& view,
                                         uint8_t* sp) {
    const RValue* element = ElementToRead(from, slot, view, VM_Read<int32_t>(sp));
    if (element == nullptr) return nullptr;
    sp += 4 - static_cast<int>(sizeof(RValue));
    std::memcpy(sp, element, sizeof(RValue));
    return sp;
}
[[gnu::always_inline]] inline bool PushElementQuick(uint32_t from, uint32_t slot,
                                                    const SlotView& view, uint8_t*& sp) {
    uint8_t* const after = PushElementAt(from, slot, view, sp);
    if (after == nullptr) return false;
    sp = after;
    return true;
}
// PushElementQuick for a push.v of a global's or a local's element (the scope in the word,
// an index); false with nothing done for any other push.
[[gnu::always_inline]] inline bool PushElementOfSlotQuick(uint32_t word, const uint8_t* operand,
                                                          const SlotView& view, uint8_t*& sp) {
    const uint32_t bits = VM_Read<uint32_t>(operand);
    const int32_t scope = VM_Imm16(word);
    if ((bits & 0xF0000000u) != 0x20000000u || (scope != -5 && scope != -7)) return false;
    return PushElementQuick(scope == -5 ? kFromGlobal : kFromLocal,
                            (bits & 0x0FFFFFFFu) - 100000u, view, sp);
}

// What PushSource gives for a step's push (`from` and its x or y), with the slot arrays
// taken from `view`.
[[gnu::always_inline]] inline const RValue* ViewSource(uint32_t from, int32_t index,
                                                        const SlotView& view) {
    if (from <= kFromGlobal) {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(view.counts[from]))
            return nullptr;
        const RValue* slot = &view.values[from][index];
        // A slot inside the array (this spares the callers' check for null on this way).
        if (slot == nullptr) __builtin_unreachable();
        return slot;
    }
    // (Inside a run the arguments are the run's or a call's, at a place of their own, whenever
    // there are any: VM_ExecCode and the calls set VM_ArgValues with the count.)
    if (from <= view.lastArgumentFrom) {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(VM_ArgCount)) return nullptr;
        // (A count above 0 comes with its values: this spares the callers' check for null.)
        const RValue* argument = &VM_ArgValues[index];
        if (argument == nullptr) __builtin_unreachable();
        return argument;
    }
    if (from == kFromSelfArgument) return nullptr;
    return PushSource(0xC3, index, nullptr);
}

// The variable index a push of 0xC1 .. 0xC3 names in its operand.
int32_t PushIndex(const uint8_t* operand) {
    return static_cast<int32_t>(VM_Read<uint32_t>(operand) & 0x0FFFFFFFu);
}

// The argument that built-in variable `index` names (argument0 .. argument15 with its
// registered getter), else -1.
int32_t ArgumentNumber(int32_t index) {
    if (index < 0 || index >= BuiltinVariable_Count || index >= BUILTIN_VARIABLE_CAPACITY)
        return -1;
    if (g_argumentVariablesCount != BuiltinVariable_Count) FindArgumentVariables();
    const ArgumentVariable& entry = g_argumentVariables[index];
    if (entry.number < 0 || entry.getter != BuiltinVariableTable[index].getter) return -1;
    return entry.number;
}

// A step's own name for a push.v of argument0 .. argument15 with the scope self in the word.
constexpr uint32_t kPushSelfArgument = 0xC4;

// The push that a step may make itself at `at` (8 bytes left there at least): push.l.v,
// push.g.v or push.b.v (0xC1 .. 0xC3), or a push.v with the scope in the word and no index
// of a local, which reads the same slot as push.l.v when the slot holds a value (the step
// takes it as one; what differs, a missing or unset slot, is left to the handler), or of
// argument0 .. argument15 with the scope self, which reads the argument as push.b.v does
// while self is an instance (kPushSelfArgument). The opcode as 0xC1 .. 0xC4 and the
// variable index in `index`; 0 for any other word.
uint32_t StepPushAt(const uint8_t* code, int32_t at, int32_t* index) {
    const uint32_t word = VM_Read<uint32_t>(code + at);
    const uint32_t op = word >> 24;
    *index = PushIndex(code + at + 4);
    if (op >= 0xC1 && op <= 0xC3) return op;
    const uint32_t bits = VM_Read<uint32_t>(code + at + 4);
    if (op != 0xC0 || (word & 0x000F0000u) != 0x00050000u || (bits & 0xF0000000u) != 0xA0000000u)
        return 0;
    if (VM_Imm16(word) == -7 && *index >= 100000) return 0xC1;
    if (VM_Imm16(word) == -1 && ArgumentNumber(*index) >= 0) return kPushSelfArgument;
    return 0;
}

// The constant of a push.i (either form) or of a push.d at `at` in code of `size` bytes, for
// a step: the number in `*value`, whether a push.d gave it in `*real`; returns the push's
// bytes, 0 for any other word. A push.d is taken only when its number is a whole int32 that
// is not -0 (the steps keep it as an int K: X + K and X - K are the same bits as X + D and
// X - D, and a comparison's difference is the same number).
int32_t StepConstantAt(const uint8_t* code, int32_t size, int32_t at, int32_t* value, bool* real) {
    if (size - at < 4) return 0;
    const uint32_t word = VM_Read<uint32_t>(code + at);
    *real = false;
    if ((word >> 24) == 0x84) {
        *value = VM_Imm16(word);
        return 4;
    }
    if ((word >> 24) != 0xC0 || size - at < 8) return 0;
    if (VM_Type1(word) == VM_TYPE_INT) {
        *value = VM_Read<int32_t>(code + at + 4);
        return 8;
    }
    if (VM_Type1(word) != VM_TYPE_DOUBLE || size - at < 12) return 0;
    const double d = VM_Read<double>(code + at + 4);
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) return 0;
    const auto whole = static_cast<int32_t>(d);
    const double back = whole;
    if (std::memcmp(&back, &d, sizeof(double)) != 0) return 0; // a fraction, or -0
    *value = whole;
    *real = true;
    return 12;
}

[[gnu::always_inline]] inline const RValue* QuickPushSource(uint32_t word, const uint8_t* operand,
                                                             const VMFrame* frame) {
    return PushSource(word >> 24, PushIndex(operand), frame);
}

// Common sequences that begin with a push of a real (or a bool) from a local, a global or an
// argument, done at once with the same outcome as one instruction after the other:
//   push X; push.i K; set.i.v cmp; bt|bf     a comparison with a constant and its branch
//   push X; push.i K; add.i.v|sub.i.v; pop.v.v L     L = X +- K
//   push X; push Y; add.v.v|sub.v.v; pop.v.v L       L = X +- Y
//   either with the pop, then b T                   the same, then the branch taken
//   the same two without the pop                    X +- K or X +- Y pushed
//   push X; ret.v                                   X pushed (a real, bool or int64)
// A step without a pop whose next instruction is ret.v (a return of a value) is marked: the
// loop then makes that return at once when it would make it itself.
// (push.i K is the 16-bit or the 32-bit form; L a local). The words of a sequence are matched
// once, when the loop first comes to its position, and kept as a step in a side table of the
// code (one per 4-byte position); what the values are is checked each time it runs.
enum : uint8_t {
    kStepUnknown = 0,  // not decoded yet
    kStepNone,         // no sequence begins here
    kStepCompare,      // push X; push.i K; set.i.v; bt|bf
    kStepConstant,     // push X; push.i K; add|sub (then maybe pop.v.v L)
    kStepVariable,     // push X; push Y; add|sub (then maybe pop.v.v L)
    kStepReturn,       // push X; ret.v
    kStepConstantReturn, // push.i K|push.d D; conv.i.v|conv.d.v; ret.v (constant: the number,
                         // realConstant: a push.d; next: the ret.v)
    kStepCall,         // call.i of a script by its id (callee, right: argc), or a constant's
                       // push, conv and call.i script_execute (DecodeExecuteCall); the call
                       // lies 8 bytes before `next` in both
    kStepSumReturn,    // add.v.v|sub.v.v; ret.v (right: the add's or sub's word)
    kStepPush,         // push X alone (a push of 0xC1 .. 0xC3 that begins no sequence)
    kStepPopLocal,     // pop.v.v L alone (slot: L)
    kStepPushCall,     // kStepPush, then a script's call.i (callee, need, y: argc)
    kStepConstantCall, // push X; push.i K; add|sub, then a script's call.i (the same)
    kStepPushBuiltin,  // push X [; push Y [; push Z]]; call.i of a built-in (right: the number of
                       // pushes, target: where the call lies), then maybe popz.v (thenPop) or
                       // set.v.v cmp and bt|bf (compare, onTrue; slot: where the taken branch
                       // goes, need: past the branch)
    kStepElementPop,   // push X; push Y; conv.v.i; pop.v.v G scope=global index (target: the pop)
    kStepElementPush,  // push Y [; push.i K|push.d D; add|sub|div|mod]; conv.v.i; push.v G
                       // scope=global or scope=local index (target: the push.v; argc: G's
                       // kFromGlobal or kFromLocal; need: the operation's word, 0 without one;
                       // y: K, realConstant: a push.d's),
                       // then maybe add.v.v|sub.v.v (right 1), then maybe pop.v.v L (right 2)
    kStepPushSelf,     // push.v V of the running instance (scope self, no index; x: V's id),
                       // alone or beginning a sequence of its variables (xFrom: kSelf...)
    kStepPopSelf,      // pop.v.v V of the running instance (the same)
    kStepExecute,      // call.i script_execute whose script index is a value on top (right:
                       // the arguments less the index; y: the index whose script the step
                       // holds (callee, calleeBytes, need), -1 at first)
    kStepEnd,          // no whole instruction word lies here: the code ends (MakeSteps)
    // The kinds the loop runs some of the steps above by, set when a step is decoded
    // (RunKindOf), each with a runner of its own that asks less of the step:
    kStepVariableInPlace, // kStepVariable with inPlace set
    kStepCompareByTest,   // kStepCompare of test 0 (CompareTest), then one kind for each test
    kStepLoopEndByTest = kStepCompareByTest + 12, // kStepConstant with inPlace and a loop's
                                                  // test (compare set), by its test as above
    kStepKinds = kStepLoopEndByTest + 12,
};
// A kStepPushSelf step's form (its xFrom; one kind for all keeps the loop's code as it was:
// another kind moved fib, calls and sum by 2-5 % through the loop's registers). Every push.v
// and pop.v.v in a sequence is of the running instance's own variable.
enum : uint8_t {
    kSelfAlone = 0,   // the push alone
    kSelfSum = 1,     // push.v V; push.v W | push.b.v A | push.i K | push.d D; add|sub; pop.v.v U
                      // (yFrom: W, A, K or D by kSelfFrom...; y: W's id or A's number,
                      // right: K, constant: D; slot: U's id)
    kSelfCompare = 2, // push.v V; push.i K; set.i.v cmp; bt|bf (right: K)
};
// What a kSelfSum's second push pushes (its yFrom).
enum : uint8_t {
    kSelfFromVariable = 0, // the running instance's own variable W
    kSelfFromInt = 1,      // the int K (push.i, either form)
    kSelfFromDouble = 2,   // the double D (push.d)
    kSelfFromArgument = 3, // argument0 .. argument15 by push.b.v with its registered getter (y:
                           // the argument's number)
};
// One cache line each (the loop finds a step by shifts alone).
struct alignas(64) LoopStep {
    uint8_t kind = kStepUnknown;
    uint8_t compare = 0;  // kStepCompare: the comparison kind, 1 to 6
    uint8_t onTrue = 0;   // kStepCompare: the branch is bt
    uint8_t subtract = 0; // add or sub
    uint8_t thenReturn = 0; // a ret.v lies at `next`
    uint8_t thenBranch = 0; // kStepConstant, kStepVariable with a pop: a b lies at `next`,
                            // going to `target`
    uint8_t xFrom = 0;    // where X's push reads from (kFromLocal ...), and Y's and Z's
    union {
        uint8_t yFrom = 0;
        uint8_t realConstant; // kStepCompare, kStepConstant: K came from a push.d
    };
    union {
        uint8_t zFrom = 0;
        uint8_t inPlace; // kStepConstant, kStepVariable: X is the local L the pop stores into
    };
    union {
        uint8_t thenPop = 0; // kStepPushBuiltin: a popz.v lies at `next`
        uint8_t test;        // kStepCompare: how it decides its branch (CompareTest)
    };
    uint16_t argc = 0;    // kStepPushBuiltin: the call's argument count; kStepElementPush: where
                          // the array lies (kFromGlobal or kFromLocal)
    int32_t x = 0;        // what each push reads (by xFrom and yFrom)
    int32_t y = 0;        // (kStepPushCall, kStepConstantCall: the call's argument count)
    int32_t right = 0;    // K
    int32_t slot = -1;    // the pop's local slot, -1 without a pop
    int32_t target = 0;   // kStepCompare: where the taken branch goes
    int32_t next = 0;     // where the sequence ends (a compare: its branch not taken; with a
                          // pop: past the pop, which begins 8 bytes before)
    int32_t at = -1;      // the position decoded (a table slot is taken by one position)
    int32_t z = 0;        // kStepPushBuiltin: what the third push reads; kStepElementPop,
                          // kStepElementPush: the array's global or local slot
    // kStepCall, kStepPushCall, kStepConstantCall: the stack bytes the call reserves
    // (record, callee's need and the margin); kStepElementPush: the word of the index's
    // operation with K (0: none)
    int32_t need = 0;
    // The same: the script's code block when it has byte code, else null (the
    // handler's call then, with its report), and its byte code. Changes to the scripts'
    // table or to the stack needs bump VM_CodeRevision.
    // kStepPushBuiltin: the built-in's entry (the same revision rule: the table's changes
    // bump it).
    // kStepPushSelf's kSelfSum: D. kStepCompare: K. kStepConstant with inPlace: +K or -K.
    union {
        CCode* callee = nullptr;
        BuiltinFunctionEntry* builtin;
        double constant;
    };
    // kStepConstant with `compare` set (the end of a counted loop, see DecodeLoopEnd): K of
    // the comparison at `target`.
    union {
        VMBuffer* calleeBytes = nullptr;
        double limit;
    };
};
static_assert(sizeof(LoopStep) == 64);

// A push of 0xC1 .. 0xC4 naming `index`, as a step keeps it (where from, and what): a push
// of a built-in variable that is argument0 .. argument15 with its registered getter is the
// argument's (what PushSource checks on every push, checked once here).
void DecodePush(uint32_t op, int32_t index, uint8_t* from, int32_t* what) {
    if (op == 0xC1 || op == 0xC2) {
        *from = op == 0xC1 ? kFromLocal : kFromGlobal;
        *what = index - 100000;
        return;
    }
    const int32_t number = ArgumentNumber(index);
    if (op == kPushSelfArgument) {
        *from = kFromSelfArgument;
        *what = number;
        return;
    }
    *from = number >= 0 ? kFromArgument : kFromBuiltin;
    *what = number >= 0 ? number : index;
}

// Whether a push or pop of a variable (`word`, its reference operand at `operand` when the
// word has one) may reach the running locals object: its scope is local (-7), local or
// built-in (-8), the scope chain's locals (-12), one of the object model's (-9, -10, -13), or
// comes from the stack at run time.
bool RefNamesLocals(uint32_t word, const uint8_t* operand) {
    constexpr uint32_t kScopeInWord = 0x20000000u;
    constexpr uint32_t kInstanceScope = 0x40000000u;
    int32_t scope = VM_Imm16(word);
    if ((word & 0x40000000u) != 0) {
        const uint32_t bits = VM_Read<uint32_t>(operand);
        if ((bits & kScopeInWord) == 0) return true;
        if ((bits & kInstanceScope) != 0) scope += 100000;
    }
    return !(scope >= -6 || scope == -11 || scope == -14);
}

// Whether running `bytes` may read or write the running locals object (what frame->locals
// holds): a push.l, a push or pop whose reference may reach it (RefNamesLocals), the object
// model's delete forms, a call of a value, a break word (the debugger looks at the locals)
// or words that do not walk whole to the code's end. Any doubt answers true. The handlers'
// other readers of the locals are nested runs the debugger starts.
bool CodeNamesLocals(const VMBuffer* bytes) {
    const uint8_t* code = bytes->data;
    const int32_t size = bytes->length;
    if (code == nullptr) return true;
    int32_t pc = 0;
    while (pc < size) {
        if (size - pc < 4) return true;
        const uint32_t word = VM_Read<uint32_t>(code + pc);
        if (word >= 0xFF000000u) return true;
        const int type = VM_Type1(word);
        const int32_t length = 4 + ((word & 0x40000000u) ? kOperandSize[type] : 0);
        if (size - pc < length) return true;
        const uint8_t* operand = code + pc + 4;
        switch ((word >> 24) & 31) {
        case 1: // push.l
            return true;
        case 0: // push
            if (type == VM_TYPE_VARIABLE && RefNamesLocals(word, operand)) return true;
            break;
        case 5: // pop (of a value into a variable, or the rotate form)
            if (type != VM_TYPE_INT && type != VM_TYPE_VARIABLE) break;
            if (VM_Type2(word) == 8 || VM_Type2(word) == 9 || RefNamesLocals(word, operand))
                return true;
            break;
        case 25: // call
            if (type != VM_TYPE_INT) return true;
            break;
        default:
            break;
        }
        pc += length;
    }
    return false;
}

// CodeNamesLocals kept in the buffer for the code revision it was found at.
bool NamesLocals(VMBuffer* bytes) {
    if (bytes->namesLocals < 0 || bytes->localsScanRevision != VM_CodeRevision) {
        bytes->namesLocals = CodeNamesLocals(bytes) ? 1 : 0;
        bytes->localsScanRevision = VM_CodeRevision;
    }
    return bytes->namesLocals != 0;
}

LoopStep* MakeTable(VMBuffer* bytes);

// DecodeCall's callee, calleeBytes and need for `script` (left null when it has no code the
// loop may enter).
void DecodeCallee(const CScript* script, LoopStep* step) {
    // The loop enters a callee whose entry lies on a word of its code, or at its end (the
    // verifier's rule), without checking the position again.
    if (script != nullptr && script->code != nullptr && script->code->byteCode != nullptr &&
        script->code->codeWord >= 0 && script->code->codeWord % 4 == 0 &&
        script->code->codeWord <= script->code->byteCode->length) {
        step->callee = script->code;
        step->calleeBytes = script->code->byteCode;
        NamesLocals(step->calleeBytes);
        // The callee's table is made current now, so that the loop's call takes it without a
        // look (TableOfCallee).
        VMBuffer* bytes = step->calleeBytes;
        if (bytes->length > 0 && bytes->loopStepsRevision != VM_CodeRevision) MakeTable(bytes);
        const int64_t need = VM_CALL_RECORD_SIZE + 8 + VM_STACK_MARGIN +
                             static_cast<int64_t>(step->calleeBytes->stackNeed);
        step->need = need < INT32_MAX ? static_cast<int32_t>(need) : INT32_MAX;
    }
}

// The call of a script by its id (call.i) at `at`, for a step: its callee, calleeBytes and
// need; returns the argument count, or -1 when no such call lies there. The callee's buffer
// learns whether its code uses the locals (NamesLocals) for the loop's call.
int32_t DecodeCall(const uint8_t* code, int32_t size, int32_t at, LoopStep* step) {
    if (size - at < 8) return -1;
    const uint32_t word = VM_Read<uint32_t>(code + at);
    if ((word >> 24) != 0xD9 || VM_Type1(word) != VM_TYPE_INT) return -1;
    const int32_t id = VM_Read<int32_t>(code + at + 4);
    if (id < CALLABLE_SCRIPT_BASE || id >= CALLABLE_EXTENSION_BASE || id == CALLABLE_SCRIPT_EXECUTE)
        return -1;
    DecodeCallee(Script_Data(id - CALLABLE_SCRIPT_BASE), step);
    return static_cast<int32_t>(word & 0xFFFF);
}

// Whether the 8 bytes at `at` are a call.i of script_execute with at least one argument; its
// argument count in `argc`. The caller has checked that the bytes are there.
bool ExecuteCallAt(const uint8_t* code, int32_t at, int32_t* argc) {
    const uint32_t word = VM_Read<uint32_t>(code + at);
    if ((word >> 24) != 0xD9 || VM_Type1(word) != VM_TYPE_INT ||
        VM_Read<int32_t>(code + at + 4) != CALLABLE_SCRIPT_EXECUTE || (word & 0xFFFF) == 0)
        return false;
    *argc = static_cast<int32_t>(word & 0xFFFF);
    return true;
}

// A constant's push (StepConstantAt) and its conversion to a value (conv.i.v after a push.i,
// conv.d.v after a push.d) at `pc`: returns where the words after them begin, 0 for any other
// words.
int32_t ConstantValueAt(const uint8_t* code, int32_t size, int32_t pc, int32_t* value,
                        bool* real) {
    const int32_t bytes = StepConstantAt(code, size, pc, value, real);
    if (bytes == 0 || size - (pc + bytes) < 4) return 0;
    const uint32_t conv = VM_Read<uint32_t>(code + pc + bytes);
    const uint32_t convTypes = *real ? 0x00500000u : 0x00520000u; // conv.d.v or conv.i.v
    if ((conv >> 24) != 0x07 || (conv & 0x00FF0300u) != convTypes) return 0;
    return pc + bytes + 4;
}

// A script_execute whose script is a constant: the push of the index (push.i, either form,
// or a whole push.d; StepConstantAt), its conversion to a value (conv.i.v or conv.d.v) and
// call.i script_execute with at least that argument, the index lying on top as the call's
// first. The call handler takes the index off and calls the script with the arguments below
// it, which is what a step of kStepCall makes of these words (callee: script K, right: the
// arguments less the index, next: past the call). False with `step` as it was otherwise.
bool DecodeExecuteCall(const uint8_t* code, int32_t size, int32_t pc, LoopStep* step) {
    int32_t index;
    bool real;
    const int32_t call = ConstantValueAt(code, size, pc, &index, &real);
    if (call == 0 || size - call < 8) return false;
    int32_t argc;
    if (!ExecuteCallAt(code, call, &argc)) return false;
    LoopStep made;
    made.kind = kStepCall;
    made.at = pc;
    made.right = argc - 1;
    made.next = call + 8;
    DecodeCallee(Script_Data(index), &made);
    *step = made;
    return true;
}

// A call.i script_execute with at least one argument at `pc`, whatever pushed the index: a
// step of kStepExecute, which finds the script from the index on top each time it runs.
// The callees of script_execute by script index (a few, by the index's low bits), as
// DecodeCallee made them at the code revision kept with them: a call whose step holds another
// index's script takes its callee from here, so a call site whose index changes from call to
// call (scripts taken from a table in turn) decodes none of them again. Changes to the scripts'
// table or to the stack needs bump the revision, as for the steps themselves.
struct ExecuteCallee {
    int32_t index = -1;
    uint32_t revision = 0;
    CCode* callee = nullptr;
    VMBuffer* bytes = nullptr;
    int32_t need = 0;
};
ExecuteCallee g_executeCallees[16];

// The callee of script `index` decoded into its place in g_executeCallees.
[[gnu::noinline]] void DecodeExecuteCallee(int32_t index, ExecuteCallee* kept) {
    LoopStep made;
    made.callee = nullptr;
    made.calleeBytes = nullptr;
    made.need = 0;
    DecodeCallee(Script_Data(index), &made);
    *kept = ExecuteCallee{index, VM_CodeRevision, made.callee, made.calleeBytes, made.need};
}
// A kStepExecute step's callee for script `index`.
[[gnu::always_inline]] inline const ExecuteCallee& ExecuteCalleeOf(int32_t index) {
    ExecuteCallee& kept = g_executeCallees[static_cast<uint32_t>(index) % 16];
    if (kept.index != index || kept.revision != VM_CodeRevision) [[unlikely]]
        DecodeExecuteCallee(index, &kept);
    return kept;
}

// A constant returned (return 0, return 1, ...): its push (StepConstantAt), its conversion to a
// value and ret.v, a step of kStepConstantReturn. False with `step` as it was otherwise.
bool DecodeConstantReturn(const uint8_t* code, int32_t size, int32_t pc, LoopStep* step) {
    int32_t value;
    bool real;
    const int32_t at = ConstantValueAt(code, size, pc, &value, &real);
    if (at == 0 || size - at < 4) return false;
    const uint32_t ret = VM_Read<uint32_t>(code + at);
    if ((ret >> 24) != 0x9C || VM_Type1(ret) != VM_TYPE_VARIABLE) return false;
    LoopStep made;
    made.kind = kStepConstantReturn;
    made.at = pc;
    made.realConstant = real;
    made.constant = value;
    made.next = at;
    *step = made;
    return true;
}

bool DecodeExecuteByValue(const uint8_t* code, int32_t size, int32_t pc, LoopStep* step) {
    int32_t argc;
    if (size - pc < 8 || !ExecuteCallAt(code, pc, &argc)) return false;
    LoopStep made;
    made.kind = kStepExecute;
    made.at = pc;
    made.right = argc - 1;
    made.y = -1;
    made.next = pc + 8;
    *step = made;
    return true;
}

// The script index that the call's handler takes from script_execute's first argument
// (Arg_GetInt32) when that converts without a report: a real or a bool truncated toward zero
// (NaN and infinities 0, reals outside the 32-bit range -2147483648), an int32, or an
// int64's low 32 bits. False for every other kind.
[[gnu::always_inline]] inline bool ExecuteIndexQuick(const uint8_t* sp, int32_t* index) {
    RValue first;
    std::memcpy(static_cast<void*>(&first), sp, sizeof(RValue));
    switch (first.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        const double d = first.val;
        if (!(d >= -2147483648.0 && d < 2147483648.0)) { // NaN, infinities, out of range
            *index = std::isnan(d) || std::isinf(d) ? 0 : std::numeric_limits<int32_t>::min();
            return true;
        }
        *index = static_cast<int32_t>(d); // truncation toward zero
        return true;
    }
    case VALUE_INT32:
        *index = first.v32;
        return true;
    case VALUE_INT64:
        *index = static_cast<int32_t>(static_cast<uint32_t>(first.v64));
        return true;
    default:
        return false;
    }
}

// A compare step's test (LoopStep::test): its comparison's kind less 1 (0 to 5) for a bt, the
// same plus 6 for a bf, whose branch is taken when the comparison is false.
uint8_t CompareTest(uint32_t kind, bool onTrue) {
    return static_cast<uint8_t>(kind - 1 + (onTrue ? 0 : 6));
}
// Whether a compare step of `test` takes its branch for the difference d = X - K and the
// epsilon e: VM_CompareOutcome's comparisons, each false for a NaN as its check makes them.
// (Its own switch of twelve, bt and bf folded in: written as VM_CompareOutcome's six and a
// negation, the sum's loop ran 3.6 % more instructions.)
[[gnu::always_inline]] inline bool CompareTakes(uint8_t test, double d, double e) {
    switch (test) {
    case 0: return d < -e;
    case 1: return d <= e;
    case 2: return -e <= d && d <= e;
    case 3: return d < -e || d > e;
    case 4: return d >= -e;
    case 5: return d > e;
    case 6: return !(d < -e);
    case 7: return !(d <= e);
    case 8: return !(-e <= d && d <= e);
    case 9: return !(d < -e || d > e);
    case 10: return !(d >= -e);
    case 11: return !(d > e);
    default: __builtin_unreachable(); // (CompareTest gives no other)
    }
}

LoopStep DecodeSequence(const uint8_t* code, int32_t size, int32_t pc, bool followBranch = true);

// The end of a counted loop: L = L +- K stored back, then b to a comparison of L with a
// constant and its branch (the loop's test). The step (kStepConstant, in place, with the
// branch) takes the comparison on: its kind in `compare` (0: none follows), its test, its K
// in `limit`, where its taken branch goes in `y` and where it goes on otherwise in `z`. The
// loop then makes the test at once with L's new number, as the comparison's step would make
// it next.
void DecodeLoopEnd(const uint8_t* code, int32_t size, LoopStep* step) {
    const LoopStep test = DecodeSequence(code, size, step->target, false);
    if (test.kind != kStepCompare || test.xFrom != kFromLocal || test.x != step->slot) return;
    step->compare = test.compare;
    step->test = test.test;
    step->limit = test.constant;
    step->y = test.target;
    step->z = test.next;
}

// The sequence that begins at `pc`, from the words alone; kStepNone when none begins there.
// `followBranch`: a loop's end may take on the test its branch goes to (DecodeLoopEnd).
LoopStep DecodeSequence(const uint8_t* code, int32_t size, int32_t pc, bool followBranch) {
    LoopStep step;
    step.kind = kStepNone;
    step.at = pc;
    if (size - pc < 8) return step;
    const uint32_t first = VM_Read<uint32_t>(code + pc);
    if (const int32_t argc = DecodeCall(code, size, pc, &step); argc >= 0) {
        step.kind = kStepCall;
        step.right = argc;
        step.next = pc + 8;
        return step;
    }
    if (((first >> 24) == 0x0C || (first >> 24) == 0x0D) &&
        (first & 0x00FF0F00u) == 0x00550000u) { // add.v.v or sub.v.v, then ret.v
        const uint32_t after = VM_Read<uint32_t>(code + pc + 4);
        if ((after >> 24) != 0x9C || VM_Type1(after) != VM_TYPE_VARIABLE) return step;
        step.kind = kStepSumReturn;
        step.right = static_cast<int32_t>(first);
        step.next = pc + 4;
        return step;
    }
    int32_t index;
    const uint32_t firstPush = StepPushAt(code, pc, &index);
    if (firstPush == 0) return step;
    DecodePush(firstPush, index, &step.xFrom, &step.x);
    int32_t next = pc + 8;
    if (size - next < 4) return step;
    uint32_t word = VM_Read<uint32_t>(code + next);
    const uint32_t op = word >> 24;
    bool rightIsInt;
    bool rightReal = false;
    uint32_t secondPush = 0;
    if (const int32_t bytes = StepConstantAt(code, size, next, &step.right, &rightReal);
        bytes > 0) {
        rightIsInt = true;
        step.realConstant = rightReal;
        next += bytes;
    } else if (op == 0x9C && VM_Type1(word) == VM_TYPE_VARIABLE) { // may end the code
        step.kind = kStepReturn;
        step.thenReturn = 1;
        step.next = next;
        return step;
    } else if (size - next >= 8 && (secondPush = StepPushAt(code, next, &index)) != 0) {
        DecodePush(secondPush, index, &step.yFrom, &step.y);
        rightIsInt = false;
        next += 8;
    } else {
        return step;
    }
    if (size - next < 4) return step;
    word = VM_Read<uint32_t>(code + next);
    // The operation's types: the constant's (int or double) or a variable's, then X's.
    const uint32_t types = !rightIsInt ? 0x00550000u : rightReal ? 0x00500000u : 0x00520000u;
    switch (word >> 24) {
    case 0x15: { // set.i.v (set.d.v for a push.d), then bt or bf
        if (!rightIsInt || (word & 0x00FF0000u) != types) return step;
        const uint32_t kind = (word >> 8) & 0xF;
        if (kind < 1 || kind > 6 || size - next < 8) return step;
        const uint32_t branch = VM_Read<uint32_t>(code + next + 4);
        const uint32_t branchOp = branch >> 24;
        if (branchOp != 0xB7 && branchOp != 0xB8) return step;
        // (A branch out of the code runs by itself: a step never goes there.)
        const int32_t target = next + 4 + 4 * VM_BranchOffset(branch);
        if (target < 0 || target > size) return step;
        step.kind = kStepCompare;
        step.compare = static_cast<uint8_t>(kind);
        step.onTrue = branchOp == 0xB7;
        step.test = CompareTest(kind, step.onTrue != 0);
        step.constant = step.right;
        step.target = target;
        step.next = next + 8;
        return step;
    }
    case 0x0C: // add
    case 0x0D: { // sub
        if ((word & 0x00FF0F00u) != types) return step;
        step.kind = rightIsInt ? kStepConstant : kStepVariable;
        step.subtract = (word >> 24) == 0x0D;
        step.next = next + 4;
        if (size - next >= 8) {
            const uint32_t after = VM_Read<uint32_t>(code + next + 4);
            step.thenReturn = (after >> 24) == 0x9C && VM_Type1(after) == VM_TYPE_VARIABLE;
        }
        // A pop into a local (scope in the word, no index) may follow.
        if (size - next < 12) return step;
        const uint32_t pop = VM_Read<uint32_t>(code + next + 4);
        const uint32_t bits = VM_Read<uint32_t>(code + next + 8);
        if ((pop & 0xFFFF0000u) != 0x45550000u || VM_Imm16(pop) != -7 ||
            (bits & 0xF0000000u) != 0xA0000000u)
            return step;
        const int32_t slot = static_cast<int32_t>(bits & 0x0FFFFFFFu) - 100000;
        if (slot < 0) return step;
        step.slot = slot;
        step.inPlace = step.xFrom == kFromLocal && step.x == slot;
        // L = L - K is L + (-K) exactly (K a whole number): SumInPlace adds the one number.
        if (step.inPlace && rightIsInt)
            step.constant = step.subtract ? -static_cast<double>(step.right) : step.right;
        step.next = next + 12;
        // An unconditional branch after the pop (the end of a loop's body) is taken at once.
        if (size - step.next >= 4) {
            const uint32_t branch = VM_Read<uint32_t>(code + step.next);
            const int32_t target = step.next + 4 * VM_BranchOffset(branch);
            if ((branch >> 24) == 0xB6 && target >= 0 && target <= size) {
                step.thenBranch = 1;
                step.target = target;
                if (followBranch && step.inPlace && rightIsInt)
                    DecodeLoopEnd(code, size, &step);
            }
        }
        return step;
    }
    default:
        return step;
    }
}

// Whether a whole instruction word lies at `pc` in code of `size` bytes: pc is not negative
// and at least 4 bytes before the end.
[[gnu::always_inline]] inline bool WholeWordAt(int32_t pc, int32_t size) {
    return static_cast<uint64_t>(static_cast<uint32_t>(pc)) + 4 <= static_cast<uint64_t>(size);
}

// The side table of the running code, made on first use and made anew when its bytes moved
// or changed; null when the frame runs code without a buffer. Nothing is decoded yet: a slot
// is kStepUnknown, or kStepEnd where no whole instruction word lies (the last slots: as far
// as the longest instruction that begins in the code reaches past its end, 8 bytes), so the
// loop finds the code's end in the table as it finds every step.
// A new side table for the code of `bytes` (not empty), at the running code revision; null
// when there is no room for one.
[[gnu::noinline]] LoopStep* MakeTable(VMBuffer* bytes) {
    std::free(bytes->loopSteps);
    const size_t count = static_cast<size_t>(bytes->length) / 4 + 3;
    auto* steps =
        static_cast<LoopStep*>(std::aligned_alloc(alignof(LoopStep), count * sizeof(LoopStep)));
    bytes->loopSteps = steps;
    bytes->loopStepsData = bytes->data;
    bytes->loopStepsRevision = VM_CodeRevision;
    if (steps != nullptr)
        for (size_t i = 0; i < count; ++i) {
            new (&steps[i]) LoopStep{};
            if (4 * i + 4 > static_cast<size_t>(bytes->length)) steps[i].kind = kStepEnd;
        }
    return steps;
}
[[gnu::noinline]] LoopStep* MakeSteps(const VMFrame* frame) {
    VMBuffer* bytes = frame->codeBuffer;
    if (bytes == nullptr || bytes->data != frame->codeBase || bytes->length != frame->codeSize ||
        bytes->length <= 0)
        return nullptr;
    return MakeTable(bytes);
}
[[gnu::always_inline]] inline LoopStep* StepsFor(const VMFrame* frame) {
    const VMBuffer* bytes = frame->codeBuffer;
    if (bytes != nullptr && bytes->loopSteps != nullptr && bytes->loopStepsData == frame->codeBase &&
        bytes->data == frame->codeBase && bytes->length == frame->codeSize &&
        bytes->loopStepsRevision == VM_CodeRevision)
        return static_cast<LoopStep*>(bytes->loopSteps);
    return MakeSteps(frame);
}

// The variable id that a push.v or a pop.v.v (of a variable) of the running instance's own
// variable names (scope self in the word, no index, no instance scope, no attribute change),
// else -1.
int32_t SelfVariableId(uint32_t word, const uint8_t* operand) {
    const uint32_t bits = VM_Read<uint32_t>(operand);
    const bool push = (word >> 24) == 0xC0 && (word & 0x000F0000u) == 0x00050000u;
    const bool pop = (word & 0xFFFF0000u) == 0x45550000u;
    if ((!push && !pop) || VM_Imm16(word) != -1 || (bits & 0xF0000000u) != 0xA0000000u) return -1;
    return static_cast<int32_t>(bits & 0x0FFFFFFFu);
}

// The step of a push.v of the running instance's own variable `id` at `pc`: the sequence
// that begins with it (kSelfSum, kSelfCompare), else the push alone.
LoopStep DecodeSelfSequence(const uint8_t* code, int32_t size, int32_t pc, int32_t id) {
    LoopStep step;
    step.kind = kStepPushSelf;
    step.at = pc;
    step.x = id;
    step.next = pc + 8;
    LoopStep run = step;
    int32_t at = pc + 8;
    if (size - at < 8) return step;
    const uint32_t push = VM_Read<uint32_t>(code + at);
    int rightType;
    if ((push >> 24) == 0x84) {
        run.yFrom = kSelfFromInt;
        run.right = VM_Imm16(push);
        rightType = VM_TYPE_INT;
        at += 4;
    } else if ((push >> 24) == 0xC0 && VM_Type1(push) == VM_TYPE_INT) {
        run.yFrom = kSelfFromInt;
        run.right = VM_Read<int32_t>(code + at + 4);
        rightType = VM_TYPE_INT;
        at += 8;
    } else if ((push >> 24) == 0xC0 && VM_Type1(push) == VM_TYPE_DOUBLE && size - at >= 12) {
        run.yFrom = kSelfFromDouble;
        run.constant = VM_Read<double>(code + at + 4);
        bool real;
        // A whole D may be compared as K is (the comparison's difference is the same).
        rightType =
            StepConstantAt(code, size, at, &run.right, &real) > 0 ? VM_TYPE_INT : VM_TYPE_DOUBLE;
        at += 12;
    } else if (const int32_t other = SelfVariableId(push, code + at + 4);
               other >= 0 && (push >> 24) == 0xC0) {
        run.yFrom = kSelfFromVariable;
        run.y = other;
        rightType = VM_TYPE_VARIABLE;
        at += 8;
    } else if (const int32_t number = (push >> 24) == 0xC3 ? ArgumentNumber(PushIndex(code + at + 4))
                                                          : -1;
               number >= 0) {
        run.yFrom = kSelfFromArgument;
        run.y = number;
        rightType = VM_TYPE_VARIABLE;
        at += 8;
    } else {
        return step;
    }
    if (size - at < 8) return step;
    const uint32_t op = VM_Read<uint32_t>(code + at);
    const uint32_t after = VM_Read<uint32_t>(code + at + 4);
    if ((op >> 24) == 0x15) { // set.i.v, then bt or bf
        const uint32_t kind = (op >> 8) & 0xF;
        const uint32_t setTypes = run.yFrom == kSelfFromDouble ? 0x00500000u : 0x00520000u;
        if (rightType != VM_TYPE_INT || (op & 0x00FF0000u) != setTypes || kind < 1 || kind > 6 ||
            ((after >> 24) != 0xB7 && (after >> 24) != 0xB8))
            return step;
        const int32_t target = at + 4 + 4 * VM_BranchOffset(after);
        if (target < 0 || target > size) return step; // (a branch out of the code: by itself)
        run.xFrom = kSelfCompare;
        run.compare = static_cast<uint8_t>(kind);
        run.onTrue = (after >> 24) == 0xB7;
        run.target = target;
        run.next = at + 8;
        return run;
    }
    const auto sumType =
        static_cast<uint32_t>(run.yFrom == kSelfFromDouble ? VM_TYPE_DOUBLE : rightType);
    const uint32_t types = 0x00500000u | sumType << 16;
    if (((op >> 24) != 0x0C && (op >> 24) != 0x0D) || (op & 0x00FF0F00u) != types ||
        size - at < 12 || (after >> 24) != 0x45)
        return step;
    const int32_t stored = SelfVariableId(after, code + at + 8);
    if (stored < 0) return step;
    run.xFrom = kSelfSum;
    run.subtract = (op >> 24) == 0x0D;
    run.slot = stored;
    run.next = at + 12;
    return run;
}

// The step that begins at `pc`: a sequence, else a push or a pop into a local alone, else
// a sequence of the running instance's own variables or a push or a pop of one alone, else
// kStepNone.
LoopStep DecodeStep(const uint8_t* code, int32_t size, int32_t pc) {
    LoopStep step = DecodeSequence(code, size, pc);
    if (step.kind != kStepNone || size - pc < 8) return step;
    if (DecodeExecuteCall(code, size, pc, &step)) return step;
    if (DecodeExecuteByValue(code, size, pc, &step)) return step;
    if (DecodeConstantReturn(code, size, pc, &step)) return step;
    const uint32_t word = VM_Read<uint32_t>(code + pc);
    int32_t index;
    if (const uint32_t push = StepPushAt(code, pc, &index); push != 0) {
        step = LoopStep{};
        step.kind = kStepPush;
        step.at = pc;
        DecodePush(push, index, &step.xFrom, &step.x);
        step.next = pc + 8;
    } else if (const int32_t slot = PopLocalSlot(word, code + pc + 4); slot >= 0) {
        step.kind = kStepPopLocal;
        step.slot = slot;
        step.next = pc + 8;
    } else if (const int32_t id = SelfVariableId(word, code + pc + 4); id >= 0) {
        if ((word >> 24) == 0xC0) return DecodeSelfSequence(code, size, pc, id);
        step.kind = kStepPopSelf;
        step.x = id;
        step.next = pc + 8;
    }
    return step;
}
// Whether the words at `at` are conv.v.i (the form the loop converts itself).
bool IsConvVarToInt(const uint8_t* code, int32_t size, int32_t at) {
    return size - at >= 4 && (VM_Read<uint32_t>(code + at) >> 24) == 0x07 &&
           (VM_Read<uint32_t>(code + at) & 0x00FF0300u) == 0x00250000u;
}
// Whether the words at `at` are a push.v (0xC0) or a pop.v.v (0x45) of a global array's
// element (scope global, with an index).
bool IsGlobalElement(const uint8_t* code, int32_t size, int32_t at, uint32_t op) {
    if (size - at < 8) return false;
    const uint32_t word = VM_Read<uint32_t>(code + at);
    const uint32_t bits = VM_Read<uint32_t>(code + at + 4);
    const uint32_t types = op == 0x45 ? 0x00550000u : 0x00050000u;
    const uint32_t mask = op == 0x45 ? 0x00FF0000u : 0x000F0000u;
    return (word >> 24) == op && (word & mask) == types && VM_Imm16(word) == -5 &&
           (bits & 0xF0000000u) == 0x20000000u;
}
// Whether the words at `at` are a push.v of a local array's element (scope local, with an
// index, a local's slot).
bool IsLocalElement(const uint8_t* code, int32_t size, int32_t at) {
    if (size - at < 8) return false;
    const uint32_t word = VM_Read<uint32_t>(code + at);
    const uint32_t bits = VM_Read<uint32_t>(code + at + 4);
    return (word >> 24) == 0xC0 && (word & 0x000F0000u) == 0x00050000u &&
           VM_Imm16(word) == -7 && (bits & 0xF0000000u) == 0x20000000u &&
           PushIndex(code + at + 4) >= 100000;
}
// The global slot that the element's push.v or pop.v.v at `at` (IsGlobalElement) names, as
// GlobalElementSlot gives it.
int32_t GlobalElementSlotAt(const uint8_t* code, int32_t at) {
    uint32_t slot = 0;
    GlobalElementSlot(VM_Read<uint32_t>(code + at), code + at + 4, &slot);
    return static_cast<int32_t>(slot);
}
// The steps that begin with a run of plain pushes (`step` is kStepPush at `pc`): one to three
// pushes and a built-in's call.i (kStepPushBuiltin); push X, push Y, conv.v.i and the pop of a
// global array's element (kStepElementPop); push Y, conv.v.i and the push of such an element
// (kStepElementPush), with an add.v.v or sub.v.v and then a pop into a local after it when
// they follow. `step` is left as it was when none begins there.
void DecodePushRun(const uint8_t* code, int32_t size, int32_t pc, LoopStep* step) {
    uint8_t from[3] = {};
    int32_t what[3] = {};
    int32_t at = pc;
    int count = 0;
    while (count < 3 && size - at >= 8) {
        int32_t index;
        const uint32_t op = StepPushAt(code, at, &index);
        if (op == 0) break;
        DecodePush(op, index, &from[count], &what[count]);
        ++count;
        at += 8;
    }
    LoopStep run;
    run.at = pc;
    run.xFrom = from[0];
    run.x = what[0];
    run.yFrom = from[1];
    run.y = what[1];
    run.zFrom = from[2];
    run.z = what[2];
    if (size - at >= 8) {
        const uint32_t word = VM_Read<uint32_t>(code + at);
        const int32_t id = VM_Read<int32_t>(code + at + 4);
        if ((word >> 24) == 0xD9 && VM_Type1(word) == VM_TYPE_INT && id >= 0 &&
            id < CALLABLE_SCRIPT_BASE) {
            run.kind = kStepPushBuiltin;
            run.right = count;
            run.target = at;
            run.next = at + 8;
            run.builtin = Function_Entry(id); // null: the call runs by itself
            run.argc = static_cast<uint16_t>(word & 0xFFFF);
            if (size - run.next >= 4) {
                const uint32_t pop = VM_Read<uint32_t>(code + run.next);
                run.thenPop = (pop >> 24) == 0x9E && VM_Type1(pop) == VM_TYPE_VARIABLE;
            }
            // Or set.v.v cmp and bt|bf, the result compared with the value beneath it.
            if (!run.thenPop && size - run.next >= 8) {
                const uint32_t set = VM_Read<uint32_t>(code + run.next);
                const uint32_t branch = VM_Read<uint32_t>(code + run.next + 4);
                const uint32_t kind = (set >> 8) & 0xF;
                const int32_t target = run.next + 4 + 4 * VM_BranchOffset(branch);
                if ((set & 0xFFFF0000u) == 0x15550000u && kind >= 1 && kind <= 6 &&
                    ((branch >> 24) == 0xB7 || (branch >> 24) == 0xB8) && target >= 0 &&
                    target <= size) {
                    run.compare = static_cast<uint8_t>(kind);
                    run.onTrue = (branch >> 24) == 0xB7;
                    run.slot = target;
                    run.need = run.next + 8;
                }
            }
            *step = run;
            return;
        }
    }
    if (count >= 2 && IsConvVarToInt(code, size, pc + 16) &&
        IsGlobalElement(code, size, pc + 20, 0x45)) {
        run.kind = kStepElementPop;
        run.target = pc + 20;
        run.next = pc + 28;
        run.z = GlobalElementSlotAt(code, pc + 20);
        *step = run;
        return;
    }
    // The index may be Y +- K, Y div K or Y mod K (K by push.i, or a whole push.d with the
    // operation's double form: the same numbers, StepConstantAt).
    int32_t conv = pc + 8;
    int32_t k = 0;
    bool real = false;
    uint32_t operation = 0;
    if (const int32_t bytes = StepConstantAt(code, size, pc + 8, &k, &real);
        bytes > 0 && size - (pc + 8 + bytes) >= 4) {
        const uint32_t word = VM_Read<uint32_t>(code + pc + 8 + bytes);
        const uint32_t op = word >> 24;
        if ((op == 0x09 || op == 0x0B || op == 0x0C || op == 0x0D) &&
            (word & 0x00FF0F00u) == (real ? 0x00500000u : 0x00520000u)) {
            operation = word;
            conv = pc + 8 + bytes + 4;
        }
    }
    if (!IsConvVarToInt(code, size, conv)) return;
    uint8_t arrayFrom;
    if (IsGlobalElement(code, size, conv + 4, 0xC0)) {
        arrayFrom = kFromGlobal;
        run.z = GlobalElementSlotAt(code, conv + 4);
    } else if (IsLocalElement(code, size, conv + 4)) {
        arrayFrom = kFromLocal;
        run.z = PushIndex(code + conv + 8) - 100000;
    } else {
        return;
    }
    run.kind = kStepElementPush;
    run.argc = arrayFrom;
    run.need = static_cast<int32_t>(operation);
    run.y = k;
    run.realConstant = operation != 0 && real;
    run.target = conv + 4;
    run.next = conv + 12;
    run.right = 0;
    if (size - run.next >= 4) {
        const uint32_t sum = VM_Read<uint32_t>(code + run.next);
        if (((sum >> 24) == 0x0C || (sum >> 24) == 0x0D) && (sum & 0x00FF0F00u) == 0x00550000u) {
            run.right = 1;
            run.next += 4;
            if (size - run.next >= 8) {
                const int32_t slot = PopLocalSlot(VM_Read<uint32_t>(code + run.next),
                                                  code + run.next + 4);
                if (slot >= 0) {
                    run.right = 2;
                    run.slot = slot;
                    run.next += 8;
                }
            }
        }
    }
    *step = run;
}

// DecodeStep, with a script's call right after a push alone or X +- K left on the stack
// joined to it, and the runs of pushes of DecodePushRun.
LoopStep DecodeStepAndCall(const uint8_t* code, int32_t size, int32_t pc) {
    LoopStep step = DecodeStep(code, size, pc);
    if (step.kind == kStepPush) DecodePushRun(code, size, pc, &step);
    const bool pushes = step.kind == kStepPush ||
                        (step.kind == kStepConstant && step.slot < 0 && !step.thenReturn);
    if (!pushes) return step;
    const int32_t argc = DecodeCall(code, size, step.next, &step);
    if (argc >= 0) {
        step.kind = step.kind == kStepPush ? kStepPushCall : kStepConstantCall;
        step.y = argc;
    }
    return step;
}

// What a step's runner gives when its value is on top and the ret.v at the step's `next` is
// to be made at once (a script call is running).
constexpr int32_t kStepThenReturn = -2;

// Where a compare step or a stored sum goes on (its `next` or its `target`), which is never
// negative (DecodeSequence makes no such step with a branch to below the code's start):
// said so, the loop need not tell the position from the runners' negative outcomes.
[[gnu::always_inline]] inline int32_t StepPosition(int32_t pc) {
    if (pc < 0) __builtin_unreachable();
    return pc;
}

// The steps that begin with a push of a real (or a bool), one runner each by kind. Each
// returns the pc after the step, `sp` moved by what it pushed, kStepThenReturn, or -1
// (nothing done) when the values take the handlers' way.
//
// kStepCompare: the comparison and its branch.
// An int X (a local's or a global's) is compared as the handler compares it: with an int K by
// their difference wrapped to 32 bits, with a double by the difference of the two numbers.
[[gnu::noinline]] int32_t IntCompareStep(const LoopStep& step, const RValue* x) {
    if (x->kind != VALUE_INT32 || step.xFrom > kFromGlobal || !CountQuickBranch()) return -1;
    const double difference = step.realConstant != 0
                                  ? x->v32 - step.constant
                                  : static_cast<int32_t>(static_cast<uint32_t>(x->v32) -
                                                         static_cast<uint32_t>(step.right));
    const bool taken = CompareTakes(step.test, difference, Math_Epsilon);
    return StepPosition(taken ? step.target : step.next);
}
// kStepReturn: X pushed, to be returned.
[[gnu::always_inline]] inline int32_t RunReturnStep(const LoopStep& step, const SlotView& view,
                                                     VMFrame* frame, uint8_t*& sp) {
    const RValue* x = ViewSource(step.xFrom, step.x, view);
    if (x == nullptr || !IsPlainValueKind(x->kind)) return -1;
    sp -= sizeof(RValue);
    std::memcpy(sp, x, sizeof(RValue));
    // (A return at once takes the value off with the record: the stack needs no more room.)
    if (frame->callDepth > 0) return kStepThenReturn;
    if (sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
    return step.next;
}
// kStepConstantReturn: the constant's value pushed, to be returned. The stack's words are
// left as the push and the conversion leave them (a push.d's low half stays under the value's
// kind, where the conversion leaves the flags' word as the stack held it).
[[gnu::always_inline]] inline int32_t RunConstantReturnStep(const LoopStep& step, VMFrame* frame,
                                                             uint8_t*& sp) {
    if (step.realConstant != 0) VM_Write<double>(sp - 8, step.constant);
    sp -= sizeof(RValue);
    VM_Write<double>(sp, step.constant);
    VM_Write<uint32_t>(sp + 12, VALUE_REAL);
    if (frame->callDepth > 0) return kStepThenReturn; // (as RunReturnStep)
    if (sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
    return step.next;
}
// The push of a step's X (or Y, Z: `from` and what it reads) when it is a number, a bool, an
// int or a string (an int32 argument is its getter's); false with nothing done otherwise.
// `kRoom`: the stack grows after the push when the margin below it is reached; a step of
// several pushes leaves that to one check at its end (StepRoom). `borrow`: a string is pushed
// without a reference of its own (an argument of a built-in that only reads it, whose call
// then releases nothing for it: BorrowedArguments).
template <bool kRoom = true>
[[gnu::always_inline]] inline bool PushQuick(uint8_t from, int32_t index, const SlotView& view,
                                             VMFrame* frame, uint8_t*& sp, bool borrow = false) {
    const RValue* value = ViewSource(from, index, view);
    if (value == nullptr) return false;
    // The kinds copied as they are, one bit each (a kind word with marks is none of them).
    constexpr uint32_t kPlain = (1u << VALUE_REAL) | (1u << VALUE_BOOL) | (1u << VALUE_INT64);
    const uint32_t kind = value->kind;
    if (kind < 32 && ((kPlain >> kind) & 1u) != 0) {
    } else if (kind == VALUE_STRING) {
        if (!borrow && value->pRefString != nullptr) ++value->pRefString->refCount;
    } else if (kind == VALUE_INT32 && from < kFromArgument) {
        // An int's copy has only its 32 bits: the rest of its payload is zero, as the handlers'
        // copies into a new value have it.
        sp -= sizeof(RValue);
        std::memcpy(sp, value, sizeof(RValue));
        VM_Write<int32_t>(sp + 4, 0);
        if (kRoom && sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
        return true;
    } else {
        return false;
    }
    sp -= sizeof(RValue);
    std::memcpy(sp, value, sizeof(RValue));
    if (kRoom && sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
    return true;
}
// The stack's room checked once at the end of a step that pushed up to three values (and an
// element's 12 more bytes) without checking: every step begins with the margin free below the
// stack, and the margin holds them, so the step's writes stay inside the block; the stack then
// grows as it would have grown at the push that reached the margin (the same block, the same
// contents at the same distance from its end).
static_assert(VM_STACK_MARGIN >= 3 * sizeof(RValue) + 12);
[[gnu::always_inline]] inline void StepRoom(VMFrame* frame, uint8_t*& sp) {
    if (sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
}
// kStepPush: X pushed.
[[gnu::always_inline]] inline int32_t RunPushStep(const LoopStep& step, const SlotView& view,
                                                   VMFrame* frame, uint8_t*& sp) {
    return PushQuick(step.xFrom, step.x, view, frame, sp) ? step.next : -1;
}
// The int that conv.v.i makes of a real or bool's value, truncated as the handler does.
[[gnu::always_inline]] inline int32_t ConvIndex(double real) {
    // Inside the range the conversion truncates as VM_TruncToInt32 does.
    return real > -2147483649.0 && real < 2147483648.0 ? static_cast<int32_t>(real)
                                                       : VM_TruncToInt32(real);
}
// The int index that conv.v.i makes of `y` op `k` (the operation's `word`: add, sub, div or
// mod by an int, as AddQuick and DivideQuick make them with a real `y`), without the values
// between: false for a mod by 0, which is the handler's (its report).
[[gnu::always_inline]] inline bool IndexOfOperation(uint32_t word, double y, int32_t k,
                                                    int32_t* index) {
    switch (word >> 24) {
    case 0x0C: *index = ConvIndex(y + k); return true;
    case 0x0D: *index = ConvIndex(y - k); return true;
    case 0x09: *index = ConvIndex(y / k); return true;
    default: break; // mod
    }
    if (k == 0) return false;
    // A whole y: the integer remainder (RemainderOfReals's, whose zero of either sign is index
    // 0), kept an int.
    int32_t whole;
    *index = WholeInt32(y, &whole) ? WholeRemainder(whole, k) : ConvIndex(std::fmod(y, k));
    return true;
}

// conv.v.i of the real or bool on top (a conv.v.i that a step's decoding found), truncated as
// the handler does; false with nothing done for every other value.
[[gnu::always_inline]] inline bool ConvTopQuick(uint8_t*& sp) {
    const uint32_t kind = VM_Read<uint32_t>(sp + 12);
    if (kind != VALUE_REAL && kind != VALUE_BOOL) return false;
    const int32_t value = ConvIndex(VM_Read<double>(sp));
    sp += sizeof(RValue) - 4;
    VM_Write<int32_t>(sp, value);
    return true;
}
// The same for the instruction `word`: false for any but conv.v.i.
[[gnu::always_inline]] inline bool ConvQuick(uint32_t word, uint8_t*& sp) {
    return (word & 0x00FF0300u) == 0x00250000u && ConvTopQuick(sp);
}
// conv.d.v and conv.i.v (the instruction `word`; no other): the double or int on top made a
// real value in its place, as the handler makes it (its number as a double, the kind real;
// the flags' word keeps what the stack held there, as the handler leaves it). The stack grows
// as after a push when the margin is reached. False with nothing done for every other word.
[[gnu::always_inline]] inline bool ConvToValueQuick(uint32_t word, VMFrame* frame, uint8_t*& sp) {
    const uint32_t form = word & 0x00FF0300u;
    double real;
    if (form == 0x00500000u) { // conv.d.v
        real = VM_Read<double>(sp);
        sp -= sizeof(RValue) - 8;
    } else if (form == 0x00520000u) { // conv.i.v
        real = VM_Read<int32_t>(sp);
        sp -= sizeof(RValue) - 4;
    } else {
        return false;
    }
    VM_Write<double>(sp, real);
    VM_Write<uint32_t>(sp + 12, VALUE_REAL);
    if (sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
    return true;
}
// kStepPushBuiltin: the pushes before the call, the pushes from `borrowFrom` on (0 to 2; 3:
// none) borrowing their strings. Returns where the loop goes on: the call's position when all
// were made, else the first push not made (-1: the first).
[[gnu::always_inline]] inline int32_t PushesOf(const LoopStep& step, const SlotView& view,
                                               VMFrame* frame, uint8_t*& sp, int32_t borrowFrom) {
    if (!PushQuick<false>(step.xFrom, step.x, view, frame, sp, borrowFrom <= 0)) return -1;
    if (step.right < 2) return step.at + 8;
    if (!PushQuick<false>(step.yFrom, step.y, view, frame, sp, borrowFrom <= 1)) return step.at + 8;
    if (step.right < 3) return step.at + 16;
    if (!PushQuick<false>(step.zFrom, step.z, view, frame, sp, borrowFrom <= 2)) return step.at + 16;
    return step.at + 24;
}
[[gnu::always_inline]] inline int32_t RunPushesStep(const LoopStep& step, const SlotView& view,
                                                    VMFrame* frame, uint8_t*& sp,
                                                    int32_t borrowFrom) {
    const int32_t after = PushesOf(step, view, frame, sp, borrowFrom);
    StepRoom(frame, sp);
    return after;
}
// The first of a kStepPushBuiltin's pushes that may borrow its string (PushesOf), 3 for none:
// the pushes that are the call's arguments (the last `argc`), when the built-in only reads its
// arguments and the loop makes the call (the object model off: no exception leaves them on the
// stack for others to release).
[[gnu::always_inline]] inline int32_t BorrowFrom(const LoopStep& step, const SlotView& view) {
    if (step.builtin == nullptr || step.builtin->readsOnly == 0 || !view.quickCalls) return 3;
    const int32_t first = step.right - static_cast<int32_t>(step.argc);
    return first > 0 ? first : 0;
}
// How many of the call's arguments, from the first (on top), were pushed borrowing.
[[gnu::always_inline]] inline int32_t BorrowedArguments(const LoopStep& step, int32_t borrowFrom) {
    return borrowFrom >= 3 ? 0 : step.right - borrowFrom;
}
// The strings among the pushes made before `after` (PushesOf's outcome) that borrowed theirs
// take a reference of their own: the call is not the loop's (its handler releases them).
[[gnu::noinline]] void OwnBorrowed(const LoopStep& step, int32_t borrowFrom, int32_t after,
                                   uint8_t* sp) {
    const int32_t made = after < 0 ? 0 : (after - step.at) / 8;
    for (int32_t push = borrowFrom; push < made; ++push) {
        RValue* value = reinterpret_cast<RValue*>(sp) + (made - 1 - push);
        if (value->kind == VALUE_STRING && value->pRefString != nullptr)
            ++value->pRefString->refCount;
    }
}
// kStepElementPop with nothing pushed: X stored into the element of Y's index, when X is a
// real, bool or int64, Y a real or bool and ElementForPlainStore gives the element: what the
// four instructions do then, the stack left as it was. False otherwise, with nothing done but
// the growth (the instructions then run as the sequence).
[[gnu::always_inline]] inline bool StoreElementAtOnce(const LoopStep& step, const SlotView& view) {
    const RValue* x = ViewSource(step.xFrom, step.x, view);
    const RValue* y = ViewSource(step.yFrom, step.y, view);
    if (x == nullptr || y == nullptr || !IsPlainValueKind(x->kind) ||
        (y->kind != VALUE_REAL && y->kind != VALUE_BOOL))
        return false;
    const RValue value = *x;
    RValue* element = ElementForPlainStore(static_cast<uint32_t>(step.z), view, ConvIndex(y->val));
    if (element == nullptr) return false;
    *element = value;
    Array_IndexError.failed = 0;
    return true;
}
// What may follow a kStepElementPush's element pushed (with `pc` past its push): the add or
// sub and the store into a local. Returns where the loop goes on, as ElementsOf.
[[gnu::always_inline]] inline int32_t AfterElement(const LoopStep& step, const SlotView& view,
                                                   const uint8_t* code, int32_t pc,
                                                   uint8_t*& sp) {
    if (step.right == 0) return pc;
    const uint32_t sum = VM_Read<uint32_t>(code + pc);
    if (!AddQuick(sum, (sum >> 24) == 0x0D, sp)) return pc;
    pc += 4;
    if (step.right == 1) return pc;
    if (!StoreLocalQuick(view.values[kFromLocal], view.counts[kFromLocal], step.slot, sp))
        return pc;
    return pc + 8;
}
// kStepElementPop and kStepElementPush: each instruction as the loop makes it alone, one
// after the other (a pop is first made at once where StoreElementAtOnce can). Returns where
// the loop goes on: past the step when all were made, else the first instruction not made
// (-1: the first), which runs by itself next.
[[gnu::always_inline]] inline int32_t ElementsOf(const LoopStep& step, const SlotView& view,
                                                 VMFrame* frame, const uint8_t* code,
                                                 uint8_t*& sp) {
    if (step.kind == kStepElementPop && StoreElementAtOnce(step, view)) return step.next;
    if (step.kind == kStepElementPush && step.need != 0) {
        // Y op K, its conversion and the element's push at once, the index kept in registers,
        // when Y is a real and the element is read at once.
        const RValue* y = ViewSource(step.xFrom, step.x, view);
        int32_t index;
        if (y != nullptr && y->kind == VALUE_REAL &&
            IndexOfOperation(static_cast<uint32_t>(step.need), y->val, step.y, &index)) {
            const RValue* element =
                ElementToRead(step.argc, static_cast<uint32_t>(step.z), view, index);
            if (element != nullptr) {
                sp -= sizeof(RValue);
                std::memcpy(sp, element, sizeof(RValue));
                return AfterElement(step, view, code, step.target + 8, sp);
            }
        }
    }
    if (!PushQuick<false>(step.xFrom, step.x, view, frame, sp)) return -1;
    int32_t pc = step.at + 8;
    const bool pop = step.kind == kStepElementPop;
    if (pop) {
        if (!PushQuick<false>(step.yFrom, step.y, view, frame, sp)) return pc;
        pc += 8;
    }
    if (!pop && step.need != 0) { // push.i K (or push.d) and the index's operation
        if (step.realConstant != 0) {
            sp -= 8;
            VM_Write<double>(sp, step.y);
        } else {
            sp -= 4;
            VM_Write<int32_t>(sp, step.y);
        }
        pc = step.target - 8; // the operation
        const auto word = static_cast<uint32_t>(step.need);
        if (!((word >> 24) >= 0x0C ? AddQuick(word, (word >> 24) == 0x0D, sp)
                                   : DivideQuick(word, sp)))
            return pc;
        pc += 4;
    }
    if (!ConvTopQuick(sp)) return pc;
    pc += 4;
    const auto slot = static_cast<uint32_t>(step.z);
    if (pop) return PopElementQuick(slot, view, sp) ? pc + 8 : pc;
    if (!PushElementQuick(step.argc, slot, view, sp)) return pc;
    return AfterElement(step, view, code, pc + 8, sp);
}
[[gnu::always_inline]] inline int32_t RunElementStep(const LoopStep& step, const SlotView& view,
                                                     VMFrame* frame, const uint8_t* code,
                                                     uint8_t*& sp) {
    const int32_t after = ElementsOf(step, view, frame, code, sp);
    StepRoom(frame, sp);
    return after;
}
// What a step's runner made out of line gives: where the loop goes on (as the runners in line
// give it) and the stack pointer it leaves.
struct StepOutcome {
    int32_t after;
    uint8_t* sp;
};

// What a step's runner gives when it called out of the loop (a built-in variable's getter
// or setter, or a report): the loop reads the frame again as after a built-in's call.
constexpr int32_t kStepCalledOut = -3;

// What a push or a store of the running instance's own variable made by a self step gives:
// not made (nothing done), made, or made with a call out of the loop after which the loop
// reads the frame again (a getter or setter not marked as running no code, or a report).
enum class SelfDone { kNot, kMade, kCalledOut };

// The push.v at `pc` of the running instance's (`self`) variable `id`, with `next` the
// position after it: what Push does for such a reference. A user variable's slot is copied
// (a real, bool or int64); a built-in variable's getter is called as Self_GetVariable calls
// it, with the frame up to date (the instruction's position, pc at `next`) as for a handler,
// and a failure reported as the handler reports it.
[[gnu::always_inline]] inline SelfDone
PushSelfQuick(int32_t id, int32_t pc, int32_t next, CInstance* self, VMFrame* frame, uint8_t*& sp) {
    if (id >= VARIABLE_BUILTIN_LIMIT)
        return VM_PushSelfPlain(self, id, sp) ? SelfDone::kMade : SelfDone::kNot;
    if (id < 0 || id >= BuiltinVariable_Count || BuiltinVariableTable[id].getter == nullptr)
        return SelfDone::kNot;
    const bool noCode = BuiltinVariableTable[id].runsNoCode != 0;
    frame->currentInstruction = pc;
    frame->pc = next;
    sp -= sizeof(RValue);
    RValue value = RValue_OfKind(VALUE_UNSET);
    Target_NotFound = false;
    Array_IndexError.failed = 0;
    const bool read = BuiltinVariableTable[id].getter(self, NO_INDEX, &value);
    VM_StoreValue(sp, value, &value);
    if (!read || (value.Kind() == VALUE_UNSET && !Object_ModelOn)) {
        VM_ReportSelfPushFailure(frame, id, read);
        return SelfDone::kCalledOut;
    }
    return noCode ? SelfDone::kMade : SelfDone::kCalledOut;
}

// The pop.v.v at `pc` into the running instance's variable `id` (the same): what Pop does
// then. A user variable's slot is stored into as StoreLocalQuick stores into a local; a
// built-in variable's setter is called as Self_SetVariable calls it, with a real, bool or
// int64 alone.
[[gnu::always_inline]] inline SelfDone PopSelfQuick(int32_t id, int32_t pc, int32_t next,
                                                    CInstance* self, VMFrame* frame, uint8_t*& sp) {
    if (id >= VARIABLE_BUILTIN_LIMIT) {
        auto* object = static_cast<QFObjectBase*>(self);
        return StoreLocalQuick(object->slots, object->slotCount, id - VARIABLE_USER_BASE, sp)
                   ? SelfDone::kMade
                   : SelfDone::kNot;
    }
    if (id < 0 || id >= BuiltinVariable_Count || BuiltinVariableTable[id].canSet == 0)
        return SelfDone::kNot;
    RValue value;
    std::memcpy(static_cast<void*>(&value), sp, sizeof(RValue));
    if (!IsPlainValueKind(value.kind)) return SelfDone::kNot;
    const bool noCode = BuiltinVariableTable[id].runsNoCode != 0;
    frame->currentInstruction = pc;
    frame->pc = next;
    sp += sizeof(RValue);
    Array_IndexError.failed = 0;
    const bool stored = BuiltinVariableTable[id].setter(self, NO_INDEX, &value);
    const bool failed = !stored || Array_IndexError.failed;
    if (failed) VM_ReportSelfPopFailure(frame, id);
    // The value's copy is released (a real, the common case, needs no release step).
    if (value.kind == VALUE_REAL)
        RValue_SetReleased(value);
    else
        RValue_Release(value);
    return noCode && !failed ? SelfDone::kMade : SelfDone::kCalledOut;
}

// A self step's runner's outcome for a push or store that was to end at `made`, or that
// ends the step there: -1 (not made) becomes `notMade`.
int32_t AfterSelf(SelfDone done, int32_t made, int32_t notMade) {
    return done == SelfDone::kMade ? made : done == SelfDone::kNot ? notMade : kStepCalledOut;
}

// The running instance's user variable `id`'s slot when it holds a real (kind word
// VALUE_REAL, no container marks), else null.
[[gnu::always_inline]] inline RValue* SelfRealSlot(CInstance* self, int32_t id) {
    if (id < VARIABLE_BUILTIN_LIMIT) return nullptr;
    auto* object = static_cast<QFObjectBase*>(self);
    const auto slot = static_cast<uint32_t>(id - VARIABLE_USER_BASE);
    if (slot >= static_cast<uint32_t>(object->slotCount) || object->slots == nullptr)
        return nullptr;
    RValue* value = &object->slots[slot];
    return value->kind == VALUE_REAL ? value : nullptr;
}

// A kSelfSum that stores into the variable it read (U = U +- W, A, K or D), U a user
// variable holding a real and W or A a real too: the sequence would push U's value, put the
// sum in its number and store it back with U's own flags and kind, so the number is written
// in place (and the read's and store's error marks cleared as they clear them). False with
// nothing done otherwise.
[[gnu::always_inline]] inline bool SelfSumInPlace(const LoopStep& step, CInstance* self) {
    if (step.x != step.slot) return false;
    RValue* target = SelfRealSlot(self, step.x);
    if (target == nullptr) return false;
    double right;
    if (step.yFrom == kSelfFromInt) {
        right = static_cast<double>(step.right);
    } else if (step.yFrom == kSelfFromDouble) {
        right = step.constant;
    } else if (step.yFrom == kSelfFromVariable) {
        const RValue* other = SelfRealSlot(self, step.y);
        if (other == nullptr) return false;
        right = other->val;
    } else { // kSelfFromArgument
        if (step.y >= VM_ArgCount || VM_ArgValues == nullptr ||
            VM_ArgValues[step.y].kind != VALUE_REAL)
            return false;
        right = VM_ArgValues[step.y].val;
    }
    target->val = step.subtract ? target->val - right : target->val + right;
    Target_NotFound = false;
    Array_IndexError.failed = 0;
    return true;
}

// kSelfSum and kSelfCompare: each instruction as the loop makes it alone (the push.v
// and pop.v.v as the self steps make them, the add, sub or set as AddQuick and SetQuick make
// them, the add of a double as the handler makes it for a real variable), one after the
// other. Returns where the loop goes on: past the step when all were made, else the first
// instruction not made (-1: the first), which runs by itself next; or kStepCalledOut after a
// call out of the loop (the loop reads the frame again and goes on from the frame's pc).
[[gnu::always_inline]] inline int32_t
SelfSequenceOf(const LoopStep& step, int32_t pc, CInstance* self, VMFrame* frame, uint8_t*& sp) {
    const bool compare = step.xFrom == kSelfCompare;
    if (!compare && SelfSumInPlace(step, self)) return step.next;
    const int32_t op = step.next - (compare ? 8 : 12); // the add, sub or set
    SelfDone done = PushSelfQuick(step.x, pc, pc + 8, self, frame, sp);
    if (done != SelfDone::kMade) return AfterSelf(done, pc + 8, -1);
    int rightSize;
    if (step.yFrom == kSelfFromVariable) {
        done = PushSelfQuick(step.y, pc + 8, op, self, frame, sp);
        if (done != SelfDone::kMade) return AfterSelf(done, op, pc + 8);
        rightSize = sizeof(RValue);
    } else if (step.yFrom == kSelfFromInt) {
        sp -= 4;
        VM_Write<int32_t>(sp, step.right);
        rightSize = 4;
    } else if (step.yFrom == kSelfFromDouble) {
        sp -= 8;
        VM_Write<double>(sp, step.constant);
        rightSize = 8;
    } else { // kSelfFromArgument
        // A real, bool or int64 argument is copied as push.b.v's quick way copies it; any
        // other is the push's own.
        const RValue* argument = step.y < VM_ArgCount && VM_ArgValues != nullptr
                                     ? &VM_ArgValues[step.y]
                                     : nullptr;
        if (argument == nullptr || !IsPlainValueKind(argument->kind)) return pc + 8;
        sp -= sizeof(RValue);
        std::memcpy(sp, argument, sizeof(RValue));
        if (sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
        rightSize = sizeof(RValue);
    }
    uint8_t* left = sp + rightSize;
    const uint32_t leftKind = VM_Read<uint32_t>(left + 12);
    const double l = VM_Read<double>(left);
    if (compare) {
        if (leftKind != VALUE_REAL && leftKind != VALUE_BOOL) return op;
        const bool set = VM_CompareOutcome(step.compare, l - step.right);
        sp = left + sizeof(RValue) - 4;
        // The branch whose count pumps the messages runs by itself.
        if (!CountQuickBranch()) {
            VM_Write<int32_t>(sp, set ? 1 : 0);
            return op + 4;
        }
        sp += 4;
        return set == (step.onTrue != 0) ? step.target : step.next;
    }
    if (leftKind != VALUE_REAL) return op;
    double right;
    if (rightSize == sizeof(RValue)) { // a variable's or an argument's value
        const RValue r = VM_Read<RValue>(sp);
        if (r.kind != VALUE_REAL) return op;
        right = r.val;
    } else {
        right = step.yFrom == kSelfFromInt ? static_cast<double>(step.right) : step.constant;
    }
    // The left operand's slot, flags and all, takes the result.
    VM_Write<double>(left, step.subtract ? l - right : l + right);
    sp = left;
    done = PopSelfQuick(step.slot, op + 4, step.next, self, frame, sp);
    return AfterSelf(done, step.next, op + 4);
}

// kStepPushSelf (in each form) and kStepPopSelf: -1 with nothing done for every case
// the handlers take (no instance, a slot outside the array or holding another kind, an array
// slot, a variable list's variable, no getter, a read-only variable, a stored value of
// another kind): the instruction runs by itself next.
[[gnu::noinline]] StepOutcome RunSelfStepAt(const LoopStep& step, int32_t pc, VMFrame* frame,
                                             uint8_t* sp) {
    CInstance* self = frame->self;
    if (self == nullptr) return {-1, sp};
    int32_t after;
    if (step.kind == kStepPushSelf && step.xFrom == kSelfAlone) {
        after = AfterSelf(PushSelfQuick(step.x, pc, step.next, self, frame, sp), step.next, -1);
    } else if (step.kind == kStepPopSelf) {
        after = AfterSelf(PopSelfQuick(step.x, pc, step.next, self, frame, sp), step.next, -1);
        return {after, sp};
    } else {
        after = SelfSequenceOf(step, pc, self, frame, sp);
    }
    StepRoom(frame, sp);
    return {after, sp};
}
[[gnu::always_inline]] inline int32_t RunSelfStep(const LoopStep& step, int32_t pc,
                                                  VMFrame* frame, uint8_t*& sp) {
    const StepOutcome outcome = RunSelfStepAt(step, pc, frame, sp);
    sp = outcome.sp;
    return outcome.after;
}

// The common case of RunSumStep for L = L +- K or L = L +- Y (`inPlace`; K kept as the
// double added, `constant`) when L holds a real (kind word 0) and Y is one: the pop's store
// of the result into L then changes L's number alone (the result takes L's own flags and
// kind; nothing is released), so the number is written in place. -1 with nothing done
// otherwise (RunSumStep's general way).
template <bool constant>
[[gnu::always_inline]] inline int32_t SumInPlace(const LoopStep& step, const SlotView& view) {
    if (static_cast<uint32_t>(step.slot) >= static_cast<uint32_t>(view.counts[kFromLocal]))
        return -1;
    RValue* target = &view.values[kFromLocal][step.slot];
    if (target->kind != VALUE_REAL) return -1;
    if (constant) {
        const double sum = target->val + step.constant;
        target->val = sum;
        // A counted loop's end: its branch and then the test it goes to, with L's new number
        // (a real), as the comparison's step makes it; each branch counted as its handler
        // counts it (where one of the two would pump the messages, the test's step, or the
        // branch itself, runs next as without this).
        if (step.compare != 0 && CountTwoQuickBranches()) {
            const bool taken = CompareTakes(step.test, sum - step.limit, Math_Epsilon);
            return StepPosition(taken ? step.y : step.z);
        }
    } else {
        const RValue* y = ViewSource(step.yFrom, step.y, view);
        if (y == nullptr || y->kind != VALUE_REAL) return -1;
        target->val = step.subtract ? target->val - y->val : target->val + y->val;
    }
    // (Array_IndexError is left as it was: each of its readers, the handlers' reports and the
    // self steps, clears it first in the same instruction.)
    // The branch after the pop as in RunSumStep.
    return StepPosition(step.thenBranch && CountQuickBranch() ? step.target : step.next);
}

// The store of a sum step's result `value` (a real) into its local L, with the branch after the
// pop; -1 with nothing done when L cannot take it here.
[[gnu::always_inline]] inline int32_t StoreSumResult(const LoopStep& step, const SlotView& view,
                                                     const RValue& value) {
    if (step.slot >= view.counts[kFromLocal]) return -1;
    RValue* target = &view.values[kFromLocal][step.slot];
    if (target->Kind() == VALUE_ARRAY) return -1;
    Array_IndexError.failed = 0;
    if (RValue_NeedsFree(*target) && target->kind != VALUE_REAL) RValue_Free(target);
    *target = value;
    // The branch after the pop is counted as its handler counts it; the one whose count pumps
    // the messages runs by itself.
    return step.thenBranch && CountQuickBranch() ? step.target : step.next;
}
// The end of a sum step whose result `value` is not stored by the step: it stays on the stack
// (a pop that cannot take it runs by itself next).
[[gnu::always_inline]] inline int32_t PushSumResult(const LoopStep& step, bool mayStore,
                                                    const RValue& value, VMFrame* frame,
                                                    uint8_t*& sp) {
    sp -= sizeof(RValue);
    std::memcpy(sp, &value, sizeof(RValue));
    // Without a store or a ret.v after it the value is a call's argument: the call's step looks
    // at the room itself (StepRoom when the loop does not make the call).
    if (!mayStore) return StepPosition(step.next);
    if (sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
    if (step.slot >= 0) return StepPosition(step.next - 8);
    return step.thenReturn && frame->callDepth > 0 ? kStepThenReturn : StepPosition(step.next);
}

// RunSumStep where X or Y holds an int (a local's or a global's), the other a real or an int:
// what the handler computes, an int (wrapped to 32 bits) from two ints, else a real, in X's
// slot with its flags. An int result is stored by the step only into X's own local (L = L +- K
// or L = L +- Y: the int's 32 bits change, the rest of the slot is kept as the pop keeps it);
// any other store of one is left to the pop. -1 with nothing done for every other pair.
[[gnu::always_inline]] inline int32_t IntSumOf(const LoopStep& step, bool constant, bool mayStore,
                                               const SlotView& view, VMFrame* frame, uint8_t*& sp) {
    const RValue* x = ViewSource(step.xFrom, step.x, view);
    bool xInt = x->kind == VALUE_INT32 && step.xFrom <= kFromGlobal;
    if (!xInt && x->kind != VALUE_REAL) return -1;
    bool rightInt;
    int32_t rightWhole = step.right;
    double right = step.right;
    if (constant) {
        rightInt = step.realConstant == 0;
    } else {
        const RValue* y = ViewSource(step.yFrom, step.y, view);
        if (y == nullptr) return -1;
        rightInt = y->kind == VALUE_INT32 && step.yFrom <= kFromGlobal;
        if (!rightInt && y->kind != VALUE_REAL) return -1;
        rightWhole = y->v32;
        right = rightInt ? y->v32 : y->val;
    }
    if (!xInt && !rightInt) return -1; // (two reals: RunSumStep's own way)
    RValue value = *x;
    if (xInt && rightInt) {
        const auto a = static_cast<uint32_t>(x->v32), b = static_cast<uint32_t>(rightWhole);
        const auto result = static_cast<int32_t>(step.subtract ? a - b : a + b);
        if (mayStore && step.inPlace && step.slot >= 0) {
            RValue* target = &view.values[kFromLocal][step.slot];
            if (target == x) {
                target->v32 = result;
                return StepPosition(step.thenBranch && CountQuickBranch() ? step.target
                                                                          : step.next);
            }
        }
        value.v64 = 0;
        value.v32 = result;
        return PushSumResult(step, mayStore, value, frame, sp);
    }
    const double left = xInt ? x->v32 : x->val;
    value.val = step.subtract ? left - right : left + right;
    value.kind = VALUE_REAL;
    if (mayStore && step.slot >= 0) {
        const int32_t after = StoreSumResult(step, view, value);
        if (after >= 0) return after;
    }
    return PushSumResult(step, mayStore, value, frame, sp);
}

[[gnu::noinline]] StepOutcome IntSumStepAt(const LoopStep& step, bool constant, bool mayStore,
                                            const SlotView& view, VMFrame* frame, uint8_t* sp) {
    const int32_t after = IntSumOf(step, constant, mayStore, view, frame, sp);
    return {after, sp};
}
[[gnu::always_inline]] inline int32_t IntSumStep(const LoopStep& step, bool constant,
                                                 bool mayStore, const SlotView& view,
                                                 VMFrame* frame, uint8_t*& sp) {
    const StepOutcome outcome = IntSumStepAt(step, constant, mayStore, view, frame, sp);
    sp = outcome.sp;
    return outcome.after;
}

// kStepConstant (`constant`) and kStepVariable: X +- K or X +- Y, stored or pushed.
// `kMayStore` false: a step with neither a pop nor a ret.v after it (kStepConstantCall),
// whose checks of them are left out.
// `kInPlace`: try SumInPlace first when the step is in place (false: the caller has tried it).
template <bool constant, bool kMayStore = true, bool kInPlace = kMayStore>
[[gnu::always_inline]] inline int32_t RunSumStep(const LoopStep& step, const SlotView& view,
                                                  VMFrame* frame, uint8_t*& sp) {
    if (kInPlace && step.inPlace) {
        const int32_t after = SumInPlace<constant>(step, view);
        if (after >= 0) return after;
    }
    const RValue* x = ViewSource(step.xFrom, step.x, view);
    if (x == nullptr) return -1;
    if (x->kind != VALUE_REAL) return IntSumStep(step, constant, kMayStore, view, frame, sp);
    double right;
    if (constant) {
        right = step.right;
    } else {
        const RValue* y = ViewSource(step.yFrom, step.y, view);
        if (y == nullptr) return -1;
        if (y->kind != VALUE_REAL) return IntSumStep(step, constant, kMayStore, view, frame, sp);
        right = y->val;
    }
    RValue value = *x; // the left operand's slot, flags and all, takes the result
    value.val = step.subtract ? x->val - right : x->val + right;
    if (kMayStore && step.slot >= 0) {
        const int32_t after = StoreSumResult(step, view, value);
        if (after >= 0) return after;
    }
    return PushSumResult(step, kMayStore, value, frame, sp);
}

// The runners of the kinds set by RunKindOf: the same work with what the kind tells left out.
//
// kStepCompareByTest + kTest: a kStepCompare with its test known.
template <uint8_t kTest>
[[gnu::always_inline]] inline int32_t RunCompareByTest(const LoopStep& step, const SlotView& view) {
    const RValue* x = ViewSource(step.xFrom, step.x, view);
    if (x == nullptr) return -1;
    if (x->kind != VALUE_REAL && x->kind != VALUE_BOOL) return IntCompareStep(step, x);
    if (!CountQuickBranch()) return -1;
    const bool taken = CompareTakes(kTest, x->val - step.constant, Math_Epsilon);
    return StepPosition(taken ? step.target : step.next);
}
// kStepLoopEndByTest + kTest: RunSumStep<true> of a counted loop's end (in place, with its
// branch and its test) with the test known.
template <uint8_t kTest>
[[gnu::always_inline]] inline int32_t RunLoopEndByTest(const LoopStep& step, const SlotView& view,
                                                       VMFrame* frame, uint8_t*& sp) {
    if (static_cast<uint32_t>(step.slot) < static_cast<uint32_t>(view.counts[kFromLocal])) {
        RValue* target = &view.values[kFromLocal][step.slot];
        if (target->kind == VALUE_REAL) { // (SumInPlace<true>'s way)
            const double sum = target->val + step.constant;
            target->val = sum;
            if (CountTwoQuickBranches()) {
                const bool taken = CompareTakes(kTest, sum - step.limit, Math_Epsilon);
                return StepPosition(taken ? step.y : step.z);
            }
            return StepPosition(CountQuickBranch() ? step.target : step.next);
        }
    }
    return RunSumStep<true, true, false>(step, view, frame, sp);
}
// kStepVariableInPlace: RunSumStep<false> of L = L +- Y.
[[gnu::always_inline]] inline int32_t RunVariableInPlace(const LoopStep& step, const SlotView& view,
                                                         VMFrame* frame, uint8_t*& sp) {
    const int32_t after = SumInPlace<false>(step, view);
    if (after >= 0) return after;
    return RunSumStep<false, true, false>(step, view, frame, sp);
}

// The kind the loop runs a decoded step by (its own, or one of those after kStepEnd).
uint8_t RunKindOf(const LoopStep& step) {
    if (step.kind == kStepCompare) return static_cast<uint8_t>(kStepCompareByTest + step.test);
    if (step.kind == kStepConstant && step.inPlace && step.compare != 0)
        return static_cast<uint8_t>(kStepLoopEndByTest + step.test);
    if (step.kind == kStepVariable && step.inPlace) return kStepVariableInPlace;
    return step.kind;
}
// DecodeStepAndCall with the kind the loop runs the step by.
LoopStep DecodeForLoop(const uint8_t* code, int32_t size, int32_t pc) {
    LoopStep step = DecodeStepAndCall(code, size, pc);
    step.kind = RunKindOf(step);
    return step;
}

// The set.v.v cmp and bt|bf after a kStepPushBuiltin's call (its pc still at them), with the
// result on top and the value beneath it reals or bools: what SetQuick and the branch make of
// them, the branch counted as its handler counts it. Returns where the loop goes on (`pc`, the
// set's position, with nothing done for other values or the branch that pumps the messages).
[[gnu::always_inline]] inline int32_t CompareAfterCall(const LoopStep& step, int32_t pc,
                                                       uint8_t*& sp) {
    const RValue r = VM_Read<RValue>(sp);
    const RValue l = VM_Read<RValue>(sp + sizeof(RValue));
    if ((r.kind != VALUE_REAL && r.kind != VALUE_BOOL) ||
        (l.kind != VALUE_REAL && l.kind != VALUE_BOOL) || !CountQuickBranch())
        return pc;
    const bool set = VM_CompareOutcome(step.compare, l.val - r.val);
    sp += 2 * sizeof(RValue);
    return set == (step.onTrue != 0) ? step.slot : step.need;
}

// What VM_CallBuiltinEntry does (it is this, out of line); the loop makes the calls of its
// built-in steps with it in line. `borrowed`: the first arguments (from the top) that hold
// their strings without references of their own (PushesOf): they are not released.
[[gnu::always_inline]] inline bool CallBuiltinEntryInline(BuiltinFunctionEntry* entry, int argc,
                                                          const uint8_t* popAt, VMFrame* frame,
                                                          uint8_t*& sp, int32_t borrowed = 0) {
    if (Profiler_Active || reinterpret_cast<uintptr_t>(sp) % alignof(RValue) != 0) return false;
    // A built-in that acts on instances, run for a script object: the call instruction
    // itself reports it.
    if (entry->instanceUse != 0 && !Function_InstancesFit(entry, frame->self, frame->other))
        return false;
    Builtin_Current = entry;
    RValue result = RValue_Real(0.0);
    StackTraceEntry trace{StackTrace_Head, entry->name, -1};
    StackTrace_Head = &trace;
    entry->routine(result, frame->self, frame->other, argc, reinterpret_cast<RValue*>(sp));
    VM_CurrentFrame = frame;
    auto* values = reinterpret_cast<RValue*>(sp);
    if (VM_ExceptionPending) {
        StackTrace_Pop(&trace);
        RValue_Release(result);
        // The arguments stay on the stack, each with its reference.
        for (int32_t i = 0; i < borrowed; ++i)
            if (values[i].kind == VALUE_STRING && values[i].pRefString != nullptr)
                ++values[i].pRefString->refCount;
    } else {
        // ReplaceArguments on the values in place: the arguments' slots are free stack from
        // here on but for the one the result takes (ReleaseArguments).
        ReleaseArguments(values + borrowed, argc - borrowed);
        RValue* slot = argc > 0 ? values + (argc - 1) : values - 1;
        *slot = result;
        sp = reinterpret_cast<uint8_t*>(slot);
        StackTrace_Pop(&trace);
        // The popz.v of the result, as its handler makes it (one left unset is the handler's,
        // with its report).
        if (popAt != nullptr && frame->codeBase + frame->pc == popAt &&
            result.kind != VALUE_UNSET) {
            if (!IsPlainValueKind(result.kind)) RValue_Release(result);
            sp += sizeof(RValue);
            frame->pc += 4;
        }
    }
    if (sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
    return true;
}

// The callee reads its arguments as values: they move down onto a value boundary when they do
// not lie on one, and `sp` with them; the return puts its slot back where the arguments ended.
// Gives how far they moved.
[[gnu::always_inline]] inline int32_t AlignArguments(uint8_t*& sp, int argc) {
    const int32_t argShift = static_cast<int32_t>(reinterpret_cast<uintptr_t>(sp) % alignof(RValue));
    if (argShift != 0) [[unlikely]] {
        std::memmove(sp - argShift, sp, 16 * static_cast<size_t>(argc));
        sp -= argShift;
    }
    return argShift;
}

// The caller's state saved in a call record below the arguments (moved onto a value boundary
// first, `sp` with them, so the record lies on one too), and VM_ArgValues / VM_ArgCount set to
// the callee's `argc` arguments; `callerPc` is where the caller goes on. The record's two spare
// fields, which nothing reads, are left as the stack held them. Gives the record's place.
[[gnu::always_inline]] inline uint8_t* PushCallRecord(uint8_t*& sp, int argc, int32_t callerPc,
                                                      const VMFrame* frame,
                                                      QFObjectBase* argumentsObject) {
    const int32_t argShift = AlignArguments(sp, argc);
    uint8_t* const end = ExecBlockEnd(frame);
    uint8_t* const at = sp - VM_CALL_RECORD_SIZE;
    auto* const record = new (at) VMCallRecord;
    record->pc = callerPc;
    record->argShift = argShift;
    record->argCount = VM_ArgCount;
    record->recordPosition = static_cast<int32_t>(end - frame->callRecord);
    record->self = frame->self;
    record->other = frame->other;
    record->argumentsObject = argumentsObject;
    record->codeBuffer = frame->codeBuffer;
    record->lineTable = frame->lineTable;
    record->source = frame->source;
    record->name = frame->name;
    record->tryRecord = nullptr;
    record->localsGiven = frame->localsGiven;
    record->entryStart = frame->entryStart;
    record->locals = frame->locals;
    record->argValuesPosition =
        static_cast<int32_t>(end - reinterpret_cast<uint8_t*>(VM_ArgValues));
    VM_ArgValues = reinterpret_cast<RValue*>(sp);
    VM_ArgCount = argc;
    return at;
}


// The step table of `bytes` for a call or a return the loop makes itself: the table kept in
// the buffer when it was made at the running code revision, else a new one (MakeSteps, with
// the frame already switched to the code). A table made at the running revision is made from
// the buffer's bytes (whatever gives a buffer other bytes, Debug_MakeCodeWritable, makes its
// table out of date), or is null when there was no room for one.
[[gnu::always_inline]] inline LoopStep* TableOfBuffer(const VMBuffer* bytes, const VMFrame* frame) {
    if (bytes->loopStepsRevision == VM_CodeRevision) return static_cast<LoopStep*>(bytes->loopSteps);
    return MakeSteps(frame);
}
// The table of a callee that a call step found when it was decoded (DecodeCallee): the step
// was decoded at the running revision (the loop runs no step of an older table: it looks at
// its table again after everything that could change the revision), and DecodeCallee made the
// callee's table current then, which only a new revision replaces (whatever gives a buffer
// other bytes bumps the revision too). Null when the code is empty or there was no room.
[[gnu::always_inline]] inline LoopStep* TableOfCallee(const VMBuffer* bytes) {
    return static_cast<LoopStep*>(bytes->loopSteps);
}

// Whether the loop may make a script's call itself: nothing but the call has to happen (no
// call tracing, no profiler, no object model), the script has byte code (`callee`, found when
// the step was decoded), a level is left and the room for the record and the callee's stack
// (`need`) is already there. Every other call is the handler's, with its reports, growth and
// profiling. (Every call the loop makes passes here.)
[[gnu::always_inline]] inline bool MayCallQuick(const CCode* callee, int32_t need,
                                                const VMFrame* frame, const uint8_t* sp,
                                                const SlotView& view) {
    return callee != nullptr && view.quickCalls && VM_TotalDepth < VM_MAX_CALL_DEPTH &&
           sp - frame->stackBlock >= need;
}

// The loop's own copies of where the frame runs, which ReadFrame reads back from the frame:
// a call or a return the loop makes itself sets them as it sets the frame.
struct LoopPlace {
    const uint8_t*& code;
    int32_t& size;
    int32_t& pc;
    LoopStep*& steps;
    SlotView& view;
};

// The locals' slots in view (view.values[kFromLocal], counts) for the locals object `o`.
[[gnu::always_inline]] inline void ViewLocals(const QFObjectBase* o, SlotView& view) {
    const bool slots = o != nullptr && o->slots != nullptr;
    view.values[kFromLocal] = slots ? o->slots : nullptr;
    view.counts[kFromLocal] = slots ? o->slotCount : 0;
}

// A call of a bytecode script by its id (call.i, a kStepCall step), or by script_execute,
// made by the loop itself when MayCallQuick lets it: what VM_CallScript and VM_EnterCode do
// then (the same record, the same frame), and the loop's copies of the frame set to the
// callee's entry with the callee's table (`place`). False with nothing done when the handler
// must make the call. The call instruction is at `pc`; `argc` its argument count.
[[gnu::always_inline]] inline bool CallQuick(CCode* callee, VMBuffer* bytes, int32_t need,
                                             int argc, int32_t pc, VMFrame* frame, uint8_t*& sp,
                                             const LoopPlace& place) {
    if (!MayCallQuick(callee, need, frame, sp, place.view)) return false;
    frame->currentInstruction = pc;
    // The record VM_EnterCode builds.
    uint8_t* const at = PushCallRecord(sp, argc, pc + 8, frame, nullptr);

    const int32_t entry = callee->codeWord;
    uint8_t* const data = bytes->data;
    const int32_t length = bytes->length;
    // (The frame's pc is the loop's own until it sets it: see ReturnQuick.)
    frame->entryStart = entry;
    frame->codeBuffer = bytes;
    frame->codeBase = data;
    frame->codeSize = length;
    frame->lineTable = callee->debugInfo;
    frame->source = callee->source;
    frame->name = callee->name;
    frame->callRecord = at;
    // Code that never uses its locals gets none (its buffer's scan was current when the
    // call's step was decoded, and the step is decoded again at each revision).
    frame->localsGiven = 0;
    // (The global slots in view are current: nothing ran since the loop last looked.)
    if (bytes->namesLocals != 0) {
        QFObjectBase* const locals = TakeLocalsQuick(bytes->localCount);
        frame->locals = locals;
        ViewLocals(locals, place.view);
    } else {
        frame->locals = nullptr;
        place.view.values[kFromLocal] = nullptr;
        place.view.counts[kFromLocal] = 0;
    }
    ++frame->callDepth;
    ++VM_TotalDepth;
    sp = at;

    place.code = data;
    place.size = length;
    place.pc = entry;
    place.steps = TableOfCallee(bytes);
    return true;
}
[[gnu::always_inline]] inline bool CallStepQuick(const LoopStep& step, int argc, int32_t pc,
                                                 VMFrame* frame, uint8_t*& sp,
                                                 const LoopPlace& place) {
    return CallQuick(step.callee, step.calleeBytes, step.need, argc, pc, frame, sp, place);
}

// The return of the value on top from a script call (ret.v at `pc`, the call depth above
// 0): what VM_Return does then (PopRecordInline's work), with the loop's copies of the frame
// set to the caller's (`place`). Returns the new stack pointer; the frame is the caller's.
// The value is read in two 8-byte halves: it was often just stored in parts (a sum's payload
// alone, or a push's payload and kind), and one 16-byte load of bytes from two stores cannot
// take them from the store buffer: it waits until both are written (perf put the largest
// share of the call benchmark's samples on that load). Each half comes from one store. It is
// stored whole, for the caller's next instruction reads it whole.
[[gnu::always_inline]] inline uint8_t* ReturnQuick(VMFrame* frame, uint8_t* sp, int32_t pc,
                                                   const LoopPlace& place) {
    // (The frame's pc and current instruction are the loop's own while it runs: it sets them
    // before anything that reads them, a handler, a built-in or the end of its run.)
    if (sp + sizeof(RValue) != frame->callRecord) [[unlikely]]
        ReleaseHeldItems(frame, pc, frame->callRecord);

    // Records lie on a value boundary, so the topmost is read in place. (Each of its fields
    // is read where it is used: nothing below writes the record, and fewer of them are kept
    // across the frame's restoring.)
    const VMCallRecord& record = *reinterpret_cast<const VMCallRecord*>(frame->callRecord);
    uint8_t* const end = ExecBlockEnd(frame);
    --frame->callDepth;
    --VM_TotalDepth;
    if (Profiler_Active) [[unlikely]] {
        frame->currentInstruction = pc;
        Profiler::End();
    }
    VMBuffer* const bytes = record.codeBuffer;
    int32_t resume = frame->pc;
    if (bytes != nullptr) [[likely]] {
        frame->self = record.self;
        frame->other = record.other;
        resume = record.pc;
        frame->entryStart = record.entryStart;
        frame->codeBuffer = bytes;
        frame->lineTable = record.lineTable;
        frame->source = record.source;
        frame->name = record.name;
        frame->callRecord = record.recordPosition < 0 ? nullptr : end - record.recordPosition;
        frame->codeBase = bytes->data;
        frame->codeSize = bytes->length;
        if (frame->localsGiven == 0) FreeLocalsQuick(frame->locals);
        frame->localsGiven = record.localsGiven;
        frame->locals = record.locals;
        delete record.tryRecord;
    }
    uint64_t low = VM_Read<uint64_t>(sp);
    uint64_t high = VM_Read<uint64_t>(sp + 8);
    // Kept apart in general registers (else the two loads may be merged into one again).
    __asm__("" : "+r"(low), "+r"(high));
    RValue* calleeArgs = VM_ArgValues;
    int32_t calleeCount = VM_ArgCount;
    ReleaseArguments(calleeArgs, calleeCount);
    VM_ArgValues = reinterpret_cast<RValue*>(end - record.argValuesPosition);
    VM_ArgCount = record.argCount;
    // (The callee may have left from inside a with-block, whose instance was self.)
    place.view.lastArgumentFrom = LastArgumentFrom(frame->self);
    uint8_t* slot =
        reinterpret_cast<uint8_t*>(calleeArgs + calleeCount) + record.argShift - sizeof(RValue);
    using Whole = uint64_t __attribute__((vector_size(16)));
    const Whole value = {low, high};
    std::memcpy(slot, &value, sizeof(value));

    place.code = frame->codeBase;
    place.size = frame->codeSize;
    place.pc = resume;
    place.steps = bytes != nullptr ? TableOfBuffer(bytes, frame) : StepsFor(frame);
    // (The global slots in view are current: releasing the callee's locals and arguments
    // runs no code.)
    ViewLocals(frame->locals, place.view);
    return slot;
}

// The loop's copies of the frame's state (its code, where it stands, the code's step table
// and the slot arrays), read again after a handler (which may change the running code, the
// locals and the globals). A call or a return the loop makes itself sets them as it goes
// (CallQuick, ReturnQuick).
[[gnu::always_inline]] inline void ReadFrame(const VMFrame* frame, const uint8_t*& code,
                                             int32_t& size, int32_t& pc, LoopStep*& steps,
                                             SlotView& view) {
    code = frame->codeBase;
    size = frame->codeSize;
    pc = frame->pc;
    steps = StepsFor(frame);
    view = ViewSlots(frame);
}

// ReadFrame after a built-in's call that the loop made (VM_CodeRevision was `revision` and
// Variable_SlotRevision `slotRevision` before it): a routine moves the frame's pc (an error in
// quiet mode stops the code) and may change the slot arrays (a nested run, the global object
// freed), but it does not set the frame's code, so while that and the revision are as they
// were the code's steps stay the ones in hand, and the slot arrays the ones in view while
// their revision is. True when they did (the step in hand is still the table's), false after
// a ReadFrame.
[[gnu::always_inline]] inline bool ReadFrameAfterBuiltin(const VMFrame* frame, uint32_t revision,
                                                         uint32_t slotRevision,
                                                         const uint8_t*& code, int32_t& size,
                                                         int32_t& pc, LoopStep*& steps,
                                                         SlotView& view) {
    if (frame->codeBase != code || frame->codeSize != size || VM_CodeRevision != revision ||
        steps == nullptr || Variable_SlotRevision != slotRevision) [[unlikely]] {
        ReadFrame(frame, code, size, pc, steps, view);
        return false;
    }
    pc = frame->pc;
    view.quickCalls = QuickCallsNow();
    return true;
}

// Runs the frame's instructions without the debugger's checks until its code ends, an
// instruction is cut off at the end, or an exception leaves for another frame. The common
// cases of the hottest instructions, and of a few common sequences (the steps), are
// done here; everything else, and every case that could report, goes to its handler with
// the frame up to date. Returns the stack pointer.
//
// `kTable`: the running code has a side table (the loop finds each step in it), else each
// step is decoded where the loop stands (code without a buffer of its own, or no room for a
// table). When the running code changes to one of the other sort (a call, a return, a
// handler), the run is handed over to the other form (`handOver` set, the frame's pc where the
// loop stood): each form then goes from step to step without asking which sort it runs.
template <bool kTable>
uint8_t* RunSteps(VMFrame* frame, uint8_t* sp, bool& handOver) {
    const uint8_t* code;
    int32_t size;
    int32_t pc;
    LoopStep* steps;
    SlotView view;
    ReadFrame(frame, code, size, pc, steps, view);
    const LoopPlace place{code, size, pc, steps, view};
    // The loop ends at the code's end, or where no whole instruction lies (pc negative or too
    // close to the end). With a side table it finds that in the table, at a kStepEnd slot:
    // every position the loop goes on to by itself lies in the table (a step's next and
    // target, the next of an instruction that began in the code, at most 8 bytes past its
    // end, the entry of a script the loop calls, DecodeCall, and the position after the call
    // that a return goes back to). A position from elsewhere (the frame's after a handler)
    // and a branch's target are checked where they are taken.
    LoopStep decoded; // the step of code without a side table
    const LoopStep* step;
    int32_t after; // what a step's runner gives (-1: nothing done)
    // Where each kind of step runs, by kind (every slot of a table holds one of them).
    static constexpr const void* kRun[] = {
        // (A compare always runs by its test: RunKindOf.)
        &&runUnknown,   &&runNone,       &&runNone,         &&runConstant,     &&runVariable,
        &&runReturn,    &&runConstantReturn, &&runCall,     &&runSumReturn,    &&runPush,
        &&runPopLocal,  &&runPushCall,   &&runConstantCall, &&runPushBuiltin,  &&runElement,
        &&runElement,   &&runSelf,       &&runSelf,         &&runExecute,      &&runEnd,
        &&runVariableInPlace,
        &&runCompare0, &&runCompare1, &&runCompare2, &&runCompare3, &&runCompare4,  &&runCompare5,
        &&runCompare6, &&runCompare7, &&runCompare8, &&runCompare9, &&runCompare10, &&runCompare11,
        &&runLoopEnd0, &&runLoopEnd1, &&runLoopEnd2, &&runLoopEnd3, &&runLoopEnd4,  &&runLoopEnd5,
        &&runLoopEnd6, &&runLoopEnd7, &&runLoopEnd8, &&runLoopEnd9, &&runLoopEnd10, &&runLoopEnd11,
    };
    static_assert(std::size(kRun) == kStepKinds);
// The next step: from the table, or decoded where the loop stands.
#define VM_GO_ON()                                                                             \
    do {                                                                                       \
        if constexpr (kTable) {                                                                \
            step = &steps[static_cast<uint32_t>(pc) >> 2]; /* (pc is not negative here) */    \
            goto* kRun[step->kind];                                                            \
        } else {                                                                               \
            goto decode;                                                                       \
        }                                                                                      \
    } while (0)
// The same after the running code may have changed (a call, a return, a handler).
#define VM_GO_ON_CHECKED()                                                                     \
    do {                                                                                       \
        if ((steps != nullptr) != kTable) [[unlikely]]                                         \
            goto handOverForm;                                                                 \
        VM_GO_ON();                                                                            \
    } while (0)
// A step's runner has given `after`: on to it, else the instruction there by itself.
#define VM_STEPPED()                                                                           \
    do {                                                                                       \
        if (after >= 0) [[likely]] {                                                           \
            pc = after;                                                                        \
            VM_GO_ON();                                                                        \
        }                                                                                      \
        goto notStepped;                                                                       \
    } while (0)

    if ((steps != nullptr) != kTable) goto handOverForm;
    if (!WholeWordAt(pc, size)) goto done;
    // A table slot is decoded when the loop first comes to it (the kind of a slot not decoded
    // yet, kStepUnknown, has a runner of its own). Each position has a slot of its own: the
    // code's positions are whole words (the verifier's rule for entries and branch targets;
    // every instruction is one to three words).
    VM_GO_ON();
decode: __attribute__((unused)); // (for code without a table)
    if constexpr (!kTable) {
        if (!WholeWordAt(pc, size)) goto done;
        decoded = DecodeForLoop(code, size, pc);
        step = &decoded;
        goto* kRun[step->kind];
    }
runEnd:
    goto done;
runUnknown:
    if constexpr (kTable) {
        LoopStep& kept = steps[static_cast<uint32_t>(pc) >> 2];
        kept = DecodeForLoop(code, size, pc);
        if (kept.kind == kStepUnknown) kept.kind = kStepNone; // (every decoder sets one)
    }
    VM_GO_ON();
runNone:
    after = -1;
    goto notStepped;
#define VM_BY_TEST(T)                                                                          \
    runCompare##T : after = RunCompareByTest<T>(*step, view);                                  \
    VM_STEPPED();                                                                              \
    runLoopEnd##T : after = RunLoopEndByTest<T>(*step, view, frame, sp);                       \
    VM_STEPPED();
    VM_BY_TEST(0)
    VM_BY_TEST(1)
    VM_BY_TEST(2)
    VM_BY_TEST(3)
    VM_BY_TEST(4)
    VM_BY_TEST(5)
    VM_BY_TEST(6)
    VM_BY_TEST(7)
    VM_BY_TEST(8)
    VM_BY_TEST(9)
    VM_BY_TEST(10)
    VM_BY_TEST(11)
#undef VM_BY_TEST
runVariableInPlace:
    after = RunVariableInPlace(*step, view, frame, sp);
    VM_STEPPED();
runConstant:
    after = RunSumStep<true>(*step, view, frame, sp);
    VM_STEPPED();
runCall:
    if (CallStepQuick(*step, step->right, step->next - 8, frame, sp, place)) VM_GO_ON_CHECKED();
    after = -1;
    goto notStepped;
runPush:
    after = RunPushStep(*step, view, frame, sp);
    VM_STEPPED();
runExecute: {
    // The script of the index on top, called as the handler calls it once it has taken the
    // index off; the step keeps the script of the index it last saw. A site that calls one
    // script so finds its callee without waiting on the index's value; one whose index
    // changes takes the callee from g_executeCallees by the index.
    after = -1;
    int32_t index;
    if (!ExecuteIndexQuick(sp, &index)) goto notStepped;
    LoopStep* held = kTable ? &steps[static_cast<uint32_t>(pc) >> 2] : &decoded;
    sp += sizeof(RValue);
    bool called;
    if (held->y == index) {
        called = CallStepQuick(*held, held->right, pc, frame, sp, place);
    } else {
        const ExecuteCallee& kept = ExecuteCalleeOf(index);
        held->callee = kept.callee;
        held->calleeBytes = kept.bytes;
        held->need = kept.need;
        held->y = index;
        called = CallQuick(kept.callee, kept.bytes, kept.need, held->right, pc, frame, sp, place);
    }
    if (called) VM_GO_ON_CHECKED();
    sp -= sizeof(RValue);
    goto notStepped;
}
runPopLocal:
    after = StoreLocalQuick(view.values[kFromLocal], view.counts[kFromLocal], step->slot, sp)
                ? step->next
                : -1;
    VM_STEPPED();
runVariable:
    after = RunSumStep<false>(*step, view, frame, sp);
    VM_STEPPED();
runPushCall:
    // The call that follows is made at once when the loop may make it, else it runs by itself
    // next.
    // The push leaves the room to the call's own look at it (MayCallQuick), else to StepRoom.
    after = PushQuick<false>(step->xFrom, step->x, view, frame, sp) ? step->next : -1;
    if (after >= 0) {
        if (CallStepQuick(*step, step->y, after, frame, sp, place)) VM_GO_ON_CHECKED();
        StepRoom(frame, sp);
    }
    VM_STEPPED();
runConstantCall:
    after = RunSumStep<true, false>(*step, view, frame, sp); // (the same)
    if (after >= 0) {
        if (CallStepQuick(*step, step->y, after, frame, sp, place)) VM_GO_ON_CHECKED();
        StepRoom(frame, sp);
    }
    VM_STEPPED();
runReturn:
    after = RunReturnStep(*step, view, frame, sp);
    if (after == kStepThenReturn) goto thenReturn;
    VM_STEPPED();
runConstantReturn:
    after = RunConstantReturnStep(*step, frame, sp);
    if (after == kStepThenReturn) goto thenReturn;
    VM_STEPPED();
runSumReturn: {
    const uint32_t word = static_cast<uint32_t>(step->right);
    // At a run's own level the ret.v ends the run: it runs by itself.
    after = -1;
    if (AddQuick(word, (word >> 24) == 0x0D, sp)) {
        if (frame->callDepth > 0) goto thenReturn;
        after = step->next;
    }
    VM_STEPPED();
}
runElement:
    after = RunElementStep(*step, view, frame, code, sp);
    VM_STEPPED();
runSelf:
    // A getter's or setter's call that may have run code, or a report, is followed as a
    // handler's is.
    after = RunSelfStep(*step, pc, frame, sp);
    if (after == kStepCalledOut) goto calledOut;
    VM_STEPPED();
runPushBuiltin:
    // The call that follows is made at once when the loop may make it (as the word switch
    // makes it), else it runs by itself next.
    // A built-in that only reads its arguments gets those the step pushes from variables
    // without references of their own (BorrowFrom).
    {
        const int32_t borrowFrom = BorrowFrom(*step, view);
        after = RunPushesStep(*step, view, frame, sp, borrowFrom);
        if (after == step->target && step->builtin != nullptr) {
            frame->currentInstruction = after;
            frame->pc = step->next;
            const uint32_t revision = VM_CodeRevision;
            const uint32_t slotRevision = Variable_SlotRevision;
            if (CallBuiltinEntryInline(step->builtin, step->argc,
                                       step->thenPop ? code + step->next : nullptr, frame, sp,
                                       BorrowedArguments(*step, borrowFrom))) {
                if (VM_ExceptionPending) {
                    if (VM_CatchFrame != frame) return sp;
                    sp = PushCaught(frame);
                }
                // The comparison and branch after the call, while the step is the one in hand
                // and the loop stands after the call.
                if (ReadFrameAfterBuiltin(frame, revision, slotRevision, code, size, pc, steps,
                                          view) &&
                    step->compare != 0 && pc == step->next)
                    pc = CompareAfterCall(*step, pc, sp);
                if (!WholeWordAt(pc, size)) goto done;
                VM_GO_ON_CHECKED();
            }
        }
        if (borrowFrom < 3) [[unlikely]]
            OwnBorrowed(*step, borrowFrom, after, sp);
    }
    VM_STEPPED();

thenReturn:
    // A step's value is on top and the ret.v at its `next` is made at once (a script call is
    // running).
    sp = ReturnQuick(frame, sp, step->next, place);
    VM_GO_ON_CHECKED();

notStepped:
    // A sum's value to be returned at once (RunSumStep), or the instruction at pc by itself:
    // its common cases here, the rest by its handler.
    if (after == kStepThenReturn) goto thenReturn;
    {
        const uint8_t* at = code + pc;
        const uint32_t word = VM_Read<uint32_t>(at);
        const uint8_t* operand = at + 4;
        switch (word >> 24) {
        case 0x84: // push.i
            sp -= 4;
            VM_Write<int32_t>(sp, VM_Imm16(word));
            pc += 4;
            VM_GO_ON();
        case 0xC0: // push of an int or a double operand
            if (VM_Type1(word) == VM_TYPE_INT) {
                sp -= 4;
                std::memcpy(sp, operand, 4);
                pc += 8;
            } else if (VM_Type1(word) == VM_TYPE_DOUBLE) {
                sp -= 8;
                std::memcpy(sp, operand, 8);
                pc += 12;
            } else if (VM_Type1(word) == VM_TYPE_VARIABLE &&
                       PushElementOfSlotQuick(word, operand, view, sp)) {
                pc += 8;
            } else if (VM_Type1(word) == VM_TYPE_STRING &&
                       CompareWithConstantQuick(code, size, pc, sp)) {
                pc += 16;
                VM_GO_ON();
            } else {
                break;
            }
            if (sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
            VM_GO_ON();
        case 0xC1:   // push.l
        case 0xC2:   // push.g
        case 0xC3: { // push.b
            // A number, a bool, an int or a string is copied here; every other value, and
            // every case that could report, is the handler's.
            const RValue* value = QuickPushSource(word, operand, frame);
            if (value == nullptr) break;
            if (value->kind == VALUE_STRING) {
                if (value->pRefString != nullptr) ++value->pRefString->refCount;
            } else if (value->kind != VALUE_REAL && value->kind != VALUE_BOOL &&
                       value->kind != VALUE_INT64 &&
                       (value->kind != VALUE_INT32 || (word >> 24) == 0xC3)) {
                break; // an int32 argument is its getter's
            }
            sp -= sizeof(RValue);
            std::memcpy(sp, value, sizeof(RValue));
            pc += 8;
            if (sp - frame->stackBlock < VM_STACK_MARGIN) sp = VM_GrowStack(sp, frame);
            VM_GO_ON();
        }
        case 0x45: // pop.v.v
            if ((word & 0x00FF0000u) != 0x00550000u) break;
            if (!PopLocalQuick(word, operand, frame->locals, sp) &&
                !PopGlobalElementQuick(word, operand, view, sp))
                break;
            pc += 8;
            VM_GO_ON();
        case 0x0C: // add
        case 0x0D: // sub
            if (!AddQuick(word, (word >> 24) == 0x0D, sp)) break;
            pc += 4;
            VM_GO_ON();
        case 0x09: // div
        case 0x0B: // mod
            if (!DivideQuick(word, sp)) break;
            pc += 4;
            VM_GO_ON();
        case 0x15: // set
            if (!SetQuick(word, sp)) break;
            pc += 4;
            VM_GO_ON();
        case 0xB6: // b
            if (!CountQuickBranch()) break;
            pc += 4 * VM_BranchOffset(word);
            if (!WholeWordAt(pc, size)) goto done;
            VM_GO_ON();
        case 0xB7:   // bt
        case 0xB8: { // bf
            if (!CountQuickBranch()) break;
            const bool set = VM_Read<int32_t>(sp) != 0;
            sp += 4;
            pc += set == ((word >> 24) == 0xB7) ? 4 * VM_BranchOffset(word) : 4;
            if (!WholeWordAt(pc, size)) goto done;
            VM_GO_ON();
        }
        case 0xD9: // call.i of a built-in (a script's call.i is a step)
            if (VM_Read<int32_t>(operand) >= CALLABLE_SCRIPT_BASE) break;
            frame->currentInstruction = pc;
            frame->pc = pc + 8;
            {
                uint8_t* moved = sp; // (the loop's own pointer is never seen outside it)
                const bool called = VM_CallBuiltinQuick(word, operand, frame, moved);
                sp = moved;
                if (!called) break;
            }
            if (VM_ExceptionPending) {
                if (VM_CatchFrame != frame) return sp;
                sp = PushCaught(frame);
            }
            ReadFrame(frame, code, size, pc, steps, view);
            if (!WholeWordAt(pc, size)) goto done;
            VM_GO_ON_CHECKED();
        case 0x9C: { // ret of a value from a script call (what VM_Return does then)
            if (VM_Type1(word) != VM_TYPE_VARIABLE || frame->callDepth <= 0) break;
            sp = ReturnQuick(frame, sp, pc, place);
            VM_GO_ON_CHECKED();
        }
        case 0x07: // conv.v.i of a real or a bool (truncated as the handler does), conv.d.v
                   // and conv.i.v
            if (!ConvQuick(word, sp) && !ConvToValueQuick(word, frame, sp)) break;
            pc += 4;
            VM_GO_ON();
        case 0x9E: { // popz of a value (an unset one is the handler's, with its report)
            if (VM_Type1(word) != VM_TYPE_VARIABLE) break;
            const uint32_t kind = VM_Read<uint32_t>(sp + 12);
            if (kind == VALUE_UNSET) break;
            if (!IsPlainValueKind(kind)) {
                RValue value;
                std::memcpy(static_cast<void*>(&value), sp, sizeof(RValue));
                RValue_Release(value);
            }
            sp += sizeof(RValue);
            pc += 4;
            VM_GO_ON();
        }
        default:
            break;
        }
        frame->currentInstruction = pc;
        frame->pc = pc + 4 + ((word & 0x40000000u) ? kOperandSize[VM_Type1(word)] : 0);
        sp = VM_OpcodeTable[(word >> 24) & 31](word, sp, operand, frame);
    }
calledOut:
    if (VM_ExceptionPending) {
        if (VM_CatchFrame != frame) return sp;
        sp = PushCaught(frame);
    }
    ReadFrame(frame, code, size, pc, steps, view);
    if (!WholeWordAt(pc, size)) goto done;
    VM_GO_ON_CHECKED();

handOverForm:
    handOver = true;
done:
    frame->pc = pc;
    return sp;
#undef VM_GO_ON
#undef VM_GO_ON_CHECKED
#undef VM_STEPPED
}

// RunSteps in the form the running code needs, handed from one form to the other as the
// code changes, until the frame's code ends.
uint8_t* RunInstructions(VMFrame* frame, uint8_t* sp) {
    for (;;) {
        bool handOver = false;
        sp = StepsFor(frame) != nullptr ? RunSteps<true>(frame, sp, handOver)
                                        : RunSteps<false>(frame, sp, handOver);
        if (!handOver) return sp;
    }
}

// The loop of both VM_Run and VM_RunPlain.
void RunLoop(VMFrame* frame, RValue* result, bool debuggerChecks) {
    VM_CurrentFrame = frame;
    ++Variable_SlotRevision; // (a run nested in a built-in's call: its caller reads them again)
    const int32_t savedArgCount = VM_ArgCount;
    uint8_t* sp = frame->callRecord;
    for (;;) {
        if (!debuggerChecks) sp = RunInstructions(frame, sp);
        while (debuggerChecks && frame->pc < frame->codeSize) {
            const int32_t at = frame->pc;
            if (at < 0 || frame->codeSize - at < 4) break; // no whole instruction there
            frame->currentInstruction = at;
            uint32_t word = VM_Read<uint32_t>(frame->codeBase + at);
            frame->pc = at + 4;
            if (debuggerChecks && VM_DebugCheck != nullptr) word = VM_DebugCheck(frame, word);
            if (word & 0x40000000u) frame->pc += kOperandSize[VM_Type1(word)];
            sp = VM_OpcodeTable[(word >> 24) & 31](word, sp, frame->codeBase + at + 4, frame);
            if (VM_ExceptionPending) {
                if (VM_CatchFrame != frame) break;
                sp = PushCaught(frame);
            }
        }
        if (VM_ExceptionPending && VM_CatchFrame != frame) {
            // The exception is caught further out: this run leaves all its calls and ends.
            while (frame->callDepth > 0)
                sp = VM_ReturnFrame(sp, frame);
            break;
        }
        if (frame->callDepth <= 0) break;
        sp = VM_ReturnFrame(sp, frame);
    }
    // Values the stopped code still held are released with the stack.
    if (frame->stopped) {
        const uint8_t* items =
            ReleaseHeldItems(frame, frame->currentInstruction, frame->callRecord);
        ReleaseStoppedConversion(frame, sp, items);
    }
    sp = UnwindRecords(sp, frame, frame->stopped);
    // Try handlers still set in the run's own bottom call end with it.
    if (frame->callRecord != nullptr) {
        uint8_t* const field = frame->callRecord + offsetof(VMCallRecord, tryRecord);
        VMTryRecord* handlers;
        std::memcpy(static_cast<void*>(&handlers), field, sizeof(handlers));
        if (handlers != nullptr) { // (nearly every run has none: the record stays as it is)
            delete handlers;
            handlers = nullptr;
            std::memcpy(field, static_cast<const void*>(&handlers), sizeof(handlers));
        }
    }
    VM_ArgCount = savedArgCount;
    // A run that an error or an exception ended leaves no result: its stack is whatever the
    // failing instruction left.
    if (result != nullptr && !frame->stopped && !VM_ExceptionPending && frame->callRecord != nullptr &&
        sp < frame->callRecord)
        std::memcpy(static_cast<void*>(result), sp, sizeof(RValue));
    ReleaseRunStack(frame->stackBlock, frame->stackSize);
    frame->stackBlock = nullptr;
}

// Makes the value stack one step larger: the old contents keep their distance from the
// block's end, and every pointer into the block moves with them.
// A stack in the top part of a kept block first widens that part (bytes below it are zero
// and nothing moves).
uint8_t* GrowOneStep(uint8_t* sp, VMFrame* frame) {
    uint8_t* oldStart = frame->stackBlock;
    const int32_t oldSize = frame->stackSize;
    if (oldSize < VM_STACK_STEP) {
        if (uint8_t* kept = KeptBlockOf(oldStart)) {
            const int32_t wider = oldSize * 2 < VM_STACK_STEP ? oldSize * 2 : VM_STACK_STEP;
            frame->stackBlock = kept + VM_STACK_STEP - wider;
            frame->stackSize = wider;
            return sp;
        }
    }
    const int32_t newSize = oldSize + VM_STACK_STEP;
    auto* newStart = static_cast<uint8_t*>(
        MemoryManager::Alloc(static_cast<size_t>(newSize), kTag, __LINE__, true));
    std::memcpy(newStart + VM_STACK_STEP, oldStart, static_cast<size_t>(oldSize));
    const ptrdiff_t shift = (newStart + VM_STACK_STEP) - oldStart;
    auto inOld = [&](const void* p) {
        auto* b = static_cast<const uint8_t*>(p);
        return b >= oldStart && b <= oldStart + oldSize;
    };
    if (frame->callRecord != nullptr && inOld(frame->callRecord)) frame->callRecord += shift;
    if (VM_ArgValues != nullptr && inOld(VM_ArgValues))
        VM_ArgValues = reinterpret_cast<RValue*>(reinterpret_cast<uint8_t*>(VM_ArgValues) + shift);
    if (VM_CatchStack != nullptr && inOld(VM_CatchStack)) VM_CatchStack += shift;
    ReleaseStackBlock(oldStart, oldSize);
    frame->stackBlock = newStart;
    frame->stackSize = newSize;
    return sp + shift;
}

// The interpreter's part of an error report: where the running code stands.
bool CodePosition(ErrorCodePosition* out) {
    VMFrame* frame = VM_CurrentFrame;
    if (frame == nullptr) return false;
    out->codeName = frame->name;
    out->hasLineTable = frame->lineTable != nullptr;
    if (!out->hasLineTable) return true;
    const VMLineEntry* entry = Debug_FindLineEntry(frame->lineTable, frame->currentInstruction);
    char* directive = nullptr;
    out->line = Debug_GetLineNumber(entry, frame->source, &directive);
    if (directive != nullptr) {
        out->directiveName = directive;
        MemoryManager::Free(directive);
    }
    out->sourceLine = Debug_GetSourceLine(entry, frame->source);
    return true;
}

// Stops a frame's code in quiet mode: pc to the code size, call depth 0.
void StopFrame(VMFrame* frame) {
    frame->pc = frame->codeSize;
    frame->callDepth = 0;
    frame->stopped = true;
}

} // namespace

void VM_ReleaseLeftovers(const VMFrame* frame, int32_t offset) {
    // The verifier listed them at load for the code it checked there; other code (a
    // debugger's watch) is walked again.
    const VMBuffer* code = frame->codeBuffer;
    if (code != nullptr && code->data == frame->codeBase && frame->callRecord != nullptr) {
        for (const VMLeftovers& held : code->leftovers) {
            if (held.offset != offset) continue;
            ReleaseItems(held.items, frame->callRecord);
            return;
        }
    }
    ReleaseHeldItems(frame, offset, frame->callRecord);
}

int VM_TypeSize(int type) {
    return kOperandSize[type & 0xF];
}
int VM_TypeStackSize(int type) {
    return kStackSize[type & 0xF];
}

void VM_LoadRecord(VMCallRecord* out, const uint8_t* at) {
    std::memcpy(out, at, sizeof(*out));
}
void VM_StoreRecord(uint8_t* at, const VMCallRecord& record) {
    std::memcpy(at, &record, sizeof(record));
}

const char* VM_StringText(int32_t index) {
    if (VM_StringTable == nullptr || index < 0 || index >= VM_StringCount) return nullptr;
    uint32_t entry = GameData_U32(VM_StringTable + 4 * index);
    if (entry == 0) return nullptr;
    return GameData_Text(entry + 4);
}

void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, RValue* result,
                 QFObjectBase* locals, int argc, RValue* args, int flags,
                 QFObjectBase* argumentsObject) {
    if (code == nullptr || code->byteCode == nullptr) return;
    if (VM_TraceCalls)
        Console_Main->Output("script = %s\n", code->name != nullptr ? code->name : "");
    if (VM_TraceCode) VM_Disassemble(code->name, code->byteCode, Console_Main);
    // The bound: a count of levels, and the room left on the native stack for this one.
    if (VM_TotalDepth >= VM_MAX_CALL_DEPTH || StackRoom_Short(StackRoomCall::kRun)) {
        StackOverflow(nullptr, code->name);
        return;
    }
    if (argc < 0) argc = 0;
    // Code_Execute hands over no argument array: a script run by Script_Execute has its
    // arguments in VM_ArgValues already, and they stay its arguments (as native code sees
    // them) instead of being replaced by none.
    if (args == nullptr && VM_ArgValues != nullptr && VM_ArgCount > 0) {
        argc = VM_ArgCount;
        args = VM_ArgValues;
    }

    // The block holds the arguments, the bottom record, the stack the code needs and the
    // margin, in whole steps.
    int64_t needed = 16 + 16 * static_cast<int64_t>(argc) + VM_CALL_RECORD_SIZE +
                     code->byteCode->stackNeed + VM_STACK_MARGIN;
    const auto size =
        static_cast<int32_t>((needed + VM_STACK_STEP - 1) / VM_STACK_STEP * VM_STACK_STEP);
    VMFrame* parent = VM_CurrentFrame;
    // Each field set once (the stack's two by TakeStackBlock, the record's below), without
    // the whole frame cleared first.
    VMFrame frame;
    frame.child = nullptr;
    frame.parent = parent;
    frame.localsGiven = locals != nullptr ? 1 : 0;
    frame.locals = locals;
    frame.self = self;
    frame.other = other;
    frame.codeBase = code->byteCode->data;
    frame.codeBuffer = code->byteCode;
    frame.name = code->name;
    frame.lineTable = code->debugInfo;
    frame.source = code->source;
    frame.pc = code->codeWord;
    frame.callDepth = 0;
    frame.codeSize = code->byteCode->length;
    frame.currentInstruction = 0;
    frame.entryStart = code->codeWord;
    frame.stopped = false;
    TakeStackBlock(&frame, size, needed, g_execLevel);

    uint8_t* argsAt = ExecBlockEnd(&frame) - 16 - 16 * static_cast<int64_t>(argc);
    if (argc > 0 && args != nullptr) std::memcpy(argsAt, args, 16 * static_cast<size_t>(argc));
    const int32_t savedArgCount = VM_ArgCount;
    RValue* const savedArgValues = VM_ArgValues;
    VM_ArgCount = argc;
    VM_ArgValues = reinterpret_cast<RValue*>(argsAt);

    // The bottom record is the zero record (no caller's code, no try handlers) with no
    // record before it; the block is all zero (a new cleared block or a kept block's
    // window), so only its position is written.
    frame.callRecord = argsAt - VM_CALL_RECORD_SIZE;
    const int32_t noRecord = -1;
    std::memcpy(frame.callRecord + offsetof(VMCallRecord, recordPosition), &noRecord,
                sizeof(noRecord));

    if (parent != nullptr) parent->child = &frame;
    VM_CurrentFrame = &frame;

    // Without the script object model a made locals object joins no table: the kept ones
    // are taken in line.
    if (locals == nullptr)
        frame.locals = Object_ModelOn ? VM_NewLocals(Variable_LocalSlots)
                                      : TakeLocalsQuick(Variable_LocalSlots);
    if (Object_ModelOn && frame.locals->slotCount >= 1) {
        RValue_Release(frame.locals->slots[0]);
        frame.locals->slots[0] = RValue_OfKind(VALUE_OBJECT);
        frame.locals->slots[0].pObj = argumentsObject;
        frame.locals->slots[0].flags = 5;
    }
    QFObjectBase* const savedScopeHead = VM_ScopeHead;
    if ((flags & 1) != 0 && self != nullptr) {
        QFObjectBase* selfObject = reinterpret_cast<QFObjectBase*>(self);
        selfObject->outerScope = savedScopeHead;
        VM_ScopeHead = selfObject;
    }

    ++VM_TotalDepth;
    ++g_execLevel;
    if (Debug_IsConnected())
        VM_Run(&frame, result, false);
    else
        VM_RunPlain(&frame, result);
    --g_execLevel;
    --VM_TotalDepth;

    if (parent != nullptr) parent->child = nullptr;
    VM_CurrentFrame = parent;
    VM_ArgCount = savedArgCount;
    VM_ArgValues = savedArgValues;
    VM_ScopeHead = savedScopeHead;
    if (frame.localsGiven == 0 && frame.locals != nullptr) {
        VM_FreeLocals(frame.locals);
        frame.locals = nullptr;
    }
}

void VM_Run(VMFrame* frame, RValue* result, bool releaseLocals) {
    RunLoop(frame, result, true);
    if (releaseLocals && frame->localsGiven == 0) {
        VM_FreeLocals(frame->locals);
        frame->locals = nullptr;
    }
}

void VM_RunPlain(VMFrame* frame, RValue* result) {
    RunLoop(frame, result, false);
    if (frame->localsGiven == 0) {
        FreeLocalsQuick(frame->locals);
        frame->locals = nullptr;
    }
}

bool VM_CallBuiltinEntry(BuiltinFunctionEntry* entry, int argc, const uint8_t* popAt,
                         VMFrame* frame, uint8_t*& sp) {
    return CallBuiltinEntryInline(entry, argc, popAt, frame, sp);
}

uint8_t* VM_ReturnFrame(uint8_t* sp, VMFrame* frame) {
    (void)sp;
    uint8_t* slot = PopRecord(frame) - sizeof(RValue);
    RValue value;
    std::memcpy(static_cast<void*>(&value), slot, sizeof(RValue));
    value.val = 0.0;
    value.kind = VALUE_REAL;
    std::memcpy(slot, &value, sizeof(RValue));
    return slot;
}

bool VM_KeptStacksAreZero() {
    return KeptStacksAreZero();
}

uint8_t* VM_GrowStack(uint8_t* sp, VMFrame* frame) {
    if (sp - frame->stackBlock >= VM_STACK_MARGIN) return sp;
    return GrowOneStep(sp, frame);
}

uint8_t* VM_ReserveStack(uint8_t* sp, int64_t bytes, VMFrame* frame) {
    while (sp - frame->stackBlock < bytes + VM_STACK_MARGIN)
        sp = GrowOneStep(sp, frame);
    return sp;
}

void VM_Init() {
    VM_TraceCalls = Runner_Options.trace;
    VM_BranchCount = 0;
    With_EnsureUniqueList();
    Code_SetInterpreter(VM_ExecCode);
    ErrorContext_Hooks.codePosition = CodePosition;
    ErrorContext_Hooks.stopFrame = StopFrame;
}

void VM_Shutdown() {
    With_FreeUniqueList();
    FreeKeptStacks();
    FreeSpareLocals();
}

QFObjectBase* VM_NewLocals(int32_t count) {
    if (count < 0) count = 0;
    QFObjectBase* locals;
    if (g_spareLocalsCount == 0) {
        locals = new QFObjectBase(count, VALUE_UNSET);
    } else {
        locals = g_spareLocals[--g_spareLocalsCount];
        ++Variable_SlotRevision;
        if (count > locals->slotCapacity) {
            locals->slots = static_cast<RValue*>(MemoryManager::ReAlloc(
                locals->slots, sizeof(RValue) * static_cast<size_t>(count), "Object_Class", 0));
            locals->slotCapacity = count;
        }
        locals->slotCount = count;
        for (int32_t i = 0; i < count; ++i)
            locals->slots[i] = RValue_OfKind(VALUE_UNSET);
        locals->collectorStamp = 0;
    }
    locals->outerScope = nullptr;
    // Only the script object model's collector walks the object table; without the model
    // a call's locals stay out of it (an add and a remove per call saved).
    locals->tableSlot = Object_ModelOn ? ObjectTable_Add(locals) : -1;
    return locals;
}

void VM_FreeLocals(QFObjectBase* locals) {
    if (locals == nullptr) return;
    if (g_spareLocalsCount == kSpareLocalsLimit) {
        delete locals;
        return;
    }
    // What the destructor does, keeping the slot array and the property list.
    if (locals->tableSlot >= 0) ObjectTable_Remove(locals);
    for (int32_t i = 0; i < locals->slotCount; ++i) {
        RValue& slot = locals->slots[i];
        if (slot.Kind() == VALUE_ARRAY && slot.pRefArray != nullptr && slot.pRefArray->owner == &slot)
            slot.pRefArray->owner = nullptr;
        RValue_Release(slot);
    }
    if (locals->properties->count > 0) locals->properties->Clear();
    locals->outerScope = nullptr;
    g_spareLocals[g_spareLocalsCount++] = locals;
}

// (A call the run loop makes itself is CallQuick's.)
uint8_t* VM_EnterCode(CCode* code, int argc, uint8_t* sp, VMFrame* frame, QFObjectBase* locals,
                      QFObjectBase* argumentsObject) {
    VMBuffer* const bytes = code->byteCode;
    uint8_t* const at = PushCallRecord(sp, argc, frame->pc, frame, argumentsObject);

    frame->pc = code->codeWord;
    frame->entryStart = code->codeWord;
    frame->codeBuffer = bytes;
    frame->codeBase = bytes->data;
    frame->codeSize = bytes->length;
    frame->lineTable = code->debugInfo;
    frame->source = code->source;
    frame->name = code->name;
    frame->callRecord = at;
    if (locals != nullptr) {
        frame->localsGiven = 1;
        frame->locals = locals;
    } else {
        frame->localsGiven = 0;
        frame->locals = VM_NewLocals(bytes->localCount);
    }
    if (Object_ModelOn && frame->locals->slotCount >= 1) {
        RValue_Release(frame->locals->slots[0]);
        frame->locals->slots[0] = RValue_OfKind(VALUE_OBJECT);
        frame->locals->slots[0].pObj = argumentsObject;
        frame->locals->slots[0].flags = 5;
    }
    ++frame->callDepth;
    ++VM_TotalDepth;
    return at;
}

// Used by VM_CallScript and VM_ExecCode: true when one more level may be entered; else the
// run ends with the stack-overflow message.
bool VM_EnterLevel(VMFrame* frame) {
    if (VM_TotalDepth < VM_MAX_CALL_DEPTH) return true;
    StackOverflow(frame, frame->name);
    return false;
}
