// Save slots and the flow between the title and a playthrough: saving a new game, loading it
// back, files that are missing, out of date or damaged, the stop to the title and the
// restart after a death.
#include "SlotGame.h"

#include "IO/IO_LoadSave.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <set>

using namespace vtl;

namespace {

const Var x("x"), y("y"), save_x("save_x"), save_y("save_y"), p("p"), slot("slot");
const Var player_hp("player_hp"), player_hp2("player_hp2"), player_maxhp("player_maxhp"),
    player_money("player_money"), game_timer("game_timer"), game_timer_on("game_timer_on"),
    game_timer_freeze("game_timer_freeze"), global_death_count("global_death_count"),
    sys_equip("sys_equip"), sys_inventory("sys_inventory"), sys_inventory_use("sys_inventory_use"),
    map_explored("map_explored"), sys_ingame("sys_ingame"), sys_screen_shake("sys_screen_shake"),
    item_double_def("item_double_def"), item_atk_buff("item_atk_buff"),
    item_selfpoison("item_selfpoison"), input_mode("input_mode");

class SaveSlots : public SlotGame {
  protected:
    std::string SlotPath(int32_t number) const {
        return GamePath("slot" + std::to_string(number) + ".sav");
    }
    std::vector<double> Inventory() const {
        std::vector<double> items;
        const int32_t size = ds_list_size(main, main, sys_inventory(global)).Int();
        for (int32_t i = 0; i < size; ++i)
            items.push_back(ds_list_find_value(main, main, sys_inventory(global), i).Real());
        return items;
    }
    std::vector<double> Equip() const {
        std::vector<double> slots;
        for (int32_t i = 0; i < 5; ++i) slots.push_back(sys_equip(global)[i].Real());
        return slots;
    }
    std::set<std::pair<int32_t, int32_t>> Explored() const {
        std::set<std::pair<int32_t, int32_t>> cells;
        for (int32_t c = 0; c < 84; ++c)
            for (int32_t r = 0; r < 64; ++r)
                if (ds_grid_get(main, main, map_explored(global), c, r).Real() != 0)
                    cells.insert({c, r});
        return cells;
    }
    std::vector<std::pair<int32_t, double>> SetFlags() const {
        std::vector<std::pair<int32_t, double>> flags;
        for (int32_t i = 0; i < 256; ++i)
            if (event[i].Real() != 0) flags.push_back({i, event[i].Real()});
        return flags;
    }
    Value Player() const {
        EXPECT_EQ(h.Instances(oPlayer).size(), 1u);
        return p(main);
    }
    // A new game in `number`, entered.
    void NewGame(int32_t number) {
        Run(vtl_Script_newGame, number);
        Settle();
        ASSERT_EQ(h.RoomIndex(), rmIntro);
    }
};

// A slot file's text with the given room and lists; the numbers are fixed.
std::string SlotText(const std::string& room, const std::string& equip, const std::string& events,
                     const std::string& inventory, const std::string& mapdata) {
    return "{ \"room\": \"" + room +
           "\", \"save_x\": 200, \"save_y\": 150, \"hp\": 5, \"hp2\": 5, \"maxhp\": 5, "
           "\"money\": 40, \"timer\": 300, \"inventory_size\": 9, \"equip\": [ " + equip +
           " ], \"events\": [ " + events + " ], \"inventory\": [ " + inventory +
           " ], \"mapdata\": [ " + mapdata + " ] }";
}

TEST_F(SaveSlots, SavingANewGameWritesOneLineWithTheHealedPlayerAtTheSavePoint) {
    NewGame(2);
    const Value player = Player();
    x(player) = 300;
    y(player) = 90;
    player_maxhp(global) = 7;
    player_hp(global) = 2;
    player_hp2(global) = 3;
    global_death_count(global) = 4;
    instance_create(main, main, 100, 100, SavePoint);

    Run(vtl_Script_saveGame, event[250]);
    EXPECT_EQ(save_x(main).Real(), 124);
    EXPECT_EQ(save_y(main).Real(), 148);
    EXPECT_EQ(player_hp(global).Real(), 7);
    EXPECT_EQ(global_death_count(global).Real(), 0);
    EXPECT_EQ(event[175].Real(), 4) << "the deaths are banked";
    // The line names the file where it is written, in the save area.
    EXPECT_EQ(Count("Creating save file: " + PathOf("slot2.sav") + "\n"), 1u);
    EXPECT_EQ(Count("Creating save file: " + SlotPath(2)), 0u);
    ASSERT_TRUE(Exists("slot2.sav"));
    EXPECT_FALSE(Exists("slot2.sav.new"));

    const std::string text = Read("slot2.sav");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    for (const char* part : {"\"save_x\": 124.000000", "\"save_y\": 148.000000",
                             "\"hp\": 7.000000", "\"hp2\": 7.000000", "\"maxhp\": 7.000000",
                             "\"room\": \"rmIntro\""})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // Every number has six decimals.
    const std::regex number("[:\\[,] *(-?[0-9][0-9.]*)"), sixDecimals("-?[0-9]+\\.[0-9]{6}");
    size_t numbers = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it, ++numbers)
        EXPECT_TRUE(std::regex_match(it->str(1), sixDecimals)) << it->str(1);
    EXPECT_GE(numbers, 8u + 5u + 2u * 5u);

