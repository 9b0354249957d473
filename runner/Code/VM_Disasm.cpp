// Disassembly of bytecode onto a console, and the mapping of a program position to a
// source line through a code block's debug line table.
#include "Base/UTF8.h"
#include "Code/Code_Console.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Handlers.h"
#include "Platform/MemoryManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Opcode names by opcode byte; every byte not listed is "unknown".
struct OpcodeName {
    // The opcode is the top byte of an instruction word, so callers shift the word right by 24
    // before they look it up here.
    uint8_t byte;
    const char* name;
};
// Two bytes may share a name: 0x99 and 0xD9 both print as "call" and differ only in bit 0x40,
// which marks a word with an operand after it.
const OpcodeName kOpcodeNames[] = {
    {0x05, "popv"},   {0x07, "conv"},   {0x08, "mul"},     {0x09, "div"},    {0x0A, "rem"},
    {0x0B, "mod"},    {0x0C, "add"},    {0x0D, "sub"},     {0x0E, "and"},    {0x0F, "or"},
    {0x10, "xor"},    {0x11, "neg"},    {0x12, "not"},     {0x13, "shl"},    {0x14, "shr"},
    {0x15, "set"},    {0x45, "pop"},    {0x80, "pushv"},   {0x84, "push.i"}, {0x86, "dup"},
    {0x99, "call"},   {0x9C, "ret"},    {0x9D, "exit"},    {0x9E, "popz"},   {0xB6, "b"},
    {0xB7, "bt"},     {0xB8, "bf"},     {0xBA, "pushenv"}, {0xBB, "popenv"}, {0xC0, "push"},
    {0xC1, "push.l"}, {0xC2, "push.g"}, {0xC3, "push.b"},  {0xD9, "call"},   {0xFF, "break"},
};

// Type suffixes by type code.
const char* const kTypeSuffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                       "",   "",   "",   "",   "",   "",   "",   ".e"};

// Where the hex bytes begin: eight digits of offset plus " : " take 11 characters.
constexpr int kBytesColumn = 11;
// The longest instruction, a word with an 8-byte operand, prints 24 digits and ends at column 35,
// which leaves one space before the name.
constexpr int kNameColumn = 36;
constexpr int kOperandColumn = 46;

// The caller keeps `column` in step with what it appends; a line already at or past `target` gets
// no space.
void PadTo(std::string& line, int& column, int target) {
    while (column < target) {
        line += ' ';
        ++column;
    }
}

void Append(std::string& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& line, const char* format, ...) {
    // Formatted text is cut at 511 characters. String operands are therefore added to the line
    // directly, so their length has no such limit.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    line += buffer;
}

// The operand column of an instruction with an operand.
void AppendOperand(std::string& line, const char* name, uint32_t word, const uint8_t* operand) {
    switch (VM_Type1(word)) {
    case VM_TYPE_DOUBLE:
        Append(line, "%f", VM_Read<double>(operand));
        break;
    case VM_TYPE_FLOAT:
        Append(line, "%f", static_cast<double>(VM_Read<float>(operand)));
        break;
    case VM_TYPE_INT: {
        int32_t value = VM_Read<int32_t>(operand);
        // A call of a built-in prints its name when one is found; script ids, and built-ins
        // without a name, fall through to the plain number.
        if ((word >> 24) == 0xD9 && value < CALLABLE_SCRIPT_BASE) {
            const char* builtin = nullptr;
            TRoutine routine = nullptr;
            int count = 0;
            bool flag = false;
            Function_GetInfo(value, &builtin, &routine, &count, &flag);
            if (builtin != nullptr) {
                Append(line, "%s", builtin);
                break;
            }
        }
        Append(line, "%d", value);
        break;
    }
    case VM_TYPE_LONG:
        Append(line, "%lld", static_cast<long long>(VM_Read<int64_t>(operand)));
        break;
    case VM_TYPE_BOOL:
        line += VM_Read<int32_t>(operand) == 1 ? "true" : "false";
        break;
    case VM_TYPE_VARIABLE: {
        uint32_t ref = VM_Read<uint32_t>(operand);
        // Bit 0x20000000 says the scope lies in the instruction word. Bit 0x40000000 adds 100000
        // to it, so 5 becomes 100005, and the mask below strips the four flag bits to leave the
        // variable id.
        if (ref & 0x20000000u) {
            int32_t scope = VM_Imm16(word) + ((ref & 0x40000000u) ? 100000 : 0);
            int32_t id = static_cast<int32_t>(ref & 0x0FFFFFFFu);
            Append(line, "$%s$", Code_Variable_GetName(name, scope, id));
        } else {
            line += "$unknown$";
        }
        break;
    }
    case VM_TYPE_STRING: {
        // An index outside the string table gives null, which prints as an empty pair of quotes.
        const char* text = VM_StringText(VM_Read<int32_t>(operand));
        line += '"';
        line += text != nullptr ? text : "";
        line += '"';
        break;
    }
    case VM_TYPE_DEBUG_STRING: {
        int32_t index = VM_Read<int32_t>(operand);
        const char* text = VM_DebugStrings != nullptr && index >= 0 && index < VM_DebugStringCount
                               ? VM_DebugStrings[index]
                               : nullptr;
        line += '"';
        line += text != nullptr ? text : "";
        line += '"';
        break;
    }
    case VM_TYPE_IMMEDIATE:
        // The value is part of the instruction word itself, so the operand bytes are not read.
        Append(line, "%d", VM_Imm16(word));
        break;
    default:
        break;
    }
}

} // namespace

