// The city's rooms as the game enters them: the banner only at the city's borders, the
// streets' and the buildings' ambience, the music carried on from room to room, the prayer
// menu's flag, the camera holds, the characters that come and go with the progress flags,
// the lowered water and the flooded shaft, the ball gate's halves, the wooden floors and the
// cellar's jump pad.
#include "RoomCodeGame.h"
#include "support/BuiltinByName.h"

#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Each test starts the game through StartNamed, puts flags, names or camera values in place, calls
// Enter for a room and then reads what the room's code left behind: instances, globals and
// recorded script calls. The fixture watches the fog and music scripts and supplies lookups by
// object, id and position. State lives on from one Enter to the next inside a test, and several
// tests depend on that, so the order of the entries is part of what they check. Tables of cases
// run in one game, so each row must set the values it depends on.
const Var x("x"), y("y"), area1_name("area1_name"), area2_name("area2_name"),
    area3_name("area3_name"), area4_name("area4_name"), area5_name("area5_name"),
    area7_name("area7_name"), id("id"), bgm("bgm"), bgmCity("bgmCity"), type("type"),
    byebye("byebye"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"),
    sys_ingame("sys_ingame"), sys_xview("sys_xview"), sys_yview("sys_yview"),
    footstep_sfx("footstep_sfx"), facing("facing"), targety("targety"), dir("dir"),
    sprite_index("sprite_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    bbox_left("bbox_left"), bbox_top("bbox_top"), bbox_right("bbox_right"),
    bbox_bottom("bbox_bottom");

class CityRooms : public RoomCodeGame {
  protected:
    void SetUp() override {
        RoomCodeGame::SetUp();
        // The record is emptied after both watches are in place, so a test reads only the calls
        // made after its own set-up.
        WatchScript("CreateFog", vtl_Script_CreateFog);
        WatchScript("playMusic", vtl_Script_playMusic);
        ScriptCalls().clear();
    }
    // Starts the game with a distinct name for every area the city borders on.
    void StartNamed() {
        // The names are written after Start, so they replace whatever the start-up left in these
        // globals. They must differ from one another: with two equal names, coming from a
        // neighbour would look the same as already being in the city, and the banner tests could
        // not tell the cases apart.
        Start();
        area1_name(global) = "Forest";
        area2_name(global) = "City";
        area3_name(global) = "Church";
        area4_name(global) = "Cells";
        area5_name(global) = "Garden";
        area7_name(global) = "Paint";
    }
    std::string AreaName() const { return area_name(global).Get().Text(); }
    std::vector<double> Ids(int32_t object) const {
        // Ids, unlike a count, let a test tell an instance that stayed from a new one that took
        // its place.
        std::vector<double> ids;
        for (CInstance* i : h.Instances(object))
            ids.push_back(id(i).Real());
        return ids;
    }
    // How many of `object` stand at the room's origin.
    size_t AtOrigin(int32_t object) const {
        // Both coordinates have to equal 0 exactly. The comparison gives a bool, which adds 1 or
        // 0, so an instance at 0, 8 leaves the sum as it is.
        size_t n = 0;
        for (CInstance* i : h.Instances(object))
            n += x(i).Real() == 0 && y(i).Real() == 0;
        return n;
    }
    // Whether a fog object was told to fade out and leave.
    static bool Leaving(CInstance* fog) {
        // The kind is tested before the number is read, so a fog whose flag holds anything but a
        // number counts as staying.
        const Value flag = byebye(fog).Get();
        return flag.IsReal() && flag.Real() == 1;
    }
    // The origin of the sprite resource `sprite`.
    static double XOrigin(int32_t sprite) {
        // The origin is asked of the running game through the builtin's name, so it shows a change
        // that a room's code has made to the sprite.
        return Value(CallBuiltinByName("sprite_get_xoffset", {RValue_Real(sprite)})).Real();
    }
    static double YOrigin(int32_t sprite) {
        return Value(CallBuiltinByName("sprite_get_yoffset", {RValue_Real(sprite)})).Real();
    }
    // The kinds the room's code asked of the fog, in order.
    std::vector<double> FogKinds() const {
        std::vector<double> kinds;
        // The whole list is kept, not just the last kind, so a test can also demand that the
        // script ran exactly once. A recorded call without arguments makes at() throw.
        for (const ScriptCall& call : CallsOf("CreateFog"))
            kinds.push_back(call.args.at(0));
        return kinds;
    }
};

// ---- The area name and its banner --------------------------------------------------------------

TEST_F(CityRooms, TheBannerShowsOnlyWhereTheCityBordersAnotherArea) {
    struct Case {
        int32_t room;
        // A pointer to the variable, not its text: the table is built before StartNamed has
        // written the names, so the text can only be read when the row runs.
        const Var* before; // the area name the player comes with
        bool banner;
    };
    // The border rooms other than rmCity02 come in pairs: once from the neighbouring area, with a
    // banner, and once with the name already "City", without one.
    const Case cases[] = {
        {rmCity01, &area1_name, true},
        {rmCity01, &area2_name, false},
        {rmCity02, &area1_name, true},
        {rmCity03C, &area7_name, true},
        {rmCity03C, &area2_name, false},
        {rmCity17, &area5_name, true},
        {rmCity17, &area2_name, false},
        {rmCity19, &area3_name, true},
        {rmCity19, &area2_name, false},
        {rmCity21, &area4_name, true},
        {rmCity21, &area2_name, false},
        // Inside the city the name is set without a banner, whatever it was.
        {rmCity00, &area1_name, false},
        {rmCity03, &area7_name, false},
        {rmCity09, &area1_name, false},
        {rmCity14B, &area3_name, false},
        {rmCity20, &area4_name, false},
        {rmCity23, &area1_name, false},
    };
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        SCOPED_TRACE((*c.before)(global).Get().Text());
        // Taken before the entry because a banner from an earlier row may still be there.
        const std::vector<double> before = Ids(areaname_display_ob);
        area_name(global) = (*c.before)(global);
        Enter(c.room);
        EXPECT_EQ(AreaName(), "City");
        const std::vector<double> now = Ids(areaname_display_ob);
        // A row with a banner wants exactly one afterwards, and not the old one, so a new banner
        // has to replace a leftover. A row without wants the same ids as before: the second row
        // may keep the banner that the first one made, but may neither add nor remove any.
        if (c.banner) {
            ASSERT_EQ(now.size(), 1u);
            EXPECT_TRUE(before.empty() || now[0] != before[0]);
        } else {
            EXPECT_EQ(now, before);
        }
    }
}

// The table above shows that rmCity02 makes a banner for a player who comes with the forest's
// name. Here rmCity01 has already set the name to "City", so rmCity02 must stay quiet, and the
// first banner must live through four room changes under the same id.
TEST_F(CityRooms, WalkingInFromTheForestShowsOneBannerForTheWholeWay) {
    StartNamed();
    area_name(global) = area1_name(global);
    Enter(rmCity01);
    const std::vector<double> banner = Ids(areaname_display_ob);
    ASSERT_EQ(banner.size(), 1u);
    for (int32_t r : {rmCity02, rmCity03, rmCity03B, rmCity04}) {
        Enter(r);
        EXPECT_EQ(Ids(areaname_display_ob), banner) << room_get_name(r).Text();
    }
}

// ---- Ambience: particles, parallax, fog, palette, music ---------------------------------------

TEST_F(CityRooms, StreetsAndBuildingsHaveTheirOwnParticlesParallaxFogAndPalette) {
    struct Case {
        int32_t room;
        size_t city_particles, cells_particles, parallax;
        // fog is the expected first argument of CreateFog, lighting the expected type of the
        // single lighting controller.
        double fog, lighting;
    };
    // clang-format off
    const Case cases[] = {
        // The streets.
        {rmCity00, 1, 0, 1, 2, 1}, {rmCity01, 1, 0, 1, 2, 1}, {rmCity02, 1, 0, 1, 2, 1},
        {rmCity03, 1, 0, 1, 2, 1}, {rmCity03B, 1, 0, 1, 2, 1}, {rmCity03C, 1, 0, 1, 2, 1},
        {rmCity04, 1, 0, 1, 2, 1}, {rmCity05, 1, 0, 1, 2, 1}, {rmCity10, 1, 0, 1, 2, 1},
        {rmCity10B, 1, 0, 1, 2, 1}, {rmCity11, 1, 0, 1, 2, 1}, {rmCity12, 1, 0, 1, 2, 1},
        {rmCity13, 1, 0, 1, 2, 1}, {rmCity14, 1, 0, 1, 2, 1}, {rmCity15, 1, 0, 1, 2, 1},
        {rmCity15B, 1, 0, 1, 2, 1}, {rmCity16, 1, 0, 1, 2, 1}, {rmCity16B, 1, 0, 1, 2, 1},
        {rmCity19, 1, 0, 1, 2, 1}, {rmCity22, 1, 0, 1, 2, 1}, {rmCity23, 1, 0, 1, 2, 1},
        // Indoors: the parallax layer alone in the dark, by day.
        {rmCity06, 0, 0, 1, 3, 0}, {rmCity07, 0, 0, 1, 3, 0}, {rmCity08, 0, 0, 1, 3, 0},
        {rmCity09, 0, 0, 1, 3, 0}, {rmCity17, 0, 0, 1, 3, 0}, {rmCity18, 0, 0, 1, 3, 0},
        // The cellar has nothing of its own at all.
        {rmCity14B, 0, 0, 0, 3, 0},
        // The way down: dark but at night; the flooded shaft, and the cells' particles.
        {rmCity20, 0, 0, 1, 3, 1}, {rmCity21, 0, 1, 1, 3, 1},
    };
    // clang-format on
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        // Cleared for each row, since the checks below want exactly one fog call and one music
        // call from this room alone.
        ScriptCalls().clear();
        Enter(c.room);
        // Comparing both AtOrigin and Count shows that the expected instance stands at the origin
        // and that no further one stands elsewhere or was carried over from the row before.
        EXPECT_EQ(AtOrigin(stage2_particle_boss), c.city_particles);
        EXPECT_EQ(Count(stage2_particle_boss), c.city_particles);
        EXPECT_EQ(AtOrigin(stage4_particle_boss), c.cells_particles);
        EXPECT_EQ(Count(stage4_particle_boss), c.cells_particles);
        EXPECT_EQ(AtOrigin(parallax_ob2), c.parallax);
        EXPECT_EQ(Count(parallax_ob2), c.parallax);
        // The lists are compared as a whole, so a second call fails the row even if it asks for
        // the same kind.
        EXPECT_EQ(FogKinds(), std::vector<double>{c.fog});
        const std::vector<CInstance*> lighting = h.Instances(oLightingController);
        ASSERT_EQ(lighting.size(), 1u);
        EXPECT_EQ(type(lighting[0]).Real(), c.lighting);
        // The room asks for the city's music on each entry, even while it is playing; the next
        // test shows that the repeated request changes nothing.
        const std::vector<ScriptCall> music = CallsOf("playMusic");
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].args.at(0), bgmCity(global).Get().Real());
    }
}

