// The pause menu's inventory page (page 1: equip, swap and empty the five slots) and key item
// page (page 2: browse the key items). Both run as the controller and share its fade-in,
// layout, colours, title plates and the pulse of their cursors.
#include "menu_input.h"
#include "menu_pages.h"
#include "vtl.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace vtl;

namespace {

// State kept on the controller instance, so it survives between steps and between the input and
// drawing scripts. `inv_current` picks the mode: 0 moves among the slots, 1 moves in the list, and
// -1 marks a list just closed, which the next step turns into 0. `item_pos` counts entries of the
// selected kind's list from 0, with -1 for the empty-slot row; `scroll_pos` is the first row
// shown. `inventory_alpha1`, `inventory_alpha2`, `dx`, `dy` and the colours are written by
// PageFrame.
const Var inv_current("inv_current"), equip_pos("equip_pos"), item_pos("item_pos"),
    scroll_pos("scroll_pos"), lim("lim"), index("index"), itm("itm"), uses("uses"),
    keyitem_pos("keyitem_pos"), inv_alpha2("inv_alpha2"), increasing("increasing"),
    increase_rate("increase_rate"), image_alpha_min("image_alpha_min"),
    image_alpha_max("image_alpha_max"), inventory_alpha1("inventory_alpha1"),
    inventory_alpha2("inventory_alpha2"), dx("dx"), dy("dy"), clr1("clr1"), clr2("clr2"),
    clr3("clr3"), f("f"), pixel_ext("pixel_ext"),
    room_width("room_width"), room_height("room_height");
// Globals that loadInventory creates. `sys_inventory` holds item ids and `sys_inventory_use` the
// uses left at the same positions, so one index reads both. `inv_active`, `inv_passive` and
// `inv_key` hold positions in `sys_inventory`, not item ids. `sys_equip` holds an item id for each
// slot, -1 when empty.
const Var sys_inventory("sys_inventory"), sys_inventory_use("sys_inventory_use"),
    sys_equip("sys_equip"), sys_equip_uses("sys_equip_uses"), inv_active("inv_active"),
    inv_passive("inv_passive"), inv_key("inv_key"), items_active("items_active"),
    items_passive("items_passive");

constexpr double kWhite = 16777215;
constexpr int32_t kAdditive = 1;
// Rows visible at once. Stepping and drawing both use these two constants, so the scroll limits
// and the rows drawn stay in agreement.
constexpr int32_t kListRows = 7;
constexpr int32_t kKeyRows = 3;
// The id loadInventory gives `item_tribug`; the two must stay equal for the key item page to add
// its count to the right name.
constexpr double kTribug = 34;

// The two kinds of slot: the three usable slots of the top row and the two passive slots of
// the bottom row. Every rule picks its list, count and accepted item type by the kind.
struct SlotKind {
    // The global list of inventory positions that this kind of slot offers.
    const Var* list;
    // The global with the number of entries to move through; it becomes `lim`.
    const Var* count;
    // Compared with the type column of the item table, where 0 is passive and 1 usable. Key items
    // have type 2, so neither kind accepts them.
    double type;
    // True only for slots 0 to 2, because loadInventory gives `sys_equip_uses` just those three
    // entries. Code for a passive slot must not touch that array.
    bool keepsUses;
};
const SlotKind kUsable{&inv_active, &items_active, 1, true};
const SlotKind kPassive{&inv_passive, &items_passive, 0, false};

// Returns a reference to one of the two constants above, so callers may hold on to it for as long
// as they need.
const SlotKind& KindOf(const Value& slot) { return slot < 3 ? kUsable : kPassive; }

// The entry of a position list at `at`, undefined past its ends.
Value Entry(CInstance* self, CInstance* other, const Var& list, const Value& at) {
    return ds_list_find_value(self, other, list(global), at);
}

// The item id at inventory position `position`.
Value ItemAt(CInstance* self, CInstance* other, const Value& position) {
    return ds_list_find_value(self, other, sys_inventory(global), position);
}

// The pulse of the cursors, between its two bounds.
void Pulse(CInstance* self) {
    // The value is pinned to the bound it reaches before the direction flips, so a rate that
    // doesn't divide the range evenly can't carry it outside. With bounds 0.2 and 1 and a rate of
    // 0.3 it goes 0.2, 0.5, 0.8, 1, then 0.7.
    if (increasing(self) == 1) {
        inv_alpha2(self) += increase_rate(self);
        if (inv_alpha2(self) >= image_alpha_max(self)) {
            inv_alpha2(self) = image_alpha_max(self);
            increasing(self) = 0;
        }
    } else {
        inv_alpha2(self) -= increase_rate(self);
        if (inv_alpha2(self) <= image_alpha_min(self)) {
            inv_alpha2(self) = image_alpha_min(self);
            increasing(self) = 1;
        }
    }
}

// Slots: a row change (0 <-> 3, 1 and 2 -> 4, 4 -> 1), a move along the row with wrap, or
// the list of the selected slot's kind.
void StepSlots(CInstance* self, CInstance* other) {
    if (Pressed(vtl_Script_checkDownPressed, self, other) || Pressed(vtl_Script_checkUpPressed, self, other)) {
        Play(self, other, sndUIchoice2);
        const int32_t slot = equip_pos(self).Int();
        // Indexed by the current slot. The bottom row has only two slots, so slot 2 has none below
        // it and goes to 4; going back from 4 leads to 1, not 2.
        static constexpr int32_t kOtherRow[] = {3, 4, 4, 0, 1};
        equip_pos(self) = kOtherRow[std::clamp(slot, 0, 4)];
        // A row change is also a change of kind, so the old cursor would point into another list;
        // both values go back to the empty-slot row at the top.
        item_pos(self) = -1;
        scroll_pos(self) = -1;
    } else if (Pressed(vtl_Script_checkRightPressed, self, other)) {
        Play(self, other, sndUIchoice2);
        equip_pos(self) += 1;
        // Left and right run through all five slots as one ring, so 2 leads to 3 and 4 leads to 0.
        // This can change the kind as well, but `item_pos` is kept and is only brought into range
        // on confirm.
        if (equip_pos(self) > 4) equip_pos(self) = 0;
    } else if (Pressed(vtl_Script_checkLeftPressed, self, other)) {
        Play(self, other, sndUIchoice2);
        equip_pos(self) -= 1;
        if (equip_pos(self) < 0) equip_pos(self) = 4;
    } else if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        Play(self, other, sndUIok2);
        // The list takes input from the next step on, since StepInventoryMenu has already chosen
        // its branch; the press that opens the list is not also read as a choice in it.
        inv_current(self) = 1;
        lim(self) = (*KindOf(equip_pos(self)).count)(global);
        // The remembered cursor may come from the other kind's longer list. With `item_pos` 9 and
        // a limit of 4 it becomes 3; with an empty list it becomes -1, the one row left.
        if (lim(self) == 0 || item_pos(self) < -1) {
            item_pos(self) = -1;
        } else if (item_pos(self) > lim(self) - 1) {
            item_pos(self) = lim(self) - 1;
        }
    }
}