    // The events list holds the set flags, in index order.
    const Value map = json_decode(main, main, text.c_str());
    const Value events = ds_map_find_value(main, main, map, "events");
    std::vector<std::pair<double, double>> flags;
    for (int32_t i = 0; i < ds_list_size(main, main, events).Int(); ++i) {
        const Value entry = ds_list_find_value(main, main, events, i);
        flags.push_back({ds_map_find_value(main, main, entry, "flag").Real(),
                         ds_map_find_value(main, main, entry, "id").Real()});
    }
    const std::vector<std::pair<double, double>> expected = {
        {1, 0}, {1.2, 110}, {1, 153}, {4, 175}, {2, 250}};
    EXPECT_EQ(flags, expected);
    ds_map_destroy(main, main, map);

    // Without a player nothing is written and no flag changes.
    for (CInstance* each : h.Instances(oPlayer)) instance_destroy(each, each);
    const double saves = event[0].Real();
    Run(vtl_Script_saveGame, 3);
    EXPECT_FALSE(Exists("slot3.sav"));
    EXPECT_EQ(event[0].Real(), saves);
}

TEST_F(SaveSlots, LoadingASavedGameGivesItsStateBackAndEntersItsRoom) {
    NewGame(2);
    const Value player = Player();
    x(player) = 40;
    y(player) = 56;
    player_maxhp(global) = 9;
    player_money(global) = 77;
    game_timer(global) = 1234;
    event[5] = 3;
    Run(vtl_Script_inventoryGive, item_double_def(global));
    Run(vtl_Script_inventoryGive, item_selfpoison(global));
    sys_equip(global)[3] = item_atk_buff(global);
    ds_grid_set(main, main, map_explored(global), 3, 4, 1);
    ds_grid_set(main, main, map_explored(global), 10, 2, 1);
    ds_list_replace(main, main, sys_inventory_use(global), 1, 0); // a used-up consumable
    Run(vtl_Script_saveGame, 2);

    Run(vtl_Script_gameStop);
    Settle();
    ASSERT_EQ(h.RoomIndex(), rmMenu);
    ASSERT_TRUE(Explored().empty());

    Run(vtl_Script_loadGame, 2);
    EXPECT_EQ(Count("Loading game on slot... 2"), 1u);
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmIntro);
    const Value loaded = Player();
    EXPECT_EQ(x(loaded).Real(), 40);
    EXPECT_EQ(y(loaded).Real(), 56);
    EXPECT_EQ(player_hp(global).Real(), 9);
    EXPECT_EQ(player_money(global).Real(), 77);
    EXPECT_EQ(game_timer(global).Real(), 1234);
    EXPECT_EQ(sys_ingame(global).Real(), 1);
    EXPECT_EQ(game_timer_on(global).Real(), 1);
    EXPECT_EQ(event[5].Real(), 3);
    EXPECT_EQ(event[250].Real(), 2);
    EXPECT_EQ(Inventory(),
              (std::vector<double>{item_double_def(global).Real(), item_selfpoison(global).Real()}));
    EXPECT_EQ(ds_list_find_value(main, main, sys_inventory_use(global), 1).Real(), 3)
        << "consumables come back full";
    EXPECT_EQ(Equip(), (std::vector<double>{-1, -1, -1, item_atk_buff(global).Real(), -1}));
    EXPECT_EQ(Explored(), (std::set<std::pair<int32_t, int32_t>>{{3, 4}, {10, 2}}));
}

