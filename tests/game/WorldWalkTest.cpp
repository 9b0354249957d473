// The world walked end to end: a playthrough begins in the first forest room and a scripted
// player, pressing the keys a person would, walks, jumps and climbs through every exit it
// needs until every room the exits reach has been entered. Nobody is teleported: each room
// change is the controller's own, when the player crosses a room edge where an exit is.
#include "RoomCodeGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

constexpr int32_t kZoneWidth = 320, kZoneHeight = 240, kFloor = 224;
constexpr int32_t kLeft = 0, kRight = 1, kUp = 2, kDown = 3;
// Frames one exit may take at most: the longest ladder climbs at 0.65 pixels a frame.
constexpr int kFramesPerExit = 4000;

const Var player_hp("player_hp"), player_maxhp("player_maxhp"), player_invul("player_invul"),
    sys_ingame("sys_ingame"), transition("transition"), game_timer_on("game_timer_on"),
    grounded("grounded"), useladder("useladder"), usingladder("usingladder"), dialog("dialog"),
    key_left("key_left"), key_right("key_right"), key_up("key_up"), key_down("key_down"),
    key_jump("key_jump"), key_confirm("key_confirm"), bbox_left("bbox_left"),
    bbox_right("bbox_right"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom"), x("x"), y("y");

} // namespace

class WorldWalk : public RoomCodeGame {
  protected:
    void SetUp() override {
        playerFrame = true;
        RoomCodeGame::SetUp();
    }

