// The controller's start-up in rmInit, its room start and room end, the pause scripts and
// the new-game-plus reset of the progress flags.
#include "ScriptRecorder.h"
#include "kit/KitGameFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), facing("facing"), reflect("reflect");

// Boots the game's own rmInit followed by the kit's room, so the controller runs its real start-up
// code. A test calls Start first and changes globals afterwards, because the start-up would
// overwrite values set before it. Enter then changes rooms, which runs the room end and room start
// events. Both refresh `main`, the instance that most calls here use as self and other.
class MainController : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        // The recorded calls live outside the fixture, so calls left by an earlier test would
        // otherwise show up in ScriptOrder and in the call counts.
        ScriptCalls().clear();
        bool ok = false;
        qfpack::Game whole = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (const qfpack::Room& r : whole.rooms)
            if (r.name == "rmInit") init = r;
        // If the manifest has no rmInit, `init` keeps its empty name and the test stops here
        // instead of booting a blank room.
        ASSERT_EQ(init.name, "rmInit");
        room.name = "rmNextTest";
    }

    // Boots rmInit, whose controller moves on to the test room after it in the room order.
    void Start() {
        // The position in this list is the room index: 0 is rmInit and 1 the test room, the
        // numbers that Enter and RoomIndex work with. The rooms and their order must be in place
        // before BootGame takes the manifest.
        game.rooms = {init, room};
        game.header.roomOrder = {0, 1};
        ASSERT_TRUE(h.BootGame(game));
        FindMain();
    }
    // Goes to a room and runs the frame that starts it. The controller is carried into the
    // new room as a new instance record.
    void Enter(int32_t index) {
        // room_goto only asks for the change; the frame below carries it out, so the index can't
        // be checked before that step. Asking for the room that is already running starts it
        // again, which the tests use to get a room end and a room start.
        room_goto(main, main, index);
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), index);
        FindMain();
    }
    void FindMain() {
        // Exactly one controller may exist after a boot or a room change, so every Start and Enter
        // also checks that no second one survived.
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
    }
    // The debug text keeps growing through a test. To check a message from one action, take the
    // count before it and compare afterwards, or expect an exact total for the whole run.
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = h.DebugText().find(text); at != std::string::npos;
             at = h.DebugText().find(text, at + 1))
            ++n;
        return n;
    }
    // instance_number leaves out deactivated instances, which is what lets the pause tests see who
    // sleeps. With -3, GameMaker's `all`, it counts the active instances of every object.
    int32_t Active(int32_t object) const { return instance_number(main, main, object).Int(); }
    template <class... A> Value Run(ScriptFunction script, const A&... args) {
        return Call(script, main, main, args...);
    }
    std::vector<std::string> ScriptOrder() const {
        std::vector<std::string> names;
        for (const ScriptCall& call : ScriptCalls())
            if (names.empty() || names.back() != call.script) names.push_back(call.script);
        return names;
    }

    qfpack::Room init;
    // Valid until the next room change, when the controller gets a new record. Fetch it through
    // FindMain rather than keeping a copy across Enter.
    CInstance* main = nullptr;

    static inline const Var player_hp{"player_hp"}, player_hp2{"player_hp2"},
        player_maxhp{"player_maxhp"}, world_gravity{"world_gravity"},
        world_gravity_max{"world_gravity_max"}, player_candoublejump{"player_candoublejump"},
        game_build_type{"game_build_type"}, ACT_HURT{"ACT_HURT"}, ACT_IDLE{"ACT_IDLE"},
        exit_count{"exit_count"}, ds_exit_db{"ds_exit_db"}, dest{"dest"}, kb_confirm{"kb_confirm"},
        kb_cancel{"kb_cancel"}, kb_jump{"kb_jump"}, kb_attack{"kb_attack"},
        input_mode{"input_mode"}, new_language{"new_language"}, pause_surface{"pause_surface"},
        can_leave{"can_leave"}, bgmSunken{"bgmSunken"}, bgmSunken2{"bgmSunken2"};
    static inline const Var sys_ingame{"sys_ingame"}, sys_xview{"sys_xview"},
        sys_yview{"sys_yview"}, cam_focus{"cam_focus"}, focus_x{"focus_x"}, focus_y{"focus_y"},
        cutscene{"cutscene"}, loading{"loading"}, fade_alpha{"fade_alpha"}, fade{"fade"},
        mappos_valid{"mappos_valid"}, mappos_show{"mappos_show"}, mappos_x{"mappos_x"};
    static inline const Var sys_paused{"sys_paused"}, sys_paused_override{"sys_paused_override"},
        pause_ignore_input{"pause_ignore_input"}, buffer_charge{"buffer_charge"},
        dialog{"dialog"}, pause_select{"pause_select"}, sys_gameover{"sys_gameover"},
        view_xview{"view_xview"}, view_yview{"view_yview"}, draw_x{"draw_x"}, draw_y{"draw_y"},
        sys_dialog_queue{"sys_dialog_queue"}, area_name{"area_name"};
    static inline const Var sys_inventory{"sys_inventory"}, sys_equip{"sys_equip"},
        item_newgameplusmedal{"item_newgameplusmedal"}, item_catsphere{"item_catsphere"},
        item_crestfragD{"item_crestfragD"}, item_fairy{"item_fairy"};
    static inline const Var cursor_clr{"cursor_clr"}, icon_yoffset{"icon_yoffset"},
        sys_ui39{"sys_ui39"};
};

