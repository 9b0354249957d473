// The assembler: one instruction a line, in the disassembler's syntax, into instruction
// words, string operands and name references (tools/README.md gives the syntax).
#include "Qfpack_Assembler.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace qfpack {
namespace {

// Turns the text of one byte-code entry into instruction words in two passes. The first parses
// lines into Line records, gives them byte offsets and collects labels, so that a branch may name
// a label further down. The second encodes the records into the entry and appends to the tables of
// variables, functions, strings and locals that the entries share. Short lines have their opcode
// worked out from the mnemonic; full lines carry their bytes, which are checked and copied. Errors
// travel as AsmError, gain the entry name and line number in Run, and become the error text in
// Assemble.
struct AsmError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void Fail(const std::string& what) {
    throw AsmError(what);
}

// Opcode bytes by mnemonic, as the disassembler names them. Bit 30 of a byte: an operand
// follows; bit 29: branch form (no type suffix); bit 31 without 29: one type suffix;
// neither 31 nor 29: two.
struct Opcode {
    const char* name;
    uint8_t byte;
};
// The order matters to ChooseOpcode, which takes the first entry that fits, while MnemonicOf looks
// up by byte. So "push.l" with an operand is push (0xC0) with suffix l, and 0xC1 is reached only
// by a further suffix, as in "push.l.v".
const Opcode kOpcodes[] = {
    {"popv", 0x05}, {"conv", 0x07},   {"mul", 0x08},    {"div", 0x09},     {"rem", 0x0A},
    {"mod", 0x0B},  {"add", 0x0C},    {"sub", 0x0D},    {"and", 0x0E},     {"or", 0x0F},
    {"xor", 0x10},  {"neg", 0x11},    {"not", 0x12},    {"shl", 0x13},     {"shr", 0x14},
    {"set", 0x15},  {"pop", 0x45},    {"pushv", 0x80},  {"push.i", 0x84},  {"dup", 0x86},
    {"call", 0xD9}, {"call", 0x99},   {"ret", 0x9C},    {"exit", 0x9D},    {"popz", 0x9E},
    {"b", 0xB6},    {"bt", 0xB7},     {"bf", 0xB8},     {"pushenv", 0xBA}, {"popenv", 0xBB},
    {"push", 0xC0}, {"push.l", 0xC1}, {"push.g", 0xC2}, {"push.b", 0xC3},  {"break", 0xFF},
};

// Worked examples: conv (0x07) has neither bit and takes two suffixes, push (0xC0) takes one, b
// (0xB6) takes none.
int SuffixCount(uint8_t byte) {
    if ((byte & 0x80) && !(byte & 0x20)) return 1;
    if (!(byte & 0xA0)) return 2;
    return 0;
}
bool HasOperand(uint8_t byte) {
    return (byte & 0x40) != 0;
}
// 0xFF (break) passes this test too, so code that treats break differently has to check for it
// first.
bool IsBranch(uint8_t byte) {
    return (byte & 0x20) != 0;
}

// The index is the 4-bit type code stored in the instruction word. Blank entries are codes without
// a suffix; TypeOfSuffix skips them, so an empty suffix matches nothing.
const char* const kSuffixes[16] = {"d", "f", "i", "l", "b", "v", "s", "ds",
                                   "",  "",  "",  "",  "",  "",  "",  "e"};
int TypeOfSuffix(const std::string& s) {
    for (int t = 0; t < 16; ++t)
        if (kSuffixes[t][0] != '\0' && s == kSuffixes[t]) return t;
    return -1;
}
int OperandBytes(int type) {
    static const int kSize[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSize[type & 0xF];
}

// The disassembler's name-and-suffix text of a word.
std::string MnemonicOf(uint32_t word) {
    uint8_t byte = static_cast<uint8_t>(word >> 24);
    std::string text = "unknown";
    for (const Opcode& op : kOpcodes)
        if (op.byte == byte) text = op.name;
    // The first suffix comes from bits 16 to 19 and the second from bits 20 to 23, so 0x07520000
    // reads conv.i.v.
    int n = SuffixCount(byte);
    if (n >= 1 && kSuffixes[(word >> 16) & 0xF][0] != '\0')
        text += std::string(".") + kSuffixes[(word >> 16) & 0xF];
    if (n == 2 && kSuffixes[(word >> 20) & 0xF][0] != '\0')
        text += std::string(".") + kSuffixes[(word >> 20) & 0xF];
    return text;
}

// Scope names of variable references and with-blocks.
const std::map<std::string, int32_t> kScopes = {
    {"self", -1},   {"other", -2},   {"all", -3},   {"noone", -4},
    {"global", -5}, {"builtin", -6}, {"local", -7},
};

// Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0, so "010" is 8. Callers cut
// the 64-bit result down to the field they fill.
int64_t Number(const std::string& text, const std::string& what) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 0);
    // The empty text needs its own test: strtoll stops at its end at once and returns 0, which
    // would pass as a number.
    if (text.empty() || *end != '\0' || errno != 0)
        Fail("expected a number for " + what + ": " + text);
    return v;
}

