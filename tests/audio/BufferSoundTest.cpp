// Buffer sounds, play queues and recording on the null back end: the rules for rates,
// channels and data ranges, queued chunks and their playback events in order, a freed
// queue's shutdown events, and recorders fed by the null back end's capture devices.
#include "audio/AudioTestSupport.h"

#include "Buffer/Buffer.h"
#include "Sound/Audio_BufferSound.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Hardware.h"
#include "support/CaptureOutput.h"
#include "support/FakeAsync.h"

#include <cstring>
#include <string>

namespace {

// The sample types these tests use for valid sounds. Types 2 and 3, and channel values 3 and 5,
// are passed below to be refused.
constexpr int32_t kU8 = 1, kS16 = 4;
constexpr int32_t kMono = 0, kStereo = 1, k3d = 2;

class BufferSoundTest : public NullAudioTest {
  protected:
    // A test may end with sounds still holding its buffers, so the use count is cleared before
    // each delete. The null check covers a buffer that is already gone.
    void TearDown() override {
        for (int32_t b : m_buffers) {
            if (IBuffer* buffer = GetIBuffer(b)) buffer->useCount = 0;
            Buffer_Delete(b);
        }
        NullAudioTest::TearDown();
    }
    // A fixed byte buffer holding `bytes` bytes (a ramp), all used; `used` overrides.
    int32_t ByteBuffer(int32_t bytes, int32_t used = -1) {
        // `used` may be 0 for a buffer with room but no data; a negative value means all bytes.
        // The ramp wraps, so byte 256 holds 0 again.
        const int32_t b = Buffer_Create(bytes, 0, 1);
        IBuffer* buffer = GetIBuffer(b);
        for (int32_t i = 0; i < bytes; ++i) buffer->GetData()[i] = static_cast<uint8_t>(i);
        buffer->used = used < 0 ? bytes : used;
        m_buffers.push_back(b);
        return b;
    }
    audio::SourceId QueueSource(int32_t queue) {
        AudioVoice* v = Audio_FindQueueVoice(queue);
        return v != nullptr ? Audio_Source(v->sourceIndex) : 0;
    }
    std::vector<int32_t> m_buffers;
};

TEST_F(BufferSoundTest, RateChannelsAndLengthOfABufferSound) {
    const int32_t b = ByteBuffer(9600);
    // The requested rate of 200000 is held to 48000. A stereo 16-bit frame takes 4 bytes, so 9600
    // bytes are 2400 frames, or 0.05 seconds.
    const int32_t id = Audio_CreateBufferSound(b, kS16, 200000, 0, 0, kStereo);
    ASSERT_EQ(id, kAudioBufferSoundBase);
    AudioResource* r = Audio_GetResource(id);
    ASSERT_NE(r, nullptr);
    const audio::BufferInfo info = Audio_Device()->GetBufferInfo(static_cast<audio::BufferId>(r->buffer));
    EXPECT_EQ(info.frequency, 48000);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(info.size, 9600);
    EXPECT_FLOAT_EQ(r->length, 2400.0f / 48000.0f);
    EXPECT_EQ(GetIBuffer(b)->useCount, 1);

    struct Case {
        int32_t type, rate, channels, bits, frequency, outChannels;
    };
    // The rate 10 is raised to 1000, 48001 is lowered to 48000, and 22050 lies in the range and
    // stays. The 3D layout produces a one-channel buffer, like mono.
    const Case cases[] = {
        {kU8, 10, kMono, 8, 1000, 1},
        {kU8, 22050, k3d, 8, 22050, 1},
        {kS16, 48001, kMono, 16, 48000, 1},
    };
    for (const Case& c : cases) {
        const int32_t s = Audio_CreateBufferSound(b, c.type, c.rate, 0, 0, c.channels);
        AudioResource* made = Audio_GetResource(s);
        ASSERT_NE(made, nullptr) << c.rate;
        const audio::BufferInfo i = Audio_Device()->GetBufferInfo(static_cast<audio::BufferId>(made->buffer));
        EXPECT_EQ(i.bits, c.bits);
        EXPECT_EQ(i.frequency, c.frequency);
        EXPECT_EQ(i.channels, c.outChannels);
    }
    // Each sound made from the buffer counts as one use: the first plus the three cases.
    EXPECT_EQ(GetIBuffer(b)->useCount, 4);
    EXPECT_EQ(Audio_FreeBufferSound(id), 1);
    // Freeing the same id again returns 0 and must leave the use count alone; it stays at 3.
    EXPECT_EQ(Audio_FreeBufferSound(id), 0);
    EXPECT_EQ(GetIBuffer(b)->useCount, 3);
    // A new sound takes the slot that was freed, so an old id can come to name a different sound.
    EXPECT_EQ(Audio_CreateBufferSound(b, kU8, 8000, 0, 0, kMono), id) << "the freed slot";
}

TEST_F(BufferSoundTest, TheDataRangeLiesInsideTheUsedBytes) {
    // The buffer has 1000 bytes but 800 used, and the range is checked against the used bytes.
    // Length 0 asks for everything from the offset on.
    const int32_t b = ByteBuffer(1000, 800);
    struct Case {
        int32_t offset, length;
        int32_t size; // -1: refused
    };
    // The cases stand on both sides of the limit: 200 + 600 = 800 fits, 200 + 601 = 801 does not.
    // In the last case the sum is 2147483648, one more than an int32_t can hold, so a check that
    // wrapped would let it through.
    const Case cases[] = {
        {100, 0, 700},    // the rest of the used data
        {-50, 0, 800},    // a negative offset counts from 0
        {200, 600, 600},  // up to the end exactly
        {200, 601, -1},   // one past the used bytes
        {900, 0, -1},     // past the used bytes
        {100, -40, -1},   // a negative length names no data
        {1, 2147483647, -1},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps one refusal's message from satisfying the next
        // case's check.
        CaptureOutput out;
        const int32_t s = Audio_CreateBufferSound(b, kU8, 8000, c.offset, c.length, kMono);
        if (c.size < 0) {
            EXPECT_EQ(s, -1) << c.offset << " " << c.length;
            EXPECT_NE(out.Text().find("audio_create_buffer_sound: not enough data in buffer to "
                                      "create sound with offset"),
                      std::string::npos);
            continue;
        }
        AudioResource* r = Audio_GetResource(s);
        ASSERT_NE(r, nullptr) << c.offset;
        EXPECT_EQ(Audio_Device()->GetBufferInfo(static_cast<audio::BufferId>(r->buffer)).size, c.size);
    }
}

TEST_F(BufferSoundTest, FormatAndChannelErrorsAreRunTimeErrorsTheRestPrint) {
    const int32_t b = ByteBuffer(100);
    const int32_t empty = ByteBuffer(100, 0);
    struct Case {
        int32_t buffer, type, channels;
        const char* message;
    };
    // The last message is compared up to the buffer id, which depends on the buffers created
    // before it.
    const Case cases[] = {
        {b, 2, kMono, "\naudio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)"},
        {b, kU8, 3, "\naudio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d"},
        {777, kU8, kMono, "audio_create_buffer_sound: Invalid buffer id: 777\n"},
        {empty, kU8, kMono, "audio_create_buffer_sound: not queueing data, buffer " },
    };
    for (const Case& c : cases) {
        std::string text;
        int32_t made = 0;
        {
            CaptureOutput out;
            made = Audio_CreateBufferSound(c.buffer, c.type, 8000, 0, 0, c.channels);
            // The text is copied out before the capture goes out of scope, so the checks run after
            // capturing has ended.
            text = out.Text();
        }
        EXPECT_EQ(made, -1) << c.message;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    std::string text;
    int32_t results[3];
    {
        CaptureOutput out;
        results[0] = Audio_CreatePlayQueue(kU8, 8000, 5);
        results[1] = Audio_CreatePlayQueue(3, 8000, kMono);
        // No queue exists here, since both creations above were refused, so the first queue id
        // plus 3 names nothing.
        results[2] = Audio_QueueSound(kAudioQueueBase + 3, b, 0, 0);
        text = out.Text();
    }
    for (int32_t r : results) EXPECT_EQ(r, -1);
    EXPECT_NE(text.find("audio_create_play_queue: channels should be"), std::string::npos) << text;
    EXPECT_NE(text.find("audio_create_play_queue: unsupported format"), std::string::npos);
    EXPECT_NE(text.find("audio_queue_buffer_sound : Invalid queue id: 200003\n"), std::string::npos);
}

TEST_F(BufferSoundTest, QueuedChunksPlayInOrderAndEachReportsWhenItHasPlayed) {
    FakeAsync async;
    // At 2 bytes a mono 16-bit frame these are 1000 and 2000 frames, the amounts by which the
    // clock is advanced below.
    const int32_t a = ByteBuffer(2000), b = ByteBuffer(4000);
    CaptureOutput out;
    const int32_t queue = Audio_CreatePlayQueue(kS16, 500, kMono);
    ASSERT_EQ(queue, kAudioQueueBase);
    EXPECT_NE(out.Text().find("create queue 200000\n"), std::string::npos);
    // Queues have the same lower limit as buffer sounds: 500 becomes 1000.
    EXPECT_EQ(Audio_GetResource(queue)->sampleRate, 1000);
    const int32_t voice = Audio_QueueSound(queue, a, 0, 0);
    ASSERT_GE(voice, kAudioVoiceBase);
    EXPECT_EQ(Audio_QueueSound(queue, b, 0, 0), voice) << "the same voice takes every chunk";
    EXPECT_EQ(GetIBuffer(a)->useCount, 1);
    // Queueing already made a voice, but playing the queue returns a new, higher id.
    const int32_t played = Audio_PlaySimpleSound(queue, 0, 0);
    ASSERT_GT(played, voice);
    EXPECT_EQ(Audio_PlaySimpleSound(queue, 0, 0), -1) << "a queue that plays already";

    // With the clock standing still no chunk has finished, so a tick alone must not report one.
    Audio_Tick();
    Async_ProcessEvents();
    EXPECT_TRUE(async.events.empty());
    // The order matters: the clock moves the device, the tick notices the finished chunk, and
    // processing delivers its event.
    audio::AdvanceNullDevice(Audio_Device(), 1000); // chunk a: 1000 frames
    Audio_Tick();
    Async_ProcessEvents();
    ASSERT_EQ(async.events.size(), 1u);
    audio::AdvanceNullDevice(Audio_Device(), 2000);
    Audio_Tick();
    Async_ProcessEvents();
    ASSERT_EQ(async.events.size(), 2u);
    const int32_t order[] = {a, b};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(async.events[i].kind, 74);
        EXPECT_EQ(async.events[i].map["queue_id"], "200000");
        EXPECT_EQ(async.events[i].map["buffer_id"], std::to_string(order[i]));
        EXPECT_EQ(async.events[i].map["queue_shutdown"], "0");
    }
    EXPECT_EQ(GetIBuffer(a)->useCount, 0) << "a played chunk is freed";
    // Chunk a was the first buffer sound, so it took the first id of that range; playing it out
    // released the sound as well as the buffer.
    EXPECT_EQ(Audio_GetResource(kAudioBufferSoundBase), nullptr);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 0);
}

