// The inventory and the equipment: giving, taking and ownership with worn copies, the
// per-type lists, refills and added uses with their caps, unequipping, clearing, and whether
// a worn item counts under the curse.
#include "InventoryGame.h"

using namespace vtl;

namespace {

using Inventory = InventoryGame;
using List2 = std::vector<double>;

// The curse is kept on the player, not in a global: the test below sets it through oPlayer, and
// the answer of isEquipped changes with it.
const Var curse("curse");

// Give takes the uses from the item table, while Add stores the count its caller passes. The
// expected numbers are item ids, and the two lists run in parallel: a position in one belongs to
// the same position in the other.
TEST_F(Inventory, GiveAppendsWithTheTableMaximum) {
    Start();
    Run(vtl_Script_inventoryGive, item_deva(global));        // usable, 2
    Run(vtl_Script_inventoryGive, item_catsphere(global));   // unlimited
    Run(vtl_Script_inventoryGive, item_sachet(global));      // passive
    Run(vtl_Script_inventoryGive, item_owl_badge(global));   // key
    Run(vtl_Script_inventoryGive, item_lucky_charm(global)); // no row
    // The choir's maximum is 3, so the 1 kept for it shows that Add does not fill an entry up.
    Run(vtl_Script_inventoryAdd, item_choir(global), 1);
    EXPECT_EQ(List(sys_inventory), (List2{23, 24, 18, 25, 3, 41}));
    EXPECT_EQ(List(sys_inventory_use), (List2{2, -1, 0, 0, 0, 1}));
    EXPECT_EQ(Run(vtl_Script_inventorySize).Real(), 6);
}

// The two deva entries carry different uses, 1 and 2, so the use list tells which copy was taken.
TEST_F(Inventory, TakeRemovesOnlyTheFirstCopyAndNeverAWornOne) {
    Start();
    Run(vtl_Script_inventoryAdd, item_deva(global), 1);
    Run(vtl_Script_inventoryGive, item_sachet(global));
    Run(vtl_Script_inventoryAdd, item_deva(global), 2);
    Run(vtl_Script_inventoryTake, item_deva(global));
    EXPECT_EQ(List(sys_inventory), (List2{18, 23}));
    EXPECT_EQ(List(sys_inventory_use), (List2{0, 2})); // the uses go with their entry
    // The second deva, now at position 1, still counts as owned.
    EXPECT_EQ(Run(vtl_Script_inventoryHasItem, item_deva(global)).Real(), 1);

    // Not owned: nothing changes.
    Run(vtl_Script_inventoryTake, item_queen(global));
    EXPECT_EQ(List(sys_inventory), (List2{18, 23}));

    // Only worn: found, but never taken.
    Equip(3, item_curseresist);
    // Ownership also looks at the equipment slots: Equip writes slot 3 directly, so item 11 has no
    // entry in the list.
    EXPECT_EQ(Run(vtl_Script_inventoryHasItem, item_curseresist(global)).Real(), 1);
    Run(vtl_Script_inventoryTake, item_curseresist(global));
    EXPECT_EQ(sys_equip(global)[3].Real(), 11);
    EXPECT_EQ(List(sys_inventory), (List2{18, 23}));
    EXPECT_EQ(Run(vtl_Script_inventoryHasItem, item_curseresist(global)).Real(), 1);
    EXPECT_EQ(Run(vtl_Script_inventoryHasItem, item_queen(global)).Real(), 0);
}

// The argument is a position, not an item id: 1 is the choir with its 3 uses. Both lists must lose
// the same position, or later items would take over their neighbours' uses.
TEST_F(Inventory, RemoveDeletesThePositionFromBothLists) {
    Start();
    Run(vtl_Script_inventoryAdd, item_deva(global), 1);
    Run(vtl_Script_inventoryAdd, item_choir(global), 3);
    Run(vtl_Script_inventoryAdd, item_sachet(global), 0);
    Run(vtl_Script_inventoryRemove, 1);
    EXPECT_EQ(List(sys_inventory), (List2{23, 18}));
    EXPECT_EQ(List(sys_inventory_use), (List2{1, 0}));
}

TEST_F(Inventory, CountListsPositionsByType) {
    Start();
    Run(vtl_Script_inventoryGive, item_owl_badge(global));
    Run(vtl_Script_inventoryGive, item_deva(global));
    Run(vtl_Script_inventoryGive, item_sachet(global));
    // Counting twice shows each count starts from empty lists.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The call returns nothing; its results are the three position lists and the two totals,
        // held in globals.
        EXPECT_TRUE(Run(vtl_Script_inventoryCount).IsUndefined());
        EXPECT_EQ(List(inv_key), (List2{0}));
        EXPECT_EQ(List(inv_active), (List2{1}));
        EXPECT_EQ(List(inv_passive), (List2{2}));
        EXPECT_EQ(items_active(global).Real(), 1);
        EXPECT_EQ(items_passive(global).Real(), 1);
    }
    // Positions, not ids: the same id twice is two positions; an item without a row is passive.
    Run(vtl_Script_inventoryTake, item_owl_badge(global));
    Run(vtl_Script_inventoryGive, item_deva(global));
    Run(vtl_Script_inventoryGive, item_lucky_charm(global));
    Run(vtl_Script_inventoryCount);
    EXPECT_EQ(List(inv_key), List2{});
    // The list is now deva, sachet, deva, lucky charm. Taking the key item moved the later entries
    // down, so positions counted before a change no longer hold and a new count is needed.
    EXPECT_EQ(List(inv_active), (List2{0, 2}));
    EXPECT_EQ(List(inv_passive), (List2{1, 3}));
    EXPECT_EQ(items_active(global).Real(), 2);
    EXPECT_EQ(items_passive(global).Real(), 2);
}

