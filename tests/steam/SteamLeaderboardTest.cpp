// Steam leaderboards: posts held back until the board's handle arrives and then sent in the
// order they were made, dropped posts, detail values from a buffer, the download's JSON text
// byte for byte, and the logged-off refusals.
#include "SteamFixture.h"

#include "Buffer/Buffer.h"
#include "Networking/Async_Request.h"
#include "Steam/Steam_Leaderboard.h"
#include "Steam/Steam_Main.h"

#include <cstring>

namespace {

// The 1 reports the board as found. The failing case further down sends 0 in both fields instead.
SteamLeaderboardFindResult Found(SteamHandle handle) {
    return SteamLeaderboardFindResult{handle, 1};
}

// Every test here begins with Steam running, the stats delivered and one board, "Best Times",
// known to the library under handle 5000. The runner itself has not looked that board up yet, so
// the first use in a test triggers a find that the test must answer.
class SteamLeaderboards : public SteamTest {
  protected:
    void SetUp() override {
        SteamTest::SetUp();
        StartWithStats();
        SetBoard(5000, "Best Times");
    }
    void SetBoard(SteamHandle handle, const char* name) {
        reinterpret_cast<void (*)(SteamHandle, const char*)>(FakeSymbol("SteamFake_SetBoard"))(
            handle, name);
    }
    // Passes the details as pointer and count. With no details the count is 0, and the pointer
    // must then not be read.
    void AddEntry(SteamId user, int32_t rank, int32_t score, std::vector<int32_t> details = {}) {
        reinterpret_cast<void (*)(SteamId, int32_t, int32_t, const int32_t*, int32_t)>(
            FakeSymbol("SteamFake_AddEntry"))(user, rank, score, details.data(),
                                              static_cast<int32_t>(details.size()));
    }
    // Gives the post id of the upload, or -1 when the user is logged off. A real id says that the
    // post was accepted, not that it has been sent.
    double Upload(const char* board, double score) {
        return Call("steam_upload_score", {SteamArgText(board), RValue_Real(score)}).Real();
    }
    // Completes the download call `call` with `count` entries and runs the frame.
    void Deliver(SteamCall call, int32_t count) {
        // Complete only queues the answer, and the runner sees it in the Frame that follows. The
        // count is what the answer claims, so it should agree with the entries added before.
        Complete(call, STEAM_CB_LEADERBOARD_SCORES_DOWNLOADED,
                 SteamLeaderboardScoresDownloaded{5000, 900, count});
        Frame();
    }
    // The map the pump makes from the finished download request `id`.
    std::map<std::string, std::string> DownloadMap(int32_t id);
};

// Does the pump's part by hand: finds the request by id, calls its process function and reads the
// map that this creates. The request stays in the pending list, and an unknown id fails the test
// and gives an empty map.
std::map<std::string, std::string> SteamLeaderboards::DownloadMap(int32_t id) {
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next) {
        if (r->id != id) continue;
        // The process function is meant for a request that has ended, whether with scores or with
        // a failure. A wrong state is recorded, but the map is still read.
        EXPECT_EQ(r->state.load(), REQUEST_FINISHED);
        int32_t map = -1;
        EXPECT_EQ(r->process(r, r->payload, &map), ASYNC_STEAM);
        // The items are copied as text first, so the ds_map can be destroyed here and does not
        // outlive the check.
        std::map<std::string, std::string> items = MapItems(map);
        DS_MapDestroy(map);
        return items;
    }
    ADD_FAILURE() << "no request " << id;
    return {};
}

