// The creation code of the front end's rooms, the test and developers' rooms, the credits'
// scenes and the painting's rooms, entered whole with the controller running: the title's
// clean-up, the credits object made once, the camera hold, the water, the banner of the
// painting, its prayer flag, its one-way drops and the instances that only harder runs have.
#include "RoomCodeGame.h"
#include "support/BuiltinByName.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// Each Var is applied to an instance or to global and reaches the variable of that name there, for
// reading or writing: facing(monkey), bgm(global). The names area_name and event are used below
// without being declared here, as they come with the included headers.
const Var area1_name("area1_name"), area3_name("area3_name"), area5_name("area5_name"),
    area7_name("area7_name"), area8_name("area8_name"), bgm("bgm"), bgmNothing("bgmNothing"),
    bgmPinacotheca("bgmPinacotheca"), bgmForest("bgmForest"), cam_focus("cam_focus"),
    sys_ingame("sys_ingame"), sys_xview("sys_xview"), sys_yview("sys_yview"),
    hud_visibility("hud_visibility"), pause_menu("pause_menu"), pause_select("pause_select"),
    can_lang_change("can_lang_change"), type("type"), x("x"), y("y"), id("id"), depth("depth"),
    facing("facing"), attribute("attribute"), still("still"), sprite_index("sprite_index"),
    properties("properties"), freq("freq"), mtime("mtime"), mpause("mpause"), parent("parent"),
    footstep_sfx("footstep_sfx"), ref_atkstep("ref_atkstep"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), rm("rm"), xx("xx"), yy("yy");

// The marker keeps a value of another type from passing for a name: a number held where "" is
// expected gives "<not a string>" and fails the comparison, where an empty fallback would let it
// through.
std::string Text(const Value& v) {
    return v.IsString() ? v.Text() : "<not a string>";
}

// The tests enter a room and then read two things: the state the room left behind and the log of
// watched script calls. The log grows until it is cleared, so every count taken from it means
// "since the last clear".
class FrontPaintRooms : public RoomCodeGame {
  protected:
    void SetUp() override {
        RoomCodeGame::SetUp();
        // The string given here is the key that CallsOf and Args are asked for later. The two
        // spellings have to agree, or a check that expects no calls would pass without testing
        // anything.
        WatchScript("CreateAreaNameDisplay", vtl_Script_CreateAreaNameDisplay);
        WatchScript("playMusic", vtl_Script_playMusic);
        WatchScript("fadeMusic", vtl_Script_fadeMusic);
        WatchScript("CreateFog", vtl_Script_CreateFog);
        WatchScript("CreateLighting", vtl_Script_CreateLighting);
        ScriptCalls().clear();
    }
    // Starts the game with the painting's and the forest's names set apart from the title.
    void StartNamed() {
        // Start has to come first: it leaves area_name empty, so a name set before it would not
        // last.
        Start();
        area1_name(global) = "Forest";
        area7_name(global) = "Painting";
        // This name equals neither of the two above, so the first painting room that compares
        // names finds a change. With "Painting" here no banner would be due.
        area_name(global) = "Elsewhere";
        // Drops whatever start-up itself called, so the tests count from the first room they
        // enter.
        ScriptCalls().clear();
    }
    // Counts the calls logged since the last clear, not the banners now on screen.
    size_t Banners() const { return CallsOf("CreateAreaNameDisplay").size(); }
    // Gives the first argument of each logged call, in call order, so comparing the result checks
    // number, order and value at once. Two fog calls with 99 and then 0 give {99, 0}. A call
    // without arguments still takes its place, as -1.
    std::vector<double> Args(const char* script) const {
        std::vector<double> args;
        for (const ScriptCall& call : CallsOf(script))
            args.push_back(call.args.empty() ? -1 : call.args[0]);
        return args;
    }
    // The exit rows leaving by `side` (0 left, 1 right, 2 up, 3 down).
    std::vector<ExitRow> ExitsBy(int32_t side) const {
        // The rows keep the order of the exit table, so a test that compares the whole list also
        // fixes the order in which the room registers its exits.
        std::vector<ExitRow> rows;
        for (const ExitRow& row : Exits())
            if (row.side == side) rows.push_back(row);
        return rows;
    }
};