TEST_F(BufferSoundTest, FreeingAQueueWithChunksQueuedReportsShutdownForEach) {
    FakeAsync async;
    const int32_t a = ByteBuffer(400), b = ByteBuffer(400), c = ByteBuffer(400);
    const int32_t queue = Audio_CreatePlayQueue(kU8, 8000, kStereo);
    for (int32_t buffer : {a, b, c}) Audio_QueueSound(queue, buffer, 0, 0);
    Audio_PlaySimpleSound(queue, 0, 0);
    // 400 bytes of 8-bit stereo make 200 frames, so exactly one of the three chunks has finished
    // at the tick.
    audio::AdvanceNullDevice(Audio_Device(), 200); // the first chunk: 200 stereo frames
    Audio_Tick();
    // The queue is freed before events are processed, so the played chunk's event still waits and
    // must come out ahead of the two shutdown events.
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    Async_ProcessEvents();
    ASSERT_EQ(async.events.size(), 3u);
    const char* shutdown[] = {"0", "1", "1"};
    const int32_t order[] = {a, b, c};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(async.events[i].map["buffer_id"], std::to_string(order[i])) << i;
        EXPECT_EQ(async.events[i].map["queue_shutdown"], shutdown[i]) << i;
    }
    for (int32_t buffer : {a, b, c}) EXPECT_EQ(GetIBuffer(buffer)->useCount, 0);
    EXPECT_EQ(Audio_GetResource(queue), nullptr);
}

