#include "host/gfx/gfx.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace gfx {
namespace {

// Keeps every call as a line of text and draws nothing. Read-backs fail (there are no
// pixels); everything else succeeds so the runner's state logic can be followed.
class RecordingDevice final : public Device {
public:
    explicit RecordingDevice(const CreateDesc& desc) : m_backBuffer(desc.backBuffer) {
        m_caps.maxRenderTargets = 4;
        m_caps.multisampleLevels = (1u << 2) | (1u << 4) | (1u << 8);
        m_caps.shaders = true;
        m_caps.vendor = "Recording";
        m_caps.renderer = "Recording device";
        m_viewport.width = desc.backBuffer.width;
        m_viewport.height = desc.backBuffer.height;
        Record("Create %d %d %d %d", desc.backBuffer.width, desc.backBuffer.height,
               desc.backBuffer.multisample, desc.backBuffer.depth == DepthFormat::D16 ? 16 : 24);
    }

    const char* Name() const override { return "Recording"; }
    const Caps& GetCaps() const override { return m_caps; }

    bool ResetBackBuffer(const BackBufferDesc& desc) override {
        Record("ResetBackBuffer %d %d %d %d", desc.width, desc.height, desc.multisample,
               desc.depth == DepthFormat::D16 ? 16 : 24);
        if (desc.width < 1 || desc.height < 1) return false;
        m_backBuffer = desc;
        return true;
    }
    BackBufferDesc GetBackBuffer() const override { return m_backBuffer; }
    void SetPresent(const PresentDesc& desc) override {
        Record("SetPresent %d", desc.waitForVBlank ? 1 : 0);
    }

    bool BeginScene() override {
        Record("BeginScene");
        return true;
    }
    void EndScene() override { Record("EndScene"); }
    bool Present() override {
        Record("Present");
        return true;
    }

    void SetViewport(const Viewport& v) override {
        Record("Viewport %d %d %d %d %g %g", v.x, v.y, v.width, v.height, v.minZ, v.maxZ);
        m_viewport = v;
    }
    Viewport GetViewport() const override { return m_viewport; }
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
        Record("Clear %u 0x%08X %g %u", flags, argb, z, stencil);
    }

    bool ReadBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height,
                        uint8_t* out) override {
        Record("ReadBackBuffer %d %d %d %d", x, y, width, height);
        return false;
    }

    const std::vector<std::string>* Log() const override { return &m_log; }

private:
    void Record(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        m_log.emplace_back(line);
    }

    Caps m_caps;
    BackBufferDesc m_backBuffer;
    Viewport m_viewport;
    std::vector<std::string> m_log;
};

} // namespace

std::unique_ptr<Device> CreateRecordingDevice(const CreateDesc& desc) {
    return std::make_unique<RecordingDevice>(desc);
}

} // namespace gfx
