// The controller's debug console: the switch key and what debug mode keeps alive, the command
// words typed at the prompt, the room prompt, and the hot keys.
#include "DebugConsoleGame.h"
#include "ScriptRecorder.h"

#include "Debug/Debug_Overlay.h"

#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

// Fixture for the console tests. It logs the calls of three scripts, so a test can check that a
// key or a word reached one of them, how often and with which arguments. Each test calls Start
// itself, and all but the first two then call DebugOn, which sets the mode directly and leaves the
// Z key out of it.
class DebugConsole : public DebugConsoleGame {
  protected:
    void SetUp() override {
        DebugConsoleGame::SetUp();
        for (auto [name, script] : kWatched)
            WatchScript(name, script);
        // The tests compare exact call counts, so each one begins with an empty log.
        ScriptCalls().clear();
    }
    // Undoes SetUp in reverse: the scripts are released while the base fixture is still up.
    void TearDown() override {
        for (auto [name, script] : kWatched)
            UnwatchScript(script);
        DebugConsoleGame::TearDown();
    }
    // Looks at the frame rate bit alone; other overlay flags do not affect the answer.
    bool OverlayShown() const { return (DebugOverlay_Flags & kDebugOverlayFrameRate) != 0; }

    // SetUp and TearDown both walk this list, so a script added here is watched and released
    // without further changes. The text is the name that CallsOf looks for.
    static inline const std::pair<const char*, RecordedScript> kWatched[] = {
        {"refreshMap", vtl_Script_refreshMap},
        {"saveGame", vtl_Script_saveGame},
        {"applySettings", vtl_Script_applySettings},
    };
    static inline const Var sys_inventory{"sys_inventory"}, map_grid{"map_grid"},
        map_explored{"map_explored"}, map_width{"map_width"}, map_height{"map_height"},
        usingladder{"usingladder"}, useladder{"useladder"}, cutscene{"cutscene"},
        sys_window_zoom{"sys_window_zoom"}, player_maxhp{"player_maxhp"}, xstart{"xstart"},
        ystart{"ystart"}, X{"X"}, Y{"Y"}, rm{"rm"};
};

TEST_F(DebugConsole, ZSwitchesDebugModeTheOverlayAndThePanelUnderTheMouse) {
    Start();
    h.MouseMove(100, 80);
    // The controller's own `debug` variable gates the Z key: at 0 the press must leave `sys_debug`
    // at 0 and make no panel.
    debug(main) = 0;
    Press({'Z'});
    EXPECT_DOUBLE_EQ(sys_debug(global).Real(), 0) << "the controller's switch is off";
    EXPECT_TRUE(Panels().empty());

    debug(main) = 1;
    Press({'Z'});
    EXPECT_DOUBLE_EQ(sys_debug(global).Real(), 1);
    EXPECT_TRUE(OverlayShown());
    ASSERT_EQ(Panels().size(), 1u) << "made in the step of the switch";
    EXPECT_DOUBLE_EQ(x(Panels()[0]).Real(), 100);
    EXPECT_DOUBLE_EQ(y(Panels()[0]).Real(), 80);

    // The panel has to follow the mouse within one step, and without a second panel being made.
    h.MouseMove(200, 150);
    Step();
    ASSERT_EQ(Panels().size(), 1u) << "one panel, kept";
    EXPECT_DOUBLE_EQ(x(Panels()[0]).Real(), 200);
    EXPECT_DOUBLE_EQ(y(Panels()[0]).Real(), 150);

    Press({'Z'});
    EXPECT_DOUBLE_EQ(sys_debug(global).Real(), 0);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(Panels().empty()) << "removed in the step of the switch";
}

TEST_F(DebugConsole, OutOfDebugModeNoKeyOrPromptActsAndEveryPanelGoes) {
    Start();
    MakePlayer(100, 100);
    // Two panels are placed by hand, because the Z key would also turn debug mode on. Both must be
    // gone after the steps below.
    instance_create(main, main, 48, 128, testObjectList);
    instance_create(main, main, 300, 200, testObjectList);
    event[96] = 0;
    player_money(global) = 0;
    // This answer waits for a prompt that must not open. It is still queued at the end, which
    // shows that neither the command prompt nor the room prompt nor T took it.
    dialogs.Type("money");
    const int32_t keys[] = {'L', vk_grave, vk_ralt, 'T', 'X'};
    for (int32_t key : keys)
        Press({key});
    EXPECT_TRUE(Panels().empty());
    EXPECT_DOUBLE_EQ(event[96].Real(), 0);
    EXPECT_TRUE(dialogs.Seen().empty());
    EXPECT_EQ(dialogs.Left(), 1u);
    EXPECT_TRUE(h.Instances(oMoney).empty());
}

