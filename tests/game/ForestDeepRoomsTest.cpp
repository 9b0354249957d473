// The deep forest's rooms (12 to 18) and the winter forest, entered whole with the controller
// running: the order of each room's set-up, the ambience made at the room's corner, the fog
// and music carried along a walk, the area name and its banner, the look of the room between
// the two forests, the tileset swap, the camera given back, the instances of the harder runs
// and what the placed instances' code sets.
#include "RoomCodeGame.h"
#include "support/BuiltinByName.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var id("id"), x("x"), y("y"), area1_name("area1_name"), area9_name("area9_name"), bgm("bgm"),
    bgmForest("bgmForest"), bgmForest2("bgmForest2"), bgmWinter("bgmWinter"), byebye("byebye"),
    type("type"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"),
    footstep_sfx("footstep_sfx"), sprite_index("sprite_index"), properties("properties"),
    freq("freq"), mtime("mtime"), mpause("mpause"), facing("facing");

constexpr int32_t kForestTiles = tiles1, kWinterTiles = tiles1_hell;
constexpr const char* kForest = "Forest";
constexpr const char* kWinter = "Winter";
constexpr const char* kCity = "City";

// The objects that room code makes at its own place (the room's corner), and the fog and
// lighting objects that its scripts make there.
constexpr int32_t kMadeKinds[] = {
    stage1_particle_boss, ice_particle_boss, parallax_ob,         oForestFogFX,
    oForestOverlayFX,     oWinterOverlayFX,  oLightingController, areaname_display_ob,
};
// The fog objects of the three kinds these rooms use.
constexpr int32_t kFogs[] = {oForestFogFX, oForestOverlayFX, oWinterOverlayFX};

std::string Text(const Value& v) {
    return v.IsString() ? v.Text() : "(not text)";
}

class ForestDeepRooms : public RoomCodeGame {
  protected:
    void SetUp() override {
        RoomCodeGame::SetUp();
        WatchScript("CreateFog", vtl_Script_CreateFog);
        WatchScript("CreateLighting", vtl_Script_CreateLighting);
        WatchScript("playMusic", vtl_Script_playMusic);
        WatchScript("scr_world_swap", vtl_Script_scr_world_swap);
        ScriptCalls().clear();
    }
    // Starts the game with the area names known, the player last in the forest.
    void Begin() {
        Start();
        area1_name(global) = kForest;
        area9_name(global) = kWinter;
        area_name(global) = kForest;
    }
    // Enters the room with only what the room's start makes counted as made.
    void Walk(int32_t room) {
        before.clear();
        for (int32_t kind : kMadeKinds)
            for (CInstance* i : h.Instances(kind))
                before.insert(id(i).Real());
        ScriptCalls().clear();
        Enter(room);
    }
    // The instances of the watched kinds that the room's start made, in the order made.
    std::vector<CInstance*> Made() const {
        std::vector<CInstance*> made;
        for (int32_t kind : kMadeKinds)
            for (CInstance* i : h.Instances(kind))
                if (!before.count(id(i).Real())) made.push_back(i);
        std::sort(made.begin(), made.end(),
                  [](CInstance* a, CInstance* b) { return id(a).Real() < id(b).Real(); });
        return made;
    }
    std::vector<int32_t> MadeKinds() const {
        std::vector<int32_t> kinds;
        for (CInstance* i : Made())
            kinds.push_back(object_index(i).Int());
        return kinds;
    }
    // The set-up calls of the room's start, in order: "fog 5", "light 0", "music forest",
    // "swap 16".
    std::vector<std::string> SetupCalls() const {
        std::vector<std::string> calls;
        for (const ScriptCall& c : ScriptCalls()) {
            const double arg = c.args.empty() ? -1 : c.args[0];
            if (c.script == "CreateFog")
                calls.push_back("fog " + Number(arg));
            else if (c.script == "CreateLighting")
                calls.push_back("light " + Number(arg));
            else if (c.script == "scr_world_swap")
                calls.push_back("swap " + Number(arg));
            else if (c.script == "playMusic")
                calls.push_back("music " + Stream(arg));
        }
        return calls;
    }
    static std::string Number(double n) { return std::to_string(static_cast<int>(n)); }
    static std::string Stream(double stream) {
        if (stream == bgmForest(global).Real()) return "forest";
        if (stream == bgmForest2(global).Real()) return "forest2";
        if (stream == bgmWinter(global).Real()) return "winter";
        return "other";
    }
    // The fog objects present that are not leaving.
    std::vector<CInstance*> StayingFogs() const {
        std::vector<CInstance*> staying;
        for (int32_t kind : kFogs)
            for (CInstance* i : h.Instances(kind)) {
                const Value leaving = byebye(i);
                if (!leaving.IsReal() || leaving.Real() != 1) staying.push_back(i);
            }
        return staying;
    }
    // The music instance playing now (-1 for none yet).
    static double Music() {
        const Value playing = bgm(global);
        return playing.IsReal() ? playing.Real() : -1;
    }
    double TileBackground(int32_t tile) {
        return Value(CallBuiltinByName("tile_get_background", {RValue_Real(tile)})).Real();
    }

    std::set<double> before;
    static inline const Var object_index{"object_index"};
};

TEST_F(ForestDeepRooms, EachRoomSetsUpInItsOwnOrder) {
    struct Case {
        int32_t room;
        const char* came_as; // area_name before
        std::vector<std::string> calls;
    };
    // clang-format off
    const Case cases[] = {
        {rmForest12, kForest, {"fog 5", "music forest"}},
        {rmForest12B, kForest, {"music forest", "fog 5"}},
        {rmForest12C, kForest, {"music forest", "fog 5"}},
        {rmForest12D, kForest, {"fog 1", "music forest"}},
        {rmForest12E, kForest, {"music forest", "fog 5"}},
        {rmForest12F, kForest, {"music forest", "fog 5"}},
        {rmForest13, kForest, {"fog 1", "music forest"}},
        {rmForest14, kForest, {"fog 1", "music forest"}},
        {rmForest15, kForest, {"fog 1", "music forest"}},
        {rmForest15B, kForest, {"music forest", "fog 1"}},
        {rmForest16, kForest, {"fog 1", "light 0", "music forest"}},
        {rmForest17, kForest, {"fog 1", "music forest"}},
        {rmForest18, kForest, {"fog 5", "light 0", "music forest2"}},
        {rmWinterForest00, kWinter, {"fog 8", "light 0", "music winter"}},
        {rmWinterForest01, kForest, {"light 0", "fog 1", "music forest"}},
        {rmWinterForest01, kWinter, {"light 0", "swap 16", "fog 8", "music winter"}},
        {rmWinterForest02, kWinter, {"swap 16", "fog 8", "light 0", "music winter"}},
        {rmWinterForest03, kWinter, {"swap 16", "fog 8", "light 0", "music winter"}},
        {rmWinterForest04, kWinter, {"swap 16", "fog 8", "light 0", "music winter"}},
        {rmWinterForest05, kWinter, {"swap 16", "fog 8", "light 0", "music winter"}},
    };
    // clang-format on
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(room_get_name(c.room)) + " after " + c.came_as);
        Walk(waitRoom);
        area_name(global) = c.came_as;
        Walk(c.room);
        EXPECT_EQ(SetupCalls(), c.calls);
    }
}

