#include "host/gfx/gfx.h"

namespace gfx {

// The one place that picks a back end: the recording device when asked for, else
// OpenGL in the window when there is one, then OpenGL without a surface.
std::unique_ptr<Device> CreateDevice(const CreateDesc& desc, std::string* error) {
    if (desc.backend == Backend::Recording) return CreateRecordingDevice(desc);
    std::unique_ptr<Device> device = CreateGlDevice(desc, error);
    if (device == nullptr && desc.backend == Backend::Auto && desc.window != nullptr) {
        CreateDesc surfaceless = desc;
        surfaceless.window = nullptr;
        device = CreateGlDevice(surfaceless, error);
    }
    return device;
}

} // namespace gfx