TEST_F(MainController, StartUpSetsTheWorldTablesAndMovesOnToTheNextRoom) {
    Start();
    EXPECT_EQ(player_maxhp(global).Real(), 30);
    EXPECT_EQ(player_hp(global).Real(), 30);
    EXPECT_EQ(player_hp2(global).Real(), 30);
    EXPECT_EQ(world_gravity(global).Real(), 0.15);
    EXPECT_EQ(world_gravity_max(global).Real(), 5.5);
    EXPECT_EQ(player_candoublejump(global).Real(), 1);
    EXPECT_STREQ(game_build_type(global).Get().Text(), "PC");
    EXPECT_EQ(input_mode(global).Real(), 1);
    EXPECT_EQ(new_language(main).Real(), 1);

    // Collecting the flags that aren't 0 proves two things at once: 110 and 153 are set, and the
    // other 254 start at 0.
    std::vector<int32_t> set;
    for (int32_t flag = 0; flag < 256; ++flag)
        if (event[flag].Real() != 0) set.push_back(flag);
    EXPECT_EQ(set, (std::vector<int32_t>{110, 153}));
    EXPECT_EQ(event[110].Real(), 1.2);
    EXPECT_EQ(event[153].Real(), 1);

    EXPECT_EQ(ACT_HURT(global).Real(), 15);
    EXPECT_EQ(ACT_IDLE(global).Real(), 0);
    EXPECT_EQ(exit_count(global).Real(), 0);
    // -4 is GameMaker's `noone`: no destination is chosen yet.
    EXPECT_EQ(dest(global).Real(), -4);
    // The exit table has 6 columns and 8 rows, and -1 marks an empty cell. ds_grid_get takes the
    // column before the row.
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 6; ++column)
            EXPECT_EQ(ds_grid_get(main, main, ds_exit_db(global), column, row).Real(), -1)
                << column << "," << row;
    // Two streams of one file are two sounds.
    EXPECT_NE(bgmSunken(global).Real(), bgmSunken2(global).Real());

    EXPECT_EQ(kb_confirm(global).Real(), 65);
    EXPECT_EQ(kb_cancel(global).Real(), 83);
    // Confirm shares its default key with jump, and cancel with attack. Changing one default
    // without the other breaks this pair.
    EXPECT_EQ(kb_confirm(global).Real(), kb_jump(global).Real());
    EXPECT_EQ(kb_cancel(global).Real(), kb_attack(global).Real());

    EXPECT_EQ(h.Instances(oImageindexCounter).size(), 1u);
    EXPECT_EQ(h.Instances(oDialogManager).size(), 1u);
    EXPECT_TRUE(surface_exists(main, main, pause_surface(global)));

    const size_t palettes = h.DebugText().find("adding palettes");
    const size_t exits = h.DebugText().find("DS Exit created");
    const size_t streams = h.DebugText().find("Loading audio streams");
    ASSERT_NE(palettes, std::string::npos) << h.DebugText();
    EXPECT_LT(palettes, exits);
    EXPECT_LT(exits, streams);
    // A missing message gives npos, the largest size_t, which would pass as the right side of the
    // comparison above. The last message in the chain therefore needs its own check.
    EXPECT_NE(streams, std::string::npos);
    // No settings file yet: the first run's settings are in force (vsync on).
    EXPECT_NE(h.DebugText().find("vsync: 1"), std::string::npos);

    // The later loaders run in start-up order, the palettes first; the world map is built
    // once, after the music streams. The settings load ends by loading the sentences of
    // its language; the start-up's analytics hit passes the client id as its value.
    const size_t sentences = h.DebugText().find("stringMapPreload() called.");
    EXPECT_NE(sentences, std::string::npos);
    EXPECT_EQ(Count("ERROR: enter a number as value"), 1u);
    // An empty list means the recorder noted no call since SetUp cleared it.
    EXPECT_EQ(ScriptOrder(), std::vector<std::string>{});
    // The pause menu starts at rest, its prompt texts in the loaded language.
    EXPECT_EQ(cursor_clr(main).Real(), make_colour_rgb(252, 164, 44).Real());
    EXPECT_EQ(icon_yoffset(main).Real(), 3);
    const Value prompt = sys_ui39(main);
    // Text is read only once the value is known to be a string; the assertion ends the test
    // otherwise.
    ASSERT_TRUE(prompt.IsString());
    // Compared with what stringGet returns for the same key, so the test holds in whichever
    // language was loaded.
    EXPECT_STREQ(prompt.Text(), Run(vtl_Script_stringGet, "sys_ui39").Text());
    EXPECT_EQ(Count("MAP LOADING DS MAP CREATING"), 1u);
    // The count of 1 above already rules out a missing message, so npos can't make this comparison
    // pass.
    EXPECT_LT(streams, h.DebugText().find("MAP LOADING DS MAP CREATING"));
    // The 29 palette sprites are registered before the other loaders, first to last.
    EXPECT_EQ(Count(" palettes added to the system from sprite: "), 29u);
    const size_t first = h.DebugText().find("from sprite: dudo_palettes");
    const size_t last = h.DebugText().find("from sprite: skeleton_palettes");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(palettes, first);
    EXPECT_LT(first, last);
    EXPECT_LT(last, exits);

    // The boot ran rmInit's frame; the next frame ran the room after it.
    EXPECT_EQ(h.RoomIndex(), 1);
    // (A weak default reports itself once per process: an earlier test may have run it.)
    EXPECT_LE(Count("code entry vtl_Room_rmInit_Create is not built"), 1u);
    EXPECT_EQ(h.Instances(oMain).size(), 1u);
}

