// A test room for the item table and the inventory: a probe whose create event gives the
// progress flags their new-game values and runs the inventory loader, as the controller
// does at start-up. The sentence look-up answers every item key with the key itself.
#pragma once

#include "SentenceStandIn.h"
#include "kit/KitGameFixture.h"

#include <cstdio>
#include <string>
#include <vector>

class InventoryGame : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        EchoItemKeys();
        probeObject = AddObject("oInventoryProbe", [this](CInstance* self, CInstance* other) {
            probe = self;
            for (int32_t flag = 0; flag < 256; ++flag)
                vtl::event[flag] = 0;
            vtl::event[110] = 1.2;
            vtl::event[153] = 1;
            LoadSentences();
            vtl::Call(vtl_Script_loadInventory, self, other);
        });
        Place(probeObject, 0, 0);
    }
    void TearDown() override { Sentences().clear(); }

    // Boots the room; the inventory is loaded once this returns.
    void Start() {
        ASSERT_TRUE(Boot());
        ASSERT_NE(probe, nullptr);
    }

    // Every item sentence key answered with itself ("item_name_04" -> "item_name_04").
    static void EchoItemKeys() {
        for (int id = 0; id <= 64; ++id)
            for (const char* prefix : {"item_name_", "item_effect_", "item_lore_"}) {
                const std::string key = Key(prefix, id);
                Sentences()[key] = key;
            }
    }
    static std::string Key(const char* prefix, int id) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%02d", prefix, id);
        return text;
    }

    template <class... A> vtl::Value Run(ScriptFunction script, const A&... args) {
        return vtl::Call(script, probe, probe, args...);
    }
    double Item(const vtl::Var& global) const { return global(vtl::global).Real(); }
    // Cell (column, row) of the item table.
    vtl::Value Cell(int32_t column, int32_t row) const {
        return vtl::ds_grid_get(probe, probe, sys_items(vtl::global), column, row);
    }
    // The entries of the list held by a global, as reals.
    std::vector<double> List(const vtl::Var& list) const {
        std::vector<double> out;
        const vtl::Value handle = list(vtl::global);
        const int32_t size = vtl::ds_list_size(probe, probe, handle).Int();
        for (int32_t i = 0; i < size; ++i)
            out.push_back(vtl::ds_list_find_value(probe, probe, handle, i).Real());
        return out;
    }
    // Elements 0 .. count-1 of a global array.
    std::vector<double> Array(const vtl::Var& array, int32_t count) const {
        std::vector<double> out;
        for (int32_t i = 0; i < count; ++i)
            out.push_back(array(vtl::global)[i].Real());
        return out;
    }
    void Equip(int32_t slot, const vtl::Var& item, double uses = 0) {
        sys_equip(vtl::global)[slot] = item(vtl::global);
        if (slot < 3) sys_equip_uses(vtl::global)[slot] = uses;
    }

    int32_t probeObject = -1;
    CInstance* probe = nullptr;

    static inline const vtl::Var sys_items{"sys_items"}, sys_inventory{"sys_inventory"},
        sys_inventory_use{"sys_inventory_use"}, sys_equip{"sys_equip"},
        sys_equip_uses{"sys_equip_uses"}, sys_active_slot{"sys_active_slot"},
        inv_active{"inv_active"}, inv_passive{"inv_passive"}, inv_key{"inv_key"},
        items_active{"items_active"}, items_passive{"items_passive"};
    static inline const vtl::Var item_double_def{"item_double_def"},
        item_lucky_charm{"item_lucky_charm"}, item_fairy{"item_fairy"},
        item_selfpoison{"item_selfpoison"}, item_curseresist{"item_curseresist"},
        item_fairy2{"item_fairy2"}, item_bloodybuff{"item_bloodybuff"}, item_deva{"item_deva"},
        item_catsphere{"item_catsphere"}, item_owl_badge{"item_owl_badge"},
        item_fullcrest{"item_fullcrest"}, item_tribug{"item_tribug"},
        item_arsonist{"item_arsonist"}, item_queen{"item_queen"}, item_choir{"item_choir"},
        item_sachet{"item_sachet"}, item_crestfragD{"item_crestfragD"};
};
