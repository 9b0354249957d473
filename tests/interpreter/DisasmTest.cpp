// The disassembler's line format, the source-line lookup, and the assembler: every opcode
// assembled, disassembled, and the disassembly assembled again to the same bytes and text.
#include "VMTestSupport.h"

#include "Code/Code_Main.h"
#include "Platform/MemoryManager.h"

#include <sstream>

namespace {

// Checks the disassembler's printed lines, the lookup from bytecode offset to source line, and the
// assembler's results and error texts. The plain tests hand small word lists, line tables or
// source strings straight to the function under test and compare what comes back. The round trip
// joins both halves: it assembles a listing, disassembles it, compares the lines by their
// mnemonics and operands, then assembles the printed text again and expects identical text. The
// column and line-splitting helpers serve that comparison.
std::string DisassembleWords(const std::vector<uint32_t>& words, int32_t offset = 0) {
    CaptureConsole out;
    // The 16 extra zero bytes keep an operand read inside the buffer even when a word list is
    // shorter than its instruction needs.
    std::vector<uint8_t> bytes(4 * words.size() + 16);
    std::memcpy(bytes.data(), words.data(), 4 * words.size());
    // The base is moved back by offset so that base + offset lands on the first word. The
    // instruction is thus decoded as if it lay at that offset, which is what a printed address or
    // branch target depends on.
    VM_DisassembleInstruction("t", bytes.data() - offset, offset, &out);
    return out.text;
}

TEST(Disassembly, LinesPadTheirColumns) {
    // The bytes column shows memory order, low byte first, so 0xC0020000 prints as 000002c0. In
    // 0x0750 the low nibble of the type byte, 0, is the first suffix (.d) and the high nibble, 5,
    // the second (.v). push.e has no operand word: its -3 is the low half of the word, 0xFFFD.
    const std::pair<std::vector<uint32_t>, const char*> cases[] = {
        // An 8-byte operand: 12 bytes reach column 35, one space pads to 36.
        {{0xC0000000u, 0, 0x3FF80000u}, "00000000 : 000000c0000000000000f83f push.d    1.500000\n"},
        {{0x07500000u}, "00000000 : 00005007                 conv.d.v  \n"},
        {{0x0C220000u}, "00000000 : 0000220c                 add.i.i   \n"},
        {{0xC0020000u, 0xFFFFFFF9u}, "00000000 : 000002c0f9ffffff         push.i    -7\n"},
        {{0xC0030000u, 5, 0}, "00000000 : 000003c00500000000000000 push.l    5\n"},
        {{0xC0040000u, 1}, "00000000 : 000004c001000000         push.b    true\n"},
        {{0xC0040000u, 2}, "00000000 : 000004c002000000         push.b    false\n"},
        {{0xC00FFFFDu}, "00000000 : fdff0fc0                 push.e    -3\n"},
        {{0xC0050000u, 0x80000000u}, "00000000 : 000005c000000080         push.v    $unknown$\n"},
        {{0x9C050000u}, "00000000 : 0000059c                 ret.v     \n"},
        {{0xFFFF0000u}, "00000000 : 0000ffff                 break     0\n"},
        {{0x16000000u}, "00000000 : 00000016                 unknown.d.d\n"},
        {{0x99050003u}, "00000000 : 03000599                 call.v    \n"},
        {{0xC0010000u, 0x40200000u}, "00000000 : 000001c000002040         push.f    2.500000\n"},
        // ".ds" is three characters but counts two.
        {{0xC0070000u, 0}, "00000000 : 000007c000000000         push.ds    \"\"\n"},
    };
    for (const auto& [words, line] : cases)
        EXPECT_EQ(DisassembleWords(words), line);
}

// In 0xB67FFFFE bit 23 is clear, yet the branch goes backwards: the displacement is a signed
// 23-bit field, and 0x7FFFFE in it is -2. Offsets count words, so the target is 16 - 2 * 4 = 8.
TEST(Disassembly, BranchTargetsAreAbsolute) {
    // Word offset -2 at offset 16 targets 8.
    EXPECT_EQ(DisassembleWords({0xB67FFFFEu}, 16),
              "00000010 : feff7fb6                 b         0x00000008\n");
    // Forwards: 4 + 3 * 4 = 16, counted from the branch itself and not from the instruction after
    // it.
    EXPECT_EQ(DisassembleWords({0xB8000003u}, 4),
              "00000004 : 030000b8                 bf        0x00000010\n");
}

TEST(Disassembly, WholeBufferAndNextOffsets) {
    // Two instructions in 16 bytes: push.d with its two operand words takes 12, the last word is
    // one of its own. Hence two newlines below.
    uint32_t words[] = {0xC0000000u, 0, 0, 0x9E000000u};
    VMBuffer buffer(16, 0, 0, reinterpret_cast<uint8_t*>(words), false);
    CaptureConsole out;
    VM_Disassemble("t", &buffer, &out);
    EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 2);
    CaptureConsole one;
    EXPECT_EQ(VM_DisassembleInstruction("t", reinterpret_cast<uint8_t*>(words), 0, &one), 12);
    // The result is the offset of the next instruction, not a length: this one is 4 bytes long and
    // gives 12 + 4 = 16, so a caller can feed the result back in until the buffer ends.
    EXPECT_EQ(VM_DisassembleInstruction("t", reinterpret_cast<uint8_t*>(words), 12, &one), 16);
}

