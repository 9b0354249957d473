// Save slots and the flow between the title and a playthrough: saving a new game, loading it
// back, files that are missing, out of date or damaged, the stop to the title and the
// restart after a death.
#include "SlotGame.h"

#include "IO/IO_LoadSave.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vtl;

namespace {

const Var x("x"), y("y"), save_x("save_x"), save_y("save_y"), p("p"), slot("slot");
const Var player_hp("player_hp"), player_hp2("player_hp2"), player_maxhp("player_maxhp"),
    player_money("player_money"), game_timer("game_timer"), game_timer_on("game_timer_on"),
    game_timer_freeze("game_timer_freeze"), global_death_count("global_death_count"),
    sys_equip("sys_equip"), sys_inventory("sys_inventory"), sys_inventory_use("sys_inventory_use"),
    map_explored("map_explored"), sys_ingame("sys_ingame"), sys_screen_shake("sys_screen_shake"),
    item_double_def("item_double_def"), item_atk_buff("item_atk_buff"),
    item_selfpoison("item_selfpoison"), input_mode("input_mode"), message("message"), id("id");

// The times `text` occurs in `in`.
size_t Occurrences(const std::string& in, const std::string& text) {
    size_t n = 0;
    for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1))
        ++n;
    return n;
}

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
    // The sentence keys of the save notices on screen.
    std::vector<std::string> Notices() const {
        std::vector<std::string> keys;
        for (CInstance* notice : h.Instances(oSaveNotification))
            if (instance_exists(main, main, id(notice)))
                keys.push_back(message(notice).Get().Text());
        return keys;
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

// A saved position outside every room (or no number a room has) goes on where an unknown room
// does, the rest of the file loaded; a play time no game reaches starts at 0.
TEST_F(SaveSlots, PositionsAndPlayTimeNoGameReachesLoadAsTheDefaults) {
    // The loader's bounds are the widest and the tallest of the game's rooms.
    int32_t widest = 0, tallest = 0;
    for (const qfpack::Room& r : game.rooms) {
        widest = std::max(widest, r.width);
        tallest = std::max(tallest, r.height);
    }
    ASSERT_EQ(widest, 1600);
    ASSERT_EQ(tallest, 1680);
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> numbers;
        int32_t roomAfter;
        double x, y, timer;
    };
    const std::vector<Case> cases = {
        {"as saved", {{"save_x", "1600"}, {"save_y", "1680"}}, rmForest01, 1600, 1680, 300},
        {"a position left of the room", {{"save_x", "-1"}}, rmForest03, 64, 64, 300},
        {"a position below every room", {{"save_y", "1680.5"}}, rmForest03, 64, 64, 300},
        {"a huge position", {{"save_x", "1e308"}, {"save_y", "-1e308"}}, rmForest03, 64, 64, 300},
        {"a fractional position", {{"save_x", "20.5"}}, rmForest01, 20.5, 150, 300},
        {"a huge play time", {{"timer", "1e308"}}, rmForest01, 200, 150, 0},
        {"a negative play time", {{"timer", "-60"}}, rmForest01, 200, 150, 0},
        {"a play time between steps", {{"timer", "2.5"}}, rmForest01, 200, 150, 0},
        {"the longest play time", {{"timer", "2147483647"}}, rmForest01, 200, 150, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(vtl_Script_gameStop);
        Settle();
        std::string text = SlotText("rmForest01", "", "{ \"flag\": 1, \"id\": 40 }", "", "");
        for (const auto& [key, value] : c.numbers)
            text = WithNumber(text, key, value);
        Write("slot5.sav", text);
        const size_t skipped = Count("Save file entry skipped: position");
        Run(vtl_Script_loadGame, 5);
        Settle();
        EXPECT_EQ(h.RoomIndex(), c.roomAfter);
        EXPECT_EQ(Count("Save file entry skipped: position") - skipped,
                  c.roomAfter == rmForest03 ? 1u : 0u);
        const Value player = Player();
        EXPECT_EQ(x(player).Real(), c.x);
        EXPECT_EQ(y(player).Real(), c.y);
        EXPECT_EQ(game_timer(global).Real(), c.timer);
        EXPECT_EQ(event[40].Real(), 1) << "the rest of the file is loaded";
        EXPECT_EQ(player_money(global).Real(), 40);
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

// A save folder of a test's own state, made with a mount in a mount namespace of the test
// thread's own (nothing of it is seen outside this process): read-only, or a small file system
// left full. Only a user allowed to mount (root) can; the tests then take what an ordinary user
// can make, said where they do.
class FolderMount {
  public:
    explicit FolderMount(std::string folder) : m_folder(std::move(folder)) {}
    ~FolderMount() {
        if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
    }
    static bool Possible() {
        static const bool possible =
            unshare(CLONE_NEWNS) == 0 &&
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return possible;
    }
    // The folder as it is, read-only.
    bool ReadOnly() {
        m_mounted = mount(m_folder.c_str(), m_folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        return m_mounted && mount(nullptr, m_folder.c_str(), nullptr,
                                  MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // The folder's files on a file system of 64 KiB, the rest of it taken by a filler file.
    bool Full() {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (entry.is_regular_file())
                files.push_back(
                    {entry.path().filename().string(), ReadFileText(entry.path().string())});
        m_mounted = mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!m_mounted) return false;
        for (const auto& [name, bytes] : files)
            std::ofstream(m_folder + "/" + name, std::ios::binary) << bytes;
        std::ofstream filler(m_folder + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i)
            filler.flush();
        return true;
    }

  private:
    std::string m_folder;
    bool m_mounted = false;
};

// A save that cannot be written (a read-only save folder, a folder in the slot's place, a full
// disk) shows that the game could not be saved and no saved notice; the last save stays whole
// and the log says why. Once the save can be written again, the saved notice takes the other's
// place.
TEST_F(SaveSlots, ASaveThatCannotBeWrittenSaysSoAndKeepsTheLastSave) {
    NewGame(2);
    Run(vtl_Script_saveGame, event[250]);
    ASSERT_EQ(Notices(), std::vector<std::string>{"save_dia"});
    const std::string saved = Read("slot2.sav");
    ASSERT_FALSE(saved.empty());
    const std::string folder = PathOf("");
    const bool root = geteuid() == 0;
    const auto write = LoadSave_WriteCall;

    struct Case {
        const char* what;
        std::function<bool(FolderMount&)> make; // false: the case cannot be made here
        std::function<void()> undo;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a read-only save folder",
         [&](FolderMount& mount) {
             if (!root) return chmod(folder.c_str(), 0555) == 0;
             return FolderMount::Possible() && mount.ReadOnly();
         },
         [&] { chmod(folder.c_str(), 0755); },
         root ? "Read-only file system" : "Permission denied"},
        {"a folder in the slot's place",
         [&](FolderMount&) {
             std::filesystem::rename(PathOf("slot2.sav"), PathOf("kept.sav"));
             std::filesystem::create_directories(PathOf("slot2.sav/inside"));
             return true;
         },
         [&] {
             EXPECT_TRUE(std::filesystem::is_directory(PathOf("slot2.sav/inside")));
             std::filesystem::remove_all(PathOf("slot2.sav"));
             std::filesystem::rename(PathOf("kept.sav"), PathOf("slot2.sav"));
         },
         "Is a directory"},
        // Without the right to mount, the disk is full at the one write call every file goes
        // through.
        {"a full disk",
         [&](FolderMount& mount) {
             if (FolderMount::Possible()) return mount.Full();
             LoadSave_WriteCall = [](int, const void*, unsigned long) -> long {
                 errno = ENOSPC;
                 return -1;
             };
             return true;
         },
         [&] { LoadSave_WriteCall = write; }, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CInstance* notice : h.Instances(oSaveNotification))
            instance_destroy(notice, notice);
        h.Step(1);
        std::set<std::string> before;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            before.insert(entry.path().filename().string());
        {
            FolderMount mount(folder.substr(0, folder.size() - 1));
            if (!c.make(mount)) {
                ADD_FAILURE() << "cannot make " << c.what << " here";
                c.undo();
                continue;
            }
            const size_t notWritten = Count("Save file not written: " + PathOf("slot2.sav"));
            event[5] += 1; // the save differs from the last
            Run(vtl_Script_saveGame, event[250]);
            EXPECT_EQ(Notices(), std::vector<std::string>{"save_error"});
            EXPECT_EQ(Count("Save file not written: " + PathOf("slot2.sav")), notWritten + 1);
            EXPECT_NE(h.MainText().find("Unable to write file " + PathOf("slot2.sav") + ": " +
                                        c.reason + "\n"),
                      std::string::npos)
                << h.MainText();
            if (std::filesystem::is_regular_file(PathOf("slot2.sav"))) {
                EXPECT_EQ(Read("slot2.sav"), saved);
            }
            std::set<std::string> after;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().filename() != "filler")
                    after.insert(entry.path().filename().string());
            std::set<std::string> expected = before;
            if (std::string(c.what) == "a folder in the slot's place") expected.insert("kept.sav");
            EXPECT_EQ(after, expected) << "nothing left behind";
        }
        c.undo();
        EXPECT_EQ(Read("slot2.sav"), saved);
    }

    // Written again: the saved notice in the place of the other.
    Run(vtl_Script_saveGame, event[250]);
    EXPECT_EQ(Notices(), std::vector<std::string>{"save_dia"});
    EXPECT_NE(Read("slot2.sav"), saved);
}

// A link or a pipe in the place of a slot file or of the settings file: the game neither
// blocks on it nor reads or writes through it. A slot that is no file of the save folder's own
// is no saved game: a new game starts in it, unless a link there leads out of the folder,
// which no game can use (the game goes back to the title). A save puts a file of its own in
// the place of a pipe or a link that stays inside the folder, and one that leads out of it is
// refused and said so, naming the place in the save folder. The settings are read as a first
// start's and written in the settings file's place.
TEST_F(SaveSlots, ALinkOrAPipeInTheSaveFolderIsNeverFollowedNorWaitedOn) {
    const std::string outside = area.Path().string() + "/outside.txt";
    enum class Odd { LinkOut, LinkIn, Pipe };
    const auto place = [&](Odd odd, const std::string& name) {
        std::filesystem::remove(PathOf(name));
        if (odd == Odd::LinkOut) std::filesystem::create_symlink(outside, PathOf(name));
        if (odd == Odd::LinkIn) std::filesystem::create_symlink(PathOf("inside.txt"), PathOf(name));
        if (odd == Odd::Pipe) {
            ASSERT_EQ(mkfifo(PathOf(name).c_str(), 0644), 0);
        }
    };
    const struct {
        const char* what;
        Odd odd;
    } cases[] = {{"a link out of the folder", Odd::LinkOut},
                 {"a link to a file of the folder", Odd::LinkIn},
                 {"a pipe", Odd::Pipe}};
    const std::string slotText = SlotText("rmForest01", "", "", "", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(outside, std::ios::binary) << slotText;
        Write("inside.txt", slotText);
        Run(vtl_Script_gameStop);
        Settle();
        place(c.odd, "slot3.sav");
        Run(vtl_Script_loadGame, 3);
        Settle();
        const std::string refused =
            "Error! not allowing save with filename '" + PathOf("slot3.sav") + "'\n";
        if (c.odd == Odd::LinkOut) {
            EXPECT_EQ(h.RoomIndex(), rmMenu) << "neither the linked file's room nor a new game";
            EXPECT_EQ(Count("Save file unusable: " + PathOf("slot3.sav") + "\n"), 1u);
            // A game that was running in the slot when the link was put there.
            NewGame(3);
        } else {
            EXPECT_EQ(h.RoomIndex(), rmIntro) << "a new game, not the linked file's room";
        }
        const size_t refusals = Occurrences(h.MainText(), refused);
        Run(vtl_Script_saveGame, event[250]);
        if (c.odd == Odd::LinkOut) {
            EXPECT_EQ(Notices(), std::vector<std::string>{"save_error"});
            EXPECT_TRUE(std::filesystem::is_symlink(PathOf("slot3.sav")));
            EXPECT_GT(Occurrences(h.MainText(), refused), refusals) << h.MainText();
            EXPECT_EQ(Count("Save file not written: " + PathOf("slot3.sav") + "\n"), 1u);
        } else {
            EXPECT_EQ(Notices(), std::vector<std::string>{"save_dia"});
            EXPECT_TRUE(std::filesystem::is_regular_file(
                std::filesystem::symlink_status(PathOf("slot3.sav"))));
            EXPECT_NE(Read("slot3.sav").find("\"room\": \"rmIntro\""), std::string::npos);
        }
        for (CInstance* notice : h.Instances(oSaveNotification))
            instance_destroy(notice, notice);

        place(c.odd, "config.ini");
        input_mode(global) = 3;
        Run(vtl_Script_loadSettings);
        EXPECT_EQ(input_mode(global).Real(), 1) << "a first start's settings";
        input_mode(global) = 3;
        const std::string settingsRefused =
            "Error! not allowing save with filename '" + PathOf("config.ini") + "'\n";
        const size_t settingsRefusals = Occurrences(h.MainText(), settingsRefused);
        Run(vtl_Script_saveSettings);
        if (c.odd == Odd::LinkOut) {
            EXPECT_TRUE(std::filesystem::is_symlink(PathOf("config.ini")));
            EXPECT_GT(Occurrences(h.MainText(), settingsRefused), settingsRefusals) << h.MainText();
        } else {
            EXPECT_TRUE(std::filesystem::is_regular_file(
                std::filesystem::symlink_status(PathOf("config.ini"))));
            EXPECT_NE(Read("config.ini").find("input mode=\"3"), std::string::npos);
        }
        EXPECT_EQ(ReadFileText(outside), slotText);
        EXPECT_EQ(Read("inside.txt"), slotText);
        std::filesystem::remove(PathOf("config.ini"));
    }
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
    EXPECT_EQ(Count("Save file not found: " + PathOf("slot4.sav") + "\n"), 1u);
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
        const size_t before = Count("Save file damaged: " + PathOf("slot6.sav") + "\n");
        Run(vtl_Script_loadGame, 6);
        EXPECT_EQ(Count("Save file damaged: " + PathOf("slot6.sav") + "\n") - before, 1u);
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
