// Breakpoints, the per-instruction checks and the break pause of the interpreter; the
// writable copies of byte code; the checks of addresses and handles a debugger sends.
#include "Code/VM_Debug.h"

#include "Base/Common.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Code/VM_Handlers.h"
#include "Debug/Debug_Profiler.h"
#include "Object/Object_ScriptBase.h"
#include "Run/Run_Timing.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"
#include "Variable/Variable_List.h"

#include <cstring>
#include <unordered_set>

// Lets a debugger stop the interpreter at breakpoints, at source steps or on request. Arming
// overwrites the word at each breakpoint with kBreakpointWord while savedWord keeps the real one,
// so a reader of byte code must look through the patch or disarm first. VM_DebugInit installs the
// per-word check and the break handler, which disarms, pauses, runs the real instruction and arms
// again. Code must be made writable before a breakpoint can be added. Addresses and handles that
// come in as numbers are matched against live data before use.
BreakpointEntry Debug_Breakpoints[kBreakpointCount];
int32_t Debug_StepMode = -1;
const char* Debug_StepSource = nullptr;
int32_t Debug_StepLine = -1;
int32_t Debug_StepDepth = 0;
bool Debug_BreakRequested = false;
int32_t Debug_PollCounter = 0;
int64_t Debug_LastPollTime = 0;
VMDebugLinkHooks VM_DebugLink;

namespace {

constexpr int32_t kPollEvery = 20000;           // instructions between poll checks
constexpr int64_t kPollInterval = 500000;       // microseconds between polls from the loop
constexpr int32_t kRegistrable = kBreakpointCount - 1;
// Tells whether the patches are in the code now; adding or removing an entry touches the code only
// while this is true.
bool g_armed = false;

// Each patch moves VM_CodeRevision on, so that whatever was derived from the old bytes can be
// recognised as out of date.
void WriteWordAt(uint8_t* at, uint32_t word) {
    std::memcpy(at, &word, 4);
    ++VM_CodeRevision;
}

// The word the code holds at `at` with any armed breakpoint looked through.
uint32_t RealWordAt(const uint8_t* at) {
    for (const BreakpointEntry& entry : Debug_Breakpoints)
        if (entry.address == at) return entry.savedWord;
    return Bytes_ReadU32(at);
}

// Four bytes for the word and, when bit 30 is set, an operand sized by the word's first type. It
// needs the real word, as a patch would give the wrong length.
int32_t InstructionLength(uint32_t word) {
    return 4 + ((word & 0x40000000u) != 0 ? VM_TypeSize(VM_Type1(word)) : 0);
}

// True when `offset` is where an instruction of the code begins.
bool IsInstructionStart(const uint8_t* code, int32_t length, int32_t offset) {
    // Lengths vary and operand bytes can look like a word, so the walk has to begin at 0. With
    // instructions of 4 and 12 bytes pc goes 0, 4, 16: offset 4 is accepted, while 8 is stepped
    // over and refused.
    int32_t pc = 0;
    while (pc < offset && pc + 4 <= length)
        pc += InstructionLength(RealWordAt(code + pc));
    return pc == offset && offset + 4 <= length;
}

} // namespace

// ---- Breakpoints --------------------------------------------------------------------------

bool Debug_BreakpointAdd(uint8_t* address) {
    // Accepts only the start of an instruction in bytes the buffer owns, so Debug_MakeCodeWritable
    // has to run first.
    if (Debug_CheckCodeAddress(reinterpret_cast<uintptr_t>(address), true) == nullptr)
        return false;
    // A repeated address succeeds without a second entry. While armed, a second one would save the
    // patch as its word and lose the real instruction.
    for (int32_t i = 0; i < kRegistrable; ++i)
        if (Debug_Breakpoints[i].address == address) return true;
    for (int32_t i = 0; i < kRegistrable; ++i) {
        BreakpointEntry& entry = Debug_Breakpoints[i];
        if (entry.address != nullptr) continue;
        entry.address = address;
        entry.savedWord = Bytes_ReadU32(address);
        if (g_armed) WriteWordAt(address, kBreakpointWord);
        return true;
    }
    return false;
}

