// The one way files are written in the save area and read from it: the whole file goes to a
// new file of a short name in the same folder and is renamed into place; odd files in a
// name's place (a link, a pipe, a folder) are never followed, read or blocked on; names up
// to the file system's 255 bytes are written and longer ones refused, with a result or a
// console line that says so.
#include "FileTestSupport.h"

#include "IO/IO_LoadSave.h"
#include "Support/Support_IniFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SaveAreaWrites : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        fs::create_directories(save);
        WriteFile(root + "/outside.txt", "outside");
    }
    void TearDown() override {
        for (int n = 1; n < 32; ++n) {
            ErrorLog quiet;
            FCALL("file_text_close", n);
        }
        {
            ErrorLog quiet;
            MemoryManager::Free(Ini_Close());
        }
        FileFixture::TearDown();
    }
    // The names in the save folder.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(save))
            names.insert(entry.path().filename().string());
        return names;
    }
    // What can stand in a file's place: a link out of the area, a dangling link, a link to
    // a file of the area, a pipe.
    enum class Odd { LinkOut, Dangling, LinkIn, Pipe };
    void Place(Odd odd, const std::string& name) const {
        const std::string path = Save(name);
        switch (odd) {
        case Odd::LinkOut:
            fs::create_symlink(root + "/outside.txt", path);
            break;
        case Odd::Dangling:
            fs::create_symlink(root + "/made-outside.txt", path);
            break;
        case Odd::LinkIn:
            WriteFile(Save("target.txt"), "target");
            fs::create_symlink(Save("target.txt"), path);
            break;
        case Odd::Pipe:
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            break;
        }
    }
    // Nothing outside the area changed, nor the file a link in the area names.
    void OutsideUntouched(Odd odd) const {
        EXPECT_EQ(Read(root + "/outside.txt"), "outside");
        EXPECT_FALSE(Exists(root + "/made-outside.txt"));
        if (odd == Odd::LinkIn) {
            EXPECT_EQ(Read(Save("target.txt")), "target");
        }
    }
    static const char* Named(Odd odd) {
        switch (odd) {
        case Odd::LinkOut:
            return "a link out of the area";
        case Odd::Dangling:
            return "a dangling link";
        case Odd::LinkIn:
            return "a link to a file of the area";
        case Odd::Pipe:
            return "a pipe";
        }
        return "";
    }
    static constexpr Odd kOdd[] = {Odd::LinkOut, Odd::Dangling, Odd::LinkIn, Odd::Pipe};
};

// Reading goes on at once and reads nothing through the odd file; writing puts a file of the
// area's own in its place (a link out of the area is refused, as any name leading out is),
// and nothing outside the area is touched.
TEST_F(SaveAreaWrites, AnOddFileInANamesPlaceIsNeitherFollowedNorWaitedOn) {
    for (Odd odd : kOdd) {
        SCOPED_TRACE(Named(odd));
        fs::remove_all(save);
        fs::create_directories(save);
        Place(odd, "slot.sav");
        ErrorLog log;
        EXPECT_EQ(FCALL("file_exists", "slot.sav").Real(), 0);
        EXPECT_EQ(FCALL("file_text_open_read", "slot.sav").Real(), -1);
        int32_t size = -1;
        EXPECT_EQ(LoadSave_ReadSaveFile("slot.sav", &size), nullptr);
        EXPECT_EQ(size, -1);
        EXPECT_TRUE(Ini_Open("slot.sav"));
        EXPECT_EQ(Ini_Current->sections, nullptr) << "nothing read into the settings";

        const int f = static_cast<int>(FCALL("file_text_open_write", "slot.sav").Real());
        if (odd == Odd::LinkOut) {
            EXPECT_EQ(f, -1);
            EXPECT_TRUE(fs::is_symlink(Save("slot.sav")));
        } else {
            ASSERT_GE(f, 1);
            FCALL("file_text_write_string", f, "saved");
            FCALL("file_text_close", f);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Save("slot.sav"))));
            EXPECT_EQ(Read(Save("slot.sav")), "saved");
        }
        OutsideUntouched(odd);
        // Only the file's own name (and a link's target of the area): no temporary left.
        std::set<std::string> expected = {"slot.sav"};
        if (odd == Odd::LinkIn) expected.insert("target.txt");
        EXPECT_EQ(Names(), expected);
    }
}

