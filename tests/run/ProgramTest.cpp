// The program entry: a headless run of a builder-made game file from the command line,
// its log files and exit codes, the restart arguments after a game change, and the
// unfolding of flattened file names.
#include "RunFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Debug/Debug_FrameStats.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_Surface.h"
#include "IO/IO_Roots.h"
#include "Run/Run_Step.h"
#include "Runner/Runner_GameData.h"
#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_Main.h"
#include "Run/Run_Main.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void WriteGame(const qfpack::Game& game, const std::string& path) {
    std::string error;
    ASSERT_TRUE(qfpack::File_WriteAll(path, qfpack::Game_Write(game), error)) << error;
}

// The lines of `text` that start with one of the prefixes, in order.
std::vector<std::string> Lines(const std::string& text, const std::vector<std::string>& prefixes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
                break;
            }
        start = end + 1;
    }
    return lines;
}

TEST_F(RunTest, HeadlessCommandLineRunPlaysTheGameFileAndEndsWithGameEnd) {
    TempDir dir;
    qfpack::Game game = RunnerHarness::MinimalGame();
    // The code prints on the main console, which -debugoutput appends to file B.
    auto say = [this](const std::string& tag) {
        return h.AddCode(tag, [tag](CInstance* self, CInstance*) {
            Console_Main->Output("ev %s %d\n", tag.c_str(), self->id);
        });
    };
    int create = say("create"), gameStart = say("gamestart"), roomStart = say("roomstart");
    int begin = say("begin"), step = say("step"), end = say("end"), draw = say("draw");
    int frames = 0;
    int ender = h.AddCode("ender", [&frames](CInstance*, CInstance*) {
        if (++frames == 2) New_Room = -100; // game_end
    });
    game.header.lastInstanceId = 100002;
    game.header.roomOrder = {0};
    game.objects = {Object("oA", {{0, 0, create}, {7, 2, gameStart}, {7, 4, roomStart}, {3, 1, begin},
                                  {3, 0, step}, {3, 2, end}, {8, 0, draw}}),
                    Object("oEnd", {{3, 2, ender}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100002), Placed(0, 0, 0, 100001), Placed(1, 0, 0, 100003)})};
    game.code = h.CodeNames();
    game.header.lastInstanceId = 100003;
    WriteGame(game, dir.File("game.qfd"));
    std::string a = dir.File("A.txt"), b = dir.File("B.txt"), file = dir.File("game.qfd");

    ChildResult child = RunInChild([&] {
        Harness_UseCodeTableOnly(&h);
        const char* argv[] = {"runner", "-game", file.c_str(), "-headless", "-output", a.c_str(),
                              "-debugoutput", b.c_str()};
        std::exit(Runner_Main(8, argv));
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, ""); // headless: nothing on standard output
    std::string log = ReadFileText(b);
    EXPECT_EQ(log.find("\n***************************************\n*     Quillfen Games Runner"), 0u);
    EXPECT_EQ(Lines(log, {"ev "}),
              (std::vector<std::string>{
                  "ev create 100002", "ev create 100001", "ev gamestart 100002",
                  "ev gamestart 100001", "ev roomstart 100002", "ev roomstart 100001",
                  "ev begin 100002", "ev begin 100001", "ev step 100002", "ev step 100001",
                  "ev end 100002", "ev end 100001", "ev draw 100001", "ev draw 100002",
                  "ev begin 100002", "ev begin 100001", "ev step 100002", "ev step 100001",
                  "ev end 100002", "ev end 100001"}));
    EXPECT_EQ(Lines(log, {"Get Resolution", "Create Window", "Init Graphics", "IO Init", "Splash!",
                          "VM Init", "Do The Work", "StartGame()", "Entering main loop."}),
              (std::vector<std::string>{"Get Resolution", "Create Window", "Init Graphics", "IO Init",
                                        "Splash!", "VM Init", "Do The Work", "StartGame()",
                                        "StartGame() - DONE", "Entering main loop."}));
    size_t stats = log.find("minFPS, maxFPS, avgFPS\n");
    ASSERT_NE(stats, std::string::npos);
    EXPECT_EQ(log.substr(stats - 64, 64), std::string(63, '-') + "\n");
}

