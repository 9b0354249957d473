// The cells' rooms, entered whole with the controller running: dry and flooded rooms with
// their fog, palette, ambience, water and music in the rooms' order, the area banner on
// coming in from another area only, the grave's prayer flag, and what the placed instances'
// own code changes (the harder-run cat, the nudged water and trapdoor halves, the spike
// balls' and the lit platforms' motion, the green bomb thrower).
#include "RoomCodeGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var id("id"), x("x"), y("y"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    bbox_top("bbox_top"), bbox_bottom("bbox_bottom"), bbox_left("bbox_left"),
    bbox_right("bbox_right"), area2_name("area2_name"), area3_name("area3_name"),
    area4_name("area4_name"), area5_name("area5_name"), bgm("bgm"), bgmSunken("bgmSunken"),
    bgmCity("bgmCity"), properties("properties"), freq("freq"), mtime("mtime"), mpause("mpause"),
    sprite_index("sprite_index"), parent("parent"), a("a"), dir("dir"), attribute("attribute");

std::string Text(const Value& value) {
    return value.Text() ? value.Text() : "(not text)";
}

class CellsRooms : public RoomCodeGame {
  protected:
    void SetUp() override {
        RoomCodeGame::SetUp();
        WatchScript("CreateAreaNameDisplay", vtl_Script_CreateAreaNameDisplay);
        WatchScript("CreateFog", vtl_Script_CreateFog);
        WatchScript("CreateLighting", vtl_Script_CreateLighting);
        WatchScript("playMusic", vtl_Script_playMusic);
        WatchScript("setExit", vtl_Script_setExit);
    }
    // Boots, names the areas apart, and forgets the script calls of the start.
    void Begin() {
        Start();
        area2_name(global) = "City";
        area3_name(global) = "Church";
        area4_name(global) = "Cells";
        area5_name(global) = "Garden";
        ScriptCalls().clear();
    }
    // Enters `index` with only its own script calls recorded.
    void Visit(int32_t index) {
        ScriptCalls().clear();
        Enter(index);
    }
    // The watched script calls in order, by name.
    static std::vector<std::string> Sequence() {
        std::vector<std::string> names;
        for (const ScriptCall& call : ScriptCalls())
            names.push_back(call.script);
        return names;
    }
    // The newest instance of `object` (the largest id), or null.
    CInstance* Newest(int32_t object) const {
        CInstance* newest = nullptr;
        for (CInstance* instance : h.Instances(object))
            if (!newest || id(instance).Real() > id(newest).Real()) newest = instance;
        return newest;
    }
    int32_t Height(int32_t index) const { return game.rooms[static_cast<size_t>(index)].height; }
};

// ---- Room creation code -------------------------------------------------------------------

struct RoomCase {
    int32_t room;
    bool flooded;    // water fog and a water body; else the darker darkness fog
    bool parallax;   // a parallax layer
    bool dust_first; // the particle spawner made before the parallax layer
    bool music;      // starts the area's music itself
};

// clang-format off
const RoomCase kRooms[] = {
    {rmCells00, false, true, false, true},   {rmCells01, false, true, false, false},
    {rmCells01B, false, true, false, true},  {rmCells02, false, true, false, true},
    {rmCells03, false, true, false, true},   {rmCells04, false, true, false, true},
    {rmCells05, true, true, false, true},    {rmCells05B, true, true, true, true},
    {rmCells06, false, true, true, true},    {rmCells07, true, true, true, true},
    {rmCells08, true, false, true, true},    {rmCells09, false, true, false, true},
    {rmCells10, false, true, false, true},   {rmCells11, false, true, false, true},
    {rmCells12, true, true, false, true},    {rmCells13, true, true, false, true},
    {rmCells14, false, true, false, true},   {rmCells14B, true, true, true, false},
    {rmCells14C, true, true, true, false},   {rmCells15, false, true, true, true},
    {rmCells16, false, true, false, true},   {rmCells17, false, true, true, true},
    {rmCells18, false, true, false, true},   {rmCells19, false, true, false, true},
    {rmCells20, false, true, true, true},    {rmCells20B, false, true, false, true},
    {rmCells21, true, true, true, true},
};
// clang-format on

