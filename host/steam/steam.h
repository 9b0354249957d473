// The Steam library as the runner sees it: the flat functions it binds by name from a
// shared library loaded at run time, the callback objects it registers, and the answer
// records Steam hands to them. The runner is never linked against Steam; the library is
// loaded by absolute path only (never through the system's search folders) and a library
// that lacks any function of the binding list is not used at all.
//
// Every record below is plain data shared with the library, so both sides must be built
// from this header. Texts are UTF-8. Interfaces are opaque pointers handed back by the
// client's getters and passed first to each of their functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using SteamUser = int32_t;     // user handle for the interface getters
using SteamPipe = int32_t;     // pipe handle for the interface getters
using SteamId = uint64_t;      // a Steam user id
using SteamCall = uint64_t;    // handle of a pending asynchronous call; 0 is no call
using SteamHandle = uint64_t;  // leaderboard, entries, UGC and query handles

// Structure types of the answers Steam delivers (the `type` of a callback object and the
// type a call result carries).
enum SteamCallbackType : int32_t {
    STEAM_CB_USER_STATS_RECEIVED = 1,
    STEAM_CB_USER_STATS_STORED = 2,
    STEAM_CB_USER_ACHIEVEMENT_STORED = 3,
    STEAM_CB_GAME_OVERLAY_ACTIVATED = 4,
    STEAM_CB_SCREENSHOT_REQUESTED = 5,
    STEAM_CB_FILE_SHARE_RESULT = 6,
    STEAM_CB_PUBLISH_FILE_RESULT = 7,
    STEAM_CB_LEADERBOARD_FIND_RESULT = 8,
    STEAM_CB_LEADERBOARD_SCORE_UPLOADED = 9,
    STEAM_CB_LEADERBOARD_SCORES_DOWNLOADED = 10,
    STEAM_CB_PUBLISHED_FILE_SUBSCRIBED = 11,
    STEAM_CB_PUBLISHED_FILE_UNSUBSCRIBED = 12,
    STEAM_CB_ITEM_INSTALLED = 13,
    STEAM_CB_UGC_DOWNLOAD_RESULT = 14,
    STEAM_CB_CREATE_ITEM_RESULT = 15,
    STEAM_CB_SUBMIT_ITEM_UPDATE_RESULT = 16,
    STEAM_CB_SUBSCRIBE_ITEM_RESULT = 17,
    STEAM_CB_UNSUBSCRIBE_ITEM_RESULT = 18,
    STEAM_CB_UGC_QUERY_COMPLETED = 19,
    STEAM_CB_UGC_DETAILS_RESULT = 20,
};

// ---- Answer records ------------------------------------------------------------------------
// Every callback record starts with what Steam puts first; game ids are 64-bit with the
// application id in the low 32 bits.

struct SteamUserStatsReceived {
    uint64_t gameId;
    int32_t result; // 1 success
    SteamId user;
};
struct SteamUserStatsStored {
    uint64_t gameId;
    int32_t result; // 1 success, 8 some failed to validate
};
struct SteamUserAchievementStored {
    uint64_t gameId;
    uint8_t groupAchievement;
    char name[128];
    uint32_t progress;
    uint32_t maxProgress;
};
struct SteamGameOverlayActivated {
    uint8_t active;
};
struct SteamScreenshotRequested {
    uint8_t unused;
};
struct SteamFileShareResult {
    int32_t result; // 1 success
    SteamHandle file;
    char name[260];
};
struct SteamPublishFileResult {
    int32_t result; // 1 success
    uint64_t publishedFileId;
    uint8_t legalAgreementRequired;
};

struct SteamLeaderboardFindResult {
    SteamHandle leaderboard;
    uint8_t found;
};
struct SteamLeaderboardScoreUploaded {
    uint8_t success;
    SteamHandle leaderboard;
    int32_t score;
    uint8_t scoreChanged;
    int32_t globalRankNew;
    int32_t globalRankPrevious;
};
struct SteamLeaderboardScoresDownloaded {
    SteamHandle leaderboard;
    SteamHandle entries;
    int32_t entryCount;
};
// One downloaded leaderboard entry.
struct SteamLeaderboardEntry {
    SteamId user;
    int32_t globalRank;
    int32_t score;
    int32_t details; // detail values Steam holds for it
    SteamHandle ugc;
};