// The uses an equipped item goes back to the inventory with.
Value ReturnedUses(CInstance* self, const Value& slot, const SlotKind& kind) {
    // The count is read from the slot, so this must be called before the slot's uses are cleared
    // or replaced. Passive items go back with 0.
    return kind.keepsUses ? Value(sys_equip_uses(global)[slot]) : Value(0);
}

// Confirm in the list: empty the slot, fill it, or swap its item with the chosen one. On a
// swap the old item is appended before the chosen entry is removed, so `index` still names it.
void ChangeEquipment(CInstance* self, CInstance* other) {
    const Value slot = equip_pos(self);
    const SlotKind& kind = KindOf(slot);
    // Two lookups lead to the item. If `inv_active` holds 2 and 5 and `item_pos` is 1, the entry
    // is 5, and both the item id and its uses are read at inventory position 5. On the empty-slot
    // row the entry is undefined, and `itm` and `uses` keep the 0 set at the start of the step.
    const Value entry = Entry(self, other, *kind.list, item_pos(self));
    index(self) = entry;
    if (!entry.IsUndefined()) {
        itm(self) = ItemAt(self, other, index(self));
        uses(self) = ds_list_find_value(self, other, sys_inventory_use(global), index(self));
    }
    // Decides between filling and swapping, and whether the empty-slot row has anything to take
    // off.
    const bool holds = !(sys_equip(global)[slot] == -1);
    if (item_pos(self) == -1) {
        // Nothing to take off: the list stays open, as `inv_current` is still 1.
        if (!holds) return;
        // The item goes back to the inventory first, because the call reads the id and uses that
        // the next two assignments wipe.
        Call(vtl_Script_inventoryAdd, self, other, sys_equip(global)[slot], ReturnedUses(self, slot, kind));
        if (kind.keepsUses) sys_equip_uses(global)[slot] = 0;
        sys_equip(global)[slot] = -1;
        inv_current(self) = -1;
        // Each path that alters the inventory ends with this call, after the last add or remove,
        // so that it sees the finished contents.
        Call(vtl_Script_inventoryCount, self, other);
        return;
    }
    // An item of another type is refused without any change, and the list stays open.
    if (!(Call(vtl_Script_itemGetType, self, other, itm(self)) == kind.type)) return;
    if (!holds) {
        if (kind.keepsUses) sys_equip_uses(global)[slot] = uses(self);
        sys_equip(global)[slot] = itm(self);
        Call(vtl_Script_inventoryRemove, self, other, index(self));
        inv_current(self) = -1;
        // The equipped item has left the list, which is now one shorter, so the cursor steps back
        // with it: from the last of four entries, 3, to 2, and from 0 to the empty-slot row.
        item_pos(self) = max(-1, item_pos(self) - 1);
        Call(vtl_Script_inventoryCount, self, other);
        return;
    }
    // Must come before the slot is overwritten, since it reads the old id and old uses. `itm` and
    // `uses` were copied earlier, so the new item's values are not affected. The cursor stays put
    // here: one item joins the list as another leaves.
    Call(vtl_Script_inventoryAdd, self, other, sys_equip(global)[slot], ReturnedUses(self, slot, kind));
    sys_equip(global)[slot] = itm(self);
    if (kind.keepsUses) sys_equip_uses(global)[slot] = uses(self);
    Call(vtl_Script_inventoryRemove, self, other, index(self));
    inv_current(self) = -1;
    Call(vtl_Script_inventoryCount, self, other);
}

