// Saved games: a room with tiles and instances saved into a buffer and loaded back, the
// queue of loads, and saved games that are damaged or of another format, which must fail
// without touching the running game.
#include "RoomFixture.h"

#include "Buffer/Buffer.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Variable.h"
#include "IO/IO_Roots.h"
#include "Object/Object_Class.h"
#include "Room/Room_Main.h"
#include "Room/Room_SaveGame.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_GameData.h"
#include "support/TempDir.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Saves a running room into a buffer or a file, changes the state, loads the save and compares.
// Loading takes two steps: a request is queued first, and Game_ApplyQueuedLoad later reads the
// data and tells whether that worked. SaveGameTest enters room 0 of the game built here before
// each test and offers helpers that turn saves into byte vectors and back, so that tests can
// damage them. SaveFileTest adds a temporary directory to serve as the save area.
qfpack::Game SaveGame() {
    qfpack::Game game;
    game.header.gameId = 4711;
    game.header.lastInstanceId = 100010;
    game.header.lastTileId = 10000020;
    qfpack::Object a = LoggingObject("oA");
    qfpack::Object b = LoggingObject("oB");
    b.depth = -5;
    game.objects = {a, b};
    qfpack::Room room;
    room.name = "rmSaved";
    room.instances = {{16, 32, 0, 100001}, {8, 8, 1, 100003}};
    room.tiles = {{10, 20, 0, 1, 2, 16, 8, 1000, 10000001, 1.0f, 2.0f, 0x40123456u}};
    qfpack::Room other;
    other.name = "rmOther";
    game.rooms = {room, other};
    return game;
}

class SaveGameTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        ASSERT_TRUE(Load(SaveGame())) << mainConsole.text;
        Room_Start(0, true);
        ASSERT_NE(Run_Room, nullptr);
    }
    void TearDown() override {
        // Takes out a load that a failed test may have left queued, so that the next test starts
        // with none. This comes before the buffers are deleted, while a queued buffer still
        // exists.
        IBuffer* queued = Game_TakeQueuedLoad(nullptr);
        (void)queued;
        // The loop runs over every index, also those a test has already deleted, so Buffer_Delete
        // has to accept them.
        for (int32_t i = 0; i < BufferTable.count; ++i)
            Buffer_Delete(i);
        RoomTest::TearDown();
    }

    // The state the save test sets before saving.
    void SetSavedState() {
        Run_Score = 42;
        Run_Lives = 3;
        Run_Health = 55.5;
        Run_CaptionScore = RefString_New("Score: ");
        Cursor_Sprite = 4;
        Run_FrameCounter = 77;
        Run_DrawEnabled = false;
        Global_Object->slots[0] = RValue_Real(12.5);
        CInstance* a = Instance_Find(100001);
        // The old value is released before the slot is overwritten, as anything it held could no
        // longer be released afterwards.
        RValue_Release(a->slots[1]);
        String_MakeValue(&a->slots[1], "hello");
        a->x = 24;
        // The fraction is there to be lost: after the load the position must read 10.
        Run_Room->views[0].xview = 10.75f;
        RoomTile tile;
        tile.depth = 7;
        tile.x = 3.5f;
        Run_Room->AddTile(tile); // id 10000021
        // This leaves one active and one deactivated instance, so the save has to cover both
        // lists.
        Instance_Find(100003)->deactivated = true;
        Run_Room->ApplyActivationChanges();
    }

    // A buffer holding a saved game of the current state, positioned at its start.
    int32_t SaveToNewBuffer() {
        int32_t index = Buffer_Create(256, BUFFER_GROW, 1);
        EXPECT_TRUE(Game_SaveToBuffer(index));
        GetIBuffer(index)->Seek(0, 0);
        return index;
    }

    // A fixed buffer with `bytes`.
    static int32_t BufferOf(const std::vector<uint8_t>& bytes) {
        int32_t index = Buffer_Create(static_cast<int32_t>(bytes.size()), BUFFER_FIXED, 1);
        std::memcpy(GetIBuffer(index)->data, bytes.data(), bytes.size());
        // Copying into data directly bypasses the buffer's own writing, so the number of used
        // bytes has to be set by hand.
        GetIBuffer(index)->used = static_cast<int32_t>(bytes.size());
        return index;
    }
    // Copies only the used bytes. A growing buffer may be larger than what was written, and the
    // tests that cut off the end need the exact length.
    static std::vector<uint8_t> BytesOf(int32_t index) {
        IBuffer* b = GetIBuffer(index);
        return std::vector<uint8_t>(b->data, b->data + b->used);
    }
    // Where the record of instance `id` starts (its id, deactivated 0 and object words).
    static size_t RecordOf(const std::vector<uint8_t>& bytes, int32_t id) {
        // Tries every byte position, since a record need not be aligned, and returns the first
        // match. The id must not occur earlier in the save by chance.
        for (size_t at = 0; at + 4 <= bytes.size(); ++at)
            if (GameData_S32(&bytes[at]) == id) return at;
        // This marks the test as failed but doesn't stop it, so a position still has to be
        // returned.
        ADD_FAILURE() << "no record of " << id;
        return 0;
    }

    // What the damaged-load tests compare before and after.
    struct Snapshot {
        // The comparison covers every member, with the float compared exactly. That is right here,
        // since a refused load must leave x untouched.
        int32_t score, room, instances, tiles, counter;
        float x;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot Take() {
        CInstance* a = Instance_Find(100001);
        // If the instance is gone, x reads as -1, so its loss shows up as a difference too.
        return {Run_Score, Run_RoomIndex, InstanceHash_Count(), Run_Room->tileCount,
                Room_InstanceIdCounter, a != nullptr ? a->x : -1};
    }
};

