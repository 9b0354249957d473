// The item table: one row of the grid `sys_items` per item id, holding the item's name,
// effect text, type, maximum uses and lore. The filler writes every row from the sentence
// map, so the texts follow the language in force and the upgradeable items follow their
// progress flags.
#include "vtl.h"

#include <cstdio>

using namespace vtl;

namespace {

const Var sys_items("sys_items");
const Var item_fairy("item_fairy"), item_bloodybuff("item_bloodybuff"), item_fairy2("item_fairy2");

// Columns of `sys_items` (column 0 is not used).
constexpr int32_t kName = 1;
constexpr int32_t kEffect = 2;
constexpr int32_t kType = 3;
constexpr int32_t kUses = 4;
constexpr int32_t kLore = 5;

// Item types as the table stores them.
constexpr double kPassive = 0;
constexpr double kUsable = 1;
constexpr double kKeyItem = 2;

constexpr const char* kNoLore = "No description.";

Value Cell(CInstance* self, CInstance* other, int32_t column, const Value& item) {
    return ds_grid_get(self, other, sys_items(global), column, item);
}
void SetCell(CInstance* self, CInstance* other, int32_t column, const Value& item,
             const Value& value) {
    ds_grid_set(self, other, sys_items(global), column, item, value);
}

// The name, effect and lore columns; the lore falls back to kNoLore when the registration
// gave none (argument `loreArg` past the count).
void SetTexts(CInstance* self, CInstance* other, const Script& s, const Value& item,
              int32_t nameArg) {
    SetCell(self, other, kName, item, s.Arg(nameArg));
    SetCell(self, other, kEffect, item, s.Arg(nameArg + 1));
    const int32_t loreArg = nameArg + 2;
    SetCell(self, other, kLore, item, s.Count() > loreArg ? s.Arg(loreArg) : Value(kNoLore));
}

// How the filler registers a row: passive and key items carry no count, a usable item its
// maximum uses (-1 unlimited), an upgradeable item the progress flag holding its maximum.
enum class Kind { Passive, Usable, Key, Upgradeable };

struct ItemRow {
    Var item; // the item's id global
    Kind kind;
    int32_t count; // Usable: maximum uses; Upgradeable: progress flag index; else 0
};

// Every item of the game, in the order the filler registers them (the order changes
// nothing: each row is written by id). Field order: id global, kind, count.
const ItemRow kItems[] = {
    {Var("item_double_def"), Kind::Passive, 0},   {Var("item_atk_buff"), Kind::Passive, 0},
    {Var("item_fairy"), Kind::Upgradeable, 63},   {Var("item_star_charm"), Kind::Passive, 0},
    {Var("item_poisonarrow"), Kind::Passive, 0},  {Var("item_poisonarrow2"), Kind::Passive, 0},
    {Var("item_healthdrain"), Kind::Passive, 0},  {Var("item_moneymagnet"), Kind::Passive, 0},
    {Var("item_selfpoison"), Kind::Usable, 3},    {Var("item_curseresist"), Kind::Passive, 0},
    {Var("item_bakmansummon"), Kind::Usable, 1},  {Var("item_poisonheal"), Kind::Passive, 0},
    {Var("item_fairy2"), Kind::Upgradeable, 157}, {Var("item_magicbuff"), Kind::Usable, 1},
    {Var("item_healthregen"), Kind::Passive, 0},  {Var("item_bloodybuff"), Kind::Upgradeable, 64},
    {Var("item_sachet"), Kind::Passive, 0},       {Var("item_powerfruit"), Kind::Usable, 1},
    {Var("item_bombarrow"), Kind::Passive, 0},    {Var("item_secretring"), Kind::Passive, 0},
    {Var("item_newgameplusmedal"), Kind::Key, 0}, {Var("item_deva"), Kind::Usable, 2},
    {Var("item_catsphere"), Kind::Usable, -1},    {Var("item_owl_badge"), Kind::Key, 0},
    {Var("item_branch"), Kind::Passive, 0},       {Var("item_churchkey"), Kind::Key, 0},
    {Var("item_crestfragA"), Kind::Key, 0},       {Var("item_crestfragB"), Kind::Key, 0},
    {Var("item_crestfragC"), Kind::Key, 0},       {Var("item_crestfragD"), Kind::Key, 0},
    {Var("item_fullcrest"), Kind::Key, 0},        {Var("item_levelup"), Kind::Usable, 9},
    {Var("item_castlight"), Kind::Usable, 1},     {Var("item_shroom"), Kind::Key, 0},
    {Var("item_tribug"), Kind::Key, 0},           {Var("item_purplymagic"), Kind::Usable, 3},
    {Var("item_softvelvet"), Kind::Usable, 1},    {Var("item_gardenkey"), Kind::Key, 0},
    {Var("item_ruzoz"), Kind::Usable, 2},         {Var("item_eri"), Kind::Usable, 5},
    {Var("item_bloodarrow"), Kind::Passive, 0},   {Var("item_choir"), Kind::Usable, 3},
    {Var("item_mapleleaf"), Kind::Key, 0},        {Var("item_freshleaf"), Kind::Key, 0},
    {Var("item_arsonist"), Kind::Passive, 0},     {Var("item_queen"), Kind::Key, 0},
    {Var("item_fastarrow"), Kind::Passive, 0},    {Var("item_phaserarrow"), Kind::Passive, 0},
    {Var("item_leafstorm"), Kind::Usable, 3},     {Var("item_cinderkey"), Kind::Key, 0},
};

// The sentence under `prefix` and the id written with two digits ("item_name_04").
Value ItemText(CInstance* self, CInstance* other, const char* prefix, const Value& item) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%02d", prefix, static_cast<int>(item.Int()));
    return Call(vtl_Script_stringGet, self, other, key);
}

