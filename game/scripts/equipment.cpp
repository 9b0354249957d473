// The inventory and the equipment: the items the player owns and does not wear (two
// parallel lists: ids and remaining uses), the five equip slots (0 to 2 usable items with
// their remaining uses, 3 and 4 passive items), and the per-type lists the pause menu shows.
#include "vtl.h"

using namespace vtl;

namespace {

const Var sys_inventory("sys_inventory"), sys_inventory_use("sys_inventory_use"),
    sys_equip("sys_equip"), sys_equip_uses("sys_equip_uses"), sys_active_slot("sys_active_slot"),
    curse("curse");
const Var inv_active("inv_active"), inv_passive("inv_passive"), inv_key("inv_key"),
    items_active("items_active"), items_passive("items_passive");

// The equipment slots: three usable, two passive.
constexpr int32_t kEquipSlots = 5;
constexpr int32_t kUsableSlots = 3;

// Item types of the item table.
constexpr double kPassive = 0;
constexpr double kUsable = 1;

bool InSlots(const Value& item) {
    for (int32_t slot = 0; slot < kEquipSlots; ++slot)
        if (sys_equip(global)[slot] == item) return true;
    return false;
}

int32_t InventorySize(CInstance* self, CInstance* other) {
    return ds_list_size(self, other, sys_inventory(global)).Int();
}
Value ItemAt(CInstance* self, CInstance* other, int32_t position) {
    return ds_list_find_value(self, other, sys_inventory(global), position);
}
Value UsesAt(CInstance* self, CInstance* other, int32_t position) {
    return ds_list_find_value(self, other, sys_inventory_use(global), position);
}
void SetUsesAt(CInstance* self, CInstance* other, int32_t position, const Value& uses) {
    ds_list_replace(self, other, sys_inventory_use(global), position, uses);
}
Value TypeOf(CInstance* self, CInstance* other, const Value& item) {
    return Call(vtl_Script_itemGetType, self, other, item);
}
Value MaxUsesOf(CInstance* self, CInstance* other, const Value& item) {
    return Call(vtl_Script_itemGetUses, self, other, item);
}

// Puts the item of `slot` back at the end of the inventory (a usable slot with its remaining
// uses, which it loses) and empties the slot.
void Unequip(CInstance* self, CInstance* other, int32_t slot) {
    const Value item = sys_equip(global)[slot];
    if (slot < kUsableSlots) {
        Call(vtl_Script_inventoryAdd, self, other, item, sys_equip_uses(global)[slot]);
        sys_equip_uses(global)[slot] = 0;
    } else {
        Call(vtl_Script_inventoryAdd, self, other, item, 0);
    }
    sys_equip(global)[slot] = -1;
}

// Sets every usable copy of `item` (every usable item when `only` is false), in the inventory
// and in the usable slots, to its maximum uses.
void Refill(CInstance* self, CInstance* other, bool only, const Value& item) {
    const int32_t size = InventorySize(self, other);
    for (int32_t p = 0; p < size; ++p) {
        const Value entry = ItemAt(self, other, p);
        if (only && entry != item) continue;
        if (TypeOf(self, other, entry) == kUsable)
            SetUsesAt(self, other, p, MaxUsesOf(self, other, entry));
    }
    for (int32_t slot = 0; slot < kUsableSlots; ++slot) {
        const Value worn = sys_equip(global)[slot];
        if (worn == -1 || (only && worn != item)) continue;
        if (TypeOf(self, other, worn) == kUsable)
            sys_equip_uses(global)[slot] = MaxUsesOf(self, other, worn);
    }
}

// The sum capped at the item's maximum (an unlimited item's -1 caps every sum back to -1).
Value Capped(const Value& uses, const Value& maximum) {
    return uses > maximum ? maximum : uses;
}

} // namespace

// inventoryAdd(item, uses): appends the item with that many uses left.
RValue* vtl_Script_inventoryAdd(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0), uses = s.Arg(1);
    ds_list_add(self, other, sys_inventory(global), item);
    ds_list_add(self, other, sys_inventory_use(global), uses);
    return s.Return();
}

// inventoryGive(item): appends the item with its full uses; a copy already owned stays, so
// the caller asks inventoryHasItem first where a second copy must not come.
RValue* vtl_Script_inventoryGive(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0);
    Call(vtl_Script_inventoryAdd, self, other, item, MaxUsesOf(self, other, item));
    return s.Return();
}

// inventoryTake(item): removes the first inventory entry of the item; a worn copy stays.
RValue* vtl_Script_inventoryTake(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0);
    const int32_t size = InventorySize(self, other);
    for (int32_t p = 0; p < size; ++p) {
        if (ItemAt(self, other, p) == item) {
            Call(vtl_Script_inventoryRemove, self, other, p);
            break;
        }
    }
    return s.Return();
}