TEST_F(SteamLeaderboards, UploadsBeforeTheHandleAreSentAfterItInTheOrderMade) {
    double first = Upload("Best Times", 10);
    double second = Upload("Best Times", 20);
    EXPECT_EQ(second, first + 1) << "post ids go up by one per call";
    std::string log = TakeLog();
    // The first upload starts the find and the second joins the wait for it, so both are held back
    // and no score has gone out.
    EXPECT_EQ(Count(log, "FindLeaderboard Best Times"), 1) << "one find for both uploads";
    EXPECT_EQ(Count(log, "UploadLeaderboardScore"), 0);
    EXPECT_EQ(Leaderboard_HeldBack(), 2);

    // The find is still the latest Steam call, because the held-back uploads have made none.
    Complete(LastCall(), STEAM_CB_LEADERBOARD_FIND_RESULT, Found(5000));
    Frame();
    log = TakeLog();
    size_t at10 = log.find("UploadLeaderboardScore 5000 1 10 0");
    size_t at20 = log.find("UploadLeaderboardScore 5000 1 20 0");
    ASSERT_NE(at10, std::string::npos) << log;
    ASSERT_NE(at20, std::string::npos) << log;
    // Compares positions in the log, so the post of 10 must have been sent before the post of 20.
    EXPECT_LT(at10, at20);
    EXPECT_EQ(Leaderboard_HeldBack(), 0);
    EXPECT_EQ(TakeMain(), "found leaderboard: Best Times\n"
                          "Sending queued LB post: Best Times, 10 \n"
                          "Sending queued LB post: Best Times, 20 \n");

    // The second upload's answer: its own post id in the event.
    SteamCall call = LastCall();
    // The latest call is the upload of 20, as it was sent last. The answer reports success, score
    // 20 and a changed score; its last two numbers do not appear in the event.
    Complete(call, STEAM_CB_LEADERBOARD_SCORE_UPLOADED,
             SteamLeaderboardScoreUploaded{1, 5000, 20, 1, 3, 9});
    Frame();
    auto maps = PendingMaps(ASYNC_STEAM);
    // One event only, since the upload of 10 has not been answered.
    ASSERT_EQ(maps.size(), 1u);
    const std::map<std::string, std::string> expected = {
        {"event_type", "leaderboard_upload"}, {"lb_name", "Best Times"}, {"success", "1"},
        {"updated", "1"}, {"post_id", std::to_string(static_cast<int>(second))}, {"score", "20"}};
    EXPECT_EQ(maps[0], expected);
    EXPECT_EQ(TakeMain(), "uploaded score 20 to lb Best Times - score was updated\n");

    // Known now: the next upload goes at once.
    Upload("Best Times", 30);
    EXPECT_EQ(Count(TakeLog(), "UploadLeaderboardScore 5000 1 30"), 1);
}

TEST_F(SteamLeaderboards, UploadAnswersPrintAndPostTheirOutcome) {
    struct Case {
        uint8_t success, changed;
        bool io;
        const char* line;
        const char* successText;
        const char* updatedText;
    };
    // Each row gives the success flag, the changed flag and the I/O failure, then the expected
    // output. The second row shows that a failed upload reports updated 0 although the changed
    // flag is 1, and the third that an I/O failure overrides both flags.
    const Case cases[] = {
        {1, 0, false, "uploaded score 7 to lb Best Times - score was not updated\n", "1", "0"},
        {0, 1, false, "Failed to upload score 7 to \"Best Times\"\n", "0", "0"},
        {1, 1, true, "IO Error uploading score 7 to \"Best Times\"\n", "0", "0"},
    };
    // Settles the board's handle first, so that each upload in the loop is sent at once and
    // LastCall names it. This upload itself is never answered.
    Upload("Best Times", 1);
    Complete(LastCall(), STEAM_CB_LEADERBOARD_FIND_RESULT, Found(5000));
    Frame();
    TakeMain();
    for (const Case& c : cases) {
        // Removes the previous case's event, without which the check for exactly one map would
        // fail from the second case on.
        Async_ClearPendingList();
        Upload("Best Times", 7);
        Complete(LastCall(), STEAM_CB_LEADERBOARD_SCORE_UPLOADED,
                 SteamLeaderboardScoreUploaded{c.success, 5000, 7, c.changed, 0, 0}, c.io);
        Frame();
        EXPECT_EQ(TakeMain(), c.line);
        auto maps = PendingMaps(ASYNC_STEAM);
        ASSERT_EQ(maps.size(), 1u);
        EXPECT_EQ(maps[0]["success"], c.successText);
        EXPECT_EQ(maps[0]["updated"], c.updatedText);
    }
}

