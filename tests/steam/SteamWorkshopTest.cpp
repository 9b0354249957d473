// Steam workshop items and queries: Steam's announcements as events, install folders on the
// save allow-list once, the item setters, the answers' maps, queries whose results are maps
// in a list the event map owns, and item details.
#include "SteamFixture.h"

#include "Code/Code_Array.h"
#include "IO/IO_LoadSave.h"
#include "Networking/Async_Request.h"
#include "Steam/Steam_Main.h"
#include "Steam/Steam_Workshop.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Adds to the Steam fixture the means to feed the fake library with workshop items and item
// details, and a probe for the save allow-list. The two feeders look their functions up in the
// fake library, so the tests call them from the callback given to Start, or after Start has
// returned.
class SteamWorkshop : public SteamTest {
  protected:
    void SetItem(uint64_t id, uint32_t state, const std::string& folder, uint64_t size,
                 bool subscribed) {
        // The looked-up symbol carries no type, so this cast has to match the library's function
        // exactly; the compiler cannot check it. The flag crosses as an int for the same reason.
        reinterpret_cast<void (*)(uint64_t, uint32_t, const char*, uint64_t, int)>(
            FakeSymbol("SteamFake_SetItem"))(id, state, folder.c_str(), size, subscribed ? 1 : 0);
    }
    void AddDetails(const SteamUGCDetails& d) {
        reinterpret_cast<void (*)(const SteamUGCDetails*)>(FakeSymbol("SteamFake_AddDetails"))(&d);
    }
    // How many prefix entries of the save allow-list admit `path`.
    static int Allowed(const std::string& path) {
        // A count and not a yes or no, so that a folder added twice shows up as 2.
        int n = 0;
        // Entries that are not marked as prefixes are passed over. The backward search from
        // position 0 is true when the path begins with the entry's text.
        for (const PathAllowEntry* e = SaveAllowList.head; e != nullptr; e = e->next)
            if (e->prefix != 0 && path.rfind(e->path, 0) == 0) ++n;
        return n;
    }
};

// Builds a successful answer for one item of application 480. The structure is filled on the heap
// and then returned by value.
SteamUGCDetails Details(uint64_t id, const char* title) {
    auto d = std::make_unique<SteamUGCDetails>();
    std::memset(d.get(), 0, sizeof(*d));
    d->publishedFileId = id;
    d->result = 1;
    d->consumerAppId = 480;
    // Copies at most one byte less than the field holds. The last byte stays zero from the memset,
    // so a title that is too long is cut but still terminated.
    std::strncpy(d->title, title, sizeof(d->title) - 1);
    // The top bit of the low half is set on purpose: 0x80000005 read as a signed 32-bit number is
    // -2147483643, which the query test expects as the owner's account.
    d->owner = 0x0110000100000005ull | 0x80000000ull;
    // Above the signed 32-bit limit of 2147483647. Taken as signed it would turn into -294967296.
    d->votesUp = 4000000000u;
    d->score = 0.5f;
    return *d;
}

