// The church's, the courtyard's and the castle's rooms as the game builds them: the order of
// each room's set-up, the banner only on coming in from another area, the warp flags, the
// instances that only the harder runs have, what the placed instances' code sets (facing,
// footsteps, nudges, spike blocks, moving platforms, jump pads, statues, the warp), the
// courtyard between the areas, and the exits that the player leaves by.
#include "RoomCodeGame.h"
#include "support/BuiltinByName.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var area2_name("area2_name"), area3_name("area3_name"), area7_name("area7_name"),
    area8_name("area8_name"), bgm("bgm"), bgmChurch("bgmChurch"), bgmCastle1("bgmCastle1"),
    bgmCastle2("bgmCastle2"), bgmCastle3("bgmCastle3"), bgmCity("bgmCity"), x("x"), y("y"),
    facing("facing"), footstep_sfx("footstep_sfx"), depth("depth"), properties("properties"),
    sprite_index("sprite_index"), freq("freq"), mtime("mtime"), mpause("mpause"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), type("type"), byebye("byebye"),
    proximity("proximity"), still("still"), attribute("attribute"), rm("rm"), xx("xx"), yy("yy");

// The fog objects of kinds 1 to 9.
constexpr int32_t kFogs[] = {oForestFogFX,         oCityFogFXBoss,   oDarknessFogFX,
                             oWaterFogFX,          oForestOverlayFX, oDarkerDarknessFogFX,
                             oChurchDarknessFogFX, oWinterOverlayFX, oGardenOverlayFX};

class ChurchCastleRooms : public RoomCodeGame {
  protected:
    void SetUp() override {
        RoomCodeGame::SetUp();
        WatchScript("setExit", vtl_Script_setExit);
        WatchScript("CreateFog", vtl_Script_CreateFog);
        WatchScript("CreateLighting", vtl_Script_CreateLighting);
        WatchScript("playMusic", vtl_Script_playMusic);
        WatchScript("CreateAreaNameDisplay", vtl_Script_CreateAreaNameDisplay);
        WatchScript("castleRoomCreation", vtl_Script_castleRoomCreation);
        ScriptCalls().clear();
    }

    // Starts the game with area names that tell the areas apart.
    void Begin() {
        Start();
        area2_name(global) = "City";
        area3_name(global) = "Church";
        area7_name(global) = "Gallery";
        area8_name(global) = "Castle";
    }

    // Enters the room and gives the script calls that its own creation code made (the code
    // runs on a scratch instance with id 0), as "name" or "name(argument)".
    std::vector<std::string> SetUpOf(int32_t room) {
        ScriptCalls().clear();
        Enter(room);
        std::vector<std::string> calls;
        for (const ScriptCall& call : ScriptCalls()) {
            if (call.self != 0) continue;
            std::string text = call.script;
            if (call.script == "CreateFog" || call.script == "CreateLighting")
                text += "(" + std::to_string(static_cast<int>(call.args.at(0))) + ")";
            if (call.script == "playMusic") text += "(" + Stream(call.args.at(0)) + ")";
            calls.push_back(text);
        }
        return calls;
    }
    static std::string Stream(double stream) {
        for (const Var* music : {&bgmChurch, &bgmCastle1, &bgmCastle2, &bgmCastle3, &bgmCity})
            if ((*music)(global).Real() == stream) return music->Name();
        return "?";
    }
    std::string AreaName() const { return area_name(global).Get().Text(); }
    size_t Banners() const { return CallsOf("CreateAreaNameDisplay").size(); }

    // The fog objects of one kind that stay (not fading out).
    size_t Staying(int32_t fog) const {
        size_t staying = 0;
        for (CInstance* i : h.Instances(fog)) {
            const Value leaving = byebye(i);
            if (!leaving.IsReal() || leaving.Real() != 1) ++staying;
        }
        return staying;
    }
    // Whether a fog object of kinds 1 to 9 stays.
    bool AnyFogStays() const {
        for (int32_t fog : kFogs)
            if (Staying(fog) > 0) return true;
        return false;
    }
    // The instance of `object` created by the room code at the room's origin.
    bool AtOrigin(int32_t object) const {
        for (CInstance* i : h.Instances(object))
            if (x(i).Real() == 0 && y(i).Real() == 0) return true;
        return false;
    }
    double Lighting() const { return type(h.Instances(oLightingController).at(0)).Real(); }
};

