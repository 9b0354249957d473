// The garden's and the exile's rooms, entered whole with the controller running: each
// half's set-up and its order, the banner on the ways into an area only, the music that
// goes on where a room plays none, the fog handed from room to room, the warp and story
// flags, the camera let go underground, the enemies of the harder runs, the placed
// instances' own settings, the moving platforms' cycle, the arrow traps and the one-way
// drops.
#include "BuiltinRecorder.h"
#include "RoomCodeGame.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), area5_name("area5_name"), area6_name("area6_name"), bgm("bgm"),
    bgmGarden("bgmGarden"), bgmSunken("bgmSunken"), bgmArsonist("bgmArsonist"), byebye("byebye"),
    type("type"), id("id"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"),
    facing("facing"), attribute("attribute"), still("still"), depth("depth"),
    sprite_index("sprite_index"), properties("properties"), freq("freq"), mtime("mtime"),
    mpause("mpause"), step("step"), active("active"), grounded("grounded"),
    image_yscale("image_yscale");

enum class Half { kUpper, kUnder, kExile };

struct RoomRow {
    int32_t room;
    Half half;
    bool banner; // the way into the area
    bool music;  // plays the area's music
};

// Every room of the two areas.
// clang-format off
const RoomRow kRooms[] = {
    {rmGarden00, Half::kUpper, false, true},  {rmGarden01, Half::kUpper, false, true},
    {rmGarden02, Half::kUpper, true, true},   {rmGarden03, Half::kUpper, false, true},
    {rmGarden03B, Half::kUpper, false, true}, {rmGarden03C, Half::kUpper, false, true},
    {rmGarden03D, Half::kUpper, false, true}, {rmGarden04, Half::kUnder, false, false},
    {rmGarden04B, Half::kUnder, false, true}, {rmGarden04C, Half::kUnder, false, true},
    {rmGarden04D, Half::kUnder, false, true}, {rmGarden04E, Half::kUnder, false, true},
    {rmGarden04F, Half::kUnder, false, true}, {rmGarden04G, Half::kUnder, false, true},
    {rmGarden05, Half::kUpper, false, true},  {rmGarden06, Half::kUpper, false, true},
    {rmGarden06B, Half::kUpper, false, true}, {rmGarden07, Half::kUpper, true, true},
    {rmGarden08, Half::kUpper, false, true},  {rmGarden08B, Half::kUpper, false, true},
    {rmGarden09, Half::kUpper, false, true},  {rmGarden10, Half::kUpper, true, true},
    {rmGarden11, Half::kUpper, false, true},
    {rmExile00, Half::kExile, false, true},   {rmExile01, Half::kExile, true, true},
    {rmExile02, Half::kExile, false, false},  {rmExile03, Half::kExile, true, true},
    {rmExile04, Half::kExile, false, true},   {rmExile05, Half::kExile, false, true},
    {rmExile06, Half::kExile, false, true},   {rmExile07, Half::kExile, false, true},
    {rmExile08, Half::kExile, false, true},   {rmExile09, Half::kExile, false, true},
    {rmExile09B, Half::kExile, true, true},   {rmExile10, Half::kExile, false, true},
    {rmExile11, Half::kExile, false, true},   {rmExile12, Half::kExile, false, true},
    {rmExile13, Half::kExile, false, true},   {rmExile13B, Half::kExile, false, true},
    {rmExile14, Half::kExile, false, true},   {rmExile15, Half::kExile, false, true},
    {rmExile16, Half::kExile, false, true},   {rmExile17, Half::kExile, false, true},
    {rmExile18, Half::kExile, true, true},    {rmExile19, Half::kExile, false, true},
    {rmExile19B, Half::kExile, false, true},  {rmExile20, Half::kExile, false, true},
    {rmExile21, Half::kExile, false, true},   {rmExile22, Half::kExile, false, true},
    {rmExile23, Half::kExile, false, true},   {rmExile23Old, Half::kExile, false, true},
};
// clang-format on

// The fog objects the two areas bring.
constexpr int32_t kFogs[] = {oGardenOverlayFX, oDarkerDarknessFogFX};

class GardenExileRooms : public RoomCodeGame {
  protected:
    void SetUp() override {
        RoomCodeGame::SetUp();
        WatchScript("playMusic", vtl_Script_playMusic);
        ScriptCalls().clear();
    }
    void StartNamed() {
        Start();
        area5_name(global) = "Garden";
        area6_name(global) = "Exile";
    }
    std::string AreaName() const { return area_name(global).Get().Text(); }
    std::vector<double> Ids(int32_t object) const {
        std::vector<double> ids;
        for (CInstance* i : h.Instances(object))
            ids.push_back(id(i).Real());
        return ids;
    }
    // The streams that the room's code asked for.
    std::vector<double> MusicCalls() const {
        std::vector<double> streams;
        for (const ScriptCall& call : CallsOf("playMusic"))
            streams.push_back(call.args.at(0));
        return streams;
    }
    void EnterWatched(int32_t r) {
        ScriptCalls().clear();
        Enter(r);
    }
    std::string Name(int32_t r) const { return room_get_name(r).Text(); }
};

// The set-up of a room as a list of steps: the fog changes (by their debug line), the
// music calls (by their look whether the area's stream already plays) and the objects that
// the set-up makes, in order.
std::vector<std::string> SetUpSteps() {
    const std::vector<std::pair<int32_t, std::string>> made = {
        {areaname_display_ob, "banner"},        {oGardenOverlayFX, "overlay"},
        {oDarkerDarknessFogFX, "darkness"},     {oLightingController, "palette"},
        {garden_stage_particle_boss, "petals"}, {stage4_particle_boss, "motes"},
        {stage3_particle_boss, "cinders"},      {parallax_ob4, "parallax"},
    };
    const std::vector<std::pair<double, std::string>> streams = {
        {bgmGarden(global).Real(), "music garden"},
        {bgmSunken(global).Real(), "music sunken"},
        {bgmArsonist(global).Real(), "music cinder"},
    };
    std::vector<std::string> steps;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "show_debug_message") {
            const std::string& line = call.texts.at(0);
            if (line.rfind("Changing Fog to: ", 0) == 0) steps.push_back("fog " + line.substr(17));
        } else if (call.name == "audio_is_playing") {
            for (const auto& [stream, name] : streams)
                if (call.args.at(0) == stream) steps.push_back(name);
        } else {
            for (const auto& [object, name] : made)
                if (call.args.at(2) == object) steps.push_back(name);
        }
    }
    return steps;
}

