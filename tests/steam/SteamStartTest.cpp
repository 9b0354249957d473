// Steam start-up: no application id, a positive and a negative id, a library that is absent,
// lacks a function or fails to initialise, the interface table stopping early, Steam's
// warnings, the frame step and the shutdown.
#include "SteamFixture.h"

#include "IO/IO_Roots.h"
#include "Networking/Async_Request.h"
#include "Steam/Steam_Main.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Each built-in's answer without Steam (kind and value; a text answer is "").
struct AbsentCase {
    const char* name;
    // How many arguments the loop passes: the first is the text "x" and the rest are the number 1,
    // so 3 gives "x", 1, 1.
    int args;
    // Checked before the value is read, because each kind is read through a different accessor.
    uint32_t kind;
    // Compared for VALUE_REAL rows alone. The loop holds VALUE_INT64 rows to a literal -1 and text
    // rows to "", so a 0 in those rows is filler.
    double real;
};

TEST_F(SteamTest, WithoutAnAppIdNothingStartsAndEveryBuiltInAnswersItsAbsentResult) {
    Start(0);
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_FALSE(fs::exists(folder.Path() / "steam_appid.txt"));
    EXPECT_EQ(TakeMain(), "") << "an id of 0 is no failure and prints nothing";
    EXPECT_EQ(TakeLog(), "") << "the library is not even loaded";

    // Absent results differ by built-in and scripts can see the difference: some numbers are -1,
    // others 0, and the 64-bit answers are -1 in their own kind. A row therefore pins the kind as
    // well as the value.
    const AbsentCase cases[] = {
        {"steam_initialised", 0, VALUE_REAL, 0},
        {"steam_get_achievement", 1, VALUE_REAL, -1},
        {"steam_set_achievement", 1, VALUE_REAL, -1},
        {"steam_stats_ready", 0, VALUE_REAL, -1},
        {"steam_is_screenshot_requested", 0, VALUE_REAL, -1},
        {"steam_send_screenshot", 3, VALUE_REAL, -1},
        {"steam_file_write", 3, VALUE_REAL, -1},
        {"steam_activate_overlay_browser", 1, VALUE_REAL, 0},
        {"steam_activate_overlay_user", 2, VALUE_REAL, 0},
        {"steam_activate_overlay_store", 1, VALUE_REAL, 0},
        {"steam_get_user_persona_name", 1, VALUE_REAL, 0},
        {"steam_get_persona_name", 0, VALUE_STRING, 0},
        {"steam_file_read", 1, VALUE_STRING, 0},
        {"steam_current_game_language", 1, VALUE_STRING, 0},
        {"steam_available_languages", 1, VALUE_STRING, 0},
        {"steam_get_user_steam_id", 0, VALUE_INT64, -1},
        {"steam_ugc_create_query_user_ex", 7, VALUE_INT64, -1},
        {"steam_ugc_start_item_update", 2, VALUE_UNDEFINED, 0},
        {"steam_reset_all_stats", 0, VALUE_UNDEFINED, 0},
        {"steam_reset_all_stats_achievements", 0, VALUE_UNDEFINED, 0},
    };
    for (const AbsentCase& c : cases) {
        std::vector<RValue> args;
        for (int i = 0; i < c.args; ++i)
            args.push_back(i == 0 ? SteamArgText("x") : RValue_Real(1));
        SteamResult r = Call(c.name, args);
        // An assertion, not an expectation: with the wrong kind the reads below would make no
        // sense. It ends the whole test, so the rows after a failing one are not tried.
        ASSERT_EQ(r.Kind(), c.kind) << c.name;
        if (c.kind == VALUE_REAL) {
            EXPECT_EQ(r.Real(), c.real) << c.name;
        } else if (c.kind == VALUE_INT64) {
            EXPECT_EQ(r.Int64(), -1) << c.name;
        } else if (c.kind == VALUE_STRING) {
            EXPECT_EQ(r.Text(), "") << c.name;
        }
    }
    // The main output was last taken before the loop, so the empty text expected after this frame
    // covers the calls above as well as the frame.
    Frame();
    EXPECT_EQ(TakeMain(), "");
    // The exact count has to change whenever a registered built-in is added or removed.
    EXPECT_EQ(Function_Count(), 80) << "every name is registered with Steam off";
}