// Each room's own statements in the order it runs them, the music before or after the fog,
// the banner check first, the cloister's and the courtyard's own orders, the castle rooms
// that change the fog and palette after the shared set-up.
TEST_F(ChurchCastleRooms, EachRoomSetsUpInItsOwnOrder) {
    struct Case {
        int32_t room;
        std::vector<std::string> calls;
    };
    const std::string church = "playMusic(bgmChurch)", exit = "setExit";
    const std::string banner = "CreateAreaNameDisplay", dark = "CreateFog(3)",
                      churchDark = "CreateFog(7)", day = "CreateLighting(0)";
    const std::vector<std::string> castle = {"castleRoomCreation", banner, dark, day,
                                             "playMusic(bgmCastle2)"};
    auto then = [](std::vector<std::string> first, std::vector<std::string> more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    };
    // clang-format off
    const Case cases[] = {
        {rmChurch00, {church, dark, day}},
        {rmChurch01, {banner, churchDark, day, church, exit, exit}},
        {rmChurch02, {church, churchDark, day, exit, exit}},
        {rmChurch03, {banner, church, dark, day, exit, exit}},
        {rmChurch04, {church, dark, day, exit, exit, exit, exit}},
        {rmChurch04B, {banner, church, dark, day, exit, exit, exit}},
        {rmChurch04C, {banner, dark, day, church, exit}},
        {rmChurch06, {church, churchDark, day, exit, exit, exit}},
        {rmChurch09B, {church, churchDark, day, exit}},
        {rmChurch10, {"CreateFog(2)", "CreateLighting(1)", exit, exit}},
        {rmChurch11, {"CreateFog(2)", "CreateLighting(1)", exit, exit}},
        {rmChurch12, {church, dark, day, exit, exit, exit}},
        {rmChurch18, {church, churchDark, day, exit, exit}},
        {rmChurch22, {church, dark, day, exit}},
        {rmCourtyard, {"CreateLighting(1)", "playMusic(bgmCastle1)", "CreateFog(10)", exit, exit, exit}},
        {rmCastle00, then(castle, {exit})},
        {rmCastle01, {"castleRoomCreation", banner, dark, day, "playMusic(bgmCastle3)", exit, exit}},
        {rmCastle04, then(castle, {"CreateFog(4)", day, exit, exit})},
        {rmCastle10, then(castle, {"CreateLighting(1)", "CreateFog(0)", exit, exit})},
        {rmCastle12, then(castle, {exit, exit, exit})},
        {rmCastle13, then(castle, {"CreateLighting(1)", "CreateFog(0)", exit, exit})},
        {rmCastle23, then(castle, {"CreateLighting(1)", "CreateFog(0)", exit})},
        {rmCastle26, then(castle, {exit, exit, exit, exit})},
    };
    // clang-format on
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        area_name(global) = "Elsewhere";
        EXPECT_EQ(SetUpOf(c.room), c.calls);
    }
}

// Only the rooms one comes into the church by check the area and show the banner, and only
// when the player comes from another area; the others name the church silently. The castle
// shows its banner from any other area, the courtyard's empty name included.
TEST_F(ChurchCastleRooms, TheBannerShowsOnlyOnComingInFromAnotherArea) {
    struct Case {
        int32_t room;
        const char* before;
        size_t banners;
        const char* after;
    };
    const Case cases[] = {
        {rmChurch01, "City", 1, "Church"},   {rmChurch01, "Church", 0, "Church"},
        {rmChurch03, "City", 1, "Church"},   {rmChurch03, "Church", 0, "Church"},
        {rmChurch04B, "Exile", 1, "Church"}, {rmChurch04B, "Church", 0, "Church"},
        {rmChurch04C, "Exile", 1, "Church"}, {rmChurch04C, "Church", 0, "Church"},
        {rmChurch02, "City", 0, "Church"},   {rmChurch10, "City", 0, "Church"},
        {rmChurch15, "City", 0, "Church"},   {rmChurch20, "Exile", 0, "Church"},
        {rmCastle07, "", 1, "Castle"},       {rmCastle03, "", 1, "Castle"},
        {rmCastle00, "Church", 1, "Castle"}, {rmCastle07, "Castle", 0, "Castle"},
        {rmCourtyard, "Castle", 0, ""},      {rmCourtyard, "Gallery", 0, ""},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + " from '" + c.before + "'");
        area_name(global) = c.before;
        ScriptCalls().clear();
        Enter(c.room);
        EXPECT_EQ(Banners(), c.banners);
        EXPECT_EQ(AreaName(), c.after);
        if (c.banners == 1) {
            EXPECT_EQ(Count(areaname_display_ob), 1u);
        }
    }
}

