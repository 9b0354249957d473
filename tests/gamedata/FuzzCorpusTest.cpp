// Replays the loader fuzz target's corpus (tests/fuzz/corpus/load): the builder-made seeds and
// every input that ever made the loader fail. Each must load or be refused, nothing else; the
// sanitizer build checks that no byte outside the data is read on the way.
#include "Code/Code_Error.h"
#include "GameDataFixture.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class FuzzCorpusTest : public GameDataTest {};

TEST_F(FuzzCorpusTest, EveryKeptInputLoadsOrIsRefused) {
    const std::filesystem::path folder =
        std::filesystem::path(QF_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "load";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    // A name the game cannot link ends the game instead of the process.
    const bool savedReturn = Runner_ReturnToGame;
    const bool savedDialogs = Error_ShowDialogs;
    Runner_ReturnToGame = true;
    Error_ShowDialogs = false;
    int files = 0;
    int seedsLoaded = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(item.path().filename().string());
        std::ifstream in(item.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        CompiledGameInfo info{};
        const bool loaded = LoadPasses(bytes, &info) && GameData_VerifyCode();
        if (item.path().extension() == ".qfd") {
            seedsLoaded += loaded ? 1 : 0;
            EXPECT_TRUE(loaded) << console.Main() << console.Debug();
        }
        Unload();
        ++files;
    }
    Runner_ReturnToGame = savedReturn;
    Error_ShowDialogs = savedDialogs;
    EXPECT_GT(files, 0);
    EXPECT_EQ(seedsLoaded, 2) << "the builder-made seeds load and pass the verifier";
}

} // namespace