TEST_F(DebugConsole, CommandWordsMatchExactlyAndAct) {
    Start();
    DebugOn();
    struct Case {
        const char* typed;
        double money_after;    // from 500
        double loop_after;     // from 2
        double cutscene_after; // from 0
    };
    // `money` adds 1000 (500 to 1500), `loop` adds 1 (2 to 3) and `cutscene` turns 0 into 1. The
    // near misses, which are another case, a space before or after, a doubled word and an empty
    // line, must leave all three values alone.
    const Case cases[] = {
        {"money", 1500, 2, 0},   {"Money", 500, 2, 0},      {" money", 500, 2, 0},
        {"money ", 500, 2, 0},   {"", 500, 2, 0},           {"loop", 500, 3, 0},
        {"cutscene", 500, 2, 1}, {"moneymoney", 500, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        // The three values are set again for each case, so the expected numbers do not build up
        // from one row to the next.
        player_money(global) = 500;
        event[98] = 2;
        cutscene(global) = 0;
        Command(c.typed);
        EXPECT_DOUBLE_EQ(player_money(global).Real(), c.money_after);
        EXPECT_DOUBLE_EQ(event[98].Real(), c.loop_after);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), c.cutscene_after);
    }
    ASSERT_FALSE(dialogs.Seen().empty());
    EXPECT_EQ(dialogs.Seen()[0].kind, "input");
    EXPECT_EQ(dialogs.Seen()[0].text, "Command:");
    EXPECT_EQ(dialogs.Seen()[0].initial, "");
}

TEST_F(DebugConsole, GiveWarpGivesTheCrestFragmentAndEveryAreaWarp) {
    Start();
    DebugOn();
    // The range is one wider at each end than the flags the command sets (180 to 187), so 179 and
    // 188 catch a loop that runs too far.
    for (int32_t n = 179; n <= 188; ++n)
        event[n] = 0;
    const Value inventory = sys_inventory(global);
    // The size before the command is also the index of the entry it appends: with 4 items owned,
    // the new one is at index 4.
    const double owned = ds_list_size(main, main, inventory).Real();
    Command("givewarp");
    ASSERT_DOUBLE_EQ(ds_list_size(main, main, inventory).Real(), owned + 1);
    EXPECT_DOUBLE_EQ(ds_list_find_value(main, main, inventory, owned).Real(), 53);
    for (int32_t n = 179; n <= 188; ++n)
        EXPECT_DOUBLE_EQ(event[n].Real(), n >= 180 && n <= 187 ? 1 : 0) << n;
}

// A 3 x 2 map: cells without a room (-1) stay unexplored, every other kind is marked, and the
// map is redrawn afterwards.
TEST_F(DebugConsole, ShowAllMarksEveryRoomCellExploredAndRedrawsTheMap) {
    Start();
    DebugOn();
    // Columns and rows differ in number, so a mix-up of width and height would show. The cells (0,
    // 0) and (1, 1) hold -1 and stay at 0; kind 0 at (0, 1) still counts as a room.
    const double kinds[3][2] = {{-1, 0}, {2, -1}, {5, 1}}; // [column][row]
    map_width(global) = 3;
    map_height(global) = 2;
    map_grid(global) = ds_grid_create(main, main, 3, 2);
    map_explored(global) = ds_grid_create(main, main, 3, 2);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 2; ++row) {
            ds_grid_set(main, main, map_grid(global), column, row, kinds[column][row]);
            // Every cell starts unexplored, so a 1 found later can only come from the command.
            ds_grid_set(main, main, map_explored(global), column, row, 0);
        }
    Command("showall");
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 2; ++row)
            EXPECT_DOUBLE_EQ(ds_grid_get(main, main, map_explored(global), column, row).Real(),
                             kinds[column][row] == -1 ? 0 : 1)
                << column << ", " << row;
    EXPECT_EQ(CallsOf("refreshMap").size(), 1u);
}

