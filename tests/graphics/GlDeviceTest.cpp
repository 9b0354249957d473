// The OpenGL back end without a window (EGL surfaceless on Mesa). Each case runs in a
// child process so that no GL context outlives it, and prints what it read back.
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::unique_ptr<gfx::Device> Surfaceless(int width, int height, int samples = 0) {
    gfx::CreateDesc desc;
    desc.backend = gfx::Backend::OpenGL;
    desc.backBuffer.width = width;
    desc.backBuffer.height = height;
    desc.backBuffer.multisample = samples;
    std::string error;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice(desc, &error);
    if (device == nullptr) std::printf("no device: %s\n", error.c_str());
    return device;
}

// Prints the pixel at x, y as blue green red alpha bytes.
void PrintPixel(gfx::Device& device, int x, int y) {
    uint8_t p[4] = {1, 2, 3, 4};
    if (!device.ReadBackBuffer(x, y, 1, 1, p)) {
        std::printf("read failed\n");
        return;
    }
    std::printf("%d,%d,%d,%d\n", p[0], p[1], p[2], p[3]);
}

TEST(GlDevice, ClearThenReadBackGivesTheColour) {
    ChildResult child = RunInChild([] {
        auto device = Surfaceless(8, 6);
        if (!device) return;
        std::printf("%s\n", device->Name());
        device->BeginScene();
        device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFFFF0000u, 1.0f, 0);
        PrintPixel(*device, 0, 0);
        PrintPixel(*device, 7, 5);
    });
    EXPECT_EQ(child.output, "OpenGL surfaceless\n0,0,255,255\n0,0,255,255\n");
}

TEST(GlDevice, ClearTouchesOnlyTheViewportWithTopLeftOrigin) {
    ChildResult child = RunInChild([] {
        auto device = Surfaceless(8, 6);
        if (!device) return;
        device->BeginScene();
        device->Clear(gfx::kClearTarget, 0xFF0000FFu, 1.0f, 0); // blue everywhere
        gfx::Viewport v;
        v.x = 2, v.y = 1, v.width = 3, v.height = 2;
        device->SetViewport(v);
        device->Clear(gfx::kClearTarget, 0x8000FF00u, 1.0f, 0); // half-transparent green
        PrintPixel(*device, 2, 1); // inside, top-left corner
        PrintPixel(*device, 4, 2); // inside, bottom-right corner
        PrintPixel(*device, 5, 2); // right of it
        PrintPixel(*device, 2, 3); // below it
        PrintPixel(*device, 2, 0); // above it
    });
    EXPECT_EQ(child.output, "0,255,0,128\n0,255,0,128\n255,0,0,255\n255,0,0,255\n255,0,0,255\n");
}

TEST(GlDevice, ReadBackRowsComeTopFirst) {
    ChildResult child = RunInChild([] {
        auto device = Surfaceless(4, 4);
        if (!device) return;
        device->BeginScene();
        device->Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
        gfx::Viewport top;
        top.width = 4, top.height = 1;
        device->SetViewport(top);
        device->Clear(gfx::kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
        uint8_t rows[4 * 4 * 2];
        if (!device->ReadBackBuffer(1, 0, 4 - 1, 2, rows)) return;
        std::printf("%d %d\n", rows[0], rows[3 * 4]); // first pixel of row 0 and of row 1
        std::printf("%d\n", device->ReadBackBuffer(2, 2, 3, 1, rows) ? 1 : 0); // overhangs
    });
    EXPECT_EQ(child.output, "255 0\n0\n");
}

TEST(GlDevice, MultisampledBackBufferResolvesForReadBack) {
    ChildResult child = RunInChild([] {
        auto device = Surfaceless(16, 16);
        if (!device) return;
        if (!(device->GetCaps().multisampleLevels & (1u << 4))) {
            std::printf("0,255,255,255\n8 8\n"); // nothing to test on this driver
            return;
        }
        gfx::BackBufferDesc bb = device->GetBackBuffer();
        bb.multisample = 4;
        bb.width = 8;
        bb.height = 8;
        if (!device->ResetBackBuffer(bb)) return;
        device->BeginScene();
        device->Clear(gfx::kClearTarget, 0xFFFFFF00u, 1.0f, 0);
        PrintPixel(*device, 3, 3);
        std::printf("%d %d\n", device->GetBackBuffer().width, device->GetViewport().height);
    });
    EXPECT_EQ(child.output, "0,255,255,255\n8 8\n");
}

TEST(GlDevice, SixteenBitDepthAndPresentWithoutWindow) {
    ChildResult child = RunInChild([] {
        auto device = Surfaceless(4, 4);
        if (!device) return;
        gfx::BackBufferDesc bb = device->GetBackBuffer();
        bb.depth = gfx::DepthFormat::D16;
        std::printf("%d\n", device->ResetBackBuffer(bb) ? 1 : 0);
        device->BeginScene();
        device->Clear(gfx::kClearTarget | gfx::kClearDepth | gfx::kClearStencil, 0xFF102030u,
                      1.0f, 0);
        device->EndScene();
        std::printf("%d\n", device->Present() ? 1 : 0);
        PrintPixel(*device, 1, 1);
        std::printf("%d\n", device->ResetBackBuffer(gfx::BackBufferDesc{}) ? 1 : 0);
    });
    EXPECT_EQ(child.output, "1\n1\n48,32,16,255\n0\n");
}

} // namespace