// Workshop items. Item state bits: 1 a legacy item (its folder is a file path), 4 installed,
// 8 needs an update, 16 downloading.
struct SteamPublishedFileChanged { // subscribed and unsubscribed
    uint64_t publishedFileId;
    uint32_t appId;
};
struct SteamItemInstalled {
    uint32_t appId;
    uint64_t publishedFileId;
};
struct SteamUGCDownloadResult {
    int32_t result;
    SteamHandle file;
    uint32_t appId;
    int32_t size;
    char fileName[260];
    SteamId owner;
};
struct SteamCreateItemResult {
    int32_t result;
    uint64_t publishedFileId;
    uint8_t legalAgreementRequired;
};
struct SteamSubmitItemUpdateResult {
    int32_t result;
    uint8_t legalAgreementRequired;
};
struct SteamSubscriptionResult { // subscribe and unsubscribe
    int32_t result;
    uint64_t publishedFileId;
};
struct SteamUGCQueryCompleted {
    SteamHandle query;
    int32_t result;
    uint32_t returned;
    uint32_t totalMatching;
    uint8_t cached;
};
struct SteamUGCDetails {
    uint64_t publishedFileId;
    int32_t result;
    int32_t fileType;
    uint32_t creatorAppId;
    uint32_t consumerAppId;
    char title[129];
    char description[8000];
    SteamId owner;
    uint32_t timeCreated;
    uint32_t timeUpdated;
    uint32_t timeAddedToUserList;
    int32_t visibility;
    uint8_t banned;
    uint8_t acceptedForUse;
    uint8_t tagsTruncated;
    char tags[1025];
    SteamHandle file;
    SteamHandle previewFile;
    char fileName[260];
    int32_t fileSize;
    int32_t previewFileSize;
    char url[256];
    uint32_t votesUp;
    uint32_t votesDown;
    float score;
    uint32_t numChildren;
};
struct SteamUGCDetailsResult {
    SteamUGCDetails details;
    uint8_t cached;
};

// ---- Callback objects ----------------------------------------------------------------------

// What the runner registers. Steam calls `run` only inside RunCallbacks, on the calling
// thread: for a callback with ioFailure false and call 0; for a call result once, with the
// call's I/O-failure flag and its handle, after which the registration for that call is
// gone. `data` points at the record of `type`, valid during the call only.
struct SteamCallbackObject {
    void (*run)(SteamCallbackObject* self, const void* data, bool ioFailure, SteamCall call);
    int32_t type;
};

using SteamWarningHook = void (*)(int32_t severity, const char* text);

// ---- The binding list ----------------------------------------------------------------------
// One pointer per flat function of the library, bound by the name given in steam.cpp's
// table. The 20 interface getters share one signature (client, user, pipe, version text);
// the utils getter ignores the user handle.

using SteamGetInterface = void* (*)(void* client, SteamUser user, SteamPipe pipe,
                                    const char* version);

struct SteamApi {
    // Start-up, the per-frame delivery and shutdown.
    bool (*Init)();     // bound only, never called
    bool (*InitSafe)(); // true on success
    void* (*Client)();  // the client interface
    void (*RunCallbacks)();
    void (*Shutdown)();
    SteamUser (*GetHSteamUser)();
    SteamPipe (*GetHSteamPipe)();
    void (*RegisterCallback)(SteamCallbackObject* object, int32_t type);
    void (*UnregisterCallback)(SteamCallbackObject* object);
    void (*RegisterCallResult)(SteamCallbackObject* object, SteamCall call);
    void (*UnregisterCallResult)(SteamCallbackObject* object, SteamCall call);

    // Client.
    void (*Client_SetWarningMessageHook)(void* client, SteamWarningHook hook);
    SteamGetInterface Client_GetInterface[20]; // in the order of SteamInterfaceIndex

    // User.
    bool (*User_BLoggedOn)(void* user);
    SteamId (*User_GetSteamID)(void* user);

    // Friends.
    const char* (*Friends_GetPersonaName)(void* friends);
    const char* (*Friends_GetFriendPersonaName)(void* friends, SteamId id);
    bool (*Friends_RequestUserInformation)(void* friends, SteamId id, bool namesOnly);
    void (*Friends_ActivateGameOverlay)(void* friends, const char* dialog);
    void (*Friends_ActivateGameOverlayToWebPage)(void* friends, const char* url);
    void (*Friends_ActivateGameOverlayToUser)(void* friends, const char* dialog, SteamId id);
    void (*Friends_ActivateGameOverlayToStore)(void* friends, uint32_t appId, int32_t flag);

    // Utils.
    uint32_t (*Utils_GetAppID)(void* utils);
    bool (*Utils_IsOverlayEnabled)(void* utils);