TEST_F(GardenExileRooms, EachRoomSetsUpItsHalfOfTheAreaInTheRoomsOrder) {
    StartNamed();
    for (const RoomRow& r : kRooms) {
        SCOPED_TRACE(Name(r.room));
        // Coming from within the area.
        area_name(global) = r.half == Half::kExile ? "Exile" : "Garden";
        WatchBuiltins({"instance_create", "show_debug_message", "audio_is_playing"});
        Enter(r.room);
        std::vector<std::string> expected;
        switch (r.half) {
        case Half::kUpper:
            expected = {"fog 9", "overlay", "palette", "music garden", "petals", "parallax"};
            break;
        case Half::kUnder:
            expected = {"fog 6", "darkness", "palette", "motes"};
            if (r.music) expected.push_back("music sunken");
            break;
        case Half::kExile:
            expected = {"fog 0", "palette"};
            if (r.music) expected.push_back("music cinder");
            expected.push_back("cinders");
            break;
        }
        EXPECT_EQ(SetUpSteps(), expected);

        EXPECT_EQ(AreaName(), r.half == Half::kExile ? "Exile" : "Garden");
        // One fog of the room's kind at most, fresh, and the day palette.
        const int32_t fog = r.half == Half::kUpper   ? oGardenOverlayFX
                            : r.half == Half::kUnder ? oDarkerDarknessFogFX
                                                     : -1;
        for (int32_t kind : kFogs) {
            size_t staying = 0;
            for (CInstance* f : h.Instances(kind))
                if (byebye(f) != 1) ++staying;
            EXPECT_EQ(staying, kind == fog ? 1u : 0u) << object_get_name(kind).Text();
        }
        const std::vector<CInstance*> lighting = h.Instances(oLightingController);
        ASSERT_EQ(lighting.size(), 1u);
        EXPECT_EQ(type(lighting[0]).Real(), 0);
        // The ambience of its own, at the room's corner.
        const int32_t spawner = r.half == Half::kUpper   ? garden_stage_particle_boss
                                : r.half == Half::kUnder ? stage4_particle_boss
                                                         : stage3_particle_boss;
        ASSERT_EQ(Count(spawner), 1u);
        EXPECT_EQ(x(h.Instances(spawner)[0]).Real(), 0);
        EXPECT_EQ(y(h.Instances(spawner)[0]).Real(), 0);
        EXPECT_EQ(Count(parallax_ob4), r.half == Half::kUpper ? 1u : 0u);
        if (r.half == Half::kUpper) {
            EXPECT_EQ(x(h.Instances(parallax_ob4)[0]).Real(), 0);
            EXPECT_EQ(y(h.Instances(parallax_ob4)[0]).Real(), 0);
        }
    }
}

