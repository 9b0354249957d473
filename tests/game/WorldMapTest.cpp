// The world map: the tables the controller's start-up builds, their consistency over the
// whole room table, marking the player's cell as it walks, the rooms and states in which
// nothing is marked, forgetting the exploration, the achievement's counters, a lost surface,
// and the area names.
#include "BuiltinRecorder.h"
#include "SentenceStandIn.h"
#include "WorldMapGame.h"
#include "support/BuiltinByName.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

using Cell = std::pair<int32_t, int32_t>;

const Var kAreaNames[] = {Var("area1_name"), Var("area2_name"), Var("area3_name"),
                          Var("area4_name"), Var("area5_name"), Var("area6_name"),
                          Var("area7_name"), Var("area8_name"), Var("area9_name")};

constexpr int32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kSave = 16;

class WorldMap : public WorldMapGame {
  protected:
    void SetUp() override {
        WorldMapGame::SetUp();
        // The map achievement floors the share of explored cells: its checks are seen as
        // calls of floor.
        WatchBuiltins({"floor"});
    }
    // The explored-cell counts the map achievement saw since the last clear, in order: the
    // floor calls whose argument is count / map_tiles_total * 100 for a whole count of 1 or
    // more (the other floor calls of a frame have other arguments).
    std::vector<double> AchievementCounts() const {
        const double total = map_tiles_total(global).Real();
        std::vector<double> counts;
        for (const BuiltinCall& call : CallsTo("floor")) {
            const double cells = call.args[0] / 100 * total;
            if (cells > 0.5 && std::fabs(cells - std::round(cells)) < 1e-9)
                counts.push_back(std::round(cells));
        }
        return counts;
    }
    // Every mapped room's cells, from its entry in rooms_x, rooms_y and its size.
    std::map<Cell, std::string> Owners() {
        std::map<Cell, std::string> owners;
        for (int32_t index = 0; index < static_cast<int32_t>(game.rooms.size()); ++index) {
            if (!ds_map_exists(main, main, rooms_x(global), index)) continue;
            const qfpack::Room& r = game.rooms[static_cast<size_t>(index)];
            const int32_t column = ds_map_find_value(main, main, rooms_x(global), index).Int();
            const int32_t row = ds_map_find_value(main, main, rooms_y(global), index).Int();
            for (int32_t c = 0; c < (r.width + 319) / 320; ++c)
                for (int32_t rr = 0; rr < (r.height + 239) / 240; ++rr) {
                    const bool added = owners.emplace(Cell{column + c, row + rr}, r.name).second;
                    EXPECT_TRUE(added)
                        << r.name << " shares cell " << column + c << "," << row + rr;
                }
        }
        return owners;
    }
    int32_t Marks(int32_t column, int32_t row) const {
        if (column < 0 || row < 0 || column >= 84 || row >= 64) return 0;
        return static_cast<int32_t>(Grid(map_exits, column, row));
    }
    // In a game, in rmForest05, marking on, the player in `cell`, nothing explored yet.
    void ReadyInForest05(Cell cell) {
        sys_ingame(global) = 1;
        Enter(rmForest05);
        mapplayer_x(global) = cell.first;
        mapplayer_y(global) = cell.second;
    }
};

