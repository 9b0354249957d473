// The achievement and cloud service: the cache file read and written back byte for byte, its
// limit, an empty queue at shutdown, the built-ins' argument checks and answers, and the map
// cloud results are given.
#include "SteamFixture.h"

#include "Code/Code_Error.h"
#include "Function/Function_Achievement.h"
#include "IO/IO_LoadSave.h"
#include "Networking/Async_Request.h"
#include "Support/Support_DSMap.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks the achievement queue, its cache file, the built-ins and the cloud result map. The queue
// in memory and the file on disk are the state the tests share with the service: WriteCache places
// bytes where AchievementCache_Load reads them, and the file is compared again after the queue has
// changed. Loading reads nothing while entries are queued, so a test clears the queue before it
// loads. Mistakes in built-in calls arrive through Error_Occurred and Error_Last, which TakeError
// turns into a text.
class AchievementService : public SteamTest {
  protected:
    // The error flag is cleared last, so nothing raised during set-up is taken for a test's own
    // error.
    void SetUp() override {
        SteamTest::SetUp();
        InitAchievementFunctions();
        Error_Occurred = false;
    }
    // The queue outlives the test object; left filled, it would stop the next test's load from
    // reading its file.
    void TearDown() override {
        AchievementCache_Clear();
        SteamTest::TearDown();
    }
    std::string CachePath() {
        char path[1024];
        LoadSave_GetSavePath(path, sizeof(path), AchievementCache_FileName().c_str());
        return path;
    }
    // A stream does not create missing directories, so they are made first. The temporary stream
    // closes at the end of its statement, which puts all bytes on disk before the caller goes on.
    void WriteCache(const std::string& bytes) {
        fs::create_directories(fs::path(CachePath()).parent_path());
        std::ofstream(CachePath(), std::ios::binary) << bytes;
    }
    // Only the flag is reset, not Error_Last, so the flag has to be tested first or an older
    // message would be returned again. An empty result means no error, or one without text.
    std::string TakeError() {
        std::string text;
        if (Error_Occurred && Error_Last != nullptr && Error_Last->text != nullptr)
            text = Error_Last->text;
        Error_Occurred = false;
        return text;
    }
};

// One entry of the file: type, name and its zero byte, value; all little-endian.
std::string Entry(int32_t type, const char* name, uint32_t value) {
    std::string e;
    // The shift works on an unsigned value and emits the low byte first on any host: -25 is
    // 0xFFFFFFE7 and becomes E7 FF FF FF.
    for (int b = 0; b < 4; ++b)
        e += static_cast<char>(static_cast<uint32_t>(type) >> (8 * b));
    e += name;
    e += '\0';
    for (int b = 0; b < 4; ++b)
        e += static_cast<char>(value >> (8 * b));
    return e;
}

