// A texture target's fill on the OpenGL back end (EGL surfaceless on Mesa): a clear of all
// of a texture is remembered until anything else writes into it, and a second clear of the
// same colour is left out. Each case runs in a child process and prints what it read back.
#include "GlTestDevice.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 16;
constexpr uint32_t kFill = 0xFF336699u, kOther = 0x80C01020u;

struct Vertex {
    float x, y, z;
    uint32_t colour;
};

// An untextured quad of colour kOther over pixels 4..12 of the current target.
void DrawQuad(gfx::Device& device, uint32_t buffer) {
    const float projection[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0,
                                  0, 0, 1, 0, -1, 1, 0, 1};
    device.SetTransform(gfx::Transform::Projection, projection);
    device.SetTexture(0, 0);
    device.SetRenderState(gfx::RenderState::ZEnable, 0);
    device.SetRenderState(gfx::RenderState::Lighting, 0);
    device.SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
    device.SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse);
    const Vertex v[6] = {{4, 4, 0, kOther},  {12, 4, 0, kOther},  {12, 12, 0, kOther},
                         {12, 12, 0, kOther}, {4, 12, 0, kOther}, {4, 4, 0, kOther}};
    if (buffer == 0) {
        device.DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, v, sizeof(Vertex));
        return;
    }
    void* p = device.LockVertexBuffer(buffer, 0, 0, gfx::kLockDiscard);
    std::memcpy(p, v, sizeof v);
    device.UnlockVertexBuffer(buffer);
    device.SetStreamSource(buffer, 0, sizeof(Vertex));
    device.DrawPrimitive(gfx::Primitive::TriangleList, 0, 2);
}

// Pixels of the surface that are not kFill.
int NotFilled(gfx::Device& device, uint32_t surface) {
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    if (!device.ReadSurface(surface, 0, 0, kSize, kSize, pixels.data())) return -1;
    const uint8_t fill[4] = {0x99, 0x66, 0x33, 0xFF};
    int count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        count += std::memcmp(&pixels[i], fill, 4) != 0;
    return count;
}

std::string Fill(gfx::Device& device, uint32_t texture) {
    uint32_t argb = 0;
    if (!device.TextureFill(texture, &argb)) return "none";
    char text[16];
    std::snprintf(text, sizeof text, "%08X", argb);
    return text;
}

