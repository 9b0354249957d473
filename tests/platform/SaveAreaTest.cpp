#include "IO/IO_LoadSave.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"

#include "support/CaptureOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sched.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A game "TestGame" whose program folder is <tmp>/prog (also the current directory) and
// whose save area lies under a temporary $XDG_DATA_HOME (<tmp>/data).
class SaveArea : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests read what the console prints, which a headless run keeps quiet.
        m_savedOptions = Runner_Options;
        Runner_Options = RunnerOptions{};
        root = fs::canonical(dir.Path()).string();
        fs::create_directories(root + "/prog");
        fs::create_directories(root + "/data");
        fs::create_directories(root + "/outside");
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        m_oldCwd = fs::current_path();
        fs::current_path(root + "/prog");
        Runner_SetProgramDirectory((root + "/prog").c_str());
        Runner_SetWorkingDirectory(nullptr);
        Runner_SetGameIdentity("TestGame", false);
        save = root + "/data/TestGame";
        CaptureOutput quiet;
        Runner_GetSavePrefix(); // prints the prefix once, before a test captures output
    }
    void TearDown() override {
        fs::current_path(m_oldCwd);
        unsetenv("XDG_DATA_HOME");
        Runner_Options = m_savedOptions;
        // The folders named above are removed with the test: later tests of this process
        // find the program folder and the save area from their own game again.
        Runner_SetProgramDirectory(nullptr);
        Runner_SetGameIdentity(nullptr, false);
    }

    static std::string ReadPath(const char* name) {
        char path[2048];
        LoadSave_GetReadPath(path, sizeof(path), name);
        return path;
    }
    static std::string SavePath(const char* name) {
        char path[2048];
        LoadSave_GetSavePath(path, sizeof(path), name);
        return path;
    }
    static void WriteText(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    TempDir dir;
    std::string root;
    std::string save;

  private:
    fs::path m_oldCwd;
    RunnerOptions m_savedOptions;
};

TEST_F(SaveArea, PrefixIsTheDataFolderAndTheGameName) {
    CaptureOutput out;
    Runner_SetGameIdentity("TestGame", false);
    EXPECT_EQ(std::string(Runner_GetSavePrefix()), save + "/");
    Runner_GetSavePrefix(); // worked out once
    EXPECT_EQ(out.Text(), "SavePrePend = " + save + "/\n");
}

