// The byte-code verifier: a walk over every path of an entry that keeps the list of items on
// the value stack, by kind. Numbers are kept by size (a 4-byte or an 8-byte number), since
// reading one as another of its size cannot reach outside the stack; strings, variables and
// with-block records hold pointers and must be taken as exactly what they are.
#include "Code/VM_Verify.h"

#include "Code/VM_Handlers.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

enum Item : uint8_t {
    kNone = 0,  // the type takes no stack bytes
    kNum4 = 1,  // float, int, bool, immediate
    kNum8 = 2,  // double, int64
    kString = 3, // a string record pointer owning one reference
    kVar = 4,   // a whole value
    kEnv = 5,   // a with-block record: 3 to 5 pointer-sized words
};

constexpr int32_t kItemBytes[6] = {0, 4, 8, static_cast<int32_t>(sizeof(void*)), 16,
                                   5 * static_cast<int32_t>(sizeof(void*))};
constexpr const char* kItemName[6] = {"nothing", "4-byte number", "8-byte number", "string",
                                      "variable", "with-block record"};

// The item an instruction of type `type` pushes (the push forms).
Item PushedItem(int type) {
    switch (type) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG:
        return kNum8;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL:
    case VM_TYPE_IMMEDIATE:
        return kNum4;
    case VM_TYPE_VARIABLE:
        return kVar;
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING:
        return kString;
    default:
        return kNone;
    }
}

// The item an operator handler takes for a type (codes 7 to 15 take nothing).
Item OperandItem(int type) {
    switch (type) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG:
        return kNum8;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL:
        return kNum4;
    case VM_TYPE_VARIABLE:
        return kVar;
    case VM_TYPE_STRING:
        return kString;
    default:
        return kNone;
    }
}

// What a binary operator of the typed rules leaves for the operand types of its word, as the
// handlers size it: a whole value when either operand is a variable (it resolves when the
// code runs); a string where add and mul make one; 4 bytes for an int32 result (int/int) and
// for the bool of and, or and xor (bool/bool); 8 bytes for every other pair, the 8-byte
// number results and the pairs that compute nothing alike (those report an execution error
// when they run and the run stops, the stack as if an 8-byte result had been pushed).
Item BinaryResult(int slot, int left, int right) {
    if (left == VM_TYPE_VARIABLE || right == VM_TYPE_VARIABLE) return kVar;
    if (slot == 12 && left == VM_TYPE_STRING && right == VM_TYPE_STRING) return kString;
    if (slot == 8 && right == VM_TYPE_STRING && (left == VM_TYPE_DOUBLE || left == VM_TYPE_INT))
        return kString;
    if (left == VM_TYPE_INT && right == VM_TYPE_INT) return kNum4;
    const bool bitwise = slot == 14 || slot == 15 || slot == 16;
    if (bitwise && left == VM_TYPE_BOOL && right == VM_TYPE_BOOL) return kNum4;
    return kNum8;
}

// What an operator pushes when its word selects the object model's rules (the variant in
// bits 8 to 11; for conv bits 8 and 9), or kNone when the typed rules run: a real or string
// as a whole value, a bool (logical not, conversion to a boolean, comparisons) as 4 bytes.
Item ObjectModelResult(int slot, uint32_t word) {
    const uint32_t v = (word >> 8) & 0xF;
    switch (slot) {
    case 7: // conv
        if ((word & 0x100u) != 0) return kNum4;
        return (word & 0x200u) != 0 ? kVar : kNone;
    case 12: // add
    case 17: // neg
        return v == 1 || v == 2 ? kVar : kNone;
    case 18: // not
        return v == 1 ? kNum4 : v == 2 ? kVar : kNone;
    case 8:  // mul
    case 9:  // div
    case 11: // mod
    case 13: // sub
        return v == 1 ? kVar : kNone;
    case 14: // and
    case 15: // or
    case 16: // xor
    case 19: // shl
    case 20: // shr
        return v != 0 ? kVar : kNone;
    default:
        return kNone;
    }
}

struct Instruction {
    uint32_t word;
    int32_t size; // bytes with the operand
};

