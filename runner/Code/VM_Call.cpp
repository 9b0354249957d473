// Handlers that change the flow of control: branches, calls of built-ins, scripts and
// extension functions, returns and exits, with-blocks, and the break instruction.
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Code/VM_Handlers.h"
#include "Debug/Debug_Profiler.h"
#include "Code/Code_Target.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Variable/Variable_External.h"

#include <cstring>
#include <new>
#include <vector>

int32_t (*VM_WithBegin)(With_Record* record, CInstance** self, CInstance** other,
                        int32_t target) = With_Begin;
uint8_t* (*VM_DebugBreak)(uint8_t* sp, VMFrame* frame) = nullptr;

namespace {

constexpr uint32_t kPumpEvery = 4096;
constexpr uintptr_t kListMarker = ~static_cast<uintptr_t>(0); // top word of the list shape
constexpr uintptr_t kPairMarker = ~static_cast<uintptr_t>(1); // below the pair's second

// Counts a branch; every 4,096th pumps the window messages. False when the pump stopped the
// run (its pc then stays at the end of the code, where the branch must not move it).
bool CountBranch(const VMFrame* frame) {
    if (++VM_BranchCount % kPumpEvery == 0 && ErrorContext_Hooks.pumpMessages != nullptr) {
        ErrorContext_Hooks.pumpMessages();
        return !frame->stopped;
    }
    return true;
}

void Jump(uint32_t word, VMFrame* frame) {
    frame->pc = frame->currentInstruction + 4 * VM_BranchOffset(word);
}

// Replaces the `argc` argument values at `sp` by one result slot: the arguments are
// released and `result` takes the deepest argument's place (a new slot when there are
// none). Returns the new stack pointer.
uint8_t* ReplaceArguments(uint8_t* sp, int argc, const RValue& result) {
    for (int i = 0; i < argc; ++i) {
        RValue argument;
        std::memcpy(static_cast<void*>(&argument), sp + 16 * i, sizeof(RValue));
        if (argument.kind == VALUE_REAL) // its release step does nothing
            RValue_SetReleased(argument);
        else
            RValue_Release(argument);
        std::memcpy(sp + 16 * i, &argument, sizeof(RValue));
    }
    uint8_t* slot = argc > 0 ? sp + 16 * (argc - 1) : sp - 16;
    std::memcpy(slot, &result, sizeof(RValue));
    return slot;
}

// The arguments at `sp` as an array of values that routines may read and write. Items on
// the stack lie on 4-byte boundaries; when the arguments do not lie on a value boundary they
// are moved into an aligned copy for the call and back after it (bytewise, so no reference
// changes hands).
class ArgumentArray {
  public:
    ArgumentArray(uint8_t* sp, int argc) : m_sp(sp), m_bytes(16 * static_cast<size_t>(argc)) {
        if (reinterpret_cast<uintptr_t>(sp) % alignof(RValue) == 0) {
            m_values = reinterpret_cast<RValue*>(sp);
            return;
        }
        m_copy.resize(static_cast<size_t>(argc));
        if (m_bytes > 0) std::memcpy(static_cast<void*>(m_copy.data()), sp, m_bytes);
        m_values = m_copy.data();
    }
    ~ArgumentArray() {
        if (!m_copy.empty()) std::memcpy(m_sp, static_cast<const void*>(m_copy.data()), m_bytes);
    }
    ArgumentArray(const ArgumentArray&) = delete;
    ArgumentArray& operator=(const ArgumentArray&) = delete;
    RValue* values() { return m_values; }

