// The byte-code verifier: checks a code entry once, when the game data is loaded, so that
// the interpreter can run it without per-instruction checks.
//
// An entry passes when every instruction decodes inside the entry, every branch lands on an
// instruction of the entry (or on its end), and along every path the items on the value
// stack are known: each instruction finds the items it takes (strings, variables and
// with-block records exactly; numbers by size), argument counts of calls are covered, with
// blocks balance, references to variables, local and global slots and strings lie inside
// their tables, and the run ends (at the end of the code or at exit) with nothing on the stack
// or a variable on top. Every form the interpreter gives a meaning to passes, and so does
// every form whose meaning is a run-time error (an operator pair that computes nothing, a
// conversion with no rule, a call of a function that does not exist): that is reported when
// it runs. The deepest stack the entry reaches is reported so that the interpreter can
// reserve it when the entry starts.
#pragma once

#include <cstdint>
#include <vector>

// The sizes of the tables that references point into.
struct VMVerifyTables {
    int32_t stringCount = 0;          // string table entries (push.s)
    int32_t builtinVariableCount = 0; // built-in variables (ids below 10000, push.b)
    int32_t userVariableCount = 0;    // user variable slots (ids 100000 + n)
    int32_t localSlots = 0;           // local slots of a locals object (push.l)
    int32_t globalCount = 0;          // global slots (push.g)
    // The game runs under the script object model: operators whose variant selects its rules
    // take operands of any type and push a whole value (a bool for the logical ones).
    bool objectModel = false;
};

// A ret or exit that leaves items on the stack beneath what it takes (a return from inside
// a with-block or a switch): the items, bottom first, which the run releases as it ends.
struct VMLeftovers {
    int32_t offset = 0; // byte offset of the ret or exit
    std::vector<uint8_t> items;
};

struct VMVerifyResult {
    int32_t offset = 0;     // byte offset of the instruction at fault
    char message[128] = {}; // what is wrong there
    int32_t maxStack = 0;   // deepest stack of the entry, in bytes above where it starts
    std::vector<VMLeftovers> leftovers; // each such ret or exit, by offset
};

// The most stack bytes one entry may need; an entry that needs more is refused.
constexpr int32_t VM_VERIFY_MAX_STACK = 1 << 20;

// Checks the entry that starts at byte `start` of `length` bytes of byte code at `code`.
// True when it passes (result->maxStack set); false with the offset and the reason.
bool VM_VerifyCode(const uint8_t* code, int32_t length, int32_t start, const VMVerifyTables& tables,
                   VMVerifyResult* result);

// Kinds of the items on the value stack, as the verifier tracks them (VMLeftovers::items).
enum VMStackItem : uint8_t {
    VM_ITEM_NUM4 = 1,     // float, int, bool, immediate
    VM_ITEM_NUM8 = 2,     // double, int64
    VM_ITEM_STRING = 3,   // a string record pointer owning one reference
    VM_ITEM_VARIABLE = 4, // a whole value
    VM_ITEM_ENV = 5,      // a with-block record
};

// For code that passed VM_VerifyCode: the items on the value stack beneath those that the
// instruction at `offset` takes, bottom first, in `items`. False when a walk from `start`
// does not reach the instruction. Slow (it walks the entry again); meant for a run that
// ends on an error, and for code that was not verified at load.
bool VM_HeldItems(const uint8_t* code, int32_t length, int32_t start, int32_t offset,
                  std::vector<uint8_t>* items);
