// MP3 music and CD audio through the media interface: an MP3 file decoded and played on
// the null back end (its samples reach the source), aliases, volume, stop and the error
// lines; the CD commands as sent, against a scripted drive with a disc and against this
// machine's drive without one.
#include "audio/AudioTestSupport.h"

#include "IO/IO_Roots.h"
#include "Sound/Sound_Hardware.h"
#include "Sound/Sound_MCI.h"
#include "host/media/media.h"
#include "support/CaptureOutput.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

// The bytes of an MP3 file of a tone made by the encoder built beside the tests; empty
// when the encoder is missing.
bool EncodeMp3Tone(const std::string& out, int32_t rate, int32_t channels, int32_t frames) {
    // On Linux /proc/self/exe links to the running test program, so the encoder is found beside it
    // whatever the working directory is.
    const std::string encoder =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qf_test_mp3enc").string();
    const std::string command = encoder + " " + out + " " + std::to_string(rate) + " " +
                                std::to_string(channels) + " " + std::to_string(frames) + " 440";
    // A missing encoder makes the shell return a non-zero status, so it gives false just as a
    // failed encoding does.
    return std::system(command.c_str()) == 0;
}

// The tests call the MP3_ and CD_ functions, which work by sending text commands to a media
// interface. MP3 playback is judged by the null device's source and by MCI_Command replies, CD
// control by the commands a scripted drive records. The interface, program folder and music volume
// outlive a test, so each has to be put back.
class MediaTest : public NullAudioTest {
  protected:
    void SetUp() override {
        NullAudioTest::SetUp();
        // The music volume is the runner's own state: start from its start value whatever an
        // earlier test in this process left.
        Sound_MusicVolume = 1.0f;
    }
    void TearDown() override {
        // Open files are closed before the base class's teardown, while the device they play on is
        // still there.
        MCI_Close();
        Runner_SetProgramDirectory(m_savedProgramDir.c_str());
        NullAudioTest::TearDown();
    }
    // Takes the last source in the device's list, so call it after MP3_Play and before anything
    // else creates a source.
    audio::SourceId MusicSource() { return audio::NullDeviceSources(Audio_Device()).back(); }
    TempDir m_dir;
    // Read when the fixture is constructed, before a test can change the folder. Null becomes an
    // empty string because std::string cannot be built from a null pointer.
    std::string m_savedProgramDir =
        Runner_GetProgramDirectory() != nullptr ? Runner_GetProgramDirectory() : "";
};

