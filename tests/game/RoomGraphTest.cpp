// The world's exit graph, read back from every room's own creation code: each exit leaves
// from a zone on the room's edge of its side, arrives in a zone of an existing room, and the
// room it leads to has the exit back, except the one-way drops; every room with exits is on
// one road from the first forest room, but the rooms the game keeps aside; every boss fight
// starts in a room on that road; and every locked door and gate on it is opened by what the
// road reaches before it; with every shortcut shut, the road still reaches every room, and
// the far side of each shortcut that opens from behind; and each gate across a ladder stands
// over the exit it shuts.
#include "RoomCodeGame.h"
#include "Shortcuts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t kZoneWidth = 320, kZoneHeight = 240;
constexpr int32_t kLeft = 0, kRight = 1, kUp = 2, kDown = 3;
const char* const kSides[] = {"left", "right", "up", "down"};

// Rooms the game keeps off the road: the test and developer rooms, the old copy of a forest
// room, and the rooms that no exit leads into (whose own exits lead out one way).
const std::set<std::string> kAside = {"rmCastle00", "rmCellsTest",  "rmDev01",    "rmDev02",
                                      "rmExile00",  "rmExile23Old", "rmForest00", "rmForest02C_OLD",
                                      "rmTest",     "rmTest1",      "rmTest3",    "rmTest4"};

// Exits on the road without a way back, named "room side (zone column, zone row)": drops
// into a room below that has no exit up there.
const std::set<std::string> kOneWay = {
    "rmCastle18 down (0, 1)", "rmCity09 down (0, 0)",  "rmCity21 down (0, 0)",
    "rmExile08 down (0, 0)",  "rmExile17 down (2, 0)", "rmExile22 down (0, 0)",
    "rmPaint16 down (1, 0)",  "rmPaint19 down (0, 1)", "rmPaint20 down (0, 1)"};

int32_t Opposite(int32_t side) {
    return side ^ 1;
}

} // namespace

class RoomGraph : public RoomCodeGame {
  protected:
    struct Zones {
        int32_t columns, rows;
    };
    Zones ZonesOf(int32_t index) const {
        const qfpack::Room& r = game.rooms[static_cast<size_t>(index)];
        return {std::max(1, (static_cast<int32_t>(r.width) + kZoneWidth - 1) / kZoneWidth),
                std::max(1, (static_cast<int32_t>(r.height) + kZoneHeight - 1) / kZoneHeight)};
    }
    std::string Name(int32_t index) const {
        if (index < 0 || index >= static_cast<int32_t>(game.rooms.size()))
            return "room " + std::to_string(index);
        return game.rooms[static_cast<size_t>(index)].name;
    }
    std::string Describe(int32_t from, const ExitRow& e) const {
        return Name(from) + " " + kSides[e.side] + " (" + std::to_string(e.x) + ", " +
               std::to_string(e.y) + ")";
    }

    // Every game room entered once, its exit rows kept.
    void ReadAll() {
        Start();
        for (int32_t index = 0; index < waitRoom; ++index) {
            if (index == rmInit) continue;
            Enter(index);
            exits[index] = Exits();
        }
        if (const char* path = std::getenv("QF_EXIT_TABLE")) WriteTable(path);
    }
    // The exit table of every room as JSON, for the tool that lays the rooms' placeholder
    // ground: {"room": [[column, row, side, arrival column, arrival row, "room"], ...]}.
    void WriteTable(const char* path) const {
        std::ofstream out(path);
        out << "{";
        const char* comma = "\n";
        for (const auto& [from, rows] : exits) {
            out << comma << "  \"" << Name(from) << "\": [";
            for (size_t i = 0; i < rows.size(); ++i) {
                const ExitRow& e = rows[i];
                out << (i ? ", " : "") << "[" << e.x << ", " << e.y << ", " << e.side << ", "
                    << e.to_x << ", " << e.to_y << ", \"" << Name(e.room) << "\"]";
            }
            out << "]";
            comma = ",\n";
        }
        out << "\n}\n";
    }