TEST_F(SteamLeaderboards, ABoardSteamCannotFindDropsItsPostsAndEndsItsDownloads) {
    // The download comes before the upload, so one unresolved board has both a waiting request and
    // a held-back post when its find fails.
    double id = Call("steam_download_scores", {SteamArgText("Nowhere"), RValue_Real(1),
                                               RValue_Real(10)})
                    .Real();
    Upload("Nowhere", 5);
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next) {
        if (r->id == id) {
            // The request must stay open while the board is unresolved, as it could still succeed.
            EXPECT_NE(r->state.load(), REQUEST_FINISHED);
        }
    }
    // Drops the first find from the log, so the one counted below can only be the retry.
    TakeLog();
    // An I/O failure retries the same find with the same handler.
    Complete(LastCall(), STEAM_CB_LEADERBOARD_FIND_RESULT, Found(0), true);
    Frame();
    std::string log = TakeLog();
    EXPECT_EQ(Count(log, "FindLeaderboard Nowhere"), 1) << log;
    // LastCall now names the retried find. This answer arrives without an I/O failure but reports
    // no board, which ends the attempts.
    Complete(LastCall(), STEAM_CB_LEADERBOARD_FIND_RESULT, SteamLeaderboardFindResult{0, 0});
    Frame();
    EXPECT_EQ(TakeMain(), "IO Error finding leaderboard \"Nowhere\" - retrying\n"
                          "Failed to find leaderboard \"Nowhere\"\n");
    EXPECT_EQ(Leaderboard_HeldBack(), 0);
    EXPECT_EQ(Leaderboard_Count(), 0) << "a later use starts a new find";
    // A failed download still produces an event, with status -1 and "0" in the fields that would
    // have described the scores, the board's name included.
    const std::map<std::string, std::string> failed = {
        {"event_type", "leaderboard_download"}, {"id", std::to_string(static_cast<int>(id))},
        {"status", "-1"}, {"lb_name", "0"}, {"num_entries", "0"}, {"entries", "0"}};
    EXPECT_EQ(DownloadMap(static_cast<int32_t>(id)), failed);
    // The download request is still in the list, but PendingMaps counts payload events only, so a
    // count of 0 speaks for the upload alone.
    EXPECT_EQ(PendingMaps(ASYNC_STEAM).size(), 0u) << "a dropped upload posts nothing";
}

TEST_F(SteamLeaderboards, DetailValuesComeFromTheBufferUpToItsPosition) {
    // Gets the board's handle resolved, so the buffer uploads below go out directly and can be
    // read from the log without another find.
    Upload("Best Times", 0);
    Complete(LastCall(), STEAM_CB_LEADERBOARD_FIND_RESULT, Found(5000));
    Frame();
    TakeLog();
    TakeMain();
    int32_t small = Buffer_Create(16, 0, 1);
    IBuffer* b = GetIBuffer(small);
    // Five bytes fill one 32-bit value and start a second: 1, 0, 0, 0 read as 1, and 0x7F padded
    // with three zeros reads as 127. The log therefore ends in the count 2 and the values 1 and
    // 127.
    const uint8_t five[] = {1, 0, 0, 0, 0x7F};
    // Writing moves the buffer's position to 5, and that position, not the size of 16, decides how
    // much is uploaded.
    b->WriteBytes(five, 1, 5);
    Call("steam_upload_score_buffer", {SteamArgText("Best Times"), RValue_Real(9),
                                       RValue_Real(small)});
    EXPECT_NE(TakeLog().find("UploadLeaderboardScore 5000 1 9 2 1 127"), std::string::npos)
        << "the fifth byte and three zero bytes make the second value";

    // 300 bytes exceed the limit of 256, which leaves 256 / 4 = 64 detail values.
    int32_t big = Buffer_Create(300, 0, 1);
    std::vector<uint8_t> bytes(300, 0);
    GetIBuffer(big)->WriteBytes(bytes.data(), 1, 300);
    Call("steam_upload_score_buffer", {SteamArgText("Best Times"), RValue_Real(9),
                                       RValue_Real(big)});
    EXPECT_EQ(TakeMain(), "steam_upload_score_buffer: requested upload of 300 bytes was "
                          "truncated to max of 256 bytes\n");
    // The space after 64 ensures that the whole count is matched and not the start of a longer
    // number.
    EXPECT_NE(TakeLog().find("UploadLeaderboardScore 5000 1 9 64 "), std::string::npos);

    // A missing buffer costs only the details: the score 9 is still uploaded, with a count of 0.
    Call("steam_upload_score_buffer", {SteamArgText("Best Times"), RValue_Real(9),
                                       RValue_Real(999)});
    EXPECT_EQ(TakeMain(), "buffer index 999 does not exist - no data will be uploaded\n");
    EXPECT_NE(TakeLog().find("UploadLeaderboardScore 5000 1 9 0 "), std::string::npos);
    Buffer_Delete(small);
    Buffer_Delete(big);
}