// A second controller, made by hand or by entering rmInit again, leaves the first alone.
TEST_F(MainController, ASecondControllerRemovesItselfAndChangesNothing) {
    Start();
    // Start-up would set these back to 30 and 0, so 7 and 3 surviving shows that the second
    // controller stopped before its set-up. The two handles noted next would likewise change if
    // the grid or the surface were made again.
    player_hp(global) = 7;
    event[5] = 3;
    const double grid = ds_exit_db(global).Real();
    const double surface = pause_surface(global).Real();
    const size_t palettes = Count("adding palettes");
    const size_t calls = ScriptCalls().size();

    instance_create(main, main, 0, 0, oMain);
    // No frame has run since the create: the second controller is already gone when
    // instance_create returns.
    EXPECT_EQ(Active(oMain), 1);
    EXPECT_EQ(Count("CRITICAL ERROR: Another oMain is being created!"), 1u);

    Enter(0);
    EXPECT_EQ(h.Instances(oMain).size(), 1u);
    // The log already holds the message from the instance made by hand, so entering rmInit must
    // not add another.
    EXPECT_LE(Count("CRITICAL ERROR: Another oMain is being created!"), 1u);
    EXPECT_EQ(Count("adding palettes"), palettes);
    EXPECT_EQ(player_hp(global).Real(), 7);
    EXPECT_EQ(event[5].Real(), 3);
    EXPECT_EQ(event[110].Real(), 1.2);
    EXPECT_EQ(ds_exit_db(global).Real(), grid);
    EXPECT_EQ(pause_surface(global).Real(), surface);
    EXPECT_EQ(h.Instances(oImageindexCounter).size(), 1u);
    EXPECT_EQ(h.Instances(oDialogManager).size(), 1u);
    EXPECT_EQ(Count("from sprite: dudo_palettes"), 1u) << "the palettes are registered once";
    EXPECT_EQ(ScriptCalls().size(), calls);
    // Only the first controller moves on: the game stays in rmInit.
    h.Step(1);
    EXPECT_EQ(h.RoomIndex(), 0);
}

