// A game holding every room of the game's own table at its index (each emptied of its
// instances and creation code), in which the controller runs: rmInit starts it and hands
// over to a test room at index 1, 640 x 480 (two by two screen cells). Tests give rooms
// creation code of their own, make the player they need and change rooms through the game's
// scripts. The player's own frame events are left out, so only tests and scripts move it.
#pragma once

#include "GameAtPlay.h"
#include "PlayerFrameEvents.h"
#include "kit/KitGameFixture.h"

#include <string>

class RoomChangeGame : public KitGame {
  protected:
    static constexpr int32_t kTestRoom = 1;

    void SetUp() override {
        KitGame::SetUp();
        bool ok = false;
        game.rooms = RunnerHarness::GameManifest(&ok).rooms;
        ASSERT_TRUE(ok);
        for (qfpack::Room& r : game.rooms) {
            if (r.name == "rmInit") continue;
            r.creationCode = -1;
            r.instances.clear();
        }
        ASSERT_EQ(game.rooms[rmInit].name, "rmInit");
        room.name = "rmExitTest";
        game.rooms[kTestRoom] = room;
        game.header.roomOrder = {rmInit, kTestRoom};
        LeaveOutPlayerFrame(game);
    }

    // Gives room `index` creation code of the test's (before Start).
    void RoomCode(int32_t index, RunnerHarness::Code code) {
        game.rooms[static_cast<size_t>(index)].creationCode =
            h.AddCode(game, "rmCode" + std::to_string(index), std::move(code));
    }

    // Boots, lets rmInit hand over to the test room and sets a quiet game running there: no
    // room change under way, exits allowed, no conversation.
    void Start() {
        ASSERT_TRUE(h.BootGame(game));
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), kTestRoom);
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
        GameAtPlay::Set(main);
    }
    // Steps frames; a room change moves the persistent instances into the new room, so the
    // controller is looked up again (tests find the player through Player()).
    void Step(int frames = 1) {
        h.Step(frames);
        main = h.Instances(oMain).at(0);
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    // Back to the test room, quiet again, with an empty exit table.
    void BackToTestRoom() {
        vtl::room_goto(main, main, kTestRoom);
        Step();
        ASSERT_EQ(h.RoomIndex(), kTestRoom);
        GameAtPlay::Set(main);
    }
    CInstance* MakePlayer(double at_x, double at_y) {
        const vtl::Value made = vtl::instance_create(main, main, at_x, at_y, oPlayer);
        CInstance* player = h.Find(made.Int());
        cat(player) = 0;
        item(player) = 0;
        return player;
    }
    // Everything printed on both consoles so far.
    std::string Printed() const { return h.MainText() + h.DebugText(); }
    size_t Count(const std::string& line) const {
        const std::string& text = h.DebugText();
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }

    CInstance* main = nullptr;

    static inline const vtl::Var x{"x"}, y{"y"}, x_vel{"x_vel"}, y_vel{"y_vel"}, cat{"cat"},
        item{"item"}, sys_ingame{"sys_ingame"}, transition{"transition"},
        transition_step{"transition_step"}, can_leave{"can_leave"}, loading{"loading"},
        dialog{"dialog"}, player_hp{"player_hp"};
};