TEST_F(SteamWorkshop, InstalledItemsPutTheirFolderOnTheSaveAllowListOnce) {
    fs::path items = folder.Path() / "workshop";
    fs::create_directories(items / "11");
    fs::create_directories(items / "12");
    // The items are set up before Steam starts, so the start-up scan finds them: two subscribed,
    // of which one is installed and has a folder to allow.
    Start(480, "steam_api.so", [&] {
        SetItem(11, 4, (items / "11").string(), 100, true);
        SetItem(13, 0, "", 0, true); // subscribed, not installed
    });
    std::string main = TakeMain();
    EXPECT_NE(main.find("Found 2 subscribed items\nAdding Workshop Item to whitelist: " +
                        (items / "11").string() + "\n"),
              std::string::npos)
        << main;
    // The path is compared as text, so the file it names need not exist.
    EXPECT_EQ(Allowed((items / "11" / "a.txt").string()), 1);

    // A legacy item's folder is its file's directory; installing it twice adds it once.
    SetItem(12, 4 | 1, (items / "12" / "item.bin").string(), 7, false);
    // Each announcement gets its own frame, so the second arrives when the folder is already on
    // the list.
    for (int i = 0; i < 2; ++i) {
        Post(STEAM_CB_ITEM_INSTALLED, SteamItemInstalled{480, 12});
        Frame();
    }
    // Adds neither a folder nor an event, which is why two events and not three are expected
    // below.
    Post(STEAM_CB_ITEM_INSTALLED, SteamItemInstalled{999, 12}); // another game's
    Frame();
    EXPECT_EQ(Allowed((items / "12" / "x").string()), 1);
    EXPECT_EQ(Count(TakeMain(), "Adding Workshop Item to whitelist: " + (items / "12").string()),
              1);
    auto maps = PendingMaps(ASYNC_STEAM);
    // Both announcements of item 12 reach the script, although its folder is added once. The
    // assertion guards the index below.
    ASSERT_EQ(maps.size(), 2u);
    const std::map<std::string, std::string> installed = {{"event_type", "ugc_item_installed"},
                                                          {"published_file_id", "12"}};
    EXPECT_EQ(maps[0], installed);

    // One map serves the three calls that follow, so each must clear what the one before left in
    // it. The test destroys it at the end.
    int32_t map = DS_MapCreate();
    EXPECT_EQ(Call("steam_ugc_get_item_install_info", {RValue_Int64(12), RValue_Real(map)}).Real(),
              1);
    // The folder entry is the path of the item's file, while the allow-list received the directory
    // that holds it.
    const std::map<std::string, std::string> info = {
        {"size_on_disk", "7"}, {"legacy_item", "1"}, {"folder", (items / "12" / "item.bin").string()}};
    EXPECT_EQ(MapItems(map), info) << "the map keeps Steam's text";
    EXPECT_EQ(Call("steam_ugc_get_item_install_info", {RValue_Int64(13), RValue_Real(map)}).Real(),
              0);
    EXPECT_TRUE(MapItems(map).empty()) << "not installed: the map is cleared and left empty";
    // Refills the map that the failed call above left empty. The fake reports item 11, of size
    // 100, as half downloaded.
    EXPECT_EQ(Call("steam_ugc_get_item_update_info", {RValue_Int64(11), RValue_Real(map)}).Real(),
              1);
    const std::map<std::string, std::string> update = {{"needs_update", "0"},
                                                       {"is_downloading", "0"},
                                                       {"bytes_downloaded", "50"},
                                                       {"bytes_total", "100"}};
    EXPECT_EQ(MapItems(map), update);
    DS_MapDestroy(map);

    int32_t list = DS_ListCreate();
    // Items 11 and 13 count. Item 12 is installed but was set up as not subscribed, so being
    // installed is not what is counted.
    EXPECT_EQ(Call("steam_ugc_num_subscribed_items").Real(), 2);
    EXPECT_EQ(Call("steam_ugc_get_subscribed_items", {RValue_Real(list)}).Real(), 2);
    EXPECT_EQ(DS_GetList(list)->Size(), 2);
    // Without a valid list the answer is 0, not the number of subscribed items.
    EXPECT_EQ(Call("steam_ugc_get_subscribed_items", {RValue_Real(-1)}).Real(), 0);
}

