// The choice of the audio back end.
#include "host/audio/audio.h"

namespace audio {

std::unique_ptr<Device> OpenDevice(std::string* error, Backend backend) {
    if (backend == Backend::Null) return OpenNullDevice();
    std::unique_ptr<Device> device = OpenOpenAlDevice(error);
    if (device == nullptr) device = OpenNullDevice();
    return device;
}

} // namespace audio
