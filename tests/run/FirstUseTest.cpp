// What a new user meets first, through the built programs: game files that cannot be
// played and missing ones end with a non-zero exit and one line on standard error naming
// the file and the reason; so do a run without a game and a windowed run without a
// display; SIGTERM ends the program while a message box is up (under Xvfb when installed).
#include "RunFixture.h"

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path Program(const char* name) { return fs::current_path() / "bin" / name; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The drivers the suite runs under, and no desktop.
const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "DISPLAY", "WAYLAND_DISPLAY"};

TEST(FirstUse, GameFilesThatCannotBePlayedEndWithTheirReasonOnStandardError) {
    fs::path program = Program("qfrunner");
    if (!fs::exists(program)) GTEST_SKIP() << "no program at " << program;
    TempDir dir;
    std::vector<uint8_t> game = qfpack::Game_Write(RunnerHarness::MinimalGame());
    std::vector<uint8_t> truncated(game.begin(), game.begin() + static_cast<long>(game.size() / 2));
    std::vector<uint8_t> random(1000);
    uint32_t seed = 12345;
    for (uint8_t& b : random) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    std::vector<uint8_t> padded = game;
    padded.resize(padded.size() + 16, 0);
    const char text[] = "[game]\nname=not a game\n";
    std::vector<uint8_t> headerless = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    fs::create_directory(dir.Path() / "folder.qfd");

    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        bool write;
        const char* reason;
    };
    const Case cases[] = {
        {"empty.qfd", {}, true, "the file is empty"},
        {"text.qfd", std::vector<uint8_t>(text, text + sizeof(text) - 1), true, "not a game-data file"},
        {"random.qfd", random, true, "not a game-data file"},
        {"truncated.qfd", truncated, true, "cut short"},
        {"padded.qfd", padded, true, "damaged"},
        {"headerless.qfd", headerless, true, "no header chunk"},
        {"missing.qfd", {}, false, "no such file"},
        {"folder.qfd", {}, false, "is a folder"},
    };
    for (const Case& c : cases) {
        std::string path = dir.File(c.file);
        if (c.write) WriteBytes(path, c.bytes);
        for (bool headless : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (headless ? " -headless" : " windowed"));
            std::vector<std::string> argv = {program.string(), "-game", path};
            if (headless) argv.push_back("-headless");
            Ran ran = RunProgram(argv, kOffscreen);
            EXPECT_TRUE(ran.exited);
            EXPECT_NE(ran.exitCode, 0);
            EXPECT_FALSE(ran.timedOut);
            std::vector<std::string> lines = Lines(ran.err);
            ASSERT_EQ(lines.size(), 1u) << ran.err;
            EXPECT_EQ(lines[0].rfind("qfrunner: " + path + ": ", 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        }
    }
}

TEST(FirstUse, RunWithoutAGameSaysWhatWasLookedForAndHowToNameOne) {
    fs::path program = Program("qfrunner");
    if (!fs::exists(program)) GTEST_SKIP() << "no program at " << program;
    if (fs::exists(program.parent_path() / "game.qfd")) GTEST_SKIP() << "a game.qfd lies beside it";
    for (std::vector<std::string> extra : {std::vector<std::string>{}, {"-h"}, {"--help"}, {"-headless"}}) {
        std::vector<std::string> argv = {program.string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        SCOPED_TRACE(extra.empty() ? "no arguments" : extra[0]);
        Ran ran = RunProgram(argv, kOffscreen);
        EXPECT_TRUE(ran.exited);
        EXPECT_EQ(ran.exitCode, 1);
        std::vector<std::string> lines = Lines(ran.err);
        ASSERT_EQ(lines.size(), 1u) << ran.err;
        EXPECT_NE(lines[0].find((program.parent_path() / "game.qfd").string()), std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find("-game FILE"), std::string::npos) << lines[0];
    }
}

TEST(FirstUse, WindowedRunWithoutADisplayIsAnError) {
    fs::path program = Program("qfrunner");
    if (!fs::exists(program)) GTEST_SKIP() << "no program at " << program;
    TempDir dir;
    std::string path = dir.File("game.qfd");
    WriteBytes(path, qfpack::Game_Write(RunnerHarness::MinimalGame()));
    // No desktop and SDL left to pick its driver: it falls back to one that shows nothing.
    // The runtime folder keeps the Wayland client from complaining about its absence.
    Ran ran = RunProgram({program.string(), "-game", path},
                         {"DISPLAY=", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + dir.Path().string()});
    EXPECT_FALSE(ran.timedOut);
    EXPECT_TRUE(ran.exited);
    EXPECT_NE(ran.exitCode, 0);
    EXPECT_NE(ran.err.find("qfrunner: cannot open a display: "), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("needs one"), std::string::npos) << ran.err;
    // The check without a window plays nothing: the message does not offer it.
    EXPECT_EQ(ran.err.find("-headless"), std::string::npos) << ran.err;
}

// A display server of our own for the windowed cases; skipped where Xvfb is not installed.
class Xvfb {
  public:
    Xvfb() {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        for (const char* c : candidates)
            if (fs::exists(c)) m_program = c;
        if (m_program.empty()) return;
        for (int number = 90 + static_cast<int>(getpid() % 50); number < 200 && m_pid == 0; ++number) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            std::string display = ":" + std::to_string(number);
            std::vector<std::string> argv = {m_program, display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
            std::vector<char*> args;
            for (std::string& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
                for (int i = 0; i < 100; ++i) {
                    if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
                        m_pid = pid;
                        m_display = display;
                        break;
                    }
                    int status = 0;
                    if (waitpid(pid, &status, WNOHANG) == pid) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                if (m_pid == 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
            }
            posix_spawn_file_actions_destroy(&actions);
        }
    }
    ~Xvfb() {
        if (m_pid == 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    bool Running() const { return m_pid != 0; }
    const std::string& Display() const { return m_display; }

  private:
    std::string m_program, m_display;
    pid_t m_pid = 0;
};

TEST(FirstUse, SigtermEndsTheProgramWhileAMessageBoxIsUp) {
    fs::path program = Program("qfrunner");
    if (!fs::exists(program)) GTEST_SKIP() << "no program at " << program;
    Xvfb server;
    if (!server.Running()) GTEST_SKIP() << "no Xvfb here";
    TempDir dir;
    // The missing game's message box ("Unable to find game!!") waits for its OK button. A
    // signal before the box is up only asks the game to end: it is sent again each second.
    std::string missing = dir.File("missing.qfd");
    std::vector<std::string> env = {"DISPLAY=" + server.Display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                    "XDG_RUNTIME_DIR=" + dir.Path().string()};
    Ran ran = RunProgram({program.string(), "-game", missing}, env, 1000,
                         [](pid_t pid) { kill(pid, SIGTERM); });
    EXPECT_FALSE(ran.timedOut) << "the box kept the program alive";
    EXPECT_TRUE(!ran.exited && ran.signal == SIGTERM) << "exit " << ran.exitCode << " signal " << ran.signal;
    // Nothing of the program stays behind: a box shown from a forked child goes with it,
    // and its end closes the output pipes.
    EXPECT_TRUE(ran.pipesClosed) << "a process of the program outlived it";
}

} // namespace
