// The prayer menu: its destinations, teleporting, saving through the dialogue queue, and
// leaving. The kneeling decoy's own events are left out: the menu only tells it to rise.
#include "DialogueGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var view("view"), item("item"), item_select("item_select"), warping("warping"),
    warp_item("warp_item"), warp_target("warp_target"), warp_items_total("warp_items_total"),
    warp_item_select("warp_item_select"), working_directory("working_directory"),
    item_crestfragD("item_crestfragD"), game_timer("game_timer"),
    global_death_count("global_death_count"), unique_id("unique_id"), map_width("map_width"),
    map_height("map_height"), player_hp("player_hp"), player_hp2("player_hp2"),
    player_maxhp("player_maxhp"), warp_room("warp_room"), xx("xx"), yy("yy"),
    cam_focus("cam_focus");

class Prayer : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        Sentences() = {{"sys_ui47", "Save"},    {"sys_ui48", "Teleport"}, {"sys_ui40", "Leave"},
                       {"sys_area01", "Forest"}, {"sys_area02", "City"},   {"sys_area04", "Grave"},
                       {"sys_area08", "Castle"}};
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
            Call(vtl_Script_loadInventory, self, other);
            // What a save reads besides: the player's state and an unexplored map.
            for (const Var* zero : {&player_money, &game_timer, &global_death_count, &unique_id,
                                    &map_width, &map_height})
                (*zero)(global) = 0;
            for (const Var* hp : {&player_hp, &player_hp2, &player_maxhp}) (*hp)(global) = 30;
        };
        game.objects[oPlayerDecoy].events.clear();
        // A save's notice only has to be made: it draws in the game font, which the
        // controller makes at start-up.
        game.objects[oSaveNotification].events.clear();
        ScriptCalls().clear();
    }
    Value Pray() { return instance_create(manager, manager, 160, 100, oPray); }
    void Unlock(std::initializer_list<int32_t> flags) {
        for (int32_t flag : flags) event[flag] = 1;
    }
    void Crest(bool owned) {
        if (owned) Call(vtl_Script_inventoryGive, manager, manager, item_crestfragD(global));
        else Call(vtl_Script_inventoryTake, manager, manager, item_crestfragD(global));
    }
    std::vector<std::string> Texts(const Value& menu, const Var& field, int32_t count) const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < count; ++i) {
            const Value v = field(menu)[i];
            out.push_back(v.IsString() ? v.Text() : std::to_string(v.Real()));
        }
        return out;
    }
    bool SlotWritten(int32_t slot) const {
        const Value path = working_directory(manager).Get() + ("slot" + std::to_string(slot) + ".sav").c_str();
        return static_cast<bool>(file_exists(manager, manager, path));
    }
};

TEST_F(Prayer, TheUnlockedAreasAreOfferedAndConfirmingOneTeleports) {
    Start();
    Unlock({180, 183});
    event[181] = 2; // only exactly 1 unlocks
    Crest(true);
    const Value menu = Pray();
    EXPECT_EQ(Texts(menu, item, 3), (std::vector<std::string>{"Save", "Teleport", "Leave"}));
    EXPECT_EQ(warping(menu).Real(), 1);
    ASSERT_EQ(warp_items_total(menu).Real(), 2);
    EXPECT_EQ(Texts(menu, warp_item, 2), (std::vector<std::string>{"Forest", "Grave"}));
    EXPECT_EQ(Texts(menu, warp_target, 2), (std::vector<std::string>{"forest", "grave"}));

    Tap(kDown);
    Idle();
    Tap(kConfirm);
    EXPECT_EQ(view(menu).Real(), 2);
    Idle();
    Tap(kDown);
    EXPECT_EQ(warp_item_select(menu).Real(), 1);
    Idle();
    cam_focus(global) = 1; // the camera held elsewhere: the warp hands it back to the player
    Tap(kConfirm);
    // The warp keeps its destination on the menu; with no player in the room it stays here.
    EXPECT_EQ(warp_room(menu).Real(), rmCells06);
    EXPECT_EQ(xx(menu).Real(), 240);
    EXPECT_EQ(yy(menu).Real(), 208);
    EXPECT_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(h.RoomIndex(), 0);
    EXPECT_EQ(active(menu).Real(), 1);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIchoice1, sndUIok1, sndUIchoice1}));

    // Cancel goes back to the main page with the cursor on teleport.
    Idle();
    Tap(kCancel);
    EXPECT_EQ(view(menu).Real(), 0);
    EXPECT_EQ(item_select(menu).Real(), 1);
    EXPECT_EQ(active(menu).Real(), 1);
}