class Verifier {
  public:
    Verifier(const uint8_t* code, int32_t length, const VMVerifyTables& tables, VMVerifyResult* out)
        : m_code(code), m_length(length), m_tables(tables), m_out(out) {}

    bool Run(int32_t start);
    // After Run: the items beneath those the instruction at `offset` takes.
    bool HeldAt(int32_t offset, std::vector<uint8_t>* items);

  private:
    // The items on the stack, bottom first, and their bytes.
    struct Stack {
        std::vector<uint8_t> items;
        int64_t bytes = 0;
        bool empty() const { return items.empty(); }
        uint8_t back() const { return items.back(); }
        bool operator!=(const Stack& other) const { return items != other.items; }
    };

    bool Fail(int32_t offset, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool Decode();
    bool Step(int32_t offset, Stack stack);
    bool Merge(int32_t from, int32_t target, const Stack& stack);
    bool Take(int32_t offset, Stack& stack, Item item, int count = 1);
    bool Put(int32_t offset, Stack& stack, Item item);
    bool TakeReference(int32_t offset, uint32_t word, Stack& stack);
    bool CheckVariableId(int32_t offset, int32_t id);
    bool CheckRunEnd(int32_t offset, const Stack& stack);
    bool TakeBytes(int32_t offset, Stack& stack, int32_t bytes, std::vector<uint8_t>* taken);
    bool Rotate(int32_t offset, uint32_t word, Stack& stack);
    uint32_t OperandWord(int32_t offset) const { return VM_Read<uint32_t>(m_code + offset + 4); }

    const uint8_t* m_code;
    int32_t m_length;
    const VMVerifyTables& m_tables;
    VMVerifyResult* m_out;
    std::vector<int32_t> m_size;    // per word: the instruction's size, 0 inside an operand
    std::vector<uint8_t> m_seen;    // per word: a state has reached the instruction
    std::vector<Stack> m_state;     // per word: the stack on arrival
    std::vector<int32_t> m_pending; // instructions whose state is new
    int32_t m_maxStack = 0;
    size_t m_low = 0; // fewest items the stack held during the last Step
};

bool Verifier::Fail(int32_t offset, const char* format, ...) {
    m_out->offset = offset;
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_out->message, sizeof(m_out->message), format, args);
    va_end(args);
    return false;
}

// Every instruction from the first byte on, each whole inside the code.
bool Verifier::Decode() {
    if (m_length < 0 || m_length % 4 != 0)
        return Fail(0, "code length %d is not a whole number of words", m_length);
    const size_t words = static_cast<size_t>(m_length / 4);
    m_size.assign(words, 0);
    m_seen.assign(words, 0);
    m_state.assign(words, Stack());
    int32_t at = 0;
    while (at < m_length) {
        const uint32_t word = VM_Read<uint32_t>(m_code + at);
        int32_t size = 4;
        if (word & 0x40000000u) size += VM_TypeSize(VM_Type1(word));
        if (size > m_length - at) return Fail(at, "instruction runs past the end of the code");
        m_size[static_cast<size_t>(at / 4)] = size;
        at += size;
    }
    return true;
}

bool Verifier::Run(int32_t start) {
    if (!Decode()) return false;
    if (start < 0 || start > m_length || start % 4 != 0 ||
        (start < m_length && m_size[static_cast<size_t>(start / 4)] == 0))
        return Fail(start, "entry start is not an instruction");
    if (start == m_length) return true;
    if (!Merge(start, start, Stack())) return false;
    while (!m_pending.empty()) {
        const int32_t offset = m_pending.back();
        m_pending.pop_back();
        if (!Step(offset, m_state[static_cast<size_t>(offset / 4)])) return false;
    }
    m_out->maxStack = m_maxStack;
    // The items each ret and exit leaves beneath what it takes, worked out now so that a
    // run ending there need not walk the entry again.
    for (int32_t at = 0; at < m_length; at += 4) {
        const size_t i = static_cast<size_t>(at / 4);
        if (!m_seen[i] || m_size[i] == 0) continue;
        const uint32_t slot = (VM_Read<uint32_t>(m_code + at) >> 24) & 31;
        if (slot != 28 && slot != 29) continue;
        VMLeftovers held;
        held.offset = at;
        if (HeldAt(at, &held.items) && !held.items.empty())
            m_out->leftovers.push_back(std::move(held));
    }
    return true;
}

