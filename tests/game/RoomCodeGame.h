// The game's own rooms, whole (placed instances, their creation code and the rooms'
// creation code), with the controller running: rmInit starts it and hands over to an empty
// waiting room appended after the game's rooms, or, for a test that sets `shippedRooms`, to
// the next room of the game's own room order, as the program does. Tests enter a room with
// Enter and read what its code set up: the exit rows, the instances, the globals.
#pragma once

#include "GameAtPlay.h"
#include "PlayerFrameEvents.h"
#include "ScriptRecorder.h"
#include "kit/KitGameFixture.h"

#include <string>
#include <vector>

class RoomCodeGame : public KitGame {
  protected:
    // One row of the exit table: zone, side code, arrival zone, destination room.
    struct ExitRow {
        int32_t x, y, side, to_x, to_y, room;
        bool operator==(const ExitRow&) const = default;
    };

    void SetUp() override {
        KitGame::SetUp();
        bool ok = false;
        const qfpack::Game manifest = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        game.rooms = manifest.rooms;
        ASSERT_EQ(game.rooms[rmInit].name, "rmInit");
        waitRoom = static_cast<int32_t>(game.rooms.size());
        if (shippedRooms) {
            game.header.roomOrder = manifest.header.roomOrder;
            ASSERT_GE(game.header.roomOrder.size(), 2u);
        } else {
            room.name = "rmRoomCodeWait";
            game.rooms.push_back(room);
            game.header.roomOrder = {rmInit, waitRoom};
        }
        if (!playerFrame) LeaveOutPlayerFrame(game);
    }

    // Boots and lets rmInit hand over to the waiting room (with `shippedRooms`, to the next
    // room of the game's order).
    void Start() {
        ASSERT_TRUE(h.BootGame(game));
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), shippedRooms ? game.header.roomOrder.at(1) : waitRoom);
        main = h.Instances(oMain).at(0);
    }
    // Goes to room `index` and runs its start (placed instances, their code, the room's
    // code); the room's first step has run when this returns.
    void Enter(int32_t index) {
        vtl::room_goto(main, main, index);
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), index);
        main = h.Instances(oMain).at(0);
    }
    // The rows of the exit table, in registration order.
    std::vector<ExitRow> Exits() const {
        std::vector<ExitRow> rows;
        const vtl::Value grid = ds_exit_db(vtl::global);
        const int32_t count = exit_count(vtl::global).Int();
        for (int32_t row = 0; row < count; ++row) {
            int32_t cell[6];
            for (int32_t column = 0; column < 6; ++column)
                cell[column] = vtl::ds_grid_get(main, main, grid, column, row).Int();
            rows.push_back({cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]});
        }
        return rows;
    }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }

    void AtPlay() { GameAtPlay::Set(main); }
    // The player a test moves by hand (made at (at_x, at_y) when there is none, in human
    // form with nothing in use), in a game at play.
    CInstance* HandPlayer(double at_x = 160, double at_y = 120) {
        if (h.Instances(oPlayer).empty()) {
            CInstance* made = h.Find(vtl::instance_create(main, main, at_x, at_y, oPlayer).Int());
            cat(made) = 0;
            item(made) = 0;
        }
        AtPlay();
        return h.Instances(oPlayer).at(0);
    }
    // One crossing of a room's edge: the player put at (at_x, at_y) in `room` is, one step
    // later, in room `to` at (then_x, then_y) (`to` the same room: held inside it).
    struct Crossing {
        const char* name;
        int32_t room;
        double at_x, at_y;
        int32_t to;
        double then_x, then_y;
    };
    void ExpectCrossing(const Crossing& c) {
        SCOPED_TRACE(std::string(c.name) + " of " + game.rooms[static_cast<size_t>(c.room)].name);
        // Out of every edge while the room changes.
        if (!h.Instances(oPlayer).empty()) {
            x(HandPlayer()) = 160;
            y(HandPlayer()) = 120;
        }
        Enter(c.room);
        CInstance* player = HandPlayer();
        x(player) = c.at_x;
        y(player) = c.at_y;
        h.Step(1);
        main = h.Instances(oMain).at(0);
        ASSERT_EQ(h.RoomIndex(), c.to);
        EXPECT_EQ(x(HandPlayer()).Real(), c.then_x);
        EXPECT_EQ(y(HandPlayer()).Real(), c.then_y);
    }
    // The instance of `object` placed at (x, y) in the room data, or null.
    CInstance* PlacedAt(int32_t object, double at_x, double at_y) const {
        for (CInstance* instance : h.Instances(object))
            if (xstart(instance) == at_x && ystart(instance) == at_y) return instance;
        return nullptr;
    }

    // Whether the player runs its whole frame (set before SetUp); by default its frame
    // events are left out and only tests and scripts move it.
    bool playerFrame = false;
    // Whether the game keeps its own room order (set before SetUp); by default rmInit hands
    // over to the appended waiting room.
    bool shippedRooms = false;
    // The index after the game's own rooms: the waiting room's, when it is appended.
    int32_t waitRoom = -1;
    CInstance* main = nullptr;

    static inline const vtl::Var ds_exit_db{"ds_exit_db"}, exit_count{"exit_count"},
        xstart{"xstart"}, ystart{"ystart"}, area_name{"area_name"}, x{"x"}, y{"y"}, cat{"cat"},
        item{"item"}, sys_ingame{"sys_ingame"}, transition{"transition"},
        transition_step{"transition_step"}, can_leave{"can_leave"}, loading{"loading"},
        dialog{"dialog"};
};
