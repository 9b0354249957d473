// The OpenGL back end leaves out the triangles that sample only texels at alpha 0 under
// blending by the source's alpha: such a triangle adds nothing to any pixel (a sprite's frame
// without art, the see-through margin of a strip). Each case draws its quads in one call,
// from memory and from a vertex buffer, and compares the pixels with the same draw under a
// depth write, which keeps every triangle in GL (the depth test always passes, so the colour
// is the same); GL's count of the triangles it was given shows what was left out.
#define GL_GLEXT_PROTOTYPES 1
#include "GlQuadDraws.h"
#include "GlTestDevice.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <GL/glcorearb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32, kTexels = 16;
constexpr float kTexel = 1.0f / kTexels;

// A 16 x 16 texture whose top-left 8 x 8 texels are clear (white at alpha 0: a clear texel's
// colour never shows) and the rest opaque and varied.
uint32_t Texture(gfx::Device& device) {
    uint32_t texels[kTexels * kTexels];
    for (int row = 0; row < kTexels; ++row)
        for (int col = 0; col < kTexels; ++col)
            texels[row * kTexels + col] =
                col < 8 && row < 8
                    ? 0x00FFFFFFu
                    : 0xFF000000u | static_cast<uint32_t>(row * kTexels + col) * 0x0B0705u;
    uint32_t texture = device.CreateTexture(gfx::TextureDesc{kTexels, kTexels, 1});
    device.WriteTexture(texture, 0, 0, 0, kTexels, kTexels, texels, kTexels * 4);
    return texture;
}

// What a case changes from the sprite states before it draws.
enum class Change {
    None,
    Linear,
    TextureAlone,
    BlendingOff,
    Added,
    Clamped,
    OpaqueUploaded,
    DrawnInto
};

struct Case {
    const char* name;
    std::vector<Quad> quads;
    Change change = Change::None;
    int drawn;                                          // triangles GL is given, of two a quad
    gfx::Primitive type = gfx::Primitive::TriangleList; // a strip draws the first quad alone
};

// The clear block's texture coordinates.
constexpr float kBlock = 8 * kTexel;

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"the clear block at one to one", {{4, 4, 12, 12, 0, 0, kBlock, kBlock}}, Change::None, 0},
        {"the clear block three times larger",
         {{2, 2, 26, 26, 0, 0, kBlock, kBlock}},
         Change::None,
         0},
        {"the clear block at half size", {{4, 4, 8, 8, 0, 0, kBlock, kBlock}}, Change::None, 0},
        {"the clear block at a third of a pixel",
         {{4.33f, 4.33f, 12.33f, 12.33f, 0, 0, kBlock, kBlock}},
         Change::None,
         0},
        // Moved by half a texel, the centres still read the block's texels alone; by a whole
        // one, the last column (or row) reads beyond it.
        {"half a texel on",
         {{4, 4, 12, 12, kTexel / 2, kTexel / 2, kBlock + kTexel / 2, kBlock + kTexel / 2}},
         Change::None,
         0},
        {"a texel on", {{4, 4, 12, 12, kTexel, 0, kBlock + kTexel, kBlock}}, Change::None, 2},
        {"a texel on, downwards",
         {{4, 4, 12, 12, 0, kTexel, kBlock, kBlock + kTexel}},
         Change::None,
         2},
        {"the block under linear filtering",
         {{4, 4, 12, 12, 0, 0, kBlock, kBlock}},
         Change::Linear,
         2},
        {"inside the block under linear filtering",
         {{4, 4, 8, 8, 2 * kTexel, 2 * kTexel, 6 * kTexel, 6 * kTexel}},
         Change::Linear,
         0},
        {"a turned quad inside the block",
         {{6, 6, 14, 14, 2 * kTexel, 2 * kTexel, 6 * kTexel, 6 * kTexel, 0xFFFFFFFFu, 0.3f}},
         Change::None,
         0},
        {"a turned quad reaching past the block",
         {{6, 6, 14, 14, 4 * kTexel, 4 * kTexel, kBlock, kBlock, 0xFFFFFFFFu, 0.3f}},
         Change::None,
         2},
        {"a clear quad and an opaque one",
         {{4, 4, 12, 12, 0, 0, kBlock, kBlock}, {8, 8, 24, 24, kBlock, kBlock, 1, 1}},
         Change::None,
         2},
        {"the texture alone", {{4, 4, 12, 12, 0, 0, kBlock, kBlock}}, Change::TextureAlone, 0},
        {"blending off", {{4, 4, 12, 12, 0, 0, kBlock, kBlock}}, Change::BlendingOff, 2},
        {"added blending", {{4, 4, 12, 12, 0, 0, kBlock, kBlock}}, Change::Added, 0},
        {"wrapped round onto the block",
         {{4, 4, 12, 12, 1, 1, 1 + kBlock, 1 + kBlock}},
         Change::None,
         0},
        {"clamped to the block's edge", {{4, 4, 12, 12, -0.5f, 0, 0, kBlock}}, Change::Clamped, 0},
        {"wrapped round to opaque texels", {{4, 4, 12, 12, -0.5f, 0, 0, kBlock}}, Change::None, 2},
        {"an opaque texel uploaded into the block",
         {{4, 4, 12, 12, 0, 0, kBlock, kBlock}},
         Change::OpaqueUploaded,
         2},
        {"drawn into after its upload",
         {{4, 4, 12, 12, 0, 0, kBlock, kBlock}},
         Change::DrawnInto,
         2},
        {"a strip over the block",
         {{4, 4, 12, 12, 0, 0, kBlock, kBlock}},
         Change::None,
         0,
         gfx::Primitive::TriangleStrip},
        {"a strip reaching past the block",
         {{4, 4, 12, 12, 0, 0, kBlock + 2 * kTexel, kBlock}},
         Change::None,
         2,
         gfx::Primitive::TriangleStrip},
    };
    return cases;
}