// Walking through the church: the banner once at its door, the music started once and kept
// through the church and the cloister, which plays none of its own.
TEST_F(ChurchCastleRooms, AWalkThroughTheChurchKeepsOneBannerAndOneMusic) {
    Begin();
    area_name(global) = "City";
    Enter(rmChurch01);
    const double music = bgm(global).Real();
    EXPECT_TRUE(audio_is_playing(main, main, bgmChurch(global)));
    for (int32_t room : {rmChurch02, rmChurch03, rmChurch04, rmChurch10, rmChurch11, rmChurch12,
                         rmChurch13, rmChurch15}) {
        SCOPED_TRACE(room_get_name(room).Text());
        Enter(room);
        EXPECT_EQ(bgm(global).Real(), music) << "the church music goes on";
        EXPECT_EQ(AreaName(), "Church");
    }
    EXPECT_EQ(Banners(), 1u);
    EXPECT_EQ(CallsOf("playMusic").size(), 7u) << "every room but the cloister's two asks";
}

TEST_F(ChurchCastleRooms, TheCloisterKeepsWhateverMusicPlays) {
    Begin();
    for (const Var* before : {&bgmCastle2, &bgmChurch}) {
        SCOPED_TRACE(before->Name());
        Call(vtl_Script_playMusic, main, main, (*before)(global));
        const double music = bgm(global).Real();
        for (int32_t room : {rmChurch10, rmChurch11}) {
            Enter(room);
            EXPECT_EQ(bgm(global).Real(), music);
            EXPECT_TRUE(audio_is_playing(main, main, (*before)(global)));
        }
    }
}

// The cloister's particles and parallax, the courtyard's, the pool's and the open-air castle
// rooms' all stand at the room's origin, whatever the room's size; the fog and palette are
// those each room ends with.
TEST_F(ChurchCastleRooms, AmbienceStandsAtTheOriginUnderTheRoomsFogAndPalette) {
    struct Case {
        int32_t room;
        std::vector<int32_t> objects;
        int32_t fog; // the one fog object that stays, or -1 for none
        double lighting;
    };
    const Case cases[] = {
        {rmChurch10, {stage3_particle_boss, parallax_ob2}, oCityFogFXBoss, 1},
        {rmChurch11, {stage3_particle_boss, parallax_ob2}, oCityFogFXBoss, 1},
        {rmCourtyard, {stage3_particle_boss, oCourtyardFogFxBoss, parallax_ob5}, -1, 1},
        {rmCastle04, {oCourtyardFogFxBoss, stage4_particle_boss, parallax_ob3}, oWaterFogFX, 0},
        {rmCastle10, {oCourtyardFogFxBoss, parallax_ob5}, -1, 1},
        {rmCastle13, {oCourtyardFogFxBoss, parallax_ob5}, -1, 1},
        {rmCastle23, {oCourtyardFogFxBoss, parallax_ob5}, -1, 1},
        {rmChurch18, {}, oChurchDarknessFogFX, 0},
        {rmChurch19, {}, oDarknessFogFX, 0},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        Enter(rmCastle05); // the castle's darkness fog first
        Enter(c.room);
        for (int32_t object : c.objects)
            EXPECT_TRUE(AtOrigin(object)) << object_get_name(object).Text();
        for (int32_t fog : kFogs)
            EXPECT_EQ(Staying(fog), fog == c.fog ? 1u : 0u) << object_get_name(fog).Text();
        EXPECT_EQ(Lighting(), c.lighting);
    }
}

