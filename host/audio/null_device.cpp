// The null back end: sources and buffers are records in memory. Plays nothing aloud; time
// passes when AdvanceNullDevice says so and, on the real-time clock, with the steady clock
// too (caught up at every call, before the call acts), and then every playing source
// consumes its queue in order (a consumed buffer counts as processed, a queue that runs
// out stops the source, a looping static buffer wraps). WAV images are read only as far as
// their format and data chunks, for the buffer's description.
#include "host/audio/audio.h"
#include "host/audio/wav_image.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace audio {
namespace {

constexpr int32_t kInvalidName = 0xA001;       // the library's "invalid name"
constexpr int32_t kUnsupportedSubtype = 0x210; // the loader's codes: a WAV image not PCM,
constexpr int32_t kCorruptImage = 0x211;       // and an image that is not whole

// The queue is split at `processed`: entries before it have played out, the entry at it is current
// and `offset` counts into that one. `processed` never exceeds the queue's size.
struct NullSource {
    SourceState state = SourceState::Initial;
    // Indexed by SourceFloat, so the defaults follow that enum's order (gain 1, pitch 1, a
    // practically unlimited maximum distance and so on). A new enumerator needs a larger array
    // here, and likewise for `ints` and SourceInt.
    float floats[6] = {1, 1, 3.4e38f, 1, 1, 0};
    int32_t ints[6] = {};
    std::vector<BufferId> queue;
    size_t processed = 0; // buffers at the front of the queue that have played out
    int64_t offset = 0;   // sample frames into the first unprocessed buffer
    double owed = 0.0;    // real-time clock: the part of a sample frame not yet consumed
    NullSourceStats stats;
};

// For a buffer made from a WAV image, info.size is set while `bytes` stays empty: such a buffer
// takes time to play but has no bytes to record.
struct NullBuffer {
    BufferInfo info;
    std::vector<uint8_t> bytes; // the sample data of BufferData (empty for WAV images)
};

// For 1000 bytes of 16-bit stereo a frame is 2 x 2 = 4 bytes, giving 250 frames. An empty
// description gives 0 instead of dividing by zero, and Consume treats such a buffer as over at
// once.
int64_t FramesOf(const BufferInfo& info) {
    const int64_t frame = static_cast<int64_t>(info.channels) * (info.bits / 8);
    return frame > 0 ? info.size / frame : 0;
}

// A capture device's ring: samples fed by a test wait until read (lock of the device).
struct NullCaptureRing {
    std::vector<int16_t> waiting;
    bool recording = false;
    bool open = false;
};

// Works directly on a ring owned by the device, under the device's own mutex, so the device must
// outlive it.
class NullCapture final : public CaptureDevice {
  public:
    NullCapture(std::mutex* mutex, NullCaptureRing* ring) : m_mutex(mutex), m_ring(ring) {}
    ~NullCapture() override {
        std::lock_guard<std::mutex> lock(*m_mutex);
        // Clearing `open` lets OpenCapture hand out this name again, and dropping the leftover
        // samples makes the next opening start with an empty ring.
        m_ring->open = m_ring->recording = false;
        m_ring->waiting.clear();
    }
    void Start() override {
        std::lock_guard<std::mutex> lock(*m_mutex);
        m_ring->recording = true;
    }
    void Stop() override {
        std::lock_guard<std::mutex> lock(*m_mutex);
        // Samples already waiting stay readable after a stop; only further feeding is ignored.
        m_ring->recording = false;
    }
    int32_t Available() override {
        std::lock_guard<std::mutex> lock(*m_mutex);
        return static_cast<int32_t>(m_ring->waiting.size());
    }
    void Read(void* out, int32_t frames) override {
        std::lock_guard<std::mutex> lock(*m_mutex);
        // A negative count becomes 0 and a count beyond what waits is cut down, so asking for 10
        // with 4 waiting writes 4 samples (8 bytes) and leaves the rest of `out` untouched.
        const size_t n = std::min(static_cast<size_t>(frames > 0 ? frames : 0), m_ring->waiting.size());
        std::memcpy(out, m_ring->waiting.data(), n * 2);
        m_ring->waiting.erase(m_ring->waiting.begin(), m_ring->waiting.begin() + static_cast<std::ptrdiff_t>(n));
    }