// ---- The front end ---------------------------------------------------------------------------

TEST_F(FrontPaintRooms, StartUpLeavesNoAreaNameAndTheControllerBroughtTheGameUp) {
    Start();
    // Text makes this stricter than a check for "no name": the variable must exist as a string and
    // be empty.
    EXPECT_EQ(Text(area_name(global)), "");
    // The controller's own start-up is whole: the exit table and its HUD are there.
    EXPECT_EQ(Exits().size(), 0u);
    EXPECT_EQ(hud_visibility(main).Real(), 1);
    EXPECT_EQ(can_lang_change(main).Real(), 1);
}

TEST_F(FrontPaintRooms, ReturningToTheTitleClearsWhatTheGameLeftBehind) {
    // With their events emptied before the start, both objects are mere presences that run no code
    // of their own. When they are gone later, it is the title's entry that removed them.
    for (int32_t bare : {oPlayer, oIntroCutscene})
        game.objects[static_cast<size_t>(bare)].events.clear();
    StartNamed();
    Enter(rmForest01);
    // A game in progress: the player and an intro scene carried along, fog, the camera held,
    // the HUD hidden and the pause menu on another page, the forest's music.
    instance_create(main, main, 100, 100, oPlayer);
    instance_create(main, main, 0, 0, oIntroCutscene);
    Call(vtl_Script_CreateFog, main, main, 5);
    Call(vtl_Script_CreateFog, main, main, 2);
    // Each value set from here on differs from the one expected after the title, for example
    // pause_menu 3 against 0 and can_lang_change 0 against 1. A variable the title leaves alone
    // therefore fails its check.
    cam_focus(global) = 1;
    hud_visibility(main) = 0;
    pause_menu(main) = 3;
    pause_select(main) = 2;
    can_lang_change(main) = 0;
    Call(vtl_Script_playMusic, main, main, bgmForest(global));
    // Read before the title is entered, because that changes bgm and the check at the end compares
    // the two values.
    const double forest = bgm(global).Real();
    // The forest's entry and the calls above are in the log too. Without this clear they would mix
    // with the title's own fog and music calls.
    ScriptCalls().clear();

    Enter(rmMenu);
    EXPECT_EQ(Count(oMainMenu), 1u);
    EXPECT_EQ(Count(oPlayer), 0u);
    EXPECT_EQ(Count(oIntroCutscene), 0u);
    EXPECT_EQ(Count(oForestOverlayFX), 0u);
    EXPECT_EQ(Count(oCityFogFXBoss), 0u);
    // The order counts: 99 has to come first and 0 last, with no third call.
    EXPECT_EQ(Args("CreateFog"), (std::vector<double>{99, 0}));
    EXPECT_EQ(Text(area_name(global)), "");
    EXPECT_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(hud_visibility(main).Real(), 1);
    EXPECT_EQ(pause_menu(main).Real(), 0);
    EXPECT_EQ(pause_select(main).Real(), 0);
    EXPECT_EQ(can_lang_change(main).Real(), 1);
    // The fade is cut short by the silent stream, which comes in instead.
    std::vector<std::string> music;
    // CallsOf picks out one script at a time and so loses the order between two of them. Walking
    // the whole log shows that the fade is asked for before the new music.
    for (const ScriptCall& call : ScriptCalls())
        if (call.script == "fadeMusic" || call.script == "playMusic") music.push_back(call.script);
    EXPECT_EQ(music, (std::vector<std::string>{"fadeMusic", "playMusic"}));
    EXPECT_EQ(Args("playMusic"), (std::vector<double>{bgmNothing(global).Real()}));
    // The two checks complete each other: bgm no longer holds the forest's value, and the silent
    // stream is really playing rather than merely requested.
    EXPECT_NE(bgm(global).Real(), forest);
    EXPECT_TRUE(audio_is_playing(main, main, bgmNothing(global)));
}