TEST_F(Inventory, AddUsesIsCappedAtTheMaximum) {
    Start();
    event[63] = 2;
    // Sets the fairy's maximum to 2, which the capped values below rest on.
    Run(vtl_Script_itemUpdate, item_fairy(global), 1, event[63]);
    Run(vtl_Script_inventoryAdd, item_fairy(global), 1);
    Run(vtl_Script_inventoryAdd, item_sachet(global), 0);
    Run(vtl_Script_inventoryAdd, item_catsphere(global), -1);
    Run(vtl_Script_inventoryAdd, item_choir(global), 0);
    Equip(0, item_fairy, 0);
    Equip(1, item_catsphere, -1);
    // The listed copy and the worn one are raised and capped separately: 1 + 3 and 0 + 3 both end
    // at 2.
    Run(vtl_Script_inventoryAddUses, item_fairy(global), 3);
    EXPECT_EQ(List(sys_inventory_use), (List2{2, 0, -1, 0}));
    EXPECT_EQ(Array(sys_equip_uses, 3), (List2{2, -1, 0}));

    // The cases run on the same inventory, so their order matters: the choir goes from 0 to 1,
    // then 1 + 5 is cut to 3, and the later rows expect that 3 to stay.
    const struct {
        const Var& item;
        double amount;
        List2 inventory, slots;
    } cases[] = {
        {item_choir, 1, {2, 0, -1, 1}, {2, -1, 0}},     // under the maximum: all of it
        {item_choir, 5, {2, 0, -1, 3}, {2, -1, 0}},     // over: the maximum
        {item_catsphere, 4, {2, 0, -1, 3}, {2, -1, 0}}, // unlimited stays -1
        {item_sachet, 2, {2, 0, -1, 3}, {2, -1, 0}},    // passive: never changed
        {item_queen, 2, {2, 0, -1, 3}, {2, -1, 0}},     // not owned: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.Name());
        Run(vtl_Script_inventoryAddUses, c.item(global), c.amount);
        EXPECT_EQ(List(sys_inventory_use), c.inventory);
        EXPECT_EQ(Array(sys_equip_uses, 3), c.slots);
    }
}

TEST_F(Inventory, RefillSetsUsableItemsToTheirMaximum) {
    Start();
    Run(vtl_Script_inventoryAdd, item_deva(global), 0);
    Run(vtl_Script_inventoryAdd, item_choir(global), 1);
    Run(vtl_Script_inventoryAdd, item_sachet(global), 0);
    Run(vtl_Script_inventoryAdd, item_owl_badge(global), 0);
    Equip(0, item_choir, 0);
    // Worn with 0 uses instead of its usual -1, so that a refill of this slot shows.
    Equip(2, item_catsphere, 0);
    Equip(3, item_curseresist);

    // Refilling one item reaches its listed and its worn copy, and leaves the deva and the
    // catsphere at 0.
    Run(vtl_Script_inventoryRefillItem, item_choir(global));
    EXPECT_EQ(List(sys_inventory_use), (List2{0, 3, 0, 0}));
    EXPECT_EQ(Array(sys_equip_uses, 3), (List2{3, 0, 0}));

    Run(vtl_Script_inventoryRefill);
    EXPECT_EQ(List(sys_inventory_use), (List2{2, 3, 0, 0}));
    // The catsphere's maximum is -1, so a full refill makes it unlimited again. Slot 3 has no use
    // count to refill.
    EXPECT_EQ(Array(sys_equip_uses, 3), (List2{3, 0, -1}));
}