TEST_F(ForestDeepRooms, TheAmbienceIsMadeAtTheRoomsCornerInItsPlaceAmongTheSetUp) {
    struct Case {
        int32_t room;
        const char* came_as;
        std::vector<int32_t> made; // in the order made
    };
    // clang-format off
    const Case cases[] = {
        {rmForest12, kForest, {stage1_particle_boss, parallax_ob, oForestOverlayFX}},
        // The tall room without parallax layers.
        {rmForest12B, kForest, {stage1_particle_boss, oForestOverlayFX}},
        {rmForest12C, kForest, {stage1_particle_boss, parallax_ob, oForestOverlayFX}},
        {rmForest12D, kForest, {stage1_particle_boss, oForestFogFX, parallax_ob}},
        {rmForest13, kForest, {stage1_particle_boss, oForestFogFX, parallax_ob}},
        {rmForest15B, kForest, {stage1_particle_boss, parallax_ob, oForestFogFX}},
        {rmForest16, kForest, {stage1_particle_boss, oForestFogFX, oLightingController, parallax_ob}},
        {rmForest18, kForest, {stage1_particle_boss, parallax_ob, oForestOverlayFX, oLightingController}},
        {rmWinterForest00, kWinter, {oWinterOverlayFX, oLightingController, ice_particle_boss, parallax_ob}},
        {rmWinterForest01, kForest, {oLightingController, parallax_ob, oForestFogFX, stage1_particle_boss}},
        {rmWinterForest01, kWinter, {oLightingController, parallax_ob, oWinterOverlayFX, ice_particle_boss}},
        {rmWinterForest04, kWinter, {oWinterOverlayFX, oLightingController, ice_particle_boss, parallax_ob}},
    };
    // clang-format on
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(room_get_name(c.room)) + " after " + c.came_as);
        Walk(waitRoom);
        area_name(global) = c.came_as;
        Walk(c.room);
        EXPECT_EQ(MadeKinds(), c.made);
        for (CInstance* i : Made()) {
            EXPECT_EQ(xstart(i).Real(), 0);
            EXPECT_EQ(ystart(i).Real(), 0);
        }
    }
}

