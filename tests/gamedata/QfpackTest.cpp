// The builder: manifests, the container it writes, the command line, and the program's
// embedded game data built from game/data/.
#include "GameDataFixture.h"

#include "Object/Object_Class.h"
#include "Option/Option_Main.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Main.h"
#include "Variable/Variable_BuiltIn.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Follows a manifest through the builder: Manifest_Parse turns JSON into a Game with names
// resolved to indices, and Game_Write turns that into container bytes. The tests look at the
// result at different depths, from the parsed fields and the raw chunks to the runner's globals
// after LoadPasses and the file the command-line tool writes. The last test compares the data
// embedded in the program with a fresh build of the game's manifest, then prepares that game for
// running. Since the loading tests read global state, they must load before they look at it.
class QfpackTest : public GameDataTest {};

// Laid out so that a wrong lookup shows: the room order reverses the room list, a null script
// moves "go" to index 1, and the collision event names an object where an index is stored. The
// instances carry no ids, which leaves the numbering to the parser.
const char kManifest[] = R"json({
  "header": {
    "version": 15, "name": "Demo", "display_name": "Demo Game", "game_id": 9,
    "window_width": 400, "window_height": 300, "info_flags": [12, 13],
    "last_instance_id": 200000, "room_order": ["rmB", "rmA"]
  },
  "options": { "flags": [2, 4], "window_colour": "0x00FF00",
               "constants": [["VersionMajor", "2"], ["VersionMinor", "3"]] },
  "code": ["vtl_Object_oBase_Create_0", "vtl_Object_oKid_Collision_oBase", "vtl_Room_rmA_Create",
           "vtl_Script_go"],
  "scripts": [ null, { "name": "go", "code": "vtl_Script_go" } ],
  "objects": [
    { "name": "oBase", "depth": 5, "events": [ { "type": "create", "code": "vtl_Object_oBase_Create_0" } ] },
    { "name": "oKid", "parent": "oBase", "sprite": 3, "solid": true,
      "events": [ { "type": "collision", "subtype": "oBase", "code": "vtl_Object_oKid_Collision_oBase" } ] }
  ],
  "rooms": [
    { "name": "rmA", "creation_code": "vtl_Room_rmA_Create", "speed": 60,
      "instances": [ { "object": "oKid", "x": 8 }, { "object": "oBase" } ] },
    { "name": "rmB", "views_enabled": true, "views": [ { "enabled": true, "follow": "oKid" } ] }
  ]
})json";

void WriteSource(const std::string& path, const std::string& text) {
    // Binary mode keeps the text byte for byte, and the temporary stream closes before the
    // function returns, so a command started next sees the whole file.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::string text = ReadFileText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

TEST_F(QfpackTest, ManifestNamesResolveToIndices) {
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(kManifest, game, error)) << error;
    // The list holds bit numbers, not values: bits 12 and 13 give 0x1000 | 0x2000 = 0x3000.
    EXPECT_EQ(game.header.infoFlags, 0x3000u);
    // The order is stored as room indices: rmB is room 1 and rmA is room 0.
    EXPECT_EQ(game.header.roomOrder, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(game.options.windowColour, 0x00FF00u);
    EXPECT_TRUE(game.scripts[0].empty);
    // Code names become positions in the "code" list, where vtl_Script_go is the fourth and so has
    // index 3.
    EXPECT_EQ(game.scripts[1].codeIndex, 3);
    EXPECT_EQ(game.objects[1].parent, 0);
    EXPECT_EQ(game.objects[1].events[0].type, 4);
    // For a collision the subtype is the index of the other object, here oBase at 0.
    EXPECT_EQ(game.objects[1].events[0].subtype, 0);
    EXPECT_EQ(game.objects[1].events[0].codeIndex, 1);
    EXPECT_EQ(game.rooms[0].creationCode, 2);
    // Instances without an id are numbered on from last_instance_id: 200000 gives 200001 and
    // 200002.
    EXPECT_EQ(game.rooms[0].instances[0].id, 200001);
    EXPECT_EQ(game.rooms[0].instances[1].id, 200002);
    // A given value is kept as it is, even though the instances numbered from it end up higher.
    EXPECT_EQ(game.header.lastInstanceId, 200000) << "given in the manifest";
    EXPECT_EQ(game.rooms[1].views[0].follow, 1);
    // "views_enabled" is stored as the lowest bit of the room's flags.
    EXPECT_EQ(game.rooms[1].flags & 1u, 1u);
}

TEST_F(QfpackTest, LastInstanceIdDefaultsToTheHighestIdUsed) {
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(R"({"objects":[{"name":"o"}],
        "rooms":[{"name":"r","instances":[{"object":"o","id":100050},{"object":"o"}]}]})",
                                       game, error))
        << error;
    // An instance without an id takes the next number after the highest one so far, 100050 + 1, so
    // it can't collide with the id given by hand.
    EXPECT_EQ(game.rooms[0].instances[1].id, 100051);
    EXPECT_EQ(game.header.lastInstanceId, 100051);
    // Without a "room_order" the rooms run in the order they are listed.
    EXPECT_EQ(game.header.roomOrder, std::vector<int32_t>{0});
}

