/*
 * Exercises path splitting, file and folder operations, searches, parameters, unzipping and JSON
 * maps at two levels: the C++ functions called directly, and the script built-ins called by name
 * with their results read as text or numbers. Many of the built-in tests put files in two places,
 * the program folder and the save area, and then check on disk which of them was read or changed.
 * Failures are observed through return values, through a log that redirects console output while
 * it lives, or through a child process when the call ends the program.
 */
#include "Linux/Linux_CommandLine.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_File.h"

#include "FileTestSupport.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// The parent folders come first because an output stream does not create them. The stream is a
// temporary, so the text is flushed and the file closed before the function returns.
void WriteFileText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Takes over a string allocated by the file functions: copies it, then frees it, so the argument
// must not be used afterwards. A null becomes "<null>", which keeps it distinct from an empty
// result in the comparisons.
std::string Owned(char* text) {
    std::string copy = text != nullptr ? text : "<null>";
    MemoryManager::Free(text);
    return copy;
}

TEST(FileNames, SplittingPaths) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* drive;
        const char* extension;
    };
    const Case cases[] = {
        {"C:\\games\\game.qfd", "C:\\games", "game.qfd", "C:", ".qfd"},
        {"a/b/c.txt", "a/b", "c.txt", "", ".txt"},
        {"c.txt", "", "c.txt", "", ".txt"},
        {"a\\b/c", "a", "b/c", "", ""}, // a backslash anywhere wins over slashes
        {"/home/u/save.dat", "/home/u", "save.dat", "", ".dat"},
        {"dir.v2/readme", "dir.v2", "readme", "", ""},
        {"archive.tar.gz", "", "archive.tar.gz", "", ".gz"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Owned(File_GetDirectory(c.path)), c.directory);
        EXPECT_EQ(Owned(File_GetName(c.path)), c.name);
        EXPECT_EQ(Owned(File_GetDrive(c.path)), c.drive);
        EXPECT_EQ(Owned(File_GetExtension(c.path)), c.extension);
    }
    EXPECT_EQ(File_GetDirectory(nullptr), nullptr);
    const char* text = "a\xC3\xA9/b\xC3\xA9/c";
    // The offset counts bytes: each accented letter takes two, which puts the second slash at 7
    // rather than 5.
    EXPECT_EQ(Path_FindLastChar(text, '/'), text + 7);
    EXPECT_EQ(Path_FindLastChar(text, '\\'), nullptr);
}

// googletest does not allow TEST and TEST_F under one suite name, so the tests that need the
// fixture get a name of their own beside FileNames.
class FileNamesBuiltins : public FileFixture {};

TEST_F(FileNamesBuiltins, NameParts) {
    struct Case {
        const char* builtin;
        const char* path;
        const char* expected;
    };
    WriteFile(Prog("shipped.dat"), "x");
    WriteFile(Save("saved.dat"), "x");
    // filename_path keeps the closing separator and filename_dir drops it. A null expected value
    // marks a result that depends on the temporary folders and is worked out in the loop.
    const Case cases[] = {
        {"filename_name", "C:\\games\\game.qfd", "game.qfd"},
        {"filename_path", "C:\\games\\game.qfd", "C:\\games\\"},
        {"filename_path", "a/b/c.txt", "a/b/"},
        {"filename_dir", "C:\\games\\game.qfd", "C:\\games"},
        {"filename_dir", "a/b/c.txt", "a/b"},
        {"filename_drive", "C:\\games\\game.qfd", "C:"},
        {"filename_drive", "games/game.qfd", ""},
        {"filename_ext", "C:\\games\\game.qfd", ".qfd"},
        {"filename_ext", "games/game", ""},
        // A bare name takes the folder it is found in: the save area first.
        {"filename_path", "shipped.dat", nullptr},
        {"filename_path", "saved.dat", nullptr},
        {"filename_path", "nowhere.dat", ""},
        {"filename_dir", "nowhere.dat", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.builtin) + " " + c.path);
        std::string expected = c.expected != nullptr ? c.expected : "";
        if (c.expected == nullptr)
            expected = std::string(c.path) == "shipped.dat" ? root + "/prog/" : save + "/";
        EXPECT_EQ(CallResult(CallFileBuiltin(c.builtin, {c.path})).Text(), expected);
    }
    EXPECT_EQ(FCALL("filename_dir", "shipped.dat").Text(), root + "/prog");
}

