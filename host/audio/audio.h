// The audio host layer: one output device with pooled sources and sample buffers, as the
// runner's sound code drives it (the system's default output device and one current
// context; sources that play a static buffer or a queue of buffers; a listener; WAV
// images in memory turned into buffers).
//
// Back ends: OpenAL (with its utility library for the device and WAV images) and a null
// back end held in memory that plays nothing aloud: its sources play until they are
// stopped or their queue runs out. On the null back end that tests ask for, time passes
// only when AdvanceNullDevice lets it; on the one OpenDevice falls back to when no device
// can be opened, it also passes with the wall clock, as on a real output device, so that
// sounds end and streams need refilling while the game runs.
//
// Error codes are the library's own numbering (0 none), kept pending until TakeError
// reads them, so callers can print them. All members may be called from any thread (the
// stream threads upload buffers); no call throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

using SourceId = uint32_t;
using BufferId = uint32_t; // 0 is no buffer

enum class SourceState { Initial, Playing, Paused, Stopped };

enum class SourceFloat {
    Gain,              // 0 .. 1 (larger values amplify)
    Pitch,             // playback rate factor
    MaxDistance,       // world units
    ReferenceDistance, // world units
    RolloffFactor,
    SecOffset, // seconds into the buffer or queue
};

enum class SourceInt {
    Looping,          // 0 or 1
    Relative,         // 0 or 1: the position is relative to the listener
    Buffer,           // the static buffer (0 detaches every buffer)
    BuffersQueued,    // read only
    BuffersProcessed, // read only
    SampleOffset,     // samples into the buffer or queue
};

enum class SourceVector { Position, Velocity };
enum class ListenerVector { Position, Velocity };

enum class DistanceModel {
    None,
    Inverse,
    InverseClamped,
    Linear,
    LinearClamped,
    Exponent,
    ExponentClamped,
};

// What a buffer holds: bytes of sample data, bits per sample, channels, samples a second.
struct BufferInfo {
    int32_t size = 0;
    int32_t bits = 0;
    int32_t channels = 0;
    int32_t frequency = 0;
};

// One open capture device recording 16-bit mono samples into its own ring buffer.
class CaptureDevice {
  public:
    virtual ~CaptureDevice() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Sample frames waiting in the ring buffer.
    virtual int32_t Available() = 0;
    // Takes `frames` waiting frames (2 bytes each) into out; frames <= Available().
    virtual void Read(void* out, int32_t frames) = 0;
};

class Device {
  public:
    virtual ~Device() = default;

    virtual const char* Name() const = 0;
    // Closes the device and its context; the device answers nothing afterwards.
    virtual void Close() = 0;

    // The pending error code of the sample library (0 none), cleared by the read.
    virtual int32_t TakeError() = 0;
    // The pending error of the WAV-image loader (0 none), cleared by the read, and its text.
    virtual int32_t TakeUtilityError() = 0;
    virtual const char* UtilityErrorText(int32_t code) = 0;

    // Sources: n new names into out (false, with the error pending, when they cannot be
    // made); deletion of n names.
    virtual bool GenSources(int32_t n, SourceId* out) = 0;
    virtual void DeleteSources(int32_t n, const SourceId* ids) = 0;
    virtual void Play(SourceId source) = 0;
    virtual void Stop(SourceId source) = 0;
    virtual void Pause(SourceId source) = 0;
    virtual SourceState State(SourceId source) = 0;
    virtual void SetFloat(SourceId source, SourceFloat what, float value) = 0;
    virtual float GetFloat(SourceId source, SourceFloat what) = 0;
    virtual void SetInt(SourceId source, SourceInt what, int32_t value) = 0;
    virtual int32_t GetInt(SourceId source, SourceInt what) = 0;
    virtual void SetVector(SourceId source, SourceVector what, float x, float y, float z) = 0;
    // Appends n buffers to the source's queue; takes up to n processed buffers off its
    // front into out and returns how many were taken.
    virtual void QueueBuffers(SourceId source, int32_t n, const BufferId* buffers) = 0;
    virtual int32_t UnqueueBuffers(SourceId source, int32_t n, BufferId* out) = 0;