TEST_F(CityRooms, TheMusicCarriesOnAndTheStreetFogLeavesForTheDarkIndoors) {
    StartNamed();
    Enter(rmCity01);
    ASSERT_TRUE(audio_is_playing(main, main, bgmCity(global)));
    // The value after the first room is the reference. The rooms that follow must leave bgm as it
    // is.
    const double music = bgm(global).Get().Real();
    for (int32_t r : {rmCity02, rmCity03, rmCity03B, rmCity04, rmCity05}) {
        Enter(r);
        EXPECT_EQ(bgm(global).Get().Real(), music) << room_get_name(r).Text();
        // One fog in each street, not one more per room. The flag has to be read as well, because
        // a fog on its way out still counts as an instance.
        ASSERT_EQ(Count(oCityFogFXBoss), 1u);
        EXPECT_FALSE(Leaving(h.Instances(oCityFogFXBoss)[0]));
    }
    Enter(rmCity06);
    EXPECT_EQ(bgm(global).Get().Real(), music);
    EXPECT_TRUE(audio_is_playing(main, main, bgmCity(global)));
    // The street fog is told to leave; the darkness is new.
    ASSERT_EQ(Count(oCityFogFXBoss), 1u);
    // Just after the entry the old fog still exists beside the new darkness, so the two counts are
    // both 1 and only the flag tells which one is leaving.
    EXPECT_TRUE(Leaving(h.Instances(oCityFogFXBoss)[0]));
    ASSERT_EQ(Count(oDarknessFogFX), 1u);
    EXPECT_FALSE(Leaving(h.Instances(oDarknessFogFX)[0]));
}