TEST(Disassembly, OpcodeNamesAndSuffixes) {
    EXPECT_STREQ(VM_OpcodeName(0x99), "call");
    EXPECT_STREQ(VM_OpcodeName(0xD9), "call");
    // This opcode's name already carries its type, unlike the two call opcodes above, which share
    // a bare name.
    EXPECT_STREQ(VM_OpcodeName(0x84), "push.i");
    EXPECT_STREQ(VM_OpcodeName(0x01), "unknown");
    EXPECT_STREQ(VM_TypeSuffix(7), ".ds");
    // Only the low four bits choose the suffix: 0x1F gives the same as 0x0F.
    EXPECT_STREQ(VM_TypeSuffix(0x1F), ".e");
    EXPECT_STREQ(VM_TypeSuffix(9), "");
    // Operand bytes by type number. Type 15 (.e) is 0 because its value sits inside the
    // instruction word; types 8 to 14 are 0 as well.
    const int sizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int t = 0; t < 16; ++t)
        EXPECT_EQ(VM_TypeSize(t), sizes[t]) << t;
}

// ---- Source lines ------------------------------------------------------------------------------

TEST(SourceLines, FindLineEntryTakesTheLastRecordNotPastThePosition) {
    // Each record pairs a bytecode offset with a position in the source text, sorted by offset.
    // Offset 16 appears twice on purpose: a lookup at 20 must give the later of the two,
    // records[2].
    VMLineEntry records[] = {{8, 0}, {16, 10}, {16, 12}, {40, 20}};
    VMBuffer table(sizeof(records), 0, 0, reinterpret_cast<uint8_t*>(records), false);
    // An offset before the first record has no entry, while one past the last record, such as 400,
    // still belongs to the last.
    EXPECT_EQ(Debug_FindLineEntry(&table, 4), nullptr);
    EXPECT_EQ(Debug_FindLineEntry(&table, 8), &records[0]);
    EXPECT_EQ(Debug_FindLineEntry(&table, 20), &records[2]);
    EXPECT_EQ(Debug_FindLineEntry(&table, 400), &records[3]);
    EXPECT_EQ(Debug_FindLineEntry(nullptr, 8), nullptr);
    // Without an entry the number is -1 and the text a placeholder, so callers get a printable
    // string in either case.
    EXPECT_EQ(Debug_GetLineNumber(nullptr, "x", nullptr), -1);
    EXPECT_STREQ(Debug_GetSourceLine(nullptr, "x"), "<unknown source line>");
}

TEST(SourceLines, LineNumbersCountLinesAndFollowDirectives) {
    const char* plain = "first\r\nsecond\r\nthird";
    VMLineEntry atStart{0, 2};
    // Position 17 is the "i" of "third", which starts at 15. Two line feeds come before it, so the
    // number is 1 + 2 = 3; a \r\n pair counts once, and its \r is not part of the returned line.
    VMLineEntry inThird{0, 17};
    EXPECT_EQ(Debug_GetLineNumber(&atStart, plain, nullptr), 1);
    EXPECT_EQ(Debug_GetLineNumber(&inThird, plain, nullptr), 3);
    EXPECT_STREQ(Debug_GetSourceLine(&inThird, plain), "third");
    EXPECT_STREQ(Debug_GetSourceLine(&atStart, plain), "first");
    // A text with bare line feeds keeps to the line.
    EXPECT_STREQ(Debug_GetSourceLine(&atStart, "one\ntwo"), "one");

    // The number in a #line directive belongs to the line after it: "abc" is 120, "de" 121 and
    // "fg" 122. The directive's own line feed therefore must not add one.
    const char* directed = "x\n#line vtl_Object_thing_2 120\nabc\nde\nfg\n";
    VMLineEntry afterDirective{0, 33}; // in "abc"
    VMLineEntry twoLater{0, 38};       // in "fg"
    char* name = nullptr;
    EXPECT_EQ(Debug_GetLineNumber(&afterDirective, directed, &name), 120);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "vtl_Object_thing_2");
    // The name comes back as an allocation that the caller owns and must release through
    // MemoryManager. Passing nullptr for it, as the next call does, asks for the number alone.
    MemoryManager::Free(name);
    EXPECT_EQ(Debug_GetLineNumber(&twoLater, directed, nullptr), 122);
    VMLineEntry beyond{0, 1000};
    EXPECT_EQ(Debug_GetLineNumber(&beyond, "a\nb", nullptr), 2);
    VMLineEntry negative{0, -5};
    EXPECT_EQ(Debug_GetLineNumber(&negative, "a\nb", nullptr), -1);
}

