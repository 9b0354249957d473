// The pause menu's inventory and key item pages: the cursor through the slots and the list
// (wrap, scroll, the empty-slot row), equipping, swapping and emptying slots, and the key
// item page's scroll, thumb and collectible count. Keys are pressed through the harness.
#include "BuiltinRecorder.h"
#include "InventoryGame.h"
#include "SoundRecorder.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var inv_current("inv_current"), equip_pos("equip_pos"), item_pos("item_pos"),
    scroll_pos("scroll_pos"), keyitem_pos("keyitem_pos"), increase_rate("increase_rate"),
    image_alpha_min("image_alpha_min"), image_alpha_max("image_alpha_max"),
    increasing("increasing"), inv_alpha2("inv_alpha2"), inventory_alpha1("inventory_alpha1"),
    inventory_alpha2("inventory_alpha2"), dy("dy"), language("language"), ftGame("ftGame");
const Var key_confirm("key_confirm"), key_cancel("key_cancel"), key_left("key_left"),
    key_right("key_right"), key_up("key_up"), key_down("key_down"), gamepad_device("gamepad_device"),
    input_mode("input_mode");

constexpr int32_t kConfirm = 65, kCancel = 83, kLeft = 37, kRight = 39, kUp = 38, kDown = 40;

class InventoryPages : public InventoryGame {
  protected:
    void SetUp() override {
        InventoryGame::SetUp();
        SoundsPlayed().clear();
        const int32_t pageObject = AddObject(
            "oPageProbe",
            [this](CInstance* self, CInstance*) {
                page = self;
                const struct {
                    const Var& key;
                    int32_t code;
                } keys[] = {{key_confirm, kConfirm}, {key_cancel, kCancel}, {key_left, kLeft},
                            {key_right, kRight},     {key_up, kUp},         {key_down, kDown}};
                for (const auto& k : keys) k.key(global) = k.code;
                gamepad_device(global) = -1;
                inv_current(self) = 0;
                equip_pos(self) = 0;
                item_pos(self) = -1;
                scroll_pos(self) = -1;
                keyitem_pos(self) = 0;
                increase_rate(self) = 0.005;
                image_alpha_min(self) = 0.2;
                image_alpha_max(self) = 0.95;
                increasing(self) = 1;
                inv_alpha2(self) = 0.5;
                inventory_alpha1(self) = 0;
                inventory_alpha2(self) = 0;
                language(global) = "en";
                input_mode(global) = 1; // keyboard prompts in the hint bar
                ftGame(global) = ftDialogue2; // stands in for the font the controller makes
            },
            [this](CInstance* self, CInstance* other) {
                if (stepScript != nullptr) Call(stepScript, self, other);
            });
        game.objects[static_cast<size_t>(pageObject)].events.push_back(
            {8, 0, h.AddCode(game, "oPageProbe_Draw", [this](CInstance* self, CInstance* other) {
                 if (drawScript != nullptr) Call(drawScript, self, other);
             })});
        Place(pageObject, 0, 0);
    }
    void Begin(ScriptFunction step, ScriptFunction draw = nullptr) {
        Start();
        h.Step(); // the first input update drops pending keys
        stepScript = step;
        drawScript = draw;
    }
    // A press of one key: down for one step, up for the next.
    void Press(int32_t key) {
        h.KeyDown(key);
        h.Step();
        h.KeyUp(key);
        h.Step();
    }
    // Empties the inventory, then owns `count` items of `type` (0 passive, 1 usable, 2 key),
    // each with `uses` uses; returns their ids in order.
    std::vector<double> Own(double type, int32_t count, double uses = 0) {
        Run(vtl_Script_inventoryClear);
        std::vector<double> ids;
        for (int32_t id = 0; id < 54 && static_cast<int32_t>(ids.size()) < count; ++id) {
            if (!(Run(vtl_Script_itemGetType, id) == type)) continue;
            Run(vtl_Script_inventoryAdd, id, uses);
            ids.push_back(id);
        }
        Run(vtl_Script_inventoryCount);
        return ids;
    }
    double Of(const Var& v) { return v(page).Real(); }

    CInstance* page = nullptr;
    ScriptFunction stepScript = nullptr, drawScript = nullptr;
};

TEST_F(InventoryPages, TheListScrollsSevenRowsAndWrapsThroughTheEmptySlotRow) {
    Begin(vtl_Script_StepInventoryMenu);
    ASSERT_EQ(Own(0, 9).size(), 9u);
    equip_pos(page) = 3;
    Press(kConfirm);
    EXPECT_EQ(Of(inv_current), 1);
    for (int32_t n = 0; n < 9; ++n) Press(kDown);
    EXPECT_EQ(Of(item_pos), 8);
    EXPECT_EQ(Of(scroll_pos), 2) << "rows show entries 2 to 8";
    Press(kDown);
    EXPECT_EQ(Of(item_pos), -1);
    EXPECT_EQ(Of(scroll_pos), -1);
    Press(kUp);
    EXPECT_EQ(Of(item_pos), 8);
    EXPECT_EQ(Of(scroll_pos), 2);
    Press(kUp);
    EXPECT_EQ(Of(scroll_pos), 2) << "still in view";
}

