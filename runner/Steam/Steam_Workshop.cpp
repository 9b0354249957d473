/*
 * Gives game code the Steam Workshop: creating and updating items, subscriptions, downloads and
 * queries. Operations return early when the Steam interface they need is absent. Those that Steam
 * answers later take a request id, return it at once and arm a one-shot handler; during a later
 * Steam_Update it builds a map with that id and posts it as an asynchronous Steam event. Standing
 * callbacks announce subscribed, unsubscribed and installed items of the running application.
 * Folders of installed items join the save allow list at start-up, on installation and when the
 * game asks for install information.
 */
#include "Steam/Steam_Workshop.h"

#include "Code/Code_Console.h"
#include "Code/Code_Function.h"
#include "IO/IO_LoadSave.h"
#include "Networking/Async_Request.h"
#include "Steam/Steam_Main.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "host/system/system.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The three announcements, in their order of construction.
struct CUGCCallbacks {
    SteamCallback subscribed;
    SteamCallback unsubscribed;
    SteamCallback installed;
    CUGCCallbacks();
};
SteamHandlers<CUGCCallbacks> g_ugcCallbacks;

// Looked up afresh on each use instead of being cached, so it follows Steam's start and reset. It
// is null before Steam starts or when the client gave no such interface, which is why callers test
// it first.
void* Ugc() {
    return Steam_Context().ugc();
}

// An announcement map: "event_type" and the item's id.
void PostItemEvent(const char* type, uint64_t id) {
    const DS_MapItem items[] = {{"event_type", 0, type}};
    int32_t map = DS_MapCreateFilled(1, items);
    // The id goes in as a 64-bit integer because the map's real numbers are doubles, which hold
    // whole numbers exactly only up to 9007199254740992; a larger id could come back changed.
    DS_MapAddInt64(map, "published_file_id", static_cast<int64_t>(id));
    Async_CreateRequest(map, ASYNC_STEAM);
}

void AllowItemFolder(uint64_t id) {
    void* ugc = Ugc();
    if (ugc == nullptr) return;
    uint32_t state = Steam_Api().UGC_GetItemState(ugc, id);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[1024] = {};
    // The call fails for an item that is not installed, and then nothing is allowed. The caller
    // therefore need not check whether a subscribed item has reached the disk.
    if (Steam_Api().UGC_GetItemInstallInfo(ugc, id, &size, folder, sizeof(folder), &stamp))
        Workshop_AllowFolder(folder, state);
}

CUGCCallbacks::CUGCCallbacks()
    : subscribed(STEAM_CB_PUBLISHED_FILE_SUBSCRIBED,
                 [](const void* data) {
                     const auto* d = static_cast<const SteamPublishedFileChanged*>(data);
                     // The announcement names the application it concerns; one for another
                     // application is dropped before a map is made.
                     if (d->appId != Steam_AppId()) return;
                     Console_Main->Output("Steam UGC - an item was subscribed (%ld)\n",
                                          static_cast<long>(d->publishedFileId));
                     PostItemEvent("ugc_item_subscribed", d->publishedFileId);
                 }),
      unsubscribed(STEAM_CB_PUBLISHED_FILE_UNSUBSCRIBED,
                   [](const void* data) {
                       const auto* d = static_cast<const SteamPublishedFileChanged*>(data);
                       if (d->appId != Steam_AppId()) return;
                       Console_Main->Output("Steam UGC - an item was unsubscribed (%ld)\n",
                                            static_cast<long>(d->publishedFileId));
                       PostItemEvent("ugc_item_unsubscribed", d->publishedFileId);
                   }),
      installed(STEAM_CB_ITEM_INSTALLED, [](const void* data) {
          const auto* d = static_cast<const SteamItemInstalled*>(data);
          if (d->appId != Steam_AppId()) return;
          Console_Main->Output("SteamUGC - an item was installed (%x)\n",
                               static_cast<unsigned>(d->publishedFileId));
          // The folder is allowed before the event is posted, so game code reacting to the event
          // finds it already on the list.
          AllowItemFolder(d->publishedFileId);
          PostItemEvent("ugc_item_installed", d->publishedFileId);
      }) {}