  private:
    std::mutex* m_mutex;
    NullCaptureRing* m_ring;
};

// All mutable state sits behind one mutex that Enter takes. The mutex is not recursive, so a
// public method that has entered must not call another that enters; shared work goes into the
// private helpers, which expect the lock to be held. Sources refer to buffers by name, never by
// pointer, and each use looks the name up again.
class NullDevice final : public Device {
  public:
    explicit NullDevice(NullClock clock) : m_clock(clock) {}
    const char* Name() const override { return "null"; }
    void Close() override {}

    int32_t TakeError() override {
        const auto lock = Enter();
        return Take(m_error);
    }
    int32_t TakeUtilityError() override {
        const auto lock = Enter();
        return Take(m_utilityError);
    }
    // Reads no device state and so takes no lock. Every code other than 0 and the unsupported one
    // gets the corrupt-data text.
    const char* UtilityErrorText(int32_t code) override {
        if (code == 0) return "No ALUT error found";
        if (code == kUnsupportedSubtype)
            return "Unsupported mode within an otherwise usable file type";
        return "The sound data was corrupt or truncated";
    }

    bool GenSources(int32_t n, SourceId* out) override {
        const auto lock = Enter();
        for (int32_t i = 0; i < n; ++i) {
            out[i] = m_next++;
            // Sources and buffers draw names from the same counter, so a source and a buffer do
            // not share a number.
            m_sources[out[i]] = NullSource{};
        }
        return true;
    }
    void DeleteSources(int32_t n, const SourceId* ids) override {
        const auto lock = Enter();
        for (int32_t i = 0; i < n; ++i) m_sources.erase(ids[i]);
    }
    // A source that is not paused starts again from the front of its queue.
    void Play(SourceId source) override {
        const auto lock = Enter();
        NullSource* s = Find(source);
        if (s == nullptr) return;
        // A paused source keeps its position and its owed fraction, so it resumes where it left
        // off. From any other state, playing included, it rewinds, and buffers already processed
        // but not unqueued are played again.
        if (s->state != SourceState::Paused) {
            s->processed = 0;
            s->offset = 0;
            s->owed = 0.0;
        }
        s->state = SourceState::Playing;
        ++s->stats.plays;
    }
    // A stopped source has processed its whole queue.
    void Stop(SourceId source) override {
        const auto lock = Enter();
        NullSource* s = Find(source);
        if (s == nullptr) return;
        s->state = SourceState::Stopped;
        // Marking everything processed lets the caller unqueue the whole queue after a stop: with
        // three buffers queued and one played, BuffersProcessed goes from 1 to 3.
        s->processed = s->queue.size();
        s->offset = 0;
    }
    void Pause(SourceId source) override {
        const auto lock = Enter();
        // Only a playing source can be paused, so pausing an initial or stopped one changes
        // neither its state nor the count.
        if (NullSource* s = Find(source); s != nullptr && s->state == SourceState::Playing) {
            s->state = SourceState::Paused;
            ++s->stats.pauses;
        }
    }
    SourceState State(SourceId source) override {
        const auto lock = Enter();
        NullSource* s = Find(source);
        return s != nullptr ? s->state : SourceState::Initial;
    }
    void SetFloat(SourceId source, SourceFloat what, float value) override {
        const auto lock = Enter();
        // Among these values only Pitch influences playback here, through CatchUp; gain and the
        // distance settings are merely stored for GetFloat.
        if (NullSource* s = Find(source)) s->floats[static_cast<int>(what)] = value;
    }
    float GetFloat(SourceId source, SourceFloat what) override {
        const auto lock = Enter();
        NullSource* s = Find(source);
        return s != nullptr ? s->floats[static_cast<int>(what)] : 0.0f;
    }
    void SetInt(SourceId source, SourceInt what, int32_t value) override {
        const auto lock = Enter();
        NullSource* s = Find(source);
        if (s == nullptr) return;
        if (what == SourceInt::Buffer) {
            // Attaching replaces whatever was queued and resets the position, so both a static
            // buffer and a detach (0) begin from a clean queue. The play state is left as it is.
            s->queue.clear();
            s->processed = 0;
            s->offset = 0;
            if (value != 0) {
                s->queue.push_back(static_cast<BufferId>(value));
                ++s->stats.buffersQueued;
            }
        }
        // The stored Buffer value is also what tells Consume that the single queue entry is a
        // static buffer, which may loop, and not a streamed one.
        s->ints[static_cast<int>(what)] = value;
    }
    int32_t GetInt(SourceId source, SourceInt what) override {
        const auto lock = Enter();
        NullSource* s = Find(source);
        if (s == nullptr) return 0;
        // These three are worked out from the queue at the time of the call, so they do not come
        // from the `ints` array.
        if (what == SourceInt::BuffersQueued) return static_cast<int32_t>(s->queue.size());
        if (what == SourceInt::BuffersProcessed) return static_cast<int32_t>(s->processed);
        if (what == SourceInt::SampleOffset) return static_cast<int32_t>(SampleOffset(*s));
        return s->ints[static_cast<int>(what)];
    }
    void SetVector(SourceId source, SourceVector what, float x, float y, float z) override {
        const auto lock = Enter();
        NullSource* s = Find(source);
        if (s == nullptr) return;
        // The vectors live in the stats record, which is how NullDeviceSourceStats can report
        // them.
        float* v = what == SourceVector::Position ? s->stats.position : s->stats.velocity;
        v[0] = x, v[1] = y, v[2] = z;
    }
    void QueueBuffers(SourceId source, int32_t n, const BufferId* buffers) override {
        const auto lock = Enter();
        if (NullSource* s = Find(source)) {
            // Names are not checked here. One that matches no buffer when its turn comes counts as
            // zero frames long and is passed over.
            s->queue.insert(s->queue.end(), buffers, buffers + n);
            s->stats.buffersQueued += n;
        }
    }
    int32_t UnqueueBuffers(SourceId source, int32_t n, BufferId* out) override {
        const auto lock = Enter();
        NullSource* s = Find(source);
        if (s == nullptr || n <= 0) return 0;
        // Only played-out buffers can leave: with 2 processed, a request for 5 writes 2 names and
        // returns 2. Lowering `processed` by the same number keeps it pointing at the current
        // buffer, so `offset` stays valid.
        const size_t taken = std::min(static_cast<size_t>(n), s->processed);
        std::copy(s->queue.begin(), s->queue.begin() + static_cast<std::ptrdiff_t>(taken), out);
        s->queue.erase(s->queue.begin(), s->queue.begin() + static_cast<std::ptrdiff_t>(taken));
        s->processed -= taken;
        return static_cast<int32_t>(taken);
    }

