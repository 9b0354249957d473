// Replays the loader fuzz target's corpus (tests/fuzz/corpus/load): the builder-made seeds and
// every input that ever made the loader fail. Each must load or be refused, nothing else; the
// sanitizer build checks that no byte outside the data is read on the way.
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "GameDataFixture.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
    // The forged inputs the seed writer makes, with the reason each is refused for (empty:
    // it loads; its code runs without a leak, which the interpreter's tests show, and the fuzz
    // target's branch bound ends the endless loop).
    const std::map<std::string, std::string> forged = {
        {"forged-break", "bad byte code in main at offset 0: debugger break in loaded code"},
        {"forged-empty-masks", "chunk SPRT: sprite sprEmpty: mask count 2147483647 for 2 frames"},
        {"forged-mask-size", "chunk SPRT: sprite sprEmpty: 64 masks of 2147483647 x 1073741824 "
                             "pixels do not fit the data"},
        {"forged-font-glyphs", "chunk FONT: font fntSeed: glyph count 1073741824 does not fit "
                               "the data"},
        {"forged-exit-text", ""},
        {"forged-endless-loop", ""},
        {"forged-long-repeat", ""},
        // Small complete games the verifier refuses.
        {"refused-manyargs",
         "bad byte code in oBad_Create at offset 12: takes a variable from an empty stack"},
        {"refused-underflow",
         "bad byte code in oBad_Create at offset 0: takes a variable from an empty stack"},
        {"refused-forged", "bad byte code in oBad_Create at offset 12: takes a string where the "
                           "stack holds a 8-byte number"}};
    int files = 0;
    int seedsLoaded = 0;
    size_t forgedSeen = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(item.path().filename().string());
        std::ifstream in(item.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        CompiledGameInfo info{};
        const bool loaded = LoadPasses(bytes, &info) && GameData_VerifyCode();
        const auto known = forged.find(item.path().filename().string());
        if (known != forged.end()) {
            ++forgedSeen;
            EXPECT_EQ(loaded, known->second.empty());
            EXPECT_NE(GameData_FailureReason().find(known->second), std::string::npos)
                << GameData_FailureReason();
        }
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
    EXPECT_EQ(forgedSeen, forged.size());
    // The two one-object games, the 23 small complete games of the seed writer that pass the
    // verifier (the object model's among them), and the 8 games it writes in the older header
    // versions.
    EXPECT_EQ(seedsLoaded, 33) << "the builder-made seeds load and pass the verifier";
}

} // namespace