    // The rooms the exits reach from the first forest room (after ReadAll).
    // (`shut`, when given, says which exits are closed: from which room, by which row.)
    std::set<int32_t> Road(const std::function<bool(int32_t, const ExitRow&)>& shut = {}) {
        std::set<int32_t> reached = {rmForest01};
        std::queue<int32_t> open;
        open.push(rmForest01);
        while (!open.empty()) {
            const int32_t at = open.front();
            open.pop();
            for (const ExitRow& e : exits[at])
                if (!(shut && shut(at, e)) && reached.insert(e.room).second) open.push(e.room);
        }
        return reached;
    }

    std::map<int32_t, std::vector<ExitRow>> exits;
};

TEST_F(RoomGraph, EveryExitLeavesFromItsEdgeAndArrivesInAnExistingRoom) {
    ReadAll();
    for (const auto& [from, rows] : exits) {
        if (kAside.count(Name(from))) continue;
        const Zones zones = ZonesOf(from);
        for (const ExitRow& e : rows) {
            SCOPED_TRACE(Describe(from, e));
            ASSERT_GE(e.side, kLeft);
            ASSERT_LE(e.side, kDown);
            EXPECT_TRUE(e.x >= 0 && e.x < zones.columns && e.y >= 0 && e.y < zones.rows);
            // The zone lies on the room's edge of its side.
            const bool onEdge = e.side == kLeft    ? e.x == 0
                                : e.side == kRight ? e.x == zones.columns - 1
                                : e.side == kUp    ? e.y == 0
                                                   : e.y == zones.rows - 1;
            EXPECT_TRUE(onEdge);
            ASSERT_TRUE(e.room >= 0 && e.room < waitRoom && e.room != rmInit)
                << "destination " << e.room;
            const Zones there = ZonesOf(e.room);
            EXPECT_TRUE(e.to_x >= 0 && e.to_x < there.columns && e.to_y >= 0 && e.to_y < there.rows)
                << "arrives at (" << e.to_x << ", " << e.to_y << ") of " << Name(e.room);
        }
    }
}

TEST_F(RoomGraph, EveryExitHasAWayBackButTheOneWayOnes) {
    ReadAll();
    std::set<std::string> oneWay;
    for (const auto& [from, rows] : exits) {
        if (kAside.count(Name(from))) continue;
        for (const ExitRow& e : rows) {
            bool back = false;
            for (const ExitRow& r : exits[e.room])
                back = back || (r.room == from && r.side == Opposite(e.side) && r.x == e.to_x &&
                                r.y == e.to_y && r.to_x == e.x && r.to_y == e.y);
            if (!back) oneWay.insert(Describe(from, e));
        }
    }
    EXPECT_EQ(oneWay, kOneWay);
}

TEST_F(RoomGraph, TheWorldIsOneRoadFromTheFirstForestRoom) {
    ReadAll();
    const std::set<int32_t> reached = Road();
    // Every room with an exit of its own is on the road, but the rooms the game keeps aside.
    std::set<std::string> aside;
    for (const auto& [index, rows] : exits)
        if (!rows.empty() && !reached.count(index)) aside.insert(Name(index));
    EXPECT_EQ(aside, kAside);
    // And no exit on the road leads into a room kept aside.
    for (int32_t at : reached)
        EXPECT_FALSE(kAside.count(Name(at))) << Name(at) << " is on the road";
}

