// The header chunk by format version, and the byte-code chunks CODE, VARI, FUNC with their
// reference chains, and the texture-page binding of TXTR.
#include "GameDataFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Extension/Extension_DLL.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Linux/Linux_CommandLine.h"
#include "Runner/Runner_GameData.h"
#include "support/ChildProcess.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class HeaderTest : public GameDataTest {};

// The values differ from what version 7 is expected to report (800 x 480, flags 2), so a field
// that was read can be told from a default. The order 2, 0, 1 likewise cannot be mistaken for the
// plain order of the rooms.
qfpack::Game ThreeRoomGame(int version) {
    qfpack::Game game = SmallGame();
    game.header.version = static_cast<uint8_t>(version);
    game.header.windowWidth = 320;
    game.header.windowHeight = 240;
    game.header.infoFlags = 0x60;
    game.header.displayName = "Shown Name";
    game.header.optionMask = 4;
    game.header.steamAppId = 4242;
    // Rooms two and three are full copies of the first, its instance included; only their names
    // are changed.
    game.rooms.resize(3, game.rooms[0]);
    game.rooms[1].name = "rmTwo";
    game.rooms[2].name = "rmThree";
    game.header.roomOrder = {2, 0, 1};
    return game;
}

// Where each version keeps the room order's count in the header.
struct VersionCase {
    int version;
    // Counted from the chunk's data, that is, after its 8-byte tag and length.
    uint32_t roomOrderAt;
};
// The offset grows as versions add fields in front of the count. The steps to version 10 (4
// bytes), 12 (8 bytes) and 13 (4 bytes) fall where the test below first expects the display name,
// the option mask and the Steam id.
const VersionCase kVersions[] = {
    {7, 36}, {8, 100}, {9, 100}, {10, 104}, {11, 112}, {12, 120}, {13, 124}, {14, 128}, {15, 128},
};

// The operand word of the instruction at byte `offset` of byte-code entry `entry`.
uint32_t OperandWord(const std::vector<uint8_t>& block, int version, int entry, uint32_t offset) {
    // The chunk's data is a count followed by one absolute offset per entry, hence the 8 + 4 + 4 *
    // entry.
    long code = FindChunk(block, "CODE");
    uint32_t at = ReadU32(block, code + 8 + 4 + 4 * entry);
    // From version 15 the code lies elsewhere, and the word at `at + 12` gives its distance from
    // that word itself. Unsigned wrap-around handles a backward distance: with `at` 1000 and the
    // word 0xFFFFFE0C (-500), the code starts at 512. Older versions keep the code right behind an
    // 8-byte entry header.
    uint32_t start = version >= 15 ? at + 12 + ReadU32(block, at + 12) : at + 8;
    // The added 4 skips the instruction word in front of the operand.
    return ReadU32(block, start + offset + 4);
}

// Cancels the 4 that OperandWord adds. For offset 0 the subtraction wraps to 0xFFFFFFFC and the
// later addition wraps it back, so the first instruction is reached too.
uint32_t InstructionWord(const std::vector<uint8_t>& block, int version, int entry, uint32_t offset) {
    return OperandWord(block, version, entry, offset - 4);
}

} // namespace

TEST_F(HeaderTest, VersionsSelectTheHeaderLayout) {
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.version);
        std::vector<uint8_t> bytes = qfpack::Game_Write(ThreeRoomGame(c.version));
        long gen8 = FindChunk(bytes, "GEN8");
        // Checks the written file before the loader sees it, so that a wrong offset in kVersions
        // is not taken for a loader failure.
        ASSERT_EQ(ReadU32(bytes, gen8 + 8 + c.roomOrderAt), 3u) << "room order count in the file";
        CompiledGameInfo info = SmallGameInfo();
        ASSERT_TRUE(LoadPasses(bytes, &info)) << console.Main();

        const GameHeader& h = Game_Header;
        EXPECT_EQ(h.version, c.version);
        // Must hold before the order is indexed, which is why it is an assertion that stops the
        // test.
        ASSERT_EQ(Room_OrderCount, 3);
        EXPECT_EQ(Room_Order[0], 2);
        EXPECT_EQ(Room_Order[1], 0);
        EXPECT_EQ(Room_Order[2], 1);
        if (c.version >= 8) {
            EXPECT_EQ(h.windowWidth, 320);
            EXPECT_EQ(h.windowHeight, 240);
            EXPECT_EQ(h.infoFlags, 0x60u);
            EXPECT_EQ(h.drawWindowWidth, 320);
        } else {
            EXPECT_EQ(h.windowWidth, 800);
            EXPECT_EQ(h.windowHeight, 480);
            EXPECT_EQ(h.infoFlags, 2u);
        }
        if (c.version >= 10) { EXPECT_STREQ(h.displayName, "Shown Name"); }
        else EXPECT_EQ(h.displayName, nullptr);
        EXPECT_EQ(h.optionMask, c.version >= 12 ? 4ull : ~0ull);
        EXPECT_EQ(h.steamAppId, c.version >= 13 ? 4242u : 0u);
        EXPECT_EQ(h.byteCodeFormat, c.version >= 15);
        EXPECT_EQ(h.compatibilityLevel, 800);
        // `info` ends with this round and `block` is refilled in the next, so the loaded game has
        // to go first.
        Unload();
    }
}