TEST_F(SteamWorkshop, ItemUpdatesSetTheirPartsAndAnswerWithEvents) {
    Start(480);
    fs::create_directories(folder.Path() / "content");
    std::ofstream(folder.File("preview.png")) << "png";
    SteamResult handle = Call("steam_ugc_start_item_update", {RValue_Real(480), RValue_Int64(55)});
    ASSERT_EQ(handle.Kind(), VALUE_INT64);
    // The handle goes on as a 64-bit value in every call, because a double holds whole numbers
    // exactly just up to 2^53.
    RValue h = RValue_Int64(handle.Int64());
    TakeLog();
    TakeMain();
    EXPECT_EQ(Call("steam_ugc_set_item_title", {h, SteamArgText("Name")}).Real(), 1);
    // A relative name is resolved first: the output shows the full path inside the test folder. A
    // name that is not found, such as "nowhere" below, answers 0 and prints an error with no
    // result line from Steam.
    EXPECT_EQ(Call("steam_ugc_set_item_content", {h, SteamArgText("content")}).Real(), 1);
    EXPECT_EQ(Call("steam_ugc_set_item_preview", {h, SteamArgText("preview.png")}).Real(), 1);
    EXPECT_EQ(Call("steam_ugc_set_item_content", {h, SteamArgText("nowhere")}).Real(), 0);
    EXPECT_EQ(TakeMain(), "Found content directory: " + folder.File("content") +
                              "\nSetItemContent result=1\n"
                              "found preview file: " +
                              folder.File("preview.png") +
                              "\nSetItemPreview result=1\n"
                              "ERROR:failed to find content directory nowhere\n");

    // Tags: the texts of the array's first row; no texts, no call.
    auto array = [](std::vector<RValue> items) {
        // Starts undefined and becomes an array through the first element written. An empty list
        // of items would therefore give back an undefined value, not an empty array.
        RValue value = RValue_Undefined();
        for (size_t i = 0; i < items.size(); ++i) {
            // The item is released after the assignment, not before, because the assignment still
            // reads it.
            RValue_Assign(Array_ElementForWrite(&value, static_cast<int32_t>(i)), &items[i]);
            RValue_Release(items[i]);
        }
        return value;
    };
    // The number between the two texts is skipped and the call still succeeds, so the tags sent
    // are "red,blue".
    EXPECT_EQ(Call("steam_ugc_set_item_tags",
                   {h, array({SteamArgText("red"), RValue_Real(3), SteamArgText("blue")})})
                  .Real(),
              1);
    EXPECT_EQ(Call("steam_ugc_set_item_tags", {h, array({RValue_Real(3)})}).Real(), 0);
    // A bare text is not treated as an array of one tag.
    EXPECT_EQ(Call("steam_ugc_set_item_tags", {h, SteamArgText("red")}).Real(), 0);
    std::string log = TakeLog();
    EXPECT_NE(log.find("SetItemTags " + std::to_string(handle.Int64()) + " red,blue\n"),
              std::string::npos)
        << log;
    // Three calls were made and one reached Steam: the two without usable tags were refused
    // beforehand.
    EXPECT_EQ(Count(log, "SetItemTags"), 1);

    // Progress with map -1 still asks Steam and answers 1.
    SetInt("update_status", 3);
    EXPECT_EQ(Call("steam_ugc_get_item_update_progress", {h, RValue_Real(-1)}).Real(), 1);
    EXPECT_EQ(Count(TakeLog(), "GetItemUpdateProgress"), 1);
    int32_t map = DS_MapCreate();
    Call("steam_ugc_get_item_update_progress", {h, RValue_Real(map)});
    // The status name is derived from the code, so 3 gives "UploadingContent". The two byte counts
    // come from the fake library.
    const std::map<std::string, std::string> progress = {{"status_code", "3"},
                                                         {"status_string", "UploadingContent"},
                                                         {"bytes_processed", "300"},
                                                         {"bytes_total", "1000"}};
    EXPECT_EQ(MapItems(map), progress);
    DS_MapDestroy(map);

    // LastCall names the latest request, so each answer must be queued before the next request is
    // made. The number each built-in returns is kept, to be matched with the "id" of its event.
    double submit = Call("steam_ugc_submit_item_update", {h, SteamArgText("notes")}).Real();
    Complete(LastCall(), STEAM_CB_SUBMIT_ITEM_UPDATE_RESULT, SteamSubmitItemUpdateResult{1, 1});
    // This answer carries result 2 and passes true as the last argument. Its event below reads
    // result 0, yet still hands on the item id 77.
    double create = Call("steam_ugc_create_item", {RValue_Real(480), RValue_Real(0)}).Real();
    Complete(LastCall(), STEAM_CB_CREATE_ITEM_RESULT, SteamCreateItemResult{2, 77, 0}, true);
    double subscribe = Call("steam_ugc_subscribe_item", {RValue_Int64(88)}).Real();
    Complete(LastCall(), STEAM_CB_SUBSCRIBE_ITEM_RESULT, SteamSubscriptionResult{1, 88});
    // One frame delivers all three answers, and the events queue up in the order of completion.
    Frame();
    auto maps = PendingMaps(ASYNC_STEAM);
    ASSERT_EQ(maps.size(), 3u);
    // Goes through int because the text of a double would have decimals: 5 would give "5.000000"
    // and match no id.
    auto id = [](double v) { return std::to_string(static_cast<int>(v)); };
    EXPECT_EQ(maps[0], (std::map<std::string, std::string>{{"id", id(submit)},
                                                           {"event_type", "ugc_update_item"},
                                                           {"result", "1"},
                                                           {"legal_agreement_required", "1"}}));
    EXPECT_EQ(maps[1], (std::map<std::string, std::string>{{"id", id(create)},
                                                           {"event_type", "ugc_create_item"},
                                                           {"result", "0"},
                                                           {"legal_agreement_required", "0"},
                                                           {"published_file_id", "77"}}));
    EXPECT_EQ(maps[2], (std::map<std::string, std::string>{{"id", id(subscribe)},
                                                           {"event_type", "ugc_subscribe_item"},
                                                           {"result", "1"},
                                                           {"published_file_id", "88"}}));
}