TEST_F(DebugConsole, PlayerWordsShowTheirMessageOnlyWithAPlayer) {
    Start();
    DebugOn();
    for (const char* word : {"ladder", "yvel"})
        Command(word);
    EXPECT_TRUE(dialogs.Messages().empty()) << "no player";

    CInstance* player = MakePlayer(100, 100);
    // The two ladder values differ, so the expected "1, 0" also fixes their order: `usingladder`
    // first, then `useladder`. The speed -2.5 is shown with two decimals, as -2.50.
    usingladder(player) = 1;
    useladder(player) = 0;
    y_vel(player) = -2.5;
    for (const char* word :
         {"ladder", "ladderstate", "ladderstatus", "yvel", "vely", "y_vel", "vel_y", "floracheck"})
        Command(word);
    // The eight words above give the first eight messages, ending with 0 for `floracheck`. Asking
    // again after this change gives the ninth, 3.
    event[157] = 3; // shown as it is when asked
    Command("floracheck");
    const std::vector<std::string> expected = {"1, 0",
                                               "1, 0",
                                               "1, 0",
                                               "oPlayer y_vel: -2.50",
                                               "oPlayer y_vel: -2.50",
                                               "oPlayer y_vel: -2.50",
                                               "oPlayer y_vel: -2.50",
                                               "0",
                                               "3"};
    EXPECT_EQ(dialogs.Messages(), expected);
}

TEST_F(DebugConsole, TheRoomPromptGoesToTheTypedRoomOrSaysItDoesNotExist) {
    Start();
    DebugOn();
    MakePlayer(100, 100);
    WarpByName("nosuch");
    EXPECT_EQ(h.RoomIndex(), kTestRoom);
    EXPECT_DOUBLE_EQ(x(Player()).Real(), 100);
    // A cancelled prompt acts like an empty name, so it ends in the message with nothing between
    // the quotes.
    dialogs.Cancel();
    Press({vk_ralt});
    EXPECT_EQ(h.RoomIndex(), kTestRoom);
    const std::vector<std::string> expected = {"Room 'nosuch' does not exist",
                                               "Room '' does not exist"};
    EXPECT_EQ(dialogs.Messages(), expected);
    EXPECT_EQ(dialogs.Seen()[0].text, "Input Map to Load");
    EXPECT_DOUBLE_EQ(X(main).Real(), 32) << "set before the look-up all the same";
    EXPECT_DOUBLE_EQ(Y(main).Real(), 32);

    WarpByName("rmTest");
    EXPECT_EQ(h.RoomIndex(), rmTest);
    EXPECT_DOUBLE_EQ(x(Player()).Real(), 32);
    EXPECT_DOUBLE_EQ(y(Player()).Real(), 32);
}

// Names are looked up among every resource, objects first: the player object is number 0,
// and room 0 exists.
TEST_F(DebugConsole, AnObjectsNameAtTheRoomPromptLeadsToTheRoomOfItsNumber) {
    Start();
    DebugOn();
    MakePlayer(100, 100);
    WarpByName("oPlayer");
    EXPECT_EQ(h.RoomIndex(), rmInit);
    // The look-up found a number, so the message about a missing room must not appear.
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(DebugConsole, KeyZeroPutsThePlayerAtTheTopOfTheTestRoom) {
    Start();
    DebugOn();
    MakePlayer(100, 100);
    Press({'0'});
    EXPECT_EQ(h.RoomIndex(), rmTest);
    EXPECT_DOUBLE_EQ(X(main).Real(), 32);
    EXPECT_DOUBLE_EQ(Y(main).Real(), 0);
    EXPECT_EQ(rm(main).Int(), rmTest);
    EXPECT_DOUBLE_EQ(x(Player()).Real(), 32);
    // The controller's room border, later in the same step, holds a player at the top edge
    // 16 pixels down.
    EXPECT_DOUBLE_EQ(y(Player()).Real(), 16);
}

TEST_F(DebugConsole, LTogglesTheEndingFlagAndBackspaceSavesIntoTheRunningSlot) {
    Start();
    DebugOn();
    MakePlayer(100, 100);
    event[96] = 0;
    Press({'L'});
    EXPECT_DOUBLE_EQ(event[96].Real(), 1);
    Step();
    Press({'L'});
    EXPECT_DOUBLE_EQ(event[96].Real(), 0);

    // Slot 2 is expected back as the only argument of `saveGame`, so the slot comes from
    // `event[250]`.
    event[250] = 2;
    Press({8});
    const std::vector<ScriptCall> saves = CallsOf("saveGame");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].args, std::vector<double>{2});
}

TEST_F(DebugConsole, PageKeysHeldChangeTheRoomSpeedEveryStepButNeverBelowOne) {
    Start();
    DebugOn();
    // Starting at the lower limit, three held steps would reach -2 without the check; the speed
    // has to stay at 1.
    room_speed(main) = 1;
    h.KeyDown(34); // Page Down
    Step(3);
    h.KeyUp(34);
    EXPECT_DOUBLE_EQ(room_speed(main).Real(), 1);

    player_maxhp(global) = 10;
    // Three held steps add 3 to the speed (1 to 4) and 3 to the maximum health (10 to 13). The
    // extra step after the key is let go must add nothing.
    h.KeyDown(33); // Page Up
    Step(3);
    h.KeyUp(33);
    Step();
    EXPECT_DOUBLE_EQ(room_speed(main).Real(), 4);
    EXPECT_DOUBLE_EQ(player_maxhp(global).Real(), 13);

    h.KeyDown(34);
    Step(2);
    h.KeyUp(34);
    EXPECT_DOUBLE_EQ(room_speed(main).Real(), 2);
}

