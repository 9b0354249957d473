// A tone played through the engine reaches the output: OpenAL Soft's wave-file writer stands
// in for the sound card. The library reads its driver choice once per process, so the play
// runs in a fresh copy of this test program with the writer chosen, and this test reads the
// file it leaves.
#include "audio/AudioTestSupport.h"

#include "Linux/Linux_CommandLine.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_MCI.h"
#include "Sound/Sound_Main.h"
#include "support/TempDir.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

// The peak and the mean square of the 16-bit samples of a WAV file's data chunk.
bool MeasureWav(const std::string& path, double* peak, double* meanSquare) {
    std::string bytes = ReadFileText(path);
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t length;
        std::memcpy(&length, bytes.data() + at + 4, 4);
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            size_t end = std::min(bytes.size(), at + 8 + static_cast<size_t>(length));
            double sum = 0;
            size_t n = 0;
            *peak = 0;
            for (size_t i = at + 8; i + 1 < end; i += 2, ++n) {
                int16_t s;
                std::memcpy(&s, bytes.data() + i, 2);
                *peak = std::max(*peak, std::fabs(static_cast<double>(s)));
                sum += static_cast<double>(s) * s;
            }
            *meanSquare = n > 0 ? sum / static_cast<double>(n) : 0;
            return n > 0;
        }
        at += 8 + length;
    }
    return false;
}

// Runs the test `child` of this program in a fresh process with OpenAL Soft's wave-file
// writer chosen, writing to `out`, with `extra` added to the environment.
void RunWithWaveWriter(const std::string& child, const std::string& extra, const TempDir& dir,
                       const std::string& out) {
    const std::string conf = dir.File("alsoft.conf");
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << out << "\n";

    std::vector<std::string> env = {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf, extra};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "ALSOFT_", 7) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + child;
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(AudioWaveWriter, AToneOf440HzLeavesAnAudibleFile) {
    TempDir dir;
    const std::string out = dir.File("out.wav");
    RunWithWaveWriter("AudioWaveWriter.PlayTheTone", "QF_PLAY_TONE=1", dir, out);

    double peak = 0, meanSquare = 0;
    ASSERT_TRUE(MeasureWav(out, &peak, &meanSquare)) << "no samples in " << out;
    EXPECT_GT(peak, 3000.0);
    EXPECT_GT(std::sqrt(meanSquare), 300.0);
}

// MP3 music goes through the media interface onto the same output.
TEST(AudioWaveWriter, AnMp3FileLeavesAnAudibleFile) {
    TempDir dir;
    const std::string mp3 = dir.File("theme.mp3");
    const std::string encoder =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qf_test_mp3enc").string();
    ASSERT_EQ(std::system((encoder + " " + mp3 + " 44100 1 17640 440").c_str()), 0);
    const std::string out = dir.File("out.wav");
    RunWithWaveWriter("AudioWaveWriter.PlayTheMp3", "QF_PLAY_MP3=" + mp3, dir, out);

    double peak = 0, meanSquare = 0;
    ASSERT_TRUE(MeasureWav(out, &peak, &meanSquare)) << "no samples in " << out;
    EXPECT_GT(peak, 3000.0);
    EXPECT_GT(std::sqrt(meanSquare), 300.0);
}

// The child's part: play a 0.4 s tone of 440 Hz and let the writer run past its end. Runs
// only when the test above starts it.
TEST(AudioWaveWriter, PlayTheTone) {
    if (std::getenv("QF_PLAY_TONE") == nullptr) GTEST_SKIP() << "started by the test above";
    Runner_Options.noAudio = false;
    Audio_NewSystem = true;
    Sound_StartSystem();
    auto* r = new AudioResource();
    std::vector<uint8_t> wav = ToneWav(44100, 1, 16, 17640, 440.0, 0.8);
    std::vector<uint8_t> entry(4);
    uint32_t size = static_cast<uint32_t>(wav.size());
    std::memcpy(entry.data(), &size, 4);
    entry.insert(entry.end(), wav.begin(), wav.end());
    r->buffer = 0;
    r->length = -1.0f;
    r->data = entry.data();
    Audio_Assets.push_back(r);
    Audio_AssetNames.push_back(nullptr);
    Audio_PrepareSound(r, 0);
    ASSERT_GT(Audio_PlaySimpleSound(0, 1.0f, 0), kAudioVoiceBase);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    Sound_EndSystem();
}

// The child's part of the MP3 test: the file of QF_PLAY_MP3 played as music for 0.7 s.
TEST(AudioWaveWriter, PlayTheMp3) {
    const char* file = std::getenv("QF_PLAY_MP3");
    if (file == nullptr) GTEST_SKIP() << "started by the test above";
    Runner_Options.noAudio = false;
    Sound_StartSystem();
    MP3_Play(file, false);
    EXPECT_TRUE(MP3_IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    Sound_EndSystem();
}

} // namespace