TEST_F(SaveGameTest, ARoomWithTilesAndInstancesComesBackAsSaved) {
    SetSavedState();
    int32_t index = SaveToNewBuffer();

    // Change everything the load puts back.
    Run_Score = 0;
    Run_Health = 1;
    // The result is stored back so that the variable doesn't go on pointing to the released
    // string.
    Run_CaptionScore = RefString_ReleasePtr(Run_CaptionScore);
    Run_DrawEnabled = true;
    Global_Object->slots[0] = RValue_Real(0);
    Instance_Find(100001)->x = 500;
    // The argument is an index, not an id: this removes the tile that SetSavedState added.
    Run_Room->DeleteTile(1);
    Run_Room->AddInstance(1, 1, 1); // 100011
    Run_Room->views[0].xview = 0;

    ASSERT_TRUE(Game_QueueLoadFromBuffer(index));
    ASSERT_TRUE(Game_ApplyQueuedLoad()) << mainConsole.text;
    EXPECT_FALSE(Game_LoadQueued());

    // This is the number at the start of the save, which the next test replaces with 850.
    EXPECT_EQ(Game_LastLoadedFormat, 851);
    EXPECT_EQ(Run_Score, 42);
    EXPECT_EQ(Run_Lives, 3);
    EXPECT_DOUBLE_EQ(Run_Health, 55.5);
    ASSERT_NE(Run_CaptionScore, nullptr);
    EXPECT_STREQ(Run_CaptionScore->text, "Score: ");
    EXPECT_EQ(Cursor_Sprite, 4);
    EXPECT_EQ(Run_FrameCounter, 77);
    EXPECT_FALSE(Run_DrawEnabled);
    EXPECT_EQ(Game_Header.gameId, 4711);
    EXPECT_DOUBLE_EQ(Global_Object->slots[0].val, 12.5);

    ASSERT_NE(Run_Room, nullptr);
    EXPECT_EQ(Run_RoomIndex, 0);
    // The counter goes back as well, so the id 100011, handed out after the save, is free to be
    // given again.
    EXPECT_EQ(Room_InstanceIdCounter, 100010);
    // The header's last tile id, 10000020, plus the one tile added before the save.
    EXPECT_EQ(Room_TileIdCounter, 10000021);
    EXPECT_EQ(Instance_Find(100011), nullptr) << "an instance made after the save is gone";
    CInstance* a = Instance_Find(100001);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->x, 24);
    EXPECT_STREQ(String_GetText(&a->slots[1]), "hello");
    EXPECT_EQ(Object_Find(0)->instances.count, 1) << "the current room's instances join their lists";
    EXPECT_EQ(Run_Room->active.count, 1);
    ASSERT_EQ(Run_Room->deactivated.count, 1);
    EXPECT_EQ(Run_Room->deactivated.first->id, 100003);
    // A deactivated instance can still be found by its id, although it is missing from its
    // object's list.
    EXPECT_NE(Instance_Find(100003), nullptr);
    EXPECT_EQ(Object_Find(1)->instances.count, 0) << "a deactivated instance stays out";

    ASSERT_EQ(Run_Room->tileCount, 2);
    EXPECT_EQ(Run_Room->tiles[0].id, 10000001);
    EXPECT_EQ(Run_Room->tiles[1].id, 10000021) << "tiles keep their saved ids";
    EXPECT_FLOAT_EQ(Run_Room->tiles[1].x, 3.5f);
    EXPECT_EQ(Run_Room->tiles[0].blend, 0x123456u);
    EXPECT_FLOAT_EQ(Run_Room->views[0].xview, 10) << "view positions are saved as whole numbers";
    EXPECT_EQ(Run_Room->views[0].surfaceId, -1);
}

