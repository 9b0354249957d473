// Shared set-up of the instance tests: a running room, objects made in memory with events
// bound to a small compiled code table, sprites and paths in their lists, and everything
// put back between tests.
#pragma once

#include "Code/Code_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Path/Path_Class.h"
#include "Room/Room_Class.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the code entries of the fixture saw, one line per run:
// "<entry>:<self id>:<event_object>/<event_type>/<event_number>".
extern std::vector<std::string> Fixture_Log;
// Code run by entry kFixtureHook (set by a test, cleared after it).
extern std::function<void(CInstance* self, CInstance* other)> Fixture_Hook;

// Code indices of the fixture's code table.
enum : int32_t {
    kCodeA = 0,     // logs "A"
    kCodeB = 1,     // logs "B"
    kCodeC = 2,     // logs "C"
    kCodeEmpty = 3, // does nothing
    kCodeHook = 4,  // runs Fixture_Hook
};

class InstanceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new object (index Object_Count) with the given parent, sprite, depth and flags.
    int32_t AddObject(int32_t parent = -1, int32_t sprite = -1, int32_t depth = 0,
                      uint32_t flags = kObjectVisible);
    // Gives the object an event bound to a code index of the fixture's table; a negative
    // code index makes an event without code (as loaded from an event without actions).
    void AddEvent(int32_t object, int32_t type, int32_t subtype, int32_t code);
    // A new sprite in the sprite list, its fields set by `shape`; returns its index.
    int32_t AddSprite(const std::function<void(CSprite&)>& shape);
    // A straight path through the points {x, y} (speed 100); returns its index.
    int32_t AddPath(const std::vector<std::pair<float, float>>& points, bool closed = false);
    // An instance in the room (the next id).
    CInstance* Make(int32_t object, float x = 0, float y = 0) {
        return room.AddInstance(x, y, object);
    }

    CRoom room;
};