// ---- Flags and the camera -------------------------------------------------------------------

TEST_F(CityRooms, TheSecondRoomMarksTheCityForThePrayerMenuOnEveryVisit) {
    StartNamed();
    Enter(rmCity01);
    EXPECT_EQ(event[181].Get().Real(), 0);
    Enter(rmCity02);
    EXPECT_EQ(event[181].Get().Real(), 1);
    // Cleared by hand, so the following rooms show two things: rmCity03 does not set the flag, and
    // a second visit to rmCity02 writes it again.
    event[181] = 0;
    Enter(rmCity03);
    EXPECT_EQ(event[181].Get().Real(), 0);
    Enter(rmCity02);
    EXPECT_EQ(event[181].Get().Real(), 1);
}

TEST_F(CityRooms, TheEncounterRoomHoldsItsTopScreenUntilTheIntroHasBeenSeen) {
    StartNamed();
    sys_ingame(global) = 1;
    // Before the intro: held on the top screen from the first frame.
    event[76] = 0;
    // The view starts away from the corner, at 100, 300, so the zeros read after the entry must
    // have been written during it.
    sys_xview(global) = 100;
    sys_yview(global) = 300;
    Enter(rmCity10);
    EXPECT_EQ(cam_focus(global).Get().Real(), 1);
    EXPECT_EQ(focus_x(global).Get().Real(), 0);
    EXPECT_EQ(focus_y(global).Get().Real(), 0);
    EXPECT_EQ(sys_xview(global).Get().Real(), 0);
    EXPECT_EQ(sys_yview(global).Get().Real(), 0);
    // Either way out lets the camera follow again.
    for (int32_t out : {rmCity10B, rmCity11}) {
        // The hold is taken anew for each way out, as the previous pass has let it go. Without the
        // assertion, an exit could pass merely because nothing was held.
        Enter(rmCity10);
        ASSERT_EQ(cam_focus(global).Get().Real(), 1);
        Enter(out);
        EXPECT_EQ(cam_focus(global).Get().Real(), 0) << room_get_name(out).Text();
    }
    // After the intro the room leaves the hold as it found it.
    event[76] = 1;
    // Both values are tried because a room that wrote a fixed 0 or 1 would still pass one of them.
    // 40 and 50 differ from the 0, 0 that the hold itself writes.
    for (double hold : {0.0, 1.0}) {
        cam_focus(global) = hold;
        focus_x(global) = 40;
        focus_y(global) = 50;
        Enter(rmCity10);
        EXPECT_EQ(cam_focus(global).Get().Real(), hold);
        EXPECT_EQ(focus_x(global).Get().Real(), 40);
        EXPECT_EQ(focus_y(global).Get().Real(), 50);
    }
}