const char* VM_OpcodeName(uint32_t opcodeByte) {
    for (const OpcodeName& entry : kOpcodeNames)
        if (entry.byte == opcodeByte) return entry.name;
    return "unknown";
}

const char* VM_TypeSuffix(int type) {
    // The mask keeps any type code inside the 16 entries.
    return kTypeSuffixes[type & 0xF];
}

// Prints one instruction as a single line and returns the offset of the next, which is how
// VM_Disassemble steps through the code.
int32_t VM_DisassembleInstruction(const char* name, const uint8_t* code, int32_t offset,
                                  tagIConsole* console) {
    const uint32_t word = VM_Read<uint32_t>(code + offset);
    const uint32_t opcode = word >> 24;
    // Must agree with the size the interpreter steps by, or every later instruction would be
    // decoded from the wrong offset.
    const int operandSize = (word & 0x40000000u) ? VM_TypeSize(VM_Type1(word)) : 0;
    std::string line;
    Append(line, "%08x : ", static_cast<uint32_t>(offset));
    int column = kBytesColumn;
    for (int i = 0; i < 4 + operandSize; ++i) {
        Append(line, "%02x", code[offset + i]);
        column += 2;
    }
    PadTo(line, column, kNameColumn);
    const char* opcodeName = VM_OpcodeName(opcode);
    line += opcodeName;
    column += static_cast<int>(std::strlen(opcodeName));
    // Opcodes with bit 0x80 but not 0x20, such as push and ret, show one type. Those with neither
    // bit, such as add and conv, show two. Branches have both bits and show none.
    if ((opcode & 0x80) != 0 && (opcode & 0x20) == 0) {
        line += VM_TypeSuffix(VM_Type1(word));
        column += 2;
    } else if ((opcode & 0xA0) == 0) {
        line += VM_TypeSuffix(VM_Type1(word));
        line += VM_TypeSuffix(VM_Type2(word));
        column += 4;
    }
    PadTo(line, column, kOperandColumn);
    if (word & 0x40000000u) {
        AppendOperand(line, name, word, code + offset + 4);
    } else if (opcode & 0x20) {
        // Branch distances count 4-byte words from the branch itself: at offset 0x20 a distance of
        // -3 prints 0x00000014.
        Append(line, "0x%08x", static_cast<uint32_t>(offset + 4 * VM_BranchOffset(word)));
    }
    line += '\n';
    // Passed as an argument and not as the format, because a string operand may contain percent
    // signs.
    console->Output("%s", line.c_str());
    return offset + 4 + operandSize;
}

void VM_Disassemble(const char* name, const VMBuffer* code, tagIConsole* console) {
    if (code == nullptr || code->data == nullptr) return;
    int32_t offset = 0;
    // A tail of fewer than 4 bytes holds no instruction word and is not decoded.
    while (offset + 4 <= code->length) {
        int32_t next = VM_DisassembleInstruction(name, code->data, offset, console);
        if (next > code->length) break;
        offset = next;
    }
}

