// The Steam library through the dynamic loader: one table from flat-function names to the
// slots of SteamApi, bound in the table's order.
#include "host/steam/steam.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

// Created only by SteamHost_Load, once the library is open, and freed only by SteamHost_Unload.
// The header declares it without a body, so callers hold a pointer and reach the functions through
// SteamHost_Api.
struct SteamLibrary {
    // The dlopen handle, kept open as long as this object lives, because the pointers in `api`
    // lead into the code it keeps mapped.
    void* handle;
    // Filled slot by slot during loading. An object that reaches a caller has a non-null pointer
    // for each row of the tables below.
    SteamApi api;
};

namespace {

// The binding list: each name and the byte offset of its slot in SteamApi. The interface
// getters follow at the position of the client's own functions.
struct SteamBinding {
    // Handed to dlsym as it stands, so it must match the exported symbol exactly, including case.
    const char* name;
    // Counted in bytes from the start of SteamApi, which lets one loop fill pointers of many
    // different signatures. Init is the first member, so its offset is 0; with 8-byte pointers
    // InitSafe follows at 8.
    size_t offset;
};

// The compiler checks only the field: a misspelt one does not build, while a misspelt symbol name
// shows up at load time as a missing function. Nothing compares the field's signature with the
// real function, so the two must be kept in step by hand.
#define QF_STEAM_SLOT(name, field) {name, offsetof(SteamApi, field)}
// Bound before the interface getters. A new function needs both a field in SteamApi and a row in a
// table: a field without a row stays null and is not reported as missing.
constexpr SteamBinding kSteamCore[] = {
    QF_STEAM_SLOT("SteamAPI_Init", Init),
    QF_STEAM_SLOT("SteamAPI_InitSafe", InitSafe),
    QF_STEAM_SLOT("SteamClient", Client),
    QF_STEAM_SLOT("SteamAPI_RunCallbacks", RunCallbacks),
    QF_STEAM_SLOT("SteamAPI_Shutdown", Shutdown),
    QF_STEAM_SLOT("SteamAPI_GetHSteamUser", GetHSteamUser),
    QF_STEAM_SLOT("SteamAPI_GetHSteamPipe", GetHSteamPipe),
    QF_STEAM_SLOT("SteamAPI_RegisterCallback", RegisterCallback),
    QF_STEAM_SLOT("SteamAPI_UnregisterCallback", UnregisterCallback),
    QF_STEAM_SLOT("SteamAPI_RegisterCallResult", RegisterCallResult),
    QF_STEAM_SLOT("SteamAPI_UnregisterCallResult", UnregisterCallResult),
    QF_STEAM_SLOT("SteamAPI_ISteamClient_SetWarningMessageHook", Client_SetWarningMessageHook),
};
// Bound last, after the getters. Row order affects nothing but the order of names in
// SteamLoadFailure::missing, since each row carries its own offset.
constexpr SteamBinding kSteamInterfaces[] = {
    QF_STEAM_SLOT("SteamAPI_ISteamUser_BLoggedOn", User_BLoggedOn),
    QF_STEAM_SLOT("SteamAPI_ISteamUser_GetSteamID", User_GetSteamID),
    QF_STEAM_SLOT("SteamAPI_ISteamFriends_GetPersonaName", Friends_GetPersonaName),
    QF_STEAM_SLOT("SteamAPI_ISteamFriends_GetFriendPersonaName", Friends_GetFriendPersonaName),
    QF_STEAM_SLOT("SteamAPI_ISteamFriends_RequestUserInformation",
                  Friends_RequestUserInformation),
    QF_STEAM_SLOT("SteamAPI_ISteamFriends_ActivateGameOverlay", Friends_ActivateGameOverlay),
    QF_STEAM_SLOT("SteamAPI_ISteamFriends_ActivateGameOverlayToWebPage",
                  Friends_ActivateGameOverlayToWebPage),
    QF_STEAM_SLOT("SteamAPI_ISteamFriends_ActivateGameOverlayToUser",
                  Friends_ActivateGameOverlayToUser),
    QF_STEAM_SLOT("SteamAPI_ISteamFriends_ActivateGameOverlayToStore",
                  Friends_ActivateGameOverlayToStore),
    QF_STEAM_SLOT("SteamAPI_ISteamUtils_GetAppID", Utils_GetAppID),
    QF_STEAM_SLOT("SteamAPI_ISteamUtils_IsOverlayEnabled", Utils_IsOverlayEnabled),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_RequestCurrentStats", UserStats_RequestCurrentStats),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_StoreStats", UserStats_StoreStats),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_SetAchievement", UserStats_SetAchievement),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_GetAchievement", UserStats_GetAchievement),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_ClearAchievement", UserStats_ClearAchievement),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_SetStatInt32", UserStats_SetStatInt32),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_SetStatFloat", UserStats_SetStatFloat),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_UpdateAvgRateStat", UserStats_UpdateAvgRateStat),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_GetStatInt32", UserStats_GetStatInt32),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_GetStatFloat", UserStats_GetStatFloat),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_ResetAllStats", UserStats_ResetAllStats),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_FindLeaderboard", UserStats_FindLeaderboard),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_FindOrCreateLeaderboard",
                  UserStats_FindOrCreateLeaderboard),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_GetLeaderboardName", UserStats_GetLeaderboardName),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_UploadLeaderboardScore",
                  UserStats_UploadLeaderboardScore),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_DownloadLeaderboardEntries",
                  UserStats_DownloadLeaderboardEntries),
    QF_STEAM_SLOT("SteamAPI_ISteamUserStats_GetDownloadedLeaderboardEntry",
                  UserStats_GetDownloadedLeaderboardEntry),
    QF_STEAM_SLOT("SteamAPI_ISteamApps_GetCurrentGameLanguage", Apps_GetCurrentGameLanguage),
    QF_STEAM_SLOT("SteamAPI_ISteamApps_GetAvailableGameLanguages",
                  Apps_GetAvailableGameLanguages),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_IsCloudEnabledForApp",
                  RemoteStorage_IsCloudEnabledForApp),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_IsCloudEnabledForAccount",
                  RemoteStorage_IsCloudEnabledForAccount),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_FilePersisted", RemoteStorage_FilePersisted),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_GetQuota", RemoteStorage_GetQuota),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_FileForget", RemoteStorage_FileForget),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_FileWrite", RemoteStorage_FileWrite),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_SetSyncPlatforms",
                  RemoteStorage_SetSyncPlatforms),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_FileRead", RemoteStorage_FileRead),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_FileDelete", RemoteStorage_FileDelete),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_FileExists", RemoteStorage_FileExists),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_GetFileSize", RemoteStorage_GetFileSize),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_FileShare", RemoteStorage_FileShare),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_PublishWorkshopFile",
                  RemoteStorage_PublishWorkshopFile),
    QF_STEAM_SLOT("SteamAPI_ISteamRemoteStorage_UGCDownloadToLocation",
                  RemoteStorage_UGCDownloadToLocation),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_GetNumSubscribedItems", UGC_GetNumSubscribedItems),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_GetSubscribedItems", UGC_GetSubscribedItems),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_GetItemState", UGC_GetItemState),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_GetItemInstallInfo", UGC_GetItemInstallInfo),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_GetItemDownloadInfo", UGC_GetItemDownloadInfo),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_CreateItem", UGC_CreateItem),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_StartItemUpdate", UGC_StartItemUpdate),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetItemTitle", UGC_SetItemTitle),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetItemDescription", UGC_SetItemDescription),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetItemVisibility", UGC_SetItemVisibility),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetItemTags", UGC_SetItemTags),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetItemContent", UGC_SetItemContent),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetItemPreview", UGC_SetItemPreview),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SubmitItemUpdate", UGC_SubmitItemUpdate),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_GetItemUpdateProgress", UGC_GetItemUpdateProgress),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SubscribeItem", UGC_SubscribeItem),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_UnsubscribeItem", UGC_UnsubscribeItem),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_CreateQueryUserUGCRequest", UGC_CreateQueryUserUGCRequest),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_CreateQueryAllUGCRequest", UGC_CreateQueryAllUGCRequest),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetCloudFileNameFilter", UGC_SetCloudFileNameFilter),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetMatchAnyTag", UGC_SetMatchAnyTag),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetSearchText", UGC_SetSearchText),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetRankedByTrendDays", UGC_SetRankedByTrendDays),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_AddRequiredTag", UGC_AddRequiredTag),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_AddExcludedTag", UGC_AddExcludedTag),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetReturnLongDescription", UGC_SetReturnLongDescription),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetReturnTotalOnly", UGC_SetReturnTotalOnly),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SetAllowCachedResponse", UGC_SetAllowCachedResponse),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_SendQueryUGCRequest", UGC_SendQueryUGCRequest),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_GetQueryUGCResult", UGC_GetQueryUGCResult),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_ReleaseQueryUGCRequest", UGC_ReleaseQueryUGCRequest),
    QF_STEAM_SLOT("SteamAPI_ISteamUGC_RequestUGCDetails", UGC_RequestUGCDetails),
    QF_STEAM_SLOT("SteamAPI_ISteamScreenshots_HookScreenshots", Screenshots_HookScreenshots),
    QF_STEAM_SLOT("SteamAPI_ISteamScreenshots_AddScreenshotToLibrary",
                  Screenshots_AddScreenshotToLibrary),
};
#undef QF_STEAM_SLOT