// A one-shot answer that posts a map with "id", "event_type" and "result" (0 on I/O
// failure), completed by `fill`.
template <typename Record, typename Fill>
void ArmAnswer(int32_t type, SteamCall call, int32_t id, const char* eventType, Fill fill) {
    // The handler outlives this function, so it copies id and fill. It keeps eventType as a bare
    // pointer, which must stay valid until the answer comes; the callers pass string literals. The
    // id is the one the caller returned to the game, and it lets the game match the event to its
    // request.
    Steam_ArmOneShot(type, call,
                     [id, eventType, fill](SteamCallResult*, const void* data, bool ioFailure) {
                         const auto* d = static_cast<const Record*>(data);
                         const DS_MapItem items[] = {
                             {"id", static_cast<double>(id), nullptr},
                             {"event_type", 0, eventType},
                             {"result", ioFailure ? 0.0 : static_cast<double>(d->result), nullptr}};
                         int32_t map = DS_MapCreateFilled(3, items);
                         // The extra keys are added before the map is posted, so the event carries
                         // the complete answer.
                         fill(map, *d);
                         Async_CreateRequest(map, ASYNC_STEAM);
                         // A call has a single answer, so returning false lets Steam_ArmOneShot
                         // delete the handler object.
                         return false;
                     });
}

// The full path of `name` in the save area when it names an existing thing of `kind` there,
// else in the program's folder; "" when neither has one.
std::string FindLocal(const char* name, SystemFileKind kind) {
    char path[1024] = {};
    LoadSave_GetSavePath(path, sizeof(path), name);
    // The kind has to match as well as the name: when a directory "mod" is wanted, a plain file
    // "mod" in the save area is passed over and the program's folder is tried next.
    if (path[0] != '\0' && System_FileKind(path) == kind) return path;
    // Clearing the buffer keeps the rejected save path from being taken for a read path if the
    // next call writes nothing.
    path[0] = '\0';
    LoadSave_GetReadPath(path, sizeof(path), name);
    if (path[0] != '\0' && System_FileKind(path) == kind) return path;
    return "";
}

// Adds the details' keys to a map (keys it holds already keep their values).
void Workshop_AddDetailsToMap(int32_t map, const SteamUGCDetails& d) {
    DS_MapAddInt64(map, "published_file_id", static_cast<int64_t>(d.publishedFileId));
    // In an item-details event the map already holds "result", and its value stays. Both are 1
    // there, since that handler adds details only on success. A query's item map starts empty and
    // takes the item's own result.
    DS_MapAddReal(map, "result", d.result);
    DS_MapAddReal(map, "file_type", d.fileType);
    DS_MapAddReal(map, "creator_app_id", d.creatorAppId);
    DS_MapAddReal(map, "consumer_app_id", d.consumerAppId);
    // The texts sit in fixed arrays. strnlen stops at the array's end, so a text that fills it
    // without a closing zero is not read beyond it; the std::string then supplies the zero that
    // c_str needs.
    DS_MapAddString(map, "title", std::string(d.title, strnlen(d.title, sizeof(d.title))).c_str());
    DS_MapAddString(map, "description",
                    std::string(d.description, strnlen(d.description, sizeof(d.description)))
                        .c_str());
    DS_MapAddInt64(map, "steam_id_owner", static_cast<int64_t>(d.owner));
    DS_MapAddReal(map, "time_created", d.timeCreated);
    DS_MapAddReal(map, "time_updated", d.timeUpdated);
    DS_MapAddReal(map, "time_added_to_user_list", d.timeAddedToUserList);
    DS_MapAddReal(map, "visibility", d.visibility);
    // Flags arrive as bytes, and any non-zero one becomes exactly 1, so game code can compare with
    // 1.
    DS_MapAddReal(map, "banned", d.banned != 0 ? 1 : 0);
    DS_MapAddReal(map, "accepted_for_use", d.acceptedForUse != 0 ? 1 : 0);
    DS_MapAddReal(map, "tags_truncated", d.tagsTruncated != 0 ? 1 : 0);
    DS_MapAddString(map, "tags", std::string(d.tags, strnlen(d.tags, sizeof(d.tags))).c_str());
    DS_MapAddInt64(map, "handle_file", static_cast<int64_t>(d.file));
    DS_MapAddInt64(map, "handle_preview_file", static_cast<int64_t>(d.previewFile));
    DS_MapAddString(map, "filename",
                    std::string(d.fileName, strnlen(d.fileName, sizeof(d.fileName))).c_str());
    DS_MapAddReal(map, "file_size", d.fileSize);
    DS_MapAddReal(map, "preview_file_size", d.previewFileSize);
    DS_MapAddString(map, "url", std::string(d.url, strnlen(d.url, sizeof(d.url))).c_str());
    DS_MapAddReal(map, "votes_up", d.votesUp);
    DS_MapAddReal(map, "votes_down", d.votesDown);
    DS_MapAddReal(map, "score", d.score);
    DS_MapAddReal(map, "num_children", d.numChildren);
    // The low 32 bits of a Steam id are the account number: 0x100000005 gives 5.
    // Workshop_AccountId takes the same half of the current user's id.
    DS_MapAddReal(map, "account_id_owner", static_cast<int32_t>(d.owner & 0xFFFFFFFFu));
}

