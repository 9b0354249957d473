#include "Code/Code_Main.h"
#include "Debug/Debug_Profiler.h"

#include "Base/Common.h"
#include "Code/Code_Error.h"
#include "Code/VM_Exec.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CodeSources g_sources;

// The list of all code blocks.
CCode* g_listHead = nullptr;
int32_t g_listCount = 0;

// The block table of room and instance creation code.
CCode** g_blocks = nullptr;
int32_t g_blockCount = 0;
int32_t g_blockCapacity = 0;

VMExecCodeFunction g_interpreter = nullptr;

// The verifier's verdict on each code entry, by code index.
std::vector<CodeVerdict> g_verdicts;

// Runs of Code_Execute in progress, and the releases waiting until none is.
int32_t g_runs = 0;
struct DeferredRelease {
    void (*release)(void* what);
    void* what;
};
std::vector<DeferredRelease> g_deferred;

const char kEmptyText[] = "";

int32_t ReadS32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

uint16_t ReadU16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Entry `index` of a table of 32-bit words that may lie at any byte position.
uint32_t TableWord(const uint32_t* table, int32_t index) {
    return Bytes_ReadU32(reinterpret_cast<const uint8_t*>(table) + 4 * static_cast<size_t>(index));
}

// Gives a block's code its entry's verdict (none for an index without one).
void TakeVerdict(VMBuffer* code, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= g_verdicts.size()) {
        code->stackNeed = 0;
        code->leftovers.clear();
        return;
    }
    const CodeVerdict& verdict = g_verdicts[static_cast<size_t>(index)];
    code->stackNeed = verdict.stackNeed;
    code->leftovers = verdict.leftovers;
}

// The source text the side debug file gives for a code entry, or null.
const char* DebugSource(int32_t index) {
    const CodeSources& s = g_sources;
    if (s.debugData == nullptr || s.debugSources == nullptr || index >= s.debugSourceCount)
        return nullptr;
    uint32_t referenceOffset = TableWord(s.debugSources, index);
    if (referenceOffset == 0) return nullptr;
    uint32_t textOffset = Bytes_ReadU32(s.debugData + referenceOffset);
    return textOffset != 0 ? reinterpret_cast<const char*>(s.debugData + textOffset) : nullptr;
}

// A view of the side debug file's words for a code entry, or null.
VMBuffer* DebugWords(int32_t index) {
    const CodeSources& s = g_sources;
    if (s.debugData == nullptr || s.debugTables == nullptr || index >= s.debugTableCount)
        return nullptr;
    uint32_t recordOffset = TableWord(s.debugTables, index);
    if (recordOffset == 0) return nullptr;
    uint8_t* record = s.debugData + recordOffset;
    auto count = static_cast<int32_t>(Bytes_ReadU32(record));
    return new VMBuffer(count * 4, 0, 0, record + 4, false);
}

// Runs a code-table entry as a block: an event gets (self, other); a script entry gets no
// arguments and its result is dropped.
void RunCompiled(const CompiledCodeEntry* entry, CInstance* self, CInstance* other) {
    if (entry->event != nullptr) {
        entry->event(self, other);
    } else if (entry->script != nullptr) {
        RValue discarded = RValue_Real(0.0);
        entry->script(self, other, &discarded, 0, nullptr);
        RValue_Release(discarded);
    }
}

} // namespace

void Code_SetSources(const CodeSources& sources) {
    g_sources = sources;
    g_verdicts.clear();
}

void Code_SetVerdicts(std::vector<CodeVerdict> verdicts) {
    g_verdicts = std::move(verdicts);
    for (CCode* block = g_listHead; block != nullptr; block = block->next)
        if (block->byteCode != nullptr) TakeVerdict(block->byteCode, block->index);
    ++VM_CodeRevision; // the run loop's call steps keep the needs of the code they call
}
const CodeSources& Code_GetSources() {
    return g_sources;
}
bool Code_IsCompiled() {
    return g_sources.compiledTable != nullptr;
}
bool Code_HasByteCode() {
    return g_sources.codeEntries != nullptr && g_sources.codeEntryCount > 0;
}

VMBuffer::VMBuffer(int32_t length, int32_t localCount, int32_t argumentCount, uint8_t* data,
                   bool ownsData)
    : length(length), localCount(localCount), argumentCount(argumentCount), data(data),
      ownsData(ownsData) {}

VMBuffer::~VMBuffer() {
    if (ownsData) delete[] data;
    std::free(loopSteps);
}

CCode::CCode(int32_t index, bool flag)
    : kind(flag ? CODE_KIND_BLOCK_FLAGGED : CODE_KIND_BLOCK), constant(RValue_Real(0.0)),
      index(index) {
    const CodeSources& s = g_sources;
    if (Code_IsCompiled()) {
        source = kEmptyText;
        // An index outside the code table binds nothing, so the block runs nothing.
        if (index >= 0 && index < s.compiledCount) {
            compiled = &s.compiledTable[index];
            name = compiled->name;
        }
    } else if (index < 0 || index >= s.codeEntryCount || s.codeEntries == nullptr) {
        source = kEmptyText;
    } else {
        uint8_t* entry = s.gameData + TableWord(s.codeEntries, index);
        uint32_t nameOffset = Bytes_ReadU32(entry);
        auto length = static_cast<int32_t>(Bytes_ReadU32(entry + 4));
        uint16_t locals = ReadU16(entry + 8);
        uint16_t arguments = ReadU16(entry + 10);
        uint8_t* code = entry + 8;
        if (s.newCodeFormat) {
            code = entry + 12 + ReadS32(entry + 12);
            codeWord = ReadS32(entry + 16);
            localCount = locals;
            argumentCount = arguments;
        }
        byteCode = new VMBuffer(length, locals, arguments, code, false);
        TakeVerdict(byteCode, index);
        name = nameOffset != 0 ? reinterpret_cast<const char*>(s.gameData + nameOffset) : nullptr;
        source = DebugSource(index);
        debugInfo = DebugWords(index);
    }
    sourceCopy = source;
    if (index >= 0) {
        next = g_listHead;
        if (next != nullptr) next->prev = this;
        g_listHead = this;
        ++g_listCount;
    }
}

