#include "host/gfx/gfx.h"

namespace gfx {

uint32_t VerticesOf(Primitive type, uint32_t primitives) {
    switch (type) {
    case Primitive::PointList: return primitives;
    case Primitive::LineList: return primitives * 2;
    case Primitive::LineStrip: return primitives + 1;
    case Primitive::TriangleList: return primitives * 3;
    case Primitive::TriangleStrip:
    case Primitive::TriangleFan: return primitives + 2;
    }
    return 0;
}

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
