// The forest's rooms 00 to 11 entered whole with the controller running: the set-up each
// room makes and in which order, the banner of the save point's room and its warp flag, the
// camera held in the two clearings, the instances that only the harder runs keep, the signs'
// texts, the nudged instances, and the exits taken by a player.
#include "RoomCodeGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Enters rooms one after another in a running game and reads what each one leaves behind: logged
// script calls, event flags, globals and instances. The fixture watches five set-up scripts, and
// Calls turns their log into a line of words, so a single string comparison checks both what was
// called and in which order. Globals and event flags carry over from room to room within a test,
// so the order of visits matters. A test that needs a certain flag or area name therefore sets it
// just before Enter.
const Var x("x"), y("y"), id("id"), area1_name("area1_name"), area2_name("area2_name"),
    cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"), sys_xview("sys_xview"),
    sys_yview("sys_yview"), sys_ingame("sys_ingame"), footstep_sfx("footstep_sfx"),
    facing("facing"), step("step"), style("style"), myframe("myframe"), myframe2("myframe2"),
    mytxt("mytxt"), mytxt2("mytxt2"), byebye("byebye"), bgm("bgm"), bgmForest("bgmForest"),
    input_mode("input_mode"), cutscene("cutscene"), alpha("alpha"), bind("bind"),
    bind_left("bind_left"), bind_right("bind_right"), bind_up("bind_up"), bind_down("bind_down");

// Every room of this stretch of the forest.
const int32_t kRooms[] = {
    rmForest00,      rmForest01,  rmForest01B, rmForest02,  rmForest02B, rmForest02C,
    rmForest02C_OLD, rmForest03,  rmForest04,  rmForest05B, rmForest05,  rmForest06,
    rmForest07,      rmForest08,  rmForest09,  rmForest09B, rmForest10,  rmForest10B,
    rmForest10C,     rmForest10D, rmForest11,  rmForest11B,
};

// A fog object told to fade out and remove itself (a fresh one may not have the flag yet).
bool Leaving(CInstance* fog) {
    // The type test comes first, so the comparison with 1 is only made on a number. An unset flag
    // counts as not leaving.
    const Value flag = byebye(fog);
    return flag.IsReal() && flag == 1;
}

// A number comes out in parentheses, 1 as "(1.000000)", so a variable that holds no text fails a
// comparison with a readable value and cannot match a plain word.
std::string Text(const Value& value) {
    return value.IsString() ? std::string(value.Text()) : "(" + std::to_string(value.Real()) + ")";
}

class ForestRooms : public RoomCodeGame {
  protected:
    void SetUp() override {
        RoomCodeGame::SetUp();
        // The log is emptied before the watches are placed, so a test starts with no calls from
        // elsewhere in it.
        ScriptCalls().clear();
        // Calls turns any watched name it does not list into "exit". A further watch added here
        // needs its own word there, or it will be counted as an exit.
        WatchScript("CreateAreaNameDisplay", vtl_Script_CreateAreaNameDisplay);
        WatchScript("CreateFog", vtl_Script_CreateFog);
        WatchScript("CreateLighting", vtl_Script_CreateLighting);
        WatchScript("playMusic", vtl_Script_playMusic);
        WatchScript("setExit", vtl_Script_setExit);
    }

    // The watched calls made since the last look, as words: "banner", "fog5", "light0",
    // "music", "exit".
    std::string Calls() {
        std::string words;
        for (const ScriptCall& call : ScriptCalls()) {
            std::string word = call.script == "CreateAreaNameDisplay" ? "banner"
                               : call.script == "CreateFog"           ? "fog"
                               : call.script == "CreateLighting"      ? "light"
                               : call.script == "playMusic"           ? "music"
                                                                      : "exit";
            // Only these two words carry their first argument, cut to a whole number: CreateFog
            // with 5 followed by playMusic reads "fog5 music". A call logged without arguments
            // throws at this point.
            if (word == "fog" || word == "light")
                word += std::to_string(static_cast<int>(call.args.at(0)));
            words += (words.empty() ? "" : " ") + word;
        }
        // Emptying the log makes the next look start from here, so the words of one room never run
        // into those of the next.
        ScriptCalls().clear();
        return words;
    }

