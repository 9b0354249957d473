// The container, the two passes and their console lines, failures of damaged files, the
// restart loop and the binding of the game code's link tables.
#include "GameDataFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/VM_Exec.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Class.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Main.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

void FillSmall(CompiledGameInfo* info) { *info = SmallGameInfo(); }

// The "Process Chunk" lines the data pass must print for a container, in file order.
std::string ExpectedChunkLines(const std::vector<uint8_t>& bytes) {
    std::string lines;
    size_t position = 8;
    while (position + 8 <= bytes.size()) {
        uint32_t length = ReadU32(bytes, position + 4);
        lines += "Process Chunk: " + std::string(reinterpret_cast<const char*>(&bytes[position]), 4) +
                 "   " + std::to_string(length) + "\n";
        position += 8 + length;
    }
    return lines;
}

std::string ChunkLinesOf(const std::string& console) {
    std::string lines;
    size_t at = 0;
    while ((at = console.find("Process Chunk: ", at)) != std::string::npos) {
        size_t end = console.find('\n', at);
        lines += console.substr(at, end - at + 1);
        at = end;
    }
    return lines;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(qfpack::File_WriteAll(path, bytes, error)) << error;
}

class ContainerTest : public GameDataTest {};

} // namespace

TEST_F(ContainerTest, BuilderGameLoadsWithTheConsoleLinesOfEveryStep) {
    TempDir dir;
    std::vector<uint8_t> bytes = qfpack::Game_Write(SmallGame());
    std::string path = dir.File("small.qfd");
    WriteFile(path, bytes);
    Runner_Options.gameFile = path;
    Runner_SetGameInfoFiller(FillSmall);

    RunnerLoadGame();
    ASSERT_NE(LoadGame_Block, nullptr);
    ASSERT_TRUE(LoadGameHeader(LoadGame_Block, LoadGame_Size));
    ASSERT_TRUE(PrepareGame());

    const std::string& out = console.Main();
    const std::vector<std::string> inOrder = {
        "RunnerLoadGame: " + path + "\n",
        "RunnerLoadGame() - " + path + "\n",
        "Reading File " + path + "\n",
        "Loaded File " + path + "(" + std::to_string(bytes.size()) + ")\n",
        "IFF wad found\n",
        "Get Header Information\n",
        "InitVTLFunctions\n",
        "ID_STRG\n",
        "LoadGameData()\n",
        "initialise everything!\n",
        "Process Chunk: GEN8",
        "PrepareGame()\n",
        "Extension_Prepare() \n",
        "Code_Constant_Prepare() \n",
        "Script_Prepare() \n",
        "TimeLine_Prepare() \n",
        "Object_Prepare() \n",
        "Preparing 2 objects:\n\tObjects 0: oParent\n\tObjects 1: oChild\n",
        "Room_Prepare() \n",
        "Sound_Prepare() \n",
        "InitGraphics() \n",
        "Finished PrepareGame() \n",
        "Run_Start\n",
    };
    size_t at = 0;
    for (const std::string& line : inOrder) {
        size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = found + line.size();
    }
    EXPECT_EQ(ChunkLinesOf(out), ExpectedChunkLines(bytes));
    // A native game has no CODE chunk content: the header pass announces no code table.
    EXPECT_EQ(out.find("Code_Load()"), std::string::npos);
    EXPECT_EQ(Run_Running, 1);
    EXPECT_EQ(Object_Count, 2);
    EXPECT_STREQ(Script_GetName(0), "hello");
}

