// A talk room for the finds the player inspects with up (the item sparkles, the bell tree):
// the find placed at (kX, kY), the player below it at (playerX, kPlayerY); the item table
// and the inventory read back; an item owned with a chosen maximum and uses left; a pickup
// played from the up press to the end of its conversation.
#pragma once

#include "TalkGame.h"

class PickupGame : public TalkGame {
  protected:
    static constexpr double kFairy = 4;          // item_fairy's id
    static constexpr int32_t kFairyMaximum = 63; // the flag holding item_fairy's maximum uses

    // The find of `object` at (kX, kY), the player at (playerX, kPlayerY); boots.
    void Meet(int32_t object, int32_t playerX = 210) {
        PlaceAt(object, static_cast<int32_t>(kX), static_cast<int32_t>(kY));
        StartWith(playerX);
    }

    // The maximum uses that the item table gives `item`.
    double MaxUses(double item) const {
        return vtl::ds_grid_get(manager, manager, sys_items(vtl::global), kMaxUsesColumn, item)
            .Real();
    }
    // The uses left of the first inventory entry holding `item`; -1 when none does.
    double Uses(double item) const {
        const vtl::Value at =
            vtl::ds_list_find_index(manager, manager, sys_inventory(vtl::global), item);
        if (at.Real() < 0) return -1;
        return vtl::ds_list_find_value(manager, manager, sys_inventory_use(vtl::global), at).Real();
    }
    // The number of inventory entries.
    double Owned() const {
        return vtl::ds_list_size(manager, manager, sys_inventory(vtl::global)).Real();
    }
    // `item_fairy` owned, its maximum `maxUses` (flag and item table), `usesLeft` left.
    void GiveFairy(double maxUses, double usesLeft) {
        vtl::event[kFairyMaximum] = maxUses;
        vtl::Call(vtl_Script_itemUpdate, manager, manager, kFairy, 1, maxUses);
        vtl::Call(vtl_Script_inventoryGive, manager, manager, kFairy);
        const vtl::Value at =
            vtl::ds_list_find_index(manager, manager, sys_inventory(vtl::global), kFairy);
        vtl::ds_list_replace(manager, manager, sys_inventory_use(vtl::global), at, usesLeft);
    }
    // Up pressed at the find, the conversation played to its end.
    void PickUp() {
        Press({kUp});
        ASSERT_EQ(dialog(vtl::global).Real(), 1) << "the pickup started";
        PlayThrough();
    }

    static constexpr int32_t kMaxUsesColumn = 4;

  public:
    static inline const vtl::Var sys_items{"sys_items"}, sys_inventory{"sys_inventory"},
        sys_inventory_use{"sys_inventory_use"};
};