// Hands `stack` to the instruction at `target` (or to the end of the code).
bool Verifier::Merge(int32_t from, int32_t target, const Stack& stack) {
    if (target < 0 || target > m_length || target % 4 != 0 ||
        (target < m_length && m_size[static_cast<size_t>(target / 4)] == 0))
        return Fail(from, "branch to %d is not an instruction of the entry", target);
    if (target == m_length) return CheckRunEnd(from, stack);
    const size_t i = static_cast<size_t>(target / 4);
    if (!m_seen[i]) {
        m_seen[i] = 1;
        m_state[i] = stack;
        m_pending.push_back(target);
        return true;
    }
    if (m_state[i] != stack)
        return Fail(from, "stack at %d differs between the paths that reach it", target);
    return true;
}

bool Verifier::Take(int32_t offset, Stack& stack, Item item, int count) {
    if (item == kNone) return true;
    for (int k = 0; k < count; ++k) {
        if (stack.empty())
            return Fail(offset, "takes a %s from an empty stack", kItemName[item]);
        if (stack.back() != item)
            return Fail(offset, "takes a %s where the stack holds a %s", kItemName[item],
                        kItemName[stack.back()]);
        stack.bytes -= kItemBytes[stack.items.back()];
        stack.items.pop_back();
        if (stack.items.size() < m_low) m_low = stack.items.size();
    }
    return true;
}

bool Verifier::Put(int32_t offset, Stack& stack, Item item) {
    if (item == kNone) return true;
    stack.items.push_back(item);
    stack.bytes += kItemBytes[item];
    if (stack.bytes > VM_VERIFY_MAX_STACK)
        return Fail(offset, "stack grows past %d bytes", VM_VERIFY_MAX_STACK);
    if (stack.bytes > m_maxStack) m_maxStack = static_cast<int32_t>(stack.bytes);
    return true;
}

bool Verifier::CheckVariableId(int32_t offset, int32_t id) {
    if (id < 10000) {
        if (id < m_tables.builtinVariableCount) return true;
    } else if (id >= 100000 && id - 100000 < m_tables.userVariableCount) {
        return true;
    }
    return Fail(offset, "variable id %d is outside the variable tables", id);
}

// What a variable push or pop takes for its reference: the index, the scope and the
// object-model values, as the handlers decode them.
bool Verifier::TakeReference(int32_t offset, uint32_t word, Stack& stack) {
    if ((word & 0x40000000u) == 0) return true; // the scope is in the word, no id
    if (VM_Type1(word) != VM_TYPE_VARIABLE && VM_Type1(word) != VM_TYPE_INT)
        return Fail(offset, "variable reference without a 4-byte operand");
    const uint32_t bits = OperandWord(offset);
    if (!CheckVariableId(offset, static_cast<int32_t>(bits & 0x0FFFFFFFu))) return false;
    if ((bits & 0x80000000u) == 0 && !Take(offset, stack, kNum4)) return false;
    if (bits & 0x20000000u) {
        int32_t scope = VM_Imm16(word);
        if (bits & 0x40000000u) scope += 100000;
        if (scope == -9 || scope == -10) {
            if (!Take(offset, stack, kVar)) return false;
            if (scope == -10 && !Take(offset, stack, kVar)) return false;
        }
        return true;
    }
    return Take(offset, stack, kNum4);
}

// Takes items of `bytes` bytes in all from the top (into `taken`, top first): numbers,
// strings and values whose edges the count meets, since the rotation moves raw bytes.
bool Verifier::TakeBytes(int32_t offset, Stack& stack, int32_t bytes,
                         std::vector<uint8_t>* taken) {
    while (bytes > 0) {
        if (stack.empty()) return Fail(offset, "rotation reaches below the stack");
        const uint8_t item = stack.back();
        if (item == kEnv || kItemBytes[item] > bytes)
            return Fail(offset, "rotation splits a %s", kItemName[item]);
        bytes -= kItemBytes[item];
        if (taken != nullptr) taken->push_back(item);
        if (!Take(offset, stack, static_cast<Item>(item))) return false;
    }
    return true;
}