// The list: cancel back to the slots, move with wrap through the empty-slot row (-1) and
// scroll seven rows, or confirm a change.
void StepList(CInstance* self, CInstance* other) {
    // Read afresh each step, because equipping changes the count while the page stays open.
    lim(self) = (*KindOf(equip_pos(self)).count)(global);
    if (Pressed(vtl_Script_checkCancelPressed, self, other)) {
        Play(self, other, sndUIcancel2);
        inv_current(self) = -1;
    } else if (Pressed(vtl_Script_checkDownPressed, self, other)) {
        Play(self, other, sndUIchoice2);
        item_pos(self) += 1;
        // Past the last entry the cursor wraps to the empty-slot row. With an empty list, -1
        // becomes 0, which already reaches the limit, so the cursor stays at -1.
        if (item_pos(self) >= lim(self)) {
            item_pos(self) = -1;
            scroll_pos(self) = -1;
        } else if (scroll_pos(self) < item_pos(self) - (kListRows - 1)) {
            scroll_pos(self) = item_pos(self) - (kListRows - 1);
        }
    } else if (Pressed(vtl_Script_checkUpPressed, self, other)) {
        Play(self, other, sndUIchoice2);
        item_pos(self) -= 1;
        if (item_pos(self) < -1) {
            // Wrapping upwards shows the end of the list: with 10 entries the cursor goes to 9 and
            // the scroll to 3. With 3 entries the scroll would be -4, so it is held at -1.
            item_pos(self) = lim(self) - 1;
            scroll_pos(self) = max(-1, item_pos(self) - (kListRows - 1));
        } else if (scroll_pos(self) > item_pos(self)) {
            scroll_pos(self) = item_pos(self);
        }
    } else if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        Play(self, other, sndUIok2);
        ChangeEquipment(self, other);
    }
}

// ---- Drawing ----------------------------------------------------------------------------

// The fade-in, layout origin, colours, font, dimmed screen; leaves white at the page alpha.
void PageFrame(CInstance* self, CInstance* other) {
    // Advances on each draw, not in the step scripts. From 0, the frame and texts need about 5
    // draws and the icons and details about 20, so the contents appear after the page.
    if (inventory_alpha1(self) < 1) inventory_alpha1(self) += 0.2;
    if (inventory_alpha2(self) < 1) inventory_alpha2(self) += 0.05;
    dx(self) = 25;
    dy(self) = 35;
    clr1(self) = make_colour_rgb(252, 166, 44);
    clr2(self) = kWhite;
    clr3(self) = make_colour_rgb(133, 126, 91);
    f(self) = PageFont();
    draw_set_font(self, other, f(self));
    draw_set_colour(self, other, 0);
    // The black cover stays 0.1 behind the page, so at full fade the room still shows through
    // faintly.
    draw_set_alpha(self, other, inventory_alpha1(self) - 0.1);
    draw_rectangle(self, other, 0, 0, room_width(self), room_height(self), false);
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, inventory_alpha1(self));
}