TEST_F(CityRooms, TheSmallRoomBetweenTheBuildingsHoldsOneViewAndItsNeighboursLetGo) {
    StartNamed();
    for (int32_t neighbour : {rmCity17, rmCity19}) {
        SCOPED_TRACE(room_get_name(neighbour).Text());
        // The focus starts at 5, 5 and the hold is off, so the 1, 0 and 64 below must come from
        // rmCity18, also in the second pass, where they would otherwise be left over from the
        // first.
        cam_focus(global) = 0;
        focus_x(global) = 5;
        focus_y(global) = 5;
        Enter(rmCity18);
        EXPECT_EQ(cam_focus(global).Get().Real(), 1);
        EXPECT_EQ(focus_x(global).Get().Real(), 0);
        EXPECT_EQ(focus_y(global).Get().Real(), 64);
        Enter(neighbour);
        EXPECT_EQ(cam_focus(global).Get().Real(), 0);
    }
}

// ---- Characters that come and go with the progress flags -----------------------------------

TEST_F(CityRooms, CharactersComeAndGoWithTheCrestsTheHarderRunsAndTheKnightsDefeat) {
    // An object and the position it was placed at, as PlacedAt looks it up.
    struct Who {
        int32_t object;
        double x, y;
    };
    struct Case {
        const char* name;
        int32_t room;
        // The index into event; value is what the row stores there.
        int32_t flag;
        double value;
        std::vector<Who> present, absent;
    };
    // The same object stands in rmCity01 under two different conditions, at 384, 176 and at 272,
    // 208, so the position has to identify the character; the object alone would mix them up.
    const Who crest_girl{oPurpleGirl, 384, 176}, crest_dog{oEnemyDog, 416, 176},
        hard_girl{oPurpleGirl, 272, 208}, street_girl{oPurpleGirl, 416, 176},
        dog{oEnemyDog, 160, 208}, woman{oCityNPC_3, 32, 368}, foe{oPurpleGirl2, 272, 176},
        stain{oBloodStain, 32, 416};
    // clang-format off
    const Case cases[] = {
        {"three crest fragments", rmCity01, 95, 3, {}, {crest_girl, crest_dog}},
        {"all four", rmCity01, 95, 4, {crest_girl, crest_dog}, {}},
        {"more than four", rmCity01, 95, 5, {crest_girl, crest_dog}, {}},
        {"an ordinary run", rmCity01, 98, 0, {}, {hard_girl}},
        {"a harder run", rmCity01, 98, 1, {hard_girl}, {}},
        {"an ordinary run", rmCity04, 98, 0, {}, {street_girl}},
        {"a harder run", rmCity04, 98, 1, {street_girl}, {}},
        {"an ordinary run", rmCity23, 98, 0, {}, {dog}},
        {"a harder run", rmCity23, 98, 1, {dog}, {}},
        {"a second harder run", rmCity23, 98, 2, {dog}, {}},
        {"before the knight", rmCity07, 77, 0, {woman, foe}, {stain}},
        {"after the knight", rmCity07, 77, 1, {stain}, {woman, foe}},
        {"any other value", rmCity07, 77, 2, {woman, foe, stain}, {}},
    };
    // clang-format on
    StartNamed();
    // The crest flag works as a threshold: 3 keeps the pair away, 4 and 5 both bring it. The
    // knight's flag is matched by exact value: the stain is missing at 0, the woman and the foe
    // are missing at 1, and at 2 all three are there.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + ", " + c.name);
        // Flags outlive a room, so all three are reset before the row sets its own. The reset has
        // to come first, or it would wipe the row's value.
        event[95] = 0;
        event[98] = 0;
        event[77] = 0;
        event[c.flag] = c.value;
        Enter(c.room);
        for (const Who& w : c.present)
            EXPECT_NE(PlacedAt(w.object, w.x, w.y), nullptr) << object_get_name(w.object).Text();
        for (const Who& w : c.absent)
            EXPECT_EQ(PlacedAt(w.object, w.x, w.y), nullptr) << object_get_name(w.object).Text();
    }
}