// Getter names and interface versions, in SteamInterfaceIndex order.
struct SteamInterfaceName {
    // Bound into the Client_GetInterface slot with the same index as this row.
    const char* getter;
    // Not used while loading; it is given out by SteamHost_InterfaceVersion, as the text to pass
    // to the getter of the same row.
    const char* version;
};
// The position is the only link between a row, its enum value and its slot, so a change to one
// must be made in all three. Row 13, for example, is the UGC getter, STEAM_IF_UGC is 13, and the
// pointer lands in Client_GetInterface[13]. An extra row fails to compile, but a row too few would
// leave null names at the end.
constexpr SteamInterfaceName kSteamInterfaceNames[STEAM_IF_COUNT] = {
    {"SteamAPI_ISteamClient_GetISteamUser", "SteamUser018"},
    {"SteamAPI_ISteamClient_GetISteamFriends", "SteamFriends015"},
    {"SteamAPI_ISteamClient_GetISteamUtils", "SteamUtils007"},
    {"SteamAPI_ISteamClient_GetISteamMatchmaking", "SteamMatchMaking009"},
    {"SteamAPI_ISteamClient_GetISteamUserStats", "STEAMUSERSTATS_INTERFACE_VERSION011"},
    {"SteamAPI_ISteamClient_GetISteamApps", "STEAMAPPS_INTERFACE_VERSION007"},
    {"SteamAPI_ISteamClient_GetISteamMatchmakingServers", "SteamMatchMakingServers002"},
    {"SteamAPI_ISteamClient_GetISteamNetworking", "SteamNetworking005"},
    {"SteamAPI_ISteamClient_GetISteamRemoteStorage", "STEAMREMOTESTORAGE_INTERFACE_VERSION013"},
    {"SteamAPI_ISteamClient_GetISteamScreenshots", "STEAMSCREENSHOTS_INTERFACE_VERSION002"},
    {"SteamAPI_ISteamClient_GetISteamHTTP", "STEAMHTTP_INTERFACE_VERSION002"},
    {"SteamAPI_ISteamClient_GetISteamUnifiedMessages", "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001"},
    {"SteamAPI_ISteamClient_GetISteamController", "SteamController003"},
    {"SteamAPI_ISteamClient_GetISteamUGC", "STEAMUGC_INTERFACE_VERSION007"},
    {"SteamAPI_ISteamClient_GetISteamAppList", "STEAMAPPLIST_INTERFACE_VERSION001"},
    {"SteamAPI_ISteamClient_GetISteamMusic", "STEAMMUSIC_INTERFACE_VERSION001"},
    {"SteamAPI_ISteamClient_GetISteamMusicRemote", "STEAMMUSICREMOTE_INTERFACE_VERSION001"},
    {"SteamAPI_ISteamClient_GetISteamHTMLSurface", "STEAMHTMLSURFACE_INTERFACE_VERSION_003"},
    {"SteamAPI_ISteamClient_GetISteamInventory", "STEAMINVENTORY_INTERFACE_V001"},
    {"SteamAPI_ISteamClient_GetISteamVideo", "STEAMVIDEO_INTERFACE_V001"},
};