// A walk down through the forest into the winter forest and back to the room between: one
// forest stream from the first room to the room between, the winter stream from the first
// winter room on; each room's fog object is made anew and the others leave.
TEST_F(ForestDeepRooms, AWalkKeepsEachAreasMusicAndRenewsTheFog) {
    struct Case {
        int32_t room;
        int32_t fog;
        const Var* music;
        bool restarts;
    };
    // clang-format off
    const Case walk[] = {
        {rmForest12, oForestOverlayFX, &bgmForest, true},
        {rmForest12B, oForestOverlayFX, &bgmForest, false},
        {rmForest12D, oForestFogFX, &bgmForest, false},
        {rmForest13, oForestFogFX, &bgmForest, false},
        {rmForest14, oForestFogFX, &bgmForest, false},
        {rmForest16, oForestFogFX, &bgmForest, false},
        {rmForest17, oForestFogFX, &bgmForest, false},
        {rmForest16, oForestFogFX, &bgmForest, false},
        {rmWinterForest01, oForestFogFX, &bgmForest, false},
        {rmWinterForest02, oWinterOverlayFX, &bgmWinter, true},
        {rmWinterForest03, oWinterOverlayFX, &bgmWinter, false},
        {rmWinterForest02, oWinterOverlayFX, &bgmWinter, false},
        {rmWinterForest01, oWinterOverlayFX, &bgmWinter, false},
    };
    // clang-format on
    Begin();
    double music = Music();
    double fog = -1;
    for (const Case& c : walk) {
        SCOPED_TRACE(Text(room_get_name(c.room)));
        Walk(c.room);
        EXPECT_TRUE(audio_is_playing(main, main, (*c.music)(global)));
        EXPECT_EQ(Music() != music, c.restarts);
        music = Music();
        const std::vector<CInstance*> staying = StayingFogs();
        ASSERT_EQ(staying.size(), 1u);
        EXPECT_EQ(object_index(staying[0]).Int(), c.fog);
        EXPECT_NE(id(staying[0]).Real(), fog);
        fog = id(staying[0]).Real();
    }
}

TEST_F(ForestDeepRooms, TheForestsLastRoomShowsTheBannerOnlyToThoseComingFromAnotherArea) {
    struct Case {
        const char* came_as;
        int32_t room;
        bool banner;
        const char* then;
    };
    const Case cases[] = {
        {kForest, rmForest18, false, kForest},
        {kCity, rmForest18, true, kForest},
        // The other forest rooms name the forest without a banner.
        {kCity, rmForest12, false, kForest},
        {kCity, rmForest16, false, kForest},
        // So does the winter forest, every room of it.
        {kForest, rmWinterForest00, false, kWinter},
        {kForest, rmWinterForest02, false, kWinter},
        {kCity, rmWinterForest05, false, kWinter},
        // The room between the two keeps the name it finds.
        {kForest, rmWinterForest01, false, kForest},
        {kWinter, rmWinterForest01, false, kWinter},
        {kCity, rmWinterForest01, false, kCity},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(room_get_name(c.room)) + " after " + c.came_as);
        Walk(waitRoom);
        area_name(global) = c.came_as;
        Walk(c.room);
        const std::vector<int32_t> made = MadeKinds();
        EXPECT_EQ(std::count(made.begin(), made.end(), areaname_display_ob), c.banner ? 1 : 0);
        EXPECT_EQ(Text(area_name(global)), c.then);
    }
}