TEST_F(Inventory, EquipGetUsesReadsTheActiveSlot) {
    Start();
    Equip(0, item_deva, 2);
    Equip(2, item_choir, 1);
    // No slot has been chosen yet, so this reading relies on slot 0 being active after start-up.
    EXPECT_EQ(Run(vtl_Script_equipGetUses).Real(), 2);
    sys_active_slot(global) = 2;
    EXPECT_EQ(Run(vtl_Script_equipGetUses).Real(), 1);
}

// Worn items go behind what is already owned, and empty slots add no entry. The deva brings its 2
// uses along; slot 3 keeps no uses, so its item is listed with 0.
TEST_F(Inventory, UnequipAllAppendsInSlotOrder) {
    Start();
    Run(vtl_Script_inventoryGive, item_owl_badge(global));
    Equip(1, item_deva, 2);
    Equip(3, item_curseresist);
    Run(vtl_Script_inventoryUnequipAll);
    EXPECT_EQ(List(sys_inventory), (List2{25, 23, 11}));
    EXPECT_EQ(List(sys_inventory_use), (List2{0, 2, 0}));
    EXPECT_EQ(Array(sys_equip, 5), (List2{-1, -1, -1, -1, -1}));
    EXPECT_EQ(Array(sys_equip_uses, 3), (List2{0, 0, 0}));
}

TEST_F(Inventory, ClearEmptiesListsAndSlotsOnly) {
    Start();
    Run(vtl_Script_inventoryGive, item_owl_badge(global));
    Run(vtl_Script_inventoryGive, item_deva(global));
    Run(vtl_Script_inventoryCount);
    Equip(2, item_choir, 3);
    Equip(4, item_sachet);
    sys_active_slot(global) = 2;
    Run(vtl_Script_inventoryClear);
    EXPECT_EQ(List(sys_inventory), List2{});
    EXPECT_EQ(List(sys_inventory_use), List2{});
    EXPECT_EQ(Array(sys_equip, 5), (List2{-1, -1, -1, -1, -1}));
    EXPECT_EQ(Array(sys_equip_uses, 3), (List2{0, 0, 0}));
    EXPECT_EQ(sys_active_slot(global).Real(), 2);
    // The per-type lists still hold the positions of the last count, although the inventory is
    // empty. They must be counted again before they are used as positions.
    EXPECT_EQ(List(inv_key), (List2{0}));
    EXPECT_EQ(List(inv_active), (List2{1}));
    EXPECT_EQ(Run(vtl_Script_inventoryHasItem, item_choir(global)).Real(), 0);
}

// One worn item is put to three questions: isEquipped heeds the curse, while isEquippedOverride
// and inventoryHasItem look past it.
TEST_F(Inventory, TheCurseHidesWornItemsFromTheEffectTestOnly) {
    Place(oPlayer, 50, 50);
    Start();
    Equip(3, item_curseresist);
    curse(oPlayer) = 0;
    EXPECT_EQ(Run(vtl_Script_isEquipped, item_curseresist(global)).Real(), 1);
    curse(oPlayer) = 1;
    EXPECT_EQ(Run(vtl_Script_isEquipped, item_curseresist(global)).Real(), 0);
    EXPECT_EQ(Run(vtl_Script_isEquippedOverride, item_curseresist(global)).Real(), 1);
    EXPECT_EQ(Run(vtl_Script_inventoryHasItem, item_curseresist(global)).Real(), 1);
    // The override ignores the curse, not the slots: an item that is not worn still gets 0.
    EXPECT_EQ(Run(vtl_Script_isEquippedOverride, item_sachet(global)).Real(), 0);
}

TEST_F(Inventory, WithoutAPlayerIsEquippedAnswersFromTheSlots) {
    Start();
    // With a player in the room the answer could depend on its curse, so the test first makes sure
    // there is none.
    ASSERT_TRUE(h.Instances(oPlayer).empty());
    Equip(3, item_curseresist);
    EXPECT_EQ(Run(vtl_Script_isEquipped, item_curseresist(global)).Real(), 1);
    EXPECT_EQ(Run(vtl_Script_isEquipped, item_sachet(global)).Real(), 0);
}

} // namespace