  private:
    uint8_t* m_sp;
    size_t m_bytes;
    RValue* m_values = nullptr;
    std::vector<RValue> m_copy;
};

uint8_t* CallBuiltin(int32_t id, int argc, uint8_t* sp, VMFrame* frame) {
    const char* name = nullptr;
    TRoutine routine = nullptr;
    int argCount = 0;
    bool flag = false;
    if (id < 0 || id >= Function_Count()) {
        VM_Error(frame, "Unable to call unknown function index %d", id);
        return sp;
    }
    Function_GetInfo(id, &name, &routine, &argCount, &flag);
    // The name is the entry's first field, so its address is the entry's.
    Builtin_Current = reinterpret_cast<BuiltinFunctionEntry*>(const_cast<char*>(name));
    RValue result = RValue_Real(0.0);
    // Run for a script object, a built-in that acts on instances is not called.
    if (Builtin_Current->instanceUse != 0 &&
        Function_RefusesInstances(Builtin_Current, frame->self, frame->other))
        return ReplaceArguments(sp, argc, result);
    StackTraceEntry trace{StackTrace_Head, name, -1};
    StackTrace_Head = &trace;
    {
        ArgumentArray arguments(sp, argc);
        bool profiled = Profiler_Active;
        if (profiled) Profiler::Begin(kProfileBuiltin, static_cast<uint32_t>(id));
        routine(result, frame->self, frame->other, argc, arguments.values());
        if (profiled && Profiler_Active) Profiler::End();
    }
    VM_CurrentFrame = frame;
    if (VM_ExceptionPending) {
        StackTrace_Pop(&trace);
        RValue_Release(result);
        return sp;
    }
    sp = ReplaceArguments(sp, argc, result);
    StackTrace_Pop(&trace);
    return sp;
}

} // namespace

bool VM_CallBuiltinQuick(uint32_t word, const uint8_t* operand, VMFrame* frame, uint8_t*& sp) {
    if (VM_Type1(word) != VM_TYPE_INT) return false;
    const int32_t id = VM_Read<int32_t>(operand);
    if (id < 0 || id >= CALLABLE_SCRIPT_BASE) return false;
    BuiltinFunctionEntry* entry = Function_Entry(id);
    if (entry == nullptr) return false;
    // A popz.v right after the call (the code drops the result) is made with it.
    const uint8_t* next = operand + 4;
    const int32_t pc = frame->pc;
    bool dropped = false;
    if (frame->codeBase + pc == next && frame->codeSize - pc >= 4) {
        const uint32_t pop = VM_Read<uint32_t>(next);
        dropped = (pop >> 24) == 0x9E && VM_Type1(pop) == VM_TYPE_VARIABLE;
    }
    return VM_CallBuiltinEntry(entry, static_cast<int>(word & 0xFFFF), dropped ? next : nullptr,
                               frame, sp);
}

namespace {

uint8_t* CallExtension(int32_t id, int argc, uint8_t* sp, VMFrame* frame) {
    RValue result = RValue_Real(0.0);
    {
        ArgumentArray arguments(sp, argc);
        Extension_CallById(id, argc, arguments.values(), &result);
    }
    VM_CurrentFrame = frame;
    return ReplaceArguments(sp, argc, result);
}

// The word at `at` of a with-shape (pointer-sized).
uintptr_t WordAt(const uint8_t* at) {
    return VM_Read<uintptr_t>(at);
}
uint8_t* PushWord(uint8_t* sp, uintptr_t word) {
    sp -= sizeof(uintptr_t);
    VM_Write<uintptr_t>(sp, word);
    return sp;
}
uintptr_t AsWord(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}
CInstance* AsInstance(uintptr_t word) {
    return reinterpret_cast<CInstance*>(word);
}

// Pops the saved other and self of a with-block and restores them.
uint8_t* RestoreSelfOther(uint8_t* sp, VMFrame* frame) {
    frame->other = AsInstance(WordAt(sp));
    frame->self = AsInstance(WordAt(sp + sizeof(uintptr_t)));
    return sp + 2 * sizeof(uintptr_t);
}

// Pops the list shape's three words, freeing its list.
uint8_t* DropList(uint8_t* sp) {
    MemoryManager::Free(reinterpret_cast<void*>(WordAt(sp + 2 * sizeof(uintptr_t))));
    return sp + 3 * sizeof(uintptr_t);
}

} // namespace

// ---- Branches ------------------------------------------------------------------------------

uint8_t* VM_Branch(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)operand;
    if (!CountBranch(frame)) return sp;
    Jump(word, frame);
    return sp;
}