TEST_F(MainController, RoomStartPlacesTheCameraOnThePlayerWhileAGameRuns) {
    struct Case {
        const char* name;
        double focus; // cam_focus
        double xview, yview;
    };
    // With the player at (400, 300) facing left, the view's corner lands 192 to the left and 120
    // above: 400 - 192 = 208 and 300 - 120 = 180. With cam_focus at 1 the focus point (50, 60)
    // becomes the corner itself, and the player's place has no effect.
    const Case cases[] = {
        {"ahead of the player, who faces left", 0, 208, 180},
        {"at the focus point", 1, 50, 60},
    };
    Start();
    const Value player = instance_create(main, main, 400, 300, oPlayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because entering the room clears loading, cutscene and
        // can_leave. Starting them at 1 makes that clearing visible.
        sys_ingame(global) = 1;
        loading(global) = 1;
        cutscene(global) = 1;
        x(player) = 400;
        y(player) = 300;
        facing(player) = -1;
        cam_focus(global) = c.focus;
        focus_x(global) = 50;
        focus_y(global) = 60;
        can_leave(global) = 1;
        // The test room has rmForest05's index, so the map takes that room's position.
        mappos_valid(global) = 0;
        // Both map values start at 0, so the 1s expected below can only come from this entry.
        mappos_show(main) = 0;
        const size_t marked = Count("Room exist");
        Enter(1);
        EXPECT_EQ(sys_xview(global).Real(), c.xview);
        EXPECT_EQ(sys_yview(global).Real(), c.yview);
        EXPECT_EQ(loading(global).Real(), 0);
        EXPECT_EQ(cutscene(global).Real(), 0);
        EXPECT_EQ(can_leave(global).Real(), 0);
        EXPECT_EQ(Count("Room exist"), marked + 1);
        EXPECT_EQ(mappos_valid(global).Real(), 1);
        EXPECT_EQ(mappos_show(main).Real(), 1);
        EXPECT_EQ(mappos_x(global).Real(), 15);
    }
}

TEST_F(MainController, RoomStartBeforeAGameOnlyClearsTheExitPermission) {
    Start();
    // 5 and 6 are values no camera placement here would give, so finding them unchanged shows the
    // camera was left alone. sys_ingame isn't raised in this test, unlike in the one above.
    sys_xview(global) = 5;
    sys_yview(global) = 6;
    cutscene(global) = 1;
    loading(global) = 1;
    can_leave(global) = 1;
    // A player is present, so the camera stays put because no game runs and not because there is
    // nobody to follow.
    instance_create(main, main, 400, 300, oPlayer);
    Enter(1);
    EXPECT_EQ(can_leave(global).Real(), 0);
    EXPECT_EQ(sys_xview(global).Real(), 5);
    EXPECT_EQ(sys_yview(global).Real(), 6);
    EXPECT_EQ(cutscene(global).Real(), 1);
    EXPECT_EQ(loading(global).Real(), 1);
    EXPECT_EQ(Count("Room exist"), 0u);
    EXPECT_EQ(mappos_valid(global).Real(), 0);
}

TEST_F(MainController, RoomEndEmptiesTheExitTable) {
    Start();
    // Fills three rows with distinct values from 0 to 25 (row 2, column 5 gives 25). None is -1,
    // so a cell that was missed can't look empty.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 6; ++column)
            ds_grid_set(main, main, ds_exit_db(global), column, row, row * 10 + column);
    exit_count(global) = 3;
    // Both fade values start opposite to what the room end leaves, 1 and 0.
    fade_alpha(main) = 0;
    fade(global) = 1;
    const Value reflection = instance_create(main, main, 0, 0, oReflectiveSurface);
    // The surface handle is kept in a local so it can still be looked up after the room change.
    // GameMaker doesn't free a surface along with the instance that made it; the room end has to
    // do so.
    const Value mirror = reflect(reflection);
    ASSERT_TRUE(surface_exists(main, main, mirror));
    Enter(1);
    EXPECT_FALSE(surface_exists(main, main, mirror)); // no reflection outlives its room
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 6; ++column)
            EXPECT_EQ(ds_grid_get(main, main, ds_exit_db(global), column, row).Real(), -1)
                << column << "," << row;
    EXPECT_EQ(exit_count(global).Real(), 0);
    EXPECT_EQ(fade_alpha(main).Real(), 1);
    EXPECT_EQ(fade(global).Real(), 0);
}

