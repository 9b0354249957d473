// Requests to end a game that never returns to the frame loop: a game caught in an endless
// loop inside its room's creation code, played by bin/qfrunner -headless in a process of its
// own. The first SIGINT or SIGTERM is only recorded (the game goes on), a second one while
// the first is unanswered ends the program at once with that signal, and the save the game
// writes over and over is whole whenever it is read, the last one too.
#include "Qfpack.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The padding between the two copies of the count in each save.
constexpr int kPadRepeats = 4000;
const std::string kPadPiece = "0123456789";

// The game: its room's creation code writes "slot.txt" (through file_text_*), holding
// "N|padding|N" with N counting the saves, without end.
std::vector<uint8_t> LoopingGame() {
    const std::string code =
        "push.d " + std::to_string(kPadRepeats) + "\nconv.d.v\n" + "push.s \"" + kPadPiece +
        "\"\nconv.s.v\ncall.i string_repeat argc=2\npop.v.v $pad$ scope=local\n"
        "push.d 0\nconv.d.v\npop.v.v $n$ scope=local\n"
        "@again:\n"
        "push.l.v $n$\npush.d 1\nadd.d.v\npop.v.v $n$ scope=local\n"
        "push.s \"slot.txt\"\nconv.s.v\ncall.i file_text_open_write argc=1\n"
        "pop.v.v $f$ scope=local\n"
        // string(n) + "|" + pad + "|" + string(n)
        "push.l.v $n$\ncall.i string argc=1\npush.s \"|\"\nconv.s.v\nadd.v.v\n"
        "push.l.v $pad$\nadd.v.v\npush.s \"|\"\nconv.s.v\nadd.v.v\n"
        "push.l.v $n$\ncall.i string argc=1\nadd.v.v\n"
        "push.l.v $f$\ncall.i file_text_write_string argc=2\npopz.v\n"
        "push.l.v $f$\ncall.i file_text_close argc=1\npopz.v\n"
        "b @again\n";
    std::string quoted;
    for (char c : code) {
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    const std::string manifest =
        "{\"header\": {\"version\": 15, \"name\": \"Endless\"}, \"code\": [\"room_code\"], "
        "\"rooms\": [{\"name\": \"rmEndless\", \"creation_code\": \"room_code\"}], "
        "\"bytecode\": {\"entries\": [{\"name\": \"room_code\", \"asm\": \"" +
        quoted + "\"}]}}";
    qfpack::Game game;
    std::string message;
    EXPECT_TRUE(qfpack::Manifest_Parse(manifest, game, message)) << message;
    return qfpack::Game_Write(game);
}

// The count of a whole save ("N|padding|N"), 0 when there is none yet, -1 when the text is
// not a whole save.
long SaveCount(const std::string& text) {
    if (text.empty()) return 0;
    const size_t first = text.find('|');
    const size_t last = text.rfind('|');
    if (first == std::string::npos || last == first) return -1;
    const std::string head = text.substr(0, first), tail = text.substr(last + 1);
    std::string pad;
    for (int i = 0; i < kPadRepeats; ++i)
        pad += kPadPiece;
    if (head.empty() || head != tail || text.substr(first + 1, last - first - 1) != pad) return -1;
    return std::stol(head);
}

// True when `signal` waits for delivery to the process (its pending sets in /proc).
bool Pending(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const unsigned long long bit = 1ull << (signal - 1);
    while (std::getline(status, line))
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
            if (std::stoull(line.substr(7), nullptr, 16) & bit) return true;
    return false;
}

struct Requests {
    const char* what;
    int first;
    int second;
};

TEST(EndSignals, ASecondRequestEndsAGameLoopingInOneEventAtOnce) {
    const Requests table[] = {{"two SIGTERMs", SIGTERM, SIGTERM},
                              {"two SIGINTs", SIGINT, SIGINT},
                              {"SIGINT, then SIGTERM", SIGINT, SIGTERM},
                              {"SIGTERM, then SIGINT", SIGTERM, SIGINT}};
    const std::vector<uint8_t> bytes = LoopingGame();
    const fs::path runner = fs::read_symlink("/proc/self/exe").parent_path() / "qfrunner";
    ASSERT_TRUE(fs::exists(runner)) << runner;
    for (const Requests& requests : table) {
        SCOPED_TRACE(requests.what);
        TempDir dir;
        const std::string file = dir.File("game.qfd");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const fs::path data = dir.Path() / "data";
        const std::string save = (data / "Endless" / "slot.txt").string();
        // 0: the game saves; 1: the first request sent; 2: taken (no longer pending);
        // 3: the game saved again after it, and the second request sent.
        int stage = 0;
        long counted = 0;
        bool whole = true;
        const auto during = [&](pid_t pid) {
            const long count = SaveCount(ReadFileText(save));
            if (count < 0) whole = false;
            if (stage == 0 && count > 0) {
                kill(pid, requests.first);
                stage = 1;
            } else if (stage == 1 && !Pending(pid, requests.first)) {
                counted = count;
                stage = 2;
            } else if (stage == 2 && count > counted) {
                kill(pid, requests.second);
                stage = 3;
            }
        };
        const Ran ran =
            RunProgram({runner.string(), "-game", file, "-headless", "-output", dir.File("out.txt")},
                       {"XDG_DATA_HOME=" + data.string()}, 10, during, 120000);
        EXPECT_FALSE(ran.timedOut) << "stage " << stage;
        EXPECT_EQ(stage, 3) << "the game went on saving after the first request";
        EXPECT_FALSE(ran.exited) << "exit code " << ran.exitCode << "\n" << ran.err;
        EXPECT_EQ(ran.signal, requests.second);
        EXPECT_TRUE(whole) << "a save read while the game ran was cut";
        EXPECT_GT(SaveCount(ReadFileText(save)), counted) << "the last save is whole";
    }
}

} // namespace
