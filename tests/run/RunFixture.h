// Fixture games for the frame-loop tests: objects whose events write "<tag>:<instance id>"
// lines into the harness log, so a test reads the order in which events ran.
#pragma once

#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "support/RunnerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RunTest : public ::testing::Test {
  protected:
    // A code entry that logs "<tag>:<self id>".
    int Logger(const std::string& tag) {
        return h.AddCode(tag, [this, tag](CInstance* self, CInstance*) {
            h.Write(tag + ":" + std::to_string(self != nullptr ? self->id : -1));
        });
    }
    // An object with the given events {type, subtype, code}.
    static qfpack::Object Object(const std::string& name, std::vector<qfpack::Event> events,
                                 bool persistent = false) {
        qfpack::Object object;
        object.name = name;
        object.events = std::move(events);
        object.persistent = persistent;
        return object;
    }
    static qfpack::RoomInstance Placed(int32_t object, int32_t x = 0, int32_t y = 0, int32_t id = 0) {
        qfpack::RoomInstance instance;
        instance.object = object;
        instance.x = x;
        instance.y = y;
        instance.id = id;
        return instance;
    }
    static qfpack::Room RoomOf(const std::string& name, std::vector<qfpack::RoomInstance> instances) {
        qfpack::Room room;
        room.name = name;
        room.width = 320;
        room.height = 240;
        room.speed = 30;
        room.instances = std::move(instances);
        return room;
    }
    // The log lines from `from` on, and the log emptied.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> lines = h.Log();
        h.Log().clear();
        return lines;
    }

    RunnerHarness h;
};
