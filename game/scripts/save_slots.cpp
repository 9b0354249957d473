// Save slots: one file per slot ("slot" + number + ".sav") holding the JSON text of one map
// on a single line. Saving heals the player, banks the deaths and writes the file (the file
// functions write it whole beside its place and rename it there, so a failed write leaves the
// last save as it was); the save notice shows only once the slot holds the new save, and
// otherwise a notice that the game could not be saved. Loading gives the saved state back and
// enters the saved room. A slot file is outside input: the loader takes only entries it can
// check (rooms a game is saved in, positions inside a room, flag ids 0 to 255, items of the
// item table, cells of the map grid, hit points, money, play time and flag values the game
// can reach) and treats a file it cannot read as damaged.
#include "IO/IO_LoadSave.h"
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

const Var x("x"), y("y"), p("p"), save_x("save_x"), save_y("save_y"), grounded("grounded"),
    poison("poison"), curse("curse"), sPlayerIdle("sPlayerIdle"), room("room"),
    working_directory("working_directory"), hud_visibility("hud_visibility");
const Var player_hp("player_hp"), player_hp2("player_hp2"), player_maxhp("player_maxhp"),
    player_money("player_money"), game_timer("game_timer"), game_timer_on("game_timer_on"),
    global_death_count("global_death_count"), sys_equip("sys_equip"),
    sys_inventory("sys_inventory"), sys_items("sys_items"), map_explored("map_explored"),
    map_width("map_width"), map_height("map_height"), transition("transition"), loading("loading"),
    sys_ingame("sys_ingame"), unique_id("unique_id"), game_build_type("game_build_type"),
    rooms_x("rooms_x"), message("message");

constexpr int32_t kFlags = 256;
constexpr int32_t kEquipSlots = 5;
constexpr int32_t kSaveCount = 0;    // saves made
constexpr int32_t kFairyCode = 153;  // the fairy's input code can be entered
constexpr int32_t kDeathBank = 175;  // deaths up to the last save
constexpr int32_t kSlotFlag = 250;   // slot of the running game
constexpr double kTypeMap = 1;       // ds_type_map
constexpr double kTypeList = 2;      // ds_type_list
constexpr int32_t kItemName = 1;     // the item table's name column
constexpr double kEmptySlot = -1;
constexpr double kResumeDx = 24;     // a save point's resume point from its origin
constexpr double kResumeDy = 48;
// The hit points a game can reach: 1 (the hardest start) to the easy start's 48 with every
// vitality fragment's largest gain (17 fragments of 2); a new game's 30 otherwise.
constexpr double kLeastMaxHp = 1;
constexpr double kMostMaxHp = 48 + 17 * 2;
constexpr double kStartMaxHp = 30;
// Money and flag values are counts and small factors: anything past an int32's range (or
// not a number) comes from no game. Money out of range is a new game's 0.
constexpr double kMostCount = 2147483647.0;
// A saved position lies inside a room: from 0 to the widest room's width (rmCastle10) and the
// tallest room's height (rmChurch04B).
constexpr double kMostRoomWidth = 1600;
constexpr double kMostRoomHeight = 1680;
// Where a game whose room or position cannot be used goes on.
constexpr double kWayOutX = 64, kWayOutY = 64;
// The notices of a save: the saved text, or that the game could not be saved.
constexpr const char* kSavedNotice = "save_dia";
constexpr const char* kNotSavedNotice = "save_error";

// The numbers of the top-level map, in the order in which the writer adds them.
const char* const kNumberKeys[] = {"save_x", "save_y", "hp",    "hp2",
                                   "maxhp",  "money",  "timer", "inventory_size"};
constexpr size_t kReadNumbers = 7; // all but "inventory_size", which the list decides
// The lists the loader reads.
const char* const kListKeys[] = {"equip", "events", "inventory", "mapdata"};

Value SlotPath(CInstance* self, const Value& slot) {
    return working_directory(self).Get() + "slot" + string(slot) + ".sav";
}