TEST_F(WorldMap, StartUpBuildsTheTables) {
    EXPECT_EQ(Count("MAP LOADING DS MAP CREATING"), 1u);
    EXPECT_EQ(map_width(global).Real(), 84);
    EXPECT_EQ(map_height(global).Real(), 64);
    EXPECT_EQ(map_tiles_total(global).Real(), 454);
    EXPECT_EQ(map_tiles_discovered(global).Real(), 0);
    for (const Var* grid : {&map_grid, &map_exits, &map_explored}) {
        EXPECT_EQ(ds_grid_width(main, main, (*grid)(global)).Real(), 84) << grid->Name();
        EXPECT_EQ(ds_grid_height(main, main, (*grid)(global)).Real(), 64) << grid->Name();
    }
    for (const Var* table : {&rooms_x, &rooms_y}) {
        const RValue size =
            CallBuiltinByName("ds_map_size", {RValue_Real((*table)(global).Real())});
        EXPECT_EQ(Value(size).Real(), 241) << table->Name();
    }
    EXPECT_EQ(ExploredCells(), 0);
    EXPECT_TRUE(surface_exists(main, main, map_surface(global)));
    EXPECT_EQ(ds_map_find_value(main, main, rooms_x(global), rmForest05).Real(), 15);
    EXPECT_EQ(ds_map_find_value(main, main, rooms_y(global), rmForest05).Real(), 12);
    EXPECT_FALSE(ds_map_exists(main, main, rooms_x(global), rmMenu));
    EXPECT_FALSE(ds_map_exists(main, main, rooms_y(global), rmMenu));
    // Start values of the position, the player's cell and the pause map's offset.
    struct Start {
        const Var* global;
        double value;
    };
    const Start starts[] = {{&mappos_valid, 0}, {&map_update, 0},  {&mapplayer_x, -1},
                            {&mapplayer_y, -1}, {&mapprev_x, -1},  {&mapprev_y, -1},
                            {&mapoffset_x, 0},  {&mapoffset_y, 0}, {&mappos_x, 0},
                            {&mappos_y, 0}};
    for (const Start& s : starts)
        EXPECT_EQ((*s.global)(global).Real(), s.value) << s.global->Name();

    struct CellCase {
        const char* what;
        int32_t column, row;
        double outline, marks;
    };
    const CellCase cells[] = {
        {"no room", 0, 0, -1, 0},
        {"rmChurch04B top, marks U R", 65, 20, 4, kUp + kRight},
        {"rmChurch04B inner", 65, 21, 5, 0},
        {"rmChurch04B inner", 65, 22, 5, 0},
        {"rmChurch04B inner", 65, 23, 5, 0},
        {"rmChurch04B inner", 65, 24, 5, 0},
        {"rmChurch04B inner", 65, 25, 5, 0},
        {"rmChurch04B bottom, mark L", 65, 26, 6, kLeft},
        {"rmForest01B, a single cell", 3, 12, 7, kRight},
        {"rmForest02 left end, marks D L", 6, 12, 1, kDown + kLeft},
        {"rmForest02 right end, mark R", 7, 12, 3, kRight},
        {"rmCourtyard inner, marks D S", 52, 12, 2, kDown + kSave},
        {"rmForest05's save point", 16, 12, 3, 24},
    };
    for (const CellCase& c : cells) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Grid(map_grid, c.column, c.row), c.outline);
        EXPECT_EQ(Grid(map_exits, c.column, c.row), c.marks);
    }
}