    BufferId BufferFromFileImage(const void* bytes, int32_t size) override {
        WavImage image;
        const auto lock = Enter();
        // Two refusals are told apart: an image whose chunks cannot be walked is corrupt, while a
        // readable one that is not PCM (format tag 1) or has a zero field is unsupported.
        if (!ReadWavImage(bytes, size, &image)) {
            m_utilityError = kCorruptImage;
            return 0;
        }
        const BufferInfo& info = image.info;
        if (image.formatTag != 1 || info.channels <= 0 || info.bits <= 0 || info.frequency <= 0) {
            m_utilityError = kUnsupportedSubtype;
            return 0;
        }
        BufferId id = m_next++;
        // Only the description is kept; the sample bytes are not copied from the image.
        m_buffers[id] = NullBuffer{info, {}};
        return id;
    }
    bool GenBuffers(int32_t n, BufferId* out) override {
        const auto lock = Enter();
        for (int32_t i = 0; i < n; ++i) {
            out[i] = m_next++;
            m_buffers[out[i]] = NullBuffer{};
        }
        return true;
    }
    void DeleteBuffers(int32_t n, const BufferId* buffers) override {
        const auto lock = Enter();
        for (int32_t i = 0; i < n; ++i) m_buffers.erase(buffers[i]);
    }
    bool IsBuffer(BufferId buffer) override {
        const auto lock = Enter();
        return m_buffers.count(buffer) != 0;
    }
    void BufferData(BufferId buffer, int32_t channels, int32_t bits, const void* data,
                    int32_t size, int32_t frequency) override {
        const auto lock = Enter();
        auto it = m_buffers.find(buffer);
        if (it == m_buffers.end()) {
            m_error = kInvalidName;
            return;
        }
        // The new description takes effect at once for sources that already queue this buffer.
        // `size` decides how long it plays even when `data` is null; the bytes serve only the
        // record of what was played.
        it->second.info = BufferInfo{size, bits, channels, frequency};
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (bytes != nullptr && size > 0) it->second.bytes.assign(bytes, bytes + size);
        else it->second.bytes.clear();
    }
    BufferInfo GetBufferInfo(BufferId buffer) override {
        const auto lock = Enter();
        auto it = m_buffers.find(buffer);
        if (it != m_buffers.end()) return it->second.info;
        // Besides the pending error, the caller gets an all-zero description.
        m_error = kInvalidName;
        return BufferInfo{};
    }