TEST_F(FrontPaintRooms, TheCreditsObjectIsMadeOnceAndGoesThroughTheScenes) {
    Start();
    // Set before the scenes are entered, since rmStaffRoll7 copies this name into area_name, as
    // the last check of the loop shows.
    area8_name(global) = "Castle";
    Enter(rmStaffRoll);
    EXPECT_EQ(Text(area_name(global)), "staffroll");
    ASSERT_EQ(Count(oStaffRoll), 1u);
    // The count alone would stay 1 if the object were destroyed and made again. Comparing ids
    // shows that the same instance lives on.
    const double roll = id(h.Instances(oStaffRoll)[0]).Real();
    EXPECT_EQ(Exits().size(), 0u);
    // The scene again with the roll still going: no second one.
    Enter(rmStaffRoll);
    ASSERT_EQ(Count(oStaffRoll), 1u);
    EXPECT_EQ(id(h.Instances(oStaffRoll)[0]).Real(), roll);
    // The next scenes keep it and register no exits.
    for (int32_t scene : {rmStaffRoll1, rmStaffRoll3, rmStaffRoll7}) {
        SCOPED_TRACE(room_get_name(scene).Text());
        Enter(scene);
        ASSERT_EQ(Count(oStaffRoll), 1u);
        EXPECT_EQ(id(h.Instances(oStaffRoll)[0]).Real(), roll);
        EXPECT_EQ(Exits().size(), 0u);
        // rmStaffRoll1 and rmStaffRoll3 leave the name that rmStaffRoll set, and rmStaffRoll7
        // replaces it.
        EXPECT_EQ(Text(area_name(global)), scene == rmStaffRoll7 ? "Castle" : "staffroll");
    }
}

TEST_F(FrontPaintRooms, TheFirstSceneHoldsTheCameraAndTheSecondGivesItBack) {
    Start();
    sys_ingame(global) = 1;
    Enter(rmStaffRoll1);
    EXPECT_EQ(cam_focus(global).Real(), 1);
    EXPECT_EQ(sys_xview(global).Real(), 0);
    EXPECT_EQ(sys_yview(global).Real(), 64);
    // The view has to stay at (0, 64) over 30 frames: this tells a camera that is held from one
    // that was only placed there on entry and then moved on.
    h.Step(30);
    EXPECT_EQ(sys_xview(global).Real(), 0);
    EXPECT_EQ(sys_yview(global).Real(), 64);
    Enter(rmStaffRoll2);
    EXPECT_EQ(cam_focus(global).Real(), 0);
}

