// Code blocks: everything that runs game code (object events, timeline moments, room and
// instance creation code, scripts) goes through a CCode, which either calls the native
// function of its code index in the game's code table or hands its byte code to the
// interpreter.
#pragma once

#include "Code/Code_Value.h"
#include "Code/VM_Verify.h"

#include <cstdint>
#include <vector>

class CInstance;
class QFObjectBase;

// A game script: (self, other, result, argument count, argument pointers) -> result.
using ScriptFunction = RValue* (*)(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** args);
// An object event, room or instance creation code: (self, other).
using EventFunction = void (*)(CInstance* self, CInstance* other);

// One entry of the game's code table (CompiledCodeTable: one entry per code index, in
// code-index order): the code entry's name and its function, exactly one of the two set.
struct CompiledCodeEntry {
    const char* name;
    EventFunction event;
    ScriptFunction script;

    constexpr CompiledCodeEntry(const char* entryName, EventFunction function)
        : name(entryName), event(function), script(nullptr) {}
    constexpr CompiledCodeEntry(const char* entryName, ScriptFunction function)
        : name(entryName), event(nullptr), script(function) {}
};

// Where code blocks find their code, filled by the game-data loader before any block is
// made. With a code table the game's code is compiled (native); otherwise blocks view the
// byte code of the game data's CODE entries.
struct CodeSources {
    const CompiledCodeEntry* compiledTable = nullptr; // compiled mode when not null
    int32_t compiledCount = 0;
    uint8_t* gameData = nullptr;           // container start; CODE offsets are relative to it
    const uint32_t* codeEntries = nullptr; // CODE chunk: the offset of each code entry
    int32_t codeEntryCount = 0;
    bool newCodeFormat = false;            // byte-code version 15 or later
    uint8_t* debugData = nullptr;          // side debug file container start, or null
    const uint32_t* debugTables = nullptr; // DBGI: per entry the offset of {u32 n, n words}
    int32_t debugTableCount = 0;
    const uint32_t* debugSources = nullptr; // SCPT: per entry the offset of a text reference
    int32_t debugSourceCount = 0;
};
void Code_SetSources(const CodeSources& sources);
const CodeSources& Code_GetSources();
// The game's code is native (a code table was given).
bool Code_IsCompiled();
// The game data carries byte code (a non-empty CODE chunk).
bool Code_HasByteCode();

// A view of byte code or debug words: `length` bytes at `data`. A buffer deletes its data
// (made with new[]) only when it owns it, as a debugger packet does; views into the game
// data own nothing, so a block deletes its views without touching the game data.
class VMBuffer {
  public:
    VMBuffer(int32_t length, int32_t localCount, int32_t argumentCount, uint8_t* data,
             bool ownsData);
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    int32_t length;
    int32_t localCount;
    int32_t argumentCount;
    uint8_t* data;
    bool ownsData;
    // Stack bytes the code needs above where it starts (found by the verifier when the
    // game data is loaded); reserved whenever the code starts.
    int32_t stackNeed = 0;
    // The verifier's items beneath each ret or exit that leaves some, by offset, from the
    // same load (what a run ending there releases).
    std::vector<VMLeftovers> leftovers;
    // The run loop's steps decoded from this code (one per 4-byte position, filled as the
    // code first runs), the bytes they were decoded from and the code revision then; freed
    // with the buffer.
    void* loopSteps = nullptr;
    const uint8_t* loopStepsData = nullptr;
    uint32_t loopStepsRevision = 0;
    // Whether the code may read or write the running locals object, as the run loop's scan
    // found it at code revision `localsScanRevision` (-1: not scanned): the loop's own calls
    // of code that never does give it no locals object.
    int8_t namesLocals = -1;
    uint32_t localsScanRevision = 0;
};

// Block kinds.
enum : int32_t {
    CODE_KIND_BLOCK = 1,         // a code block
    CODE_KIND_BLOCK_FLAGGED = 2, // a code block made with the constructor's flag set
    CODE_KIND_CONSTANT = 3,      // stands for a constant value
};