TEST_F(SteamWorkshop, DownloadsLandInTheSaveAreaOnly) {
    Start(480);
    TakeLog();
    double id = Call("steam_ugc_download", {RValue_Int64(4242), SteamArgText("level.dat")}).Real();
    char expected[2048];
    // The expected path comes from the same function that resolves save files, so the test holds
    // wherever the save area lies.
    LoadSave_GetSavePath(expected, sizeof(expected), "level.dat");
    EXPECT_NE(TakeLog().find(std::string("UGCDownloadToLocation 4242 ") + expected + " 0"),
              std::string::npos);
    SteamUGCDownloadResult answer{};
    answer.result = 1;
    answer.file = 4242;
    std::strcpy(answer.fileName, "original.dat");
    Complete(LastCall(), STEAM_CB_UGC_DOWNLOAD_RESULT, answer);
    Frame();
    auto maps = PendingMaps(ASYNC_STEAM);
    ASSERT_EQ(maps.size(), 1u);
    // The script gets back the name it asked for, "level.dat", not the full path given to Steam,
    // along with the name the file had on the server.
    EXPECT_EQ(maps[0], (std::map<std::string, std::string>{
                           {"id", std::to_string(static_cast<int>(id))},
                           {"event_type", "ugc_download"},
                           {"result", "1"},
                           {"original_filename", "original.dat"},
                           {"dest_filename", "level.dat"},
                           {"ugc_handle", "4242"}}));

    TakeMain();
    // Remembers the next request number without using it up. The refused download must leave it as
    // it is, since no event will ever answer that request.
    int32_t next = Async_PeekRequestId();
    // An absolute path outside the save area: refused with -1 before Steam is asked, as the empty
    // count below confirms.
    EXPECT_EQ(Call("steam_ugc_download", {RValue_Int64(1), SteamArgText("/etc/passwd")}).Real(),
              -1);
    EXPECT_EQ(TakeMain(), "Error! not allowing save with filename '/etc/passwd'\n"
                          "steam_ugc_download: refused destination /etc/passwd\n");
    EXPECT_EQ(Count(TakeLog(), "UGCDownloadToLocation"), 0);
    EXPECT_EQ(Async_PeekRequestId(), next);
}