Value Sentence(CInstance* self, CInstance* other, const char* key) {
    return Call(vtl_Script_stringGet, self, other, key);
}

// A title plate for a text key, at the page's fade.
void KeyPlate(CInstance* self, CInstance* other, const char* key, const Value& x0, const Value& y0) {
    TitlePlate(self, other, Sentence(self, other, key), x0, y0, inventory_alpha1(self));
}

// Draws name, effect text and lore at the alpha the caller has set. It leaves the draw colour at
// `clr3`, so callers set the colour again before drawing other text.
void Details(CInstance* self, CInstance* other, const Value& item) {
    const Value x = dx(self), y = dy(self);
    draw_set_colour(self, other, clr1(self));
    draw_text(self, other, x, y + 96, Call(vtl_Script_itemGetName, self, other, item));
    draw_set_colour(self, other, clr2(self));
    draw_text(self, other, x, y + 110, Call(vtl_Script_itemGetDesc, self, other, item));
    draw_set_colour(self, other, clr3(self));
    draw_text(self, other, x, y + 124, Call(vtl_Script_itemGetLore, self, other, item));
}

// Where slot s stands.
Value SlotX(CInstance* self, int32_t s) { return dx(self) - 8 + 26 * (s < 3 ? s : s - 3); }
// With `dy` at 35 the rows stand at 40 and 95. SlotX gives slots 3 and 4 the same x as 0 and 1,
// which matches the row changes in StepSlots.
Value SlotY(CInstance* self, int32_t s) { return s < 3 ? dy(self) + 5 : dy(self) + 60; }

// The blend mode stays in force for later draws, so each call with true needs one with false after
// the cursor is drawn.
void Additive(CInstance* self, CInstance* other, bool on) {
    draw_set_blend_mode(self, other, on ? kAdditive : 0);
}

} // namespace

// StepInventoryMenu(): one step of the inventory page's input.
RValue* vtl_Script_StepInventoryMenu(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    // Cleared so that a choice from an earlier step can't be taken for one made now.
    index(self) = 0;
    itm(self) = 0;
    uses(self) = 0;
    // Finishes closing the list. Until this runs, `inv_current` is -1, and the drawing script
    // shows neither cursor nor details.
    if (inv_current(self) < 0) inv_current(self) = 0;
    if (inv_current(self) == 0) {
        StepSlots(self, other);
    } else if (inv_current(self) == 1) {
        StepList(self, other);
    }
    Pulse(self);
    return s.Return();
}

