// The graphics device host layer: the calls the runner's graphics code makes of the
// device, with an OpenGL 3.3 core back end (a window context through SDL, or an EGL
// surfaceless context when there is no window) and a recording back end for tests.
//
// Conventions every back end keeps, whatever its library does underneath:
// - Rectangles (viewports, clears, read-backs) are in pixels of the current target with
//   the origin at the top-left corner and y growing downwards.
// - Depth values are 0 (near) to 1 (far).
// - Colours are device words 0xAARRGGBB; pixels read back are bytes blue, green, red,
//   alpha, rows top first, without padding.
// - All drawing, the back buffer included, goes into the device's own targets;
//   Present shows the back buffer in the window (nothing without a window).
// Calls are made on the main thread only. No call throws; failures are results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

// Clear flags, as the runner passes them.
enum : uint32_t {
    kClearTarget = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

enum class Backend {
    Auto,      // OpenGL, in the window when one is given, else surfaceless
    OpenGL,    // OpenGL only; creation fails when no context can be made
    Recording, // no pixels: every call is kept as a line of text
};

enum class DepthFormat {
    D24S8, // 24-bit depth with 8-bit stencil
    D16,   // 16-bit depth, no stencil
};

// What the device can do; filled at creation.
struct Caps {
    int32_t maxRenderTargets = 1;    // simultaneous colour targets, 1..4
    uint32_t multisampleLevels = 0;  // bit n set when n samples (2, 4, 8, 16) are supported
    bool shaders = false;            // programmable vertex and pixel stages are available
    std::string vendor;              // e.g. "Mesa"
    std::string renderer;            // e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
    int32_t maxTextureWidth = 0;     // texels; 0 when unknown
    int32_t maxTextureHeight = 0;
};

// The back buffer the device draws into and presents.
struct BackBufferDesc {
    int32_t width = 0;   // pixels, at least 1
    int32_t height = 0;  // pixels, at least 1
    int32_t multisample = 0; // 0 or 1 for none, else 2, 4, 8 or 16 samples
    DepthFormat depth = DepthFormat::D24S8;
};

// Presentation settings, applied by Present.
struct PresentDesc {
    bool waitForVBlank = false; // true: one frame per vertical blank
};

struct Viewport {
    int32_t x = 0, y = 0;          // top-left corner, pixels
    int32_t width = 0, height = 0; // pixels
    float minZ = 0.0f, maxZ = 1.0f;
};

// ---- Textures, surfaces and render targets ----
//
// Textures hold 32-bit pixels (bytes blue, green, red, alpha) or 16-bit words with four
// bits each of alpha, red, green and blue (alpha in the top bits); row 0 is the image's
// top row and texture coordinates (0, 0) its top-left corner. A surface is what rendering
// targets: level 0 of a texture, a separate colour surface, or a depth-stencil surface;
// the back buffer and its depth-stencil surface are surfaces too. Handles are small
// numbers; 0 is none. Textures and surfaces live until released, across back-buffer resets.

enum class TextureFormat : uint32_t {
    BGRA8,      // 32-bit pixels
    BGRA4,      // 16-bit pixels, four bits a channel
    Compressed, // written as 32-bit pixels, kept compressed by the device (whole levels only)
};

struct TextureDesc {
    int32_t width = 0, height = 0; // texels, 1 .. the caps' maximum
    int32_t levels = 1;            // mip levels, at least 1
    TextureFormat format = TextureFormat::BGRA8;
};

// Sampler stages that SetTexture accepts: 0 .. kTextureStages - 1.
constexpr int32_t kTextureStages = 9;
// Render-target slots: 0 .. kRenderTargetSlots - 1 (the caps say how many work at once).
constexpr int32_t kRenderTargetSlots = 4;

// Parameters of device creation.
struct CreateDesc {
    Backend backend = Backend::Auto;
    void* window = nullptr; // the display layer's native window (SDL_Window*), or null
    BackBufferDesc backBuffer;
    PresentDesc present;
};

class Device {
public:
    virtual ~Device() = default;

    // Name of the back end ("OpenGL", "OpenGL surfaceless", "Recording").
    virtual const char* Name() const = 0;
    virtual const Caps& GetCaps() const = 0;

    // Re-makes the back buffer with a new description (sizes, samples, depth format);
    // its contents are lost. False when the target cannot be made: the old one stays.
    virtual bool ResetBackBuffer(const BackBufferDesc& desc) = 0;
    virtual BackBufferDesc GetBackBuffer() const = 0;
    virtual void SetPresent(const PresentDesc& desc) = 0;