TEST_F(FileNamesBuiltins, ChangingTheExtension) {
    const struct {
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"save.dat", ".txt", "save.txt"},
        {"save.dat", "txt", "savetxt"},
        {"save", "txt", "save.txt"},
        {"save", ".txt", "save.txt"},
        {"save", "", "save"},
        {"dir.d/save", ".txt", "dir.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FCALL("filename_change_ext", c.name, c.extension).Text(), c.expected)
            << c.name << " " << c.extension;
}

TEST_F(FileNamesBuiltins, NullPathsAreFatalForPathAndDir) {
    for (const char* builtin : {"filename_path", "filename_dir"}) {
        // The call ends its process with code 1, so it runs in a child and the test can go on to
        // look at the exit code and the output. The name is captured by value.
        ChildResult child = RunInChild([builtin] {
            RValue none = RValue_Undefined();
            // Setting the kind by hand gives a value that claims to be a string but has no text
            // behind it, which an ordinary argument could not express.
            none.kind = VALUE_STRING;
            none.pRefString = nullptr;
            CallFileBuiltin(builtin, {Arg::Raw(none)});
        });
        EXPECT_EQ(child.exitCode, 1) << builtin;
        EXPECT_NE(child.output.find(std::string("null string passed to ") + builtin),
                  std::string::npos)
            << child.output;
    }
}

TEST_F(FileNamesBuiltins, ExistenceDeletionRenamingAndCopying) {
    WriteFile(Prog("shipped.txt"), "program");
    WriteFile(Save("saved.txt"), "saved");
    EXPECT_EQ(FCALL("file_exists", "shipped.txt").Real(), 1);
    EXPECT_EQ(FCALL("file_exists", "saved.txt").Real(), 1);
    EXPECT_EQ(FCALL("file_exists", "none.txt").Real(), 0);

    // Only files of the save area are deleted or renamed.
    EXPECT_EQ(FCALL("file_delete", "shipped.txt").value.kind, VALUE_UNDEFINED);
    EXPECT_TRUE(Exists(Prog("shipped.txt")));
    EXPECT_EQ(FCALL("file_rename", "shipped.txt", "moved.txt").value.kind, VALUE_UNDEFINED);
    EXPECT_EQ(FCALL("file_rename", "saved.txt", "renamed.txt").Real(), 1);
    EXPECT_EQ(Read(Save("renamed.txt")), "saved");

    // Copies land in the save area (folders made); success is 0.
    EXPECT_EQ(FCALL("file_copy", "shipped.txt", "copies/one.txt").Real(), 0);
    EXPECT_EQ(Read(Save("copies/one.txt")), "program");
    EXPECT_EQ(FCALL("file_copy", "renamed.txt", "renamed.txt").Real(), 0);
    EXPECT_EQ(Read(Save("renamed.txt")), "saved"); // a copy onto itself keeps the bytes
    {
        // The inner block limits the redirection: the console options are restored when the log
        // goes out of scope, before the remaining checks.
        ErrorLog log;
        EXPECT_EQ(FCALL("file_copy", "none.txt", "x.txt").Real(), -1);
        EXPECT_TRUE(log.Has("Unable to open source file none.txt\n"));
        EXPECT_EQ(FCALL("file_copy", "shipped.txt", "/etc/x.txt").Real(), -1);
        EXPECT_TRUE(log.Has("Unable to open destination file /etc/x.txt\n"));
    }

    EXPECT_EQ(FCALL("file_delete", "renamed.txt").Real(), 1);
    EXPECT_FALSE(Exists(Save("renamed.txt")));
    EXPECT_EQ(FCALL("file_attributes", "copies/one.txt", 0).Real(), FILE_ATTR_ARCHIVE);
    // Mode 0444 takes away the write permission, so the read-only bit joins the archive bit. A
    // missing file reports 0.
    chmod(Prog("shipped.txt").c_str(), 0444);
    EXPECT_EQ(FCALL("file_attributes", "shipped.txt", 0).Real(),
              FILE_ATTR_ARCHIVE | FILE_ATTR_READONLY);
    EXPECT_EQ(FCALL("file_attributes", "none.txt", 0).Real(), 0);
}

TEST_F(FileNamesBuiltins, FoldersLiveInTheSaveArea) {
    EXPECT_EQ(FCALL("directory_exists", "slots").Real(), 0);
    EXPECT_EQ(FCALL("directory_create", "slots/a/b").Real(), 1);
    EXPECT_TRUE(fs::is_directory(Save("slots/a/b")));
    EXPECT_EQ(FCALL("directory_exists", "slots/a").Real(), 1);
    // Creating a folder that already exists still counts as success, and the first call made the
    // missing parents too.
    EXPECT_EQ(FCALL("directory_create", "slots/a/b").Real(), 1);
    fs::create_directories(Prog("shipped_dir"));
    EXPECT_EQ(FCALL("directory_exists", "shipped_dir").Real(), 1);
    WriteFile(Save("slots/a/b/file.sav"), "x");
    // The whole tree goes, including the file in its deepest folder, but the save area itself must
    // remain.
    FCALL("directory_destroy", "slots");
    EXPECT_FALSE(Exists(Save("slots")));
    EXPECT_TRUE(Exists(save));
}

TEST_F(FileNamesBuiltins, SearchingTheSaveAreaThenTheProgramFolder) {
    WriteFile(Save("b.sav"), "");
    WriteFile(Save("a.sav"), "");
    WriteFile(Prog("c.sav"), "");
    WriteFile(Prog("a.sav"), ""); // found in both places: listed once
    WriteFile(Prog("other.txt"), "");
    fs::create_directories(Save("dir.sav"));
    // With attributes 0 the folder dir.sav is passed over although it matches. After the last
    // match, further calls keep giving an empty name, and so does a call after closing.
    EXPECT_EQ(FCALL("file_find_first", "*.sav", 0).Text(), "a.sav");
    EXPECT_EQ(FCALL("file_find_next").Text(), "b.sav");
    EXPECT_EQ(FCALL("file_find_next").Text(), "c.sav");
    EXPECT_EQ(FCALL("file_find_next").Text(), "");
    EXPECT_EQ(FCALL("file_find_next").Text(), "");
    FCALL("file_find_close");
    EXPECT_EQ(FCALL("file_find_next").Text(), "");

    std::vector<std::string> all;
    for (std::string name = FCALL("file_find_first", "*", FILE_ATTR_DIRECTORY).Text();
         !name.empty(); name = FCALL("file_find_next").Text())
        all.push_back(name);
    // Names are in order within each area, not across both: dir.sav from the save area precedes
    // c.sav from the program folder. The directory bit adds folders to the ordinary files.
    EXPECT_EQ(all, (std::vector<std::string>{"a.sav", "b.sav", "dir.sav", "c.sav", "other.txt"}));
    EXPECT_EQ(FCALL("file_find_first", "*.none", 0).Text(), "");

    // Read-only entries are taken when the attributes ask for that bit.
    chmod(Prog("other.txt").c_str(), 0444);
    EXPECT_EQ(FCALL("file_find_first", "*.txt", FILE_ATTR_READONLY).Text(), "other.txt");
    // The .sav files match the pattern but are writable, so asking for the read-only bit leaves
    // them out.
    EXPECT_EQ(FCALL("file_find_first", "*.sav", FILE_ATTR_READONLY).Text(), "");
}

TEST(FileFind, PatternsMatchAsOnTheOriginalPlatform) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.sav", "slot1.sav", true},
        {"*.sav", "slot1.SAV", true},
        {"*.sav", "slot1.sav2", false},
        {"slot?.sav", "slot3.sav", true},
        {"slot?.sav", "slot10.sav", false},
        {"*.*", "noextension", true},
        {"*", ".hidden", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbY", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileFind_Matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(Folders, CreatingAndDeletingTrees) {
    TempDir dir;
    // Resolving links in the base first means the only links in the paths below are the ones this
    // test makes.
    std::string base = fs::canonical(dir.Path()).string();
    EXPECT_TRUE(Directory_Create((base + "/x/y/z/").c_str()));
    EXPECT_TRUE(fs::is_directory(base + "/x/y/z"));
    EXPECT_TRUE(Directory_Create((base + "/x/y/z").c_str()));
    EXPECT_FALSE(Directory_Create("saves")); // a name without a separator
    EXPECT_FALSE(Directory_Create(""));
    // A bare drive has no separator either, yet it is accepted.
    EXPECT_TRUE(Directory_Create("C:"));

    std::string file = base + "/x/y/file.txt";
    WriteFileText(file, "f");
    EXPECT_TRUE(File_Exists(file.c_str()));
    EXPECT_FALSE(Directory_Exists(file.c_str()));
    EXPECT_FALSE(File_Exists((base + "/x").c_str()));
    EXPECT_TRUE(Directory_Exists((base + "/x").c_str()));

    // A read-only file and a read-only folder do not stop the deletion; a link to a folder
    // outside is removed as a link, and what it points to stays.
    std::string outside = base + "/outside";
    fs::create_directories(outside);
    WriteFileText(outside + "/keep.txt", "k");
    fs::create_symlink(outside, base + "/x/y/link");
    fs::create_symlink(outside + "/keep.txt", base + "/x/filelink");
    chmod(file.c_str(), 0444);
    chmod((base + "/x/y/z").c_str(), 0555);
    EXPECT_TRUE(Directory_DeleteTree((base + "/x").c_str()));
    EXPECT_FALSE(fs::exists(base + "/x"));
    EXPECT_EQ(ReadFileText(outside + "/keep.txt"), "k");

    // A path that is itself a link is refused.
    fs::create_symlink(outside, base + "/alias");
    EXPECT_FALSE(Directory_DeleteTree((base + "/alias").c_str()));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    EXPECT_FALSE(Directory_DeleteTree((base + "/missing").c_str()));
}

TEST(Folders, TheTemporaryFolderIsPrivateAndGoesAtShutdown) {
    TempDir dir;
    std::string base = fs::canonical(dir.Path()).string();
    // The variable must be set before the call, which picks the parent folder from it. It is
    // removed at once so that later code does not inherit it.
    setenv("TMPDIR", base.c_str(), 1);
    TempDirectory_Init();
    unsetenv("TMPDIR");
    std::string temp = TempDirectory_Get();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(temp.rfind(base + "/vt_ttt_", 0), 0u) << temp;
    struct stat info;
    ASSERT_EQ(stat(temp.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: full access for the owner, none
    // for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    TempDirectory_Init(); // a second call keeps the folder
    EXPECT_EQ(TempDirectory_Get(), temp);
    WriteFileText(temp + "/scratch/file", "x");
    TempDirectory_Delete();
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(FileNamesBuiltins, ParametersAndTheEnvironment) {
    CommandLine_ClearParameters();
    std::string token;
    std::string line = "runner -game \"my game.qfd\"";
    // The loop only moves the position; the token call itself records each parameter. The quotes
    // keep "my game.qfd" together and are not part of the value. Indexes start at 0 with "runner",
    // so 2 is the last of three.
    for (size_t at = 0; at < line.size();)
        at = CommandLine_NextToken(at, line, token) + 1;
    EXPECT_EQ(FCALL("parameter_count").Real(), 3);
    EXPECT_EQ(FCALL("parameter_string", 2).Text(), "my game.qfd");
    EXPECT_EQ(FCALL("parameter_string", 3).Text(), "");
    EXPECT_EQ(FCALL("parameter_string", -1).Text(), "");
    // The parameter list outlives the test, so it is emptied again for whatever runs next.
    CommandLine_ClearParameters();

    setenv("QF_FILE_TEST_VARIABLE", "h\xC3\xA9llo", 1);
    EXPECT_EQ(FCALL("environment_get_variable", "QF_FILE_TEST_VARIABLE").Text(), "h\xC3\xA9llo");
    unsetenv("QF_FILE_TEST_VARIABLE");
    EXPECT_EQ(FCALL("environment_get_variable", "QF_FILE_TEST_VARIABLE").Text(), "");
}

TEST_F(FileNamesBuiltins, UnzippingIntoTheSaveArea) {
    std::string archive = Prog("pack.zip");
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    const char one[] = "first";
    const char two[] = "second";
    // With a last argument of 0, libzip neither copies nor frees the buffer, so both arrays must
    // live until zip_close writes the archive. The lengths 5 and 6 leave out the terminating zero.
    zip_file_add(zip, "one.txt", zip_source_buffer(zip, one, 5, 0), 0);
    zip_dir_add(zip, "sub", 0);
    zip_file_add(zip, "sub/two.txt", zip_source_buffer(zip, two, 6, 0), 0);
    ASSERT_EQ(zip_close(zip), 0);

    // The count includes the folder entry: two files and "sub" make 3. The archive is read from
    // the program folder, but the output goes to the save area.
    EXPECT_EQ(FCALL("zip_unzip", "pack.zip", "unpacked").Real(), 3);
    EXPECT_EQ(Read(Save("unpacked/one.txt")), "first");
    EXPECT_EQ(Read(Save("unpacked/sub/two.txt")), "second");
    EXPECT_FALSE(Exists(Prog("unpacked")));

    ErrorLog log;
    EXPECT_EQ(FCALL("zip_unzip", "absent.zip", "unpacked").Real(), 0);
    EXPECT_TRUE(log.Has("Unable to open " + save + "/absent.zip for decompression"));
}

TEST_F(FileNamesBuiltins, JsonMapTextsMakeOrFillMaps) {
    int32_t made = JSON_DecodeMapText("{ \"a\": 1.0, \"b\": \"x\" }", -1);
    ASSERT_GE(made, 0);
    ASSERT_NE(DS_GetMap(made), nullptr);
    // Given an existing map's id, the call returns -1 even for well-formed text, the same value as
    // for bad or null text. Only a call with -1 as the map can return a new id.
    EXPECT_EQ(JSON_DecodeMapText("{ \"c\": 2 }", made), -1);
    EXPECT_EQ(JSON_DecodeMapText("not json", -1), -1);
    EXPECT_EQ(JSON_DecodeMapText(nullptr, -1), -1);
}

} // namespace