TEST_F(SaveGameTest, AWrongFormatNumberStopsTheLoad) {
    SetSavedState();
    std::vector<uint8_t> bytes = BytesOf(SaveToNewBuffer());
    GameData_PutU32(&bytes[0], 850);
    // Differs from the saved 42, so a load that went through would show up in the snapshot.
    Run_Score = 5;
    Snapshot before = Take();
    ASSERT_TRUE(Game_QueueLoadFromBuffer(BufferOf(bytes)));
    EXPECT_FALSE(Game_ApplyQueuedLoad());
    // The number is recorded even though the load is refused, so it says nothing about success.
    EXPECT_EQ(Game_LastLoadedFormat, 850);
    EXPECT_EQ(Take(), before);
    EXPECT_DOUBLE_EQ(Global_Object->slots[0].val, 12.5) << "the globals are not read either";
}

// Cut short anywhere, or with a count or an index that names nothing, a saved game is
// refused whole: nothing of the running game changes.
TEST_F(SaveGameTest, DamagedSavedGamesChangeNothing) {
    SetSavedState();
    const std::vector<uint8_t> good = BytesOf(SaveToNewBuffer());
    const size_t record = RecordOf(good, 100001);
    // Each entry spoils a fresh copy in one way. The current room is stored at byte 8 and the
    // pending room at 12. Within an instance record the object index is 8 bytes in and the
    // property count 252. These offsets follow the save layout and have to change with it.
    struct Damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    } const damages[] = {
        {"cut after the format", [](auto& b) { b.resize(4); }},
        {"cut in the run state", [](auto& b) { b.resize(30); }},
        {"cut in the middle", [&](auto& b) { b.resize(good.size() / 2); }},
        {"cut in an instance", [&](auto& b) { b.resize(record + 100); }},
        {"last byte missing", [&](auto& b) { b.resize(good.size() - 1); }},
        {"current room names no room", [](auto& b) { GameData_PutU32(&b[8], 9); }},
        {"pending room names no room", [](auto& b) { GameData_PutU32(&b[12], 77); }},
        {"instance of no object", [&](auto& b) { GameData_PutU32(&b[record + 8], 99); }},
        {"property count past the end",
         [&](auto& b) { GameData_PutU32(&b[record + 252], 0x7FFFFFFF); }},
        {"negative property count", [&](auto& b) { GameData_PutU32(&b[record + 252], 0xFFFFFFFF); }},
    };
    // Score and x are set apart from the saved 42 and 24, so that even a partly applied load would
    // be noticed.
    Run_Score = 5;
    Instance_Find(100001)->x = 500;
    const Snapshot before = Take();
    for (const Damage& damage : damages) {
        std::vector<uint8_t> bytes = good;
        damage.apply(bytes);
        // Queueing succeeds for damaged data too, because the contents are judged only when the
        // load is applied.
        ASSERT_TRUE(Game_QueueLoadFromBuffer(BufferOf(bytes))) << damage.what;
        EXPECT_FALSE(Game_ApplyQueuedLoad()) << damage.what;
        EXPECT_EQ(Take(), before) << damage.what;
        EXPECT_NE(TakeMainConsole().find("WARNING: Game load failed, the saved game is damaged"),
                  std::string::npos)
            << damage.what;
    }
    // The undamaged copy still loads.
    ASSERT_TRUE(Game_QueueLoadFromBuffer(BufferOf(good)));
    // This shows that the refusals came from the damage, and that the failed attempts left the
    // game able to load.
    EXPECT_TRUE(Game_ApplyQueuedLoad());
    EXPECT_EQ(Run_Score, 42);
}