// An address not in the table is ignored. The null test matters because free entries hold a null
// address and would match.
void Debug_BreakpointRemove(uint8_t* address) {
    if (address == nullptr) return;
    for (int32_t i = 0; i < kRegistrable; ++i) {
        BreakpointEntry& entry = Debug_Breakpoints[i];
        if (entry.address != address) continue;
        if (g_armed) WriteWordAt(address, entry.savedWord);
        entry.savedWord = 0;
        entry.address = nullptr;
        return;
    }
}

void Debug_BreakpointClearAll() {
    // Restoring comes first, as it needs the saved words that the loop wipes.
    if (g_armed) Debug_BreakpointsDisarm();
    for (BreakpointEntry& entry : Debug_Breakpoints) {
        entry.savedWord = 0;
        entry.address = nullptr;
    }
}

// Can be repeated: savedWord was taken when the entry was added and is not read from the code
// again.
void Debug_BreakpointsArm() {
    g_armed = true;
    for (const BreakpointEntry& entry : Debug_Breakpoints)
        if (entry.address != nullptr) WriteWordAt(entry.address, kBreakpointWord);
}

void Debug_BreakpointsDisarm() {
    g_armed = false;
    for (const BreakpointEntry& entry : Debug_Breakpoints)
        if (entry.address != nullptr) WriteWordAt(entry.address, entry.savedWord);
}

bool Debug_BreakpointsArmed() {
    return g_armed;
}

int32_t Debug_BreakpointCount() {
    int32_t n = 0;
    for (const BreakpointEntry& entry : Debug_Breakpoints)
        if (entry.address != nullptr) ++n;
    return n;
}

// Buffers that own their bytes already are passed over, so a second call leaves the addresses held
// by breakpoints valid.
void Debug_MakeCodeWritable() {
    for (CCode* code = Code_ListHead(); code != nullptr; code = code->next) {
        VMBuffer* bytes = code->byteCode;
        if (bytes == nullptr || bytes->ownsData || bytes->data == nullptr || bytes->length <= 0)
            continue;
        auto* copy = new uint8_t[static_cast<size_t>(bytes->length)];
        std::memcpy(copy, bytes->data, static_cast<size_t>(bytes->length));
        bytes->data = copy;
        bytes->ownsData = true;
        bytes->loopStepsRevision = 0; // the run loop's table was made from the old bytes
    }
    ++VM_CodeRevision; // (and its steps of calls keep the tables of the code they call)
}

uint8_t* Debug_CheckCodeAddress(uint64_t address, bool writable) {
    for (CCode* code = Code_ListHead(); code != nullptr; code = code->next) {
        const VMBuffer* bytes = code->byteCode;
        if (bytes == nullptr || bytes->data == nullptr || bytes->length <= 0) continue;
        const uint64_t start = reinterpret_cast<uintptr_t>(bytes->data);
        // address < start is ruled out first, so the unsigned subtraction cannot wrap.
        if (address < start || address - start >= static_cast<uint64_t>(bytes->length)) continue;
        if (writable && !bytes->ownsData) return nullptr;
        const auto offset = static_cast<int32_t>(address - start);
        if (!IsInstructionStart(bytes->data, bytes->length, offset)) return nullptr;
        return bytes->data + offset;
    }
    return nullptr;
}

// ---- Checks of the loop and the break -----------------------------------------------------

int32_t Debug_FrameLine(const VMFrame* frame, int32_t position) {
    if (frame == nullptr || frame->source == nullptr) return -1;
    const VMLineEntry* entry = Debug_FindLineEntry(frame->lineTable, position);
    return Debug_GetLineNumber(entry, frame->source, nullptr);
}