TEST_F(GardenExileRooms, OnlyTheWaysIntoTheAreaShowTheBannerAndOnlyFromElsewhere) {
    StartNamed();
    for (const RoomRow& r : kRooms) {
        SCOPED_TRACE(Name(r.room));
        const std::string own = r.half == Half::kExile ? "Exile" : "Garden";
        for (CInstance* banner : h.Instances(areaname_display_ob))
            instance_destroy(banner, banner);
        area_name(global) = "Elsewhere";
        Enter(r.room);
        EXPECT_EQ(AreaName(), own);
        const std::vector<double> banners = Ids(areaname_display_ob);
        ASSERT_EQ(banners.size(), r.banner ? 1u : 0u);
        if (!r.banner) continue;
        // Coming back from within the area: the same banner, no new one.
        Enter(r.room);
        EXPECT_EQ(Ids(areaname_display_ob), banners);
        EXPECT_EQ(AreaName(), own);
    }
}

struct Walk {
    const char* name;
    std::vector<int32_t> rooms; // from another area, into this one and on
    const char* area;
    const Var* music;
};

// One walk a boot: a stream stopped a moment ago may still count as playing, so no walk
// comes back to a stream that an earlier one stopped.
class GardenExileWalks : public GardenExileRooms, public ::testing::WithParamInterface<Walk> {};
void PrintTo(const Walk& walk, std::ostream* out) {
    *out << walk.name;
}

TEST_P(GardenExileWalks, AWalkIntoTheAreaShowsOneBannerAndKeepsTheMusicGoing) {
    const Walk& w = GetParam();
    StartNamed();
    Enter(w.rooms[0]);
    area_name(global) = "Elsewhere";
    EnterWatched(w.rooms[1]);
    const std::vector<double> banner = Ids(areaname_display_ob);
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(AreaName(), w.area);
    EXPECT_EQ(MusicCalls(), std::vector<double>{(*w.music)(global).Real()});
    const double stream = bgm(global).Real();
    EXPECT_TRUE(audio_is_playing(main, main, stream));
    for (size_t k = 2; k < w.rooms.size(); ++k) {
        SCOPED_TRACE(Name(w.rooms[k]));
        EnterWatched(w.rooms[k]);
        EXPECT_EQ(Ids(areaname_display_ob), banner);
        EXPECT_EQ(AreaName(), w.area);
        // The same stream asked for (or none), and the music not restarted.
        for (double asked : MusicCalls())
            EXPECT_EQ(asked, (*w.music)(global).Real());
        EXPECT_EQ(bgm(global).Real(), stream);
        EXPECT_TRUE(audio_is_playing(main, main, stream));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WaysIn, GardenExileWalks, ::testing::Values(
    Walk{"FromTheCells", {rmCells21, rmGarden02, rmGarden03, rmGarden03B}, "Garden", &bgmGarden},
    Walk{"FromTheCity", {rmCity17, rmGarden07, rmGarden08, rmGarden09}, "Garden", &bgmGarden},
    Walk{"UpFromTheExile", {rmExile09B, rmGarden10, rmGarden09}, "Garden", &bgmGarden},
    Walk{"FromTheChurch", {rmChurch04B, rmExile01, rmExile02, rmExile05}, "Exile", &bgmArsonist},
    Walk{"DownFromTheGarden", {rmGarden10, rmExile09B, rmExile09}, "Exile", &bgmArsonist}),
    [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(GardenExileRooms, TheRoomsWithoutMusicKeepWhatPlays) {
    struct Case {
        int32_t before, room;
    };
    const Case cases[] = {
        {rmGarden04B, rmGarden04}, {rmGarden03, rmGarden04}, {rmExile01, rmExile02},
        {rmExile05, rmExile02},    {rmGarden03, rmExile02},
    };
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.before) + " to " + Name(c.room));
        Enter(c.before);
        const double stream = bgm(global).Real();
        ASSERT_TRUE(audio_is_playing(main, main, stream));
        EnterWatched(c.room);
        EXPECT_TRUE(MusicCalls().empty());
        EXPECT_EQ(bgm(global).Real(), stream);
        EXPECT_TRUE(audio_is_playing(main, main, stream));
    }
}

