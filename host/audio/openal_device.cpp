// The OpenAL back end: the utility library opens the default device and its context, and
// reads WAV images; everything else is plain OpenAL on the current context.
#include "host/audio/audio.h"
#include "host/audio/wav_image.h"

#include <atomic>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <cstring>

namespace audio {
namespace {

ALenum FloatParam(SourceFloat what) {
    switch (what) {
    case SourceFloat::Gain: return AL_GAIN;
    case SourceFloat::Pitch: return AL_PITCH;
    case SourceFloat::MaxDistance: return AL_MAX_DISTANCE;
    case SourceFloat::ReferenceDistance: return AL_REFERENCE_DISTANCE;
    case SourceFloat::RolloffFactor: return AL_ROLLOFF_FACTOR;
    case SourceFloat::SecOffset: return AL_SEC_OFFSET;
    }
    return AL_NONE;
}

ALenum IntParam(SourceInt what) {
    switch (what) {
    case SourceInt::Looping: return AL_LOOPING;
    case SourceInt::Relative: return AL_SOURCE_RELATIVE;
    case SourceInt::Buffer: return AL_BUFFER;
    case SourceInt::BuffersQueued: return AL_BUFFERS_QUEUED;
    case SourceInt::BuffersProcessed: return AL_BUFFERS_PROCESSED;
    case SourceInt::SampleOffset: return AL_SAMPLE_OFFSET;
    }
    return AL_NONE;
}

// Two channels select stereo and any other count mono; 8 bits select the 8-bit format and any
// other depth the 16-bit one. So (2, 16) gives AL_FORMAT_STEREO16 and (1, 8) gives
// AL_FORMAT_MONO8.
ALenum Format(int32_t channels, int32_t bits) {
    if (channels == 2) return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
}

// Owns the capture device handed over by OpenCapture and closes it on destruction. It is separate
// from the playback device, so OpenAlDevice::Close does not touch it.
class OpenAlCapture final : public CaptureDevice {
  public:
    explicit OpenAlCapture(ALCdevice* device) : m_device(device) {}
    ~OpenAlCapture() override { alcCaptureCloseDevice(m_device); }
    void Start() override { alcCaptureStart(m_device); }
    void Stop() override { alcCaptureStop(m_device); }
    int32_t Available() override {
        ALCint n = 0;
        alcGetIntegerv(m_device, ALC_CAPTURE_SAMPLES, 1, &n);
        return n;
    }
    // OpenCapture fixes the format at 16-bit mono, so a frame is 2 bytes and 480 frames need 960
    // bytes in out. OpenAL refuses a request for more frames than are waiting, so ask Available
    // first.
    void Read(void* out, int32_t frames) override { alcCaptureSamples(m_device, out, frames); }

  private:
    ALCdevice* m_device;
};

// Errors leave by two paths. A failed call such as Play or SetFloat leaves its error pending in
// OpenAL for TakeError, while GenSources and GenBuffers read it at once to judge their result and
// keep it in m_held. Errors of the utility library come out through TakeUtilityError.
class OpenAlDevice final : public Device {
  public:
    ~OpenAlDevice() override { Close(); }

    const char* Name() const override { return "OpenAL"; }
    void Close() override {
        // The destructor calls Close again after an explicit Close; the flag lets alutExit run
        // once for the one alutInit.
        if (!m_open) return;
        m_open = false;
        // The utility library refuses to close while an error is pending, and would then
        // refuse every later open as well.
        alGetError();
        alutExit();
    }

    int32_t TakeError() override {
        // The exchange takes and clears the held code in one step, so two threads cannot both
        // receive it. When a code was held, alGetError is not called, and an error pending in
        // OpenAL waits for the next TakeError.
        const ALenum held = m_held.exchange(AL_NO_ERROR);
        ALenum error = held != AL_NO_ERROR ? held : alGetError();
        return error;
    }
    int32_t TakeUtilityError() override {
        // Reading the library's error also clears it, so one call empties both places; a refused
        // file image takes precedence over the library's own code.
        const int32_t error = alutGetError();
        const int32_t held = m_utilityHeld;
        m_utilityHeld = ALUT_ERROR_NO_ERROR;
        return held != ALUT_ERROR_NO_ERROR ? held : error;
    }
    const char* UtilityErrorText(int32_t code) override { return alutGetErrorString(code); }

    bool GenSources(int32_t n, SourceId* out) override {
        alGenSources(n, out);
        ALenum error = alGetError();
        if (error == AL_NO_ERROR) return true;
        m_held = error; // handed back by the next TakeError
        return false;
    }
    void DeleteSources(int32_t n, const SourceId* ids) override { alDeleteSources(n, ids); }
    void Play(SourceId source) override { alSourcePlay(source); }
    void Stop(SourceId source) override { alSourceStop(source); }
    void Pause(SourceId source) override { alSourcePause(source); }
    SourceState State(SourceId source) override {
        // A failed query leaves this preset value, so an invalid source reads as Initial.
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        switch (state) {
        case AL_PLAYING: return SourceState::Playing;
        case AL_PAUSED: return SourceState::Paused;
        case AL_STOPPED: return SourceState::Stopped;
        default: return SourceState::Initial;
        }
    }
    void SetFloat(SourceId source, SourceFloat what, float value) override {
        alSourcef(source, FloatParam(what), value);
    }
    float GetFloat(SourceId source, SourceFloat what) override {
        ALfloat value = 0;
        alGetSourcef(source, FloatParam(what), &value);
        return value;
    }
    void SetInt(SourceId source, SourceInt what, int32_t value) override {
        alSourcei(source, IntParam(what), value);
    }
    int32_t GetInt(SourceId source, SourceInt what) override {
        ALint value = 0;
        alGetSourcei(source, IntParam(what), &value);
        return value;
    }
    void SetVector(SourceId source, SourceVector what, float x, float y, float z) override {
        alSource3f(source, what == SourceVector::Position ? AL_POSITION : AL_VELOCITY, x, y, z);
    }
    void QueueBuffers(SourceId source, int32_t n, const BufferId* buffers) override {
        alSourceQueueBuffers(source, n, buffers);
    }
    int32_t UnqueueBuffers(SourceId source, int32_t n, BufferId* out) override {
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        // OpenAL refuses to unqueue more buffers than have been processed, so the smaller count is
        // used: 3 processed with room for 2 takes 2 and leaves 1 for a later call. Entries of out
        // past the returned count are not written.
        if (processed > n) processed = n;
        if (processed <= 0) return 0;
        alSourceUnqueueBuffers(source, processed, out);
        return processed;
    }