TEST_F(MediaTest, AnMp3FilePlaysItsSamplesOnTheAudioDevice) {
    const std::string file = m_dir.File("theme.mp3");
    ASSERT_TRUE(EncodeMp3Tone(file, 44100, 2, 44100));
    // Turned on before the play so that the samples are kept from the first one.
    audio::NullDeviceKeepPlayed(Audio_Device(), true);
    MP3_Play(file.c_str(), false);
    EXPECT_EQ(MP3_AliasNumber(), 1);
    EXPECT_TRUE(MP3_IsPlaying());
    EXPECT_TRUE(MP3_IsActive());
    const audio::SourceId source = MusicSource();
    EXPECT_FLOAT_EQ(Audio_Device()->GetFloat(source, audio::SourceFloat::Gain), 1.0f)
        << "at the music volume";
    audio::AdvanceNullDevice(Audio_Device(), 22050);
    const audio::NullSourceStats stats = Stats(source);
    // Each frame is two channels of 16 bits, 4 bytes, so 22050 frames make 88200 bytes.
    ASSERT_EQ(stats.played.size(), 22050u * 4);
    const auto* samples = reinterpret_cast<const int16_t*>(stats.played.data());
    double sum = 0;
    int peak = 0;
    for (size_t i = 0; i < 22050 * 2; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    EXPECT_GT(peak, 12000) << "a tone at about half of full scale";
    // The root mean square shows that the tone lasts through the whole stretch, where a single
    // click could satisfy the peak check. A sine with a peak of 12000 has about 8485.
    EXPECT_GT(std::sqrt(sum / (22050 * 2)), 8000);

    MP3_SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Audio_Device()->GetFloat(source, audio::SourceFloat::Gain), 0.5f);
    // The alias is MediaFile followed by the alias number, here 1.
    EXPECT_EQ(std::string(MCI_Command("pause MediaFile1")), "");
    EXPECT_FALSE(MP3_IsPlaying());
    EXPECT_TRUE(MP3_IsActive()) << "paused";
    MP3_Stop();
    // Stopping an active file closes it and takes the counter back, so the next play is MediaFile1
    // again.
    EXPECT_EQ(MP3_AliasNumber(), 0);
    EXPECT_EQ(std::string(MCI_Command("status MediaFile1 mode")), "") << "closed";

    // Played to its end, a file stays open and the next play takes the next alias.
    MP3_Play(file.c_str(), false);
    // 50000 frames go past the 44100 in the file.
    audio::AdvanceNullDevice(Audio_Device(), 50000);
    EXPECT_FALSE(MP3_IsActive());
    // The file has already ended, so this neither closes it nor lowers the counter. The next play
    // therefore becomes MediaFile2 while MediaFile1 still answers.
    MP3_Stop();
    EXPECT_EQ(MP3_AliasNumber(), 1) << "nothing to stop";
    MP3_Play(file.c_str(), true);
    EXPECT_EQ(MP3_AliasNumber(), 2);
    EXPECT_EQ(std::string(MCI_Command("status MediaFile1 mode")), "stopped");
    // More than two rounds of 44100 frames, so a file that did not repeat would have ended.
    audio::AdvanceNullDevice(Audio_Device(), 100000);
    EXPECT_TRUE(MP3_IsPlaying()) << "a repeating file goes round";
}

TEST_F(MediaTest, ARelativeNameIsTakenFromTheProgramFolder) {
    ASSERT_TRUE(EncodeMp3Tone(m_dir.File("music.mp3"), 22050, 1, 5000));
    // Set before the play, because that is when the relative name is resolved.
    Runner_SetProgramDirectory(m_dir.Path().string().c_str());
    CaptureOutput out;
    MP3_Play("music.mp3", false);
    EXPECT_TRUE(MP3_IsPlaying());
    EXPECT_EQ(out.Text(), "");
}

TEST_F(MediaTest, AFileThatCannotBeOpenedPrintsEachStepThatFailed) {
    const std::string missing = m_dir.File("missing.mp3");
    std::string text;
    {
        CaptureOutput out;
        MP3_Play(missing.c_str(), false);
        text = out.Text();
    }
    const char* steps[] = {"error opening mp3 file ", "error opening set file time format for ",
                           "error opening set file seek exactly for ", "error playing file for ",
                           "error setting mp3 volume to 1(1000) - "};
    size_t at = 0;
    for (const char* step : steps) {
        // Each search starts where the previous message was found, so the messages must also come
        // in this order.
        at = text.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << text;
    }
    EXPECT_NE(text.find(missing + " - "), std::string::npos);
    EXPECT_EQ(MP3_AliasNumber(), 1) << "the alias counter still moved on";
    EXPECT_FALSE(MP3_IsPlaying());
}

// A drive with a 10-track disc whose position reads track 1 at 2:03 and frame 4.
class ScriptedDrive final : public media::Interface {
  public:
    // Records every command, then answers the four status queries it knows. Anything else succeeds
    // with an empty reply, so the tests look at what was sent.
    int32_t SendString(const char* command, char* reply, size_t size) override {
        sent.push_back(command);
        std::string answer;
        const std::string c = command;
        if (c == "status cdaudio media present") answer = "true";
        else if (c == "status cdaudio number of tracks") answer = "10";
        else if (c == "status cdaudio position") answer = "01:02:03:04";
        else if (c == "status cdaudio mode") answer = mode;
        if (reply != nullptr && size > 0) std::snprintf(reply, size, "%s", answer.c_str());
        return 0;
    }
    void ErrorString(int32_t, char* out, size_t size) override { std::snprintf(out, size, "x"); }
    bool Sent(const std::string& command) const {
        for (const std::string& s : sent)
            if (s == command) return true;
        return false;
    }
    std::vector<std::string> sent;
    std::string mode = "stopped";
};