uint8_t* VM_BranchTrue(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)operand;
    if (CountBranch(frame) && VM_Read<int32_t>(sp) != 0) Jump(word, frame);
    return sp + 4;
}

uint8_t* VM_BranchFalse(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)operand;
    if (CountBranch(frame) && VM_Read<int32_t>(sp) == 0) Jump(word, frame);
    return sp + 4;
}

// ---- Calls ----------------------------------------------------------------------------------

uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    int argc = static_cast<int>(word & 0xFFFF);
    const int type = VM_Type1(word);
    if (type == VM_TYPE_INT) {
        int32_t id = VM_Read<int32_t>(operand);
        if (id < CALLABLE_SCRIPT_BASE) {
            sp = CallBuiltin(id, argc, sp, frame);
        } else if (id < CALLABLE_EXTENSION_BASE) {
            int32_t script = id - CALLABLE_SCRIPT_BASE;
            if (id == CALLABLE_SCRIPT_EXECUTE && argc > 0) {
                RValue first;
                std::memcpy(static_cast<void*>(&first), sp, sizeof(RValue));
                // A script object goes to the built-in, as from native code: a function
                // object is called as itself with the arguments after it.
                if (Object_ModelOn && first.Kind() == VALUE_OBJECT) {
                    if (const int builtin = Function_FindBuiltin("script_execute"); builtin >= 0)
                        return VM_GrowStack(CallBuiltin(builtin, argc, sp, frame), frame);
                }
                // Any index the code computes: one outside the scripts finds none.
                script = Arg_GetInt32(&first, 0);
                // Taken off the stack: its reference goes with it (a string index).
                RValue_Release(first);
                sp += sizeof(RValue);
                --argc;
            }
            sp = VM_CallScript(Script_Data(script), argc, sp, frame, nullptr, nullptr);
        } else {
            sp = CallExtension(id, argc, sp, frame);
        }
    } else if (type == VM_TYPE_VARIABLE) {
        if (VM_ObjectModel.callValue != nullptr) {
            sp = VM_ObjectModel.callValue(word, sp, frame, argc);
        } else {
            RValue function;
            std::memcpy(static_cast<void*>(&function), sp, sizeof(RValue));
            if (function.kind == VALUE_UNSET)
                VM_ThrowTypeError("Invalid callv target");
            else if (function.Kind() != VALUE_OBJECT)
                VM_ThrowTypeError("Invalid callv target #2");
            else
                VM_ThrowTypeError("Invalid callv target #1");
        }
    } else {
        VM_Error(frame, "DoCall :: Execution Engine type error");
    }
    return VM_GrowStack(sp, frame);
}

uint8_t* VM_CallScript(CScript* script, int argc, uint8_t* sp, VMFrame* frame, QFObjectBase* locals,
                       QFObjectBase* argumentsObject) {
    if (script == nullptr) {
        VM_Error(frame, "call to non-existent script\n");
        // The run stops here and no call takes the arguments: they are let go with it (the
        // items beneath them go when the stopped run is wound up).
        if (frame->stopped) {
            for (int i = 0; i < argc; ++i) {
                RValue argument;
                std::memcpy(static_cast<void*>(&argument), sp + 16 * i, sizeof(RValue));
                RValue_Release(argument);
                const RValue undefined = RValue_Undefined();
                std::memcpy(sp + 16 * i, &undefined, sizeof(RValue));
            }
        }
        return sp;
    }
    CCode* code = script->code;
    if (code == nullptr || code->byteCode == nullptr) {
        RValue zero = RValue_Real(0.0);
        return ReplaceArguments(sp, argc, zero);
    }
    if (VM_TraceCalls)
        Console_Main->Output("script call = %s\n", script->name != nullptr ? script->name : "");
    if (!VM_EnterLevel(frame)) return ReplaceArguments(sp, argc, RValue_Real(0.0));

    // Room for the record and for what the callee's code needs, before anything points at
    // the arguments (growing moves them).
    sp = VM_ReserveStack(sp, VM_CALL_RECORD_SIZE + 8 + static_cast<int64_t>(code->byteCode->stackNeed),
                         frame);
    sp = VM_EnterCode(code, argc, sp, frame, locals, argumentsObject);
    if (Profiler_Active) Profiler::Begin(kProfileCode, static_cast<uint32_t>(code->index));
    return sp;
}