TEST_F(GardenExileRooms, TheFogIsHandedOnFromRoomToRoom) {
    struct Case {
        int32_t from, to;
        int32_t fading; // the fog of the room before, now fading out (-1 none)
        int32_t fresh;  // the fog the new room makes (-1 none)
        const Var* music;
    };
    // clang-format off
    const Case cases[] = {
        {rmGarden03, rmGarden03B, -1, oGardenOverlayFX, &bgmGarden},       // made anew
        {rmGarden03, rmGarden04F, oGardenOverlayFX, oDarkerDarknessFogFX, &bgmSunken},
        {rmGarden04F, rmGarden03, oDarkerDarknessFogFX, oGardenOverlayFX, &bgmGarden},
        {rmGarden04D, rmGarden04F, -1, oDarkerDarknessFogFX, &bgmSunken},
        {rmGarden10, rmExile09B, oGardenOverlayFX, -1, &bgmArsonist},
        {rmExile09B, rmGarden10, -1, oGardenOverlayFX, &bgmGarden},
    };
    // clang-format on
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.from) + " to " + Name(c.to));
        // No fog left over from the case before, fading or not.
        for (int32_t kind : kFogs)
            for (CInstance* f : h.Instances(kind))
                instance_destroy(f, f);
        Enter(c.from);
        std::vector<double> before;
        for (int32_t kind : kFogs)
            for (double fog : Ids(kind))
                before.push_back(fog);
        const std::vector<double> lighting = Ids(oLightingController);
        EnterWatched(c.to);
        for (int32_t kind : kFogs) {
            for (CInstance* f : h.Instances(kind)) {
                const bool old =
                    std::find(before.begin(), before.end(), id(f).Real()) != before.end();
                if (old) {
                    EXPECT_EQ(kind, c.fading) << "an old fog stays only to fade out";
                    EXPECT_EQ(byebye(f).Real(), 1);
                } else {
                    EXPECT_EQ(kind, c.fresh);
                    EXPECT_TRUE(byebye(f) != 1);
                }
            }
        }
        if (c.fresh >= 0) {
            ASSERT_EQ(Count(c.fresh), 1u + (c.fading == c.fresh ? 1u : 0u));
        }
        // The palette controller is always replaced.
        ASSERT_EQ(Count(oLightingController), 1u);
        EXPECT_NE(Ids(oLightingController), lighting);
        EXPECT_EQ(MusicCalls(), std::vector<double>{(*c.music)(global).Real()});
    }
}

TEST_F(GardenExileRooms, TheWarpAndStoryFlagsAreSetOnEveryEntry) {
    struct Case {
        int32_t room, flag;
    };
    const Case cases[] = {{rmGarden02, 184}, {rmGarden08B, 111}, {rmExile03, 185}};
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.room));
        for (int entry = 0; entry < 2; ++entry) {
            event[c.flag] = 0;
            Enter(c.room);
            EXPECT_EQ(event[c.flag].Real(), 1);
        }
    }
    // The rooms beside them leave the flags alone.
    for (int32_t r : {rmGarden03, rmGarden08, rmExile05})
        Enter(r);
    for (const Case& c : cases)
        event[c.flag] = 0;
    for (int32_t r : {rmGarden03, rmGarden08, rmExile05}) {
        Enter(r);
        for (const Case& c : cases)
            EXPECT_EQ(event[c.flag].Real(), 0) << Name(r);
    }
}

TEST_F(GardenExileRooms, TwoUndergroundRoomsLetTheCameraFollowThePlayerAgain) {
    struct Case {
        int32_t room;
        double after;
    };
    const Case cases[] = {{rmGarden04B, 0}, {rmGarden04E, 0}, {rmGarden04C, 1}, {rmGarden04F, 1}};
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.room));
        cam_focus(global) = 1;
        focus_x(global) = 0;
        focus_y(global) = 0;
        Enter(c.room);
        EXPECT_EQ(cam_focus(global).Real(), c.after);
    }
}