    // The expected text comes from the game's own lookup script, so the sign tests check which key
    // is used and do not depend on the wording.
    std::string Sentence(const char* key) {
        return Text(Call(vtl_Script_stringGet, main, main, key));
    }
};

TEST_F(ForestRooms, EachRoomSetsUpFogLightingMusicAndExitsInItsOwnOrder) {
    struct Case {
        int32_t room;
        const char* calls;
    };
    // The row of rmForest05 has no "banner" because the rooms entered before it have already set
    // the area name to the forest's. Moving that row to the front could change its result.
    const Case cases[] = {
        {rmForest00, "music exit"},
        {rmForest01, "fog5 light0 music exit exit"},
        {rmForest01B, "fog5 light0 music exit"},
        {rmForest02, "music fog5 exit exit exit"},
        {rmForest02B, "music fog5 exit"},
        {rmForest02C, "music fog5 exit exit"},
        {rmForest02C_OLD, "music fog5 exit exit"},
        {rmForest03, "music fog5 exit exit"},
        {rmForest04, "music fog5 exit exit"},
        {rmForest05B, "fog5 music exit exit"},
        {rmForest05, "fog5 light0 music exit exit"},
        {rmForest06, "music fog5 exit exit"},
        {rmForest07, "music fog5 exit exit"},
        {rmForest08, "music fog5 exit exit"},
        {rmForest09, "music fog5 exit exit exit"},
        {rmForest09B, "music fog5 exit"},
        {rmForest10, "fog1 music exit exit exit exit"},
        {rmForest10B, "fog5 music exit"},
        {rmForest10C, "fog5 music exit exit"},
        {rmForest10D, "fog5 music exit"},
        {rmForest11, "fog5 music exit exit"},
        {rmForest11B, "fog5 light0 music exit exit"},
    };
    Start();
    // The result is dropped on purpose: this throws away whatever Start logged, so the first row
    // sees only the calls of rmForest00.
    Calls();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        Enter(c.room);
        EXPECT_EQ(Calls(), c.calls);
        // Every exit the room registers is one row of the exit table.
        const std::string calls = c.calls;
        // Of the words Calls can produce only "exit" contains an x, so counting that letter counts
        // the exits: "music fog5 exit exit" gives 2. A new word with an x in it would break this.
        EXPECT_EQ(Exits().size(), static_cast<size_t>(std::count(calls.begin(), calls.end(), 'x')));
    }
}

TEST_F(ForestRooms, EveryRoomMakesItsParticlesAndParallaxLayerAtTheRoomsCorner) {
    Start();
    for (int32_t room : kRooms) {
        SCOPED_TRACE(room_get_name(room).Text());
        Enter(room);
        const std::vector<CInstance*> particles = h.Instances(stage1_particle_boss);
        // Exactly one, although the rooms are entered in a row, so particles of an earlier room
        // must not pile up. It has to stop the test on failure, as the next lines index the list.
        ASSERT_EQ(particles.size(), 1u);
        EXPECT_EQ(x(particles[0]).Real(), 0);
        EXPECT_EQ(y(particles[0]).Real(), 0);
        // The shaft has no parallax layer.
        const std::vector<CInstance*> layers = h.Instances(parallax_ob);
        // For rmForest10 the list must be empty, and the loop below then checks nothing.
        ASSERT_EQ(layers.size(), room == rmForest10 ? 0u : 1u);
        for (CInstance* layer : layers) {
            EXPECT_EQ(x(layer).Real(), 0);
            EXPECT_EQ(y(layer).Real(), 0);
        }
    }
}

TEST_F(ForestRooms, TheLowerRoomsMakeTheOverlayBetweenTheParticlesAndTheLayer) {
    Start();
    for (int32_t room : {rmForest10B, rmForest10C, rmForest10D, rmForest11}) {
        SCOPED_TRACE(room_get_name(room).Text());
        Enter(room);
        ASSERT_EQ(Count(oForestOverlayFX), 1u);
        // Ids grow as instances are created, so comparing them shows the order of creation. An
        // overlay kept from the room before would have a lower id than this room's particles and
        // fail the first comparison.
        const double particles = id(h.Instances(stage1_particle_boss).at(0)).Real();
        const double overlay = id(h.Instances(oForestOverlayFX)[0]).Real();
        const double layer = id(h.Instances(parallax_ob).at(0)).Real();
        EXPECT_LT(particles, overlay);
        EXPECT_LT(overlay, layer);
    }
}