TEST_F(InventoryPages, EquippingSwappingAndEmptyingKeepTheListsInStep) {
    Begin(vtl_Script_StepInventoryMenu);
    const std::vector<double> passive = Own(0, 3);
    ASSERT_EQ(passive.size(), 3u);
    // Into the empty slot 3: the entry leaves the list and the cursor moves up a row.
    equip_pos(page) = 3;
    Press(kConfirm);
    Press(kDown); // entry 0
    Press(kConfirm);
    EXPECT_EQ(sys_equip(global)[3].Real(), passive[0]);
    EXPECT_EQ(Of(item_pos), -1);
    EXPECT_EQ(List(inv_passive).size(), 2u);
    EXPECT_EQ(Of(inv_current), 0) << "back on the slots";
    // A swap: the old item comes back last and the cursor stays on its row.
    Press(kConfirm);
    Press(kDown); // entry 0 = passive[1]
    Press(kConfirm);
    EXPECT_EQ(sys_equip(global)[3].Real(), passive[1]);
    EXPECT_EQ(Of(item_pos), 0);
    std::vector<double> owned;
    for (const double position : List(inv_passive))
        owned.push_back(ds_list_find_value(probe, probe, sys_inventory(global), position).Real());
    EXPECT_EQ(owned, (std::vector<double>{passive[2], passive[0]}));
    // A usable item is no fit for slot 3: only the confirm sound.
    const std::vector<double> usable = Own(1, 1, 2);
    ASSERT_EQ(usable.size(), 1u);
    equip_pos(page) = 3;
    inv_current(page) = 1;
    item_pos(page) = 0;
    const double before = sys_equip(global)[3].Real();
    SoundsPlayed().clear();
    // The usable entry put under the passive list's cursor.
    ds_list_clear(probe, probe, inv_passive(global));
    ds_list_add(probe, probe, inv_passive(global), 0);
    items_passive(global) = 1;
    Press(kConfirm);
    EXPECT_EQ(sys_equip(global)[3].Real(), before);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIok2}));
    Run(vtl_Script_inventoryCount);
    // Emptying slot 1 with two uses left gives them back.
    Run(vtl_Script_inventoryClear);
    Run(vtl_Script_inventoryCount);
    sys_equip(global)[1] = usable[0];
    sys_equip_uses(global)[1] = 2;
    equip_pos(page) = 1;
    inv_current(page) = 0;
    item_pos(page) = -1;
    Press(kConfirm);
    Press(kConfirm); // the empty-slot row
    EXPECT_EQ(sys_equip(global)[1].Real(), -1);
    EXPECT_EQ(sys_equip_uses(global)[1].Real(), 0);
    EXPECT_EQ(List(sys_inventory), (std::vector<double>{usable[0]}));
    EXPECT_EQ(List(sys_inventory_use), (std::vector<double>{2}));
}

TEST_F(InventoryPages, RowChangesOnTheSlotsAndACancelInTheListReturnsToThem) {
    Begin(vtl_Script_StepInventoryMenu);
    Own(0, 2);
    equip_pos(page) = 2;
    Press(kDown);
    EXPECT_EQ(Of(equip_pos), 4);
    Press(kUp);
    EXPECT_EQ(Of(equip_pos), 1) << "not back to 2";
    Press(kLeft);
    Press(kLeft);
    EXPECT_EQ(Of(equip_pos), 4) << "left from 0 wraps to 4";
    Press(kConfirm);
    EXPECT_EQ(Of(inv_current), 1);
    h.KeyDown(kCancel);
    h.Step();
    EXPECT_EQ(Of(inv_current), -1) << "left for the rest of the step";
    h.KeyUp(kCancel);
    h.Step();
    EXPECT_EQ(Of(inv_current), 0);
}

TEST_F(InventoryPages, KeyItemsScrollThreeRowsAndTheThumbFollowsTheScroll) {
    Begin(vtl_Script_StepInventoryKeyItem, vtl_Script_mainDrawKeyItem);
    scroll_pos(page) = 0; // as the controller opens the page
    Run(vtl_Script_inventoryClear);
    // Five key items, the collectible count among them.
    std::vector<double> keys;
    for (int32_t id = 0; id < 54 && keys.size() < 4; ++id)
        if (Run(vtl_Script_itemGetType, id) == 2 && id != 34) keys.push_back(id);
    keys.push_back(34);
    for (const double id : keys) Run(vtl_Script_inventoryAdd, id, 0);
    Run(vtl_Script_inventoryCount);
    event[60] = 7;
    for (int32_t n = 0; n < 4; ++n) Press(kDown);
    EXPECT_EQ(Of(keyitem_pos), 4);
    EXPECT_EQ(Of(scroll_pos), 2);
    WatchBuiltins({"draw_sprite_stretched", "draw_text"});
    h.Step();
    const double top = Of(dy);
    bool thumb = false;
    for (const BuiltinCall& call : CallsTo("draw_sprite_stretched"))
        if (call.args[0] == sInventoryScrollBar2 && call.args[1] == 0) {
            thumb = true;
            EXPECT_EQ(call.args[5], 50);
            EXPECT_EQ(call.args[3], top + 39);
        }
    EXPECT_TRUE(thumb);
    const std::string name = Run(vtl_Script_itemGetName, 34).Text();
    bool counted = false;
    for (const BuiltinCall& call : CallsTo("draw_text"))
        counted = counted || (call.texts.size() > 2 && call.texts[2] == name + " [7]");
    EXPECT_TRUE(counted);
    Press(kDown);
    EXPECT_EQ(Of(keyitem_pos), 0);
    EXPECT_EQ(Of(scroll_pos), 0);
    Press(kUp);
    EXPECT_EQ(Of(keyitem_pos), 4);
    EXPECT_EQ(Of(scroll_pos), 2);
}

} // namespace
