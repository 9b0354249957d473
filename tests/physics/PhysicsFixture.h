// Fixture games for the physics tests: a room with a physics world (scale 0.1 metres per
// pixel unless a test says otherwise), objects whose events run test code, and helpers that
// bind fixture definitions to the placed instances.
#pragma once

#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Physics/Physics_Fixture.h"
#include "Physics/Physics_Internal.h"
#include "Physics/Physics_Joint.h"
#include "Physics/Physics_Object.h"
#include "Physics/Physics_World.h"
#include "Room/Room_Class.h"
#include "support/BuiltinByName.h"
#include "support/RunnerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PhysicsTest : public ::testing::Test {
  protected:
    void TearDown() override { h.Shutdown(); }

    // An object with the given events {type, subtype, code}.
    static qfpack::Object Object(const std::string& name, std::vector<qfpack::Event> events = {},
                                 int32_t parent = -1) {
        qfpack::Object object;
        object.name = name;
        object.events = std::move(events);
        object.parent = parent;
        return object;
    }
    static qfpack::RoomInstance Placed(int32_t object, int32_t x, int32_t y, int32_t id,
                                       float angle = 0) {
        qfpack::RoomInstance instance;
        instance.object = object;
        instance.x = x;
        instance.y = y;
        instance.id = id;
        instance.angle = angle;
        return instance;
    }
    // A physics room of 640 x 480 at `speed` frames per second, gravity (0, gy).
    static qfpack::Room PhysicsRoom(std::vector<qfpack::RoomInstance> instances, int32_t speed = 30,
                                    float gy = 10, float scale = 0.1f) {
        qfpack::Room room;
        room.name = "rPhysics";
        room.speed = speed;
        room.physics = true;
        room.gravityX = 0;
        room.gravityY = gy;
        room.pixelsPerMetre = scale;
        room.instances = std::move(instances);
        return room;
    }
    CPhysicsWorld* World() const { return h.Room()->physicsWorld; }

    // A definition made by `shape` (sizes in pixels, turned into metres here), density and
    // sensor flag as given, bound to the instance with the offset; the binding index.
    int32_t BindBox(CInstance* instance, float halfWidth, float halfHeight, float density,
                    float offsetX = 0, float offsetY = 0, bool sensor = false) {
        float s = World()->scale;
        CPhysicsFixture* f = PhysicsFixture_Create();
        f->SetBoxShape(halfWidth * s, halfHeight * s);
        f->SetDensity(density);
        f->SetSensor(sensor);
        int32_t id = PhysicsWorld_BindFixture(World(), f, instance, offsetX, offsetY);
        PhysicsFixture_Delete(f->id);
        return id;
    }
    int32_t BindCircle(CInstance* instance, float radius, float density, float offsetX = 0,
                       float offsetY = 0) {
        float s = World()->scale;
        CPhysicsFixture* f = PhysicsFixture_Create();
        f->SetCircleShape(radius * s);
        f->SetDensity(density);
        int32_t id = PhysicsWorld_BindFixture(World(), f, instance, offsetX, offsetY);
        PhysicsFixture_Delete(f->id);
        return id;
    }
    PhysicsBodyState State(CInstance* instance) {
        PhysicsBodyState s;
        EXPECT_TRUE(PhysicsObject_GetState(instance->physicsBody, &s));
        return s;
    }
    // The messages of the run-time errors reported since the last call, each with its
    // line end (the frame of event and object names around a message is cut away).
    std::vector<std::string> TakeErrors() {
        std::vector<std::string> reports = ErrorReports(h.DebugText().substr(m_seen));
        m_seen = h.DebugText().size();
        for (std::string& r : reports) {
            size_t start = r.find(":\n\n\n");
            if (start == std::string::npos) continue;
            r = r.substr(start + 4);
            size_t end = r.find("\n####");
            if (end != std::string::npos) r = r.substr(0, end + 1);
        }
        return reports;
    }
    // The log lines, and the log emptied.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> lines = h.Log();
        h.Log().clear();
        return lines;
    }

    RunnerHarness h;

  private:
    size_t m_seen = 0;
};