TEST_F(FrontPaintRooms, TheCreditsScenesSetTheirFogLightAndAmbience) {
    // The fog is a list because Args returns one entry per call: {5} demands exactly one CreateFog
    // call, made with 5. The objects in made are looked up one by one, so an empty list asks for
    // nothing and does not forbid other effects.
    struct Case {
        int32_t room;
        std::vector<double> fog;
        double lighting;
        std::vector<int32_t> made; // at the room's corner
    };
    const Case cases[] = {
        {rmStaffRoll, {0}, 0, {}},
        {rmStaffRoll1, {5}, 0, {stage1_particle_boss, parallax_ob}},
        {rmStaffRoll2, {2}, 1, {stage2_particle_boss, parallax_ob2}},
        {rmStaffRoll3, {7}, 0, {}},
        {rmStaffRoll4, {0}, 0, {}},
        {rmStaffRoll5, {4}, 0, {stage4_particle_boss, parallax_ob3}},
        {rmStaffRoll6, {9}, 0, {garden_stage_particle_boss, parallax_ob4}},
        {rmStaffRoll7, {0}, 1, {oCourtyardFogFxBoss, parallax_ob5}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        // Clearing before each entry keeps the previous scene's calls out, so the comparisons
        // below see one scene at a time.
        ScriptCalls().clear();
        Enter(c.room);
        EXPECT_EQ(Args("CreateFog"), c.fog);
        EXPECT_EQ(Args("CreateLighting"), (std::vector<double>{c.lighting}));
        EXPECT_TRUE(CallsOf("playMusic").empty());
        for (int32_t object : c.made)
            EXPECT_NE(PlacedAt(object, 0, 0), nullptr) << object_get_name(object).Text();
    }
}

TEST_F(FrontPaintRooms, TheUnderwaterSceneIsCoveredByOneScaledWater) {
    Start();
    Enter(rmStaffRoll5);
    ASSERT_EQ(Count(oWater), 1u);
    // The count of one above and the scales below belong together: a water built from several
    // tiles would fail the count, and a single unscaled one the scales. Its y of -32 starts it
    // above the room's top edge.
    CInstance* water = PlacedAt(oWater, 0, -32);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(image_xscale(water).Real(), 40);
    EXPECT_EQ(image_yscale(water).Real(), 36);
}

TEST_F(FrontPaintRooms, TheGardenAndCastleScenesNameTheirArea) {
    Start();
    area5_name(global) = "Garden";
    area8_name(global) = "Castle";
    Enter(rmStaffRoll6);
    EXPECT_EQ(Text(area_name(global)), "Garden");
    Enter(rmStaffRoll7);
    EXPECT_EQ(Text(area_name(global)), "Castle");
    // The name changes twice in this test, to "Garden" and then to "Castle", yet no banner is
    // called. A new area name alone does not bring one up; the room's own code has to ask for it.
    EXPECT_EQ(CallsOf("CreateAreaNameDisplay").size(), 0u);
}

// ---- Test and developers' rooms --------------------------------------------------------------

TEST_F(FrontPaintRooms, FallingOutOfTheFirstTestRoomComesBackAtItsTop) {
    Start();
    Enter(rmTest1);
    // A row starts with the column and row of the zone left, then the side, and ends with the room
    // reached. Here zone (0, 0) is left downwards (3) and the target is rmTest1 itself, which is
    // what brings a falling player back.
    EXPECT_EQ(Exits(), (std::vector<ExitRow>{{0, 0, 3, 0, 0, rmTest1}}));
}

TEST_F(FrontPaintRooms, TheTestRoomsSetUpTheirPlacedInstances) {
    Start();
    Enter(rmTest);
    CInstance* monkey = PlacedAt(oMonkey, 64, 408);
    ASSERT_NE(monkey, nullptr);
    EXPECT_EQ(facing(monkey).Real(), 1);

    Enter(rmTest3);
    EXPECT_EQ(Text(footstep_sfx(PlacedAt(oSolid, 0, 208))), "grass");

    Enter(rmTest4);
    EXPECT_EQ(Text(footstep_sfx(PlacedAt(oSolid, 0, 208))), "grass");
    CInstance* bakman = PlacedAt(oBakman, 352, 112);
    ASSERT_NE(bakman, nullptr);
    EXPECT_EQ(ref_atkstep(bakman).Real(), 1);
    EXPECT_EQ(Text(attribute(bakman)), "vanilla");
    struct Plat {
        double x, y;
        const char* direction;
    };
    // The three platforms share sprite and timing and differ only in direction, so the direction
    // serves as the trace label.
    for (const Plat& p : {Plat{80, 160, "up"}, Plat{96, 144, "up"}, Plat{608, 192, "right"}}) {
        SCOPED_TRACE(p.direction);
        CInstance* plat = PlacedAt(oHMovingPlat, p.x, p.y);
        ASSERT_NE(plat, nullptr);
        EXPECT_EQ(sprite_index(plat).Real(), sForestMovingPlat);
        EXPECT_EQ(Text(properties(plat)), p.direction);
        EXPECT_EQ(freq(plat).Real(), 4);
        EXPECT_EQ(mtime(plat).Real(), 228);
        EXPECT_EQ(mpause(plat).Real(), 180);
    }
    // Platforms of the same object carry lights in rmCellsTest; here none may be made.
    EXPECT_EQ(Count(parent_lightsource), 0u);
}

TEST_F(FrontPaintRooms, TheCellsTestPlatformsCarryTheirOwnLights) {
    Start();
    Enter(rmCellsTest);
    // Two lights tied to the platforms (the room's lamps carry lights of their own).
    const std::vector<CInstance*> platforms = h.Instances(oHMovingPlat);
    // Counts light and platform pairs by comparing the light's parent with the platform's id, so
    // the lamps' own lights do not add to it.
    int tied = 0;
    for (CInstance* light : h.Instances(parent_lightsource))
        for (CInstance* plat : platforms)
            if (parent(light).Real() == id(plat).Real()) ++tied;
    ASSERT_EQ(tied, 2);
    // Two ties in all, and one found for each of these two platforms, leave no room for a second
    // light on either. The light's y follows from the platform's: 176 + 16 = 192.
    for (double at_x : {208.0, 352.0}) {
        CInstance* plat = PlacedAt(oHMovingPlat, at_x, 176);
        ASSERT_NE(plat, nullptr);
        EXPECT_EQ(sprite_index(plat).Real(), sUndergroundMovPlat);
        EXPECT_EQ(Text(properties(plat)), "right");
        EXPECT_EQ(mtime(plat).Real(), 228);
        // One light made 16 pixels below it and tied to it.
        CInstance* light = PlacedAt(parent_lightsource, at_x, 192);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(parent(light).Real(), id(plat).Real());
    }
}

TEST_F(FrontPaintRooms, TheDevelopersRoomsKeepTheMusicAndLeadBackToTheChurch) {
    StartNamed();
    Enter(rmForest01);
    Call(vtl_Script_playMusic, main, main, bgmForest(global));
    // Entering the forest and the call above both concern music. They have to leave the log before
    // the developers' rooms, or the check for no playMusic calls would count them.
    ScriptCalls().clear();
    Enter(rmDev01);
    EXPECT_EQ(Text(area_name(global)), "");
    // PlacedAt goes by where the room placed an instance, not by where it stands now: the water is
    // found at 216 although its y already reads 219, as the creation code lowers it by 3.
    CInstance* water = PlacedAt(oWater, 368, 216);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(y(water).Real(), 219);
    CInstance* fall = PlacedAt(oWaterfall, 526, 191);
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(depth(fall).Real(), -2);
    CInstance* warp = PlacedAt(oHeavenlyWarpToDev, 0, 112);
    ASSERT_NE(warp, nullptr);
    EXPECT_EQ(rm(warp).Real(), rmChurch15);
    // Pins the constant itself. If the rooms were renumbered, the warp and rmChurch15 could move
    // together and the check above would still pass.
    EXPECT_EQ(rmChurch15, 111);
    EXPECT_EQ(xx(warp).Real(), 224);
    EXPECT_EQ(yy(warp).Real(), 160);
    EXPECT_NE(PlacedAt(stage3_particle_boss, 0, 0), nullptr);
    EXPECT_NE(PlacedAt(parallax_ob2, 0, 0), nullptr);
    Enter(rmDev02);
    // This test does not set area3_name, so the comparison is with whatever start-up gave it.
    EXPECT_EQ(Text(area_name(global)), Text(area3_name(global)));
    // Neither room touches the music: the forest's goes on.
    EXPECT_TRUE(CallsOf("playMusic").empty());
    EXPECT_TRUE(audio_is_playing(main, main, bgmForest(global)));
}

// ---- The painting ----------------------------------------------------------------------------

TEST_F(FrontPaintRooms, EnteringThePaintingShowsItsNameOnceAndMarksItsPrayerDestination) {
    StartNamed();
    // Cleared first, so that the 1 read below can only come from entering rmPaint01.
    event[186] = 0;
    Enter(rmPaint01);
    EXPECT_EQ(Banners(), 1u);
    EXPECT_EQ(Count(areaname_display_ob), 1u);
    EXPECT_EQ(Text(area_name(global)), "Painting");
    EXPECT_EQ(event[186].Real(), 1);
    EXPECT_TRUE(audio_is_playing(main, main, bgmPinacotheca(global)));
    const double music = bgm(global).Real();
    // On into the painting: no banner, the music goes on.
    for (int32_t r : {rmPaint02, rmPaint03, rmPaint06}) {
        SCOPED_TRACE(room_get_name(r).Text());
        Enter(r);
        EXPECT_EQ(Banners(), 1u);
        // Each painting room calls playMusic with the same music, so bgm keeping its value shows
        // that asking for what is already playing changes nothing.
        EXPECT_EQ(bgm(global).Real(), music);
    }
    // Out into the forest's name and back: the banner again.
    area_name(global) = area1_name(global);
    Enter(rmPaint02);
    // The same room showed no banner on the first visit. What decides is whether area_name differs
    // from the painting's name, not which room is entered. The count runs on from the start of the
    // test, hence 2.
    EXPECT_EQ(Banners(), 2u);
    EXPECT_EQ(Text(area_name(global)), "Painting");
}

TEST_F(FrontPaintRooms, TheHiddenRoomNeverShowsTheBanner) {
    StartNamed();
    Enter(rmPaint05);
    EXPECT_EQ(Banners(), 0u);
    // StartNamed left a name that differs from the painting's, so a banner would be due by the
    // usual rule. The unchanged name shows that the room skips both the banner and the renaming.
    EXPECT_EQ(Text(area_name(global)), "Elsewhere");
    EXPECT_EQ(Args("playMusic"), (std::vector<double>{bgmPinacotheca(global).Real()}));
    EXPECT_EQ(Exits(), (std::vector<ExitRow>{{0, 0, 1, 0, 0, rmPaint04}}));
}

TEST_F(FrontPaintRooms, EveryPaintingRoomPlaysItsMusicWithoutFogInDaylight) {
    StartNamed();
    area_name(global) = area7_name(global);
    for (int32_t r = 0; r < static_cast<int32_t>(game.rooms.size()); ++r) {
        // rfind with position 0 can match only at the very start, so this keeps the names
        // beginning with rmPaint. Going by name takes in a newly added painting room without a
        // list to maintain.
        if (game.rooms[static_cast<size_t>(r)].name.rfind("rmPaint", 0) != 0) continue;
        SCOPED_TRACE(game.rooms[static_cast<size_t>(r)].name);
        // Reset for every room: the 1 set by rmPaint01 would otherwise still be there in the next
        // ones and fail their check for 0.
        event[186] = 0;
        ScriptCalls().clear();
        Enter(r);
        EXPECT_EQ(Args("playMusic"), (std::vector<double>{bgmPinacotheca(global).Real()}));
        EXPECT_EQ(Args("CreateFog"), (std::vector<double>{0}));
        EXPECT_EQ(Args("CreateLighting"), (std::vector<double>{0}));
        ASSERT_EQ(Count(oLightingController), 1u);
        EXPECT_EQ(type(h.Instances(oLightingController)[0]).Real(), 0);
        EXPECT_EQ(event[186].Real(), r == rmPaint01 ? 1 : 0);
        // Every exit leaves through the room's edge on its side.
        const qfpack::Room& room = game.rooms[static_cast<size_t>(r)];
        // Exits are placed by zones of 320 by 240 pixels, counted from 0. A room 960 wide has
        // columns 0 to 2, so an exit to the right has to stand in column 2; one 480 high has rows
        // 0 and 1, so a drop leaves from row 1.
        const int32_t columns = static_cast<int32_t>(room.width) / 320;
        const int32_t rows = static_cast<int32_t>(room.height) / 240;
        for (const ExitRow& e : Exits()) {
            if (e.side == 0) {
                EXPECT_EQ(e.x, 0);
            }
            if (e.side == 1) {
                EXPECT_EQ(e.x, columns - 1);
            }
            if (e.side == 2) {
                EXPECT_EQ(e.y, 0);
            }
            if (e.side == 3) {
                EXPECT_EQ(e.y, rows - 1);
            }
        }
    }
    EXPECT_EQ(Banners(), 0u); // the name was the painting's all along
}

TEST_F(FrontPaintRooms, TheSealedRoomHasNoWayOut) {
    Start();
    Enter(rmPaint00);
    EXPECT_TRUE(Exits().empty());
}

TEST_F(FrontPaintRooms, TheDropsLeadIntoRoomsWithNoWayBackUp) {
    struct Case {
        int32_t from;
        ExitRow drop;
    };
    // The last two rows form a chain: rmPaint19 drops into rmPaint20, which drops on into
    // rmPaint07. Each step is checked for a way back to the room just left.
    const Case cases[] = {
        {rmPaint16, {1, 0, 3, 0, 0, rmPaint22}},
        {rmPaint19, {0, 1, 3, 0, 0, rmPaint20}},
        {rmPaint20, {0, 1, 3, 0, 0, rmPaint07}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.from).Text());
        Enter(c.from);
        const std::vector<ExitRow> down = ExitsBy(3);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0], c.drop);
        Enter(c.drop.room);
        for (const ExitRow& up : ExitsBy(2))
            EXPECT_NE(up.room, c.from);
        // Goes beyond the upward exits: no side of the lower room may lead straight back.
        for (const ExitRow& any : Exits())
            EXPECT_NE(any.room, c.from);
    }
}

