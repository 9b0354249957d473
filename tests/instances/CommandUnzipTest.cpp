// Unzipping into a folder of the save area (entries that would leave it are refused) and
// the PNG files of screen saves.
#include "Graphics/Graphics_Screen.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Support/Support_File.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A game "UnzipGame" whose program folder <tmp>/prog is the current directory and whose
// save area is <tmp>/data/UnzipGame.
class Unzip : public ::testing::Test {
  protected:
    // Order matters here. The program folder must exist before it becomes the current directory,
    // and XDG_DATA_HOME must be set before the save prefix is asked for, since the save area is
    // expected below it. The root is made canonical so that a symbolic link in the temporary path
    // cannot make equal paths differ as text.
    void SetUp() override {
        m_saved = Runner_Options;
        Runner_Options.headless = true;
        root = fs::canonical(m_dir.Path()).string();
        fs::create_directories(root + "/prog");
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        m_oldCwd = fs::current_path();
        fs::current_path(root + "/prog");
        Runner_SetProgramDirectory((root + "/prog").c_str());
        Runner_SetWorkingDirectory(nullptr);
        Runner_SetGameIdentity("UnzipGame", false);
        Runner_GetSavePrefix();
        save = root + "/data/UnzipGame";
        fs::create_directories(save);
    }
    void TearDown() override {
        // Leaves the temporary folder while it still exists: m_dir goes with the fixture object,
        // after TearDown.
        fs::current_path(m_oldCwd);
        unsetenv("XDG_DATA_HOME");
        Runner_Options = m_saved;
    }

    // An archive with the given entries {name, bytes} in that order.
    std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string path = root + "/pack.zip";
        int error = 0;
        // Truncating drops an earlier pack.zip, so the archive holds just the given entries.
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(zip, nullptr);
        for (const auto& [name, bytes] : entries) {
            // With the last argument 0 libzip neither copies nor frees these bytes. They are read
            // when the archive is closed, so the entries must live until then.
            zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
            EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW), 0) << name;
        }
        // The archive is written to disk here, so a failure of an earlier step may only show now.
        EXPECT_EQ(zip_close(zip), 0);
        return path;
    }

    // Reads the whole file as bytes. A missing file gives an empty string just like an empty one,
    // so absence has to be checked with fs::exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root;
    std::string save;

  private:
    TempDir m_dir;
    fs::path m_oldCwd;
    RunnerOptions m_saved;
};

TEST_F(Unzip, EntriesThatWouldLeaveTheFolderAreNotExtracted) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"ok.txt", "fine"},
        {"../escape.txt", "out"},
        {"sub/../../up.txt", "out"},
        {"/abs.txt", "out"},
        {"a//b.txt", "out"},
        {"..\\back.txt", "out"},
        {"sub\\..\\..\\w.txt", "out"},
        {"sub/two.txt", "deep"},
        {"empty.txt", ""},
        {"..", "out"},
    };
    const std::string archive = MakeZip(entries);
    const std::string folder = save + "/unpacked";
    constexpr int kSlot = 256;
    // Ten slots of 256 bytes, filled with x so that a slot that was not written cannot pass for an
    // empty name.
    std::vector<char> names(kSlot * entries.size(), 'x');
    // The result is the number of entries in the archive, 10, and includes the refused ones and
    // the empty one.
    EXPECT_EQ(Unzip_ToFolder(archive.c_str(), folder.c_str(), static_cast<int32_t>(entries.size()),
                             kSlot, names.data()),
              static_cast<int32_t>(entries.size()));
    EXPECT_EQ(Read(folder + "/ok.txt"), "fine");
    EXPECT_EQ(Read(folder + "/sub/two.txt"), "deep");
    EXPECT_FALSE(fs::exists(folder + "/empty.txt")); // an empty entry makes no file
    // Nothing was written anywhere but the two files.
    std::vector<std::string> written;
    // Walks the whole temporary root and not just the target folder, so a file that climbed into
    // the save area or above it would be listed.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) written.push_back(entry.path().string());
    // The directory walk has no fixed order, so the list is sorted before the comparison.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{root + "/data/UnzipGame/unpacked/ok.txt",
                                                 root + "/data/UnzipGame/unpacked/sub/two.txt",
                                                 root + "/pack.zip"}));
    // The name slots hold the written paths; refused entries leave theirs empty.
    auto slot = [&](size_t i) { return std::string(names.data() + i * kSlot); };
    EXPECT_EQ(slot(0), folder + "/ok.txt");
    EXPECT_EQ(slot(1), "");
    EXPECT_EQ(slot(3), "");
    EXPECT_EQ(slot(7), folder + "/sub/two.txt");
    // The empty entry was accepted, so its slot has a path although no file was made.
    EXPECT_EQ(slot(8), folder + "/empty.txt");
}

TEST_F(Unzip, NameSlotsAreCutToTheirLengthAndLimitedInNumber) {
    const std::string archive = MakeZip({{"first.txt", "1"}, {"second.txt", "2"}});
    const std::string folder = save + "/u";
    char names[2 * 8];
    std::memset(names, 'x', sizeof(names));
    // One slot of 8 bytes for two entries: the limit applies to the names, while both files are
    // still extracted and counted.
    EXPECT_EQ(Unzip_ToFolder(archive.c_str(), folder.c_str(), 1, 8, names), 2);
    // Seven characters and the closing zero fill the slot of 8.
    EXPECT_EQ(std::string(names), (folder + "/first.txt").substr(0, 7));
    EXPECT_EQ(names[8], 'x'); // only one slot was given
    EXPECT_EQ(Read(folder + "/second.txt"), "2");
}

TEST_F(Unzip, AnArchiveThatCannotBeOpenedGivesZero) {
    EXPECT_EQ(Unzip_ToFolder((root + "/missing.zip").c_str(), save.c_str()), 0);
}

TEST_F(Unzip, ScreenPixelsBecomeAPngFileInTheSaveArea) {
    // Two pixels as read back (blue, green, red, alpha), swapped to red-green-blue-alpha.
    uint8_t bytes[8] = {1, 2, 3, 255, 10, 20, 30, 128};
    uint32_t pixels[2];
    // Copied byte by byte, because the swap works on 32-bit pixels while the checks look at single
    // channels.
    std::memcpy(pixels, bytes, sizeof(bytes));
    Bitmap_SwapRedBlue(pixels, 2, 1);
    std::memcpy(bytes, pixels, sizeof(bytes));
    // The first pixel 1, 2, 3, 255 becomes 3, 2, 1, 255: the outer colours trade places, green and
    // alpha stay.
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[4], 30);
    // A relative name lands in the save area and not in the current directory, which is the
    // program folder here.
    ASSERT_TRUE(write_png_file("shot.png", pixels, 2, 1));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (save + "/shot.png").c_str()));
    // libpng takes the wanted format between the two read calls. RGBA gives four bytes a pixel, so
    // two pixels fill the 8 bytes of back.
    image.format = PNG_FORMAT_RGBA;
    uint8_t back[8] = {};
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back, 0, nullptr));
    EXPECT_EQ(image.width, 2u);
    // The alpha of 128 must come back too, with the colours not multiplied by it.
    EXPECT_EQ(std::memcmp(back, bytes, sizeof(back)), 0);
    EXPECT_FALSE(write_png_file("/etc/shot.png", pixels, 2, 1)); // outside the save area
    // A picture without width is refused even though the name is acceptable.
    EXPECT_FALSE(write_png_file("none.png", pixels, 0, 1));
}

} // namespace