// The rotate form of pop (first type e): the top item of the second type's size moves below
// the next k bytes (k = the signed low byte x 4), then the top moves by the signed bits 8-15
// x 4 (up drops items, down leaves bytes that are read as numbers).
bool Verifier::Rotate(int32_t offset, uint32_t word, Stack& stack) {
    const int32_t size = VM_TypeStackSize(VM_Type2(word));
    const int32_t k = static_cast<int8_t>(word & 0xFF) * 4;
    const int32_t shift = static_cast<int8_t>((word >> 8) & 0xFF) * 4;
    if (size > 0 && k > 0) {
        std::vector<uint8_t> top, below;
        if (!TakeBytes(offset, stack, size, &top) || !TakeBytes(offset, stack, k, &below))
            return false;
        for (uint8_t item : top)
            if (!Put(offset, stack, static_cast<Item>(item))) return false;
        for (auto it = below.rbegin(); it != below.rend(); ++it)
            if (!Put(offset, stack, static_cast<Item>(*it))) return false;
    }
    if (shift > 0) return TakeBytes(offset, stack, shift, nullptr);
    for (int32_t n = 0; n < -shift / 4; ++n)
        if (!Put(offset, stack, kNum4)) return false;
    return true;
}

// Where a run may end, the value on top (if any) becomes the run's result.
bool Verifier::CheckRunEnd(int32_t offset, const Stack& stack) {
    if (stack.empty()) return true;
    if (stack.back() != kVar)
        return Fail(offset, "the code ends with a %s on the stack", kItemName[stack.back()]);
    // Only the result is taken from the stack when the code runs off its end: nothing may
    // lie beneath it (an exit or a return releases what it leaves; an end has no word).
    if (stack.items.size() > 1)
        return Fail(offset, "the code ends with a %s beneath its result",
                    kItemName[stack.items[stack.items.size() - 2]]);
    return true;
}