TEST_F(ContainerTest, UnknownChunkFailsTheLoadButTheWalkGoesOn) {
    qfpack::Game game = SmallGame();
    game.rawChunks.push_back({"ZZZZ", {1, 2, 3, 4}});
    game.chunkOrder.insert(game.chunkOrder.begin() + 2, "ZZZZ"); // after OPTN
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    CompiledGameInfo info = SmallGameInfo();
    info.data = bytes.data();
    info.size = static_cast<uint32_t>(bytes.size());
    LoadGame_Info = &info;
    LoadGame_Block = nullptr;

    block = bytes;
    ASSERT_TRUE(LoadGameHeader(block.data(), static_cast<uint32_t>(block.size())));
    // PrepareGame reads the loader's block: hand it a tracked copy as RunnerLoadGame does.
    LoadGame_Block = static_cast<uint8_t*>(MemoryManager::Alloc(block.size(), __FILE__, __LINE__, false));
    std::memcpy(LoadGame_Block, block.data(), block.size());
    LoadGame_Size = static_cast<uint32_t>(block.size());
    EXPECT_FALSE(PrepareGame());

    const std::string& out = console.Main();
    uint32_t tagWord = 0x5A5A5A5Au;
    std::string unknown = "unknown Chunk ZZZZ:" + std::to_string(static_cast<int32_t>(tagWord)) + "\n";
    size_t at = out.find(unknown);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find("Process Chunk: OBJT", at), std::string::npos) << "the walk stopped";
    EXPECT_NE(out.find("Failed to load the game\n"), std::string::npos);
    EXPECT_EQ(out.find("PrepareGame()\n"), std::string::npos);
    EXPECT_EQ(Run_Running, 0);
}

TEST_F(ContainerTest, EmptyChunkOfAnUnknownTagIsOnlyAnnounced) {
    qfpack::Game game = SmallGame();
    game.rawChunks.push_back({"ZZZZ", {}});
    EXPECT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_NE(console.Main().find("Process Chunk: ZZZZ   0\n"), std::string::npos);
    EXPECT_EQ(console.Main().find("unknown Chunk"), std::string::npos);
}

TEST_F(ContainerTest, HeaderTagsGen7AndGenlGoToTheHeaderReader) {
    for (const char* tag : {"GEN7", "GENL"}) {
        SCOPED_TRACE(tag);
        qfpack::Game game = SmallGame();
        game.header.tag = tag;
        game.header.gameId = 4321;
        EXPECT_TRUE(LoadPasses(qfpack::Game_Write(game)));
        EXPECT_EQ(Game_Header.gameId, 4321);
        EXPECT_STREQ(Game_Header.gameName, "Small");
        Function_FreeAll();
    }
}

TEST_F(ContainerTest, WrongContainerLengthReadsNoChunkAndFailsTheLoad) {
    for (int delta : {-1, 1, 8}) {
        SCOPED_TRACE(delta);
        console.Clear();
        std::vector<uint8_t> bytes = qfpack::Game_Write(SmallGame());
        WriteU32(bytes, 4, ReadU32(bytes, 4) + static_cast<uint32_t>(delta));
        EXPECT_FALSE(LoadPasses(bytes));
        EXPECT_EQ(console.Main().find("Get Header Information"), std::string::npos);
        EXPECT_EQ(console.Main().find("Process Chunk"), std::string::npos);
        EXPECT_EQ(Function_Count(), 0) << "no built-in may be registered";
        EXPECT_EQ(Object_Count, 0);
    }
}

TEST_F(ContainerTest, ChunkRunningPastTheBlockStopsTheWalk) {
    std::vector<uint8_t> bytes = qfpack::Game_Write(SmallGame());
    long objt = FindChunk(bytes, "OBJT");
    ASSERT_GT(objt, 0);
    WriteU32(bytes, objt + 4, 0x7FFFFFF0u);
    EXPECT_FALSE(LoadPasses(bytes));
    EXPECT_EQ(console.Main().find("Process Chunk: OBJT"), std::string::npos);

    // A block that ends inside a chunk header.
    std::vector<uint8_t> cut = qfpack::Game_Write(SmallGame());
    cut.resize(cut.size() + 5, 0);
    WriteU32(cut, 4, static_cast<uint32_t>(cut.size() - 8));
    EXPECT_FALSE(LoadPasses(cut));
}

