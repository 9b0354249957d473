// The controller and Steam, over the stand-in Steam library: Steam counts as ready once it is
// initialised with the user's statistics and the overlay, and Steam's screenshot key saves
// the window as a numbered file in the save area that goes to Steam's library, never over an
// earlier one. The game starts in rmInit and moves on to a test room.
#include "SteamGame.h"
#include "kit/KitGameFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vtl;

namespace fs = std::filesystem;

namespace {

class SteamController : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        bool ok = false;
        qfpack::Game whole = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (const qfpack::Room& r : whole.rooms)
            if (r.name == "rmInit") init = r;
        ASSERT_EQ(init.name, "rmInit");
        room.name = "rmSteamTest";
    }
    void TearDown() override {
        h.Shutdown();
        steam.Close();
    }
    // Boots with Steam; the user's statistics arrive at the first frame. A screenshot needs
    // pixels: `openGl` boots on the OpenGL device (false when it cannot be had).
    bool Start(bool openGl = false) {
        game.rooms = {init, room};
        game.header.roomOrder = {0, 1};
        steam.DeliverStats();
        steam.Use(game);
        h.openGl = openGl;
        if (!h.BootGame(game)) return false;
        h.Step(1);
        EXPECT_EQ(h.RoomIndex(), 1);
        EXPECT_EQ(h.Instances(oMain).size(), 1u);
        if (h.Instances(oMain).empty()) return false;
        main = h.Instances(oMain)[0];
        return true;
    }
    size_t Count(const std::string& line) const {
        size_t n = 0;
        for (size_t at = h.DebugText().find(line); at != std::string::npos;
             at = h.DebugText().find(line, at + 1))
            ++n;
        return n;
    }
    // The folder in the save area that holds the file `name` (empty when none does).
    static fs::path FolderOf(const std::string& name) {
        const char* area = std::getenv("XDG_DATA_HOME");
        if (area == nullptr) return {};
        for (const auto& entry : fs::recursive_directory_iterator(area))
            if (entry.path().filename() == name) return entry.path().parent_path();
        return {};
    }

    SteamGame steam;
    qfpack::Room init;
    CInstance* main = nullptr;
    static inline const Var steam_api{"steam_api"}, num{"num"},
        game_build_type{"game_build_type"};
};

TEST_F(SteamController, SteamIsReadyOnceWithStatisticsAndOverlay) {
    ASSERT_TRUE(Start());
    h.Step(2);
    EXPECT_EQ(steam_api(global).Real(), 1);
    EXPECT_EQ(Count("Steam initialized!"), 1u);
}

// Screenshots are numbered from 0; a name whose file is in the save area already is passed
// over. No screenshot without a request.
TEST_F(SteamController, TheScreenshotKeySavesNumberedFilesForSteam) {
    if (!Start(true)) GTEST_SKIP() << "no OpenGL device";
    h.Step(1);
    ASSERT_EQ(steam_api(global).Real(), 1);
    steam.Take();
    h.Step(3);
    EXPECT_EQ(Count("Screenshot saved!"), 0u);
    EXPECT_EQ(steam.Take("AddScreenshotToLibrary"), std::vector<std::string>{});

    steam.RequestScreenshot();
    h.Step(1);
    EXPECT_EQ(Count("Screenshot saved!"), 1u);
    EXPECT_EQ(num(main).Real(), 1);
    const fs::path folder = FolderOf("TessalyAshv_0.png");
    ASSERT_FALSE(folder.empty()) << "the screenshot is in the save area";
    const std::vector<std::string> sent = steam.Take("AddScreenshotToLibrary");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "AddScreenshotToLibrary " + (folder / "TessalyAshv_0.png").string() +
                           " - " + std::to_string(window_get_width(main, main).Int()) + " " +
                           std::to_string(window_get_height(main, main).Int()));

    // An earlier run's second screenshot is kept.
    std::ofstream(folder / "TessalyAshv_1.png") << "kept";
    steam.RequestScreenshot();
    h.Step(1);
    EXPECT_EQ(Count("Screenshot saved!"), 2u);
    EXPECT_EQ(num(main).Real(), 3);
    EXPECT_TRUE(fs::exists(folder / "TessalyAshv_2.png"));
    std::ifstream kept(folder / "TessalyAshv_1.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    ASSERT_EQ(steam.Take("AddScreenshotToLibrary").size(), 1u);
}

// Without Steam ready no screenshot is taken, even on request.
TEST_F(SteamController, NoScreenshotWithoutSteam) {
    ASSERT_TRUE(Start());
    h.Step(1);
    steam_api(global) = 0;
    // Keep it off: the readiness check would set it again.
    game_build_type(global) = "VITA";
    steam.RequestScreenshot();
    h.Step(2);
    EXPECT_EQ(steam_api(global).Real(), 0);
    EXPECT_EQ(Count("Screenshot saved!"), 0u);
    EXPECT_EQ(num(main).Real(), 0);
}

} // namespace