struct Placed {
    int32_t room, object, x, y;
};

TEST_F(GardenExileRooms, TheEnemiesOfTheHarderRunsAreThereOnlyInThem) {
    struct Case {
        Placed at;
        double facing; // set after the gate; 0 where the code sets none
    };
    // clang-format off
    const Case cases[] = {
        {{rmGarden03C, oMamaLadybug, 256, 48}, 0},
        {{rmGarden03C, oMamaLadybug, 560, 128}, 0},
        {{rmGarden04F, oCatPheasant, 160, 128}, 0},
        {{rmGarden04F, oCatPheasant, 480, 128}, 0},
        {{rmExile07, oSlugSpider, 160, 112}, -1},
        {{rmExile15, oYellowMage, 272, 96}, -1},
        {{rmExile15, oLanternWander, 272, 384}, 0},
        {{rmExile17, oLanternWander, 336, 160}, 0},
        {{rmExile17, oLanternWander, 656, 160}, 0},
    };
    // clang-format on
    StartNamed();
    for (const Case& c : cases) {
        const Placed& p = c.at;
        for (double runs : {0.0, 1.0, 2.0}) {
            SCOPED_TRACE(Name(p.room) + " " + object_get_name(p.object).Text() + " at " +
                         std::to_string(p.x) + ", " + std::to_string(p.y) + ", flag 98 " +
                         std::to_string(runs));
            event[98] = runs;
            Enter(p.room);
            CInstance* found = PlacedAt(p.object, p.x, p.y);
            if (runs == 0) {
                EXPECT_EQ(found, nullptr);
                continue;
            }
            ASSERT_NE(found, nullptr);
            if (c.facing != 0) {
                EXPECT_EQ(facing(found).Real(), c.facing);
            }
        }
    }
    // Ungated neighbours stay in an ordinary run.
    event[98] = 0;
    Enter(rmExile15);
    EXPECT_NE(PlacedAt(oBakman, 64, 272), nullptr);
    Enter(rmGarden03C);
    EXPECT_NE(PlacedAt(oStatueEnemy, 224, 224), nullptr);
}

TEST_F(GardenExileRooms, PlacedInstancesTakeTheirOwnSettings) {
    struct Case {
        Placed at;
        const Var* variable;
        Value value;
    };
    const Value green("green"), vanilla("vanilla");
    // clang-format off
    const Case cases[] = {
        {{rmGarden02, oWater, 0, 144}, &y, 148},
        {{rmGarden03, oBakman, 400, 112}, &attribute, green},
        {{rmGarden03, oBakman, 400, 112}, &still, 0},
        {{rmGarden03C, oStatueEnemy, 224, 224}, &facing, -1},
        {{rmGarden06, oBakman, 80, 192}, &attribute, green},
        {{rmGarden06, oBakman, 80, 192}, &still, 1},
        {{rmGarden06, oBakman, 160, 256}, &attribute, green},
        {{rmGarden06, oBakman, 160, 256}, &still, 1},
        {{rmGarden06, oBakman, 64, 368}, &attribute, green},
        {{rmGarden06, oBakman, 64, 368}, &still, 1},
        {{rmGarden06, oMonkey, 160, 160}, &facing, 1},
        {{rmGarden06, oMonkey, 128, 368}, &facing, 1},
        {{rmGarden06B, oBakman, 608, 224}, &still, 1},
        {{rmGarden06B, oBakman, 640, 176}, &attribute, green},
        {{rmGarden06B, oBakman, 800, 192}, &still, 1},
        {{rmGarden06B, oBakman, 800, 192}, &attribute, green},
        {{rmExile04, oYellowMage, 512, 112}, &facing, 1},
        {{rmExile05, oYellowMage, 176, 64}, &facing, -1},
        {{rmExile05, oYellowMage, 224, 336}, &facing, -1},
        {{rmExile05, oBakman, 96, 464}, &attribute, green},
        {{rmExile05, oBakman, 96, 464}, &still, 1},
        {{rmExile09, oYellowMage, 208, 160}, &facing, -1},
        {{rmExile10, oBakman, 480, 192}, &attribute, green},
        {{rmExile10, oBakman, 480, 192}, &still, 1},
        {{rmExile10, oBakman, 560, 64}, &attribute, vanilla},
        {{rmExile10, oBakman, 560, 64}, &still, 1},
        {{rmExile10, oBakman, 448, 80}, &attribute, vanilla},
        {{rmExile10, oBakman, 448, 80}, &still, 1},
        {{rmExile12, oBakman, 224, 192}, &attribute, green},
        {{rmExile12, oBakman, 224, 192}, &still, 1},
        {{rmExile13, oStatueEnemy, 320, 208}, &facing, -1},
        {{rmExile13, oStatueEnemy, 480, 208}, &facing, 1},
        {{rmExile15, oLadder, 48, 336}, &depth, 2},
        {{rmExile15, oBakman, 64, 272}, &attribute, green},
        {{rmExile15, oBakman, 208, 336}, &still, 1},
        {{rmExile19B, oBakman, 32, 160}, &attribute, green},
        {{rmExile19B, oBakman, 32, 160}, &still, 1},
    };
    // clang-format on
    StartNamed();
    int32_t current = -1;
    for (const Case& c : cases) {
        const Placed& p = c.at;
        SCOPED_TRACE(Name(p.room) + " " + object_get_name(p.object).Text() + " at " +
                     std::to_string(p.x) + ", " + std::to_string(p.y));
        if (p.room != current) Enter(p.room);
        current = p.room;
        CInstance* found = PlacedAt(p.object, p.x, p.y);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE((*c.variable)(found) == c.value)
            << std::string(string((*c.variable)(found)).Text());
    }
}

