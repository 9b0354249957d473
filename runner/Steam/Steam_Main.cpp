/*
 * Starts and stops the connection to Steam and owns the state that other Steam modules reach
 * through Steam_Api and Steam_Context. Steam_Init loads the library, initialises it and fills the
 * interface table before it starts the modules, because their start-up steps already call through
 * that table. Steam_Update then delivers answers, and Steam_Shutdown releases the modules while
 * the library is still bound. The rest wraps Steam's callback records in objects that carry a
 * std::function, with self-deleting ones for single answers.
 */
#include "Steam/Steam_Main.h"

#include "Code/Code_Console.h"
#include "IO/IO_Roots.h"
#include "Runner/Runner_GameData.h"
#include "Steam/Steam_Cloud.h"
#include "Steam/Steam_UserStats.h"
#include "Steam/Steam_Workshop.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace {

bool g_steamInitialised = false;
bool g_steamFailed = false;
bool g_steamWanted = false;
SteamLibrary* g_steamLibrary = nullptr;
const char* g_steamFailure = nullptr; // why the last attempt failed
SteamContext* g_steamContext = nullptr;

// The program's folder without its closing "/".
std::string SteamProgramFolder() {
    const char* dir = Runner_GetProgramDirectory();
    std::string folder = dir != nullptr ? dir : "";
    // The size test keeps a bare "/" whole, while "/games/demo//" becomes "/games/demo".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Steam's warnings are plain text, never a format.
void Steam_WarningHook(int32_t, const char* text) {
    Console_Main->Output("%s", text != nullptr ? text : "");
}

// Writes the positive application id beside the program as decimal digits, no line end.
void SteamWriteAppIdFile(int32_t appId) {
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/steam_appid.txt", SteamProgramFolder().c_str());
    Console_Main->Output("steamfile:%s\n", path);
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        Console_Main->Output("Failed to open %s\n", path);
        return;
    }
    std::fprintf(file, "%d", appId);
    std::fclose(file);
}

// Fills the interface table in order, stopping at the first getter that gives null.
void SteamFillContext() {
    const SteamApi& api = Steam_Api();
    void* client = api.Client();
    SteamUser user = api.GetHSteamUser();
    SteamPipe pipe = api.GetHSteamPipe();
    for (int32_t i = 0; i < STEAM_IF_COUNT; ++i) {
        // Utils belongs to the pipe and not to a user, so it is asked for with user 0.
        void* found = client != nullptr ? api.Client_GetInterface[i](
                                              client, i == STEAM_IF_UTILS ? 0 : user, pipe,
                                              SteamHost_InterfaceVersion(i))
                                        : nullptr;
        // Entries after this one stay null, since Steam_Init clears the table before the fill.
        if (found == nullptr) break;
        g_steamContext->interfaces[i] = found;
    }
}

// The end of a failed attempt: Steam stays off for the run.
void SteamFail() {
    // From now on Steam_Init only prints its "already initialised" line; Steam_ResetState is what
    // clears the flag.
    g_steamFailed = true;
    if (g_steamFailure != nullptr) Console_Main->Output("SteamInit failed: %s\n", g_steamFailure);
    else Console_Main->Output("SteamInit failed with no msg\n");
    SteamHost_Unload(g_steamLibrary);
    g_steamLibrary = nullptr;
}

} // namespace

bool LoadSteamLib() {
    std::string path = SteamProgramFolder() + "/" + kSteamLibraryName;
    SteamLoadFailure failure;
    g_steamLibrary = SteamHost_Load(path, &failure);
    if (g_steamLibrary != nullptr) return true;
    // Two failures are told apart: the file could not be opened, or it opened but lacks functions,
    // in which case each missing name is printed.
    if (!failure.opened) {
        Console_Main->Output("ERROR: Failed to load %s error %d\n", kSteamLibraryName,
                             failure.error);
        g_steamFailure = "Error loading steam_api.so";
        return false;
    }
    // dlsym gives no error number; ENOENT stands for "no such name".
    for (const std::string& name : failure.missing)
        Console_Main->Output("ERROR: Failed to find function %s error %d\n", name.c_str(), 2);
    g_steamFailure = "Failed to find steam api functions";
    return false;
}

