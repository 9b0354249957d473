// The save at a save point from the talk to the heroine's return: the prayer talk queues no
// line, the decoy kneels and holds the cutscene, the prayer menu opens above it, its save
// entry writes the running game's slot, and the menu closes and the heroine rises where the
// decoy knelt.
#include "LivePlayerGame.h"
#include "QueuedEntries.h"
#include "SoundRecorder.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var talking("talking"), grounded("grounded"), visible("visible"), alarm("alarm"),
    sprite_index("sprite_index"), working_directory("working_directory"),
    player_money("player_money"), unique_id("unique_id"), map_width("map_width"),
    map_height("map_height"), player_hp2("player_hp2"), sys_dialog_first("sys_dialog_first");

class SaveFlow : public LivePlayerGame {
  protected:
    void SetUp() override {
        LivePlayerGame::SetUp();
        const Hook live = worldSetup;
        worldSetup = [live](CInstance* self, CInstance* other) {
            live(self, other);
            // What a save reads besides: an unexplored map and the player's state.
            for (const Var* zero : {&player_money, &unique_id, &map_width, &map_height})
                (*zero)(global) = 0;
            player_hp2(global) = 20;
        };
        // The save notice draws in the game font, which the controller makes at start-up.
        for (int32_t bare : {oDudoSpellBoss, oModularFlash, oSaveNotification})
            game.objects[static_cast<size_t>(bare)].events.clear();
        const std::pair<int32_t, int32_t> frames[] = {{sDudoToMagic, 6}, {sDudoFromMagic, 5}};
        for (const auto& [sprite, count] : frames)
            game.sprites[static_cast<size_t>(sprite)].frames = count;
        // Stands in for the save point's step: the prayer talk while the heroine is on the
        // ground.
        savePoint = AddObject("oSavePointTest", nullptr, [](CInstance* self, CInstance* other) {
            if (instance_exists(self, other, oPlayer) && grounded(oPlayer) == 1)
                Call(vtl_Script_savedialogue, self, other);
        });
        Place(oDialogManager, 0, 0);
    }
    bool SlotWritten(int32_t slot) {
        const Value path =
            working_directory(player).Get() + ("slot" + std::to_string(slot) + ".sav").c_str();
        return static_cast<bool>(file_exists(player, player, path));
    }
    CInstance* Only(int32_t object) {
        const std::vector<CInstance*> found = h.Instances(object);
        return found.size() == 1 ? found[0] : nullptr;
    }
    int32_t savePoint = -1;
};

TEST_F(SaveFlow, PrayingAtASavePointSavesTheRunningSlotAndGivesTheHeroineBack) {
    BootStanding();
    event[250] = 2;
    ASSERT_FALSE(SlotWritten(2));
    CInstance* point = Make(savePoint, x(player).Real() + 8, y(player).Real());
    ASSERT_EQ(grounded(player).Real(), 1);
    talking(point) = 1;
    SoundsPlayed().clear();
    Call(vtl_Script_savedialogue, point, point);
    EXPECT_EQ(queued::Entries(game, point).size(), 4u);
    EXPECT_EQ(sys_dialog_first(global).Real(), -1) << "no line";
    EXPECT_EQ(talking(point).Real(), 0);

    // The four entries play: the decoy kneels where the heroine stands, she is hidden, and
    // the cutscene holds; no box opens.
    const double kneel_x = x(player).Real(), kneel_y = y(player).Real();
    for (int i = 0; i < 10 && dialog(global).Real() != 0; ++i) h.Step();
    EXPECT_EQ(dialog(global).Real(), 0);
    CInstance* decoy = Only(oPlayerDecoy);
    ASSERT_NE(decoy, nullptr);
    EXPECT_EQ(x(decoy).Real(), kneel_x);
    EXPECT_EQ(y(decoy).Real(), kneel_y);
    EXPECT_EQ(sprite_index(decoy).Real(), sDudoToMagic);
    EXPECT_EQ(visible(player).Real(), 0);
    EXPECT_EQ(cutscene(global).Real(), 1);
    EXPECT_TRUE(std::find(SoundsPlayed().begin(), SoundsPlayed().end(), sndDialogOpen) ==
                SoundsPlayed().end());
    EXPECT_TRUE(h.Instances(oDialog).empty());

    // The kneel ends: the prayer menu 64 pixels above the decoy.
    for (int i = 0; i < 60 && h.Instances(oPray).empty(); ++i) h.Step();
    CInstance* menu = Only(oPray);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(x(menu).Real(), x(decoy).Real());
    EXPECT_EQ(y(menu).Real(), y(decoy).Real() - 64);
    const Value menuId = id(menu);

    // Its first entry saves into the slot the game runs in; 60 steps after the menu is told
    // the save is done it closes, and the decoy rises.
    Keys({});
    Keys({kJump}); // confirm
    int told = -1;
    for (int i = 0; i < 40 && told < 0; ++i) {
        if (alarm(menu)[0].Real() > 0) told = i;
        else Keys({});
    }
    ASSERT_GE(told, 0) << "the menu's user event set its alarm";
    EXPECT_TRUE(SlotWritten(2));
    int steps = 0;
    while (h.Find(menuId.Int()) != nullptr && steps < 100) {
        h.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 60);
    EXPECT_EQ(sprite_index(decoy).Real(), sDudoFromMagic);
    for (int i = 0; i < 100 && !h.Instances(oPlayerDecoy).empty(); ++i) h.Step();
    EXPECT_TRUE(h.Instances(oPlayerDecoy).empty());
    EXPECT_EQ(visible(player).Real(), 1);
    EXPECT_EQ(x(player).Real(), kneel_x);
    EXPECT_EQ(y(player).Real(), kneel_y);
    EXPECT_EQ(cutscene(global).Real(), 0);
}

// Asked while in the air, the prayer waits for the ground.
TEST_F(SaveFlow, AskedInTheAirThePrayerStartsOnLanding) {
    BootStanding();
    CInstance* point = Make(savePoint, x(player).Real(), y(player).Real());
    Keys({kJump});
    h.Step();
    ASSERT_EQ(grounded(player).Real(), 0);
    talking(point) = 1;
    int airborne = 0;
    while (grounded(player).Real() == 0 && airborne < 200) {
        EXPECT_EQ(talking(point).Real(), 1);
        EXPECT_EQ(dialog(global).Real(), 0);
        Keys({});
        ++airborne;
    }
    EXPECT_GT(airborne, 0);
    h.Step();
    EXPECT_EQ(talking(point).Real(), 0);
    for (int i = 0; i < 10 && h.Instances(oPlayerDecoy).empty(); ++i) h.Step();
    EXPECT_EQ(h.Instances(oPlayerDecoy).size(), 1u);
}

} // namespace