TEST_F(ForestRooms, OnlyTheSavePointsRoomShowsTheBannerAndItMarksTheForestAsAWarpDestination) {
    Start();
    // Two different fixed names make a change from one to the other visible, whatever names the
    // game had loaded.
    area1_name(global) = "Forest";
    area2_name(global) = "City";
    // Every other room names the forest quietly, wherever the player comes from.
    for (int32_t room : kRooms) {
        // Entering this room sets event[180], which would make the check for 0 fail in each room
        // after it.
        if (room == rmForest05) continue;
        SCOPED_TRACE(room_get_name(room).Text());
        // Set again on every pass, because the room entered before has just changed it to
        // "Forest".
        area_name(global) = "City";
        Enter(room);
        EXPECT_EQ(Text(area_name(global)), "Forest");
        // Nothing clears the log in this loop, so the check covers every room entered so far and
        // not just the latest.
        EXPECT_TRUE(CallsOf("CreateAreaNameDisplay").empty());
        EXPECT_EQ(event[180].Real(), 0);
    }
    struct Visit {
        const char* from;
        bool banner;
        double flag_before;
    };
    // A warp from the city, then walking in from each neighbour; the flag is set whatever
    // it was.
    const Visit visits[] = {{"City", true, 0}, {"Forest", false, 0}, {"Forest", false, 1}};
    for (const Visit& visit : visits) {
        SCOPED_TRACE(visit.from);
        // Without this the banner of the first visit would be counted again in the two that
        // follow.
        ScriptCalls().clear();
        area_name(global) = visit.from;
        // Starting once from 1 shows that a further visit leaves the flag set and does not toggle
        // it.
        event[180] = visit.flag_before;
        Enter(rmForest05);
        EXPECT_EQ(CallsOf("CreateAreaNameDisplay").size(), visit.banner ? 1u : 0u);
        EXPECT_EQ(Text(area_name(global)), "Forest");
        EXPECT_EQ(event[180].Real(), 1);
    }
    // The banner came before the name changed and shows the forest's name from its own draw.
    EXPECT_EQ(Count(areaname_display_ob), 1u);
}

TEST_F(ForestRooms, TheTwoClearingsHoldTheCameraAndTheirNeighboursReleaseIt) {
    struct Case {
        int32_t room;
        double focus;
    };
    // Through the first clearing both ways, then into the high room and back out.
    const Case walk[] = {
        {rmForest02, 0}, {rmForest02C, 1}, {rmForest03, 0}, {rmForest02C, 1}, {rmForest02, 0},
        {rmForest11, 0}, {rmForest11B, 1}, {rmForest11, 0}, {rmForest11B, 1}, {rmForest02C_OLD, 1},
    };
    Start();
    sys_ingame(global) = 1;
    for (const Case& c : walk) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        // 100 is neither 0 nor 64, so the checks below pass only if the room itself writes both
        // values, not if they are left over from the clearing before.
        focus_x(global) = 100;
        focus_y(global) = 100;
        Enter(c.room);
        // The walk makes this go both ways: from rmForest02C to rmForest03 it must fall from 1 to
        // 0, so a neighbour that merely left it alone would fail.
        EXPECT_EQ(cam_focus(global).Real(), c.focus);
        if (c.focus == 1) {
            EXPECT_EQ(focus_x(global).Real(), 0);
            EXPECT_EQ(focus_y(global).Real(), 64);
            // The view stands on the held point from the first frame.
            EXPECT_EQ(sys_xview(global).Real(), 0);
            EXPECT_EQ(sys_yview(global).Real(), 64);
        }
    }
}

