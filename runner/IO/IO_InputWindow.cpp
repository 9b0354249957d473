// The input state's side of the window procedure: the window's key, character, mouse
// and device events become calls of the message handlers.
#include "IO/IO_Input.h"

#include "Graphics_API/Graphics_Hooks.h"
#include "host/input/input.h"

namespace {

class WindowInputHandler final : public IWindowInput {
  public:
    void KeyDown(int32_t vk, bool repeat) override {
        IO_OnKeyDown(static_cast<uint32_t>(vk), 0, repeat);
    }
    void KeyUp(int32_t vk) override { IO_OnKeyUp(static_cast<uint32_t>(vk), 0); }

    // A character beyond 16 bits arrives as its two UTF-16 surrogates, one message each.
    void Char(uint32_t character) override {
        if (character < 0x10000) {
            IO_OnChar(static_cast<uint16_t>(character));
            return;
        }
        if (character > 0x10FFFF) return;
        uint32_t v = character - 0x10000;
        IO_OnChar(static_cast<uint16_t>(0xD800 + (v >> 10)));
        IO_OnChar(static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
    }

    void MouseDown(int32_t button, int32_t x, int32_t y) override {
        IO_OnMouseDown(button, static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    void MouseUp(int32_t button, int32_t x, int32_t y) override {
        IO_OnMouseUp(button, static_cast<int16_t>(x), static_cast<int16_t>(y));
    }

    bool Wheel(bool up, uint32_t buttonState, int32_t x, int32_t y) override {
        bool handled = false;
        if (up)
            IO_OnWheelUp(&handled);
        else
            IO_OnWheelDown(&handled);
        return handled;
    }

    void RawMouse(int32_t x, int32_t y) override { IO_OnMouseMove(x, y); }

    void RequestPauseEvent() override {
        if (IO_Hooks.pauseSignal != nullptr) IO_Hooks.pauseSignal();
    }

    void DevicesChanged() override {
        IO_GetHostInput()->Rescan();
        if (IO_Hooks.gamepadDetect != nullptr) IO_Hooks.gamepadDetect();
    }
};

WindowInputHandler g_handler;

} // namespace

IWindowInput* IO_WindowInput() {
    return &g_handler;
}