TEST_F(GardenExileRooms, StillBakmansStayWhereTheyStand) {
    StartNamed();
    Enter(rmExile10);
    const Placed bakmans[] = {{rmExile10, oBakman, 480, 192},
                              {rmExile10, oBakman, 560, 64},
                              {rmExile10, oBakman, 448, 80}};
    h.Step(180);
    for (const Placed& p : bakmans) {
        CInstance* found = PlacedAt(p.object, p.x, p.y);
        ASSERT_NE(found, nullptr) << p.x << ", " << p.y;
        EXPECT_EQ(x(found).Real(), p.x) << p.x << ", " << p.y;
    }
}

TEST_F(GardenExileRooms, MovingPlatformsRunTheirOwnCycle) {
    struct Case {
        Placed at;
        int32_t sprite;
        const char* direction;
        double dx, dy; // one pixel every 4 steps over 228 steps
    };
    const Case cases[] = {
        {{rmGarden11, oHMovingPlat, 192, 192}, sGardenBlock, "right", 57, 0},
        {{rmExile19B, oHMovingPlat, 208, 112}, sCinderMovingPlat, "down", 0, 57},
        {{rmExile19B, oHMovingPlat, 128, 128}, sCinderMovingPlat, "down", 0, 57},
    };
    StartNamed();
    for (const Case& c : cases) {
        const Placed& p = c.at;
        SCOPED_TRACE(Name(p.room) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        Enter(p.room);
        CInstance* platform = PlacedAt(p.object, p.x, p.y);
        ASSERT_NE(platform, nullptr);
        EXPECT_EQ(sprite_index(platform).Real(), c.sprite);
        EXPECT_EQ(std::string(properties(platform).Get().Text()), c.direction);
        EXPECT_EQ(freq(platform).Real(), 4);
        EXPECT_EQ(mtime(platform).Real(), 228);
        EXPECT_EQ(mpause(platform).Real(), 180);
    }
    // The two cinder platforms, driven by the platform scripts from the start of their
    // cycle: out, rest, back, rest, in step with each other.
    Enter(rmExile19B);
    CInstance* platforms[] = {PlacedAt(oHMovingPlat, 208, 112), PlacedAt(oHMovingPlat, 128, 128)};
    for (CInstance* platform : platforms) {
        ASSERT_NE(platform, nullptr);
        step(platform) = 0;
    }
    auto run = [&](int steps) {
        for (int k = 0; k < steps; ++k)
            for (CInstance* platform : platforms) {
                Call(vtl_Script_moving_platform_oscilator, platform, platform);
                Call(vtl_Script_stepMovingSolid, platform, platform);
            }
    };
    struct Stop {
        int steps;
        double offset;
    };
    // After the first 228 steps: 57 down; the rest of 180; 228 back; the second rest.
    const Stop stops[] = {{228, 57}, {180, 57}, {228, 0}, {180, 0}};
    for (const Stop& s : stops) {
        run(s.steps);
        EXPECT_EQ(y(platforms[0]).Real(), 112 + s.offset);
        EXPECT_EQ(y(platforms[1]).Real(), 128 + s.offset);
        EXPECT_EQ(x(platforms[0]).Real(), 208);
        EXPECT_EQ(x(platforms[1]).Real(), 128);
    }
}

// The arrow traps of the exile: a player standing on a room's plate switches on every machine
// of its object there (the first plate the rising wall too), and the machines shoot; the
// rising ones of rmExile20 need no plate and shoot together 40 steps after the room starts.
TEST_F(GardenExileRooms, TheArrowTrapsShootInTheirRooms) {
    struct Case {
        int32_t room, plate, machine;
        size_t machines;
        int first;     // steps from the press to the first arrows
        size_t arrows; // how many the first firing makes
    };
    const Case cases[] = {
        {rmExile06, oArrowPlate1, oArrowMachine1, 1, 105, 1},
        {rmExile07, oArrowPlate2, oArrowMachine2, 1, 15, 2},
        {rmExile07, oArrowPlate3, oArrowMachine3, 1, 45, 3},
        {rmExile01, oArrowPlate4, oArrowMachine4, 7, 45, 7},
    };
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.room) + " " + object_get_name(c.plate).Text());
        Enter(c.room);
        ASSERT_EQ(h.Instances(c.plate).size(), 1u);
        ASSERT_EQ(h.Instances(c.machine).size(), c.machines);
        CInstance* plate = h.Instances(c.plate)[0];
        // On the plate, standing on what it stands on: the plate (16 wide, from its x) ends
        // 18 pixels below its placed y, a pixel higher until it is pressed.
        const Value player =
            instance_create(main, main, x(plate).Real() + 8, y(plate).Real() + 19, oPlayer);
        grounded(player) = 1;
        h.Step(6);
        for (CInstance* machine : h.Instances(c.machine))
            EXPECT_EQ(active(machine).Real(), 1);
        if (c.plate == oArrowPlate1) {
            EXPECT_EQ(active(h.Instances(oCatacombsArrowWall).at(0)).Real(), 1);
        }
        CInstance* standing = h.Find(player.Int());
        instance_destroy(standing, standing);
        int steps = 6;
        while (steps < 200 && h.Instances(oCatacombsArrow).empty()) {
            h.Step();
            ++steps;
        }
        EXPECT_EQ(steps, c.first);
        EXPECT_EQ(h.Instances(oCatacombsArrow).size(), c.arrows);
    }
    Enter(rmExile20);
    ASSERT_EQ(h.Instances(oArrowMachine5).size(), 7u);
    // Entering ran the room's first step, which comes before the machines' first count.
    int steps = 0;
    while (steps < 200 && h.Instances(oCatacombsArrow).empty()) {
        h.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 40);
    EXPECT_EQ(h.Instances(oCatacombsArrow).size(), 7u);
}