const char* UpdateStatusText(int32_t status) {
    static const char* const kTexts[] = {"Invalid",          "PreparingConfig",
                                         "PreparingContent", "UploadingContent",
                                         "UploadingPreviewFile", "CommittingChanges"};
    // The range test guards the table index: 3 gives "UploadingContent", while -1 and 6 give
    // "unknown". A status added to the table needs the upper bound raised too.
    return status >= 0 && status <= 5 ? kTexts[status] : "unknown";
}

} // namespace

// ---- Start-up ------------------------------------------------------------------------------

void Steam_UGC_Init() {
    // The callbacks are made before the interface is tested, so they exist even when the function
    // returns early. Steam_UGC_Release deletes them.
    g_ugcCallbacks.Make();
    if (Steam_LoggedOn())
        Console_Main->Output("Logged in steam user id %ld\n",
                             static_cast<long>(Steam_Api().User_GetSteamID(Steam_Context().user())));
    void* ugc = Ugc();
    if (ugc == nullptr) {
        Console_Main->Output("SteamUGC is NULL, stopping init\n");
        return;
    }
    // Items installed in an earlier session are not waiting for an announcement, so the folders of
    // subscribed items are allowed here.
    uint32_t count = Steam_Api().UGC_GetNumSubscribedItems(ugc);
    Console_Main->Output("Found %d subscribed items\n", static_cast<int>(count));
    if (count == 0) return;
    std::vector<uint64_t> ids(count);
    uint32_t got = Steam_Api().UGC_GetSubscribedItems(ugc, ids.data(), count);
    // Steam may fill in fewer ids than it counted, and the vector has room for count only, so the
    // loop respects both limits. With a count of 5 and 3 ids filled in, 3 folders are looked at.
    for (uint32_t i = 0; i < got && i < count; ++i)
        AllowItemFolder(ids[i]);
}

void Steam_UGC_Release() {
    g_ugcCallbacks.reset();
}