// Finds the last record that starts at or before `position`; the records must be in ascending
// order of code offset. With offsets 0, 8 and 20, position 12 gives the record at 8. A position
// before the first record gives null. The result points into the table, so it lives no longer than
// the table's data.
const VMLineEntry* Debug_FindLineEntry(const VMBuffer* lineTable, int32_t position) {
    if (lineTable == nullptr || lineTable->data == nullptr) return nullptr;
    const auto* records = reinterpret_cast<const VMLineEntry*>(lineTable->data);
    const int32_t count = lineTable->length / static_cast<int32_t>(sizeof(VMLineEntry));
    const VMLineEntry* found = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (records[i].codeOffset > position) break;
        found = &records[i];
    }
    return found;
}

// Counts line feeds backwards from the position until a "#line " directive or the start of the
// text. `directiveName` is written only when a directive is found, so the caller sets it to null
// first and releases the copy with MemoryManager::Free.
int32_t Debug_GetLineNumber(const VMLineEntry* entry, const char* source, char** directiveName) {
    if (entry == nullptr) return -1;
    if (source == nullptr) source = "";
    const int32_t length = static_cast<int32_t>(std::strlen(source));
    int32_t p = entry->sourcePosition;
    if (p > length) p = length - 1;
    if (p < 0) return -1;
    int32_t count = 0;
    for (int32_t at = p; at > 0;) {
        if (source[at] == '\n') {
            const char* after = source + at + 1;
            if (std::strncmp(after, "#line ", 6) == 0) {
                const char* token = after + 6;
                const char* end = token;
                while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n')
                    ++end;
                if (directiveName != nullptr) {
                    size_t n = static_cast<size_t>(end - token);
                    char* copy =
                        static_cast<char*>(MemoryManager::Alloc(n + 1, "VM_Exec", __LINE__, false));
                    std::memcpy(copy, token, n);
                    copy[n] = '\0';
                    *directiveName = copy;
                }
                while (*end == ' ' || *end == '\t')
                    ++end;
                long n = std::strtol(end, nullptr, 10);
                // `count` includes the line feed that ends the directive's own line, hence the -1:
                // after a directive with number 10, the next line has count 1 and gives 10, the
                // one after it 11.
                return static_cast<int32_t>(n) + count - 1;
            }
            ++count;
        }
        // One character back: over the continuation bytes to the lead byte.
        --at;
        while (at > 0 && (static_cast<uint8_t>(source[at]) & 0xC0) == 0x80)
            --at;
    }
    return count + 1;
}

const char* Debug_GetSourceLine(const VMLineEntry* entry, const char* source) {
    // Shared by all calls: the next call overwrites the text, and the caller must copy it to keep
    // it and never free it.
    static char buffer[256];
    if (entry == nullptr) return "<unknown source line>";
    if (source == nullptr) source = "";
    const int32_t characters = UTF8_Length(source);
    int32_t walk = entry->sourcePosition <= characters ? entry->sourcePosition : characters - 1;
    const char* cursor = source;
    const char* lineStart = source;
    for (int32_t i = 0; i < walk && *cursor != '\0'; ++i) {
        // Only line feeds before the position move the start, so a position on a line feed still
        // belongs to the line it ends.
        if (UTF8_Decode(&cursor) == '\n') lineStart = cursor;
    }
    // The line ends at a carriage return or a line feed (texts with bare line feeds keep to
    // their own line), or at the end of the text.
    char* out = buffer;
    cursor = lineStart;
    while (*cursor != '\0') {
        uint32_t c = UTF8_Decode(&cursor);
        if (c == '\r' || c == '\n') break;
        char encoded[4];
        char* e = encoded;
        UTF8_Encode(&e, c);
        size_t n = static_cast<size_t>(e - encoded);
        // Checked per whole character, so a long line is never cut inside one and the last byte
        // stays free for the terminator: with 254 bytes stored, a 2-byte character ends the copy.
        if (static_cast<size_t>(out - buffer) + n > 255) break;
        std::memcpy(out, encoded, n);
        out += n;
    }
    *out = '\0';
    return buffer;
}