// mainDrawInventory(): the slots, the list of the selected slot's kind and the details.
RValue* vtl_Script_mainDrawInventory(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    PageFrame(self, other);
    const Value x = dx(self), y = dy(self);
    KeyPlate(self, other, "sys_ui45", x - 8, y - 23);
    KeyPlate(self, other, "sys_ui46", x - 8, y + 32);
    for (int32_t slot = 0; slot < 5; ++slot) {
        const Value item = sys_equip(global)[slot];
        // Set again for each slot, because the icon below leaves the slower alpha in force.
        draw_set_alpha(self, other, inventory_alpha1(self));
        if (slot < 3) {
            draw_text(self, other, x + 8, y - 16, Sentence(self, other, "sys_ui45"));
        } else {
            draw_text(self, other, x + 8, y + 39, Sentence(self, other, "sys_ui46"));
        }
        draw_sprite(self, other, sInventoryBox, 0, SlotX(self, slot), SlotY(self, slot));
        draw_set_alpha(self, other, inventory_alpha2(self));
        if (item == -1) {
            draw_sprite(self, other, sNothing, 0, SlotX(self, slot), SlotY(self, slot));
        } else {
            // The item id serves directly as the image number, so the sprite's images must follow
            // the order of the ids.
            draw_sprite(self, other, sInventoryItems, item, SlotX(self, slot), SlotY(self, slot));
        }
    }
    draw_set_alpha(self, other, inventory_alpha1(self));
    if (inv_current(self) == 0) {
        Additive(self, other, true);
        const int32_t slot = std::clamp(equip_pos(self).Int(), 0, 4);
        draw_sprite_ext(self, other, sInventorySelectCursor2, 0, SlotX(self, slot), SlotY(self, slot),
                        1, 1, 0, kWhite, inv_alpha2(self));
        Additive(self, other, false);
    }
    draw_set_alpha(self, other, inventory_alpha2(self));
    const SlotKind& kind = KindOf(equip_pos(self));
    if (inv_current(self) == 0) {
        const Value item = sys_equip(global)[equip_pos(self)];
        if (!(item == -1)) Details(self, other, item);
    } else if (inv_current(self) == 1 && !(item_pos(self) == -1)) {
        const Value entry = Entry(self, other, *kind.list, item_pos(self));
        // The entry can be undefined if the cursor lies outside the list; then no details are
        // drawn.
        if (!entry.IsUndefined()) Details(self, other, ItemAt(self, other, entry));
    }
    draw_set_alpha(self, other, inventory_alpha1(self));
    if (inv_current(self) == 1) {
        Additive(self, other, true);
        // Placed by the row on screen, not by the entry: with `item_pos` 9 and a scroll of 3 the
        // bar lies on row 6, 72 pixels below the first.
        draw_sprite_ext(self, other, sInventorySelectFx, 0, x + 153,
                        y + 7 + 12 * (item_pos(self) - scroll_pos(self)), 1.4, 1, 0, kWhite,
                        inv_alpha2(self));
        Additive(self, other, false);
    }
    draw_set_colour(self, other, clr2(self));
    KeyPlate(self, other, "sys_ui49", x + 168, y - 23);
    draw_text(self, other, x + 184, y - 16, Sentence(self, other, "sys_ui49"));

    // The scroll bar follows the cursor.
    const double n = ds_list_size(self, other, (*kind.list)(global)).Real();
    pixel_ext(self) = 78;
    // The thumb loses 8 pixels per entry but never gets shorter than 4: 3 entries give 54, 10 or
    // more give 4.
    const double h = std::max(4.0, 78 - 8 * n);
    draw_sprite_stretched(self, other, sInventoryScrollBar2, 1, x + 256, y + 11, 8, pixel_ext(self));
    // The empty-slot row counts as a stop, hence the + 1. With 3 entries the thumb is 54 long and
    // has 24 to travel: `item_pos` -1 puts it at the top and 2 at the very bottom. The lower bound
    // of 1 avoids dividing by zero when the list is empty.
    draw_sprite_stretched(self, other, sInventoryScrollBar2, 0, x + 256,
                          y + 11 + (78 - h) * (item_pos(self) + 1) / std::max(n, 1.0), 8, h);
    draw_sprite(self, other, sInventoryScrollBar, 0, x + 256, y + 5);
    draw_sprite(self, other, sInventoryScrollBar, 1, x + 256, y + 87);

    // The rows: the empty-slot row first while the list is scrolled to its top.
    draw_set_colour(self, other, clr2(self));
    draw_set_alpha(self, other, inventory_alpha1(self));
    // Starting from -1 makes room for the empty-slot row: 3 entries give 4 rows, and an empty list
    // still gives 1.
    const int32_t rows = std::min<int32_t>(kListRows, static_cast<int32_t>(n - scroll_pos(self).Real()));
    for (int32_t r = 0; r < rows; ++r) {
        const Value rx = x + 160, ry = y + 8 + 12 * r;
        if (scroll_pos(self) == -1 && r == 0) {
            draw_text(self, other, rx, ry, Sentence(self, other, "sys_dia57"));
            continue;
        }
        // With the scroll at -1, row 1 reads entry 0; row 0 was handled above.
        const Value item = ItemAt(self, other, Entry(self, other, *kind.list, scroll_pos(self) + r));
        if (Call(vtl_Script_itemGetType, self, other, item) == kind.type)
            draw_text(self, other, rx, ry, Call(vtl_Script_itemGetName, self, other, item));
    }
    Call(vtl_Script_DrawInputHint, self, other, 1);
    return s.Return();
}