// The shortcuts close one way of a loop each, never a room off: with all of them shut, the
// road reaches every room it reaches with them open, so each is first come to from its front
// and the way round leads on. Each stands in its room, in the half of the exit it stands
// before, and the room beyond a door that opens from behind is on that road, so the heroine
// comes back through it from behind.
TEST_F(RoomGraph, EveryRoomIsOnTheRoadWithTheShortcutsShut) {
    ReadAll();
    const std::set<int32_t> all = Road();
    const std::set<int32_t> around = Road([](int32_t at, const ExitRow& e) {
        return shortcut::Shut(at, e, [](const shortcut::Shortcut&) { return false; });
    });
    std::set<std::string> cutOff;
    for (int32_t index : all)
        if (!around.count(index)) cutOff.insert(Name(index));
    EXPECT_TRUE(cutOff.empty()) << ::testing::PrintToString(cutOff);
    for (const shortcut::Shortcut& s : shortcut::kShortcuts) {
        SCOPED_TRACE(Name(s.room) + " " + game.objects[static_cast<size_t>(s.object)].name);
        const qfpack::Room& r = game.rooms[static_cast<size_t>(s.room)];
        bool placed = false;
        for (const qfpack::RoomInstance& i : r.instances)
            if (i.object == s.object)
                placed = placed || (s.side == kRight ? i.x >= static_cast<int32_t>(r.width) / 2
                                                     : i.x < static_cast<int32_t>(r.width) / 2);
        EXPECT_TRUE(placed) << "not in the room's half of the exit it closes";
        bool beyond = false;
        for (const ExitRow& e : exits[s.room])
            if (e.side == s.side && e.x == s.zone_x && e.y == s.zone_y)
                beyond = around.count(e.room) > 0 || !s.opensFromBehind;
        EXPECT_TRUE(beyond) << "the room beyond it is not reached";
    }
}

// Each gate across a ladder stands in its room, and one that shuts an exit stands in the
// zone column of that exit, which the room has.
TEST_F(RoomGraph, EachGateAcrossALadderStandsOverTheExitItShuts) {
    ReadAll();
    for (const shortcut::Shortcut& g : shortcut::kLadderGates) {
        SCOPED_TRACE(Name(g.room) + " " + game.objects[static_cast<size_t>(g.object)].name);
        bool placed = false;
        for (const qfpack::RoomInstance& i : game.rooms[static_cast<size_t>(g.room)].instances)
            if (i.object == g.object)
                placed = placed || g.side < 0 || std::div(i.x, kZoneWidth).quot == g.zone_x;
        EXPECT_TRUE(placed) << "not in the room, or not over the exit it shuts";
        if (g.side < 0) continue;
        bool exit = false;
        for (const ExitRow& e : exits[g.room])
            exit = exit || (e.side == g.side && e.x == g.zone_x && e.y == g.zone_y);
        EXPECT_TRUE(exit) << "the room has no such exit";
    }
}

// The objects that start the boss and miniboss fights (or are the miniboss herself), each in
// its arena: every one stands inside a room the exits reach from the first forest room, so
// every fight can be walked into.
TEST_F(RoomGraph, EveryBossTriggerStandsInARoomOnTheRoad) {
    const int32_t triggers[] = {oQueenTrigger,
                                DuvaTrigger,
                                RodoriTrigger,
                                oChoirBossTrigger,
                                oMosquitoBossController,
                                oArsonistIntroController,
                                oZidivuTrigger,
                                oSilkTrigger,
                                deva_intro_cutscene_controller,
                                oRudodoz1Trigger,
                                oRudodoz2Trigger,
                                KnightMiniBossTrigger,
                                oMinibossEro};
    ReadAll();
    const std::set<int32_t> road = Road();
    for (const int32_t trigger : triggers) {
        SCOPED_TRACE(game.objects[static_cast<size_t>(trigger)].name);
        bool onRoad = false;
        for (size_t index = 0; index < game.rooms.size(); ++index) {
            const qfpack::Room& r = game.rooms[index];
            for (const qfpack::RoomInstance& i : r.instances) {
                if (i.object != trigger) continue;
                SCOPED_TRACE(r.name);
                EXPECT_TRUE(i.x >= 0 && i.x < r.width && i.y >= 0 && i.y < r.height)
                    << "stands at (" << i.x << ", " << i.y << ")";
                onRoad = onRoad || road.count(static_cast<int32_t>(index)) > 0;
            }
        }
        EXPECT_TRUE(onRoad) << "in no room on the road";
    }
}