TEST_F(ForestDeepRooms, TheRoomBetweenTheForestsLooksLikeTheSideThePlayerCameFrom) {
    // Forest tiles, as the rooms are laid out; a winter room's few tiles already on the
    // winter set keep it.
    struct Placed {
        int32_t room, id, background;
    };
    const Placed placed[] = {
        {rmWinterForest01, 10000001, kForestTiles},
        {rmWinterForest01, 10000002, kForestTiles},
        {rmWinterForest03, 10000003, kForestTiles},
        {rmWinterForest03, 10000004, kWinterTiles},
    };
    for (const Placed& p : placed) {
        qfpack::RoomTile tile;
        tile.id = p.id;
        tile.background = p.background;
        tile.x = 16 * (p.id % 10);
        tile.y = 208;
        tile.left = 32;
        tile.top = 48;
        tile.width = tile.height = 16;
        game.rooms[static_cast<size_t>(p.room)].tiles.push_back(tile);
    }
    struct Case {
        const char* came_as;
        int32_t tiles, spawner, fog;
        const Var* music;
    };
    const Case cases[] = {
        {kForest, kForestTiles, stage1_particle_boss, oForestFogFX, &bgmForest},
        {kWinter, kWinterTiles, ice_particle_boss, oWinterOverlayFX, &bgmWinter},
        // Any name but the forest's turns it wintry.
        {kCity, kWinterTiles, ice_particle_boss, oWinterOverlayFX, &bgmWinter},
        {"", kWinterTiles, ice_particle_boss, oWinterOverlayFX, &bgmWinter},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("after \"") + c.came_as + "\"");
        Walk(waitRoom);
        area_name(global) = c.came_as;
        Walk(rmWinterForest01);
        for (int32_t tile : {10000001, 10000002})
            EXPECT_EQ(TileBackground(tile), c.tiles);
        EXPECT_EQ(Count(c.spawner), 1u);
        EXPECT_EQ(Count(c.spawner == ice_particle_boss ? stage1_particle_boss : ice_particle_boss),
                  0u);
        const std::vector<CInstance*> staying = StayingFogs();
        ASSERT_EQ(staying.size(), 1u);
        EXPECT_EQ(object_index(staying[0]).Int(), c.fog);
        EXPECT_TRUE(audio_is_playing(main, main, (*c.music)(global)));
        EXPECT_EQ(Text(area_name(global)), c.came_as);
    }
    // A winter room swaps every tile whatever the name it finds.
    Walk(rmWinterForest03);
    for (int32_t tile : {10000003, 10000004})
        EXPECT_EQ(TileBackground(tile), kWinterTiles);
}

TEST_F(ForestDeepRooms, TheFirstRoomBeyondTheHeldCameraLetsItFollowThePlayerAgain) {
    Begin();
    cam_focus(global) = 1;
    focus_x(global) = 0;
    focus_y(global) = 64;
    Walk(rmForest12);
    EXPECT_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(focus_x(global).Real(), 0);
    EXPECT_EQ(focus_y(global).Real(), 64);
}

TEST_F(ForestDeepRooms, SomeEnemiesAreThereOnlyInTheHarderRuns) {
    struct Gated {
        int32_t room, object;
        double at_x, at_y;
    };
    const Gated gated[] = {
        {rmForest12, oImpShield, 224, 192}, {rmForest12, oImp, 304, 96},
        {rmForest13, oImpShield, 176, 144}, {rmWinterForest02, oFroreEnemy, 128, 376},
        {rmWinterForest04, oImp, 80, 432},
    };
    Begin();
    for (double runs : {0.0, 1.0, 2.0}) {
        for (const Gated& g : gated) {
            SCOPED_TRACE(Text(room_get_name(g.room)) + " " + Text(object_get_name(g.object)) +
                         ", flag 98 at " + std::to_string(runs));
            event[98] = runs;
            Walk(waitRoom);
            Walk(g.room);
            EXPECT_EQ(PlacedAt(g.object, g.at_x, g.at_y) != nullptr, runs != 0);
        }
    }
}