TEST_F(HeaderTest, IdentityAndCountersComeFromTheHeader) {
    qfpack::Game game = SmallGame();
    game.header.flagByte = 0; // a debug build
    game.header.configName = "Release";
    game.header.identifier = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    CompiledGameInfo info = SmallGameInfo();
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game), &info));
    const GameHeader& h = Game_Header;
    EXPECT_EQ(h.flagByte & 1, 0);
    EXPECT_STREQ(h.configName, "Release");
    EXPECT_STREQ(h.gameName, "Small");
    EXPECT_STREQ(h.fileName, "small");
    EXPECT_EQ(h.gameId, 77);
    EXPECT_EQ(h.identifier[15], 16);
    EXPECT_EQ(h.lastInstanceId, 100005);
    // The only room instance has the id 100001, so 100005 shows that the counter is taken from the
    // header and not from the highest id in use.
    EXPECT_EQ(Room_InstanceIdCounter, 100005);
    EXPECT_EQ(Room_TileIdCounter, 10000009);
}

TEST_F(HeaderTest, ExternalCallsAreOffByInfoFlagOrCommandLine) {
    struct Case {
        uint32_t infoFlags;
        const char* commandLine;
        bool off;
    };
    // Either the flag 0x1000 or the switch is enough on its own; the first case shows that calls
    // stay on without both.
    const Case cases[] = {{0, "", false}, {0x1000, "", true}, {0, "-steam", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        qfpack::Game game = SmallGame();
        game.header.infoFlags = c.infoFlags;
        // Has to come before the load, which works out Externals_Disabled.
        Runner_ParseCommandLine(c.commandLine);
        ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
        EXPECT_EQ(Externals_Disabled, c.off);
        // SetUp and TearDown clean up only around the whole test, so the function registry is
        // emptied by hand between the loads.
        Function_FreeAll();
    }
}

TEST_F(HeaderTest, ScriptObjectModelFollowsInfoFlag8000) {
    qfpack::Game game = SmallGame();
    game.header.infoFlags = 0x8000;
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_TRUE(Object_ModelOn);
    Function_FreeAll();
    // The second load shows that the flag also switches the model off again, not just on.
    game.header.infoFlags = 0;
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_FALSE(Object_ModelOn);
}

TEST_F(HeaderTest, CodeAndStringTablesAreRemembered) {
    qfpack::Game game = SmallGame();
    qfpack::CodeEntry a{"first", {0, 0}, 2, 1, 0};
    qfpack::CodeEntry b{"second", {0}, 0, 0, 0};
    game.bytecode.entries = {a, b};
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_NE(console.Main().find("Code_Load()\n"), std::string::npos);
    EXPECT_TRUE(GameData_HasCodeChunk);
    ASSERT_EQ(GameData_CodeCount, 2);
    // List entries are offsets from GameData_Base. The first word of a code entry is in turn the
    // offset of its name's text.
    uint32_t entry = GameData_ListEntry(GameDataList{2, GameData_CodeTable}, 1);
    EXPECT_STREQ(GameData_Text(GameData_U32(GameData_Base + entry)), "second");
    // Without this, an empty table would let the loop below pass without checking anything.
    ASSERT_GT(VM_StringCount, 0);
    // Every string table entry points at a length word followed by its text.
    for (int32_t i = 0; i < VM_StringCount; ++i) {
        uint32_t at = GameData_U32(VM_StringTable + 4 * i);
        const char* text = GameData_Text(at + 4);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::strlen(text), GameData_U32(GameData_Base + at));
    }
}