// Where the file functions write a slot file: the same name below the save area. The save
// lines name this file, not the program folder's name for it, where nothing is written, also
// when the file functions refuse the place (a link there leads out of the save area).
std::string WrittenPath(const Value& path) {
    const std::string written = LoadSave_SaveAreaPath(path.Text());
    return !written.empty() ? written : path.Text();
}

bool ConsoleBuild() {
    const Value build = game_build_type(global);
    return build == Value("PS4") || build == Value("VITA");
}

bool Whole(const Value& v) {
    return v.IsReal() && floor(v).Real() == v.Real();
}

// A map entry of a decoded file: its value, a real when the key holds a number.
Value Find(CInstance* self, CInstance* other, const Value& map, const char* key) {
    return ds_map_find_value(self, other, map, key);
}
bool HasNumber(CInstance* self, CInstance* other, const Value& map, const char* key) {
    return ds_map_exists(self, other, map, key) && is_real(Find(self, other, map, key));
}
bool HasList(CInstance* self, CInstance* other, const Value& map, const char* key) {
    if (!HasNumber(self, other, map, key)) return false;
    return static_cast<bool>(ds_exists(self, other, Find(self, other, map, key), kTypeList));
}
bool IsMap(CInstance* self, CInstance* other, const Value& entry) {
    return is_real(entry) && static_cast<bool>(ds_exists(self, other, entry, kTypeMap));
}

// The file holds every key the loader reads, each of its kind.
bool Complete(CInstance* self, CInstance* other, const Value& map) {
    if (!IsMap(self, other, map)) return false;
    if (!ds_map_exists(self, other, map, "room") || !is_string(Find(self, other, map, "room")))
        return false;
    for (size_t i = 0; i < kReadNumbers; ++i)
        if (!HasNumber(self, other, map, kNumberKeys[i])) return false;
    for (const char* key : kListKeys)
        if (!HasList(self, other, map, key)) return false;
    return true;
}

// An item id with a row of the item table.
bool KnownItem(CInstance* self, CInstance* other, const Value& item) {
    if (!Whole(item) || item.Real() < 1) return false;
    if (item.Real() >= ds_grid_height(self, other, sys_items(global)).Real()) return false;
    return static_cast<bool>(is_string(ds_grid_get(self, other, sys_items(global), kItemName, item)));
}

void Skipped(CInstance* self, CInstance* other, const char* list) {
    show_debug_message(self, other, Value("Save file entry skipped: ") + list);
}

// The rooms without a map position that a game is still played and saved in: a new game's
// first room, the debug game's room and the developer room the church's warp leads to.
const int32_t kPlayedUnmapped[] = {rmIntro, rmTest, rmDev01};

// The index of the room named `name` when a game can be saved there, or -1: a room of the
// world map (it has a map position) or one of kPlayedUnmapped. The title, the staff roll,
// the debug copies and the rooms nothing leads to are no such room.
int32_t RoomNamed(CInstance* self, CInstance* other, const Value& name) {
    const Value index = asset_get_index(name);
    if (index.Real() < 0) return -1;
    if (room_get_name(index) != name) return -1;
    if (ds_map_exists(self, other, rooms_x(global), index)) return index.Int();
    for (const int32_t played : kPlayedUnmapped)
        if (index.Int() == played) return played;
    return -1;
}

// `value` when it is a whole number from `least` to `most`, else `fallback`.
Value WholeIn(const Value& value, double least, double most, const Value& fallback) {
    if (!Whole(value) || !(value.Real() >= least && value.Real() <= most)) return fallback;
    return value;
}

// The hit points and money of a complete file, each within what a game can reach: the
// maximum else a new game's, the hit points (a saved game's are the maximum, saving heals)
// within it else the maximum, the money else 0.
void ReadPlayerNumbers(CInstance* self, CInstance* other, const Value& map) {
    const Value maxhp =
        WholeIn(Find(self, other, map, "maxhp"), kLeastMaxHp, kMostMaxHp, kStartMaxHp);
    player_maxhp(global) = maxhp;
    player_hp(global) = WholeIn(Find(self, other, map, "hp"), 1, maxhp.Real(), maxhp);
    player_hp2(global) = WholeIn(Find(self, other, map, "hp2"), 0, maxhp.Real(), maxhp);
    player_money(global) = WholeIn(Find(self, other, map, "money"), 0, kMostCount, 0);
}