TEST_F(ForestRooms, SomeEnemiesAreThereOnlyInTheHarderRuns) {
    struct Placed {
        int32_t room, object, at_x, at_y;
    };
    const Placed gated[] = {
        {rmForest02, oBakgirl, 304, 96},  {rmForest02, oBakgirl, 560, 112},
        {rmForest02, oMonkey, 384, 160},  {rmForest02, oMonkey, 512, 112},
        {rmForest02, oImp, 528, 208},     {rmForest06, oMonkey, 224, 208},
        {rmForest07, oBakgirl, 256, 176}, {rmForest07, oBakgirl, 240, 192},
    };
    Start();
    for (double runs : {0.0, 1.0, 2.0}) {
        // Set before Enter, since the placed instances decide during the room's set-up whether
        // they stay.
        event[98] = runs;
        for (const Placed& p : gated) {
            SCOPED_TRACE(std::string(room_get_name(p.room).Text()) + " " +
                         object_get_name(p.object).Text() + " after " + std::to_string(runs));
            // The room is entered afresh for each row, so rmForest02 is entered five times for
            // each value of event[98].
            Enter(p.room);
            CInstance* enemy = PlacedAt(p.object, p.at_x, p.at_y);
            // Checks both directions: at 0 the enemy must be missing, at 1 and at 2 it must be
            // there.
            EXPECT_EQ(enemy != nullptr, runs >= 1);
            // The monkey of rmForest06 turns left before its gate.
            if (enemy != nullptr && p.room == rmForest06) {
                EXPECT_EQ(facing(enemy).Real(), -1);
            }
        }
    }
}

TEST_F(ForestRooms, PlacedEnemiesFaceAndTimeAsTheirRoomsSay) {
    Start();
    // Both monkeys of rmForest03 and the miniboss face right from their first step on.
    Enter(rmForest03);
    h.Step(1);
    for (int at_x : {240, 512}) {
        // The two monkeys stand at different heights: x 240 goes with y 176, x 512 with y 192.
        CInstance* monkey = PlacedAt(oMonkey, at_x, at_x == 240 ? 176 : 192);
        ASSERT_NE(monkey, nullptr);
        EXPECT_EQ(facing(monkey).Real(), 1);
    }
    Enter(rmForest10B);
    h.Step(1);
    CInstance* miniboss = PlacedAt(oBossMonkey, 336, 208);
    ASSERT_NE(miniboss, nullptr);
    EXPECT_EQ(facing(miniboss).Real(), 1);
    // After one step the late imp has counted up from -200, an imp without code from 0.
    Enter(rmForest11);
    h.Step(1);
    CInstance* late = PlacedAt(oImp, 288, 208);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(step(late).Real(), -199);
    // The imp compared below is one of those kept only in the harder runs. With event[98] at 0 the
    // lookup would find nothing.
    event[98] = 1;
    Enter(rmForest02);
    h.Step(1);
    CInstance* usual = PlacedAt(oImp, 528, 208);
    ASSERT_NE(usual, nullptr);
    EXPECT_EQ(step(usual).Real(), 1);
}

TEST_F(ForestRooms, CodedBlocksAreGrassAndCodedPlatformsWoodTheRestStone) {
    Start();
    // Counts the blocks with code that were really met. Without the total at the end, the test
    // would also pass if no placed block had any code.
    size_t coded = 0;
    for (int32_t room : kRooms) {
        SCOPED_TRACE(room_get_name(room).Text());
        Enter(room);
        for (const qfpack::RoomInstance& placed : game.rooms[static_cast<size_t>(room)].instances) {
            // Compares the object itself, so instances of objects derived from these two are left
            // out of the check and of the total.
            if (placed.object != oSolid && placed.object != oPlatform) continue;
            // By id: the ground laid under a block may start at the block's own place.
            CInstance* block = h.Find(placed.id);
            ASSERT_NE(block, nullptr) << placed.x << ", " << placed.y;
            // A negative creationCode marks an instance without code, which must keep "stone".
            // With code, the material depends on the object alone.
            const char* material = placed.creationCode < 0   ? "stone"
                                   : placed.object == oSolid ? "grass"
                                                             : "wood";
            coded += placed.creationCode >= 0;
            EXPECT_EQ(Text(footstep_sfx(block)), material) << placed.x << ", " << placed.y;
        }
    }
    // 62 solids and 16 platforms carry code in these rooms.
    EXPECT_EQ(coded, 78u);
}