TEST_F(SaveSlots, EntriesOfAFileAreTakenOnlyWhenTheyCanBeChecked) {
    const double a = item_double_def(global).Real(), b = item_atk_buff(global).Real();
    struct Case {
        const char* what;
        std::string equip, events, inventory, mapdata;
        std::vector<double> equipAfter, inventoryAfter;
        std::vector<std::pair<int32_t, double>> flagsAfter; // besides the new-game ones
        std::set<std::pair<int32_t, int32_t>> cellsAfter;
        size_t skipped;
    };
    const std::vector<Case> cases = {
        {"a short equip list fills with -1",
         std::to_string(a), "", "", "", {a, -1, -1, -1, -1}, {}, {}, {}, 0},
        {"a long equip list is cut at five",
         "-1, -1, -1, -1, " + std::to_string(b) + ", " + std::to_string(a), "", "", "",
         {-1, -1, -1, -1, b}, {}, {}, {}, 0},
        {"unknown items are skipped where they are",
         "999, " + std::to_string(b), "", "28, " + std::to_string(a) + ", 0, 2.5, \"x\"", "",
         {-1, b, -1, -1, -1}, {a}, {}, {}, 5},
        {"flags outside 0 to 255, of no whole id or of no number are skipped",
         "", "{ \"flag\": 2, \"id\": 7 }, { \"flag\": 1, \"id\": 256 }, "
             "{ \"flag\": 1, \"id\": -1 }, { \"flag\": 1, \"id\": 3.5 }, "
             "{ \"flag\": \"on\", \"id\": 8 }, { \"id\": 9 }",
         "", "", {-1, -1, -1, -1, -1}, {}, {{7, 2}}, {}, 5},
        {"cells outside the map are skipped",
         "", "", "", "{ \"x\": 1, \"y\": 2 }, { \"x\": 84, \"y\": 0 }, { \"x\": 0, \"y\": 64 }, "
                     "{ \"x\": -1, \"y\": 0 }, { \"x\": 0.5, \"y\": 1 }",
         {-1, -1, -1, -1, -1}, {}, {}, {{1, 2}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(vtl_Script_gameStop);
        Settle();
        Write("slot5.sav", SlotText("rmIntro", c.equip, c.events, c.inventory, c.mapdata));
        const size_t before = Count("Save file entry skipped: ");
        Run(vtl_Script_loadGame, 5);
        Settle();
        EXPECT_EQ(h.RoomIndex(), rmIntro);
        EXPECT_EQ(Equip(), c.equipAfter);
        EXPECT_EQ(Inventory(), c.inventoryAfter);
        std::vector<std::pair<int32_t, double>> flags = c.flagsAfter;
        flags.push_back({110, 1.2});
        flags.push_back({153, 1});
        flags.push_back({250, 5});
        std::sort(flags.begin(), flags.end());
        EXPECT_EQ(SetFlags(), flags);
        EXPECT_EQ(Explored(), c.cellsAfter);
        EXPECT_EQ(Count("Save file entry skipped: ") - before, c.skipped);
    }
}

// `text` with the number of `key` replaced by `value`.
std::string WithNumber(std::string text, const std::string& key, const std::string& value) {
    const std::string field = "\"" + key + "\": ";
    const size_t at = text.find(field) + field.size();
    return text.replace(at, text.find(',', at) - at, value);
}

// Hit points and money no game reaches come back as a new game's (maximum 30, the hit points
// at the maximum, no money), a flag value past any count is skipped, and a room no game is
// saved in (the title, the staff roll, a debug copy) takes the unknown room's way out.
TEST_F(SaveSlots, NumbersAndRoomsNoGameReachesLoadAsTheDefaults) {
    struct Case {
        const char* what;
        const char* room;
        std::vector<std::pair<const char*, const char*>> numbers;
        std::string events;
        int32_t roomAfter;
        double hp, hp2, maxhp, money;
        size_t skipped;
    };
    const std::vector<Case> cases = {
        {"as saved", "rmForest01", {}, "", rmForest01, 5, 5, 5, 40, 0},
        {"huge hit points", "rmIntro", {{"hp", "1e308"}, {"hp2", "1e308"}}, "", rmIntro, 5, 5, 5,
         40, 0},
        {"a negative maximum", "rmIntro", {{"maxhp", "-5"}}, "", rmIntro, 5, 5, 30, 40, 0},
        {"a maximum past every fragment", "rmIntro", {{"maxhp", "83"}, {"hp", "83"}}, "",
         rmIntro, 30, 5, 30, 40, 0},
        {"hit points above the maximum or not whole", "rmIntro", {{"hp", "6"}, {"hp2", "2.5"}},
         "", rmIntro, 5, 5, 5, 40, 0},
        {"huge money", "rmIntro", {{"money", "1e308"}}, "", rmIntro, 5, 5, 5, 0, 0},
        {"negative money", "rmIntro", {{"money", "-3"}}, "", rmIntro, 5, 5, 5, 0, 0},
        {"a huge flag value", "rmIntro", {},
         "{ \"flag\": 1e308, \"id\": 7 }, { \"flag\": -3e9, \"id\": 8 }", rmIntro, 5, 5, 5, 40,
         2},
        {"the staff roll", "rmStaffRoll3", {}, "", rmForest03, 5, 5, 5, 40, 0},
        {"the title", "rmMenu", {}, "", rmForest03, 5, 5, 5, 40, 0},
        {"a debug copy", "rmCastle02Debug", {}, "", rmForest03, 5, 5, 5, 40, 0},
        {"the debug game's room", "rmTest", {}, "", rmTest, 5, 5, 5, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(vtl_Script_gameStop);
        Settle();
        std::string text = SlotText(c.room, "", c.events, "", "");
        for (const auto& [key, value] : c.numbers)
            text = WithNumber(text, key, value);
        Write("slot5.sav", text);
        const size_t before = Count("Save file entry skipped: ");
        const size_t outOfDate = Count("Save file format possibly out of date.");
        Run(vtl_Script_loadGame, 5);
        Settle();
        EXPECT_EQ(h.RoomIndex(), c.roomAfter);
        EXPECT_EQ(Count("Save file format possibly out of date.") - outOfDate,
                  c.roomAfter == rmForest03 ? 1u : 0u);
        EXPECT_EQ(player_hp(global).Real(), c.hp);
        EXPECT_EQ(player_hp2(global).Real(), c.hp2);
        EXPECT_EQ(player_maxhp(global).Real(), c.maxhp);
        EXPECT_EQ(player_money(global).Real(), c.money);
        EXPECT_EQ(Count("Save file entry skipped: ") - before, c.skipped);
        EXPECT_EQ(event[7].Real(), 0);
        EXPECT_EQ(event[8].Real(), 0);
    }
}

// A write that fails as on a full disk.
long FullDisk(int, const void*, unsigned long) {
    errno = ENOSPC;
    return -1;
}

// On a full disk a save and a settings save leave the slot file and config.ini byte for byte
// as they were, and nothing else behind in the save folder (where the copies to rename go);
// once there is room again both are written.
TEST_F(SaveSlots, AFullDiskLeavesTheSlotAndTheSettingsAsTheyWere) {
    NewGame(2);
    Run(vtl_Script_saveGame, event[250]);
    const std::string slotBefore = Read("slot2.sav");
    const std::string settingsBefore = Read("config.ini");
    ASSERT_FALSE(slotBefore.empty());
    ASSERT_FALSE(settingsBefore.empty());
    const auto filesNow = [this] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(PathOf("")))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> filesBefore = filesNow();

    const auto write = LoadSave_WriteCall;
    LoadSave_WriteCall = FullDisk;
    Run(vtl_Script_saveGame, event[250]);
    input_mode(global) = 3;
    Run(vtl_Script_saveSettings);
    LoadSave_WriteCall = write;
    EXPECT_EQ(Read("slot2.sav"), slotBefore);
    EXPECT_EQ(Read("config.ini"), settingsBefore);
    EXPECT_EQ(filesNow(), filesBefore);

    Run(vtl_Script_saveGame, event[250]);
    input_mode(global) = 3;
    Run(vtl_Script_saveSettings);
    EXPECT_NE(Read("slot2.sav"), slotBefore);
    EXPECT_NE(Read("config.ini").find("input mode=\"3"), std::string::npos) << Read("config.ini");
    EXPECT_EQ(filesNow(), filesBefore);
}

TEST_F(SaveSlots, AFileCopiedToAnotherSlotSavesToTheSlotItWasLoadedFrom) {
    Write("slot3.sav", SlotText("rmIntro", "", "{ \"flag\": 1, \"id\": 250 }", "", ""));
    Run(vtl_Script_loadGame, 3);
    Settle();
    EXPECT_EQ(event[250].Real(), 3);
    Run(vtl_Script_saveGame, event[250]);
    EXPECT_TRUE(Exists("slot3.sav"));
    EXPECT_FALSE(Exists("slot1.sav"));
}

TEST_F(SaveSlots, AMissingOutOfDateOrDamagedFileHasItsOwnWayOut) {
    // An unknown room: everything else loads and the game goes on in the first forest room.
    Write("slot1.sav", SlotText("rmNowhere", "", "{ \"flag\": 1, \"id\": 40 }", "", ""));
    Run(vtl_Script_loadGame, 1);
    EXPECT_EQ(Count("***** ERROR LOADING ROOM ON SAVE FILE. *****"), 1u);
    EXPECT_EQ(Count("Save file format possibly out of date."), 1u);
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmForest03);
    Value player = Player();
    EXPECT_EQ(x(player).Real(), 64);
    EXPECT_EQ(y(player).Real(), 64);
    EXPECT_EQ(event[40].Real(), 1);

    // A name of something that is no room is no room either.
    Run(vtl_Script_gameStop);
    Settle();
    Write("slot1.sav", SlotText("oPlayer", "", "", "", ""));
    Run(vtl_Script_loadGame, 1);
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmForest03);
    EXPECT_EQ(Count("Save file format possibly out of date."), 2u);

    // No file: a new game in that slot.
    Run(vtl_Script_gameStop);
    Settle();
    Run(vtl_Script_loadGame, 4);
    EXPECT_EQ(Count("Save file not found: " + SlotPath(4)), 1u);
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmIntro);
    player = Player();
    EXPECT_EQ(x(player).Real(), 320);
    EXPECT_EQ(y(player).Real(), 32);
    EXPECT_EQ(event[250].Real(), 4);
    EXPECT_EQ(slot(main).Real(), 4);
    EXPECT_EQ(sys_ingame(global).Real(), 1);

    // A file that does not decode, or lacks a key the loader reads, or holds a number as a
    // text: reported, left as it is, and back to the title.
    const std::string complete = SlotText("rmIntro", "", "", "", "");
    std::string noRoom = complete;
    noRoom.replace(noRoom.find("\"room\""), 6, "\"rome\"");
    std::string textMoney = complete;
    textMoney.replace(textMoney.find("40"), 2, "\"40\"");
    for (const std::string& damaged :
         {std::string("not a saved game"), std::string(""), std::string("[ 1, 2 ]"),
          complete.substr(0, complete.size() / 2), noRoom, textMoney}) {
        SCOPED_TRACE(damaged);
        NewGame(6);
        Write("slot6.sav", damaged);
        const size_t before = Count("Save file damaged: " + SlotPath(6));
        Run(vtl_Script_loadGame, 6);
        EXPECT_EQ(Count("Save file damaged: " + SlotPath(6)) - before, 1u);
        EXPECT_EQ(Read("slot6.sav"), damaged);
        Settle();
        EXPECT_EQ(h.RoomIndex(), rmMenu);
        EXPECT_FALSE(instance_exists(main, main, oPlayer));
        EXPECT_EQ(game_timer_on(global).Real(), 0);
    }
}