// Covers the rewriting of version 14 code. The old comparison opcodes 17 to 22 share the new
// opcode 21, and which comparison is meant moves to bits 8-15 as the old opcode less 16. For
// example, 0x33F000AB (opcode 19) becomes 0x35F003AB (opcode 21, comparison 3).
TEST_F(HeaderTest, OldFormatOpcodesAreRemappedInPlace) {
    struct Case {
        uint32_t oldOpcode;
        uint32_t newOpcode;
        int comparison; // bits 8-15 after remapping, -1: unchanged
    };
    const Case cases[] = {{0, 0, -1},   {1, 5, -1},   {2, 6, -1},   {16, 20, -1}, {17, 21, 1},
                          {19, 21, 3},  {22, 21, 6},  {23, 22, -1}, {30, 29, -1}, {31, 31, -1}};
    qfpack::Game game = SmallGame();
    game.header.version = 14;
    qfpack::CodeEntry entry;
    entry.name = "remap";
    for (const Case& c : cases) entry.words.push_back(0x20000000u | c.oldOpcode << 24 | 0x00F000ABu);
    // An instruction with an 8-byte operand whose words look like opcodes: skipped whole.
    entry.words.push_back(0x40000000u | 3u << 24);
    entry.words.push_back(19u << 24);
    entry.words.push_back(19u << 24);
    game.bytecode.entries = {entry};
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game))) << console.Main();

    // Each case is a single word without an operand, so case i sits at byte 4 * i.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].oldOpcode);
        uint32_t word = InstructionWord(block, 14, 0, static_cast<uint32_t>(4 * i));
        EXPECT_EQ((word >> 24) & 0x1F, cases[i].newOpcode);
        EXPECT_EQ(word & 0xE0000000u, 0x20000000u) << "bits 29-31 stay";
        EXPECT_EQ(word & 0x00FF00FFu, 0x00F000ABu) << "bits 0-7 and 16-23 stay";
        uint32_t comparison = (word >> 8) & 0xFF;
        EXPECT_EQ(comparison, cases[i].comparison < 0 ? 0u : static_cast<uint32_t>(cases[i].comparison));
    }
    size_t n = std::size(cases);
    EXPECT_EQ((InstructionWord(block, 14, 0, static_cast<uint32_t>(4 * n)) >> 24) & 0x1F, 7u);
    // Had the walk stepped into the operand, 0x13000000 would have been taken for opcode 19 and
    // become 0x15000300.
    EXPECT_EQ(InstructionWord(block, 14, 0, static_cast<uint32_t>(4 * n + 4)), 19u << 24);
    EXPECT_EQ(InstructionWord(block, 14, 0, static_cast<uint32_t>(4 * n + 8)), 19u << 24);
}

TEST_F(HeaderTest, NewFormatCodeIsLeftAsItIs) {
    qfpack::Game game = SmallGame();
    // Both words hold opcodes that the old format would have rewritten, 19 to 21 and 1 to 5, so an
    // unwanted remapping would show. The version is not set here; the reads below rely on the
    // builder writing the version 15 layout.
    qfpack::CodeEntry entry{"new", {19u << 24, 1u << 24}, 0, 0, 0};
    game.bytecode.entries = {entry};
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_EQ(InstructionWord(block, 15, 0, 0), 19u << 24);
    EXPECT_EQ(InstructionWord(block, 15, 0, 4), 1u << 24);
}

TEST_F(HeaderTest, InstructionRunningPastItsCodeFailsTheLoad) {
    qfpack::Game game = SmallGame();
    game.header.version = 14;
    // The second instruction starts at byte 4 and needs 4 + 8 bytes, so it would end at 16, while
    // the code is only 8 bytes long.
    qfpack::CodeEntry entry{"cut", {0, 0x40000000u}, 0, 0, 0}; // an 8-byte operand is missing
    game.bytecode.entries = {entry};
    EXPECT_FALSE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_NE(console.Main().find("Damaged Chunk CODE"), std::string::npos);
}