// The pool of the castle's flooded room: one water made by the room code at (0, -32) and
// stretched over the whole room.
TEST_F(ChurchCastleRooms, TheFloodedCastleRoomIsOnePoolOverTheWholeRoom) {
    Begin();
    Enter(rmCastle04);
    const std::vector<CInstance*> pools = h.Instances(oWater);
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_EQ(x(pools[0]).Real(), 0);
    EXPECT_EQ(y(pools[0]).Real(), -32);
    EXPECT_EQ(image_xscale(pools[0]).Real(), 40);
    EXPECT_EQ(image_yscale(pools[0]).Real(), 36);
    EXPECT_TRUE(audio_is_playing(main, main, bgmCastle2(global)));
}

// The courtyard: between two areas, named after none; the castle music starts there, and
// the castle's banner shows on going on into the castle by either way.
TEST_F(ChurchCastleRooms, TheCourtyardBelongsToNoAreaAndLeadsIntoTheCastleWithItsBanner) {
    Begin();
    area_name(global) = "Gallery";
    Enter(rmCourtyard);
    EXPECT_EQ(AreaName(), "");
    EXPECT_EQ(Banners(), 0u);
    EXPECT_TRUE(audio_is_playing(main, main, bgmCastle1(global)));
    EXPECT_FALSE(AnyFogStays());
    for (int32_t way_in : {rmCastle07, rmCastle03}) {
        SCOPED_TRACE(room_get_name(way_in).Text());
        ScriptCalls().clear();
        Enter(way_in);
        EXPECT_EQ(Banners(), 1u);
        EXPECT_EQ(AreaName(), "Castle");
        EXPECT_TRUE(audio_is_playing(main, main, bgmCastle2(global)));
        Enter(rmCourtyard);
        EXPECT_EQ(AreaName(), "");
    }
}

// The save points' rooms open their area to the prayer warp on every entry; the castle's
// sets its flag after the exits, so it is there from the room's first step.
TEST_F(ChurchCastleRooms, TheSavePointRoomsOpenTheirAreaToTheWarp) {
    struct Case {
        int32_t room, flag, neighbour;
    };
    const Case cases[] = {{rmChurch03, 182, rmChurch02}, {rmCastle12, 187, rmCastle09}};
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        EXPECT_EQ(event[c.flag].Real(), 0) << "a new game";
        Enter(c.neighbour);
        EXPECT_EQ(event[c.flag].Real(), 0);
        Enter(c.room);
        EXPECT_EQ(event[c.flag].Real(), 1);
        Enter(c.neighbour);
        EXPECT_EQ(event[c.flag].Real(), 1) << "never cleared on leaving";
        event[c.flag] = 0;
        Enter(c.room);
        EXPECT_EQ(event[c.flag].Real(), 1) << "set again on every entry";
    }
}

// The instances that only the harder runs have: gone before the room's first step in an
// ordinary run, there once flag 98 is raised, facing as their code says either way.
TEST_F(ChurchCastleRooms, SomeFoesComeOnlyInTheHarderRuns) {
    struct Case {
        int32_t room, object;
        double at_x, at_y, facing; // NAN: the code leaves the facing alone
    };
    const Case cases[] = {
        {rmChurch07, oShadowAssassin, 256, 184, -1},
        {rmChurch10, oCurseSkull, 384, 160, NAN},
        {rmChurch10, oCurseSkull, 448, 144, NAN},
        {rmChurch11, oCurseSkull, 352, 80, NAN},
        {rmChurch11, oCurseSkull, 240, 80, NAN},
        {rmCastle06B, oPurpleGirl, 112, 240, -1},
        {rmCastle08B, oPurpleGirl2, 272, 208, NAN},
        {rmCastle15, oMiniRuzoz, 336, 176, NAN},
        {rmCastle15, oMiniRuzoz, 368, 176, NAN},
        {rmCastle22, oSkeletonEnemyGuard, 112, 144, 1},
        {rmCastle29, oShadowAssassin, 288, 104, -1},
        {rmCastle36, oSkeletonEnemyPatrol, 400, 208, NAN},
        {rmCastle36, oSkeletonEnemyPatrol, 608, 208, NAN},
    };
    Begin();
    for (double runs : {0.0, 1.0, 2.0}) {
        event[98] = runs;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + " " +
                         object_get_name(c.object).Text() + " at " + std::to_string(c.at_x) +
                         " with flag 98 at " + std::to_string(runs));
            Enter(c.room);
            CInstance* foe = PlacedAt(c.object, c.at_x, c.at_y);
            if (runs == 0) {
                EXPECT_EQ(foe, nullptr);
                continue;
            }
            ASSERT_NE(foe, nullptr);
            if (!std::isnan(c.facing)) {
                EXPECT_EQ(facing(foe).Real(), c.facing);
            }
        }
    }
}