TEST_F(DebugConsole, TheFirstZoomDigitPressedWins) {
    Start();
    DebugOn();
    struct Case {
        std::vector<int32_t> keys;
        double zoom;
    };
    // The lower digit wins whatever the order in which the keys go down: 3 and then 1 gives zoom
    // 1.
    const Case cases[] = {{{'2', '3'}, 2}, {{'3'}, 3}, {{'3', '1'}, 1}, {{'4'}, 4}};
    for (const Case& c : cases) {
        sys_window_zoom(global) = 0;
        // Cleared for each case, so the count below means one `applySettings` per press, even with
        // two digits down.
        ScriptCalls().clear();
        Press(c.keys);
        EXPECT_DOUBLE_EQ(sys_window_zoom(global).Real(), c.zoom);
        EXPECT_EQ(CallsOf("applySettings").size(), 1u);
    }
}

TEST_F(DebugConsole, TSetsTheDamageMultiplierFromTheTypedNumber) {
    Start();
    DebugOn();
    struct Case {
        const char* typed;
        double multiplier;
    };
    // The number at the start of the text is used and the rest ignored, so "2.5x" gives 2.5. Text
    // without a number, or none at all, gives 0.
    const Case cases[] = {{"abc", 0}, {"2.5x", 2.5}, {"", 0}};
    Press({'T'});
    EXPECT_TRUE(dialogs.Seen().empty()) << "no player: no prompt";
    MakePlayer(100, 100);
    for (const Case& c : cases) {
        // A value that no case expects, so a result of 0 proves that the multiplier was written
        // and not just left as it was.
        event[110] = 1.2;
        dialogs.Type(c.typed);
        Press({'T'});
        EXPECT_DOUBLE_EQ(event[110].Real(), c.multiplier) << c.typed;
    }
    ASSERT_FALSE(dialogs.Seen().empty());
    EXPECT_EQ(dialogs.Seen()[0].text, "Input value for enemy damage multiplier");
}

TEST_F(DebugConsole, XHeldMakesTenCoinsAtTheMouseEveryStep) {
    Start();
    DebugOn();
    h.MouseMove(150, 90);
    // KeyDown instead of Press, because the key has to stay down over two steps: 10 coins after
    // the first, 20 after the second.
    h.KeyDown('X');
    Step();
    EXPECT_EQ(h.Instances(oMoney).size(), 10u);
    Step();
    h.KeyUp('X');
    const std::vector<CInstance*> coins = h.Instances(oMoney);
    EXPECT_EQ(coins.size(), 20u);
    for (CInstance* coin : coins) {
        // The start position is compared because it keeps the place of creation even if a coin has
        // moved since.
        EXPECT_DOUBLE_EQ(xstart(coin).Real(), 150);
        EXPECT_DOUBLE_EQ(ystart(coin).Real(), 90);
    }
    Step();
    EXPECT_EQ(h.Instances(oMoney).size(), 20u) << "let go";
}

// K and Delete read the player; without one they do nothing.
TEST_F(DebugConsole, KAndDeleteActOnThePlayerAndNothingWithoutOne) {
    Start();
    DebugOn();
    event[118] = 0;
    Press({'K'});
    Press({46});
    EXPECT_TRUE(h.Instances(oRovaBuddy).empty());
    EXPECT_DOUBLE_EQ(event[118].Real(), 0);

    CInstance* player = MakePlayer(200, 300);
    // Delete switches `cat` and `event[118]` together: both go to 1 here and back to 0 with the
    // next press.
    Press({46});
    EXPECT_DOUBLE_EQ(cat(player).Real(), 1);
    EXPECT_DOUBLE_EQ(event[118].Real(), 1);
    Press({46});
    EXPECT_DOUBLE_EQ(cat(player).Real(), 0);
    EXPECT_DOUBLE_EQ(event[118].Real(), 0);
    Press({'K'});
    const std::vector<CInstance*> buddies = h.Instances(oRovaBuddy);
    ASSERT_EQ(buddies.size(), 1u);
    EXPECT_DOUBLE_EQ(xstart(buddies[0]).Real(), 200);
    // The buddy appears straight above the player, 96 pixels higher: 300 - 96 = 204.
    EXPECT_DOUBLE_EQ(ystart(buddies[0]).Real(), 204);
}

} // namespace