    BufferId BufferFromFileImage(const void* bytes, int32_t size) override {
        // The utility library's reader takes the sizes in the image on trust and reads past
        // the end of a truncated one.
        WavImage image;
        if (!ReadWavImage(bytes, size, &image)) {
            // The refusal is stored as if the library had reported it, and 0 is also what the
            // library returns on failure, so a caller handles both the same way.
            m_utilityHeld = ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA;
            return 0;
        }
        return alutCreateBufferFromFileImage(bytes, size);
    }
    bool GenBuffers(int32_t n, BufferId* out) override {
        alGenBuffers(n, out);
        ALenum error = alGetError();
        if (error == AL_NO_ERROR) return true;
        m_held = error;
        return false;
    }
    // OpenAL refuses to delete a buffer that is still attached to a source, so unqueue or detach
    // it first.
    void DeleteBuffers(int32_t n, const BufferId* buffers) override { alDeleteBuffers(n, buffers); }
    // OpenAL counts 0 as a valid name, the null buffer, so it has to be ruled out here.
    bool IsBuffer(BufferId buffer) override { return buffer != 0 && alIsBuffer(buffer) == AL_TRUE; }
    void BufferData(BufferId buffer, int32_t channels, int32_t bits, const void* data,
                    int32_t size, int32_t frequency) override {
        // The size is in bytes. OpenAL copies the samples, so the caller may free data after the
        // call.
        alBufferData(buffer, Format(channels, bits), data, size, frequency);
    }
    BufferInfo GetBufferInfo(BufferId buffer) override {
        BufferInfo info;
        alGetBufferi(buffer, AL_SIZE, &info.size);
        alGetBufferi(buffer, AL_BITS, &info.bits);
        alGetBufferi(buffer, AL_CHANNELS, &info.channels);
        alGetBufferi(buffer, AL_FREQUENCY, &info.frequency);
        return info;
    }

    void SetListenerVector(ListenerVector what, float x, float y, float z) override {
        alListener3f(what == ListenerVector::Position ? AL_POSITION : AL_VELOCITY, x, y, z);
    }
    void SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY,
                                float upZ) override {
        const ALfloat values[6] = {atX, atY, atZ, upX, upY, upZ};
        alListenerfv(AL_ORIENTATION, values);
    }
    void SetListenerGain(float gain) override { alListenerf(AL_GAIN, gain); }
    void SetDistanceModel(DistanceModel model) override {
        // Indexed by the numeric value of DistanceModel, so the entries must stay in the order of
        // that enumeration, and a new model needs an entry here.
        static const ALenum kModels[] = {
            AL_NONE, AL_INVERSE_DISTANCE, AL_INVERSE_DISTANCE_CLAMPED, AL_LINEAR_DISTANCE,
            AL_LINEAR_DISTANCE_CLAMPED, AL_EXPONENT_DISTANCE, AL_EXPONENT_DISTANCE_CLAMPED};
        alDistanceModel(kModels[static_cast<int>(model)]);
    }

    std::vector<std::string> CaptureDeviceNames() override {
        std::vector<std::string> names;
        // A list of NUL-ended names closed by an empty one.
        const ALCchar* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
        while (list != nullptr && *list != '\0') {
            names.emplace_back(list);
            // Skips the name and its NUL: with the names "Mic" and "Line" the pointer moves 4,
            // then 5, and lands on the empty name that ends the loop.
            list += names.back().size() + 1;
        }
        return names;
    }
    std::unique_ptr<CaptureDevice> OpenCapture(const std::string& name, int32_t rate,
                                               int32_t frames) override {
        ALCdevice* device = alcCaptureOpenDevice(name.c_str(), static_cast<ALCuint>(rate),
                                                 AL_FORMAT_MONO16, frames);
        if (device == nullptr) return nullptr;
        return std::make_unique<OpenAlCapture>(device);
    }

  private:
    bool m_open = true;
    // An error read to judge a call and kept for the caller's next TakeError.
    std::atomic<ALenum> m_held{AL_NO_ERROR}; // the stream threads take errors too
    int32_t m_utilityHeld = ALUT_ERROR_NO_ERROR; // a refused file image, before the library saw it
};

} // namespace

std::unique_ptr<Device> OpenOpenAlDevice(std::string* error) {
    // alutInit makes the context current, which the device's calls rely on, so it has to succeed
    // before the object exists. On success *error is left as it was.
    if (alutInit(nullptr, nullptr) != AL_TRUE) {
        if (error != nullptr) *error = alutGetErrorString(alutGetError());
        return nullptr;
    }
    return std::make_unique<OpenAlDevice>();
}

} // namespace audio