TEST(GlClearTexels, TrianglesSamplingOnlyClearTexelsAreLeftOut) {
    ChildResult child = RunInChild([] {
        auto device = SurfacelessGlDevice(kSize, kSize);
        if (!device) return;
        device->BeginScene();
        const uint32_t stride = sizeof(QuadVertex);
        const uint32_t buffer =
            device->CreateVertexBuffer(4096, gfx::kBufferDynamic, gfx::Pool::Default);
        GLuint query = 0;
        glGenQueries(1, &query);
        auto read = [&] {
            std::vector<uint8_t> pixels(kSize * kSize * 4);
            device->ReadBackBuffer(0, 0, kSize, kSize, pixels.data());
            return pixels;
        };
        for (const Case& c : Cases()) {
            const uint32_t texture = Texture(*device);
            if (c.change == Change::OpaqueUploaded) {
                const uint32_t opaque = 0xFF123456u;
                device->WriteTexture(texture, 0, 5, 6, 1, 1, &opaque, 4);
            }
            if (c.change == Change::DrawnInto) {
                // A quad at alpha 0 drawn into it with blending off: what its texels hold is
                // no longer known (here they stay clear).
                device->SetRenderTarget(0, device->TextureSurface(texture));
                device->SetTexture(0, 0);
                device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
                std::vector<QuadVertex> v;
                AddQuad(&v, {0, 0, 4, 4, 0, 0, 1, 1, 0x00FFFFFFu});
                device->DrawPrimitiveUP(gfx::Primitive::TriangleList, 2, v.data(), stride);
                device->SetRenderTarget(0, device->BackBufferSurface());
            }
            const bool linear = c.change == Change::Linear;
            const uint32_t filter = linear ? gfx::kFilterLinear : gfx::kFilterPoint;
            const uint32_t address =
                c.change == Change::Clamped ? gfx::kAddressClamp : gfx::kAddressWrap;
            std::vector<QuadVertex> v;
            for (const Quad& q : c.quads)
                AddQuad(&v, q);
            if (c.type ==
                gfx::Primitive::TriangleStrip) // top left, top right, bottom left, bottom right
                v = {v[0], v[1], v[4], v[2]};
            const uint32_t primitives =
                c.type == gfx::Primitive::TriangleStrip ? 2 : static_cast<uint32_t>(v.size() / 3);
            // Draws the case, under a depth write when `everything`; the triangles GL got.
            auto draw = [&](bool fromBuffer, bool everything) {
                device->SetRenderState(gfx::RenderState::ColorWriteEnable, 0xF);
                device->Clear(gfx::kClearTarget | gfx::kClearDepth, 0xFF204060u, 1.0f, 0);
                device->SetTexture(0, texture);
                device->SetTextureBlending(0, c.change != Change::TextureAlone);
                device->SetSamplerState(0, gfx::SamplerState::MagFilter, filter);
                device->SetSamplerState(0, gfx::SamplerState::MinFilter, filter);
                device->SetSamplerState(0, gfx::SamplerState::AddressU, address);
                device->SetSamplerState(0, gfx::SamplerState::AddressV, address);
                device->SetRenderState(gfx::RenderState::ZEnable, everything ? 1 : 0);
                device->SetRenderState(gfx::RenderState::ZWriteEnable, 1);
                device->SetRenderState(gfx::RenderState::ZFunc, gfx::kCmpAlways);
                device->SetRenderState(gfx::RenderState::Lighting, 0);
                device->SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
                device->SetRenderState(gfx::RenderState::AlphaBlendEnable,
                                       c.change == Change::BlendingOff ? 0 : 1);
                device->SetRenderState(gfx::RenderState::SrcBlend, gfx::kBlendSrcAlpha);
                device->SetRenderState(gfx::RenderState::DestBlend, c.change == Change::Added
                                                                        ? gfx::kBlendOne
                                                                        : gfx::kBlendInvSrcAlpha);
                const float projection[16] = {
                    2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
                device->SetTransform(gfx::Transform::Projection, projection);
                device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse | (1u << gfx::kFvfTexCountShift));
                return CountedDraw(*device, c.type, primitives, v, fromBuffer, buffer, query);
            };
            std::string line = c.name;
            for (bool fromBuffer : {false, true}) {
                draw(fromBuffer, true);
                const std::vector<uint8_t> all = read();
                const GLuint triangles = draw(fromBuffer, false);
                const std::vector<uint8_t> left = read();
                int differ = 0;
                for (size_t i = 0; i < left.size(); i += 4)
                    differ += std::memcmp(&left[i], &all[i], 4) != 0;
                line += ": " + std::to_string(differ) + " differ, " + std::to_string(triangles);
            }
            std::printf("%s\n", line.c_str());
            device->ReleaseTexture(texture);
        }
        glDeleteQueries(1, &query);
    });
    if (child.output.rfind("no device", 0) == 0) GTEST_SKIP() << child.output;
    std::string expected;
    for (const Case& c : Cases()) {
        const std::string part = ": 0 differ, " + std::to_string(c.drawn);
        expected += std::string(c.name) + part + part + "\n";
    }
    EXPECT_EQ(child.output, expected);
}

} // namespace