TEST_F(CellsRooms, EachRoomMakesItsFogPaletteAmbienceWaterAndMusicInOrder) {
    Begin();
    for (const RoomCase& c : kRooms) {
        SCOPED_TRACE(Text(room_get_name(c.room)));
        Visit(c.room);
        EXPECT_EQ(Text(area_name(global)), "Cells");

        // Fog, then the palette, then the music (first of all in rmCells21), then the exits.
        std::vector<std::string> expected = {"CreateFog", "CreateLighting"};
        if (c.music) {
            const auto at = c.room == rmCells21 ? expected.begin() : expected.end();
            expected.insert(at, "playMusic");
        }
        std::vector<std::string> sequence = Sequence();
        std::erase(sequence, "CreateAreaNameDisplay");
        const size_t exits =
            static_cast<size_t>(std::count(sequence.begin(), sequence.end(), "setExit"));
        EXPECT_EQ(exits, Exits().size());
        expected.insert(expected.end(), exits, "setExit");
        EXPECT_EQ(sequence, expected);

        const std::vector<ScriptCall> fog = CallsOf("CreateFog");
        ASSERT_EQ(fog.size(), 1u);
        EXPECT_EQ(fog[0].args, std::vector<double>{c.flooded ? 4.0 : 6.0});
        const std::vector<ScriptCall> lighting = CallsOf("CreateLighting");
        ASSERT_EQ(lighting.size(), 1u);
        EXPECT_EQ(lighting[0].args, std::vector<double>{0});
        for (const ScriptCall& music : CallsOf("playMusic"))
            EXPECT_EQ(music.args, std::vector<double>{bgmSunken(global).Real()});
        EXPECT_TRUE(audio_is_playing(main, main, bgmSunken(global)));

        // The ambience stands at the room's corner, made after the fog and the palette.
        CInstance* fog_object = Newest(c.flooded ? oWaterFogFX : oDarkerDarknessFogFX);
        CInstance* palette = Newest(oLightingController);
        ASSERT_NE(fog_object, nullptr);
        ASSERT_NE(palette, nullptr);
        EXPECT_LT(id(fog_object).Real(), id(palette).Real());
        ASSERT_EQ(Count(stage4_particle_boss), 1u);
        CInstance* dust = PlacedAt(stage4_particle_boss, 0, 0);
        ASSERT_NE(dust, nullptr);
        EXPECT_GT(id(dust).Real(), id(palette).Real());
        double last = id(dust).Real();
        ASSERT_EQ(Count(parallax_ob3), c.parallax ? 1u : 0u);
        if (c.parallax) {
            CInstance* layer = PlacedAt(parallax_ob3, 0, 0);
            ASSERT_NE(layer, nullptr);
            EXPECT_GT(id(layer).Real(), id(palette).Real());
            EXPECT_EQ(id(dust).Real() < id(layer).Real(), c.dust_first);
            last = std::max(last, id(layer).Real());
        }

        // The water of a flooded room is made last and covers the room from 32 pixels above it.
        CInstance* water = PlacedAt(oWater, 0, -32);
        ASSERT_EQ(water != nullptr, c.flooded);
        if (water) {
            EXPECT_GT(id(water).Real(), last);
            EXPECT_EQ(image_xscale(water).Real(), 40);
            EXPECT_EQ(image_yscale(water).Real(), 36);
            EXPECT_EQ(bbox_left(water).Real(), 0);
            EXPECT_EQ(bbox_top(water).Real(), -32);
            EXPECT_GE(bbox_right(water).Real(), 639);
            EXPECT_GE(bbox_bottom(water).Real(), Height(c.room) - 1);
        }
    }
}