bool Verifier::Step(int32_t offset, Stack stack) {
    const uint32_t word = VM_Read<uint32_t>(m_code + offset);
    const int32_t next = offset + m_size[static_cast<size_t>(offset / 4)];
    const bool hasOperand = (word & 0x40000000u) != 0;
    const int slot = static_cast<int>((word >> 24) & 31);
    const int t1 = VM_Type1(word);
    const int t2 = VM_Type2(word);
    switch (slot) {
    case 0: // push
        if (t1 == VM_TYPE_VARIABLE) {
            if (!TakeReference(offset, word, stack) || !Put(offset, stack, kVar)) return false;
            break;
        }
        // A debugger string the table does not hold pushes a null string.
        if (t1 <= VM_TYPE_DEBUG_STRING && !hasOperand)
            return Fail(offset, "push without its operand");
        if (t1 == VM_TYPE_STRING) {
            const int32_t index = VM_Read<int32_t>(m_code + offset + 4);
            if (index < 0 || index >= m_tables.stringCount)
                return Fail(offset, "string %d is outside the string table", index);
        }
        if (!Put(offset, stack, PushedItem(t1))) return false;
        break;
    case 1: // push.l
    case 2: // push.g
    case 3: { // push.b
        if (!hasOperand || VM_TypeSize(t1) != 4) return Fail(offset, "push without its operand");
        const int32_t id = static_cast<int32_t>(OperandWord(offset) & 0x0FFFFFFFu);
        // A local or global slot is read in place and must lie in its object; a built-in
        // variable past the table reports "out of range" when it runs.
        const int32_t limit = slot == 1 ? m_tables.localSlots : m_tables.globalCount;
        if (slot != 3 && (id - 100000 < 0 || id - 100000 >= limit))
            return Fail(offset, "variable id %d is outside its table", id);
        if (!Put(offset, stack, kVar)) return false;
        break;
    }
    case 4: // push.i
        if (!Put(offset, stack, kNum4)) return false;
        break;
    case 5: { // pop
        if (t1 == VM_TYPE_IMMEDIATE) {
            if (!Rotate(offset, word, stack)) return false;
            break;
        }
        if (t1 != VM_TYPE_INT && t1 != VM_TYPE_VARIABLE) break; // reports "malformed" when run
        if (t2 == 8 || t2 == 9) { // delete forms
            if (!TakeReference(offset, word, stack)) return false;
            if (t2 == 8 && !Put(offset, stack, kNum4)) return false;
            break;
        }
        const Item value = t2 == VM_TYPE_FLOAT ? kNone : OperandItem(t2);
        if (value == kNone) { // no value form: reports when run, after the reference on top
            if (t1 == VM_TYPE_VARIABLE && !TakeReference(offset, word, stack)) return false;
            break;
        }
        if (t1 == VM_TYPE_INT) {
            if (!Take(offset, stack, value) || !TakeReference(offset, word, stack)) return false;
        } else {
            if (!TakeReference(offset, word, stack) || !Take(offset, stack, value)) return false;
        }
        break;
    }
    case 6: { // dup
        const int type = static_cast<int>((word >> 16) & 0xFF);
        if ((word & 0xFF00u) != 0) { // swap form: variables only
            if (type != VM_TYPE_VARIABLE) break; // reports "unhandled" when run
            const int a = static_cast<int>((word >> 4) & 0xF);
            const int b = static_cast<int>(word & 0xF);
            if (a == 0 || b == 0) break;
            Stack copy = stack;
            if (!Take(offset, copy, kVar, a + b)) return false;
            break; // the rotation keeps the kinds where they are
        }
        const Item item = type < 16 && type != VM_TYPE_IMMEDIATE ? OperandItem(type) : kNone;
        if (item == kNone) break;
        const int count = static_cast<int>(word & 0xFF) + 1;
        Stack copy = stack;
        if (!Take(offset, copy, item, count)) return false;
        for (int k = 0; k < count; ++k)
            if (!Put(offset, stack, item)) return false;
        break;
    }
    case 7: { // conv
        if (m_tables.objectModel && ObjectModelResult(slot, word) != kNone) {
            const Item from = OperandItem(t1);
            if (from == kNone) return Fail(offset, "conv from type %d", t1);
            if (!Take(offset, stack, from) || !Put(offset, stack, ObjectModelResult(slot, word)))
                return false;
            break;
        }
        // Every pair: a variable source resolves by its value when the code runs (variable
        // to variable gives a real, a bool or the string itself), and a pair with no rule
        // (a type from 7 to 15, a variable that stays one) reports when it runs, the stack
        // moved as if the target had been pushed.
        if (!Take(offset, stack, OperandItem(t1)) || !Put(offset, stack, OperandItem(t2)))
            return false;
        break;
    }
    case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 19:
    case 20: { // binary operators: the right operand (first type) on top
        if (m_tables.objectModel && ObjectModelResult(slot, word) != kNone) {
            const Item right = OperandItem(t1);
            const Item left = OperandItem(t2);
            if (right == kNone || left == kNone)
                return Fail(offset, "operator on types %d and %d", t2, t1);
            if (!Take(offset, stack, right) || !Take(offset, stack, left) ||
                !Put(offset, stack, ObjectModelResult(slot, word)))
                return false;
            break;
        }
        if (!Take(offset, stack, OperandItem(t1)) || !Take(offset, stack, OperandItem(t2)) ||
            !Put(offset, stack, BinaryResult(slot, t2, t1)))
            return false;
        break;
    }
    case 17: // neg
    case 18: { // not: in place
        const Item item = OperandItem(t1);
        if (m_tables.objectModel && ObjectModelResult(slot, word) != kNone) {
            if (item == kNone) return Fail(offset, "unary operator on type %d", t1);
            if (!Take(offset, stack, item) || !Put(offset, stack, ObjectModelResult(slot, word)))
                return false;
            break;
        }
        // In place; a string reports when it runs and stays where it was.
        if (!Take(offset, stack, item) || !Put(offset, stack, item)) return false;
        break;
    }
    case 21: // set
        if (!Take(offset, stack, OperandItem(t1)) || !Take(offset, stack, OperandItem(t2)) ||
            !Put(offset, stack, kNum4))
            return false;
        break;
    case 22: // b
        return Merge(offset, offset + 4 * VM_BranchOffset(word), stack);
    case 23: // bt
    case 24: // bf
        if (!Take(offset, stack, kNum4)) return false;
        if (!Merge(offset, offset + 4 * VM_BranchOffset(word), stack)) return false;
        break;
    case 25: { // call
        const int argc = static_cast<int>(word & 0xFFFF);
        if (t1 == VM_TYPE_INT) {
            if (!hasOperand) return Fail(offset, "call without its operand");
            // An id that names nothing (no such built-in, script or extension function)
            // reports when the call runs.
            if (!Take(offset, stack, kVar, argc) || !Put(offset, stack, kVar)) return false;
        } else if (t1 == VM_TYPE_VARIABLE) { // the function and this, then the arguments
            if (!Take(offset, stack, kVar, argc + 2) || !Put(offset, stack, kVar)) return false;
        } // any other type reports "type error" when run and moves nothing
        break;
    }
    case 26: { // pushenv: a missing target jumps to the matching popenv
        if (!Take(offset, stack, (word & 0x00800000u) ? kVar : kNum4) || !Put(offset, stack, kEnv))
            return false;
        if (!Merge(offset, offset + 4 * VM_BranchOffset(word), stack)) return false;
        break;
    }
    case 27: { // popenv
        if (stack.empty() || stack.back() != kEnv)
            return Fail(offset, "popenv without its with-block record on top");
        if (((word >> 16) & 0xFF) != 0xF0 &&
            !Merge(offset, offset + 4 * VM_BranchOffset(word), stack))
            return false;
        stack.bytes -= kItemBytes[kEnv];
        stack.items.pop_back();
        if (stack.items.size() < m_low) m_low = stack.items.size();
        break;
    }
    case 28: { // ret
        // ret.e returns undefined, a type from 7 to 14 nothing, every other its item.
        if (t1 == VM_TYPE_IMMEDIATE) return true;
        return Take(offset, stack, OperandItem(t1));
    }
    case 29: // exit
        return true;
    default: { // 30 popz, 31 popz and break
        if (word >= 0xFF000000u) {
            // A debugger break exists only while a debugger has put it in place of an
            // instruction it saved; in loaded code there is no instruction beneath it.
            if ((word & 0xFFFF) == 0)
                return Fail(offset, "debugger break in loaded code");
            if ((word & 0xFFFF) == 0xFFFF && (stack.empty() || stack.back() != kNum4))
                return Fail(offset, "array-index check without an index on top");
            break;
        }
        if (!Take(offset, stack, OperandItem(t1))) return false;
        break;
    }
    }
    if (next >= m_length) return CheckRunEnd(offset, stack);
    return Merge(offset, next, stack);
}