// The placed foes and statues that start facing a given way.
TEST_F(ChurchCastleRooms, PlacedFoesFaceTheWayTheirCodeSays) {
    struct Case {
        int32_t room, object;
        double at_x, at_y, facing;
    };
    const Case cases[] = {
        {rmChurch13, oPurpleGirl, 192, 128, -1},
        {rmChurch18, oPurpleGirl, 216, 224, -1},
        {rmChurch20, oEnemyDog, 176, 400, 1},
        {rmCastle03, oSlugSpider, 96, 272, 1},
        {rmCastle05, oSlugSpider, 288, 128, -1},
        {rmCastle05, oSlugSpider, 368, 128, -1},
        {rmCastle06, oSlugSpider, 480, 112, -1},
        {rmCastle08, oSlugSpider, 496, 144, -1},
        {rmCastle14, oYellowMage, 384, 144, -1},
        {rmCastle14, oPurpleGirl, 112, 160, -1},
        {rmCastle15, oPurpleGirl, 416, 176, -1},
        {rmCastle17, oSlugSpider, 432, 192, -1},
        {rmCastle17, oSlugSpider, 560, 192, -1},
        {rmCastle17, oSlugSpider, 704, 192, -1},
        {rmCastle19, oSkeletonEnemyGuard, 384, 96, 1},
        {rmCastle19, oCastleMaidenStatue, 304, 160, -1},
        {rmCastle20, oSkeletonEnemySniper, 240, 176, 1},
        {rmCastle20, oSkeletonEnemySniper, 336, 160, 1},
        {rmCastle22, oPurpleGirl2, 112, 816, 1},
        {rmCastle22, oPurpleGirl, 128, 512, -1},
        {rmCastle22, oCastleMaidenStatue, 272, 80, -1},
        {rmCastle24, oCastleMaidenStatue, 608, 144, -1},
        {rmCastle27, oSkeletonEnemyGuard, 96, 128, 1},
        {rmCastle27, oSlugSpider, 192, 208, -1},
        {rmCastle30, oSlugSpider, 112, 208, -1},
        {rmCastle30, oCastleMaidenStatue, 464, 96, -1},
        {rmCastle32, oCastleMaidenStatue, 240, 48, -1},
        {rmCastle35, oSlugSpider, 432, 80, -1},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + " " +
                     object_get_name(c.object).Text() + " at " + std::to_string(c.at_x));
        Enter(c.room);
        CInstance* foe = PlacedAt(c.object, c.at_x, c.at_y);
        ASSERT_NE(foe, nullptr);
        EXPECT_EQ(facing(foe).Real(), c.facing);
    }
}