TEST_F(SteamLeaderboards, ADownloadGivesTheEntriesAsJsonTextByteForByte) {
    // The names cover the characters that JSON must escape: a quote, a backslash and a control
    // character.
    SetFriend(11, "Quote\"and\\slash", true);
    SetFriend(12, "Tab\there", true);
    SetFriend(13, "Plain", true);
    AddEntry(11, 1, 500);
    // Details appear in the JSON as base64 of their little-endian bytes. 1 and -1 give 01 00 00 00
    // FF FF FF FF, hence "AQAAAP////8=", and 258 gives 02 01 00 00, hence "AgEAAA==".
    AddEntry(12, 2, 400, {1, -1});
    AddEntry(13, 3, 300, {258});
    // The range is relative to the user, so it may start below zero. The request waits for the
    // handle, and the Steam call with -2 and 2 shows up in the log only after the find is
    // answered.
    double id = Call("steam_download_scores_around_user",
                     {SteamArgText("Best Times"), RValue_Real(-2), RValue_Real(2)})
                    .Real();
    Complete(LastCall(), STEAM_CB_LEADERBOARD_FIND_RESULT, Found(5000));
    Frame();
    EXPECT_NE(TakeLog().find("DownloadLeaderboardEntries 5000 1 -2 2"), std::string::npos);
    TakeMain();
    Deliver(LastCall(), 3);
    EXPECT_EQ(TakeMain(), "got scores for lb:Best Times 3 entries\n");
    std::map<std::string, std::string> map = DownloadMap(static_cast<int32_t>(id));
    EXPECT_EQ(map["event_type"], "leaderboard_download");
    EXPECT_EQ(map["id"], std::to_string(static_cast<int>(id)));
    EXPECT_EQ(map["status"], "0");
    EXPECT_EQ(map["lb_name"], "Best Times");
    EXPECT_EQ(map["num_entries"], "3");
    EXPECT_EQ(map["entries"],
              "{\n\"entries\": [\n"
              "{ \"name\":\"Quote\\\"and\\\\slash\" , \"score\":500 , \"rank\":1 },\n"
              "{ \"name\":\"Tab\\u0009here\" , \"score\":400 , \"rank\":2, "
              "\"data\":\"AQAAAP////8=\" },\n"
              "{ \"name\":\"Plain\" , \"score\":300 , \"rank\":3, \"data\":\"AgEAAA==\" }\n"
              "]}");
}

