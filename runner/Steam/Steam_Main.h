// Steam: the start-up of the connection to a Steam library loaded at run time, the table of
// Steam interfaces the other Steam routines call through, the per-frame delivery of Steam's
// answers and the shutdown. Everything runs on the main thread; Steam's answers arrive only
// inside Steam_Update.
//
// Steam is wanted when the game data header carries a non-zero application id. The library
// (kSteamLibraryName) is looked for in the program's folder only.
#pragma once

#include "host/steam/steam.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

// The file name of the Steam library in the program's folder.
constexpr const char* kSteamLibraryName = "steam_api.so";

// The interfaces obtained at start-up (null when the client did not give one: filling stops
// at the first null getter).
struct SteamContext {
    void* interfaces[STEAM_IF_COUNT] = {};
    void* user() const { return interfaces[STEAM_IF_USER]; }
    void* friends() const { return interfaces[STEAM_IF_FRIENDS]; }
    void* utils() const { return interfaces[STEAM_IF_UTILS]; }
    void* userStats() const { return interfaces[STEAM_IF_USER_STATS]; }
    void* apps() const { return interfaces[STEAM_IF_APPS]; }
    void* remoteStorage() const { return interfaces[STEAM_IF_REMOTE_STORAGE]; }
    void* screenshots() const { return interfaces[STEAM_IF_SCREENSHOTS]; }
    void* ugc() const { return interfaces[STEAM_IF_UGC]; }
};

// Starts Steam once per process (InitSteamFunctions calls it during the header pass); a
// second call, or any call after a failed attempt, prints "Steam already initialised".
void Steam_Init();
// Loads the library from the program's folder and binds it; false with the failure reason
// set when it is absent or lacks a function.
bool LoadSteamLib();
bool Steam_IsInitialised();
// Once a frame after the begin-step events: delivers Steam's answers, then stores pending
// stat changes.
void Steam_Update();
// From Runner_Shutdown: releases the Steam state and shuts the library down.
void Steam_Shutdown();
// Back to the state of program start: shuts Steam down when it runs and forgets a failed
// attempt (tests start Steam afresh with it).
void Steam_ResetState();

// The bound functions and the interfaces; only while Steam_IsInitialised.
const SteamApi& Steam_Api();
const SteamContext& Steam_Context();

// The application id Steam reports (GetAppID), 0 without a utils interface.
uint32_t Steam_AppId();
// True when the user is logged on (BLoggedOn); false without a user interface.
bool Steam_LoggedOn();

// ---- Handlers -------------------------------------------------------------------------------

// A callback registration for one structure type, calling `handler` with the record for as
// long as it lives.
class SteamCallback {
  public:
    SteamCallback(int32_t type, std::function<void(const void* data)> handler);
    ~SteamCallback();
    SteamCallback(const SteamCallback&) = delete;
    SteamCallback& operator=(const SteamCallback&) = delete;

  private:
    struct Record {
        SteamCallbackObject base; // first: Steam hands this address back
        SteamCallback* owner;
    };
    static void Run(SteamCallbackObject* self, const void* data, bool ioFailure, SteamCall call);
    Record m_record;
    std::function<void(const void*)> m_handler;
};

// A call-result object for answers of one structure type. Arm registers it for a call
// (unregistering it first from the call it waits for; a call of 0 is not registered). The
// handler gets the object, the record and the I/O-failure flag; the object is no longer
// registered when the handler runs.
class SteamCallResult {
  public:
    using Handler = std::function<void(SteamCallResult* self, const void* data, bool ioFailure)>;
    SteamCallResult(int32_t type, Handler handler);
    ~SteamCallResult();
    SteamCallResult(const SteamCallResult&) = delete;
    SteamCallResult& operator=(const SteamCallResult&) = delete;

    void Arm(SteamCall call);
    void Cancel();
    bool Waiting() const { return m_call != 0; }

  private:
    struct Record {
        SteamCallbackObject base;
        SteamCallResult* owner;
    };
    static void Run(SteamCallbackObject* self, const void* data, bool ioFailure, SteamCall call);
    Record m_record;
    Handler m_handler;
    SteamCall m_call = 0;
};

// The holder of a module's handler objects, made when the module starts and destroyed when
// it shuts down. The end of the process does not destroy them: by then the Steam library may
// have torn down its own tables, and a handler's destructor unregisters with it.
template <class T> class SteamHandlers {
  public:
    SteamHandlers() = default;
    ~SteamHandlers() {} // leaves the object: see above
    SteamHandlers(const SteamHandlers&) = delete;
    SteamHandlers& operator=(const SteamHandlers&) = delete;

    template <class... A> T& Make(A&&... args) {
        reset();
        m_object = new T(std::forward<A>(args)...);
        return *m_object;
    }
    void reset() { delete std::exchange(m_object, nullptr); }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    bool operator==(std::nullptr_t) const { return m_object == nullptr; }

  private:
    T* m_object = nullptr;
};

// A one-shot handler for `call`: runs `handler` once with the answer, then deletes itself
// unless the handler re-armed it (it returns true to stay alive). A call of 0 makes nothing.
void Steam_ArmOneShot(int32_t type, SteamCall call,
                      std::function<bool(SteamCallResult* self, const void* data,
                                         bool ioFailure)> handler);