TEST_F(CityRooms, TheCryingWomanStandsThereOnceBeforeTheKnightAndNotAfter) {
    StartNamed();
    event[77] = 0;
    Enter(rmCity07);
    // Counted by object wherever it stands, so a second woman at another position would show up
    // here, which the lookup by position above cannot notice.
    EXPECT_EQ(Count(oCityNPC_3), 1u);
    event[77] = 1;
    Enter(rmCity07);
    EXPECT_EQ(Count(oCityNPC_3), 0u);
}

// ---- Placed instances ------------------------------------------------------------------------

TEST_F(CityRooms, TheCityWaterSitsTwoPixelsLowerThanPlaced) {
    struct Case {
        int32_t room;
        double placed_y;
    };
    const Case cases[] = {
        {rmCity01, 208}, {rmCity02, 208}, {rmCity03, 448}, {rmCity10, 704}, {rmCity10B, 208},
        {rmCity11, 224}, {rmCity12, 224}, {rmCity13, 224}, {rmCity22, 224}, {rmCity23, 224},
    };
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        Enter(c.room);
        // PlacedAt goes by the position the room was laid out with, not the present one: in
        // rmCity01 the water is found under 208 although its y already reads 210.
        CInstance* water = PlacedAt(oWater, 0, c.placed_y);
        ASSERT_NE(water, nullptr);
        EXPECT_EQ(y(water).Real(), c.placed_y + 2);
        EXPECT_EQ(x(water).Real(), 0);
    }
}

TEST_F(CityRooms, TheFloodedShaftIsWaterFromAboveItsTopToBelowItsFloor) {
    StartNamed();
    Enter(rmCity20);
    ASSERT_EQ(Count(oWater), 1u);
    CInstance* water = h.Instances(oWater)[0];
    EXPECT_EQ(x(water).Real(), 0);
    EXPECT_EQ(y(water).Real(), -32);
    // The scale alone does not tell the covered size, which also depends on the sprite, so the
    // bounding box is checked too.
    EXPECT_EQ(image_xscale(water).Real(), 20);
    EXPECT_EQ(image_yscale(water).Real(), 36);
    // The whole room, 320 by 480, is under water.
    EXPECT_LE(bbox_left(water).Real(), 0);
    // Pixels count from 0, so the last column and row of the room are 319 and 479.
    EXPECT_LE(bbox_top(water).Real(), 0);
    EXPECT_GE(bbox_right(water).Real(), 319);
    EXPECT_GE(bbox_bottom(water).Real(), 479);
}