    // A playthrough begun in `room` with the player made at (at_x, at_y), as a new game
    // begins one; steps until the room has started.
    void BeginAt(int32_t index, double at_x, double at_y) {
        sys_ingame(global) = 1;
        game_timer_on(global) = 1;
        room_goto(main, main, index);
        const Value made = instance_create(main, main, at_x, at_y, oPlayer);
        grounded(made) = 1;
        player_hp(global) = player_maxhp(global);
        Call(vtl_Script_inventoryClear, main, main);
        Call(vtl_Script_resetEvents, main, main);
        Call(vtl_Script_reloadSentences, main, main);
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), index);
        main = h.Instances(oMain).at(0);
    }

    CInstance* Player() const {
        const std::vector<CInstance*> players = h.Instances(oPlayer);
        return players.empty() ? nullptr : players[0];
    }

    struct Box {
        double left, top, right, bottom;
    };
    std::vector<Box> Ladders() const {
        std::vector<Box> ladders;
        for (CInstance* l : h.Instances(oLadder))
            ladders.push_back({bbox_left(l).Real(), bbox_top(l).Real(), bbox_right(l).Real(),
                               bbox_bottom(l).Real()});
        return ladders;
    }

    // Holds exactly the keys given, releasing the others.
    void Hold(std::initializer_list<const Var*> keys) {
        for (const Var* key : {&key_left, &key_right, &key_up, &key_down, &key_jump}) {
            bool wanted = false;
            for (const Var* k : keys) wanted = wanted || k == key;
            const int32_t vk = (*key)(global).Int();
            if (wanted && !held.count(vk)) {
                h.KeyDown(vk);
                held.insert(vk);
            } else if (!wanted && held.count(vk)) {
                h.KeyUp(vk);
                held.erase(vk);
            }
        }
    }

    // Walks the player out of the current room through exit `e`; true when the room that
    // starts is its destination.
    bool Take(const ExitRow& e, std::string* why) {
        const int32_t from = h.RoomIndex();
        const int32_t rows =
            std::max(1, (static_cast<int32_t>(game.rooms[static_cast<size_t>(from)].height) +
                         kZoneHeight - 1) / kZoneHeight);
        const double roomHeight = game.rooms[static_cast<size_t>(from)].height;
        double lastX = -1;
        int stuck = 0, jumping = 0;
        for (int frame = 0; frame < kFramesPerExit; ++frame) {
            if (h.RoomIndex() != from) {
                Hold({});
                main = h.Instances(oMain).at(0);
                if (h.RoomIndex() != e.room)
                    *why = "came into " + game.rooms[static_cast<size_t>(h.RoomIndex())].name;
                return h.RoomIndex() == e.room;
            }
            CInstance* p = Player();
            if (!p) {
                *why = "the player is gone";
                return false;
            }
            player_invul(global) = 30;
            player_hp(global) = player_maxhp(global);
            if (dialog(global) != 0) {
                // A conversation holds the exits shut: read it through.
                Hold({});
                if (frame % 4 == 0) h.KeyDown(key_confirm(global).Int());
                h.Step();
                if (frame % 4 == 0) h.KeyUp(key_confirm(global).Int());
                continue;
            }
            const double px = x(p).Real(), py = y(p).Real();
            const bool climbing = useladder(p) != 0 || usingladder(p) != 0;
            const int32_t row = std::clamp(static_cast<int32_t>(std::floor((py - 1) / kZoneHeight)),
                                           0, rows - 1);
            const double floorTop = row * kZoneHeight + kFloor;

            // Where to go in this room: a ladder to another row, the exit's ladder, or the
            // room's edge.
            std::optional<Box> ladder;
            int32_t toward = 0; // -1 left, 1 right
            const Var* climb = nullptr;
            // Feet sunk into the row's floor: on a ladder through it, on the way down
            // (to the next row, or out of the bottom) or up (come from below).
            const bool leavingDown = e.side == kDown && row == e.y;
            const bool inFloor = py > floorTop + 4;
            if (inFloor) {
                climb = leavingDown || e.y > row ? &key_down : &key_up;
            } else if (row != e.y) {
                const bool down = e.y > row;
                for (const Box& l : Ladders()) {
                    const bool joins = down ? std::abs(l.top - floorTop) < 2 && l.bottom > floorTop + kZoneHeight - 4
                                            : std::abs(l.bottom + 1 - floorTop) < 2 && l.top < floorTop - 4;
                    if (joins) ladder = l;
                }
                climb = down ? &key_down : &key_up;
            } else if (e.side == kUp || e.side == kDown) {
                for (const Box& l : Ladders()) {
                    const bool inZone = l.left >= e.x * kZoneWidth && l.left < (e.x + 1) * kZoneWidth;
                    if (inZone && (e.side == kUp ? l.top < 0 : l.bottom >= roomHeight)) ladder = l;
                }
                climb = e.side == kUp ? &key_up : &key_down;
            } else {
                toward = e.side == kLeft ? -1 : 1;
            }
            if (ladder && !climbing) {
                // Line up with the ladder's middle: the whole body over the opening, or
                // the step down onto the ladder finds the floor beside it.
                const double centre = std::ceil((ladder->left + ladder->right) / 2);
                const double off = centre - px;
                if (std::abs(off) > 1) {
                    climb = nullptr;
                    // Far off: run; near: short taps, so as not to overshoot.
                    if (std::abs(off) > 12 || frame % 3 == 0) toward = off > 0 ? 1 : -1;
                } else if (climb == &key_down && frame % 2 == 0) {
                    // The step down onto a ladder is taken on a fresh press.
                    climb = nullptr;
                }
            } else if (!ladder && climb && !climbing && !inFloor) {
                *why = "no ladder leads on from row " + std::to_string(row);
                return false;
            }

            // On a ladder with nowhere to climb: down it to the floor.
            if (climbing && toward != 0 && !ladder) {
                toward = 0;
                climb = &key_down;
            }
            // Stuck against a step: jump it.
            if (toward != 0 && grounded(p) != 0 && std::abs(px - lastX) < 0.01) ++stuck;
            else stuck = 0;
            if (stuck > 2 && jumping == 0) jumping = 16;
            lastX = px;
            std::vector<const Var*> keys;
            if (toward < 0) keys.push_back(&key_left);
            if (toward > 0) keys.push_back(&key_right);
            if (climb && toward == 0) keys.push_back(climb);
            if (jumping > 0) {
                // Let go of the jump for one frame before it is pressed again.
                if (jumping > 1) keys.push_back(&key_jump);
                --jumping;
            }
            if (std::getenv("QF_WALK_TRACE") && frame % 10 == 0)
                std::printf("%s f%d x=%.1f y=%.1f row=%d climb=%d keys=%zu toward=%d ladder=%d\n",
                            game.rooms[static_cast<size_t>(from)].name.c_str(), frame, px, py,
                            row, climbing ? 1 : 0, keys.size(), toward, ladder ? 1 : 0);
            if (keys.empty()) Hold({});
            else if (keys.size() == 1) Hold({keys[0]});
            else Hold({keys[0], keys[1]});
            h.Step();
        }
        CInstance* p = Player();
        *why = "still in the room after " + std::to_string(kFramesPerExit) + " frames, at (" +
               (p ? std::to_string(x(p).Real()) + ", " + std::to_string(y(p).Real()) : "-") + ")";
        return false;
    }

    std::set<int32_t> held;
};