    // User stats.
    bool (*UserStats_RequestCurrentStats)(void* stats);
    bool (*UserStats_StoreStats)(void* stats);
    bool (*UserStats_SetAchievement)(void* stats, const char* name);
    bool (*UserStats_GetAchievement)(void* stats, const char* name, bool* achieved);
    bool (*UserStats_ClearAchievement)(void* stats, const char* name);
    bool (*UserStats_SetStatInt32)(void* stats, const char* name, int32_t value);
    bool (*UserStats_SetStatFloat)(void* stats, const char* name, float value);
    bool (*UserStats_UpdateAvgRateStat)(void* stats, const char* name, float count,
                                        double duration);
    bool (*UserStats_GetStatInt32)(void* stats, const char* name, int32_t* value);
    bool (*UserStats_GetStatFloat)(void* stats, const char* name, float* value);
    bool (*UserStats_ResetAllStats)(void* stats, bool achievementsToo);
    SteamCall (*UserStats_FindLeaderboard)(void* stats, const char* name);
    SteamCall (*UserStats_FindOrCreateLeaderboard)(void* stats, const char* name,
                                                   int32_t sortMethod, int32_t displayType);
    const char* (*UserStats_GetLeaderboardName)(void* stats, SteamHandle leaderboard);
    // method 1 keeps the best score.
    SteamCall (*UserStats_UploadLeaderboardScore)(void* stats, SteamHandle leaderboard,
                                                  int32_t method, int32_t score,
                                                  const int32_t* details, int32_t detailCount);
    // request 0 global range, 1 around the user, 2 the user's friends.
    SteamCall (*UserStats_DownloadLeaderboardEntries)(void* stats, SteamHandle leaderboard,
                                                      int32_t request, int32_t start,
                                                      int32_t end);
    bool (*UserStats_GetDownloadedLeaderboardEntry)(void* stats, SteamHandle entries,
                                                    int32_t index, SteamLeaderboardEntry* entry,
                                                    int32_t* details, int32_t maxDetails);

    // Apps.
    const char* (*Apps_GetCurrentGameLanguage)(void* apps);
    const char* (*Apps_GetAvailableGameLanguages)(void* apps);

    // Remote storage (the cloud).
    bool (*RemoteStorage_IsCloudEnabledForApp)(void* storage);
    bool (*RemoteStorage_IsCloudEnabledForAccount)(void* storage);
    bool (*RemoteStorage_FilePersisted)(void* storage, const char* name);
    bool (*RemoteStorage_GetQuota)(void* storage, int32_t* total, int32_t* available);
    bool (*RemoteStorage_FileForget)(void* storage, const char* name);
    bool (*RemoteStorage_FileWrite)(void* storage, const char* name, const void* bytes,
                                    int32_t size);
    bool (*RemoteStorage_SetSyncPlatforms)(void* storage, const char* name, uint32_t platforms);
    int32_t (*RemoteStorage_FileRead)(void* storage, const char* name, void* bytes, int32_t size);
    bool (*RemoteStorage_FileDelete)(void* storage, const char* name);
    bool (*RemoteStorage_FileExists)(void* storage, const char* name);
    int32_t (*RemoteStorage_GetFileSize)(void* storage, const char* name);
    SteamCall (*RemoteStorage_FileShare)(void* storage, const char* name);
    SteamCall (*RemoteStorage_PublishWorkshopFile)(void* storage, const char* file,
                                                   const char* preview, uint32_t appId,
                                                   const char* title, const char* description,
                                                   int32_t visibility, const char* const* tags,
                                                   int32_t tagCount, int32_t fileType);

    SteamCall (*RemoteStorage_UGCDownloadToLocation)(void* storage, SteamHandle ugc,
                                                     const char* location, uint32_t priority);

