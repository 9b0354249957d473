// Where the world's objects stand, as one table: every statement of where an object is placed
// (a room, a list of rooms, a count over an area, or no room at all), checked against the
// rooms of the built game data. Nothing boots.
#include "support/RunnerHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// How a row's count reads.
constexpr int kEach = -1; // at least one in each room of the row
constexpr int kNone = 0;  // no room places it (the row names no rooms)

struct Placement {
    const char* object;
    std::vector<const char*> rooms; // empty with kNone: any room
    int count;                      // > 0: exactly this many over the rooms together
};

// The table, in parts by area of the game's objects.
const std::vector<Placement> kPlacements = {
#include "placements/people_and_hazards.inc"
#include "placements/world_and_props.inc"
#include "placements/bosses_and_ambience.inc"
};

using RoomCounts = std::map<std::string, int>;

class WorldPlacement : public ::testing::Test {
  protected:
    void SetUp() override {
        bool ok = false;
        game = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (const qfpack::Room& room : game.rooms)
            for (const qfpack::RoomInstance& i : room.instances)
                if (i.object >= 0 && i.object < static_cast<int32_t>(game.objects.size()))
                    ++placed[game.objects[static_cast<size_t>(i.object)].name][room.name];
        for (const qfpack::Room& room : game.rooms)
            rooms[room.name] = true;
        for (const qfpack::Object& o : game.objects)
            objects[o.name] = true;
    }
    qfpack::Game game;
    std::map<std::string, RoomCounts> placed; // object -> room -> count
    std::map<std::string, bool> rooms, objects;
};

TEST_F(WorldPlacement, EveryObjectStandsWhereTheTableSays) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.object);
        ASSERT_TRUE(objects.count(p.object)) << "no object " << p.object;
        const RoomCounts& where = placed[p.object];
        if (p.count == kNone) {
            EXPECT_TRUE(where.empty()) << p.object << " is placed in " << where.begin()->first;
            continue;
        }
        int total = 0;
        for (const char* room : p.rooms) {
            EXPECT_TRUE(rooms.count(room)) << "no room " << room;
            const auto it = where.find(room);
            const int here = it == where.end() ? 0 : it->second;
            if (p.count == kEach) {
                EXPECT_GE(here, 1) << p.object << " is not in " << room;
            }
            total += here;
        }
        if (p.count > 0) {
            EXPECT_EQ(total, p.count) << p.object << " over its rooms";
        }
    }
}

// Each statement of the table stands in it once: no two rows name the same object, rooms and
// count.
TEST_F(WorldPlacement, NoRowIsStatedTwice) {
    std::set<std::tuple<std::string, std::set<std::string>, int>> seen;
    for (const Placement& p : kPlacements) {
        const std::set<std::string> in(p.rooms.begin(), p.rooms.end());
        EXPECT_TRUE(seen.insert({p.object, in, p.count}).second)
            << p.object << " is stated twice over " << testing::PrintToString(in);
    }
}

} // namespace