// The settings file's write (ini_close) goes the same way; a file copy onto an odd file too.
TEST_F(SaveAreaWrites, SettingsAndCopiesReplaceAnOddFileOrAreRefused) {
    for (Odd odd : kOdd) {
        SCOPED_TRACE(Named(odd));
        fs::remove_all(save);
        fs::create_directories(save);
        Place(odd, "config.ini");
        Place(odd == Odd::LinkIn ? Odd::Pipe : odd, "copy.txt");
        WriteFile(Save("source.txt"), "source");
        ErrorLog log;
        ASSERT_TRUE(Ini_Open("config.ini"));
        Ini_Current->WriteString("settings", "sfx", "1");
        MemoryManager::Free(Ini_Close());
        FCALL("file_copy", "source.txt", "copy.txt");
        if (odd == Odd::LinkOut) {
            EXPECT_TRUE(fs::is_symlink(Save("config.ini")));
            EXPECT_TRUE(log.Has("ERROR!!! :: Failed to write INI file: config.ini\n"))
                << log.Text();
            EXPECT_TRUE(fs::is_symlink(Save("copy.txt")));
        } else {
            EXPECT_EQ(Read(Save("config.ini")), "[settings]\r\nsfx=\"1\"\r\n");
            EXPECT_EQ(Read(Save("copy.txt")), "source");
        }
        OutsideUntouched(odd);
    }
}

// A name of 200 to 255 bytes is written whole (the temporary name does not grow with it);
// a longer one is refused when it is opened, and the writes that only find out on closing
// say so on the console.
TEST_F(SaveAreaWrites, NamesUpToTheFileSystemsLengthAreWrittenAndLongerOnesRefused) {
    for (size_t length : {200u, 245u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".txt";
        const int f = static_cast<int>(FCALL("file_text_open_write", name.c_str()).Real());
        ASSERT_GE(f, 1);
        FCALL("file_text_write_string", f, "long");
        ErrorLog log;
        FCALL("file_text_close", f);
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(Read(Save(name)), "long");
        EXPECT_TRUE(LoadSave_WriteFile(name.c_str(), "again", 5));
        EXPECT_EQ(Read(Save(name)), "again");
        ASSERT_TRUE(Ini_Open(name.c_str()));
        Ini_Current->WriteString("s", "k", "v");
        MemoryManager::Free(Ini_Close());
        EXPECT_EQ(Read(Save(name)), "[s]\r\nk=\"v\"\r\n");
        fs::remove(Save(name));
    }

    const std::string tooLong = std::string(252, 'n') + ".txt"; // 256 bytes
    ErrorLog log;
    EXPECT_EQ(FCALL("file_text_open_write", tooLong.c_str()).Real(), -1);
    EXPECT_TRUE(log.Has("ERROR!!! :: File name too long: " + Save(tooLong) + "\n")) << log.Text();
    EXPECT_EQ(FCALL("file_bin_open", tooLong.c_str(), 1).Real(), -1);
    errno = 0;
    EXPECT_FALSE(LoadSave_WriteFile(tooLong.c_str(), "x", 1));
    EXPECT_EQ(errno, ENAMETOOLONG);
    ASSERT_TRUE(Ini_Open(tooLong.c_str()));
    Ini_Current->WriteString("s", "k", "v");
    MemoryManager::Free(Ini_Close());
    EXPECT_TRUE(log.Has("ERROR!!! :: Failed to write INI file: " + Save(tooLong) + "\n"))
        << log.Text();
    EXPECT_TRUE(log.Has("Unable to write file " + Save(tooLong) + ": File name too long\n"));
    EXPECT_TRUE(Names().empty());
}

// A write that cannot be made leaves what was there, no temporary file, and a console line
// with the reason; file_text_close names the file.
TEST_F(SaveAreaWrites, AFailedWriteLeavesTheFileAsItWasAndSaysWhy) {
    WriteFile(Save("kept.txt"), "kept");
    fs::create_directories(Save("folder.txt/inside"));
    struct Case {
        const char* what;
        const char* name;
        bool fullDisk;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in the name's place", "folder.txt", false, "Is a directory"},
        {"a full disk", "kept.txt", true, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto write = LoadSave_WriteCall;
        if (c.fullDisk)
            LoadSave_WriteCall = [](int, const void*, unsigned long) -> long {
                errno = ENOSPC;
                return -1;
            };
        const int f = static_cast<int>(FCALL("file_text_open_write", c.name).Real());
        ASSERT_GE(f, 1);
        FCALL("file_text_write_string", f, "new");
        ErrorLog log;
        FCALL("file_text_close", f);
        LoadSave_WriteCall = write;
        EXPECT_TRUE(log.Has("ERROR!!! :: Failed to write file: " + Save(c.name) + "\n"))
            << log.Text();
        EXPECT_TRUE(log.Has("Unable to write file " + Save(c.name) + ": " + c.reason + "\n"))
            << log.Text();
        EXPECT_EQ(Names(), (std::set<std::string>{"folder.txt", "kept.txt"}));
    }
    EXPECT_EQ(Read(Save("kept.txt")), "kept");
    EXPECT_TRUE(fs::is_directory(Save("folder.txt/inside")));
}

} // namespace