// True when the slot file reads back as `text`: the write reached the disk and was renamed
// into the slot's place.
bool SlotHolds(CInstance* self, CInstance* other, const Value& path, const Value& text) {
    if (!file_exists(self, other, path)) return false;
    const Value file = file_text_open_read(self, other, path);
    if (file < 0) return false;
    const Value read = file_text_read_string(self, other, file);
    file_text_close(self, other, file);
    return read == text;
}

// Builds the slot's map and writes it; the map and its lists are released after. True when
// the slot holds what was written.
bool WriteSlot(CInstance* self, CInstance* other, const Value& path) {
    const Value map = ds_map_create(self, other);
    ds_map_add(self, other, map, "room", room_get_name(room(self)));
    const Value numbers[] = {save_x(self),          save_y(self),         player_hp(global),
                             player_hp2(global),    player_maxhp(global), player_money(global),
                             game_timer(global),
                             Call(vtl_Script_inventorySize, self, other)};
    static_assert(std::size(numbers) == std::size(kNumberKeys));
    for (size_t i = 0; i < std::size(kNumberKeys); ++i)
        ds_map_add(self, other, map, kNumberKeys[i], numbers[i]);

    const Value equip = ds_list_create(self, other);
    for (int32_t i = 0; i < kEquipSlots; ++i) ds_list_add(self, other, equip, sys_equip(global)[i]);
    ds_map_add_list(self, other, map, "equip", equip);

    const Value events = ds_list_create(self, other);
    for (int32_t i = 0; i < kFlags; ++i) {
        if (event[i] == 0) continue;
        const Value entry = ds_map_create(self, other);
        ds_map_add(self, other, entry, "flag", event[i]);
        ds_map_add(self, other, entry, "id", i);
        ds_list_add(self, other, events, entry);
        ds_list_mark_as_map(self, other, events, ds_list_size(self, other, events) - 1);
    }
    ds_map_add_list(self, other, map, "events", events);

    const Value inventory = ds_list_create(self, other);
    const int32_t items = Call(vtl_Script_inventorySize, self, other).Int();
    for (int32_t i = 0; i < items; ++i)
        ds_list_add(self, other, inventory, ds_list_find_value(self, other, sys_inventory(global), i));
    ds_map_add_list(self, other, map, "inventory", inventory);

    const Value cells = ds_list_create(self, other);
    for (int32_t row = 0; row < map_height(global).Int(); ++row) {
        for (int32_t column = 0; column < map_width(global).Int(); ++column) {
            if (ds_grid_get(self, other, map_explored(global), column, row) != 1) continue;
            const Value cell = ds_map_create(self, other);
            ds_map_add(self, other, cell, "x", column);
            ds_map_add(self, other, cell, "y", row);
            ds_list_add(self, other, cells, cell);
            ds_list_mark_as_map(self, other, cells, ds_list_size(self, other, cells) - 1);
        }
    }
    ds_map_add_list(self, other, map, "mapdata", cells);

    const Value text = json_encode(self, other, map);
    // The lists go with the map that holds them.
    ds_map_destroy(self, other, map);
    // The file functions write the text beside the slot file and rename it into its place:
    // a write that fails (a full disk, a read-only save folder, a folder in the slot's place)
    // leaves the last save whole, and the read back tells.
    const Value file = file_text_open_write(self, other, path);
    bool written = false;
    if (file >= 0) {
        file_text_write_string(self, other, file, text);
        file_text_close(self, other, file);
        written = SlotHolds(self, other, path, text);
    }
    show_debug_message(self, other, Value("Creating save file: ") + WrittenPath(path).c_str());
    if (!written)
        show_debug_message(self, other,
                           Value("Save file not written: ") + WrittenPath(path).c_str());
    return written;
}

// Shows the notice of a save's outcome. A notice of the other outcome still on screen goes,
// so the one shown is the last save's; one of the same outcome stays as it is.
void Notify(CInstance* self, CInstance* other, const char* key) {
    const double x0 = x(self).Real(), y0 = y(self).Real();
    for (With w(self, other, oSaveNotification); w.Next();)
        if (message(self) != Value(key)) instance_destroy(self, other);
    const Value notice = instance_create(self, other, x0, y0, oSaveNotification);
    if (instance_exists(self, other, notice)) message(notice) = key;
}