// Looks `name` up and stores it in the slot at `offset`; records the name when absent.
void SteamBind(void* handle, const char* name, void* slot, SteamLoadFailure* failure) {
    // The search covers this library and the libraries it depends on, not the whole process.
    void* symbol = dlsym(handle, name);
    // The slot really holds a function pointer of some other type, so the address is copied as
    // bytes instead of being written through a cast pointer. This relies on function and data
    // pointers having the same size, as POSIX systems with dlsym provide.
    std::memcpy(slot, &symbol, sizeof(symbol));
    // Binding carries on after a miss, so one load attempt gathers the full list of absent names.
    // The text is copied into a std::string owned by the failure record.
    if (symbol == nullptr) failure->missing.emplace_back(name);
}

} // namespace

const char* SteamHost_InterfaceGetterName(int32_t index) {
    // An index out of range gives an empty string, never null: 19 yields the video getter, while
    // -1 and 20 (STEAM_IF_COUNT) yield "".
    return index >= 0 && index < STEAM_IF_COUNT ? kSteamInterfaceNames[index].getter : "";
}

const char* SteamHost_InterfaceVersion(int32_t index) {
    // Same range rule as the getter name, so both functions can be called with one unchecked
    // index.
    return index >= 0 && index < STEAM_IF_COUNT ? kSteamInterfaceNames[index].version : "";
}