TEST_F(GardenExileRooms, CrossingsThatTheRoomsPointOut) {
    struct Case {
        int32_t room;
        ExitRow row;
        bool way_back; // the destination's row for the opposite side leads back to the zone
    };
    constexpr int32_t kLeft = 0, kRight = 1, kUp = 2, kDown = 3;
    // clang-format off
    const Case cases[] = {
        {rmGarden08, {0, 4, kDown, 1, 0, rmGarden03C}, true},  // into the top of 03C's right half
        {rmGarden08, {0, 4, kLeft, 1, 0, rmGarden08B}, true},
        {rmExile13, {2, 0, kUp, 0, 2, rmExile13B}, true},     // out at 13B's bottom zone
        {rmExile15, {0, 1, kLeft, 0, 0, rmExile16}, true},    // two left exits, one per zone
        {rmExile15, {0, 0, kLeft, 1, 0, rmExile12}, true},
        {rmExile07, {1, 0, kDown, 1, 0, rmExile08}, true},
        {rmExile08, {0, 0, kDown, 0, 0, rmExile10}, false},   // drops with no way back up
        {rmExile17, {2, 0, kDown, 0, 0, rmExile22}, false},
        {rmExile22, {0, 0, kDown, 0, 0, rmExile21}, false},
        {rmExile00, {0, 0, kRight, 0, 0, rmExile01}, false},  // its destination leads on
        {rmExile23Old, {0, 0, kLeft, 1, 0, rmExile21}, false},
    };
    // clang-format on
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.room) + " to " + Name(c.row.room));
        Enter(c.room);
        const std::vector<ExitRow> rows = Exits();
        EXPECT_NE(std::find(rows.begin(), rows.end(), c.row), rows.end());
        Enter(c.row.room);
        const int32_t back = c.row.side ^ 1; // left and right, up and down
        bool found = false;
        for (const ExitRow& r : Exits())
            if (r.x == c.row.to_x && r.y == c.row.to_y && r.side == back) {
                found = r.room == c.room && r.to_x == c.row.x && r.to_y == c.row.y;
                break;
            }
        EXPECT_EQ(found, c.way_back);
    }
    // The garden's room of its own has no exit.
    Enter(rmGarden00);
    EXPECT_TRUE(Exits().empty());
}

} // namespace