// Every arrival room entered: all eight areas, in the order of the world.
TEST_F(Prayer, AllEightAreasAreListedInTheirOrder) {
    Start();
    Unlock({180, 181, 182, 183, 184, 185, 186, 187});
    const Value menu = Pray();
    EXPECT_EQ(warping(menu).Real(), 0);
    ASSERT_EQ(warp_items_total(menu).Real(), 8);
    EXPECT_EQ(Texts(menu, warp_target, 8),
              (std::vector<std::string>{"forest", "city", "church", "grave", "park", "chamber",
                                        "pina", "castle"}));
    EXPECT_EQ(Texts(menu, warp_item, 8).back(), "Castle");
    // The main page wraps both ways.
    Tap(kUp);
    EXPECT_EQ(item_select(menu).Real(), 2);
    Idle();
    Tap(kDown);
    EXPECT_EQ(item_select(menu).Real(), 0);
}

// The teleport entry needs the crest and at least one destination.
TEST_F(Prayer, TeleportingNeedsTheCrestAndADestination) {
    struct Case {
        const char* name;
        bool crest;
        bool unlocked;
        double sound;
        double view;
    };
    const Case cases[] = {
        {"crest and an area", true, true, sndUIok1, 2},
        {"no crest", false, true, sndDenied, 0},
        {"no area yet", true, false, sndUIcancel1, 0},
        {"neither", false, false, sndDenied, 0},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        event[187] = c.unlocked ? 1 : 0;
        Crest(c.crest);
        const Value menu = Pray();
        item_select(menu) = 1;
        SoundsPlayed().clear();
        Tap(kConfirm);
        EXPECT_EQ(SoundsPlayed(), std::vector<double>{c.sound});
        EXPECT_EQ(view(menu).Real(), c.view);
        EXPECT_EQ(active(menu).Real(), 1);
        EXPECT_FALSE(warp_room(menu).Get().IsReal());
        EXPECT_FALSE(xx(menu).Get().IsReal());
        CInstance* gone = h.Find(menu.Int());
        instance_destroy(gone, gone);
        Idle();
    }
}

// Saving writes the slot through the queued conversation; after the save, its wait and the
// menu's own 60 steps, the decoy rises and the menu is gone. Leaving or cancelling writes
// nothing and closes 60 steps later.
TEST_F(Prayer, SavingOrLeavingClosesTheMenuAndRaisesTheDecoy) {
    struct Case {
        const char* name;
        int32_t entry;
        int32_t key;
        bool saves;
        int32_t slot;
        int stepsOpen; // steps after the choice during which the menu still exists
    };
    const Case cases[] = {
        {"save", 0, kConfirm, true, 3, 70},
        {"leave", 2, kConfirm, false, 4, 59},
        {"cancel", 0, kCancel, false, 5, 59},
    };
    StartWithPlayer(100, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        event[250] = c.slot;
        ASSERT_FALSE(SlotWritten(c.slot));
        const Value decoy = instance_create(manager, manager, 100, 200, oPlayerDecoy);
        const Value menu = Pray();
        item_select(menu) = c.entry;
        SoundsPlayed().clear();
        Tap(c.key);
        EXPECT_EQ(active(menu).Real(), 2);
        EXPECT_EQ(dialog(global).Real(), c.saves ? 1 : 0);
        EXPECT_EQ(SoundsPlayed(), c.saves ? std::vector<double>{} : std::vector<double>{sndUIcancel1});
        Idle(5);
        EXPECT_EQ(SlotWritten(c.slot), c.saves);
        // Input is ignored while the menu closes.
        Tap(kDown);
        EXPECT_EQ(item_select(menu).Real(), c.entry);
        Idle(c.stepsOpen - 6);
        EXPECT_TRUE(Exists(menu));
        EXPECT_NE(sprite_index(decoy).Real(), sDudoFromMagic);
        Idle(c.saves ? 10 : 1);
        EXPECT_FALSE(Exists(menu));
        EXPECT_EQ(sprite_index(decoy).Real(), sDudoFromMagic);
        EXPECT_EQ(dialog(global).Real(), 0);
        CInstance* gone = h.Find(decoy.Int());
        instance_destroy(gone, gone);
        Idle();
    }
}

} // namespace