// inventoryRemove(position): deletes the entry from both lists.
RValue* vtl_Script_inventoryRemove(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value position = s.Arg(0);
    ds_list_delete(self, other, sys_inventory(global), position);
    ds_list_delete(self, other, sys_inventory_use(global), position);
    return s.Return();
}

// inventoryClear(): no item owned or worn. The active slot and the per-type lists stay.
RValue* vtl_Script_inventoryClear(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    ds_list_clear(self, other, sys_inventory(global));
    ds_list_clear(self, other, sys_inventory_use(global));
    for (int32_t slot = 0; slot < kEquipSlots; ++slot)
        sys_equip(global)[slot] = -1;
    for (int32_t slot = 0; slot < kUsableSlots; ++slot)
        sys_equip_uses(global)[slot] = 0;
    return s.Return();
}

RValue* vtl_Script_inventorySize(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(InventorySize(self, other));
}

// inventoryHasItem(item): whether the item is owned, in the inventory or worn; the curse
// does not hide it.
RValue* vtl_Script_inventoryHasItem(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0);
    const int32_t size = InventorySize(self, other);
    for (int32_t p = 0; p < size; ++p)
        if (ItemAt(self, other, p) == item) return s.Return(true);
    return s.Return(InSlots(item));
}

// isEquipped(item): false while the player is cursed; else whether a slot holds the item.
RValue* vtl_Script_isEquipped(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0);
    if (instance_exists(self, other, oPlayer) && curse(oPlayer) > 0) return s.Return(false);
    return s.Return(InSlots(item));
}

// isEquippedOverride(item): the slot test without the curse.
RValue* vtl_Script_isEquippedOverride(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(InSlots(s.Arg(0)));
}

// equipGetUses(): the uses left of the item in the active slot.
RValue* vtl_Script_equipGetUses(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(sys_equip_uses(global)[sys_active_slot(global)]);
}

// inventoryCount(): rebuilds the pause menu's lists of inventory positions by type, in
// inventory order: passive, usable, and every other type as key items.
RValue* vtl_Script_inventoryCount(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    ds_list_clear(self, other, inv_passive(global));
    ds_list_clear(self, other, inv_active(global));
    ds_list_clear(self, other, inv_key(global));
    items_passive(global) = 0;
    items_active(global) = 0;
    const int32_t size = InventorySize(self, other);
    for (int32_t p = 0; p < size; ++p) {
        const Value type = TypeOf(self, other, ItemAt(self, other, p));
        if (type == kPassive) {
            ds_list_add(self, other, inv_passive(global), p);
            items_passive(global) += 1;
        } else if (type == kUsable) {
            ds_list_add(self, other, inv_active(global), p);
            items_active(global) += 1;
        } else {
            ds_list_add(self, other, inv_key(global), p);
        }
    }
    return s.Return();
}

// inventoryRefill(): every usable item, owned or worn, back to its maximum uses.
RValue* vtl_Script_inventoryRefill(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    Refill(self, other, false, Value());
    return s.Return();
}

// inventoryRefillItem(item): the same for the copies of one item.
RValue* vtl_Script_inventoryRefillItem(CInstance* self, CInstance* other, RValue* result, int argc,
                                       RValue** argv) {
    Script s(__func__, result, argc, argv);
    Refill(self, other, true, s.Arg(0));
    return s.Return();
}

// inventoryAddUses(item, amount): more uses for every usable copy of the item, owned or
// worn, never past its maximum.
RValue* vtl_Script_inventoryAddUses(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value item = s.Arg(0), amount = s.Arg(1);
    const int32_t size = InventorySize(self, other);
    for (int32_t p = 0; p < size; ++p) {
        if (ItemAt(self, other, p) != item || TypeOf(self, other, item) != kUsable) continue;
        SetUsesAt(self, other, p,
                  Capped(UsesAt(self, other, p) + amount, MaxUsesOf(self, other, item)));
    }
    for (int32_t slot = 0; slot < kUsableSlots; ++slot) {
        const Value worn = sys_equip(global)[slot];
        if (worn == -1 || worn != item || TypeOf(self, other, worn) != kUsable) continue;
        const Value uses = sys_equip_uses(global)[slot] + amount;
        sys_equip_uses(global)[slot] = Capped(uses, MaxUsesOf(self, other, worn));
    }
    return s.Return();
}

// inventoryUnequipAll(): every worn item back to the end of the inventory, in slot order.
RValue* vtl_Script_inventoryUnequipAll(CInstance* self, CInstance* other, RValue* result, int argc,
                                       RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (int32_t slot = 0; slot < kEquipSlots; ++slot)
        if (sys_equip(global)[slot] != -1) Unequip(self, other, slot);
    return s.Return();
}
