// The item table and its loader: the containers made at start-up, every item's id, type,
// maximum uses and texts, registration with and without lore, and the upgradeable items.
#include "InventoryGame.h"

#include <map>

using namespace vtl;

namespace {

using ItemTable = InventoryGame;

// Columns of the item table.
constexpr int32_t kName = 1, kEffect = 2, kType = 3, kUses = 4, kLore = 5;

// Every item with a row: id, type (0 passive, 1 usable, 2 key), maximum uses at a new game
// (the three upgradeable items read 0 while their flags are 0).
struct Row {
    // The id doubles as the row index in the items grid, read as Cell(column, id), and as the
    // number at the end of the text keys.
    int id;
    // The type also indexes the three counters in EveryRowHasItsTypeMaximumAndTexts, so it must
    // stay within 0 to 2. A maximum of -1 means unlimited uses, as for id 24.
    double type, uses;
};
// Ids 3, 28 and 33 are left out because their grid rows hold no item;
// RowsWithoutAnItemHoldZeroInEveryColumn lists them. Adding an item or changing a type here also
// means changing the totals of 50 rows and 18, 17 and 15 per type, and that list if one of its ids
// becomes used.
const Row kRows[] = {
    {1, 0, 0},  {2, 0, 0},  {4, 1, 0},  {5, 0, 0},  {6, 0, 0},  {7, 0, 0},  {8, 0, 0},   {9, 0, 0},
    {10, 1, 3}, {11, 0, 0}, {12, 1, 1}, {13, 0, 0}, {14, 1, 0}, {15, 1, 1}, {16, 0, 0},  {17, 1, 0},
    {18, 0, 0}, {19, 1, 1}, {20, 0, 0}, {21, 0, 0}, {22, 2, 0}, {23, 1, 2}, {24, 1, -1}, {25, 2, 0},
    {26, 0, 0}, {27, 2, 0}, {29, 2, 0}, {30, 1, 9}, {31, 1, 1}, {32, 2, 0}, {34, 2, 0},  {35, 1, 3},
    {36, 1, 1}, {37, 2, 0}, {38, 1, 2}, {39, 1, 5}, {40, 0, 0}, {41, 1, 3}, {42, 2, 0},  {43, 2, 0},
    {44, 0, 0}, {45, 2, 0}, {46, 0, 0}, {47, 0, 0}, {48, 1, 3}, {49, 2, 0}, {50, 2, 0},  {51, 2, 0},
    {52, 2, 0}, {53, 2, 0},
};

TEST_F(ItemTable, TheLoaderMakesEmptyContainers) {
    Start();
    EXPECT_EQ(sys_active_slot(global).Real(), 0);
    // An empty slot holds -1 and not 0, because 0 is a valid row index in the grid.
    EXPECT_EQ(Array(sys_equip, 5), (std::vector<double>{-1, -1, -1, -1, -1}));
    // The 5 handed to Array is the test's own number, so the length is checked on the array
    // itself; the same goes for the 3 below.
    EXPECT_EQ(array_length_1d(sys_equip(global)).Real(), 5);
    EXPECT_EQ(Array(sys_equip_uses, 3), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(array_length_1d(sys_equip_uses(global)).Real(), 3);
    for (const Var* list :
         {&sys_inventory, &sys_inventory_use, &inv_active, &inv_passive, &inv_key})
        EXPECT_TRUE(List(*list).empty()) << list->Name();
    EXPECT_EQ(items_active(global).Real(), 0);
    EXPECT_EQ(items_passive(global).Real(), 0);
    // Five lists, each its own.
    std::map<double, const char*> handles;
    // emplace returns false in second when the handle is already a key, so two globals sharing one
    // list fail here under the later one's name. The emptiness check above would not notice, since
    // a shared list is empty too.
    for (const Var* list :
         {&sys_inventory, &sys_inventory_use, &inv_active, &inv_passive, &inv_key})
        EXPECT_TRUE(handles.emplace((*list)(global).Real(), list->Name()).second) << list->Name();
}

TEST_F(ItemTable, IdsFollowTheTableNotTheNames) {
    Start();
    const struct {
        const Var& global;
        double id;
    } cases[] = {
        {item_double_def, 1}, {item_lucky_charm, 3}, {item_fairy, 4},   {item_curseresist, 11},
        {item_catsphere, 24}, {item_fullcrest, 29},  {item_tribug, 34}, {item_arsonist, 44},
        {item_queen, 45},     {item_crestfragD, 53},
    };
    // item_lucky_charm holds 3 although row 3 of the grid has no item, so a global having an id
    // does not prove that a row was registered for it.
    for (const auto& c : cases)
        EXPECT_EQ(Item(c.global), c.id) << c.global.Name();
}

TEST_F(ItemTable, EveryRowHasItsTypeMaximumAndTexts) {
    Start();
    int perType[3] = {0, 0, 0};
    for (const Row& row : kRows) {
        SCOPED_TRACE("id " + std::to_string(row.id));
        // Column 0 has no constant above: registration leaves it at 0, even for rows that hold an
        // item.
        EXPECT_EQ(Cell(0, row.id).Real(), 0);
        EXPECT_EQ(Cell(kType, row.id).Real(), row.type);
        EXPECT_EQ(Cell(kUses, row.id).Real(), row.uses);
        // Key pads the id to two digits, so id 4 expects item_name_04. At this point the cells
        // hold the keys themselves as texts.
        EXPECT_STREQ(Cell(kName, row.id).Text(), Key("item_name_", row.id).c_str());
        EXPECT_STREQ(Cell(kEffect, row.id).Text(), Key("item_effect_", row.id).c_str());
        EXPECT_STREQ(Cell(kLore, row.id).Text(), Key("item_lore_", row.id).c_str());
        ++perType[static_cast<int>(row.type)];
    }
    // The loop checks only what kRows lists, so these totals catch a row lost from or added to
    // kRows itself: 18 passive, 17 usable and 15 key items make 50.
    EXPECT_EQ(std::size(kRows), 50u);
    EXPECT_EQ(perType[0], 18);
    EXPECT_EQ(perType[1], 17);
    EXPECT_EQ(perType[2], 15);
}

TEST_F(ItemTable, RowsWithoutAnItemHoldZeroInEveryColumn) {
    Start();
    // Row 0 comes before the first item, 3, 28 and 33 are gaps between items, and 54 to 64 follow
    // the last one, so the grid must reach at least row 64.
    std::vector<int> empty = {0, 3, 28, 33};
    for (int id = 54; id <= 64; ++id)
        empty.push_back(id);
    for (int id : empty)
        for (int32_t column = 0; column < 6; ++column) {
            const Value cell = Cell(column, id);
            // IsReal is tested first, so a text in the cell fails the check without being read as
            // a number.
            EXPECT_TRUE(cell.IsReal() && cell.Real() == 0) << "id " << id << " column " << column;
        }
}

TEST_F(ItemTable, GettersReadTheColumns) {
    Start();
    // The id -1, the mark of an empty slot, has a placeholder text of its own as its name.
    EXPECT_STREQ(Run(vtl_Script_itemGetName, -1).Text(), "--");
    EXPECT_STREQ(Run(vtl_Script_itemGetName, item_deva(global)).Text(), "item_name_23");
    EXPECT_STREQ(Run(vtl_Script_itemGetDesc, item_deva(global)).Text(), "item_effect_23");
    EXPECT_STREQ(Run(vtl_Script_itemGetLore, item_deva(global)).Text(), "item_lore_23");
    EXPECT_EQ(Run(vtl_Script_itemGetType, item_deva(global)).Real(), 1);
    EXPECT_EQ(Run(vtl_Script_itemGetUses, item_deva(global)).Real(), 2);
    // An unlimited usable item.
    EXPECT_EQ(Run(vtl_Script_itemGetUses, item_catsphere(global)).Real(), -1);
    EXPECT_EQ(Run(vtl_Script_itemGetType, item_catsphere(global)).Real(), 1);
    // The id without a row: its name is the number 0, not a text.
    const Value lucky = Run(vtl_Script_itemGetName, item_lucky_charm(global));
    EXPECT_TRUE(lucky.IsReal() && lucky.Real() == 0);
    // Type 0 is also the passive type and 0 uses is also a passive item's maximum, so neither
    // tells a row without an item from a passive one; only a name that is a number does.
    EXPECT_EQ(Run(vtl_Script_itemGetType, item_lucky_charm(global)).Real(), 0);
    EXPECT_EQ(Run(vtl_Script_itemGetUses, item_lucky_charm(global)).Real(), 0);
}

// Registrations on a row no item uses: what each writes, and that too few arguments write
// nothing at all.
TEST_F(ItemTable, RegistrationsWriteTheirColumns) {
    Start();
    // Row 60 lies in the unused tail of 54 to 64, so these registrations overwrite no real item.
    constexpr int32_t kRow = 60;
    // itemAdd derives the type from the maximum: 0 gives passive, while 4 and -1 give usable.
    // itemAddKey takes no maximum and writes type 2 with 0 uses. itemAddExt takes both as they
    // come, so {2, 7, ...} makes a key item with 7 uses.
    const struct {
        const char* what;
        ScriptFunction script;
        std::vector<Value> args; // after the id
        double type, uses;
        const char* name; // null: the row stays 0
        const char* lore;
    } cases[] = {
        {"passive", vtl_Script_itemAdd, {0, "N", "E", "L"}, 0, 0, "N", "L"},
        {"usable", vtl_Script_itemAdd, {4, "N", "E", "L"}, 1, 4, "N", "L"},
        {"unlimited", vtl_Script_itemAdd, {-1, "N", "E", "L"}, 1, -1, "N", "L"},
        {"no lore", vtl_Script_itemAdd, {2, "N", "E"}, 1, 2, "N", "No description."},
        {"key", vtl_Script_itemAddKey, {"N", "E", "L"}, 2, 0, "N", "L"},
        {"key, no lore", vtl_Script_itemAddKey, {"N", "E"}, 2, 0, "N", "No description."},
        {"explicit", vtl_Script_itemAddExt, {2, 7, "N", "E", "L"}, 2, 7, "N", "L"},
        {"explicit, no lore",
         vtl_Script_itemAddExt,
         {0, 3, "N", "E"},
         0,
         3,
         "N",
         "No description."},
        {"add short", vtl_Script_itemAdd, {1, "N"}, 0, 0, nullptr, nullptr},
        {"key short", vtl_Script_itemAddKey, {"N"}, 0, 0, nullptr, nullptr},
        {"explicit short", vtl_Script_itemAddExt, {1, 2, "N"}, 0, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row is cleared before each case. Otherwise the short calls at the end, which must
        // write nothing, would find the texts of the case before them.
        for (int32_t column = 0; column < 6; ++column)
            ds_grid_set(probe, probe, sys_items(global), column, kRow, 0);
        // The id goes in front of the case's arguments. The count passed along below matters as
        // much as the values, since it decides whether the default lore is used or the call is
        // ignored.
        std::vector<Value> args = {Value(kRow)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_TRUE(CallScript(c.script, probe, probe, args.data(), static_cast<int>(args.size()))
                        .IsUndefined());
        EXPECT_EQ(Cell(kType, kRow).Real(), c.type);
        EXPECT_EQ(Cell(kUses, kRow).Real(), c.uses);
        if (c.name == nullptr) {
            // Each short call is one argument below the least that works: 3 instead of 4 for
            // itemAdd, 2 instead of 3 for itemAddKey and 4 instead of 5 for itemAddExt, counting
            // the id. Not even the type or maximum that was given may reach the grid.
            for (int32_t column = 0; column < 6; ++column)
                EXPECT_TRUE(Cell(column, kRow).IsReal() && Cell(column, kRow).Real() == 0);
            continue;
        }
        EXPECT_STREQ(Cell(kName, kRow).Text(), c.name);
        EXPECT_STREQ(Cell(kEffect, kRow).Text(), "E");
        EXPECT_STREQ(Cell(kLore, kRow).Text(), c.lore);
        EXPECT_EQ(Cell(0, kRow).Real(), 0);
    }
}

TEST_F(ItemTable, TheLastRegistrationAndUpdatesWin) {
    Start();
    const Value deva = item_deva(global);
    Run(vtl_Script_itemAdd, deva, 2, "first", "one", "lore one");
    // The second registration replaces the whole row and does not merge with the first: with no
    // lore argument, "lore one" gives way to the default text, and the maximum drops from 2 to 0.
    Run(vtl_Script_itemAddKey, deva, "second", "two");
    EXPECT_STREQ(Cell(kName, 23).Text(), "second");
    EXPECT_STREQ(Cell(kEffect, 23).Text(), "two");
    EXPECT_STREQ(Cell(kLore, 23).Text(), "No description.");
    EXPECT_EQ(Cell(kType, 23).Real(), 2);
    EXPECT_EQ(Cell(kUses, 23).Real(), 0);
    // An update changes the type and maximum and keeps the texts.
    Run(vtl_Script_itemUpdate, deva, 1, 6);
    EXPECT_EQ(Cell(kType, 23).Real(), 1);
    EXPECT_EQ(Cell(kUses, 23).Real(), 6);
    EXPECT_STREQ(Cell(kName, 23).Text(), "second");
    EXPECT_STREQ(Cell(kLore, 23).Text(), "No description.");
}

TEST_F(ItemTable, UpgradeableItemsFollowTheirFlags) {
    Start();
    const struct {
        const Var& item;
        int32_t flag;
        double raised;
    } cases[] = {{item_fairy, 63, 3}, {item_bloodybuff, 64, 2}, {item_fairy2, 157, 4}};
    // Each item is read before its own flag is raised, so a maximum of 0 is what the start-up load
    // wrote from a flag of 0.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(vtl_Script_itemGetType, c.item(global)).Real(), 1) << c.item.Name();
        EXPECT_EQ(Run(vtl_Script_itemGetUses, c.item(global)).Real(), 0) << c.item.Name();
        // The flag holds the maximum itself and is not a mere on/off switch: event 64 set to 2
        // gives item_bloodybuff 2 uses after the reload.
        event[c.flag] = c.raised;
    }
    Run(vtl_Script_itemsReload);
    for (const auto& c : cases) {
        EXPECT_EQ(Run(vtl_Script_itemGetType, c.item(global)).Real(), 1) << c.item.Name();
        EXPECT_EQ(Run(vtl_Script_itemGetUses, c.item(global)).Real(), c.raised) << c.item.Name();
    }
    // A reload touches only the maxima: the texts stay, and other rows keep theirs.
    EXPECT_STREQ(Run(vtl_Script_itemGetName, item_fairy(global)).Text(), "item_name_04");
    EXPECT_EQ(Run(vtl_Script_itemGetUses, item_deva(global)).Real(), 2);
    // The filler reads the flags as they are when it runs.
    event[63] = 5;
    Run(vtl_Script_itemAddScript);
    EXPECT_EQ(Run(vtl_Script_itemGetUses, item_fairy(global)).Real(), 5);
}

TEST_F(ItemTable, TheFillerRewritesEveryTextInTheNewLanguage) {
    Start();
    // Names and effects are put back below but lore is not, so every lore lookup during the refill
    // finds no sentence.
    Sentences().clear();
    for (const Row& row : kRows) {
        Sentences()[Key("item_name_", row.id)] = "nom " + std::to_string(row.id);
        Sentences()[Key("item_effect_", row.id)] = "effet " + std::to_string(row.id);
    }
    Run(vtl_Script_itemAddScript);
    for (const Row& row : kRows) {
        SCOPED_TRACE("id " + std::to_string(row.id));
        EXPECT_EQ(std::string(Cell(kName, row.id).Text()), "nom " + std::to_string(row.id));
        EXPECT_EQ(std::string(Cell(kEffect, row.id).Text()), "effet " + std::to_string(row.id));
        // A missing sentence is the empty text, given as lore (not the "no description" text).
        EXPECT_STREQ(Cell(kLore, row.id).Text(), "");
        EXPECT_EQ(Cell(kType, row.id).Real(), row.type);
    }
    // Id 3 still has a number for a name: refilling the table does not create rows for ids without
    // an item.
    EXPECT_TRUE(Cell(kName, 3).IsReal());
}

} // namespace