TEST_F(SteamLeaderboards, DownloadsKeepAtMostAHundredEntriesAndEmptyOnesGiveTheBareText) {
    // Makes 120 entries with ranks 1 to 120 and scores falling from 120 to 1, which is 20 more
    // than a download keeps.
    for (int i = 0; i < 120; ++i)
        AddEntry(1000 + static_cast<SteamId>(i), i + 1, 120 - i);
    Upload("Best Times", 1);
    Complete(LastCall(), STEAM_CB_LEADERBOARD_FIND_RESULT, Found(5000));
    Frame();
    double many = Call("steam_download_scores", {SteamArgText("Best Times"), RValue_Real(1),
                                                 RValue_Real(200)})
                      .Real();
    Deliver(LastCall(), 120);
    // Steam's answer announces 120 entries, yet the event reports 100, so the limit applies to the
    // count as well.
    EXPECT_EQ(DownloadMap(static_cast<int32_t>(many))["num_entries"], "100");

    double none = Call("steam_download_friends_scores", {SteamArgText("Best Times")}).Real();
    // A friends download takes no range from the caller and sends 0 and 0. The 2 after the handle
    // sets it apart from the around-user download, which logs a 1 there.
    EXPECT_NE(TakeLog().find("DownloadLeaderboardEntries 5000 2 0 0"), std::string::npos);
    Deliver(LastCall(), 0);
    // An empty result is still a complete JSON object, with nothing between the brackets but the
    // line break.
    EXPECT_EQ(DownloadMap(static_cast<int32_t>(none))["entries"], "{\n\"entries\": [\n]}");

    double failed = Call("steam_download_scores", {SteamArgText("Best Times"), RValue_Real(1),
                                                   RValue_Real(2)})
                        .Real();
    // The answer claims 3 entries but is flagged as an I/O failure, and the flag wins: the status
    // is -1.
    Complete(LastCall(), STEAM_CB_LEADERBOARD_SCORES_DOWNLOADED,
             SteamLeaderboardScoresDownloaded{5000, 900, 3}, true);
    Frame();
    EXPECT_EQ(DownloadMap(static_cast<int32_t>(failed))["status"], "-1");
}

TEST_F(SteamLeaderboards, CreatingSendsOneCallPerBoardAndNothingWorksLoggedOff) {
    EXPECT_EQ(Call("steam_create_leaderboard", {SteamArgText("New"), RValue_Real(2),
                                                RValue_Real(1)})
                  .Real(),
              1);
    // Repeating the create while the first is unanswered also returns 1, but the log below holds a
    // single Steam call for both.
    EXPECT_EQ(Call("steam_create_leaderboard", {SteamArgText("New"), RValue_Real(2),
                                                RValue_Real(1)})
                  .Real(),
              1);
    EXPECT_EQ(Count(TakeLog(), "FindOrCreateLeaderboard New 2 1"), 1);
    Upload("New", 3);
    // "Leaderboard" is part of the find, create and upload names in the log, so a count of 0 rules
    // out all three.
    EXPECT_EQ(Count(TakeLog(), "Leaderboard"), 0) << "a create under way covers the lookup";

    SetInt("logged_on", 0);
    // The upload to "New" is still held back, so the later check compares with this number and not
    // with zero.
    double posts = Leaderboard_HeldBack();
    EXPECT_EQ(Call("steam_create_leaderboard", {SteamArgText("X"), RValue_Real(1),
                                                RValue_Real(1)})
                  .Real(),
              0);
    // Refusals differ by built-in: creating returns 0, while uploads and downloads return -1 in
    // place of an id.
    EXPECT_EQ(Upload("X", 1), -1);
    EXPECT_EQ(Call("steam_download_friends_scores", {SteamArgText("X")}).Real(), -1);
    EXPECT_EQ(TakeMain(), "Create leaderboard failed: must be logged on\n"
                          "Upload score failed: must be logged on\n"
                          "Download scores failed: must be logged on\n");
    // An unchanged count shows that the refused upload was not queued for later, and the empty log
    // that none of the three refused calls reached Steam.
    EXPECT_EQ(Leaderboard_HeldBack(), posts);
    EXPECT_EQ(TakeLog(), "");
}

} // namespace