TEST_F(MainController, PauseScreenKeepsOnlyTheControllerAndUnpauseWakesEveryone) {
    Start();
    const Value solid = instance_create(main, main, 0, 0, oSolid);
    const Value asleep = instance_create(main, main, 0, 0, oSolid);
    // Put to sleep before the pause. Unpausing wakes it too, which is why two solids are active at
    // the end although one was active when the pause began.
    instance_deactivate_object(main, main, asleep);
    ASSERT_EQ(Active(oSolid), 1);
    pause_select(main) = 3;
    can_leave(global) = 1;
    // With no charge held, unpausing raises pause_ignore_input; the next test covers the other
    // case.
    buffer_charge(global) = 0;
    pause_ignore_input(global) = 0;

    Run(vtl_Script_pauseGame);
    EXPECT_NE(h.DebugText().find("deactivating everything"), std::string::npos);
    // One active instance in all, and the next check shows it is the controller.
    EXPECT_EQ(Active(-3), 1);
    EXPECT_EQ(Active(oMain), 1);
    EXPECT_EQ(sys_paused(global).Real(), 1);
    EXPECT_EQ(can_leave(global).Real(), 0);
    EXPECT_EQ(pause_select(main).Real(), 0);
    // Pausing again only repeats the same settings.
    Run(vtl_Script_pauseGame);
    EXPECT_EQ(Active(-3), 1);

    Run(vtl_Script_unpauseGame);
    EXPECT_EQ(sys_paused(global).Real(), 0);
    EXPECT_EQ(pause_ignore_input(global).Real(), 1);
    EXPECT_EQ(Active(oSolid), 2);
    EXPECT_EQ(Active(oImageindexCounter), 1);
    EXPECT_EQ(Active(oDialogManager), 1);
    (void)solid;
}

// Same steps as above but with buffer_charge at 1: pause_ignore_input stays 0 after the unpause.
TEST_F(MainController, UnpauseDuringAChargeLeavesTheInputAlone) {
    Start();
    buffer_charge(global) = 1;
    pause_ignore_input(global) = 0;
    Run(vtl_Script_pauseGame);
    Run(vtl_Script_unpauseGame);
    EXPECT_EQ(pause_ignore_input(global).Real(), 0);
}

TEST_F(MainController, MessagePauseKeepsTheControllerAndTheEffects) {
    Start();
    const int32_t kept[] = {itemget_fx_boss, chargefx1, oItemGetFx1, oItemGetFx2, oItemGetFx4};
    for (int32_t object : kept)
        instance_create(main, main, 0, 0, object);
    instance_create(main, main, 0, 0, oSolid);
    // Two solids exist, but the pause is called with this one as self. The count of 1 below is the
    // caller staying awake while the other sleeps.
    const Value caller = instance_create(main, main, 0, 0, oSolid);

    Call(vtl_Script_pauseGeneric, h.Find(caller.Int()), h.Find(caller.Int()));
    EXPECT_EQ(sys_paused_override(global).Real(), 1);
    EXPECT_EQ(Active(oMain), 1);
    for (int32_t object : kept)
        EXPECT_EQ(Active(object), 1) << object;
    EXPECT_EQ(Active(oSolid), 1); // the caller
    EXPECT_EQ(Active(oImageindexCounter), 0);

    Run(vtl_Script_unpauseGeneric);
    EXPECT_EQ(sys_paused_override(global).Real(), 0);
    EXPECT_EQ(Active(oSolid), 2);
    EXPECT_EQ(Active(oImageindexCounter), 1);

    // The bare pause keeps the controller and leaves the message flag alone.
    Call(vtl_Script_pauseOverride, h.Find(caller.Int()), h.Find(caller.Int()));
    EXPECT_EQ(Active(oMain), 1);
    EXPECT_EQ(Active(oSolid), 1);
    // Here the effects sleep as well, unlike under the message pause; the controller and the
    // caller stay awake in both.
    EXPECT_EQ(Active(oItemGetFx1), 0);
    EXPECT_EQ(sys_paused_override(global).Real(), 0);
    Run(vtl_Script_unpauseOverride);
    EXPECT_EQ(Active(oItemGetFx1), 1);
}