// StepInventoryKeyItem(): up and down through the key items, three rows at a time.
RValue* vtl_Script_StepInventoryKeyItem(CInstance* self, CInstance* other, RValue* result,
                                        int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    // Taken from the list itself, as key items have no separate count global here.
    lim(self) = ds_list_size(self, other, inv_key(global));
    if (inv_current(self) < 0) inv_current(self) = 0;
    if (inv_current(self) == 0) {
        if (Pressed(vtl_Script_checkDownPressed, self, other)) {
            Play(self, other, sndUIchoice2);
            keyitem_pos(self) += 1;
            // This page has no empty-slot row, so the cursor wraps to 0. With no key items, 1 is
            // already past the limit and the cursor returns to 0.
            if (keyitem_pos(self) >= lim(self)) {
                keyitem_pos(self) = 0;
                scroll_pos(self) = 0;
            } else if (scroll_pos(self) < keyitem_pos(self) - (kKeyRows - 1)) {
                scroll_pos(self) = keyitem_pos(self) - (kKeyRows - 1);
            }
        } else if (Pressed(vtl_Script_checkUpPressed, self, other)) {
            Play(self, other, sndUIchoice2);
            keyitem_pos(self) -= 1;
            if (keyitem_pos(self) < 0) {
                // Held at 0 when there are no key items. With 8 of them the cursor goes to 7 and
                // the scroll to 5, showing the last three.
                keyitem_pos(self) = max(lim(self) - 1, 0);
                scroll_pos(self) = max(keyitem_pos(self) - (kKeyRows - 1), 0);
            } else if (scroll_pos(self) > keyitem_pos(self)) {
                scroll_pos(self) = keyitem_pos(self);
            }
        }
    }
    Pulse(self);
    return s.Return();
}

// mainDrawKeyItem(): three boxes of key items, the selected one's details, the scroll bar.
RValue* vtl_Script_mainDrawKeyItem(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    PageFrame(self, other);
    const Value x = dx(self), y = dy(self);
    // All three boxes are drawn even when fewer key items exist; the icons are added later for the
    // rows that are filled.
    for (int32_t r = 0; r < kKeyRows; ++r) {
        draw_set_alpha(self, other, inventory_alpha1(self));
        draw_sprite(self, other, sInventoryBox, 0, x, y + 28 * r);
    }
    draw_set_alpha(self, other, inventory_alpha2(self));
    if (inv_current(self) == 0) {
        const Value entry = Entry(self, other, inv_key, keyitem_pos(self));
        if (!entry.IsUndefined()) Details(self, other, ItemAt(self, other, entry));
    }
    draw_set_alpha(self, other, inventory_alpha1(self));
    // Needed after Details, which leaves its lore colour set.
    draw_set_colour(self, other, clr2(self));
    KeyPlate(self, other, "sys_ui57", x, y - 28);
    draw_text(self, other, x + 16, y - 21, Sentence(self, other, "sys_ui57"));
    const double n = ds_list_size(self, other, inv_key(global)).Real();
    const int32_t rows = std::min<int32_t>(kKeyRows, static_cast<int32_t>(n - scroll_pos(self).Real()));
    for (int32_t r = 0; r < rows; ++r) {
        const Value item = ItemAt(self, other, Entry(self, other, inv_key, scroll_pos(self) + r));
        draw_sprite(self, other, sInventoryItems, item, x, y + 28 * r);
        Value label = Call(vtl_Script_itemGetName, self, other, item);
        // The count shown comes from an event flag, not from the inventory: a flag of 3 adds "
        // [3]" to the name.
        if (item == kTribug) label = label + " [" + string(event[60]) + "]";
        draw_text(self, other, x + 32, y + 7 + 28 * r, label);
    }
    if (inv_current(self) == 0) {
        draw_set_alpha(self, other, inventory_alpha1(self));
        Additive(self, other, true);
        draw_sprite_ext(self, other, sInventorySelectCursor2, 0, x, y + 28 * (keyitem_pos(self) - scroll_pos(self)),
                        1, 1, 0, kWhite, inv_alpha2(self));
        Additive(self, other, false);
    }
    // The scroll bar follows the scroll position.
    const double h = std::max(4.0, 90 - 8 * n);
    draw_sprite_stretched(self, other, sInventoryScrollBar2, 1, x + 256, y - 1, 8, 90);
    // The number of scroll positions after the first. With 8 items there are 5, the thumb is 26
    // long and has 64 to travel, so a scroll of 2 moves it 25.6, rounded up to 26, and a scroll of
    // 5 brings it to the end.
    const double steps = std::max(0.0, n - kKeyRows);
    // Three items or fewer all fit, so the thumb fills the track; this also keeps the division
    // below away from zero.
    if (steps == 0) {
        draw_sprite_stretched(self, other, sInventoryScrollBar2, 0, x + 256, y - 1, 8, 90);
    } else {
        draw_sprite_stretched(self, other, sInventoryScrollBar2, 0, x + 256,
                              y - 1 + ceil((90 - h) / steps * scroll_pos(self)), 8, h);
    }
    draw_sprite(self, other, sInventoryScrollBar, 0, x + 256, y - 7);
    draw_sprite(self, other, sInventoryScrollBar, 1, x + 256, y + 87);
    Call(vtl_Script_DrawInputHint, self, other, 1);
    return s.Return();
}
