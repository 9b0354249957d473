// Textures, surfaces and render targets of the OpenGL back end without a window. Each
// case runs in a child process (no GL context outlives it) and prints what it read.
#include "GlTestDevice.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Drives textures, render surfaces and the back buffer through a real OpenGL device and checks
// what can be read back. Each test body runs in a child process and prints one line per step. The
// parent compares the whole output, so the order of the prints is part of the expectation. Pixels
// are printed as their four bytes in memory order, which is blue, green, red, alpha: a clear to
// 0xFF0000FF prints 255,0,0,255.
void PrintSurfacePixel(gfx::Device& device, uint32_t surface, int x, int y) {
    // Starts with recognisable values, so a read that reported success without writing anything
    // would print 1,2,3,4.
    uint8_t p[4] = {1, 2, 3, 4};
    if (!device.ReadSurface(surface, x, y, 1, 1, p)) {
        std::printf("read failed\n");
        return;
    }
    std::printf("%d,%d,%d,%d\n", p[0], p[1], p[2], p[3]);
}

} // namespace

TEST(GlTexture, WrittenPixelsAreReadBackTopRowFirst) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(4, 4);
        if (!device) return;
        gfx::TextureDesc desc;
        desc.width = 2;
        desc.height = 2;
        uint32_t texture = device->CreateTexture(desc);
        // Rows 12 bytes apart: the last 4 bytes of each row are not part of the image.
        const uint8_t pixels[24] = {1, 2,  3,  4,  5,  6,  7,  8,  0, 0, 0, 0,
                                    9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0};
        // The row pitch of 12 is what makes the second row start at byte 9. Were the rows taken as
        // tightly packed, pixel (0,1) would read back the padding, 0,0,0,0.
        std::printf("%d\n", device->WriteTexture(texture, 0, 0, 0, 2, 2, pixels, 12) ? 1 : 0);
        // Two pixels wide from x = 1 would reach x = 3 in a texture 2 wide, so the write is
        // refused and prints 0.
        std::printf("%d\n", device->WriteTexture(texture, 0, 1, 1, 2, 1, pixels, 12) ? 1 : 0);
        uint32_t surface = device->TextureSurface(texture);
        PrintSurfacePixel(*device, surface, 1, 0);
        PrintSurfacePixel(*device, surface, 0, 1);
        gfx::TextureDesc tooBig = desc;
        // One past the device's limit: creation gives handle 0, which stands for no texture.
        tooBig.width = device->GetCaps().maxTextureWidth + 1;
        std::printf("%u\n", device->CreateTexture(tooBig));
    });
    EXPECT_EQ(child.output, "1\n0\n5,6,7,8\n9,10,11,12\n0\n");
}

TEST(GlTexture, RenderTargetClearsKeepTheTopLeftOriginAndCopyIntoTheTexture) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(8, 8);
        if (!device) return;
        gfx::TextureDesc desc;
        desc.width = 4;
        desc.height = 4;
        uint32_t texture = device->CreateTexture(desc);
        uint32_t colour = device->CreateRenderSurface(4, 4, 0);
        uint32_t depth = device->CreateDepthSurface(4, 4, 0);
        device->BeginScene();
        // Done before the target changes, so that the last pixel read can show the clears of the
        // other target never reached the back buffer.
        device->Clear(gfx::kClearTarget, 0xFF0000FFu, 1.0f, 0); // the back buffer: blue
        std::printf("%d\n", device->SetRenderTarget(0, colour) ? 1 : 0);
        std::printf("%d\n", device->SetDepthStencil(depth) ? 1 : 0);
        // No viewport has been set yet; 4 4 rather than 8 8 shows that binding a target resets it
        // to that target's size.
        gfx::Viewport whole = device->GetViewport();
        std::printf("%d %d\n", whole.width, whole.height);
        device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFFFF0000u, 1.0f, 0);
        gfx::Viewport top;
        top.width = 4;
        top.height = 1;
        // A clear is confined to the viewport, so row 0 turns green and row 3 stays red. With the
        // origin at the bottom the two reads would swap.
        device->SetViewport(top);
        device->Clear(gfx::kClearTarget, 0xFF00FF00u, 1.0f, 0); // green top row
        std::printf("%d\n", device->CopySurfaceToTexture(colour, texture) ? 1 : 0);
        uint32_t level0 = device->TextureSurface(texture);
        PrintSurfacePixel(*device, level0, 2, 0); // green
        PrintSurfacePixel(*device, level0, 2, 3); // red
        device->SetRenderTarget(0, device->BackBufferSurface());
        device->SetDepthStencil(device->BackBufferDepth());
        PrintSurfacePixel(*device, device->BackBufferSurface(), 0, 0); // still blue
        // A target released while bound gives way to the back buffer.
        device->SetRenderTarget(0, colour);
        device->ReleaseSurface(colour);
        std::printf("%d\n", device->GetRenderTarget(0) == device->BackBufferSurface() ? 1 : 0);
        // The handle is dead after its release, so binding it again fails and prints 0.
        std::printf("%d\n", device->SetRenderTarget(0, colour) ? 1 : 0);
        // A depth surface is refused as a colour target.
        std::printf("%d\n", device->SetRenderTarget(1, depth) ? 1 : 0);
    });
    EXPECT_EQ(child.output, "1\n1\n4 4\n1\n0,255,0,255\n0,0,255,255\n255,0,0,255\n1\n0\n0\n");
}

TEST(GlTexture, BackBufferCopiesTurnRightWayUp) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(2, 2);
        if (!device) return;
        gfx::TextureDesc desc;
        desc.width = 2;
        desc.height = 2;
        uint32_t texture = device->CreateTexture(desc);
        device->BeginScene();
        device->Clear(gfx::kClearTarget, 0xFF0000FFu, 1.0f, 0);
        gfx::Viewport top;
        top.width = 2;
        top.height = 1;
        device->SetViewport(top);
        device->Clear(gfx::kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
        // White on top and blue below must arrive that way. A copy that kept GL's bottom-up row
        // order would print the two lines swapped.
        device->CopySurfaceToTexture(device->BackBufferSurface(), texture);
        PrintSurfacePixel(*device, device->TextureSurface(texture), 0, 0);
        PrintSurfacePixel(*device, device->TextureSurface(texture), 0, 1);
    });
    EXPECT_EQ(child.output, "255,255,255,255\n255,0,0,255\n");
}