// Over the whole table: every mapped room is a whole number of screens in one row or one
// column, no two share a cell, each cell shows the outline of its place in its room, the
// doors pair up, and only the nine one-way drops lack an upward door below them.
TEST_F(WorldMap, TheRoomTableIsConsistent) {
    const std::map<Cell, std::string> owners = Owners();
    EXPECT_EQ(owners.size(), 454u);
    for (int32_t index = 0; index < static_cast<int32_t>(game.rooms.size()); ++index) {
        if (!ds_map_exists(main, main, rooms_x(global), index)) continue;
        const qfpack::Room& r = game.rooms[static_cast<size_t>(index)];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.width % 320, 0);
        EXPECT_EQ(r.height % 240, 0);
        const int32_t columns = r.width / 320, rows = r.height / 240;
        EXPECT_TRUE(columns == 1 || rows == 1);
        const int32_t column = ds_map_find_value(main, main, rooms_x(global), index).Int();
        const int32_t row = ds_map_find_value(main, main, rooms_y(global), index).Int();
        for (int32_t i = 0; i < columns * rows; ++i) {
            const bool wide = rows == 1;
            const int32_t last = (wide ? columns : rows) - 1;
            double outline = 7;
            if (last > 0)
                outline = wide ? (i == 0      ? 1
                                  : i == last ? 3
                                              : 2)
                               : (i == 0      ? 4
                                  : i == last ? 6
                                              : 5);
            EXPECT_EQ(Grid(map_grid, column + (wide ? i : 0), row + (wide ? 0 : i)), outline) << i;
        }
    }
    // The outline grid holds rooms exactly where the rooms are.
    int32_t saves = 0;
    std::set<std::pair<std::string, std::string>> drops;
    for (int32_t c = 0; c < 84; ++c) {
        for (int32_t r = 0; r < 64; ++r) {
            const bool owned = owners.count({c, r}) > 0;
            EXPECT_EQ(Grid(map_grid, c, r) > 0, owned) << c << "," << r;
            const int32_t marks = Marks(c, r);
            if (marks != 0) {
                EXPECT_TRUE(owned) << "marks off the rooms at " << c << "," << r;
            }
            if (marks & kSave) ++saves;
            if (marks & kLeft) {
                EXPECT_TRUE(Marks(c - 1, r) & kRight) << c << "," << r;
            }
            if (marks & kRight) {
                EXPECT_TRUE(Marks(c + 1, r) & kLeft) << c << "," << r;
            }
            if (marks & kUp) {
                EXPECT_TRUE(Marks(c, r - 1) & kDown) << c << "," << r;
            }
            if ((marks & kDown) && !(Marks(c, r + 1) & kUp)) {
                auto below = owners.find({c, r + 1});
                ASSERT_NE(below, owners.end()) << "a drop into no room at " << c << "," << r;
                drops.insert({owners.at({c, r}), below->second});
            }
        }
    }
    EXPECT_EQ(saves, 24);
    const std::set<std::pair<std::string, std::string>> oneWay = {
        {"rmPaint16", "rmPaint22"}, {"rmCastle18", "rmCastle18B"}, {"rmPaint19", "rmPaint20"},
        {"rmPaint20", "rmPaint07"}, {"rmCity09", "rmCity10"},      {"rmCity21", "rmCells01"},
        {"rmExile08", "rmExile10"}, {"rmExile17", "rmExile22"},    {"rmExile22", "rmExile21"},
    };
    EXPECT_EQ(drops, oneWay);

    // Rooms off the map.
    const char* const unmapped[] = {
        "rmInit",       "rmMenu",           "rmTest",      "rmTest1",      "rmTest2",
        "rmTest3",      "rmTest4",          "rmTest5",     "rmCellsTest",  "rmDev01",
        "rmDev02",      "rmIntro",          "rmStaffRoll", "rmStaffRoll1", "rmStaffRoll7",
        "rmForest00",   "rmWinterForest00", "rmCity00",    "rmChurch00",   "rmCells00",
        "rmGarden00",   "rmExile00",        "rmPaint00",   "rmCastle00",   "rmForest02C_OLD",
        "rmExile23Old", "rmCastle02Debug",
    };
    for (const char* name : unmapped) {
        int32_t index = -1;
        for (size_t i = 0; i < game.rooms.size(); ++i)
            if (game.rooms[i].name == name) index = static_cast<int32_t>(i);
        if (index < 0) continue; // not among the game's rooms
        EXPECT_FALSE(ds_map_exists(main, main, rooms_x(global), index)) << name;
    }
}