TEST_F(QfpackTest, ManifestErrorsSayWhere) {
    // The messages are matched as fragments, so wording around them may change, but the path to
    // the faulty value, such as objects[0].events[0].code, is part of what is checked.
    const struct {
        const char* manifest;
        const char* message;
    } cases[] = {
        {"{", "manifest:"},
        {"[1]", "not a JSON object"},
        {R"({"objects":[{"name":"a","events":[{"type":"create","code":7.5}]}]})",
         "objects[0].events[0].code: expected an integer, not 7.5"},
        {R"({"objects":[{"name":"a","parent":"b"}]})", "objects[0].parent: unknown object 'b'"},
        {R"({"objects":[{"name":"a","events":[{"type":"dance"}]}]})", "unknown event type 'dance'"},
        {R"({"code":["x","x"]})", "listed twice"},
        {R"({"header":{"room_order":["nowhere"]}})", "unknown room 'nowhere'"},
        {R"({"raw_chunks":[{"tag":"TOOLONG"}]})", "four letters"},
        {R"({"header":{"identifier":"12"}})", "32 hexadecimal digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest);
        // A new game and error text per case, so that nothing left by one case can satisfy the
        // next.
        qfpack::Game game;
        std::string error;
        EXPECT_FALSE(qfpack::Manifest_Parse(c.manifest, game, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(QfpackTest, ContainerHoldsTheChunksInOrderWithEveryTextInTheStringTable) {
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(kManifest, game, error)) << error;
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    ASSERT_EQ(std::memcmp(bytes.data(), "FORM", 4), 0);
    // The outer size leaves out the 8 bytes of its own mark and size word.
    EXPECT_EQ(ReadU32(bytes, 4), bytes.size() - 8);
    std::vector<std::string> tags;
    // Starts behind the outer header and goes from chunk to chunk by their sizes: a chunk at 8
    // with 20 bytes of body puts the next at 36.
    size_t position = 8;
    while (position < bytes.size()) {
        tags.emplace_back(reinterpret_cast<const char*>(&bytes[position]), 4);
        // Bodies padded to a multiple of 4 keep the following chunks aligned.
        EXPECT_EQ(ReadU32(bytes, position + 4) % 4, 0u) << tags.back();
        position += 8 + ReadU32(bytes, position + 4);
    }
    // A wrong size could also carry the walk past the end and finish the loop, so landing exactly
    // on the end is checked separately.
    EXPECT_EQ(position, bytes.size());
    EXPECT_EQ(tags, qfpack::Game::DefaultChunkOrder());
    // The native game's byte-code chunks and DAFL are empty.
    for (const char* tag : {"CODE", "VARI", "FUNC", "DAFL"})
        EXPECT_EQ(ReadU32(bytes, FindChunk(bytes, tag) + 4), 0u) << tag;

    // Every text: a length word, the bytes, a NUL; the header's name is one of them.
    long strg = FindChunk(bytes, "STRG") + 8;
    uint32_t count = ReadU32(bytes, strg);
    bool foundName = false;
    for (uint32_t i = 0; i < count; ++i) {
        // The table's offsets lead to the length word; the characters begin 4 bytes further on.
        uint32_t at = ReadU32(bytes, strg + 4 + 4 * i);
        uint32_t length = ReadU32(bytes, at);
        // Stops the test before the NUL and the characters are read outside the container.
        ASSERT_LT(at + 4 + length, bytes.size());
        EXPECT_EQ(bytes[at + 4 + length], 0);
        if (std::string(reinterpret_cast<const char*>(&bytes[at + 4]), length) == "Demo") {
            foundName = true;
            // The name's offset is 40 bytes into the header's body, after the 8 bytes of chunk
            // header. It points at the characters, at + 4, and not at the length word.
            EXPECT_EQ(ReadU32(bytes, FindChunk(bytes, "GEN8") + 8 + 40), at + 4);
        }
    }
    EXPECT_TRUE(foundName);
}

TEST_F(QfpackTest, WhatTheBuilderWritesLoadsBack) {
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(kManifest, game, error)) << error;
    CompiledGameInfo info{};
    // Loads the bytes into the runner's global tables, which all the checks below read; a failure
    // here would leave those checks without meaning.
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game), &info)) << console.Main();
    EXPECT_STREQ(Game_Header.displayName, "Demo Game");
    EXPECT_EQ(Game_Header.windowWidth, 400);
    EXPECT_EQ(Room_OrderCount, 2);
    EXPECT_EQ(Room_Order[0], 1);
    // The versions come from the VersionMajor and VersionMinor constants, which the manifest gives
    // as texts and the loader turns into numbers.
    EXPECT_EQ(Game_Options.versionMajor, 2);
    EXPECT_EQ(Game_Options.versionMinor, 3);
    EXPECT_TRUE(Option_Get(kOptionNewAudio));
    // The stored parent index has become a pointer to the loaded object itself.
    EXPECT_EQ(Object_Find(1)->parent, Object_Find(0));
    EXPECT_EQ(Object_Find(1)->spriteIndex, 3);
    EXPECT_EQ(Object_Find(0)->depth, 5);
    // The null entry still takes up index 0, so "go" keeps the index 1 that the manifest gave it.
    EXPECT_FALSE(Script_Exists(0));
    EXPECT_EQ(Script_Find("go"), 1);
}

