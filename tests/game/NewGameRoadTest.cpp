// A new game played from the main menu to the moment the heroine is free: slot 3 chosen,
// the input mode and the difficulty confirmed, the intro run and the guide's talk read
// through. The game is saved into its slot, the forest music plays, the intro is gone and
// the heroine comes back when her decoy has turned round.
#include "SlotGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var current_menu("current_menu"), menu_select("menu_select"),
    current_submenu("current_submenu"), hud_visibility("hud_visibility"), visible("visible"),
    key_confirm("key_confirm"), cutscene("cutscene"), cam_focus("cam_focus"), dialog("dialog"),
    bgmForest("bgmForest");

class NewGameRoad : public SlotGame {
  protected:
    void Prepare() override {
        game.rooms[rmIntro].instances = RunnerHarness::GameManifest().rooms[rmIntro].instances;
        // The heroine the new game makes at (320, 32) would fall out of the screen's room
        // (its one block lies at (0, 16)) and die while the screen waits: a block holds her.
        Ground(rmIntro, 304, 64, 190001);
        // Ground under the forest scene.
        Ground(rmForest01, 0, 192, 190002, 40);
    }
    void Ground(int32_t room, int32_t atX, int32_t atY, int32_t id, float xscale = 1) {
        qfpack::RoomInstance block;
        block.object = oSolid;
        block.x = atX;
        block.y = atY;
        block.xscale = xscale;
        block.id = id;
        game.rooms[static_cast<size_t>(room)].instances.push_back(block);
    }
    void Press() {
        h.KeyDown(key_confirm(global).Int());
        h.Step();
        h.KeyUp(key_confirm(global).Int());
        h.Step();
    }
    // Steps until `done` holds, pressing confirm every fourth step; false after `limit`.
    template <class Done> bool ConfirmUntil(Done done, int limit) {
        const int32_t key = key_confirm(global).Int();
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (i % 4 == 0) h.KeyDown(key);
            h.Step();
            if (i % 4 == 0) h.KeyUp(key);
        }
        return done();
    }
};

TEST_F(NewGameRoad, ANewGameInSlotThreeEndsSavedWithTheHeroineFree) {
    CInstance* menu = h.Find(instance_create(main, main, 0, 0, oMainMenu).Int());
    ASSERT_NE(menu, nullptr);
    h.Step(2);
    current_menu(menu) = 1;
    menu_select(menu) = 3;
    Press();
    ASSERT_EQ(current_submenu(menu).Real(), 2) << "an empty slot offers a new game";
    h.KeyDown(key_confirm(global).Int());
    h.Step();
    h.KeyUp(key_confirm(global).Int());
    Settle();
    ASSERT_EQ(h.RoomIndex(), rmIntro);
    ASSERT_EQ(event[250].Real(), 3);
    ASSERT_EQ(h.Instances(oDifficultySelection).size(), 1u);

    Press(); // keyboard
    h.Step(40);
    Press(); // the level the cursor starts on
    ASSERT_TRUE(h.Instances(oDifficultySelection).empty());
    ASSERT_EQ(event[99].Real(), 2);
    ASSERT_EQ(h.Instances(oIntroCutscene).size(), 1u);

    // The scene runs on its own up to the guide's talk.
    h.Step(720);
    ASSERT_EQ(h.RoomIndex(), rmForest01);
    FindMain();
    ASSERT_EQ(dialog(global).Real(), 1) << "the guide talks";
    EXPECT_FALSE(Exists("slot3.sav"));
    EXPECT_EQ(hud_visibility(main).Real(), 0);
    ASSERT_EQ(h.Instances(oPlayer).size(), 1u);
    EXPECT_EQ(visible(h.Instances(oPlayer)[0]).Real(), 0) << "the decoy stands in for her";

    ASSERT_TRUE(ConfirmUntil([&] { return h.Instances(oIntroCutscene).empty(); }, 6000))
        << "the talk ends the scene";
    FindMain();
    EXPECT_TRUE(Exists("slot3.sav"));
    EXPECT_TRUE(static_cast<bool>(audio_is_playing(main, main, bgmForest(global))));
    EXPECT_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(hud_visibility(main).Real(), 1);

    ASSERT_EQ(h.Instances(oPlayerDecoy).size(), 1u) << "the decoy turns back first";
    for (int i = 0; i < 600 && !h.Instances(oPlayerDecoy).empty(); ++i) h.Step();
    EXPECT_TRUE(h.Instances(oPlayerDecoy).empty()) << "the decoy's turn has ended";
    EXPECT_EQ(cutscene(global).Real(), 0);
    const std::vector<CInstance*> players = h.Instances(oPlayer);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(visible(players[0]).Real(), 1);
    EXPECT_EQ(h.Instances(intro_npc).size(), 1u) << "the guide stays";
}

} // namespace
