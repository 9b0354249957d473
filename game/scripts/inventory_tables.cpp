// The inventory tables, made once at start-up: the inventory lists, the equip slots, the
// item table and the item-id globals. Nothing makes them again; a restart only empties the
// inventory.
#include "vtl.h"

using namespace vtl;

namespace {

const Var sys_active_slot("sys_active_slot"), sys_inventory("sys_inventory"),
    sys_inventory_use("sys_inventory_use"), sys_items("sys_items"), sys_equip("sys_equip"),
    sys_equip_uses("sys_equip_uses");
const Var inv_active("inv_active"), inv_passive("inv_passive"), inv_key("inv_key"),
    items_active("items_active"), items_passive("items_passive");

// The item table's size: 6 columns, one row per id 0 to 64.
constexpr int32_t kItemColumns = 6;
constexpr int32_t kItemRows = 65;
constexpr int32_t kEquipSlots = 5;
constexpr int32_t kUsableSlots = 3;

struct ItemId {
    Var global;
    int32_t id;
};

// Every item's id global, set in this order (ascending ids; 28 and 33 belong to no item,
// and item_lucky_charm has an id but no row in the item table). Field order: global, id.
const ItemId kItemIds[] = {
    {Var("item_double_def"), 1},   {Var("item_atk_buff"), 2},
    {Var("item_lucky_charm"), 3},  {Var("item_fairy"), 4},
    {Var("item_star_charm"), 5},   {Var("item_poisonarrow"), 6},
    {Var("item_poisonarrow2"), 7}, {Var("item_healthdrain"), 8},
    {Var("item_moneymagnet"), 9},  {Var("item_selfpoison"), 10},
    {Var("item_curseresist"), 11}, {Var("item_bakmansummon"), 12},
    {Var("item_poisonheal"), 13},  {Var("item_fairy2"), 14},
    {Var("item_magicbuff"), 15},   {Var("item_healthregen"), 16},
    {Var("item_bloodybuff"), 17},  {Var("item_sachet"), 18},
    {Var("item_powerfruit"), 19},  {Var("item_bombarrow"), 20},
    {Var("item_secretring"), 21},  {Var("item_newgameplusmedal"), 22},
    {Var("item_deva"), 23},        {Var("item_catsphere"), 24},
    {Var("item_owl_badge"), 25},   {Var("item_branch"), 26},
    {Var("item_churchkey"), 27},   {Var("item_fullcrest"), 29},
    {Var("item_levelup"), 30},     {Var("item_castlight"), 31},
    {Var("item_shroom"), 32},      {Var("item_tribug"), 34},
    {Var("item_purplymagic"), 35}, {Var("item_softvelvet"), 36},
    {Var("item_gardenkey"), 37},   {Var("item_ruzoz"), 38},
    {Var("item_eri"), 39},         {Var("item_bloodarrow"), 40},
    {Var("item_choir"), 41},       {Var("item_mapleleaf"), 42},
    {Var("item_freshleaf"), 43},   {Var("item_arsonist"), 44},
    {Var("item_queen"), 45},       {Var("item_fastarrow"), 46},
    {Var("item_phaserarrow"), 47}, {Var("item_leafstorm"), 48},
    {Var("item_cinderkey"), 49},   {Var("item_crestfragA"), 50},
    {Var("item_crestfragB"), 51},  {Var("item_crestfragC"), 52},
    {Var("item_crestfragD"), 53},
};

} // namespace

// loadInventory(): the containers with their start values, the item ids, then the item table
// filled in the language in force.
RValue* vtl_Script_loadInventory(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    sys_active_slot(global) = 0;
    sys_inventory(global) = ds_list_create(self, other);
    sys_inventory_use(global) = ds_list_create(self, other);
    sys_items(global) = ds_grid_create(self, other, kItemColumns, kItemRows);
    for (int32_t slot = 0; slot < kEquipSlots; ++slot)
        sys_equip(global)[slot] = -1;
    inv_active(global) = ds_list_create(self, other);
    inv_passive(global) = ds_list_create(self, other);
    inv_key(global) = ds_list_create(self, other);
    items_active(global) = 0;
    items_passive(global) = 0;
    for (int32_t slot = 0; slot < kUsableSlots; ++slot)
        sys_equip_uses(global)[slot] = 0;
    for (const ItemId& item : kItemIds)
        item.global(global) = item.id;
    Call(vtl_Script_itemAddScript, self, other);
    return s.Return();
}