// A buffer sound played on its own is not a chunk: its voice ending leaves it alone.
TEST_F(BufferSoundTest, ABufferSoundPlayedAloneOutlivesItsPlay) {
    const int32_t b = ByteBuffer(200);
    const int32_t sound = Audio_CreateBufferSound(b, kU8, 8000, 0, 0, kMono);
    const int32_t voice = Audio_PlaySimpleSound(sound, 0, 0);
    ASSERT_GE(voice, kAudioVoiceBase);
    // The sound has 200 frames, so 500 take the clock well past its end.
    audio::AdvanceNullDevice(Audio_Device(), 500);
    Audio_StopSound(voice);
    // Two ticks give the stop, and any clean-up after it, a frame each before the sound is looked
    // up.
    Audio_Tick();
    Audio_Tick();
    EXPECT_NE(Audio_GetResource(sound), nullptr);
    // The resource must still be playable, not just present in the list.
    EXPECT_GE(Audio_PlaySimpleSound(sound, 0, 0), kAudioVoiceBase);
}

TEST_F(BufferSoundTest, WithoutCaptureDevicesRecordingIsNotAvailable) {
    CaptureOutput out;
    EXPECT_EQ(Audio_StartRecording(0), -1);
    EXPECT_EQ(Audio_GetRecorderCount(), 0);
    EXPECT_EQ(Audio_StartRecording(1), -1);
    EXPECT_EQ(Audio_GetRecorderInfo(0), -1);
    EXPECT_EQ(Audio_GetRecorderInfo(-1), -1);
    EXPECT_EQ(Audio_StopRecording(0), -1);
    // The exact text fixes the order of the lines and shows that counting the recorders prints
    // nothing. Each refusal has its own wording, even between devices 0 and 1.
    EXPECT_EQ(out.Text(), "audio_start_recording: device 0 not available\n"
                          "audio_start_recording: device 1 out of range\n"
                          "audio_get_recorder_info: device 0 no longer attached\n"
                          "audio_get_recorder_info: device -1 not available\n"
                          "audio_stop_recording : recorder 0 is not currently recording\n");
}