// The Arsonist's fog gates (192 and 208 pixels tall from the top of his arena) stand over
// the arena's floor at 224, so something small knocked out under the right one, as his fight
// knocks the companion, passes beneath it; the floor runs on past both sides of the room, farther
// than a knock-back carries, so that it lands there and comes back in (off the floor it fell
// out of the room for good, and the scene after his defeat, which she opens, never came).
TEST_F(GardenExileRooms, TheArsonistsFloorRunsOnPastTheGatesAtBothSides) {
    StartNamed();
    Enter(rmExile21);
    CInstance* floor = h.Instances(oSolid).at(0);
    for (double at : {-88.0, -1.0, 8.0, 320.0, 632.0, 640.0, 727.0}) {
        EXPECT_TRUE(static_cast<bool>(collision_point(floor, floor, at, 225, oSolid, 0, 0)))
            << "no floor under x " << at;
        EXPECT_FALSE(static_cast<bool>(collision_point(floor, floor, at, 223, oSolid, 0, 0)))
            << "ground over the floor's line at x " << at;
    }
}

// The Arsonist's gates, made as his fight makes them, close his arena: a column beside the
// left gate (which ends 32 pixels over the floor) has room at no height for the heroine
// standing (her box 14 x 29) nor for the companion (16 x 16), and the right gate's 16 pixels
// over the floor leave none for her; yet with no gate the heroine arriving 8 pixels into the
// room stands free on the floor there.
TEST_F(GardenExileRooms, TheArsonistsGatesCloseHisArenaToHerAndTheCompanion) {
    StartNamed();
    Enter(rmExile21);
    CInstance* floor = h.Instances(oSolid).at(0);
    const auto fits = [&](double left, double width, double height, double feet) {
        return !static_cast<bool>(collision_rectangle(floor, floor, left, feet - height,
                                                      left + width - 1, feet - 1, oSolid, 0, 0));
    };
    EXPECT_TRUE(fits(8 - 7, 14, 29, 224)) << "no room for her arrival from the left";
    instance_create(floor, floor, 0, 0, oFogGate);
    instance_create(floor, floor, 640 - 16, 0, oFogGate);
    for (CInstance* gate : h.Instances(oFogGate))
        image_yscale(gate) = x(gate).Real() == 0 ? 12 : 13;
    struct Body {
        const char* name;
        double width, height;
        bool rightGate; // the right gate closes to it as well
    };
    for (const Body& body : {Body{"heroine", 14, 29, true}, Body{"companion", 16, 16, false}}) {
        const auto walled = [&](double from, double to) {
            for (double at = from; at <= to; ++at) {
                bool room = false;
                for (double feet = body.height; feet <= 224 && !room; ++feet)
                    room = fits(at, body.width, body.height, feet);
                if (!room) return true;
            }
            return false;
        };
        EXPECT_TRUE(walled(0, 32)) << body.name << " passes under the left gate";
        if (body.rightGate) {
            EXPECT_TRUE(walled(640 - 32, 640)) << body.name << " passes under the right gate";
        }
    }
}