uint32_t VM_DebugCheckWord(VMFrame* frame, uint32_t word) {
    if (VM_DebugLink.connected == nullptr || !VM_DebugLink.connected()) return word;
    // The clock is read only on every 20001st call, and a poll also needs more than half a second
    // since Debug_LastPollTime.
    if (++Debug_PollCounter > kPollEvery) {
        Debug_PollCounter = 0;
        if (Timing_Time() - Debug_LastPollTime > kPollInterval && VM_DebugLink.poll != nullptr)
            VM_DebugLink.poll();
    }
    bool stop = false;
    if (Debug_StepMode != -1 && frame->source != nullptr) {
        const int32_t line = Debug_FrameLine(frame, frame->currentInstruction);
        const bool sameSource = frame->source == Debug_StepSource;
        // The line a step began on causes no step stop, however many instructions it has.
        // Elsewhere mode 0 stops at once, mode 2 needs another source and a frame no deeper than
        // Debug_StepDepth, and other modes need just the depth. With Debug_StepDepth 2, a call
        // running at depth 3 is passed through.
        if (!(sameSource && line == Debug_StepLine)) {
            if (Debug_StepMode == 0)
                stop = true;
            else if (Debug_StepMode == 2)
                stop = frame->callDepth <= Debug_StepDepth && !sameSource;
            else
                stop = frame->callDepth <= Debug_StepDepth;
        }
    }
    if (!stop && Debug_BreakRequested) stop = true;
    if (!stop) return word;
    // Both causes are cleared together, so the next instruction does not stop again without a new
    // request.
    Debug_BreakRequested = false;
    Debug_StepMode = -1;
    return kStepBreakWord;
}

// Expects frame->pc to point at the instruction the break stands for, not past it. Disarming puts
// the real words back, so the read after the pause fetches that instruction and not the patch.
uint8_t* VM_DebugBreakAt(uint8_t* sp, VMFrame* frame) {
    Profiler::SetPaused(true);
    Debug_BreakpointsDisarm();
    if (VM_DebugLink.connected != nullptr && VM_DebugLink.connected() &&
        VM_DebugLink.pauseLoop != nullptr)
        VM_DebugLink.pauseLoop();
    const int32_t at = frame->pc;
    if (at < 0 || at + 4 > frame->codeSize) { // nothing covered there: go on past it
        Debug_BreakpointsArm();
        return sp;
    }
    const uint32_t word = Bytes_ReadU32(frame->codeBase + at);
    frame->currentInstruction = at;
    // pc moves on before the handler runs, so a handler that sets pc itself has the last word.
    frame->pc = at + InstructionLength(word);
    if (word >= 0xFF000000u && (word & 0xFFFF) == 0) {
        // No breakpoint covered this word: the break is the code's own, and running it
        // again would come straight back here. It is passed over.
        Debug_BreakpointsArm();
        return sp;
    }
    VM_CurrentFrame = frame;
    // The covered instruction runs here while the patches are out. Arming first and returning to
    // the same place would only meet the breakpoint again.
    sp = VM_OpcodeTable[(word >> 24) & 31](word, sp, frame->codeBase + at + 4, frame);
    VM_CurrentFrame = frame;
    Debug_BreakpointsArm();
    return sp;
}

// The clear has to come while g_armed still has its old value, so that patched words are restored.
void VM_DebugInit() {
    Debug_BreakpointClearAll();
    g_armed = false;
    Debug_StepMode = -1;
    Debug_StepSource = nullptr;
    Debug_StepLine = -1;
    Debug_StepDepth = 0;
    Debug_BreakRequested = false;
    Debug_PollCounter = 0;
    VM_DebugCheck = VM_DebugCheckWord;
    VM_DebugBreak = VM_DebugBreakAt;
}

// ---- Live objects -------------------------------------------------------------------------

QFObjectBase* Debug_FindLiveObject(uint64_t handle) {
    // The handle is only compared with pointers in the table, so a stale number gives null and is
    // never followed.
    if (handle == 0 || ObjectTable.slots == nullptr) return nullptr;
    for (int32_t i = 0; i < ObjectTable.capacity; ++i) {
        QFObjectBase* object = ObjectTable.slots[i];
        if (object != nullptr && reinterpret_cast<uintptr_t>(object) == handle) return object;
    }
    return nullptr;
}

namespace {

// Looks for one array among the values reachable from the live state.
class ArraySearch {
  public:
    explicit ArraySearch(uint64_t wanted) : m_wanted(wanted) {}
    bool found = false;

