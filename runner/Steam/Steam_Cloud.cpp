#include "Steam/Steam_Cloud.h"

#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Networking/Async_Request.h"
#include "Steam/Steam_Main.h"
#include "Support/Support_DSMap.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// ---- Publish state ---------------------------------------------------------------------------

struct SteamPublishState {
    bool inProgress = false;
    bool shareFailed = false;
    int32_t pendingShares = 0;
    std::string file, preview, title, description;
    std::unique_ptr<SteamCallResult> handler; // the one publish call-result object
};
SteamHandlers<SteamPublishState> g_publish;

struct ScreenshotCallbacks {
    bool requested = false;
    SteamCallback callback{STEAM_CB_SCREENSHOT_REQUESTED, [this](const void*) { requested = true; }};
};
SteamHandlers<ScreenshotCallbacks> g_screenshots;

struct CSteamFriendsCallbacks {
    bool overlayActive = false;
    SteamCallback callback{STEAM_CB_GAME_OVERLAY_ACTIVATED, [this](const void* data) {
                               overlayActive =
                                   static_cast<const SteamGameOverlayActivated*>(data)->active != 0;
                               Console_Main->Output(overlayActive ? "Steam overlay now active\n"
                                                                  : "Steam overlay now inactive\n");
                           }};
};
SteamHandlers<CSteamFriendsCallbacks> g_friends;

constexpr const char* kOverlayDialogs[] = {"Friends",  "Community",         "Players",
                                           "Settings", "OfficialGameGroup", "Achievements"};

void* Storage() {
    return Steam_Context().remoteStorage();
}

bool CloudFileExists(const char* name) {
    return Storage() != nullptr && Steam_Api().RemoteStorage_FileExists(Storage(), name);
}

// The full path of a local file: the save area's when it is there, else the program
// folder's when it is there; "" when neither has it.
std::string LocalFilePath(const char* name) {
    char path[1024] = {};
    if (LoadSave_SaveFileExists(name)) LoadSave_GetSavePath(path, sizeof(path), name);
    else if (LoadSave_FileExists(name)) LoadSave_GetReadPath(path, sizeof(path), name);
    return path;
}

// The publish call, once every share of the publish has answered.
void PublishAfterShares() {
    SteamPublishState& p = *g_publish;
    if (p.shareFailed) {
        p.inProgress = false;
        return;
    }
    SteamCall call = Steam_Api().RemoteStorage_PublishWorkshopFile(
        Storage(), p.file.c_str(), p.preview.c_str(), Steam_AppId(), p.title.c_str(),
        p.description.c_str(), 0, nullptr, 0, 0);
    p.handler->Arm(call);
}

// Shares `name` for the running publish; its answer counts down the pending shares.
void SharePublishFile(const char* name) {
    SteamCall call = Steam_Api().RemoteStorage_FileShare(Storage(), name);
    Steam_ArmOneShot(STEAM_CB_FILE_SHARE_RESULT, call,
                     [](SteamCallResult*, const void* data, bool ioFailure) {
                         const auto* d = static_cast<const SteamFileShareResult*>(data);
                         if (g_publish == nullptr) return false;
                         if (ioFailure) {
                             Console_Main->Output("File share failed: IO Failure\n");
                             g_publish->shareFailed = true;
                         } else if (d->result != 1) {
                             Console_Main->Output("File share failed with error: %d\n", d->result);
                             g_publish->shareFailed = true;
                         } else {
                             Console_Main->Output("File share success\n");
                         }
                         if (--g_publish->pendingShares <= 0) PublishAfterShares();
                         return false;
                     });
}

} // namespace

// ---- Start-up and release ----------------------------------------------------------------------

void Steam_RemoteStorage_Init() {
    g_publish.Make();
    g_publish->handler = std::make_unique<SteamCallResult>(
        STEAM_CB_PUBLISH_FILE_RESULT, [](SteamCallResult*, const void* data, bool ioFailure) {
            const auto* d = static_cast<const SteamPublishFileResult*>(data);
            if (d->result == 1 && !ioFailure) Console_Main->Output("workshop publish success\n");
            else Console_Main->Output("Error publishing to workshop - error code %d\n", d->result);
            g_publish->inProgress = false;
        });
}

void Steam_RemoteStorage_Release() {
    g_publish.reset();
}

void Steam_Screenshots_Init() {
    g_screenshots.Make();
    if (void* screenshots = Steam_Context().screenshots())
        Steam_Api().Screenshots_HookScreenshots(screenshots, true);
}

void Steam_Screenshots_Release() {
    g_screenshots.reset();
}

void Steam_Friends_Init() {
    g_friends.Make();
}

void Steam_Friends_Release() {
    g_friends.reset();
}

// ---- Cloud files ------------------------------------------------------------------------------

int32_t SteamCloud_Write(const char* name, const void* bytes, int32_t size) {
    void* storage = Storage();
    if (storage == nullptr) return 0;
    Steam_Api().RemoteStorage_FileForget(storage, name);
    if (!Steam_Api().RemoteStorage_FileWrite(storage, name, bytes, size)) return 0;
    Steam_Api().RemoteStorage_SetSyncPlatforms(storage, name, 0xFFFFFFFFu);
    return 1;
}