class CCode {
  public:
    // A block for code index `index` (kind 2 when `flag`, else 1). In compiled mode it binds
    // the code table's entry of the index; otherwise it views the CODE entry's byte code.
    // Blocks with an index of 0 or more join the list of all code blocks.
    CCode(int32_t index, bool flag);
    // Leaves the list of all code blocks unless kept.
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    CCode* next = nullptr;          // link of the list of all code blocks (to the older)
    CCode* prev = nullptr;          // the newer neighbour in that list (null at its head)
    int32_t kind = CODE_KIND_BLOCK; // 0 or less: nothing to run
    uint8_t ready = 1;
    const char* source = nullptr;  // the debug file's source text, "" in compiled mode
    int32_t vmState[11] = {};      // the interpreter's per-block words
    RValue constant;               // the value of a kind-3 block (the real 0 at first)
    VMBuffer* byteCode = nullptr;  // null in compiled mode
    VMBuffer* debugInfo = nullptr; // the debug file's words for the block, or null
    const char* sourceCopy = nullptr;
    const char* name = nullptr; // the code entry's name
    int32_t index;              // code index; negative: not listed
    const CompiledCodeEntry* compiled = nullptr;
    int32_t kept = 0;          // not 0: the destructor leaves the block listed
    // Who holds the block: whoever made it (1 at first), every other room sharing it, and
    // every run of it in progress (Code_Execute). Owners let it go through Code_Release, which
    // deletes it with the last holder, so code a built-in frees while it runs (room_assign
    // from a room's creation code, object_delete from the object's own event) stays until
    // the run returns.
    int32_t holders = 1;
    int32_t codeWord = 0;      // further word of a newer-format entry
    int32_t localCount = 0;    // newer-format entry's local count
    int32_t argumentCount = 0; // newer-format entry's argument count
};

// One more holder of a block; null does nothing.
void Code_Hold(CCode* code);
// One holder fewer: the block is deleted when none is left. Null does nothing. Whoever holds
// a block lets it go here, never by delete.
void Code_Release(CCode* code);

// Calls `release(what)` at once when no game code is running (no run of Code_Execute is in
// progress), else once none is: at the frame loop's next step (Code_ReleaseDeferred). For
// the records a built-in takes out of the game (an object, a replaced room) that the running
// code, or the event stage that called it, may still walk: the game no longer finds them,
// and their memory stays until then.
void Code_ReleaseWhenIdle(void (*release)(void* what), void* what);
// Runs the releases deferred so far, in the order they were asked for (the frame loop's
// step; restart and shutdown, before the lists they came from are emptied).
void Code_ReleaseDeferred();

// What the verifier found for one code entry: the stack it needs and its leftovers.
struct CodeVerdict {
    int32_t stackNeed = 0;
    std::vector<VMLeftovers> leftovers;
};

// The verdicts by code index; code blocks made before or after take their entry's. Replaced
// by each load.
void Code_SetVerdicts(std::vector<CodeVerdict> verdicts);

// The list of all code blocks (newest first) and its count, walked by the debugger and the
// profiler.
CCode* Code_ListHead();
int32_t Code_ListCount();

// The table of code blocks made while rooms are read (room and instance creation code).
// Appends a block for `index` (null for -1, or when the game has neither byte code nor
// compiled code) and returns its block number; 0 when the table cannot be made.
int32_t Code_AddBlock(int32_t index, bool flag);
// The block of a block number, null outside 0 to count - 1.
CCode* Code_GetBlock(int32_t blockNumber);
// Deletes every block of the table and empties it (the room resources that named them are
// released: restart and shutdown).
void Code_FreeBlocks();

// The interpreter's entry for byte code: (code, self, other, result or null, locals or
// null, argument count, arguments, flags, arguments object or null). The interpreter
// installs itself here; without one, byte code runs nothing.
using VMExecCodeFunction = void (*)(CCode* code, CInstance* self, CInstance* other, RValue* result,
                                    QFObjectBase* locals, int argc, RValue* args, int flags,
                                    QFObjectBase* argumentsObject);
void Code_SetInterpreter(VMExecCodeFunction run);

// Runs a block on (self, other); always true. Nothing runs when code execution is off
// (-oldexec) or the kind is 0 or less. A compiled entry is called with (self, other) and
// `result` is not touched; byte code goes to the interpreter with `flags` (bit 0: self heads
// the scope chain); a constant block copies its constant into `result` (released first).
// Clears VM_ErrorRaised first.
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int flags);
// The entry points of event execution and room start, and of scripts.
bool Code_ExecuteChecked(CInstance* self, CInstance* other, CCode* code, RValue* result, int flags);
bool Code_ExecuteScript(CInstance* self, CInstance* other, CCode* code, RValue* result, int flags);