TEST_F(WorldMap, EverySaveMarkIsTheCellOfASavePointStandingOnTheGround) {
    // The rooms as the game places them (the fixture's own rooms are emptied).
    const qfpack::Game placed = RunnerHarness::GameManifest();
    const std::set<int32_t> savers = {SavePoint,  SavePoint2, SavePoint3,     SavePoint4,
                                      SavePoint5, SavePoint6, BrokenSavePoint};
    const std::set<int32_t> ground = {oSolid, oPlatform};
    std::set<Cell> saving;
    for (int32_t index = 0; index < static_cast<int32_t>(placed.rooms.size()); ++index) {
        if (!ds_map_exists(main, main, rooms_x(global), index)) continue;
        const qfpack::Room& r = placed.rooms[static_cast<size_t>(index)];
        const int32_t column = ds_map_find_value(main, main, rooms_x(global), index).Int();
        const int32_t row = ds_map_find_value(main, main, rooms_y(global), index).Int();
        for (const qfpack::RoomInstance& point : r.instances) {
            if (savers.count(point.object) == 0) continue;
            SCOPED_TRACE(r.name + " " + std::to_string(point.x) + "," + std::to_string(point.y));
            // A shrine's picture is 48 pixels square from its top-left corner; the broken
            // one's is as large.
            const qfpack::Sprite& picture =
                placed.sprites[placed.objects[static_cast<size_t>(point.object)].spriteWord];
            EXPECT_EQ(picture.width, 48);
            EXPECT_EQ(picture.height, 48);
            const int32_t middle = point.x + 24, feet = point.y + 48;
            saving.insert({column + std::clamp(middle / 320, 0, (r.width - 1) / 320),
                           row + std::clamp((feet - 1) / 240, 0, (r.height - 1) / 240)});
            const bool standing = std::any_of(
                r.instances.begin(), r.instances.end(), [&](const qfpack::RoomInstance& g) {
                    const int32_t width = static_cast<int32_t>(16 * g.xscale);
                    return ground.count(g.object) != 0 && g.y == feet && g.x <= point.x &&
                           point.x + 48 <= g.x + width;
                });
            EXPECT_TRUE(standing) << "flat ground under the whole shrine";
        }
    }
    std::set<Cell> marked;
    for (int32_t c = 0; c < 84; ++c)
        for (int32_t r = 0; r < 64; ++r)
            if (Marks(c, r) & kSave) marked.insert({c, r});
    EXPECT_EQ(saving, marked);
    EXPECT_EQ(saving.size(), 24u);
}

TEST_F(WorldMap, WalkingIntoTheNextScreenMarksItsCellOnce) {
    sys_ingame(global) = 1;
    Enter(rmForest05);
    EXPECT_EQ(Count("Room exist"), 1u);
    EXPECT_EQ(mappos_show(main).Real(), 1);
    EXPECT_EQ(mappos_valid(global).Real(), 1);
    EXPECT_EQ(map_update(global).Real(), 1);
    MakePlayer(100, 120);
    PlayerStep(); // the first step in the room marks the cell the player stands in
    EXPECT_EQ(Grid(map_explored, 15, 12), 1);

    const size_t updates = Count("Update");
    BuiltinCalls().clear();
    Walk(400);
    EXPECT_EQ(mapplayer_x(global).Real(), 16);
    EXPECT_EQ(Count("Update"), updates + 1);
    EXPECT_EQ(Grid(map_explored, 16, 12), 1);
    EXPECT_EQ(ExploredCells(), 2);
    EXPECT_EQ(map_tiles_discovered(global).Real(), 2);
    // One redraw: the achievement is checked once per explored cell.
    EXPECT_EQ(AchievementCounts().size(), 2u);

    Walk(100);
    EXPECT_EQ(mapplayer_x(global).Real(), 15);
    EXPECT_EQ(ExploredCells(), 2);
    EXPECT_EQ(map_tiles_discovered(global).Real(), 2);

    // Past the room's edges the player stays in its first or last screen.
    struct Edge {
        double x;
        double column;
    };
    for (const Edge& e : {Edge{640, 16}, Edge{900, 16}, Edge{-5, 15}}) {
        x(player) = e.x;
        PlayerStep();
        EXPECT_EQ(mapplayer_x(global).Real(), e.column) << e.x;
    }
    EXPECT_EQ(ExploredCells(), 2);
}