TEST_F(ContainerTest, OffsetsOutsideTheBlockFailTheLoad) {
    struct Case {
        const char* what;
        const char* chunk;
        size_t at; // byte of the chunk's data to overwrite
        uint32_t value;
    };
    const Case cases[] = {
        {"object entry offset", "OBJT", 4, 0x00FFFFFF},
        {"script entry offset", "SCPT", 4, 0xFFFFFFF0},
        {"string table offset", "STRG", 4, 0x10000000},
        {"header game name", "GEN8", 40, 0x7FFFFFFF},
        {"header display name", "GEN8", 100, 3},
        {"option constant name", "OPTN", 64, 0xFFFF0000},
        {"script count", "SCPT", 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console.Clear();
        std::vector<uint8_t> bytes = qfpack::Game_Write(SmallGame());
        long chunk = FindChunk(bytes, c.chunk);
        ASSERT_GT(chunk, 0);
        WriteU32(bytes, chunk + 8 + c.at, c.value);
        CompiledGameInfo info = SmallGameInfo();
        EXPECT_FALSE(LoadPasses(bytes, &info));
        EXPECT_NE(console.Main().find(std::string("Damaged Chunk ") + c.chunk), std::string::npos)
            << console.Main();
        Function_FreeAll();
    }
}

TEST_F(ContainerTest, AnEventWhoseActionLiesOutsideTheBlockFailsTheLoad) {
    std::vector<uint8_t> bytes = qfpack::Game_Write(SmallGame());
    // The object's first event's action offset: find the word that holds the offset of the
    // action record, i.e. the last word of the first event entry of oParent.
    long objt = FindChunk(bytes, "OBJT");
    uint32_t entry = ReadU32(bytes, objt + 8 + 4);
    uint32_t typeList = ReadU32(bytes, entry + 4 * (8 + 12) + 4); // type 0 list, after physics
    uint32_t event = ReadU32(bytes, typeList + 4);
    ASSERT_EQ(ReadU32(bytes, event), 0u);     // subtype 0
    ASSERT_EQ(ReadU32(bytes, event + 4), 1u); // one action
    WriteU32(bytes, event + 8, static_cast<uint32_t>(bytes.size() - 8));
    CompiledGameInfo info = SmallGameInfo();
    EXPECT_FALSE(LoadPasses(bytes, &info));
}

TEST_F(ContainerTest, RestartLoadsTheSameGameAgainFromTheEmbeddedData) {
    // A byte-code game: its passes patch the block (opcode remap, reference chains).
    qfpack::Game game = SmallGame();
    game.header.version = 14;
    qfpack::CodeEntry entry;
    entry.name = "code0";
    // In the older numbering: a branch to the next instruction (b is 23), push.v speed and
    // pop.v.v speed (push 0, pop 1) in the self scope, then 1 == 2 (push.e twice, the
    // comparison 19) and popz.i (31).
    entry.words = {0x37000001u, 0x4005FFFFu, 0xA0000000u, 0x4155FFFFu, 0xA0000000u,
                   0x000F0001u, 0x000F0002u, 0x13220000u, 0x1F020000u};
    game.bytecode.entries = {entry};
    game.bytecode.variables = {{"speed", -1, 0, {{0, 4}, {0, 12}}}};
    const std::vector<uint8_t> image = qfpack::Game_Write(game);
    const std::vector<uint8_t> pristine = image;

    static std::vector<uint8_t> s_image;
    s_image = image;
    Runner_SetGameInfoFiller([](CompiledGameInfo* info) {
        *info = SmallGameInfo();
        info->data = s_image.data();
        info->size = static_cast<uint32_t>(s_image.size());
    });

    std::vector<uint8_t> firstPass;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        console.Clear();
        Runner_Options.gameFile = "ignored.qfd";
        RunnerLoadGame();
        ASSERT_NE(LoadGame_Block, nullptr);
        EXPECT_NE(LoadGame_Block, s_image.data()) << "the passes must patch a copy";
        ASSERT_TRUE(LoadGameHeader(LoadGame_Block, LoadGame_Size));
        ASSERT_TRUE(LoadGameData()) << console.Main();
        std::vector<uint8_t> patched(LoadGame_Block, LoadGame_Block + LoadGame_Size);
        if (pass == 0) firstPass = patched;
        else EXPECT_EQ(patched, firstPass);
        EXPECT_EQ(s_image, pristine) << "the embedded image must stay as built";
        EXPECT_EQ(Runner_Options.gameFile, std::string(Runner_GetExecutablePath()));
        GameData_Free();
        Object_FreeAll();
        Function_FreeAll();
        Runner_ResetWorkingDirectory();
    }
    // The patching did happen: the remapped comparison (at 28) and the linked variable.
    long code = FindChunk(firstPass, "CODE");
    uint32_t codeEntry = ReadU32(firstPass, code + 8 + 4);
    uint32_t first = ReadU32(firstPass, codeEntry + 8 + 28);
    EXPECT_EQ((first >> 24) & 0x1F, 21u);
    EXPECT_EQ((first >> 8) & 0xFF, 3u);
    EXPECT_NE(firstPass, pristine);
}