bool Verifier::HeldAt(int32_t offset, std::vector<uint8_t>* items) {
    if (offset < 0 || offset >= m_length || offset % 4 != 0) return false;
    const size_t i = static_cast<size_t>(offset / 4);
    if (!m_seen[i] || m_size[i] == 0) return false;
    const Stack& before = m_state[i];
    m_low = before.items.size();
    m_pending.clear();
    Step(offset, before); // only the items it takes count; its verdict is known already
    items->assign(before.items.begin(), before.items.begin() + static_cast<ptrdiff_t>(m_low));
    return true;
}

} // namespace

bool VM_HeldItems(const uint8_t* code, int32_t length, int32_t start, int32_t offset,
                  std::vector<uint8_t>* items) {
    items->clear();
    if (code == nullptr) return false;
    // The references were checked when the code was loaded.
    VMVerifyTables tables;
    tables.stringCount = tables.builtinVariableCount = tables.userVariableCount = INT32_MAX;
    tables.localSlots = tables.globalCount = INT32_MAX;
    VMVerifyResult result;
    Verifier verifier(code, length, tables, &result);
    if (!verifier.Run(start)) return false;
    return verifier.HeldAt(offset, items);
}

bool VM_VerifyCode(const uint8_t* code, int32_t length, int32_t start, const VMVerifyTables& tables,
                   VMVerifyResult* result) {
    *result = VMVerifyResult{};
    if (code == nullptr && length != 0) {
        std::snprintf(result->message, sizeof(result->message), "no code");
        return false;
    }
    Verifier verifier(code, length, tables, result);
    return verifier.Run(start);
}