// True when the saved position lies inside a room.
bool PositionIn(const Value& saved_x, const Value& saved_y) {
    return saved_x.IsReal() && saved_y.IsReal() && saved_x.Real() >= 0 &&
           saved_x.Real() <= kMostRoomWidth && saved_y.Real() >= 0 &&
           saved_y.Real() <= kMostRoomHeight;
}

// Gives the checked state of a complete file back.
void ReadSlot(CInstance* self, CInstance* other, const Value& map, const Value& slot) {
    loading(global) = 1;
    for (With w(self, other, oMain); w.Next();) hud_visibility(self) = 1;
    instance_create(self, other, x(self), y(self), areaname_display_ob);

    const Value player = instance_create(self, other, 0, 0, oPlayer);
    p(self) = player;
    const Value saved_x = Find(self, other, map, "save_x"),
                saved_y = Find(self, other, map, "save_y");
    const bool placed = PositionIn(saved_x, saved_y);
    x(player) = placed ? saved_x : Value(kWayOutX);
    y(player) = placed ? saved_y : Value(kWayOutY);
    grounded(player) = 1;

    ReadPlayerNumbers(self, other, map);

    const Value events = Find(self, other, map, "events");
    const int32_t flags = ds_list_size(self, other, events).Int();
    for (int32_t i = 0; i < flags; ++i) {
        const Value entry = ds_list_find_value(self, other, events, i);
        if (IsMap(self, other, entry) && HasNumber(self, other, entry, "id") &&
            HasNumber(self, other, entry, "flag")) {
            const Value id = Find(self, other, entry, "id");
            const Value flag = Find(self, other, entry, "flag");
            if (Whole(id) && id.Real() >= 0 && id.Real() < kFlags && flag.Real() >= -kMostCount &&
                flag.Real() <= kMostCount) {
                event[id] = flag;
                continue;
            }
        }
        Skipped(self, other, "events");
    }
    // The slot that was loaded is the slot that later saves go to, whatever the file says.
    event[kSlotFlag] = slot;

    for (With w(self, other, oPlayer); w.Next();) {
        Call(vtl_Script_setPlayerAnimations, self, other);
        Call(vtl_Script_setSprite, self, other, sPlayerIdle(self), 0.1);
    }
    Call(vtl_Script_itemsReload, self, other);
    game_timer(global) = WholeIn(Find(self, other, map, "timer"), 0, kMostCount, 0);

    const Value equip = Find(self, other, map, "equip");
    const int32_t equipped = ds_list_size(self, other, equip).Int();
    for (int32_t i = 0; i < kEquipSlots; ++i) {
        Value item = kEmptySlot;
        if (i < equipped) {
            const Value saved = ds_list_find_value(self, other, equip, i);
            if (saved == kEmptySlot || KnownItem(self, other, saved)) item = saved;
            else Skipped(self, other, "equip");
        }
        sys_equip(global)[i] = item;
    }
    const Value inventory = Find(self, other, map, "inventory");
    const int32_t items = ds_list_size(self, other, inventory).Int();
    for (int32_t i = 0; i < items; ++i) {
        const Value item = ds_list_find_value(self, other, inventory, i);
        if (KnownItem(self, other, item)) Call(vtl_Script_inventoryGive, self, other, item);
        else Skipped(self, other, "inventory");
    }
    Call(vtl_Script_inventoryRefill, self, other);

    const Value cells = Find(self, other, map, "mapdata");
    const int32_t count = ds_list_size(self, other, cells).Int();
    for (int32_t i = 0; i < count; ++i) {
        const Value cell = ds_list_find_value(self, other, cells, i);
        if (IsMap(self, other, cell) && HasNumber(self, other, cell, "x") &&
            HasNumber(self, other, cell, "y")) {
            const Value column = Find(self, other, cell, "x"), row = Find(self, other, cell, "y");
            if (Whole(column) && Whole(row) && column.Real() >= 0 && row.Real() >= 0 &&
                column < map_width(global) && row < map_height(global)) {
                ds_grid_set(self, other, map_explored(global), column, row, 1);
                continue;
            }
        }
        Skipped(self, other, "mapdata");
    }
    sys_ingame(global) = 1;
    game_timer_on(global) = 1;

    // A position outside every room goes on where an unknown room does.
    const int32_t target = RoomNamed(self, other, Find(self, other, map, "room"));
    if (!placed) Skipped(self, other, "position");
    if (target < 0) {
        show_debug_message(self, other, "***** ERROR LOADING ROOM ON SAVE FILE. *****");
        show_debug_message(self, other, "Save file format possibly out of date.");
    }
    if (target < 0 || !placed) {
        x(player) = kWayOutX;
        y(player) = kWayOutY;
        room_goto(self, other, rmForest03);
    } else {
        room_goto(self, other, target);
    }
    Call(vtl_Script_reloadSentences, self, other);
    Call(vtl_Script_refreshMap, self, other);
}

} // namespace