TEST_F(ForestRooms, NudgedInstancesStandWhereTheirCodeMovedThem) {
    struct Case {
        int32_t room, object, at_x, at_y;
        double then_x, then_y;
    };
    // Each row gives the place in the room's layout, then the place after the code has run. The
    // first light beam moves by (-24, -16). The pillars drop by 48, 56 and 64, so 192, 208 and 224
    // become 240, 264 and 288.
    const Case cases[] = {
        {rmForest01, lightbeams_fx3, 16, -16, -8, -32},
        {rmForest01, lightbeams_fx3, -16, 16, -32, 0},
        {rmForest01B, oWater, 0, 192, 0, 194},
        // The bridge's pillars wait below the floor of a room 240 pixels high.
        {rmForest05B, ArabellaBridge1, 240, 192, 240, 240},
        {rmForest05B, ArabellaBridge1, 288, 208, 288, 264},
        {rmForest05B, ArabellaBridge1, 336, 224, 336, 288},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(room_get_name(c.room).Text()) + " " +
                     object_get_name(c.object).Text() + " " + std::to_string(c.at_x));
        Enter(c.room);
        // The lookup goes by the place in the room's layout, not by where the instance stands now,
        // so it still finds one that its code has moved.
        CInstance* placed = PlacedAt(c.object, c.at_x, c.at_y);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(x(placed).Real(), c.then_x);
        EXPECT_EQ(y(placed).Real(), c.then_y);
    }
    // The bridge is three pillars, each with its code.
    Enter(rmForest05B);
    // Ties the three rows above to the whole bridge: a fourth pillar would have no row and would
    // fail here.
    EXPECT_EQ(Count(ArabellaBridge1), 3u);
}

TEST_F(ForestRooms, TutorialSignsCarryTheirIconsAndLocalisedLines) {
    struct Sign {
        int32_t room, at_x, at_y, frame;
        const char* key;
    };
    const Sign signs[] = {
        {rmForest01, 112, 192, 0, "sys_tut01"}, {rmForest01, 432, 176, 1, "sys_tut02"},
        {rmForest02, 336, 112, 2, "sys_tut03"}, {rmForest02, 112, 192, 8, "sys_tut20"},
        {rmForest03, 128, 208, 5, "sys_tut05"}, {rmForest04, 48, 192, 6, "sys_tut06"},
        {rmForest05, 400, 160, 8, "sys_tut08"}, {rmForest06, 256, 176, 7, "sys_tut07"},
    };
    Start();
    for (const Sign& s : signs) {
        SCOPED_TRACE(s.key);
        Enter(s.room);
        CInstance* sign = PlacedAt(oTutorialMessage, s.at_x, s.at_y);
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(myframe(sign).Real(), s.frame);
        EXPECT_EQ(Text(mytxt(sign)), Sentence(s.key));
        // One line: no second icon or text.
        EXPECT_EQ(style(sign).Real(), 1);
        EXPECT_EQ(myframe2(sign).Real(), 0);
        // The variable is turned into a Value to ask for its type. Anything but text passes, so
        // the check does not depend on what a sign without a second line holds.
        EXPECT_FALSE(Value(mytxt2(sign)).IsString());
    }
    // The clearing's sign has two lines, each with its icon.
    Enter(rmForest02C);
    CInstance* sign = PlacedAt(oTutorialMessage, 240, 192);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(style(sign).Real(), 2);
    EXPECT_EQ(myframe(sign).Real(), 3);
    EXPECT_EQ(myframe2(sign).Real(), 4);
    EXPECT_EQ(Text(mytxt(sign)), Sentence("sys_tut04"));
    EXPECT_EQ(Text(mytxt2(sign)), Sentence("sys_tut09"));
    // The draft's signs carry fixed English lines and the first icon.
    Enter(rmForest02C_OLD);
    // These lines are compared as literals, not through Sentence, because the draft's signs do not
    // take them from a key.
    const std::pair<int, const char*> draft[] = {
        {240, "Shift: Inventory. Use consumable items by pressing Up+S or W."},
        {64, "Up: interact with objects and characters."},
    };
    for (const auto& [at_x, line] : draft) {
        // The sign at x 240 stands at y 192, the one at x 64 at y 208.
        CInstance* old = PlacedAt(oTutorialMessage, at_x, at_x == 240 ? 192 : 208);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(Text(mytxt(old)), line);
        EXPECT_EQ(myframe(old).Real(), 0);
    }
}