// Outside a game nothing is marked, drawn or made; in a room off the map the position is
// dropped and walking marks nothing.
TEST_F(WorldMap, NothingIsMarkedOutsideAGameOrOffTheMap) {
    struct Case {
        const char* what;
        double ingame;
        int32_t room;
        double valid, show; // after the room start
    };
    const Case cases[] = {
        // The room start does not run the map outside a game: the position stays as set.
        {"outside a game, in a mapped room", 0, rmForest05, 1, 1},
        {"in a game, in a room off the map", 1, rmForest00, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys_ingame(global) = 1;
        Enter(rmForest05); // a mapped room first: position valid, marking on
        sys_ingame(global) = c.ingame;
        Enter(c.room);
        EXPECT_EQ(mappos_valid(global).Real(), c.valid);
        EXPECT_EQ(mappos_show(main).Real(), c.show);
        EXPECT_EQ(mappos_x(global).Real(), 15);
        if (surface_exists(main, main, map_surface(global)))
            surface_free(main, main, map_surface(global));
        const size_t updates = Count("Update");
        const size_t made = Count("creating map surf");
        BuiltinCalls().clear();
        MakePlayer(100, 120);
        PlayerStep();
        Walk(400);
        EXPECT_EQ(Count("Update"), updates + 2);
        EXPECT_EQ(ExploredCells(), 0);
        EXPECT_EQ(map_tiles_discovered(global).Real(), 0);
        EXPECT_TRUE(AchievementCounts().empty());
        EXPECT_FALSE(surface_exists(main, main, map_surface(global)));
        EXPECT_EQ(Count("creating map surf"), made);
    }
}

// refreshMap has no test of the game or the room: it redraws, marking the player's cell while
// marking is on.
TEST_F(WorldMap, RefreshingRedrawsOutsideAGame) {
    sys_ingame(global) = 0;
    map_update(global) = 1;
    mapplayer_x(global) = 16;
    mapplayer_y(global) = 12;
    ds_grid_set(main, main, map_explored(global), 15, 12, 1);
    Call(vtl_Script_updateMap, main, main);
    EXPECT_EQ(ExploredCells(), 1);
    Call(vtl_Script_refreshMap, main, main);
    EXPECT_EQ(Grid(map_explored, 16, 12), 1);
    EXPECT_EQ(map_tiles_discovered(global).Real(), 2);
    // With marking off the player's cell stays as it is.
    map_update(global) = 0;
    mapplayer_x(global) = 15;
    mapplayer_y(global) = 13;
    Call(vtl_Script_refreshMap, main, main);
    EXPECT_EQ(map_tiles_discovered(global).Real(), 2);
    EXPECT_EQ(ExploredCells(), 2);
}

TEST_F(WorldMap, ClearingForgetsTheExplorationAndKeepsTheRest) {
    ReadyInForest05({16, 12});
    ds_grid_set(main, main, map_explored(global), 15, 12, 1);
    ds_grid_set(main, main, map_explored(global), 0, 0, 1);
    Call(vtl_Script_updateMap, main, main);
    ASSERT_EQ(map_tiles_discovered(global).Real(), 3);
    const double surface = map_surface(global).Real();

    Call(vtl_Script_clearMap, main, main);
    EXPECT_EQ(ExploredCells(), 0);
    EXPECT_EQ(map_tiles_discovered(global).Real(), 0);
    EXPECT_EQ(mappos_valid(global).Real(), 0);
    EXPECT_EQ(map_surface(global).Real(), surface);
    // The tables, the marking switch, the position and the player's cell stay.
    EXPECT_EQ(map_update(global).Real(), 1);
    EXPECT_EQ(mappos_x(global).Real(), 15);
    EXPECT_EQ(mapplayer_x(global).Real(), 16);
    EXPECT_EQ(map_tiles_total(global).Real(), 454);
    EXPECT_EQ(Grid(map_exits, 16, 12), 24);
    // Until the next room start nothing is marked.
    Call(vtl_Script_updateMap, main, main);
    EXPECT_EQ(ExploredCells(), 0);
    Enter(rmForest05);
    Call(vtl_Script_updateMap, main, main);
    EXPECT_EQ(ExploredCells(), 1);
}

// The achievement script is called once per explored cell, with the count so far.
TEST_F(WorldMap, TheAchievementSeesTheShareOfExploredCells) {
    ReadyInForest05({-1, -1});
    for (int32_t c = 0; c < 84; ++c)
        for (int32_t r = 0; r < 64; ++r)
            if (Grid(map_grid, c, r) > 0 && !(c == 16 && r == 12))
                ds_grid_set(main, main, map_explored(global), c, r, 1);
    BuiltinCalls().clear();
    Call(vtl_Script_updateMap, main, main);
    const std::vector<double> counts = AchievementCounts();
    ASSERT_EQ(counts.size(), 453u);
    for (size_t i = 0; i < counts.size(); ++i)
        ASSERT_EQ(counts[i], static_cast<double>(i + 1)) << i;
    EXPECT_EQ(std::floor(counts.back() / 454 * 100), 99);

    mapplayer_x(global) = 16;
    mapplayer_y(global) = 12;
    BuiltinCalls().clear();
    Call(vtl_Script_updateMap, main, main);
    ASSERT_EQ(AchievementCounts().size(), 454u);
    EXPECT_EQ(AchievementCounts().back(), 454);
    EXPECT_EQ(map_tiles_discovered(global).Real(), 454);
}

// A lost surface: the first call only makes it again, the next one draws (or clears).
TEST_F(WorldMap, ALostSurfaceIsMadeAgainBeforeItIsDrawn) {
    struct Case {
        const char* script;
        ScriptFunction run;
        const char* message;
        bool draws;
    };
    const Case cases[] = {
        {"updateMap", vtl_Script_updateMap, "creating map surf", true},
        {"refreshMap", vtl_Script_refreshMap, "map_surface not found. Creating surface.", true},
        {"clearMap", vtl_Script_clearMap, "map_surface not found. Creating surface.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ReadyInForest05({16, 12});
        ds_grid_clear(main, main, map_explored(global), 0);
        ds_grid_set(main, main, map_explored(global), 15, 12, 1);
        surface_free(main, main, map_surface(global));
        ASSERT_FALSE(surface_exists(main, main, map_surface(global)));
        const size_t made = Count(c.message);
        BuiltinCalls().clear();

        Call(c.run, main, main);
        EXPECT_EQ(Count(c.message), made + 1);
        EXPECT_TRUE(surface_exists(main, main, map_surface(global)));
        EXPECT_TRUE(AchievementCounts().empty());
        EXPECT_EQ(Grid(map_explored, 16, 12), 0) << "nothing is marked";

        Call(c.run, main, main);
        EXPECT_EQ(Count(c.message), made + 1);
        EXPECT_EQ(AchievementCounts().size(), c.draws ? 2u : 0u);
        EXPECT_EQ(Grid(map_explored, 16, 12), c.draws ? 1 : 0);
    }
}

TEST_F(WorldMap, AreaNamesComeFromTheSentences) {
    Sentences().clear();
    for (int32_t area = 1; area <= 9; ++area)
        if (area != 4)
            Sentences()["sys_area0" + std::to_string(area)] = "Area " + std::to_string(area);
    Call(vtl_Script_areaNameScript, main, main);
    for (int32_t area = 1; area <= 9; ++area) {
        const Value name = kAreaNames[area - 1](global);
        ASSERT_TRUE(name.IsString()) << area;
        EXPECT_STREQ(name.Text(), area == 4 ? "" : ("Area " + std::to_string(area)).c_str())
            << area;
    }
    Sentences().clear();
}

} // namespace