TEST_F(SaveGameTest, QueuedBufferLoads) {
    int32_t first = SaveToNewBuffer();
    // The score tells the two saves apart, and setting it to 0 later ensures that the 9 comes from
    // the second one.
    Run_Score = 9;
    int32_t second = SaveToNewBuffer();
    EXPECT_TRUE(Game_QueueLoadFromBuffer(first));
    EXPECT_TRUE(Game_QueueLoadFromBuffer(second)) << "a second buffer load replaces the first";
    Run_Score = 0;
    EXPECT_TRUE(Game_ApplyQueuedLoad());
    EXPECT_EQ(Run_Score, 9);

    EXPECT_FALSE(Game_QueueLoadFromBuffer(99));
    EXPECT_NE(TakeMainConsole().find("WARNING: No buffer available for 99\n"), std::string::npos);
    EXPECT_FALSE(Game_ApplyQueuedLoad()) << "nothing queued";

    // A queued buffer deleted before the step is not read.
    EXPECT_TRUE(Game_QueueLoadFromBuffer(first));
    Buffer_Delete(first);
    EXPECT_FALSE(Game_ApplyQueuedLoad());
}

TEST_F(SaveGameTest, PhysicsRoomsAreSavedWithAnError) {
    Run_Room->physicsEnabled = true;
    int32_t index = SaveToNewBuffer();
    // SaveToNewBuffer also expects the save to return true, so the error is reported without
    // making the save fail.
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("ERROR: game_save unavailable for rooms using physics"),
              std::string::npos);
    // Only the running room is changed back. The save was written while the flag was set.
    Run_Room->physicsEnabled = false;
    ASSERT_TRUE(Game_QueueLoadFromBuffer(index));
    EXPECT_TRUE(Game_ApplyQueuedLoad()) << "the room is written all the same";
}

// Files in the save area: game_save writes one, game_load queues it; a second file load
// while one waits is refused.
class SaveFileTest : public SaveGameTest {
  protected:
    void SetUp() override {
        SaveGameTest::SetUp();
        // Resolves symbolic links, so that paths built from root agree with the directory the
        // process reports as its own.
        root = std::filesystem::canonical(dir.Path()).string();
        std::filesystem::create_directories(root + "/prog");
        // The variable, the directories and the game name are all set before the save prefix is
        // asked for, since saved files are expected under data/RoomGame in root.
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(root + "/prog");
        Runner_SetProgramDirectory((root + "/prog").c_str());
        Runner_SetWorkingDirectory(nullptr);
        Runner_SetGameIdentity("RoomGame", false);
        Runner_GetSavePrefix();
    }
    void TearDown() override {
        // The process leaves the temporary directory here, because the member dir is destroyed
        // after TearDown.
        std::filesystem::current_path(oldCwd);
        unsetenv("XDG_DATA_HOME");
        SaveGameTest::TearDown();
    }
    TempDir dir;
    std::string root;
    std::filesystem::path oldCwd;
};

TEST_F(SaveFileTest, SaveAndLoadThroughAFile) {
    Run_Score = 31;
    Game_SaveToFile("slot.sav");
    EXPECT_TRUE(std::filesystem::exists(root + "/data/RoomGame/slot.sav"));
    Run_Score = 0;
    int32_t buffersBefore = 0;
    // Counts the entries that aren't null, so table places without a buffer don't matter.
    for (int32_t i = 0; i < BufferTable.count; ++i) buffersBefore += GetIBuffer(i) != nullptr;
    EXPECT_EQ(buffersBefore, 0) << "the save buffer is deleted";

    Game_LoadFromFile("slot.sav");
    EXPECT_TRUE(Game_LoadQueued());
    // The second request is dropped and the first one stays, the opposite of two buffer loads,
    // where the later one wins.
    Game_LoadFromFile("slot.sav");
    EXPECT_NE(TakeMainConsole().find(
                  "WARNING: Load game being ignored due to load game already queued\n"),
              std::string::npos);
    EXPECT_TRUE(Game_ApplyQueuedLoad());
    EXPECT_EQ(Run_Score, 31);
    int32_t buffersAfter = 0;
    for (int32_t i = 0; i < BufferTable.count; ++i) buffersAfter += GetIBuffer(i) != nullptr;
    EXPECT_EQ(buffersAfter, 0) << "the file's buffer is deleted after the load";

    // Both failures are reported by the call itself and leave nothing queued.
    Game_LoadFromFile(nullptr);
    Game_LoadFromFile("missing.sav");
    std::string console = TakeMainConsole();
    EXPECT_NE(console.find("WARNING: Game load failed, null filename passed\n"), std::string::npos);
    EXPECT_NE(console.find("WARNING: Game load failed,  not found\n"), std::string::npos) << console;
    EXPECT_FALSE(Game_LoadQueued());
}

} // namespace