TEST_F(RunTest, HeadlessRunEndsAfterTheFirstRoomCreationCode) {
    TempDir dir;
    qfpack::Game game = RunnerHarness::MinimalGame();
    int roomCode = h.AddCode("roomcode", [](CInstance*, CInstance*) {
        Console_Main->Output("room code\n");
    });
    int roomStart = h.AddCode("roomstart", [](CInstance*, CInstance*) {
        Console_Main->Output("room start\n");
    });
    game.objects = {Object("oA", {{7, 4, roomStart}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    game.rooms[0].creationCode = roomCode;
    game.header.roomOrder = {0};
    game.header.lastInstanceId = 100001;
    game.code = h.CodeNames();
    WriteGame(game, dir.File("g.qfd"));
    std::string b = dir.File("B.txt"), file = dir.File("g.qfd");
    ChildResult child = RunInChild([&] {
        Harness_UseCodeTableOnly(&h);
        const char* argv[] = {"runner", "-game", file.c_str(), "-headless", "-debugoutput", b.c_str()};
        std::exit(Runner_Main(6, argv) + 10);
    });
    EXPECT_EQ(child.exitCode, 0);
    std::string log = ReadFileText(b);
    EXPECT_NE(log.find("room code\n"), std::string::npos);
    EXPECT_EQ(log.find("room start\n"), std::string::npos);
}

// A request to end (SIGTERM) that comes while the game is still starting (here from the
// first instance's create event) ends the program as a request in the frame loop does: exit
// 0, no game step run, and no report of a game that could not be prepared.
TEST_F(RunTest, EndRequestDuringTheStartEndsTheProgramWithoutAFailure) {
    TempDir dir;
    qfpack::Game game = RunnerHarness::MinimalGame();
    int create = h.AddCode("create", [](CInstance*, CInstance*) {
        Console_Main->Output("create\n");
        std::raise(SIGTERM);
    });
    int step = h.AddCode("step", [](CInstance*, CInstance*) { Console_Main->Output("step\n"); });
    game.objects = {Object("oA", {{0, 0, create}, {3, 0, step}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    game.header.roomOrder = {0};
    game.header.lastInstanceId = 100001;
    game.code = h.CodeNames();
    WriteGame(game, dir.File("g.qfd"));
    std::string a = dir.File("A.txt"), b = dir.File("B.txt"), file = dir.File("g.qfd");
    const std::string errors = dir.File("errors.txt");
    ChildResult child = RunInChild([&] {
        Harness_UseCodeTableOnly(&h);
        if (std::freopen(errors.c_str(), "w", stderr) == nullptr) std::exit(20);
        const char* argv[] = {"runner", "-game", file.c_str(), "-headless", "-output", a.c_str(),
                              "-debugoutput", b.c_str()};
        std::exit(Runner_Main(8, argv) + 10);
    });
    EXPECT_EQ(child.exitCode, 10);
    const std::string log = ReadFileText(b);
    EXPECT_NE(log.find("create\n"), std::string::npos);
    EXPECT_EQ(log.find("step\n"), std::string::npos);
    EXPECT_EQ(ReadFileText(errors).find("could not be prepared"), std::string::npos)
        << ReadFileText(errors);
}

TEST(Program, BuiltProgramBootsAGameFileHeadless) {
    // The program's own code table: its first entry serves as the room's creation code, so
    // the headless run ends after it.
    TempDir dir;
    qfpack::Game game = RunnerHarness::MinimalGame();
    game.code = {"vtl_Object_oGame_Create_0"};
    game.rooms = {qfpack::Room{}};
    game.rooms[0].name = "r0";
    game.rooms[0].creationCode = 0;
    game.header.roomOrder = {0};
    WriteGame(game, dir.File("it's a game.qfd"));
    fs::path program = fs::current_path() / "bin" / "runner";
    if (!fs::exists(program)) GTEST_SKIP() << "no program at " << program;
    // The file name holds a quote: as one argument it cannot turn into options.
    std::string command = "'" + program.string() + "' -game '" + dir.Path().string() + "/it'\\''s a game.qfd' -headless -output '" +
              dir.File("A") + "' -debugoutput '" + dir.File("B") + "' > /dev/null";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string log = ReadFileText(dir.File("B"));
    EXPECT_NE(log.find("Quillfen Games Runner v1.0(999)[r32908]"), std::string::npos);
    EXPECT_NE(log.find("Do The Work\n"), std::string::npos);
    EXPECT_NE(log.find("it's a game.qfd"), std::string::npos);
}

TEST(Program, GameChangeRestartsWithArgumentsNotText) {
    std::vector<std::string> arguments = {"runner"};
    Runner_GameChangeRequest.pending = true;
    Runner_GameChangeRequest.gameFile = "other\" -debug \".qfd";
    Runner_GameChangeRequest.returnTarget = "back.qfd";
    Runner_GameChangeRequest.saveFolder = "Other";
    ASSERT_TRUE(Runner_PrepareRestart(&arguments));
    EXPECT_EQ(arguments, (std::vector<std::string>{"-game", "other\" -debug \".qfd", "-exit", "back.qfd"}));
    EXPECT_TRUE(Runner_ReturnToGame);
    EXPECT_FALSE(Runner_GameChangeRequest.pending);
    Runner_ParseArguments(arguments);
    EXPECT_EQ(Runner_Options.gameFile, "other\" -debug \".qfd");
    EXPECT_FALSE(Runner_Options.debug);
    EXPECT_EQ(Runner_Options.exitTarget, "back.qfd");

    // When that game ends the runner comes back with -game and the target.
    ASSERT_TRUE(Runner_PrepareRestart(&arguments));
    EXPECT_EQ(arguments, (std::vector<std::string>{"-game", "back.qfd"}));
    EXPECT_FALSE(Runner_ReturnToGame);
    Runner_ParseArguments(arguments);
    EXPECT_FALSE(Runner_PrepareRestart(&arguments));
    Runner_ParseArguments({"runner"});
    Runner_Options.gameFile.clear();
}

TEST(Program, ParametersOfArgumentsKeepTheProgramPathAndBlanks) {
    Runner_ParseArguments({"/opt/runner", "-game", "a b.qfd", "", "-noaudio"});
    EXPECT_EQ(CommandLine_Parameters(), (std::vector<std::string>{"/opt/runner", "-game", "a b.qfd", "-noaudio"}));
    EXPECT_EQ(Runner_Options.gameFile, "a b.qfd");
    EXPECT_TRUE(Runner_Options.noAudio); // an empty argument does not end the options
    Runner_ParseArguments({"runner"});
    Runner_Options.gameFile.clear();
}

TEST(Program, UnfoldFileNamesStaysInsideTheFolder) {
    TempDir dir;
    auto make = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name)) << text;
    };
    make("a@b@c.txt", "abc");
    make("sub@..@..@escape.txt", "up");
    make("x@@.@y.txt", "xy");
    make("keep@z.txt", "new");
    fs::create_directory(dir.Path() / "keep");
    std::ofstream(dir.Path() / "keep" / "z.txt") << "old";
    make(".hidden@h.txt", "h");
    make("plain.txt", "p");
    fs::create_directory_symlink("/tmp", dir.Path() / "link");
    make("link@s.txt", "s");
    fs::create_symlink(dir.File("plain.txt"), dir.Path() / "alias@p.txt"); // a link itself
    fs::create_directory(dir.Path() / "folder@f");

    Runner_UnfoldFileNames(dir.Path().string());
    EXPECT_EQ(ReadFileText(dir.File("a/b/c.txt")), "abc");
    EXPECT_EQ(ReadFileText(dir.File("sub/escape.txt")), "up");
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "escape.txt"));
    EXPECT_EQ(ReadFileText(dir.File("x/y.txt")), "xy");
    EXPECT_EQ(ReadFileText(dir.File("keep/z.txt")), "old"); // never overwritten
    EXPECT_TRUE(fs::exists(dir.File("keep@z.txt")));
    EXPECT_TRUE(fs::exists(dir.File(".hidden@h.txt")));
    EXPECT_TRUE(fs::exists(dir.File("link@s.txt"))); // a link is not followed
    EXPECT_FALSE(fs::exists("/tmp/s.txt") && ReadFileText("/tmp/s.txt") == "s");
    EXPECT_TRUE(fs::exists(dir.File("plain.txt")));
    // Only regular files move: not a link named so, nor a folder.
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "alias@p.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() / "alias"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder@f"));
    EXPECT_FALSE(fs::exists(dir.Path() / "folder"));
}