TEST_F(ForestDeepRooms, BlocksGetTheirFootstepsAndEnemiesTheirFacing) {
    struct Case {
        int32_t room, object;
        double at_x, at_y;
        const char* footstep;
    };
    // clang-format off
    const Case blocks[] = {
        {rmForest12, oPlatform, 544, 208, "wood"},
        {rmForest12, oSolid, 592, 192, "grass"},
        {rmForest12B, oPlatform, 208, 137, "wood"},
        {rmForest12B, oSolid, 288, 224, "grass"},
        {rmForest12E, oSolid, 96, 192, "grass"},
        {rmForest15, oPlatform, 32, 192, "wood"},
        // Blocks without code of their own keep the stone of their create event.
        {rmForest15B, oSolid, 0, 224, "stone"},
        {rmForest17, oSolid, 0, 192, "grass"},
        {rmForest18, oSolid, 80, 208, "grass"},
        // One block between the forests is stone by its own code.
        {rmWinterForest01, oSolid, 160, 48, "stone"},
        {rmWinterForest01, oSolid, 352, 64, "grass"},
        {rmWinterForest01, oPlatform, 512, 112, "wood"},
        {rmWinterForest02, oPlatform, 16, 64, "wood"},
        {rmWinterForest03, oSolid, 880, 144, "grass"},
        {rmWinterForest04, oSolid, 16, 432, "grass"},
        {rmWinterForest05, oPlatform, 272, 96, "wood"},
    };
    // clang-format on
    struct Facing {
        int32_t room;
        double at_x, at_y, facing;
    };
    const Facing monkeys[] = {
        {rmWinterForest02, 112, 256, -1},
        {rmWinterForest03, 624, 96, -1},
        {rmWinterForest04, 112, 464, 1},
    };
    Begin();
    for (const Case& c : blocks) {
        SCOPED_TRACE(Text(room_get_name(c.room)) + " " + Text(object_get_name(c.object)) + " " +
                     std::to_string(c.at_x) + ", " + std::to_string(c.at_y));
        Walk(c.room);
        CInstance* block = PlacedAt(c.object, c.at_x, c.at_y);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Text(footstep_sfx(block)), c.footstep);
    }
    for (const Facing& m : monkeys) {
        SCOPED_TRACE(Text(room_get_name(m.room)));
        Walk(m.room);
        CInstance* monkey = PlacedAt(oMonkey, m.at_x, m.at_y);
        ASSERT_NE(monkey, nullptr);
        EXPECT_EQ(facing(monkey).Real(), m.facing);
    }
}

TEST_F(ForestDeepRooms, MovingPlatformsTakeTheForestsLookAndALongerCourse) {
    struct Case {
        int32_t room;
        double at_x, at_y;
        const char* direction;
    };
    const Case platforms[] = {
        {rmForest12D, 192, 352, "up"},         {rmForest12D, 128, 192, "up"},
        {rmWinterForest03, 128, 192, "right"}, {rmWinterForest03, 720, 144, "right"},
        {rmWinterForest03, 400, 128, "down"},  {rmWinterForest03, 448, 160, "down"},
        {rmWinterForest03, 480, 128, "up"},    {rmWinterForest04, 128, 176, "down"},
        {rmWinterForest04, 48, 144, "down"},
    };
    Begin();
    for (const Case& c : platforms) {
        SCOPED_TRACE(Text(room_get_name(c.room)) + " " + std::to_string(c.at_x) + ", " +
                     std::to_string(c.at_y));
        Walk(c.room);
        CInstance* platform = PlacedAt(oHMovingPlat, c.at_x, c.at_y);
        ASSERT_NE(platform, nullptr);
        EXPECT_EQ(sprite_index(platform).Int(), sForestMovingPlat);
        EXPECT_EQ(Text(properties(platform)), c.direction);
        EXPECT_EQ(freq(platform).Real(), 4);
        EXPECT_EQ(mtime(platform).Real(), 228);
        EXPECT_EQ(mpause(platform).Real(), 180);
    }
}

TEST_F(ForestDeepRooms, TheLastForestRoomsWaterLiesTwoPixelsLower) {
    Begin();
    Walk(rmForest18);
    CInstance* water = PlacedAt(oWater, 0, 208);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(x(water).Real(), 0);
    EXPECT_EQ(y(water).Real(), 210);
}

TEST_F(ForestDeepRooms, TheTallRoomLeavesRightByScreenAndTheEmptyWinterRoomNowhere) {
    Begin();
    Walk(rmForest12B);
    std::vector<ExitRow> right;
    for (const ExitRow& row : Exits())
        if (row.side == 1) right.push_back(row);
    EXPECT_EQ(right,
              (std::vector<ExitRow>{{0, 0, 1, 0, 0, rmForest12F}, {0, 1, 1, 0, 0, rmForest12D}}));
    // The rows of the room before are gone: this room registers none.
    Walk(rmWinterForest00);
    EXPECT_TRUE(Exits().empty());
    // The long winter room ends in a dead end on its right.
    Walk(rmWinterForest03);
    for (const ExitRow& row : Exits())
        EXPECT_EQ(row.x, 0);
}

} // namespace
