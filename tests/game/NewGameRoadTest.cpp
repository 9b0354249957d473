// A new game played from the main menu to the moment the heroine is free: slot 3 chosen,
// the input mode and the difficulty confirmed, the intro run and the guide's talk read
// through. The game is saved into its slot, the forest music plays, the intro is gone and
// the heroine comes back when her decoy has turned round. And a new game played on to the
// first save point, saved there through the prayer, and continued there by the program
// started again from another folder.
#include "SlotGame.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var current_menu("current_menu"), menu_select("menu_select"),
    current_submenu("current_submenu"), hud_visibility("hud_visibility"), visible("visible"),
    key_confirm("key_confirm"), cutscene("cutscene"), cam_focus("cam_focus"), dialog("dialog"),
    bgmForest("bgmForest"), key_up("key_up"), x("x"), y("y"), grounded("grounded");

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
    // The game's own placed instances of a room (its ground and its save point among them).
    void AsPlaced(int32_t room) {
        game.rooms[static_cast<size_t>(room)].instances =
            RunnerHarness::GameManifest().rooms[static_cast<size_t>(room)].instances;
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
    // Steps until `done` holds, pressing `key` (confirm unless given) every fourth step;
    // false after `limit`.
    template <class Done> bool ConfirmUntil(Done done, int limit, int32_t key = -1) {
        if (key < 0) key = key_confirm(global).Int();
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

// The same road started in its own folder, on past the heroine's freedom to the first
// save point; a second start of the program from another folder.
class SavePointRoad : public NewGameRoad {
  protected:
    void Prepare() override {
        NewGameRoad::Prepare();
        AsPlaced(rmForest05);
        first = (area.Path() / "first").string();
        second = (area.Path() / "second").string();
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second);
        started = std::filesystem::current_path();
        std::filesystem::current_path(first);
    }
    void TearDown() override {
        h.Shutdown();
        std::filesystem::current_path(started);
        NewGameRoad::TearDown();
    }
    std::string first, second;
    std::filesystem::path started;
};

TEST_F(SavePointRoad, TheFirstSavePointSavesThroughThePrayerAndAStartFromElsewhereContinuesThere) {
    Run(vtl_Script_newGame, 1);
    Settle();
    ASSERT_EQ(h.RoomIndex(), rmIntro);
    Press(); // keyboard
    h.Step(40);
    Press(); // the level the cursor starts on
    ASSERT_TRUE(ConfirmUntil(
        [&] { return h.RoomIndex() == rmForest01 && h.Instances(oIntroCutscene).empty(); }, 8000))
        << "the intro and the guide's talk end";
    for (int i = 0; i < 600 && !h.Instances(oPlayerDecoy).empty(); ++i)
        h.Step();
    ASSERT_EQ(cutscene(global).Real(), 0) << "the heroine is free";

    // On to the forest's first save point: the heroine comes into its room and stands on
    // the ground before it.
    room_goto(main, main, rmForest05);
    h.Step();
    FindMain();
    ASSERT_EQ(h.RoomIndex(), rmForest05);
    const std::vector<CInstance*> points = h.Instances(SavePoint);
    ASSERT_EQ(points.size(), 1u);
    const double shrineX = x(points[0]).Real(), shrineY = y(points[0]).Real();
    ASSERT_EQ(h.Instances(oPlayer).size(), 1u);
    CInstance* heroine = h.Instances(oPlayer)[0];
    x(heroine) = shrineX + 24;
    y(heroine) = shrineY + 40;
    h.Step(30);
    heroine = h.Instances(oPlayer).at(0);
    ASSERT_EQ(grounded(heroine).Real(), 1) << "she stands on the shrine's ground";
    EXPECT_EQ(y(heroine).Real(), shrineY + 48);

    // Up at the shrine: the prayer; its first entry saves.
    ASSERT_TRUE(
        ConfirmUntil([&] { return !h.Instances(oPray).empty(); }, 200, key_up(global).Int()))
        << "the prayer menu opens";
    const auto savedHere = [&] {
        return Read("slot1.sav").find("\"room\": \"rmForest05\"") != std::string::npos;
    };
    ASSERT_TRUE(ConfirmUntil(savedHere, 200)) << "the save entry writes the slot";
    const std::string saved = Read("slot1.sav");
    for (const std::string& at : {"\"save_x\": " + std::to_string(shrineX + 24),
                                  "\"save_y\": " + std::to_string(shrineY + 48)})
        EXPECT_NE(saved.find(at), std::string::npos) << at << " in " << saved;

    // The program again, started from another folder: the slot is there, and continuing it
    // brings the heroine back to the shrine.
    h.Shutdown();
    std::filesystem::current_path(second);
    ASSERT_TRUE(h.BootGame(game));
    ASSERT_EQ(h.RoomIndex(), rmMenu);
    FindMain();
    sys_dialog_queue(global) = ds_queue_create(main, main);
    ASSERT_EQ(GamePath("slot1.sav").rfind(second, 0), std::string::npos)
        << "the save area does not follow the folder the program starts from";
    ASSERT_TRUE(static_cast<bool>(file_exists(main, main, GamePath("slot1.sav").c_str())));
    Run(vtl_Script_loadGame, 1);
    Settle();
    EXPECT_EQ(h.RoomIndex(), rmForest05);
    ASSERT_EQ(h.Instances(oPlayer).size(), 1u);
    EXPECT_EQ(x(h.Instances(oPlayer)[0]).Real(), shrineX + 24);
    EXPECT_EQ(y(h.Instances(oPlayer)[0]).Real(), shrineY + 48);
}

} // namespace
