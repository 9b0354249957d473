// A stand-in for the ds_map table and the event dispatcher that the asynchronous pump uses:
// maps are kept as key/text pairs, and every dispatched event is recorded with a copy of
// the map that async_load named while it ran.
#pragma once

#include "Networking/Async_Request.h"

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One dispatched event, with the map copied so that a test can read it after the original is
// destroyed.
struct FakeEvent {
    int32_t kind;
    int32_t asyncLoad;
    std::map<std::string, std::string> map; // numbers as "%g"
};

// The service functions are static and reach the object through s_current, so only one instance
// may live at a time: a second would take the calls over, and its end would unset the services for
// both.
class FakeAsync {
  public:
    FakeAsync() {
        s_current = this;
        Async_SetMapService(&kMaps);
        Async_SetEventService(&kEvents);
    }
    ~FakeAsync() {
        Async_SetMapService(nullptr);
        Async_SetEventService(nullptr);
        s_current = nullptr;
    }
    FakeAsync(const FakeAsync&) = delete;
    FakeAsync& operator=(const FakeAsync&) = delete;

    int LiveMaps() const {
        int n = 0;
        for (const auto& m : maps)
            if (m) ++n;
        return n;
    }

    // A handle is an index here; an empty slot is a destroyed map.
    std::vector<std::optional<std::map<std::string, std::string>>> maps;
    std::vector<FakeEvent> events;
    std::vector<std::string> calls;       // the pre-walk hooks in the order they ran
    std::function<void(int32_t)> onEvent; // runs inside each dispatched event

  private:
    // Takes the lowest empty slot before growing: with maps 0, 1 and 2 made and 1 destroyed, the
    // next handle is 1.
    static int32_t Create() {
        auto& maps = s_current->maps;
        for (size_t i = 0; i < maps.size(); ++i)
            if (!maps[i]) {
                maps[i].emplace();
                return static_cast<int32_t>(i);
            }
        maps.emplace_back(std::map<std::string, std::string>{});
        return static_cast<int32_t>(maps.size() - 1);
    }
    static void Add(int32_t map, const char* key, const std::string& value) {
        // at() throws for a handle that was never given out, negative ones included. A destroyed
        // map ignores the addition, and a key already present keeps its first value.
        auto& slot = s_current->maps.at(static_cast<size_t>(map));
        if (slot && slot->count(key) == 0) (*slot)[key] = value;
    }
    static void AddReal(int32_t map, const char* key, double value) {
        char text[64];
        // Six significant digits are kept: 200 becomes "200", but 1234567 becomes "1.23457e+06".
        std::snprintf(text, sizeof(text), "%g", value);
        Add(map, key, text);
    }
    static void AddString(int32_t map, const char* key, const char* value) {
        Add(map, key, value != nullptr ? value : "");
    }
    static bool Exists(int32_t map) {
        auto& maps = s_current->maps;
        return map >= 0 && static_cast<size_t>(map) < maps.size() && maps[map].has_value();
    }
    static void Destroy(int32_t map) {
        if (Exists(map)) s_current->maps[map].reset();
    }
    static void Dispatch(int32_t kind) {
        FakeEvent event{kind, async_load, {}};
        if (Exists(async_load)) event.map = *s_current->maps[async_load];
        s_current->events.push_back(event);
        // Runs after the event is recorded, so the callback finds it at the back of events.
        if (s_current->onEvent) s_current->onEvent(kind);
    }
    static void PushPoll() { s_current->calls.push_back("push"); }
    static void Deferred() { s_current->calls.push_back("deferred"); }
    static void HttpTick() { s_current->calls.push_back("http"); }

    static inline FakeAsync* s_current = nullptr;
    static inline const AsyncMapService kMaps = {Create, AddReal, AddString, Exists, Destroy};
    static inline const AsyncEventService kEvents = {Dispatch, PushPoll, Deferred, HttpTick};
};