TEST_F(MainController, AlarmsEndADeathAndFadeOut) {
    struct Case {
        double before, after; // sys_gameover around alarm 0
    };
    // GameMaker takes a number as true when it is above 0.5. So 0.5 still counts as no game over
    // and becomes 1, while 0.7 already counts as one and keeps its value.
    const Case cases[] = {{0, 1}, {0.5, 1}, {0.7, 0.7}, {1, 1}};
    Start();
    for (const Case& c : cases) {
        // Two decoys, to show that the alarm removes every one and not just the first.
        instance_create(main, main, 0, 0, DudoDeadDecoy);
        instance_create(main, main, 0, 0, DudoDeadDecoy);
        sys_gameover(global) = c.before;
        // Event type 2 is GameMaker's alarm event and the last argument is the alarm's number.
        // Performing it directly avoids waiting for a countdown.
        event_perform(main, main, 2, 0);
        EXPECT_EQ(Active(DudoDeadDecoy), 0) << c.before;
        EXPECT_EQ(sys_gameover(global).Real(), c.after) << c.before;
    }
    // Without a decoy alarm 0 only raises the game over.
    sys_gameover(global) = 0;
    event_perform(main, main, 2, 0);
    EXPECT_EQ(sys_gameover(global).Real(), 1);

    fade(global) = 0;
    event_perform(main, main, 2, 1);
    EXPECT_EQ(fade(global).Real(), 1);
}

TEST_F(MainController, DrawTakesTheOriginOfViewZero) {
    Start();
    view_xview(main)[0] = 48;
    view_yview(main)[0] = 96;
    // Event type 8 is the draw event.
    event_perform(main, main, 8, 0);
    EXPECT_EQ(draw_x(main).Real(), 48);
    EXPECT_EQ(draw_y(main).Real(), 96);
}

TEST_F(MainController, ResetsBringARunningGameBack) {
    Start();
    sys_dialog_queue(global) = ds_queue_create(main, main);
    ds_queue_enqueue(main, main, sys_dialog_queue(global), 4);
    instance_create(main, main, 0, 0, oPlayer);
    instance_create(main, main, 0, 0, oDialog);
    player_maxhp(global) = 50;
    player_hp(global) = 3;
    dialog(global) = 1;
    sys_paused(global) = 1;

    Run(vtl_Script_reloadVariables);
    // Reloading refills to the current maximum, 50, and leaves that maximum alone. The full reset
    // further down brings both back to 30.
    EXPECT_EQ(player_hp(global).Real(), 50);
    EXPECT_EQ(sys_paused(global).Real(), 0);
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(Active(oPlayer), 0);
    EXPECT_EQ(Active(oDialog), 0);
    // The queue is emptied but not destroyed: the same handle takes a new entry below.
    EXPECT_EQ(ds_queue_size(main, main, sys_dialog_queue(global)).Real(), 0);

    // Nothing left to destroy: the reload still clears the flags.
    sys_paused(global) = 1;
    Run(vtl_Script_reloadVariables);
    EXPECT_EQ(sys_paused(global).Real(), 0);

    event[7] = 1;
    sys_ingame(global) = 1;
    fade_alpha(main) = 0.5;
    player_candoublejump(global) = 0;
    area_name(global) = "elsewhere";
    ds_queue_enqueue(main, main, sys_dialog_queue(global), 4);
    Run(vtl_Script_resetVariables);
    EXPECT_EQ(player_hp(global).Real(), 30);
    EXPECT_EQ(player_maxhp(global).Real(), 30);
    EXPECT_EQ(player_candoublejump(global).Real(), 1);
    EXPECT_EQ(sys_ingame(global).Real(), 0);
    // The reset leaves the fade at 0, whereas a room end leaves it at 1.
    EXPECT_EQ(fade_alpha(main).Real(), 0);
    EXPECT_EQ(event[7].Real(), 0);
    EXPECT_EQ(event[110].Real(), 1.2);
    EXPECT_STREQ(area_name(global).Get().Text(), "Tessaly");
    EXPECT_EQ(ds_queue_size(main, main, sys_dialog_queue(global)).Real(), 0);
    EXPECT_NE(h.DebugText().find("Variables are reset 0\n"), std::string::npos) << h.DebugText();
}