int32_t SteamCloud_WriteLocalFile(const char* cloudName, const char* localName) {
    std::string path = LocalFilePath(localName);
    if (path.empty()) {
        Console_Main->Output("Failed to find local file %s\n", localName);
        return 0;
    }
    FILE* file = LoadSave_OpenRead(path.c_str());
    if (file == nullptr) {
        Console_Main->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return 0;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return SteamCloud_Write(cloudName, bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::string SteamCloud_Read(const char* name) {
    if (!CloudFileExists(name)) {
        Console_Main->Output("File read failed: file does not exist\n");
        return "";
    }
    int32_t size = Steam_Api().RemoteStorage_GetFileSize(Storage(), name);
    if (size <= 0) return "";
    std::vector<char> bytes(static_cast<size_t>(size) + 1, '\0');
    if (Steam_Api().RemoteStorage_FileRead(Storage(), name, bytes.data(), size) != size) return "";
    return std::string(bytes.data()); // up to the first zero byte
}

int32_t SteamCloud_Share(const char* name) {
    if (!Steam_LoggedOn()) {
        Console_Main->Output("File share failed: must be logged on\n");
        return 0;
    }
    if (!CloudFileExists(name)) {
        Console_Main->Output("File share failed: \"%s\" does not exist, must write first\n", name);
        return 0;
    }
    Console_Main->Output("Uploading %s to cloud...\n", name);
    SteamCall call = Steam_Api().RemoteStorage_FileShare(Storage(), name);
    Steam_ArmOneShot(STEAM_CB_FILE_SHARE_RESULT, call,
                     [](SteamCallResult*, const void* data, bool ioFailure) {
                         const auto* d = static_cast<const SteamFileShareResult*>(data);
                         if (ioFailure) Console_Main->Output("File share failed : IO Failure\n");
                         else if (d->result != 1)
                             Console_Main->Output("File share failed with error: %d\n", d->result);
                         else Console_Main->Output("File share success\n");
                         return false;
                     });
    return 1;
}

int32_t SteamWorkshop_Publish(const char* file, const char* preview, const char* title,
                              const char* description) {
    if (g_publish == nullptr || Storage() == nullptr) return 0;
    if (g_publish->inProgress) {
        Console_Main->Output("Workshop publish already in progress...\n");
        return 0;
    }
    bool withPreview = preview != nullptr && preview[0] != '\0';
    if (!CloudFileExists(file)) {
        Console_Main->Output("Write file \"%s\" to remote storage first\n", file);
        return 0;
    }
    if (withPreview && !CloudFileExists(preview)) {
        Console_Main->Output("Write file \"%s\" to remote storage first\n", preview);
        return 0;
    }
    if (!Steam_LoggedOn()) {
        Console_Main->Output("Workshop publish error - user must be logged on\n");
        return 0;
    }
    Console_Main->Output("workshop publish - uploading to cloud...\n");
    g_publish->pendingShares = withPreview ? 2 : 1;
    g_publish->inProgress = true;
    g_publish->shareFailed = false;
    g_publish->file = file;
    g_publish->preview = preview != nullptr ? preview : "";
    g_publish->title = title != nullptr ? title : "";
    g_publish->description = description != nullptr ? description : "";
    SharePublishFile(file);
    if (withPreview) SharePublishFile(preview);
    return 1;
}

bool SteamWorkshop_Publishing() {
    return g_publish != nullptr && g_publish->inProgress;
}

// ---- Screenshots, overlay, user ------------------------------------------------------------------

double SteamScreenshot_Send(const char* name, int32_t width, int32_t height) {
    std::string path = LocalFilePath(name);
    if (path.empty()) {
        Console_Main->Output("steam_send_screenshot: failed to find file %s\n", name);
        return -1;
    }
    void* screenshots = Steam_Context().screenshots();
    if (screenshots == nullptr) return -1;
    return Steam_Api().Screenshots_AddScreenshotToLibrary(screenshots, path.c_str(), nullptr, width,
                                                          height);
}

bool SteamScreenshot_TakeRequest() {
    if (g_screenshots == nullptr || !g_screenshots->requested) return false;
    g_screenshots->requested = false;
    return true;
}

bool SteamOverlay_Active() {
    return g_friends != nullptr && g_friends->overlayActive;
}

bool SteamOverlay_Activate(int32_t index) {
    void* friends = Steam_Context().friends();
    if (index < 0 || index > 5 || friends == nullptr) return false;
    Steam_Api().Friends_ActivateGameOverlay(friends, kOverlayDialogs[index]);
    return true;
}

double SteamUser_RequestPersonaName(SteamId id) {
    void* friends = Steam_Context().friends();
    if (friends == nullptr) return 0;
    if (Steam_Api().Friends_RequestUserInformation(friends, id, true))
        return Async_NextRequestId(); // Steam fetches the name first; no event follows
    const char* name = Steam_Api().Friends_GetFriendPersonaName(friends, id);
    // The answer takes its own id from the counter, and the posted event the next one, so
    // no later request is handed the same id as this answer.
    int32_t answer = Async_NextRequestId();
    const DS_MapItem items[] = {{"id", static_cast<double>(answer), nullptr},
                                {"event_type", 0, "user_persona_name"},
                                {"persona_name", 0, name != nullptr ? name : ""}};
    int32_t map = DS_MapCreateFilled(3, items);
    DS_MapAddInt64(map, "steamid", static_cast<int64_t>(id));
    Async_CreateRequest(map, ASYNC_STEAM);
    return answer;
}