    // Opens and closes a frame; drawing outside a frame is the caller's fault.
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    // Shows the back buffer in the window (after resolving samples); false on failure.
    virtual bool Present() = 0;

    // Sets the drawing area of the current target; clears are limited to it too.
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() const = 0;
    // Clears the current viewport of the current target: colour with `argb`, depth with
    // `z` (0..1), stencil with `stencil`, as chosen by `flags` (kClear*).
    virtual void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;

    // Copies the rectangle (x, y, width, height) of the back buffer into `out`
    // (width * height * 4 bytes, blue-green-red-alpha, rows top first). The rectangle
    // must lie inside the back buffer. False when nothing could be read.
    virtual bool ReadBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height,
                                uint8_t* out) = 0;

    // ---- Textures, surfaces and render targets (see the types above) ----

    // A texture; 0 when it cannot be made.
    virtual uint32_t CreateTexture(const TextureDesc& desc) = 0;
    virtual void ReleaseTexture(uint32_t texture) = 0;
    // Writes the rectangle (x, y, width, height) of mip level `level` from rows `pitch`
    // bytes apart. False when the texture is unknown or the rectangle leaves the level.
    virtual bool WriteTexture(uint32_t texture, int32_t level, int32_t x, int32_t y,
                              int32_t width, int32_t height, const void* pixels,
                              int32_t pitch) = 0;
    // Level 0 of a texture as a surface; it goes with the texture.
    virtual uint32_t TextureSurface(uint32_t texture) = 0;
    // A colour surface of 32-bit pixels, or a depth-stencil surface; `multisample` 0 or 1
    // for none, else 2, 4, 8 or 16 samples. 0 when it cannot be made.
    virtual uint32_t CreateRenderSurface(int32_t width, int32_t height, int32_t multisample) = 0;
    virtual uint32_t CreateDepthSurface(int32_t width, int32_t height, int32_t multisample) = 0;
    virtual void ReleaseSurface(uint32_t surface) = 0;
    virtual uint32_t BackBufferSurface() const = 0;
    virtual uint32_t BackBufferDepth() const = 0;
    // Binds a colour surface to a render-target slot; 0 empties a slot above 0. Binding
    // slot 0 sets the viewport to the whole surface. False (nothing changes) for an
    // unknown surface or slot, or a set of targets the device cannot draw into.
    virtual bool SetRenderTarget(int32_t slot, uint32_t surface) = 0;
    virtual uint32_t GetRenderTarget(int32_t slot) const = 0;
    // Binds a depth-stencil surface (0 for none); false for an unknown one.
    virtual bool SetDepthStencil(uint32_t surface) = 0;
    virtual uint32_t GetDepthStencil() const = 0;
    // Copies a whole colour surface into level 0 of a texture, scaled to fit with linear
    // filtering. False when either is unknown.
    virtual bool CopySurfaceToTexture(uint32_t surface, uint32_t texture) = 0;
    // Reads the rectangle of a colour surface (bytes blue, green, red, alpha, rows top
    // first, no padding). False when nothing could be read.
    virtual bool ReadSurface(uint32_t surface, int32_t x, int32_t y, int32_t width,
                             int32_t height, uint8_t* out) = 0;
    // The texture (0: none) that sampler stage 0 .. kTextureStages - 1 reads.
    virtual void SetTexture(int32_t stage, uint32_t texture) = 0;
    // Residency hints for the device's memory management; they change nothing drawn.
    virtual void PreloadTexture(uint32_t texture) = 0;
    virtual void SetTexturePriority(uint32_t texture, uint32_t priority) = 0;

    // Lines of text, one per call made, for the recording back end; empty otherwise.
    virtual const std::vector<std::string>* Log() const { return nullptr; }
};

// Makes a device as `desc` asks. Backend::Auto tries OpenGL in the window, then (with
// no window) OpenGL without a surface. On failure returns null and writes the reason
// into `error`.
std::unique_ptr<Device> CreateDevice(const CreateDesc& desc, std::string* error);

// The back ends, for CreateDevice and for tests that want one in particular.
std::unique_ptr<Device> CreateGlDevice(const CreateDesc& desc, std::string* error);
std::unique_ptr<Device> CreateRecordingDevice(const CreateDesc& desc);

} // namespace gfx
