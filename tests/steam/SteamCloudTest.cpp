// Steam cloud files, sharing and publishing, screenshots, the overlay and persona names.
#include "SteamFixture.h"

#include "Networking/Async_Request.h"
#include "Steam/Steam_Cloud.h"
#include "Steam/Steam_Main.h"

#include <cstring>
#include <fstream>

namespace {

// Runs the cloud, publishing, screenshot, overlay and persona built-ins against a fake Steam.
// TakeLog returns what was asked of Steam and TakeMain what was printed; both empty what they
// return, so a comparison covers only the steps since the last take. Later answers are fed in with
// Complete for a pending call or Post for an event, and Frame then lets the game handle them. Each
// test therefore starts Steam, calls a built-in, checks the log, feeds the answer, runs a frame
// and checks the outcome.
SteamFileShareResult ShareResult(int32_t result) {
    SteamFileShareResult r{};
    r.result = result;
    return r;
}

TEST_F(SteamTest, CloudFilesGoRoundTrip) {
    StartWithStats();
    EXPECT_EQ(Call("steam_file_write", {SteamArgText("save.txt"), SteamArgText("hello"),
                                        RValue_Real(5)})
                  .Real(),
              1);
    // The whole log is compared, which fixes the order: the old file is forgotten before the
    // write, and the platforms are set after it.
    EXPECT_EQ(TakeLog(), "FileForget save.txt\nFileWrite save.txt 5\n"
                         "SetSyncPlatforms save.txt FFFFFFFF\n");
    EXPECT_EQ(Call("steam_file_read", {SteamArgText("save.txt")}).Text(), "hello");
    EXPECT_EQ(Call("steam_file_exists", {SteamArgText("save.txt")}).Real(), 1);
    EXPECT_EQ(Call("steam_file_persisted", {SteamArgText("save.txt")}).Real(), 1);
    EXPECT_EQ(Call("steam_file_size", {SteamArgText("save.txt")}).Real(), 5);

    // A size past the text writes only the text's bytes; a shorter one cuts it.
    Call("steam_file_write", {SteamArgText("long"), SteamArgText("abc"), RValue_Real(4096)});
    EXPECT_NE(TakeLog().find("FileWrite long 3\n"), std::string::npos);
    Call("steam_file_write", {SteamArgText("cut"), SteamArgText("abcdef"), RValue_Real(2)});
    EXPECT_EQ(Call("steam_file_read", {SteamArgText("cut")}).Text(), "ab");

    // A local file with a zero byte reads back up to that byte.
    std::ofstream(folder.File("local.bin"), std::ios::binary).write("ab\0cd", 5);
    EXPECT_EQ(Call("steam_file_write_file", {SteamArgText("zero"), SteamArgText("local.bin")})
                  .Real(),
              1);
    // All five bytes were stored, so the cut at the zero byte happens when the text is read and
    // not when the file is uploaded.
    EXPECT_EQ(Call("steam_file_size", {SteamArgText("zero")}).Real(), 5);
    EXPECT_EQ(Call("steam_file_read", {SteamArgText("zero")}).Text(), "ab");
    // Drops earlier output, so the next comparison sees the failed call's line alone.
    TakeMain();
    EXPECT_EQ(Call("steam_file_write_file", {SteamArgText("x"), SteamArgText("absent.bin")})
                  .Real(),
              0);
    EXPECT_EQ(TakeMain(), "Failed to find local file absent.bin\n");

    EXPECT_EQ(Call("steam_file_delete", {SteamArgText("save.txt")}).Real(), 1);
    // A missing file answers an empty text, just as a file without content might, so the console
    // line is checked as well.
    EXPECT_EQ(Call("steam_file_read", {SteamArgText("save.txt")}).Text(), "");
    EXPECT_EQ(TakeMain(), "File read failed: file does not exist\n");
    EXPECT_EQ(Call("steam_get_quota_total").Real(), 1000);
    EXPECT_EQ(Call("steam_get_quota_free").Real(), 600);
    EXPECT_EQ(Call("steam_is_cloud_enabled_for_app").Real(), 1);
    SetInt("cloud_account", 0);
    EXPECT_EQ(Call("steam_is_cloud_enabled_for_account").Real(), 0);
}

// Each refusal breaks one condition only: first the file is missing while the user is logged on,
// then the file exists while the user is logged off.
TEST_F(SteamTest, SharesAreRefusedUntilTheFileIsInTheCloudAndReportOnTheConsole) {
    StartWithStats();
    EXPECT_EQ(Call("steam_file_share", {SteamArgText("nothing")}).Real(), 0);
    EXPECT_EQ(TakeMain(), "File share failed: \"nothing\" does not exist, must write first\n");
    Call("steam_file_write", {SteamArgText("f"), SteamArgText("x"), RValue_Real(1)});
    SetInt("logged_on", 0);
    EXPECT_EQ(Call("steam_file_share", {SteamArgText("f")}).Real(), 0);
    EXPECT_EQ(TakeMain(), "File share failed: must be logged on\n");
    SetInt("logged_on", 1);

    struct Case {
        int32_t result;
        // The call itself failed. The last case pairs this with result 1, so the failure must be
        // looked at before the result.
        bool io;
        const char* line;
    };
    const Case cases[] = {{1, false, "File share success\n"},
                          {9, false, "File share failed with error: 9\n"},
                          {1, true, "File share failed : IO Failure\n"}};
    for (const Case& c : cases) {
        // 1 says only that the upload has begun; how it ended is known after Complete and Frame.
        EXPECT_EQ(Call("steam_file_share", {SteamArgText("f")}).Real(), 1);
        EXPECT_EQ(TakeMain(), "Uploading f to cloud...\n");
        Complete(LastCall(), STEAM_CB_FILE_SHARE_RESULT, ShareResult(c.result), c.io);
        Frame();
        EXPECT_EQ(TakeMain(), c.line);
    }
    EXPECT_TRUE(PendingMaps(ASYNC_STEAM).empty()) << "the game is not told";
}

TEST_F(SteamTest, APublishSharesItsFilesThenPublishesOnceAtATime) {
    StartWithStats();
    Call("steam_file_write", {SteamArgText("item.dat"), SteamArgText("data"), RValue_Real(4)});
    Call("steam_file_write", {SteamArgText("item.png"), SteamArgText("png"), RValue_Real(3)});
    // Drops the lines of the two writes, so the log holds only what publishing asks for.
    TakeLog();
    auto publish = [this](const char* preview) {
        return Call("steam_publish_workshop_file", {SteamArgText("item.dat"),
                                                    SteamArgText(preview), SteamArgText("Title"),
                                                    SteamArgText("About")})
            .Real();
    };
    // Refused before any state is set: the next publish would otherwise be turned away as already
    // in progress.
    EXPECT_EQ(Call("steam_publish_workshop_file",
                   {SteamArgText("item.dat"), SteamArgText("gone.png"), SteamArgText("T"),
                    SteamArgText("D")})
                  .Real(),
              0);
    EXPECT_EQ(TakeMain(), "Write file \"gone.png\" to remote storage first\n");

    // Without a preview: one share, then the publish call with the stored texts.
    EXPECT_EQ(publish(""), 1);
    std::string log = TakeLog();
    EXPECT_EQ(Count(log, "FileShare"), 1) << log;
    // The first publish still waits for its share, so a second one is refused and asks nothing of
    // Steam that could disturb it.
    EXPECT_EQ(publish(""), 0);
    EXPECT_EQ(TakeMain(), "workshop publish - uploading to cloud...\n"
                          "Workshop publish already in progress...\n");
    // Answering the only share is what lets the publish call go out in the next frame.
    Complete(LastCall(), STEAM_CB_FILE_SHARE_RESULT, ShareResult(1));
    Frame();
    log = TakeLog();
    // The empty place between the two bars is the preview that was not given.
    EXPECT_NE(log.find("PublishWorkshopFile item.dat||480|Title|About|0|0|0"), std::string::npos)
        << log;
    // Publishing lasts until the publish call itself is answered, not just until the files are
    // shared.
    EXPECT_TRUE(SteamWorkshop_Publishing());
    SteamPublishFileResult done{};
    done.result = 1;
    Complete(LastCall(), STEAM_CB_PUBLISH_FILE_RESULT, done);
    Frame();
    // The share's line comes from the earlier frame; it was not taken then, so both lines appear
    // here.
    EXPECT_EQ(TakeMain(), "File share success\nworkshop publish success\n");
    EXPECT_FALSE(SteamWorkshop_Publishing());

    // With a preview: two shares; one failing ends the publish without a publish call.
    EXPECT_EQ(publish("item.png"), 1);
    EXPECT_EQ(Count(TakeLog(), "FileShare"), 2);
    SteamCall second = LastCall();
    // The fake Steam numbers its calls one after another, so the first share is the one just below
    // the last call.
    Complete(second - 1, STEAM_CB_FILE_SHARE_RESULT, ShareResult(1));
    Frame();
    EXPECT_TRUE(SteamWorkshop_Publishing()) << "one share still unanswered";
    // The result says 1 but the call failed, and the failure counts. The other share's success
    // does not save the publish.
    Complete(second, STEAM_CB_FILE_SHARE_RESULT, ShareResult(1), true);
    Frame();
    EXPECT_FALSE(SteamWorkshop_Publishing());
    EXPECT_EQ(Count(TakeLog(), "PublishWorkshopFile"), 0);
    EXPECT_EQ(TakeMain(), "workshop publish - uploading to cloud...\n"
                          "File share success\nFile share failed: IO Failure\n");
}

TEST_F(SteamTest, ScreenshotRequestsAreReportedOnceAndFilesAreFoundBeforeSteamIsCalled) {
    StartWithStats();
    EXPECT_EQ(Call("steam_is_screenshot_requested").Real(), 0);
    Post(STEAM_CB_SCREENSHOT_REQUESTED, SteamScreenshotRequested{});
    Post(STEAM_CB_SCREENSHOT_REQUESTED, SteamScreenshotRequested{});
    Frame();
    // Asking also clears the request. It is a flag and not a counter, so the second question
    // already answers 0.
    EXPECT_EQ(Call("steam_is_screenshot_requested").Real(), 1) << "two requests count as one";
    EXPECT_EQ(Call("steam_is_screenshot_requested").Real(), 0);

    std::vector<RValue> missing = {SteamArgText("shot.png"), RValue_Real(640), RValue_Real(480)};
    EXPECT_EQ(Call("steam_send_screenshot", missing).Real(), -1);
    EXPECT_EQ(TakeMain(), "steam_send_screenshot: failed to find file shot.png\n");
    // The empty log shows that the file was looked for before Steam was asked anything.
    EXPECT_EQ(TakeLog(), "");
    std::ofstream(folder.File("shot.png")) << "png";
    // 640.7 reaches Steam as 640: the size is cut to a whole number, where rounding would give
    // 641.
    EXPECT_EQ(Call("steam_send_screenshot",
                   {SteamArgText("shot.png"), RValue_Real(640.7), RValue_Real(480)})
                  .Real(),
              1);
    EXPECT_EQ(TakeLog(), "AddScreenshotToLibrary " + folder.File("shot.png") + " - 640 480\n");
}

TEST_F(SteamTest, TheOverlayOpensKnownDialogsAndFollowsSteamsReports) {
    StartWithStats();
    // The lowest and the highest dialog index; 6 and -1 below lie just outside this range and must
    // not reach Steam.
    const std::pair<double, const char*> dialogs[] = {{0, "Friends"}, {5, "Achievements"}};
    for (const auto& [index, name] : dialogs) {
        EXPECT_EQ(Call("steam_activate_overlay", {RValue_Real(index)}).Real(), 1);
        EXPECT_EQ(TakeLog(), std::string("ActivateGameOverlay ") + name + "\n");
    }
    for (double bad : {6.0, -1.0}) {
        EXPECT_EQ(Call("steam_activate_overlay", {RValue_Real(bad)}).Real(), 0);
        EXPECT_EQ(TakeLog(), "");
    }
    // Two dialogs were opened above, yet the answer is still 0: the state follows Steam's reports
    // and not the game's own calls.
    EXPECT_EQ(Call("steam_is_overlay_activated").Real(), 0);
    Post(STEAM_CB_GAME_OVERLAY_ACTIVATED, SteamGameOverlayActivated{1});
    Frame();
    EXPECT_EQ(Call("steam_is_overlay_activated").Real(), 1);
    Post(STEAM_CB_GAME_OVERLAY_ACTIVATED, SteamGameOverlayActivated{0});
    Frame();
    EXPECT_EQ(Call("steam_is_overlay_activated").Real(), 0);
    EXPECT_EQ(TakeMain(), "Steam overlay now active\nSteam overlay now inactive\n");
    EXPECT_EQ(Call("steam_is_overlay_enabled").Real(), 1);
    EXPECT_EQ(Call("steam_activate_overlay_store", {RValue_Real(480)}).Real(), 1);
    EXPECT_EQ(TakeLog(), "ActivateGameOverlayToStore 480 0\n");
}

TEST_F(SteamTest, UserFactsComeFromSteam) {
    StartWithStats();
    SteamResult id = Call("steam_get_user_steam_id");
    // The id needs a 64-bit integer. A double holds every whole number only up to 2^53, about
    // 9.0e15, and this id is about 7.7e16.
    ASSERT_EQ(id.Kind(), VALUE_INT64);
    EXPECT_EQ(id.Int64(), 76561197960265733LL);
    // The account id is the low 32 bits of the Steam id: 76561197960265733 - 76561197960265728 =
    // 5.
    EXPECT_EQ(Call("steam_get_user_account_id").Real(), 5);
    EXPECT_EQ(Call("steam_get_persona_name").Text(), "Fake Player");
    EXPECT_EQ(Call("steam_current_game_language", {RValue_Real(0)}).Text(), "english");
    EXPECT_EQ(Call("steam_available_languages", {RValue_Real(0)}).Text(), "english,german");
    EXPECT_EQ(Call("steam_is_user_logged_on").Real(), 1);
}

TEST_F(SteamTest, APersonaNameAtHandIsPostedWithTheAnswersIdAndIdsStayUnique) {
    StartWithStats();
    // The quotes in the name must arrive in the event's map unchanged.
    SetFriend(77, "Known \"One\"", true);
    int32_t before = Async_PeekRequestId();
    double answer = Call("steam_get_user_persona_name", {RValue_Int64(77)}).Real();
    EXPECT_EQ(answer, before);
    // No frame has run since the call: a name at hand is posted during the call itself.
    auto maps = PendingMaps(ASYNC_STEAM);
    ASSERT_EQ(maps.size(), 1u);
    const std::map<std::string, std::string> expected = {{"id", std::to_string(before)},
                                                         {"event_type", "user_persona_name"},
                                                         {"persona_name", "Known \"One\""},
                                                         {"steamid", "77"}};
    EXPECT_EQ(maps[0], expected);
    // The id was used up although no request was left waiting. Otherwise the next request would
    // share it, and the game could not tell the two events apart.
    EXPECT_NE(Async_PeekRequestId(), answer) << "no later request is handed the answer's id";
    for (int32_t id : PendingIds())
        EXPECT_NE(id, answer);

    // A name Steam must fetch first: the next id, and no event.
    int32_t next = Async_PeekRequestId();
    EXPECT_EQ(Call("steam_get_user_persona_name", {RValue_Int64(88)}).Real(), next);
    // Exactly one id is taken, kept for the event that follows once the name has arrived.
    EXPECT_EQ(Async_PeekRequestId(), next + 1);
    // Looking at the pending maps does not remove them, so the one counted here is still the event
    // for 77.
    EXPECT_EQ(PendingMaps(ASYNC_STEAM).size(), 1u);
    EXPECT_NE(TakeLog().find("RequestUserInformation 88 1"), std::string::npos);
}

} // namespace