    // Workshop (UGC).
    uint32_t (*UGC_GetNumSubscribedItems)(void* ugc);
    uint32_t (*UGC_GetSubscribedItems)(void* ugc, uint64_t* ids, uint32_t room);
    uint32_t (*UGC_GetItemState)(void* ugc, uint64_t id);
    bool (*UGC_GetItemInstallInfo)(void* ugc, uint64_t id, uint64_t* sizeOnDisk, char* folder,
                                   uint32_t folderRoom, uint32_t* timeStamp);
    bool (*UGC_GetItemDownloadInfo)(void* ugc, uint64_t id, uint64_t* downloaded,
                                    uint64_t* total);
    SteamCall (*UGC_CreateItem)(void* ugc, uint32_t appId, int32_t fileType);
    SteamHandle (*UGC_StartItemUpdate)(void* ugc, uint32_t appId, uint64_t id);
    bool (*UGC_SetItemTitle)(void* ugc, SteamHandle update, const char* title);
    bool (*UGC_SetItemDescription)(void* ugc, SteamHandle update, const char* text);
    bool (*UGC_SetItemVisibility)(void* ugc, SteamHandle update, int32_t visibility);
    bool (*UGC_SetItemTags)(void* ugc, SteamHandle update, const char* const* tags,
                            int32_t count);
    bool (*UGC_SetItemContent)(void* ugc, SteamHandle update, const char* folder);
    bool (*UGC_SetItemPreview)(void* ugc, SteamHandle update, const char* file);
    SteamCall (*UGC_SubmitItemUpdate)(void* ugc, SteamHandle update, const char* note);
    // The update's status code; bytes processed and in total.
    int32_t (*UGC_GetItemUpdateProgress)(void* ugc, SteamHandle update, uint64_t* processed,
                                         uint64_t* total);
    SteamCall (*UGC_SubscribeItem)(void* ugc, uint64_t id);
    SteamCall (*UGC_UnsubscribeItem)(void* ugc, uint64_t id);
    SteamHandle (*UGC_CreateQueryUserUGCRequest)(void* ugc, uint32_t accountId, int32_t listType,
                                                 int32_t matchingType, int32_t sortOrder,
                                                 uint32_t creatorAppId, uint32_t consumerAppId,
                                                 uint32_t page);
    SteamHandle (*UGC_CreateQueryAllUGCRequest)(void* ugc, int32_t queryType,
                                                int32_t matchingType, uint32_t creatorAppId,
                                                uint32_t consumerAppId, uint32_t page);
    bool (*UGC_SetCloudFileNameFilter)(void* ugc, SteamHandle query, const char* name);
    bool (*UGC_SetMatchAnyTag)(void* ugc, SteamHandle query, bool any);
    bool (*UGC_SetSearchText)(void* ugc, SteamHandle query, const char* text);
    bool (*UGC_SetRankedByTrendDays)(void* ugc, SteamHandle query, uint32_t days);
    bool (*UGC_AddRequiredTag)(void* ugc, SteamHandle query, const char* tag);
    bool (*UGC_AddExcludedTag)(void* ugc, SteamHandle query, const char* tag);
    bool (*UGC_SetReturnLongDescription)(void* ugc, SteamHandle query, bool on);
    bool (*UGC_SetReturnTotalOnly)(void* ugc, SteamHandle query, bool on);
    bool (*UGC_SetAllowCachedResponse)(void* ugc, SteamHandle query, uint32_t maxAgeSeconds);
    SteamCall (*UGC_SendQueryUGCRequest)(void* ugc, SteamHandle query);
    bool (*UGC_GetQueryUGCResult)(void* ugc, SteamHandle query, uint32_t index,
                                  SteamUGCDetails* details);
    bool (*UGC_ReleaseQueryUGCRequest)(void* ugc, SteamHandle query);
    SteamCall (*UGC_RequestUGCDetails)(void* ugc, uint64_t id, uint32_t maxAgeSeconds);

    // Screenshots.
    void (*Screenshots_HookScreenshots)(void* screenshots, bool hook);
    uint32_t (*Screenshots_AddScreenshotToLibrary)(void* screenshots, const char* path,
                                                   const char* thumbnail, int32_t width,
                                                   int32_t height);
};

// The client's interfaces, in the order they are obtained.
enum SteamInterfaceIndex : int32_t {
    STEAM_IF_USER, STEAM_IF_FRIENDS, STEAM_IF_UTILS, STEAM_IF_MATCHMAKING, STEAM_IF_USER_STATS,
    STEAM_IF_APPS, STEAM_IF_MATCHMAKING_SERVERS, STEAM_IF_NETWORKING, STEAM_IF_REMOTE_STORAGE,
    STEAM_IF_SCREENSHOTS, STEAM_IF_HTTP, STEAM_IF_UNIFIED_MESSAGES, STEAM_IF_CONTROLLER,
    STEAM_IF_UGC, STEAM_IF_APP_LIST, STEAM_IF_MUSIC, STEAM_IF_MUSIC_REMOTE,
    STEAM_IF_HTML_SURFACE, STEAM_IF_INVENTORY, STEAM_IF_VIDEO,
    STEAM_IF_COUNT
};

// The name the getter of interface i is bound by, and the interface version text it asks for.
const char* SteamHost_InterfaceGetterName(int32_t index);
const char* SteamHost_InterfaceVersion(int32_t index);

// A loaded Steam library: its bound functions.
struct SteamLibrary;

// Why a load failed: the library could not be opened (`error` an errno value, ENOENT when
// no file is there), or it opened and lacks the names in `missing` (in binding order).
struct SteamLoadFailure {
    bool opened = false;
    int error = 0;
    std::string message;
    std::vector<std::string> missing;
};

// Loads the library at an absolute path and binds every function of the binding list. Null
// on failure, with the reason in *failure; a library that lacks a name is unloaded again.
SteamLibrary* SteamHost_Load(const std::string& path, SteamLoadFailure* failure);
// The bound functions of a loaded library (valid until SteamHost_Unload).
const SteamApi& SteamHost_Api(const SteamLibrary* library);
// Unloads the library; null does nothing.
void SteamHost_Unload(SteamLibrary* library);