CCode::~CCode() {
    // Both neighbours are known: a game frees thousands of blocks, oldest first.
    if (kept == 0 && (prev != nullptr || g_listHead == this)) {
        (prev != nullptr ? prev->next : g_listHead) = next;
        if (next != nullptr) next->prev = prev;
        --g_listCount;
    }
    delete byteCode;
    delete debugInfo;
    RValue_Release(constant);
}

CCode* Code_ListHead() {
    return g_listHead;
}
int32_t Code_ListCount() {
    return g_listCount;
}

int32_t Code_AddBlock(int32_t index, bool flag) {
    if (g_blockCount + 1 > g_blockCapacity) {
        int32_t capacity = (3 * g_blockCapacity + 1) / 2;
        if (capacity == 0)
            capacity = Code_IsCompiled() ? g_sources.compiledCount : g_sources.codeEntryCount;
        if (capacity > g_blockCapacity) {
            g_blocks = static_cast<CCode**>(MemoryManager::ReAlloc(
                g_blocks, sizeof(CCode*) * static_cast<size_t>(capacity), "Code_Main", 0));
            g_blockCapacity = capacity;
        }
        if (g_blocks == nullptr || g_blockCount + 1 > g_blockCapacity) return 0;
    }
    CCode* block = nullptr;
    if ((Code_HasByteCode() || Code_IsCompiled()) && index != -1) block = new CCode(index, flag);
    g_blocks[g_blockCount] = block;
    return g_blockCount++;
}

CCode* Code_GetBlock(int32_t blockNumber) {
    if (blockNumber < 0 || blockNumber >= g_blockCount) return nullptr;
    return g_blocks[blockNumber];
}

void Code_FreeBlocks() {
    for (int32_t i = 0; i < g_blockCount; ++i)
        Code_Release(g_blocks[i]);
    MemoryManager::Free(g_blocks);
    g_blocks = nullptr;
    g_blockCount = 0;
    g_blockCapacity = 0;
}

void Code_Hold(CCode* code) {
    if (code != nullptr) ++code->holders;
}

void Code_Release(CCode* code) {
    if (code != nullptr && --code->holders <= 0) delete code;
}

void Code_ReleaseWhenIdle(void (*release)(void* what), void* what) {
    if (g_runs == 0) {
        release(what);
        return;
    }
    g_deferred.push_back({release, what});
}

void Code_ReleaseDeferred() {
    // A release runs no game code, so it defers nothing more; the list is taken whole all
    // the same, as a release may ask for another.
    while (!g_deferred.empty()) {
        std::vector<DeferredRelease> due;
        due.swap(g_deferred);
        for (const DeferredRelease& entry : due)
            entry.release(entry.what);
    }
}

void Code_SetInterpreter(VMExecCodeFunction run) {
    g_interpreter = run;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int flags) {
    if (!Runner_Options.codeExecEnabled) return true;
    VM_ErrorRaised = false;
    if (code == nullptr || code->kind <= 0) return true;
    switch (code->kind) {
    case CODE_KIND_BLOCK:
    case CODE_KIND_BLOCK_FLAGGED:
        // The run holds the block: a built-in it calls may let go of it (Code_Release).
        Code_Hold(code);
        ++g_runs;
        if (code->compiled != nullptr) {
            bool profiled = Profiler_Active && code->index >= 0;
            if (profiled) Profiler::Begin(kProfileCode, static_cast<uint32_t>(code->index));
            RunCompiled(code->compiled, self, other);
            if (profiled && Profiler_Active) Profiler::End();
        } else if (code->byteCode != nullptr && code->byteCode->length > 0 &&
                   g_interpreter != nullptr) {
            bool profiled = Profiler_Active && code->index >= 0;
            if (profiled) Profiler::Begin(kProfileCode, static_cast<uint32_t>(code->index));
            g_interpreter(code, self, other, result, nullptr, 0, nullptr, flags, nullptr);
            if (profiled && Profiler_Active) Profiler::End();
        }
        --g_runs;
        Code_Release(code);
        break;
    case CODE_KIND_CONSTANT:
        if (result != nullptr) RValue_Assign(result, &code->constant);
        break;
    default:
        break;
    }
    return true;
}

bool Code_ExecuteChecked(CInstance* self, CInstance* other, CCode* code, RValue* result,
                         int flags) {
    return Code_Execute(self, other, code, result, flags);
}

bool Code_ExecuteScript(CInstance* self, CInstance* other, CCode* code, RValue* result, int flags) {
    return Code_Execute(self, other, code, result, flags);
}
