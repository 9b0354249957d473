// What the window and device code needs of the modules around it, reached through
// hook tables that those modules install when they start. A null entry is skipped, so
// the device life cycle runs before (and without) the texture table, the batcher, the
// render-state cache, surfaces, the input state and the debug overlay.
#pragma once

#include <cstdint>

// The game's settings that the window and device read, filled by the game-data loader
// (header chunk and game options) before the window is created.
struct GraphicsGameSettings {
    int32_t windowWidth = 1024;  // the game's window size from the header, pixels
    int32_t windowHeight = 768;
    uint32_t infoFlags = 0;      // header info flags (kInfo* below)
    const char* displayName = ""; // the game's display name, the window caption (UTF-8)
    bool cursorVisible = true;   // game option: the mouse cursor is shown
    bool altEnterFullscreen = false; // game option: Alt+Enter toggles fullscreen
    bool setDisplayMode = false; // game option: change the display mode at start-up
    int32_t colourDepthOption = 0; // 1: 16 bits, 2: 32 bits, else unchanged
    int32_t resolutionOption = 0;  // 1..6: 320x240 .. 1600x1200, else unchanged
    int32_t frequencyOption = 0;   // 1..5: 60, 70, 85, 100, 120 Hz, else unchanged
    bool alternateSyncOption = false; // options file: AlternateSyncMethod
};

// Header info flags read by the window and the device.
enum : uint32_t {
    kInfoStartFullscreen = 0x1,
    kInfoVSync = 0x2,
    kInfoSoftwareVertexProcessing = 0x4,
    kInfoInterpolate = 0x8,
    kInfoKeepAspect = 0x10,
    kInfoShowCursor = 0x20,
    kInfoSizeable = 0x40,
    kInfoBorderless = 0x4000,
};

extern GraphicsGameSettings Graphics_GameSettings;

// Calls into the graphics modules built on the device.
struct GraphicsModuleHooks {
    void (*flush)();                 // sends the pending batch (GraphicsFlush)
    void (*batchEndFrame)();         // the batcher's end-of-frame step
    void (*batchFreeAll)();          // frees every batch buffer (shutdown)
    void (*renderStateReset)();      // the render-state cache to its defaults
    void (*restoreDeviceState)();    // re-sends textures, fog, interpolation, repeat and
                                     // every render and sampler state after a reset
    void (*textureTableReset)();     // the texture table drops all its entries
    int32_t (*createWhiteTexture)(); // a 1 x 1 opaque white texture; its id, -1 on failure
    void (*freeTexture)(int32_t id);
    void (*worldMatrixIdentity)();
    void (*setViewArea)(int32_t x, int32_t y, int32_t width, int32_t height, float angle);
    void (*renderTargetsReset)();    // every render target returns to the back buffer
    void (*renderTargetsUnwind)();   // the end-of-frame unwinding of the target stack
    void (*surfacesFreeAll)();       // frees every surface (before a reset, at shutdown)
    void (*vertexBuffersReleaseDevice)(); // releases the device side of vertex buffers
    // Clears by drawing a quad (the manual-clear workaround); flags as Graphics_Clear.
    void (*manualClear)(uint32_t argb, float depth, uint32_t flags);
    // Textures, sprites, fonts: make the device textures (start-up "Init Graphics").
    void (*backgroundInitTextures)();
    void (*spriteInitTextures)();
    void (*fontInitTextures)();
};
extern GraphicsModuleHooks Graphics_Hooks;

// Calls into platform services: debug overlay, profiler, dialogs and the game flow.
struct GraphicsPlatformHooks {
    void (*overlayStart)();      // the overlay's counters start (device creation)
    void (*overlayBeginFrame)(); // frame begin
    void (*overlayDraw)();       // frame end
    void (*profilerBegin)(const char* section);
    void (*profilerEnd)();
    // The runner's error message box (blocking); without it the text goes to the console.
    void (*errorMessageBox)(const char* text);
    // An information message box with the dialog caption; without it: the console.
    void (*informationBox)(const char* text, const char* caption);
    void (*gameEnd)();           // requests the end of the game (Alt+F4 after a game change)
    bool endOnError = false;     // the runner restarted itself with a return target
};
extern GraphicsPlatformHooks Graphics_Platform;

// The input state's side of the window procedure: the window hands it keys, characters
// and mouse events. Installed by the input module; events are dropped without it.
class IWindowInput {
public:
    virtual ~IWindowInput() = default;
    virtual void KeyDown(int32_t vk, bool repeat) = 0;
    virtual void KeyUp(int32_t vk) = 0;
    virtual void Char(uint32_t character) = 0;
    virtual void MouseDown(int32_t button, int32_t x, int32_t y) = 0; // 1 left, 2 right, 3 middle
    virtual void MouseUp(int32_t button, int32_t x, int32_t y) = 0;
    // A wheel step up (or down); returns true when the input state consumed the event.
    virtual bool Wheel(bool up, uint32_t buttonState, int32_t x, int32_t y) = 0;
    virtual void RawMouse(int32_t x, int32_t y) = 0; // client pixels
    virtual void RequestPauseEvent() = 0;
    virtual void DevicesChanged() = 0; // joysticks and gamepads to be scanned again
};
extern IWindowInput* Window_Input;

// The vertex-buffer method flags of the batcher: method 0 shares one buffer, 1 uses a
// buffer per vertex size (neither flag), 2 draws from client memory.
extern bool Batch_SharedBuffer;
extern bool Batch_ClientMemory;
