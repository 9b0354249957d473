// Turning back from the cat as a player does: the cat sphere put into the active slot through
// the pause screen's inventory, and used with the item key. Shared by the playthrough and the
// cat's own road.
#pragma once

#include "BossFights.h"
#include "WalkerGame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace walker {

// What an empty equip slot holds.
constexpr int32_t kEmptySlot = -1;
// The rooms from where the second Rudodoz fight leaves her the cat (rmGarden04) to the
// sphere's, one exit at a time, and the flag the sphere's taking sets.
constexpr int32_t kCatRoad[] = {rmGarden04B, rmGarden04E, rmGarden04F, rmGarden03};
constexpr int32_t kSphereTaken = 114;

class CatSphereGame : public virtual WalkerGame {
  protected:
    static inline const Var sys_paused{"sys_paused"}, pause_menu{"pause_menu"},
        pause_select{"pause_select"}, equip_pos{"equip_pos"}, item_pos{"item_pos"},
        inv_current{"inv_current"}, inv_active{"inv_active"}, sys_inventory{"sys_inventory"},
        sys_equip{"sys_equip"}, sys_active_slot{"sys_active_slot"},
        item_catsphere{"item_catsphere"}, cutscene{"cutscene"}, key_start{"key_start"},
        key_cancel{"key_cancel"}, key_action2{"key_action2"};

    // The pause screen's page `page` shown (0 its main page, 1 the inventory).
    bool OnPage(int32_t page) const {
        return sys_paused(global) != 0 && pause_menu(main) == page;
    }
    // Whether the entry under the inventory list's cursor is `item` (kEmptySlot: the list's
    // first row, which empties the slot).
    bool UnderTheCursor(const Value& item) const {
        if (item == kEmptySlot) return item_pos(main) == -1;
        const Value at = ds_list_find_value(main, main, inv_active(global), item_pos(main));
        return !at.IsUndefined() &&
               ds_list_find_value(main, main, sys_inventory(global), at) == item;
    }
    // Puts `item` (kEmptySlot: nothing, the item there goes back to the inventory) into the
    // active usable slot as a player does: start opens the pause screen, its first choice
    // (the inventory) is taken, the cursor goes to the active slot and into its list, down
    // to the item, which is chosen; the screen is closed again.
    void PutInTheActiveSlot(const Value& item) {
        Hold({});
        // The controller the pause screen runs in, as the room she is in has it.
        main = h.Instances(oMain).at(0);
        Press(key_start(global).Int());
        ASSERT_TRUE(OnPage(0)) << "start opens no pause screen";
        ASSERT_EQ(pause_select(main).Real(), 0) << "the inventory is the first choice";
        Press(key_confirm(global).Int());
        ASSERT_TRUE(OnPage(1)) << "the inventory page is not shown";
        const int32_t slot = sys_active_slot(global).Int();
        for (int press = 0; press < 5 && equip_pos(main) != slot; ++press)
            Press(key_right(global).Int());
        ASSERT_EQ(equip_pos(main).Real(), slot);
        Press(key_confirm(global).Int());
        ASSERT_EQ(inv_current(main).Real(), 1) << "the slot's list is not open";
        for (int press = 0; press < 64 && !UnderTheCursor(item); ++press)
            Press(key_down(global).Int());
        ASSERT_TRUE(UnderTheCursor(item)) << "the item is not in the list";
        Press(key_confirm(global).Int());
        ASSERT_TRUE(sys_equip(global)[slot] == item) << "the slot does not hold the item";
        Press(key_cancel(global).Int());
        ASSERT_TRUE(OnPage(0));
        Press(key_cancel(global).Int());
        ASSERT_EQ(sys_paused(global).Real(), 0) << "the pause screen stays open";
    }
    // Steps until the scene that makes her the cat (or any other) is over and she stands on
    // the ground, free.
    void UntilTheSceneGivesHerBack() {
        const auto free = [&] {
            return Player() && h.Instances(oCatCutsceneController).empty() &&
                   h.Instances(oPlayerDecoy).empty() && cutscene(global) == 0 &&
                   grounded(Player()) != 0;
        };
        for (int frame = 0; frame < 3000 && !free(); ++frame)
            if (!TalkFrame(frame) && !NoticeFrame(frame)) StepHolding(0, false);
        ASSERT_TRUE(free()) << "the scene never gives her back";
    }
    // Back from the cat the way a player turns back: once the scene that made her the cat
    // is over, the cat sphere put into the active slot and the item key pressed; the sphere
    // makes the change. The sphere is then put away again: the item key is also the key of
    // the fights' debug hit, and every use flips her form.
    void TurnBackWithTheSphere() {
        ASSERT_NO_FATAL_FAILURE(UntilTheSceneGivesHerBack());
        ASSERT_EQ(cat(Player()).Real(), 1) << "she is not the cat";
        const Value sphere = item_catsphere(global);
        ASSERT_TRUE(static_cast<bool>(Call(vtl_Script_inventoryHasItem, main, main, sphere)))
            << "she has no cat sphere";

        ASSERT_NO_FATAL_FAILURE(PutInTheActiveSlot(sphere));
        // One press: every use makes a sphere.
        Press(key_action2(global).Int());
        ASSERT_EQ(h.Instances(oCatSphereFx1).size(), 1u) << "the item key makes no sphere";
        for (int frame = 0; frame < 120 && Player() && cat(Player()) == 1; ++frame)
            StepHolding(0, false);
        ASSERT_NE(Player(), nullptr);
        EXPECT_EQ(cat(Player()).Real(), 0) << "the sphere used, she is still the cat";
        EXPECT_TRUE(event[kCatForm] == 0) << "the form's flag is not written back";
        ASSERT_NO_FATAL_FAILURE(PutInTheActiveSlot(kEmptySlot));
        EXPECT_TRUE(static_cast<bool>(Call(vtl_Script_inventoryHasItem, main, main, sphere)))
            << "the sphere put away is lost";
    }
};

// The cat's road: from the second Rudodoz fight's end, without the sphere, up to it on held
// keys (jumping up the platforms beside the ladders), where she asks for it.
class CatRoadGame : public BossFightGame, public CatSphereGame {
  protected:
    // Walks the cat from rmGarden04 along kCatRoad and asks the sphere's sparkle for it, as
    // the playthrough asks it, the message that hands it over read through; whether she has
    // it (`why` says where she stopped otherwise).
    bool ClimbToTheSphere(std::string* why) {
        for (int32_t next : kCatRoad) {
            const std::string to = game.rooms[static_cast<size_t>(next)].name;
            const std::optional<ExitRow> e = ExitTo(next);
            if (!e) return *why = "no exit to " + to, false;
            std::string stopped;
            if (!Take(*e, &stopped)) return *why = "on the way to " + to + ": " + stopped, false;
            if (cat(Player()) != 1) return *why = "she is not the cat on the way to " + to, false;
        }
        if (h.Instances(ct_sparkle12).size() != 1u) return *why = "no sphere's sparkle", false;
        if (!WalkUpAndAsk(ct_sparkle12, [&] { return event[kSphereTaken] == 1; })) {
            *why = "the cat takes no sphere, at (" + std::to_string(x(Player()).Real()) + ", " +
                   std::to_string(y(Player()).Real()) + ")";
            return false;
        }
        return true;
    }
};

} // namespace walker