TEST_F(FrontPaintRooms, TwoExitsOnOneSideAreToldApartByTheirZone) {
    struct Case {
        int32_t room;
        int32_t side;
        std::vector<ExitRow> rows;
    };
    // For exits to the left or right the zone's row, the second number, tells the two apart; for
    // exits downwards it is the column, as in rmPaint09, where column 0 leads to rmPaint08 and
    // column 1 to rmPaint10. The rows stand in the order of registration, so rmPaint12 lists its
    // row 1 first.
    const Case cases[] = {
        {rmPaint12, 0, {{0, 1, 0, 0, 0, rmPaint12B}, {0, 0, 0, 0, 0, rmPaint13}}},
        {rmPaint15, 0, {{0, 0, 0, 0, 0, rmPaint17}, {0, 1, 0, 0, 0, rmPaint15B}}},
        {rmPaint23, 0, {{0, 0, 0, 0, 1, rmPaint22}, {0, 1, 0, 1, 0, rmPaint09}}},
        {rmPaint23, 1, {{0, 0, 1, 0, 0, rmPaint25}, {0, 1, 1, 0, 0, rmPaint26}}},
        {rmPaint09, 3, {{0, 0, 3, 0, 0, rmPaint08}, {1, 0, 3, 0, 0, rmPaint10}}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        Enter(c.room);
        EXPECT_EQ(ExitsBy(c.side), c.rows);
    }
}

TEST_F(FrontPaintRooms, ThePaintingJoinsTheCityAndTheCourtyard) {
    Start();
    Enter(rmPaint01);
    EXPECT_EQ(ExitsBy(1), (std::vector<ExitRow>{{0, 0, 1, 0, 0, rmCity03C}}));
    Enter(rmPaint14);
    // The exit stands in column 2, the third zone from the left. Comparing the whole list also
    // rules out a second exit on that side.
    EXPECT_EQ(ExitsBy(1), (std::vector<ExitRow>{{2, 0, 1, 0, 0, rmCourtyard}}));
}

TEST_F(FrontPaintRooms, HarderRunsOnlyEnemiesOfThePainting) {
    struct Case {
        int32_t room;
        int32_t object;
        double x, y;
    };
    const Case cases[] = {
        {rmPaint06, oBakman, 288, 176},
        {rmPaint15B, oSkeletonEnemySniper, 272, 96},
    };
    Start();
    // 0 has to leave the enemies out, and both 1 and 2 have to bring them in, so a condition that
    // held for exactly one run would fail.
    for (double runs : {0.0, 1.0, 2.0}) {
        // Set before the rooms are entered, because their creation code decides on entry whether
        // the enemy is there.
        event[98] = runs;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + " runs " +
                         std::to_string(runs));
            Enter(c.room);
            CInstance* foe = PlacedAt(c.object, c.x, c.y);
            if (runs == 0) {
                EXPECT_EQ(foe, nullptr);
                continue;
            }
            ASSERT_NE(foe, nullptr);
            if (c.object == oBakman) {
                // Green, and it stands its ground.
                EXPECT_EQ(Text(attribute(foe)), "green");
                EXPECT_EQ(still(foe).Real(), 1);
                // The flag alone would not prove that the enemy stays put, so it gets 120 frames
                // to move and its x must still be the placed one.
                h.Step(120);
                EXPECT_EQ(x(foe).Real(), c.x);
            }
        }
    }
}