TEST_F(HeaderTest, NewFormatVariablesNameTheirSlotsAndPatchTheirReferences) {
    qfpack::Game game = SmallGame();
    qfpack::CodeEntry entry;
    entry.name = "vars";
    // Four instructions with operands; the operand words carry type bits in 28-31.
    for (int i = 0; i < 4; ++i) {
        // Instruction and operand take 8 bytes together, which puts the four instructions at
        // offsets 0, 8, 16 and 24, the offsets used in the references below.
        entry.words.push_back(0x40050000u | 7u << 24);
        entry.words.push_back(0xA0000000u);
    }
    game.bytecode.entries = {entry};
    game.bytecode.globalCount = 5;
    game.bytecode.instanceCount = 0; // taken as 2
    game.bytecode.localSlots = 3;
    // "score" referenced by instructions 3, 0 and 2 (a backward step in the chain).
    game.bytecode.variables = {{"score", -1, 1, {{0, 24}, {0, 0}, {0, 16}}},
                               {"lives", -5, 4, {{0, 8}}}};
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game))) << console.Main();

    EXPECT_NE(console.Main().find("VARI_Load()\ngot 5 global variables\ngot 2 instance variables\n"
                                  "got 3 local variables\n"),
              std::string::npos)
        << console.Main();
    EXPECT_EQ(Variable_InstanceCount, 2);
    // Before the load the low bits of each operand link the chain; afterwards they hold 100000
    // plus the variable's slot. Slot 1 of "score" turns 0xA0000000 into 0xA00186A1, with the type
    // bits kept. All three places are checked, since a chain followed only forwards would miss
    // some.
    for (uint32_t offset : {24u, 0u, 16u}) EXPECT_EQ(OperandWord(block, 15, 0, offset), 0xA0000000u | 100001u);
    EXPECT_EQ(OperandWord(block, 15, 0, 8), 0xA0000000u | 100004u);
    EXPECT_NE(GameData_VariChunk, nullptr);
}

// Before version 15 the record's numbers do not decide the id. The loader goes by the name, so the
// test asks Code_Variable_Find for the ids after the load instead of expecting fixed ones.
TEST_F(HeaderTest, OldFormatVariablesTakeTheirIdsByName) {
    qfpack::Game game = SmallGame();
    game.header.version = 14;
    qfpack::CodeEntry entry;
    entry.name = "vars";
    for (int i = 0; i < 3; ++i) {
        entry.words.push_back(0x40050000u | 7u << 24);
        entry.words.push_back(0xE0000000u);
    }
    game.bytecode.entries = {entry};
    game.bytecode.variables = {{"hp", 0, 0, {{0, 16}, {0, 0}}}, {"mp", 0, 0, {{0, 8}}}};
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    // The 29-bit link from 16 back to 0 (-16) sets bit 28, which patching keeps.
    uint32_t linked = OperandWord(bytes, 14, 0, 16);
    // In 29 bits -16 is 0x1FFFFFF0, and together with the top bits the word reads 0xFFFFFFF0.
    ASSERT_EQ(linked, 0xE0000000u | 0x1FFFFFF0u);
    ASSERT_TRUE(LoadPasses(bytes)) << console.Main();
    uint32_t hp = static_cast<uint32_t>(Code_Variable_Find("hp"));
    uint32_t mp = static_cast<uint32_t>(Code_Variable_Find("mp"));
    // Bits 28-31 survive the patching, so this operand keeps the bit its link had set and starts
    // with F, while the two others start with E.
    EXPECT_EQ(OperandWord(block, 14, 0, 16), 0xF0000000u | hp);
    EXPECT_EQ(OperandWord(block, 14, 0, 0), 0xE0000000u | hp);
    EXPECT_EQ(OperandWord(block, 14, 0, 8), 0xE0000000u | mp);
}