TEST_F(BufferSoundTest, ARecorderHandsOverMoreThanATenthOfASecondAtATime) {
    FakeAsync async;
    audio::NullDeviceAddCaptureDevice(Audio_Device(), "mic");
    {
        CaptureOutput out;
        EXPECT_EQ(Audio_StartRecording(0), -1) << "the list is empty until counted";
        EXPECT_EQ(out.Text(), "audio_start_recording: device 0 not available\n");
    }
    // Counting fills the list of recorders that starting looks in, so it has to come before the
    // start that succeeds.
    ASSERT_EQ(Audio_GetRecorderCount(), 1);
    const int32_t recorder = Audio_StartRecording(0);
    ASSERT_EQ(recorder, 0);
    {
        CaptureOutput out;
        EXPECT_EQ(Audio_StartRecording(0), -1);
        EXPECT_EQ(out.Text(), "audio_start_recording: device 0 already recording\n");
    }
    // 1600 samples are a tenth of a second, which puts the recording rate at 16000 Hz. The values
    // rise by 7 from -3000 to 8193, so a lost or swapped sample would show in the comparison.
    std::vector<int16_t> samples(1600);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 7 - 3000);
    audio::NullDeviceFeedCapture(Audio_Device(), "mic", samples);
    Audio_Tick();
    Async_ProcessEvents();
    EXPECT_TRUE(async.events.empty()) << "exactly a tenth of a second waits";
    // Sample 1601 passes the limit. Both batches must then arrive in one buffer of 1601 * 2 = 3202
    // bytes, with nothing dropped from the part that waited.
    samples.push_back(1234);
    audio::NullDeviceFeedCapture(Audio_Device(), "mic", {1234});
    std::vector<int16_t> seen;
    // The recorded buffer exists just while its event is being handled, so the samples are copied
    // out inside the callback and compared afterwards.
    async.onEvent = [&](int32_t) {
        IBuffer* buffer = GetIBuffer(std::stoi(async.events.back().map["buffer_id"]));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->used, 3202);
        seen.resize(1601);
        std::memcpy(seen.data(), buffer->GetData(), 3202);
    };
    Audio_Tick();
    Async_ProcessEvents();
    ASSERT_EQ(async.events.size(), 1u);
    EXPECT_EQ(async.events[0].kind, 73);
    EXPECT_EQ(async.events[0].map["channel_index"], "0");
    EXPECT_EQ(async.events[0].map["data_len"], "3202");
    EXPECT_TRUE(seen == samples);
    // Looks up the same id as the callback did, now after the event.
    EXPECT_EQ(GetIBuffer(std::stoi(async.events[0].map["buffer_id"])), nullptr)
        << "the buffer goes after the event";

    EXPECT_EQ(Audio_StopRecording(recorder), 0);
    // Stopping twice is refused, and the first stop must leave the device free for the start that
    // follows.
    EXPECT_EQ(Audio_StopRecording(recorder), -1);
    EXPECT_EQ(Audio_StartRecording(0), 0) << "a stopped device can start again";
}

} // namespace