TEST_F(QfpackTest, CommandWritesTheManifestsContainer) {
    TempDir dir;
    std::string manifest = dir.File("game.json");
    std::string output = dir.File("game.qfd");
    WriteSource(manifest, kManifest);
    std::string command = QfpackTool() + " '" + manifest + "' -o '" + output + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(kManifest, game, error));
    // Byte equality with a build made in this process also requires the writer to give the same
    // output for the same manifest in another run.
    EXPECT_EQ(ReadBytes(output), qfpack::Game_Write(game));

    WriteSource(dir.File("bad.json"), R"({"objects":[{"name":"a","parent":"zz"}]})");
    std::string bad = QfpackTool() + " '" + dir.File("bad.json") + "' -o '" + dir.File("bad.qfd") +
                      "' 2>/dev/null";
    // The wait status has to be unpacked to get the exit code: exit 1 arrives from system() as
    // 256. A bad manifest gives 1, while missing arguments, tested next with no manifest and then
    // with no -o, give 2.
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 1);
    EXPECT_EQ(WEXITSTATUS(std::system((QfpackTool() + " 2>/dev/null").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(std::system((QfpackTool() + " '" + manifest + "' 2>/dev/null").c_str())), 2);
}

TEST_F(QfpackTest, EmbeddedGameDataIsTheManifestsAndItsCodeTableMatches) {
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Load(std::string(QF_SOURCE_DIR) + "/game/data/game.json", game, error))
        << error;
    std::vector<uint8_t> built = qfpack::Game_Write(game);

    // The game's code starts with the game and reads built-in variables (its settings file
    // path), which the runner's start-up registers before any game is loaded; the settings
    // it writes go to a save area of the test's own.
    BuiltinVariables_Init();
    TempDir saveArea;
    const char* oldArea = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string restore = oldArea != nullptr ? oldArea : "";
    setenv("XDG_DATA_HOME", saveArea.Path().c_str(), 1);
    // Must be set before RunnerLoadGame, which relies on it for the compiled data checked below.
    Runner_SetGameInfoFiller(FillCompiledGameInfo);
    RunnerLoadGame();
    ASSERT_NE(LoadGame_Info, nullptr);
    // The sizes must agree first, as the comparison after it reads built.size() bytes from both
    // sides.
    ASSERT_EQ(LoadGame_Info->size, built.size());
    EXPECT_EQ(std::memcmp(LoadGame_Info->data, built.data(), built.size()), 0);
    // The loop below indexes the code table by the manifest's list, so equal counts keep it within
    // the table. The order matters too, since stored code indices select entries by position.
    ASSERT_EQ(LoadGame_Info->codeCount, static_cast<int32_t>(game.code.size()));
    for (size_t i = 0; i < game.code.size(); ++i)
        EXPECT_STREQ(LoadGame_Info->codeTable[i].name, game.code[i].c_str()) << i;

    // The header is read before PrepareGame, which works on the game that this call has opened.
    ASSERT_TRUE(LoadGameHeader(LoadGame_Block, LoadGame_Size));
    ASSERT_TRUE(PrepareGame()) << console.Main();
    ASSERT_EQ(Object_Count, static_cast<int32_t>(game.objects.size()));
    const CEvent* create = Object_Find(0)->eventTables[0].events[0];
    ASSERT_NE(create->code, nullptr);
    // Checked step by step, since each pointer is followed by the next line; the last one shows
    // that the event is bound to compiled code.
    ASSERT_NE(create->code->compiled, nullptr);
    EXPECT_NE(create->code->compiled->event, nullptr);
    EXPECT_EQ(Room_OrderCount, static_cast<int32_t>(game.header.roomOrder.size()));
    // Puts the variable back for later tests, and removes it if it wasn't set before, as an empty
    // value is not the same as none.
    if (oldArea != nullptr) setenv("XDG_DATA_HOME", restore.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}