TEST(SourceLines, SourceLineIsCutAt255Bytes) {
    std::string source = "short\n" + std::string(300, 'q') + "\r\nnext";
    // Position 10 lies inside the run of 300 q's, so the lookup has to go back to the line's start
    // before it cuts.
    VMLineEntry entry{0, 10};
    EXPECT_EQ(std::string(Debug_GetSourceLine(&entry, source.c_str())), std::string(255, 'q'));
    // Characters of several bytes are never split.
    std::string wide = std::string(254, 'a') + "\xC3\xA9z";
    VMLineEntry start{0, 0};
    // The two-byte character would fill bytes 255 and 256. As only its first byte fits, it is
    // dropped whole and 254 bytes remain.
    EXPECT_EQ(std::string(Debug_GetSourceLine(&start, wide.c_str())), std::string(254, 'a'));
}

// ---- The assembler
// -------------------------------------------------------------------------------

// Every opcode in each of its forms. Lines marked "; lossy" print differently from how they
// are written (labels become offsets; pop's int form prints its reference word).
const char kEveryOpcode[] = R"(
@top:
    push.d 2.500000
    push.f 1.500000
    push.i 7
    push.l -9
    push.b true
    push.b false
    push.v $x$
    push.v $y$ scope=global
    push.v $z$ scope=other index ; lossy
    push.v $w$ scope=stack       ; lossy
    push.v $arr$ scope=100 instance
    push.s "text with spaces"
    push.e -3
    pushv.v scope=-1
    push.l.v $loc$
    push.g.v $glob$
    push.b.v $test_var$
    push.i.i value=4
    pop.v.v $x$
    pop.v.v $kept$ noconf
    pop.i.v $y$ scope=global index  ; lossy
    popv.v.v scope=-1
    dup.v imm=1
    dup.i
    conv.d.v
    conv.s.i
    mul.d.d
    div.i.d
    rem.l.l
    mod.v.v
    add.s.s
    sub.d.i
    and.b.b
    or.i.i
    xor.l.i
    neg.d.d
    not.b.b
    shl.i.l
    shr.d.d imm=0x8000
    set.d.d cmp=lt
    set.v.s cmp=ge
    b @top        ; lossy
    bt @top       ; lossy
    bf @end       ; lossy
    call.i show_debug_message argc=1
    call.i test_sum argc=3
    call.i 100000 argc=0
    call.v argc=2
    pushenv @end  ; lossy
    popenv @top   ; lossy
    popenv @top breakout ; lossy
    ret.v
    ret.i
    exit.i
    popz.v
    popz.s
    break -1
@end:
    exit.i
)";

// The text after the bytes column of a disassembly line, spaces collapsed.
std::string Columns(const std::string& line) {
    // Column 36 is where the mnemonic starts: 11 characters of offset and separator, then the
    // padded bytes. A line no longer than that yields an empty string.
    std::string rest = line.size() > 36 ? line.substr(36) : "";
    std::istringstream in(rest);
    std::string word, out;
    bool quoted = false;
    while (in >> word) {
        if (!out.empty()) out += ' ';
        out += word;
        (void)quoted;
    }
    return out;
}