    void SetListenerVector(ListenerVector what, float x, float y, float z) override {
        const auto lock = Enter();
        float* v = what == ListenerVector::Position ? m_listener.position : m_listener.velocity;
        v[0] = x, v[1] = y, v[2] = z;
    }
    void SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY,
                                float upZ) override {
        const auto lock = Enter();
        const float o[6] = {atX, atY, atZ, upX, upY, upZ};
        std::copy(o, o + 6, m_listener.orientation);
    }
    void SetListenerGain(float gain) override {
        const auto lock = Enter();
        m_listener.gain = gain;
    }
    void SetDistanceModel(DistanceModel model) override {
        const auto lock = Enter();
        m_listener.model = model;
    }
    std::vector<std::string> CaptureDeviceNames() override {
        const auto lock = Enter();
        std::vector<std::string> names;
        for (const auto& entry : m_captures) names.push_back(entry.first);
        return names;
    }
    std::unique_ptr<CaptureDevice> OpenCapture(const std::string& name, int32_t, int32_t) override {
        const auto lock = Enter();
        auto it = m_captures.find(name);
        // A name can be open only once at a time; it becomes free when its NullCapture is
        // destroyed. The requested rate and ring size play no part.
        if (it == m_captures.end() || it->second.open) return nullptr;
        it->second.open = true;
        // The pointer to the ring stays valid because std::map does not move its elements on
        // insertion and no entry is ever erased from m_captures.
        return std::make_unique<NullCapture>(&m_mutex, &it->second);
    }
    void AddCapture(const std::string& name) {
        const auto lock = Enter();
        // Indexing creates an idle ring for a new name and leaves an existing one, with its
        // waiting samples, as it was.
        m_captures[name];
    }
    void FeedCapture(const std::string& name, const std::vector<int16_t>& samples) {
        const auto lock = Enter();
        auto it = m_captures.find(name);
        // Samples fed before Start or after Stop are dropped, not saved up for later.
        if (it != m_captures.end() && it->second.recording)
            it->second.waiting.insert(it->second.waiting.end(), samples.begin(), samples.end());
    }
    NullListener Listener() {
        const auto lock = Enter();
        return m_listener;
    }