TEST_F(MediaTest, CdCommandsAgainstADriveWithADisc) {
    ScriptedDrive drive;
    MCI_SetInterface(&drive);
    EXPECT_TRUE(CD_Present());
    EXPECT_EQ(CD_Number(), 10);
    EXPECT_EQ(CD_Track(), 1);
    // The position reads track, minutes, seconds, frames: 2 * 60000 + 3 * 1000 = 123000
    // milliseconds, with the 4 frames left out.
    EXPECT_EQ(CD_TrackPosition(), 123000);
    EXPECT_TRUE(CD_Paused()) << "stopped counts as paused";

    drive.sent.clear();
    EXPECT_EQ(CD_TrackLength(0), 0);
    EXPECT_FALSE(drive.Sent("set cdaudio time format milliseconds wait")) << "no length query";

    drive.sent.clear();
    // The first track lies after the last, so only the time format is sent.
    CD_Play(3, 2);
    EXPECT_TRUE(drive.Sent("set cdaudio time format tmsf wait"));
    EXPECT_EQ(drive.sent.back(), "set cdaudio time format tmsf wait") << "nothing played";
    drive.sent.clear();
    // Track 0 is raised to 1, and 99 is beyond the disc's 10 tracks, so the command has no end and
    // plays to the end of the disc.
    CD_Play(0, 99);
    EXPECT_EQ(drive.sent.back(), "play cdaudio from 1");
    // The end is given as the start of the track after the last one, so "to 5" plays tracks 2 to
    // 4.
    CD_Play(2, 4);
    EXPECT_EQ(drive.sent.back(), "play cdaudio from 2 to 5");

    drive.mode = "playing";
    // 125000 milliseconds is 2 minutes 5 seconds, and the leading 1 is the current track from the
    // drive's position.
    CD_SetTrackPosition(125000);
    EXPECT_TRUE(drive.Sent("play cdaudio from 1:2:5"));
    CD_SetPosition(4000);
    EXPECT_TRUE(drive.Sent("play cdaudio from 4000"));
    // A paused drive is sent a seek, not a play, so moving the position does not start the sound.
    drive.mode = "paused";
    CD_SetPosition(5000);
    EXPECT_TRUE(drive.Sent("seek cdaudio to 5000"));
    // The drive is a local object, so the interface must let go of it before the test returns and
    // TearDown calls MCI_Close.
    MCI_SetInterface(nullptr);
}

TEST_F(MediaTest, ThisMachinesDriveHasNoDisc) {
    EXPECT_FALSE(CD_Present());
    EXPECT_EQ(CD_Number(), 0);
    EXPECT_FALSE(CD_Playing());
    EXPECT_FALSE(CD_Paused());
    EXPECT_EQ(CD_Track(), 0);
    EXPECT_EQ(CD_Length(), 0);
    EXPECT_EQ(CD_TrackLength(1), 0);
    EXPECT_EQ(CD_Position(), 0);
    EXPECT_EQ(CD_TrackPosition(), 0);
    // With no disc these calls have nothing to act on; the test only needs them to return.
    CD_Play(1, 5);
    CD_Init();
    CD_OpenDoor();
    // The disc query has a real answer without a disc, while the track count and an unknown
    // command both give an empty reply.
    EXPECT_EQ(std::string(MCI_Command("status cdaudio media present")), "false");
    EXPECT_EQ(std::string(MCI_Command("status cdaudio number of tracks")), "");
    EXPECT_EQ(std::string(MCI_Command("nonsense")), "");
}

} // namespace
