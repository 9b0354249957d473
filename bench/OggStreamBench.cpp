// The stream threads' unit of work: one refill of a channel, 64 KiB decoded from a
// compressed (mono, 22050 Hz) Ogg sound in memory, wrapping at its end, and handed to a
// buffer of the null audio device. A thread passes every 16 ms over up to 32 channels, so
// one refill must cost far less than a pass.
#include "Qfpack_Audio.h"

#include "Base/Common.h"
#include "Linux/Linux_CommandLine.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Hardware.h"
#include "Sound/Sound_Main.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_OggChannelFill(benchmark::State& state) {
    Runner_Options.noAudio = false;
    Audio_NewSystem = true;
    Audio_Backend = audio::Backend::Null;
    Sound_StartSystem();
    const std::vector<uint8_t> ogg = qfpack::Audio_ToneOgg(440.0, 20.0);
    if (ogg.empty()) {
        state.SkipWithError("the encoder is not available");
        Sound_EndSystem();
        return;
    }
    AudioResource r;
    r.compressed = true;
    r.oggData = ogg.data();
    r.oggLength = static_cast<int32_t>(ogg.size());
    SOggChannel channel;
    OggLog log;
    channel.Make(0, -1);
    channel.soundBeingRead = &r;
    if (!channel.OpenStream(log)) {
        state.SkipWithError("the stream does not open");
    } else {
        channel.info = ov_info(&channel.file, -1);
        int64_t bytes = 0;
        for (auto _ : state) bytes += channel.Fill(channel.buffers[0], true, log);
        state.SetBytesProcessed(bytes);
        ov_clear(&channel.file);
    }
    channel.Free();
    Sound_EndSystem();
    Audio_NewSystem = false;
    Audio_Backend = audio::Backend::Auto;
}
BENCHMARK(BM_OggChannelFill)->Unit(benchmark::kMicrosecond);

} // namespace