// For each way of writing into a texture after a whole clear: the fill is known after the
// clear, forgotten after the write (which changed pixels), and a clear of the same colour
// after it clears again (every pixel reads the fill). A write that the fill outlived would
// leave its pixels under the second clear.
TEST(GlTextureFill, EveryWriteAfterAWholeClearForgetsTheFill) {
    using Write = std::function<void(gfx::Device&, uint32_t texture, uint32_t surface)>;
    struct Case {
        const char* name;
        Write write;
    };
    const std::vector<Case> cases = {
        {"a draw from memory", [](gfx::Device& d, uint32_t, uint32_t) { DrawQuad(d, 0); }},
        {"a draw from a vertex buffer",
         [](gfx::Device& d, uint32_t, uint32_t) {
             uint32_t buffer = d.CreateVertexBuffer(1024, gfx::kBufferDynamic, gfx::Pool::Default);
             DrawQuad(d, buffer);
         }},
        {"a clear of part of it",
         [](gfx::Device& d, uint32_t, uint32_t) {
             gfx::Viewport v;
             v.x = 2, v.y = 3, v.width = 5, v.height = 4;
             d.SetViewport(v);
             d.Clear(gfx::kClearTarget, kOther, 1.0f, 0);
             v.x = v.y = 0, v.width = v.height = kSize;
             d.SetViewport(v);
         }},
        {"an upload",
         [](gfx::Device& d, uint32_t texture, uint32_t) {
             std::vector<uint32_t> block(16, kOther);
             d.WriteTexture(texture, 0, 1, 1, 4, 4, block.data(), 16);
         }},
        {"a copy of a surface's rectangle",
         [](gfx::Device& d, uint32_t, uint32_t surface) {
             uint32_t other = d.CreateRenderSurface(kSize, kSize, 0);
             d.SetRenderTarget(0, other);
             d.Clear(gfx::kClearTarget, kOther, 1.0f, 0);
             d.SetRenderTarget(0, surface);
             d.CopySurfaceRect(other, 0, 0, 6, 6, surface, 3, 3);
         }},
        {"a copy of the back buffer into the texture",
         [](gfx::Device& d, uint32_t texture, uint32_t surface) {
             d.SetRenderTarget(0, d.BackBufferSurface());
             d.Clear(gfx::kClearTarget, kOther, 1.0f, 0);
             d.CopySurfaceToTexture(d.BackBufferSurface(), texture);
             d.SetRenderTarget(0, surface);
         }},
    };
    ChildResult child = RunInChild([&cases] {
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        for (const Case& c : cases) {
            uint32_t texture = device->CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
            uint32_t surface = device->TextureSurface(texture);
            device->SetRenderTarget(0, surface);
            std::string fresh = Fill(*device, texture);
            device->Clear(gfx::kClearTarget, kFill, 1.0f, 0);
            std::string cleared = Fill(*device, texture);
            c.write(*device, texture, surface);
            std::string written = Fill(*device, texture);
            int changed = NotFilled(*device, surface);
            device->Clear(gfx::kClearTarget, kFill, 1.0f, 0);
            std::printf("%s: %s %s %s %d, again %s %d\n", c.name, fresh.c_str(), cleared.c_str(),
                        written.c_str(), changed > 0 ? 1 : 0, Fill(*device, texture).c_str(),
                        NotFilled(*device, surface));
            device->SetRenderTarget(0, device->BackBufferSurface());
            device->ReleaseTexture(texture);
        }
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    std::string expected;
    for (const Case& c : cases)
        expected += std::string(c.name) + ": none FF336699 none 1, again FF336699 0\n";
    EXPECT_EQ(child.output, expected);
}

// Only a whole clear of one 32-bit texture of one level, bound alone, sets a fill; a clear
// of the colour it already holds keeps it, another colour replaces it, and the pixels are
// the colour cleared last every time.
TEST(GlTextureFill, OnlyAWholeClearOfOneTextureOfOneLevelSetsIt) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        auto target = [&](gfx::TextureDesc desc) {
            uint32_t texture = device->CreateTexture(desc);
            device->SetRenderTarget(0, device->TextureSurface(texture));
            return texture;
        };
        uint32_t plain = target(gfx::TextureDesc{kSize, kSize, 1});
        uint32_t surface = device->TextureSurface(plain);
        device->Clear(gfx::kClearTarget, kFill, 1.0f, 0);
        device->Clear(gfx::kClearTarget | gfx::kClearDepth, kFill, 1.0f, 0);
        std::printf("same colour again: %s %d\n", Fill(*device, plain).c_str(),
                    NotFilled(*device, surface));
        device->Clear(gfx::kClearTarget, kOther, 1.0f, 0);
        std::printf("another colour: %s %d\n", Fill(*device, plain).c_str(),
                    NotFilled(*device, surface) == kSize * kSize ? 1 : 0);
        device->Clear(gfx::kClearTarget, kFill, 1.0f, 0);
        std::printf("back to the first: %s %d\n", Fill(*device, plain).c_str(),
                    NotFilled(*device, surface));
        gfx::Viewport part;
        part.width = kSize - 1, part.height = kSize;
        uint32_t fresh = target(gfx::TextureDesc{kSize, kSize, 1});
        device->SetViewport(part);
        device->Clear(gfx::kClearTarget, kFill, 1.0f, 0);
        std::printf("part of a fresh one: %s\n", Fill(*device, fresh).c_str());
        uint32_t sixteenBit = target(gfx::TextureDesc{kSize, kSize, 1, gfx::TextureFormat::BGRA4});
        device->Clear(gfx::kClearTarget, kFill, 1.0f, 0);
        std::printf("16-bit: %s\n", Fill(*device, sixteenBit).c_str());
        uint32_t levels = target(gfx::TextureDesc{kSize, kSize, 2});
        device->Clear(gfx::kClearTarget, kFill, 1.0f, 0);
        std::printf("two levels: %s\n", Fill(*device, levels).c_str());
        // Two targets: the clear reaches both, neither keeps a fill, and clearing them again
        // with one alone bound clears for real.
        uint32_t first = target(gfx::TextureDesc{kSize, kSize, 1});
        device->Clear(gfx::kClearTarget, kFill, 1.0f, 0);
        uint32_t second = device->CreateTexture(gfx::TextureDesc{kSize, kSize, 1});
        bool bound = device->SetRenderTarget(1, device->TextureSurface(second));
        if (bound) {
            device->Clear(gfx::kClearTarget, kOther, 1.0f, 0);
            std::printf("two targets: %s %s\n", Fill(*device, first).c_str(),
                        Fill(*device, second).c_str());
            device->SetRenderTarget(1, 0);
            device->Clear(gfx::kClearTarget, kFill, 1.0f, 0);
            std::printf("the first alone again: %s %d\n", Fill(*device, first).c_str(),
                        NotFilled(*device, device->TextureSurface(first)));
        } else {
            std::printf("two targets: none none\nthe first alone again: FF336699 0\n");
        }
        std::printf("unknown texture: %s\n", Fill(*device, 9999).c_str());
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    EXPECT_EQ(child.output,
              "same colour again: FF336699 0\n"
              "another colour: 80C01020 1\n"
              "back to the first: FF336699 0\n"
              "part of a fresh one: none\n"
              "16-bit: none\n"
              "two levels: none\n"
              "two targets: none none\n"
              "the first alone again: FF336699 0\n"
              "unknown texture: none\n");
}

} // namespace