TEST(Program, SplashLetterboxing) {
    float q[4];
    Splash_Letterbox(800, 400, 100, 100, q); // wider window: bars left and right
    EXPECT_FLOAT_EQ(q[0], 0.25f);
    EXPECT_FLOAT_EQ(q[2], 0.75f);
    EXPECT_FLOAT_EQ(q[1], 0);
    EXPECT_FLOAT_EQ(q[3], 1);
    Splash_Letterbox(100, 200, 100, 100, q); // taller window: bars top and bottom
    EXPECT_FLOAT_EQ(q[0], 0);
    EXPECT_FLOAT_EQ(q[1], 0.25f);
    EXPECT_FLOAT_EQ(q[3], 0.75f);
    Splash_Letterbox(640, 480, 320, 240, q); // equal ratios fill the window
    EXPECT_FLOAT_EQ(q[0], 0);
    EXPECT_FLOAT_EQ(q[3], 1);
}

} // namespace

namespace {

// What a restart of the program loop puts back: captions, the queued load, the game file,
// the cached program directory, game_id, the application surface, the frame statistics.
TEST(Program, RestartResetPutsTheRunStateBack) {
    ChildResult child = RunInChild([] {
        Run_InitCaptions();
        Run_QueuedLoadName = "save.dat";
        Runner_Options.gameFile = "/tmp/some/game.qfd";
        Runner_SetProgramDirectory("/tmp/some");
        Game_Header.gameId = 77;
        Graphics_AppSurface.enabled = false;
        Graphics_AppSurface.enableWidth = 640;
        Surface_ApplicationId = 3;
        Surface_ApplicationWidth = 640;
        Surface_ApplicationHeight = 480;
        FrameStats.framesSeen = 12;
        Runner_ResetForRestart();
        bool ok = Run_CaptionHealth == nullptr && Run_CaptionScore == nullptr &&
                  Run_QueuedLoadName.empty() && Runner_Options.gameFile.empty() &&
                  Game_Header.gameId == 0 && Graphics_AppSurface.enabled &&
                  Graphics_AppSurface.enableWidth == -1 &&
                  Surface_ApplicationId == kNoApplicationSurface &&
                  Surface_ApplicationWidth == -1 && Surface_ApplicationHeight == -1 &&
                  FrameStats.framesSeen == 0 &&
                  std::string(Runner_GetProgramDirectory()) != "/tmp/some/";
        std::exit(ok ? 0 : 7);
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// The run defaults of start-up: game_id 0 and a fresh application surface.
TEST(Program, RunDefaultsClearGameIdAndTheApplicationSurface) {
    ChildResult child = RunInChild([] {
        Game_Header.gameId = 5;
        Graphics_AppSurface.drawAutomatically = false;
        Surface_ApplicationWidth = 100;
        Run_InitCaptions();
        bool ok = Game_Header.gameId == 0 && Graphics_AppSurface.drawAutomatically &&
                  Surface_ApplicationWidth == -1 && Run_CaptionHealth != nullptr &&
                  std::string(Run_CaptionHealth->text) == "Health: ";
        std::exit(ok ? 0 : 7);
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