    // Lets `frames` sample frames pass on every playing source.
    void Advance(int64_t frames) {
        // On the real-time clock the elapsed time is consumed first and `frames` comes on top. The
        // count applies to every playing source alike, whatever its frequency or pitch.
        const auto lock = Enter();
        for (auto& [id, s] : m_sources)
            if (s.state == SourceState::Playing) Consume(s, frames);
    }
    bool Stats(SourceId source, NullSourceStats* out) {
        const auto lock = Enter();
        // Looks the name up directly and not through Find, so that an inspection with an unknown
        // name returns false without leaving an error pending.
        auto it = m_sources.find(source);
        if (it == m_sources.end()) return false;
        *out = it->second.stats;
        return true;
    }
    std::vector<SourceId> Sources() {
        const auto lock = Enter();
        std::vector<SourceId> ids;
        // The map is ordered by name and names are handed out in rising order, which gives the
        // order of creation.
        for (const auto& entry : m_sources) ids.push_back(entry.first);
        return ids;
    }
    void KeepPlayed(bool keep) {
        const auto lock = Enter();
        // Affects only what is consumed from now on; bytes already recorded stay in the stats.
        m_keepPlayed = keep;
    }

  private:
    // Takes the device's lock; on the real-time clock, the time since the last call first
    // passes on every playing source.
    std::unique_lock<std::mutex> Enter() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_clock == NullClock::RealTime) CatchUp();
        return lock;
    }
    // Lets the steady clock's time since the last catch-up pass (lock held): each playing
    // source consumes the frames its current buffer's frequency x its pitch makes of it.
    void CatchUp() {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - m_caughtUp).count();
        // Moved forward even when nothing is playing, so that a source started later is not
        // charged for the time before its Play.
        m_caughtUp = now;
        for (auto& [id, s] : m_sources) {
            // A source with no unprocessed buffer has no frequency to convert time with, so it is
            // left alone.
            if (s.state != SourceState::Playing || s.processed >= s.queue.size()) continue;
            auto it = m_buffers.find(s.queue[s.processed]);
            const double rate = it != m_buffers.end() ? it->second.info.frequency : 0;
            // A negative pitch counts as 0: the source stands still instead of running backwards.
            const double pitch = std::max(s.floats[static_cast<int>(SourceFloat::Pitch)], 0.0f);
            // The fraction is carried over because calls may come far closer together than whole
            // frames. At 44100 Hz and pitch 1, 0.5 ms makes 22.05 frames: 22 are consumed and 0.05
            // stays owed. Dropping it each time would make sounds run slow.
            s.owed += seconds * rate * pitch;
            const auto frames = static_cast<int64_t>(s.owed);
            s.owed -= static_cast<double>(frames);
            if (frames > 0) Consume(s, frames);
        }
    }
    // Plays up to `frames` frames of a source's queue (lock held).
    void Consume(NullSource& s, int64_t frames) {
        // Looping applies only to a single buffer attached through SetInt; a streamed queue plays
        // through once even with Looping set.
        const bool loopStatic = s.ints[static_cast<int>(SourceInt::Looping)] != 0 &&
                                s.queue.size() == 1 &&
                                s.ints[static_cast<int>(SourceInt::Buffer)] != 0;
        while (frames > 0 && s.processed < s.queue.size()) {
            auto it = m_buffers.find(s.queue[s.processed]);
            const int64_t total = it != m_buffers.end() ? FramesOf(it->second.info) : 0;
            // Can be zero or negative when the buffer was deleted or refilled with less data
            // during play. The test below then skips the copying, and the buffer counts as
            // finished.
            const int64_t take = std::min(frames, total - s.offset);
            if (take > 0 && it != m_buffers.end()) {
                s.stats.framesPlayed += take;
                const std::vector<uint8_t>& bytes = it->second.bytes;
                const int64_t frameBytes = total > 0 ? it->second.info.size / total : 0;
                // Turns frames into byte positions: with 4-byte frames, offset 40 and take 60
                // cover bytes 160 to 400.
                const int64_t from = s.offset * frameBytes, to = from + take * frameBytes;
                // The size check also keeps out buffers made from WAV images, whose frames are
                // counted but which have no bytes to copy.
                if (m_keepPlayed && to <= static_cast<int64_t>(bytes.size()))
                    s.stats.played.insert(s.stats.played.end(), bytes.begin() + from,
                                          bytes.begin() + to);
                frames -= take;
                s.offset += take;
            }
            // Still inside the buffer means that `frames` is used up, so the loop condition ends
            // the loop here.
            if (s.offset < total) continue;
            s.offset = 0;
            if (loopStatic) {
                // A looping buffer without frames would never use up `frames`, so without this
                // break the loop would not end.
                if (total == 0) break;
                continue;
            }
            ++s.processed;
        }
        // The source stops as soon as its last frame is consumed, even with no frames left over.
        // `processed` stays at the queue's size, so all buffers can still be unqueued.
        if (s.processed >= s.queue.size()) {
            s.state = SourceState::Stopped;
            s.offset = 0;
        }
    }
    // Frames from the front of the queue, processed buffers included (lock held).
    int64_t SampleOffset(const NullSource& s) {
        if (s.state != SourceState::Playing && s.state != SourceState::Paused) return 0;
        int64_t frames = s.offset;
        for (size_t i = 0; i < s.processed && i < s.queue.size(); ++i) {
            auto it = m_buffers.find(s.queue[i]);
            if (it != m_buffers.end()) frames += FramesOf(it->second.info);
        }
        return frames;
    }
    static int32_t Take(int32_t& error) {
        int32_t e = error;
        error = 0;
        return e;
    }
    // The source of a name; an unknown name leaves the "invalid name" error (lock held).
    NullSource* Find(SourceId source) {
        auto it = m_sources.find(source);
        if (it != m_sources.end()) return &it->second;
        m_error = kInvalidName;
        return nullptr;
    }

    const NullClock m_clock;
    std::chrono::steady_clock::time_point m_caughtUp = std::chrono::steady_clock::now();
    // Also locked by the NullCapture objects, which hold a pointer to it.
    std::mutex m_mutex;
    std::map<SourceId, NullSource> m_sources;
    // Deleting a buffer does not remove its name from source queues; there it then counts as
    // having no frames.
    std::map<BufferId, NullBuffer> m_buffers;
    NullListener m_listener;
    std::map<std::string, NullCaptureRing> m_captures; // by name, in name order
    bool m_keepPlayed = false;
    // Starts at 1 because 0 stands for no buffer.
    uint32_t m_next = 1;
    // Holds one code at a time: a later error replaces one not yet read.
    int32_t m_error = 0;
    int32_t m_utilityError = 0;
};

} // namespace