TEST_F(WorldWalk, EveryRoomTheExitsReachIsEnteredOnFoot) {
    Start();
    // Every room's exit rows, read by entering it (before the walk: the walk must know
    // where each exit leads to plan its way).
    std::map<int32_t, std::vector<ExitRow>> exits;
    for (int32_t index = 0; index < waitRoom; ++index) {
        if (index == rmInit) continue;
        Enter(index);
        exits[index] = Exits();
    }
    BeginAt(rmForest01, 320, kFloor);

    std::set<int32_t> entered = {rmForest01};
    // Rooms reachable at all, for the end check.
    std::set<int32_t> reachable = {rmForest01};
    {
        std::queue<int32_t> open;
        open.push(rmForest01);
        while (!open.empty()) {
            const int32_t at = open.front();
            open.pop();
            for (const ExitRow& e : exits[at])
                if (reachable.insert(e.room).second) open.push(e.room);
        }
    }
    std::vector<std::string> failures;
    std::set<std::pair<int32_t, size_t>> failed;
    while (entered.size() < reachable.size()) {
        // The nearest room not entered yet, by exits from here that have not failed.
        const int32_t here = h.RoomIndex();
        std::map<int32_t, std::pair<int32_t, size_t>> cameBy;
        std::queue<int32_t> open;
        open.push(here);
        cameBy[here] = {-1, 0};
        int32_t goal = -1;
        while (!open.empty() && goal < 0) {
            const int32_t at = open.front();
            open.pop();
            for (size_t i = 0; i < exits[at].size(); ++i) {
                const int32_t to = exits[at][i].room;
                if (failed.count({at, i}) || cameBy.count(to)) continue;
                cameBy[to] = {at, i};
                if (!entered.count(to)) {
                    goal = to;
                    break;
                }
                open.push(to);
            }
        }
        if (goal < 0) break;
        std::vector<std::pair<int32_t, size_t>> route;
        for (int32_t at = goal; cameBy[at].first >= 0; at = cameBy[at].first)
            route.insert(route.begin(), cameBy[at]);
        for (const auto& [at, i] : route) {
            ASSERT_EQ(h.RoomIndex(), at);
            std::string why;
            const ExitRow& e = exits[at][i];
            if (!Take(e, &why)) {
                failures.push_back(game.rooms[static_cast<size_t>(at)].name + " exit " +
                                   std::to_string(i) + " to " +
                                   game.rooms[static_cast<size_t>(e.room)].name + ": " + why);
                failed.insert({at, i});
                break;
            }
            entered.insert(e.room);
        }
        if (h.RoomIndex() < 0 || !Player()) break;
    }
    std::vector<std::string> missed;
    for (int32_t r : reachable)
        if (!entered.count(r)) missed.push_back(game.rooms[static_cast<size_t>(r)].name);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}
