// A test game built from the game's own manifest: its objects, sprites and code table stay,
// its rooms give way to one test room, and a probe object (appended after the game's
// objects) runs the test's create and step code.
#pragma once

#include "support/RunnerHarness.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class KitGame : public ::testing::Test {
  protected:
    void SetUp() override {
        bool ok = false;
        game = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        game.rooms.clear();
        game.header.roomOrder.clear();
        // A fresh manifest: a test that starts over makes its defaults object anew.
        defaultsObject = -1;
        roomIndex = 0;
        room.name = "rmKitTest";
        room.width = 640;
        room.height = 480;
    }

    // Adds an object named `name` with the given code entries as its create (and step)
    // event; returns its object index.
    int32_t AddObject(const std::string& name, RunnerHarness::Code create,
                      RunnerHarness::Code step = nullptr, int32_t sprite = -1) {
        qfpack::Object object;
        object.name = name;
        if (sprite >= 0) object.spriteWord = static_cast<uint32_t>(sprite);
        if (create)
            object.events.push_back({0, 0, h.AddCode(game, name + "_Create", std::move(create))});
        if (step) object.events.push_back({3, 0, h.AddCode(game, name + "_Step", std::move(step))});
        game.objects.push_back(object);
        return static_cast<int32_t>(game.objects.size()) - 1;
    }
    // Adds a test sprite of one frame whose box is the whole frame; returns its index.
    int32_t AddSprite(const std::string& name, int32_t width, int32_t height, int32_t xOrigin,
                      int32_t yOrigin) {
        qfpack::Sprite sprite;
        sprite.name = name;
        sprite.width = width;
        sprite.height = height;
        sprite.xOrigin = xOrigin;
        sprite.yOrigin = yOrigin;
        sprite.bbox = {0, 0, width - 1, height - 1};
        game.sprites.push_back(sprite);
        return static_cast<int32_t>(game.sprites.size()) - 1;
    }
    // Gives the room view 0 of 320 x 240 with its top-left corner at (x, y); before Boot.
    void UseView(int32_t x, int32_t y) {
        room.flags |= 1; // views
        qfpack::RoomView view;
        view.enabled = true;
        view.x = x;
        view.y = y;
        view.width = view.portWidth = 320;
        view.height = view.portHeight = 240;
        room.views = {view};
    }
    void Place(int32_t object, int32_t x, int32_t y) {
        qfpack::RoomInstance instance;
        instance.object = object;
        instance.x = x;
        instance.y = y;
        instance.id = 100001 + static_cast<int32_t>(room.instances.size());
        room.instances.push_back(instance);
    }
    // Whether the instance whose id is `instance` is there (made and not yet destroyed).
    bool Exists(double instance) const {
        return h.Find(static_cast<int32_t>(instance)) != nullptr;
    }
    // Shuts the game down and sets up again from a fresh manifest and an empty room, for the
    // next case of a table.
    void StartOver() {
        h.Shutdown();
        room = qfpack::Room();
        SetUp();
    }
    bool Boot(const std::vector<std::string>& arguments = {}) {
        qfpack::Room played = room;
        WithDefaults(played);
        game.rooms.clear();
        for (int32_t i = 0; i < roomIndex; ++i) {
            qfpack::Room filler;
            filler.name = "rmKitFiller" + std::to_string(i);
            filler.width = 320;
            filler.height = 240;
            game.rooms.push_back(filler);
        }
        game.rooms.push_back(played);
        if (roomIndex > 0) game.header.roomOrder = {roomIndex};
        return h.BootGame(game, arguments);
    }
    // Boots the test room in the place of the game's room `asRoom` (the game's other rooms
    // there, emptied), so that the built-in `room` reads that room's index.
    bool BootAsRoom(int32_t asRoom) {
        std::vector<qfpack::Room> rooms = RunnerHarness::GameManifest().rooms;
        for (qfpack::Room& r : rooms) {
            r.instances.clear();
            r.creationCode = -1;
        }
        room.name = rooms[static_cast<size_t>(asRoom)].name;
        rooms[static_cast<size_t>(asRoom)] = room;
        WithDefaults(rooms[static_cast<size_t>(asRoom)]);
        game.rooms = rooms;
        game.header.roomOrder = {asRoom};
        return h.BootGame(game);
    }
    // The sound-effect volume, the game font and the debug switch (off) that the controller's
    // start-up gives (a test room holds no controller): every sound effect the game plays
    // reads the volume, creation events included, and the debug overlays read the switch and
    // set the font, so an instance placed first in the room that plays first sets them (a
    // plain font stands in for the game's sprite font) and removes itself.
    void WithDefaults(qfpack::Room& first) {
        if (defaultsObject < 0) {
            qfpack::Object defaults;
            defaults.name = "oKitDefaults";
            defaults.events.push_back(
                {0, 0,
                 h.AddCode(game, "oKitDefaults_Create", [](CInstance* self, CInstance* other) {
                     if (!kit_sfx_volume(vtl::global).Get().IsReal())
                         kit_sfx_volume(vtl::global) = 10;
                     if (!kit_ftGame(vtl::global).Get().IsReal())
                         kit_ftGame(vtl::global) = ftDialogue2;
                     if (!kit_sys_debug(vtl::global).Get().IsReal()) kit_sys_debug(vtl::global) = 0;
                     vtl::instance_destroy(self, other);
                 })});
            game.objects.push_back(defaults);
            defaultsObject = static_cast<int32_t>(game.objects.size()) - 1;
        }
        qfpack::RoomInstance instance;
        instance.object = defaultsObject;
        instance.id = 100000;
        first.instances.insert(first.instances.begin(), instance);
    }

    RunnerHarness h;
    qfpack::Game game;
    qfpack::Room room;
    // The index of the room table at which Boot plays the test room (the rooms before it are
    // empty), for code that asks which room it is in.
    int32_t roomIndex = 0;

  private:
    int32_t defaultsObject = -1;
    static inline const vtl::Var kit_sfx_volume{"sys_sfx_volume"}, kit_ftGame{"ftGame"},
        kit_sys_debug{"sys_debug"};
};