TEST_F(ContainerTest, LinkTablesAreBoundByName) {
    std::vector<uint8_t> bytes = qfpack::Game_Write(SmallGame());
    VariableLink hp{"hp", -99};
    VariableLink score{"score", -99};
    VariableLink* variables[] = {&hp, &score, nullptr};
    BuiltinFunctionSlot known{"qf_test_known", -99};
    BuiltinFunctionSlot unknown{"qf_test_no_such_function", -99};
    BuiltinFunctionSlot* builtins[] = {&known, &unknown, nullptr};
    CompiledGameInfo info = SmallGameInfo();
    info.variableLinks = variables;
    info.builtinLinks = builtins;

    block = bytes;
    LoadGame_Info = &info;
    ASSERT_TRUE(LoadGameHeader(block.data(), static_cast<uint32_t>(block.size())));
    int registered = Function_Add("qf_test_known", [](RValue&, CInstance*, CInstance*, int, RValue*) {}, 0, false) - 1;
    ASSERT_TRUE(GameData_ProcessChunks(block.data(), static_cast<uint32_t>(block.size())));

    EXPECT_EQ(known.index, registered);
    EXPECT_LT(unknown.index, 0) << "no callable name";
    EXPECT_EQ(hp.id, Code_Variable_Find("hp"));
    EXPECT_EQ(score.id, Code_Variable_Find("score"));
    EXPECT_GE(hp.id, 100000);
    EXPECT_NE(hp.id, score.id);
}

TEST_F(ContainerTest, GlobalObjectTakesTheLargerCountAndHeadsTheScopeChain) {
    CompiledGameInfo info = SmallGameInfo();
    info.globalCount = 301;
    info.instanceCount = 1108;
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(SmallGame()), &info));
    ASSERT_NE(Global_Object, nullptr);
    EXPECT_EQ(Global_Object->slotCount, 1108);
    EXPECT_EQ(Global_Object->slots[1107].Kind(), VALUE_UNSET);
    EXPECT_EQ(Global_Object->outerScope, nullptr);
    EXPECT_EQ(VM_ScopeHead, Global_Object);
    EXPECT_EQ(QFObjectBase_InstanceSlotCount(), 1108);
}

TEST_F(ContainerTest, DescriptorWithoutCountsKeepsTheCountsOfTheVariableChunk) {
    qfpack::Game game = SmallGame();
    qfpack::CodeEntry entry;
    entry.name = "code0";
    entry.words = {0, 0};
    game.bytecode.entries = {entry};
    game.bytecode.globalCount = 5;
    game.bytecode.instanceCount = 9;
    CompiledGameInfo info = SmallGameInfo();
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game), &info));
    EXPECT_EQ(Variable_GlobalCount, 5);
    EXPECT_EQ(Variable_InstanceCount, 9);
    EXPECT_EQ(Global_Object->slotCount, 9);
}

TEST_F(ContainerTest, MissingGameEndsTheProcessWithItsMessage) {
    ChildResult noFile = RunInChild([&] {
        console.Release();
        Runner_Options.gameFile = "/nonexistent-folder/missing.qfd";
        RunnerLoadGame();
    });
    EXPECT_EQ(noFile.exitCode, 1);
    EXPECT_NE(noFile.output.find("FAILED to load File /nonexistent-folder/missing.qfd\n"),
              std::string::npos);
    EXPECT_NE(noFile.output.find("Unable to find game!!: /nonexistent-folder/missing.qfd"),
              std::string::npos)
        << noFile.output;

    ChildResult noName = RunInChild([&] {
        console.Release();
        RunnerLoadGame();
    });
    EXPECT_EQ(noName.exitCode, 1);
}

TEST_F(ContainerTest, MissingGameOfAGameThatReturnsEndsOnlyTheGame) {
    Runner_ReturnToGame = true;
    Runner_Options.gameFile = "/nonexistent-folder/missing.qfd";
    RunnerLoadGame();
    EXPECT_EQ(LoadGame_Block, nullptr);
    EXPECT_EQ(New_Room, -100);
}