TEST_F(SaveSlots, StoppingClearsThePlaythroughAndReturnsToTheTitle) {
    NewGame(2);
    Run(vtl_Script_inventoryGive, item_double_def(global));
    sys_equip(global)[0] = item_double_def(global);
    ds_grid_set(main, main, map_explored(global), 5, 5, 1);
    global_death_count(global) = 3;
    sys_screen_shake(global) = 8;
    game_timer(global) = 50;

    Run(vtl_Script_gameStop);
    EXPECT_EQ(Equip(), (std::vector<double>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(ds_list_size(main, main, sys_inventory(global)).Real(), 0);
    EXPECT_EQ(ds_list_size(main, main, sys_inventory_use(global)).Real(), 0);
    EXPECT_TRUE(Explored().empty());
    EXPECT_EQ(game_timer_on(global).Real(), 0);
    EXPECT_EQ(game_timer(global).Real(), 0);
    EXPECT_EQ(global_death_count(global).Real(), 0);
    EXPECT_EQ(sys_screen_shake(global).Real(), 0);
    EXPECT_FALSE(instance_exists(main, main, oPlayer));
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmMenu);
    EXPECT_EQ(h.Instances(oMain).size(), 1u) << "the controller stays";
}

TEST_F(SaveSlots, RestartingAfterADeathResumesAtTheLastSaveWithThePlayTimeUntilTheDeath) {
    NewGame(2);
    instance_create(main, main, 100, 100, SavePoint);
    game_timer(global) = 500;
    Run(vtl_Script_saveGame, 2);
    ds_grid_set(main, main, map_explored(global), 7, 7, 1); // explored after the save
    game_timer(global) = 900;
    game_timer_freeze(global) = 900; // the death recorded the play time
    event[30] = 1;                   // set after the save

    Run(vtl_Script_gameRestart);
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmIntro);
    EXPECT_EQ(game_timer(global).Real(), 900);
    EXPECT_EQ(slot(main).Real(), 2);
    const Value player = Player();
    EXPECT_EQ(x(player).Real(), 124);
    EXPECT_EQ(y(player).Real(), 148);
    EXPECT_EQ(event[30].Real(), 0);
    EXPECT_EQ(event[250].Real(), 2);
    EXPECT_TRUE(Explored().empty());

    // A death before the first save: a new game in the same slot.
    Run(vtl_Script_gameStop);
    Settle();
    NewGame(8);
    game_timer_freeze(global) = 60;
    Run(vtl_Script_gameRestart);
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmIntro);
    EXPECT_EQ(event[250].Real(), 8);
    EXPECT_EQ(game_timer(global).Real(), 60);
    EXPECT_EQ(h.Instances(oPlayer).size(), 1u);
}

TEST_F(SaveSlots, TheDebugGamePlaysInSlotOne) {
    Run(vtl_Script_newGameDebug);
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmTest);
    EXPECT_EQ(event[250].Real(), 1);
    EXPECT_EQ(h.Instances(oPlayer).size(), 1u);
    Run(vtl_Script_saveGame, event[250]);
    EXPECT_TRUE(Exists("slot1.sav"));
}

} // namespace