TEST_F(SteamWorkshop, QueryResultsAreMapsInAListThatGoesWithTheEventMap) {
    // The fake can describe two items, fewer than the three results announced later.
    Start(480, "steam_api.so", [this] {
        AddDetails(Details(901, "First"));
        AddDetails(Details(902, "Second"));
    });
    TakeLog();
    SteamResult query = Call("steam_ugc_create_query_all", {RValue_Real(1), RValue_Real(2),
                                                            RValue_Real(3)});
    ASSERT_EQ(query.Kind(), VALUE_INT64);
    SteamResult user = Call("steam_ugc_create_query_user", {RValue_Real(4), RValue_Real(5),
                                                            RValue_Real(6), RValue_Real(7)});
    std::string log = TakeLog();
    // The script's 1, 2, 3 become type, match and page. Between them stand the two application ids
    // the built-in adds: 0 for the creator and 480 for the consumer.
    EXPECT_NE(log.find("CreateQueryAllUGCRequest 1 2 0 480 3 "), std::string::npos) << log;
    // The leading 5 is the account of the logged-in user, the low 32 bits of the user id
    // 76561197960265733. The script's 4, 5, 6 follow, then the ids 0 and 480, and the page 7 comes
    // last.
    EXPECT_NE(log.find("CreateQueryUserUGCRequest 5 4 5 6 0 480 7 "), std::string::npos) << log;
    RValue q = RValue_Int64(query.Int64());
    EXPECT_EQ(Call("steam_ugc_query_add_required_tag", {q, SteamArgText("maps")}).Real(), 1);
    EXPECT_EQ(Call("steam_ugc_query_set_return_total_only", {q, RValue_Real(1)}).Real(), 1);
    // From here the fake answers 0 to setters, which shows that the built-in passes on Steam's
    // answer and not a fixed 1.
    SetInt("set_result", 0);
    EXPECT_EQ(Call("steam_ugc_query_set_search_text", {q, SteamArgText("x")}).Real(), 0);

    double id = Call("steam_ugc_send_query", {q}).Real();
    // Three results announced; Steam can give only two of them.
    Complete(LastCall(), STEAM_CB_UGC_QUERY_COMPLETED,
             SteamUGCQueryCompleted{static_cast<SteamHandle>(query.Int64()), 1, 3, 40, 1});
    Frame();
    // The query is released once its completion has been handled, so a script has no handle left
    // to free.
    EXPECT_NE(TakeLog().find("ReleaseQueryUGCRequest " + std::to_string(query.Int64())),
              std::string::npos);
    // Looks into the queued event itself, because the list index and the indexes of its maps are
    // needed below. This has to happen before the pump runs, which destroys them.
    ASSERT_NE(Async_PendingHead, nullptr);
    const auto* payload = static_cast<const AsyncEventPayload*>(Async_PendingHead->payload);
    std::map<std::string, std::string> map = MapItems(payload->map);
    EXPECT_EQ(map["id"], std::to_string(static_cast<int>(id)));
    EXPECT_EQ(map["event_type"], "ugc_query");
    // Stays at the announced 3 although the list holds 2, so a script should go by the size of the
    // list.
    EXPECT_EQ(map["num_results"], "3");
    EXPECT_EQ(map["total_matching"], "40");
    EXPECT_EQ(map["cached_data"], "1");
    EXPECT_EQ(map["ugc_query_handle"], std::to_string(query.Int64()));

    CDS_Map* event = DS_GetMap(payload->map);
    RValue key = SteamArgText("results_list");
    // The entry belongs to the event map, whereas the key was made for this search and is released
    // as soon as it is done.
    CDS_MapEntry* entry = event->Find(&key);
    RValue_Release(key);
    ASSERT_NE(entry, nullptr);
    // The value is the index of a list, stored as a number like any other.
    auto list = static_cast<int32_t>(entry->value.val);
    ASSERT_NE(DS_GetList(list), nullptr);
    ASSERT_EQ(DS_GetList(list)->Size(), 2) << "a result Steam cannot give is skipped";
    // Each list item is in turn the index of a map. It is kept in a variable so that it can still
    // be looked up after the maps are gone.
    int32_t first = static_cast<int32_t>(DS_GetList(list)->GetItem(0)->val);
    std::map<std::string, std::string> details = MapItems(first);
    EXPECT_EQ(details["published_file_id"], "901");
    EXPECT_EQ(details["title"], "First");
    EXPECT_EQ(details["votes_up"], "4e+09") << "unsigned values stay positive";
    // Text of six significant digits turns -2147483643 into -2.14748e+09, which is 3643 off, hence
    // the tolerance of 10000.
    EXPECT_NEAR(std::stod(details["account_id_owner"]), -2147483643.0, 1e4) << "signed low 32 bits";
    EXPECT_EQ(details["score"], "0.5");
    EXPECT_EQ(details.size(), 27u);

    // The pump destroys the event map, and the list and its maps with it.
    Async_ProcessEvents();
    // The script side destroyed nothing: running the events was enough to remove the list and the
    // maps in it.
    EXPECT_EQ(DS_GetMap(first), nullptr);
    EXPECT_EQ(DS_GetList(list), nullptr);
}