uint8_t* VM_Return(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    int type = VM_Type1(word);
    // Items beneath the result (a return from inside a switch or a with-block) go with the
    // level.
    const int resultBytes = type == VM_TYPE_IMMEDIATE ? 0 : VM_OperandStackSize(type);
    if (frame->callRecord != nullptr && sp + resultBytes != frame->callRecord) [[unlikely]]
        VM_ReleaseLeftovers(frame, static_cast<int32_t>(operand - 4 - frame->codeBase));
    if (type == VM_TYPE_IMMEDIATE) {
        sp -= sizeof(RValue);
        const RValue undefined = RValue_Undefined();
        std::memcpy(sp, &undefined, sizeof(RValue));
        type = VM_TYPE_VARIABLE;
    }
    if (frame->callDepth <= 0) {
        frame->pc = frame->codeSize;
        // The run's result is the value on top: a typed item becomes a value in its place.
        if (type != VM_TYPE_VARIABLE) {
            RValue value;
            VM_ItemToValue(&value, type, sp);
            sp += VM_OperandStackSize(type);
            sp -= sizeof(RValue);
            std::memcpy(sp, &value, sizeof(RValue));
        }
        return sp;
    }
    int size = 0;
    switch (type) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG:
        size = 8;
        break;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL:
        size = 4;
        break;
    case VM_TYPE_STRING:
        size = sizeof(RefString*);
        break;
    case VM_TYPE_VARIABLE:
        size = 16;
        break;
    default:
        break;
    }
    uint8_t value[16];
    std::memcpy(value, sp, static_cast<size_t>(size));
    // PopRecord's work without the real 0: VM_ReturnFrame writes it, this overwrites it.
    uint8_t* slot = VM_ReturnFrame(sp, frame);
    if (size > 0) std::memcpy(slot, value, static_cast<size_t>(size));
    return slot;
}

uint8_t* VM_Exit(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)word;
    if (frame->callRecord != nullptr && sp != frame->callRecord) [[unlikely]]
        VM_ReleaseLeftovers(frame, static_cast<int32_t>(operand - 4 - frame->codeBase));
    if (frame->callDepth <= 0) {
        frame->pc = frame->codeSize;
        // exit returns no value: whatever lies above the run's bottom record is not a result.
        return frame->callRecord != nullptr ? frame->callRecord : sp;
    }
    return VM_ReturnFrame(sp, frame);
}

// ---- With-blocks ------------------------------------------------------------------------------
//
// The block's record lives on the value stack in pointer-sized words, from the top:
//   single: [null][saved other][saved self]
//   pair:   [second instance][pair marker][saved other][saved self]; taking the second
//           turns the marker into null, which leaves the single shape
//   list:   [-1][cursor][list][saved other][saved self]
// The third word from the bottom tells the shape (null, pair marker, list), so that a run
// that stops inside the block can find the record's size from below (VM_DropWithRecord).