// Every locked way stands across an exit, and what opens it is placed on the road without
// going through it: the locked doors, each opened by a key that an item sparkle or a
// character hands over (the choir's door by the choir herself, once she has the soft velvet
// the sparkle gives), and the crest gate, opened by the four crest fragments. A way opened
// counts as open for the ways after it.
TEST_F(RoomGraph, EveryLockedWayIsOpenedByWhatTheRoadReachesBeforeIt) {
    struct Lock {
        int32_t object;               // the door or gate
        std::vector<int32_t> openers; // the objects the heroine must reach first
    };
    const Lock locks[] = {
        {oChurchLockedDoor, {oCotillardNPC}},
        {oFloristLockedDoor, {ct_sparkle11}},
        {oGardenLockedDoor, {ct_sparkle11}},
        {oCinderLockedDoor, {ct_sparkle16}},
        {oChoirLockedDoor, {ct_sparkle10, oChoir_npc}}, // the soft velvet, the choir
        {oFogGate2, {CrestFrag01, CrestFrag02, CrestFrag03, CrestFrag04}},
    };
    ReadAll();
    const auto roomsOf = [&](int32_t object) {
        std::set<int32_t> in;
        for (size_t r = 0; r < game.rooms.size(); ++r)
            for (const qfpack::RoomInstance& i : game.rooms[r].instances)
                if (i.object == object) in.insert(static_cast<int32_t>(r));
        return in;
    };
    // The exit each lock closes: the side exit of its row on the side of the room it stands.
    struct Closed {
        int32_t room;
        ExitRow exit;
    };
    std::vector<Closed> closed;
    // A lock stands in one room on the road (the crest gate also in the test room, off it).
    const std::set<int32_t> road = Road();
    for (const Lock& lock : locks) {
        SCOPED_TRACE(lock.object);
        std::set<int32_t> rooms = roomsOf(lock.object);
        std::erase_if(rooms, [&](int32_t room) { return !road.count(room); });
        ASSERT_EQ(rooms.size(), 1u);
        const int32_t room = *rooms.begin();
        const qfpack::Room& r = game.rooms[static_cast<size_t>(room)];
        for (const qfpack::RoomInstance& i : r.instances) {
            if (i.object != lock.object) continue;
            const int32_t side = i.x < static_cast<int32_t>(r.width) / 2 ? kLeft : kRight;
            const int32_t row = static_cast<int32_t>(i.y) / kZoneHeight;
            bool found = false;
            for (const ExitRow& e : exits[room])
                if (e.side == side && e.y == row) {
                    closed.push_back({room, e});
                    found = true;
                }
            EXPECT_TRUE(found) << Name(room) << ": no exit " << kSides[side] << " in row " << row;
        }
        for (int32_t opener : lock.openers)
            EXPECT_FALSE(roomsOf(opener).empty()) << "no room places " << opener;
    }
    ASSERT_EQ(closed.size(), std::size(locks));
    // Whether the way from `from` by exit `e` goes through a closed lock, either way.
    const auto shut = [&](int32_t from, const ExitRow& e, const std::vector<bool>& open) {
        for (size_t k = 0; k < closed.size(); ++k) {
            if (open[k]) continue;
            const Closed& c = closed[k];
            if (from == c.room && e == c.exit) return true;
            if (e.room == c.room && e.side == Opposite(c.exit.side) && e.to_x == c.exit.x &&
                e.to_y == c.exit.y)
                return true;
        }
        return false;
    };
    std::vector<bool> open(closed.size(), false);
    for (bool more = true; more;) {
        const std::set<int32_t> reached =
            Road([&](int32_t at, const ExitRow& e) { return shut(at, e, open); });
        more = false;
        for (size_t k = 0; k < closed.size(); ++k) {
            if (open[k]) continue;
            bool all = true;
            for (int32_t opener : locks[k].openers) {
                bool one = false;
                for (int32_t room : roomsOf(opener))
                    one = one || reached.count(room);
                all = all && one;
            }
            if (all) open[k] = more = true;
        }
    }
    for (size_t k = 0; k < closed.size(); ++k)
        EXPECT_TRUE(open[k]) << Name(closed[k].room) << ": the lock " << locks[k].object
                             << " is never opened";
}