TEST_F(CityRooms, TheBallGatesHalvesFaceEachOtherAndTheRightOneIsMovedToMeetTheLeft) {
    StartNamed();
    Enter(rmCity15);
    CInstance* left = PlacedAt(CityBallWall, 157, 48);
    CInstance* right = PlacedAt(CityBallWall, 178, 48);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(std::string(dir(left).Get().Text()), "left");
    EXPECT_EQ(x(left).Real(), 157);
    EXPECT_EQ(std::string(dir(right).Get().Text()), "right");
    // Found under its placed x of 178, it stands 17 pixels further right, while the left half
    // keeps its 157.
    EXPECT_EQ(x(right).Real(), 195);
    EXPECT_EQ(y(right).Real(), 48);
}

TEST_F(CityRooms, EnemiesPlacedOnTheHeightsLookForThePlayerOverATallerSpan) {
    StartNamed();
    Enter(rmCity05);
    struct Case {
        double x, y, targety;
    };
    // The two girls expect different values, 128 and 96, so one value shared by the whole room
    // would fail.
    for (const Case c : {Case{496, 32, 128}, Case{368, 48, 96}}) {
        CInstance* girl = PlacedAt(oPurpleGirl, c.x, c.y);
        ASSERT_NE(girl, nullptr);
        EXPECT_EQ(targety(girl).Real(), c.targety);
    }
    Enter(rmCity03C);
    CInstance* girl = PlacedAt(oPurpleGirl, 128, 196);
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(facing(girl).Real(), -1);
}

TEST_F(CityRooms, TheBuildingsFloorsAreWoodenAndEverythingElseStone) {
    struct Case {
        int32_t room;
        size_t wooden;
        double x, y; // one of the wooden blocks
    };
    const Case cases[] = {
        {rmCity06, 8, 272, 400},
        {rmCity07, 16, 176, 432},
        {rmCity08, 8, 624, 176},
        {rmCity09, 4, 192, 176},
        {rmCity14B, 10, 176, 96},
        {rmCity17, 20, 32, 464},
        {rmCity18, 4, 192, 208},
        // The streets have none.
        {rmCity01, 0, 0, 0},
        {rmCity15, 0, 0, 0},
    };
    StartNamed();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        Enter(c.room);
        // A set of ids counts a block once even if more than one of the four lookups returns it.
        std::set<double> wooden;
        bool found = false;
        for (int32_t block : {oSolid, oPlatform, oHalfSlopeL, oHalfSlopeR}) {
            for (CInstance* i : h.Instances(block)) {
                const std::string material = footstep_sfx(i).Get().Text();
                if (material == "wood") {
                    wooden.insert(id(i).Real());
                    // One known position is checked besides the number, so the right count of the
                    // wrong blocks does not pass.
                    found |= x(i).Real() == c.x && y(i).Real() == c.y;
                } else {
                    // There is no third material: a block of these four kinds that is neither wood
                    // nor stone fails.
                    EXPECT_EQ(material, "stone");
                }
            }
        }
        EXPECT_EQ(wooden.size(), c.wooden);
        // In the street rows no block is wooden, so found stays false and their 0, 0 is only a
        // filler.
        EXPECT_EQ(found, c.wooden > 0);
    }
}

TEST_F(CityRooms, TheCellarsJumpPadTakesTheOtherLookCentredForEveryPadDrawnWithIt) {
    StartNamed();
    // Read before the room is entered, so the 16, 16 below is shown to be the entry's doing.
    EXPECT_EQ(XOrigin(sJumpPad2), 0);
    EXPECT_EQ(YOrigin(sJumpPad2), 0);
    Enter(rmCity17);
    CInstance* pad = PlacedAt(oJumpPad, 168, 472);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(sprite_index(pad).Get().Int(), sJumpPad2);
    EXPECT_EQ(XOrigin(sJumpPad2), 16);
    EXPECT_EQ(YOrigin(sJumpPad2), 16);
    // The sprite itself changed: it keeps its new origin in the next room.
    Enter(rmCity18);
    EXPECT_EQ(XOrigin(sJumpPad2), 16);
}

// ---- Exits -------------------------------------------------------------------------------------

TEST_F(CityRooms, TheEmptyRoomHasNoExitsAfterARoomThatHadSome) {
    StartNamed();
    // The room with four exits goes first, so there is something to leave behind. An empty list in
    // rmCity00 then shows that the old exits were dropped.
    Enter(rmCity06);
    EXPECT_EQ(Exits().size(), 4u);
    Enter(rmCity00);
    EXPECT_TRUE(Exits().empty());
    EXPECT_EQ(AreaName(), "City");
}

} // namespace