TEST_F(CellsRooms, TheBannerShowsOnlyOnComingInFromAnotherArea) {
    struct Stop {
        const Var* area_before; // area_name set to this first; null: left as it is
        int32_t room;
        bool banner;
    };
    struct Case {
        const char* name;
        std::vector<Stop> walk;
    };
    const Case cases[] = {
        {"from the city into 01B, on to 01 and back",
         {{&area2_name, rmCells01B, true},
          {nullptr, rmCells01, false},
          {nullptr, rmCells01B, false}}},
        {"from the garden into 21 and on",
         {{&area5_name, rmCells21, true},
          {nullptr, rmCells14C, false},
          {nullptr, rmCells21, false}}},
        {"into 06 from a cells room",
         {{&area3_name, rmCells02, false}, {nullptr, rmCells06, false}}},
        {"into 06 or 01 with another area's name still set",
         {{&area3_name, rmCells06, true}, {&area2_name, rmCells01, true}}},
        {"a room without the check never shows it",
         {{&area3_name, rmCells05, false}, {&area5_name, rmCells17, false}}},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Stop& v : c.walk) {
            SCOPED_TRACE(Text(room_get_name(v.room)));
            if (v.area_before) area_name(global) = (*v.area_before)(global);
            Visit(v.room);
            EXPECT_EQ(CallsOf("CreateAreaNameDisplay").size(), v.banner ? 1u : 0u);
            EXPECT_EQ(Text(area_name(global)), "Cells");
            // The banner comes first of all.
            if (v.banner) {
                EXPECT_EQ(Sequence().front(), "CreateAreaNameDisplay");
            }
            if (v.banner) {
                EXPECT_EQ(Count(areaname_display_ob), 1u);
            }
        }
    }
}

TEST_F(CellsRooms, RoomsWithoutMusicOfTheirOwnKeepWhatPlays) {
    Begin();
    // Into the side rooms of 14: the area's music goes on without a restart.
    Visit(rmCells14);
    ASSERT_TRUE(audio_is_playing(main, main, bgmSunken(global)));
    const double sunken = bgm(global).Real();
    for (int32_t room : {rmCells14B, rmCells14C, rmCells14B, rmCells14}) {
        SCOPED_TRACE(Text(room_get_name(room)));
        Visit(room);
        EXPECT_TRUE(audio_is_playing(main, main, bgmSunken(global)));
        EXPECT_EQ(bgm(global).Real(), sunken);
    }
    // rmCells01 leaves another area's music playing; the next room starts the cells' own.
    Call(vtl_Script_playMusic, main, main, bgmCity(global));
    const double city = bgm(global).Real();
    Visit(rmCells01);
    EXPECT_TRUE(CallsOf("playMusic").empty());
    EXPECT_TRUE(audio_is_playing(main, main, bgmCity(global)));
    EXPECT_EQ(bgm(global).Real(), city);
    Visit(rmCells02);
    const std::vector<ScriptCall> music = CallsOf("playMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].args, std::vector<double>{bgmSunken(global).Real()});
}

TEST_F(CellsRooms, TheSavePointRoomMarksTheGraveAsReachedOnEveryEntry) {
    Begin();
    event[183] = 0;
    for (int32_t room : {rmCells02, rmCells17, rmCells01})
        Visit(room);
    EXPECT_EQ(event[183].Real(), 0);
    Visit(rmCells06);
    EXPECT_EQ(event[183].Real(), 1);
    event[183] = 2;
    Visit(rmCells06);
    EXPECT_EQ(event[183].Real(), 1);
}

TEST_F(CellsRooms, TheAreaIsLeftOnlyForTheCityAndTheGardenAndRmCells00HasNoWayOut) {
    Begin();
    Visit(rmCells00);
    EXPECT_TRUE(Exits().empty());
    Visit(rmCells01B);
    EXPECT_EQ(Exits().front(), (ExitRow{0, 0, 1, 0, 0, rmCity21}));
    Visit(rmCells21);
    EXPECT_EQ(Exits().back(), (ExitRow{0, 1, 1, 0, 0, rmGarden02}));
    // Two exits of one zone on two sides: rmCells02's top screen.
    Visit(rmCells02);
    const std::vector<ExitRow> rows = Exits();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (ExitRow{0, 0, 1, 0, 0, rmCells01}));
    EXPECT_EQ(rows[1], (ExitRow{0, 0, 0, 0, 0, rmCells06}));
}

// ---- Placed instances -----------------------------------------------------------------------