TEST_F(MainController, OnlyWholeCountsMakeACutscene) {
    struct Case {
        double dialog, cutscene, running;
    };
    // Either value makes a cutscene once it reaches 1. 0.9 would pass a plain truth test, which
    // asks for more than 0.5, yet it doesn't count; nor does the negative -1.5.
    const Case cases[] = {
        {0, 0, 0}, {0.9, 0, 0}, {2, 0, 1}, {1, 0, 1}, {0, 0.5, 0}, {0, 1, 1}, {-1.5, 0, 0},
    };
    Start();
    for (const Case& c : cases) {
        dialog(global) = c.dialog;
        cutscene(global) = c.cutscene;
        EXPECT_EQ(Run(vtl_Script_isCutscene).Real(), c.running) << c.dialog << " " << c.cutscene;
    }
}

TEST_F(MainController, NewGamePlusClearsTheWorldFlagsAndKeepsTheRest) {
    // The flags that a new game plus sets to 0. A flag missing here is expected to keep its value,
    // so a change to the script's list needs the same change here and in the count near the end.
    const std::vector<int32_t> cleared = {
        1,   10,  11,  13,  14,  17,  18,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  61,
        68,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  81,  82,  84,  85,  86,  87,  90,
        91,  92,  93,  95,  100, 101, 102, 104, 106, 111, 112, 113, 114, 115, 116, 117, 119, 127,
        128, 130, 131, 132, 134, 135, 136, 137, 138, 139, 149, 150, 152, 154, 155, 156, 158, 163,
        164, 165, 166, 167, 168, 170, 171, 173, 175, 176, 179, 180, 181, 182, 183, 184, 185, 186,
        187, 188};
    Start();
    // A new game played through: every flag set, save count 4, difficulty 3, slot 2.
    for (int32_t flag = 0; flag < 256; ++flag)
        if (flag != 110 && flag != 153) event[flag] = flag + 0.25;
    // These flags get values of their own in place of the pattern, and the pattern check below
    // skips them along with 110 and 153, which keep their start-up values of 1.2 and 1.
    event[0] = 4;
    event[98] = 1;
    event[99] = 3;
    event[250] = 2;
    Run(vtl_Script_inventoryGive, item_catsphere(global));
    Run(vtl_Script_inventoryGive, item_crestfragD(global));
    Run(vtl_Script_inventoryGive, item_fairy(global));

    // Run twice, to tell what adds up from what doesn't. Over both calls flag 98 goes from 1 to 3
    // and flag 110 from 1.2 to 2.2, but the inventory ends with a single medal.
    Run(vtl_Script_newgameplus_eventreset);
    Run(vtl_Script_newgameplus_eventreset);

    EXPECT_DOUBLE_EQ(event[110].Real(), 2.2);
    EXPECT_EQ(event[98].Real(), 3);
    EXPECT_EQ(event[0].Real(), 4);
    EXPECT_EQ(event[99].Real(), 3);
    EXPECT_EQ(event[153].Real(), 1);
    EXPECT_EQ(event[250].Real(), 2);
    for (int32_t flag = 0; flag < 256; ++flag) {
        if (flag == 0 || flag == 98 || flag == 99 || flag == 110 || flag == 153 || flag == 250)
            continue;
        const bool clear = std::find(cleared.begin(), cleared.end(), flag) != cleared.end();
        // Every flag was filled with its own number plus 0.25, so a kept flag is recognisable: 12
        // isn't in the list and must still be 12.25, while 13 is and must be 0.
        EXPECT_EQ(event[flag].Real(), clear ? 0 : flag + 0.25) << flag;
    }
    // Guards the table above against an entry lost or added by accident.
    EXPECT_EQ(cleared.size(), 92u);

    // inventoryHasItem is asked only whether an item is there, so the list is walked by hand to
    // catch a second medal.
    int32_t medals = 0;
    const Value list = sys_inventory(global);
    for (int32_t i = 0; i < ds_list_size(main, main, list).Int(); ++i)
        if (ds_list_find_value(main, main, list, i).Real() == item_newgameplusmedal(global).Real())
            ++medals;
    EXPECT_EQ(medals, 1);
    // The sphere and the fragment are taken away again, while the fairy, given in the same way,
    // stays.
    EXPECT_FALSE(Run(vtl_Script_inventoryHasItem, item_catsphere(global)));
    EXPECT_FALSE(Run(vtl_Script_inventoryHasItem, item_crestfragD(global)));
    EXPECT_TRUE(Run(vtl_Script_inventoryHasItem, item_fairy(global)));
}

} // namespace