TEST_F(SteamTest, APositiveIdIsWrittenBesideTheProgramAndStartUpLogsEachStep) {
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the start. It is longer than the new one on purpose: writing 480 over it without truncating
    // would leave "480999" and a newline.
    std::ofstream(folder.File("steam_appid.txt")) << "999999\n"; // rewritten at every start
    Start(480);
    ASSERT_TRUE(Steam_IsInitialised());
    EXPECT_EQ(ReadFileText(folder.File("steam_appid.txt")), "480");
    // The output is compared whole, so a log line that is added, dropped or moved fails the test.
    // The order also fixes the order in which the parts start: stats, storage, screenshots,
    // friends, workshop.
    std::string expected = "steamfile:" + folder.File("steam_appid.txt") +
                           "\n"
                           "Steam_Init\n"
                           "Steam - SteamAPI_InitSafe\n"
                           "Steam - SteamClient()->SetWarningMessageHook()\n"
                           "Steam - Steam_UserStats_Init()\n"
                           "Steam - Steam_RemoteStorage_Init()\n"
                           "Steam - Steam_Screenshots_Init()\n"
                           "Steam - Steam_Friends_Init()\n"
                           "Steam - Steam_UGC_Init()\n"
                           "Logged in steam user id 76561197960265733\n"
                           "Found 0 subscribed items\n"
                           "g_bSteamInitialised being set to trueSteam_Init\n"
                           "LoadSteamLib and _steamInit both ok\n";
    EXPECT_EQ(TakeMain(), expected);
    // Taking the log empties it, so one copy is kept for the four checks that follow.
    std::string log = TakeLog();
    EXPECT_EQ(Count(log, "GetInterface"), 20);
    // The three names must be adjacent and in this order. The test that cuts the table after two
    // interfaces relies on user and friends coming first.
    EXPECT_NE(log.find("GetInterface SteamUser018\nGetInterface SteamFriends015\n"
                       "GetInterface SteamUtils007\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("RequestCurrentStats\nHookScreenshots 1\n"), std::string::npos) << log;
    // The newlines on both sides make this match a line that is exactly "Init", not a longer line
    // that contains the word.
    EXPECT_EQ(Count(log, "\nInit\n"), 0) << "SteamAPI_Init is bound, never called";

    // A second start prints its one line and does nothing else; Steam stays on and keeps its id,
    // as the two calls below show.
    Steam_Init();
    EXPECT_EQ(TakeMain(), "Steam already initialised\n");
    EXPECT_EQ(Call("steam_initialised").Real(), 1);
    EXPECT_EQ(Call("steam_get_app_id").Real(), 480);
}

// The sign is a switch, not part of the id: -480 runs as application 480, but no id file is
// written.
TEST_F(SteamTest, ANegativeIdStartsSteamWithoutWritingTheFile) {
    Start(-480);
    EXPECT_TRUE(Steam_IsInitialised());
    EXPECT_FALSE(fs::exists(folder.Path() / "steam_appid.txt"));
    std::string main = TakeMain();
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test. The lines after the first two are left unchecked.
    EXPECT_EQ(main.rfind("Steam being initialised with appId 480\nSteam_Init\n", 0), 0u) << main;
}

// A failed start: the lines it prints, in order; Steam stays off for the run.
struct FailureCase {
    const char* label;
    const char* file; // the library put in place, null for none
    // When true, the fake library's "init" setting is put to 0, so the library loads and binds but
    // refuses to initialise.
    bool initFails;
    // What follows the "Steam being initialised with appId 7" line, which the loop puts in front
    // for every row.
    const char* lines;
};

TEST_F(SteamTest, AFailedStartPrintsWhyAndIsNeverRepeated) {
    // The rows fail at successive stages: loading the library, finding its functions, initialising
    // it. The printed lines show how far each start got; the third alone reaches
    // SteamAPI_InitSafe.
    const FailureCase cases[] = {
        {"no library", nullptr, false,
         "Steam_Init\n"
         "ERROR: Failed to load steam_api.so error 2\n"
         "Failed LoadSteamLib() call: Error loading steam_api.so\n"
         "SteamInit failed: Error loading steam_api.so\n"},
        {"a function missing", "steam_api_lacking.so", false,
         "Steam_Init\n"
         "ERROR: Failed to find function SteamAPI_RunCallbacks error 2\n"
         "Failed LoadSteamLib() call: Failed to find steam api functions\n"
         "SteamInit failed: Failed to find steam api functions\n"},
        {"initialisation refused", "steam_api.so", true,
         "Steam_Init\n"
         "Steam - SteamAPI_InitSafe\n"
         "SteamAPI_InitSafe() failed\n"
         "Steam_Init\n"
         "SteamInit failed: SteamAPI_InitSafe() returned false\n"},
    };
    int n = 0;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A failed start is remembered, so each row needs a fresh fixture or its start would just
        // print "Steam already initialised". The framework's own SetUp before the body and
        // TearDown after it keep these manual calls in pairs.
        TearDown();
        SetUp();
        // The counter gives each row a program directory of its own, named 0, 1 and 2.
        fs::path program = folder.Path() / std::to_string(n++);
        fs::create_directories(program);
        Runner_SetProgramDirectory(program.c_str());
        Start(-7, c.file, [&] {
            if (c.initFails) SetInt("init", 0);
        });
        EXPECT_FALSE(Steam_IsInitialised());
        EXPECT_EQ(TakeMain(), std::string("Steam being initialised with appId 7\n") + c.lines);
        EXPECT_EQ(Call("steam_initialised").Real(), 0);
        EXPECT_EQ(Call("steam_stats_ready").Real(), -1);
        // The message is the same as after a successful start: it says that a start was tried, not
        // that Steam is on.
        Steam_Init();
        EXPECT_EQ(TakeMain(), "Steam already initialised\n");
        // With Steam off, both the frame step and the shutdown are silent; a shutdown of a running
        // Steam prints "Steam_Shutdown".
        Frame();
        Steam_Shutdown();
        EXPECT_EQ(TakeMain(), "");
    }
}

TEST_F(SteamTest, InterfacesStopAtTheFirstMissingOneAndTheBuiltInsDoNotCallThroughNull) {
    // Only user and friends are handed out: utils, user stats, storage, screenshots are not.
    Start(480, "steam_api.so", [this] { SetInt("interfaces", 2); });
    // A short interface table does not count as a failed start, so each built-in has to check the
    // interface it needs.
    ASSERT_TRUE(Steam_IsInitialised());
    std::string log = TakeLog();
    EXPECT_EQ(Count(log, "GetInterface"), 3) << "the third getter answers null and ends the fill";
    EXPECT_EQ(Count(log, "RequestCurrentStats"), 0);
    // Utils is the third interface and so is absent: even the application id reads 0 here, not
    // 480.
    EXPECT_EQ(Call("steam_is_overlay_enabled").Real(), 0);
    EXPECT_EQ(Call("steam_get_app_id").Real(), 0);
    EXPECT_EQ(Call("steam_file_exists", {SteamArgText("a")}).Real(), 0);
    EXPECT_EQ(Call("steam_send_screenshot", {SteamArgText("none.png"), RValue_Real(1),
                                             RValue_Real(1)})
                  .Real(),
              -1);
    // Friends was the second interface handed out, so its built-ins still work although later ones
    // are absent.
    EXPECT_EQ(Call("steam_get_persona_name").Text(), "Fake Player");
    Frame();
}

TEST_F(SteamTest, WarningsArePrintedAsPlainText) {
    Start(480);
    TakeMain();
    // The text holds percent signs with no arguments behind them. Used as a format string it would
    // read arguments that do not exist, so it has to come out unchanged.
    Warn("100% sure %s %d\n");
    EXPECT_EQ(TakeMain(), "100% sure %s %d\n");
}

TEST_F(SteamTest, ShutdownReleasesEveryRegistrationAndTurnsSteamOff) {
    StartWithStats();
    EXPECT_EQ(Registered(), 8)
        << "three stats callbacks, screenshots, overlay, three workshop ones; nothing armed";
    // The share below needs a stored file, so one is written first. Its pending answer then adds
    // one registration to the 8 callbacks.
    Call("steam_file_write", {SteamArgText("f"), SteamArgText("x"), RValue_Real(1)});
    Call("steam_file_share", {SteamArgText("f")});
    EXPECT_EQ(Registered(), 9);
    TakeMain();
    Steam_Shutdown();
    EXPECT_FALSE(Steam_IsInitialised());
    // Of the 9 registrations the shutdown removes the 8 callbacks and leaves the one pending
    // answer.
    EXPECT_EQ(Registered(), 1) << "a share still waiting is left to the end of the process";
    EXPECT_EQ(TakeMain(), "Steam_Shutdown\n");
    EXPECT_EQ(Call("steam_initialised").Real(), 0);
    Frame(); // nothing is delivered with Steam off
}

} // namespace