// A source line without comment and keys, spaces collapsed.
std::string Written(const std::string& line) {
    // With no semicolon, find gives npos and substr keeps the whole line. A semicolon inside a
    // quoted operand would cut the line too, so the listing must not use one.
    std::istringstream in(line.substr(0, line.find(';')));
    std::string word, out;
    while (in >> word) {
        // Keys such as scope=, cmp= and argc= and the bare flags are not printed by the
        // disassembler as text. They show only in the bytes column, so they are left out of this
        // comparison.
        if (word.find('=') != std::string::npos || word == "index" || word == "instance" ||
            word == "noconf" || word == "breakout")
            continue;
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

// A final newline adds no empty element, so the size of a disassembly's list is its instruction
// count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Declares the name that push.b.v uses in the listing. Both loads of the round trip need it.
const char kBuiltinVar[] = R"("variables": [{"name": "test_var", "kind": -6, "slot": -6}])";

TEST_F(VMGameTest, EveryOpcodeRoundTripsThroughTheDisassembler) {
    verifyCode = false; // one of every opcode, not a program
    Load({{"all", kEveryOpcode}}, {{"all", "all"}}, kBuiltinVar);
    std::string first = Disassembly("all");

    // What was written is what is printed, line for line.
    std::vector<std::string> printed = Lines(first);
    // Holds the raw lines, not their reduced form, because the "; lossy" mark is looked for later
    // and the reduction strips it. Blank lines and labels are skipped, as they produce no
    // instruction.
    std::vector<std::string> written;
    for (const std::string& line : Lines(kEveryOpcode))
        if (!Written(line).empty() && Written(line)[0] != '@') written.push_back(line);
    // Fatal on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(printed.size(), written.size()) << first;
    for (size_t i = 0; i < printed.size(); ++i) {
        if (written[i].find("; lossy") != std::string::npos) continue;
        EXPECT_EQ(Columns(printed[i]), Written(written[i])) << printed[i];
    }

    // The disassembly assembles to the same bytes, which print the same text.
    for (CCode* code : codes)
        delete code;
    // The deleted pointers must leave the list before TearDown runs. The fixture is then reset by
    // hand, so that the second load starts from a fresh state; the framework's own TearDown still
    // follows the test.
    codes.clear();
    TearDown();
    SetUp();
    Load({{"all", first}}, {{"all", "all"}}, kBuiltinVar);
    // The text includes offsets and bytes, so equality here also covers the lossy lines that the
    // loop above skipped, along with their keys and branch displacements.
    EXPECT_EQ(Disassembly("all"), first);
}

TEST(Assembler, ErrorsNameTheEntryAndTheLine) {
    // The last two rows use the disassembler's own line format: its offset must match the place
    // reached in the entry, and its bytes must agree with the mnemonic beside them.
    const std::pair<const char*, const char*> cases[] = {
        {"push.d 1\nfrob.x\n", "bytecode entry e line 2: unknown instruction 'frob.x'"},
        {"push.v x\n", "line 1: a variable operand is written $name$"},
        {"b @nowhere\n", "line 1: no label @nowhere"},
        {"push.s text\n", "a string operand is written in double quotes"},
        {"push.ds \"x\"\n", "debugger strings exist only in the debugger's code fragments"},
        {"ret.v 5\n", "this instruction has no operand"},
        {"00000004 : 0000059c ret.v\n", "the instruction lies at offset 0"},
        {"00000000 : 0000059c exit.v\n", "the bytes are ret.v, not exit.v"},
    };
    for (const auto& [text, message] : cases) {
        qfpack::ByteCode bc;
        // A new ByteCode for each row, so nothing a failed assembly left behind reaches the next
        // one.
        bc.entries.push_back(qfpack::CodeEntry{"e", {}, 0, 0, 0});
        std::string error;
        EXPECT_FALSE(qfpack::Assemble(bc, 0, text, error)) << text;
        // The expected text is a substring, so a row may give just the part it is about; the first
        // row also pins the entry name and the line number, counted from 1.
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(Assembler, LocalsGetSlotsPerEntryAndTheCountsGrow) {
    qfpack::ByteCode bc;
    bc.entries.push_back(qfpack::CodeEntry{"a", {}, 0, 0, 0});
    bc.entries.push_back(qfpack::CodeEntry{"b", {}, 0, 0, 0});
    std::string error;
    ASSERT_TRUE(qfpack::Assemble(bc, 0, "push.l.v $i$\npush.l.v $j$\npush.g.v $g$\n", error))
        << error;
    // The second entry uses j again and pushes h twice without a scope, which counts as an
    // instance variable.
    ASSERT_TRUE(qfpack::Assemble(bc, 1, "push.l.v $j$\npush.v $h$\npush.v $h$\n", error)) << error;
    EXPECT_EQ(bc.entries[0].locals, 2);
    EXPECT_EQ(bc.entries[1].locals, 1);
    // Slots are reused between entries: 2 and 1 locals need 2 slots, not 3.
    EXPECT_EQ(bc.localSlots, 2u);
    EXPECT_EQ(bc.globalCount, 1u);
    EXPECT_EQ(bc.instanceCount, 1u);
    ASSERT_EQ(bc.locals.size(), 2u);
    // Numbering starts anew in each entry: j is the second local of "a" but the first of "b".
    EXPECT_EQ(bc.locals[1].locals[0].second, "j");
    int hRefs = 0;
    for (const qfpack::Variable& v : bc.variables)
        if (v.name == "h") hRefs = static_cast<int>(v.refs.size());
    // One variable record, but one reference for each instruction that names it.
    EXPECT_EQ(hRefs, 2);
    // Three pushes of two words each, the instruction and its variable operand.
    EXPECT_EQ(bc.entries[0].words.size(), 6u);
}

} // namespace