void Steam_Init() {
    if (g_steamInitialised || g_steamFailed) {
        Console_Main->Output("Steam already initialised\n");
        return;
    }
    auto appId = static_cast<int32_t>(Game_Header.steamAppId);
    // An id of 0 sets neither flag, so a repeated call also ends here without printing anything.
    if (appId == 0) return;
    g_steamWanted = true;
    // The sign chooses the mode: 1234 is written to steam_appid.txt, while -1234 is only printed
    // as 1234 and no file is touched. The file has to exist before InitSafe, which looks for it.
    if (appId < 0) Console_Main->Output("Steam being initialised with appId %d\n", -appId);
    else SteamWriteAppIdFile(appId);

    Console_Main->Output("Steam_Init\n");
    if (!LoadSteamLib()) {
        Console_Main->Output("Failed LoadSteamLib() call: %s\n", g_steamFailure);
        SteamFail();
        return;
    }
    Console_Main->Output("Steam - SteamAPI_InitSafe\n");
    if (!Steam_Api().InitSafe()) {
        Console_Main->Output("SteamAPI_InitSafe() failed\n");
        g_steamFailure = "SteamAPI_InitSafe() returned false";
        Console_Main->Output("Steam_Init\n");
        SteamFail();
        return;
    }
    // A table left from an earlier start is reused, so it is cleared first; the fill may stop
    // early and relies on the remaining entries being null.
    if (g_steamContext == nullptr) g_steamContext = new SteamContext{};
    *g_steamContext = SteamContext{};
    SteamFillContext();

    Console_Main->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
    void* client = Steam_Api().Client();
    if (client != nullptr) Steam_Api().Client_SetWarningMessageHook(client, Steam_WarningHook);

    Console_Main->Output("Steam - Steam_UserStats_Init()\n");
    Console_Main->Output("Steam - Steam_RemoteStorage_Init()\n");
    Console_Main->Output("Steam - Steam_Screenshots_Init()\n");
    Console_Main->Output("Steam - Steam_Friends_Init()\n");
    Console_Main->Output("Steam - Steam_UGC_Init()\n");
    // The modules register callbacks and read interfaces here, so the library and the table must
    // be ready. The initialised flag is set after them, which keeps Steam_Update idle until all
    // have started.
    Steam_UserStats_Init();
    Steam_RemoteStorage_Init();
    Steam_Screenshots_Init();
    Steam_Friends_Init();
    Steam_UGC_Init();

    g_steamInitialised = true;
    Console_Main->Output("g_bSteamInitialised being set to true");
    Console_Main->Output("Steam_Init\n");
    Console_Main->Output("LoadSteamLib and _steamInit both ok\n");
}

bool Steam_IsInitialised() {
    return g_steamInitialised;
}

void Steam_Update() {
    if (!g_steamInitialised) return;
    // Handlers run inside this call, so the store step after it already sees the flags they set.
    Steam_Api().RunCallbacks();
    Steam_UserStats_StoreStep();
}

void Steam_Shutdown() {
    if (!g_steamInitialised) return;
    Console_Main->Output("Steam_Shutdown\n");
    // Releasing a module destroys handler objects whose destructors unregister through the
    // library. That must come before Shutdown and the unload.
    Steam_UserStats_Release();
    Steam_RemoteStorage_Release();
    Steam_Screenshots_Release();
    Steam_Friends_Release();
    Steam_UGC_Release();
    Steam_Api().Shutdown();
    g_steamInitialised = false;
    SteamHost_Unload(g_steamLibrary);
    g_steamLibrary = nullptr;
}

void Steam_ResetState() {
    // This has to run before the flags are cleared. After a failed attempt it does nothing, as
    // SteamFail has already unloaded the library.
    Steam_Shutdown();
    g_steamFailed = false;
    g_steamWanted = false;
    g_steamFailure = nullptr;
    delete g_steamContext;
    g_steamContext = nullptr;
}