    void Value(const RValue& v) {
        // Only arrays are opened. An object held in a value is not followed here;
        // Debug_FindLiveArray walks the object table itself.
        if (found || (v.kind & KIND_MASK) != VALUE_ARRAY || v.pRefArray == nullptr) return;
        if (reinterpret_cast<uintptr_t>(v.pRefArray) == m_wanted) {
            found = true;
            return;
        }
        // Each array is opened once; without this, an array that contains itself would recurse
        // without end.
        if (!m_seen.insert(v.pRefArray).second) return;
        const RefArray* array = v.pRefArray;
        if (array->rows == nullptr) return;
        for (int32_t r = 0; r < array->rowCount && !found; ++r)
            Values(array->rows[r].items, array->rows[r].length);
    }
    void Values(const RValue* values, int32_t count) {
        if (values == nullptr) return;
        for (int32_t i = 0; i < count && !found; ++i)
            Value(values[i]);
    }
    void Object(const QFObjectBase* object) {
        if (object == nullptr) return;
        Values(object->slots, object->slotCount);
        if (object->properties == nullptr) return;
        VariableIterator it{nullptr, -1, 64, object->properties};
        for (RVariable* v = VariableIterator_Next(&it); v != nullptr && !found;
             v = VariableIterator_Next(&it))
            Value(v->value);
    }

  private:
    uint64_t m_wanted;
    std::unordered_set<const RefArray*> m_seen;
};

} // namespace

RefArray* Debug_FindLiveArray(uint64_t handle) {
    if (handle == 0) return nullptr;
    // One search serves all the sources below, so its set of seen arrays carries over from one to
    // the next.
    ArraySearch search(handle);
    search.Object(Global_Object);
    for (int32_t i = 0; i < ObjectTable.capacity && !search.found && ObjectTable.slots != nullptr;
         ++i)
        search.Object(ObjectTable.slots[i]);
    if (!search.found) search.Values(VM_ArgValues, VM_ArgCount);
    int32_t n = 0;
    if (!search.found) {
        CDS_List** lists = DS_GetListTable(&n);
        for (int32_t i = 0; i < n && !search.found; ++i)
            if (lists[i] != nullptr)
                for (int32_t k = 0; k < lists[i]->Size(); ++k)
                    search.Value(*lists[i]->GetItem(k));
    }
    if (!search.found) {
        CDS_Map** maps = DS_GetMapTable(&n);
        for (int32_t i = 0; i < n && !search.found; ++i)
            if (maps[i] != nullptr)
                for (CDS_MapNode* node = maps[i]->First(); node != nullptr && !search.found;
                     node = maps[i]->Next(node)) {
                    search.Value(node->entry.key);
                    search.Value(node->entry.value);
                }
    }
    if (!search.found) {
        CDS_Stack** stacks = DS_GetStackTable(&n);
        for (int32_t i = 0; i < n && !search.found; ++i)
            if (stacks[i] != nullptr) search.Values(stacks[i]->Items(), stacks[i]->Size());
    }
    if (!search.found) {
        // The scan starts at HeadIndex, so slots before the head do not count as live.
        CDS_Queue** queues = DS_GetQueueTable(&n);
        for (int32_t i = 0; i < n && !search.found; ++i)
            if (queues[i] != nullptr && queues[i]->Slots() != nullptr)
                search.Values(queues[i]->Slots() + queues[i]->HeadIndex(), queues[i]->Size());
    }
    if (!search.found) {
        CDS_Priority** queues = DS_GetPriorityTable(&n);
        for (int32_t i = 0; i < n && !search.found; ++i)
            if (queues[i] != nullptr) {
                search.Values(queues[i]->Values(), queues[i]->Size());
                search.Values(queues[i]->Priorities(), queues[i]->Size());
            }
    }
    if (!search.found) {
        CDS_Grid** grids = DS_GetGridTable(&n);
        // Contains(0, 0) keeps out grids without a first cell. The rest are read as one run, so a
        // 3 by 2 grid gives 6 values from Cell(0, 0) on.
        for (int32_t i = 0; i < n && !search.found; ++i)
            if (grids[i] != nullptr && grids[i]->Contains(0, 0))
                search.Values(grids[i]->Cell(0, 0), grids[i]->Width() * grids[i]->Height());
    }
    // The number becomes a pointer only after the same address was met in live data.
    return search.found ? reinterpret_cast<RefArray*>(static_cast<uintptr_t>(handle)) : nullptr;
}