std::unique_ptr<Device> OpenNullDevice(NullClock clock) {
    return std::make_unique<NullDevice>(clock);
}

bool AdvanceNullDevice(Device* device, int64_t frames) {
    // The cast gives null for another back end and for a null `device` alike, so both end in
    // false. The functions below rely on the same test.
    auto* null = dynamic_cast<NullDevice*>(device);
    if (null == nullptr) return false;
    null->Advance(frames);
    return true;
}

bool NullDeviceSourceStats(Device* device, SourceId source, NullSourceStats* out) {
    auto* null = dynamic_cast<NullDevice*>(device);
    // When the device or the source does not match, *out is left unchanged.
    return null != nullptr && null->Stats(source, out);
}

void NullDeviceKeepPlayed(Device* device, bool keep) {
    if (auto* null = dynamic_cast<NullDevice*>(device)) null->KeepPlayed(keep);
}

bool NullDeviceListener(Device* device, NullListener* out) {
    auto* null = dynamic_cast<NullDevice*>(device);
    if (null == nullptr) return false;
    *out = null->Listener();
    return true;
}

void NullDeviceAddCaptureDevice(Device* device, const std::string& name) {
    if (auto* null = dynamic_cast<NullDevice*>(device)) null->AddCapture(name);
}

void NullDeviceFeedCapture(Device* device, const std::string& name,
                           const std::vector<int16_t>& samples) {
    if (auto* null = dynamic_cast<NullDevice*>(device)) null->FeedCapture(name, samples);
}

std::vector<SourceId> NullDeviceSources(Device* device) {
    auto* null = dynamic_cast<NullDevice*>(device);
    return null != nullptr ? null->Sources() : std::vector<SourceId>{};
}

} // namespace audio