    // Buffers: a new buffer from a whole WAV file image (0, with the loader's error
    // pending, when the image is refused); plain buffers filled with 8 or 16-bit samples.
    virtual BufferId BufferFromFileImage(const void* bytes, int32_t size) = 0;
    virtual bool GenBuffers(int32_t n, BufferId* out) = 0;
    virtual void DeleteBuffers(int32_t n, const BufferId* buffers) = 0;
    virtual bool IsBuffer(BufferId buffer) = 0;
    virtual void BufferData(BufferId buffer, int32_t channels, int32_t bits, const void* data,
                            int32_t size, int32_t frequency) = 0;
    // The buffer's description; an unknown buffer leaves an error pending.
    virtual BufferInfo GetBufferInfo(BufferId buffer) = 0;

    // The one listener and the distance model.
    virtual void SetListenerVector(ListenerVector what, float x, float y, float z) = 0;
    virtual void SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY,
                                        float upZ) = 0;
    virtual void SetListenerGain(float gain) = 0;
    virtual void SetDistanceModel(DistanceModel model) = 0;

    // Capture: the names of the capture devices present now; a device opened by name for
    // 16-bit mono at `rate` with a ring of `frames` sample frames (null when it cannot be
    // opened). Closing is deleting.
    virtual std::vector<std::string> CaptureDeviceNames() = 0;
    virtual std::unique_ptr<CaptureDevice> OpenCapture(const std::string& name, int32_t rate,
                                                       int32_t frames) = 0;
};

// How time passes on the null back end: only through AdvanceNullDevice (every sample count
// exact), or also in real time (a source consumes its buffers' frequency x its pitch in
// sample frames a second of the steady clock).
enum class NullClock { Manual, RealTime };

enum class Backend { Auto, Null, NullRealTime };

// The OpenAL back end on the default output device; null (with the reason in *error) when
// the device or its context cannot be opened.
std::unique_ptr<Device> OpenOpenAlDevice(std::string* error);
// The null back end.
std::unique_ptr<Device> OpenNullDevice(NullClock clock = NullClock::Manual);
// Auto: OpenAL, falling back to the null back end in real time (the reason OpenAL failed
// in *error). Null: the null back end on the manual clock. NullRealTime: the fallback's
// null back end without trying OpenAL.
std::unique_ptr<Device> OpenDevice(std::string* error, Backend backend = Backend::Auto);

// What a source of the null back end has done since it was made.
struct NullSourceStats {
    int64_t framesPlayed = 0;  // sample frames consumed from its buffers
    int32_t buffersQueued = 0; // buffers ever queued or attached
    int32_t plays = 0;         // Play calls
    int32_t pauses = 0;        // Pause calls that paused it
    std::vector<uint8_t> played; // the bytes consumed, while NullDeviceKeepPlayed is on
    float position[3] = {0, 0, 0}; // the last SetVector values
    float velocity[3] = {0, 0, 0};
};

// The null back end's listener and distance model as last set.
struct NullListener {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float orientation[6] = {0, 0, -1, 0, 1, 0}; // look-at, then up
    float gain = 1.0f;
    DistanceModel model = DistanceModel::InverseClamped;
};

// Null back end only (false, or nothing, for another back end): lets `frames` sample
// frames pass on every playing source (besides the real time on that clock); reads a source's record; keeps (or stops keeping)
// the bytes that sources consume.
bool AdvanceNullDevice(Device* device, int64_t frames);
bool NullDeviceSourceStats(Device* device, SourceId source, NullSourceStats* out);
void NullDeviceKeepPlayed(Device* device, bool keep);
bool NullDeviceListener(Device* device, NullListener* out);
// The null back end's capture devices: none until a test adds one by name; samples fed to
// a name wait in the ring of the device opened on it (when it is recording).
void NullDeviceAddCaptureDevice(Device* device, const std::string& name);
void NullDeviceFeedCapture(Device* device, const std::string& name,
                           const std::vector<int16_t>& samples);
// The null back end's live sources, in the order they were made (empty for another).
std::vector<SourceId> NullDeviceSources(Device* device);

} // namespace audio