void Workshop_AllowFolder(const char* folder, uint32_t state) {
    std::string path = folder != nullptr ? folder : "";
    if ((state & 1u) != 0) {
        size_t slash = path.find_last_of('/');
        path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    // A folder already covered by an entry is skipped, so start-up, installation and repeated
    // queries for one item do not pile up duplicates. An empty path is never added.
    if (path.empty() || PathAllowList_ContainsPrefix(&SaveAllowList, path.c_str())) return;
    Console_Main->Output("Adding Workshop Item to whitelist: %s\n", path.c_str());
    PathAllowList_Add(&SaveAllowList, path.c_str(), true);
}

// ---- Items -----------------------------------------------------------------------------------

double Workshop_CreateItem(uint32_t appId, int32_t fileType) {
    if (Ugc() == nullptr) return -1;
    // The id is drawn before the handler is armed because the handler captures it. The game
    // receives it now, and the event with the same id follows in a later frame.
    int32_t id = Async_NextRequestId();
    SteamCall call = Steam_Api().UGC_CreateItem(Ugc(), appId, fileType);
    ArmAnswer<SteamCreateItemResult>(
        STEAM_CB_CREATE_ITEM_RESULT, call, id, "ugc_create_item",
        [](int32_t map, const SteamCreateItemResult& d) {
            DS_MapAddReal(map, "legal_agreement_required", d.legalAgreementRequired != 0 ? 1 : 0);
            DS_MapAddInt64(map, "published_file_id", static_cast<int64_t>(d.publishedFileId));
        });
    return id;
}

int64_t Workshop_StartItemUpdate(uint32_t appId, uint64_t id) {
    if (Ugc() == nullptr) return -1;
    // The unsigned handle is returned with its bits unchanged. Steam's invalid handle has all bits
    // set, so it turns into -1 and looks the same to the caller as a missing interface.
    return static_cast<int64_t>(Steam_Api().UGC_StartItemUpdate(Ugc(), appId, id));
}

double Workshop_SetItemText(uint64_t update, int which, const char* text) {
    if (Ugc() == nullptr) return 0;
    // Only 0 means the title; any other value of which sets the description.
    bool ok = which == 0 ? Steam_Api().UGC_SetItemTitle(Ugc(), update, text)
                         : Steam_Api().UGC_SetItemDescription(Ugc(), update, text);
    return ok ? 1 : 0;
}

double Workshop_SetItemVisibility(uint64_t update, int32_t visibility) {
    return Ugc() != nullptr && Steam_Api().UGC_SetItemVisibility(Ugc(), update, visibility) ? 1
                                                                                           : 0;
}

double Workshop_SetItemTags(uint64_t update, const RValue& tags) {
    // Only the first row of the array is read, so an absent array, one without rows or a value of
    // another kind gives 0 before anything is dereferenced.
    if (Ugc() == nullptr || tags.Kind() != VALUE_ARRAY || tags.pRefArray == nullptr ||
        tags.pRefArray->rowCount < 1 || tags.pRefArray->rows == nullptr)
        return 0;
    const RefArrayRow& row = tags.pRefArray->rows[0];
    // The vector borrows the text pointers and copies nothing, so the strings in tags must stay
    // unchanged until the Steam call below returns.
    std::vector<const char*> texts;
    for (int32_t i = 0; i < row.length; ++i) {
        const RValue& item = row.items[i];
        // Entries that are not strings are left out without failing the call: "map", 5, "hard"
        // sends the two tags "map" and "hard".
        const char* text = item.Kind() == VALUE_STRING ? String_GetText(&item) : nullptr;
        if (text != nullptr) texts.push_back(text);
    }
    // With no usable text Steam is not called, so an empty array leaves the update's tags as they
    // are instead of clearing them.
    if (texts.empty()) return 0;
    return Steam_Api().UGC_SetItemTags(Ugc(), update, texts.data(),
                                       static_cast<int32_t>(texts.size()))
               ? 1
               : 0;
}

double Workshop_SetItemContent(uint64_t update, const char* name) {
    if (Ugc() == nullptr) return 0;
    // Game code gives a name relative to its own areas, while Steam needs a full path to an
    // existing directory. A copy in the save area wins over one in the program's folder.
    std::string path = FindLocal(name, SystemFileKind::Directory);
    if (path.empty()) {
        Console_Main->Output("ERROR:failed to find content directory %s\n", name);
        return 0;
    }
    Console_Main->Output("Found content directory: %s\n", path.c_str());
    bool ok = Steam_Api().UGC_SetItemContent(Ugc(), update, path.c_str());
    Console_Main->Output("SetItemContent result=%d\n", ok ? 1 : 0);
    return ok ? 1 : 0;
}

double Workshop_SetItemPreview(uint64_t update, const char* name) {
    if (Ugc() == nullptr) return 0;
    // The search is the same as for the content, but only a plain file is accepted, so a directory
    // of that name counts as not found.
    std::string path = FindLocal(name, SystemFileKind::File);
    if (path.empty()) {
        Console_Main->Output("ERROR:failed to find preview file %s\n", name);
        return 0;
    }
    Console_Main->Output("found preview file: %s\n", path.c_str());
    bool ok = Steam_Api().UGC_SetItemPreview(Ugc(), update, path.c_str());
    Console_Main->Output("SetItemPreview result=%d\n", ok ? 1 : 0);
    return ok ? 1 : 0;
}

double Workshop_SubmitItemUpdate(uint64_t update, const char* note) {
    if (Ugc() == nullptr) return -1;
    int32_t id = Async_NextRequestId();
    // The setters only fill in the update behind the handle; this call sends them to Steam
    // together with the change note. The setters must therefore come first, between
    // Workshop_StartItemUpdate and this call.
    SteamCall call = Steam_Api().UGC_SubmitItemUpdate(Ugc(), update, note);
    ArmAnswer<SteamSubmitItemUpdateResult>(
        STEAM_CB_SUBMIT_ITEM_UPDATE_RESULT, call, id, "ugc_update_item",
        [](int32_t map, const SteamSubmitItemUpdateResult& d) {
            DS_MapAddReal(map, "legal_agreement_required", d.legalAgreementRequired != 0 ? 1 : 0);
        });
    return id;
}

double Workshop_GetItemUpdateProgress(uint64_t update, int32_t map) {
    if (Ugc() == nullptr) return -1;
    uint64_t processed = 0, total = 0;
    int32_t status = Steam_Api().UGC_GetItemUpdateProgress(Ugc(), update, &processed, &total);
    // A negative map id means the caller wants no details. Otherwise the map is emptied first, so
    // values from an earlier poll cannot be mistaken for current ones.
    if (map >= 0) {
        DS_MapClear(map);
        DS_MapAddReal(map, "status_code", status);
        DS_MapAddString(map, "status_string", UpdateStatusText(status));
        DS_MapAddReal(map, "bytes_processed", static_cast<double>(processed));
        DS_MapAddReal(map, "bytes_total", static_cast<double>(total));
    }
    // The 1 says only that Steam was asked. How the update is doing stands in the map's status
    // keys, and an unknown status still gives 1 here.
    return 1;
}

double Workshop_Subscribe(uint64_t item, bool subscribe) {
    if (Ugc() == nullptr) return -1;
    int32_t id = Async_NextRequestId();
    // The same flag chooses the call, the answer type and the event name, and the three have to
    // agree: a handler registered for the other type would not match the answer to this call.
    SteamCall call = subscribe ? Steam_Api().UGC_SubscribeItem(Ugc(), item)
                               : Steam_Api().UGC_UnsubscribeItem(Ugc(), item);
    ArmAnswer<SteamSubscriptionResult>(
        subscribe ? STEAM_CB_SUBSCRIBE_ITEM_RESULT : STEAM_CB_UNSUBSCRIBE_ITEM_RESULT, call, id,
        subscribe ? "ugc_subscribe_item" : "ugc_unsubscribe_item",
        [](int32_t map, const SteamSubscriptionResult& d) {
            DS_MapAddInt64(map, "published_file_id", static_cast<int64_t>(d.publishedFileId));
        });
    return id;
}

double Workshop_NumSubscribedItems() {
    return Ugc() != nullptr ? Steam_Api().UGC_GetNumSubscribedItems(Ugc()) : -1;
}

double Workshop_GetSubscribedItems(int32_t list) {
    if (list < 0 || Ugc() == nullptr) return 0;
    // The list is emptied before the count is known, so a user without subscriptions ends up with
    // an empty list. Without an interface the function has already returned and the list keeps its
    // content.
    DS_ListClear(list);
    uint32_t count = Steam_Api().UGC_GetNumSubscribedItems(Ugc());
    if (count == 0) return 0;
    std::vector<uint64_t> ids(count);
    uint32_t got = Steam_Api().UGC_GetSubscribedItems(Ugc(), ids.data(), count);
    // Limiting got to the vector's size keeps the loop inside ids and makes the returned number
    // equal to the entries added.
    if (got > count) got = count;
    for (uint32_t i = 0; i < got; ++i)
        DS_ListAddInt64(list, static_cast<int64_t>(ids[i]));
    return got;
}

double Workshop_GetItemInstallInfo(uint64_t id, int32_t map) {
    if (Ugc() == nullptr) return 0;
    uint32_t state = Steam_Api().UGC_GetItemState(Ugc(), id);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[512] = {};
    bool ok = Steam_Api().UGC_GetItemInstallInfo(Ugc(), id, &size, folder, sizeof(folder), &stamp);
    if (map >= 0) {
        // The map is cleared on failure too, so an item that is not installed leaves an empty map
        // and not the data of the item asked about before.
        DS_MapClear(map);
        if (ok) {
            DS_MapAddReal(map, "size_on_disk", static_cast<double>(size));
            DS_MapAddReal(map, "legacy_item", (state & 1u) != 0 ? 1 : 0);
            DS_MapAddString(map, "folder", folder);
        }
    }
    // This does not depend on map, so asking with a negative map id still allows the folder.
    if (ok) Workshop_AllowFolder(folder, state);
    return ok ? 1 : 0;
}

double Workshop_GetItemUpdateInfo(uint64_t id, int32_t map) {
    if (Ugc() == nullptr) return 0;
    uint64_t downloaded = 0, total = 0;
    bool ok = Steam_Api().UGC_GetItemDownloadInfo(Ugc(), id, &downloaded, &total);
    uint32_t state = Steam_Api().UGC_GetItemState(Ugc(), id);
    if (map >= 0) {
        DS_MapClear(map);
        // The keys depend on the download call alone: when it fails the map stays empty, whatever
        // the item's state says.
        if (ok) {
            // 8 and 16 are Steam's bits for "needs update" and "downloading". A state of 24 sets
            // both keys to 1, and a state of 4 sets both to 0.
            DS_MapAddReal(map, "needs_update", (state & 8u) != 0 ? 1 : 0);
            DS_MapAddReal(map, "is_downloading", (state & 16u) != 0 ? 1 : 0);
            DS_MapAddReal(map, "bytes_downloaded", static_cast<double>(downloaded));
            DS_MapAddReal(map, "bytes_total", static_cast<double>(total));
        }
    }
    return ok ? 1 : 0;
}

double Workshop_Download(uint64_t ugc, const char* name) {
    // This download goes through the remote-storage interface, so it can work or fail
    // independently of the Workshop interface used elsewhere.
    void* storage = Steam_Context().remoteStorage();
    if (storage == nullptr) return -1;
    // The destination passes the save area's rules, so a name cannot lead outside it.
    char destination[2048] = {};
    LoadSave_GetSavePath(destination, sizeof(destination), name);
    // An empty path is how a refused name shows. Returning here comes before a request id is
    // drawn, so no event is to be expected.
    if (destination[0] == '\0') {
        Console_Main->Output("steam_ugc_download: refused destination %s\n", name);
        return -1;
    }
    int32_t id = Async_NextRequestId();
    // The answer arrives after the caller's text may be gone, so the handler keeps its own copy,
    // cut to 1023 characters. The game gets back the name it gave and not the full path in the
    // save area.
    std::string given = std::string(name).substr(0, 1023);
    SteamCall call = Steam_Api().RemoteStorage_UGCDownloadToLocation(storage, ugc, destination, 0);
    ArmAnswer<SteamUGCDownloadResult>(
        STEAM_CB_UGC_DOWNLOAD_RESULT, call, id, "ugc_download",
        [given](int32_t map, const SteamUGCDownloadResult& d) {
            DS_MapAddString(
                map, "original_filename",
                std::string(d.fileName, strnlen(d.fileName, sizeof(d.fileName))).c_str());
            DS_MapAddString(map, "dest_filename", given.c_str());
            DS_MapAddInt64(map, "ugc_handle", static_cast<int64_t>(d.file));
        });
    return id;
}

// ---- Queries ---------------------------------------------------------------------------------

uint32_t Workshop_AccountId() {
    void* user = Steam_Context().user();
    // User queries take this 32-bit account number and not the full Steam id. Without a user
    // interface the answer is 0.
    return user != nullptr ? static_cast<uint32_t>(Steam_Api().User_GetSteamID(user) & 0xFFFFFFFFu)
                           : 0;
}

int64_t Workshop_CreateQueryUser(uint32_t accountId, int32_t listType, int32_t matchingType,
                                 int32_t sortOrder, uint32_t creatorAppId, uint32_t consumerAppId,
                                 uint32_t page) {
    if (Ugc() == nullptr) return -1;
    // As with update handles, Steam's invalid query handle has all bits set and so comes out as
    // -1.
    return static_cast<int64_t>(Steam_Api().UGC_CreateQueryUserUGCRequest(
        Ugc(), accountId, listType, matchingType, sortOrder, creatorAppId, consumerAppId, page));
}

int64_t Workshop_CreateQueryAll(int32_t queryType, int32_t matchingType, uint32_t creatorAppId,
                                uint32_t consumerAppId, uint32_t page) {
    if (Ugc() == nullptr) return -1;
    return static_cast<int64_t>(Steam_Api().UGC_CreateQueryAllUGCRequest(
        Ugc(), queryType, matchingType, creatorAppId, consumerAppId, page));
}

// Setters by index: 0 cloud file name filter (text), 1 match any tag (flag), 2 search text
// (text), 3 ranked by trend days, 4 required tag (text), 5 excluded tag (text), 6 return long
// description (flag), 7 return total only (flag), 8 allow cached response (seconds).
double Workshop_QuerySetter(int which, uint64_t query, RValue* args) {
    void* ugc = Ugc();
    if (ugc == nullptr) return 0;
    const SteamApi& api = Steam_Api();
    // The value stands at index 1 of args. It is fetched inside the chosen case and not up front,
    // because some setters need text and others a number. A missing text is passed on as "".
    auto text = [args]() {
        const char* t = Arg_GetString(args, 1);
        return t != nullptr ? t : "";
    };
    bool ok = false;
    switch (which) {
    case 0: ok = api.UGC_SetCloudFileNameFilter(ugc, query, text()); break;
    case 1: ok = api.UGC_SetMatchAnyTag(ugc, query, Arg_GetInt32(args, 1) != 0); break;
    case 2: ok = api.UGC_SetSearchText(ugc, query, text()); break;
    case 3:
        ok = api.UGC_SetRankedByTrendDays(ugc, query, static_cast<uint32_t>(Arg_GetInt32(args, 1)));
        break;
    case 4: ok = api.UGC_AddRequiredTag(ugc, query, text()); break;
    case 5: ok = api.UGC_AddExcludedTag(ugc, query, text()); break;
    case 6: ok = api.UGC_SetReturnLongDescription(ugc, query, Arg_GetInt32(args, 1) != 0); break;
    case 7: ok = api.UGC_SetReturnTotalOnly(ugc, query, Arg_GetInt32(args, 1) != 0); break;
    case 8:
        ok = api.UGC_SetAllowCachedResponse(ugc, query,
                                            static_cast<uint32_t>(Arg_GetInt32(args, 1)));
        break;
    // An unknown index calls nothing and leaves ok false, so the result is 0, the same as a
    // refusal by Steam.
    default: break;
    }
    return ok ? 1 : 0;
}

double Workshop_SendQuery(uint64_t query) {
    if (Ugc() == nullptr) return -1;
    int32_t id = Async_NextRequestId();
    SteamCall call = Steam_Api().UGC_SendQueryUGCRequest(Ugc(), query);
    Steam_ArmOneShot(
        STEAM_CB_UGC_QUERY_COMPLETED, call,
        [id](SteamCallResult*, const void* data, bool ioFailure) {
            const auto* d = static_cast<const SteamUGCQueryCompleted*>(data);
            // A transport failure is reported as 0, which cannot be confused with success, since
            // Steam's OK code is 1.
            int32_t result = ioFailure ? 0 : d->result;
            const DS_MapItem items[] = {{"id", static_cast<double>(id), nullptr},
                                        {"event_type", 0, "ugc_query"},
                                        {"result", static_cast<double>(result), nullptr},
                                        {"num_results", static_cast<double>(d->returned), nullptr},
                                        {"total_matching", static_cast<double>(d->totalMatching),
                                         nullptr}};
            int32_t map = DS_MapCreateFilled(5, items);
            DS_MapAddInt64(map, "ugc_query_handle", static_cast<int64_t>(d->query));
            DS_MapAddReal(map, "cached_data", d->cached != 0 ? 1 : 0);
            // The answer comes in a later frame, so the interface is looked up again instead of
            // being captured when the query was sent.
            void* ugc = Ugc();
            // The "results_list" key exists only after a successful query with at least one
            // result, so game code has to check for it before using it.
            if (result == 1 && d->returned > 0 && ugc != nullptr) {
                int32_t list = DS_ListCreate();
                DS_MapAddList(map, "results_list", list);
                for (uint32_t i = 0; i < d->returned; ++i) {
                    // The record holds its texts in fixed arrays and is large, so it is put on the
                    // heap and not on the stack. A fresh one for each entry starts zeroed.
                    auto details = std::make_unique<SteamUGCDetails>();
                    // An entry that cannot be read is skipped, so the list can be shorter than
                    // "num_results": 10 returned with one failed read gives 9 maps.
                    if (!Steam_Api().UGC_GetQueryUGCResult(ugc, d->query, i, details.get()))
                        continue;
                    int32_t item = DS_MapCreate();
                    Workshop_AddDetailsToMap(item, *details);
                    DS_ListAddMap(list, item);
                }
            }
            // The results are read through the query handle, so it is released only after the
            // loop. This is done for unsuccessful answers as well. The handle in the event
            // therefore identifies the query but can no longer be used to send it again.
            if (ugc != nullptr) Steam_Api().UGC_ReleaseQueryUGCRequest(ugc, d->query);
            Async_CreateRequest(map, ASYNC_STEAM);
            return false;
        });
    return id;
}

double Workshop_RequestItemDetails(uint64_t item, uint32_t maxAgeSeconds) {
    if (Ugc() == nullptr) return -1;
    int32_t id = Async_NextRequestId();
    // maxAgeSeconds lets Steam answer from data it already holds if that is recent enough;
    // "cached_data" in the event tells whether it did.
    SteamCall call = Steam_Api().UGC_RequestUGCDetails(Ugc(), item, maxAgeSeconds);
    Steam_ArmOneShot(STEAM_CB_UGC_DETAILS_RESULT, call,
                     [id](SteamCallResult*, const void* data, bool ioFailure) {
                         const auto* d = static_cast<const SteamUGCDetailsResult*>(data);
                         int32_t result = ioFailure ? 0 : d->details.result;
                         const DS_MapItem items[] = {
                             {"id", static_cast<double>(id), nullptr},
                             {"event_type", 0, "ugc_item_details"},
                             {"result", static_cast<double>(result), nullptr},
                             {"cached_data", d->cached != 0 ? 1.0 : 0.0, nullptr}};
                         int32_t map = DS_MapCreateFilled(4, items);
                         // Without success the event carries just its four basic keys, so the game
                         // must look at "result" before it reads a title or any other detail.
                         if (result == 1) Workshop_AddDetailsToMap(map, d->details);
                         Async_CreateRequest(map, ASYNC_STEAM);
                         return false;
                     });
    return id;
}