TEST_F(CellsRooms, TheCatOfRmCells02ComesOnlyInHarderRuns) {
    struct Case {
        double flag;
        bool there;
    };
    Begin();
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.flag);
        event[98] = c.flag;
        Visit(rmCells02);
        EXPECT_EQ(PlacedAt(oCatPheasant, 224, 192) != nullptr, c.there);
        EXPECT_EQ(Count(oCatPheasant), c.there ? 1u : 0u);
    }
}

TEST_F(CellsRooms, NudgedInstancesStandWhereTheirCodePutsThem) {
    struct Case {
        const char* name;
        int32_t room, object;
        double at_x, at_y, then_x, then_y;
        const char* dir; // the trapdoor halves' side, else null
    };
    const Case cases[] = {
        {"rmCells11's pool, 2 lower", rmCells11, oWater, 32, 464, 32, 466, nullptr},
        {"rmCells18's pool, 9 lower", rmCells18, oWater, 0, 184, 0, 193, nullptr},
        {"the trapdoor's left half", rmCells16, oUndergroundTrapdoor, 512, 96, 510, 96, "left"},
        {"the trapdoor's right half", rmCells16, oUndergroundTrapdoor, 528, 96, 545, 96, "right"},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visit(c.room);
        CInstance* instance = PlacedAt(c.object, c.at_x, c.at_y);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(x(instance).Real(), c.then_x);
        EXPECT_EQ(y(instance).Real(), c.then_y);
        if (c.dir) {
            EXPECT_EQ(Text(dir(instance)), c.dir);
        }
    }
}

TEST_F(CellsRooms, SpikeBallsSetOffTheWayTheirCodeSays) {
    struct Case {
        const char* name;
        int32_t room;
        double at_x, at_y;
        const char* first;
        int dx, dy; // the sign of the way travelled
    };
    const Case cases[] = {
        {"rmCells14C's lower ball", rmCells14C, 272, 184, "right", 1, 0},
        {"rmCells14C's upper ball keeps its own way", rmCells14C, 432, 104, "left", -1, 0},
        {"rmCells21's ball", rmCells21, 152, 104, "down", 0, 1},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visit(c.room);
        EXPECT_EQ(Count(oMovingSpikeBall), c.room == rmCells14C ? 2u : 1u);
        CInstance* ball = PlacedAt(oMovingSpikeBall, c.at_x, c.at_y);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(Text(properties(ball)), c.first);
        h.Step(20);
        const auto sign = [](double d) { return (d > 0) - (d < 0); };
        EXPECT_EQ(sign(x(ball).Real() - c.at_x), c.dx);
        EXPECT_EQ(sign(y(ball).Real() - c.at_y), c.dy);
    }
}

TEST_F(CellsRooms, TheLitPlatformsOfRmCells15) {
    Begin();
    Visit(rmCells15);
    const double places[][2] = {{208, 176}, {352, 176}};
    for (const auto& at : places) {
        SCOPED_TRACE(at[0]);
        CInstance* platform = PlacedAt(oHMovingPlat, at[0], at[1]);
        ASSERT_NE(platform, nullptr);
        EXPECT_EQ(sprite_index(platform).Real(), sUndergroundMovPlat);
        EXPECT_EQ(Text(properties(platform)), "right");
        EXPECT_EQ(freq(platform).Real(), 4);
        EXPECT_EQ(mtime(platform).Real(), 228);
        EXPECT_EQ(mpause(platform).Real(), 180);
        // Its light was made 16 pixels below it, follows it, and is kept in its `a`.
        std::vector<CInstance*> lights;
        for (CInstance* light : h.Instances(parent_lightsource))
            if (parent(light).Real() == id(platform).Real()) lights.push_back(light);
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(xstart(lights[0]).Real(), at[0]);
        EXPECT_EQ(ystart(lights[0]).Real(), at[1] + 16);
        EXPECT_EQ(a(platform).Real(), id(lights[0]).Real());
    }
}

TEST_F(CellsRooms, TheBombThrowerOfRmCells17IsGreen) {
    Begin();
    Visit(rmCells17);
    CInstance* thrower = PlacedAt(oBakman, 112, 416);
    ASSERT_NE(thrower, nullptr);
    EXPECT_EQ(Text(attribute(thrower)), "green");
}

} // namespace