// The footstep material of the blocks the code names: the upper church is of wood but for
// the middle block of the cats' room and a lower block of room 09, which are grass.
TEST_F(ChurchCastleRooms, TheUpperChurchSoundsOfWoodWithTwoGrassBlocks) {
    struct Case {
        int32_t room, object;
        double at_x, at_y;
        const char* material;
    };
    const Case cases[] = {
        {rmChurch09, oSolid, 0, 208, "grass"},       {rmChurch17, oSolid, 0, 192, "wood"},
        {rmChurch17, oSolid, 96, 192, "grass"},      {rmChurch17, oSolid, 224, 192, "wood"},
        {rmChurch12, oHalfSlopeL, 144, 448, "wood"}, {rmChurch12, oSolid, 208, 192, "wood"},
        {rmChurch13, oHalfSlopeR, 464, 192, "wood"}, {rmChurch14, oPlatform, 96, 208, "wood"},
        {rmChurch15, oPlatform, 144, 328, "wood"},   {rmChurch15, oSolid, 144, 192, "wood"},
        {rmChurch16, oSolid, 0, 192, "wood"},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + " at " + std::to_string(c.at_x) +
                     ", " + std::to_string(c.at_y));
        Enter(c.room);
        CInstance* block = PlacedAt(c.object, c.at_x, c.at_y);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::string(footstep_sfx(block).Get().Text()), c.material);
    }
}

// Waters and waterfalls moved after their create event, and the waterfalls brought in front.
TEST_F(ChurchCastleRooms, WatersSitLowerAndWaterfallsInFront) {
    struct Case {
        int32_t room, object;
        double at_x, at_y, now_y, depth; // NAN: the object's own depth
    };
    const Case cases[] = {
        {rmChurch10, oWater, 368, 216, 219, NAN},    {rmChurch10, oWaterfall, 526, 191, 191, -2},
        {rmCastle03, oWaterfall, 134, 358, 359, -2}, {rmCastle05, oWater, 0, 144, 148, NAN},
        {rmCastle06, oWater, 0, 128, 132, NAN},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + " " +
                     object_get_name(c.object).Text());
        Enter(c.room);
        CInstance* placed = PlacedAt(c.object, c.at_x, c.at_y);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(x(placed).Real(), c.at_x);
        EXPECT_EQ(y(placed).Real(), c.now_y);
        if (!std::isnan(c.depth)) {
            EXPECT_EQ(depth(placed).Real(), c.depth);
        }
    }
}

// The crusher hall's spike blocks: three start downward, two upward.
TEST_F(ChurchCastleRooms, TheSpikeBlocksStartUpOrDown) {
    struct Case {
        double at_x, at_y;
        const char* direction;
    };
    const Case cases[] = {
        {144, 96, "down"}, {272, 48, "down"}, {320, 64, "down"}, {272, 224, "up"}, {320, 208, "up"},
    };
    Begin();
    Enter(rmChurch07);
    EXPECT_EQ(Count(oChurchSpikePlat), 5u) << "one block at each place";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at_x) + ", " + std::to_string(c.at_y));
        CInstance* block = PlacedAt(oChurchSpikePlat, c.at_x, c.at_y);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::string(properties(block).Get().Text()), c.direction);
    }
}

// The castle's moving platforms: its own sprite, one pixel every 4 steps, 180 steps of rest;
// those rising from below travel 228 steps, the one sinking from above 196.
TEST_F(ChurchCastleRooms, TheCastlesMovingPlatformsRiseOrSink) {
    struct Case {
        int32_t room;
        double at_x, at_y;
        const char* direction;
        double travel;
    };
    const Case cases[] = {
        {rmCastle14, 32, 128, "up", 228},
        {rmCastle29, 208, 160, "up", 228},
        {rmCastle29, 272, 128, "down", 196},
        {rmCastle29, 336, 160, "up", 228},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + " at " + std::to_string(c.at_x));
        Enter(c.room);
        CInstance* platform = PlacedAt(oHMovingPlat, c.at_x, c.at_y);
        ASSERT_NE(platform, nullptr);
        EXPECT_EQ(sprite_index(platform).Real(), sCastleMovingPlat);
        EXPECT_EQ(std::string(properties(platform).Get().Text()), c.direction);
        EXPECT_EQ(freq(platform).Real(), 4);
        EXPECT_EQ(mtime(platform).Real(), c.travel);
        EXPECT_EQ(mpause(platform).Real(), 180);
    }
}

