// A game for the world map: the game's own rooms at their own indices (so that `room` is
// the index the map knows), emptied of their instances and creation code, booted through
// rmInit, whose controller builds the map and moves on to rmMenu. A test player stands in
// for the player object's own cell check.
#pragma once

#include "PlayerFrameEvents.h"
#include "ScriptRecorder.h"
#include "support/RunnerHarness.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

class WorldMapGame : public ::testing::Test {
  protected:
    void SetUp() override {
        ScriptCalls().clear();
        bool ok = false;
        game = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (qfpack::Room& r : game.rooms) {
            r.creationCode = -1;
            if (r.name != "rmInit") r.instances.clear();
        }
        game.header.roomOrder = {rmInit, rmMenu};
        LeaveOutPlayerFrame(game);
        ASSERT_TRUE(h.BootGame(game));
        ASSERT_EQ(h.RoomIndex(), rmMenu);
        FindMain();
        // The start-up sized the window to the settings (centred a frame later), which loses
        // the surfaces: the map surface is made again as the first redraw in a game would.
        h.Step(2);
        FindMain();
        if (!vtl::surface_exists(main, main, map_surface(vtl::global)))
            vtl::Call(vtl_Script_refreshMap, main, main);
    }

    void FindMain() {
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
    }
    // Goes to a room and runs the frame that starts it (the controller's room start).
    void Enter(int32_t index) {
        vtl::room_goto(main, main, index);
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), index);
        FindMain();
    }
    // The player at (px, py): the one that came along from the last room (the player
    // object is persistent), or a new one.
    void MakePlayer(double px, double py) {
        if (h.Instances(oPlayer).empty()) vtl::instance_create(main, main, px, py, oPlayer);
        ASSERT_EQ(h.Instances(oPlayer).size(), 1u);
        player = id(h.Instances(oPlayer)[0]);
        x(player) = px;
        y(player) = py;
        facing(player) = 1; // the controller's room start reads it
    }
    // The player's cell check as its step makes it: the cell of its position in the room,
    // and "Update" with a redraw when the cell differs from the last step's.
    void PlayerStep() {
        using vtl::global;
        const double px = x(player).Real(), py = y(player).Real();
        const double columns = std::ceil(room_width(main).Real() / 320);
        const double rows = std::ceil(room_height(main).Real() / 240);
        mapplayer_x(global) =
            mappos_x(global).Real() + std::max(0.0, std::min(std::floor(px / 320), columns - 1));
        mapplayer_y(global) =
            mappos_y(global).Real() + std::max(0.0, std::min(std::floor(py / 240), rows - 1));
        if (mapplayer_x(global).Real() != mapprev_x(global).Real() ||
            mapplayer_y(global).Real() != mapprev_y(global).Real()) {
            vtl::show_debug_message(main, main, "Update");
            vtl::Call(vtl_Script_updateMap, main, main);
        }
        mapprev_x(global) = mapplayer_x(global);
        mapprev_y(global) = mapplayer_y(global);
    }
    // Walks the player to `to` in steps of `stride` pixels, checking its cell each step.
    void Walk(double to, double stride = 4) {
        double at = x(player).Real();
        while (at != to) {
            at = at < to ? std::min(at + stride, to) : std::max(at - stride, to);
            x(player) = at;
            PlayerStep();
        }
    }

    double Grid(const vtl::Var& grid, int32_t column, int32_t row) const {
        return vtl::ds_grid_get(main, main, grid(vtl::global), column, row).Real();
    }
    // Explored cells of the whole map.
    int32_t ExploredCells() const {
        int32_t n = 0;
        for (int32_t c = 0; c < 84; ++c)
            for (int32_t r = 0; r < 64; ++r)
                if (Grid(map_explored, c, r) != 0) ++n;
        return n;
    }
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = h.DebugText().find(text); at != std::string::npos;
             at = h.DebugText().find(text, at + 1))
            ++n;
        return n;
    }

    RunnerHarness h;
    qfpack::Game game;
    CInstance* main = nullptr;
    vtl::Value player;

    static inline const vtl::Var x{"x"}, y{"y"}, id{"id"}, facing{"facing"},
        room_width{"room_width"}, room_height{"room_height"}, sys_ingame{"sys_ingame"},
        mappos_show{"mappos_show"};
    static inline const vtl::Var map_width{"map_width"}, map_height{"map_height"},
        map_grid{"map_grid"}, map_exits{"map_exits"}, map_explored{"map_explored"},
        rooms_x{"rooms_x"}, rooms_y{"rooms_y"}, map_tiles_total{"map_tiles_total"},
        map_tiles_discovered{"map_tiles_discovered"}, map_surface{"map_surface"},
        mappos_x{"mappos_x"}, mappos_y{"mappos_y"}, mappos_valid{"mappos_valid"},
        map_update{"map_update"}, mapplayer_x{"mapplayer_x"}, mapplayer_y{"mapplayer_y"},
        mapprev_x{"mapprev_x"}, mapprev_y{"mapprev_y"}, mapoffset_x{"mapoffset_x"},
        mapoffset_y{"mapoffset_y"};
};