TEST_F(AchievementService, TheCacheFileLoadsAndIsWrittenBackWithIdenticalBytes) {
    EXPECT_EQ(AchievementCache_FileName(), "playerachievementcache.dat");
    float half = 0.5f;
    uint32_t bits;
    // The float is stored as its bit pattern: 0.5 is 0x3F000000, so the value has zero bytes of
    // its own and only its fixed length of four can end it.
    std::memcpy(&bits, &half, sizeof(bits));
    const std::string file = Entry(1, "hiscores", static_cast<uint32_t>(-25)) +
                             Entry(2, "ACH_FIRST", bits);
    WriteCache(file);
    // The rewritten bytes equal the old ones, so only the time can show a save. An hour's distance
    // makes that visible on file systems with coarse times.
    fs::last_write_time(CachePath(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back rather than computed, because the file system may round the time it was given.
    auto before = fs::last_write_time(CachePath());
    AchievementCache_Clear();
    AchievementCache_Load();
    EXPECT_EQ(AchievementCache_Count(), 2);
    EXPECT_NE(fs::last_write_time(CachePath()), before) << "each add saves the file";
    EXPECT_EQ(ReadFileText(CachePath()), file);
    EXPECT_EQ(file.size(), (8u + 9) + (9u + 9)) << "an entry is its name's length + 9 bytes";

    // Loading again with entries queued reads nothing.
    AchievementCache_Load();
    EXPECT_EQ(AchievementCache_Count(), 2);
}

TEST_F(AchievementService, AnEntryCutShortEndsTheReading) {
    // The entries take 10 and 14 bytes, 24 together. The cuts at 23, 20, 15 and 11 leave a value
    // one byte short, no value, a name without its zero byte, and one byte of the type.
    const std::string whole = Entry(3, "a", 7) + Entry(1, "board", 9);
    const size_t cuts[] = {whole.size() - 1, whole.size() - 4, 9 + 4 + 2, 9 + 2};
    for (size_t cut : cuts) {
        AchievementCache_Clear();
        WriteCache(whole.substr(0, cut));
        AchievementCache_Load();
        EXPECT_EQ(AchievementCache_Count(), 1) << cut;
        // Adding the first entry saved the file again, so the broken tail is gone from disk too.
        EXPECT_EQ(ReadFileText(CachePath()), Entry(3, "a", 7)) << cut;
    }
}

TEST_F(AchievementService, AnEmptyQueueLeavesTheFileAndTheQueueStopsPast2049) {
    WriteCache("older");
    AchievementCache_Clear();
    // Five bytes that form no entry must survive: shutting down with nothing queued writes
    // nothing.
    Achievement_ServiceShutdown();
    EXPECT_EQ(ReadFileText(CachePath()), "older");

    fs::remove(CachePath());
    for (int i = 0; i < 2060; ++i)
        AchievementCache_Add(1, "b", static_cast<uint32_t>(i));
    // Of 2060 adds the last 11 change neither the count nor the file, which stays at 2049 entries
    // of 1 + 9 bytes, 20490 in all.
    EXPECT_EQ(AchievementCache_Count(), 2049);
    EXPECT_EQ(ReadFileText(CachePath()).size(), 2049u * 10);
    for (int i = 0; i < 700; ++i)
        Achievement_ServiceTick(); // never available: the pump takes nothing
    EXPECT_EQ(AchievementCache_Count(), 2049);
}

TEST_F(AchievementService, TheBuiltInsCheckTheirArgumentsAndAnswerZero) {
    struct Case {
        const char* name;
        std::vector<RValue> args;
        // Part of the expected message; empty when the call must raise no error.
        const char* error;
    };
    // Each failing row has one mistake only, a wrong type or a wrong count, so its message can be
    // tied to that check.
    Case cases[] = {
        {"achievement_post", {SteamArgText("a"), RValue_Real(1)}, ""},
        {"achievement_post", {RValue_Real(1), RValue_Real(1)}, "Illegal argument type"},
        {"Quillfen_PostAchievement", {SteamArgText("a"), SteamArgText("b")},
         "Illegal argument type"},
        {"achievement_post", {SteamArgText("a"), RValue_Real(1), RValue_Real(1)},
         "Illegal argument count"},
        {"achievement_post_score", {SteamArgText("a")}, "Illegal argument count"},
        {"achievement_increment", {SteamArgText("a"), RValue_Real(2)}, ""},
        {"achievement_login", {}, ""},
        {"achievement_login", {RValue_Real(1)}, "Illegal argument count"},
        {"Quillfen_LogoutAchievements", {RValue_Real(1)}, "Illegal argument count"},
        {"achievement_available", {}, ""},
        {"Quillfen_AchievementsAvailable", {}, ""},
        {"achievement_show", {RValue_Real(1), SteamArgText("x")}, ""},
        {"achievement_load_leaderboard",
         {SteamArgText("x"), RValue_Real(1), RValue_Real(2), RValue_Real(3)}, ""},
        {"achievement_event", {RValue_Real(5)}, ""},
    };
    for (Case& c : cases) {
        SteamResult r = Call(c.name, c.args);
        ASSERT_EQ(r.Kind(), VALUE_REAL) << c.name;
        // Accepted and refused calls both answer 0, so only the error text tells them apart.
        EXPECT_EQ(r.Real(), 0) << c.name;
        std::string error = TakeError();
        // Searching for an empty text succeeds in any message, so the rows without an error need
        // an exact comparison.
        if (c.error[0] == '\0') {
            EXPECT_EQ(error, "") << c.name;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST_F(AchievementService, TheCloudBuiltInsAnswerTheNextRequestsId) {
    int32_t next = Async_PeekRequestId();
    EXPECT_EQ(Call("cloud_string_save", {SteamArgText("text"), SteamArgText("about")}).Real(),
              next);
    // The same id again, since the call before it took none.
    EXPECT_EQ(Call("cloud_synchronise").Real(), next);
    EXPECT_EQ(Async_PeekRequestId(), next) << "the id is read, not taken";

    TakeMain();
    EXPECT_EQ(Call("cloud_file_save", {SteamArgText("none.txt"), SteamArgText("d")}).Real(), 0);
    EXPECT_EQ(TakeMain(), "ERROR!!! :: Failed to open file: none.txt\n");
    std::ofstream(folder.File("here.txt")) << "content";
    EXPECT_EQ(Call("cloud_file_save", {SteamArgText("here.txt"), SteamArgText("d")}).Real(), next);

    EXPECT_EQ(Call("cloud_file_save", {RValue_Real(1), RValue_Real(2)}).Real(), 0);
    EXPECT_NE(TakeError().find("Illegal argument type"), std::string::npos);
    EXPECT_EQ(Call("cloud_string_save", {SteamArgText("a")}).Real(), 0);
    EXPECT_NE(TakeError().find("Illegal argument count"), std::string::npos);
}

TEST_F(AchievementService, CloudResultsBecomeAMapOfTheirReply) {
    struct Case {
        int32_t status;
        std::string reply;
        std::map<std::string, std::string> extra;
    };
    // A negative status gives an error text and a positive one a result text. Status 0 splits the
    // reply at its first zero byte; without one, everything is description. The length 9 keeps
    // that zero byte in the string, which would otherwise end after "desc".
    const Case cases[] = {
        {-2, "no network", {{"errorString", "no network"}}},
        {3, "done", {{"resultString", "done"}}},
        {0, std::string("desc\0body", 9), {{"description", "desc"}, {"resultString", "body"}}},
        {0, "desc only", {{"description", "desc only"}, {"resultString", ""}}},
    };
    for (const Case& c : cases) {
        auto* request = new HTTP_REQ_CONTEXT(nullptr, 64, Cloud_ResultMap, nullptr, nullptr, false);
        std::memcpy(request->receiveBuffer, c.reply.data(), c.reply.size());
        // The byte count must be set by hand along with the buffer, as a reply may contain zero
        // bytes and cannot be measured as a C string.
        request->received.store(static_cast<int32_t>(c.reply.size()));
        request->status.store(c.status);
        int32_t map = -1;
        EXPECT_EQ(Cloud_ResultMap(request, nullptr, &map), ASYNC_CLOUD);
        std::map<std::string, std::string> expected = c.extra;
        expected["id"] = std::to_string(request->id);
        expected["status"] = std::to_string(c.status);
        // Whole maps are compared, so a key too many fails as well as a missing one.
        EXPECT_EQ(MapItems(map), expected) << c.status;
        DS_MapDestroy(map);
    }
}

} // namespace