// SetUp leaves Runner_ReturnToGame false, and then a name that cannot be resolved exits with code
// 1. The load therefore runs in a child process, which the test program outlives.
TEST_F(HeaderTest, UnknownBuiltInVariableEndsTheProcess) {
    qfpack::Game game = SmallGame();
    qfpack::CodeEntry entry{"vars", {0x40050000u, 0}, 0, 0, 0};
    game.bytecode.entries = {entry};
    game.bytecode.variables = {{"no_such_builtin", -1, -6, {{0, 0}}}};
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    ChildResult child = RunInChild([&] {
        // Text captured in the child would be lost with it; the real consoles carry it into
        // `child.output`.
        console.Release();
        LoadPasses(bytes);
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_NE(child.output.find("Error on load\nUnable to find variable no_such_builtin\n"),
              std::string::npos)
        << child.output;
}

TEST_F(HeaderTest, UnknownNameOfAReturningGameEndsTheGameAndStillPatches) {
    qfpack::Game game = SmallGame();
    qfpack::CodeEntry entry{"vars", {0x40050000u, 0x10000000u}, 0, 0, 0};
    game.bytecode.entries = {entry};
    game.bytecode.variables = {{"no_such_builtin", -1, -6, {{0, 0}}}};
    // This flag is what separates the case from the one above: the load asks for the end of the
    // game through New_Room and returns. ResetLoader puts both back.
    Runner_ReturnToGame = true;
    LoadPasses(qfpack::Game_Write(game));
    EXPECT_EQ(New_Room, -100);
    EXPECT_NE(console.Debug().find("Unable to find variable no_such_builtin"), std::string::npos);
    // The low 28 bits of -1 are 0x0FFFFFFF, and the operand's own bit 28 stays on top of them.
    EXPECT_EQ(OperandWord(block, 15, 0, 0), 0x1FFFFFFFu) << "patched with the id -1";
}

TEST_F(HeaderTest, FunctionReferencesArePatchedWithTheFunctionIndex) {
    for (int version : {14, 15}) {
        SCOPED_TRACE(version);
        qfpack::Game game = SmallGame();
        game.header.version = static_cast<uint8_t>(version);
        qfpack::CodeEntry entry;
        entry.name = "calls";
        for (int i = 0; i < 3; ++i) {
            entry.words.push_back(0x40020000u | 9u << 24);
            entry.words.push_back(0xFFFFFFFFu);
        }
        game.bytecode.entries = {entry};
        game.bytecode.functions = {{"qf_test_call", {{0, 8}, {0, 0}, {0, 16}}}};
        game.bytecode.locals = {{"calls", {{0, "i"}, {1, "j"}}}};
        std::vector<uint8_t> bytes = qfpack::Game_Write(game);

        // Does the work of LoadPasses by hand, because the function is registered between the two
        // passes. It must be known before the data pass, which resolves the names in FUNC.
        block = bytes;
        LoadGame_Info = nullptr;
        ASSERT_TRUE(LoadGameHeader(block.data(), static_cast<uint32_t>(block.size())));
        // Function_Add returns one more than the index that ends up in the operands.
        int index = Function_Add("qf_test_call", [](RValue&, CInstance*, CInstance*, int, RValue*) {}, 1, false) - 1;
        ASSERT_TRUE(GameData_ProcessChunks(block.data(), static_cast<uint32_t>(block.size())))
            << console.Main();
        // The whole word becomes the index; no top bits are kept, unlike in variable operands.
        for (uint32_t offset : {8u, 0u, 16u})
            EXPECT_EQ(OperandWord(block, version, 0, offset), static_cast<uint32_t>(index));
        // Also empties the registry, so the next version can register the same name afresh.
        Unload();
    }
}

TEST_F(HeaderTest, UnknownFunctionEndsTheProcess) {
    qfpack::Game game = SmallGame();
    qfpack::CodeEntry entry{"calls", {0x40020000u, 0}, 0, 0, 0};
    game.bytecode.entries = {entry};
    // This name is not passed to Function_Add, so the lookup in the data pass fails and ends the
    // child.
    game.bytecode.functions = {{"qf_test_missing_function", {{0, 0}}}};
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    ChildResult child = RunInChild([&] {
        console.Release();
        LoadPasses(bytes);
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_NE(child.output.find("Error on load\nUnable to find function qf_test_missing_function\n"),
              std::string::npos)
        << child.output;
}

TEST_F(HeaderTest, ReferenceChainLeavingTheBlockFailsTheLoad) {
    qfpack::Game game = SmallGame();
    qfpack::CodeEntry entry{"vars", {0x40050000u, 0, 0x40050000u, 0}, 0, 0, 0};
    game.bytecode.entries = {entry};
    // Two references are needed: with a single one there would be no link to follow.
    game.bytecode.variables = {{"far", -1, 0, {{0, 0}, {0, 8}}}};
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    // Point the first link far beyond the block.
    long code = FindChunk(bytes, "CODE");
    // The same steps as in OperandWord for version 15, but applied to the file before it is
    // loaded; `start + 4` is the first instruction's operand.
    uint32_t at = ReadU32(bytes, code + 8 + 4);
    uint32_t start = at + 12 + ReadU32(bytes, at + 12);
    // The value leaves the type bits 28-31 clear and is a forward step of 134217712 bytes, far
    // more than this small file holds.
    WriteU32(bytes, start + 4, 0x07FFFFF0u);
    EXPECT_FALSE(LoadPasses(bytes));
    EXPECT_NE(console.Main().find("Damaged Chunk VARI"), std::string::npos);
}

TEST_F(HeaderTest, LocalsRecordOutsideTheBlockFailsTheLoad) {
    qfpack::Game game = SmallGame();
    qfpack::CodeEntry entry{"calls", {0, 0}, 0, 0, 0};
    game.bytecode.entries = {entry};
    game.bytecode.locals = {{"calls", {{0, "i"}}}};
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    long func = FindChunk(bytes, "FUNC");
    // count 0, then the locals record: {1 block, {1 local, name}, {word, name}}.
    WriteU32(bytes, func + 8 + 4 + 4 + 4 + 4 + 4, 0x7FFFFFF0u); // the local's name
    EXPECT_FALSE(LoadPasses(bytes));
    EXPECT_NE(console.Main().find("Damaged Chunk FUNC"), std::string::npos);
}

TEST_F(HeaderTest, TexturePagesAreBoundToTheTexturesOfTheirPages) {
    // TPAG with three entries (pages 0, 5 and -1) and TXTR with one page; the chunk
    // contents are hand-made, their offsets fixed once their place is known.
    qfpack::Game game = SmallGame();
    // A count, three offsets and three entries of 22 bytes, so the entries begin at byte 16.
    std::vector<uint8_t> tpag(4 + 3 * 4 + 3 * 22, 0);
    // A count, one offset, a page record of two words at byte 8 and four bytes of image data at
    // byte 16.
    std::vector<uint8_t> txtr(4 + 4 + 8 + 4, 0);
    game.rawChunks = {{"TPAG", tpag}, {"TXTR", txtr}};
    // The offsets inside both chunks count from the start of the file, so they can be filled in
    // only after the writer has placed the chunks.
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    long tp = FindChunk(bytes, "TPAG") + 8;
    long tx = FindChunk(bytes, "TXTR") + 8;
    WriteU32(bytes, tp, 3);
    const int16_t pages[] = {0, 5, -1};
    for (int i = 0; i < 3; ++i) {
        uint32_t entry = static_cast<uint32_t>(tp + 16 + 22 * i);
        WriteU32(bytes, tp + 4 + 4 * i, entry);
        // The page number is a signed 16-bit value at byte 20 of the entry, low byte first; -1 is
        // stored as FF FF.
        bytes[entry + 20] = static_cast<uint8_t>(pages[i]);
        bytes[entry + 21] = static_cast<uint8_t>(static_cast<uint16_t>(pages[i]) >> 8);
    }
    WriteU32(bytes, tx, 1);
    WriteU32(bytes, tx + 4, static_cast<uint32_t>(tx + 8));
    WriteU32(bytes, tx + 8, 1);                               // flags
    WriteU32(bytes, tx + 12, static_cast<uint32_t>(tx + 16)); // image data

    TextureTable_Shutdown(); // the page's texture is then the table's first
    ASSERT_TRUE(LoadPasses(bytes)) << console.Main();
    // Reads the same page field back from the loaded copy, where the loader puts the texture's id
    // in place of the page number.
    auto field = [&](int i) {
        size_t at = static_cast<size_t>(tp + 16 + 22 * i + 20);
        return static_cast<int16_t>(block[at] | block[at + 1] << 8);
    };
    // The page's four zero bytes are no image: its texture is made without pixels (and
    // without a device), but it is the page's texture all the same.
    EXPECT_EQ(TextureTable_Count(), 1);
    // Page 0 and texture 0 look alike in this field, so the checks on the table and on `textureId`
    // are what prove the binding.
    EXPECT_EQ(field(0), 0);
    EXPECT_TRUE(Texture_Exists(0));
    ASSERT_EQ(GameData_TPageList.count, 3u);
    EXPECT_EQ(GameData_TPageList.entries[0]->textureId, 0);
    EXPECT_EQ(field(1), 5) << "a page outside the TXTR entries keeps its value";
    EXPECT_EQ(field(2), -1);
    size_t what = console.Main().find("what!!!!\n");
    ASSERT_NE(what, std::string::npos);
    // Pages 5 and -1 are both bad. Searching on from just behind the first match makes sure that a
    // second line was printed.
    EXPECT_NE(console.Main().find("what!!!!\n", what + 1), std::string::npos) << "one line per bad page";
    // ResetLoader does not empty the texture table, so the test removes its texture itself.
    TextureTable_Shutdown();
}