// saveGame(slot): writes the slot file when a player exists.
RValue* vtl_Script_saveGame(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value slot = s.Arg(0);
    if (instance_exists(self, other, oPlayer)) {
        Call(vtl_Script_inventoryRefill, self, other);
        event[kSaveCount] += 1;
        poison(oPlayer) = 0;
        curse(oPlayer) = 0;
        player_hp(global) = player_maxhp(global);
        player_hp2(global) = player_maxhp(global);
        event[kFairyCode] = 1;
        event[kDeathBank] += global_death_count(global);
        global_death_count(global) = 0;
        if (instance_exists(self, other, SavePoint)) {
            save_x(self) = x(SavePoint) + kResumeDx;
            save_y(self) = y(SavePoint) + kResumeDy;
        } else {
            save_x(self) = x(oPlayer);
            save_y(self) = y(oPlayer);
        }
        // The saved notice only once the slot holds this save.
        const bool saved = WriteSlot(self, other, SlotPath(self, slot));
        Notify(self, other, saved ? kSavedNotice : kNotSavedNotice);
    }
    if (!ConsoleBuild()) {
        const Value id = string(unique_id(global));
        Call(vtl_Script_sendAnalytics, self, other, Value("ID: ") + id, "Nº Saves", id,
             "undefined");
    }
    return s.Return();
}

// loadGame(slot): the slot's saved game, or a new game in the slot when it has no file. A
// file that cannot be read, or a slot that cannot be used, is left as it is and the game goes
// back to the title.
RValue* vtl_Script_loadGame(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value slot = s.Arg(0);
    const Value path = SlotPath(self, slot);
    transition(global) = 1;
    Call(vtl_Script_inventoryClear, self, other);
    Call(vtl_Script_resetEvents, self, other);
    // A slot whose place in the save folder leads out of it holds no game and takes no new
    // one: the game goes back to the title.
    if (LoadSave_LeadsOutOfSaveArea(path.Text())) {
        show_debug_message(self, other, Value("Save file unusable: ") + WrittenPath(path).c_str());
        Call(vtl_Script_gameStop, self, other);
        return s.Return();
    }
    if (!file_exists(self, other, path)) {
        show_debug_message(self, other, Value("Save file not found: ") + WrittenPath(path).c_str());
        Call(vtl_Script_newGame, self, other, slot);
        return s.Return();
    }
    show_debug_message(self, other, Value("Loading game on slot... ") + string(slot));
    const Value file = file_text_open_read(self, other, path);
    const Value text = file_text_read_string(self, other, file);
    file_text_close(self, other, file);
    const Value map = json_decode(self, other, text);
    if (!Complete(self, other, map)) {
        if (IsMap(self, other, map)) ds_map_destroy(self, other, map);
        show_debug_message(self, other, Value("Save file damaged: ") + WrittenPath(path).c_str());
        Call(vtl_Script_gameStop, self, other);
        return s.Return();
    }
    ReadSlot(self, other, map, slot);
    ds_map_destroy(self, other, map);
    return s.Return();
}