// Checks run from cheap to costly: the form of the path, the file itself, opening it, then
// binding. A non-null result belongs to the caller, who releases it with SteamHost_Unload.
SteamLibrary* SteamHost_Load(const std::string& path, SteamLoadFailure* failure) {
    // Stands in when the caller passes no record, so the steps below can write the reason without
    // testing for null. Binding also needs it, because the missing list decides success.
    SteamLoadFailure scratch;
    // The record is cleared next, before anything else. Without that, names left in a reused
    // record from an earlier attempt would make a complete library look incomplete.
    SteamLoadFailure* out = failure != nullptr ? failure : &scratch;
    *out = SteamLoadFailure{};
    // dlopen searches the system's library folders when a name has no slash, so such names must
    // not get that far. Relative paths such as "lib/x.so" are refused too, as they would depend on
    // the working directory.
    if (path.empty() || path[0] != '/') {
        out->error = EINVAL;
        out->message = "not an absolute path";
        return nullptr;
    }
    struct stat info;
    // stat follows symbolic links, so a link to a regular file is accepted, while a folder or
    // device is turned away before dlopen sees it.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        out->error = errno != 0 ? errno : ENOEXEC;
        out->message = std::strerror(out->error);
        return nullptr;
    }
    // RTLD_LOCAL: the library's names never resolve another library's references.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Because of RTLD_NOW, a library whose own references cannot be resolved fails here and not
    // later at a first call.
    if (handle == nullptr) {
        out->error = ENOEXEC;
        // dlerror clears its message when read, so it is called once and the result kept. It may
        // return null, which must not be assigned to a std::string.
        const char* text = dlerror();
        out->message = text != nullptr ? text : "";
        return nullptr;
    }
    // Tells the two kinds of failure apart: from here on a null result means missing names, with
    // `error` still 0 and `message` empty.
    out->opened = true;
    // SteamApi{} sets every slot to null before binding starts.
    auto* library = new SteamLibrary{handle, SteamApi{}};
    // A byte pointer, because the offsets in the tables are in bytes.
    auto* base = reinterpret_cast<unsigned char*>(&library->api);
    for (const SteamBinding& b : kSteamCore)
        SteamBind(handle, b.name, base + b.offset, out);
    // The getters have their own loop because their slots form an array, addressed by index
    // instead of by a stored offset.
    for (int32_t i = 0; i < STEAM_IF_COUNT; ++i)
        SteamBind(handle, kSteamInterfaceNames[i].getter, &library->api.Client_GetInterface[i],
                  out);
    for (const SteamBinding& b : kSteamInterfaces)
        SteamBind(handle, b.name, base + b.offset, out);
    // A single absent name rejects the whole library, so users of the table need not test its
    // bound slots for null.
    if (!out->missing.empty()) {
        dlclose(handle);
        delete library;
        return nullptr;
    }
    return library;
}

// The reference points into the library object itself, with no copy made, and `library` must not
// be null.
const SteamApi& SteamHost_Api(const SteamLibrary* library) {
    return library->api;
}

void SteamHost_Unload(SteamLibrary* library) {
    // Lets a caller pass on the result of a failed load without a test.
    if (library == nullptr) return;
    // Steam's own Shutdown is not called here; a caller that needs it must call it through the
    // table first. Function pointers copied out of the table must not be used after this.
    dlclose(library->handle);
    delete library;
}