uint8_t* VM_PushEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)operand;
    CInstance* const oldSelf = frame->self;
    CInstance* const oldOther = frame->other;
    if (word & 0x00800000u) { // object form
        RValue value;
        std::memcpy(static_cast<void*>(&value), sp, sizeof(RValue));
        sp += sizeof(RValue);
        if (value.kind != VALUE_OBJECT) {
            VM_Error(frame, "FOo");
            RValue_Release(value);
            return sp;
        }
        sp = PushWord(sp, AsWord(oldSelf));
        sp = PushWord(sp, AsWord(oldOther));
        sp = PushWord(sp, 0);
        frame->other = oldSelf;
        frame->self = reinterpret_cast<CInstance*>(value.pObj);
        return sp;
    }
    const int32_t target = VM_Read<int32_t>(sp);
    sp += 4;
    if (target == -5 || target == -7) {
        VM_Error(frame, target == -5 ? "Cannot use global in with statement"
                                     : "Cannot use local in with statement");
        return sp;
    }
    sp = PushWord(sp, AsWord(oldSelf));
    sp = PushWord(sp, AsWord(oldOther));
    if (target == -1 || target == -6) {
        frame->other = oldSelf;
        return PushWord(sp, 0);
    }
    if (target == -2) {
        frame->self = oldOther;
        frame->other = oldSelf;
        return PushWord(sp, 0);
    }
    if (target < 0 && target != -3) {
        Jump(word, frame);
        return PushWord(sp, 0);
    }
    With_Record record{};
    CInstance* self = oldSelf;
    CInstance* other = oldOther;
    const int32_t count = VM_WithBegin(&record, &self, &other, target);
    if (count <= 0) {
        MemoryManager::Free(record.list);
        Jump(word, frame);
        return PushWord(sp, 0);
    }
    frame->other = oldSelf;
    if (count == 1) {
        MemoryManager::Free(record.list);
        frame->self = self;
        return PushWord(sp, 0);
    }
    if (count == 2) { // visited in collection order: the first now, the second next
        CInstance* first = record.list[1];
        MemoryManager::Free(record.list);
        frame->self = first;
        sp = PushWord(sp, kPairMarker);
        return PushWord(sp, AsWord(self));
    }
    frame->self = self;
    sp = PushWord(sp, AsWord(record.list));
    sp = PushWord(sp, AsWord(record.cursor));
    return PushWord(sp, kListMarker);
}

uint8_t* VM_PopEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)operand;
    const bool listShape = WordAt(sp) == kListMarker;
    if (((word >> 16) & 0xFF) == 0xF0) { // break out
        if (listShape) {
            sp = DropList(sp);
        } else {
            uintptr_t w;
            do {
                w = WordAt(sp);
                sp += sizeof(uintptr_t);
            } while (w != 0 && w != kPairMarker);
        }
        return RestoreSelfOther(sp, frame);
    }
    if (listShape) {
        auto** cursor = reinterpret_cast<CInstance**>(WordAt(sp + sizeof(uintptr_t)));
        --cursor;
        VM_Write<uintptr_t>(sp + sizeof(uintptr_t), AsWord(cursor));
        if (*cursor != nullptr) {
            frame->self = *cursor;
            Jump(word, frame);
            return sp;
        }
        sp = DropList(sp);
        return RestoreSelfOther(sp, frame);
    }
    CInstance* pending = AsInstance(WordAt(sp));
    sp += sizeof(uintptr_t);
    if (pending != nullptr) { // the pair's second: its marker becomes the single shape's null
        VM_Write<uintptr_t>(sp, 0);
        frame->self = pending;
        Jump(word, frame);
        return sp;
    }
    return RestoreSelfOther(sp, frame);
}

uint8_t* VM_DropWithRecord(uint8_t* end) {
    const uintptr_t shape = WordAt(end - 3 * sizeof(uintptr_t));
    if (shape == 0) return end - 3 * sizeof(uintptr_t);
    if (shape == kPairMarker) return end - 4 * sizeof(uintptr_t);
    MemoryManager::Free(reinterpret_cast<void*>(shape));
    return end - 5 * sizeof(uintptr_t);
}

// ---- Break -------------------------------------------------------------------------------------

uint8_t* VM_Break(uint32_t word, uint32_t word2, uint8_t* sp, const uint8_t* operand,
                  VMFrame* frame, bool backUp) {
    (void)word2;
    (void)operand;
    switch (word & 0xFFFF) {
    case 0:
        if (VM_DebugBreak == nullptr) return sp;
        if (backUp) frame->pc -= 4;
        return VM_DebugBreak(sp, frame);
    case 0xFFFF: {
        int32_t index = VM_Read<int32_t>(sp);
        if (index < 0)
            VM_Error(frame, "Array index must be +'ve");
        else if (index >= 32000)
            VM_Error(frame, "Array index must be < %d", 32000);
        return sp;
    }
    default:
        return sp;
    }
}