// The wide jump pads: their sprite's origin moved to its middle, for every pad that shows it.
TEST_F(ChurchCastleRooms, TheWideJumpPadsTakeTheirSpriteByItsMiddle) {
    struct Case {
        int32_t room;
        double at_x, at_y;
    };
    const Case cases[] = {{rmCastle06B, 264, 200}, {rmCastle14, 576, 72}, {rmCastle18, 256, 216}};
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        Enter(c.room);
        CInstance* pad = PlacedAt(oJumpPad, c.at_x, c.at_y);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(sprite_index(pad).Real(), sJumpPad2);
        RValue offset_x = CallBuiltinByName("sprite_get_xoffset", {RValue_Real(sJumpPad2)});
        RValue offset_y = CallBuiltinByName("sprite_get_yoffset", {RValue_Real(sJumpPad2)});
        EXPECT_EQ(offset_x.val, 16);
        EXPECT_EQ(offset_y.val, 16);
    }
}

// The statues that light up only when the player comes near, the bakers that stay put (one
// of them green), and the hidden warp's destination.
TEST_F(ChurchCastleRooms, StatuesBakersAndTheWarpTakeTheirSettings) {
    Begin();
    struct Statue {
        int32_t room;
        double at_x, at_y;
    };
    for (const Statue& s :
         {Statue{rmCastle22, 176, 80}, Statue{rmCastle22, 272, 80}, Statue{rmCastle24, 32, 80},
          Statue{rmCastle24, 112, 80}, Statue{rmCastle24, 192, 112}}) {
        SCOPED_TRACE(std::string(room_get_name(s.room).Text()) + " at " + std::to_string(s.at_x));
        Enter(s.room);
        CInstance* statue = PlacedAt(oCastleMaidenStatue, s.at_x, s.at_y);
        ASSERT_NE(statue, nullptr);
        EXPECT_EQ(proximity(statue).Real(), 1);
    }
    Enter(rmCastle24);
    CInstance* baker = PlacedAt(oBakman, 400, 224);
    ASSERT_NE(baker, nullptr);
    EXPECT_EQ(still(baker).Real(), 1);
    EXPECT_NE(std::string(attribute(baker).Get().Text()), "green");
    Enter(rmCastle35);
    baker = PlacedAt(oBakman, 400, 96);
    ASSERT_NE(baker, nullptr);
    EXPECT_EQ(still(baker).Real(), 1);
    EXPECT_EQ(std::string(attribute(baker).Get().Text()), "green");

    Enter(rmChurch15);
    CInstance* warp = PlacedAt(oHeavenlyWarpToDev, 288, 144);
    ASSERT_NE(warp, nullptr);
    EXPECT_EQ(rm(warp).Real(), rmDev01);
    EXPECT_EQ(xx(warp).Real(), 64);
    EXPECT_EQ(yy(warp).Real(), 176);
}

// Leaving by a room's edge: two exits of one side told apart by the zone the player leaves
// from, the one-way ways (out of the castle's first room into the church's shaft, down from
// rmCastle18), and the zone without an exit on that side, which holds the player.
TEST_F(ChurchCastleRooms, ThePlayerLeavesByTheExitOfTheZoneItStandsIn) {
    // clang-format off
    const Crossing cases[] = {
        {"the upper left exit", rmCastle25, 0, 100, rmCastle11B, 312, 100},
        {"the lower left exit", rmCastle25, 0, 580, rmCastle36, 952, 100},
        {"the upper right exit", rmChurch12, 319, 100, rmChurch13, 8, 100},
        {"the lower right exit", rmChurch12, 319, 340, rmChurch14, 8, 100},
        {"the lower left exit", rmChurch12, 0, 340, rmChurch11, 632, 100},
        {"no left exit up here", rmChurch12, 0, 100, rmChurch12, 1, 100},
        {"down the shaft", rmCastle18, 100, 496, rmCastle18B, 100, 18},
        {"on down into the save room", rmCastle18B, 100, 496, rmCastle12, 100, 18},
        {"out of the castle's first room", rmCastle00, 0, 100, rmChurch04B, 312, 1540},
        {"out of the shaft to the exile", rmChurch04B, 0, 1540, rmExile01, 632, 100},
        {"the courtyard down into the castle", rmCourtyard, 700, 256, rmCastle03, 60, 18},
    };
    // clang-format on
    Begin();
    for (const Crossing& c : cases)
        ExpectCrossing(c);
}

} // namespace