// The upgradeable items as the load flow brings them in line with their flags, in order.
struct Upgradeable {
    const Var& item;
    int32_t flag;
};
const Upgradeable kUpgradeables[] = {{item_fairy, 63}, {item_bloodybuff, 64}, {item_fairy2, 157}};

} // namespace

// itemAdd(id, uses, name, effect [, lore]): a passive item when uses is 0, else a usable one
// with that maximum (-1 unlimited). Fewer than four arguments change nothing.
RValue* vtl_Script_itemAdd(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (s.Count() < 4) return s.Return();
    const Value item = s.Arg(0), uses = s.Arg(1);
    SetTexts(self, other, s, item, 2);
    if (uses == 0) {
        SetCell(self, other, kType, item, kPassive);
        SetCell(self, other, kUses, item, 0);
    } else {
        SetCell(self, other, kType, item, kUsable);
        SetCell(self, other, kUses, item, uses);
    }
    return s.Return();
}

// itemAddKey(id, name, effect [, lore]): a key item. Fewer than three arguments change nothing.
RValue* vtl_Script_itemAddKey(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (s.Count() < 3) return s.Return();
    const Value item = s.Arg(0);
    SetTexts(self, other, s, item, 1);
    SetCell(self, other, kType, item, kKeyItem);
    SetCell(self, other, kUses, item, 0);
    return s.Return();
}

// itemAddExt(id, type, uses, name, effect [, lore]): an item of any type and maximum. Fewer
// than five arguments change nothing.
RValue* vtl_Script_itemAddExt(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (s.Count() < 5) return s.Return();
    const Value item = s.Arg(0);
    SetTexts(self, other, s, item, 3);
    SetCell(self, other, kType, item, s.Arg(1));
    SetCell(self, other, kUses, item, s.Arg(2));
    return s.Return();
}

// itemUpdate(id, type, uses): a new type and maximum; the texts stay.
RValue* vtl_Script_itemUpdate(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0);
    SetCell(self, other, kType, item, s.Arg(1));
    SetCell(self, other, kUses, item, s.Arg(2));
    return s.Return();
}

// itemGetName(id): "--" for -1 (an empty equip slot), else the name column.
RValue* vtl_Script_itemGetName(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0);
    if (item == -1) return s.Return("--");
    return s.Return(Cell(self, other, kName, item));
}

RValue* vtl_Script_itemGetDesc(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(Cell(self, other, kEffect, s.Arg(0)));
}

RValue* vtl_Script_itemGetType(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(Cell(self, other, kType, s.Arg(0)));
}

// itemGetUses(id): the item's maximum uses (-1 unlimited), not what is left of them.
RValue* vtl_Script_itemGetUses(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(Cell(self, other, kUses, s.Arg(0)));
}

RValue* vtl_Script_itemGetLore(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(Cell(self, other, kLore, s.Arg(0)));
}

// itemAddScript(): writes every item's row with the texts of the language in force; the
// upgradeable items take their maximum from their flags as they are now.
RValue* vtl_Script_itemAddScript(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (const ItemRow& row : kItems) {
        const Value item = row.item(global);
        const Value name = ItemText(self, other, "item_name_", item);
        const Value effect = ItemText(self, other, "item_effect_", item);
        const Value lore = ItemText(self, other, "item_lore_", item);
        switch (row.kind) {
        case Kind::Passive:
            Call(vtl_Script_itemAdd, self, other, item, 0, name, effect, lore);
            break;
        case Kind::Usable:
            Call(vtl_Script_itemAdd, self, other, item, row.count, name, effect, lore);
            break;
        case Kind::Key:
            Call(vtl_Script_itemAddKey, self, other, item, name, effect, lore);
            break;
        case Kind::Upgradeable:
            Call(vtl_Script_itemAddExt, self, other, item, kUsable, event[row.count], name, effect,
                 lore);
            break;
        }
    }
    return s.Return();
}

// itemsReload(): the upgradeable items' maxima from their flags, after a load has restored
// the flags and before it gives the saved inventory back.
RValue* vtl_Script_itemsReload(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (const Upgradeable& up : kUpgradeables)
        Call(vtl_Script_itemUpdate, self, other, up.item(global), kUsable, event[up.flag]);
    return s.Return();
}