const SteamApi& Steam_Api() {
    return SteamHost_Api(g_steamLibrary);
}

const SteamContext& Steam_Context() {
    // Before any start every interface reads as null, so callers need no test beyond the one for a
    // null interface.
    static const SteamContext kNone{};
    return g_steamContext != nullptr ? *g_steamContext : kNone;
}

uint32_t Steam_AppId() {
    void* utils = Steam_Context().utils();
    return utils != nullptr ? Steam_Api().Utils_GetAppID(utils) : 0;
}

bool Steam_LoggedOn() {
    void* user = Steam_Context().user();
    return user != nullptr && Steam_Api().User_BLoggedOn(user);
}

// ---- Handlers -------------------------------------------------------------------------------

SteamCallback::SteamCallback(int32_t type, std::function<void(const void*)> handler)
    : m_record{{&SteamCallback::Run, type}, this}, m_handler(std::move(handler)) {
    // Steam keeps the address of m_record, so the object must stay in place until its destructor
    // unregisters it.
    Steam_Api().RegisterCallback(&m_record.base, type);
}

SteamCallback::~SteamCallback() {
    Steam_Api().UnregisterCallback(&m_record.base);
}

void SteamCallback::Run(SteamCallbackObject* self, const void* data, bool, SteamCall) {
    // The cast holds because base sits at offset 0 of Record; a member placed before it would make
    // owner read the wrong memory.
    reinterpret_cast<Record*>(self)->owner->m_handler(data);
}

SteamCallResult::SteamCallResult(int32_t type, Handler handler)
    : m_record{{&SteamCallResult::Run, type}, this}, m_handler(std::move(handler)) {}

SteamCallResult::~SteamCallResult() {
    Cancel();
}

void SteamCallResult::Arm(SteamCall call) {
    // Dropping the earlier call first keeps an object to one registration at a time. With a call
    // of 0 it simply ends up idle.
    Cancel();
    if (call == 0) return;
    m_call = call;
    Steam_Api().RegisterCallResult(&m_record.base, call);
}

void SteamCallResult::Cancel() {
    if (m_call == 0) return;
    Steam_Api().UnregisterCallResult(&m_record.base, m_call);
    m_call = 0;
}

void SteamCallResult::Run(SteamCallbackObject* self, const void* data, bool ioFailure,
                          SteamCall call) {
    SteamCallResult* owner = reinterpret_cast<Record*>(self)->owner;
    // An answer to a call that was cancelled or replaced in the meantime is ignored.
    if (call != owner->m_call) return;
    // Clearing before the handler runs lets Arm inside it register a new call without
    // unregistering the delivered one, and makes Waiting true afterwards only when that happened.
    owner->m_call = 0; // Steam drops the registration as it delivers the answer
    Handler handler = owner->m_handler; // the handler may delete its object
    handler(owner, data, ioFailure);
}

namespace {
// The one-shot handlers waiting for their answer. One whose answer never comes stays until
// the process ends, Steam's shutdown included; the list, never destroyed, keeps hold of it.
std::unordered_set<SteamCallResult*>& OneShots() {
    static auto* waiting = new std::unordered_set<SteamCallResult*>();
    return *waiting;
}
} // namespace

void Steam_ArmOneShot(int32_t type, SteamCall call,
                      std::function<bool(SteamCallResult*, const void*, bool)> handler) {
    if (call == 0) return;
    auto* object = new SteamCallResult(
        type, [handler = std::move(handler)](SteamCallResult* self, const void* data,
                                             bool ioFailure) {
            // Returning true is not enough to stay alive: without a newly armed call no answer
            // could come, so the object is deleted then too.
            if (!handler(self, data, ioFailure) || !self->Waiting()) {
                OneShots().erase(self);
                // This destroys the object's m_handler, but the lambda now running is the copy
                // that Run holds, so it can finish.
                delete self;
            }
        });
    OneShots().insert(object);
    object->Arm(call);
}