// One line taken apart.
struct Line {
    int number = 0;
    // A full line keeps its given words; a short one has its words built by Encode.
    bool full = false; // offset and bytes columns given
    // Compared in Run with the offset the line really gets, so a listing whose instructions have
    // shifted is refused.
    uint32_t fullOffset = 0;
    std::vector<uint32_t> words; // full form: the bytes as words
    std::string mnemonic;
    std::string operand;
    // Tells an operand that is an empty text, as in push.s "", from no operand at all.
    bool hasOperand = false;
    std::map<std::string, std::string> keys; // key=value, or key alone ("")
    // Byte offset within the entry, filled in by Run after parsing; branch distances are measured
    // from it.
    uint32_t offset = 0;
    uint8_t byte = 0;
    // Type codes of the first and second suffix, for bits 16 to 19 and 20 to 23 of the word; 0
    // where the mnemonic has no such suffix.
    int type1 = 0, type2 = 0;
};

// Splits off a comment: ';' outside double quotes.
std::string StripComment(const std::string& line) {
    // Quotes only toggle this state and a backslash has no meaning, so a text with a single inner
    // quote leaves a later ';' in the line.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ';' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool IsHex(const std::string& s) {
    // Refusing the empty string means that an accepted bytes column holds at least one whole word,
    // which ParseLine relies on when it reads words[0].
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Chooses the opcode byte of a mnemonic with its suffixes: the name that leaves as many
// suffixes as the byte prints (call: 0xD9 with an operand, 0x99 without).
void ChooseOpcode(Line& line) {
    const std::string& m = line.mnemonic;
    for (const Opcode& op : kOpcodes) {
        std::string name = op.name;
        if (m.compare(0, name.size(), name) != 0) continue;
        std::string rest = m.substr(name.size());
        std::vector<std::string> suffixes;
        if (!rest.empty()) {
            // A name counts only when it ends at a dot or at the end of the mnemonic; otherwise
            // "b" would match "bt" and "pop" would match "popz".
            if (rest[0] != '.') continue;
            std::stringstream ss(rest.substr(1));
            std::string part;
            while (std::getline(ss, part, '.'))
                suffixes.push_back(part);
        }
        // This count separates names that begin alike: "push.i" leaves no suffix for 0x84, which
        // needs one, and so falls through to push with type i, while "push.i.e" is 0x84 with type
        // e.
        if (static_cast<int>(suffixes.size()) != SuffixCount(op.byte)) continue;
        if (op.byte == 0xD9 && !line.hasOperand) continue;
        if (op.byte == 0x99 && line.hasOperand) continue;
        // Two places are enough, since the count above has already limited the suffixes to what
        // SuffixCount returns, at most 2.
        int t[2] = {0, 0};
        bool ok = true;
        for (size_t i = 0; i < suffixes.size(); ++i) {
            t[i] = TypeOfSuffix(suffixes[i]);
            if (t[i] < 0) ok = false;
        }
        if (!ok) continue;
        line.byte = op.byte;
        line.type1 = t[0];
        line.type2 = t[1];
        return;
    }
    Fail("unknown instruction '" + m + "'");
}

// Takes a line apart without touching the byte code. Run has already dropped blank lines and
// labels, and sets the offset afterwards.
Line ParseLine(const std::string& raw, int number) {
    Line line;
    line.number = number;
    std::string text = Trim(StripComment(raw));
    // Full form: "%08x : <bytes>  mnemonic operand".
    if (text.size() > 11 && text[8] == ' ' && text[9] == ':' && text[10] == ' ' &&
        IsHex(text.substr(0, 8))) {
        line.full = true;
        line.fullOffset =
            static_cast<uint32_t>(std::strtoul(text.substr(0, 8).c_str(), nullptr, 16));
        size_t end = text.find(' ', 11);
        std::string hex = text.substr(11, end == std::string::npos ? std::string::npos : end - 11);
        if (!IsHex(hex) || hex.size() % 8 != 0) Fail("the bytes column is not whole words");
        for (size_t i = 0; i < hex.size(); i += 8) {
            uint32_t w = 0;
            // The column lists bytes in memory order, lowest first: "000002C005000000" becomes the
            // words 0xC0020000 and 5, which is push.i 5.
            for (int b = 0; b < 4; ++b)
                w |= static_cast<uint32_t>(
                         std::strtoul(hex.substr(i + 2 * b, 2).c_str(), nullptr, 16))
                     << (8 * b);
            line.words.push_back(w);
        }
        text = end == std::string::npos ? "" : Trim(text.substr(end));
    }
    std::istringstream in(text);
    in >> line.mnemonic;
    std::string rest;
    std::getline(in, rest);
    rest = Trim(rest);
    // The operand: a quoted text up to its last quote, else the first token unless it is a
    // key (key=value or a flag word).
    if (!rest.empty() && rest[0] == '$') { // a variable's name may hold blanks
        size_t close = rest.find('$', 1);
        if (close == std::string::npos) Fail("a variable operand is written $name$");
        line.operand = rest.substr(0, close + 1);
        line.hasOperand = true;
        rest = Trim(rest.substr(close + 1));
    } else if (!rest.empty() && rest[0] == '"') {
        // Searching from the end lets the text contain quotes of its own; what follows the last
        // quote is read as keys.
        size_t close = rest.rfind('"');
        if (close == 0) Fail("unterminated text");
        line.operand = rest.substr(1, close - 1);
        line.hasOperand = true;
        // A mark kept among the keys, by which EncodeOperand knows that the operand was written as
        // a text.
        line.keys["\"quoted"] = "";
        rest = Trim(rest.substr(close + 1));
    }
    std::istringstream tokens(rest);
    std::string token;
    static const char* const kFlags[] = {"index", "instance", "noconf", "object", "breakout"};
    while (tokens >> token) {
        size_t eq = token.find('=');
        bool flag = false;
        for (const char* f : kFlags)
            flag = flag || token == f;
        // The first token that is neither a flag word nor holds '=' becomes the operand, and a
        // second one is an error. A function called "index" could therefore not be named here, as
        // that word is taken as a flag.
        if (eq == std::string::npos && !flag && !line.hasOperand) {
            line.operand = token;
            line.hasOperand = true;
        } else if (eq != std::string::npos) {
            line.keys[token.substr(0, eq)] = token.substr(eq + 1);
        } else if (flag) {
            line.keys[token] = "";
        } else {
            Fail("unexpected '" + token + "'");
        }
    }
    // In the full form the bytes decide opcode and types, and the mnemonic must be what those
    // bytes print as, so editing only one of the two columns is caught.
    if (line.full) {
        line.byte = static_cast<uint8_t>(line.words[0] >> 24);
        line.type1 = static_cast<int>((line.words[0] >> 16) & 0xF);
        line.type2 = static_cast<int>((line.words[0] >> 20) & 0xF);
        if (MnemonicOf(line.words[0]) != line.mnemonic)
            Fail("the bytes are " + MnemonicOf(line.words[0]) + ", not " + line.mnemonic);
    } else {
        ChooseOpcode(line);
    }
    return line;
}

// Which table a variable name lives in, as VARI kinds: -5 global, -1 instance, -7 local,
// -6 built-in.
int32_t TableOfScope(int32_t scope) {
    if (scope == -5) return -5;
    if (scope == -7 || scope == -12) return -7;
    // Any other scope, including object numbers of 0 and above, uses the instance table. Built-in
    // variables are not found here; callers pick kind -6 themselves.
    return -1;
}

// Serves one Run for one entry: the labels are not cleared between runs, so Assemble makes a new
// object each time.
class Assembler {
  public:
    Assembler(ByteCode& bc, int32_t entry) : m_bc(bc), m_entry(entry) {}

    void Run(const std::string& text) {
        std::vector<Line> lines;
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        uint32_t offset = 0;
        while (std::getline(in, raw)) {
            ++number;
            try {
                std::string t = Trim(StripComment(raw));
                if (t.empty()) continue;
                // A label stores the offset of the next instruction under its name without '@' and
                // ':'. Given twice, the later place wins for every branch, as branches are
                // resolved after all lines are read.
                if (t[0] == '@' && t.back() == ':') {
                    m_labels[t.substr(1, t.size() - 2)] = offset;
                    continue;
                }
                Line line = ParseLine(raw, number);
                line.offset = offset;
                if (line.full && line.fullOffset != offset)
                    Fail("the instruction lies at offset " + std::to_string(offset));
                offset += line.full ? 4 * static_cast<uint32_t>(line.words.size())
                                    : 4 + (HasOperand(line.byte) ? OperandBytes(line.type1) : 0);
                lines.push_back(line);
            } catch (const AsmError& e) {
                // Rethrown with the place in front, as the functions below know only what is wrong
                // and not on which line.
                Fail(Where(number) + e.what());
            }
        }
        // The reference stays valid through the loop because encoding grows the other tables but
        // not the list of entries. Only the words are emptied; references and string operands
        // noted before are kept and new ones appended.
        CodeEntry& entry = m_bc.entries[m_entry];
        entry.words.clear();
        for (Line& line : lines) {
            try {
                Encode(line, entry);
            } catch (const AsmError& e) {
                Fail(Where(line.number) + e.what());
            }
        }
        Finish(entry);
    }

  private:
    std::string Where(int line) const {
        return "bytecode entry " + m_bc.entries[m_entry].name + " line " + std::to_string(line) +
               ": ";
    }

    uint32_t Target(const std::string& text, uint32_t here) const {
        int64_t target;
        if (!text.empty() && text[0] == '@') {
            auto found = m_labels.find(text.substr(1));
            if (found == m_labels.end()) Fail("no label " + text);
            target = found->second;
        } else {
            // A plain number is the absolute byte offset of the target, not a distance.
            target = Number(text, "a branch target");
        }
        // The distance is counted in words from the branch itself and kept in 23 bits as two's
        // complement: from offset 20 to a label at 8 it is -3, stored as 0x7FFFFD.
        int64_t words = (target - static_cast<int64_t>(here)) / 4;
        return static_cast<uint32_t>(words) & 0x7FFFFFu;
    }

    int32_t ScopeValue(const std::string& text) const {
        auto found = kScopes.find(text);
        if (found != kScopes.end()) return found->second;
        return static_cast<int32_t>(Number(text, "a scope"));
    }

    // The locals block of this entry (made on first use).
    LocalsBlock& Locals() {
        // A block belongs to an entry by having the same name; there is no index between them.
        const std::string& name = m_bc.entries[m_entry].name;
        for (LocalsBlock& block : m_bc.locals)
            if (block.name == name) return block;
        m_bc.locals.push_back(LocalsBlock{name, {}});
        return m_bc.locals.back();
    }

    // The slot of local `name` in this entry's block (`slot` -1: its slot, or the next one).
    int32_t LocalSlot(const std::string& name, int32_t slot) {
        LocalsBlock& block = Locals();
        for (size_t i = 0; i < block.locals.size(); ++i)
            if (block.locals[i].second == name) {
                // A slot is given only by the full form, whose bytes already fix it, so a
                // different slot for a known name is a contradiction.
                if (slot >= 0 && slot != static_cast<int32_t>(i))
                    Fail("local " + name + " has slot " + std::to_string(i) + ", not " +
                         std::to_string(slot));
                return static_cast<int32_t>(i);
            }
        // The next slot is the one after the end, not a gap. A given slot beyond the end fills the
        // gap with unnamed slots: slot 3 in a block of one adds 1 and 2 unnamed, and a later line
        // may claim them by number.
        if (slot < 0) slot = static_cast<int32_t>(block.locals.size());
        while (static_cast<int32_t>(block.locals.size()) <= slot)
            block.locals.emplace_back(static_cast<uint32_t>(block.locals.size()), "");
        if (!block.locals[slot].second.empty())
            Fail("local slot " + std::to_string(slot) + " already holds " +
                 block.locals[slot].second);
        block.locals[slot].second = name;
        return slot;
    }

    // The variable of `name` in table `kind` (locals: of this entry); `slot` -1: the next
    // free slot of the table.
    Variable& VariableOf(const std::string& name, int32_t kind, int32_t slot) {
        // Settled first, so that the search below compares real slots. Entries whose locals share
        // both name and slot then share one Variable and its list of references.
        if (kind == -7) slot = LocalSlot(name, slot);
        for (Variable& v : m_bc.variables) {
            if (v.name != name || v.kind != kind) continue;
            if (kind == -7 && v.slot != slot) continue; // the same name in another block
            if (slot >= 0 && kind != -6 && v.slot != slot)
                Fail("variable " + name + " has slot " + std::to_string(v.slot) + ", not " +
                     std::to_string(slot));
            return v;
        }
        // Built-in variables all carry slot -6, so they are found by name alone and take no part
        // in the numbering of the other tables.
        if (kind == -6)
            slot = -6;
        else if (slot < 0) {
            slot = 0;
            // One past the highest slot in use for this kind: with globals in slots 0 and 4 the
            // next is 5.
            for (const Variable& v : m_bc.variables)
                if (v.kind == kind && v.slot >= slot) slot = v.slot + 1;
        }
        // Adding may move the whole list, so a Variable reference or pointer obtained earlier must
        // not be used after this call.
        m_bc.variables.push_back(Variable{name, kind, slot, {}});
        return m_bc.variables.back();
    }

    // A variable of that name declared as a built-in one, or null.
    Variable* DeclaredBuiltin(const std::string& name) {
        for (Variable& v : m_bc.variables)
            if (v.name == name && v.kind == -6) return &v;
        return nullptr;
    }

    // The offset is in bytes and points at the instruction word, not at the reference word behind
    // it. String operands are noted differently, by the word index of the operand itself.
    void AddReference(Variable& v, uint32_t offset) {
        v.refs.push_back(qfpack::Reference{m_entry, offset});
    }

    static std::string VariableName(const std::string& operand) {
        if (operand.size() < 2 || operand.front() != '$' || operand.back() != '$')
            Fail("a variable operand is written $name$");
        return operand.substr(1, operand.size() - 2);
    }

    void Encode(Line& line, CodeEntry& entry) {
        // Word index of this instruction in the entry; times 4 it is the byte offset used for
        // references.
        const uint32_t index = static_cast<uint32_t>(entry.words.size());
        if (line.full) {
            EncodeFull(line, entry, index);
            return;
        }
        const uint8_t byte = line.byte;
        uint32_t word = static_cast<uint32_t>(byte) << 24;
        if (!IsBranch(byte))
            word |= static_cast<uint32_t>(line.type2) << 20 | static_cast<uint32_t>(line.type1)
                                                                  << 16;
        uint32_t imm = 0;
        for (const char* key : {"imm", "argc", "value"})
            if (line.keys.count(key))
                imm = static_cast<uint32_t>(Number(line.keys[key], key)) & 0xFFFF;
        // The comparison sits in bits 8 to 11, so cmp=eq gives 0x300 and leaves the other bits of
        // the immediate alone.
        if (line.keys.count("cmp")) imm = (imm & ~0xF00u) | (CompareCode(line.keys["cmp"]) << 8);
        std::vector<uint32_t> operand;

        // Tested ahead of the branches, because 0xFF also has the branch bit. The action fills the
        // low half: break -5 is 0xFFFFFFFB.
        if (byte == 0xFF) {
            if (!line.hasOperand) Fail("break takes its action");
            word = 0xFFFF0000u | (static_cast<uint32_t>(Number(line.operand, "break")) & 0xFFFF);
        } else if (IsBranch(byte)) {
            if (!line.hasOperand) Fail("a branch takes its target");
            word |= Target(line.operand, line.offset);
            // Bit 23 lies just above the 23 bits of the distance, so the flag does not disturb it.
            if (line.keys.count("object")) word |= 0x00800000u;
            if (line.keys.count("breakout")) word = (word & ~0x00FF0000u) | 0x00F00000u;
        } else if (HasOperand(byte)) {
            // Type e may do without an operand, since its value can also be given as imm=.
            if (!line.hasOperand && line.type1 != 15) Fail("the operand is missing");
            EncodeOperand(line, entry, index, word, imm, operand);
        } else if (line.hasOperand) {
            Fail("this instruction has no operand");
        } else if (line.keys.count("scope")) { // pushv and popv without a reference
            imm = static_cast<uint32_t>(ScopeValue(line.keys["scope"])) & 0xFFFF;
        }
        // Pushed only now because EncodeOperand may still change imm. Branches and break are left
        // out, as their low bits already hold the distance or the action.
        entry.words.push_back(word | (IsBranch(byte) || byte == 0xFF ? 0 : imm));
        entry.words.insert(entry.words.end(), operand.begin(), operand.end());
    }

    static uint32_t CompareCode(const std::string& text) {
        static const std::map<std::string, uint32_t> kCodes = {{"lt", 1}, {"le", 2}, {"eq", 3},
                                                               {"ne", 4}, {"ge", 5}, {"gt", 6}};
        auto found = kCodes.find(text);
        if (found != kCodes.end()) return found->second;
        return static_cast<uint32_t>(Number(text, "cmp")) & 0xF;
    }

    void EncodeOperand(Line& line, CodeEntry& entry, uint32_t index, uint32_t& word, uint32_t& imm,
                       std::vector<uint32_t>& operand) {
        const std::string& text = line.operand;
        const bool quoted = line.keys.count("\"quoted") != 0;
        // Pop and the slot pushes always carry a variable reference, whatever their type.
        const bool reference = line.byte == 0x45 || (line.byte >= 0xC1 && line.byte <= 0xC3);
        // Checked before the type switch, because the type of a pop says nothing about its
        // operand: in pop.i.v $x$ the first type is i, and the switch would try to read the name
        // as a number.
        if (reference && !text.empty() && text[0] == '$') {
            operand = {EncodeVariable(line, index, imm)};
            return;
        }
        switch (line.type1) {
        case 0: {
            // The bit pattern is stored low word first: 1.0 becomes 0 and then 0x3FF00000.
            double d = std::strtod(text.c_str(), nullptr);
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            operand = {static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};
            break;
        }
        case 1: {
            float f = std::strtof(text.c_str(), nullptr);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            operand = {bits};
            break;
        }
        case 2:
            // A call operand that does not start with a digit or '-' is a function name. Its word
            // stays 0 and the name's reference records where it belongs.
            if (line.byte == 0xD9 && !text.empty() &&
                !std::isdigit(static_cast<unsigned char>(text[0])) && text[0] != '-') {
                FunctionOf(text).refs.push_back(qfpack::Reference{m_entry, 4 * index});
                operand = {0};
            } else {
                operand = {static_cast<uint32_t>(Number(text, "an int"))};
            }
            break;
        case 3: {
            uint64_t v = static_cast<uint64_t>(Number(text, "an int64"));
            operand = {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
            break;
        }
        case 4:
            operand = {text == "true"    ? 1u
                       : text == "false" ? 0u
                                         : static_cast<uint32_t>(Number(text, "a bool"))};
            break;
        case 5:
            operand = {EncodeVariable(line, index, imm)};
            break;
        case 6:
            if (!quoted) Fail("a string operand is written in double quotes");
            // The operand word stays 0; index + 1 is its place, counted in words, since the text
            // follows the instruction word directly.
            m_bc.strings.push_back(StringOperand{m_entry, index + 1, text});
            operand = {0};
            break;
        case 7:
            Fail("debugger strings exist only in the debugger's code fragments");
        case 15:
            // The value goes into the low half of the instruction word, taking precedence over an
            // imm= key, and no operand word is added: -1 becomes 0xFFFF.
            if (line.hasOperand) imm = static_cast<uint32_t>(Number(text, "an immediate")) & 0xFFFF;
            break;
        default:
            break;
        }
        (void)word;
    }

    // The reference word of a variable operand; notes the name's reference.
    uint32_t EncodeVariable(Line& line, uint32_t index, uint32_t& imm) {
        const std::string name = VariableName(line.operand);
        // The scope meant by the opcode itself when no scope key is given; push and pop default to
        // self.
        int32_t scope = line.byte == 0xC1   ? -7
                        : line.byte == 0xC2 ? -5
                        : line.byte == 0xC3 ? -6
                                            : -1;
        uint32_t ref = 0x80000000u | 0x20000000u;
        if (line.keys.count("scope")) {
            // With scope=stack the bit is cleared and the low half of the instruction is not
            // overwritten below. The variable's table is then still chosen by the opcode's default
            // scope.
            if (line.keys["scope"] == "stack")
                ref &= ~0x20000000u;
            else
                scope = ScopeValue(line.keys["scope"]);
        }
        if (line.keys.count("index")) ref &= ~0x80000000u;
        if (line.keys.count("instance")) ref |= 0x40000000u;
        if (line.keys.count("noconf")) ref |= 0x10000000u;
        if (ref & 0x20000000u) imm = static_cast<uint32_t>(scope) & 0xFFFF;
        // A name already known as built-in wins over the scope, so a plain push of it does not
        // create an instance variable of the same name.
        Variable* builtin = DeclaredBuiltin(name);
        Variable& v = line.byte == 0xC3    ? VariableOf(name, -6, -1)
                      : builtin != nullptr ? *builtin
                                           : VariableOf(name, TableOfScope(scope), -1);
        AddReference(v, 4 * index);
        return ref;
    }

    Function& FunctionOf(const std::string& name) {
        for (Function& f : m_bc.functions)
            if (f.name == name) return f;
        m_bc.functions.push_back(Function{name, {}});
        return m_bc.functions.back();
    }

    // The full form: the bytes as given; names in the operand column become references.
    void EncodeFull(Line& line, CodeEntry& entry, uint32_t index) {
        const uint32_t word = line.words[0];
        const uint8_t byte = line.byte;
        // In words: push.d expects 1 + 8 / 4 = 3. A wrong count would shift every instruction
        // after it.
        uint32_t expected = 1 + (HasOperand(byte) ? OperandBytes(line.type1) / 4 : 0);
        if (line.words.size() != expected) Fail("the bytes do not match the instruction's size");
        entry.words.insert(entry.words.end(), line.words.begin(), line.words.end());
        if (!HasOperand(byte) || !line.hasOperand) return;
        if (line.type1 == 5) {
            const uint32_t ref = line.words[1];
            std::string name = VariableName(line.operand);
            if (!(ref & 0x20000000u) || name.empty() || name[0] == '<') return; // kept as given
            // The low 28 bits number the variable: below 10000 it is built-in, otherwise 100000 is
            // taken off to get the slot, so 100003 is slot 3. VariableOf then fails if the name is
            // known under another slot.
            int32_t id = static_cast<int32_t>(ref & 0x0FFFFFFFu);
            // The low half is read as signed, so 0xFFFB is -5, global. With the 0x40000000 flag it
            // is an instance number instead, and adding 100000 keeps it from being mistaken for a
            // global or local scope.
            int32_t scope =
                static_cast<int16_t>(word & 0xFFFF) + ((ref & 0x40000000u) ? 100000 : 0);
            Variable& v = id < 10000 ? VariableOf(name, -6, -1)
                                     : VariableOf(name, TableOfScope(scope), id - 100000);
            AddReference(v, 4 * index);
        } else if (line.type1 == 2 && byte == 0xD9 && !line.operand.empty() &&
                   !std::isdigit(static_cast<unsigned char>(line.operand[0])) &&
                   line.operand[0] != '-') {
            FunctionOf(line.operand).refs.push_back(qfpack::Reference{m_entry, 4 * index});
        } else if (line.type1 == 6) {
            m_bc.strings.push_back(StringOperand{m_entry, index + 1, line.operand});
        } else if (line.type1 == 7) {
            Fail("debugger strings exist only in the debugger's code fragments");
        }
    }

    // The counts of the VARI header and of the entry grow to what the text uses.
    void Finish(CodeEntry& entry) {
        // Counts only grow, to one past the highest slot: a global in slot 4 needs a count of at
        // least 5. Built-in variables are in neither count.
        for (const Variable& v : m_bc.variables) {
            if (v.kind == -5 && v.slot + 1 > static_cast<int32_t>(m_bc.globalCount))
                m_bc.globalCount = static_cast<uint32_t>(v.slot + 1);
            if (v.kind == -1 && v.slot + 1 > static_cast<int32_t>(m_bc.instanceCount))
                m_bc.instanceCount = static_cast<uint32_t>(v.slot + 1);
        }
        for (const LocalsBlock& block : m_bc.locals) {
            if (block.name != entry.name) continue;
            uint32_t count = static_cast<uint32_t>(block.locals.size());
            // The entry's own count and the largest count of any block are raised separately, as
            // other entries may have more locals.
            if (count > entry.locals) entry.locals = static_cast<uint16_t>(count);
            if (count > m_bc.localSlots) m_bc.localSlots = count;
        }
    }

    // Borrowed from the caller and changed in place; it has to outlive this object.
    ByteCode& m_bc;
    int32_t m_entry;
    // Label name without '@' to byte offset, complete once the first pass of Run is over.
    std::map<std::string, uint32_t> m_labels;
};

} // namespace

// On failure `error` holds the message, and on success it is left as it was. An error while
// parsing leaves the byte code unchanged; one while encoding comes after the entry's words were
// emptied, and names may already have been added.
bool Assemble(ByteCode& bc, int32_t entry, const std::string& text, std::string& error) {
    // The Assembler indexes the entries without a check of its own, even when it builds an error
    // message, so the range is settled here.
    if (entry < 0 || entry >= static_cast<int32_t>(bc.entries.size())) {
        error = "no byte-code entry " + std::to_string(entry);
        return false;
    }
    try {
        Assembler(bc, entry).Run(text);
    } catch (const AsmError& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace qfpack