TEST_F(SteamWorkshop, TotalOnlyQueriesAndFailedDetailsCarryNoResults) {
    Start(480);
    SteamResult query = Call("steam_ugc_create_query_all_ex",
                             {RValue_Real(0), RValue_Real(0), RValue_Real(1), RValue_Real(7),
                              RValue_Real(8)});
    TakeLog();
    Call("steam_ugc_send_query", {RValue_Int64(query.Int64())});
    // No results but a total of 12, which is what a query for the total alone gets.
    Complete(LastCall(), STEAM_CB_UGC_QUERY_COMPLETED,
             SteamUGCQueryCompleted{static_cast<SteamHandle>(query.Int64()), 1, 0, 12, 0});
    Frame();
    auto maps = PendingMaps(ASYNC_STEAM);
    ASSERT_EQ(maps.size(), 1u);
    // Counts the key instead of reading it, because the index operator of std::map would insert
    // the missing key.
    EXPECT_EQ(maps[0].count("results_list"), 0u);
    EXPECT_EQ(maps[0]["total_matching"], "12");
    // The handle is released even when there are no results to read.
    EXPECT_EQ(Count(TakeLog(), "ReleaseQueryUGCRequest"), 1);

    // Empties the event queue, so that the next look at it finds one event and index 0 is the new
    // one.
    Async_ProcessEvents();
    double id = Call("steam_ugc_request_item_details", {RValue_Int64(5), RValue_Real(60)}).Real();
    EXPECT_NE(TakeLog().find("RequestUGCDetails 5 60"), std::string::npos);
    auto failed = std::make_unique<SteamUGCDetailsResult>();
    std::memset(failed.get(), 0, sizeof(*failed));
    // A result other than 1 is handed on as it is, and the event then carries none of the item's
    // details, just the four keys below.
    failed->details.result = 9;
    Complete(LastCall(), STEAM_CB_UGC_DETAILS_RESULT, *failed);
    Frame();
    maps = PendingMaps(ASYNC_STEAM);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0], (std::map<std::string, std::string>{
                           {"id", std::to_string(static_cast<int>(id))},
                           {"event_type", "ugc_item_details"},
                           {"result", "9"},
                           {"cached_data", "0"}}));

    Async_ProcessEvents();
    Call("steam_ugc_request_item_details", {RValue_Int64(901), RValue_Real(0)});
    auto found = std::make_unique<SteamUGCDetailsResult>();
    // The same details as in the query test, but here they are written straight into the event map
    // and not into a map of their own.
    found->details = Details(901, "Found");
    found->details.result = 1;
    found->cached = 1;
    Complete(LastCall(), STEAM_CB_UGC_DETAILS_RESULT, *found);
    Frame();
    maps = PendingMaps(ASYNC_STEAM);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]["title"], "Found");
    EXPECT_EQ(maps[0]["result"], "1");
    // Details have 27 keys, as the query test counts. One of them, "result", is already among the
    // event's own four, so 26 are added and the total is 30.
    EXPECT_EQ(maps[0].size(), 4u + 26u) << "every details key, \"result\" once";
}

} // namespace