TEST_F(SaveArea, PrefixFollowsRoamingOptionAndDefaults) {
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    Runner_SetGameIdentity("TestGame", true);
    EXPECT_EQ(std::string(Runner_GetSavePrefix()), root + "/config/TestGame/");

    // Unset, empty or relative variables fall back to the folders below $HOME.
    setenv("HOME", root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    Runner_SetGameIdentity("TestGame", true);
    EXPECT_EQ(std::string(Runner_GetSavePrefix()), root + "/.config/TestGame/");
    setenv("XDG_DATA_HOME", "relative/data", 1);
    Runner_SetGameIdentity("TestGame", false);
    EXPECT_EQ(std::string(Runner_GetSavePrefix()), root + "/.local/share/TestGame/");
    setenv("XDG_DATA_HOME", "", 1);
    Runner_SetGameIdentity("TestGame", false);
    EXPECT_EQ(std::string(Runner_GetSavePrefix()), root + "/.local/share/TestGame/");
}

TEST_F(SaveArea, GameNameIsMadeOneSafeComponent) {
    const struct {
        const char* name;
        const char* component;
    } cases[] = {
        {"a/b", "a_b"},
        {"..", "__"},
        {".", "_"},
        {"a\\..\\b", "a_.._b"},
        {"tab\there", "tab_here"},
        {"My Game v1.2", "My Game v1.2"},
    };
    for (const auto& c : cases) {
        Runner_SetGameIdentity(c.name, false);
        EXPECT_EQ(std::string(Runner_GetSavePrefix()), root + "/data/" + c.component + "/")
            << c.name;
    }
    Runner_SetGameIdentity("", false);
    EXPECT_EQ(std::string(Runner_GetSavePrefix()), "");
}

TEST_F(SaveArea, BareNameReadsFromProgramFolderAndWritesToSaveArea) {
    EXPECT_EQ(ReadPath("save.dat"), root + "/prog/save.dat");
    EXPECT_EQ(SavePath("save.dat"), save + "/save.dat");
    EXPECT_EQ(ReadPath(nullptr), "");
    EXPECT_EQ(SavePath(nullptr), "");
}

TEST_F(SaveArea, SubfolderIsKeptAndMadeOnWrite) {
    EXPECT_EQ(SavePath("data/level1.txt"), save + "/data/level1.txt");
    EXPECT_EQ(SavePath("data\\level1.txt"), save + "/data/level1.txt");
    ASSERT_TRUE(LoadSave_WriteFile("data/level1.txt", "hello", 5));
    EXPECT_EQ(ReadFileText(save + "/data/level1.txt"), "hello");

    int32_t size = -1;
    uint8_t* bytes = LoadSave_ReadSaveFile("data\\level1.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "hello");
    MemoryManager::Free(bytes);
    EXPECT_TRUE(LoadSave_SaveFileExists("data/level1.txt"));
    EXPECT_FALSE(LoadSave_FileExists("data/level1.txt")); // not in the program folder
    EXPECT_FALSE(LoadSave_SaveFileExists("data"));        // a folder is not a file

    EXPECT_TRUE(LoadSave_DeleteFile("data/level1.txt"));
    EXPECT_FALSE(fs::exists(save + "/data/level1.txt"));
    EXPECT_FALSE(LoadSave_DeleteFile("data/level1.txt"));
}

TEST_F(SaveArea, PathsThatLeaveTheRootsAreRefused) {
    // Every one of these ends outside the program folder, the current directory and the
    // save area once normalised.
    std::string sibling = root + "/data/TestGame2/x.txt"; // shares the save area's text
    std::string outside = root + "/outside/x.txt";
    const char* names[] = {"../x.txt",      "..\\..\\x.txt", "a/../../x.txt", "./../outside/x.txt",
                           sibling.c_str(), outside.c_str(), "/etc/passwd"};
    for (const char* name : names) {
        CaptureOutput out;
        EXPECT_EQ(SavePath(name), "") << name;
        EXPECT_NE(out.Text().find("Error! not allowing save with filename '"), std::string::npos)
            << name;
        EXPECT_FALSE(LoadSave_WriteFile(name, "x", 1)) << name;
        EXPECT_EQ(ReadPath(name), "") << name;
    }
    EXPECT_FALSE(fs::exists(sibling));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(root + "/x.txt"));
}

TEST_F(SaveArea, RefusalNamesTheNormalisedPath) {
    CaptureOutput out;
    SavePath("../outside/./x.txt");
    EXPECT_EQ(out.Text(), "Error! not allowing save with filename '" + root + "/outside/x.txt'\n");
}

TEST_F(SaveArea, DotsInsideTheCurrentFolderStayInside) {
    EXPECT_EQ(SavePath("a/b/../c.txt"), save + "/a/c.txt");
    EXPECT_EQ(SavePath("./a//c.txt"), save + "/a/c.txt");
    EXPECT_EQ(ReadPath("a/./b/../c.txt"), root + "/prog/a/c.txt");
}

TEST_F(SaveArea, SaveAreaPathIsKeptForWritingAndRefusedForReading) {
    std::string inside = save + "/slot1.sav";
    EXPECT_EQ(SavePath(inside.c_str()), inside);
    EXPECT_EQ(ReadPath(inside.c_str()), "");
}

TEST_F(SaveArea, SaveAreaInsideCurrentFolderIsNotNestedAgain) {
    // With the current directory above the save area (a home folder), a path already in
    // the save area stays put while other names still go below it.
    fs::current_path(root);
    std::string inside = save + "/slot1.sav";
    EXPECT_EQ(SavePath(inside.c_str()), inside);
    EXPECT_EQ(SavePath("prog/x.txt"), save + "/prog/x.txt");
}

TEST_F(SaveArea, CurrentFolderOutsideProgramFolderReadsFromProgramFolder) {
    fs::current_path(root + "/outside");
    EXPECT_EQ(ReadPath("sub/a.txt"), root + "/prog/sub/a.txt");
    EXPECT_EQ(SavePath("sub/a.txt"), save + "/sub/a.txt");
    fs::current_path("/");
    EXPECT_EQ(ReadPath("/etc/passwd"), root + "/prog/etc/passwd");
    EXPECT_EQ(SavePath("/etc/passwd"), save + "/etc/passwd");
}

TEST_F(SaveArea, WorkingDirectoryMapsToProgramFolderAndSaveArea) {
    Runner_SetWorkingDirectory((root + "/outside/").c_str());
    std::string name = root + "/outside/w/a.txt";
    EXPECT_EQ(ReadPath(name.c_str()), root + "/prog/w/a.txt");
    EXPECT_EQ(SavePath(name.c_str()), save + "/w/a.txt");
    Runner_SetWorkingDirectory(nullptr);
}

TEST_F(SaveArea, TheGamesFilesLandInOnePlaceWhateverFolderTheProgramStartsFrom) {
    // The game names its files relative to its folder, or below its working directory (the
    // game file's folder); started from that folder, from above it or from elsewhere, a save
    // goes to the same place and a read comes from the game's folder.
    Runner_SetWorkingDirectory((root + "/prog/").c_str());
    const std::string inFolder = root + "/prog/slot1.sav";
    for (const std::string& start : {root + "/prog", root, root + "/outside", std::string("/")}) {
        fs::current_path(start);
        for (const char* name : {"slot1.sav", inFolder.c_str()}) {
            EXPECT_EQ(SavePath(name), save + "/slot1.sav") << "from " << start << ": " << name;
            EXPECT_EQ(ReadPath(name), inFolder) << "from " << start << ": " << name;
        }
        EXPECT_EQ(SavePath("sub/../a/b.txt"), save + "/a/b.txt") << "from " << start;
    }
    Runner_SetWorkingDirectory(nullptr);
}

TEST_F(SaveArea, PickedFilesPassTheirListIgnoringCase) {
    std::string picked = root + "/outside/Picked.TXT";
    std::string lower = root + "/outside/picked.txt";
    PathAllowList_Add(&ReadAllowList, picked.c_str(), false);
    PathAllowList_Add(&SaveAllowList, picked.c_str(), false);
    EXPECT_TRUE(PathAllowList_Contains(&SaveAllowList, lower.c_str()));
    EXPECT_FALSE(PathAllowList_ContainsPrefix(&SaveAllowList, lower.c_str()));

    CaptureOutput out;
    EXPECT_EQ(ReadPath(lower.c_str()), lower);
    EXPECT_EQ(SavePath(lower.c_str()), lower);
    EXPECT_EQ(out.Text(), ""); // taken unchanged, silently
    ASSERT_TRUE(LoadSave_WriteFile(picked.c_str(), "ok", 2));
    EXPECT_EQ(ReadFileText(picked), "ok");
    // Only that file: its neighbour stays refused.
    EXPECT_EQ(SavePath((root + "/outside/other.txt").c_str()), "");
}

TEST_F(SaveArea, PickedFileBelowCurrentFolderIsRedirectedWithWarning) {
    std::string picked = root + "/prog/chosen.txt";
    PathAllowList_Add(&SaveAllowList, picked.c_str(), false);
    CaptureOutput out;
    EXPECT_EQ(SavePath(picked.c_str()), save + "/chosen.txt");
    EXPECT_EQ(out.Text(), "Warning! Save location - redirected to: '" + save + "/chosen.txt'\n");
}

TEST_F(SaveArea, WorkshopFolderAdmitsWholeComponentsCaseSensitively) {
    std::string item = root + "/outside/workshop/123";
    PathAllowList_Add(&SaveAllowList, item.c_str(), true);
    EXPECT_EQ(SavePath((item + "/data/a.bin").c_str()), item + "/data/a.bin");
    EXPECT_TRUE(PathAllowList_ContainsPrefix(&SaveAllowList, (item + "/x").c_str()));
    EXPECT_FALSE(PathAllowList_ContainsPrefix(&SaveAllowList, (item + "4/x").c_str()));
    EXPECT_EQ(SavePath((item + "4/a.bin").c_str()), "");
    EXPECT_EQ(SavePath((root + "/outside/Workshop/123/a.bin").c_str()), "");
    EXPECT_EQ(SavePath((item + "/../1234/a.bin").c_str()), "");
}

TEST_F(SaveArea, SymbolicLinksCannotLeadAWriteOutside) {
    fs::create_directories(save);
    fs::create_directory_symlink(root + "/outside", save + "/escape");
    WriteText(root + "/outside/target.txt", "keep");
    fs::create_symlink(root + "/outside/target.txt", save + "/link.txt");

    for (const char* name : {"escape/new.txt", "escape/sub/new.txt", "link.txt"}) {
        CaptureOutput out;
        EXPECT_EQ(SavePath(name), "") << name;
        // The refusal names the place in the save area, not the program folder's name.
        EXPECT_EQ(out.Text(),
                  "Error! not allowing save with filename '" + save + "/" + name + "'\n");
        EXPECT_FALSE(LoadSave_WriteFile(name, "x", 1)) << name;
        EXPECT_EQ(LoadSave_SaveAreaPath(name), save + "/" + name);
        EXPECT_TRUE(LoadSave_LeadsOutOfSaveArea(name)) << name;
    }
    EXPECT_FALSE(fs::exists(root + "/outside/new.txt"));
    EXPECT_FALSE(fs::exists(root + "/outside/sub"));
    EXPECT_EQ(ReadFileText(root + "/outside/target.txt"), "keep");

    // A link that stays inside the save area is fine.
    fs::create_directories(save + "/real");
    fs::create_directory_symlink(save + "/real", save + "/alias");
    EXPECT_EQ(SavePath("alias/f.txt"), save + "/alias/f.txt");
    // Nor does a file, a missing one or a name outside every root lead out of the save area.
    WriteText(save + "/plain.txt", "1");
    const std::string outside = root + "/outside/x.txt";
    for (const char* name : {"alias/f.txt", "plain.txt", "missing.txt", outside.c_str()}) {
        CaptureOutput out;
        EXPECT_FALSE(LoadSave_LeadsOutOfSaveArea(name)) << name;
        EXPECT_EQ(out.Text(), "") << "asked quietly: " << name;
    }
    EXPECT_EQ(LoadSave_SaveAreaPath(outside.c_str()), "") << "no place in the save area";
}

TEST_F(SaveArea, SaveAreaReachedThroughALinkStillWorks) {
    // The data folder itself may be a link (to another disk, say).
    fs::create_directories(root + "/elsewhere");
    fs::create_directory_symlink(root + "/elsewhere", root + "/linkdata");
    setenv("XDG_DATA_HOME", (root + "/linkdata").c_str(), 1);
    Runner_SetGameIdentity("TestGame", false);
    ASSERT_TRUE(LoadSave_WriteFile("a.txt", "1", 1));
    EXPECT_EQ(ReadFileText(root + "/elsewhere/TestGame/a.txt"), "1");
}

TEST_F(SaveArea, WorkshopLinkOutOfItsFolderIsRefused) {
    std::string item = root + "/outside/item";
    fs::create_directories(item);
    fs::create_directories(root + "/secret");
    fs::create_directory_symlink(root + "/secret", item + "/up");
    PathAllowList_Add(&SaveAllowList, item.c_str(), true);
    EXPECT_EQ(SavePath((item + "/up/x.txt").c_str()), "");
    EXPECT_EQ(SavePath((item + "/x.txt").c_str()), item + "/x.txt");
}

TEST_F(SaveArea, GameWithoutNameHasNoSaveArea) {
    Runner_SetGameIdentity(nullptr, false);
    CaptureOutput out;
    EXPECT_EQ(SavePath("save.dat"), "");
    EXPECT_NE(out.Text().find("Error! not allowing save with filename"), std::string::npos);
    EXPECT_FALSE(fs::exists(root + "/prog/save.dat"));
}

TEST_F(SaveArea, ResultThatDoesNotFitIsRefusedNotCut) {
    char small[16];
    std::memset(small, 'z', sizeof(small));
    LoadSave_GetSavePath(small, sizeof(small), "save.dat");
    EXPECT_EQ(small[0], '\0');
    LoadSave_GetReadPath(small, sizeof(small), "save.dat");
    EXPECT_EQ(small[0], '\0');
}

TEST_F(SaveArea, WholeFileReads) {
    WriteText(root + "/prog/empty.bin", "");
    WriteText(root + "/prog/three.bin", "abc");
    int32_t size = -1;
    uint8_t* bytes = LoadSave_ReadFile("empty.bin", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(MemoryManager::IsTracked(bytes));
    MemoryManager::Free(bytes);

    bytes = LoadSave_ReadFile("three.bin", nullptr);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "abc");
    MemoryManager::Free(bytes);

    size = 77;
    EXPECT_EQ(LoadSave_ReadFile("missing.bin", &size), nullptr);
    EXPECT_EQ(size, 77);
    EXPECT_EQ(LoadSave_ReadWholeFile((root + "/prog").c_str(), &size), nullptr);
    EXPECT_TRUE(LoadSave_FileExists("three.bin"));
    EXPECT_FALSE(LoadSave_FileExists("missing.bin"));
}

TEST_F(SaveArea, WriteReplacesWholeFile) {
    ASSERT_TRUE(LoadSave_WriteFile("f.bin", "long text", 9));
    ASSERT_TRUE(LoadSave_WriteFile("f.bin", "ab", 2));
    EXPECT_EQ(ReadFileText(save + "/f.bin"), "ab");
    ASSERT_TRUE(LoadSave_WriteFile("empty.bin", nullptr, 0));
    EXPECT_TRUE(fs::exists(save + "/empty.bin"));
}

// A process started and ended: its id names no process any more.
pid_t GoneProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// Opens `path` (made when missing) and takes its exclusive lock, as a writer holds it on its
// temporary: the descriptor, to be closed when the lock is to go.
int HoldLock(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << path;
    return fd;
}

// A process killed inside a whole-file write leaves its temporary beside the file; the next
// start removes it, and every other temporary whose lock it can take, in the save area and the
// cache folder, whatever process id its name holds (a live one's too: the id is not asked).
// A temporary whose lock a live writer holds is kept, and nothing else is touched: files of
// other names, a folder or a link of a temporary's name, what a link leads to.
TEST_F(SaveArea, AtStartTheTemporariesOfGoneWritersAreRemoved) {
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    Runner_SetGameIdentity("TestGame", false);
    const std::string cache = root + "/cache/TestGame";
    WriteText(save + "/slot1.sav", "saved");

    const pid_t killed = fork();
    if (killed == 0) {
        LoadSave_WriteCall = [](int, const void*, unsigned long) -> long {
            raise(SIGKILL);
            return -1;
        };
        LoadSave_WriteFile("slot1.sav", "new", 3);
        _exit(0);
    }
    int status = 0;
    waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Its temporary: ".write-", its process id, "-" and its count of temporaries (it counts on
    // from this process's count).
    std::string left;
    const std::string start = ".write-" + std::to_string(killed) + "-";
    for (const auto& entry : fs::directory_iterator(save))
        if (entry.path().filename().string().rfind(start, 0) == 0)
            left = entry.path().filename().string();
    ASSERT_FALSE(left.empty()) << "the kill left its temporary";
    ASSERT_TRUE(fs::is_regular_file(save + "/" + left));

    // A live writer: a process that holds the lock of its temporary until the test ends it;
    // this process holds another one's.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t live = fork();
    if (live == 0) {
        close(ready[0]);
        const int held = HoldLock(save + "/.write-" + std::to_string(getpid()) + "-0");
        const char done = held >= 0 ? 'y' : 'n';
        if (write(ready[1], &done, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');
    const std::string gone = std::to_string(GoneProcess());
    const std::string alive = std::to_string(live), own = std::to_string(getpid());
    const int ownHeld = HoldLock(save + "/sub/.write-" + own + "-7");
    WriteText(save + "/.write-" + gone + "-3", "gone");
    WriteText(save + "/sub/deeper/.write-" + gone + "-12", "gone");
    WriteText(cache + "/.write-" + gone + "-1", "gone");
    WriteText(cache + "/drawing_measure.txt", "16.0 4\n");
    // Live processes' temporaries that nobody holds.
    WriteText(save + "/.write-" + alive + "-8", "unheld");
    WriteText(save + "/.write-" + own + "-9", "unheld");
    // Two live writers' temporaries, then names that are no temporary's.
    const std::set<std::string> kept = {".write-" + alive + "-0",     "sub/.write-" + own + "-7",
                                        ".write-" + gone,             ".write-" + gone + "-",
                                        ".write--1",                  ".write-" + gone + "-1x",
                                        "x.write-" + gone + "-1",     ".write-" + gone + "-1.sav",
                                        ".write-99999999999-1",       "config.ini"};
    for (const std::string& name : kept)
        WriteText(save + "/" + name, "kept");
    fs::create_directories(save + "/.write-" + gone + "-4");
    fs::create_directories(root + "/outside/linked");
    WriteText(root + "/outside/target", "target");
    WriteText(root + "/outside/linked/.write-" + gone + "-5", "outside");
    fs::create_symlink(root + "/outside/target", save + "/.write-" + gone + "-6");
    fs::create_directory_symlink(root + "/outside/linked", save + "/linked");

    std::set<std::string> expected = Names(save);
    for (const std::string& name :
         {left, ".write-" + gone + "-3", "sub/deeper/.write-" + gone + "-12",
          ".write-" + alive + "-8", ".write-" + own + "-9"})
        EXPECT_EQ(expected.erase(name), 1u) << name;

    LoadSave_RemoveLeftTemporaries(); // as the start does
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    close(ownHeld);

    EXPECT_EQ(Names(save), expected);
    EXPECT_EQ(Names(cache), std::set<std::string>{"drawing_measure.txt"});
    EXPECT_EQ(ReadFileText(save + "/slot1.sav"), "saved");
    EXPECT_EQ(ReadFileText(root + "/outside/target"), "target");
    EXPECT_TRUE(fs::exists(root + "/outside/linked/.write-" + gone + "-5")) << "links not followed";
    unsetenv("XDG_CACHE_HOME");
}

// The writer below: its pipes to the test, and whether it runs in a process-id namespace of
// its own.
int g_inWrite = -1;
int g_goOn = -1;

// The write call of the writer: tells the test that the write is under way (and the process
// id the writer sees as its own), waits for the test's word, then writes.
long WriteWhenTold(int fd, const void* bytes, unsigned long size) {
    const pid_t own = getpid();
    if (write(g_inWrite, &own, sizeof own) != static_cast<ssize_t>(sizeof own)) _exit(4);
    char word = 0;
    if (read(g_goOn, &word, 1) != 1) _exit(5);
    return static_cast<long>(write(fd, bytes, size));
}

// A sandboxed copy of the game writes its save while this one starts: a process in a
// process-id namespace of its own (where the system allows one; else a plain child process),
// whose temporary's name holds an id that names no process here (where the system lets the
// namespace choose its next id: that of a process that is gone here). The clean-up keeps the
// temporary its writer holds, removes one that nobody holds, and the writer's save comes out
// whole.
TEST_F(SaveArea, AWriterInAnotherProcessIdNamespaceKeepsItsTemporary) {
    WriteText(save + "/slot1.sav", "old save");
    const std::string gone = std::to_string(GoneProcess());
    const std::string stale = ".write-" + std::to_string(GoneProcess()) + "-2";
    WriteText(save + "/" + stale, "stale");
    int inWrite[2], goOn[2], namespaced[2];
    ASSERT_EQ(pipe(inWrite), 0);
    ASSERT_EQ(pipe(goOn), 0);
    ASSERT_EQ(pipe(namespaced), 0);
    const std::string saved = "new save, written whole";
    const pid_t sandbox = fork();
    if (sandbox == 0) {
        close(inWrite[0]);
        close(goOn[1]);
        close(namespaced[0]);
        // Its first child is the first process of the new namespace.
        const bool own = unshare(CLONE_NEWPID) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWPID) == 0;
        const char kind = own ? 'n' : 'p';
        if (write(namespaced[1], &kind, 1) != 1) _exit(6);
        const pid_t first = fork();
        if (first == 0) {
            // The namespace's first process makes the writer, under the id of the process
            // that is gone here when the system lets it choose the next id.
            if (own) {
                const int next = open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
                const std::string last = std::to_string(std::stol(gone) - 1);
                if (next >= 0 && write(next, last.data(), last.size()) < 0) {
                    // the writer takes the next id the system gives
                }
                if (next >= 0) close(next);
            }
            const pid_t writer = fork();
            if (writer == 0) {
                g_inWrite = inWrite[1];
                g_goOn = goOn[0];
                LoadSave_WriteCall = WriteWhenTold;
                _exit(LoadSave_WriteFile("slot1.sav", saved.data(),
                                         static_cast<int32_t>(saved.size()))
                          ? 0
                          : 3);
            }
            int status = 0;
            if (writer < 0 || waitpid(writer, &status, 0) != writer) _exit(7);
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 8);
        }
        int status = 0;
        if (first < 0 || waitpid(first, &status, 0) != first) _exit(7);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 8);
    }
    close(inWrite[1]);
    close(goOn[0]);
    close(namespaced[1]);
    char kind = 0;
    ASSERT_EQ(read(namespaced[0], &kind, 1), 1);
    close(namespaced[0]);
    if (kind != 'n')
        std::fprintf(stderr, "no process-id namespace here: the writer is a plain child\n");
    pid_t seen = 0;
    ASSERT_EQ(read(inWrite[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
    close(inWrite[0]);
    // The id in the temporary's name is no process of this namespace (where the system let
    // the namespace choose it), or another one (where it did not).
    if (kind == 'n' && std::to_string(seen) != gone)
        std::fprintf(stderr, "the writer's id %d names another process here\n", seen);

    std::string temporary;
    const std::string start = ".write-" + std::to_string(seen) + "-";
    for (const auto& entry : fs::directory_iterator(save))
        if (entry.path().filename().string().rfind(start, 0) == 0)
            temporary = entry.path().filename().string();
    ASSERT_FALSE(temporary.empty()) << "the writer's temporary, named by the id it sees";

    LoadSave_RemoveLeftTemporaries(); // as the start does
    EXPECT_TRUE(fs::is_regular_file(save + "/" + temporary)) << "kept while its writer holds it";
    EXPECT_FALSE(fs::exists(save + "/" + stale)) << "removed: nobody holds it";

    const char word = 'w';
    ASSERT_EQ(write(goOn[1], &word, 1), 1);
    close(goOn[1]);
    int status = 0;
    ASSERT_EQ(waitpid(sandbox, &status, 0), sandbox);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadFileText(save + "/slot1.sav"), saved);
    EXPECT_EQ(Names(save), std::set<std::string>{"slot1.sav"});
}

} // namespace