TEST_F(FrontPaintRooms, ThePaintingsPlacedInstancesFaceTheirWay) {
    struct Case {
        int32_t room;
        int32_t object;
        double x, y, facing;
    };
    const Case cases[] = {
        {rmPaint02, oSkeletonEnemyGuard, 592, 160, 1},
        {rmPaint02, oSkeletonEnemySniper, 256, 192, 1},
        {rmPaint07, oMimicEnemy, 112, 176, -1},
        {rmPaint12, oSkeletonEnemySniper, 80, 432, 1},
        {rmPaint13, oSkeletonEnemySniper, 96, 208, 1},
        {rmPaint17, oSkeletonEnemySniper, 32, 80, 1},
        {rmPaint23, oSkeletonEnemySniper, 192, 416, 1},
        {rmPaint23, oSkeletonEnemySniper, 96, 416, 1},
        {rmPaint26, oSkeletonEnemySniper, 144, 192, 1},
        {rmPaint26, oSkeletonEnemyGuard, 208, 192, 1},
        {rmPaint26, oSkeletonEnemyGuard, 256, 192, 1},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + " " +
                     object_get_name(c.object).Text());
        // Consecutive rows for the same room share one visit, which is why the table keeps them
        // together.
        if (h.RoomIndex() != c.room) Enter(c.room);
        CInstance* foe = PlacedAt(c.object, c.x, c.y);
        ASSERT_NE(foe, nullptr);
        // The value is fetched first so that its type can be asserted: a facing that was never
        // given a number fails there instead of being read as one.
        const Value faces = facing(foe).Get();
        ASSERT_TRUE(faces.IsReal());
        EXPECT_EQ(faces.Real(), c.facing);
    }
}

TEST_F(FrontPaintRooms, ThePaintingsMovingBlockAndStrongJumpPad) {
    Start();
    Enter(rmPaint12B);
    CInstance* block = PlacedAt(oHMovingPlat, 256, 160);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(sprite_index(block).Real(), sPinaMovingBlock);
    EXPECT_EQ(Text(properties(block)), "up");
    EXPECT_EQ(freq(block).Real(), 4);
    EXPECT_EQ(mtime(block).Real(), 228);
    EXPECT_EQ(mpause(block).Real(), 180);

    Enter(rmPaint28);
    // The assertion guards the index below, which needs at least one pad in the room.
    ASSERT_EQ(Count(oJumpPad), 1u);
    CInstance* pad = h.Instances(oJumpPad)[0];
    EXPECT_EQ(depth(pad).Real(), 3);
    EXPECT_EQ(sprite_index(pad).Real(), sJumpPad2);
    // The sprite itself is centred now, for every pad that shows it.
    for (const char* offset : {"sprite_get_xoffset", "sprite_get_yoffset"})
        EXPECT_EQ(Value(CallBuiltinByName(offset, {RValue_Real(sJumpPad2)})).Real(), 16) << offset;
}

} // namespace