TEST_F(ForestRooms, TheFirstSignShowsTheMovementKeysInFrontOfItsLine) {
    Start();
    Enter(rmForest01);
    AtPlay();
    input_mode(global) = 1;
    cutscene(global) = 0;
    CInstance* sign = PlacedAt(oTutorialMessage, 112, 192);
    ASSERT_NE(sign, nullptr);
    // The player is put 8 pixels right of the sign and 12 above it, and the sign must have begun
    // to show within the three steps that follow.
    HandPlayer(120, 180);
    h.Step(3);
    EXPECT_GT(alpha(sign).Real(), 0);
    // The expected text is put together from the sign's own four names, in the order left, right,
    // up, down with slashes between. It checks how they are joined, not which keys they are.
    const std::string keys = Text(bind_left(sign)) + "/" + Text(bind_right(sign)) + "/" +
                             Text(bind_up(sign)) + "/" + Text(bind_down(sign));
    EXPECT_EQ(Text(bind(sign)), keys);
}

TEST_F(ForestRooms, TheShaftSwapsTheOverlayForTheFogAndBack) {
    Start();
    Enter(rmForest09);
    ASSERT_EQ(Count(oForestOverlayFX), 1u);
    // The id is kept to tell this overlay from one that a later room makes, as both may exist for
    // a while.
    const double overlay = id(h.Instances(oForestOverlayFX)[0]).Real();
    Enter(rmForest10);
    // The overlay carried over is leaving; the shaft has its fog.
    ASSERT_EQ(Count(oForestFogFX), 1u);
    EXPECT_FALSE(Leaving(h.Instances(oForestFogFX)[0]));
    // The loop may run zero times: an overlay that has already removed itself is as good as one on
    // its way out.
    for (CInstance* old : h.Instances(oForestOverlayFX)) {
        EXPECT_EQ(id(old).Real(), overlay);
        EXPECT_TRUE(Leaving(old));
    }
    Enter(rmForest11);
    for (CInstance* fog : h.Instances(oForestFogFX))
        EXPECT_TRUE(Leaving(fog));
    size_t fresh = 0;
    // Counts only overlays that are staying and are not the first one, so an old overlay still
    // fading cannot stand in for the new one that rmForest11 has to make.
    for (CInstance* now : h.Instances(oForestOverlayFX))
        fresh += !Leaving(now) && id(now).Real() != overlay;
    EXPECT_EQ(fresh, 1u);
}

TEST_F(ForestRooms, WalkingThroughTheForestNeverRestartsTheMusic) {
    Start();
    Enter(rmForest07);
    const double music = bgm(global).Real();
    EXPECT_TRUE(audio_is_playing(main, main, bgmForest(global)));
    // The console text keeps growing, so its length here marks where the walk begins. Only what is
    // printed after it is searched, and the music change on entering rmForest07 does not count.
    const std::string before = h.DebugText();
    for (int32_t room : {rmForest08, rmForest09, rmForest10, rmForest11, rmForest11B}) {
        SCOPED_TRACE(room_get_name(room).Text());
        Enter(room);
        EXPECT_EQ(bgm(global).Real(), music);
    }
    EXPECT_EQ(h.DebugText().substr(before.size()).find("Changing music."), std::string::npos);
    // One call for rmForest07 and one for each of the five rooms of the loop. The rooms do ask for
    // their music, so it is the script that leaves the running track alone.
    EXPECT_EQ(CallsOf("playMusic").size(), 6u);
}

TEST_F(ForestRooms, ThePlayerLeavesByTheEdgesIntoTheNeighboursZones) {
    // Each row holds the room and point where the player leaves, then the room and point of
    // arrival. The two left exits of rmForest10 differ only in height: y 150 leads to rmForest10D
    // and keeps its height, while y 400 leads to rmForest10C and arrives at 160, which is 240
    // less.
    const Crossing cases[] = {
        {"the left exit", rmForest03, 0, 150, rmForest02C, 312, 150},
        {"the right exit", rmForest03, 639, 150, rmForest04, 8, 150},
        {"the upper left exit", rmForest10, 0, 150, rmForest10D, 312, 150},
        {"the lower left exit", rmForest10, 0, 400, rmForest10C, 632, 160},
        {"the lower right exit", rmForest10, 319, 400, rmForest11, 8, 160},
        {"the way down", rmForest02, 100, 260, rmForest02B, 100, 18},
    };
    Start();
    for (const Crossing& c : cases)
        ExpectCrossing(c);
}

} // namespace
