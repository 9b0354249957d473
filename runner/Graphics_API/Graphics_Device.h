// The graphics device: creation with its fall-backs, frames, presenting, clears, device
// resets after window and display changes, reading pixels back, and shutdown.
#pragma once

#include <cstdint>

class TBitmap;

namespace gfx {
class Device;
enum class Backend;
}

// Device state (program-wide).
struct GraphicsDeviceState {
    bool plainInterface = true;    // no desktop window manager: the plain interface
    int32_t backBufferCount = 1;
    int32_t swapEffect = 3;        // 1 discard, 3 copy, 5 flip
    int32_t savedSwapEffect = 3;   // used when alternate sync is off
    uint32_t interval = 0x80000000u; // 0 default (vertical sync), 1 one, 0x80000000 immediate
    bool windowed = true;
    bool depth16 = false;          // the 16-bit depth fall-back is in use
    uint32_t behaviourFlags = 0x42;
    uint32_t multisampleSupport = 0; // bits 2, 4, 8, 16
    int32_t renderTargetCount = 1;
    int32_t multisampleType = 0;
    bool alternateSync = false;
    bool vsync = false;
    bool interpolate = false;
    bool keepAspect = false;
    int32_t deviceWidth = 0, deviceHeight = 0;   // back buffer as presented
    int32_t graphicsWidth = 0, graphicsHeight = 0; // viewport and read-back area
    int32_t openFrames = 0;
    bool halfPixel = true;
    bool manualClear = false;
    bool oneBatchPerBuffer = false;
    int32_t whiteTexture = -1;
    int64_t presentTime = 0;       // microseconds the last present took
    int32_t adapter = 0;
};
extern GraphicsDeviceState GraphicsDevice;

// The back end that device creation asks for (Auto; tests choose Recording).
extern gfx::Backend Graphics_Backend;
// The device, null when there is none.
gfx::Device* Graphics_GetDevice();

bool Runner_InitGraphics();
bool GR_D3D_Init(int32_t width, int32_t height, uint32_t flags);
bool Display_CreateDevice(int32_t width, int32_t height, uint32_t flags);
bool Display_ResetDevice();
bool Graphics_ResetDevice();
void Graphics_RestoreDeviceState();
void Graphics_ApplyPendingWindowSize();
void Graphics_SetBackBufferSize(int32_t width, int32_t height);
void Graphics_GetBackBufferSize(int32_t* width, int32_t* height);
bool Start_Frame();
bool End_Frame(bool present);
void Display_BeginScene();
void Display_EndScene();
bool Display_Present();
bool Display_ShadersSupported();
// Clears the current target: colour 0xAABBGGRR, depth, stencil, flags 1 colour, 2 depth,
// 4 stencil. Nothing without a device, with flags 0, or outside a frame.
void Graphics_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);
// Reads w x h pixels at x, y of the screen (bytes blue, green, red, alpha) into `out`,
// over a screen of bufferWidth x bufferHeight; false when nothing was read.
bool Graphics_ReadBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height,
                             int32_t bufferWidth, int32_t bufferHeight, uint8_t* out);
// The screen pixel at x, y as 0xAABBGGRR; 0 when nothing could be read.
uint32_t Graphics_GetPixel(int32_t x, int32_t y);
// The rectangle of the screen as a new 32-bit TBitmap (bytes blue, green, red, alpha,
// rows top first) that the caller deletes; null when it lies off the readable area or
// cannot be read. The readable area is as wide and high as the matrix layer's screen
// bounds; a rectangle that overhangs it is cut.
TBitmap* Graphics_GrabScreenRect(int32_t x, int32_t y, int32_t width, int32_t height);
void GR_D3D_Shutdown();
// Per-frame work of the frame loop before Start_Frame: runs the reset countdown down.
void Graphics_FrameTick();
